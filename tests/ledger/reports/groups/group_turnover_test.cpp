/*
 * Checks the account turnover report against small ledgers written straight into the tables of a
 * test data folder. Tests seed accounts, dictionaries and balances, post operations, fill a
 * GroupTurnoverParams and hand it to BuildGroupTurnover. The resulting rows are mostly turned into
 * plain text by dump(), so one string comparison covers order, names, codes, amounts and blanks.
 * Two amount sources are compared with each other: monthly turnovers in dkapm.db and operation
 * lines in buh2.db. Seeding has to come before the build, since the report reads whatever the
 * folder holds at that moment.
 */
#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/session_state.h"
#include "core/ledger/turnover_check.h"
#include "ledger/periods.h"
#include "ledger/reports/group_turnover.h"
#include "ledger/reports/report_book.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using ledger::GroupTurnoverParams;
using ledger::GroupTurnoverRow;
using ledger::TurnoverGrouping;
using Kind = GroupTurnoverRow::Kind;

// One line of an operation as the tests write it. Side 1 ends up in the debit turnover and side 2
// in the credit turnover. The codes are text, and an empty string means the line carries no such
// code, so {"6000", 1, 30} is a plain debit of 30.
struct GroupLine {
    const char *account;
    int side;
    double amount;
    const char *department = "";
    const char *project = "";
    const char *object = "";
};

// Amounts reach a report by two roads: balance() writes dated balance rows, while post() writes
// operations whose lines also feed the monthly turnovers.
class GroupTurnover : public testsupport::CompanyFixture {
protected:
    // Emptying these tables matters because many tests compare the complete dump: one leftover
    // line or balance would change an account row or the closing totals. A test that depends on
    // another table has to empty it itself, as the saved period test does with PERIODAI.DB.
    void SetUp() override {
        CompanyFixture::SetUp();
        for (const char *t : {"SASK.DB", "buh2.db", "Buh1.db", "dkapm.db", "dklik.db", "Padal.db", "projekt.db",
                              "objekt.db", "InvestProjekt.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    }
    void account(const char *code, const char *name, int type = 1, int detali = 0) {
        // The values carry no field names, so their order has to follow the columns of SASK.DB.
        // The fourth column is left null, and detali lands in the fifth.
        testsupport::AppendValues(dataFolder(), QStringLiteral("SASK.DB"),
                                  {QString::fromUtf8(code), QString::fromUtf8(name), type, QVariant(), detali});
    }
    void dictionary(const char *table, int code, const char *name, int main = 0) {
        // The name column is not called the same in each dictionary, so its name is taken from the
        // table definition by position. This needs the name to be the second field of the table
        // passed in.
        const QString second = db::Folder::tableDef(dataFolder(), QString::fromLatin1(table)).fields.at(1).name;
        testsupport::FieldValues values{{"Kodas", qint64(code)}, {second, QString::fromUtf8(name)}};
        // Written only for a nonzero main, so tables other than Padal.db are not asked for this
        // field. dictionary("Padal.db", 12, "Filialas", 10) puts department 12 under 10.
        if (main) values.append({"PagrPadalinys", qint64(main)});
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // The date decides how the report uses the row: before the period it belongs to the opening
    // balance, inside the period it counts as turnover.
    void balance(const char *account, const char *date, int department, double debit, double credit) {
        testsupport::AppendValues(dataFolder(), QStringLiteral("dklik.db"),
                                  {QString::fromLatin1(account), QString::fromLatin1(date), department, debit, credit});
    }
    // Posts one operation with the given number and date. Debit and credit need not match: some
    // tests post a single side because they look at one account only.
    void post(int number, const char *date, const QList<GroupLine> &lines) {
        QList<core::OperationLine> out;
        for (const GroupLine &l : lines) {
            core::OperationLine o = reportbook::line({l.account, l.side, l.amount});
            o.Pkodas = QString::fromLatin1(l.department);
            o.Projekt = QString::fromLatin1(l.project);
            o.Objekt = QString::fromLatin1(l.object);
            // The size is read before the line is added, so the texts run t0, t1, t2 and lines of
            // one operation differ even when account and amount are equal.
            o.Tekstas = QStringLiteral("t%1").arg(out.size());
            out << o;
        }
        reportbook::post(dataFolder(), reportbook::header(1, number, date), out, core::HeaderFields::Card);
    }
    // Leaves the filters, grouping and source at their defaults, so a test sets only what it is
    // about. periodText is derived here from the two dates; a test that changes the dates later
    // has to set the text too if it checks the period label.
    GroupTurnoverParams params(const char *from, const char *to) const {
        GroupTurnoverParams p;
        p.dataFolder = dataFolder();
        p.dateFrom = QString::fromLatin1(from);
        p.dateTo = QString::fromLatin1(to);
        p.periodText = p.dateFrom + QLatin1Char('-') + p.dateTo;
        return p;
    }
    // Writes each row as account, name, code and four amounts, separated by bars: opening balance,
    // debit turnover, credit turnover, closing balance. A value the row does not have prints as
    // nothing, not as 0.00, so a heading reads 2410|Pirkėjai||||| and an empty row is six bars.
    static std::string dump(const QList<GroupTurnoverRow> &rows) {
        QString out;
        for (const GroupTurnoverRow &r : rows) {
            out += r.Bsask + QLatin1Char('|') + r.Pavad + QLatin1Char('|') +
                   (r.hasKodas ? QString::number(r.Kodas) : QString());
            // The amount flags are single bits, so shifting 1 by 0 to 3 visits them in column
            // order. A new flag would need a longer loop and longer expected strings.
            for (int i = 0; i < 4; ++i)
                out += QLatin1Char('|') +
                       (r.has(GroupTurnoverRow::Amount(1u << i)) ? QString::number(r.amount(i), 'f', 2) : QString());
            out += QLatin1Char('\n');
        }
        return out.toStdString();
    }
    // A small book: opening balances, lines before, inside and after the
    // period, partial months at both ends, departments, projects and objects.
    void book() {
        account("2410", "Pirkėjai");
        account("2710", "Bankas");
        account("5000", "Pajamos", 3);
        account("6000", "Sąnaudos", 4);
        dictionary("Padal.db", 10, "Centras");
        dictionary("Padal.db", 12, "Filialas", 10);
        dictionary("Padal.db", 20, "Sandėlis");
        dictionary("projekt.db", 3, "Statyba");
        dictionary("projekt.db", 7, "Remontas");
        // The three balances fall before 2024, on its first day and in mid-February, so the same
        // row is opening balance for one period and turnover for another.
        balance("2710", "2023.12.31", 0, 1000, 0);
        balance("2410", "2024.01.01", 10, 0, 40);
        balance("5000", "2024.02.20", 0, 0, 15);
        const char *dates[] = {"2023.11.30", "2024.01.05", "2024.01.20", "2024.02.01", "2024.02.15",
                               "2024.03.10", "2024.03.25", "2024.04.02", "2024.05.31", "2024.06.15"};
        const char *departments[] = {"", "10", "12", "20"};
        // Project 12 has no entry in projekt.db, which brings a code without a name into the
        // comparison.
        const char *projects[] = {"", "3", "7", "12"};
        int n = 1;
        for (const char *d : dates) {
            for (int k = 0; k < 4; ++k, ++n) {
                // Each operation gets its own amount, so a line that is lost or counted twice
                // cannot be hidden by an equal one. Operation 1 has 10, operation 2 has 21, and
                // the last, operation 40 with k = 3, has 403.
                const double a = 10 * n + k;
                // The shifted indexes give the four lines of an operation different code
                // combinations. For k = 1, account 2410 gets department 10, project 3 and object
                // 7, while 5000 gets department 20 and no project. Debits and credits both add up
                // to a + a / 2.
                post(n, d,
                     {{"2410", 1, a, departments[k], projects[k], projects[(k + 1) % 4]},
                      {"5000", 2, a, departments[(k + 2) % 4], projects[(k + 3) % 4], ""},
                      {"6000", 1, a / 2, departments[k], "", projects[k]},
                      {"2710", 2, a / 2, "", projects[(k + 1) % 4], ""}});
            }
        }
        // The comparison of the two sources means something only if they agree at the start. A
        // failure here leaves book() but not the calling test, which carries on.
        ASSERT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
    }
};

TEST_F(GroupTurnover, WithoutGroupingOneRowPerAccountAndTheClosingRows) {
    account("2410", "Pirkėjai");
    account("4480", "Skolos", 2);
    account("6000", "Sąnaudos", 4);
    balance("2410", "2024.01.01", 0, 100, 0);
    balance("4480", "2023.12.31", 0, 0, 40);
    post(1, "2024.01.10", {{"6000", 1, 30}, {"4480", 2, 30}});
    post(2, "2024.02.10", {{"6000", 1, 5}, {"4480", 2, 5}});
    post(3, "2024.03.10", {{"6000", 1, 7}, {"4480", 2, 7}});
    // The January and February operations fall inside, 30 + 5 = 35, and the one of 7 in March
    // stays out. Account 4480 goes from -40 to -40 - 35 = -75. The first closing row sums the
    // positive balances, 100 + 35 = 135, and the second holds the negative ones without turnovers.
    const auto r = ledger::BuildGroupTurnover(params("2024.01.05", "2024.02.29"));
    EXPECT_EQ(dump(r.rows), std::string("2410|Pirkėjai|0|100.00|0.00|0.00|100.00\n"
                                           "4480|Skolos|0|-40.00|0.00|35.00|-75.00\n"
                                           "6000|Sąnaudos|0|0.00|35.00|0.00|35.00\n"
                                           "|               Iš viso:||100.00|35.00|35.00|135.00\n"
                                           "|||-40.00|||-75.00\n"));
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.codeTitle, QString());
}

TEST_F(GroupTurnover, ProjectsGiveAHeadingNamedRowsATotalAndAnEmptyRow) {
    account("2410", "Pirkėjai");
    account("5000", "Pajamos", 3);
    dictionary("projekt.db", 3, "Statyba");
    dictionary("projekt.db", 7, "Remontas");
    post(1, "2024.01.10", {{"2410", 1, 100, "", "3"}, {"5000", 2, 100, "", "3"}});
    // The two sides carry different projects. Account 2410 therefore splits into two groups, while
    // 5000 collects 100 + 50 = 150 in project 3 alone and shows the case without a total row.
    post(2, "2024.01.11", {{"2410", 1, 50, "", "7"}, {"5000", 2, 50, "", "3"}});
    GroupTurnoverParams p = params("2024.01.01", "2024.01.31");
    p.grouping = TurnoverGrouping::Project;
    const auto r = ledger::BuildGroupTurnover(p);
    EXPECT_EQ(dump(r.rows), std::string("2410|Pirkėjai|||||\n"
                                           "|Statyba|3|0.00|100.00|0.00|100.00\n"
                                           "|Remontas|7|0.00|50.00|0.00|50.00\n"
                                           "|Iš viso: 2410||0.00|150.00|0.00|150.00\n"
                                           "||||||\n"
                                           "5000|Pajamos|||||\n"
                                           "|Statyba|3|0.00|0.00|150.00|-150.00\n"
                                           "|               Iš viso:||0.00|150.00|150.00|150.00\n"
                                           "|||0.00|||-150.00\n"))
        << "one group row gets no total";
    EXPECT_EQ(r.codeTitle, QStringLiteral("Projektas"));
}

TEST_F(GroupTurnover, ABalanceDatedInsideThePeriodCountsAsTurnover) {
    account("2410", "Pirkėjai");
    balance("2410", "2023.12.31", 0, 70, 0);
    // Only the date separates this row from the one above. The debit of 20 moves to the turnover
    // column, and the half-cent credit is expected to show as 0.00, leaving 70 + 20 = 90 at the
    // end.
    balance("2410", "2024.01.15", 0, 20, 0.005);
    const auto r = ledger::BuildGroupTurnover(params("2024.01.01", "2024.01.31"));
    // first() needs a non-empty list, so the test stops here if nothing was built.
    ASSERT_GE(r.rows.size(), 1);
    EXPECT_EQ(dump({r.rows.first()}), std::string("2410|Pirkėjai|0|70.00|20.00|0.00|90.00\n"));
}

// The window normalises its period edit before building: a saved period's
// code stands for its first and last day, the neighbouring year's code for
// its own.
TEST_F(GroupTurnover, ASavedPeriodCodeTypedAsThePeriodMeansItsDays) {
    db::Folder::emptyTable(dataFolder(), QStringLiteral("PERIODAI.DB"));
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"2023", "2023.01.01", "2023.12.31"},
                                                   {"2024", "2024.01.01", "2024.12.31"},
                                                   {"2025", "2025.01.01", "2025.12.31"}}));
    account("4480", "Skolos", 2);
    account("6000", "Sąnaudos", 4);
    // The operations sit on the days just outside and just inside the year, with amounts 1, 2, 4
    // and 8, so any sum tells which days were counted. Expected are 1 in the opening balance, 2 +
    // 4 = 6 as turnover and no trace of the 8.
    post(1, "2023.12.31", {{"6000", 1, 1}, {"4480", 2, 1}});
    post(2, "2024.01.01", {{"6000", 1, 2}, {"4480", 2, 2}});
    post(3, "2024.12.31", {{"6000", 1, 4}, {"4480", 2, 4}});
    post(4, "2025.01.01", {{"6000", 1, 8}, {"4480", 2, 8}});

    // NormalizePeriodEdit takes no folder, so the shared session has to point at the test folder
    // while it runs. The old value goes back before the assertion, because a failing ASSERT
    // returns at once and would leave the session changed for later tests.
    const QString previous = core::session().dataFolder;
    core::session().dataFolder = dataFolder();
    QString period = QStringLiteral(" 2024 "), from, to;
    core::NormalizePeriodEdit(&period, &from, &to);
    core::session().dataFolder = previous;
    ASSERT_EQ(period, QStringLiteral("2024.01.01-2024.12.31"));

    // The dates are left empty here and then replaced by what the normalising step returned, so
    // the report runs on its result and not on dates written in the test.
    GroupTurnoverParams p = params("", "");
    p.periodText = period;
    p.dateFrom = from;
    p.dateTo = to;
    const auto r = ledger::BuildGroupTurnover(p);
    ASSERT_GE(r.rows.size(), 2);
    EXPECT_EQ(dump(r.rows.mid(0, 2)), std::string("4480|Skolos|0|-1.00|0.00|6.00|-7.00\n"
                                                  "6000|Sąnaudos|0|1.00|6.00|0.00|7.00\n"));
    EXPECT_EQ(ledger::groupTurnoverLabels(p).period, QStringLiteral("Ataskaitinis laikotarpis: 2024.01.01-2024.12.31"));
}

// Builds the same report from both sources for 8 periods and 6 sets of options and expects
// identical text. The lines serve as the reference, because they hold the exact dates.
TEST_F(GroupTurnover, MonthlyTurnoversGiveWhatTheLinesGive) {
    book();
    const struct {
        const char *from, *to;
    } periods[] = {{"2024.01.01", "2024.12.31"}, {"2024.01.10", "2024.03.20"}, {"2024.02.01", "2024.02.29"},
                   {"2024.02.10", "2024.02.20"}, {"2024.01.01", "2024.03.25"}, {"2024.01.20", "2024.05.31"},
                   {"2023.01.01", "2023.12.31"}, {"2024.03.25", "2024.03.31"}};
    const struct {
        TurnoverGrouping grouping;
        const char *department, *project, *object, *account;
        bool sub, totals;
    } options[] = {
        {TurnoverGrouping::None, "", "", "", "", false, false},
        {TurnoverGrouping::Department, "", "", "", "", false, true},
        {TurnoverGrouping::Project, "10", "", "", "", true, true},
        {TurnoverGrouping::Object, "", "3-7", "", "2410-5000", false, false},
        {TurnoverGrouping::Department, "10-20", "", "0-7", "", false, true},
        {TurnoverGrouping::None, "12", "7", "", "6000", false, false},
    };
    // Two empty reports would also be equal, so the printed rows are counted and the total has to
    // pass 200 for the comparison to prove anything.
    int compared = 0;
    for (const auto &per : periods)
        for (const auto &o : options) {
            GroupTurnoverParams p = params(per.from, per.to);
            p.grouping = o.grouping;
            p.department = QString::fromLatin1(o.department);
            p.project = QString::fromLatin1(o.project);
            p.object = QString::fromLatin1(o.object);
            p.account = QString::fromLatin1(o.account);
            p.addSubdepartments = o.sub;
            p.mainDepartmentTotals = o.totals;
            const std::string months = dump(ledger::BuildGroupTurnover(p).rows);
            p.source = GroupTurnoverParams::Source::Lines;
            const std::string lines = dump(ledger::BuildGroupTurnover(p).rows);
            EXPECT_EQ(months, lines) << per.from << "-" << per.to << " " << int(o.grouping) << " " << o.department;
            compared += int(std::count(lines.begin(), lines.end(), '\n'));
        }
    EXPECT_GT(compared, 200);

    // Whole months are read from the turnovers, partial ones from the lines.
    db::Query q(dataFolder());
    // Makes the monthly turnovers differ from the lines on purpose, so the result shows which
    // source was read. Both February operations without department and project carry object 3, and
    // the report is expected to rise by 1000 just once. ifnull also catches codes stored as null.
    q.exec(QStringLiteral("UPDATE %1 SET Dsuma = Dsuma + 1000 WHERE Bsask = '2410' AND Data = '2024.02' "
                          "AND ifnull(Pkodas, 0) = 0 AND ifnull(Projekt, '') = ''")
               .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("dkapm.db"))));
    GroupTurnoverParams p = params("2024.01.10", "2024.03.20");
    p.account = QStringLiteral("2410");
    // value(0) gives a default row when the list is empty, where indexing would be invalid.
    const double months = ledger::BuildGroupTurnover(p).rows.value(0).DSuma;
    p.source = GroupTurnoverParams::Source::Lines;
    EXPECT_DOUBLE_EQ(months - ledger::BuildGroupTurnover(p).rows.value(0).DSuma, 1000);
    // With this start no whole month is left in the period: February lacks its first day and March
    // ends on the 20th.
    p.dateFrom = QStringLiteral("2024.02.02");
    p.source = GroupTurnoverParams::Source::MonthlyTurnovers;
    EXPECT_EQ(dump(ledger::BuildGroupTurnover(p).rows), [&] {
        p.source = GroupTurnoverParams::Source::Lines;
        return dump(ledger::BuildGroupTurnover(p).rows);
    }()) << "February is partial";
}

TEST_F(GroupTurnover, SubdepartmentsCountUnderTheirMainDepartment) {
    account("6000", "Sąnaudos", 4);
    dictionary("Padal.db", 10, "Centras");
    dictionary("Padal.db", 12, "Filialas", 10);
    dictionary("Padal.db", 20, "Sandėlis");
    // Department 12 belongs to 10, and 20 has no main department. The amounts 5, 7 and 11 give a
    // different sum for each combination, so 11 means department 10 alone and 16 means 10 together
    // with 12.
    post(1, "2024.01.10", {{"6000", 1, 5, "12"}, {"6000", 1, 7, "20"}, {"6000", 1, 11, "10"}});
    GroupTurnoverParams p = params("2024.01.01", "2024.01.31");
    p.department = QStringLiteral("10");
    EXPECT_EQ(ledger::BuildGroupTurnover(p).rows.value(0).DSuma, 11);
    p.addSubdepartments = true;
    EXPECT_EQ(ledger::BuildGroupTurnover(p).rows.value(0).DSuma, 16);
    // Grouped by department with main-department subtotals.
    p.department.clear();
    // Subtotals follow the main department: 11 + 5 = 16 for department 10, while 20 counts as its
    // own main department with 7. The account total then adds the groups once, 16 + 7 = 23, and
    // not the subtotals on top of them.
    p.grouping = TurnoverGrouping::Department;
    p.mainDepartmentTotals = true;
    const auto r = ledger::BuildGroupTurnover(p);
    EXPECT_EQ(dump(r.rows), std::string("6000|Sąnaudos|||||\n"
                                           "|Centras|10|0.00|11.00|0.00|11.00\n"
                                           "|Filialas|12|0.00|5.00|0.00|5.00\n"
                                           "|Iš viso pagal pagr.padalinį: 10||0.00|16.00|0.00|16.00\n"
                                           "||||||\n"
                                           "|Sandėlis|20|0.00|7.00|0.00|7.00\n"
                                           "|Iš viso pagal pagr.padalinį: 20||0.00|7.00|0.00|7.00\n"
                                           "||||||\n"
                                           "|Iš viso: 6000||0.00|23.00|0.00|23.00\n"
                                           "||||||\n"
                                           "|               Iš viso:||0.00|23.00|0.00|23.00\n"
                                           "|||0.00|||0.00\n"));
    EXPECT_EQ(r.labels.department, QString());
}

TEST_F(GroupTurnover, InvestmentProjectsComeFromTheLines) {
    account("1200", "Statyba");
    dictionary("InvestProjekt.db", 4, "Sandėlio statyba");
    post(1, "2024.01.10", {{"1200", 1, 60, "", "1"}, {"1200", 1, 40, "", "2"}, {"1200", 1, 25, "", "3"}});
    db::Query q(dataFolder());
    // post() has no argument for the investment project, so it is set afterwards, with the project
    // code serving as a key to tell the lines apart. Codes 1 and 3 become 4, giving 60 + 25 = 85,
    // and code 2 becomes 9, which has no dictionary entry. Only buh2.db changes, so these amounts
    // can come from nowhere but the lines.
    q.exec(QStringLiteral("UPDATE %1 SET InvestPr = CASE Projekt WHEN '1' THEN 4 WHEN '2' THEN 9 ELSE 4 END")
               .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("buh2.db"))));
    GroupTurnoverParams p = params("2024.01.01", "2024.01.31");
    p.grouping = TurnoverGrouping::InvestProject;
    const auto r = ledger::BuildGroupTurnover(p);
    EXPECT_EQ(dump(r.rows.mid(0, 3)), std::string("1200|Statyba|||||\n"
                                                     "|Sandėlio statyba|4|0.00|85.00|0.00|85.00\n"
                                                     "||9|0.00|40.00|0.00|40.00\n"))
        << "a code missing from the dictionary keeps its amounts";
    EXPECT_EQ(r.codeTitle, QStringLiteral("InvestPr"));
}

TEST_F(GroupTurnover, RangesAndBadInput) {
    // The last argument marks 24 as a summary account, which is what the first case below relies
    // on.
    account("24", "Pirkėjai", 1, 1);
    account("2410", "Pirkėjai LT");
    account("2411", "Pirkėjai ES");
    account("2510", "Kita");
    // The account code doubles as the operation number, which keeps the numbers distinct. Each
    // account gets a debit of 1, enough to earn it a row.
    for (const char *a : {"24", "2410", "2411", "2510"}) post(QString::fromLatin1(a).toInt(), "2024.01.10", {{a, 1, 1}});
    const struct {
        const char *account;
        const char *period_from, *period_to;
        QStringList expected;
    } cases[] = {
        {"24", "2024.01.01", "2024.01.31", {"24", "2410", "2411"}},  // a summary account takes its sub-accounts
        {"2410", "2024.01.01", "2024.01.31", {"2410"}},
        {"2411-", "2024.01.01", "2024.01.31", {"2411", "2510"}},
        {"-2410", "2024.01.01", "2024.01.31", {"24", "2410"}},
        {"24'%", "2024.01.01", "2024.01.31", {}},
        {"", "2024.01.31", "2024.01.01", {}},  // typed backwards: an empty report
    };
    for (const auto &c : cases) {
        GroupTurnoverParams p = params(c.period_from, c.period_to);
        p.account = QString::fromLatin1(c.account);
        QStringList got;
        for (const GroupTurnoverRow &r : ledger::BuildGroupTurnover(p).rows)
            if (r.kind == Kind::Account) got << r.Bsask;
        EXPECT_EQ(got, c.expected) << c.account;
    }
    // The accounts stay in SASK.DB, so the dump below also shows that an account without amounts
    // gets no row.
    for (const char *t : {"buh2.db", "Buh1.db", "dkapm.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    EXPECT_EQ(dump(ledger::BuildGroupTurnover(params("2024.01.01", "2024.01.31")).rows),
              std::string("|               Iš viso:||0.00|0.00|0.00|0.00\n|||0.00|||0.00\n"))
        << "an empty ledger gives the closing rows only";
    for (const char *a : {"24", "2410", "2411", "2510"}) post(QString::fromLatin1(a).toInt(), "2024.01.10", {{a, 1, 1}});
    GroupTurnoverParams p = params("2024.01.01", "2024.01.31");
    // Text without digits is read as code 0, and the posted lines have neither department nor
    // project, so all four accounts match: 4 rows plus 2 closing rows make 6. The labels still
    // show the text as typed.
    p.department = QStringLiteral("ab");
    p.project = QStringLiteral("x-y");
    const auto r = ledger::BuildGroupTurnover(p);
    EXPECT_EQ(r.rows.size(), 6) << "letters are department and project 0 to 0";
    EXPECT_EQ(r.labels.department, QStringLiteral("Padalinys:ab"));
    EXPECT_EQ(r.labels.project, QStringLiteral("Projektas:x-y"));
}

TEST_F(GroupTurnover, LabelsNameOneAccountAndOneDepartment) {
    account("2410", "Pirkėjai");
    dictionary("Padal.db", 3, "Vilnius");
    GroupTurnoverParams p = params("2024.01.01", "2024.01.31");
    p.account = QStringLiteral("2410");
    p.department = QStringLiteral("3");
    p.object = QStringLiteral("1-4");
    // Labels are made from the parameters and the dictionaries alone, so no operation is posted. A
    // single account or department is followed by two spaces and its name, a range is shown as
    // typed, and an unused filter gives an empty label.
    const auto l = ledger::groupTurnoverLabels(p);
    EXPECT_EQ(l.period, QStringLiteral("Ataskaitinis laikotarpis: 2024.01.01-2024.01.31"));
    EXPECT_EQ(l.account, QStringLiteral("Sąskaita: 2410  Pirkėjai"));
    EXPECT_EQ(l.department, QStringLiteral("Padalinys:3  Vilnius"));
    EXPECT_EQ(l.project, QString());
    EXPECT_EQ(l.object, QStringLiteral("Objektas:1-4"));
}

TEST_F(GroupTurnover, ACancelKeepsTheRowsBuiltSoFar) {
    account("2410", "Pirkėjai");
    account("5000", "Pajamos", 3);
    post(1, "2024.01.10", {{"2410", 1, 9}, {"5000", 2, 9}});
    // The gauge climbs through the collection, then starts over for the
    // accounts: a cancel once the second account (50%) is reached.
    struct StopAtSecondAccount : ledger::WorkProgress {
        qint64 last = 0;
        bool accounts = false;
        void step(qint64 percent) override {
            // A percentage lower than the one before is the only sign that the second pass has
            // begun. Without this flag the first pass would trigger the cancel as soon as it
            // reached 50. With two accounts, the second one starts at 50.
            if (percent < last) accounts = true;
            last = percent;
        }
        bool cancelRequested() override { return accounts && last >= 50; }
    } progress;
    const auto r = ledger::BuildGroupTurnover(params("2024.01.01", "2024.01.31"), &progress);
    EXPECT_TRUE(r.cancelled);
    // The first account is finished and kept, the second is not started, and the closing rows are
    // left out as well.
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows.first().Bsask, QStringLiteral("2410"));
}

TEST_F(GroupTurnover, TheSheetHoldsLabelsTitlesAndNumbers) {
    account("2410", "Pirkėjai");
    post(1, "2024.01.10", {{"2410", 1, 12.5, "", "3"}});
    GroupTurnoverParams p = params("2024.01.01", "2024.01.31");
    p.project = QStringLiteral("3");
    p.grouping = TurnoverGrouping::Project;
    const auto r = ledger::BuildGroupTurnover(p);
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Sąskaitų apyvarta"));
    // The date is passed in as a fixed value, so the cell that shows it can be compared exactly.
    ledger::fillGroupTurnoverSheet(s, r, QStringLiteral("Sąskaitų apyvarta"), QDate(2024, 2, 3));
    // Cells are addressed by row, then column. Labels and the date stand above the titles in row
    // 6, and report rows start at row 7: the account heading, then project 3, then the two closing
    // rows in 9 and 10. A single group adds no total row, which would shift the closing rows down.
    EXPECT_EQ(s.cell(3, 1).text, QStringLiteral("Projektas:3"));
    EXPECT_EQ(s.cell(2, 3).text, QStringLiteral("Sąskaitų apyvarta"));
    EXPECT_EQ(s.cell(5, 1).text, QStringLiteral("2024.02.03"));
    EXPECT_EQ(s.cell(6, 3).text, QStringLiteral("Projektas"));
    EXPECT_EQ(s.cell(6, 7).text, QStringLiteral("Likutis pabaigai"));
    EXPECT_TRUE(s.format(6, 1).bold);
    EXPECT_EQ(s.rowHeight(6), 25);
    EXPECT_EQ(s.columnWidth(2), 40);
    // The account code has to be a text cell although it consists of digits, while the project
    // code and the amounts are numbers.
    EXPECT_EQ(s.cell(7, 1).kind, excel::CellKind::Text);
    EXPECT_EQ(s.cell(7, 1).text, QStringLiteral("2410"));
    EXPECT_EQ(s.cell(7, 4).kind, excel::CellKind::Empty) << "a heading has no amounts";
    EXPECT_EQ(s.cell(8, 3).number, 3);
    EXPECT_EQ(s.cell(8, 5).kind, excel::CellKind::Number);
    EXPECT_EQ(s.cell(8, 5).number, 12.5);
    EXPECT_EQ(s.format(8, 5).numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(s.cell(10, 5).kind, excel::CellKind::Empty) << "the credit closing row has no turnover";
    // The only balance is the debit of 12.5, so the credit closing row ends at a written 0 and not
    // at an empty cell.
    EXPECT_EQ(s.cell(10, 7).number, 0);
}

}  // namespace
