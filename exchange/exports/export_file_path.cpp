/*
 * Resolves the path text of an export's settings to an absolute file path; blank text, a path
 * without a file name or a folder that exportFolder refuses gives an empty string.
 */
#include "exchange/exports/export_file_path.h"

#include "core/session_state.h"
#include "exchange/outside_folder.h"

#include <QDir>
#include <QFileInfo>

namespace exchange {

QString exportFilePath(const QString &file, const QString &dataFolder) {
    const QString name = file.trimmed();
    if (name.isEmpty()) return QString();
    const QFileInfo fi(QDir(core::session().workFolder).filePath(name));  // an absolute name stays as it is
    if (fi.fileName().isEmpty() || exportFolder(fi.absolutePath(), dataFolder).isEmpty()) return QString();
    return fi.absoluteFilePath();
}

}  // namespace exchange
