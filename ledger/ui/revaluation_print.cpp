/*
 * Sends the rows of a revaluation model to a list printer and returns how many data rows went out.
 * The page head is installed as a callback before the job begins, so page starts that come from
 * ensureRoom in the row loop can repeat it. Rows are printed in model order with a client line at
 * each change of client, and the totals line closes the job. PrintRevaluation wraps the same
 * routine for real output or a PDF.
 */
#include "ledger/ui/revaluation_print.h"

#include "core/clock.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "ledger/revaluation.h"
#include "ledger/ui/list_printout.h"
#include "platform/db/date_text.h"

namespace ledger {

namespace {

constexpr double kRevalMarginMm = 5;
// A new page starts when fewer than this many lines are left.
constexpr int kRevalBottomLines = 3;

QString revalRateText(double v) { return core::PadNumberLeft(QString::number(v, 'f', 12), 10); }
QString revalAmountText(double v) { return core::TextListPrinter::amount(v, 10); }

}  // namespace

int printRevaluation(core::TextListPrinter &printer, const RevaluationModel &model, const QString &caption) {
    // The callback keeps a reference to the model but its own copy of the caption, so the model
    // has to outlive the printing.
    printer.pageHead = [&model, caption](core::TextListPrinter &p) {
        p.text(0, core::companyHeadingLine());
        p.text(170, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(1);
        p.text(55, caption + QStringLiteral(" - ") + model.date(), true, 12);
        p.skipLines(2);
        p.text(0, db::dateToText(core::today()));
        p.skipLines(1);
        p.frame(200, 3, {20, 40, 60, 80, 100, 120, 140, 160, 180});
        p.skipLines(1);
        const double titleX[] = {2, 22, 42, 62, 82, 102, 122, 142, 162, 182};
        const char *titles[] = {"Data",    "Fakt.Nr", "Valiuta", "Suma Val.", "Kursas1",
                                "SumaLt1", "Kursas2", "SumaLt2", "Sąskaita",  "Skirtumas"};
        for (int i = 0; i < 10; ++i)
            p.text(titleX[i], QString::fromUtf8(titles[i]));
        p.skipLines(2);
    };
    if (!printer.begin(kRevalMarginMm))
        return 0;
    // Starts at a value no ordinary client code has, so the first row gets its client line. The
    // test compares neighbouring rows only: clients 5, 5, 8 give two client lines, while 5, 8, 5
    // would give three.
    int client = -1;
    int printed = 0;
    for (const RevaluationRow &r : model.rows()) {
        if (r.Tpkodas != client) {
            client = r.Tpkodas;
            printer.ensureRoom(kRevalBottomLines);
            printer.text(20, QString::number(client) + QStringLiteral("  ") + model.clientName(client));
            printer.skipLines(1);
        }
        printer.ensureRoom(kRevalBottomLines);
        printer.text(0, r.Data);
        printer.text(20, r.Tfaktnr);
        printer.text(48, r.Valiuta);
        printer.text(60, revalAmountText(r.VSuma));
        printer.text(80, revalRateText(r.Vkursas1));
        printer.text(100, revalAmountText(r.SumaLt1));
        printer.text(120, revalRateText(r.Vkursas2));
        printer.text(140, revalAmountText(r.SumaLt2));
        printer.text(165, r.KursoSask);
        printer.text(180, revalAmountText(r.KursoPasikeit));
        printer.skipLines(1);
        // Counts data rows only; client lines and the totals line are left out.
        ++printed;
    }
    printer.skipLines(1);
    printer.ensureRoom(kRevalBottomLines);
    printer.text(0, model.totalsLine());
    printer.end();
    return printed;
}

core::PageDescription PrintRevaluation(const RevaluationModel &model, const QString &caption, const QString &pdfPath) {
    return PrintListOutput(QStringLiteral("SkoluPersk"), pdfPath, [&](core::TextListPrinter &p) {
        printRevaluation(p, model, caption);
    });
}

}  // namespace ledger
