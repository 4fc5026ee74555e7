/*
 * Holds shared values in function-local statics that are returned by reference, so callers set
 * them by assigning to the call, and clears away the report work tables. ReportWorkFolder() works
 * out the folder at each call, so a change of ReportTempFolder() also moves where
 * DeleteReportTempTables() looks.
 */
#include "fixedassets/fixed_asset_state.h"

#include "core/database_session.h"
#include "core/session_state.h"
#include "fixedassets/settings.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"

namespace fixedassets {

void ReadITSettings() {
    const ini::IniFile pdb(core::session().pdbPath);
    core::readFixedAssetOptions(pdb);
    readFixedAssetSettings(pdb, moduleSettings());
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

QString ReportWorkFolder() {
    const QString folder = ReportTempFolder();
    return folder.isEmpty() ? core::session().workFolder : folder;
}

void DeleteReportTempTables() {
    const QString folder = ReportWorkFolder();
    if (folder.isEmpty()) return;
    static const char *const names[] = {"at207", "at600", "at6001", "at600a", "at601",
                                        "at602", "at699", "tmpmat", "tmpnemat", "tmpfin"};
    for (const char *n : names) {
        // The try sits inside the loop so that one table that cannot be dropped does not keep the
        // names after it from being deleted.
        try {
            db::Folder::dropTable(folder, QString::fromLatin1(n) + ".db");
        } catch (const db::DbError &) {
            // a table still in use is left for the next run
        }
    }
}

}  // namespace fixedassets
