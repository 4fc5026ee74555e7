// What long work (maintenance, reports, runs over many records) shows while
// it runs, and its "Nutraukti". The services need no window: the window
// layer passes its progress window (core/ui/work_progress_window.h), tests
// pass a recorder or nothing. A service calls start once per pass and finish
// once at its end, on every path.
#pragma once

#include <QString>

namespace core {

class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // A new pass: its caption and the number of records it walks (0 when
    // not known beforehand).
    virtual void start(const QString &caption, qint64 total) {}
    // The pass stands on record `done` (1-based); lets window messages through.
    virtual void step(qint64 done) {}
    virtual bool cancelRequested() { return false; }
    // The work has ended (finished, cancelled or failed).
    virtual void finish() {}
};

// Calls finish when the scope is left; null stands for no progress.
class WorkProgressScope {
public:
    // Work of several passes starts each itself.
    explicit WorkProgressScope(WorkProgress *progress) : p_(progress ? *progress : none_) {}
    WorkProgressScope(WorkProgress *progress, const QString &caption, qint64 total) : WorkProgressScope(progress) {
        p_.start(caption, total);
    }
    ~WorkProgressScope() { p_.finish(); }
    WorkProgressScope(const WorkProgressScope &) = delete;
    WorkProgressScope &operator=(const WorkProgressScope &) = delete;

    WorkProgress &progress() { return p_; }
    void step(qint64 done) { p_.step(done); }
    bool cancelRequested() { return p_.cancelRequested(); }
    // Steps, then reads the cancel.
    bool stepAndCancelled(qint64 done) {
        p_.step(done);
        return p_.cancelRequested();
    }

private:
    WorkProgress none_;
    WorkProgress &p_;
};

}  // namespace core
