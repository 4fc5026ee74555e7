// The shared progress window behind long work (the ledger's maintenance and
// reports, the depreciation run): one window per pass, its gauge stepped by
// records, "Nutraukti" read between records.
#pragma once

#include "core/work_progress.h"

namespace core {

class ProgressWindowProgress : public WorkProgress {
public:
    void start(const QString &caption, qint64 total) override;
    void step(qint64 done) override;
    bool cancelRequested() override;
    void finish() override;

private:
    qint64 total_ = 0;
    qint64 every_ = 1;
    qint64 shown_ = 0;
};

}  // namespace core
