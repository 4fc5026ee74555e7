// The distribution document written to the sheet "Nuoma": header rows, the
// heading row, one row per line and the two total rows under them.
#include "rent_fixture.h"

#include "platform/excel/workbook.h"
#include "rent/distribution_output.h"
#include "rent/rent_distribution.h"

#include <gtest/gtest.h>

namespace {

// Stores one unconfirmed document of 500.00 with a chosen number of equal lines, so the rows of
// the sheet and the amount left over follow from that number.
class DistributionSheet : public renttest::RentFixture {
protected:
    void document(int lines) {
        add("nuoma1.db", {{"nr", 1}, {"data", "2024.03"}, {"IslKodas", 5}, {"padalinys", 3}, {"Suma", 500},
                          {"Skirtumas", 0}, {"paskirstyta", false}});
        // The counter starts at 1 because it serves as tenant and contract number, and the names
        // on the sheet are looked up by tenant. With 0 lines the header stands alone.
        for (int i = 1; i <= lines; ++i)
            add("nuoma2.db", {{"nr", 1}, {"Tpkodas", i}, {"PrKodas", 105}, {"kiekis", 1000}, {"tarifas", 0.2},
                              {"suma", 200}, {"Dienos", 30}, {"sutartis", i}, {"data", "2024.03"}, {"NuomPlotas", 50}});
    }
};

TEST_F(DistributionSheet, LinesAndTotalsUnderTheHeading) {
    document(2);
    rent::RentDistribution d(dataFolder());
    // The sheet is filled from the document held by d, so it has to be loaded first.
    ASSERT_TRUE(d.ShowDocument(1));
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    rent::fillDistributionSheet(s, d, QStringLiteral("Nuomos paslaugų išlaidų paskirstymas"));
    EXPECT_EQ(s.cell(1, 2).text, "Nuomos paslaugų išlaidų paskirstymas už 2024.03");
    EXPECT_EQ(s.cell(2, 1).text, "3");
    EXPECT_EQ(s.cell(2, 2).text, "Prekybos centras");
    EXPECT_EQ(s.cell(3, 2).text, "Šildymas");
    EXPECT_EQ(s.cell(4, 6).text, "Suma");
    EXPECT_TRUE(s.format(4, 1).bold);
    // Lines begin on row 5, under the heading on row 4; with two lines the totals move to rows 7
    // and 8.
    EXPECT_EQ(s.cell(5, 2).text, "A nuomininkas");
    EXPECT_EQ(s.cell(6, 3).text, "105");
    EXPECT_DOUBLE_EQ(s.cell(6, 4).number, 1000);
    EXPECT_DOUBLE_EQ(s.cell(6, 5).number, 0.2);
    EXPECT_DOUBLE_EQ(s.cell(6, 6).number, 200);
    // 2 x 1000 and 2 x 200.00; 500.00 - 400.00 left over.
    EXPECT_EQ(s.cell(7, 3).text, "Iš viso:");
    EXPECT_DOUBLE_EQ(s.cell(7, 4).number, 2000);
    EXPECT_DOUBLE_EQ(s.cell(7, 6).number, 400);
    EXPECT_EQ(s.cell(8, 3).text, "Skirtumas:");
    EXPECT_DOUBLE_EQ(s.cell(8, 6).number, 100);
}

TEST_F(DistributionSheet, WithoutLinesTheTotalsStandOnRowsFiveAndSix) {
    document(0);
    rent::RentDistribution d(dataFolder());
    ASSERT_TRUE(d.ShowDocument(1));
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    rent::fillDistributionSheet(s, d, QStringLiteral("X"));
    EXPECT_EQ(s.cell(5, 3).text, "Iš viso:");
    EXPECT_EQ(s.cell(6, 3).text, "Skirtumas:");
    // Nothing is distributed, so the whole 500.00 of the header is left over.
    EXPECT_DOUBLE_EQ(s.cell(6, 6).number, 500);
}

// "1200.000" has 8 of 12 characters, so 4 are missing and 8 blanks go in front.
TEST(DistributionNumbers, MaskedAndPadded) {
    // A pair of blanks for each missing character, as every fixed-width printout.
    EXPECT_EQ(rent::maskedNumber(1200, QStringLiteral("0.000"), 12), QString(8, u' ') + "1200.000");
    // "0.2500" has 6 of 9 characters: 3 missing, 6 blanks.
    EXPECT_EQ(rent::maskedNumber(0.25, QStringLiteral("0.0000"), 9), QString(6, u' ') + "0.2500");
}

}  // namespace
