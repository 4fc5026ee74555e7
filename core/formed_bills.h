// What each sales invoice formed from a contract bills (sutfakt.db: the
// invoice, its contract and the period or payment date, written by the
// contract forming in the invoice's own write). A bill goes with its
// invoice: whatever deletes sales invoices forgets their bills in the same
// write, so an invoice given the number later bills nothing it did not form.
#pragma once

#include <QList>
#include <QString>

namespace core {

// Removes the bills of the given invoice numbers, each found by its key;
// nothing when the folder has no such table (a database not yet updated).
void ForgetFormedBills(const QString &dataFolder, const QList<qint64> &invoices);

}  // namespace core
