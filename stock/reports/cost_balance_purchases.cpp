#include "stock/reports/cost_balance_purchases.h"

#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <algorithm>
#include <string>
#include <tuple>

namespace stock {

namespace {

QString cpT(const char *name) { return QString::fromLatin1(name); }

// A column read as QVariant::toLongLong and toDouble read it, without the
// QVariant for the usual kinds.
qint64 cpInteger(const db::Query &q, int c) {
    switch (q.kind(c)) {
    case db::Query::Kind::Integer: return q.integer(c);
    case db::Query::Kind::Null: return 0;
    default: return q.value(c).toLongLong();
    }
}

double cpReal(const db::Query &q, int c) {
    switch (q.kind(c)) {
    case db::Query::Kind::Integer:
    case db::Query::Kind::Real: return q.real(c);
    case db::Query::Kind::Null: return 0;
    default: return q.value(c).toDouble();
    }
}

// Marks and kinds as small numbers, dates as yyyymmdd, as the document
// line reader's statements give them.
QString cpMark(const QString &column) {
    return QStringLiteral("CASE WHEN trim(%1) = 'T' THEN 2 WHEN trim(%1) <> '' THEN 1 ELSE 0 END").arg(column);
}

QString cpIs(const QString &column, const char *value) {
    return QStringLiteral("CASE WHEN trim(%1) = '%2' THEN 1 ELSE 0 END").arg(column, QLatin1String(value));
}

// A date text as the document line reader's statements turn it into a
// number: characters 1-4, 6-7 and 9-10 joined, then the whole number the
// joined text begins with (blanks before it skipped; none: 0), as SQLite
// casts a text to an integer. Done here, a line costs the engine no texts.
int cpDateNumber(QByteArrayView utf8) {
    if (utf8.isNull())
        return 0;
    std::u32string chars;
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; });
    if (ascii) {
        for (char c : utf8)
            chars.push_back(char32_t(uchar(c)));
    } else {
        for (char32_t c : QString::fromUtf8(utf8).toUcs4())
            chars.push_back(c);
    }
    std::u32string joined;
    for (auto [from, count] : {std::pair<size_t, size_t>{0, 4}, {5, 2}, {8, 2}})
        if (from < chars.size())
            joined += chars.substr(from, count);
    size_t i = 0;
    while (i < joined.size() && (joined[i] == U' ' || (joined[i] >= U'\t' && joined[i] <= U'\r')))
        ++i;
    bool negative = false;
    if (i < joined.size() && (joined[i] == U'-' || joined[i] == U'+'))
        negative = joined[i++] == U'-';
    qint64 v = 0;
    for (; i < joined.size() && joined[i] >= U'0' && joined[i] <= U'9'; ++i)
        v = v * 10 + (joined[i] - U'0');  // at most 8 digits
    return int(negative ? -v : v);
}

}  // namespace

// The headers are read once, by number; then the lines in their table's
// order, each taking its header's values, kept or dropped at once, and the
// kept ones put in order.
PurchaseLinesKept::PurchaseLinesKept(const QString &dataFolder, const CodeRange &goods, const QString &lastDate,
                                     const Keep &keep) {
    using namespace ddf;
    const QString f = dataFolder;
    QHash<qint64, quint32> heads;
    {
        const db::SqlTable h(f, cpT(pirkim1::table_), QStringLiteral("h"));
        const db::SqlTable m(f, cpT(Mter::table_), QStringLiteral("m"));
        db::Query q(f);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 LEFT JOIN %7 ON %8")
                      .arg(h.field(cpT(pirkim1::FaktNr)), h.field(cpT(pirkim1::PKodas)),
                           cpMark(h.field(cpT(pirkim1::TPoz))), cpIs(h.field(cpT(pirkim1::Tipas)), "G"),
                           cpIs(m.field(cpT(Mter::Tipas)), "G"), h.from(), m.from(),
                           m.where(cpT(Mter::Kodas), QStringLiteral("="), h.field(cpT(pirkim1::MTerm)))));
        DocLine head;
        for (q.exec(); !q.eof(); q.next()) {
            head.headDepartment = int(cpInteger(q, 1));
            head.headMark = DocMark(cpInteger(q, 2));
            head.returnDocument = cpInteger(q, 3) != 0;
            head.returnTerm = cpInteger(q, 4) != 0;
            // A number twice (a term met twice): the last row's values.
            const qint64 number = cpInteger(q, 0);
            const auto at = heads.constFind(number);
            if (at != heads.constEnd()) {
                heads_[*at] = head;
                continue;
            }
            heads.insert(number, quint32(heads_.size()));
            heads_.push_back(head);
        }
    }
    const db::SqlTable l(f, cpT(pirkim2::table_), QStringLiteral("l"));
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE %11 <= :last")
                      .arg(l.field(cpT(pirkim2::PrKodas)), l.field(cpT(pirkim2::FaktD)),
                           l.field(cpT(pirkim2::FaktNr)), l.field(cpT(pirkim2::EilNr)), l.field(cpT(pirkim2::Pkodas)),
                           l.field(cpT(pirkim2::PrKiekis)), l.field(cpT(pirkim2::PrKaina)),
                           l.field(cpT(pirkim2::PrSuma)), l.field(cpT(pirkim2::PiSuma)))
                      .arg(l.from(), l.field(cpT(pirkim2::FaktD)));
    if (goods.given)
        sql += QStringLiteral(" AND ") + l.between(cpT(pirkim2::PrKodas), QStringLiteral(":lo"), QStringLiteral(":hi"));
    db::Query q(f);
    q.prepare(sql);
    q.bind(QStringLiteral("last"), lastDate);
    if (goods.given) {
        q.bind(QStringLiteral("lo"), goods.from);
        q.bind(QStringLiteral("hi"), goods.to);
    }
    // Room for every line (pages not written are not taken).
    rows_.reserve(rowsToReserve(f, l));
    // A document's lines mostly stand together: its header is looked up once.
    DocLine line;
    quint32 head = 0;
    bool headed = false, known = false;
    qint64 number = 0;
    for (q.exec(); !q.eof(); q.next()) {
        const qint64 n = cpInteger(q, 2);
        if (!known || n != number) {
            const auto h = heads.constFind(n);
            number = n;
            known = true;
            headed = h != heads.constEnd();
            if (headed) {
                head = *h;
                line = heads_[head];
            }
        }
        if (!headed)
            continue;  // a line without its header
        line.goods = int(cpInteger(q, 0));
        line.date = cpDateNumber(q.kind(1) == db::Query::Kind::Text ? q.utf8(1) : QByteArrayView());
        line.number = n;
        line.lineNo = cpInteger(q, 3);
        line.lineDepartment = q.kind(4) == db::Query::Kind::Null ? DocLine::kBlank : int(cpInteger(q, 4));
        line.quantity = cpReal(q, 5);
        line.price = cpReal(q, 6);
        line.amount = cpReal(q, 7);
        line.costShare = cpReal(q, 8);
        if (!keep(line))
            continue;
        rows_.push_back({line.number, line.lineNo, line.quantity, line.price, line.amount, line.costShare, line.goods,
                         line.date, line.lineDepartment, head});
    }
    // By goods through small keys, then each item's lines by date, number
    // and line, ties in the order read, as the document line reader has them.
    std::vector<quint64> keys(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        keys[i] = (quint64(quint32(rows_[i].goods) ^ 0x80000000u) << 32) | quint64(i);
    std::sort(keys.begin(), keys.end());
    order_.resize(rows_.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order_[i] = quint32(keys[i]);
    keys = {};
    const auto before = [this](quint32 a, quint32 b) {
        const Row &x = rows_[a], &y = rows_[b];
        return std::tie(x.date, x.number, x.lineNo, a) < std::tie(y.date, y.number, y.lineNo, b);
    };
    for (size_t from = 0; from < order_.size();) {
        size_t to = from + 1;
        while (to < order_.size() && rows_[order_[to]].goods == rows_[order_[from]].goods)
            ++to;
        if (to - from > 1)
            std::sort(order_.begin() + qsizetype(from), order_.begin() + qsizetype(to), before);
        from = to;
    }
}

PurchaseLinesKept::~PurchaseLinesKept() = default;

DocLines PurchaseLinesKept::linesOf(int goods) {
    item_.clear();
    while (at_ < order_.size() && rows_[order_[at_]].goods < goods)
        ++at_;
    for (; at_ < order_.size() && rows_[order_[at_]].goods == goods; ++at_) {
        const Row &r = rows_[order_[at_]];
        DocLine &l = item_.emplace_back(heads_[r.head]);
        l.goods = r.goods;
        l.date = r.date;
        l.number = r.number;
        l.lineNo = r.lineNo;
        l.lineDepartment = r.lineDepartment;
        l.quantity = r.quantity;
        l.price = r.price;
        l.amount = r.amount;
        l.costShare = r.costShare;
    }
    return item_;
}

}  // namespace stock
