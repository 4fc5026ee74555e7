#include "company_fixture.h"

#include "core/app_paths.h"
#include "core/password_hash.h"
#include "core/prompter.h"
#include "maintenance/database_creation.h"
#include "platform/db/db.h"

#include <QDir>
#include <QFile>

namespace testsupport {

bool CompanyDatabase::copyDataFiles(const QString &toFolder) {
    QDir data(QStringLiteral(TARVEL_DATA_DIR));
    bool ok = data.exists();
    for (const QString &f : data.entryList(QDir::Files)) {
        const QString to = QDir(toFolder).filePath(f);
        QFile::remove(to);
        ok = QFile::copy(data.filePath(f), to) && ok;
    }
    return ok;
}

CompanyDatabase::CompanyDatabase(const QString &baseName) {
    previousProgramFolder_ = core::programFolder();
    if (!dir_.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return;
    }
    programFolder_ = dir_.path();
    if (!copyDataFiles(programFolder_)) {
        ADD_FAILURE() << "cannot copy the data files from " TARVEL_DATA_DIR;
        return;
    }
    core::setProgramFolder(programFolder_);
    // Hashing strength does not matter for a throw-away test database.
    core::setPasswordHashIterations(1000);

    pdbPath_ = QDir(programFolder_).filePath(baseName + ".pdb");
    dataFolder_ = QDir(programFolder_).filePath(baseName);
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    try {
        valid_ = maintenance::CreateDatabase(pdbPath_, baseName);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "database creation failed: " << e.what();
        return;
    }
    if (prompter.texts() != QStringList{QStringLiteral("Duomenų bazė sukurta !")})
        ADD_FAILURE() << "unexpected messages: " << prompter.texts().join(" | ").toStdString();
}

CompanyDatabase::~CompanyDatabase() {
    if (!dataFolder_.isEmpty()) {
        try {
            db::Folder::release(dataFolder_);
        } catch (const std::exception &) {
        }
    }
    core::setProgramFolder(previousProgramFolder_);
}

void CompanyFixture::SetUp() {
    company_ = std::make_unique<CompanyDatabase>();
    ASSERT_TRUE(company_->isValid());
}

void CompanyFixture::TearDown() { company_.reset(); }

}  // namespace testsupport
