// The printouts of the low-value movement report on the banded engine: the
// detailed form (a line per batch and movement, grouped by card, optionally
// inside a person or department) and the short form (a line per card, person
// or department with the six figures in quantity and value).
#pragma once

#include "lowvalue/reports/movement_report.h"
#include "printforms/banded_report.h"

namespace lowvalue {

struct MovementPrintout {
    MovementParams params;
    MovementResult result;
    bool nameOnTwoLines = false;  // the short form's long names go on on a second line
    QString dataFolder;           // for the names of persons and departments
};

printforms::BandedReport BuildMovementPrintout(const MovementPrintout &p);

}  // namespace lowvalue
