/*
 * Checks how command line arguments become the startup settings. joinArguments makes one string of
 * them, and resolveStartup splits that into a leading kind digit and a data folder, then decides
 * between html.ini in the user's configuration folder and the one in the data folder's ini
 * subfolder. The folders live under a temporary directory made anew for each StartupTest.
 */
#include "mailer/startup.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using mailer::joinArguments;
using mailer::resolveStartup;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        userConfig = tmp.filePath("config");
        ASSERT_TRUE(QDir().mkpath(userConfig));
        userIni = QDir(userConfig).filePath("html.ini");
    }
    // The stored folder is the mark by which a test recognises a copy of this file. SetUp only
    // works out the path, so without this call no user ini exists.
    void writeUserIni() { ini::IniFile(userIni).writeString("Duomenys", "Katalogas", "/pastas"); }

    QTemporaryDir tmp;
    QString userConfig;
    QString userIni;
};

TEST(JoinArgumentsTest, JoinsWithOneBlankAndTrims) {
    EXPECT_EQ(joinArguments({}), "");
    EXPECT_EQ(joinArguments({"1/duomenys"}), "1/duomenys");
    // A path with a blank arrives as two arguments; one blank between them gives the path back.
    EXPECT_EQ(joinArguments({"1/home/Mano", "Įmonė/duomenys"}), "1/home/Mano Įmonė/duomenys");
    EXPECT_EQ(joinArguments({"  2/d  "}), "2/d");
}

TEST_F(StartupTest, NoArgumentUsesTheUserIniUnsuffixed) {
    const auto s = resolveStartup("", userConfig);
    EXPECT_EQ(s.suffix, "");
    EXPECT_EQ(s.dataFolder, "");
    EXPECT_EQ(s.settingsPath, userIni);
}

TEST_F(StartupTest, KindAloneUsesTheUserIniSuffixed) {
    const auto s = resolveStartup("2", userConfig);
    EXPECT_EQ(s.suffix, "2");
    EXPECT_EQ(s.dataFolder, "");
    EXPECT_EQ(s.settingsPath, userIni);
}

TEST_F(StartupTest, NewIniSubfolderIsMadeAndGetsACopy) {
    writeUserIni();
    const QString data = tmp.filePath("duomenys");
    ASSERT_TRUE(QDir().mkpath(data));
    const auto s = resolveStartup("1" + data, userConfig);
    EXPECT_EQ(s.suffix, "1");
    EXPECT_EQ(s.dataFolder, data);
    EXPECT_EQ(s.settingsPath, data + "/ini/html.ini");
    EXPECT_EQ(ini::IniFile(s.settingsPath).readString("Duomenys", "Katalogas"), "/pastas");
}

TEST_F(StartupTest, ExistingIniSubfolderGetsNoCopy) {
    writeUserIni();
    const QString data = tmp.filePath("duomenys");
    // The ini subfolder exists but is empty. The path must still point into it, though no file is
    // put there.
    ASSERT_TRUE(QDir().mkpath(data + "/ini"));
    const auto s = resolveStartup("1" + data, userConfig);
    EXPECT_EQ(s.settingsPath, data + "/ini/html.ini");
    EXPECT_FALSE(QFile::exists(s.settingsPath));
}

TEST_F(StartupTest, FolderWithABlankArrivesWhole) {
    const QString data = tmp.filePath("Mano įmonė");
    ASSERT_TRUE(QDir().mkpath(data));
    // Splits the way a command line would. The check for two parts also makes sure that the
    // temporary path has no blank of its own.
    const QStringList split = ("1" + data).split(' ');
    ASSERT_EQ(split.size(), 2);
    const auto s = resolveStartup(joinArguments(split), userConfig);
    EXPECT_EQ(s.dataFolder, data);
    EXPECT_EQ(s.settingsPath, data + "/ini/html.ini");
    EXPECT_TRUE(QDir(data + "/ini").exists());
}

TEST_F(StartupTest, MissingDataFolderFallsBackToTheUserIni) {
    const auto s = resolveStartup("1" + tmp.filePath("nera"), userConfig);
    EXPECT_EQ(s.settingsPath, userIni);
    // A mistyped folder must not be created by the lookup.
    EXPECT_FALSE(QDir(tmp.filePath("nera")).exists());
}

}  // namespace
