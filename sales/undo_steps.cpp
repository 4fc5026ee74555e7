#include "sales/undo_steps.h"

#include "core/ledger/source_records.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "sales/invoice/own_paid.h"
#include "sales/invoice/stock_issue.h"
#include "stock/lot_engine.h"

#include <cmath>

namespace sales {

namespace {

using namespace ddf;

QString suTable(const char *table) { return QString::fromLatin1(table); }

bool undoPriceChange(core::UndoContext &c) {
    core::clearHeaderMark(c.dataFolder, c.Dnum, KainKeitimas1::table_, KainKeitimas1::Nr, KainKeitimas1::Tpoz,
                          KainKeitimas1::BuhPoz);
    return true;
}

}  // namespace

bool UndoSalesInvoice(core::UndoContext &ctx) {
    const QString &folder = ctx.dataFolder;
    db::Table invoices(folder, suTable(pard1::table_));
    invoices.open();
    if (invoices.findKey({ctx.Dnum})) {
        if (core::sourceMarkIs(invoices, pard1::Tipas, "G")) {
            // The returned goods came back under a receipt of their own.
            const qint64 receipt = invoices.field(pard1::RPoz).asInteger();
            db::Table heads(folder, suTable(pirkim1::table_));
            heads.open();
            if (heads.findKey({receipt})) {
                if (!stock::LotEngine(folder, stock::Formats::company())
                         .removeReceipt(stock::kSalesReturnLots, int(receipt), true))
                    return false;
                db::Table lines(folder, suTable(pirkim2::table_));
                lines.open();
                lines.setRange({receipt}, {receipt});
                core::removeSourceRange(lines);
                core::holdSourceRecord(heads);
                heads.remove();
            }
            ctx.returnDocument = true;
        }
        if (std::abs(invoices.field(pard1::ASuma).asFloat()) > 0.001) {
            const qint64 client = invoices.field(pard1::TpKodas).asInteger();
            db::Table receipts(folder, suTable(ipl2::table_));
            receipts.open();
            receipts.setIndexFields(QStringLiteral("FaktNr"));
            receipts.setRange({ctx.Dnum}, {ctx.Dnum});
            for (receipts.first(); !receipts.eof(); receipts.next()) {
                if (receipts.field(ipl2::Gkodas).asInteger() == client && core::sourceMarkIs(receipts, ipl2::Tpoz, "T")) {
                    core::ShowErrorByCode(14, QStringLiteral("Įplaukos Nr.") + receipts.field(ipl2::Mnum).asString());
                    return false;
                }
            }
        }
        // The invoice's own part of its paid amounts goes with its
        // confirmation; what others paid on it stays.
        const PaidAmounts own = StoredOwnPaid(folder, invoices);
        core::takeOffPaid(invoices, {pard1::ASuma, pard1::Vapsuma, pard1::APoz}, own.paid, own.currencyPaid);
        core::clearSourceMark(invoices, pard1::TPoz);
    }

    db::Table lines(folder, suTable(pard2::table_));
    lines.open();
    const bool withMarkup = lines.hasField(QStringLiteral("Proc2"));
    lines.setRange({ctx.Dnum}, {ctx.Dnum});
    db::Table returned(folder, suTable(pard1::table_));
    returned.open();
    for (lines.first(); !lines.eof(); lines.next()) {
        if (ctx.returnDocument && returned.findKey({lines.field(pard2::GrazFaktura).asInteger()})) {
            const double markup = withMarkup ? lines.field(QStringLiteral("Proc2")).asFloat() : 0;
            const double sum = lines.field(pard2::PrSuma).asFloat();
            const double currencySum = lines.field(pard2::Vsuma).asFloat();
            const double vat = lines.field(pard2::PVMsuma).asFloat();
            const double amount = sum + core::RoundToDecimals(2, sum * markup / 100) + vat;
            const double currencyAmount = currencySum + core::RoundToDecimals(2, currencySum * markup / 100) + vat;
            core::takeOffPaid(returned, {pard1::ASuma, pard1::Vapsuma, pard1::APoz}, amount, currencyAmount);
        }
        core::clearSourceMark(lines, pard2::TPoz);
    }

    // The lots get back what the links say they gave; the links stay.
    const QList<stock::TakenFromLot> links = StockLinksOf(folder, ctx.Dnum);
    if (!links.isEmpty()) {
        stock::LotEngine lots(folder, stock::Formats::company());
        for (const stock::TakenFromLot &l : links)
            lots.giveBack(l.lot, l.department, l.quantity, l.cost, stock::GiveBack::OverLotsOfKey);
    }

    core::giveBackAdvanceUses(folder, pard5::table_, QString(), ctx.Dnum, ipl1::table_);
    return true;
}

void registerSalesUndoSteps() {
    core::registerUndoStep(2, UndoSalesInvoice);
    core::registerUndoStep(19, undoPriceChange);
}

}  // namespace sales
