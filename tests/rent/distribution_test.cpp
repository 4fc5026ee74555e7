/*
 * Checks how a month's expense of one department is divided among the tenants with a contract in
 * force, then corrected, saved, confirmed and deleted. Most tests start from distributed(), which
 * enters month, department and item and runs Distribute(); the lines then hold days, quantity,
 * tariff and amount, and difference() is the header total less their sum. Isskirstyti() spreads
 * that difference over the lines. What was stored is checked through a second RentDistribution on
 * the same data folder, and the messages shown are read from said.
 */
#include "rent_fixture.h"

#include "platform/db/db_types.h"
#include "support/table_rows.h"
#include "rent/rent_distribution.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

using rent::RentDistribution;

// The base data gives three tenants and a total of 1200.00 for item 5. Each further contract or
// purchase in SetUp breaks one condition and must leave both unchanged.
class DistributionTest : public renttest::RentFixture {
protected:
    // March 2024, department 3: A (100, whole month, 0.50), B (50, from the
    // 11th, 0.25), C (50, 0.25); 1200.00 of confirmed purchases of item 5.
    void SetUp() override {
        RentFixture::SetUp();
        contract(21, 1, 100, "2024.01.01", "2024.12.31", 0, true, 0.50);
        contract(22, 2, 50, "2024.03.11", "2024.12.31", 0, true, 0.25);
        contract(23, 3, 50, "2024.01.01", "2025.01.31", 0, true, 0.25);
        contract(24, 4, 70, "2023.01.01", "2024.02.29", 0, true, 0.25);  // ended last month
        purchase(1, 1, 105, 1, 1000, "2024.03.31");
        purchase(1, 2, 105, 1, 200, "2024.03.15");
        purchase(2, 1, 105, 1, 300, "2024.02.28");                   // another month
        purchase(3, 1, 105, 1, 500, "2024.03.31", 3, false);          // not confirmed
        purchase(4, 1, 105, 1, 700, "2024.03.31", 4);                 // another department
    }
    // Answers are connected before the first call that could show a message. The month, department
    // and item must be set before Distribute(), which works from the header.
    std::unique_ptr<RentDistribution> distributed(int item, const QString &department = QStringLiteral("3"),
                                                  const QString &month = QStringLiteral("202403")) {
        auto d = std::make_unique<RentDistribution>(dataFolder());
        d->answers = said.answering();
        d->NewDocument();
        d->setMonthText(month);
        d->setDepartmentText(department);
        d->setItemText(QString::number(item));
        d->Distribute();
        return d;
    }
    // ASSERT_TRUE leaves this helper alone when it fails; the calling test goes on and is reported
    // as failed.
    void departmentArea(double area) {
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Padal.db", {3}, {{"NuomaPlotas", area}}));
    }
};

TEST_F(DistributionTest, ByAreaSpreadConfirmedAndSaved) {
    testsupport::QueryPlanCheck plans(dataFolder(), {QStringLiteral("nuomisl"), QStringLiteral("Padal")});
    auto d = distributed(5);
    EXPECT_EQ(d->header().Data, "2024.03");
    EXPECT_DOUBLE_EQ(d->header().Suma, 1200.00);
    ASSERT_EQ(d->lines().size(), 3);
    // Tenant 2 starts on the 11th and has 19 days, so his quantity is 1200 × 3.33 × 0.01 × 19 =
    // 759.24 and his amount 759.24 × 0.25 = 189.81. Whole months count 30 days and keep the full
    // 1200.
    struct Want {
        int client, days;
        double quantity, tariff, sum;
    } want[] = {{1, 30, 1200, 0.50, 600.00}, {2, 19, 759.24, 0.25, 189.81}, {3, 30, 1200, 0.25, 300.00}};
    for (int i = 0; i < 3; ++i) {
        const rent::DistributionLine &l = d->lines()[i];
        EXPECT_EQ(l.Tpkodas, want[i].client);
        EXPECT_EQ(l.Prkodas, 105);
        EXPECT_EQ(l.Dienos, want[i].days) << i;
        EXPECT_DOUBLE_EQ(l.Kiekis, want[i].quantity) << i;
        EXPECT_DOUBLE_EQ(l.Tarifas, want[i].tariff) << i;
        EXPECT_DOUBLE_EQ(l.Suma, want[i].sum) << i;
    }
    EXPECT_DOUBLE_EQ(d->amountTotal(), 1089.81);
    EXPECT_DOUBLE_EQ(d->difference(), 110.19);
    EXPECT_DOUBLE_EQ(d->areaTotal(), 200.00);
    // Once lines exist, the header they were calculated from can no longer be edited.
    EXPECT_FALSE(d->headerEditable());

    d->Isskirstyti();
    // The 110.19 is shared in proportion to the amounts: 110.19 × 600.00 / 1089.81 = 60.67, and
    // likewise 19.19 and 30.33. The rounded shares add up to exactly 110.19, so the difference
    // closes at 0.00.
    const double spread[] = {660.67, 209.00, 330.33};
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(d->lines()[i].Suma, spread[i]) << i;
    EXPECT_DOUBLE_EQ(d->difference(), 0.00);

    d->setConfirmed(true);
    ASSERT_TRUE(d->SaveDocument());
    EXPECT_TRUE(d->isLocked());
    // A confirmed document is locked by its save and refuses deletion.
    EXPECT_FALSE(d->Pasalinti());
    const int nr = d->header().Nr;

    // A fresh object has to read everything from the tables, so these checks cover what was stored
    // and not what d still holds in memory.
    RentDistribution shown(dataFolder());
    ASSERT_TRUE(shown.ShowDocument(nr));
    EXPECT_TRUE(shown.isLocked());
    EXPECT_EQ(shown.header().Data, "2024.03");
    EXPECT_EQ(shown.header().IslKodas, 5);
    EXPECT_EQ(shown.header().Padalinys, 3);
    EXPECT_DOUBLE_EQ(shown.header().Skirtumas, 0);
    ASSERT_EQ(shown.lines().size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(shown.lines()[i].Suma, spread[i]) << i;
    EXPECT_EQ(shown.lines()[1].KlientPava, "B nuomininkas");
    // On a locked document an edit of a line is ignored, and the amount stays as it was.
    shown.setLineSuma(0, 1);
    EXPECT_DOUBLE_EQ(shown.lines()[0].Suma, 660.67);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join('\n').toStdString();
}

// Six digits are split into year and month, and a bare month from 1 to 12 takes the year 2024.
// Entries without a usable month, 13 and the empty text among them, fall back to 2024.03.
TEST_F(DistributionTest, MonthEntries) {
    const struct {
        const char *typed, *month;
    } cases[] = {{"202403", "2024.03"}, {"5", "2024.05"}, {"12", "2024.12"}, {"13", "2024.03"},
                 {"x", "2024.03"},      {"2023.11", "2023.11"}, {"", "2024.03"}};
    for (const auto &c : cases) EXPECT_EQ(RentDistribution::monthEntry(c.typed), c.month) << c.typed;
}

// A whole month counts 30 days whatever its length. A start inside the month gives 30 less the
// start day (30 - 11 = 19), an end inside it gives the end day (20), and both together their
// difference (25 - 6 = 19). An end on 28 February still counts as the whole month, even in the
// leap year 2024.
TEST_F(DistributionTest, DaysOfAContract) {
    const struct {
        const char *month, *from, *to;
        int days;
    } cases[] = {{"2024.03", "2024.01.01", "2024.12.31", 30}, {"2024.03", "2024.03.11", "2024.12.31", 19},
                 {"2024.03", "2024.01.01", "2024.03.20", 20}, {"2024.03", "2024.03.06", "2024.03.25", 19},
                 {"2024.02", "2024.01.01", "2024.02.28", 30}, {"2024.03", "2024.03.01", "2024.03.31", 30}};
    for (const auto &c : cases)
        EXPECT_EQ(RentDistribution::ContractDays(c.month, c.from, c.to), c.days) << c.from << "-" << c.to;
}

// Department 5 has this one contract, so the tenants of department 3 cannot add lines.
TEST_F(DistributionTest, PartMonthUnderMethodThree) {
    // 1000 × 3.33 × 0.01 × 19 = 632.70; × 0.2 = 126.54.
    contract(31, 1, 10, "2024.03.11", "2024.12.31", 0, true, 0.2, 5);
    purchase(10, 1, 106, 1, 1000, "2024.03.31", 5);
    auto d = distributed(6, QStringLiteral("5"));
    ASSERT_EQ(d->lines().size(), 1);
    EXPECT_DOUBLE_EQ(d->lines()[0].Kiekis, 632.70);
    EXPECT_DOUBLE_EQ(d->lines()[0].Suma, 126.54);
}

// The quantities 10 + 5 = 15 and the amounts 25.00 + 14.00 = 39.00 give the tariff 39.00 / 15 =
// 2.60. Each line takes these figures whole: neither the area, the contract price nor the part
// month of tenant 2 changes them.
TEST_F(DistributionTest, MethodOneTakesTheMonthsPurchases) {
    purchase(20, 1, 108, 10, 25.00, "2024.03.10");
    purchase(20, 2, 108, 5, 14.00, "2024.03.20");
    auto d = distributed(8);
    ASSERT_EQ(d->lines().size(), 3);
    for (const rent::DistributionLine &l : d->lines()) {
        EXPECT_DOUBLE_EQ(l.Kiekis, 15);
        EXPECT_DOUBLE_EQ(l.Tarifas, 2.60);
        EXPECT_DOUBLE_EQ(l.Suma, 39.00);
    }
    EXPECT_DOUBLE_EQ(d->header().Suma, 39.00);
}

// 600.00 + 189.81 + 410.15 leaves 0.04, which goes to the last line in one piece. The second round
// leaves 0.10, which is shared by amount as 0.05, 0.02 and 0.03. The point where one rule gives
// way to the other lies between these two values.
TEST_F(DistributionTest, SmallDifferenceGoesToTheLastLineLargerIsSpread) {
    auto d = distributed(5);
    d->setLineSuma(0, 600.00);
    d->setLineSuma(1, 189.81);
    d->setLineSuma(2, 410.15);  // difference 0.04
    d->Isskirstyti();
    EXPECT_DOUBLE_EQ(d->lines()[2].Suma, 410.19);
    EXPECT_DOUBLE_EQ(d->lines()[0].Suma, 600.00);
    EXPECT_DOUBLE_EQ(d->difference(), 0);
    d->setLineSuma(2, 410.09);  // difference 0.10
    d->Isskirstyti();
    EXPECT_DOUBLE_EQ(d->lines()[0].Suma, 600.05);
    EXPECT_DOUBLE_EQ(d->lines()[1].Suma, 189.83);
    EXPECT_DOUBLE_EQ(d->lines()[2].Suma, 410.12);
    EXPECT_DOUBLE_EQ(d->difference(), 0);
}

TEST_F(DistributionTest, AdditionalExpenseSpreadByAreaAndEmptyLinesDropped) {
    // The rented area of the department is the divisor of the spread: 900 × 100 / 200 = 450.00 and
    // 900 × 50 / 200 = 225.00.
    departmentArea(200);
    auto d = distributed(9);
    ASSERT_EQ(d->lines().size(), 3);
    EXPECT_EQ(d->lines()[0].Prkodas, 0);  // no purchase lines of the item
    EXPECT_DOUBLE_EQ(d->lines()[0].NuomPlotas, 100);
    d->setSuma(900);
    d->Isskirstyti();
    EXPECT_DOUBLE_EQ(d->lines()[0].Suma, 450.00);
    EXPECT_DOUBLE_EQ(d->lines()[1].Suma, 225.00);
    EXPECT_DOUBLE_EQ(d->lines()[2].Suma, 225.00);
    // 0.004 is zero at two decimals, so the save leaves this line out and two lines come back.
    d->setLineSuma(2, 0.004);
    ASSERT_TRUE(d->SaveDocument());
    RentDistribution shown(dataFolder());
    ASSERT_TRUE(shown.ShowDocument(d->header().Nr));
    EXPECT_EQ(shown.lines().size(), 2);

    // Without a rented area of the department nothing moves.
    departmentArea(0);
    // With a rented area of 0 there is nothing to divide by. The lines stay at 0 and the whole 900
    // remains as the difference.
    auto none = distributed(9);
    none->setSuma(900);
    none->Isskirstyti();
    for (const rent::DistributionLine &l : none->lines()) EXPECT_DOUBLE_EQ(l.Suma, 0);
    EXPECT_DOUBLE_EQ(none->difference(), 900);
}

TEST_F(DistributionTest, OneLinePerServiceAndAmendedContract) {
    // Two lines of service 105 on contract 21: one distribution line.
    add("sutart3.db", {{"PirkPard", 0}, {"Numeris", 21}, {"Pakeitimas", 0}, {"EilNr", 9}, {"PrKodas", 105},
                       {"Kaina", 0.50}});
    // Contract 23 amended from 2024.03.10: the newest price, the whole month.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "sutart1.db", {0, 23, 0}, {{"Paskutinis", false}}));
    // The amendment starts on the 10th, but the contract was already in force, so the days stay 30
    // and the quantity is not cut. The amount is 1200 × 0.30 = 360.00. The first version loses its
    // Paskutinis mark beforehand, leaving the amendment as the latest one.
    contract(23, 3, 50, "2024.03.10", "2025.01.31", 1, true, 0.30);
    auto d = distributed(5);
    ASSERT_EQ(d->lines().size(), 3);
    EXPECT_EQ(d->lines()[2].Sutartis, 23);
    EXPECT_EQ(d->lines()[2].Dienos, 30);
    EXPECT_DOUBLE_EQ(d->lines()[2].Tarifas, 0.30);
    EXPECT_DOUBLE_EQ(d->lines()[2].Suma, 360.00);
}

TEST_F(DistributionTest, NewTotalOfAnIndirectItemResetsQuantities) {
    auto d = distributed(5);
    d->setSuma(1000);
    for (const rent::DistributionLine &l : d->lines()) EXPECT_DOUBLE_EQ(l.Kiekis, 1000);
    EXPECT_DOUBLE_EQ(d->lines()[1].Suma, 250.00);  // no part-month factor
    EXPECT_DOUBLE_EQ(d->difference(), 0.00);
}

// The common tariff is the total divided by the sum of the quantities, 1200 + 759.24 + 1200 =
// 3159.24, rounded to two decimals. A typed tariff may use a decimal comma: 759.24 × 0.1 = 75.92.
// Text that is not a number leaves the tariffs as they are.
TEST_F(DistributionTest, TariffButtons) {
    auto d = distributed(5);
    d->PerskaiciuotiTarifa();  // 1200 / 3159.24 = 0.38
    for (const rent::DistributionLine &l : d->lines()) EXPECT_DOUBLE_EQ(l.Tarifas, 0.38);
    EXPECT_DOUBLE_EQ(d->lines()[0].Suma, 456.00);
    d->PakeistiTarifa(QStringLiteral("0,1"));
    EXPECT_DOUBLE_EQ(d->lines()[1].Suma, 75.92);
    d->PakeistiTarifa(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(d->lines()[0].Tarifas, 0.1);
}

// The latest contract of the fixture ends on 2025.01.31, so March 2025 has none.
TEST_F(DistributionTest, NothingToDistribute) {
    // A month with no contract in force: the message, no lines, header editable.
    auto d = distributed(5, QStringLiteral("3"), QStringLiteral("202503"));
    EXPECT_TRUE(d->lines().isEmpty());
    ASSERT_FALSE(said.met.isEmpty());
    EXPECT_EQ(said.texts().last(), RentDistribution::noContractsText());
    EXPECT_TRUE(d->headerEditable());
    // A department with letters: nothing, no engine error.
    said.met.clear();
    auto letters = distributed(5, QStringLiteral("3 OR 1=1"));
    EXPECT_TRUE(letters->lines().isEmpty());
    EXPECT_TRUE(said.met.isEmpty());
    EXPECT_EQ(letters->header().Padalinys, -1);
}

// A company without tenants that month: the total typed before the
// distribution stays, and the save of a document with nothing distributed
// says why and stores nothing, confirmed or not.
TEST_F(DistributionTest, NothingToDistributeOverKeepsTheTotalAndStoresNothing) {
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed);
        RentDistribution d(dataFolder());
        d.answers = said.answering();
        d.NewDocument();
        d.setMonthText(QStringLiteral("202503"));
        d.setDepartmentText(QStringLiteral("3"));
        d.setItemText(QStringLiteral("5"));
        // The total is set before Distribute() on purpose: an attempt that finds no contracts must
        // not reset it.
        d.setSuma(100);
        said.met.clear();
        d.Distribute();
        EXPECT_TRUE(d.lines().isEmpty());
        EXPECT_DOUBLE_EQ(d.header().Suma, 100);
        EXPECT_EQ(said.texts(), QStringList{RentDistribution::noContractsText()});
        EXPECT_TRUE(RentDistribution::noContractsText().contains(QStringLiteral("pardavimo sutarčių")));
        d.setConfirmed(confirmed);
        said.met.clear();
        EXPECT_FALSE(d.SaveDocument());
        EXPECT_EQ(said.texts(), QStringList{RentDistribution::noContractsText()});
        EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("nuoma1.db")), 0);
        EXPECT_DOUBLE_EQ(d.header().Suma, 100);
        // After the refusal the document still counts as changed and unlocked, so the user can
        // correct it and try again.
        EXPECT_TRUE(d.isModified());
        EXPECT_FALSE(d.isLocked());
    }
    // A document stored without lines is not confirmed as a distribution of nothing.
    add("nuoma1.db", {{"nr", 9}, {"data", "2025.03"}, {"IslKodas", 5}, {"padalinys", 3}, {"Suma", 100}});
    // This document was put straight into the table, so its confirmation is tried on a stored
    // header and not on a new one.
    RentDistribution stored(dataFolder());
    stored.answers = said.answering();
    ASSERT_TRUE(stored.ShowDocument(9));
    stored.setConfirmed(true);
    said.met.clear();
    EXPECT_FALSE(stored.SaveDocument());
    EXPECT_EQ(said.texts(), QStringList{RentDistribution::noContractsText()});
    EXPECT_FALSE(testsupport::FindRow(dataFolder(), QStringLiteral("nuoma1.db"), {9})->value("paskirstyta").toBool());
}

TEST_F(DistributionTest, RefusedSaveKeepsEditsAndDeleteIsOneTransaction) {
    auto d = distributed(5);
    // The exception is thrown when the rows are written but not yet committed, which forces the
    // save to roll back. The edits and lines in memory must survive for a second try.
    d->beforeCommit = [] { throw db::DbError(db::ErrorCode::KeyViolation, QStringLiteral("Raktas jau yra")); };
    EXPECT_FALSE(d->SaveDocument());
    EXPECT_TRUE(d->isModified());
    EXPECT_EQ(d->lines().size(), 3);
    // No header under this number means the failed save left nothing behind.
    EXPECT_FALSE(RentDistribution(dataFolder()).ShowDocument(d->header().Nr));
    d->beforeCommit = nullptr;
    ASSERT_TRUE(d->SaveDocument());

    said.answers.push_back(core::Answer::Yes);
    d->beforeCommit = [] { throw db::DbError(db::ErrorCode::KeyViolation, QStringLiteral("Raktas jau yra")); };
    EXPECT_FALSE(d->Pasalinti());
    // After the failed deletion both the header and its three lines must still be there; losing
    // one of them would mean they were removed in separate transactions.
    RentDistribution kept(dataFolder());
    ASSERT_TRUE(kept.ShowDocument(d->header().Nr));
    EXPECT_EQ(kept.lines().size(), 3);
    d->beforeCommit = nullptr;
    // Deletion asks for confirmation on each attempt, so the second attempt needs an answer of its
    // own.
    said.answers.push_back(core::Answer::Yes);
    EXPECT_TRUE(d->Pasalinti());
    EXPECT_FALSE(RentDistribution(dataFolder()).ShowDocument(d->header().Nr));
}

}  // namespace
