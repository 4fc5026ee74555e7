// The built program run from the command line in batch mode, as the calling
// program runs it: without a display, and while another copy of the program
// runs for the same user.
#include "../purchases/journal_fixture.h"

#include "core/ui/startup.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QString standardError;
    QString failure;  // why it did not finish normally
};

// Points QDir::tempPath() (the single-instance guard's lock and socket) at a
// folder of the test's own while it lives.
class ScopedTempPath {
public:
    explicit ScopedTempPath(const QString &path) : previous_(qgetenv("TMPDIR")), had_(qEnvironmentVariableIsSet("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~ScopedTempPath() {
        if (had_)
            qputenv("TMPDIR", previous_);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray previous_;
    bool had_;
};

class BatchRunTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        ASSERT_TRUE(out_.isValid());
        ASSERT_TRUE(guardFolder_.isValid());
        ASSERT_TRUE(QFileInfo(program()).isExecutable()) << program().toStdString();
        journaltest::addGoldenInvoices(dataFolder());
        journaltest::addBatchUser(dataFolder(), pdbPath());
        db::Folder::release(dataFolder());
    }

    static QString program() {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Tarvel"));
    }
    QString outFile() const { return out_.filePath(QStringLiteral("zurnalas.txt")); }
    QStringList outFiles() const { return QDir(out_.path()).entryList(QDir::Files | QDir::Hidden); }

    // No display of any kind; Lithuanian number format; the guard's folder.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("lt_LT.UTF-8"));
        env.insert(QStringLiteral("TMPDIR"), guardFolder_.path());
        return env;
    }

    // Where a hung run stands, when a debugger is at hand.
    static QString stacksOf(qint64 pid) {
        QProcess gdb;
        gdb.start(QStringLiteral("gdb"), {QStringLiteral("-batch"), QStringLiteral("-p"), QString::number(pid),
                                          QStringLiteral("-ex"), QStringLiteral("thread apply all bt")});
        if (!gdb.waitForFinished(30000))
            return QString();
        return QStringLiteral("\nstacks:\n") + QString::fromLocal8Bit(gdb.readAllStandardOutput());
    }

    // Keeps this process's event loop going meanwhile, as a running copy does.
    static ProgramRun runProgram(const QStringList &arguments, const QProcessEnvironment &env) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program(), arguments);
        ProgramRun r;
        if (!p.waitForStarted(10000)) {
            r.failure = p.errorString();
            return r;
        }
        QElapsedTimer clock;
        clock.start();
        // The events processed here may take the program's end first; then
        // waitForFinished() answers false for good, so the state decides.
        while (p.state() != QProcess::NotRunning && !p.waitForFinished(20)) {
            QCoreApplication::processEvents();
            if (clock.elapsed() > 120000) {
                r.failure = QStringLiteral("timed out; standard error so far:\n") +
                            QString::fromUtf8(p.readAllStandardError()) + stacksOf(p.processId());
                p.kill();
                p.waitForFinished();
                return r;
            }
        }
        r.finished = p.exitStatus() == QProcess::NormalExit;
        r.exitCode = p.exitCode();
        r.standardError = QString::fromUtf8(p.readAllStandardError());
        if (!r.finished) r.failure = p.errorString() + QLatin1Char(' ') + r.standardError;
        return r;
    }

    QStringList exportArguments() const {
        return {pdbPath(), QStringLiteral("-pi_fakturu_eksp"), QString::fromLatin1(journaltest::kFrom),
                QString::fromLatin1(journaltest::kTo), outFile()};
    }

    QTemporaryDir out_;
    QTemporaryDir guardFolder_;
};

TEST_F(BatchRunTest, ExportRunsWithoutADisplayWhileAnotherCopyRuns) {
    ScopedTempPath temp(guardFolder_.path());
    core::SingleInstanceGuard running;
    ASSERT_TRUE(running.acquire());
    bool raised = false;
    QObject::connect(&running, &core::SingleInstanceGuard::activateRequested, [&] { raised = true; });

    const ProgramRun run = runProgram(exportArguments(), environment());
    ASSERT_TRUE(run.finished) << run.failure.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
    EXPECT_EQ(journaltest::readBytes(outFile()), journaltest::golden("purchase_journal_lt.txt"));
    EXPECT_FALSE(raised);

    // The same guard makes a normal start give way (exit code 0, the running
    // copy asked to come to the front): the batch run above ignored a live one.
    QProcessEnvironment windowed = environment();
    windowed.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProgramRun normal = runProgram({pdbPath()}, windowed);
    ASSERT_TRUE(normal.finished) << normal.failure.toStdString();
    EXPECT_EQ(normal.exitCode, 0);
    QElapsedTimer clock;
    clock.start();
    while (!raised && clock.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(raised);
}

// Without its file name or its batch user the run fails: non-zero exit code,
// a message on the standard error stream, no file.
TEST_F(BatchRunTest, FailuresEndWithACodeAMessageAndNoFile) {
    const struct {
        const char *name;
        bool dropUser;
        int dropArguments;
        const char *message;
    } cases[] = {
        {"no file name", false, 1,
         "Komandai -PI_FAKTURU_EKSP reikia trijų argumentų: data nuo, data iki (yyyy.mm.dd) ir failo vardas. "
         "Nurodyta argumentų: 2."},
        {"no batch user", true, 0, "Faile Imone.pdb nenurodytas paketinio darbo naudotojas ([SYSTEM] BATCHUSER)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dropUser) ini::IniFile(pdbPath()).deleteKey(QStringLiteral("SYSTEM"), QStringLiteral("BATCHUSER"));
        QStringList arguments = exportArguments();
        arguments = arguments.mid(0, arguments.size() - c.dropArguments);
        const ProgramRun run = runProgram(arguments, environment());
        ASSERT_TRUE(run.finished) << run.failure.toStdString();
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.standardError.contains(QString::fromUtf8(c.message))) << run.standardError.toStdString();
        EXPECT_TRUE(outFiles().isEmpty());
    }
}

// An output that is the company's own file, a folder or a device: exit code
// 1, a message, and every file as it was.
TEST_F(BatchRunTest, TheCompanysFilesAreNeverAnOutput) {
    const QString catalog = QDir(dataFolder()).filePath(db::Folder::catalogFileName());
    const QByteArray pdbBefore = journaltest::readBytes(pdbPath());
    const qint64 catalogSize = QFileInfo(catalog).size();
    const struct {
        const char *name;
        QString path;
        const char *message;
    } cases[] = {
        {"catalog", catalog, "yra duomenų bazės failas"},
        {".pdb", pdbPath(), "yra programos nustatymų failas"},
        {"folder", out_.path(), "yra katalogas"},
        {"full device", QStringLiteral("/dev/full"), "nėra paprastas failas"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = exportArguments();
        arguments.last() = c.path;
        const ProgramRun run = runProgram(arguments, environment());
        ASSERT_TRUE(run.finished) << run.failure.toStdString();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.standardError.contains(QString::fromUtf8(c.message))) << run.standardError.toStdString();
        EXPECT_EQ(journaltest::readBytes(pdbPath()), pdbBefore);
        EXPECT_EQ(QFileInfo(catalog).size(), catalogSize);
        EXPECT_NO_THROW(db::Folder::checkCatalogFile(catalog));
        EXPECT_TRUE(outFiles().isEmpty());
        EXPECT_TRUE(QDir(dataFolder()).entryList(QStringList{QStringLiteral(".*.??????")}, QDir::Files | QDir::Hidden)
                        .isEmpty());
    }
}

// Another user holds an invoice table: after the lock wait's probes (about
// five seconds) the question is written and answered "Ne", and the job fails
// cleanly.
TEST_F(BatchRunTest, ALockedTableIsGivenUpWithTheAnswerNe) {
    testsupport::HeldTable other(dataFolder(), QString::fromLatin1(ddf::pirkim1::table_),
                                 testsupport::HeldTable::Mode::Exclusive);
    const ProgramRun run = runProgram(exportArguments(), environment());
    other.release();
    ASSERT_TRUE(run.finished) << run.failure.toStdString();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.standardError.contains(
        QStringLiteral("Lentelė pirkim1.db yra užrakinta, ar norite pakartoti? Ne\n")))
        << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(
        QStringLiteral("Lentelė pirkim1.db užrakinta kito naudotojo: pirkimų žurnalas neeksportuotas.")))
        << run.standardError.toStdString();
    EXPECT_TRUE(outFiles().isEmpty());
}

}  // namespace
