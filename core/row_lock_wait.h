// The lock wait for a record by its row id, through a db::RowIdWriter: the
// table's cursor stays where it stands.
#pragma once

#include <QtGlobal>

namespace db {
class RowIdWriter;
}

namespace core {

// WaitForRecordHold (core/lock_wait.h) for the record: the same probes and
// question; inside the caller's write transaction the free record is held
// at once. True when it is still held and the user gave up.
bool WaitForRecordHold(db::RowIdWriter &rows, qint64 rid);

// holdSourceRecord (core/ledger/source_records.h) for the record: still held
// after the wait, db::DbError(RecordLocked, "Įrašas užblokuotas").
void holdSourceRecord(db::RowIdWriter &rows, qint64 rid);

}  // namespace core
