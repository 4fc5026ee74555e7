#include "reports/ui/csv_output.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"

#include <QDir>

namespace trade {

QString WriteReportCsv(const QString &section, const QString &fileName, const QByteArray &bytes,
                       const std::function<QString(const QString &start)> &chooseFolder) {
    const QString key = QStringLiteral("CSVKatalogas");
    const QString pdb = core::session().pdbPath;
    QString start = pdb.isEmpty() ? QString() : ini::IniFile(pdb).readString(section, key, QString());
    if (start.isEmpty() || !QDir(start).exists()) start = core::session().workFolder;
    const QString folder = chooseFolder ? chooseFolder(start) : start;
    if (folder.isEmpty()) return QString();
    const QString path = QDir(folder).filePath(fileName);
    output::OutputFile file(path);
    if (!file.open() || !file.write(bytes) || !file.commit()) {
        core::prompter().message(core::MessageKind::Error, core::catalogueCaption(),
                                 QStringLiteral("Nepavyko įrašyti failo %1: %2").arg(path, file.reason()));
        return QString();
    }
    if (!pdb.isEmpty()) {
        ini::IniFile::Changes folderKey;
        folderKey.writeString(section, key, folder);
        (void)ini::IniFile(pdb).update(folderKey);  // only the folder proposed next time
    }
    core::ShowErrorByCode(41, path);
    return path;
}

}  // namespace trade
