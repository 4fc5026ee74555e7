// The curators and initiators summary (TfSutartKuratorAtask): the sales
// income of a period by contract, split among each sales contract's
// initiators and curators by their percentages and totalled per person and
// role; the sheet "KuratorAtask".
#pragma once

#include "core/forward.h"

#include <QHash>
#include <QList>
#include <QString>

namespace contracts {

// A typed code or range "a-b" as two whole numbers: one value fills both
// ends; an end that is no number is 0 below and `top` above. Off when empty.
struct CodeRange {
    bool on = false;
    qint64 low = 0, high = 0;
};
CodeRange ParseCodeRange(const QString &typed, qint64 top);

struct ContractIncomeParams {
    QString from, to;  // "yyyy.mm.dd"
    // A code or a range "a-b" narrowing the invoice lines; empty: every one.
    QString departments, goods;
    // Only the invoices of each contract's lowest client code count.
    bool firstClientOnly = false;
};
// The confirmed sales income (lines' PrSuma) of the period by contract,
// but the invoices of a payment term of type "G".
QHash<qint64, double> ContractIncome(const QString &dataFolder, const ContractIncomeParams &params);

struct CuratorSummaryParams {
    QString from, to;  // "yyyy.mm.dd"
    // A code or a range "a-b"; empty: every one. They narrow the income
    // counted, not the contracts.
    QString goods, departments;
};

struct CuratorSummaryRow {
    QString EilNr;     // "n."
    int Kodas = 0;     // the employee
    QString Pozymis;   // "I" initiator, "K" curator
    QString Pavadinimas;
    double Priedas = 0;
};

struct CuratorSummary {
    QList<CuratorSummaryRow> rows;  // by person, "I" before "K"
    double initiators = 0, curators = 0, total = 0;
    bool cutShort = false;
};

CuratorSummary BuildCuratorSummary(const QString &dataFolder, const CuratorSummaryParams &params,
                                   core::WorkProgress *progress = nullptr);

struct CuratorSummaryLabels {
    QString companyTitle, caption, period, department, goods;
};
void fillCuratorSummarySheet(excel::Sheet &sheet, const CuratorSummary &summary, const CuratorSummaryLabels &labels);

}  // namespace contracts
