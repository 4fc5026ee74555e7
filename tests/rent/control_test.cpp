// The control of indirect expenses per square metre, worked by hand:
// department 3, item 5 indirect, item 7 direct.
//   March and April, confirmed: tenant 1 60.00 + 60.00 on 40 m² = 3.00,
//   tenant 2 45.00 + 45.00 on 60 m² = 1.50, tenant 3 only the direct item.
//   Total 100 m², 210.00, 2.10. An unconfirmed March document gives tenant 1
//   50.00 more; department 4 and May stay out.
#include "rent_fixture.h"

#include "core/work_progress.h"
#include "rent/distribution_control.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

// Each test gets the same six documents and reads the report through run(). Documents 1 to 3 carry
// the confirmed figures, and 4, 5 and 6 each differ in one respect (confirmation, department,
// month), so a filter that fails shows up as a changed amount.
class DistributionControl : public renttest::RentFixture {
protected:
    // The base SetUp goes first, since the rows are added to the data folder it prepares. The
    // amounts come from quantity × tariff: 1200 × 0.05 = 60.00, 1200 × 0.0375 = 45.00, 600 × 0.10
    // = 60.00, 450 × 0.10 = 45.00. Documents 5 and 6 carry 900.00 each, large enough to stand out
    // if they were counted.
    void SetUp() override {
        RentFixture::SetUp();
        header(1, "2024.03", 5, 3, true);
        line(1, 1, 1200, 0.05, 40, "2024.03");
        line(1, 2, 1200, 0.0375, 60, "2024.03");
        header(2, "2024.04", 5, 3, true);
        line(2, 1, 600, 0.10, 40, "2024.04");
        line(2, 2, 450, 0.10, 60, "2024.04");
        header(3, "2024.03", 7, 3, true);
        line(3, 3, 10, 2, 50, "2024.03");
        header(4, "2024.03", 5, 3, false);
        line(4, 1, 100, 0.5, 40, "2024.03");
        header(5, "2024.03", 5, 4, true);
        line(5, 4, 100, 9, 10, "2024.03");
        header(6, "2024.05", 5, 3, true);
        line(6, 1, 100, 9, 40, "2024.05");
    }
    // Suma stays 0 on the header, so the totals the tests expect can come from the lines alone.
    void header(int nr, const char *month, int item, int department, bool confirmed) {
        add("nuoma1.db", {{"nr", nr}, {"data", month}, {"IslKodas", item}, {"padalinys", department},
                          {"Suma", 0}, {"Skirtumas", 0}, {"paskirstyta", confirmed}});
    }
    // The area is repeated on the line of each month. The report must take it once per tenant:
    // tenant 1 has 40 m² in March and in April and is shown with 40.00, not 80.00.
    void line(int nr, int client, double quantity, double tariff, double area, const char *month) {
        add("nuoma2.db", {{"nr", nr}, {"Tpkodas", client}, {"PrKodas", 105}, {"kiekis", quantity}, {"tarifas", tariff},
                          {"suma", quantity * tariff}, {"Dienos", 30}, {"sutartis", client}, {"data", month},
                          {"NuomPlotas", area}});
    }
    // The coefficient passes through controlCoefficientText first, so "2.5" reaches the report as
    // "2.50". The defaults choose the confirmed documents of department 3 for March and April.
    rent::ControlReport run(const char *coefficient, int documents = 0, const char *from = "2024.03.01",
                            const char *to = "2024.04.30", const char *department = "3",
                            core::WorkProgress *progress = nullptr) {
        rent::ControlParams p;
        p.departmentText = QString::fromLatin1(department);
        p.from = QString::fromLatin1(from);
        p.to = QString::fromLatin1(to);
        p.coefficientText = rent::controlCoefficientText(QString::fromLatin1(coefficient));
        p.documents = documents;
        return rent::BuildDistributionControl(dataFolder(), p, progress);
    }
    // EXPECT_EQ is a macro and would split a bare braced list at its commas; the parentheses of
    // this call keep the list together and give it a type that can be compared.
    static QList<QStringList> rows(std::initializer_list<QStringList> r) { return QList<QStringList>(r); }
};

TEST_F(DistributionControl, TenantsAndTotalAgainstTheCoefficient) {
    testsupport::QueryPlanCheck plans(dataFolder());
    const rent::ControlReport r = run("2.5");
    EXPECT_EQ(r.departmentName, "Prekybos centras");
    EXPECT_FALSE(r.cutShort);
    // Cells are compared with their padding. The star takes the place of one leading blank, so "
    // 3.00*" and "    1.50" are both eight characters wide. Tenant 3 has no indirect lines and
    // gets 0.00 for a zero area. The total ratio 2.10 is under 2.50, so no excess row follows.
    EXPECT_EQ(r.rows, rows({{"        1", "A nuomininkas", "      40.00", "     120.00", "   3.00*"},
                            {"        2", "B nuomininkas", "      60.00", "      90.00", "    1.50"},
                            {"        3", "C nuomininkas", "       0.00", "       0.00", "    0.00"},
                            {"", "Iš viso:", "     100.00", "     210.00", "    2.10"}}));
    EXPECT_TRUE(rent::controlCellFlagged(r.rows.at(0).at(4)));
    EXPECT_FALSE(rent::controlCellFlagged(r.rows.at(1).at(4)));
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
}

TEST_F(DistributionControl, DepartmentAboveTheCoefficientShowsTheExcess) {
    const rent::ControlReport r = run("1.50");
    // Three tenants, the total and the excess row. The size is asserted because at(4) on a shorter
    // list would go out of range.
    ASSERT_EQ(r.rows.size(), 5);
    EXPECT_EQ(r.rows.at(1).at(4), "    1.50");  // equal is not above
    EXPECT_EQ(r.rows.at(3).at(4), "   2.10*");
    EXPECT_EQ(r.rows.at(4), (QStringList{"", "Skirtumas:", "", "      60.00", ""}));  // 210.00 - 100 x 1.50
}

TEST_F(DistributionControl, ChoiceOfDocumentsMonthsAndDepartment) {
    struct Case {
        const char *name;
        // 0 takes the confirmed documents, 1 the unconfirmed ones, 2 both. With 2, tenant 1 has
        // 60.00 + 50.00 + 60.00 = 170.00 over 40 m².
        int documents;
        const char *from, *to, *department, *coefficient;
        // An empty coefficient counts as zero, so the excess in the March case is the whole
        // 105.00. A tenant of the direct item is listed when the chosen documents include his
        // line, which is why tenant 3 is absent from the unconfirmed case.
        QList<QStringList> want;
    } cases[] = {
        {"unconfirmed only", 1, "2024.03.01", "2024.04.30", "3", "2.50",
         {{"        1", "A nuomininkas", "      40.00", "      50.00", "    1.25"},
          {"", "Iš viso:", "      40.00", "      50.00", "    1.25"}}},
        {"all: 170.00 / 40, 260.00 / 100, 260 - 250", 2, "2024.03.01", "2024.04.30", "3", "2.50",
         {{"        1", "A nuomininkas", "      40.00", "     170.00", "   4.25*"},
          {"        2", "B nuomininkas", "      60.00", "      90.00", "    1.50"},
          {"        3", "C nuomininkas", "       0.00", "       0.00", "    0.00"},
          {"", "Iš viso:", "     100.00", "     260.00", "   2.60*"},
          {"", "Skirtumas:", "", "      10.00", ""}}},
        {"March only, no coefficient: every positive ratio flagged", 0, "2024.03.01", "2024.03.31", "3", "",
         {{"        1", "A nuomininkas", "      40.00", "      60.00", "   1.50*"},
          {"        2", "B nuomininkas", "      60.00", "      45.00", "   0.75*"},
          {"        3", "C nuomininkas", "       0.00", "       0.00", "    0.00"},
          {"", "Iš viso:", "     100.00", "     105.00", "   1.05*"},
          {"", "Skirtumas:", "", "     105.00", ""}}},
        {"no lines in the period", 0, "2023.01.01", "2023.12.31", "3", "2.50",
         {{"", "Iš viso:", "       0.00", "       0.00", "    0.00"}}},
        {"department not a number", 2, "2024.03.01", "2024.04.30", "3a", "2.50",
         {{"", "Iš viso:", "       0.00", "       0.00", "    0.00"}}},
    };
    for (const Case &c : cases) {
        const rent::ControlReport r = run(c.coefficient, c.documents, c.from, c.to, c.department);
        EXPECT_EQ(r.rows, c.want) << c.name;
    }
    // Text that is not wholly a number gives department -1 instead of the leading 3. The report
    // still ends with its total row, all zeros.
    EXPECT_EQ(run("2.5", 0, "2024.03.01", "2024.04.30", "3a").department, -1);
}

TEST_F(DistributionControl, CoefficientRewrittenAsTheQueryWindowDoes) {
    EXPECT_EQ(rent::controlCoefficientText("2.5"), "2.50");
    EXPECT_EQ(rent::controlCoefficientText(" 1 "), "1.00");
    EXPECT_EQ(rent::controlCoefficientText("abc"), "");
    EXPECT_EQ(rent::controlCoefficientText(""), "");
}

TEST_F(DistributionControl, CancelKeepsTheTenantsMadeSoFar) {
    struct CancelAt : core::WorkProgress {
        // total starts at -1 so that a report which never calls start() cannot pass the check on
        // the number of lines.
        qint64 at = 0, seen = 0, total = -1;
        void start(const QString &, qint64 t) override { total = t; }
        void step(qint64 done) override { seen = done; }
        // The answer stays true once the third step is reached, however often it is asked
        // afterwards.
        bool cancelRequested() override { return seen >= at; }
    } progress;
    progress.at = 3;  // tenant 2's first line
    const rent::ControlReport r = run("2.50", 0, "2024.03.01", "2024.04.30", "3", &progress);
    // Five confirmed lines of department 3 fall in the two months: two of tenant 1, two of tenant
    // 2 and the direct one of tenant 3.
    EXPECT_EQ(progress.total, 5);
    EXPECT_TRUE(r.cutShort);
    // Tenant 1 was complete after two lines and is kept. Tenant 2, stopped at his first line, gets
    // no row, and neither does the total, which would cover a part of the tenants.
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows.at(0).at(0), "        1");
}

}  // namespace
