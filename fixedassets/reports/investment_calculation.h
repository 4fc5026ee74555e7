// The investment calculation of a year and an asset group: the cards flagged
// as investments or those bought in the year, each with its value at the
// year's end and the depreciation charged in the year, in inventory number
// or purchase-date order; and its printout (type 34).
#pragma once

#include "printforms/container.h"
#include "core/forward.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace fixedassets {

struct InvestmentRequest {
    int year = 0;
    bool investments = false;  // "Investicija"; else "Įsigytas turtas" (bought in the year)
    QVariant group;            // TurtoGrupe; null matches no card
    bool byPurchaseDate = false;
};

struct InvestmentRow {
    int number = 0;
    QString invNr, name, purchaseDate;
    double norm = 0, value = 0, depreciation = 0;
};

struct InvestmentReport {
    QList<InvestmentRow> rows;
    double value = 0, depreciation = 0;  // unrounded sums
    bool cancelled = false;              // "Nutraukti": the rows so far, no totals
};

InvestmentReport BuildInvestmentCalculation(const QString &folder, const InvestmentRequest &request,
                                            core::WorkProgress *progress = nullptr);

// The groups of the group list ("itgrupeid", "pavadinimas"), in code order.
QList<std::pair<int, QString>> AssetGroups(const QString &folder);

// What the window gives its printout.
class InvestmentPrintSource : public printforms::PrintSource {
public:
    virtual int printedYear() const = 0;
    virtual bool printedByPurchaseDate() const = 0;
    virtual QString printedValueTotal() const = 0;
    virtual QString printedDepreciationTotal() const = 0;
    virtual QString printedGroupName() const = 0;
    virtual QList<InvestmentRow> printedRows() const = 0;
};

void registerInvestmentPrinting();

}  // namespace fixedassets
