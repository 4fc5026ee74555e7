// Goods handed over for consignment: goods 10 handed to client 50 through
// department 3 in February and March 2024 at 6.05 with VAT, sold there at
// 5.00 + 21 % VAT, a return on a "G" term, a sale at another price, worked
// out by hand.
#include "reports/trade/journal_fixture.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "platform/excel/workbook_reader.h"
#include "platform/process/launcher.h"
#include "reports/trade/consignment.h"
#include "support/query_plan_check.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using journaltest::FieldValues;
using journaltest::JournalCompany;

// Builds the consignment report for goods handed to client 50 through department 3 and checks its
// rows, filters, cancel and workbook. SetUp writes goods, movements and sales whose effects are
// known by hand; a test may add more, then params chooses the filters, build runs the report and
// rows joins its cells into text. Movements into the department count as handed over and those out
// of it as returned, while sales are tied to them by goods and price with VAT. What came before
// the period makes the starting balance, so added data can change more than one column.
class Consignment : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        for (const char *t : {"Pvid1.db", "pvid2.db", "prekes.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 1}});
        put("prekes.db", {{"PrKodas", 11}, {"PrPav", "Veržlė"}, {"Vienet", "vnt"}, {"LNr", 2}});
        put("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 21}});
        client(50, "Konsignantas");
        // Into department 3 go 10 in February and 5 in March, and 2 come back out of it in March.
        // February is before the period and therefore feeds the start, not the handed-over column.
        movement(1, "2024.02.10", 1, 3, 10, 10, 6.05);
        movement(2, "2024.03.05", 1, 3, 10, 5, 6.05);
        movement(3, "2024.03.20", 3, 1, 10, 2, 6.05);
        // Not counted: unconfirmed, without a client, after the period.
        movement(5, "2024.03.07", 1, 3, 10, 100, 6.05, "50", false);
        // The uncounted movements carry 100 units each, so one that slipped in could not be
        // mistaken for a rounding difference.
        movement(6, "2024.03.08", 1, 3, 10, 100, 6.05, "");
        movement(7, "2024.04.02", 1, 3, 10, 100, 6.05);
        // At 21 % VAT the price of 5.00 becomes 6.05, the price of the movements, and 20.00 + 4.20
        // = 24.20 is 4 x 6.05. The G invoice is entered with positive figures and is subtracted by
        // its term.
        sold(101, "2024.02.20", 4, 5.00, 20.00, 4.20);
        sold(102, "2024.03.12", 3, 5.00, 15.00, 3.15);
        sold(103, "2024.03.15", 1, 5.00, 5.00, 1.05, "G");
        sold(104, "2024.03.18", 1, 5.50, 5.50, 1.16);  // at a price no movement has
    }
    // An empty client or an unconfirmed movement leaves the field out altogether instead of
    // writing an empty text. The sum is rounded to two decimals, so 5 x 6.05 is stored as 30.25.
    void movement(int nr, const char *date, int from, int to, int goods, double quantity, double price,
                  const char *client = "50", bool confirmed = true) {
        FieldValues h{{"Nr", nr}, {"Data", QString::fromLatin1(date)}, {"Siuntejas", from}, {"Gavejas", to}};
        if (*client) h << qMakePair(QStringLiteral("Tpkodas"), QVariant(QString::fromLatin1(client)));
        if (confirmed) h << qMakePair(QStringLiteral("Tpoz"), QVariant(QStringLiteral("T")));
        put("Pvid1.db", h);
        put("pvid2.db", {{"Nr", nr}, {"Eilnr", 1}, {"Prkodas", goods}, {"Prkiekis", quantity},
                         {"PardavimoKaina", price}, {"PardavimoSuma", core::RoundToDecimals(2, quantity * price)}});
    }
    // Writes the head and its single line together. Goods 10, department 3 and VAT code 1 are
    // fixed, so lines of other goods or without a VAT code need their own put.
    void sold(int nr, const char *date, double quantity, double price, double sum, double vat, const char *term = "N") {
        sale(nr, date, 50, sum, vat, true, term);
        put("pard2.db", {{"FaktNr", nr}, {"EilNr", 1}, {"PrKodas", 10}, {"PKodas", 3}, {"PrKiekis", quantity},
                         {"Kaina", price}, {"PrSuma", sum}, {"PVMsuma", vat}, {"PVM", 1}});
    }
    trade::ConsignmentParams params(const char *department = "3", const char *client = "50") const {
        trade::ConsignmentParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.goods = QStringLiteral("10");
        p.department = QString::fromLatin1(department);
        p.client = QString::fromLatin1(client);
        return p;
    }
    // The plan check surrounds the build, so tests that call this also fail on a query plan
    // violation, whatever the figures are.
    trade::ConsignmentResult build(const trade::ConsignmentParams &p, core::WorkProgress *progress = nullptr) {
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
        trade::ConsignmentResult r = trade::BuildConsignment(p, progress);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        return r;
    }
    static std::string rows(const trade::ConsignmentResult &r) {
        QStringList out;
        for (const trade::ConsignmentRow &row : r.rows) {
            QStringList cells;
            // The first four cells are code, name, unit and price; then start, handed over, sold,
            // returned and left follow as pairs of quantity and sum, which makes 14.
            for (int c = 0; c < 14; ++c) cells << trade::consignmentCell(r, row, c);
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

TEST(ConsignmentRules, SalePriceComparedWithTheMovements) {
    struct Case {
        double price, sum, vat, quantity, rate;
        bool withVat;
        double expectedPrice, expectedSum;
    };
    // The rate decides whether VAT is added, not the VAT sum: with rate 0 the 4.20 is ignored and
    // 20.00 stays. With quantity 0 the sum still takes the VAT, 0.00 + 1.05 = 1.05, but the price
    // remains 5.00.
    const Case cases[] = {
        {5.00, 20.00, 4.20, 4, 21, true, 6.05, 24.20},   // VAT added to both
        {5.00, 20.00, 4.20, 4, 21, false, 5.00, 20.00},  // the movements' prices are net
        {5.00, 20.00, 4.20, 4, 0, true, 5.00, 20.00},    // a line without a rate
        {5.00, 0.00, 1.05, 0, 21, true, 5.00, 1.05},     // no quantity: the price stays
    };
    for (const Case &c : cases) {
        const trade::ConsignmentSale s = trade::consignmentSalePrice(c.price, c.sum, c.vat, c.quantity, c.rate,
                                                                    c.withVat, 2);
        EXPECT_NEAR(s.price, c.expectedPrice, 1e-9) << c.price << " " << c.rate << " " << c.withVat;
        EXPECT_NEAR(s.sum, c.expectedSum, 1e-9) << c.price << " " << c.rate << " " << c.withVat;
    }
}

TEST_F(Consignment, StartHandedOverSoldReturnedLeft) {
    const trade::ConsignmentResult r = build(params());
    // Start 10 − 4 = 6 / 60.50 − 24.20; handed over 5; sold 3 − 1 (the 5.50 sale nowhere); returned 2; left 7.
    EXPECT_EQ(rows(r), "10|Varžtas|vnt|6.05|6.00|36.30|5.00|30.25|2.00|12.10|2.00|12.10|7.00|42.35\n"
                       "|Iš viso:||||36.30||30.25||12.10||12.10||42.35");
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.caption, "Prekės atiduotos konsignacijai");
    EXPECT_EQ(r.labelLaikotarpis, "Laikotarpis: 2024.03.01-2024.03.31");
    EXPECT_EQ(r.labelKlientas, "Klientas:  50  Konsignantas");
    EXPECT_EQ(r.labelPreke, "Prekė: 10");
    EXPECT_EQ(r.labelGrupe, "");

    // A second movement price that differs beyond the shown decimals: one block, the sales counted once.
    movement(4, "2024.03.06", 1, 3, 10, 1, 6.0500001);
    EXPECT_EQ(rows(build(params())), "10|Varžtas|vnt|6.05|6.00|36.30|6.00|36.30|2.00|12.10|2.00|12.10|8.00|48.40\n"
                                     "|Iš viso:||||36.30||36.30||12.10||12.10||48.40");
}

TEST_F(Consignment, FiltersAndEmptyRuns) {
    struct Case {
        const char *name, *department, *client, *goods, *group, *expected;
    };
    // Without a department the return of 2 joins the 5 handed over, giving 7, and 6 + 7 - 2 = 11
    // is left. Where a filter matches nothing, the total row still appears, with zeros.
    const Case cases[] = {
        // Without a department every movement counts as handed over, no return is seen.
        {"no department", "", "50", "10", "",
         "10|Varžtas|vnt|6.05|6.00|36.30|7.00|42.35|2.00|12.10|0.00|0.00|11.00|66.55\n"
         "|Iš viso:||||36.30||42.35||12.10||0.00||66.55"},
        {"another client", "3", "51", "10", "", "|Iš viso:||||0.00||0.00||0.00||0.00||0.00"},
        {"another goods item", "3", "50", "11", "", "|Iš viso:||||0.00||0.00||0.00||0.00||0.00"},
        {"the goods item's group", "3", "50", "", "1",
         "10|Varžtas|vnt|6.05|6.00|36.30|5.00|30.25|2.00|12.10|2.00|12.10|7.00|42.35\n"
         "|Iš viso:||||36.30||30.25||12.10||12.10||42.35"},
        {"another group", "3", "50", "", "2", "|Iš viso:||||0.00||0.00||0.00||0.00||0.00"},
    };
    for (const Case &c : cases) {
        trade::ConsignmentParams p = params(c.department, c.client);
        p.goods = QString::fromLatin1(c.goods);
        p.group = QString::fromLatin1(c.group);
        EXPECT_EQ(rows(build(p)), c.expected) << c.name;
    }
    // April: February's and March's movements and sales make the start (no lower date limit).
    trade::ConsignmentParams p = params();
    // The start is 10 + 5 - 2 = 13 less the net 4 + 3 - 1 = 6 sold, so 7. The April movement of
    // 100, left out of March, is now handed over, and 107 are left.
    p.dateFrom = QStringLiteral("2024.04.01");
    p.dateTo = QStringLiteral("2024.04.30");
    EXPECT_EQ(rows(build(p)), "10|Varžtas|vnt|6.05|7.00|42.35|100.00|605.00|0.00|0.00|0.00|0.00|107.00|647.35\n"
                              "|Iš viso:||||42.35||605.00||0.00||0.00||647.35");

    // Asks for the cancel from the very first check, so not even the total row may be present.
    struct CancelAtFirst : core::WorkProgress {
        void step(qint64) override {}
        bool cancelRequested() override { return true; }
    } progress;
    const trade::ConsignmentResult cancelled = build(params(), &progress);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.rows.empty());
}

TEST_F(Consignment, Workbook) {
    const trade::ConsignmentResult r = build(params());
    // The launcher outlives the scope that points to it, since locals are destroyed in reverse
    // order, and both exist before the export starts.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString book = trade::ExportConsignmentToExcel(r, "UAB Bandymas - 123456789");
    ASSERT_FALSE(book.isEmpty());
    EXPECT_TRUE(QFileInfo(book).fileName().startsWith("KONSIGN"));
    const excel::SheetCells cells = excel::ReadActiveSheet(book);
    EXPECT_EQ(cells.text(1, 1), "UAB Bandymas - 123456789");
    EXPECT_EQ(cells.text(2, 3), "Prekės atiduotos konsignacijai");
    EXPECT_EQ(cells.text(4, 1), "Klientas:  50  Konsignantas");
    EXPECT_EQ(cells.text(5, 14), "Lik.suma");
    // Rows and columns are counted from 1: headings stand in row 5, data from row 6 and the total
    // in row 7. The quantity reads back as 7, not 7.00, because the cell holds a number and not
    // the report's text.
    EXPECT_EQ(cells.text(6, 1), "10");
    EXPECT_EQ(cells.text(6, 2), "Varžtas");
    EXPECT_EQ(cells.text(6, 4), "6.05");
    EXPECT_EQ(cells.text(6, 13), "7");
    EXPECT_EQ(cells.text(6, 14), "42.35");
    EXPECT_EQ(cells.text(7, 2), "Iš viso:");
    // Quantities are not totalled, as they may be in different units; only the sums have a figure
    // in the total row.
    EXPECT_EQ(cells.text(7, 13), "");
    EXPECT_EQ(cells.text(7, 14), "42.35");
}

}  // namespace

TEST_F(Consignment, SalesLinesWithBlanksOfTwoGoodsItems) {
    // Goods 11 handed over at 3.63 with VAT; its sales at 3.00 + 21 % (two lines of one invoice, one without a
    // term), one line without a VAT code at 3.63 as it is; not counted: a line without goods code, a line whose
    // invoice has no header, an unconfirmed invoice's line, a line after the period.
    movement(8, "2024.03.09", 1, 3, 11, 10, 3.63);
    // Goods and rate are QVariants so that a null can be stored, which the sold helper has no way
    // to do.
    const auto line = [this](int nr, int eil, QVariant goods, double quantity, double price, double sum, double vat,
                             QVariant rate) {
        put("pard2.db", {{"FaktNr", nr}, {"EilNr", eil}, {"PrKodas", goods}, {"PKodas", 3}, {"PrKiekis", quantity},
                         {"Kaina", price}, {"PrSuma", sum}, {"PVMsuma", vat}, {"PVM", rate}});
    };
    sale(105, "2024.03.10", 50, 9.00, 1.89);
    line(105, 1, 11, 1, 3.00, 3.00, 0.63, 1);
    line(105, 2, QVariant(), 7, 3.00, 21.00, 4.41, 1);
    line(105, 3, 11, 2, 3.00, 6.00, 1.26, 1);
    sale(106, "2024.03.11", 50, 3.63, 0);
    // Without a VAT code the rate counts as 0, so 3.63 stays as it is and meets the movement price
    // directly, not through 3.00 x 1.21.
    line(106, 1, 11, 1, 3.63, 3.63, 0, QVariant());
    // An empty term still counts as an ordinary sale; only the G term seen in SetUp turns a sale
    // into a return.
    sale(108, "2024.03.12", 50, 3.00, 0.63, true, "");
    line(108, 1, 11, 1, 3.00, 3.00, 0.63, 1);
    // No sale call writes a head for 109, so its line has no date or client to be counted by. The
    // large quantities of 50, 40 and 30 make a wrongly counted line easy to recognise.
    line(109, 1, 11, 50, 3.00, 150.00, 31.50, 1);
    sale(110, "2024.03.13", 50, 3.00, 0.63, false);
    line(110, 1, 11, 40, 3.00, 120.00, 25.20, 1);
    sale(111, "2024.04.01", 50, 3.00, 0.63);
    line(111, 1, 11, 30, 3.00, 90.00, 18.90, 1);

    trade::ConsignmentParams p = params();
    // With the goods filter cleared both items are reported, in order of code, and the total adds
    // them: 30.25 + 36.30 = 66.55 handed over and 42.35 + 18.15 = 60.50 left.
    p.goods.clear();
    // Goods 10 as before; goods 11: handed over 10 / 36.30, sold 1 + 2 + 1 + 1 = 5 / 3.63 + 7.26 + 3.63 + 3.63.
    EXPECT_EQ(rows(build(p)), "10|Varžtas|vnt|6.05|6.00|36.30|5.00|30.25|2.00|12.10|2.00|12.10|7.00|42.35\n"
                              "11|Veržlė|vnt|3.63|0.00|0.00|10.00|36.30|5.00|18.15|0.00|0.00|5.00|18.15\n"
                              "|Iš viso:||||36.30||66.55||30.25||12.10||60.50");
}
