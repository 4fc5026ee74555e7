// Opening a company database: the .pdb options, the company record, number
// formats, account positions, base currency, euro rate and the version check.
// Works on the program-wide session and company settings without any window.
#pragma once

#include "platform/forward.h"

#include <QString>

#include <functional>

namespace core {

// What the open hands to the window layer (the modules panel). Modules read
// their .pdb settings (AppModule::readSettings) and learn of the open
// (AppModule::databaseOpened); the index rebuild asked for by the .pdb and
// the update the user accepts run as the commands "indexRebuild" and
// "databaseUpdateAtOpen". An empty entry is skipped.
struct DatabaseOpenHooks {
    std::function<void()> loadModulePanelPlace;
    std::function<void()> refreshModulePanel;
};

DatabaseOpenHooks &databaseOpenHooks();

// The progress window of the rebuild of case-insensitive indexes that the
// engine does when it first uses a folder whose indexes are of an older sort
// order (before any window reads them). The window layer installs its
// progress window; the rebuild cannot be cancelled.
struct IndexOrderProgress {
    std::function<void(const QString &caption, int maximum)> start;
    std::function<void(const QString &text, int position)> step;
    std::function<void()> close;
};
void installIndexOrderProgress(IndexOrderProgress progress);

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
