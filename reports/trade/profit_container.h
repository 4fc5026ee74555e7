// The printed forms of the sales profit (document type 77 "Pardavimų
// pelnas", TPardPelnasContainer) and of the sales and purchase analysis
// (type 64 "Pardavimų analizė", TPardAnalizContainer): each fills its rows
// from the result the window's button hands it; printed without one (the
// designer's preview) only the company slots are filled.
#pragma once

#include "printforms/container.h"

namespace trade {

inline constexpr int kSalesProfitFormType = 77;
inline constexpr int kAnalysisFormType = 64;

class TPardPelnasContainer : public printforms::Container {
public:
    TPardPelnasContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TPardAnalizContainer : public printforms::Container {
public:
    TPardAnalizContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The two containers and the variables menus of TDok_PardPelnas and TfDok_PardAnaliz.
void registerProfitContainers();

}  // namespace trade
