/*
 * Holds the price arithmetic, the reading of typed prices and ranges, and the proposal of goods
 * codes to fixed numbers, then checks the look-ups that read a company's tables. The pure part
 * runs from tables of cases: a net price and its rates give a gross price, and a gross price is
 * turned back into a net one. Code proposals run first over an in-memory set of codes and later
 * over the stored goods table. The second part fills purchase invoices, stock lots, clients and
 * price lists through the fixture and asks for a price by method and department range. Those
 * look-ups keep their tables open between calls, so the fixture closes them before it tears down.
 */
#include "refdata/goods_prices.h"

#include "core/record_helpers.h"
#include "ddf/names.h"
#include "refdata/refdata_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

using refdata::PriceMethod;

// An invalid QVariant, which stands for a rate field with nothing in it. It differs from 0.0,
// which is a rate that has been set.
const QVariant kBlank;

// ------------------------------------------------------------------ pure rules

TEST(GoodsPrices, GridGrossAndNetPrices) {
    struct Case {
        const char *what;
        double in;
        QVariant pr1, pr2;
        int decimals;
        double gross;
    };
    // Either rate is applied as net x (1 + rate / 100), and the result is rounded to the given
    // decimals. For 9.99 at 21 that is 12.0879, so 2 decimals give 12.09, 4 give 12.0879 and 0
    // give 12. With both rates blank the price comes back unchanged.
    const Case cases[] = {
        {"21 % on 100", 100, 21.0, kBlank, 2, 121.00},
        {"21 % on 9.99", 9.99, 21.0, kBlank, 2, 12.09},
        // PVMPr2 is the rate itself, in per cent of the net price.
        {"included 21 on 100", 100, kBlank, 21.0, 2, 121.00},
        {"included 15.25 as it stands", 100, kBlank, 15.25, 2, 115.25},
        {"included 15.25, 4 decimals", 1.2345, kBlank, 15.25, 4, 1.4228},
        {"included 17.36, no snap to 18", 100, kBlank, 17.36, 2, 117.36},
        {"no decimals", 9.99, 21.0, kBlank, 0, 12},
        {"four decimals", 9.99, 21.0, kBlank, 4, 12.0879},
        {"blank rates", 5.5, kBlank, kBlank, 2, 5.5},
        {"text rate as stored", 10, QStringLiteral("5"), kBlank, 2, 10.5},
    };
    for (const Case &c : cases) {
        const std::optional<double> g = refdata::CalcGrossPriceField(c.in, c.pr1, c.pr2, c.decimals);
        // Stops here on an empty result, because the next line dereferences the optional.
        ASSERT_TRUE(g) << c.what;
        EXPECT_DOUBLE_EQ(*g, c.gross) << c.what;
    }
    // A "21" code with prices including VAT gives the gross a 21 % code on
    // top gives, and the gross gives the net back.
    const std::pair<double, double> netGross[] = {{1.00, 1.21}, {37.50, 45.38}, {1234.56, 1493.82}};
    // Rounding must not break the way back. For example 37.50 x 1.21 = 45.375 becomes 45.38, and
    // 45.38 / 1.21 = 37.504 becomes 37.50 again.
    for (const auto &[net, gross] : netGross) {
        EXPECT_DOUBLE_EQ(*refdata::CalcGrossPriceField(net, kBlank, 21.0, 2), gross) << net;
        EXPECT_DOUBLE_EQ(*refdata::CalcGrossPriceField(net, 21.0, kBlank, 2), gross) << net;
        EXPECT_DOUBLE_EQ(*refdata::CalcNetPriceField(gross, kBlank, 21.0, 2), net) << net;
    }
}

// The way back divides by 1 + rate / 100 and rounds to the decimals: 12.09 / 1.21 = 9.9917 gives
// 9.99.
TEST(GoodsPrices, GridNetPriceComesBack) {
    EXPECT_DOUBLE_EQ(*refdata::CalcNetPriceField(12.09, 21.0, kBlank, 2), 9.99);
    EXPECT_DOUBLE_EQ(*refdata::CalcNetPriceField(121, 21.0, kBlank, 2), 100);
    // The included rate comes off as a rate: 121.00 at 21 is 100.00 (not
    // 121 - 121 x 21 % = 95.59); 100.00 at 15.25 is 100 / 1.1525 = 86.77.
    EXPECT_DOUBLE_EQ(*refdata::CalcNetPriceField(121, kBlank, 21.0, 2), 100);
    EXPECT_DOUBLE_EQ(*refdata::CalcNetPriceField(100, kBlank, 15.25, 2), 86.77);
    // 12.34567 / 1.21 = 10.20303, so the four decimals apply to the result and not to the typed
    // gross price.
    EXPECT_DOUBLE_EQ(*refdata::CalcNetPriceField(12.34567, 21.0, kBlank, 4), 10.2030);
}

TEST(GoodsPrices, ARateWithAZeroDivisorLeavesThePriceAsItWas) {
    // A rate of -100 makes the divisor 1 - 100 / 100 = 0. The result is then an empty optional,
    // whichever of the two rates holds the value, and the caller has nothing to write over its
    // price.
    EXPECT_FALSE(refdata::CalcNetPriceField(10, kBlank, -100.0, 2));
    EXPECT_FALSE(refdata::CalcNetPriceField(10, -100.0, kBlank, 2));
    EXPECT_DOUBLE_EQ(*refdata::CalcGrossPriceField(10, kBlank, 100.0, 2), 20);  // a rate of 100 doubles
    // Infinity and NaN give no result either, so they can't reach a price field through the
    // calculation.
    EXPECT_FALSE(refdata::CalcGrossPriceField(std::numeric_limits<double>::infinity(), 21.0, kBlank, 2));
    EXPECT_FALSE(refdata::CalcGrossPriceField(std::nan(""), 21.0, kBlank, 2));
    // This function returns text and has no empty result, so with a zero divisor it hands back the
    // sale price text it was given.
    EXPECT_EQ(refdata::cardSalePriceFromGross("5.00", "12.00", -100, 2), "5.00");
}

TEST(GoodsPrices, CardRateAndPrices) {
    // The first rate wins when both are filled; the second is used only when the first is blank,
    // and two blanks count as 0.
    EXPECT_DOUBLE_EQ(refdata::cardVatRate(21.0, 17.3554), 21.0);
    EXPECT_DOUBLE_EQ(refdata::cardVatRate(kBlank, 17.3554), 17.3554);  // as it stands, no snap
    EXPECT_DOUBLE_EQ(refdata::cardVatRate(kBlank, kBlank), 0);
    EXPECT_DOUBLE_EQ(refdata::cardVatRate(0.0, 15.0), 0);  // 0 is not blank

    struct Case {
        double net;
        double rate;
        int decimals;
        const char *gross;
    };
    // The card shows text with a fixed number of decimals, so 0 is "0.00" and 100 at 21 is
    // "121.00". A rate such as 17.3554 is used in full and only the price is rounded: 117.3554
    // gives "117.36".
    const Case cases[] = {{100, 21, 2, "121.00"}, {9.99, 21, 2, "12.09"}, {9.99, 21, 0, "12"},
                          {9.99, 21, 4, "12.0879"}, {100, 17.3554, 2, "117.36"}, {0, 21, 2, "0.00"}};
    for (const Case &c : cases)
        EXPECT_EQ(refdata::cardGrossPrice(c.net, c.rate, c.decimals), c.gross) << c.net << " " << c.decimals;
}

// The sale price is derived from the typed gross only if that gross differs from the one the sale
// price already shows. Otherwise merely leaving the gross field would wear down a finer sale
// price.
TEST(GoodsPrices, CardSalePriceFromTypedGross) {
    struct Case {
        const char *sale;
        const char *gross;
        double rate;
        int decimals;
        const char *result;
    };
    // In the fourth case 9.987 x 1.21 = 12.084 shows as 12.08, so typing 12.08 keeps 9.987, where
    // deriving it would give 9.98. In the third, 12.10 differs from the shown 12.09, and 12.10 /
    // 1.21 gives 10.00. Without decimals, 10 shows as 12, while 13 / 1.21 = 10.74 gives 11.
    const Case cases[] = {
        {"9.99", "12.09", 21, 2, "9.99"},     // same text back: the sale price stays
        {"9.99", "12,09", 21, 2, "9.99"},     // a typed comma reads the same
        {"9.99", "12.10", 21, 2, "10.00"},    // derived back
        {"9.987", "12.08", 21, 2, "9.987"},   // rounded gross shows the same text: untouched
        {"", "121", 21, 2, "100.00"},         // blank sale price counts as 0
        {"5.00", "", 21, 2, "0.00"},          // blank gross counts as 0
        {"10", "12", 21, 0, "10"},
        {"10", "13", 21, 0, "11"},
        {"1.0000", "1.2100", 21, 4, "1.0000"},
        {"1.0000", "1.2200", 21, 4, "1.0083"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refdata::cardSalePriceFromGross(c.sale, c.gross, c.rate, c.decimals), c.result)
            << c.sale << " / " << c.gross;
}

TEST(GoodsPrices, TypedPricesAndFormats) {
    // Blanks around the number are dropped, and a comma or a point may separate the decimals.
    EXPECT_DOUBLE_EQ(*refdata::parsePrice(" 12,5 "), 12.5);
    EXPECT_DOUBLE_EQ(*refdata::parsePrice("12.5"), 12.5);
    // The words inf and nan are in the list because common number conversions accept them, yet
    // they are no price.
    for (const char *bad : {"", "  ", "abc", "1,2,3", "inf", "nan"})
        EXPECT_FALSE(refdata::parsePrice(bad)) << bad;
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value directly
    // would give 1.00. The expected 1.01 needs half up on the decimal value.
    EXPECT_EQ(refdata::formatSalePrice(1.005, 2), "1.01");
    // A small negative amount that rounds to zero must not keep its minus sign.
    EXPECT_EQ(refdata::formatSalePrice(-0.001, 2), "0.00");
    // Half goes up, not to the even digit, which would give 2.
    EXPECT_EQ(refdata::formatSalePrice(2.5, 0), "3");
    EXPECT_DOUBLE_EQ(refdata::salePriceValue(12.0879, 2), 12.09);
}

TEST(GoodsPrices, DepartmentRangeText) {
    struct Case {
        const char *text;
        qint64 from, to;
    };
    // Text without a separator is a single department, and empty text is the widest range. A part
    // that is not a number counts as 0, while nothing after the separator means 999999. The split
    // is at the last separator, so "1-2-3" has the lower part "1-2", which is no number, and gives
    // 0 to 3. Of a longer upper number the first nine digits are kept.
    const Case cases[] = {
        {"", 0, 999999999},      {"5", 5, 5},       {"abc", 0, 0},        {"3-7", 3, 7},
        {"3:7", 3, 7},           {"3,7", 3, 7},     {"3.7", 3, 7},        {"3;7", 3, 7},
        {"abc-", 0, 999999},     {"-9", 0, 9},      {"1-2-3", 0, 3},      {"4-", 4, 999999},
        {"1-1234567890", 1, 123456789},
    };
    for (const Case &c : cases) {
        const refdata::DepartmentRange r = refdata::ParseDepartmentRange(c.text);
        EXPECT_EQ(r.from, c.from) << c.text;
        EXPECT_EQ(r.to, c.to) << c.text;
    }
}

// The goods table as a sorted set of (group, code).
class FakeCodes : public refdata::GoodsCodes {
public:
    // Sorted by group first and code second, an order highestInGroup relies on.
    std::set<std::pair<qint64, qint64>> rows;
    qint64 lastCode() override {
        qint64 last = 0;
        // All rows are compared, since the last pair belongs to the highest group and need not
        // hold the highest code: {1, 3002} sorts before {3, 3001}.
        for (const auto &r : rows) last = std::max(last, r.second);
        return last;
    }
    // The limit is inclusive. An empty optional means that the group has no code up to the limit.
    std::optional<qint64> highestInGroup(qint64 group, qint64 notAbove) override {
        std::optional<qint64> best;
        // Codes rise within a group, so the last row that matches is the highest one.
        for (const auto &r : rows)
            if (r.first == group && r.second <= notAbove) best = r.second;
        return best;
    }
    // The group is ignored on purpose: a code taken in one group is taken for the others too.
    bool exists(qint64 code) override {
        for (const auto &r : rows)
            if (r.second == code) return true;
        return false;
    }
};

TEST(GoodsPrices, ProposedCodeOfANewItem) {
    struct Case {
        const char *what;
        std::vector<std::pair<qint64, qint64>> rows;
        qint64 group, nuo, iki, code;
    };
    // An empty group starts at its number followed by Nuo, padded to three digits, with 1 in place
    // of -1: 12 and 5 give 12005, 12 and 1500 give 121500. Otherwise the highest code of the
    // group, or of its serial range, is raised by 1. If another group holds the result, the last
    // code of the whole table plus 1 is taken: 3002 is in use, so group 3 gets 9501.
    const Case cases[] = {
        {"group 0: last + 1", {{3, 3001}, {1, 77}}, 0, -1, -1, 3002},
        {"empty group, no Nuo", {{1, 5}}, 12, -1, -1, 12001},
        {"empty group, Nuo 5", {}, 12, 5, -1, 12005},
        {"empty group, Nuo 1500", {}, 12, 1500, -1, 121500},
        {"highest + 1", {{12, 12042}, {13, 13001}}, 12, -1, -1, 12043},
        {"serial range, inside", {{12, 12042}}, 12, 1, 999, 12043},
        {"serial range, below low", {{12, 12000}}, 12, 1, 999, 12001},
        {"existing code: last + 1", {{3, 3001}, {1, 3002}, {9, 9500}}, 3, -1, -1, 9501},
        {"empty group's proposal taken", {{2, 12001}}, 12, -1, -1, 12002},
    };
    for (const Case &c : cases) {
        FakeCodes codes;
        codes.rows.insert(c.rows.begin(), c.rows.end());
        EXPECT_EQ(refdata::ProposeGoodsCode(c.group, c.nuo, c.iki, codes), c.code) << c.what;
    }
}

// ------------------------------------------------------------------ over a company

class GoodsPriceTables : public refdatatest::DataFixture {
protected:
    // Runs before the base class tears down, so that no table is still held by the look-ups at
    // that point.
    void TearDown() override {
        core::CloseCachedLookupTables();
        DataFixture::TearDown();
    }
    void purchase(int invoice, int department, int line, int goods, double price, double qty) {
        using namespace ddf;
        // The head is written once, by the first line of an invoice. A department passed with
        // later lines of the same invoice has no effect.
        if (!testsupport::FindRow(dataFolder(), QString::fromLatin1(pirkim1::table_), {invoice}))
            put(pirkim1::table_, {{pirkim1::FaktNr, invoice}, {pirkim1::PKodas, department}});
        put(pirkim2::table_, {{pirkim2::FaktNr, invoice},
                              {pirkim2::EilNr, line},
                              {pirkim2::PrKodas, goods},
                              {pirkim2::PrKaina, price},
                              {pirkim2::PrKiekis, qty},
                              {pirkim2::PrSuma, price * qty}});
    }
    // What is left of a lot is qty - sold; the number tells lots of the same item apart.
    void lot(int department, int goods, int number, double qty, double sold, double price) {
        using namespace ddf;
        put(PrekJud::table_, {{PrekJud::Pkodas, department},
                              {PrekJud::PrKodas, goods},
                              {PrekJud::Dnum, number},
                              {PrekJud::Kiekis, qty},
                              {PrekJud::PardKie, sold},
                              {PrekJud::Kaina, price}});
    }
};

TEST_F(GoodsPriceTables, PurchasePriceByMethodAndDepartment) {
    purchase(1, 1, 1, 50, 2.0, 10);
    purchase(1, 1, 2, 51, 99.0, 1);   // another item
    purchase(2, 2, 1, 50, 4.0, 30);
    purchase(3, 9, 1, 50, 100.0, 1);  // outside the range
    const refdata::DepartmentRange range = refdata::ParseDepartmentRange("1-2");
    const QString f = dataFolder();
    struct Case {
        PriceMethod m;
        double price;
    };
    // The average is weighted by quantity: (2.0 x 10 + 4.0 x 30) / 40 = 3.5, not the plain mean
    // 3.0. The 99.0 of the other item and the 100.0 of department 9 must not show up in any of the
    // three.
    for (const Case &c : {Case{PriceMethod::Maximum, 4.0}, Case{PriceMethod::Minimum, 2.0},
                          Case{PriceMethod::Average, (20.0 + 120.0) / 40.0}}) {
        const refdata::LookedUpPrice p = refdata::GetPurchasePrice(f, 50, range, c.m);
        EXPECT_FALSE(p.none);
        EXPECT_DOUBLE_EQ(p.price, c.price);
    }
    EXPECT_TRUE(refdata::GetPurchasePrice(f, 52, range, PriceMethod::Maximum).none);
    EXPECT_TRUE(refdata::GetPurchasePrice(f, 50, refdata::ParseDepartmentRange("3-8"),
                                          PriceMethod::Average).none);
    // A quantity below the threshold counts as none.
    purchase(4, 1, 1, 60, 5.0, 0.00008);
    // The result must be none with price 0, not the 5.0 that stands on the purchase line.
    const refdata::LookedUpPrice tiny =
        refdata::GetPurchasePrice(f, 60, range, PriceMethod::Maximum);
    EXPECT_TRUE(tiny.none);
    EXPECT_EQ(tiny.price, 0);
    // The tables stay open and see later rows.
    purchase(5, 2, 1, 52, 7.0, 1);
    // The same item gave none above, so an earlier miss must not be remembered.
    EXPECT_DOUBLE_EQ(refdata::GetPurchasePrice(f, 52, range, PriceMethod::Maximum).price, 7.0);
}

TEST_F(GoodsPriceTables, StockLotPriceSkipsUsedUpLots) {
    lot(1, 50, 1, 10, 4, 2.0);           // 6 left, value 12
    // Only 0.000005 is left here, which counts as nothing. If the lot were kept, its 50.0 would be
    // the maximum.
    lot(1, 50, 2, 5, 4.999995, 50.0);    // used up: skipped
    lot(2, 50, 3, 3, 0, 3.333);          // 3 left, value 9.999 -> 10.00
    lot(7, 50, 4, 100, 0, 1000.0);       // outside the range
    const refdata::DepartmentRange range = refdata::ParseDepartmentRange("1-2");
    const QString f = dataFolder();
    EXPECT_DOUBLE_EQ(refdata::GetStockLotPrice(f, 50, range, PriceMethod::Maximum).price, 3.333);
    EXPECT_DOUBLE_EQ(refdata::GetStockLotPrice(f, 50, range, PriceMethod::Minimum).price, 2.0);
    // Each lot's value is rounded to cents before the sum, hence 12.00 + 10.00 over the 6 + 3
    // pieces left, and not 21.999 / 9.
    EXPECT_DOUBLE_EQ(refdata::GetStockLotPrice(f, 50, range, PriceMethod::Average).price,
                     (12.0 + 10.0) / 9.0);
    // Every lot used up: none, and the price is 0.
    lot(1, 51, 1, 5, 5, 2.0);
    const refdata::LookedUpPrice used = refdata::GetStockLotPrice(f, 51, range, PriceMethod::Average);
    EXPECT_TRUE(used.none);
    EXPECT_EQ(used.price, 0);
}

TEST_F(GoodsPriceTables, ProposedCodeOverTheGoodsTable) {
    using namespace ddf;
    put(prekes::table_, {{prekes::PrKodas, 12042}, {prekes::LNr, 12}});
    put(prekes::table_, {{prekes::PrKodas, 12500}, {prekes::LNr, 12}});
    put(prekes::table_, {{prekes::PrKodas, 13001}, {prekes::LNr, 13}});
    put(prekes::table_, {{prekes::PrKodas, 14001}, {prekes::LNr, 1}});
    const QString f = dataFolder();
    // The highest code of group 12 is 12500. With the serial range 1 to 499 below, 12500 lies
    // outside, so 12042 is the highest and 12043 follows.
    EXPECT_EQ(refdata::ProposeGoodsCode(f, 12, -1, -1), 12501);
    EXPECT_EQ(refdata::ProposeGoodsCode(f, 12, 1, 499), 12043);
    // Group 0 takes the last code of the whole table, 14001, which is stored under group 1.
    EXPECT_EQ(refdata::ProposeGoodsCode(f, 0, -1, -1), 14002);
    EXPECT_EQ(refdata::ProposeGoodsCode(f, 14, -1, -1), 14002);  // 14001 is taken: last + 1
    EXPECT_EQ(refdata::ProposeGoodsCode(f, 20, 5, -1), 20005);
}

TEST_F(GoodsPriceTables, ClientGoodsPrice) {
    using namespace ddf;
    // Clients: 1 own list 3; 2 category 4 with list 5; 3 neither; 4 a category without a row.
    put(pirktiekkat::table_, {{pirktiekkat::Kodas, 4}, {pirktiekkat::Kainorastis, 5}});
    // This client has both its own list and a category with a list, which shows that the own list
    // goes first.
    put(Pirktiek::table_, {{Pirktiek::Tpkodas, 1}, {Pirktiek::Kainorastis, 3}, {Pirktiek::PTKat, 4}});
    put(Pirktiek::table_, {{Pirktiek::Tpkodas, 2}, {Pirktiek::PTKat, 4}});
    put(Pirktiek::table_, {{Pirktiek::Tpkodas, 3}});
    put(Pirktiek::table_, {{Pirktiek::Tpkodas, 4}, {Pirktiek::PTKat, 8}});
    put(kainos::table_, {{kainos::Preke, 50}, {kainos::Kainorastis, 3}, {kainos::Kaina, 7.5}});
    put(kainos::table_, {{kainos::Preke, 50}, {kainos::Kainorastis, 5}, {kainos::Kaina, 6.25}});
    put(kainos::table_, {{kainos::Preke, 51}, {kainos::Kainorastis, 3}, {kainos::Kaina, 0.0}});
    struct Case {
        const char *what;
        qint64 client, goods;
        bool found;
        double price;
    };
    // A row with price 0 is found, while a missing row is not, so callers have to look at the
    // return value and not at the price.
    const Case cases[] = {
        {"own list", 1, 50, true, 7.5},         {"category list", 2, 50, true, 6.25},
        {"neither", 3, 50, false, 0},           {"unknown category", 4, 50, false, 0},
        {"unknown client", 99, 50, false, 0},   {"no row", 2, 51, false, 0},
        {"price 0", 1, 51, true, 0},
    };
    for (int round = 0; round < 2; ++round)  // the second round reads the kept tables
        for (const Case &c : cases) {
            // Starts at a value no case expects, so a found price that was not written fails the
            // check below.
            double price = -1;
            EXPECT_EQ(refdata::GetClientGoodsPrice(dataFolder(), c.client, c.goods, &price), c.found)
                << c.what;
            if (c.found) EXPECT_DOUBLE_EQ(price, c.price) << c.what;
        }
    // Closing through the program's closer list lets the tables go.
    core::CloseCachedLookupTables();
    // Taking the table exclusively is the probe for a look-up that still holds it.
    EXPECT_NO_THROW(testsupport::HeldTable(dataFolder(), QString::fromLatin1(kainos::table_),
                                           testsupport::HeldTable::Mode::Exclusive));
}

}  // namespace
