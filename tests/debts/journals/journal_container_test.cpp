// The printed form of the journals (type 72): the rows and header texts
// copied from the journal the print request carries, either journal.
#include "debts/debts_fixture.h"

#include "debts/journals/group_journal.h"
#include "debts/journals/journal_container.h"
#include "debts/journals/payment_journal.h"

#include <gtest/gtest.h>

namespace {

class JournalContainerTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        core::companySettings().currencySign = QStringLiteral("EUR");
        settling("mok1.db", "mok2.db", 5, "2024.02.10", 101, {{"Suma", 50}, {"Pnum", "P5"}, {"Tpav", "UAB Pirkėjas"}},
                 {{"FaktNr", 11}, {"Bsask", "4430"}, {"Suma", 50}});
    }
    template <class Params>
    Params period(Params p) const {
        p.dataFolder = dataFolder();
        p.mode = 2;
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.dateFrom = QStringLiteral("2024.02.01");
        p.dateTo = QStringLiteral("2024.02.29");
        return p;
    }
};

// The payment journal grouped by client: the heading row (code and name),
// the payment, the group total (only the amount); the closing rows are left
// out; the header texts and the grand total.
TEST_F(JournalContainerTest, RowsOfThePaymentJournal) {
    debts::PaymentJournalParams p = period(debts::PaymentJournalParams{});
    p.grouping = QStringLiteral("Klientas");
    const debts::PaymentJournalResult r = debts::BuildPaymentJournal(p);
    debts::TMokZurContainer c;
    c.prepare(1, &r);
    ASSERT_EQ(c.rows().count(), 3);
    const printforms::TEilute &head = c.rows().at(0);
    EXPECT_EQ(head.GetValue(110), "101");
    EXPECT_EQ(head.GetValue(105), "UAB Pirkėjas");
    EXPECT_EQ(head.GetValue(102), "");
    EXPECT_EQ(head.GetValue(103), "");
    // The buyer's data of the code.
    bool named = false;
    for (int slot = 1; slot < 260; ++slot) named = named || head.GetValue(slot) == QStringLiteral("UAB Pirkėjas");
    EXPECT_TRUE(named);
    const printforms::TEilute &pay = c.rows().at(1);
    EXPECT_EQ(pay.GetValue(99), "5");
    EXPECT_EQ(pay.GetValue(100), "2024.02.10");
    EXPECT_EQ(pay.GetValue(101), "P5");
    EXPECT_EQ(pay.GetValue(102), "50.00");
    EXPECT_EQ(pay.GetValue(103), "Penkiasdešimt EUR 00 ct");
    const printforms::TEilute &total = c.rows().at(2);
    EXPECT_EQ(total.GetValue(99), "");
    EXPECT_EQ(total.GetValue(102), "50.00");
    EXPECT_EQ(c.slot(98), "2024.02.01-2024.02.29");
    EXPECT_EQ(c.slot(104), "50.00");
    EXPECT_EQ(c.slot(106), "Mokėjimo būdas: Visi;");
    EXPECT_EQ(c.slot(107), "");
}

// The journal by groups gives every row, its grand total too.
TEST_F(JournalContainerTest, RowsOfTheJournalByGroups) {
    debts::GroupJournalParams p = period(debts::GroupJournalParams{});
    const debts::PaymentJournalResult r = debts::BuildPaymentJournalByGroups(p);
    debts::TMokZurContainer c;
    c.prepare(1, &r);
    ASSERT_EQ(c.rows().count(), 2);
    EXPECT_EQ(c.rows().at(1).GetValue(105), "Iš viso:");
    EXPECT_EQ(c.rows().at(1).GetValue(102), "50.00");
    EXPECT_EQ(c.slot(104), "50.00");
    // Printed without a journal (the designer's preview): no rows.
    debts::TMokZurContainer empty;
    empty.prepare(1, nullptr);
    EXPECT_EQ(empty.rows().count(), 0);
}

}  // namespace
