// The advance-report windows as a person uses them: the list's "Naujas", the
// person typed with Enter, the lines typed cell by cell (an item fills text
// and account, '+' opens the items' pick list, Enter goes to the next
// editable cell), approval ticked by mouse, "Gerai" by its shortcut, the
// report closed and opened again from the refreshed list; the expense items'
// grid.
#include "budget/advance/advance_report.h"
#include "budget/ui/advance_journal_windows.h"
#include "budget/ui/advance_windows.h"
#include "budget/ui/budget_module.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/dialogs.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "budget/ui/advance_window_fixture.h"
#include "support/table_rows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using budget::TfAvansoApyskaita;

// Adds two expense items, with codes 1 and 2, and the accounts they post to. The helpers drive the
// windows with real key and mouse events and the toolbar's actions, then read the results from the
// widgets, from the report object or from the tables on disk. Most of them end by processing
// events, so a check can follow at once.
class AdvanceWindows : public budgettest::AdvanceWindowHost {
protected:
    void SetUp() override {
        // The base comes first, because add() writes into the company's data folder that it
        // prepares.
        AdvanceWindowHost::SetUp();
        add("avansisl.db", {{"Kodas", 1}, {"Tekstas", "Kelionės"}, {"Bsask", "6110"}});
        add("avansisl.db", {{"Kodas", 2}, {"Tekstas", "Nakvynė"}, {"Bsask", "6120"}});
        for (const char *a : {"2440", "6110", "6120"}) add("SASK.DB", {{"BSASK", a}, {"SAPAV", a}});
    }
    // Opens a window by its registered class name and makes its frame the active one, so that the
    // toolbar's actions work on it. The result is null when nothing opened or the window is of
    // another type than W, so callers assert it before use.
    template <class W>
    W *open(const char *className) {
        QWidget *w = core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(className)), area);
        QApplication::processEvents();
        if (w)
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) area->setActiveSubWindow(sub);
        QApplication::processEvents();
        return dynamic_cast<W *>(w);
    }
    // Goes through the frames in the order they were created and keeps the last match, so with
    // several windows of one type the latest is returned. Null means that none is in the area,
    // which the tests also use to prove that a window has closed.
    template <class W>
    W *newest() {
        W *found = nullptr;
        for (QMdiSubWindow *s : area->subWindowList(QMdiArea::CreationOrder))
            if (auto *w = dynamic_cast<W *>(s->widget())) found = w;
        return found;
    }
    // Triggering a disabled QAction does nothing and reports nothing. Where it matters that the
    // action can be used, check enabled() first.
    void press(core::RecordAction a) {
        toolbar->action(a)->trigger();
        QApplication::processEvents();
    }
    bool enabled(core::RecordAction a) { return toolbar->action(a)->isEnabled(); }
    // QTest::keyClick takes a plain char, so only ASCII can go that way. Other letters are sent as
    // an unknown key that carries its text: in "Kelionė" the first six letters take the first
    // branch and "ė" (U+0117, 279) the second.
    static void typeKeys(QWidget *w, const QString &text) {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(w, c.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    // Selecting everything first makes the typed text replace the old one. Enter then leaves the
    // edit, which is what sets off its check and the move to the next field.
    static void typeAndEnter(QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        typeKeys(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Types into the current cell (the first key opens the editor) and Enter.
    static void typeCell(QAbstractItemView *view, const QString &text) {
        view->setFocus();
        typeKeys(view, text.left(1));
        // The first key went to the view, and the editor it opened should now hold the focus. For
        // "50" the view gets "5" and the editor "0" and Enter. If nothing has the focus, a visible
        // line edit inside the view is taken, and failing that the view itself.
        QWidget *editor = QApplication::focusWidget();
        if (!editor)
            for (QLineEdit *e : view->findChildren<QLineEdit *>())
                if (e->isVisible()) editor = e;
        if (!editor) editor = view;
        if (text.size() > 1) typeKeys(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Finds a column by its header text, so that the tests do not depend on the column order. An
    // unknown title gives -1, and an index made from it is invalid.
    int column(QAbstractItemView *view, const QString &title) {
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == title) return c;
        return -1;
    }
    // Reads the table on disk and not the window, so it shows what was really saved. Each row
    // comes back as one string with the fields joined by "|" in the order asked, such as
    // "1|Kelionės|6110".
    QStringList stored(const char *table, const QStringList &fields) {
        return testsupport::FieldTexts(dataFolder(), QString::fromLatin1(table), fields);
    }
    // Saves a picture only when the environment names a folder for it. It checks nothing, so a
    // test passes or fails the same without it.
    void grab(QWidget *w, const char *name) {
        const QString dir = qEnvironmentVariable("TARVEL_PNG_DIR");
        if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
    }

};

// One report is carried through its whole life, so each step relies on the state the one before
// left: the person, then two lines, then approval, saving, closing and reopening.
TEST_F(AdvanceWindows, AReportTypedByKeysIsApprovedAndOpenedAgainFromTheList) {
    auto *list = open<core::DocumentListWindow>("TfAvansSar");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Avanso apyskaitos"));
    EXPECT_FALSE(enabled(core::ActionGerai));
    ASSERT_TRUE(enabled(core::ActionNaujas));
    press(core::ActionNaujas);
    TfAvansoApyskaita *w = newest<TfAvansoApyskaita>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Avanso apyskaita - nauja"));
    // The company has no reports yet, so both the record number and the report number start at 1.
    EXPECT_EQ(w->DBEdit1->text(), "1");
    EXPECT_EQ(w->DBEditApyskNr->text(), "1");
    EXPECT_EQ(w->DBEditDataIki->text(), "2024.03.31");

    typeAndEnter(w->DBEditDataNuo, "2024.03.01");
    EXPECT_TRUE(w->DBEditDataIki->hasFocus());
    // "12" and Enter: the name, personal code and account.
    typeAndEnter(w->DBEditMatats, "12");
    EXPECT_EQ(w->DBTextAsmuo->text(), "Jonaitis Jonas");
    EXPECT_EQ(w->Label13->text(), "38001010000");
    EXPECT_EQ(w->DBEditBsask->text(), "2440");
    // Amounts are shown right-aligned in ten characters, so the blanks are part of the expected
    // text: six before "0.00" here, five before "80.50" further down.
    EXPECT_EQ(w->EditLikutisP->text(), "      0.00");

    // The lines: Enter in the empty grid starts the first one.
    core::RowsGridView *grid = w->linesGrid();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(w->report().lines.size(), 1);
    EXPECT_EQ(grid->currentIndex().column(), column(grid, "Kodas"));
    // '+' in the item column opens pick list 31 over the items.
    QTest::keyClick(grid, '+');
    QApplication::processEvents();
    // The pick list is one shared window and not a child of the report, so it has to be closed
    // here. Left open, it would keep the focus from the keys that follow.
    core::TPoFPasirink &pick = core::pickListWindow();
    EXPECT_TRUE(pick.isVisible());
    EXPECT_EQ(pick.windowTitle(), QStringLiteral("Pasirinkti avanso apyskaitos kodą"));
    pick.close();
    QApplication::processEvents();
    // Closing another top-level window does not promise that the main one is active again, and
    // without that the grid could not take the focus.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    grid->setFocus();
    // An item code fills the text and the account; Enter goes on to "Data".
    typeCell(grid, "1");
    EXPECT_EQ(w->report().lines[0].Tekstas, "Kelionės");
    EXPECT_EQ(w->report().lines[0].Bsask, "6110");
    EXPECT_EQ(grid->currentIndex().column(), column(grid, "Data"));
    // Moving the current cell directly skips the columns in between, which keep whatever the new
    // line gave them.
    grid->setCurrentIndex(grid->model()->index(0, column(grid, "Suma")));
    typeCell(grid, "50");
    EXPECT_EQ(grid->currentIndex().column(), column(grid, "Sąskaita"));
    // Past the last editable cell a second line starts.
    grid->setCurrentIndex(grid->model()->index(0, column(grid, "Objektas")));
    QTest::keyClick(grid, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(w->report().lines.size(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    typeCell(grid, "2");
    grid->setCurrentIndex(grid->model()->index(1, column(grid, "Suma")));
    // The amount is typed with a decimal comma and still counts as 30.50.
    typeCell(grid, "30,5");
    // The lines add up to 50 + 30.50 = 80.50. The opening balance is 0.00, so the closing one is
    // 0.00 - 80.50 = -80.50.
    EXPECT_EQ(w->EditIsleista->text(), "     80.50");
    EXPECT_EQ(w->EditLikutisG->text(), "    -80.50");
    EXPECT_TRUE(w->SBtn5->isVisible());

    // A check box reacts only to clicks on its box or its text. The point near the left edge hits
    // the box even when the widget is much wider than its text.
    QTest::mouseClick(w->CheckBox1, Qt::LeftButton, {}, QPoint(6, w->CheckBox1->height() / 2));
    EXPECT_TRUE(w->report().approveBox);
    grab(w, "TfAvansoApyskaita.png");
    ASSERT_TRUE(enabled(core::ActionGerai));
    // "Gerai" by its shortcut.
    QTest::keyClick(grid, Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    // A refused save gives its reason through the prompter, so the messages are printed when this
    // fails.
    EXPECT_FALSE(w->report().changed) << prompter.texts().join('\n').toStdString();
    EXPECT_EQ(stored("AvansAp1.db", {"Nr", "ApyskNr", "matats", "bsask", "Suma", "patvirt"}),
              QStringList{"1|1|12|2440|80.5|True"});
    // Saving an approved report also writes a Buh1.db row. Its Dnum is 1, the same as the report's
    // Nr, and its comment holds the person's code and name with two blanks between them.
    EXPECT_EQ(stored("Buh1.db", {"Dtip", "Dnum", "Koment"}), QStringList{"16|1|12  Jonaitis Jonas"});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Avanso apyskaita"));
    // An approved and saved report is locked: the approval can no longer be unticked, nor the
    // person changed.
    EXPECT_FALSE(w->CheckBox1->isEnabled());
    EXPECT_TRUE(w->DBEditMatats->isReadOnly());
    EXPECT_FALSE(w->SBtn5->isVisible());

    // Closed and opened again from the list, which shows it approved.
    press(core::ActionNutraukti);
    // Without a running event loop, processEvents() leaves deleteLater() requests waiting, so the
    // closed window would still be found by the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // as the event loop does
    EXPECT_FALSE(newest<TfAvansoApyskaita>());
    // The list window stayed open all the time, so this row shows that it picked up the new report
    // by itself.
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->data(list->model()->index(0, 2)).toString(), "T");
    // Enter in the list's grid opens it again.
    list->grid()->setFocus();
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QApplication::processEvents();
    w = newest<TfAvansoApyskaita>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->DBEdit1->text(), "1");
    // The window is a new one, so its lines and total come from what was saved and not from the
    // earlier editing.
    EXPECT_EQ(w->report().lines.size(), 2);
    EXPECT_TRUE(w->CheckBox1->isChecked());
    EXPECT_EQ(w->EditIsleista->text(), "     80.50");
}

// An accountable person the employees do not hold, typed into a new report:
// leaving the edit (by Enter, by the mouse, or by "Gerai" from it) says so,
// and "Gerai" refuses the save with the same message, the focus back in the
// person's edit, nothing stored, the report still new and changed. The
// person mended, the report is stored.
TEST_F(AdvanceWindows, AnUnknownPersonIsRefusedByTheSaveWithTheFocusInItsEdit) {
    // NotLeft presses "Gerai" while the focus is still in the edit, so the check on leaving and
    // the check on saving both happen within that one action.
    enum Leave { ByEnter, ByMouse, NotLeft };
    const struct {
        const char *name;
        Leave leave;
    } cases[] = {{"left by Enter", ByEnter}, {"left by the mouse", ByMouse}, {"Gerai from the edit", NotLeft}};
    const QString message = QStringLiteral("Kodo 13 nėra žodynuose!");
    core::OpenRequest fresh(QStringLiteral("TfAvansoApyskaita"));
    // Asks for a new report where DocumentToOpen would name a stored one.
    fresh.NewRecordRequested = 1;
    // The cases share one data folder, so the reports pile up. This counts the stored ones and
    // also gives the Nr expected for the latest.
    int saved = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Messages of the case before would spoil the exact counts checked below.
        prompter.asked.clear();
        auto *w = dynamic_cast<TfAvansoApyskaita *>(core::FormRegistry::instance().open(fresh, area));
        ASSERT_TRUE(w);
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
        QApplication::processEvents();
        // Gives the report a second change besides the wrong person, and a text to look for in the
        // stored row later.
        typeAndEnter(w->DBEditKomentaras, QStringLiteral("Kelionė"));
        w->DBEditMatats->setFocus();
        w->DBEditMatats->selectAll();
        typeKeys(w->DBEditMatats, QStringLiteral("13"));
        if (c.leave == ByEnter)
            QTest::keyClick(w->DBEditMatats, Qt::Key_Return);
        else if (c.leave == ByMouse)
            QTest::mouseClick(w->DBEditKomentaras, Qt::LeftButton);
        QApplication::processEvents();
        // Enter and the mouse have left the edit and brought one message. In the third case the
        // focus never moved, so the expected list is empty.
        EXPECT_EQ(prompter.texts(), QStringList(c.leave == NotLeft ? 0 : 1, message));
        // All three cases arrive at two messages: 1 on leaving plus 1 from the save, or 0 before
        // and then both from this single action.
        press(core::ActionGerai);
        // From the edit, "Gerai" leaves it first.
        EXPECT_EQ(prompter.texts(), QStringList(2, message));
        EXPECT_EQ(QApplication::focusWidget(), w->DBEditMatats);
        EXPECT_EQ(w->DBEditMatats->text(), "13");
        EXPECT_TRUE(w->report().changed);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Avanso apyskaita - nauja"));
        // The count has not moved, so the refused report left no row behind.
        EXPECT_EQ(stored("AvansAp1.db", {"Nr"}).size(), saved);
        if (&c == &cases[0]) w->grab().save(QStringLiteral("/tmp/advance_report_refused.png"));

        // Nothing selects the text here, so this works only if the refusal left "13" selected.
        // Otherwise the keys would be added to it and the code would not become 12.
        typeKeys(w->DBEditMatats, QStringLiteral("12"));
        QTest::keyClick(w->DBEditMatats, Qt::Key_Return);
        press(core::ActionGerai);
        // Still the two messages from before: the valid code adds none, either on leaving the edit
        // or on saving.
        EXPECT_EQ(prompter.texts().size(), 2) << prompter.texts().join('|').toStdString();
        EXPECT_FALSE(w->report().changed);
        ++saved;
        // value() gives an empty string for a missing row, so a failed save shows up as a failed
        // comparison and not as a crash. In the first case the row reads "1|12|Kelionė".
        EXPECT_EQ(stored("AvansAp1.db", {"Nr", "matats", "Komentaras"}).value(saved - 1),
                  QStringLiteral("%1|12|Kelionė").arg(saved));
        // The window has to be gone before the next case opens its own new report.
        press(core::ActionNutraukti);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The same close is tried twice on one changed report. Cancel has to leave the window and the
// typed text as they were, and Yes has to store the text and let the window go.
TEST_F(AdvanceWindows, ClosingAChangedReportAsksAndAtsisakytiKeepsIt) {
    add("AvansAp1.db", {{"Nr", 1}, {"ApyskNr", "1"}, {"matats", 12}, {"bsask", "2440"},
                        {"DataNuo", "2024.03.01"}, {"DataIki", "2024.03.31"}});
    core::OpenRequest r(QStringLiteral("TfAvansoApyskaita"));
    // This is the Nr of the row added above, so the window opens on a stored report, which begins
    // as unchanged.
    r.DocumentToOpen = 1;
    auto *w = dynamic_cast<TfAvansoApyskaita *>(core::FormRegistry::instance().open(r, area));
    ASSERT_TRUE(w);
    QApplication::processEvents();
    EXPECT_FALSE(w->report().changed);
    typeAndEnter(w->DBEditKomentaras, "Komandiruotė");
    EXPECT_TRUE(w->report().changed);
    // The question comes up inside close(), so its answer has to be ready before the call.
    prompter.answers = {core::Answer::Cancel};
    qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
    QApplication::processEvents();
    // Comparing the pointers shows that it is the same window, still open, and not one opened
    // anew.
    ASSERT_EQ(newest<TfAvansoApyskaita>(), w);
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Dokumentas buvo pakeistas. Ar išsaugoti?"));
    EXPECT_EQ(w->DBEditKomentaras->text(), QStringLiteral("Komandiruotė"));
    prompter.answers = {core::Answer::Yes};
    qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
    QApplication::processEvents();
    EXPECT_FALSE(newest<TfAvansoApyskaita>());
    EXPECT_EQ(stored("AvansAp1.db", {"Komentaras"}), QStringList{QStringLiteral("Komandiruotė")});
}

// A new report nobody typed into is no change: its frame closed with "Taip"
// ready asks nothing, stores nothing and closes. One typed into is saved by
// "Taip" and the window goes; the round is run a few times, as the close of
// a saved new report once crashed now and then.
TEST_F(AdvanceWindows, AnUntouchedNewReportClosesQuietlyAndATypedOneIsSavedByTaip) {
    core::OpenRequest fresh(QStringLiteral("TfAvansoApyskaita"));
    fresh.NewRecordRequested = 1;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        auto *w = dynamic_cast<TfAvansoApyskaita *>(core::FormRegistry::instance().open(fresh, area));
        ASSERT_TRUE(w);
        QApplication::processEvents();
        prompter.asked.clear();
        // With Yes ready, a question asked by mistake would save the empty report, so the checks
        // on the messages and on the row count would both notice it.
        prompter.answers = {core::Answer::Yes};
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(newest<TfAvansoApyskaita>());
        EXPECT_TRUE(prompter.asked.empty()) << prompter.texts().join('|').toStdString();
        // Only the typed reports of earlier rounds may be there: 0 rows in round 1, 1 in round 2
        // and 2 in round 3.
        EXPECT_EQ(stored("AvansAp1.db", {"Nr"}).size(), round - 1);

        w = dynamic_cast<TfAvansoApyskaita *>(core::FormRegistry::instance().open(fresh, area));
        ASSERT_TRUE(w);
        QApplication::processEvents();
        typeAndEnter(w->DBEditMatats, "12");
        typeAndEnter(w->DBEditKomentaras, QStringLiteral("Kelionė %1").arg(round));
        prompter.answers = {core::Answer::Yes};
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(newest<TfAvansoApyskaita>());
        // The messages were cleared at the start of the round and the untouched report added none,
        // so the first one belongs to this close.
        EXPECT_EQ(prompter.texts().value(0), QStringLiteral("Dokumentas buvo pakeistas. Ar išsaugoti?"));
        EXPECT_EQ(stored("AvansAp1.db", {"Nr"}).size(), round);
    }
}

// A report closed with the focus in any of its grids ("Išlaidos",
// "Pirkimai", "Mokėjimai") and "Taip" is saved and freed whole: the grids
// read the report while they go (the address sanitizer's run watches it).
TEST_F(AdvanceWindows, AReportClosedWithTheFocusInAGridIsSavedAndFreedWhole) {
    core::OpenRequest fresh(QStringLiteral("TfAvansoApyskaita"));
    fresh.NewRecordRequested = 1;
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        // A QPointer becomes null when its object is destroyed. It tells a window that was really
        // deleted from one that is only hidden or out of the area.
        QPointer<TfAvansoApyskaita> w = dynamic_cast<TfAvansoApyskaita *>(core::FormRegistry::instance().open(fresh, area));
        ASSERT_TRUE(w);
        QApplication::processEvents();
        typeAndEnter(w->DBEditMatats, "12");
        typeAndEnter(w->DBEditKomentaras, QStringLiteral("Kelionė"));
        QTabBar *tabs = w->PageControl1->tabBar();
        // The page is changed by a click on its tab, as a user would do it, so the focus moves the
        // same way too.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        core::RowsGridView *grid = page == 0 ? w->DBGridIslaidos : page == 1 ? w->PirkimGrid : w->MokGrid;
        // Item views get their mouse events through the viewport. The click puts the focus in the
        // grid, and it must still be there when the window closes.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        prompter.answers = {core::Answer::Yes};
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
    }
    // Each of the three pages saved its own report.
    EXPECT_EQ(stored("AvansAp1.db", {"Nr"}).size(), 3);
}

// The question answered in the program's own question window, by a click
// on "Taip": the typed report is saved and its window freed whole.
TEST_F(AdvanceWindows, TaipClickedInTheQuestionWindowSavesAndFreesTheReport) {
    // For this test the real question window takes the place of the scripted answers. The prompter
    // is declared before the scope that installs it, so it is destroyed after that scope has
    // ended.
    core::DialogPrompter dialogs;
    core::ScopedPrompter shown(&dialogs);
    core::OpenRequest fresh(QStringLiteral("TfAvansoApyskaita"));
    fresh.NewRecordRequested = 1;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // The program's window is active again once the question window went.
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        QPointer<TfAvansoApyskaita> w = dynamic_cast<TfAvansoApyskaita *>(core::FormRegistry::instance().open(fresh, area));
        ASSERT_TRUE(w);
        QApplication::processEvents();
        // The first round leaves the report untouched to show that no question comes up then. The
        // later ones type a comment, which is enough to make the report changed.
        if (round > 1) typeAndEnter(w->DBEditKomentaras, QStringLiteral("Kelionė"));
        int asked = 0;
        QTimer answer;
        // close() does not return while the question is open, so nothing after it could click the
        // button. The timer fires within the question's own event loop instead. Ticks that find no
        // question window do nothing, and the count proves how often it was really shown.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("PranDlg")) return;
            ++asked;
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        // It has to run before close() is called, since that call waits for the answer.
        answer.start(10);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        answer.stop();
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(asked, round > 1 ? 1 : 0);  // the untouched first report asks nothing
    }
    // Rounds 2 and 3 saved a report each and round 1 none, which makes two rows.
    EXPECT_EQ(stored("AvansAp1.db", {"Nr"}).size(), 2);
}

// A code typed into the empty expenses grid begins its first line there.
TEST_F(AdvanceWindows, ACodeTypedIntoTheEmptyGridBeginsTheFirstLine) {
    core::OpenRequest fresh(QStringLiteral("TfAvansoApyskaita"));
    fresh.NewRecordRequested = 1;
    auto *w = dynamic_cast<TfAvansoApyskaita *>(core::FormRegistry::instance().open(fresh, area));
    ASSERT_TRUE(w);
    QApplication::processEvents();
    core::RowsGridView *grid = w->linesGrid();
    // There is no row to click yet, so the click only gives the empty grid the focus.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // The text is a single character, so that one key has to begin the line and also open the
    // editor. After it only Enter is sent.
    typeCell(grid, "1");
    ASSERT_EQ(w->report().lines.size(), 1);
    EXPECT_EQ(w->report().lines[0].IslKodas, "1");
    EXPECT_EQ(w->report().lines[0].Tekstas, "Kelionės");
}

TEST_F(AdvanceWindows, TheGridIgnoresTheEnterThatBroughtTheFocusAndDeletesLinesOnlyWhileFocused) {
    add("AvansAp1.db", {{"Nr", 1}, {"ApyskNr", "1"}, {"matats", 12}, {"bsask", "2440"},
                        {"DataNuo", "2024.03.01"}, {"DataIki", "2024.03.31"}});
    // The two lines are worth 80.00 and 92.59, so the total left after a deletion tells which of
    // them went.
    add("AvansAp2.db", {{"Nr", 1}, {"IslKodas", "1"}, {"Data", "2024.03.10"}, {"Tekstas", "Kelionės"}, {"Vkodas", 0},
                        {"Vsuma", 80.0}, {"Vkursas", 1.0}, {"Vkiekis", 1}, {"Suma", 80.0}, {"Bsask", "6110"}});
    add("AvansAp2.db", {{"Nr", 1}, {"IslKodas", "2"}, {"Data", "2024.03.11"}, {"Tekstas", "Nakvynė"}, {"Vkodas", 0},
                        {"Vsuma", 92.59}, {"Vkursas", 1.0}, {"Vkiekis", 1}, {"Suma", 92.59}, {"Bsask", "6120"}});
    core::OpenRequest r(QStringLiteral("TfAvansoApyskaita"));
    r.DocumentToOpen = 1;
    auto *w = dynamic_cast<TfAvansoApyskaita *>(core::FormRegistry::instance().open(r, area));
    ASSERT_TRUE(w);
    QApplication::processEvents();
    ASSERT_EQ(w->report().lines.size(), 2);
    core::RowsGridView *grid = w->linesGrid();

    QTest::mouseClick(w->DBEditKomentaras, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(w->PrekesDelBtn->isEnabled());
    // The Enter that takes the focus into the lines: its release, arriving at
    // the grid, moves nothing.
    // Enter walks the header (the comment, then the approval box) into the lines.
    for (int i = 0; i < 4 && !grid->hasFocus(); ++i) {
        // Press and release are sent apart because the press may move the focus. Each release goes
        // to whatever has the focus by then, as from a real keyboard.
        QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
        QApplication::processEvents();
        // When the press has brought the focus into the grid, its release is held back. It is sent
        // on its own below, so that its effect can be seen.
        if (!grid->hasFocus())
            QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    }
    ASSERT_TRUE(grid->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    // The cell is remembered before the release, which must neither move it nor start a third
    // line.
    const QModelIndex entered = grid->currentIndex();
    QTest::sendKeyEvent(QTest::Release, grid, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex(), entered);
    EXPECT_EQ(w->report().lines.size(), 2);
    EXPECT_TRUE(w->PrekesDelBtn->isEnabled());
    // The next Enter does move on.
    grid->setCurrentIndex(grid->model()->index(1, column(grid, "Kodas")));
    QTest::keyClick(grid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().column(), column(grid, "Data"));
    EXPECT_EQ(grid->currentIndex().row(), 1);

    // The button deletes the current line after question 7, the grid keeping the focus.
    prompter.answers = {core::Answer::Yes};
    QTest::mouseClick(w->PrekesDelBtn, Qt::LeftButton);
    QApplication::processEvents();
    // The current line was the second one, worth 92.59. The first stays, and the total falls to
    // 80.00.
    ASSERT_EQ(w->report().lines.size(), 1);
    EXPECT_EQ(w->report().lines[0].Tekstas, QStringLiteral("Kelionės"));
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Ar tikrai pašalinti šį įrašą ?"));
    EXPECT_EQ(w->EditIsleista->text(), "     80.00");
    EXPECT_TRUE(w->SBtn5->isVisible());
    // The button must not take the focus when clicked. If it did, the grid would lose it and the
    // button would switch itself off.
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_TRUE(w->PrekesDelBtn->isEnabled());

    // Back in a header edit by a click the button is off and a click on it deletes nothing.
    QTest::mouseClick(w->DBEditKomentaras, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(w->PrekesDelBtn->isEnabled());
    // Yes is ready again, so a click that got through would really delete the last line and the
    // count would drop to 0.
    prompter.answers = {core::Answer::Yes};
    QTest::mouseClick(w->PrekesDelBtn, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(w->report().lines.size(), 1);
    // A cell editor open in the grid still counts as the grid.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, column(grid, "Tekstas")));
    QTest::keyClick(grid, 'K');
    QApplication::processEvents();
    // The focus is now in the cell's editor, a widget of its own. The button has to look at the
    // editor's place inside the grid and not only at the grid's own focus.
    ASSERT_NE(QApplication::focusWidget(), grid);
    EXPECT_TRUE(w->PrekesDelBtn->isEnabled());
    // Escape drops the edit, so the typed letter does not reach the line.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(AdvanceWindows, ExpenseItemsTypedInTheirGrid) {
    auto *w = open<core::GridDictionaryWindow>("TfAvansIsl");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Avanso apyskaitų išlaidos"));
    core::GridEditView *grid = w->view();
    // These are the two items that the fixture's SetUp added.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    press(core::ActionNaujas);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // Rows count from 0, so this is the code cell of the third, newly added row.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    typeCell(grid, "3");
    // This is why the next two calls need no positioning: the Enter that ends each cell has
    // already moved on to the next.
    EXPECT_EQ(grid->currentIndex().column(), 1);  // Enter goes on as Tab does
    typeCell(grid, "Taksi");
    typeCell(grid, "6130");
    grab(w, "TfAvansIsl.png");
    ASSERT_TRUE(enabled(core::ActionGerai));
    press(core::ActionGerai);
    EXPECT_EQ(stored("avansisl.db", {"Kodas", "Tekstas", "Bsask"}),
              (QStringList{"1|Kelionės|6110", "2|Nakvynė|6120", "3|Taksi|6130"}));
    // A repeated code: message 32, the edit kept.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    // Code 3 becomes 1, which the first row already has.
    typeCell(grid, "1");
    press(core::ActionGerai);
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Nepavyko išsaugoti. Yra pasikartojančių kodų."));
    // The refused code stays in the grid to be corrected, while the table below still holds 3.
    EXPECT_EQ(grid->model()->data(grid->model()->index(2, 0)).toString(), "1");
    EXPECT_EQ(stored("avansisl.db", {"Kodas"}), (QStringList{"1", "2", "3"}));
}

TEST_F(AdvanceWindows, TheJournalAskedByKeys) {
    add("asmenys.db", {{"Kodas", 14}, {"Pava", "Petraitė Ona"}});
    add("AvansAp1.db", {{"Nr", 1}, {"ApyskNr", "1"}, {"DataIki", "2024.03.31"}, {"matats", 12},
                        {"Pavarde", "Jonaitis Jonas"}, {"bsask", "2440"}, {"Suma", 172.59}});
    add("AvansAp1.db", {{"Nr", 2}, {"ApyskNr", "2"}, {"DataIki", "2024.03.15"}, {"matats", 14},
                        {"Pavarde", "Petraitė Ona"}, {"bsask", "2440"}, {"Suma", 60.0}});
    add("AvansAp1.db", {{"Nr", 3}, {"ApyskNr", "3"}, {"DataIki", "2024.02.28"}, {"matats", 12},
                        {"Pavarde", "Jonaitis Jonas"}, {"bsask", "2440"}, {"Suma", 200.0}});
    auto *q = open<budget::TfAvApyskZurnalUzkl>("TfAvApyskZurnalUzkl");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("Avanso apyskaitų žurnalas"));
    q->Edit1->setFocus();
    QTest::keyClicks(q->Edit1, "2024.03.01-2024.03.31");
    QTest::keyClick(q->Edit1, Qt::Key_Return);
    QApplication::processEvents();
    // The grouping affects the rows of the journal, so the row count checked below holds for this
    // choice only.
    q->ComboBoxGrupavimas->setCurrentIndex(1);
    grab(q, "TfAvApyskZurnalUzkl.png");
    press(core::ActionGerai);
    auto *j = newest<budget::TfAvApyskZurnal>();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Avanso apyskaitų registravimo žurnalas"));
    EXPECT_EQ(j->LabelLaikotarpis->text(), "2024.03.01-2024.03.31");
    EXPECT_EQ(j->Edit1->text().trimmed(), "232.59");
    EXPECT_EQ(j->LabelVisoSk->text(), QStringLiteral("Avanso apyskaitų iš viso: 2"));
    // Seven rows for two reports: the grid does not hold one row per report. The first report's
    // amount stands at index 1 and not 0.
    EXPECT_EQ(j->Grid->model()->rowCount(), 7);
    // The same result is read once more as data, where the total is a number and not a padded
    // text.
    const payments::AdvanceJournalValues v = j->values();
    EXPECT_DOUBLE_EQ(v.total, 232.59);
    ASSERT_EQ(v.AvansApAtask.size(), 7);
    EXPECT_EQ(v.AvansApAtask[1].Suma, "172.59");
    grab(j, "TfAvApyskZurnal.png");
    EXPECT_TRUE(enabled(core::ActionSpausdinti));
}

// x of the first text that reads so (blanks aside), in mm from the left
// margin, measured against the period at 0 and "Lapas" at 170.
static double mmOf(const QList<core::PageItem> &page, const QString &text) {
    // -1 means not found yet. The period and the page label are the two marks that set the scale,
    // so the page has to show both.
    int x0 = -1, x170 = -1, x = -1;
    for (const core::PageItem &i : page) {
        if (i.kind != core::PageItem::Kind::Text) continue;
        if (i.text == QStringLiteral("2024.03.01-2024.03.31")) x0 = i.rect.x();
        if (i.text.startsWith(QStringLiteral("Lapas "))) x170 = i.rect.x();
        if (i.text.trimmed() == text && x < 0) x = i.rect.x();
    }
    // A missing text or mark gives -1, far from any expected place, so the comparison fails. The
    // last condition also keeps the division below from a zero width.
    if (x < 0 || x0 < 0 || x170 <= x0) return -1;
    // With the marks at x 100 and 1800, a text at 1680 gives 1580 * 170 / 1700 = 158 mm.
    return double(x - x0) * 170.0 / double(x170 - x0);
}

TEST_F(AdvanceWindows, TheJournalPrintedWithItsHeadRowsAndTotal) {
    add("AvansAp1.db", {{"Nr", 1}, {"ApyskNr", "1"}, {"DataIki", "2024.03.31"}, {"matats", 12},
                        {"Pavarde", "Jonaitis Jonas"}, {"Komentaras", "Kelionė"}, {"bsask", "2440"}, {"Suma", 172.59}});
    add("AvansAp1.db", {{"Nr", 2}, {"ApyskNr", "2"}, {"DataIki", "2024.03.15"}, {"matats", 12},
                        {"Pavarde", "Jonaitis Jonas"}, {"bsask", "2440"}, {"Suma", 60.0}});
    auto *q = open<budget::TfAvApyskZurnalUzkl>("TfAvApyskZurnalUzkl");
    ASSERT_TRUE(q);
    typeAndEnter(q->Edit1, QStringLiteral("2024.03.01-2024.03.31"));
    // Only this person is asked for, and both reports are theirs, so both amounts have to be
    // printed.
    typeAndEnter(q->Edit2, QStringLiteral("12"));
    press(core::ActionGerai);
    auto *j = newest<budget::TfAvApyskZurnal>();
    ASSERT_TRUE(j);
    // The text expected in the head is put together from this label, so an empty one would make
    // that check say little.
    ASSERT_FALSE(j->Label1->text().isEmpty());
    // The checks read the returned page description, which lists every text and frame with its
    // place, and not the PDF file itself.
    const core::PageDescription d = j->Spausdinti(QDir(work_.path()).filePath(QStringLiteral("z.pdf")));
    ASSERT_EQ(d.pageCount(), 1);
    const QList<core::PageItem> &page = d.page(0);
    QStringList texts;
    bool captionBold = false;
    for (const core::PageItem &i : page) {
        if (i.kind != core::PageItem::Kind::Text) continue;
        texts << i.text.trimmed();
        // The caption is found by the window's title. If it were not printed at all, the flag
        // would stay false and the check below would fail as well.
        if (i.text == j->windowTitle()) captionBold = i.bold;
    }
    EXPECT_TRUE(captionBold);
    for (const QString &want : {QStringLiteral("Lapas 1"), QStringLiteral("2024.03.01-2024.03.31"),
                                QStringLiteral("Atskaitingas asmuo: ") + j->Label1->text(), QStringLiteral("2024.03.31"),
                                QStringLiteral("Numeris"), QStringLiteral("Vardas,pavardė"), QStringLiteral("Kelionė"),
                                QStringLiteral("Iš viso:"), QStringLiteral("172.59"), QStringLiteral("60.00"),
                                QStringLiteral("232.59"), QStringLiteral("1"), QStringLiteral("12")})
        EXPECT_TRUE(texts.contains(want)) << want.toStdString() << "\n" << d.dump().toStdString();
    // No accounts asked: no account line in the head.
    for (const QString &t : texts) EXPECT_FALSE(t.startsWith(QStringLiteral("Sąskaita: "))) << t.toStdString();
    // A row's amount and the total must stand in the same column, at 158 mm. The half millimetre
    // allows for positions rounded to whole units.
    EXPECT_NEAR(mmOf(page, QStringLiteral("172.59")), 158, 0.5);
    EXPECT_NEAR(mmOf(page, QStringLiteral("232.59")), 158, 0.5);
    // The whole text has to match, so the head line that names the person after "Atskaitingas
    // asmuo: " is not taken for the row.
    EXPECT_NEAR(mmOf(page, QStringLiteral("Jonaitis Jonas")), 60, 0.5);
    // This column lies to the right of the page label at 170 mm. The scale simply runs on past its
    // second mark.
    EXPECT_NEAR(mmOf(page, QStringLiteral("Sąskaita")), 183, 0.5);
    EXPECT_NEAR(mmOf(page, QStringLiteral("Iš viso:")), 100, 0.5);
    EXPECT_NEAR(mmOf(page, QStringLiteral("Komentaras")), 115, 0.5);
    int frames = 0;
    for (const core::PageItem &i : page) frames += i.kind == core::PageItem::Kind::Rect ? 1 : 0;
    EXPECT_EQ(frames, 1);
}

TEST_F(AdvanceWindows, ALongJournalGoesOnToNewPagesEachWithItsHead) {
    // 120 reports of 1.00 each are too many for one page, and they make the total and the number
    // of rows the same easy figure.
    for (int n = 1; n <= 120; ++n)
        add("AvansAp1.db", {{"Nr", n}, {"ApyskNr", QString::number(n)}, {"DataIki", "2024.03.20"}, {"matats", 12},
                            {"Pavarde", "Jonaitis Jonas"}, {"bsask", "2440"}, {"Suma", 1.0}});
    budget::AdvanceJournalParams p;
    p.dataFolder = dataFolder();
    p.dateFrom = QStringLiteral("2024.03.01");
    p.dateTo = QStringLiteral("2024.03.31");
    // The journal is built straight from its parameters, without the question window or the
    // toolbar, since only the printing matters here.
    budget::TfAvApyskZurnal j(p);
    const core::PageDescription d = j.Spausdinti(QDir(work_.path()).filePath(QStringLiteral("long.pdf")));
    // The exact number of pages is left open. The loop below holds for however many there are.
    ASSERT_GE(d.pageCount(), 2);
    int rows = 0;
    QString last;
    for (int pg = 0; pg < d.pageCount(); ++pg) {
        QStringList t;
        for (const core::PageItem &i : d.page(pg))
            if (i.kind == core::PageItem::Kind::Text) t << i.text.trimmed();
        EXPECT_TRUE(t.contains(QStringLiteral("Lapas %1").arg(pg + 1))) << pg;
        EXPECT_TRUE(t.contains(QStringLiteral("Numeris"))) << pg;
        // Whole texts are compared, so the total "120.00" is not counted as a row.
        rows += int(t.count(QStringLiteral("1.00")));
        // Overwritten on each page, so after the loop it holds the last page's texts.
        last = t.join(u'|');
    }
    // A row dropped or printed twice at a page break would change this count.
    EXPECT_EQ(rows, 120);
    // The texts are joined in page order, so this also shows that the total comes right after its
    // label, on the last page.
    EXPECT_TRUE(last.contains(QStringLiteral("Iš viso:|120.00")));
}

}  // namespace
