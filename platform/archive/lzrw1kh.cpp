/*
 * Decodes one block in a single pass over the input, appending to the caller's array. A 16-bit
 * control word, read from its highest bit down, says for each item whether a literal byte or a
 * two-byte copy code follows; a copy code with offset 0 stands for a run of one value. Nothing is
 * kept between calls, so each block decodes on its own.
 */
#include "platform/archive/lzrw1kh.h"

namespace archive {

bool DecodeLzrw1kh(const unsigned char *in, int len, QByteArray *out) {
    out->clear();
    if (len <= 0 || len > kLzrwMaxBlock)
        return false;
    if (in[0] == 0x80) {  // stored block
        out->append(reinterpret_cast<const char *>(in + 1), len - 1);
        return true;
    }
    if (len < 3)
        return false;
    out->reserve(kLzrwMaxBlock);
    unsigned control = (unsigned(in[1]) << 8) | in[2];
    int bits = 16;
    int pos = 3;
    while (pos < len) {
        if (bits == 0) {
            if (pos + 2 > len)
                return false;
            control = (unsigned(in[pos]) << 8) | in[pos + 1];
            pos += 2;
            bits = 16;
            if (pos >= len)
                break;  // a control word with nothing after it
        }
        if ((control & 0x8000u) == 0) {
            if (out->size() >= kLzrwMaxBlock)
                return false;
            out->append(char(in[pos++]));
        } else {
            if (pos + 2 > len)
                return false;
            const int b1 = in[pos], b2 = in[pos + 1];
            pos += 2;
            // Twelve bits of distance back from the end of the output, four bits of length: bytes
            // 0x01 0x23 give offset 18 and count 6.
            const int offset = b1 * 16 + (b2 >> 4);
            if (offset != 0) {
                const int count = (b2 & 15) + 3;
                const int from = int(out->size()) - offset;
                if (from < 0 || out->size() + count > kLzrwMaxBlock)
                    return false;
                // Byte by byte: an offset below the length repeats the pattern.
                for (int i = 0; i < count; ++i)
                    out->append(out->at(from + i));
            } else {
                if (pos + 2 > len)
                    return false;
                // A run has a twelve-bit length plus 16: b2 = 1 and a next byte of 2 give 274
                // copies.
                const int count = (b2 & 15) * 256 + in[pos] + 16;
                const char value = char(in[pos + 1]);
                pos += 2;
                if (out->size() + count > kLzrwMaxBlock)
                    return false;
                out->append(count, value);
            }
        }
        control = (control << 1) & 0xFFFFu;
        --bits;
    }
    return true;
}

}  // namespace archive
