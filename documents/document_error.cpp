#include "documents/document_error.h"

namespace documents {

DocumentError::DocumentError(Reason reason, const QString &message)
    : db::DbError(db::ErrorCode::BadArgument, message), reason_(reason) {}

}  // namespace documents
