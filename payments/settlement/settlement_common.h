// What the settlement tools share: the numbers they take inside their write,
// the payment method of the documents they make and the rule a proposal's
// documents are read again by.
#pragma once

#include <QString>

#include <optional>

namespace payments::detail {

// The highest number of a table keyed by its number first (0 when empty).
qint64 highestNumber(const QString &folder, const char *table);

// The code of the first payment method of mokejim.db (0 when none).
int firstPaymentMethod(const QString &folder);

// Whether a proposal may take `taking` of a document that has `left` now
// (nothing: gone or not confirmed), read inside the tool's write by the one
// rule of what a save spends (documents/spending.h), the proposal being what
// the document had when proposed: a tool runs as a batch, so a debt paid
// meanwhile (answered "Ne") and a credit spent meanwhile (refused) both
// leave the proposal out, and the run lists it.
bool proposalFits(bool credit, double taking, const std::optional<double> &left);

}  // namespace payments::detail
