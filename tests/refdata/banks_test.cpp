/*
 * Runs the bank card and the bank export against a banks.db holding one row, 70440 "Bankas", put
 * there before each test. The card test takes a single model through a refused copy, a cancelled
 * question, a save under a new code and a deletion, so each step starts from what the previous one
 * left. The export test reads the written workbook back cell by cell.
 */
#include "refdata/banks.h"

#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/process/launcher.h"
#include "refdata/refdata_fixture.h"
#include "support/xlsx_reader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Banks : public refdatatest::DataFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        emptyTables({"banks.db"});
        add("banks.db", {{"BankCode", "70440"}, {"BankInfo", "Bankas"}});
    }
    core::DictionaryCardModel card() { return core::DictionaryCardModel(refdata::banksDescription(), dataFolder()); }
};

TEST_F(Banks, ACopySavedUnchangedIsRefusedWithTheBanksOwnMessage) {
    core::DictionaryCardModel m = card();
    ASSERT_TRUE(m.load("70440"));
    m.startCopy();
    // The copy still has code 70440, which is already stored.
    EXPECT_EQ(m.save(), core::DictionaryCardModel::SaveResult::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Tokiu kodu bankas jau yra."});
    EXPECT_TRUE(m.isModified());
    // The bank's own questions.
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Cancel};
    EXPECT_EQ(m.resolvePending(), core::DictionaryCardModel::Pending::Stay);
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar išsaugoti šį banką?"});
    // A new code turns the pending copy into a second row, so the removal below must take 73000
    // and leave 70440.
    m.setText("BankCode", "73000");
    ASSERT_EQ(m.save(), core::DictionaryCardModel::SaveResult::Saved);
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    EXPECT_TRUE(m.remove());
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai norite pašalinti šį banką?"});
    EXPECT_EQ(refdata::bankName(dataFolder(), "73000"), "");
    EXPECT_EQ(refdata::bankName(dataFolder(), "70440"), "Bankas");
}

TEST_F(Banks, ABankWithoutSwiftIsExported) {
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString file = refdata::ExportBanks(dataFolder(), QStringLiteral("Bankai"));
    // The session outlives this test, while its temporary directory does not.
    core::session().workFolder.clear();
    testsupport::XlsxFile x(file);
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("C1").text, "S.W.I.F.T.");
    EXPECT_EQ(s.cell("A2").text, "70440");
    EXPECT_EQ(s.cell("B2").text, "Bankas");
    // Row 1 holds headings and row 2 the only bank.
    EXPECT_EQ(s.cell("A3").type, testsupport::XlsxCell::Missing);
}

}  // namespace
