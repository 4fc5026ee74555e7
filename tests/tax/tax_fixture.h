// A company database opened as the program's session, with a work folder.
#pragma once

#include "core/session_state.h"
#include "support/company_fixture.h"

#include <QTemporaryDir>

#include <ostream>

#include "support/qstring_text.h"

namespace taxtest {

// The session is global state, so SetUp fills it only after the base fixture has run, and TearDown
// clears it before the base is torn down. The work folder belongs to the fixture object and is
// deleted with it, after TearDown.
class TaxFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
    }
    void TearDown() override {
        core::session().dataFolder.clear();
        core::session().workFolder.clear();
        core::session().pdbPath.clear();
        CompanyFixture::TearDown();
    }
    QString workFolder() const { return work_.path(); }

private:
    QTemporaryDir work_;
};

}  // namespace taxtest
