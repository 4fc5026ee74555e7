// The PSDF report as a printed form (document type 70,
// TPSDFApyskContainer): the window's caption, period, period end in words and
// labels in the header, one row per report row with its fourteen amounts.
#pragma once

#include "budget/psdf/psdf_outputs.h"
#include "printforms/container.h"

namespace budget {

inline constexpr int kPsdfDocumentType = 70;

// What the container reads: the report window whose "Spausdinti" was pressed.
class PsdfPrintSource : public printforms::PrintSource {
public:
    PsdfResult result;
    PsdfLabels labels;
};

class TPSDFApyskContainer : public printforms::Container {
public:
    TPSDFApyskContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The row slots in the order the rows are filled (the total payment in 87,
// payment column 3 in 88: stored forms refer to these numbers).
const std::array<int, PsdfAmountCount> &PsdfAmountSlots();

void registerPsdfPrinting();

}  // namespace budget
