/*
 * Runs the material needs calculation against small real tables and checks its rows, its messages
 * and its printouts. The fixture fills a company folder with goods, recipes, a department and
 * stock lots; each test then opens a calculation on that folder and drives it by typed input. The
 * usual path is to list products, check the department, set the date and calculate, after which
 * the rows are read back from memory, from the buffer table in a work folder or from the printed
 * texts. Messages the calculation raises are collected by the fixture's scripted answers. The
 * expected numbers depend on the fixture's rows, so a change there moves results in several tests.
 */
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "core/page_description.h"
#include "production/needs.h"
#include "production/needs_printouts.h"
#include "printed_texts.h"
#include "stock/lot.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace needs_test {

using production::NeedsCalculation;
using testsupport::InsertRow;

// Decodes UTF-8, which the Lithuanian letters in names and messages need; the Latin-1 twin below
// is enough for plain table names.
QString S(const char *s) { return QString::fromUtf8(s); }
QString L(const char *s) { return QString::fromLatin1(s); }

// Flattens each row to one string, so a single ElementsAre checks the values and the row order
// together. Doubles take the default format of arg(), hence "9.5" and "4" without trailing zeros.
// An empty article leaves two spaces before "need", as in the lines for 15.
std::vector<std::string> shown(const NeedsCalculation &n) {
    std::vector<std::string> out;
    for (const production::NeedRow &r : n.needs())
        out.push_back(QStringLiteral("%1 %2 %3 need %4 left %5 diff %6 rec %7")
                          .arg(r.GamPrKod).arg(r.PrKodas).arg(r.PrPavad).arg(r.PrKiekis).arg(r.Pardsum)
                          .arg(r.Skirtumas).arg(r.RecKiek).toStdString());
    return out;
}

// Products 100 (batch 5: 11 × 4, 12 × 2) and 101 (batch 2: 11 × 1,
// 15 × 0.5); department 1 "Cechas". Lots of department 1 at 2024.03.15:
// of 11, 6 with 1 issued (5 left), one dated 2024.03.20 and one of
// department 2 not counted; of 12, 3 used up and 6 whole; none of 15.
class NeedsFixture : public testsupport::SessionCompanyFixture {
protected:
    // The reset comes before Pr_Kiek is set, so the test starts from known settings and keeps the
    // value given here.
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        core::resetCompanySettings();
        core::companySettings().company.Pr_Kiek = 2;
        InsertRow(dataFolder(), L(ddf::Lentyna::table_), {{"Lnr", 1}, {"Poz", "S"}});
        InsertRow(dataFolder(), L(ddf::Lentyna::table_), {{"Lnr", 2}, {"Poz", "P"}});
        // The braced list deduces one element type, so every tuple must have the same types in the
        // same places. Material 15 and product 102 have no article, which covers names printed
        // without one; 102 also starts without a recipe.
        for (const auto &[code, name, art, group] :
             {std::tuple{100, "Pyragas", "P1", 1}, std::tuple{101, "Tortas", "T1", 1}, std::tuple{102, "Bandelė", "", 1},
              std::tuple{11, "Miltai", "M-1", 1}, std::tuple{12, "Cukrus", "C-2", 1}, std::tuple{15, "Kiaušiniai", "", 1},
              std::tuple{30, "Kepimas", "", 2}})
            InsertRow(dataFolder(), L(ddf::prekes::table_),
                      {{"PrKodas", code}, {"PrPav", S(name)}, {"Artikulas", art}, {"Vienet", "vnt"}, {"LNr", group}});
        // A recipe line gives the material for a whole batch, and the batch is repeated on each
        // line of the product. So 10 of product 100 need 10 × 4 / 5 = 8 of material 11. Quantities
        // are written as 4.0, not 4, to keep the tuple types equal.
        for (const auto &[product, material, qty, batch] :
             {std::tuple{100, 11, 4.0, 5.0}, std::tuple{100, 12, 2.0, 5.0}, std::tuple{101, 11, 1.0, 2.0},
              std::tuple{101, 15, 0.5, 2.0}})
            InsertRow(dataFolder(), L(ddf::Gamrecpt::table_),
                      {{"GamPrKod", product}, {"MedzKod", material}, {"MedzKiek", qty}, {"Kiekis", batch}});
        InsertRow(dataFolder(), L(ddf::Padal::table_), {{"Kodas", 1}, {"Pava", "Cechas"}});
        // Each lot that must be left out carries a quantity of its own, so a wrong balance tells
        // which one slipped in: for 11, the later lot would make 15 of the 5 and the other
        // department's lot 105.
        const struct {
            int dept, goods;
            const char *date;
            int number;
            double qty, issued;
            bool usedUp;
        } lots[] = {
            {1, 11, "2024.01.10", 41, 6, 1, false},  {1, 11, "2024.03.20", 53, 10, 0, false},
            {2, 11, "2024.01.01", 30, 100, 0, false}, {1, 12, "2024.01.20", 44, 3, 3, true},
            {1, 12, "2024.03.01", 60, 6, 0, false},
        };
        // The price is 1.0, so the sums equal the quantities, for the lot and for the part issued.
        // The line number is fixed at 1, and the document numbers tell the lots apart.
        for (const auto &l : lots)
            InsertRow(dataFolder(), QStringLiteral("PrekJud.db"),
                      {{"Pkodas", l.dept}, {"PrKodas", l.goods}, {"Data", l.date}, {"Dtipas", stock::kPurchaseLots},
                       {"Dnum", l.number}, {"Eilnr", 1}, {"Kiekis", l.qty}, {"Kaina", 1.0}, {"Suma", l.qty},
                       {"PardKie", l.issued}, {"PardSum", l.issued}, {"PardPoz", l.usedUp}});
    }
    // Undoes the Pr_Kiek of SetUp, which would otherwise stay in the shared settings for tests run
    // later in the same process.
    void TearDown() override {
        core::resetCompanySettings();
        SessionCompanyFixture::TearDown();
    }
    // Source tables are read from the company folder while the buffers go to work_. The answers
    // are tied to said_, a fixture member, so it outlives the calculation a test holds in a local
    // variable.
    std::unique_ptr<NeedsCalculation> window() {
        auto n = std::make_unique<NeedsCalculation>(dataFolder(), work_.path());
        n->answers = said_.answering();
        return n;
    }
    // Fills the list the way a user types it: a new row, then its code, then its quantity. A
    // failed ASSERT leaves only this helper, not the calling test, so later failures in the test
    // may merely follow from it.
    void list(NeedsCalculation &n, std::initializer_list<std::pair<const char *, const char *>> rows) {
        for (const auto &[code, qty] : rows) {
            const int row = n.appendProduct();
            ASSERT_EQ(n.setProductCode(row, code), NeedsCalculation::CodeResult::Set) << code;
            ASSERT_TRUE(n.setProductQuantity(row, qty)) << code;
        }
    }
    // Holds the buffer tables, which some tests open a second time by name; the directory is
    // removed with the fixture.
    QTemporaryDir work_;
    testsupport::ScriptedAnswers said_;
};

TEST_F(NeedsFixture, ByMaterialSumsTheProductsAndComparesWithTheBalanceAtTheDate) {
    auto n = window();
    // The products are listed with 101 first, while the rows are expected by material code, so the
    // order cannot come from the typing.
    list(*n, {{"101", "3"}, {"100", "10"}});
    ASSERT_TRUE(n->CheckDepartment("1"));
    EXPECT_EQ(n->departmentName(), "Cechas");
    // The date decides which lots count: on 2024.03.15 the lot of 2024.03.20 is still to come.
    n->setDate("2024.03.15");
    testsupport::QueryPlanCheck plans(dataFolder(), {"Padal", "Lentyna"});
    ASSERT_EQ(n->CalculateNeeds(NeedsCalculation::Order::ByMaterial), NeedsCalculation::CalcResult::Done);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // 11: 10 × 4 / 5 + 3 × 1 / 2 = 9.5 against 5 left; 12: 4 against 6;
    // 15: 0.75 against no lot.
    EXPECT_THAT(shown(*n), testing::ElementsAre("0 11 Miltai M-1 need 9.5 left 5 diff -4.5 rec 0",
                                                "0 12 Cukrus C-2 need 4 left 6 diff 2 rec 0",
                                                S("0 15 Kiaušiniai  need 0.75 left 0 diff -0.75 rec 0").toStdString()));
    // The buffer holds them.
    db::Table t(work_.path(), n->needsTableName());
    // Opened while the calculation is still alive. Material 11 is used by both products but was
    // summed, so there are three rows and not four.
    t.open();
    EXPECT_EQ(t.recordCount(), 3);
}

TEST_F(NeedsFixture, ByProductListsEveryRecipeLineUnderItsProduct) {
    auto n = window();
    list(*n, {{"100", "10"}, {"101", "3"}});
    ASSERT_TRUE(n->CheckDepartment("1"));
    n->setDate("2024.03.15");
    ASSERT_EQ(n->CalculateNeeds(NeedsCalculation::Order::ByProduct), NeedsCalculation::CalcResult::Done);
    // In this order nothing is compared with the stock, so left and diff stay 0. The last figure
    // is the recipe's own quantity for a batch, unscaled: 4 for a batch of 5, against a need of 8
    // for 10 pieces. By material it is 0, as a sum belongs to no single recipe line.
    EXPECT_THAT(shown(*n), testing::ElementsAre("100 11 Miltai M-1 need 8 left 0 diff 0 rec 4",
                                                "100 12 Cukrus C-2 need 4 left 0 diff 0 rec 2",
                                                "101 11 Miltai M-1 need 1.5 left 0 diff 0 rec 1",
                                                S("101 15 Kiaušiniai  need 0.75 left 0 diff 0 rec 0.5").toStdString()));
    // Switching the order only reorders the rows computed.
    n->setOrder(NeedsCalculation::Order::ByMaterial);
    // Both rows of material 11 now stand together but keep 8 and 1.5. A merge into 9.5 takes a new
    // calculation.
    EXPECT_EQ(shown(*n).front(), "100 11 Miltai M-1 need 8 left 0 diff 0 rec 4");
    EXPECT_EQ(shown(*n).at(1), "101 11 Miltai M-1 need 1.5 left 0 diff 0 rec 1");
    // The order shown and the order computed are kept apart, so a caller can tell that these rows
    // are still per product.
    EXPECT_EQ(n->computedOrder(), NeedsCalculation::Order::ByProduct);
}

TEST_F(NeedsFixture, TheRecipePageShowsTheProductsLines) {
    auto n = window();
    // Needs no listed product, department or date; the recipe is looked up by product code alone.
    const production::NeedsRecipe r = n->recipeOf(101);
    EXPECT_EQ(r.heading, "101 Tortas");
    EXPECT_DOUBLE_EQ(r.Kiekis, 2);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].MedzKod, 11);
    EXPECT_EQ(r.lines[0].name, "Miltai M-1");
    EXPECT_DOUBLE_EQ(r.lines[1].MedzKiek, 0.5);
    // 11 is a known material without a recipe, and it gives an empty page instead of an error.
    EXPECT_TRUE(n->recipeOf(11).lines.empty());
}

TEST_F(NeedsFixture, TheRunningTotalIsRoundedAtEveryAddition) {
    // 102 is already among the fixture's goods, so only 103 has to be added before both get a
    // recipe.
    InsertRow(dataFolder(), L(ddf::prekes::table_), {{"PrKodas", 103}, {"PrPav", "Riestainis"}, {"LNr", 1}});
    // 102 and 103 each need a third of 12: 0.33 + 0.33 = 0.66 (not 0.67).
    for (int product : {102, 103})
        InsertRow(dataFolder(), L(ddf::Gamrecpt::table_),
                  {{"GamPrKod", product}, {"MedzKod", 12}, {"MedzKiek", 1.0}, {"Kiekis", 3.0}});
    auto n = window();
    list(*n, {{"103", "1"}, {"102", "1"}});
    ASSERT_TRUE(n->CheckDepartment("1"));
    n->setDate("2024.03.15");
    ASSERT_EQ(n->CalculateNeeds(NeedsCalculation::Order::ByMaterial), NeedsCalculation::CalcResult::Done);
    ASSERT_EQ(n->needs().size(), 1u);
    // Each share is 1 × 1 / 3 = 0.333…, rounded to 0.33 as it is added. Rounding only the final
    // 0.666… would give 0.67.
    EXPECT_DOUBLE_EQ(n->needs()[0].PrKiekis, 0.66);
}

TEST_F(NeedsFixture, BadInputIsRefusedAndNothingComputed) {
    auto n = window();
    const int row = n->appendProduct();
    // A refused code does not remove the row: it stays with code 0 and the message in place of the
    // name, ready for another try.
    EXPECT_EQ(n->setProductCode(row, "11"), NeedsCalculation::CodeResult::NoRecipe);
    EXPECT_EQ(n->products()[0].PrPavad, S("Nėra receptūros!"));
    EXPECT_EQ(n->products()[0].PrKodas, 0);
    // The signs around the digits are ignored, so this sets 100 and makes the plain "100" on the
    // next row a repeat.
    EXPECT_EQ(n->setProductCode(row, "+100*"), NeedsCalculation::CodeResult::Set);
    const int second = n->appendProduct();
    EXPECT_EQ(n->setProductCode(second, "100"), NeedsCalculation::CodeResult::Repeated);
    EXPECT_FALSE(n->setProductQuantity(row, "abc"));
    // A decimal comma is accepted. The refused "abc" before it does not prevent a later valid
    // quantity.
    EXPECT_TRUE(n->setProductQuantity(row, "2,5"));
    EXPECT_DOUBLE_EQ(n->products()[0].PrKiekis, 2.5);
    // The empty row goes at the calculation; a code cleared removes its row.
    n->setDate("2024.03.15");
    // Drops the messages met so far, so the check below sees only those about the department.
    said_.met.clear();
    EXPECT_EQ(n->CalculateNeeds(NeedsCalculation::Order::ByMaterial), NeedsCalculation::CalcResult::BadDepartment);
    EXPECT_FALSE(n->CheckDepartment(""));
    EXPECT_FALSE(n->CheckDepartment("9"));
    EXPECT_THAT(said_.texts(), testing::Each(S("Tokio padalinio nėra!")));
    ASSERT_TRUE(n->CheckDepartment("1"));
    // A recipe stored with a batch of 0 stops the calculation.
    {
        // The inner scope closes the edit and the table before the calculation reads the recipe.
        // Only the line of material 12 gets the zero batch; that of 11 keeps 5, so one bad line is
        // enough to stop.
        db::Table t(dataFolder(), L(ddf::Gamrecpt::table_));
        t.open();
        ASSERT_TRUE(t.findKey({100, 12}));
        db::EditGuard g(t);
        t.field(ddf::Gamrecpt::Kiekis).setAsFloat(0);
        g.post();
    }
    said_.met.clear();
    EXPECT_EQ(n->CalculateNeeds(NeedsCalculation::Order::ByMaterial), NeedsCalculation::CalcResult::BadBatch);
    EXPECT_EQ(n->badBatchProduct(), 100);
    EXPECT_THAT(said_.texts(), testing::ElementsAre(S("Blogas kiekis! 100")));
    EXPECT_TRUE(n->needs().empty());
    // The second row, whose code was refused as repeated, has been dropped by the calculation; the
    // row of 100 stays although the calculation failed.
    EXPECT_EQ(n->products().size(), 1u);
    // A code of spaces only counts as cleared.
    EXPECT_EQ(n->setProductCode(0, " "), NeedsCalculation::CodeResult::Removed);
    EXPECT_TRUE(n->products().empty());
}

}  // namespace needs_test

namespace needs_test {

// The texts of the report's pages in print order; bold ones marked "*".
QStringList printedTexts(const printforms::BandedReport &r) {
    return production_test::printedTexts(r, {.skipEmpty = true, .markBold = true});
}
using production_test::inOrder;

// The four printouts of the needs: the products, the needs by material with
// a short material bold, by product under each product, and a recipe.
TEST_F(NeedsFixture, ThePrintoutsShowTheProductsNeedsAndRecipe) {
    auto n = window();
    list(*n, {{"101", "3"}, {"100", "10"}});
    ASSERT_TRUE(n->CheckDepartment("1"));
    n->setDate("2024.03.15");
    // The heading is ready-made text; the printouts do not take it from the calculation.
    const production::NeedsPrintHeading h{"1 Cechas", "2024.03.15"};
    // Printed before any calculation, as it needs only the product list. 100 comes before 101
    // although it was typed second.
    QStringList t = printedTexts(production::BuildNeedsProductsPrintout(h, n->products()));
    EXPECT_TRUE(inOrder(t, {S("*Gamyba.Žaliavų poreikų kalkuliacija.Gaminys.  2024.03.15"), "Padalinys  1 Cechas",
                            "100", "Pyragas", "10.00", "vnt", "101", "Tortas", "3.00"}))
        << t.join(" | ").toStdString();

    ASSERT_EQ(n->CalculateNeeds(NeedsCalculation::Order::ByMaterial), NeedsCalculation::CalcResult::Done);
    // A shortage makes the whole line bold, from code to difference: 11 lacks 4.50 and 15 lacks
    // 0.75, while 12 has 2.00 to spare and stays plain.
    t = printedTexts(production::BuildNeedsByMaterialPrintout(h, n->needs()));
    EXPECT_TRUE(inOrder(t, {S("*Gamyba.Žaliavų poreikų kalkuliacija.Žaliavos.  2024.03.15"), "*Reikalingas", "*kiekis",
                            "*11", "*Miltai M-1", "*9.50", "*5.00", "*-4.50", "12", "Cukrus C-2", "4.00", "6.00", "2.00",
                            S("*15"), S("*-0.75")}))
        << t.join(" | ").toStdString();

    // Calculated again because the rows by material carry product code 0 and could not be placed
    // under a product.
    ASSERT_EQ(n->CalculateNeeds(NeedsCalculation::Order::ByProduct), NeedsCalculation::CalcResult::Done);
    t = printedTexts(production::BuildNeedsByProductPrintout(dataFolder(), h, n->needs(), n->products()));
    EXPECT_TRUE(inOrder(t, {"*100", "*Pyragas P1", "*10.00", "11", "Miltai M-1", "8.00", "12", "4.00", "*101",
                            "*Tortas T1", "*3.00", "11", "1.50", "15", "0.75"}))
        << t.join(" | ").toStdString();

    // The recipe page prints the stored batch of 2.00 and its quantities, not those scaled to the
    // 3 pieces listed, and has no department line.
    t = printedTexts(production::BuildNeedsRecipePrintout(dataFolder(), h, 101, n->recipeOf(101)));
    EXPECT_FALSE(t.contains("Padalinys  1 Cechas"));
    EXPECT_TRUE(inOrder(t, {S("*Gamyba.Žaliavų poreikų kalkuliacija.Receptūra.  2024.03.15"), "*101", "*Tortas T1",
                            "*2.00", "11", "Miltai M-1", "1.00", "15", "0.50"}))
        << t.join(" | ").toStdString();
}

}  // namespace needs_test

namespace needs_test {

// Products carried in from the register join the list or add to a listed one.
TEST_F(NeedsFixture, ProductsCarriedInJoinTheListOrAddToIt) {
    auto n = window();
    list(*n, {{"100", "10"}});
    n->appendProduct();  // a blank row being typed
    n->AddTransferredProducts({{100, "Pyragas", 2.5, "vnt", ""}, {101, "Tortas", 3, "vnt", ""}});
    // The blank row is gone: two products remain, not three. The 2.5 carried in was added to the
    // 10 already listed for 100.
    ASSERT_EQ(n->products().size(), 2u);
    EXPECT_DOUBLE_EQ(n->products()[0].PrKiekis, 12.5);
    EXPECT_EQ(n->products()[1].PrKodas, 101);
    EXPECT_EQ(n->products()[1].PrPavad, "Tortas");
    EXPECT_DOUBLE_EQ(n->products()[1].PrKiekis, 3);
    db::Table t(work_.path(), n->productTableName());
    t.open();
    EXPECT_EQ(t.recordCount(), 2);  // the buffer holds them
}

}  // namespace needs_test
