/*
 * Types into the dictionary windows by keyboard and checks what is stored, refused or kept on
 * screen. Kinds and reasons are edited straight in a grid, while classes are listed in one window
 * and edited on a card opened from it. The grid tests save with "Gerai" and look at a reopened
 * window or at the table. The class tests also cover the settings read when the list opens, and
 * the link to batches: a class that batches name can neither be deleted nor lose an account.
 */
#include "lowvalue/ui/lv_window_fixture.h"

#include "core/database_session.h"
#include "core/session_state.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/ui/grid_edit_view.h"
#include "lowvalue/dictionaries.h"
#include "platform/ini/ini_file.h"
#include "support/query_plan_check.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>

namespace {

using core::GridDictionaryWindow;

// Inserts nothing of its own, so the kinds grid starts empty and a test that needs a stored kind
// adds it. Classes K1 and K2 are there already from the base fixture.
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
        // Read only after Insert has been processed, so the new row is counted; it is the last
        // one.
        const int row = g->model()->rowCount() - 1;
        for (int c = 0; c < cells.size(); ++c) {
            // Each cell is made current explicitly, so the helper does not depend on where Enter
            // moved the cursor after the previous cell.
            g->setCurrentIndex(g->model()->index(row, c));
            // An empty string skips its cell and leaves it as it is; it does not clear it.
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
    // Code 5 is new and valid, and it is typed before the clashing 3 so that the test can see
    // whether a good row is saved on its own.
    typeRow(w, {"5", QStringLiteral("Kėdės")});
    typeRow(w, {"3", QStringLiteral("Stalai")});
    press(core::ActionGerai);
    ASSERT_EQ(prompter_.texts().size(), 1) << prompter_.texts().join('|').toStdString();
    // A QPointer turns null when its object is deleted, so a window that closed after all is
    // caught here before w is used again.
    QPointer<GridDictionaryWindow> still = w;
    ASSERT_TRUE(still && still->isVisible());
    // One stored row plus two typed ones; the clashing row is still the last, at index 2.
    EXPECT_EQ(w->view()->model()->rowCount(), 3);
    EXPECT_EQ(cell(w, 2, 1), QStringLiteral("Stalai"));
    // Only the row inserted at the start is stored, so the valid code 5 was held back together
    // with the duplicate.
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
    // The new code is searched for in all rows, so the test assumes nothing about other reasons in
    // the table or their order.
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
        // These values go to the settings file only. The session is set to other values below, so
        // finding 77 or Arial in it later shows that opening the list read the file.
        ini::IniFile::Changes c;
        c.writeInteger(QStringLiteral("ITURTAS"), QStringLiteral("LPP"), 77);
        c.writeString(QStringLiteral("ITURTAS"), QStringLiteral("REPORTFONT"), QStringLiteral("Arial"));
        c.writeBool(QStringLiteral("ITURTAS"), QStringLiteral("BYLIST"), false);
        c.writeInteger(QStringLiteral("SYSTEM"), QStringLiteral("AL"), 1);
        // Fatal, because the checks on the session mean nothing if the file was not written.
        ASSERT_EQ(ini::IniFile(pdbPath()).update(c), ini::IniFile::UpdateResult::Done);
    }
    core::session().fixedAssets = core::FixedAssetOptions();
    // Neither 12 nor a settings key for it is expected to last: after the list opens, the session
    // and the file's CENTURY_DIVIDER both hold 30.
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
    // Turned on by AL = 1 in the file, although the session was set to false just before.
    EXPECT_TRUE(core::session().automaticLogon);
    EXPECT_EQ(list->grid()->model()->rowCount(), 2);

    press(core::ActionNaujas);
    auto *card = qobject_cast<core::DictionaryCardWindow *>(area->activeSubWindow()->widget());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("TT buhalterinė klasė"));
    // Focus is set only once; each Enter then moves on to the next field. The five values must
    // therefore follow the field order: klaseid, name, and the three accounts.
    card->edit(QStringLiteral("klaseid"))->setFocus();
    for (const char *typed : {"K3", "Baldai", "2045", "2059", "6120"}) typeAndEnter(QString::fromLatin1(typed));
    press(core::ActionGerai);
    EXPECT_EQ(rows("ttklases.db", "klaseid, pavadinima, TurtoSask, SandSask, NusdSask", "WHERE klaseid = 'K3'"),
              QStringList{"K3|Baldai|2045|2059|6120"});

    // K1 is named by a batch: the warning, the class stays.
    card->moveTo(core::DictionaryCardModel::Move::First);
    QApplication::processEvents();
    // Deleting acts on the record the card shows, so its position is asserted before the action is
    // pressed.
    ASSERT_EQ(card->edit(QStringLiteral("klaseid"))->text(), "K1");
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts().last(),
              QStringLiteral("Negalima pašalinti šio įrašo!\r\nYra TT elementų, priklausiančių\r\nšiai klasei."));
    // K1, K2 and the K3 just added are all still there.
    EXPECT_EQ(count("ttklases.db"), 3);
    // K2 goes after the question.
    press(core::ActionKitas);
    ASSERT_EQ(card->edit(QStringLiteral("klaseid"))->text(), "K2");
    // The answer has to be ready before the action, because the question is asked while the press
    // is being handled.
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Šalinsime įrašą?"));
    EXPECT_EQ(rows("ttklases.db", "klaseid", "ORDER BY klaseid"), (QStringList{"K1", "K3"}));
}

// A class the cards name keeps its accounts (the batches formed and moved
// into it take them, their write-off posts to its expense account): the
// card refuses to empty one, naming each card once, and keeps the edit and
// the focus on it; another account in its place, or a class no card names,
// saves.
TEST_F(DictionaryWindows, AClassTheCardsNameKeepsTheAccountsItHas) {
    // Card 16 is put in before 15, and card 15 has two batches of the same class. The lookups and
    // the message must still name 15 first and each card once.
    batch("16", 1, 2, 7, 2, 5.00, 10.00, "2024.01.10");  // K1
    batch("15", 1, 1, 7, 6, 16.67, 100.00, "2024.03.05");  // K1
    batch("15", 2, 3, 8, 1, 16.67, 16.67, "2024.04.02");   // K1 again
    {
        // The block limits the plan check to these three lookups, and it must end with no
        // violations.
        testsupport::QueryPlanCheck plans(dataFolder());
        EXPECT_EQ(lowvalue::cardsOfClass(dataFolder(), "K1", 41), (QStringList{"15", "16"}));
        // The last argument caps the number of cards returned: with 1 only card 15 comes back,
        // while 41 leaves room for both.
        EXPECT_EQ(lowvalue::cardsOfClass(dataFolder(), "K1", 1), QStringList{"15"});
        EXPECT_EQ(lowvalue::cardsOfClass(dataFolder(), "K2", 41), QStringList());
        EXPECT_EQ(plans.violations(), QStringList());
    }
    auto *list = open<core::DictionaryListWindow>("TfrmTTKlases");
    ASSERT_NE(list, nullptr);
    // Enter on the list's row opens its card.
    const auto openClass = [&](int row) {
        // The card opened in the previous round may have been the active window, so the list's
        // subwindow is activated before it gets the focus and the key.
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
        QApplication::processEvents();
        list->grid()->setFocus();
        list->grid()->setCurrentIndex(list->grid()->model()->index(row, 0));
        QTest::keyClick(list->grid(), Qt::Key_Return);
        QApplication::processEvents();
        // The cast gives null when the active window is not a class card, which is why callers
        // assert the result.
        return qobject_cast<core::DictionaryCardWindow *>(area->activeSubWindow()->widget());
    };
    const auto typeInto = [](QLineEdit *edit, const QString &text) {
        // The old text is removed by keys, so empty text simply clears the field. No Enter
        // follows, so the edit is still open when "Gerai" is pressed.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        typeKeys(edit, text);
    };
    const QString refusal = QStringLiteral("Negalima ištrinti šios sąskaitos!\r\nYra TT elementų, priklausiančių\r\n"
                                           "šiai klasei: 15, 16");
    // Each account is emptied alone, on a freshly opened card, so every one of the three must
    // trigger the refusal by itself.
    for (const char *account : {"TurtoSask", "SandSask", "NusdSask"}) {
        SCOPED_TRACE(account);
        core::DictionaryCardWindow *c = openClass(0);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->edit(QStringLiteral("klaseid"))->text(), "K1");
        // Messages pile up in the prompter, so they are dropped here; the comparison below then
        // sees only this round's refusal.
        prompter_.asked.clear();
        typeInto(c->edit(QString::fromLatin1(account)), QString());
        press(core::ActionGerai);
        EXPECT_EQ(prompter_.texts(), QStringList{refusal});
        EXPECT_EQ(rows("ttklases.db", "TurtoSask, SandSask, NusdSask", "WHERE klaseid = 'K1'"),
                  QStringList{"2044|2049|6110"});
        // The table keeps 2044, 2049 and 6110, while the card keeps the emptied field with the
        // focus on it, ready to be corrected.
        EXPECT_EQ(c->edit(QString::fromLatin1(account))->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), c->edit(QString::fromLatin1(account)));
        // The emptied account is thrown away before closing, so the next round starts from the
        // stored values with only its own field changed.
        c->model().discard();
        c->close();
        QApplication::processEvents();
    }
    // Another expense account in its place is no drop.
    core::DictionaryCardWindow *c = openClass(0);
    ASSERT_NE(c, nullptr);
    prompter_.asked.clear();
    // The expense account changes from 6110 to 6120. Cards 15 and 16 still name the class, but the
    // field is not left empty, so the save goes through without a message.
    typeInto(c->edit(QStringLiteral("NusdSask")), QStringLiteral("6120"));
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList());
    EXPECT_EQ(rows("ttklases.db", "NusdSask", "WHERE klaseid = 'K1'"), QStringList{"6120"});
    c->close();
    QApplication::processEvents();
    // A class no card names may lose an account.
    c = openClass(1);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->edit(QStringLiteral("klaseid"))->text(), "K2");
    typeInto(c->edit(QStringLiteral("NusdSask")), QString());
    press(core::ActionGerai);
    // The prompter needs no clearing here, because the save before this one was already checked to
    // have asked nothing.
    EXPECT_EQ(prompter_.texts(), QStringList());
    // The trailing bar stands before an empty NusdSask; the other two accounts of K2 are
    // unchanged.
    EXPECT_EQ(rows("ttklases.db", "TurtoSask, SandSask, NusdSask", "WHERE klaseid = 'K2'"),
              QStringList{"2045|2059|"});
}

}  // namespace
