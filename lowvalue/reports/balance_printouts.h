// The printouts of the low-value balance reports on the banded engine: the
// detailed list of each report (card lines with the subtotal bands the panel
// chose) and the one short printout (one line per combination of the sort
// fields, its columns placed at run time, turned to landscape when they do
// not fit).
#pragma once

#include "core/report_sort_panel.h"
#include "lowvalue/reports/balance_reports.h"
#include "printforms/banded_report.h"

namespace lowvalue {

enum class BalanceReportKind { Opening, Balances, AtDate, Acquisitions, WriteOffs };

// What a run hands to its printout.
struct BalancePrintout {
    BalanceReportKind kind = BalanceReportKind::Balances;
    ReportParams params;
    ReportResult result;
    core::ReportPrintSettings settings;
    QString dataFolder;  // for the names of the group values
};

// The printout of the run's form.
printforms::BandedReport BuildBalancePrintout(const BalancePrintout &p);

}  // namespace lowvalue
