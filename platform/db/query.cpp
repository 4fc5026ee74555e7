// SQL with bound parameters over the attached folders, read like a cursor.
#include "platform/db/rows.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace db {

using namespace detail;

namespace {

qint64 g_spillFiles = 0;

}  // namespace

qint64 detail::spillFilesMade() { return g_spillFiles; }
void detail::countSpillFile() { ++g_spillFiles; }

struct Query::Impl : CursorWatch, ReadStream {
    std::vector<std::unique_ptr<FolderUse>> folders;
    sqlite3_stmt *st = nullptr;
    QByteArray sql;
    bool buffered = false;  // read the whole result at exec

    // A stream: the statement runs and stands on the current row. A buffer:
    // the first rows in head, the rest in the spill file, of which chunk
    // holds the page being read.
    bool streaming = false;
    Page head, chunk;
    SpillFile spill;
    bool inHead = true;
    int pos = 0;
    bool hasRow = false;
    // The rest of a stream could not be read when it went into memory: the
    // error comes at the first row it lacks.
    std::optional<DbError> lateError;
    // The UTF-8 of each text bound by bindText, by parameter: SQLite reads
    // it in place (no copy) until the parameter is bound again.
    std::vector<std::string> texts;
    // The column of a stream's row read last: SQLite's value and its type,
    // so that kind() then integer() of a column calls into SQLite once for
    // the column. -1: none of the current row.
    int columns = 0;
    mutable int lastColumn = -1;
    mutable int lastType = SQLITE_NULL;
    mutable sqlite3_value *lastValue = nullptr;

    ~Impl() override { finish(); }

    // A new row stands (or none): what was read of the last goes.
    void newRow() { lastColumn = -1; }

    void setColumns(int n) {
        columns = n;
        newRow();
    }

    // The stream's column i of the current row, its type in *type.
    sqlite3_value *column(int i, int *type) const {
        if (i != lastColumn) {
            lastValue = sqlite3_column_value(st, i);
            lastType = sqlite3_value_type(lastValue);
            lastColumn = i;
        }
        *type = lastType;
        return lastValue;
    }

    void sessionClosing() override {
        finish();
        for (auto &f : folders)
            f->clear();
        folders.clear();
        if (Session::active())
            Session::get().unwatch(this);
    }

    void endStream() {
        if (!streaming)
            return;
        streaming = false;
        sqlite3_reset(st);
        if (Session::active())
            Session::get().removeStream(this);
    }

    void clearResult() {
        endStream();
        head.clear();
        chunk.clear();
        spill.close();
        inHead = true;
        pos = 0;
        hasRow = false;
        lateError.reset();
        columns = 0;
        newRow();
    }

    void finish() {
        clearResult();
        if (st)
            sqlite3_finalize(st);
        st = nullptr;
        texts.clear();
    }

    // Checks a 1-based parameter and ends a result, as every bind does.
    void toBind(int pos) {
        needStmt();
        if (pos < 1 || pos > sqlite3_bind_parameter_count(st))
            fail(ErrorCode::BadArgument, QStringLiteral("The query has no parameter %1").arg(pos));
        clearResult();
    }

    static void bound(int rc) {
        if (rc != SQLITE_OK)
            Session::get().throwSql(rc, QStringLiteral("Binding a value"));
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

    [[noreturn]] void stepFailed(Session &s) {
        const int code = sqlite3_extended_errcode(s.db());
        clearResult();
        s.throwSql(code, QString::fromUtf8(sql.left(300)));
    }

    // Runs the statement to its first row and reads from it as rows are asked for.
    void startStream() {
        Session &s = Session::get();
        const int rc = s.step(st, true);
        if (rc == SQLITE_ROW) {
            streaming = true;
            hasRow = true;
            // After the first step: a statement prepared again for a changed
            // schema may have other columns.
            setColumns(sqlite3_column_count(st));
            s.addStream(this);
            return;
        }
        if (rc != SQLITE_DONE)
            stepFailed(s);
        sqlite3_reset(st);
    }

    // Reads the rows from the statement's next one on into the buffer; the
    // statement is reset at the end, so no read lock stays behind.
    void readRest(bool first) {
        Session &s = Session::get();
        int rc;
        try {
            while ((rc = s.step(st, first)) == SQLITE_ROW) {
                first = false;
                addRow();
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
        if (chunk.rows() > 0)
            spill.write(chunk);
        chunk.clear();
    }

    void addRow() { addBufferedRow(st, head, chunk, spill); }

    void readAll() {
        head.width = chunk.width = sqlite3_column_count(st);
        try {
            readRest(true);
        } catch (...) {
            clearResult();
            throw;
        }
        setColumns(head.width);
        hasRow = head.rows() > 0;
    }

    // The current row and the rest go into memory and the statement is let
    // go (a write of this connection is about to run).
    void toBuffer() override {
        if (!streaming)
            return;
        streaming = false;
        Session::get().removeStream(this);
        head.clear();
        chunk.clear();
        head.width = chunk.width = sqlite3_column_count(st);
        setColumns(head.width);
        head.addRow(st);
        inHead = true;
        pos = 0;
        try {
            readRest(false);
        } catch (const DbError &e) {
            lateError = e;
        }
    }

    void next() {
        if (!hasRow)
            return;
        if (streaming) {
            Session &s = Session::get();
            newRow();
            const int rc = s.step(st, false);
            if (rc == SQLITE_ROW)
                return;
            hasRow = false;
            if (rc != SQLITE_DONE)
                stepFailed(s);
            endStream();
            return;
        }
        if (++pos < current().rows())
            return;
        hasRow = spill.isOpen() && spill.read(&chunk);
        inHead = false;
        pos = 0;
        if (!hasRow && lateError) {
            const DbError e = *lateError;
            lateError.reset();
            throw e;
        }
    }

    QVariant value(int i) const {
        if (!hasColumn(i))
            return QVariant();
        if (!streaming)
            return current().value(pos, i);
        int t;
        sqlite3_value *v = column(i, &t);
        switch (t) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_value_double(v));
        case SQLITE_TEXT: {
            const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
            return QVariant(QString::fromUtf8(p, sqlite3_value_bytes(v)));
        }
        case SQLITE_BLOB: {
            const char *p = static_cast<const char *>(sqlite3_value_blob(v));
            return QVariant(QByteArray(p, sqlite3_value_bytes(v)));
        }
        default:
            return QVariant();
        }
    }

    // hasRow: columns is the result's width.
    bool hasColumn(int i) const { return hasRow && i >= 0 && i < columns; }
    // SQLite's type code of the column; SQLITE_NULL when there is none.
    int type(int i) const {
        if (!hasColumn(i))
            return SQLITE_NULL;
        if (!streaming)
            return current().at(pos, i).type;
        int t;
        column(i, &t);
        return t;
    }
};

namespace {

Query::Kind kindOf(int type) {
    switch (type) {
    case SQLITE_INTEGER:
        return Query::Kind::Integer;
    case SQLITE_FLOAT:
        return Query::Kind::Real;
    case SQLITE_TEXT:
        return Query::Kind::Text;
    case SQLITE_BLOB:
        return Query::Kind::Blob;
    default:
        return Query::Kind::Null;
    }
}

}  // namespace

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
    if (const auto &hook = queryPrepareHook())
        hook(sql);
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

void Query::bindNull(int pos) {
    d->toBind(pos);
    Impl::bound(sqlite3_bind_null(d->st, pos));
}

void Query::bindInteger(int pos, qint64 value) {
    d->toBind(pos);
    Impl::bound(sqlite3_bind_int64(d->st, pos, value));
}

void Query::bindReal(int pos, double value) {
    d->toBind(pos);
    Impl::bound(sqlite3_bind_double(d->st, pos, finiteOrFail(value)));
}

void Query::bindText(int pos, QStringView value) {
    d->toBind(pos);
    // Sized once per statement: a buffer that moved would leave SQLite a
    // stale pointer.
    if (d->texts.empty())
        d->texts.resize(size_t(sqlite3_bind_parameter_count(d->st)));
    std::string &u = d->texts[size_t(pos - 1)];
    // Plain ASCII byte by byte; anything else as QString::toUtf8 writes it.
    const qsizetype n = value.size();
    const char16_t *c = value.utf16();
    qsizetype k = 0;
    u.resize(size_t(n));
    for (; k < n && c[k] < 0x80; ++k)
        u[size_t(k)] = char(c[k]);
    if (k < n) {
        const QByteArray rest = value.toUtf8();
        u.assign(rest.constData(), size_t(rest.size()));
    }
    // SQLite keeps the pointer until the parameter is bound again or the
    // statement goes; the buffer lives as long.
    Impl::bound(sqlite3_bind_text(d->st, pos, u.data(), int(u.size()), SQLITE_STATIC));
}

qint64 Query::exec() {
    d->needStmt();
    d->clearResult();
    sqlite3_reset(d->st);
    Session &s = Session::get();
    sqlite3 *db = s.db();
    if (sqlite3_column_count(d->st) > 0) {
        // A statement that writes runs whole at once (RETURNING).
        if (d->buffered || !sqlite3_stmt_readonly(d->st))
            d->readAll();
        else
            d->startStream();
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

QVariant Query::value(int i) const { return d->value(i); }

void Query::setBuffered(bool buffered) {
    d->clearResult();
    d->buffered = buffered;
}

QVariant Query::value(const QString &name) const { return value(d->column(name)); }

Query::Kind Query::kind(int i) const { return kindOf(d->type(i)); }

// Each reads the column once per row (see Impl::column).
qint64 Query::integer(int i, bool *ok) const {
    qint64 v = 0;
    bool got = false;
    if (d->hasColumn(i)) {
        if (d->streaming) {
            int t;
            sqlite3_value *x = d->column(i, &t);
            if ((got = t == SQLITE_INTEGER))
                v = sqlite3_value_int64(x);
        } else {
            const Cell &x = d->current().at(d->pos, i);
            if ((got = x.type == SQLITE_INTEGER))
                v = x.i;
        }
    }
    if (ok)
        *ok = got;
    return v;
}

double Query::real(int i, bool *ok) const {
    double v = 0;
    bool got = false;
    if (d->hasColumn(i)) {
        if (d->streaming) {
            int t;
            sqlite3_value *x = d->column(i, &t);
            if ((got = t == SQLITE_FLOAT || t == SQLITE_INTEGER))
                v = t == SQLITE_FLOAT ? sqlite3_value_double(x) : double(sqlite3_value_int64(x));
        } else {
            const Cell &x = d->current().at(d->pos, i);
            if ((got = x.type == SQLITE_FLOAT || x.type == SQLITE_INTEGER))
                v = x.type == SQLITE_FLOAT ? x.d : double(x.i);
        }
    }
    if (ok)
        *ok = got;
    return v;
}

QByteArrayView Query::utf8(int i) const {
    if (!d->hasColumn(i))
        return {};
    if (d->streaming) {
        int t;
        sqlite3_value *x = d->column(i, &t);
        if (t != SQLITE_TEXT && t != SQLITE_BLOB)
            return {};
        // The bytes first, then their length: SQLite's order for no conversion.
        const char *p = t == SQLITE_TEXT ? reinterpret_cast<const char *>(sqlite3_value_text(x))
                                         : static_cast<const char *>(sqlite3_value_blob(x));
        const int n = sqlite3_value_bytes(x);
        return QByteArrayView(p ? p : "", n);
    }
    const Page &page = d->current();
    const Cell &x = page.at(d->pos, i);
    if (x.type != SQLITE_TEXT && x.type != SQLITE_BLOB)
        return {};
    return QByteArrayView(page.data(x), x.len);
}

void detail::columnValue(sqlite3_stmt *st, int i, Query::Value &o) {
    sqlite3_value *x = sqlite3_column_value(st, i);
    switch (sqlite3_value_type(x)) {
    case SQLITE_INTEGER:
        o.kind = Query::Kind::Integer;
        o.integer = sqlite3_value_int64(x);
        o.real = double(o.integer);
        break;
    case SQLITE_FLOAT:
        o.kind = Query::Kind::Real;
        o.real = sqlite3_value_double(x);
        break;
    case SQLITE_TEXT: {
        o.kind = Query::Kind::Text;
        const char *p = reinterpret_cast<const char *>(sqlite3_value_text(x));
        o.utf8 = QByteArrayView(p ? p : "", sqlite3_value_bytes(x));
        break;
    }
    case SQLITE_BLOB: {
        o.kind = Query::Kind::Blob;
        const char *p = static_cast<const char *>(sqlite3_value_blob(x));
        o.utf8 = QByteArrayView(p ? p : "", sqlite3_value_bytes(x));
        break;
    }
    default:
        break;
    }
}

void Query::values(int first, int count, Value *out) const {
    for (int k = 0; k < count; ++k) {
        Value &o = out[k];
        o = Value();
        const int i = first + k;
        if (!d->hasColumn(i))
            continue;
        if (d->streaming) {
            columnValue(d->st, i, o);
            continue;
        }
        const Page &page = d->current();
        const Cell &x = page.at(d->pos, i);
        o.kind = kindOf(x.type);
        switch (x.type) {
        case SQLITE_INTEGER:
            o.integer = x.i;
            o.real = double(x.i);
            break;
        case SQLITE_FLOAT:
            o.real = x.d;
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            o.utf8 = QByteArrayView(page.data(x), x.len);
            break;
        default:
            break;
        }
    }
}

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
