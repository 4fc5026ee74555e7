#include "company_fixture.h"

#include "core/app_paths.h"
#include "core/record_helpers.h"
#include "core/password_hash.h"
#include "core/prompter.h"
#include "maintenance/database_creation.h"
#include "maintenance/index_rebuild.h"
#include "platform/db/folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {
namespace {

const QString kTemplateBase = QStringLiteral("Imone");

// The company database every fixture starts from, created once per test
// program (on first use) exactly as the program creates one; each fixture
// gets a copy of its files.
struct Template {
    QTemporaryDir dir;
    QString dataFolder;
    QString pdbPath;
    bool valid = false;
};

Template &companyTemplate() {
    static std::unique_ptr<Template> made;
    if (made) return *made;
    made = std::make_unique<Template>();
    Template &t = *made;
    if (!t.dir.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return t;
    }
    if (!CompanyDatabase::copyDataFiles(t.dir.path())) {
        ADD_FAILURE() << "cannot copy the data files from " TARVEL_DATA_DIR;
        return t;
    }
    const QString previous = core::programFolder();
    core::setProgramFolder(t.dir.path());
    const QString previousUser = core::setUserFolders(t.dir.path());
    // Hashing strength does not matter for a throw-away test database.
    core::setPasswordHashIterations(1000);
    t.pdbPath = t.dir.filePath(kTemplateBase + ".pdb");
    t.dataFolder = t.dir.filePath(kTemplateBase);
    core::ScriptedPrompter prompter;
    {
        core::ScopedPrompter scoped(&prompter);
        try {
            t.valid = maintenance::CreateDatabase(t.pdbPath, kTemplateBase);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "database creation failed: " << e.what();
        }
    }
    core::setProgramFolder(previous);
    core::setUserFolders(previousUser);
    if (prompter.texts() != QStringList{QStringLiteral("Duomenų bazė sukurta !")})
        ADD_FAILURE() << "unexpected messages: " << prompter.texts().join(" | ").toStdString();
    return t;
}

// A plain copy: QFile::copy syncs every file to disk, which a throw-away
// test folder does not need.
bool copyFile(const QString &from, const QString &to) {
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = in.readAll();
    return out.write(bytes) == bytes.size();
}

// Regular files of a folder, not its subfolders; the engine's lock file and
// journals are its own.
bool copyFiles(const QString &from, const QString &to, const QString &skip = QString()) {
    QDir source(from);
    bool ok = QDir().mkpath(to);
    for (const QString &f : source.entryList(QDir::Files | QDir::Hidden)) {
        if (f == skip || f == QLatin1String("tarvel.lck") || f.endsWith(QLatin1String("-journal")))
            continue;
        ok = copyFile(source.filePath(f), QDir(to).filePath(f)) && ok;
    }
    return ok;
}

// The template's .pdb file naming another data folder.
bool copyPdb(const Template &t, const QString &pdbPath, const QString &dataFolder) {
    QFile in(t.pdbPath);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QByteArray text = in.readAll();
    const QByteArray from = "Adresas=" + t.dataFolder.toUtf8() + '\n';
    if (text.count(from) != 1) return false;
    text.replace(from, "Adresas=" + dataFolder.toUtf8() + '\n');
    QFile out(pdbPath);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

}  // namespace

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
    const Template &t = companyTemplate();
    if (!t.valid) return;
    programFolder_ = dir_.path();
    pdbPath_ = QDir(programFolder_).filePath(baseName + ".pdb");
    dataFolder_ = QDir(programFolder_).filePath(baseName.section(u'.', 0, 0).trimmed());
    // The engine lets go of the template's catalog before it is copied.
    db::Folder::release(t.dataFolder);
    const QString templatePdb = QFileInfo(t.pdbPath).fileName();
    if (!copyFiles(t.dir.path(), programFolder_, templatePdb) ||
        !copyPdb(t, pdbPath_, dataFolder_) || !copyFiles(t.dataFolder, dataFolder_)) {
        ADD_FAILURE() << "cannot copy the company database";
        return;
    }
    core::setProgramFolder(programFolder_);
    // Tarvel.ini and the default work folder of the user there too.
    previousUserFolders_ = core::setUserFolders(programFolder_);
    userFoldersSet_ = true;
    core::setPasswordHashIterations(1000);
    // As the program stands after creating a database: its index rebuild
    // closed the cached look-up tables and left the busy-table check off.
    core::CloseCachedLookupTables();
    maintenance::setBusyTableCheckOff(true);
    valid_ = true;
}

CompanyDatabase::~CompanyDatabase() {
    if (!dataFolder_.isEmpty()) {
        try {
            db::Folder::release(dataFolder_);
        } catch (const std::exception &) {
        }
    }
    core::setProgramFolder(previousProgramFolder_);
    if (userFoldersSet_) core::setUserFolders(previousUserFolders_);
}

void CompanyFixture::SetUp() {
    company_ = std::make_unique<CompanyDatabase>();
    ASSERT_TRUE(company_->isValid());
}

void CompanyFixture::TearDown() { company_.reset(); }

}  // namespace testsupport
