/*
 * Checks backing up a company folder into one archive and restoring it. The tests drive
 * BackupRestore as its window would: FormCreate, the choices, RunBackupOrRestore, then FormClose,
 * which takes the steps to run after a restore. Questions and messages go to a scripted prompter,
 * and the clock is fixed so that archive names can be predicted. Where another program must hold
 * the data, the test binary starts itself again with an environment variable set and runs only
 * Child.Work.
 */
#include "maintenance/backup.h"

#include "core/clock.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/archive/backup_file.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using maintenance::BackupRestore;

// Its presence turns Child.Work from an empty test into the work of the second process; its value
// says what to hold.
const char kChildVariable[] = "TARVEL_TEST_BACKUP_CHILD";

// Run as a second process: "hold:<folder>" keeps SASK.DB open,
// "write:<folder>" keeps a write transaction with one new row open, until
// stdin closes.
void childWork(const QString &what) {
    // Takes everything after the first colon, so a folder with a colon of its own stays whole:
    // "hold:C:/d" gives "C:/d".
    const QString folder = what.section(u':', 1);
    testsupport::HeldTable held(folder, ddf::SASK::table_);
    // Declared after held, so it is destroyed first: the transaction ends before the table is let
    // go. It is not committed anywhere, and SnapshotHoldsOnlyCommittedRows relies on the row being
    // rolled back.
    std::unique_ptr<db::Transaction> tx;
    if (what.startsWith("write:")) {
        tx = std::make_unique<db::Transaction>();
        testsupport::InsertRow(folder, ddf::SASK::table_, {{ddf::SASK::BSASK, "UNCOMMITTED"}});
    }
    std::fputs("held\n", stdout);
    // stdout is a pipe here and therefore buffered. Without the flush the word would stay in this
    // process while the parent waits for it.
    std::fflush(stdout);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    // Blocks until the parent closes its end of the pipe; only then do the table and the
    // transaction go out of scope.
    in.readAll();
}

// Ties the second process to a C++ scope: the constructor returns after the child has reported its
// hold, or after a failed expectation, and the destructor ends the child. Tests put it in a block
// of its own to limit how long the data is held.
class Child {
public:
    Child(const QString &what) {
        // Starts from the current environment, because setProcessEnvironment replaces the whole of
        // it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildVariable, what);
        p_.setProcessEnvironment(env);
        // Without the filter the child would run the whole suite, including the tests that start
        // children.
        p_.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Child.Work"});
        EXPECT_TRUE(p_.waitForStarted(10000));
        QByteArray out;
        // The word may come in pieces and after lines of the test framework, so the output is
        // gathered until it contains it. Ten seconds without new output end the loop, and the
        // expectation below then fails.
        while (!out.contains("held") && p_.waitForReadyRead(10000))
            out += p_.readAllStandardOutput();
        EXPECT_TRUE(out.contains("held")) << out.constData();
    }
    ~Child() {
        // Ends the readAll in childWork. It has to come before the wait, which would otherwise run
        // to its limit with the child still holding the data.
        p_.closeWriteChannel();
        p_.waitForFinished(10000);
    }

private:
    QProcess p_;
};

// In an ordinary run the variable is not set and this passes without doing anything.
TEST(Child, Work) {
    if (qEnvironmentVariableIsSet(kChildVariable))
        childWork(qEnvironmentVariable(kChildVariable));
}

QStringList goods(const QString &folder) {
    QStringList out;
    for (const testsupport::StoredRow &row : testsupport::ReadKeyRows(folder, ddf::SASK::table_, ddf::SASK::BSASK, {}))
        out << row.text(ddf::SASK::BSASK);
    return out;
}

void addGoods(const QString &folder, const QStringList &codes) {
    QList<testsupport::FieldValues> rows;
    for (const QString &c : codes)
        rows.append({{ddf::SASK::BSASK, c}});
    testsupport::InsertRows(folder, ddf::SASK::table_, rows);
}

// Gives each test a company folder named IMONE1, a fixed date and a prompter that records what is
// asked. scope refers to prompts, so it is reset in TearDown while prompts still exists.
class BackupTest : public testsupport::CompanyFixture {
protected:
    core::ScriptedPrompter prompts;
    std::unique_ptr<core::ScopedPrompter> scope;
    void SetUp() override {
        // The database is made here with a fixed name, as the archive name is built from the
        // folder name. With the date set below it becomes TV150615IMONE1.BCK.
        company_ = std::make_unique<testsupport::CompanyDatabase>("IMONE1");
        ASSERT_TRUE(company_->isValid());
        scope = std::make_unique<core::ScopedPrompter>(&prompts);
        core::setClock(QDateTime(QDate(2015, 6, 15), QTime(9, 0)));
    }
    void TearDown() override {
        // Replaces the fixed time, which would otherwise carry over into later tests.
        core::setClock(QDateTime());
        scope.reset();
        CompanyFixture::TearDown();
    }
    // The form name decides the direction: "DuomKop" makes a backup, "DuomAtst" restores. The
    // program file supplies the TV prefix, and the company title is stored in the archive and
    // compared on restore.
    BackupRestore::Setup setup(const QString &formName = "DuomKop") {
        BackupRestore::Setup s;
        s.activeFormName = formName;
        s.dataFolder = dataFolder();
        s.pdbPath = pdbPath();
        s.programFile = "/opt/tarvel/Tarvel";
        s.companyTitle = "UAB Bandymas - 123456789";
        return s;
    }
    // Runs a complete backup and returns the path of the archive. It uses EXPECT because the
    // ASSERT macros cannot be used in a function that returns a value.
    QString backupNow() {
        BackupRestore b(setup());
        EXPECT_TRUE(b.FormCreate());
        EXPECT_TRUE(b.RunBackupOrRestore());
        return b.lastArchive();
    }
    // Restores the archive of the list at row; returns whether the window closed.
    bool restore(const QString &entry, maintenance::AfterRestoreSteps steps = {}) {
        BackupRestore r(setup("DuomAtst"));
        EXPECT_TRUE(r.FormCreate());
        // The row is looked up by entry name, since its position depends on which other archives
        // lie in the folder.
        int row = -1;
        for (int i = 0; i < r.items().size(); ++i)
            if (r.items()[i].entry == entry)
                row = i;
        EXPECT_GE(row, 0) << entry.toStdString();
        r.ListBox1Click(row);
        const bool closed = r.RunBackupOrRestore();
        // Tests that do not care about the rebuild get an empty step, so there is something to
        // call.
        if (!steps.rebuildIndexes)
            steps.rebuildIndexes = [](const QString &) {};
        // The steps are handed over here and not to RunBackupOrRestore, so a test can check its
        // counters only after restore() has returned.
        r.FormClose(steps);
        return closed;
    }
};

TEST(BackupNames, PrefixNameTitleAndLines) {
    // The folder and letter case do not matter and the name may go on after the known part.
    // "Tarve" is one letter short and falls back to DO.
    struct {
        const char *program, *prefix;
    } prefixes[] = {{"/usr/bin/Tarvel", "TV"}, {"tarvel-1", "TV"}, {"GRADEL.EXE", "GR"}, {"Tarve", "DO"}, {"x", "DO"}};
    for (const auto &p : prefixes)
        EXPECT_EQ(maintenance::ArchivePrefix(p.program), p.prefix) << p.program;
    // The name is prefix, two-digit year, month and day, last folder name: TV, 150615, IMONE1. A
    // slash at the end of the folder must not make the last part empty, as /d/x/ shows.
    EXPECT_EQ(maintenance::BackupArchiveName("TV", QDate(2015, 6, 15), "/d/IMONE1"), "TV150615IMONE1.BCK");
    EXPECT_EQ(maintenance::BackupArchiveName("TV", QDate(2009, 1, 2), "/d/x/"), "TV090102x.BCK");
    // Fifty letters go in and forty come out: the company part is cut, while the parts around it
    // stay whole.
    const QString title = maintenance::BackupArchiveTitle("/d/IMONE1", "2015.06.15", QString(50, 'C'));
    EXPECT_EQ(title, "IMONE1-> 2015.06.15-> " + QString(40, 'C') + "-> Ver.4.48.150615.32bit");
    EXPECT_EQ(maintenance::ArchiveTitleLines(title),
              (QStringList{"IMONE1", "2015.06.15", QString(40, 'C'), "Ver.4.48.150615.32bit"}));
    // The separator is the arrow with the blank after it. A blank before the arrow belongs to the
    // text, so "Žodynai " keeps it.
    EXPECT_EQ(maintenance::ArchiveTitleLines("Žodynai -> 2015.06.15"), (QStringList{"Žodynai ", "2015.06.15"}));
    EXPECT_EQ(maintenance::ArchiveTitleLines("plain"), QStringList{"plain"});
    struct {
        const char *file;
        bool isNew;
    } kinds[] = {{"a.BCK", true}, {"a.bcd", true}, {"a.B13", true}, {"a.B10", false}, {"a.ARK", false}, {"a", false}};
    for (const auto &k : kinds)
        EXPECT_EQ(maintenance::IsNewFormatArchiveFile(k.file), k.isNew) << k.file;
}

TEST(BackupNames, BackupFolderFoundWithoutRegardToCase) {
    QTemporaryDir d;
    // With no such folder yet, the default spelling is returned. Once "Dubl" exists its own
    // spelling must be used, or a file system that tells case apart would end up with two backup
    // folders.
    EXPECT_EQ(maintenance::BackupFolderOf(d.path()), d.filePath("DUBL"));
    QDir(d.path()).mkdir("Dubl");
    EXPECT_EQ(maintenance::BackupFolderOf(d.path()), d.filePath("Dubl"));
}

TEST_F(BackupTest, BackupOfImone1RestoresEqualRows) {
    addGoods(dataFolder(), {"A1", "B2", "C3"});
    // Mixed case on purpose: the archive lists the file as nustat.ini, yet the restored bytes are
    // read below under Nustat.ini, so a restore has to find the existing file whatever its case.
    QFile ini(QDir(dataFolder()).filePath("Nustat.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[X]\r\nA=1\r\n");
    ini.close();
    const QString archive = backupNow();
    EXPECT_EQ(archive, QDir(dataFolder()).filePath("DUBL/TV150615IMONE1.BCK"));
    EXPECT_EQ(prompts.texts(), QStringList{"Duomenų kopijavimas sėkmingai baigtas !"});
    // The archive holds the catalog under its own name, the settings file and nothing else.
    archive::TBackupFile bf;
    QList<archive::ArchiveEntry> entries;
    ASSERT_TRUE(bf.ListEntries(archive, &entries));
    QStringList names;
    for (const auto &e : entries)
        names << e.name;
    const QString folderLower = QFileInfo(dataFolder()).absoluteFilePath().toLower();
    EXPECT_EQ(names, (QStringList{"FILE:LIST", folderLower + "/tarvel.sqlite", folderLower + "/nustat.ini"}));
    // The backup date is recorded.
    const std::optional<testsupport::StoredRow> param = testsupport::FindRow(dataFolder(), ddf::param::table_, {107});
    ASSERT_TRUE(param.has_value());
    EXPECT_EQ(param->text(ddf::param::Pav1), "2015.06.15");  // the third field

    // Both the table and the settings file are changed after the backup, so the old contents found
    // later can only have come from the archive.
    addGoods(dataFolder(), {"D4"});
    QFile::remove(QDir(dataFolder()).filePath("Nustat.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("changed");
    ini.close();
    prompts.asked.clear();
    int rebuilt = 0, loaded = 0;
    maintenance::AfterRestoreSteps steps;
    // The step must be given the folder that was restored; the counter shows that it ran exactly
    // once.
    steps.rebuildIndexes = [&](const QString &f) {
        EXPECT_EQ(f, dataFolder());
        ++rebuilt;
    };
    steps.recalculateLedgerBalances = [] {};
    steps.readCompanyAgain = [&] { ++loaded; };
    EXPECT_TRUE(restore("TV150615IMONE1", steps));
    EXPECT_EQ(prompts.texts(), QStringList{"Duomenų atstatymas atliktas sėkmingai!"});
    EXPECT_EQ(goods(dataFolder()), (QStringList{"A1", "B2", "C3"}));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("[X]\r\nA=1\r\n"));
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(loaded, 1);
    // No scratch folder left behind.
    EXPECT_EQ(QDir(dataFolder() + "/DUBL").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"TV150615IMONE1.BCK"});
}

TEST_F(BackupTest, ListShowsTitleLinesAndTemplateArchives) {
    backupNow();
    // A valid archive under a template name, with a small-letter extension, must be listed. The XX
    // file made next has a foreign prefix and must not be.
    QFile t(QDir(dataFolder()).filePath("DUBL/TV_SABL_2_20150615.bck"));
    ASSERT_TRUE(QFile::copy(QDir(dataFolder()).filePath("DUBL/TV150615IMONE1.BCK"), t.fileName()));
    QFile(QDir(dataFolder()).filePath("DUBL/XX150615IMONE1.BCK")).open(QIODevice::WriteOnly);
    BackupRestore r(setup("DuomAtst"));
    ASSERT_TRUE(r.FormCreate());
    EXPECT_EQ(r.mode(), BackupRestore::Mode::Restore);
    QStringList entries;
    for (const auto &i : r.items())
        entries << i.entry;
    EXPECT_EQ(entries, (QStringList{"TV150615IMONE1", "TV_SABL_2_20150615"}));
    r.ListBox1Click(0);
    EXPECT_EQ(r.lbInfo, (QStringList{"IMONE1", "2015.06.15", "UAB Bandymas - 123456789", "Ver.4.48.150615.32bit"}));
    prompts.asked.clear();
    // No row chosen: the restore has to refuse with a message and leave the window open.
    r.selectedRow = -1;
    EXPECT_FALSE(r.RunBackupOrRestore());
    EXPECT_EQ(prompts.texts(), QStringList{"Nepasirinkote atstatomo archyvo pavadinimo!"});
}

TEST_F(BackupTest, SnapshotHoldsOnlyCommittedRows) {
    addGoods(dataFolder(), {"A1"});
    QTemporaryDir scratch;
    const QString archive = scratch.filePath("a.bck");
    {
        // The child has written a row but not committed it while the backup runs. The backup must
        // succeed despite the open transaction and leave the row out.
        Child writer("write:" + dataFolder());
        EXPECT_TRUE(maintenance::WriteBackupArchive(dataFolder(), archive, "t", scratch.path()));
    }
    EXPECT_EQ(goods(dataFolder()), QStringList{"A1"});  // the child rolled back
    QTemporaryDir out;
    archive::TBackupFile bf;
    // Unpacks into a separate folder without BackupRestore, so the rows are read from the
    // archive's own database and not from the company's.
    ASSERT_TRUE(bf.RestoreArchive(archive, out.path()));
    EXPECT_EQ(goods(out.path()), QStringList{"A1"});
    // goods() has opened the database in this folder; it is let go before the temporary directory
    // is deleted.
    db::Folder::release(out.path());
}

TEST_F(BackupTest, RestoreRefusedWhileAnotherProcessHoldsATable) {
    addGoods(dataFolder(), {"A1"});
    backupNow();
    // Added after the backup, so it would vanish if the refused restore replaced anything.
    addGoods(dataFolder(), {"B2"});
    prompts.asked.clear();
    {
        Child holder("hold:" + dataFolder());
        EXPECT_FALSE(restore("TV150615IMONE1"));
    }
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].startsWith("Su duomenų baze dirba kitos programos, duomenų atkūrimo daryti "
                                             "negalima. Užimta lentelė "));
    // The message ends with the table's file name, whose letter case is left open.
    EXPECT_TRUE(prompts.texts()[0].endsWith("sask.db.", Qt::CaseInsensitive)) << prompts.texts()[0].toStdString();
    EXPECT_EQ(goods(dataFolder()), (QStringList{"A1", "B2"}));
}

// An archive written by hand with one entry.
void handArchive(const QString &path, const QString &name, const QByteArray &data) {
    // The contents go through a scratch file because BackupFiles reads its sources from disk. The
    // name in the archive is given separately, so it can be any path, even one of another system.
    QTemporaryDir d;
    QFile f(d.filePath("x"));
    f.open(QIODevice::WriteOnly);
    f.write(data);
    f.close();
    archive::TBackupFile bf;
    ASSERT_TRUE(bf.BackupFiles(QList<archive::ArchiveSource>{{name, f.fileName()}}, path));
}

TEST_F(BackupTest, BadArchivesChangeNothing) {
    addGoods(dataFolder(), {"A1"});
    const QString good = backupNow();
    const QString dubl = QDir(dataFolder()).filePath("DUBL/");
    QFile cut(good);
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    const QByteArray bytes = cut.readAll();
    cut.close();
    QFile half(dubl + "TV150616CUT.BCK");
    half.open(QIODevice::WriteOnly);
    // The beginning is genuine and the rest is missing, like a copy that broke off.
    half.write(bytes.left(bytes.size() / 2));
    half.close();
    handArchive(dubl + "TV150617OLD.BCK", "c:\\dok\\imone1\\prekes.db", "Paradox 7 table, not ours");
    // The explicit length 16 keeps the zero byte that ends the SQLite signature. The file thus
    // looks like a database by its first bytes, while the filler after them is not one.
    handArchive(dubl + "TV150618BAD.BCK", "/x/imone1/tarvel.sqlite",
                QByteArray("SQLite format 3\0", 16) + QByteArray(5000, 'z'));
    // Added after the good backup, so each case can tell untouched data (A1, B2) from restored
    // data (A1).
    addGoods(dataFolder(), {"B2"});
    struct Case {
        const char *entry;
        QStringList messages;
    } cases[] = {
        {"TV150616CUT", {"Negaliu nuskaityti archyvo !", "Negalima atstatyti duomenų iš disko !"}},
        {"TV150617OLD", {"Archyve yra senosios programos Paradox lentelės; šiai programai jų atkurti negalima. "
                         "Duomenys nepakeisti."}},
        // The reason is named, not only that it failed.
        {"TV150618BAD", {"Archyve esantis duomenų bazės failas sugadintas ("}},
    };
    for (const Case &c : cases) {
        prompts.asked.clear();
        EXPECT_FALSE(restore(c.entry)) << c.entry;
        // The count is asserted first, because the loop below indexes both lists. Only the
        // beginnings are compared, as the last case goes on with a reason.
        ASSERT_EQ(prompts.texts().size(), c.messages.size()) << c.entry;
        for (int i = 0; i < c.messages.size(); ++i)
            EXPECT_TRUE(prompts.texts()[i].startsWith(c.messages[i])) << prompts.texts()[i].toStdString();
        EXPECT_EQ(goods(dataFolder()), (QStringList{"A1", "B2"})) << c.entry;
    }
    // Failed restores must clear away their scratch folders too.
    EXPECT_EQ(QDir(dubl).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
}

// Another company's archive replaces the open company's data only when the
// user says so: the question names both companies, "Ne" changes nothing. The
// same company's archive is restored without a question (above).
TEST_F(BackupTest, AnotherCompanysArchiveIsRestoredOnlyWhenAsked) {
    addGoods(dataFolder(), {"A1"});
    {
        // The same folder is backed up under another title. The file name comes from the folder
        // and stays TV150615IMONE1, so only the title inside shows that the company differs.
        BackupRestore::Setup other = setup();
        other.companyTitle = "UAB Kita - 987654321";
        BackupRestore b(other);
        ASSERT_TRUE(b.FormCreate());
        ASSERT_TRUE(b.RunBackupOrRestore());
    }
    addGoods(dataFolder(), {"B2"});
    // Each name with no-break spaces and hyphen, kept on one line of the box.
    const QString question =
        QStringLiteral("Archyve yra kitos įmonės duomenys: „UAB\u00A0Kita\u00A0\u2011\u00A0987654321“.\n"
                       "Atidaryta įmonė: „UAB\u00A0Bandymas\u00A0\u2011\u00A0123456789“.\n"
                       "Ar pakeisti atidarytos įmonės duomenis archyvo duomenimis?");
    prompts.asked.clear();
    prompts.answers = {core::Answer::No};
    int rebuilt = 0;
    maintenance::AfterRestoreSteps steps;
    steps.rebuildIndexes = [&](const QString &) { ++rebuilt; };
    steps.recalculateLedgerBalances = [] {};
    steps.readCompanyAgain = [] {};
    EXPECT_FALSE(restore("TV150615IMONE1", steps));
    EXPECT_EQ(prompts.texts(), QStringList{question});
    EXPECT_EQ(goods(dataFolder()), (QStringList{"A1", "B2"}));
    // restore() calls FormClose even after a refusal, so this shows that the steps are skipped
    // when nothing was restored.
    EXPECT_EQ(rebuilt, 0);

    // The same archive and steps again with only the answer changed: B2 disappears and the rebuild
    // runs for the first time.
    prompts.asked.clear();
    prompts.answers = {core::Answer::Yes};
    EXPECT_TRUE(restore("TV150615IMONE1", steps));
    EXPECT_EQ(prompts.texts(), (QStringList{question, "Duomenų atstatymas atliktas sėkmingai!"}));
    EXPECT_EQ(goods(dataFolder()), QStringList{"A1"});
    EXPECT_EQ(rebuilt, 1);
}

// A settings file that cannot take its place after the catalog was swapped:
// the restore is done (and the rebuild follows), the file is named.
TEST_F(BackupTest, ASettingsFileNotPutInPlaceIsNamedAfterTheRestore) {
    addGoods(dataFolder(), {"A1"});
    QFile ini(QDir(dataFolder()).filePath("nustat.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[X]\r\nA=1\r\n");
    ini.close();
    backupNow();
    addGoods(dataFolder(), {"B2"});
    // The file has to go first, because mkpath needs the name free. A folder with something in it
    // then stands in the way, which a file cannot simply replace.
    ASSERT_TRUE(QFile::remove(ini.fileName()));
    ASSERT_TRUE(QDir().mkpath(ini.fileName() + "/inside"));
    prompts.asked.clear();
    int rebuilt = 0;
    maintenance::AfterRestoreSteps steps;
    steps.rebuildIndexes = [&](const QString &) { ++rebuilt; };
    steps.recalculateLedgerBalances = [] {};
    steps.readCompanyAgain = [] {};
    // The result is still success: the catalog is already the restored one, so its indexes need
    // the rebuild even though one settings file is missing.
    EXPECT_TRUE(restore("TV150615IMONE1", steps));
    EXPECT_EQ(prompts.texts(), QStringList{"Duomenų atstatymas atliktas sėkmingai!\n"
                                           "Nepavyko atkurti nustatymų failų: nustat.ini"});
    EXPECT_EQ(goods(dataFolder()), QStringList{"A1"});
    EXPECT_EQ(rebuilt, 1);
    EXPECT_TRUE(QFileInfo(ini.fileName()).isDir());
    // Nothing staged is left beside it.
    EXPECT_EQ(QDir(dataFolder()).entryList(QStringList{".*"}, QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(BackupTest, BackupFolderRememberedWhenTypedAtIndexTwo) {
    QTemporaryDir other;
    const QString kopijos = other.filePath("kopijos");
    ASSERT_TRUE(QDir().mkpath(kopijos));
    {
        BackupRestore b(setup());
        ASSERT_TRUE(b.FormCreate());
        // Index 3 is the starting choice and works on the data folder with the folder box locked.
        // Index 2 unlocks the box for a folder of the user's own.
        EXPECT_EQ(b.itemIndex(), 3);
        EXPECT_FALSE(b.folderBoxEnabled());
        EXPECT_EQ(b.edCopyDirectory, dataFolder());
        b.RadioGroup1Click(2);
        EXPECT_TRUE(b.folderBoxEnabled());
        // Typed, a character deleted, pasted: the box's text each time.
        b.edCopyDirectoryChange(kopijos + "x");
        b.edCopyDirectoryChange(kopijos);
        EXPECT_TRUE(b.RunBackupOrRestore());
        // The archive lies directly in the chosen folder, with no DUBL subfolder as under the data
        // folder.
        EXPECT_TRUE(QFileInfo::exists(kopijos + "/TV150615IMONE1.BCK"));
        // Closing the window is what stores the folder, under BACKUPDIR in the ini at pdbPath().
        // The check below therefore follows the block.
        b.FormClose();
    }
    EXPECT_EQ(ini::IniFile(pdbPath()).readString("SYSTEM", "BACKUPDIR"), kopijos);
    BackupRestore again(setup("DuomAtst"));
    ASSERT_TRUE(again.FormCreate());
    // A new window in restore mode picks up the folder stored by the backup window, so both
    // directions share one remembered value.
    again.RadioGroup1Click(2);
    EXPECT_EQ(again.edCopyDirectory, kopijos);
    ASSERT_EQ(again.items().size(), 1);
    EXPECT_EQ(again.items()[0].entry, "TV150615IMONE1");
    // A folder that does not exist and "ERROR" are not remembered.
    for (const QString &bad : {other.filePath("none"), QString("ERROR")}) {
        BackupRestore b(setup());
        ASSERT_TRUE(b.FormCreate());
        b.RadioGroup1Click(2);
        b.edCopyDirectoryChange(bad);
        // Closed without running anything. The earlier folder must survive, not be replaced by the
        // bad text or emptied.
        b.FormClose();
        EXPECT_EQ(ini::IniFile(pdbPath()).readString("SYSTEM", "BACKUPDIR"), kopijos);
    }
}

TEST_F(BackupTest, RefusalsOfTheDateTheFolderAndTheDiskettes) {
    BackupRestore b(setup());
    ASSERT_TRUE(b.FormCreate());
    EXPECT_EQ(b.Edit1, "2015.06.15");
    // Choosing the diskette gives its message at once and puts the choice back to 3.
    b.RadioGroup1Click(0);
    EXPECT_EQ(b.itemIndex(), 3);
    // Shaped like a date, but with month 13 and day 40. The good date is put back afterwards so
    // that the next refusal can only be about the folder.
    b.Edit1 = "2015.13.40";
    EXPECT_FALSE(b.RunBackupOrRestore());
    b.Edit1 = "2015.06.15";
    b.RadioGroup1Click(2);
    // Nothing can be created under /proc, so the folder is neither there nor can it be made.
    b.edCopyDirectoryChange("/proc/no/such");
    EXPECT_FALSE(b.RunBackupOrRestore());
    // One message for each refusal, in the order of the steps above; the first comes from the
    // click and not from a run.
    EXPECT_EQ(prompts.texts(), (QStringList{"Dėmesio! Jūs neįdėjote diskelio.. ", "Pasižiūrėkite kokią datą įvedėte!",
                                            "Neteisingai nurodyta direktorija! Taisykite.."}));
    EXPECT_EQ(QDir(dataFolder() + "/DUBL").entryList(QDir::Files), QStringList{});
}

}  // namespace
