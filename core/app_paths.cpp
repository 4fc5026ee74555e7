#include "core/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <utility>

namespace core {
namespace {
QString g_programFolder;
QString g_userFolders;

// The place of the kind with our own folder in it, made when missing.
QString userFolder(QStandardPaths::StandardLocation kind) {
    QString base = g_userFolders;
    if (base.isEmpty()) {
        // The generic places: the program's name, not Qt's application name,
        // names the folder, whatever the application object says.
        const QString root = QStandardPaths::writableLocation(kind);
        base = QDir(root.isEmpty() ? QDir::homePath() : root)
                   .filePath(QStringLiteral("Tarvel"));
    }
    QDir().mkpath(base);
    return base;
}
}  // namespace

QString programFolder() {
    if (!g_programFolder.isEmpty()) return g_programFolder;
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder) { g_programFolder = folder; }

QString programFile(const QString &name) { return QDir(programFolder()).filePath(name); }

QString userConfigFolder() { return userFolder(QStandardPaths::GenericConfigLocation); }

QString userCacheFolder() { return userFolder(QStandardPaths::GenericCacheLocation); }

QString userDataFolder() { return userFolder(QStandardPaths::GenericDataLocation); }

QString setUserFolders(const QString &folder) { return std::exchange(g_userFolders, folder); }

QString defaultWorkFolder() { return QDir(userCacheFolder()).filePath(QStringLiteral("Temp")); }

}  // namespace core
