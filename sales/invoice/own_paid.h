// A sales invoice's own part of its paid amounts (pard1 ASuma, Vapsuma),
// beside what receipts, settlement acts and returns add to them: a confirmed
// invoice paid at the sale (a cash or charity term, or an accountable person
// taking the money) its whole Suma and Vsuma, any other confirmed invoice the
// advances it uses as pard5.db keeps them (Suma, Vsuma), an unconfirmed one or
// a return (Tipas "G") nothing. The debt recalculation derives the paid
// amounts by the same rule. A re-save replaces the stored version's part with
// its own and keeps the rest; the undo of its ledger operation takes the part
// off.
#pragma once

#include "platform/forward.h"

#include <QString>

namespace sales {

struct PaidAmounts {
    double paid = 0;          // base currency
    double currencyPaid = 0;  // the invoice's currency
};

// Paid at the sale: a term of type "K" or "L", or an accountable person.
bool PaidAtSale(const QString &termType, int accountablePerson);

// The part the stored invoice on which `header` (pard1.db) stands added.
PaidAmounts StoredOwnPaid(const QString &dataFolder, db::Table &header);

// The stored invoice's paid amounts less its own part; nothing when the
// invoice is not stored. Read before the save removes its rows.
PaidAmounts PaidByOthers(const QString &dataFolder, int invoice);
// The same of the invoice on which `header` (pard1.db) stands.
PaidAmounts PaidByOthers(const QString &dataFolder, db::Table &header);

// The paid mark of a saved invoice (core::paidInFull): the paid amount equal
// to the total, also at 0.00 when paid at the sale.
bool PaidMark(bool confirmed, bool paidAtSale, double total, double paid);

}  // namespace sales
