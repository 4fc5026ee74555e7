/*
 * Lays out two kinds of indicator report as lines of text at fixed horizontal positions on a text
 * printer. Each print function first sets the page head, then calls begin(), writes the rows and
 * calls end(); the wrappers run it inside core::PrintTextOutput, which supplies the printer. The
 * frame rules, the heading positions and the row positions are separate numbers that must be
 * changed together, or amounts drift out of their columns.
 */
#include "tax/ui/indicator_print.h"

#include "core/ui/text_list_printer.h"
#include "tax/amount_texts.h"
#include "tax/indicators/asset_indicators.h"

namespace tax {

namespace {

// Blank text stays empty, so nothing is drawn for it. Other text is trimmed and filled with spaces
// on the left: "12.50" at width 12 gets seven in front. Text longer than the width is kept whole.
QString padded(const QString &text, int width) {
    if (text.trimmed().isEmpty()) return QString();
    return text.trimmed().rightJustified(width);
}

}  // namespace

void printIndicators(core::TextListPrinter &p, const IndicatorResult &r) {
    const bool turnovers = r.params.turnovers, opening = r.params.openingBalance;
    // The box with extra amount columns is 200 wide, the plain one 155, so the plain one can start
    // further from the edge.
    const double margin = turnovers || opening ? 10 : 25;
    const auto columnBox = [&](core::TextListPrinter &pr) {
        if (turnovers || opening) {
            // The rule at 30 parts code from name. With both switches on, the amount columns begin
            // at 95, 120, 145 and 170; each switch that is off drops its own rules and leaves the
            // name more room.
            QList<double> rules{30};
            if (turnovers && opening) rules << 95 << 120 << 145 << 170;
            else if (turnovers) rules << 120 << 145 << 170;
            else rules << 145 << 170;
            pr.frame(200, 3, rules);
            pr.skipLines(1);
            pr.text(5, QStringLiteral("Kodas"));
            pr.text(40, QStringLiteral("Pavadinimas"));
            if (turnovers) {
                if (opening) pr.text(97, QStringLiteral("Prad. likutis"));
                pr.text(125, QStringLiteral("Debetas"));
                pr.text(150, QStringLiteral("Kreditas"));
                pr.text(175, QStringLiteral("Likutis"));
            } else {
                pr.text(150, QStringLiteral("Ankst.laik."));
                pr.text(175, QStringLiteral("Atask.laik."));
            }
        } else {
            pr.frame(155, 3, {30, 120});
            pr.skipLines(1);
            pr.text(5, QStringLiteral("Kodas"));
            pr.text(40, QStringLiteral("Pavadinimas"));
            pr.text(130, QStringLiteral("Suma"));
        }
        // The first row four lines below the box's top.
        pr.skipLines(3);
    };
    // Set before begin(), so that the first page has its head as well. It refers to local
    // variables of this function, so pages can be started only while the function runs.
    p.pageHead = [&](core::TextListPrinter &pr) {
        pr.text(0, r.companyHeading);
        pr.text(170, QStringLiteral("Lapas %1").arg(pr.pageNumber()));
        pr.skipLines(2);
        if (pr.pageNumber() == 1) {
            pr.text(60, r.caption, false, 14);
            pr.skipLines(2);
            pr.text(0, r.periodLabel);
            pr.text(130, r.departmentLabel);
            pr.skipLines(1);
        }
        columnBox(pr);
    };
    if (!p.begin(margin)) return;
    for (const IndicatorRow &row : r.rows) {
        // A row marked "N" is skipped before anything is written, so it leaves no empty line.
        if (row.SpPoz == u"N") continue;
        const bool bold = row.SpPoz == u"R";
        p.text(5, row.Kodas, bold);
        p.text(30, row.Pavadinimas, bold, turnovers ? 9 : 0);
        // The closing amount gets three characters more than the others, in the last column, where
        // the frame leaves 30 instead of 25.
        const QString ps = padded(row.amounts[PSuma], 12), ds = padded(row.amounts[DSuma], 12),
                      ks = padded(row.amounts[KSuma], 12), s = padded(row.amounts[Suma], 15);
        if (opening && !turnovers) {
            p.text(145, ps, bold);
            p.text(170, s, bold);
        } else if (opening) {
            p.text(95, ps, bold);
            p.text(120, ds, bold);
            p.text(145, ks, bold);
            p.text(170, s, bold);
        } else if (turnovers) {
            p.text(120, ds, bold);
            p.text(145, ks, bold);
            p.text(170, s, bold);
        } else {
            p.text(125, s, bold);
        }
        p.skipLines(1);
        // Asked after each printed row, so that the next one does not begin at the very foot of a
        // page.
        p.ensureRoom(3);
    }
    p.end();
}

core::PageDescription PrintIndicators(const IndicatorResult &r, const QString &pdfPath) {
    return core::PrintTextOutput(QStringLiteral("FinRod"), pdfPath,
                                 [&r](core::TextListPrinter &p) { printIndicators(p, r); });
}

// The columns are fixed here, so the rules at 135 and 160 are also the starting positions of the
// two amounts.
void printAssetIndicators(core::TextListPrinter &p, const assets::AssetIndicatorResult &r) {
    p.pageHead = [&r](core::TextListPrinter &pr) {
        pr.text(0, r.companyHeading);
        pr.text(170, QStringLiteral("Lapas %1").arg(pr.pageNumber()));
        pr.skipLines(2);
        if (pr.pageNumber() == 1) {
            pr.text(60, r.caption, false, 14);
            pr.skipLines(2);
            pr.text(0, r.periodLabel);
            pr.skipLines(1);
        }
        pr.frame(185, 3, {12, 32, 135, 160});
        pr.skipLines(1);
        pr.text(2, QStringLiteral("Nr"));
        pr.text(15, QStringLiteral("Kodas"));
        pr.text(35, QStringLiteral("Pavadinimas"));
        pr.text(138, QStringLiteral("Mat.turtas"));
        pr.text(163, QStringLiteral("Nemat.turtas"));
        pr.skipLines(3);
    };
    if (!p.begin(15)) return;
    for (const assets::AssetIndicatorRow &row : r.rows) {
        if (row.SpPoz == u"N") continue;
        const bool bold = row.SpPoz == u"R";
        // A row number of 0 means no number and leaves the column blank.
        if (row.Nr) p.text(2, QString::number(row.Nr), bold);
        p.text(15, row.Kodas, bold);
        p.text(35, row.Pavadinimas, bold);
        p.text(135, padded(row.MSuma, 12), bold);
        p.text(160, padded(row.NSuma, 12), bold);
        p.skipLines(1);
        p.ensureRoom(3);
    }
    p.end();
}

core::PageDescription PrintAssetIndicators(const assets::AssetIndicatorResult &r, const QString &pdfPath) {
    return core::PrintTextOutput(QStringLiteral("FinRod"), pdfPath,
                                 [&r](core::TextListPrinter &p) { printAssetIndicators(p, r); });
}

}  // namespace tax
