#include "lowvalue/ui/lv_window_fixture.h"

#include "core/database_session.h"
#include "core/session_state.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/ui/grid_edit_view.h"
#include "platform/ini/ini_file.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>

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

// The class list reads the report settings again as it opens; a class is
// typed on its card; the card keeps a class that batches name (the three-line
// warning) and deletes another after its question.
TEST_F(DictionaryWindows, TheClassListRereadsTheSettingsAndItsCardKeepsAClassInUse) {
    {
        ini::IniFile::Changes c;
        c.writeInteger(QStringLiteral("ITURTAS"), QStringLiteral("LPP"), 77);
        c.writeString(QStringLiteral("ITURTAS"), QStringLiteral("REPORTFONT"), QStringLiteral("Arial"));
        c.writeBool(QStringLiteral("ITURTAS"), QStringLiteral("BYLIST"), false);
        c.writeInteger(QStringLiteral("SYSTEM"), QStringLiteral("AL"), 1);
        ASSERT_EQ(ini::IniFile(pdbPath()).update(c), ini::IniFile::UpdateResult::Done);
    }
    core::session().fixedAssets = core::FixedAssetOptions();
    core::session().centuryDivider = 12;
    core::session().automaticLogon = false;
    batch("15", 1, 2, 7, 6, 16.67, 100.00, "2024.03.05");  // names K1

    auto *list = open<core::DictionaryListWindow>("TfrmTTKlases");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(core::session().fixedAssets.LPP, 77);
    EXPECT_EQ(core::session().fixedAssets.REPORTFONT, QStringLiteral("Arial"));
    EXPECT_FALSE(core::session().fixedAssets.BYLIST);
    EXPECT_EQ(core::session().centuryDivider, 30);
    EXPECT_EQ(ini::IniFile(pdbPath()).readString(QStringLiteral("SYSTEM"), QStringLiteral("CENTURY_DIVIDER")), "30");
    EXPECT_TRUE(core::session().automaticLogon);
    EXPECT_EQ(list->grid()->model()->rowCount(), 2);

    press(core::ActionNaujas);
    auto *card = qobject_cast<core::DictionaryCardWindow *>(area->activeSubWindow()->widget());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("TT buhalterinė klasė"));
    card->edit(QStringLiteral("klaseid"))->setFocus();
    for (const char *typed : {"K3", "Baldai", "2045", "2059", "6120"}) typeAndEnter(QString::fromLatin1(typed));
    press(core::ActionGerai);
    EXPECT_EQ(rows("ttklases.db", "klaseid, pavadinima, TurtoSask, SandSask, NusdSask", "WHERE klaseid = 'K3'"),
              QStringList{"K3|Baldai|2045|2059|6120"});

    // K1 is named by a batch: the warning, the class stays.
    card->moveTo(core::DictionaryCardModel::Move::First);
    QApplication::processEvents();
    ASSERT_EQ(card->edit(QStringLiteral("klaseid"))->text(), "K1");
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts().last(),
              QStringLiteral("Negalima pašalinti šio įrašo!\r\nYra TT elementų, priklausiančių\r\nšiai klasei."));
    EXPECT_EQ(count("ttklases.db"), 3);
    // K2 goes after the question.
    press(core::ActionKitas);
    ASSERT_EQ(card->edit(QStringLiteral("klaseid"))->text(), "K2");
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Šalinsime įrašą?"));
    EXPECT_EQ(rows("ttklases.db", "klaseid", "ORDER BY klaseid"), (QStringList{"K1", "K3"}));
}

}  // namespace
