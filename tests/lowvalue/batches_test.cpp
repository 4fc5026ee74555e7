/*
 * Drives Batches and PostingPairs, the parts that value low-value stock and turn it into posting
 * lines. The tests seed ttkort.db through the fixture's batch(), call a Batches method, and
 * compare the stored rows, read back as joined text, with figures worked by hand. The stock lives
 * in the tables, so what one call writes is what the next one sees. Calls that take units or
 * delete a card run inside a transaction that the test opens and commits. PostingPairs needs no
 * tables and is checked on its lines alone.
 */
#include "lv_fixture.h"

#include "lowvalue/batches.h"
#include "lowvalue/posting.h"
#include "platform/db/transaction.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

namespace {

using lowvalue::Batches;
using lowvalue::Selection;

class BatchesTest : public lvtest::Fixture {
protected:
    // Card 20 at department 2, person 7: batches of 3, 2 and 5 units at 10.
    void threeBatches() {
        // The batch numbers rise with the dates, so oldest first and lowest number first give the
        // same order here.
        batch("20", 1, 2, 7, 3, 10, 30, "2024.01.10");
        batch("20", 2, 2, 7, 2, 10, 20, "2024.01.11");
        batch("20", 3, 2, 7, 5, 10, 50, "2024.01.12");
    }
    // The date lies after the three seeded batches, so the date limit holds none of them back from
    // this document.
    lowvalue::MovementDocument writeOff(int nr) {
        lowvalue::MovementDocument d;
        d.movementKind = lowvalue::kWriteOffMovement;
        d.DokNr = nr;
        d.FaktNr = nr;
        d.date = QStringLiteral("2024.02.01");
        return d;
    }
    // Shows quantity taken, value taken and the used-up mark per batch; ifnull lets an unset mark
    // read like one reset to 0.
    QStringList usage() {
        return rows("ttkort.db", "KortEil, PardKie, PardSum, ifnull(PardPoz, 0)", "ORDER BY KortNr, KortEil");
    }
};

// For 4 units, batch 1 gives its 3 for 30.00 and is marked used up, then batch 2 gives 1 of its 2
// for 10.00 and stays open. The 11 units exceed the 10 held, so nothing at all may be taken.
TEST_F(BatchesTest, TakesOldestFirstWholeThenAPart) {
    threeBatches();
    const struct {
        double quantity;
        QStringList moves;   // KortEil|Kiekis|Suma of the movement rows
        QStringList after;   // the batches' usage
        bool shortage;
    } cases[] = {
        {4, {"1|3.00|30.00", "2|1.00|10.00"}, {"1|3.00|30.00|1", "2|1.00|10.00|0", "3|0.00|0.00|0"}, false},
        {3, {"1|3.00|30.00"}, {"1|3.00|30.00|1", "2|0.00|0.00|0", "3|0.00|0.00|0"}, false},
        {10, {"1|3.00|30.00", "2|2.00|20.00", "3|5.00|50.00"}, {"1|3.00|30.00|1", "2|2.00|20.00|1", "3|5.00|50.00|1"}, false},
        {11, {}, {"1|0.00|0.00|0", "2|0.00|0.00|0", "3|0.00|0.00|0"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        Batches b(dataFolder());
        bool shortage = false;
        {
            db::Transaction tx;
            try {
                // On a shortage NoBalance skips the commit, and tx ends uncommitted with its
                // scope; the tables are read after that.
                b.takeQuantity("20", 2, 7, c.quantity, writeOff(1), "TTnur4.db");
                tx.commit();
            } catch (const lowvalue::NoBalance &e) {
                shortage = true;
                EXPECT_EQ(e.text(), "Likučio nėra! Prekės kodas 20");
            }
        }
        EXPECT_EQ(shortage, c.shortage);
        EXPECT_EQ(rows("TTnur4.db", "KortEil, Kiekis, Suma", "ORDER BY Fiktiv"), c.moves);
        EXPECT_EQ(usage(), c.after);
        // Back to the start for the next case.
        db::Query(dataFolder()).exec("DELETE FROM " + db::Folder::sqlName(dataFolder(), "TTnur4.db"));
        // Without this reset the 4 units of the first case would stay used, and the case of 10
        // would run short.
        db::Query(dataFolder()).exec("UPDATE " + db::Folder::sqlName(dataFolder(), "ttkort.db") +
                                     " SET PardKie = 0, PardSum = 0, PardPoz = 0");
    }
}

TEST_F(BatchesTest, ABatchAfterTheDocumentDateNeitherCountsNorIsTaken) {
    batch("21", 1, 2, 7, 2, 5, 10, "2024.01.10");
    batch("21", 2, 2, 7, 4, 5, 20, "2024.03.01");
    Batches b(dataFolder());
    // January's 2 units worth 10 count at 2024.02.01; the 4 units dated 2024.03.01 do not.
    const lowvalue::Balance at = b.CardBalance("2024.02.01", "21", 2, 7);
    EXPECT_DOUBLE_EQ(at.LKiekis, 2);
    EXPECT_DOUBLE_EQ(at.LSuma, 10);
    double rest = 0;
    // Planning reports a shortage through rest instead of throwing: of 3 units asked, the January
    // batch covers 2 and 1 remains.
    const QList<lowvalue::Take> takes = b.planTake("21", 2, 7, 3, "2024.02.01", &rest);
    ASSERT_EQ(takes.size(), 1);
    EXPECT_DOUBLE_EQ(rest, 1);
}

TEST_F(BatchesTest, APartNeverTakesMoreThanTheBatchHasLeft) {
    // 100 units worth 0.65 at a price rounded up to 0.01: 99 taken would be 0.99.
    batch("22", 1, 2, 7, 100, 0.01, 0.65, "2024.01.10");
    Batches b(dataFolder());
    {
        db::Transaction tx;
        b.takeQuantity("22", 2, 7, 99, writeOff(1), "TTnur4.db");
        tx.commit();
    }
    EXPECT_EQ(rows("TTnur4.db", "Kiekis, Suma"), QStringList{"99.00|0.65"});
    // One unit is left with a value of 0.65 - 0.65 = 0.00, yet the mark stays 0: it follows the
    // quantity, not the value.
    EXPECT_EQ(usage(), QStringList{"1|99.00|0.65|0"});
}

TEST_F(BatchesTest, BalancesByHolderAndSelection) {
    batch("30", 1, 2, 7, 3, 10, 30, "2024.01.10");
    batch("30", 2, 3, 7, 2, 12, 24, "2024.01.10");
    batch("30", 3, 2, 8, 1, 11, 11, "2024.01.10", {{"PabData", "2024.12.31"}});
    // This batch is seeded as used up, so card 31 must be missing from the holder's balances
    // below.
    batch("31", 1, 2, 7, 4, 5, 20, "2024.01.10", {{"PardKie", 4.0}, {"PardSum", 20.0}, {"PardPoz", true}});
    batch("32", 1, 2, 7, 1, 7, 7, "2024.01.10");
    Batches b(dataFolder());
    // One holder: one row per card left, its first batch's price.
    const auto owner = b.FillOwnerBalances(2, 7, "2024.06.01");
    ASSERT_EQ(owner.size(), 2);
    EXPECT_EQ(owner[0].KortNr, "30");
    EXPECT_DOUBLE_EQ(owner[0].LKiekis, 3);
    EXPECT_EQ(owner[1].KortNr, "32");
    const struct {
        Selection kind;
        int dept, person;
        QString end;
        double qty, value;
    } cases[] = {
        {Selection::Department, 2, 0, {}, 4, 41},
        {Selection::Person, 0, 7, {}, 5, 54},
        {Selection::All, 0, 0, {}, 6, 65},
        {Selection::All, 0, 0, "2025.01.01", 1, 11},  // only the batch that ends by then
    };
    for (const auto &c : cases) {
        // Department 2 holds batches 1 and 3: 3 + 1 units, 30 + 11 in value. Person 7 holds
        // batches 1 and 2: 3 + 2 units, 30 + 24. The department or person that a selection does
        // not use is passed as 0.
        const lowvalue::Balance r = b.CardOwnerBalance("30", c.dept, c.person, c.kind, "2024.06.01", c.end);
        EXPECT_DOUBLE_EQ(r.LKiekis, c.qty) << int(c.kind);
        EXPECT_DOUBLE_EQ(r.LSuma, c.value) << int(c.kind);
        EXPECT_DOUBLE_EQ(r.Kaina, 10);  // the card's first batch, selected or not
    }
    // Person 8 holds one unit worth 11, but the price shown is 10 from batch 1, so price times
    // quantity need not equal the value.
    const auto all = b.FillCardBalances(0, 8, Selection::Person, "2024.06.01");
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].KortNr, "30");
    EXPECT_DOUBLE_EQ(all[0].Kaina, 10);
    EXPECT_DOUBLE_EQ(all[0].LSuma, 11);
}

TEST_F(BatchesTest, CardNumbersAndTheirDigits) {
    Batches b(dataFolder());
    EXPECT_EQ(b.NextCardNumber(), "1");
    for (int i = 1; i <= 10; ++i) batch(QString::number(i), 1, 2, 7, 1, 1, 1, "2024.01.10");
    // As text "9" sorts after "10", yet the proposal is 11, not a number already in use.
    EXPECT_EQ(b.NextCardNumber(), "11");
    EXPECT_EQ(b.NextCardLine("10"), 2);
    EXPECT_EQ(b.NextCardLine("99"), 1);
    batch("AB009", 1, 2, 7, 1, 1, 1, "2024.01.10", {{"KoNr", 9}});
    // The prefix is kept and the digits rise by one, 9 + 1 = 10, without the leading zeros.
    EXPECT_EQ(b.NextCardNumber(), "AB10");
    batch("ZZ", 1, 2, 7, 1, 1, 1, "2024.01.10", {{"KoNr", QVariant()}});
    EXPECT_EQ(b.NextCardNumber(), QString());  // a largest number without a digit proposes none
    EXPECT_EQ(lowvalue::CardDigits("AB009"), 9);
    // Digits are joined across other characters, so A1-2 reads as 12. Text without a digit, and
    // eleven nines, which exceed a 32-bit int, give a result that tests false.
    EXPECT_EQ(lowvalue::CardDigits("A1-2"), 12);
    EXPECT_FALSE(lowvalue::CardDigits("ABC"));
    EXPECT_FALSE(lowvalue::CardDigits("99999999999"));
}

TEST_F(BatchesTest, ACardThatMovedCannotBeCancelled) {
    batch("40", 1, 2, 7, 3, 10, 30, "2024.01.10");
    batch("41", 1, 2, 7, 3, 10, 30, "2024.01.10");
    batch("41", 2, 3, 7, 1, 10, 10, "2024.01.10");
    batch("42", 1, 2, 7, 3, 10, 30, "2024.01.10", {{"PardKie", 1.0}, {"PardSum", 10.0}});
    batch("43", 1, 2, 7, 3, 10, 30, "2024.01.10");
    // The movement has a quantity of 0 and the batch is untouched, so the row's existence alone
    // blocks the cancelling.
    insert("TTnur4.db", {{"KortNr", "43"}, {"KortEil", 1}, {"DNum", 1}, {"Kiekis", 0.0}});
    Batches b(dataFolder());
    EXPECT_TRUE(b.CanCancelCard("40"));
    EXPECT_FALSE(b.CanCancelCard("41"));  // two batches
    EXPECT_FALSE(b.CanCancelCard("42"));  // something taken
    EXPECT_FALSE(b.CanCancelCard("43"));  // a movement row names it
}

TEST_F(BatchesTest, DeletesACardAndAnUnconfirmedDocument) {
    batch("50", 1, 2, 7, 3, 10, 30, "2024.01.10");
    insert("TTLikuc.db", {{"KortNr", "50"}, {"KortEil", 1}});
    cardRow("50", "Stalas");
    batch("51", 1, 2, 7, 3, 10, 30, "2024.01.10");
    insert("TTnur1.db", {{"DokNr", 3}});
    insert("TTnur2.db", {{"DokNr", 3}, {"KortNr", "51"}});
    insert("TTnur2.db", {{"DokNr", 3}, {"KortNr", "50"}});
    insert("TTnur2.db", {{"DokNr", 4}, {"KortNr", "50"}});
    Batches b(dataFolder());
    {
        db::Transaction tx;
        b.DeleteCardRecords("50");
        tx.commit();
    }
    EXPECT_EQ(rows("ttkort.db", "KortNr"), QStringList{"51"});
    EXPECT_EQ(count("TTLikuc.db"), 0);
    EXPECT_EQ(count("TTKortP.db"), 0);
    // Header and lines go together by DokNr. The line of document 4 stays, although it names the
    // card just deleted.
    b.DeleteDocumentRows(3, "TTnur1.db", "TTnur2.db");
    EXPECT_EQ(count("TTnur1.db"), 0);
    EXPECT_EQ(rows("TTnur2.db", "DokNr"), QStringList{"4"});
    EXPECT_EQ(b.NextDocumentNumber("TTnur1.db"), 1);
}

TEST_F(BatchesTest, ReadsWalkTheirIndexes) {
    threeBatches();
    Batches b(dataFolder());
    // Created after the seeding, and the results below are discarded: the plans of the statements
    // are what is tested.
    testsupport::QueryPlanCheck plans(dataFolder());
    b.CardBalance("2024.02.01", "20", 2, 7);
    b.FillOwnerBalances(2, 7, "2024.02.01");
    b.CardOwnerBalance("20", 2, 0, Selection::Department, "2024.02.01");
    b.holderBatches("20", 0, 7);
    b.NextCardNumber();
    b.NextKoNr();
    b.NextCardLine("20");
    b.CanCancelCard("20");
    b.NextDocumentNumber("TTVid1.db");
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // With no statement seen, the list of violations would be empty too and the check above would
    // prove nothing.
    EXPECT_GT(plans.statements(), 0);
}

// ---------------------------------------------------------------- posting pairs

TEST(PostingPairs, CreditLinesPerAccountThenTheDebitLine) {
    // Amounts gather per debit and credit pair: 2044 gets 30 + 0.005, shown as 30.01, and 2045
    // gets 12.00. The debit line of 2059 carries their total, 42.01. Credit lines name the debit
    // account as their text and take the first code, "2"; the debit line has no text and takes
    // "5".
    lowvalue::PostingPairs p;
    p.AddPostingPair("2059", "2044", 30);
    p.AddPostingPair("2059", "2045", 12);
    p.AddPostingPair("2059", "2044", 0.005);
    p.AddPostingPair("6116", "2044", 0);  // a total of 0 makes no line
    QStringList lines;
    for (const core::OperationLine &l : p.WriteAssetOperationLines("2", "5"))
        lines << QStringLiteral("%1|%2|%3|%4|%5").arg(l.Sapoz).arg(l.Bsask, l.Tekstas, l.Pkodas).arg(l.Suma, 0, 'f', 2);
    EXPECT_EQ(lines, (QStringList{"2|2044|2059|2|30.01", "2|2045|2059|2|12.00", "1|2059||5|42.01"}));
}

}  // namespace
