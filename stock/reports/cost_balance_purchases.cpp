#include "stock/reports/cost_balance_purchases.h"

#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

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

QString cpDate(const QString &column) {
    return QStringLiteral("CAST(substr(%1, 1, 4) || substr(%1, 6, 2) || substr(%1, 9, 2) AS INTEGER)").arg(column);
}

}  // namespace

// The headers are read once, by number; then the lines in their table's
// order, each taking its header's values, kept or dropped at once, and the
// kept ones sorted.
PurchaseLinesKept::PurchaseLinesKept(const QString &dataFolder, const CodeRange &goods, const QString &lastDate,
                                     const Keep &keep) {
    using namespace ddf;
    const QString f = dataFolder;
    QHash<qint64, DocLine> heads;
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
            heads.insert(cpInteger(q, 0), head);
        }
    }
    const db::SqlTable l(f, cpT(pirkim2::table_), QStringLiteral("l"));
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE %11 <= :last")
                      .arg(l.field(cpT(pirkim2::PrKodas)), cpDate(l.field(cpT(pirkim2::FaktD))),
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
    // A document's lines mostly stand together: its header is looked up once.
    DocLine line;
    bool headed = false, known = false;
    qint64 number = 0;
    for (q.exec(); !q.eof(); q.next()) {
        const qint64 n = cpInteger(q, 2);
        if (!known || n != number) {
            const auto h = heads.constFind(n);
            number = n;
            known = true;
            headed = h != heads.constEnd();
            if (headed)
                line = *h;
        }
        if (!headed)
            continue;  // a line without its header
        line.goods = int(cpInteger(q, 0));
        line.date = int(cpInteger(q, 1));
        line.number = n;
        line.lineNo = cpInteger(q, 3);
        line.lineDepartment = q.kind(4) == db::Query::Kind::Null ? DocLine::kBlank : int(cpInteger(q, 4));
        line.quantity = cpReal(q, 5);
        line.price = cpReal(q, 6);
        line.amount = cpReal(q, 7);
        line.costShare = cpReal(q, 8);
        if (keep(line))
            lines_.push_back(line);
    }
    sortDocLines(lines_);
}

PurchaseLinesKept::~PurchaseLinesKept() = default;

DocLines PurchaseLinesKept::linesOf(int goods) {
    while (at_ < lines_.size() && lines_[at_].goods < goods)
        ++at_;
    const size_t from = at_;
    while (at_ < lines_.size() && lines_[at_].goods == goods)
        ++at_;
    return DocLines(lines_.data() + from, at_ - from);
}

}  // namespace stock
