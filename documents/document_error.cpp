#include "documents/document_error.h"

#include "core/ledger/ledger_posting.h"

namespace documents {

DocumentError::DocumentError(Reason reason, const QString &message)
    : db::DbError(db::ErrorCode::BadArgument, message), reason_(reason) {}

core::Ask SaveFailureAsk(const db::DbError &error) {
    // In the lock wait's words, also where the engine's own refusal (in
    // English, naming the table) stopped the write.
    if (error.code() == db::ErrorCode::RecordLocked)
        return core::Ask::refusal(0, QString::fromUtf8(core::kRecordLockedMessage));
    return core::Ask::failure(error);
}

}  // namespace documents
