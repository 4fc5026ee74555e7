/*
 * The tests drive the recipe editor, the production parameters and the recipe printouts against a
 * small company database seeded for each test. A recipe goes in as a user would type it (product
 * code, batch, date, then material and cost lines), and ConfirmRecipe writes it. Results are then
 * read from the tables, or through a second editor, so that they show what was stored and not what
 * the first model remembers. The company settings, session and production settings are shared by
 * the whole process, so tests that change them depend on the resets around them. Questions and
 * messages go through one scripted answerer owned by the fixture.
 */
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"
#include "core/page_description.h"
#include "platform/excel/workbook.h"
#include "production/pick_result.h"
#include "production/production_parameters.h"
#include "production/recipe_printouts.h"
#include "production/recipes.h"
#include "printed_texts.h"
#include "refdata/invoice_params.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace recipes_test {

using production::RecipeModel;
using testsupport::InsertRow;
using testsupport::TableSnapshot;

// UTF-8 for texts with Lithuanian letters; L below is for plain table names. Passing "Medžiagos"
// through L would turn its "ž" into two wrong characters.
QString S(const char *s) { return QString::fromUtf8(s); }
QString L(const char *s) { return QString::fromLatin1(s); }

// Goods 100 (the product) and materials 11, 12 and 15 in stocked group 1;
// 30 a service of group 2; accounts 2010, 2040 and 6000; client 5.
class RecipeFixture : public testsupport::SessionCompanyFixture {
protected:
    // GoogleTest calls only the most derived SetUp, so the base one has to be called by hand, and
    // before the inserts that use its data folder.
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        core::resetCompanySettings();
        core::session().workFolder = work_.path();
        // The two groups differ in Poz, "S" against "P". That difference is what later makes code
        // 30 refused both as a product and as a material, although its goods row exists.
        InsertRow(dataFolder(), L(ddf::Lentyna::table_), {{"Lnr", 1}, {"LPav", "Medžiagos"}, {"PirkSa", "2010"}, {"Poz", "S"}});
        InsertRow(dataFolder(), L(ddf::Lentyna::table_), {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"Poz", "P"}});
        const struct {
            int code;
            const char *name;
            const char *unit;
            int group;
        } goods[] = {{100, "Pyragas", "vnt", 1}, {11, "Miltai", "kg", 1}, {12, "Cukrus", "kg", 1},
                     {15, "Kiaušiniai", "vnt", 1}, {101, "Tortas", "vnt", 1}, {30, "Kepimas", "val", 2}};
        for (const auto &g : goods)
            InsertRow(dataFolder(), L(ddf::prekes::table_),
                      {{"PrKodas", g.code}, {"PrPav", S(g.name)}, {"Vienet", S(g.unit)}, {"LNr", g.group}});
        for (const char *a : {"2010", "2040", "6000"})
            InsertRow(dataFolder(), L(ddf::SASK::table_), {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita ") + a}});
        InsertRow(dataFolder(), L(ddf::Pirktiek::table_), {{"Tpkodas", 5}, {"TPav", "Gamyba"}});
    }
    // Tests here change Pr_Kiek in the shared company settings, so these are reset on the way out
    // too, for later tests that do not reset them first. The base class is torn down last, the
    // reverse of SetUp.
    void TearDown() override {
        core::resetCompanySettings();
        SessionCompanyFixture::TearDown();
    }

    // Each call gives an independent model over the same data and work folders. An editor made
    // after a save therefore knows only what reached the tables.
    std::unique_ptr<RecipeModel> editor() {
        auto m = std::make_unique<RecipeModel>(dataFolder(), work_.path());
        m->answers = said_.answering();
        return m;
    }
    // Product 100: batch 5, 11 × 4, 12 × 2, cost 6000 × 1.50.
    void saveBaseRecipe() {
        // A failed ASSERT leaves only this helper, not the calling test, so a broken base recipe
        // can show up as further failures in the caller.
        auto m = editor();
        ASSERT_TRUE(m->setProductCode(100));
        m->setQuantityText("5");
        m->setDateText("2024.01.05");
        // The second quantity has a decimal comma on purpose: "2,0" must be stored as 2.
        for (const auto &[code, qty] : {std::pair{"11", "4"}, std::pair{"12", "2,0"}}) {
            const int row = m->appendMaterial();
            ASSERT_EQ(m->setMaterialCode(row, code), RecipeModel::CodeResult::Set);
            ASSERT_TRUE(m->setMaterialQuantity(row, qty));
        }
        const int c = m->appendCost();
        ASSERT_EQ(m->setCostAccount(c, "6000"), RecipeModel::CodeResult::Set);
        ASSERT_TRUE(m->setCostSum(c, "1.5"));
        ASSERT_EQ(m->ConfirmRecipe(), RecipeModel::SaveResult::Saved);
    }
    // One text per row, the table name first and the fields joined by "|". Material rows come
    // before cost rows, because the tables are listed in that order. A material row reads product,
    // material, quantity, unit, batch and date, then one more field.
    QStringList recipeRows() {
        return TableSnapshot(dataFolder(), {L(ddf::Gamrecpt::table_), L(ddf::RecpSask::table_)});
    }
    // Reads the product's mark straight from the goods table, past the model. The key check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value; a missing code is
    // reported, but the read still goes on.
    int komplP(int code) {
        db::Table t(dataFolder(), L(ddf::prekes::table_));
        t.open();
        EXPECT_TRUE(t.findKey({code}));
        return int(t.field(ddf::prekes::KomplP).asInteger());
    }

    QTemporaryDir work_;
    // Its answers are the replies to the coming questions, and texts() gives the messages met so
    // far. Tests clear met when they must see only the messages of the next step.
    testsupport::ScriptedAnswers said_;
};

TEST_F(RecipeFixture, SaveWritesEveryLineWithTheBatchAndDateAndMarksTheProduct) {
    saveBaseRecipe();
    EXPECT_THAT(recipeRows(), testing::ElementsAre("Gamrecpt.db|100|11|4|kg|5|2024.01.05|1",
                                                   "Gamrecpt.db|100|12|2|kg|5|2024.01.05|1",
                                                   "RecpSask.db|100|6000|1.5"));
    EXPECT_EQ(komplP(100), 1);

    auto m = editor();
    m->openExisting(100);
    // The batch was typed as "5"; loading shows it again with the set number of decimals.
    EXPECT_EQ(m->quantityText(), "5.00");
    EXPECT_EQ(m->dateText(), "2024.01.05");
    ASSERT_EQ(m->materials().size(), 2u);
    EXPECT_EQ(m->materials()[0].MedzPavad, "Miltai");
    EXPECT_EQ(m->costs()[0].Pavad, S("Sąskaita 6000"));
    // The material quantities only, 4 + 2; the cost of 1.50 is not part of it.
    EXPECT_EQ(m->KiekiuSuma(), "6.000");
    // Loading must not count as an edit, or moving away from an untouched recipe would ask about
    // unsaved changes.
    EXPECT_FALSE(m->modified());
}

TEST_F(RecipeFixture, TheSheetLaysOutTheRecipeAsTextsWithItsFormats) {
    saveBaseRecipe();
    // Set before the recipe is opened. The quantities then show three decimals, 5.000 and 4.000,
    // while the cost sum stays at two, 1.50.
    core::companySettings().company.Pr_Kiek = 3;
    auto m = editor();
    m->openExisting(100);
    excel::Workbook book;
    excel::Sheet &sheet = book.addSheet(QStringLiteral("Receptūra"));
    m->FillRecipeSheet(sheet);
    // Besides reading the cell, this checks its kind: numbers and dates must be in the sheet as
    // texts too, so a numeric cell fails even if it would look the same.
    const auto text = [&](int row, int column) {
        const excel::CellValue v = sheet.cell(row, column);
        EXPECT_EQ(v.kind, v.text.isEmpty() ? excel::CellKind::Empty : excel::CellKind::Text) << row << "," << column;
        return v.text;
    };
    QStringList rows;
    // Sheet rows and columns count from 1. Four columns are always read, so an empty spacer row
    // comes out as "|||".
    for (int r = 1; r <= sheet.lastRow(); ++r) {
        QStringList cells;
        for (int c = 1; c <= 4; ++c) cells << text(r, c);
        rows << cells.join(u'|');
    }
    EXPECT_THAT(rows, testing::ElementsAre(S("Gaminys|100  Pyragas||"), S("Mat.vnt. vnt|Kiekis 5.000|Data 2024.01.05|"),
                                           "|||", "Kodas|Pavadinimas|Kiekis|Vnt", "11|Miltai|4.000|kg",
                                           "12|Cukrus|2.000|kg", "|||", S("|Medžiagų kiekio suma|6.000|"), "|||",
                                           S("Papildomos išlaidos|||"), S("6000|Sąskaita 6000|1.50|")));
    EXPECT_DOUBLE_EQ(sheet.columnWidth(1), 10);
    EXPECT_DOUBLE_EQ(sheet.columnWidth(2), 30);
    // Row 4 is the heading of the material list, "Kodas" to "Vnt".
    EXPECT_DOUBLE_EQ(sheet.rowHeight(4), 25);
}

TEST_F(RecipeFixture, RefusedSavesWriteNothing) {
    saveBaseRecipe();
    const QStringList before = recipeRows();
    // A null message means that only the refusal is checked, not what was said. The name is
    // printed on failure to tell the cases apart.
    struct Case {
        const char *name;
        int product;
        const char *batch;
        const char *date;
        const char *message;
        RecipeModel::SaveResult result;
    } cases[] = {
        {"batch abc", 101, "abc", "2024.01.05", "Blogas kiekis!", RecipeModel::SaveResult::Refused},
        {"batch 0", 101, "0", "2024.01.05", "Blogas kiekis!", RecipeModel::SaveResult::Refused},
        {"batch -1", 101, "-1", "2024.01.05", "Blogas kiekis!", RecipeModel::SaveResult::Refused},
        {"no date", 101, "5", "", nullptr, RecipeModel::SaveResult::Refused},
    };
    for (const Case &c : cases) {
        // Without this, a "Blogas kiekis!" left from an earlier case could satisfy the check of a
        // later one.
        said_.met.clear();
        auto m = editor();
        ASSERT_TRUE(m->setProductCode(c.product)) << c.name;
        m->setQuantityText(c.batch);
        m->setDateText(c.date);
        const int row = m->appendMaterial();
        m->setMaterialCode(row, "11");
        m->setMaterialQuantity(row, "1");
        EXPECT_EQ(m->ConfirmRecipe(), c.result) << c.name;
        // A refused recipe stays modified, so the typed lines still count as unsaved.
        EXPECT_TRUE(m->modified()) << c.name;
        if (c.message) EXPECT_THAT(said_.texts(), testing::Contains(S(c.message))) << c.name;
        EXPECT_EQ(recipeRows(), before) << c.name;
        EXPECT_EQ(komplP(101), 0) << c.name;
    }
    // A product that has a recipe is refused at once, its name the message.
    auto m = editor();
    EXPECT_FALSE(m->setProductCode(100));
    EXPECT_EQ(m->productName(), "Receptas jau yra !");
    // The service 30 is in the goods table, yet it gets the same answer as an unknown code.
    EXPECT_FALSE(m->setProductCode(30));
    EXPECT_EQ(m->productName(), "Tokio kodo nėra !!!");
}

TEST_F(RecipeFixture, LinesRefuseRepeatsUnknownCodesAndAskBeforeDeleting) {
    auto m = editor();
    ASSERT_TRUE(m->setProductCode(101));
    const int a = m->appendMaterial();
    // "+15*" is taken as code 15, which the Repeated result for "15" below confirms. "x1" is not
    // read as a number at all and is Ignored, not Unknown.
    EXPECT_EQ(m->setMaterialCode(a, "+15*"), RecipeModel::CodeResult::Set);
    const int b = m->appendMaterial();
    EXPECT_EQ(m->setMaterialCode(b, "15"), RecipeModel::CodeResult::Repeated);
    EXPECT_EQ(m->setMaterialCode(b, "30"), RecipeModel::CodeResult::Unknown);
    EXPECT_EQ(m->materials()[size_t(b)].MedzPavad, S("Tokio kodo nėra !!!"));
    EXPECT_EQ(m->setMaterialCode(b, "x1"), RecipeModel::CodeResult::Ignored);
    EXPECT_FALSE(m->setMaterialQuantity(a, "abc"));
    EXPECT_TRUE(m->setMaterialQuantity(a, "1,256"));
    // The comma is read as the decimal point and the quantity is rounded to two places: 1,256
    // becomes 1.26.
    EXPECT_DOUBLE_EQ(m->materials()[size_t(a)].MedzKiek, 1.26);
    const int c = m->appendCost();
    EXPECT_EQ(m->setCostAccount(c, "9999"), RecipeModel::CodeResult::Unknown);
    EXPECT_EQ(m->costs()[size_t(c)].Pavad, S("Tokio kodo nėra !!!"));

    said_.met.clear();
    // The same removal is asked twice: No keeps the line and returns false, Yes deletes it. That
    // is why the same question is expected two times.
    said_.answers = {core::Answer::No, core::Answer::Yes};
    EXPECT_FALSE(m->removeMaterial(a));
    EXPECT_TRUE(m->removeMaterial(a));
    EXPECT_THAT(said_.texts(), testing::ElementsAre(S("Ar tikrai pašalinti iš recepto kodą15"),
                                                    S("Ar tikrai pašalinti iš recepto kodą15")));
    // The work table of the editor mirrors the lines.
    db::Table t(work_.path(), m->materialTableName());
    t.open();
    // Two lines were appended and one removed. The one left is line b, which counts although no
    // code was accepted for it.
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(RecipeFixture, EdgeCasesOfTheSave) {
    // Zero quantities write no line, and a cost-only recipe leaves KomplP unset.
    auto m = editor();
    ASSERT_TRUE(m->setProductCode(101));
    m->setQuantityText("2");
    m->setDateText("2024.02.01");
    const int row = m->appendMaterial();
    m->setMaterialCode(row, "12");
    // The save succeeds with nothing to store: the quantity was never typed, so it is 0 and its
    // row is skipped. The material line still sets the product's KomplP.
    ASSERT_EQ(m->ConfirmRecipe(), RecipeModel::SaveResult::Saved);
    EXPECT_TRUE(recipeRows().isEmpty());
    EXPECT_EQ(komplP(101), 1);

    auto costOnly = editor();
    ASSERT_TRUE(costOnly->setProductCode(15));
    costOnly->setQuantityText("1");
    costOnly->setDateText("2024.02.01");
    const int c = costOnly->appendCost();
    costOnly->setCostAccount(c, "6000");
    costOnly->setCostSum(c, "3");
    ASSERT_EQ(costOnly->ConfirmRecipe(), RecipeModel::SaveResult::Saved);
    EXPECT_THAT(recipeRows(), testing::ElementsAre("RecpSask.db|15|6000|3"));
    EXPECT_EQ(komplP(15), 0);

    // The last material line deleted keeps KomplP.
    saveBaseRecipe();
    auto e = editor();
    e->openExisting(100);
    // One Yes for each of the two removals.
    said_.answers = {core::Answer::Yes, core::Answer::Yes};
    // Index 0 both times, because the second line moves up once the first is gone.
    ASSERT_TRUE(e->removeMaterial(0));
    ASSERT_TRUE(e->removeMaterial(0));
    ASSERT_EQ(e->ConfirmRecipe(), RecipeModel::SaveResult::Saved);
    EXPECT_EQ(komplP(100), 1);
    EXPECT_THAT(recipeRows(), testing::ElementsAre("RecpSask.db|15|6000|3", "RecpSask.db|100|6000|1.5"));
}

TEST_F(RecipeFixture, ACopySavesEveryLineUnderTheNewProduct) {
    saveBaseRecipe();
    auto m = editor();
    m->openExisting(100);
    // The lines are carried over, but the product must be chosen anew. The quantities are not
    // scaled to the new batch: 4 and 2 stay as they are when the batch goes from 5 to 10.
    ASSERT_TRUE(m->StartNew(true));
    EXPECT_EQ(m->materials().size(), 2u);
    ASSERT_TRUE(m->setProductCode(101));
    m->setQuantityText("10");
    m->setDateText("2024.03.01");
    ASSERT_EQ(m->ConfirmRecipe(), RecipeModel::SaveResult::Saved);
    // A superset, since the rows of product 100 are still in the tables beside the copy.
    EXPECT_THAT(recipeRows(), testing::IsSupersetOf({"Gamrecpt.db|101|11|4|kg|10|2024.03.01|1",
                                                     "Gamrecpt.db|101|12|2|kg|10|2024.03.01|1",
                                                     "RecpSask.db|101|6000|1.5"}));
    EXPECT_EQ(komplP(101), 1);
}

TEST_F(RecipeFixture, ASaveFailingMidwayKeepsTheStoredRecipeAndTheEdits) {
    saveBaseRecipe();
    const QStringList before = recipeRows();
    auto m = editor();
    m->openExisting(100);
    m->setMaterialQuantity(0, "9");
    // Stands in for a record locked by someone else. ConfirmRecipe must turn the exception into
    // Failed and leave the tables exactly as before, with the typed 9 still in the model.
    m->beforeCommit = [] { throw db::DbError(db::ErrorCode::RecordLocked, QStringLiteral("užimta")); };
    EXPECT_EQ(m->ConfirmRecipe(), RecipeModel::SaveResult::Failed);
    EXPECT_EQ(recipeRows(), before);
    EXPECT_TRUE(m->modified());
    EXPECT_DOUBLE_EQ(m->materials()[0].MedzKiek, 9);
    m->beforeCommit = nullptr;
    // The same model saves once the obstacle is gone, so a failed save does not have to be typed
    // again. The 9 now replaces the stored 4.
    EXPECT_EQ(m->ConfirmRecipe(), RecipeModel::SaveResult::Saved);
    EXPECT_THAT(recipeRows(), testing::Contains("Gamrecpt.db|100|11|9|kg|5|2024.01.05|1"));
}

TEST_F(RecipeFixture, TwoEditorsKeepTheirOwnLines) {
    auto a = editor();
    auto b = editor();
    // Both editors keep their work tables in the same folder, so only different table names stop
    // one from overwriting the lines of the other.
    ASSERT_NE(a->materialTableName(), b->materialTableName());
    a->appendMaterial();
    a->setMaterialCode(0, "11");
    b->appendMaterial();
    b->setMaterialCode(0, "12");
    EXPECT_EQ(a->materials()[0].MedzKod, 11);
    EXPECT_EQ(b->materials()[0].MedzKod, 12);
}

TEST_F(RecipeFixture, DeleteAndMoveBetweenRecipes) {
    saveBaseRecipe();
    auto other = editor();
    ASSERT_TRUE(other->setProductCode(15));
    other->setQuantityText("1");
    other->setDateText("2024.02.01");
    other->appendMaterial();
    other->setMaterialCode(0, "12");
    other->setMaterialQuantity(0, "3");
    ASSERT_EQ(other->ConfirmRecipe(), RecipeModel::SaveResult::Saved);

    auto m = editor();
    m->openExisting(15);
    // The argument picks the direction: 2 goes back and 3 goes on, and at either end the call
    // still returns true and stays put. Recipes are ordered by product code as a number, so 15
    // comes before 100 although it was saved later.
    ASSERT_TRUE(m->MoveToRecipe(2));  // the first product: nothing new
    EXPECT_EQ(m->productCode(), 15);
    ASSERT_TRUE(m->MoveToRecipe(3));
    EXPECT_EQ(m->productCode(), 100);
    EXPECT_EQ(m->productName(), "Pyragas");
    ASSERT_TRUE(m->MoveToRecipe(3));  // the last: stays
    EXPECT_EQ(m->productCode(), 100);
    ASSERT_TRUE(m->MoveToRecipe(1));
    EXPECT_EQ(m->productCode(), 15);
    ASSERT_TRUE(m->MoveToRecipe(4));
    EXPECT_EQ(m->productCode(), 100);

    // A pending change asks first; "Atsisakyti" stays.
    m->setMaterialQuantity(0, "7");
    // Cancel makes the move return false and keeps the edit. No, below, drops the 7 and moves on,
    // so the stored quantity is still 4.
    said_.answers = {core::Answer::Cancel};
    EXPECT_FALSE(m->MoveToRecipe(1));
    EXPECT_EQ(m->productCode(), 100);
    said_.answers = {core::Answer::No};
    EXPECT_TRUE(m->MoveToRecipe(1));
    EXPECT_THAT(recipeRows(), testing::Contains("Gamrecpt.db|100|11|4|kg|5|2024.01.05|1"));

    m->openExisting(100);
    ASSERT_TRUE(m->DeleteRecipe());
    EXPECT_EQ(komplP(100), 0);
    // The cost row of product 100 must go together with its material rows; only the recipe of 15
    // is left.
    EXPECT_THAT(recipeRows(), testing::ElementsAre("Gamrecpt.db|15|12|3|kg|1|2024.02.01|1"));
    EXPECT_EQ(m->mode(), RecipeModel::Mode::New);
}

TEST_F(RecipeFixture, TheRecipeIsReadByOneIndexedQueryPerTable) {
    saveBaseRecipe();
    // Created after the base recipe is saved, so that it watches the loading alone.
    testsupport::QueryPlanCheck plans(dataFolder(), {"Lentyna", "sask"});
    auto m = editor();
    m->openExisting(100);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // Without a single statement seen, the empty list of violations would prove nothing.
    EXPECT_GT(plans.statements(), 0);
}

// ---- parameters

class ParametersFixture : public RecipeFixture {};

// The codes are checked in the order Sask, SaskK, Tiek, and the first bad one stops the save. Each
// case has valid codes before the bad one, so the failed field is certain and exactly one message
// appears.
TEST_F(ParametersFixture, SaveChecksTheCodesInOrderThenWritesAndRefreshesTheSettings) {
    production::ProductionParameters p(dataFolder());
    p.load();
    EXPECT_TRUE(p.materialsWrittenOff());
    core::companySettings().company.Pr_Kiek = 3;
    struct Case {
        const char *sask;
        const char *saskK;
        int tiek;
        production::ProductionParameters::Field failed;
    } cases[] = {
        {"9999", "2010", 5, production::ProductionParameters::SaskField},
        {"2010", "", 5, production::ProductionParameters::SaskKField},
        {"2010", "2040", 6, production::ProductionParameters::TiekField},
    };
    for (const Case &c : cases) {
        said_.met.clear();
        production::ProductionParameterValues v = p.values();
        v.Sask = c.sask;
        v.SaskK = c.saskK;
        v.Tiek = c.tiek;
        p.setValues(v);
        EXPECT_EQ(p.SaveParameters(said_.answering()), production::ProductionParameters::SaveResult::Refused);
        EXPECT_EQ(p.failedField(), c.failed);
        EXPECT_THAT(said_.texts(), testing::ElementsAre(S("Tokio kodo nėra !!!")));
        // The form stays in editing after a refusal, so the values can be corrected and saved
        // again.
        EXPECT_TRUE(p.editing());
    }
    // After three refusals the record still holds its starting values; the good codes of a refused
    // set are not written either.
    EXPECT_THAT(TableSnapshot(dataFolder(), {L(ddf::Gamparam::table_)}),
                testing::ElementsAre("Gamparam.db|2|||0|||"));

    production::ProductionParameterValues v = p.values();
    v.Sask = "6000";
    v.SaskK = "2040";
    v.Tiek = 5;
    v.DokNr = 7;
    // The same as Pr_Kiek, set to 3 above. As the two agree after this save, the repeated save
    // below finds nothing to do.
    v.SumKiek = 3;
    p.setValues(v);
    // Stored as 1 where the starting record has 0, and the session's ProductionVariant takes the
    // same value.
    p.setMaterialsWrittenOff(false);
    EXPECT_EQ(p.SaveParameters(said_.answering()), production::ProductionParameters::SaveResult::Saved);
    EXPECT_THAT(TableSnapshot(dataFolder(), {L(ddf::Gamparam::table_)}),
                testing::ElementsAre("Gamparam.db|3|6000|2040|1|7|5|3"));
    EXPECT_EQ(core::session().ProductionVariant, 1);
    // SumKiek is the number of decimals in the format: 3 gives "0.000", and 0 gives "0." in the
    // next test.
    EXPECT_EQ(production::productionSettings().sumFormat, "0.000");
    EXPECT_EQ(production::productionSettings().SaskK, "2040");
    // Nothing changed and the decimals as stored: nothing done.
    EXPECT_EQ(p.SaveParameters(said_.answering()), production::ProductionParameters::SaveResult::Nothing);
    // The company's decimals changed: "Gerai" stores them without an edit.
    core::companySettings().company.Pr_Kiek = 4;
    EXPECT_EQ(p.SaveParameters(said_.answering()), production::ProductionParameters::SaveResult::Saved);
    // Only the last field moves, from 3 to 4.
    EXPECT_THAT(TableSnapshot(dataFolder(), {L(ddf::Gamparam::table_)}),
                testing::ElementsAre("Gamparam.db|3|6000|2040|1|7|5|4"));
}

TEST_F(ParametersFixture, LoadReadsTheRecordAndTheInvoiceParametersHookReloadsIt) {
    // Must come before refdata::LoadProductionParameters, which reaches the production loader
    // through this hook.
    production::installProductionParametersHook();
    {
        // The record is changed directly in the table, past ProductionParameters, so the new
        // settings can come only from the reload. The block closes the table before that reload.
        db::Table t(dataFolder(), L(ddf::Gamparam::table_));
        t.open();
        t.first();
        db::EditGuard g(t);
        t.field(ddf::Gamparam::MedzN).setAsInteger(1);
        t.field(ddf::Gamparam::SumKiek).setAsInteger(0);
        t.field(ddf::Gamparam::Sask).setAsString("6000");
        g.post();
    }
    refdata::LoadProductionParameters();
    EXPECT_EQ(core::session().ProductionVariant, 1);
    EXPECT_EQ(production::productionSettings().sumFormat, "0.");
    EXPECT_EQ(production::productionSettings().Sask, "6000");
    // A database without the table keeps the settings as they were.
    core::session().dataFolder = work_.path();
    production::LoadProductionParameters();
    EXPECT_EQ(core::session().ProductionVariant, 1);
    // The production settings and the hook outlive the fixture, so both are put back here for the
    // tests that follow.
    production::productionSettings() = {};
    refdata::setLoadProductionParameters({});
}

}  // namespace recipes_test

namespace recipes_test {

using production_test::inOrder;
using production_test::printedTexts;

// One recipe: the stored one with its date, materials then costs under
// their captions; a new one as typed, under its typed batch and no date.
TEST_F(RecipeFixture, TheRecipePrintoutShowsTheStoredOrTypedRecipeUnderItsBatch) {
    saveBaseRecipe();
    testsupport::QueryPlanCheck plans(dataFolder(), {"SASK"});
    const production::RecipePrint stored = production::StoredRecipePrint(dataFolder(), 100);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join("\n").toStdString();
    EXPECT_EQ(stored.name, "Pyragas");
    EXPECT_EQ(stored.unit, "vnt");
    EXPECT_EQ(stored.date, "2024.01.05");
    EXPECT_DOUBLE_EQ(stored.batch, 5);
    QStringList t = printedTexts(production::BuildRecipeSheetPrintout(stored));
    EXPECT_TRUE(inOrder(t, {"Lapas 1", S("Receptūra 2024.01.05"), "100", "Pyragas", "vnt", "5.00", "Pavadinimas", "Mat.vnt",
                            "Kiekis/Suma", S("Medžiagos"), "11", "Miltai", "kg", "4.00", "12", "Cukrus", "kg", "2.00",
                            S("Sąskaitos"), "6000", S("Sąskaita 6000"), "1.50"}))
        << t.join(" | ").toStdString();

    // This recipe is never confirmed, so its printout can come only from the lines in the editor.
    // The typed "2,5" prints as 2.50, and with no date the title ends after "Receptūra ".
    auto m = editor();
    ASSERT_TRUE(m->setProductCode(101));
    m->setQuantityText("2,5");
    const int row = m->appendMaterial();
    ASSERT_EQ(m->setMaterialCode(row, "15"), RecipeModel::CodeResult::Set);
    ASSERT_TRUE(m->setMaterialQuantity(row, "3"));
    t = printedTexts(production::BuildRecipeSheetPrintout(production::EditorRecipePrint(*m)));
    EXPECT_TRUE(inOrder(t, {S("Receptūra "), "101", "Tortas", "vnt", "2.50", S("Medžiagos"), "15", S("Kiaušiniai"), "3.00"}))
        << t.join(" | ").toStdString();
    EXPECT_FALSE(t.contains(S("Sąskaitos")));  // no costs, no caption
}

// The recipes of a range: each product once above its lines, a product with
// costs only under an empty batch.
TEST_F(RecipeFixture, TheRecipeListPrintoutShowsTheRecipesOfTheRange) {
    saveBaseRecipe();
    // Put straight into the cost table, which gives product 101 a recipe without materials and so
    // without a batch.
    InsertRow(dataFolder(), L(ddf::RecpSask::table_), {{"GamPrKod", 101}, {"Sask", "2040"}, {"Suma", 3}});
    testsupport::QueryPlanCheck plans(dataFolder(), {"SASK"});
    // From 0 to the largest 32-bit integer, so every product code falls in the range.
    const std::vector<production::RecipePrintLine> all = production::PrepareRecipeListPrint(dataFolder(), 0, 2147483647);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join("\n").toStdString();
    // Two materials and one cost of product 100, plus one cost of 101. The product headings are
    // not lines of their own.
    ASSERT_EQ(all.size(), 4u);
    QStringList t = printedTexts(production::BuildRecipeListPrintout(all));
    EXPECT_TRUE(inOrder(t, {S("Receptūra."), "Kodas", "100", "Pyragas", "5.00", "11", "Miltai", "kg", "4.00", "12",
                            "Cukrus", "2.00", "6000", S("Sąskaita 6000"), "1.50", "101", "Tortas", "2040",
                            S("Sąskaita 2040"), "3.00"}))
        << t.join(" | ").toStdString();
    EXPECT_EQ(t.count("100"), 1);  // the product's band once
    EXPECT_EQ(t.at(t.indexOf("Tortas") + 1), "2040");  // no batch for costs only
    // Both ends belong to the range: 100 to 100 still prints product 100 and leaves out 101.
    t = printedTexts(production::BuildRecipeListPrintout(production::PrepareRecipeListPrint(dataFolder(), 100, 100)));
    EXPECT_TRUE(t.contains("Pyragas"));
    EXPECT_FALSE(t.contains("Tortas"));
}

}  // namespace recipes_test
