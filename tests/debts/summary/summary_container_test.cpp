// The print container of the client debt summary (type 9): rows and totals
// of the detailed and the short summary, read from the summary it is given.
#include "debts/debts_fixture.h"

#include "debts/summary/debt_summary.h"
#include "debts/summary/summary_container.h"

#include <gtest/gtest.h>

namespace {

using debts::DebtSummary;
using debts::DebtSummaryParams;

// Every sale here is dated January and the period is February, so the amounts are opening balances
// that carry through to the closing unchanged. A document added with a February date would bring
// turnovers and part the two.
class SummaryContainer : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        // Client 101: 121.00 owed and a credit note of 21.00, both before
        // the period; client 102: one invoice of 50.00 and one of 0.005.
        sale(1, "2024.01.10", 121, "2410");
        sale(2, "2024.01.15", -21, "2410");
        client(102, QStringLiteral("UAB Antras"));
        sale(3, "2024.01.20", 50, "2410", 102);
        sale(4, "2024.01.21", 0.005, "2410", 102);
    }
    // An empty client range takes in both clients, while "101" leaves one. The container lays out
    // its head and rows differently for the two cases, so a test picks the layout by this
    // argument.
    DebtSummaryParams params(const QString &clients = QString()) const {
        DebtSummaryParams p;
        p.dataFolder = dataFolder();
        p.workFolder = workFolder();
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.periodFrom = QStringLiteral("2024.02.01");
        p.periodTo = QStringLiteral("2024.02.29");
        p.clientRange = clients;
        p.report = debts::SummaryReport::ByDocuments;
        return p;
    }
    // The print source lives only for the prepare() call, so a test reads the rows and slots after
    // it is gone. The summary itself outlives the container's use in each test.
    static void fill(debts::TKlientSkolContainer &c, const DebtSummary &s) {
        const debts::SummaryPrintSource source(s);
        c.prepare(1, &source);
    }
};

TEST_F(SummaryContainer, OneClientDetailedRowsTotalAndWords) {
    DebtSummary s(params(QStringLiteral("101")));
    ASSERT_TRUE(s.build());
    debts::TKlientSkolContainer c;
    fill(c, s);
    // Two document rows and the client's total. The count is asserted because the at() calls below
    // need rows 0 to 2.
    ASSERT_EQ(c.rows().count(), 3);
    const printforms::TEilute &first = c.rows().at(0);
    EXPECT_EQ(first.GetValue(50), "101");
    EXPECT_EQ(first.GetValue(51), "UAB Pirkėjas");
    EXPECT_EQ(first.GetValue(52), "1");
    EXPECT_EQ(first.GetValue(63), "1");
    EXPECT_EQ(first.GetValue(53), "2024.01.10");
    EXPECT_EQ(first.GetValue(54), "121.00");
    EXPECT_EQ(first.GetValue(55), "");
    EXPECT_EQ(first.GetValue(56), "121.00");
    EXPECT_EQ(first.GetValue(59), "121.00");
    EXPECT_EQ(first.GetValue(15), "");  // one client: no client data in rows
    const printforms::TEilute &credit = c.rows().at(1);
    // The client's code stands on the first of its rows only, and later rows leave it blank.
    EXPECT_EQ(credit.GetValue(50), "");
    // The credit note of -21 is shown as a positive 21.00 in the credit column, with the debit
    // column blank. The net columns 56 and 59 keep the sign.
    EXPECT_EQ(credit.GetValue(54), "");
    EXPECT_EQ(credit.GetValue(55), "21.00");
    EXPECT_EQ(credit.GetValue(56), "-21.00");
    EXPECT_EQ(credit.GetValue(59), "-21.00");
    const printforms::TEilute &total = c.rows().at(2);
    EXPECT_EQ(total.GetValue(53), "Iš viso:");
    // The total adds debit and credit apart and then nets them: 121.00 - 21.00 = 100.00.
    EXPECT_EQ(total.GetValue(54), "121.00");
    EXPECT_EQ(total.GetValue(55), "21.00");
    EXPECT_EQ(total.GetValue(56), "100.00");
    // The head repeats the period's ends and the same three sums as the total row. Slots 26 and 15
    // carry the client because the summary has just one.
    const std::vector<std::pair<int, QString>> head{{31, "2024.02.01"}, {32, "2024.02.29"}, {33, "121.00"},
                                                    {34, "21.00"},      {35, "100.00"},     {26, "101"},
                                                    {15, "UAB Pirkėjas"}};
    for (const auto &[slotNo, text] : head) EXPECT_EQ(c.slot(slotNo), text) << slotNo;
    EXPECT_EQ(c.slot(41), "Vienas šimtas eurų 00 ct");
}

TEST_F(SummaryContainer, SeveralClientsCarryTheirDataAndNoTotalForOneDocument) {
    // No client range is given, so both buyers are in the summary.
    DebtSummary s(params());
    ASSERT_TRUE(s.build());
    debts::TKlientSkolContainer c;
    fill(c, s);
    // 101: two rows and its total; 102: one row (0.005 makes none), no total.
    ASSERT_EQ(c.rows().count(), 4);
    EXPECT_EQ(c.rows().at(0).GetValue(15), "UAB Pirkėjas");
    EXPECT_EQ(c.rows().at(1).GetValue(15), "");
    EXPECT_EQ(c.rows().at(3).GetValue(50), "102");
    EXPECT_EQ(c.rows().at(3).GetValue(15), "UAB Antras");
    EXPECT_EQ(c.rows().at(3).GetValue(54), "50.00");
    EXPECT_EQ(c.slot(26), "");  // no buyer in the head
    // Debit over both clients is 121 + 50 = 171, and less the credit note of 21 it leaves 150.
    EXPECT_EQ(c.slot(33), "171.00");
    EXPECT_EQ(c.slot(35), "150.00");
}

// The short form with balances split and netted. Split, 121.00 and 21.00 stand in their own
// columns. Netted, those four columns are blank and only the difference of 100.00 is shown, which
// both forms carry in columns 56 and 61.
TEST_F(SummaryContainer, ShortFormSplitAndNet) {
    struct Case {
        bool split;
        const char *debit, *credit, *closingDebit, *closingCredit;
    };
    const Case cases[] = {{true, "121.00", "21.00", "121.00", "21.00"}, {false, "", "", "", ""}};
    for (const Case &k : cases) {
        DebtSummaryParams p = params(QStringLiteral("101"));
        p.report = debts::SummaryReport::TotalsOnly;
        p.splitBalances = k.split;
        DebtSummary s(p);
        ASSERT_TRUE(s.build());
        debts::TKlientSkolContainer c;
        fill(c, s);
        // The container holds the summary's lines that come before its first grand total row.
        // Grand totals go to slots instead.
        ASSERT_EQ(c.rows().count(), s.firstGrandTotalRow() - 1) << k.split;
        ASSERT_GE(c.rows().count(), 1);
        const printforms::TEilute &row = c.rows().at(0);
        EXPECT_EQ(row.GetValue(50), "101");
        EXPECT_EQ(row.GetValue(54), k.debit) << k.split;
        EXPECT_EQ(row.GetValue(55), k.credit) << k.split;
        EXPECT_EQ(row.GetValue(59), k.closingDebit) << k.split;
        EXPECT_EQ(row.GetValue(60), k.closingCredit) << k.split;
        EXPECT_EQ(row.GetValue(56), "100.00") << k.split;
        EXPECT_EQ(row.GetValue(61), "100.00") << k.split;
        EXPECT_EQ(c.slot(40), "100.00") << k.split;
        EXPECT_EQ(c.slot(36), "0.00") << k.split;
    }
}

}  // namespace
