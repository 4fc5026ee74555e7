/*
 * Computes the budget ledger while its window is being constructed, shows the rows in a grid and
 * hands the same result to printing, the workbook and the printed forms. The settlement balances
 * are split first and the rows computed after them, within one progress run. If the split stops,
 * its message is kept, and the registered opener shows that message and drops the window. Since
 * the outputs read the stored report_, they match the grid and need no second computation.
 */
#include "budget/ui/budget_ledger_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "ledger/reports/report_table.h"
#include "ledger/ui/reports/report_windows.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace budget {

TfDKnygaBiudzet::TfDKnygaBiudzet(const ledger::LedgerReportParams &params, QWidget *parent)
    : core::ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("fDKnygaBiudzet"));
    setWindowTitle(QString::fromUtf8(kBudgetLedgerCaption));
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    QLabel **labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6};
    const char *names[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
    for (int i = 0; i < 6; ++i) *labels[i] = headLabel(v, names[i]);
    sbXLS = excelButton("sbXLS");
    SpeedButton1 = new QPushButton(QStringLiteral("Ataskaitos dokumentai"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    for (QPushButton *b : {sbXLS, SpeedButton1}) b->setFocusPolicy(Qt::NoFocus);
    auto *top = new QHBoxLayout;
    top->addWidget(sbXLS);
    top->addWidget(SpeedButton1);
    top->addStretch();
    v->addLayout(top);
    model_ = new ledger::ReportTableModel(budgetLedgerTitles(), this);
    // Columns 0 and 1 are the account and its name; 2 to 7 are the six amounts, set to the right
    // so that their digits line up.
    model_->setRightAligned({2, 3, 4, 5, 6, 7});
    DBGrid1 = reportGrid(model_, 2, true);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    v->addWidget(DBGrid1, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

    report_.caption = windowTitle();
    fillBudgetLedgerLabels(params, &report_);
    // The report numbers its labels from 1 and this array from 0, so labels[0], which is Label1,
    // gets label[1], and labels[5] gets label[6].
    for (int i = 0; i < 6; ++i) (*labels[i])->setText(report_.label[i + 1]);
    // Has to come before the model is reset, which takes the row count from the result. After a
    // stopped run there are no rows, and the grid is simply empty.
    Aforma(params);
    model_->reset(int(report_.result.rows.size()),
                  [this](int r, int c) { return budgetLedgerCell(report_.result.rows[size_t(r)], c); });
    setColumnWidths(DBGrid1, {70, 220, 84, 84, 84, 84, 84, 84});
    resize(880, 520);
}

// The settlement accounts' summaries first (their own passes of the
// progress window), then the rows; a summary stopped ends the run.
void TfDKnygaBiudzet::Aforma(const ledger::LedgerReportParams &params) {
    const SettlementSplitParams split = settlementSplitParams(params, core::session().workFolder);
    const BudgetLedgerParams run = budgetLedgerParams(params);
    buildWithProgress([&](core::WorkProgress &progress) {
        QString message;
        if (!SplitSettlementBalances(split, &progress, &message)) {
            // Leaving here keeps the rows from being computed on summaries that were not
            // completed. The constructor carries on, and the opener learns of the stop from this
            // message.
            stopMessage_ = message;
            return;
        }
        report_.result = ComputeBudgetLedger(run, &progress);
    });
}

void TfDKnygaBiudzet::recordPrint() {
    ledger::printOrPdf(QString::fromLatin1(kBudgetLedgerWorkbook), QString(),
                       [&](core::TextListPrinter &p) { printBudgetLedger(p, report_, core::today()); });
}

QString TfDKnygaBiudzet::sbXLSClick() {
    excel::Workbook book = core::StartExcel(windowTitle());
    fillBudgetLedgerSheet(book.activeSheet(), report_, core::today());
    return core::FinishExcel(book, QString::fromLatin1(kBudgetLedgerWorkbook));
}

void TfDKnygaBiudzet::SpeedButton1Click() { printforms::ShowPrintFormList(kBudgetLedgerDocumentType, 1, &report_); }

// Prints the ledger and returns the number of rows printed, or 0 when the printer did not begin.
// The page head is set before begin so that the first page gets it too.
int printBudgetLedger(core::TextListPrinter &printer, const BudgetLedgerReport &r, const QDate &today) {
    printer.pageHead = [&](core::TextListPrinter &p) {
        p.text(0, r.label[1]);
        p.text(185, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(2);
        if (p.pageNumber() == 1) {
            p.text(75, QString::fromUtf8(kBudgetLedgerCaption), false, 14);
            p.skipLines(2);
            // On the first page label 3 comes before label 2, and both take a line even when
            // empty. Labels 4 to 6 are skipped when empty, so with only label 6 filled the order
            // is 3, 2, 6 without a gap.
            for (int i : {3, 2, 4, 5, 6}) {
                if (i >= 4 && r.label[i].isEmpty()) continue;
                p.text(i == 4 ? 90 : 0, r.label[i]);
                p.skipLines(1);
            }
        }
        p.text(0, core::systemDateText(today));
        p.skipLines(1);
        p.frame(200, 2, {20, 80, 100, 120, 140, 160, 180});
        p.skipLines(1);
        const std::pair<double, const char *> titles[] = {
            {0, "Sąskaita"},   {30, "Pavadinimas"}, {82, "Pr.likutisD"}, {102, "Pr.likutisK"},
            {124, "Debetas"}, {144, "Kreditas"},   {162, "G.likutisD"}, {182, "G.likutisK"}};
        for (const auto &[x, t] : titles) p.text(x, QString::fromUtf8(t));
        p.skipLines(2);
    };
    if (!printer.begin(10)) return 0;
    int count = 0;
    for (const BudgetLedgerRow &row : r.result.rows) {
        // Room is asked for before the row's first text, so that its account, name and amounts
        // stay on one page.
        printer.ensureRoom(3);
        printer.text(0, row.Bsask);
        // The name has only the space from 20 to 80 before the first amount, hence the cut to 40
        // characters.
        printer.text(20, row.Turinys.left(40), false, 9);
        const double amounts[] = {row.LikPrDeb, row.LikPrKre, row.Debetas, row.Kreditas, row.LikGDeb, row.LikGKre};
        // Amount k starts at 80 + 20 * k, the left edge of its column in the head's frame: 80 for
        // k = 0 and 180 for k = 5. A row without amounts passes 0.0 for all six.
        for (int k = 0; k < 6; ++k)
            printer.text(80 + 20 * k, ledger::paddedAmount(row.hasAmounts ? amounts[k] : 0.0, 9), false, 10);
        printer.skipLines(1);
        ++count;
    }
    ledger::printFinanceSignature(printer);
    printer.end();
    return count;
}

void registerBudgetLedgerWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfDKnygaBiudzet"), core::FormKind::N,
                          [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              ledger::LedgerReportParams params =
                                  request.payloadOr<ledger::LedgerReportRequest>().params;
                              // A request that names no data folder gets the session's; one that
                              // names a folder keeps it.
                              if (params.dataFolder.isEmpty()) params.dataFolder = core::session().dataFolder;
                              auto *w = new TfDKnygaBiudzet(params);
                              if (!w->stopMessage().isEmpty()) {
                                  // Nothing shown as zero: the summaries' table is as it was.
                                  core::prompter().message(core::MessageKind::Information, core::catalogueCaption(),
                                                           w->stopMessage());
                                  // The window was not yet shown or given to the area, so nothing
                                  // else has taken it over and it is deleted here. The null result
                                  // tells the caller that no window was opened.
                                  delete w;
                                  return nullptr;
                              }
                              if (!core::openReportUnlessCutShort(w)) return nullptr;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace budget
