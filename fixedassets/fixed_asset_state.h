// Program-wide values of the fixed-asset modules that the main window sets.
#pragma once

#include <QString>

namespace fixedassets {

// Reads section ITURTAS of the open database's .pdb file again into
// core::session().fixedAssets and the module's settings (settings.h).
void ReadITSettings();

// True while the opening-balance window is open.
bool &FixedAssetBalancesOpen();
// Company line of the investment report (company name - code).
QString &FixedAssetCompanyTitle();
// Folder last used for the fixed-asset report work tables.
QString &ReportTempFolder();
// Deletes the leftover report work tables from ReportTempFolder().
void DeleteReportTempTables();

}  // namespace fixedassets
