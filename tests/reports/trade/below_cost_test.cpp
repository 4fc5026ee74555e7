// The sales below cost: each stocked line's price against each of its lots,
// the lots of purchases, returns and movements, the walk of the links from
// line to line, on March 2024 of a small company worked out by hand.
#include "reports/trade/journal_fixture.h"

#include "platform/process/launcher.h"
#include "reports/trade/below_cost.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

using journaltest::FieldValues;
using journaltest::JournalCompany;

// Runs the below-cost report on a small March 2024 company and compares its output with figures
// worked out by hand. SetUp writes the goods groups, goods and lots that the tests share; a test
// then adds invoice heads with sale, their lines with line and the links from invoice to lot with
// link, and builds the report last, since it reads what the tables hold by then. The result is
// checked as joined cell text, as a workbook read back, as a golden dump and after a cancel.
// Invoice number, goods code and lot number tie the tables together, so the helpers must agree on
// them.
class BelowCost : public JournalCompany {
protected:
    // The base company comes first because the emptying and the writes below work on its data
    // folder. Group 1 is marked S and group 2 P, which makes goods 10 a stocked item and goods 20
    // a service that the report passes over.
    void SetUp() override {
        JournalCompany::SetUp();
        for (const char *t : {"pard4.db", "prekes.db", "Lentyna.db", "pvid2.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        put("Lentyna.db", {{"Lnr", 1}, {"LPav", "Sandėliuojamos"}, {"Poz", "S"}});
        put("Lentyna.db", {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"Poz", "P"}});
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"LNr", 1}});
        put("prekes.db", {{"PrKodas", 20}, {"PrPav", "Montavimas"}, {"LNr", 2}});
        // The unit costs lie around the selling prices used below: 4.00 is under lots 7, 9 and 40
        // but above lot 8. Links quote these numbers, so a changed cost here shifts the expected
        // figures of several tests.
        lot(7, 10, 5.00);
        lot(8, 10, 3.00);
        lot(9, 10, 9.50);
        lot(40, 10, 7.00);
    }
    // The line number is fixed at 1, the same Eilnr that link writes. A lot on another purchase
    // line has to be put by hand, as EveryRowOverBlanks does.
    void lot(int nr, int goods, double price) {
        put("pirkim2.db", {{"FaktNr", nr}, {"EilNr", 1}, {"PrKodas", goods}, {"FaktD", "2024.03.01"}, {"PrKaina", price}});
    }
    // The fixed fields are appended to whatever the caller passes in more, so a case can add a
    // field such as Proc. No head is written here: without a sale call of the same number the line
    // belongs to an invoice that has no head.
    void line(int nr, int eil, int goods, double kaina, double qty, FieldValues more = {}) {
        more << qMakePair(QStringLiteral("FaktNr"), QVariant(nr)) << qMakePair(QStringLiteral("EilNr"), QVariant(eil))
             << qMakePair(QStringLiteral("PrKodas"), QVariant(goods)) << qMakePair(QStringLiteral("Kaina"), QVariant(kaina))
             << qMakePair(QStringLiteral("PrKiekis"), QVariant(qty));
        put("pard2.db", more);
    }
    // One portion of an invoice taken from one lot. Eilnr is the lot's line, not the invoice's;
    // the invoice's line goes into EilNr2 and is left out unless the caller passes it in more. The
    // suma is the cost of the whole portion, so 6 units from lot 7 need 6 x 5.00 = 30.00. Kind 1
    // is a purchase lot, 2 a movement, 3 a sales return.
    void link(int nr, int lotNr, int goods, double qty, double suma, int kind = 1, FieldValues more = {}) {
        more << qMakePair(QStringLiteral("Faktnr"), QVariant(nr)) << qMakePair(QStringLiteral("Pirknr"), QVariant(lotNr))
             << qMakePair(QStringLiteral("Eilnr"), QVariant(1)) << qMakePair(QStringLiteral("Prkodas"), QVariant(goods))
             << qMakePair(QStringLiteral("Prkiekis"), QVariant(qty)) << qMakePair(QStringLiteral("Prsuma"), QVariant(suma))
             << qMakePair(QStringLiteral("Dtipas"), QVariant(kind));
        put("pard4.db", more);
    }
    trade::BelowCostParams march() const {
        trade::BelowCostParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        return p;
    }
    std::string rows() {
        // The plan check is created before the report is built and asked for violations after it,
        // so the build falls between the two.
        testsupport::QueryPlanCheck plans(dataFolder(), {"Lentyna"});
        const trade::BelowCostResult r = trade::BuildBelowCost(march());
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        EXPECT_EQ(r.label2, "Ataskaitinis laikotarpis :  2024.03.01-2024.03.31");
        QStringList out;
        for (const trade::BelowCostRow &row : r.rows) {
            QStringList cells;
            // The nine cells are invoice, date, goods, quantity, price, sales sum, unit cost, cost
            // sum and difference. Trimming removes any padding, so the expected strings hold the
            // bare figures; in the total row seven empty cells come before the label and the sum.
            for (int c = 0; c < 9; ++c) cells << trade::belowCostCell(r, row, c).trimmed();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

TEST_F(BelowCost, PortionsFromDearerLotsOnly) {
    struct Case {
        const char *name;
        std::function<void()> data;
        const char *expected;
    };
    const Case cases[] = {
        {"10 units, 6 at cost 5 and 4 at 3, sold at 4: only the 6-unit portion",
         [this] {
             // The 10 units split into two portions, each judged alone: 6 x 5.00 - 6 x 4.00 = 6.00
             // is listed, while the 4 units at cost 3.00 earned money and do not offset it.
             sale(1, "2024.03.05", 5, 40.00, 0);
             line(1, 1, 10, 4.00, 10);
             link(1, 7, 10, 6, 30.00);
             link(1, 8, 10, 4, 12.00);
         },
         "1|2024.03.05|10|6.00|4.00|24.00|5.00|30.00|6.00\n|||||||Iš viso:|6.00"},
        {"at the cost not listed, a cent below listed",
         [this] {
             // The comparison is strict: 5.00 against 5.00 gives no row, 4.99 against 5.00 gives a
             // row of 0.01.
             sale(1, "2024.03.05", 5, 5.00, 0);
             line(1, 1, 10, 5.00, 1);
             link(1, 7, 10, 1, 5.00);
             sale(2, "2024.03.06", 5, 4.99, 0);
             line(2, 1, 10, 4.99, 1);
             link(2, 7, 10, 1, 5.00);
         },
         "2|2024.03.06|10|1.00|4.99|4.99|5.00|5.00|0.01\n|||||||Iš viso:|0.01"},
        {"a Proc of -10 on a price of 10 gives 9",
         [this] {
             // Proc is a signed percentage added to the price: 10.00 - 1.00 = 9.00, which is under
             // the lot's 9.50. Without it the price of 10.00 would not be listed at all.
             sale(1, "2024.03.05", 5, 9.00, 0);
             line(1, 1, 10, 10.00, 1, {{"Proc", -10}});
             link(1, 9, 10, 1, 9.50);
         },
         "1|2024.03.05|10|1.00|9.00|9.00|9.50|9.50|0.50\n|||||||Iš viso:|0.50"},
        {"unconfirmed, April and service lines are passed over",
         [this] {
             // Each of the three would show a loss of 1.00 if it were counted, so a total of 0.00
             // proves that all were left out. The total row is there even when no line is listed.
             sale(1, "2024.03.05", 5, 4.00, 0, false);
             line(1, 1, 10, 4.00, 1);
             link(1, 7, 10, 1, 5.00);
             sale(2, "2024.04.01", 5, 4.00, 0);
             line(2, 1, 10, 4.00, 1);
             link(2, 7, 10, 1, 5.00);
             sale(3, "2024.03.07", 5, 4.00, 0);
             line(3, 1, 20, 4.00, 1);
             link(3, 7, 20, 1, 5.00);
         },
         "|||||||Iš viso:|0.00"},
        {"a movement lot: of the movement line's rows the one at the link's unit cost",
         [this] {
             // Both rows share number, line and goods, so only the price tells them apart. The
             // link's 6.00 for 1 unit picks the second; the first, at 2.00, would be below the
             // selling price of 4.00 and the row would vanish.
             put("pvid2.db", {{"Nr", 3}, {"Eilnr", 1}, {"Prkodas", 10}, {"Kaina", 2.00}});
             put("pvid2.db", {{"Nr", 3}, {"Eilnr", 1}, {"Prkodas", 10}, {"Kaina", 6.00}});
             sale(1, "2024.03.05", 5, 4.00, 0);
             line(1, 1, 10, 4.00, 1);
             link(1, 3, 10, 1, 6.00, 2);
         },
         "1|2024.03.05|10|1.00|4.00|4.00|6.00|6.00|2.00\n|||||||Iš viso:|2.00"},
        {"a sales-return lot is read from its receiving purchase line, not a movement",
         [this] {
             // A decoy movement under the same number as lot 40. Read by mistake, its 1.00 would
             // leave no row; the purchase line's 7.00 gives 7.00 - 4.00 = 3.00.
             put("pvid2.db", {{"Nr", 40}, {"Eilnr", 1}, {"Prkodas", 10}, {"Kaina", 1.00}});
             sale(1, "2024.03.05", 5, 4.00, 0);
             line(1, 1, 10, 4.00, 1);
             link(1, 40, 10, 1, 7.00, 3);
         },
         "1|2024.03.05|10|1.00|4.00|4.00|7.00|7.00|3.00\n|||||||Iš viso:|3.00"},
        {"two lines of one item take the links in turn, the cheaper line first",
         [this] {
             // The links carry no line, so the order of handing them out decides the result. The
             // 4.00 line gets lot 7 at 5.00 and loses 1.00, the 6.00 line gets lot 8 at 3.00. In
             // line order, 6.00 against 5.00 and 4.00 against 3.00 would list nothing.
             sale(1, "2024.03.05", 5, 10.00, 0);
             line(1, 1, 10, 6.00, 1);
             line(1, 2, 10, 4.00, 1);
             link(1, 7, 10, 1, 5.00);
             link(1, 8, 10, 1, 3.00);
         },
         "1|2024.03.05|10|1.00|4.00|4.00|5.00|5.00|1.00\n|||||||Iš viso:|1.00"},
        {"links written with their line are matched by line",
         [this] {
             sale(1, "2024.03.05", 5, 10.00, 0);
             line(1, 1, 10, 4.00, 1);
             link(1, 7, 10, 1, 5.00, 1, {{"EilNr2", 1}});
         },
         "1|2024.03.05|10|1.00|4.00|4.00|5.00|5.00|1.00\n|||||||Iš viso:|1.00"},
        {"one item on two lines, each line's links behind the other line's in lot order: every portion by its line",
         [this] {
             // A sale: line 1 at 4.00 took 1 from lot 7 (5.00) and 2 from lot 9
             // (9.50); line 2 at 6.00 took 2 from lot 8 (3.00), between them.
             sale(1, "2024.03.05", 5, 24.00, 0);
             line(1, 1, 10, 4.00, 3);
             line(1, 2, 10, 6.00, 2);
             link(1, 7, 10, 1, 5.00, 1, {{"EilNr2", 1}});
             link(1, 8, 10, 2, 6.00, 1, {{"EilNr2", 2}});
             link(1, 9, 10, 2, 19.00, 1, {{"EilNr2", 1}});
             // A return: line 1 at 3.00 back to lot 40 (7.00), line 2 at 8.00
             // back to lot 8 (3.00), the cheaper line's link last.
             sale(2, "2024.03.06", 5, -19.00, 0);
             line(2, 1, 10, 3.00, -1);
             line(2, 2, 10, 8.00, -2);
             link(2, 8, 10, -2, -6.00, 1, {{"EilNr2", 2}});
             link(2, 40, 10, -1, -7.00, 1, {{"EilNr2", 1}});
         },
         // 5.00 - 4.00 = 1.00; 19.00 - 2 x 4.00 = 11.00; the return -7.00 - (-1 x 3.00) = -4.00.
         "1|2024.03.05|10|1.00|4.00|4.00|5.00|5.00|1.00\n"
         "1|2024.03.05|10|2.00|4.00|8.00|9.50|19.00|11.00\n"
         "2|2024.03.06|10|-1.00|3.00|-3.00|7.00|-7.00|-4.00\n"
         "|||||||Iš viso:|8.00"},
        {"an empty period", [] {}, "|||||||Iš viso:|0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Invoices, lines, links and movements are cleared between cases because the cases reuse
        // the same numbers. Goods, groups and the lots in pirkim2.db stay from SetUp.
        for (const char *t : {"pard1.db", "pard2.db", "pard4.db", "pvid2.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        c.data();
        EXPECT_EQ(rows(), c.expected);
    }
    EXPECT_DOUBLE_EQ(trade::belowCostPrice(10, -10, 2), 9);
    // 3.3 % of 9.99 is 0.32967, which becomes 0.33 at two decimals, so the price is 9.66.
    EXPECT_DOUBLE_EQ(trade::belowCostPrice(9.99, -3.3, 2), 9.99 - 0.33);
}

// Every field of every row over a month with blanks, the cases above in one
// company: invoices against the date order, several on one day, lines
// without line number or goods code, goods missing from prekes.db or without
// group (of group 0, here stocked), two lines of one item, zero and negative
// quantities, links with and without their line, links without lot, line,
// goods or kind, lots of every kind, a movement line of several rows, a lot
// whose document is gone, links of an invoice without head, unconfirmed and
// outside the month. The golden file was made before the reading was changed.
// The "PIGIAUSAVIK" workbook as the Excel button writes it, read back:
// invoice 1 sells 6 of its 10 at 4.00 from the lot at 5.00 (24.00 against
// 30.00, 6.00 less), invoice 2 sells 2 at 9.00 from the lot at 9.50 (18.00
// against 19.00, 1.00 less); 7.00 in all.
TEST_F(BelowCost, TheWorkbookHoldsTheFiguresWorkedOutByHand) {
    sale(1, "2024.03.05", 5, 40.00, 0);
    line(1, 1, 10, 4.00, 10);
    link(1, 7, 10, 6, 30.00);
    link(1, 8, 10, 4, 12.00);
    sale(2, "2024.03.06", 5, 18.00, 0);
    line(2, 1, 10, 9.00, 2);
    link(2, 9, 10, 2, 19.00);
    // The launcher is declared before the scope that points to it, so it is destroyed after it;
    // both are in place before the export runs.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    const QString file = trade::ExportBelowCostToExcel(trade::BuildBelowCost(march()), QStringLiteral("2024.04.02"));
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("PIGIAUSAVIK")) << file.toStdString();
    const testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("C2").text, "Prekės,parduotos mažesnėmis kainomis negu savikaina");
    EXPECT_EQ(s.cell("A4").text, "Ataskaitinis laikotarpis :  2024.03.01-2024.03.31");
    EXPECT_EQ(s.cell("A5").text, "2024.04.02");
    EXPECT_EQ(s.cell("I6").text, "Skirtumas");
    EXPECT_EQ(s.cell("A7").text.trimmed(), "1");
    EXPECT_EQ(s.cell("B7").text, "2024.03.05");
    EXPECT_EQ(s.cell("C7").text.trimmed(), "10");
    EXPECT_EQ(s.cell("A8").text.trimmed(), "2");
    EXPECT_EQ(s.cell("B8").text, "2024.03.06");
    const struct {
        const char *ref;
        double value;
    } numbers[] = {{"D7", 6},  {"E7", 4},  {"F7", 24}, {"G7", 5},    {"H7", 30}, {"I7", 6},
                   {"D8", 2},  {"E8", 9},  {"F8", 18}, {"G8", 9.5},  {"H8", 19}, {"I8", 1},
                   {"I9", 7}};
    for (const auto &n : numbers) {
        EXPECT_EQ(s.cell(n.ref).type, testsupport::XlsxCell::Number) << n.ref;
        EXPECT_DOUBLE_EQ(s.cell(n.ref).number, n.value) << n.ref;
    }
    EXPECT_EQ(s.cell("H9").text, "Iš viso:");
    EXPECT_TRUE(s.cell("A9").text.isEmpty());
    // The total in row 9 has to be the last row, so nothing may stand in row 10.
    EXPECT_EQ(s.cell("A10").type, testsupport::XlsxCell::Missing);
}

// Builds the report for three period ends over one set of tables and compares a dump of the raw
// row fields with a golden file. It does not go through rows(), whose cell text would hide
// differences beyond the shown decimals.
TEST_F(BelowCost, EveryRowOverBlanks) {
    put("Lentyna.db", {{"Lnr", 0}, {"LPav", "Be grupės"}, {"Poz", "S"}});
    put("prekes.db", {{"PrKodas", 11}, {"PrPav", "Be grupės"}});
    put("prekes.db", {{"PrKodas", 12}, {"PrPav", "Grupės nėra"}, {"LNr", 3}});
    put("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 2}, {"PrKodas", 11}, {"PrKaina", 2.35}});
    put("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 3}, {"PrKodas", 77}, {"PrKaina", 1.10}});
    put("pirkim2.db", {{"FaktNr", 8}, {"EilNr", 1}, {"PrKodas", 0}, {"PrKaina", 0.70}});
    put("pvid2.db", {{"Nr", 3}, {"Eilnr", 1}, {"Prkodas", 10}, {"Kaina", 2.00}});
    put("pvid2.db", {{"Nr", 3}, {"Eilnr", 1}, {"Prkodas", 10}, {"Kaina", 6.00}});
    put("pvid2.db", {{"Nr", 4}, {"Eilnr", 1}, {"Prkodas", 11}});
    put("pvid2.db", {{"Nr", 4}, {"Eilnr", 2}, {"Prkodas", 11}, {"Kaina", 4.40}});
    // A link to a lot line other than the first.
    const auto linkTo = [&](int nr, int lotNr, int lotLine, int goods, double qty, double suma, int kind) {
        put("pard4.db", {{"Faktnr", nr}, {"Pirknr", lotNr}, {"Eilnr", lotLine}, {"Prkodas", goods}, {"Prkiekis", qty},
                         {"Prsuma", suma}, {"Dtipas", kind}});
    };
    // Invoice 5 is older than 3; 4 shares 3's day.
    sale(5, "2024.03.04", 5, 0, 0);
    line(5, 1, 10, 4.00, 10);
    link(5, 7, 10, 6, 30.00);
    link(5, 8, 10, 4, 12.00);
    line(5, 2, 11, 2.10, 3, {{"Proc", 10}});
    linkTo(5, 7, 2, 11, 1, 2.35, 1);
    linkTo(5, 4, 2, 11, 1, 4.40, 2);
    link(5, 4, 11, 1, 0.10, 2);
    sale(3, "2024.03.12", 6, 0, 0);
    line(3, 1, 10, 6.00, 1);
    line(3, 2, 10, 4.00, 1);
    link(3, 7, 10, 1, 5.00);
    link(3, 8, 10, 1, 3.00);
    line(3, 3, 77, 1.00, 2);
    linkTo(3, 7, 3, 77, 2, 2.20, 1);
    line(3, 4, 12, 1.00, 1);
    link(3, 9, 12, 1, 9.50);
    // Written with put because line would fill in a line number and a goods code.
    put("pard2.db", {{"FaktNr", 3}, {"Kaina", 0.50}, {"PrKiekis", 1}});
    link(3, 8, 0, 1, 0.70);
    sale(4, "2024.03.12", 6, 0, 0, true, "N", {{"MTerm", QVariant()}});
    line(4, 1, 10, 4.00, 3);
    line(4, 2, 10, 6.00, 2);
    line(4, 3, 10, 4.00, 0);
    link(4, 7, 10, 1, 5.00, 1, {{"EilNr2", 1}});
    link(4, 8, 10, 2, 6.00, 1, {{"EilNr2", 2}});
    link(4, 9, 10, 2, 19.00, 1, {{"EilNr2", 1}});
    link(4, 3, 10, 1, 6.00, 2, {{"EilNr2", 3}});
    // No lot or movement has number 55; the link itself still carries a quantity and a sum.
    link(4, 55, 10, 1, 2.00, 1, {{"EilNr2", 1}});
    put("pard4.db", {{"Faktnr", 4}, {"Prkodas", 10}, {"Prkiekis", 1}, {"Prsuma", 7.00}, {"EilNr2", 2}});
    sale(6, "2024.03.20", 5, 0, 0, true, "G");
    line(6, 1, 10, 3.00, -1);
    line(6, 2, 10, 8.00, -2);
    link(6, 8, 10, -2, -6.00, 1, {{"EilNr2", 2}});
    link(6, 40, 10, -1, -7.00, 3, {{"EilNr2", 1}});
    sale(9, "2024.03.20", 5, 0, 0);
    line(9, 1, 10, 10.00, 1, {{"Proc", -10}});
    link(9, 9, 10, 1, 9.50, 0);
    line(9, 2, 20, 1.00, 1);
    link(9, 7, 20, 1, 5.00);
    put("pard4.db", {{"Faktnr", 9}, {"Pirknr", 7}, {"Prkodas", 10}, {"Prkiekis", 1}, {"Prsuma", 5.00}, {"Dtipas", 1}});
    // From here on come invoices that must add nothing: 10 is unconfirmed, 11 falls a day after
    // the period, 12 gets no head and 2 falls a day before the period. Their price of 1.00 against
    // a cost of 5.00 would show at once if one were read.
    sale(10, "2024.03.05", 5, 0, 0, false);
    line(10, 1, 10, 1.00, 1);
    link(10, 7, 10, 1, 5.00);
    sale(11, "2024.04.01", 5, 0, 0);
    line(11, 1, 10, 1.00, 1);
    link(11, 7, 10, 1, 5.00);
    line(12, 1, 10, 1.00, 1);
    link(12, 7, 10, 1, 5.00);
    sale(2, "2024.02.29", 5, 0, 0);
    line(2, 1, 10, 1.00, 1);
    link(2, 7, 10, 1, 5.00);

    trade::BelowCostParams p;
    p.dataFolder = dataFolder();
    p.periodText = QStringLiteral("2024.03.01-2024.03.31");
    p.dateFrom = QStringLiteral("2024.03.01");
    p.dateTo = QStringLiteral("2024.03.31");
    // Seventeen significant digits identify a double exactly, so the golden text also catches a
    // change in the order of the arithmetic.
    const auto number = [](double v) { return QString::number(v, 'g', 17); };
    QString text;
    // The second end falls on the day shared by invoices 3 and 4, which tests that the last day is
    // handled the same way as in the golden file. The third lies before the start date, which
    // makes the period empty.
    for (const char *to : {"2024.03.31", "2024.03.12", "2024.02.01"}) {
        p.dateTo = QString::fromLatin1(to);
        const trade::BelowCostResult r = trade::BuildBelowCost(p);
        text += QStringLiteral("== to %1: total %2, cancelled %3\n").arg(p.dateTo, number(r.total)).arg(r.cancelled);
        for (const trade::BelowCostRow &row : r.rows)
            text += QStringList{QString::number(row.total), QString::number(row.faktNr),
                                row.date.isNull() ? QStringLiteral("<null>") : row.date, QString::number(row.goods),
                                number(row.quantity), number(row.price), number(row.salesSum), number(row.cost),
                                number(row.costSum), number(row.difference)}
                        .join(u'|') +
                    u'\n';
    }
    testsupport::expectMatchesGolden(text, QStringLiteral("reports/below_cost_blanks.txt"));
}

// Two invoices that would each lose 1.00, with the cancel asked for once two steps are counted.
// One row must remain, that of invoice 1; a total row would make the size 2.
TEST_F(BelowCost, CancelKeepsTheRowsWithoutTheTotal) {
    sale(1, "2024.03.05", 5, 4.00, 0);
    line(1, 1, 10, 4.00, 1);
    link(1, 7, 10, 1, 5.00);
    sale(2, "2024.03.06", 5, 4.00, 0);
    line(2, 1, 10, 4.00, 1);
    link(2, 7, 10, 1, 5.00);
    struct CancelAtSecond : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        bool cancelRequested() override { return steps >= 2; }
    } progress;
    trade::BelowCostParams p;
    p.dataFolder = dataFolder();
    p.dateFrom = QStringLiteral("2024.03.01");
    p.dateTo = QStringLiteral("2024.03.31");
    const trade::BelowCostResult r = trade::BuildBelowCost(p, &progress);
    EXPECT_TRUE(r.cancelled);
    // An assertion rather than an expectation, since the next line reads the first row.
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].faktNr, 1);
}

}  // namespace
