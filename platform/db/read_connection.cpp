/*
 * Lets a second SQLite connection read the catalogs the engine has attached, while the engine's
 * own connection can pin their state. SharedRead does the pinning with a statement left standing
 * on its first row until destruction. ReadConnection copies the aliases and catalog paths when
 * constructed, then opens and attaches them at the first prepare(). From there the order is
 * prepare, bind, exec, then values and next until eof. A busy catalog at exec() is an ordinary
 * false; other SQLite errors are thrown.
 */
#include "platform/db/read_connection.h"

#include "platform/db/db_internal.h"

#include <QUrl>

namespace db {

using namespace detail;

// Reports failure by its result, leaving the message on the connection for the caller. The path is
// percent-encoded because a "?", "#" or "%" in a folder name would otherwise be read as URI
// syntax; slashes stay. The connection must accept URI names, as open() below asks for.
bool detail::attachReadOnly(sqlite3 *db, const QString &catalogFile, const QByteArray &alias) {
    // Read only: nothing here can write a catalog.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(catalogFile, "/") + "?mode=ro";
    const QByteArray attach = "ATTACH DATABASE ?1 AS \"" + alias + '"';
    sqlite3_stmt *a = nullptr;
    int rc = sqlite3_prepare_v2(db, attach.constData(), int(attach.size()), &a, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(a, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(a);
    sqlite3_finalize(a);
    return rc == SQLITE_DONE;
}

// ---------------------------------------------------------------- SharedRead

struct SharedRead::Impl {
    // Held as long as the statement reads their catalogs; the destructor finalizes the statement
    // before these are released.
    std::vector<std::unique_ptr<FolderUse>> folders;
    sqlite3_stmt *st = nullptr;
};

SharedRead::SharedRead(const QStringList &folders) : d(std::make_unique<Impl>()) {
    Session &s = Session::get();
    if (s.txLevel > 0 || !sqlite3_get_autocommit(s.db()))
        fail(ErrorCode::NotAllowed, QStringLiteral("A shared read inside a transaction"));
    // Every catalog's read lock is taken before the first row; the last row
    // is not stepped to, so the statement (and the locks) run on.
    QByteArray sql;
    // Two catalogs A and B give "count of A UNION ALL count of B UNION ALL SELECT 0". The closing
    // SELECT 0 completes the last UNION ALL and keeps the statement valid when no folder has a
    // catalog.
    for (const QString &f : folders) {
        auto use = std::make_unique<FolderUse>(f, false);
        if (!use->hasCatalog())
            continue;
        sql += "SELECT count(*) FROM " + use->qualify(QStringLiteral("_tv_tables")) + " UNION ALL ";
        d->folders.push_back(std::move(use));
    }
    sql += "SELECT 0";
    int rc = sqlite3_prepare_v2(s.db(), sql.constData(), int(sql.size()), &d->st, nullptr);
    if (rc == SQLITE_OK)
        rc = s.step(d->st, true);
    if (rc != SQLITE_ROW) {
        // The code is read before the finalize can change it. The statement must be finalized
        // here, since the destructor does not run when a constructor throws.
        const int code = sqlite3_extended_errcode(s.db());
        sqlite3_finalize(d->st);
        d->st = nullptr;
        s.throwSql(code, QString::fromUtf8(sql.left(300)));
    }
}

SharedRead::~SharedRead() {
    if (d->st) {
        sqlite3_reset(d->st);
        sqlite3_finalize(d->st);
    }
}

// ---------------------------------------------------------------- ReadConnection

struct ReadConnection::Impl {
    // Plain copies, so open() can run on the reading thread without asking the Session.
    std::vector<std::pair<QString, QString>> folders;  // alias, catalog file
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    bool hasRow = false;
    QByteArray sql;

    [[noreturn]] void failed(const char *what) const {
        fail(ErrorCode::IoError, QStringLiteral("%1: %2 (%3)")
                                     .arg(QString::fromLatin1(what),
                                          db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no connection"),
                                          QString::fromUtf8(sql.left(200))));
    }
    void open() {
        if (db)
            return;
        // The empty file name opens a private temporary database as main, which is why the flags
        // allow writing; the catalogs are attached with mode=ro. NOMUTEX leaves out SQLite's own
        // locking, so two threads must not use the connection at once.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
        if (sqlite3_open_v2("", &db, flags, nullptr) != SQLITE_OK)
            failed("open");
        sqlite3_extended_result_codes(db, 1);
        // Collations belong to one connection, so this one needs its own registration before any
        // SQL that uses them.
        registerCollation(db);
        for (const auto &[alias, file] : folders) {
            if (!attachReadOnly(db, file, alias.toUtf8()))
                failed("attach");
            // A small page cache: its pages are fresh memory, dear here, and
            // a statement read once on its own needs few of them again.
            const QByteArray cache = "PRAGMA \"" + alias.toUtf8() + "\".cache_size=-2048";
            // A negative cache_size counts KiB, so each catalog gets up to 2 MB.
            if (sqlite3_exec(db, cache.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                failed("cache");
        }
    }
    void finish() {
        hasRow = false;
        if (st)
            sqlite3_finalize(st);
        st = nullptr;
    }
};

// Folders attached after this point are not seen by this connection.
ReadConnection::ReadConnection() : d(std::make_unique<Impl>()) {
    for (const auto &[alias, path] : Session::get().attachedFolders())
        d->folders.emplace_back(alias, path + u'/' + QLatin1String(kCatalogFile));
}

ReadConnection::~ReadConnection() {
    d->finish();
    if (d->db)
        sqlite3_close_v2(d->db);
}

void ReadConnection::prepare(const QString &sql) {
    d->finish();
    d->open();
    d->sql = sql.toUtf8();
    if (sqlite3_prepare_v2(d->db, d->sql.constData(), int(d->sql.size()), &d->st, nullptr) != SQLITE_OK)
        d->failed("prepare");
    // Empty or comment-only SQL prepares without error but gives no statement, so it is refused
    // here as well.
    if (!d->st || !sqlite3_stmt_readonly(d->st)) {
        d->finish();
        fail(ErrorCode::NotAllowed, QStringLiteral("Only reads: %1").arg(sql.left(100)));
    }
}

// The name works with or without its colon. SQLite takes new values only while the statement is
// reset, so call close() first if a row still stands.
void ReadConnection::bind(const QString &name, const QVariant &value) {
    if (!d->st)
        fail(ErrorCode::BadArgument, QStringLiteral("No statement prepared"));
    const QByteArray n = (name.startsWith(u':') ? name : u':' + name).toUtf8();
    const int i = sqlite3_bind_parameter_index(d->st, n.constData());
    if (i <= 0)
        fail(ErrorCode::BadArgument, QStringLiteral("The query has no parameter %1").arg(name));
    bindValue(d->st, i, value);
}

bool ReadConnection::exec() {
    if (!d->st)
        fail(ErrorCode::BadArgument, QStringLiteral("No statement prepared"));
    // A reset keeps the bound values, so a statement can be run again without binding anew.
    sqlite3_reset(d->st);
    d->hasRow = false;
    const int rc = sqlite3_step(d->st);
    // Extended codes are on, so the low byte is compared: SQLITE_BUSY_RECOVERY is 261, and 261 &
    // 0xff is 5, SQLITE_BUSY. After a false, eof() is true as for an empty result, so callers must
    // check the return value.
    if ((rc & 0xff) == SQLITE_BUSY) {
        sqlite3_reset(d->st);
        return false;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        d->failed("read");
    d->hasRow = rc == SQLITE_ROW;
    if (!d->hasRow)
        sqlite3_reset(d->st);
    return true;
}

bool ReadConnection::eof() const { return !d->hasRow; }

void ReadConnection::next() {
    // Stepping a finished statement would start it over from the first row.
    if (!d->hasRow)
        return;
    const int rc = sqlite3_step(d->st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        d->failed("read");
    d->hasRow = rc == SQLITE_ROW;
    if (!d->hasRow)
        sqlite3_reset(d->st);
}

int ReadConnection::fieldCount() const { return d->st ? sqlite3_column_count(d->st) : 0; }

// The caller provides room for count entries. Columns out of range, or a call without a row, give
// Null: with 4 columns, first 2 and count 3, the third entry is Null.
void ReadConnection::values(int first, int count, Query::Value *out) const {
    const int n = fieldCount();
    for (int k = 0; k < count; ++k) {
        out[k] = Query::Value();
        if (d->hasRow && first + k >= 0 && first + k < n)
            columnValue(d->st, first + k, out[k]);
    }
}

// Keeps the statement and its bound values, so exec() can follow without a new prepare().
void ReadConnection::close() {
    if (d->st)
        sqlite3_reset(d->st);
    d->hasRow = false;
}

}  // namespace db
