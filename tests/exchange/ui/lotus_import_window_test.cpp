// The Lotus Notes import by keys: the file typed, Enter on "Atrinkti" stages
// (labels, grid, "Klaidos"), "Suformuoti dokumentus" enabled only then, Enter
// on it forms (message 35, the staged header no longer to be formed); the
// file remembered when the window opens again.
#include "exchange/ui/lotus_import_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Takes a purchase file through the two steps of the import: selecting stages the documents and
// lists the refusals, forming writes the staged ones to the purchase book. SetUp seeds one
// supplier, one service with its account and VAT rate, and a last book number of 40. The window is
// built directly on the data folder and settings path, without the form registry. The clock is
// fixed, so nothing depends on the day the test is run.
class LotusImportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        for (const char *t : {"PIRKSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "valiuta.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // This table is not emptied above; the accounts needed are added to what the fixture
        // holds.
        for (const char *a : {"4430", "6100", "2441"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // With 40 as the last number, the formed invoice is expected under 41.
        add("PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Knygnr", 40}});
        add("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("UAB Tiekėjas")}, {"Ksask2", "4430"}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        // The service is tied to account 6100 through its group: goods 20 belongs to group 4,
        // which names the account.
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PirkSa", "6100"}});
        add("prekes.db", {{"PrKodas", 20}, {"PrPav", "Paslauga"}, {"LNr", 4}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpirk", "2441"}});
        add("valiuta.db", {{"Kodas", 0}, {"Zenklas", "EUR"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(LotusImportWindowTest, SelectedAndFormedByKeys) {
    const QString path = work_.filePath(QStringLiteral("lotus.txt"));
    {
        // The inner block closes the file, so its contents are on disk before the window reads
        // them.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first line is an invoice of 100 + 21 for supplier 501, and the second its goods
        // line, joined by 5001. The third is an invoice for 999, which was not seeded.
        f.write("1;5001;2024.03.05;501;1;PF7;100.00;21.00;EUR;1;Paslaugos;100.00\r\n"
                "5001;20;100.00;1;100.00;1;100.00;100.00;;21.00\r\n"
                "1;5002;2024.03.05;999;1;PF8;1;0;EUR;1;;1\r\n");
    }
    {
        exchange::TfImportLotus w(dataFolder(), pdbPath());
        w.show();
        w.activateWindow();
        // Focus and Tab checks need an active window, and activation may come late on some
        // platforms.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Importas iš Lotus Notes programos"));
        // There is nothing staged yet, so forming is not offered.
        EXPECT_FALSE(w.formButton()->isEnabled());
        EXPECT_TRUE(w.label1()->text().isEmpty());

        w.fileEdit()->setFocus();
        QTest::keyClicks(w.fileEdit(), path);
        QTest::keyClick(w.fileEdit(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.selectButton());
        QTest::keyClick(w.selectButton(), Qt::Key_Return);
        EXPECT_TRUE(prompter_.texts().isEmpty());
        // One invoice and 121.00: the refused third line counts neither in the number nor in the
        // sum.
        EXPECT_EQ(w.label1()->text(), QStringLiteral("Iš viso pirkimo faktūrų:      1   Pirkimų suma:          121.00"));
        // The protocol names the line of the file, counted from 1.
        EXPECT_EQ(w.protocol()->toPlainText(), QStringLiteral("3 eilutė: Klaidingas kliento kodas: 999"));
        ASSERT_EQ(w.purchaseGrid()->model()->rowCount(), 1);
        EXPECT_EQ(w.purchaseGrid()->model()->index(0, 4).data().toString(), QStringLiteral("PF7"));
        // One good invoice is enough to enable forming, even with a refusal in the protocol.
        ASSERT_TRUE(w.formButton()->isEnabled());

        QTest::keyClick(w.selectButton(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.formButton());
        QTest::keyClick(w.formButton(), Qt::Key_Return);
        EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenų importas įvykdytas.")});
        // Looked up by its key, the next book number after the seeded 40.
        const auto entry = testsupport::FindRow(dataFolder(), QStringLiteral("pirknyg1.db"), {41});
        ASSERT_TRUE(entry.has_value());
        EXPECT_DOUBLE_EQ(entry->number("Suma"), 121.0);
        // Forming does not remove the staged row from the grid.
        EXPECT_EQ(w.purchaseGrid()->model()->rowCount(), 1);
        w.pages()->setCurrentIndex(2);
        EXPECT_EQ(w.pages()->tabText(2), QStringLiteral("Klaidos"));
        // A picture is saved only when the variable names a folder; the checks are the same
        // without it.
        if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
            w.grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfImportLotus.png"));
        w.close();
    }
    // A new window object, so the path can only come from the saved settings.
    exchange::TfImportLotus again(dataFolder(), pdbPath());
    EXPECT_EQ(again.fileEdit()->text(), path);
}

}  // namespace
