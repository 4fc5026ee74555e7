/*
 * Checks how the depreciation of fixed assets is calculated, posted to the ledger, redone, changed
 * by hand and refused, against figures worked by hand. The CardDepreciation tests pass cards and
 * rows built in memory straight to the calculation functions. The Run tests fill the tables of a
 * data folder, start a DepreciationRun and read the tables back as "a|b|c" strings, following one
 * amount from the element rows through the operation's lines and the account totals to the monthly
 * turnovers. Tests of a refusal or a cancellation take a snapshot of those tables first and
 * compare it afterwards. Settings and the journal's closing date are shared state, set before the
 * call that depends on them.
 */
#include "fa_fixture.h"

#include "core/company_settings.h"
#include "fixedassets/depreciation.h"
#include "fixedassets/depreciation_run.h"
#include "fixedassets/routines.h"
#include "core/work_progress.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "support/recalc_check.h"

#include <gtest/gtest.h>

using namespace fixedassets;

namespace {

// Builds the context of a monthly calculation with the ledger date on the period's last day, so
// "2005.03" gives 2005.03.31. The opening-balance date is the marker for no opening balances,
// which keeps that check from rejecting a card unless a test sets a real date.
DepreciationContext monthly(const char *period) {
    DepreciationContext c;
    c.period = period;
    c.ledgerDate = lastDayOfPeriod(c.period);
    c.openingBalanceDate = QString::fromUtf8(kNoOpeningBalance);
    return c;
}

// The method, the liquidation value and the depreciation brought in stay at their defaults, so a
// test sets just the field it is about. The service date lies before the periods calculated here,
// because a card starts to depreciate in the month after it enters service.
DepreciationCard straightLine(double value, double norm) {
    DepreciationCard c;
    c.InvNr = "1";
    c.PradVerte = value;
    c.AmNorma = norm;
    c.EksplData = "2005.01.10";
    c.KortData = "2005.01.10";
    c.Klase = "1";
    return c;
}

// The first account collects the depreciation and is credited, the second takes the cost and is
// debited. The key checks further down rely on this order.
const ClassAccounts kAccounts{"1219", "6113"};

// Returns the amount after rounding and the cap. It also expects the card to count as computed, so
// an amount of 0.00 from here means a calculated zero and not a skipped card.
double amountOf(const DepreciationCard &card, const DepreciationRows &rows, const DepreciationContext &c) {
    const CardDepreciation d = CalculateCardDepreciation(card, rows, kAccounts, c);
    EXPECT_TRUE(d.computed);
    return d.AmSuma;
}

TEST(CardDepreciation, AmountsOfTheMethodsAndSettings) {
    const DepreciationRows none;
    DepreciationContext c = monthly("2005.03");
    // The norm is a yearly percentage spread over twelve months: 1200 × 10 / 100 / 12 = 10.00.
    EXPECT_DOUBLE_EQ(amountOf(straightLine(1200, 10), none, c), 10.00);  // percent per year
    c.normInYears = true;
    // With the norm given in years the rate is 100 / 5 = 20 % a year, so 1200 × 20 / 1200 = 20.00
    // a month. Read as a percentage, the same 5 would give 5.00.
    EXPECT_DOUBLE_EQ(amountOf(straightLine(1200, 5), none, c), 20.00);  // five years = 20 %
    c.normInYears = false;
    // The straight-line norm is 0 here so that the coefficient from the context applies. As soon
    // as the card has a norm of its own, that one takes precedence over the coefficient.
    DepreciationCard mileage = straightLine(10000, 0);
    mileage.SkaicMetodas = MethodMileage;
    DepreciationRows km;
    km.km = 1500;
    c.mileageCoefficient = 0.3;
    EXPECT_DOUBLE_EQ(amountOf(mileage, km, c), 45.00);  // 0.3 × 1500 × 0.00001 × 10000
    mileage.AmNorma = 0.2;
    EXPECT_DOUBLE_EQ(amountOf(mileage, km, c), 30.00);  // the card's own norm per 1,000 km
    DepreciationCard other = straightLine(1200, 10);
    // A method number the calculation has no formula for gives a zero amount, and the card still
    // counts as computed.
    other.SkaicMetodas = 5;
    EXPECT_DOUBLE_EQ(amountOf(other, none, c), 0.00);
    // APVALINIMAS: halves to even, before the cap.
    c.roundToWhole = true;
    // Both amounts lie exactly on a half: 1260 × 10 / 1200 = 10.50 goes down to 10 and 1380 × 10 /
    // 1200 = 11.50 goes up to 12. Rounding halves up would give 11 for the first, so that line is
    // the one that tells the two rules apart.
    EXPECT_DOUBLE_EQ(amountOf(straightLine(1260, 10), none, c), 10);  // 10.50
    EXPECT_DOUBLE_EQ(amountOf(straightLine(1380, 10), none, c), 12);  // 11.50
    // Yearly: the norm of the year.
    DepreciationContext y = monthly("2005.12");
    // A yearly run takes the whole norm at once, 1200 × 10 / 100 = 120.00, without dividing by
    // twelve.
    y.yearly = true;
    EXPECT_DOUBLE_EQ(amountOf(straightLine(1200, 10), none, y), 120.00);
}

TEST(CardDepreciation, CapAtTheLiquidationValue) {
    const DepreciationContext c = monthly("2005.03");
    DepreciationCard card = straightLine(1000, 10);
    // The liquidation value is taken off before the norm is applied, so depreciation is counted on
    // 999 and may not add up to more than 999.
    card.LikvVerte = 1;
    DepreciationRows rows;
    rows.latestAccumulated = 995;
    // 999 × 10 / 1200 = 8.325 -> 8.33, capped so that value less accumulated is 1.00.
    CardDepreciation d = CalculateCardDepreciation(card, rows, kAccounts, c);
    // The uncapped 8.33 would bring the accumulated sum to 1003.33. Only 999 - 995 = 4.00 is left,
    // and the accumulated figure must follow the capped amount.
    EXPECT_DOUBLE_EQ(d.AmSuma, 4.00);
    EXPECT_DOUBLE_EQ(d.AmIsViso, 999.00);
    // At the residual value: a zero row, still computed.
    rows.latestAccumulated = 999;
    // Nothing is left to take, 999 - 999 = 0, yet the card must stay computed, because the run
    // writes a row of 0.00 for such a card.
    d = CalculateCardDepreciation(card, rows, kAccounts, c);
    EXPECT_TRUE(d.computed);
    EXPECT_DOUBLE_EQ(d.AmSuma, 0);
    EXPECT_DOUBLE_EQ(d.AmIsViso, 999);
    // Depreciated past it: a negative amount brings it back.
    card.LikvVerte = 0;
    // With no liquidation value the limit is the full 1000, and 1000 - 1000.50 = -0.50. The cap
    // therefore works in both directions and must not be cut off at zero.
    rows.latestAccumulated = 1000.50;
    d = CalculateCardDepreciation(card, rows, kAccounts, c);
    EXPECT_DOUBLE_EQ(d.AmSuma, -0.50);
    EXPECT_DOUBLE_EQ(d.AmIsViso, 1000);
    // Nothing carried in: PradNusdv.
    card.PradNusdv = 250;
    // Default rows hold no accumulated figure, which is different from an accumulated figure of
    // zero: only the missing one falls back to the card's opening depreciation.
    EXPECT_DOUBLE_EQ(CarriedInDepreciation(card, DepreciationRows(), false), 250);
}

TEST(CardDepreciation, CarriedInByMode) {
    DepreciationCard card = straightLine(1200, 10);
    card.PradNusdv = 100;
    DepreciationRows rows;
    rows.latestAccumulated = 300;
    rows.previousYearAccumulated = 200;
    EXPECT_DOUBLE_EQ(CarriedInDepreciation(card, rows, false), 300);
    EXPECT_DOUBLE_EQ(CarriedInDepreciation(card, rows, true), 200);  // December of the year before P
    // Without a row for the previous year the yearly mode falls back to the card's opening 100,
    // not to the latest 300. The latest row may belong to the year being calculated, and carrying
    // it in would count that depreciation twice.
    rows.previousYearAccumulated.reset();
    EXPECT_DOUBLE_EQ(CarriedInDepreciation(card, rows, true), 100);
}

TEST(CardDepreciation, QualifyingTest) {
    // One card against one period. The openingDate may be empty, which means no opening balances,
    // and what is the text shown when the case fails.
    struct Case {
        const char *what;
        bool yearly;
        const char *period;
        DepreciationCard card;
        bool hasPeriodRow;
        const char *openingDate;
        bool qualifies;
    };
    // The defaults describe a card that qualifies once its start date does: not liquidated, no
    // opening balance, an old card date and no pending change. Each case then varies the condition
    // it names.
    const auto card = [](const char *start, const char *liquidation = "", bool balance = false,
                         const char *cardDate = "2004.01.01", const char *pending = "") {
        DepreciationCard c = straightLine(1200, 10);
        c.EksplData = start;
        c.LikvData = liquidation;
        c.Likutis = balance;
        c.KortData = cardDate;
        c.PaktData = pending;
        return c;
    };
    // The monthly cases sit on the edges of March 2005: a start on 2005.02.28 qualifies and one on
    // 2005.03.01 does not, while a liquidation on 2005.02.28 excludes the card and one on
    // 2005.03.01 still lets it have its last month. A yearly run compares years, so a start on
    // 2005.12.01 counts for 2005.12. An opening-balance card dated in the period's month qualifies
    // in spite of an earlier liquidation date.
    const Case cases[] = {
        {"in service the month before", false, "2005.03", card("2005.02.28"), false, "", true},
        {"in service in the period's month waits a month", false, "2005.03", card("2005.03.01"), false, "", false},
        {"no start date", false, "2005.03", card(""), false, "", true},
        {"yearly: in service in the year counts", true, "2005.12", card("2005.12.01"), false, "", true},
        {"yearly: in service the next year", true, "2005.12", card("2006.01.01"), false, "", false},
        {"liquidated the month before", false, "2005.03", card("2004.01.01", "2005.02.28"), false, "", false},
        {"liquidated in the month", false, "2005.03", card("2004.01.01", "2005.03.01"), false, "", true},
        {"opening card of the month, liquidated before", false, "2005.03",
         card("", "2005.01.01", true, "2005.03.01"), false, "", true},
        {"pending value change", false, "2005.03", card("2004.01.01", "", false, "2004.01.01", "2005.01.01"), false,
         "", false},
        {"a row of the period", false, "2005.03", card("2004.01.01"), true, "", false},
        {"before the opening balances", false, "2005.03", card("2004.01.01"), false, "2005.04.01", false},
        {"after the opening balances", false, "2005.03", card("2004.01.01"), false, "2005.03.01", true},
    };
    for (const Case &c : cases) {
        DepreciationContext context = monthly(c.period);
        context.yearly = c.yearly;
        // An empty date must keep the marker set by monthly(), since overwriting it with an empty
        // string would no longer say that there are no opening balances.
        if (*c.openingDate) context.openingBalanceDate = c.openingDate;
        DepreciationRows rows;
        rows.hasPeriodRow = c.hasPeriodRow;
        EXPECT_EQ(CardQualifies(c.card, rows, context), c.qualifies) << c.what;
    }
}

TEST(CardDepreciation, ValueChangesCountFromTheNextPeriodAndTotalsKeys) {
    DepreciationContext c = monthly("2005.03");
    // Only with departments in use does the card's department enter the total keys; otherwise the
    // run posts under department 0.
    c.useDepartments = true;
    DepreciationCard card = straightLine(1200, 10);
    card.Padal = 4;
    DepreciationRows rows;  // a change of +1200 dated 2005.03.15 is not before 2005.03.01
    CardDepreciation d = CalculateCardDepreciation(card, rows, kAccounts, c);
    EXPECT_DOUBLE_EQ(d.AmSuma, 10);
    // The credit key names the cost account as its counterpart, while the debit key leaves the
    // counterpart empty. Cards whose keys are equal are added into one line, so a change in a key
    // part changes how many lines the run posts.
    EXPECT_EQ(d.credit, (TotalKey{"1219", "6113", "2005.03.31", 4}));
    EXPECT_EQ(d.debit, (TotalKey{"6113", "", "2005.03.31", 4}));
    // The calculation does no date filtering of its own here: the rows already carry the sum of
    // the changes before the period. The base becomes 1200 + 1200 = 2400, and 2400 × 10 / 1200 =
    // 20.00.
    rows.valueChangesBefore = 1200;  // the next period sees it
    EXPECT_DOUBLE_EQ(CalculateCardDepreciation(card, rows, kAccounts, monthly("2005.04")).AmSuma, 20);
}

// A progress that asks to stop at a given step.
class CancellingProgress : public core::WorkProgress {
public:
    // The stop is requested once a step of at least this number has been reported. The count
    // starts at 0, so any positive number lets the work begin before it is stopped.
    explicit CancellingProgress(qint64 at) : at_(at) {}
    void step(qint64 done) override { done_ = done; }
    bool cancelRequested() override { return done_ >= at_; }

private:
    qint64 at_;
    qint64 done_ = 0;
};

// Works on one class with complete accounts and two cards of department 1, worth 10.00 and 20.00 a
// month. That makes 30.00 the base sum of a monthly run, to which the tests add their own cards.
class Run : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        assetClass("1", "Staklės", "1210", "1219", "6113");
        cardOf("1", 1200, 1);
        cardOf("2", 2400, 1);
    }
    void cardOf(const QString &inv, double value, int department, const char *klase = "1") {
        using namespace ddf::AMORT;
        card(inv, {{PradVerte, value}, {AmNorma, 10.0}, {Klase, klase}, {Padal, department},
                   {EksplData, "2005.01.10"}, {KortData, "2005.01.10"}});
    }
    // Each call builds a new DepreciationRun from the present settings_, so a test can change a
    // setting between two runs. With deleteEarlier the run replaces an earlier calculation of the
    // same period.
    RunResult run(const char *period, bool deleteEarlier = false, bool departments = false,
                  core::WorkProgress *progress = nullptr) {
        DepreciationRun r(dataFolder(), settings_);
        RunRequest request;
        request.period = period;
        request.ledgerDate = lastDayOfPeriod(request.period);
        request.deleteEarlier = deleteEarlier;
        request.useDepartments = departments;
        return r.Run(request, progress);
    }
    // Reads the lines of the depreciation operations, which are those of type 10. The order puts
    // the debit line (Sapoz 1) before the credit line (Sapoz 2) within a department, and the
    // expected lists depend on it.
    QStringList lines() {
        return rows(ddf::buh2::table_, "Dnum, Sapoz, Bsask, Tekstas, Pkodas, Suma, Rdata",
                    "WHERE Dtip = 10 ORDER BY Dnum, Pkodas, Sapoz, Bsask");
    }
    // Turnovers are kept by account, month and department, so their date is "2005.03" where the
    // lines and totals have the full ledger date.
    QStringList turnovers() {
        return rows(ddf::dkapm::table_, "Bsask, Data, Pkodas, Dsuma, Ksuma", "ORDER BY Bsask, Data, Pkodas");
    }
    // The side a total does not use is empty here, not 0.00 as in the turnovers. The last column
    // holds the number of the operation that the total belongs to.
    QStringList totals() {
        return rows(ddf::ITSASKBH::table_, "SaskID, KorespSask, Data, Padal, Debetas, Kreditas, OpKodas",
                    "ORDER BY SaskID, KorespSask, Padal");
    }
    QStringList elementRows() {
        return rows(ddf::ELEMENT::table_, "InvNr, SkaicData, AmSuma, AmIsViso", "ORDER BY InvNr, SkaicData");
    }
};

TEST_F(Run, OneCreditAndOneDebitLinePerClassAndDepartment) {
    // Both cards share a class and departments are off, so 10.00 + 20.00 become one pair of 30.00.
    // It is posted under department 0 although the cards themselves belong to department 1.
    const RunResult r = run("2005.03");
    EXPECT_EQ(r.outcome, RunResult::Outcome::Written);
    EXPECT_EQ(r.operationNumber, 1);
    EXPECT_EQ(elementRows(), (QStringList{"1|2005.03|10.00|10.00", "2|2005.03|20.00|20.00"}));
    EXPECT_EQ(lines(), (QStringList{"1|1|6113||0|30.00|2005.03.31", "1|2|1219|6113|0|30.00|2005.03.31"}));
    EXPECT_EQ(totals(), (QStringList{"1219|6113|2005.03.31|0||30.00|1", "6113||2005.03.31|0|30.00||1"}));
    EXPECT_EQ(turnovers(), (QStringList{"1219|2005.03|0|0.00|30.00", "6113|2005.03|0|30.00|0.00"}));
    EXPECT_EQ(rows(ddf::Buh1::table_, "Dnum, Odata, Rdata, Koment, Dvieta", "WHERE Dtip = 10"),
              QStringList{"1|2005.03.31|2005.03.31| Ilg. turto nusidėvėjimo už 2005.03 paskaičiavimas.|7"});
    expectTurnoversAgree();
}

TEST_F(Run, DepartmentsGiveALinePairEach) {
    // A second department of the same class: with departments on, 30.00 for department 1 and 10.00
    // for department 2 stay apart in the lines and in the turnovers.
    cardOf("3", 1200, 2);
    const RunResult r = run("2005.03", false, true);
    EXPECT_EQ(r.outcome, RunResult::Outcome::Written);
    EXPECT_EQ(lines(), (QStringList{"1|1|6113||1|30.00|2005.03.31", "1|2|1219|6113|1|30.00|2005.03.31",
                                    "1|1|6113||2|10.00|2005.03.31", "1|2|1219|6113|2|10.00|2005.03.31"}));
    EXPECT_EQ(turnovers(), (QStringList{"1219|2005.03|1|0.00|30.00", "1219|2005.03|2|0.00|10.00",
                                        "6113|2005.03|1|30.00|0.00", "6113|2005.03|2|10.00|0.00"}));
    expectTurnoversAgree();
}

TEST_F(Run, RecalculationMovesTheOldOperationToTheHistory) {
    run("2005.03");
    // Its accumulated figure is 0 on purpose, so nothing is carried into March and card 1 ends at
    // 20.00 accumulated. The row must also survive the recalculation, which deletes the rows of
    // its own period only.
    element("1", "2005.02", 10, 0);  // a row that must not count as the period's
    // The card's value rose meanwhile: the recalculation posts the new amount.
    using namespace ddf::AMORT;
    // Raises card 1 from 10.00 to 20.00 a month, so the new sum is 20.00 + 20.00 = 40.00. A sum of
    // 30.00 would mean the old lines were left, and 70.00 in the turnovers that the old amounts
    // were not taken back.
    db::Query q(dataFolder());
    q.exec(QStringLiteral("UPDATE %1 SET PradVerte = 2400 WHERE InvNr = '1'")
               .arg(db::Folder::sqlName(dataFolder(), table_)));
    const RunResult r = run("2005.03", true);
    EXPECT_EQ(r.outcome, RunResult::Outcome::Written);
    EXPECT_EQ(r.operationNumber, 1);  // after the greatest remaining type-10 number
    EXPECT_EQ(lines(), (QStringList{"1|1|6113||0|40.00|2005.03.31", "1|2|1219|6113|0|40.00|2005.03.31"}));
    EXPECT_EQ(turnovers(), (QStringList{"1219|2005.03|0|0.00|40.00", "6113|2005.03|0|40.00|0.00"}));
    // The old header and its two lines are moved, not copied: they appear in the history tables
    // and no longer among the current operations. That is why number 1 is free again.
    EXPECT_EQ(rows(ddf::bh1::table_, "Dtip, Dnum", ""), QStringList{"10|1"});
    EXPECT_EQ(count(ddf::bh2::table_), 2);
    EXPECT_EQ(elementRows(), (QStringList{"1|2005.02|10.00|0.00", "1|2005.03|20.00|20.00", "2|2005.03|20.00|20.00"}));
    expectTurnoversAgree();
}

TEST_F(Run, ClosedJournalRefusesTheRecalculation) {
    run("2005.03");
    const QStringList before = lines() + totals() + elementRows() + turnovers();
    // The closing date equals the ledger date of the operation, which shows that the closing day
    // itself belongs to the closed time.
    core::companySettings().company.Uzdata = "2005.03.31";
    DepreciationRun r(dataFolder(), settings_);
    const RunMessage closed = r.closedPeriodMessage("2005.03");
    EXPECT_EQ(closed.kind, 4);
    EXPECT_EQ(closed.text(), "Operacijų žurnalas uždarytas\r\niki 2005.03.31 d.\r\nSkaičiavimas neįmanomas.");
    const RunResult result = run("2005.03", true);
    EXPECT_EQ(result.outcome, RunResult::Outcome::ClosedJournal);
    EXPECT_EQ(lines() + totals() + elementRows() + turnovers(), before);
    // A closed operation is named too.
    db::Query q(dataFolder());
    // Marks the operation itself as closed. The same run object reports it at once, so the message
    // is worked out from the tables and settings at each call and not kept from construction.
    q.exec(QStringLiteral("UPDATE %1 SET Upoz = '1'").arg(db::Folder::sqlName(dataFolder(), ddf::Buh1::table_)));
    EXPECT_EQ(r.closedPeriodMessage("2005.03").lines,
              (QStringList{"Operacijų žurnalas uždarytas", "iki 2005.03.31 d.", "Operacija uždaryta!",
                           "Skaičiavimas neįmanomas."}));
    // The journal is now closed only up to the month before, so its two lines drop out and the
    // closed operation alone still refuses the calculation.
    core::companySettings().company.Uzdata = "2005.02.28";
    EXPECT_EQ(r.closedPeriodMessage("2005.03").lines, (QStringList{"Operacija uždaryta!", "Skaičiavimas neįmanomas."}));
    q.exec(QStringLiteral("UPDATE %1 SET Upoz = ''").arg(db::Folder::sqlName(dataFolder(), ddf::Buh1::table_)));
    EXPECT_TRUE(r.closedPeriodMessage("2005.03").isEmpty());
}

TEST_F(Run, CancellingInTheMiddleLeavesEverythingAsBefore) {
    run("2005.02");
    // The added card would turn the February sum of 30.00 into 40.00. A recalculation that ran to
    // its end could therefore not pass for the untouched state.
    cardOf("3", 1200, 1);
    const QStringList before = lines() + totals() + elementRows() + turnovers();
    CancellingProgress progress(2);
    const RunResult r = run("2005.02", true, false, &progress);
    EXPECT_EQ(r.outcome, RunResult::Outcome::Cancelled);
    EXPECT_EQ(lines() + totals() + elementRows() + turnovers(), before);
    // The history is not part of the snapshot, so it is checked separately: the old operation must
    // not stay there after the cancelled run is undone.
    EXPECT_EQ(rows(ddf::bh1::table_, "Dnum", ""), QStringList());
}

TEST_F(Run, CardsWithoutAClassStopTheRunBeforeAnythingIsWritten) {
    // Card 3 names a class that does not exist and card 4 names none. Both count as lacking a
    // class, and one such card stops the run for the valid cards too.
    cardOf("3", 1200, 1, "9");
    cardOf("4", 1200, 1, "");
    DepreciationRun r(dataFolder(), settings_);
    EXPECT_EQ(r.cardsWithoutClass("2005.03", false), (QStringList{"3", "4"}));
    const RunResult result = run("2005.03");
    EXPECT_EQ(result.outcome, RunResult::Outcome::MissingClasses);
    EXPECT_EQ(result.message.text(), "Kortelėms nenurodyta buhalterinė klasė: 3, 4");
    EXPECT_EQ(count(ddf::ELEMENT::table_), 0);
    EXPECT_EQ(count(ddf::buh2::table_), 0);
    EXPECT_EQ(count(ddf::ITSASKBH::table_), 0);
}

// A class without its accounts, none or only one of the two the posting
// needs, is named with its cards before the run's transaction: nothing is
// written, not even the deletion of the earlier calculation the run was to
// redo. A card the run does not depreciate is not named.
TEST_F(Run, ClassesWithoutAccountsAreNamedWithTheirCardsAndNothingIsWritten) {
    using namespace ddf::AMORT;
    assetClass("2", "Tuščia", "", "", "");
    // This class has its asset and depreciation accounts but no cost account, so the credit could
    // be posted and the debit could not.
    assetClass("3", "Be sąnaudų", "1230", "1239", "");
    ASSERT_EQ(run("2005.03").outcome, RunResult::Outcome::Written);
    // The cards are added out of order to show that the message groups them by class and sorts
    // them within it: 3 and 4 under class 2, then 5 under class 3.
    cardOf("3", 1200, 1, "2");
    cardOf("5", 1200, 1, "3");
    cardOf("4", 1200, 1, "2");
    // Written off on 2005.02.10, before the period, so the run gives it no depreciation and its
    // incomplete class does not matter.
    card("6", {{PradVerte, 1200.0}, {AmNorma, 10.0}, {Klase, "2"}, {Stovis, 3}, {NursData, "2005.02.10"}});
    const QStringList before = lines() + totals() + elementRows() + turnovers() + rows(ddf::Buh1::table_, "Dnum");
    DepreciationRun r(dataFolder(), settings_);
    // Asking beforehand and running must give the same lines, so a caller can show the refusal
    // without starting the run.
    const RunMessage refused = r.postingRefusal("2005.03", true);
    EXPECT_EQ(refused.kind, 2);
    EXPECT_EQ(refused.lines, (QStringList{"Klasė 2 neturi sąskaitų: kortelės 3, 4", "Klasė 3 neturi sąskaitų: kortelės 5"}));
    const RunResult result = run("2005.03", true);
    EXPECT_EQ(result.outcome, RunResult::Outcome::MissingClasses);
    EXPECT_EQ(result.message.lines, refused.lines);
    EXPECT_EQ(lines() + totals() + elementRows() + turnovers() + rows(ddf::Buh1::table_, "Dnum"), before);
    testsupport::ExpectRecalculationsChangeNothing(dataFolder());
}

// A written-off card with neither a service nor a card date and nothing left
// to depreciate gets no row of 0.00; with its dates it gets the 0.00 row of a
// card at its residual value, and one with value left its month's amount.
TEST_F(Run, AWrittenOffCardWithoutDatesAndNothingToDepreciateGetsNoRow) {
    using namespace ddf::AMORT;
    // The three cards are written off within the period, so that month would still be depreciated.
    // They differ in whether they have dates and whether value is left: 3 has neither, 4 has its
    // dates only, 5 has value only.
    card("3", {{PradVerte, 1200.0}, {PradNusdv, 1200.0}, {AmNorma, 10.0}, {Klase, "1"}, {Stovis, 3},
               {NursData, "2005.03.05"}});
    card("4", {{PradVerte, 1200.0}, {PradNusdv, 1200.0}, {AmNorma, 10.0}, {Klase, "1"}, {Stovis, 3},
               {NursData, "2005.03.05"}, {EksplData, "2005.01.10"}, {KortData, "2005.01.10"}});
    card("5", {{PradVerte, 1200.0}, {AmNorma, 10.0}, {Klase, "1"}, {Stovis, 3}, {NursData, "2005.03.05"}});
    run("2005.03");
    EXPECT_EQ(elementRows(), (QStringList{"1|2005.03|10.00|10.00", "2|2005.03|20.00|20.00", "4|2005.03|0.00|1200.00",
                                          "5|2005.03|10.00|10.00"}));
    // 10.00 + 20.00 + 0.00 + 10.00 = 40.00: the zero row of card 4 is written but adds nothing to
    // the posting.
    EXPECT_EQ(lines(), (QStringList{"1|1|6113||0|40.00|2005.03.31", "1|2|1219|6113|0|40.00|2005.03.31"}));
}

TEST_F(Run, StatesConservedWrittenOffSoldAndMethodZero) {
    using namespace ddf::AMORT;
    // A conserved card gets a row of 0.00 that carries its opening 50.00 forward, so its
    // accumulated figure does not break off while it rests.
    card("3", {{PradVerte, 1200.0}, {AmNorma, 10.0}, {Klase, "1"}, {Stovis, 2}, {PradNusdv, 50.0}});
    card("4", {{PradVerte, 1200.0}, {AmNorma, 10.0}, {Klase, "1"}, {Stovis, 3}, {NursData, "2005.03.05"}});
    // Written off on the last day of the month before, it gets no row. Card 4, written off within
    // March, and card 6, sold only in April, still get their full month.
    card("5", {{PradVerte, 1200.0}, {AmNorma, 10.0}, {Klase, "1"}, {Stovis, 3}, {NursData, "2005.02.28"}});
    card("6", {{PradVerte, 1200.0}, {AmNorma, 10.0}, {Klase, "1"}, {Stovis, 4}, {PardData, "2005.04.01"}});
    card("7", {{PradVerte, 1200.0}, {AmNorma, 10.0}, {Klase, "1"}, {SkaicMetodas, 0}});
    run("2005.03");
    EXPECT_EQ(elementRows(), (QStringList{"1|2005.03|10.00|10.00", "2|2005.03|20.00|20.00", "3|2005.03|0.00|50.00",
                                          "4|2005.03|10.00|10.00", "6|2005.03|10.00|10.00", "7|2005.03|10.00|10.00"}));
    // Method 0 is calculated as method 1, and the run also stores the 1 on the card, so a run can
    // change the card table and not just the results.
    EXPECT_EQ(rows(table_, "SkaicMetodas", "WHERE InvNr = '7'"), QStringList{"1"});
    EXPECT_EQ(lines(), (QStringList{"1|1|6113||0|60.00|2005.03.31", "1|2|1219|6113|0|60.00|2005.03.31"}));
}

TEST_F(Run, EveryCardAtItsResidualValueStillWritesTheOperation) {
    // The two cards are fully depreciated, so both amounts are zero. The line pair of 0.00 must be
    // posted all the same, since later checks and manual changes look for the period's operation.
    element("1", "2005.02", 1200, 1200);
    element("2", "2005.02", 2400, 2400);
    const RunResult r = run("2005.03");
    EXPECT_EQ(r.outcome, RunResult::Outcome::Written);
    EXPECT_EQ(lines(), (QStringList{"1|1|6113||0|0.00|2005.03.31", "1|2|1219|6113|0|0.00|2005.03.31"}));
    expectTurnoversAgree();
}

TEST_F(Run, YearlyModeCarriesTheYearBeforesDecember) {
    settings_.BUDGET = true;
    element("1", "2004.12", 120, 120);
    // Taken as the latest row, this would make card 1 end at 999 + 120 = 1119.00. The expected
    // 240.00 is December 2004's 120.00 plus this year's 120.00.
    element("1", "2005.06", 999, 999);  // not the year-end row
    const RunResult r = run("2005.12");
    EXPECT_EQ(r.outcome, RunResult::Outcome::Written);
    EXPECT_EQ(rows(ddf::ELEMENT::table_, "AmSuma, AmIsViso", "WHERE SkaicData = '2005.12' ORDER BY InvNr"),
              (QStringList{"120.00|240.00", "240.00|240.00"}));
    EXPECT_EQ(rows(ddf::Buh1::table_, "Koment", "WHERE Dtip = 10"),
              QStringList{" Ilg. turto nusidėvėjimo už 2005 m. paskaičiavimas."});
}

TEST_F(Run, ManualChangeMovesTheRowTheTotalsAndBothLines) {
    using namespace ddf::AMORT;
    card("3", {{PradVerte, 12000.0}, {AmNorma, 10.0}, {Klase, "1"}, {Padal, 1}});  // 100.00 a month
    run("2005.03");
    EXPECT_EQ(lines(), (QStringList{"1|1|6113||0|130.00|2005.03.31", "1|2|1219|6113|0|130.00|2005.03.31"}));
    DepreciationRun r(dataFolder(), settings_);
    // The row is replaced by the given amounts and the difference of -10.00 is passed on: the sums
    // of 130.00 in the totals, both lines and both turnovers become 120.00. If one of them were
    // missed, debit and credit or lines and turnovers would no longer agree.
    EXPECT_TRUE(r.ChangeLastDepreciation("3", 90, 90, false).isEmpty());
    EXPECT_EQ(rows(ddf::ELEMENT::table_, "AmSuma, AmIsViso", "WHERE InvNr = '3'"), QStringList{"90.00|90.00"});
    EXPECT_EQ(lines(), (QStringList{"1|1|6113||0|120.00|2005.03.31", "1|2|1219|6113|0|120.00|2005.03.31"}));
    EXPECT_EQ(totals(), (QStringList{"1219|6113|2005.03.31|0||120.00|1", "6113||2005.03.31|0|120.00||1"}));
    EXPECT_EQ(turnovers(), (QStringList{"1219|2005.03|0|0.00|120.00", "6113|2005.03|0|120.00|0.00"}));
    expectTurnoversAgree();
    // The same amounts again change nothing.
    const RunMessage same = r.ChangeLastDepreciation("3", 90, 90, false);
    EXPECT_EQ(same.kind, 3);
    EXPECT_EQ(same.text(), "Pradinės ir naujosios sumos sutampa !\rPakeitimai nebus įrašyti.");
    // A closed journal refuses it.
    core::companySettings().company.Uzdata = "2005.03.31";
    // The amounts differ from the stored ones, so this refusal comes from the closed journal and
    // not from the check for equal sums.
    EXPECT_EQ(r.ChangeLastDepreciation("3", 80, 80, false).kind, 4);
    EXPECT_EQ(rows(ddf::ELEMENT::table_, "AmSuma", "WHERE InvNr = '3'"), QStringList{"90.00"});
}

TEST_F(Run, ManualChangeWithoutTheOperationIsRefused) {
    // The row has a last depreciation to change but no posting behind it. Changing it alone would
    // leave the element rows out of step with the ledger, so the change is refused and the row
    // keeps its 10.00.
    element("1", "2005.03", 10, 10);  // rows without a run: no totals, no operation
    DepreciationRun r(dataFolder(), settings_);
    const RunMessage refused = r.ChangeLastDepreciation("1", 5, 5, false);
    EXPECT_EQ(refused.text(), "Nerasta laikotarpio 2005.03 nusidėvėjimo operacija.\r\nPakeitimai nebus įrašyti.");
    EXPECT_EQ(rows(ddf::ELEMENT::table_, "AmSuma", ""), QStringList{"10.00"});
}

TEST_F(Run, LedgerDateMustLieInThePeriodsMonth) {
    DepreciationRun r(dataFolder(), settings_);
    // The last day follows the calendar: 2004 is a leap year, so February ends on the 29th.
    EXPECT_EQ(r.proposedLedgerDate("2004.02"), "2004.02.29");
    EXPECT_TRUE(DepreciationRun::ledgerDateAllowed("2005.03", "2005.03.15"));
    EXPECT_FALSE(DepreciationRun::ledgerDateAllowed("2005.03", "2005.04.01"));
    // The text begins with the right month, so comparing the beginning would accept it. The day
    // must exist as well.
    EXPECT_FALSE(DepreciationRun::ledgerDateAllowed("2005.03", "2005.03.32"));
    settings_.BUDGET = true;
    DepreciationRun yearly(dataFolder(), settings_);
    EXPECT_EQ(yearly.proposedLedgerDate("2005.12"), "2005.12.31");
    // In yearly mode the month passed in is ignored and the period is December of the year.
    EXPECT_EQ(yearly.periodOf(2005, 4), "2005.12");
}

TEST_F(Run, PeriodControls) {
    DepreciationRun r(dataFolder(), settings_);
    EXPECT_EQ(r.openingBalanceDate(), QString::fromUtf8(kNoOpeningBalance));
    // The current day is passed in, so the check for future periods does not depend on when the
    // test is run.
    const QDate today(2005, 3, 15);
    EXPECT_TRUE(r.periodControlMessage("2005.03", today).isEmpty());
    EXPECT_EQ(r.periodControlMessage("2005.04", today).text(), "Negalima skaičiuoti nusidėvėjimo\r\nį ateitį ! ");
    // One card marked as an opening balance is enough to set the balance date. 2004.12 lies before
    // its month and is refused, although it is in the past.
    card("9", {{ddf::AMORT::Likutis, true}, {ddf::AMORT::KortData, "2005.01.01"}});
    DepreciationRun withBalances(dataFolder(), settings_);
    EXPECT_EQ(withBalances.openingBalanceDate(), "2005.01.01");
    EXPECT_EQ(withBalances.periodControlMessage("2004.12", today).text(),
              "Negalima skaičiuoti.\r\nLikučiai suvesti 2005.01.01 d.");
}

// The period checks of the run, monthly and yearly.
TEST_F(Run, PeriodChecks) {
    using Outcome = PeriodCheck::Outcome;
    // What a period check depends on: the periods already calculated, the opening balances, the
    // card date and the mode. The expected kind and text are compared along with the outcome,
    // because several refusals differ only in those.
    struct Case {
        const char *what;
        QStringList periods;  // ELEMENT rows of card 1
        bool balances;        // an opening-balance card of 2005.01.01
        const char *cardDate; // KortData of card 1 (K)
        bool yearly;
        const char *period;
        Outcome outcome;
        int kind;
        const char *text;
    };
    // For March 2005 without balances, a February row alone lets the run go, February and March
    // ask for deletion, February and April stop it because a later month exists, and January alone
    // stops it because February is missing. A yearly check looks at the Decembers instead, so
    // 2006.12 counts as later than 2005.12. The texts are compared exactly, including the places
    // where a line ends in \r without \n.
    const Case cases[] = {
        {"first run", {}, false, "2005.01.10", false, "2005.03", Outcome::Go, 0, ""},
        {"first run, balances of January", {}, true, "2005.01.10", false, "2005.01", Outcome::Go, 0, ""},
        {"first run after the balances' month", {}, true, "2005.01.10", false, "2005.03", Outcome::Stop, 2,
         "Daiktai suvesti anksčiau\r\n2005.01 mėn."},
        {"1: calculated, balances, alone", {"2005.03"}, true, "2005.01.10", false, "2005.03", Outcome::AskDeletion, 1,
         "Šį mėnesį jau skaičiavote!\r\nBus panaikintas įrašas iš\r\nDidžiosios knygos.\r\nNaikinti įrašą?"},
        {"2: calculated, balances, a later month", {"2005.03", "2005.04"}, true, "2005.01.10", false, "2005.03",
         Outcome::Stop, 4, "Negalima skaičiuoti šį mėnesį!\r\nBuvo skaičiuota vėliau."},
        {"3: calculated, alone", {"2005.03"}, false, "2005.01.10", false, "2005.03", Outcome::AskDeletion, 1,
         "Skaičiavote šį mėnesį!\r\nBus panaikintas įrašas iš\r\nDidžiosios knygos.\r\nNaikinti įrašą?"},
        {"4: cards of the month, a later month", {"2005.04"}, false, "2005.03.10", false, "2005.03", Outcome::Stop, 4,
         "Negalite skaičiuoti šį mėnesį!\r\nBuvo skaičiuota vėliau."},
        {"5: calculated and a later month", {"2005.02", "2005.03", "2005.04"}, false, "2005.01.10", false, "2005.03",
         Outcome::Stop, 4, "Negalite skaičiuoti šį mėnesį!\r\nBuvo skaičiuota vėliau."},
        {"6: the month before missing", {"2005.01"}, false, "2005.01.10", false, "2005.03", Outcome::Stop, 2,
         "Negalite skaičiuoti šį mėnesį,\r\nkadangi praeitą mėnesį neskaičiuota!\r\nSuskaičiuokite praeitą mėnesį."},
        {"7: a later month", {"2005.02", "2005.04"}, false, "2005.01.10", false, "2005.03", Outcome::Stop, 2,
         "Negalite skaičiuoti šį mėnesį!\r\nBuvo skaičiuota vėliau."},
        {"8: calculated after the month before", {"2005.02", "2005.03"}, false, "2005.01.10", false, "2005.03",
         Outcome::AskDeletion, 1,
         "Skaičiuoti šį mėnesį!\r\nBus panaikintas įrašas iš\r\nDidžiosios knygos.\r\nNaikinti įrašą?"},
        {"9: the month before only", {"2005.02"}, false, "2005.01.10", false, "2005.03", Outcome::Go, 0, ""},
        {"yearly: calculated and the next year", {"2005.12", "2006.12"}, false, "2005.01.10", true, "2005.12",
         Outcome::Stop, 2, "Negalima skaičiuoti!\rBuvo skaičiuota vėliau."},
        {"yearly: calculated", {"2005.12"}, false, "2005.01.10", true, "2005.12", Outcome::AskDeletion, 1,
         "Jau skaičiavote šį laikotarpį!\r\nBus panaikintas įrašas iš\r\nDidžiosios knygos.\r\nNaikinti įrašą?"},
        {"yearly: not calculated", {"2004.12"}, false, "2005.01.10", true, "2005.12", Outcome::Go, 0, ""},
    };
    for (const Case &c : cases) {
        // Each case starts from empty tables, which also removes the two cards of SetUp. Otherwise
        // their dates and the rows of the case before would influence the outcome.
        db::Folder::emptyTable(dataFolder(), ddf::ELEMENT::table_);
        db::Folder::emptyTable(dataFolder(), ddf::AMORT::table_);
        card("1", {{ddf::AMORT::KortData, c.cardDate}});
        if (c.balances) card("0", {{ddf::AMORT::Likutis, true}, {ddf::AMORT::KortData, "2005.01.01"}});
        for (const QString &p : c.periods) element("1", p, 10, 10);
        // Set in both directions for each case and before the run object is built, so a yearly
        // case does not leave its mode to the next one.
        settings_.BUDGET = c.yearly;
        DepreciationRun r(dataFolder(), settings_);
        const PeriodCheck check = r.CheckPeriod(c.period);
        EXPECT_EQ(check.outcome, c.outcome) << c.what;
        EXPECT_EQ(check.message.kind, c.kind) << c.what;
        EXPECT_EQ(check.message.text().toStdString(), std::string(c.text)) << c.what;
    }
}

}  // namespace
