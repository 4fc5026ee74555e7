// The production costs report: each recipe cost line of a confirmed
// production receipt times the quantity produced over the recipe's batch,
// summed per account, by grouping and form; filters, a cancelled run, the
// sheet "Gamybos islaidos".
#include "core/company_settings.h"
#include "core/work_progress.h"
#include "platform/excel/workbook.h"
#include "production/production_costs.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace {

using production::CostsForm;
using production::CostsGrouping;
using production::ProductionCostsQuery;
using testsupport::InsertRow;

// Stands in for a progress window whose user presses cancel: the report passes its running count
// to step(), and cancelRequested() starts answering true once that count has reached the
// threshold. With CancelAt(3) the counts 1 and 2 go on and 3 stops, so the stopping point depends
// on the amount of work done and not on timing.
class CancelAt : public core::WorkProgress {
public:
    explicit CancelAt(qint64 at) : at_(at) {}
    void step(qint64 done) override { done_ = done; }
    bool cancelRequested() override { return done_ >= at_; }

private:
    // done_ starts at 0, so with a threshold of 1 or more nothing is cancelled before the first
    // step() call.
    qint64 at_, done_ = 0;
};

// Holds one small company whose figures can be checked by hand. SetUp() writes the lookup tables,
// purchase headers, purchase lines and applied recipes before each test; rows() runs the report
// over March 2024 and turns its rows into short texts. The expected figures of the tests hang
// together, so a changed quantity, batch or amount here moves the totals in several of them.
class ProductionCostsTest : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        core::resetCompanySettings();
        const QString f = dataFolder();
        InsertRow(f, "SASK.DB", {{"BSASK", "6110"}, {"SAPAV", QString::fromUtf8("Darbo užmokestis")}});
        InsertRow(f, "SASK.DB", {{"BSASK", "6200"}, {"SAPAV", "Energija"}});
        InsertRow(f, "asmenys.db", {{"Kodas", 4}, {"Pava", "Jonas"}});
        // Department 1 is the sole one with a row. Receiving departments 2 and 3 therefore have no
        // name to show, and the grouping by receiving department expects their numbers with an
        // empty name beside them.
        InsertRow(f, "Padal.db", {{"Kodas", 1}, {"Pava", "Cechas"}});
        InsertRow(f, "Lentyna.db", {{"Lnr", 2}, {"LPav", "Gaminiai"}, {"Poz", "S"}});
        InsertRow(f, "Lentyna.db", {{"Lnr", 3}, {"LPav", "Kiti"}, {"Poz", "S"}});
        for (const auto &[code, name, group] :
             {std::tuple{300, "Pyragas", 2}, std::tuple{301, "Bandelė", 2}, std::tuple{302, "Tortas", 3}})
            InsertRow(f, "prekes.db", {{"PrKodas", code}, {"PrPav", QString::fromUtf8(name)}, {"LNr", group}});
        // Production receipts: document 7 (10 of 300, person 4, received by
        // 2), 8 (4 of 301, person 5, received by 3), 9 (302 with no receipt
        // line), 10 after the period, 11 not confirmed. Purchase 22 is an
        // ordinary purchase of the same day whose supplier number is 7.
        for (const auto &[nr, doc, date, g, confirmed, person, received] :
             {std::tuple{21, "7", "2024.03.10", "G", "T", 4, 2}, std::tuple{22, "7", "2024.03.10", "", "T", 4, 2},
              std::tuple{23, "8", "2024.03.20", "G", "T", 5, 3}, std::tuple{24, "9", "2024.03.25", "G", "T", 4, 2},
              std::tuple{25, "10", "2024.04.02", "G", "T", 4, 2}, std::tuple{26, "11", "2024.03.26", "G", "", 4, 2}})
            InsertRow(f, "pirkim1.db",
                      {{"FaktNr", nr}, {"TFaktNr", doc}, {"FaktD", date}, {"Gpoz", g}, {"TPoz", confirmed},
                       {"Matats", person}, {"PKodas", received}, {"IsKur", 1}});
        // The 20 units of purchase 22 are the trap: they share day, product and document number
        // with receipt 21. If they counted as produced, account 6110 would cost 1.50 x 30 / 5 =
        // 9.00 for document 7 instead of 3.00.
        for (const auto &[nr, date, code, qty, sum] :
             {std::tuple{21, "2024.03.10", 300, 10.0, 16.9}, std::tuple{22, "2024.03.10", 300, 20.0, 30.0},
              std::tuple{23, "2024.03.20", 301, 4.0, 10.0}, std::tuple{25, "2024.04.02", 300, 5.0, 8.0},
              std::tuple{26, "2024.03.26", 302, 2.0, 6.0}})
            InsertRow(f, "pirkim2.db",
                      {{"FaktNr", nr}, {"EilNr", 1}, {"FaktD", date}, {"PrKodas", code}, {"PrKiekis", qty},
                       {"PrSuma", sum}});
        // The applied recipes: cost lines (Poz 1) and a material line each.
        for (const auto &[doc, date, product, poz, account, amount, batch] :
             {std::tuple{7, "2024.03.10", 300, 1, "6110", 1.5, 5.0}, std::tuple{7, "2024.03.10", 300, 1, "6200", 1.0, 10.0},
              std::tuple{7, "2024.03.10", 300, 0, "", 3.0, 5.0}, std::tuple{8, "2024.03.20", 301, 1, "6110", 2.0, 2.0},
              std::tuple{8, "2024.03.20", 301, 1, "6200", 0.5, 0.0}, std::tuple{9, "2024.03.25", 302, 1, "6110", 5.0, 1.0},
              std::tuple{10, "2024.04.02", 300, 1, "6110", 1.5, 5.0}, std::tuple{11, "2024.03.26", 302, 1, "6110", 1.0, 1.0}})
            InsertRow(f, "Gamrecis.db",
                      {{"FaktNr", doc}, {"FaktD", date}, {"GamPrKod", product}, {"Poz", poz}, {"Sask", account},
                       {"MedzKod", poz == 0 ? 11 : 0}, {"MedzKiek", amount}, {"Kiekis", batch}});
    }

    // code|name|quantity|sum per row.
    QStringList rows(CostsForm form, CostsGrouping grouping, ProductionCostsQuery q = {}) {
        // The query is taken by value, and its period, form and grouping are overwritten here.
        // Filters set by the caller survive; a period or form set by the caller does not.
        q.from = "2024.03.01";
        q.to = "2024.03.31";
        q.form = form;
        q.grouping = grouping;
        // The plan check has to exist before the report runs, since violations() is read right
        // after it. The report is thus checked for its table access in each test that goes through
        // rows().
        testsupport::QueryPlanCheck plans(dataFolder(), {"SASK", "asmenys", "Padal", "Lentyna", "prekes"});
        const production::ProductionCostsResult r = production::BuildProductionCosts(dataFolder(), q);
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        EXPECT_FALSE(r.cancelled);
        return texts(r.rows);
    }
    // Separate from rows() so that the cancel test can format a result too: rows() expects a run
    // that was not cancelled.
    static QStringList texts(const std::vector<production::ProductionCostsRow> &rows) {
        QStringList out;
        // Quantity and sum go through the report's own text functions, so the tests compare the
        // displayed decimals, and a row without a quantity shows as two bars side by side. In the
        // detailed form Bsask carries the document's date and Pavad its number, as in
        // "2024.03.10|7||3.00".
        for (const auto &r : rows)
            out << QStringList{r.Bsask, r.Pavad, production::CostsQuantityText(r), production::CostsSumText(r)}.join('|');
        return out;
    }
};

TEST_F(ProductionCostsTest, OneCostLineOfTenUnitsInBatchesOfFive) {
    ProductionCostsQuery q;
    q.goods = "300";
    EXPECT_THAT(rows(CostsForm::Short, CostsGrouping::None, q),
                testing::ElementsAre(QString::fromUtf8("6110|Darbo užmokestis||3.00"), "6200|Energija||1.00",
                                     QString::fromUtf8("|Iš viso:||4.00")));
}

TEST_F(ProductionCostsTest, FormsWithoutGrouping) {
    const QString total = QString::fromUtf8("|Iš viso:||10.00");
    // 6110: 1.50 x 10 / 5 + 2.00 x 4 / 2 + nothing made of 302; 6200: 1.00 x 10
    // / 10 + a batch of 0 counting 0.50 per unit made (4).
    EXPECT_THAT(rows(CostsForm::Short, CostsGrouping::None),
                testing::ElementsAre(QString::fromUtf8("6110|Darbo užmokestis||7.00"), "6200|Energija||3.00", total));
    // The document rows come before the account row that sums them: 3.00 + 4.00 + 0.00 = 7.00.
    // Document 9 has no receipt line and still gets a row of 0.00, while under 6200 it is missing
    // because its recipe has no cost line on that account.
    EXPECT_THAT(rows(CostsForm::Detailed, CostsGrouping::None),
                testing::ElementsAre("2024.03.10|7||3.00", "2024.03.20|8||4.00", "2024.03.25|9||0.00",
                                     QString::fromUtf8("6110|Darbo užmokestis||7.00"), "2024.03.10|7||1.00",
                                     "2024.03.20|8||2.00", "6200|Energija||3.00", total));
    // Without a grouping there is no group to total, so this form shrinks to the grand total.
    EXPECT_THAT(rows(CostsForm::TotalsOnly, CostsGrouping::None), testing::ElementsAre(total));
}

// A product group opens with a row of its code, name, purchased quantity and value, goes on with
// its account rows and closes with a row that has a sum and nothing else. The quantity in the
// heading is not the one the costs are worked out from: 300 shows 30.00, yet its 6110 cost uses
// the 10 made on document 7.
TEST_F(ProductionCostsTest, ProductGroupsTakeThePeriodsPurchaseLines) {
    // Group rows: every purchase line of the product in the period (300:
    // the receipt's 10 / 16.90 and the ordinary purchase's 20 / 30.00; 302:
    // the unconfirmed receipt's 2 / 6.00).
    EXPECT_THAT(rows(CostsForm::Short, CostsGrouping::Product),
                testing::ElementsAre("300|Pyragas|30.00|46.90", QString::fromUtf8("6110|Darbo užmokestis||3.00"),
                                     "6200|Energija||1.00", "|||4.00", QString::fromUtf8("301|Bandelė|4.00|10.00"),
                                     QString::fromUtf8("6110|Darbo užmokestis||4.00"), "6200|Energija||2.00",
                                     "|||6.00", "302|Tortas|2.00|6.00", QString::fromUtf8("6110|Darbo užmokestis||0.00"),
                                     "|||0.00", QString::fromUtf8("|Iš viso:||10.00")));
    // The group's cost replaces the purchased value.
    EXPECT_THAT(rows(CostsForm::TotalsOnly, CostsGrouping::Product),
                testing::ElementsAre("300|Pyragas|30.00|4.00", QString::fromUtf8("301|Bandelė|4.00|6.00"),
                                     "302|Tortas|2.00|0.00", QString::fromUtf8("|Iš viso:||10.00")));
}

// The same 10.00 is split in different ways, so the groups of each case must add up to it. Person
// 4 has documents 7 and 9 (3.00 + 1.00 + 0.00 = 4.00) and person 5 has document 8 (4.00 + 2.00 =
// 6.00); the receiving departments 2 and 3 divide the same way. Goods group 3 holds just product
// 302 and stays listed with 0.00.
TEST_F(ProductionCostsTest, GroupingsNameTheirGroups) {
    const QString total = QString::fromUtf8("|Iš viso:||10.00");
    const struct {
        CostsGrouping grouping;
        QStringList want;
    } cases[] = {
        // Person 5 is not in the employees: no name.
        {CostsGrouping::Person, {"4|Jonas||4.00", "5|||6.00", total}},
        {CostsGrouping::GoodsGroup, {"2|Gaminiai||10.00", "3|Kiti||0.00", total}},
        {CostsGrouping::ProducingDepartment, {"1|Cechas||10.00", total}},
        {CostsGrouping::ReceivingDepartment, {"2|||4.00", "3|||6.00", total}},
        {CostsGrouping::Account, {QString::fromUtf8("6110|Darbo užmokestis||7.00"), "6200|Energija||3.00", total}},
    };
    // The number of the grouping is printed on failure, since the cases share one assertion.
    for (const auto &c : cases)
        EXPECT_EQ(rows(CostsForm::TotalsOnly, c.grouping), c.want) << int(c.grouping);
    // With grouping the total is over all groups, not the last group's.
    EXPECT_THAT(rows(CostsForm::Short, CostsGrouping::Person),
                testing::ElementsAre("4|Jonas||", QString::fromUtf8("6110|Darbo užmokestis||3.00"),
                                     "6200|Energija||1.00", "|||4.00", "5|||", QString::fromUtf8("6110|Darbo užmokestis||4.00"),
                                     "6200|Energija||2.00", "|||6.00", total));
}

// An empty text means no filter, but a text without a usable number matches nothing: goods "a"
// gives no account rows instead of the whole report. In "1,a" the bad entry is dropped and
// department 1 still filters.
TEST_F(ProductionCostsTest, ValueListsFilter) {
    const struct {
        const char *goods, *groups, *producing, *receiving, *persons;
        QStringList want;
    } cases[] = {
        {"301", "", "", "", "", {QString::fromUtf8("6110|Darbo užmokestis||4.00"), "6200|Energija||2.00"}},
        {"", "3", "", "", "", {QString::fromUtf8("6110|Darbo užmokestis||0.00")}},
        {"", "", "1,a", "", "", {QString::fromUtf8("6110|Darbo užmokestis||7.00"), "6200|Energija||3.00"}},
        {"", "", "2", "", "", {}},
        {"", "", "", "3", "", {QString::fromUtf8("6110|Darbo užmokestis||4.00"), "6200|Energija||2.00"}},
        {"", "", "", "", "4", {QString::fromUtf8("6110|Darbo užmokestis||3.00"), "6200|Energija||1.00"}},
        {"a", "", "", "", "", {}},
    };
    for (const auto &c : cases) {
        ProductionCostsQuery q;
        q.goods = c.goods;
        q.groups = c.groups;
        q.producing = c.producing;
        q.receiving = c.receiving;
        q.persons = c.persons;
        QStringList got = rows(CostsForm::Short, CostsGrouping::None, q);
        // The total row is there even when nothing matches. The check has to stop the test on an
        // empty list, because removeLast() requires at least one element.
        ASSERT_FALSE(got.isEmpty());
        got.removeLast();  // the total
        EXPECT_EQ(got, c.want) << c.goods << c.groups << c.producing << c.receiving << c.persons;
    }
}

// Calls the report directly with its own period, as rows() would fail on a cancelled result. In
// the detailed form the cancel at count 3 leaves the first two document rows of account 6110; its
// account row and the grand total are not written, so a partial sum can't be taken for a finished
// one.
TEST_F(ProductionCostsTest, CancelKeepsTheRowsSoFarWithoutTotal) {
    ProductionCostsQuery q;
    q.from = "2024.03.01";
    q.to = "2024.03.31";
    q.form = CostsForm::Detailed;
    CancelAt third(3);
    const production::ProductionCostsResult r = production::BuildProductionCosts(dataFolder(), q, &third);
    EXPECT_TRUE(r.cancelled);
    EXPECT_THAT(texts(r.rows), testing::ElementsAre("2024.03.10|7||3.00", "2024.03.20|8||4.00"));
    q.form = CostsForm::Short;
    // In the short form an account's row appears after its documents have been summed, so a cancel
    // at the first count leaves no rows at all.
    CancelAt first(1);
    EXPECT_THAT(production::BuildProductionCosts(dataFolder(), q, &first).rows, testing::IsEmpty());
}

// Person 4 and receiving department 2 leave documents 7 and 9, so product 301 of document 8 drops
// out and the sheet has two product rows. The layout fixed here is the title in row 1, filter
// labels from row 2, column titles in row 4, data from row 5 and the total right below the last
// product.
TEST_F(ProductionCostsTest, SheetCellByCell) {
    ProductionCostsQuery q;
    q.from = "2024.03.01";
    q.to = "2024.03.31";
    q.grouping = CostsGrouping::Product;
    q.form = CostsForm::TotalsOnly;
    q.persons = "4";
    q.receiving = "2";
    const auto result = production::BuildProductionCosts(dataFolder(), q);
    const production::ProductionCostsLabels labels =
        production::CostsLabels(QStringLiteral("2024.03.01-2024.03.31"), q);
    EXPECT_EQ(labels.period, "Ataskaitinis laikotarpis:2024.03.01-2024.03.31");
    EXPECT_EQ(labels.person, "Atskaitingas asmuo:4");
    EXPECT_EQ(labels.receiving, QString::fromUtf8("Padalinys (priėmė):2"));
    // A filter that is not set gives an empty label, not a caption without a value.
    EXPECT_TRUE(labels.producing.isEmpty());
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Gamybos islaidos"));
    production::FillCostsSheet(s, QString::fromUtf8("Gamybos išlaidos"), labels, result.rows);
    EXPECT_EQ(s.cell(1, 2).text, QString::fromUtf8("Gamybos išlaidos"));
    EXPECT_EQ(s.cell(2, 1).text, labels.period);
    EXPECT_EQ(s.cell(2, 2).text, labels.person);
    EXPECT_EQ(s.cell(2, 4).text, labels.receiving);
    EXPECT_TRUE(s.cell(3, 1).text.isEmpty());
    EXPECT_EQ(s.cell(4, 1).text, "Kodas");
    EXPECT_EQ(s.cell(4, 4).text, "Suma");
    EXPECT_TRUE(s.format(4, 1).bold);
    EXPECT_EQ(s.rowHeight(4), 25);
    // 300 of person 4: 10 (receipt) + 20 (ordinary purchase) made; 1.50 x 10 / 5
    // + 1.00 x 10 / 10; 302's cost line made nothing.
    EXPECT_EQ(s.cell(5, 1).text, "300");
    EXPECT_EQ(s.cell(5, 2).text, "Pyragas");
    EXPECT_DOUBLE_EQ(s.cell(5, 3).number, 30);
    EXPECT_DOUBLE_EQ(s.cell(5, 4).number, 4.0);
    EXPECT_EQ(s.format(5, 4).numberFormat, "0.00");
    EXPECT_EQ(s.cell(6, 1).text, "302");
    EXPECT_DOUBLE_EQ(s.cell(6, 3).number, 2);  // an unconfirmed receipt's line is a purchase line too
    EXPECT_DOUBLE_EQ(s.cell(6, 4).number, 0);
    EXPECT_EQ(s.cell(7, 2).text, QString::fromUtf8("Iš viso:"));
    // The kind of the cell is compared and not its number, so a written 0 would fail too: the
    // total row sums costs and leaves the quantity blank.
    EXPECT_EQ(s.cell(7, 3).kind, excel::CellKind::Empty);
    EXPECT_DOUBLE_EQ(s.cell(7, 4).number, 4.0);
    // The total in row 7 must be the last thing written; a stray cell below it would move this
    // number.
    EXPECT_EQ(s.lastRow(), 7);
    EXPECT_DOUBLE_EQ(s.columnWidth(2), 50);
}

}  // namespace
