// The payroll import as a person uses it: item 5 of the hub by keys, the
// payroll folder typed, "Perkodavimo lentelės" and a department typed into
// its grid, a month imported by Enter on "Importuoti" (message 35, the window
// closes); a refused row keeps the window open with its protocol; the
// recoding tables' "Kita" settings and a row deleted after question 7.
#include "exchange/ui/payroll_window.h"

#include "core/clock.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "exchange/imports/payroll_codes.h"
#include "exchange/ui/exchange_module.h"
#include "exchange/ui/hub_window.h"
#include "exchange/ui/payroll_codes_window.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/paradox_writer.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives the payroll import window and the recoding tables window with key and mouse events, then
// checks what reached the Paradox tables, the ini file and the prompter. The fixture starts a
// company session and empties the ledger tables; a test writes a month's rows with month(),
// presses the import button and reads the ledger back through operations(). Windows opened by
// other windows are found among the application's top-level widgets. Typing into a grid cell sends
// the first character to the view and the rest to the editor that then holds the focus, so the
// grid's window must be active first.
void typeCodeCell(QAbstractItemView *view, const QString &text) {
    view->setFocus();
    QTest::keyClicks(view, text.left(1));
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// Scans the top-level widgets by type, because the window that opens another does not hand it
// over. The last match wins and no match gives a null pointer. QPointer turns null once the window
// is deleted, which is how the tests see that it has gone.
template <class T>
QPointer<T> livePayrollWindow() {
    QPointer<T> w;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<T *>(top)) w = c;
    return w;
}

class PayrollWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The fixed June date makes the window offer May 2024, which agrees with the Uzm05.db name
        // and the 2024.05.31 rows the tests write.
        core::setClock(QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
        // Clearing before registering leaves the registry with just the factories added here, and
        // TearDown clears it again so nothing carries over to the next test.
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        // Emptied so that operations() lists nothing but what the import under test wrote.
        for (const char *t : {"Buh1.db", "buh2.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    }
    // Undoes SetUp in reverse: the factories go first, then the session, and the company fixture
    // last.
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Writes the payroll program's month table into payroll_. The values of a row must follow the
    // field order below, with QVariant() for a field left null. The ASSERT leaves this helper but
    // not the calling test, so a failed write also shows up in the checks that follow it.
    void month(const QList<QList<QVariant>> &rows) {
        ASSERT_TRUE(testsupport::WriteParadoxTable(
            payroll_.filePath(QStringLiteral("Uzm05.db")),
            {{"Data", pxfDate, 4}, {"Dvieta", pxfShort, 2}, {"Mokr", pxfShort, 2}, {"Dsask", pxfAlpha, 10},
             {"Krsask", pxfAlpha, 10}, {"Straip", pxfAlpha, 10}, {"Projekt", pxfAlpha, 10}, {"Priemone", pxfShort, 2},
             {"Pavad", pxfAlpha, 40}, {"Suma", pxfNumber, 8}},
            rows));
    }
    // Gives one string per Buh1.db row as Dtip/Dnum and Koment, for example "15/1 Atlyginimai". An
    // empty list means that no operation was written.
    QStringList operations() {
        QStringList out;
        for (const testsupport::StoredRow &op : testsupport::ReadRows(dataFolder(), QStringLiteral("Buh1.db")))
            out << QStringLiteral("%1/%2 %3").arg(op.integer("Dtip")).arg(op.integer("Dnum")).arg(op.text("Koment"));
        return out;
    }
    QTemporaryDir work_;
    QTemporaryDir payroll_;
    core::ScriptedPrompter prompter_;
    // Declared after prompter_ because it holds its address: members are destroyed in reverse
    // order, so the scope ends while the prompter still exists.
    core::ScopedPrompter scope_{&prompter_};
};

// The two rows differ in Pavad and Suma but share their date and codes, and the test expects them
// to become one operation that takes its text from the first row.
TEST_F(PayrollWindowTest, FromTheHubACodeTypedAndAMonthImportedByKeys) {
    month({{"2024.05.31", 7, 1, "6000", "4480", QVariant(), QVariant(), 1, "Atlyginimai", 1000.00},
           {"2024.05.31", 7, 1, "6000", "4480", QVariant(), QVariant(), 1, "Kitas", 200.00}});
    core::OpenRequest r(QStringLiteral("TEksportas"));
    r.OpenModeText = QStringLiteral("Importas");
    // Opened without a parent, so the test owns the hub and deletes it at the end.
    QPointer<QWidget> hub = core::FormRegistry::instance().open(r, nullptr);
    ASSERT_FALSE(hub.isNull());
    auto *list = qobject_cast<exchange::TEksportas *>(hub.data())->list();
    list->setFocus();
    // Four steps down from the first item land on the fifth.
    for (int i = 0; i < 4; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QPointer<exchange::TfBuhImport> w = livePayrollWindow<exchange::TfBuhImport>();
    ASSERT_FALSE(w.isNull());
    // The same 15 comes back as the Dtip of the imported operation, "15/1".
    EXPECT_EQ(w->mode(), 15);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importas"));
    // The month before today's.
    EXPECT_EQ(w->yearEdit()->text(), QStringLiteral("2024"));
    EXPECT_EQ(w->monthEdit()->value(), 5);

    w->folderEdit()->setFocus();
    QTest::keyClicks(w->folderEdit(), payroll_.path());
    w->codesButton()->setFocus();
    QTest::keyClick(w->codesButton(), Qt::Key_Space);
    QPointer<exchange::TfImpKodai> codes = livePayrollWindow<exchange::TfImpKodai>();
    ASSERT_FALSE(codes.isNull());
    ASSERT_EQ(codes->pages()->count(), 8);
    EXPECT_EQ(codes->pages()->tabText(0), QStringLiteral("Padaliniai"));
    EXPECT_EQ(codes->pages()->tabText(7), QStringLiteral("Kita"));
    // Department 7 of the payroll program is the ledger's 3: typed, Enter past the last cell writes it.
    core::GridEditView *departments = codes->grid(0);
    ASSERT_NE(departments, nullptr);
    codes->activateWindow();
    // Until the window is active QApplication::focusWidget() may be null, and typeCodeCell would
    // then have no editor to type into.
    ASSERT_TRUE(QTest::qWaitForWindowActive(codes.data()));
    departments->setCurrentIndex(departments->model()->index(0, 0));
    typeCodeCell(departments, QStringLiteral("7"));
    // No index is set for this cell: Return after "7" has already moved to the next one. Return
    // after "3" completes the row, which the snapshot below shows as 7|3.
    typeCodeCell(departments, QStringLiteral("3"));
    codes->close();
    // A deleteLater() waits for an event loop this test does not run, so the pending deletions are
    // carried out here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(codes.isNull());
    EXPECT_EQ(testsupport::TableSnapshot(payroll_.path(), {QStringLiteral("PadalKodai.db")}),
              QStringList{QStringLiteral("PadalKodai.db|1|7|3")});
    // The other codes in the month's rows get their entries directly: accounts 6000 and 4480 here
    // and on the next line, then Priemone 1. Opening the codes window came first because these
    // tables have to exist in the payroll folder before a row can go in.
    testsupport::InsertRow(payroll_.path(), QStringLiteral("DsaskKodai.db"), {{"UzmDsask", "6000"}, {"Dsask", "6301"}});
    testsupport::InsertRow(payroll_.path(), QStringLiteral("KsaskKodai.db"), {{"UzmKsask", "4480"}, {"Ksask", "4481"}});
    testsupport::InsertRow(payroll_.path(), QStringLiteral("ObjektKodai.db"), {{"UzmPriemone", 1}, {"Objektas", 5}});

    w->importButton()->setFocus();
    QTest::keyClick(w->importButton(), Qt::Key_Return);
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(prompter_.texts().at(0), QStringLiteral("Duomenų importas įvykdytas."));
    // Two source rows, 1000.00 and 200.00, but a single operation.
    EXPECT_EQ(operations(), QStringList{QStringLiteral("15/1 Atlyginimai")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // Read through a new IniFile, so the typed folder must have reached the disk and not just the
    // closed window.
    EXPECT_EQ(ini::IniFile(pdbPath()).readString(QStringLiteral("BuhImportas"), QStringLiteral("Adresas")),
              payroll_.path());
    // If the hub has already gone, the QPointer gives null and the delete does nothing.
    delete hub.data();
}

// Department 9 has no recoding entry, so the month's single row is refused and the ledger must
// stay empty. The window is built directly in mode 15, without the hub.
TEST_F(PayrollWindowTest, ARefusedRowKeepsTheWindowOpenWithItsProtocol) {
    month({{"2024.05.31", 9, 1, "6000", "4480", QVariant(), QVariant(), 1, "A", 1.0}});
    exchange::TfBuhImport w(dataFolder(), pdbPath(), 15);
    w.show();
    w.folderEdit()->setFocus();
    QTest::keyClicks(w.folderEdit(), payroll_.path());
    w.importButton()->setFocus();
    QTest::keyClick(w.importButton(), Qt::Key_Return);
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(prompter_.texts().at(0), QStringLiteral("Nevisi dokumentai buvo importuoti.Peržiūrėkit klaidų protokolą."));
    // The protocol names the row by its number counted from 1 and quotes the department code that
    // was not found.
    EXPECT_EQ(w.errorMemo()->toPlainText(), QStringLiteral("Įrašo Nr:1    Nerastas padalinys:  9"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(operations().isEmpty());

    // The company's own folder is no payroll folder: said, nothing made there.
    w.folderEdit()->clear();
    QTest::keyClicks(w.folderEdit(), dataFolder());
    w.codesButton()->setFocus();
    QTest::keyClick(w.codesButton(), Qt::Key_Space);
    // The count includes the import message above, so 2 means that pressing the codes button gave
    // exactly one more.
    EXPECT_EQ(prompter_.texts().size(), 2);
    EXPECT_FALSE(db::Folder::tableExists(dataFolder(), QStringLiteral("PadalKodai.db")));
    EXPECT_TRUE(livePayrollWindow<exchange::TfImpKodai>().isNull());
}

TEST_F(PayrollWindowTest, PaymentsModeHidesTheMonthAndNeedsItsTable) {
    exchange::TfBuhImport w(dataFolder(), pdbPath(), 5);
    // isVisible() is false for every child of a window not yet shown, so without this call the two
    // checks below would pass in any mode.
    w.show();
    EXPECT_FALSE(w.yearEdit()->isVisible());
    EXPECT_FALSE(w.monthEdit()->isVisible());
    // No KFIuzm.db in the folder: said, the window stays.
    w.folderEdit()->setFocus();
    // month() is not called in this test, so the folder is empty.
    QTest::keyClicks(w.folderEdit(), payroll_.path());
    w.importButton()->setFocus();
    QTest::keyClick(w.importButton(), Qt::Key_Return);
    ASSERT_EQ(prompter_.texts().size(), 1);
    // Just the start of the message is compared; whatever follows it is left open.
    EXPECT_TRUE(prompter_.texts().at(0).startsWith(QStringLiteral("Nurodytu adresu importo failo nėra.")));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(PayrollWindowTest, RecodingTablesKeepTheirSettingsAndDeleteAfterTheQuestion) {
    // Called before the insert because MokKodai.db must already stand in the payroll folder.
    exchange::OpenRecodingTables(payroll_.path(), {dataFolder(), work_.path()});
    testsupport::InsertRow(payroll_.path(), QStringLiteral("MokKodai.db"), {{"UzmDsask", "6000"}, {"MokKodas", "M1"}});
    {
        // Lives on the stack inside its own block: close() and the destructor have both run before
        // the ini file is read below.
        exchange::TfImpKodai w(dataFolder(), pdbPath(), payroll_.path());
        w.show();
        // An empty table asks nothing.
        w.deleteButton(0)->click();
        EXPECT_TRUE(prompter_.texts().isEmpty());
        // "Ne" keeps the row, "Taip" deletes it.
        w.pages()->setCurrentIndex(6);
        // Answers are used up in order, one for each question: the first click on delete gets No,
        // the second Yes.
        prompter_.answers = {core::Answer::No, core::Answer::Yes};
        QTest::mouseClick(w.deleteButton(6), Qt::LeftButton);
        // One row is left after No; the same click after Yes leaves none.
        EXPECT_EQ(testsupport::TableSnapshot(payroll_.path(), {QStringLiteral("MokKodai.db")}).size(), 1);
        QTest::mouseClick(w.deleteButton(6), Qt::LeftButton);
        EXPECT_TRUE(testsupport::TableSnapshot(payroll_.path(), {QStringLiteral("MokKodai.db")}).isEmpty());
        EXPECT_EQ(prompter_.texts(), (QStringList{QStringLiteral("Ar tikrai pašalinti šį įrašą ?"),
                                                  QStringLiteral("Ar tikrai pašalinti šį įrašą ?")}));
        w.pages()->setCurrentIndex(7);
        w.receiptCodeEdit()->setFocus();
        QTest::keyClicks(w.receiptCodeEdit(), QStringLiteral("IP"));
        w.receiptsBox()->setFocus();
        // Space toggles the box, so the stored true below also shows that it began unticked.
        QTest::keyClick(w.receiptsBox(), Qt::Key_Space);
        w.close();
    }
    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString(QStringLiteral("BuhImportas"), QStringLiteral("IplaukuMokKodas")), QStringLiteral("IP"));
    // The fallback is false, so true can come only from a stored value.
    EXPECT_TRUE(pdb.readBool(QStringLiteral("BuhImportas"), QStringLiteral("FormuotiIplaukas"), false));
    // A second window must fill its boxes from the ini file, since it shares no state with the
    // first one.
    exchange::TfImpKodai again(dataFolder(), pdbPath(), payroll_.path());
    EXPECT_EQ(again.receiptCodeEdit()->text(), QStringLiteral("IP"));
    EXPECT_TRUE(again.receiptsBox()->isChecked());
}

}  // namespace
