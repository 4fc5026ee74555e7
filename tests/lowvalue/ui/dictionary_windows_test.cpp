#include "lowvalue/ui/lv_window_fixture.h"

#include "core/ui/grid_dictionary_window.h"
#include "core/ui/grid_edit_view.h"

namespace {

using core::GridDictionaryWindow;

class DictionaryWindows : public lvtest::WindowFixture {
protected:
    // The value of the grid's cell as shown.
    static QString cell(GridDictionaryWindow *w, int row, int column) {
        return w->view()->model()->index(row, column).data().toString();
    }
    // A new row begun with Insert; its cells typed with Enter between them.
    void typeRow(GridDictionaryWindow *w, const QStringList &cells) {
        core::GridEditView *g = w->view();
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
        QApplication::processEvents();
        const int row = g->model()->rowCount() - 1;
        for (int c = 0; c < cells.size(); ++c) {
            g->setCurrentIndex(g->model()->index(row, c));
            if (!cells[c].isEmpty()) typeCell(g, cells[c]);
        }
    }
};

TEST_F(DictionaryWindows, KindsTypedAndSavedAreThereWhenOpenedAgainWithTheLifeToOneDecimal) {
    auto *w = open<GridDictionaryWindow>("TfrmTTrusys");
    ASSERT_NE(w, nullptr);
    typeRow(w, {"97", QStringLiteral("Kėdės"), "1,27"});
    press(core::ActionGerai);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    area->closeAllSubWindows();
    QApplication::processEvents();

    auto *again = open<GridDictionaryWindow>("TfrmTTrusys");
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->view()->model()->rowCount(), 1);
    EXPECT_EQ(cell(again, 0, 0), "97");
    EXPECT_EQ(cell(again, 0, 1), QStringLiteral("Kėdės"));
    EXPECT_EQ(cell(again, 0, 2).toDouble(), 1.3);
}

// A kind code typed twice: the message, the window and both rows stay, and
// nothing is written.
TEST_F(DictionaryWindows, AKindCodeTypedTwiceKeepsTheWindowAndItsEdits) {
    insert("TTRusys.db", {{"kodas", 3}, {"pavad", QStringLiteral("Baldai")}, {"Metai", 3.0}});
    auto *w = open<GridDictionaryWindow>("TfrmTTrusys");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->view()->model()->rowCount(), 1);
    typeRow(w, {"5", QStringLiteral("Kėdės")});
    typeRow(w, {"3", QStringLiteral("Stalai")});
    press(core::ActionGerai);
    ASSERT_EQ(prompter_.texts().size(), 1) << prompter_.texts().join('|').toStdString();
    QPointer<GridDictionaryWindow> still = w;
    ASSERT_TRUE(still && still->isVisible());
    EXPECT_EQ(w->view()->model()->rowCount(), 3);
    EXPECT_EQ(cell(w, 2, 1), QStringLiteral("Stalai"));
    EXPECT_EQ(count("TTRusys.db"), 1);
}

TEST_F(DictionaryWindows, AReasonTypedAndSavedIsThereWhenOpenedAgain) {
    auto *w = open<GridDictionaryWindow>("TfrmTTpriez");
    ASSERT_NE(w, nullptr);
    typeRow(w, {"97", QStringLiteral("Pirkta")});
    press(core::ActionGerai);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    area->closeAllSubWindows();
    QApplication::processEvents();

    auto *again = open<GridDictionaryWindow>("TfrmTTpriez");
    ASSERT_NE(again, nullptr);
    bool found = false;
    for (int r = 0; r < again->view()->model()->rowCount(); ++r)
        found = found || cell(again, r, 0) == "97";
    EXPECT_TRUE(found);
}

}  // namespace
