/*
 * Proposes a start folder for a report's CSV file, leaves the choosing and writing to
 * core::WriteReportFile, and stores the folder that call reports back.
 */
#include "reports/ui/csv_output.h"

#include "core/session_state.h"
#include "core/ui/report_windows.h"
#include "platform/ini/ini_file.h"

#include <QDir>

namespace trade {

QString WriteReportCsv(const QString &section, const QString &fileName, const QByteArray &bytes,
                       const std::function<QString(const QString &start)> &chooseFolder) {
    const QString key = QStringLiteral("CSVKatalogas");
    const QString pdb = core::session().pdbPath;
    QString start = pdb.isEmpty() ? QString() : ini::IniFile(pdb).readString(section, key, QString());
    // A remembered folder that no longer exists is treated like none.
    if (start.isEmpty() || !QDir(start).exists()) start = core::session().workFolder;
    return core::WriteReportFile(start, chooseFolder, fileName, bytes, [&](const QString &folder) {
        // Without a settings file there is nowhere to remember the folder.
        if (pdb.isEmpty()) return;
        ini::IniFile::Changes folderKey;
        folderKey.writeString(section, key, folder);
        (void)ini::IniFile(pdb).update(folderKey);  // only the folder proposed next time
    });
}

}  // namespace trade
