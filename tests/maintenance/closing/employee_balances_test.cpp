/*
 * Checks how balances of employees are collected before the closing date and written back as new
 * payments. DarbuotojuSkolos reads documents and returns one balance per employee and account, and
 * UzrasytiDarbuotojuSkolas turns that list into mok1 and mok2 rows. The two calls must get the
 * same options, since the date limits what is collected and also dates what is written. The
 * fixture holds two employees with known sums and several documents that must not count.
 */
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"
#include "maintenance/closing/closing_rows.h"

#include "core/session_state.h"
#include "core/work_progress.h"
#include "maintenance/closing/period_closing.h"
#include "platform/db/transaction.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testsupport::InsertRow;

// Asks for a cancel from the first query on, so the collection stops at its first check.
class CancelCollection : public core::WorkProgress {
public:
    bool cancelRequested() override { return true; }
};

class EmployeeBalanceTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        const QString f = dataFolder();
        InsertRow(f, "asmenys.db", {{"Kodas", 5}, {"Pava", "Jonas"}});
        InsertRow(f, "asmenys.db", {{"Kodas", 6}, {"Pava", "Ona"}});
        // Documents point here through Mbud. Only method 2 has asask set, and that is what brings
        // its account 2720 into an employee's balance.
        InsertRow(f, "mokejim.db", {{"mkod", 1}, {"bsask", "2710"}});
        InsertRow(f, "mokejim.db", {{"mkod", 2}, {"bsask", "2720"}, {"asask", "Asmuo"}});
        // Jonas: a payment without a client of 200.00 on 2440; a purchase
        // of 80.00 on the closing date does not count.
        InsertRow(f, "mok1.db", {{"Mnum", 10}, {"Mbud", 1}, {"Mdata", "2024.05.20"}, {"Tpoz", "T"}, {"MatAts", 5}});
        // A payment raises the balance, so Jonas stands at +200.00 on the line's account. The
        // purchase below would bring him to 120.00 if it counted.
        InsertRow(f, "mok2.db", {{"Mnum", 10}, {"Mbud", 1}, {"Gkodas", 1}, {"Suma", 200.00}, {"Bsask", "2440"}});
        InsertRow(f, "pirkim1.db", {{"FaktNr", 1}, {"FaktD", "2024.06.01"}, {"TPoz", "T"}, {"Matats", 5},
                                    {"BSask", "2440"}, {"Suma", 80.00}});
        // Ona: a purchase 50.00 + 10.50 VAT and a sale of 20.00 on 2441;
        // a payment to a client through a method of hers, 30.00 twice on
        // the method's 2720.
        InsertRow(f, "pirkim1.db", {{"FaktNr", 2}, {"FaktD", "2024.04.01"}, {"TPoz", "T"}, {"Matats", 6},
                                    {"BSask", "2441"}, {"Suma", 50.00}, {"PVMsu", 10.50}});
        // A purchase lowers the balance with its VAT and a sale raises it: 20.00 - 60.50 = -40.50
        // on 2441.
        InsertRow(f, "pard1.db", {{"FaktNr", 3}, {"FaktD", "2024.04.02"}, {"TPoz", "T"}, {"MatAts", 6},
                                  {"BSask", "2441"}, {"Suma", 20.00}});
        InsertRow(f, "mok1.db", {{"Mnum", 11}, {"Mbud", 2}, {"Mdata", "2024.04.03"}, {"Tpoz", "T"}, {"MatAts", 6},
                                 {"Tpkodas", 50}});
        // The line's own account 4430 gives no balance, as the payment has a client; the amount
        // goes to 2720, -30.00 twice, which makes -60.00.
        InsertRow(f, "mok2.db", {{"Mnum", 11}, {"Mbud", 2}, {"Gkodas", 50}, {"Suma", 30.00}, {"Bsask", "4430"}});
        // Passed over: an unconfirmed purchase, a receipt of someone who is
        // no employee, a payment without lines.
        InsertRow(f, "pirkim1.db", {{"FaktNr", 4}, {"FaktD", "2024.04.01"}, {"TPoz", ""}, {"Matats", 6},
                                    {"BSask", "2441"}, {"Suma", 99.00}});
        // Code 7 has no row in asmenys, so the receipt's 10.00 must not appear under any name.
        InsertRow(f, "ipl1.db", {{"Mnum", 1}, {"Mbud", 1}, {"Mdata", "2024.05.01"}, {"Tpoz", "T"}, {"MatAts", 7}});
        InsertRow(f, "ipl2.db", {{"Mnum", 1}, {"Mbud", 1}, {"Gkodas", 1}, {"Suma", 10.00}, {"Bsask", "2440"}});
        InsertRow(f, "mok1.db", {{"Mnum", 9}, {"Mbud", 1}, {"Mdata", "2024.05.21"}, {"Tpoz", "T"}, {"MatAts", 5}});
    }
    void TearDown() override {
        // The session still names this test's folder, so it is reset before the fixture is taken
        // down.
        core::resetSession();
        CompanyFixture::TearDown();
    }
    std::vector<std::string> rows(const QString &table, std::initializer_list<const char *> fields) {
        return testsupport::FieldRows(dataFolder(), table, fields);
    }
    closing::ClosingOptions at() {
        closing::ClosingOptions o;
        o.date = QStringLiteral("2024.06.01");
        return o;
    }
};

TEST_F(EmployeeBalanceTest, BalancesBeforeTheDateComeBackAsPayments) {
    core::WorkProgress none;
    // Declared outside the block because the balances outlive the plan check and are written
    // further down.
    closing::EmployeeBalances balances;
    {
        testsupport::QueryPlanCheck plans(dataFolder(), {"mokejim"});
        balances = closing::DarbuotojuSkolos(dataFolder(), at(), none);
        EXPECT_THAT(plans.violations(), testing::IsEmpty()) << plans.violations().join(u'\n').toStdString();
        // Without any statement seen, an empty list of violations would prove nothing.
        EXPECT_GT(plans.statements(), 0);
    }
    std::vector<std::string> got;
    for (const closing::EmployeeBalance &b : balances)
        got.push_back(QStringLiteral("%1|%2|%3|%4").arg(b.Kodas).arg(b.Bsask).arg(b.Suma).arg(b.Pavadinimas).toStdString());
    // The list is ordered by employee and then by account, and the new payment numbers below
    // follow that order.
    EXPECT_THAT(got, testing::ElementsAre("5|2440|200|Jonas", "6|2441|-40.5|Ona", "6|2720|-60|Ona"));

    db::Transaction tx;
    closing::UzrasytiDarbuotojuSkolas(dataFolder(), at(), balances);
    tx.commit();
    // Numbering goes on from 11, the highest Mnum present, and the date is the day before the
    // closing date. The old payments stay, since writing the balances deletes nothing. Negative
    // balances are written as negative payments.
    EXPECT_THAT(rows("mok1.db", {"Mnum", "Mbud", "Mdata", "Odata", "Tpoz", "Ipoz", "Tpav", "Suma", "VSuma", "Vkodas",
                                 "Vkursas", "BuhPoz", "MatAts", "Tekstas"}),
                testing::ElementsAre("9|1|2024.05.21||T||||||||5|", "10|1|2024.05.20||T||||||||5|",
                                     "11|2|2024.04.03||T||||||||6|",
                                     "12|1|2024.05.31|2024.05.31|T|T|Jonas|200|200|0|1|False|5|Avanso likutis",
                                     "13|1|2024.05.31|2024.05.31|T|T|Ona|-40.5|-40.5|0|1|False|6|Avanso likutis",
                                     "14|1|2024.05.31|2024.05.31|T|T|Ona|-60|-60|0|1|False|6|Avanso likutis"));
    // The lines of payments 10 and 11 are still in mok2, so the new ones are looked for among
    // them.
    EXPECT_THAT(rows("mok2.db", {"Mnum", "Mdata", "Tpoz", "Suma", "VSuma", "SumDokVal", "Bsask"}),
                testing::IsSupersetOf({"12|2024.05.31|T|200|200|200|2440", "13|2024.05.31|T|-40.5|-40.5|-40.5|2441",
                                       "14|2024.05.31|T|-60|-60|-60|2720"}));
}

TEST_F(EmployeeBalanceTest, ACancelStopsTheClosing) {
    CancelCollection cancel;
    // The cancel leaves as an exception and not as a shortened list, so a caller cannot write
    // incomplete balances by mistake.
    EXPECT_THROW(closing::DarbuotojuSkolos(dataFolder(), at(), cancel), closing::RecalcCancelled);
}

}  // namespace
