/*
 * Exercises maintenance::Templates through its handlers, as a user's clicks would: list the
 * templates, pick or name one, move tables between the two lists, then save, archive or delete.
 * Templates live as sections of the settings file at pdbPath(), so the tests prepare sections with
 * IniFile and read them back the same way. Messages and questions go to a scripted prompter, whose
 * collected texts show which refusals came up and in what order. One test carries an archive on
 * through BackupRestore, to check that restoring it leaves other tables alone.
 */
#include "maintenance/templates.h"

#include "core/clock.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "maintenance/backup.h"
#include "platform/archive/backup_file.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/held_settings_file.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using maintenance::Templates;

class TemplatesTest : public testsupport::CompanyFixture {
protected:
    // Declared before scope, which is given its address, so it is destroyed after scope.
    core::ScriptedPrompter prompts;
    std::unique_ptr<core::ScopedPrompter> scope;
    void SetUp() override {
        CompanyFixture::SetUp();
        scope = std::make_unique<core::ScopedPrompter>(&prompts);
        // The fixed date ends up in archive names and titles: 15 June 2015 gives 20150615 in the
        // file name and 2015.06.15 in the title.
        core::setClock(QDateTime(QDate(2015, 6, 15), QTime(9, 0)));
    }
    void TearDown() override {
        core::setClock(QDateTime());
        scope.reset();
        CompanyFixture::TearDown();
    }
    // Writes a template section in the stored layout: FILES holds the number of tables, and the
    // table keys count from 1, so files[0] goes under TemplateFileKey(1).
    void writeSection(const QString &section, const QStringList &files) {
        ini::IniFile pdb(pdbPath());
        pdb.writeInteger(section, "FILES", int(files.size()));
        for (int i = 0; i < files.size(); ++i)
            pdb.writeString(section, maintenance::TemplateFileKey(i + 1), files[i]);
    }
    QStringList accounts() {
        QStringList out;
        for (const testsupport::StoredRow &row : testsupport::ReadRows(dataFolder(), ddf::SASK::table_))
            out << row.text(ddf::SASK::BSASK);
        return out;
    }
    void addAccount(const QString &code) {
        testsupport::InsertRow(dataFolder(), ddf::SASK::table_, {{ddf::SASK::BSASK, code}});
    }
};

// The part before the colon may vary ("S", "XS"), but a section without a colon, such as "Kita",
// is not offered as a template.
TEST_F(TemplatesTest, SectionsListedByTheTextAfterTheirColon) {
    writeSection("S:Dictionaries", {"sask.db", "Lentyna.db"});
    writeSection("XS:Y", {"A.DB"});
    writeSection("Kita", {"B.DB"});
    Templates t(pdbPath());
    t.Button1Click();
    EXPECT_EQ(t.cbSablonai, (QStringList{"Dictionaries", "Y"}));
    t.cbSablonaiChange(0);
    // Names come back in capitals and sorted, so "sask.db", "Lentyna.db" in the file is shown as
    // LENTYNA.DB, SASK.DB.
    EXPECT_EQ(t.lbSablonas, (QStringList{"LENTYNA.DB", "SASK.DB"}));
    t.Button2Click();
    EXPECT_TRUE(t.lbFiles.contains("SASK.DB"));
    EXPECT_TRUE(std::is_sorted(t.lbFiles.begin(), t.lbFiles.end()));
}

TEST_F(TemplatesTest, ElevenTablesSavedWithTwoDigitKeys) {
    Templates t(pdbPath());
    t.ebNaujas = "Didelis";
    t.Button3Click();
    t.Button2Click();
    // An added table leaves the files list, so index 0 names a different table on each pass and
    // eleven clicks give eleven tables.
    for (int i = 0; i < 11; ++i)
        t.btnSClick(0);
    ASSERT_EQ(t.lbSablonas.size(), 11);
    const QStringList chosen = t.lbSablonas;
    t.Button7Click();
    ini::IniFile pdb(pdbPath());
    // Eleven entries are enough to cross from one digit to two: keys are padded, so F09 is
    // followed by F10.
    EXPECT_EQ(pdb.keys("S:Didelis"), (QStringList{"FILES", "F01", "F02", "F03", "F04", "F05", "F06", "F07", "F08",
                                                  "F09", "F10", "F11"}));
    EXPECT_EQ(pdb.readString("S:Didelis", "FILES"), "11");
    // Keys count from 1 and the list from 0, hence F11 against chosen[10].
    EXPECT_EQ(pdb.readString("S:Didelis", "F11"), chosen[10]);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// Runs through the refusals in one sequence, because each step depends on the state the one before
// it left; the whole message list is compared at the end.
TEST_F(TemplatesTest, RefusalsAndNothingSelected) {
    Templates t(pdbPath());
    t.Button2Click();
    const QStringList files = t.lbFiles;
    t.btnSClick(0);                     // no template yet
    t.ebNaujas = "  ";
    t.Button3Click();                   // empty name
    EXPECT_TRUE(t.ebNaujasFocus);
    t.ebNaujas = "A";
    t.Button3Click();
    t.ebNaujas = "A";
    t.Button3Click();                   // the same name again
    EXPECT_TRUE(t.ebNaujas.isEmpty());
    t.Button7Click();                   // nothing in it
    t.btnSClick(-1);                    // nothing selected: nothing happens
    t.btnFClick(-1);
    t.Button6Click(-1);
    t.btnSClick(0);
    t.lbFiles << t.lbSablonas[0];       // the same table back in the files list
    t.btnFClick(0);
    // With No the table stays in the template, and with Yes it goes; the question is asked both
    // times.
    prompts.answers = {core::Answer::No};
    t.Button6Click(0);
    EXPECT_EQ(t.lbSablonas.size(), 1);
    prompts.answers = {core::Answer::Yes};
    t.Button6Click(0);
    EXPECT_TRUE(t.lbSablonas.isEmpty());
    // In order: adding with no template, the blank name, the repeated name, saving an empty
    // template, moving back a table already in the files list, then the two removal questions. A
    // blank name gets the same text as a repeated one, and the calls with -1 add nothing.
    EXPECT_EQ(prompts.texts(), (QStringList{"Pasirinkite pirma šabloną", "Toks šablonas jau yra!",
                                            "Toks šablonas jau yra!", "Neapibrėžtas šablonas",
                                            "Jau yra failų sąraše toks failas", "Pašalinti šablono elementą?",
                                            "Pašalinti šablono elementą?"}));
    // Template "A" existed in the dialog alone; its save was refused while it was empty, so no
    // section was written.
    EXPECT_FALSE(ini::IniFile(pdbPath()).sectionExists("S:A"));
}

TEST_F(TemplatesTest, SecondTemplateArchivedAndRestoredAlone) {
    writeSection("S:Pirmas", {"LENTYNA.DB"});
    // NERA.DB has no table in the data folder, which is why the archive below holds one file
    // although the template names two.
    writeSection("S:Sąskaitos", {"SASK.DB", "NERA.DB"});
    addAccount("2410");
    addAccount("5000");
    Templates t(pdbPath());
    t.Button1Click();
    t.cbSablonaiChange(1);
    ASSERT_TRUE(t.Button5Click());
    EXPECT_EQ(t.pbP, 100);
    // The 2 in the name is the template's place counted from 1: cbSablonaiChange(1) picked the
    // second one.
    const QString archive = QDir(t.dataFolder()).filePath("DUBL/TV_SABL_2_20150615.bck");
    EXPECT_EQ(QDir::cleanPath(t.lastArchive), QDir::cleanPath(archive));
    archive::TBackupFile bf;
    QStringList list;
    QString title;
    ASSERT_TRUE(bf.ReadArchiveInfo(archive, &list, &title));
    EXPECT_EQ(title, "Sąskaitos -> 2015.06.15");
    EXPECT_EQ(bf.FileCount(), 1);  // the missing table passed over
    ASSERT_EQ(list.size(), 1);
    // Each archive list entry starts with the table's full path in lower case, followed by a tab.
    EXPECT_TRUE(list[0].startsWith(QDir(dataFolder()).filePath("sask.db").toLower() + "\t")) << list[0].toStdString();

    // Later changes: the restore of the template takes back only its tables.
    addAccount("6000");
    const qint64 paramRows = testsupport::RowCount(dataFolder(), ddf::param::table_);
    // A row in a table outside the template; it must survive the restore.
    testsupport::InsertRow(dataFolder(), ddf::param::table_, {{ddf::param::Kodas, 999}});  // the first field

    maintenance::BackupRestore::Setup s;
    s.activeFormName = "DuomAtst";
    s.dataFolder = dataFolder();
    s.pdbPath = pdbPath();
    s.programFile = "Tarvel";
    maintenance::BackupRestore r(s);
    ASSERT_TRUE(r.FormCreate());
    ASSERT_EQ(r.items().size(), 1);
    EXPECT_EQ(r.items()[0].entry, "TV_SABL_2_20150615");
    r.ListBox1Click(0);
    // The title is cut at "->": the name keeps its trailing space, while the date loses its
    // leading one.
    EXPECT_EQ(r.lbInfo, (QStringList{"Sąskaitos ", "2015.06.15"}));
    EXPECT_TRUE(r.RunBackupOrRestore());
    maintenance::AfterRestoreSteps steps;
    // Both follow-up jobs are replaced by empty ones, so the checks below see the effect of the
    // restore alone.
    steps.rebuildIndexes = [](const QString &) {};
    steps.recalculateLedgerBalances = [] {};
    r.FormClose(steps);
    // Account 6000 was added after the archive was made, so it disappears with the restored table.
    EXPECT_EQ(accounts(), (QStringList{"2410", "5000"}));
    EXPECT_EQ(testsupport::RowCount(dataFolder(), ddf::param::table_), paramRows + 1);
    // Since rebuildIndexes does nothing here, the index definitions must have come back with the
    // table itself.
    EXPECT_FALSE(db::Folder::tableDef(dataFolder(), ddf::SASK::table_).indexes.isEmpty());
    EXPECT_EQ(prompts.texts(), QStringList{"Duomenų atstatymas atliktas sėkmingai!"});
}

// A template saved or removed while another workstation writes the settings
// file is told so, as every settings write is, and the file keeps its section.
TEST_F(TemplatesTest, ASettingsFileHeldElsewhereIsToldAndKeepsTheTemplate) {
    writeSection("S:Dictionaries", {"sask.db"});
    Templates t(pdbPath());
    // Shortens the wait for the held file, so the two refused writes do not slow the test.
    t.pdbWaitMs = 50;
    t.Button1Click();
    t.cbSablonaiChange(0);
    t.Button2Click();
    t.btnSClick(0);
    // Taken only after the template is loaded and edited, so that just the save and the delete
    // meet the held file.
    testsupport::HeldSettingsFile elsewhere(pdbPath());
    ASSERT_TRUE(elsewhere.held());
    const QString busy = "Duomenų bazės nustatymų failą " + pdbPath() +
                         " šiuo metu rašo kita darbo vieta. Pakartokite vėliau.";
    t.Button7Click();
    EXPECT_EQ(prompts.texts(), QStringList{busy});
    // Forgets the first message, so the next comparison covers the delete alone.
    prompts.asked.clear();
    prompts.answers = {core::Answer::Yes};
    t.Button4Click();
    EXPECT_EQ(prompts.texts(), (QStringList{"Pašalinti šabloną?", busy}));
    elsewhere.release();
    ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString("S:Dictionaries", "FILES"), "1");
    // The edited template had two tables, so a save that got through would have left FILES at 2; a
    // delete would have left no section.
    EXPECT_EQ(pdb.readString("S:Dictionaries", maintenance::TemplateFileKey(1)), "sask.db");
}

}  // namespace
