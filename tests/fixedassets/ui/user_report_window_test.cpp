/*
 * Checks how a finished user report is shown, edited, printed and exported, without computing one.
 * The fixture fills the shared object returned by userReportOutput(), which the window reads on
 * opening, so a test changes it before the open. Printing ends in a replaced form-list hook that
 * builds and prepares the container at once, which lets a test read slots and rows right after the
 * press. A cell retyped in the grid has to reach both the printed rows and the sheet.
 */
#include "fa_window_fixture.h"

#include "fixedassets/report_company.h"

#include "fixedassets/ui/reports/user_report_window.h"
#include "platform/excel/workbook.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "printforms/registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace fixedassets;

namespace {

class UserReportWindow : public fatest::ReportCompany<fatest::WindowFixture> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        addReportCompany();
        // A reference, since the window reads this same object. Assigning a fresh value first
        // drops what an earlier test left, such as shortForm set to true.
        UserReportOutput &r = userReportOutput();
        r = UserReportOutput();
        r.period = "2024.01-2024.06";
        r.periodStart = "2024.01";
        r.periodEnd = "2024.06";
        // The position decides where a filter is printed: index 2 is read back from slot 115 and
        // index 7 from slot 120, that is 113 plus the index.
        r.filters = QStringList{"1", "", "2024.01.01-2024.12.31", "K3", "3", "", "1", "0012"};
        r.grouping = "Padalinys";
        r.sorting = "Inv. Nr.";
        // Twelve cells a line, the last three for the detailed form only. The amounts carry
        // leading blanks as in the grid; the printed values are expected without them.
        r.rows = {{"1", "205: Turtas 205", "  2400.00", "  2640.00", "  248.00", "  248.00", "0.00", "  2392.00",
                   "  2400.00", "10.00", "S1", "2023.12.10"},
                  {"", "Iš viso:", "  2400.00", "  2640.00", "  248.00", "  248.00", "0.00", "  2392.00", "  2400.00",
                   "", "", ""}};
        printforms::PrintingWindows p;
        // Replaces the window that lists the forms. The source is used during the call, and the
        // prepared container is kept for the test to read.
        p.showFormList = [this](int type, int copies, const printforms::PrintSource *source) {
            formLists << type;
            container = printforms::CreateContainer(type);
            ASSERT_TRUE(container) << type;
            container->prepare(copies, source);
        };
        printforms::SetPrintingWindows(p);
    }
    // The container goes first, while the fixture is still up. The empty hooks then replace the
    // lambda, which holds a pointer to this fixture.
    void TearDown() override {
        container.reset();
        printforms::SetPrintingWindows({});
        WindowFixture::TearDown();
    }
    QList<int> formLists;
    std::unique_ptr<printforms::Container> container;
};

TEST_F(UserReportWindow, DetailedLinesPrintType65AndExportWithAnEditedCell) {
    auto *w = open<TfrmAtaskVart>("TfrmAtaskVart");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Vartotojo ataskaita");
    EXPECT_EQ(w->lblLaikotarpis->text(), "2024.01-2024.06");
    EXPECT_EQ(w->filterLabels.at(7)->text(), "0012");
    ASSERT_EQ(w->sgA->columnCount(), 12);
    EXPECT_EQ(w->sgA->horizontalHeaderItem(1)->text(), "     [Kodas]: Pavadinimas");
    ASSERT_EQ(w->sgA->rowCount(), 2);
    // The grid is editable: the total line's name retyped by keys.
    QTest::mouseClick(w->sgA->viewport(), Qt::LeftButton, {}, w->sgA->visualItemRect(w->sgA->item(1, 1)).center());
    QTest::keyClick(w->sgA, Qt::Key_F2);
    // The line edit is a child of the grid only while a cell is being edited, so it is looked up
    // after F2.
    auto *editor = w->sgA->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeKeys(editor, "Viso");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->sgA->item(1, 1)->text(), "Viso");
    press(core::ActionSpausdinti);
    EXPECT_EQ(formLists, QList<int>{65});
    ASSERT_TRUE(container);
    EXPECT_EQ(container->slot(111), "2024.01");
    EXPECT_EQ(container->slot(112), "2024.06");
    EXPECT_EQ(container->slot(115), "2024.01.01-2024.12.31");
    EXPECT_EQ(container->slot(120), "0012");
    EXPECT_EQ(container->slot(121), "Padalinys");
    ASSERT_EQ(container->rows().count(), 2);
    // Grid column c prints as variable 131 + c: column 1 as 132, column 2 as 133, column 11 as
    // 142.
    EXPECT_EQ(container->rows().at(0).GetValue(132), "205: Turtas 205");
    EXPECT_EQ(container->rows().at(0).GetValue(133), "2400.00");
    EXPECT_EQ(container->rows().at(0).GetValue(142), "2023.12.10");
    // The text before the ":" in "205: Turtas 205" names the card.
    EXPECT_EQ(container->rows().at(0).GetValue(30), "205");  // the card's variables
    EXPECT_EQ(container->rows().at(1).GetValue(132), "Viso");
    EXPECT_EQ(container->rows().at(1).GetValue(30), "");  // no ":": no card

    excel::Workbook book;
    // The rows come from the window, which has the retyped cell; the period and the filters come
    // from the shared output.
    WriteUserReportSheet(book.activeSheet(), userReportOutput(), w->printedReport().rows);
    const excel::Sheet &s = book.activeSheet();
    EXPECT_EQ(s.cell(1, 2).text, "VARTOTOJO ATASKAITA");
    EXPECT_EQ(s.cell(2, 2).text, "Nusid. sk. laikotarpis: 2024.01-2024.06");
    EXPECT_EQ(s.cell(10, 2).text, "Turto rūšis");
    EXPECT_EQ(s.cell(10, 3).text, "0012");  // a code kept as text
    EXPECT_EQ(s.cell(17, 12).text, "Pirk. data");
    // Amounts become real numbers, "  2400.00" giving 2400.0. Lines start at sheet row 19, and
    // grid column c goes to sheet column c + 1.
    EXPECT_DOUBLE_EQ(s.cell(19, 3).number, 2400.0);
    EXPECT_DOUBLE_EQ(s.cell(19, 10).number, 10.0);
    EXPECT_EQ(s.cell(19, 11).text, "S1");
    EXPECT_EQ(s.cell(20, 2).text, "Viso");
    press(core::ActionNutraukti);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(UserReportWindow, ShortFormHasNineColumns) {
    // Set after SetUp, whose reset would undo it, and before the open, when the columns are laid
    // out.
    userReportOutput().shortForm = true;
    auto *w = open<TfrmAtaskVart>("TfrmAtaskVart");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->sgA->columnCount(), 9);
    press(core::ActionSpausdinti);
    ASSERT_TRUE(container);
    // Column 8, the last of the short form. The stored line still holds "10.00" in column 9, but
    // variable 140 must come out empty.
    EXPECT_EQ(container->rows().at(0).GetValue(139), "2400.00");
    EXPECT_EQ(container->rows().at(0).GetValue(140), "");
    excel::Workbook book;
    WriteUserReportSheet(book.activeSheet(), userReportOutput(), w->printedReport().rows);
    // Neither a heading nor a value may appear in the first column past the short form, although
    // the data has one.
    EXPECT_EQ(book.activeSheet().cell(17, 10).text, "");
    EXPECT_EQ(book.activeSheet().cell(19, 10).text, "");
    press(core::ActionNutraukti);
}

}  // namespace
