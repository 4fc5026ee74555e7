// The material consumption by applied recipes: the stored recipe rows of
// confirmed production receipts only, quantities by the recipe's base, a
// summary row per planned cost, the detailed rows' keys, the filters, the
// printout's groups.
#include "core/company_settings.h"
#include "ddf/names.h"
#include "printed_texts.h"
#include "production/recipe_consumption.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace {

using production::RecipeConsumptionQuery;
using production::RecipeConsumptionRow;
using testsupport::InsertRow;

class RecipeConsumptionTest : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        core::resetCompanySettings();
        const QString f = dataFolder();
        for (const auto &[code, name, unit] : {std::tuple{11, "Miltai", "kg"}, std::tuple{12, "Cukrus", "kg"},
                                               std::tuple{100, "Pyragas", "vnt"}, std::tuple{101, "Duona", "vnt"}})
            InsertRow(f, "prekes.db", {{"PrKodas", code}, {"PrPav", name}, {"Vienet", unit}});
        // Receipts 1 (document 10) and 2 (document 11) confirmed production;
        // 3 not confirmed; 4 a purchase whose supplier number is 10.
        for (const auto &[nr, date, doc, g, t, made] :
             {std::tuple{1, "2024.03.05", "10", "G", "T", 1}, std::tuple{2, "2024.03.10", "11", "G", "T", 2},
              std::tuple{3, "2024.03.10", "12", "G", "", 1}, std::tuple{4, "2024.03.05", "10", "", "T", 1}})
            InsertRow(f, "pirkim1.db",
                      {{"FaktNr", nr}, {"FaktD", date}, {"TFaktNr", doc}, {"Gpoz", g}, {"TPoz", t}, {"IsKur", made}});
        for (const auto &[nr, line, date, product, qty] :
             {std::tuple{1, 1, "2024.03.05", 100, 10.0}, std::tuple{1, 2, "2024.03.05", 101, 4.0},
              std::tuple{1, 3, "2024.03.05", 100, 5.0}, std::tuple{2, 1, "2024.03.10", 100, 2.0},
              std::tuple{3, 1, "2024.03.10", 100, 100.0}, std::tuple{4, 1, "2024.03.05", 100, 100.0}})
            InsertRow(f, "pirkim2.db",
                      {{"FaktNr", nr}, {"EilNr", line}, {"FaktD", date}, {"PrKodas", product}, {"PrKiekis", qty}});
        // The recipes stored at confirmation: material per base quantity, planned cost.
        for (const auto &[doc, date, product, material, per, base, cost] :
             {std::tuple{10, "2024.03.05", 100, 11, 2.0, 5.0, 1.5}, std::tuple{10, "2024.03.05", 100, 12, 1.0, 5.0, 0.8},
              std::tuple{10, "2024.03.05", 101, 11, 1.0, 2.0, 1.5}, std::tuple{11, "2024.03.10", 100, 11, 2.0, 5.0, 1.6},
              std::tuple{12, "2024.03.10", 100, 11, 1.0, 1.0, 1.0}})
            InsertRow(f, "Gamrecis.db",
                      {{"FaktNr", doc}, {"FaktD", date}, {"GamPrKod", product}, {"Poz", 0}, {"MedzKod", material},
                       {"MedzKiek", per}, {"Kiekis", base}, {"Plansavik", cost}});
    }
    RecipeConsumptionQuery march(int sort, bool detailed) const {
        RecipeConsumptionQuery q;
        q.from = "2024.03.01";
        q.to = "2024.03.31";
        q.sort = sort;
        q.detailed = detailed;
        return q;
    }
    // material|product|document|quantity|price|sum per row.
    QStringList rows(const RecipeConsumptionQuery &q) {
        QStringList out;
        for (const RecipeConsumptionRow &x : production::BuildRecipeConsumption(dataFolder(), q).rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(x.PrKodas)
                       .arg(x.GamKodas)
                       .arg(x.TFaktNr)
                       .arg(x.PrKiekis)
                       .arg(x.PlKaina, 0, 'f', 2)
                       .arg(x.PlSuma, 0, 'f', 2);
        return out;
    }
};

TEST_F(RecipeConsumptionTest, QuantitiesByTheStoredRecipesOfConfirmedReceipts) {
    testsupport::QueryPlanCheck plans(dataFolder());
    // Document 10: product 100 lines of 10 and 5 need 2 per 5 of 11 (4 + 2)
    // and 1 per 5 of 12 (2 + 1); 4 of 101 need 1 per 2 of 11 (2); document
    // 11: 2 of 100 need 0.8 of 11 at another planned cost.
    EXPECT_THAT(rows(march(1, true)), testing::ElementsAre("11|100|10|6|1.50|9.00", "11|101|10|2|1.50|3.00",
                                                           "11|100|11|0.8|1.60|1.28", "12|100|10|3|0.80|2.40"));
    // The summary: a row per planned cost of a material and product.
    EXPECT_THAT(rows(march(1, false)), testing::ElementsAre("11|100|10|6|1.50|9.00", "11|100|11|0.8|1.60|1.28",
                                                            "11|101|10|2|1.50|3.00", "12|100|10|3|0.80|2.40"));
    EXPECT_THAT(rows(march(4, false)), testing::ElementsAre("11|100|10|6|1.50|9.00", "11|100|11|0.8|1.60|1.28",
                                                            "12|100|10|3|0.80|2.40", "11|101|10|2|1.50|3.00"));
    EXPECT_THAT(rows(march(2, true)), testing::ElementsAre("11|100|10|6|1.50|9.00", "11|101|10|2|1.50|3.00",
                                                           "12|100|10|3|0.80|2.40", "11|100|11|0.8|1.60|1.28"));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    const auto result = production::BuildRecipeConsumption(dataFolder(), march(4, false));
    EXPECT_DOUBLE_EQ(result.produced.at(100), 17);
    EXPECT_DOUBLE_EQ(result.produced.at(101), 4);
}

TEST_F(RecipeConsumptionTest, OneMaterialOrOneProducingDepartment) {
    RecipeConsumptionQuery q = march(1, false);
    q.material = 12;
    EXPECT_THAT(rows(q), testing::ElementsAre("12|100|10|3|0.80|2.40"));
    // The products made stay whole whatever material is asked for.
    EXPECT_DOUBLE_EQ(production::BuildRecipeConsumption(dataFolder(), q).produced.at(100), 17);
    q.material = 0;
    q.department = 2;
    EXPECT_THAT(rows(q), testing::ElementsAre("11|100|11|0.8|1.60|1.28"));
    // A recipe base of 0 consumes nothing.
    InsertRow(dataFolder(), "Gamrecis.db",
              {{"FaktNr", 11}, {"FaktD", "2024.03.10"}, {"GamPrKod", 100}, {"Poz", 0}, {"MedzKod", 12}, {"MedzKiek", 1.0},
               {"Kiekis", 0.0}, {"Plansavik", 2.0}});
    EXPECT_THAT(rows(q), testing::ElementsAre("11|100|11|0.8|1.60|1.28", "12|100|11|0|2.00|0.00"));
}

TEST_F(RecipeConsumptionTest, ThePrintoutGroupsByTheSort) {
    using production_test::inOrder;
    using production_test::printedTexts;
    RecipeConsumptionQuery q = march(4, true);
    QStringList t = printedTexts(
        production::BuildRecipeConsumptionPrintout(q, production::BuildRecipeConsumption(dataFolder(), q)));
    // By product: its made quantity in the heading, the materials' rows, no
    // quantity total.
    EXPECT_TRUE(inOrder(t, {"Medžiagų nurašymai(detaliai)", "2024.03.01 - 2024.03.31", "Dokumento", "NR.", "Data",
                            "Medžiagų kodas ir pavadinimas", "Plan.kaina", "Kiekis", "Suma", "100  Pyragas", "17.00",
                            "1", "24.03.05", "11  Miltai  kg", "1.50", "6.00", "9.00", "2", "24.03.10", "1.60", "0.80",
                            "1.28", "12  Cukrus  kg", "Iš viso pagal gaminį:", "100  Pyragas", "12.68", "101  Duona",
                            "4.00", "Iš viso pagal gaminį:", "101  Duona", "3.00", "Iš viso :", "15.68"}))
        << t.join(u'|').toStdString();
    // By material in the summary: the product in the code column, the
    // quantity total, no document or date.
    q = march(1, false);
    q.material = 11;
    q.department = 1;
    t = printedTexts(production::BuildRecipeConsumptionPrintout(q, production::BuildRecipeConsumption(dataFolder(), q)));
    EXPECT_TRUE(inOrder(t, {"Padalinys:", "1", "Medžiagų kodas:  11", "Gaminio kodas ir pavadinimas", "11  Miltai",
                            "100  Pyragas  vnt", "1.50", "6.00", "9.00", "101  Duona  vnt", "2.00", "3.00",
                            "Iš viso pagal medžiagą:", "11  Miltai", "8.00", "12.00", "Iš viso :", "12.00"}))
        << t.join(u'|').toStdString();
    EXPECT_FALSE(t.contains("24.03.05"));
}

}  // namespace
