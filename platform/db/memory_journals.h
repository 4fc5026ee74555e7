// Savepoint journals kept in memory for a long run of small savepoints;
// a report's sorts kept in memory.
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

// While it lives, outside a write transaction, a statement's ORDER BY sorts
// its rows in memory in one piece instead of writing sorted runs to
// temporary files and merging them back: a report ordering a year's lines
// pays in memory (the rows' size) what the files cost in time. Begun inside
// a transaction it does nothing.
class SortsInMemory {
public:
    SortsInMemory();
    ~SortsInMemory();
    SortsInMemory(const SortsInMemory &) = delete;
    SortsInMemory &operator=(const SortsInMemory &) = delete;

private:
    bool set_ = false;
};

}  // namespace db
