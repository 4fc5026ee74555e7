// Printing the operation shown in the card (document type 88): the data
// container TBuhOpContainer, which copies from the card's model, and the
// variables the designer offers for the type (TfDok_BuhOp).
#pragma once

#include "printforms/container.h"
#include "printforms/registry.h"

namespace ledger {

inline constexpr int kOperationDocumentType = 88;

class TBuhOpContainer : public printforms::Container {
public:
    TBuhOpContainer();

protected:
    // The source is the card's OperationCardModel; anything else copies
    // nothing.
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The header (PMenuTitle) and row (PMenuDetal) variables of TfDok_BuhOp.
printforms::VariablesMenus operationVariablesMenus();

// Registers the container and the variables menus of type 88.
void registerOperationPrinting();

}  // namespace ledger
