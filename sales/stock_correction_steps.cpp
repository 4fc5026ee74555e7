/*
 * Gives the stock correction its two steps for a sales invoice: taking the confirmation back and
 * saving the invoice again. Registration hands both over as callbacks, so it has to run before a
 * correction needs them. The un-confirm works on the tables, while the re-confirm goes through an
 * invoice model with the program's services.
 */
#include "sales/stock_correction_steps.h"

#include "core/asks.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/undo_steps.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/stock_issue.h"
#include "sales/undo_steps.h"
#include "stock/stock_correction.h"

namespace sales {

void UnconfirmInvoiceForCorrection(const QString &dataFolder, int invoice) {
    db::Transaction tr;
    bool confirmed = false;
    {
        db::Table heads(dataFolder, QString::fromLatin1(ddf::pard1::table_));
        heads.open(db::OpenMode::ReadOnly);
        confirmed = heads.findKey({invoice}) &&
                    heads.field(ddf::pard1::TPoz).asString().trimmed() == QLatin1String("T");
    }
    if (confirmed) {
        core::UndoContext ctx{dataFolder, 2, invoice};
        // A refused undo throws before the links and the operation are touched, and the commit
        // below is not reached.
        if (!UndoSalesInvoice(ctx))
            throw SaveAbort(QString());
    }
    // The stock went back above (or before, when unconfirmed): the links go.
    DropStockLinks(dataFolder, invoice);
    core::LedgerPosting(dataFolder).RemoveOperation(2, invoice);
    tr.commit();
}

void registerStockCorrectionSteps() {
    stock::InvoiceCorrectionSteps s;
    s.unconfirm = [](const QString &folder, int invoice) { UnconfirmInvoiceForCorrection(folder, invoice); };
    s.reconfirm = [](const QString &folder, int invoice) {
        InvoiceModel m(folder);
        m.services = ProgramInvoiceServices(m);
        m.reconfirm(invoice, core::promptAnswers());
    };
    stock::setInvoiceCorrectionSteps(std::move(s));
}

}  // namespace sales
