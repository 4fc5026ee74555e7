/*
 * Three look-ups for lot reports, each loaded whole from one table by its constructor into a hash,
 * so later calls run no query and don't see rows changed since. The movement look-up walks a lot
 * back, hop by hop, to a receipt; the number and line it returns have the form the purchase
 * look-ups take as keys. Movement and validity entries share one text key built from number, line
 * and goods code.
 */
#include "stock/reports/lot_origins.h"

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "stock/lot.h"

namespace stock {

namespace {

// The slashes keep the parts apart: 1, 23 and 4 give "1/23/4", while 12, 3 and 4 give "12/3/4".
QString loKey(qint64 number, qint64 line, int goods) {
    return QStringLiteral("%1/%2/%3").arg(number).arg(line).arg(goods);
}

QString loT(const char *name) { return QString::fromLatin1(name); }

}  // namespace

MovementOrigins::MovementOrigins(const QString &dataFolder) {
    db::Query q(dataFolder);
    const db::SqlTable l(dataFolder, loT(ddf::pvid2::table_), QStringLiteral("l"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7")
                  .arg(l.field(loT(ddf::pvid2::Nr)), l.field(loT(ddf::pvid2::Eilnr)), l.field(loT(ddf::pvid2::Prkodas)),
                       l.field(loT(ddf::pvid2::FaktNr)), l.field(loT(ddf::pvid2::FaktEilnr)),
                       l.field(loT(ddf::pvid2::Dtipas)), l.from()));
    q.exec();
    for (; !q.eof(); q.next()) {
        const QString key = loKey(q.integer(0), q.integer(1), int(q.integer(2)));
        // Several rows of one movement line: the first one names the source.
        if (!sources_.contains(key))
            sources_.insert(key, {q.integer(3), q.integer(4), int(q.integer(5))});
    }
}

LotOrigin MovementOrigins::originOf(int kind, qint64 number, qint64 line, int goods) const {
    for (int step = 0; step <= kMaxSteps; ++step) {
        if (IsReceiptLot(kind))
            return {true, kind, number, line};
        // The last pass only tests the kind reached by the eleventh hop, so a receipt exactly
        // eleven hops away is still found.
        if (step == kMaxSteps)
            break;
        // The goods code stays the same along the chain; only kind, number and line move to the
        // source.
        const auto it = sources_.constFind(loKey(number, line, goods));
        if (it == sources_.constEnd())
            break;
        kind = it->kind;
        number = it->number;
        line = it->line;
    }
    return {};
}

PurchaseHeads::PurchaseHeads(const QString &dataFolder) {
    db::Query q(dataFolder);
    const db::SqlTable h(dataFolder, loT(ddf::pirkim1::table_), QStringLiteral("h"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                  .arg(h.field(loT(ddf::pirkim1::FaktNr)), h.field(loT(ddf::pirkim1::TpKodas)),
                       h.field(loT(ddf::pirkim1::TFaktNr)), h.field(loT(ddf::pirkim1::FaktD)), h.from()));
    q.exec();
    for (; !q.eof(); q.next()) {
        PurchaseHead p;
        // A null code becomes -1, which keeps it distinct from a stored 0.
        p.Tpkodas = q.kind(1) == db::Query::Kind::Null ? -1 : int(q.integer(1));
        p.TFaktNr = q.value(2).toString();
        p.FaktD = q.value(3).toString();
        // With a repeated number the last row read wins, unlike the movement sources, where the
        // first stays.
        heads_.insert(q.integer(0), p);
    }
}

const PurchaseHead *PurchaseHeads::find(qint64 number) const {
    const auto it = heads_.constFind(number);
    // The pointer leads into heads_, so it must not outlive this object.
    return it == heads_.constEnd() ? nullptr : &*it;
}

PurchaseValidity::PurchaseValidity(const QString &dataFolder) {
    db::Query q(dataFolder);
    const db::SqlTable l(dataFolder, loT(ddf::pirkim2::table_), QStringLiteral("l"));
    const QString valid = l.field(loT(ddf::pirkim2::GaliojaIki));
    // %4 stands twice, so one argument fills both the column and the null test.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %4 IS NOT NULL")
                  .arg(l.field(loT(ddf::pirkim2::FaktNr)), l.field(loT(ddf::pirkim2::EilNr)),
                       l.field(loT(ddf::pirkim2::PrKodas)), valid, l.from()));
    q.exec();
    for (; !q.eof(); q.next())
        dates_.insert(loKey(q.integer(0), q.integer(1), int(q.integer(2))), q.value(3).toString());
}

QString PurchaseValidity::validUntil(qint64 number, qint64 line, int goods) const {
    // A line without a date and an unknown line both give an empty string.
    return dates_.value(loKey(number, line, goods));
}

}  // namespace stock
