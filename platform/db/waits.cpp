// Waiting for other processes' locks, the durability setting for tests, and
// the clean-up of temporary folders older engines left behind.
#include "platform/db/db_internal.h"
#include "platform/files/removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <thread>

namespace db {

namespace detail {

namespace {

std::function<bool(const QString &)> g_question;
int g_patienceMs = kPatienceMs;
int g_giveUpMs = kGiveUpMs;
bool g_fast = false;
QString g_scratch;

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void setWaitLimits(int patienceMs, int giveUpMs) {
    g_patienceMs = std::max(1, patienceMs);
    g_giveUpMs = std::max(0, giveUpMs);
}

bool fastDurability() { return g_fast; }

const QString &scratchFolderKey() { return g_scratch; }

namespace {

// Read through by a connection of its own, which also rolls back a journal
// a crashed process left. Busy (another process writes it) counts as sound.
bool catalogDamaged(const QString &file) {
    sqlite3 *side = nullptr;
    const QByteArray name = QFile::encodeName(file);
    if (sqlite3_open_v2(name.constData(), &side, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const int rc = side ? sqlite3_errcode(side) & 0xff : SQLITE_CANTOPEN;
        sqlite3_close(side);
        return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
    }
    registerCollation(side);
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(side, "PRAGMA quick_check(1)", -1, &st, nullptr);
    bool damaged = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const char *r = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            damaged = !r || qstrcmp(r, "ok") != 0;
        }
    }
    const int primary = rc & 0xff;
    damaged = damaged || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    sqlite3_finalize(st);
    sqlite3_close(side);
    return damaged;
}

}  // namespace

int busyHandler(void *p, int count) { return static_cast<Session *>(p)->onBusy(count); }

// SQLite's own timeout sleeps up to 100 ms between tries, so a newcomer often
// takes the lock before a process that has waited for seconds. Here sleeps
// start below a millisecond, grow to at most 20 ms, carry jitter so waiters
// do not wake in step, and shrink again the longer a wait lasts: the
// longest waiter tries most often and so gets the lock first.
int Session::onBusy(int count) {
    const qint64 now = nowMs();
    if (!waiting_) {
        waiting_ = true;
        waitStart_ = patienceStart_ = now;
        ++stats_.waits;
    }
    const qint64 left = g_patienceMs - (now - patienceStart_);
    if (left <= 0) {
        gaveUp_ = true;
        return 0;
    }
    const qint64 waited = now - waitStart_;
    double cap = 20.0;
    if (waited > 1000)
        cap = std::max(2.0, 20.0 - double(waited - 1000) / 100.0);
    const double base = std::min(cap, 0.5 * std::pow(1.6, std::min(count, 24)));
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    const double jitter = 0.5 + double(rng_ >> 11) / 9007199254740992.0;
    const double ms = std::min(base * jitter, double(left));
    std::this_thread::sleep_for(std::chrono::microseconds(qint64(ms * 1000.0)));
    return 1;
}

// After a patient wait: the question decides, or with none the overall limit.
// Runs between statements, so the question may use the engine (its own waits
// are counted apart and this wait goes on afterwards).
bool Session::keepWaiting() {
    if (g_question) {
        ++stats_.questions;
        const bool saved = waiting_;
        const qint64 start = waitStart_;
        const QString target = waitTarget_;
        const QString what = waitedFor();
        waiting_ = false;
        bool go = false;
        try {
            go = g_question(what);
        } catch (...) {
            waiting_ = saved;
            waitStart_ = start;
            waitTarget_ = target;
            endWait();
            throw;
        }
        waiting_ = saved;
        waitStart_ = start;
        waitTarget_ = target;
        patienceStart_ = nowMs();
        return go;
    }
    const qint64 now = nowMs();
    if (now - waitStart_ >= g_giveUpMs)
        return false;
    patienceStart_ = now;
    return true;
}

void Session::endWait() {
    const qint64 ms = nowMs() - waitStart_;
    stats_.totalMs += ms;
    stats_.longestMs = std::max(stats_.longestMs, ms);
    if (gaveUp_)
        ++stats_.givenUp;
    waiting_ = false;
}

// Per-process folders "tarvel-db-XXXXXX" of older engines (their main
// database and its cross-file journal) stay behind when a process dies. One
// is removed only when no process has a file open inside it (its owner kept
// its database open for life) and it is not brand new; when the open files of
// some process of ours cannot be read nothing is removed.
void removeLeftoverFolders() {
    const QString tmp = QFileInfo(QDir::tempPath()).canonicalFilePath();
    if (tmp.isEmpty())
        return;
    const QStringList names =
        QDir(tmp).entryList({QStringLiteral("tarvel-db-??????")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    const uid_t me = ::getuid();
    const time_t now = ::time(nullptr);
    QStringList candidates;
    for (const QString &n : names) {
        const QString path = tmp + u'/' + n;
        struct stat sb;
        if (::lstat(QFile::encodeName(path).constData(), &sb) != 0 || !S_ISDIR(sb.st_mode) ||
            sb.st_uid != me || now - sb.st_mtime < 10)
            continue;
        candidates << path;
    }
    if (candidates.isEmpty())
        return;
    const QByteArray prefix = QFile::encodeName(tmp) + "/tarvel-db-";
    QSet<QByteArray> inUse;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return;
    bool unknown = false;
    while (dirent *e = ::readdir(proc)) {
        const QByteArray pid(e->d_name);
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric)
            continue;
        struct stat sb;
        if (::stat(("/proc/" + pid).constData(), &sb) != 0 || sb.st_uid != me)
            continue;
        const QByteArray fdDir = "/proc/" + pid + "/fd";
        DIR *fds = ::opendir(fdDir.constData());
        if (!fds) {
            if (errno != ENOENT)  // gone meanwhile is fine; unreadable is not
                unknown = true;
            continue;
        }
        while (dirent *f = ::readdir(fds)) {
            if (f->d_name[0] == '.')
                continue;
            char target[4096];
            const ssize_t len = ::readlink((fdDir + '/' + f->d_name).constData(), target, sizeof target - 1);
            if (len <= 0)
                continue;
            const QByteArray t(target, int(len));
            if (!t.startsWith(prefix))
                continue;
            const qsizetype slash = t.indexOf('/', prefix.size());
            inUse.insert(slash < 0 ? t : t.left(slash));
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    if (unknown)
        return;
    for (const QString &c : std::as_const(candidates))
        if (!inUse.contains(QFile::encodeName(c)))
            files::RemoveTree(c);
}

}  // namespace detail

void setBusyQuestion(std::function<bool(const QString &what)> ask) { detail::g_question = std::move(ask); }

void setTestDurability(bool fast) {
    detail::g_fast = fast;
    if (detail::Session::active())
        detail::Session::get().applyDurability();
}

void setScratchFolder(const QString &folder) {
    const QString key = folder.trimmed().isEmpty() ? QString() : detail::folderKey(folder);
    detail::g_scratch = key;
    const bool attached = detail::Session::active() && !key.isEmpty() &&
                          !detail::Session::get().aliasOf(key).isEmpty();
    const QString file = key + u'/' + QLatin1String(detail::kCatalogFile);
    if (!key.isEmpty() && !attached && QFileInfo::exists(file) && detail::catalogDamaged(file)) {
        // Put aside, not deleted: the folder may hold more than buffers.
        qWarning("The catalog %s is damaged: put aside, the folder starts with an empty one", qUtf8Printable(file));
        for (const QString &f : {file, file + QStringLiteral("-journal")}) {
            const QString aside = f + QStringLiteral(".damaged");
            QFile::remove(aside);
            if (QFileInfo::exists(f) && !QFile::rename(f, aside))
                detail::fail(ErrorCode::IoError, QStringLiteral("Cannot put the damaged catalog %1 aside").arg(f));
        }
    }
    if (detail::Session::active())
        detail::Session::get().applyDurability();
}

}  // namespace db
