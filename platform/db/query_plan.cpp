// The table reads of a statement from SQLite's query plan (see query_plan.h).
#include "platform/db/query_plan.h"

#include "platform/db/db_internal.h"

#include <QHash>
#include <QRegularExpression>

namespace db {

using namespace detail;

namespace detail {

// The hook lives in a function-local static, so it exists from the first call on, whatever order
// the program's statics are built in. A reference is returned, so the setter below and whoever
// calls the hook work on the same object.
std::function<void(const QString &)> &queryPrepareHook() {
    static std::function<void(const QString &)> hook;
    return hook;
}

}  // namespace detail

void setQueryPrepareHook(std::function<void(const QString &sql)> hook) { queryPrepareHook() = std::move(hook); }

namespace {

struct Named {
    QString schema;  // empty: resolved as SQLite resolves an unqualified name
    QString table;
};

// Strips one outer pair of double quotes and folds doubled ones inside: "a""b" in quotes gives
// a"b. A bare name is only trimmed.
QString unquote(QString s) {
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"'))
        s = s.mid(1, s.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return s;
}

// The tables named after FROM and JOIN, by their alias (or their own name).
QHash<QString, Named> tablesBySqlName(const QString &sql) {
    // Group 1 is the name, with its schema if it has one, each part bare or quoted. Group 2 is the
    // word after it, which may be an alias or already the next keyword.
    static const QRegularExpression re(
        QStringLiteral(R"(\b(?:FROM|JOIN)\s+((?:"(?:[^"]|"")+"|[\w$]+)(?:\s*\.\s*(?:"(?:[^"]|"")+"|[\w$]+))?))"
                       R"((?:\s+(?:AS\s+)?([A-Za-z_]\w*))?)"),
        QRegularExpression::CaseInsensitiveOption);
    // In "FROM t WHERE ..." group 2 captures WHERE; words in this list are not taken for aliases.
    static const QStringList keywords{"WHERE", "ON",    "JOIN",  "LEFT",  "INNER", "CROSS", "GROUP",   "ORDER",
                                      "LIMIT", "USING", "UNION", "SET",   "OUTER", "NATURAL", "EXCEPT", "INTERSECT",
                                      "HAVING", "WINDOW", "VALUES", "RIGHT", "FULL"};
    QHash<QString, Named> out;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString name = m.captured(1);
        Named n;
        // In a quoted name only a quote followed by a dot separates schema from table: "a.b".c
        // splits into a.b and c, while "a.b" alone stays one table name.
        const qsizetype dot = name.startsWith(u'"') ? name.indexOf(QStringLiteral("\"."))
                                                    : name.indexOf(u'.');
        if (dot >= 0) {
            const qsizetype at = name.startsWith(u'"') ? dot + 1 : dot;
            n.schema = unquote(name.left(at));
            n.table = unquote(name.mid(at + 1));
        } else {
            n.table = unquote(name);
        }
        // holds() and hasIndex() compare names exactly, so both this map and the fallback in
        // tableReads() use lower case.
        n.table = n.table.toLower();
        out.insert(n.table, n);
        const QString alias = m.captured(2);
        if (!alias.isEmpty() && !keywords.contains(alias.toUpper()))
            out.insert(alias, n);
    }
    return out;
}

// The schema list is read once, at construction, while the catalogs themselves are queried at each
// call. Build a new one after folders were attached or detached.
struct Schemas {
    QStringList names;  // in the order SQLite searches them

    Schemas() {
        Stmt st("SELECT name FROM pragma_database_list ORDER BY seq");
        while (st.step())
            names << st.text(0);
    }

    // A schema name cannot be a bound parameter, so it is quoted into the SQL; the table name is
    // bound. Views do not count as tables here.
    bool holds(const QString &schema, const QString &table) const {
        Stmt st("SELECT 1 FROM " + quoteIdent(schema) + ".sqlite_schema WHERE type = 'table' AND name = ?1");
        st.bindText(1, table);
        return st.step();
    }

    // The schema the name resolves to; empty when it names no table.
    QString resolve(const Named &n) const {
        // A name with a schema is looked for in that schema alone, with no fallback to the others.
        if (!n.schema.isEmpty())
            return holds(n.schema, n.table) ? n.schema : QString();
        for (const QString &s : names)
            if (holds(s, n.table))
                return s;
        return QString();
    }

    // Indexes SQLite makes itself for UNIQUE constraints have rows here too and count; an INTEGER
    // PRIMARY KEY, being the rowid, has none.
    bool hasIndex(const QString &schema, const QString &table) const {
        Stmt st("SELECT 1 FROM " + quoteIdent(schema) + ".sqlite_schema WHERE type = 'index' AND tbl_name = ?1");
        st.bindText(1, table);
        return st.step();
    }
};

}  // namespace

// Only the plan is stepped, the statement itself never runs, so its parameters need no values.
// Each plan line that reads a real table gives one entry, so a table joined to itself appears
// twice.
QList<TableRead> tableReads(const QString &sql) {
    Session &s = Session::get();
    const QHash<QString, Named> named = tablesBySqlName(sql);
    const Schemas schemas;
    const QByteArray text = "EXPLAIN QUERY PLAN " + sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(s.db(), text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        // The message is copied before the finalize, which may change the connection's error
        // state.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(s.db()));
        sqlite3_finalize(st);
        fail(ErrorCode::SqlError, QStringLiteral("%1: %2").arg(msg, sql.left(300)));
    }
    // "SEARCH k USING INDEX i (a=?)" gives SEARCH, k and the rest, which is searched below for the
    // kind of index.
    static const QRegularExpression line(QStringLiteral(R"(^(SCAN|SEARCH) (\S+)(.*)$)"));
    static const QRegularExpression subquery(QStringLiteral(R"(^(?:MATERIALIZE|CO-ROUTINE) (\S+)$)"));
    QList<TableRead> out;
    QStringList results;  // subqueries' results, read under their aliases
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Column 3 of a plan row is its text; the columns before it are numbers that link the rows
        // into a tree.
        const QString detail = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        if (const QRegularExpressionMatch r = subquery.match(detail); r.hasMatch())
            results << r.captured(1);
        const QRegularExpressionMatch m = line.match(detail);
        // "SCAN CONSTANT ROW" reads no table. A subquery's name is known here because its
        // MATERIALIZE or CO-ROUTINE line comes before the line that reads it.
        if (!m.hasMatch() || m.captured(2) == QLatin1String("CONSTANT") || results.contains(m.captured(2)))
            continue;
        // A table named without an alias comes as SQLite names it ("f1.kainos").
        const QString name = m.captured(2);
        const auto it = named.constFind(name);
        const qsizetype dot = name.indexOf(u'.');
        // An alias from the SQL wins. Otherwise "f1.kainos" becomes schema f1 and table kainos,
        // and a bare name is left for resolve() to place.
        const Named n = it != named.constEnd() ? *it
                        : dot > 0              ? Named{name.left(dot), name.mid(dot + 1).toLower()}
                                               : Named{QString(), name.toLower()};
        const QString schema = schemas.resolve(n);
        if (schema.isEmpty())
            continue;  // a subquery or a temporary result
        TableRead r;
        r.folder = s.folderOfAlias(schema);
        r.table = n.table;
        r.hasIndex = schemas.hasIndex(schema, n.table);
        // SCAN also stands for walking a whole covering index, so an index named in the detail
        // does not by itself make this false.
        r.whole = m.captured(1) == QLatin1String("SCAN");
        r.automaticIndex = m.captured(3).contains(QLatin1String("AUTOMATIC"));
        r.detail = detail;
        out << r;
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace db
