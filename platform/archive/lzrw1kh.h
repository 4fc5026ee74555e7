// LZRW1-KH block decoding, for the blocks of older backup archives.
#pragma once

#include <QByteArray>

namespace archive {

inline constexpr int kLzrwMaxBlock = 32768;

// Decodes one block of len bytes into *out (at most 32768 bytes). False for a
// broken block: a copy reaching before the start of the output, an item cut
// off by the end of the input, or output beyond 32768 bytes.
bool DecodeLzrw1kh(const unsigned char *in, int len, QByteArray *out);

}  // namespace archive
