/*
 * Lays out one journal result as text at fixed positions on a list printer. The journal's kind
 * picks the set of positions, the page head is handed to the printer as a callback, and then the
 * rows, the count and the signature line follow. PrintJournal supplies the printer and returns the
 * page description of the result.
 */
#include "reports/ui/journal_print.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/ui/text_list_printer.h"
#include "reports/trade/journal_rows.h"

namespace trade {

namespace {

// Where a journal's printout puts things, in mm from its left margin.
struct JournalGeometry {
    double margin;
    // Where the six cells of a row start. The rules are the five dividers of the heading box and
    // the titles are where its words start, so a moved column needs all three changed.
    double columns[6];
    QList<double> rules;
    double titles[6];
    bool signature;
};

const JournalGeometry &geometryOf(const JournalResult &r) {
    static const JournalGeometry invoices{10, {0, 20, 50, 72, 140, 165}, {20, 50, 70, 145, 170},
                                          {6, 23, 53, 95, 150, 173}, true};
    static const JournalGeometry prepayments{15, {0, 20, 40, 62, 140, 165}, {20, 40, 60, 140, 165},
                                             {6, 23, 43, 85, 144, 168}, false};
    static const JournalGeometry groups{15, {0, 20, 40, 62, 140, 165}, {20, 40, 60, 140, 165},
                                        {6, 23, 43, 85, 144, 168}, true};
    switch (r.kind) {
    case JournalKind::Prepayments: return prepayments;
    case JournalKind::ByGroups: return groups;
    default: return invoices;
    }
}

}  // namespace

void printJournal(core::TextListPrinter &printer, const JournalResult &r) {
    const JournalGeometry &g = geometryOf(r);
    const QStringList titles = r.titles.isEmpty() ? journalTitles(r.mode) : r.titles;
    const QString today = core::systemDateText(core::today());
    // Set before begin, so that the first page can have its head too. It captures this function's
    // locals by reference and is valid only until printJournal returns.
    printer.pageHead = [&](core::TextListPrinter &p) {
        printPageTop(p, r.caption, 60);
        if (r.kind == JournalKind::Prepayments) {
            p.text(0, r.labelLaikotarpis);
            p.text(140, r.labelKlientas);
            p.skipLines(1);
            p.text(0, today);
            p.text(140, r.labelPadalinys);
            p.skipLines(1);
        } else {
            p.text(0, r.labelLaikotarpis);
            p.text(140, r.labelAgentas);
            p.skipLines(1);
            p.text(0, r.labelKlientas);
            p.text(140, r.labelVairuot);
            p.skipLines(1);
            p.text(0, today);
            p.text(140, r.labelPadalinys);
            p.skipLines(1);
            if (r.kind == JournalKind::ByGroups && !r.label1.isEmpty()) {
                p.text(0, r.label1);
                p.skipLines(1);
            }
        }
        p.frame(190, 3, g.rules);
        p.skipLines(1);
        // Only the third heading depends on the journal; value(2) gives an empty string when the
        // list is shorter.
        const QString heads[6] = {QStringLiteral("Data"), QStringLiteral("Numeris"), titles.value(2),
                                  QStringLiteral("Pavadinimas"), QStringLiteral("Mok.suma"), QStringLiteral("PVM suma")};
        for (int c = 0; c < 6; ++c) p.text(g.titles[c], heads[c]);
        p.skipLines(2);
    };
    if (!printer.begin(g.margin)) return;
    // The grid's rows; the invoice and prepayment journals then print the
    // empty last line their grids end with.
    const size_t lines = r.rows.size() + (r.kind == JournalKind::ByGroups ? 0 : 1);
    for (size_t i = 0; i < lines; ++i) {
        printer.ensureRoom(3);
        // The extra pass has no row behind it: with 3 invoice rows there are 4 passes, and the
        // last only moves down a line.
        if (i < r.rows.size())
            for (int c = 0; c < 6; ++c) {
                const QString cell = journalCell(r.rows[i], c);
                if (!cell.isEmpty()) printer.text(g.columns[c], cell);
            }
        printer.skipLines(1);
    }
    printer.skipLines(1);
    // The journal by groups prints no count, and the prepayment journal ends without a signature
    // line.
    if (r.kind != JournalKind::ByGroups) {
        printer.text(0, r.labelVisoSk);
        if (g.signature) printer.skipLines(3);
    }
    if (g.signature) printer.text(0, QStringLiteral("Atsakingas asmuo ____________________________"));
    printer.end();
}

core::PageDescription PrintJournal(const JournalResult &r, const QString &pdfPath) {
    return core::PrintTextOutput(QStringLiteral("FaktZurnalas"), pdfPath,
                                 [&](core::TextListPrinter &p) { printJournal(p, r); });
}

}  // namespace trade
