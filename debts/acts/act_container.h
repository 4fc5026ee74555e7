// Printing settlement acts through the user's stored forms: the data
// container of document type 5 (TSudContainer) and the variables its type
// offers the designer (TfDok_Sud). It reads the source its print request
// carries: the act on screen, or one client of a client debt summary (the
// act forming's reconciliation act), never another window's controls.
#pragma once

#include "printforms/container.h"
#include "printforms/registry.h"

#include <QString>

namespace debts {

class DebtSummary;
class SettlementAct;

inline constexpr int kSettlementActDocumentType = 5;

// The act window's act with what the window shows beside the model.
class ActPrintSource : public printforms::PrintSource {
public:
    ActPrintSource(const SettlementAct &act, const QString &notes) : act(act), notes(notes) {}
    const SettlementAct &act;
    QString notes;  // "Pastabos"
};

// One client of a summary: its balances and the act's dates.
class SummaryActPrintSource : public printforms::PrintSource {
public:
    SummaryActPrintSource(const DebtSummary &summary, qint64 client) : summary(summary), client(client) {}
    const DebtSummary &summary;
    qint64 client = 0;
    QString clientName;
    double debit = 0, credit = 0;
    QString actDate, debtDate;  // yyyy.mm.dd
};

class TSudContainer : public printforms::Container {
public:
    TSudContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;

private:
    void fromAct(const ActPrintSource &s);
    void fromSummary(const SummaryActPrintSource &s);
};

// Slot 83: a base amount in euro (litas when the base is the euro) at the
// company's euro rate.
QString EuroLitasOf(double base);

printforms::VariablesMenus settlementActVariablesMenus();
void registerSettlementActPrinting();

}  // namespace debts
