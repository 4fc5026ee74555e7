/*
 * Turns a failed save into messages for the user. SaveOrShowWhy runs the save, and its two catches
 * hand the reason to the matching TellSaveFailure; other exceptions pass through to the caller.
 */
#include "documents/save_abort.h"

#include "documents/document_error.h"

#include "core/asks.h"
#include "core/ledger/ledger_posting.h"
#include "platform/db/db_types.h"

namespace documents {

SaveAbort::SaveAbort(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}

bool SaveOrShowWhy(const core::Answers &by, const std::function<bool()> &save) {
    try {
        return save();
    } catch (const SaveAbort &e) {
        TellSaveFailure(by, e.text());
    } catch (const db::DbError &e) {
        TellSaveFailure(by, e);
    }
    return false;
}

void TellSaveFailure(const core::Answers &by, const QString &reason) {
    // The lock wait's words are the one reason of a save's own that passes.
    const bool passing = reason == QString::fromUtf8(core::kRecordLockedMessage);
    // An empty reason shows message 40 alone, the lock wait's text shows 40 and then itself, and
    // other texts appear alone.
    if (passing || reason.isEmpty()) by.show(core::Ask::refusal(40));
    if (!reason.isEmpty()) by.show(core::Ask::refusal(0, reason));
}

void TellSaveFailure(const core::Answers &by, const db::DbError &error) {
    using C = db::ErrorCode;
    // These three codes come from the data itself, so repeating the save unchanged would fail
    // again.
    switch (error.code()) {
        case C::RequiredField:
        case C::ConvertError:
        case C::BadArgument:
            break;
        default:
            by.show(core::Ask::refusal(40));
    }
    by.show(SaveFailureAsk(error));
}

}  // namespace documents
