// The VAT-rate grid driven by the keyboard as a person types into it: every
// cell typed and left with Enter or Tab keeps its value, a refused value
// stays on its cell with the catalogue text, and "Gerai" with a cell still
// open stores what it holds.
#include "core/dictionary/grid_edit_model.h"
#include "core/prompter.h"
#include "core/ui/grid_dictionary_window.h"
#include "refdata/refdata_fixture.h"
#include "refdata/ui/grid_windows.h"
#include "refdata/vat_rates.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GridKeys : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        emptyTables({"pvm.db", "SASK.DB"});
        add("SASK.DB", {{"BSASK", "4492"}});
        w.reset(refdata::makeVatRatesWindow(dataFolder()));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->view()->setFocus();
    }
    void TearDown() override {
        w.reset();
        SessionFixture::TearDown();
    }
    // Keys go where a person's would: to the widget that has the focus (the
    // cell editor once one is open).
    static QWidget *target() { return QApplication::focusWidget(); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(target(), k, m); }
    static void type(const QString &text) {
        for (const QChar c : text) QTest::keyClicks(target(), QString(c));
    }
    QString cell(int row, int column) const {
        return w->view()->model()->index(row, column).data().toString();
    }
    int storedRows() const {
        return testsupport::RowCount(dataFolder(), QStringLiteral("pvm.db"));
    }
    std::unique_ptr<core::GridDictionaryWindow> w;
};

using V = refdata::VatRatesModel;

TEST_F(GridKeys, TypingIntoTheEmptyGridEnterAndTabKeepEveryCell) {
    type("3");  // the empty grid begins its first row
    key(Qt::Key_Return);
    EXPECT_EQ(w->view()->currentIndex().column(), 1);
    type("21");
    key(Qt::Key_Tab);
    EXPECT_EQ(w->view()->currentIndex().column(), 2);
    type("0");
    key(Qt::Key_Return);
    type("4492");
    key(Qt::Key_Return);
    type("4492");
    key(Qt::Key_Tab);
    EXPECT_EQ(w->view()->currentIndex().column(), int(V::Comment));
    type("Lengvatinis");  // left open: "Gerai" writes it
    EXPECT_EQ(cell(0, 0), "3");
    EXPECT_EQ(cell(0, 1), "21.00");
    EXPECT_EQ(cell(0, V::SalesAccount), "4492");
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    w->recordOk();
    ASSERT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("pvm.db")), 1);
    const auto t = testsupport::FirstRow(dataFolder(), QStringLiteral("pvm.db"));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->integer(QStringLiteral("Pvmkod")), 3);
    EXPECT_DOUBLE_EQ(t->number(QStringLiteral("Pvmpr1")), 21.0);
    EXPECT_EQ(t->text(QStringLiteral("Koment")), "Lengvatinis");
}

TEST_F(GridKeys, ARefusedCodeStaysOnItsCellAndTheGridGoesOn) {
    key(Qt::Key_Insert);
    type("PVM3");
    key(Qt::Key_Return);
    EXPECT_EQ(prompter_.texts(), QStringList{"Neteisingai įvedėte duomenis. Taisykite !!! "});
    EXPECT_EQ(w->view()->currentIndex().column(), 0);
    EXPECT_EQ(cell(0, 0), "");
    // The cell is typed again and the walk goes on to the next row.
    type("3");
    key(Qt::Key_Return);
    type("x");  // a letter in a number cell
    key(Qt::Key_Return);
    EXPECT_EQ(prompter_.texts().size(), 2);
    EXPECT_EQ(w->view()->currentIndex().column(), 1);
    type("9");
    key(Qt::Key_Escape);  // the open editor is dropped, what was committed stays
    EXPECT_EQ(cell(0, 0), "3");
    EXPECT_EQ(cell(0, 1), "");
    key(Qt::Key_Down);  // past the last row: a new one
    EXPECT_EQ(w->view()->model()->rowCount(), 2);
    EXPECT_EQ(w->view()->currentIndex().row(), 1);
    type("5");
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(w->view()->currentIndex().row(), 0);
    EXPECT_EQ(cell(1, 0), "5");
    w->recordOk();
    EXPECT_EQ(storedRows(), 2);
}

// A click on the cell the grid is on, then typing at once: the first key
// goes into the cell too (the view waits a moment to tell a click from a
// double click).
TEST_F(GridKeys, TypingRightAfterAClickOnTheCurrentCellKeepsTheFirstKey) {
    key(Qt::Key_Insert);
    const QRect code = w->view()->visualRect(w->view()->model()->index(0, 0));
    QTest::mouseClick(w->view()->viewport(), Qt::LeftButton, {}, code.center());
    type("37");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(0, 0), "37");
    EXPECT_EQ(w->view()->currentIndex().column(), 1);
}

TEST_F(GridKeys, NutrauktiDropsTheOpenCellAndClosesWithoutAMessage) {
    type("7");
    key(Qt::Key_Return);
    type("PVM");  // a letter in a number cell, never left
    w->recordCancel();
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(storedRows(), 0);
}

}  // namespace
