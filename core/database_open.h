// Opening a company database: the .pdb options, the company record, number
// formats, account positions, base currency, euro rate and the version check.
// Works on the program-wide session and company settings without any window.
#pragma once

#include <QString>

#include <functional>

namespace ini {
class IniFile;
}

namespace core {

// What the open hands to other parts of the program. Each part sets its own
// entry when it is built; an empty entry is skipped, except where noted.
struct DatabaseOpenHooks {
    // Readers of the open .pdb file, called in this order.
    std::function<void(ini::IniFile &)> readContractSettings;
    std::function<void(ini::IniFile &)> readPrintedFormSettings;
    std::function<void(ini::IniFile &)> readSettlementActSettings;
    std::function<void(ini::IniFile &)> readOrderImportSettings;
    // "&8. Indeksų atkūrimas"; when empty the user is told it is not available.
    std::function<void()> rebuildIndexes;
    std::function<void()> readOperationNumberSetting;
    std::function<void()> loadModulePanelPlace;
    // The update window, started at open; when empty the user is told it is
    // not available and the open goes on.
    std::function<void()> runUpdate;
    std::function<void()> closeCachedLookupTables;
    std::function<void()> refreshModulePanel;
};

DatabaseOpenHooks &databaseOpenHooks();

// Opens the database named by session().pdbPath and session().dataFolder.
// Engine errors pass to the caller.
void openDatabase();
// Reads the company record of IMONE.DB again (company values, type, title).
void loadCompanyData();
// Rebuilds the five number formats from the current decimals.
void buildNumberFormats();

// The last part of a folder path (the whole path when it has no separator).
QString databaseNameOf(const QString &dataFolder);
// The main window's caption for the open database.
QString mainCaption();

// Version check: true when the structure definition's version is greater
// than the database's (plain character comparison).
bool databaseUpdateNeeded(const QString &ddfVersion, const QString &dbVersion);

}  // namespace core
