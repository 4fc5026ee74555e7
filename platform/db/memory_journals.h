// Savepoint journals kept in memory for a long run of small savepoints.
#pragma once

namespace db {

// Called outside any transaction, just before an outer Transaction is
// begun: until that transaction ends, what each savepoint needs to roll back
// stays in memory, as do the statements' temporary tables, instead of going
// to a temporary file once past 64 KiB (dozens of writes for every document
// of a batch saved each in a savepoint of its own). Only for writes whose
// statements keep no large temporary results (no report). Inside a
// transaction it does nothing.
void memoryJournalsForNextTransaction();

}  // namespace db
