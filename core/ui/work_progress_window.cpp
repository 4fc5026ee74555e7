#include "core/ui/work_progress_window.h"

#include "core/ui/progress_window.h"

#include <QtGlobal>

#include <climits>

namespace core {

void ProgressWindowProgress::start(const QString &caption, qint64 total) {
    total_ = total;
    // About a thousand gauge steps a pass: window messages are let through
    // often enough for "Nutraukti" without slowing a long walk down. A walk
    // of unknown length lets them through every 256 records.
    every_ = total > 0 ? qMax<qint64>(1, total / 1000) : 256;
    shown_ = 0;
    StartProgress(caption, int(qMin<qint64>(total, INT_MAX)));
}

void ProgressWindowProgress::step(qint64 done) {
    // Steps may come a record or a page at a time, or start the gauge over.
    if (done < shown_ || done - shown_ >= every_ || (total_ > 0 && done >= total_)) {
        shown_ = done;
        StepProgressByRecord(done);
    }
}

bool ProgressWindowProgress::cancelRequested() { return CancelRequested; }

void ProgressWindowProgress::finish() { CloseProgress(); }

}  // namespace core
