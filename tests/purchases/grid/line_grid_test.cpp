// The goods grids of the purchase invoice: their column sets, where Enter
// goes from a column, and what a key opens.
#include "purchases/invoice/line_grid_model.h"

#include <gtest/gtest.h>

using namespace purchases;

namespace {

// Tests three plain functions without a database: GridColumns gives the columns of a grid in
// order, NextLineStop the column Enter moves to, and LinePickerFor the list a key opens. This
// helper reduces a column set to its fields, so a test can compare the order or look up a
// position. Stops are positions in that same list, so a column added or moved shifts the numbers
// expected by the Enter test too.
QList<LineField> fieldsOf(LineGrid grid, const LineGridOptions &o = LineGridOptions()) {
    QList<LineField> out;
    for (const LineColumn &c : GridColumns(grid, o)) out << c.field;
    return out;
}

TEST(PurchaseLineGrids, ColumnSets) {
    using F = LineField;
    const QList<LineField> goods = fieldsOf(LineGrid::Goods);
    // Stops the test here on a short set, because at(8) below needs nine columns and QList::at
    // must not be called out of range.
    ASSERT_GE(goods.size(), 9);
    // Columns 3, 4, 6 and 8 of the main grid: quantity, price, sum, department.
    EXPECT_EQ(goods.at(3), F::Kiekis);
    EXPECT_EQ(goods.at(4), F::Kaina);
    EXPECT_EQ(goods.at(6), F::Suma);
    EXPECT_EQ(goods.at(8), F::Padalinys);
    LineGridOptions base;
    // Only presence is checked for the base view, so its columns may change order freely.
    base.baseView = true;
    const QList<LineField> inBase = fieldsOf(LineGrid::Goods, base);
    EXPECT_TRUE(inBase.contains(F::KainLt));
    EXPECT_FALSE(inBase.contains(F::Savikaina));
    EXPECT_FALSE(inBase.contains(F::Pvm));
    EXPECT_EQ(fieldsOf(LineGrid::Quantities),
              (QList<F>{F::Kodas, F::Pavadinimas, F::Vnt, F::Kaina, F::Kiekis, F::FizinisKiekis, F::Suma, F::Pvm,
                        F::Padalinys}));
    // Only the two ends of the article grid are fixed: the article comes first and the code last.
    EXPECT_EQ(fieldsOf(LineGrid::Article).first(), F::Artikulas);
    EXPECT_EQ(fieldsOf(LineGrid::Article).last(), F::Kodas);
}

TEST(PurchaseLineGrids, EnterStops) {
    using F = LineField;
    const QList<LineField> goods = fieldsOf(LineGrid::Goods);
    // indexOf gives -1 for a field the grid lacks, and -1 means the next line in the table below,
    // so a field looked up here has to be in the goods set.
    auto col = [&](F f) { return int(goods.indexOf(f)); };
    LineStopSettings none;
    LineStopSettings texts;
    texts.lineTexts = true;
    const struct {
        const char *name;
        F from;
        LineStopSettings settings;
        int column;  // -1: the next line
    } cases[] = {
        {"code to quantity", F::Kodas, none, 3},
        {"quantity to price", F::Kiekis, none, 4},
        {"price to sum", F::Kaina, none, 6},
        {"sum to department", F::Suma, none, 8},
        {"department, no texts: next line", F::Padalinys, none, -1},
        {"department with texts: the text", F::Padalinys, texts, col(F::Tekstas)},
        {"expiry: next line", F::GaliojaIki, none, -1},
        {"text with texts: the next column", F::Tekstas, texts, col(F::Tekstas) + 1},
        {"project: the object", F::Projekt, none, col(F::Objekt)},
        {"object: next line", F::Objekt, none, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LineStop s = NextLineStop(LineGrid::Goods, goods, col(c.from), c.settings);
        // The column is compared only when Enter stays on the line.
        if (c.column < 0) {
            EXPECT_TRUE(s.nextLine);
        } else {
            EXPECT_FALSE(s.nextLine);
            EXPECT_EQ(s.column, c.column);
        }
    }
    const QList<LineField> quantities = fieldsOf(LineGrid::Quantities);
    // Positions follow the quantities set above: the code (0) goes to the price (3), past name and
    // unit, and the quantity (4) to the physical quantity (5). The sum ends the line although VAT
    // and department stand after it, while in the goods grid it leads to the department.
    EXPECT_EQ(NextLineStop(LineGrid::Quantities, quantities, 0, none).column, 3);
    EXPECT_TRUE(NextLineStop(LineGrid::Quantities, quantities, int(quantities.indexOf(F::Suma)), none).nextLine);
    EXPECT_EQ(NextLineStop(LineGrid::Quantities, quantities, 4, none).column, 5);
}

TEST(PurchaseLineGrids, PickerKeys) {
    using F = LineField;
    using P = LinePicker;
    const struct {
        LineGrid grid;
        F field;
        char key;
        bool keypad, editable;
        P picker;
    } cases[] = {
        {LineGrid::Goods, F::Kodas, '+', false, true, P::AllGoods},
        {LineGrid::Goods, F::Kodas, '*', false, true, P::StockedGoods},
        {LineGrid::Goods, F::Kodas, '-', false, true, P::OtherGoods},
        {LineGrid::Article, F::Artikulas, '+', false, true, P::AllGoods},
        {LineGrid::Goods, F::Pvm, '+', false, true, P::VatCodes},
        {LineGrid::Goods, F::Padalinys, '+', false, true, P::Departments},
        {LineGrid::Goods, F::Istraipsnis, '+', false, true, P::Accounts},
        {LineGrid::Goods, F::Sutartis, '+', true, true, P::Contracts},
        {LineGrid::Quantities, F::Kodas, '*', false, true, P::None},
        {LineGrid::Goods, F::Kodas, '+', false, false, P::None},
        {LineGrid::Goods, F::Kiekis, '+', false, true, P::None},
    };
    // The last three cases expect no picker: '*' in the quantities grid, a grid that is not
    // editable, and a column without a list.
    for (const auto &c : cases)
        EXPECT_EQ(LinePickerFor(c.grid, c.field, QChar::fromLatin1(c.key), c.keypad, c.editable, false), c.picker)
            << LineFieldName(c.field).toStdString() << ' ' << c.key;
}

}  // namespace
