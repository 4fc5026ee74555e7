// A user report as a person reaches it: the list of user reports ("@@23"),
// a definition chosen with Enter, the period typed, "Gerai"; the report's
// rows in TfAtVart, then the template (from the start cell, from the second
// amount, zeros when asked), the block, the new workbook, thousands once and
// "Spausdinti" handing the window's rows to the forms of type 7.
#include "tax_window_fixture.h"

#include "core/clock.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "platform/process/launcher.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "printforms/registry.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"
#include "tax/ui/indicator_windows.h"
#include "tax/ui/user_report_window.h"
#include "tax/userreports/user_report_container.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Each test starts from the same definition "1" with four lines, its accounts, ledger entries and
// opening balance, and a template workbook in a temporary folder. The expected amounts in the
// tests all follow from this data, so a change here moves them together.
class UserReportWindow : public taxtest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The fixed date ends up in the new workbook's file name: 5 February 2024 gives "240205".
        core::setClock(QDateTime(QDate(2024, 2, 5), QTime(9, 0)));
        // The list table has to exist before the definition's row goes into it, and the line table
        // of file "1" before line() saves to it. The "1" in Bylos_kodas, ensureLineTable and
        // line() must stay the same, as it ties the lines to the definition.
        tax::DefinitionStore store(tax::DefinitionFamily::UserReports);
        store.ensureListTable();
        insert("Atask.db", {{"Bylos_kodas", "1"}, {"Pavadinimas", "Pajamos ir sąnaudos"},
                            {"Excel_Kelias", tpl_.filePath(QStringLiteral("Forma.xlsx")) + QStringLiteral("!Forma")},
                            {"Excel_Kampas", "C5"}});
        store.ensureLineTable(u'1');
        line(1, "1", {"suma(6000)"}, "P1", "Pardavimai");
        line(2, "1", {"[deb]suma(6000)", "[kre]suma(6000)", "-suma(6000)"}, "P2", "Pusės");
        line(3, "2", {"1+2"}, "S", "Iš viso", "R");
        line(4, "1", {"[lik]suma(2410)", "~1500"}, "L", "Likutis");
        // Amounts are summed only for accounts found in the chart, so without these two rows the
        // lines on 6000 and 2410 would come out empty.
        for (const char *a : {"6000", "2410"}) insert("SASK.DB", {{"BSASK", a}});
        // Sapoz 1 is the debit side and 2 the credit side, so January leaves 1500 on the debit of
        // 6000 and 200 on its credit.
        insert("buh2.db", {{"Dtip", 1}, {"Dnum", 1}, {"Sapoz", 1}, {"Bsask", "6000"}, {"Suma", 1500.0},
                           {"Rdata", "2024.01.10"}, {"Pkodas", 1}});
        insert("buh2.db", {{"Dtip", 1}, {"Dnum", 2}, {"Sapoz", 2}, {"Bsask", "6000"}, {"Suma", 200.0},
                           {"Rdata", "2024.01.15"}, {"Pkodas", 1}});
        insert("buh2.db", {{"Dtip", 1}, {"Dnum", 3}, {"Sapoz", 1}, {"Bsask", "6000"}, {"Suma", 999.0},
                           {"Rdata", "2024.02.01"}, {"Pkodas", 1}});
        insert("dklik.db", {{"Bsask", "2410"}, {"Pldata", "2024.01.01"}, {"Pkodas", 1}, {"Dsuma", 700.0}});
        // The template holds one text in A1, outside the cells the report fills, so a test can
        // tell a filled template from a freshly made sheet.
        excel::Workbook wb;
        wb.addSheet(QStringLiteral("Forma")).setText(1, 1, QStringLiteral("Forma"));
        wb.save(tpl_.filePath(QStringLiteral("Forma.xlsx")));
    }
    void TearDown() override {
        // The callbacks set by the print tests capture locals of the test body by reference, so
        // they must not stay installed once the test is over.
        printforms::SetPrintingWindows({});
        core::setClock(QDateTime());
        WindowFixture::TearDown();
    }
    // Saves one definition line. The first column text goes to Saskaita and the next four to
    // Saskait[0] to Saskait[3], which together make the five amounts of a row.
    static void line(int n, const char *type, const QStringList &columns, const char *code, const char *text,
                     const char *style = "") {
        tax::DefinitionLine l;
        l.Numeris = n;
        l.EilNr = QString::number(n);
        l.Tipas = QString::fromLatin1(type);
        l.Kodas = QString::fromLatin1(code);
        l.Tekstas = QString::fromUtf8(text);
        l.SpPoz = QString::fromLatin1(style);
        // Code "2" keeps two decimals, which is why 1300 is expected as "1300.00" in the grid.
        l.Apval = QStringLiteral("2");
        l.Saskaita = columns.value(0);
        // QStringList::value gives an empty string past the end, so a line with fewer than five
        // column texts leaves the others empty.
        for (int k = 0; k < 4; ++k) l.Saskait[size_t(k)] = columns.value(k + 1);
        tax::DefinitionLines(tax::DefinitionFamily::UserReports, u'1').save(l, std::nullopt);
    }
    // Reads one grid column from top to bottom. A cell without an item reads as an empty string,
    // so the comparison does not tell it from an item with no text.
    static QStringList column(QTableWidget *g, int c) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return out;
    }
    // The list, the definition by Enter, the period typed, "Gerai".
    tax::TfAtVart *openReport() {
        core::OpenRequest r(QStringLiteral("TfAtVartSar"));
        r.DefinitionListCode = QStringLiteral("@@23");
        auto *list = open<tax::TfAtVartSar>(r);
        // ASSERT_TRUE returns void and cannot stand in a function that returns a pointer. Failures
        // are recorded with EXPECT_TRUE and a null is returned, so callers must assert the result
        // before using it.
        EXPECT_TRUE(list);
        if (!list) return nullptr;
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Vartotojo ataskaitos"));
        list->grid()->setFocus();
        QTest::keyClick(list->grid(), Qt::Key_Return);
        // The events are run before the search so that the period form opened by the key press is
        // there to be found.
        QApplication::processEvents();
        auto *form = find<tax::TAp2Forma>();
        EXPECT_TRUE(form);
        if (!form) return nullptr;
        activate(form);
        typeInto(form->edit(1), QStringLiteral("2024.01.01-2024.01.31"));
        press(core::ActionGerai);
        auto *report = find<tax::TfAtVart>();
        if (report) activate(report);
        return report;
    }
    QTemporaryDir tpl_;
};

TEST_F(UserReportWindow, ChosenByKeysComputedAndShown) {
    tax::TfAtVart *w = openReport();
    ASSERT_TRUE(w);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'\n').toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pajamos ir sąnaudos"));
    EXPECT_EQ(w->label(2)->text(), QStringLiteral("Ataskaitinis laikotarpis :  2024.01.01-2024.01.31"));
    EXPECT_EQ(w->label(3)->text(), QString());
    QTableWidget *g = w->grid();
    // Column 0 is the line number, 2 the text, and the five amounts start at column 3.
    ASSERT_EQ(g->columnCount(), 8);
    EXPECT_EQ(g->horizontalHeaderItem(3)->text(), QStringLiteral("Sąskaita1"));
    EXPECT_EQ(column(g, 0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(column(g, 2), QStringList({"Pardavimai", "Pusės", "Iš viso", "Likutis"}));
    // 1500 − 200; the debit 1500, the credit −200, negated −1300; the sum line
    // 1300 + 1500; the balance at the start 700 and the literal 1500.
    EXPECT_EQ(column(g, 3), QStringList({"1300.00", "1500.00", "2800.00", "700.00"}));
    EXPECT_EQ(column(g, 4), QStringList({"", "-200.00", "-200.00", "1500.00"}));
    EXPECT_EQ(column(g, 5), QStringList({"", "-1300.00", "-1300.00", ""}));
    EXPECT_TRUE(g->item(2, 3)->font().bold());
    EXPECT_FALSE(g->item(1, 3)->font().bold());
    // The part after "!" names the sheet inside the template workbook.
    EXPECT_EQ(w->Edit1->text(), tpl_.filePath(QStringLiteral("Forma.xlsx")) + QStringLiteral("!Forma"));
    EXPECT_EQ(w->Edit9->value(), 1);

    // Thousands once: 1300.00 → 1.3; the box cannot be used again.
    QTest::mouseClick(w->CheckBox1, Qt::LeftButton, {}, QPoint(6, w->CheckBox1->height() / 2));
    EXPECT_EQ(column(g, 3), QStringList({"1.3", "1.5", "2.8", "0.7"}));
    EXPECT_EQ(column(g, 5), QStringList({"", "-1.3", "-1.3", ""}));
    // A second scaling would turn 1.3 into 0.0013, so the disabled box is what keeps the division
    // to one.
    EXPECT_FALSE(w->CheckBox1->isEnabled());
}

TEST_F(UserReportWindow, TemplateBlockAndNewWorkbook) {
    // The launcher records the files the window asks to open instead of starting a program, and
    // the recorded paths lead the test to the workbooks written.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    tax::TfAtVart *w = openReport();
    ASSERT_TRUE(w);

    // From the second amount, zeros into the cells of empty amounts.
    typeInto(w->Edit9, QStringLiteral("2"));
    // The click is placed six pixels from the left edge, on the box itself, because the middle of
    // a wide check box may lie outside the area that reacts.
    QTest::mouseClick(w->CheckBox2, Qt::LeftButton, {}, QPoint(6, w->CheckBox2->height() / 2));
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(launcher.calls.size(), 1u) << prompter_.texts().join(u'\n').toStdString();
    // The sheet is copied into t, since the workbook it is read from is a temporary that ends with
    // this statement.
    const excel::SheetCells t = *excel::ReadWorkbook(launcher.calls[0].path).sheet(QStringLiteral("Forma"));
    EXPECT_EQ(t.text(1, 1), QStringLiteral("Forma"));
    EXPECT_EQ(t.text(5, 3), QStringLiteral("0"));  // line 1 has no second amount
    EXPECT_EQ(t.text(6, 3), QStringLiteral("-200"));
    EXPECT_EQ(t.text(6, 4), QStringLiteral("-1300"));
    EXPECT_EQ(t.text(7, 3), QStringLiteral("-200"));
    EXPECT_EQ(t.text(8, 3), QStringLiteral("1500"));
    EXPECT_EQ(t.text(8, 4), QStringLiteral("0"));
    // Amounts two to five fill columns 3 to 6, so column 7 lies past the last one and gets no zero
    // either.
    EXPECT_EQ(t.text(8, 7), QString());

    // The block: the five amounts of every row from C5.
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(launcher.calls.size(), 2u);
    const excel::SheetCells b = *excel::ReadWorkbook(launcher.calls[1].path).sheet(QStringLiteral("Forma"));
    EXPECT_EQ(b.text(5, 3), QStringLiteral("1300"));
    EXPECT_EQ(b.text(7, 3), QStringLiteral("2800"));
    EXPECT_EQ(b.text(7, 5), QStringLiteral("-1300"));
    EXPECT_EQ(b.text(8, 4), QStringLiteral("1500"));

    // The new workbook: rows 7 to 10.
    QTest::mouseClick(w->sbXLS, Qt::LeftButton);
    ASSERT_EQ(launcher.calls.size(), 3u);
    EXPECT_TRUE(launcher.calls[2].path.endsWith(QStringLiteral("/VARATASK240205.xlsx"))) << launcher.calls[2].path.toStdString();
    const excel::SheetCells x = excel::ReadActiveSheet(launcher.calls[2].path);
    EXPECT_EQ(x.text(2, 2), QStringLiteral("Pajamos ir sąnaudos"));
    EXPECT_EQ(x.text(5, 4), QStringLiteral("Sąskaita1"));
    EXPECT_EQ(x.text(7, 4), QStringLiteral("1300"));
    EXPECT_EQ(x.text(10, 3), QStringLiteral("Likutis"));
    EXPECT_EQ(x.text(10, 5), QStringLiteral("1500"));

    // A path typed without "!" is taken by this window and refused; the
    // next try is refused before anything else.
    typeInto(w->Edit1, QStringLiteral("kitas.xlsx"));
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(w->templatePath(), QStringLiteral("kitas.xlsx"));
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList({"Neteisingai nurodėte Excel šablono parametrus.",
                                              "Neteisingai nurodėte Excel šablono parametrus."}));
    EXPECT_EQ(launcher.calls.size(), 3u);
}

TEST_F(UserReportWindow, PrintHandsTheWindowsRowsToTheFormsOfType7) {
    // Starting at -1 tells a callback that never ran from one that was handed no rows.
    int type = 0, copies = 0, printed = -1;
    QString sum;
    printforms::PrintingWindows windows;
    // Stands in for the form list window and builds the container while the source pointer is
    // valid, within the call.
    windows.showFormList = [&](int t, int c, const printforms::PrintSource *source) {
        type = t;
        copies = c;
        std::unique_ptr<printforms::Container> container = printforms::CreateContainer(t);
        container->prepare(1, source);
        printed = container->rows().count();
        // Row 2 is the sum line, and value 22 is compared with its first amount.
        sum = container->rows().at(2).GetValue(22);
    };
    printforms::SetPrintingWindows(windows);
    tax::TfAtVart *w = openReport();
    ASSERT_TRUE(w);
    QTest::mouseClick(w->CheckBox1, Qt::LeftButton, {}, QPoint(6, w->CheckBox1->height() / 2));
    press(core::ActionSpausdinti);
    EXPECT_EQ(type, 7);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(printed, 4);
    EXPECT_EQ(sum, QStringLiteral("2.8"));  // scaled before printing
}

}  // namespace

namespace {

// Each window keeps its own rows: the second computation of the same
// report is not touched by the first window's thousands, and each prints
// its own.
TEST_F(UserReportWindow, TwoWindowsOfOneReportKeepTheirOwnRows) {
    tax::TfAtVart *first = openReport();
    ASSERT_TRUE(first);
    // The first window is scaled before the second is opened. If they shared rows, either the
    // second would show 1.3 or the first would go back to 1300.00.
    QTest::mouseClick(first->CheckBox1, Qt::LeftButton, {}, QPoint(6, first->CheckBox1->height() / 2));
    tax::TfAtVart *second = openReport();
    ASSERT_TRUE(second);
    ASSERT_NE(first, second);
    EXPECT_EQ(column(first->grid(), 3), QStringList({"1.3", "1.5", "2.8", "0.7"}));
    EXPECT_EQ(column(second->grid(), 3), QStringList({"1300.00", "1500.00", "2800.00", "700.00"}));
    EXPECT_TRUE(second->CheckBox1->isEnabled());
    QStringList printed;
    printforms::PrintingWindows windows;
    windows.showFormList = [&](int t, int, const printforms::PrintSource *source) {
        std::unique_ptr<printforms::Container> c = printforms::CreateContainer(t);
        c->prepare(1, source);
        printed << c->rows().at(2).GetValue(22);
    };
    printforms::SetPrintingWindows(windows);
    // press() names no window, so the window meant has to be made active before each print.
    activate(first);
    press(core::ActionSpausdinti);
    activate(second);
    press(core::ActionSpausdinti);
    EXPECT_EQ(printed, QStringList({"2.8", "2800.00"}));
}

}  // namespace
