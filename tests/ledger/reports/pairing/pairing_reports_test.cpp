/*
 * Checks how an operation's debit and credit lines are split into pairs of accounts, and the two
 * reports built on such pairs: the turnover of a quarter or a year, and the corresponding accounts
 * over a period. The table test calls the pairing rules directly on hand-made lines. The other
 * tests post operations, fill the report's parameters through the fixture's helpers, build the
 * report and compare its rows as text. Two of them then hand the result to a print container,
 * whose type has to be registered before it is created and whose registration is cleared at the
 * end.
 */
#include "ledger/reports/book_fixture.h"
#include "ledger/reports/correspondents.h"
#include "ledger/reports/operation_pairing.h"
#include "ledger/reports/quarter_turnover.h"
#include "platform/excel/workbook.h"
#include "printforms/registry.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

using ledger::PairingTable;
using ledger::SchemeLine;

// Every line gets the same date, so the cases differ only in accounts, amounts, texts and
// departments. Where a text is given, it names the corresponding account.
SchemeLine S(const char *account, double amount, const char *text = "", int dep = 0) {
    SchemeLine l;
    l.account = QString::fromLatin1(account);
    l.amount = amount;
    l.text = QString::fromLatin1(text);
    l.department = dep;
    l.date = QStringLiteral("2008.05.10");
    return l;
}

// The pairs are joined in the order they were returned, so a missing, extra or reordered pair
// fails the comparison as well as a wrong amount. "2410/5000 30/0 d1 k0" reads: account 2410
// against 5000, 30 on the debit and nothing on the credit, department 1, corresponding department
// 0.
QString dump(const std::vector<ledger::SchemePair> &pairs) {
    QStringList out;
    for (const auto &p : pairs)
        out << QStringLiteral("%1/%2 %3/%4 d%5 k%6")
                   .arg(p.account, p.correspondent)
                   .arg(p.debit)
                   .arg(p.credit)
                   .arg(p.department)
                   .arg(p.correspondentDepartment);
    return out.join(QStringLiteral("; "));
}

TEST(SchemePairingTest, TheQuarterlyAndCorrespondentTables) {
    // A single debit line is split by the credit amounts: 100 on 2410 against 30 and 70 gives two
    // debit pairs, each followed by its mirror on the credit account. Two lines against two go by
    // position and each side keeps its own amount, so 6000 shows 30 while its partner 4430 shows
    // 31. Three against two have no such match, and each line stands alone with an empty
    // correspondent.
    const struct {
        const char *name;
        PairingTable table;
        // These two pick the variant. Type 5 with rpoz 1 takes the corresponding department from
        // the credit line at the same position (d1 k7), while the same lines with rpoz 0 repeat
        // the debit line's own department (d1 k1). Type 8 with a starting account of 6000 gives
        // debit rows without mirrors, and the third debit line, having no credit line at its
        // position, keeps an empty correspondent.
        int dtip, rpoz;
        // In the quarterly table a text on a debit line outweighs the credit lines' accounts and
        // amounts: 6000 with the text 4430 gives 30 on both sides of the pair, although the credit
        // line of 4430 holds 60. Only the mirror's department still comes from the credit line at
        // that position, here 5.
        std::vector<SchemeLine> debit, credit;
        const char *from;
        const char *expected;
    } cases[] = {
        {"one debit line against two credits", PairingTable::Quarters, 1, 0, {S("2410", 100, "", 1)},
         {S("5000", 30, "", 2), S("4480", 70, "", 3)}, "",
         "2410/5000 30/0 d1 k0; 5000/2410 0/30 d2 k0; 2410/4480 70/0 d1 k0; 4480/2410 0/70 d3 k0"},
        {"two by two without texts by position", PairingTable::Quarters, 1, 0, {S("6000", 30), S("6100", 70)},
         {S("4430", 31), S("4431", 69)}, "", "6000/4430 30/0 d0 k0; 4430/6000 0/31 d0 k0; 6100/4431 70/0 d0 k0; 4431/6100 0/69 d0 k0"},
        {"three by two without texts alone", PairingTable::Quarters, 1, 0, {S("1", 1), S("2", 2), S("3", 3)},
         {S("4", 4), S("5", 2)}, "", "1/ 1/0 d0 k0; 2/ 2/0 d0 k0; 3/ 3/0 d0 k0; 4/ 0/4 d0 k0; 5/ 0/2 d0 k0"},
        {"debit texts split whatever the credit lines", PairingTable::Quarters, 1, 0,
         {S("6000", 30, "4430", 1), S("6100", 70, "4431", 2)}, {S("4430", 60, "", 5), S("2710", 40, "", 6)}, "",
         "6000/4430 30/0 d1 k0; 4430/6000 0/30 d5 k0; 6100/4431 70/0 d2 k0; 4431/6100 0/70 d6 k0"},
        {"a write-off for its first debit account: the debit side by position", PairingTable::Quarters, 8, 0,
         {S("6000", 10), S("6100", 20), S("6200", 5)}, {S("2040", 30), S("2041", 5)}, "6000",
         "6000/2040 10/0 d0 k0; 6100/2041 20/0 d0 k0; 6200/ 5/0 d0 k0"},
        {"debit lines only add nothing", PairingTable::Quarters, 1, 0, {S("6000", 10), S("6100", 20)}, {}, "", ""},
        {"the corresponding department in the one-line case", PairingTable::Correspondents, 1, 0, {S("2410", 121, "", 1)},
         {S("5000", 100, "", 2)}, "", "2410/5000 100/0 d1 k2; 5000/2410 0/100 d2 k1"},
        {"a payment read with its header pairs the departments crosswise", PairingTable::Correspondents, 5, 1,
         {S("4430", 10, "6000", 1), S("4431", 20, "", 2)}, {S("2710", 25, "", 7), S("2711", 5, "", 8)}, "",
         "4430/6000 10/0 d1 k7; 6000/4430 0/10 d7 k1; 4431/ 20/0 d2 k8"},
        {"the short form reads no header: no payment variant", PairingTable::Correspondents, 5, 0,
         {S("4430", 10, "6000", 1), S("4431", 20, "", 2)}, {S("2710", 25, "", 7), S("2711", 5, "", 8)}, "",
         "4430/6000 10/0 d1 k1; 6000/4430 0/10 d1 k1; 4431/ 20/0 d2 k2"},
        {"a text longer than ten characters is cut", PairingTable::Correspondents, 1, 0,
         {S("4430", 10, "12345678901"), S("4431", 20)}, {S("2710", 25), S("2711", 5)}, "",
         "4430/1234567890 10/0 d0 k0; 1234567890/4430 0/10 d0 k0; 4431/ 20/0 d0 k0"},
    };
    // The 10 passed last agrees with the cut in the final case, where 12345678901 comes back as
    // 1234567890. EXPECT lets the remaining cases run after a failure, and the name tells which
    // one failed.
    for (const auto &c : cases)
        EXPECT_EQ(dump(ledger::pairSchemeOperation(c.table, c.dtip, c.rpoz, c.debit, c.credit,
                                                   QString::fromLatin1(c.from), 10)),
                  QString::fromLatin1(c.expected))
            << c.name;
}

// ---------------------------------------------------------------- reports

class PairingReports : public reportbook::LedgerBook {
protected:
    // The quarter counts from 0, so 1 is the second one, and 4 stands for the whole year. It also
    // indexes the texts below, so it must stay within 0 to 4.
    ledger::QuarterTurnoverParams quarter(int q, const char *account = "") {
        ledger::QuarterTurnoverParams p;
        p.dataFolder = dataFolder();
        p.year = 2008;
        p.quarter = q;
        const char *const texts[] = {"I ketvirtis", "II ketvirtis", "III ketvirtis", "IV ketvirtis", "Visi"};
        p.quarterText = QString::fromLatin1(texts[q]);
        p.account = QString::fromLatin1(account);
        return p;
    }
    // An absent value prints as an empty cell and a present zero as 0.00, because the report tells
    // the two apart and the tests check which one appears. The values run in pairs of debit and
    // credit: opening, three inner periods, the whole period, closing.
    static QString row(const ledger::QuarterRow &r) {
        QStringList out{r.ksask};
        for (const auto &f : r.f) out << (f ? QString::number(*f, 'f', 2) : QString());
        return out.join(u'|');
    }
    static std::string rows(const ledger::QuarterTurnoverResult &r) {
        QStringList out;
        for (const auto &q : r.rows) out << row(q);
        return out.join(u'\n').toStdString();
    }
    ledger::CorrespondentsParams correspondents(const char *from, const char *to) {
        ledger::CorrespondentsParams p;
        p.dataFolder = dataFolder();
        p.dateFrom = QString::fromLatin1(from);
        p.dateTo = QString::fromLatin1(to);
        p.periodText = p.dateFrom + u'-' + p.dateTo;
        return p;
    }
    static std::string rows(const ledger::CorrespondentsResult &r) {
        QStringList out;
        for (const auto &c : r.rows) {
            QStringList cells;
            // The detailed form adds four cells to the usual eight: the date, the operation, the
            // document number and the text.
            for (int i = 0; i < (r.detailed ? 12 : 8); ++i) cells << ledger::correspondentsCell(c, i);
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

// February's 8 lies before the second quarter and becomes the opening balance of 2410; May's 100
// is turnover, so the account closes at 108. The 100 is explained below it as 70 against 4480 and
// 30 against 5000. Account 2710 has a balance but no turnover, so no corresponding rows follow it.
TEST_F(PairingReports, AQuarterShowsItsMonthsAndTheCorrespondingAccounts) {
    account("2410", "Pirkėjai");
    account("4480", "Skolos");
    account("5000", "Pajamos");
    account("6000", "Be judėjimo");
    account("2710", "Tik likutis");
    balance("2710", "2009.01.05", 0, 40, 0);  // after the end date: still the opening balance
    operation(1, 1, "2008.05.10", {{"2410", 1, 100}, {"5000", 2, 30}, {"4480", 2, 70}});
    operation(1, 2, "2008.02.10", {{"2410", 1, 8}, {"5000", 2, 8}});
    operation(1, 3, "2008.06.10", {{"6000", 1, 3}});  // one side: nothing
    ledger::QuarterTurnoverParams p = quarter(1);
    p.byCorrespondents = true;
    // Has to exist before the report is built in order to see its queries. The table named is the
    // one that may be read without a violation.
    testsupport::QueryPlanCheck plans(dataFolder(), {"buh2"});  // every operation up to the end date
    const ledger::QuarterTurnoverResult r = ledger::BuildQuarterTurnover(p);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').left(2000).toStdString();
    EXPECT_EQ(r.titles.at(5), "Gegužė D");
    EXPECT_EQ(r.periodLabel, "Ataskaitinis laikotarpis: 2008m. II ketvirtis");
    EXPECT_EQ(rows(r), "2410|8.00||||100.00||||100.00||108.00|\n"
                       "Koresp.sąsk.||||||||||||\n"
                       "4480|||||70.00||||70.00|||\n"
                       "5000|||||30.00||||30.00|||\n"
                       "||||||||||||\n"
                       "2710|40.00||||||||||40.00|\n"
                       "4480||||||70.00||||70.00||70.00\n"
                       "Koresp.sąsk.||||||||||||\n"
                       "2410||||||70.00||||70.00||\n"
                       "||||||||||||\n"
                       "5000||8.00||||30.00||||30.00||38.00\n"
                       "Koresp.sąsk.||||||||||||\n"
                       "2410||||||30.00||||30.00||\n"
                       "||||||||||||");
    // Indexes 0 and 1 are the opening pair and each month takes two more, so 2 + 2 is the debit of
    // the second month. Corresponding rows stay out of the sum: with their 70 and 30 added it
    // would be 200.
    EXPECT_DOUBLE_EQ(r.totals[2 + 2], 100);  // May's debit
    EXPECT_DOUBLE_EQ(r.totals[1], -8);       // the opening credit is summed as it is
    // The sheet's totals two rows below the last, credits positive.
    excel::Workbook book;
    ledger::fillQuarterTurnoverSheet(book.activeSheet(), r);
    // The 14 rows start in sheet row 5 and end in row 18, which puts the totals in row 20. A
    // value's column is its index plus 2: the opening credit, index 1, is in column 3.
    const int total = 5 + int(r.rows.size()) + 1;
    EXPECT_EQ(book.activeSheet().cell(total, 1).text, "Iš viso:");
    EXPECT_EQ(book.activeSheet().cell(total, 3).number, 8);
    EXPECT_EQ(book.activeSheet().cell(total, 10).number, 100);
    // The container of type 85 copies the rows and sums the account rows.
    ledger::registerQuarterPrinting();
    // The container is asked for by its number alone, so the registration above must come first.
    std::unique_ptr<printforms::Container> c = printforms::CreateContainer(85);
    c->prepare(1, &r);
    EXPECT_EQ(c->rows().count(), int(r.rows.size()));
    EXPECT_EQ(c->rows().at(0).GetValue(86), "100.00");
    EXPECT_EQ(c->slot(58).toStdString(), "100.00");
    EXPECT_EQ(c->slot(24), "Gegužė");
    EXPECT_EQ(c->slot(26), "II ketvirtis");
    printforms::ClearRegistrations();
}

// In the year report the three inner pairs are running totals. March's 10 therefore stands in all
// three, and October's 5 appears only in the year's own column, making 15.
TEST_F(PairingReports, TheYearCumulatesAndItsCorrespondingRowsKeepTheYearsTurnover) {
    account("2410", "Pirkėjai");
    account("5000", "Pajamos");
    operation(1, 1, "2008.03.15", {{"2410", 1, 10}, {"5000", 2, 10}});
    operation(1, 2, "2008.10.20", {{"2410", 1, 5}, {"5000", 2, 5}});
    ledger::QuarterTurnoverParams p = quarter(4, "2410");
    p.byCorrespondents = true;
    const ledger::QuarterTurnoverResult r = ledger::BuildQuarterTurnover(p);
    EXPECT_EQ(r.titles.at(9), "Metai D");
    EXPECT_EQ(r.periodName, "Metai");
    // The account row's cumulative columns take every turnover, a zero credit too.
    EXPECT_EQ(rows(r), "2410|||10.00|0.00|10.00|0.00|10.00|0.00|15.00||15.00|\n"
                       "Koresp.sąsk.||||||||||||\n"
                       "5000|||10.00||10.00||10.00||15.00|||\n"
                       "||||||||||||");
}

TEST_F(PairingReports, SummaryAccountsDepartmentsAndClosingsOfTheQuarter) {
    account("241", "Gautinos", 1, 1);
    account("2410", "Pirkėjai");
    account("24199", "Kiti");
    account("2420", "Už ribos");
    account("5000", "Pajamos");
    department(5, "Centras");
    department(12, "Filialas", 5);
    operation(1, 1, "2008.01.10", {{"2410", 1, 10, "5"}, {"5000", 2, 10}});
    operation(1, 2, "2008.01.11", {{"24199", 1, 20, "12"}, {"5000", 2, 20}});
    operation(1, 3, "2008.01.12", {{"2420", 1, 30, "5"}, {"5000", 2, 30}});
    operation(1, 4, "2008.02.12", {{"5000", 1, 60}, {"2410", 2, 10, "5"}, {"24199", 2, 20, "12"}, {"2420", 2, 30}});
    // 2410 and 24199 begin with 241 and are taken; 2420 is not. Department 12 belongs to 5, so
    // with main departments on, the 20 posted to 12 counts when 5 is asked for.
    ledger::QuarterTurnoverParams p = quarter(0, "241");
    p.department = QStringLiteral("5");
    p.mainDepartments = true;
    const ledger::QuarterTurnoverResult r = ledger::BuildQuarterTurnover(p);
    EXPECT_EQ(rows(r), "2410|||10.00|||10.00|||10.00|10.00||0.00\n"
                       "24199|||20.00|||20.00|||20.00|20.00||0.00")
        << "the sub-accounts of 241 on their own rows, a zero closing on the credit side";
    p.department = QStringLiteral("12");
    EXPECT_EQ(rows(ledger::BuildQuarterTurnover(p)), "") << "a sub-department's own code admits nothing";
}

// The single debit of 121 is split by the credit lines into 21 and 100, and each part is listed
// again from the other account's side. Without earlier operations the opening balances are zero,
// so the closing ones equal the turnover.
TEST_F(PairingReports, TheCorrespondingAccountsOfASalesInvoice) {
    account("2410", "Pirkėjai");
    account("4492", "PVM");
    account("5000", "Pajamos");
    operation(2, 7, "2008.03.05", {{"2410", 1, 121}, {"5000", 2, 100}, {"4492", 2, 21}}, "sąskaita", "S-7");
    ledger::CorrespondentsParams p = correspondents("2008.03.01", "2008.03.31");
    testsupport::QueryPlanCheck plans(dataFolder(), {"buh2"});
    ledger::CorrespondentsResult r = ledger::BuildCorrespondents(p);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').left(2000).toStdString();
    EXPECT_EQ(rows(r), "2410|4492|0|0|0|0|21.00|\n"
                       "2410|5000|0|0|0|0|100.00|\n"
                       "  Iš viso:|2410|||||121.00|0.00\n"
                       "  Prad.likutis:||||||0.00|\n"
                       "  Gal.likutis:||||||121.00|\n"
                       "|||||||\n"
                       "4492|2410|0|0|0|0||21.00\n"
                       "  Iš viso:|4492|||||0.00|21.00\n"
                       "  Prad.likutis:||||||0.00|\n"
                       "  Gal.likutis:|||||||21.00\n"
                       "|||||||\n"
                       "5000|2410|0|0|0|0||100.00\n"
                       "  Iš viso:|5000|||||0.00|100.00\n"
                       "  Prad.likutis:||||||0.00|\n"
                       "  Gal.likutis:|||||||100.00\n"
                       "|||||||");
    // A second invoice: the short form merges, the detailed one lists both.
    operation(2, 8, "2008.03.06", {{"2410", 1, 121}, {"5000", 2, 100}, {"4492", 2, 21}}, "kita");
    p.account = QStringLiteral("2410");
    // rfind with position 0 can only match at the very start, so comparing with 0 means "begins
    // with". Merged, the two invoices give 21 + 21 = 42 and 100 + 100 = 200.
    EXPECT_EQ(rows(ledger::BuildCorrespondents(p)).rfind("2410|4492|0|0|0|0|42.00|\n2410|5000|0|0|0|0|200.00|\n", 0), 0u);
    p.detailed = true;
    r = ledger::BuildCorrespondents(p);
    EXPECT_EQ(rows(r).rfind("2410|4492|0|0|0|0|21.00||2008.03.05|Pa.7|S-7|sąskaita\n"
                            "2410|4492|0|0|0|0|21.00||2008.03.06|Pa.8||kita\n"
                            "2410|5000|0|0|0|0|100.00||2008.03.05|Pa.7|S-7|sąskaita\n", 0),
              0u)
        << rows(r);
    // A chosen corresponding account: the total without the balances.
    p.detailed = false;
    p.correspondent = QStringLiteral("5000");
    EXPECT_EQ(rows(ledger::BuildCorrespondents(p)), "2410|5000|0|0|0|0|200.00|\n  Iš viso:|2410|||||200.00|0.00\n|||||||");
    // The container of type 76 copies the rows.
    ledger::registerCorrespondentsPrinting();
    std::unique_ptr<printforms::Container> c = printforms::CreateContainer(76);
    // r still holds the detailed result, since the later build was compared without being
    // assigned. That is why the first row shows one invoice's 21.00 and its number S-7 rather than
    // the merged sum.
    c->prepare(1, &r);
    EXPECT_EQ(c->rows().at(0).GetValue(70), "2410");
    EXPECT_EQ(c->rows().at(0).GetValue(76), "21.00");
    EXPECT_EQ(c->rows().at(0).GetValue(82), "S-7");
    EXPECT_EQ(c->slot(61), "2008.03.01 - 2008.03.31");
    printforms::ClearRegistrations();
}

// Department 2 corresponds with both 3 and 4, giving two rows and a subtotal of 40; with
// department 1's 10 the account turns over 50. That cancels the opening credit of 50, and the zero
// closing balance is shown on the debit side.
TEST_F(PairingReports, DepartmentsBalancesAndCorrespondingOnlyOfTheSummary) {
    account("2410", "Pirkėjai");
    account("2710", "Bankas");
    account("5000", "Pajamos");
    balance("2410", "2008.01.01", 0, 0, 50);
    operation(1, 1, "2008.03.05", {{"2410", 1, 10, "1"}, {"5000", 2, 10, "3"}});
    operation(1, 2, "2008.03.06", {{"2410", 1, 20, "2"}, {"5000", 2, 20, "3"}});
    operation(1, 3, "2008.03.07", {{"2410", 1, 20, "2"}, {"5000", 2, 20, "4"}});
    operation(1, 4, "2008.02.01", {{"2710", 1, 5}, {"5000", 2, 5}});
    ledger::CorrespondentsParams p = correspondents("2008.03.01", "2008.03.31");
    p.account = QStringLiteral("2410");
    p.byDepartments = true;
    EXPECT_EQ(rows(ledger::BuildCorrespondents(p)), "2410|5000|1|3|0|0|10.00|\n"
                                                   "|  Iš viso:|1||||10.00|0.00\n"
                                                   "|||||||\n"
                                                   "2410|5000|2|3|0|0|20.00|\n"
                                                   "2410|5000|2|4|0|0|20.00|\n"
                                                   "|  Iš viso:|2||||40.00|0.00\n"
                                                   "  Iš viso:|2410|||||50.00|0.00\n"
                                                   "  Prad.likutis:|||||||50.00\n"
                                                   "  Gal.likutis:||||||0.00|\n"
                                                   "|||||||");
    p.byDepartments = false;
    p.correspondentsOnly = true;
    p.byCorrespondents = true;
    // The first row is exactly 20 characters long, so only that row is compared. Without
    // departments the three operations merge into 10 + 20 + 20 = 50.
    EXPECT_EQ(rows(ledger::BuildCorrespondents(p)).substr(0, 20), "2410|5000|||||50.00|");
    p.correspondentsOnly = false;
    // The only operation on 2710 is from February, before the period starts.
    p.account = QStringLiteral("2710");
    EXPECT_EQ(rows(ledger::BuildCorrespondents(p)), "") << "an opening balance without turnover gives no rows";
}

}  // namespace
