/*
 * Splits the paid amounts stored in an invoice header into the invoice's own part and the rest.
 * StoredOwnPaid decides the own part from the header row it is given, turning to pard5.db only
 * when the header alone does not settle it, and PaidByOthers subtracts that part from the header's
 * sums. The overload that takes a number finds the header row first. PaidMark stands apart and
 * reads no table.
 */
#include "sales/invoice/own_paid.h"

#include "core/ledger/source_records.h"
#include "core/rounding.h"
#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <cmath>

namespace sales {

namespace {

QString opT(const char *name) { return QString::fromLatin1(name); }
double opMoney(double v) { return core::RoundToDecimals(2, v); }

QString opTermType(const QString &folder, const QString &term) {
    if (term.trimmed().isEmpty()) return QString();
    return core::PaymentTermTypes(folder).of(term);
}

}  // namespace

bool PaidAtSale(const QString &termType, int accountablePerson) {
    return termType == QLatin1String("K") || termType == QLatin1String("L") || accountablePerson != 0;
}

PaidAmounts StoredOwnPaid(const QString &folder, db::Table &header) {
    using namespace ddf::pard1;
    if (!core::sourceMarkIs(header, TPoz, "T")) return {};
    // A return pays the invoices it returns, never itself.
    if (core::sourceMarkIs(header, Tipas, "G")) return {};
    // Payment at the sale wins over the advances: an invoice of 121.00 paid this way owns 121.00
    // even when it also has pard5.db rows.
    if (PaidAtSale(opTermType(folder, header.field(MTerm).asString()), int(header.field(MatAts).asInteger())))
        return {header.field(Suma).asFloat(), header.field(Vsuma).asFloat()};
    const qint64 invoice = header.field(FaktNr).asInteger();
    db::Table used(folder, opT(ddf::pard5::table_));
    used.open(db::OpenMode::ReadOnly);
    used.setRange({invoice}, {invoice});
    PaidAmounts own;
    for (used.first(); !used.eof(); used.next()) {
        own.paid += used.field(ddf::pard5::Suma).asFloat();
        own.currencyPaid += used.field(ddf::pard5::Vsuma).asFloat();
    }
    return {opMoney(own.paid), opMoney(own.currencyPaid)};
}

PaidAmounts PaidByOthers(const QString &folder, db::Table &header) {
    const PaidAmounts own = StoredOwnPaid(folder, header);
    // Rounded again, as a difference of two doubles may leave a tail: 150.00 paid less 50.00 of
    // own advances gives 100.00.
    return {opMoney(header.field(ddf::pard1::ASuma).asFloat() - own.paid),
            opMoney(header.field(ddf::pard1::Vapsuma).asFloat() - own.currencyPaid)};
}

PaidAmounts PaidByOthers(const QString &folder, int invoice) {
    db::Table t(folder, opT(ddf::pard1::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({invoice})) return {};
    return PaidByOthers(folder, t);
}

bool PaidMark(bool confirmed, bool paidAtSale, double total, double paid) {
    return confirmed && core::paidInFull(total, paid, paidAtSale);
}

}  // namespace sales
