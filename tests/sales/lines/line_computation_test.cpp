/*
 * Exercises the filling and recalculating of a single sales line with in-memory data.
 * FillLineFromItem takes price, VAT code, discount and department from the goods item; RecalcLine
 * then rounds, sums, picks accounts and draws the cost from stock lots. Both reach settings,
 * lookups and stock through the pointers in one LineContext. A test adjusts those objects before
 * the call, then checks the line, the returned outcome, the questions recorded by the scripted
 * prompter or the shortages recorded by the fake stock.
 */
#include "core/messages.h"
#include "core/prompter.h"
#include "sales/invoice/line_computation.h"
#include "sales/lines/sales_fakes.h"

#include <gtest/gtest.h>

using namespace sales;
using salestest::FakeLookups;
using salestest::FakeStock;
using salestest::goodsLine;

namespace {

// The context points at the fixture's own members, so a change a test makes to settings, look or
// stock takes effect at the next call without wiring anything again. GoogleTest builds a new
// fixture object for each test, so such changes do not carry over.
class LineTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::resetMessageState();
        // Codes 1 and 2 share the rate of 21, added to the price in code 1 and contained in it in
        // code 2. Code 3 is like code 1 but has no account of its own.
        look.addRate(1, 21, 0, "4492");
        look.addRate(2, 0, 21, "4492");
        look.addRate(3, 21, 0);
        look.addAccounts({"5000", "6000", "2040", "4492", "2410"});
        look.goods.insert(10, salestest::stockedGoods(10, 3.00, 1));
        ctx.settings = &settings;
        ctx.lookups = &look;
        ctx.stock = &stock;
        ctx.invoiceDate = "2024.03.05";
        ctx.operationDate = "2024.03.05";
        ctx.invoiceDepartment = "1";
    }

    // Starts from an empty line on each call, so nothing from an earlier fill can leak into the
    // result. It leaves codeChanged set in the context.
    LineRow filled(int code) {
        LineRow l;
        l.Kodas = code;
        ctx.codeChanged = true;
        FillLineFromItem(l, ctx);
        return l;
    }

    // The price goods 10 takes from price list 4 holding `price`.
    double listPrice(const ListPrice &price) {
        // Inserting under the same key replaces an earlier price. The context stays on list 4
        // afterwards, so a fill without a price list has to come before this call.
        look.prices.insert({10, 4}, price);
        ctx.priceList = 4;
        return filled(10).Kaina;
    }

    core::CompanySettings settings = salestest::salesSettings();
    FakeLookups look;
    FakeStock stock;
    LineContext ctx;
    // Must be declared before scoped, which holds its address: members are destroyed in reverse
    // order, so the prompter outlives its registration.
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped{&prompter};
};

TEST_F(LineTest, CurrencyPriceIsConvertedButAListPriceIsTakenAsStored) {
    look.goods[10].RKaina = 10.00;
    ctx.clientCurrency = 2;
    ctx.rate = 3.4528;
    ctx.units = 1;
    // 10.00 / 3.4528 = 2.896, rounded to 2.90. The list price below passes through the same
    // context without being divided.
    EXPECT_DOUBLE_EQ(filled(10).Kaina, 2.90);
    EXPECT_DOUBLE_EQ(listPrice(ListPrice{5.55, 6.72}), 5.55);
}

// The client's own VAT code wins over both the client type and the goods, and blanks around it are
// ignored. Text that is no number gives 0 and does not fall back to the goods code. With no client
// code, type 7 gives 0 and type 0 takes the code of the goods.
TEST_F(LineTest, VatCodeOfTheLine) {
    struct Case {
        int clientType;
        QString clientVat;
        int goodsVat;
        int expected;
    } cases[] = {
        {0, "", 1, 1},   {7, "", 1, 0},    {7, "3", 1, 3},
        {0, "x", 1, 0},  {0, " 2 ", 1, 2},
    };
    for (const Case &c : cases) {
        look.goods[10].PVMKodas = c.goodsVat;
        ctx.clientType = c.clientType;
        ctx.clientVatCode = c.clientVat;
        EXPECT_EQ(filled(10).Pvm, c.expected) << c.clientType << " " << c.clientVat.toStdString();
    }
}

TEST_F(LineTest, ContainedVatPricesFromThePriceWithVatAlsoInThePriceList) {
    core::CurrentGoodsRecord &g = look.goods[10];
    g.PVMKodas = 2;
    g.RKaina = 10.00;
    g.KainaSuPVM = 12.10;
    // Code 2 contains its VAT, so the line takes 12.10 and not 10.00; from the price list it
    // likewise takes the second price, 24.20.
    EXPECT_DOUBLE_EQ(filled(10).Kaina, 12.10);
    EXPECT_DOUBLE_EQ(listPrice(ListPrice{20.00, 24.20}), 24.20);
}

// The goods carry code 1, but the box swaps it for code 2, which has the same 21 contained in the
// price. The price follows: 3.63 is 3.00 with 21 % added.
TEST_F(LineTest, PriceWithVatBoxTakesTheContainedCodeOfTheSameRate) {
    look.goods[10].KainaSuPVM = 3.63;
    ctx.pricedWithVatBox = true;
    const LineRow l = filled(10);
    EXPECT_EQ(l.Pvm, 2);
    EXPECT_DOUBLE_EQ(l.Kaina, 3.63);
}

// The leading digits count as days and whatever follows them is ignored, so "12men" gives 12. Text
// that does not start with a digit gives no value, which differs from a shelf life of 0.
TEST_F(LineTest, ShelfLifeFromTheGoodsText) {
    struct Case {
        QString gdata;
        std::optional<int> days;
    } cases[] = {{"30", 30}, {"30 d", 30}, {"7", 7}, {"12men", 12}, {"5x", 5}, {"abc", std::nullopt},
                 {"", std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(ShelfLifeDays(c.gdata), c.days) << c.gdata.toStdString();

    settings.SkaiciuotiGdata = true;
    look.goods[10].Gdata = "30 d";
    ctx.invoiceDate = "2013.01.01";
    // The invoice date counts as the first day: 30 days from 2013.01.01 end on 01.30, not 01.31.
    EXPECT_EQ(filled(10).GaliojaIki, "2013.01.30");
}

// With the per-goods setting on, the discounts add up: -5 and -2 give -7. With it off, the
// client's -5 stands alone, and the goods discount applies when the client has none. Together with
// the setting, a price list text brings the discount to 0.
TEST_F(LineTest, DiscountFromClientAndGoods) {
    look.goods[10].AntNuol = -2;
    struct Case {
        double clientDiscount;
        bool perGoods;
        QString listText;
        double expected;
    } cases[] = {
        {-5, false, "", -5}, {-5, true, "", -7}, {-5, true, "3", 0}, {0, false, "", -2},
        {0, true, "", -2},   {0, true, "3", 0},
    };
    for (const Case &c : cases) {
        settings.KlientPrekNuolaida = c.perGoods;
        ctx.clientDiscount = c.clientDiscount;
        ctx.priceListText = c.listText;
        EXPECT_DOUBLE_EQ(filled(10).Proc, c.expected) << c.clientDiscount << c.perGoods;
    }
}

TEST_F(LineTest, UnknownGoodsShowsTheMessageOnlyWhenInteractive) {
    LineRow l;
    l.Kodas = 99;
    ctx.codeChanged = true;
    EXPECT_FALSE(FillLineFromItem(l, ctx).found);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Klaidingas prekės kodas!");
    // The second call must stay silent, so the count of questions remains 1, while found still
    // tells the caller that the code is unknown.
    ctx.interactive = false;
    EXPECT_FALSE(FillLineFromItem(l, ctx).found);
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_FALSE(RecalcLine(l, false, ctx).found);
}

// The goods start with no department, so the invoice's "1" is used, and that department's record
// supplies the suffix. A department on the goods then wins, even though the fake holds no record
// for 7.
TEST_F(LineTest, DepartmentFallsBackToTheInvoiceDepartmentAndGivesTheSuffix) {
    look.departments.insert(1, core::CurrentDepartmentRecord{"Sandėlis", "1", "", 0, {}, {}, {}, {}, {}});
    const LineRow l = filled(10);
    EXPECT_EQ(l.Pkodas, 1);
    EXPECT_EQ(l.SubSask, "1");
    look.goods[10].Pkodas = "7";
    EXPECT_EQ(filled(10).Pkodas, 7);
}

TEST_F(LineTest, SalesAccountFallsBackFromSuffixToGroupToPosition) {
    look.goods[10].PardSa = "601";
    struct Case {
        QStringList existing;
        QString expected;
    } cases[] = {{{"6011", "601"}, "6011"}, {{"601"}, "601"}, {{}, "5000"}};
    for (const Case &c : cases) {
        // Accounts added for the previous case would satisfy this one, so both are removed first.
        // Account 5000 from SetUp stays as the last resort.
        look.accounts.remove("6011");
        look.accounts.remove("601");
        look.addAccounts(c.existing);
        LineRow l = filled(10);
        // The suffix is appended to the account of the goods: "601" and "1" make "6011", which is
        // used if that account exists.
        l.SubSask = "1";
        l.Kiekis = 1;
        RecalcLine(l, false, ctx);
        EXPECT_EQ(l.SasP, c.expected);
    }
}

// In the invoice's own department the account comes from the context and beats the 2040 of the
// goods. Once the line moves to department 3, that department's record decides.
TEST_F(LineTest, StockAccountOfAnotherDepartmentComesFromThatDepartment) {
    ctx.departmentAccount = "2041";
    look.departments.insert(3, core::CurrentDepartmentRecord{"Kitas", "", "2043", 0, {}, {}, {}, {}, {}});
    look.addAccounts({"2041", "2043"});
    LineRow l = filled(10);
    l.Kiekis = 1;
    RecalcLine(l, false, ctx);
    EXPECT_EQ(l.SasK, "2041");
    l.Pkodas = 3;
    RecalcLine(l, false, ctx);
    EXPECT_EQ(l.SasK, "2043");
}

TEST_F(LineTest, TypedSumIsKeptOnlyWithinTheTolerances) {
    struct Case {
        double qty, price, discount, typed, expected;
    } cases[] = {
        {3, 33.33, 0, 100.00, 100.00},  // back price 33.33, 99.99 against 100.00
        {3, 33.33, 5, 100.00, 105.00},  // a discount recomputes
        {3, 33.33, 0, 120.00, 99.99},   // another price recomputes
        {0, 33.33, 0, 50.00, 50.00},    // no quantity keeps the sum
    };
    for (const Case &c : cases) {
        LineRow l;
        l.Kodas = 10;
        l.NurMetodas = 1;
        l.Kiekis = c.qty;
        l.Kaina = c.price;
        l.Proc = c.discount;
        l.Suma = c.typed;
        RecalcLine(l, false, ctx);
        EXPECT_DOUBLE_EQ(l.Suma, c.expected) << c.qty << " " << c.discount << " " << c.typed;
        EXPECT_DOUBLE_EQ(l.Kiekis, c.qty);
    }
}

TEST_F(LineTest, RoundsQuantityAndPriceToTheCompanyDecimals) {
    settings.company.Pr_Kiek = 1;
    LineRow l;
    l.Kodas = 10;
    l.Kiekis = 2.25;
    // As a double, 1.005 lies slightly below the half, so plain rounding to cents would give 1.00.
    // The sum is built from the rounded figures, not the entered ones.
    l.Kaina = 1.005;
    RecalcLine(l, false, ctx);
    EXPECT_DOUBLE_EQ(l.Kiekis, 2.3);
    EXPECT_DOUBLE_EQ(l.Kaina, 1.01);
    EXPECT_DOUBLE_EQ(l.Suma, 2.32);  // 1.01 x 2.3 = 2.323
}

// Goods 9 and 11 lie on either side of goods 10 in key order, so the walk has to both start and
// stop at the right lots. The quantity of 8 takes 5 at 2.00 and 3 at 2.40, which is 10.00 + 7.20 =
// 17.20, or 2.15 apiece.
TEST_F(LineTest, CostFromLotsOldestFirst) {
    stock.addLot(1, 9, "2024.01.01", 50, 1, 50);  // another goods item before
    stock.addLot(1, 10, "2024.03.01", 5, 2.00, 10.00);
    stock.addLot(1, 10, "2024.03.03", 10, 2.40, 24.00);
    stock.addLot(1, 10, "2024.03.09", 10, 1.00, 10.00);  // after the operation date
    stock.addLot(1, 11, "2024.01.01", 50, 1, 50);
    LineRow l = goodsLine(10, 8, 3.00);
    const LineOutcome o = RecalcLine(l, true, ctx);
    EXPECT_DOUBLE_EQ(o.covered, 8);
    EXPECT_DOUBLE_EQ(l.SvkSuma, 17.20);
    EXPECT_DOUBLE_EQ(l.Savikaina, 2.15);
    EXPECT_DOUBLE_EQ(l.Nur_Kie, 8);
    EXPECT_DOUBLE_EQ(l.Suma, 24.00);
    EXPECT_TRUE(prompter.asked.empty());

    // without the lots the cost sum stays as it was
    l.SvkSuma = 11.11;
    RecalcLine(l, false, ctx);
    EXPECT_DOUBLE_EQ(l.SvkSuma, 11.11);
    EXPECT_DOUBLE_EQ(l.Nur_Kie, 0);
}

// The 2 left in the first lot are worth 10.00 - 3.33 = 6.67, not 2 x 3.33 = 6.66, so emptying a
// lot leaves no cent behind. One more from the second lot adds 2.00.
TEST_F(LineTest, PartlyUsedLotGivesItsWholeRemainingValue) {
    stock.addLot(1, 10, "2024.03.01", 3, 3.33, 10.00, 1, 3.33);  // 2 left worth 6.67
    stock.addLot(1, 10, "2024.03.02", 10, 2.00, 20.00);
    LineRow l = goodsLine(10, 3, 5);
    RecalcLine(l, true, ctx);
    EXPECT_DOUBLE_EQ(l.SvkSuma, 8.67);
}

// Method 3 ignores the request to use the lots, and the cost entered on the line is cleared.
TEST_F(LineTest, PeriodicMethodNeverWalksTheLots) {
    stock.addLot(1, 10, "2024.03.01", 5, 2.00, 10.00);
    LineRow l = goodsLine(10, 2, 3, 3);
    l.Savikaina = 1.5;
    RecalcLine(l, true, ctx);
    EXPECT_EQ(stock.walks, 0);
    EXPECT_DOUBLE_EQ(l.Savikaina, 0);
}

TEST_F(LineTest, CardCostMethodKeepsAChosenCostAndProposesTheFirstOpenLot) {
    look.goods[10].NurasMetodas = 4;
    stock.addLot(1, 10, "2024.03.01", 5, 2.00, 10.00, 5, 10.00);  // used up
    stock.addLot(1, 10, "2024.03.02", 5, 2.50, 12.50);
    stock.addLot(1, 10, "2024.03.03", 5, 1.80, 9.00);
    LineRow l;
    l.Pkodas = 1;
    l.Kodas = 10;
    ctx.codeChanged = true;
    FillLineFromItem(l, ctx);
    EXPECT_EQ(l.NurMetodas, 4);
    // The proposal follows the dates, not the cost: the first lot is sold out, so the second gives
    // 2.50 although the third is cheaper.
    EXPECT_DOUBLE_EQ(l.Savikaina, 2.50);

    // a chosen lot's cost stays; the walk starts at that cost
    l.Savikaina = 1.80;
    l.Kiekis = 2;
    RecalcLine(l, true, ctx);
    EXPECT_DOUBLE_EQ(l.Savikaina, 1.80);
    EXPECT_DOUBLE_EQ(l.SvkSuma, 3.60);

    // no lot at all: cost 0
    stock.lots.clear();
    l.Savikaina = 0;
    RecalcLine(l, false, ctx);
    EXPECT_DOUBLE_EQ(l.Savikaina, 0);
}

// Of the 10 wanted, 6 are in stock. The line shrinks to 6 x 3.00 = 18.00 and the missing 4 are
// recorded at the line's price, 12.00, with the invoice number and buyer from the context.
TEST_F(LineTest, ShortageWithTheQuestionOffCutsTheLineAndRecordsTheRest) {
    stock.addLot(1, 10, "2024.03.01", 6, 2.00, 12.00);
    ctx.askShortage = false;
    ctx.confirmed = true;
    ctx.invoiceNumber = 77;
    ctx.buyer = 5;
    LineRow l = goodsLine(10, 10, 3.00);
    const LineOutcome o = RecalcLine(l, true, ctx);
    EXPECT_FALSE(o.deleteLine);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_DOUBLE_EQ(l.Kiekis, 6);
    EXPECT_DOUBLE_EQ(l.Suma, 18.00);
    ASSERT_EQ(stock.shortages.size(), 1u);
    const Shortage &s = stock.shortages[0];
    EXPECT_EQ(s.FaktNr, 77);
    EXPECT_EQ(s.Preke, 10);
    EXPECT_EQ(s.Pkodas, 1);
    EXPECT_DOUBLE_EQ(s.Kiekis, 4);
    EXPECT_DOUBLE_EQ(s.Suma, 12.00);
    EXPECT_EQ(s.Tpkodas, 5);

    // nothing in stock: the line goes
    stock.lots.clear();
    // The first call cut the quantity to 6, so it is put back before trying again. A second
    // shortage is recorded even though the line itself is to be deleted.
    l.Kiekis = 10;
    EXPECT_TRUE(RecalcLine(l, true, ctx).deleteLine);
    EXPECT_EQ(stock.shortages.size(), 2u);
}

TEST_F(LineTest, ShortageQuestionDecidesTheQuantity) {
    stock.addLot(1, 10, "2024.03.01", 6, 2.00, 12.00);
    struct Case {
        core::Answer answer;
        double quantity;
    } cases[] = {{core::Answer::Yes, 10}, {core::Answer::No, 6}};
    for (const Case &c : cases) {
        prompter.asked.clear();
        prompter.answers = {c.answer};
        LineRow l = goodsLine(10, 10, 3.00);
        RecalcLine(l, true, ctx);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, "Norite parduoti daugiau negu yra sandėlyje : 6.00 Prekė: 10   ?");
        EXPECT_DOUBLE_EQ(l.Kiekis, c.quantity);
        // Both answers give the same cost: the 6 in stock are worth 12.00, and after Yes the other
        // 4 add nothing to it.
        EXPECT_DOUBLE_EQ(l.SvkSuma, 12.00);
    }
    EXPECT_TRUE(stock.shortages.empty());

    // not interactive: no question, nothing cut
    prompter.asked.clear();
    ctx.interactive = false;
    LineRow l = goodsLine(10, 10, 0);
    RecalcLine(l, true, ctx);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_DOUBLE_EQ(l.Kiekis, 10);
}

// Recalculating would give 3 x 2 = 6, so a sum of 1 and an empty account show that neither step
// touched the line.
TEST_F(LineTest, ReadOnlyGridLeavesTheLineAlone) {
    ctx.gridReadOnly = true;
    LineRow l;
    l.Kodas = 10;
    l.Kiekis = 3;
    l.Kaina = 2;
    l.Suma = 1;
    RecalcLine(l, true, ctx);
    EXPECT_DOUBLE_EQ(l.Suma, 1);
    EXPECT_TRUE(l.SasP.isEmpty());
}

TEST_F(LineTest, BaseAmountsOfACurrencyLine) {
    LineRow l;
    l.Kiekis = 3;
    l.Kaina = 2.90;
    l.Suma = 8.70;
    // Currency 0 means the amounts are already in base currency, so the rate passed along is
    // ignored.
    BaseAmounts b = LineBaseAmounts(l, 0, 3.4528, 1, 2);
    EXPECT_DOUBLE_EQ(b.SumLt, 8.70);
    b = LineBaseAmounts(l, 2, 3.4528, 1, 2);
    EXPECT_DOUBLE_EQ(b.KainLt, 10.01);
    // Without a discount the rounded base price is multiplied: 10.01 x 3 = 30.03, whereas 8.70 x
    // 3.4528 would round to 30.04. With the discount below, rounding waits until the end, since
    // 11.01 x 3 would give 33.03.
    EXPECT_DOUBLE_EQ(b.SumLt, 30.03);
    l.Proc = 10;
    b = LineBaseAmounts(l, 2, 3.4528, 1, 2);
    EXPECT_DOUBLE_EQ(b.SumLt, 33.04);  // 3.19 x 3.4528 x 3 = 33.0436...
}

}  // namespace
