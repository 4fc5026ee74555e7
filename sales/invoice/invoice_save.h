// The save of a sales invoice, in two phases. Its checks (the buyer, the
// dates, the account lines, every line recomputed with its stock, the
// below-cost question) read the model and the tables, write nothing and
// return what they ask or refuse; the caller's core::Answers answers them.
// Then one write transaction gives back what the stored invoice issued,
// rewrites its rows, issues the stock, writes the advances and the ledger
// operation. The model's buffers are only read until the commit, so a
// failure leaves them exactly as the user left them.
#pragma once

#include "core/asks.h"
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

// Runs the save of the model's invoice: the checks answered through
// `answers` (the window passes core::promptAnswers()), then the write. The
// below-cost question the issue asks again inside the transaction, when the
// lots changed meanwhile, goes to `answers` too; anything but "Taip" rolls
// the write back. beforeCommit runs last inside the transaction (tests put a
// failure there). A failure inside the transaction rolls everything back and
// throws (SaveAbort, db::DbError); the model and its buffers stay as they
// were.
SaveOutcome SaveInvoiceBody(InvoiceModel &model, const core::Answers &answers,
                            const std::function<void()> &beforeCommit = {});
// The save of a posted invoice whose buyer department alone was changed:
// that department and the buyer text in its stored header, nothing else.
SaveOutcome SaveBuyerDepartmentOnly(InvoiceModel &model);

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

    // Starts the save's view for the stored invoice (0: none stored); the
    // lots of the lines' goods are read at once for the checks that follow.
    void beginSave(int storedInvoice, const QList<LineRow> &lines);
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
