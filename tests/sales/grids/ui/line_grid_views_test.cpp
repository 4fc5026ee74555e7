/*
 * Tests the invoice line grid at three levels: its item model, the views laid over that model, and
 * the plain functions that choose key actions and column layouts. The fixture fills an invoice
 * with three lines and builds the grid model on it; views created in the tests share that model,
 * so an edit or key in a view can be checked in the invoice itself. Anything written straight to
 * the invoice needs a reload of the grid model before a view uses it. Key handling of the advance
 * grid is checked separately over a dummy table.
 */
#include "sales/invoice_fixture.h"

#include "sales/invoice/advance_offsets.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/line_grid_model.h"
#include "sales/ui/line_grids.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>

namespace {

using sales::LineField;
using LF = sales::LineField;

// Holds the invoice and the grid model built on it. Each test makes its own view on the stack, so
// the view is gone before TearDown releases the model beneath it.
class LineGridViewsTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, because the invoice model is opened on the folders the base
        // fixture provides.
        InvoiceFixture::SetUp();
        invoice_ = std::make_unique<sales::InvoiceModel>(dataFolder(), work_.path(), pdbPath());
        // The codes are out of order so that sorting has work to do. Each line is 3 x 3.33 = 9.99,
        // which makes 29.97 for the three.
        for (int code : {30, 10, 20}) {
            sales::LineRow l;
            l.Kodas = code;
            l.Kiekis = 3;
            l.Kaina = 3.33;
            l.Suma = 9.99;
            invoice_->appendLine(l);
        }
        grid_ = std::make_unique<sales::LineGridModel>(*invoice_);
    }
    void TearDown() override {
        // Released in reverse order of creation, since the grid model was built on a reference to
        // the invoice.
        grid_.reset();
        invoice_.reset();
        InvoiceFixture::TearDown();
    }
    std::unique_ptr<sales::InvoiceModel> invoice_;
    std::unique_ptr<sales::LineGridModel> grid_;
};

TEST_F(LineGridViewsTest, ModelPassesTheItemModelTesterThroughItsOperations) {
    // The tester listens to the model's signals from here on and aborts the run at the first
    // inconsistency, so it must exist before the operations below.
    QAbstractItemModelTester tester(grid_.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid_->appendNewLine();
    grid_->sortByCode(true);
    grid_->setData(grid_->index(1, int(LF::Kiekis)), QStringLiteral("4"));
    grid_->columnExit(1, LF::Kiekis, false);
    // Deleting a line asks first, so the answer has to be waiting in the queue.
    prompter_.answers.push_back(core::Answer::Yes);
    grid_->deleteLine(0);
    grid_->reload();
    // Three lines, one appended and one deleted, leave three.
    EXPECT_EQ(grid_->rowCount(), 3);
    // The model has one column per field in every layout; a view hides and moves columns instead
    // of renumbering them.
    EXPECT_EQ(grid_->columnCount(), int(LineField::Count));
}

TEST_F(LineGridViewsTest, ViewShowsItsLayoutFormatted) {
    sales::LineGridView view(grid_.get(), sales::GridLayout::P2);
    view.resize(900, 300);
    const QList<LineField> expect{LF::Kodas, LF::Pavadinimas, LF::Vnt, LF::Suma, LF::Pvm, LF::Pkodas, LF::Pastaba,
                                  LF::GaliojaIki};
    EXPECT_EQ(view.shownFields(), expect);
    QHeaderView *h = view.horizontalHeader();
    // Visual position i must lead to the logical column numbered after the i-th field, which is
    // what lets the tests address cells as int(LF::...).
    for (int i = 0; i < expect.size(); ++i) EXPECT_EQ(h->logicalIndex(i), int(expect[i]));
    EXPECT_TRUE(view.isColumnHidden(int(LF::Kiekis)));
    const QModelIndex sum = grid_->index(0, int(LF::Suma));
    auto *delegate = static_cast<QStyledItemDelegate *>(view.itemDelegateForColumn(int(LF::Suma)));
    // The two decimals come from the column's delegate, while the model below still returns the
    // bare number 9.99.
    EXPECT_EQ(delegate->displayText(QVariant(9.9), QLocale()), QStringLiteral("9.90"));
    EXPECT_DOUBLE_EQ(grid_->data(sum).toDouble(), 9.99);
}

TEST_F(LineGridViewsTest, EnterOnTheLastStopAppendsWhileUnconfirmed) {
    sales::LineGridView view(grid_.get(), sales::GridLayout::Goods);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    QTest::keyRelease(&view, Qt::Key_Shift);  // the release that came with the focus
    // Row 2 is the last line and the amount its last stop, so Enter has nowhere to go but a new
    // row 3, where it starts again at the code.
    view.setCurrentIndex(grid_->index(2, int(LF::Suma)));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(grid_->rowCount(), 4);
    EXPECT_EQ(view.currentIndex().row(), 3);
    EXPECT_EQ(view.currentIndex().column(), int(LF::Kodas));

    // Once confirmed, the same Enter on the last line must leave the row count at 4.
    view.tabSettings.confirmed = true;
    view.setCurrentIndex(grid_->index(3, int(LF::Suma)));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(grid_->rowCount(), 4);
}

TEST_F(LineGridViewsTest, PickerKeysAreSwallowedAndHandedOn) {
    sales::LineGridView view(grid_.get(), sales::GridLayout::Goods);
    QList<sales::LinePicker> opened;
    // The callback gets the row the key was pressed on, so both pickers must report row 1 although
    // they open from different columns.
    view.onPicker = [&](int row, LineField, sales::LinePicker p) {
        EXPECT_EQ(row, 1);
        opened << p;
    };
    view.setCurrentIndex(grid_->index(1, int(LF::Kodas)));
    // The same kind of key means different pickers by column: the asterisk on the code opens
    // stock, the plus on the VAT column opens VAT codes.
    QTest::keyClick(&view, Qt::Key_Asterisk, Qt::NoModifier);
    view.setCurrentIndex(grid_->index(1, int(LF::Pvm)));
    QTest::keyClick(&view, Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(opened, (QList<sales::LinePicker>{sales::LinePicker::StockAllDepartments, sales::LinePicker::VatCodes}));
    EXPECT_EQ(invoice_->lines().at(1).Pvm, 0);  // nothing typed into the cell
}

TEST_F(LineGridViewsTest, ALockedPriceTakesOnlyTheProgramsWrites) {
    sales::LineGridView view(grid_.get(), sales::GridLayout::Goods);
    // This locks the price alone; the quantity cell is checked further down to be still editable.
    grid_->state.adjustPrice = false;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    const QModelIndex price = grid_->index(0, int(LF::Kaina));
    view.setCurrentIndex(price);
    EXPECT_EQ(view.indexWidget(price), nullptr);  // no editor
    // Typed digits neither write the price nor search the column for a line
    // whose price starts with them.
    QTest::keyClick(&view, Qt::Key_3);
    // Every line costs 3.33, so a search for 3 could have moved the cursor to another row.
    EXPECT_EQ(view.currentIndex(), price);
    EXPECT_FALSE(grid_->setData(price, QStringLiteral("4")));
    EXPECT_DOUBLE_EQ(invoice_->lines().at(0).Kaina, 3.33);
    // The program's own write passes the price lock that setData has just obeyed, but not the
    // read-only state tested last.
    EXPECT_TRUE(grid_->writeByProgram(price, QStringLiteral("0.00")));
    EXPECT_DOUBLE_EQ(invoice_->lines().at(0).Kaina, 0);
    EXPECT_TRUE(grid_->flags(grid_->index(0, int(LF::Kiekis))) & Qt::ItemIsEditable);
    grid_->state.adjustPrice = true;
    EXPECT_TRUE(grid_->flags(price) & Qt::ItemIsEditable);
    grid_->state.readOnly = true;  // a posted invoice takes no program price either
    EXPECT_FALSE(grid_->writeByProgram(price, QStringLiteral("1")));
}

TEST_F(LineGridViewsTest, TypedCodeFillsTheLineOnLeavingOnlyOnce) {
    sales::LineGridView view(grid_.get(), sales::GridLayout::Goods);
    int filled = 0;
    // Replaces the look-up of goods with a counter, so a second fill would show even if it wrote
    // the same text.
    invoice_->services.fillLineFromItem = [&](const sales::InvoiceHeader &, sales::LineRow &l) {
        ++filled;
        l.Pavadinimas = QStringLiteral("Užpildyta");
        return true;
    };
    view.setCurrentIndex(grid_->index(0, int(LF::Kodas)));
    grid_->setData(grid_->index(0, int(LF::Kodas)), QStringLiteral("11"));
    // Storing the code does not fill the line; moving the cursor out of the code cell does.
    view.setCurrentIndex(grid_->index(0, int(LF::Kiekis)));
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(invoice_->lines().at(0).Pavadinimas, QStringLiteral("Užpildyta"));
    view.setCurrentIndex(grid_->index(0, int(LF::Kodas)));  // entered and left untouched
    view.setCurrentIndex(grid_->index(0, int(LF::Kiekis)));
    EXPECT_EQ(filled, 1);
}

TEST_F(LineGridViewsTest, AdvanceGridKeys) {
    // Totals are needed first, because the last key below fills in what the invoice still has
    // uncovered.
    invoice_->RecalcTotals();
    sales::AdvanceRow a;
    a.MokNr = 1;
    a.Suma = a.VSuma = 60;
    a.Vkursas = 1;
    // The used part of 80 is deliberately above the advance's 60, so that Enter has something to
    // cap.
    a.MokSuma = 80;
    invoice_->setAdvances({a, a});
    // The handlers only need cells to move between, so an empty table of the grid's 13 columns is
    // enough; the amounts live in the invoice.
    QStandardItemModel dummy(2, 13);
    QTableView grid;
    grid.setModel(&dummy);
    sales::AdvanceOffsets offsets(*invoice_);
    int refreshed = 0;
    sales::AdvanceGridHandlers handlers(offsets, &grid, [&] { ++refreshed; });
    grid.setCurrentIndex(dummy.index(0, 2));
    EXPECT_TRUE(handlers.keyUp(Qt::Key_Return, false));
    EXPECT_EQ(grid.currentIndex().column(), 6);
    grid.setCurrentIndex(dummy.index(0, 7));
    EXPECT_TRUE(handlers.keyUp(Qt::Key_Return, false));
    EXPECT_DOUBLE_EQ(invoice_->advances()[0].MokSuma, 60);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    grid.setCurrentIndex(dummy.index(1, 8));
    EXPECT_TRUE(handlers.keyUp(Qt::Key_Plus, true));
    EXPECT_DOUBLE_EQ(invoice_->advances()[1].MokSuma2, 29.97);  // what is left of 29.97
    // Three keys but two refreshes: the first Enter changed no amount, only the current column.
    EXPECT_EQ(refreshed, 2);
}

TEST(LineKeys, WindowKeysByColumnAndState) {
    using sales::LineKey;
    // The first flag stands for Ctrl and the second for the numeric keypad, as the names of the
    // constants show.
    const sales::LineKeyPress ctrlDel{Qt::Key_Delete, true, false}, ctrlIns{Qt::Key_Insert, true, false},
        padPlus{Qt::Key_Plus, false, true}, plus{Qt::Key_Plus, false, false}, del{Qt::Key_Delete, false, false};
    struct Case {
        LF field;
        sales::LineKeyPress key;
        bool editable, goods;
        LineKey want;
    } cases[] = {
        {LF::Kodas, ctrlDel, true, false, LineKey::DeleteLine},
        {LF::Kiekis, ctrlDel, false, true, LineKey::None},
        {LF::Kodas, del, true, true, LineKey::None},
        {LF::Pastaba, ctrlIns, true, false, LineKey::LineTransfer},
        {LF::Pastaba, ctrlIns, false, false, LineKey::None},
        {LF::Kaina, padPlus, true, true, LineKey::PriceChooser},
        {LF::Kaina, padPlus, true, false, LineKey::None},
        {LF::Kaina, plus, true, true, LineKey::None},
        {LF::Kaina, padPlus, false, true, LineKey::None},
        {LF::Sutartis, padPlus, true, false, LineKey::ContractPicker},
        {LF::Pkodas, padPlus, true, false, LineKey::DepartmentList},
        {LF::Pkodas, plus, true, false, LineKey::None},
        {LF::Suma, padPlus, true, true, LineKey::None},
    };
    // The rows show which conditions combine: the price chooser needs the keypad plus, an editable
    // invoice and a goods grid together, and the ordinary plus does nothing even then.
    for (const Case &c : cases)
        EXPECT_EQ(sales::LineKeyFor(c.field, c.key, c.editable, c.goods), c.want)
            << int(c.field) << " key " << c.key.key << " editable " << c.editable;
}

TEST(LineLayouts, APrintLanguageTakesTheNameAndUnitPlaces) {
    sales::GridOptions o;
    o.otherLanguageShown = true;
    o.costColumnShown = true;
    for (sales::GridLayout layout : {sales::GridLayout::Goods, sales::GridLayout::P3}) {
        const QList<sales::GridColumn> cols = sales::LayoutColumns(layout, o);
        EXPECT_EQ(cols.at(1).field, LF::PavKitaKalba);
        // The replacement name column has its own width in each layout, 36 characters in P3 and 27
        // in Goods.
        EXPECT_EQ(cols.at(1).widthChars, layout == sales::GridLayout::P3 ? 36 : 27);
        EXPECT_EQ(cols.at(2).field, LF::VntKitaKalba);
        // The ordinary name must be gone altogether, or the line would show two names.
        for (const sales::GridColumn &c : cols) EXPECT_NE(c.field, LF::Pavadinimas);
    }
}

}  // namespace

namespace {

// The first line of an empty grid, begun by each of its keys; a goods code
// typed straight into the empty grid keeps its first digit.
TEST_F(LineGridViewsTest, TheEmptyGridBeginsItsFirstLineByEveryKeyAndKeepsTheTypedCode) {
    const struct {
        const char *name;
        Qt::Key key;
    } cases[] = {{"Insert", Qt::Key_Insert}, {"Down", Qt::Key_Down}, {"Enter", Qt::Key_Return}, {"typing", Qt::Key_2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The lines are emptied behind the grid model, so it must be reloaded to give up the rows
        // of the previous round.
        invoice_->setLines({});
        grid_->reload();
        ASSERT_EQ(grid_->rowCount(), 0);
        sales::LineGridView view(grid_.get(), sales::GridLayout::Goods);
        view.show();
        // The window has to be active and not merely visible, because the keys are sent to the
        // application's focus widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setFocus();
        QTest::keyClick(QApplication::focusWidget(), c.key);
        ASSERT_EQ(grid_->rowCount(), 1);
        EXPECT_EQ(view.currentIndex().column(), int(LF::Kodas));
        // Insert, Down and Enter only open the line, so the 2 is typed now; in the last case it
        // has opened the line already. All four therefore end in 2001.
        if (c.key != Qt::Key_2) QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("001"));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "2001");
    }
}

}  // namespace
