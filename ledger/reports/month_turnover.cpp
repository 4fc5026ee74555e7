#include "ledger/reports/month_turnover.h"

#include "core/dates.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "ledger/reports/row_values.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace ledger {

namespace {

constexpr double kMonthPairEpsilon = 0.001;
constexpr double kMonthShownEpsilon = 0.009;
// Pair sums held in memory at most; a larger set is added into the indexed
// pair table in batches of this size.
constexpr size_t kMonthPairsInMemory = 500000;

QString monthTextAccount(const QString &text) { return text.trimmed().left(10); }

void setMonthBalance(MonthTurnoverRow &row, double balance) {
    if (balance > 0)
        row.DLikutis = balance;
    else
        row.KLikutis = std::fabs(balance);
}

struct MonthSums {
    double d = 0, k = 0;
    void add(double dd, double kk) {
        d += dd;
        k += kk;
    }
};

}  // namespace

// ---------------------------------------------------------------- pairing

namespace {

// The lines of the public pairing carry their texts; those of the report's
// walk carry numbers of texts (see MonthTexts), 0 for an empty one.
const QString &accountOf(const PairingLine &l) { return l.account; }
bool hasText(const PairingLine &l) { return !l.text.isEmpty(); }
QString textAccountOf(const PairingLine &l) { return monthTextAccount(l.text); }

// Pairs one operation's lines by the first rule that applies; put(account,
// correspondent, debit, amount, line it comes from) takes each record.
// Empty is the empty account.
template <class Line, class Account, class Put>
void pairLines(int dtip, const std::vector<Line> &debit, const std::vector<Line> &credit, const Account &rangeFrom,
               const Account &empty, Put &&put) {
    auto alone = [&](const std::vector<Line> &lines, bool isDebit) {
        for (const Line &l : lines)
            put(accountOf(l), empty, isDebit, l.amount, l);
    };
    auto anyText = [](const std::vector<Line> &lines) {
        for (const Line &l : lines)
            if (hasText(l))
                return true;
        return false;
    };

    // 1: imports and purchase returns, one side by position, for the account asked.
    if ((dtip == 6 || dtip == 8) && debit.size() > 1 && credit.size() > 1 &&
        (rangeFrom == accountOf(debit.front()) || rangeFrom == accountOf(credit.front()))) {
        const bool onDebit = rangeFrom == accountOf(debit.front());
        const std::vector<Line> &own = onDebit ? debit : credit;
        const std::vector<Line> &other = onDebit ? credit : debit;
        for (size_t i = 0; i < own.size(); ++i)
            put(accountOf(own[i]), i < other.size() ? accountOf(other[i]) : empty, onDebit, own[i].amount, own[i]);
        return;
    }
    // 2, 3: one line against many; one line against none writes nothing.
    if (debit.size() == 1) {
        for (const Line &c : credit) {
            put(accountOf(debit.front()), accountOf(c), true, c.amount, debit.front());
            put(accountOf(c), accountOf(debit.front()), false, c.amount, c);
        }
        return;
    }
    if (credit.size() == 1) {
        for (const Line &dl : debit) {
            put(accountOf(dl), accountOf(credit.front()), true, dl.amount, dl);
            put(accountOf(credit.front()), accountOf(dl), false, dl.amount, credit.front());
        }
        return;
    }
    // 4, 5: the correspondent written in the line's text.
    if (anyText(debit) || anyText(credit)) {
        const bool onDebit = anyText(debit);
        for (const Line &l : onDebit ? debit : credit) {
            const Account corr = textAccountOf(l);
            put(accountOf(l), corr, onDebit, l.amount, l);
            if (corr != empty)
                put(corr, accountOf(l), !onDebit, l.amount, l);
        }
        return;
    }
    // 6: line by line.
    if (debit.size() == credit.size()) {
        for (size_t i = 0; i < debit.size(); ++i) {
            put(accountOf(debit[i]), accountOf(credit[i]), true, debit[i].amount, debit[i]);
            put(accountOf(credit[i]), accountOf(debit[i]), false, credit[i].amount, credit[i]);
        }
        return;
    }
    // 7
    alone(debit, true);
    alone(credit, false);
}

}  // namespace

std::vector<PairRecord> pairOperationLines(int dtip, const std::vector<PairingLine> &debit,
                                           const std::vector<PairingLine> &credit, const QString &rangeFrom) {
    std::vector<PairRecord> out;
    pairLines(dtip, debit, credit, rangeFrom, QString(),
              [&out](const QString &account, const QString &corr, bool isDebit, double amount,
                     const PairingLine &from) {
                  out.push_back(
                      {account, corr, isDebit, amount, from.department, from.project, from.object, from.date});
              });
    return out;
}

QString quarterLabel(int quarter) {
    static const char *const labels[] = {"I ketvirtis", "II ketvirtis", "III ketvirtis", "IV ketvirtis"};
    return QString::fromLatin1(labels[(quarter - 1) & 3]);
}

// ---------------------------------------------------------------- the report

struct MonthTurnoverReport::Impl {
    AccountRange accounts;
    IntRange departments, projects, objects;
    QString data, work;
    QString pairSql, rowSql;
    bool pairTableMade = false, rowTableMade = false;
    // Account and correspondent names, read once for the accounts of the pairs.
    QHash<QString, QString> names;
};

MonthTurnoverReport::MonthTurnoverReport(MonthTurnoverParams params) : p_(std::move(params)), d_(new Impl) {
    const QString tag = core::TimeTag();
    pairTable_ = QStringLiteral("TarpSaskApyv") + tag + QStringLiteral(".db");
    rowTable_ = QStringLiteral("SaskApyv") + tag + QStringLiteral(".db");
}

MonthTurnoverReport::~MonthTurnoverReport() {
    try {
        if (d_->pairTableMade)
            db::Folder::dropTable(p_.workFolder, pairTable_);
        if (d_->rowTableMade)
            db::Folder::dropTable(p_.workFolder, rowTable_);
    } catch (const db::DbError &) {
        // A work table another open still holds is left to the work folder's cleanup.
    }
}

namespace {

// Binds both ends of the range, also of one not typed (whose ends take everything).
template <class Range>
void bindBothEnds(db::Query &q, const QString &fromName, const QString &toName, const Range &range) {
    q.bind(fromName, range.from);
    q.bind(toName, range.to);
}

db::TableDef monthPairTableDef() {
    using db::FieldType;
    db::TableDef def;
    def.fields = {{QStringLiteral("Bsask"), FieldType::Alpha, 10},  {QStringLiteral("Data"), FieldType::Alpha, 7},
                  {QStringLiteral("Ksask"), FieldType::Alpha, 10},  {QStringLiteral("Pkodas"), FieldType::Integer},
                  {QStringLiteral("Projektas"), FieldType::Integer}, {QStringLiteral("Objektas"), FieldType::Integer},
                  {QStringLiteral("DSuma"), FieldType::Number},      {QStringLiteral("KSuma"), FieldType::Number},
                  {QStringLiteral("Menuo"), FieldType::Short}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Bsask;Data;Ksask;Pkodas;Projektas;Objektas");
    primary.fields = primary.name.split(QLatin1Char(';'));
    primary.primary = true;
    def.indexes = {primary};
    return def;
}

db::TableDef monthRowTableDef() {
    using db::FieldType;
    db::TableDef def;
    def.fields = {{QStringLiteral("Nr"), FieldType::AutoInc},       {QStringLiteral("Data"), FieldType::Alpha, 10},
                  {QStringLiteral("Turinys"), FieldType::Alpha, 50}, {QStringLiteral("Ksask"), FieldType::Alpha, 10},
                  {QStringLiteral("DSuma"), FieldType::Number},      {QStringLiteral("KSuma"), FieldType::Number},
                  {QStringLiteral("DLikutis"), FieldType::Number},   {QStringLiteral("KLikutis"), FieldType::Number},
                  {QStringLiteral("Pozymis"), FieldType::Short},     {QStringLiteral("Data7"), FieldType::Alpha, 7},
                  {QStringLiteral("Sask"), FieldType::Alpha, 10}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = true;
    db::IndexDef second;
    second.name = QStringLiteral("SaskData7");
    second.fields = {QStringLiteral("Sask"), QStringLiteral("Data7"), QStringLiteral("Ksask")};
    def.indexes = {primary, second};
    return def;
}

// The texts the walk meets, by number: accounts and the correspondents
// written in line texts in one list, months in another; 0 is the empty
// text. A line's fields become numbers as they are read, mostly without
// making a text at all, so pairing and summing compare integers. A stored
// text (or bytes) is taken as QVariant::toString() takes it; anything else
// goes through the QVariant as before.
class MonthTexts {
public:
    // keepOthers: the correspondents named in texts outside the range keep
    // their own number (the breakdown by correspondents shows them);
    // otherwise they share one.
    MonthTexts(const AccountRange &range, bool keepOthers) : range_(range), keepOthers_(keepOthers) {
        accounts_.push_back(QString());
        inRange_.push_back(range.contains(QString()));
        accountIds_.emplace(QString(), 0);
        accounts_.push_back(QString());  // kOther: never written
        inRange_.push_back(0);
        months_.push_back(QString());
        monthIds_.emplace(QString(), 0);
    }

    int account(const QString &text) {
        const auto it = accountIds_.find(text);
        if (it != accountIds_.end())
            return it->second;
        const int id = int(accounts_.size());
        accounts_.push_back(text);
        inRange_.push_back(range_.contains(text) ? 1 : 0);
        accountIds_.emplace(text, id);
        return id;
    }
    int month(const QString &text) {
        const auto it = monthIds_.find(text);
        if (it != monthIds_.end())
            return it->second;
        const int id = int(months_.size());
        months_.push_back(text);
        monthIds_.emplace(text, id);
        return id;
    }

    // The readers of a line's columns go into the walk's loop itself
    // (always_inline): for a million lines a call per column cost more than
    // the look-up it made.

    // A line's account as stored: its trimmed text, looked up by the stored
    // bytes (a chart has few accounts).
    [[gnu::always_inline]] int storedAccount(const RowValues &row, int column) {
        const QByteArrayView b = row.utf8(column);
        if (b.isNull())
            return row.null(column) ? 0 : account(row.value(column).toString().trimmed());
        return rawAccounts_.get(view(b), [&] { return account(QString::fromUtf8(b).trimmed()); });
    }

    // The correspondent a line's text names: its first ten letters after
    // trimming; 0 for a blank text.
    [[gnu::always_inline]] int textAccount(const RowValues &row, int column) {
        const QByteArrayView b = row.utf8(column);
        if (b.isNull())
            return row.null(column) ? 0 : namedAccount(monthTextAccount(row.value(column).toString()));
        // A short text (an account code as written) by its bytes as stored.
        if (b.size() < kShortText)
            return rawTexts_.get(view(b), [&] { return namedAccount(monthTextAccount(QString::fromUtf8(b))); });
        const QByteArrayView ascii = asciiTextAccount(b);
        if (ascii.data() == nullptr)  // beyond ASCII where it counts
            return namedAccount(monthTextAccount(QString::fromUtf8(b)));
        if (ascii.isEmpty())
            return 0;
        return rawTextAccounts_.get(view(ascii), [&] { return namedAccount(QString::fromLatin1(ascii)); });
    }

    // A line's date: the number of its month and whether it is on or
    // before the last date (dates compare as texts).
    struct LineDate {
        int month = 0;
        bool inPeriod = true;
    };
    [[gnu::always_inline]] LineDate date(const RowValues &row, int column, const QString &lastDate) {
        const QByteArrayView b = row.utf8(column);
        if (b.isNull())
            return dateOf(row.null(column) ? QString() : row.value(column).toString(), lastDate);
        return rawDates_.get(view(b), [&] { return dateOf(QString::fromUtf8(b), lastDate); });
    }

    // A project (which 0) or object (1) code kept as text.
    [[gnu::always_inline]] int code(const RowValues &row, int column, int which) {
        const QByteArrayView b = row.utf8(column);
        if (b.isNull())
            return row.null(column) ? 0 : otherCode(row, column);
        return rawCodes_[which].get(view(b), [&] { return monthIntOf(QString::fromUtf8(b)); });
    }

    bool inRange(int account) const { return inRange_[size_t(account)] != 0; }
    const QString &accountText(int id) const { return accounts_[size_t(id)]; }
    const QString &monthText(int id) const { return months_[size_t(id)]; }
    // The position of each account (month) in text order, by number.
    std::vector<int> accountRanks() const { return ranks(accounts_); }
    std::vector<int> monthRanks() const { return ranks(months_); }

    // QString::trimmed().left(10) of an ASCII text as a view into it; a
    // null view when a letter beyond ASCII could change the answer (a
    // space of its own, or one of the ten letters).
    static QByteArrayView asciiTextAccount(QByteArrayView b) {
        auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        const char *p = b.data();
        const qsizetype n = b.size();
        qsizetype i = 0;
        while (i < n && space(p[i]))
            ++i;
        qsizetype end = i;
        for (; end < n && end - i < 10; ++end)
            if (static_cast<unsigned char>(p[end]) >= 0x80)
                return {};
        // The cut keeps spaces at its end when a letter follows them later.
        bool letterAfter = false, unknownAfter = false;
        for (qsizetype k = end; k < n && !letterAfter; ++k) {
            if (static_cast<unsigned char>(p[k]) >= 0x80)
                unknownAfter = true;
            else if (!space(p[k]))
                letterAfter = true;
        }
        if (!letterAfter) {
            if (unknownAfter)
                return {};
            while (end > i && space(p[end - 1]))
                --end;
        }
        return end > i ? QByteArrayView(p + i, end - i) : QByteArrayView("", 0);
    }

private:
    static constexpr int kOther = 1;  // a text's account outside the range
    int namedAccount(const QString &text) {
        if (text.isEmpty())
            return 0;
        return keepOthers_ || range_.contains(text) ? account(text) : kOther;
    }

    // Stored texts as they came, each value made once and looked up
    // without a copy: the text read last first (the next line often
    // repeats it), then a text of up to 15 bytes (account codes, dates and
    // codes all are) by its bytes packed into two words, hashed and compared
    // as integers in one open table, its first place looked at in line; a
    // longer one by its bytes. A table stops growing at kCachedTexts (texts
    // of every line could all differ).
    static constexpr size_t kCachedTexts = 100000;
    static constexpr qsizetype kShortText = 16;  // bytes a TextCache packs
    template <class V>
    class TextCache {
    public:
        TextCache() : slots_(256) {}
        template <class Make>
        [[gnu::always_inline]] V get(std::string_view key, Make make) {
            if (key.size() >= size_t(kShortText))
                return getLong(key, make);
            const Packed p = pack(key);
            if (p == last_)
                return lastValue_;
            last_ = p;
            const size_t i = p.hash() & (slots_.size() - 1);
            if (slots_[i].key == p)
                return lastValue_ = slots_[i].value;
            return lastValue_ = find(p, i, make);
        }

    private:
        struct Packed;
        template <class Make>
        [[gnu::noinline]] V find(const Packed &p, size_t i, Make make) {
            for (; slots_[i].key.hi != 0; i = (i + 1) & (slots_.size() - 1))
                if (slots_[i].key == p)
                    return slots_[i].value;
            const V v = make();
            if (count_ < kCachedTexts) {
                slots_[i] = {p, v};
                if (++count_ * 2 > slots_.size())
                    grow();
            }
            return v;
        }
        // The bytes, then their count + 1 in the highest byte: never zero.
        struct Packed {
            quint64 lo = 0, hi = 0;
            bool operator==(const Packed &) const = default;
            size_t hash() const {
                quint64 h = (lo ^ (hi * 0x9E3779B97F4A7C15ull)) * 0xff51afd7ed558ccdull;
                return size_t(h ^ (h >> 32));
            }
        };
        struct Slot {
            Packed key;
            V value{};
        };
        // Up to 8 bytes as a number, the first the lowest (overlapping
        // reads: no copy through memory, which the processor would have to
        // wait for).
        [[gnu::always_inline]] static quint64 word(const char *b, size_t n) {
            if (n >= 4)
                return quint64(qFromLittleEndian<quint32>(b)) |
                       quint64(qFromLittleEndian<quint32>(b + n - 4)) << ((n - 4) * 8);
            if (n == 0)
                return 0;
            const auto at = [b](size_t i) { return quint64(static_cast<unsigned char>(b[i])) << (i * 8); };
            return at(0) | at(n / 2) | at(n - 1);
        }
        [[gnu::always_inline]] static Packed pack(std::string_view key) {
            const size_t n = key.size();
            Packed p;
            if (n <= 8) {
                p.lo = word(key.data(), n);
            } else {
                p.lo = qFromLittleEndian<quint64>(key.data());
                p.hi = word(key.data() + 8, n - 8);
            }
            p.hi |= quint64(n + 1) << 56;
            return p;
        }
        void grow() {
            std::vector<Slot> old(slots_.size() * 2);
            old.swap(slots_);
            for (const Slot &s : old) {
                if (s.key.hi == 0)
                    continue;
                size_t i = s.key.hash() & (slots_.size() - 1);
                while (slots_[i].key.hi != 0)
                    i = (i + 1) & (slots_.size() - 1);
                slots_[i] = s;
            }
        }
        template <class Make>
        V getLong(std::string_view key, Make make) {
            if (longSet_ && longLast_ == key)
                return longLastValue_;
            V v;
            const auto it = long_.find(key);
            if (it != long_.end()) {
                v = it->second;
            } else {
                v = make();
                if (long_.size() < kCachedTexts)
                    long_.emplace(key, v);
            }
            longLast_.assign(key);
            longLastValue_ = v;
            longSet_ = true;
            return v;
        }
        struct BytesHash {
            using is_transparent = void;
            size_t operator()(std::string_view b) const {
                quint64 h = 0xcbf29ce484222325ull;
                for (char c : b)
                    h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
                return size_t(h);
            }
        };
        std::vector<Slot> slots_;
        size_t count_ = 0;
        Packed last_;
        V lastValue_{};
        std::unordered_map<std::string, V, BytesHash, std::equal_to<>> long_;
        std::string longLast_;
        V longLastValue_{};
        bool longSet_ = false;
    };

    static std::string_view view(QByteArrayView b) { return std::string_view(b.data(), size_t(b.size())); }
    static int monthIntOf(const QString &text) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    [[gnu::noinline]] static int otherCode(const RowValues &row, int column) {
        return monthIntOf(row.value(column).toString());
    }
    LineDate dateOf(const QString &date, const QString &lastDate) { return {month(date.left(7)), date <= lastDate}; }
    static std::vector<int> ranks(const std::vector<QString> &texts) {
        std::vector<int> byText(texts.size()), rank(texts.size());
        for (size_t i = 0; i < byText.size(); ++i)
            byText[i] = int(i);
        std::sort(byText.begin(), byText.end(), [&texts](int a, int b) { return texts[size_t(a)] < texts[size_t(b)]; });
        for (size_t i = 0; i < byText.size(); ++i)
            rank[size_t(byText[i])] = int(i);
        return rank;
    }

    // Account codes and months are short: a plain hash of their letters
    // costs far less than the seeded one of QHash, and they come in millions.
    struct ShortTextHash {
        size_t operator()(const QString &t) const {
            quint64 h = 0xcbf29ce484222325ull;
            for (QChar c : t)
                h = (h ^ c.unicode()) * 0x100000001b3ull;
            return size_t(h);
        }
    };
    const AccountRange &range_;
    const bool keepOthers_;
    std::vector<QString> accounts_, months_;
    std::vector<char> inRange_;
    std::unordered_map<QString, int, ShortTextHash> accountIds_, monthIds_;
    TextCache<int> rawAccounts_, rawTexts_, rawTextAccounts_, rawCodes_[2];  // project, object
    TextCache<LineDate> rawDates_;
};

// An entry line of the walk, its texts by number.
struct WalkLine {
    int account = 0;
    int textAccount = 0;  // the correspondent its text names; 0 none
    double amount = 0;
    int department = 0, project = 0, object = 0;
    int month = 0;
    bool inPeriod = true;
    qint64 rid = 0;
    size_t dims = 0;  // the number of its month, department, project and object (MonthPairGrid)
};
int accountOf(const WalkLine &l) { return l.account; }
bool hasText(const WalkLine &l) { return l.textAccount != 0; }
int textAccountOf(const WalkLine &l) { return l.textAccount; }

// The key of a pair sum: account, correspondent and month by their number
// in MonthTexts, and the line's dimensions.
struct MonthPairKey {
    int account, correspondent, month, department, project, object;
    bool operator==(const MonthPairKey &) const = default;
};

// The pair sums by key, in one array probed in line (the records of a
// year come in millions and hit some ten thousand keys at random).
class MonthPairSums {
public:
    struct Slot {
        MonthPairKey key;
        MonthSums sums;
        bool used = false;
    };
    MonthPairSums() { slots_.resize(1024); }
    size_t size() const { return count_; }
    MonthSums &operator[](const MonthPairKey &k) {
        size_t i = hash(k) & (slots_.size() - 1);
        while (slots_[i].used) {
            if (slots_[i].key == k)
                return slots_[i].sums;
            i = (i + 1) & (slots_.size() - 1);
        }
        if ((count_ + 1) * 2 > slots_.size()) {
            grow();
            return (*this)[k];
        }
        ++count_;
        slots_[i].used = true;
        slots_[i].key = k;
        return slots_[i].sums;
    }
    // The keys and their sums, and the table emptied.
    std::vector<std::pair<MonthPairKey, MonthSums>> take() {
        std::vector<std::pair<MonthPairKey, MonthSums>> out;
        out.reserve(count_);
        for (const Slot &s : slots_)
            if (s.used)
                out.emplace_back(s.key, s.sums);
        slots_.assign(1024, Slot());
        count_ = 0;
        return out;
    }

private:
    static size_t hash(const MonthPairKey &k) {
        auto mix = [](quint64 h) {
            h ^= h >> 33;
            h *= 0xff51afd7ed558ccdull;
            h ^= h >> 33;
            h *= 0xc4ceb9fe1a85ec53ull;
            return h ^ (h >> 33);
        };
        quint64 h = mix((quint64(quint32(k.account)) << 32) | quint32(k.correspondent));
        h = mix(h ^ ((quint64(quint32(k.month)) << 32) | quint32(k.department)));
        h = mix(h ^ ((quint64(quint32(k.project)) << 32) | quint32(k.object)));
        return size_t(h);
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot &s : old) {
            if (!s.used)
                continue;
            size_t i = hash(s.key) & (slots_.size() - 1);
            while (slots_[i].used)
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = s;
        }
    }
    std::vector<Slot> slots_;
    size_t count_ = 0;
};

// The pair sums without the correspondents, by account and by the set of
// the line's month, department, project and object (a book has few such
// sets), in one array of sums: a year's records come in millions and hit
// some ten thousand sums at random, and the array stays in the processor's
// cache where a table of keys beside the sums did not. An array that would
// pass kCells is not made (at() answers null).
class MonthPairGrid {
public:
    static constexpr size_t kCells = size_t(1) << 19;
    size_t size() const { return count_; }
    // The number of the line's month, department, project and object
    // (the line before's first: a line mostly has its operation's).
    [[gnu::always_inline]] size_t dimsOf(const WalkLine &l) {
        const Dims d{l.month, l.department, l.project, l.object};
        if (d == last_)
            return lastRow_;
        last_ = d;
        return lastRow_ = numberOf(d);
    }
    // Asks the processor for the sums of the account and the line's
    // dimensions, which a record of the line adds to later: the array is
    // reached at random, and its cache lines come meanwhile.
    void prefetch(int account, const WalkLine &l) {
        if (size_t(account) < stride_ && l.dims < rows_)
            __builtin_prefetch(&cells_[l.dims * stride_ + size_t(account)], 1);
    }
    // The sums of the account and the line's dimensions (dimsOf).
    [[gnu::always_inline]] MonthSums *at(int account, const WalkLine &l) {
        const size_t row = l.dims;
        if (size_t(account) >= stride_ || row >= rows_) {
            if (!grow(size_t(account), row))
                return nullptr;
        }
        const size_t i = row * stride_ + size_t(account);
        if (!used_[i]) {
            used_[i] = 1;
            ++count_;
        }
        return &cells_[i];
    }
    // The keys and their sums, and the array emptied.
    std::vector<std::pair<MonthPairKey, MonthSums>> take() {
        std::vector<std::pair<MonthPairKey, MonthSums>> out;
        out.reserve(count_);
        for (size_t i = 0; i < cells_.size(); ++i) {
            if (!used_[i])
                continue;
            const Dims &d = dims_[i / stride_];
            out.push_back({{int(i % stride_), 0, d.month, d.department, d.project, d.object}, cells_[i]});
        }
        std::fill(cells_.begin(), cells_.end(), MonthSums());
        std::fill(used_.begin(), used_.end(), char(0));
        count_ = 0;
        return out;
    }

private:
    struct Dims {
        int month = -1, department = 0, project = 0, object = 0;
        bool operator==(const Dims &) const = default;
        size_t hash() const {
            const auto mix = [](quint64 h) {
                h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdull;
                h = (h ^ (h >> 33)) * 0xc4ceb9fe1a85ec53ull;
                return h ^ (h >> 33);
            };
            return size_t(mix(((quint64(quint32(month)) << 32) | quint32(department)) ^
                              mix((quint64(quint32(project)) << 32) | quint32(object))));
        }
    };
    // The number of a set of dimensions, a new one numbered next.
    [[gnu::noinline]] size_t numberOf(const Dims &d) {
        size_t i = d.hash() & (rowOfDims_.size() - 1);
        for (; rowOfDims_[i] != 0; i = (i + 1) & (rowOfDims_.size() - 1))
            if (dims_[rowOfDims_[i] - 1] == d)
                return rowOfDims_[i] - 1;
        dims_.push_back(d);
        rowOfDims_[i] = dims_.size();
        if (dims_.size() * 2 > rowOfDims_.size()) {
            std::vector<size_t> rows(rowOfDims_.size() * 2);
            for (size_t row = 0; row < dims_.size(); ++row) {
                size_t k = dims_[row].hash() & (rows.size() - 1);
                while (rows[k] != 0)
                    k = (k + 1) & (rows.size() - 1);
                rows[k] = row + 1;
            }
            rowOfDims_.swap(rows);
        }
        return dims_.size() - 1;
    }
    bool grow(size_t account, size_t row) {
        size_t stride = stride_, rows = rows_;
        while (account >= stride)
            stride *= 2;
        while (row >= rows)
            rows *= 2;
        if (stride * rows > kCells)
            return false;
        std::vector<MonthSums> cells(stride * rows);
        std::vector<char> used(stride * rows);
        for (size_t i = 0; i < cells_.size(); ++i) {
            cells[(i / stride_) * stride + i % stride_] = cells_[i];
            used[(i / stride_) * stride + i % stride_] = used_[i];
        }
        cells_.swap(cells);
        used_.swap(used);
        stride_ = stride;
        rows_ = rows;
        return true;
    }
    size_t stride_ = 64, rows_ = 16;  // accounts a row, rows
    std::vector<MonthSums> cells_ = std::vector<MonthSums>(64 * 16);
    std::vector<char> used_ = std::vector<char>(64 * 16);
    size_t count_ = 0;
    std::vector<Dims> dims_;  // by number
    std::vector<size_t> rowOfDims_ = std::vector<size_t>(64);  // an open table of numbers + 1, 0 empty
    Dims last_;
    size_t lastRow_ = 0;
};

// Sums the pairs: without the correspondents in a MonthPairGrid while it
// holds them, else in MonthPairSums. Each key's sum takes its records in the
// order they come. The sums are handed over in key order once the walk
// ends; a very large set of keys is added into the pair table in batches
// instead, so memory stays bounded for any number of accounts.
class MonthPairWriter {
public:
    // Without the breakdown by correspondents the correspondent is not
    // kept: the sums per account, month and dimensions are all the rows need.
    MonthPairWriter(const QString &work, const QString &table, bool keepCorrespondents, const MonthTexts &texts,
                    size_t inMemory)
        : q_(work), work_(work), table_(table), keepCorrespondents_(keepCorrespondents), texts_(texts),
          inMemory_(inMemory), onGrid_(!keepCorrespondents) {}
    [[gnu::always_inline]] void add(int account, int correspondent, bool debit, double amount, const WalkLine &from) {
        MonthSums *s = onGrid_ ? grid_.at(account, from) : nullptr;
        if (s == nullptr) {
            if (onGrid_) {  // too many sums for the array: into the hash table
                onGrid_ = false;
                for (const auto &[key, sums] : grid_.take())
                    pending_[key] = sums;
            }
            s = &pending_[{account, keepCorrespondents_ ? correspondent : 0, from.month, from.department,
                           from.project, from.object}];
        }
        if (std::fabs(amount) > kMonthPairEpsilon)
            (debit ? s->d : s->k) += amount;
        if ((onGrid_ ? grid_.size() : pending_.size()) >= inMemory_)
            flush();
    }
    // A line read: the number of its dimensions, and its sums of its
    // account and of the one its text names asked for.
    [[gnu::always_inline]] void meet(WalkLine &l) {
        if (!onGrid_ || !l.inPeriod)
            return;
        l.dims = grid_.dimsOf(l);
        grid_.prefetch(l.account, l);
        if (l.textAccount != 0)
            grid_.prefetch(l.textAccount, l);
    }
    // After the walk: the sums in the pair table's key order when they
    // all stayed in memory (a report of a year of a busy company: writing
    // them into the table to read them back cost more than the rows built
    // of them), else none, the rest added into the table.
    std::optional<std::vector<std::pair<MonthPairKey, MonthSums>>> finish() {
        if (!flushed_)
            return takeSorted();
        flush();
        return std::nullopt;
    }

private:
    // The sums in the pair table's key order, taken.
    std::vector<std::pair<MonthPairKey, MonthSums>> takeSorted() {
        const std::vector<int> accountRank = texts_.accountRanks(), monthRank = texts_.monthRanks();
        std::vector<std::pair<MonthPairKey, MonthSums>> sorted = onGrid_ ? grid_.take() : pending_.take();
        auto order = [&](const MonthPairKey &k) {
            return std::tuple(accountRank[size_t(k.account)], monthRank[size_t(k.month)],
                              accountRank[size_t(k.correspondent)], k.department, k.project, k.object);
        };
        std::sort(sorted.begin(), sorted.end(),
                  [&order](const auto &a, const auto &b) { return order(a.first) < order(b.first); });
        return sorted;
    }
    // Adds the sums into the pair table, in its key order: the index grows
    // at its end.
    void flush() {
        if ((onGrid_ ? grid_.size() : pending_.size()) == 0)
            return;
        flushed_ = true;
        const std::vector<std::pair<MonthPairKey, MonthSums>> sorted = takeSorted();
        db::Transaction tr;
        // Prepared once: a parse per pair cost more than the insert.
        q_.prepare(QStringLiteral("INSERT INTO %1 (Bsask, Data, Ksask, Pkodas, Projektas, Objektas, DSuma, KSuma, "
                                  "Menuo) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT DO UPDATE SET "
                                  "DSuma = DSuma + excluded.DSuma, KSuma = KSuma + excluded.KSuma")
                       .arg(db::Folder::sqlName(work_, table_)));
        for (const auto &[key, s] : sorted) {
            const QString &corr = texts_.accountText(key.correspondent);
            q_.bindText(1, texts_.accountText(key.account));
            const QString &month = texts_.monthText(key.month);
            q_.bindText(2, month);
            if (corr.isEmpty())
                q_.bindNull(3);
            else
                q_.bindText(3, corr);
            q_.bindInteger(4, key.department);
            q_.bindInteger(5, key.project);
            q_.bindInteger(6, key.object);
            q_.bindReal(7, s.d);
            q_.bindReal(8, s.k);
            q_.bindInteger(9, month.mid(5, 2).toInt());
            q_.exec();
        }
        tr.commit();
    }

    db::Query q_;
    QString work_, table_;
    bool keepCorrespondents_ = true;
    const MonthTexts &texts_;
    size_t inMemory_;  // sums held at most
    bool flushed_ = false;  // sums were added into the table
    bool onGrid_ = true;  // without the correspondents, while the array holds the sums
    MonthPairGrid grid_;
    MonthPairSums pending_;
};

// A pair sum as the report rows read it: its account, month and
// correspondent, and the line's department, the main department of that
// (0 when none is asked for or it has none), project and object.
struct MonthPairRow {
    QString account, month, corr;
    MonthSums sums;
    int department = 0, main = 0, project = 0, object = 0;
};

// The pair sums in key order, from memory or from the pair table.
class MonthPairRows {
public:
    explicit MonthPairRows(const std::vector<MonthPairRow> &rows) : rows_(&rows) {}
    explicit MonthPairRows(db::Query &q) : q_(&q) { load(); }
    bool atEnd() const { return q_ ? q_->eof() : i_ >= rows_->size(); }
    const MonthPairRow &row() const { return q_ ? current_ : (*rows_)[i_]; }
    void next() {
        if (!q_) {
            ++i_;
            return;
        }
        q_->next();
        load();
    }

private:
    void load() {
        if (q_->eof())
            return;
        current_ = {q_->value(0).toString().trimmed(), q_->value(1).toString(), q_->value(2).toString(),
                    {q_->value(3).toDouble(), q_->value(4).toDouble()}, q_->value(5).toInt(), q_->value(6).toInt(),
                    q_->value(7).toInt(), q_->value(8).toInt()};
    }
    const std::vector<MonthPairRow> *rows_ = nullptr;
    size_t i_ = 0;
    db::Query *q_ = nullptr;
    MonthPairRow current_;
};

}  // namespace

MonthTurnoverLabels MonthTurnoverReport::labels() const {
    MonthTurnoverLabels l;
    l.period = QStringLiteral("Ataskaitinis laikotarpis: ") + p_.firstDate + QLatin1Char('-') + p_.lastDate;
    const QString dep = p_.departmentRange.trimmed();
    if (!dep.isEmpty()) {
        l.department = QStringLiteral("Padalinys:") + dep + QStringLiteral("  ");
        const IntRange r = parseIntRange(dep);
        bool found = false;
        const QString name = r.from == r.to ? departmentName(p_.dataFolder, r.from, &found) : QString();
        if (found)
            l.department += name + QStringLiteral("    ");
    }
    const QString acc = p_.accountRange.trimmed();
    if (!acc.isEmpty()) {
        l.account = QStringLiteral("Sąskaita: ") + acc;
        bool found = false;
        const QString name = acc.contains(QLatin1Char('-')) ? QString() : accountName(p_.dataFolder, acc, &found);
        if (found)
            l.account += QStringLiteral("  ") + name;
    }
    if (!p_.projectRange.trimmed().isEmpty())
        l.project = QStringLiteral("Projektas:") + p_.projectRange.trimmed();
    if (!p_.objectRange.trimmed().isEmpty())
        l.object = QStringLiteral("Objektas:") + p_.objectRange.trimmed();
    return l;
}

MonthTurnoverResult MonthTurnoverReport::build(WorkProgress *progress) {
    MonthTurnoverResult result;
    WorkProgressScope walk(progress, QString::fromUtf8(kReportBusyCaption), 0);
    Impl &d = *d_;
    d.data = p_.dataFolder;
    d.work = p_.workFolder;
    d.accounts = parseAccountRange(p_.accountRange, d.data);
    d.departments = parseIntRange(p_.departmentRange);
    d.projects = parseIntRange(p_.projectRange);
    d.objects = parseIntRange(p_.objectRange);

    if (!d.pairTableMade) {
        db::Folder::createTable(d.work, pairTable_, monthPairTableDef());
        d.pairTableMade = true;
    } else {
        db::Folder::emptyTable(d.work, pairTable_);
    }
    if (p_.firstDate > p_.lastDate)
        return result;  // a period typed backwards

    const QString firstMonth = p_.firstDate.left(7);
    const QString lastMonth = p_.lastDate.left(7);
    const QString buh2 = db::Folder::sqlName(d.data, ddf::buh2::table_);
    const QString kDtip = indexedColumn(d.data, ddf::buh2::table_, ddf::buh2::Dtip);
    const QString kDnum = indexedColumn(d.data, ddf::buh2::table_, ddf::buh2::Dnum);
    const QString kBsask = indexedColumn(d.data, ddf::buh2::table_, ddf::buh2::Bsask);
    const QString kRdata = indexedColumn(d.data, ddf::buh2::table_, ddf::buh2::Rdata);

    std::vector<MonthPairRow> pairRows;  // the pair sums in key order, unless
    bool inTable = false;           // they went into the pair table
    // ---- 1. pairing: the operations that can make records of the range
    {
        // Without a range nearly every operation is walked: one pass over the
        // lines in Dtip;Dnum order costs far less than a look-up per
        // operation. With a range the few operations are looked up.
        const bool oneWalk = p_.walkAllOperations || !d.accounts.set;
        const QString columns = QStringLiteral("l.Dtip, l.Dnum, l.Sapoz, l.Bsask, l.Tekstas, l.Suma, l.Pkodas, "
                                               "l.Projekt, l.Objekt, l.Rdata, l._rid");
        db::Query q(d.data);
        if (oneWalk) {
            // Which operations can make records is told from the lines as
            // they are read (a condition in the statement cost a third of
            // the walk).
            q.prepare(QStringLiteral("SELECT %1 FROM %2 l WHERE l.Dtip IS NOT NULL AND l.Dnum IS NOT NULL "
                                     "ORDER BY l.%3, l.%4")
                          .arg(columns, buh2, kDtip, kDnum));
        } else {
            // CROSS JOIN keeps the few operations outside: their lines are
            // found through the index, never by a walk of every line, and
            // come together per operation (sorted into line order here: a
            // sort of the whole result costs more than the walk). Numeric key
            // columns carry no affinity: '+' keeps the other side's from
            // hiding the index.
            // The lines naming an account of the range in their text are
            // found through the index on the text when the range's ends
            // begin with digits (account codes do), one range of it per
            // member of the union (the ranges OR-ed would look up each line).
            // The operations come from the indexes alone, never from the
            // lines themselves: Dtip and Dnum are never empty, so their key
            // columns are their values, and the text's key column is the
            // text (an empty one names no account). A text naming the range
            // on a line after the last date brings in an operation that
            // makes no record: its records of the range come from lines of
            // the period.
            const db::SqlTable t(d.data, QString::fromLatin1(ddf::buh2::table_), QStringLiteral("x"));
            QStringList byText =
                t.leadingDigitsBlocks(QString::fromLatin1(ddf::buh2::Tekstas), d.accounts.from, d.accounts.to);
            if (byText.isEmpty())
                byText << QString();
            const QString kTekstas = t.binaryKey(QString::fromLatin1(ddf::buh2::Tekstas));
            QString ops = QStringLiteral("SELECT %1 AS t, %2 AS n FROM %3 WHERE %4 >= :lo AND %4 <= :hi AND %5 <= :last")
                              .arg(kDtip, kDnum, buh2, kBsask, kRdata);
            for (const QString &block : byText)
                ops += QStringLiteral(" UNION SELECT x.%1, x.%2 FROM %3 WHERE %4trim(%5) >= :lo AND "
                                      "substr(trim(%5), 1, 10) <= :hi")
                           .arg(kDtip, kDnum, t.from(), block.isEmpty() ? QString() : block + QStringLiteral(" AND "),
                                kTekstas);
            q.prepare(QStringLiteral("SELECT %1 FROM (%2) o CROSS JOIN %3 l ON l.%4 = +o.t AND l.%5 = +o.n")
                          .arg(columns, ops, buh2, kDtip, kDnum));
            q.bind(QStringLiteral(":last"), p_.lastDate);
            bindBothEnds(q, QStringLiteral(":lo"), QStringLiteral(":hi"), d.accounts);
        }
        q.exec();

        MonthTexts texts(d.accounts, p_.byCorrespondents);
        const int rangeFrom = texts.account(d.accounts.from);
        MonthPairWriter writer(d.work, pairTable_, p_.byCorrespondents, texts,
                               p_.pairsInMemory > 0 ? size_t(p_.pairsInMemory) : kMonthPairsInMemory);
        std::vector<WalkLine> debit, credit;
        int curT = -1, curN = 0;
        bool curCounts = false;  // a line of the operation brings it into the walk
        auto byRid = [](const WalkLine &a, const WalkLine &b) { return a.rid < b.rid; };
        auto pairCurrent = [&]() {
            if (curCounts) {
                curCounts = false;
                // In line order (as they mostly come).
                if (!std::is_sorted(debit.begin(), debit.end(), byRid))
                    std::sort(debit.begin(), debit.end(), byRid);
                if (!std::is_sorted(credit.begin(), credit.end(), byRid))
                    std::sort(credit.begin(), credit.end(), byRid);
                pairLines(curT, debit, credit, rangeFrom, 0,
                          [&](int account, int corr, bool isDebit, double amount, const WalkLine &from)
                              __attribute__((always_inline)) {
                              if (texts.inRange(account) && from.inPeriod)
                                  writer.add(account, corr, isDebit, amount, from);
                          });
                ++result.operationsWalked;
            }
            debit.clear();
            credit.clear();
        };
        // Whether a line brings its operation into the walk. Each record
        // is of the account of the line it comes from or of the one its
        // text names, and of a line of the period: an operation without
        // such a line in the range makes none. The operations looked up
        // through the range all come in.
        const auto bringsIn = [&](const WalkLine &l) {
            if (!oneWalk)
                return true;
            if (p_.walkAllOperations)
                return l.inPeriod;
            return l.inPeriod && (texts.inRange(l.account) || (l.textAccount != 0 && texts.inRange(l.textAccount)));
        };
        // The row's columns read at once.
        RowValues row(q, 11);
        for (; !q.eof(); q.next()) {
            row.read(0, 2);
            const int t = row.integer(0), n = row.integer(1);
            if (t != curT || n != curN) {
                pairCurrent();
                curT = t;
                curN = n;
                if (walk.stepAndCancelled(result.operationsWalked)) {
                    result.cancelled = true;
                    break;
                }
            }
            // The rest after the pairing of the operation before: a batch it
            // writes would end the texts read before it.
            row.read(2, 9);
            WalkLine &l = (row.integer(2) == 1 ? debit : credit).emplace_back();
            l.account = texts.storedAccount(row, 3);
            l.textAccount = texts.textAccount(row, 4);
            l.amount = row.real(5);
            l.department = row.integer(6);
            l.project = texts.code(row, 7, 0);
            l.object = texts.code(row, 8, 1);
            const MonthTexts::LineDate date = texts.date(row, 9, p_.lastDate);
            l.month = date.month;
            l.inPeriod = date.inPeriod;
            l.rid = row.integer64(10);
            writer.meet(l);
            if (!curCounts && bringsIn(l))
                curCounts = true;
        }
        if (result.cancelled)
            return result;  // nothing half paired is shown
        pairCurrent();
        if (std::optional<std::vector<std::pair<MonthPairKey, MonthSums>>> sums = writer.finish()) {
            pairRows.reserve(sums->size());
            for (const auto &[key, s] : *sums)
                pairRows.push_back({texts.accountText(key.account), texts.monthText(key.month),
                                    texts.accountText(key.correspondent), s, key.department, 0, key.project,
                                    key.object});
        } else {
            inTable = true;
        }
    }

    // ---- 2. the report rows
    const QString padal = db::Folder::sqlName(d.data, ddf::Padal::table_);
    const QString kPadal = indexedColumn(d.data, ddf::Padal::table_, ddf::Padal::Kodas);
    // The department a filter sees: with mainDepartments the main one when it has one.
    const QString depExpr = QStringLiteral("CASE WHEN :main = 1 AND ifnull(p.PagrPadalinys, 0) <> 0 "
                                           "THEN p.PagrPadalinys ELSE ifnull(%1, 0) END");
    QHash<QString, double> opening;
    {
        db::Query q(d.data);
        q.prepare(QStringLiteral("SELECT k.Bsask, sum(ifnull(k.Dsuma, 0) - ifnull(k.Ksuma, 0)) FROM %1 k "
                                 "LEFT JOIN %2 p ON p.%3 = ifnull(k.Pkodas, 0) "
                                 "WHERE k.%4 >= :lo AND k.%4 <= :hi AND (%5) BETWEEN :dfrom AND :dto GROUP BY k.Bsask")
                      .arg(db::Folder::sqlName(d.data, ddf::dklik::table_), padal, kPadal,
                           indexedColumn(d.data, ddf::dklik::table_, ddf::dklik::Bsask),
                           depExpr.arg(QStringLiteral("k.Pkodas"))));
        q.bind(QStringLiteral(":main"), p_.mainDepartments ? 1 : 0);
        bindBothEnds(q, QStringLiteral(":lo"), QStringLiteral(":hi"), d.accounts);
        bindBothEnds(q, QStringLiteral(":dfrom"), QStringLiteral(":dto"), d.departments);
        q.exec();
        for (; !q.eof(); q.next())
            opening.insert(q.value(0).toString().trimmed(), q.value(1).toDouble());
    }

    // Accounts come in order; a record outside the filters still makes its
    // account appear, as the pair sums list it.
    db::Query q(d.work);
    q.addFolder(d.data);
    if (inTable) {
        q.prepare(QStringLiteral("SELECT t.Bsask, t.Data, ifnull(t.Ksask, ''), t.DSuma, t.KSuma, t.Pkodas, "
                                 "CASE WHEN :main = 1 THEN ifnull(p.PagrPadalinys, 0) ELSE 0 END, t.Projektas, "
                                 "t.Objektas FROM %1 t LEFT JOIN %2 p ON p.%3 = +t.Pkodas "
                                 "WHERE t._k0 >= :lo AND t._k0 <= :hi ORDER BY t._k0, t._k1, t._k2")
                      .arg(db::Folder::sqlName(d.work, pairTable_), padal, kPadal));
        q.bind(QStringLiteral(":main"), p_.mainDepartments ? 1 : 0);
        bindBothEnds(q, QStringLiteral(":lo"), QStringLiteral(":hi"), d.accounts);
        q.exec();
    } else if (p_.mainDepartments) {
        // The main department of each department met, looked up once.
        q.prepare(QStringLiteral("SELECT ifnull(PagrPadalinys, 0) FROM %1 WHERE %2 = :d").arg(padal, kPadal));
        QHash<int, int> mainOf;
        for (MonthPairRow &r : pairRows) {
            const auto it = mainOf.constFind(r.department);
            if (it != mainOf.constEnd()) {
                r.main = *it;
                continue;
            }
            q.bind(QStringLiteral(":d"), r.department);
            q.exec();
            r.main = q.eof() ? 0 : q.value(0).toInt();
            mainOf.insert(r.department, r.main);
        }
    }
    MonthPairRows pairSums = inTable ? MonthPairRows(q) : MonthPairRows(pairRows);
    // Whether the filters take a pair sum: the department (or its main one
    // when asked and it has one), project and object in their ranges.
    const auto taken = [&d](const MonthPairRow &r) {
        const int department = r.main != 0 ? r.main : r.department;
        return department >= d.departments.from && department <= d.departments.to &&
               r.project >= d.projects.from && r.project <= d.projects.to && r.object >= d.objects.from &&
               r.object <= d.objects.to;
    };
    // Names of the accounts, each read once when first shown. An account
    // is looked up as the index compares (the chart's own spelling of it is
    // the one named); an empty one has none.
    db::Query nameQuery(d.data);
    nameQuery.prepare(QStringLiteral("SELECT BSASK, SAPAV FROM %1 WHERE %2 = :a")
                          .arg(db::Folder::sqlName(d.data, ddf::SASK::table_),
                               indexedColumn(d.data, ddf::SASK::table_, ddf::SASK::BSASK)));

    std::vector<MonthTurnoverRow> &rows = result.rows;
    const bool breakdown = p_.byCorrespondents;
    auto quarterIndex = [](const QString &month) { return month.left(4).toInt() * 4 + (month.mid(5, 2).toInt() - 1) / 3; };
    const int firstQuarter = quarterIndex(firstMonth);
    const int lastQuarter = quarterIndex(lastMonth);
    auto name = [&](const QString &account) {
        if (account.isEmpty())
            return QString();
        const auto it = d.names.constFind(account);
        if (it != d.names.constEnd())
            return *it;
        QString found;
        nameQuery.bind(QStringLiteral(":a"), account);
        for (nameQuery.exec(); !nameQuery.eof(); nameQuery.next())
            if (nameQuery.value(0).toString().trimmed() == account)
                found = nameQuery.value(1).toString().trimmed();
        d.names.insert(account, found);
        return found;
    };
    auto amountRow = [](const QString &label, const MonthSums &s, int pozymis) {
        MonthTurnoverRow r;
        r.Turinys = label;
        r.DSuma = s.d;
        r.KSuma = s.k;
        r.Pozymis = pozymis;
        return r;
    };

    while (!pairSums.atEnd()) {
        const QString account = pairSums.row().account;
        const size_t header = rows.size();
        {
            MonthTurnoverRow h;
            h.Data = account;
            h.Turinys = name(account);
            h.Pozymis = 1;
            rows.push_back(h);
        }
        double balance = opening.value(account);
        bool openingShown = false;
        MonthSums quarter, cumulative;
        std::map<QString, MonthSums> quarterPairs, cumulativePairs;
        int nextQuarter = firstQuarter;  // the first quarter whose row is not written yet

        auto pairRows = [&](std::map<QString, MonthSums> &table) {
            for (const auto &[corr, s] : table) {
                MonthTurnoverRow r = amountRow(name(corr), s, 3);
                r.Data = corr;
                rows.push_back(r);
            }
        };
        auto closeQuarter = [&](int qi) {
            const int calendarQuarter = qi % 4 + 1;
            if (breakdown) {
                pairRows(quarterPairs);
                quarterPairs.clear();
            }
            rows.push_back(amountRow(quarterLabel(calendarQuarter), quarter, 1));
            quarter = MonthSums();
            if (calendarQuarter == 2 || calendarQuarter == 3) {
                if (breakdown)
                    pairRows(cumulativePairs);
                rows.push_back(amountRow(calendarQuarter == 2 ? QStringLiteral("Pusmetis") : QStringLiteral("9 mėn."),
                                         cumulative, 1));
            }
            nextQuarter = qi + 1;
        };

        // One month group at a time.
        while (!pairSums.atEnd() && pairSums.row().account == account) {
            const QString month = pairSums.row().month;
            MonthSums monthSums;
            std::map<QString, MonthSums> monthPairs;
            bool any = false;
            for (; !pairSums.atEnd() && pairSums.row().account == account && pairSums.row().month == month;
                 pairSums.next()) {
                const MonthPairRow &pair = pairSums.row();
                if (!taken(pair))
                    continue;
                const double dd = pair.sums.d, kk = pair.sums.k;
                if (month < firstMonth) {
                    balance += dd - kk;
                    continue;
                }
                any = true;
                monthSums.add(dd, kk);
                if (breakdown)
                    monthPairs[pair.corr].add(dd, kk);
            }
            if (!any)
                continue;
            if (!openingShown) {
                setMonthBalance(rows[header], balance);
                openingShown = true;
            }
            const int qi = quarterIndex(month);
            while (nextQuarter < qi)
                closeQuarter(nextQuarter);
            quarter.add(monthSums.d, monthSums.k);
            cumulative.add(monthSums.d, monthSums.k);
            for (const auto &[corr, s] : monthPairs) {
                MonthTurnoverRow r;
                r.Data = corr;
                r.Turinys = name(corr);
                r.Ksask = corr;
                r.Data7 = month;
                r.Sask = account;
                if (std::fabs(s.d) > kMonthShownEpsilon)
                    r.DSuma = s.d;
                if (std::fabs(s.k) > kMonthShownEpsilon)
                    r.KSuma = s.k;
                rows.push_back(r);
                quarterPairs[corr].add(s.d, s.k);
                cumulativePairs[corr].add(s.d, s.k);
            }
            balance += monthSums.d - monthSums.k;
            MonthTurnoverRow m;
            m.Turinys = month;
            if (std::fabs(monthSums.d) > kMonthShownEpsilon)
                m.DSuma = monthSums.d;
            if (std::fabs(monthSums.k) > kMonthShownEpsilon)
                m.KSuma = monthSums.k;
            setMonthBalance(m, balance);
            m.Pozymis = breakdown ? 1 : 0;
            rows.push_back(m);
            const int monthNumber = month.mid(5, 2).toInt();
            if (monthNumber % 3 == 0)
                closeQuarter(qi);
        }
        if (nextQuarter <= lastQuarter)
            closeQuarter(nextQuarter);
        if (breakdown)
            pairRows(cumulativePairs);
        MonthTurnoverRow total = amountRow(QStringLiteral("Iš viso:  ") + account, cumulative, 1);
        setMonthBalance(total, balance);
        rows.push_back(total);
        rows.push_back(MonthTurnoverRow());
    }
    writeRows(rows);
    return result;
}

void MonthTurnoverReport::writeRows(const std::vector<MonthTurnoverRow> &rows) {
    if (!d_->rowTableMade) {
        db::Folder::createTable(p_.workFolder, rowTable_, monthRowTableDef());
        d_->rowTableMade = true;
    } else {
        db::Folder::emptyTable(p_.workFolder, rowTable_);
    }
    db::Query q(p_.workFolder);
    const QString sql = QStringLiteral("INSERT INTO %1 (Data, Turinys, Ksask, DSuma, KSuma, DLikutis, KLikutis, "
                                       "Pozymis, Data7, Sask, Nr) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
                            .arg(db::Folder::sqlName(p_.workFolder, rowTable_));
    // Empty texts and amounts are blank.
    auto text = [&q](int pos, const QString &s) {
        if (s.isEmpty())
            q.bindNull(pos);
        else
            q.bindText(pos, s);
    };
    auto amount = [&q](int pos, const std::optional<double> &v) {
        if (v)
            q.bindReal(pos, *v);
        else
            q.bindNull(pos);
    };
    db::Transaction tr;
    q.prepare(sql);
    int nr = 0;
    for (const MonthTurnoverRow &r : rows) {
        q.bindInteger(11, ++nr);
        text(1, r.Data);
        text(2, r.Turinys);
        text(3, r.Ksask);
        amount(4, r.DSuma);
        amount(5, r.KSuma);
        amount(6, r.DLikutis);
        amount(7, r.KLikutis);
        q.bindInteger(8, r.Pozymis);
        text(9, r.Data7);
        text(10, r.Sask);
        q.exec();
    }
    tr.commit();
}

}  // namespace ledger
