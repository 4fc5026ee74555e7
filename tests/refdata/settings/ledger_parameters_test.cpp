/*
 * Checks that one save of the ledger parameters reaches the one-record tables, the .pdb file and
 * the settings in memory, or none of them. A model is loaded, filled with a known set of edits and
 * saved; the stores are then read back independently of it. The save's result steers the checks:
 * EditCount means success, an edit's index names the refused edit, and -1 is a failure tied to no
 * edit. The settings and date texts are global, so the fixture resets them before a test.
 */
#include "refdata/ledger_parameters.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "refdata/pdb_keys.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QFile>

#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using refdata::LedgerParameters;

class LedgerParametersTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::companySettings() = core::CompanySettings();
        // This number lives outside CompanySettings, so the reset above doesn't reach it.
        core::dateTexts().OperationNumberSetting = 0;
    }

    QString field(const char *table, const char *name) const {
        const auto row = testsupport::FirstRow(dataFolder(), table);
        return !row ? QStringLiteral("<no row>") : row->text(name);
    }
    int rows(const char *table) const { return testsupport::RowCount(dataFolder(), table); }
    QString pdb(const char *section, const char *key) const {
        return ini::IniFile(pdbPath()).readString(section, key, QStringLiteral("<none>"));
    }
    void writePdb(const char *section, const char *key, const QString &value) {
        ini::IniFile(pdbPath()).writeString(section, key, value);
    }
    // Raw bytes catch any rewrite of the file, even one that leaves the checked keys equal. A file
    // that can't be opened reads as empty.
    QByteArray pdbBytes() const {
        QFile f(pdbPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Loads before filling, since a later load would replace the edits. The result is not saved
    // yet.
    LedgerParameters filled() {
        LedgerParameters m(dataFolder(), pdbPath());
        m.load();
        // The order is that of the edit indexes: sales from two dates, purchases two dates, the
        // check range from and to, the first operation number, the closing date. PardavimoPP is
        // left alone and is therefore expected as "0".
        m.edits = {"2024.01.01", "2024.01.02", "2024.01.03", "2024.01.04",
                   "2024.02.01", "2024.12.31", "150",        "2023.12.31"};
        m.operPadalinys = true;
        m.dkpProjektus = true;
        return m;
    }

    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped{&prompter};
};

// Every edit lands in its store; rows missing from the one-record tables are
// made; keys of the sections this window does not know stay; the memory
// follows only after the writes.
TEST_F(LedgerParametersTest, SaveWritesTheThreeStoresAndKeepsForeignKeys) {
    // Keys the model doesn't know, placed in the two sections it writes; a save that rebuilt a
    // section would drop them.
    writePdb("TIK_DATA", "Svetimas", "lieka");
    writePdb("PARAMETRAI", "Kitas", "7");
    LedgerParameters m = filled();
    ASSERT_EQ(m.save(), LedgerParameters::EditCount) << prompter.texts().join('|').toStdString();
    EXPECT_TRUE(prompter.asked.empty());

    EXPECT_EQ(field(ddf::PARDSASK::table_, ddf::PARDSASK::Fdata), "2024.01.01");
    EXPECT_EQ(field(ddf::PARDSASK::table_, ddf::PARDSASK::Mdata), "2024.01.02");
    EXPECT_EQ(field(ddf::PIRKSASK::table_, ddf::PIRKSASK::Fdata), "2024.01.03");
    EXPECT_EQ(field(ddf::PIRKSASK::table_, ddf::PIRKSASK::Mdata), "2024.01.04");
    EXPECT_EQ(field(ddf::IMONE::table_, ddf::IMONE::Uzdata), "2023.12.31");
    EXPECT_EQ(rows(ddf::PARDSASK::table_), 1);
    EXPECT_EQ(rows(ddf::PIRKSASK::table_), 1);
    refdatatest::ExpectPdbKeys(pdbPath(), {
        {"TIK_DATA", "E1", "2024.02.01"},
        {"TIK_DATA", "E2", "2024.12.31"},
        {"TIK_DATA", "OperPadalinys", "1"},
        {"PARAMETRAI", "PardavimoPP", "0"},
        {"PARAMETRAI", "DKPProjektus", "1"},
        {"PARAMETRAI", "OP_NR", "150"},
        {"TIK_DATA", "Svetimas", "lieka"},
        {"PARAMETRAI", "Kitas", "7"},
    });

    // A reference to the global settings, read after the save. The date window is on here because
    // both ends of the range are filled.
    const core::CompanySettings &c = core::companySettings();
    EXPECT_EQ(c.company.Uzdata, "2023.12.31");
    EXPECT_EQ(c.TIK_DATA_E1, "2024.02.01");
    EXPECT_TRUE(c.dateWindow);
    EXPECT_TRUE(c.OperPadalinys);
    EXPECT_FALSE(c.PardavimoPP);
    EXPECT_TRUE(c.DKPProjektus);
    EXPECT_EQ(core::dateTexts().OperationNumberSetting, 150);

    // A second save edits the same rows and reads back what it wrote.
    LedgerParameters again(dataFolder(), pdbPath());
    // A fresh model can only get these values from the stores, so equal edits prove that each one
    // is read from where it was written.
    again.load();
    EXPECT_EQ(again.edits, m.edits);
    again.edits[LedgerParameters::SalesFrom] = "2025.05.05";
    ASSERT_EQ(again.save(), LedgerParameters::EditCount);
    EXPECT_EQ(rows(ddf::PARDSASK::table_), 1);
    EXPECT_EQ(field(ddf::PARDSASK::table_, ddf::PARDSASK::Fdata), "2025.05.05");
}

// Emptying the numbering removes OP_NR and makes the number 0; only the
// "from" side of the range keeps the check off.
TEST_F(LedgerParametersTest, EmptyNumberingAndHalfARange) {
    LedgerParameters m = filled();
    ASSERT_EQ(m.save(), LedgerParameters::EditCount);
    m.edits[LedgerParameters::NumberingFrom] = "";
    m.edits[LedgerParameters::CheckTo] = "";
    ASSERT_EQ(m.save(), LedgerParameters::EditCount);
    EXPECT_EQ(pdb("PARAMETRAI", "OP_NR"), "<none>");
    EXPECT_EQ(core::dateTexts().OperationNumberSetting, 0);
    EXPECT_EQ(pdb("TIK_DATA", "E1"), "2024.02.01");
    EXPECT_EQ(pdb("TIK_DATA", "E2"), "");
    EXPECT_FALSE(core::companySettings().dateWindow);
}

// OPUZData 0 locks the closing date; it is still written back unchanged.
TEST_F(LedgerParametersTest, LockedClosingDateIsWrittenBackUnchanged) {
    LedgerParameters first = filled();
    ASSERT_EQ(first.save(), LedgerParameters::EditCount);
    // Set after the first save, so a closing date is already stored; the new model below picks the
    // lock up in its load.
    writePdb("SYSTEM", "OPUZData", "0");
    LedgerParameters m(dataFolder(), pdbPath());
    m.load();
    EXPECT_FALSE(m.closingDateEditable);
    EXPECT_EQ(m.edits[LedgerParameters::ClosingDate], "2023.12.31");
    ASSERT_EQ(m.save(), LedgerParameters::EditCount);
    EXPECT_EQ(field(ddf::IMONE::table_, ddf::IMONE::Uzdata), "2023.12.31");
}

// Every refusal writes nothing anywhere and leaves the memory as it was: an
// impossible date, a .pdb held by another workstation, an engine error.
TEST_F(LedgerParametersTest, ARefusedSaveWritesNothing) {
    struct Case {
        const char *name;
        std::function<void(const QString &dataFolder, LedgerParameters &)> spoil;
        int focus;           // the edit the failure names
        const char *message;  // start of the message shown
    };
    // February 2024 has 29 days, so the first date has the right form but doesn't exist; the
    // second fails on its form. The last two cases fail outside the edits, hence the focus of -1.
    // An empty message accepts any text.
    const Case cases[] = {
        {"impossible date", [](const QString &, LedgerParameters &m) { m.edits[LedgerParameters::CheckTo] = "2024.02.30"; },
         LedgerParameters::CheckTo, "Klaidinga data: 2024.02.30"},
        {"date of a wrong form", [](const QString &, LedgerParameters &m) { m.edits[LedgerParameters::ClosingDate] = "24.1.1"; },
         LedgerParameters::ClosingDate, "Klaidinga data: 24.1.1"},
        {".pdb held by another workstation", [](const QString &, LedgerParameters &) {}, -1,
         "Duomenų bazės nustatymų failą "},
        {"a table missing", [](const QString &folder, LedgerParameters &) { db::Folder::dropTable(folder, ddf::PIRKSASK::table_); },
         -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case its own database and clean settings, needed because one case drops a
        // table. The prompter is a member and survives this, so its questions are cleared by hand
        // further down.
        TearDown();
        SetUp();
        // Differs from the E1 that the filled model carries, so a write that slipped through would
        // show in the bytes.
        writePdb("TIK_DATA", "E1", "2000.01.01");
        const QByteArray pdbBefore = pdbBytes();
        LedgerParameters m = filled();
        // Keeps the wait for the held file short, so that case fails quickly.
        m.pdbWaitMs = 100;
        // Spoiled only after the load, which needs the tables whole and would overwrite a bad
        // edit.
        c.spoil(dataFolder(), m);
        int lockFd = -1;
        // True only for the case whose name starts with ".pdb"; renaming that case would turn its
        // lock off.
        if (std::string(c.name).rfind(".pdb", 0) == 0) {
            lockFd = ::open(QFile::encodeName(ini::IniFile::lockPathFor(pdbPath())).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            struct flock fl {};
            fl.l_type = F_WRLCK;
            // The lock belongs to this open file description, so it conflicts with another open of
            // the file even within the same process. An ordinary fcntl lock is owned by the
            // process and would not stop the save. The zeroed structure covers the whole file and
            // supplies the zero pid this command requires.
            ASSERT_EQ(::fcntl(lockFd, F_OFD_SETLK, &fl), 0);
        }
        EXPECT_EQ(m.save(), c.focus);
        // Closing the descriptor releases the lock. The variable keeps its number and later marks
        // this case for the retry.
        if (lockFd >= 0) ::close(lockFd);
        // Must stop the test on failure, because the next check indexes the first question.
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_TRUE(prompter.asked[0].text.startsWith(QString::fromUtf8(c.message)))
            << prompter.asked[0].text.toStdString();
        prompter.asked.clear();
        // The sales table has no row before a save, so finding one would mean that part of a
        // refused save was kept, for instance when the purchase table is missing.
        EXPECT_EQ(field(ddf::PARDSASK::table_, ddf::PARDSASK::Fdata), "<no row>");
        EXPECT_EQ(field(ddf::IMONE::table_, ddf::IMONE::Uzdata), "");
        EXPECT_EQ(pdbBytes(), pdbBefore);
        EXPECT_EQ(core::companySettings().TIK_DATA_E1, "");
        EXPECT_FALSE(core::companySettings().OperPadalinys);
        EXPECT_EQ(core::dateTexts().OperationNumberSetting, 0);
        // The same values save once the cause is gone.
        if (lockFd >= 0) {
            // Retries with the same object, without a reload or new edits.
            EXPECT_EQ(m.save(), LedgerParameters::EditCount);
            EXPECT_EQ(pdb("TIK_DATA", "E1"), "2024.02.01");
        }
    }
}

}  // namespace
