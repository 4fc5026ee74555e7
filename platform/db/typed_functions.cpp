// The typed connection's own instr, replace, like, glob, trims of a set of
// characters and group_concat. They answer as the engine's own do, but no
// call runs on for long: the engine cannot stop a statement inside one call,
// and its own instr and replace compare the pattern at every place of the
// value (8 MB by 4 MB: hours). Here instr and replace search in linear time,
// like, glob and the trims (whose work can grow with the product of their
// arguments' lengths whatever the method) ask every so much work whether the
// statement stops, and group_concat stops the statement as soon as the value
// it makes passes the length limit, not after the last row.
#include "platform/db/db_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace db::typedfn {

namespace {

// A function's user data.
struct Call {
    bool (*stop)();
    int kind;  // which trim, like or glob
};

// Built so, the engine's like and glob match no blob at all.
bool blobsNeverMatch() {
    static const bool never = sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS") != 0;
    return never;
}

enum Kind { kTrimLeft = 1, kTrimRight = 2, kTrimBoth = 3, kLike = 4, kGlob = 5 };

// Work (bytes or characters looked at) between two questions whether to stop:
// a few milliseconds.
constexpr qint64 kWorkBetweenChecks = qint64(1) << 20;
qint64 g_workLeft = kWorkBetweenChecks;

// Counts a call's work; every so much it asks whether the statement stops.
class Meter {
public:
    explicit Meter(sqlite3_context *ctx) : ctx_(ctx) {}
    // False once the statement stops: the call has ended as interrupted.
    bool add(qint64 work) {
        g_workLeft -= work;
        if (g_workLeft > 0)
            return true;
        g_workLeft = kWorkBetweenChecks;
        const Call *call = static_cast<const Call *>(sqlite3_user_data(ctx_));
        if (!call->stop || !call->stop())
            return true;
        sqlite3_result_error_code(ctx_, SQLITE_INTERRUPT);
        return false;
    }

private:
    sqlite3_context *ctx_;
};

qint64 lengthLimit(sqlite3_context *ctx) {
    return sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1);
}

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// A character of UTF-8 as the engine reads it: a lead byte takes every
// continuation byte after it; a code below 0x80, a surrogate or a
// non-character reads as U+FFFD.
uint32_t readChar(const unsigned char *&p) {
    uint32_t c = *p++;
    if (c < 0xC0)
        return c;
    // The lead byte's own bits: 5 of 110xxxxx, 4 of 1110xxxx ... none of 0xFE.
    const int bits = c < 0xE0 ? 5 : c < 0xF0 ? 4 : c < 0xF8 ? 3 : c < 0xFC ? 2 : c < 0xFE ? 1 : 0;
    c &= (1u << bits) - 1;
    while (continuation(*p))
        c = (c << 6) + (0x3F & *p++);
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
        c = 0xFFFD;
    return c;
}

void skipChar(const unsigned char *&p) {
    if (*p++ >= 0xC0)
        while (continuation(*p))
            ++p;
}

unsigned char lowerAscii(uint32_t c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); }
unsigned char upperAscii(uint32_t c) { return c >= 'a' && c <= 'z' ? char(c - 32) : char(c); }

// ---------------------------------------------------------------- instr

void instrFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    const int typeHay = sqlite3_value_type(argv[0]);
    const int typeNeedle = sqlite3_value_type(argv[1]);
    if (typeHay == SQLITE_NULL || typeNeedle == SQLITE_NULL)
        return;
    qint64 nHay = sqlite3_value_bytes(argv[0]);
    qint64 nNeedle = sqlite3_value_bytes(argv[1]);
    if (nNeedle <= 0) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    const unsigned char *hay = nullptr, *needle = nullptr;
    bool text = true;
    sqlite3_value *copies[2] = {nullptr, nullptr};
    if (typeHay == SQLITE_BLOB && typeNeedle == SQLITE_BLOB) {
        hay = static_cast<const unsigned char *>(sqlite3_value_blob(argv[0]));
        needle = static_cast<const unsigned char *>(sqlite3_value_blob(argv[1]));
        text = false;
    } else if (typeHay != SQLITE_BLOB && typeNeedle != SQLITE_BLOB) {
        hay = sqlite3_value_text(argv[0]);
        needle = sqlite3_value_text(argv[1]);
    } else {
        // A blob beside a text: both as text, the values themselves untouched.
        copies[0] = sqlite3_value_dup(argv[0]);
        copies[1] = sqlite3_value_dup(argv[1]);
        hay = copies[0] ? sqlite3_value_text(copies[0]) : nullptr;
        needle = copies[1] ? sqlite3_value_text(copies[1]) : nullptr;
        nHay = hay ? sqlite3_value_bytes(copies[0]) : 0;
        nNeedle = needle ? sqlite3_value_bytes(copies[1]) : 0;
        if (!hay)
            needle = nullptr;
    }
    if (!needle || (nHay && !hay)) {
        sqlite3_result_error_nomem(ctx);
    } else if (Meter(ctx).add(nHay)) {
        // The engine tries the first place and each character's first byte
        // after it: a needle beginning within a character matches only at 0.
        qint64 at = -1;
        if (nNeedle <= nHay) {
            if (text && continuation(needle[0])) {
                if (std::memcmp(hay, needle, size_t(nNeedle)) == 0)
                    at = 0;
            } else if (const void *found = memmem(hay, size_t(nHay), needle, size_t(nNeedle))) {
                at = static_cast<const unsigned char *>(found) - hay;
            }
        }
        qint64 n = 0;
        if (at == 0)
            n = 1;
        else if (at > 0 && !text)
            n = at + 1;
        else if (at > 0) {
            n = 2;  // the first place and the one found
            for (qint64 i = 1; i < at; ++i)
                n += !continuation(hay[i]);
        }
        sqlite3_result_int64(ctx, n);
    }
    sqlite3_value_free(copies[0]);
    sqlite3_value_free(copies[1]);
}

// ---------------------------------------------------------------- replace

void replaceFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    const unsigned char *str = sqlite3_value_text(argv[0]);
    if (!str)
        return;
    const qint64 nStr = sqlite3_value_bytes(argv[0]);
    const unsigned char *pattern = sqlite3_value_text(argv[1]);
    if (!pattern)
        return;
    if (pattern[0] == 0) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const qint64 nPattern = sqlite3_value_bytes(argv[1]);
    const unsigned char *rep = sqlite3_value_text(argv[2]);
    if (!rep)
        return;
    const qint64 nRep = sqlite3_value_bytes(argv[2]);
    const qint64 limit = lengthLimit(ctx);
    // The engine takes room for the value and its end first.
    if (nStr + 1 > limit) {
        sqlite3_result_error_toobig(ctx);
        return;
    }
    if (!Meter(ctx).add(2 * nStr))
        return;
    // Searched a window of a few pattern lengths at a time: a call is given
    // little past the match it finds, so the work to each match stays in
    // proportion to the distance to it however many matches there are.
    const qint64 window = std::max<qint64>(4 * nPattern, 4096);
    auto next = [&](qint64 from) -> qint64 {
        while (nStr - from >= nPattern) {
            const qint64 span = std::min(nStr - from, window);
            if (const void *found = memmem(str + from, size_t(span), pattern, size_t(nPattern)))
                return static_cast<const unsigned char *>(found) - str;
            from += span - nPattern + 1;
        }
        return -1;
    };
    // The matches left to right, none overlapping: first counted, so that a
    // value past the limit is refused before it is made, as soon as it is.
    qint64 matches = 0;
    for (qint64 at = next(0); at >= 0; at = next(at + nPattern)) {
        ++matches;
        if (nRep > nPattern && nStr + matches * (nRep - nPattern) > limit) {
            sqlite3_result_error_toobig(ctx);
            return;
        }
    }
    const qint64 nOut = nStr + matches * (nRep - nPattern);
    auto *out = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(nOut) + 1));
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    qint64 from = 0, j = 0;
    for (qint64 at = next(0); at >= 0; at = next(from)) {
        std::memcpy(out + j, str + from, size_t(at - from));
        j += at - from;
        std::memcpy(out + j, rep, size_t(nRep));
        j += nRep;
        from = at + nPattern;
    }
    std::memcpy(out + j, str + from, size_t(nStr - from));
    j += nStr - from;
    out[j] = 0;
    sqlite3_result_text64(ctx, reinterpret_cast<const char *>(out), sqlite3_uint64(j), sqlite3_free, SQLITE_UTF8);
}

// ---------------------------------------------------------------- trims of a set

// ltrim, rtrim and trim of the characters of a set: each end loses the
// characters of the set it begins (ends) with, the first of the set that
// fits taken at each place.
void trimFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const unsigned char *in = sqlite3_value_text(argv[0]);
    if (!in)
        return;
    qint64 nIn = sqlite3_value_bytes(argv[0]);
    const unsigned char *set = sqlite3_value_text(argv[1]);
    if (!set)
        return;
    struct Char {
        const unsigned char *at;
        qint64 size;
    };
    qint64 count = 0;
    for (const unsigned char *z = set; *z; ++count)
        skipChar(z);
    // The engine takes room for a pointer and a length a character first.
    if (count * qint64(sizeof(void *) + sizeof(unsigned)) > lengthLimit(ctx)) {
        sqlite3_result_error_toobig(ctx);
        return;
    }
    std::vector<Char> chars;
    chars.reserve(size_t(count));
    for (const unsigned char *z = set; *z;) {
        const unsigned char *start = z;
        skipChar(z);
        chars.push_back({start, z - start});
    }
    const int side = static_cast<const Call *>(sqlite3_user_data(ctx))->kind;
    Meter meter(ctx);
    // The first character of the set that the text has at its start (end).
    auto fitting = [&](bool atEnd, qint64 *size) -> bool {
        for (const Char &c : chars) {
            if (c.size <= nIn && std::memcmp(atEnd ? in + nIn - c.size : in, c.at, size_t(c.size)) == 0) {
                *size = c.size;
                return true;
            }
        }
        return false;
    };
    if (!chars.empty()) {
        for (const bool atEnd : {false, true}) {
            if (!(side & (atEnd ? kTrimRight : kTrimLeft)))
                continue;
            qint64 size = 0;
            while (nIn > 0) {
                if (!meter.add(qint64(chars.size())))
                    return;
                if (!fitting(atEnd, &size))
                    break;
                if (!atEnd)
                    in += size;
                nIn -= size;
            }
        }
    }
    sqlite3_result_text64(ctx, reinterpret_cast<const char *>(in), sqlite3_uint64(nIn), SQLITE_TRANSIENT,
                          SQLITE_UTF8);
}

// ---------------------------------------------------------------- like and glob

struct Wildcards {
    uint32_t all;  // '%' or '*'; 0 when it is the escape
    uint32_t one;  // '_' or '?'; 0 when it is the escape
    bool set;      // glob's "[...]"
    bool noCase;   // like: ASCII letters without case
};

enum class Outcome { Match, NoMatch, Stopped };

// Whether the string matches the pattern as the engine's like and glob
// match. After a '*' the rest of the pattern is tried at each later place
// where its first character is found; a failure there tries the next such
// place of the last '*' only (a later place for an earlier '*' cannot match
// what failed for the last one), so the work is at most the product of the
// lengths, counted on the meter.
Outcome matchPattern(const unsigned char *p, const unsigned char *s, Wildcards w, uint32_t other, Meter &meter) {
    struct Star {
        bool any = false;
        bool set = false;                     // "[...]" right after it: tried at every character
        uint32_t c = 0;                       // else the character it looks for
        const unsigned char *rest = nullptr;  // the pattern after that character (at '[' for a set)
        const unsigned char *next = nullptr;  // where the next place is looked for
    } star;
    const unsigned char *escaped = nullptr;  // just after the last escaped character
    qint64 work = 0;
    auto busy = [&](qint64 more) {
        work += more;
        if (work < 4096)
            return false;
        const bool stop = !meter.add(work);
        work = 0;
        return stop;
    };
    for (;;) {
        if (busy(1))
            return Outcome::Stopped;
        uint32_t c = readChar(p);
        bool ok = false;  // this character of the pattern matched
        if (c == 0) {
            if (*s == 0)
                return Outcome::Match;
        } else if (c == w.all) {
            // Several '*' are one; each '?' among them takes a character.
            while ((c = readChar(p)) == w.all || (c == w.one && w.one != 0))
                if (c == w.one && readChar(s) == 0)
                    return Outcome::NoMatch;
            if (c == 0)
                return Outcome::Match;
            star = Star{};
            star.any = true;
            star.next = s;
            if (c == other && w.set) {
                if (*s == 0)
                    return Outcome::NoMatch;
                star.set = true;
                star.rest = p - 1;
                p = star.rest;
                escaped = nullptr;
                continue;  // tried here first
            }
            if (c == other && (c = readChar(p)) == 0)
                return Outcome::NoMatch;
            star.c = c;
            star.rest = p;  // its first place looked for below
        } else if (c == other && w.set) {
            // "[...]": one character of the list, "[^...]" one not in it.
            const uint32_t got = readChar(s);
            if (got != 0) {
                uint32_t prior = 0;
                bool seen = false, invert = false;
                uint32_t c2 = readChar(p);
                if (c2 == '^') {
                    invert = true;
                    c2 = readChar(p);
                }
                if (c2 == ']') {
                    seen = got == ']';
                    c2 = readChar(p);
                }
                while (c2 && c2 != ']') {
                    if (c2 == '-' && p[0] != ']' && p[0] != 0 && prior > 0) {
                        c2 = readChar(p);
                        if (got >= prior && got <= c2)
                            seen = true;
                        prior = 0;
                    } else {
                        if (got == c2)
                            seen = true;
                        prior = c2;
                    }
                    c2 = readChar(p);
                }
                ok = c2 != 0 && seen != invert;
            }
        } else {
            bool literal = true;
            if (c == other) {  // like's escape
                c = readChar(p);
                literal = c != 0;
                escaped = p;
            }
            if (literal) {
                const uint32_t c2 = readChar(s);
                ok = c == c2 || (w.noCase && c < 0x80 && c2 < 0x80 && lowerAscii(c) == lowerAscii(c2)) ||
                     (c == w.one && p != escaped && c2 != 0);
            }
        }
        if (ok)
            continue;
        // A failure goes on at the next place of the last '*'.
        if (!star.any)
            return Outcome::NoMatch;
        if (star.set) {
            skipChar(star.next);
            if (*star.next == 0)
                return Outcome::NoMatch;
        } else if (star.c < 0x80) {
            const char stop[3] = {char(w.noCase ? upperAscii(star.c) : star.c),
                                  char(w.noCase ? lowerAscii(star.c) : 0), 0};
            const size_t skipped = std::strcspn(reinterpret_cast<const char *>(star.next), stop);
            star.next += skipped;
            if (*star.next == 0)
                return Outcome::NoMatch;
            ++star.next;
            if (busy(qint64(skipped >> 4)))
                return Outcome::Stopped;
        } else {
            for (uint32_t c2; (c2 = readChar(star.next)) != star.c;) {
                if (c2 == 0)
                    return Outcome::NoMatch;
                if (busy(1))
                    return Outcome::Stopped;
            }
        }
        s = star.next;
        p = star.rest;
        escaped = nullptr;
    }
}

// like(pattern, string [, escape]) and glob(pattern, string).
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    const bool glob = static_cast<const Call *>(sqlite3_user_data(ctx))->kind == kGlob;
    Wildcards w = glob ? Wildcards{'*', '?', true, false} : Wildcards{'%', '_', false, true};
    if (blobsNeverMatch() &&
        (sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB)) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const unsigned char *pattern = sqlite3_value_text(argv[0]);
    const unsigned char *str = sqlite3_value_text(argv[1]);
    // The engine's bound of a pattern (its "too complex").
    const int nPattern = sqlite3_value_bytes(argv[0]);
    if (nPattern > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    uint32_t escape = glob ? '[' : 0;
    if (argc == 3) {
        const unsigned char *esc = sqlite3_value_text(argv[2]);
        if (!esc)
            return;
        const unsigned char *z = esc;
        int chars = 0;
        while (*z) {
            skipChar(z);
            ++chars;
        }
        if (chars != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = readChar(esc);
        // An escape that is a wildcard is that wildcard no more.
        if (escape == w.all)
            w.all = 0;
        if (escape == w.one)
            w.one = 0;
    }
    if (!pattern || !str)
        return;
    Meter meter(ctx);
    const Outcome o = matchPattern(pattern, str, w, escape, meter);
    if (o != Outcome::Stopped)
        sqlite3_result_int(ctx, o == Outcome::Match);
}

// ---------------------------------------------------------------- group_concat

// The values so far, with the separators between them; the lengths of the
// separators are kept once they differ, so that a window's frame can let
// its first value go.
struct Concat {
    std::string text;
    bool started = false;  // a first value was taken
    int count = 0;         // values in the text
    qint64 firstSeparator = 0;
    bool separatorsVary = false;
    std::deque<qint64> separators;  // before the 2nd, 3rd ... value, once they vary
};

Concat *concatOf(sqlite3_context *ctx, bool make) {
    auto **slot = static_cast<Concat **>(sqlite3_aggregate_context(ctx, make ? int(sizeof(Concat *)) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && make)
        *slot = new Concat;
    return *slot;
}

// The group a value comes to or goes from; none for a null value (nothing
// to do) or when there is no memory for it.
Concat *concatFor(sqlite3_context *ctx, sqlite3_value *value) {
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return nullptr;
    Concat *g = concatOf(ctx, true);
    if (!g)
        sqlite3_result_error_nomem(ctx);
    return g;
}

void concatStep(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    Concat *g = concatFor(ctx, argv[0]);
    if (!g)
        return;
    const bool first = !g->started;
    g->started = true;
    if (argc == 1) {
        if (!first)
            g->text += ',';
        else
            g->firstSeparator = 1;
    } else if (!first) {
        const char *sep = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
        qint64 nSep = sqlite3_value_bytes(argv[1]);
        if (sep)
            g->text.append(sep, size_t(nSep));
        else
            nSep = 0;
        if (nSep != g->firstSeparator || g->separatorsVary) {
            if (!g->separatorsVary)
                g->separators.assign(size_t(std::max(g->count - 1, 0)), g->firstSeparator);
            g->separatorsVary = true;
            g->separators.resize(size_t(g->count));
            if (g->count > 0)
                g->separators.back() = nSep;
        }
    } else {
        g->firstSeparator = sqlite3_value_bytes(argv[1]);
    }
    ++g->count;
    const char *value = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const qint64 nValue = sqlite3_value_bytes(argv[0]);
    if (value)
        g->text.append(value, size_t(nValue));
    // The engine's value keeps below the limit; past it the statement stops
    // here rather than after its last row.
    if (qint64(g->text.size()) >= lengthLimit(ctx)) {
        g->text.clear();
        g->text.shrink_to_fit();
        sqlite3_result_error_toobig(ctx);
    }
}

void concatInverse(sqlite3_context *ctx, int, sqlite3_value **argv) {
    Concat *g = concatFor(ctx, argv[0]);
    if (!g)
        return;
    (void)sqlite3_value_text(argv[0]);
    qint64 gone = sqlite3_value_bytes(argv[0]);
    --g->count;
    if (g->separatorsVary) {
        if (g->count > 0) {
            gone += g->separators.front();
            g->separators.pop_front();
        }
    } else {
        gone += g->firstSeparator;
    }
    if (gone >= qint64(g->text.size()))
        g->text.clear();
    else
        g->text.erase(0, size_t(gone));
    if (g->text.empty()) {
        g->started = false;
        g->separatorsVary = false;
        g->separators.clear();
    }
}

// A window's value so far: null while it is empty, as the engine's.
void concatValue(sqlite3_context *ctx) {
    const Concat *g = concatOf(ctx, false);
    if (g && !g->text.empty())
        sqlite3_result_text64(ctx, g->text.data(), g->text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The value at the end: a text once any value was taken, empty or not.
void concatFinal(sqlite3_context *ctx) {
    auto **slot = static_cast<Concat **>(sqlite3_aggregate_context(ctx, 0));
    if (!slot || !*slot)
        return;
    const std::string &text = (*slot)->text;
    sqlite3_result_text64(ctx, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    delete *slot;
    *slot = nullptr;
}

void freeCall(void *p) { delete static_cast<Call *>(p); }

}  // namespace

}  // namespace db::typedfn

namespace db::detail {

void registerTypedFunctions(sqlite3 *db, bool (*stop)()) {
    using namespace typedfn;
    constexpr int kPlain = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    auto scalar = [&](const char *name, int args, int kind, void (*fn)(sqlite3_context *, int, sqlite3_value **)) {
        sqlite3_create_function_v2(db, name, args, kPlain, new Call{stop, kind}, fn, nullptr, nullptr, freeCall);
    };
    scalar("instr", 2, 0, instrFunction);
    scalar("replace", 3, 0, replaceFunction);
    scalar("ltrim", 2, kTrimLeft, trimFunction);
    scalar("rtrim", 2, kTrimRight, trimFunction);
    scalar("trim", 2, kTrimBoth, trimFunction);
    scalar("like", 2, kLike, likeFunction);
    scalar("like", 3, kLike, likeFunction);
    scalar("glob", 2, kGlob, likeFunction);
    for (int args : {1, 2})
        sqlite3_create_window_function(db, "group_concat", args, SQLITE_UTF8 | SQLITE_INNOCUOUS,
                                       new Call{stop, 0}, concatStep, concatFinal, concatValue, concatInverse,
                                       freeCall);
}

}  // namespace db::detail
