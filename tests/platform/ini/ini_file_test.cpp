/*
 * Checks the INI reader and writer through real files: a test usually lays down exact bytes, works
 * on them with one or more ini::IniFile objects, then compares either the values read or the raw
 * bytes left on disk. Reading and writing meet in the file itself, so several tests open a second
 * object on the same path to prove that a result was stored and not merely remembered. The cases
 * cover parsing, defaults, encodings, edits in place, files that must not be touched, and the cost
 * of look-ups in a very large section.
 */
#include "platform/ini/ini_file.h"
#include "platform/text/cp1257.h"
#include "support/hostile_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

namespace {

// GoogleTest builds a new fixture for each test, so each one has its own temporary folder and the
// shared default name test.ini never carries content from one test to the next.
class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString &name = "test.ini") const { return dir.filePath(name); }
    // Opening with WriteOnly truncates, so earlier content is gone. The bytes reach the disk when
    // f closes at the end of the function, before the test goes on to read them. A failed ASSERT
    // leaves only this helper, not the calling test.
    void put(const QByteArray &bytes, const QString &name = "test.ini") {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Opened without text translation, so line ends and marks compare exactly as stored. A file
    // that cannot be opened gives the same empty result as an empty file.
    QByteArray bytes(const QString &name = "test.ini") const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(IniFileTest, MissingFileReadsEmpty) {
    ini::IniFile ini(path("none.ini"));
    EXPECT_FALSE(ini.fileExists());
    // A missing file counts as read successfully, unlike one that exists but cannot be read; that
    // difference is what lets a first write create the file.
    EXPECT_TRUE(ini.readOk());
    EXPECT_EQ(ini.readString("A", "b", "def"), "def");
    EXPECT_EQ(ini.readInteger("A", "b", 7), 7);
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_FALSE(ini.sectionExists("A"));
    EXPECT_FALSE(QFile::exists(path("none.ini")));  // reading creates nothing
}

TEST_F(IniFileTest, ParsesLikeTheProfileFunctions) {
    put("; comment line\r\n"
        "orphan=before any section\r\n"
        "[ Program ]\r\n"
        "  Name  =  Tarvel  \r\n"
        "Sql=select * from t where a=1\r\n"
        ";Name=commented\r\n"
        "name=second wins not\r\n"
        "Quoted=\"  spaced  \"\r\n"
        "Empty=\r\n"
        "no equals sign\r\n"
        "[Other]\r\n"
        "Z=1\r\n"
        "A=2\r\n");
    ini::IniFile ini(path());
    EXPECT_EQ(ini.readString("PROGRAM", "NAME"), "Tarvel");
    // Only the first equals sign splits the line, so the one inside the value survives.
    EXPECT_EQ(ini.readString("program", "sql"), "select * from t where a=1");
    // The surrounding quotes are dropped but the spaces inside them stay, whereas the unquoted
    // Name above is trimmed.
    EXPECT_EQ(ini.readString("Program", "Quoted"), "  spaced  ");
    // A key that is present with nothing after the equals sign gives an empty string; the default
    // is for absent keys.
    EXPECT_EQ(ini.readString("Program", "Empty", "d"), "");
    EXPECT_TRUE(ini.valueExists("Program", "Empty"));
    EXPECT_FALSE(ini.valueExists("Program", "orphan"));
    EXPECT_EQ(ini.sections(), QStringList({"Program", "Other"}));
    EXPECT_EQ(ini.keys("OTHER"), QStringList({"Z", "A"}));
    // The second name= line adds no entry, and the list shows the first spelling. The commented
    // line and the line without an equals sign are not keys.
    EXPECT_EQ(ini.keys("Program"), QStringList({"Name", "Sql", "Quoted", "Empty"}));
    EXPECT_EQ(ini.sectionLines("Other"), QStringList({"Z=1", "A=2"}));
}

TEST_F(IniFileTest, IntegersAndBooleans) {
    put("[S]\nzero=0\none=1\nminus=-5\nword=abc\nblank=\nhex=$1F\nspaced= 42 \nmixed=12abc\n");
    ini::IniFile ini(path());
    struct Case {
        const char *key;
        bool expectedTrueDefault;
        bool expectedFalseDefault;
    };
    // Any non-zero number is true, so -5 is. Text that is not wholly a number, a blank value and a
    // missing key return the caller's default, which is why their two columns differ.
    const Case cases[] = {
        {"zero", false, false}, {"one", true, true},   {"minus", true, true},
        {"word", true, false},  {"blank", true, false}, {"missing", true, false},
        {"mixed", true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ini.readBool("S", c.key, true), c.expectedTrueDefault) << c.key;
        EXPECT_EQ(ini.readBool("S", c.key, false), c.expectedFalseDefault) << c.key;
    }
    EXPECT_EQ(ini.readInteger("S", "spaced", 0), 42);
    // A leading $ marks hexadecimal: $1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.readInteger("S", "hex", 0), 31);
    // The whole value has to be a number: 12abc gives the default -1, not 12.
    EXPECT_EQ(ini.readInteger("S", "mixed", -1), -1);
    EXPECT_EQ(ini.readInteger("S", "minus", 0), -5);
}

TEST_F(IniFileTest, ReadsWindows1257FilesAndRewritesThemAsUtf8) {
    // In Windows-1257 the letter Ž is the single byte DE, which cannot stand before a plain i in
    // UTF-8, so these bytes fail as UTF-8 and the fallback encoding is used.
    put(text::toCp1257(QStringLiteral("[Žinutės]\nAntraštė=Dėmesio\nKita=Ąžuolas\n")));
    ini::IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("žinutės"), QStringLiteral("ANTRAŠTĖ")),
              QStringLiteral("Dėmesio"));
    ini.writeString(QStringLiteral("Žinutės"), "Nauja", QStringLiteral("Šaltinis"));
    // The old lines must be converted along with the new one; appending UTF-8 to Windows-1257 text
    // would leave a file that is valid in neither reading.
    EXPECT_TRUE(text::isValidUtf8(bytes()));
    ini::IniFile again(path());
    EXPECT_EQ(again.readString(QStringLiteral("Žinutės"), "Kita"), QStringLiteral("Ąžuolas"));
    EXPECT_EQ(again.readString(QStringLiteral("Žinutės"), "Nauja"), QStringLiteral("Šaltinis"));
}

TEST_F(IniFileTest, WritesKeepCommentsOrderAndGoToDiskAtOnce) {
    put("; keep me\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    ini::IniFile ini(path());
    ini.writeString("a", "X", "10");         // existing key: changed in place, spelling kept
    ini.writeString("A", "new", "v=w");       // new key: after the last key of A
    ini.writeInteger("C", "n", -4);           // new section: at the end
    ini.writeBool("C", "flag", true);
    // The new key lands before the blank line that closes section A, and [C] follows z=3 with no
    // blank line added. True is stored as 1.
    EXPECT_EQ(bytes(), QByteArray("; keep me\n[A]\nx=10\ny=2\nnew=v=w\n\n[B]\nz=3\n"
                                  "[C]\nn=-4\nflag=1\n"));
    ini.deleteKey("A", "Y");
    ini.eraseSection("b");
    // Erasing B takes its header and its key; the blank line above it belongs to A and stays.
    EXPECT_EQ(bytes(), QByteArray("; keep me\n[A]\nx=10\nnew=v=w\n\n[C]\nn=-4\nflag=1\n"));
    // Only the file and the lock file of its writes: the temporary copy of
    // the write is gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"test.ini", "test.ini.lck"}));
}

TEST_F(IniFileTest, WriteCreatesTheFileAndValuesStayOnOneLine) {
    ini::IniFile ini(path("new.ini"));
    // A raw line break would cut the value to "one" and leave "two" as a stray line, so it is
    // stored as a space.
    ini.writeString("S", "k", "one\ntwo");
    ini::IniFile again(path("new.ini"));
    EXPECT_EQ(again.readString("S", "k"), "one two");
    EXPECT_EQ(again.keys("S"), QStringList({"k"}));
}

TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
    // Both objects are made before the file exists, so whatever either sees of the other's writes
    // must be picked up later.
    ini::IniFile first(path());
    ini::IniFile second(path());
    first.writeString("S", "a", "1");
    second.writeString("S", "b", "2");  // must not lose a=1
    EXPECT_EQ(first.readString("S", "b"), "2");
    EXPECT_EQ(second.readString("S", "a"), "1");
    // Changing a=1 to a=3 leaves the file the same length, so comparing sizes alone would miss
    // this write.
    first.writeString("S", "a", "3");
    EXPECT_EQ(second.readString("S", "a"), "3");
}

TEST_F(IniFileTest, AnUnreadableFileIsNeverReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    put("[S]\nkeep=1\n");
    // With no permissions left the file exists but cannot be opened. A writer that took this for
    // an empty file would replace it and lose keep=1.
    QFile::setPermissions(path(), QFileDevice::Permissions());
    ini::IniFile ini(path());
    EXPECT_FALSE(ini.readOk());
    ini.writeString("S", "other", "2");
    // Access has to come back before the check, or bytes() would fail to open the file and return
    // nothing.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(bytes(), QByteArray("[S]\nkeep=1\n"));
}

// A settings file (a .pdb the user chose) that is a pipe no one writes or an
// endless device is not read and never written: refused at once.
TEST_F(IniFileTest, APipeOrADeviceIsNeitherReadNorWritten) {
    for (const testsupport::HostileFile &h : testsupport::HostileFiles(dir.path(), QStringLiteral("imone.pdb"))) {
        SCOPED_TRACE(h.what);
        // Opening a pipe for reading normally blocks until a writer appears, so a hang is one of
        // the failures looked for here.
        testsupport::WithinDeadline(h.what, [&] {
            ini::IniFile ini(h.path);
            EXPECT_FALSE(ini.readOk());
            EXPECT_EQ(ini.readString("DBAZE", "Adresas", "nera"), "nera");
            ini::IniFile::Changes c;
            c.writeString("DBAZE", "Adresas", "x");
            // Any result but Done is accepted, since the point is the refusal and not its reason.
            EXPECT_NE(ini.update(c), ini::IniFile::UpdateResult::Done);
        });
    }
}

// The byte-order mark decides the encoding; without one UTF-8 is tried, then
// Windows-1257. A file read in any of them is written back as UTF-8.
TEST_F(IniFileTest, ReadsEveryEncodingAndWritesUtf8) {
    const QString text = QStringLiteral("[Žinutės]\r\nAntraštė=Dėmesio\r\nKita=Ąžuolas\r\n");
    // Builds the bytes by hand so the result does not depend on the machine's byte order. Ž is
    // U+017D: 01 7D in big-endian order, 7D 01 in little-endian.
    auto utf16 = [&](bool bigEndian) {
        QByteArray b = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (QChar c : text) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            b.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
        }
        return b;
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        bool marked;  // written back with a UTF-8 mark
    };
    const Case cases[] = {
        {"UTF-8", text.toUtf8(), false},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + text.toUtf8(), true},
        {"UTF-16 LE", utf16(false), true},
        {"UTF-16 BE", utf16(true), true},
        {"Windows-1257", text::toCp1257(text), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(c.bytes);
        ini::IniFile ini(path());
        EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("Žinutės")});
        EXPECT_EQ(ini.readString(QStringLiteral("ŽINUTĖS"), QStringLiteral("antraštė")),
                  QStringLiteral("Dėmesio"));
        EXPECT_EQ(ini.readString(QStringLiteral("Žinutės"), "Kita"), QStringLiteral("Ąžuolas"));

        ini.writeString(QStringLiteral("Žinutės"), "Nauja", QStringLiteral("Šaltinis"));
        const QByteArray written = bytes();
        EXPECT_TRUE(text::isValidUtf8(written));
        // A file that came with any mark gets the UTF-8 one, and a file without a mark gains none.
        EXPECT_EQ(written.startsWith("\xEF\xBB\xBF"), c.marked);
        ini::IniFile again(path());
        EXPECT_EQ(again.keys(QStringLiteral("žinutės")), (QStringList{QStringLiteral("Antraštė"), "Kita", "Nauja"}));
        EXPECT_EQ(again.readString(QStringLiteral("Žinutės"), "Kita"), QStringLiteral("Ąžuolas"));
        EXPECT_EQ(again.readString(QStringLiteral("Žinutės"), "Nauja"), QStringLiteral("Šaltinis"));
    }
}

// CPU time of this thread: what the work costs, however busy the machine.
qint64 cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Whole seconds and the nanosecond remainder are joined: 1 s and 250,000,000 ns give 1250.
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Look-ups are hashed: a section of 200,000 keys loads and is read key by key
// in well under a second (a scan per look-up took minutes).
TEST_F(IniFileTest, LargeSectionReadsInLinearTime) {
    const int count = 200000;
    QByteArray content = "[Big]\n";
    // The longest line, Key199999=199999 with its line end, is 17 bytes, so 24 per key is enough
    // room for the whole text.
    content.reserve(count * 24);
    QStringList names;  // looked up in other letter case, last first
    names.reserve(count);
    for (int n = 0; n < count; ++n) {
        content += "Key" + QByteArray::number(n) + "=" + QByteArray::number(n) + '\n';
        names.prepend("KEY" + QString::number(n));
    }
    content += "key7=repeat is not read\n[After]\nx=1\n";
    put(content);

    // The clock starts after the content and names are built, so it covers only loading and the
    // 200,000 look-ups.
    const qint64 start = cpuMs();
    ini::IniFile ini(path());
    const QString big = "BIG";
    qint64 sum = 0;
    for (const QString &name : names) sum += ini.readInteger(big, name, -1);
    const qint64 ms = cpuMs() - start;
    const QStringList keys = ini.keys("big");

    // The values 0 to 199,999 add up to 19,999,900,000, too large for 32 bits. A missed key n
    // would add -1 and lower the sum by n + 1; reading the repeated key7 line would do the same
    // for 7.
    EXPECT_EQ(sum, qint64(count) * (count - 1) / 2);
    // ASSERT stops the test here, because first() and last() must not be called on an empty list.
    ASSERT_EQ(keys.size(), count);  // the repeated key once
    EXPECT_EQ(keys.first(), "Key0");
    EXPECT_EQ(keys.last(), "Key199999");
    const QList<ini::IniFile::Entry> entries = ini.entries("Big");
    ASSERT_EQ(entries.size(), count);
    EXPECT_EQ(entries.at(7).value, "7");
    EXPECT_EQ(ini.sectionLines("Big").at(7), "Key7=7");
    EXPECT_FALSE(ini.valueExists("Big", "Key200000"));
    EXPECT_EQ(ini.readInteger("after", "X", 0), 1);
    EXPECT_LT(ms, 1000) << "reading took " << ms << " ms";
}

// The first of a repeated section or key is the one read; writes and deletes
// keep the look-ups right for the lines that moved.
TEST_F(IniFileTest, RepeatsAndEditsKeepTheLookUpsRight) {
    put("[A]\nx=1\ny=2\nX=3\n\n[B]\nz=1\n[a]\nx=9\nw=5\n");
    ini::IniFile ini(path());
    EXPECT_EQ(ini.readString("a", "x"), "1");
    EXPECT_FALSE(ini.valueExists("A", "w"));  // in the repeated section
    EXPECT_EQ(ini.sections(), QStringList({"A", "B"}));
    // The repeated X=3 is left out of the section's lines as well, not just out of look-ups.
    EXPECT_EQ(ini.sectionLines("A"), QStringList({"x=1", "y=2"}));

    ini.writeString("A", "new", "n");  // goes before the blank line
    // Removing only the first x would bring X=3 to light. With both gone, y moves from the second
    // line after the header to the first and new from the fourth to the second, so stored
    // positions must follow.
    ini.deleteKey("A", "X");            // both x lines
    EXPECT_EQ(ini.readString("A", "x", "none"), "none");
    EXPECT_EQ(ini.readString("A", "Y"), "2");
    EXPECT_EQ(ini.readString("A", "new"), "n");
    EXPECT_EQ(ini.keys("A"), QStringList({"y", "new"}));
    ini.eraseSection("b");
    EXPECT_EQ(ini.readString("A", "new"), "n");
    // Erasing B brings the second [a] right up behind the first section, yet the two must not
    // merge: w stays unread.
    EXPECT_EQ(ini.readString("a", "w", "none"), "none");
    EXPECT_EQ(ini.sections(), QStringList({"A"}));
    // The repeated section is never read, but its lines are the user's and remain in the file.
    EXPECT_EQ(bytes(), QByteArray("[A]\ny=2\nnew=n\n\n[a]\nx=9\nw=5\n"));
}

}  // namespace
