/*
 * Opens files through the desktop and starts programs, behind a launcher that can be swapped.
 * launcher() returns the installed object or, while g_launcher is null, the static system one.
 * SystemLauncher::openFile passes its checks in order, display, opener, then known application,
 * and starts xdg-open only after all three. RecordingLauncher starts nothing: it stores the call
 * and returns the preset result.
 */
#include "platform/process/launcher.h"

#include "platform/process/handler_query.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

namespace process {
namespace {

SystemLauncher g_systemLauncher;
Launcher *g_launcher = nullptr;

// False only when xdg-mime answers, and names no application for the type.
bool handlerKnown(const QString &path) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) return true;
    // For a PDF file the type asked about is application/pdf.
    return detail::defaultHandlerKnown(xdgMime, QMimeDatabase().mimeTypeForFile(path).name());
}

}  // namespace

Launcher &launcher() { return g_launcher ? *g_launcher : g_systemLauncher; }

Launcher *setLauncher(Launcher *l) {
    Launcher *previous = g_launcher ? g_launcher : &g_systemLauncher;
    g_launcher = l;
    // Null stands for the system launcher, so the result can be passed straight back to
    // setLauncher. Installing A and then B returns null and then A; undoing them in reverse
    // restores A, then the system one.
    return previous == &g_systemLauncher ? nullptr : previous;
}

bool SystemLauncher::displayAvailable() {
    // Matching the start also covers a platform name followed by options, as in "offscreen:...".
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM").trimmed().toLower();
    if (platform.startsWith("offscreen") || platform.startsWith("minimal")) return false;
    return !qgetenv("DISPLAY").trimmed().isEmpty() || !qgetenv("WAYLAND_DISPLAY").trimmed().isEmpty();
}

OpenResult SystemLauncher::openFile(const QString &path) {
    if (!displayAvailable()) return OpenResult::NoDisplay;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || !handlerKnown(path)) return OpenResult::NoHandler;
    // Opened means only that xdg-open was started, not that the file was shown. The absolute path
    // also keeps a file named "-x.pdf" from being read as an option.
    return QProcess::startDetached(opener, {QFileInfo(path).absoluteFilePath()}) ? OpenResult::Opened
                                                                                : OpenResult::Failed;
}

namespace {
// The file a program name or path stands for; empty when there is none.
QString executableOf(const QString &program) {
    const QString executable = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(executable);
    return executable.isEmpty() || !info.isFile() || !info.isExecutable() ? QString() : info.absoluteFilePath();
}
}  // namespace

bool Launcher::programAvailable(const QString &program) { return !executableOf(program).isEmpty(); }

StartResult SystemLauncher::startProgram(const QString &program, const QStringList &arguments,
                                         const QString &workingFolder) {
    // The path is made absolute before the working folder applies, so a relative program path
    // counts from the current folder, not from workingFolder.
    const QString executable = executableOf(program);
    if (executable.isEmpty()) return StartResult::NotFound;
    const QFileInfo info(executable);
    return QProcess::startDetached(info.absoluteFilePath(), arguments, workingFolder) ? StartResult::Started
                                                                                     : StartResult::Failed;
}

// Neither waits nor calls whileWaiting. RecordingLauncher inherits this, so its waited runs are
// recorded as Start calls.
StartResult Launcher::runProgramAndWait(const QString &program, const QStringList &arguments,
                                        const QString &workingFolder, const std::function<void()> &, int) {
    return startProgram(program, arguments, workingFolder);
}

StartResult SystemLauncher::runProgramAndWait(const QString &program, const QStringList &arguments,
                                              const QString &workingFolder, const std::function<void()> &whileWaiting,
                                              int timeLimitMs) {
    QString executable = program;
    if (!program.contains(u'/')) executable = QStandardPaths::findExecutable(program);
    const QFileInfo info(executable);
    if (executable.isEmpty() || !info.isFile() || !info.isExecutable()) return StartResult::NotFound;
    QProcess child;
    if (!workingFolder.isEmpty()) child.setWorkingDirectory(workingFolder);
    child.start(info.absoluteFilePath(), arguments);
    if (!child.waitForStarted()) return StartResult::Failed;
    QElapsedTimer clock;
    clock.start();
    // Each turn waits up to 50 ms, then checks the limit and calls whileWaiting. With a limit of
    // 120 ms, the checks at about 50 and 100 ms pass and the one at about 150 ms kills the
    // program.
    while (child.state() != QProcess::NotRunning && !child.waitForFinished(50)) {
        if (timeLimitMs > 0 && clock.elapsed() >= timeLimitMs) {
            // A program that hangs must not hold the window for ever.
            child.kill();
            child.waitForFinished(1000);
            return StartResult::Failed;
        }
        if (whileWaiting) whileWaiting();
    }
    // The exit code is not looked at: a program that ran and ended with an error also gives
    // Started.
    return StartResult::Started;
}

OpenResult RecordingLauncher::openFile(const QString &path) {
    calls.push_back({Call::Open, path, {}, {}});
    return openResult;
}

StartResult RecordingLauncher::startProgram(const QString &program, const QStringList &arguments,
                                            const QString &workingFolder) {
    calls.push_back({Call::Start, program, arguments, workingFolder});
    return startResult;
}

namespace detail {

// The asking is short; a hung query must not hold the program.
constexpr int kQueryTimeoutMs = 5000;

bool defaultHandlerKnown(const QString &queryProgram, const QString &mimeType) {
    if (queryProgram.isEmpty()) return true;
    QProcess query;
    // Keeps warnings on standard error out of the output, where they would pass for an application
    // name.
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(queryProgram, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // Also false when the query could not be started. Answering true lets openFile go on and try
    // xdg-open.
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return true;
    // An answer such as "viewer.desktop" gives true; blank output after a normal exit with code 0
    // gives false.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace detail

}  // namespace process
