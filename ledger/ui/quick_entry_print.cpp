/*
 * Draws the quick-entry rows as a ten-column table on the list printer. printQuickEntry installs
 * the page head, starts the job and prints row by row, asking for room before each row;
 * PrintQuickEntry wraps it for the chosen output.
 */
#include "ledger/ui/quick_entry_print.h"

#include "core/clock.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "ledger/quick_entry.h"
#include "ledger/ui/list_printout.h"
#include "platform/db/date_text.h"

namespace ledger {

namespace {

constexpr double kQuickMarginMm = 5;
constexpr double kQuickRightMm = 180;
// A new page starts when fewer than this many lines are left.
constexpr int kQuickBottomLines = 5;

}  // namespace

int printQuickEntry(core::TextListPrinter &printer, const QuickEntryModel &model, const QString &caption) {
    // The head holds a reference to the model and stays in the printer after the return, so the
    // model must outlive any further page drawn with it.
    printer.pageHead = [&model, caption](core::TextListPrinter &p) {
        p.text(0, core::companyHeadingLine());
        p.text(kQuickRightMm, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(1);
        p.text(65, caption, true);
        p.skipLines(2);
        p.text(0, model.dateText() + QStringLiteral("   ") + model.comment());
        p.text(kQuickRightMm, db::dateToText(core::today()));
        p.skipLines(1);
        // Nine dividers give ten columns, and the rows below use the same 20 step, so the two must
        // change together.
        p.frame(205, 3, {20, 40, 60, 80, 100, 120, 140, 160, 180});
        p.skipLines(1);
        const double titleX[] = {2, 22, 42, 62, 82, 102, 121, 143, 161, 188};
        const char *titles[] = {"Dokument.",   "Sąskaita",  "Kred.sąsk.", "Deb.padal.",   "Kred.padal.",
                                "Projektas", "Kred.projekt.", "Objektas", "Kred.objekt.", "Suma"};
        for (int i = 0; i < 10; ++i) p.text(titleX[i], QString::fromUtf8(titles[i]));
        // Rows start on the frame's last line.
        p.skipLines(2);
    };
    if (!printer.begin(kQuickMarginMm)) return 0;
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        printer.ensureRoom(kQuickBottomLines);
        const QStringList texts = model.printTexts(r);
        // Column c starts at 20 * c, so c = 3 prints at 60. An empty text is skipped without
        // shifting the others, and the amount takes the tenth column at 180.
        for (int c = 0; c < texts.size(); ++c)
            if (!texts.at(c).isEmpty()) printer.text(20.0 * c, core::PadNumberLeft(texts.at(c), 10));
        printer.text(kQuickRightMm, core::TextListPrinter::amount(model.amount(r), 12));
        printer.skipLines(1);
    }
    printer.end();
    return rows;
}

core::PageDescription PrintQuickEntry(const QuickEntryModel &model, const QString &caption, const QString &pdfPath) {
    return PrintListOutput(QStringLiteral("Rozarera"), pdfPath, [&](core::TextListPrinter &p) {
        printQuickEntry(p, model, caption);
    });
}

}  // namespace ledger
