/*
 * Separates the paid amounts on a purchase-book row into the invoice's own part and the rest.
 * StoredOwnPaid derives the own part from the row the table stands on, and PaidByOthers subtracts
 * it from the stored totals, for one book number or for all rows of a stored invoice.
 */
#include "purchases/invoice/own_paid.h"

#include "core/ledger/source_records.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "purchases/invoice/invoice_rows.h"
#include "purchases/invoice/stored_invoice.h"

#include <cmath>

namespace purchases {

namespace {

QString bkT(const char *name) { return QString::fromLatin1(name); }
double bkMoney(double v) { return core::RoundToDecimals(2, v); }

}  // namespace

// Absolute values, so a negative amount such as -5 counts as paid too.
bool BookPaid::any() const { return std::fabs(paid) >= 0.001 || std::fabs(currencyPaid) >= 0.001; }

bool PaidAtPurchase(const QString &termType, int responsiblePerson, bool paidInAdvance) {
    return termType == QLatin1String(kTermCash) || termType == QLatin1String(kTermCharity) ||
           termType == QLatin1String(kTermReturn) || responsiblePerson != 0 || paidInAdvance;
}

BookPaid StoredOwnPaid(const QString &folder, db::Table &book) {
    using namespace ddf::pirknyg1;
    if (!core::sourceMarkIs(book, TPoz, "T")) return {};
    // A cost supplier's row carries no paid amounts of the invoice.
    if (book.field(IsKur).asInteger() == kCostSupplierBookRow) return {};
    if (PaidAtPurchase(TermTypeOf(folder, book.field(MTerm).asString()), int(book.field(Matats).asInteger()),
                       book.field(Avans).asInteger() == 1))
        return {book.field(Suma).asFloat(), book.field(Vsuma).asFloat()};
    db::Table used(folder, bkT(ddf::pirkim5::table_));
    used.open(db::OpenMode::ReadOnly);
    used.setIndexFields(bkT(ddf::pirkim5::SaskNr));
    const qint64 number = book.field(FaktNr).asInteger();
    // Equal bounds limit the loop to the advances of this invoice number; with none, both sums
    // stay 0.
    used.setRange({number}, {number});
    BookPaid own;
    for (used.first(); !used.eof(); used.next()) {
        own.paid += used.field(ddf::pirkim5::Suma).asFloat();
        own.currencyPaid += used.field(ddf::pirkim5::VSuma).asFloat();
    }
    // Rounded after summing, to drop the binary remainder that adding doubles leaves.
    return {bkMoney(own.paid), bkMoney(own.currencyPaid)};
}

BookPaid PaidByOthers(const QString &folder, int bookNumber) {
    if (bookNumber == 0) return {};
    db::Table t(folder, bkT(ddf::pirknyg1::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({bookNumber})) return {};
    // findKey has placed t on the row, and StoredOwnPaid reads it from there. With ASuma 100 and
    // an own part of 30, others paid 70.
    const BookPaid own = StoredOwnPaid(folder, t);
    return {bkMoney(t.field(ddf::pirknyg1::ASuma).asFloat() - own.paid),
            bkMoney(t.field(ddf::pirknyg1::Vapsuma).asFloat() - own.currencyPaid)};
}

QHash<int, BookPaid> PaidByOthers(const QString &folder, const StoredInvoice &stored) {
    QHash<int, BookPaid> out;
    if (!stored.exists) return out;
    if (stored.header.PKnyga != 0) out.insert(stored.header.PKnyga, PaidByOthers(folder, stored.header.PKnyga));
    // A number that repeats replaces its entry with the same figures, so nothing is counted twice;
    // 0 means no book row.
    for (const int n : stored.costBookNumbers)
        if (n != 0) out.insert(n, PaidByOthers(folder, n));
    return out;
}

bool BookPaidMark(bool paidAtPurchase, double total, double paid) {
    return core::paidInFull(total, paid, paidAtPurchase);
}

}  // namespace purchases
