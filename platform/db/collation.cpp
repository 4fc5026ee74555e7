// LTNOCASE: case-insensitive order with each Lithuanian letter right after
// its base letter (A Ą B C Č ... E Ę Ė ... I Į ... S Š ... U Ų Ū ... Z Ž).
#include "platform/db/db_internal.h"

#include <QChar>

namespace db::detail {

namespace {

inline unsigned asciiWeight(unsigned c) {
    if (c >= 'a' && c <= 'z')
        c -= 32;
    return c * 4;
}

unsigned weight(char32_t cp) {
    if (cp < 0x80)
        return asciiWeight(cp);
    switch (cp) {
    case 0x104: case 0x105: return 'A' * 4 + 1;  // Ą
    case 0x10C: case 0x10D: return 'C' * 4 + 1;  // Č
    case 0x118: case 0x119: return 'E' * 4 + 1;  // Ę
    case 0x116: case 0x117: return 'E' * 4 + 2;  // Ė
    case 0x12E: case 0x12F: return 'I' * 4 + 1;  // Į
    case 0x160: case 0x161: return 'S' * 4 + 1;  // Š
    case 0x172: case 0x173: return 'U' * 4 + 1;  // Ų
    case 0x16A: case 0x16B: return 'U' * 4 + 2;  // Ū
    case 0x17D: case 0x17E: return 'Z' * 4 + 1;  // Ž
    default:
        return (unsigned(QChar::toCaseFolded(cp)) + 0x200) * 4;
    }
}

// Decodes one UTF-8 character; bad bytes count as themselves.
inline char32_t decode(const unsigned char *&p, const unsigned char *end) {
    unsigned c = *p++;
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra && p < end && (*p & 0xC0) == 0x80; ++i)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

int collate(void *, int na, const void *a, int nb, const void *b) {
    return ltCompare(static_cast<const char *>(a), na, static_cast<const char *>(b), nb);
}

void foldFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const char *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    QByteArray out = QString::fromUtf8(p, sqlite3_value_bytes(argv[0])).toCaseFolded().toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

int ltCompare(const char *a, int na, const char *b, int nb) {
    auto *pa = reinterpret_cast<const unsigned char *>(a);
    auto *pb = reinterpret_cast<const unsigned char *>(b);
    const unsigned char *ea = pa + na, *eb = pb + nb;
    while (pa < ea && pb < eb) {
        unsigned wa, wb;
        if (*pa < 0x80 && *pb < 0x80) {
            wa = asciiWeight(*pa++);
            wb = asciiWeight(*pb++);
        } else {
            wa = weight(decode(pa, ea));
            wb = weight(decode(pb, eb));
        }
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return 0;
}

void registerCollation(sqlite3 *db) {
    sqlite3_create_collation_v2(db, "LTNOCASE", SQLITE_UTF8, nullptr, collate, nullptr);
    sqlite3_create_function_v2(db, "lt_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               foldFunction, nullptr, nullptr, nullptr);
}

}  // namespace db::detail
