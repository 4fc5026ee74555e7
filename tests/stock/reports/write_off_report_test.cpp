// The stock write-off report: the worked example grouped by expense account
// in the short and totals-only forms, the detailed form's document rows,
// runs of one goods item and price, empty periods, the department list with
// main departments, bound value lists, a cancel.
#include "stock/reports/report_fixture.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "stock/reports/write_off_report.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using stock::StockWriteOffReport;
using stock::WriteOffForm;
using stock::WriteOffReportParams;

// The rows as "kind:cell|cell|..." with the numbers' padding removed.
QStringList texts(const StockWriteOffReport &r) {
    // Six cells per row give five bars. Trimming means these tests check the cells' values and not
    // their column widths.
    QStringList out;
    for (const stock::WriteOffRow &row : r.rows()) {
        QStringList cells;
        for (const QString &c : row.cells)
            cells << c.trimmed();
        out << QString::number(int(row.kind)) + u':' + cells.join(u'|');
    }
    return out;
}

class WriteOffReportTest : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        // Quantities get three decimals, hence 2.000 in the expected rows. It has to be set before
        // params is called, because that is where the company's decimals are read.
        core::companySettings().company.Pr_Kiek = 3;
        turnoverExample();
        // Giving the two write-offs different expense accounts is what makes two groups out of the
        // example.
        sql(QStringLiteral("UPDATE %1 SET Bsask = '6209' WHERE Nr = 1"), ddf::atsnur2::table_);
        sql(QStringLiteral("UPDATE %1 SET Bsask = '6210' WHERE Nr = 2"), ddf::atsnur2::table_);
        // Only 6209 gets a name, leaving 6210 to show what a heading looks like for an account
        // missing from the table.
        put(ddf::SASK::table_, {{"BSASK", "6209"}, {"SAPAV", "Nurašymų sąnaudos"}});
    }
    void sql(const QString &statement, const char *table) {
        db::Query(dataFolder()).exec(statement.arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(table))));
    }
    // By default the report covers March, ungrouped and in the short form. The period's text and
    // its two end dates are separate fields, so a test that moves an end date leaves the text as
    // it was.
    WriteOffReportParams params(const char *grouping = "", WriteOffForm form = WriteOffForm::Short) const {
        WriteOffReportParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.periodStart = QStringLiteral("2024.03.01");
        p.periodEnd = QStringLiteral("2024.03.31");
        p.grouping = QString::fromUtf8(grouping);
        p.form = form;
        p.decimals = stock::ReportDecimals::company();
        return p;
    }
    QStringList run(const WriteOffReportParams &p, StockWriteOffReport **kept = nullptr) {
        testsupport::QueryPlanCheck plans(dataFolder(), {QStringLiteral("prekes")});
        // Replaces the report of the run before and destroys it, so a pointer received through
        // kept is good only until the next call.
        report_ = std::make_unique<StockWriteOffReport>(p);
        report_->Calculate();
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        if (kept)
            *kept = report_.get();
        return texts(*report_);
    }
    // Owns the latest report, which lets a test read its totals and labels after run has returned
    // the rows.
    std::unique_ptr<StockWriteOffReport> report_;
};

// Kinds: 1 heading, 2 document, 3 goods, 4 subtotal, 5 totals, 0 empty.
TEST_F(WriteOffReportTest, TheWorkedExampleByAccountShortAndTotalsOnly) {
    StockWriteOffReport *r = nullptr;
    // Each group gives a heading, its goods rows and a subtotal: 2 at 3.00 makes 6.00 under 6209,
    // and 4 at 1.50 makes 6.00 under 6210. An empty row then sets off the grand total of 6.000 and
    // 12.00.
    EXPECT_EQ(run(params("Sąnaudų sąskaita"), &r), (QStringList{
                                                        "1:6209|Nurašymų sąnaudos||||",
                                                        "3:10|Varžtai|vnt|3.00|2.000|6.00",
                                                        "4:||||2.000|6.00",
                                                        "1:6210|||||",  // no such account: no name
                                                        "3:11|Veržlės|vnt|1.50|4.000|6.00",
                                                        "4:||||4.000|6.00",
                                                        "0:|||||",
                                                        "5:|Iš viso:|||6.000|12.00",
                                                    }));
    // The totals and labels are read here, before the next run destroys the report that r points
    // to.
    EXPECT_DOUBLE_EQ(r->totalQuantity, 6.0);
    EXPECT_DOUBLE_EQ(r->totalAmount, 12.0);
    EXPECT_EQ(r->LabelSaskaita, QStringLiteral("Sąnaudų sąskaita:Visos;"));
    EXPECT_EQ(r->LabelPadalinys, QStringLiteral("Padalinys: Visi;"));
    // One line per group: its heading and its subtotal on the same row.
    EXPECT_EQ(run(params("Sąnaudų sąskaita", WriteOffForm::TotalsOnly)),
              (QStringList{"1:6209|Nurašymų sąnaudos|||2.000|6.00", "1:6210||||4.000|6.00", "0:|||||",
                           "5:|Iš viso:|||6.000|12.00"}));
    // Without a grouping there are no group lines and no empty row, so the totals stand alone.
    EXPECT_EQ(run(params("", WriteOffForm::TotalsOnly)), QStringList{"5:|Iš viso:|||6.000|12.00"});
}

TEST_F(WriteOffReportTest, TheDetailedFormAndRunsOfOneGoodsItemAndPrice) {
    // Goods 10 again at 3.0000001 (one run with 3.00) and at 2.00 (a run of its own).
    writeOff(3, "2024.03.20", 10, 1, 3.0000001, 3.00);
    // Five at 2.00. Although write-off 4 falls between the others by date, its run comes first,
    // since price orders the runs of one goods item before the date does.
    writeOff(4, "2024.03.05", 10, 5, 2.00, 10.00);
    // A second line of write-off 4, put in directly for goods 99, which has no row in the goods
    // table. It is still counted, under the name Nerasta and with an empty unit.
    put(ddf::atsnur2::table_, {{"Nr", 4}, {"Data", "2024.03.05"}, {"EilNr", 2}, {"Prkodas", 99},
                               {"Prkiekis", 1}, {"PrKaina", 1.00}, {"PrSuma", 1.00}, {"Tpoz", "T"}});
    // The remark shares the date's cell in the document row, four spaces after the date.
    sql(QStringLiteral("UPDATE %1 SET Koment = 'Sugadinta' WHERE Nr = 1"), ddf::Atsnur1::table_);
    // Document rows come before the goods row that sums them. Write-offs 1 and 3 form one run
    // despite the tiny price difference: 2 + 1 = 3.000 and 6.00 + 3.00 = 9.00. The grand total is
    // 5 + 2 + 1 + 4 + 1 = 13.000, worth 10 + 6 + 3 + 6 + 1 = 26.00.
    EXPECT_EQ(run(params("", WriteOffForm::Detailed)),
              (QStringList{
                  "2:4|2024.03.05||2.00|5.000|10.00",
                  "3:10|Varžtai|vnt|2.00|5.000|10.00",
                  "2:1|2024.03.01    Sugadinta||3.00|2.000|6.00",
                  "2:3|2024.03.20||3.00|1.000|3.00",
                  "3:10|Varžtai|vnt|3.00|3.000|9.00",
                  "2:2|2024.03.10||1.50|4.000|6.00",
                  "3:11|Veržlės|vnt|1.50|4.000|6.00",
                  "2:4|2024.03.05||1.00|1.000|1.00",
                  "3:99|Nerasta||1.00|1.000|1.00",  // not in the goods table
                  "5:|Iš viso:|||13.000|26.00",
              }));
}

TEST_F(WriteOffReportTest, EmptyPeriodsUnconfirmedDocumentsAndTheLabels) {
    WriteOffReportParams p = params("Padalinys");
    p.periodStart = p.periodEnd = QStringLiteral("2024.04.01");
    // With a grouping set, an empty period still gives one zero subtotal, without a heading, and
    // the empty row before the totals. Without a grouping only the totals row is left.
    EXPECT_EQ(run(p), (QStringList{"4:||||0.000|0.00", "0:|||||", "5:|Iš viso:|||0.000|0.00"}));
    p.grouping.clear();
    EXPECT_EQ(run(p), QStringList{"5:|Iš viso:|||0.000|0.00"});
    // The period's ends count; an unconfirmed write-off does not.
    sql(QStringLiteral("UPDATE %1 SET Tpoz = '' WHERE Nr = 2"), ddf::Atsnur1::table_);
    p = params();
    // The period is now the single day of write-off 1, which is both its first and its last day.
    p.periodEnd = QStringLiteral("2024.03.01");
    EXPECT_EQ(run(p), (QStringList{"3:10|Varžtai|vnt|3.00|2.000|6.00", "5:|Iš viso:|||2.000|6.00"}));
    // These filters are set for the labels they produce; the rows of this run are not compared.
    p.projects = QStringLiteral("7");
    p.objects = QStringLiteral("a1");
    p.reasons = QStringLiteral("3");
    p.articles = QStringLiteral("A-1");
    StockWriteOffReport *r = nullptr;
    run(p, &r);
    EXPECT_EQ(r->LabelProjekt, QStringLiteral("Projektas: 7   Objektas: a1"));
    // Project 7 is offered as a code, while object a1 appears in the label but leaves its code
    // empty.
    EXPECT_EQ(r->projectCode, QStringLiteral("7"));
    EXPECT_EQ(r->objectCode, QString());
    EXPECT_EQ(r->LabelSaskaita, QStringLiteral("Sąnaudų sąskaita:Visos;  Priežastis: 3"));
    EXPECT_EQ(r->LabelPreke, QStringLiteral("Prekė:  Visos;A-1"));
    p = params();
    p.periodStart = QStringLiteral("2024.13.01");
    // Month 13 is refused in the constructor, before any calculation.
    EXPECT_THROW(StockWriteOffReport{p}, core::ConvertError);
}

TEST_F(WriteOffReportTest, DepartmentListsWithMainDepartmentsAndBoundValues) {
    // One piece at 1.50 in department 2, an amount that can be told apart from department 1's two
    // write-offs of 6.00 each.
    writeOff(3, "2024.03.15", 11, 1, 1.50, 1.50, 2);
    // Makes department 2 a part of department 1, so asking for 1 gives 12.00 alone and 12.00 +
    // 1.50 = 13.50 with its sub-departments.
    sql(QStringLiteral("UPDATE %1 SET PagrPadalinys = 1 WHERE Kodas = 2"), ddf::Padal::table_);
    const struct {
        const char *departments;
        bool sub;
        const char *total;
    } cases[] = {
        {"2", false, "1.50"},
        {"1", false, "12.00"},
        {"1", true, "13.50"},  // department 2's main department is 1
        {"2,1", true, "13.50"},  // item by item, not the range 0 to 32760
        {"5", true, "0.00"},
        {"1 or 1=1", false, "0.00"},  // bound as typed: matches nothing
    };
    for (const auto &c : cases) {
        WriteOffReportParams p = params();
        p.departments = QString::fromUtf8(c.departments);
        p.subDepartments = c.sub;
        const QStringList rows = run(p);
        // The last row is the grand total and the amount is its last cell, so comparing the row's
        // end is enough.
        EXPECT_TRUE(rows.back().endsWith(QString::fromUtf8(c.total))) << c.departments << ' ' << rows.back().toStdString();
    }
    WriteOffReportParams p = params();
    // The quote and the dashes are compared as part of an account's text: the statement runs
    // without an error and finds nothing.
    p.accounts = QStringLiteral("6209'; --");
    EXPECT_EQ(run(p), QStringList{"5:|Iš viso:|||0.000|0.00"});
    // Read as a range whose upper end counts: 6209 is in, 6210 is out, which leaves 2.000 worth
    // 6.00.
    p.accounts = QStringLiteral("6200-6209");
    EXPECT_EQ(run(p).back(), QStringLiteral("5:|Iš viso:|||2.000|6.00"));
    p.departments = QStringLiteral("1-3");
    StockWriteOffReport r(p);
    // Both ends of a department range are known from construction on; Calculate has not been
    // called here.
    EXPECT_EQ(r.departmentFrom, 1);
    EXPECT_EQ(r.departmentTo, 3);
}

TEST_F(WriteOffReportTest, ACancelKeepsTheRowsSoFarWithoutTotals) {
    StockWriteOffReport r(params());
    // The stop comes one step later than the first, so the finished row of goods 10 is kept. No
    // totals row follows, as it would pass a part off as the whole.
    reporttest::StopAt stop(2);
    r.Calculate(&stop);
    EXPECT_TRUE(r.cancelled());
    EXPECT_EQ(texts(r), (QStringList{"3:10|Varžtai|vnt|3.00|2.000|6.00", "0:|||||"}));
}

}  // namespace
