/*
 * Prints a built debt summary as a text list, either to the default printer or to a PDF. The outer
 * function hands the printer setup to core::PrintTextOutput and does the row work in a callback.
 * That callback first installs the page head, then begins the job, walks the rows in blocks and
 * closes with the signature line. The split or net balance choice fixes both the head and the
 * column positions, so the two must be changed together.
 */
#include "debts/ui/summary_print.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "debts/summary/debt_summary.h"

namespace debts {

int printSummary(core::TextListPrinter &p, const DebtSummary &s, int fromRow, const QString &caption) {
    const bool split = s.params().splitBalances;
    const bool totals = s.layout() == SummaryLayout::TotalsOnly;
    const bool byAccounts = s.layout() == SummaryLayout::ByAccounts;
    const bool currency = s.params().documentCurrency;
    const SummaryLabels labels = s.labels();
    // The head captures this function's locals and parameters by reference, so it may run only
    // until the function returns. It has to be set before begin, so that the first page can get it
    // too.
    p.pageHead = [&](core::TextListPrinter &pr) {
        pr.text(0, core::companyHeadingLine());
        pr.text(170, QStringLiteral("Lapas ") + QString::number(pr.pageNumber()));
        pr.skipLines(1);
        pr.text(55, caption, true, 12);
        pr.skipLines(2);
        pr.text(0, labels.period, false, 10);
        pr.skipLines(1);
        pr.text(0, core::systemDateText(core::today()), false, 10);
        pr.text(130, labels.filter, false, 10);
        pr.skipLines(1);
        if (split) {
            pr.frame(210, 3, {60, 110, 160});
            pr.text(70, QStringLiteral("Pradinis likutis"));
            pr.text(125, QStringLiteral("A p y v a r t a"));
            pr.text(165, QStringLiteral("Galutinis likutis"));
            pr.skipLines(1);
            pr.text(20, QStringLiteral("Pavadinimas"));
            for (double x : {64.0, 115.0, 164.0}) pr.text(x, QStringLiteral("Debetas"));
            for (double x : {89.0, 140.0, 189.0}) pr.text(x, QStringLiteral("Kreditas"));
        } else {
            pr.frame(205, 3, {80, 110, 170});
            pr.text(125, QStringLiteral("A p y v a r t a"));
            pr.skipLines(1);
            pr.text(30, QStringLiteral("Pavadinimas"));
            pr.text(82, QStringLiteral("Pradinis likutis"));
            pr.text(172, QStringLiteral("Galutinis likutis"));
            pr.text(118, QStringLiteral("Debetas"));
            pr.text(148, QStringLiteral("Kreditas"));
        }
        pr.skipLines(2);
    };
    // A job that doesn't begin prints nothing and gives 0. A fromRow past the last row also gives
    // 0, but then the signature line is still printed.
    if (!p.begin(5)) return 0;
    const int width = split ? 12 : 13;
    const double amountSize = split && currency ? 9 : 10;
    auto amount = [width](double v) { return core::TextListPrinter::amount(v, width); };
    int printed = 0;
    constexpr int kPage = 512;
    // Rows count from 1, so a fromRow of 0 or less starts at 1. With fromRow 600 the first block
    // asks for rows 600 to 1111 and the next starts at 1112.
    for (int first = std::max(1, fromRow); first <= s.rowCount(); first += kPage) {
        for (const SummaryRow &r : s.summaryRows(first, kPage)) {
            p.ensureRoom(3);
            const QString kind = r.Dpoz.trimmed();
            const bool bold = kind == QLatin1String("P") || kind == QLatin1String("K") || kind == QLatin1String("V");
            const bool plainText = kind == QLatin1String("P") || kind == QLatin1String("Z") || totals;
            QString text = r.Tekstas;
            // The name is cut to 35 characters here because the opening debit starts at position
            // 55 in the split form.
            if (totals && split && kind.isEmpty()) text = text.left(35);
            p.text(0, text, bold, plainText ? 0 : 8);
            // The account takes the place of the opening balance, so it is printed only when the
            // row has neither opening amount.
            if (byAccounts && !r.DebetoLikutis && !r.KreditoLikutis) p.text(split ? 55 : 70, r.Saskaita, bold);
            // A missing amount is left blank. A present one below 0.001 in size is blank too,
            // except in the closing columns, where a zero balance is still printed.
            auto put = [&](double x, const std::optional<double> &v, bool closing) {
                if (v && (closing || std::fabs(*v) > 0.001)) p.text(x, amount(*v), bold, amountSize);
            };
            if (split) {
                put(55, r.DebetoLikutis, false);
                put(80, r.KreditoLikutis, false);
                put(105, r.DebetoApyvarta, false);
                put(130, r.KreditoApyvarta, false);
                put(155, r.DebetoGalutLikutis, true);
                put(180, r.KreditoGalutLikutis, true);
                if (currency) p.text(202, r.Saskaita, bold);
            } else {
                // In the net form the debit fields carry the single opening and closing balance;
                // the credit balance fields are not printed.
                put(80, r.DebetoLikutis, false);
                put(110, r.DebetoApyvarta, false);
                put(140, r.KreditoApyvarta, false);
                put(170, r.DebetoGalutLikutis, true);
                if (currency) p.text(199, r.Saskaita, bold);
            }
            p.skipLines(1);
            if (kind == QLatin1String("P")) p.skipLines(1);
            // Counts summary rows, not printed lines: a "P" row takes an extra blank line but adds
            // one.
            ++printed;
        }
    }
    p.skipLines(3);
    p.text(0, QStringLiteral("Atsakingas asmuo ____________________________"));
    p.end();
    return printed;
}

core::PageDescription PrintSummary(const DebtSummary &s, int fromRow, const QString &caption, const QString &pdfPath) {
    return core::PrintTextOutput(QStringLiteral("Rozarera"), pdfPath,
                                 [&](core::TextListPrinter &p) { printSummary(p, s, fromRow, caption); });
}

}  // namespace debts
