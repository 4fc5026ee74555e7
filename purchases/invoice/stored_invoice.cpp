/*
 * Reads a stored purchase invoice into a snapshot, reverses what it added to other records, and
 * removes its rows. ReadStoredInvoice comes first, since both later steps work from its
 * StoredInvoice instead of reading the header again. TakeBackStoredAdditions must run before
 * DeleteInvoiceRows: it needs the book row, advance links and lot links that the deletion removes.
 * Both steps do nothing for a snapshot whose exists is false.
 */
#include "purchases/invoice/stored_invoice.h"

#include "core/company_settings.h"
#include "core/ledger/source_records.h"
#include "core/lookups/reference_lookups.h"
#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "ddf/rows/pirkim2.h"
#include "ddf/rows/pirkim4.h"
#include "ddf/rows/pirkim6.h"
#include "platform/db/table.h"
#include "stock/lot_engine.h"

#include <cmath>

namespace purchases {

namespace {

QString siL(const char *s) { return QString::fromLatin1(s); }

// The index is chosen before the range because the key applies to the active index; with no index
// given, the key is matched against the table's default order.
void removeRange(const QString &folder, const char *table, const QVariant &key, const QString &index = QString()) {
    db::Table t(folder, siL(table));
    t.open();
    if (!index.isEmpty()) t.setIndexFields(index);
    t.setRange({key}, {key});
    core::removeSourceRange(t);
}

// Number 0 means the invoice has no book row. The pirknyg2 lines are removed even when the
// pirknyg1 row is not found, so none are left behind under that number.
void removeBookRow(const QString &folder, int number) {
    if (number == 0) return;
    db::Table book(folder, siL(ddf::pirknyg1::table_));
    book.open();
    if (book.findKey({number})) {
        core::holdSourceRecord(book);
        book.remove();
    }
    removeRange(folder, ddf::pirknyg2::table_, number);
}

}  // namespace

QString TermTypeOf(const QString &folder, const QString &term) {
    const QString type = core::PaymentTermTypes(folder).of(term);
    return type.isEmpty() ? QStringLiteral("N") : type;
}

// An unknown invoice returns early with exists false and the term type, texts and book numbers
// empty.
StoredInvoice ReadStoredInvoice(const QString &folder, int invoice) {
    StoredInvoice s;
    {
        db::Table t(folder, siL(ddf::pirkim1::table_));
        t.open(db::OpenMode::ReadOnly);
        s.exists = t.findKey({invoice});
        if (!s.exists) return s;
        s.header.read(t);
    }
    s.termType = TermTypeOf(folder, s.header.MTerm);
    {
        db::Table t(folder, siL(ddf::pirkim2::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({invoice}, {invoice});
        for (t.first(); !t.eof(); t.next()) {
            const int text = int(t.field(siL(ddf::pirkim2::TekstoNr)).asInteger());
            if (text != 0) s.texts << QPair<int, int>(int(t.field(siL(ddf::pirkim2::PrKodas)).asInteger()), text);
        }
    }
    {
        db::Table t(folder, siL(ddf::pirkim6::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({invoice}, {invoice});
        for (t.first(); !t.eof(); t.next()) {
            ddf::rows::pirkim6 c;
            c.read(t);
            // Trimming makes codes "A" and "A " one key for the same supplier; a later row with
            // that key replaces the number stored before. Rows with number 0 are left out.
            if (c.SaskNr != 0) s.costBookNumbers.insert({c.Tpkodas, c.IslKod.trimmed()}, c.SaskNr);
        }
    }
    return s;
}

// The caller's own row can carry the same supplier and invoice number, so it is skipped: with rows
// 12 and 15 and own 12, the result is 15.
int ReturnedBookRow(const QString &folder, int supplier, const QString &supplierInvoice, int own) {
    db::Table t(folder, siL(ddf::pirknyg1::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("TpKodas;TFaktNr"));
    t.setRange({supplier, supplierInvoice}, {supplier, supplierInvoice});
    for (t.first(); !t.eof(); t.next()) {
        const int number = int(t.field(siL(ddf::pirknyg1::FaktNr)).asInteger());
        if (number != own) return number;
    }
    return 0;
}

void TakeBackStoredAdditions(const QString &folder, const StoredInvoice &s) {
    if (!s.exists) return;
    const int invoice = s.header.FaktNr;
    if (s.inBook() && s.header.PKnyga != 0) {
        // Exactly what the undo of the invoice's operation gives back.
        core::giveBackAdvanceUses(folder, ddf::pirkim5::table_, QStringLiteral("SaskNr"), s.header.PKnyga,
                                  ddf::mok1::table_);
        if (s.termType == QLatin1String("G")) {
            db::Table book(folder, siL(ddf::pirknyg1::table_));
            book.open();
            if (book.findKey({s.header.PKnyga})) {
                // Both sums are copied out now because the findKey for the returned row moves this
                // same table off the invoice's own row.
                const double sum = book.field(siL(ddf::pirknyg1::Suma)).asFloat();
                const double currencySum = book.field(siL(ddf::pirknyg1::Vsuma)).asFloat();
                const int returned = ReturnedBookRow(folder, int(book.field(siL(ddf::pirknyg1::TpKodas)).asInteger()),
                                                     book.field(siL(ddf::pirknyg1::TFaktNr)).asString(),
                                                     s.header.PKnyga);
                // When the returned row is found, book stands on it, and that is the row
                // takeOffPaid changes.
                if (returned != 0 && book.findKey({returned}))
                    core::takeOffPaid(book, {ddf::pirknyg1::ASuma, ddf::pirknyg1::Vapsuma, ddf::pirknyg1::APoz}, sum,
                                      currencySum);
            }
        }
    }
    // What a return took from the lots goes back exactly.
    db::Table links(folder, siL(ddf::pirkim4::table_));
    links.open();
    // This part does not depend on the invoice being in the book; having link rows is enough.
    links.setRange({invoice}, {invoice});
    links.first();
    if (links.eof()) return;
    stock::LotEngine lots(folder, stock::Formats::company());
    for (; !links.eof(); links.next()) {
        ddf::rows::pirkim4 l;
        l.read(links);
        lots.giveBack({l.Dtipas, l.Pirknr, l.Eilnr, l.Prkodas}, l.Pkodas, l.Prkiekis, l.Prsuma,
                      stock::GiveBack::ToLinkedLot);
    }
    // The links go once their quantities and sums are given back, so a repeated call finds none
    // and cannot return the same stock twice.
    core::removeSourceRange(links);
}

void DeleteInvoiceRows(const QString &folder, const StoredInvoice &s, const QSet<QPair<int, int>> &keepTexts,
                       bool keepFormedLowValueLink) {
    if (!s.exists) return;
    const int invoice = s.header.FaktNr;
    core::ReferenceLookups refs(folder);
    // Must be set before relinkLowValuePurchase, which runs on this same refs object.
    refs.setKeepFormedLowValueLink(keepFormedLowValueLink);
    refs.updateFixedAssetPurchase(invoice, 0, 0, QString(), QString(), QString(), QStringLiteral("1"), QString(),
                                  QString(), QString());
    int link = 0;
    refs.relinkLowValuePurchase(invoice, s.header.TpKodas, s.header.TFaktNr, s.header.FaktD, 0, false, link);
    // The whole pair has to match: if keepTexts holds (7, 3), text 3 of goods 7 stays, while a
    // stored (7, 4) is deleted.
    for (const QPair<int, int> &t : s.texts)
        if (!keepTexts.contains(t)) refs.deleteGoodsText(t.first, t.second);
    refs.CloseLookupTables();
    removeRange(folder, ddf::pirkim2::table_, invoice);
    removeRange(folder, ddf::pirkim3::table_, invoice);
    removeRange(folder, ddf::pirkim5::table_, invoice);
    removeRange(folder, ddf::pirkim6::table_, invoice);
    removeRange(folder, ddf::pirkim7::table_, invoice);
    removeRange(folder, ddf::pirkim4::table_, invoice);
    {
        db::Table t(folder, siL(ddf::pirkim1::table_));
        t.open();
        if (t.findKey({invoice})) {
            core::holdSourceRecord(t);
            t.remove();
        }
    }
    // The invoice's book rows go with it, marked or not: what they added
    // was taken back first.
    removeBookRow(folder, s.header.PKnyga);
    // The numbers come from the snapshot because the pirkim6 rows that held them are already
    // removed. Two cost rows sharing a number do no harm: the second pass finds nothing left.
    for (const int n : s.costBookNumbers) removeBookRow(folder, n);
}

}  // namespace purchases
