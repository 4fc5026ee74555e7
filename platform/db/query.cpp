// SQL with bound parameters over the attached folders, read like a cursor.
#include "platform/db/rows.h"

#include <cmath>

namespace db {

using namespace detail;

namespace {

// A result is read whole at exec(): up to this much stays in memory, the
// rest goes to a table of the session's private store and comes back in
// chunks.
constexpr size_t kHeadBytes = 8u << 20;
constexpr int kChunkRows = 2048;

[[noreturn]] void spillFailed(sqlite3 *db) {
    fail(ErrorCode::IoError,
         QStringLiteral("Cannot keep a query result: ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

}  // namespace

struct Query::Impl : CursorWatch {
    std::vector<std::unique_ptr<FolderUse>> folders;
    sqlite3_stmt *st = nullptr;
    QByteArray sql;

    // The result: the first rows in head, the rest in the spill table, of
    // which chunk holds the rows being read.
    Page head, chunk;
    bool inHead = true;
    int pos = 0;
    bool hasRow = false;
    QByteArray spillName;  // empty: all rows are in head
    qint64 spillRead = 0;  // rows of the spill table read into chunks so far

    ~Impl() override { finish(); }

    void sessionClosing() override {
        finish();
        for (auto &f : folders)
            f->clear();
        folders.clear();
        if (Session::active())
            Session::get().unwatch(this);
    }

    void clearResult() {
        head.clear();
        chunk.clear();
        inHead = true;
        pos = 0;
        hasRow = false;
        spillRead = 0;
        if (!spillName.isEmpty() && Session::active())
            sqlite3_exec(Session::get().spillDb(), ("DROP TABLE IF EXISTS " + spillName).constData(),
                         nullptr, nullptr, nullptr);
        spillName.clear();
    }

    void finish() {
        clearResult();
        if (st)
            sqlite3_finalize(st);
        st = nullptr;
    }

    void needStmt() const {
        if (!st)
            fail(ErrorCode::BadArgument, QStringLiteral("No statement prepared"));
    }

    int column(const QString &name) const {
        if (!st)
            return -1;
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i)
            if (QString::fromUtf8(sqlite3_column_name(st, i)).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        fail(ErrorCode::NoSuchField, QStringLiteral("The query has no column %1").arg(name));
    }

    const Page &current() const { return inHead ? head : chunk; }

    // Moves the rest of the result into the spill table.
    struct Spill {
        sqlite3 *db = nullptr;
        sqlite3_stmt *ins = nullptr;
        ~Spill() {
            sqlite3_finalize(ins);
            if (db && !sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    };

    void startSpill(Spill *sp, int width) {
        Session &s = Session::get();
        sp->db = s.spillDb();
        spillName = "q" + QByteArray::number(s.nextSpillId());
        QByteArray create = "CREATE TABLE " + spillName + '(';
        QByteArray ins = "INSERT INTO " + spillName + " VALUES(";
        for (int c = 0; c < width; ++c) {
            create += (c ? ",c" : "c") + QByteArray::number(c);
            ins += c ? ",?" : "?";
        }
        if (sqlite3_exec(sp->db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(sp->db, (create + ')').constData(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(sp->db, (ins + ')').constData(), -1, &sp->ins, nullptr) != SQLITE_OK)
            spillFailed(sp->db);
    }

    void spillRow(Spill *sp, int width) {
        for (int c = 0; c < width; ++c)
            sqlite3_bind_value(sp->ins, c + 1, sqlite3_column_value(st, c));
        const int rc = sqlite3_step(sp->ins);
        sqlite3_reset(sp->ins);
        if (rc != SQLITE_DONE)
            spillFailed(sp->db);
    }

    // Reads the whole result; the statement is reset at the end, so no read
    // lock stays behind.
    void readAll() {
        Session &s = Session::get();
        const int width = sqlite3_column_count(st);
        head.width = width;
        Spill sp;
        int rc;
        bool first = true;
        try {
            while ((rc = s.step(st, first)) == SQLITE_ROW) {
                first = false;
                if (spillName.isEmpty()) {
                    head.addRow(st);
                    if (head.bytes() > kHeadBytes)
                        startSpill(&sp, width);
                } else {
                    spillRow(&sp, width);
                }
            }
        } catch (...) {
            sqlite3_reset(st);
            throw;
        }
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(s.db());
            sqlite3_reset(st);
            s.throwSql(code, QString::fromUtf8(sql.left(300)));
        }
        sqlite3_reset(st);
        if (sp.db && sqlite3_exec(sp.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            spillFailed(sp.db);
        hasRow = head.rows() > 0;
    }

    void loadChunk() {
        sqlite3 *db = Session::get().spillDb();
        const QByteArray q = "SELECT * FROM " + spillName + " WHERE rowid > ?1 ORDER BY rowid LIMIT ?2";
        sqlite3_stmt *rd = nullptr;
        if (sqlite3_prepare_v2(db, q.constData(), -1, &rd, nullptr) != SQLITE_OK) {
            sqlite3_finalize(rd);
            spillFailed(db);
        }
        sqlite3_bind_int64(rd, 1, spillRead);
        sqlite3_bind_int(rd, 2, kChunkRows);
        chunk.clear();
        chunk.width = head.width;
        int rc;
        while ((rc = sqlite3_step(rd)) == SQLITE_ROW)
            chunk.addRow(rd);
        sqlite3_finalize(rd);
        if (rc != SQLITE_DONE)
            spillFailed(db);
        spillRead += chunk.rows();
    }

    void next() {
        if (!hasRow)
            return;
        if (++pos < current().rows())
            return;
        if (spillName.isEmpty()) {
            hasRow = false;
            return;
        }
        loadChunk();
        inHead = false;
        pos = 0;
        hasRow = chunk.rows() > 0;
    }
};

Query::Query(const QString &folder) : d(new Impl) {
    Session::get().watch(d.get());
    if (!folder.isEmpty())
        setFolder(folder);
}

Query::~Query() {
    d->finish();
    if (Session::active())
        Session::get().unwatch(d.get());
}

void Query::setFolder(const QString &folder) {
    auto fu = std::make_unique<FolderUse>(folder, true);
    if (d->folders.empty())
        d->folders.push_back(std::move(fu));
    else
        d->folders[0] = std::move(fu);
}

void Query::addFolder(const QString &folder) {
    d->folders.push_back(std::make_unique<FolderUse>(folder, true));
}

void Query::prepare(const QString &sql) {
    d->finish();
    d->sql = sql.toUtf8();
    // The authorizer refuses everything but row work; the statements named
    // here are refused before SQLite looks at them (VACUUM, INTO a file too,
    // has no authorizer action, and some structure statements fail on other
    // grounds first).
    static const char *const refused[] = {"VACUUM", "CREATE", "DROP",   "ALTER",    "ATTACH",
                                          "DETACH", "REINDEX", "ANALYZE", "BEGIN",   "COMMIT",
                                          "END",    "ROLLBACK", "SAVEPOINT", "RELEASE"};
    const QByteArray word = firstKeyword(d->sql);
    for (const char *r : refused)
        if (word == r)
            fail(ErrorCode::NotAllowed, QStringLiteral("Statement not allowed: %1").arg(sql.left(100)));
    const char *tail = nullptr;
    Session &s = Session::get();
    int rc;
    bool denied;
    {
        QueryPrepare only;
        rc = sqlite3_prepare_v2(s.db(), d->sql.constData(), int(d->sql.size()), &d->st, &tail);
        denied = only.denied();
    }
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(s.db()));
        d->finish();
        if (denied)
            fail(ErrorCode::NotAllowed, QStringLiteral("Statement not allowed: %1: %2").arg(sql.left(100), msg));
        s.throwSql(rc, QString::fromUtf8(d->sql.left(300)));
    }
    // One statement per query: a second one could only come from text pasted in.
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != '\n' && *tail != '\r' && *tail != '\t' && *tail != ';') {
            d->finish();
            fail(ErrorCode::BadArgument, QStringLiteral("Only one SQL statement may be given"));
        }
    }
    if (!d->st)
        fail(ErrorCode::BadArgument, QStringLiteral("No SQL statement given"));
}

void Query::bind(const QString &name, const QVariant &value) {
    d->needStmt();
    QByteArray n = (name.startsWith(u':') || name.startsWith(u'@') || name.startsWith(u'$')
                        ? name
                        : u':' + name)
                       .toUtf8();
    int i = sqlite3_bind_parameter_index(d->st, n.constData());
    if (i <= 0)
        fail(ErrorCode::BadArgument, QStringLiteral("The query has no parameter %1").arg(name));
    d->clearResult();
    bindValue(d->st, i, value);
}

void Query::bind(int pos, const QVariant &value) {
    d->needStmt();
    if (pos < 1 || pos > sqlite3_bind_parameter_count(d->st))
        fail(ErrorCode::BadArgument, QStringLiteral("The query has no parameter %1").arg(pos));
    d->clearResult();
    bindValue(d->st, pos, value);
}

qint64 Query::exec() {
    d->needStmt();
    d->clearResult();
    sqlite3_reset(d->st);
    Session &s = Session::get();
    sqlite3 *db = s.db();
    if (sqlite3_column_count(d->st) > 0) {
        d->readAll();
        return 0;
    }
    const qint64 before = sqlite3_total_changes64(db);
    int rc;
    bool first = true;
    while ((rc = s.step(d->st, first)) == SQLITE_ROW)
        first = false;
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(db);
        sqlite3_reset(d->st);
        s.throwSql(code, QString::fromUtf8(d->sql.left(300)));
    }
    sqlite3_reset(d->st);
    return sqlite3_stmt_readonly(d->st) ? 0 : sqlite3_total_changes64(db) - before;
}

void Query::close() { d->finish(); }

bool Query::eof() const { return !d->hasRow; }

void Query::next() { d->next(); }

int Query::fieldCount() const { return d->st ? sqlite3_column_count(d->st) : 0; }

QString Query::fieldName(int i) const {
    return d->st && i >= 0 && i < fieldCount() ? QString::fromUtf8(sqlite3_column_name(d->st, i))
                                               : QString();
}

QVariant Query::value(int i) const {
    if (!d->hasRow || i < 0 || i >= d->current().width)
        return QVariant();
    return d->current().value(d->pos, i);
}

QVariant Query::value(const QString &name) const { return value(d->column(name)); }

QString Query::asString(const QString &name) const {
    QVariant v = value(name);
    if (v.typeId() == QMetaType::Double)
        return formatNumber(v.toDouble());
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

double Query::asFloat(const QString &name) const {
    QVariant v = value(name);
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 Query::asInteger(const QString &name) const {
    QVariant v = value(name);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    return v.toLongLong();
}

}  // namespace db
