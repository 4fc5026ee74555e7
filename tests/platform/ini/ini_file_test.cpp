#include "platform/ini/ini_file.h"
#include "platform/text/cp1257.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString &name = "test.ini") const { return dir.filePath(name); }
    void put(const QByteArray &bytes, const QString &name = "test.ini") {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes(const QString &name = "test.ini") const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(IniFileTest, MissingFileReadsEmpty) {
    ini::IniFile ini(path("none.ini"));
    EXPECT_FALSE(ini.fileExists());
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
    EXPECT_EQ(ini.readString("program", "sql"), "select * from t where a=1");
    EXPECT_EQ(ini.readString("Program", "Quoted"), "  spaced  ");
    EXPECT_EQ(ini.readString("Program", "Empty", "d"), "");
    EXPECT_TRUE(ini.valueExists("Program", "Empty"));
    EXPECT_FALSE(ini.valueExists("Program", "orphan"));
    EXPECT_EQ(ini.sections(), QStringList({"Program", "Other"}));
    EXPECT_EQ(ini.keys("OTHER"), QStringList({"Z", "A"}));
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
    EXPECT_EQ(ini.readInteger("S", "hex", 0), 31);
    EXPECT_EQ(ini.readInteger("S", "mixed", -1), -1);
    EXPECT_EQ(ini.readInteger("S", "minus", 0), -5);
}

TEST_F(IniFileTest, ReadsWindows1257FilesAndRewritesThemAsUtf8) {
    put(text::toCp1257(QStringLiteral("[Žinutės]\nAntraštė=Dėmesio\nKita=Ąžuolas\n")));
    ini::IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("žinutės"), QStringLiteral("ANTRAŠTĖ")),
              QStringLiteral("Dėmesio"));
    ini.writeString(QStringLiteral("Žinutės"), "Nauja", QStringLiteral("Šaltinis"));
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
    EXPECT_EQ(bytes(), QByteArray("; keep me\n[A]\nx=10\ny=2\nnew=v=w\n\n[B]\nz=3\n"
                                  "[C]\nn=-4\nflag=1\n"));
    ini.deleteKey("A", "Y");
    ini.eraseSection("b");
    EXPECT_EQ(bytes(), QByteArray("; keep me\n[A]\nx=10\nnew=v=w\n\n[C]\nn=-4\nflag=1\n"));
    // Only the file itself: the temporary copy of the write is gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"test.ini"}));
}

TEST_F(IniFileTest, WriteCreatesTheFileAndValuesStayOnOneLine) {
    ini::IniFile ini(path("new.ini"));
    ini.writeString("S", "k", "one\ntwo");
    ini::IniFile again(path("new.ini"));
    EXPECT_EQ(again.readString("S", "k"), "one two");
    EXPECT_EQ(again.keys("S"), QStringList({"k"}));
}

TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
    ini::IniFile first(path());
    ini::IniFile second(path());
    first.writeString("S", "a", "1");
    second.writeString("S", "b", "2");  // must not lose a=1
    EXPECT_EQ(first.readString("S", "b"), "2");
    EXPECT_EQ(second.readString("S", "a"), "1");
    first.writeString("S", "a", "3");
    EXPECT_EQ(second.readString("S", "a"), "3");
}

TEST_F(IniFileTest, AnUnreadableFileIsNeverReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    put("[S]\nkeep=1\n");
    QFile::setPermissions(path(), QFileDevice::Permissions());
    ini::IniFile ini(path());
    EXPECT_FALSE(ini.readOk());
    ini.writeString("S", "other", "2");
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(bytes(), QByteArray("[S]\nkeep=1\n"));
}

}  // namespace
