// The DVT import by keys: a code row typed into "Prekių kodai" and written when
// the grid leaves it; the file typed, the check box, Enter on "Importuoti":
// message 35, then the protocol of a second run; the settings remembered.
#include "exchange/ui/dvt_import_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/ui/grid_edit_view.h"
#include "platform/db/folder.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Types into the current cell of a grid (the first key opens its editor) and
// presses Enter there, which writes the cell and moves on.
void typeCell(QAbstractItemView *view, const QString &text) {
    view->setFocus();
    // Only the first character goes to the grid, which opens the editor with it; for "P100" the
    // grid gets "P" and the editor "100". With an empty text no editor would open.
    QTest::keyClicks(view, text.left(1));
    // Asked for only after the first key, since before it the focus is still on the grid.
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets posted events, such as the closing of the editor, finish before the next cell is typed.
    // The editor pointer is not used past this point.
    QApplication::processEvents();
}

// Sets up a company in which the one document of the test can be imported: its supplier, its
// accounts and one service exist, but the link from the supplier's code to that service does not.
// The test has to type that link into the code grid before the import can use it.
class DvtImportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // Fixes the day at 2024.03.25, so the invoice dated 2024.03.05 stands in the same relation
        // to today on every run.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        for (const char *t : {"PIRKSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "ImportDVTPrekKod.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // 4430 and 2441 are named in the imported line, and 6100 is the account of the Lentyna.db
        // row below.
        for (const char *a : {"4430", "6100", "2441"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // Knygnr 40 is the last book number, so the imported purchase is expected under 41.
        add("PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 70}, {"Knygnr", 40}});
        // The Ikodas is the same as the fourth field of the imported line, which is how the two
        // belong together.
        add("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("UAB Tiekėjas")}, {"Ikodas", "111111111"}});
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PirkSa", "6100"}});
        // LNr 4 ties the item to the row above, and PrKodas 10 is the code the test types beside
        // P100.
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Paslauga"}, {"LNr", 4}});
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

TEST_F(DvtImportWindowTest, CodeRowTypedFileImportedTwiceAndSettingsKept) {
    const QString path = work_.filePath(QStringLiteral("dvt.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1~2024.03.05~PF7~111111111~4430~~P100~100.00~2441~21.00\r\n");
    }
    {
        // The window lives in a block of its own, so it is closed and destroyed before the second
        // one reads the settings.
        exchange::TfImportDvt w(dataFolder(), pdbPath());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.windowTitle(), QStringLiteral("Importas iš DVT failo"));
        ASSERT_EQ(w.pages()->tabText(1), QStringLiteral("Prekių kodai"));

        // The code row: typed cell by cell, Enter past the last cell leaves it.
        w.pages()->setCurrentIndex(1);
        core::GridEditView *grid = w.codeGrid();
        grid->setFocus();
        // The code table was emptied, so row 0 is the place for a new entry.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        typeCell(grid, QStringLiteral("P100"));
        typeCell(grid, QStringLiteral("10"));
        // The row has nine columns. Two were typed, so seven more Enters pass the empty ones, and
        // the last of them leaves the row.
        for (int i = 0; i < 7; ++i) QTest::keyClick(grid, Qt::Key_Return);
        // Compared with the table on disk, not the grid: P100, 10 and seven empty fields show that
        // leaving the row wrote it.
        EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {"ImportDVTPrekKod.db"}),
                  QStringList{"ImportDVTPrekKod.db|P100|10|||||||"});

        w.pages()->setCurrentIndex(0);
        w.fileEdit()->setFocus();
        QTest::keyClicks(w.fileEdit(), path);
        QTest::keyClick(w.fileEdit(), Qt::Key_Tab);
        // One widget stands between the file edit and the check box, so the second Tab goes to
        // whatever has the focus.
        QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.confirmBox());
        QTest::keyClick(w.confirmBox(), Qt::Key_Space);
        EXPECT_TRUE(w.confirmBox()->isChecked());
        QTest::keyClick(w.confirmBox(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.importButton());
        QTest::keyClick(w.importButton(), Qt::Key_Return);
        // The whole list is compared, so any extra message would fail here too.
        EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0.")});
        EXPECT_TRUE(w.protocol()->toPlainText().isEmpty());
        // The key is the book number after the 40 set up in PIRKSASK.DB.
        const auto entry = testsupport::FindRow(dataFolder(), QStringLiteral("pirknyg1.db"), {41});
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->text("TFaktNr"), QStringLiteral("PF7"));

        // Again: present, listed in the protocol; the message says nothing went in.
        QTest::keyClick(w.importButton(), Qt::Key_Return);
        // value(1) gives an empty text when there is no second message, so a missing one fails the
        // check instead of ending the program.
        EXPECT_EQ(prompter_.texts().value(1), QStringLiteral("Nevisi dokumentai buvo importuoti.Peržiūrėkit klaidų protokolą.\n"
                                                             "Nieko neimportuota. Atmesta dokumentų: 1."));
        // The same file is run again unchanged, so its only document is refused as present and
        // named by its line and number.
        EXPECT_EQ(w.protocol()->toPlainText(), QStringLiteral("1 eilutė: Pirkimo faktūra: PF7 jau yra."));
        w.close();
    }
    exchange::TfImportDvt again(dataFolder(), pdbPath());
    // Both values come from the .pdb, as this window has had no input and is not even shown.
    EXPECT_EQ(again.fileEdit()->text(), path);
    EXPECT_TRUE(again.confirmBox()->isChecked());
}

}  // namespace
