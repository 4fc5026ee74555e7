// Write transactions of the data engine.
//
// A transaction that writes two folders commits each folder atomically, not
// both together: after a crash one folder may hold the new state and the other
// the old one. Each folder's recovery needs nothing outside that folder. Work
// that must not be half done across folders is ordered so that a crash leaves
// a repeatable state (copy first, remove the original in a later transaction).
#pragma once

namespace db {

// Nestable: the outer level is a transaction, inner levels are savepoints.
// The destructor rolls back what was not committed. Rolling back a level
// cancels every pending edit and insert begun inside it on every cursor.
// The outer level takes the write lock of every folder in use, waiting while
// another process writes (see setBusyQuestion in platform/db/engine.h); a
// folder first used inside the transaction is locked at that moment. A COMMIT that meets readers waits the
// same way with the transaction intact; only when the wait is given up is it
// rolled back, and then TableBusy is thrown.
class Transaction {
public:
    Transaction();
    // Begins the outer level as a deferred transaction (locks taken as the
    // catalogs are touched): for short engine-internal units.
    struct Deferred {};
    explicit Transaction(Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();

private:
    int level_ = 0;
    bool done_ = false;
};

bool inTransaction();

}  // namespace db
