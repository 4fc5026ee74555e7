// A company database with an open session, a work folder and a scripted
// prompter, for the tests of the sales invoice.
#pragma once

#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

#include "support/qstring_text.h"

namespace salestest {

class InvoiceFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
        prompterScope_ = std::make_unique<core::ScopedPrompter>(&prompter_);
    }
    void TearDown() override {
        prompterScope_.reset();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }

    void addRow(const QString &table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), table, values);
    }
    qint64 count(const QString &table, const db::Condition &c = db::Condition()) {
        return testsupport::RowCount(dataFolder(), table, c);
    }
    void addInvoice(int number, const QList<QPair<QString, QVariant>> &more = {}) {
        QList<QPair<QString, QVariant>> v{{"FaktNr", number}, {"FaktD", "2024.03.01"}, {"OData", "2024.03.01"}};
        addRow("pard1.db", v + more);
    }
    // The last invoice number of the sales counter (PARDSASK.DB).
    void setLastNumber(int n) { testsupport::SetFirstRow(dataFolder(), "PARDSASK.DB", {{"Faktnr", n}}); }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    std::unique_ptr<core::ScopedPrompter> prompterScope_;
};

}  // namespace salestest
