// The save and the delete of a sales return. The checks (dates, the ledger
// period, the accounts, the number, the returned invoices) read the model and
// the tables and write nothing; the caller's core::Answers answers them. The
// write is one transaction: what the stored return added is taken back first
// (the returned invoices' paid amounts, the receiving purchase with its lots),
// then the return's rows, the receiving purchase (pirkim1..3, one lot of the
// sales-return kind per returned row), the paid amounts and the operation of
// type 2 are written again. The model's buffers are only read until the
// commit.
#pragma once

#include "core/asks.h"
#include "documents/returns/return_save.h"
#include "sales/invoice/stock_issue.h"

#include <functional>

namespace sales {

class SalesReturnModel;

// More is returned than was sold (or the earlier returns left).
class EGrazinamaPerDaug : public SaveAbort {
public:
    explicit EGrazinamaPerDaug(int goods);
};

using ReturnSaveOutcome = documents::ReturnSaved;

ReturnSaveOutcome SaveReturnBody(SalesReturnModel &model, const core::Answers &answers,
                                 const std::function<void()> &beforeCommit = {});

// Question 3, then in one transaction: the paid amounts and the receiving
// purchase with its lots taken back (refused with message 25 when its lots
// were issued from), the operation removed, the return's rows deleted.
bool DeleteReturnBody(SalesReturnModel &model, const core::Answers &answers,
                      const std::function<void()> &beforeCommit = {});

// Inside a transaction: takes back what the stored return added (the paid
// amounts, the receiving purchase, its lines, account lines and lots) and
// clears its link to the purchase. False when a lot was issued from (nothing
// is changed then).
bool TakeBackStoredReturn(const QString &dataFolder, int returnNumber);

}  // namespace sales
