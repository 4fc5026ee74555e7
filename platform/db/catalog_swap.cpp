// Checking a catalog file from elsewhere and putting it in place of a
// folder's catalog in one step (restores); a page copy of a catalog.
#include "platform/db/db_internal.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace db {

namespace {

// Every page in one step, waiting up to ten seconds for another station's
// lock; the backup is finished either way. Gives the step's last code.
int copyAllPages(sqlite3_backup *b) {
    int rc;
    for (int tries = 0;; ++tries) {
        rc = sqlite3_backup_step(b, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || tries >= 400)
            break;
        QThread::msleep(25);
    }
    sqlite3_backup_finish(b);
    return rc;
}

// Closes a connection of our own when the scope ends.
struct OwnConnection {
    sqlite3 *db = nullptr;
    ~OwnConnection() {
        if (db)
            sqlite3_close_v2(db);
    }
};

[[noreturn]] void refuse(const QString &file, const QString &why) {
    detail::fail(ErrorCode::IoError, QStringLiteral("%1: %2").arg(file, why));
}

QString firstText(sqlite3 *db, const char *sql, bool *ok) {
    sqlite3_stmt *st = nullptr;
    *ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    QString out;
    if (*ok) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        else if (rc != SQLITE_DONE)
            *ok = false;
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace


BusyTableError::BusyTableError(const QString &table)
    : DbError(ErrorCode::TableBusy, QStringLiteral("Table %1 is in use").arg(table)), table_(table) {}

namespace {

// Throws DbError(IoError) unless the file is a sound catalog holding only
// what the engine makes; `check` is the pragma that reads its pages.
void checkCatalog(const QString &file, const char *check) {
    if (!QFileInfo(file).isFile())
        refuse(file, QStringLiteral("no such file"));
    OwnConnection c;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        refuse(file, QStringLiteral("cannot be opened"));
    detail::registerCollation(c.db);
    bool ok = false;
    const QString integrity = firstText(c.db, check, &ok);
    if (!ok || integrity != QLatin1String("ok"))
        refuse(file, QStringLiteral("not a sound catalog (%1)").arg(ok ? integrity : QString::fromUtf8(sqlite3_errmsg(c.db))));
    // Only what the engine itself makes: its three tables, the tables they
    // list and indexes on those; no views, triggers or virtual tables.
    const QString strange = firstText(c.db,
        "SELECT type || ' ' || name FROM sqlite_master m WHERE "
        "NOT (type = 'table' AND name IN ('_tv_tables','_tv_fields','_tv_indexes')) AND "
        "NOT (type = 'table' AND sql NOT LIKE 'CREATE VIRTUAL%' AND name IN (SELECT name_lc FROM _tv_tables)) AND "
        "NOT (type = 'index' AND (tbl_name IN (SELECT name_lc FROM _tv_tables) OR tbl_name LIKE '\\_tv\\_%' ESCAPE '\\')) "
        "LIMIT 1", &ok);
    if (!ok)
        refuse(file, QStringLiteral("not a catalog of tables"));
    if (!strange.isEmpty())
        refuse(file, QStringLiteral("holds %1, which tables never have").arg(strange));
    const QString missing = firstText(c.db,
        "SELECT name_lc FROM _tv_tables WHERE name_lc NOT IN (SELECT name FROM sqlite_master WHERE type='table') LIMIT 1",
        &ok);
    if (!ok || !missing.isEmpty())
        refuse(file, QStringLiteral("lists a table it does not hold (%1)").arg(missing));
}

void replaceWith(const QString &folder, const QString &catalogFile, const char *check) {
    using namespace detail;
    if (inTransaction())
        fail(ErrorCode::NotAllowed, QStringLiteral("A catalog cannot be replaced inside a transaction"));
    checkCatalog(catalogFile, check);
    OwnConnection src;
    if (sqlite3_open_v2(QFile::encodeName(catalogFile).constData(), &src.db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        refuse(catalogFile, QStringLiteral("cannot be opened"));
    FolderUse fu(folder, true);
    Session &s = Session::get();
    const QByteArray alias = fu.alias().toUtf8();
    // Every page in one write transaction of the destination: it completes or
    // the old catalog stays. Connections of other processes stay valid and
    // read the new schema at their next statement.
    s.settleStreams();
    // Every table of the folder may differ now: nothing prepared on it is
    // used again.
    s.forgetStatements('"' + alias + '"');
    sqlite3_backup *b = sqlite3_backup_init(s.db(), alias.constData(), src.db, "main");
    if (!b)
        s.throwSql(sqlite3_errcode(s.db()), QStringLiteral("replacing the catalog of %1").arg(folder));
    const int rc = copyAllPages(b);
    s.markAllStale();
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        fail(ErrorCode::TableBusy, QStringLiteral("The catalog of %1 is in use").arg(folder));
    if (rc != SQLITE_DONE)
        s.throwSql(rc, QStringLiteral("replacing the catalog of %1").arg(folder));
}

}  // namespace

void Folder::checkCatalogFile(const QString &file) { checkCatalog(file, "PRAGMA integrity_check"); }

void Folder::replaceCatalog(const QString &folder, const QString &catalogFile) {
    replaceWith(folder, catalogFile, "PRAGMA integrity_check");
}

void replaceCatalogWithOwnCopy(const QString &folder, const QString &catalogFile) {
    replaceWith(folder, catalogFile, "PRAGMA quick_check");
}

void copyCatalogPages(const QString &folder, const QString &targetFile) {
    using namespace detail;
    if (inTransaction())
        fail(ErrorCode::NotAllowed, QStringLiteral("A catalog cannot be copied inside a transaction"));
    if (QFileInfo::exists(targetFile))
        fail(ErrorCode::TableExists, QStringLiteral("%1 already exists").arg(targetFile));
    FolderUse fu(folder, false);
    if (!fu.hasCatalog())
        fail(ErrorCode::NoSuchTable, QStringLiteral("No tables in %1").arg(folder));
    int rc = SQLITE_OK;
    {
        OwnConnection dst;
        if (sqlite3_open_v2(QFile::encodeName(targetFile).constData(), &dst.db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            refuse(targetFile, QStringLiteral("cannot be made"));
        const QByteArray alias = fu.alias().toUtf8();
        // In one step the source stays under one read transaction: the copy
        // is the catalog as last committed.
        sqlite3_backup *b = sqlite3_backup_init(dst.db, "main", Session::get().db(), alias.constData());
        if (!b)
            refuse(targetFile, QString::fromUtf8(sqlite3_errmsg(dst.db)));
        rc = copyAllPages(b);
    }
    if (rc != SQLITE_DONE) {
        QFile::remove(targetFile);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            fail(ErrorCode::TableBusy, QStringLiteral("The catalog of %1 is in use").arg(folder));
        fail(ErrorCode::IoError, QStringLiteral("%1: %2").arg(targetFile, QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

}  // namespace db
