// A purchase-book row's own part of its paid amounts (pirknyg1 ASuma,
// Vapsuma), beside what payments, settlement acts and returns add to them: a
// confirmed invoice row paid at the purchase (a term of type "K", "L" or
// "G", a materially responsible person, or paid in advance) its whole Suma
// and Vsuma, any other confirmed invoice row the advances it covers as
// pirkim5.db keeps them (Suma, VSuma), a cost supplier's row and an
// unconfirmed row nothing. A re-save replaces the stored version's part with
// its own and keeps the rest; the undo of its ledger operation takes the
// part off; a delete is refused while others paid on its rows.
#pragma once

#include "platform/forward.h"

#include <QHash>
#include <QString>

namespace purchases {

struct StoredInvoice;

struct BookPaid {
    double paid = 0;          // base currency
    double currencyPaid = 0;  // the row's currency
    bool any() const;         // either is a tenth of a cent or more
};

// Paid at the purchase: a term of type "K", "L" or "G", a materially
// responsible person, or the invoice paid in advance.
bool PaidAtPurchase(const QString &termType, int responsiblePerson, bool paidInAdvance);

// The part the stored invoice added to the book row `book` stands on.
BookPaid StoredOwnPaid(const QString &dataFolder, db::Table &book);

// The stored book row's paid amounts less its own part; nothing when the row
// is not stored. Read before the save removes the rows.
BookPaid PaidByOthers(const QString &dataFolder, int bookNumber);

// What others paid on each book row of the stored invoice (its own and its
// cost suppliers'), by book number.
QHash<int, BookPaid> PaidByOthers(const QString &dataFolder, const StoredInvoice &stored);

// The paid mark of a written book row: paid at the purchase, or something
// paid and the paid amount equal to the total.
bool BookPaidMark(bool paidAtPurchase, double total, double paid);

}  // namespace purchases
