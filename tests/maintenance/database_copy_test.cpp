/*
 * Runs the commands that copy, delete, update-check and convert a company database against a real
 * one on disk, with the user's part scripted. A test queues file choices in a fake UI and answers
 * in a prompter, calls one command, then compares message texts, files and row counts. The
 * commands find the current database through the global session, which the fixture fills before
 * each test and resets afterwards. An empty queue of file choices means Cancel, and this is what
 * ends the loops in which a command asks again after a refusal.
 */
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "maintenance/database_copy.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace {

using testsupport::CompanyFixture;

// Plays the user of the file dialog and records what the commands show. Each request is noted
// before the queue is looked at, so the cancelled one counts too: two queued paths that are both
// refused give three titles.
class ScriptedUi : public maintenance::DatabaseCommandsUi {
public:
    bool chooseDatabaseFile(const QString &title, const QString &folder, const QString &proposed,
                            QString *path) override {
        titles << title;
        folders << folder;
        proposals << proposed;
        // Cancel: *path is left as it was. A command that asks again after a refusal would
        // otherwise have no way out.
        if (paths.empty()) return false;
        *path = paths.front();
        paths.pop_front();
        return true;
    }
    void step(const QString &text) override { steps << text; }
    void showUpdateWindow() override { ++updateWindows; }
    // Moves the session to the new database besides recording the call, so later code in the same
    // test sees the new folder as the current one. The two values go into one flat list, .pdb
    // first and folder second.
    void openDatabase(const QString &pdb, const QString &folder) override {
        opened << pdb << folder;
        core::session().pdbPath = pdb;
        core::session().dataFolder = folder;
    }
    std::deque<QString> paths;
    QStringList titles, folders, proposals, steps, opened;
    int updateWindows = 0;
};

qint64 rows(const QString &folder, const QString &table) { return testsupport::RowCount(folder, table); }

class DatabaseCommandsTest : public CompanyFixture {
protected:
    // The base fixture must run first, since the paths put into the session are asked from it.
    void SetUp() override {
        CompanyFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter_);
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        core::session().workFolder = work_.path();
    }
    // Undoes SetUp in reverse order, so the scoped prompter goes while the prompter it points to
    // is still alive.
    void TearDown() override {
        scoped_.reset();
        core::resetSession();
        CompanyFixture::TearDown();
    }
    QString program(const QString &name) const { return QDir(programFolder()).filePath(name); }
    // Tables named with their folder: several folders in use hold tables of
    // the same name.
    void exec(const QString &folder, const char *table, const QString &sql) {
        // Every statement passed in carries one %1, which becomes the table name qualified with
        // its folder.
        db::Query q(folder);
        q.exec(sql.arg(db::Folder::sqlName(folder, QString::fromLatin1(table))));
    }
    // A copy "Kopija" made by the copy command.
    QString makeCopy() {
        // The copy talks to the test's own prompter_. Tests that compare the message list exactly
        // therefore also depend on this copy asking nothing. The result of the command is not
        // checked here, so a failed copy shows only in the caller's checks.
        ScriptedUi ui;
        ui.paths = {program("Kopija.pdb")};
        maintenance::CopyDatabase(ui);
        return program("Kopija");
    }

    // scoped_ keeps a pointer to prompter_ and must stay declared after it: members are destroyed
    // in reverse order, so the pointer goes first.
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    std::unique_ptr<core::ScopedPrompter> scoped_;
};

TEST_F(DatabaseCommandsTest, CopyToAnExistingNameAsksAgainAndCopiesNothing) {
    ASSERT_TRUE(QDir().mkdir(program("Kita")));
    ScriptedUi ui;
    // The two choices fail for different reasons: the first .pdb file exists already, while for
    // the second only the data folder that would go with it exists.
    ui.paths = {pdbPath(), program("Kita.pdb")};
    maintenance::CopyDatabase(ui);
    EXPECT_EQ(prompter_.texts(),
              (QStringList{"Bazė " + pdbPath() + " jau egzistuoja. Įveskite naujos bazės pavadinimą.",
                           "Katalogas " + program("Kita") + " jau egzistuoja."}));
    EXPECT_EQ(ui.titles.size(), 3);  // asked again until cancelled
    EXPECT_EQ(ui.titles.front(), "Naujos bazės pavadinimas");
    EXPECT_EQ(ui.folders.front(), programFolder());
    // The second choice had a free .pdb name, so this shows that the folder is checked before the
    // .pdb is written.
    EXPECT_FALSE(QFileInfo::exists(program("Kita.pdb")));
    EXPECT_TRUE(QDir(program("Kita")).isEmpty());
}

TEST_F(DatabaseCommandsTest, CopyHoldsTheCommittedTablesAndTheFolderFiles) {
    // Buh1 starts out empty, so without this row its comparison below would only match zero with
    // zero.
    exec(dataFolder(), "Buh1", "INSERT INTO %1 (Dtip, Dnum, Koment) VALUES (1, 7, 'įrašas')");
    QFile extra(QDir(dataFolder()).filePath("pastabos.ini"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write("[A]\nB=1\n");
    extra.close();
    const QString copy = makeCopy();
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    EXPECT_EQ(ini::IniFile(program("Kopija.pdb")).readString("DBAZE", "Adresas"), copy);
    EXPECT_TRUE(QFile::exists(QDir(copy).filePath("pastabos.ini")));
    // The lock file is the exception among the folder's files: pastabos.ini goes along, tarvel.lck
    // must not.
    EXPECT_FALSE(QFile::exists(QDir(copy).filePath("tarvel.lck")));
    // The list comes from the source folder, so a missing table is noticed, but an extra one in
    // the copy would not be.
    for (const QString &t : db::Folder::listTables(dataFolder(), "*"))
        EXPECT_EQ(rows(copy, t), rows(dataFolder(), t)) << t.toStdString();
    // Row counts say nothing about indexes, so one table's index count is compared as well.
    EXPECT_EQ(db::Folder::tableDef(copy, "Buh1.db").indexes.size(),
              db::Folder::tableDef(dataFolder(), "Buh1.db").indexes.size());
    EXPECT_EQ(core::session().dataFolder, dataFolder());  // the program stays
}

TEST_F(DatabaseCommandsTest, DeletionRefusals) {
    // Makes a .pdb file with the given data folder. A null address leaves the key out altogether,
    // which is how a .pdb of another version looks to the command; an empty but non-null string
    // would still write the key.
    auto pdbWith = [&](const QString &name, const QString &adresas) {
        const QString path = program(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\n");
        f.close();
        if (!adresas.isNull()) ini::IniFile(path).writeString("DBAZE", "Adresas", adresas);
        return path;
    };
    ASSERT_TRUE(QDir().mkdir(program("Tuscias")));
    struct Case {
        QString pdb;
        QString message;
    };
    // Each case is stopped by a different rule. The Ta.pdb address leads back to the current data
    // folder by a detour (Imone/../Imone/.), so comparing the two paths as plain text would miss
    // it. The root, home and program folders are refused by name, and an empty folder because it
    // holds no database.
    const Case cases[] = {
        {program("Nera.pdb"), "Tokios bazės nėra."},
        {pdbWith("Be.pdb", QString()), "Pasirinkote ne šios versijos duomenų bazę!"},
        {pdbWith("Ta.pdb", dataFolder() + "/../Imone/."),
         "Negalima pašalinti bazės, su kuria dabar dirbate!"},
        {pdbWith("Saknis.pdb", "/"), "Katalogo / pašalinti negalima."},
        {pdbWith("Namai.pdb", QDir::homePath()), "Katalogo " + QDir::homePath() + " pašalinti negalima."},
        {pdbWith("Programa.pdb", programFolder()),
         "Katalogo " + programFolder() + " pašalinti negalima."},
        {pdbWith("Tuscias.pdb", program("Tuscias")),
         "Kataloge " + program("Tuscias") + " nėra duomenų bazės."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pdb.toStdString());
        // The prompter is shared by all cases, so the previous case's message has to go first.
        prompter_.asked.clear();
        ScriptedUi ui;
        ui.paths = {c.pdb};
        maintenance::DeleteDatabase(ui);
        EXPECT_EQ(prompter_.texts(), QStringList{c.message});
        EXPECT_EQ(ui.titles.size(), 2);  // asked again, then cancelled
    }
    // After all refusals the current database and the empty folder must still be there; a wrong
    // deletion in any case would show here.
    EXPECT_TRUE(QFileInfo::exists(pdbPath()));
    EXPECT_TRUE(db::Folder::tableExists(dataFolder(), "IMONE.DB"));
    EXPECT_TRUE(QFileInfo::exists(program("Tuscias")));
}

TEST_F(DatabaseCommandsTest, DeletionRefusesAFolderInUse) {
    const QString copy = makeCopy();
    // Stands for another program that has one table of the copy open.
    testsupport::HeldTable other(copy, "SASK.DB");
    ScriptedUi ui;
    ui.paths = {program("Kopija.pdb")};
    maintenance::DeleteDatabase(ui);
    // The refusal is the only text, so it comes before the two confirmation questions that a
    // deletion otherwise asks.
    EXPECT_EQ(prompter_.texts(),
              QStringList{"Su duomenų baze dirba kitos programos, jos pašalinti negalima. Užimta "
                          "lentelė SASK.DB."});
    other.release();
    EXPECT_TRUE(db::Folder::tableExists(copy, "SASK.DB"));
}

TEST_F(DatabaseCommandsTest, DeletionRemovesTheListedFilesAndReportsWhatStays) {
    // Both passes use the name Kopija. The second can make its copy only if the first deletion
    // removed both the .pdb and the folder, because copying to an existing name is refused.
    for (bool extraFolder : {false, true}) {
        SCOPED_TRACE(extraFolder);
        prompter_.asked.clear();
        const QString copy = makeCopy();
        // A backup folder inside the data folder, with a backup named after this database, belongs
        // to what the deletion removes.
        ASSERT_TRUE(QDir().mkdir(QDir(copy).filePath("dubl")));
        QFile backup(QDir(copy).filePath("dubl/TV150615KOPIJA.BCK"));
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
        backup.close();
        // Something the deletion does not know: a nested folder of foreign origin, which must
        // survive and keep its parents in place.
        if (extraFolder) ASSERT_TRUE(QDir().mkpath(QDir(copy).filePath("kita/giliau")));
        QFile pdbLock(program("Kopija.pdb.lck"));  // left by a locked update of the .pdb
        ASSERT_TRUE(pdbLock.open(QIODevice::WriteOnly));
        pdbLock.close();
        // Gives up the hold this process has on the copy, so that the test itself does not stand
        // in the way of the deletion.
        db::Folder::release(copy);
        // One answer for each of the two questions; both must be Yes for anything to be deleted.
        prompter_.answers = {core::Answer::Yes, core::Answer::Yes};
        ScriptedUi ui;
        ui.paths = {program("Kopija.pdb")};
        maintenance::DeleteDatabase(ui);
        const QStringList texts = prompter_.texts();
        // Guards the reads of texts[0] and texts[1] below.
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts[0], "Duomenų bazė Kopija.pdb su duomenų katalogu " +
                                QDir::toNativeSeparators(copy) +
                                " ir visos jos kopijos diske bus trinamos!. Ar pasidarėte duomenų "
                                "kopiją diskeliuose?");
        EXPECT_EQ(texts[1], "Ar jūs tikrai įsitikinę, kad norite ištrinti duomenų bazę Kopija.pdb???");
        EXPECT_FALSE(QFileInfo::exists(program("Kopija.pdb")));
        EXPECT_FALSE(QFileInfo::exists(program("Kopija.pdb.lck")));
        EXPECT_FALSE(QFileInfo::exists(QDir(copy).filePath("dubl")));
        EXPECT_FALSE(QFileInfo::exists(QDir(copy).filePath("tarvel.sqlite")));
        if (extraFolder) {
            // Nothing is deleted beyond what is listed, and the folder that stays is named.
            EXPECT_TRUE(QFileInfo::exists(QDir(copy).filePath("kita/giliau")));
            ASSERT_EQ(texts.size(), 3);
            // Only the data folder itself is named, not the nested kita/giliau that keeps it from
            // being removed.
            EXPECT_EQ(texts[2], "Nepavyko ištrinti:\n" + QDir::toNativeSeparators(copy));
            // Removed by hand, so that the order of the two passes does not matter: a folder left
            // here would block the next copy.
            QDir(copy).removeRecursively();
        } else {
            EXPECT_EQ(texts.size(), 2);
            EXPECT_FALSE(QFileInfo::exists(copy));
        }
    }
    EXPECT_TRUE(db::Folder::tableExists(dataFolder(), "IMONE.DB"));
}

TEST_F(DatabaseCommandsTest, UpdateCheck) {
    ScriptedUi ui;
    // Equal versions: asked first.
    maintenance::CheckDatabaseUpdate(ui);
    EXPECT_EQ(prompter_.texts(),
              QStringList{"Programos versija atitinka duomenų versiją, atnaujinimas nebūtinas. Ar "
                          "tikrai norite daryti atnaujinimą?"});
    // No answer was queued, and that does not count as Yes, so the update window stays closed.
    EXPECT_EQ(ui.updateWindows, 0);
    prompter_.answers = {core::Answer::Yes};
    maintenance::CheckDatabaseUpdate(ui);
    EXPECT_EQ(ui.updateWindows, 1);

    // No version key: "NERA" is newer than any version of digits.
    prompter_.asked.clear();
    // Without the key the version is read as "NERA". As text, N (code 78) sorts after every digit
    // (codes 48 to 57), so the program counts as newer and the window opens without a question.
    ini::IniFile(program("update32.ddf")).deleteKey("DDF_VERSION", "DDFVERSION");
    EXPECT_EQ(maintenance::programStructureVersion(), "NERA");
    maintenance::CheckDatabaseUpdate(ui);
    EXPECT_EQ(ui.updateWindows, 2);
    EXPECT_TRUE(prompter_.texts().isEmpty());
}

TEST_F(DatabaseCommandsTest, DictionariesOnlyCopyOfAnLtlDatabase) {
    // The database in litas: base currency LTL, the euro under code 3.
    exec(dataFolder(), "valiuta", "UPDATE %1 SET Zenklas = 'LTL', Pavadinimas = 'LITAI' WHERE Kodas = 0");
    exec(dataFolder(), "valiuta", "INSERT INTO %1 (Kodas, Pavadinimas, Zenklas) VALUES (3, 'EURAI', 'EUR')");
    // The two customers tell the currencies apart. Code 3 is the euro, which becomes the base
    // currency of the copy, so customer 1 must end with a blank Vkodas; code 7 is another currency
    // and customer 2 must keep it.
    exec(dataFolder(), "Pirktiek", "INSERT INTO %1 (Tpkodas, TPav, Vkodas) VALUES (1, 'Eur klientas', 3)");
    exec(dataFolder(), "Pirktiek", "INSERT INTO %1 (Tpkodas, TPav, Vkodas) VALUES (2, 'Usd klientas', 7)");
    exec(dataFolder(), "Buh1", "INSERT INTO %1 (Dtip, Dnum) VALUES (1, 7)");
    exec(dataFolder(), "prekjud", "INSERT INTO %1 (PrKodas) VALUES (5)");
    // Accounts are dictionary data, so the copy must end with the same number.
    const qint64 accounts = rows(dataFolder(), "SASK.DB");
    const QString ltl = dataFolder();

    ScriptedUi ui;
    ui.paths = {program("Imone_EUR.pdb")};
    ASSERT_TRUE(maintenance::CopyDatabaseWithDictionaries(ui))
        << prompter_.texts().join('|').toStdString();
    // The proposed name is the source folder with "_EUR" added; the test then chooses a name of
    // its own.
    EXPECT_EQ(ui.proposals.front(), ltl + "_EUR");
    const QString eur = program("Imone_EUR");
    EXPECT_EQ(ui.opened, (QStringList{program("Imone_EUR.pdb"), eur}));
    EXPECT_EQ(prompter_.texts(), QStringList{"Duomenų bazė sukurta !"});

    // The list may name tables this database does not have, and those are passed over. Every other
    // one must be empty in the copy.
    for (const QString &t : maintenance::emptiedDocumentTables())
        if (db::Folder::tableExists(eur, t)) EXPECT_EQ(rows(eur, t), 0) << t.toStdString();
    EXPECT_EQ(rows(eur, "SASK.DB"), accounts);
    {
        // Code 0 is the base currency. Its row must now carry the euro's sign and name instead of
        // the litas ones set above.
        const std::optional<testsupport::StoredRow> v = testsupport::FindRow(eur, "valiuta.db", {0});
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->text("Zenklas"), "EUR");
        EXPECT_EQ(v->text("Pavadinimas"), "EURAI");
        const std::optional<testsupport::StoredRow> c1 = testsupport::FindRow(eur, "Pirktiek.db", {1});
        ASSERT_TRUE(c1.has_value());
        EXPECT_TRUE(c1->isBlank("Vkodas"));
        const std::optional<testsupport::StoredRow> c2 = testsupport::FindRow(eur, "Pirktiek.db", {2});
        ASSERT_TRUE(c2.has_value());
        EXPECT_EQ(c2->integer("Vkodas"), 7);
    }
    // The litas database is untouched.
    EXPECT_EQ(rows(ltl, "Buh1.db"), 1);
    EXPECT_EQ(rows(ltl, "prekjud.db"), 1);
    // The work folder's ini file must end up with the addresses of both databases, the old and the
    // new.
    const ini::IniFile konvert(QDir(work_.path()).filePath("KonvertEUR.ini"));
    EXPECT_EQ(konvert.readString("KonvertEUR", "DBAdresasLTL"), ltl);
    EXPECT_EQ(konvert.readString("KonvertEUR", "DBAdresasEUR"), eur);
}

TEST_F(DatabaseCommandsTest, DictionariesOnlyCopyOverAnLtlDatabaseIsRefusedBeforeCopying) {
    const QString copy = makeCopy();
    // Turns the copy into a litas database: the sign of currency 0 decides this.
    exec(copy, "valiuta", "UPDATE %1 SET Zenklas = 'LTL' WHERE Kodas = 0");
    exec(copy, "Buh1", "INSERT INTO %1 (Dtip, Dnum) VALUES (1, 1)");
    // Agrees to overwrite the existing .pdb, so that the refusal which follows can come only from
    // the currency check.
    prompter_.answers = {core::Answer::Yes};
    ScriptedUi ui;
    ui.paths = {program("Kopija.pdb")};
    EXPECT_FALSE(maintenance::CopyDatabaseWithDictionaries(ui));
    EXPECT_EQ(prompter_.texts(),
              (QStringList{"Bazė " + program("Kopija.pdb") + " jau egzistuoja. Suformuoti ją iš naujo?",
                           "Jūsų pasirinkta DB yra LTL. Galima perašyti tik DB EUR."}));
    // Buh1 is emptied by a dictionaries-only copy, so the surviving row shows that the target was
    // not touched.
    EXPECT_EQ(rows(copy, "Buh1.db"), 1);
    EXPECT_TRUE(ui.opened.isEmpty());
    EXPECT_EQ(core::session().dataFolder, dataFolder());
}

TEST_F(DatabaseCommandsTest, DictionariesOnlyCopyRebuildsAnEuroCopy) {
    const QString copy = makeCopy();
    // The two rows prove a real rebuild: the document row in the old copy must disappear, and the
    // account added to the source afterwards must arrive.
    exec(copy, "Buh1", "INSERT INTO %1 (Dtip, Dnum) VALUES (1, 1)");
    exec(dataFolder(), "SASK", "INSERT INTO %1 (BSask, SaPav) VALUES ('9999', 'Nauja')");
    // The copy's folder is about to be replaced, so this process lets go of it first.
    db::Folder::release(copy);
    prompter_.answers = {core::Answer::Yes};
    ScriptedUi ui;
    ui.paths = {program("Kopija.pdb")};
    ASSERT_TRUE(maintenance::CopyDatabaseWithDictionaries(ui));
    EXPECT_EQ(rows(copy, "Buh1.db"), 0);
    EXPECT_EQ(rows(copy, "SASK.DB"), rows(dataFolder(), "SASK.DB"));
    EXPECT_EQ(ui.opened, (QStringList{program("Kopija.pdb"), copy}));
}

TEST_F(DatabaseCommandsTest, KonvertEurIniIsWindows1257) {
    // The LTL key is written twice with the EUR key in between. The expected bytes list EUR first:
    // rewriting a key drops its old line and puts the new one at the end of the section.
    maintenance::writeEuroConversionKey(work_.path(), "DBAdresasLTL", "/d/Įmonė");
    maintenance::writeEuroConversionKey(work_.path(), "DBAdresasEUR", "/d/x");
    maintenance::writeEuroConversionKey(work_.path(), "DBAdresasLTL", "/d/Ūkis");
    QFile f(QDir(work_.path()).filePath("KonvertEUR.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are compared raw, because reading through an ini class could hide a wrong
    // encoding. The letter Ū is the single byte DB in Windows-1257, where UTF-8 would use two, and
    // lines end in CR LF.
    EXPECT_EQ(f.readAll(), QByteArray("[KonvertEUR]\r\nDBAdresasEUR=/d/x\r\nDBAdresasLTL=/d/\xDBkis\r\n"));
}

TEST_F(DatabaseCommandsTest, EuroConversionStartsTheConverterWithoutAShell) {
    // Takes the place of the real launcher and only notes the calls, so no program is started.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString ini = QDir(work_.path()).filePath("KonvertEUR.ini");

    // Not installed: the message names the file written.
    maintenance::ConvertToEuro(dataFolder(), "LTL", work_.path());
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_EQ(prompter_.texts(),
              QStringList{"Konvertavimo programa konvertuotiEUR neįdiegta. Failas " +
                          QDir::toNativeSeparators(ini) + " įrašytas."});
    EXPECT_EQ(ini::IniFile(ini).readString("KonvertEUR", "DBAdresasLTL"), dataFolder());

    // An empty file of the right name is enough to count as installed.
    QFile converter(program("konvertuotiEUR"));
    ASSERT_TRUE(converter.open(QIODevice::WriteOnly));
    converter.close();
    prompter_.asked.clear();
    // Removed so that a file found after the second run could only have been written by that run.
    QFile::remove(ini);
    maintenance::ConvertToEuro(dataFolder(), "EUR", work_.path());
    EXPECT_FALSE(QFile::exists(ini));  // only a litas database is written down
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].path, program("konvertuotiEUR"));
    // The ini path travels as one element of an argument list, so blanks in it need no quoting. It
    // is passed even though this run wrote no such file.
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{ini});
    EXPECT_EQ(launcher.calls[0].workingFolder, work_.path());
    EXPECT_TRUE(prompter_.texts().isEmpty());
}

}  // namespace
