// The workbook operations import by keys on the registered window: the file
// typed, '+' in "Kredito sąskaita" opens the chart of accounts, Enter moves
// from edit to edit and on to "Importuoti"; the run shows the error list;
// every edit is remembered; the browse button keeps the chosen folder; a
// missing workbook says so.
#include "exchange/ui/ledger_workbook_window.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Runs a workbook import of ledger operations twice and then once more with a file that does not
// exist. SetUp empties the ledger and reference tables and seeds the few codes that count as
// known, so the error list and the number of operations can be foretold. The window comes from the
// form registry; its edits are filled by keys, saved on the way, and compared after a second
// opening. The account picker is a window shared across forms, which is why TearDown destroys it
// separately.
class LedgerWorkbookWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {"SASK.DB", "Padal.db", "projekt.db", "objekt.db", "Buh1.db", "buh2.db", "dkapm.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // Only these accounts exist, so any other account in the workbook is reported.
        for (const char *a : {"6012", "6013", "4490"})
            testsupport::InsertRow(dataFolder(), QStringLiteral("SASK.DB"), {{"BSASK", a}});
        // The department, project and object codes 1, 3 and 57 come back later in the messages
        // about repeated operations.
        testsupport::InsertRow(dataFolder(), QStringLiteral("Padal.db"), {{"Kodas", 1}, {"Pava", "Centras"}});
        testsupport::InsertRow(dataFolder(), QStringLiteral("projekt.db"), {{"Kodas", 3}, {"Pavadinimas", "Statyba"}});
        testsupport::InsertRow(dataFolder(), QStringLiteral("objekt.db"), {{"Kodas", 57}, {"Pavadinimas", "Remontas"}});
    }
    void TearDown() override {
        // The picker goes first, while the session and the data folder it was opened in still
        // exist.
        core::destroyPickListWindow();
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    exchange::TfOperIsEXCEL *open() {
        QWidget *w = core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfOperIsEXCEL")), nullptr);
        return qobject_cast<exchange::TfOperIsEXCEL *>(w);
    }
    // Buh1.db was emptied in SetUp, so the row count is the number of operations imported by the
    // test.
    int operations() { return testsupport::RowCount(dataFolder(), QStringLiteral("Buh1.db")); }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(LedgerWorkbookWindowTest, TypedRunShowsTheErrorListAndTheEditsAreKept) {
    // The workbook is looked for beside the test program, so it has to be copied there along with
    // the build.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/exchange/ledger_operations.xlsx");
    exchange::TfOperIsEXCEL *w = open();
    ASSERT_TRUE(w);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Operacijų importas iš EXCEL"));
    // Ten rows is the value offered before anything has been saved.
    EXPECT_EQ(w->rowsEdit()->value(), 10);
    EXPECT_FALSE(w->errorList()->isVisible());
    w->fileEdit()->setFocus();
    QTest::keyClicks(w->fileEdit(), path);
    QTest::keyClick(w->fileEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->accountEdit());
    // The plus key opens the picker and must not end up as text in the edit, which is checked
    // below.
    QTest::keyClick(w->accountEdit(), Qt::Key_Plus);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 4);
    // Hidden without a choice, so the account stays empty and can be typed.
    core::pickListWindow().hide();
    // The picker had taken over as the active window; the form is brought back before typing goes
    // on.
    w->activateWindow();
    w->accountEdit()->setFocus();
    EXPECT_TRUE(w->accountEdit()->text().isEmpty());
    QTest::keyClicks(w->accountEdit(), QStringLiteral("4490"));
    QTest::keyClick(w->accountEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->cornerEdit());
    QTest::keyClicks(w->cornerEdit(), QStringLiteral("c5"));
    QTest::keyClick(w->cornerEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->rowsEdit());
    // Selects the old 10, so that the typed 4 replaces it instead of being added to its digits.
    QTest::keyClick(w->rowsEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->rowsEdit(), QStringLiteral("4"));
    QTest::keyClick(w->rowsEdit(), Qt::Key_Return);
    EXPECT_EQ(w->rowsEdit()->value(), 4);
    ASSERT_EQ(w->focusWidget(), w->importButton());
    QTest::keyClick(w->importButton(), Qt::Key_Return);
    // Faulty rows are reported in the list on the form, not through messages. If one does appear,
    // its text is printed with the failure.
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'\n').toStdString();
    EXPECT_TRUE(w->errorList()->isVisible());
    // Account 9999 and department 9 were not seeded, so each gives a line.
    EXPECT_EQ(w->errorList()->toPlainText(), QStringLiteral("Klaidinga sąskaita: 9999\nKlaidingas padalinys: 9"));
    // The two errors do not stop the run: six operations are still written.
    EXPECT_EQ(operations(), 6);
    w->close();
    QApplication::processEvents();

    exchange::TfOperIsEXCEL *again = open();
    ASSERT_TRUE(again);
    again->show();
    EXPECT_EQ(again->fileEdit()->text(), path);
    EXPECT_EQ(again->accountEdit()->text(), QStringLiteral("4490"));
    EXPECT_EQ(again->cornerEdit()->text(), QStringLiteral("c5"));
    EXPECT_EQ(again->rowsEdit()->value(), 4);
    QTest::mouseClick(again->importButton(), Qt::LeftButton);
    // The same workbook again: the operations are recognised by date, department, project and
    // object, here 2024.01.31 with 1, 3 and 57. Only the start of the list is compared.
    EXPECT_TRUE(again->errorList()->toPlainText().startsWith(
        QStringLiteral("Operacija jau yra: 2024.01.31 - 1 - 3 - 57\nOperacija jau yra: 2024.02.29")));
    // The repeated run has added nothing.
    EXPECT_EQ(operations(), 6);

    // The browse button: the chosen file and its folder at once.
    again->chooseFile = [&](const QString &) { return work_.filePath(QStringLiteral("nera.xls")); };
    // The button is found by its object name, so renaming it breaks this lookup.
    QTest::mouseClick(again->findChild<QToolButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    EXPECT_EQ(again->fileEdit()->text(), work_.filePath(QStringLiteral("nera.xls")));
    // The folder is already saved while the window is still open.
    EXPECT_EQ(ini::IniFile(pdbPath()).readString(QStringLiteral("OperacijosIsExcel"), QStringLiteral("OperacijosIsExcel")),
              work_.path());
    // The chosen file was never created, so this run ends in a message.
    QTest::mouseClick(again->importButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenų perkėlimas neįmanomas!")});
    // The list left from the previous run is hidden again.
    EXPECT_FALSE(again->errorList()->isVisible());
    again->close();
}

}  // namespace
