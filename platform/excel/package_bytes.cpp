/*
 * Opens a zip package read-only from bytes in memory and recognises compound files by their
 * leading bytes.
 */
#include "platform/excel/package_bytes.h"

namespace excel {

zip_t *OpenPackageBytes(const QByteArray &bytes, int *error) {
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    zip_t *z = source ? zip_open_from_source(source, ZIP_RDONLY, &ze) : nullptr;
    // The archive takes over the source only when opening succeeds; after a failure it must be
    // freed here.
    if (!z && source) zip_source_free(source);
    *error = z ? 0 : zip_error_code_zip(&ze);
    zip_error_fini(&ze);
    return z;
}

bool IsCompoundFile(const QByteArray &bytes) { return bytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")); }

}  // namespace excel
