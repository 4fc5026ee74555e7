/*
 * Drives the template card and the template list against real tables. Rows go straight into
 * buhop.db, one per template, and BUHOP2.DB, one per template line; a window is then opened
 * through the form registry into an MDI area, and the outcome is read from its widgets and from
 * the row counts of the two tables. Questions are answered by a scripted prompter, so the answers
 * have to be set before the call that asks. The fixture points the global session at the test's
 * data folder and registers the window factories before a test, and undoes both after it.
 */
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "ledger/ui/template_windows.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "support/company_fixture.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class TemplateWindows : public testsupport::CompanyFixture {
protected:
    // Both tables start empty, so the tests can state absolute row counts and know which codes are
    // taken.
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        db::Folder::emptyTable(dataFolder(), QStringLiteral("buhop.db"));
        db::Folder::emptyTable(dataFolder(), QStringLiteral("BUHOP2.DB"));
        ledger::registerTemplateWindows(core::FormRegistry::instance());
    }
    // The windows close first, while the session folder and the prompter are still in place,
    // because closing a card can ask a question and save. The base class goes last, in the reverse
    // order of SetUp.
    void TearDown() override {
        area_.closeAllSubWindows();
        core::FormRegistry::instance().clearFactories();
        core::session().dataFolder.clear();
        CompanyFixture::TearDown();
    }
    // Writes one buhop.db row and one BUHOP2.DB row per account. Eiln runs from 2 in the order of
    // the list, so accounts 6300 and 4430 get 2 and 3.
    void addTemplate(int code, const QString &comment, const QStringList &accounts) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("buhop.db"), {{"OKodas", code}, {"Koment", comment}});
        QList<testsupport::FieldValues> lines;
        int line = 2;
        for (const QString &a : accounts)
            lines << testsupport::FieldValues{{"OKODAS", code}, {"Eiln", line++}, {"BSASK", a}, {"SAPOZ", 1},
                                              {"FORM", QStringLiteral("x")}};
        testsupport::InsertRows(dataFolder(), QStringLiteral("BUHOP2.DB"), lines);
    }
    // Counts stored rows, so edits still held in a card do not show here until they are saved.
    qint64 count(const QString &table) {
        return testsupport::RowCount(dataFolder(), table);
    }
    // The result is null when the registry gives back no window or one of another class, so
    // callers assert it before use.
    ledger::TOpForma *openCard(const core::OpenRequest &r) {
        return qobject_cast<ledger::TOpForma *>(core::FormRegistry::instance().open(r, &area_));
    }
    // A new template as a copy of the stored one of the code.
    ledger::TOpForma *openCopyOf(int code) {
        // The copy starts with the code of its source, so saving it unchanged collides with the
        // stored template. Two tests below rely on that.
        core::OpenRequest r(QStringLiteral("TOpForma"));
        r.NewRecordRequested = 1;
        r.CopyRequested = 1;
        r.RecordKey = code;
        return openCard(r);
    }
    // Makes the cell current and then writes through the model without opening a cell editor.
    static void typeInto(QTableView *grid, int row, int column, const QString &text) {
        grid->setCurrentIndex(grid->model()->index(row, column));
        grid->model()->setData(grid->model()->index(row, column), text);
    }

    QMdiArea area_;
    core::ScriptedPrompter prompter_;
    // Declared after prompter_, whose address it takes: it is built later and destroyed earlier,
    // so the scope never points at a dead prompter.
    core::ScopedPrompter scoped_{&prompter_};
};

// The proposed code is one above the stored one, 5 giving 6, and the edit that asked for a
// template receives it once the card has been saved and closed.
TEST_F(TemplateWindows, ANewTemplateFromThePickListWritesItsCodeBackOnClose) {
    addTemplate(5, QStringLiteral("Pirkimas"), {QStringLiteral("6110")});
    QLineEdit asking;
    core::OpenRequest r(QStringLiteral("TOpForma"));
    r.NewRecordRequested = 1;
    r.PickTarget = &asking;
    ledger::TOpForma *card = openCard(r);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Operacijos šablonas - naujas"));
    EXPECT_EQ(card->codeEdit()->text(), QStringLiteral("6"));
    EXPECT_FALSE(card->codeEdit()->isReadOnly());
    // isVisibleTo(card) tells whether the button would show with the card, so the answer does not
    // depend on the card itself being on screen.
    EXPECT_FALSE(card->saveButton()->isVisibleTo(card));
    card->rowsModel()->appendRow();
    typeInto(card->grid(), 0, ledger::TemplateRowsModel::Account, QStringLiteral("2410"));
    typeInto(card->grid(), 0, ledger::TemplateRowsModel::Credit, QStringLiteral("x"));
    EXPECT_TRUE(card->saveButton()->isVisibleTo(card));
    prompter_.answers = {core::Answer::Yes};  // question 6: save
    // The card's parent is its MDI sub-window; close() returns false when the card refuses to go.
    EXPECT_TRUE(card->parentWidget()->close());
    EXPECT_EQ(asking.text(), QStringLiteral("6"));
    // One stored line and one typed line make 2; templates 5 and 6 make the other 2.
    EXPECT_EQ(count(QStringLiteral("BUHOP2.DB")), 2);
    EXPECT_EQ(count(QStringLiteral("buhop.db")), 2);
}

TEST_F(TemplateWindows, ARefusedSaveOnCloseKeepsTheCardOpenWithItsLines) {
    addTemplate(3, QStringLiteral("Nuoma"), {QStringLiteral("6300"), QStringLiteral("4430")});
    ledger::TOpForma *card = openCopyOf(3);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Operacijos šablonas - naujas"));
    EXPECT_EQ(card->codeEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(card->rowsModel()->rowCount(), 2);
    EXPECT_TRUE(card->saveButton()->isVisibleTo(card));
    // Yes attempts the save, the save finds code 3 taken, and the failed save in turn stops the
    // close.
    prompter_.answers = {core::Answer::Yes};
    EXPECT_FALSE(card->parentWidget()->close());
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Kodas 3 jau yra!"));
    EXPECT_EQ(card->rowsModel()->rowCount(), 2);
    EXPECT_EQ(count(QStringLiteral("BUHOP2.DB")), 2);
    // Re-coded, it saves; the copy keeps the lines.
    card->codeEdit()->setText(QStringLiteral("4"));
    EXPECT_TRUE(card->Uzrasyti());
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Operacijos šablonas"));
    EXPECT_TRUE(card->codeEdit()->isReadOnly());
    // The two lines of template 3 stay and the copy adds two under code 4.
    EXPECT_EQ(count(QStringLiteral("BUHOP2.DB")), 4);
    // "Atsisakyti" keeps it open too; "Ne" closes without saving.
    typeInto(card->grid(), 0, ledger::TemplateRowsModel::Debit, QStringLiteral("5"));
    prompter_.answers = {core::Answer::Cancel};
    EXPECT_FALSE(card->parentWidget()->close());
    prompter_.answers = {core::Answer::No};
    EXPECT_TRUE(card->parentWidget()->close());
}

TEST_F(TemplateWindows, LeavingTheCodeEditWithAUsedCodeEmptiesIt) {
    addTemplate(3, QStringLiteral("Nuoma"), {QStringLiteral("6300")});
    ledger::TOpForma *card = openCopyOf(3);
    ASSERT_NE(card, nullptr);
    // The exit handler is called directly, with no focus change. Comparing the whole list of texts
    // also proves that nothing else was asked.
    card->codeEditExit();
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Kodas 3 jau yra!")});
    EXPECT_TRUE(card->codeEdit()->text().isEmpty());
}

TEST_F(TemplateWindows, EnterWalksTheGridAndAddsARowAfterTheLast) {
    ledger::TOpForma *card = openCard([] {
        core::OpenRequest r(QStringLiteral("TOpForma"));
        r.NewRecordRequested = 1;
        return r;
    }());
    ASSERT_NE(card, nullptr);
    card->show();
    QTableView *g = card->grid();
    g->setFocus();
    // The grid starts without rows, so the first Enter has to create row 0 before it can land in
    // the account column.
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(card->rowsModel()->rowCount(), 1);
    EXPECT_EQ(g->currentIndex().column(), ledger::TemplateRowsModel::Account);
    for (int expected : {int(ledger::TemplateRowsModel::Debit), int(ledger::TemplateRowsModel::Credit)}) {
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->currentIndex().column(), expected);
    }
    // The cursor stands in the credit column of the last row, so this Enter appends row 1 and
    // returns to the account column.
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(card->rowsModel()->rowCount(), 2);
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(g->currentIndex().column(), ledger::TemplateRowsModel::Account);
    // Blank rows are no edit.
    EXPECT_FALSE(card->card().isModified());
}

// Three lines are stored, two for template 3 and one for template 4. No leaves all 3; Yes removes
// template 3 with its two lines, leaving one row in each table.
TEST_F(TemplateWindows, TheListDeletesATemplateWithItsLinesAfterTheQuestion) {
    addTemplate(3, QStringLiteral("Nuoma"), {QStringLiteral("6300"), QStringLiteral("4430")});
    addTemplate(4, QStringLiteral("Kita"), {QStringLiteral("2710")});
    auto *list = qobject_cast<core::DictionaryListWindow *>(
        core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TBopf1")), &area_));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Operacijų šablonai"));
    list->grid()->selectRow(0);
    prompter_.answers = {core::Answer::No};
    list->recordDelete();
    EXPECT_EQ(count(QStringLiteral("BUHOP2.DB")), 3);
    prompter_.answers = {core::Answer::Yes};
    list->recordDelete();
    EXPECT_EQ(count(QStringLiteral("buhop.db")), 1);
    EXPECT_EQ(count(QStringLiteral("BUHOP2.DB")), 1);
    // "Gerai" opens the card on the current template.
    list->grid()->selectRow(0);
    list->recordOk();
    ledger::TOpForma *card = nullptr;
    // recordOk hands back no window, so the card is looked up among the sub-windows; the cast
    // skips the list, which is open in the same area.
    for (QMdiSubWindow *sub : area_.subWindowList())
        if (auto *c = qobject_cast<ledger::TOpForma *>(sub->widget())) card = c;
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->codeEdit()->text(), QStringLiteral("4"));
    EXPECT_EQ(card->commentEdit()->text(), QStringLiteral("Kita"));
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Operacijos šablonas"));
}

TEST_F(TemplateWindows, MovingOnAsksToSaveAndStaysOnCancel) {
    addTemplate(3, QStringLiteral("Nuoma"), {QStringLiteral("6300"), QStringLiteral("4430")});
    addTemplate(4, QStringLiteral("Kita"), {QStringLiteral("2710")});
    core::OpenRequest r(QStringLiteral("TOpForma"));
    r.RecordKey = 3;
    ledger::TOpForma *card = openCard(r);
    ASSERT_NE(card, nullptr);
    // Pašalinti removes the current line after question 7.
    card->grid()->setCurrentIndex(card->rowsModel()->index(1, 0));
    prompter_.answers = {core::Answer::Yes};
    card->Pasalinti();
    EXPECT_EQ(card->rowsModel()->rowCount(), 1);
    EXPECT_TRUE(card->saveButton()->isVisibleTo(card));
    prompter_.answers = {core::Answer::Cancel};
    EXPECT_FALSE(card->moveTo(ledger::TemplateCard::Move::Next));
    EXPECT_EQ(card->codeEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(card->rowsModel()->rowCount(), 1);
    // The removal is so far known to the card alone: it shows 1 line while the table still holds
    // 3.
    EXPECT_EQ(count(QStringLiteral("BUHOP2.DB")), 3);
    prompter_.answers = {core::Answer::Yes};
    EXPECT_TRUE(card->moveTo(ledger::TemplateCard::Move::Next));
    EXPECT_EQ(card->codeEdit()->text(), QStringLiteral("4"));
    EXPECT_EQ(card->commentEdit()->text(), QStringLiteral("Kita"));
    // Saving on the way to template 4 brings the table to one line for each template.
    EXPECT_EQ(count(QStringLiteral("BUHOP2.DB")), 2);
    EXPECT_FALSE(card->saveButton()->isVisibleTo(card));
    // Nutraukti closes without a question.
    typeInto(card->grid(), 0, ledger::TemplateRowsModel::Debit, QStringLiteral("5"));
    // The card holds an unsaved edit here, so an unchanged number of questions proves that Nutr
    // asks nothing.
    const size_t asked = prompter_.asked.size();
    card->Nutr();
    EXPECT_EQ(prompter_.asked.size(), asked);
    EXPECT_EQ(count(QStringLiteral("BUHOP2.DB")), 2);
}

TEST_F(TemplateWindows, KeypadPlusInTheAccountColumnPicksAnAccount) {
    // SetUp does not prepare the account table, so this test makes its own with a single account.
    db::Folder::emptyTable(dataFolder(), QStringLiteral("SASK.DB"));
    testsupport::InsertRow(dataFolder(), QStringLiteral("SASK.DB"),
                           {{"BSASK", QStringLiteral("2410")}, {"SAPAV", QStringLiteral("Pirkėjų skolos")}});
    ledger::TOpForma *card = openCard([] {
        core::OpenRequest r(QStringLiteral("TOpForma"));
        r.NewRecordRequested = 1;
        return r;
    }());
    ASSERT_NE(card, nullptr);
    card->rowsModel()->appendRow();
    card->grid()->setCurrentIndex(card->rowsModel()->index(0, ledger::TemplateRowsModel::Account));
    QTest::keyClick(card->grid(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(core::pickListWindow().kind(), 4);
    core::pickListWindow().grid()->selectRow(0);
    core::pickListWindow().chooseCurrent();
    // The picked code lands in the card's row, and the name column then shows the SAPAV text of
    // that account.
    EXPECT_EQ(card->card().rows().at(0).account, QStringLiteral("2410"));
    EXPECT_EQ(card->rowsModel()->index(0, ledger::TemplateRowsModel::Name).data().toString(),
              QStringLiteral("Pirkėjų skolos"));
    // The pick list is one shared window outside area_, so TearDown would not remove it.
    core::destroyPickListWindow();
}

}  // namespace
