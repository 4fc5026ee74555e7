// "Atsargų likučių importas iš EXCEL" (TfAtsarguLikImp, hub import item 10):
// the goods of a worksheet with price, quantity and sum brought into a
// department as purchase invoices of one supplier, at most 100 lines each,
// unconfirmed in the ledger (BuhPoz false) but with the stock lots of the
// stocked goods, so the balances are there at once. The sheet is read and
// checked whole (an unknown goods code, a department that is none, a number
// that is none: nothing written); the invoices are then written in one
// transaction, each under the highest number + 1.
#pragma once

#include "exchange/imports/import_report.h"
#include "core/forward.h"

#include <QList>
#include <QString>

#include <functional>

namespace exchange {

struct StockBalanceOptions {
    QString department;  // "Padalinys" as typed
    QString date;        // "Data"
    QString supplier;    // "Tiekėjas"
    int layout = 0;      // "EXCEL-io forma": 0 price in D, quantity in E; 1 the other way round
    core::WorkProgress *progress = nullptr;
    std::function<void()> beforeCommit;  // test hook inside the transaction
};

struct StockBalanceResult {
    bool nothing = false;    // the file or department box empty, or the department no number: nothing happens
    int fileErrorCode = 0;   // 22: the workbook is missing
    QString stop;            // the message that ended the run; nothing written
    ImportReport report;     // the rows refused (then nothing is written) and the invoices written
    QList<int> invoices;     // the numbers written
    int lines = 0;
    bool cancelled = false;
    bool written() const { return !invoices.isEmpty(); }
};

inline constexpr int kStockBalanceLinesPerInvoice = 100;

StockBalanceResult ImportStockBalances(const QString &dataFolder, const QString &workbookPath,
                                       const StockBalanceOptions &options);

}  // namespace exchange
