/*
 * Checks where the program puts its settings, cache, data and work folder. Two of the tests run
 * with the XDG variables pointed into a temporary home and no override, so the usual path rules
 * are exercised; the third sets the override and expects one folder for everything. The
 * environment and the override belong to the whole process, so a test that changes them has to put
 * them back.
 */
#include "core/app_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/database_session.h"
#include "core/program_settings.h"
#include "core_test_support.h"
#include "platform/ini/ini_file.h"

namespace {

// The XDG variables pointed at three folders of a temporary home, and the
// test override of the user's folders taken away, for a scope.
class XdgHome {
public:
    // The override is taken away in the initialiser list, and what it held is kept in previous_
    // for the destructor. The old values go into saved_ in the order of kVariables, before qputenv
    // overwrites them.
    XdgHome() : previous_(core::setUserFolders(QString())) {
        for (const char *v : kVariables) saved_.append(qgetenv(v));
        qputenv("XDG_CONFIG_HOME", home_.filePath("conf").toUtf8());
        qputenv("XDG_CACHE_HOME", home_.filePath("kes").toUtf8());
        qputenv("XDG_DATA_HOME", home_.filePath("dat").toUtf8());
    }
    ~XdgHome() {
        for (int i = 0; i < 3; ++i) qputenv(kVariables[i], saved_.at(i));
        core::setUserFolders(previous_);
    }
    QString file(const QString &relative) const { return home_.filePath(relative); }

private:
    static constexpr const char *kVariables[3] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                                  "XDG_DATA_HOME"};
    QTemporaryDir home_;
    QList<QByteArray> saved_;
    QString previous_;
};

TEST(AppPaths, UserFilesGoToTheXdgPlacesNeverBesideTheProgram) {
    coretest::TempProgramFolder program;
    XdgHome home;
    struct Case {
        QString actual;
        QString expected;
    };
    // Building this array calls the path functions, and the folder checks further down rely on
    // those calls, so they must stay after it.
    const Case cases[] = {
        {core::userConfigFolder(), home.file("conf/Tarvel")},
        {core::programIniPath(), home.file("conf/Tarvel/Tarvel.ini")},
        {core::userCacheFolder(), home.file("kes/Tarvel")},
        {core::defaultWorkFolder(), home.file("kes/Tarvel/Temp")},
        {core::userDataFolder(), home.file("dat/Tarvel")},
    };
    for (const Case &c : cases) EXPECT_EQ(c.actual, c.expected);
    // Made when asked for, so the first write of the settings lands.
    for (const char *folder : {"conf/Tarvel", "kes/Tarvel", "dat/Tarvel"})
        EXPECT_TRUE(QFileInfo(home.file(folder)).isDir()) << folder;
    ini::IniFile(core::programIniPath()).writeBool("PROGRAM", "PAGRBAZE", true);
    EXPECT_TRUE(core::readProgramSettings().PAGRBAZE);
    EXPECT_FALSE(QFile::exists(program.file("Tarvel.ini")));
}

TEST(AppPaths, WorkFolderOfTheDatabaseElseTheUserCache) {
    coretest::TempProgramFolder program;
    XdgHome home;
    const QString pdb = program.file("Imone.pdb");
    struct Case {
        QByteArray system;  // the .pdb's SYSTEM section
        QString work;
    };
    // A missing key, an empty value and one of blanks alone all lead to Temp in the user's cache;
    // a given path is used as it stands.
    const Case cases[] = {
        {"", home.file("kes/Tarvel/Temp")},
        {"TempKatalogas=\n", home.file("kes/Tarvel/Temp")},
        {"TempKatalogas=  \n", home.file("kes/Tarvel/Temp")},
        {"TempKatalogas=/srv/darbas\n", QStringLiteral("/srv/darbas")},
    };
    for (const Case &c : cases) {
        coretest::writeFile(pdb, "[DBAZE]\nAdresas=/x\n[SYSTEM]\n" + c.system);
        EXPECT_EQ(core::workFolderFromPdb(pdb), c.work) << c.system.constData();
    }
}

TEST(AppPaths, TestsPutTheUserFoldersIntoOneFolder) {
    QTemporaryDir dir;
    const QString before = core::setUserFolders(dir.path());
    EXPECT_EQ(core::userConfigFolder(), dir.path());
    EXPECT_EQ(core::userCacheFolder(), dir.path());
    EXPECT_EQ(core::userDataFolder(), dir.path());
    EXPECT_EQ(core::programIniPath(), dir.filePath("Tarvel.ini"));
    // The call hands back the folder it replaces, so this line both restores the earlier state and
    // checks the return value.
    EXPECT_EQ(core::setUserFolders(before), dir.path());
}

}  // namespace
