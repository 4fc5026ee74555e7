#include "documents/document_error.h"

namespace documents {

DocumentError::DocumentError(Reason reason, const QString &message)
    : db::DbError(db::ErrorCode::BadArgument, message), reason_(reason) {}

core::Ask SaveFailureAsk(const db::DbError &error) {
    if (error.code() == db::ErrorCode::RecordLocked) return core::Ask::refusal(0, error.message());
    return core::Ask::failure(error);
}

}  // namespace documents
