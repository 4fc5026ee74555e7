/*
 * Checks how Tarvel.ini is read into ProgramSettings and how the settings window changes it. The
 * window fills its two boxes from the file and marks itself changed on a click; closing it then
 * asks whether to save, and just a Yes writes the file and brings the restart note. Each test has
 * its own program folder, so the files do not mix. A scripted prompter gives the answers and
 * records what was asked.
 */
#include "core/program_settings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QToolButton>

#include "core/ui/program_settings_window.h"
#include "core/prompter.h"
#include "core/core_test_support.h"
#include "platform/ini/ini_file.h"

namespace {

using coretest::readFile;
using coretest::TempProgramFolder;
using coretest::writeFile;

TEST(ProgramSettings, MissingFileGivesDefaults) {
    TempProgramFolder folder;
    const core::ProgramSettings p = core::readProgramSettings();
    // A missing file is no error: OneInstance is on by default, the other flags are off and the
    // name is empty.
    EXPECT_TRUE(p.OneInstance);
    EXPECT_FALSE(p.PAGRBAZE);
    EXPECT_TRUE(p.PAVADINIMAS.isEmpty());
    EXPECT_FALSE(p.BLOGAI);
}

TEST(ProgramSettings, ValuesAndNonNumbers) {
    struct Case {
        QByteArray body;
        bool oneInstance, pagrbaze, blogai;
    };
    // A number other than 0 counts as on, so 5 and -1 both give true. Text or an empty value falls
    // back to the key's own default, which is why "ne" still leaves OneInstance true while "taip"
    // leaves PAGRBAZE false.
    const Case cases[] = {
        {"OneInstance=0\r\nPAGRBAZE=1\r\nBLOGAI=1\r\n", false, true, true},
        {"OneInstance=5\r\nPAGRBAZE=-1\r\nBLOGAI=0\r\n", true, true, false},
        {"OneInstance=ne\r\nPAGRBAZE=taip\r\nBLOGAI=x\r\n", true, false, false},
        {"OneInstance=\r\nPAGRBAZE=\r\nBLOGAI=\r\n", true, false, false},
    };
    for (const Case &c : cases) {
        // A new folder for each case, so no value is left from the file before.
        TempProgramFolder folder;
        writeFile(folder.file("Tarvel.ini"),
                  "[PROGRAM]\r\n" + c.body + "PAVADINIMAS=/duomenys/Imone.pdb\r\n");
        const core::ProgramSettings p = core::readProgramSettings();
        EXPECT_EQ(p.OneInstance, c.oneInstance) << c.body.constData();
        EXPECT_EQ(p.PAGRBAZE, c.pagrbaze) << c.body.constData();
        EXPECT_EQ(p.BLOGAI, c.blogai) << c.body.constData();
        EXPECT_EQ(p.PAVADINIMAS, QStringLiteral("/duomenys/Imone.pdb"));
    }
}

// The settings window over a Tarvel.ini, closed the way the user closes it.
class ProgramSettingsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The file has to be there before a test creates the window, whose boxes show its content.
        writeFile(folder_.file("Tarvel.ini"), original_);
        // The previous prompter is kept and put back in TearDown, before prompter_ is destroyed
        // with the fixture.
        prev_ = core::setPrompter(&prompter_);
    }
    void TearDown() override { core::setPrompter(prev_); }

    void closeWindow(core::TPoFProgramosParam *w) {
        // Turns null when the window is destroyed, so the deletion can be checked without touching
        // freed memory. Callers must read what they need from the window before this call.
        QPointer<core::TPoFProgramosParam> alive(w);
        w->close();
        // Closing just schedules the deletion. No event loop runs here, so the deferred delete is
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());  // freed when closed
    }
    QByteArray iniText() const { return readFile(folder_.file("Tarvel.ini")); }

    TempProgramFolder folder_;
    // Compared byte for byte where nothing may be written, so even a rewrite with the same values
    // in another layout would fail.
    const QByteArray original_ =
        "[PROGRAM]\r\nPAGRBAZE=0\r\nOneInstance=1\r\nPAVADINIMAS=x.pdb\r\n";
    core::ScriptedPrompter prompter_;
    core::Prompter *prev_ = nullptr;
};

const QString kSaveQuestion = QStringLiteral("Parametrai buvo pakeisti. Išsaugoti?");
const QString kRestartNote = QStringLiteral("Parametrai pradės veikti paleidus programą iš naujo.");

TEST_F(ProgramSettingsWindow, BoxesShowTheFile) {
    auto *w = new core::TPoFProgramosParam;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Programos parametrai"));
    EXPECT_EQ(w->CheckBoxPaskutine->text(), QStringLiteral("Atidaryti paskutinę duomenų bazę"));
    EXPECT_EQ(w->CheckBoxOneInstance->text(), QStringLiteral("Viena programos kopija atmintyje"));
    EXPECT_FALSE(w->CheckBoxPaskutine->isChecked());
    EXPECT_TRUE(w->CheckBoxOneInstance->isChecked());
    // Filling the boxes from the file must not count as a change by the user.
    EXPECT_FALSE(w->changed());
    closeWindow(w);
}

TEST_F(ProgramSettingsWindow, CloseWithoutChangeAsksNothing) {
    closeWindow(new core::TPoFProgramosParam);
    EXPECT_TRUE(prompter_.asked.empty());
    EXPECT_EQ(iniText(), original_);
}

TEST_F(ProgramSettingsWindow, ChangeAnsweredNoOrCancelLeavesTheFile) {
    // Cancel acts like No here: the change is dropped and the window still closes, since
    // closeWindow() expects it to be freed.
    for (core::Answer a : {core::Answer::No, core::Answer::Cancel}) {
        // Both passes share one prompter; without clearing, the second would see the question of
        // the first as well.
        prompter_.asked.clear();
        prompter_.answers = {a};
        auto *w = new core::TPoFProgramosParam;
        w->CheckBoxOneInstance->click();
        EXPECT_TRUE(w->changed());
        closeWindow(w);
        EXPECT_EQ(prompter_.texts(), QStringList{kSaveQuestion});
        EXPECT_EQ(iniText(), original_);
    }
}

TEST_F(ProgramSettingsWindow, ChangeAnsweredYesWritesBothAndTellsOfTheRestart) {
    // One answer is enough for two prompts: the question uses it and the restart note needs none.
    prompter_.answers = {core::Answer::Yes};
    auto *w = new core::TPoFProgramosParam;
    // The two clicks reverse both values of the file: PAGRBAZE goes from 0 to 1 and OneInstance
    // from 1 to 0.
    w->CheckBoxPaskutine->click();
    w->CheckBoxOneInstance->click();
    // Written meanwhile by the close of a database.
    ini::IniFile(folder_.file("Tarvel.ini")).writeString("PROGRAM", "PAVADINIMAS", "y.pdb");
    closeWindow(w);
    EXPECT_EQ(prompter_.texts(), (QStringList{kSaveQuestion, kRestartNote}));
    // Stops the test here if a prompt is lacking, since the next lines index into the list.
    ASSERT_EQ(prompter_.asked.size(), 2u);
    EXPECT_EQ(prompter_.asked[0].window, core::PromptWindow::CodedQuestion);
    EXPECT_EQ(prompter_.asked[1].window, core::PromptWindow::CodedMessage);
    const core::ProgramSettings p = core::readProgramSettings();
    EXPECT_TRUE(p.PAGRBAZE);
    EXPECT_FALSE(p.OneInstance);
    // The file held x.pdb when the window opened. Finding y.pdb shows that saving leaves this key
    // alone and does not write back an older value.
    EXPECT_EQ(p.PAVADINIMAS, QStringLiteral("y.pdb"));
    const QByteArray text = iniText();
    EXPECT_TRUE(text.contains("PAGRBAZE=1")) << text.constData();
    EXPECT_TRUE(text.contains("OneInstance=0")) << text.constData();
}

TEST_F(ProgramSettingsWindow, RepairButtonsSayTheyAreNotAvailable) {
    auto *w = new core::TPoFProgramosParam;
    EXPECT_EQ(w->SpeedButton4->text(), QStringLiteral("1"));
    EXPECT_EQ(w->SpeedButton1->text(), QStringLiteral("2"));
    EXPECT_EQ(w->SpeedButton2->text(), QStringLiteral("T"));
    EXPECT_EQ(w->SpeedButton4->toolTip(), QStringLiteral("Ataskaitą į CSV formatą"));
    EXPECT_EQ(w->SpeedButton2->toolTip(), QStringLiteral("Fakturu pertvirtinimas"));
    EXPECT_TRUE(w->SpeedButton1->isHidden());
    // The handlers are called directly, which reaches the hidden button's too.
    w->SpeedButton4Click();
    w->SpeedButton1Click();
    w->SpeedButton2Click();
    const QString na = QStringLiteral("Ši funkcija dar neprieinama.");
    EXPECT_EQ(prompter_.texts(), (QStringList{na, na, na}));
    closeWindow(w);
}

}  // namespace
