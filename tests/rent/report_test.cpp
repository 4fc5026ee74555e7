// The report of the months' distributions, worked by hand. March 2024:
//   nr 1 department 3, item 5, confirmed: tenant 1 1200 × 0.50 = 660.67 after
//        the spread, tenant 2 759.24 × 0.25 = 209.00, tenant 3 1200 × 0.25 =
//        330.33: 3159.24, 1200.00, average 1200 / 3159.24 = 0.38;
//   nr 2 department 3, item 7, confirmed: tenant 1 10 × 2 = 20.00;
//   nr 3 department 4 (not in the departments), item 5, confirmed: tenant 4
//        100 × 1 = 100.00;
//   nr 4 department 3, item 5, not confirmed: tenant 2 50 × 1 = 50.00;
//   nr 5 May, department 3, item 5, confirmed: 999.00, out of the period.
#include "rent_fixture.h"

#include "core/work_progress.h"
#include "platform/excel/workbook.h"
#include "rent/distribution_report.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

// The grid's right alignment: two spaces for each missing character.
QString pad(const char *text, int width) {
    // The length is taken in characters, not in UTF-8 bytes, so Lithuanian letters count once. "5"
    // at width 8 lacks seven characters and gets 14 spaces; a text longer than the width gets
    // none.
    const QString t = QString::fromUtf8(text);
    return QString(2 * qMax(0, int(width - t.size())), u' ') + t;
}
// A row of six cells: code, text, unit, quantity, tariff, sum (numbers padded as the grid pads them).
QStringList row(const char *code, const char *text, const char *unit = "", const char *quantity = "",
                const char *tariff = "", const char *sum = "") {
    // An argument left out gives an empty cell and not a run of spaces, so headings and sum rows
    // can name only the columns they fill.
    const auto cell = [](const char *t, int w) { return *t ? pad(t, w) : QString(); };
    return {cell(code, 8), QString::fromUtf8(text), QString::fromUtf8(unit), cell(quantity, 10), cell(tariff, 10),
            cell(sum, 10)};
}
QStringList total(const char *sum) { return {QString(), QString(), QString(), QString(), QStringLiteral("Iš viso:"), pad(sum, 10)}; }
QStringList empty() { return QStringList(6); }

// The distributions are written straight into nuoma1.db and nuoma2.db, so the report is checked
// against known rows and not against what the distribution model would compute. A test that needs
// further rows adds them with header and line before it calls run.
class DistributionReportTest : public renttest::RentFixture {
protected:
    void SetUp() override {
        RentFixture::SetUp();
        header(1, "2024.03", 5, 3, true);
        line(1, 1, 1200, 0.50, 660.67);
        line(1, 2, 759.24, 0.25, 209.00);
        line(1, 3, 1200, 0.25, 330.33);
        header(2, "2024.03", 7, 3, true);
        line(2, 1, 10, 2, 20);
        header(3, "2024.03", 5, 4, true);
        line(3, 4, 100, 1, 100);
        header(4, "2024.03", 5, 3, false);
        line(4, 2, 50, 1, 50);
        header(5, "2024.05", 5, 3, true);
        line(5, 1, 999, 1, 999);
    }
    // Suma stays 0 in the heads, so the sums the tests expect can come only from the lines in
    // nuoma2.db.
    void header(int nr, const char *month, int item, int department, bool confirmed) {
        add("nuoma1.db", {{"nr", nr}, {"data", month}, {"IslKodas", item}, {"padalinys", department},
                          {"Suma", 0}, {"Skirtumas", 0}, {"paskirstyta", confirmed}});
    }
    // The line's own month is 2024.03 for number 5 too, whose head says 2024.05. That 999.00
    // therefore stays out of the March report only as long as the period is compared with the
    // head's month.
    void line(int nr, int client, double quantity, double tariff, double amount) {
        add("nuoma2.db", {{"nr", nr}, {"Tpkodas", client}, {"PrKodas", 105}, {"kiekis", quantity}, {"tarifas", tariff},
                          {"suma", amount}, {"Dienos", 30}, {"sutartis", client}, {"data", "2024.03"},
                          {"NuomPlotas", 50}});
    }
    // The state is chosen by documents: 0 confirmed, 1 not confirmed, 2 both. The layout is chosen
    // by form: 0 gives a row for an item, 1 also a row for each line, 2 the sums only. Department
    // and item are passed as typed text, so "3" and "3-7" both work and an empty text sets no
    // limit.
    rent::DistributionReport run(int form, rent::ReportGrouping grouping = rent::ReportGrouping::None,
                                 const char *department = "", int documents = 0, const char *item = "",
                                 const char *from = "2024.03.01", const char *to = "2024.03.31",
                                 core::WorkProgress *progress = nullptr) {
        rent::DistributionReportParams p;
        p.from = QString::fromLatin1(from);
        p.to = QString::fromLatin1(to);
        p.departmentText = QString::fromLatin1(department);
        p.itemText = QString::fromLatin1(item);
        p.grouping = grouping;
        p.form = form;
        p.documents = documents;
        return rent::BuildDistributionReport(dataFolder(), p, progress);
    }
};

TEST_F(DistributionReportTest, ShortFormOfOneDepartmentsItem) {
    // The check has to exist before the report runs in order to see its statements. The count
    // above 0 at the end proves that it saw some; without that, an empty list of violations would
    // prove nothing.
    testsupport::QueryPlanCheck plans(dataFolder());
    const rent::DistributionReport r = run(0, rent::ReportGrouping::None, "3", 0, "5");
    EXPECT_EQ(r.rows, (QList<QStringList>{row("5", "Šildymas", "kv.m", "3159.24", "0.38", "1200.00"), total("1200.00")}));
    EXPECT_EQ(r.departmentLabel, "Padalinys: 3  Prekybos centras");
    EXPECT_EQ(r.clientLabel, "Klientas: Visi");
    EXPECT_EQ(r.captionSuffix, " - (tik patvirtinti)");
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
    EXPECT_GT(plans.statements(), 0);
}

// Department 4 has a distribution but no record in Padal.db. Its group must still appear, with the
// code and an empty name, or the groups would no longer add up: 1220.00 + 100.00 = 1320.00.
TEST_F(DistributionReportTest, FormsAndGroupings) {
    struct Case {
        const char *name;
        int form;
        rent::ReportGrouping grouping;
        const char *department;
        int documents;
        QList<QStringList> rows;
    };
    // The tariff of a summed row is the sum divided by the quantity, not a mean of the lines'
    // tariffs. Over every department item 5 has 3159.24 + 100 = 3259.24 and 1200 + 100 = 1300, so
    // 1300 / 3259.24 = 0.40. With both states in department 3 the unconfirmed line adds 50 to each
    // side, and 1250 / 3209.24 = 0.39.
    const Case cases[] = {
        {"every department, short", 0, rent::ReportGrouping::None, "", 0,
         {row("5", "Šildymas", "kv.m", "3259.24", "0.40", "1300.00"), row("7", "Elektra", "kv.m", "10.00", "2.00", "20.00"),
          total("1320.00")}},
        {"final sums without grouping: the total row only", 2, rent::ReportGrouping::None, "", 0, {total("1320.00")}},
        {"final sums by department: one row a group", 2, rent::ReportGrouping::Department, "", 0,
         {row("3", "Prekybos centras", "", "", "", "1220.00"), row("4", "", "", "", "", "100.00"), empty(), total("1320.00")}},
        {"short by department", 0, rent::ReportGrouping::Department, "3-7", 0,
         {row("3", "Prekybos centras"), row("5", "Šildymas", "kv.m", "3159.24", "0.38", "1200.00"),
          row("7", "Elektra", "kv.m", "10.00", "2.00", "20.00"), row("", "", "", "", "", "1220.00"), row("4", ""),
          row("5", "Šildymas", "kv.m", "100.00", "1.00", "100.00"), row("", "", "", "", "", "100.00"), empty(),
          total("1320.00")}},
        {"not confirmed, by tenant", 0, rent::ReportGrouping::Tenant, "", 1,
         {row("2", "B nuomininkas"), row("5", "Šildymas", "kv.m", "50.00", "1.00", "50.00"), row("", "", "", "", "", "50.00"),
          empty(), total("50.00")}},
        {"detail of every state", 1, rent::ReportGrouping::None, "3", 2,
         {row("5", "Šildymas"), row("1", "2024.03 - 1  A nuomininkas", "", "1200.00", "0.50", "660.67"),
          row("1", "2024.03 - 2  B nuomininkas", "", "759.24", "0.25", "209.00"),
          row("1", "2024.03 - 3  C nuomininkas", "", "1200.00", "0.25", "330.33"),
          row("4", "2024.03 - 2  B nuomininkas", "", "50.00", "1.00", "50.00"),
          row("", "Iš viso: Šildymas", "", "3209.24", "0.39", "1250.00"), empty(), row("7", "Elektra"),
          row("2", "2024.03 - 1  A nuomininkas", "", "10.00", "2.00", "20.00"),
          row("", "Iš viso: Elektra", "", "10.00", "2.00", "20.00"), empty(), total("1270.00")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::QueryPlanCheck plans(dataFolder());
        const rent::DistributionReport r = run(c.form, c.grouping, c.department, c.documents);
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_FALSE(r.cutShort);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
    }
}

TEST_F(DistributionReportTest, LabelsAndCaptionByFilterAndState) {
    // A name follows the code only when the filter is a single department with a record in
    // Padal.db. A range is shown as typed, and department 4, which has no record, is shown by its
    // code alone.
    EXPECT_EQ(run(0, rent::ReportGrouping::None, "3-7").departmentLabel, "Padalinys: 3-7");
    EXPECT_EQ(run(0, rent::ReportGrouping::None, "4").departmentLabel, "Padalinys: 4");
    EXPECT_EQ(run(0, rent::ReportGrouping::None, "", 1).captionSuffix, " - (nepatvirtinti)");
    EXPECT_EQ(run(0, rent::ReportGrouping::None, "", 2).captionSuffix, "");
    // A department of letters is an open range (0 to 32760), bound, not an engine error.
    const rent::DistributionReport letters = run(2, rent::ReportGrouping::None, "x'; DROP");
    EXPECT_EQ(letters.rows, QList<QStringList>{total("1320.00")});
}

TEST_F(DistributionReportTest, EmptyPeriodZeroQuantityAndUnknownTenant) {
    // A period without distributions gives the total row with 0.00 and not an empty list, so the
    // grid and the sheet still have their last row.
    EXPECT_EQ(run(0, rent::ReportGrouping::None, "", 0, "", "2023.01.01", "2023.12.31").rows,
              QList<QStringList>{total("0.00")});
    // Both lines have quantity 0 but carry sums, 15 + 5 = 20.00. The sums must survive, and the
    // tariff is shown as 0.00 because there is no quantity to divide by.
    header(6, "2024.03", 9, 5, true);
    line(6, 3, 0, 0, 15);
    // Tenant 77 has no record in Pirktiek.db. The detail form prints tenants by name and so
    // reports the code in unknownClients; the short form prints no tenant and leaves that list
    // empty.
    line(6, 77, 0, 0, 5);
    const rent::DistributionReport shortForm = run(0, rent::ReportGrouping::None, "5");
    EXPECT_EQ(shortForm.rows, (QList<QStringList>{row("9", "Remontas", "kv.m", "0.00", "0.00", "20.00"), total("20.00")}));
    EXPECT_TRUE(shortForm.unknownClients.isEmpty());
    const rent::DistributionReport detail = run(1, rent::ReportGrouping::None, "5");
    EXPECT_EQ(detail.unknownClients, QList<int>{77});
    // Rows 0 and 1 are the item's heading and tenant 3, so tenant 77 stands at index 2. The text
    // ends with the two spaces that would separate the code from the name.
    EXPECT_EQ(detail.rows.at(2).at(1), "2024.03 - 77  ");
}

TEST_F(DistributionReportTest, CancelKeepsTheRowsMadeSoFar) {
    // The value passed to step is kept as the count done so far and is not added up, so the wish
    // to stop is raised from the second step on.
    struct CancelAtSecond : core::WorkProgress {
        qint64 done = 0;
        void start(const QString &, qint64) override {}
        void step(qint64 d) override { done = d; }
        bool cancelRequested() override { return done >= 2; }
        void finish() override {}
    } progress;
    const rent::DistributionReport r = run(1, rent::ReportGrouping::None, "3", 0, "", "2024.03.01", "2024.03.31", &progress);
    // Cancelling is not an error: the rows already made come back in their usual form, and
    // cutShort tells the caller that the list is partial.
    EXPECT_TRUE(r.cutShort);
    EXPECT_EQ(r.rows.at(0), row("5", "Šildymas"));
    EXPECT_EQ(r.rows.at(1), row("1", "2024.03 - 1  A nuomininkas", "", "1200.00", "0.50", "660.67"));
}

TEST_F(DistributionReportTest, SheetTakesTheGridUnderItsHeads) {
    core::companySettings().companyTitle = QStringLiteral("UAB Tarvelis - 123");
    const rent::DistributionReport r = run(0, rent::ReportGrouping::None, "3", 0, "5");
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    // The title and the period are texts given by the caller, while the client and department
    // lines are the labels the report carries itself.
    rent::fillDistributionReportSheet(s, r, QStringLiteral("Nuomos paslaugų išlaidų paskirstymas - (tik patvirtinti)"),
                                      QStringLiteral("Ataskaitinis laikotarpis: 2024.03"));
    // Rows 1 to 5 hold the company, title, period, client and department, row 6 the heads, and the
    // grid begins at row 7. The code keeps the grid's leading spaces as text, but quantity, tariff
    // and sum become real numbers, so a formula in the sheet can use them.
    EXPECT_EQ(s.cell(1, 1).text, "UAB Tarvelis - 123");
    EXPECT_EQ(s.cell(2, 3).text, "Nuomos paslaugų išlaidų paskirstymas - (tik patvirtinti)");
    EXPECT_EQ(s.format(2, 3).horizontal, excel::HorizontalAlignment::Right);
    EXPECT_EQ(s.cell(3, 1).text, "Ataskaitinis laikotarpis: 2024.03");
    EXPECT_EQ(s.cell(4, 1).text, "Klientas: Visi");
    EXPECT_EQ(s.cell(5, 1).text, "Padalinys: 3  Prekybos centras");
    EXPECT_EQ(s.cell(6, 4).text, "Kiekis");  // trimmed, as the numbers
    EXPECT_TRUE(s.format(6, 6).bold);
    EXPECT_EQ(s.format(6, 1).vertical, excel::VerticalAlignment::Center);
    EXPECT_EQ(s.cell(7, 1).text, pad("5", 8));
    EXPECT_EQ(s.cell(7, 2).text, "Šildymas");
    EXPECT_DOUBLE_EQ(s.cell(7, 4).number, 3159.24);
    EXPECT_EQ(s.format(7, 4).numberFormat, "0.00");
    EXPECT_DOUBLE_EQ(s.cell(7, 5).number, 0.38);
    EXPECT_DOUBLE_EQ(s.cell(7, 6).number, 1200.00);
    EXPECT_EQ(s.cell(8, 5).text, "Iš viso:");
    EXPECT_DOUBLE_EQ(s.cell(8, 6).number, 1200.00);
    // The report has two rows, written to rows 7 and 8, so nothing may stand in row 9.
    EXPECT_EQ(s.cell(9, 1).kind, excel::CellKind::Empty);
}

}  // namespace
