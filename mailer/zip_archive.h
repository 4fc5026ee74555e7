// Password archives: zip with AES-256 (libzip), written in process.
#pragma once

#include "mailer/smtp_client.h"

#include <QList>
#include <QString>

namespace mailer {

// Writes the files (each under its name) into a new archive at archivePath,
// encrypted when the password is not empty. Two files of one name are
// refused. On failure no archive is left behind.
bool writeArchive(const QString &archivePath, const QList<Attachment> &files, const QString &password);

}  // namespace mailer
