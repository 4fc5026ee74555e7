// The printed form of the invoice journals, document type 54 "Faktūrų
// žurnalas": TFaktZurnContainer fills it from the journal it is printed
// from (the invoice or the prepayment-invoice journal); printed without one
// (the designer's preview) it fills the company slots only.
#pragma once

#include "printforms/container.h"

namespace trade {

inline constexpr int kInvoiceJournalFormType = 54;

class TFaktZurnContainer : public printforms::Container {
public:
    TFaktZurnContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The container and the variables menus of TfDok_FaktZurn for type 54.
void registerInvoiceJournalContainer();

}  // namespace trade
