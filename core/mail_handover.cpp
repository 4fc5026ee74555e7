#include "core/mail_handover.h"

#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace core {

QString MailSenderProgram() {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("Kurjos"));
}

QString MailSenderArgument(QChar kind, const QString &dataFolder) {
    return QString(kind) + dataFolder;
}

bool StartMailSender(QChar kind, const QString &dataFolder) {
    return process::launcher().startProgram(MailSenderProgram(), {MailSenderArgument(kind, dataFolder)}) ==
           process::StartResult::Started;
}

bool HandMailFolderToSender(QChar kind, const QString &dataFolder, const QString &mailFolder,
                            const QList<QPair<QString, QString>> &smtp) {
    const QDir data(dataFolder);
    if (dataFolder.isEmpty() || !data.exists())
        return false;
    const QString iniFolder = data.filePath(QStringLiteral("ini"));
    const QString path = QDir(iniFolder).filePath(QStringLiteral("html.ini"));
    if (!QFileInfo(iniFolder).isDir()) {
        if (!data.mkdir(QStringLiteral("ini")))
            return false;
        // The sender starts a new folder from the user's own settings.
        const QString user = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                 .filePath(QStringLiteral("Kurjos/html.ini"));
        if (QFileInfo::exists(user))
            QFile::copy(user, path);
    }
    ini::IniFile ini(path);
    const QString suffix(kind);
    const QString section = QStringLiteral("Duomenys") + suffix;
    const QString smtpSection = QStringLiteral("SMTP") + suffix;
    // A kind the sender has not begun (no folder, no server) takes its
    // settings from the unsuffixed sections when it opens: the folder goes
    // there, so that the server settings are taken over as well.
    bool begun = !ini.readString(section, QStringLiteral("Katalogas")).trimmed().isEmpty() ||
                 !ini.readString(smtpSection, QStringLiteral("SMTPServeris")).trimmed().isEmpty();
    ini::IniFile::Changes c;
    for (const auto &[key, value] : smtp) {
        c.writeString(smtpSection, key, value);
        begun = begun || (key == QLatin1String("SMTPServeris") && !value.trimmed().isEmpty());
    }
    c.writeString(begun ? section : QStringLiteral("Duomenys"), QStringLiteral("Katalogas"), mailFolder);
    return ini.update(c) == ini::IniFile::UpdateResult::Done;
}

}  // namespace core
