/*
 * Registers the attachments as zip entries one after another; libzip reads their content and
 * writes the archive in zip_close. A failed step leaves the loop, and the common tail discards the
 * handle and removes the file.
 */
#include "mailer/zip_archive.h"

#include <QFile>
#include <QSet>

#include <zip.h>

namespace mailer {

bool writeArchive(const QString &archivePath, const QList<Attachment> &files, const QString &password) {
    // ZIP_EXCL refuses a file that exists, so an old archive has to go first.
    QFile::remove(archivePath);
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_EXCL, &err);
    if (!za)
        return false;
    const QByteArray pw = password.toUtf8();
    QSet<QString> named;
    bool ok = true;
    for (const Attachment &file : files) {
        const QString &name = file.name;
        if (named.contains(name)) {
            ok = false;
            break;
        }
        named.insert(name);
        zip_source_t *src = zip_source_file(za, QFile::encodeName(file.path).constData(), 0, -1);
        if (!src) {
            ok = false;
            break;
        }
        const zip_int64_t index = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source belongs to the archive once it is added; when adding fails it is still ours
            // to free.
            zip_source_free(src);
            ok = false;
            break;
        }
        if (!pw.isEmpty() && zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, pw.constData()) < 0) {
            ok = false;
            break;
        }
    }
    if (ok && zip_close(za) == 0)
        return true;
    zip_discard(za);  // also after a failed zip_close: the handle is still ours
    QFile::remove(archivePath);
    return false;
}

}  // namespace mailer
