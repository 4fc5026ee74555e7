// The printed form of the invoice payments by expense items, document type
// 93: TFaktMokContainer copies the report its print request carries; printed
// without one (the designer's preview) it fills the company slots only.
#pragma once

#include "printforms/container.h"

namespace debts {

inline constexpr int kInvoicePaymentsFormType = 93;

class TFaktMokContainer : public printforms::Container {
public:
    TFaktMokContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The container and the variables menus of TfDok_FaktMok for type 93.
void registerInvoicePaymentsContainer();

}  // namespace debts
