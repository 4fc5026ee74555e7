/*
 * Opens the about window through the form registry inside a toolbar host and checks its texts, its
 * keys, its buttons and how it closes. The fixture points the program and work folders at
 * temporary directories and swaps in a scripted prompter, so notices are recorded instead of
 * shown. Two helpers, one counting child processes and one listing files, let a test prove that
 * the update buttons do nothing beyond giving a notice.
 */
#include "core/app_paths.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/about_window.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/ui_test_support.h"
#include "support/qstring_text.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

using testsupport::S;

// Processes whose parent is this one.
int childProcesses() {
    // Counts direct children only. A child that has ended but has not been waited for still has
    // its entry in /proc and is counted.
    int n = 0;
    const QString self = QString::number(getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // /proc also holds entries such as "self" and "sys"; only the numeric ones are processes.
        if (pid.isEmpty() || !pid.at(0).isDigit()) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and this open, so a file that cannot be read is
        // passed over and is not an error.
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QString line = QString::fromLatin1(stat.readAll());
        // pid (name) state ppid ...: the name may hold blanks, so read after ')'.
        const QStringList rest = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        // What follows the name starts like "S 1234 ...", so item 0 is the state and item 1 the
        // parent.
        if (rest.size() > 1 && rest[1] == self) ++n;
    }
    return n;
}

// Every file under the folders, with its size.
QStringList filesUnder(const QStringList &folders) {
    // Two lists differ when a file was added, removed, renamed or changed in size.
    QStringList out;
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            out << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size());
        }
    }
    // The iterator promises no order, and the lists are compared item by item.
    out.sort();
    return out;
}

// Gives each test a fresh session, its own folders and a registry that knows only the about
// window. The registry, session and program folder are shared by the whole process, so TearDown
// puts them back for the tests that follow.
class AboutWindow : public ui_test::ToolbarHostTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(programDir.isValid() && workDir.isValid());
        // Kept before it is overwritten, because TearDown has to restore it.
        previousProgramFolder = core::programFolder();
        core::setProgramFolder(programDir.path());
        core::resetSession();
        core::clearOwnHandlerTargets();
        core::session().workFolder = workDir.path();
        // Cleared before registering, so that no factory left by another test takes part.
        core::FormRegistry::instance().clearFactories();
        core::registerAboutWindow();
        ASSERT_TRUE(showHost());
    }
    void TearDown() override {
        // The host goes first, while the session and the program folder it was working with are
        // still in place.
        host.reset();
        core::FormRegistry::instance().clearFactories();
        core::clearOwnHandlerTargets();
        core::resetSession();
        core::setProgramFolder(previousProgramFolder);
    }
    // Gives null when the registry opens nothing or a window of another type, so callers check the
    // result before using it.
    core::TfrmAbout *open() {
        return dynamic_cast<core::TfrmAbout *>(core::FormRegistry::instance().open(QStringLiteral("TfrmAbout"), area));
    }
    QStringList lines(const core::TfrmAbout *w) const {
        return w->Memo1->toPlainText().split(QLatin1Char('\n'));
    }

    QTemporaryDir programDir;
    QTemporaryDir workDir;
    QString previousProgramFolder;
    core::ScriptedPrompter prompter;
    // Declared after prompter and therefore destroyed before it, so the scope never outlasts the
    // object it points to.
    core::ScopedPrompter scoped{&prompter};
};

TEST_F(AboutWindow, ShowsTheProductLineAndVersion) {
    core::TfrmAbout *w = open();
    ASSERT_NE(w, nullptr);
    // A second open must hand back the window that is already there.
    EXPECT_EQ(open(), w);  // one at a time
    EXPECT_EQ(w->windowTitle(), S("Apie programą"));
    EXPECT_EQ(w->property("helpContext").toInt(), 10011);
    EXPECT_EQ(lines(w), (QStringList{"DOVALT Rozarera", "", "4.48.150615.32bit", "",
                                     S("Linux versiją sukūrė Tarvel projektas.")}));
    EXPECT_TRUE(w->Memo1->isReadOnly());
    EXPECT_EQ(w->lblTitle->text(), QStringLiteral("DOVALT - apskaita"));
    EXPECT_EQ(w->lblTitleShadow->text(), w->lblTitle->text());
    // The shadow is the same text drawn at another place; at the same place one label would cover
    // the other.
    EXPECT_NE(w->lblTitleShadow->pos(), w->lblTitle->pos());
    QStringList four;
    for (const char *name : {"Label1", "Label2", "Label3", "Label4"})
        four << w->findChild<QLabel *>(QString::fromLatin1(name))->text();
    EXPECT_EQ(four, (QStringList{"Integruota", S("buhalterinės"), "apskaitos", "programa"}));
    QStringList items;
    for (int i = 0; i < w->cbPrisijungimas->count(); ++i) items << w->cbPrisijungimas->itemText(i);
    EXPECT_EQ(items, (QStringList{"", "Alternatyvus prisijungimas", "Alternatyvus prisijungimas 2"}));
    EXPECT_EQ(w->lblPrisijungimas->text(), QStringLiteral("Prisijungimas"));
    EXPECT_EQ(w->OKButton->text(), QStringLiteral("Gerai"));
    EXPECT_EQ(w->btnAtnaujintiInternetu->text(), QStringLiteral("Atnaujinimas internetu"));
    EXPECT_EQ(w->btnAtnaujintiTinklu->text(), S("Atnaujinimas iš lokalaus tinklo"));
    EXPECT_FALSE(w->Image1->pixmap().isNull());
}

TEST_F(AboutWindow, AltIShowsWhoBuiltTheModules) {
    core::TfrmAbout *w = open();
    ASSERT_NE(w, nullptr);
    w->Memo1->setFocus();
    // The key goes to the memo, which then shows a heading and eight modules, hence nine lines.
    QTest::keyClick(w->Memo1, Qt::Key_I, Qt::AltModifier);
    const QStringList credits = lines(w);
    ASSERT_EQ(credits.size(), 9);
    EXPECT_EQ(credits[0], S("Modulius sukūrė:"));
    EXPECT_EQ(credits[1], S("    1. Didžioji knyga - Tarvel projektas"));
    EXPECT_EQ(credits[7], S("    7. Sutartys - Tarvel projektas"));
    EXPECT_EQ(credits[8], S("    8. Pagalba - Tarvel projektas"));
}

TEST_F(AboutWindow, UpdateButtonsOnlySayHowTheProgramIsUpdated) {
    const QString online = S("Atnaujinimas internetu šioje programos versijoje negalimas. "
                             "Programa atnaujinama įdiegiant naują jos versiją.");
    const QString remote = S("Nuotolinės pagalbos programos šioje sistemoje nėra.");
    const QString network = S("Atnaujinimas iš lokalaus tinklo šioje programos versijoje negalimas. "
                              "Programa atnaujinama įdiegiant naują jos versiją.");
    // The chosen item matters for the internet button only: 0 and -1 (nothing chosen) give the
    // online text, 1 and 2 the one about remote help. The network button gives the same text for 0
    // and for 2.
    struct Case {
        int item;
        bool network;
        QString text;
    } cases[] = {
        {0, false, online}, {-1, false, online}, {1, false, remote},
        {2, false, remote}, {0, true, network},  {2, true, network},
    };
    core::TfrmAbout *w = open();
    ASSERT_NE(w, nullptr);
    const QStringList folders{programDir.path(), workDir.path()};
    // Taken once the window is open, so that nothing done by opening it is put down to the
    // buttons.
    const QStringList filesBefore = filesUnder(folders);
    const int childrenBefore = childProcesses();
    for (const Case &c : cases) {
        prompter.asked.clear();
        w->cbPrisijungimas->setCurrentIndex(c.item);
        (c.network ? w->btnAtnaujintiTinklu : w->btnAtnaujintiInternetu)->click();
        // Lets work queued by the click run before its effects are looked for.
        QApplication::processEvents();
        EXPECT_EQ(prompter.texts(), QStringList{c.text}) << c.item << c.network;
        // A notice, not a question the user must answer.
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].kind, core::MessageKind::Information);
        EXPECT_EQ(childProcesses(), childrenBefore) << c.item << c.network;
        // Also catches a process object that was never started or has already ended, which the
        // count of children would miss.
        EXPECT_TRUE(w->findChildren<QProcess *>().isEmpty());
    }
    EXPECT_EQ(filesUnder(folders), filesBefore);
    // The probe sees a child process when there is one.
    QProcess probe;
    probe.start(QStringLiteral("sleep"), {QStringLiteral("5")});
    // Where "sleep" cannot be started this check of the helper is skipped; it does not fail the
    // test.
    if (probe.waitForStarted()) {
        EXPECT_EQ(childProcesses(), childrenBefore + 1);
        probe.kill();
        // Waits for the killed child, so that it is gone before the QProcess object is destroyed.
        probe.waitForFinished();
    }
    // The program goes on: the window is still there.
    EXPECT_TRUE(w->isVisible());
}

TEST_F(AboutWindow, GeraiClosesAndFreesTheWindowAndTheToolbarIsOffMeanwhile) {
    // Counts the record actions that reach another form's handler; it has to stay 0 while the
    // about window is open.
    int served = 0;
    core::registerOwnHandlerTarget(QStringLiteral("Nurasymas"), [&served](core::RecordAction) { ++served; });
    core::session().ActiveFormName = QStringLiteral("Nurasymas");
    // Everything is switched on first, so the disabled actions seen below are the work of opening
    // the window.
    core::SetToolbarState(1, 1, 1, 1, 1, 1, 1, 1);
    // Turns null by itself when the window is destroyed, which tells a freed window from one that
    // is merely hidden.
    QPointer<core::TfrmAbout> w = open();
    ASSERT_FALSE(w.isNull());
    QApplication::processEvents();
    for (int a = 0; a < core::RecordActionCount; ++a)
        EXPECT_FALSE(toolbar->action(core::RecordAction(a))->isEnabled()) << a;
    // Triggering a disabled action does nothing, so it is enabled by force to show that the click
    // still does not get through to Nurasymas.
    toolbar->action(core::ActionGerai)->setEnabled(true);
    toolbar->action(core::ActionGerai)->trigger();
    EXPECT_EQ(served, 0);
    w->OKButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

}  // namespace
