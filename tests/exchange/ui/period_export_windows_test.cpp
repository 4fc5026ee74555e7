// The period CSV exports by keys and mouse on the registered windows: the
// period typed, the folder chosen with its button, "Eksportuoti" writes the
// file and says message 35; a folder that does not exist says 42; the folder
// is remembered, each window under its own section.
#include "exchange/ui/period_export_windows.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Runs the registered period export windows against one payment and compares the files they write
// byte by byte. SetUp points the session at the fixture's folders and ini file, registers the
// windows and stores a payment head with one line; open() then creates a window by its class name.
// The tests type a period around the payment's date, export into out_ and read the file back.
// Closing and reopening a window shows whether its folder was kept in the shared ini file.
class PeriodExportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // Set before a window is opened, because open() passes no more than a class name and the
        // remembered folder has to land in this fixture's ini file.
        core::session().pdbPath = pdbPath();
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {"mok1.db", "mok2.db", "ipl1.db", "ipl2.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // Head and line share Mnum 1 and the date 2024.03.05, which lies inside the period
        // 240301-240331 that the tests type.
        testsupport::InsertRow(dataFolder(), QStringLiteral("mok1.db"),
                               {{"Mnum", 1}, {"Mbud", 1}, {"Mdata", "2024.03.05"}, {"Tpkodas", 5}, {"Tpoz", "T"}});
        // These values return in the exports: Suma 2.5 as 2.50 in both payment files, and
        // Istraipsnis 2.1 in the expenses file.
        testsupport::InsertRow(dataFolder(), QStringLiteral("mok2.db"),
                               {{"Mnum", 1}, {"FaktNr", 1}, {"Suma", 2.5}, {"Mdata", "2024.03.05"}, {"Tpoz", "T"},
                                {"Istraipsnis", "2.1"}, {"Pkodas", 1}});
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // W and className must name the same window. If they differ, or nothing is registered under
    // that name, the cast gives null and the caller's ASSERT_TRUE stops the test.
    template <class W = exchange::TfEksportMok>
    W *open(const char *className = "TfEksportMok") {
        return qobject_cast<W *>(
            core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(className)), nullptr));
    }
    QTemporaryDir work_;
    QTemporaryDir out_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(PeriodExportWindowTest, PeriodAndFolderThenExport) {
    exchange::TfEksportMok *w = open();
    ASSERT_TRUE(w);
    // A subfolder of out_ that is never created, so the first export must fail on the folder
    // although the period is good.
    w->folderEdit()->setText(out_.filePath(QStringLiteral("nera")));
    w->periodEdit()->setFocus();
    // The box opens with a period in it; selecting everything lets the typed text replace it.
    w->periodEdit()->selectAll();
    QTest::keyClicks(w->periodEdit(), QStringLiteral("240301-240331"));
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    // The short form has been expanded: 240301 became 2024.03.01 and 240331 became 2024.03.31.
    EXPECT_EQ(w->periodEdit()->text(), QStringLiteral("2024.03.01-2024.03.31"));
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Klaidingas failų katalogas")});

    // Stands in for the folder dialog, which would otherwise wait for a person. The lambda hands
    // back out_, a folder that does exist.
    w->chooseFolder = [&](const QString &) { return out_.path(); };
    QTest::mouseClick(w->folderButton(), Qt::LeftButton);
    EXPECT_EQ(w->folderEdit()->text(), out_.path());
    w->exportButton()->setFocus();
    QTest::keyClick(w->exportButton(), Qt::Key_Return);
    // The list still holds the folder error from the first try, so just the newest message is
    // compared.
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų importas įvykdytas."));
    // The file name carries the short form of the period even though the box now shows the long
    // one.
    const QString file = QDir(out_.path()).filePath(QStringLiteral("XATS240301-240331.csv"));
    EXPECT_EQ(w->lastFile(), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole content is compared, so a changed separator, number of decimals or line ending
    // fails here. Tpkodas 5 and the date come from the payment stored in SetUp.
    EXPECT_EQ(f.readAll(), QByteArray("2;1;5;1_1;2024.03.05;;;;LTL;0.00000000;0.00;2.50;;;\r\n"));
    w->close();

    exchange::TfEksportMok *again = open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->folderEdit()->text(), out_.path());
    again->close();
}

TEST_F(PeriodExportWindowTest, ExpensesByKeys) {
    // The type and the class name are both given because open() defaults to the payments window.
    auto *w = open<exchange::TfEksportKFIslaid>("TfEksportKFIslaid");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kasinių ir faktinių išlaidų eksportas"));
    EXPECT_TRUE(w->folderEdit()->text().isEmpty());  // the payments window's folder is not its own
    w->periodEdit()->setFocus();
    w->periodEdit()->selectAll();
    QTest::keyClicks(w->periodEdit(), QStringLiteral("240301-240331"));
    QTest::keyClick(w->periodEdit(), Qt::Key_Tab);
    QTest::keyClicks(w->folderEdit(), out_.path());
    w->exportButton()->setFocus();
    QTest::keyClick(w->exportButton(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenų importas įvykdytas.")});
    // Here the name carries the period with full dates, unlike the short form in the payments
    // file.
    const QString file = QDir(out_.path()).filePath(QStringLiteral("DVT2024.03.01-2024.03.31.csv"));
    EXPECT_EQ(w->lastFile(), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(";;2.1;1;2.50;0.00;\r\n"));
    w->close();
    // The first window was closed before this one opens, so the folder it shows comes from the
    // stored settings.
    auto *again = open<exchange::TfEksportKFIslaid>("TfEksportKFIslaid");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->folderEdit()->text(), out_.path());
    again->close();
}

// First a department text that is no plain code is refused with nothing written, then department 3
// is exported. The payment from SetUp plays no part in the expected result.
TEST_F(PeriodExportWindowTest, WriteOffsByKeysCloseTheWindow) {
    db::Folder::emptyTable(dataFolder(), QStringLiteral("Padal.db"));
    testsupport::InsertRow(dataFolder(), QStringLiteral("Padal.db"), {{"Kodas", 3}, {"Pava", "Sandėlis"}});
    // A QPointer because a finished export closes the window, which may then be deleted while the
    // test still looks at it.
    QPointer<exchange::TfEksportTransport> w = open<exchange::TfEksportTransport>("TfEksportTransport");
    ASSERT_TRUE(w);
    w->folderEdit()->setText(out_.path());
    w->periodEdit()->selectAll();
    QTest::keyClicks(w->periodEdit(), QStringLiteral("240301-240331"));
    // Starts with the valid code 3, so taking just the leading digits would wrongly let it pass.
    QTest::keyClicks(w->departmentEdit(), QStringLiteral("3 or 1=1"));
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Klaidingas  padalinio  kodas!")});
    // The refusal must come before the file is created: not even an empty one may be left.
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
    w->departmentEdit()->clear();
    QTest::keyClicks(w->departmentEdit(), QStringLiteral("3"));
    w->exportButton()->setFocus();
    QTest::keyClick(w->exportButton(), Qt::Key_Return);
    // Nothing written off in March: the file stays empty, both messages said, the window closed.
    EXPECT_EQ(prompter_.texts().mid(1), (QStringList{QStringLiteral("Už nurodytą laikotarpį duomenų nėra."),
                                                     QStringLiteral("Duomenų eksportas baigtas.")}));
    QFile f(QDir(out_.path()).filePath(QStringLiteral("3TR2024.03.01_2024.03.31.csv")));
    // Checked apart from the size, because QFile::size() is 0 for a missing file too.
    ASSERT_TRUE(f.exists());
    EXPECT_EQ(f.size(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Passes whether the window was deleted on closing or merely hidden.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

}  // namespace
