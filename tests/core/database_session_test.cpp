/*
 * Exercises what closing the database side and first activation do to a company's data folder, its
 * .pdb settings, the work folder and the shared session. A test arranges files, tables or fields
 * of core::session(), calls into core, then reads the outcome back through new ini and table
 * objects, so it sees what was really stored. The session and company settings are global, so they
 * must be filled in before the call that uses them. Where a test writes through a table or ini
 * object first, an inner block ends that object's life before core opens the same file.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "core/program_settings.h"
#include "core/prompter.h"
#include "core_test_support.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

namespace {

using coretest::OpenedCompany;

// Builds a table with a single text column name and size, leaving the other settings at their
// defaults. That is enough here, since the tests using it look at whether a table exists, not at
// its rows.
db::TableDef oneFieldTable() {
    db::TableDef def;
    db::FieldDef f;
    f.name = QStringLiteral("Kodas");
    f.size = 10;
    def.fields << f;
    return def;
}

class DatabaseClose : public OpenedCompany {
protected:
    QString programIni() const { return core::programIniPath(); }
};

// Modules write their .pdb settings and then let go of their work files,
// after the database side's own writes.
TEST_F(DatabaseClose, ModulesWriteTheirSettingsThenDeleteTheirWorkFiles) {
    QStringList steps;
    // The module appends to steps through the pointer, and one registration must last across
    // closes: the second close below has to reach it again.
    core::registerModule(std::make_unique<RecordingModule>(&steps));
    core::session().workFolder = QDir(programFolder()).filePath(QStringLiteral("Temp"));
    core::closeDatabaseSide();
    // The list comparison fixes the order as well as the content. The folder is read from the
    // session after the close, so the close must also leave workFolder as it was.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("write settings"),
                                  QStringLiteral("closing ") + core::session().workFolder}));
    steps.clear();
    core::session().pdbPath.clear();  // no .pdb file: nothing to write into
    core::closeDatabaseSide();
    EXPECT_EQ(steps, QStringList{QStringLiteral("closing ") + core::session().workFolder});
}

TEST_F(DatabaseClose, LastDatabaseRememberedOnlyWithPagrbaze) {
    struct Case {
        const char *ini;  // nullptr: no Tarvel.ini
        bool written;
    };
    // Of these values only 1 turns the write on. Both 0 and the non-numeric x must leave old.pdb
    // in place.
    const Case cases[] = {
        {nullptr, false},
        {"[PROGRAM]\r\nPAGRBAZE=0\r\nPAVADINIMAS=old.pdb\r\n", false},
        {"[PROGRAM]\r\nPAGRBAZE=x\r\nPAVADINIMAS=old.pdb\r\n", false},
        {"[PROGRAM]\r\nPAGRBAZE=1\r\nPAVADINIMAS=old.pdb\r\n", true},
    };
    for (const Case &c : cases) {
        // Removing the file first keeps one case from seeing the ini of the case before, and gives
        // the nullptr case a real absence.
        QFile::remove(programIni());
        if (c.ini) coretest::writeFile(programIni(), c.ini);
        core::closeDatabaseSide();
        // Three outcomes: the open .pdb path when written, the untouched old.pdb when the switch
        // is off, and an empty name when there was no ini to begin with.
        const QString expected = c.written ? pdbPath()
                                 : c.ini   ? QStringLiteral("old.pdb")
                                           : QString();
        EXPECT_EQ(core::readProgramSettings().PAVADINIMAS, expected) << (c.ini ? c.ini : "(none)");
    }
}

TEST_F(DatabaseClose, VatReportCaptionsWrittenToThePdb) {
    core::CompanySettings &c = core::companySettings();
    for (int i = 0; i < 5; ++i) c.SASKAITA[i] = QStringLiteral("PVM %1").arg(i + 1);
    // Replaces "PVM 5" with a caption holding a non-ASCII letter, so the test also covers the text
    // encoding on the way to the .pdb and back.
    c.SASKAITA[4] = QStringLiteral("Sąskaita5");
    core::session().ActiveFormName = QStringLiteral("Pardavimas");
    core::closeDatabaseSide();
    const ini::IniFile pdb(pdbPath());
    // Array indexes start at 0 but the keys at 1: SASKAITA[0] is stored as SASKAITA1 and
    // SASKAITA[4] as SASKAITA5.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pdb.readString("VATASKAITA", QStringLiteral("SASKAITA%1").arg(i + 1)),
                  QStringLiteral("PVM %1").arg(i + 1));
    EXPECT_EQ(pdb.readString("VATASKAITA", "SASKAITA5"), QStringLiteral("Sąskaita5"));
    EXPECT_TRUE(core::session().ActiveFormName.isEmpty());
}

TEST_F(DatabaseClose, WorkTablesDeletedOnlyInTheWorkFolder) {
    QTemporaryDir work;
    for (const char *t : {"Darbas1.db", "Ataskaita.db"})
        db::Folder::createTable(work.path(), t, oneFieldTable());
    // The data folder is cleaned by name, unlike the work folder, which is emptied whole. Lmok,
    // Lpvm, Lper and Paglik go, while Kitas.db stays although it was created in the same way.
    for (const char *t : {"Lmok.db", "Lpvm.db", "Lper.db", "Paglik.db", "Kitas.db"})
        db::Folder::createTable(dataFolder(), t, oneFieldTable());
    core::session().workFolder = work.path();
    core::closeDatabaseSide();
    EXPECT_TRUE(db::Folder::listTables(work.path()).isEmpty());
    for (const char *t : {"Lmok.db", "Lpvm.db", "Lper.db", "Paglik.db"})
        EXPECT_FALSE(db::Folder::tableExists(dataFolder(), t)) << t;
    for (const char *t : {"Kitas.db", "IMONE.DB", "SASK.DB", "param.db", "Secure.db"})
        EXPECT_TRUE(db::Folder::tableExists(dataFolder(), t)) << t;
}

TEST_F(DatabaseClose, WorkFolderPointingAtCompanyDataIsNotEmptied) {
    // Taken before Lmok.db is added. The final list must equal this one, so the close has to drop
    // Lmok.db by name yet skip the wholesale emptying that would take the company tables.
    const QStringList before = db::Folder::listTables(dataFolder());
    ASSERT_FALSE(before.isEmpty());
    db::Folder::createTable(dataFolder(), "Lmok.db", oneFieldTable());
    core::session().workFolder = dataFolder();
    core::closeDatabaseSide();
    EXPECT_EQ(db::Folder::listTables(dataFolder()), before);
}

TEST_F(DatabaseClose, LogonFlagOfTheUserCleared) {
    {
        db::Table t(dataFolder(), QStringLiteral("Secure.db"));
        t.open();
        // Marks every user as logged on, so that clearing more rows than the one for userId 1
        // would show up in user 2.
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            t.field("IsOn").setAsBoolean(true);
            t.post();
        }
    }
    core::session().userId = 1;
    core::clearUserLogonFlag();
    QMap<qint64, bool> isOn;
    db::Table t(dataFolder(), QStringLiteral("Secure.db"));
    t.open();
    for (t.first(); !t.eof(); t.next())
        isOn[t.field("UserID").asInteger()] = t.field("IsOn").asBoolean();
    // Each default is the opposite of the expected value, so a user row missing from the map fails
    // the check instead of passing by accident.
    EXPECT_EQ(isOn.value(1, true), false);
    EXPECT_EQ(isOn.value(2, false), true);
}

TEST_F(DatabaseClose, MissingSecureTableIsTold) {
    db::Folder::dropTable(dataFolder(), QStringLiteral("Secure.db"));
    core::ScriptedPrompter p;
    // While scoped lives, p receives the message, which lets the test read it without a dialog.
    core::ScopedPrompter scoped(&p);
    core::clearUserLogonFlag();
    EXPECT_EQ(p.texts(),
              QStringList{QStringLiteral("Duomenų bazės kataloge nerandu failo secure.db")});
}

TEST_F(DatabaseClose, LockRowsOfTheUserRemoved) {
    {
        db::Table t(dataFolder(), QStringLiteral("uzrakintitable.db"));
        t.open();
        // The first value names the lock and the second its user. The user name match is
        // case-sensitive: "Jonas" is not "jonas", so the sask row must survive.
        const char *rows[][2] = {
            {"pard1", "jonas"}, {"pirk1", "petras"}, {"kasa", "jonas"}, {"sask", "Jonas"}};
        for (const auto &r : rows) {
            t.insert();
            t.fieldByPos(0).setAsString(r[0]);
            t.fieldByPos(1).setAsString(r[1]);
            t.post();
        }
    }
    core::session().userName = QStringLiteral("jonas");
    core::removeUserLockRows();
    QStringList left;
    db::Table t(dataFolder(), QStringLiteral("uzrakintitable.db"));
    t.open();
    for (t.first(); !t.eof(); t.next()) left << t.fieldByPos(0).asString();
    // Sorted so that the check does not depend on the order in which the table returns its rows.
    left.sort();
    EXPECT_EQ(left, (QStringList{"pirk1", "sask"}));
}

TEST_F(DatabaseClose, FirstActivationPreparesTheWorkFolder) {
    QTemporaryDir base;
    // Two levels that do not exist yet, so activation has to create the parent folder as well.
    const QString work = base.filePath("darbo/katalogas");
    {
        ini::IniFile pdb(pdbPath());
        pdb.writeString("SYSTEM", "TempKatalogas", work);
        pdb.writeString("SYSTEM", "AL", "1");
        pdb.writeString("ITURTAS", "LPP", "40");
    }
    for (const char *f : {"pdoxusrs.net", "paradox.lck"})
        coretest::writeFile(dataFolder() + '/' + f, "x");
    core::prepareFirstActivation();
    const core::SessionState &s = core::session();
    EXPECT_EQ(s.workFolder, work);
    EXPECT_TRUE(QFileInfo(work).isDir());
    EXPECT_FALSE(QFile::exists(dataFolder() + "/pdoxusrs.net"));
    EXPECT_FALSE(QFile::exists(dataFolder() + "/paradox.lck"));
    EXPECT_EQ(s.fixedAssets.LPP, 40);
    // The test puts no CENTURY_DIVIDER in the .pdb, yet 30 must reach both the session and the
    // file.
    EXPECT_EQ(s.centuryDivider, 30);
    EXPECT_EQ(ini::IniFile(pdbPath()).readString("SYSTEM", "CENTURY_DIVIDER"),
              QStringLiteral("30"));
    EXPECT_TRUE(s.automaticLogon);
    EXPECT_EQ(s.userMode, 1);
    EXPECT_EQ(s.rights[core::RightsLedger].size(), core::kRightsLength);
    // A rights string has a fixed length, with QChar(0) for what is not granted. Here positions 0
    // to 119 hold '1', and position 120 is the first one without a right.
    EXPECT_EQ(s.rights[core::RightsContracts].left(120), QString(120, '1'));
    EXPECT_EQ(s.rights[core::RightsContracts].at(120), QChar(0));
    EXPECT_EQ(s.rights[core::RightsRentBudget], QString(core::kRightsLength, QChar(0)));
}

// After a power loss the unsynced work catalog may be damaged: the program
// starts with an empty one instead of failing at every window.
TEST_F(DatabaseClose, FirstActivationReplacesADamagedWorkCatalog) {
    QTemporaryDir work;
    db::Folder::createTable(work.path(), "Darbas1.db", oneFieldTable());
    // Shuts the database layer down before its catalog file is overwritten, so that no open
    // connection still holds the old content.
    db::shutdown();
    coretest::writeFile(work.filePath("tarvel.sqlite"), QByteArray(8192, 'x'));
    {
        ini::IniFile pdb(pdbPath());
        pdb.writeString("SYSTEM", "TempKatalogas", work.path());
        pdb.writeString("SYSTEM", "AL", "1");
    }
    core::prepareFirstActivation();
    // Creating a table works only if the damaged catalog was replaced. Darbas1.db was recorded in
    // the old one, so Darbas2.db must be the sole entry.
    db::Folder::createTable(work.path(), "Darbas2.db", oneFieldTable());
    EXPECT_EQ(db::Folder::listTables(work.path()), QStringList{QStringLiteral("Darbas2.db")});
    // The scratch folder is a setting of the db layer that outlives this test, while the directory
    // behind work is deleted when the test ends.
    db::setScratchFolder(QString());
}

}  // namespace
