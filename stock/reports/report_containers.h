// The print containers of the stock reports: type 51 "Atsargų likučiai
// datai" (TAtsrgLikContainer, variables TfDok_AtsrgLik) and type 50
// "Atsargų judėjimas" (TAtsrgJudContainer, variables TfDok_AtsrgJud), each
// filled from the report it is printed from; printed without one (from the
// form list) they fill the company slots only.
#pragma once

#include "printforms/container.h"

namespace stock {

inline constexpr int kStockMovementReportType = 50;
inline constexpr int kStockBalanceReportType = 51;
// The movement report's second form: its container comes with the internal
// movement report.
inline constexpr int kStockMovementReport2Type = 83;

class TAtsrgLikContainer : public printforms::Container {
public:
    TAtsrgLikContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TAtsrgJudContainer : public printforms::Container {
public:
    TAtsrgJudContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// Registers both containers and their variable menus.
void registerStockReportContainers();

}  // namespace stock
