// The sales' lot links of the cost reports: the reader that walks each
// joined table in step with the links gives every link, value and order the
// one joined statement over the links gave, on a company full of blanks,
// missing rows and repeated keys.
#include "report_fixture.h"

#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "stock/lot.h"
#include "stock/reports/sale_links.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace {

QString T(const char *name) { return QString::fromLatin1(name); }

// The links as the one joined statement gives them (five look-ups per
// link), built as the reader built them before it walked the tables in step.
std::vector<stock::SaleLink> joinedStatementLinks(const QString &f, const stock::CodeRange &goods,
                                                  const QString &lastDate, int priceDecimals) {
    using namespace ddf;
    QHash<QString, QList<double>> movementPrices;
    {
        db::Query q(f);
        const db::SqlTable l(f, T(pvid2::table_), QStringLiteral("l"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                      .arg(l.field(T(pvid2::Nr)), l.field(T(pvid2::Eilnr)), l.field(T(pvid2::Prkodas)),
                           l.field(T(pvid2::Kaina)), l.from()));
        for (q.exec(); !q.eof(); q.next())
            movementPrices[QStringLiteral("%1/%2/%3").arg(q.integer(0)).arg(q.integer(1)).arg(q.integer(2))]
                << q.real(3);
    }
    const db::SqlTable s(f, T(pard4::table_), QStringLiteral("s"));
    const db::SqlTable h(f, T(pard1::table_), QStringLiteral("h"));
    const db::SqlTable t(f, T(Mter::table_), QStringLiteral("t"));
    const db::SqlTable sl(f, T(pard2::table_), QStringLiteral("sl"));
    const db::SqlTable ph(f, T(pirkim1::table_), QStringLiteral("ph"));
    const db::SqlTable pl(f, T(pirkim2::table_), QStringLiteral("pl"));
    const db::SqlTable mh(f, T(Pvid1::table_), QStringLiteral("mh"));
    const QString kind = QStringLiteral("coalesce(%1, 1)").arg(s.field(T(pard4::Dtipas)));
    QString sql =
        QStringLiteral(
            "SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17 FROM %18 "
            "JOIN %19 ON %20 LEFT JOIN %21 ON %22 LEFT JOIN %23 ON %24 AND %25 "
            "LEFT JOIN %26 ON %27 <> 2 AND %28 LEFT JOIN %29 ON %27 <> 2 AND %30 AND %31 AND %32 "
            "LEFT JOIN %33 ON %27 = 2 AND %34 WHERE %35 <= ?")
            .arg(s.field(T(pard4::Prkodas)), s.field(T(pard4::Faktnr)), s.field(T(pard4::Pirknr)),
                 s.field(T(pard4::Eilnr)), s.field(T(pard4::Prkiekis)), s.field(T(pard4::Prsuma)), kind,
                 h.field(T(pard1::FaktD)), h.field(T(pard1::TPoz)))
            .arg(t.field(T(Mter::Tipas)), h.field(T(pard1::PKodas)), sl.field(T(pard2::PKodas)),
                 sl.field(T(pard2::PNur)), ph.field(T(pirkim1::PKodas)), pl.field(T(pirkim2::Pkodas)),
                 pl.field(T(pirkim2::PrKaina)), mh.field(T(Pvid1::Gavejas)), s.from())
            .arg(h.from(), h.where(T(pard1::FaktNr), QStringLiteral("="), s.field(T(pard4::Faktnr))), t.from(),
                 t.where(T(Mter::Kodas), QStringLiteral("="), h.field(T(pard1::MTerm))), sl.from(),
                 sl.where(T(pard2::FaktNr), QStringLiteral("="), s.field(T(pard4::Faktnr))),
                 sl.where(T(pard2::EilNr), QStringLiteral("="), s.field(T(pard4::EilNr2))), ph.from(), kind)
            .arg(ph.where(T(pirkim1::FaktNr), QStringLiteral("="), s.field(T(pard4::Pirknr))), pl.from(),
                 pl.where(T(pirkim2::FaktNr), QStringLiteral("="), s.field(T(pard4::Pirknr))),
                 pl.where(T(pirkim2::EilNr), QStringLiteral("="), s.field(T(pard4::Eilnr))),
                 pl.where(T(pirkim2::PrKodas), QStringLiteral("="), s.field(T(pard4::Prkodas))), mh.from(),
                 mh.where(T(Pvid1::Nr), QStringLiteral("="), s.field(T(pard4::Pirknr))), h.field(T(pard1::FaktD)));
    if (goods.given)
        sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(s.field(T(pard4::Prkodas)));
    db::Query q(f);
    q.prepare(sql);
    q.bind(1, lastDate);
    if (goods.given) {
        q.bind(2, goods.from);
        q.bind(3, goods.to);
    }
    const double scale = std::pow(10.0, priceDecimals);
    const auto same = [scale](double a, double b) { return std::llround(a * scale) == std::llround(b * scale); };
    std::vector<stock::SaleLink> links;
    for (q.exec(); !q.eof(); q.next()) {
        stock::SaleLink l;
        l.goods = int(q.integer(0));
        l.invoice = q.integer(1);
        l.lotNumber = q.integer(2);
        l.lotLine = q.integer(3);
        l.quantity = q.real(4);
        l.amount = q.real(5);
        l.lotKind = int(q.integer(6));
        const QString date = q.value(7).toString();
        l.date = date.size() >= 10 ? (date.left(4) + date.mid(5, 2) + date.mid(8, 2)).toInt() : 0;
        const QString mark = q.value(8).toString().trimmed();
        l.headMark = mark == QLatin1String("T") ? stock::MarkT : mark.isEmpty() ? stock::MarkBlank : stock::MarkOther;
        l.returnTerm = q.value(9).toString().trimmed() == QLatin1String("G");
        l.saleDepartment = int(q.kind(11) != db::Query::Kind::Null ? q.integer(11) : q.integer(10));
        l.notStocked = q.value(12).toString().trimmed() == QLatin1String("3");
        if (l.lotKind == stock::kMovementLots) {
            l.lotDepartment = int(q.integer(16));
            const QList<double> prices =
                movementPrices.value(QStringLiteral("%1/%2/%3").arg(l.lotNumber).arg(l.lotLine).arg(l.goods));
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
        links.push_back(l);
    }
    std::stable_sort(links.begin(), links.end(),
                     [](const stock::SaleLink &a, const stock::SaleLink &b) { return a.goods < b.goods; });
    return links;
}

QString describe(const stock::SaleLink &l) {
    return QStringLiteral("goods %1 invoice %2 date %3 mark %4 term %5 flag %6 sold in %7 lot %8/%9/%10 "
                          "%11 for %12 lot in %13 price %14")
        .arg(l.goods)
        .arg(l.invoice)
        .arg(l.date)
        .arg(int(l.headMark))
        .arg(l.returnTerm)
        .arg(l.notStocked)
        .arg(l.saleDepartment)
        .arg(l.lotKind)
        .arg(l.lotNumber)
        .arg(l.lotLine)
        .arg(l.quantity, 0, 'g', 17)
        .arg(l.amount, 0, 'g', 17)
        .arg(l.lotDepartment)
        .arg(l.lotPrice ? QString::number(*l.lotPrice, 'g', 17) : QStringLiteral("none"));
}

bool holds(const QStringList &links, const char *part) {
    for (const QString &l : links)
        if (l.contains(QLatin1String(part)))
            return true;
    return false;
}

QStringList described(const std::vector<stock::SaleLink> &links) {
    QStringList out;
    for (const stock::SaleLink &l : links)
        out << describe(l);
    return out;
}

class SaleLinksTest : public reporttest::ReportCompany {
protected:
    void link(const QVariant &invoice, const QVariant &lot, const QVariant &line, const QVariant &goods,
              double quantity, double amount, const QVariant &kind, const QVariant &saleLine) {
        put(ddf::pard4::table_, {{"Faktnr", invoice}, {"Pirknr", lot}, {"Eilnr", line}, {"Prkodas", goods},
                                 {"Prkiekis", quantity}, {"Prsuma", amount}, {"Dtipas", kind}, {"EilNr2", saleLine}});
    }
    void head(int number, const QVariant &date, const QVariant &mark, const QVariant &term, const QVariant &department) {
        put(ddf::pard1::table_,
            {{"FaktNr", number}, {"FaktD", date}, {"TPoz", mark}, {"MTerm", term}, {"PKodas", department}});
    }
    void saleLine(int invoice, int line, const QVariant &goods, const QVariant &department, const QVariant &flag) {
        put(ddf::pard2::table_,
            {{"FaktNr", invoice}, {"EilNr", line}, {"PrKodas", goods}, {"PKodas", department}, {"PNur", flag}});
    }

    // Every kind of row the joins meet, the links of several goods mixed.
    void company() {
        const QVariant blank;
        // Invoice headers: marks T, blank and other; a return term, a term
        // not in the terms table, none; a blank department; one without a
        // date and one after the report's date.
        head(1, "2024.02.10", "T", "30", 1);
        head(2, "2024.02.11", blank, "GR", 2);
        head(3, "2024.02.12", "X", "99", blank);
        head(4, "2024.02.13", " T ", blank, 1);
        head(5, blank, "T", "30", 1);
        head(6, "2024.05.01", "T", "30", 1);
        // Sales lines: a department or the header's; flag "3"; line 1 of
        // invoice 2 held twice (two goods codes), one of them blank.
        saleLine(1, 1, 10, 2, "3");
        saleLine(1, 2, 11, blank, blank);
        saleLine(2, 1, 10, blank, "3");
        saleLine(2, 1, blank, 1, blank);
        saleLine(3, 1, 11, 2, blank);
        saleLine(5, 1, 10, 1, blank);
        // Purchases: header departments and lines with and without theirs,
        // a line without a price, a header without lines and a line
        // without a header.
        put(ddf::pirkim1::table_, {{"FaktNr", 1}, {"PKodas", 2}});
        put(ddf::pirkim1::table_, {{"FaktNr", 2}, {"PKodas", blank}});
        put(ddf::pirkim1::table_, {{"FaktNr", 3}, {"PKodas", 1}});
        put(ddf::pirkim2::table_, {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Pkodas", 1}, {"PrKaina", 2.5}});
        put(ddf::pirkim2::table_, {{"FaktNr", 1}, {"EilNr", 2}, {"PrKodas", 11}, {"Pkodas", blank}, {"PrKaina", 1.25}});
        put(ddf::pirkim2::table_, {{"FaktNr", 2}, {"EilNr", 1}, {"PrKodas", 10}, {"Pkodas", 2}, {"PrKaina", blank}});
        put(ddf::pirkim2::table_, {{"FaktNr", 4}, {"EilNr", 1}, {"PrKodas", 11}, {"Pkodas", 2}, {"PrKaina", 9.0}});
        // Movements: a receiver and a blank one; a line held at two prices,
        // a line numbered 0 (what a link's blank line number reads as).
        put(ddf::Pvid1::table_, {{"Nr", 1}, {"Gavejas", 2}});
        put(ddf::Pvid1::table_, {{"Nr", 2}, {"Gavejas", blank}});
        put(ddf::pvid2::table_, {{"Nr", 1}, {"Eilnr", 1}, {"Prkodas", 10}, {"Kaina", 2.0}});
        put(ddf::pvid2::table_, {{"Nr", 1}, {"Eilnr", 1}, {"Prkodas", 10}, {"Kaina", 3.0}});
        put(ddf::pvid2::table_, {{"Nr", 1}, {"Eilnr", 2}, {"Prkodas", 10}, {"Kaina", 2.0}});
        put(ddf::pvid2::table_, {{"Nr", 2}, {"Eilnr", 0}, {"Prkodas", 11}, {"Kaina", 4.0}});
        put(ddf::pvid2::table_, {{"Nr", 2}, {"Eilnr", 2}, {"Prkodas", 10}, {"Kaina", 5.0}});

        // The links, goods mixed so that goods order is not table order.
        link(1, 1, 1, 10, 2, 5.0, 1, 1);         // purchase lot with price and line department
        link(1, 1, 2, 11, 1, 1.25, blank, 2);    // kind blank (a purchase lot); line department blank
        link(2, 2, 1, 10, 1, 2.0, 1, 1);         // two sales lines; purchase line without price
        link(2, 1, 1, 10, 3, 9.0, 2, 1);         // movement lot, two prices: the one of 9 / 3
        link(2, 1, 2, 10, 2, 4.0, 2, 2);         // movement lot, no sales line 2: the header's department
        link(3, 2, blank, 11, 1, 4.0, 2, 1);     // movement lot, blank line: the price of line 0
        link(3, 3, 1, 12, 1, 1.0, 1, 1);         // purchase header without its line
        link(3, 4, 1, 11, 1, 9.0, 1, 1);         // purchase line without its header
        link(4, blank, 1, 10, 1, 1.0, 1, blank);  // blank lot, blank sales line
        link(4, 2, 1, blank, 1, 1.0, 1, 1);      // blank goods
        link(4, 9, 1, 10, 1, 1.0, 2, 1);         // movement without its header or lines
        link(5, 1, 1, 10, 1, 1.0, 1, 1);         // header without a date
        link(6, 1, 1, 10, 1, 1.0, 1, 1);         // header after the date
        link(7, 1, 1, 10, 1, 1.0, 1, 1);         // no header
        link(1, 2, 1, 10, 1, 3.0, 3, 1);         // another kind of lot
        link(4, 1, 1, 11, 0, 0.0, 2, 1);         // movement lot of no quantity
    }

    std::vector<stock::SaleLink> read(const stock::CodeRange &goods, const char *last) {
        testsupport::QueryPlanCheck plans(dataFolder(), stock::SaleLinkReader::tablesReadWhole());
        stock::SaleLinkReader reader(dataFolder(), goods, QString::fromLatin1(last), 2);
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        std::vector<stock::SaleLink> out;
        for (int g = -1; g <= 12; ++g)
            for (const stock::SaleLink &l : reader.linksOf(g))
                out.push_back(l);
        EXPECT_EQ(qint64(out.size()), reader.size());
        return out;
    }
};

TEST_F(SaleLinksTest, EveryLinkValueAndOrderAsTheJoinedStatementGaveThem) {
    company();
    struct Case {
        stock::CodeRange goods;
        const char *last;
    };
    for (const Case &c : {Case{{}, "2024.12.31"}, Case{{}, "2024.02.11"}, Case{{10, 10, true}, "2024.12.31"},
                          Case{{11, 12, true}, "2024.12.31"}, Case{{}, "2024.01.01"}}) {
        SCOPED_TRACE(QStringLiteral("goods %1-%2 to %3").arg(c.goods.from).arg(c.goods.to).arg(c.last).toStdString());
        const std::vector<stock::SaleLink> expected =
            joinedStatementLinks(dataFolder(), c.goods, QString::fromLatin1(c.last), 2);
        EXPECT_EQ(described(read(c.goods, c.last)), described(expected));
    }
    // The company meets what it is meant to: both sales lines of invoice 2,
    // the price of 9 / 3 among two, a blank line's row, the header's
    // department where the line has none.
    const QStringList all = described(read({}, "2024.12.31"));
    EXPECT_EQ(all.size(), 16);
    EXPECT_TRUE(holds(all, "invoice 2 date 20240211 mark 0 term 1 flag 1 sold in 2 "
                                "lot 2/1/1 3 for 9 lot in 2 price 3"));
    EXPECT_TRUE(holds(all, "goods 11 invoice 3 date 20240212 mark 1 term 0 flag 0 "
                                "sold in 2 lot 2/2/0 1 for 4 lot in 0 price 4"));
    EXPECT_TRUE(holds(all, "goods 10 invoice 2 date 20240211 mark 0 term 1 flag 0 "
                                "sold in 2 lot 2/1/2 2 for 4 lot in 2 price 2"));
}

TEST_F(SaleLinksTest, NoLinksGiveNoRows) {
    EXPECT_TRUE(read({}, "2024.12.31").empty());
    head(1, "2024.02.10", "T", "30", 1);
    link(1, 1, 1, 10, 1, 1.0, 1, 1);
    EXPECT_TRUE(read({11, 12, true}, "2024.12.31").empty());
    EXPECT_EQ(read({}, "2024.12.31").size(), 1u);
}

}  // namespace
