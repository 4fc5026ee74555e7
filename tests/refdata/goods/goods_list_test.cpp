/*
 * Tests the goods list as a printout and as an export. For the printout, two dialog texts become a
 * range of codes and groups, the range selects the rows, and the sale and cost check boxes decide
 * which price columns appear in both the layout and the rows. The export takes no range and must
 * deliver prices as real numbers. Both get their rows from a source that is called until it
 * returns false.
 */
#include "refdata/goods_list.h"

#include "ddf/names.h"
#include "refdata/refdata_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(GoodsListRange, DialogTexts) {
    struct Case {
        const char *code, *group;
        qint64 codeFrom, codeTo, groupFrom, groupTo;
    };
    // A single number sets both bounds, so "5" gives 5 to 5. A missing side stays open: "100-"
    // runs up to the maximum and "-7" starts at 0. Text that is not a number counts as missing, so
    // "abc-" covers everything.
    const Case cases[] = {
        {"", "", 0, 2147483640, 0, 32760},   {"100-", "", 100, 2147483640, 0, 32760},
        {"5", "3", 5, 5, 3, 3},              {"10-20", "1-2", 10, 20, 1, 2},
        {"abc-", "x", 0, 2147483640, 0, 32760}, {"-7", "-", 0, 7, 0, 32760},
    };
    for (const Case &c : cases) {
        const refdata::GoodsPrintRange r = refdata::goodsPrintRange(c.code, c.group);
        EXPECT_EQ(r.codeFrom, c.codeFrom) << c.code;
        EXPECT_EQ(r.codeTo, c.codeTo) << c.code;
        EXPECT_EQ(r.groupFrom, c.groupFrom) << c.group;
        EXPECT_EQ(r.groupTo, c.groupTo) << c.group;
    }
}

TEST(GoodsListLayout, PriceColumnsFollowTheCheckBoxes) {
    struct Case {
        bool sale, cost;
        int columns;
        double frame;
        double lastX;
    };
    // The frame does not shrink evenly: one price column less takes it from 210 to 185 mm, the
    // second from 185 to 165. The expected widths are therefore spelled out for each combination.
    for (const Case &c : {Case{true, true, 6, 210, 185}, Case{true, false, 5, 185, 160},
                          Case{false, true, 5, 185, 160}, Case{false, false, 4, 165, 152}}) {
        const core::TextListLayout l = refdata::goodsPrintLayout(c.sale, c.cost);
        EXPECT_EQ(l.columns.size(), c.columns);
        EXPECT_EQ(l.frameWidthMm, c.frame);
        EXPECT_EQ(l.columns.last().x, c.lastX);
    }
}

class GoodsList : public refdatatest::DataFixture {
protected:
    // Item 5 has no cost and item 100 no sale price, which gives each price column one zero to
    // leave empty. Item 150 is in a group of its own.
    void SetUp() override {
        DataFixture::SetUp();
        add(5, 1, "Varžtas", 2.5, 0);
        add(100, 2, "Veržlė", 0, 1.25);
        add(150, 9, "Kita grupė", 1, 1);
        add(200, 2, "Poveržlė", 3, 2);
    }
    // The unit is stored with a trailing space so that the export can show that it trims it.
    void add(int code, int group, const char *name, double sale, double cost) {
        using namespace ddf::prekes;
        put(table_, {{PrKodas, code}, {LNr, group}, {PrPav, QString::fromUtf8(name)}, {Vienet, QStringLiteral("vnt ")},
                     {RKaina, sale}, {Kaina, cost}});
    }
    // The last two arguments are the decimals of the sale price and the cost, which is why the
    // rows read "2.50" and "1.250".
    QList<QStringList> printed(const char *code, const char *group, bool sale, bool cost) {
        core::TextListRowSource rows = refdata::goodsPrintRows(dataFolder(), refdata::goodsPrintRange(code, group),
                                                               sale, cost, 2, 3);
        QList<QStringList> out;
        QStringList texts;
        while (rows(&texts)) out << texts;
        return out;
    }
};

TEST_F(GoodsList, PrintoutWalksTheRangeAndLeavesZeroPricesEmpty) {
    auto codes = [](const QList<QStringList> &rows) {
        QStringList c;
        for (const QStringList &r : rows) c << r.first();
        return c;
    };
    EXPECT_EQ(codes(printed("", "", true, true)), (QStringList{"5", "100", "150", "200"}));
    EXPECT_EQ(codes(printed("100-", "", true, true)), (QStringList{"100", "150", "200"}));
    // A code is compared as a number and not as a prefix, so "5" does not bring in other items.
    EXPECT_EQ(codes(printed("5", "", true, true)), QStringList{"5"});
    EXPECT_EQ(codes(printed("", "2", true, true)), (QStringList{"100", "200"}));
    // Both ends belong to the range, so exactly items 5 and 100 are printed.
    const QList<QStringList> rows = printed("5-100", "", true, true);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].size(), 6);
    EXPECT_EQ(rows[0][4].trimmed(), "2.50");
    EXPECT_TRUE(rows[0][5].isEmpty());  // cost 0
    EXPECT_TRUE(rows[1][4].isEmpty());  // sale price 0
    EXPECT_EQ(rows[1][5].trimmed(), "1.250");
    // A price that is switched off loses its cell, 5 in place of 6, while a zero price keeps an
    // empty one. The cell count has to match the layout's columns.
    EXPECT_EQ(printed("", "", false, true).first().size(), 5);
}

TEST_F(GoodsList, ExportWritesThePricesAsNumbers) {
    const QList<core::ListExportColumn> columns = refdata::goodsExportColumns(3);
    ASSERT_EQ(columns.size(), 15);
    for (int c = 0; c < columns.size(); ++c) {
        // Columns 4, 5 and 14 hold prices, and the argument 3 above sets their decimals, hence the
        // format "0.000".
        const bool price = c == 4 || c == 5 || c == 14;
        EXPECT_EQ(columns[c].kind == core::ListExportColumn::Kind::Amount, price) << c;
        if (price) EXPECT_EQ(columns[c].numberFormat, "0.000");
    }
    core::ListRowSource rows = refdata::goodsExportRows(dataFolder());
    QVariantList row;
    // The first row is item 5, whose sale price of 2.5 should arrive in column 4 as a double and
    // not as formatted text.
    ASSERT_TRUE(rows(&row));
    ASSERT_EQ(row.size(), 15);
    EXPECT_EQ(row[0].toString(), "5");
    EXPECT_EQ(row[2].toString(), "vnt");  // trimmed
    EXPECT_EQ(row[4].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(row[4].toDouble(), 2.5);
    EXPECT_FALSE(row[14].isValid());  // an empty price stays an empty cell
}

}  // namespace
