// The goods lists and the realisation prices over invoices full of blanks
// and ties: lines without goods code or with a code missing from the goods,
// invoices without client, with a client missing from the clients, without
// payment term, returns by term and by kind, zero quantities, no price, no
// VAT code or VAT, several lines of one goods item in one invoice, several
// invoices of one day whose numbers run against the order they were written
// in, lines without their invoice, unconfirmed invoices and invoices after
// the period. Every row of every form, in its order, recorded once and
// compared cell by cell: a faster reading of the lines must change none.
#include "stock/reports/report_fixture.h"

#include "stock/reports/goods_list.h"
#include "stock/reports/realisation_prices.h"
#include "platform/db/query.h"
#include "support/golden.h"

#include <gtest/gtest.h>

namespace {

using stock::GoodsListKind;

class GoodsListBlanksTest : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        put(ddf::pvm::table_, {{"PVMKod", 1}, {"PVMPr1", 21}});
        put(ddf::pvm::table_, {{"PVMKod", 2}, {"PVMPr2", 21}});
        put(ddf::pvm::table_, {{"PVMKod", 4}, {"PVMPr2", 0}});
        put(ddf::pirktiekkat::table_, {{"Kodas", 3}, {"Pavadinimas", "Didmena"}});
        put(ddf::Pirktiek::table_, {{"Tpkodas", 601}, {"TPav", "UAB Pirkėjas"}, {"PTKat", 3}});
        put(ddf::Pirktiek::table_, {{"Tpkodas", 602}, {"TPav", "Ūkis"}, {"Poztp", 7}});
        put(ddf::Pirktiek::table_, {{"Tpkodas", 603}, {"TPav", "Trečias"}});
        put(ddf::prekes::table_, {{"PrKodas", 13}, {"PrPav", "Vinys"}, {"Vienet", "kg"}, {"Svoris", 1.5},
                                  {"SvorisBrutto", 1.6}, {"MaxKiekis", 2}});
        // Invoices (written in this order): number, date, client, term, kind, mark, department, agent.
        head(1, "2024.02.10", 601, "30", "", "T", 1, 5);
        head(9, "2024.02.10", 602, "30", "", "T", 2, QVariant());
        head(3, "2024.02.10", QVariant(), "30", "", "T", 1, 5);
        head(4, "2024.02.05", 699, QVariant(), "", "T", QVariant(), QVariant());
        head(5, "2024.02.25", 601, "GR", "", "T", 1, 6);
        head(6, "2024.02.26", 603, "30", "G", "T", 2, QVariant());
        head(2, "2024.02.10", 601, "30", "", "T", 1, 5);
        head(7, "2024.02.20", 601, "30", "", "", 1, QVariant());  // unconfirmed
        head(8, "2024.03.05", 601, "30", "", "T", 1, QVariant());  // after the period
        head(11, "2024.02.14", 603, "30", "", "T", 1, QVariant(), true);  // in currency
        // Lines: invoice, line, goods, quantity, price, amount, VAT, VAT code, own department.
        line(1, 1, 10, 6, 5.00, 30.00, 6.30, 1);
        line(1, 2, 10, 2, 5.00, 10.00, 2.10, 1);
        line(1, 3, QVariant(), 1, 3.00, 3.00, QVariant(), QVariant());
        line(1, 4, 77, 2, 1.50, 3.00, 0.63, 1, 2);
        line(9, 1, 10, 3, 5.00, 15.00, 3.15, 1);
        line(9, 2, 11, 0, 2.00, 0.00, 0.00, 1);
        line(9, 3, 12, 1, QVariant(), 4.00, QVariant(), 2);
        line(9, 4, 13, 2, 2.50, 5.00, 1.05, 4, 2);
        line(3, 1, 10, 1, 5.00000001, 5.00, 1.05, 1);
        line(3, 2, 11, 4, 2.00, 8.00, 1.68, 1);
        line(4, 1, 11, 2, 2.00, 4.00, QVariant(), QVariant());
        line(4, 2, 10, 1, 6.05, 6.05, 1.05, 2);
        line(5, 1, 10, 1, 5.00, 5.00, 1.05, 1);
        line(6, 1, 11, 1, 2.00, 2.00, 0.42, 1);
        line(6, 2, 13, 3, 2.50, 9.08, 1.58, 2);
        line(2, 2, 10, 1, 5.00, 5.00, 1.05, 1);
        line(2, 1, 11, 3, 2.00, 6.00, 1.26, 1, 2);
        line(2, 3, 10, 1, 6.05, 6.05, 1.05, 2);
        line(7, 1, 10, 9, 5.00, 45.00, 9.45, 1);
        line(8, 1, 10, 9, 5.00, 45.00, 9.45, 1);
        line(50, 1, 10, 9, 5.00, 45.00, 9.45, 1);  // no invoice
        line(11, 1, 10, 2, 5.00, 10.00, 2.10, 1, QVariant(), 2.896, 5.79);
        line(11, 2, 13, 1, 2.50, 2.50, QVariant(), 1, QVariant(), 0.724, 0.72);

        // Purchases alike: two of one day against their numbers, a return,
        // a line without goods, one of a code missing from the goods, costs.
        purchaseHead(4, "2024.02.07", 601, "30", "T-4");
        purchaseHead(2, "2024.02.07", QVariant(), "30", QVariant());
        purchaseHead(3, "2024.02.09", 699, "GR", "T-3");
        purchaseHead(5, "2024.03.09", 601, "30", "T-5");  // after the period
        purchaseLine(4, 1, 10, 5, 2.00, 10.00, 1.00);
        purchaseLine(4, 2, QVariant(), 1, 1.00, 1.00, 0);
        purchaseLine(2, 1, 10, 2, 2.00, 4.00, 0);
        purchaseLine(2, 2, 77, 3, 1.00, 3.00, 0.30);
        purchaseLine(3, 1, 10, 1, 2.00, 2.00, 0);
        purchaseLine(5, 1, 10, 7, 2.00, 14.00, 0);
    }

    void head(int number, const char *date, const QVariant &client, const QVariant &term, const char *kind,
              const char *mark, const QVariant &department, const QVariant &agent, bool currency = false) {
        put(ddf::pard1::table_,
            {{"FaktNr", number}, {"FaktD", date}, {"PKodas", department}, {"TPoz", mark}, {"MTerm", term},
             {"Tipas", kind}, {"TpKodas", client}, {"TPav", QStringLiteral("Pirkėjas %1").arg(number)},
             {"Agentas", agent}, {"VKodas", currency ? QVariant(2) : QVariant()},
             {"Vkursas", currency ? QVariant(3.4528) : QVariant()}, {"Vkiekis", currency ? QVariant(1) : QVariant()}});
    }
    void line(int number, int line, const QVariant &goods, double quantity, const QVariant &price, double amount,
              const QVariant &vat, const QVariant &code, const QVariant &department = QVariant(),
              const QVariant &currencyPrice = QVariant(), const QVariant &currencyAmount = QVariant()) {
        put(ddf::pard2::table_,
            {{"FaktNr", number}, {"EilNr", line}, {"PrKodas", goods}, {"FaktD", "2024.02.10"}, {"PrKiekis", quantity},
             {"Kaina", price}, {"PrSuma", amount}, {"PVMsuma", vat}, {"PVM", code}, {"TPoz", "T"},
             {"PKodas", department}, {"Vkaina", currencyPrice}, {"Vsuma", currencyAmount}});
    }
    void purchaseHead(int number, const char *date, const QVariant &client, const char *term, const QVariant &theirs) {
        put(ddf::pirkim1::table_, {{"FaktNr", number}, {"FaktD", date}, {"PKodas", 1}, {"TPoz", "T"}, {"MTerm", term},
                                   {"TpKodas", client}, {"TPav", "UAB Tiekėjas"}, {"TFaktNr", theirs}});
    }
    void purchaseLine(int number, int line, const QVariant &goods, double quantity, double price, double amount,
                      double costs) {
        put(ddf::pirkim2::table_, {{"FaktNr", number}, {"EilNr", line}, {"PrKodas", goods}, {"FaktD", "2024.02.07"},
                                   {"PrKiekis", quantity}, {"PrKaina", price}, {"PrSuma", amount}, {"PiSuma", costs},
                                   {"PirkKaina", price + 0.1}, {"FizinisKiekis", quantity}, {"PVM", 1},
                                   {"PVMsuma", amount * 0.21}, {"TPoz", "T"}});
    }

    static QString number(const std::optional<double> &v) { return v ? QString::number(*v, 'g', 17) : QString(); }

    QStringList goodsList(GoodsListKind kind, const char *grouping, const char *sort, int form, bool currency = false,
                          int purchasePrice = 0, bool withoutReturns = false) {
        stock::TPrekiuSarasoParametrai p;
        p.kind = kind;
        p.form = form;
        p.periodFrom = QStringLiteral("2024.02.01");
        p.periodTo = QStringLiteral("2024.02.29");
        p.grouping = QString::fromUtf8(grouping);
        p.sort = QString::fromUtf8(sort);
        p.inCurrency = currency;
        p.purchasePrice = purchasePrice;
        p.withoutReturns = withoutReturns;
        stock::GoodsList list(dataFolder(), work_.path(), p, stock::GoodsListDecimals{3, 2, 2, 3});
        list.Ataskaita();
        QStringList out;
        out << QStringLiteral("# kind %1, grouping '%2', sort '%3', form %4, currency %5, price %6, no returns %7")
                   .arg(int(kind))
                   .arg(QString::fromUtf8(grouping), QString::fromUtf8(sort))
                   .arg(form)
                   .arg(int(currency))
                   .arg(purchasePrice)
                   .arg(int(withoutReturns));
        for (const stock::GoodsListRow &r : list.rows())
            out << QStringList{r.Kodas,           r.Pavadinimas,         r.Vnt,           number(r.Kiekis),
                               number(r.KainaBePVM), number(r.KainaSuPVM), number(r.SumaBePVM),
                               number(r.SumaSuPVM),  number(r.PVMSuma),   r.Antraste ? QString::number(*r.Antraste) : QString(),
                               number(r.SvorisNetto), number(r.SvorisBrutto), number(r.Fkiekis), r.Tekstas,
                               number(r.Litrazas),   r.Artikulas}
                       .join(u'|');
        const stock::GoodsListSums &t = list.totals();
        out << QStringLiteral("= %1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(t.quantity, 0, 'g', 17)
                   .arg(t.physical, 0, 'g', 17)
                   .arg(t.net, 0, 'g', 17)
                   .arg(t.gross, 0, 'g', 17)
                   .arg(t.vat, 0, 'g', 17)
                   .arg(t.netWeight, 0, 'g', 17)
                   .arg(t.grossWeight, 0, 'g', 17)
                   .arg(t.litres, 0, 'g', 17);
        return out;
    }
};

TEST_F(GoodsListBlanksTest, SalesAndPurchaseListsKeepTheirRecordedRows) {
    QStringList out;
    for (const char *grouping : {"", "Klientas", "Grupė", "Padalinys", "PVM kodas", "Kliento kategorija", "Agentas",
                                 "Klientas(Kliento padalinys)", "Miestas"})
        for (int form = 0; form < 3; ++form)
            out << goodsList(GoodsListKind::Sales, grouping, "Data", form);
    for (const char *sort : {"", "Faktūros numeris", "Padalinys", "Kliento padalinys", "Tiekėjas"})
        for (const char *grouping : {"", "Klientas"})
            out << goodsList(GoodsListKind::Sales, grouping, sort, 1);
    out << goodsList(GoodsListKind::Sales, "Klientas", "Data", 1, true);
    out << goodsList(GoodsListKind::Sales, "Klientas", "Data", 0, false, 0, true);
    for (const char *grouping : {"", "Klientas", "Grupė", "Faktūros numeris"})
        for (int form = 0; form < 3; ++form)
            out << goodsList(GoodsListKind::Purchases, grouping, "Data", form);
    out << goodsList(GoodsListKind::Purchases, "", "Tiek.fakt.numeris", 1, false, 1);
    out << goodsList(GoodsListKind::Purchases, "Klientas", "Faktūros numeris", 1, false, 1);
    testsupport::expectMatchesGolden(out.join(u'\n') + u'\n', QStringLiteral("stock/goods_list_blanks.txt"));
}

// A blank goods code and code 0 are one block of the list (the blank first,
// the quantities summed), however the list reads its lines: 1 + 2 + 3 = 6.
TEST_F(GoodsListBlanksTest, ABlankGoodsCodeAndCodeZeroMakeOneBlock) {
    head(12, "2024.02.15", 601, "30", "", "T", 1, 5);
    line(12, 1, QVariant(), 2, 1.00, 2.00, 0.42, 1);
    line(12, 2, 0, 3, 1.00, 3.00, 0.63, 1);
    for (const char *grouping : {"", "Klientas"})
        for (const char *sort : {"Data", ""}) {
            stock::TPrekiuSarasoParametrai p;
            p.kind = GoodsListKind::Sales;
            p.periodFrom = QStringLiteral("2024.02.01");
            p.periodTo = QStringLiteral("2024.02.29");
            p.grouping = QString::fromUtf8(grouping);
            p.sort = QString::fromUtf8(sort);
            stock::GoodsList list(dataFolder(), work_.path(), p, stock::GoodsListDecimals{3, 2, 2, 3});
            list.Ataskaita();
            QStringList blank;
            int zero = 0;
            for (const stock::GoodsListRow &r : list.rows()) {
                if (r.Kodas == QStringLiteral("0"))
                    ++zero;
                if (r.Kodas.isEmpty() && r.KainaSuPVM)
                    blank << QString::number(*r.Kiekis);
            }
            EXPECT_EQ(zero, 0) << grouping << sort;
            EXPECT_EQ(blank, QStringList{QStringLiteral("6")}) << grouping << sort;
        }
}

// A row copied out of the list (the line transfer takes rows so) keeps its
// texts when the list is gone; rows of one goods item read the same texts.
TEST_F(GoodsListBlanksTest, RowsCopiedOutKeepTheirTextsAfterTheList) {
    stock::TPrekiuSarasoParametrai p;
    p.kind = GoodsListKind::Sales;
    p.periodFrom = QStringLiteral("2024.02.01");
    p.periodTo = QStringLiteral("2024.02.29");
    p.grouping = QStringLiteral("Klientas");
    p.sort = QStringLiteral("Data");
    const auto texts = [](const stock::GoodsListRow &r) {
        return QStringList{r.Kodas, r.Pavadinimas, r.Vnt, r.Tekstas, r.Artikulas}.join(u'|');
    };
    std::vector<stock::GoodsListRow> copied;
    QStringList before;
    {
        stock::GoodsList list(dataFolder(), work_.path(), p, stock::GoodsListDecimals{3, 2, 2, 3});
        list.Ataskaita();
        for (const stock::GoodsListRow &r : list.rows()) {
            copied.push_back(r);
            before << texts(r);
        }
    }
    ASSERT_GT(copied.size(), 3u);
    QStringList after;
    for (const stock::GoodsListRow &r : copied)
        after << texts(r);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(before.filter(QStringLiteral("IŠ VISO:")).size() == 1);
    copied[0].Kodas = QStringLiteral("X-1");
    copied[0].Pavadinimas.clear();
    EXPECT_EQ(copied[0].Kodas, QStringLiteral("X-1"));
    EXPECT_TRUE(copied[0].Pavadinimas.isEmpty());
    EXPECT_EQ(texts(copied[1]), before[1]);
}

TEST_F(GoodsListBlanksTest, RealisationPricesKeepTheirRecordedRows) {
    QStringList out;
    struct Range {
        const char *goods, *clients, *departments;
    };
    for (const Range &range : {Range{"", "", ""}, Range{"10-11", "", ""}, Range{"", "601-699", ""}, Range{"", "", "2"}})
        for (const char *grouping : {"", "Grupė", "Klientas", "Kliento kategorija", "Padalinys", "Agentas"})
            for (int form = 0; form < 3; ++form) {
                stock::RealisationParams p;
                p.dataFolder = dataFolder();
                p.workFolder = work_.path();
                p.periodStart = QStringLiteral("2024.02.01");
                p.periodEnd = QStringLiteral("2024.02.29");
                p.form = form;
                p.grouping = QString::fromUtf8(grouping);
                p.goods = QString::fromUtf8(range.goods);
                p.clients = QString::fromUtf8(range.clients);
                p.departments = QString::fromUtf8(range.departments);
                p.decimals = stock::ReportDecimals{3, 2, 2};
                stock::RealisationPrices r(p);
                r.Calculate();
                out << QStringLiteral("# goods '%1', clients '%2', departments '%3', grouping '%4', form %5")
                           .arg(QString::fromUtf8(range.goods), QString::fromUtf8(range.clients),
                                QString::fromUtf8(range.departments), QString::fromUtf8(grouping))
                           .arg(form);
                for (const stock::RealisationRow &row : r.rows())
                    out << QString::number(int(row.kind)) + u':' + r.cells(row).join(u'|') + u'|' +
                               number(row.Kiekis) + u'|' + number(row.PrSuma) + u'|' + number(row.PVMSuma);
                out << QStringLiteral("= %1 %2 %3")
                           .arg(r.totalQuantity, 0, 'g', 17)
                           .arg(r.totalNet, 0, 'g', 17)
                           .arg(r.totalVat, 0, 'g', 17);
            }
    testsupport::expectMatchesGolden(out.join(u'\n') + u'\n', QStringLiteral("stock/realisation_prices_blanks.txt"));
}

// A work table written with each row's values bound as given holds what the
// same rows written as value lists hold: every field's kind and value (null
// apart from empty), across the inserts' batch boundaries; a failing row
// leaves the rows the table held.
// A work table of a row number, a code, an amount, a heading and a text.
db::TableDef blanksWorkTableDef() {
    db::TableDef def;
    using T = db::FieldType;
    def.fields = {{QStringLiteral("Auto"), T::AutoInc},
                  {QStringLiteral("Kodas"), T::Alpha, 15},
                  {QStringLiteral("Kiekis"), T::Number},
                  {QStringLiteral("Antraste"), T::Short},
                  {QStringLiteral("Tekstas"), T::Alpha, 50}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Auto");
    primary.fields = {QStringLiteral("Auto")};
    primary.primary = true;
    def.indexes = {primary};
    return def;
}

// The table's rows in their order, each value with its storage type.
QStringList storedWorkRows(const QString &workFolder, const stock::ReportWorkTable &t) {
    db::Query q(workFolder);
    QStringList out;
    q.exec(QStringLiteral("SELECT typeof(Auto) || quote(Auto), typeof(Kodas) || quote(Kodas), "
                          "typeof(Kiekis) || quote(Kiekis), typeof(Antraste) || quote(Antraste), "
                          "typeof(Tekstas) || quote(Tekstas) FROM %1 ORDER BY Auto")
               .arg(t.sqlName()));
    for (; !q.eof(); q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toString()}
                   .join(u'|');
    return out;
}

TEST_F(GoodsListBlanksTest, WorkTableRowsBoundAsGivenEqualValueLists) {
    const db::TableDef def = blanksWorkTableDef();
    stock::ReportWorkTable lists(work_.path(), QStringLiteral("BlanksA"), def);
    stock::ReportWorkTable bound(work_.path(), QStringLiteral("BlanksB"), def);
    // Row i: a null, empty, plain or over-long text; an amount or none
    // (negative zero, tiny, huge); a whole number or none.
    const auto code = [](qint64 i) {
        switch (i % 4) {
        case 0: return QString();
        case 1: return QStringLiteral("");
        case 2: return QStringLiteral("K-%1").arg(i);
        default: return QStringLiteral("Ilgas kodas ąčę %1 ir dar").arg(i);
        }
    };
    const auto amount = [](qint64 i) -> std::optional<double> {
        switch (i % 5) {
        case 0: return std::nullopt;
        case 1: return -0.0;
        case 2: return 1e-17 * double(i);
        case 3: return 123456789.125 + double(i);
        default: return -double(i) / 3;
        }
    };
    const auto heading = [](qint64 i) -> std::optional<int> {
        return i % 3 ? std::optional<int>(int(i % 11)) : std::nullopt;
    };
    const auto asLists = [&](qint64 count, qint64 repeated) {
        lists.replaceRows(count, [&](qint64 i, QVariantList &v) {
            const std::optional<double> a = amount(i);
            const std::optional<int> h = heading(i);
            v = {QVariant(i == repeated ? i : i + 1), code(i), a ? QVariant(*a) : QVariant(),
                 h ? QVariant(*h) : QVariant(), code(i + 1)};
        });
    };
    const auto asBound = [&](qint64 count, qint64 repeated) {
        bound.writeRows(count, [&](qint64 i, stock::WorkTableRow &v) {
            v.integer(i == repeated ? i : i + 1);
            v.text(code(i));
            v.real(amount(i));
            if (const std::optional<int> h = heading(i))
                v.integer(*h);
            else
                v.null();
            v.text(code(i + 1));
        });
    };
    const auto read = [&](const stock::ReportWorkTable &t) { return storedWorkRows(work_.path(), t); };
    for (const qint64 count : {0, 1, 255, 256, 257, 600}) {
        SCOPED_TRACE(count);
        asLists(count, -1);
        asBound(count, -1);
        const QStringList rows = read(lists);
        ASSERT_EQ(rows.size(), count);
        EXPECT_EQ(read(bound), rows);
    }
    ASSERT_EQ(read(bound).size(), 600);
    const QStringList before = read(bound);
    EXPECT_THROW(asBound(700, 650), db::DbError);
    EXPECT_EQ(read(bound), before);
}

TEST_F(GoodsListBlanksTest, WorkTableRowsLeftForLaterAreWrittenWhenTheTableIsAskedFor) {
    stock::ReportWorkTable now(work_.path(), QStringLiteral("LaterA"), blanksWorkTableDef());
    stock::ReportWorkTable later(work_.path(), QStringLiteral("LaterB"), blanksWorkTableDef());
    // The rows a report keeps: row i's code is codes[i] (null for none).
    QStringList codes;
    const auto row = [&codes](qint64 i, stock::WorkTableRow &v) {
        v.integer(i + 1);
        v.text(codes[int(i)]);
        v.real(i % 2 ? std::optional<double>(-double(i) / 7) : std::nullopt);
        v.null();
        v.text(QString());
    };
    const auto read = [&](const stock::ReportWorkTable &t) { return storedWorkRows(work_.path(), t); };
    codes = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    later.writeRows(3, row);
    const QStringList first = read(later);
    ASSERT_EQ(first.size(), 3);

    // Left for later: the table keeps what it had until it is asked for.
    codes = {QStringLiteral("K1"), QString(), QStringLiteral(""), QStringLiteral("Ąžuolas"), QStringLiteral("K5")};
    later.writeRowsOnDemand(5, row);
    EXPECT_EQ(read(later), first);
    EXPECT_EQ(later.filledName(), later.name());
    now.writeRows(5, row);
    const QStringList five = read(now);
    ASSERT_EQ(five.size(), 5);
    EXPECT_EQ(read(later), five);
    // Written once: the report's rows changing afterwards change nothing.
    codes[0] = QStringLiteral("X");
    later.filledName();
    EXPECT_EQ(read(later), five);

    // A later run's rows replace an unwritten one's; none at all empty it.
    later.writeRowsOnDemand(2, row);
    later.writeRowsOnDemand(0, {});
    later.filledName();
    EXPECT_TRUE(read(later).isEmpty());
    // Rows written at once are not overwritten by older ones left for later.
    later.writeRowsOnDemand(5, row);
    later.writeRows(3, row);
    later.filledName();
    EXPECT_EQ(read(later).size(), 3);

    // A failed write keeps the table as it was and is tried again when asked.
    later.writeRowsOnDemand(2, [](qint64, stock::WorkTableRow &v) {
        v.integer(1);
        v.null();
        v.null();
        v.null();
        v.null();
    });
    const QStringList three = read(later);
    EXPECT_THROW(later.filledName(), db::DbError);
    EXPECT_EQ(read(later), three);
    EXPECT_THROW(later.filledName(), db::DbError);
}

}  // namespace
