// The contract analysis export by keys: it opens on the work folder, the
// income period typed, Enter on "Eksportuoti" writes the nine files, says
// so and closes; an emptied folder is said and the window stays.
#include "exchange/ui/contract_analysis_window.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/company_session.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// TARVEL_SHOTS=<folder>: a picture of the window as the test leaves it.
void contractShot(QWidget *w, const char *name) {
    // Active only when the variable is set, so ordinary runs write no pictures.
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
        w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// No rows are added to the tables here, so the test checks the window's behaviour and the presence
// of files, not what they contain.
class ContractAnalysisWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // Factories live in a shared registry; it is emptied before registering and again in
        // TearDown so that tests do not affect one another.
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Opens the window by its class name through the registry. The result is null if nothing
    // opened or the class is another one, and the caller has to check it.
    exchange::TfEksportSutart *open() {
        QWidget *opened = (
            core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfEksportSutart")), nullptr));
        if (opened) {
            opened->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(opened));
        }
        return qobject_cast<exchange::TfEksportSutart *>(opened);
    }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(ContractAnalysisWindowTest, FilesWrittenIntoTheWorkFolder) {
    // Held in QPointer because the window deletes itself after a successful export, and a plain
    // pointer would then dangle.
    QPointer<exchange::TfEksportSutart> w = open();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Duomenų eksportas sutarčių analizei"));
    // Nothing is stored yet, so the folder proposed is the work folder given to StartSession.
    EXPECT_EQ(w->folderEdit()->text(), work_.path());
    w->folderEdit()->setFocus();
    // With the proposal removed the export is refused with a message, and the window has to
    // survive for the second attempt.
    w->folderEdit()->clear();
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Nenurodytas eksporto failų adresas!")});
    ASSERT_FALSE(w.isNull());
    w->folderEdit()->setFocus();
    QTest::keyClicks(w->folderEdit(), work_.path());
    QTest::keyClick(w->folderEdit(), Qt::Key_Tab);
    // Whatever period the box holds is selected first, so the typed one replaces it instead of
    // being added to it.
    w->periodEdit()->selectAll();
    QTest::keyClicks(w->periodEdit(), QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(w->periodEdit(), Qt::Key_Tab);
    // Tab from the period leads straight to the export button, so the Enter below goes where a
    // person's would.
    EXPECT_EQ(w->focusWidget(), w->exportButton());
    contractShot(w, "TfEksportSutart");
    QTest::keyClick(w->exportButton(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų eksportas baigtas."));
    // The deletion requested on closing waits as a posted event; it is delivered by hand because
    // the test runs no event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // A sample of four of the files; the name is printed on failure to show which one is missing.
    for (const char *name : {"PSKSASK.TXT", "Padal.TXT", "PSKSUTART.TXT", "PSKPAJ.TXT"})
        EXPECT_TRUE(QFile::exists(QDir(work_.path()).filePath(QString::fromLatin1(name)))) << name;
    // Read back from disk after the window is gone: the folder used is kept for the next opening.
    EXPECT_EQ(ini::IniFile(pdbPath()).readString(QStringLiteral("EksportSutart"), QStringLiteral("Adresas")), work_.path());
}

}  // namespace
