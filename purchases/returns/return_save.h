// The save and the delete of a purchase return. The checks read the model
// and the tables and write nothing; the caller's core::Answers answers them.
// The write is one transaction: what the stored return added is taken back
// first (the lots it took from, the returned invoice's paid amounts), its
// rows and book rows are removed, then the header, the lines (by invoice:
// the invoice's lot reduced; by FIFO: the oldest lots taken, one line per
// lot), the purchase book, the paid amounts and the operation of type 4 are
// written again. Numbers come from the sales-invoice counter (the .pdb one
// after the commit) and the purchase book's.
#pragma once

#include "core/asks.h"
#include "purchases/invoice/invoice_save.h"

#include <QList>

#include <functional>

namespace db {
class Table;
}
namespace ddf::rows {
struct pirkim2;
}

namespace purchases {

class PurchaseReturnModel;

// More is returned than was bought, or the lots no longer hold it.
class EGrazinamaPerDaug : public SaveAbort {
public:
    using SaveAbort::SaveAbort;
    static EGrazinamaPerDaug moreThanBought(int goods);
    static EGrazinamaPerDaug alreadyIssued(int goods);
};

SaveOutcome SaveReturnBody(PurchaseReturnModel &model, const core::Answers &answers,
                           const std::function<void()> &beforeCommit = {});
bool DeleteReturnBody(PurchaseReturnModel &model, const core::Answers &answers,
                      const std::function<void()> &beforeCommit = {});

// Inside a transaction: what a stored confirmed purchase return added is
// taken back: every lot its lines took from gets the quantity and amount
// back, and the returned invoices' book rows their paid amounts. The rows
// stay. The undo of the return's operation runs it too.
void TakeBackStoredPurchaseReturn(const QString &dataFolder, int returnNumber);

// What a confirmed return wrote as paid on its own book row: its total (by
// invoice) or twice it (by FIFO, the open return the payment listing reads);
// nothing for another document or an unconfirmed row.
struct ReturnBookPaid {
    double paid = 0, currencyPaid = 0;
};
ReturnBookPaid ReturnOwnBookPaid(const QString &dataFolder, int returnNumber);

// The fields of a stored return line that the return reads back (its goods,
// figures, returned invoice and lot), found once per walk of a cursor over
// the lines rather than by name on every line; a field the table lacks reads
// as its type's blank, the others stay blank too.
class StoredLineReader {
public:
    explicit StoredLineReader(db::Table &lines);
    ddf::rows::pirkim2 at(db::Table &lines) const;

private:
    QList<int> at_;
};

}  // namespace purchases
