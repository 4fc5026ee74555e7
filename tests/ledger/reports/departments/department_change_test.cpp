#include "core/ledger/ledger_posting.h"
#include "core/text_helpers.h"
#include "ledger/reports/department_change.h"
#include "ledger/reports/report_book.h"
#include "platform/db/db.h"
#include "platform/excel/workbook.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ledger::DepartmentChangeParams;

class DepartmentChange : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        for (const char *t : {"SASK.DB", "buh2.db", "Buh1.db", "dkapm.db", "Padal.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (int d : {2, 3, 4, 5, 7}) department(d, QStringLiteral("Skyrius %1").arg(d));
        account("2410", "Pirkėjai", 1);
        account("3000", "Kapitalas", 2);
        account("5000", "Pajamos", 3);
        account("6000", "Sąnaudos", 4);
    }
    void account(const char *code, const char *name, int type) {
        db::Table t(dataFolder(), QStringLiteral("SASK.DB"));
        t.open();
        t.appendRecord({QString::fromUtf8(code), QString::fromUtf8(name), type, QVariant(), 0});
    }
    void department(int code, const QString &name) {
        db::Table t(dataFolder(), QStringLiteral("Padal.db"));
        t.open();
        t.insert();
        t.field("Kodas").setAsInteger(code);
        t.field("Pava").setAsString(name);
        t.post();
    }
    // One line per call, each its own operation.
    void line(const char *date, const char *account, int side, double amount, const char *dept,
              const char *project = "", const char *object = "") {
        core::OperationLine l = reportbook::line({account, side, amount});
        l.Pkodas = QString::fromLatin1(dept);
        l.Projekt = QString::fromLatin1(project);
        l.Objekt = QString::fromLatin1(object);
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
    EXPECT_EQ(grid(r), "Sąskaita|2|3|4|5|7\n"
                       "2410|-400.00||||\n"
                       "3000|400.00||||\n"
                       "5000|400.00||||\n"
                       "6000||||2.50|\n");
    EXPECT_EQ(r.texts().at(1).at(1), core::PadNumberLeft(QStringLiteral("-400.00"), 12));
}

TEST_F(DepartmentChange, AllAccountsListsThoseWithoutPostings) {
    line("2024.03.05", "6000", 1, 10, "3");
    DepartmentChangeParams p = params();
    EXPECT_EQ(grid(ledger::BuildDepartmentChange(p)), "Sąskaita|2|3|4|5|7\n6000||10.00|||\n");
    p.allAccounts = true;
    EXPECT_EQ(grid(ledger::BuildDepartmentChange(p)), "Sąskaita|2|3|4|5|7\n"
                                                        "2410|||||\n"
                                                        "3000|||||\n"
                                                        "5000|||||\n"
                                                        "6000||10.00|||\n");
}

TEST_F(DepartmentChange, FiltersAreBoundAndCompareNumbers) {
    line("2024.03.05", "6000", 1, 1, "2", "3", "1");
    line("2024.03.05", "6000", 1, 2, "3", "12", "1");
    line("2024.03.05", "6000", 1, 4, "4", "9", "20");
    line("2024.03.05", "6000", 1, 8, "5", "4", "2");
    line("2024.03.05", "2410", 1, 16, "3");
    line("2024.03.05", "24", 1, 32, "3");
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
    EXPECT_EQ(ledger::departmentChangeCsvName(QStringLiteral("2024.03.01")), QStringLiteral("PadaliniuAp03.csv"));
    const QByteArray csv = ledger::departmentChangeCsv(r);
    EXPECT_EQ(csv, QByteArray("S\xe0skaita;2;3;4;5;7;\r\n5000;;1234.50;;;;\r\n6100;;;;;20.00;\r\n"));
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("PadaliniuAp"));
    ledger::fillDepartmentChangeSheet(s, r);
    EXPECT_EQ(s.cell(1, 1).text, QStringLiteral("Sąskaita"));
    EXPECT_EQ(s.cell(1, 3).number, 3);
    EXPECT_EQ(s.format(1, 3).numberFormat, QString());
    EXPECT_EQ(s.cell(2, 1).text, QStringLiteral("5000"));
    EXPECT_EQ(s.cell(2, 3).kind, excel::CellKind::Number);
    EXPECT_EQ(s.cell(2, 3).number, 1234.5);
    EXPECT_EQ(s.format(2, 3).numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(s.cell(2, 2).kind, excel::CellKind::Empty);
}

}  // namespace
