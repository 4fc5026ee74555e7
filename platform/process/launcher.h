// Starting other programs: a file opened with the desktop's default
// application, or a program started with a list of arguments. Nothing goes
// through a shell, so no text of a file name or argument is ever read as a
// command. The program's launcher is the system one; tests install a
// recording one and check what would have been started.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace process {

enum class OpenResult {
    Opened,     // handed to the desktop's opener
    NoDisplay,  // no graphical session to show it in
    NoHandler,  // no application is known for such files
    Failed,     // the opener could not be started
};

enum class StartResult {
    Started,
    NotFound,  // no such executable file
    Failed,    // it could not be started
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens the file with the default application, without waiting.
    virtual OpenResult openFile(const QString &path) = 0;
    // Starts the program with the arguments as they are, without waiting.
    // An empty working folder keeps the current one.
    virtual StartResult startProgram(const QString &program, const QStringList &arguments,
                                     const QString &workingFolder = QString()) = 0;
    // Whether startProgram would find the program (a name is looked up on
    // the PATH), so a window can say it is missing before offering to start it.
    virtual bool programAvailable(const QString &program);
    // Starts the program and returns once it has ended; whileWaiting runs
    // every few milliseconds meanwhile (window messages). A program still
    // running after timeLimitMs (0: no limit) is ended and Failed returned.
    // By default the program is only started.
    virtual StartResult runProgramAndWait(const QString &program, const QStringList &arguments,
                                          const QString &workingFolder, const std::function<void()> &whileWaiting,
                                          int timeLimitMs = 0);
};

// The launcher in force: the system one unless a test installed another.
Launcher &launcher();
// Installs a launcher and returns the previous one; null puts the system one
// back. The caller keeps ownership.
Launcher *setLauncher(Launcher *l);

// Opens through xdg-open, after asking xdg-mime whether an application is
// known for the file's type.
class SystemLauncher : public Launcher {
public:
    OpenResult openFile(const QString &path) override;
    StartResult startProgram(const QString &program, const QStringList &arguments,
                             const QString &workingFolder) override;
    StartResult runProgramAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder,
                                  const std::function<void()> &whileWaiting, int timeLimitMs = 0) override;
    // A graphical session: DISPLAY or WAYLAND_DISPLAY set, and Qt not told
    // to draw off screen (QT_QPA_PLATFORM offscreen or minimal).
    static bool displayAvailable();
};

// Records every call and answers with the results set beforehand.
class RecordingLauncher : public Launcher {
public:
    struct Call {
        enum Kind { Open, Start } kind;
        QString path;  // the file or the program
        QStringList arguments;
        QString workingFolder;
    };

    OpenResult openFile(const QString &path) override;
    StartResult startProgram(const QString &program, const QStringList &arguments,
                             const QString &workingFolder) override;
    bool programAvailable(const QString &) override { return available; }

    OpenResult openResult = OpenResult::Opened;
    StartResult startResult = StartResult::Started;
    bool available = true;
    std::vector<Call> calls;
};

// Installs a launcher for the lifetime of the object.
class ScopedLauncher {
public:
    explicit ScopedLauncher(Launcher *l) : previous_(setLauncher(l)) {}
    ~ScopedLauncher() { setLauncher(previous_); }
    ScopedLauncher(const ScopedLauncher &) = delete;
    ScopedLauncher &operator=(const ScopedLauncher &) = delete;

private:
    Launcher *previous_;
};

}  // namespace process
