#include "stock/reports/sale_links.h"

#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "stock/lot.h"

#include <algorithm>
#include <cmath>

namespace stock {

namespace {

QString slT(const char *name) { return QString::fromLatin1(name); }

int slDate(const QString &text) {
    return text.size() >= 10 ? (text.left(4) + text.mid(5, 2) + text.mid(8, 2)).toInt() : 0;
}

}  // namespace

QStringList SaleLinkReader::tablesReadWhole() { return {slT(ddf::pard4::table_), slT(ddf::pvid2::table_)}; }

SaleLinkReader::SaleLinkReader(const QString &dataFolder, const CodeRange &goods, const QString &lastDate,
                               int priceDecimals) {
    using namespace ddf;
    const QString f = dataFolder;
    // The movement lines' prices by line: several rows of a line keep theirs.
    QHash<QString, QList<double>> movementPrices;
    {
        db::Query q(f);
        const db::SqlTable l(f, slT(pvid2::table_), QStringLiteral("l"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                      .arg(l.field(slT(pvid2::Nr)), l.field(slT(pvid2::Eilnr)), l.field(slT(pvid2::Prkodas)),
                           l.field(slT(pvid2::Kaina)), l.from()));
        q.exec();
        for (; !q.eof(); q.next())
            movementPrices[QStringLiteral("%1/%2/%3").arg(q.integer(0)).arg(q.integer(1)).arg(q.integer(2))]
                << q.real(3);
    }
    const db::SqlTable s(f, slT(pard4::table_), QStringLiteral("s"));
    const db::SqlTable h(f, slT(pard1::table_), QStringLiteral("h"));
    const db::SqlTable t(f, slT(Mter::table_), QStringLiteral("t"));
    const db::SqlTable sl(f, slT(pard2::table_), QStringLiteral("sl"));
    const db::SqlTable ph(f, slT(pirkim1::table_), QStringLiteral("ph"));
    const db::SqlTable pl(f, slT(pirkim2::table_), QStringLiteral("pl"));
    const db::SqlTable mh(f, slT(Pvid1::table_), QStringLiteral("mh"));
    const QString kind = QStringLiteral("coalesce(%1, 1)").arg(s.field(slT(pard4::Dtipas)));
    QString sql =
        QStringLiteral(
            "SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17 FROM %18 "
            "JOIN %19 ON %20 LEFT JOIN %21 ON %22 LEFT JOIN %23 ON %24 AND %25 "
            "LEFT JOIN %26 ON %27 <> 2 AND %28 LEFT JOIN %29 ON %27 <> 2 AND %30 AND %31 AND %32 "
            "LEFT JOIN %33 ON %27 = 2 AND %34 WHERE %35 <= ?")
            .arg(s.field(slT(pard4::Prkodas)), s.field(slT(pard4::Faktnr)), s.field(slT(pard4::Pirknr)),
                 s.field(slT(pard4::Eilnr)), s.field(slT(pard4::Prkiekis)), s.field(slT(pard4::Prsuma)), kind,
                 h.field(slT(pard1::FaktD)), h.field(slT(pard1::TPoz)))
            .arg(t.field(slT(Mter::Tipas)), h.field(slT(pard1::PKodas)), sl.field(slT(pard2::PKodas)),
                 sl.field(slT(pard2::PNur)), ph.field(slT(pirkim1::PKodas)), pl.field(slT(pirkim2::Pkodas)),
                 pl.field(slT(pirkim2::PrKaina)), mh.field(slT(Pvid1::Gavejas)), s.from())
            .arg(h.from(), h.where(slT(pard1::FaktNr), QStringLiteral("="), s.field(slT(pard4::Faktnr))), t.from(),
                 t.where(slT(Mter::Kodas), QStringLiteral("="), h.field(slT(pard1::MTerm))), sl.from(),
                 sl.where(slT(pard2::FaktNr), QStringLiteral("="), s.field(slT(pard4::Faktnr))),
                 sl.where(slT(pard2::EilNr), QStringLiteral("="), s.field(slT(pard4::EilNr2))), ph.from(), kind)
            .arg(ph.where(slT(pirkim1::FaktNr), QStringLiteral("="), s.field(slT(pard4::Pirknr))), pl.from(),
                 pl.where(slT(pirkim2::FaktNr), QStringLiteral("="), s.field(slT(pard4::Pirknr))),
                 pl.where(slT(pirkim2::EilNr), QStringLiteral("="), s.field(slT(pard4::Eilnr))),
                 pl.where(slT(pirkim2::PrKodas), QStringLiteral("="), s.field(slT(pard4::Prkodas))), mh.from(),
                 mh.where(slT(Pvid1::Nr), QStringLiteral("="), s.field(slT(pard4::Pirknr))),
                 h.field(slT(pard1::FaktD)));
    if (goods.given)
        sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(s.field(slT(pard4::Prkodas)));
    db::Query q(f);
    q.prepare(sql);
    q.bind(1, lastDate);
    if (goods.given) {
        q.bind(2, goods.from);
        q.bind(3, goods.to);
    }
    q.exec();
    const double scale = std::pow(10.0, priceDecimals);
    const auto same = [scale](double a, double b) { return std::llround(a * scale) == std::llround(b * scale); };
    for (; !q.eof(); q.next()) {
        SaleLink l;
        l.goods = int(q.integer(0));
        l.invoice = q.integer(1);
        l.lotNumber = q.integer(2);
        l.lotLine = q.integer(3);
        l.quantity = q.real(4);
        l.amount = q.real(5);
        l.lotKind = int(q.integer(6));
        l.date = slDate(q.value(7).toString());
        const QString mark = q.value(8).toString().trimmed();
        l.headMark = mark == QLatin1String("T") ? MarkT : mark.isEmpty() ? MarkBlank : MarkOther;
        l.returnTerm = q.value(9).toString().trimmed() == QLatin1String("G");
        l.saleDepartment = int(q.kind(11) != db::Query::Kind::Null ? q.integer(11) : q.integer(10));
        l.notStocked = q.value(12).toString().trimmed() == QLatin1String("3");
        if (l.lotKind == kMovementLots) {
            l.lotDepartment = int(q.integer(16));
            const QList<double> prices = movementPrices.value(
                QStringLiteral("%1/%2/%3").arg(l.lotNumber).arg(l.lotLine).arg(l.goods));
            if (!prices.isEmpty()) {
                l.lotPrice = prices.front();
                if (prices.size() > 1 && l.quantity != 0)
                    for (double p : prices)
                        if (same(p, l.amount / l.quantity)) {
                            l.lotPrice = p;
                            break;
                        }
            }
        } else {
            l.lotDepartment = int(q.kind(14) != db::Query::Kind::Null ? q.integer(14) : q.integer(13));
            if (q.kind(15) != db::Query::Kind::Null)
                l.lotPrice = q.real(15);
        }
        links_.push_back(l);
    }
    std::stable_sort(links_.begin(), links_.end(),
                     [](const SaleLink &a, const SaleLink &b) { return a.goods < b.goods; });
}

SaleLinkReader::~SaleLinkReader() = default;

std::span<const SaleLink> SaleLinkReader::linksOf(int goods) {
    while (at_ < links_.size() && links_[at_].goods < goods)
        ++at_;
    const size_t from = at_;
    while (at_ < links_.size() && links_[at_].goods == goods)
        ++at_;
    return std::span<const SaleLink>(links_.data() + from, at_ - from);
}

}  // namespace stock
