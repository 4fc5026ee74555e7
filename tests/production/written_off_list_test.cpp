// The written-off materials list: confirmed production write-offs only, the
// summaries of the four sorts, the filters (the person through the
// production receipt), the lots' purchase texts traced through movements,
// the printouts and the sheet.
#include "core/company_settings.h"
#include "ddf/names.h"
#include "platform/excel/workbook.h"
#include "printed_texts.h"
#include "production/written_off_list.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace {

using production::WrittenOffQuery;
using production::WrittenOffRow;
using testsupport::InsertRow;

// Seeds five write-offs of which two, 1 and 2, belong in a March list. The others carry quantities
// of 100 or 50, so a single one let through shows at once in the sums. Further rows share numbers
// with the right ones but lead to another text or person, so a lookup that leaves out the kind of
// document gives a visibly different result.
class WrittenOffListTest : public testsupport::SessionCompanyFixture {
protected:
    // Goods 11 and 12 are consumed materials in groups 1 and 2; 100 and 101 are made products in
    // groups 3 and 4. As no group is shared, a group filter shows whether it was applied to the
    // material or to the product.
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        core::resetCompanySettings();
        const QString f = dataFolder();
        for (const auto &[code, group, name] : {std::tuple{11, 1, "Miltai"}, std::tuple{12, 2, "Cukrus"},
                                                std::tuple{100, 3, "Pyragas"}, std::tuple{101, 4, "Duona"}})
            InsertRow(f, "prekes.db", {{"PrKodas", code}, {"LNr", group}, {"PrPav", name}});
        // Write-offs 1 and 2 confirmed production of March; 3 not confirmed,
        // 4 not of production, 5 of April.
        for (const auto &[nr, date, t, kind, department, vid] :
             {std::tuple{1, "2024.03.05", "T", 3, 2, "7"}, std::tuple{2, "2024.03.10", "T", 3, 3, "8"},
              std::tuple{3, "2024.03.10", "", 3, 2, "9"}, std::tuple{4, "2024.03.10", "T", 1, 2, ""},
              std::tuple{5, "2024.04.01", "T", 3, 2, "10"}})
            InsertRow(f, "Atsnur1.db",
                      {{"Nr", nr}, {"Data", date}, {"Tpoz", t}, {"Npoz", kind}, {"Pkodas", department}, {"TfaktNr", vid}});
        // Lines: material, quantity, price, sum, product and the lot consumed.
        for (const auto &[nr, date, line, code, qty, price, sum, product, lot, lotLine, lotKind] :
             {std::tuple{1, "2024.03.05", 1, 11, 1.0, 4.0, 4.0, 100, 50, 1, 1},  // a purchase lot without text
              std::tuple{1, "2024.03.05", 2, 11, 3.0, 5.0, 15.0, 100, 60, 1, 2},  // two movements from purchase 51
              std::tuple{1, "2024.03.05", 3, 12, 2.0, 1.5, 3.0, 100, 62, 1, 2},   // ends at a movement line
              std::tuple{2, "2024.03.10", 1, 12, 4.0, 2.0, 8.0, 101, 52, 1, 4},   // a production lot
              std::tuple{3, "2024.03.10", 1, 11, 100.0, 1.0, 100.0, 100, 50, 1, 1},
              std::tuple{4, "2024.03.10", 1, 11, 100.0, 1.0, 100.0, 100, 50, 1, 1},
              std::tuple{5, "2024.04.01", 1, 11, 50.0, 1.0, 50.0, 100, 50, 1, 1}})
            InsertRow(f, "atsnur2.db",
                      {{"Nr", nr}, {"Data", date}, {"EilNr", line}, {"Prkodas", code}, {"Prkiekis", qty}, {"PrKaina", price},
                       {"PrSuma", sum}, {"GamKod", product}, {"FaktNr", lot}, {"FaktEilNr", lotLine}, {"Dtipas", lotKind}});
        // Movement lines: 60/1 from movement 61/2, that from purchase 51/1;
        // 62/1 from movement 70/1, which is not there; 52/1 a movement that
        // shares the production receipt's number.
        for (const auto &[nr, line, code, from, fromLine, kind] :
             {std::tuple{60, 1, 11, 61, 2, 2}, std::tuple{61, 2, 11, 51, 1, 1}, std::tuple{62, 1, 12, 70, 1, 2},
              std::tuple{52, 1, 12, 99, 1, 1}})
            InsertRow(f, "pvid2.db",
                      {{"Nr", nr}, {"Eilnr", line}, {"Prkodas", code}, {"FaktNr", from}, {"FaktEilnr", fromLine},
                       {"Dtipas", kind}});
        for (const auto &[nr, line, code, text] : {std::tuple{50, 1, 11, 0}, std::tuple{51, 1, 11, 3},
                                                   std::tuple{70, 1, 12, 5}, std::tuple{52, 1, 12, 4},
                                                   std::tuple{99, 1, 12, 6}})
            InsertRow(f, "pirkim2.db", {{"FaktNr", nr}, {"EilNr", line}, {"PrKodas", code}, {"TekstoNr", text}});
        // Texts are found by material and text number together. "Ne šita" and "Ir ne šita" belong
        // to the two purchase lines that no trace may reach, so seeing either in a list means a
        // lot was followed to the other kind of document.
        for (const auto &[code, nr, text] :
             {std::tuple{11, 3, QStringLiteral("Malūnas A")}, std::tuple{12, 5, QStringLiteral("Ne šita")},
              std::tuple{12, 4, QStringLiteral("Savo gamybos")}, std::tuple{12, 6, QStringLiteral("Ir ne šita")}})
            InsertRow(f, "prekinfo.db", {{"PrKodas", code}, {"TekstoNr", nr}, {"Tekstas", text}});
        // The production receipts: of write-off 1 made by 5, of 2 by 6; a
        // purchase of 2024.03.10 whose number text is "2", made by 5.
        for (const auto &[nr, date, g, writeOff, person] :
             {std::tuple{7, "2024.03.05", "G", "1", 5}, std::tuple{8, "2024.03.10", "G", "2", 6},
              std::tuple{9, "2024.03.10", "", "2", 5}})
            InsertRow(f, "pirkim1.db",
                      {{"FaktNr", nr}, {"FaktD", date}, {"Gpoz", g}, {"TPoz", "T"}, {"PFaktNr", writeOff}, {"DVieta", person}});
    }
    // The filters stay at their defaults, so a test sets just those it is about. April's write-off
    // 5, dated 2024.04.01, falls one day past the end of this period.
    WrittenOffQuery march(int sort = 1, bool detailed = false) const {
        WrittenOffQuery q;
        q.from = "2024.03.01";
        q.to = "2024.03.31";
        q.sort = sort;
        q.detailed = detailed;
        return q;
    }
    // code|quantity|sum|price|document|date|department|product|name per row.
    QStringList rows(const WrittenOffQuery &q) {
        // The quantity is printed without trailing zeros ("4"), sums and prices with two decimals.
        // The name is joined on after the placeholders are filled; where the material name is
        // empty, as in the sort by product, the product's name stands in.
        QStringList out;
        for (const WrittenOffRow &x : production::BuildWrittenOffList(dataFolder(), q).rows)
            out << QStringLiteral("%1|%2|%3|%4|%5-%6|%7|%8|%9")
                       .arg(x.PrKodas)
                       .arg(x.PrKiekis)
                       .arg(x.PrSuma, 0, 'f', 2)
                       .arg(x.PrKaina, 0, 'f', 2)
                       .arg(x.Nr)
                       .arg(x.vidNr)
                       .arg(x.Data)
                       .arg(x.PKodas)
                       .arg(x.GamKod)
                + u'|' + (x.PrPavad.isEmpty() ? x.gamPavad : x.PrPavad);
        return out;
    }
};

// A summary row that merges several write-offs keeps the document, date and department of the
// first: material 12 shows 1-7 although 4 of its 6 units come from 2-8. The product is 0 there.
// Had write-off 3 or 4 been let in, material 11 would show 104 units instead of 4.
TEST_F(WrittenOffListTest, SummariesOfTheFourSortsOfConfirmedProductionWriteOffsOnly) {
    testsupport::QueryPlanCheck plans(dataFolder());
    // 11: 1 x 4.00 + 3 x 5.00 = 19.00 for 4, 4.75; 12: 3.00 + 8.00 for 6.
    EXPECT_THAT(rows(march(1)), testing::ElementsAre("11|4|19.00|4.75|1-7|2024.03.05|2|0|Miltai",
                                                     "12|6|11.00|1.83|1-7|2024.03.05|2|0|Cukrus"));
    // A write-off of three lines is one row of their sum.
    EXPECT_THAT(rows(march(2)), testing::ElementsAre("0|0|22.00|0.00|1-7|2024.03.05|2|0|", "0|0|8.00|0.00|2-8|2024.03.10|3|0|"));
    // With these data sort 3 yields the same two rows as sort 2. Both leave material, quantity and
    // price at 0, since units of different materials are not added up; 22.00 is 4.00 + 15.00 +
    // 3.00.
    EXPECT_THAT(rows(march(3)), testing::ElementsAre("0|0|22.00|0.00|1-7|2024.03.05|2|0|", "0|0|8.00|0.00|2-8|2024.03.10|3|0|"));
    // The three lines of write-off 1 are for product 100, so they still make one row, now with the
    // product's code and name.
    EXPECT_THAT(rows(march(4)), testing::ElementsAre("0|0|22.00|0.00|1-7|2024.03.05|2|100|Pyragas",
                                                     "0|0|8.00|0.00|2-8|2024.03.10|3|101|Duona"));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

// The longest trace starts at lot 60/1 of kind 2, goes by movement 60/1 to 61/2 and from there to
// purchase 51/1 of kind 1, whose text number 3 with material 11 gives "Malūnas A". The text is
// joined to the material's name after " # ", and a lot without a text leaves the name bare.
TEST_F(WrittenOffListTest, DetailedRowsCarryThePurchaseTextTheLotWasTracedTo) {
    testsupport::QueryPlanCheck plans(dataFolder());
    // Through two movements to purchase 51's text; a trace ending at a
    // movement line gives none; a production lot is its receipt's line,
    // never a movement line of the same number.
    EXPECT_THAT(rows(march(1, true)),
                testing::ElementsAre("11|1|4.00|4.00|1-7|2024.03.05|2|100|Miltai",
                                     "11|3|15.00|5.00|1-7|2024.03.05|2|100|Miltai # Malūnas A",
                                     "12|2|3.00|1.50|1-7|2024.03.05|2|100|Cukrus",
                                     "12|4|8.00|2.00|2-8|2024.03.10|3|101|Cukrus # Savo gamybos"));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // Shows that the plan check did see the list's queries; with none recorded, the line above
    // would pass without testing anything.
    EXPECT_GE(plans.statements(), 4);
}

// Each case sets the five filters and a sort and expects the material codes of the rows that
// remain, in list order. Person 5 must give three lines, not four: the purchase with number text
// "2" and the date of write-off 2 is also his, but lacks the "G" mark of a production receipt.
TEST_F(WrittenOffListTest, Filters) {
    struct Case {
        // An empty string leaves that filter off. Several codes are separated by commas, and a
        // part that is no number, like "a", neither fails nor widens the result.
        const char *materials, *groups, *departments, *products, *persons;
        // The sort belongs to the case because it decides whose group is meant: "3" is the group
        // of product 100 and so finds three lines under sort 4, but none under sort 1, as no
        // material is in group 3.
        int sort;
        QStringList codes;
    } cases[] = {
        {"11,a", "", "", "", "", 1, {"11", "11"}},  // "a" matches nothing
        {"", "2", "", "", "", 1, {"12", "12"}},     // the material's group
        {"", "3", "", "", "", 4, {"11", "11", "12"}},  // the product's group by the sort "Gaminys"
        {"", "3", "", "", "", 1, {}},
        {"", "", "3", "", "", 1, {"12"}},
        {"", "", "", "101", "", 1, {"12"}},
        // The producing person of the write-off's own receipt only.
        {"", "", "", "", "5", 1, {"11", "11", "12"}},
        {"", "", "", "", "6", 1, {"12"}},
        {"", "", "", "", "5,6", 2, {"11", "11", "12", "12"}},
    };
    testsupport::QueryPlanCheck plans(dataFolder());
    for (const Case &c : cases) {
        // Detailed rows are asked for so that each write-off line counts by itself; a summary
        // would fold two lines of 11 into one code.
        WrittenOffQuery q = march(c.sort, true);
        q.materials = c.materials;
        q.groups = c.groups;
        q.departments = c.departments;
        q.products = c.products;
        q.persons = c.persons;
        QStringList codes;
        for (const WrittenOffRow &x : production::BuildWrittenOffList(dataFolder(), q).rows)
            codes << QString::number(x.PrKodas);
        // The filters are added to the message because one loop runs the cases and the line number
        // alone would not tell which of them failed.
        EXPECT_EQ(codes, c.codes) << c.materials << "/" << c.groups << "/" << c.departments << "/" << c.products << "/"
                                  << c.persons;
    }
    // One check spans the whole loop, so a filter that makes a query lose its index is caught
    // here, whichever case caused it.
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

TEST_F(WrittenOffListTest, PrintoutsGroupByTheSortAndNameTheFilters) {
    using production_test::inOrder;
    using production_test::printedTexts;
    // The heading holds ready-made texts for print and does not filter: "11-12" is printed as the
    // material codes while the query below has no material filter set.
    const production::WrittenOffHeading h{"2024.03.01-2024.03.31", "11-12", "", "", "", ""};
    WrittenOffQuery q = march(1, true);
    // The expected totals follow from the rows: 19.00 / 4 = 4.75 for material 11, 11.00 / 6 = 1.83
    // for 12, then 4 + 6 = 10 units and 19.00 + 11.00 = 30.00 at the end. The date 2024.03.05 is
    // printed as 240305.
    QStringList t = printedTexts(
        production::BuildWrittenOffPrintout(q, h, production::BuildWrittenOffList(dataFolder(), q).rows));
    // The group heading without the purchase text; the rows with it.
    EXPECT_TRUE(inOrder(t, {"Medžiagų nurašymas už   2024.03.01-2024.03.31", "Medžiagų kodas :   11-12", "Asmuo :", "Dok.Nr",
                            "Kaina", "Kiekis", "Suma", "11 Miltai", "1-7", "240305", "11", "Miltai", "4.00", "1.00",
                            "4.00", "Miltai # Malūnas A", "5.00", "3.00", "15.00", "Iš viso:", "4.75", "4.00", "19.00",
                            "12 Cukrus", "Cukrus", "Cukrus # Savo gamybos", "Iš viso:", "1.83", "6.00", "11.00",
                            "Iš viso:", "10.00", "30.00"}))
        << t.join(u'|').toStdString();
    // Two lots of material 11 share one group, one with a purchase text and one without, so the
    // heading may carry just the code and plain name.
    EXPECT_FALSE(t.contains("11 Miltai # Malūnas A"));

    // The summary by write-off: the document and date only; by product its name.
    q = march(2);
    // The sixth heading text is the person, printed here as "Asmuo:  5". The closing quantity is
    // 0.00 because the rows of this summary carry no quantity; the sum is 22.00 + 8.00.
    t = printedTexts(production::BuildWrittenOffPrintout(q, {"2024.03", "", "", "", "", "5"},
                                                         production::BuildWrittenOffList(dataFolder(), q).rows));
    EXPECT_TRUE(inOrder(t, {"Nurašytų medžiagų sąrašas  2024.03", "Asmuo:  5", "Kiekis", "Kaina", "1-7", "240305", "22.00",
                            "2-8", "240310", "8.00", "Iš viso", "0.00", "30.00"}))
        << t.join(u'|').toStdString();
    // A list in order can show what is printed but not what is left out, so the absence of
    // material names needs its own check.
    EXPECT_FALSE(t.contains("Cukrus"));
    q = march(4);
    t = printedTexts(production::BuildWrittenOffPrintout(q, {"2024.03", "", "", "", "", ""},
                                                         production::BuildWrittenOffList(dataFolder(), q).rows));
    EXPECT_TRUE(inOrder(t, {"100", "Pyragas", "22.00", "101", "Duona", "8.00", "Iš viso", "30.00"}))
        << t.join(u'|').toStdString();
    // With an empty person the summary leaves the label out altogether, unlike the detailed
    // printout above, which prints "Asmuo :" with nothing after it.
    EXPECT_FALSE(t.contains("Asmuo:"));
}

TEST_F(WrittenOffListTest, TheSheetHasOneRowPerDepartmentProductAndMaterial) {
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    // The sheet is filled from detailed rows, since it needs department, product and material on
    // each line and does its own summing.
    production::FillWrittenOffSheet(s, production::BuildWrittenOffList(dataFolder(), march(3, true)).rows);
    const QStringList titles = {"Padalinys", "Gam.kodas", "Prkodas", "Pavadinimas", "Kiekis", "Suma", "Gaminio pavadinimas"};
    // Sheet cells count from 1 and the titles take row 1, hence the + 1 here and the first data
    // row at 2.
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(s.cell(1, c + 1).text, titles[c]);
        EXPECT_TRUE(s.format(1, c + 1).bold);
    }
    // The two name columns, 4 and 7, are widened to 40; column 1 stands for the narrow ones.
    EXPECT_DOUBLE_EQ(s.columnWidth(4), 40);
    EXPECT_DOUBLE_EQ(s.columnWidth(7), 40);
    EXPECT_DOUBLE_EQ(s.columnWidth(1), 10);
    // Department 2, product 100: 11 without a text, 11 with it, 12; department 3: 12.
    const QStringList expected[] = {{"2", "100", "11", "Miltai", "1.00", "4.00", "Pyragas"},
                                    {"2", "100", "11", "Miltai # Malūnas A", "3.00", "15.00", "Pyragas"},
                                    {"2", "100", "12", "Cukrus", "2.00", "3.00", "Pyragas"},
                                    {"3", "101", "12", "Cukrus # Savo gamybos", "4.00", "8.00", "Duona"}};
    // The two rows of material 11 stay apart although department, product and code agree: the name
    // with its purchase text also separates rows.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c) EXPECT_EQ(s.cell(r + 2, c + 1).text, expected[r][c]) << r << "," << c;
    // Four data rows fill rows 2 to 5, so row 6 has to be empty.
    EXPECT_EQ(s.cell(6, 1).kind, excel::CellKind::Empty);
    // The same lines twice: the same rows, their figures summed.
    const std::vector<WrittenOffRow> once = production::BuildWrittenOffList(dataFolder(), march(1, true)).rows;
    std::vector<WrittenOffRow> twice = once;
    // The copy is placed after the whole list, so equal rows are not neighbours and the merging
    // cannot rest on comparing a row with the one before it.
    twice.insert(twice.end(), once.begin(), once.end());
    excel::Workbook again;
    production::FillWrittenOffSheet(again.activeSheet(), twice);
    // Row 2 is the lot of 1.00 without a text, doubled to 2.00; row 5 is department 3, whose sum
    // goes from 8.00 to 16.00. An empty row 6 shows that no copy got a row of its own.
    EXPECT_EQ(again.activeSheet().cell(2, 5).text, "2.00");
    EXPECT_EQ(again.activeSheet().cell(5, 6).text, "16.00");
    EXPECT_EQ(again.activeSheet().cell(6, 1).kind, excel::CellKind::Empty);
}

}  // namespace
