/*
 * The tests cover the report windows on the state and movement of fixed assets, and the date
 * dialog in front of one of them. A report reads its date, period and codes from the shared
 * reportParameters(), fills a text grid, and from that grid serves both the printed form and the
 * Excel sheet, so a cell retyped by the user reaches both. Printing is caught by a callback that
 * SetUp installs: it builds the form's container and keeps its slots for comparison. TearDown must
 * remove the callback, since it points into the test object.
 */
#include "fa_window_fixture.h"

#include "core/session_state.h"
#include "fixedassets/reports/report_parameters.h"
#include "fixedassets/reports/report_sheet.h"
#include "fixedassets/ui/reports/status_windows.h"
#include "platform/excel/workbook.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "printforms/registry.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class StatusWindows : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The reports read these parameters when they open, so each test starts from the defaults
        // and sets just what it needs.
        reportParameters() = FixedAssetReportParameters();
        insert(ddf::Padal::table_, {{ddf::Padal::Kodas, 1}, {ddf::Padal::Pava, "Gamyba"}});
        // Card 402 is built to be used up: 650 less the change of 50 gives 600, exactly the sum of
        // its twelve monthly amounts of 50.
        card("402", {{AM::PradVerte, 650.0}, {AM::PirkData, "2023.05.10"}, {AM::Padal, 1}});
        double total = 0;
        // Months 2023.06 to 2024.05. The running total is raised inside the argument, so the first
        // row already carries 50 and the last one 600.
        for (int i = 0; i < 12; ++i)
            element("402", QDate(2023, 6, 1).addMonths(i).toString("yyyy.MM"), 50.0, total += 50.0);
        valueChange("402", 1, "2024.03.01", -50.0);
        // The counterpart that still has value left: 500 less the opening 100 is 400.
        card("403", {{AM::PradVerte, 500.0}, {AM::PradNusdv, 100.0}, {AM::PirkData, "2023.05.10"}, {AM::Padal, 1}});
        printforms::PrintingWindows p;
        // Stands in for the form list the user would see. It records the form type, then prepares
        // a container from the report as a real printout would need.
        p.showFormList = [this](int type, int copies, const printforms::PrintSource *source) {
            formLists << type;
            auto c = printforms::CreateContainer(type);
            // Inside the lambda a failed ASSERT leaves just the lambda; the test itself goes on to
            // its own checks.
            ASSERT_TRUE(c) << type;
            c->prepare(copies, source);
            header = c->slot(101);
            // The rows of the previous form are dropped, while formLists keeps growing through the
            // test.
            printed.clear();
            // A printed row becomes "123|127|130|30" by slot number. Slot 127 may hold a padded
            // amount, so it is trimmed.
            for (int i = 0; i < c->rows().count(); ++i)
                printed << c->rows().at(i).GetValue(123) + u'|' + c->rows().at(i).GetValue(127).trimmed() + u'|' +
                               c->rows().at(i).GetValue(130) + u'|' + c->rows().at(i).GetValue(30);
        };
        printforms::SetPrintingWindows(p);
    }
    void TearDown() override {
        // Done before the base class tears down, because the callback writes to members of this
        // object.
        printforms::SetPrintingWindows({});
        WindowFixture::TearDown();
    }
    // F2 on the current cell, the old text selected away, the keys, Enter.
    static void retypeCell(QTableWidget *grid, const QString &text) {
        // F2 opens the cell's editor, which then exists as a line edit among the grid's children.
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = grid->findChild<QLineEdit *>();
        // A failure here ends the helper and not the calling test, which then fails on the
        // unchanged cell.
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        typeKeys(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The type of each printed form, in order, across the whole test.
    QList<int> formLists;
    // Slot 101 of the last form printed.
    QString header;
    // The rows of the last form printed, one text per row.
    QStringList printed;
};

TEST_F(StatusWindows, DateDialogByKeysThenTheReportPrintsType45AndExports) {
    core::companySettings().currencySign = QStringLiteral("EUR");  // the base currency
    {
        TFrmITDlg1 d(host.get());
        d.setProperty("helpContext", 60110);
        d.show();
        d.activateWindow();
        // Keys and focus need an active window, so the test does not go on without one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(d.windowTitle(), "Pilnai nusidėvėjęs ilgalaikis turtas");
        EXPECT_EQ(d.Edit2->text(), "2025.06.15");  // today
        EXPECT_FALSE(d.Edit1->isVisible());  // "Bendras"
        typeInto(d.Edit2, "2024.06.01");
        // The click lands near the left edge, on the radio button's mark, and not in the middle of
        // a possibly much wider widget.
        QTest::mouseClick(d.RadioGroup1->button(2), Qt::LeftButton, {}, QPoint(8, d.RadioGroup1->button(2)->height() / 2));
        EXPECT_TRUE(d.Edit1->isVisible());
        EXPECT_EQ(d.lblParam->text(), "Padalinys");
        // A department code must be a number, so "x" is refused and the dialog stays open for the
        // next try.
        typeInto(d.Edit1, "x");
        QTest::mouseClick(d.btnBaigti, Qt::LeftButton);
        EXPECT_EQ(prompter_.texts().last(), "Neteisingai įvedėte duomenis. Taisykite !!! ");
        EXPECT_TRUE(d.isVisible());
        typeInto(d.Edit1, "1");
        QTest::keyClick(d.btnBaigti, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(core::session().PeriodDialogConfirmed, 1);
    // The dialog is gone by now; the report window opened next learns the date and the listing
    // type from these shared values alone.
    EXPECT_EQ(reportParameters().reportDate, "2024.06.01");
    EXPECT_EQ(reportParameters().listingType, 2);
    auto *w = open<TfrmNusdTurt>("TfrmNusdTurt");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Panel4->text(), "Pilnai nusidėvėjęs ilgalaikis turtas (pagal padalinius)");
    EXPECT_EQ(w->Panel5->text(), "( 2024.06.01 dienai )");
    // 402 is used up; 403 (500.00 less 100.00) is not.
    ASSERT_EQ(w->sgA->rowCount(), 6);
    EXPECT_EQ(w->sgA->item(1, 3)->text(), "1");
    EXPECT_EQ(w->sgA->item(2, 2)->text(), "402");
    // Amounts in the grid are padded on the left, hence the trimming before the comparison.
    EXPECT_EQ(w->sgA->item(2, 4)->text().trimmed(), "600.00");
    EXPECT_EQ(w->sgA->item(3, 3)->text(), "iš viso pagal 1");
    EXPECT_TRUE(enabled(core::ActionGerai));
    EXPECT_TRUE(enabled(core::ActionSpausdinti));
    EXPECT_FALSE(enabled(core::ActionNaujas));
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists, QList<int>{45});
    EXPECT_EQ(header, "( 2024.06.01 dienai )");
    // The slots take the columns in order: 127 the value less depreciation, 130 empty.
    ASSERT_EQ(printed.size(), 6);
    EXPECT_EQ(printed.at(2), "402|0.00||402");
    excel::Workbook book;
    w->writeSheet(book.activeSheet());
    const excel::Sheet &s = book.activeSheet();
    EXPECT_EQ(s.cell(2, 1).text, "( 2024.06.01 dienai )");
    EXPECT_EQ(s.cell(2, 9).text, "( EUR )");
    EXPECT_EQ(s.cell(4, 6).text, "N. iš viso");
    // The sheet counts from one and starts the grid's rows five lines lower: grid row 2, column 2
    // becomes cell (7, 3).
    EXPECT_EQ(s.cell(7, 3).text, "402");
    // The grid holds text, but the sheet must receive the amount as a number.
    EXPECT_DOUBLE_EQ(s.cell(7, 5).number, 600.0);
    press(core::ActionGerai);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(StatusWindows, DateDialogAccountListBendrasDropsItAndTheCloseBoxConfirmsNothing) {
    const auto showDialog = [this](TFrmITDlg1 &d) {
        d.setProperty("helpContext", 60110);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    };
    const auto click = [](QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); };
    {
        TFrmITDlg1 d(host.get());
        showDialog(d);
        click(d.RadioGroup1->button(1));
        EXPECT_EQ(d.lblParam->text(), "Sąskaita");
        // A single account and a range, with a space after the semicolon: the binds must be the
        // single account followed by both ends of the range.
        typeInto(d.Edit1, "1203; 1204-1205");
        click(d.rbTrumpa);
        QTest::mouseClick(d.btnBaigti, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // A copy, because the dialogs that follow write to the same shared parameters.
    FixedAssetReportParameters p = reportParameters();
    EXPECT_EQ(p.listingType, 1);
    EXPECT_TRUE(p.shortForm);
    QStringList binds;
    // Turned into text so that the comparison does not depend on the type in which an account is
    // bound.
    for (const QVariant &v : p.condition.binds) binds << v.toString();
    EXPECT_EQ(binds, (QStringList{"1203", "1204", "1205"}));
    EXPECT_TRUE(p.condition.lines.join(' ').contains("turtoSask"));
    {
        // "Bendras": whatever the hidden edit holds, no condition; the form kept.
        TFrmITDlg1 d(host.get());
        showDialog(d);
        click(d.RadioGroup1->button(1));
        typeInto(d.Edit1, "1203");
        // The short form is chosen while its group is still visible; the switch to "Bendras" hides
        // the group but must not undo the choice.
        click(d.rbTrumpa);
        click(d.RadioGroup1->button(0));
        EXPECT_FALSE(d.Edit1->isVisible());
        EXPECT_FALSE(d.rgForma->isVisible());
        QTest::mouseClick(d.btnBaigti, Qt::LeftButton);
    }
    p = reportParameters();
    EXPECT_EQ(p.listingType, 0);
    EXPECT_TRUE(p.condition.isEmpty());
    EXPECT_TRUE(p.shortForm);
    {
        TFrmITDlg1 d(host.get());
        showDialog(d);
        d.close();
    }
    // Two dialogs were accepted before this one, so closing has to clear the confirmation and not
    // merely leave it alone.
    EXPECT_EQ(core::session().PeriodDialogConfirmed, 0);
    EXPECT_FALSE(reportParameters().accepted);
}

TEST_F(StatusWindows, ConservedAssetsTodayByKeysPrintType39AndExport) {
    core::companySettings().currencySign = QStringLiteral("EUR");  // the base currency
    auto *w = open<TfrmNeksTurt>("TfrmNeksTurt");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Konservuotas ilgalaikis turtas");
    EXPECT_EQ(w->Panel4->text(), "Konservuotas ilgalaikis turtas");
    EXPECT_EQ(w->Panel5->text(), "( 2025.06.15 dienai )");
    // Neither card has an exploitation date: 402 at 650.00 - 50.00 with its
    // last running total 600.00; 403 at 500.00 with its opening 100.00.
    ASSERT_EQ(w->sgA->rowCount(), 5);
    // Joins the nine cells of a grid row, trimmed, so that one comparison covers the whole line.
    const auto row = [w](int r) {
        QStringList cells;
        for (int c = 0; c < 9; ++c) cells << w->sgA->item(r, c)->text().trimmed();
        return cells.join(u'|');
    };
    // 650 less 50 is 600, and the depreciation of 600 leaves nothing.
    EXPECT_EQ(row(1), "1||402|Turtas 402|600.00|600.00|0.00|0.00|<nėra>");
    EXPECT_EQ(row(2), "2||403|Turtas 403|500.00|100.00|400.00|0.00|<nėra>");
    // The sums of both cards: 600 + 500, 600 + 100 and 0 + 400.
    EXPECT_EQ(row(4), "|||IŠ VISO ĮMONĖJE:|1100.00|700.00|400.00||");
    EXPECT_TRUE(enabled(core::ActionGerai));
    EXPECT_TRUE(enabled(core::ActionSpausdinti));
    EXPECT_FALSE(enabled(core::ActionNaujas));
    // The user clicks the grid's first cell, walks down to 403 and retypes its rest.
    QTest::mouseClick(w->sgA->viewport(), Qt::LeftButton, {}, w->sgA->visualItemRect(w->sgA->item(0, 0)).center());
    // From the clicked cell (0, 0), two steps down and six to the right reach row 2, column 6, the
    // rest of card 403.
    QTest::keyClick(w->sgA, Qt::Key_Down);
    QTest::keyClick(w->sgA, Qt::Key_Down);
    for (int i = 0; i < 6; ++i) QTest::keyClick(w->sgA, Qt::Key_Right);
    EXPECT_EQ(w->sgA->currentRow(), 2);
    EXPECT_EQ(w->sgA->currentColumn(), 6);
    // Lowered from 400.00 to a value that no calculation gives, so finding 399.00 in the form and
    // in the sheet proves that both read the grid.
    retypeCell(w->sgA, "399.00");
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists, QList<int>{39});
    EXPECT_EQ(header, "( 2025.06.15 dienai )");
    // Slot 127 takes column 6, slot 130 stays empty.
    ASSERT_EQ(printed.size(), 5);
    EXPECT_EQ(printed.at(1), "402|0.00||402");
    EXPECT_EQ(printed.at(2), "403|399.00||403");
    excel::Workbook book;
    w->writeSheet(book.activeSheet());
    const excel::Sheet &s = book.activeSheet();
    EXPECT_EQ(s.cell(2, 1).text, "( 2025.06.15 dienai )");
    EXPECT_EQ(s.cell(2, 9).text, "( EUR )");
    EXPECT_EQ(s.cell(4, 3).text, "Inv.Nr.");
    EXPECT_EQ(s.cell(4, 9).text, "Pajm. data");
    EXPECT_EQ(s.cell(7, 3).text, "403");
    EXPECT_DOUBLE_EQ(s.cell(7, 7).number, 399.0);
    EXPECT_EQ(s.cell(7, 9).text, "<nėra>");
    press(core::ActionGerai);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(StatusWindows, NewlyAcquiredOfAQuarterAndReasonByKeysPrintType38AndExport) {
    // Bought on the last day of the quarter, which must still count. The third decimal is there to
    // show the rounding to 100.01.
    card("501", {{AM::PradVerte, 100.006}, {AM::PirkData, "2025.03.31"}, {AM::PirkPriez, 3}});
    // Also bought within the quarter but for another reason, so the filter on reason 3 has to
    // leave it out.
    card("502", {{AM::PradVerte, 200.0}, {AM::PirkData, "2025.01.05"}, {AM::PirkPriez, 1}});
    // Filled in directly, in place of the dialog that would normally write these values.
    FixedAssetReportParameters &p = reportParameters();
    p.windowName = "frmNaujTurt";
    p.periodText = "2025.K1";
    p.code = 3;
    p.codeName = "Pirkta";
    p.accepted = true;
    auto *w = open<TfrmNaujTurt>("TfrmNaujTurt");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Naujai įsigytas turtas");
    EXPECT_EQ(w->Panel4->text(), "Naujai įsigytas ilgalaikis turtas (Pirkta)");
    EXPECT_EQ(w->Panel5->text(), "( už 2025m.  I ketvirtį )");
    ASSERT_EQ(w->sgA->columnCount(), 7);
    ASSERT_EQ(w->sgA->rowCount(), 4);
    EXPECT_EQ(w->sgA->item(1, 2)->text(), "501");
    EXPECT_EQ(w->sgA->item(1, 4)->text(), PaddedAmount(100.006, 10));
    EXPECT_EQ(w->sgA->item(1, 6)->text(), "2025.03.31");
    EXPECT_EQ(w->sgA->item(3, 4)->text(), PaddedAmount(100.01, 10));
    // A click on the grid's first cell, down to 501's name, retyped.
    QTest::mouseClick(w->sgA->viewport(), Qt::LeftButton, {}, w->sgA->visualItemRect(w->sgA->item(0, 0)).center());
    QTest::keyClick(w->sgA, Qt::Key_Down);
    for (int i = 0; i < 3; ++i) QTest::keyClick(w->sgA, Qt::Key_Right);
    EXPECT_EQ(w->sgA->currentColumn(), 3);
    retypeCell(w->sgA, "Staklės");
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists, QList<int>{38});
    EXPECT_EQ(header, "( už 2025m.  I ketvirtį )");
    ASSERT_EQ(printed.size(), 4);
    EXPECT_EQ(printed.at(1), "501|2025.03.31||501");  // slot 127: the purchase date
    // A second container is prepared from the window itself to read slots that the print callback
    // does not keep.
    auto c = printforms::CreateContainer(38);
    c->prepare(1, w);
    EXPECT_EQ(c->slot(102), "(Pirkta)");
    EXPECT_EQ(c->rows().at(1).GetValue(124), "Staklės");
    excel::Workbook book;
    w->writeSheet(book.activeSheet());
    const excel::Sheet &s = book.activeSheet();
    EXPECT_EQ(s.cell(2, 1).text, "( už 2025m.  I ketvirtį )");
    EXPECT_EQ(s.cell(4, 3).text, "Inv.Nr.");
    EXPECT_EQ(s.cell(4, 7).text, "Pirk. data");
    EXPECT_EQ(s.cell(6, 4).text, "Staklės");
    // The sheet carries the rounded 100.01 and not the 100.006 stored on the card.
    EXPECT_DOUBLE_EQ(s.cell(6, 5).number, 100.01);
    press(core::ActionGerai);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(StatusWindows, NewlyAcquiredTitleSlotAndAPeriodThatIsNone) {
    // A single month this time, with neither a code nor a reason name, so the title and slot 102
    // must do without the brackets.
    reportParameters().periodText = "2025.03";
    auto *w = open<TfrmNaujTurt>("TfrmNaujTurt");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Panel4->text(), "Naujai įsigytas ilgalaikis turtas");  // no reason
    EXPECT_EQ(w->Panel5->text(), "( už 2025.03 mėnesį )");
    auto c = printforms::CreateContainer(38);
    ASSERT_TRUE(c);
    c->prepare(1, w);
    EXPECT_EQ(c->slot(102), "");
    press(core::ActionGerai);
    // There is no month 13: the window reports the bad entry and the registry returns null instead
    // of a form.
    reportParameters().periodText = "2025.13";
    EXPECT_EQ(core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfrmNaujTurt")), area), nullptr);
    EXPECT_EQ(prompter_.texts().last(), "Neteisingai įvedėte duomenis. Taisykite !!! ");
}

TEST_F(StatusWindows, SoldAndWrittenOffOfAQuarterPrintTypes36And37) {
    // Sold within the quarter. Its running total of 225 from the next line leaves 500 - 225 = 275,
    // the figure expected in the total row.
    card("601", {{AM::PradVerte, 500.0}, {AM::Stovis, 4}, {AM::PardData, "2025.03.15"}, {AM::Priezastis, 1}});
    element("601", "2025.03", 25.0, 225.0);
    // Written off within the quarter and without monthly amounts, so its depreciation is the
    // opening 5.00. Its state and reason both keep it out of the report on sales.
    card("602", {{AM::PradVerte, 80.0}, {AM::PradNusdv, 5.0}, {AM::Stovis, 3}, {AM::NursData, "2025.02.01"},
                 {AM::Priezastis, 2}});
    // A reference and not a copy: what the test sets through it is what each window reads when it
    // opens.
    FixedAssetReportParameters &p = reportParameters();
    p.periodText = "2025.K1";
    p.code = 1;
    p.codeName = "Parduota";
    auto *w = open<TfrmAtaskPA>("TfrmAtaskPA");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Panel4->text(), "Parduotas IT (Parduota)");
    EXPECT_EQ(w->Panel5->text(), "( už 2025m.  I ketvirtį )");
    EXPECT_EQ(w->sgA->horizontalHeaderItem(8)->text(), "Norma, %");
    EXPECT_EQ(w->sgA->horizontalHeaderItem(9)->text(), "Pard. data");
    ASSERT_EQ(w->sgA->rowCount(), 4);
    EXPECT_EQ(w->sgA->item(1, 2)->text(), "601");
    EXPECT_EQ(w->sgA->item(1, 5)->text().trimmed(), "25.00");
    EXPECT_EQ(w->sgA->item(3, 7)->text().trimmed(), "275.00");
    // A click on the grid and Down: the keys walk it.
    QTest::mouseClick(w->sgA->viewport(), Qt::LeftButton, {}, w->sgA->visualItemRect(w->sgA->item(0, 0)).center());
    QTest::keyClick(w->sgA, Qt::Key_Down);
    EXPECT_EQ(w->sgA->currentRow(), 1);
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists, QList<int>{36});
    ASSERT_EQ(printed.size(), 4);
    EXPECT_EQ(printed.at(1), "601|225.00|2025.03|601");  // 127 the running total, 130 the month
    auto c = printforms::CreateContainer(36);
    c->prepare(1, w);
    EXPECT_EQ(c->slot(102), "(Parduota)");
    excel::Workbook book;
    w->writeSheet(book.activeSheet());
    EXPECT_EQ(book.activeSheet().cell(2, 10).text, "Lik. vertė");
    EXPECT_EQ(book.activeSheet().cell(4, 10).text, "Pard. data");
    // Grid row 1, column 5, moved by five rows and one column.
    EXPECT_DOUBLE_EQ(book.activeSheet().cell(6, 6).number, 25.0);
    press(core::ActionGerai);
    EXPECT_TRUE(area->subWindowList().isEmpty());

    // A null code and an empty name lift the reason filter before the second report is opened.
    p.code = QVariant();
    p.codeName.clear();
    auto *nu = open<TfrmAtaskNU>("TfrmAtaskNU");
    ASSERT_TRUE(nu);
    EXPECT_EQ(nu->Panel4->text(), "Nurašytas IT");
    EXPECT_EQ(nu->sgA->horizontalHeaderItem(9)->text(), "Nrš. data");
    ASSERT_EQ(nu->sgA->rowCount(), 4);
    EXPECT_EQ(nu->sgA->item(1, 2)->text(), "602");
    EXPECT_EQ(nu->sgA->item(1, 6)->text().trimmed(), "5.00");
    press(core::ActionSpausdinti);
    // Both printouts of this test are listed, the sales form first.
    EXPECT_EQ(formLists, (QList<int>{36, 37}));
    press(core::ActionGerai);
}

TEST_F(StatusWindows, ValueChangesOfAQuarterByKeysPrintType53AndExport) {
    card("701", {{AM::PradVerte, 900.0}, {AM::PirkData, "2024.11.05"}});
    valueChange("701", 1, "2025.02.03", 90.0);
    // Dated on the last day of the quarter, to check that the end of the period is included.
    repair("701", 1, "2025.03.31", 45.5);
    FixedAssetReportParameters &p = reportParameters();
    p.windowName = "frmAtaskVKR";
    p.periodText = "2025.K1";
    // Content 3 asks for value changes and repair costs together, as the heading below spells out.
    p.reportContent = 3;
    auto *w = open<TfrmAtaskVKR>("TfrmAtaskVKR");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Vertės keitimai, remonto išlaidos");
    EXPECT_EQ(w->Panel5->text(), "( už 2025m.  I ketvirtį )  (detali, vertės keitimai + remonto išlaidos)");
    ASSERT_EQ(w->sgA->columnCount(), 8);
    EXPECT_EQ(w->sgA->horizontalHeaderItem(6)->text(), "Rem. išlaidos");
    // 402's change of March 2024 lies outside the quarter: 701 alone.
    ASSERT_EQ(w->sgA->rowCount(), 6);
    // The running number is padded to five places, so the expected text is built with the same
    // helper.
    EXPECT_EQ(w->sgA->item(1, 0)->text(), core::PadNumberLeft("1", 5));
    EXPECT_EQ(w->sgA->item(1, 1)->text(), "701");
    // The card was bought on 2024.11.05, and the summary shows the year and month.
    EXPECT_EQ(w->sgA->item(1, 3)->text(), "2024.11");
    EXPECT_EQ(w->sgA->item(1, 5)->text(), PaddedAmount(90.0, 10));
    EXPECT_EQ(w->sgA->item(3, 7)->text(), "2025.03.31: Remontas");
    EXPECT_EQ(w->sgA->item(5, 6)->text().trimmed(), "45.50");
    // The keys walk down to the repair's reason, retyped.
    QTest::mouseClick(w->sgA->viewport(), Qt::LeftButton, {}, w->sgA->visualItemRect(w->sgA->item(0, 0)).center());
    // Three steps down and seven to the right lead from (0, 0) to the text of the repair.
    for (int i = 0; i < 3; ++i) QTest::keyClick(w->sgA, Qt::Key_Down);
    for (int i = 0; i < 7; ++i) QTest::keyClick(w->sgA, Qt::Key_Right);
    EXPECT_EQ(w->sgA->currentColumn(), 7);
    // The new text replaces the whole cell, including the date that stood before the reason.
    retypeCell(w->sgA, "Dažymas");
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists, QList<int>{53});
    EXPECT_EQ(header, w->Panel5->text());
    auto c = printforms::CreateContainer(53);
    ASSERT_TRUE(c);
    c->prepare(1, w);
    ASSERT_EQ(c->rows().count(), 6);
    EXPECT_EQ(c->rows().at(1).GetValue(122), "701");
    EXPECT_EQ(c->rows().at(1).GetValue(30), "701");  // the card's variables on its summary line
    EXPECT_EQ(c->rows().at(2).GetValue(30), "");     // none on an entry line
    EXPECT_EQ(c->rows().at(3).GetValue(128), "Dažymas");
    EXPECT_EQ(c->rows().at(3).GetValue(127).trimmed(), "45.50");
    excel::Workbook book;
    w->writeSheet(book.activeSheet());
    const excel::Sheet &s = book.activeSheet();
    EXPECT_EQ(s.cell(2, 1).text, "Vertės keitimai, remonto išlaidos");
    EXPECT_EQ(s.cell(3, 1).text, w->Panel5->text());
    EXPECT_EQ(s.cell(4, 7).text, "Remonto išlaidos");
    EXPECT_EQ(s.cell(6, 2).text, "701");
    EXPECT_DOUBLE_EQ(s.cell(6, 6).number, 90.0);
    EXPECT_EQ(s.cell(8, 8).text, "Dažymas");
    // The total on grid row 5 lands on sheet row 10 as a number.
    EXPECT_DOUBLE_EQ(s.cell(10, 7).number, 45.5);
    press(core::ActionGerai);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    p.periodText = "2025.13";
    EXPECT_EQ(core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfrmAtaskVKR")), area), nullptr);
}

TEST_F(StatusWindows, ADateThatIsNoDateOpensNoReport) {
    // Set past the dialog, so the window itself has to refuse the impossible month, show the
    // message and leave nothing open in the main area.
    reportParameters().reportDate = "2024.13.01";
    EXPECT_EQ(core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfrmNusdTurt")), area), nullptr);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(prompter_.texts().last(), "Neteisingai įvedėte duomenis. Taisykite !!! ");
}

}  // namespace
