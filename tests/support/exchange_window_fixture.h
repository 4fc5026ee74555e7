// A company with a session over it and the exchange windows registered by
// their class names, opened on a fixed clock; rows added by table name.
#pragma once

#include "core/clock.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "exchange/ui/exchange_module.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace testsupport {

class ExchangeWindowFixture : public CompanyFixture {
protected:
    // The company, its session and the windows, the clock at 9:00 of `today`.
    void startWindows(const QDate &today) {
        CompanyFixture::SetUp();
        StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::setClock(QDateTime(today, QTime(9, 0)));
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
    }
    void TearDown() override {
        core::destroyPickListWindow();
        core::FormRegistry::instance().clearFactories();
        EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const FieldValues &values) {
        InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

}  // namespace testsupport
