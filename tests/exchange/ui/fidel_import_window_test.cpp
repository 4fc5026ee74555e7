// The FIDEL import by keys: the invoices file typed, Tab through
// "Importuoti" and the clients file to the fixed clients ('+' opens the
// buyers), the rate "abc" made "1" when left, Enter on "Importuoti" writes
// the invoice (message 35, the grid shows it); a fixed client that does not
// exist stops with its message; the settings remembered.
#include "exchange/ui/sales_file_windows.h"

#include "core/clock.h"
#include "core/prompter.h"
#include "core/widgets/pick_list.h"
#include "platform/db/folder.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A company with three buyers and one article, enough for one invoice of one line. Each test
// starts from these rows alone in the emptied tables.
class FidelImportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // A fixed clock keeps whatever the import takes from core's time the same on every run.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        for (const char *t : {"prekes.db", "Pirktiek.db", "pvm.db", "pard1.db", "PARDSASK.DB"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // Codes 1 to 3 exist and 9 does not, which the refusal at the end of the test relies on.
        for (int c = 1; c <= 3; ++c)
            testsupport::InsertRow(dataFolder(), QStringLiteral("Pirktiek.db"),
                                   {{"Tpkodas", c}, {"TPav", QStringLiteral("Klientas %1").arg(c)}});
        // Paieska is KAMB, the same text the goods line of the import file carries in its third
        // field.
        testsupport::InsertRow(dataFolder(), QStringLiteral("prekes.db"),
                               {{"PrKodas", 10}, {"PrPav", "Kambarys"}, {"Paieska", "KAMB"}});
    }
    void TearDown() override {
        // The pick list is not owned by the tested window and would outlive it, so it is destroyed
        // here while the session still stands.
        core::destroyPickListWindow();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(FidelImportWindowTest, InvoicesImportedByKeys) {
    const QString path = work_.filePath(QStringLiteral("fidel.txt"));
    {
        // The inner block closes the file at its end, so the bytes are on disk before the import
        // reads them.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Fields are parted by tabs. The line starting with 1 is the invoice, with 40 in its
        // seventh field; the one starting with 2 is its goods line, 2 at 20, which makes the same
        // 40.
        f.write("1\t2024.03.01\tF-1\t\t0\t0\t40\t0\t0\t\t\t\t\t\t\t\r\n"
                "2\t\tKAMB\t2\t20\t\t\t21\t\t\t\t\tKambarys\t\t\t\r\n");
    }
    {
        // This window lives in a block of its own, so it is gone before the second one is built to
        // show the remembered settings.
        exchange::TfImportFidel w(dataFolder(), pdbPath());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("fImportFidel"));
        EXPECT_EQ(w.rateEdit()->text(), QStringLiteral("1"));

        w.fileEdit()->setFocus();
        QTest::keyClicks(w.fileEdit(), path);
        QTest::keyClick(w.fileEdit(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.importButton());
        QTest::keyClick(w.importButton(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.clientsFileEdit());
        QTest::keyClick(w.clientsFileEdit(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.fixedClientEdit(0));
        QTest::keyClick(w.fixedClientEdit(0), Qt::Key_Plus);
        ASSERT_TRUE(core::pickListWindow().isVisible());
        // Kind 10 is the buyers' list.
        EXPECT_EQ(core::pickListWindow().kind(), 10);
        core::pickListWindow().hide();
        // The pick list had taken the activation, so the window and the first client field get it
        // back before typing goes on.
        w.activateWindow();
        w.fixedClientEdit(0)->setFocus();
        // The fields get 1, 2 and 3. Codes that all differ show later which field the import used.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClicks(w.fixedClientEdit(i), QString::number(i + 1));
            QTest::keyClick(w.fixedClientEdit(i), Qt::Key_Tab);
        }
        // The fourth client field stays empty; Tab passes through it to the currency.
        QTest::keyClick(w.fixedClientEdit(3), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.currencyEdit());
        QTest::keyClick(w.currencyEdit(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.rateEdit());
        w.rateEdit()->selectAll();
        QTest::keyClicks(w.rateEdit(), QStringLiteral("abc"));
        // The text is put right when the field loses the focus, so the focus must move before the
        // check; until then it would read abc.
        w.importButton()->setFocus();
        EXPECT_EQ(w.rateEdit()->text(), QStringLiteral("1"));

        QTest::keyClick(w.importButton(), Qt::Key_Return);
        EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0.")});
        ASSERT_EQ(w.salesGrid()->model()->rowCount(), 1);
        // The invoice went to client 2, the code typed in the second field (index 1), and the grid
        // shows the name, not the code.
        EXPECT_EQ(w.salesGrid()->model()->index(0, 3).data().toString(), QStringLiteral("Klientas 2"));
        // pard1.db was emptied in SetUp, so the imported invoice has the key 1.
        const auto sale = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {1});
        ASSERT_TRUE(sale.has_value());
        EXPECT_EQ(sale->integer("TpKodas"), 2);
        EXPECT_DOUBLE_EQ(sale->number("Suma"), 40.0);

        w.fixedClientEdit(2)->setText(QStringLiteral("9"));
        QTest::keyClick(w.importButton(), Qt::Key_Return);
        // Messages pile up in the prompter, so the newest is read with last().
        EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Kodo 9 nėra žodynuose!"));
        // The good code goes back before closing, as the next window is expected to show 3 here
        // and not 9.
        w.fixedClientEdit(2)->setText(QStringLiteral("3"));
        if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
            w.grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfImportFidel.png"));
        w.close();
    }
    exchange::TfImportFidel again(dataFolder(), pdbPath());
    EXPECT_EQ(again.fileEdit()->text(), path);
    EXPECT_EQ(again.fixedClientEdit(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(again.fixedClientEdit(2)->text(), QStringLiteral("3"));
    // Nothing was typed in the currency field, so this is the value it had without the user's
    // help.
    EXPECT_EQ(again.currencyEdit()->text(), QStringLiteral("0"));
}

}  // namespace
