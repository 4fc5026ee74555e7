/*
 * Prints the turnover rows as a page layout on the text printer. PrintMonthTurnover has printOrPdf
 * supply the printer and passes it to printMonthTurnover, which sets the page head first, begins
 * the job, draws the rows one by one and ends it.
 */
#include "ledger/ui/reports/month_turnover_print.h"

#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "ledger/ui/reports/report_windows.h"


namespace ledger {

void printMonthTurnover(core::TextListPrinter &printer, const QString &caption, const MonthTurnoverLabels &labels,
                        const std::vector<MonthTurnoverRow> &rows) {
    // Set before begin(), so the first page gets the head too. It holds the caption and labels by
    // reference and so may run only during this call.
    printer.pageHead = [&](core::TextListPrinter &p) {
        p.skipLines(1);
        p.text(0, core::companyHeadingLine());
        p.text(160, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(1);
        p.text(55, caption, true);
        p.skipLines(2);
        p.text(0, labels.period);
        p.skipLines(1);
        p.text(0, labels.account);
        p.text(90, labels.department);
        p.skipLines(1);
        if (!labels.project.isEmpty() || !labels.object.isEmpty()) {
            p.text(0, labels.project);
            p.text(120, labels.object);
            p.skipLines(1);
        }
        // The dividers 20, 90, 115, 140 and 165 are also where the row cells start below; change
        // both together.
        p.frame(190, 3, {20, 90, 115, 140, 165});
        p.skipLines(1);
        const double titleX[] = {2, 40, 95, 118, 142, 167};
        const char *const titles[] = {"Sąskaita", "Turinys", "Debetas", "Kreditas", "Debet.likut.", "Kredit.likut."};
        for (int i = 0; i < 6; ++i)
            p.text(titleX[i], QString::fromUtf8(titles[i]));
        p.skipLines(2);
    };
    if (!printer.begin(15))
        return;
    const double amountX[] = {90, 115, 140, 165};
    for (const MonthTurnoverRow &r : rows) {
        // Room is asked for before the first cell, so that a page change can't split a row.
        printer.ensureRoom(5);
        const bool bold = r.Pozymis == 1;
        printer.text(0, r.Data, bold);
        printer.text(20, r.Turinys, bold);
        // An amount without a value leaves its column blank instead of printing a zero.
        const std::optional<double> *amounts[] = {&r.DSuma, &r.KSuma, &r.DLikutis, &r.KLikutis};
        for (int i = 0; i < 4; ++i)
            if (*amounts[i])
                printer.text(amountX[i], core::TextListPrinter::amount(**amounts[i], 12), bold);
        printer.skipLines(1);
    }
    printer.end();
}

core::PageDescription PrintMonthTurnover(const QString &caption, const MonthTurnoverLabels &labels,
                                         const std::vector<MonthTurnoverRow> &rows, const QString &pdfPath) {
    return printOrPdf(QStringLiteral("Rozarera"), pdfPath,
                      [&](core::TextListPrinter &p) { printMonthTurnover(p, caption, labels, rows); });
}

}  // namespace ledger
