// The bank exchange's module without windows: the command line's payment
// import (the health fund's distribution file).
#pragma once

#include "core/app_module.h"

namespace bank {

class BankBatchModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("bankBatch"); }
    void registerBatchJobs(core::BatchJobRegistry &jobs) override;
};

}  // namespace bank
