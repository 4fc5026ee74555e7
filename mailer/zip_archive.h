// Password archives: zip with AES-256 (libzip), written in process.
#pragma once

#include <QString>
#include <QStringList>

namespace mailer {

// Writes the files (stored under their own names, each once) into a new
// archive at archivePath, encrypted when the password is not empty. On
// failure no archive is left behind.
bool writeArchive(const QString &archivePath, const QStringList &files, const QString &password);

}  // namespace mailer
