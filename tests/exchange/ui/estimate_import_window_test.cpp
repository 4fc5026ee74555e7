// The estimate import by keys on the registered window: the file typed,
// '+' in "Kredito sąskaita" opens the chart of accounts, Enter moves from edit
// to edit and on to "Importuoti"; a run with a refused line shows the error
// list; the file and the account are remembered.
#include "exchange/ui/estimate_import_window.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Types an estimate file, a credit account and a date into the registered window and follows a run
// with one good and one refused line, then a second run with a clean file. SetUp leaves one
// department and adds two accounts, so which line passes is decided by the file alone. The first
// window is closed before the second is opened, because the second must find the file and the
// account in the .pdb. The pick list is shared by the whole program, so TearDown destroys it as
// well.
class EstimateImportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        // Buh1.db is emptied too, so the operation formed first is found under the key 1, 1.
        for (const char *t : {"SASK.DB", "Padal.db", "projekt.db", "objekt.db", "Buh1.db", "buh2.db", "dkapm.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"SAM", "6012"}) testsupport::InsertRow(dataFolder(), QStringLiteral("SASK.DB"), {{"BSASK", a}});
        // Department 1 is the only one; the 9 in the second line of the file therefore has nothing
        // to match.
        testsupport::InsertRow(dataFolder(), QStringLiteral("Padal.db"), {{"Kodas", 1}, {"Pava", "Centras"}});
    }
    void TearDown() override {
        // The pick list outlives the window that opened it, so it is removed while the session is
        // still there.
        core::destroyPickListWindow();
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Gives null when the window did not open or is of another class, which the callers check.
    // Each call asks the registry anew.
    exchange::TfImportSamatOp *open() {
        QWidget *w = core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfImportSamatOp")), nullptr);
        return qobject_cast<exchange::TfImportSamatOp *>(w);
    }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(EstimateImportWindowTest, TypedRunShowsTheErrorList) {
    const QString path = work_.filePath(QStringLiteral("samata.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The seventh field is the department: 1 in the first line, 9 in the second. The first
        // quantity, 1,5, has a decimal comma.
        f.write("57;;;;;1.2;1;Remontas;;1,5\r\n57;;;;;1.2;9;Remontas;;2\r\n");
    }
    exchange::TfImportSamatOp *w = open();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->errorList()->isVisible());
    w->fileEdit()->setFocus();
    QTest::keyClicks(w->fileEdit(), path);
    QTest::keyClick(w->fileEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->accountEdit());
    QTest::keyClick(w->accountEdit(), Qt::Key_Plus);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    // Kind 4 is the chart of accounts, so this tells it from another list opened by the same key.
    EXPECT_EQ(core::pickListWindow().kind(), 4);
    core::pickListWindow().hide();
    w->activateWindow();
    // The pick list took the activation, so the window and the edit get it back before typing goes
    // on.
    w->accountEdit()->setFocus();
    // The '+' only opens the list and must not stay in the edit as text.
    EXPECT_TRUE(w->accountEdit()->text().isEmpty());
    // 60 is not an account in SASK.DB by itself, only the beginning of 6012; the run takes it
    // without a message.
    QTest::keyClicks(w->accountEdit(), QStringLiteral("60"));
    QTest::keyClick(w->accountEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->dateEdit());
    w->dateEdit()->selectAll();
    // Six digits without points are enough: leaving with Enter turns 240131 into 2024.01.31.
    QTest::keyClicks(w->dateEdit(), QStringLiteral("240131"));
    QTest::keyClick(w->dateEdit(), Qt::Key_Return);
    EXPECT_EQ(w->dateEdit()->text(), QStringLiteral("2024.01.31"));
    ASSERT_EQ(w->focusWidget(), w->importButton());
    QTest::keyClick(w->importButton(), Qt::Key_Return);
    // A run with a refused line speaks through the error list alone. If a message did come, its
    // text is printed with the failure.
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'\n').toStdString();
    EXPECT_TRUE(w->errorList()->isVisible());
    EXPECT_EQ(w->errorList()->toPlainText(), QStringLiteral("Klaidingas padalinys: 9"));
    const auto op = testsupport::FindRow(dataFolder(), QStringLiteral("Buh1.db"), {1, 1});
    ASSERT_TRUE(op.has_value());
    // The good line is formed although the other was refused. The comment joins the date,
    // department 1, an empty part and the 57 from the file.
    EXPECT_EQ(op->text("Koment"), QStringLiteral("2024.01.31 - 1 -  - 57"));
    w->close();
    QApplication::processEvents();

    exchange::TfImportSamatOp *again = open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fileEdit()->text(), path);
    EXPECT_EQ(again->accountEdit()->text(), QStringLiteral("60"));
    // A clean file ends with message 35.
    {
        QFile f(path);
        // Truncate drops the two old lines, so the refused department 9 cannot come up again.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("58;;;;;1.2;1;Stogas;;2\r\n");
    }
    again->dateEdit()->setText(QStringLiteral("2024.01.31"));
    QTest::mouseClick(again->importButton(), Qt::LeftButton);
    // The prompter keeps the messages of the whole test; exactly one shows again that the first
    // run gave none.
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0.")});
    EXPECT_FALSE(again->errorList()->isVisible());
    again->close();
}

}  // namespace
