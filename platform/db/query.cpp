// SQL with bound parameters over the attached folders, read like a cursor.
#include "platform/db/db_internal.h"

#include <cmath>

namespace db {

using namespace detail;

struct Query::Impl : CursorWatch {
    std::vector<std::unique_ptr<FolderUse>> folders;
    sqlite3_stmt *st = nullptr;
    QByteArray sql;
    bool hasRow = false;

    ~Impl() override { finish(); }

    void sessionClosing() override {
        finish();
        for (auto &f : folders)
            f->clear();
        folders.clear();
        if (Session::active())
            Session::get().unwatch(this);
    }

    void finish() {
        if (st)
            sqlite3_finalize(st);
        st = nullptr;
        hasRow = false;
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

    bool step() {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            hasRow = true;
            return true;
        }
        hasRow = false;
        sqlite3_reset(st);  // ends the read at once
        if (rc != SQLITE_DONE)
            Session::get().throwSql(sqlite3_extended_errcode(Session::get().db()),
                                    QString::fromUtf8(sql.left(300)));
        return false;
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
    const char *tail = nullptr;
    Session &s = Session::get();
    int rc = sqlite3_prepare_v2(s.db(), d->sql.constData(), int(d->sql.size()), &d->st, &tail);
    if (rc != SQLITE_OK) {
        d->finish();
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
    if (d->hasRow) {
        sqlite3_reset(d->st);
        d->hasRow = false;
    }
    bindValue(d->st, i, value);
}

void Query::bind(int pos, const QVariant &value) {
    d->needStmt();
    if (pos < 1 || pos > sqlite3_bind_parameter_count(d->st))
        fail(ErrorCode::BadArgument, QStringLiteral("The query has no parameter %1").arg(pos));
    if (d->hasRow) {
        sqlite3_reset(d->st);
        d->hasRow = false;
    }
    bindValue(d->st, pos, value);
}

qint64 Query::exec() {
    d->needStmt();
    sqlite3_reset(d->st);
    d->hasRow = false;
    sqlite3 *db = Session::get().db();
    const bool reads = sqlite3_column_count(d->st) > 0;
    const qint64 before = sqlite3_total_changes64(db);
    if (reads) {
        d->step();
        return 0;
    }
    while (d->step()) {
    }
    return sqlite3_stmt_readonly(d->st) ? 0 : sqlite3_total_changes64(db) - before;
}

void Query::close() { d->finish(); }

bool Query::eof() const { return !d->hasRow; }

void Query::next() {
    if (d->hasRow)
        d->step();
}

int Query::fieldCount() const { return d->st ? sqlite3_column_count(d->st) : 0; }

QString Query::fieldName(int i) const {
    return d->st && i >= 0 && i < fieldCount() ? QString::fromUtf8(sqlite3_column_name(d->st, i))
                                               : QString();
}

QVariant Query::value(int i) const {
    if (!d->hasRow || i < 0 || i >= fieldCount())
        return QVariant();
    return columnValue(d->st, i);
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
