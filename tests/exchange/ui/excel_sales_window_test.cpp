// The service-invoice workbook import as a person uses it, opened by its
// class name: the workbook typed, Tab to the department ('+' opens the
// departments), the five service codes typed with Enter ('+' opens the
// goods), Enter on "Atrinkti" stages the row into the grid, the box ticked
// and Enter on "Suformuoti dokumentus" forms it confirmed; the boxes
// remembered. Between the two steps the staged date, name, document number
// and comment are typed over in the grid (a date that is no date refused).
#include "exchange/ui/excel_sales_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "support/qstring_text.h"
#include "support/exchange_window_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each key to the widget with the focus, the cell editor once a key opened it.
void typeIntoGrid(const QString &text) {
    // The focus is looked up for each character: the first goes to the grid and opens an editor,
    // and the rest go to that editor.
    for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

// Prepares a company in which one workbook row can become a sales invoice: the buyer, the
// department, five services and a VAT rate of 21 % exist. Invoice 300 is already there, so the
// numbers the tests expect start from 301. The base fixture supplies the folders, the prompter and
// the helper that adds rows.
class ExcelSalesWindowTest : public testsupport::ExchangeWindowFixture {
protected:
    void SetUp() override {
        startWindows(QDate(2024, 3, 25));
        core::CompanySettings &cs = core::companySettings();
        // Clears every sales account first, so that only the two set below count; both are among
        // the SASK.DB rows added further down.
        cs.salesAccounts.fill(QString());
        cs.salesAccounts[0] = QStringLiteral("2410");
        cs.salesAccounts[1] = QStringLiteral("4492");
        for (const char *t : {"PARDSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"2410", "4492", "5000"}) add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ikodas", "111111111"}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PardSa", "5000"}});
        // Five services, 20 to 24, one for each service edit of the window, all in group 4 and
        // with VAT code 1.
        for (int g = 20; g <= 24; ++g) add("prekes.db", {{"PrKodas", g}, {"PrPav", "Paslauga"}, {"LNr", 4}, {"PVMKodas", 1}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpard", "4492"}});
        // The highest invoice number in use, from which the window works out the next one, 301.
        add("pard1.db", {{"FaktNr", 300}, {"FaktD", "2024.03.01"}, {"TpKodas", 601}});
    }
};

TEST_F(ExcelSalesWindowTest, SelectedAndFormedByKeys) {
    const QString path = work_.filePath(QStringLiteral("kovas.xlsx"));
    {
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Kovas"));
        // The row carries the buyer's code and name, the comment, the document number and the date
        // in columns 6 to 10, and the amounts after them.
        s.setText(2, 6, QStringLiteral("111111111"));
        s.setText(2, 7, QStringLiteral("UAB Pirkėjas"));
        s.setText(2, 8, QStringLiteral("Kovo nuoma"));
        s.setText(2, 9, QStringLiteral("SF-1"));
        s.setText(2, 10, QStringLiteral("2024.03.10"));
        s.setNumber(2, 11, 100);
        s.setNumber(2, 15, 10);
        // The VAT of both amounts together: 21 % of 100 + 10 is 23.1.
        s.setNumber(2, 16, 23.1);
        wb.save(path);
    }
    QPointer<exchange::TfImportPardKordiva> w =
        qobject_cast<exchange::TfImportPardKordiva *>(core::FormRegistry::instance().open(QStringLiteral("TfImportPardKordiva"), nullptr));
    ASSERT_FALSE(w.isNull());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pardavimų importas"));
    // Offered on opening, before any input: 300 + 1.
    EXPECT_EQ(w->numberEdit()->text(), QStringLiteral("301"));

    w->fileEdit()->setFocus();
    QTest::keyClicks(w->fileEdit(), path);
    QTest::keyClick(w->fileEdit(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->departmentEdit());
    QTest::keyClick(w->departmentEdit(), Qt::Key_Plus);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    // Kind 16 is the list of departments; the service edits below open kind 42, the goods.
    EXPECT_EQ(core::pickListWindow().kind(), 16);
    core::pickListWindow().hide();
    // The pick list was the active window, so activation and focus are given back before the code
    // is typed.
    w->activateWindow();
    w->departmentEdit()->setFocus();
    QTest::keyClicks(w->departmentEdit(), QStringLiteral("1"));
    QTest::keyClick(w->departmentEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->serviceEdit(0));
    // The name is found from the typed code 1 when Enter leaves the edit.
    EXPECT_EQ(w->departmentName()->text(), QStringLiteral("Centras"));
    QTest::keyClick(w->serviceEdit(0), Qt::Key_Plus);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 42);
    core::pickListWindow().hide();
    w->activateWindow();
    w->serviceEdit(0)->setFocus();
    for (int i = 0; i < 5; ++i) {
        // Checked on every turn, so if Enter stops moving the focus on, the test ends at that edit
        // and no code lands in the wrong one.
        ASSERT_EQ(w->focusWidget(), w->serviceEdit(i));
        QTest::keyClicks(w->serviceEdit(i), QString::number(20 + i));
        QTest::keyClick(w->serviceEdit(i), Qt::Key_Return);
    }
    // Enter in the fifth service edit leads on to the button, so no Tab is needed.
    ASSERT_EQ(w->focusWidget(), w->selectButton());
    QTest::keyClick(w->selectButton(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenys atrinkti sėkmingai.")});
    QAbstractItemModel *grid = w->grid()->model();
    ASSERT_EQ(grid->rowCount(), 1);
    // The staged row already carries its future invoice number, 301, though nothing is formed yet.
    EXPECT_EQ(grid->data(grid->index(0, 0)).toString(), QStringLiteral("301"));
    EXPECT_EQ(grid->data(grid->index(0, 4)).toString(), QStringLiteral("SF-1"));

    // Past the number box and the button to the check box, ticked; back to the button.
    QTest::keyClick(w->selectButton(), Qt::Key_Tab);
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->confirmBox());
    QTest::keyClick(w->confirmBox(), Qt::Key_Space);
    // The box stands after the form button in the tab order, so one step back returns to it.
    QTest::keyClick(w->confirmBox(), Qt::Key_Backtab);
    ASSERT_EQ(w->focusWidget(), w->formButton());
    QTest::keyClick(w->formButton(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts().size(), 2);
    EXPECT_EQ(prompter_.texts().value(1), QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0."));
    // 100 of service 20 and 10 of service 24, each with 21 % VAT.
    {
        const auto sale = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {301});
        ASSERT_TRUE(sale.has_value());
        EXPECT_EQ(sale->text("DokumentoNr"), QStringLiteral("SF-1"));
        // BuhPoz is set because the box was ticked before forming.
        EXPECT_TRUE(sale->boolean("BuhPoz"));
        // The total with VAT: 100 gives 121 and 10 gives 12.1, together 133.1.
        EXPECT_DOUBLE_EQ(sale->number("Suma"), 133.1);
        EXPECT_DOUBLE_EQ(sale->number("PVMSu"), 23.1);
    }
    // 301 is taken by the new invoice, so the window moves on to the next number by itself.
    EXPECT_EQ(w->numberEdit()->text(), QStringLiteral("302"));
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
        w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfImportPardKordiva.png"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());

    // A second window on the same .pdb, built after the first was deleted, so what it shows was
    // read from storage.
    exchange::TfImportPardKordiva again(dataFolder(), pdbPath());
    EXPECT_EQ(again.fileEdit()->text(), path);
    EXPECT_EQ(again.departmentEdit()->text(), QStringLiteral("1"));
    // The last of the five edits is checked, with 20 + 4 = 24.
    EXPECT_EQ(again.serviceEdit(4)->text(), QStringLiteral("24"));
    EXPECT_TRUE(again.confirmBox()->isChecked());
    EXPECT_EQ(again.numberEdit()->text(), QStringLiteral("302"));
}

TEST_F(ExcelSalesWindowTest, StagedValuesTypedOverInTheGrid) {
    const QString path = work_.filePath(QStringLiteral("kovas.xlsx"));
    {
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Kovas"));
        s.setText(2, 6, QStringLiteral("111111111"));
        s.setText(2, 7, QStringLiteral("UAB Pirkėjas"));
        s.setText(2, 8, QStringLiteral("Kovo nuoma"));
        s.setText(2, 9, QStringLiteral("SF-1"));
        s.setText(2, 10, QStringLiteral("2024.03.10"));
        // Only the first service has an amount here, so the formed total depends on that one
        // number.
        s.setNumber(2, 11, 100);
        wb.save(path);
    }
    exchange::TfImportPardKordiva w(dataFolder(), pdbPath());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.fileEdit()->setFocus();
    QTest::keyClicks(w.fileEdit(), path);
    w.departmentEdit()->setFocus();
    QTest::keyClicks(w.departmentEdit(), QStringLiteral("1"));
    QTest::keyClick(w.departmentEdit(), Qt::Key_Return);
    for (int i = 0; i < 5; ++i) {
        QTest::keyClicks(w.serviceEdit(i), QString::number(20 + i));
        QTest::keyClick(w.serviceEdit(i), Qt::Key_Return);
    }
    QTest::keyClick(w.selectButton(), Qt::Key_Return);
    ASSERT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenys atrinkti sėkmingai.")});
    QTableView *grid = w.grid();
    QAbstractItemModel *m = grid->model();
    ASSERT_EQ(m->rowCount(), 1);
    // These columns are read-only, which is why Enter later goes from column 1 to 3, 4 and 6. The
    // column number is printed when a check fails.
    for (int c : {0, 2, 5}) EXPECT_FALSE(m->flags(m->index(0, c)) & Qt::ItemIsEditable) << c;

    w.activateWindow();  // the progress window of the selection had it
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    grid->setFocus();
    grid->setCurrentIndex(m->index(0, 1));
    // Forgets the message of the selection, so the next comparison sees only what the typing in
    // the grid brings.
    prompter_.asked.clear();
    // A well-formed text that is no calendar date, since February 2024 ends on the 29th.
    typeIntoGrid(QStringLiteral("2024.02.30"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Neteisingai įvedėte duomenis. Taisykite !!! ")});
    // The refused cell stays current, so the corrected date can be typed straight away.
    EXPECT_EQ(grid->currentIndex(), m->index(0, 1));
    typeIntoGrid(QStringLiteral("2024.03.15"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Column 2 cannot be edited, so an accepted Enter skips it.
    ASSERT_EQ(grid->currentIndex(), m->index(0, 3));
    typeIntoGrid(QStringLiteral("UAB Kitas"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(grid->currentIndex(), m->index(0, 4));
    typeIntoGrid(QStringLiteral("SF-7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Column 5 is skipped in the same way.
    ASSERT_EQ(grid->currentIndex(), m->index(0, 6));
    typeIntoGrid(QStringLiteral("Balandis"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter in the last editable cell must not add an empty row to the staged ones.
    EXPECT_EQ(m->rowCount(), 1);

    w.formButton()->setFocus();
    QTest::keyClick(w.formButton(), Qt::Key_Return);
    // last() is used because the refusal of the wrong date is still in the list.
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0."));
    const auto sale = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {301});
    ASSERT_TRUE(sale.has_value());
    // The typed date replaces the 2024.03.10 of the workbook.
    EXPECT_EQ(sale->date("FaktD"), QDate(2024, 3, 15));
    // The buyer is still the one of code 601; the name typed in the grid stands on the invoice
    // instead of the one from the workbook.
    EXPECT_EQ(sale->text("TPav"), QStringLiteral("UAB Kitas"));
    EXPECT_EQ(sale->text("DokumentoNr"), QStringLiteral("SF-7"));
    EXPECT_EQ(sale->text("Tekstas"), QStringLiteral("Balandis"));
    // 100 of service 20 with 21 % VAT.
    EXPECT_DOUBLE_EQ(sale->number("Suma"), 121.0);
    w.close();
}

}  // namespace
