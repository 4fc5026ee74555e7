/*
 * Sends the default form number of each document type through an ini file and back: set in memory,
 * saved, cleared, loaded.
 */
#include "platform/ini/ini_file.h"
#include "printforms/default_forms.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printforms;

namespace {

TEST(DefaultForms, AllNinetySixKeysAreWrittenAndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("imone.pdb");
    // The defaults are global state, so they are zeroed here and again at the end.
    for (int t = 1; t <= kDocumentTypeCount; ++t)
        SetDefaultForm(t, 0);
    SetDefaultForm(88, 4);
    SetDefaultForm(27, 2);
    {
        ini::IniFile pdb(path);
        SaveDefaultForms(pdb);
    }
    ini::IniFile pdb(path);
    EXPECT_EQ(pdb.keys("DOKUMENTAI").size(), 96);
    EXPECT_EQ(pdb.readString("DOKUMENTAI", "NR1"), "0");
    EXPECT_EQ(pdb.readString("DOKUMENTAI", "NR96"), "0");
    EXPECT_EQ(pdb.readInteger("DOKUMENTAI", "NR88", -1), 4);
    // Clearing both first means that 4 and 2 can only come back from the file.
    SetDefaultForm(88, 0);
    SetDefaultForm(27, 0);
    LoadDefaultForms(pdb);
    EXPECT_EQ(DefaultFormOf(88), 4);
    EXPECT_EQ(DefaultFormOf(27), 2);
    EXPECT_EQ(DefaultFormOf(28), 0);
    EXPECT_EQ(DefaultFormOf(97), 0);
    for (int t = 1; t <= kDocumentTypeCount; ++t)
        SetDefaultForm(t, 0);
}

}  // namespace
