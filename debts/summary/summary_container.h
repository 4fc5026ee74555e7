// Printing the client debt summary through the user's stored forms: the data
// container of document type 9 (TKlientSkolContainer) and the variables its
// type offers the designer (TfDok_KlientSkol). It reads the summary its
// print request carries, never another window.
#pragma once

#include "printforms/container.h"
#include "printforms/registry.h"
#include "printforms/forward.h"

namespace debts {

class DebtSummary;

inline constexpr int kDebtSummaryDocumentType = 9;

class SummaryPrintSource : public printforms::PrintSource {
public:
    explicit SummaryPrintSource(const DebtSummary &summary) : summary(summary) {}
    const DebtSummary &summary;
};

class TKlientSkolContainer : public printforms::Container {
public:
    TKlientSkolContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;

private:
    void KopijuotiDokumentus(const DebtSummary &s, printforms::VariableFillers &fill, bool oneClient);
    void KopijuotiSuvestine(const DebtSummary &s, printforms::VariableFillers &fill, bool oneClient);
};

printforms::VariablesMenus debtSummaryVariablesMenus();
void registerDebtSummaryPrinting();

}  // namespace debts
