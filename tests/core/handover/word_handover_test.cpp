/*
 * Checks how document texts and detail rows are written into an export ini file and how that file
 * is then handed to an exporter program or a registered command. The fixture puts the work folder
 * and the program folder inside a temporary directory and swaps in a recording launcher and a
 * scripted prompter, so the tests can compare file bytes, launches and messages. The file is built
 * in a fixed order: creating it starts it afresh, then the texts and the container pages are
 * appended. Folders, commands and session are global state, which is why TearDown puts them back.
 */
#include "core/app_paths.h"
#include "core/commands.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/word_handover.h"
#include "platform/process/launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using process::RecordingLauncher;
using process::StartResult;

namespace {

// A file that cannot be opened reads as "<missing>" rather than as an empty array, so a file that
// was not written cannot pass for an empty one.
QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class WordHandover : public ::testing::Test {
protected:
    void SetUp() override {
        core::session().workFolder = dir_.filePath(QStringLiteral("Temp"));
        QDir().mkpath(core::session().workFolder);
        QDir().mkpath(dir_.filePath(QStringLiteral("Programa")));
        core::setProgramFolder(dir_.filePath(QStringLiteral("Programa")));
    }
    void TearDown() override {
        core::setProgramFolder(QString());
        core::commands().clear();
        core::resetSession();
    }

    QByteArray ini() const { return readBytes(core::wordExportIniPath()); }

    // The owner's execute bit is the only difference between the two variants. A failed ASSERT in
    // here leaves just this helper; the calling test carries on.
    void placeExporter(bool executable) {
        QFile f(core::nativeWordExporterPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        QFile::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (executable) p |= QFileDevice::ExeOwner;
        f.setPermissions(p);
    }

    QTemporaryDir dir_;
    RecordingLauncher launcher_;
    // Declared after the launcher it points to: members are destroyed in reverse order, so the
    // scope ends while its launcher still exists. The prompter pair below keeps the same order.
    process::ScopedLauncher scopedLauncher_{&launcher_};
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scopedPrompter_{&prompter_};
};

// A document with header texts and three detail rows, the second empty,
// as the exporter reads it: Windows-1257, CR LF.
TEST_F(WordHandover, TheFileMatchesItsGoldenCopy) {
    const QString golden = QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/word_handover/KINT.INI");
    // Two unreadable files would both read as "<missing>" and compare equal, so the golden copy
    // has to exist before the comparison means anything.
    ASSERT_TRUE(QFile::exists(golden)) << golden.toStdString();

    // One entry longer than the slot count, to make room for a text past the last slot at index
    // 200.
    QStringList row1(core::kWordDetailSlots + 1);
    row1[0] = QStringLiteral("P-001");
    row1[1] = QStringLiteral("Šaldytuvas „Šiaurė“\n[A++]");
    row1[2] = QStringLiteral("Text9=x");
    row1[199] = QStringLiteral("paskutinis");
    row1[200] = QStringLiteral("slot 201 is no slot");
    ASSERT_TRUE(core::CreateWordExportIni());
    ASSERT_TRUE(core::WriteTextsToWordIni({QStringLiteral("UAB „Ąžuolas“"), QString(),
                                           QStringLiteral("Vilnius,\r\nGedimino pr. 1 – 5"),
                                           QStringLiteral("Sąskaita faktūra Nr. ABC-0042"), QString(),
                                           QStringLiteral("1 234,50")}));
    ASSERT_TRUE(core::WriteContainerPageToWordIni(row1, 1));
    ASSERT_TRUE(core::WriteContainerPageToWordIni(QStringList(core::kWordDetailSlots), 2));
    // A row may be shorter than the slot count; this page passes a single text, with characters
    // that have a meaning in ini files.
    ASSERT_TRUE(core::WriteContainerPageToWordIni({QStringLiteral("Ūkinės prekės ;=\"kabutės\"")}, 3));
    EXPECT_EQ(ini(), readBytes(golden));
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(WordHandover, EmptyTextsAndRowsWriteOnlyTheirSectionLines) {
    ASSERT_TRUE(core::CreateWordExportIni());
    EXPECT_EQ(ini(), QByteArray("\r\n"));
    // Each section opens with an empty line of its own, and empty texts leave no "TextN=" line
    // behind. The page number becomes part of the section name, so page 7 below gives [KINT7].
    ASSERT_TRUE(core::WriteTextsToWordIni({QString(), QString(), QString()}));
    EXPECT_EQ(ini(), QByteArray("\r\n\r\n[KINT]\r\n"));
    ASSERT_TRUE(core::WriteContainerPageToWordIni(QStringList(core::kWordDetailSlots), 7));
    EXPECT_EQ(ini(), QByteArray("\r\n\r\n[KINT]\r\n\r\n[KINT7]\r\n"));
    // A new document starts the file again.
    ASSERT_TRUE(core::CreateWordExportIni());
    EXPECT_EQ(ini(), QByteArray("\r\n"));
}

TEST_F(WordHandover, ALineBreakNeverStartsALine) {
    // CR LF counts as one break and becomes one blank, while two LF become two. Left in place, the
    // breaks in "x\n[KINT]\nText1=y" would open a second section and add a key. The "%1 %2" case
    // shows that placeholders in a text come through unfilled.
    const struct {
        QString value;
        QByteArray line;
    } cases[] = {
        {QStringLiteral("a\r\nb"), "Text0=a b"},
        {QStringLiteral("a\nb"), "Text0=a b"},
        {QStringLiteral("a\rb"), "Text0=a b"},
        {QStringLiteral("a\n\nb"), "Text0=a  b"},
        {QStringLiteral("x\n[KINT]\nText1=y"), "Text0=x [KINT] Text1=y"},
        {QStringLiteral("\n"), "Text0= "},
        {QStringLiteral("100 %1 %2"), "Text0=100 %1 %2"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(core::CreateWordExportIni());
        ASSERT_TRUE(core::WriteTextsToWordIni({c.value}));
        EXPECT_EQ(ini(), QByteArray("\r\n\r\n[KINT]\r\n") + c.line + "\r\n") << c.value.toStdString();
    }
}

TEST_F(WordHandover, AnUnwritableWorkFolderGivesAMessage) {
    // This folder is not created, so neither call can write its file, and each puts up a message
    // of its own.
    core::session().workFolder = dir_.filePath(QStringLiteral("nera"));
    EXPECT_FALSE(core::CreateWordExportIni());
    EXPECT_FALSE(core::WriteTextsToWordIni({QStringLiteral("a")}));
    ASSERT_EQ(prompter_.asked.size(), 2u);
    EXPECT_EQ(prompter_.asked[0].kind, core::MessageKind::Error);
    EXPECT_TRUE(prompter_.asked[0].text.startsWith(QStringLiteral("Negaliu įrašyti failo ") + core::wordExportIniPath()));
}

TEST_F(WordHandover, TheNativeExporterStartsWithItsArgumentList) {
    placeExporter(true);
    EXPECT_TRUE(core::wordHandoverAvailable());
    EXPECT_TRUE(core::StartWordExport());
    ASSERT_EQ(launcher_.calls.size(), 1u);
    const RecordingLauncher::Call &call = launcher_.calls[0];
    EXPECT_EQ(call.kind, RecordingLauncher::Call::Start);
    EXPECT_EQ(call.path, core::nativeWordExporterPath());
    // Each switch and its path form a single argument with no blank between them, and the folder
    // after /D ends with a slash.
    EXPECT_EQ(call.arguments, (QStringList{QStringLiteral("/I") + core::session().workFolder + QStringLiteral("/KINT.INI"),
                                           QStringLiteral("/D") + core::programFolder() + u'/'}));
    EXPECT_TRUE(prompter_.asked.empty());

    // The launcher now reports a failure, which must come back as false together with a message
    // naming the program.
    launcher_.startResult = StartResult::Failed;
    EXPECT_FALSE(core::StartWordExport());
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].text,
              QStringLiteral("Nepavyko paleisti programos %1.").arg(core::nativeWordExporterPath()));
}

TEST_F(WordHandover, WithoutTheExporterTheModulesHandoverOrAMessage) {
    placeExporter(false);  // present but not a program
    EXPECT_FALSE(core::wordHandoverAvailable());
    EXPECT_FALSE(core::StartWordExport());
    EXPECT_TRUE(launcher_.calls.empty());
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].text, QStringLiteral("Dokumento perduoti į tekstų rengyklę negalima: programos "
                                                      "kataloge nėra perdavimo programos wordexp."));

    QString handed;
    // The command holds a reference to a local of this test, so it must not stay registered for
    // the next one; TearDown clears the list.
    core::commands().add(QString::fromLatin1(core::kWordHandoverCommand),
                         [&](const QString &iniPath) { handed = iniPath; });
    EXPECT_TRUE(core::wordHandoverAvailable());
    EXPECT_TRUE(core::StartWordExport());
    EXPECT_EQ(handed, core::wordExportIniPath());
    EXPECT_TRUE(launcher_.calls.empty());
}

}  // namespace
