// The payment and receipt forecast as a person asks for it: the registered
// query window driven by real keys (Enter and Down move, '+' opens the
// clients' pick list, Enter in the grouping box opens the report), the
// report's grid, printout and workbook.
#include "debts/debts_fixture.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "debts/ui/forecast_windows.h"
#include "debts/ui/grid_filter.h"
#include "platform/excel/workbook_reader.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using debts::TfMokPrognozAtask;
using debts::TfMokPrognozUzkl;

// Runs the forecast over three invoices, two of which fall inside the period the tests ask for.
// The tests drive the query window, and its reportShown hook passes the finished report to the
// reports vector, which keeps it alive for the grid, print and file checks.
class ForecastWindowsTest : public debtstest::DebtsFixture {
protected:
    // The prompter is replaced before a window exists, so messages shown along the way are
    // collected in prompter and do not wait for a person.
    void SetUp() override {
        DebtsFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        debts::registerForecastWindows(core::FormRegistry::instance());
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 760);
        area->show();
        client(102, QStringLiteral("UAB Antras"));
        // 100 less the 40 in ASuma leaves 60.00 to receive. The report puts this invoice of
        // 2024.05.01 on 2024.05.31, 30 days later.
        sale(1, "2024.05.01", 100, "2410", 101, {{"ASuma", 40}, {"TPav", "UAB Pirkėjas"}});
        sale(2, "2024.05.10", 30, "2410", 102, {{"TPav", "UAB Antras"}});
        // With the same 30 days this one falls on 2024.07.15, past the asked 2024.06.30. It is
        // here to be left out: the total is 60 + 30 = 90.00 for two invoices.
        sale(3, "2024.06.15", 70, "2410", 101, {{"TPav", "UAB Pirkėjas"}});
    }
    // Destroys the windows before the registry and the prompter they were opened with. The reports
    // are not touched here and go with the fixture object.
    void TearDown() override {
        area.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        DebtsFixture::TearDown();
    }

    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMdiArea> area;
    std::vector<std::unique_ptr<QWidget>> reports;
};

TEST_F(ForecastWindowsTest, TheReceiptsForecastByKeys) {
    core::OpenRequest request(QString::fromLatin1(debts::kForecastQueryClass));
    // The kind is part of the request and must be set before open(). Kind 1 gives the receipts
    // side, as the window title below confirms.
    request.RequestedWindowKind = 1;
    auto *w = dynamic_cast<TfMokPrognozUzkl *>(core::FormRegistry::instance().open(request, area.get()));
    ASSERT_NE(w, nullptr);
    w->reportShown = [this](QWidget *report) { reports.emplace_back(report); };
    EXPECT_EQ(w->windowTitle(), "Iplaukų prognozė");
    EXPECT_EQ(w->ComboBoxGrupavimas->count(), 9);
    EXPECT_EQ(w->CheckBox1->text(), "Pardavimo faktūros pagal dokumento numerį");
    // Enter and Down move on.
    w->EditLaikotarpis->setFocus();
    // Typed without the leading zero of the month on purpose; the edit is read again after the
    // report opens to see the date completed.
    QTest::keyClicks(w->EditLaikotarpis, QStringLiteral("2024.6.30"));
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->KlientasEdit->hasFocus());
    QTest::keyClick(w->KlientasEdit, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->KategEdit->hasFocus());
    // Up goes back to the client edit, which is where '+' has to be pressed.
    QTest::keyClick(w->KategEdit, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->KlientasEdit->hasFocus());
    // '+' in "Klientas" opens the clients' pick list.
    QTest::keyClick(w->KlientasEdit, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 10);
    core::pickListWindow().close();
    QApplication::processEvents();
    // Empties the edit whatever '+' left in it. A client code here would narrow the report, and
    // its label would no longer read "Visi".
    w->KlientasEdit->clear();
    // The grouping "Klientas" chosen by keys, Enter opens the report.
    w->ComboBoxGrupavimas->setFocus();
    // One step down reaches "Klientas", so the box has to start on the entry just above it.
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Down);
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "Klientas");
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<TfMokPrognozAtask *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    // The date was written out in full.
    EXPECT_EQ(w->EditLaikotarpis->text(), "2024.06.30");
    EXPECT_EQ(report->windowTitle(), "Iplaukų prognozė - 2024.06.30");
    EXPECT_EQ(report->LabelKlientas->text(), "Klientas: Visi;");
    EXPECT_EQ(report->LabelVisoSk->text(), "Iš viso  2  faktūrų.");
    QTableView *grid = report->grid();
    // Invoice and subtotal for the first client, the same for the second, then the total: 2 + 2 +
    // 1 = 5 rows.
    ASSERT_EQ(grid->model()->rowCount(), 5);
    const auto cell = [&](int r, int c) { return grid->model()->index(r, c).data().toString(); };
    EXPECT_EQ(cell(0, 0), "2024.05.31");
    EXPECT_EQ(cell(0, 4), "60.00");
    EXPECT_EQ(cell(1, 3), "Iš viso: UAB Pirkėjas");
    // Column 4 holds the invoice's own sum and column 5 a running sum. With grouping the running
    // sum starts anew for each client, so the second client shows 30.00 and not 60 + 30 = 90.00.
    EXPECT_EQ(cell(2, 5), "30.00");
    EXPECT_EQ(cell(4, 3), "Iš viso:");
    EXPECT_EQ(cell(4, 4), "90.00");

    // The printed forms' button (type 61) beside the workbook's.
    ASSERT_NE(report->SpeedButton1, nullptr);
    EXPECT_EQ(report->SpeedButton1->toolTip(), "Spausdinimo formos");
    EXPECT_TRUE(report->SpeedButton1->isEnabled());

    // The printout goes to the given file and its description comes back. The texts are searched
    // with their quotes, so a longer text that merely contains them does not match.
    const QString dump = report->PrintReport(workFolder() + QStringLiteral("/forecast.pdf")).dump();
    EXPECT_TRUE(dump.contains("\"Ats.data\"")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("\"Iš viso  2  faktūrų.\""));
    const QString book = report->sbXLSClick();
    ASSERT_TRUE(QFile::exists(book)) << book.toStdString();
    // The headings are in sheet row 4 and the data begins in row 5, so grid cell (0, 4) is sheet
    // cell (5, 5).
    const excel::SheetCells cells = excel::ReadActiveSheet(book);
    EXPECT_EQ(cells.text(4, 8), "Fakt.data");
    EXPECT_EQ(cells.text(5, 5), "60");
    EXPECT_EQ(cells.text(5, 8), "2024.05.01");
    // The CSV into the folder chosen: cp1257, CR LF, ';' after every field.
    QDir(workFolder()).mkpath(QStringLiteral("csv"));
    const QString chosen = workFolder() + QStringLiteral("/csv");
    // Answers the folder question in place of a dialog. It must be set before the CSV button's
    // handler runs, and the folder is created beforehand.
    report->folderChooser = [&](const QString &) { return chosen; };
    const QString csv = report->SpeedButton3Click();
    ASSERT_EQ(csv, chosen + QStringLiteral("/MokPrognoze.CSV"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting at LF alone leaves the CR at the end of each line, where the comparisons below
    // expect it, and gives an empty last piece after the final LF.
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Three lines above the headings, the headings, five grid rows and the empty last piece: 3 + 1
    // + 5 + 1 = 10.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[3], QByteArray("Ats.data;Fakt.Nr;Klientas;Pavadinimas;Suma;I\xf0 viso;S\xe0sk.;\r"));
    // The invoice number is padded on the left to 17 characters, 16 spaces and the "1". Sums are
    // written without decimals, 60 and not 60.00.
    EXPECT_EQ(lines[4], QByteArray("2024.05.31;") + QByteArray(16, ' ') +
                            QByteArray("1;101;UAB Pirk\xebjas;60;60;2410;2024.05.01;;\r"));
    EXPECT_EQ(lines[8], QByteArray(";;;I\xf0 viso:;90;;;;;\r"));
    // The messages are joined into one text, so the check does not depend on how many were shown
    // or in which order.
    EXPECT_TRUE(prompter.texts().join(u'|').contains(QStringLiteral("CSV failas suformuotas: ") + csv));
    report->grab().save(workFolder() + QStringLiteral("/forecast.png"));
    if (qEnvironmentVariableIsSet("TARVEL_KEEP_GRABS")) {
        report->grab().save(qEnvironmentVariable("TARVEL_KEEP_GRABS") + QStringLiteral("/forecast.png"));
        w->grab().save(qEnvironmentVariable("TARVEL_KEEP_GRABS") + QStringLiteral("/forecast_query.png"));
    }
}

// The filter hides the rows that do not match; "Perskaičiuoti bendrą sumą"
// then sums the invoices shown: client 102's 30.00 alone, one invoice. A
// right click on the filter shows every row again: 60.00 and 90.00, two.
TEST_F(ForecastWindowsTest, TheFilterAndTheRecalculatedTotal) {
    // Built directly with kind 1 and without the registry. As a local object it is gone before
    // TearDown destroys its parent.
    TfMokPrognozUzkl w(1, area.get());
    w.reportShown = [this](QWidget *report) { reports.emplace_back(report); };
    w.EditLaikotarpis->setText(QStringLiteral("2024.06.30"));
    w.recordOk();
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<TfMokPrognozAtask *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    // The report is put on screen because its buttons are clicked with the mouse from here on.
    report->show();
    QTableView *grid = report->grid();
    const auto cell = [&](int r, int c) { return grid->model()->index(r, c).data().toString(); };
    ASSERT_EQ(grid->model()->rowCount(), 4);
    // Without grouping the running sum is not restarted: 60.00 in the first row, 60 + 30 = 90.00
    // in the second.
    EXPECT_EQ(cell(1, 5), "90.00");
    ASSERT_NE(report->FilterButton1, nullptr);
    ASSERT_NE(report->SBLygu, nullptr);
    EXPECT_EQ(report->SBLygu->text(), "Perskaičiuoti bendrą sumą");
    // Set before the filter button is clicked, since the click opens the filter window and this
    // hook then plays the person in it. By the time the click returns, the filter is already
    // applied.
    report->FilterButton1->windowShown = [](debts::GridFilterWindow &f) {
        // "Klientas" "Lygu" 102, typed; "Filtruoti" clicked.
        const debts::GridFilterWindow::RowControls &row = f.controls().at(0);
        // Columns count from 0, so 2 is the third one, the client code. The condition is left as
        // the window offers it.
        row.column->setCurrentIndex(2);
        QTest::keyClicks(row.value, QStringLiteral("102"));
        QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("SBFilter")), Qt::LeftButton);
    };
    QTest::mouseClick(report->FilterButton1, Qt::LeftButton);
    EXPECT_TRUE(report->FilterButton1->isChecked());
    // Filtering hides rows in the view and leaves the model as it is, so row 1 is still client 102
    // in the checks that follow.
    EXPECT_TRUE(grid->isRowHidden(0));
    EXPECT_FALSE(grid->isRowHidden(1));
    // The hidden 60.00 is left out of the running sum as well as of the count, so the same cell
    // goes from 90.00 to 30.00.
    QTest::mouseClick(report->SBLygu, Qt::LeftButton);
    EXPECT_EQ(cell(1, 5), "30.00");
    EXPECT_EQ(report->LabelVisoSk->text(), "Iš viso  1  faktūrų.");
    QTest::mouseClick(report->FilterButton1, Qt::RightButton);
    EXPECT_FALSE(report->FilterButton1->isChecked());
    EXPECT_FALSE(grid->isRowHidden(0));
    // Pressed again because the sums come from this button: with both rows back it gives 60.00 and
    // 60 + 30 = 90.00.
    QTest::mouseClick(report->SBLygu, Qt::LeftButton);
    EXPECT_EQ(cell(0, 5), "60.00");
    EXPECT_EQ(cell(1, 5), "90.00");
    EXPECT_EQ(report->LabelVisoSk->text(), "Iš viso  2  faktūrų.");
}

// The filter's conditions: numbers as numbers, texts without case, "IR"
// before "ARBA".
TEST(GridFilterTest, ConditionsAndConnectives) {
    using debts::gridCellMatches;
    // The leading spaces and the two decimals do not matter, because both sides are read as the
    // number 100.
    EXPECT_TRUE(gridCellMatches(QStringLiteral("  100.00"), 0, QStringLiteral("100")));
    // A decimal comma is accepted. Compared as texts, "100.00" would sort before "99,5" and the
    // result would be the opposite.
    EXPECT_TRUE(gridCellMatches(QStringLiteral("100.00"), 2, QStringLiteral("99,5")));
    // The reverse trap: as texts "9.00" sorts after "10", as numbers 9 is smaller.
    EXPECT_FALSE(gridCellMatches(QStringLiteral("9.00"), 2, QStringLiteral("10")));
    EXPECT_TRUE(gridCellMatches(QStringLiteral("UAB Pirkėjas"), 6, QStringLiteral("uab")));
    EXPECT_TRUE(gridCellMatches(QStringLiteral("UAB Pirkėjas"), 7, QStringLiteral("JAS")));
    EXPECT_TRUE(gridCellMatches(QStringLiteral("UAB Pirkėjas"), 8, QStringLiteral("pirk")));
    EXPECT_TRUE(gridCellMatches(QStringLiteral("abc"), 1, QStringLiteral("abd")));
    // A date with two dots is not a number, so it is compared as text; year, month, day order
    // makes that agree with the calendar.
    EXPECT_TRUE(gridCellMatches(QStringLiteral("2024.05.31"), 5, QStringLiteral("2024.06.01")));
    const QStringList cells{QStringLiteral("a"), QStringLiteral("5"), QStringLiteral("x")};
    // a = "b" IR 5 = 5 ARBA x = "x": false and true, or true.
    QList<debts::GridFilterRow> rows{{0, 0, QStringLiteral("b"), 0}, {1, 0, QStringLiteral("5"), 1},
                                     {2, 0, QStringLiteral("x"), 0}};
    // (false and true) or true is true. Joined from the right it would be false and (true or
    // true), which is false, so this case proves the precedence.
    EXPECT_TRUE(debts::gridRowPasses(cells, rows));
    rows[2].value = QStringLiteral("y");
    // With the last row false too, (false and true) or false is false.
    EXPECT_FALSE(debts::gridRowPasses(cells, rows));
    rows[0].value = QStringLiteral("a");
    // Now the first pair holds: (true and true) or false. The last field of a row joins it to the
    // next one, so the last row's is not used.
    EXPECT_TRUE(debts::gridRowPasses(cells, rows));
    // A row without a value sets no condition; taken literally, "a" would not equal it and the row
    // would be hidden.
    EXPECT_TRUE(debts::gridRowPasses(cells, {{0, 0, QString(), 0}}));
}

}  // namespace
