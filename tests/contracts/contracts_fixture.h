// A company for the contract tests: the session on its data folder and a
// work folder of its own, rows put in by field names, and the contract
// settings as a new database has them.
#pragma once

#include "contracts/contract_settings.h"
#include "contracts/order_settings.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "support/company_fixture.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace contractstest {

class ContractsFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        contracts::ContractSettings() = contracts::ContractSettingsData();
        contracts::OrderSettings() = contracts::OrderSettingsData();
        core::setClock(QDateTime(QDate(2024, 6, 30), QTime(10, 0)));
    }
    void TearDown() override {
        core::setClock(QDateTime());
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QString workFolder() const { return work_.path(); }

    QTemporaryDir work_;
    testsupport::ScriptedAnswers said;
};

}  // namespace contractstest
