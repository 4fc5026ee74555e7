// The save and the delete of a purchase bill without stock. The checks (the
// dates, the ledger period, the lines' accounts and analytics, the purchase
// settings' accounts) write nothing and go through the caller's answers;
// then one transaction: what the stored bill added taken back (a return
// bill's settlement of the matching bill), its book rows written again, a
// return bill settling the matching bill, and the type-4 operation.
#pragma once

#include "core/asks.h"
#include "purchases/invoice/invoice_save.h"

#include <functional>

namespace purchases {

class PurchaseBillModel;

SaveOutcome SaveBillBody(PurchaseBillModel &model, const core::Answers &answers,
                         const std::function<void()> &beforeCommit = {});
// Question 3, then the bill's book rows removed in one transaction (what it
// added taken back first); the bill the list stands on then is shown.
bool DeleteBillBody(PurchaseBillModel &model, const core::Answers &answers,
                    const std::function<void()> &beforeCommit = {});

}  // namespace purchases
