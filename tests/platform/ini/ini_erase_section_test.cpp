// Erasing a section inside a locked update: what the file holds at the
// update goes, but the kept keys.
#include "platform/ini/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(IniEraseSection, ErasesWhatTheFileHoldsAtTheUpdate) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.pdb");
    ini::IniFile mine(path);
    mine.writeString("S", "a", "1");
    mine.writeString("Nr", "counter", "10");
    mine.writeString("Nr", "series", "AB");
    mine.writeString("Other", "x", "1");

    ini::IniFile::Changes c;
    c.eraseSection("s");
    c.eraseSection("NR", {"Counter"});
    c.writeString("S", "b", "2");
    // Written by another object after the changes were made up.
    ini::IniFile(path).writeString("S", "late", "3");
    ini::IniFile(path).writeString("Nr", "counter", "12");
    ASSERT_EQ(mine.update(c), ini::IniFile::UpdateResult::Done);

    const ini::IniFile f(path);
    EXPECT_EQ(f.keys("S"), QStringList{"b"});
    EXPECT_EQ(f.readString("Nr", "counter"), "12");
    EXPECT_FALSE(f.valueExists("Nr", "series"));
    EXPECT_EQ(f.readString("Other", "x"), "1");

    // A missing section is no change.
    ini::IniFile::Changes none;
    none.eraseSection("Nothing");
    ASSERT_EQ(mine.update(none), ini::IniFile::UpdateResult::Done);
    EXPECT_EQ(f.readString("Other", "x"), "1");
}

}  // namespace
