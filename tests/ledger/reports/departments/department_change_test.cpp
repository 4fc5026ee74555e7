/*
 * Checks the report that sets accounts against departments, with the period's change in each cell.
 * Tests post single lines with line(), build the report from params() and compare its trimmed text
 * through grid(); others look at the labels, the CSV bytes and the sheet cells. The last test
 * leaves the report aside and runs its SQL next to the reference statement from oldLinesSql(),
 * which must give equal rows in equal order. The departments and accounts that SetUp() inserts
 * decide the columns and the signs expected throughout.
 */
#include "core/ledger/ledger_posting.h"
#include "core/text_helpers.h"
#include "ledger/reports/department_change.h"
#include "ledger/reports/report_book.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/query_rows.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ledger::DepartmentChangeParams;

// The statement of the sums before the accounts of the lines were sought one
// by one: the rewrite must give its rows.
QString oldLinesSql(const QString &folder, bool departments, bool projects, bool objects, bool accounts) {
    // The column names come from the tables' definitions through indexedColumn(), so the statement
    // is built for the folder it will run on.
    const db::TableDef lines = db::Folder::tableDef(folder, QStringLiteral("buh2.db"));
    const db::TableDef chart = db::Folder::tableDef(folder, QStringLiteral("SASK.DB"));
    const QString date = ledger::indexedColumn(lines, QStringLiteral("Rdata"));
    const QString acc = ledger::indexedColumn(lines, QStringLiteral("Bsask"));
    const QString chartKey = ledger::indexedColumn(chart, QStringLiteral("BSASK"));
    // Sums debit minus credit per account and department. A line without a side falls into the
    // ELSE branch and is subtracted like a credit, and a missing department counts as 0. The
    // account type comes from a subquery, so an account absent from the chart keeps its row with a
    // null type.
    QString sql = QStringLiteral("SELECT b.Bsask, ifnull(b.Pkodas, 0), sum(CASE WHEN b.Sapoz = 1 THEN b.Suma ELSE -b.Suma END), "
                                 "(SELECT s.SATIP FROM %1 s WHERE s.%2 = b.Bsask) "
                                 "FROM %3 b WHERE b.%4 <= :datag AND b.%4 >= :datap")
                      .arg(db::Folder::sqlName(folder, "SASK.DB"), chartKey, db::Folder::sqlName(folder, "buh2.db"), date);
    // Each filter adds its own pair of placeholders only when it is on, so the caller must bind
    // just the names that occur in the text.
    if (departments) sql += QStringLiteral(" AND ifnull(b.Pkodas, 0) >= :pf AND ifnull(b.Pkodas, 0) <= :pt");
    if (projects)
        sql += QStringLiteral(" AND CAST(ifnull(b.Projekt, '') AS INTEGER) >= :jf AND CAST(ifnull(b.Projekt, '') AS INTEGER) <= :jt");
    // The cast compares numbers, not text: 12 lies above 9, and a blank or a word reads as 0.
    if (objects)
        sql += QStringLiteral(" AND CAST(ifnull(b.Objekt, '') AS INTEGER) >= :of AND CAST(ifnull(b.Objekt, '') AS INTEGER) <= :ot");
    if (accounts) sql += QStringLiteral(" AND b.%1 >= :af AND b.%1 <= :at").arg(acc);
    // The account order is part of what the comparison checks, since the rows are joined in the
    // order they arrive.
    sql += QStringLiteral(" GROUP BY 1, 2 ORDER BY b.%1").arg(acc);
    return sql;
}

class DepartmentChange : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        for (const char *t : {"SASK.DB", "buh2.db", "Buh1.db", "dkapm.db", "Padal.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // These codes become the report's columns. 0, 6 and 9 are absent, and the tests use 0 and
        // 9 for amounts that have no column.
        for (int d : {2, 3, 4, 5, 7}) department(d, QStringLiteral("Skyrius %1").arg(d));
        // There is one account of each type from 1 to 4; types 2 and 3 are the ones whose sign the
        // report turns.
        account("2410", "Pirkėjai", 1);
        account("3000", "Kapitalas", 2);
        account("5000", "Pajamos", 3);
        account("6000", "Sąnaudos", 4);
    }
    // The values go in by position, so their order must match the fields of SASK.DB.
    void account(const char *code, const char *name, int type) {
        testsupport::AppendValues(dataFolder(), QStringLiteral("SASK.DB"),
                                  {QString::fromUtf8(code), QString::fromUtf8(name), type, QVariant(), 0});
    }
    void department(int code, const QString &name) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("Padal.db"), {{"Kodas", qint64(code)}, {"Pava", name}});
    }
    // One line per call, each its own operation.
    void line(const char *date, const char *account, int side, double amount, const char *dept,
              const char *project = "", const char *object = "") {
        // The function is qualified because this method hides it. A single line is posted with no
        // opposite side, which keeps every expected sum down to the lines a test names.
        core::OperationLine l = reportbook::line({account, side, amount});
        l.Pkodas = QString::fromLatin1(dept);
        l.Projekt = QString::fromLatin1(project);
        l.Objekt = QString::fromLatin1(object);
        // The number grows before use, so no two calls in a test share an operation.
        reportbook::post(dataFolder(), reportbook::header(1, ++number_, date), {l}, core::HeaderFields::Card);
    }
    DepartmentChangeParams params() const {
        DepartmentChangeParams p;
        p.dataFolder = dataFolder();
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        return p;
    }
    // Writes one text line per row, starting with the heading row. Cells are trimmed, so padding
    // has to be checked separately where it matters.
    static std::string grid(const ledger::DepartmentChangeResult &r) {
        QString out;
        for (QStringList l : r.texts()) {
            for (QString &c : l) c = c.trimmed();
            out += l.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
        return out.toStdString();
    }
    int number_ = 0;
};

TEST_F(DepartmentChange, IncomeAndEquityTurnTheirSign) {
    // Each account gets credit 500 and debit 100, so debit minus credit is -400. Account 2410 of
    // type 1 keeps that, while 3000 and 5000 of types 2 and 3 show 400.
    for (const char *a : {"5000", "2410", "3000"}) {
        line("2024.03.05", a, 2, 500, "2");
        line("2024.03.06", a, 1, 100, "2");
    }
    line("2024.02.28", "2410", 1, 1, "2");  // before the period
    line("2024.04.01", "2410", 1, 1, "2");  // after it
    line("2024.03.10", "6000", 1, 7.5, "0");  // department 0 has no column
    line("2024.03.10", "6000", 1, 2.5, "5");
    line("2024.03.10", "6000", 1, 3, "9");  // missing from the departments
    const auto r = ledger::BuildDepartmentChange(params());
    // Of the three March lines on 6000 only the 2.50 of department 5 is shown; the 7.50 and the 3
    // are dropped without an extra column or a total.
    EXPECT_EQ(grid(r), "Sąskaita|2|3|4|5|7\n"
                       "2410|-400.00||||\n"
                       "3000|400.00||||\n"
                       "5000|400.00||||\n"
                       "6000||||2.50|\n");
    // grid() trims its cells, so the width of 12 is checked on the raw text. Row 0 is the heading
    // and column 0 the account.
    EXPECT_EQ(r.texts().at(1).at(1), core::PadNumberLeft(QStringLiteral("-400.00"), 12));
}

TEST_F(DepartmentChange, AllAccountsListsThoseWithoutPostings) {
    line("2024.03.05", "6000", 1, 10, "3");
    DepartmentChangeParams p = params();
    EXPECT_EQ(grid(ledger::BuildDepartmentChange(p)), "Sąskaita|2|3|4|5|7\n6000||10.00|||\n");
    // The same postings are used twice; only this flag brings in the accounts that have no lines.
    p.allAccounts = true;
    EXPECT_EQ(grid(ledger::BuildDepartmentChange(p)), "Sąskaita|2|3|4|5|7\n"
                                                        "2410|||||\n"
                                                        "3000|||||\n"
                                                        "5000|||||\n"
                                                        "6000||10.00|||\n");
}

TEST_F(DepartmentChange, FiltersAreBoundAndCompareNumbers) {
    // The amounts are powers of two, so any sum in the grid tells exactly which lines passed the
    // filters.
    line("2024.03.05", "6000", 1, 1, "2", "3", "1");
    line("2024.03.05", "6000", 1, 2, "3", "12", "1");
    line("2024.03.05", "6000", 1, 4, "4", "9", "20");
    line("2024.03.05", "6000", 1, 8, "5", "4", "2");
    line("2024.03.05", "2410", 1, 16, "3");
    line("2024.03.05", "24", 1, 32, "3");
    // A range of departments also narrows the columns, while the other filters leave them all in
    // place. "2-" has no upper end and takes objects 2 and 20. The account with a quote and a
    // percent sign must match nothing and leave just the heading, which shows it is handled as a
    // value and not as SQL or a pattern.
    const struct {
        const char *department, *project, *object, *account;
        const char *expected;
    } cases[] = {
        {"3-5", "", "", "", "Sąskaita|3|4|5\n24|32.00||\n2410|16.00||\n6000|2.00|4.00|8.00\n"},
        {"", "3-9", "", "6000", "Sąskaita|2|3|4|5|7\n6000|1.00||4.00|8.00|\n"},  // 12 > 9 as numbers
        {"", "", "2-", "", "Sąskaita|2|3|4|5|7\n6000|||4.00|8.00|\n"},
        {"", "", "", "24", "Sąskaita|2|3|4|5|7\n24||32.00|||\n"},  // only account 24
        {"", "", "", "24'%", "Sąskaita|2|3|4|5|7\n"},
        {"x-y", "", "", "", "Sąskaita\n"},  // letters read as 0: department 0 has no column
    };
    for (const auto &c : cases) {
        DepartmentChangeParams p = params();
        p.department = QString::fromLatin1(c.department);
        p.project = QString::fromLatin1(c.project);
        p.object = QString::fromLatin1(c.object);
        p.account = QString::fromLatin1(c.account);
        EXPECT_EQ(grid(ledger::BuildDepartmentChange(p)), c.expected) << c.department << c.project << c.object << c.account;
    }
}

TEST_F(DepartmentChange, LabelsNameOneDepartment) {
    DepartmentChangeParams p = params();
    // A single code brings the department's name into the label, the account range is shown as
    // typed, and a filter left empty gives an empty label. No postings are needed for this.
    p.department = QStringLiteral("3");
    p.account = QStringLiteral("2410-2419");
    const auto r = ledger::BuildDepartmentChange(p);
    EXPECT_EQ(r.departmentLabel, QStringLiteral("Padalinys:3  Skyrius 3    "));
    EXPECT_EQ(r.accountLabel, QStringLiteral("Sąskaita: 2410-2419"));
    EXPECT_EQ(r.projectLabel, QString());
    EXPECT_EQ(r.periodLabel, QStringLiteral("Ataskaitinis laikotarpis: 2024.03.01-2024.03.31"));
}

TEST_F(DepartmentChange, CsvAndSheet) {
    line("2024.03.05", "5000", 2, 1234.5, "3");
    account("6100", "Šildymas", 4);
    line("2024.03.05", "6100", 1, 20, "7");
    const auto r = ledger::BuildDepartmentChange(params());
    // The 03 in the name is the month of the date passed in.
    EXPECT_EQ(ledger::departmentChangeCsvName(QStringLiteral("2024.03.01")), QStringLiteral("PadaliniuAp03.csv"));
    const QByteArray csv = ledger::departmentChangeCsv(r);
    // Every cell ends with a semicolon, the last one included, and amounts carry no padding. The
    // byte E0 is "ą" in Windows-1257.
    EXPECT_EQ(csv, QByteArray("S\xe0skaita;2;3;4;5;7;\r\n5000;;1234.50;;;;\r\n6100;;;;;20.00;\r\n"));
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("PadaliniuAp"));
    ledger::fillDepartmentChangeSheet(s, r);
    EXPECT_EQ(s.cell(1, 1).text, QStringLiteral("Sąskaita"));
    // Rows and columns count from 1 and column 1 holds the accounts, so column 3 is department 3.
    // The heading is stored as a number without the two-decimal format, otherwise it would read
    // 3.00.
    EXPECT_EQ(s.cell(1, 3).number, 3);
    EXPECT_EQ(s.format(1, 3).numberFormat, QString());
    EXPECT_EQ(s.cell(2, 1).text, QStringLiteral("5000"));
    EXPECT_EQ(s.cell(2, 3).kind, excel::CellKind::Number);
    EXPECT_EQ(s.cell(2, 3).number, 1234.5);
    EXPECT_EQ(s.format(2, 3).numberFormat, QStringLiteral("0.00"));
    // A department without an amount stays an empty cell, not a zero.
    EXPECT_EQ(s.cell(2, 2).kind, excel::CellKind::Empty);
}


// The lines sought account by account give the old statement's rows, with
// blanks in the account, date, department, side and amount, and letter case
// in the accounts; the book is never walked whole.
TEST_F(DepartmentChange, TheAccountByAccountStatementGivesTheOldRows) {
    line("2024.03.02", "2410", 1, 10, "2");
    line("2024.03.05", "5000", 2, 7.5, "");
    // This line lies outside the March cases but inside those that start in February or have no
    // lower date. Together with the lines of 03.31 and 04.01 it tests both ends of the period.
    line("2024.02.28", "6000", 1, 3, "3", "1", "2");
    line("2024.03.31", "6000", 1, 4, "3", "1");
    line("2024.04.01", "6000", 1, 99, "3");
    // Writes straight into buh2.db, past the posting, so that single fields can be left null.
    const auto raw = [&](const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("buh2.db"), values);
    };
    // The two spellings of one account differ only in case; both statements must group, order and
    // look them up alike.
    raw({{"Dtip", 9}, {"Dnum", 1}, {"Bsask", "abc"}, {"Rdata", "2024.03.10"}, {"Sapoz", 1}, {"Suma", 2}});
    raw({{"Dtip", 9}, {"Dnum", 2}, {"Bsask", "ABC"}, {"Rdata", "2024.03.11"}, {"Sapoz", 2}, {"Suma", 1}, {"Pkodas", 5}});
    // The next four lines lack, in turn, the account, the date, the side and the amount. The
    // undated one fails every date comparison, even with an empty lower bound, and the one without
    // a side enters the reference sum as -8.
    raw({{"Dtip", 9}, {"Dnum", 3}, {"Rdata", "2024.03.12"}, {"Sapoz", 1}, {"Suma", 6}});
    raw({{"Dtip", 9}, {"Dnum", 4}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", 6}});
    raw({{"Dtip", 9}, {"Dnum", 5}, {"Bsask", "5000"}, {"Rdata", "2024.03.13"}, {"Suma", 8}, {"Pkodas", 0}});
    raw({{"Dtip", 9}, {"Dnum", 6}, {"Bsask", "6000"}, {"Rdata", "2024.03.14"}, {"Sapoz", 1}});
    struct Case {
        const char *from, *to;
        bool departments, projects, objects, accounts;
    };
    // An empty lower date admits every dated line, since any text is at least as great as an empty
    // one, and "9999" does the same for the upper end.
    for (const Case &c : {Case{"2024.03.01", "2024.03.31", false, false, false, false},
                          Case{"", "2024.03.31", true, false, false, false}, Case{"2024.02.01", "2024.03.31", false, true, true, false},
                          Case{"2024.03.01", "2024.03.31", false, false, false, true}, Case{"", "9999", true, true, true, true}}) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.departments) + std::to_string(c.accounts));
        const QList<QPair<QString, QVariant>> binds{
            {"datap", QString::fromLatin1(c.from)}, {"datag", QString::fromLatin1(c.to)}, {"pf", 0}, {"pt", 4},
            {"jf", 0},  {"jt", 1},  {"of", 0}, {"ot", 5}, {"af", "2410"}, {"at", "6000"}};
        QList<QPair<QString, QVariant>> used;
        const QString before = oldLinesSql(dataFolder(), c.departments, c.projects, c.objects, c.accounts);
        // Keeps only the binds whose placeholder the statement contains. The plain text search is
        // enough because no name here is the beginning of another.
        for (const auto &b : binds)
            if (before.contains(u':' + b.first)) used << b;
        // The reference statement runs before the plan check is created, so only the report's own
        // statement is held to it.
        const QStringList want = testsupport::QueryRows(dataFolder(), before, used);
        testsupport::QueryPlanCheck plans(dataFolder(), {"sask"});
        const QString now = ledger::departmentChangeLinesSql(dataFolder(), c.departments, c.projects, c.objects, c.accounts);
        EXPECT_EQ(testsupport::QueryRows(dataFolder(), now, used).join(u'\n').toStdString(), want.join(u'\n').toStdString());
        EXPECT_EQ(plans.violations().join(u'\n').toStdString(), "");
        // Two empty results would also be equal, so each case must return at least one row to
        // prove anything.
        EXPECT_FALSE(want.isEmpty());
    }
}

}  // namespace
