// What a confirmed sales return adds to the paid amounts of the invoices it
// returns, by one rule for its save, for the reversal before a re-save or a
// delete, and for the undo of its ledger operation: per goods row, r = the
// row's sum + its discount (sum x per cent, in cents) + its VAT, unless the
// row's VAT code is contained in the prices (PVMPr2 above 0.001); in the
// invoice's currency r divided by the return's rate and multiplied by its
// units. Everything runs inside the caller's write transaction.
#pragma once

#include <QList>
#include <QString>

namespace sales {

struct ReturnedAmount {
    int invoice = 0;
    double base = 0;      // pard1.db ASuma
    double currency = 0;  // pard1.db Vapsuma
};

// The rule for one row: its sum, discount per cent and VAT in the base
// currency; contained: its VAT code has PVMPr2 above 0.001.
double ReturnedRowAmount(double sum, double percent, double vat, bool contained);

// The amounts a stored return's rows add to their invoices (its pard2.db
// rows, the header's currency and rate), summed per invoice in row order.
// Empty when the return is not stored confirmed.
QList<ReturnedAmount> StoredReturnAmounts(const QString &dataFolder, int returnNumber);

// Adds (sign 1) or takes off (sign -1) the amounts on the invoices, each
// record waited for: ASuma and Vapsuma to cents; adding clears APoz when
// Suma and ASuma then differ by more than 0.009, taking off clears it. An
// invoice that is gone is passed over.
void ApplyReturnedAmounts(const QString &dataFolder, const QList<ReturnedAmount> &amounts, int sign);

}  // namespace sales
