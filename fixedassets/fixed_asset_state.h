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
// The folder the report work tables go to: ReportTempFolder(), or the work
// folder while it is still empty (never a table without a folder).
QString ReportWorkFolder();
// Deletes the leftover report work tables from ReportWorkFolder().
void DeleteReportTempTables();

}  // namespace fixedassets
