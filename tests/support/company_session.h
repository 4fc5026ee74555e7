// Small steps many company tests share: rows by field names (table_rows.h),
// the program-wide state set back to a new run's, pointing at the company, and
// set back again after the test.
#pragma once

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"
#include "platform/db/engine.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QVariant>

namespace testsupport {

// The session, company settings and messages as a new run has them, the
// session on the data folder and the work folder.
inline void StartSession(const QString &dataFolder, const QString &workFolder) {
    core::resetSession();
    core::resetCompanySettings();
    core::resetMessageState();
    core::session().dataFolder = dataFolder;
    core::session().workFolder = workFolder;
    db::setScratchFolder(core::session().workFolder);
}

// The clock, the session and the company settings set back after a test.
inline void EndSession() {
    core::setClock(QDateTime());
    core::resetSession();
    core::resetCompanySettings();
}

// A fresh company whose folder is the session's.
class SessionCompanyFixture : public CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::session().dataFolder = dataFolder();
    }
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }
};

}  // namespace testsupport
