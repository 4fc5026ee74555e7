/*
 * Tests the period picker and editor, the opening balances window and the definition lists and
 * cards together with the tables behind them. A test stores rows, opens a window through the form
 * registry, then types, sends keys or calls record commands, and compares the widgets with what is
 * read back from the tables. Questions are answered by a scripted prompter whose answers must be
 * set beforehand. The period picker and the account pick list are shared windows reached through
 * global accessors, not children of the fixture's MDI area. Printouts go to PDF files in a work
 * folder and are checked as text dumps.
 */
#include "core/dictionary/grid_edit_model.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "ledger/definitions.h"
#include "ledger/opening_balances.h"
#include "ledger/periods.h"
#include "ledger/ui/definitions_windows.h"
#include "ledger/ui/opening_balances_window.h"
#include "ledger/ui/periods_windows.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/golden.h"
#include "support/table_rows.h"
#include "support/text_list_dump.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// SetUp empties just the period and balance tables. SASK.DB is made by addAccounts in the tests
// that pick accounts, while the definition tests append to their tables as they find them and then
// read the first line back, so they count on those tables starting without rows.
class LedgerSetupWindows : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        // The work folder belongs to the fixture object, so the path stays valid through TearDown.
        core::session().workFolder = work_.path();
        db::Folder::emptyTable(dataFolder(), QStringLiteral("PERIODAI.DB"));
        db::Folder::emptyTable(dataFolder(), QStringLiteral("dklik.db"));
        ledger::registerPeriodWindows(core::FormRegistry::instance());
        ledger::registerOpeningBalanceWindow(core::FormRegistry::instance());
        ledger::registerDefinitionWindows(core::FormRegistry::instance());
    }
    void TearDown() override {
        // A test may end with a changed window still open. These answers let up to three questions
        // be met with No, so the windows close without saving.
        prompter_.answers = {core::Answer::No, core::Answer::No, core::Answer::No};
        area_.closeAllSubWindows();
        // The period picker is not a sub-window of area_, so closing the area's windows does not
        // reach it.
        ledger::TPasPerForma::instance().hide();
        core::FormRegistry::instance().clearFactories();
        // The hooks are global state like the factories and the session folders, and go back to
        // their empty value so that nothing carries over to the next test.
        core::periodPickerHooks() = {};
        core::session().dataFolder.clear();
        core::session().workFolder.clear();
        CompanyFixture::TearDown();
    }
    // The code goes into DefinitionListCode and is given for the definition lists; other windows
    // are opened with it empty. Callers cast the result to the class they need.
    QWidget *open(const QString &cls, const QString &code = QString()) {
        core::OpenRequest r(cls);
        r.DefinitionListCode = code;
        return core::FormRegistry::instance().open(r, &area_);
    }
    // Starts SASK.DB afresh, so a second call would drop the accounts of the first. The name is
    // built from the code: 2410 becomes "Sąskaita 2410".
    void addAccounts(const QStringList &codes) {
        db::Folder::emptyTable(dataFolder(), QStringLiteral("SASK.DB"));
        QList<testsupport::FieldValues> rows;
        for (const QString &c : codes) rows << testsupport::FieldValues{{"BSASK", c}, {"SAPAV", QStringLiteral("Sąskaita ") + c}};
        testsupport::InsertRows(dataFolder(), QStringLiteral("SASK.DB"), rows);
    }
    // Stores cost item 4 "Nuoma" over account 6110 and opens its card.
    core::DictionaryCardWindow *openRentCostItem() {
        // The values are given by position, not by field name, so their order has to follow the
        // columns of the table.
        testsupport::AppendValues(dataFolder(), QStringLiteral("Astraip.db"),
                                  {4, QStringLiteral("Nuoma"), QStringLiteral("6110;"), QVariant()});
        core::OpenRequest r(QStringLiteral("TIstraip2"));
        r.RecordKey = 4;
        return qobject_cast<core::DictionaryCardWindow *>(core::FormRegistry::instance().open(r, &area_));
    }
    // Delivers the key press straight to the widget, whether or not it has the focus, and returns
    // after it has been handled. No key release follows.
    static void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {}) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &e);
    }

    // Declared before the windows' area and therefore destroyed after it, so the folder outlasts
    // whatever the area still holds.
    QTemporaryDir work_;
    QMdiArea area_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

// ---------------------------------------------------------------- periods

TEST_F(LedgerSetupWindows, PlusThenEnterFillsThePeriodEditAndRunsItsExitHandler) {
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"2024", "2024.01.01", "2024.12.31"}, {"K1", "2025.01.01", "2025.03.31"}}));
    QLineEdit period;
    int exits = 0;
    // Counts editingFinished, the signal an edit gives when the user leaves it, to show whether
    // the picker triggers the edit's exit handling.
    QObject::connect(&period, &QLineEdit::editingFinished, [&] { ++exits; });
    QChar key = QLatin1Char('+');
    core::PickPeriodOnKey(&period, &key);
    // The key is passed by pointer so that it can be swallowed: a null character means the '+'
    // will not be typed into the edit.
    EXPECT_TRUE(key.isNull());
    ledger::TPasPerForma &pick = ledger::TPasPerForma::instance();
    ASSERT_TRUE(pick.isVisible());
    ASSERT_EQ(pick.grid()->rowCount(), 2);
    // Row 1 is period K1, whose start and end are joined with a hyphen in the edit.
    pick.grid()->setCurrentCell(1, 0);
    press(pick.grid(), Qt::Key_Return);
    EXPECT_FALSE(pick.isVisible());
    EXPECT_EQ(period.text(), QStringLiteral("2025.01.01-2025.03.31"));
    // QLineEdit::setText clears the modified flag, so the picker has to set it for the filled-in
    // text to count as a user's change.
    EXPECT_TRUE(period.isModified());
    EXPECT_EQ(exits, 1);
}

TEST_F(LedgerSetupWindows, RangeEditsGetStartAndEnd) {
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"2024", "2024.01.01", "2024.12.31"}}));
    QLineEdit from, to;
    QChar key = QLatin1Char('+');
    core::PickPeriodRangeOnKey(&from, &to, &key);
    // Takes the current period without a row being chosen first; the single stored one is used.
    ledger::TPasPerForma::instance().Prisk();
    EXPECT_EQ(from.text(), QStringLiteral("2024.01.01"));
    EXPECT_EQ(to.text(), QStringLiteral("2024.12.31"));
}

TEST_F(LedgerSetupWindows, KeypadMinusClosesThePickListWithoutChanges) {
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"2024", "2024.01.01", "2024.12.31"}}));
    QLineEdit period(QStringLiteral("as typed"));
    int exits = 0;
    QObject::connect(&period, &QLineEdit::editingFinished, [&] { ++exits; });
    QChar key = QLatin1Char('+');
    core::PickPeriodOnKey(&period, &key);
    ledger::TPasPerForma &pick = ledger::TPasPerForma::instance();
    // The press carries both the keypad modifier and the text "-", as the real keypad key would.
    press(pick.grid(), Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"));
    EXPECT_FALSE(pick.isVisible());
    EXPECT_EQ(period.text(), QStringLiteral("as typed"));
    // Cancelling must not look like leaving the edit, so its exit handling stays unrun as well.
    EXPECT_EQ(exits, 0);
}

TEST_F(LedgerSetupWindows, PeriodEditorSavesTheTypedRowsAndDeletesByCode) {
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"A", "2024.01.01", "2024.01.31"}, {"B", "2024.02.01", "2024.02.29"}}));
    QWidget *w = open(QStringLiteral("TPerForma"));
    ASSERT_NE(w, nullptr);
    // The record commands are called through the RecordWindow interface, while the grid is found
    // as a child widget.
    auto *rw = dynamic_cast<core::RecordWindow *>(w);
    auto *view = w->findChild<core::GridEditView *>();
    core::GridEditModel *m = view->editModel();
    ASSERT_EQ(m->rowCount(), 2);
    // Deleting row A removes its period at once.
    view->setCurrentIndex(m->index(0, 0));
    prompter_.answers = {core::Answer::Yes};
    rw->recordDelete();
    // The table is read before recordOk, which proves that a deletion is stored immediately and
    // does not wait for the window to be saved.
    EXPECT_EQ(ledger::readPeriods(dataFolder()), (QList<ledger::PeriodRow>{{"B", "2024.02.01", "2024.02.29"}}));
    rw->recordNew();
    // Taken after recordNew, so it is the index of the row just added at the end.
    const int row = m->rowCount() - 1;
    m->setText(row, 0, QStringLiteral("2024"));
    m->setText(row, 1, QStringLiteral("2024.1.1"));
    // setText merely changes the model. This call stands for leaving the cell, and it pads the
    // date, turning 2024.1.1 into 2024.01.01.
    view->columnExitCheck(row, 1);
    m->setText(row, 2, QStringLiteral("2024.12.31"));
    EXPECT_EQ(m->value(row, QStringLiteral("Lauk2")).toString(), QStringLiteral("2024.01.01"));
    rw->recordOk();
    // Period 2024 was entered after B but is read back ahead of it.
    EXPECT_EQ(ledger::readPeriods(dataFolder()),
              (QList<ledger::PeriodRow>{{"2024", "2024.01.01", "2024.12.31"}, {"B", "2024.02.01", "2024.02.29"}}));
    EXPECT_TRUE(area_.subWindowList().isEmpty());
}

TEST_F(LedgerSetupWindows, PeriodEditorWithAnUnreadableDateStaysOpenAndWritesNothing) {
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"B", "2024.02.01", "2024.02.29"}}));
    QWidget *w = open(QStringLiteral("TPerForma"));
    auto *view = w->findChild<core::GridEditView *>();
    core::GridEditModel *m = view->editModel();
    // February 2024 has 29 days, so this date cannot exist. The column check is not called here,
    // which leaves it to recordOk to catch the date.
    m->setText(0, 1, QStringLiteral("2024.02.30"));
    dynamic_cast<core::RecordWindow *>(w)->recordOk();
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Klaidinga data: 2024.02.30"));
    EXPECT_EQ(ledger::readPeriods(dataFolder()), (QList<ledger::PeriodRow>{{"B", "2024.02.01", "2024.02.29"}}));
    EXPECT_EQ(area_.subWindowList().size(), 1);
    // The edit is kept for correction: the window stays open and still counts as changed.
    EXPECT_TRUE(m->isModified());
}

// ---------------------------------------------------------------- opening balances

TEST_F(LedgerSetupWindows, UnbalancedCloseWithTaipKeepsTheWindowOpen) {
    auto *w = qobject_cast<ledger::TLikForma *>(open(QStringLiteral("TLikForma")));
    ASSERT_NE(w, nullptr);
    core::GridEditModel &m = w->editor().grid();
    // With no stored balances the window starts with one row to type into; recordNew below
    // supplies the second.
    ASSERT_EQ(m.rowCount(), 1);
    m.setText(0, ledger::BalanceEditor::AccountColumn, QStringLiteral("2410"));
    m.setText(0, ledger::BalanceEditor::DebitColumn, QStringLiteral("1000"));
    w->recordNew();
    m.setText(1, ledger::BalanceEditor::AccountColumn, QStringLiteral("4480"));
    // Debit 1000 against credit 1000.01 differs by 0.01, which is enough to refuse the save even
    // though the answer is Yes.
    m.setText(1, ledger::BalanceEditor::CreditColumn, QStringLiteral("1000.01"));
    prompter_.answers = {core::Answer::Yes};
    area_.closeAllSubWindows();
    EXPECT_EQ(area_.subWindowList().size(), 1);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Klaidingai suvesta operacija - nėra balanso lygybės!"));
    EXPECT_TRUE(ledger::readBalances(dataFolder()).isEmpty());
    EXPECT_TRUE(w->editor().isModified());

    // Now the two sides differ by 0.005, which passes as balanced, so the same answer saves both
    // rows and the window closes.
    m.setText(1, ledger::BalanceEditor::CreditColumn, QStringLiteral("1000.005"));
    prompter_.answers = {core::Answer::Yes};
    area_.closeAllSubWindows();
    EXPECT_TRUE(area_.subWindowList().isEmpty());
    EXPECT_EQ(ledger::readBalances(dataFolder()).size(), 2);
}

TEST_F(LedgerSetupWindows, BalanceSearchAndTotals) {
    QTemporaryDir work;
    for (const char *a : {"1210", "2410", "4480"})
        testsupport::AppendValues(dataFolder(), QStringLiteral("dklik.db"),
                                  {QString::fromLatin1(a), QStringLiteral("2024.01.01"), 0, 10.0, 5.0, 0.0, 0.0});
    auto *w = qobject_cast<ledger::TLikForma *>(open(QStringLiteral("TLikForma")));
    EXPECT_EQ(w->dateEdit()->text(), QStringLiteral("2024.01.01"));
    // Three rows of 10 and 5 add up to 30.00 debit and 15.00 credit. Each sum is preceded by 20
    // spaces, and the comparison includes them.
    EXPECT_EQ(w->totalsEdit()->text(), QString(20, ' ') + "30.00" + QString(20, ' ') + "15.00");
    w->searchEdit()->setText(QStringLiteral("24"));
    QTest::keyClick(w->searchEdit(), Qt::Key_Return);
    // The start of a code is enough: "24" finds 2410 in row 1. The search edit is then emptied for
    // the next search.
    EXPECT_EQ(w->grid()->currentIndex().row(), 1);
    EXPECT_TRUE(w->searchEdit()->text().isEmpty());
}

TEST_F(LedgerSetupWindows, AfterTheTotalsTheCursorGoesToTheLastRowOfTheAccountLeft) {
    // Rows 1 and 2 share account 2410, and row 0 is the sole row of 1210, which gives one account
    // of several rows and one of a single row.
    testsupport::AppendValueRows(dataFolder(), QStringLiteral("dklik.db"),
                                 {{QStringLiteral("1210"), QStringLiteral("2024.01.01"), 0, 10.0, 0.0, 0.0, 0.0},
                                  {QStringLiteral("2410"), QStringLiteral("2024.01.01"), 0, 0.0, 4.0, 0.0, 0.0},
                                  {QStringLiteral("2410"), QStringLiteral("2024.01.01"), 3, 0.0, 6.0, 0.0, 0.0}});
    auto *w = qobject_cast<ledger::TLikForma *>(open(QStringLiteral("TLikForma")));
    const QAbstractItemModel *m = w->grid()->model();
    // Leaving the debit of the first 2410 row: the totals, then its last row.
    w->grid()->setCurrentIndex(m->index(1, ledger::BalanceEditor::DebitColumn));
    w->grid()->setCurrentIndex(m->index(1, ledger::BalanceEditor::CreditColumn));
    // Lets the event loop run before the check, so that a cursor move posted while the cell was
    // being left has taken place.
    QApplication::processEvents();
    EXPECT_EQ(w->grid()->currentIndex().row(), 2);
    EXPECT_EQ(w->grid()->currentIndex().column(), int(ledger::BalanceEditor::CreditColumn));
    // An account of one row keeps the cursor on it.
    w->grid()->setCurrentIndex(m->index(0, ledger::BalanceEditor::DebitColumn));
    w->grid()->setCurrentIndex(m->index(0, ledger::BalanceEditor::CreditColumn));
    QApplication::processEvents();
    EXPECT_EQ(w->grid()->currentIndex().row(), 0);
}

TEST_F(LedgerSetupWindows, ThePeriodPickListIsMadeWhenTheWindowsAreRegistered) {
    // Removes the shared picker, which may exist already, so the count below starts from a known
    // zero.
    delete &ledger::TPasPerForma::instance();
    // Looks for the picker by object name among the top-level widgets and does not call
    // instance(), because that call could itself create the window being counted.
    auto pickLists = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TPasPerForma")) ++n;
        return n;
    };
    EXPECT_EQ(pickLists(), 0);
    ledger::registerPeriodWindows(core::FormRegistry::instance());
    EXPECT_EQ(pickLists(), 1);
    EXPECT_FALSE(ledger::TPasPerForma::instance().isVisible());
    // The call of instance() in between has to return the window already made and not add a
    // second.
    EXPECT_EQ(pickLists(), 1);
}

TEST_F(LedgerSetupWindows, BalancePrintout) {
    addAccounts({QStringLiteral("2410"), QStringLiteral("4480")});
    // The 0.005 credit puts an amount smaller than one hundredth into the printout, so its
    // rounding is covered by the expected text.
    testsupport::AppendValueRows(dataFolder(), QStringLiteral("dklik.db"),
                                 {{QStringLiteral("2410"), QStringLiteral("2024.01.01"), 0, 100.0, 0.005, 0.0, 0.0},
                                  {QStringLiteral("4480"), QStringLiteral("2024.01.01"), 3, 0.0, 100.0, 0.0, 0.0}});
    auto *w = qobject_cast<ledger::TLikForma *>(open(QStringLiteral("TLikForma")));
    QPrinter printer(QPrinter::HighResolution);
    // Printing to a PDF file spares the test a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(work_.filePath("likuciai.pdf"));
    core::TextListPrinter p(printer);
    const QList<QStringList> lines = w->editor().printLines();
    int next = 0;
    // The callback is asked for one line at a time: it fills texts and returns true, or returns
    // false once the lines have run out, which ends the list.
    core::printTextList(p, ledger::balanceListLayout(QStringLiteral("Pradiniai likučiai"), w->editor().dateText()),
                        [&](QStringList *texts) {
                            if (next >= lines.size()) return false;
                            *texts = lines.at(next++);
                            return true;
                        });
    testsupport::expectMatchesGolden(testsupport::textListDump(p), QStringLiteral("ledger/opening_balances.txt"));
}

// ---------------------------------------------------------------- definitions

TEST_F(LedgerSetupWindows, ListOpensTheCardOfItsOwnKind) {
    // The code in the request decides the kind of the list, and that kind decides the class of the
    // cards it opens.
    auto *list = qobject_cast<core::DictionaryListWindow *>(open(QStringLiteral("TListForm2"), QStringLiteral("@@11")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Pelno (nuostolio) apibrėžimas"));
    EXPECT_EQ(list->cardRequest(true, false).className, QStringLiteral("TAPForm"));
    // Another definition menu item brings the same list to the front; it keeps its kind.
    open(QStringLiteral("TListForm2"), QStringLiteral("@@14"));
    EXPECT_EQ(list->cardRequest(true, false).className, QStringLiteral("TAPForm"));
}

TEST_F(LedgerSetupWindows, PlusBuildsAnAccountRangeOnlyOnAccountLines) {
    addAccounts({QStringLiteral("2410"), QStringLiteral("2419")});
    core::OpenRequest r(QStringLiteral("TABForm"));
    r.NewRecordRequested = 1;
    auto *card = qobject_cast<core::DictionaryCardWindow *>(core::FormRegistry::instance().open(r, &area_));
    ASSERT_NE(card, nullptr);
    QLineEdit *accounts = card->edit(QStringLiteral("Saskaita"));
    // The line type is chosen first because it governs what '+' does in the accounts edit.
    card->radioGroup(QStringLiteral("Tipas"))->button(0)->click();
    // The first pick puts 2410 into the empty edit; the second joins 2419 to it with a hyphen,
    // making a range.
    for (int row : {0, 1}) {
        QTest::keyClick(accounts, Qt::Key_Plus, Qt::KeypadModifier);
        ASSERT_TRUE(core::pickListWindow().isVisible());
        core::pickListWindow().grid()->selectRow(row);
        core::pickListWindow().chooseCurrent();
    }
    EXPECT_EQ(accounts->text(), QStringLiteral("2410-2419"));
    // The model is checked too, since text set by a program could show in the edit without
    // reaching the record.
    EXPECT_EQ(card->model().text(QStringLiteral("Saskaita")), QStringLiteral("2410-2419"));
    // On a sum line '+' is a plain character.
    card->radioGroup(QStringLiteral("Tipas"))->button(1)->click();
    accounts->clear();
    QTest::keyClicks(accounts, QStringLiteral("1+2"));
    EXPECT_EQ(accounts->text(), QStringLiteral("1+2"));
}

TEST_F(LedgerSetupWindows, NewLineNumberChecksAndKitasAsks) {
    testsupport::AppendValueRows(dataFolder(), QStringLiteral("ABALANS.DB"),
                                 {{1, QStringLiteral("Turtas"), QStringLiteral("1"), QStringLiteral("3")},
                                  {2, QStringLiteral("Nuosavybė"), QStringLiteral("3"), QStringLiteral("3")}});
    core::OpenRequest r(QStringLiteral("TABForm"));
    r.NewRecordRequested = 1;
    auto *card = qobject_cast<core::DictionaryCardWindow *>(core::FormRegistry::instance().open(r, &area_));
    QLineEdit *number = card->edit(QStringLiteral("Numeris"));
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Balanso apibrėžimas - naujas"));
    // Sends the focus-out event directly, so leaving the edit is tested without a window that
    // really holds the focus.
    const auto leave = [](QWidget *w) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    };
    QTest::keyClicks(number, QStringLiteral("1a"));
    leave(number);
    EXPECT_EQ(prompter_.texts(), QStringList{"Klaidingas numeris ( gali būti tik skaičiai ): 1a"});
    EXPECT_TRUE(number->text().isEmpty());
    // The refused number has to vanish from the model as well as from the edit, or it could still
    // be saved.
    EXPECT_TRUE(card->model().text(QStringLiteral("Numeris")).isEmpty());
    QTest::keyClicks(number, QStringLiteral("2"));
    leave(number);
    ASSERT_EQ(prompter_.texts().size(), 2);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Numeris  2  jau yra!"));

    // Showing line 1, a change, then "Kitas": question 6 first; "Atsisakyti" stays.
    prompter_.answers = {core::Answer::No};
    card->moveTo(core::DictionaryCardModel::Move::First);
    EXPECT_EQ(card->model().text(QStringLiteral("Tekstas")), QStringLiteral("Turtas"));
    QLineEdit *text = card->edit(QStringLiteral("Tekstas"));
    // Puts the cursor at the end without selecting, so the typed text is appended and "Turtas"
    // becomes "Turtas ir".
    text->end(false);
    QTest::keyClicks(text, QStringLiteral(" ir"));
    // Drops the earlier questions so that the count below covers recordNext alone.
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Cancel};
    card->recordNext();
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(prompter_.texts().first(), QStringLiteral("Įrašas buvo pakeistas. Ar išsaugoti?"));
    EXPECT_EQ(card->model().text(QStringLiteral("Tekstas")), QStringLiteral("Turtas ir"));
    prompter_.answers = {core::Answer::Yes};
    card->recordNext();
    EXPECT_EQ(card->model().text(QStringLiteral("Tekstas")), QStringLiteral("Nuosavybė"));
    EXPECT_EQ(ledger::readDefinitionLines(dataFolder(), ledger::DefinitionKind::BalanceSheet).first().text,
              QStringLiteral("Turtas ir"));
}

TEST_F(LedgerSetupWindows, TypeChangeAloneIsAChangeOnTheProfitAndLossCard) {
    testsupport::AppendValues(dataFolder(), QStringLiteral("APELNAS.DB"),
                              {1, QStringLiteral("Pardavimo pajamos"), QStringLiteral("5000"), QStringLiteral("1")});
    core::OpenRequest r(QStringLiteral("TAPForm"));
    r.RecordKey = 1;
    auto *card = qobject_cast<core::DictionaryCardWindow *>(core::FormRegistry::instance().open(r, &area_));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Pelno ir nuostolio apibrėžimas"));
    EXPECT_FALSE(card->model().isModified());
    // The stored type "1" belongs to button 0, so clicking button 1 changes it to "2". No text is
    // touched, which makes the click the whole change.
    card->radioGroup(QStringLiteral("Tipas"))->button(1)->click();
    EXPECT_TRUE(card->model().isModified());
    ASSERT_TRUE(card->saveCard());
    EXPECT_EQ(ledger::readDefinitionLines(dataFolder(), ledger::DefinitionKind::ProfitLoss).first().type,
              QStringLiteral("2"));
}

TEST_F(LedgerSetupWindows, TheProfitAndLossCardSaysNaujasOnceAsTheBalanceCardDoes) {
    core::OpenRequest r(QStringLiteral("TAPForm"));
    auto *card = qobject_cast<core::DictionaryCardWindow *>(core::FormRegistry::instance().open(r, &area_));
    ASSERT_NE(card, nullptr);
    card->recordNew();
    // The second call starts from a title that already ends in " - naujas"; the suffix must not be
    // added again.
    card->recordNew();
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Pelno ir nuostolio apibrėžimas - naujas"));
}

TEST_F(LedgerSetupWindows, ClosingACostItemWithAtsisakytiKeepsTheCardAndItsEdits) {
    core::DictionaryCardWindow *card = openRentCostItem();
    ASSERT_NE(card, nullptr);
    QLineEdit *accounts = card->edit(QStringLiteral("Saskaita"));
    accounts->end(false);
    QTest::keyClicks(accounts, QStringLiteral("6120"));
    prompter_.answers = {core::Answer::Cancel};
    area_.closeAllSubWindows();
    EXPECT_EQ(area_.subWindowList().size(), 1);
    // The stored list already ends with a semicolon, so typing at its end gives "6110;6120", and
    // Cancel keeps that edit.
    EXPECT_EQ(card->model().text(QStringLiteral("Saskaita")), QStringLiteral("6110;6120"));
    prompter_.answers = {core::Answer::No};
    area_.closeAllSubWindows();
    EXPECT_TRUE(area_.subWindowList().isEmpty());
    // No discards the typed account, so the table still holds the original list.
    EXPECT_EQ(ledger::readDefinitionLines(dataFolder(), ledger::DefinitionKind::CostItems).first().accounts,
              QStringLiteral("6110;"));
}

// The card goes while its number edit holds the focus: the edit's last
// events reach the card's key helper before the card's own parts are gone
// (the address sanitizer catches the other order).
TEST_F(LedgerSetupWindows, ACardClosedWithTheFocusInItsNumberGoesCleanly) {
    core::DictionaryCardWindow *card = openRentCostItem();
    ASSERT_NE(card, nullptr);
    area_.show();
    QLineEdit *number = card->edit(QStringLiteral("Numeris"));
    QTest::mouseClick(number, Qt::LeftButton);
    number->setFocus();
    // A QPointer turns null when its object is destroyed, so the card's end can be checked without
    // touching freed memory.
    QPointer<QWidget> alive(card);
    area_.closeAllSubWindows();
    // Objects scheduled with deleteLater normally wait for the event loop. This carries out the
    // pending deletions now, so the card is really gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area_.subWindowList().isEmpty());
    EXPECT_TRUE(alive.isNull());
    // The card was not changed, so it closes without a question or a message.
    EXPECT_TRUE(prompter_.texts().isEmpty());
}

TEST_F(LedgerSetupWindows, PlusInACostItemAppendsThePickedAccountWithoutASeparator) {
    addAccounts({QStringLiteral("2410")});
    core::DictionaryCardWindow *card = openRentCostItem();
    ASSERT_NE(card, nullptr);
    QLineEdit *accounts = card->edit(QStringLiteral("Saskaita"));
    // With the cursor at the start, an insertion there would give "24106110;". The expected text
    // therefore proves that the account goes to the end.
    accounts->setCursorPosition(0);
    QTest::keyClick(accounts, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    core::pickListWindow().grid()->selectRow(0);
    core::pickListWindow().chooseCurrent();
    EXPECT_EQ(accounts->text(), QStringLiteral("6110;2410"));
    EXPECT_TRUE(card->model().isModified());
    ASSERT_TRUE(card->saveCard());
    EXPECT_EQ(ledger::readDefinitionLines(dataFolder(), ledger::DefinitionKind::CostItems).first().accounts,
              QStringLiteral("6110;2410"));
}

TEST_F(LedgerSetupWindows, CostItemListPrintsAsManyRowsAsThePageHolds) {
    const QString caption = QStringLiteral("Sąnaudų straipsnių apibrėžimas");
    // The number of lines on a page depends on the printer and its fonts, so a first printing
    // measures it and the row count is worked out from that.
    int linesPerPage = 0;
    {
        // The probe gets its own scope, so its printer and file are finished before the real
        // printout begins.
        QPrinter probe(QPrinter::HighResolution);
        probe.setOutputFormat(QPrinter::PdfFormat);
        probe.setOutputFileName(work_.filePath("probe.pdf"));
        core::TextListPrinter p(probe);
        ledger::printDefinitionList(p, dataFolder(), ledger::DefinitionKind::CostItems, caption);
        linesPerPage = p.linesPerPage();
    }
    ASSERT_GT(linesPerPage, 10);
    const int onFirstPage = linesPerPage - 5 - 1;  // lines 2 to lines per page less 5
    {
        QList<QVariantList> rows;
        // Three rows more than the first page holds force a second page. In the example of 60
        // lines there are 57 rows, and row 55 opens page 2.
        for (int i = 1; i <= onFirstPage + 3; ++i)
            rows << QVariantList{i, QStringLiteral("Straipsnis %1").arg(i), QStringLiteral("6%1").arg(i), QVariant()};
        testsupport::AppendValueRows(dataFolder(), QStringLiteral("Astraip.db"), rows);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(work_.filePath("straipsniai.pdf"));
    core::TextListPrinter p(printer);
    ledger::printDefinitionList(p, dataFolder(), ledger::DefinitionKind::CostItems, caption);
    const QString dump = testsupport::textListDump(p);
    EXPECT_TRUE(dump.startsWith(QStringLiteral("page 1\ntext 50 line 0 \"") + caption + QStringLiteral("\"\ntext 0 line 2 \"1\"")));
    EXPECT_TRUE(dump.contains(QStringLiteral("text 0 line %1 \"%2\"").arg(linesPerPage - 5).arg(onFirstPage)));
    EXPECT_TRUE(dump.contains(QStringLiteral("page 2\ntext 0 line 2 \"%1\"").arg(onFirstPage + 1)));
    // The accounts are printed at column 10 and the item's text at column 30, although the text
    // comes before the accounts in the table.
    EXPECT_TRUE(dump.contains(QStringLiteral("text 10 line 2 \"6%1\"").arg(onFirstPage + 1)));
    EXPECT_TRUE(dump.contains(QStringLiteral("text 30 line 2 \"Straipsnis %1\"").arg(onFirstPage + 1)));
}

}  // namespace
