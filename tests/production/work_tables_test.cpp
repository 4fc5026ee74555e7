/*
 * Builds the production module's work tables in a temporary folder and checks what ends up in
 * them. The fixture seeds goods, one account, a three-line recipe and cost lines into the
 * company's data folder; the tests then create a table through a WorkTablePtr, fill it by append
 * or LoadBaseRecipe, and compare its rows as joined text. Creating comes before loading, since the
 * loader gets an existing table and changes just one product's block in it. Company settings are
 * shared by the whole process, so the fixture resets them before and after each test.
 */
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "production/work_tables.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace work_tables_test {

using testsupport::InsertRow;

QString L(const char *s) { return QString::fromLatin1(s); }

// Rows as "field|field|...", the row number left out.
QStringList texts(const documents::WorkTable &t) {
    // Cell 0 is skipped because it holds the row number. The cells go through QVariant::toString,
    // so 1.0 reads "1" and an empty name leaves nothing between two bars, as in "100|0|99|||1|5".
    QStringList out;
    for (const QVariantList &row : t.rows()) {
        QStringList cells;
        for (qsizetype i = 1; i < row.size(); ++i) cells << row.at(i).toString();
        out << cells.join(u'|');
    }
    return out;
}

// Goods 100 (product), 11 and 12 (materials); account 6000. Product 100:
// 11 × 4.004 (batch 5, the first row), 12 × 2 (batch 7), 99 (no goods);
// cost 6000 × 1.5. Product 101: only a cost line.
class WorkTablesFixture : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        core::resetCompanySettings();
        // Two decimals for quantities: the 4.004 seeded below is expected back as 4.
        core::companySettings().company.Pr_Kiek = 2;
        for (const auto &[code, name, unit] : {std::tuple{100, "Pyragas", "vnt"}, std::tuple{11, "Miltai", "kg"},
                                               std::tuple{12, "Cukrus", "kg"}})
            InsertRow(dataFolder(), L(ddf::prekes::table_),
                      {{"PrKodas", code}, {"PrPav", QString::fromUtf8(name)}, {"Vienet", unit}, {"LNr", 1}});
        InsertRow(dataFolder(), L(ddf::SASK::table_), {{"BSASK", "6000"}, {"SAPAV", "Gamybos išlaidos"}});
        // Material 12 goes in before 11 on purpose of the check: the loaded recipe is expected in
        // material order, and its batch of 5 comes from material 11, not from the row inserted
        // first.
        for (const auto &[material, qty, batch] :
             {std::tuple{12, 2.0, 7.0}, std::tuple{11, 4.004, 5.0}, std::tuple{99, 1.0, 7.0}})
            InsertRow(dataFolder(), L(ddf::Gamrecpt::table_),
                      {{"GamPrKod", 100}, {"MedzKod", material}, {"MedzKiek", qty}, {"Kiekis", batch},
                       {"GamData", "2024.01.05"}});
        InsertRow(dataFolder(), L(ddf::RecpSask::table_), {{"GamPrKod", 100}, {"Sask", "6000"}, {"Suma", 1.5}});
        // Product 101 gets no Gamrecpt row, so there is no batch to take and its cost line is
        // expected with batch 1.
        InsertRow(dataFolder(), L(ddf::RecpSask::table_), {{"GamPrKod", 101}, {"Sask", "6000"}, {"Suma", 2.0}});
    }
    void TearDown() override {
        core::resetCompanySettings();
        SessionCompanyFixture::TearDown();
    }
    QTemporaryDir work_;
};

TEST_F(WorkTablesFixture, TheBaseRecipeReplacesTheProductsRowsWithOneBatchOnEveryLine) {
    production::WorkTablePtr recipe;
    production::CreateRecipeLinesTable(recipe, work_.path(), "Gamvre80");
    // A stale row of product 100 goes; product 101's row stays.
    recipe->append({QVariant(), 101, 0, "12", "Cukrus", "kg", 1.0, 1.0});
    // Both rows are appended with a null row number; the second belongs to the block that the next
    // call replaces.
    recipe->append({QVariant(), 100, 0, "15", "Kiaušiniai", "vnt", 9.0, 9.0});
    production::LoadBaseRecipe(*recipe, dataFolder(), 100);
    // The kept row of 101 stays ahead of the new block. Lines of 12 and 99 were seeded with batch
    // 7 yet show 5, and 99, having no goods card, keeps its quantity with name and unit empty.
    EXPECT_THAT(texts(*recipe), testing::ElementsAre("101|0|12|Cukrus|kg|1|1",
                                                     "100|0|11|Miltai|kg|4|5",
                                                     "100|0|12|Cukrus|kg|2|5",
                                                     "100|0|99|||1|5",
                                                     "100|1|6000|Gamybos išlaidos||1.5|5"));
    // Without material rows: the cost lines alone, batch 1.
    production::LoadBaseRecipe(*recipe, dataFolder(), 101);
    EXPECT_THAT(texts(*recipe), testing::Contains("101|1|6000|Gamybos išlaidos||2|1"));
    EXPECT_THAT(texts(*recipe), testing::Not(testing::Contains("101|0|12|Cukrus|kg|1|1")));

    // At this point the table holds blocks of both products; deleting 100 must leave the single
    // cost line of 101.
    production::DeleteRecipeBlock(*recipe, 100);
    EXPECT_THAT(texts(*recipe), testing::ElementsAre("101|1|6000|Gamybos išlaidos||2|1"));
}

TEST_F(WorkTablesFixture, TheBaseRecipeIsReadByIndexedQueries) {
    production::WorkTablePtr recipe;
    production::CreateRecipeLinesTable(recipe, work_.path(), "Gamvre25");
    testsupport::QueryPlanCheck plans(dataFolder(), {"sask"});
    production::LoadBaseRecipe(*recipe, dataFolder(), 100);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // An empty list of violations would also come from a check that saw no statements, so the
    // count has to be above zero.
    EXPECT_GT(plans.statements(), 0);
}

TEST_F(WorkTablesFixture, CreatingAgainReplacesTheBufferByAnEmptyOne) {
    production::WorkTablePtr lines;
    production::CreateAccountLinesTable(lines, work_.path(), "GamVrem4");
    lines->append({1, "2040", "Produkcija", 22.4, 0.0, 1});
    // The name is copied first because the second create puts another table behind the same
    // pointer; the copy is what lets the test see that the old table is gone from the folder.
    const QString first = lines->name();
    production::CreateAccountLinesTable(lines, work_.path(), "GamVrem4");
    EXPECT_EQ(lines->count(), 0);
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), first));
    // Any name: the low-value documents' own prefixes.
    production::WorkTablePtr pairs;
    production::CreatePostingPairsTable(pairs, work_.path(), "MVPoros");
    EXPECT_TRUE(pairs->name().startsWith("MVPoros"));
    // The row number is passed as null, and append returns the number given: 1 in an empty table.
    EXPECT_EQ(pairs->append({QVariant(), "2040", "2010", 22.4}), 1);
}

TEST_F(WorkTablesFixture, LayoutsKeepTheirLimits) {
    production::WorkTablePtr plan;
    production::CreateMaterialPlanTable(plan, work_.path(), "GamVrem9");
    // The name field takes 43 characters, so 7 of these 50 are cut off without an error.
    const QString name50 = QString(50, u'M');
    plan->append({QVariant(), 100, 11, name50, 2.0, 5.0, 10.0, "2010", "2040", 4.0, 10.0, 41, 1, 1});
    EXPECT_EQ(plan->rows().first().at(3).toString(), QString(43, u'M'));
    // A product once in a document.
    production::WorkTablePtr products;
    production::CreateProductLinesTable(products, work_.path(), "GamVrem3");
    products->append({QVariant(), 100, "Pyragas", 10.0, "vnt", 0.0, 0.0, "2040", "2024.01.05"});
    // The second row differs in quantity (1 against 10) but repeats product 100, which is enough
    // for a DbError; the failed append leaves the count at 1.
    EXPECT_THROW(products->append({QVariant(), 100, "Pyragas", 1.0, "vnt", 0.0, 0.0, "2040", "2024.01.05"}),
                 db::DbError);
    EXPECT_EQ(products->count(), 1);
}

}  // namespace work_tables_test
