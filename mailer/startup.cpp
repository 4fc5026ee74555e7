/*
 * Turns the command line into a Startup: the first character is the document kind, the remainder
 * the data folder, and that folder decides which html.ini is used. "2/srv/data" gives suffix "2"
 * and folder "/srv/data"; an empty argument leaves both empty.
 */
#include "mailer/startup.h"

#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mailer {

QString joinArguments(const QStringList &arguments) {
    return arguments.join(QLatin1Char(' ')).trimmed();
}

Startup resolveStartup(const QString &argument, const QString &userConfigFolder) {
    Startup s;
    if (argument.size() >= 1)
        s.suffix = argument.left(1);
    if (argument.size() > 1)
        s.dataFolder = argument.mid(1);

    const QString userIni = QDir(userConfigFolder).filePath(QStringLiteral("html.ini"));
    s.settingsPath = userIni;
    // The per-user path set above stays in force when the data folder does not exist or its ini
    // subfolder cannot be made.
    if (!s.dataFolder.isEmpty() && QFileInfo(s.dataFolder).isDir()) {
        const QDir data(s.dataFolder);
        const QString iniFolder = data.filePath(QStringLiteral("ini"));
        const QString path = QDir(iniFolder).filePath(QStringLiteral("html.ini"));
        if (QFileInfo(iniFolder).isDir()) {
            s.settingsPath = path;
        } else if (data.mkdir(QStringLiteral("ini"))) {
            s.settingsPath = path;
            if (QFileInfo::exists(userIni) && !QFileInfo::exists(path))
                QFile::copy(userIni, path);
        }
    }

    // The old engine's network folder: read for compatibility, no effect here.
    ini::IniFile settings(s.settingsPath);
    (void)settings.readString(QStringLiteral("BDE"), QStringLiteral("NetDir"));
    return s;
}

}  // namespace mailer
