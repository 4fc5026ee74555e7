/*
 * Checks the rules of the invoice line grid, first as free functions and then through the model.
 * The free functions cover tab stops, column layouts, the price taken back from the sum, weights,
 * new-line defaults, margin and picker keys; they work on plain values and need no database. The
 * LineGridTest cases put a LineGridModel over an InvoiceModel: a typed value goes in through
 * setData, columnExit then applies the rules for leaving a column, and the result is read from the
 * invoice's lines or from the grid's cells. Settings are switched through the grid's state, and
 * lines changed directly on the invoice are followed by a reload.
 */
#include "sales/invoice_fixture.h"

#include "sales/invoice/invoice_model.h"
#include "sales/invoice/line_grid_model.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstdio>

namespace {

using sales::GridLayout;
using sales::LineField;
using sales::LineGridModel;
using sales::LineRow;
using F = sales::LineField;

// Gives the fields of a layout in display order. A position in this list is the column number that
// NextTabStop takes and returns, so it shifts when an option adds a column.
QList<LineField> fieldsOf(GridLayout layout, const sales::GridOptions &o = {}) {
    QList<LineField> out;
    for (const sales::GridColumn &c : sales::LayoutColumns(layout, o)) out << c.field;
    return out;
}

// ---------------------------------------------------------------- Tab and Enter

struct TabCase {
    const char *name;
    GridLayout layout;
    sales::GridOptions options;
    // The field being left. It is looked up in the layout's own columns, so it has to be shown in
    // that layout with those options.
    LineField on;
    bool lastLine;
    sales::TabStopSettings s;
    LineField expectField;  // Count: the next line
    // True only where the expected stop is the next line and lastLine is set; a confirmed invoice
    // or a read-only grid still turns it off.
    bool append;
};

TEST(TabStops, FollowTheRulesPerColumnAndSettings) {
    // Each setting switches on one rule or a pair, and flags not named keep their defaults.
    // Designated initializers must follow the order of the members in the struct, so reordering
    // the struct breaks these lines.
    const sales::TabStopSettings plain, confirmed{.confirmed = true}, texts{.goodsText = true},
        projects{.projects = true}, budget{.budgetInstitution = true}, boxes{.boxes = true},
        boxesReadOnly{.boxes = true, .confirmed = false, .editable = false},
        boxesProjects{.boxes = true, .projects = true};
    const sales::GridOptions cost{.costColumnShown = true}, contract{.contractColumnShown = true},
        items{.expenseItemsShown = true};

    // The cases pin down jumps that depend on which columns are shown. With boxes on, leaving the
    // sum skips 3 columns to reach Pastaba; a shown contract column lies in between and makes that
    // 4, while the cost column shortens the jump to 2 and the stop becomes Savikaina.
    const TabCase cases[] = {
        {"code goes to the quantity", GridLayout::Goods, {}, F::Kodas, false, plain, F::Kiekis, false},
        {"name goes to column 3", GridLayout::Goods, {}, F::Pavadinimas, false, plain, F::Kiekis, false},
        {"article in P4 goes to the quantity", GridLayout::P4, {}, F::Artikulas, false, plain, F::Kiekis, false},
        {"P2 column 3 is the sum", GridLayout::P2, {}, F::Vnt, false, plain, F::Suma, false},
        {"price to the next column", GridLayout::Goods, {}, F::Kaina, false, plain, F::Suma, false},
        {"sum ends the line", GridLayout::Goods, {}, F::Suma, false, plain, F::Count, false},
        {"last stop of the last line appends", GridLayout::Goods, {}, F::Suma, true, plain, F::Count, true},
        {"a confirmed invoice gets no new line", GridLayout::Goods, {}, F::Suma, true, confirmed, F::Count, false},
        {"goods texts go on from the sum", GridLayout::Goods, {}, F::Suma, false, texts, F::Pvm, false},
        {"goods texts do not go on from the expiry", GridLayout::Goods, {}, F::GaliojaIki, true, texts, F::Count,
         true},
        {"projects: from the sum to column 10", GridLayout::Goods, {}, F::Suma, false, projects, F::Projekt, false},
        {"budget institution goes on", GridLayout::Goods, {}, F::Objekt, false, budget, F::Artikulas, false},
        {"budget goes on to the expense item", GridLayout::Goods, items, F::Objekt, false, budget, F::IStraipsnis,
         false},
        {"boxes: the sum jumps 3", GridLayout::Goods, {}, F::Suma, false, boxes, F::Pastaba, false},
        {"boxes: with a contract column 4", GridLayout::Goods, contract, F::Suma, false, boxes, F::Pastaba, false},
        {"boxes: with the cost column 2", GridLayout::Goods, cost, F::Suma, false, boxes, F::Savikaina, false},
        {"boxes: the object ends the line", GridLayout::Goods, {}, F::Objekt, true, boxes, F::Count, true},
        {"boxes: a read-only grid appends nothing", GridLayout::Goods, {}, F::Objekt, true, boxesReadOnly, F::Count,
         false},
        {"boxes: expiry with projects", GridLayout::Goods, {}, F::GaliojaIki, false, boxesProjects, F::Projekt, false},
        {"boxes: expiry without projects", GridLayout::Goods, {}, F::GaliojaIki, true, boxes, F::Count, true},
        {"boxes: the remark follows rule 3", GridLayout::Goods, {}, F::Pastaba, false, boxes, F::Count, false},
    };
    for (const TabCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<LineField> cols = fieldsOf(c.layout, c.options);
        const int at = int(cols.indexOf(c.on));
        // indexOf gives -1 for a field the layout does not show. Stopping here keeps that from
        // being passed on as a column, but it also ends the remaining cases.
        ASSERT_GE(at, 0);
        const sales::TabStop stop = sales::NextTabStop(cols, at, c.lastLine, c.s);
        // Count is no real column in this table; it stands for a move to the next line, which
        // starts again at column 0.
        if (c.expectField == F::Count) {
            EXPECT_TRUE(stop.nextLine);
            EXPECT_EQ(stop.column, 0);
        } else {
            EXPECT_FALSE(stop.nextLine);
            // value() returns a default field for a column outside the list, so a wrong stop shows
            // up as a mismatch and the number is printed with it.
            EXPECT_EQ(cols.value(stop.column), c.expectField) << stop.column;
        }
        EXPECT_EQ(stop.append, c.append);
    }
}

TEST(TabStops, LandingOnFondsGoesToTheNextLine) {
    const sales::GridOptions items{.expenseItemsShown = true};
    const sales::TabStopSettings budget{.boxes = true, .budgetInstitution = true};
    // Boxes: Objekt goes to the next column for a budget institution, which is
    // the expense item; a jump that lands on Fondas ends the line.
    QList<LineField> cols = fieldsOf(GridLayout::Goods, items);
    // With the expense item taken out, Fondas moves up to the place right after Objekt, and the
    // same one-column step now lands on it. The call passes true for the last line, so a new line
    // is asked for as well.
    cols.removeOne(F::IStraipsnis);
    const sales::TabStop stop = sales::NextTabStop(cols, int(cols.indexOf(F::Objekt)), true, budget);
    EXPECT_TRUE(stop.nextLine);
    EXPECT_TRUE(stop.append);
}

TEST(Layouts, ColumnSetsPerPage) {
    // The whole order is compared, not just the set, because tab stops count columns by position.
    EXPECT_EQ(fieldsOf(GridLayout::P2), (QList<LineField>{F::Kodas, F::Pavadinimas, F::Vnt, F::Suma, F::Pvm, F::Pkodas,
                                                          F::Pastaba, F::GaliojaIki}));
    EXPECT_FALSE(fieldsOf(GridLayout::Goods).contains(F::Proc));
    EXPECT_TRUE(fieldsOf(GridLayout::P3).contains(F::Proc));
    EXPECT_EQ(fieldsOf(GridLayout::Profit).last(), F::Pelningumas);
    EXPECT_TRUE(sales::LayoutReadOnly(GridLayout::Profit));
    const auto p4 = sales::LayoutColumns(GridLayout::P4, {});
    EXPECT_EQ(p4.first().field, F::Artikulas);
    // The second column of P4 is shown but not editable; the article in front of it is what gets
    // typed.
    EXPECT_TRUE(p4.at(1).readOnly);
    EXPECT_EQ(p4.last().field, F::Kodas);
    const sales::GridOptions cost{.costColumnShown = true};
    // Showing the cost column takes its room from the second column, which drops from 41 to 27
    // characters.
    EXPECT_EQ(sales::LayoutColumns(GridLayout::Goods, cost).at(1).widthChars, 27);
    EXPECT_EQ(sales::LayoutColumns(GridLayout::Goods, {}).at(1).widthChars, 41);
    EXPECT_EQ(sales::LayoutColumns(GridLayout::P3, {}).at(1).widthChars, 36);
    const sales::GridOptions boxes{.boxes = true};
    // The last column of P2 is GaliojaIki in the list above. With boxes on, the last column
    // carries the title of a box count instead.
    EXPECT_EQ(sales::LayoutColumns(GridLayout::P2, boxes).last().title, QStringLiteral("Dėžių sk."));
}

// ---------------------------------------------------------------- arithmetic

TEST(BackCalculation, PriceFromTheSum) {
    // recompute is the expected return value: true when a new price was stored. In the case with a
    // percent, 2 x 10 x 1.10 = 22 is far from 30, so 30 / 2 = 15 and 15 / 1.10 = 13.64. At -100
    // the factor is 0 and no price can be divided out, so the old one stays.
    struct Case {
        double kiekis, kaina, proc, suma;
        double expectKaina, expectSuma;
        bool recompute;
    } cases[] = {
        {3, 3.33, 0, 10.00, 3.33, 10.00, false},   // 9.99 misses by 0.01
        {3, 3.33, 0, 12.00, 4.00, 12.00, true},    // misses by 2.01
        {3, 3.33, 0, 10.004, 3.33, 10.00, false},  // the sum is rounded
        {0, 3.33, 0, 12.00, 3.33, 12.00, false},   // no quantity: the price stays
        {2, 10, 10, 30.00, 13.64, 30.00, true},    // 15 less the percent
        {2, 10, -100, 5.00, 10, 5.00, false},      // a 100 % discount keeps its price
    };
    for (const Case &c : cases) {
        LineRow l;
        l.Kiekis = c.kiekis;
        l.Kaina = c.kaina;
        l.Proc = c.proc;
        l.Suma = c.suma;
        // The call changes the line in place, rounding the sum even when it returns false, as
        // 10.004 becoming 10.00 shows.
        EXPECT_EQ(sales::BackCalculatePrice(l, c.proc, 2), c.recompute) << c.suma;
        EXPECT_DOUBLE_EQ(l.Kaina, c.expectKaina);
        EXPECT_DOUBLE_EQ(l.Suma, c.expectSuma);
    }
}

TEST(Weights, QuantityNetAndGrossArithmetic) {
    LineRow l;
    l.Kiekis = 3;
    l.Netto1 = 1.25;
    l.Brutto1 = 1.5;
    l.AkcizoTarifas = 2;
    // Quantity drives the totals: 3 x 1.25 = 3.75 net, 3 x 1.50 = 4.50 gross, and the excise is
    // the net total times the rate, 3.75 x 2 = 7.50.
    sales::WeightsAfterQuantity(l, 2);
    EXPECT_DOUBLE_EQ(l.Netto2, 3.75);
    EXPECT_DOUBLE_EQ(l.AkcizoSuma, 7.5);
    EXPECT_DOUBLE_EQ(l.Brutto2, 4.5);

    // Now the other way round: a typed total sets the weight of one unit, 9 / 3 = 3 net and 10 / 3
    // = 3.33 gross, rounded to the 2 decimals passed in.
    l.Netto2 = 9;
    EXPECT_TRUE(sales::WeightsAfterNetto2(l, 2));
    EXPECT_DOUBLE_EQ(l.Netto1, 3);
    l.Brutto2 = 10;
    sales::WeightsAfterBrutto2(l, 2);
    EXPECT_DOUBLE_EQ(l.Brutto1, 3.33);

    // The steps share one line, so the excise here uses the net total typed above: 9 x 0.5 = 4.50.
    l.AkcizoTarifas = 0.5;
    EXPECT_TRUE(sales::WeightsAfterExciseRate(l));
    EXPECT_DOUBLE_EQ(l.AkcizoSuma, 4.5);

    LineRow none;  // quantity 0: the per-unit handlers leave the sums
    none.Netto1 = 2;
    none.Netto2 = 7;
    none.Brutto1 = 2;
    none.Brutto2 = 7;
    sales::WeightsAfterNetto1(none, 2);
    sales::WeightsAfterBrutto1(none, 2);
    EXPECT_DOUBLE_EQ(none.Netto2, 7);
    EXPECT_DOUBLE_EQ(none.Brutto2, 7);
    EXPECT_FALSE(sales::WeightsAfterExciseRate(none));
    // Going from the total to the unit differs at quantity 0: there is nothing to divide by, so
    // the unit weight becomes 0 and its old value 2 is lost.
    sales::WeightsAfterNetto2(none, 2);
    EXPECT_DOUBLE_EQ(none.Netto1, 0);
}

TEST(NewLine, DefaultsFromTheSettingAndTheContract) {
    // The settings arrive as text. A decimal comma is accepted and outer spaces are ignored, but
    // the whole text must be a number: "12a" gives 0, not 12. Empty or unreadable text counts as 0
    // and raises no error.
    struct Case {
        const char *quantity, *contract;
        double kiekis;
        int sutartis;
    } cases[] = {{"", "", 0, 0}, {"2,5", "17", 2.5, 17}, {"abc", "12a", 0, 0}, {" 4 ", " ", 4, 0}};
    for (const Case &c : cases) {
        const LineRow l = sales::NewLineDefaults(QString::fromUtf8(c.quantity), QString::fromUtf8(c.contract));
        EXPECT_DOUBLE_EQ(l.Kiekis, c.kiekis) << c.quantity;
        EXPECT_EQ(l.Sutartis, c.sutartis) << c.contract;
    }
}

TEST(Margin, OverCostAtTheRate) {
    LineRow l;
    l.Kaina = 10;
    l.Proc = 10;
    l.Savikaina = 22;
    // The price with its percent is 10 x 1.10 = 11. That product is not exact in binary, so the
    // comparison allows a tiny difference.
    EXPECT_NEAR(*sales::LineMargin(l, 4, 2), 0.0, 1e-9);  // 11 x 2 = 22
    // A rate of 0 gives no margin at all, which differs from a margin of 0. A cost of 0 does the
    // same below.
    EXPECT_FALSE(sales::LineMargin(l, 4, 0).has_value());
    l.Savikaina = 0;
    EXPECT_FALSE(sales::LineMargin(l, 1, 1).has_value());
}

// ---------------------------------------------------------------- the model

class LineGridTest : public salestest::InvoiceFixture {
protected:
    // The base fixture goes first, because the invoice model is built on the folders and paths it
    // provides.
    void SetUp() override {
        InvoiceFixture::SetUp();
        invoice_ = std::make_unique<sales::InvoiceModel>(dataFolder(), work_.path(), pdbPath());
    }
    // Taken down in reverse: the grid was built on the invoice, and the invoice on the fixture's
    // data. Left to the destructors, both would outlive the fixture's TearDown.
    void TearDown() override {
        grid_.reset();
        invoice_.reset();
        InvoiceFixture::TearDown();
    }
    // Built on the first call, so a test can add lines before the grid exists. Later calls return
    // the same grid with its state.
    LineGridModel &grid() {
        if (!grid_) grid_ = std::make_unique<LineGridModel>(*invoice_);
        return *grid_;
    }
    // A negative sum, the default, means quantity x price. Passing a sum lets a test store one
    // that does not match, such as 10 at quantity 0.
    int addLine(int code, double kiekis, double kaina, double suma = -1) {
        LineRow l;
        l.Kodas = code;
        l.Kiekis = kiekis;
        l.Kaina = kaina;
        l.Suma = suma < 0 ? kiekis * kaina : suma;
        return invoice_->appendLine(l);
    }
    // The model's column number is the field's own enum value, whatever layout is shown, unlike
    // the positions from fieldsOf.
    QVariant cell(int row, LineField f) { return grid().data(grid().index(row, int(f))); }
    // Only stores the value, as typing does, and returns false when the model refuses it. The
    // rules for leaving a column need a separate columnExit call.
    bool type(int row, LineField f, const QVariant &v) { return grid().setData(grid().index(row, int(f)), v); }

    std::unique_ptr<sales::InvoiceModel> invoice_;
    std::unique_ptr<LineGridModel> grid_;
};

TEST_F(LineGridTest, LeavingTheSumTakesThePriceBackOnlyWhenAdjusting) {
    // The line starts at 3 x 3.33 = 9.99. Typing 10 is within 0.01 and keeps the price, 12,00
    // gives 12 / 3 = 4.00, and without adjusting both the price and the unrounded 12.004 stay as
    // they are.
    struct Case {
        bool adjust;
        const char *typed;
        double kaina, suma;
    } cases[] = {{true, "10", 3.33, 10.00}, {true, "12,00", 4.00, 12.00}, {false, "12.004", 3.33, 12.004}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The cases share one invoice and grid, so the lines are emptied and the grid reloaded
        // before the next case.
        invoice_->setLines({});
        addLine(10, 3, 3.33, 9.99);
        grid().reload();
        grid().state.adjustPrice = c.adjust;
        ASSERT_TRUE(type(0, F::Suma, QString::fromLatin1(c.typed)));
        grid().columnExit(0, F::Suma, false);
        const LineRow stored = invoice_->lines().first();
        EXPECT_DOUBLE_EQ(stored.Kaina, c.kaina);
        EXPECT_DOUBLE_EQ(stored.Suma, c.suma);
        EXPECT_DOUBLE_EQ(cell(0, F::Kaina).toDouble(), c.kaina);
    }
}

TEST_F(LineGridTest, BaseAmountsAtTheInvoiceRate) {
    // Here the sum is converted by itself: 10 x 3.4528 = 34.53, and the price separately, 5 x
    // 3.4528 = 17.26.
    addLine(10, 0, 5, 10);  // quantity 0: the sum converts
    addLine(11, 2, 1.234, 2.47);
    invoice_->header.VKodas = 2;
    invoice_->header.Vkursas = 3.4528;
    invoice_->header.Vkiekis = 0;  // counts as 1
    grid().reload();
    EXPECT_DOUBLE_EQ(cell(0, F::SumLt).toDouble(), 34.53);
    EXPECT_DOUBLE_EQ(cell(0, F::KainLt).toDouble(), 17.26);
    EXPECT_DOUBLE_EQ(cell(1, F::KainLt).toDouble(), 4.26);
    // With a quantity, the base sum is built from the rounded base price: 1.234 x 3.4528 = 4.26
    // and 2 x 4.26 = 8.52. Converting 2.47 directly would give 8.53.
    EXPECT_DOUBLE_EQ(cell(1, F::SumLt).toDouble(), 8.52);
    // Currency code 0 switches the conversion off: the sum shows as it is, though the rate is
    // still set.
    invoice_->header.VKodas = 0;
    EXPECT_DOUBLE_EQ(cell(0, F::SumLt).toDouble(), 10);
}

TEST_F(LineGridTest, OtherLanguageNamesFromTheNamesTable) {
    addRow("PrekesPavad.db", {{"Preke", 10}, {"Kalba", 2}, {"Pavadinimas", "Screw"}, {"Mvienetai", "pcs"}});
    addRow("PrekesPavad.db", {{"Preke", 10}, {"Kalba", 3}, {"Pavadinimas", "Schraube"}, {"Mvienetai", "St"}});
    addLine(10, 1, 1);
    addLine(11, 1, 1);
    grid().state.otherLanguageShown = true;
    grid().state.language = 3;
    grid().reload();
    EXPECT_EQ(cell(0, F::PavKitaKalba).toString(), QStringLiteral("Schraube"));
    EXPECT_EQ(cell(0, F::VntKitaKalba).toString(), QStringLiteral("St"));
    // Goods without a row in the names table show an empty name, not the invoice's own.
    EXPECT_EQ(cell(1, F::PavKitaKalba).toString(), QString());
    // Language 0 also shows nothing, and the cell follows the change without a reload.
    grid().state.language = 0;
    EXPECT_EQ(cell(0, F::PavKitaKalba).toString(), QString());
}

TEST_F(LineGridTest, TypedQuantityMovesWeightsWhenWeightsAreKept) {
    LineRow l;
    l.Kodas = 10;
    l.Netto1 = 0.5;
    l.Brutto1 = 0.6;
    l.AkcizoTarifas = 10;
    invoice_->appendLine(l);
    grid().state.weights = true;
    // The weights move as soon as the quantity is stored, with no columnExit: 4 x 0.5 = 2 net, 4 x
    // 0.6 = 2.4 gross, and 2 x 10 = 20 excise.
    ASSERT_TRUE(type(0, F::Kiekis, "4"));
    const LineRow s = invoice_->lines().first();
    EXPECT_DOUBLE_EQ(s.Netto2, 2);
    EXPECT_DOUBLE_EQ(s.Brutto2, 2.4);
    EXPECT_DOUBLE_EQ(s.AkcizoSuma, 20);
    EXPECT_TRUE(invoice_->changed);
    EXPECT_FALSE(type(0, F::Kiekis, "x"));  // not a number: refused, nothing lost
    EXPECT_DOUBLE_EQ(invoice_->lines().first().Kiekis, 4);
    int sums = 0;
    // The callback must run once per handled edit and after the line is stored, so that a listener
    // adding up the lines sees the new values. Here 6 / 4 = 1.5 is already in place.
    grid().weightsChanged = [&] {
        ++sums;
        EXPECT_DOUBLE_EQ(invoice_->lines().first().Netto1, 1.5);  // the buffer holds the edit already
    };
    ASSERT_TRUE(type(0, F::Netto2, "6"));
    EXPECT_EQ(sums, 1);
    // The typed values are still stored, but nothing follows from them: the net total stays 6
    // where 4 x 1 would give 4, and weightsChanged is not called again.
    grid().state.editingLines = false;  // guard off: the handler does nothing
    ASSERT_TRUE(type(0, F::Netto1, "1"));
    EXPECT_DOUBLE_EQ(invoice_->lines().first().Netto2, 6);
    ASSERT_TRUE(type(0, F::AkcizoTarifas, "1"));
    EXPECT_EQ(sums, 1);
}

TEST_F(LineGridTest, ArticleTypedFindsTheGoodsCode) {
    addRow("prekes.db", {{"PrKodas", 77}, {"PrPav", "Varžtas"}, {"Artikulas", "V-10"}});
    addLine(0, 1, 1);
    // The article is looked up in prekes.db while the value is stored, and the line's goods code
    // changes from 0 to 77.
    ASSERT_TRUE(type(0, F::Artikulas, "V-10"));
    EXPECT_EQ(invoice_->lines().first().Kodas, 77);
}

TEST_F(LineGridTest, NewLineTakesTheDefaults) {
    grid().state.defaultQuantity = QStringLiteral("1");
    grid().state.contractText = QStringLiteral("45");
    // Returns the row of the added line, and the row count follows without a reload.
    const int row = grid().appendNewLine();
    EXPECT_EQ(row, 0);
    EXPECT_EQ(grid().rowCount(), 1);
    const LineRow l = invoice_->lines().first();
    EXPECT_DOUBLE_EQ(l.Kiekis, 1);
    EXPECT_EQ(l.Sutartis, 45);
}

TEST_F(LineGridTest, DeletingAsksAndTakesTheGoodsTextAlong) {
    LineRow withText;
    withText.Kodas = 10;
    withText.TekstoNr = 3;
    withText.Suma = 5;
    invoice_->appendLine(withText);
    addLine(11, 1, 7);
    QList<std::pair<int, int>> deletedTexts;
    // Records which goods text the grid asks to delete, as the goods code and the text number.
    grid().deleteGoodsText = [&](int goods, int text) { deletedTexts.append({goods, text}); };

    // Answers are queued before the call that asks. After No, the line and its text must both
    // remain.
    prompter_.answers.push_back(core::Answer::No);
    EXPECT_FALSE(grid().deleteLine(0));
    EXPECT_EQ(invoice_->lineCount(), 2);
    EXPECT_TRUE(deletedTexts.isEmpty());

    prompter_.answers.push_back(core::Answer::Yes);
    EXPECT_TRUE(grid().deleteLine(0));
    EXPECT_EQ(invoice_->lineCount(), 1);
    EXPECT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(deletedTexts, (QList<std::pair<int, int>>{{10, 3}}));
    EXPECT_TRUE(invoice_->changed);
    // The totals are worked out again after the deletion: the 5 of the removed line is gone and 7
    // is left.
    EXPECT_DOUBLE_EQ(invoice_->totals.net, 7);
    EXPECT_TRUE(prompter_.texts().contains(QStringLiteral("Ar tikrai pašalinti šį įrašą ?")));
}

TEST_F(LineGridTest, SortByCodeAndBack) {
    addLine(30, 1, 1);
    addLine(10, 1, 1);
    addLine(20, 1, 1);
    grid().sortByCode(true);
    // Only the order of the rows changes. Switching the sort off puts the line entered first, code
    // 30, back on top.
    EXPECT_EQ(cell(0, F::Kodas).toInt(), 10);
    EXPECT_EQ(cell(2, F::Kodas).toInt(), 30);
    grid().sortByCode(false);
    EXPECT_EQ(cell(0, F::Kodas).toInt(), 30);
}

TEST_F(LineGridTest, DepartmentExitRemembersAndLooksUp) {
    addLine(10, 1, 1);
    // lines() is read into a copy, so the change has to go back through updateLine, and the reload
    // brings it to the grid.
    LineRow l = invoice_->lines().first();
    l.Pkodas = 5;
    l.Nur_Kie = 3;
    invoice_->updateLine(l);
    grid().reload();
    // Only department 6 has a sub-account. An empty result for 5 must not stop the rest of the
    // exit rule.
    grid().departmentSubAccount = [](int code) -> std::optional<QString> {
        if (code == 6) return QStringLiteral("01");
        return std::nullopt;
    };
    // Leaving the column remembers department 5 and resets Nur_Kie from 3 to 0, even though no
    // sub-account was found.
    grid().columnExit(0, F::Pkodas, false);
    EXPECT_EQ(grid().state.rememberedDepartment, 5);
    EXPECT_DOUBLE_EQ(invoice_->lines().first().Nur_Kie, 0);
    ASSERT_TRUE(type(0, F::Pkodas, "6"));
    grid().columnExit(0, F::Pkodas, false);
    EXPECT_EQ(invoice_->lines().first().SubSask, QStringLiteral("01"));
}

TEST_F(LineGridTest, ExpiryTextIsCompletedAsADate) {
    addLine(10, 1, 1);
    grid();
    // Six digits are read as year, month and day when the column is left, so 250102 becomes
    // 2025.01.02. The completed text, not the typed one, is also remembered.
    ASSERT_TRUE(type(0, F::GaliojaIki, "250102"));
    grid().columnExit(0, F::GaliojaIki, false);
    EXPECT_EQ(invoice_->lines().first().GaliojaIki, QStringLiteral("2025.01.02"));
    EXPECT_EQ(grid().state.rememberedExpiry, QStringLiteral("2025.01.02"));
    grid().state.boxes = true;  // a box count is no date
    ASSERT_TRUE(type(0, F::GaliojaIki, "12"));
    grid().columnExit(0, F::GaliojaIki, false);
    EXPECT_EQ(invoice_->lines().first().GaliojaIki, QStringLiteral("12"));
}

TEST_F(LineGridTest, ReadOnlyGridTakesNoEdits) {
    addLine(10, 3, 3.33);
    grid().state.readOnly = true;
    // setData itself refuses the value, so the rule holds for callers that never look at the
    // flags.
    EXPECT_FALSE(type(0, F::Kiekis, "5"));
    EXPECT_FALSE(grid().flags(grid().index(0, int(F::Kiekis))) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid().flags(grid().index(0, int(F::KainLt))) & Qt::ItemIsEditable);
}

// Leaving Kiekis on a 300-line invoice with the program's computations:
// the line with the stock lots and the totals. Printed, not asserted.
TEST_F(LineGridTest, BenchmarkLeavingQuantityOn300Lines) {
    addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"PVMKodas", 1}});
    QList<LineRow> rows;
    for (int i = 0; i < 300; ++i) {
        LineRow l;
        l.Kodas = 10;
        l.Pavadinimas = QStringLiteral("Varžtas");
        l.Kiekis = 1 + i % 7;
        l.Kaina = 2.5;
        l.Suma = l.Kiekis * 2.5;
        l.Pvm = 1;
        rows << l;
    }
    invoice_->setLines(rows);
    invoice_->header.FaktD = QStringLiteral("2024.03.05");
    // Connects the program's own computations, so that the timed exit does the full work and not
    // just the storing of a number.
    invoice_->services = sales::ProgramInvoiceServices(*invoice_);
    invoice_->RecalcTotals();
    grid().reload();
    QElapsedTimer timer;
    const int runs = 10;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        type(150, F::Kiekis, QString::number(2 + i));
        grid().columnExit(150, F::Kiekis, false);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6 / runs;
    std::printf("[ bench ] leaving Kiekis on 300 lines: %.2f ms\n", ms);
    EXPECT_EQ(invoice_->lineCount(), 300);
    // The last run types 2 + 9 = 11, which shows that the timed edits really reached the invoice.
    EXPECT_DOUBLE_EQ(invoice_->lines().at(150).Kiekis, 11);
}

}  // namespace

namespace {

TEST(PickerKeys, ColumnAndKeyChooseThePicker) {
    using P = sales::LinePicker;
    // A flag changes which picker the same key opens: with oneDepartment the star on the goods
    // code shows the header department's stock, and with projectsByDepartment the plus on Projekt
    // lists that department's projects. Without editable even the plus on the goods code opens
    // nothing.
    const sales::PickerSettings plain, one{.oneDepartment = true}, byDepartment{.projectsByDepartment = true},
        readOnly{.editable = false};
    struct Case {
        LineField f;
        char key;
        sales::PickerSettings s;
        P expect;
    } cases[] = {
        {F::Kodas, '+', plain, P::GoodsGroups},
        {F::Artikulas, '*', plain, P::StockAllDepartments},
        {F::Kodas, '*', one, P::StockHeaderDepartment},
        {F::Kodas, '-', plain, P::StockRememberedDepartment},
        {F::Pvm, '+', plain, P::VatCodes},
        {F::Pvm, '*', plain, P::None},
        {F::Projekt, '+', plain, P::Projects},
        {F::Projekt, '+', byDepartment, P::DepartmentProjects},
        {F::Objekt, '+', byDepartment, P::DepartmentObjects},
        {F::Pastaba, '+', plain, P::GoodsTexts},
        {F::Kiekis, '+', plain, P::StockLots},
        {F::Kiekis, '-', plain, P::None},  // a minus quantity is typed
        {F::Savikaina, '+', plain, P::StockLotsChoosing},
        {F::Fondas, '+', plain, P::Accounts},
        {F::AkcizoKodas, '+', plain, P::ExciseCodes},
        {F::Suma, '+', plain, P::None},
        {F::Kodas, '+', readOnly, P::None},
    };
    // None means that the key opens no picker in that column. The same key can differ by field:
    // minus opens a stock list on Kodas but none on Kiekis.
    for (const Case &c : cases)
        EXPECT_EQ(sales::PickerForKey(c.f, QChar::fromLatin1(c.key), c.s), c.expect)
            << int(c.f) << ' ' << c.key;
}

}  // namespace
