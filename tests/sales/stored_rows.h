// Rows written straight into a company's tables, and a company whose lock
// waits end at once, for the tests of what the invoice save writes.
#pragma once

#include "core/lock_wait.h"
#include "core/prompter.h"
#include "platform/db/db.h"
#include "support/company_fixture.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace salestest {

using Values = std::initializer_list<std::pair<const char *, QVariant>>;

// Inserts one row into `table` of `folder` with the named fields set.
inline void putRow(const QString &folder, const char *table, Values values) {
    db::Table t(folder, QString::fromLatin1(table));
    t.open();
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : values)
        t.field(name).setValue(value);
    row.post();
}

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
