/*
 * Checks the tariffs by which a department's costs are shared among its tenants according to
 * rented area. The model loads the contracts that count today, works out two shares for each
 * tenant, and on saving writes areas and shares to the contract heads, the shares as prices to the
 * matching service lines, and the area totals to the department. The tests load a department
 * through loaded, change or recompute it in memory, and then look at the rows, the tables or the
 * sheet. Edits and shares reach the tables only through SaveTariffs, which writes all of them or
 * none.
 */
#include "rent_fixture.h"

#include "platform/db/db_types.h"
#include "support/table_rows.h"
#include "platform/excel/workbook.h"
#include "rent/distribution_output.h"
#include "rent/rent_tariffs.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

using renttest::RentFixture;

class TariffsTest : public RentFixture {
protected:
    void SetUp() override {
        RentFixture::SetUp();
        contract(21, 1, 100, "2024.01.01", "2024.12.31");
        // Amended: version 1 starts after today, the contract runs from its first version.
        contract(22, 2, 40, "2024.01.01", "2024.02.29", 0, false);
        contract(22, 2, 50, "2024.03.25", "2024.12.31", 1, true);
        contract(23, 3, 50, "2024.02.01", "2025.01.31");
        contract(24, 4, 70, "2023.01.01", "2024.03.19");  // ended yesterday
        contract(25, 4, 0, "2024.01.01", "2024.12.31");   // no area
    }
    // The key values go in the order of the key: 0 for a sales contract, number, version and, in
    // sutart3.db, the line. A row that is not found fails the test but returns 0, so the remaining
    // checks still run.
    double stored(const char *table, const QVariantList &key, const char *field) {
        const auto row = testsupport::FindRow(dataFolder(), QString::fromLatin1(table), key);
        EXPECT_TRUE(row.has_value()) << table;
        return row ? row->number(QString::fromLatin1(field)) : 0.0;
    }
    // The answers are connected before the department is loaded, so a message raised by the load
    // itself is already recorded in said. Leaving the field with a text is what fills rows().
    std::unique_ptr<rent::RentTariffs> loaded(const QString &department = QStringLiteral("3")) {
        auto m = std::make_unique<rent::RentTariffs>(dataFolder());
        m->answers = said.answering();
        m->departmentEditChanged();
        m->departmentEditExit(department);
        return m;
    }
};

TEST_F(TariffsTest, SharesOfThreeTenantsWrittenToTheNewestVersions) {
    testsupport::QueryPlanCheck plans(dataFolder(), {QStringLiteral("nuomisl")});
    
    auto m = loaded();
    EXPECT_EQ(m->departmentName(), "Prekybos centras");
    ASSERT_EQ(m->rows().size(), 3);
    EXPECT_EQ(m->rows()[0].Sutartis, 21);
    EXPECT_EQ(m->rows()[1].Sutartis, 22);
    EXPECT_EQ(m->rows()[1].Pakeitimas, 1);
    EXPECT_DOUBLE_EQ(m->rows()[1].Plotas, 50);
    EXPECT_EQ(m->rows()[2].PozTp, 12);
    EXPECT_DOUBLE_EQ(m->totalArea(), 200);
    EXPECT_DOUBLE_EQ(m->specialArea(), 50);

    m->RecalcTariffs();
    EXPECT_TRUE(m->isModified());
    // The first share divides by the whole area: 100 / 200 = 0.50 and 50 / 200 = 0.25. The second
    // divides by the area without the special clients, 200 - 50 = 150: 100 / 150 = 0.67 and 50 /
    // 150 = 0.33. The special tenant gets a second share on that base too, so the column does not
    // add up to 1.
    const double t1[] = {0.50, 0.25, 0.25}, t2[] = {0.67, 0.33, 0.33};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(m->rows()[i].Tarifas1, t1[i]) << i;
        EXPECT_DOUBLE_EQ(m->rows()[i].Tarifas2, t2[i]) << i;
    }
    ASSERT_TRUE(m->SaveTariffs());
    EXPECT_FALSE(m->isModified());
    const int numbers[] = {21, 22, 23}, versions[] = {0, 1, 0};
    const double areas[] = {100, 50, 50};
    for (int i = 0; i < 3; ++i) {
        const QVariantList head{0, numbers[i], versions[i]};
        EXPECT_DOUBLE_EQ(stored("sutart1.db", head, "NuomPlotas"), areas[i]);
        EXPECT_DOUBLE_EQ(stored("sutart1.db", head, "Tarifas1"), t1[i]);
        EXPECT_DOUBLE_EQ(stored("sutart1.db", head, "Tarifas2"), t2[i]);
        // Lines 1..4 carry the services of items 5 (method 2), 6 (3), 7 (0), 8 (1).
        EXPECT_DOUBLE_EQ(stored("sutart3.db", {0, numbers[i], versions[i], 1}, "Kaina"), t1[i]);
        EXPECT_DOUBLE_EQ(stored("sutart3.db", {0, numbers[i], versions[i], 2}, "Kaina"), t2[i]);
        EXPECT_DOUBLE_EQ(stored("sutart3.db", {0, numbers[i], versions[i], 3}, "Kaina"), 9);
        EXPECT_DOUBLE_EQ(stored("sutart3.db", {0, numbers[i], versions[i], 4}, "Kaina"), 9);
    }
    // The older version keeps what it had.
    EXPECT_DOUBLE_EQ(stored("sutart1.db", {0, 22, 0}, "NuomPlotas"), 40);
    EXPECT_DOUBLE_EQ(stored("sutart3.db", {0, 22, 0, 1}, "Kaina"), 9);
    EXPECT_DOUBLE_EQ(stored("Padal.db", {3}, "NuomaPlotas"), 200);
    EXPECT_DOUBLE_EQ(stored("Padal.db", {3}, "IskirtPlotas"), 50);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join('\n').toStdString();
}

TEST_F(TariffsTest, SharesByCase) {
    // With no decimals 0.50 and 0.67 round to 1, while 0.25 and 0.33 round to 0. With every tenant
    // special the area without them is 200 - 200 = 0, and the second share is set to 0 because
    // there is nothing to divide by.
    struct Case {
        const char *name;
        int decimals;
        bool allSpecial;
        double t1[3], t2[3];
    } cases[] = {
        {"two decimals", 2, false, {0.50, 0.25, 0.25}, {0.67, 0.33, 0.33}},
        {"no decimals: the stored share follows the shown format", 0, false, {1, 0, 0}, {1, 0, 0}},
        {"all tenants special: Tarifas2 is 0", 2, true, {0.50, 0.25, 0.25}, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        core::companySettings().company.Pard_Kain = c.decimals;
        auto m = loaded();
        if (c.allSpecial)
            for (int i = 0; i < 2; ++i) const_cast<rent::TariffRow &>(m->rows()[i]).PozTp = 12;
        // PozTp was changed directly in the rows, behind the model's back, so the special area has
        // to be added up again before the shares that divide by it.
        m->RecalcAreas();
        m->RecalcTariffs();
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(m->rows()[i].Tarifas1, c.t1[i]) << c.name << " row " << i;
            EXPECT_DOUBLE_EQ(m->rows()[i].Tarifas2, c.t2[i]) << c.name << " row " << i;
        }
    }
}

TEST_F(TariffsTest, DepartmentWithLettersLoadsNothingAndWritesNoDepartment) {
    // The text starts with the digit of a real department, yet it must not be read as 3. The
    // department becomes -1, no rows and no message follow, and the save succeeds without touching
    // record 3.
    auto m = loaded(QStringLiteral("3 OR 1=1"));
    EXPECT_EQ(m->department(), -1);
    EXPECT_TRUE(m->rows().isEmpty());
    EXPECT_TRUE(said.met.isEmpty());
    EXPECT_TRUE(m->SaveTariffs());
    EXPECT_DOUBLE_EQ(stored("Padal.db", {3}, "NuomaPlotas"), 0);
}

TEST_F(TariffsTest, AreaEditRecomputesTotalsAndLoadingAnotherDepartmentDropsEdits) {
    auto m = loaded();
    m->setPlotas(0, 120);
    EXPECT_DOUBLE_EQ(m->totalArea(), 220);
    EXPECT_TRUE(m->isModified());
    // Contracts 24 and 25 belong to tenant 4, not to department 4, so this load finds nothing. It
    // also drops the typed 120 and clears the changed state; the table still has 100.
    m->departmentEditExit(QStringLiteral("4"));
    EXPECT_TRUE(m->rows().isEmpty());
    EXPECT_FALSE(m->isModified());
    EXPECT_DOUBLE_EQ(stored("sutart1.db", {0, 21, 0}, "NuomPlotas"), 100);
}

TEST_F(TariffsTest, RefusedSaveWritesNothingAndStaysChanged) {
    auto m = loaded();
    m->RecalcTariffs();
    // The hook throws at the last moment of the save, as a refused write would, so what is tested
    // is that the changes already made are taken back.
    m->beforeCommit = [] { throw db::DbError(db::ErrorCode::KeyViolation, QStringLiteral("Raktas jau yra")); };
    EXPECT_FALSE(m->SaveTariffs());
    EXPECT_TRUE(m->isModified());
    ASSERT_FALSE(said.met.isEmpty());
    EXPECT_TRUE(said.texts().last().contains("Raktas jau yra"));
    // One field from each of the three tables is read, since a partial rollback could leave prices
    // that do not match the shares in the contract heads.
    EXPECT_DOUBLE_EQ(stored("sutart1.db", {0, 21, 0}, "Tarifas1"), 0);
    EXPECT_DOUBLE_EQ(stored("sutart3.db", {0, 21, 0, 1}, "Kaina"), 9);
    EXPECT_DOUBLE_EQ(stored("Padal.db", {3}, "NuomaPlotas"), 0);
    // The locks were let go: a second save goes through.
    m->beforeCommit = nullptr;
    EXPECT_TRUE(m->SaveTariffs());
    EXPECT_DOUBLE_EQ(stored("sutart1.db", {0, 21, 0}, "Tarifas1"), 0.5);
}

TEST_F(TariffsTest, SheetHoldsTheRowsAndBothAreas) {
    auto m = loaded();
    m->RecalcTariffs();
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    rent::fillTariffsSheet(s, *m, QStringLiteral("Nuomos išlaidų tarifai"), QStringLiteral("2024.03.20"));
    EXPECT_EQ(s.cell(1, 2).text, "Nuomos išlaidų tarifai - 2024.03.20");
    EXPECT_EQ(s.cell(2, 1).text, "3");
    EXPECT_EQ(s.cell(2, 2).text, "Prekybos centras");
    EXPECT_EQ(s.cell(3, 5).text, "Tarifas1");
    EXPECT_TRUE(s.format(3, 6).bold);
    EXPECT_EQ(s.cell(4, 1).text, "1");
    EXPECT_EQ(s.cell(4, 2).text, "A nuomininkas");
    EXPECT_EQ(s.cell(4, 3).text, "21");
    EXPECT_DOUBLE_EQ(s.cell(4, 4).number, 100);
    EXPECT_EQ(s.format(4, 4).numberFormat, "0.00");
    EXPECT_DOUBLE_EQ(s.cell(4, 5).number, 0.50);
    EXPECT_DOUBLE_EQ(s.cell(4, 6).number, 0.67);
    EXPECT_DOUBLE_EQ(s.cell(6, 6).number, 0.33);
    EXPECT_EQ(s.cell(7, 1).kind, excel::CellKind::Empty);
    // Rows 4 to 6 hold the tenants and row 7 stays empty to set the list apart from the two areas
    // in rows 8 and 9.
    EXPECT_EQ(s.cell(8, 2).text, "Bendras išnuomotas plotas");
    EXPECT_DOUBLE_EQ(s.cell(8, 4).number, 200);
    EXPECT_EQ(s.cell(9, 2).text, "Išskirtinių klientų išnuomotas plotas");
    EXPECT_DOUBLE_EQ(s.cell(9, 4).number, 50);
}

}  // namespace
