/*
 * Checks how the lines of an operation are paired into account and correspondent records, how
 * typed number ranges are read, and how the monthly turnover report adds those records up. The
 * pairing and range tests call plain functions on hand-made values. The report tests post
 * operations into the fixture's data folder, build a report for a set of parameters and compare
 * its rows as text. Several of them build the same data by two reading or summing routes and
 * demand equal rows, so a change to one route shows up against the other.
 */
#include "core/ledger/ledger_posting.h"
#include "ledger/reports/month_turnover.h"
#include "ledger/reports/report_book.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using ledger::MonthTurnoverParams;
using ledger::MonthTurnoverReport;
using ledger::MonthTurnoverRow;
using ledger::PairingLine;
using ledger::PairRecord;

// ---------------------------------------------------------------- pairing

PairingLine L(const char *account, double amount, const char *text = "", int dep = 0) {
    // The date is the same for each line and dump() does not print it, so the pairing cases say
    // nothing about dates. An empty text stands for a line that names no correspondent, and a
    // department left out prints as d0.
    PairingLine l;
    l.account = QString::fromLatin1(account);
    l.amount = amount;
    l.text = QString::fromLatin1(text);
    l.department = dep;
    l.date = QStringLiteral("2024.01.10");
    return l;
}

// Keeps the records in the order they were returned, so an expected string fixes their order as
// well as their content. "2410/5000 D80 d1" is a debit of 80 on 2410 against 5000 in department 1;
// K marks a credit, and nothing after the slash means no correspondent was found.
QString dump(const std::vector<PairRecord> &records) {
    QStringList out;
    for (const PairRecord &r : records)
        out << QStringLiteral("%1/%2 %3%4 d%5").arg(r.account, r.correspondent, r.debit ? "D" : "K").arg(r.amount).arg(r.department);
    return out.join(QStringLiteral("; "));
}

// A normal match writes two records, the second with the accounts swapped. With several lines on
// both sides, debit texts decide first, then credit texts, then position if the counts are equal;
// otherwise the lines stand alone with a blank correspondent. Types 6 and 8 differ when the
// range's lower end is the first account of the debit or credit side respectively: that side is
// then matched by position and gets one record per line, with no mirror.
TEST(MonthTurnoverPairing, RulesGiveTheRecordsOfTheirCases) {
    // The source of an amount depends on the rule. One debit of 100 against credits of 80 and 20
    // is split by the credits into D80 and D20. Pairs by position keep their own amounts, so 30
    // against 31 gives D30 and K31. A match by text copies amount and department from the line
    // holding the text: 4430 gets K30 d4 although its own line says 60.
    const struct {
        const char *name;
        int dtip;
        std::vector<PairingLine> debit, credit;
        const char *rangeFrom;
        const char *expected;
    } cases[] = {
        {"one debit against two credits", 1, {L("2410", 100, "", 1)}, {L("5000", 80, "", 2), L("4480", 20, "", 3)}, "",
         "2410/5000 D80 d1; 5000/2410 K80 d2; 2410/4480 D20 d1; 4480/2410 K20 d3"},
        {"one credit against two debits", 1, {L("6000", 30), L("6100", 70)}, {L("2710", 100)}, "",
         "6000/2710 D30 d0; 2710/6000 K30 d0; 6100/2710 D70 d0; 2710/6100 K70 d0"},
        {"debit texts name the correspondent", 1, {L("6000", 30, "4430", 4), L("6100", 70, "4431", 5)},
         {L("4430", 60, "2410"), L("4431", 40)}, "",
         "6000/4430 D30 d4; 4430/6000 K30 d4; 6100/4431 D70 d5; 4431/6100 K70 d5"},
        {"a debit line without text beside one with text", 1, {L("6000", 30, "4430"), L("6100", 70)},
         {L("4430", 60), L("4431", 40)}, "", "6000/4430 D30 d0; 4430/6000 K30 d0; 6100/ D70 d0"},
        {"credit texts when no debit has one", 1, {L("6000", 30), L("6100", 70)}, {L("4430", 60, " 6000 "), L("4431", 40)},
         "", "4430/6000 K60 d0; 6000/4430 D60 d0; 4431/ K40 d0"},
        {"equal counts pair by position", 1, {L("6000", 30), L("6100", 70)}, {L("4430", 31), L("4431", 69)}, "",
         "6000/4430 D30 d0; 4430/6000 K31 d0; 6100/4431 D70 d0; 4431/6100 K69 d0"},
        {"two against three stand alone", 1, {L("6000", 30), L("6100", 70)},
         {L("4430", 50), L("4431", 40), L("4432", 10)}, "",
         "6000/ D30 d0; 6100/ D70 d0; 4430/ K50 d0; 4431/ K40 d0; 4432/ K10 d0"},
        {"an import by position on the debit side, the extra line alone", 6,
         {L("2040", 10), L("2041", 20), L("2042", 30)}, {L("4430", 50), L("4431", 10)}, "2040",
         "2040/4430 D10 d0; 2041/4431 D20 d0; 2042/ D30 d0"},
        {"a purchase return by position on the credit side", 8, {L("4430", 50), L("4431", 10)},
         {L("2040", 10), L("2041", 50)}, "2040", "2040/4430 K10 d0; 2041/4431 K50 d0"},
        {"an import whose first accounts are not the range end pairs normally", 6, {L("2040", 10), L("2041", 20)},
         {L("4430", 10), L("4431", 20)}, "2041", "2040/4430 D10 d0; 4430/2040 K10 d0; 2041/4431 D20 d0; 4431/2041 K20 d0"},
        {"one debit line and no credit line write nothing", 1, {L("2410", 5)}, {}, "", ""},
        {"one credit line and no debit line write nothing", 1, {}, {L("2410", 5)}, "", ""},
        {"two debit lines without text stand alone", 1, {L("2410", 5), L("2411", 6)}, {}, "",
         "2410/ D5 d0; 2411/ D6 d0"},
        {"two debit lines with texts pair by them", 1, {L("2410", 5, "5000"), L("2411", 6)}, {}, "",
         "2410/5000 D5 d0; 5000/2410 K5 d0; 2411/ D6 d0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dump(ledger::pairOperationLines(c.dtip, c.debit, c.credit, QString::fromLatin1(c.rangeFrom))),
                  QString::fromLatin1(c.expected))
            << c.name;
}

TEST(MonthTurnoverRanges, TypedRangesGiveTheirEnds) {
    // A missing start becomes 0 and a missing end 32760, so an empty range covers 0 to 32760. Text
    // that is not a number gives 0 to 0 instead, which is a narrow range and not an open one.
    const struct {
        const char *typed;
        int from, to;
    } cases[] = {{"", 0, 32760}, {"3", 3, 3}, {"3-5", 3, 5}, {"3-", 3, 32760}, {"-5", 0, 5}, {"a-b", 0, 0}, {"x", 0, 0}};
    for (const auto &c : cases) {
        const ledger::IntRange r = ledger::parseIntRange(QString::fromLatin1(c.typed));
        EXPECT_EQ(r.from, c.from) << c.typed;
        EXPECT_EQ(r.to, c.to) << c.typed;
    }
}

// ---------------------------------------------------------------- the report

using reportbook::StopAt;

// Gives each report test a small chart of accounts and two departments, plus helpers to post
// operations, set balances and turn report rows into comparable text. Input tables live in the
// data folder, while the report's work tables go to a separate temporary folder.
class MonthTurnoverReportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        ASSERT_TRUE(work_.isValid());
        // Emptied before the rows below are added, so that the exact row lists expected by the
        // tests come from nothing but this fixture's accounts, departments and postings.
        for (const char *t : {"buh2.db", "Buh1.db", "dkapm.db", "dklik.db", "SASK.DB", "Padal.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        account("2410", "Pirkėjų skolos");
        // The 1 makes 241 a summary account, with 2410 as its sub-account. Likewise department 12
        // below has 10 as its main department. The tests on summary accounts and main departments
        // rest on these two links.
        account("241", "Pirkėjai", 1);
        account("5000", "Pardavimo pajamos");
        account("4480", "Kitos skolos");
        account("6000", "Sąnaudos");
        department(10, 0);
        department(12, 10);
    }
    // Codes are plain ASCII, but names hold Lithuanian letters and must be read as UTF-8, or the
    // names in the expected rows would not match.
    void account(const char *code, const char *name, int summary = 0) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("SASK.DB"),
                               {{"BSASK", QString::fromLatin1(code)},
                                {"SAPAV", QString::fromUtf8(name)},
                                {"Detali", qint64(summary)}});
    }
    void department(int code, int main) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("Padal.db"),
                               {{"Kodas", qint64(code)},
                                {"Pava", QStringLiteral("Padalinys %1").arg(code)},
                                {"PagrPadalinys", qint64(main)}});
    }
    // Stores a balance of an account on a date directly, without an operation behind it. The
    // report starts its running balance from it: 1000 on 2023.12.31 makes January's 10 end at
    // 1010.
    void balance(const char *account, const char *date, double d, double k, int dep = 0) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("dklik.db"),
                               {{"Bsask", QString::fromLatin1(account)},
                                {"Pldata", QString::fromLatin1(date)},
                                {"Pkodas", qint64(dep)},
                                {"Dsuma", d},
                                {"Ksuma", k}});
    }
    // Side 1 is debit and 2 is credit. Department and project are text here, as in the operation
    // line they are copied to, and an empty string leaves them unset.
    struct Line {
        const char *account;
        int side;
        double amount;
        const char *text = "";
        const char *dep = "";
        const char *project = "";
    };
    void operation(int dtip, int dnum, const char *date, const std::vector<Line> &lines) {
        QList<core::OperationLine> ls;
        for (const Line &l : lines) {
            core::OperationLine o = reportbook::line({l.account, l.side, l.amount});
            o.Tekstas = QString::fromLatin1(l.text);
            o.Pkodas = QString::fromLatin1(l.dep);
            o.Projekt = QString::fromLatin1(l.project);
            ls << o;
        }
        reportbook::post(dataFolder(), reportbook::header(dtip, dnum, date), ls);
    }
    // Debit `a`, credit `b`.
    void simple(int dnum, const char *date, const char *a, const char *b, double amount) {
        operation(1, dnum, date, {{a, 1, amount}, {b, 2, amount}});
    }
    // The period defaults to the whole of 2024, with both ends counted. An empty account range
    // asks for every account. Tests change the remaining options on the returned value before
    // building.
    MonthTurnoverParams params(const char *accounts, const char *from = "2024.01.01", const char *to = "2024.12.31") {
        MonthTurnoverParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.firstDate = QString::fromLatin1(from);
        p.lastDate = QString::fromLatin1(to);
        p.accountRange = QString::fromLatin1(accounts);
        return p;
    }
    static std::vector<MonthTurnoverRow> run(const MonthTurnoverParams &p) {
        MonthTurnoverReport r(p);
        return r.build().rows;
    }
    // "Data|Turinys|D|K|DL|KL|P" per row, amounts as "0.00", blank when empty.
    static QStringList dump(const std::vector<MonthTurnoverRow> &rows) {
        // An absent amount becomes an empty field while a zero becomes "0.00". The tests rely on
        // the difference: a month row leaves an unused side blank, but quarter and total rows
        // print 0.00 there.
        auto a = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); };
        QStringList out;
        for (const MonthTurnoverRow &r : rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(r.Data, r.Turinys, a(r.DSuma), a(r.KSuma), a(r.DLikutis), a(r.KLikutis))
                       .arg(r.Pozymis);
        return out;
    }
    // The report makes its pair table in this folder. The directory is deleted together with the
    // fixture, after the reports a test has built are gone.
    QTemporaryDir work_;
};

TEST_F(MonthTurnoverReportTest, OneDebitAgainstTwoCreditsIsBrokenDownOnBothSides) {
    operation(1, 1, "2024.02.10", {{"2410", 1, 100}, {"5000", 2, 80}, {"4480", 2, 20}});
    // The range takes in 4480, which lies between its ends, so all three accounts get a section.
    // With the breakdown on, correspondent rows come before the sum they explain: 20.00 and 80.00,
    // then the month's 100.00. They are marked 0 under a month and 3 under a quarter or the total,
    // and the month row itself is marked 1 instead of 0.
    MonthTurnoverParams p = params("2410-5000", "2024.02.01", "2024.02.29");
    p.byCorrespondents = true;
    const QStringList rows = dump(run(p));
    EXPECT_EQ(rows.mid(0, 12), (QStringList{
                                   "2410|Pirkėjų skolos||||0.00|1",
                                   "4480|Kitos skolos|20.00||||0",
                                   "5000|Pardavimo pajamos|80.00||||0",
                                   "|2024.02|100.00||100.00||1",
                                   "4480|Kitos skolos|20.00|0.00|||3",
                                   "5000|Pardavimo pajamos|80.00|0.00|||3",
                                   "|I ketvirtis|100.00|0.00|||1",
                                   "4480|Kitos skolos|20.00|0.00|||3",
                                   "5000|Pardavimo pajamos|80.00|0.00|||3",
                                   "|Iš viso:  2410|100.00|0.00|100.00||1",
                                   "||||||0",
                                   "4480|Kitos skolos||||0.00|1",
                               }));
    // 4480's credit against 2410 and 5000's.
    EXPECT_TRUE(rows.contains(QStringLiteral("2410|Pirkėjų skolos||20.00|||0"))) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("2410|Pirkėjų skolos||80.00|||0"))) << rows.join('\n').toStdString();
}

TEST_F(MonthTurnoverReportTest, QuartersHalfYearAndTotalsOfFiveMonths) {
    // Month m posts m times 10, so the first quarter is 10 + 20 + 30 = 60, the second 40 + 50 = 90
    // and the half year 150. The period stops in May, yet the second quarter and the half year are
    // still closed before the total.
    for (int m = 1; m <= 5; ++m)
        simple(m, qPrintable(QStringLiteral("2024.%1.15").arg(m, 2, 10, QLatin1Char('0'))), "2410", "5000", m * 10);
    balance("2410", "2023.12.31", 1000, 0);
    EXPECT_EQ(dump(run(params("2410", "2024.01.01", "2024.05.31"))),
              (QStringList{
                  "2410|Pirkėjų skolos|||1000.00||1",
                  "|2024.01|10.00||1010.00||0",
                  "|2024.02|20.00||1030.00||0",
                  "|2024.03|30.00||1060.00||0",
                  "|I ketvirtis|60.00|0.00|||1",
                  "|2024.04|40.00||1100.00||0",
                  "|2024.05|50.00||1150.00||0",
                  "|II ketvirtis|90.00|0.00|||1",
                  "|Pusmetis|150.00|0.00|||1",
                  "|Iš viso:  2410|150.00|0.00|1150.00||1",
                  "||||||0",
              }));
}

TEST_F(MonthTurnoverReportTest, AMissingQuarterEndIsClosedBeforeTheNextQuarter) {
    // March has no posting, so the first quarter cannot be closed on meeting its last month. Its
    // row, 1 + 2 = 3, has to be written when April turns up, before April's own row.
    for (int m : {1, 2, 4, 5})
        simple(m, qPrintable(QStringLiteral("2024.%1.15").arg(m, 2, 10, QLatin1Char('0'))), "2410", "5000", m);
    EXPECT_EQ(dump(run(params("2410", "2024.01.01", "2024.05.31"))),
              (QStringList{
                  "2410|Pirkėjų skolos||||0.00|1",
                  "|2024.01|1.00||1.00||0",
                  "|2024.02|2.00||3.00||0",
                  "|I ketvirtis|3.00|0.00|||1",
                  "|2024.04|4.00||7.00||0",
                  "|2024.05|5.00||12.00||0",
                  "|II ketvirtis|9.00|0.00|||1",
                  "|Pusmetis|12.00|0.00|||1",
                  "|Iš viso:  2410|12.00|0.00|12.00||1",
                  "||||||0",
              }));
}

TEST_F(MonthTurnoverReportTest, EmptyQuartersBetweenPostingsGetTheirRows) {
    simple(1, "2024.01.15", "2410", "5000", 5);
    simple(2, "2024.08.15", "2410", "5000", 7);
    // The step from January to August passes the end of two quarters, so the second quarter gets a
    // row of zeros and the half year repeats the 5.00. After August come the third quarter and the
    // nine months, 5 + 7 = 12. The total follows at once: no fourth quarter row is written, though
    // the period runs to December.
    const QStringList rows = dump(run(params("2410")));
    EXPECT_EQ(rows.mid(1, 8), (QStringList{
                                  "|2024.01|5.00||5.00||0",
                                  "|I ketvirtis|5.00|0.00|||1",
                                  "|II ketvirtis|0.00|0.00|||1",
                                  "|Pusmetis|5.00|0.00|||1",
                                  "|2024.08|7.00||12.00||0",
                                  "|III ketvirtis|7.00|0.00|||1",
                                  "|9 mėn.|12.00|0.00|||1",
                                  "|Iš viso:  2410|12.00|0.00|12.00||1",
                              }));
}

TEST_F(MonthTurnoverReportTest, AnOperationOfTwoDatesIsPairedOnceEachSideInItsMonth) {
    core::OperationLine d = reportbook::line({"2410", 1, 10}), k = reportbook::line({"5000", 2, 10});
    // The credit line is dated a day after the operation, which puts the two sides in different
    // months. Each side must be counted in the month of its own date, and meeting the operation in
    // both months must not double it.
    k.Rdata = QStringLiteral("2024.02.01");
    reportbook::post(dataFolder(), reportbook::header(1, 1, "2024.01.31"), {d, k});
    const QStringList rows = dump(run(params("", "2024.01.01", "2024.03.31")));
    EXPECT_TRUE(rows.contains(QStringLiteral("|2024.01|10.00||10.00||0"))) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("|2024.02||10.00||10.00|0"))) << rows.join('\n').toStdString();
    EXPECT_EQ(rows.filter(QStringLiteral("|Iš viso:  ")).size(), 2);  // once each, not twice
    EXPECT_TRUE(rows.contains(QStringLiteral("|Iš viso:  5000|0.00|10.00||10.00|1")));
    // A side dated after the period's end is not counted.
    const QStringList january = dump(run(params("", "2024.01.01", "2024.01.31")));
    EXPECT_EQ(january.filter(QStringLiteral("|Iš viso:  ")), QStringList{QStringLiteral("|Iš viso:  2410|10.00|0.00|10.00||1")});
}

TEST_F(MonthTurnoverReportTest, MainDepartmentCountsItsSubdepartments) {
    operation(1, 1, "2024.01.10", {{"2410", 1, 50, "", "12"}, {"5000", 2, 50, "", "12"}});
    // Department 3 belongs to neither 10 nor its sub-department, so its 7 must stay out of both
    // reports below. Counting it would turn the expected 50.00 into 57.00.
    operation(1, 2, "2024.01.11", {{"2410", 1, 7, "", "3"}, {"5000", 2, 7, "", "3"}});
    MonthTurnoverParams p = params("2410", "2024.01.01", "2024.01.31");
    p.departmentRange = QStringLiteral("10");
    // Department 12 is not 10 on its own: nothing of the month counts.
    EXPECT_EQ(dump(run(p))[1].toStdString(), "|I ketvirtis|0.00|0.00|||1");
    p.mainDepartments = true;
    EXPECT_EQ(dump(run(p))[1].toStdString(), "|2024.01|50.00||50.00||0");
}

TEST_F(MonthTurnoverReportTest, PostingsOnlyBeforeThePeriodGiveHeaderQuarterAndBalance) {
    simple(1, "2023.11.15", "2410", "5000", 40);
    // The 40 posted in November 2023 appears just once, as the balance in the total row. The
    // header leaves both balance columns blank, and the first quarter is written with zeros
    // although no month row precedes it.
    EXPECT_EQ(dump(run(params("2410"))), (QStringList{
                                              "2410|Pirkėjų skolos|||||1",
                                              "|I ketvirtis|0.00|0.00|||1",
                                              "|Iš viso:  2410|0.00|0.00|40.00||1",
                                              "||||||0",
                                          }));
}

TEST_F(MonthTurnoverReportTest, ABalanceWithoutLinesShowsNoAccount) {
    // A balance alone is not enough for an account to be listed; it needs a posting dated no later
    // than the period's end. The operation on 6000 and 5000 makes sure there is something in the
    // period, just not for 2410.
    balance("2410", "2024.01.01", 100, 0);
    simple(1, "2024.03.01", "6000", "5000", 1);
    EXPECT_TRUE(run(params("2410")).empty());
    simple(2, "2025.01.01", "2410", "5000", 1);  // after the period
    EXPECT_TRUE(run(params("2410")).empty());
}

TEST_F(MonthTurnoverReportTest, ASummaryAccountTakesItsSubAccounts) {
    simple(1, "2024.01.10", "2410", "5000", 3);
    // Asking for the summary account 241 must list the account that was posted to, so the first
    // row is the header of 2410 and not of 241.
    const std::vector<MonthTurnoverRow> rows = run(params("241"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().Data, QStringLiteral("2410"));
}

TEST_F(MonthTurnoverReportTest, BadRangesGiveEmptyReportsWithoutHarm) {
    simple(1, "2024.01.10", "2410", "5000", 3);
    // Quotes and the percent sign must count as plain characters of an account code that matches
    // nothing. An empty report for "%" shows it is not taken as a pattern for any account. The
    // last check, with no range, still finds the posting, so the empty results come from the
    // ranges and not from lost data.
    for (const char *typed : {"'", "%", "24'10", "x' OR 1=1 --"})
        EXPECT_TRUE(run(params(typed)).empty()) << typed;
    EXPECT_TRUE(run(params("", "2024.12.31", "2024.01.01")).empty());  // backwards
    EXPECT_FALSE(run(params("")).empty());
}

TEST_F(MonthTurnoverReportTest, WalkingTheRangeGivesWhatWalkingEveryOperationGives) {
    int n = 0;
    const char *accounts[] = {"2410", "5000", "4480", "6000"};
    // The accounts rotate with the month, so each one appears as debit and as credit over the
    // year. The five operations of a month cover one debit against two credits, a debit text, type
    // 6 with departments, one line on each side, and a credit text beside a zero amount.
    for (int m = 1; m <= 12; ++m) {
        const QString date = QStringLiteral("2024.%1.0%2").arg(m, 2, 10, QLatin1Char('0')).arg(m % 9 + 1);
        const char *a = accounts[m % 4], *b = accounts[(m + 1) % 4], *c = accounts[(m + 2) % 4];
        operation(1, ++n, qPrintable(date), {{a, 1, 10.0 + m}, {b, 2, 4}, {c, 2, 6.0 + m}});
        operation(1, ++n, qPrintable(date), {{a, 1, 3, "2410"}, {c, 1, 2}, {b, 2, 5}, {c, 2, 1}});
        operation(6, ++n, qPrintable(date), {{a, 1, 3, "", "12"}, {c, 1, 2, "", "10"}, {b, 2, 4}, {c, 2, 1}});
        operation(1, ++n, qPrintable(date), {{"6000", 1, 8, "", "", "4"}, {"4480", 2, 8, "2410"}});
        operation(1, ++n, qPrintable(date), {{"6000", 1, 1}, {"5000", 1, 1}, {"4480", 2, 2, "6000"}, {"5000", 2, 0}});
    }
    simple(++n, "2023.06.30", "2410", "4480", 9);
    // Accounts written in texts as people write them: after spaces, in a
    // longer text, in lower case, not at all; the lines found through the
    // index on the text must be those the walk of every operation finds.
    operation(1, ++n, "2024.05.05", {{"6000", 1, 2, "  2410"}, {"5000", 1, 3, "2410 skola"}, {"4480", 2, 5}});
    // The long text is cut to its first ten letters, 2410000000, which is another account than
    // 2410 although it begins with the same digits. A search by the beginning of the text alone
    // would wrongly take it for 2410.
    operation(1, ++n, "2024.06.06", {{"6000", 1, 1, " 5000"}, {"2410", 1, 1, "24100000000x"}, {"4480", 2, 2}});
    operation(1, ++n, "2024.07.07", {{"5000", 1, 4, "a2410"}, {"6000", 1, 4, "241"}, {"2410", 2, 8}});
    for (const char *range : {"2410", "4480", "5000-6000", "", "2410-4480", "6000", "241", "24-25", "5000"})
        for (bool breakdown : {false, true}) {
            // The period leaves out January, November and December, so the two routes must also
            // agree on what comes before it and what comes after it. Department 12 lies outside
            // 0-10 and counts through its main department 10.
            MonthTurnoverParams p = params(range, "2024.02.01", "2024.10.31");
            p.byCorrespondents = breakdown;
            p.mainDepartments = true;
            p.departmentRange = QStringLiteral("0-10");
            MonthTurnoverReport fast(p);
            testsupport::QueryPlanCheck plans(dataFolder(), {"sask", "padal"});
            const ledger::MonthTurnoverResult a = fast.build();
            // Without a range every line is read in operation order on purpose.
            if (range[0] != 0)
                EXPECT_EQ(plans.violations().join(u'\n').toStdString(), "") << range;
            // The first result is already built, so changing the parameters here affects the
            // second report alone. It visits every operation and serves as the reference for the
            // quicker route.
            p.walkAllOperations = true;
            MonthTurnoverReport all(p);
            const ledger::MonthTurnoverResult b = all.build();
            EXPECT_FALSE(a.rows.empty()) << range;
            EXPECT_EQ(dump(a.rows), dump(b.rows)) << range << breakdown;
            // Some operations have no line on 6000, such as April's first one on 2410, 5000 and
            // 4480. The quicker route has to pass over such operations; equal counts would mean it
            // had fallen back to reading everything.
            if (QByteArray(range) == "6000")
                EXPECT_LT(a.operationsWalked, b.operationsWalked);
        }
}

TEST_F(MonthTurnoverReportTest, SumsAddedIntoThePairTableInBatchesGiveWhatSumsHeldInMemoryGive) {
    // Departments 10 and its sub-department 12, projects, texts naming
    // correspondents, a month before the period; amounts in quarters, so
    // that any order of adding gives the same sums.
    int n = 0;
    const char *deps[] = {"", "10", "12", "3"};
    for (int m = 1; m <= 12; ++m) {
        const QString date = QStringLiteral("2024.%1.1%2").arg(m, 2, 10, QLatin1Char('0')).arg(m % 9);
        const char *dep = deps[m % 4], *project = m % 3 ? "2" : "";
        operation(1, ++n, qPrintable(date), {{"2410", 1, 10.25 * m, "", dep, project}, {"5000", 2, 10.25 * m, "", dep}});
        operation(1, ++n, qPrintable(date),
                  {{"6000", 1, 3.5, "4480", dep}, {"2410", 1, m + 0.75, "5000", "12", project}, {"4480", 2, 3.5, "6000"},
                   {"5000", 2, m + 0.75, "2410", dep}});
        operation(1, ++n, qPrintable(date), {{"6000", 1, 1.25 * m, "", "10"}, {"4480", 2, 0.5 * m}, {"5000", 2, 0.75 * m}});
    }
    simple(++n, "2023.12.20", "2410", "4480", 9);
    for (const char *range : {"", "4480-6000"})
        for (const char *departments : {"", "10"})
            for (bool breakdown : {false, true}) {
                MonthTurnoverParams p = params(range, "2024.02.01", "2024.11.30");
                p.byCorrespondents = breakdown;
                // An empty department string begins with the terminating zero character, so main
                // departments are switched on just for the range "10". There department 12 counts
                // through 10, and 3 stays out.
                p.mainDepartments = departments[0] == '1';
                p.departmentRange = QString::fromLatin1(departments);
                // The breakdown runs also filter by project: lines with project 2, set in the
                // months not divisible by three, fall outside 0-1. The batch route is thus
                // compared both with and without this filter.
                p.projectRange = breakdown ? QStringLiteral("0-1") : QString();
                const QStringList held = dump(run(p));
                EXPECT_FALSE(held.empty());
                p.pairsInMemory = 1;  // every sum a batch of its own
                EXPECT_EQ(dump(run(p)), held) << range << " " << departments << " " << breakdown;
            }
}

TEST_F(MonthTurnoverReportTest, ATextNamesTheAccountOfItsFirstTenLettersAfterTrimming) {
    // Debit texts name the credit correspondent (two lines on each side):
    // the text's first ten letters after any spaces at both ends (Unicode
    // ones too) are cut. Each text has its own power of two, so the sums of
    // 6000's correspondents tell which text named which.
    const char16_t *const texts[] = {
        u"2410",
        u"  2410  ",
        u"\t2410\r\n",
        u"\u00a02410",                // a no-break space before
        u"2410\u2003",                // an em space after
        u"2410       ",               // spaces beyond the tenth letter
        u"2410      \u00a0",          // and a no-break space beyond it
        u"2410      X",               // "2410      " with its spaces: 128
        u"2410      \u0105",          // the same before a letter beyond ASCII: 256
        u"\u01052410",                // 512
        u"2410 \u0105\u017euolas",     // 1024
        u"24100000000x",              // 2048
        u"\u00a0",                    // blank: no text, lines pair by position: 4096
    };
    int dnum = 0;
    for (const char16_t *text : texts) {
        // Taken before dnum is raised in the header below, so the first text gets 1 and operation
        // number 1, the second text 2, and so on up to 4096 for the thirteenth.
        const double amount = double(1 << dnum);
        core::OperationLine named = reportbook::line({"6000", 1, amount});
        named.Tekstas = QString::fromUtf16(text);
        reportbook::post(dataFolder(), reportbook::header(1, ++dnum, QStringLiteral("2024.03.05")),
                         {named, reportbook::line({"5000", 1, 1}), reportbook::line({"4480", 2, amount}),
                          reportbook::line({"5000", 2, 1})});
    }
    // The first seven texts all name 2410: 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127. The next two give
    // 128 + 256 = 384 for a code that keeps its six spaces, because trimming comes before the cut
    // and is not repeated after it. The blank text names nobody, so 6000 pairs by position with
    // 4480. Codes not in the chart of accounts have an empty name.
    const QStringList expected = {
        QStringLiteral("2410|Pirkėjų skolos|127.00||||0"),      QStringLiteral("2410      ||384.00||||0"),
        QString::fromUtf8("ą2410||512.00||||0"),                QString::fromUtf8("2410 ąžuol||1024.00||||0"),
        QStringLiteral("2410000000||2048.00||||0"),            QStringLiteral("4480|Kitos skolos|4096.00||||0"),
    };
    // With the range 6000 and with no range the lines are found by different routes, and both must
    // read the texts in the same way.
    for (const char *range : {"6000", ""}) {
        MonthTurnoverParams p = params(range, "2024.03.01", "2024.03.31");
        p.byCorrespondents = true;
        const QStringList rows = dump(run(p));
        for (const QString &row : expected)
            EXPECT_TRUE(rows.contains(row)) << range << " " << row.toStdString() << "\n"
                                            << rows.join('\n').toStdString();
    }
}

TEST_F(MonthTurnoverReportTest, AStopKeepsNothingHalfPairedAndWorkTablesGo) {
    for (int i = 1; i <= 5; ++i)
        simple(i, "2024.01.10", "2410", "5000", i);
    // Declared outside the block so that the name outlives the report and the table can be looked
    // for after the report's destructor has run.
    QString pairTable;
    {
        MonthTurnoverReport r(params(""));
        StopAt stop(2);
        // A stopped build must report the cancellation and return no rows at all, not the part
        // paired so far. Its pair table still exists at this point, since it is removed with the
        // report object and not at the end of build().
        const ledger::MonthTurnoverResult res = r.build(&stop);
        EXPECT_TRUE(res.cancelled);
        EXPECT_TRUE(res.rows.empty());
        pairTable = r.pairTableName();
        EXPECT_TRUE(db::Folder::tableExists(work_.path(), pairTable));
        // A second report with the same parameters must get another table name, or two reports
        // sharing a work folder would write into each other's pairs.
        EXPECT_NE(pairTable, MonthTurnoverReport(params("")).pairTableName());
    }
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), pairTable));
}

}  // namespace
