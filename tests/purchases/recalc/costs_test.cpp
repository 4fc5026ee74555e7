// The additional costs spread over the chosen lines and the advances that
// cover the invoice, worked out by hand.
#include "purchases/invoice/costs.h"
#include "purchases/invoice/recalculation.h"
#include "purchases/purchase_fakes.h"

#include <gtest/gtest.h>

using namespace purchases;

namespace {

// Spreads additional costs over invoice lines and covers an invoice with advances, checking the
// results to the cent. DistributeCosts and ResetDistribution change the lines, costs and account
// rows passed to them in place, so the tests read the outcome from their own lists as well as from
// the returned totals. The shared state holds the fake lookups and settings with which suppliers
// and roles become accounts. Each test gets a fresh fixture, so the account rows start empty.
class CostsTest : public ::testing::Test {
protected:
    void SetUp() override {
        look.addAccounts(purchasetest::purchaseRoleAccounts());
        look.addAccounts({"2040", "4431"});
        look.addSupplier(100, "4430");
        look.addSupplier(200, "4431");
        // The state keeps plain pointers to the fixture's own members, so these must live as long
        // as the state is used.
        state.settings = &settings;
        state.lookups = &look;
        state.supplier = 100;
        state.headerDepartment = 1;
    }
    static LineRow line(double quantity, double price, bool chosen = true) {
        LineRow l;
        l.Kodas = 10;
        l.Kiekis = quantity;
        l.Kaina = price;
        l.Suma = quantity * price;
        l.Bsask = QStringLiteral("2040");
        l.Padalinys = 1;
        l.Pazymeta = chosen;
        return l;
    }
    // Supplier 0 means none and leaves the account blank; any other number gets 4431, which fits
    // only supplier 200 as set up above.
    static CostRow cost(double sum, int supplier = 0) {
        CostRow c;
        c.Kodas = QStringLiteral("TR");
        c.Suma = sum;
        c.Tiekejas = supplier;
        c.Bsask = supplier != 0 ? QStringLiteral("4431") : QString();
        return c;
    }

    core::CompanySettings settings = purchasetest::purchaseSettings();
    purchasetest::FakeLookups look;
    RecalcState state;
    QList<CostAccountRow> rows;
};

// Equal sums give equal shares: 10.00 / 3 rounds to 3.33, three of them make 9.99, and 0.01 stays
// over. Each line grows from 1.00 to 4.33.
TEST_F(CostsTest, ThreeEqualLinesShareTenWithACentLeft) {
    QList<LineRow> lines{line(1, 1.00), line(1, 1.00), line(1, 1.00)};
    QList<CostRow> costs{cost(10.00, 200)};
    const DistributionOutcome out = DistributeCosts(lines, costs, rows, DistributionMethod::BySum, state);
    for (const LineRow &l : lines) {
        EXPECT_DOUBLE_EQ(l.PislLt, 3.33);
        EXPECT_DOUBLE_EQ(l.Suma, 4.33);
    }
    EXPECT_DOUBLE_EQ(out.baseTotal, 10.00);
    EXPECT_DOUBLE_EQ(out.otherSuppliers, 10.00);
    EXPECT_TRUE(costs.first().Paskirstyta);
    // This flag runs opposite to Paskirstyta here: it is cleared by a successful spread and set by
    // a refusal or a reset.
    EXPECT_FALSE(costs.first().Paskirstyti);
    EXPECT_DOUBLE_EQ(costs.first().PaskirstytaSuma, 10.00);
    EXPECT_EQ(costs.first().Tiekejas2, 200);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).Tiekejas, 200);
    EXPECT_EQ(rows.at(0).Bsask, "2040");
    EXPECT_EQ(rows.at(0).Ksask, "4431");
    // The three shares of 3.33 end in one row because they have the same supplier and accounts.
    EXPECT_DOUBLE_EQ(rows.at(0).Suma, 9.99);
    // The cent left goes on the cost difference account (role 115).
    EXPECT_EQ(rows.at(1).Bsask, "5910");
    EXPECT_DOUBLE_EQ(rows.at(1).Suma, 0.01);
}

TEST_F(CostsTest, ByQuantityAndOnlyTheChosenLines) {
    // The chosen quantities are 1 and 3, so 8.00 splits as 1/4 and 3/4. Were the unchosen 5
    // counted, the first line would get only 0.89.
    QList<LineRow> lines{line(1, 10.00), line(3, 1.00), line(5, 1.00, false)};
    QList<CostRow> costs{cost(8.00)};
    DistributeCosts(lines, costs, rows, DistributionMethod::ByQuantity, state);
    EXPECT_DOUBLE_EQ(lines.at(0).PislLt, 2.00);
    EXPECT_DOUBLE_EQ(lines.at(1).PislLt, 6.00);
    EXPECT_DOUBLE_EQ(lines.at(2).PislLt, 0);
    // A cost without a supplier is the invoice supplier's, on its settlement account.
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().Tiekejas, 100);
    EXPECT_EQ(rows.first().Ksask, "4430");
}

TEST_F(CostsTest, NoChosenLineLeavesTheCostUndistributed) {
    QList<LineRow> lines{line(1, 1.00, false)};
    QList<CostRow> costs{cost(5.00), cost(0.004)};
    const DistributionOutcome out = DistributeCosts(lines, costs, rows, DistributionMethod::BySum, state);
    // Both costs carry the code TR, so a single entry shows that the 0.004 was not refused as
    // well.
    EXPECT_EQ(out.refused, QStringList{QStringLiteral("TR")});
    EXPECT_FALSE(costs.at(0).Paskirstyta);
    EXPECT_TRUE(costs.at(0).Paskirstyti);
    // Below a cent: neither distributed nor flagged.
    EXPECT_FALSE(costs.at(1).Paskirstyta);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_DOUBLE_EQ(lines.first().PislLt, 0);
}

TEST_F(CostsTest, ResetPutsEverythingBack) {
    QList<LineRow> lines{line(2, 1.00)};
    QList<CostRow> costs{cost(1.00)};
    DistributeCosts(lines, costs, rows, DistributionMethod::BySum, state);
    ResetDistribution(lines, costs, rows, state);
    EXPECT_DOUBLE_EQ(lines.first().Suma, 2.00);
    EXPECT_DOUBLE_EQ(lines.first().Pisl, 0);
    EXPECT_TRUE(costs.first().Paskirstyti);
    EXPECT_FALSE(costs.first().Paskirstyta);
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(CostsTest, AdvancesCoverUntilNothingIsLeft) {
    AdvanceRow a;
    a.MokNr = 1;
    a.Suma = a.VSuma = 15.00;
    // The copies take over the 15.00 set above, so the amounts must be filled in before this line.
    AdvanceRow b = a;
    b.MokNr = 2;
    AdvanceRow c = a;
    c.MokNr = 3;
    QList<AdvanceRow> advances{a, b, c};
    const RateAt none = [](int) { return std::pair<double, int>(1, 1); };
    // The payable total is 20.00 + 4.20 = 24.20. The advances are used in list order: 15.00 from
    // the first, the remaining 9.20 from the second, nothing from the third.
    const double covered = CoverWithAdvances(advances, {}, 20.00, 4.20, state, false, none);
    EXPECT_DOUBLE_EQ(covered, 24.20);
    EXPECT_DOUBLE_EQ(advances.at(0).MokSuma2, 15.00);
    EXPECT_DOUBLE_EQ(advances.at(1).MokSuma2, 9.20);
    EXPECT_DOUBLE_EQ(advances.at(1).MokSuma, 9.20);
    EXPECT_DOUBLE_EQ(advances.at(2).MokSuma2, 0);
    EXPECT_DOUBLE_EQ(advances.at(1).KursoPasikeit, 0);
    // Paid by the buyer, the VAT is not covered.
    state.buyerPaysVat = true;
    // The list still holds the cover of the first call, yet the result is the total of this call
    // alone, not added to it.
    EXPECT_DOUBLE_EQ(CoverWithAdvances(advances, {}, 20.00, 4.20, state, false, none), 20.00);
}

TEST_F(CostsTest, ACoveredAmountInAnotherCurrencyGetsItsRateDifference) {
    // A payment of 100 USD at 0.90 covers an invoice in euro; the dollar is
    // 0.95 at the invoice date: 47.50 EUR covers 50 USD, paid at 45.00.
    AdvanceRow a;
    a.MokNr = 1;
    a.Vkodas = 2;
    a.Vkursas = 0.90;
    // The two amounts must agree through the payment's rate: 100.00 at 0.90 is 90.00.
    a.Suma = 90.00;
    a.VSuma = 100.00;
    const RateAt usd = [](int) { return std::pair<double, int>(0.95, 1); };
    SetCoveredPurchase(a, 47.50, state, usd);
    EXPECT_DOUBLE_EQ(a.SumDokVal, 47.50);
    EXPECT_DOUBLE_EQ(a.SumMokVal, 50.00);
    EXPECT_DOUBLE_EQ(a.MokSuma, 45.00);
    // The payment's value less the invoice's: 45.00 - 47.50.
    EXPECT_DOUBLE_EQ(a.KursoPasikeit, -2.50);
    EXPECT_EQ(a.KursoSask, "6500");  // role 107: the positive effect
}

}  // namespace
