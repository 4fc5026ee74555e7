// The additional costs and the advances of an open purchase invoice as pure
// functions over its rows: the distribution of the costs over the chosen
// goods lines (by sum or by quantity) with the expense posting rows it
// leaves, its reset, the covering of the invoice by the supplier's
// advances, and a covered amount typed on one advance.
#pragma once

#include "purchases/invoice/invoice_rows.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

namespace purchases {

struct RecalcState;

enum class DistributionMethod { BySum = 0, ByQuantity = 1 };

struct DistributionOutcome {
    double documentTotal = 0;   // additional costs, invoice currency
    double baseTotal = 0;       // additional costs, base currency
    double otherSuppliers = 0;  // of them billed by other suppliers, base currency
    // Costs left undistributed because no chosen line (or a zero base) could
    // carry them; their codes in order.
    QStringList refused;
};

// Distributes every cost row still to be distributed (base amount of 0.01 or
// more) over the lines chosen by Pazymeta, by their base sums or their
// quantities: each line's share in cents, the remainder on the cost
// difference account; the lines' sums follow their cost. Expense posting rows
// of the distribution (supplier, cost, department, debit, credit) are added
// to `rows` after its rows of no cost are dropped. The settlement account of
// `state` is chosen again.
DistributionOutcome DistributeCosts(QList<LineRow> &lines, QList<CostRow> &costs, QList<CostAccountRow> &rows,
                                    DistributionMethod method, RecalcState &state);

// Every cost back to "to be distributed", the lines without cost shares,
// the posting rows dropped.
void ResetDistribution(QList<LineRow> &lines, QList<CostRow> &costs, QList<CostAccountRow> &rows,
                       RecalcState &state);

// The rate of one unit of a currency at the invoice date (rate, units).
using RateAt = std::function<std::pair<double, int>(int currency)>;

// Covers the invoice with the advances in buffer order: amount = net less
// other suppliers' costs (in the invoice currency) plus the VAT unless the
// buyer pays it; by expense item when `byExpenseItem` (each item's lines
// Suma + PVMSuma covered by the advances of that item). Returns the total
// covered (base currency).
double CoverWithAdvances(QList<AdvanceRow> &advances, const QList<LineRow> &lines, double net, double vat,
                         const RecalcState &state, bool byExpenseItem, const RateAt &rateAt);

// A covered purchase amount (MokSuma2, base currency at the invoice's rate)
// typed on one advance: the amounts in the invoice's and the payment's
// currency, the advance used at its own rate and the rate difference.
void SetCoveredPurchase(AdvanceRow &advance, double covered, const RecalcState &state, const RateAt &rateAt);

}  // namespace purchases
