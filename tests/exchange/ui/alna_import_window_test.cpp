// The Alna import by keys and mouse: the file typed, Tab to "Importuoti",
// the goods code typed, '+' in the debt account opens the chart, "Mokėjimus"
// clicked, Enter on "Importuoti" writes the one payment (message 35, the
// grid shows it); again: refused on "Klaidos" with message 43; the settings
// remembered, the account "24620" when none was kept.
#include "exchange/ui/sales_file_windows.h"

#include "core/clock.h"
#include "core/prompter.h"
#include "core/widgets/pick_list.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for one window test: a company data folder with a few seeded rows, a running session and
// a scripted prompter that records each message instead of showing it, so the test can compare the
// texts.
class AlnaImportWindowTest : public testsupport::CompanyFixture {
protected:
    // The base SetUp goes first because dataFolder() and pdbPath() belong to the company fixture,
    // and every later step writes into them.
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The clock is fixed so that nothing the import takes from the current date depends on the
        // day the test runs.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        // With pard1.db empty, the first imported document is the row with key 1, which the test
        // looks up later.
        for (const char *t : {"Pirktiek.db", "pard1.db", "PARDSASK.DB"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // This is the account the window proposes when no setting is kept, so the proposal names
        // an account that is in the chart.
        testsupport::InsertRow(dataFolder(), QStringLiteral("SASK.DB"), {{"BSASK", "24620"}, {"SAPAV", "Skolos"}});
        // A601 and the name repeat the fourth and fifth fields of the file's lines, which ties the
        // imported payment to this customer.
        testsupport::InsertRow(dataFolder(), QStringLiteral("Pirktiek.db"),
                               {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"SaskNr2", "A601"}});
    }
    void TearDown() override {
        // The pick list is one shared window reached through core::pickListWindow(), so it does
        // not go away with the import window and has to be destroyed here, before the session
        // ends.
        core::destroyPickListWindow();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    QTemporaryDir work_;
    // Declared before scope_, which holds its address: members are destroyed in reverse order, so
    // the scope ends while the prompter still exists.
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(AlnaImportWindowTest, PaymentsImportedByKeys) {
    const QString path = work_.filePath(QStringLiteral("alna.txt"));
    {
        // The inner block destroys the QFile, which closes and flushes it before the window reads
        // the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text::toCp1257(QStringLiteral("SF-1;SF;2009.01.01;A601;UAB Pirkėjas;2009.01.31;1.234,56\r\n"
                                              "M-1;Mokėjimas;2009.01.06;A601;UAB Pirkėjas;2009.01.06;-100,00\r\n")));
    }
    {
        exchange::TfImportAlnaVV w(dataFolder(), pdbPath());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Pardavimų skolų likučių importas iš Alnos"));
        EXPECT_EQ(w.accountEdit()->text(), QStringLiteral("24620"));

        // Focus is set by hand once, then Tab alone has to lead from the file to the import
        // button, the goods code and the account; each ASSERT stops the test before keys go to a
        // wrong box.
        w.fileEdit()->setFocus();
        QTest::keyClicks(w.fileEdit(), path);
        QTest::keyClick(w.fileEdit(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.importButton());
        QTest::keyClick(w.importButton(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.goodsEdit());
        QTest::keyClicks(w.goodsEdit(), QStringLiteral("7"));
        QTest::keyClick(w.goodsEdit(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.accountEdit());
        // The plus acts as a command here: it opens the list of kind 4, and the account stored
        // with the sale is still plain "24620".
        QTest::keyClick(w.accountEdit(), Qt::Key_Plus);
        ASSERT_TRUE(core::pickListWindow().isVisible());
        EXPECT_EQ(core::pickListWindow().kind(), 4);
        core::pickListWindow().hide();
        w.activateWindow();
        QTest::mouseClick(w.kindButton(3), Qt::LeftButton);
        EXPECT_TRUE(w.kindButton(3)->isChecked());

        w.importButton()->setFocus();
        QTest::keyClick(w.importButton(), Qt::Key_Return);
        // The invoice line is passed over and not counted as rejected, hence 1 imported and 0
        // refused from a file of two lines.
        EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0.")});
        EXPECT_EQ(w.salesGrid()->model()->rowCount(), 1);
        EXPECT_EQ(w.salesGrid()->model()->index(0, 4).data().toString(), QStringLiteral("M-1"));
        const auto sale = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {1});
        ASSERT_TRUE(sale.has_value());
        EXPECT_DOUBLE_EQ(sale->number("Suma"), -100.0);
        EXPECT_EQ(sale->text("BSask"), QStringLiteral("24620"));

        QTest::keyClick(w.importButton(), Qt::Key_Return);
        EXPECT_EQ(prompter_.texts().size(), 2);
        EXPECT_EQ(w.pages()->currentIndex(), 1);
        EXPECT_EQ(w.protocol()->toPlainText(), QStringLiteral("2 eilutė: Pardavimo faktūra jau yra: M-1"));
        if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
            w.grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfImportAlnaVV.png"));
        w.close();
    }
    // Built after the first window is closed and destroyed, so these values can come only from
    // what was stored on disk.
    exchange::TfImportAlnaVV again(dataFolder(), pdbPath());
    EXPECT_EQ(again.fileEdit()->text(), path);
    EXPECT_EQ(again.goodsEdit()->text(), QStringLiteral("7"));
    EXPECT_EQ(again.accountEdit()->text(), QStringLiteral("24620"));
}

}  // namespace
