// The process-wide SQLite connection, attached folders, statement cache and
// transactions.
#include "platform/db/db_internal.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace db {

DbError::DbError(ErrorCode code, const QString &message)
    : std::runtime_error(message.toStdString()), code_(code), message_(message) {}

QString dateToText(const QDate &d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

QDate textToDate(const QString &text) {
    if (text.size() != 10 || text[4] != u'.' || text[7] != u'.')
        return QDate();
    // By hand: parsing with a format string costs more than the write it serves.
    int part[3] = {0, 0, 0};
    static const int starts[3] = {0, 5, 8}, lens[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lens[p]; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return QDate();
            part[p] = part[p] * 10 + (c - u'0');
        }
    }
    QDate d(part[0], part[1], part[2]);
    return d.isValid() ? d : QDate();
}

namespace detail {

void fail(ErrorCode code, const QString &message) { throw DbError(code, message); }

QString folderKey(const QString &folder) {
    if (folder.isEmpty())
        fail(ErrorCode::BadArgument, QStringLiteral("No folder given"));
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool isTableFileName(const QString &fileName, QString *base) {
    QString b = fileName;
    if (b.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        b.chop(3);
    if (b.isEmpty() || b.contains(u'.'))
        return false;
    for (QChar c : b) {
        if (c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'@' ||
            c == u'-' || c == u'~')
            continue;
        return false;
    }
    if (b.startsWith(QLatin1String("_tv_"), Qt::CaseInsensitive) ||
        b.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return false;
    if (base)
        *base = b.toLower();
    return true;
}

QString tableKey(const QString &table) {
    QString base;
    if (!isTableFileName(table, &base))
        fail(ErrorCode::BadArgument, QStringLiteral("Not a table name: \"%1\"").arg(table));
    return base;
}

QByteArray quoteIdent(const QString &name) {
    QByteArray s = name.toUtf8();
    s.replace('"', "\"\"");
    return '"' + s + '"';
}

// ---------------------------------------------------------------- session

namespace {

std::unique_ptr<Session> g_session;

// The table a DROP TABLE being prepared names: its own delete check must pass
// (ignoring it would skip the drop silently).
thread_local std::string g_dropping;

int authorizer(void *, int action, const char *a1, const char *, const char *, const char *) {
    if (action == SQLITE_DROP_TABLE || action == SQLITE_DROP_TEMP_TABLE) {
        g_dropping = a1 ? a1 : "";
        return SQLITE_OK;
    }
    // Deleting row by row keeps the update hook informed of every row (the
    // truncate shortcut would bypass it).
    if (action == SQLITE_DELETE && a1 && std::strncmp(a1, "sqlite_", 7) != 0) {
        if (!g_dropping.empty() && g_dropping == a1) {
            g_dropping.clear();
            return SQLITE_OK;
        }
        return SQLITE_IGNORE;
    }
    return SQLITE_OK;
}

void updateHook(void *p, int, const char *dbName, const char *table, sqlite3_int64) {
    auto *s = static_cast<Session *>(p);
    for (CursorWatch *w : s->watches) {
        if (!w->stale && w->table == table && w->alias == dbName)
            w->stale = true;
    }
}

}  // namespace

Session &Session::get() {
    if (!g_session)
        g_session.reset(new Session());
    return *g_session;
}

bool Session::active() { return g_session != nullptr; }

Session::Session() {
    QByteArray tmpl = QDir::tempPath().toLocal8Bit() + "/tarvel-db-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        fail(ErrorCode::IoError, QStringLiteral("Cannot make a temporary folder"));
    tempDir_ = QString::fromLocal8Bit(tmpl);
    QByteArray mainFile = tmpl + "/session.sqlite";
    // One thread uses the engine (its caches are not guarded either): no
    // per-call connection mutex.
    int rc = sqlite3_open_v2(mainFile.constData(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        fail(ErrorCode::IoError, QStringLiteral("Cannot open the engine session: ") + msg);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    registerCollation(db_);
    sqlite3_set_authorizer(db_, authorizer, nullptr);
    sqlite3_update_hook(db_, updateHook, this);
    exec("PRAGMA journal_mode=DELETE");
    exec("PRAGMA synchronous=FULL");
}

Session::~Session() {
    held_.clear();  // closing the lock files drops their locks
    finalizeCache();
    if (db_)
        sqlite3_close_v2(db_);
    if (!tempDir_.isEmpty())
        QDir(tempDir_).removeRecursively();
}

struct Session::HeldLocks {
    LockFile file;
    QSet<qint64> offsets;
};

bool Session::holdsRecordLock(const QString &folderKey, qint64 offset) const {
    if (!anyHeld_)
        return false;
    auto it = held_.find(folderKey);
    return it != held_.end() && it->second->offsets.contains(offset);
}

bool Session::holdRecordLock(const QString &folderKey, qint64 offset) {
    auto it = held_.find(folderKey);
    if (it == held_.end()) {
        auto h = std::make_unique<HeldLocks>();
        h->file.open(folderKey);
        it = held_.emplace(folderKey, std::move(h)).first;
    }
    HeldLocks &h = *it->second;
    if (h.offsets.contains(offset))
        return true;
    if (!h.file.lock(offset, true)) {
        if (h.offsets.isEmpty())
            held_.erase(it);
        return false;
    }
    h.offsets.insert(offset);
    anyHeld_ = true;
    return true;
}

void Session::releaseHeldLocks() {
    if (!anyHeld_)
        return;
    anyHeld_ = false;
    // Closing the opens drops their locks in one call each, and the next
    // transaction opens the lock file afresh (a folder may be made anew).
    held_.clear();
    const std::vector<CursorWatch *> ws = watches;
    for (CursorWatch *w : ws)
        w->heldLocksReleased();
}

void Session::unwatch(CursorWatch *w) {
    auto it = std::find(watches.begin(), watches.end(), w);
    if (it != watches.end())
        watches.erase(it);
}

void Session::markAllStale() {
    for (CursorWatch *w : watches)
        w->stale = true;
}

void Session::throwSql(int rc, const QString &context) const {
    QString msg = context + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db_));
    int primary = rc & 0xff;
    ErrorCode code = ErrorCode::SqlError;
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY ||
        rc == SQLITE_CONSTRAINT_ROWID)
        code = ErrorCode::KeyViolation;
    else if (rc == SQLITE_CONSTRAINT_NOTNULL)
        code = ErrorCode::RequiredField;
    else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        code = ErrorCode::TableBusy;
    else if (primary == SQLITE_READONLY)
        code = ErrorCode::DbReadOnly;
    else if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL)
        code = ErrorCode::IoError;
    throw DbError(code, msg);
}

void Session::exec(const QByteArray &sql) {
    char *err = nullptr;
    int rc = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, &err);
    if (err)
        sqlite3_free(err);
    if (rc != SQLITE_OK)
        throwSql(rc, QString::fromUtf8(sql.left(200)));
}

sqlite3_stmt *Session::take(const QByteArray &sql, bool *cached) {
    auto it = cache_.find(sql);
    if (it != cache_.end() && !it->inUse) {
        it->inUse = true;
        *cached = true;
        return it->st;
    }
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()),
                                it == cache_.end() ? SQLITE_PREPARE_PERSISTENT : 0, &st,
                                nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        throwSql(rc, QString::fromUtf8(sql.left(300)));
    }
    if (it == cache_.end() && cache_.size() < 2000) {
        cache_.insert(sql, Cached{st, true});
        *cached = true;
    } else {
        *cached = false;
    }
    return st;
}

void Session::giveBack(const QByteArray &sql, sqlite3_stmt *st, bool cached) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (!cached) {
        sqlite3_finalize(st);
        return;
    }
    auto it = cache_.find(sql);
    if (it != cache_.end() && it->st == st)
        it->inUse = false;
    else
        sqlite3_finalize(st);
}

void Session::finalizeCache() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->inUse) {
            ++it;
            continue;
        }
        sqlite3_finalize(it->st);
        it = cache_.erase(it);
    }
}

namespace {
bool statCatalog(const QString &folder, quint64 *dev, quint64 *ino) {
    struct stat sb;
    QByteArray p = QFile::encodeName(folder + u'/' + QLatin1String(kCatalogFile));
    if (::stat(p.constData(), &sb) != 0)
        return false;
    *dev = sb.st_dev;
    *ino = sb.st_ino;
    return true;
}
}  // namespace

QString Session::acquire(const QString &folder, bool create) {
    const QString path = folderKey(folder);
    quint64 dev = 0, ino = 0;
    bool exists = statCatalog(path, &dev, &ino);
    for (size_t i = 0; i < attached_.size(); ++i) {
        Attached &a = attached_[i];
        if (a.path != path)
            continue;
        if (exists && a.dev == dev && a.ino == ino) {
            ++a.refs;
            return a.alias;
        }
        // The catalog was replaced or removed behind our back.
        if (a.refs > 0 || txLevel > 0) {
            ++a.refs;
            return a.alias;
        }
        if (!detach(i)) {
            ++a.refs;
            return a.alias;
        }
        break;
    }
    if (!exists && !create)
        return QString();
    if (!QFileInfo(path).isDir())
        fail(ErrorCode::IoError, QStringLiteral("Folder does not exist: %1").arg(path));

    if (attached_.size() >= 10) {
        for (size_t i = attached_.size(); i-- > 0;) {
            if (attached_[i].refs == 0 && txLevel == 0 && detach(i))
                break;
        }
        if (attached_.size() >= 10)
            fail(ErrorCode::DirBusy, QStringLiteral("Too many folders in use at once"));
    }
    QString alias;
    for (int n = 1;; ++n) {
        alias = QStringLiteral("f%1").arg(n);
        bool used = false;
        for (const Attached &a : attached_)
            used = used || a.alias == alias;
        if (!used)
            break;
    }
    const QString file = path + u'/' + QLatin1String(kCatalogFile);
    {
        Stmt st("ATTACH DATABASE ?1 AS " + alias.toUtf8());
        st.bindText(1, file);
        st.run();
    }
    attached_.push_back(Attached{path, alias, 1, 0, 0});
    try {
        QByteArray q = '"' + alias.toUtf8() + '"';
        if (sqlite3_get_autocommit(db_)) {  // not allowed inside a transaction
            exec("PRAGMA " + q + ".journal_mode=DELETE");
            exec("PRAGMA " + q + ".synchronous=FULL");
        }
        bool hasMeta = false;
        {
            Stmt st("SELECT count(*) FROM " + q +
                    ".sqlite_master WHERE type='table' AND name='_tv_tables'");
            hasMeta = st.step() && st.int64(0) > 0;
        }
        if (!hasMeta) {
            Transaction tx{Transaction::Deferred{}};
            exec("CREATE TABLE IF NOT EXISTS " + q +
                 "._tv_tables(name_lc TEXT PRIMARY KEY, file_name TEXT NOT NULL, "
                 "autoinc_next INTEGER NOT NULL DEFAULT 1)");
            exec("CREATE TABLE IF NOT EXISTS " + q +
                 "._tv_fields(tbl TEXT NOT NULL, pos INTEGER NOT NULL, name TEXT NOT NULL, "
                 "type TEXT NOT NULL, size INTEGER NOT NULL, required INTEGER NOT NULL, "
                 "PRIMARY KEY(tbl, pos))");
            exec("CREATE TABLE IF NOT EXISTS " + q +
                 "._tv_indexes(tbl TEXT NOT NULL, name TEXT NOT NULL, seq INTEGER NOT NULL, "
                 "fields TEXT NOT NULL, is_primary INTEGER NOT NULL, is_unique INTEGER NOT NULL, "
                 "nocase INTEGER NOT NULL, descending INTEGER NOT NULL, sql_name TEXT NOT NULL, "
                 "PRIMARY KEY(tbl, name))");
            tx.commit();
        }
    } catch (...) {
        --attached_.back().refs;
        if (txLevel == 0)
            detach(attached_.size() - 1);
        throw;
    }
    statCatalog(path, &attached_.back().dev, &attached_.back().ino);
    return alias;
}

void Session::releaseAlias(const QString &alias) {
    for (Attached &a : attached_) {
        if (a.alias == alias) {
            if (a.refs > 0)
                --a.refs;
            return;
        }
    }
}

QString Session::aliasOf(const QString &folder) const {
    const QString path = folderKey(folder);
    for (const Attached &a : attached_)
        if (a.path == path)
            return a.alias;
    return QString();
}

QString Session::folderOfAlias(const QString &alias) const {
    for (const Attached &a : attached_)
        if (a.alias == alias)
            return a.path;
    return QString();
}

bool Session::detach(size_t i) {
    finalizeCache();
    QByteArray alias = attached_[i].alias.toUtf8();
    char *err = nullptr;
    int rc = sqlite3_exec(db_, ("DETACH DATABASE \"" + alias + '"').constData(), nullptr, nullptr, &err);
    if (err)
        sqlite3_free(err);
    // Still in use by a running statement: it stays attached (and its alias
    // taken) until a later detach succeeds.
    if (rc != SQLITE_OK)
        return false;
    attached_.erase(attached_.begin() + i);
    return true;
}

void Session::detachIfUnused(const QString &folder) {
    if (txLevel > 0)
        return;
    const QString path = folderKey(folder);
    for (size_t i = 0; i < attached_.size(); ++i) {
        if (attached_[i].path == path && attached_[i].refs == 0) {
            detach(i);
            return;
        }
    }
}

void Session::detachAllUnused() {
    if (txLevel > 0)
        return;
    for (size_t i = attached_.size(); i-- > 0;)
        if (attached_[i].refs == 0)
            detach(i);
}

// ---------------------------------------------------------------- FolderUse

void FolderUse::reset(const QString &folder, bool create) {
    clear();
    folder_ = folder;
    alias_ = Session::get().acquire(folder, create);
}

void FolderUse::clear() {
    if (!alias_.isEmpty() && Session::active())
        Session::get().releaseAlias(alias_);
    alias_.clear();
}

QByteArray FolderUse::qualify(const QString &sqlTable) const {
    return '"' + alias_.toUtf8() + "\"." + quoteIdent(sqlTable);
}

// ---------------------------------------------------------------- statements

Stmt::Stmt(const QByteArray &sql) : sql_(sql) { st_ = Session::get().take(sql_, &cached_); }

Stmt::~Stmt() {
    if (st_ && Session::active())
        Session::get().giveBack(sql_, st_, cached_);
}

void Stmt::check(int rc) {
    if (rc != SQLITE_OK)
        Session::get().throwSql(rc, QStringLiteral("Binding a value"));
}

void Stmt::bindText(int i, const QString &v) {
    QByteArray u = v.toUtf8();
    check(sqlite3_bind_text(st_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT));
}

void Stmt::bindUtf8(int i, const QByteArray &v) {
    check(sqlite3_bind_text(st_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT));
}

void Stmt::bind(int i, const QVariant &v) { bindValue(st_, i, v); }

bool Stmt::step() {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(st_);
    Session::get().throwSql(sqlite3_extended_errcode(Session::get().db()),
                            QString::fromUtf8(sql_.left(300)));
}

void Stmt::run() {
    while (step()) {
    }
}

void Stmt::reset() { sqlite3_reset(st_); }

QString Stmt::text(int c) const {
    const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st_, c));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st_, c)) : QString();
}

QVariant Stmt::value(int c) const { return columnValue(st_, c); }

QVariant columnValue(sqlite3_stmt *st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, c));
    case SQLITE_TEXT: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(st, c)));
    }
    case SQLITE_BLOB: {
        const char *p = static_cast<const char *>(sqlite3_column_blob(st, c));
        return QVariant(QByteArray(p, sqlite3_column_bytes(st, c)));
    }
    default:
        return QVariant();
    }
}

void bindValue(sqlite3_stmt *st, int i, const QVariant &v) {
    int rc = SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(st, i);
        break;
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(st, i, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        rc = sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(st, i, qint64(v.toULongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(st, i, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        rc = sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDate: {
        QByteArray u = dateToText(v.toDate()).toUtf8();
        rc = u.isEmpty() ? sqlite3_bind_null(st, i)
                         : sqlite3_bind_text(st, i, u.constData(), int(u.size()),
                                             SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QTime: {
        QByteArray u = v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
        rc = sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        QByteArray u =
            v.toDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")).toUtf8();
        rc = sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        if (v.isNull() && v.typeId() != QMetaType::QString) {
            rc = sqlite3_bind_null(st, i);
            break;
        }
        QByteArray u = v.toString().toUtf8();
        rc = sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        Session::get().throwSql(rc, QStringLiteral("Binding a value"));
}

}  // namespace detail

// ---------------------------------------------------------------- transactions

using detail::Session;

Transaction::Transaction() {
    Session &s = Session::get();
    level_ = s.txLevel + 1;
    if (level_ == 1) {
        // A write transaction locks every attached catalog: let go of the
        // folders nobody uses first.
        s.detachAllUnused();
        s.exec("BEGIN IMMEDIATE");
        ++s.txEpoch;
        s.writeTx = true;
    } else {
        s.exec("SAVEPOINT tv" + QByteArray::number(level_));
    }
    s.txLevel = level_;
}

Transaction::~Transaction() {
    if (done_ || !Session::active())
        return;
    try {
        rollback();
    } catch (...) {
    }
}

void Transaction::commit() {
    if (done_)
        detail::fail(ErrorCode::BadArgument, QStringLiteral("Transaction already finished"));
    Session &s = Session::get();
    if (s.txLevel != level_)
        detail::fail(ErrorCode::BadArgument,
                     QStringLiteral("Inner transaction still open at commit"));
    if (level_ == 1) {
        try {
            s.exec("COMMIT");
        } catch (...) {
            rollback();
            throw;
        }
        s.writeTx = false;
        ++s.txEpoch;
        done_ = true;
        s.txLevel = 0;
        s.releaseHeldLocks();  // only now: the rows written are committed
        return;
    }
    s.exec("RELEASE tv" + QByteArray::number(level_));
    done_ = true;
    s.txLevel = level_ - 1;
}

void Transaction::rollback() {
    if (done_)
        return;
    Session &s = Session::get();
    done_ = true;
    s.txLevel = level_ - 1;
    s.markAllStale();
    if (level_ == 1) {
        s.writeTx = false;
        ++s.txEpoch;
        struct Release {
            Session &s;
            ~Release() { s.releaseHeldLocks(); }
        } release{s};
        if (!sqlite3_get_autocommit(s.db()))
            s.exec("ROLLBACK");
        return;
    }
    if (sqlite3_get_autocommit(s.db()))
        return;  // the engine already rolled back
    {
        QByteArray n = QByteArray::number(level_);
        s.exec("ROLLBACK TO tv" + n);
        s.exec("RELEASE tv" + n);
    }
}

Transaction::Transaction(Deferred) {
    Session &s = Session::get();
    level_ = s.txLevel + 1;
    s.exec(level_ == 1 ? QByteArray("BEGIN") : "SAVEPOINT tv" + QByteArray::number(level_));
    if (level_ == 1) {
        ++s.txEpoch;
        s.writeTx = false;
    }
    s.txLevel = level_;
}

bool inTransaction() { return Session::active() && Session::get().txLevel > 0; }

void shutdown() {
    if (!Session::active())
        return;
    Session &s = Session::get();
    std::vector<detail::CursorWatch *> ws = s.watches;
    for (detail::CursorWatch *w : ws)
        w->sessionClosing();
    while (s.txLevel > 0) {
        s.txLevel = 0;
        if (!sqlite3_get_autocommit(s.db()))
            sqlite3_exec(s.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    detail::g_session.reset();
}

}  // namespace db
