// Child processes of the engine's multi-process tests and of tests that kill
// a program at random moments: start one, read its output lines, kill it,
// wait for it. Nothing of the engine, so a test that only runs processes does
// not depend on the cursor's header.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

extern char **environ;

namespace stress {

// A child process with its standard output on a pipe.
class Child {
public:
    Child() = default;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() {
        kill();
        if (out_ >= 0)
            ::close(out_);
    }

    // Runs program with args; env entries ("NAME=value") are added to ours.
    bool start(const QByteArray &program, const QList<QByteArray> &args, const QList<QByteArray> &env) {
        QList<QByteArray> argStore{program};
        argStore << args;
        QList<QByteArray> envStore;
        for (char **e = environ; *e; ++e) {
            const QByteArray kv(*e);
            bool replaced = false;
            for (const QByteArray &x : env)
                replaced = replaced || kv.startsWith(x.left(x.indexOf('=') + 1));
            if (!replaced)
                envStore << kv;
        }
        envStore << env;
        std::vector<char *> argv, envp;
        for (QByteArray &a : argStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (QByteArray &e : envStore)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        pid_ = ::fork();
        if (pid_ == 0) {  // nothing but async-signal-safe calls until exec
            ::dup2(fds[1], 1);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
        return pid_ > 0;
    }

    // The first line of output starting with prefix; empty when the child
    // ends or the time runs out first. Other lines go to others when given.
    QByteArray waitLine(const QByteArray &prefix, int timeoutMs, QList<QByteArray> *others = nullptr) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            qsizetype nl;
            while ((nl = buf_.indexOf('\n')) >= 0) {
                const QByteArray line = buf_.left(nl);
                buf_.remove(0, nl + 1);
                if (line.startsWith(prefix))
                    return line;
                if (others)
                    *others << line;
            }
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0 || out_ < 0)
                return {};
            struct pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, int(left)) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) {
                ::close(out_);
                out_ = -1;
                continue;
            }
            buf_.append(chunk, int(n));
        }
    }

    void kill() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Waits for the end; the exit status, -1 when killed after the timeout.
    int wait(int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (pid_ > 0) {
            int status = 0;
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (clock.elapsed() > timeoutMs) {
                kill();
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    QByteArray buf_;
};

inline void say(const QByteArray &line) {
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

inline void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Reads "name=value" numbers out of a line.
inline qint64 figure(const QByteArray &line, const QByteArray &name) {
    for (const QByteArray &part : line.split(' '))
        if (part.startsWith(name + '='))
            return part.mid(name.size() + 1).toLongLong();
    return -1;
}

}  // namespace stress
