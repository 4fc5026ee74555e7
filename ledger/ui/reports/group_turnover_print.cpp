/*
 * Prints the account turnover by groups. printGroupTurnover draws a finished result on the printer
 * it is given, and PrintGroupTurnover runs it through the choice of printer or PDF with today's
 * date. The rows keep the order of the result, and each row's kind and flags decide which amounts
 * appear.
 */
#include "ledger/ui/reports/group_turnover_print.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "ledger/ui/reports/report_windows.h"


namespace ledger {

int printGroupTurnover(core::TextListPrinter &printer, const GroupTurnoverResult &result, const QDate &today) {
    const GroupTurnoverLabels &l = result.labels;
    printer.pageHead = [&](core::TextListPrinter &p) {
        p.text(0, core::companyHeadingLine());
        p.text(185, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        if (p.pageNumber() == 1) {
            p.skipLines(2);
            p.text(75, QStringLiteral("Sąskaitų apyvarta"), false, 14);
            p.skipLines(2);
            for (const QString &label : {l.period, l.department, l.account, l.project, l.object}) {
                // A label left empty takes no line, so the table starts higher.
                if (label.isEmpty()) continue;
                p.text(0, label);
                p.skipLines(1);
            }
        } else {
            p.skipLines(1);
        }
        p.text(0, core::systemDateText(today));
        p.skipLines(1);
        // The amount columns of the rows start at the last four positions here; their titles stand
        // 2 further right.
        p.frame(200, 2, {20, 80, 100, 125, 150, 175});
        p.skipLines(1);
        const QStringList titles{QStringLiteral("Sąskaita"),   QStringLiteral("Pavadinimas"), result.codeTitle,
                                 QStringLiteral("Pr.likutis"), QStringLiteral("Debetas"),     QStringLiteral("Kreditas"),
                                 QStringLiteral("G.likutis")};
        const double at[] = {0, 30, 82, 102, 127, 152, 177};
        for (int i = 0; i < titles.size(); ++i) p.text(at[i], titles.at(i));
        p.skipLines(2);
    };
    if (!printer.begin(10)) return 0;
    int count = 0;
    // Amount i is drawn only if the row has bit 1 << i, at x = 100 + 25 * i. For i = 3 that is bit
    // 8 at x 175.
    for (const GroupTurnoverRow &r : result.rows) {
        printer.ensureRoom(3);
        printer.text(0, r.Bsask);
        printer.text(20, r.Pavad.left(40), false, 9);
        // The code is padded on the left to five characters, so 42 becomes three spaces and "42".
        // Rows without a code leave the column blank.
        if (r.hasKodas) printer.text(85, QStringLiteral("%1").arg(r.Kodas, 5));
        // Every row but an empty separator shows its amounts, a group row
        // without a name in the dictionary too.
        if (r.kind != GroupTurnoverRow::Kind::Empty)
            for (int i = 0; i < 4; ++i)
                if (r.has(GroupTurnoverRow::Amount(1u << i)))
                    printer.text(100 + 25 * i, core::TextListPrinter::amount(r.amount(i), 12));
        printer.skipLines(1);
        ++count;
    }
    printer.end();
    return count;
}

core::PageDescription PrintGroupTurnover(const GroupTurnoverResult &result, const QString &pdfPath) {
    return printOrPdf(QStringLiteral("SaskApyvGrup"), pdfPath,
                      [&](core::TextListPrinter &p) { printGroupTurnover(p, result, core::today()); });
}

}  // namespace ledger
