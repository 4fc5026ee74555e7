#include "maintenance/database_creation.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/structure_file.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "support/table_defs.h"
#include "support/table_rows.h"
#include "support/temp_program_folder.h"

#include "core/app_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::TempProgramFolder;

// A table of one integer field "A".
db::TableDef integerTable() {
    db::TableDef def;
    def.fields << testsupport::fieldDef("A", db::FieldType::Integer);
    return def;
}

using maintenance::StructureFileError;

const QByteArray kMain =
    "[DDF_VERSION]\n"
    "DDFVERSION=1.07\n"
    "[SCRIPTS]\n"
    "SCRIPT01=a.ddf\n"
    "SCRIPT02=b.ddf\n"
    "[FILES]\n"
    "FILESCOUNT=2\n"
    "FILE01=one.db\n"
    "FILE02=two.db\n"
    "[one.db]\n"
    "FIELDSCOUNT=1\n"
    "FIELD01=X,I,0,0\n"
    "[two.db]\n"
    "FIELDSCOUNT=1\n"
    "FIELD01=Y,A,5,1\n"
    "[DEFAULTRECORDS]\n"
    "LINECOUNT=1\n"
    "LINE01=main default\n"
    "[UPDATERECORDS]\n"
    "LINECOUNT=1\n"
    "LINE01=main update\n";

// A script's own version and scripts are not read; a missing FILES entry
// keeps its number as "<ERROR>".
const QByteArray kScriptA =
    "[DDF_VERSION]\n"
    "DDFVERSION=9.99\n"
    "[SCRIPTS]\n"
    "SCRIPT01=never.ddf\n"
    "[FILES]\n"
    "FILESCOUNT=2\n"
    "FILE01=three.db\n"
    "[three.db]\n"
    "FIELDSCOUNT=0\n"
    "[DEFAULTRECORDS]\n"
    "LINECOUNT=1\n"
    "LINE01=a default\n";

QByteArray scriptB() {
    QByteArray b = "[FILES]\nFILESCOUNT=7\n";
    for (int n = 1; n <= 7; ++n) b += "FILE0" + QByteArray::number(n) + "=b" + QByteArray::number(n) + ".db\n";
    b += "[b7.db]\nFIELDSCOUNT=1\nFIELD01=Z,L,0,0\n";
    b += "[UPDATERECORDS]\nLINECOUNT=1\nLINE01=b update\n";
    return b;
}

// The definition with its two scripts in the program folder, the user's
// folders apart from it, as an installed program has them.
struct ProgramWithScripts {
    ProgramWithScripts() {
        core::setUserFolders(user.path());
        program.write("update32.ddf", kMain);
        program.write("a.ddf", kScriptA);
        program.write("b.ddf", scriptB());
    }
    TempProgramFolder program;  // sets the user's folders back when done
    QTemporaryDir user;
};

TEST(StructureFile, MergesScriptsAndRenumbersFiles) {
    ProgramWithScripts installed;
    const TempProgramFolder &program = installed.program;

    QString merged;
    std::unique_ptr<ini::IniFile> file = maintenance::OpenStructureFile(&merged);
    ASSERT_TRUE(file);
    // The merged copy is the process's own, never in the program folder.
    EXPECT_EQ(merged, maintenance::MergedStructureFilePath());
    EXPECT_FALSE(merged.startsWith(program.path()));
    EXPECT_FALSE(QFile::exists(program.file("Update32.ddf_")));

    QString expected =
        "[DDF_VERSION]\n"
        "DDFVERSION=1.07\n"
        "\n"
        "[FILES]\n"
        "FILE01=one.db\n"
        "FILE02=two.db\n"
        "FILE03=three.db\n"
        "FILE04=<ERROR>\n";
    for (int n = 1; n <= 7; ++n)
        expected += "FILE" + maintenance::TwoDigitNumber(n + 4) + "=b" + QString::number(n) + ".db\n";
    expected +=
        "FILESCOUNT=11\n"
        "\n"
        "[one.db]\nFIELDSCOUNT=1\nFIELD01=X,I,0,0\n\n"
        "[two.db]\nFIELDSCOUNT=1\nFIELD01=Y,A,5,1\n\n"
        "[three.db]\nFIELDSCOUNT=0\n\n";
    for (int n = 1; n <= 6; ++n) expected += "[b" + QString::number(n) + ".db]\n\n";
    expected +=
        "[b7.db]\nFIELDSCOUNT=1\nFIELD01=Z,L,0,0\n\n"
        // scripts' records first (k = 0, 1), then the main file's (n = 2)
        "[DEFAULTRECORDS0]\nLINECOUNT=1\nLINE01=a default\n\n"
        "\n"
        "\n"
        "[UPDATERECORDS1]\nLINECOUNT=1\nLINE01=b update\n\n"
        "[DEFAULTRECORDS2]\nLINECOUNT=1\nLINE01=main default\n\n"
        "[UPDATERECORDS2]\nLINECOUNT=1\nLINE01=main update\n\n"
        "\n"
        "[SCRIPTCOUNT]\n"
        "SCRIPTCOUNT=3\n";
    QFile mergedFile(merged);
    ASSERT_TRUE(mergedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(mergedFile.readAll()), expected);

    // Read back as INI.
    EXPECT_EQ(file->readString("DDF_VERSION", "DDFVERSION"), "1.07");
    EXPECT_EQ(file->readInteger("FILES", "FILESCOUNT", 0), 11);
    EXPECT_EQ(file->readString("FILES", "FILE10"), "b6.db");
    EXPECT_EQ(file->readInteger("SCRIPTCOUNT", "SCRIPTCOUNT", 0), 3);
    QFile::remove(merged);  // its owner deletes it
}

// Another program's process that holds a merged copy's folder as the
// program does (its lock file's OFD lock) until it is killed.
class OtherProcessHolding {
public:
    explicit OtherProcessHolding(const QString &lockPath) {
        const QByteArray name = QFile::encodeName(lockPath);
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            const char held = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? '1' : '0';
            (void)!::write(ready[1], &held, 1);
            for (;;) ::pause();
        }
        char held = '0';
        if (pid_ > 0 && ::read(ready[0], &held, 1) != 1) held = '0';
        held_ = held == '1';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~OtherProcessHolding() { kill(); }
    bool held() const { return held_; }
    // Ends it as a crash would: nothing of its own is removed.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

// The merged copy's folder lies in the user's cache folder beside the lock
// its process holds. At start the folders no running process holds go with
// their locks: those of a program killed, one without its lock, a lock
// without its folder; this process's own and another running program's stay,
// and so does everything else in the cache folder.
TEST(StructureFile, MergedCopyFoldersOfProgramsGoneAreRemovedAtStart) {
    ProgramWithScripts installed;
    QString merged;
    ASSERT_TRUE(maintenance::OpenStructureFile(&merged));
    const QDir cache(core::userCacheFolder());
    const QString own = QFileInfo(merged).absolutePath();
    EXPECT_EQ(QFileInfo(own).absolutePath(), cache.absolutePath());
    EXPECT_TRUE(QFileInfo(own).fileName().startsWith("tarvel-ddf-")) << own.toStdString();
    EXPECT_TRUE(QFileInfo::exists(own + ".lock"));

    auto leave = [&](const QString &name) {
        ASSERT_TRUE(cache.mkpath(name));
        QFile f(cache.filePath(name + "/Update32.ddf_"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[FILES]\n");
    };
    leave("tarvel-ddf-killed");
    leave("tarvel-ddf-running");
    leave("tarvel-ddf-nolock");
    leave("Temp");
    leave("tarvel-kita");
    {
        QFile lock(cache.filePath("tarvel-ddf-alone.lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    }
    OtherProcessHolding killed(cache.filePath("tarvel-ddf-killed.lock"));
    OtherProcessHolding running(cache.filePath("tarvel-ddf-running.lock"));
    ASSERT_TRUE(killed.held());
    ASSERT_TRUE(running.held());
    killed.kill();

    EXPECT_EQ(maintenance::RemoveStaleStructureFolders(), 2);
    const QStringList left = cache.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    const QString ownName = QFileInfo(own).fileName();
    QStringList expected{"Temp", ownName, ownName + ".lock", "tarvel-ddf-running", "tarvel-ddf-running.lock",
                         "tarvel-kita"};
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFile::exists(merged));

    // The other program killed in turn: its folder goes at the next start.
    running.kill();
    EXPECT_EQ(maintenance::RemoveStaleStructureFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(cache.filePath("tarvel-ddf-running")));
    EXPECT_FALSE(QFileInfo::exists(cache.filePath("tarvel-ddf-running.lock")));
    EXPECT_TRUE(QFile::exists(merged));
}

// Every file under a folder with its content, for telling it whole.
QMap<QString, QByteArray> treeOf(const QString &folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        out.insert(QDir(folder).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<folder>"));
    }
    return out;
}

// A user's folder of files and a sub-folder, and a file of the user's.
struct UsersFiles {
    QTemporaryDir home;
    QString folder = home.filePath("Dokumentai");
    QString file = home.filePath("sutartis.txt");
    UsersFiles() {
        QDir().mkpath(folder + "/2025");
        for (const QString &name : {folder + "/saskaita.txt", folder + "/2025/kovas.txt", file}) {
            QFile f(name);
            if (f.open(QIODevice::WriteOnly)) f.write(name.toUtf8());
        }
    }
    QMap<QString, QByteArray> tree() const { return treeOf(home.path()); }
};

// Links named as the merged copies' folders (to a folder, to a file, to
// nothing, to another link) and a left folder holding a link: the start
// unlinks them by their names and never empties what they point at.
TEST(StructureFile, LinksNamedAsStaleFoldersAreUnlinkedNeverFollowed) {
    UsersFiles user;
    const QMap<QString, QByteArray> before = user.tree();
    ASSERT_EQ(before.size(), 5);
    const QDir cache(core::userCacheFolder());
    ASSERT_TRUE(cache.mkpath("."));
    const auto link = [&](const QString &target, const QString &name) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(cache.filePath(name)).constData()), 0)
            << name.toStdString();
    };
    link(user.folder, "tarvel-ddf-aplankas");
    link(user.file, "tarvel-ddf-failas");
    link(user.home.filePath("niekur"), "tarvel-ddf-niekur");
    link(cache.filePath("tarvel-ddf-aplankas"), "tarvel-ddf-saitas");
    ASSERT_TRUE(cache.mkpath("tarvel-ddf-paliktas"));
    link(user.folder, "tarvel-ddf-paliktas/vidus");
    link(user.folder, "tarvel-ddf-uzraktas.lock");

    maintenance::RemoveStaleStructureFolders();
    EXPECT_EQ(user.tree(), before);
    for (const char *name : {"tarvel-ddf-aplankas", "tarvel-ddf-failas", "tarvel-ddf-niekur", "tarvel-ddf-saitas",
                             "tarvel-ddf-paliktas"})
        EXPECT_FALSE(QFileInfo(cache.filePath(name)).isSymLink() || QFileInfo::exists(cache.filePath(name))) << name;
    EXPECT_TRUE(cache.entryList({"tarvel-ddf-*"}, QDir::AllEntries | QDir::System | QDir::Hidden).filter("paliktas").isEmpty());
}

// Two programs starting at once each remove the folders no process holds:
// every left folder goes once, the links go, nothing they point at.
TEST(StructureFile, TwoStartsAtOnceRemoveEachLeftFolderOnce) {
    UsersFiles user;
    const QMap<QString, QByteArray> before = user.tree();
    const QDir cache(core::userCacheFolder());
    ASSERT_TRUE(cache.mkpath("."));
    constexpr int kLeft = 40;
    for (int i = 0; i < kLeft; ++i) {
        const QString name = QStringLiteral("tarvel-ddf-likes%1").arg(i);
        ASSERT_TRUE(cache.mkpath(name + "/sub"));
        QFile f(cache.filePath(name + "/Update32.ddf_"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(::symlink(QFile::encodeName(user.folder).constData(),
                            QFile::encodeName(cache.filePath(name + "/sub/saitas")).constData()),
                  0);
        ASSERT_EQ(::symlink(QFile::encodeName(user.folder).constData(),
                            QFile::encodeName(cache.filePath(QStringLiteral("tarvel-ddf-saitas%1").arg(i))).constData()),
                  0);
    }
    int first = 0, second = 0;
    std::thread a([&] { first = maintenance::RemoveStaleStructureFolders(); });
    std::thread b([&] { second = maintenance::RemoveStaleStructureFolders(); });
    a.join();
    b.join();
    EXPECT_EQ(first + second, kLeft);
    const QStringList left = cache.entryList({"tarvel-ddf-likes*", "tarvel-ddf-saitas*"},
                                             QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    EXPECT_EQ(user.tree(), before);
}

TEST(StructureFile, MissingFilesAreReportedByName) {
    TempProgramFolder program;
    try {
        maintenance::OpenStructureFile(nullptr);
        FAIL() << "no error without update32.ddf";
    } catch (const StructureFileError &e) {
        EXPECT_EQ(e.text(), "Nerandu duomenų struktūros failo \"update32.ddf\".");
    }

    program.write("update32.ddf", kMain);
    program.write("b.ddf", scriptB());  // a.ddf, the first script, is missing
    const ini::IniFile definition(program.file("update32.ddf"));
    EXPECT_EQ(maintenance::FindMissingScript(definition), "a.ddf");
    try {
        maintenance::OpenStructureFile(nullptr);
        FAIL() << "no error for the missing script";
    } catch (const StructureFileError &e) {
        EXPECT_EQ(e.text(), "Nerandu duomenų struktūros failo \"a.ddf\".");
    }
    EXPECT_FALSE(QFile::exists(program.file("Update32.ddf_")));
    EXPECT_FALSE(QFile::exists(maintenance::MergedStructureFilePath()));

    // A script name leading out of the program folder counts as missing.
    program.write("update32.ddf", "[SCRIPTS]\nSCRIPT01=../b.ddf\n");
    const ini::IniFile escaping(program.file("update32.ddf"));
    EXPECT_EQ(maintenance::FindMissingScript(escaping), "../b.ddf");
}

TEST(StructureFile, ParseFieldDefinition) {
    struct Case {
        const char *text;
        const char *name;
        bool known;
        db::FieldType type;
        int size;
        bool required;
        bool wellFormed;  // four pieces, size and flag numbers
    };
    using T = db::FieldType;
    const Case cases[] = {
        {"IMPAV,A,100,0", "IMPAV", true, T::Alpha, 100, false, true},
        {" Kodas , I , 0 , 1 ", "Kodas", true, T::Integer, 0, true, true},
        {"Suma,$,0,2", "Suma", true, T::Money, 0, false, true},       // required only when 1
        {"Laikas,@,0,1,x", "Laikas", true, T::DateTime, 0, false, false},  // rest "1,x" is no number
        {"Txt,A,abc,1", "Txt", true, T::Alpha, 0, true, false},         // size not a number: 0
        {"Nr,+", "Nr", true, T::AutoInc, 0, false, false},
        {"Flag,Logical,0,0", "Flag", true, T::Logical, 0, false, true},  // first letter counts
        {"Bad,Q,10,0", "Bad", false, T::Alpha, 10, false, true},        // unknown letter
        {"Empty,,10,1", "Empty", false, T::Alpha, 10, true, true},
        {",A,10,0", "", true, T::Alpha, 10, false, false},
        {"Cut,A,10,", "Cut", true, T::Alpha, 10, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const maintenance::FieldDefinition f = maintenance::ParseFieldDefinition(c.text);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.typeKnown, c.known);
        if (c.known) EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.size, c.size);
        EXPECT_EQ(f.required, c.required);
        EXPECT_EQ(f.wellFormed, c.wellFormed);
    }
}

TEST(StructureFile, TwoDigitNumber) {
    EXPECT_EQ(maintenance::TwoDigitNumber(1), "01");
    EXPECT_EQ(maintenance::TwoDigitNumber(9), "09");
    EXPECT_EQ(maintenance::TwoDigitNumber(10), "10");
    EXPECT_EQ(maintenance::TwoDigitNumber(100), "100");
}

TEST(StructureFile, MatchesTableList) {
    const QStringList list{"pard1.db", "fin_rod?.db"};
    EXPECT_TRUE(maintenance::MatchesTableList(list, "pard1.db"));
    EXPECT_FALSE(maintenance::MatchesTableList(list, "pard2.db"));
    EXPECT_TRUE(maintenance::MatchesTableList(list, "fin_rod1.db"));
    EXPECT_TRUE(maintenance::MatchesTableList(list, "fin_rodx.db"));
    EXPECT_FALSE(maintenance::MatchesTableList(list, "fin_ro.db"));
    EXPECT_FALSE(maintenance::MatchesTableList(list, "fin.db"));
    EXPECT_FALSE(maintenance::MatchesTableList({}, "pard1.db"));
}

TEST(StructureFile, PlainFileNames) {
    for (const char *good : {"pard1.db", "fin_rod?.db", "IMONE.DB"})
        EXPECT_TRUE(maintenance::isPlainFileName(good)) << good;
    for (const char *bad : {"", " ", ".", "..", "../x.db", "a/b.db", "a\\b.db", "c:x.db", "/etc/x"})
        EXPECT_FALSE(maintenance::isPlainFileName(bad)) << bad;
}

// Statements run on the folder given, scripts in order; a failing one is
// passed over. Another folder in use with a table of the same name is not
// touched, whether it was attached before the folder given or after it (a
// company open while another is made), the names after FROM, JOIN, INTO and
// UPDATE qualified, quoted or not, and an UPDATE OR and a table's own name
// before its fields kept working.
TEST(StructureFile, RunStructureScriptsOnTheGivenFolder) {
    TempProgramFolder program;
    program.write("m.ddf_",
                  "[DEFAULTRECORDS0]\nLINECOUNT=3\nLINE01=INSERT INTO x (A) VALUES (1)\n"
                  "LINE02=INSERT INTO nosuch (A) VALUES (2)\n"
                  "LINE03=INSERT INTO \"X\" (A) SELECT 5 WHERE NOT EXISTS (SELECT 1 FROM x WHERE A = 5)\n"
                  "[DEFAULTRECORDS1]\nLINECOUNT=2\nLINE01=UPDATE x SET A = A + 10 WHERE x.A = 1\n"
                  "LINE02=UPDATE OR IGNORE x SET A = (SELECT max(y.A) FROM x y JOIN x z ON z.A = y.A) * 2 "
                  "WHERE A = 5\n"
                  "[UPDATERECORDS1]\nLINECOUNT=1\nLINE01=DELETE FROM x\n"
                  "[SCRIPTCOUNT]\nSCRIPTCOUNT=2\n");
    for (const bool otherFirst : {true, false}) {
        SCOPED_TRACE(otherFirst ? "the other folder attached first" : "the other folder attached last");
        QTemporaryDir other;
        QTemporaryDir target;
        const db::TableDef def = integerTable();
        const QString first = otherFirst ? other.path() : target.path();
        const QString second = otherFirst ? target.path() : other.path();
        // A table made lets go of the folders no one holds: the last made is
        // attached, the other one attaches when held first.
        db::Folder::createTable(second, "x.db", def);
        db::Folder::createTable(first, "x.db", def);
        {
            testsupport::HeldTable heldFirst(first, "x.db");
            testsupport::HeldTable heldSecond(second, "x.db");
            const ini::IniFile merged(program.file("m.ddf_"));
            maintenance::RunStructureScripts(merged, "DEFAULTRECORDS", target.path());
            QStringList values;
            for (const testsupport::StoredRow &r : testsupport::ReadRows(target.path(), "x.db"))
                values << QString::number(r.cells[0].integer);
            values.sort();
            EXPECT_EQ(values, (QStringList{"11", "22"}));
            EXPECT_EQ(testsupport::RowCount(other.path(), "x.db"), 0);
        }
        db::Folder::release(other.path());
        db::Folder::release(target.path());
    }
}

// Numbered keys are found by the spelling TwoDigitNumber gives, in number
// order, whatever the count announces.
TEST(StructureFile, NumberedValuesTakeOnlyTheKeysThere) {
    TempProgramFolder program;
    program.write("n.ini",
                  "[S]\nFIELD10=ten\nfield02=two\nFIELD1=not 1\nFIELD010=not 10\nFIELD00=zero\n"
                  "FIELD03=three\nFIELD03=repeat\nFIELDSCOUNT=9\nFIELD100=hundred\nFIELD9999999999=big\n");
    const ini::IniFile file(program.file("n.ini"));
    struct Case {
        int count;
        QStringList expected;
    };
    const Case cases[] = {
        {0, {}},
        {-5, {}},
        {3, {"2=two", "3=three"}},
        {10, {"2=two", "3=three", "10=ten"}},
        {2147483647, {"2=two", "3=three", "10=ten", "100=hundred"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        QStringList got;
        for (const maintenance::NumberedValue &v :
             maintenance::NumberedValues(file, "s", "Field", c.count))
            got << QString::number(v.number) + "=" + v.value;
        EXPECT_EQ(got, c.expected);
    }
}

// Counts far beyond the sections and lines there cost nothing: only what is
// there runs, in script order.
TEST(StructureFile, RunStructureScriptsIsBoundedByWhatIsThere) {
    TempProgramFolder program;
    program.write("m.ddf_",
                  "[DEFAULTRECORDS7]\nLINECOUNT=2147483647\nLINE02=UPDATE x SET A = A * 10\n"
                  "[DEFAULTRECORDS0]\nLINECOUNT=2147483647\nLINE01=INSERT INTO x (A) VALUES (1)\n"
                  "[DEFAULTRECORDS01]\nLINECOUNT=1\nLINE01=DELETE FROM x\n"
                  "[SCRIPTCOUNT]\nSCRIPTCOUNT=2147483647\n");
    QTemporaryDir target;
    const db::TableDef def = integerTable();
    db::Folder::createTable(target.path(), "x.db", def);
    const ini::IniFile merged(program.file("m.ddf_"));
    QElapsedTimer timer;
    timer.start();
    maintenance::RunStructureScripts(merged, "DEFAULTRECORDS", target.path());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(maintenance::RecordSections(merged, "DEFAULTRECORDS"),
              QStringList({"DEFAULTRECORDS0", "DEFAULTRECORDS7"}));
    {
        const QList<testsupport::StoredRow> rows = testsupport::ReadRows(target.path(), "x.db");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].cells[0].integer, 10);
    }
    db::Folder::release(target.path());
}

TEST(StructureFile, CountAndCopyMatchingFiles) {
    QTemporaryDir from;
    QTemporaryDir to;
    const db::TableDef def = integerTable();
    db::Folder::createTable(from.path(), "pard1.db", def);
    db::Folder::createTable(from.path(), "pard2.db", def);
    db::Folder::createTable(from.path(), "kita.db", def);
    testsupport::AppendValues(from.path(), "pard1.db", {5});
    EXPECT_EQ(maintenance::CountMatchingFiles(from.path() + "/pard?.db"), 2);

    maintenance::CopyMatchingFiles(from.path(), to.path(), "pard1.*", false);
    maintenance::CopyMatchingFiles(from.path(), to.path(), "pard2.*", true);
    EXPECT_TRUE(db::Folder::tableExists(from.path(), "pard1.db"));
    EXPECT_FALSE(db::Folder::tableExists(from.path(), "pard2.db"));
    EXPECT_TRUE(db::Folder::tableExists(to.path(), "pard2.db"));
    EXPECT_FALSE(db::Folder::tableExists(to.path(), "kita.db"));
    EXPECT_EQ(testsupport::RowCount(to.path(), "pard1.db"), 1);
    db::Folder::release(from.path());
    db::Folder::release(to.path());
}

}  // namespace
