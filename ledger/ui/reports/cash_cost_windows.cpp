/*
 * Builds, shows, prints and exports two ledger reports: the list of cash expense orders and the
 * cost items. Each window runs its report in the constructor and keeps the outcome in result_; the
 * grid gets its cells from there through callbacks, and the print and Excel commands use the same
 * result without building again. The two print functions do not depend on the windows: they
 * install a page head, begin the printer, go through the rows once and return how many they
 * printed.
 */
#include "ledger/ui/reports/cash_cost_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "ledger/reports/report_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace ledger {

// ---------------------------------------------------------------- TA7Forma

TA7Forma::TA7Forma(const LedgerReportParams &params, QWidget *parent) : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("A7Forma"));
    setWindowTitle(QStringLiteral("Kasos išlaidų orderių sąrašas"));
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    sbXLS = excelButton("sbXLS");
    // Clicking the button leaves the keyboard focus where it was, for instance in the grid.
    sbXLS->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sbXLS);
    buttons->addStretch();
    v->addLayout(buttons);
    model_ = new ReportTableModel(cashOrderTitles(params.Switch3), this);
    model_->setRightAligned({1, 4});
    Grid = reportGrid(model_, 2, true);
    v->addWidget(Grid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    buildWithProgress([&](WorkProgress &progress) { result_ = BuildCashOrders(params, &progress); });
    Label1->setText(result_.label1);
    Label2->setText(result_.label2);
    // The callback reads result_ by row number, so a later change of result_ needs another reset()
    // with the new row count.
    model_->reset(int(result_.rows.size()), [this](int r, int c) { return cashOrderCell(result_.rows[size_t(r)], c); });
    setColumnWidths(Grid, {60, 70, 300, 90, 110, 250});
    // The first five column widths add up to 630 and fit into 700; the sixth brings them to 880,
    // which needs the wider window.
    resize(params.Switch3 ? 940 : 700, 500);
}

void TA7Forma::recordPrint() {
    printOrPdf(QStringLiteral("KORD"), QString(),
               [&](core::TextListPrinter &p) { printCashOrders(p, result_, windowTitle(), core::today()); });
}

QString TA7Forma::sbXLSClick() {
    excel::Workbook book = core::StartExcel(windowTitle());
    fillCashOrdersSheet(book.activeSheet(), result_, windowTitle());
    return core::FinishExcel(book, QLatin1String(kCashOrdersWorkbook));
}

int printCashOrders(core::TextListPrinter &printer, const CashOrderResult &r, const QString &caption,
                    const QDate &today) {
    const QString dashes(80, u'-');
    printer.pageHead = [&](core::TextListPrinter &p) {
        p.text(0, r.label1);
        p.text(160, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(2);
        // The title and label2 appear on page one only; later pages start with label1, the page
        // number, the date and the column heads.
        if (p.pageNumber() == 1) {
            p.text(50, caption, true, 14);
            p.skipLines(3);
            p.text(0, r.label2);
            p.skipLines(1);
        }
        p.text(0, core::systemDateText(today));
        p.skipLines(1);
        p.text(0, dashes);
        p.skipLines(1);
        const std::pair<double, const char *> heads[] = {{0, " Išr.data"},
                                                         {15, "|Ord.Nr."},
                                                         {33, "|        Gavėjo pavadinimas"},
                                                         {123, "|Koresp.sask"},
                                                         {150, "|          Suma"}};
        for (const auto &[x, t] : heads) p.text(x, QString::fromUtf8(t));
        p.skipLines(1);
        p.text(0, dashes);
        p.skipLines(1);
        // The purpose has no column of its own: its heading stands on a second line under the
        // recipient, at 33, just as its text does in the rows, at 35.
        if (r.withPurpose) {
            p.text(33, QStringLiteral("|        Pagrindas"));
            p.skipLines(1);
            p.text(0, dashes);
            p.skipLines(1);
        }
    };
    if (!printer.begin(20)) return 0;
    int count = 0;
    for (const CashOrderRow &row : r.rows) {
        // Three lines are the most a row takes: one for the cells and two more when the purpose is
        // printed.
        printer.ensureRoom(3);
        const double at[] = {0, 15, 35, 125};
        for (int c = 0; c < 4; ++c) printer.text(at[c], cashOrderCell(row, c));
        const QString label = cashOrderCell(row, 2);
        // Total rows are recognised only by the label in cell 2, which must match one of these
        // texts exactly, including the space before the colon; otherwise the sum is printed like
        // an ordinary one.
        printer.text(155, cashOrderCell(row, 4), label == QStringLiteral("Iš viso :") || label == QLatin1String("Bendra suma :"));
        if (r.withPurpose) {
            printer.skipLines(1);
            printer.text(35, cashOrderCell(row, 5));
            printer.skipLines(2);
        } else {
            printer.skipLines(1);
        }
        ++count;
    }
    printer.end();
    return count;
}

// ---------------------------------------------------------------- TVideo4

TVideo4::TVideo4(const LedgerReportParams &params, QWidget *parent) : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("Video4"));
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    sbXLS = excelButton("sbXLS");
    sbXLS->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sbXLS);
    buttons->addStretch();
    v->addLayout(buttons);
    model_ = new ReportTableModel({QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Suma")}, this);
    model_->setRightAligned({2});
    Grid = reportGrid(model_, 2, true);
    boldRows(Grid);
    v->addWidget(Grid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    buildWithProgress([&](WorkProgress &progress) { result_ = BuildCostItems(params, &progress); });
    // The title and labels come from the result, so they can be set only after the build.
    setWindowTitle(result_.caption);
    Label1->setText(result_.label1);
    Label2->setText(result_.label2);
    Label3->setText(result_.label3);
    model_->reset(
        int(result_.rows.size()), [this](int r, int c) { return costItemCell(result_.rows[size_t(r)], c); },
        [this](int r) { return result_.rows[size_t(r)].poz == QLatin1String("P") || result_.rows[size_t(r)].poz == QLatin1String("V"); });
    setColumnWidths(Grid, {70, 380, 110});
    resize(620, 520);
    // The test is isNull(), not isEmpty(), so an item that is set but has an empty text is still
    // reported. The message comes last, when the table is already filled.
    if (!result_.badItem.isNull()) core::ShowErrorByCode(3, result_.badItem);
}

void TVideo4::recordPrint() {
    printOrPdf(QStringLiteral("STR"), QString(), [&](core::TextListPrinter &p) { printCostItems(p, result_, core::today()); });
}

QString TVideo4::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Straipsniai"));
    fillCostItemsSheet(book.activeSheet(), result_);
    return core::FinishExcel(book, QLatin1String(kCostItemsWorkbook));
}

int printCostItems(core::TextListPrinter &printer, const CostItemsResult &r, const QDate &today) {
    printer.pageHead = [&](core::TextListPrinter &p) {
        p.skipLines(1);
        p.text(0, r.label1);
        p.text(170, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(2);
        p.text(40, QStringLiteral("Savikainos paskirstymas pagal sąnaudų straipsnius ir padalinius"), true, 12);
        p.skipLines(2);
        p.text(0, r.label2);
        p.text(150, r.label3);
        p.skipLines(1);
        p.text(0, core::systemDateText(today));
        p.skipLines(1);
        p.frame(190, 3, {15, 65, 95, 110, 160});
        p.skipLines(1);
        // The column titles are printed twice, once for each half of the page; the second set
        // stands 95 further right, at 97, 125 and 170.
        for (double half : {0.0, 95.0}) {
            p.text(2 + half, QStringLiteral("Straip."));
            p.text(30 + half, QStringLiteral("Pavadinimas"));
            p.text(75 + half, QStringLiteral("Suma"));
        }
        p.skipLines(2);
    };
    if (!printer.begin(15)) return 0;
    // column runs on with each item and its parity picks the half: odd is left, even is right.
    // Three items in a row after a reset get the offsets 0, 95 and 0.
    int column = 1, count = 0;
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const CostItemRow &row = r.rows[i];
        printer.ensureRoom(3);
        double size = 0, offset = 0;
        const bool item = row.poz == QLatin1String("I");
        // These rows leave a line free above them and set column back to 1, so the items that
        // follow begin in the left half.
        if (row.poz == QLatin1String("P") || row.poz == QLatin1String("G")) {
            printer.skipLines(1);
            column = 1;
            if (row.poz == QLatin1String("P")) size = 12;
        } else if (item) {
            offset = column % 2 == 1 ? 0 : 95;
            ++column;
        }
        printer.text(5 + offset, costItemCell(row, 0), false, size);
        printer.text(17 + offset, row.pavadinimas, false, size);
        // A missing sum, or one within 0.001 of zero, leaves its place blank: 0.0004 prints
        // nothing, 0.01 prints 0.01.
        if (row.suma && std::fabs(*row.suma) > 0.001)
            printer.text(70 + offset, core::PadNumberLeft(QString::number(*row.suma, 'f', 2), 12), false, size);
        if (row.poz == QLatin1String("P")) {
            printer.skipLines(1);
            printer.frame(190, 0, {});
            printer.skipLines(1);
        } else if (row.poz == QLatin1String("G")) {
            printer.skipLines(1);
        }
        // Looks one row ahead, because an item in the left half may leave its line open only when
        // another item follows to fill the right half.
        const bool nextItem = i + 1 < r.rows.size() && r.rows[i + 1].poz == QLatin1String("I");
        // An item heading of the detailed form takes a line of its own.
        const bool heading = row.poz.isEmpty() && row.kodas;
        if (heading) column = 1;
        // With items A, B and C followed by a G row, A leaves the line open because B follows, B
        // ends it because its offset is 95, and C ends it because the next row is not an item.
        if (!nextItem || offset > 0 || heading) printer.skipLines(1);
        ++count;
    }
    printFinanceSignature(printer);
    printer.end();
    return count;
}

void registerCashCostWindows(core::FormRegistry &registry) {
    // The registered names differ from the object names A7Forma and Video4 that the constructors
    // set, so the two cannot be used in place of each other.
    registerParameterReport(registry, QStringLiteral("TA7Forma"),
                            [](const LedgerReportParams &p) { return new TA7Forma(p); });
    registerParameterReport(registry, QStringLiteral("TVideo4"),
                            [](const LedgerReportParams &p) { return new TVideo4(p); });
}

}  // namespace ledger
