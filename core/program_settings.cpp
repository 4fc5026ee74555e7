#include "core/program_settings.h"

#include "core/app_paths.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"

#include <QDir>

namespace core {

QString programIniPath() {
    const QString path = QDir(userConfigFolder()).filePath(QStringLiteral("Tarvel.ini"));
    output::protectSettingsFile(path);  // never the target of an export
    return path;
}

ProgramSettings readProgramSettings() {
    const ini::IniFile f(programIniPath());
    const QString sec = QStringLiteral("PROGRAM");
    ProgramSettings p;
    p.OneInstance = f.readBool(sec, QStringLiteral("OneInstance"), true);
    p.PAGRBAZE = f.readBool(sec, QStringLiteral("PAGRBAZE"), false);
    p.PAVADINIMAS = f.readString(sec, QStringLiteral("PAVADINIMAS"));
    p.BLOGAI = f.readBool(sec, QStringLiteral("BLOGAI"), false);
    return p;
}

bool isMultiInstanceSwitch(const QString &argument) {
    return argument.compare(QLatin1String("-MULTIINSTANCE"), Qt::CaseInsensitive) == 0;
}

QString pdbArgument(const QStringList &arguments) {
    for (const QString &a : arguments) {
        if (!isMultiInstanceSwitch(a)) return a;
    }
    return QString();
}

}  // namespace core
