// The recalculation of a purchase invoice: line VAT, totals, account lines,
// the settlement account and the advance box, worked out by hand.
#include "purchases/invoice/line_arithmetic.h"
#include "purchases/invoice/recalculation.h"
#include "purchases/purchase_fakes.h"

#include <gtest/gtest.h>

using namespace purchases;

namespace {

// An account line as the tests expect it: account, side and amount, kind
// mark, Pvm, counter account and department.
struct Expected {
    // Compared as Latin-1 text, and also used as the trace label that tells which row failed.
    const char *account;
    // Usually one side is 0, but a merged row can hold both, as 2400 does in the advance rate
    // test.
    double debit, credit;
    const char *mark;
    // Not the VAT code of the invoice line: a purchase line with code 3 still gives 1 on its VAT
    // row, and a return with code 1 gives 2.
    int pvm;
    const char *counter;
    int department;
};

// Each test fills the lists and the state, calls run() and compares the result with figures worked
// out by hand. The state is both input and output: the recalculation leaves the accounts it chose
// there, and they stay for a second run in the same test.
class RecalcTest : public ::testing::Test {
protected:
    void SetUp() override {
        look.addAccounts(purchasetest::purchaseRoleAccounts());
        look.addAccounts({"2040", "2450", "443001", "3200", "2400"});
        // The two figures are the rate added on top of the price and the rate contained in it:
        // code 1 adds 21 %, code 2 has 21 % inside the price, code 3 adds 21 % and names 4493 as
        // its own account.
        look.addVat(1, 21, 0);
        look.addVat(2, 0, 21);
        look.addVat(3, 21, 0, QString(), "4493");
        look.addAccounts({"4493"});
        // The debt account comes first, then the advance account.
        look.addSupplier(100, "4430", "2400");
        state.settings = &settings;
        state.lookups = &look;
        state.supplier = 100;
        state.headerDepartment = 1;
    }
    // The worked example's line: goods 10 stocked, 10 x 2.00, VAT code 1.
    static LineRow goodsLine(double quantity = 10, double price = 2.00, int vat = 1) {
        LineRow l;
        l.Kodas = 10;
        l.Kiekis = quantity;
        l.Kaina = price;
        // The plain product, without discount or cost share. A test that sets either must call
        // ComputeLineSums before the run, or the sum would not match the price.
        l.Suma = quantity * price;
        l.Pvm = vat;
        l.Bsask = QStringLiteral("2040");
        l.Sand = true;
        l.Padalinys = 1;
        l.Pazymeta = true;
        return l;
    }
    // With full false only the totals and the line VAT are worked out and no account rows are
    // made.
    RecalcResult run(bool full = true) { return Recalculate(lines, costs, advances, state, full); }

    // The order of the rows counts as well as their content, because rows stand in the order in
    // which their account was first posted to.
    static void expectAccounts(const QList<AccountRow> &rows, std::initializer_list<Expected> expected) {
        // A failed assertion here leaves only this helper, not the calling test; it keeps the loop
        // from reading past the end of the rows.
        ASSERT_EQ(rows.size(), qsizetype(expected.size()));
        int i = 0;
        for (const Expected &e : expected) {
            const AccountRow &r = rows.at(i++);
            SCOPED_TRACE(e.account);
            EXPECT_EQ(r.Saskaita, QString::fromLatin1(e.account));
            EXPECT_NEAR(r.Dsuma, e.debit, 0.0001);
            EXPECT_NEAR(r.Ksuma, e.credit, 0.0001);
            EXPECT_EQ(r.Pkn, QString::fromLatin1(e.mark));
            EXPECT_EQ(r.Pvm, e.pvm);
            EXPECT_EQ(r.Ksask, QString::fromLatin1(e.counter));
            EXPECT_EQ(r.Pkodas, e.department);
        }
    }

    core::CompanySettings settings = purchasetest::purchaseSettings();
    purchasetest::FakeLookups look;
    RecalcState state;
    QList<LineRow> lines;
    QList<CostRow> costs;
    QList<AdvanceRow> advances;
};

TEST_F(RecalcTest, WorkedExampleGoodsVatAndSupplierShareOneCredit) {
    lines = {goodsLine()};
    const RecalcResult r = run();
    // The state was given no accounts, so these three were picked during the run from the supplier
    // and the account roles.
    EXPECT_EQ(state.settlementAccount, "4430");
    EXPECT_EQ(state.advanceAccount, "2400");
    EXPECT_EQ(state.vatAccount, "2441");
    EXPECT_DOUBLE_EQ(r.net, 20.00);
    EXPECT_DOUBLE_EQ(r.vat, 4.20);
    EXPECT_DOUBLE_EQ(r.baseNet, 20.00);
    EXPECT_DOUBLE_EQ(r.baseVat, 4.20);
    EXPECT_DOUBLE_EQ(r.lines.at(0).PVMSuma, 4.20);
    // The line's VAT comes first, then its goods and supplier lines.
    expectAccounts(r.accounts, {{"2441", 4.20, 0, "v", 1, "4430", 1},
                                {"4430", 0, 24.20, "", 2, "", 1},
                                {"2040", 20.00, 0, "t", 0, "4430", 1}});
    EXPECT_EQ(r.box4, false);
    // Without additional costs there is nothing for the expense posting.
    EXPECT_TRUE(r.postingRows.isEmpty());
}

// Term type G swaps debit and credit on each row: 4 x 2.00 = 8.00 and VAT 1.68 go out, and the
// supplier is debited with 9.68. The Pvm mark of the VAT row also turns from 1 to 2.
TEST_F(RecalcTest, ReturnMirrorsEverySide) {
    state.termType = QStringLiteral("G");
    lines = {goodsLine(4)};
    const RecalcResult r = run();
    expectAccounts(r.accounts, {{"2441", 0, 1.68, "v", 2, "4430", 1},
                                {"4430", 9.68, 0, "", 2, "", 1},
                                {"2040", 0, 8.00, "t", 0, "4430", 1}});
}

// The third case rounds in each currency: 21 % of 47.62 is 10.0002, so 10.00 on the invoice, and
// at 3.4528 this is 34.53 in the base currency.
TEST_F(RecalcTest, LineVatByRateAndCurrency) {
    const struct {
        const char *name;
        int vat;
        double quantity, price;
        int currency;
        double rate;
        double lineVat;   // PVMSuma, base currency
        double totalVat;  // invoice currency
        double baseVat;
    } cases[] = {
        {"added 21 on 100.00", 1, 1, 100.00, 0, 1, 21.00, 21.00, 21.00},
        {"contained 21 in 121.00", 2, 1, 121.00, 0, 1, 21.00, 21.00, 21.00},
        {"10.00 at rate 3.4528", 1, 1, 47.62, 1, 3.4528, 34.53, 10.00, 34.53},
        {"unknown code 9", 9, 1, 100.00, 0, 1, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineRow l = goodsLine(c.quantity, c.price, c.vat);
        // A stored value far from every expected one, so a line that was left alone would show.
        // With the unknown code it must fall to 0.
        l.PVMSuma = 99;
        lines = {l};
        // The state is shared by the cases, so currency and rate are set on each pass, or the
        // third case would leak into the fourth.
        state.currency = c.currency;
        state.rate = c.rate;
        const RecalcResult r = run(false);
        EXPECT_DOUBLE_EQ(r.lines.at(0).PVMSuma, c.lineVat);
        EXPECT_DOUBLE_EQ(r.vat, c.totalVat);
        EXPECT_DOUBLE_EQ(r.baseVat, c.baseVat);
        EXPECT_TRUE(r.accounts.isEmpty());  // totals-only
    }
}

// Code 9 is not in the lookups. The run goes on: it lists the code, sets it to 0 on the resulting
// line and counts no VAT for it.
TEST_F(RecalcTest, UnknownVatCodeIsReportedAndCleared) {
    lines = {goodsLine(1, 10, 9)};
    const RecalcResult r = run();
    EXPECT_EQ(r.unknownVatCodes, QList<int>{9});
    EXPECT_EQ(r.lines.at(0).Pvm, 0);
    EXPECT_DOUBLE_EQ(r.vat, 0);
}

TEST_F(RecalcTest, StoredLineVatKeptWithinTolerance) {
    LineRow other = goodsLine();
    other.PVMSuma = 4.209;  // 0.009 from 4.20: kept
    LineRow current = goodsLine();
    current.PVMSuma = 4.205;  // the current line is always rewritten
    LineRow far = goodsLine();
    far.PVMSuma = 4.21;  // 0.01 from 4.20: rewritten
    lines = {other, current, far};
    // The index counts from 0, so this is the second line. Its 4.205 is within the tolerance and
    // would be kept on any other line.
    state.currentLine = 1;
    const RecalcResult r = run(false);
    EXPECT_DOUBLE_EQ(r.lines.at(0).PVMSuma, 4.209);
    EXPECT_DOUBLE_EQ(r.lines.at(1).PVMSuma, 4.20);
    EXPECT_DOUBLE_EQ(r.lines.at(2).PVMSuma, 4.20);
    // The total is 21 % of 60.00, not the sum of the stored line values: 4.209 + 4.20 + 4.20 would
    // round to 12.61.
    EXPECT_DOUBLE_EQ(r.vat, 12.60);
}

TEST_F(RecalcTest, NonVatPayerLinesCarryNoVat) {
    // The supplier is entered again under the same number, now with kind 7, to agree with the kind
    // set in the state.
    look.addSupplier(100, "4430", "2400", 7);
    state.supplierKind = 7;
    LineRow l = goodsLine();
    // This is the correct VAT for a payer and would be kept as stored, so the 0 below can only
    // come from the supplier's kind.
    l.PVMSuma = 4.20;
    lines = {l};
    const RecalcResult r = run();
    EXPECT_DOUBLE_EQ(r.lines.at(0).PVMSuma, 0);
    EXPECT_DOUBLE_EQ(r.vat, 0);
    // With no VAT row to open the supplier's account first, the goods row now leads and the
    // supplier's follows.
    expectAccounts(r.accounts, {{"2040", 20.00, 0, "t", 0, "4430", 1}, {"4430", 0, 20.00, "", 2, "", 1}});
}

TEST_F(RecalcTest, DiscountEntersTheVatBaseInTheInvoiceCurrency) {
    // Kaina 100, Nuolaida -10, 2 units: unit cost 90, sum 180.00.
    LineRow l = goodsLine(2, 100, 1);
    // A discount is negative and lowers the price; a positive value would raise it.
    l.Nuolaida = -10;
    ComputeLineSums(l, nullptr, 2);
    EXPECT_DOUBLE_EQ(l.Suma, 180.00);
    lines = {l};
    RecalcResult r = run(false);
    EXPECT_DOUBLE_EQ(r.discount, -20.00);
    EXPECT_DOUBLE_EQ(r.vat, 37.80);  // 21 % of 200.00 - 20.00

    // At 3.4528: p1 310.75, p2 345.28, discount 621.50 - 690.56 = -69.06 in
    // the base currency, -20.00 in the invoice's: the VAT base is 180.00.
    state.currency = 1;
    state.rate = 3.4528;
    r = run(false);
    EXPECT_DOUBLE_EQ(r.discount, -69.06);
    // Taking the base currency discount of -69.06 off the invoice's 200.00 would give a base of
    // 130.94 and VAT of 27.50, so the two currencies must not be mixed.
    EXPECT_DOUBLE_EQ(r.vat, 37.80);
    // 37.80 at 3.4528 is 130.52.
    EXPECT_DOUBLE_EQ(r.lines.at(0).PVMSuma, 130.52);
}

// The buyer owes the VAT to the state, not to the supplier: 4.20 is debited to 2441 and credited
// to 4493, the account of VAT code 3, and the supplier is credited with the net 20.00 only.
TEST_F(RecalcTest, BuyerPaysVatCountsItOnTheSalesVatAccount) {
    state.buyerPaysVat = true;
    lines = {goodsLine(10, 2.00, 3)};
    const RecalcResult r = run();
    expectAccounts(r.accounts, {{"2441", 4.20, 0, "v", 1, "4493", 1},
                                {"4493", 0, 4.20, "", 2, "", 1},
                                {"2040", 20.00, 0, "t", 0, "4430", 1},
                                {"4430", 0, 20.00, "", 2, "", 1}});
}

// Under term type L the counter side is the line's fund, not the supplier. Without a fund there is
// no account to credit, so the debit is left out too and the entry cannot become one-sided.
TEST_F(RecalcTest, CharityWithoutFundPostsNothing) {
    state.termType = QStringLiteral("L");
    LineRow l = goodsLine(10, 2.00, 0);
    lines = {l};
    EXPECT_TRUE(run().accounts.isEmpty());
    l.Fondas = QStringLiteral("3200");
    // The list holds a copy of the line, so the fund set above counts only after this assignment.
    lines = {l};
    expectAccounts(run().accounts, {{"2040", 20.00, 0, "t", 0, "3200", 1}, {"3200", 0, 20.00, "", 2, "", 1}});
}

TEST_F(RecalcTest, AdvancesCoveringThePayableTotalTickTheBox) {
    lines = {goodsLine()};
    AdvanceRow a;
    a.MokNr = 7;
    // Equal amounts mean no rate difference, so only the cover is tested.
    a.MokSuma = a.MokSuma2 = 24.20;
    a.Pkodas = 1;
    advances = {a};
    RecalcResult r = run();
    EXPECT_EQ(r.box4, true);
    EXPECT_DOUBLE_EQ(r.advancesCovered, 24.20);
    EXPECT_EQ(r.accounts.size(), 3);  // no advance lines

    advances[0].MokSuma = advances[0].MokSuma2 = 10.00;
    r = run();
    EXPECT_EQ(r.box4, false);
    // The partial advance adds a pair of rows that moves 10.00 from the advance account to the
    // supplier's. The 4430 debit stays apart from the 4430 credit because its counter account,
    // 2400, is part of the merge key.
    expectAccounts(r.accounts, {{"2441", 4.20, 0, "v", 1, "4430", 1},
                                {"4430", 0, 24.20, "", 2, "", 1},
                                {"2040", 20.00, 0, "t", 0, "4430", 1},
                                {"2400", 0, 10.00, "a", 0, "", 1},
                                {"4430", 10.00, 0, "", 0, "2400", 1}});
}

TEST_F(RecalcTest, AdvanceRateEffectsBothWays) {
    lines = {goodsLine(10, 2.00, 0)};  // no VAT: the advances cover it all
    AdvanceRow gain;
    gain.MokNr = 7;
    gain.MokSuma = 10.50;
    gain.MokSuma2 = 10.00;
    gain.KursoPasikeit = 0.50;
    gain.KursoSask = QStringLiteral("6500");
    gain.Pkodas = 1;
    // The copy keeps the cover of 10.00, so both advances together reach 20.00.
    AdvanceRow loss = gain;
    loss.MokNr = 8;
    loss.KursoPasikeit = -0.30;
    loss.KursoSask = QStringLiteral("6510");
    advances = {gain, loss};
    const RecalcResult r = run();
    EXPECT_DOUBLE_EQ(r.advanceRateEffect, 0.20);
    // The cover adds up MokSuma2, 10.00 twice; adding MokSuma would give 21.00.
    EXPECT_DOUBLE_EQ(r.advancesCovered, 20.00);
    EXPECT_EQ(r.box4, true);
    // A positive effect debits its own account and credits 2400, a negative one does the reverse.
    // Both meet in one 2400 row with 0.30 on the debit and 0.50 on the credit side. They are
    // posted although the box is ticked and the cover itself gets no rows.
    expectAccounts(r.accounts, {{"6500", 0.50, 0, "a", 0, "", 1},
                                {"2400", 0.30, 0.50, "v", 0, "", 1},
                                {"6510", 0, 0.30, "k", 0, "", 1},
                                {"2040", 20.00, 0, "t", 0, "4430", 1},
                                {"4430", 0, 20.00, "", 2, "", 1}});
}

TEST_F(RecalcTest, CostShareRoundingGoesToTheCostDifferenceAccount) {
    // 7 x 1.00 with a share of 10.00: unit cost 1 + 10/7 = 2.43, sum 17.01;
    // the supplier gets 7.00, the cost supplier 10.00, 0.01 is credited to
    // the cost difference account.
    LineRow l = goodsLine(7, 1.00, 0);
    l.Pisl = l.PislLt = 10.00;
    ComputeLineSums(l, nullptr, 2);
    EXPECT_DOUBLE_EQ(l.Suma, 17.01);
    lines = {l};
    CostRow c;
    c.Kodas = QStringLiteral("TR");
    c.Suma = 10.00;
    c.Paskirstyta = true;
    costs = {c};
    // The distribution is not run in this test, so the total and the changed mark it belongs with
    // are set by hand.
    state.costsTotal = 10.00;
    state.costsChanged = true;
    const RecalcResult r = run();
    // What is owed less what the line carries: 17.00 - 17.01.
    EXPECT_DOUBLE_EQ(r.costDifference, -0.01);
    // The cost names no supplier, so its 10.00 falls to the invoice supplier and merges with the
    // 7.00 into one credit. The 0.01 on 5910 makes the credits equal the debit of 17.01.
    expectAccounts(r.accounts, {{"2040", 17.01, 0, "t", 0, "4430", 1},
                                {"5910", 0, 0.01, "", 2, "", 1},
                                {"4430", 0, 17.00, "", 2, "", 1}});
    // The expense posting rows of the recalculation: the purchase part and
    // the difference.
    ASSERT_EQ(r.postingRows.size(), 2);
    EXPECT_EQ(r.postingRows.at(0).Tiekejas, 100);
    // Only the goods part; the cost's own 10.00 is not among these rows.
    EXPECT_DOUBLE_EQ(r.postingRows.at(0).Suma, 7.00);
    // The rounding is owed to nobody, so its row carries the special mark instead of a supplier
    // number. The amount is positive and the accounts give the direction.
    EXPECT_EQ(r.postingRows.at(1).Tiekejas, kNoSupplier);
    EXPECT_EQ(r.postingRows.at(1).Bsask, "2040");
    EXPECT_EQ(r.postingRows.at(1).Ksask, "5910");
    EXPECT_DOUBLE_EQ(r.postingRows.at(1).Suma, 0.01);
}

TEST_F(RecalcTest, CurrencyConversionDifference) {
    // 3 x 1.00 at 3.4528: the line 3 x 3.45 = 10.35, the invoice 10.36.
    lines = {goodsLine(3, 1.00, 0)};
    state.currency = 1;
    state.rate = 3.4528;
    const RecalcResult r = run();
    EXPECT_DOUBLE_EQ(r.baseNet, 10.36);
    // The supplier is owed the converted total while the stock takes the rounded unit price times
    // the quantity. The 0.01 between them goes to 6900, and without it debit and credit would not
    // balance.
    expectAccounts(r.accounts, {{"2040", 10.35, 0, "t", 0, "4430", 1},
                                {"4430", 0, 10.36, "", 2, "", 1},
                                {"6900", 0.01, 0, "t", 2, "", 1}});
}

// A cash term (K) takes its own account or else 2710, and another term's account goes before the
// supplier's. An account missing from the chart is not used: 9999 gives way to 4430, and a suffix
// is joined on only when the longer account exists, so 4430 with 01 becomes 443001 but with 02
// stays 4430.
TEST_F(RecalcTest, SettlementAccountByTermFlagPickAndSuffix) {
    look.addSupplier(200, "9999");  // its debt account is not in the chart
    const struct {
        const char *name;
        int supplier;
        const char *termType, *termAccount;
        bool advanceFlag;
        int pick;
        const char *suffix;
        const char *settlement;
    } cases[] = {
        {"cash term without account", 100, "K", "", false, 0, "", "2710"},
        {"cash term with account", 100, "K", "2720", false, 0, "", "2720"},
        {"term account", 100, "N", "4431", false, 0, "", "4431"},
        {"supplier's debt account", 100, "N", "", false, 0, "", "4430"},
        {"advance flag", 100, "N", "", true, 0, "", "2400"},
        {"unknown debt account", 200, "N", "", false, 0, "", "4430"},
        {"suffix that exists", 100, "N", "", false, 0, "01", "443001"},
        {"suffix that does not", 100, "N", "", false, 0, "02", "4430"},
        {"expense item picked", 100, "N", "", false, 55, "01", "55"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each field is written on each pass, blanks included, because the state would otherwise
        // carry a choice over from the case before.
        state.supplier = c.supplier;
        state.termType = QString::fromLatin1(c.termType);
        state.termAccount = QString::fromLatin1(c.termAccount);
        state.advanceFlag = c.advanceFlag;
        state.expenseItemPick = c.pick;
        state.departmentSuffix = QString::fromLatin1(c.suffix);
        SelectSettlementAccount(state);
        EXPECT_EQ(state.settlementAccount, QString::fromLatin1(c.settlement));
    }
}

// An amount below a cent adds no row. Lines with the same account, counter account and department
// add up, 5 + 2.5 = 7.5, while the mark and Pvm are not part of the key: the later call's values
// replace the earlier ones.
TEST_F(RecalcTest, MergeAccountLineAddsOnItsKey) {
    QList<AccountRow> rows;
    MergeAccountLine(rows, "2040", kDebitSide, 0.001, "t", 0, "4430", 1, 0, 0, QString());
    EXPECT_TRUE(rows.isEmpty());
    MergeAccountLine(rows, "2040", kDebitSide, 5, "t", 0, "4430", 1, 0, 0, QString());
    MergeAccountLine(rows, "2040", kDebitSide, 2.5, "x", 2, "4430", 1, 0, 0, QString());
    // Department 2 parts this from the row above. The side alone would not, since a row has room
    // for both.
    MergeAccountLine(rows, "2040", kCreditSide, 1, "t", 0, "4430", 2, 0, 0, QString());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows.at(0).Dsuma, 7.5);
    EXPECT_EQ(rows.at(0).Pkn, "x");
    EXPECT_EQ(rows.at(0).Pvm, 2);
    EXPECT_DOUBLE_EQ(rows.at(1).Ksuma, 1);
}

// The unit cost is rounded to the given decimals before it is multiplied. A contained rate is
// taken out, 121 / 1.21 = 100, and a cost share is spread over the quantity, 2.00 + 1.00 / 4 =
// 2.25. With two decimals instead of three, 1.234 would give 12.30, not 12.34.
TEST(LineArithmeticTest, UnitCostAndSums) {
    VatCode contained{2, 0, 21, QString(), QString()};
    const struct {
        const char *name;
        double quantity, price, discount, share;
        const VatCode *vat;
        int decimals;
        double unitCost, sum;
    } cases[] = {
        {"discount -10 on 100", 2, 100, -10, 0, nullptr, 2, 90, 180.00},
        {"contained 21 in 121", 1, 121, 0, 0, &contained, 2, 100, 100.00},
        {"cost share per unit", 4, 2.00, 0, 1.00, nullptr, 2, 2.25, 9.00},
        {"three price decimals", 10, 1.234, 0, 0, nullptr, 3, 1.234, 12.34},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineRow l;
        l.Kiekis = c.quantity;
        l.Kaina = c.price;
        l.Nuolaida = c.discount;
        l.Pisl = c.share;
        EXPECT_DOUBLE_EQ(ComputeUnitCost(l, c.vat, c.decimals), c.unitCost);
        ComputeLineSums(l, c.vat, c.decimals);
        EXPECT_DOUBLE_EQ(l.Suma, c.sum);
    }
}

// The typed sum is compared with quantity times price. 3.011 is 0.011 from 3.00, so the price
// stays and the sum becomes 3.01, not 3.00. 3.30 is too far, so the price becomes 3.30 / 3 = 1.10.
// With quantity 0 there is nothing to divide by, and both values stay.
TEST(LineArithmeticTest, TypedSumMovesThePriceOnlyPastTheTolerance) {
    const struct {
        const char *name;
        double quantity, price, typed;
        double price2, sum2;
    } cases[] = {
        {"within 0.012: only rounded", 3, 1.00, 3.011, 1.00, 3.01},
        {"past it: the price follows", 3, 1.00, 3.30, 1.10, 3.30},
        {"quantity 0 keeps the typed sum", 0, 1.00, 5.00, 1.00, 5.00},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineRow l;
        l.Kiekis = c.quantity;
        l.Kaina = c.price;
        l.Suma = c.typed;
        LeaveLineSum(l, nullptr, 2);
        EXPECT_DOUBLE_EQ(l.Kaina, c.price2);
        EXPECT_DOUBLE_EQ(l.Suma, c.sum2);
    }
}

// The rounded unit price is multiplied, 3.45 x 3 = 10.35, so the result can differ from the
// converted sum, 3.00 x 3.4528 = 10.36, which is used when there is no quantity.
TEST(LineArithmeticTest, BaseValuesInAForeignCurrency) {
    LineRow l;
    l.Kiekis = 3;
    l.Suma = 3.00;
    const InvoiceCurrency eur{1, 3.4528, 1};
    BaseValues v = ComputeBaseValues(l, 1.00, eur, 2);
    EXPECT_DOUBLE_EQ(v.KainLt, 3.45);
    EXPECT_DOUBLE_EQ(v.SumLt, 10.35);
    l.Kiekis = 0;  // the sum converted
    v = ComputeBaseValues(l, 1.00, eur, 2);
    EXPECT_DOUBLE_EQ(v.SumLt, 10.36);
    // A default currency means the invoice is already in the base currency, so the sum is taken
    // over unchanged.
    v = ComputeBaseValues(l, 1.00, InvoiceCurrency{}, 2);
    EXPECT_DOUBLE_EQ(v.SumLt, 3.00);
}

}  // namespace
