#include "core/app_paths.h"

#include <QCoreApplication>
#include <QDir>

namespace core {
namespace {
QString g_programFolder;
}

QString programFolder() {
    if (!g_programFolder.isEmpty()) return g_programFolder;
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder) { g_programFolder = folder; }

QString programFile(const QString &name) { return QDir(programFolder()).filePath(name); }

}  // namespace core
