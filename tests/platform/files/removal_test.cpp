#include "platform/files/removal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every entry under a folder with the content of its files.
QMap<QString, QByteArray> treeUnder(const QString &folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        out.insert(QDir(folder).relativeFilePath(path),
                   QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-"));
    }
    return out;
}

void writeAt(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void linkAs(const QString &target, const QString &name) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0)
        << name.toStdString();
}

bool nameExists(const QString &path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The user's files the links below point at, outside the folders removed.
class Removal : public ::testing::Test {
protected:
    void SetUp() override {
        writeAt(user("Dokumentai/saskaita.txt"), "1");
        writeAt(user("Dokumentai/2025/kovas.txt"), "2");
        writeAt(user("sutartis.txt"), "3");
        before = treeUnder(users.path());
    }
    QString user(const QString &name) const { return users.filePath(name); }
    QString ours(const QString &name) const { return work.filePath(name); }

    QTemporaryDir users, work;
    QMap<QString, QByteArray> before;
};

// A name that is a link of any kind is unlinked by its name; what it leads
// to stays whole.
TEST_F(Removal, ALinkIsUnlinkedByItsNameNeverFollowed) {
    linkAs(user("Dokumentai"), ours("aplankas"));
    linkAs(user("sutartis.txt"), ours("failas"));
    linkAs(user("niekur"), ours("niekur"));
    linkAs(ours("aplankas"), ours("saitas"));
    for (const char *name : {"saitas", "aplankas", "failas", "niekur"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(files::RemoveTree(ours(name)));
        EXPECT_FALSE(nameExists(ours(name)));
        EXPECT_EQ(treeUnder(users.path()), before);
    }
    // A named pipe goes by its name too; nothing at all is no failure.
    ASSERT_EQ(::mkfifo(QFile::encodeName(ours("kanalas")).constData(), 0600), 0);
    EXPECT_TRUE(files::RemoveTree(ours("kanalas")));
    EXPECT_FALSE(nameExists(ours("kanalas")));
    EXPECT_TRUE(files::RemoveTree(ours("kanalas")));
    EXPECT_FALSE(files::RemoveTree(QString()));
}

// A real folder goes whole, sub-folders and all, the links inside unlinked
// at every depth and never followed.
TEST_F(Removal, ARealFolderGoesWithTheLinksInsideItUnfollowed) {
    const QString folder = ours("tarvel-ddf-x");
    writeAt(folder + "/Update32.ddf_", "[FILES]");
    writeAt(folder + "/a/b/c.txt", "c");
    linkAs(user("Dokumentai"), folder + "/aplankas");
    linkAs(user("sutartis.txt"), folder + "/a/failas");
    linkAs(user("niekur"), folder + "/a/b/niekur");
    linkAs(folder + "/aplankas", folder + "/a/b/saitas");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/a/kanalas").constData(), 0600), 0);
    EXPECT_TRUE(files::RemoveTree(folder));
    EXPECT_FALSE(nameExists(folder));
    EXPECT_EQ(treeUnder(users.path()), before);
    EXPECT_TRUE(QFileInfo(work.path()).isDir());
}

// Files only: the files and links go, a sub-folder stays and so does the
// folder; emptying keeps the folder, even one reached through a link.
TEST_F(Removal, FilesOnlyAndEmptyingKeepWhatTheySay) {
    const QString folder = ours("DUOM.OLD");
    writeAt(folder + "/pard1.db", "p");
    writeAt(folder + "/DUBL/kopija.db", "k");
    linkAs(user("Dokumentai"), folder + "/aplankas");
    EXPECT_FALSE(files::RemoveTree(folder, files::Reach::FilesOnly));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{"DUBL"});
    EXPECT_TRUE(QFileInfo::exists(folder + "/DUBL/kopija.db"));
    ASSERT_TRUE(QFile::remove(folder + "/DUBL/kopija.db"));
    ASSERT_TRUE(QDir(folder).rmdir("DUBL"));
    EXPECT_TRUE(files::RemoveTree(folder, files::Reach::FilesOnly));
    EXPECT_FALSE(nameExists(folder));

    const QString chosen = user("Nauja");
    ASSERT_TRUE(QDir().mkpath(chosen));
    linkAs(chosen, ours("duomenys"));
    writeAt(chosen + "/tarvel.sqlite", "s");
    writeAt(chosen + "/sub/x.ini", "i");
    linkAs(user("Dokumentai"), chosen + "/aplankas");
    EXPECT_TRUE(files::EmptyFolder(ours("duomenys")));
    EXPECT_TRUE(QFileInfo(ours("duomenys")).isSymLink());
    EXPECT_TRUE(QDir(chosen).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
    QDir().rmdir(chosen);
    EXPECT_EQ(treeUnder(users.path()), before);
    EXPECT_FALSE(files::EmptyFolder(user("sutartis.txt")));
}

// A temporary folder goes with its owner, a link planted in it unfollowed.
TEST_F(Removal, ATemporaryFolderGoesWithItsOwner) {
    QString made;
    {
        files::TemporaryFolder scratch(ours("restore-XXXXXX"));
        ASSERT_TRUE(scratch.isValid());
        made = scratch.path();
        EXPECT_TRUE(QFileInfo(made).isDir());
        EXPECT_TRUE(QFileInfo(made).fileName().startsWith("restore-"));
        writeAt(made + "/tarvel.sqlite", "s");
        linkAs(user("Dokumentai"), made + "/aplankas");
    }
    EXPECT_FALSE(nameExists(made));
    EXPECT_EQ(treeUnder(users.path()), before);
    files::TemporaryFolder nowhere(ours("nera/restore-XXXXXX"));
    EXPECT_FALSE(nowhere.isValid());
}

}  // namespace
