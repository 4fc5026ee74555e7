// Small helpers shared by the tests of this folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/app_module.h"
#include "core/app_paths.h"
#include "core/commands.h"
#include "core/company_settings.h"
#include "core/database_open.h"
#include "core/database_session.h"
#include "core/session_state.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"
#include "support/temp_program_folder.h"

namespace coretest {

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
// failure is recorded, but the calling test runs on. An existing file is replaced whole.
inline void writeFile(const QString &path, const QByteArray &content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

// A file that can't be opened and an empty one both give an empty array, so a caller can't tell
// them apart.
inline QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using testsupport::TempProgramFolder;

// A fresh company database, the program-wide state reset and pointed at it,
// and no hooks of other modules.
class OpenedCompany : public testsupport::CompanyFixture {
protected:
    // The base goes first because the paths used below come from it. The hooks are saved before
    // they are emptied, so that TearDown can give them back, and the session gets its paths after
    // the reset.
    void SetUp() override {
        CompanyFixture::SetUp();
        savedOpenHooks_ = core::databaseOpenHooks();
        savedSessionHooks_ = core::databaseSessionHooks();
        core::databaseOpenHooks() = {};
        core::databaseSessionHooks() = {};
        core::resetSession();
        core::resetCompanySettings();
        core::session().pdbPath = pdbPath();
        core::session().dataFolder = dataFolder();
    }
    // Modules and commands added by a test may refer to locals of its body, which are gone by now,
    // so they are dropped here. The base goes last, after the program-wide state has been reset.
    void TearDown() override {
        core::databaseOpenHooks() = savedOpenHooks_;
        core::databaseSessionHooks() = savedSessionHooks_;
        core::clearModules();
        core::commands().clear();
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }

    // A module that records the steps it is called for.
    class RecordingModule : public core::AppModule {
    public:
        // The list is not owned: it must outlive the calls made to the module.
        explicit RecordingModule(QStringList *log) : log_(log) {}
        QString name() const override { return QStringLiteral("recording"); }
        void readSettings(ini::IniFile &) override { *log_ << "settings"; }
        void writeSettings(ini::IniFile &) override { *log_ << "write settings"; }
        void databaseOpened() override { *log_ << "opened"; }
        void databaseClosing(const QString &workFolder) override { *log_ << "closing " + workFolder; }
        void programClosing() override { *log_ << "program closing"; }

    private:
        QStringList *log_;
    };

    // Sets fields of the company record (the first row of IMONE.DB).
    void setCompanyFields(const QList<QPair<QString, QVariant>> &values) {
        testsupport::SetFirstRow(dataFolder(), QStringLiteral("IMONE.DB"), values);
    }

private:
    core::DatabaseOpenHooks savedOpenHooks_;
    core::DatabaseSessionHooks savedSessionHooks_;
};

}  // namespace coretest
