// The main window's work around an open database that needs no window: the
// workstation options read at the first activation, the log-off of the
// current user, and the closing of the database side.
#pragma once

#include "platform/forward.h"

#include <QString>

#include <functional>

namespace core {

// What the database side needs of the window layer; an empty entry is
// skipped. Modules write their .pdb settings (AppModule::writeSettings) and
// delete their work files (AppModule::databaseClosing) when the database
// closes.
struct DatabaseSessionHooks {
    // The log-on window TfrmSecMain (sets user, mode and rights).
    std::function<void()> showLogon;
    // Rights applied to the "Žodynai", "Operacijos" and "Ataskaitos" menus.
    std::function<void()> applyMenuRights;
    // SetToolbarState with every flag off.
    std::function<void()> toolbarOff;
    // Saving the modules panel's place.
    std::function<void()> saveModulePanelPlace;
};

DatabaseSessionHooks &databaseSessionHooks();

// Steps of the first activation after the database is chosen: cash-register
// buttons, work folder (made when missing), old engine lock files removed,
// fixed-asset options, century divider (written back), rights strings and
// the automatic-logon flag. Then the log-on unless automatic logon is on.
void prepareFirstActivation();

// Section ITURTAS of the .pdb file into session().fixedAssets.
void readFixedAssetOptions(const ini::IniFile &pdb);
// The report settings read again from the open database's .pdb, as windows
// that print with them do when they open: section ITURTAS
// (readFixedAssetOptions), SYSTEM/CENTURY_DIVIDER (30 when missing, written
// back) and SYSTEM/AL.
void rereadReportSettings();

// The work folder named by SYSTEM/TempKatalogas, else "Temp" in the user's
// cache folder (defaultWorkFolder()).
QString workFolderFromPdb(const QString &pdbPath);

// SYSTEM/AL of the .pdb file, read as an integer, not 0.
bool automaticLogonOf(const QString &pdbPath);

// Clears the current user's log-on flag in secure.db of the data folder.
// Shows a message when the table is missing or cannot be changed.
void clearUserLogonFlag();

// Deletes the current user's rows of the lock table uzrakintitable.db.
void removeUserLockRows();

// Closes the database side once the windows are gone: the last database
// remembered in Tarvel.ini when PAGRBAZE is set, the VAT report captions
// written to the .pdb file, and the work tables deleted.
void closeDatabaseSide();

// Deletes every table of the work folder (never a company's data folder)
// and the data folder's own work tables.
void deleteWorkTables();

}  // namespace core
