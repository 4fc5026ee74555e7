/*
 * Opens the depreciation listing windows after their parameter dialog and checks what they show,
 * print and export. The dialog, filled in by keys, leaves the period and codes in the shared
 * report parameters, from which the window opened next builds its rows. So runDialog comes before
 * open, and a later dialog run must not disturb a window already open. Printing goes through a
 * hook that copies the header slots and rows into strings for the tests to compare.
 */
#include "fa_window_fixture.h"

#include "fixedassets/report_company.h"

#include "core/session_state.h"
#include "fixedassets/reports/depreciation_listing.h"
#include "fixedassets/reports/listing_print.h"
#include "fixedassets/reports/report_parameters.h"
#include "fixedassets/ui/reports/listing_windows.h"
#include "fixedassets/ui/reports/report_dialogs.h"
#include "platform/excel/workbook.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "printforms/registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace fixedassets;

namespace {

class ListingWindows : public fatest::ReportCompany<fatest::WindowFixture> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        addReportCompany();
        // The parameters are global and outlive a test; without the reset, a period or code typed
        // in one test could carry over to the next.
        reportParameters() = FixedAssetReportParameters();
        printforms::PrintingWindows p;
        p.showFormList = [this](int type, int copies, const printforms::PrintSource *source) {
            formLists << type;
            // The container lives only for this call, so what the tests need is copied out as
            // text. printedRows holds the last print only, while formLists keeps adding up.
            auto c = printforms::CreateContainer(type);
            ASSERT_TRUE(c) << type;
            c->prepare(copies, source);
            printedHeader = c->slot(101) + u'|' + c->slot(102) + u'|' + c->slot(103);
            printedRows.clear();
            for (int i = 0; i < c->rows().count(); ++i)
                printedRows << c->rows().at(i).GetValue(123) + u'|' + c->rows().at(i).GetValue(125).trimmed() + u'|' +
                                   c->rows().at(i).GetValue(30);
        };
        printforms::SetPrintingWindows(p);
    }
    // The hook captures this fixture and must not outlive it.
    void TearDown() override {
        printforms::SetPrintingWindows({});
        WindowFixture::TearDown();
    }
    // TITDialogas as the report menu shows it, typed by keys: the period, the codes, Enter to "&Taip".
    void runDialog(const char *caller, int help, const QString &period, const QString &codes) {
        // Shown with show() and not exec(), the dialog does not block, so the helper can type into
        // it and read result() afterwards.
        TITDialogas d(host.get());
        d.setProperty("callerFormName", QString::fromLatin1(caller));
        d.setProperty("helpContext", help);
        d.show();
        QApplication::processEvents();
        typeKeys(d.Edit2, period);
        QTest::keyClick(d.Edit2, Qt::Key_Return);
        typeKeys(d.Edit1, codes);
        // Enter moves the focus from field to field; the limit of 12 ends the loop should it never
        // reach btnTaip.
        for (int i = 0; i < 12 && QApplication::focusWidget() != d.btnTaip; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(d.btnTaip, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(d.result(), QDialog::Accepted);
        d.close();
        // The main window must be active again before the next keys and actions are sent. A failed
        // ASSERT here ends only the helper; the test goes on.
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    // Keeps the rows with text in cell 2 or 3, the inventory number and the name, so blank rows
    // drop out while headings and totals stay. Cells 2 to 7 are joined: number, name and four
    // amounts. Positions in this list therefore differ from grid rows.
    static QStringList cardLines(const ListingWindow *w) {
        QStringList out;
        for (const QStringList &cells : w->printedGrid()) {
            if (cells.at(2).trimmed().isEmpty() && cells.at(3).trimmed().isEmpty()) continue;
            QStringList t;
            for (const QString &c : cells) t << c.trimmed();
            out << t.mid(2, 6).join(u'|');
        }
        return out;
    }
    QList<int> formLists;
    QString printedHeader;
    QStringList printedRows;
};

TEST_F(ListingWindows, LocationListingByKeysShowsTheQuarterAndPrintsType60) {
    core::companySettings().currencySign = QStringLiteral("EUR");  // the base currency
    runDialog("frmItAtBuv", 60080, "2024.04.01-2024.06.30", "3");
    auto *w = open<ListingWindow>("TfrmItAtBuv");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Nusidėvėjimas pagal turto buvimo vietas");
    EXPECT_EQ(w->Panel5->text(), "( už 2024.04.01-2024.06.30 )");
    EXPECT_EQ(w->findChild<QLabel *>("Panel14")->text(), "( EUR )");
    // The last amount is the first less the third: -1320.00 - (-53.00) = -1267.00. In the totals
    // these three columns come from 205 alone, without the negative cards, yet the second amount
    // sums all three cards: 33.00 + 0.00 + 128.00 = 161.00.
    EXPECT_EQ(cardLines(w), (QStringList{
                                "|3: Sandėlis||||",
                                "101|Turtas 101|-1320.00|33.00|-53.00|-1267.00",
                                "102|Turtas 102|-800.00|0.00|-300.00|-500.00",
                                "205|Turtas 205|2640.00|128.00|248.00|2392.00",
                                "|Iš viso:|2640.00|161.00|248.00|2392.00",
                                "|IŠ VISO ĮMONĖJE:|2640.00|161.00|248.00|2392.00",
                            }));
    EXPECT_TRUE(enabled(core::ActionSpausdinti));
    EXPECT_TRUE(enabled(core::ActionNutraukti));
    EXPECT_FALSE(enabled(core::ActionGerai));
    EXPECT_EQ(core::session().ActiveFormName, "frmItAtBuv");
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists, QList<int>{60});
    EXPECT_EQ(printedHeader, "( už 2024.04.01-2024.06.30 )|(detaliai)|");
    // One printed row per grid row, blank and heading rows included, so an index means the same in
    // both: row 1 is the location heading, row 2 card 101.
    ASSERT_EQ(printedRows.size(), w->sgA->rowCount());
    // Row 0 is empty; card rows carry the card's variables (slot 30, its number).
    EXPECT_EQ(printedRows.at(0), "||");
    EXPECT_EQ(printedRows.at(2), "101|-1320.00|101");
    press(core::ActionNutraukti);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_TRUE(reportParameters().condition.isEmpty());
}

TEST_F(ListingWindows, SupplierListingByKeysGroupsBySupplierAndPrintsType21) {
    namespace AM = ddf::AMORT;
    insert(ddf::Pirktiek::table_, {{ddf::Pirktiek::Tpkodas, 7}, {ddf::Pirktiek::TPav, "UAB Tiekėjas"}});
    card("301", {{AM::PradVerte, 500.0}, {AM::PirkData, "2024.02.01"}, {AM::TieKodas, 7}});
    // Differs from 301 in supplier and price, so a listing that ignored the typed code 7 would
    // show it.
    card("302", {{AM::PradVerte, 90.0}, {AM::PirkData, "2024.02.01"}, {AM::TieKodas, 8}});
    runDialog("frmITPriemone", 60050, "2024.04.01-2024.06.30", "7");
    auto *w = open<ListingWindow>("TfrmITPriemone");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Nusidėvėjimas pagal priemones");
    // Only the supplier typed; the card of supplier 8 and those without one are left out.
    const QStringList lines = cardLines(w);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(0).contains("UAB Tiekėjas")) << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(1), "301|Turtas 301|500.00|0.00|0.00|500.00");
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists, QList<int>{21});
    EXPECT_EQ(printedHeader, "( už 2024.04.01-2024.06.30 )||");
    EXPECT_EQ(printedRows.at(2), "301|500.00|301");
    press(core::ActionNutraukti);
}

TEST_F(ListingWindows, TwoWindowsPrintAndExportTheirOwnRowsAsEdited) {
    runDialog("frmItAtBuv", 60080, "2024.04.01-2024.06.30", "3");
    auto *quarter = open<ListingWindow>("TfrmItAtBuv");
    // This dialog overwrites the shared parameters while the first window is open; that window
    // must still print its own quarter, with 205 at 2640.00 and not 2400.00.
    runDialog("frmItAtBuv", 60080, "2024.01.01-2024.03.31", "3");
    auto *first = open<ListingWindow>("TfrmItAtBuv");
    ASSERT_TRUE(quarter && first);
    ASSERT_NE(quarter, first);
    // A cell typed by the user prints and exports as typed.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(quarter->parentWidget()));
    // Actions go to the active subwindow, so the switch has to take effect before each print.
    QApplication::processEvents();
    quarter->sgA->setCurrentCell(2, 3);
    quarter->sgA->setFocus();
    QTest::keyClick(quarter->sgA, Qt::Key_F2);
    auto *editor = quarter->sgA->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeKeys(editor, "Staklės");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(quarter->sgA->item(2, 3)->text(), "Staklės");
    press(core::ActionSpausdinti);
    EXPECT_TRUE(printedRows.contains("205|2640.00|205"));
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    QApplication::processEvents();
    press(core::ActionSpausdinti);
    // The first quarter: 205 before its change, 101 still in use, 102 not bought yet.
    EXPECT_TRUE(printedRows.contains("205|2400.00|205")) << printedRows.join(", ").toStdString();
    EXPECT_TRUE(printedRows.contains("101|1320.00|101"));
    excel::Workbook book;
    // Grid row r lands in sheet row r + 5 and column c in column c + 1, so the residual value of
    // 205, at grid row 4 and column 7, is cell (9, 8).
    WriteListingSheet(book.activeSheet(), quarter->kind(), quarter->printedGrid(), quarter->Panel5->text(),
                      quarter->residualHeading());
    const excel::Sheet &s = book.activeSheet();
    EXPECT_EQ(s.cell(2, 1).text, "( už 2024.04.01-2024.06.30 )");
    EXPECT_EQ(s.cell(2, 10).text, "Lik. vertė");
    EXPECT_EQ(s.cell(4, 6).text, "N. per laikt.");
    EXPECT_EQ(s.cell(7, 4).text, "Staklės");  // grid row 2 in row 7
    EXPECT_EQ(s.cell(7, 3).text, "101");      // the inventory number stays a text
    EXPECT_DOUBLE_EQ(s.cell(7, 5).number, -1320.0);
    EXPECT_DOUBLE_EQ(s.cell(9, 8).number, 2392.0);
    EXPECT_GT(s.columnWidth(6), 0);
}

TEST_F(ListingWindows, BalanceAccountListingSwitchesBetweenItsTwoAccounts) {
    runDialog("frmITbalSas", 60010, "2024.01.01-2024.03.31", "");
    auto *w = open<ListingWindow>("TfrmITbalSas");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->rbNS->isChecked());
    EXPECT_EQ(w->Panel4->text(), "Nusidėvėjimas pagal balansines sąskaitas ( nusidėvėjimo )");
    // Total lines such as "Iš viso:" also have a colon in cell 3 but carry an amount in cell 4;
    // requiring that cell to be empty leaves only the account headings. The grid is read anew at
    // each call, so the result follows the switch.
    auto headers = [w] {
        QStringList out;
        for (const QStringList &cells : w->printedGrid())
            if (cells.at(3).contains(u':') && cells.at(2).isEmpty() && cells.at(4).isEmpty()) out << cells.at(3).trimmed();
        return out;
    };
    EXPECT_EQ(headers(), (QStringList{"1219:", "1229:"}));
    QTest::mouseClick(w->rbSS, Qt::LeftButton);
    EXPECT_EQ(w->kind(), 1);
    EXPECT_EQ(w->Panel4->text(), "Nusidėvėjimas pagal balansines sąskaitas ( sąnaudų )");
    EXPECT_EQ(headers(), (QStringList{"6113:", "6115:"}));
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists, QList<int>{46});
    // This form has the title in slot 101, which puts the period in 102 and "(detaliai)" in 103;
    // type 60 has the period in 101.
    EXPECT_EQ(printedHeader,
              "Nusidėvėjimas pagal balansines sąskaitas ( sąnaudų )|( už 2024.01.01-2024.03.31 )|(detaliai)");
}

TEST_F(ListingWindows, FuturePeriodListingAndAPeriodThatIsNoPeriod) {
    namespace AM = ddf::AMORT;
    // The cards below test the edges of the period: 902 is liquidated one day before the start,
    // 904 on the first day itself, which still counts, and 903 is bought one day after the end.
    card("901", {{AM::Stovis, 9}, {AM::PradVerte, 100.0}, {AM::PirkData, "2024.01.01"}});
    card("902", {{AM::Stovis, 9}, {AM::PradVerte, 100.0}, {AM::PirkData, "2024.01.01"}, {AM::LikvData, "2024.03.31"}});
    card("903", {{AM::Stovis, 9}, {AM::PradVerte, 100.0}, {AM::PirkData, "2024.07.01"}});
    card("904", {{AM::Stovis, 9}, {AM::PradVerte, 100.0}, {AM::PirkData, "2024.01.01"}, {AM::LikvData, "2024.04.01"}});
    runDialog("frmITAtSan", 60100, "2024.04.01-2024.06.30", "");
    auto *w = open<ListingWindow>("TfrmITAtSan");
    ASSERT_TRUE(w);
    QStringList numbers;
    for (const QStringList &cells : w->printedGrid())
        if (!cells.at(2).trimmed().isEmpty()) numbers << cells.at(2);
    // Bought after the end (903) or liquidated before the start (902): left out.
    EXPECT_EQ(numbers, (QStringList{"901", "904"}));
    // A period text that is no period opens no window.
    reportParameters().periodText = QStringLiteral("a-b");
    // The text went straight into the parameters, past the dialog, so the refusal comes on
    // opening. The listing opened earlier stays, hence the comparison with the count before.
    const int before = int(area->subWindowList().size());
    EXPECT_EQ(core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfrmItAtBuv")), area), nullptr);
    EXPECT_EQ(int(area->subWindowList().size()), before);
    EXPECT_EQ(prompter_.texts().last(), "Neteisingai įvedėte duomenis. Taisykite !!! ");
}

}  // namespace
