// Several processes on one engine, as long as asked:
//   engine_load load <seconds> [processes]   posting into one folder
//   engine_load crash <kills>                 commits over two folders killed at random
//   engine_load query <rows>                  a query result of that many rows, as a stream and read whole
// Prints saves per second, the longest save and wait, failed saves and lost
// updates; for crash, the kills that left a folder broken. The program runs
// itself as the worker processes ("child-load", "child-crash").
#include "core/big_buffer.h"
#include "tests/platform/db/stress/stress_work.h"

#ifndef TARVEL_STRESS_OLD_ENGINE
#include "platform/db/db_internal.h"
#include "platform/db/engine.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#endif

#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Path of the running program, which load() and crash() start again as their workers. readlink()
// writes no terminating zero, so the array is built from the returned length; a failed or empty
// read gives an empty array.
QByteArray self() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? QByteArray(path, int(n)) : QByteArray();
}

// Body of one worker process. It writes a single result line, which load() picks up by the word
// "result" and takes apart field by field, so a field renamed here must be renamed there too. The
// wait and question fields exist only in builds without TARVEL_STRESS_OLD_ENGINE.
int childLoad(const QString &folder, int proc, int ms) {
#ifndef TARVEL_STRESS_OLD_ENGINE
    qint64 questions = 0;
    // The handler keeps a reference to the local counter, so it must not be called once this
    // function has returned. It answers true every time, and the count shows how often it was
    // asked.
    db::setBusyQuestion([&](const QString &) {
        ++questions;
        return true;  // as a user who waits on
    });
#endif
    const stress::LoadFigures f = stress::runLoadWorker(folder, proc, ms);
    QByteArray line = stress::loadLine(f);
#ifndef TARVEL_STRESS_OLD_ENGINE
    const db::detail::WaitStats &w = db::detail::Session::get().waitStats();
    line += " longestWaitMs=" + QByteArray::number(w.longestMs) + " waits=" + QByteArray::number(w.waits) +
            " questions=" + QByteArray::number(questions);
#endif
    stress::say(line);
    db::shutdown();
    return 0;
}

int load(int seconds, int procs) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    stress::makeLoadFolder(folder);
    // The engine is shut down in the parent once the folder is made and before the first worker
    // starts on it.
    db::shutdown();
    std::vector<std::unique_ptr<stress::Child>> children;
    for (int p = 0; p < procs; ++p) {
        children.push_back(std::make_unique<stress::Child>());
        children.back()->start(self(), {"child-load", QFile::encodeName(folder), QByteArray::number(p),
                                        QByteArray::number(seconds * 1000)},
                               {});
    }
    // The longest wait starts at -1 so that a run whose workers report no waits can be told from
    // one whose longest wait was 0 ms.
    qint64 saves = 0, failed = 0, longestSave = 0, longestRead = 0, longestWait = -1, questions = 0;
    QList<qint64> savesOf;
    for (auto &c : children) {
        QList<QByteArray> others;
        // Each worker gets five minutes beyond the load itself to report: a load of 60 seconds is
        // waited for up to 360,000 ms. Of the other lines it wrote, at most five that mention a
        // failure are shown for each worker.
        const QByteArray line = c->waitLine("result", seconds * 1000 + 300000, &others);
        int shown = 0;
        for (const QByteArray &o : others)
            if (o.contains("fail") && shown++ < 5)
                std::printf("  %s\n", o.constData());
        std::printf("%s\n", line.constData());
        // The workers are collected in the order they were started, so the position in savesOf is
        // the process number that checkLoadFolder() uses in linesOf.
        savesOf << stress::figure(line, "saves");
        saves += savesOf.back();
        failed += stress::figure(line, "failed");
        longestSave = std::max(longestSave, stress::figure(line, "longestSaveMs"));
        longestRead = std::max(longestRead, stress::figure(line, "longestReadMs"));
        longestWait = std::max(longestWait, stress::figure(line, "longestWaitMs"));
        questions += std::max<qint64>(0, stress::figure(line, "questions"));
        c->wait(60000);
    }
    const stress::LoadCheck check = stress::checkLoadFolder(folder, procs);
    // Every save must have left three lines: 10 saves of a worker with 29 lines found count as 1.
    // The differences are added as absolute values, so one worker's surplus cannot hide another's
    // shortage.
    qint64 lineMismatch = 0;
    for (int p = 0; p < procs; ++p)
        lineMismatch += std::abs(check.linesOf.value(p) - 3 * savesOf.value(p));
    std::printf("processes=%d seconds=%d saves=%lld saves/s=%.1f failed=%lld questions=%lld\n", procs, seconds,
                saves, double(saves) / seconds, failed, questions);
    std::printf("longest save ms=%lld longest read ms=%lld longest engine wait ms=%lld\n", longestSave,
                longestRead, longestWait);
    std::printf("lost updates=%lld (counter %lld, saves %lld) lines off=%lld\n", saves - check.counter,
                check.counter, saves, lineMismatch);
    db::shutdown();
    return failed == 0 && check.counter == saves && lineMismatch == 0 ? 0 : 1;
}

int crash(int kills) {
    QTemporaryDir dir;
    const QString a = dir.path() + "/a", b = dir.path() + "/b";
    QDir().mkpath(a);
    QDir().mkpath(b);
    stress::makeCrashFolder(a);
    stress::makeCrashFolder(b);
    db::shutdown();
    const stress::CrashFigures f =
        stress::runCrashKills(self(), {"child-crash", QFile::encodeName(a), QFile::encodeName(b)}, {}, a, b,
                              dir.path() + "/scratch", kills, 40, true);
    for (const QByteArray &p : f.problems)
        std::printf("  %s\n", p.constData());
    std::printf("kills=%d broken=%d apart=%d split commits=%d\n", f.kills, f.broken, f.apart, f.splitCommits);
    // Split commits are printed but do not fail the run; broken folders and folders that came
    // apart do.
    return f.broken == 0 && f.apart == 0 ? 0 : 1;
}

// The largest resident memory of the process so far, in kilobytes on Linux. It never falls, so
// query() reads as a stream first: after the buffered pass the stream's growth could no longer be
// seen.
long peakKb() {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// Time and peak memory of reading a large result through Query, and whether
// another process can commit while it is read.
int query(int rows) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    stress::makeLoadFolder(folder);
    {
        db::Table t(folder, "eil");
        t.open();
        db::Transaction tx;
        for (int i = 0; i < rows; ++i)
            t.appendRecord({i % 4, i, 1, double(i % 1000) / 10.0, QStringLiteral("Eilutės tekstas %1").arg(i)});
        tx.commit();
    }
    db::shutdown();
    // Read as a stream (the default), then read whole at exec (buffered).
    for (const bool buffered : {false, true}) {
        const long before = peakKb();
        const qint64 spills = db::detail::spillFilesMade();
        QElapsedTimer clock;
        clock.start();
        db::Query q(folder);
        q.setBuffered(buffered);
        q.exec("SELECT Proc, Save, Suma, Txt FROM eil ORDER BY Save");
        const qint64 execMs = clock.elapsed();
        // Another process writes while the result is being read: it cannot
        // while a stream holds its read lock.
        sqlite3 *other = nullptr;
        sqlite3_open_v2((folder + "/tarvel.sqlite").toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
        // sqlite3_exec() stops at the first statement that fails, so SQLITE_OK means the update
        // was committed as well. This connection sets no busy timeout. The ROLLBACK after it ends
        // a transaction left open by a failed update or commit, and its own error, when none is
        // open, is ignored.
        const bool otherWrote = sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE skait SET N = N + 1; COMMIT", nullptr,
                                             nullptr, nullptr) == SQLITE_OK;
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // The read time printed below is everything after exec, the other connection's attempt
        // included.
        qint64 n = 0;
        double sum = 0;
        for (; !q.eof(); q.next(), ++n)
            sum += q.value(2).toDouble();
        std::printf("%-8s rows=%lld exec ms=%lld read ms=%lld peak memory growth MB=%.1f temporary files=%lld "
                    "other process committed while read=%s (sum %.1f)\n",
                    buffered ? "buffered" : "stream", n, execMs, clock.elapsed() - execMs,
                    double(peakKb() - before) / 1024.0, db::detail::spillFilesMade() - spills,
                    otherWrote ? "yes" : "no", sum);
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    const QByteArray mode = argc > 1 ? argv[1] : "";
    if (mode == "child-load" && argc > 4)
        return childLoad(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]));
    if (mode == "child-crash" && argc > 3)
        stress::runCrashWorker(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (mode == "load")
        return load(argc > 2 ? atoi(argv[2]) : 60, argc > 3 ? atoi(argv[3]) : 4);
    if (mode == "crash")
        return crash(argc > 2 ? atoi(argv[2]) : 100);
    if (mode == "query")
        return query(argc > 2 ? atoi(argv[2]) : 1000000);
    std::fprintf(stderr, "usage: %s load <seconds> [processes] | crash <kills> | query <rows>\n", argv[0]);
    return 2;
}
