// The banded print form of the client summary by departments, projects and
// objects (TfKlientPagalProjS): the page header with the heading texts of the
// report window on every page, one detail line per report row (bold on
// heading and total rows; the grand total's credits on a second line).
#pragma once

#include "debts/budget/dimension_summary.h"
#include "printforms/banded_report.h"

namespace debts {

// The heading texts the form takes from the report window.
struct DimensionPrintHeading {
    QString company, caption;
    QString period, department, project, object, client;  // Label2 to Label6
    QString printedAt;                                     // the date and time
};

printforms::BandedReport BuildDimensionSummaryPrintout(const DimensionSummary &report,
                                                       const DimensionPrintHeading &heading);

// An amount as the grid and the form show it ("0.00"); empty when not set.
QString dimensionAmountText(const std::optional<double> &v);

}  // namespace debts
