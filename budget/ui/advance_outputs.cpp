/*
 * Fills three of the report window's hooks: the direct printout, the list of printed forms and the
 * workbook. The printout and the workbook both start from AdvancePrintoutOf(report), taken when
 * the user asks, while the form list gets the report itself. Registration has to run before the
 * user asks for one of them, as an empty hook does nothing.
 */
#include "budget/ui/advance_outputs.h"

#include "budget/advance/advance_report.h"
#include "budget/advance/printouts.h"
#include "budget/ui/advance_windows.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/page_description.h"
#include "core/ui/own_layout_print.h"
#include "printforms/canvas.h"
#include "printforms/printing.h"

#include <QPainter>

#include <cmath>

namespace budget {

void registerAdvanceOutputs() {
    AdvanceWindowHooks &h = advanceWindowHooks();
    h.print = [](AdvanceReport &report, QWidget *) {
        const AdvancePrintout p = AdvancePrintoutOf(report);
        core::PrintOwnLayout(QStringLiteral("Avanso apyskaita"),
                             [&](QPainter *painter, int width, int dpi, const std::function<void()> &newPage) {
                                 core::PageDescription record;
                                 const std::unique_ptr<printforms::Canvas> canvas =
                                     printforms::MakePainterCanvas(painter, &record, true);
                                 record.beginPage();
                                 AdvancePrintPage page;
                                 // The painter's width is taken as 210 mm, so 2100 dots give 10
                                 // per mm. Font sizes are points at 72 to the inch: 10 points at
                                 // 300 dpi are 41.67, rounded to 42 pixels.
                                 page.dotsPerMm = width / 210.0;
                                 page.fontPixels = int(std::lround(10.0 * dpi / 72.0));
                                 page.titlePixels = int(std::lround(12.0 * dpi / 72.0));
                                 DrawAdvancePrintout(*canvas, page, p, core::systemDateText(core::today()), [&] {
                                     // The painter's page and the record's page turn together, so
                                     // what is recorded stays on the page it was drawn on.
                                     newPage();
                                     record.beginPage();
                                 });
                                 return record;
                             });
    };
    h.printForms = [](AdvanceReport &report, QWidget *) {
        printforms::ShowPrintFormList(kAdvanceReportDocumentType, 1, &report);
    };
    h.workbook = [](AdvanceReport &report, QWidget *) { ExportAdvanceToExcel(AdvancePrintoutOf(report)); };
}

}  // namespace budget
