// The produced goods list: confirmed production receipts only, the summary
// by product, document and date, the weight option, the filters and their
// sides, and the printouts' subtotals and headings.
#include "core/company_settings.h"
#include "ddf/names.h"
#include "printed_texts.h"
#include "production/produced_goods_list.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QHash>

#include <tuple>

namespace {

using production::ProducedGoodsQuery;
using production::ProducedGoodsRow;
using testsupport::InsertRow;

// Receipt headers go to pirkim1.db and their lines to pirkim2.db, joined by FaktNr. In March only
// receipts 1 to 3 qualify, and the expected values of the tests are built on their five lines. The
// helpers give a query for that month and turn its result into one string per row.
class ProducedGoodsListTest : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        core::resetCompanySettings();
        const QString f = dataFolder();
        // The weights differ by product, so a total by weight cannot be mistaken for a quantity or
        // a sum: 5 of product 200 weigh 2.5.
        for (const auto &[code, group, name, weight] :
             {std::tuple{200, 2, "Duona", 0.5}, std::tuple{201, 2, "Pyragas", 1.2}, std::tuple{202, 3, "Bandelė", 0.1}})
            InsertRow(f, "prekes.db",
                      {{"PrKodas", code}, {"LNr", group}, {"PrPav", QString::fromUtf8(name)}, {"Svoris", weight}});
        // Person 5 is the DVieta of the receipts below. Their Matats is 6, which has no row here,
        // so the two sides of the person filter give different results.
        InsertRow(f, "asmenys.db", {{"Kodas", 5}, {"Pava", "Jonas"}});
        // Receipts 1-3 of March confirmed production (3 received by 3 from 4);
        // 4 unconfirmed, 5 a purchase, 6 of April.
        for (const auto &[nr, date, vid, g, t, received, made] :
             {std::tuple{1, "2024.03.05", "7", "G", "T", 2, 1}, std::tuple{2, "2024.03.10", "8", "G", "T", 2, 1},
              std::tuple{3, "2024.03.12", "9", "G", "T", 3, 4}, std::tuple{4, "2024.03.12", "10", "G", "", 2, 1},
              std::tuple{5, "2024.03.12", "11", "", "T", 2, 1}, std::tuple{6, "2024.04.01", "12", "G", "T", 2, 1}})
            InsertRow(f, "pirkim1.db",
                      {{"FaktNr", nr}, {"FaktD", date}, {"TFaktNr", vid}, {"Gpoz", g}, {"TPoz", t}, {"PKodas", received},
                       {"IsKur", made}, {"Matats", 6}, {"DVieta", 5}, {"Suma", headerSums.value(nr)}});
        // The lines of receipts 4 to 6 carry quantities of 100 and 50, far above the others, so
        // one let through by mistake shows at once in a total. Receipt 3 has 201 on its first and
        // third line with 202 between, which tells an order by product from an order by document
        // line.
        for (const auto &[nr, line, code, date, price, qty, sum] :
             {std::tuple{1, 1, 200, "2024.03.05", 10.0, 2.0, 20.0}, std::tuple{2, 1, 200, "2024.03.10", 12.0, 3.0, 36.0},
              std::tuple{3, 1, 201, "2024.03.12", 5.0, 1.0, 5.0}, std::tuple{3, 2, 202, "2024.03.12", 2.5, 4.0, 10.0},
              std::tuple{3, 3, 201, "2024.03.12", 4.0, 2.0, 8.0}, std::tuple{4, 1, 200, "2024.03.12", 1.0, 100.0, 100.0},
              std::tuple{5, 1, 200, "2024.03.12", 1.0, 100.0, 100.0}, std::tuple{6, 1, 200, "2024.04.01", 1.0, 50.0, 50.0}})
            InsertRow(f, "pirkim2.db",
                      {{"FaktNr", nr}, {"EilNr", line}, {"PrKodas", code}, {"FaktD", date}, {"PrKaina", price},
                       {"PrKiekis", qty}, {"PrSuma", sum}});
    }
    // Receipt 3's header disagrees with its lines (23.00).
    const QHash<int, double> headerSums = {{1, 20.0}, {2, 36.0}, {3, 24.0}};
    // Leaves the sort and the options at their defaults, which give the summary by product in
    // money. The last day of March keeps receipt 6 of April out.
    ProducedGoodsQuery march() const {
        ProducedGoodsQuery q;
        q.from = "2024.03.01";
        q.to = "2024.03.31";
        return q;
    }
    // code|quantity|sum|price|document|date|department per row.
    QStringList rows(const ProducedGoodsQuery &q) {
        // Quantities print in the default format and money with two decimals. The document is
        // shown as its own number, a dash and the TFaktNr text, so receipt 1 reads "1-7".
        const auto r = production::BuildProducedGoodsList(dataFolder(), q);
        QStringList out;
        for (const ProducedGoodsRow &x : r.rows)
            out << QStringLiteral("%1|%2|%3|%4|%5-%6|%7|%8")
                       .arg(x.PrKodas)
                       .arg(x.PrKiekis)
                       .arg(x.PrSuma, 0, 'f', 2)
                       .arg(x.PrKaina, 0, 'f', 2)
                       .arg(x.FaktNr)
                       .arg(x.vidNr)
                       .arg(x.FaktD)
                       .arg(x.Iskur);
        return out;
    }
};

TEST_F(ProducedGoodsListTest, SummariesByProductDocumentAndDateOfConfirmedProductionOnly) {
    ProducedGoodsQuery q = march();
    // 200: 2 x 10.00 + 3 x 12.00 = 56.00 for 5, 11.20; 201: 5.00 + 8.00 for 3, 4.33.
    EXPECT_THAT(rows(q), testing::ElementsAre("200|5|56.00|11.20|1-7|2024.03.05|2", "201|3|13.00|4.33|3-9|2024.03.12|3",
                                              "202|4|10.00|2.50|3-9|2024.03.12|3"));
    // A document of three lines is one row of their sum, quantity 0.
    q.sort = 2;
    // The sum comes from the lines, 5 + 10 + 8 = 23.00, and not from the header's 24.00. Product
    // and price are 0, since a row may cover several products.
    EXPECT_THAT(rows(q), testing::ElementsAre("0|0|20.00|0.00|1-7|2024.03.05|2", "0|0|36.00|0.00|2-8|2024.03.10|2",
                                              "0|0|23.00|0.00|3-9|2024.03.12|3"));
    // Each of the three receipts has a date of its own, so the rows by date equal those by
    // document.
    q.sort = 3;
    q.weight = true;  // money all the same by date
    EXPECT_THAT(rows(q), testing::ElementsAre("0|0|20.00|0.00|1-7|2024.03.05|2", "0|0|36.00|0.00|2-8|2024.03.10|2",
                                              "0|0|23.00|0.00|3-9|2024.03.12|3"));
    // By product the weight is the price and weight x quantity the sum.
    q.sort = 1;
    q.goods = "200";
    // The weight replaces the average price: 0.50 each, and 5 × 0.50 = 2.50 in place of the sum.
    EXPECT_THAT(rows(q), testing::ElementsAre("200|5|2.50|0.50|1-7|2024.03.05|2"));
}

TEST_F(ProducedGoodsListTest, DetailedRowsInTheSortsIndexWithTheWeightOption) {
    ProducedGoodsQuery q = march();
    q.detailed = true;
    // One row per receipt line, by product: the two lines of 201 stand together although 202 lies
    // between them on the receipt. Prices are those of the lines, not averages.
    EXPECT_THAT(rows(q), testing::ElementsAre("200|2|20.00|10.00|1-7|2024.03.05|2", "200|3|36.00|12.00|2-8|2024.03.10|2",
                                              "201|1|5.00|5.00|3-9|2024.03.12|3", "201|2|8.00|4.00|3-9|2024.03.12|3",
                                              "202|4|10.00|2.50|3-9|2024.03.12|3"));
    q.sort = 2;
    q.weight = true;
    // A dash gives a range of codes, both ends included.
    q.goods = "201-202";
    // By document the lines keep their order on the receipt, so 202 stands between the two of 201.
    // The sums are weight × quantity: 1 × 1.20, 4 × 0.10 and 2 × 1.20.
    EXPECT_THAT(rows(q), testing::ElementsAre("201|1|1.20|1.20|3-9|2024.03.12|3", "202|4|0.40|0.10|3-9|2024.03.12|3",
                                              "201|2|2.40|1.20|3-9|2024.03.12|3"));
}

TEST_F(ProducedGoodsListTest, FiltersOnEitherSide) {
    // The two flags choose the side a filter looks at: departmentMade moves it from the receiving
    // PKodas to the producing IsKur, and personMade from Matats to DVieta. Department 4 thus finds
    // nothing as receiver but receipt 3 as producer. In the last case all four filters must hold
    // together.
    struct Case {
        const char *goods, *groups, *departments, *persons;
        bool departmentMade, personMade;
        QStringList codes;
    } cases[] = {
        {"200,a", "", "", "", false, false, {"200", "200"}},  // "a" matches nothing
        {"", "3", "", "", false, false, {"202"}},
        {"", "", "4", "", false, false, {}},
        {"", "", "4", "", true, false, {"201", "201", "202"}},
        {"", "", "3", "", false, false, {"201", "201", "202"}},
        {"", "", "", "5", false, false, {}},
        {"", "", "", "5", false, true, {"200", "200", "201", "201", "202"}},
        {"200", "2", "1", "5", true, true, {"200", "200"}},
    };
    for (const Case &c : cases) {
        // A fresh query for each case, so no filter carries over from the one before.
        ProducedGoodsQuery q = march();
        q.detailed = true;
        q.goods = c.goods;
        q.groups = c.groups;
        q.departments = c.departments;
        q.persons = c.persons;
        q.departmentMade = c.departmentMade;
        q.personMade = c.personMade;
        QStringList codes;
        for (const ProducedGoodsRow &x : production::BuildProducedGoodsList(dataFolder(), q).rows)
            codes << QString::number(x.PrKodas);
        // The message names the four filter texts but not the flags, so two cases that differ only
        // in a flag read the same when they fail.
        EXPECT_EQ(codes, c.codes) << c.goods << "/" << c.groups << "/" << c.departments << "/" << c.persons;
    }
}

TEST_F(ProducedGoodsListTest, TheListWithoutWriteOffSumsReceiptsAndNamesTheProducingDepartment) {
    const QString f = dataFolder();
    // Departments 1 and 4 are the producing ones of the receipts; their names are needed for the
    // PadPav checked below.
    InsertRow(f, "Padal.db", {{"Kodas", 1}, {"Pava", "Cechas"}});
    InsertRow(f, "Padal.db", {{"Kodas", 4}, {"Pava", "Kepykla"}});
    // Receipt 7 the day of receipt 2.
    InsertRow(f, "pirkim1.db",
              {{"FaktNr", 7}, {"FaktD", "2024.03.10"}, {"TFaktNr", "13"}, {"Gpoz", "G"}, {"TPoz", "T"}, {"PKodas", 2},
               {"IsKur", 1}, {"Suma", 5.0}});
    // The line's sum equals its header's 5.0, so only receipt 3 shows whether headers or lines
    // were summed.
    InsertRow(f, "pirkim2.db",
              {{"FaktNr", 7}, {"EilNr", 1}, {"PrKodas", 202}, {"FaktD", "2024.03.10"}, {"PrKaina", 5.0}, {"PrKiekis", 1.0},
               {"PrSuma", 5.0}});
    ProducedGoodsQuery q = march();
    // This option changes two things at once: the sum is the header's, 24.00 for receipt 3 instead
    // of 23.00, and the last field becomes the producing department, 4 instead of 3.
    q.singleCodes = true;
    q.sort = 2;
    // One row per receipt of its header's sum; the producing department.
    EXPECT_THAT(rows(q), testing::ElementsAre("0|0|20.00|0.00|1-7|2024.03.05|1", "0|0|36.00|0.00|2-8|2024.03.10|1",
                                              "0|0|24.00|0.00|3-9|2024.03.12|4", "0|0|5.00|0.00|7-13|2024.03.10|1"));
    // By date receipt 7 of March 10 moves ahead of receipt 3 of March 12; by document it stood
    // last.
    q.sort = 3;  // two receipts of one day are two rows
    EXPECT_THAT(rows(q), testing::ElementsAre("0|0|20.00|0.00|1-7|2024.03.05|1", "0|0|36.00|0.00|2-8|2024.03.10|1",
                                              "0|0|5.00|0.00|7-13|2024.03.10|1", "0|0|24.00|0.00|3-9|2024.03.12|4"));
    q.goods = "201";  // the lines taken
    // With a goods filter the header's sum would include other products, so the matching lines are
    // summed: 5.00 + 8.00 = 13.00.
    EXPECT_THAT(rows(q), testing::ElementsAre("0|0|13.00|0.00|3-9|2024.03.12|4"));
    q.goods.clear();
    q.detailed = true;
    q.sort = 1;
    // The filter still looks at the receiving side while the rows show the producing one: receipts
    // 1, 2 and 7 were received by 2 and made by 1. Their three lines are 200, 200 and 202.
    q.departments = "2";
    const auto detailed = production::BuildProducedGoodsList(f, q).rows;
    ASSERT_EQ(detailed.size(), 3u);
    EXPECT_EQ(detailed[0].PadPav, "Cechas");
    EXPECT_EQ(detailed[0].Iskur, 1);
    EXPECT_EQ(detailed[2].PrKodas, 202);

    // The summary's total is money only; no company line, a person not found by its caption.
    q = march();
    q.singleCodes = true;
    q.sort = 2;
    // No receipt has 8 as its Matats, so the list is empty. The query starts again from march() so
    // that the goods and department settings above do not play in.
    q.persons = "8";
    q.personMade = false;
    const auto summary = production::BuildProducedGoodsList(f, q).rows;
    EXPECT_TRUE(summary.empty());
    // The filter is cleared to get rows to print, while the heading below still names person 8.
    // The heading is text of its own and is not checked against the query.
    q.persons.clear();
    const QStringList t = production_test::printedTexts(production::BuildProducedGoodsPrintout(
        f, q, {"2024.03.01 - 2024.03.31", "", "", "8", ""}, production::BuildProducedGoodsList(f, q).rows));
    ASSERT_GE(t.size(), 2);
    // The total row ends with the money alone, without a quantity: 20 + 36 + 24 + 5 = 85.00, the
    // four header sums.
    EXPECT_EQ(t.mid(t.size() - 2), QStringList({"Iš viso:", "85.00"}));
    EXPECT_TRUE(t.contains("Mat.atsakingas")) << t.join(u'|').toStdString();
    EXPECT_TRUE(t.contains("Pagaminta produkcija  2024.03.01 - 2024.03.31"));
}

TEST_F(ProducedGoodsListTest, TheGroupedListByGoodsGroupWithItsOptions) {
    using production_test::inOrder;
    using production_test::printedTexts;
    // The group names come from this table; without these rows the headings "2  Duonos" and "3
    // Bandelės" would have no text to show.
    InsertRow(dataFolder(), "Lentyna.db", {{"Lnr", 2}, {"LPav", "Duonos"}});
    InsertRow(dataFolder(), "Lentyna.db", {{"Lnr", 3}, {"LPav", QStringLiteral("Bandelės")}});
    ProducedGoodsQuery q = march();
    q.grouped = q.detailed = true;
    const auto list = production::BuildProducedGoodsList(dataFolder(), q).rows;
    ASSERT_EQ(list.size(), 5u);
    // Rows come by group: the four lines of 200 and 201 first, then the one of 202.
    EXPECT_EQ(list[3].LNr, 2);
    EXPECT_EQ(list[4].LPav, "Bandelės");
    // The last field is printed as the department line although the query has no department
    // filter.
    const production::ProducedGoodsHeading h{"2024.03.01 - 2024.03.31", "", "", "", "2"};
    // Group 2: 2 + 3 + 1 + 2 = 8 for 69.00; group 3: 4 for 10.00; in all 12, 79.00.
    QStringList t = printedTexts(production::BuildGroupedGoodsPrintout(h, true, true, list));
    EXPECT_TRUE(inOrder(t, {"Pagaminta produkcija  2024.03.01 - 2024.03.31", "Padalinys  2", "Prekės kodas ir pavadinimas",
                            "Kaina", "Suma", "2  Duonos", "200  Duona", "2.00", "10.00", "20.00", "Iš viso pagal grupę:",
                            "8.00", "69.00", "3  Bandelės", "202  Bandelė", "4.00", "2.50", "10.00",
                            "Iš viso pagal grupę:", "4.00", "10.00", "IŠ  VISO :", "12.00", "79.00"}))
        << t.join(u'|').toStdString();
    // Without prices: no price or sum, no total; without group sums no group line.
    t = printedTexts(production::BuildGroupedGoodsPrintout(h, false, false, list));
    // The first flag is for the prices and the second for the group sums. With both off, the group
    // headings and the quantities are still printed.
    EXPECT_FALSE(t.contains("Suma"));
    EXPECT_FALSE(t.contains("20.00"));
    EXPECT_FALSE(t.contains("IŠ  VISO :"));
    EXPECT_FALSE(t.contains("Iš viso pagal grupę:"));
    EXPECT_TRUE(inOrder(t, {"2  Duonos", "200  Duona", "2.00", "3  Bandelės"}));
    t = printedTexts(production::BuildGroupedGoodsPrintout(h, false, true, list));
    // Group sums without prices: the quantity 8.00 stays and the money 69.00 is left out.
    EXPECT_TRUE(inOrder(t, {"Iš viso pagal grupę:", "8.00", "3  Bandelės"}));
    EXPECT_FALSE(t.contains("69.00"));
}

TEST_F(ProducedGoodsListTest, PrintoutsSubtotalEachKeyAndNameTheFilters) {
    using production_test::inOrder;
    using production_test::printedTexts;
    ProducedGoodsQuery q = march();
    q.detailed = true;
    q.goods = "200";
    q.persons = "5";
    // Needed for a match: person 5 stands on the DVieta side only.
    q.personMade = true;
    auto list = production::BuildProducedGoodsList(dataFolder(), q).rows;
    // The fields in order are period, goods, groups, persons and departments. The person's name is
    // not given here; the printout finds "Jonas" for 5 in the company folder.
    production::ProducedGoodsHeading h{"2024.03.01-2024.03.31", "200", "", "5", ""};
    QStringList t = printedTexts(production::BuildProducedGoodsPrintout(dataFolder(), q, h, list));
    // One product: no break before its first row, its subtotal before the total.
    EXPECT_TRUE(inOrder(t, {"Pagaminta produkcija  2024.03.01-2024.03.31", "Prekės kodas  200",
                            "Materialiai atsakingas  5  Jonas", "Dok.Nr", "Kaina", "Suma", "1-7", "240305", "200", "Duona",
                            "10.00", "2.00", "20.00", "2-8", "240310", "Iš viso:", "Duona", "11.20", "5.00", "56.00",
                            "Iš viso:", "5.00", "56.00"}))
        << t.join(u'|').toStdString();
    // One subtotal and one total, with equal figures for a single product. The subtotal also shows
    // the average price, 56.00 / 5 = 11.20, and the total has none.
    EXPECT_EQ(t.count("Iš viso:"), 2);

    // Two products: a subtotal after each; the group list replaces the goods list.
    q.goods.clear();
    q.persons.clear();
    q.groups = "2";
    // Turns the titles to weight and the money to weight × quantity: 5 × 0.50 = 2.50 and 3 × 1.20
    // = 3.60, together 6.10 for 8.00 pieces.
    q.weight = true;
    list = production::BuildProducedGoodsList(dataFolder(), q).rows;
    // Both a goods text and a group text are given, to show that only the group line is printed.
    h = {"2024.03.01-2024.03.31", "201", "2", "", ""};
    t = printedTexts(production::BuildProducedGoodsPrintout(dataFolder(), q, h, list));
    EXPECT_TRUE(inOrder(t, {"Grupė  2", "Svoris", "Svoris*Kiekis", "Iš viso:", "Duona", "0.50", "5.00", "2.50", "Iš viso:",
                            "Pyragas", "1.20", "3.00", "3.60", "Iš viso:", "8.00", "6.10"}))
        << t.join(u'|').toStdString();
    EXPECT_FALSE(t.contains("Prekės kodas  201"));

    // The summary by document: its number, date and sum; the money titles.
    q = march();
    q.sort = 2;
    list = production::BuildProducedGoodsList(dataFolder(), q).rows;
    // The query must be the one the list was built with, as the columns and titles follow its sort
    // and options. An empty heading is accepted.
    t = printedTexts(production::BuildProducedGoodsPrintout(dataFolder(), q, {}, list));
    EXPECT_TRUE(inOrder(t, {"Kaina", "Suma", "1-7", "240305", "20.00", "3-9", "240312", "23.00", "Iš viso:", "0.00", "79.00"}))
        << t.join(u'|').toStdString();
    // Every document is already a single row, so there are no subtotals, only the total: 20 + 36 +
    // 23 = 79.00. Its quantity is 0.00 because the summary rows carry none.
    EXPECT_EQ(t.count("Iš viso:"), 1);
}

}  // namespace
