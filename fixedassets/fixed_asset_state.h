// Program-wide values of the fixed-asset modules that the main window sets.
#pragma once

#include <QString>

namespace fixedassets {

// Options of section ITURTAS of the database settings file.
struct ITSettingsData {
    bool budget = false;
    bool apvalinimas = false;
    int lpp = 50;
    QString reportFont = QStringLiteral("Times New Roman");
    QString nps = QStringLiteral("640");
    int asCnt = 0;
    bool byList = true;
};

ITSettingsData &ITSettings();
// Reads section ITURTAS of the given settings file into ITSettings().
void ReadITSettings(const QString &pdbPath);

// Set by the fixed-asset commands before they open a window.
QString &FixedAssetWindowName();
// True while the opening-balance window is open.
bool &FixedAssetBalancesOpen();
// Company line of the investment report (company name - code).
QString &FixedAssetCompanyTitle();
// Folder last used for the fixed-asset report work tables.
QString &ReportTempFolder();
// Deletes the leftover report work tables from ReportTempFolder().
void DeleteReportTempTables();

}  // namespace fixedassets
