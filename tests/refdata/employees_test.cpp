/*
 * Tests the employee card and the spreadsheet export over a table of employees that starts empty.
 * The first test walks one card through a chain of saves in which each step builds on the codes
 * stored before it. The second exports two employees and reads the workbook back cell by cell.
 */
#include "refdata/employees.h"

#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/process/launcher.h"
#include "refdata/refdata_fixture.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using core::DictionaryCardModel;
using Save = core::DictionaryCardModel::SaveResult;

namespace {

class Employees : public refdatatest::DataFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        emptyTables({"asmenys.db"});
    }
    DictionaryCardModel card() { return DictionaryCardModel(refdata::employeesDescription(), dataFolder()); }
};

TEST_F(Employees, CodesFollowTheLastOneAndAnExistingCodeIsRefused) {
    DictionaryCardModel m = card();
    m.startNew();
    EXPECT_EQ(m.value("Kodas").toInt(), 1);
    EXPECT_TRUE(m.isModified());  // a proposed code is a change
    m.setText("Pava", QStringLiteral("Jonaitis, Jonas"));
    ASSERT_EQ(m.save(), Save::Saved);

    m.startNew();
    EXPECT_EQ(m.value("Kodas").toInt(), 2);
    // Replaces the proposed 2 with a code that is already stored. The refusal must leave the typed
    // name in the card.
    m.setText("Kodas", "1");
    m.setText("Pava", QStringLiteral("Petraitis, Petras"));
    EXPECT_EQ(m.save(), Save::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Kodas 1 jau yra!"});
    EXPECT_TRUE(m.isModified());
    EXPECT_EQ(m.text("Pava"), "Petraitis, Petras");

    prompter_.asked.clear();
    EXPECT_EQ(m.setText("Kodas", "x1"), "1");  // not a number: refused, the code stays
    EXPECT_EQ(prompter_.asked.size(), 1u);
    m.setText("Kodas", "");
    // Cleared after the edit, so the list checked below holds only what the save itself reported.
    prompter_.asked.clear();
    EXPECT_EQ(m.save(), Save::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Klaidingas  kodas!"});
    m.setText("Kodas", "7");
    ASSERT_EQ(m.save(), Save::Saved);
    // The proposal is the highest code plus one, 7 + 1 = 8; the unused codes 2 to 6 are not filled
    // in.
    EXPECT_EQ(refdata::nextEmployeeCode(dataFolder()), 8);
}

TEST_F(Employees, ExportKeepsCodesAsTextInTheListOrder) {
    // Code order and name order are opposite here, so sorting by Pava has to swap the rows. The
    // account 0101 would lose its leading zero if it were written as a number.
    for (auto [code, name, account] : {std::tuple{1, "Žukas, Ž.", "2441"}, std::tuple{2, "Adomaitis, A.", "0101"}})
        testsupport::InsertRow(dataFolder(), QStringLiteral("asmenys.db"),
                               {{"Kodas", code}, {"Pava", QString::fromUtf8(name)}, {"Bsask", QString(account)}});
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString file = refdata::ExportEmployees(dataFolder(), QStringLiteral("Įmonės darbuotojai"), "Pava");
    // The session outlives this test, so the folder is reset before the first assert that could
    // leave the function early.
    core::session().workFolder.clear();
    ASSERT_TRUE(QFileInfo(file).fileName().startsWith("ASM"));
    testsupport::XlsxFile x(file);
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("B1").text, "Vardas, pavardė");
    EXPECT_EQ(s.cell("F1").text, "Avanso sąskaita");
    EXPECT_EQ(s.cell("B2").text, "Adomaitis, A.");
    EXPECT_EQ(s.cell("F2").text, "0101");
    EXPECT_EQ(s.cell("F2").type, testsupport::XlsxCell::Text);
    EXPECT_EQ(s.cell("B3").text, "Žukas, Ž.");
    EXPECT_EQ(x.format(0, "A1").vertical, "center");
}

}  // namespace
