/*
 * Compares folders by their resolved paths, so that an export target reached through a link or
 * another spelling is still recognised as an own folder.
 */
#include "exchange/outside_folder.h"

#include "core/app_paths.h"
#include "core/session_state.h"

#include <QDir>
#include <QFileInfo>

namespace exchange {

QString canonicalFolder(const QString &path) {
    if (path.isEmpty()) return QString();
    const QFileInfo fi(path);
    // Qt returns an empty canonical path for one that doesn't exist; the absolute path then stands
    // in.
    const QString c = fi.canonicalFilePath();
    return QDir::cleanPath(c.isEmpty() ? fi.absoluteFilePath() : c);
}

bool isOwnFolder(const QString &folder, const QStringList &ownFolders) {
    const QString c = canonicalFolder(folder);
    for (const QString &own : ownFolders)
        if (!own.isEmpty() && c.compare(canonicalFolder(own), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString exportFolder(const QString &folder, const QString &dataFolder) {
    const QString target = folder.trimmed().isEmpty() ? core::session().workFolder : folder.trimmed();
    // Empty means refused, so callers must test for it.
    if (!QFileInfo(target).isDir() || isOwnFolder(target, {dataFolder, core::programFolder()})) return QString();
    return target;
}

}  // namespace exchange
