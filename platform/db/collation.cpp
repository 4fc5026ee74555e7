// LTNOCASE: the Lithuanian collation of the Unicode CLDR (as ICU 72 has it)
// at secondary strength: letters and accents count, case does not. It is a
// byte-level comparison of UTF-8 with tables of its own: index look-ups call
// it for every comparison, and the indexes on disk must not change order with
// the locale data installed on a machine.
//
// Every character has collation elements, each a primary and a secondary
// weight. Č, Š and Ž are letters of their own after C, S and Z; Ą Ę Į Ų are
// their base letter with a first secondary difference, Ė Ū and Y (weighing as
// I) with a second one; other accented letters are their base letter followed
// by the secondary weights of their marks. Two texts compare by their primary
// weights over the whole text first, then by their secondary weights.
//
// Where it differs from ICU on purpose (kept simple, never met in names of
// clients and goods): characters outside the tables (Latin letters with hooks
// of Latin Extended-B, medieval letters, letter-like symbols, archaic Greek
// and Cyrillic, other scripts) weigh after every letter by their code; several
// combining marks on one letter count in the order written, not in the
// canonical order; rare marks of one group in kMarks weigh the same.
#include "platform/db/db_internal.h"

#include <QChar>
#include <QHash>
#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

namespace db::detail {

namespace {

// ---------------------------------------------------------------- the order

// Secondary weights: the common one, the Lithuanian and other letter variants,
// then the marks of kMarks in their order.
enum : uint8_t { kCommon = 1, kNasal, kLong, kVariant, kLongS, kFirstMark };

// Characters in the order of their primary weights, one weight each. Upper
// case weighs as lower case; letters with marks are their base letter and
// their marks, unless kSpecials says otherwise.
const char16_t kAlphabet[] =
    // controls that space, blanks
    u"\t\n\v\f\r\u0085\u2028\u2029 "
    // punctuation
    u"\u203E_\u2017-\u2010\u2012\u2013\u2014\u2015\u2053,;\u204F:!\u00A1?\u00BF\u203D."
    u"\u00B7\u2055\u2056\u2058\u2059\u205A\u205B\u205C\u205D\u205E'\u2018\u2019\u201A"
    u"\u201B\u2039\u203A\"\u201C\u201D\u201E\u201F\u00AB\u00BB()[]{}\u2045\u2046\u2016"
    u"\u00A7\u00B6\u204B@*\u204E\u2051/\\&\u204A#%\u2030\u2031\u2020\u2021\u2022\u2023"
    u"\u2027\u2043\u204C\u204D\u2032\u2035\u2038\u203B\u203F\u2054\u2040\u2050\u2041"
    u"\u2042"
    // spacing accents, symbols, currency
    u"`\u00B4\u02DC^\u00AF\u02D8\u02D9\u00A8\u02DA\u02DD\u00B8\u02DB\u02B9\u02BA\u02C6"
    u"\u02C7\u02C8\u02C9\u02CA\u02CB\u00B0\u00A9\u00AE+\u00B1\u00F7\u00D7<=>\u00AC|\u00A6"
    u"~\u207B\u2052\u2044\u00A4\u00A2$\u00A3\u00A5\u20A0\u20A1\u20A2\u20A3\u20A4\u20A5"
    u"\u20A6\u20A7\u20A9\u20AA\u20AB\u20AC\u20AD\u20AE\u20AF\u20B0\u20B1\u20B2\u20B3"
    u"\u20B4\u20B5\u20B6\u20B7\u20B8\u20B9\u20BA\u20BB\u20BC\u20BD\u20BE\u20BF\u20C0"
    u"\u20A8"
    // digits, Latin, Greek and Cyrillic letters
    u"0123456789"
    u"abcčdefghiıjklmnŋopqĸrsštŧuvwxzžþ\u02BC"
    u"αβγδεζηθικλμνξοπρστυφχψω"
    u"аәӕбвгғӻҕӷдђҙеєжҗзѕӡиҋійјкқӄҡҟҝлӆљмӎнӊңӈҥњоөпҧрҏсҫтҭћуүұфхӽӿҳһцҵчҷӌҹҽҿџшщъыьҍэюя"
    u"ҩӏ";

// Characters weighing as another one.
const char16_t kSameAs[][2] = {
    {u'\u0384', u'\u00B4'}, {u'\u037A', u'\u03B9'}, {u'\u03C2', u'\u03C3'}, {u'\u208B', u'\u207B'}};

// Letters weighing as the characters of `as`, the first one's secondary weight
// replaced by `level` unless that is kCommon.
struct Special {
    char16_t letter;
    const char16_t *as;
    uint8_t level;
};
const Special kSpecials[] = {
    {u'ą', u"a", kNasal},    {u'ę', u"e", kNasal},   {u'į', u"i", kNasal},
    {u'ų', u"u", kNasal},    {u'ė', u"e", kLong},    {u'ū', u"u", kLong},
    {u'y', u"i", kLong},     {u'æ', u"ae", kVariant}, {u'œ', u"oe", kVariant},
    {u'ð', u"d", kVariant},  {u'ß', u"ss", kVariant}, {u'ґ', u"г", kVariant},
    {u'ſ', u"s", kLongS},    {u'ø', u"o\u0338", kCommon}, {u'đ', u"d\u0335", kCommon},
    {u'ħ', u"h\u0335", kCommon}, {u'ł', u"l\u0335", kCommon}, {u'ǆ', u"dz\u030C", kCommon},
};

// Combining marks in the order of their secondary weights; the marks of one
// string weigh the same.
const char16_t *const kMarks[] = {
    u"\u0332", u"\u0313", u"\u0314", u"\u0301", u"\u0300", u"\u0306", u"\u0302", u"\u030C",
    u"\u030A", u"\u0342", u"\u0308", u"\u030B", u"\u0303", u"\u0307", u"\u0338", u"\u0327",
    u"\u0328", u"\u0304",
    u"\u030D\u030E\u0312\u0315\u031A\u033D\u033E\u033F\u0346\u034A\u034B\u034C\u0350\u0351"
    u"\u0352\u0357\u035B\u035D\u035E",
    u"\u0316\u0317\u0318\u0319\u031C\u031D\u031E\u031F\u0320\u0329\u032A\u032B\u032C\u032F"
    u"\u0333\u033A\u033B\u033C\u0347\u0348\u0349\u034D\u034E\u0353\u0354\u0355\u0356\u0359"
    u"\u035A\u035C\u035F\u0362",
    u"\u0336\u0337", u"\u0335", u"\u0305", u"\u0309", u"\u030F", u"\u0310", u"\u0311",
    u"\u031B", u"\u0321", u"\u0322", u"\u0323", u"\u0324", u"\u0325", u"\u0326", u"\u032D",
    u"\u032E", u"\u0330", u"\u0331", u"\u0334", u"\u0339", u"\u0345", u"\u0358", u"\u0360",
    u"\u0361",
};

// The middle dot after an l (Catalan ŀ) weighs as a mark after all of kMarks.
constexpr uint8_t kLDot = uint8_t(kFirstMark + std::size(kMarks));

// The characters weighed by the tables below: Latin, marks, Greek, Cyrillic,
// then Latin and Greek with marks, punctuation, currency and letter-like
// signs. Others weigh after every letter, by their code.
constexpr char32_t kLowEnd = 0x500;
constexpr char32_t kHighBegin = 0x1E00;
constexpr char32_t kHighEnd = 0x2190;
constexpr uint32_t kUnknownBase = 0x1000;  // above every primary of kAlphabet

constexpr uint32_t element(uint32_t primary, uint32_t secondary) {
    return primary << 8 | secondary;
}

enum : uint8_t {
    kUnknown = 1,                  // no weights here: after every letter, by code
    kMark = 2,                     // secondary weights only
    kStartsContraction = 4,        // with a mark after it, may weigh as one letter
    kStartsPrimaryContraction = 8  // ... of another primary weight (c + caron is č)
};

struct Entry {
    uint16_t at = 0;  // first element in the pool
    uint8_t count = 0;
    uint8_t flags = kUnknown;
};

struct Contraction {
    char32_t base, mark, letter;
};

// The weights of every character of the table, derived once from the order.
class Weights {
public:
    Weights();
    const Entry *find(char32_t c) const {
        if (c < kLowEnd)
            return &entries_[c];
        if (c >= kHighBegin && c < kHighEnd)
            return &entries_[kLowEnd + (c - kHighBegin)];
        return nullptr;
    }
    const uint32_t *elements(const Entry &e) const { return pool_.data() + e.at; }
    // The letter a base and a mark make together; 0 when none.
    char32_t contraction(char32_t base, char32_t mark) const {
        for (const Contraction &c : contractions_)
            if (c.base == base && c.mark == mark)
                return c.letter;
        return 0;
    }

    // Primary weight of each ASCII character; kSlow where the byte-by-byte
    // path cannot decide alone (ignorable controls, contraction bases).
    static constexpr uint32_t kSlow = 0x80000000u;
    uint32_t ascii[128];

private:
    bool derive(char32_t c, std::vector<uint32_t> &out) const;
    std::vector<Entry> entries_;
    std::vector<uint32_t> pool_;
    std::vector<Contraction> contractions_;
    QHash<char32_t, uint32_t> primary_;
    QHash<char32_t, char32_t> sameAs_;
    QHash<char32_t, const Special *> special_;
    QHash<char32_t, uint8_t> mark_;
};

// The elements of a character: from the order, else as its lower case when
// both have marks or neither (İ is I with a dot, not i), else as its
// decomposition; controls and format characters weigh nothing. False when
// the character has no weights here.
bool Weights::derive(char32_t c, std::vector<uint32_t> &out) const {
    if (const auto p = primary_.constFind(c); p != primary_.cend()) {
        out.push_back(element(*p, kCommon));
        return true;
    }
    if (const auto s = sameAs_.constFind(c); s != sameAs_.cend())
        return derive(*s, out);
    if (const auto m = mark_.constFind(c); m != mark_.cend()) {
        out.push_back(element(0, *m));
        return true;
    }
    if (const auto s = special_.constFind(c); s != special_.cend()) {
        const size_t first = out.size();
        for (const char16_t *a = (*s)->as; *a; ++a)
            if (!derive(*a, out))
                return false;
        if ((*s)->level != kCommon)
            out[first] = (out[first] & ~0xFFu) | (*s)->level;
        return true;
    }
    if (c == 0x034F)  // combining grapheme joiner
        return true;
    if (c == 0x0140) {  // ŀ
        out.push_back(element(*primary_.constFind(u'l'), kCommon));
        out.push_back(element(0, kLDot));
        return true;
    }
    const char32_t lower = QChar::toLower(c);
    const QString decomposition = QChar::decomposition(c);
    if (lower != c && (decomposition.isEmpty() || !QChar::decomposition(lower).isEmpty()))
        return derive(lower, out);
    if (!decomposition.isEmpty()) {
        for (char32_t part : decomposition.toUcs4())
            if (!derive(part, out))
                return false;
        return true;
    }
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

Weights::Weights() {
    uint32_t rank = 0;
    for (const char16_t *a = kAlphabet; *a; ++a)
        primary_.insert(*a, ++rank);
    for (const auto &s : kSameAs)
        sameAs_.insert(s[0], s[1]);
    for (const Special &s : kSpecials)
        special_.insert(s.letter, &s);
    uint8_t level = kFirstMark;
    for (const char16_t *group : kMarks) {
        for (const char16_t *m = group; *m; ++m)
            mark_.insert(*m, level);
        ++level;
    }

    entries_.resize(kLowEnd + (kHighEnd - kHighBegin));
    std::vector<uint32_t> ces;
    auto each = [](auto &&f) {
        for (char32_t c = 0; c < kLowEnd; ++c)
            f(c);
        for (char32_t c = kHighBegin; c < kHighEnd; ++c)
            f(c);
    };
    each([&](char32_t c) {
        ces.clear();
        Entry &e = entries_[c < kLowEnd ? c : kLowEnd + (c - kHighBegin)];
        if (!derive(c, ces))
            return;
        e.at = uint16_t(pool_.size());
        e.count = uint8_t(ces.size());
        e.flags = 0;
        bool primaries = false;
        for (uint32_t x : ces)
            primaries = primaries || (x >> 8) != 0;
        if (!ces.empty() && !primaries)
            e.flags = kMark;
        pool_.insert(pool_.end(), ces.begin(), ces.end());
    });

    // A letter and mark written apart weigh as the letter they make, where
    // that differs from their own weights (ą, č, й).
    each([&](char32_t c) {
        const Entry *e = find(c);
        if (e->flags & kUnknown || QChar::decompositionTag(c) != QChar::Canonical)
            return;
        const QList<uint> parts = QChar::decomposition(c).toUcs4();
        if (parts.size() != 2)
            return;
        const Entry *base = find(parts[0]), *mark = find(parts[1]);
        if (!base || !mark || (base->flags | mark->flags) & kUnknown)
            return;
        std::vector<uint32_t> apart(elements(*base), elements(*base) + base->count);
        apart.insert(apart.end(), elements(*mark), elements(*mark) + mark->count);
        if (apart == std::vector<uint32_t>(elements(*e), elements(*e) + e->count))
            return;
        contractions_.push_back({parts[0], parts[1], c});
        Entry &b = entries_[parts[0] < kLowEnd ? parts[0] : kLowEnd + (parts[0] - kHighBegin)];
        b.flags |= kStartsContraction;
        if ((apart[0] >> 8) != (elements(*e)[0] >> 8))
            b.flags |= kStartsPrimaryContraction;
    });

    for (char32_t c = 0; c < 128; ++c) {
        const Entry &e = entries_[c];
        const bool plain = e.count == 1 && (elements(e)[0] >> 8) != 0 &&
                           !(e.flags & (kUnknown | kStartsPrimaryContraction));
        ascii[c] = plain ? elements(e)[0] >> 8 : kSlow;
    }
}

const Weights &weights() {
    static const Weights w;
    return w;
}

// ---------------------------------------------------------------- reading texts

// Decodes one UTF-8 character; a byte that starts none weighs as a code of
// its own, after every letter.
inline char32_t decodeUtf8(const unsigned char *&p, const unsigned char *end) {
    const unsigned c = *p++;
    if (c < 0x80)
        return c;
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || end - p < extra)
        return 0xDC00 | c;
    char32_t cp = c & (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0xDC00 | c;
        cp = cp << 6 | (p[i] & 0x3Fu);
    }
    p += extra;
    return cp;
}

// The characters of a text with their elements, contractions joined.
class CharReader {
public:
    CharReader(const Weights &w, const unsigned char *p, const unsigned char *end)
        : w_(w), begin_(p), p_(p), end_(end) {}
    bool atEnd() const { return p_ == end_; }
    const unsigned char *pos() const { return p_; }
    void skipByte() { ++p_; }

    // False at the end of the text.
    bool next(const uint32_t **ces, int *count, bool *mark) {
        if (p_ == end_)
            return false;
        const bool afterL = p_ != begin_ && (p_[-1] | 0x20) == 'l';
        const char32_t c = decodeUtf8(p_, end_);
        if (c == 0xB7 && afterL) {  // l· is ŀ
            static const uint32_t dot = element(0, kLDot);
            *ces = &dot;
            *count = 1;
            *mark = true;
            return true;
        }
        const Entry *e = w_.find(c);
        if (e && e->flags & kStartsContraction && p_ != end_) {
            const unsigned char *q = p_;
            if (const char32_t letter = w_.contraction(c, decodeUtf8(q, end_))) {
                p_ = q;
                e = w_.find(letter);
            }
        }
        if (!e || e->flags & kUnknown) {
            unknown_ = element(kUnknownBase + c, kCommon);
            *ces = &unknown_;
            *count = 1;
            *mark = false;
            return true;
        }
        *ces = w_.elements(*e);
        *count = e->count;
        *mark = e->flags & kMark;
        return true;
    }

private:
    const Weights &w_;
    const unsigned char *begin_, *p_, *end_;
    uint32_t unknown_ = 0;
};

// The elements of a text one by one.
class ElementStream {
public:
    ElementStream(const Weights &w, const unsigned char *p, const unsigned char *end)
        : reader_(w, p, end) {}
    CharReader &reader() { return reader_; }
    bool idle() const { return left_ == 0; }

    // The next non-zero primary weight; 0 at the end.
    uint32_t nextPrimary() {
        for (;;) {
            while (left_ > 0) {
                --left_;
                if (const uint32_t p = *ces_++ >> 8)
                    return p;
            }
            if (!load())
                return 0;
        }
    }
    // The next secondary weight; 0 at the end.
    uint32_t nextSecondary() {
        for (;;) {
            if (left_ > 0) {
                --left_;
                return *ces_++ & 0xFF;
            }
            if (!load())
                return 0;
        }
    }

private:
    bool load() {
        bool mark;
        return reader_.next(&ces_, &left_, &mark);
    }
    CharReader reader_;
    const uint32_t *ces_ = nullptr;
    int left_ = 0;
};

// ---------------------------------------------------------------- matching

// The first element of every character but a mark: a match begins and ends
// at whole characters.
constexpr uint32_t kCharStart = 0x80000000u;

void elementsOf(const unsigned char *p, int n, std::vector<uint32_t> &out) {
    CharReader r(weights(), p, p + n);
    const uint32_t *ces;
    int count;
    bool mark;
    while (r.next(&ces, &count, &mark))
        for (int i = 0; i < count; ++i)
            out.push_back(ces[i] | (i == 0 && !mark ? kCharStart : 0));
}

bool matchesAt(const std::vector<uint32_t> &text, size_t at, const std::vector<uint32_t> &part) {
    const size_t end = at + part.size();
    for (size_t i = 0; i < part.size(); ++i)
        if (text[at + i] != part[i])
            return false;
    return end == text.size() || text[end] & kCharStart;
}

enum MatchMode { kContains = 0, kStarts = 1, kEnds = 2 };

// The part's elements and, for a search anywhere, where a failed comparison
// goes on in the part (Knuth-Morris-Pratt): the search is linear in the
// text's length whatever the two are.
struct Part {
    std::vector<uint32_t> elements;
    std::vector<size_t> fallback;  // made at the first search anywhere
};

void makeFallback(Part &part) {
    const std::vector<uint32_t> &p = part.elements;
    part.fallback.assign(p.size(), 0);
    for (size_t i = 1, k = 0; i < p.size(); ++i) {
        while (k > 0 && p[i] != p[k])
            k = part.fallback[k - 1];
        if (p[i] == p[k])
            ++k;
        part.fallback[i] = k;
    }
}

bool textMatches(const std::vector<uint32_t> &text, Part &part, int mode) {
    const std::vector<uint32_t> &p = part.elements;
    if (p.empty())
        return true;
    if (p.size() > text.size())
        return false;
    if (mode == kStarts)
        return matchesAt(text, 0, p);
    if (mode == kEnds)
        return matchesAt(text, text.size() - p.size(), p);
    if (part.fallback.size() != p.size())
        makeFallback(part);
    size_t k = 0;  // elements of the part matched so far
    for (size_t i = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != p[k])
            k = part.fallback[k - 1];
        if (text[i] == p[k])
            ++k;
        if (k == p.size()) {
            // A match ends at a whole character.
            if (i + 1 == text.size() || text[i + 1] & kCharStart)
                return true;
            k = part.fallback[k - 1];
        }
    }
    return false;
}

void freePart(void *p) { delete static_cast<Part *>(p); }

// lt_match(value, part, mode): whether the value contains (0), starts with (1)
// or ends with (2) the part, equal in LTNOCASE; null for a null value.
void matchFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The part is weighed once per statement run (auxiliary data of a constant).
    auto *part = static_cast<Part *>(sqlite3_get_auxdata(ctx, 1));
    Part *made = nullptr;
    if (!part) {
        part = made = new Part;
        elementsOf(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), made->elements);
    }
    static thread_local std::vector<uint32_t> text;
    text.clear();
    elementsOf(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), text);
    const bool matches = textMatches(text, *part, sqlite3_value_int(argv[2]));
    // A long value's elements are not kept for the next call.
    if (text.capacity() > (size_t(1) << 16))
        std::vector<uint32_t>().swap(text);
    if (made)  // may free it at once
        sqlite3_set_auxdata(ctx, 1, made, freePart);
    sqlite3_result_int(ctx, matches);
}

int collate(void *, int na, const void *a, int nb, const void *b) {
    return ltCompare(static_cast<const char *>(a), na, static_cast<const char *>(b), nb);
}

std::function<void(const QString &, int, int)> g_reindexProgress;

int recordedOrder(const QByteArray &schema) {
    Stmt st("PRAGMA " + schema + ".user_version");
    return st.step() ? int(st.int64(0)) : 0;
}

struct OrderedIndex {
    QString name, table;
};

// The LTNOCASE indexes of a catalog.
std::vector<OrderedIndex> orderedIndexes(const QByteArray &schema, const QString &alias) {
    std::vector<OrderedIndex> out;
    Stmt st("SELECT m.name, m.tbl_name FROM " + schema +
            ".sqlite_master m WHERE m.type = 'index' AND EXISTS (SELECT 1 FROM "
            "pragma_index_xinfo(m.name, '" + alias.toUtf8() +
            "') x WHERE x.coll = 'LTNOCASE') ORDER BY m.tbl_name, m.name");
    while (st.step())
        out.push_back({st.text(0), st.text(1)});
    return out;
}

}  // namespace

bool reorderCatalog(const QString &alias, const QString &folder) {
    const QByteArray schema = '"' + alias.toUtf8() + '"';
    if (recordedOrder(schema) == kOrderVersion)
        return false;
    Session &s = Session::get();
    if (sqlite3_db_readonly(s.db(), alias.toUtf8().constData()) == 1) {
        // Searches through indexes of another order would miss rows: a
        // catalog without such indexes is read as it is, others are refused.
        if (!orderedIndexes(schema, alias).empty())
            fail(ErrorCode::DbReadOnly,
                 QStringLiteral("The indexes of %1 are of an older sort order and the folder "
                                "cannot be written to rebuild them")
                     .arg(folder));
        return false;
    }
    Transaction tx;
    if (recordedOrder(schema) == kOrderVersion)
        return false;  // another process rebuilt them meanwhile
    const std::vector<OrderedIndex> indexes = orderedIndexes(schema, alias);
    const int total = int(indexes.size());
    struct Report {
        const QString &folder;
        int total;
        int done = 0;
        void operator()() const {
            if (g_reindexProgress && total > 0)
                g_reindexProgress(folder, done, total);
        }
        ~Report() {
            if (done < total) {  // failed: the report ends all the same
                done = total;
                (*this)();
            }
        }
    } report{folder, total};
    report();
    for (const OrderedIndex &ix : indexes) {
        try {
            s.exec("REINDEX " + schema + '.' + quoteIdent(ix.name));
        } catch (const DbError &e) {
            if (e.code() != ErrorCode::KeyViolation)
                throw;
            throw DbError(ErrorCode::KeyViolation,
                          QStringLiteral("Index %1 of table %2 in %3 has keys that the Lithuanian "
                                         "order holds equal; it cannot be rebuilt: %4")
                              .arg(ix.name, ix.table, folder, e.message()));
        }
        ++report.done;
        report();
    }
    s.exec("PRAGMA " + schema + ".user_version = " + QByteArray::number(kOrderVersion));
    tx.commit();
    return true;
}

int ltCompare(const char *a, int na, const char *b, int nb) {
    // The same text is equal in any order: index look-ups and inserts of a
    // key stored many times (a line text) meet it all the time.
    if (na == nb && std::memcmp(a, b, size_t(na)) == 0)
        return 0;
    const Weights &w = weights();
    const auto *ua = reinterpret_cast<const unsigned char *>(a);
    const auto *ub = reinterpret_cast<const unsigned char *>(b);
    ElementStream sa(w, ua, ua + na), sb(w, ub, ub + nb);
    // Primary weights, ASCII byte by byte while both sides allow it.
    for (;;) {
        if (sa.idle() && sb.idle()) {
            CharReader &ra = sa.reader(), &rb = sb.reader();
            while (!ra.atEnd() && !rb.atEnd()) {
                const unsigned ca = *ra.pos(), cb = *rb.pos();
                if ((ca | cb) >= 0x80)
                    break;
                const uint32_t wa = w.ascii[ca], wb = w.ascii[cb];
                if ((wa | wb) & Weights::kSlow)
                    break;
                if (wa != wb)
                    return wa < wb ? -1 : 1;
                ra.skipByte();
                rb.skipByte();
            }
        }
        const uint32_t pa = sa.nextPrimary(), pb = sb.nextPrimary();
        if (pa != pb)
            return pa < pb ? -1 : 1;
        if (pa == 0)
            break;
    }
    // The same letters: the accents and letter variants decide.
    ElementStream ta(w, ua, ua + na), tb(w, ub, ub + nb);
    for (;;) {
        const uint32_t xa = ta.nextSecondary(), xb = tb.nextSecondary();
        if (xa != xb)
            return xa < xb ? -1 : 1;
        if (xa == 0)
            return 0;
    }
}

void registerCollation(sqlite3 *db) {
    sqlite3_create_collation_v2(db, "LTNOCASE", SQLITE_UTF8, nullptr, collate, nullptr);
    sqlite3_create_function_v2(db, "lt_match", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               matchFunction, nullptr, nullptr, nullptr);
}

}  // namespace db::detail

namespace db {

void setReindexProgress(std::function<void(const QString &folder, int done, int total)> report) {
    detail::g_reindexProgress = std::move(report);
}

int compareNoCase(const QString &a, const QString &b) { return compareNoCaseUtf8(a.toUtf8(), b.toUtf8()); }

int compareNoCaseUtf8(const QByteArray &a, const QByteArray &b) {
    return detail::ltCompare(a.constData(), int(a.size()), b.constData(), int(b.size()));
}

}  // namespace db
