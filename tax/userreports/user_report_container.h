// The print container of document type 7 (TVartContainer, variables
// TfDok_Vart): a computed user report as its window holds it, one print row
// per row that is printed; printed from the form list without a report it
// fills the company slots only.
#pragma once

#include "printforms/container.h"

namespace tax::userreports {

inline constexpr int kUserReportDocumentType = 7;

class TVartContainer : public printforms::Container {
public:
    TVartContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// Registers the container and its variable menus.
void registerVartContainer();

}  // namespace tax::userreports
