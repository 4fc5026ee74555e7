#include "sales/undo_steps.h"

#include "core/ledger/source_records.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "sales/invoice/own_paid.h"
#include "sales/invoice/stock_issue.h"
#include "sales/returns/return_save.h"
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
            // What the return added, by the rule its save and delete use:
            // the returned invoices' paid amounts, the receiving purchase
            // with its lines and lots.
            ctx.returnDocument = true;
            if (!TakeBackStoredReturn(folder, ctx.Dnum)) return false;
            invoices.findKey({ctx.Dnum});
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
    lines.setRange({ctx.Dnum}, {ctx.Dnum});
    for (lines.first(); !lines.eof(); lines.next()) core::clearSourceMark(lines, pard2::TPoz);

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
