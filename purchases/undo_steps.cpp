#include "purchases/undo_steps.h"

#include "core/ledger/source_records.h"
#include "core/messages.h"
#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "purchases/invoice/own_paid.h"
#include "purchases/returns/return_save.h"
#include "stock/lot_engine.h"
#include "stock/undo_steps.h"

#include <QList>

#include <cmath>

namespace purchases {

namespace {

using namespace ddf;

QString puTable(const char *table) { return QString::fromLatin1(table); }

// Limits t, ordered by the index given (supplier, invoice number), to the
// supplier and invoice number of the purchase-book entry.
void rangeOnSupplierInvoice(db::Table &t, const QString &index, db::Table &book) {
    t.setIndexFields(index);
    const QVariant client = book.field(pirknyg1::TpKodas).asInteger();
    const QVariant number = book.field(pirknyg1::TFaktNr).asString();
    t.setRange({client, number}, {client, number});
}

}  // namespace

bool UndoPurchaseInvoice(core::UndoContext &ctx) {
    const QString &folder = ctx.dataFolder;
    db::Table book(folder, puTable(pirknyg1::table_));
    book.open();
    if (book.findKey({ctx.Dnum}) && std::abs(book.field(pirknyg1::ASuma).asFloat()) > 0.001) {
        db::Table payments(folder, puTable(mok2::table_));
        payments.open();
        rangeOnSupplierInvoice(payments, QStringLiteral("Gkodas;TfaktNr"), book);
        for (payments.first(); !payments.eof(); payments.next()) {
            if (core::sourceMarkIs(payments, mok2::Tpoz, "T") && payments.field(mok2::Avans).asInteger() != 1) {
                core::ShowErrorByCode(14, QStringLiteral("Mokėjimo Nr.") + payments.field(mok2::Mnum).asString());
                return false;
            }
        }
    }

    db::Table invoices(folder, puTable(pirkim1::table_));
    invoices.open();
    invoices.setIndexFields(QStringLiteral("PKnyga"));
    QList<qint64> costInvoices;
    bool returnDocument = false;
    ReturnBookPaid returnOwnPaid;
    if (invoices.findKey({ctx.Dnum}) && invoices.field(pirkim1::BuhPoz).asBoolean()) {
        const qint64 invoice = invoices.field(pirkim1::FaktNr).asInteger();
        const bool isReturn = core::sourceMarkIs(invoices, pirkim1::Tipas, "G");
        if (isReturn) {
            ctx.returnDocument = true;
            // What the return took from the lots and paid on the returned
            // invoices and on its own book row, by the rule of its own save
            // and delete.
            returnOwnPaid = ReturnOwnBookPaid(folder, int(invoice));
            TakeBackStoredPurchaseReturn(folder, int(invoice));
            returnDocument = true;
        }
        {
            db::Table costs(folder, puTable(pirkim6::table_));
            costs.open();
            costs.setRange({invoice}, {invoice});
            for (costs.first(); !costs.eof(); costs.next())
                if (const qint64 n = costs.field(pirkim6::SaskNr).asInteger())
                    costInvoices.append(n);
        }
        if (!stock::LotEngine(folder, stock::Formats::company()).removeReceipt(stock::kPurchaseLots, int(invoice), true))
            return false;
        {
            db::Table assets(folder, puTable(ttpirk1::table_));
            assets.open();
            assets.setIndexFields(QStringLiteral("FaktNr"));
            assets.setRange({invoice}, {invoice});
            for (assets.first(); !assets.eof(); assets.next()) {
                if (core::sourceMarkIs(assets, ttpirk1::TPoz, "T")) {
                    core::ShowErrorByCode(0, QStringLiteral("Negalima pašalinti - dokumentas patvirtintas trump.turto modulyje."));
                    return false;
                }
            }
        }
        stock::UnconfirmReceiptLines(folder, invoices, invoice);
        // A return entered as a purchase invoice gives back exactly what its
        // lines took from the returned purchase's lots.
        db::Table links(folder, puTable(pirkim4::table_));
        links.open();
        links.setRange({invoice}, {invoice});
        links.first();
        if (!links.eof()) {
            stock::LotEngine lots(folder, stock::Formats::company());
            for (; !links.eof(); links.next())
                lots.giveBack({int(links.field(pirkim4::Dtipas).asInteger()), int(links.field(pirkim4::Pirknr).asInteger()),
                               int(links.field(pirkim4::Eilnr).asInteger()), int(links.field(pirkim4::Prkodas).asInteger())},
                              int(links.field(pirkim4::Pkodas).asInteger()), links.field(pirkim4::Prkiekis).asFloat(),
                              links.field(pirkim4::Prsuma).asFloat(), stock::GiveBack::ToLinkedLot);
            core::removeSourceRange(links);
        }
    }

    core::giveBackAdvanceUses(folder, pirkim5::table_, QStringLiteral("SaskNr"), ctx.Dnum, mok1::table_);

    // Every cost invoice goes with the purchase, however many there are;
    // one that payments or settlements paid on keeps the operation.
    for (const qint64 n : costInvoices) {
        if (PaidByOthers(folder, int(n)).any()) {
            core::ShowErrorByCode(14, QStringLiteral("Sąsk.Nr.") + QString::number(n));
            return false;
        }
    }
    if (!costInvoices.isEmpty()) {
        db::Table costLines(folder, puTable(pirknyg2::table_));
        costLines.open();
        for (const qint64 n : costInvoices) {
            if (book.findKey({n})) {
                core::holdSourceRecord(book);
                book.remove();
            }
            costLines.setRange({n}, {n});
            core::removeSourceRange(costLines);
        }
    }

    if (book.findKey({ctx.Dnum})) {
        const bool isReturn =
            core::PaymentTermTypes(folder).isReturn(book.field(pirknyg1::MTerm).asString());
        // The document's own part of the row's paid amounts goes with its
        // confirmation; what others paid on it stays. A return's part is what
        // its save wrote (twice its total by FIFO).
        const BookPaid own = returnDocument ? BookPaid{returnOwnPaid.paid, returnOwnPaid.currencyPaid}
                                            : StoredOwnPaid(folder, book);
        core::takeOffPaid(book, {pirknyg1::ASuma, pirknyg1::Vapsuma, pirknyg1::APoz}, own.paid, own.currencyPaid);
        core::clearSourceMark(book, pirknyg1::TPoz);
        if (isReturn && !returnDocument) {
            const double sum = book.field(pirknyg1::Suma).asFloat();
            const double currencySum = book.field(pirknyg1::Vsuma).asFloat();
            db::Table returned(folder, puTable(pirknyg1::table_));
            returned.open();
            rangeOnSupplierInvoice(returned, QStringLiteral("TpKodas;TFaktNr"), book);
            returned.first();
            // The return itself carries the same supplier and number.
            while (!returned.eof() && returned.field(pirknyg1::FaktNr).asInteger() == ctx.Dnum)
                returned.next();
            if (!returned.eof())
                core::takeOffPaid(returned, {pirknyg1::ASuma, pirknyg1::Vapsuma, pirknyg1::APoz}, sum, currencySum);
        }
    }

    if (invoices.findKey({ctx.Dnum}))
        stock::UnconfirmReceipt(invoices);
    return true;
}

void registerPurchaseUndoSteps() { core::registerUndoStep(4, UndoPurchaseInvoice); }

}  // namespace purchases
