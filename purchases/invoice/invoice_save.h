// The save and the delete of a purchase invoice. The save's checks read the
// model and the tables, write nothing and return what they ask or refuse;
// the caller's core::Answers answers them. The write is one transaction:
// what the stored version added to other records (advance payments used, the
// returned purchase's paid amounts, the lots a return took) is taken back
// first, then the header, lines, lots, account lines, the purchase book with
// its cost suppliers' rows, the ledger operation of type 4, the advances and
// the costs are written again. The model's buffers are only read until the
// commit, so a failure leaves them as the user left them.
#pragma once

#include "core/asks.h"
#include "documents/save_abort.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace purchases {

class PurchaseInvoiceModel;

enum class SaveOutcome {
    Saved,
    NothingToSave,  // not modified
    Stopped,        // a check said no, or a table stayed locked; nothing written
};

// The exceptions that end a save; text() is what the user reads.
using SaveAbort = documents::SaveAbort;
// A record stayed locked, a wrong project or object, a negative stocked quantity.
class EMinusSand : public SaveAbort {
public:
    using SaveAbort::SaveAbort;
};
// A return asks more than the returned purchase's lots hold.
class ENeraLikucio : public SaveAbort {
public:
    using SaveAbort::SaveAbort;
};
// The additional costs are inconsistent.
class ENetvarkaIslaid : public SaveAbort {
public:
    using SaveAbort::SaveAbort;
};
// A wrong department.
class EZemiauSavik : public SaveAbort {
public:
    using SaveAbort::SaveAbort;
};

// Runs the save of the model's invoice (TPirkimas.Uzrasyti's body). A
// failure inside the transaction rolls everything back and throws
// (SaveAbort, db::DbError); the model stays as it was.
SaveOutcome SaveInvoiceBody(PurchaseInvoiceModel &model, const core::Answers &answers,
                            const std::function<void()> &beforeCommit = {});

// TPirkimas.Pasalinti's body: question 3, then the invoice's rows removed
// (TPirkimas.DeleteInvoiceRows) in one transaction; true when deleted. An
// invoice whose book rows payments or settlements paid on is refused first
// (NotDeletableText), as is one whose low-value link has lines formed into
// cards (the cards named), and nothing changes.
bool DeleteInvoiceBody(PurchaseInvoiceModel &model, const core::Answers &answers,
                       const std::function<void()> &beforeCommit = {});

QString NotDeletableText();  // "Šio dokumento pašalinti negalima."

}  // namespace purchases
