/*
 * Starts real shell scripts through SystemLauncher and checks what they leave in a temporary
 * folder, then checks that a recorder can take the launcher's place. A script that is to run is
 * written, closed and made executable before it is started in that folder. The display tests
 * change environment variables, which belong to the whole process, so a guard restores them at the
 * end of its scope. The last test swaps the launcher that process::launcher() returns and reads
 * the recorder's list of calls after the swap is undone.
 */
#include "platform/process/launcher.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

using process::OpenResult;
using process::StartResult;

namespace {

// Sets environment variables for a test and puts the old values back.
class EnvGuard {
public:
    // The old value is saved only at the first set of a name, so a second set cannot overwrite
    // what the destructor restores. No value means the variable is removed, which differs from
    // setting it empty.
    void set(const char *name, const std::optional<QByteArray> &value) {
        if (!saved_.contains(name)) saved_.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvGuard() {
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    QMap<QByteArray, std::optional<QByteArray>> saved_;
};

TEST(SystemLauncher, DisplayOnlyInAGraphicalSession) {
    // A null pointer leaves the variable unset and an empty string sets it to nothing; both count
    // as no display. The platform can rule a display out, so ":0" with "offscreen" gives false,
    // while "xcb" keeps it true.
    const struct {
        const char *display, *wayland, *platform;
        bool available;
    } cases[] = {
        {nullptr, nullptr, nullptr, false},
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true},
        {":0", nullptr, "offscreen", false},
        {":0", nullptr, "minimal", false},
        {":0", nullptr, "xcb", true},
        {"", "", nullptr, false},
    };
    for (const auto &c : cases) {
        // Each case has its own guard and sets all three variables, so neither the case before nor
        // the host's session leaks in.
        EnvGuard env;
        env.set("DISPLAY", c.display ? std::optional(QByteArray(c.display)) : std::nullopt);
        env.set("WAYLAND_DISPLAY", c.wayland ? std::optional(QByteArray(c.wayland)) : std::nullopt);
        env.set("QT_QPA_PLATFORM", c.platform ? std::optional(QByteArray(c.platform)) : std::nullopt);
        EXPECT_EQ(process::SystemLauncher::displayAvailable(), c.available)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.platform ? c.platform : "-");
    }
}

TEST(SystemLauncher, NoDisplayOpensNothing) {
    EnvGuard env;
    env.set("DISPLAY", std::nullopt);
    env.set("WAYLAND_DISPLAY", std::nullopt);
    process::SystemLauncher system;
    EXPECT_EQ(system.openFile(QStringLiteral("/tmp/nera.xlsx")), OpenResult::NoDisplay);
}

// The arguments reach the program as they are: nothing in them is read by
// a shell.
TEST(SystemLauncher, ArgumentsReachTheProgramLiterally) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("echo args"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The output goes to args.tmp and is then renamed, so args.txt appears only once it is
        // complete and the polling below cannot read half of it.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > args.tmp && mv args.tmp args.txt\n");
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList arguments{QStringLiteral("/I") + dir.path() + QStringLiteral("/a b/KINT.INI"),
                                QStringLiteral("$(touch pwned)"), QStringLiteral("; touch pwned2"),
                                QStringLiteral("*"), QStringLiteral("`id`"), QStringLiteral("ąčęėįšųūž")};
    process::SystemLauncher system;
    ASSERT_EQ(system.startProgram(script, arguments, dir.path()), StartResult::Started);

    const QString out = dir.filePath(QStringLiteral("args.txt"));
    // startProgram does not wait for the program's end, so the file is awaited for up to 10
    // seconds.
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(out) && !deadline.hasExpired()) QThread::msleep(10);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the program did not run";
    EXPECT_EQ(QString::fromUtf8(f.readAll()), arguments.join(u'\n') + u'\n');
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("pwned2"))));
}

TEST(SystemLauncher, AWaitedProgramRunsInItsFolderAndOneThatHangsIsEndedAtTheLimit) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("dialow"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // exec puts sleep in the shell's place, so ending the started process ends the sleep too
        // and leaves no child behind.
        f.write("#!/bin/sh\nif [ \"$1\" = hang ]; then exec sleep 30; fi\necho \"$1\" > struct.out\n");
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    process::SystemLauncher system;
    int looks = 0;
    EXPECT_EQ(system.runProgramAndWait(script, {QStringLiteral("ok")}, dir.path(), [&] { ++looks; }, 20000),
              StartResult::Started);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("struct.out"))));  // done before returning

    QElapsedTimer clock;
    clock.start();
    looks = 0;
    EXPECT_EQ(system.runProgramAndWait(script, {QStringLiteral("hang")}, dir.path(), [&] { ++looks; }, 300),
              StartResult::Failed);
    // The program would sleep 30 seconds and the limit is 300 ms, so a return within 10 seconds
    // shows it was cut off, with room for a slow machine.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_GT(looks, 0);  // window messages ran while it waited
}

TEST(SystemLauncher, MissingOrNotExecutableIsNotFound) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("wordexp"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // This script gets no execute permission, unlike the ones above, and that alone makes it
        // NotFound though the file exists.
        f.write("#!/bin/sh\ntouch ran\n");
    }
    process::SystemLauncher system;
    EXPECT_EQ(system.startProgram(plain, {}, dir.path()), StartResult::NotFound);
    EXPECT_EQ(system.startProgram(dir.filePath(QStringLiteral("nera")), {}, QString()), StartResult::NotFound);
    EXPECT_EQ(system.startProgram(dir.path(), {}, QString()), StartResult::NotFound);  // a folder
    EXPECT_EQ(system.startProgram(QStringLiteral("tarvel-no-such-program-x"), {}, QString()), StartResult::NotFound);
}

TEST(Launcher, RecorderStandsInAndGoesAway) {
    // The address is kept to show below that the same launcher is back when the scope ends.
    process::Launcher *system = &process::launcher();
    process::RecordingLauncher recorder;
    recorder.openResult = OpenResult::NoHandler;
    {
        process::ScopedLauncher scoped(&recorder);
        EXPECT_EQ(&process::launcher(), &recorder);
        EXPECT_EQ(process::launcher().openFile(QStringLiteral("/x/a.xlsx")), OpenResult::NoHandler);
        EXPECT_EQ(process::launcher().startProgram(QStringLiteral("/p/wordexp"), {QStringLiteral("/Ia")},
                                                   QStringLiteral("/w")),
                  StartResult::Started);
    }
    EXPECT_EQ(&process::launcher(), system);
    // The recorder is declared outside the scope, so its calls can still be read here, in the
    // order they were made.
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].kind, process::RecordingLauncher::Call::Open);
    EXPECT_EQ(recorder.calls[0].path, QStringLiteral("/x/a.xlsx"));
    EXPECT_EQ(recorder.calls[1].kind, process::RecordingLauncher::Call::Start);
    EXPECT_EQ(recorder.calls[1].arguments, QStringList{QStringLiteral("/Ia")});
    EXPECT_EQ(recorder.calls[1].workingFolder, QStringLiteral("/w"));
}

}  // namespace
