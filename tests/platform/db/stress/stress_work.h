// Work of several processes on the engine, shared by the engine tests and the
// load benchmark: posting into one folder under load, and commits over two
// folders killed at random moments. Only the public engine is used (and SQLite
// directly to check catalogs), so the same work runs on older engines.
#pragma once

#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "tests/platform/db/stress/child_process.h"
#include "tests/support/table_defs.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

extern char **environ;

namespace stress {

using testsupport::fieldDef;
using testsupport::primaryIndex;

// ---------------------------------------------------------------- load

// One counter row every save adds to, and the lines of the saves.
inline void makeLoadFolder(const QString &folder) {
    using T = db::FieldType;
    db::TableDef counter;
    counter.fields = {fieldDef("Id", T::Integer), fieldDef("N", T::Integer)};
    counter.indexes = {primaryIndex({"Id"})};
    db::Folder::createTable(folder, "skait", counter);
    db::TableDef lines;
    lines.fields = {fieldDef("Proc", T::Integer), fieldDef("Save", T::Integer), fieldDef("Eil", T::Integer),
                    fieldDef("Suma", T::Money), fieldDef("Txt", T::Alpha, 40)};
    lines.indexes = {primaryIndex({"Proc", "Save", "Eil"})};
    db::Folder::createTable(folder, "eil", lines);
    db::Table t(folder, "skait");
    t.open();
    t.appendRecord({1, 0});
}

struct LoadFigures {
    qint64 saves = 0, failed = 0, reads = 0;
    qint64 longestSaveMs = 0, longestReadMs = 0;
};

// Saves for ms milliseconds: each save is a write transaction that adds one
// to the counter and inserts three lines, made while a list (a query read in
// part, a cursor) stays open across think time, as a window shows one.
inline LoadFigures runLoadWorker(const QString &folder, int proc, int ms) {
    LoadFigures f;
    std::mt19937 rng(std::random_device{}() ^ unsigned(proc * 7919));
    db::Table counter(folder, "skait"), lines(folder, "eil"), list(folder, "eil");
    counter.open();
    lines.open();
    list.open();
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < ms) {
        QElapsedTimer clock;
        clock.start();
        db::Query q(folder);
        try {
            list.first();
            for (int i = 0; i < 20 && !list.eof(); ++i)
                list.next();
            list.rowsAt(0, 40, {0, 1, 3});
            q.exec("SELECT Proc, Save, Suma FROM eil WHERE Proc = " + QString::number(proc) +
                   " ORDER BY Save DESC LIMIT 200");
            for (int i = 0; i < 5 && !q.eof(); ++i)
                q.next();
            ++f.reads;
        } catch (const db::DbError &e) {
            say("readfail " + QByteArray::number(e.codeValue()) + ' ' + e.message().toUtf8());
        }
        f.longestReadMs = std::max(f.longestReadMs, clock.elapsed());
        sleepMs(int(rng() % 10));  // looking at the list

        clock.restart();
        try {
            db::Transaction tx;
            if (!counter.findKey({1}))
                throw db::DbError(db::ErrorCode::NoCurrentRecord, QStringLiteral("no counter"));
            counter.edit();
            counter.field("N").setAsInteger(counter.field("N").asInteger() + 1);
            counter.post();
            for (int e = 1; e <= 3; ++e) {
                lines.insert();
                lines.field("Proc").setAsInteger(proc);
                lines.field("Save").setAsInteger(f.saves + 1);
                lines.field("Eil").setAsInteger(e);
                lines.field("Suma").setAsFloat(double(rng() % 100000) / 100.0);
                lines.field("Txt").setAsString(QStringLiteral("Eilutė %1").arg(e));
                lines.post();
            }
            tx.commit();
            ++f.saves;
        } catch (const db::DbError &e) {
            ++f.failed;
            say("savefail " + QByteArray::number(e.codeValue()) + ' ' + e.message().toUtf8());
        }
        f.longestSaveMs = std::max(f.longestSaveMs, clock.elapsed());
        for (; !q.eof(); q.next()) {
        }
        sleepMs(int(rng() % 5));
    }
    return f;
}

inline QByteArray loadLine(const LoadFigures &f) {
    return "result saves=" + QByteArray::number(f.saves) + " failed=" + QByteArray::number(f.failed) +
           " reads=" + QByteArray::number(f.reads) + " longestSaveMs=" + QByteArray::number(f.longestSaveMs) +
           " longestReadMs=" + QByteArray::number(f.longestReadMs);
}

// What the folder holds after the run; mismatches are lost updates.
struct LoadCheck {
    qint64 counter = -1, lines = -1;
    QList<qint64> linesOf;  // per process
};

inline LoadCheck checkLoadFolder(const QString &folder, int procs) {
    LoadCheck c;
    db::Query q(folder);
    q.exec("SELECT N FROM " + db::Folder::sqlName(folder, "skait") + " WHERE Id = 1");
    c.counter = q.asInteger("N");
    q.exec("SELECT count(*) AS n FROM " + db::Folder::sqlName(folder, "eil"));
    c.lines = q.asInteger("n");
    for (int p = 0; p < procs; ++p) {
        q.exec("SELECT count(*) AS n FROM " + db::Folder::sqlName(folder, "eil") + " WHERE Proc = " +
               QString::number(p));
        c.linesOf << q.asInteger("n");
    }
    return c;
}

// ---------------------------------------------------------------- crash

// A counter row and ten lines per commit in each folder.
inline void makeCrashFolder(const QString &folder) {
    using T = db::FieldType;
    db::TableDef cnt;
    cnt.fields = {fieldDef("Id", T::Integer), fieldDef("N", T::Integer)};
    cnt.indexes = {primaryIndex({"Id"})};
    db::Folder::createTable(folder, "cnt", cnt);
    db::TableDef lin;
    lin.fields = {fieldDef("N", T::Integer), fieldDef("Eil", T::Integer), fieldDef("Txt", T::Alpha, 400)};
    lin.indexes = {primaryIndex({"N", "Eil"})};
    db::Folder::createTable(folder, "lin", lin);
    db::Table t(folder, "cnt");
    t.open();
    t.appendRecord({1, 0});
}

inline constexpr int kCrashLines = 40;

// Commits over both folders until killed; says "ready" after the first.
[[noreturn]] inline void runCrashWorker(const QString &a, const QString &b) {
    db::Table cntA(a, "cnt"), linA(a, "lin"), cntB(b, "cnt"), linB(b, "lin");
    for (db::Table *t : {&cntA, &linA, &cntB, &linB})
        t->open();
    for (bool first = true;; first = false) {
        db::Transaction tx;
        for (auto [cnt, lin] : {std::pair{&cntA, &linA}, std::pair{&cntB, &linB}}) {
            cnt->findKey({1});
            cnt->edit();
            const qint64 n = cnt->field("N").asInteger() + 1;
            cnt->field("N").setAsInteger(n);
            cnt->post();
            for (int e = 1; e <= kCrashLines; ++e)
                lin->appendRecord({n, e, QString(400, QChar(char16_t(u'a' + (n + e) % 26)))});
        }
        tx.commit();
        if (first)
            say("ready");
    }
}

// A folder's state read straight from its catalog by SQLite (which rolls a
// hot journal back first).
struct FolderState {
    QByteArray integrity;
    qint64 n = -1, lines = -1, distinctN = -1, maxN = -1;
    // Either the old or the new state of some commit: whole commits only.
    bool consistent() const {
        return integrity == "ok" && lines == n * kCrashLines && distinctN == n && maxN == n;
    }
    QByteArray text() const {
        return "integrity=" + integrity + " n=" + QByteArray::number(n) + " lines=" + QByteArray::number(lines) +
               " distinct=" + QByteArray::number(distinctN) + " max=" + QByteArray::number(maxN);
    }
};

inline FolderState readFolderState(const QString &folder) {
    FolderState s;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2((folder + "/tarvel.sqlite").toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        s.integrity = "cannot open";
        sqlite3_close(db);
        return s;
    }
    sqlite3_busy_timeout(db, 5000);
    auto one = [&](const char *sql) -> QByteArray {
        sqlite3_stmt *st = nullptr;
        QByteArray out;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        else
            out = QByteArray("error: ") + sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return out;
    };
    s.integrity = one("PRAGMA integrity_check");
    if (s.integrity == "ok") {
        s.n = one("SELECT N FROM cnt WHERE Id = 1").toLongLong();
        s.lines = one("SELECT count(*) FROM lin").toLongLong();
        s.distinctN = one("SELECT count(DISTINCT N) FROM lin").toLongLong();
        s.maxN = one("SELECT ifnull(max(N), 0) FROM lin").toLongLong();
    }
    sqlite3_close(db);
    return s;
}

struct CrashFigures {
    int kills = 0, started = 0;
    int broken = 0;       // a folder not in a whole state, or not intact
    int apart = 0;        // a kill moved the two folders more than one commit apart
    int splitCommits = 0; // kills that committed one folder and not the other
    QList<QByteArray> problems;
};

// Starts a committing child, kills it at a random moment, removes its
// temporary folder and checks both folders; kills times.
// With startOver a broken pair of folders is made anew and the kills go on
// (to count breakages); without it the run stops at the first.
inline CrashFigures runCrashKills(const QByteArray &program, const QList<QByteArray> &childArgs,
                                  const QList<QByteArray> &childEnv, const QString &a, const QString &b,
                                  const QString &scratch, int kills, int maxDelayMs, bool startOver = false) {
    CrashFigures f;
    std::mt19937 rng(std::random_device{}());
    // A split commit (one folder committed, the other not) leaves the
    // counters apart for good; one kill can move them apart by one at most.
    qint64 apart = readFolderState(a).n - readFolderState(b).n;
    for (int k = 0; k < kills; ++k) {
        const QString tmp = scratch + QStringLiteral("/tmp%1").arg(k);
        QDir().mkpath(tmp);
        QList<QByteArray> env = childEnv;
        env << "TMPDIR=" + QFile::encodeName(tmp);
        Child c;
        if (!c.start(program, childArgs, env) || c.waitLine("ready", 30000).isEmpty()) {
            f.problems << "child did not start";
            continue;
        }
        ++f.started;
        sleepMs(int(rng() % unsigned(maxDelayMs + 1)));
        c.kill();
        ++f.kills;
        // As after a reboot or another workstation's view: the temporary
        // folder is gone.
        QDir(tmp).removeRecursively();
        const FolderState sa = readFolderState(a), sb = readFolderState(b);
        if (!sa.consistent() || !sb.consistent()) {
            ++f.broken;
            f.problems << "kill " + QByteArray::number(k) + ": A " + sa.text() + "; B " + sb.text();
        } else if (std::abs((sa.n - sb.n) - apart) > 1) {
            ++f.apart;
            f.problems << "kill " + QByteArray::number(k) + ": apart A n=" + QByteArray::number(sa.n) +
                              " B n=" + QByteArray::number(sb.n);
        } else if (sa.n - sb.n != apart) {
            ++f.splitCommits;
        }
        apart = sa.n - sb.n;
        if (!sa.consistent() || !sb.consistent()) {
            if (!startOver)
                break;  // the next child could not go on from a broken folder
            for (const QString &d : {a, b}) {
                QDir(d).removeRecursively();
                QDir().mkpath(d);
                makeCrashFolder(d);
            }
            db::shutdown();
            apart = 0;
        }
    }
    return f;
}

}  // namespace stress
