// The sales import by contracts as a person uses it, opened by its class
// name: the workbook typed, the department, the service, the proposed
// document number and the date moved through with Enter, the month picked
// by typing, Enter on "Atrinkti" and on "Suformuoti dokumentus"; the boxes
// remembered and the next document number proposed.
#include "exchange/ui/contract_sales_window.h"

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
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Seeds everything one contract sale needs: the accounts, number settings, customer, department,
// service with its group and VAT code, and the contract itself.
class ContractSalesWindowTest : public testsupport::ExchangeWindowFixture {
protected:
    void SetUp() override {
        // The date given here becomes the window's today, seen later as 2024.04.02 in the date
        // box.
        startWindows(QDate(2024, 4, 2));
        core::CompanySettings &cs = core::companySettings();
        // Company settings are global, so all sales accounts are cleared before two are set;
        // values left by another test could otherwise take part.
        cs.salesAccounts.fill(QString());
        cs.salesAccounts[0] = QStringLiteral("2410");
        cs.salesAccounts[1] = QStringLiteral("4492");
        // The tables are emptied before any row is added; done later, this would remove the seeded
        // rows as well.
        for (const char *t : {"PARDSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db",
                              "param.db", "DokumentNr.db", "sutart1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"2410", "4492", "5000"}) add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // Source of the proposed document number: prefix PF, last number 41, width 5, which gives
        // PF00042.
        add("param.db", {{"Kodas", 106}, {"Lauk1", "PF"}, {"Lauk2", "41"}, {"Pav2", "5"}});
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", "UAB Pirmas"}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        // Service 20 leads through LNr 4 to sales account 5000 and through PVMKodas 1 to 21
        // percent VAT on account 4492; all three rows are needed to form the document.
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PardSa", "5000"}});
        add("prekes.db", {{"PrKodas", 20}, {"PrPav", "Nuoma"}, {"LNr", 4}, {"PVMKodas", 1}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpard", "4492"}});
        // The workbook knows the contract as "S-1", while the formed sale stores its number 10;
        // this row links the two and leads to customer 601.
        add("sutart1.db", {{"PirkPard", 0}, {"Numeris", 10}, {"Pakeitimas", 0}, {"Klientas", 601}, {"SutNumeris", "S-1"}});
    }
};

TEST_F(ContractSalesWindowTest, SelectedAndFormedByKeys) {
    const QString path = work_.filePath(QStringLiteral("sutartys.xlsx"));
    {
        // The data is on the second sheet, named "kovas", and the other one is empty, so a row in
        // the grid shows that the sheet was found by the month's name and not by its position as
        // third month.
        excel::Workbook wb;
        wb.addSheet(QStringLiteral("vasaris"));
        excel::Sheet &s = wb.addSheet(QStringLiteral("kovas"));
        // Row 13 is the one filled line: contract S-1 with 100 before VAT and 121 with it.
        s.setNumber(13, 1, 1);
        s.setText(13, 3, QStringLiteral("S-1"));
        s.setText(13, 5, QStringLiteral("P1"));
        s.setNumber(13, 6, 100);
        s.setNumber(13, 7, 121);
        // A zero in the first column of row 14 adds no line: the grid ends up with one row.
        s.setNumber(14, 1, 0);
        wb.save(path);
    }
    // Opened by class name through the registry; QPointer lets the test see the window deleted
    // after closing, and a wrong class gives null.
    QPointer<exchange::TfImportEksKom> w =
        qobject_cast<exchange::TfImportEksKom *>(core::FormRegistry::instance().open(QStringLiteral("TfImportEksKom"), nullptr));
    ASSERT_FALSE(w.isNull());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->documentNumberEdit()->text(), QStringLiteral("PF00042"));
    EXPECT_EQ(w->dateEdit()->text(), QStringLiteral("2024.04.02"));
    // The month starts at January although the clock says April, so it does not follow the date
    // and has to be chosen.
    EXPECT_EQ(w->monthBox()->currentText(), QStringLiteral("sausis"));

    w->fileEdit()->setFocus();
    QTest::keyClicks(w->fileEdit(), path);
    QTest::keyClick(w->fileEdit(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->departmentEdit());
    QTest::keyClicks(w->departmentEdit(), QStringLiteral("1"));
    // In these boxes Enter moves on as Tab does, so the whole form can be filled without leaving
    // the keyboard's main keys.
    QTest::keyClick(w->departmentEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->serviceEdit());
    QTest::keyClicks(w->serviceEdit(), QStringLiteral("20"));
    QTest::keyClick(w->serviceEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->documentNumberEdit());
    // Passed through without typing, so the proposed PF00042 is the number the document gets.
    QTest::keyClick(w->documentNumberEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->dateEdit());
    // The box already holds today's date; selecting it lets the typed one replace it.
    w->dateEdit()->selectAll();
    QTest::keyClicks(w->dateEdit(), QStringLiteral("2024.03.31"));
    QTest::keyClick(w->dateEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->monthBox());
    // A combo box picks its item by the letters typed, so the full word selects March without
    // opening the list.
    QTest::keyClicks(w->monthBox(), QStringLiteral("kovas"));
    EXPECT_EQ(w->monthBox()->currentText(), QStringLiteral("kovas"));
    QTest::keyClick(w->monthBox(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->selectButton());
    QTest::keyClick(w->selectButton(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenys atrinkti sėkmingai.")});
    QAbstractItemModel *grid = w->grid()->model();
    // The row count is asserted first, as reading a cell of an empty grid would only give an empty
    // text and hide the cause.
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->data(grid->index(0, 4)).toString(), QStringLiteral("PF00042"));

    QTest::keyClick(w->selectButton(), Qt::Key_Tab);
    // One more control stands between the two buttons, so the second Tab goes to whatever has the
    // focus.
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->formButton());
    QTest::keyClick(w->formButton(), Qt::Key_Return);
    // value(1) gives an empty text when there is no second message, so a missing one fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(prompter_.texts().value(1), QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0."));
    {
        // pard1.db was emptied, so the formed document has key 1. It carries the number shown in
        // the grid, contract 10 and the sum with VAT.
        const auto sale = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {1});
        ASSERT_TRUE(sale.has_value());
        EXPECT_EQ(sale->text("DokumentoNr"), QStringLiteral("PF00042"));
        EXPECT_EQ(sale->integer("Sutartis"), 10);
        EXPECT_DOUBLE_EQ(sale->number("Suma"), 121.0);
        EXPECT_FALSE(sale->boolean("BuhPoz"));
    }
    // Forming used up PF00042, so the open window already proposes the next number.
    EXPECT_EQ(w->documentNumberEdit()->text(), QStringLiteral("PF00043"));
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
        w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfImportEksKom.png"));
    w->close();
    // Delivers the deletion posted by close(), since no event loop runs between the two lines.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());

    // Created directly instead of through the registry; the file, service and month come from the
    // settings stored by the first window.
    exchange::TfImportEksKom again(dataFolder(), pdbPath());
    EXPECT_EQ(again.fileEdit()->text(), path);
    EXPECT_EQ(again.serviceEdit()->text(), QStringLiteral("20"));
    EXPECT_EQ(again.monthBox()->currentText(), QStringLiteral("kovas"));
}

}  // namespace
