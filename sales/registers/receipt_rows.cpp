/*
 * Stores the receipts an invoice has taken over and answers whether a receipt is already stored.
 * WritePendingReceipts deletes the rows of receipts taken over again before it inserts the new
 * headers and lines, since both may carry the same key.
 */
#include "sales/registers/receipt_rows.h"

#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"

namespace sales::registers {

namespace {
QString rrL(const char *s) { return QString::fromLatin1(s); }
// The order of these four values must match the key of cekis1 and the Cekis index of cekis2.
QVariantList keyValues(const ReceiptKey &k) { return {k.KasosNr, k.KasosID, k.CekisNr, k.CekisData}; }
double money(double v) { return core::RoundToDecimals(2, v); }
}  // namespace

bool ReceiptStored(const QString &dataFolder, const ReceiptKey &key) {
    db::Table c1(dataFolder, rrL(ddf::cekis1::table_));
    c1.open(db::OpenMode::ReadOnly);
    return c1.findKey(keyValues(key));
}

void WritePendingReceipts(const QString &dataFolder, const PendingReceipts &pending, int invoiceNumber) {
    if (pending.isEmpty()) return;
    using namespace ddf;
    db::Table c1(dataFolder, rrL(cekis1::table_));
    c1.open();
    db::Table c2(dataFolder, rrL(cekis2::table_));
    c2.open();
    c2.setIndex(rrL("Cekis"));
    for (const ReceiptKey &k : pending.removed) {
        // The header may be absent: a receipt replaced while still pending is also listed in
        // removed, though it never reached the table.
        if (c1.findKey(keyValues(k))) c1.remove();
        c2.setRange(keyValues(k), keyValues(k));
        // Each removal is followed by a fresh move to the first row of the range, so the loop ends
        // when the range is empty and does not depend on where a removal leaves the cursor.
        for (c2.first(); !c2.eof(); c2.first()) c2.remove();
        c2.cancelRange();
    }
    for (const ReceiptHeaderRow &r : pending.headers) {
        c1.insert();
        c1.field(rrL(cekis1::KasosNr)).setValue(r.key.KasosNr);
        c1.field(rrL(cekis1::KasosID)).setValue(r.key.KasosID);
        c1.field(rrL(cekis1::CekisNr)).setValue(r.key.CekisNr);
        c1.field(rrL(cekis1::CekisData)).setValue(r.key.CekisData);
        c1.field(rrL(cekis1::Kasininkas)).setValue(r.Kasininkas);
        // The header's three sums are rounded to cents here, while the line values further down
        // are stored as they were given.
        c1.field(rrL(cekis1::NuolAntkSuma)).setValue(money(r.NuolAntkSuma));
        c1.field(rrL(cekis1::BendraSuma)).setValue(money(r.BendraSuma));
        c1.field(rrL(cekis1::PVMSuma)).setValue(money(r.PVMSuma));
        c1.field(rrL(cekis1::FaktNr)).setValue(invoiceNumber);
        c1.post();
    }
    for (const ReceiptLineRow &r : pending.lines) {
        c2.insert();
        c2.field(rrL(cekis2::KasosNr)).setValue(r.key.KasosNr);
        c2.field(rrL(cekis2::KasosID)).setValue(r.key.KasosID);
        c2.field(rrL(cekis2::CekisNr)).setValue(r.key.CekisNr);
        c2.field(rrL(cekis2::CekisData)).setValue(r.key.CekisData);
        c2.field(rrL(cekis2::PrekeKodas)).setValue(r.PrekeKodas);
        c2.field(rrL(cekis2::PrekeTotal)).setValue(r.PrekeTotal);
        c2.field(rrL(cekis2::PrekePVM)).setValue(r.PrekePVM);
        c2.field(rrL(cekis2::PrekeQTY)).setValue(r.PrekeQTY);
        c2.field(rrL(cekis2::PrekeNuolAntkSuma)).setValue(r.PrekeNuolAntkSuma);
        c2.post();
    }
}

}  // namespace sales::registers
