// The sales-invoice import from CSV by keys: file, VAT code and currency
// typed, Enter on "Importuoti"; the currency's sign shown when its code is
// left; a wrong goods text shown on "Klaidos" and nothing formed.
#include "exchange/ui/sales_csv_window.h"

#include "core/prompter.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the import twice on tables seeded with one VAT code, one currency and one goods row: once
// with a goods text that is found and once with one that is not. Both tests write a small CSV and
// go through typeAndRun, which walks the fields by Tab and checks the focus at each stop, so a
// changed tab order fails there and not in the results. The outcome is then read from the message,
// the window's pages and pard1.db.
class SalesCsvWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        for (const char *t : {"PARDSASK.DB", "pvm.db", "prekes.db", "valiuta.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        testsupport::InsertRow(dataFolder(), QStringLiteral("PARDSASK.DB"), {{"Faktnr", 0}});
        testsupport::InsertRow(dataFolder(), QStringLiteral("pvm.db"), {{"PVMKod", 1}, {"PVMPr1", 21}});
        // Code 0 is what the currency field shows when the window opens, and EUR is the sign
        // expected once that field is left.
        testsupport::InsertRow(dataFolder(), QStringLiteral("valiuta.db"), {{"Kodas", 0}, {"Zenklas", "EUR"}, {"Kursas", 1}});
        // The goods are found by Paieska: G1 in the first test matches this row, X9 in the second
        // matches none.
        testsupport::InsertRow(dataFolder(), QStringLiteral("prekes.db"), {{"PrKodas", 10}, {"PrPav", "D"}, {"Paieska", "G1"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    QString file(const QByteArray &bytes) {
        const QString path = work_.filePath(QStringLiteral("s.csv"));
        // The file object closes when the method returns, so the bytes are on disk before the
        // window opens the path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    void typeAndRun(exchange::TfImportPardCSV &w, const QString &path) {
        // Leaving a field is told to the active window only.
        w.activateWindow();
        // ASSERT in a helper returns from the helper only; the test goes on and fails again at its
        // own checks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.fileEdit()->setFocus();
        QTest::keyClicks(w.fileEdit(), path);
        QTest::keyClick(w.fileEdit(), Qt::Key_Tab);  // the file button
        // Two Tabs are needed to reach the VAT code, because the file button stands between the
        // two fields.
        QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.vatEdit());
        QTest::keyClicks(w.vatEdit(), QStringLiteral("1"));
        QTest::keyClick(w.vatEdit(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.currencyEdit());
        // Nothing is typed: the default 0 stays, and leaving the field is enough to show the sign.
        QTest::keyClick(w.currencyEdit(), Qt::Key_Tab);
        EXPECT_EQ(w.currencySign()->text(), QStringLiteral("EUR"));
        ASSERT_EQ(w.focusWidget(), w.importButton());
        QTest::keyClick(w.importButton(), Qt::Key_Return);
    }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(SalesCsvWindowTest, TypedAndRunByKeys) {
    exchange::TfImportPardCSV w(dataFolder(), pdbPath());
    w.show();
    EXPECT_EQ(w.currencyEdit()->text(), QStringLiteral("0"));
    // The first line is a heading and is not imported, so one document is counted. Its line has 2
    // pieces at 5.00, 10.00 together.
    typeAndRun(w, file("Antraste\r\n2024.03.05;777;UAB A;;;;G1;2;5.00;10.00\r\n"));
    ASSERT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0.")});
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->item(0, 0)->text(), QStringLiteral("1"));
    // SetUp does not empty pard1.db, so this count, like the 0 in the next test, rests on the
    // fixture's folder starting without invoices.
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("pard1.db")), 1);
    w.close();
    const ini::IniFile pdb(pdbPath());
    // The VAT code typed in the window has been stored for the next time.
    EXPECT_EQ(pdb.readString(QStringLiteral("ImportasPardCSV"), QStringLiteral("PVMkodas")), QStringLiteral("1"));
}

TEST_F(SalesCsvWindowTest, UnknownGoodsShownOnTheErrorPage) {
    exchange::TfImportPardCSV w(dataFolder(), pdbPath());
    w.show();
    typeAndRun(w, file("Antraste\r\n2024.03.05;777;UAB A;;;;X9 kita;2;5.00;10.00\r\n"));
    ASSERT_EQ(prompter_.texts(), QStringList{QStringLiteral("Nevisi dokumentai buvo importuoti.Peržiūrėkit klaidų protokolą.\nNieko neimportuota. Atmesta dokumentų: 1.")});
    // The window turns to the error page by itself; the test never changes the page.
    EXPECT_EQ(w.pages()->currentWidget(), w.errorMemo());
    EXPECT_EQ(w.errorMemo()->toPlainText(), QStringLiteral("2 eilutė: Klaidinga prekė:X9"));
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("pard1.db")), 0);
}

}  // namespace
