// The printed form of the payment and receipt journals, document type 72
// "Mokėjimų/įplaukų žurnalas": TMokZurContainer copies the rows and the
// header texts of the journal it is printed from (either journal's result,
// carried by the print request); printed without one (the designer's
// preview) it fills the company slots only.
#pragma once

#include "printforms/container.h"

namespace debts {

inline constexpr int kPaymentJournalFormType = 72;

class TMokZurContainer : public printforms::Container {
public:
    TMokZurContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The container and the variables menus of TfDok_MokZur for type 72.
void registerPaymentJournalContainer();

}  // namespace debts
