// The one path every writer of a user-named output takes: the targets it
// refuses (each left as it was), the write beside and the rename, and a write
// error that leaves the old file whole.
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/output/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Qt reports the rights of the current user beside those of the owner, so a file set to owner read
// and write alone reads back with both pairs of flags.
const QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

QByteArray contentOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Truncate drops any longer old content, and the bytes are written out on return because f closes
// in its destructor. A failed assert leaves only this helper, not the test that called it.
void put(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Hidden entries are listed too, so a leftover temporary file with a dot name would show. The
// order by name lets the tests compare whole lists.
QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives each test a fresh temporary folder holding one subfolder, data, with an engine table of
// one record. Listings of the temporary folder therefore contain "data" besides the test's own
// files.
class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        data = dir.filePath("data");
        QDir().mkpath(data);
        // An open folder of the engine: its catalog and lock file exist.
        db::TableDef def;
        def.fields = {{"Kodas", db::FieldType::Integer, 0}};
        db::Folder::createTable(data, "pard1.db", def);
        db::Table t(data, "pard1.db");
        t.open();
        t.appendRecord({1});
    }
    // Releases the engine's hold while the folder still exists: TearDown runs before dir is
    // destroyed, and that removes the tree.
    void TearDown() override { db::Folder::release(data); }
    QTemporaryDir dir;
    QString data;
};

TEST_F(OutputFileTest, RefusedTargetsStayAsTheyWere) {
    const QString catalog = QDir(data).filePath(db::Folder::catalogFileName());
    const QString lock = QDir(data).filePath("tarvel.lck");
    const QString journal = catalog + "-journal";
    put(journal, "journal");
    const QString pdb = dir.filePath("Imone.pdb");
    put(pdb, "[DBAZE]\nAdresas=x\n");
    const QString programIni = dir.filePath("Tarvel.ini");
    put(programIni, "[PROGRAM]\n");
    output::protectSettingsFile(programIni);
    const QString linkToCatalog = dir.filePath("eksportas.txt");
    ASSERT_TRUE(QFile::link(catalog, linkToCatalog));
    const QString dangling = dir.filePath("niekur.txt");
    ASSERT_TRUE(QFile::link(dir.filePath("nera/failo"), dangling));

    struct Case {
        const char *what;
        QString path;
        output::Refusal refusal;
    };
    const Case cases[] = {
        {"catalog", catalog, output::Refusal::EngineFile},
        {"journal", journal, output::Refusal::EngineFile},
        {"lock file", lock, output::Refusal::EngineFile},
        {"link to the catalog", linkToCatalog, output::Refusal::NotPlainFile},
        {".pdb", pdb, output::Refusal::SettingsFile},
        {"registered settings file", programIni, output::Refusal::SettingsFile},
        {"directory", data, output::Refusal::Directory},
        {"device", "/dev/full", output::Refusal::NotPlainFile},
        {"dangling link", dangling, output::Refusal::NotPlainFile},
        {"no name", "  ", output::Refusal::Empty},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // isFile follows links, so the link to the catalog has the catalog's own bytes compared.
        // It is false for the device, which must not be read: /dev/full yields zero bytes without
        // end.
        const bool isFile = QFileInfo(c.path).isFile();
        const QByteArray before = isFile ? contentOf(c.path) : QByteArray();
        const QStringList folderBefore = entries(QFileInfo(c.path).absolutePath());
        EXPECT_EQ(output::checkTarget(c.path), c.refusal);
        output::OutputFile out(c.path);
        EXPECT_FALSE(out.open());
        EXPECT_EQ(out.refusal(), c.refusal);
        EXPECT_FALSE(out.errorString().isEmpty());
        EXPECT_FALSE(out.commit());
        QString error;
        EXPECT_FALSE(output::writeFile(c.path, "export", &error));
        EXPECT_EQ(error, out.errorString());
        if (isFile)
            EXPECT_EQ(contentOf(c.path), before);
        EXPECT_EQ(entries(QFileInfo(c.path).absolutePath()), folderBefore);
    }
    // The folder's table is whole.
    db::Table t(data, "pard1.db");
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(OutputFileTest, WritesBesideAndRenamesOnlyWhenComplete) {
    const QString target = dir.filePath("eksportas.txt");
    put(target, "old");
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        output::OutputFile out(target);
        ASSERT_TRUE(out.open());
        EXPECT_NE(out.tempPath(), target);
        // The new file has to sit in the target's folder, since a rename replaces a file in one
        // step only within one file system.
        EXPECT_EQ(QFileInfo(out.tempPath()).absolutePath(), dir.path());
        EXPECT_TRUE(out.write("new content"));
        EXPECT_EQ(contentOf(target), "old");  // nothing replaced before the commit
    }  // never committed: the new file goes
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(entries(dir.path()), QStringList({"data", "eksportas.txt"}));

    output::OutputFile out(target);
    ASSERT_TRUE(out.open());
    EXPECT_TRUE(out.write("new content"));
    ASSERT_TRUE(out.commit()) << out.errorString().toStdString();
    EXPECT_EQ(contentOf(target), "new content");
    // The mask keeps the read, write and execute bits of owner, user, group and other. The
    // expected value is 0x6600, so a single group or other bit, such as 0x0040, fails the check.
    EXPECT_EQ(QFile::permissions(target) & 0x7777, kOwnerOnly);
    EXPECT_EQ(entries(dir.path()), QStringList({"data", "eksportas.txt"}));

    // A writer that takes a file name writes over the new file.
    const QString byName = dir.filePath("knyga.xlsx");
    output::OutputFile lib(byName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(lib.open());
    put(lib.tempPath(), "workbook");
    ASSERT_TRUE(lib.commit());
    EXPECT_EQ(contentOf(byName), "workbook");
    EXPECT_EQ(QFile::permissions(byName) & 0x7777, kOwnerOnly);

    // keepExisting never replaces.
    output::OutputFile again(byName);
    ASSERT_TRUE(again.open());
    again.write("other");
    EXPECT_FALSE(again.commit(true));
    EXPECT_TRUE(again.targetExists());
    EXPECT_EQ(contentOf(byName), "workbook");
    // The object again is still in scope here, so the failed commit itself must have removed the
    // temporary file, not the destructor.
    EXPECT_EQ(entries(dir.path()), QStringList({"data", "eksportas.txt", "knyga.xlsx"}));
}

// A full disk as the file-size limit shows it (EFBIG): the old file stays
// whole and nothing is left beside it.
TEST_F(OutputFileTest, WriteErrorLeavesTheOldFile) {
    const QString target = dir.filePath("eksportas.txt");
    put(target, "old");
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets a write past the limit fail with
    // EFBIG, which the code can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft one
    // again without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    output::OutputFile out(target);
    bool opened = out.open();
    // 65536 bytes go against a limit of 4096, so they cannot all be stored. A write may still
    // return true while part of them is held in a buffer, which is why only the commit's result is
    // checked.
    const bool written = opened && out.write(QByteArray(64 * 1024, 'x'));
    const bool committed = out.commit();  // the buffered rest meets the limit here at the latest
    // Limit and handler belong to the whole process, so both go back before the checks, which may
    // print or write files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(opened);
    (void)written;
    EXPECT_FALSE(committed);
    EXPECT_TRUE(out.errorString().contains("Nepavyko įrašyti failo")) << out.errorString().toStdString();
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(entries(dir.path()), QStringList({"data", "eksportas.txt"}));
}

}  // namespace
