/*
 * Checks how debit and credit lines are paired into corresponding accounts, then the general
 * journal and the account history built from a small book. The pairing tests hand their lines
 * straight to pairHistoryOperation and need no database. The report tests write accounts, balances
 * and operations through the LedgerBook fixture, get their parameters from params, and compare the
 * rows as plain text made by the dump helpers. Whenever a box, button or edit is changed after
 * params, completeReportParams runs again before the next build, so that the derived parameters
 * match the new choice.
 */
#include "ledger/reports/account_history.h"
#include "ledger/reports/book_fixture.h"
#include "ledger/reports/general_journal.h"
#include "ledger/reports/operation_pairing.h"
#include "ledger/reports/report_params.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "printforms/registry.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

using ledger::HistoryLine;
using ledger::LedgerReportParams;

// ---------------------------------------------------------------- the history's pairing

HistoryLine H(const char *account, int side, double amount, const char *text = "", int department = -1) {
    // Side 1 is the debit and side 2 the credit, as the expected texts below show. The text
    // matters in the invoice cases, where it names an account of the other side.
    HistoryLine l;
    l.account = QString::fromLatin1(account);
    l.side = side;
    l.amount = amount;
    l.text = QString::fromLatin1(text);
    // A negative number leaves the optional department unset, which dump writes as d-; zero would
    // count as a real department.
    if (department >= 0) l.department = department;
    return l;
}

// Writes a record as account/correspondent debit/credit dN, so 70 in the debit of 241 against 443
// in department 1 reads 241/443 70/0 d1. A line without a correspondent keeps the slash with
// nothing after it.
QString dump(const std::vector<ledger::Correspondence> &records) {
    QStringList out;
    for (const ledger::Correspondence &c : records)
        out << QStringLiteral("%1/%2 %3/%4 d%5")
                   .arg(c.account, c.correspondent)
                   .arg(c.debit)
                   .arg(c.credit)
                   .arg(c.department ? QString::number(*c.department) : QStringLiteral("-"));
    return out.join(QStringLiteral("; "));
}

// A pair gives two records, the debit account's first and its mirror image second. With a single
// line on one side, the amounts come from the side with several: 241 debit 100 against credits of
// 70 and 30 becomes 70 and 30. In the two by two receipt both records keep their own line's
// amount, so 10 stands against 11. A receipt or manual operation that cannot be paired records
// each line once with an empty correspondent, while the sales and purchase cases drop the lines
// that no text links.
TEST(HistoryPairingTest, RulesOfTheAccountHistory) {
    const struct {
        const char *name;
        int dtip, rpoz;
        std::vector<HistoryLine> lines;
        ledger::HistoryPairing options;
        const char *expected;
    } cases[] = {
        {"one debit against two credits", 1, 0, {H("241", 1, 100, "", 1), H("443", 2, 70, "", 2), H("4492", 2, 30)}, {},
         "241/443 70/0 d1; 443/241 0/70 d2; 241/4492 30/0 d1; 4492/241 0/30 d-"},
        {"two debits against one credit", 1, 0, {H("6000", 1, 30), H("6100", 1, 70), H("2710", 2, 100)}, {},
         "6000/2710 30/0 d-; 2710/6000 0/30 d-; 6100/2710 70/0 d-; 2710/6100 0/70 d-"},
        {"a receipt two by two pairs in order", 3, 0,
         {H("2710", 1, 10), H("2711", 1, 20), H("2410", 2, 11), H("2411", 2, 19)}, {},
         "2710/2410 10/0 d-; 2410/2710 0/11 d-; 2711/2411 20/0 d-; 2411/2711 0/19 d-"},
        {"a receipt two by three has no correspondents", 3, 0,
         {H("2710", 1, 10), H("2711", 1, 20), H("2410", 2, 5), H("2411", 2, 5), H("2412", 2, 20)}, {},
         "2710/ 10/0 d-; 2711/ 20/0 d-; 2410/ 0/5 d-; 2411/ 0/5 d-; 2412/ 0/20 d-"},
        {"a manual operation ignores the texts", 1, 0,
         {H("6000", 1, 10, "4430"), H("6100", 1, 20), H("4430", 2, 10), H("4431", 2, 20)}, {},
         "6000/ 10/0 d-; 6100/ 20/0 d-; 4430/ 0/10 d-; 4431/ 0/20 d-"},
        {"a sales invoice shows only the pair of its text", 2, 0,
         {H("2410", 1, 121), H("2411", 1, 5), H("5000", 2, 100, "2410", 4), H("4492", 2, 26)}, {},
         "2410/5000 100/0 d4; 5000/2410 0/100 d4"},
        {"a purchase: a debit text names the credit", 4, 0,
         {H("2040", 1, 100, "4430", 3), H("2041", 1, 10), H("4430", 2, 60), H("4431", 2, 50)}, {},
         "2040/4430 100/0 d3; 4430/2040 0/100 d3"},
        {"one side only records nothing", 1, 0, {H("2410", 1, 5), H("2411", 1, 6)}, {}, ""},
        {"a movement to one department: one pair per debit line", 9, 0,
         {H("2040", 1, 10, "", 5), H("2041", 1, 20, "", 5), H("2050", 2, 30, "2040", 6)}, {false, 0, true},
         "2040/2050 10/0 d6; 2050/2040 0/10 d6; 2041/2050 20/0 d6; 2050/2041 0/20 d6"},
        {"a budget institution's invoice takes the credit line's department", 2, 1,
         {H("2410", 1, 50), H("2411", 1, 50), H("5000", 2, 50, "2410", 7), H("5001", 2, 50, "", 8)}, {true, 0, false},
         "2410/5000 50/0 d7; 5000/2410 0/50 d7"},
        {"variant 1: a line without department replaces the last pair", 2, 0,
         {H("2410", 1, 60), H("2411", 1, 40), H("5000", 2, 60, "2410"), H("5001", 2, 40, "2411")}, {false, 1, false},
         "2411/5001 40/0 d-; 5001/2411 0/40 d-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dump(ledger::pairHistoryOperation(c.dtip, c.rpoz, c.lines, c.options)), QString::fromLatin1(c.expected))
            << c.name;
}

TEST(HistoryPairingTest, AnOperationOfThreeHundredDebitLinesIsPairedWhole) {
    std::vector<HistoryLine> lines;
    for (int i = 0; i < 300; ++i) lines.push_back(H("6000", 1, 1));
    lines.push_back(H("2710", 2, 300));
    const auto records = ledger::pairHistoryOperation(1, 0, lines, {});
    ASSERT_EQ(records.size(), 600u);
    double credit = 0;
    // A pair carries the debit line's amount of 1, so the 300 mirrored credits of 2710 add up to
    // its own line again. Whole numbers of this size add exactly in a double, which allows the
    // exact comparison.
    for (const auto &r : records) credit += r.account == "2710" ? r.credit : 0;
    EXPECT_EQ(credit, 300);
}

// ---------------------------------------------------------------- reports

class JournalHistory : public reportbook::LedgerBook {
protected:
    // completeReportParams comes last because it works from the caption and the edits set above
    // it. The caption is read as UTF-8 for its Lithuanian letters; the dates and codes are plain
    // ASCII.
    LedgerReportParams params(const char *caption, const char *from, const char *to, const char *edit2 = "") {
        LedgerReportParams p;
        p.caption = QString::fromUtf8(caption);
        p.dataFolder = dataFolder();
        p.DateFrom = QString::fromLatin1(from);
        p.DateTo = QString::fromLatin1(to);
        p.Edit[1] = p.DateFrom + u'-' + p.DateTo;
        p.Edit[2] = QString::fromLatin1(edit2);
        p.RBtn[1] = true;
        ledger::completeReportParams(&p);
        return p;
    }
    // Cells are trimmed, so these expectations do not depend on column padding. A row of five
    // empty cells still shows as four bars, which is how the empty rows around the totals appear.
    static std::string dump(const ledger::JournalResult &r) {
        QStringList out;
        for (const ledger::JournalRow &row : r.rows) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << ledger::generalJournalCell(row, c).trimmed();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
    // A dash row is a rule across the table and is written as --- without asking
    // accountHistoryCell for anything.
    static std::string dump(const ledger::HistoryResult &r) {
        QStringList out;
        for (const ledger::HistoryRow &row : r.rows) {
            if (row.kind == ledger::HistoryRow::Kind::Dash) {
                out << QStringLiteral("---");
                continue;
            }
            QStringList cells;
            for (int c = 0; c < 6; ++c) cells << ledger::accountHistoryCell(r, row, c).trimmed();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

TEST_F(JournalHistory, TheGeneralJournalFlagsSidesThatDoNotBalance) {
    account("2410", "Pirkėjai");
    account("5000", "Pajamos");
    operation(8, 15, "2008.03.02", {{"2410", 1, 10, "5"}, {"5000", 2, 10}}, "nurašymas", "N-1");
    // Account 9999 is not in the chart, so its row has an empty name. The April operation below
    // lies outside the period.
    operation(1, 3, "2008.03.01", {{"2410", 1, 10}, {"9999", 2, 10}}, "rankinė");
    operation(1, 4, "2008.04.01", {{"2410", 1, 1}, {"5000", 2, 1}}, "kitas mėnuo");
    // Amounts with more decimals than a posting keeps (an import's lines).
    db::Query q(dataFolder());
    // Raises the debit line of the only operation with Dtip 8 to 10.002 against a credit of 10.
    // The difference of 0.002 brings the error row, although both sides print as 10.00.
    q.exec(QStringLiteral("UPDATE %1 SET Suma = Suma + 0.002 WHERE Dtip = 8").arg(db::Folder::sqlName(dataFolder(), "buh2.db")) +
           QStringLiteral(" AND Sapoz = 1"));
    // Here the debit becomes 10.001, and a difference of 0.001 still passes as balanced. The
    // condition needs Dnum because the April operation has Dtip 1 too.
    q.exec(QStringLiteral("UPDATE %1 SET Suma = Suma + 0.001 WHERE Dtip = 1 AND Dnum = 3 AND Sapoz = 1")
               .arg(db::Folder::sqlName(dataFolder(), "buh2.db")));
    LedgerReportParams p = params("Bendrasis žurnalas", "2008.03.01", "2008.03.31");
    p.CheckBox[2] = true;
    ledger::completeReportParams(&p);
    // The check has to exist before the build so that it sees the build's queries; violations is
    // read afterwards.
    testsupport::QueryPlanCheck plans(dataFolder());
    const ledger::JournalResult r = ledger::BuildGeneralJournal(p);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').left(3000).toStdString();
    EXPECT_EQ(dump(r), "3|rankinė|3|2008.03.01|2008.03.01\n"
                       "2410|Pirkėjai||10.00|\n"
                       "9999||||10.00\n"
                       "|||-----------------------------|-------------------------\n"
                       "|||10.00|10.00\n"
                       "||||\n"
                       "Pps.15|nurašymas|N-1|2008.03.02|2008.03.02\n"
                       "2410|Pirkėjai|5|10.00|\n"
                       "5000|Pajamos|||10.00\n"
                       "|||-----------------------------|-------------------------\n"
                       "|****** K L A I D A ********||10.00|10.00\n"
                       "||||\n||||\n||||\n"
                       "|||-----------------------------|-------------------------\n"
                       "|||20.00|20.00");
    EXPECT_EQ(r.label5, "Visos operacijos");
    // Without "Operacijos suma" nothing is flagged; by date the journals interleave.
    p.CheckBox[2] = false;
    p.RBtn[1] = false;
    ledger::completeReportParams(&p);
    const std::string byDate = dump(ledger::BuildGeneralJournal(p));
    EXPECT_EQ(byDate.find("K L A I D A"), std::string::npos);
    EXPECT_LT(byDate.find("3|rankinė"), byDate.find("Pps.15"));
    // A prefix selects its journal; a period without operations gives the grand rows only.
    p = params("Bendrasis žurnalas", "2008.03.01", "2008.03.31", "pps.");
    // rfind with position 0 can match only at the start, so this asks whether the dump begins with
    // Pps.15. The prefix was typed in lower case and still selects the journal.
    EXPECT_EQ(dump(ledger::BuildGeneralJournal(p)).rfind("Pps.15", 0), 0u);
    p = params("Bendrasis žurnalas", "2009.01.01", "2009.01.31");
    EXPECT_EQ(dump(ledger::BuildGeneralJournal(p)),
              "||||\n||||\n|||-----------------------------|-------------------------\n|||0.00|0.00");
}

TEST_F(JournalHistory, TheJournalContainerFillsTheScreensRows) {
    account("2410", "Pirkėjai");
    department(5, "Centras");
    dictionary("projekt.db", 3, "Statyba");
    operation(2, 12, "2008.03.02", {{"2410", 1, 121, "5", "3"}, {"5000", 2, 121}}, "sąskaita");
    LedgerReportParams p = params("Bendrasis žurnalas", "2008.03.01", "2008.03.31");
    p.CheckBox[2] = true;
    ledger::completeReportParams(&p);
    const ledger::JournalResult r = ledger::BuildGeneralJournal(p);
    // The registration comes first, since CreateContainer depends on it to find 86;
    // ClearRegistrations at the end undoes it for later tests.
    ledger::registerJournalPrinting();
    std::unique_ptr<printforms::Container> c = printforms::CreateContainer(86);
    ASSERT_NE(c, nullptr);
    // The container gets the address of r, not a copy. r is declared before c and so is destroyed
    // after it.
    c->prepare(1, &r);
    ASSERT_EQ(c->rows().count(), 5) << "heading, two entries, totals, an empty row";
    EXPECT_EQ(c->rows().at(0).GetValue(69), "Pa.12");
    EXPECT_EQ(c->rows().at(0).GetValue(73), "") << "the document as stored";
    EXPECT_EQ(c->rows().at(1).GetValue(75), "2410");
    EXPECT_EQ(c->rows().at(1).GetValue(87), "Centras");
    EXPECT_EQ(c->rows().at(1).GetValue(88), "Statyba");
    EXPECT_EQ(c->rows().at(1).GetValue(83), "121.00");
    EXPECT_EQ(c->rows().at(2).GetValue(76), "") << "an account missing from the chart";
    // The operation's total is filled with asterisks to nine characters, while the grand total in
    // slot 91 is not filled.
    EXPECT_EQ(c->rows().at(3).GetValue(84), "***121.00");
    EXPECT_EQ(c->slot(60), "Bendrasis žurnalas");
    EXPECT_EQ(c->slot(91), "121.00");
    printforms::ClearRegistrations();
}

TEST_F(JournalHistory, PlainHistoryListsOpeningRowsLinesAndTotals) {
    account("241", "Pirkėjai");
    account("2410", "Kiti");
    department(5, "Centras");
    department(12, "Filialas", 5);
    // The balance dated on the first day of the period joins the opening balance: 40 plus
    // February's debit of 100 gives 140. The one dated a day later counts as turnover and gets the
    // PRAD.LIKUTIS row with its credit of 7.
    balance("241", "2008.03.01", 5, 40, 0);
    balance("241", "2008.03.02", 5, 0, 7);
    operation(1, 1, "2008.02.10", {{"241", 1, 100, "5"}});
    // Departments 5 and 12 both count, since 12 belongs under 5 and CheckBox[4] takes in the
    // sub-departments, and the history shows their lines as one row of 10 + 20 = 30. The third
    // line has no department and is left out.
    operation(2, 5, "2008.03.05", {{"241", 1, 10, "5", "", "", "a"}, {"241", 1, 20, "12", "", "", "b"}, {"241", 1, 30}},
              "sąskaita", "S-5");
    operation(1, 6, "2008.03.06", {{"241", 2, 15, "5"}}, "mokėjimas");
    LedgerReportParams p = params("Sąskaitų istorija", "2008.03.01", "2008.03.31", "241");
    p.Edit[3] = QStringLiteral("5");
    p.CheckBox[4] = true;
    p.CheckBox[3] = true;  // daily totals
    ledger::completeReportParams(&p);
    // The second argument names the tables that the check lets be read whole, here the
    // departments.
    testsupport::QueryPlanCheck plans(dataFolder(), {"Padal"});
    const ledger::HistoryResult r = ledger::BuildAccountHistory(p);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').left(3000).toStdString();
    // Credit turnover is 7 + 15 = 22, so the change is 30 - 22 = 8 and the closing balance 140 + 8
    // = 148. The PRAD.LIKUTIS row counts in the turnover but gets no daily total.
    EXPECT_EQ(dump(r), "---\n||241|Pirkėjai||\n---\n"
                       "PRAD.LIKUTIS|||||7.00\n"
                       "Pa.5|2008.03.05|S-5|sąskaita|30.00|\n"
                       "|||Iš viso : 2008.03.05|30.00|0.00\n"
                       "6|2008.03.06||mokėjimas||15.00\n"
                       "|||Iš viso : 2008.03.06|0.00|15.00\n"
                       "||||-----------------------------|-------------------------\n"
                       "|||241 sąskaitos periodo apyvartos :|30.00|22.00\n"
                       "|||Pradinis likutis :|140.00|\n"
                       "|||Pokytis :|8.00|\n"
                       "|||Galutinis likutis :|148.00|");
    EXPECT_EQ(r.label3, "Sąskaitos : 241  Pirkėjai");
    EXPECT_EQ(r.label4, "Padalinys: 5    Centras");
    EXPECT_TRUE(r.label2.endsWith(QStringLiteral("       Paskutinio įrašo data : 2008.03.06")));
}

TEST_F(JournalHistory, CorrespondingAccountsAndTheirTurnovers) {
    account("241", "Pirkėjai");
    account("443", "Skolos");
    account("4492", "PVM");
    operation(1, 1, "2008.03.05", {{"241", 1, 100}, {"443", 2, 70}, {"4492", 2, 30}}, "sąskaita", "S1");
    operation(1, 2, "2008.02.05", {{"241", 1, 5}, {"443", 2, 5}});
    LedgerReportParams p = params("Sąskaitų istorija", "2008.03.01", "2008.03.31", "241");
    p.CheckBox[2] = true;
    ledger::completeReportParams(&p);
    testsupport::QueryPlanCheck plans(dataFolder(), {"SASK"});
    ledger::HistoryResult r = ledger::BuildAccountHistory(p);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').left(3000).toStdString();
    // The single debit of 100 appears as two rows, 70 against 443 and 30 against 4492, and the
    // same sums return per corresponding account at the end. February's operation shows only in
    // the opening balance of 5.
    EXPECT_EQ(dump(r), "---\n||241|Pirkėjai||\n---\n"
                       "1|2008.03.05|S1|443      sąskaita|70.00|\n"
                       "1|2008.03.05|S1|4492    sąskaita|30.00|\n"
                       "||||-----------------------------|-------------------------\n"
                       "|||241 sąskaitos periodo apyvartos :|100.00|0.00\n"
                       "|||Pradinis likutis :|5.00|\n"
                       "|||Pokytis :|100.00|\n"
                       "|||Galutinis likutis :|105.00|\n"
                       "|||||\n"
                       "|||Apyvartos pagal koresp.sąskaitas :||\n"
                       "||443|Skolos|70.00|\n"
                       "||4492|PVM|30.00|");
    // Only the sums per corresponding account.
    p.CheckBox[1] = true;
    ledger::completeReportParams(&p);
    r = ledger::BuildAccountHistory(p);
    EXPECT_EQ(dump(r).find("sąskaita|70.00"), std::string::npos);
    EXPECT_NE(dump(r).find("||443|Skolos|70.00|"), std::string::npos);
    // The history of 443 shows its one line against 241.
    p = params("Sąskaitų istorija", "2008.03.01", "2008.03.31", "443");
    p.CheckBox[2] = true;
    ledger::completeReportParams(&p);
    // Seen from 443 the same pair stands in the credit column, with the 70 of its own line and not
    // the 100 of 241.
    EXPECT_NE(dump(ledger::BuildAccountHistory(p)).find("1|2008.03.05|S1|241      sąskaita||70.00"), std::string::npos);
}

TEST_F(JournalHistory, ASummaryAccountChosenAloneEndsWithItsGroup) {
    account("24", "Gautinos", 1, 1);
    account("241", "Pirkėjai");
    account("242", "Kiti");
    account("25", "Kita");
    operation(1, 1, "2008.03.05", {{"241", 1, 100}, {"242", 2, 40}, {"25", 1, 9}});
    // 24 entered alone takes in 241 and 242, while 25 stays out. The group closes with 100 - 40 =
    // 60.
    LedgerReportParams p = params("Sąskaitų istorija", "2008.03.01", "2008.03.31", "24");
    const std::string plain = dump(ledger::BuildAccountHistory(p));
    EXPECT_NE(plain.find("|||241 sąskaitos periodo apyvartos :|100.00|0.00"), std::string::npos);
    EXPECT_NE(plain.find("|||242 sąskaitos periodo apyvartos :|0.00|40.00"), std::string::npos);
    EXPECT_EQ(plain.find("25 sąskaitos"), std::string::npos);
    EXPECT_NE(plain.find("|||||\n---\n|||24 sąskaitos periodo apyvartos :|100.00|40.00\n"
                         "|||Pradinis likutis :|0.00|\n|||Pokytis :|60.00|\n|||Galutinis likutis :|60.00|"),
              std::string::npos)
        << plain;
    // The summary accounts only: 24 with the lines of its sub-accounts.
    p = params("Sąskaitų istorija", "2008.03.01", "2008.03.31", "20-29");
    p.CheckBox[5] = true;
    ledger::completeReportParams(&p);
    const std::string summary = dump(ledger::BuildAccountHistory(p));
    EXPECT_EQ(summary.rfind("---\n||24|Gautinos||", 0), 0u) << summary;
    EXPECT_NE(summary.find("|||24 sąskaitos periodo apyvartos :|100.00|40.00"), std::string::npos);
    // 241 lies inside 20-29 as well, but with CheckBox[5] its lines count under 24 and it gets no
    // totals of its own.
    EXPECT_EQ(summary.find("241 sąskaitos"), std::string::npos);
}

}  // namespace
