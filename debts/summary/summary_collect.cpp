// The collection of the client debt summary: every confirmed invoice with its
// account lines, returns and advance usages, every settling document, every
// settlement act and every advance return of a side, added row by row to the
// client's rows as the document table's indexes find them again.
//
// Each document family is one statement ordered by client (a stream): run
// by the engine range by range of clients, or, over most of a side's
// invoices, read once with its table walked in its own order and ordered
// here (SortedRows), rows of equal order terms as the engine gave them. The
// clients are collected one after the other, every side's collectors in
// their order for each, so that a client's rows never wait on another
// client's. A row is only ever found again among its own client's rows, so
// the rows are those of running each collector over all clients in turn.
#include "core/lookups/payment_term_types.h"
#include "debts/summary/summary_internal.h"

#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/collation.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/read_connection.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include "core/big_buffer.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace debts {

namespace {

QString n(const char *s) { return QString::fromLatin1(s); }

// The number of an end of a range typed as text; the default when it is
// empty or no number.
qint64 endOf(const QString &text, qint64 def) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : def;
}

void splitEnds(const QString &typed, QString *from, QString *to) {
    const QString t = typed.trimmed();
    const qsizetype dash = t.indexOf(u'-');
    if (dash < 0) {
        *from = *to = t;
    } else {
        *from = t.left(dash).trimmed();
        *to = t.mid(dash + 1, 10).trimmed();
    }
}

}  // namespace

CodeRange clientRangeOf(const QString &typed) {
    QString a, b;
    splitEnds(typed, &a, &b);
    return CodeRange{endOf(a, 0), endOf(b, 2147483640)};
}

CodeRange smallRangeOf(const QString &typed) {
    QString a, b;
    splitEnds(typed, &a, &b);
    return CodeRange{endOf(a, 0), endOf(b, 32760)};
}

TextRange accountRangeOf(const QString &typed) {
    TextRange r;
    if (typed.trimmed().isEmpty()) return r;
    splitEnds(typed, &r.from, &r.to);
    return r;
}

SummaryLayout DebtSummaryParams::layout() const {
    switch (report) {
        case SummaryReport::ByDocuments:
            return documentCurrency ? SummaryLayout::ByAccounts : SummaryLayout::ByDocuments;
        case SummaryReport::TotalsOnly:
            return SummaryLayout::TotalsOnly;
        default:
            return SummaryLayout::ByAccounts;
    }
}

namespace detail {

// ---------------------------------------------------------------- client rows

namespace {

bool isAscii(QStringView s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

char16_t asciiFolded(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// FNV-1a over UTF-16 units, going on from h.
size_t hashUnits(size_t h, QStringView s) {
    for (const QChar c : s) h = (h ^ c.unicode()) * 1099511628211ull;
    return h;
}

// The hash of the case-folded text (QString::toCaseFolded); plain ASCII
// folded in place, without a copy.
size_t foldedHash(size_t h, const QString &s) {
    if (!isAscii(s)) return hashUnits(h, s.toCaseFolded());
    for (const QChar c : s) h = (h ^ asciiFolded(c.unicode())) * 1099511628211ull;
    return h;
}

// Equal once case-folded.
bool sameFolded(const QString &a, const QString &b) {
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size()) return false;
        for (qsizetype k = 0; k < a.size(); ++k)
            if (asciiFolded(a.at(k).unicode()) != asciiFolded(b.at(k).unicode())) return false;
        return true;
    }
    return a.toCaseFolded() == b.toCaseFolded();
}

constexpr size_t kHashStart = 14695981039346656037ull;

size_t dateNumberHash(const QString &date, const QString &number) {
    return foldedHash(hashUnits(kHashStart, date) * 31 + 0x1f, number);
}

size_t numberHash(const QString &number) { return foldedHash(kHashStart, number); }

}  // namespace

void ClientRows::link(QHash<size_t, Chain> &heads, std::vector<int> &next, size_t hash, int row) {
    next.push_back(-1);
    Chain &c = heads[hash];
    if (c.first < 0)
        c.first = row;
    else
        next[size_t(c.last)] = row;
    c.last = row;
}

int ClientRows::append(DebtDocumentRow row) {
    const int i = int(rows_.size());
    link(byDateNumber_, nextDateNumber_, dateNumberHash(row.DokumentData, row.DokumentNr), i);
    link(byNumber_, nextNumber_, numberHash(row.DokumentNr), i);
    rows_.push_back(std::move(row));
    return i;
}

int ClientRows::find(const QString &date, const QString &number) const {
    const auto it = byDateNumber_.constFind(dateNumberHash(date, number));
    if (it == byDateNumber_.cend()) return -1;
    int best = -1;
    for (int i = it->first; i >= 0; i = nextDateNumber_[size_t(i)]) {
        const DebtDocumentRow &r = rows_[size_t(i)];
        if (r.DokumentData != date || !sameFolded(r.DokumentNr, number)) continue;
        if (best < 0 || db::compareNoCase(r.Dpoz, rows_[size_t(best)].Dpoz) < 0) best = i;
    }
    return best;
}

int ClientRows::find(const QString &date, const QString &number, const QString &kind) const {
    const auto it = byDateNumber_.constFind(dateNumberHash(date, number));
    if (it == byDateNumber_.cend()) return -1;
    for (int i = it->first; i >= 0; i = nextDateNumber_[size_t(i)]) {
        const DebtDocumentRow &r = rows_[size_t(i)];
        if (r.DokumentData == date && sameFolded(r.DokumentNr, number) && db::compareNoCase(r.Dpoz, kind) == 0)
            return i;
    }
    return -1;
}

int ClientRows::findNumber(const QString &number) const {
    const auto it = byNumber_.constFind(numberHash(number));
    if (it == byNumber_.cend()) return -1;
    for (int i = it->first; i >= 0; i = nextNumber_[size_t(i)])
        if (sameFolded(rows_[size_t(i)].DokumentNr, number)) return i;
    return -1;
}

std::vector<const DebtDocumentRow *> ClientRows::ordered(std::vector<QByteArray> *numbers) const {
    struct Key {
        const DebtDocumentRow *row;
        qint32 date;  // yyyymmdd of a date yyyy.mm.dd, else -1
        QByteArray number, kind;
        int at;
    };
    std::vector<Key> keys;
    keys.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        keys.push_back(Key{&rows_[i], dateNumber(rows_[i].DokumentData), rows_[i].DokumentNr.toUtf8(),
                           rows_[i].Dpoz.toUtf8(), int(i)});
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        // Dates are yyyy.mm.dd: their order is the same in any collation,
        // and that of their numbers.
        if (a.date >= 0 && b.date >= 0) {
            if (a.date != b.date) return a.date < b.date;
        } else if (a.row->DokumentData != b.row->DokumentData) {
            return a.row->DokumentData < b.row->DokumentData;
        }
        if (int c = db::compareNoCaseUtf8(a.number, b.number)) return c < 0;
        if (int c = db::compareNoCaseUtf8(a.kind, b.kind)) return c < 0;
        return a.at < b.at;
    });
    std::vector<const DebtDocumentRow *> out;
    out.reserve(keys.size());
    for (const Key &k : keys) out.push_back(k.row);
    if (numbers) {
        numbers->clear();
        numbers->reserve(keys.size());
        for (Key &k : keys) numbers->push_back(std::move(k.number));
    }
    return out;
}

// ---------------------------------------------------------------- streams

namespace {

// The bytes of one row being packed: appended inline (std::string's
// push_back and append are calls of their own for every value).
class RowBytes {
public:
    void clear() { size_ = 0; }
    void push_back(char c) { *room(1) = c; }
    void append(const char *p, size_t n) {
        if (n) std::memcpy(room(n), p, n);
    }
    const char *data() const { return bytes_.data(); }
    size_t size() const { return size_; }

private:
    char *room(size_t n) {
        if (size_ + n > bytes_.size()) bytes_.resize(std::max(bytes_.size() * 2, size_ + n + 256));
        char *at = bytes_.data() + size_;
        size_ += n;
        return at;
    }
    std::vector<char> bytes_;
    size_t size_ = 0;
};

// A statement's rows read whole at once in the order the engine finds them
// cheapest (its first table walked in its own order: no client index walked
// and no row fetched by its id for each entry), packed, then put in the
// statement's order here. The first `keys` columns are that order, compared
// as SQLite's ORDER BY compares them (null, numbers, texts by their bytes,
// blobs); rows of equal keys stay as read.
class SortedRows {
public:
    // Short texts (the most) keep a 16-bit length, longer ones a 32-bit one.
    enum Tag : char { Null, Int, Int32, Real, Text, Blob, ShortText };
    struct Cell {
        Tag tag = Null;
        const char *p = nullptr;  // the payload
        quint32 len = 0;          // of a Text or Blob
    };
    SortedRows() = default;
    SortedRows(const SortedRows &) = delete;
    SortedRows &operator=(const SortedRows &) = delete;
    ~SortedRows() { clear(); }

    void clear() {
        for (size_t b = 0; b < buckets_.size(); ++b) release(b);
        buckets_.clear();
        bucketEnd_.clear();
        rows_.clear();
        rows_.shrink_to_fit();
    }
    // Reads q (executed, standing on its first row) to its end. The rows go
    // into buckets by their client (the column after the keys): bucket b
    // holds the clients up to ends[b] (the last one any beyond), each
    // bucket's blocks given back once it has been read through.
    // q: a db::Query or a db::ReadConnection. False when stop was set
    // meanwhile (what was read is dropped with the rows).
    template <class Source>
    bool read(Source &q, int keys, const std::vector<qint64> &ends, const std::atomic<bool> *stop = nullptr) {
        keys_ = keys;
        columns_ = q.fieldCount();
        buckets_.assign(ends.size() + 1, Bucket());
        std::vector<std::vector<const char *>> rows(buckets_.size());
        std::vector<db::Query::Value> values(static_cast<size_t>(columns_));
        for (size_t n = 0; !q.eof(); q.next()) {
            if (stop && (++n & 1023) == 0 && stop->load(std::memory_order_relaxed)) return false;
            row_.clear();
            // The row's columns at once: one call into the engine a row.
            q.values(0, columns_, values.data());
            for (const db::Query::Value &v : values) put(v);
            // A client is a number here (the statement's client range holds
            // no other): as q.real() gives it.
            const double client = keys >= 0 && keys < columns_ ? values[size_t(keys)].real : 0.0;
            const size_t b = size_t(std::lower_bound(ends.begin(), ends.end(), client,
                                                     [](qint64 end, double c) { return double(end) < c; }) -
                                    ends.begin());
            rows[b].push_back(keep(buckets_[b], row_));
        }
        size_t total = 0;
        for (const auto &r : rows) total += r.size();
        rows_.reserve(total);
        // The first key (the client) taken out once when a whole number:
        // rows of two clients are then told apart without decoding them.
        struct Keyed {
            qint64 first;
            const char *row;
            bool whole;
        };
        std::vector<Keyed> keyed;
        for (auto &r : rows) {
            keyed.clear();
            keyed.reserve(r.size());
            for (const char *row : r) {
                Cell c;
                take(row, c);
                const bool whole = c.tag == Int || c.tag == Int32;
                keyed.push_back(Keyed{whole ? integer(c) : 0, row, whole});
            }
            std::stable_sort(keyed.begin(), keyed.end(), [this](const Keyed &a, const Keyed &b) {
                if (a.whole && b.whole && a.first != b.first) return a.first < b.first;
                return compareKeys(a.row, b.row) < 0;
            });
            for (size_t k = 0; k < r.size(); ++k) r[k] = keyed[k].row;
            rows_.insert(rows_.end(), r.begin(), r.end());
            bucketEnd_.push_back(rows_.size());
            r = std::vector<const char *>();
        }
        return true;
    }
    size_t size() const { return rows_.size(); }
    // Row i has been read: a bucket read through gives its blocks back.
    void done(size_t i) {
        while (released_ < bucketEnd_.size() && bucketEnd_[released_] <= i + 1) release(released_++);
    }
    int columns() const { return columns_; }
    // An Int's or Int32's value; a Real's.
    static qint64 integer(const Cell &c) {
        if (c.tag == Int32) {
            qint32 x;
            std::memcpy(&x, c.p, sizeof x);
            return x;
        }
        qint64 x;
        std::memcpy(&x, c.p, sizeof x);
        return x;
    }
    static double real(const Cell &c) {
        double x;
        std::memcpy(&x, c.p, sizeof x);
        return x;
    }
    // The cells of row i.
    void cells(size_t i, std::vector<Cell> &out) const {
        out.resize(size_t(columns_));
        const char *p = rows_[i];
        for (Cell &c : out) p = take(p, c);
    }

private:
    void putInteger(qint64 v) {
        if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
            const qint32 x = qint32(v);
            row_.push_back(char(Int32));
            row_.append(reinterpret_cast<const char *>(&x), sizeof x);
        } else {
            row_.push_back(char(Int));
            row_.append(reinterpret_cast<const char *>(&v), sizeof v);
        }
    }
    void put(const db::Query::Value &value) {
        switch (value.kind) {
            case db::Query::Kind::Null: row_.push_back(char(Null)); break;
            case db::Query::Kind::Integer: putInteger(value.integer); break;
            case db::Query::Kind::Real: {
                const double v = value.real;
                row_.push_back(char(Real));
                row_.append(reinterpret_cast<const char *>(&v), sizeof v);
                break;
            }
            case db::Query::Kind::Text:
            case db::Query::Kind::Blob: {
                const QByteArrayView bytes = value.utf8;
                const bool text = value.kind == db::Query::Kind::Text;
                if (text && bytes.size() < 0xffff) {
                    const quint16 n = quint16(bytes.size());
                    row_.push_back(char(ShortText));
                    row_.append(reinterpret_cast<const char *>(&n), sizeof n);
                } else {
                    const quint32 n = quint32(bytes.size());
                    row_.push_back(char(text ? Text : Blob));
                    row_.append(reinterpret_cast<const char *>(&n), sizeof n);
                }
                row_.append(bytes.data(), size_t(bytes.size()));
                break;
            }
        }
    }
    static const char *take(const char *p, Cell &c) {
        c.tag = Tag(*p++);
        c.p = p;
        c.len = 0;
        switch (c.tag) {
            case Int:
            case Real: return p + 8;
            case Int32: return p + 4;
            case ShortText: {
                quint16 n;
                std::memcpy(&n, p, sizeof n);
                c.tag = Text;
                c.len = n;
                c.p = p + sizeof n;
                return c.p + c.len;
            }
            case Text:
            case Blob:
                std::memcpy(&c.len, p, sizeof c.len);
                c.p = p + sizeof c.len;
                return c.p + c.len;
            default: return p;
        }
    }
    static int rank(Tag t) {
        switch (t) {
            case Null: return 0;
            case Text: return 2;
            case Blob: return 3;
            default: return 1;
        }
    }
    static int compare(const Cell &a, const Cell &b) {
        const int ra = rank(a.tag), rb = rank(b.tag);
        if (ra != rb) return ra < rb ? -1 : 1;
        if (ra == 0) return 0;
        if (ra == 1) {
            if (a.tag != Real && b.tag != Real) {
                const qint64 x = integer(a), y = integer(b);
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            const long double x = a.tag == Real ? real(a) : (long double)integer(a);
            const long double y = b.tag == Real ? real(b) : (long double)integer(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const int c = std::memcmp(a.p, b.p, std::min(a.len, b.len));
        if (c) return c;
        return a.len < b.len ? -1 : (a.len > b.len ? 1 : 0);
    }
    int compareKeys(const char *a, const char *b) const {
        Cell x, y;
        for (int k = 0; k < keys_; ++k) {
            a = take(a, x);
            b = take(b, y);
            if (const int c = compare(x, y)) return c;
        }
        return 0;
    }
    struct Bucket {
        std::vector<char *> blocks;     // of kPackedBlock bytes, from the pool
        std::vector<std::pair<char *, size_t>> large;  // rows larger than a block
        size_t used = kPackedBlock;     // of the last block
    };
    // The row copied into the bucket's blocks.
    static const char *keep(Bucket &b, const RowBytes &row) {
        if (row.size() > kPackedBlock) {
            char *own = static_cast<char *>(core::bigMap(row.size()));
            b.large.push_back({own, row.size()});
            std::memcpy(own, row.data(), row.size());
            return own;
        }
        if (row.size() > kPackedBlock - b.used) {
            b.blocks.push_back(takePackedBlock());
            b.used = 0;
        }
        char *at = b.blocks.back() + b.used;
        std::memcpy(at, row.data(), row.size());
        b.used += row.size();
        return at;
    }
    void release(size_t b) {
        if (b >= buckets_.size()) return;
        for (char *block : buckets_[b].blocks) givePackedBlock(block);
        for (const auto &[own, size] : buckets_[b].large) core::bigUnmap(own, size);
        buckets_[b] = Bucket();
    }

    int keys_ = 0;
    int columns_ = 0;
    RowBytes row_;
    std::vector<Bucket> buckets_;
    std::vector<size_t> bucketEnd_;
    size_t released_ = 0;
    core::BigVector<const char *> rows_;
};

// A named value bound, to a Query or to a statement read on another thread alike.
using Bind = std::function<void(const QString &, const QVariant &)>;
using Binds = QList<std::pair<QString, QVariant>>;
Bind binder(db::Query &q) {
    return [&q](const QString &name, const QVariant &value) { q.bind(name, value); };
}

// One statement read in client order; column 0 is the client. Either run
// by the engine in that order for each range of clients, or read whole once
// and ordered here (sorted): a range then only sets where the rows end.
class Stream {
public:
    // The statement and its binds, run again for each range of clients.
    void define(const QString &folder, const QString &sql, std::function<void(db::Query &)> bind) {
        q_ = std::make_unique<db::Query>(folder);
        q_->prepare(sql);
        // A range's rows are read whole at once, statement after statement:
        // read side by side, the statements of a range evicted each other's
        // pages from the catalog's cache.
        q_->setBuffered(true);
        bind_ = std::move(bind);
        atEnd_ = true;
    }
    // The statement read whole at the first range: its first `keys` columns
    // are its order (see SortedRows), the client the first after them.
    // ends: the clients ending the buckets the rows are kept in (see SortedRows).
    // same: for each column, the key it repeats (read there), else -1.
    void defineSorted(const QString &folder, const QString &sql, Binds binds, int keys, std::vector<qint64> ends,
                      std::vector<int> same = {}) {
        define(folder, sql, [binds](db::Query &q) {
            for (const auto &[name, value] : binds) q.bind(name, value);
        });
        sql_ = sql;
        binds_ = std::move(binds);
        q_->setBuffered(false);
        sorted_ = std::make_unique<SortedRows>();
        keys_ = keys;
        same_ = std::move(same);
        ends_ = std::move(ends);
        loaded_ = false;
    }
    // Runs the statement (its binds read the range of clients in force);
    // sorted, the rows end after client `to`.
    void run(qint64 to) {
        if (!q_) return;
        if (sorted_) {
            if (!loaded_) load();
            to_ = to;
            atEnd_ = at_ >= sorted_->size() || client() > to_;
            return;
        }
        bind_(*q_);
        q_->exec();
        atEnd_ = q_->eof();
    }
    // Read whole and not read yet.
    bool unread() const { return sorted_ && !loaded_; }
    // Reads the statement whole here (the engine's connection).
    void load() {
        bind_(*q_);
        q_->exec();
        sorted_->read(*q_, keys_, ends_);
        q_->close();
        adopt(std::move(sorted_));
    }
    // Reads the statement whole on c, a connection of this thread (another
    // than the engine's), into rows; the same SQL and values give the rows
    // load() gives. False when c found its read lock taken or stop was set.
    bool readOn(db::ReadConnection &c, const std::atomic<bool> &stop, std::unique_ptr<SortedRows> &rows) const {
        c.prepare(sql_);
        for (const auto &[name, value] : binds_) c.bind(name, value);
        if (!c.exec()) return false;
        auto read = std::make_unique<SortedRows>();
        const bool whole = read->read(c, keys_, ends_, &stop);
        c.close();
        if (!whole) return false;
        rows = std::move(read);
        return true;
    }
    // The rows read (by load or readOn), from the first.
    void adopt(std::unique_ptr<SortedRows> rows) {
        sorted_ = std::move(rows);
        loaded_ = true;
        at_ = 0;
        settle();
    }
    bool atEnd() const { return atEnd_; }
    qint64 client() const { return i(0); }
    // At a row of the client.
    bool at(qint64 c) const { return !atEnd() && client() == c; }
    QVariant v(int i) const {
        if (!sorted_) return q_->value(i);
        const SortedRows::Cell &c = cell(i);
        switch (c.tag) {
            case SortedRows::Int:
            case SortedRows::Int32: return QVariant(integerOf(c));
            case SortedRows::Real: return QVariant(realOf(c));
            case SortedRows::Text: return QVariant(QString::fromUtf8(c.p, qsizetype(c.len)));
            case SortedRows::Blob: return QVariant(QByteArray(c.p, qsizetype(c.len)));
            default: return QVariant();
        }
    }
    // The stored kinds read without a QVariant; any other through one, as before.
    QString s(int i) const {
        switch (kind(i)) {
            case db::Query::Kind::Null: return QString();
            case db::Query::Kind::Text: return sorted_ ? QString::fromUtf8(cell(i).p, qsizetype(cell(i).len))
                                                       : QString::fromUtf8(q_->utf8(i));
            default: return v(i).toString();
        }
    }
    QString t(int i) const { return s(i).trimmed(); }
    // s(i), shared with the last equal short text read (dates, accounts:
    // few texts over many rows, each not made again for every row).
    QString shared(int i) const {
        if (kind(i) != db::Query::Kind::Text) return s(i);
        const QByteArrayView b = sorted_ ? QByteArrayView(cell(i).p, qsizetype(cell(i).len)) : q_->utf8(i);
        if (b.size() > kSharedText) return QString::fromUtf8(b);
        const std::string_view key(b.data(), size_t(b.size()));
        const auto it = texts_.find(key);
        if (it != texts_.end()) return it->second;
        QString text = QString::fromUtf8(b);
        if (texts_.size() < kSharedTexts) texts_.emplace(std::string(key), text);
        return text;
    }
    // t(i) == want (ASCII), without a text made of a plain ASCII value.
    bool trimmedIs(int i, QLatin1StringView want) const {
        if (kind(i) != db::Query::Kind::Text) return t(i) == want;
        const QByteArrayView b = sorted_ ? QByteArrayView(cell(i).p, qsizetype(cell(i).len)) : q_->utf8(i);
        for (const char c : b)
            if (uchar(c) >= 0x80) return t(i) == want;
        // QString::trimmed's white space within ASCII.
        auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        qsizetype from = 0, to = b.size();
        while (from < to && space(b[from])) ++from;
        while (to > from && space(b[to - 1])) --to;
        return b.sliced(from, to - from) == QByteArrayView(want.data(), want.size());
    }
    double d(int i) const {
        bool ok = false;
        const double x = real(i, &ok);
        return ok || kind(i) == db::Query::Kind::Null ? x : v(i).toDouble();
    }
    qint64 i(int i) const {
        bool ok = false;
        const qint64 x = integer(i, &ok);
        return ok || kind(i) == db::Query::Kind::Null ? x : v(i).toLongLong();
    }
    bool null(int i) const { return kind(i) == db::Query::Kind::Null; }
    bool integral(int i) const { return kind(i) == db::Query::Kind::Integer; }
    void next() {
        ++read_;
        if (sorted_) {
            sorted_->done(at_++);
            settle();
            atEnd_ = at_ >= sorted_->size() || client() > to_;
            return;
        }
        q_->next();
        atEnd_ = q_->eof();
    }
    qint64 read() const { return read_; }
    // Moves past the rows of clients before c.
    void skipBefore(qint64 c) {
        while (!atEnd() && client() < c) next();
    }

private:
    const SortedRows::Cell &cell(int i) const {
        const int key = size_t(i) < same_.size() ? same_[size_t(i)] : -1;
        return cells_[size_t(key >= 0 ? key : keys_ + i)];
    }
    static qint64 integerOf(const SortedRows::Cell &c) { return SortedRows::integer(c); }
    static double realOf(const SortedRows::Cell &c) { return SortedRows::real(c); }
    db::Query::Kind kind(int i) const {
        if (!sorted_) return q_->kind(i);
        switch (cell(i).tag) {
            case SortedRows::Int:
            case SortedRows::Int32: return db::Query::Kind::Integer;
            case SortedRows::Real: return db::Query::Kind::Real;
            case SortedRows::Text: return db::Query::Kind::Text;
            case SortedRows::Blob: return db::Query::Kind::Blob;
            default: return db::Query::Kind::Null;
        }
    }
    // As db::Query: an Integer's value; a Real's or an Integer's as a double.
    qint64 integer(int i, bool *ok) const {
        if (!sorted_) return q_->integer(i, ok);
        const SortedRows::Cell &c = cell(i);
        *ok = c.tag == SortedRows::Int || c.tag == SortedRows::Int32;
        return *ok ? integerOf(c) : 0;
    }
    double real(int i, bool *ok) const {
        if (!sorted_) return q_->real(i, ok);
        const SortedRows::Cell &c = cell(i);
        *ok = c.tag == SortedRows::Real || c.tag == SortedRows::Int || c.tag == SortedRows::Int32;
        if (!*ok) return 0;
        return c.tag == SortedRows::Real ? realOf(c) : double(integerOf(c));
    }
    // The current row's cells, decoded once a row.
    void settle() {
        if (at_ < sorted_->size())
            sorted_->cells(at_, cells_);
        else
            sorted_->clear();  // read through: its memory goes back at once
    }

    static constexpr qsizetype kSharedText = 24;
    static constexpr size_t kSharedTexts = 4096;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
    };
    mutable std::unordered_map<std::string, QString, TextHash, std::equal_to<>> texts_;
    std::unique_ptr<db::Query> q_;
    std::function<void(db::Query &)> bind_;
    QString sql_;   // read whole: the statement and its values
    Binds binds_;
    bool atEnd_ = true;
    qint64 read_ = 0;
    std::unique_ptr<SortedRows> sorted_;
    int keys_ = 0;
    std::vector<int> same_;
    std::vector<qint64> ends_;
    bool loaded_ = false;
    size_t at_ = 0;
    qint64 to_ = 0;
    std::vector<SortedRows::Cell> cells_;
};

QString selectList(const QStringList &columns) { return columns.join(QStringLiteral(", ")); }

// The order of a receipt's or payment's lines (their table's key).
const QStringList kSettlingLineOrder = {QStringLiteral("Mbud"),    QStringLiteral("Pnum"),
                                        QStringLiteral("Gkodas"),  QStringLiteral("FaktNr"),
                                        QStringLiteral("Projekt"), QStringLiteral("Objekt")};

QString settlingLineOrder(const db::SqlTable &l) {
    QStringList order;
    for (const QString &f : kSettlingLineOrder) order << l.field(f);
    return order.join(QStringLiteral(", "));
}

constexpr char kRateRevaluation[] = "Kurso pasikeit.";

// The invoice headers of a side read per range of clients: the statements
// of a range are read whole before its rows are written, so that no
// statement runs across a write (the engine would first copy the rest of
// every running one aside, most of it to a temporary file), and what a range
// holds stays small.
constexpr int kHeadersPerRange = 12000;
int headersPerRange = kHeadersPerRange;

// The statements read whole at the first range: on other threads beside
// this one (at most kReaders), each over a connection of its own; see
// Collector::Impl::readWhole. Two: on a busy machine a third added more
// work than it took off.
constexpr size_t kReaders = 2;
WholeReads wholeReads = WholeReads::Auto;
std::function<void(bool)> sharedReadHook;
int readElsewhere = 0;

}  // namespace

// The values carried from a collector to the row writer.
struct Working {
    qint64 client = 0;
    double amount = 0;
    QString account;
    QString number;
    QString docDate;
    QString periodDate;
    QString operDate;
    QString kind;
    int currency = 0;
    int department = 0;
    QString printedNr;
    int termDays = 0;
    int contract = 0;
    QString contractText;
    QString settlingNr;
    int docType = 0;
    bool isReturn = false;
    bool offset = false;
    bool exchange = false;
    // Left by the row writer: the amount went to the debit side.
    bool debitSide = false;
};

// One line of a settlement act as the side reads it, for the client it is
// attributed to.
struct ActItem {
    qint64 client = 0;
    qint64 act = 0;
    QString date;       // the act's Data
    QString account;    // of the act's account rows
    int tipas = 0;
    QString number;
    QString lineDate;
    int department = 0;
    int currency = 0;
    double base = 0;
    double inCurrency = 0;
    QString documentAccount;  // for the account range
    bool counter = false;
};

struct Collector::Side {
    bool buyers = true;
    // The side's invoice headers in the client range, and whether they are
    // most of the table: the big statements then walk their tables whole in
    // their own order (see SortedRows) instead of the client index.
    qint64 inRange = 0;
    bool walk = false;
    // The clients at a quarter, half and three quarters of those headers.
    std::vector<qint64> quarters;
    Stream headers, lines, returns, usages, payments, refunds;
    QMap<qint64, std::vector<ActItem>> acts;
    // Read once, the invoices of a contract: number -> the contract and its
    // own number text (see readInvoiceContracts); the settling lines then
    // look their invoice up here, not in the invoice table line by line.
    std::optional<QHash<qint64, std::pair<int, QString>>> contracts;
};

struct Collector::Impl {
    DebtSummaryParams p;
    AccountTurnovers &turnovers;
    CodeRange clients, categories, departments, agents;
    TextRange accounts;
    bool currencyMode = false;
    std::vector<std::unique_ptr<Side>> sides;
    qint64 total = 0;
    // The client looked up last.
    qint64 infoOf = -1;
    ClientInfo info;
    std::unique_ptr<db::Table> clientTable;

    // The clients collected now: the streams read from..to of the client
    // range; the acts go up to last (the end of everything at the last range).
    struct {
        qint64 from = 0, to = 0, last = 0;
        bool started = false, done = false;
    } range;

    // Asked while the statements are read whole; set, the reads stop.
    std::function<bool()> cancel;
    bool cancelled = false;

    explicit Impl(const DebtSummaryParams &params, AccountTurnovers &t) : p(params), turnovers(t) {}

    void readWhole();

    void bindRange(db::Query &q) const {
        q.bind(QStringLiteral("c1"), range.from);
        q.bind(QStringLiteral("c2"), range.to);
        q.bind(QStringLiteral("end"), p.periodTo);
    }
    // The client at which a side's invoice headers after the client reach
    // headersPerRange; nullopt when fewer are left.
    std::optional<qint64> rangeEnd(const Side &s, std::optional<qint64> after) const;

    bool inPeriod(const QString &periodDate) const { return !(periodDate < p.periodFrom); }

    // ---- the client filter and the rows

    const ClientInfo &clientInfo(qint64 code) {
        if (code == infoOf) return info;
        infoOf = code;
        info = ClientInfo();
        if (!clientTable) {
            clientTable = std::make_unique<db::Table>(p.dataFolder, n(ddf::Pirktiek::table_));
            clientTable->open(db::OpenMode::ReadOnly);
        }
        if (clientTable->findKey({code})) {
            info.found = true;
            info.name = clientTable->field(n(ddf::Pirktiek::TPav)).asString();
            info.category = int(clientTable->field(n(ddf::Pirktiek::PTKat)).asInteger());
            info.type = int(clientTable->field(n(ddf::Pirktiek::Poztp)).asInteger());
            info.agent = int(clientTable->field(n(ddf::Pirktiek::Agentas)).asInteger());
            info.SaskNr2 = clientTable->field(n(ddf::Pirktiek::SaskNr2)).asString();
        }
        return info;
    }

    bool clientPasses(qint64 code) {
        const ClientInfo &c = clientInfo(code);
        return categories.contains(c.category) && c.type != 10 && c.type != 11 && agents.contains(c.agent);
    }

    void addAccountTurnover(const QString &account, double amount, bool debit) {
        auto &sums = turnovers[account];
        double &s = debit ? sums.first : sums.second;
        s = core::RoundToDecimals(2, s + amount);
    }

    // TfKlientoSkola.AddDebtRow.
    void AddDebtRow(ClientRows &rows, Working &w, bool buyers) {
        if (!clientPasses(w.client)) return;
        const QString operDate = w.operDate.isEmpty() ? w.docDate : w.operDate;
        const bool before = !inPeriod(w.periodDate);
        int at = -1;
        if (before) {
            const int i = rows.find(w.docDate, w.number);
            if (i >= 0 && std::fabs(rows.rows()[size_t(i)].DebetoApyvarta) < 0.001 &&
                std::fabs(rows.rows()[size_t(i)].KreditoApyvarta) < 0.001)
                at = i;
        }
        if (at < 0 && w.isReturn && w.kind != QLatin1String("D")) {
            const int i = !w.number.isEmpty() || !before ? rows.findNumber(w.number) : rows.find(w.docDate, w.number);
            if (i >= 0 && before) at = i;
        }
        if (at < 0) {
            DebtDocumentRow r;
            r.Tpkodas = w.client;
            r.DokumentNr = w.number;
            r.DokumentData = w.docDate;
            r.DokumentTipas = w.docType;
            r.Saskaita = w.account;
            r.Dpoz = w.kind;
            r.Vkodas = w.currency;
            r.OperData = operDate;
            r.Pkodas = w.department;
            r.DokumentoNr = w.printedNr;
            r.Dienos = w.termDays;
            at = rows.append(std::move(r));
        }
        DebtDocumentRow &r = rows.rows()[size_t(at)];
        r.Sutartis = w.contract;
        r.SutNumeris = w.contractText;
        const double a = w.amount;
        double placed = a;
        switch (w.docType) {
            case 2:
                if (before) {
                    (w.isReturn ? r.KreditoLikutis : r.DebetoLikutis) += a;
                } else if (w.isReturn || w.offset) {
                    r.KreditoApyvarta += a;
                    w.debitSide = false;
                } else {
                    r.DebetoApyvarta += a;
                    w.debitSide = true;
                }
                break;
            case 3:
                if (before) {
                    r.KreditoLikutis += a;
                } else if (w.exchange && a < 0.009) {
                    placed = std::fabs(a);
                    r.DebetoApyvarta += placed;
                    w.debitSide = true;
                } else {
                    r.KreditoApyvarta += a;
                    w.debitSide = false;
                }
                break;
            case 4:
                if (before) {
                    (w.isReturn ? r.DebetoLikutis : r.KreditoLikutis) += a;
                } else if (w.isReturn) {
                    placed = std::fabs(a);
                    r.DebetoApyvarta += placed;
                    w.debitSide = true;
                } else {
                    r.KreditoApyvarta += a;
                    w.debitSide = false;
                }
                break;
            case 5:
                if (before) {
                    r.DebetoLikutis += a;
                } else if (w.exchange && a < 0.009) {
                    placed = std::fabs(a);
                    r.KreditoApyvarta += placed;
                    w.debitSide = false;
                } else {
                    r.DebetoApyvarta += a;
                    w.debitSide = true;
                }
                break;
            case 12:
                if (before) {
                    (buyers ? r.KreditoLikutis : r.DebetoLikutis) += a;
                } else if (buyers) {
                    r.KreditoApyvarta += a;
                    w.debitSide = false;
                } else {
                    r.DebetoApyvarta += a;
                    w.debitSide = true;
                }
                break;
            default:
                break;
        }
        if (before) return;
        if (w.docType == 3 || w.docType == 5 || w.docType == 12) {
            r.MokejimNr = w.settlingNr;
            r.MokejimData = w.periodDate;
        }
        // The account list shows what the client's row shows.
        if (w.kind != QLatin1String("D") && !w.offset) addAccountTurnover(w.account, placed, w.debitSide);
    }

    // ---- opening the streams

    void openSide(Side &s);
    void loadActs(Side &s);
    std::optional<QHash<qint64, std::pair<int, QString>>> readInvoiceContracts(bool buyers) const;

    // ---- the collectors of one client

    void CollectInvoices(Side &s, ClientRows &rows);
    void CollectPayments(Side &s, ClientRows &rows);
    void CollectSettlementActs(Side &s, ClientRows &rows);
    void CollectAdvanceReturns(Side &s, ClientRows &rows);

    struct Usage {
        qint64 MokNr = 0;
        double Suma = 0, Vsuma = 0, SumMokVal = 0, KursoPasikeit = 0;
        int Vkodas = 0;
        QString KursoSask;
        QString paymentDate;
        QString firstAccount;
        int firstDepartment = 0;
        bool anyLinePasses = false;
    };
    void AddAdvanceUsages(ClientRows &rows, Working &w, bool buyers, bool invoiceBefore, const QString &invoiceNumber,
                          const std::vector<Usage> &usages);
    void AddAdvancePaymentRow(ClientRows &rows, Working &w, bool buyers, bool invoiceBefore,
                              const QString &invoiceNumber, const Usage &u);
    void AddAdvanceUsageRow(ClientRows &rows, Working &w, bool buyers, bool invoiceBefore, const QString &number,
                            const QString &paymentDate, const QString &invoiceNumberText, double amount);
};

// ---------------------------------------------------------------- statements

namespace {

// Columns of the invoice headers.
enum H {
    hClient, hFaktNr, hFaktD, hOData, hPKodas, hDokumentoNr, hTFaktNr, hBSask, hSuma, hPVMSu, hVsuma, hVKodas,
    hAvSuma, hRPoz, hMatAts, hAvans, hTipas, hIsKur, hMTerm, hTermKind, hTermDays, hContract, hContractText,
    hReturnedTermKind, hSupplierReturnDate, hCount
};
enum L { lClient, lFaktNr, lBsask, lSapoz, lSuma, lOtipas };
enum R { rClient, rFaktNr, rGraz, rPrSuma, rProc2, rPVMsuma, rVsuma, rPVMPr2 };
enum U {
    uClient, uInvoice, uMokNr, uSuma, uVsuma, uVkodas, uSumMokVal, uKursoSask, uKursoPasikeit, uPaymentDate,
    uFirstAccount, uFirstDepartment, uAnyPasses
};
enum P {
    pClient, pMnum, pOdata, pPnum, pAvans, pVkodas, pMethodAccount, pFaktNr, pTfaktNr, pFaktd, pBsask, pPkodas,
    pMpoz, pSuma, pVSuma, pSumDokVal, pKursoSask, pKursoPasikeit, pContract, pContractText
};
enum F {
    fClient, fMnum, fMdata, fPnum, fMethodAccount, fTfaktNr, fFaktd, fBsask, fPkodas, fSuma, fVSuma, fKursoSask,
    fKursoPasikeit
};

}  // namespace

namespace {

// A statement over a first table and its joins, in an order: either as the
// engine runs it in that order, or read whole with the table walked in its
// own order and ordered after (walked: the order's terms, then `ties`, lead
// the columns; see SortedRows).
struct OrderedSelect {
    QStringList columns;
    QString first;  // the first table's from()
    QString joins;
    QString where;
    QStringList order;
    // Walked: the first table read whole (else as its conditions' indexes find it).
    bool walkWhole = true;

    QString ordered() const {
        return QStringLiteral("SELECT %1 FROM %2 %3 WHERE %4 ORDER BY %5")
            .arg(selectList(columns), first, joins, where, order.join(QStringLiteral(", ")));
    }
    // A column (but the client, the first) that is an order term or a tie
    // is not read again: NULL in its place, and `same` gets the term's place
    // for each column (-1 for the others).
    QString walked(const QStringList &ties, std::vector<int> *same = nullptr) const {
        const QStringList terms = order + ties;
        QStringList read = columns;
        if (same) {
            same->assign(size_t(columns.size()), -1);
            for (qsizetype c = 1; c < columns.size(); ++c) {
                const qsizetype t = terms.indexOf(columns[c]);
                if (t < 0) continue;
                (*same)[size_t(c)] = int(t);
                read[c] = QStringLiteral("NULL");
            }
        }
        return QStringLiteral("SELECT %1 FROM %2 %3 %4 WHERE %5")
            .arg(selectList(terms + read), first, walkWhole ? QStringLiteral("NOT INDEXED") : QString(), joins, where);
    }
};

// The binary key columns of the fields of the table's primary index that the
// order does not name, in the index's order: walking that index the engine
// gave rows of equal terms in that order. Nullopt when the index is not a
// plain ascending one of binary keys (such an order is left to the engine).
std::optional<QStringList> primaryRest(const db::SqlTable &t, const QStringList &named) {
    const db::IndexDef *primary = t.def().primary();
    if (!primary || primary->caseInsensitive || primary->descending) return std::nullopt;
    QStringList rest;
    for (const QString &f : primary->fields) {
        if (named.contains(f, Qt::CaseInsensitive)) continue;
        const QString key = t.binaryKey(f);
        if (key.isEmpty()) return std::nullopt;
        rest << key;
    }
    return rest;
}

// contractsJoined: each line's invoice contract joined (else NULL, NULL in
// their place, the collector looking them up itself).
// currency: the columns only the document currency reads (else NULL).
OrderedSelect settlingDocuments(const QString &data, bool buyers, bool contractsJoined = true, bool currency = true) {
    const bool b = buyers;
    auto cur = [currency](const QString &column) { return currency ? column : QStringLiteral("NULL"); };
    const db::SqlTable sh(data, n(b ? ddf::ipl1::table_ : ddf::mok1::table_), QStringLiteral("h"));
    const db::SqlTable sl(data, n(b ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("l"));
    const db::SqlTable mb(data, n(ddf::mokejim::table_), QStringLiteral("mb"));
    // The invoice a line pays, joined once by its unique number: its contract
    // and that contract's own number text.
    const db::SqlTable k1(data, n(b ? ddf::pard1::table_ : ddf::pirkim1::table_), QStringLiteral("k1"));
    const QString invoiceNumber = n(b ? ddf::pard1::FaktNr : ddf::pirkim1::FaktNr);
    const QString contract = k1.field(n(b ? ddf::pard1::Sutartis : ddf::pirkim1::Sutartis));
    const db::SqlTable k(data, n(ddf::sutart1::table_), QStringLiteral("k"));
    // The text is read only of a contract (the collector reads it only then).
    const QString contractText =
        QStringLiteral("CASE WHEN %6 <> 0 THEN (SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %5 LIMIT 1) END")
            .arg(k.field(n(ddf::sutart1::SutNumeris)), k.from(),
                 k.where(n(ddf::sutart1::PirkPard), QStringLiteral("="), b ? QStringLiteral("0") : QStringLiteral("1")),
                 k.where(n(ddf::sutart1::Numeris), QStringLiteral("="), contract), k.key(n(ddf::sutart1::Pakeitimas)),
                 contract);
    OrderedSelect st;
    st.columns << sh.field(QStringLiteral("Tpkodas")) << sh.field(QStringLiteral("Mnum")) << sh.field(QStringLiteral("Odata"))
               << sh.field(QStringLiteral("Pnum")) << sh.field(QStringLiteral("Avans")) << cur(sh.field(QStringLiteral("Vkodas")))
               << mb.field(n(ddf::mokejim::bsask)) << sl.field(QStringLiteral("FaktNr")) << sl.field(QStringLiteral("TfaktNr"))
               << sl.field(QStringLiteral("Faktd")) << sl.field(QStringLiteral("Bsask")) << sl.field(QStringLiteral("Pkodas"))
               << sl.field(QStringLiteral("Mpoz")) << sl.field(QStringLiteral("Suma")) << cur(sl.field(QStringLiteral("VSuma")))
               << cur(sl.field(QStringLiteral("SumDokVal"))) << sl.field(QStringLiteral("KursoSask"))
               << sl.field(QStringLiteral("KursoPasikeit"));
    if (contractsJoined)
        st.columns << contract << contractText;
    else
        st.columns << QStringLiteral("NULL") << QStringLiteral("NULL");
    st.first = sh.from();
    st.joins = QStringLiteral("JOIN %1 ON %2 LEFT JOIN %3 ON %4")
                   .arg(sl.from(), sl.where(QStringLiteral("Mnum"), QStringLiteral("="), sh.field(QStringLiteral("Mnum"))),
                        mb.from(), mb.where(n(ddf::mokejim::mkod), QStringLiteral("="), sh.field(QStringLiteral("Mbud"))));
    if (contractsJoined)
        st.joins += QStringLiteral(" LEFT JOIN %1 ON %2")
                        .arg(k1.from(), k1.where(invoiceNumber, QStringLiteral("="), sl.field(QStringLiteral("FaktNr"))));
    st.where = QStringLiteral("%1 AND %2 = 'T' AND %3 <= :end")
                   .arg(sh.between(QStringLiteral("Tpkodas"), QStringLiteral(":c1"), QStringLiteral(":c2")),
                        sh.field(QStringLiteral("Tpoz")), sh.field(QStringLiteral("Odata")));
    st.order << sh.key(QStringLiteral("Tpkodas")) << sh.field(QStringLiteral("Mdata")) << sh.field(QStringLiteral("Mnum"));
    for (const QString &f : kSettlingLineOrder) st.order << sl.field(f);
    return st;
}

}  // namespace

QString settlingDocumentsSql(const QString &data, bool buyers) { return settlingDocuments(data, buyers).ordered(); }

// The sales invoices of a contract (other than 0) through the contract's
// index, each with the contract as the settling statement's join gave it
// and the contract's own number text; nullopt when an invoice number is no
// whole number (the join then stays in the statement).
std::optional<QHash<qint64, std::pair<int, QString>>> Collector::Impl::readInvoiceContracts(bool buyers) const {
    if (!buyers) return std::nullopt;  // the purchase invoices have no index of their contract
    const QString data = p.dataFolder;
    namespace P1 = ddf::pard1;
    const db::SqlTable k1(data, n(P1::table_), QStringLiteral("k1"));
    const db::SqlTable k(data, n(ddf::sutart1::table_), QStringLiteral("k"));
    const QString contract = k1.field(n(P1::Sutartis));
    const QString sql =
        QStringLiteral("SELECT %1, %2, CASE WHEN %2 <> 0 THEN (SELECT %3 FROM %4 WHERE %5 AND %6 ORDER BY %7 LIMIT 1) END "
                       "FROM %8 WHERE %9 OR (%10 AND %11)")
            .arg(k1.field(n(P1::FaktNr)), contract, k.field(n(ddf::sutart1::SutNumeris)), k.from(),
                 k.where(n(ddf::sutart1::PirkPard), QStringLiteral("="), QStringLiteral("0")),
                 k.where(n(ddf::sutart1::Numeris), QStringLiteral("="), contract), k.key(n(ddf::sutart1::Pakeitimas)),
                 k1.from(), k1.where(n(P1::Sutartis), QStringLiteral(">"), QStringLiteral("0")))
            .arg(k1.where(n(P1::Sutartis), QStringLiteral("<"), QStringLiteral("0")),
                 // Above the blank's key: the blanks are most invoices.
                 k1.where(n(P1::Sutartis), QStringLiteral(">"), QStringLiteral("-1e308")));
    db::Query q(data);
    q.prepare(sql);
    QHash<qint64, std::pair<int, QString>> out;
    for (q.exec(); !q.eof(); q.next()) {
        bool ok = false;
        const qint64 number = q.integer(0, &ok);
        if (!ok) return std::nullopt;
        // As the collector reads the joined columns (Stream::i, Stream::s).
        const qint64 c = q.integer(1, &ok);
        const int value = int(ok || q.kind(1) == db::Query::Kind::Null ? c : q.value(1).toLongLong());
        if (value == 0) continue;
        QString text;
        switch (q.kind(2)) {
            case db::Query::Kind::Null: break;
            case db::Query::Kind::Text: text = QString::fromUtf8(q.utf8(2)); break;
            default: text = q.value(2).toString(); break;
        }
        out.insert(number, {value, text});
    }
    return out;
}

void Collector::Impl::openSide(Side &s) {
    const QString data = p.dataFolder;
    const bool b = s.buyers;
    namespace P1 = ddf::pard1;
    namespace B1 = ddf::pirknyg1;
    const db::SqlTable h(data, n(b ? P1::table_ : B1::table_), QStringLiteral("h"));
    const db::SqlTable m(data, n(ddf::Mter::table_), QStringLiteral("m"));
    const QString contractKind = b ? QStringLiteral("0") : QStringLiteral("1");
    // The header conditions every invoice statement shares.
    const QString headerWhere = QStringLiteral("%1 AND %2 = 'T' AND %3 <= :end")
                                    .arg(h.between(n(b ? P1::TpKodas : B1::TpKodas), QStringLiteral(":c1"),
                                                   QStringLiteral(":c2")),
                                         h.field(n(b ? P1::TPoz : B1::TPoz)), h.field(n(b ? P1::OData : B1::OData)));
    const QString clientKey = h.key(n(b ? P1::TpKodas : B1::TpKodas));
    // A statement in its order: read whole and ordered here when ties says
    // how rows of equal terms came (see primaryRest), else run by the engine
    // for each range. more binds what else the statement asks.
    auto defineStream = [this, &data, &s](Stream &stream, const OrderedSelect &st, const std::optional<QStringList> &ties,
                                      std::function<void(const Bind &)> more) {
        if (ties && s.walk) {
            std::vector<int> same;
            const QString sql = st.walked(*ties, &same);
            Binds binds = {{QStringLiteral("c1"), clients.from},
                           {QStringLiteral("c2"), clients.to},
                           {QStringLiteral("end"), p.periodTo}};
            if (more) more([&binds](const QString &name, const QVariant &value) { binds.append({name, value}); });
            stream.defineSorted(data, sql, std::move(binds), int(st.order.size() + ties->size()), s.quarters,
                                std::move(same));
        } else {
            stream.define(data, st.ordered(), [this, more](db::Query &q) {
                bindRange(q);
                if (more) more(binder(q));
            });
        }
    };
    // The contract's own number text of a contract of the side.
    auto contractText = [&](const QString &contract) {
        const db::SqlTable k(data, n(ddf::sutart1::table_), QStringLiteral("k"));
        return QStringLiteral("(SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %5 LIMIT 1)")
            .arg(k.field(n(ddf::sutart1::SutNumeris)), k.from(),
                 k.where(n(ddf::sutart1::PirkPard), QStringLiteral("="), contractKind),
                 k.where(n(ddf::sutart1::Numeris), QStringLiteral("="), contract),
                 k.key(n(ddf::sutart1::Pakeitimas)));
    };
    {
        QStringList c;
        c.resize(hCount);
        auto f = [&h](const char *field) { return h.field(n(field)); };
        c[hClient] = f(b ? P1::TpKodas : B1::TpKodas);
        c[hFaktNr] = f(b ? P1::FaktNr : B1::FaktNr);
        c[hFaktD] = f(b ? P1::FaktD : B1::FaktD);
        c[hOData] = f(b ? P1::OData : B1::OData);
        c[hPKodas] = f(b ? P1::PKodas : B1::PKodas);
        c[hDokumentoNr] = b ? f(P1::DokumentoNr) : QStringLiteral("NULL");
        c[hTFaktNr] = b ? QStringLiteral("NULL") : f(B1::TFaktNr);
        c[hBSask] = f(b ? P1::BSask : B1::BSask);
        c[hSuma] = f(b ? P1::Suma : B1::Suma);
        c[hPVMSu] = f(b ? P1::PVMSu : B1::PVMSu);
        // Read in the document currency only.
        c[hVsuma] = currencyMode ? f(b ? P1::Vsuma : B1::Vsuma) : QStringLiteral("NULL");
        c[hVKodas] = currencyMode ? f(b ? P1::VKodas : B1::VKodas) : QStringLiteral("NULL");
        c[hAvSuma] = f(b ? P1::AvSuma : B1::AvSuma);
        c[hRPoz] = f(b ? P1::RPoz : B1::RPoz);
        c[hMatAts] = f(b ? P1::MatAts : B1::Matats);
        c[hAvans] = f(b ? P1::Avans : B1::Avans);
        c[hTipas] = b ? f(P1::Tipas) : QStringLiteral("NULL");
        c[hIsKur] = f(b ? P1::IsKur : B1::IsKur);
        c[hMTerm] = QStringLiteral("NULL");  // the term is read through its join
        c[hTermKind] = m.field(n(ddf::Mter::Tipas));
        c[hTermDays] = m.field(n(ddf::Mter::Dienos));
        QString contract;
        if (b) {
            contract = f(P1::Sutartis);
        } else {
            // The entry's first purchase invoice: found by the least key
            // (an ORDER BY ... LIMIT 1 built a temporary tree for each entry).
            const db::SqlTable k(data, n(ddf::pirkim1::table_), QStringLiteral("k1"));
            const db::SqlTable kf(data, n(ddf::pirkim1::table_), QStringLiteral("kf"));
            contract = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 = (SELECT min(%4) FROM %5 WHERE %6))")
                           .arg(k.field(n(ddf::pirkim1::Sutartis)), k.from(), k.key(n(ddf::pirkim1::FaktNr)),
                                kf.key(n(ddf::pirkim1::FaktNr)), kf.from(),
                                kf.where(n(ddf::pirkim1::PKnyga), QStringLiteral("="), f(B1::FaktNr)));
        }
        c[hContract] = contract;
        // The text is read only of a contract (the collector reads it only
        // then): without the guard every header looked its contract up.
        c[hContractText] = QStringLiteral("CASE WHEN %1 <> 0 THEN %2 END").arg(contract, contractText(contract));
        if (b) {
            const db::SqlTable g(data, n(P1::table_), QStringLiteral("g"));
            const db::SqlTable gm(data, n(ddf::Mter::table_), QStringLiteral("gm"));
            c[hReturnedTermKind] =
                QStringLiteral(
                    "CASE WHEN %6 IS NOT NULL THEN (SELECT %1 FROM %2 JOIN %3 ON %4 WHERE %5) END")
                    .arg(gm.field(n(ddf::Mter::Tipas)), g.from(),
                         core::PaymentTermsSql(data, gm.alias()),
                         core::PaymentTermOn(gm.alias(), g.field(n(P1::MTerm))),
                         g.where(n(P1::FaktNr), QStringLiteral("="), f(P1::GrazFaktura)),
                         f(P1::GrazFaktura));
            c[hSupplierReturnDate] = QStringLiteral("NULL");
        } else {
            c[hReturnedTermKind] = QStringLiteral("NULL");
            // A return's date is that of the first other entry of the
            // supplier's number whose term differs.
            const db::SqlTable o(data, n(B1::table_), QStringLiteral("o"));
            c[hSupplierReturnDate] =
                QStringLiteral(
                    "CASE WHEN %1 = 'G' THEN (SELECT %2 FROM %3 WHERE %4 AND %5 = %6 AND "
                    "%7 IS NOT %8 ORDER BY %9 LIMIT 1) END")
                    .arg(m.field(n(ddf::Mter::Tipas)), o.field(n(B1::FaktD)), o.from(),
                         o.where(n(B1::TpKodas), QStringLiteral("="), f(B1::TpKodas)),
                         o.key(n(B1::TFaktNr)), h.key(n(B1::TFaktNr)),
                         core::TermCodeSql(o.field(n(B1::MTerm))), core::TermCodeSql(f(B1::MTerm)),
                         o.key(n(B1::FaktNr)));
        }
        OrderedSelect st;
        st.columns = c;
        st.first = h.from();
        st.joins = QStringLiteral("LEFT JOIN %1 ON %2")
                       .arg(core::PaymentTermsSql(data, m.alias()),
                            core::PaymentTermOn(m.alias(), f(b ? P1::MTerm : B1::MTerm)));
        st.where = headerWhere;
        st.order << clientKey << f(b ? P1::FaktD : B1::FaktD) << f(b ? P1::FaktNr : B1::FaktNr);
        // The invoice number is unique: the order is whole.
        defineStream(s.headers, st, QStringList(), {});
    }
    if (!currencyMode) {
        // The account lines of the invoices of the period.
        const db::SqlTable l(data, n(b ? ddf::pard3::table_ : ddf::pirknyg2::table_), QStringLiteral("l"));
        const QString lf = n(b ? ddf::pard3::FaktNr : ddf::pirknyg2::Faktnr);
        OrderedSelect st;
        st.columns << h.field(n(b ? P1::TpKodas : B1::TpKodas)) << l.field(lf) << l.field(QStringLiteral("Bsask"))
                   << l.field(QStringLiteral("Sapoz")) << l.field(QStringLiteral("Suma")) << l.field(QStringLiteral("Otipas"));
        st.first = h.from();
        st.joins = QStringLiteral("JOIN %1 ON %2")
                       .arg(l.from(), l.where(lf, QStringLiteral("="), h.field(n(b ? P1::FaktNr : B1::FaktNr))));
        st.where = QStringLiteral("%1 AND %2 >= :start").arg(headerWhere, h.field(n(b ? P1::OData : B1::OData)));
        st.order << clientKey << l.field(lf) << l.field(QStringLiteral("Bsask"));
        // Lines of one invoice and account came in the order of the line
        // table's key.
        defineStream(s.lines, st, primaryRest(l, {lf, QStringLiteral("Bsask")}),
                     [this](const Bind &bind) { bind(QStringLiteral("start"), p.periodFrom); });
    }
    if (b) {
        // The lines of the return invoices before the period.
        namespace P2 = ddf::pard2;
        const db::SqlTable l(data, n(P2::table_), QStringLiteral("l"));
        const db::SqlTable v(data, n(ddf::pvm::table_), QStringLiteral("v"));
        OrderedSelect st;
        st.columns << h.field(n(P1::TpKodas)) << l.field(n(P2::FaktNr)) << l.field(n(P2::GrazFaktura))
                   << l.field(n(P2::PrSuma)) << l.field(n(P2::Proc2)) << l.field(n(P2::PVMsuma)) << l.field(n(P2::Vsuma))
                   << v.field(n(ddf::pvm::PVMPr2));
        st.first = h.from();
        st.joins = QStringLiteral("JOIN %1 ON %2 LEFT JOIN %3 ON %4")
                       .arg(l.from(), l.where(n(P2::FaktNr), QStringLiteral("="), h.field(n(P1::FaktNr))), v.from(),
                            v.where(n(ddf::pvm::PVMKod), QStringLiteral("="), l.field(n(P2::PVM))));
        // Read once over all clients, the few return invoices are found
        // through the index of the invoice's kind, not among all headers.
        st.where = QStringLiteral("%1 AND %2 AND %3 < :start")
                       .arg(headerWhere,
                            s.walk ? h.where(n(P1::Tipas), QStringLiteral("="), QStringLiteral("'G'"))
                                   : h.field(n(P1::Tipas)) + QStringLiteral(" = 'G'"),
                            h.field(n(P1::OData)));
        st.order << clientKey << l.field(n(P2::FaktNr)) << l.field(n(P2::EilNr)) << l.field(n(P2::PrKodas));
        st.walkWhole = false;
        defineStream(s.returns, st, primaryRest(l, {n(P2::FaktNr), n(P2::EilNr), n(P2::PrKodas)}),
                     [this](const Bind &bind) { bind(QStringLiteral("start"), p.periodFrom); });
    }
    {
        // Advances used by the invoices, with the advance payment's date
        // and the lines that decide whether it counts in the ranges.
        const db::SqlTable a(data, n(b ? ddf::pard5::table_ : ddf::pirkim5::table_), QStringLiteral("a"));
        const db::SqlTable ph(data, n(b ? ddf::ipl1::table_ : ddf::mok1::table_), QStringLiteral("ph"));
        const QString lines = n(b ? ddf::ipl2::table_ : ddf::mok2::table_);
        const db::SqlTable x(data, lines, QStringLiteral("x"));
        const db::SqlTable y(data, lines, QStringLiteral("y"));
        const QString invoiceOfUsage = n(b ? ddf::pard5::FaktNr : ddf::pirkim5::SaskNr);
        QString join = a.where(invoiceOfUsage, QStringLiteral("="), h.field(n(b ? P1::FaktNr : B1::FaktNr)));
        if (!b) {
            // Of a purchase book entry, the rows of its first invoice.
            const db::SqlTable a2(data, n(ddf::pirkim5::table_), QStringLiteral("a2"));
            join += QStringLiteral(" AND %1 = (SELECT min(%2) FROM %3 WHERE %4)")
                        .arg(a.field(n(ddf::pirkim5::FaktNr)), a2.field(n(ddf::pirkim5::FaktNr)), a2.from(),
                             a2.where(n(ddf::pirkim5::SaskNr), QStringLiteral("="), h.field(n(B1::FaktNr))));
        }
        const QString lineOrder = settlingLineOrder(x);
        const QString firstLine = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1)");
        const QString xWhere = x.where(QStringLiteral("Mnum"), QStringLiteral("="), a.field(QStringLiteral("MokNr")));
        const QString anyPasses =
            QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 AND %3 >= :a1 AND %3 <= :a2 AND "
                           "ifnull(%4, 0) >= :d1 AND ifnull(%4, 0) <= :d2)")
                .arg(y.from(), y.where(QStringLiteral("Mnum"), QStringLiteral("="), a.field(QStringLiteral("MokNr"))),
                     y.field(QStringLiteral("Bsask")), y.field(QStringLiteral("Pkodas")));
        const QString sql =
            QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13 FROM %14 JOIN %15 ON %16 "
                           "LEFT JOIN %17 ON %18 WHERE %19 ORDER BY %20, %2, %21, %22")
                .arg(h.field(n(b ? P1::TpKodas : B1::TpKodas)), a.field(invoiceOfUsage), a.field(QStringLiteral("MokNr")),
                     a.field(QStringLiteral("Suma")), a.field(QStringLiteral("Vsuma")), a.field(QStringLiteral("Vkodas")),
                     a.field(QStringLiteral("SumMokVal")), a.field(QStringLiteral("KursoSask")),
                     a.field(QStringLiteral("KursoPasikeit")))
                .arg(ph.field(QStringLiteral("Mdata")),
                     firstLine.arg(x.field(QStringLiteral("Bsask")), x.from(), xWhere, lineOrder),
                     firstLine.arg(x.field(QStringLiteral("Pkodas")), x.from(), xWhere, lineOrder), anyPasses, h.from(),
                     a.from(), join, ph.from(),
                     ph.where(QStringLiteral("Mnum"), QStringLiteral("="), a.field(QStringLiteral("MokNr"))))
                .arg(headerWhere, clientKey, a.field(QStringLiteral("FaktNr")), a.field(QStringLiteral("MokNr")));
        auto bindUsages = [this](const Bind &bind) {
            bind(QStringLiteral("a1"), accounts.from);
            bind(QStringLiteral("a2"), accounts.to);
            bind(QStringLiteral("d1"), departments.from);
            bind(QStringLiteral("d2"), departments.to);
        };
        if (b && s.walk) {
            // Read once over all clients: the usages walked whole (few beside
            // the headers), each one's invoice found by its number; usages of
            // one invoice and payment came in the order of their table's key.
            OrderedSelect st;
            st.columns << h.field(n(P1::TpKodas)) << a.field(invoiceOfUsage) << a.field(QStringLiteral("MokNr"))
                       << a.field(QStringLiteral("Suma")) << a.field(QStringLiteral("Vsuma"))
                       << a.field(QStringLiteral("Vkodas")) << a.field(QStringLiteral("SumMokVal"))
                       << a.field(QStringLiteral("KursoSask")) << a.field(QStringLiteral("KursoPasikeit"))
                       << ph.field(QStringLiteral("Mdata"))
                       << firstLine.arg(x.field(QStringLiteral("Bsask")), x.from(), xWhere, lineOrder)
                       << firstLine.arg(x.field(QStringLiteral("Pkodas")), x.from(), xWhere, lineOrder) << anyPasses;
            st.first = a.from();
            st.joins = QStringLiteral("JOIN %1 ON %2 LEFT JOIN %3 ON %4")
                           .arg(h.from(), h.where(n(P1::FaktNr), QStringLiteral("="), a.field(invoiceOfUsage)), ph.from(),
                                ph.where(QStringLiteral("Mnum"), QStringLiteral("="), a.field(QStringLiteral("MokNr"))));
            st.where = headerWhere;
            st.order << clientKey << a.field(invoiceOfUsage) << a.field(QStringLiteral("FaktNr"))
                     << a.field(QStringLiteral("MokNr"));
            defineStream(s.usages, st, primaryRest(a, {invoiceOfUsage, QStringLiteral("MokNr")}), bindUsages);
        } else {
            s.usages.define(data, sql, [this, bindUsages](db::Query &q) {
                bindRange(q);
                bindUsages(binder(q));
            });
        }
    }
    {
        // The settling documents: receipts of buyers, payments of suppliers.
        const db::SqlTable mb(data, n(ddf::mokejim::table_), QStringLiteral("mb"));
        const db::SqlTable sl(data, n(b ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("l"));
        // Lines alike but for what the order leaves out came in the order of
        // the line table's key.
        // Read whole, the lines' contracts come from the contracts' invoices
        // read once.
        if (s.walk) s.contracts = readInvoiceContracts(b);
        defineStream(s.payments, settlingDocuments(data, b, !s.contracts, currencyMode),
                     primaryRest(sl, QStringList{QStringLiteral("Mnum")} + kSettlingLineOrder), {});

        // Advance returns: payments to buyers, receipts from suppliers.
        const QString rHeaders = n(b ? ddf::mok1::table_ : ddf::ipl1::table_);
        const QString rLines = n(b ? ddf::mok2::table_ : ddf::ipl2::table_);
        const db::SqlTable rh(data, rHeaders, QStringLiteral("h"));
        const db::SqlTable rl(data, rLines, QStringLiteral("l"));
        OrderedSelect st;
        st.columns << rh.field(QStringLiteral("Tpkodas")) << rh.field(QStringLiteral("Mnum"))
                   << rh.field(QStringLiteral("Mdata")) << rh.field(QStringLiteral("Pnum"))
                   << mb.field(n(ddf::mokejim::bsask)) << rl.field(QStringLiteral("TfaktNr"))
                   << rl.field(QStringLiteral("Faktd")) << rl.field(QStringLiteral("Bsask"))
                   << rl.field(QStringLiteral("Pkodas")) << rl.field(QStringLiteral("Suma"))
                   << rl.field(QStringLiteral("VSuma")) << rl.field(QStringLiteral("KursoSask"))
                   << rl.field(QStringLiteral("KursoPasikeit"));
        st.first = rh.from();
        st.joins = QStringLiteral("JOIN %1 ON %2 LEFT JOIN %3 ON %4")
                       .arg(rl.from(), rl.where(QStringLiteral("Mnum"), QStringLiteral("="), rh.field(QStringLiteral("Mnum"))),
                            mb.from(), mb.where(n(ddf::mokejim::mkod), QStringLiteral("="), rh.field(QStringLiteral("Mbud"))));
        st.where = QStringLiteral("%1 AND %2 = 'T' AND %3 = 2 AND %4 <= :end AND %5 = 'G'")
                       .arg(rh.between(QStringLiteral("Tpkodas"), QStringLiteral(":c1"), QStringLiteral(":c2")),
                            rh.field(QStringLiteral("Tpoz")), rh.field(QStringLiteral("Avans")),
                            rh.field(QStringLiteral("Mdata")), rl.field(QStringLiteral("Mpoz")));
        st.order << rh.key(QStringLiteral("Tpkodas")) << rh.field(QStringLiteral("Mnum"));
        for (const QString &f : kSettlingLineOrder) st.order << rl.field(f);
        defineStream(s.refunds, st, primaryRest(rl, QStringList{QStringLiteral("Mnum")} + kSettlingLineOrder), {});
    }
}

// Every confirmed act up to the period's end, each line for the client it
// counts for. Acts are few; they are read once.
void Collector::Impl::loadActs(Side &s) {
    const QString data = p.dataFolder;
    const bool b = s.buyers;
    const int own = b ? 2 : 1, counter = b ? 4 : 3;
    namespace S1 = ddf::Suder1;
    namespace S2 = ddf::Suder2;
    const db::SqlTable a(data, n(S1::table_), QStringLiteral("a"));
    const db::SqlTable l(data, n(S2::table_), QStringLiteral("l"));
    const db::SqlTable r(data, n(ddf::Suder3::table_), QStringLiteral("r"));
    const db::SqlTable x(data, n(b ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("x"));
    const db::SqlTable d(data, n(b ? ddf::pard1::table_ : ddf::pirknyg1::table_), QStringLiteral("d"));
    const QString actAccount =
        QStringLiteral("(SELECT %1 FROM %2 WHERE %3 AND ifnull(%4, 0) <> %5 ORDER BY %6 DESC, %7 DESC, %8 DESC LIMIT 1)")
            .arg(r.field(n(ddf::Suder3::Saskaita)), r.from(),
                 r.where(n(ddf::Suder3::Numeris), QStringLiteral("="), a.field(n(S1::Numeris))),
                 r.field(n(ddf::Suder3::Tipas)), QString::number(own), r.key(n(ddf::Suder3::Saskaita)),
                 r.key(n(ddf::Suder3::Tipas)), r.key(n(ddf::Suder3::Padalinys)));
    // The document's account of a line: a settling line's for advances, the
    // invoice's otherwise.
    const QString documentAccount =
        QStringLiteral("CASE WHEN %1 > 2 THEN (SELECT %2 FROM %3 WHERE %4 ORDER BY %5, %6, %7 LIMIT 1) "
                       "ELSE (SELECT %8 FROM %9 WHERE %10) END")
            .arg(l.field(n(S2::Tipas)), x.field(QStringLiteral("Bsask")), x.from(),
                 x.where(QStringLiteral("Mnum"), QStringLiteral("="), l.field(n(S2::SaskNr))),
                 x.field(QStringLiteral("Mbud")), x.field(QStringLiteral("Pnum")), x.field(QStringLiteral("Gkodas")),
                 d.field(QStringLiteral("BSask")), d.from())
            .arg(d.where(QStringLiteral("FaktNr"), QStringLiteral("="), l.field(n(S2::SaskNr))));
    QStringList c;
    c << a.field(n(S1::Numeris)) << a.field(n(S1::Data)) << a.field(n(S1::KlientoKodas))
      << a.field(n(S1::TiekejoKodas)) << actAccount << l.field(n(S2::Tipas)) << l.field(n(S2::SaskNr))
      << l.field(n(S2::FaktNr)) << l.field(n(S2::Data)) << l.field(n(S2::PKodas)) << l.field(n(S2::Vkodas))
      << l.field(n(S2::VApmSuma)) << l.field(n(S2::VKursas)) << l.field(n(S2::DApmSuma))
      << l.field(n(S2::KApmSuma)) << documentAccount;
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 JOIN %3 ON %4 WHERE %5 AND %6 = 'T' AND %7 IN (%8, %9) "
                       "ORDER BY %10, %11, %12, %13")
            .arg(selectList(c), a.from(), l.from(),
                 l.where(n(S2::Numeris), QStringLiteral("="), a.field(n(S1::Numeris))),
                 a.where(n(S1::Data), QStringLiteral("<="), QStringLiteral(":end")), a.field(n(S1::TPoz)),
                 l.field(n(S2::Tipas)), QString::number(own), QString::number(counter))
            .arg(a.field(n(S1::Numeris)), l.field(n(S2::Tipas)), l.field(n(S2::FaktNr)), l.field(n(S2::SaskNr)));
    db::Query q(data);
    q.prepare(sql);
    q.bind(QStringLiteral("end"), p.periodTo);
    for (q.exec(); !q.eof(); q.next()) {
        const qint64 klientas = q.value(2).toLongLong();
        const bool threeParty = !q.value(3).isNull() && q.value(3).toLongLong() != 0;
        const qint64 actClient = threeParty && !b ? q.value(3).toLongLong() : klientas;
        if (!clients.contains(actClient)) continue;
        const int department = q.value(9).toInt();
        if (!departments.contains(department)) continue;
        ActItem it;
        it.act = q.value(0).toLongLong();
        it.date = q.value(1).toString();
        it.account = q.value(4).toString();
        it.tipas = q.value(5).toInt();
        it.counter = it.tipas == counter;
        const QString sask = q.value(6).toString();
        const QString fakt = q.value(7).toString().trimmed();
        it.number = b ? sask : (fakt.isEmpty() ? sask : fakt);
        it.lineDate = q.value(8).toString();
        it.department = department;
        it.currency = q.value(10).toInt();
        const double rate = q.value(12).toDouble();
        // A covered amount not kept in the currency (older acts) is the covered amount itself.
        const double covered = q.value(11).isNull() ? (it.tipas == 2 || it.tipas == 3 ? q.value(13).toDouble()
                                                                                        : q.value(14).toDouble())
                                                    : q.value(11).toDouble();
        // A stored rate of 0 counts as 1.
        it.base = core::RoundToDecimals(2, covered * (rate == 0 ? 1 : rate));
        it.inCurrency = covered;
        it.documentAccount = q.value(15).toString();
        if (!accounts.from.isEmpty() && !accounts.contains(it.documentAccount)) continue;
        it.client = it.counter && threeParty ? q.value(3).toLongLong() : actClient;
        s.acts[it.client].push_back(it);
    }
}

// ---------------------------------------------------------------- invoices

void Collector::Impl::CollectInvoices(Side &s, ClientRows &rows) {
    const qint64 client = rows.client();
    const bool b = s.buyers;
    struct Line {
        QString Bsask;
        int Sapoz = 0;
        double Suma = 0;
        // Its kind (Otipas, trimmed) is "a", "k", "s".
        bool a = false, k = false, s = false;
    };
    struct Ret {
        qint64 graz = 0;
        double PrSuma = 0, Proc2 = 0, PVMsuma = 0;
        QVariant Vsuma;
        bool secondRate = false;
    };
    QHash<qint64, std::vector<Line>> lines;
    QHash<qint64, std::vector<Ret>> returns;
    QHash<qint64, std::vector<Usage>> usages;
    s.lines.skipBefore(client);
    for (; s.lines.at(client); s.lines.next())
        lines[s.lines.i(lFaktNr)].push_back(Line{s.lines.shared(lBsask), int(s.lines.i(lSapoz)), s.lines.d(lSuma),
                                                 s.lines.trimmedIs(lOtipas, QLatin1StringView("a")),
                                                 s.lines.trimmedIs(lOtipas, QLatin1StringView("k")),
                                                 s.lines.trimmedIs(lOtipas, QLatin1StringView("s"))});
    s.returns.skipBefore(client);
    for (; s.returns.at(client); s.returns.next()) {
        Ret r;
        r.graz = s.returns.i(rGraz);
        r.PrSuma = s.returns.d(rPrSuma);
        r.Proc2 = s.returns.d(rProc2);
        r.PVMsuma = s.returns.d(rPVMsuma);
        r.Vsuma = s.returns.v(rVsuma);
        r.secondRate = !s.returns.null(rPVMPr2) && std::fabs(s.returns.d(rPVMPr2)) > 0.009;
        returns[s.returns.i(rFaktNr)].push_back(r);
    }
    s.usages.skipBefore(client);
    for (; s.usages.at(client); s.usages.next()) {
        Usage u;
        u.MokNr = s.usages.i(uMokNr);
        u.Suma = s.usages.d(uSuma);
        u.Vsuma = s.usages.d(uVsuma);
        u.Vkodas = int(s.usages.i(uVkodas));
        u.SumMokVal = s.usages.d(uSumMokVal);
        u.KursoSask = s.usages.s(uKursoSask);
        u.KursoPasikeit = s.usages.d(uKursoPasikeit);
        u.paymentDate = s.usages.shared(uPaymentDate);
        u.firstAccount = s.usages.shared(uFirstAccount);
        u.firstDepartment = int(s.usages.i(uFirstDepartment));
        u.anyLinePasses = s.usages.i(uAnyPasses) != 0;
        usages[s.usages.i(uInvoice)].push_back(u);
    }
    Stream &h = s.headers;
    h.skipBefore(client);
    const int docType = b ? 2 : 4;
    for (; h.at(client); h.next()) {
        Working w;
        w.client = client;
        w.docType = docType;
        w.department = int(h.i(hPKodas));
        w.printedNr = b ? h.s(hDokumentoNr) : QString();
        const QString bsask = h.shared(hBSask);
        const QString odata = h.shared(hOData);
        const double avSuma = h.d(hAvSuma);
        const QString rpoz = h.null(hRPoz) || h.i(hRPoz) == 0 ? QString() : QString::number(h.i(hRPoz));
        const bool included = accounts.contains(bsask) && departments.contains(w.department);
        const bool advanceCovered = !included && avSuma > 0.009 && !(rpoz.isEmpty() || rpoz == bsask.trimmed());
        if (!included && !advanceCovered) continue;
        if (!h.null(hMatAts) && h.i(hMatAts) != 0) continue;
        if (h.trimmedIs(hTermKind, QLatin1StringView("K")) || h.trimmedIs(hTermKind, QLatin1StringView("L"))) continue;
        w.isReturn = h.trimmedIs(hTermKind, QLatin1StringView("G"));
        w.termDays = int(h.i(hTermDays));
        if (b && (w.isReturn || h.trimmedIs(hTipas, QLatin1StringView("G"))) &&
            h.trimmedIs(hReturnedTermKind, QLatin1StringView("K")))
            continue;
        const bool advanceInvoice = h.i(hAvans) == 1;
        if (advanceInvoice && p.content == SummaryContent::TradeDebts) continue;
        w.contract = int(h.i(hContract));
        w.contractText = w.contract != 0 ? h.s(hContractText) : QString();
        const qint64 faktNr = h.i(hFaktNr);
        const QString tfaktnr = h.s(hTFaktNr);
        if (advanceCovered || (!advanceInvoice && p.content == SummaryContent::Advances)) {
            if (std::fabs(avSuma) <= 0.001) continue;
            w.docDate = w.periodDate = h.shared(hFaktD);
            w.number = b ? QString::number(faktNr) : tfaktnr;
            const auto it = usages.constFind(faktNr);
            if (it != usages.cend())
                AddAdvanceUsages(rows, w, b, !inPeriod(w.periodDate), w.number, *it);
            continue;
        }
        w.docDate = h.shared(hFaktD);
        w.operDate = w.periodDate = odata;
        const bool periodInvoice = inPeriod(w.periodDate);
        bool linesAdded = false;
        if (b) {
            w.number = QString::number(faktNr);
            if (h.trimmedIs(hTipas, QLatin1StringView("G")) && !periodInvoice) {
                // A return before the period lands on the invoices it returns.
                w.isReturn = true;
                const QString number = w.number;
                const auto it = returns.constFind(faktNr);
                if (it != returns.cend()) {
                    for (const Ret &r : *it) {
                        Working lw = w;
                        lw.number = QString::number(r.graz);
                        lw.kind.clear();
                        lw.account = bsask;
                        double base = r.PrSuma + core::RoundToDecimals(2, r.PrSuma * r.Proc2 / 100);
                        if (!r.secondRate) base += r.PVMsuma;
                        lw.amount = base;
                        lw.currency = 0;
                        if (currencyMode) {
                            lw.currency = int(h.i(hVKodas));
                            if (!r.Vsuma.isNull()) {
                                const double v = r.Vsuma.toDouble();
                                double cur = v + core::RoundToDecimals(2, v * r.Proc2 / 100);
                                if (h.i(hVKodas) == 0 && !r.secondRate) cur += r.PVMsuma;
                                lw.amount = cur;
                            }
                        }
                        AddDebtRow(rows, lw, b);
                    }
                }
                w.number = number;
                linesAdded = true;
            }
        } else {
            w.number = tfaktnr;
            if (w.isReturn && !h.null(hSupplierReturnDate)) w.docDate = h.s(hSupplierReturnDate);
            if (w.number.trimmed().isEmpty() && periodInvoice) w.number = QString::number(faktNr);
        }
        w.account = bsask;
        w.amount = h.d(hSuma);
        w.kind.clear();
        if (currencyMode) {
            w.amount = h.null(hVsuma) ? h.d(hSuma) : h.d(hVsuma);
            w.currency = int(h.i(hVKodas));
        }
        if (!linesAdded && periodInvoice && !currencyMode) {
            const auto it = lines.constFind(faktNr);
            if (it != lines.cend()) {
                for (const Line &l : *it) {
                    if (l.k) continue;
                    // The cost-of-sales and stock rows of a sale are no part
                    // of what the buyer owes: listed, they showed the cost as
                    // the buyer's turnover.
                    if (b && l.s) continue;
                    Working lw = w;
                    lw.account = l.Bsask;
                    lw.amount = l.Suma;
                    if (b) {
                        const int side = w.isReturn ? 1 : 2;
                        if (l.Sapoz == side && !l.a) {
                        } else if (l.Sapoz == 1 && l.a) {
                            lw.offset = true;
                        } else {
                            continue;
                        }
                    } else {
                        lw.offset = l.a;
                    }
                    AddDebtRow(rows, lw, b);
                }
            }
            if (!b && h.i(hIsKur) != 99 && std::fabs(h.d(hPVMSu)) > 0.001) {
                Working lw = w;
                lw.account = QStringLiteral("PVM");
                lw.amount = h.d(hPVMSu);
                AddDebtRow(rows, lw, b);
            }
            Working dw = w;
            dw.kind = QStringLiteral("D");
            AddDebtRow(rows, dw, b);
            linesAdded = true;
        }
        if (!linesAdded) AddDebtRow(rows, w, b);
        const auto it = usages.constFind(faktNr);
        if (it != usages.cend()) AddAdvanceUsages(rows, w, b, !periodInvoice, w.number, *it);
    }
}

// TfKlientoSkola.AddAdvanceUsages.
void Collector::Impl::AddAdvanceUsages(ClientRows &rows, Working &w, bool buyers, bool invoiceBefore,
                                       const QString &invoiceNumber, const std::vector<Usage> &usages) {
    if (!clientPasses(w.client)) return;
    for (const Usage &u : usages) {
        const double amount = currencyMode ? u.Vsuma : u.Suma;
        if (invoiceBefore) {
            const int i = rows.find(w.docDate, w.number);
            if (i >= 0) (buyers ? rows.rows()[size_t(i)].KreditoLikutis : rows.rows()[size_t(i)].DebetoLikutis) += amount;
        } else {
            const int i = rows.find(w.docDate, w.number, currencyMode ? QString() : QStringLiteral("D"));
            if (i >= 0) {
                DebtDocumentRow &r = rows.rows()[size_t(i)];
                (buyers ? r.KreditoApyvarta : r.DebetoApyvarta) += amount;
                r.AvansoSuma += amount;
            }
        }
        if (p.content != SummaryContent::TradeDebts) {
            const QString docDate = w.docDate;
            Working pw = w;
            pw.currency = currencyMode ? u.Vkodas : 0;
            AddAdvancePaymentRow(rows, pw, buyers, invoiceBefore, invoiceNumber, u);
            w.docDate = docDate;
        }
    }
}

// TfKlientoSkola.AddAdvancePaymentRow.
void Collector::Impl::AddAdvancePaymentRow(ClientRows &rows, Working &w, bool buyers, bool invoiceBefore,
                                           const QString &invoiceNumber, const Usage &u) {
    double amount = currencyMode ? u.SumMokVal : (invoiceBefore ? u.Suma + u.KursoPasikeit : u.Suma);
    w.settlingNr = QString::number(u.MokNr);
    w.account.clear();
    QString numberText = invoiceNumber;
    if (invoiceBefore) {
        w.docDate = u.paymentDate;
        numberText = QString::number(u.MokNr);
    }
    const bool passes = accounts.single() ? u.anyLinePasses
                                          : accounts.contains(u.firstAccount) && departments.contains(u.firstDepartment);
    if (!passes) return;
    AddAdvanceUsageRow(rows, w, buyers, invoiceBefore, QString::number(u.MokNr), u.paymentDate, numberText, amount);
    if (!currencyMode && !invoiceBefore && std::fabs(u.KursoPasikeit) > 0.001) {
        w.account = u.KursoSask;
        AddAdvanceUsageRow(rows, w, buyers, invoiceBefore, QString::number(u.MokNr), u.paymentDate,
                           QStringLiteral("KursoPasikeitimas"), u.KursoPasikeit);
        addAccountTurnover(u.KursoSask, u.KursoPasikeit, w.debitSide);
    }
}

// TfKlientoSkola.AddAdvanceUsageRow.
void Collector::Impl::AddAdvanceUsageRow(ClientRows &rows, Working &w, bool buyers, bool invoiceBefore,
                                         const QString &number, const QString &paymentDate,
                                         const QString &invoiceNumberText, double amount) {
    if (!clientPasses(w.client)) return;
    int at = invoiceBefore ? rows.find(w.docDate, number) : -1;
    if (at < 0) {
        DebtDocumentRow r;
        r.Tpkodas = w.client;
        r.DokumentNr = number;
        r.DokumentData = paymentDate;
        r.DokumentTipas = w.docType;
        r.MokejimNr = invoiceNumberText;
        r.MokejimData = w.docDate;
        r.Saskaita = w.account;
        r.Vkodas = w.currency;
        r.OperData = paymentDate;
        r.Dpoz = QStringLiteral("R");
        at = rows.append(std::move(r));
    }
    DebtDocumentRow &r = rows.rows()[size_t(at)];
    if (invoiceBefore) {
        (buyers ? r.DebetoLikutis : r.KreditoLikutis) += amount;
        return;
    }
    if (buyers) {
        if (amount >= 0.001) {
            r.DebetoApyvarta += amount;
            w.debitSide = true;
        } else {
            r.KreditoApyvarta += std::fabs(amount);
            w.debitSide = false;
        }
    } else if (amount < 0.001) {
        r.DebetoApyvarta += std::fabs(amount);
        w.debitSide = true;
    } else {
        r.KreditoApyvarta += amount;
        w.debitSide = false;
    }
}

// ---------------------------------------------------------------- settling documents

void Collector::Impl::CollectPayments(Side &s, ClientRows &rows) {
    const qint64 client = rows.client();
    const bool b = s.buyers;
    Stream &q = s.payments;
    q.skipBefore(client);
    for (; q.at(client); q.next()) {
        const int avans = int(q.i(pAvans));
        if (avans == 1 && p.content == SummaryContent::TradeDebts) continue;
        if (avans != 1 && p.content == SummaryContent::Advances) continue;
        if (currencyMode && q.t(pPnum) == QLatin1String(kRateRevaluation)) continue;
        if (!accounts.contains(q.shared(pBsask)) || !departments.contains(q.i(pPkodas))) continue;
        if (q.trimmedIs(pMpoz, QLatin1StringView("M")) || q.trimmedIs(pMpoz, QLatin1StringView("G"))) continue;
        Working w;
        w.client = client;
        w.docType = b ? 3 : 5;
        w.printedNr = q.s(pPnum);
        w.periodDate = q.shared(pOdata);
        w.settlingNr = QString::number(q.i(pMnum));
        w.account = q.shared(pMethodAccount);
        w.kind = QStringLiteral("M");
        w.currency = currencyMode ? int(q.i(pVkodas)) : 0;
        if (avans == 1) {
            w.number = QString::number(q.i(pMnum));
            w.docDate = q.shared(pOdata);
        } else {
            w.number = b ? QString::number(q.i(pFaktNr)) : q.s(pTfaktNr);
            w.docDate = q.shared(pFaktd);
        }
        w.amount = q.d(pSuma);
        if (currencyMode) w.amount = std::fabs(q.d(pSumDokVal)) > 0.001 ? q.d(pSumDokVal) : q.d(pVSuma);
        if (s.contracts) {
            // Only a whole number equals an invoice's number.
            const auto it = q.integral(pFaktNr) ? s.contracts->constFind(q.i(pFaktNr)) : s.contracts->cend();
            if (it != s.contracts->cend()) {
                w.contract = it->first;
                w.contractText = it->second;
            }
        } else {
            w.contract = int(q.i(pContract));
            w.contractText = w.contract != 0 ? q.s(pContractText) : QString();
        }
        AddDebtRow(rows, w, b);
        if (!currencyMode && avans != 1 && std::fabs(q.d(pKursoPasikeit)) > 0.001) {
            Working x = w;
            x.account = q.s(pKursoSask);
            x.amount = b ? -q.d(pKursoPasikeit) : q.d(pKursoPasikeit);
            x.exchange = true;
            AddDebtRow(rows, x, b);
        }
    }
}

void Collector::Impl::CollectAdvanceReturns(Side &s, ClientRows &rows) {
    const qint64 client = rows.client();
    const bool b = s.buyers;
    Stream &q = s.refunds;
    q.skipBefore(client);
    for (; q.at(client); q.next()) {
        if (currencyMode && q.t(fPnum) == QLatin1String(kRateRevaluation)) continue;
        if (!accounts.contains(q.shared(fBsask)) || !departments.contains(q.i(fPkodas))) continue;
        Working w;
        w.client = client;
        w.docType = b ? 5 : 3;
        w.printedNr = q.s(fPnum);
        w.periodDate = q.shared(fMdata);
        w.settlingNr = QString::number(q.i(fMnum));
        w.account = q.shared(fMethodAccount);
        w.kind = QStringLiteral("M");
        w.number = q.s(fTfaktNr);
        w.docDate = q.shared(fFaktd);
        w.amount = currencyMode ? q.d(fVSuma) : q.d(fSuma);
        AddDebtRow(rows, w, b);
        if (!currencyMode && std::fabs(q.d(fKursoPasikeit)) > 0.001) {
            Working x = w;
            x.account = q.s(fKursoSask);
            x.amount = b ? q.d(fKursoPasikeit) : -q.d(fKursoPasikeit);
            x.exchange = true;
            AddDebtRow(rows, x, b);
        }
    }
}

void Collector::Impl::CollectSettlementActs(Side &s, ClientRows &rows) {
    const auto it = s.acts.constFind(rows.client());
    if (it == s.acts.cend()) return;
    for (const ActItem &a : *it) {
        Working w;
        w.client = a.client;
        w.docType = 12;
        w.kind = QStringLiteral("E");
        w.periodDate = a.date;
        w.settlingNr = QString::number(a.act);
        w.account = a.account;
        w.number = a.number;
        w.docDate = a.lineDate;
        w.currency = currencyMode ? a.currency : 0;
        w.amount = currencyMode ? a.inCurrency : a.base;
        if (a.counter) {
            w.amount = -w.amount;
            w.offset = true;
        }
        AddDebtRow(rows, w, s.buyers);
    }
}

// ---------------------------------------------------------------- the collector

Collector::Collector(const DebtSummaryParams &params, AccountTurnovers &turnovers)
    : d_(std::make_unique<Impl>(params, turnovers)) {
    d_->clients = clientRangeOf(params.clientRange);
    d_->categories = smallRangeOf(params.categoryRange);
    d_->departments = smallRangeOf(params.departmentRange);
    d_->agents = smallRangeOf(params.agentRange);
    d_->accounts = accountRangeOf(params.accountRange);
    d_->currencyMode = params.documentCurrency;
}

// The blocks the read rows gave back and no store took go back to the system.
Collector::~Collector() {
    d_.reset();
    dropPackedBlocks();
}

void Collector::start() {
    const bool sides[2] = {d_->p.buyers, !d_->p.buyers};
    d_->total = 0;
    for (int i = 0; i < (d_->p.bothSides ? 2 : 1); ++i) {
        auto s = std::make_unique<Side>();
        s->buyers = sides[i];
        const db::SqlTable h(d_->p.dataFolder, n(s->buyers ? ddf::pard1::table_ : ddf::pirknyg1::table_),
                             QStringLiteral("h"));
        // The index's key column alone: the count reads no row of the table.
        const QString key = h.key(QStringLiteral("TpKodas"));
        db::Query q(d_->p.dataFolder);
        q.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 >= :c1 AND %2 <= :c2").arg(h.from(), key));
        q.bind(QStringLiteral("c1"), d_->clients.from);
        q.bind(QStringLiteral("c2"), d_->clients.to);
        q.exec();
        s->inRange = q.value(0).toLongLong();
        // Against the rows ever added (the last row id: no walk of the table).
        q.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(h.addedOrder(), h.from()));
        s->walk = s->inRange > 0 && s->inRange * 2 >= q.value(0).toLongLong();
        if (s->walk) {
            q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= :c1 AND %1 <= :c2 ORDER BY %1 LIMIT 1 OFFSET :k")
                          .arg(key, h.from()));
            for (int k = 1; k < 4; ++k) {
                q.bind(QStringLiteral("c1"), d_->clients.from);
                q.bind(QStringLiteral("c2"), d_->clients.to);
                q.bind(QStringLiteral("k"), s->inRange * k / 4);
                q.exec();
                if (!q.eof()) s->quarters.push_back(q.value(0).toLongLong());
            }
        }
        d_->total += s->inRange;
        d_->openSide(*s);
        if (d_->p.content != SummaryContent::Advances) d_->loadActs(*s);
        d_->sides.push_back(std::move(s));
    }
}

qint64 Collector::position() const {
    qint64 at = 0;
    for (const auto &s : d_->sides) at += s->headers.read();
    return at;
}

qint64 Collector::total() const { return d_->total; }

void Collector::setCancel(std::function<bool()> cancel) { d_->cancel = std::move(cancel); }

bool Collector::cancelled() const { return d_->cancelled; }

std::optional<qint64> Collector::Impl::rangeEnd(const Side &s, std::optional<qint64> after) const {
    const db::SqlTable h(p.dataFolder, n(s.buyers ? ddf::pard1::table_ : ddf::pirknyg1::table_), QStringLiteral("h"));
    const QString client = n(s.buyers ? ddf::pard1::TpKodas : ddf::pirknyg1::TpKodas);
    // The index's key column alone: the walk reads no row of the table (a
    // blank client's key is below every client of a range).
    const QString key = h.key(client);
    db::Query q(p.dataFolder);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 %3 :a AND %1 <= :b ORDER BY %1 LIMIT 1 OFFSET %4")
                  .arg(key, h.from(), after ? QStringLiteral(">") : QStringLiteral(">="))
                  .arg(headersPerRange));
    q.bind(QStringLiteral("a"), after ? *after : clients.from);
    q.bind(QStringLiteral("b"), clients.to);
    q.exec();
    if (q.eof()) return std::nullopt;
    return q.value(0).toLongLong();
}

void setHeadersPerRange(int headers) { headersPerRange = headers > 0 ? headers : kHeadersPerRange; }

void setWholeReads(WholeReads mode) { wholeReads = mode; }
void setSharedReadHook(std::function<void(bool)> hook) { sharedReadHook = std::move(hook); }
int wholeReadsElsewhere() { return readElsewhere; }

// The statements read whole are most of the summary's time, each on its
// own: they are read side by side, other threads each over a read-only
// connection of its own. Meanwhile the engine's connection holds its read
// of the data folder from before any of them starts to after the last ends,
// so no other process commits in between and every statement reads the
// state this thread reads (as one after the other here they would not even
// be sure to). A statement another thread could not read (its read lock
// refused: a writer waiting for the readers to go) or failed is read here
// afterwards, under the same hold, as before; an error is then this
// thread's. Inside a write transaction (rows other connections do not see)
// everything is read here.
void Collector::Impl::readWhole() {
    readElsewhere = 0;
    std::vector<Stream *> unread;
    // The largest first, so the last to end is a small one.
    for (int kind = 0; kind < 6; ++kind) {
        for (const auto &s : sides) {
            Stream *const order[] = {&s->lines, &s->headers, &s->payments, &s->usages, &s->refunds, &s->returns};
            if (order[kind]->unread()) unread.push_back(order[kind]);
        }
    }
    const bool forced = wholeReads == WholeReads::Threads;
    const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 2);
    // Forced (tests), every statement goes to the other threads.
    const size_t readers = forced ? std::min(unread.size(), kReaders)
                                  : std::min({unread.empty() ? 0 : unread.size() - 1, kReaders, cores - 1});
    if (wholeReads == WholeReads::OneThread || readers == 0 || db::inTransaction()) return;
    // A worker helps only where a processor is free. With the load average
    // at the processors' number or above none is, and a worker's own costs
    // (its connection, its cold cache) come out of this program's share:
    // measured, the summary then took longer than on this thread alone.
    double load = 0;
    if (!forced && getloadavg(&load, 1) == 1 && load >= double(cores)) return;
    std::optional<db::SharedRead> hold;
    try {
        hold.emplace(QStringList{p.dataFolder});
    } catch (const db::DbError &) {
        return;  // the reads here meet whatever it met
    }
    if (sharedReadHook) sharedReadHook(true);
    struct Task {
        Stream *stream;
        std::unique_ptr<SortedRows> rows;  // read on another thread
    };
    std::vector<Task> tasks;
    for (Stream *st : unread) tasks.push_back(Task{st, nullptr});
    std::vector<std::unique_ptr<db::ReadConnection>> connections;
    for (size_t k = 0; k < readers; ++k) connections.push_back(std::make_unique<db::ReadConnection>());
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex m;
    std::condition_variable ended;
    size_t running = 0;
    auto work = [&](db::ReadConnection &c) {
        for (size_t i; !stop.load() && (i = next.fetch_add(1)) < tasks.size();) {
            try {
                if (!tasks[i].stream->readOn(c, stop, tasks[i].rows)) tasks[i].rows.reset();
            } catch (...) {
                tasks[i].rows.reset();  // read again here, which reports what fails
            }
        }
        const std::lock_guard<std::mutex> lock(m);
        --running;
        ended.notify_all();
    };
    std::vector<std::thread> threads;
    // Whatever way this scope is left, no thread outlives it.
    struct Join {
        std::atomic<bool> &stop;
        std::vector<std::thread> &threads;
        ~Join() {
            if (std::uncaught_exceptions()) stop = true;
            for (std::thread &t : threads) t.join();
        }
    } join{stop, threads};
    for (auto &c : connections) {
        {
            const std::lock_guard<std::mutex> lock(m);
            ++running;
        }
        try {
            threads.emplace_back(work, std::ref(*c));
        } catch (const std::system_error &) {
            const std::lock_guard<std::mutex> lock(m);
            --running;
        }
    }
    auto cancelRequested = [this, &stop] {
        if (!stop && cancel && cancel()) stop = true;
        return stop.load();
    };
    if (!forced) {
        for (size_t i; !cancelRequested() && (i = next.fetch_add(1)) < tasks.size();) tasks[i].stream->load();
    }
    {
        std::unique_lock<std::mutex> lock(m);
        while (running > 0) {
            lock.unlock();
            cancelRequested();
            lock.lock();
            ended.wait_for(lock, std::chrono::milliseconds(20));
        }
    }
    for (std::thread &t : threads) t.join();
    threads.clear();
    if (stop) {
        cancelled = true;
        if (sharedReadHook) sharedReadHook(false);
        return;
    }
    for (Task &t : tasks) {
        if (!t.stream->unread()) continue;
        if (t.rows) {
            t.stream->adopt(std::move(t.rows));
            ++readElsewhere;
        } else {
            t.stream->load();
        }
    }
    connections.clear();
    if (sharedReadHook) sharedReadHook(false);
}

bool Collector::nextRange() {
    auto &r = d_->range;
    if (r.done) return false;
    if (!r.started) {
        d_->readWhole();
        if (d_->cancelled) {
            r.done = true;
            return false;
        }
    }
    const std::optional<qint64> after = r.started ? std::optional<qint64>(r.to) : std::nullopt;
    std::optional<qint64> end;
    for (const auto &s : d_->sides) {
        const std::optional<qint64> e = d_->rangeEnd(*s, after);
        if (e && (!end || *e < *end)) end = e;
    }
    r.from = after ? *after + 1 : d_->clients.from;
    r.to = end ? *end : d_->clients.to;
    r.last = end ? *end : std::numeric_limits<qint64>::max();
    r.done = !end;
    r.started = true;
    for (const auto &s : d_->sides)
        for (Stream *st : {&s->headers, &s->lines, &s->returns, &s->usages, &s->payments, &s->refunds}) st->run(r.to);
    return true;
}

std::optional<qint64> Collector::nextClient() const {
    std::optional<qint64> best;
    auto consider = [&best](qint64 c) {
        if (!best || c < *best) best = c;
    };
    for (const auto &s : d_->sides) {
        for (const Stream *st : {&s->headers, &s->lines, &s->returns, &s->usages, &s->payments, &s->refunds})
            if (!st->atEnd()) consider(st->client());
        // An act's client may lie outside the client range (the supplier of
        // a three-party act): the last range takes every one left.
        if (!s->acts.isEmpty() && s->acts.firstKey() <= d_->range.last) consider(s->acts.firstKey());
    }
    return best;
}

void Collector::collect(ClientRows &rows) {
    const qint64 c = rows.client();
    for (const auto &s : d_->sides) {
        d_->CollectInvoices(*s, rows);
        d_->CollectPayments(*s, rows);
        if (d_->p.content != SummaryContent::Advances) d_->CollectSettlementActs(*s, rows);
        s->acts.remove(c);
        if (d_->p.content != SummaryContent::TradeDebts) d_->CollectAdvanceReturns(*s, rows);
        // Whatever of the client a collector left unread.
        for (Stream *st : {&s->headers, &s->lines, &s->returns, &s->usages, &s->payments, &s->refunds})
            while (st->at(c)) st->next();
    }
}

const ClientInfo &Collector::client(qint64 code) { return d_->clientInfo(code); }

}  // namespace detail
}  // namespace debts
