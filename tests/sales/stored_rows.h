// Rows written straight into a company's tables, and a company whose lock
// waits end at once, for the tests of what the invoice save writes.
#pragma once

#include "core/lock_wait.h"
#include "core/prompter.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <memory>

namespace salestest {

// Inserts one row into `table` of `folder` with the named fields set.
inline constexpr auto &putRow = testsupport::InsertRow;

// A fresh company where a held record is asked about without waiting, and
// the questions go to a scripted prompter.
class NoLockWaitFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::setLockProbeIntervalMs(0);
        prompts_ = std::make_unique<core::ScopedPrompter>(&scripted_);
    }
    void TearDown() override {
        prompts_.reset();
        core::setLockProbeIntervalMs(500);
        CompanyFixture::TearDown();
    }

    core::ScriptedPrompter scripted_;
    std::unique_ptr<core::ScopedPrompter> prompts_;
};

}  // namespace salestest
