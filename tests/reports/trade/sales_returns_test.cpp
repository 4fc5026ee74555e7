// The sales returns report: March 2024's return lines summed per goods item,
// the three forms, the four groupings, the filters, the sales period and the
// VAT worked out of a line's amount, by hand.
#include "reports/trade/journal_fixture.h"

#include "reports/trade/sales_returns.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using journaltest::JournalCompany;

// Builds a small sales journal by hand and checks the returns report against sums that can be
// redone on paper. SetUp writes the dictionaries, the sold invoices and the return lines; each
// test then takes March parameters from params(), changes them, runs the report through build()
// and compares the text from rows(). Four return lines make up the unfiltered March result: 10
// units, 156.00 net and 32.76 VAT. The other four lines each miss one condition, so a lost
// condition shows up in the totals. A new row in SetUp can therefore change many expected strings
// at once.
class SalesReturns : public JournalCompany {
protected:
    // The base SetUp goes first because the writes below need its data folder. Emptying the goods
    // and group tables keeps whatever rows they held out of the dictionaries used here.
    void SetUp() override {
        JournalCompany::SetUp();
        for (const char *t : {"prekes.db", "Lentyna.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // Both rate fields hold the same value, so the expected VAT does not depend on which of
        // them is read. Code 1 gives 21 percent and code 2 gives 0.
        put("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 21}});
        put("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0}, {"PVMPr2", 0}});
        put("Lentyna.db", {{"Lnr", 1}, {"LPav", "Tvirtinimo"}});
        put("Lentyna.db", {{"Lnr", 2}, {"LPav", "Kita"}});
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 1}});
        put("prekes.db", {{"PrKodas", 11}, {"PrPav", "Veržlė"}, {"Vienet", "kg"}, {"LNr", 2}});
        // Only department 2 is named. The grouping by department expects an empty name for
        // department 1, so a row for it here would break that case.
        put("Padal.db", {{"Kodas", 2}, {"Pava", "Sandėlis"}});
        client(5, "Pirkėjas");
        client(6, "Kitas");
        // The key is the buyer together with the department number. It matches sold invoice 1,
        // which carries buyer 5 and TpPadalinys 1.
        put("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 1}, {"Pavadinimas", "Filialas Vilnius"}});
        // The sold invoices: 1 to buyer 5's department 1, 2 to 6, 3 to 5, 9 after today.
        sale(1, "2024.02.10", 5, 0, 0, true, "N", {{"TpPadalinys", 1}});
        sale(2, "2024.02.20", 6, 0, 0);
        sale(3, "2024.02.25", 5, 0, 0);
        sale(9, "2024.05.01", 5, 0, 0);
        // The returns.
        sale(20, "2024.03.05", 5, 0, 0, true, "G");
        sale(21, "2024.03.10", 6, 0, 0, true, "G");
        sale(22, "2024.04.05", 5, 0, 0, true, "G");
        sale(23, "2024.03.15", 5, 0, 0, true, "G");
        line(20, 1, 10, 1, "2024.03.05", 60.50, 2, 121.00, 0, 1, 1);    // VAT from the rate: 21.00, net 100.00
        line(21, 1, 10, 2, "2024.03.10", 30.25, 1, 36.30, 6.30, 1, 2);  // stored VAT: net 30.00
        line(21, 2, 11, 2, "2024.03.10", 5.00, 4, 20.00, 4.20, 2, 2);   // rate 0: net 20.00, VAT as stored
        line(23, 1, 11, 1, "2024.03.15", 2.00, 3, 7.26, 0.005, 1, 3);   // VAT 1.26, net 6.00
        line(22, 1, 10, 1, "2024.04.05", 10, 1, 12.10, 2.10, 1, 1);     // April
        line(20, 2, 10, 1, "2024.03.05", 10, 1, 12.10, 2.10, 1, 1, false);  // not posted
        line(20, 3, 10, 1, "2024.03.05", 10, 1, 12.10, 2.10, 1, 0);         // a sale, no return
        line(23, 2, 10, 1, "2024.03.15", 12.10, 1, 12.10, 2.10, 1, 9);      // of an invoice after today
    }
    // Writes one invoice line to pard2.db. The date is stored on the line separately from the
    // invoice's own, so the caller keeps the two equal. The sum includes VAT, while the net figure
    // is left for the report to work out.
    void line(int nr, int eil, int goods, int department, const char *date, double price, double qty, double sum,
              double vat, int vatCode, int returned, bool posted = true) {
        FieldValues v{{"FaktNr", nr},     {"EilNr", eil},   {"PrKodas", goods}, {"PKodas", department},
                      {"FaktD", QString::fromLatin1(date)}, {"Kaina", price},   {"PrKiekis", qty},
                      {"PrSuma", sum},    {"PVMsuma", vat}, {"PVM", vatCode}};
        // Zero leaves the field out of the row instead of storing 0, which is how an ordinary sale
        // line is made. An unposted line likewise has no TPoz at all.
        if (returned) v << qMakePair(QStringLiteral("GrazFaktura"), QVariant(returned));
        if (posted) v << qMakePair(QStringLiteral("TPoz"), QVariant(QStringLiteral("T")));
        put("pard2.db", v);
    }
    // The defaults are March, no filters and no sales period. The period text and the two dates
    // are separate fields, so changing the dates leaves the text as it was.
    trade::SalesReturnsParams params(const char *grouping = "", int form = 0) const {
        trade::SalesReturnsParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.grouping = QString::fromUtf8(grouping);
        p.form = form;
        return p;
    }
    // The plan check is created before the report runs and read after it, so every report built
    // here must also pass with no query plan violations, whatever its rows are.
    trade::SalesReturnsResult build(const trade::SalesReturnsParams &p, core::WorkProgress *progress = nullptr) {
        testsupport::QueryPlanCheck plans(dataFolder());
        trade::SalesReturnsResult r = trade::BuildSalesReturns(p, progress);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        return r;
    }
    // Joins the seven cells of a row with bars: code, name, unit, quantity, price, net amount,
    // VAT. An empty row thus reads as six bars. The cells come through salesReturnsCell, so number
    // formatting is compared too.
    static std::string rows(const trade::SalesReturnsResult &r) {
        QStringList out;
        for (const trade::SalesReturnRow &row : r.rows) {
            QStringList cells;
            for (int c = 0; c < 7; ++c) cells << trade::salesReturnsCell(r, row, c);
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

// A stored VAT of 6.30 is kept: 36.30 - 6.30 = 30.00. A stored 0 or 0.005 is replaced from the
// rate, as in 7.26 * 21 / 121 = 1.26, and a negative amount keeps its sign. With rate 0 the stored
// VAT is reported but not subtracted, so 50.00 stays 50.00 net.
TEST(SalesReturnVat, AmountsWithVatAreSplit) {
    struct Case {
        double amount, stored, rate, net, vat;
    } const cases[] = {
        {121.00, 0, 21, 100.00, 21.00},    {121.00, 21.00, 21, 100.00, 21.00}, {7.26, 0.005, 21, 6.00, 1.26},
        {-121.00, 0, 21, -100.00, -21.00}, {50.00, 3.00, 0, 50.00, 3.00},       {36.30, 6.30, 21, 30.00, 6.30},
    };
    for (const Case &c : cases) {
        const trade::NetAndVat v = trade::salesReturnNetAndVat(c.amount, c.stored, c.rate);
        EXPECT_NEAR(v.net, c.net, 1e-9) << c.amount << ' ' << c.stored;
        EXPECT_NEAR(v.vat, c.vat, 1e-9) << c.amount << ' ' << c.stored;
    }
}

TEST_F(SalesReturns, FormsGroupingsAndFilters) {
    // The ending shared by the cases that filter nothing out: 2 + 1 + 4 + 3 = 10 units and 100 +
    // 30 + 20 + 6 = 156.00 net. The price cell is empty here, whereas a goods row shows net
    // divided by quantity, such as 130.00 / 3 = 43.33.
    const char *total = "||||||\n|Iš viso: ||10.00||156.00|32.76";
    struct Case {
        const char *name;
        std::function<void(trade::SalesReturnsParams &)> set;
        std::string expected;
    };
    const Case cases[] = {
        {"short, no grouping", [](trade::SalesReturnsParams &) {},
         std::string("10|Varžtas|vnt|3.00|43.33|130.00|27.30\n11|Veržlė|kg|7.00|3.71|26.00|5.46\n") + total},
        {"totals only, no grouping: the empty row and the total",
         [](trade::SalesReturnsParams &p) { p.form = 2; }, total},
        {"by buyer: each group's subtotal covers its own lines",
         [](trade::SalesReturnsParams &p) { p.grouping = QStringLiteral("Klientas"); },
         std::string("5|Pirkėjas|||||\n10|Varžtas|vnt|2.00|50.00|100.00|21.00\n11|Veržlė|kg|3.00|2.00|6.00|1.26\n"
                     "|||5.00||106.00|22.26\n||||||\n"
                     "6|Kitas|||||\n10|Varžtas|vnt|1.00|30.00|30.00|6.30\n11|Veržlė|kg|4.00|5.00|20.00|4.20\n"
                     "|||5.00||50.00|10.50\n") + total},
        {"totals only by buyer: one row per buyer",
         [](trade::SalesReturnsParams &p) {
             // Buyer 5 has the lines of returns 20 and 23, 100.00 + 6.00 net, and buyer 6 both
             // lines of return 21, 30.00 + 20.00.
             p.grouping = QStringLiteral("Klientas");
             p.form = 2;
         },
         std::string("5|Pirkėjas||5.00||106.00|22.26\n6|Kitas||5.00||50.00|10.50\n") + total},
        {"by buyer department: lines without one directly under the buyer",
         [](trade::SalesReturnsParams &p) { p.grouping = QStringLiteral("Kliento padalinys"); },
         std::string("5|Pirkėjas|||||\n11|Veržlė|kg|3.00|2.00|6.00|1.26\n1|Filialas Vilnius|||||\n"
                     "10|Varžtas|vnt|2.00|50.00|100.00|21.00\n|||2.00||100.00|21.00\n||||||\n"
                     "|||5.00||106.00|22.26\n||||||\n"
                     "6|Kitas|||||\n10|Varžtas|vnt|1.00|30.00|30.00|6.30\n11|Veržlė|kg|4.00|5.00|20.00|4.20\n"
                     "|||5.00||50.00|10.50\n") + total},
        {"totals only by buyer department: two goods items give the subtotal a row of its own",
         [](trade::SalesReturnsParams &p) {
             // The department comes from the sold invoice, since return 20 itself has none. Buyer
             // 5's subtotal of 5 units is the 2 under department 1 plus 3 from invoice 3, which
             // has no department and gets no row in this form.
             p.grouping = QStringLiteral("Kliento padalinys");
             p.form = 2;
         },
         std::string("5|Pirkėjas|||||\n1|Filialas Vilnius||2.00||100.00|21.00\n|||5.00||106.00|22.26\n"
                     "6|Kitas|||||\n|||5.00||50.00|10.50\n") + total},
        {"by goods group", [](trade::SalesReturnsParams &p) { p.grouping = QStringLiteral("Grupė"); },
         std::string("1|Tvirtinimo|||||\n10|Varžtas|vnt|3.00|43.33|130.00|27.30\n|||3.00||130.00|27.30\n||||||\n"
                     "2|Kita|||||\n11|Veržlė|kg|7.00|3.71|26.00|5.46\n|||7.00||26.00|5.46\n") + total},
        {"by department: a department missing from its dictionary has no name",
         [](trade::SalesReturnsParams &p) {
             // This goes by the department on the line. Department 1 holds the same lines as buyer
             // 5 and department 2 the same as buyer 6, so the sums repeat those of the grouping by
             // buyer.
             p.grouping = QStringLiteral("Padalinys");
             p.form = 2;
         },
         std::string("1|||5.00||106.00|22.26\n2|Sandėlis||5.00||50.00|10.50\n") + total},
        {"detailed, goods 10: header, lines, goods total, empty row",
         [](trade::SalesReturnsParams &p) {
             // A detail row shows the price stored on the line, 60.50 with VAT, while the goods
             // total shows the net average, 43.33. The number after the date is the return
             // invoice, not the sold one.
             p.form = 1;
             p.goods = QStringLiteral("10");
         },
         "10|Varžtas|vnt||||\n|      2024.03.05 - 20||2.00|60.50|100.00|21.00\n"
         "|      2024.03.10 - 21||1.00|30.25|30.00|6.30\n|Iš viso: Varžtas||3.00|43.33|130.00|27.30\n||||||\n"
         "||||||\n|Iš viso: ||3.00||130.00|27.30"},
        {"a buyer list of the returned invoices",
         [](trade::SalesReturnsParams &p) {
             p.client = QStringLiteral("5");
             p.form = 2;
         },
         "||||||\n|Iš viso: ||5.00||106.00|22.26"},
        {"a department range of the lines",
         [](trade::SalesReturnsParams &p) {
             // Both ends of the range count: department 2 has the two lines of return 21, and 3
             // has none.
             p.department = QStringLiteral("2-3");
             p.form = 2;
         },
         "||||||\n|Iš viso: ||5.00||50.00|10.50"},
        {"a goods group list",
         [](trade::SalesReturnsParams &p) {
             // Group 7 does not exist and adds nothing, leaving goods item 11 with 4 + 3 units.
             p.group = QStringLiteral("2;7");
             p.form = 2;
         },
         "||||||\n|Iš viso: ||7.00||26.00|5.46"},
        {"a sales period takes in the invoice dated after today",
         [](trade::SalesReturnsParams &p) {
             p.salesFrom = QStringLiteral("2024.01.01");
             p.salesTo = QStringLiteral("2024.12.31");
             p.form = 2;
         },
         "||||||\n|Iš viso: ||11.00||166.00|34.86"},
        {"a sales period of the returned invoices' dates",
         [](trade::SalesReturnsParams &p) {
             // Invoice 1 of 10 February falls outside, which removes the 2 units and 100.00 net of
             // return 20.
             p.salesFrom = QStringLiteral("2024.02.15");
             p.salesTo = QStringLiteral("2024.02.28");
             p.form = 2;
         },
         "||||||\n|Iš viso: ||8.00||56.00|11.76"},
        {"no return lines, grouped: a subtotal of zeros",
         [](trade::SalesReturnsParams &p) {
             // With no lines there is no buyer heading, yet one subtotal is still written ahead of
             // the empty row and the grand total.
             p.dateFrom = p.dateTo = QStringLiteral("2023.01.01");
             p.grouping = QStringLiteral("Klientas");
         },
         "|||0.00||0.00|0.00\n||||||\n|Iš viso: ||0.00||0.00|0.00"},
    };
    // Each case starts from fresh parameters, so no setting carries over, while all of them read
    // the rows written once by SetUp.
    for (const Case &c : cases) {
        trade::SalesReturnsParams p = params();
        c.set(p);
        const trade::SalesReturnsResult r = build(p);
        EXPECT_EQ(rows(r), c.expected) << c.name;
        EXPECT_FALSE(r.cancelled) << c.name;
    }
}

// A filter with a single code shows the name beside it, a list is shown as typed, and an unset
// filter leaves the bare label.
TEST_F(SalesReturns, LabelsBadListsAndCancel) {
    trade::SalesReturnsParams p = params();
    p.client = QStringLiteral("5");
    p.group = QStringLiteral("1;2");
    trade::SalesReturnsResult r = build(p);
    EXPECT_EQ(r.caption, "Parduotų prekių grąžinimai");
    EXPECT_EQ(r.labelLaikotarpis, "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    EXPECT_EQ(r.labelPardLaikotarpis, "Pardavimų data:-");
    EXPECT_EQ(r.labelKlientas, "Klientas:5 Pirkėjas");
    EXPECT_EQ(r.labelGrupe, "Grupė:1;2");
    EXPECT_EQ(r.labelPreke, "Prekė:");

    // The whole text of the filter comes back, not just the part that failed to parse.
    for (const char *bad : {"5;x", "a-5", "1,2;'"}) {
        trade::SalesReturnsParams q = params();
        q.department = QString::fromLatin1(bad);
        EXPECT_EQ(trade::salesReturnsBadList(q), QString::fromLatin1(bad));
    }
    // Spaces, both separators and both range signs are accepted. An empty result means that no
    // filter is bad, including the client and group still set on these parameters.
    p.goods = QStringLiteral(" 10 - 12; 15:16, 3 ");
    EXPECT_EQ(trade::salesReturnsBadList(p), QString());

    // Asks to stop once two steps have been counted, so the run ends partway through the detailed
    // form.
    struct CancelAtSecond : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        bool cancelRequested() override { return steps >= 2; }
    } progress;
    const trade::SalesReturnsResult cancelled = build(params("", 1), &progress);
    EXPECT_TRUE(cancelled.cancelled);
    // Rows written before the stop are kept, but the goods total and the grand total are absent,
    // so the cancelled flag is what marks the result as partial.
    EXPECT_EQ(rows(cancelled), "10|Varžtas|vnt||||\n|      2024.03.05 - 20||2.00|60.50|100.00|21.00");
}

}  // namespace
