// The printed form of the payment and receipt forecast, document type 61
// "Mokėjimų prognozė": TMokPrognozContainer copies the rows and the header
// texts of the forecast it is printed from (carried by the print request);
// printed without one (the designer's preview) it fills the company slots only.
#pragma once

#include "printforms/container.h"

namespace debts {

inline constexpr int kPaymentForecastFormType = 61;

class TMokPrognozContainer : public printforms::Container {
public:
    TMokPrognozContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The container and the variables menus of TfDok_MokPrognoz for type 61.
void registerPaymentForecastContainer();

}  // namespace debts
