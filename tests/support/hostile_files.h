// What every reader of outside files is handed beside a real file: a named
// pipe no one writes (an open for reading waits for ever), the endless
// devices /dev/zero and /dev/urandom, and a link to the pipe. A reader must
// refuse each at once; WithinDeadline ends the test program with a message
// when a read has not returned, so a reader that waits or reads without end
// fails the test instead of hanging it.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

struct HostileFile {
    const char *what;
    QString path;
};

// Made in the folder under the given name (and "<name>-saitas" for the link).
inline QList<HostileFile> HostileFiles(const QString &folder, const QString &name = QStringLiteral("israsas.txt")) {
    const QString pipe = QDir(folder).filePath(name);
    const QString link = QDir(folder).filePath(QStringLiteral("saitas-") + name);
    QFile::remove(pipe);
    QFile::remove(link);
    QList<HostileFile> out;
    if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0) out.append({"named pipe", pipe});
    if (::symlink(QFile::encodeName(pipe).constData(), QFile::encodeName(link).constData()) == 0)
        out.append({"link to a named pipe", link});
    out.append({"/dev/zero", QStringLiteral("/dev/zero")});
    out.append({"/dev/urandom", QStringLiteral("/dev/urandom")});
    return out;
}

// Runs read() and returns what it returns; a read still running after the
// deadline ends the program: it would never return.
template <class Read>
auto WithinDeadline(const char *what, Read read, std::chrono::seconds deadline = std::chrono::seconds(20)) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, deadline, [&] { return done; })) {
            std::fprintf(stderr, "FAILED: reading %s did not return within %lld s\n", what,
                         static_cast<long long>(deadline.count()));
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    struct Finish {
        std::mutex &m;
        std::condition_variable &cv;
        bool &done;
        std::thread &watch;
        ~Finish() {
            {
                std::lock_guard<std::mutex> lock(m);
                done = true;
            }
            cv.notify_all();
            watch.join();
        }
    } finish{m, cv, done, watch};
    return read();
}

}  // namespace testsupport
