// The profit of goods sold: the cost from the lot links of the invoices, a
// return at its own unit cost, the forms, groupings and filters, the error
// list of lines the links do not cover, and the CSV file, on March 2024 of a
// small company worked out by hand.
#include "reports/trade/journal_fixture.h"

#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"
#include "reports/trade/profit_output.h"
#include "reports/trade/profit_container.h"
#include "reports/trade/sales_profit.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/xlsx_reader.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using journaltest::FieldValues;
using journaltest::JournalCompany;
using trade::SalesProfitParams;
using trade::SalesProfitResult;

class SalesProfit : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        for (const char *t : {"pard4.db", "prekes.db", "Lentyna.db", "Pvid1.db", "pvid2.db", "pirktiekkat.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        put("Lentyna.db", {{"Lnr", 1}, {"LPav", "Sandėliuojamos"}, {"Poz", "S"}});
        put("Lentyna.db", {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"Poz", "P"}});
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"LNr", 1}, {"Tiekejas", 200}});
        put("prekes.db", {{"PrKodas", 20}, {"PrPav", "Montavimas"}, {"LNr", 2}});
        put("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        put("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 21}, {"PVMPr2", 21}});
        client(5, "Pirkėjas");
        client(6, "Kitas");
    }
    SalesProfitParams params(int form = 0, const char *grouping = "") const {
        SalesProfitParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.form = form;
        p.grouping = QString::fromUtf8(grouping);
        return p;
    }
    void receipt(int nr, int line, int goods, const char *date, double price, int department = 1) {
        put("pirkim2.db", {{"FaktNr", nr}, {"EilNr", line}, {"PrKodas", goods}, {"FaktD", date}, {"PrKaina", price},
                           {"Pkodas", department}});
    }
    void line(int nr, int eil, int goods, double kaina, double qty, double suma, int vat = 1, FieldValues more = {}) {
        more << qMakePair(QStringLiteral("FaktNr"), QVariant(nr)) << qMakePair(QStringLiteral("EilNr"), QVariant(eil))
             << qMakePair(QStringLiteral("PrKodas"), QVariant(goods)) << qMakePair(QStringLiteral("Kaina"), QVariant(kaina))
             << qMakePair(QStringLiteral("PrKiekis"), QVariant(qty)) << qMakePair(QStringLiteral("PrSuma"), QVariant(suma))
             << qMakePair(QStringLiteral("PVM"), QVariant(vat));
        put("pard2.db", more);
    }
    void link(int nr, int lotNr, int lotLine, int goods, double qty, double suma, int kind = 1) {
        put("pard4.db", {{"Faktnr", nr}, {"Pirknr", lotNr}, {"Eilnr", lotLine}, {"Prkodas", goods}, {"Prkiekis", qty},
                         {"Prsuma", suma}, {"Dtipas", kind}});
    }
    // Purchases 7 and 8 of goods 10; invoice 1 sells 8 from both lots, the
    // "G" return 2 takes back 2 at 2.40.
    void saleAndReturn() {
        receipt(7, 1, 10, "2024.03.01", 2.00);
        receipt(8, 1, 10, "2024.03.03", 2.40);
        sale(1, "2024.03.05", 5, 24.00, 0);
        line(1, 1, 10, 3.00, 8, 24.00);
        link(1, 7, 1, 10, 5, 10.00);
        link(1, 8, 1, 10, 3, 7.20);
        sale(2, "2024.03.20", 5, 6.00, 0, true, "G");
        line(2, 1, 10, 3.00, 2, 6.00, 1, {{"Savik", 2.40}});
    }
    // A month with blanks (no payment term, type, document number, client
    // row, goods row, lot kind, department or article), goods sold on
    // several dates and lines, lots of every kind and lots whose document is
    // gone.
    void blanks() {
        put("prekes.db", {{"PrKodas", 30}, {"PrPav", "Alyva"}, {"LNr", 1}, {"Artikulas", "B-1"}});
        put("prekes.db", {{"PrKodas", 5}, {"PrPav", "Tepalas"}, {"LNr", 1}, {"Artikulas", "A-9"}, {"Tiekejas", 300}});
        put("Padal.db", {{"Kodas", 1}, {"Pava", "Parduotuvė"}});
        put("Padal.db", {{"Kodas", 2}, {"Pava", "Sandėlis"}});
        put("pirktiekkat.db", {{"Kodas", 3}, {"Pavadinimas", "Didmena"}});
        put("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "Su kategorija"}, {"PTKat", 3}});
        put("Pvid1.db", {{"Nr", 12}, {"Data", "2024.02.28"}, {"Gavejas", 2}});
        receipt(9, 2, 30, "2024.02.10", 1.10);
        saleAndReturn();
        // Invoice 3 (no term, type or document number) sells goods 30 twice and goods 10 once.
        sale(3, "2024.03.05", 7, 20.00, 0, true, "N", {{"MTerm", QVariant()}, {"DokumentoNr", QVariant()}});
        line(3, 1, 30, 2.00, 3, 6.00, 1, {{"PKodas", 2}});
        line(3, 2, 10, 3.10, 2, 6.20, 2, {{"PVMsuma", 1.08}});
        line(3, 3, 30, 2.10, 1, 2.10, 1, {{"PKodas", 1}});
        link(3, 9, 2, 30, 4, 4.40);
        link(3, 12, 1, 10, 1, 2.30, 2);
        link(3, 8, 1, 10, 1, 2.40);
        // Invoice 4 the same day, a client without a row, an item without a goods row,
        // a link of no kind and a link whose lot is gone.
        sale(4, "2024.03.05", 99, 9.00, 0, true, "N", {{"TPav", QVariant()}});
        line(4, 1, 77, 4.50, 2, 9.00);
        put("pard2.db", {{"FaktNr", 4}, {"EilNr", 2}, {"PrKodas", 5}, {"PrKiekis", 1}, {"PrSuma", 1.00}, {"PVM", 1}});
        link(4, 12, 2, 77, 2, 5.00, 0);
        link(4, 55, 1, 5, 1, 0.70);
        // Invoice 6 of a later date sells goods 5 below its cost; one without a date is outside.
        sale(6, "2024.03.28", 6, 4.00, 0, true, "N", {{"Agentas", 4}});
        line(6, 1, 5, 2.00, 2, 4.00, 1, {{"PKodas", 2}});
        link(6, 9, 2, 5, 2, 5.00);
        sale(8, "", 6, 4.00, 0);
        line(8, 1, 5, 2.00, 2, 4.00);
    }
    // More blanks: invoices out of date order, lines and invoices that do
    // not count.
    void strays() {
        // Invoice 11 is older than 3 and 4; its lines have no goods code, no line
        // number, no VAT code and a VAT code missing from pvm.
        sale(11, "2024.03.02", 6, 12.00, 0, true, "N", {{"Agentas", 2}});
        put("pard2.db", {{"FaktNr", 11}, {"EilNr", 1}, {"PrKiekis", 1}, {"PrSuma", 2.00}, {"PVM", 1}});
        put("pard2.db", {{"FaktNr", 11}, {"PrKodas", 30}, {"PrKiekis", 2}, {"PrSuma", 4.00}, {"PVM", 2}});
        put("pard2.db", {{"FaktNr", 11}, {"EilNr", 3}, {"PrKodas", 10}, {"Kaina", 3.0}, {"Proc", -10}, {"PrKiekis", 1},
                         {"PrSuma", 2.70}});
        put("pard2.db", {{"FaktNr", 11}, {"EilNr", 4}, {"PrKodas", 20}, {"PrKiekis", 1}, {"PrSuma", 6.05}, {"PVM", 9}});
        link(11, 9, 2, 30, 2, 2.20);
        // A second receipt row of purchase 9's line 2, of goods 5 (imported or
        // older data): a link takes the row of its own goods, so goods 5 of
        // invoice 6 costs once at 1.30 of department 2 and the links of goods
        // 30 once at 1.10. (This fixture once expected each link of the line
        // to cost twice, once per row, with false error lines of linked
        // quantities doubled: the cost the report gave was wrong.)
        receipt(9, 2, 5, "2024.02.11", 1.30, 2);
        // A return of client 7 on its own "G" type, an unconfirmed invoice, lines
        // of an invoice without its head and of one after the period.
        sale(10, "2024.03.30", 7, -3.00, 0, true, "N", {{"Tipas", "G"}});
        line(10, 1, 30, 1.50, 2, 3.00, 1, {{"Savik", 1.10}});
        sale(12, "2024.03.06", 5, 3.00, 0, false);
        line(12, 1, 10, 3.00, 1, 3.00);
        line(13, 1, 10, 3.00, 1, 3.00);
        sale(14, "2024.04.01", 5, 3.00, 0);
        line(14, 1, 10, 3.00, 1, 3.00);
        link(14, 8, 1, 10, 1, 2.40);
    }
    SalesProfitResult build(const SalesProfitParams &p) {
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter", "pvm", "Lentyna"});
        SalesProfitResult r = trade::BuildSalesProfit(p);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        EXPECT_GT(plans.statements(), 0);
        return r;
    }
    // The rows as texts: the nine cells trimmed, joined by '|', a row a line.
    static std::string rows(const SalesProfitResult &r) {
        QStringList out;
        for (const trade::ProfitRow &row : r.rows) {
            QStringList cells;
            for (int c = 0; c < 9; ++c) cells << trade::profitCell(r, row, c).trimmed();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

TEST_F(SalesProfit, ShortFormCostsSalesByTheirLinksAndReturnsByTheirOwnCost) {
    saleAndReturn();
    SalesProfitResult r = build(params());
    EXPECT_EQ(rows(r), "10|Varžtas|6.00|3.00|18.00|2.07|12.40|5.60|\n"
                       "||||||||\n"
                       "|Iš viso:|6.00||18.00|45.16%|12.40|5.60|");
    EXPECT_EQ(r.caption, "Parduotų prekių pelnas/nuostolis");
    EXPECT_FALSE(r.cancelled);

    SalesProfitParams salesOnly = params();
    salesOnly.salesKind = 1;
    r = build(salesOnly);
    EXPECT_EQ(rows(r), "10|Varžtas|8.00|3.00|24.00|2.15|17.20|6.80|\n"
                       "||||||||\n"
                       "|Iš viso:|8.00||24.00|39.53%|17.20|6.80|");
    EXPECT_EQ(r.caption, "Parduotų prekių pelnas/nuostolis  (neatėmus grąžinimų)");
    SalesProfitParams returnsOnly = params();
    returnsOnly.salesKind = 2;
    EXPECT_EQ(rows(build(returnsOnly)), "10|Varžtas|-2.00|3.00|-6.00|2.40|-4.80|-1.20|\n"
                                        "||||||||\n"
                                        "|Iš viso:|-2.00||-6.00|25.00%|-4.80|-1.20|");
}

// A sale on a term the dictionary does not know (its card deleted) is no
// return: the sales without returns count it, as every reader of the terms
// does. Invoice 4 sells 1 more at 3.00 from the lot at 2.00: 9 for 27.00 at a
// cost of 19.20, 2.13 a unit, 7.80 profit.
TEST_F(SalesProfit, ASaleOnATermNotInTheDictionaryIsCountedAmongTheSales) {
    saleAndReturn();
    sale(4, "2024.03.06", 5, 3.00, 0, true, "K30");
    line(4, 1, 10, 3.00, 1, 3.00);
    link(4, 7, 1, 10, 1, 2.00);
    SalesProfitParams salesOnly = params();
    salesOnly.salesKind = 1;
    for (const SalesProfitResult &r : {build(salesOnly), trade::BuildSalesProfitJoined(salesOnly)})
        EXPECT_EQ(rows(r).substr(0, rows(r).find('\n')), "10|Varžtas|9.00|3.00|27.00|2.13|19.20|7.80|");
    SalesProfitParams returnsOnly = params();
    returnsOnly.salesKind = 2;
    EXPECT_EQ(rows(build(returnsOnly)).rfind("10|Varžtas|-2.00|3.00|-6.00|", 0), 0u);
}

// The "PARDPELN" workbook as the Excel button writes it, read back: 8 sold
// at 3.00 from the lots at 2.00 (5) and 2.40 (3) cost 17.20, the return of 2
// at 2.40 takes 4.80 back: 6 for 18.00 at a cost of 12.40, 2.07 a unit,
// 5.60 profit, 45.16 % of the cost.
TEST_F(SalesProfit, TheWorkbookHoldsTheFiguresWorkedOutByHand) {
    saleAndReturn();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    const QString file = trade::ExportSalesProfitToExcel(build(params()));
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("PARDPELN")) << file.toStdString();
    const testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.name, "PardPelnas");
    EXPECT_EQ(s.cell("C2").text, "Parduotų prekių pelnas/nuostolis");
    EXPECT_EQ(s.cell("A6").text, "    Kodas");
    EXPECT_EQ(s.cell("H6").text, "Pelnas/nuost.");
    EXPECT_EQ(s.cell("A7").text, "10");
    EXPECT_EQ(s.cell("B7").text, "Varžtas");
    const struct {
        const char *ref;
        double value;
    } numbers[] = {{"C7", 6}, {"D7", 3}, {"E7", 18}, {"F7", 2.07}, {"G7", 12.4}, {"H7", 5.6},
                   {"C9", 6}, {"E9", 18}, {"G9", 12.4}, {"H9", 5.6}};
    for (const auto &n : numbers) {
        EXPECT_EQ(s.cell(n.ref).type, testsupport::XlsxCell::Number) << n.ref;
        EXPECT_DOUBLE_EQ(s.cell(n.ref).number, n.value) << n.ref;
    }
    for (const char *empty : {"A8", "B8", "C8", "E8", "H8"})  // the blank row before the totals
        EXPECT_TRUE(s.cell(empty).type != testsupport::XlsxCell::Number && s.cell(empty).text.isEmpty()) << empty;
    EXPECT_EQ(s.cell("B9").text, "Iš viso:");
    EXPECT_EQ(s.cell("F9").text, "45.16%");
    EXPECT_EQ(s.cell("A10").type, testsupport::XlsxCell::Missing);
}

TEST_F(SalesProfit, DetailedFormListsLinesPortionsAndUncoveredLines) {
    saleAndReturn();
    // A later sale from the lot the return took back (kind 3, received by purchase line 40).
    receipt(40, 1, 10, "2024.03.20", 2.40);
    sale(3, "2024.03.25", 6, 3.00, 0);
    line(3, 1, 10, 3.00, 1, 3.00);
    link(3, 40, 1, 10, 1, 2.40, 3);
    // Invoice 4 sells 8 with links of 7; the service of invoice 5 has none.
    sale(4, "2024.03.26", 6, 24.00, 0);
    line(4, 1, 10, 3.00, 8, 24.00);
    link(4, 7, 1, 10, 7, 14.00);
    sale(5, "2024.03.27", 6, 50.00, 0);
    line(5, 1, 20, 50.00, 1, 50.00);
    const SalesProfitResult r = build(params(1));
    EXPECT_EQ(rows(r), "10|Varžtas|||||||\n"
                       "|2024.03.05  -  1  -  SF1|8.00|3.00|24.00||||Klientas 5\n"
                       "|Pi.7  2024.03.01|5.00|||2.00|10.00||\n"
                       "|Pi.8  2024.03.03|3.00|||2.40|7.20||\n"
                       "|2024.03.20  -  2  -  SF2|-2.00|3.00|-6.00|2.40|-4.80||Klientas 5\n"
                       "|2024.03.25  -  3  -  SF3|1.00|3.00|3.00||||Klientas 6\n"
                       "|Pi.40  2024.03.20|1.00|||2.40|2.40||\n"
                       "|2024.03.26  -  4  -  SF4|8.00|3.00|24.00||||Klientas 6\n"
                       "|Pi.7  2024.03.01|7.00|||2.00|14.00||\n"
                       "||15.00|3.00|45.00|1.92|28.80|16.20|\n"
                       "20|Montavimas|||||||\n"
                       "|2024.03.27  -  5  -  SF5|1.00|50.00|50.00||||Klientas 6\n"
                       "||1.00|50.00|50.00|0.00|0.00|50.00|\n"
                       "||||||||\n"
                       "|Iš viso:|16.00||95.00|229.86%|28.80|66.20|");
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_EQ(r.errors[0], "Fakt.numeris:  4   Preke:  10  Pard2:8.00  Pard4:7.00");
    QFile f(r.errorFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Fakt.numeris:  4   Preke:  10  Pard2:8.00  Pard4:7.00\r\n"));
}

TEST_F(SalesProfit, EdgeCasesOfTheItemAndTheTotals) {
    struct Case {
        const char *name;
        std::function<void()> data;
        const char *expected;
    };
    const Case cases[] = {
        {"a sale and its equal return give unit values 0",
         [this] {
             sale(1, "2024.03.05", 5, 6.00, 0);
             line(1, 1, 10, 3.00, 2, 6.00);
             link(1, 7, 1, 10, 2, 4.80);
             sale(2, "2024.03.06", 5, 6.00, 0, true, "G");
             line(2, 1, 10, 3.00, 2, 6.00, 1, {{"Savik", 2.40}});
         },
         "10|Varžtas|0.00|0.00|0.00|0.00|0.00|0.00|\n||||||||\n|Iš viso:|0.00||0.00|0.00%|0.00|0.00|"},
        {"a service without links costs 0",
         [this] {
             sale(1, "2024.03.05", 5, 50.00, 0);
             line(1, 1, 20, 50.00, 1, 50.00);
         },
         "20|Montavimas|1.00|50.00|50.00|0.00|0.00|50.00|\n||||||||\n|Iš viso:|1.00||50.00|0.00%|0.00|50.00|"},
        {"one item on two lines of an invoice counts its links once",
         [this] {
             sale(1, "2024.03.05", 5, 24.00, 0);
             line(1, 1, 10, 3.00, 4, 12.00);
             line(1, 2, 10, 3.00, 4, 12.00);
             link(1, 7, 1, 10, 5, 10.00);
             link(1, 8, 1, 10, 3, 7.20);
         },
         "10|Varžtas|8.00|3.00|24.00|2.15|17.20|6.80|\n||||||||\n|Iš viso:|8.00||24.00|39.53%|17.20|6.80|"},
        {"an invoice of its own type G on a normal term is a return",
         [this] {
             sale(1, "2024.03.05", 5, 6.00, 0, true, "N", {{"Tipas", "G"}});
             line(1, 1, 10, 3.00, 2, 6.00, 1, {{"Savik", 2.40}});
         },
         "10|Varžtas|-2.00|3.00|-6.00|2.40|-4.80|-1.20|\n||||||||\n|Iš viso:|-2.00||-6.00|25.00%|-4.80|-1.20|"},
        {"a line at the second VAT rate counts without its VAT",
         [this] {
             sale(1, "2024.03.05", 5, 121.00, 21.00);
             line(1, 1, 10, 24.20, 5, 121.00, 2);
             link(1, 7, 1, 10, 5, 50.00);
         },
         "10|Varžtas|5.00|20.00|100.00|10.00|50.00|50.00|\n||||||||\n|Iš viso:|5.00||100.00|100.00%|50.00|50.00|"},
        {"an unconfirmed invoice and one of April do not count", [this] {
             sale(1, "2024.03.05", 5, 6.00, 0, false);
             line(1, 1, 10, 3.00, 2, 6.00);
             sale(2, "2024.04.01", 5, 6.00, 0);
             line(2, 1, 10, 3.00, 2, 6.00);
         },
         "||||||||\n|Iš viso:|0.00||0.00|0.00%|0.00|0.00|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *t : {"pard1.db", "pard2.db", "pard4.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        c.data();
        EXPECT_EQ(rows(build(params())), c.expected);
    }
}

TEST_F(SalesProfit, PureRulesOfALine) {
    EXPECT_EQ(trade::profitLineSign("G", "N"), -1);
    EXPECT_EQ(trade::profitLineSign("", "G"), -1);
    EXPECT_EQ(trade::profitLineSign("", ""), 1);
    EXPECT_EQ(trade::profitLineSign("N", "N"), 1);
    struct Vat {
        double prSuma, pvmSuma, rate, expected;
    };
    for (const Vat &v : {Vat{121, 21, 21, 21}, Vat{121, 0, 21, 21}, Vat{121, 21, 0, 0}, Vat{100, 0, 9, 8.26}})
        EXPECT_DOUBLE_EQ(trade::profitLineVat(v.prSuma, v.pvmSuma, v.rate), v.expected) << v.prSuma << " " << v.rate;
    // A Proc of -10 on a price of 10 gives 9 on a sale, the price on a return.
    EXPECT_DOUBLE_EQ(trade::profitUnitPrice(9, 0, 1, 0, 10, -10, 1), 9);
    EXPECT_DOUBLE_EQ(trade::profitUnitPrice(9, 0, 1, 0, 10, -10, -1), 10);
    EXPECT_DOUBLE_EQ(trade::profitUnitPrice(121, 21, 5, 21, 24.2, 0, 1), 20);
    EXPECT_DOUBLE_EQ(trade::profitUnitPrice(121, 21, 0, 21, 24.2, 0, 1), 0);
    EXPECT_DOUBLE_EQ(trade::profitPercent(10, 0), 0);
    EXPECT_NEAR(trade::profitPercent(18, 12.4), 45.1613, 1e-4);
}

TEST_F(SalesProfit, GroupingsAndFilters) {
    saleAndReturn();
    put("pirktiekkat.db", {{"Kodas", 3}, {"Pavadinimas", "Didmena"}});
    sale(3, "2024.03.25", 6, 50.00, 0, true, "N", {{"PKodas", 2}});
    line(3, 1, 20, 50.00, 1, 50.00, 1, {{"PKodas", 2}});
    // By client: a heading, the item lines, the group's total, two empty rows.
    EXPECT_EQ(rows(build(params(0, "Klientas"))),
              "5|Pirkėjas|||||||\n"
              "10|Varžtas|6.00|3.00|18.00|2.07|12.40|5.60|\n"
              "||6.00||18.00|45.16%|12.40|5.60|\n"
              "6|Kitas|||||||\n"
              "20|Montavimas|1.00|50.00|50.00|0.00|0.00|50.00|\n"
              "||1.00||50.00|0.00%|0.00|50.00|\n"
              "||||||||\n"
              "||||||||\n"
              "|Iš viso:|7.00||68.00|448.39%|12.40|55.60|");
    // Totals only: the heading and the group's total share a row.
    EXPECT_EQ(rows(build(params(2, "Klientas"))),
              "5|Pirkėjas|6.00||18.00|45.16%|12.40|5.60|\n"
              "6|Kitas|1.00||50.00|0.00%|0.00|50.00|\n"
              "||||||||\n"
              "||||||||\n"
              "|Iš viso:|7.00||68.00|448.39%|12.40|55.60|");
    // The goods that are not stocked; an article with a quote matched as data.
    SalesProfitParams others = params();
    others.goodsKind = 2;
    EXPECT_EQ(rows(build(others)), "20|Montavimas|1.00|50.00|50.00|0.00|0.00|50.00|\n||||||||\n"
                                    "|Iš viso:|1.00||50.00|0.00%|0.00|50.00|");
    SalesProfitParams article = params();
    article.article = QStringLiteral("A'\"%");
    EXPECT_EQ(rows(build(article)), "||||||||\n|Iš viso:|0.00||0.00|0.00%|0.00|0.00|");
    SalesProfitParams badClient = params();
    badClient.client = QStringLiteral("a-5");
    EXPECT_EQ(rows(build(badClient)), "10|Varžtas|6.00|3.00|18.00|2.07|12.40|5.60|\n||||||||\n"
                                      "|Iš viso:|6.00||18.00|45.16%|12.40|5.60|");
}

TEST_F(SalesProfit, ByDepartmentTheLinksOfLotsOfAnotherDepartmentDoNotCount) {
    put("Padal.db", {{"Kodas", 1}, {"Pava", "Parduotuvė"}});
    receipt(7, 1, 10, "2024.03.01", 2.00, 1);
    receipt(8, 1, 10, "2024.03.03", 2.40, 2);
    sale(1, "2024.03.05", 5, 24.00, 0);
    line(1, 1, 10, 3.00, 8, 24.00, 1, {{"PKodas", 1}});
    link(1, 7, 1, 10, 5, 10.00);
    link(1, 8, 1, 10, 3, 7.20);
    EXPECT_EQ(rows(build(params(2, "Padalinys"))), "1|Parduotuvė|8.00||24.00|140.00%|10.00|14.00|\n"
                                                   "||||||||\n||||||||\n"
                                                   "|Iš viso:|8.00||24.00|140.00%|10.00|14.00|");
    // Without the grouping both lots count.
    EXPECT_EQ(rows(build(params())), "10|Varžtas|8.00|3.00|24.00|2.15|17.20|6.80|\n||||||||\n"
                                     "|Iš viso:|8.00||24.00|39.53%|17.20|6.80|");
}

TEST_F(SalesProfit, CancelKeepsTheRowsWithoutTheTotal) {
    saleAndReturn();
    sale(3, "2024.03.25", 6, 50.00, 0);
    line(3, 1, 20, 50.00, 1, 50.00);
    struct CancelAtSecond : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        bool cancelRequested() override { return steps >= 3; }
    } progress;
    const SalesProfitResult r = trade::BuildSalesProfit(params(), &progress);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(rows(r), "10|Varžtas|6.00|3.00|18.00|2.07|12.40|5.60|");
}

// Every form and grouping over a month with blanks (no payment term, type,
// document number, client row, goods row, lot kind, department or article),
// goods sold on several dates and lines, lots of every kind and lots whose
// document is gone: the rows are those the statements ordered by the engine
// gave before the lines and links were ordered in memory.
TEST_F(SalesProfit, EveryFormAndGroupingOverBlanksKeepsItsRows) {
    blanks();
    QString text;
    for (int form = 0; form <= 2; ++form)
        for (const QString &grouping : trade::salesProfitGroupings()) {
            SalesProfitParams p = params(form);
            p.grouping = grouping;
            text += QStringLiteral("== form %1, grouping \"%2\"\n").arg(form).arg(grouping);
            text += QString::fromStdString(rows(build(p))) + u'\n';
        }
    testsupport::expectMatchesGolden(text, QStringLiteral("reports/sales_profit_blanks.txt"));
}

// The invoices and the lines walked apart and merged give every row, field,
// error line and total the one join of lines, invoices and goods gives: every
// form, grouping and kind of sale, with a client filter, over blanks and
// invoice numbers running against the dates.
TEST_F(SalesProfit, MergedWalkGivesTheRowsOfTheJoin) {
    blanks();
    strays();
    const auto same = [](const SalesProfitResult &a, const SalesProfitResult &b, const std::string &where) {
        ASSERT_EQ(a.rows.size(), b.rows.size()) << where;
        for (size_t i = 0; i < a.rows.size(); ++i) {
            const trade::ProfitRow &x = a.rows[i], &y = b.rows[i];
            const std::string at = where + ", row " + std::to_string(i);
            EXPECT_EQ(x.kind, y.kind) << at;
            EXPECT_EQ(x.code, y.code) << at;
            EXPECT_EQ(x.code.isNull(), y.code.isNull()) << at;
            EXPECT_EQ(x.text, y.text) << at;
            EXPECT_EQ(x.buyer, y.buyer) << at;
            EXPECT_EQ(x.goodsCode, y.goodsCode) << at;
            for (const auto field : {&trade::ProfitRow::quantity, &trade::ProfitRow::price, &trade::ProfitRow::sales,
                                     &trade::ProfitRow::unitCost, &trade::ProfitRow::cost, &trade::ProfitRow::profit,
                                     &trade::ProfitRow::percent})
                EXPECT_EQ(x.*field, y.*field) << at;
        }
        EXPECT_EQ(a.errors, b.errors) << where;
        EXPECT_EQ(a.cancelled, b.cancelled) << where;
    };
    int grandTotals = 0, nonEmpty = 0;
    for (int form = 0; form <= 2; ++form)
        for (const QString &grouping : trade::salesProfitGroupings())
            for (int kind = 0; kind <= 2; ++kind)
                for (const char *clients : {"", "5-7"}) {
                    SalesProfitParams p = params(form);
                    p.grouping = grouping;
                    p.salesKind = kind;
                    p.client = QString::fromLatin1(clients);
                    const std::string where = "form " + std::to_string(form) + ", grouping " +
                                              grouping.toStdString() + ", kind " + std::to_string(kind) +
                                              ", clients " + clients;
                    const SalesProfitResult merged = build(p), joined = trade::BuildSalesProfitJoined(p);
                    same(merged, joined, where);
                    for (const trade::ProfitRow &row : merged.rows)
                        if (row.kind == trade::ProfitRow::GrandTotal) {
                            ++grandTotals;
                            if (row.sales.value_or(0) != 0) ++nonEmpty;
                        }
                }
    EXPECT_EQ(grandTotals, 3 * 9 * 3 * 2);
    EXPECT_EQ(nonEmpty, 3 * 9 * 3 * 2);
}

// Every field of every row (kind, null and empty texts, the goods item,
// each amount to 17 digits), the error lines and the error file of every
// form, grouping and kind of sale, and under a department or goods filter,
// over blanks: the rows as the report built them before its rows were kept
// packed.
TEST_F(SalesProfit, EveryFieldOfEveryRowOverBlanks) {
    blanks();
    strays();
    const auto textOf = [](const QString &t) { return t.isNull() ? QStringLiteral("<null>") : u'"' + t + u'"'; };
    const auto amount = [](const std::optional<double> &v) {
        return v ? QString::asprintf("%.17g", *v) : QStringLiteral("-");
    };
    const auto dump = [&](const SalesProfitParams &p) {
        const SalesProfitResult r = build(p);
        QString out;
        for (const trade::ProfitRow &row : r.rows) {
            out += QStringLiteral("%1 %2 %3 %4 %5").arg(int(row.kind)).arg(textOf(row.code), textOf(row.text),
                                                                              textOf(row.buyer))
                       .arg(row.goodsCode ? QString::number(*row.goodsCode) : QStringLiteral("-"));
            for (const auto &v : {row.quantity, row.price, row.sales, row.unitCost, row.cost, row.profit, row.percent})
                out += u' ' + amount(v);
            out += u'\n';
        }
        for (const QString &e : r.errors) out += QStringLiteral("error ") + e + u'\n';
        if (!r.errorFile.isEmpty()) {
            QFile f(r.errorFile);
            out += QStringLiteral("error file %1 bytes\n").arg(f.open(QIODevice::ReadOnly) ? f.readAll().size() : -1);
        }
        out += QStringLiteral("cancelled %1, grouped %2\n").arg(r.cancelled).arg(r.grouped);
        return out;
    };
    QString text;
    for (int form = 0; form <= 2; ++form) {
        for (const QString &grouping : trade::salesProfitGroupings())
            for (int kind = 0; kind <= 2; ++kind) {
                SalesProfitParams p = params(form);
                p.grouping = grouping;
                p.salesKind = kind;
                text += QStringLiteral("== form %1, grouping \"%2\", kind %3\n").arg(form).arg(grouping).arg(kind);
                text += dump(p);
            }
        for (const char *grouping : {"", "Klientas"}) {
            SalesProfitParams p = params(form, grouping);
            p.department = QStringLiteral("2");
            text += QStringLiteral("== form %1, grouping \"%2\", department 2\n").arg(form).arg(grouping);
            text += dump(p);
            p = params(form, grouping);
            p.goods = QStringLiteral("5-30");
            p.goodsKind = 1;
            text += QStringLiteral("== form %1, grouping \"%2\", goods 5-30 stocked\n").arg(form).arg(grouping);
            text += dump(p);
        }
    }
    testsupport::expectMatchesGolden(text, QStringLiteral("reports/sales_profit_fields.txt"));
}

TEST_F(SalesProfit, CsvFileInWindows1257) {
    saleAndReturn();
    const SalesProfitResult r = build(params());
    const QString text = text::fromCp1257(trade::salesProfitCsv(r, "UAB Bandymas - 123456789", "2024.04.02"));
    EXPECT_EQ(text.toStdString(),
              "UAB Bandymas - 123456789\r\n"
              "2024.04.02;Parduotų prekių pelnas/nuostolis;\r\n"
              "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31\r\n"
              "Klientas: Visi;;;;Prekė: Visos;\r\n"
              "Padalinys: Visi;;;;Grupė: Visos;\r\n"
              "\r\n"
              "Kodas;Pavadinimas;Kiekis;Pard.kaina;Pard.suma;Savikaina;Svk.suma;Pelnas/nuost.;;\r\n"
              "10;Varžtas;6.00;3.00;18.00;2.07;12.40;5.60;;\r\n"
              ";;;;;;;;;\r\n"
              ";Iš viso:;6.00;;18.00;45.16%;12.40;5.60;;\r\n");
}

TEST_F(SalesProfit, TheFormOfType77CopiesItsOwnResultAndGoodsOnlyForGoods) {
    saleAndReturn();
    put("prekes.db", {{"PrKodas", 30}, {"PrPav", "Alyva"}, {"LNr", 1}, {"MaxKiekis", 0.5}});
    sale(3, "2024.03.25", 6, 8.00, 0);
    line(3, 1, 30, 2.00, 4, 8.00);
    const SalesProfitResult plain = build(params());
    const SalesProfitResult byClient = build(params(0, "Klientas"));
    const auto goodsSlots = [](const printforms::TEilute &row) {
        int n = 0;
        for (const auto &[slot, value] : row.pairs())
            if (slot >= 40 && slot <= 59 && !value.isEmpty()) ++n;
        return n;
    };
    trade::TPardPelnasContainer first, second;
    first.prepare(1, &plain);
    second.prepare(1, &byClient);
    ASSERT_EQ(first.rows().count(), int(plain.rows.size()));
    ASSERT_EQ(second.rows().count(), int(byClient.rows.size()));
    EXPECT_EQ(first.rows().at(0).GetValue(79), "10");
    EXPECT_EQ(first.rows().at(1).GetValue(79), "30");
    EXPECT_EQ(first.rows().at(1).GetValue(101), "2.00");  // 4 × 0.5 litres
    EXPECT_EQ(first.rows().at(3).GetValue(78), "Iš viso:");
    EXPECT_EQ(first.rows().at(3).GetValue(101), "2.00");
    EXPECT_GT(goodsSlots(first.rows().at(0)), 0);
    // The client heading of the grouped report holds a client code: no goods variables.
    EXPECT_EQ(second.rows().at(0).GetValue(79), "5");
    EXPECT_EQ(second.rows().at(0).GetValue(78), "Pirkėjas");
    EXPECT_EQ(goodsSlots(second.rows().at(0)), 0);
    EXPECT_GT(goodsSlots(second.rows().at(1)), 0);
    EXPECT_EQ(first.slot(104), "Parduotų prekių pelnas/nuostolis");
    EXPECT_EQ(first.slot(105), "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    // Printed without a report: the company only.
    trade::TPardPelnasContainer alone;
    alone.prepare(1, nullptr);
    EXPECT_EQ(alone.rows().count(), 0);
    EXPECT_TRUE(alone.slot(104).isEmpty());
}

}  // namespace
