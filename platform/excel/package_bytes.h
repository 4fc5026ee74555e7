// A workbook package opened over the bytes read from its file (within the
// bound of outside files), so libzip never reads the file itself again.
#pragma once

#include <QByteArray>

#include <zip.h>

namespace excel {

// The package over `bytes`, which must outlive it; nullptr with the libzip
// error code in *error (ZIP_ER_NOZIP: no zip package at all).
zip_t *OpenPackageBytes(const QByteArray &bytes, int *error);

// An OLE compound file: the old binary format, or an encrypted package.
bool IsCompoundFile(const QByteArray &bytes);

}  // namespace excel
