// The save of a sales invoice: the checks before anything is written, then
// one write transaction that gives back what the stored invoice issued,
// rewrites its rows, issues the stock, writes the advances and the ledger
// operation. The model's buffers are only read until the commit, so a
// failure leaves them exactly as the user left them.
#pragma once

#include "sales/invoice/stock_source.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace stock {
class LotsGivenBack;
}

namespace sales {

class InvoiceModel;

enum class SaveOutcome {
    Saved,
    NothingToSave,  // not changed, or no lines
    Stopped,        // a check said no; its message was shown, nothing written
};

// Runs the save of the model's invoice. A failure inside the transaction
// rolls everything back and throws (SaveAbort, db::DbError); the model and
// its buffers stay as they were.
SaveOutcome SaveInvoiceBody(InvoiceModel &model);
// The save of a posted invoice whose buyer department alone was changed:
// that department and the buyer text in its stored header, nothing else.
SaveOutcome SaveBuyerDepartmentOnly(InvoiceModel &model);

// Runs before the commit of every save and delete; tests inject a failure
// there. An empty function removes it.
void SetBeforeCommitHook(std::function<void()> hook);
void RunBeforeCommitHook();

// The stock as the line computation sees it. Outside a save it is the lots
// and a shortage is written at once. While a save checks its lines the
// stored invoice's own issue counts as given back (the save gives it back
// first) and shortages are held for the save's transaction.
class SaveStockView : public StockSource {
public:
    explicit SaveStockView(const QString &dataFolder);
    ~SaveStockView() override;

    void walkLots(int department, int goods, LotOrder order, double fromCost,
                  const std::function<bool(const StockLot &)> &visit) override;
    void recordShortage(const Shortage &shortage) override;

    // Starts the save's view for the stored invoice (0: none stored).
    void beginSave(int storedInvoice);
    // Ends it; with write the held shortages are written (inside the
    // save's transaction), else dropped.
    void endSave(bool write);

private:
    QString folder_;
    StockLots lots_;
    bool saving_ = false;
    // Held open through the save's line check: one open for all its lines.
    std::unique_ptr<stock::LotsGivenBack> view_;
    QList<Shortage> held_;
};

}  // namespace sales
