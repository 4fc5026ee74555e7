#include "fixedassets/fixed_asset_state.h"

#include "platform/db/db.h"
#include "platform/ini/ini_file.h"

namespace fixedassets {

ITSettingsData &ITSettings() {
    static ITSettingsData data;
    return data;
}

void ReadITSettings(const QString &pdbPath) {
    ini::IniFile f(pdbPath);
    const QString s = QStringLiteral("ITURTAS");
    ITSettingsData &it = ITSettings();
    it.budget = f.readBool(s, "BUDGET", false);
    it.apvalinimas = f.readBool(s, "APVALINIMAS", false);
    it.lpp = f.readInteger(s, "LPP", 50);
    it.reportFont = f.readString(s, "REPORTFONT", QStringLiteral("Times New Roman"));
    it.nps = f.readString(s, "NPS", QStringLiteral("640"));
    it.asCnt = f.readInteger(s, "AS_CNT", 0);
    it.byList = f.readBool(s, "BYLIST", true);
}

QString &FixedAssetWindowName() {
    static QString v;
    return v;
}

bool &FixedAssetBalancesOpen() {
    static bool v = false;
    return v;
}

QString &FixedAssetCompanyTitle() {
    static QString v;
    return v;
}

QString &ReportTempFolder() {
    static QString v;
    return v;
}

void DeleteReportTempTables() {
    const QString folder = ReportTempFolder();
    if (folder.isEmpty()) return;
    static const char *const names[] = {"at207", "at600", "at6001", "at600a", "at601",
                                        "at602", "at699", "tmpmat", "tmpnemat", "tmpfin"};
    for (const char *n : names) {
        try {
            db::Folder::dropTable(folder, QString::fromLatin1(n) + ".db");
        } catch (const db::DbError &) {
            // a table still in use is left for the next run
        }
    }
}

}  // namespace fixedassets
