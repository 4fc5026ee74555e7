/*
 * Builds the client balance report and offers it three ways: as an on-screen grid, a text printout
 * and a workbook. The constructor creates the report object, has it filled through the callback
 * given to startFrame, then copies captions and rows into the labels and the grid model. Printing
 * and export go back to the report's rows rather than the grid, but take their heading text from
 * the labels. The rows must therefore be filled before anything below startFrame reads them.
 */
#include "debts/ui/balance_totals_window.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "core/work_progress.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cmath>

namespace debts {

namespace {

// An absent amount gives an empty cell, while a real zero shows as "0.00"; 1234.5 becomes
// "1234.50".
QString totalsCell(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); }

}  // namespace

TfKlientoSkola2::TfKlientoSkola2(const DebtSummaryParams &params, QWidget *parent)
    : DebtReportWindow(parent), report_(std::make_unique<ClientBalanceTotals>(params)) {
    // The first number needs buyers set and bothSides clear; with both sides chosen the second
    // applies even when buyers is set.
    setProperty("helpContext", params.buyers && !params.bothSides ? 33050 : 23030);
    // The callback uses report_, which the initialiser list has already created. The period label,
    // selection label and rows are read after this call.
    QVBoxLayout *v = startFrame(kBalanceTotalsClass, report_->caption(),
                                [this](core::WorkProgress &progress) { report_->FillReport(&progress); });
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label1->setText(core::companyHeadingLine());
    Label2->setText(report_->periodLabel());
    Label3->setText(report_->selectionLabel());

    const QStringList titles{QStringLiteral("Klientas"), QStringLiteral("Pavadinimas"), QStringLiteral("Prad.likutis"),
                             QStringLiteral("Debetas"),  QStringLiteral("Kreditas"),    QStringLiteral("Likutis"),
                             QStringLiteral("Valiuta")};
    const std::vector<BalanceTotalsRow> &rows = report_->rows();
    model_ = new QStandardItemModel(int(rows.size()), titles.size(), this);
    model_->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < int(rows.size()); ++i) {
        const BalanceTotalsRow &r = rows[size_t(i)];
        model_->setItem(i, 0, new QStandardItem(r.Klientas ? QString::number(*r.Klientas) : QString()));
        model_->setItem(i, 1, new QStandardItem(r.Pavadinimas));
        int c = 2;
        // The order must match titles: opening balance, debit, credit and closing balance go to
        // columns 2 to 5.
        for (const std::optional<double> &a : {r.PradDebetas, r.Debetas, r.Kreditas, r.PabDebetas}) {
            auto *item = new QStandardItem(totalsCell(a));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model_->setItem(i, c++, item);
        }
        model_->setItem(i, 6, new QStandardItem(r.Valiuta));
    }
    finishGrid(v, {69, 308, 82, 86, 82, 82, 60}, 860);
}

TfKlientoSkola2::~TfKlientoSkola2() = default;

void TfKlientoSkola2::recordPrint() { PrintReport(); }

core::PageDescription TfKlientoSkola2::PrintReport(const QString &pdfPath) {
    const bool currency = report_->params().documentCurrency;
    // The lambda captures locals by reference, so it may run only while this call is in progress.
    return printText(pdfPath, QStringLiteral("KlientaiPagalAtask"), [&](core::TextListPrinter &p) {
        p.pageHead = [&](core::TextListPrinter &pr) {
            summaryPageHead(pr, 170, Label2->text(), 130, Label3->text());
            pr.frame(205, 3, {80, 110, 140, 170});
            pr.text(125, QStringLiteral("A p y v a r t a"));
            pr.skipLines(1);
            pr.text(30, QStringLiteral("Pavadinimas"));
            pr.text(82, QStringLiteral("Pradinis likutis"));
            pr.text(118, QStringLiteral("Debetas"));
            pr.text(148, QStringLiteral("Kreditas"));
            pr.text(172, QStringLiteral("Galutinis likutis"));
            pr.skipLines(2);
        };
        // When begin returns false nothing is written and end is not called.
        if (p.begin(5)) {
            for (const BalanceTotalsRow &r : report_->rows()) {
                p.ensureRoom(3);
                if (r.Klientas) p.text(0, QString::number(*r.Klientas));
                p.text(20, r.Pavadinimas);
                // Amounts within 0.001 of zero are left blank unless always is set, which is done
                // for the closing balance alone. A row of 0, 100, 100, 0 prints 100, 100 and the
                // closing zero. An absent value stays blank either way.
                const auto amount = [&](double x, const std::optional<double> &a, int width, bool always) {
                    if (a && (always || std::abs(*a) > 0.001)) p.text(x, core::TextListPrinter::amount(*a, width));
                };
                amount(80, r.PradDebetas, 13, false);
                amount(110, r.Debetas, 13, false);
                amount(140, r.Kreditas, 13, false);
                amount(170, r.PabDebetas, 12, true);
                // The printout shows the currency only for a report in document currency; the grid
                // and workbook show whatever the row holds.
                if (currency) p.text(195, r.Valiuta);
                p.skipLines(1);
            }
            p.skipLines(3);
            p.text(0, QStringLiteral("Atsakingas asmuo ____________________________"));
            p.end();
        }
    });
}

QString TfKlientoSkola2::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Suvestinė"));
    excel::Sheet &s = book.activeSheet();
    summarySheetHead(s, Label1->text(), Label2->text(), Label3->text());
    int row = 6;
    for (const BalanceTotalsRow &r : report_->rows()) {
        if (r.Klientas) s.setText(row, 1, QString::number(*r.Klientas));
        s.setText(row, 2, r.Pavadinimas);
        int c = 3;
        for (const std::optional<double> &a : {r.PradDebetas, r.Debetas, r.Kreditas, r.PabDebetas}) {
            if (a) {
                s.setNumber(row, c, *a);
                s.setNumberFormat(excel::Range(row, c), QStringLiteral("0.00"));
            }
            // The column advances even past an absent amount, so a row without an opening balance
            // still has its debit in column 4.
            ++c;
        }
        if (!r.Valiuta.isEmpty()) s.setText(row, 7, r.Valiuta);
        ++row;
    }
    return core::FinishExcel(book, QStringLiteral("KlientoSkola2"));
}

void registerBalanceTotalsWindow(core::FormRegistry &registry) {
    registerSummaryReport(registry, kBalanceTotalsClass,
                          [](const DebtSummaryParams &p) { return new TfKlientoSkola2(p); });
}

}  // namespace debts
