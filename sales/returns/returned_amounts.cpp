/*
 * Works out what the goods rows of a stored return add to the paid amounts of the invoices they
 * return, and puts such amounts on the invoice records or takes them off. StoredReturnAmounts
 * builds the list from the return's own rows, and ApplyReturnedAmounts walks a list with a sign. A
 * caller taking a return back must therefore read the amounts before those rows are rewritten or
 * deleted.
 */
#include "sales/returns/returned_amounts.h"

#include "core/ledger/source_records.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "platform/db/table.h"

#include <QHash>

#include <cmath>

namespace sales {

namespace {

QString raL(const char *s) { return QString::fromLatin1(s); }

}  // namespace

// The discount is added with its own sign: sum 100, per cent -10 and VAT 18.90 give 90 + 18.90 =
// 108.90, or 90 when the VAT is contained.
double ReturnedRowAmount(double sum, double percent, double vat, bool contained) {
    return sum + documents::round2(sum * percent * 0.01) + (contained ? 0 : vat);
}

QList<ReturnedAmount> StoredReturnAmounts(const QString &folder, int returnNumber) {
    QList<ReturnedAmount> out;
    int currency = 0;
    double rate = 1, units = 1;
    {
        db::Table h(folder, raL(ddf::pard1::table_));
        h.open(db::OpenMode::ReadOnly);
        if (!h.findKey({returnNumber}) || !core::sourceMarkIs(h, ddf::pard1::TPoz, "T") ||
            !core::sourceMarkIs(h, ddf::pard1::Tipas, "G"))
            return out;
        currency = int(h.field(raL(ddf::pard1::VKodas)).asInteger());
        rate = h.field(raL(ddf::pard1::Vkursas)).asFloat();
        units = double(h.field(raL(ddf::pard1::Vkiekis)).asInteger());
    }
    // The rate divides below, so a rate of 0 is read as 1; units of 0 would turn each currency
    // amount into 0.
    if (rate == 0) rate = 1;
    if (units == 0) units = 1;
    // The VAT codes a row's VAT is contained in, read once per code.
    QHash<int, bool> contained;
    db::Table codes(folder, raL(ddf::pvm::table_));
    codes.open(db::OpenMode::ReadOnly);
    db::Table lines(folder, raL(ddf::pard2::table_));
    lines.open(db::OpenMode::ReadOnly);
    lines.setRange({returnNumber}, {returnNumber});
    for (lines.first(); !lines.eof(); lines.next()) {
        const int invoice = int(lines.field(raL(ddf::pard2::GrazFaktura)).asInteger());
        if (invoice == 0) continue;
        const int code = int(lines.field(raL(ddf::pard2::PVM)).asInteger());
        // A code the VAT table does not have counts as not contained, so the row's VAT is added.
        if (!contained.contains(code))
            contained.insert(code, codes.findKey({code}) && codes.field(raL(ddf::pvm::PVMPr2)).asFloat() > 0.001);
        const double r = ReturnedRowAmount(lines.field(raL(ddf::pard2::PrSuma)).asFloat(),
                                           lines.field(raL(ddf::pard2::Proc2)).asFloat(),
                                           lines.field(raL(ddf::pard2::PVMsuma)).asFloat(), contained.value(code));
        ReturnedAmount *at = nullptr;
        for (ReturnedAmount &a : out)
            if (a.invoice == invoice) at = &a;
        // The pointer is taken again after the append, which may move the list's elements.
        if (!at) {
            out.append({invoice, 0, 0});
            at = &out.last();
        }
        // Each row's amount is written to cents, as the save adds it.
        at->base = documents::round2(at->base + r);
        // With r 10, rate 4 and units 100 this adds 250; without a currency both sums grow by the
        // same r.
        at->currency = documents::round2(at->currency + (currency != 0 ? documents::round2(r / rate * units) : r));
    }
    return out;
}

void ApplyReturnedAmounts(const QString &folder, const QList<ReturnedAmount> &amounts, int sign) {
    db::Table invoices(folder, raL(ddf::pard1::table_));
    invoices.open();
    for (const ReturnedAmount &a : amounts) {
        if (!invoices.findKey({a.invoice})) continue;
        if (sign < 0) {
            core::takeOffPaid(invoices, {ddf::pard1::ASuma, ddf::pard1::Vapsuma, ddf::pard1::APoz}, a.base, a.currency);
            continue;
        }
        // Held before the paid sums are read, because the new values are built on the stored ones.
        core::holdSourceRecord(invoices);
        db::EditGuard edit(invoices);
        const double paid = documents::round2(invoices.field(raL(ddf::pard1::ASuma)).asFloat() + a.base);
        invoices.field(raL(ddf::pard1::ASuma)).setAsFloat(paid);
        invoices.field(raL(ddf::pard1::Vapsuma))
            .setAsFloat(documents::round2(invoices.field(raL(ddf::pard1::Vapsuma)).asFloat() + a.currency));
        core::markPaid(invoices, {ddf::pard1::ASuma, ddf::pard1::Vapsuma, ddf::pard1::APoz});
        edit.post();
    }
}

}  // namespace sales
