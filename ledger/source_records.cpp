#include "ledger/source_records.h"

#include "core/error_messages.h"
#include "core/ledger/ledger_posting.h"
#include "core/lock_wait.h"
#include "core/messages.h"
#include "platform/db/db.h"

namespace ledger {

void holdSourceRecord(db::Table &t) {
    if (core::WaitForRecordUnlock(t))
        throw db::DbError(db::ErrorCode::RecordLocked, QString::fromUtf8(core::kRecordLockedMessage));
}

void showSourceWriteError(const db::DbError &e) {
    if (e.message() == QString::fromUtf8(core::kRecordLockedMessage))
        core::ShowErrorByCode(0, e.message());
    else
        core::ShowTranslatedException(e);
}

qint64 sourceNumber(const QString &text, qint64 fallback) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

}  // namespace ledger
