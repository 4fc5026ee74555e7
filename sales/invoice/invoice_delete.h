// The delete of a stored sales invoice: one write transaction that gives
// back what it issued and charged, frees the register receipts taken into
// it, removes its rows and its ledger operation.
#pragma once

#include "core/asks.h"

#include <QString>

#include <functional>

namespace sales {

class InvoiceModel;

enum class DeleteOutcome {
    Deleted,
    Declined,  // "Ne" to question 3
    Refused,   // posted, locked, paid by others or not stored; the reason was shown
};

// Removes the stored invoice inside the caller's write transaction: the
// give-back of stock and advances, the cekis1.db/cekis2.db rows of its
// register receipts, pard1..pard3, what it billed of a contract
// (core::ForgetFormedBills) and the type-2 operation.
void RemoveStoredInvoice(const QString &dataFolder, int invoice);

// Asks question 3 through `answers` and deletes the model's invoice; then
// shows the invoice that takes its place in pard1.db. beforeCommit runs last
// inside the transaction (tests put a failure there). A failure inside the
// transaction rolls back and throws (SaveAbort, db::DbError).
DeleteOutcome DeleteInvoiceBody(InvoiceModel &model, const core::Answers &answers,
                                const std::function<void()> &beforeCommit = {});

QString notDeletableText();  // "Šio dokumento pašalinti negalima."

}  // namespace sales
