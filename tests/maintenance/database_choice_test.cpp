/*
 * Drives the start-up choice of a company database and the reminder about backups, with fake
 * dialogs, a scripted prompter and temporary folders in place of the user and a real installation.
 * A choice takes its path from the command line, from the remembered setting or from a dialog,
 * reads the data folder out of the chosen .pdb, puts both into the session and then calls the open
 * action. The session and the prompter are global, so each fixture sets them up before a test and
 * puts them back afterwards. The reminder compares the date kept in record 107 of param.db with
 * the clock, and the free functions for names, paths and day counts are checked directly.
 */
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/error_messages.h"
#include "core/password_hash.h"
#include "core/program_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "maintenance/database_choice.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"
#include "support/temp_program_folder.h"


#include <QDateTime>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using maintenance::ChoiceResult;
using testsupport::TempProgramFolder;

// Answers the dialogs from queues and records what was shown.
class FakeUi : public maintenance::DatabaseChoiceUi {
public:
    bool openPdbFileDialog(const QString &initialFolder, QString *path) override {
        calls << "file dialog:" + initialFolder;
        return take(path);
    }
    bool selectPdbFile(const QString &caption, QString *path, int maxLength) override {
        // The path comes in holding the folder to list and goes out holding the choice, so it is
        // recorded before take() overwrites it.
        calls << "chooser:" + caption + ":" + *path;
        EXPECT_EQ(maxLength, 255);
        return take(path);
    }
    QStringList answers;  // a path, or "" for cancel
    QStringList calls;

private:
    // Hands out the next queued answer. An empty queue counts as a cancel and leaves the path as
    // it was, so a test that queues nothing cannot loop in the dialogs. A queued "" is a cancel
    // too, while "  " comes back as a real choice, which leaves the trimming to the code under
    // test.
    bool take(QString *path) {
        if (answers.isEmpty()) return false;
        *path = answers.takeFirst();
        return !path->isEmpty();
    }
};

class ChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::resetSession();
        QDir(program.path()).mkdir("Data");
        dataFolder = program.file("Data");
        // A .pdb is an ini file whose Adresas under [DBAZE] names the data folder. The folder is
        // made first because a choice refuses one that does not exist.
        program.write("Imone.pdb", "[DBAZE]\nAdresas=" + dataFolder.toUtf8() + "\n");
        pdb = program.file("Imone.pdb");
        core::setPrompter(&prompter);
    }
    void TearDown() override {
        // The earlier prompter goes back while the fixture's own still exists, so the global
        // pointer never refers to a destroyed member.
        core::setPrompter(previous);
        core::resetSession();
    }
    void tarvelIni(const QByteArray &program_) { program.write("Tarvel.ini", "[PROGRAM]\n" + program_); }

    // Runs one choice with actions that only record. Nothing is reset between calls, so a test
    // that runs twice sees the calls, opens and creations of both runs added together.
    ChoiceResult run(const QStringList &args = {}) {
        maintenance::DatabaseChoiceActions actions;
        actions.openDatabase = [this] {
            // Taken from the session, not from an argument, which shows that the path is already
            // set there when the open action runs.
            opened << core::session().pdbPath;
            // Thrown after the path is recorded, so a failed open is listed in opened as well.
            if (openFails) throw db::DbError(db::ErrorCode::NoSuchTable, "no table");
        };
        actions.createDatabase = [this](const QString &path, const QString &base) {
            // Only notes the request as "path|base" and writes no file, so after a Yes the .pdb is
            // still missing.
            created << path + "|" + base;
        };
        actions.openBackupWindow = [] {};
        maintenance::DatabaseChoice choice(ui, actions);
        return choice.run(args);
    }

    // The choice answered with `fresh` and "Yes" to making it, the database
    // really made.
    ChoiceResult runCreating(const QString &fresh) {
        ui.answers << fresh;
        prompter.answers = {core::Answer::Yes};
        maintenance::DatabaseChoiceActions actions;
        // The open does nothing here and opened stays empty; tests of a real creation look at the
        // result, the session and the files instead.
        actions.openDatabase = [] {};
        actions.createDatabase = [](const QString &path, const QString &base) {
            maintenance::CreateDatabase(path, base);
        };
        maintenance::DatabaseChoice choice(ui, actions);
        return choice.run({});
    }

    TempProgramFolder program;
    QString dataFolder;
    QString pdb;
    FakeUi ui;
    core::ScriptedPrompter prompter;
    // Runs when the fixture is constructed, before SetUp installs the scripted prompter, and keeps
    // the pointer that TearDown gives back.
    core::Prompter *previous = core::setPrompter(nullptr);
    QStringList opened;
    QStringList created;
    bool openFails = false;
};

TEST_F(ChoiceTest, CommandLinePathOpensWithoutAsking) {
    EXPECT_EQ(run({pdb}), ChoiceResult::Opened);
    EXPECT_EQ(opened, QStringList{pdb});
    EXPECT_TRUE(ui.calls.isEmpty());
    EXPECT_EQ(core::session().pdbPath, pdb);
    EXPECT_EQ(core::session().dataFolder, dataFolder);
}

// A path that does not exist is no error: the choice falls through to the dialog, which starts in
// the program folder as long as no separate user folder is set.
TEST_F(ChoiceTest, MissingCommandLinePathGoesToTheFileDialog) {
    ui.answers << pdb;
    EXPECT_EQ(run({program.file("none.pdb")}), ChoiceResult::Opened);
    EXPECT_EQ(ui.calls, QStringList{"file dialog:" + program.path()});
    EXPECT_EQ(opened, QStringList{pdb});
}

TEST_F(ChoiceTest, RememberedDatabaseOpensOnlyWhileNotMarkedBad) {
    tarvelIni("PAGRBAZE=1\nPAVADINIMAS=" + pdb.toUtf8() + "\n");
    EXPECT_EQ(run(), ChoiceResult::Opened);
    EXPECT_TRUE(ui.calls.isEmpty());

    // Without PAGRBAZE the remembered path is not used.
    tarvelIni("PAGRBAZE=0\nPAVADINIMAS=" + pdb.toUtf8() + "\n");
    EXPECT_EQ(run(), ChoiceResult::NotChosen);
    // The first run made no call, so the single one belongs to the second run, whose dialog was
    // cancelled by the empty queue.
    EXPECT_EQ(ui.calls.size(), 1);
}

// The remembered database and the one on the command line are different files, so the opened path
// tells which source won. The switch is skipped in either position and in either letter case.
TEST_F(ChoiceTest, MultiInstanceSwitchIsNeverTheDatabasePath) {
    program.write("Kita.pdb", "[DBAZE]\nAdresas=" + dataFolder.toUtf8() + "\n");
    const QString remembered = program.file("Kita.pdb");
    tarvelIni("PAGRBAZE=1\nPAVADINIMAS=" + remembered.toUtf8() + "\n");
    struct Case {
        QStringList args;
        QString opened;
    };
    const Case cases[] = {
        {{"-MULTIINSTANCE"}, remembered},  // alone: as if no argument
        {{"-multiInstance", pdb}, pdb},
        {{pdb, "-MULTIINSTANCE"}, pdb},
    };
    for (const Case &c : cases) {
        opened.clear();
        EXPECT_EQ(run(c.args), ChoiceResult::Opened) << c.args.join(' ').toStdString();
        EXPECT_EQ(opened, QStringList{c.opened}) << c.args.join(' ').toStdString();
        EXPECT_TRUE(ui.calls.isEmpty());
    }
}

TEST_F(ChoiceTest, FailedOpenMarksBlogaiAndAGoodOneClearsIt) {
    tarvelIni("PAGRBAZE=1\nPAVADINIMAS=" + pdb.toUtf8() + "\n");
    openFails = true;
    // The error passes on to the application's error handling.
    EXPECT_THROW(run(), db::DbError);
    // The mark has to be in the settings file before the error leaves run(), because the next
    // start reads it from there. The session is emptied too, so nothing goes on with a database
    // that did not open.
    EXPECT_TRUE(core::readProgramSettings().BLOGAI);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(core::session().dataFolder.isEmpty());
    EXPECT_TRUE(core::session().pdbPath.isEmpty());

    // Next start: the remembered database is passed over for the dialog.
    openFails = false;
    // The same file is picked by hand: the mark stops only the automatic open, and a successful
    // open removes it.
    ui.answers << pdb;
    EXPECT_EQ(run(), ChoiceResult::Opened);
    EXPECT_EQ(ui.calls.size(), 1);
    EXPECT_FALSE(core::readProgramSettings().BLOGAI);
}

TEST_F(ChoiceTest, SignalFileSelectsTheChooser) {
    // The file is empty; its presence alone switches from the file dialog to the chooser.
    program.write("tarvel.mxfd", "");
    ui.answers << "  ";  // an empty (trimmed) choice gives up
    EXPECT_EQ(run(), ChoiceResult::NotChosen);
    EXPECT_EQ(ui.calls, QStringList{"chooser:Pasirinkti duomenų bazę :" + program.path()});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ChoiceTest, NewDatabaseIsOfferedAndNoChoosesAgain) {
    const QString fresh = program.file("a.b.pdb");
    // One answer for each round: the first is met with No, the second with Yes, and the third
    // cancels, which ends the loop.
    ui.answers << fresh << fresh << "";
    prompter.answers = {core::Answer::No, core::Answer::Yes};
    EXPECT_EQ(run(), ChoiceResult::NotChosen);
    // Yes created it. The fake writes no .pdb, as a creation that failed
    // (after its own message): the missing file is not reported again as a
    // database of another version, and the choice goes on to the third
    // dialog, which was cancelled.
    EXPECT_EQ(created, QStringList{fresh + "|a"});
    EXPECT_EQ(prompter.texts(),
              (QStringList{"Sukurti naują Duomenų bazę ?", "Sukurti naują Duomenų bazę ?"}));
    EXPECT_EQ(ui.calls.size(), 3);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ChoiceTest, BlankNameSaysSoOnceAndChoosesAgain) {
    // In each of these nothing but blanks stands before the first dot: " .x.pdb" gives " ", and
    // ".pdb" gives nothing at all. The "" queued after the name ends the second round, hence two
    // dialogs.
    for (const char *typed : {"   .pdb", ".pdb", "  ", " .x.pdb"}) {
        SCOPED_TRACE(typed);
        prompter.asked.clear();
        created.clear();
        ui.calls.clear();
        ui.answers = QStringList{program.file(typed), ""};
        EXPECT_EQ(run(), ChoiceResult::NotChosen);
        // One clear message: no question, no creation, no second message.
        EXPECT_EQ(prompter.texts(), QStringList{"Neįvestas naujos duomenų bazės pavadinimas."});
        EXPECT_EQ(prompter.asked[0].kind, core::MessageKind::Error);
        EXPECT_TRUE(created.isEmpty());
        EXPECT_EQ(ui.calls.size(), 2);
    }
    // Blanks inside a name are a name.
    prompter.asked.clear();
    prompter.answers = {core::Answer::Yes};
    ui.answers = QStringList{program.file(" Mano imone.pdb"), ""};
    EXPECT_EQ(run(), ChoiceResult::NotChosen);
    // The base name keeps its leading blank; trimming serves only to decide whether there is a
    // name.
    EXPECT_EQ(created, QStringList{program.file(" Mano imone.pdb") + "| Mano imone"});
}

TEST_F(ChoiceTest, FaultyReminderRecordIsReportedAndTheDatabaseStaysOpen) {
    db::TableDef def;
    for (const char *n : {"Kodas", "Pavadinimas", "Pav1", "Pav2", "Lauk1"}) {
        db::FieldDef f;
        f.name = n;
        // The name is wrapped in a QByteArray so that the texts are compared; == on two char
        // pointers would compare addresses.
        f.type = QByteArray(n) == "Kodas" ? db::FieldType::Integer : db::FieldType::Alpha;
        f.size = f.type == db::FieldType::Alpha ? 40 : 0;
        def.fields << f;
    }
    db::IndexDef primary;
    primary.name = "Kodas";
    primary.fields = QStringList{"Kodas"};
    primary.primary = true;
    primary.unique = true;
    def.indexes << primary;
    db::Folder::createTable(dataFolder, "param.db", def);
    // "vakar" stands in Pav1, where the reminder expects its date, so reading the record fails
    // with a conversion error. The choice shows that error's text as a message and still returns
    // Opened.
    testsupport::AppendValues(dataFolder, "param.db", {107, "DB kopijos data", "vakar", QVariant(), "10"});
    EXPECT_EQ(run({pdb}), ChoiceResult::Opened);
    EXPECT_EQ(prompter.texts(), QStringList{"Neteisingai įvedėte duomenis. Taisykite !!! "});
    EXPECT_EQ(core::session().dataFolder, dataFolder);
    db::Folder::release(dataFolder);
}

TEST_F(ChoiceTest, CancelChoosesNothing) {
    EXPECT_EQ(run(), ChoiceResult::NotChosen);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(core::session().pdbPath.isEmpty());
}

TEST_F(ChoiceTest, NewDatabaseIsReallyCreatedAndOpened) {
    ASSERT_TRUE(testsupport::CompanyDatabase::copyDataFiles(program.path()));
    core::setPasswordHashIterations(1000);
    const QString fresh = program.file("Imone2.pdb");
    EXPECT_EQ(runCreating(fresh), ChoiceResult::Opened);
    // The data folder lies beside the .pdb and has its name without the extension.
    EXPECT_EQ(core::session().dataFolder, program.file("Imone2"));
    EXPECT_EQ(prompter.texts(),
              (QStringList{"Sukurti naują Duomenų bazę ?", "Duomenų bazė sukurta !"}));
    // The backup reminder's record was added at the open.
    EXPECT_TRUE(testsupport::FindRow(program.file("Imone2"), "param.db", {107}).has_value());
    db::Folder::release(program.file("Imone2"));
}

// The user's folders somewhere else than the program folder, for a scope.
class SeparateUserFolders {
public:
    SeparateUserFolders() : previous_(core::setUserFolders(dir_.path())) {}
    // Runs before the members are destroyed, so the global setting has left the temporary folder
    // by the time that folder is deleted.
    ~SeparateUserFolders() { core::setUserFolders(previous_); }
    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }

private:
    // Must stay declared before previous_: members are initialised in order of declaration, and
    // previous_ is initialised with a call that needs this folder's path.
    QTemporaryDir dir_;
    QString previous_;
};

// Every file under a folder with its size and time of change.
QStringList folderSnapshot(const QString &folder) {
    QStringList out;
    // Folders and hidden entries are listed as well, so a leftover folder or a hidden file also
    // shows up as a difference.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        out << QDir(folder).relativeFilePath(fi.filePath()) + " " + QString::number(fi.size()) +
                   " " + QString::number(fi.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, and two snapshots can be compared as lists only when both
    // are sorted.
    out.sort();
    return out;
}

TEST_F(ChoiceTest, DatabasesAreProposedInTheUserFolderNotBesideTheProgram) {
    SeparateUserFolders user;
    ui.answers << "";
    EXPECT_EQ(run(), ChoiceResult::NotChosen);
    // The signal file is read in the program folder; the chooser lists the
    // user's databases.
    program.write("tarvel.mxfd", "");
    ui.answers << "";
    EXPECT_EQ(run(), ChoiceResult::NotChosen);
    EXPECT_EQ(ui.calls, (QStringList{"file dialog:" + user.path(),
                                     "chooser:Pasirinkti duomenų bazę :" + user.path()}));
}

TEST_F(ChoiceTest, NewDatabaseLeavesTheProgramFolderUntouched) {
    ASSERT_TRUE(testsupport::CompanyDatabase::copyDataFiles(program.path()));
    core::setPasswordHashIterations(1000);
    // Taken after the data files are copied in and before the user folders move away, so whatever
    // the creation itself writes beside the program would show.
    const QStringList before = folderSnapshot(program.path());
    SeparateUserFolders user;
    const QString fresh = user.file("Imone2.pdb");
    EXPECT_EQ(runCreating(fresh), ChoiceResult::Opened);
    EXPECT_EQ(core::session().dataFolder, user.file("Imone2"));
    EXPECT_TRUE(QFileInfo(fresh).isFile());
    // The merged structure copy went to the user's cache and is gone again.
    EXPECT_FALSE(QFile::exists(user.file("Update32.ddf_")));
    db::Folder::release(user.file("Imone2"));
    EXPECT_EQ(folderSnapshot(program.path()), before);
}

TEST_F(ChoiceTest, ReadDataFolderRefusals) {
    program.write("old.pdb", "[SYSTEM]\nAL=1\n");
    EXPECT_TRUE(maintenance::ReadDataFolder(program.file("old.pdb")).isEmpty());
    program.write("gone.pdb", "[DBAZE]\nAdresas=" + program.file("Gone").toUtf8() + "\n");
    EXPECT_TRUE(maintenance::ReadDataFolder(program.file("gone.pdb")).isEmpty());
    // Each refusal returns an empty path and gives one message of its own. The texts are compared
    // before the good file is read.
    EXPECT_EQ(prompter.texts(),
              (QStringList{"Pasirinkote ne šios versijos duomenų bazę!. Faile old.pdb nėra "
                           "nuorodos į duomenų katalogą.",
                           "Faile gone.pdb nurodytas katalogas " + program.file("Gone") +
                               " neegzistuoja!"}));
    EXPECT_EQ(prompter.asked[0].kind, core::MessageKind::Error);
    EXPECT_EQ(maintenance::ReadDataFolder(pdb), dataFolder);
}

// ".pdb" is added only when the name lacks it in any letter case. Empty names, names with either
// kind of slash and names starting with a dot are refused. The data folder's name ends at the
// first dot, so a.b.pdb gives "a".
TEST(NewDatabaseName, TypedNamesStayInTheFolder) {
    QString path;
    ASSERT_TRUE(maintenance::newDatabasePath("/p", "IMONE2", &path));
    EXPECT_EQ(path, "/p/IMONE2.pdb");
    ASSERT_TRUE(maintenance::newDatabasePath("/p", "IMONE2.PDB", &path));
    EXPECT_EQ(path, "/p/IMONE2.PDB");
    for (const char *bad : {"", "../x", "a/b", "a\\b", ".hidden"})
        EXPECT_FALSE(maintenance::newDatabasePath("/p", bad, &path)) << bad;
    EXPECT_EQ(maintenance::newDatabaseDataFolder("/p/a.b.pdb"), "/p/a");
}

// Due means strictly more days than the interval, with both taken modulo 65536. Ten days against
// 10 is not due and 11 is; -1 day becomes 65535 and is due, while 20 days against an interval of
// -1, also 65535, is not.
TEST(BackupReminderDue, ComparesAs16BitUnsigned) {
    const QDate today(2026, 3, 1);
    struct Case {
        int daysAgo;
        int interval;
        bool due;
    };
    const Case cases[] = {
        {10, 10, false}, {11, 10, true}, {0, 10, false},
        {-1, 10, true},          // a date in the future
        {65536 + 5, 10, false},  // wraps to 5
        {65536 + 11, 10, true},
        {20, -1, false},  // interval 65535
    };
    for (const Case &c : cases)
        EXPECT_EQ(maintenance::backupReminderDue(today.addDays(-c.daysAgo), today, c.interval), c.due)
            << c.daysAgo << " " << c.interval;
}

class BackupReminderTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // A fixed today makes the day counts in the tests constant: from 2026.02.18 it is 10 days
        // to the end of February and one more, 11.
        core::setClock(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        core::setPrompter(&prompter);
    }
    void TearDown() override {
        core::setPrompter(previous);
        core::setClock(QDateTime());
        core::resetSession();
        CompanyFixture::TearDown();
    }
    void setRecord(const QString &date, const QString &interval) {
        // Fields by place: Kodas, Pavadinimas, Pav1, Pav2, Lauk1.
        const testsupport::FieldValues values{{"Pav1", date}, {"Lauk1", interval}};
        // Changes record 107 if it is there and otherwise adds it with its key, so a test can call
        // this repeatedly, as the table of cases does.
        if (!testsupport::UpdateRow(dataFolder(), "param.db", {107}, values))
            testsupport::InsertRow(dataFolder(), "param.db", testsupport::FieldValues{{"Kodas", 107}} + values);
    }
    int backups = 0;
    void remind() { maintenance::BackupReminder(dataFolder(), [this] { ++backups; }); }

    core::ScriptedPrompter prompter;
    core::Prompter *previous = core::setPrompter(nullptr);
};

TEST_F(BackupReminderTest, MissingRecordIsAppended) {
    remind();
    EXPECT_TRUE(prompter.asked.empty());
    const std::optional<testsupport::StoredRow> t = testsupport::FindRow(dataFolder(), "param.db", {107});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->cells[1].text, "DB kopijos data");
    // A new record starts counting from today with an interval of 10, so the first run asks
    // nothing.
    EXPECT_EQ(t->cells[2].text, "2026.03.01");
    EXPECT_TRUE(t->cells[3].blank);
    EXPECT_EQ(t->cells[4].text, "10");
}

TEST_F(BackupReminderTest, AsksWhenOverdueAndOpensTheBackupOnYes) {
    setRecord("2026.02.18", "10");  // 11 days
    prompter.answers = {core::Answer::Yes};
    remind();
    EXPECT_EQ(prompter.texts(),
              QStringList{"11 dienų nedarėte duomenų kopijos. Gal norite tai padaryti dabar."});
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(core::session().ActiveFormName, "DuomKop");
}

TEST_F(BackupReminderTest, Cases) {
    struct Case {
        const char *date;
        const char *interval;
        const char *asked;  // "" when nothing is asked
    };
    // An interval that does not read, "abc", raises no error, and 11 days still count as overdue.
    // Tomorrow's date is due through the wrap to 65535, yet the question shows the signed -1.
    // "2026.2.28" reads without leading zeros and is one day ago, which does not exceed 1.
    const Case cases[] = {
        {"2026.02.19", "10", ""},
        {"2026.02.18", "abc", "11 dienų nedarėte duomenų kopijos. Gal norite tai padaryti dabar."},
        {"2026.02.18", "30", ""},
        {"2026.03.02", "10", "-1 dienų nedarėte duomenų kopijos. Gal norite tai padaryti dabar."},
        {"2026.2.28", "1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        setRecord(c.date, c.interval);
        prompter.asked.clear();
        remind();  // answered No
        EXPECT_EQ(prompter.texts(), *c.asked ? QStringList{c.asked} : QStringList{});
        EXPECT_EQ(backups, 0);
    }
}

TEST_F(BackupReminderTest, DateThatDoesNotReadIsAConversionError) {
    setRecord("blogai", "10");
    // Called directly, the reminder lets the error out; turning it into a message is left to the
    // database choice. ADD_FAILURE only records a failure when nothing was thrown.
    try {
        remind();
        ADD_FAILURE() << "no error";
    } catch (const core::ConvertError &e) {
        EXPECT_STREQ(e.what(), "Neteisingai įvedėte duomenis. Taisykite !!! ");
    }
    EXPECT_TRUE(prompter.asked.empty());
}

}  // namespace

