/*
 * Lays out a computed client summary as a banded report and returns it ready to print. The fixed
 * headings are set at once, while the page number and the row values arrive during printing, when
 * the beforePrint callbacks look up labels by name. The amount names, their positions and
 * DimensionSummaryRow::amount() share one index from 0 to 5, so they must change together.
 */
#include "debts/budget/dimension_printout.h"

#include "core/rounding.h"

#include <cmath>

namespace debts {

namespace {

using printforms::addLabel;
using printforms::addRule;
using printforms::ReportBand;
using printforms::ReportLabel;
using printforms::ReportRun;

// Millimetres in report units (96 per inch).
int mm(double v) { return int(std::lround(v * 96.0 / 25.4)); }

const char *const kDimensionAmountNames[6] = {"PradDebetas", "PradKreditas", "Debetas",
                                              "Kreditas",    "PabDebetas",   "PabKreditas"};
// Left edges in millimetres for boxes 19 mm wide. The box at 111.7 ends at 130.7, past the next
// one's start at 126.5, so long figures there can collide on one line.
const double kDimensionAmountAt[6] = {69.6, 91.0, 111.7, 126.5, 151.3, 170.7};

}  // namespace

QString dimensionAmountText(const std::optional<double> &v) {
    // An amount never set prints as nothing, while a stored zero prints as "0.00".
    if (!v) return QString();
    const double r = core::RoundToDecimals(2, *v) + 0.0;
    // A tiny negative such as -0.001 may round to minus zero, which would print as "-0.00"; the
    // test replaces it with plain zero.
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

printforms::BandedReport BuildDimensionSummaryPrintout(const DimensionSummary &report,
                                                       const DimensionPrintHeading &heading) {
    printforms::BandedReport r;
    r.margin = mm(10);
    r.printsWhenEmpty = true;
    const int width = r.width() - 2 * r.margin;

    ReportBand &h = r.pageHeader;
    h.height = mm(30.4);
    addLabel(h, mm(0), mm(0), mm(100), heading.company, ReportLabel::Left, true, 9);
    addLabel(h, mm(43.9), mm(3.2), mm(115), heading.caption, ReportLabel::Left, true, 10);
    addLabel(h, mm(164.6), mm(1.1), mm(25), QString(), ReportLabel::Left, false, 8, QStringLiteral("page"));
    addLabel(h, mm(164.6), mm(15.9), mm(25), heading.printedAt);
    addLabel(h, mm(1.1), mm(10.6), mm(68), heading.department);
    addLabel(h, mm(1.1), mm(15.9), mm(68), heading.period);
    addLabel(h, mm(70.4), mm(10.6), mm(54), heading.project);
    addLabel(h, mm(70.4), mm(15.9), mm(54), heading.object);
    addLabel(h, mm(125.4), mm(10.6), mm(64), heading.client);
    addLabel(h, mm(0.3), mm(23.3), mm(69.9), QStringLiteral("Klientas,padalinys,projektas,objektas,straipsnis"),
             ReportLabel::Center);
    addLabel(h, mm(86.3), mm(21.2), mm(30), QStringLiteral("Pradinis likutis"));
    addLabel(h, mm(79.9), mm(25.4), mm(17), QStringLiteral("Debetas"));
    addLabel(h, mm(97.9), mm(25.4), mm(17), QStringLiteral("Kreditas"));
    addLabel(h, mm(120.1), mm(23.3), mm(17), QStringLiteral("Debetas"));
    addLabel(h, mm(138.1), mm(23.3), mm(17), QStringLiteral("Kreditas"));
    addLabel(h, mm(161.4), mm(21.2), mm(28), QStringLiteral("Likutis pabaigai"));
    addLabel(h, mm(159.3), mm(25.4), mm(17), QStringLiteral("Debetas"));
    addLabel(h, mm(176.2), mm(25.4), mm(14), QStringLiteral("Kreditas"));
    addRule(h, 0, mm(20.8), width);
    addRule(h, 0, mm(30.3), width);
    h.beforePrint = [](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("page"), QStringLiteral("Lapas  ") + QString::number(run.page));
    };

    ReportBand &d = r.detail;
    const int designed = mm(5.3);
    d.height = designed;
    addLabel(d, mm(1.1), 2, mm(15), QString(), ReportLabel::Left, false, 8, QStringLiteral("Klientas"));
    addLabel(d, mm(16.9), 2, mm(52), QString(), ReportLabel::Left, false, 8, QStringLiteral("Pavadinimas"));
    for (int i = 0; i < 6; ++i)
        addLabel(d, mm(kDimensionAmountAt[i]), 2, mm(19), QString(), ReportLabel::Right, false, 8,
                 QLatin1String(kDimensionAmountNames[i]));
    const std::vector<DimensionSummaryRow> &rows = report.rows();
    r.rowCount = int(rows.size());
    // The capture copies the row vector, so printing doesn't depend on the DimensionSummary still
    // existing.
    d.beforePrint = [rows, designed](ReportBand &b, ReportRun &run) {
        const DimensionSummaryRow &row = rows[size_t(run.row)];
        b.setText(QStringLiteral("Klientas"), row.client ? QString::number(*row.client) : QString());
        b.setText(QStringLiteral("Pavadinimas"), row.text);
        for (int i = 0; i < 6; ++i)
            b.setText(QLatin1String(kDimensionAmountNames[i]), dimensionAmountText(row.amount(i)));
        for (ReportLabel &l : b.labels) l.bold = row.mark != 0;
        // The grand total: debits on one line, credits on the next.
        const bool grand = row.mark == 3;
        // With 5.3 mm giving 20 units, the grand total is 50 high and its credits start at 22.
        // Height and y are set for ordinary rows too, so that no row keeps the layout of the one
        // before it.
        b.height = grand ? 2 * designed + 10 : designed;
        for (int i : {1, 3, 5}) b.label(QLatin1String(kDimensionAmountNames[i]))->y = grand ? designed + 2 : 2;
    };
    return r;
}

}  // namespace debts
