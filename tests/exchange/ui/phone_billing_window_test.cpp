// The phone-billing import by keys and mouse: the folder chosen with the
// button (the code table made there), a code row typed into "Prekių kodai",
// the supplier's name shown on leaving its box, a receipts run with a
// problem (the protocol, the window kept), then the charges imported with
// Enter (message 35, the window closed); the settings remembered.
#include "exchange/ui/phone_billing_window.h"

#include "core/clock.h"
#include "core/prompter.h"
#include "core/ui/grid_edit_view.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Takes the phone-billing window through one working session and checks the code table, the
// protocol, the stored sale and the remembered settings. The fixture fills the company's master
// tables and writes two workbooks into books_, one with a charge that can be imported and one with
// a receipt of an unknown client. The window makes its code table in that same folder, and the
// T100 entry typed there links the charge to goods 30. Cells are typed as a person would: the
// first character opens the editor, which then takes the remaining text and Return, so the window
// must be active.
void typePhoneCell(QAbstractItemView *view, const QString &text) {
    view->setFocus();
    QTest::keyClicks(view, text.left(1));
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// Keeps company data and import files apart: the master tables lie in the data folder, the
// workbooks and the code table in books_. The codes in both have to agree, because the expected
// sale and the expected refusal follow from them.
class PhoneBillingWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // Gives the date box its first value, 2024.03.25, which the test later replaces with
        // 2024.03.31.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        for (const char *t : {"PARDSASK.DB", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db", "mokejim.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        add("SASK.DB", {{"BSASK", "2710"}, {"SAPAV", "Bankas"}});
        // The last number in use is 100, so the imported sale is looked up as 101.
        add("PARDSASK.DB", {{"Faktnr", 100}});
        // Clients 601 and 700 exist; 605, used in the receipts workbook, is deliberately absent.
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}});
        add("Pirktiek.db", {{"Tpkodas", 700}, {"TPav", QStringLiteral("Telefonų tiekėjas")}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        add("prekes.db", {{"PrKodas", 30}, {"PrPav", "Pokalbiai"}, {"PVMKodas", 1}});
        // Goods 30 point to this 21 percent rate. A charge of 121 with tax included therefore
        // holds 121 * 21 / 121 = 21 of tax, the PVMSu checked at the end.
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 21}});
        add("mokejim.db", {{"mkod", 1}, {"Koment", "Bankas"}, {"bsask", "2710"}});
        // Client 601 and code T100 can both be resolved, once the test has typed T100 into the
        // code table.
        book(QStringLiteral("Tel_pardavimas.xlsx"), {{601, 1, "T100", 121, 0, "2024-03"}});
        // Client 605 is in no master table, so this one row is refused.
        book(QStringLiteral("Tel_Iplauka.xlsx"), {{605, 10, "2024-03"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Saves rows as a one-sheet workbook in books_. Sheet rows and columns count from 1, hence the
    // + 1 on both indexes. Strings become text cells and every other value a number, so 601 is
    // stored as a numeric cell and "2024-03" stays text.
    void book(const QString &name, const QList<QVariantList> &rows) {
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Lapas1"));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c) {
                const QVariant v = rows.at(r).at(c);
                if (v.typeId() == QMetaType::QString) s.setText(r + 1, c + 1, v.toString());
                else s.setNumber(r + 1, c + 1, v.toDouble());
            }
        wb.save(QDir(books_.path()).filePath(name));
    }
    QTemporaryDir work_, books_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(PhoneBillingWindowTest, FolderCodesReceiptsAndChargesByKeys) {
    auto *w = new exchange::TfTelefonImp(dataFolder(), pdbPath());
    // w itself is left dangling once the window deletes itself; this pointer turns null instead
    // and can still be asked.
    QPointer<exchange::TfTelefonImp> alive(w);
    // Set by the test because it builds the window itself; without it a closed window would stay
    // in memory and the last check on alive would fail.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->activateWindow();
    // Needed before typing into the grid, where the editor is found through the application's
    // focus widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Importas iš telefonų apskaitos programos"));
    EXPECT_EQ(w->dateEdit()->text(), QStringLiteral("2024.03.25"));
    EXPECT_EQ(w->pages()->tabText(1), QStringLiteral("Prekių kodai"));
    EXPECT_EQ(w->pages()->tabText(2), QStringLiteral("Klaidos"));
    // No folder has been chosen yet, so there is no code table to show.
    EXPECT_EQ(w->codeGrid(), nullptr);

    // The folder: the chosen file's folder; the code table is made there.
    w->chooseFile = [this](const QString &) { return QDir(books_.path()).filePath(QStringLiteral("Tel_pardavimas.xlsx")); };
    QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    // Compared by its beginning, with native separators, so a separator at the end of the path
    // does not matter.
    EXPECT_TRUE(w->folderEdit()->text().startsWith(QDir::toNativeSeparators(books_.path())));
    ASSERT_NE(w->codeGrid(), nullptr);
    EXPECT_TRUE(db::Folder::tableExists(books_.path(), QStringLiteral("PrekiuKodai.db")));

    w->pages()->setCurrentIndex(1);
    core::GridEditView *grid = w->codeGrid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    typePhoneCell(grid, QStringLiteral("T100"));
    // Return after T100 moved to the second column, so 30 lands beside it.
    typePhoneCell(grid, QStringLiteral("30"));
    // One more Return after the row is complete: the snapshot must still hold a single row, with
    // no empty one added.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(testsupport::TableSnapshot(books_.path(), {"PrekiuKodai.db"}), QStringList{"PrekiuKodai.db|1|T100|30"});

    // The supplier typed: its name shown when the box is left with Enter.
    w->pages()->setCurrentIndex(0);
    w->supplierEdit()->setFocus();
    QTest::keyClicks(w->supplierEdit(), QStringLiteral("700"));
    // Return leaves the box, which triggers the name lookup, and moves on to the date box as
    // checked below.
    QTest::keyClick(w->supplierEdit(), Qt::Key_Return);
    EXPECT_EQ(w->supplierName()->text(), QStringLiteral("Telefonų tiekėjas"));
    ASSERT_EQ(w->focusWidget(), w->dateEdit());
    w->dateEdit()->selectAll();
    QTest::keyClicks(w->dateEdit(), QStringLiteral("2024.03.31"));
    QTest::keyClick(w->dateEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->methodEdit());
    QTest::keyClicks(w->methodEdit(), QStringLiteral("1"));

    // A screenshot for people, saved only when the variable names a folder; an ordinary run skips
    // it.
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS")) w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + "/TfTelefonImp.png");

    // Receipts of a client that is none: the protocol, the window stays.
    QTest::mouseClick(w->receiptsButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(),
              QStringList{QStringLiteral("Nevisos įplaukos buvo suformuotos.Peržiūrėkit klaidų protokolą.\n"
                                         "Nieko neimportuota. Atmesta dokumentų: 1.")});
    // The window turns to the errors page by itself, so the protocol is in view.
    EXPECT_EQ(w->pages()->currentIndex(), 2);
    EXPECT_EQ(w->protocol()->toPlainText(), QStringLiteral("1 eilutė: Klaidingas kliento kodas: 605"));
    // Fatal on purpose: the lines below use w, which would be a dangling pointer if the window had
    // closed.
    ASSERT_TRUE(alive);

    // The charges: Enter on the button; done, so the window closes.
    w->salesButton()->setFocus();
    QTest::keyClick(w->salesButton(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0."));
    // Carries out the deletion that closing has queued, so alive can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    // 101 is the number after the 100 stored in PARDSASK.DB.
    const auto sale = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {101});
    ASSERT_TRUE(sale.has_value());
    // Built from "Tel." and the period text 2024-03 in the workbook row.
    EXPECT_EQ(sale->text("DokumentoNr"), QStringLiteral("Tel.2024-03"));
    // The date typed into the box, not the clock's 2024.03.25.
    EXPECT_EQ(sale->text("FaktD"), QStringLiteral("2024.03.31"));
    EXPECT_DOUBLE_EQ(sale->number("PVMSu"), 21.0);

    // A new window on the same ini file. Its code grid is there without a folder being chosen,
    // because the remembered folder already holds the code table.
    exchange::TfTelefonImp again(dataFolder(), pdbPath());
    EXPECT_TRUE(again.folderEdit()->text().startsWith(QDir::toNativeSeparators(books_.path())));
    EXPECT_EQ(again.supplierEdit()->text(), QStringLiteral("700"));
    EXPECT_EQ(again.supplierName()->text(), QStringLiteral("Telefonų tiekėjas"));
    EXPECT_EQ(again.methodEdit()->text(), QStringLiteral("1"));
    ASSERT_NE(again.codeGrid(), nullptr);
    EXPECT_EQ(again.codeGrid()->model()->data(again.codeGrid()->model()->index(0, 0)).toString(), QStringLiteral("T100"));
}

}  // namespace
