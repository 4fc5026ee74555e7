// The print container of document type 1 (TFinContainer, variables
// TfDok_FinRod): the financial indicators or the VAT declaration, whichever
// model the printing window hands it; printed without one (from the form
// list) it fills the print date and the company slots only.
#pragma once

#include "printforms/container.h"

namespace tax {

inline constexpr int kIndicatorDocumentType = 1;

class TFinContainer : public printforms::Container {
public:
    TFinContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// Registers the container and its variable menus.
void registerFinContainer();

}  // namespace tax
