#include "stock/reports/cost_balance_purchases.h"

#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "stock/reports/sale_links.h"

#include <QHash>

#include <algorithm>
#include <string>
#include <utility>
#include <tuple>

namespace stock {

namespace {

QString cpT(const char *name) { return QString::fromLatin1(name); }

// Marks and kinds as small numbers, dates as yyyymmdd, as the document
// line reader's statements give them.
QString cpMark(const QString &column) {
    return QStringLiteral("CASE WHEN trim(%1) = 'T' THEN 2 WHEN trim(%1) <> '' THEN 1 ELSE 0 END").arg(column);
}

QString cpIs(const QString &column, const char *value) {
    return QStringLiteral("CASE WHEN trim(%1) = '%2' THEN 1 ELSE 0 END").arg(column, QLatin1String(value));
}

// The whole number a text begins with, blanks before it skipped (none: 0),
// as SQLite casts a text to an integer.
template <class Char>
int cpLeadingInteger(const Char *chars, size_t size) {
    size_t i = 0;
    while (i < size && (chars[i] == Char(' ') || (chars[i] >= Char('\t') && chars[i] <= Char('\r'))))
        ++i;
    bool negative = false;
    if (i < size && (chars[i] == Char('-') || chars[i] == Char('+')))
        negative = chars[i++] == Char('-');
    qint64 v = 0;
    for (; i < size && chars[i] >= Char('0') && chars[i] <= Char('9'); ++i)
        v = v * 10 + (chars[i] - Char('0'));  // at most 8 digits
    return int(negative ? -v : v);
}

// A date text as the document line reader's statements turn it into a
// number: characters 1-4, 6-7 and 9-10 joined, then the whole number the
// joined text begins with, as SQLite casts a text to an integer. Done here,
// a line costs the engine no texts; a date of plain ASCII (every stored
// date) costs no allocation.
int cpDateNumber(QByteArrayView utf8) {
    if (utf8.isNull())
        return 0;
    constexpr std::pair<size_t, size_t> kParts[] = {{0, 4}, {5, 2}, {8, 2}};
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; })) {
        char joined[8];
        size_t n = 0;
        for (auto [from, count] : kParts)
            for (size_t i = from; i < from + count && i < size_t(utf8.size()); ++i)
                joined[n++] = utf8[qsizetype(i)];
        return cpLeadingInteger(joined, n);
    }
    const QList<uint> chars = QString::fromUtf8(utf8).toUcs4();
    std::u32string joined;
    for (auto [from, count] : kParts)
        for (size_t i = from; i < from + count && i < size_t(chars.size()); ++i)
            joined.push_back(char32_t(chars[qsizetype(i)]));
    return cpLeadingInteger(joined.data(), joined.size());
}

}  // namespace

// The headers are read once, by number; then the lines in their table's
// order, each taking its header's values, kept or dropped at once, and the
// kept ones put in order.
PurchaseLinesKept::PurchaseLinesKept(const QString &dataFolder, const CodeRange &goods, const QString &lastDate,
                                     const Keep &keep, SaleLotSums *lots) {
    using namespace ddf;
    const QString f = dataFolder;
    QHash<qint64, quint32> heads;
    {
        const db::SqlTable h(f, cpT(pirkim1::table_), QStringLiteral("h"));
        const db::SqlTable m(f, cpT(Mter::table_), QStringLiteral("m"));
        db::Query q(f);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 LEFT JOIN %7 ON %8")
                      .arg(h.field(cpT(pirkim1::FaktNr)), h.field(cpT(pirkim1::PKodas)),
                           cpMark(h.field(cpT(pirkim1::TPoz))),
                           cpIs(h.field(cpT(pirkim1::Tipas)), "G"),
                           cpIs(m.field(cpT(Mter::Tipas)), "G"), h.from(),
                           core::PaymentTermsSql(f, m.alias()),
                           core::PaymentTermOn(m.alias(), h.field(cpT(pirkim1::MTerm)))));
        DocLine head;
        for (q.exec(); !q.eof(); q.next()) {
            head.headDepartment = int(scanInteger(q, 1));
            head.headMark = DocMark(scanInteger(q, 2));
            head.returnDocument = scanInteger(q, 3) != 0;
            head.returnTerm = scanInteger(q, 4) != 0;
            // A number twice (a term met twice): the last row's values.
            const qint64 number = scanInteger(q, 0);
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
    // Every line of the range; the date test is a column (the statement's
    // own comparison), so lines after the date still reach lots.
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 <= :last FROM %11")
                      .arg(l.field(cpT(pirkim2::PrKodas)), l.field(cpT(pirkim2::FaktD)),
                           l.field(cpT(pirkim2::FaktNr)), l.field(cpT(pirkim2::EilNr)), l.field(cpT(pirkim2::Pkodas)),
                           l.field(cpT(pirkim2::PrKiekis)), l.field(cpT(pirkim2::PrKaina)),
                           l.field(cpT(pirkim2::PrSuma)), l.field(cpT(pirkim2::PiSuma)))
                      .arg(l.field(cpT(pirkim2::FaktD)), l.from());
    if (goods.given)
        sql += QStringLiteral(" WHERE ") +
               l.between(cpT(pirkim2::PrKodas), QStringLiteral(":lo"), QStringLiteral(":hi"));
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
        if (lots) {
            // As a lot's key: whole numbers only; blank values are none.
            bool numbered = false, lined = false, coded = false;
            const qint64 n = q.integer(2, &numbered), lineNo = q.integer(3, &lined), g = q.integer(0, &coded);
            if (numbered && lined && coded)
                lots->takePurchaseLine(
                    n, lineNo, g,
                    q.kind(4) != db::Query::Kind::Null ? std::optional<int>(int(q.integer(4))) : std::nullopt,
                    q.kind(6) != db::Query::Kind::Null ? std::optional<double>(q.real(6)) : std::nullopt);
        }
        bool dated = false;
        if (q.integer(9, &dated) != 1 || !dated)
            continue;  // after the date, or no date
        const qint64 n = scanInteger(q, 2);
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
        line.goods = int(scanInteger(q, 0));
        line.date = cpDateNumber(q.kind(1) == db::Query::Kind::Text ? q.utf8(1) : QByteArrayView());
        line.number = n;
        line.lineNo = scanInteger(q, 3);
        line.lineDepartment = q.kind(4) == db::Query::Kind::Null ? DocLine::kBlank : int(scanInteger(q, 4));
        line.quantity = scanReal(q, 5);
        line.price = scanReal(q, 6);
        line.amount = scanReal(q, 7);
        line.costShare = scanReal(q, 8);
        if (!keep(line))
            continue;
        rows_.push_back({line.number, line.lineNo, line.quantity, line.price, line.amount, line.costShare, line.goods,
                         line.date, line.lineDepartment, head});
    }
    if (lots)
        lots->purchaseLinesTaken();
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
