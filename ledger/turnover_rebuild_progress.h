// What long ledger maintenance shows while it runs, and its "Nutraukti".
// The services need no window: the window layer passes its progress window,
// tests pass a recorder or nothing.
#pragma once

#include <QString>

namespace ledger {

class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // A new pass: its caption and the number of records it walks.
    virtual void start(const QString &caption, qint64 total) {}
    // The pass stands on record `done` (1-based); lets window messages through.
    virtual void step(qint64 done) {}
    virtual bool cancelRequested() { return false; }
    // The work has ended (finished, cancelled or failed).
    virtual void finish() {}
};

}  // namespace ledger
