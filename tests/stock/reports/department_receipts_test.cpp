// Stock receipts by department on the worked example: purchase 1 of goods
// 10 into department 1 on a line without its own department, movement 2
// of one unit to department 3 (a sub-department of 1). Both forms, the
// sub-department mode (the main department's own receipts kept), the value
// lists, returns and cost shares, goods of a group not stocked, the work
// table and the workbook.
#include "stock/reports/report_fixture.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "stock/reports/department_receipts.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using stock::DepartmentReceipts;
using stock::DepartmentReceiptsParams;

class DepartmentReceiptsTest : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        put(ddf::Padal::table_, {{"Kodas", 3}, {"Pava", "Kioskas"}, {"PagrPadalinys", 1}});
        purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 0, QVariant());
        movement(2, "2024.02.15", 10, 1, 2.00, 2.00, 1, 3);
    }
    DepartmentReceiptsParams params(bool shortForm = true) const {
        DepartmentReceiptsParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.periodText = QStringLiteral("2024.01.01-2024.02.20");
        p.periodStart = QStringLiteral("2024.01.01");
        p.periodEnd = QStringLiteral("2024.02.20");
        p.shortForm = shortForm;
        p.decimals = stock::ReportDecimals::company();
        return p;
    }
    // Rows as "kind:cell|cell|...".
    QStringList run(const DepartmentReceiptsParams &p) {
        testsupport::QueryPlanCheck plans(dataFolder(), {"Padal", "Mter"});
        report_ = std::make_unique<DepartmentReceipts>(p);
        report_->Calculate();
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        QStringList out;
        for (const stock::ReceiptRow &r : report_->rows())
            out << QString::number(int(r.kind)) + u':' + report_->cells(r).join(u'|');
        return out;
    }
    std::unique_ptr<DepartmentReceipts> report_;
};

// Kinds: 0 header, 1 goods, 2 department total, 3 empty, 4 grand total.
TEST_F(DepartmentReceiptsTest, BothFormsAndTheSubDepartments) {
    struct Case {
        bool shortForm, sub;
        const char *departments;
        QStringList rows;
    };
    const Case cases[] = {
        // The line without a department counts for the invoice's department 1.
        {true, false, "",
         {"0:1|Sandėlis|||10.00|0.00|20.00", "0:3|Kioskas|||1.00|0.00|2.00", "4:|Iš viso:|||11.00|0.00|22.00"}},
        // Department 3 under its main department 1, with 1's own receipts.
        {true, true, "", {"0:1|Sandėlis|||11.00|0.00|22.00", "4:|Iš viso:|||11.00|0.00|22.00"}},
        {true, true, "1", {"0:1|Sandėlis|||11.00|0.00|22.00", "4:|Iš viso:|||11.00|0.00|22.00"}},
        {true, true, "3", {"4:|Iš viso:|||0.00|0.00|0.00"}},
        {true, false, "2-3;7", {"0:3|Kioskas|||1.00|0.00|2.00", "4:|Iš viso:|||1.00|0.00|2.00"}},
        {false, false, "",
         {"0:1|Sandėlis|||||", "1:10|Varžtai|vnt|2.00|10.00|0.00|20.00", "2:|Iš viso:  Sandėlis|||10.00|0.00|20.00",
          "3:||||||", "0:3|Kioskas|||||", "1:10|Varžtai|vnt|2.00|1.00|0.00|2.00",
          "2:|Iš viso:  Kioskas|||1.00|0.00|2.00", "3:||||||", "4:|Iš viso:|||11.00|0.00|22.00"}},
        // One goods row for the item bought and received in one department.
        {false, true, "",
         {"0:1|Sandėlis|||||", "1:10|Varžtai|vnt|2.00|11.00|0.00|22.00", "2:|Iš viso:  Sandėlis|||11.00|0.00|22.00",
          "3:||||||", "4:|Iš viso:|||11.00|0.00|22.00"}},
    };
    for (const Case &c : cases) {
        DepartmentReceiptsParams p = params(c.shortForm);
        p.subDepartments = c.sub;
        p.departments = QString::fromLatin1(c.departments);
        EXPECT_EQ(run(p), c.rows) << c.shortForm << c.sub << c.departments;
    }
    EXPECT_EQ(report_->rows().back().Pkodas, 1);
    EXPECT_EQ(report_->LabelLaikotarpis, QStringLiteral("Ataskaitinis laikotarpis: 2024.01.01-2024.02.20"));
    EXPECT_TRUE(report_->LabelPadalinys.isEmpty());
    // The window's own work table holds the rows in their order.
    db::Query q(work_.path());
    q.prepare(QStringLiteral("SELECT Nr, Pkodas, Kodas, Pavad, Suma FROM %1 ORDER BY Nr")
                  .arg(db::Folder::sqlName(work_.path(), report_->tableName())));
    q.exec();
    QStringList stored;
    for (; !q.eof(); q.next())
        stored << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(q.integer(0))
                      .arg(q.integer(1))
                      .arg(q.value(2).toString(), q.value(3).toString())
                      .arg(q.real(4));
    EXPECT_EQ(stored.first(), QStringLiteral("1 1 1 Sandėlis 0"));
    EXPECT_EQ(stored[1], QStringLiteral("2 1 10 Varžtai 22"));
}

TEST_F(DepartmentReceiptsTest, ReturnsCostSharesGoodsNotStockedAndLists) {
    // A return on a "G" term lowers by its own amounts, its cost share not taken off.
    purchase(3, "2024.02.01", 10, 2, 2.00, 4.00, 0.50, 1, "GR");
    // An ordinary purchase's value takes its cost share.
    purchase(4, "2024.02.02", 11, 4, 1.00, 4.00, 1.00, 2);
    // Goods 12 of a group not stocked: not bought into stock, but received by movement.
    purchase(5, "2024.02.03", 12, 3, 5.00, 15.00, 0, 2);
    movement(6, "2024.02.04", 12, 1, 5.00, 5.00, 2, 1);
    DepartmentReceiptsParams p = params(false);
    EXPECT_EQ(run(p), (QStringList{"0:1|Sandėlis|||||", "1:10|Varžtai|vnt|2.00|8.00|0.00|16.00",
                                   "1:12|Remontas|val|5.00|1.00|0.00|5.00", "2:|Iš viso:  Sandėlis|||9.00|0.00|21.00",
                                   "3:||||||", "0:2|Parduotuvė|||||", "1:11|Veržlės|vnt|1.25|4.00|0.00|5.00",
                                   "2:|Iš viso:  Parduotuvė|||4.00|0.00|5.00", "3:||||||", "0:3|Kioskas|||||",
                                   "1:10|Varžtai|vnt|2.00|1.00|0.00|2.00", "2:|Iš viso:  Kioskas|||1.00|0.00|2.00",
                                   "3:||||||", "4:|Iš viso:|||14.00|0.00|28.00"}));
    p.shortForm = true;
    p.goods = QStringLiteral("11-12");
    EXPECT_EQ(run(p), (QStringList{"0:1|Sandėlis|||1.00|0.00|5.00", "0:2|Parduotuvė|||4.00|0.00|5.00",
                                   "4:|Iš viso:|||5.00|0.00|10.00"}));
    EXPECT_EQ(report_->LabelPreke, QStringLiteral("Prekė: 11-12"));
    p.goods.clear();
    p.groups = QStringLiteral("6");
    EXPECT_EQ(run(p), (QStringList{"0:1|Sandėlis|||1.00|0.00|5.00", "4:|Iš viso:|||1.00|0.00|5.00"}));
    p.periodEnd = QStringLiteral("2024.02.31");
    EXPECT_THROW(DepartmentReceipts{p}, core::ConvertError);
}

TEST_F(DepartmentReceiptsTest, TheWorkbook) {
    DepartmentReceiptsParams p = params(false);
    p.groups = QStringLiteral("5");
    run(p);
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Pajamos pagal padalinius"));
    stock::writeDepartmentReceiptsSheet(s, *report_);
    EXPECT_EQ(s.cell(1, 1).text, QStringLiteral("UAB Bandymas - 123"));
    EXPECT_EQ(s.cell(2, 2).text, QStringLiteral("Atsargų pajamavimas pagal padalinius"));
    EXPECT_EQ(s.cell(2, 4).text, QStringLiteral("Grupė: 5"));
    EXPECT_EQ(s.cell(3, 1).text, QStringLiteral("Ataskaitinis laikotarpis: 2024.01.01-2024.02.20"));
    EXPECT_EQ(s.cell(4, 6).text, QStringLiteral("Fizinis kiekis"));
    EXPECT_TRUE(s.format(4, 1).bold);
    EXPECT_EQ(s.cell(5, 2).text, QStringLiteral("Sandėlis"));
    EXPECT_EQ(s.cell(6, 1).number, 10.0);
    EXPECT_EQ(s.cell(6, 4).number, 2.0);
    EXPECT_EQ(s.format(6, 4).numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(s.cell(6, 5).number, 10.0);
    EXPECT_EQ(s.cell(6, 7).number, 20.0);
    EXPECT_EQ(s.cell(7, 2).text, QStringLiteral("Iš viso:  Sandėlis"));
    EXPECT_EQ(s.cell(13, 2).text, QStringLiteral("Iš viso:"));
    EXPECT_EQ(s.cell(13, 7).number, 22.0);
}

}  // namespace
