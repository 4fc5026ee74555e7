// The totals both returns keep and show (each side adds its own).
#pragma once

namespace documents {

struct ReturnTotalsCommon {
    double lineSums = 0;  // "Iš viso"
    double vat = 0;       // "PVM"
    double contained = 0; // VAT contained in the line sums
    double grand = 0;     // "Bendra suma"
    double packaging = 0; // "T.sk tara"
};

}  // namespace documents
