// The folder catalog: table definitions in _tv_tables/_tv_fields/_tv_indexes,
// the SQLite tables and indexes made from them, and the folder operations.
#include "platform/db/db_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace db {

namespace detail {

namespace {

// Quotes the folder's alias in front of a catalog table, because every attached folder has catalog
// tables of the same names.
QByteArray meta(const FolderUse &fu, const char *table) {
    return '"' + fu.alias().toUtf8() + "\"." + table;
}

QString typeText(FieldType t) { return QString(fieldTypeLetter(t)); }

}  // namespace

// Field 3 gives "_k3", or "_c3" for the variant without case. The name rests on the field's
// position, so indexes over the same field share one column, and a definition with moved fields
// needs a new SQLite table, as restructure makes.
QByteArray keyColumn(int fieldPos, bool caseInsensitive) {
    return (caseInsensitive ? "_c" : "_k") + QByteArray::number(fieldPos);
}

// The flag counts for text fields only; a number in a case-insensitive index keeps its "_k" column
// and shares it with the other indexes.
bool keyIsNoCase(const IndexDef &idx, FieldType t) { return idx.caseInsensitive && isTextType(t); }

// SQLite index names are unique within a whole database, not within a table, so the table's key is
// part of the name: key "abc" and seq 2 give "ix$abc$2".
QByteArray sqlIndexName(const QString &key, int seq) {
    return "ix$" + key.toUtf8() + '$' + QByteArray::number(seq);
}

// Reads a definition back from the three catalog tables. When it returns false, for no catalog or
// no such table, *info has not been touched. On success def.indexes and indexSqlNames run in
// parallel: position i in one belongs to position i in the other, and createIndex, dropIndexIn and
// indexOutdated count on that.
bool loadTable(const FolderUse &fu, const QString &key, TableInfo *info) {
    if (!fu.hasCatalog())
        return false;
    {
        Stmt st("SELECT file_name FROM " + meta(fu, "_tv_tables") + " WHERE name_lc=?1");
        st.bindText(1, key);
        if (!st.step())
            return false;
        info->fileName = st.text(0);
    }
    info->sqlName = key;
    info->def = TableDef();
    info->indexSqlNames.clear();
    {
        // The order by pos matters: a field's place in this list is the number in its key column's
        // name and, plus one, its column in a SELECT over columnList.
        Stmt st("SELECT name, type, size, required FROM " + meta(fu, "_tv_fields") +
                " WHERE tbl=?1 ORDER BY pos");
        st.bindText(1, key);
        while (st.step()) {
            FieldDef f;
            f.name = st.text(0);
            QString t = st.text(1);
            // An unknown or empty type letter is read as Alpha instead of making the whole table
            // unreadable.
            if (t.isEmpty() || !fieldTypeFromLetter(t[0], &f.type))
                f.type = FieldType::Alpha;
            f.size = int(st.int64(2));
            f.required = st.int64(3) != 0;
            info->def.fields << f;
        }
    }
    {
        // The primary index comes first, then the rest by seq, which is also the order normalized
        // puts them in.
        Stmt st("SELECT name, fields, is_primary, is_unique, nocase, descending, sql_name FROM " +
                meta(fu, "_tv_indexes") + " WHERE tbl=?1 ORDER BY is_primary DESC, seq");
        st.bindText(1, key);
        while (st.step()) {
            IndexDef i;
            i.name = st.text(0);
            i.fields = st.text(1).split(u';', Qt::SkipEmptyParts);
            i.primary = st.int64(2) != 0;
            i.unique = st.int64(3) != 0;
            i.caseInsensitive = st.int64(4) != 0;
            i.descending = st.int64(5) != 0;
            info->def.indexes << i;
            info->indexSqlNames << st.text(6);
        }
    }
    return true;
}

namespace {

// The generated key columns the table has.
QSet<QString> keyColumnsOf(const FolderUse &fu, const TableInfo &info) {
    QSet<QString> have;
    Stmt st("SELECT name FROM pragma_table_xinfo(?1, ?2)");
    st.bindText(1, info.sqlName);
    st.bindText(2, fu.alias());
    while (st.step())
        have.insert(st.text(0));
    return have;
}

// The columns an index of the definition is made of, in order: its key
// columns, then in a non-unique one the row id and the primary key's key
// columns the table has (they do not change the order: a walk in this order
// reading the key fields of both indexes, a name and a code, never looks the
// row up in the table). A unique index keeps its own: more would widen its
// uniqueness.
QList<QByteArray> indexShape(const TableInfo &info, const IndexDef &idx, const QSet<QString> &have) {
    QList<QByteArray> used;
    for (const QString &fname : idx.fields) {
        const int pos = info.def.fieldIndex(fname);
        if (pos >= 0)
            used << keyColumn(pos, keyIsNoCase(idx, info.def.fields[pos].type));
    }
    // Reading the extra columns from the index alone only pays where they leave uniqueness as it
    // is, so unique and primary indexes end here.
    if (idx.unique || idx.primary || used.isEmpty())
        return used;
    used << "_rid";
    for (const IndexDef &p : info.def.indexes) {
        if (!p.primary)
            continue;
        for (const QString &fname : p.fields) {
            const int pos = info.def.fieldIndex(fname);
            if (pos < 0)
                continue;
            const QByteArray col = keyColumn(pos, keyIsNoCase(p, info.def.fields[pos].type));
            // Only key columns already in the table are added, and none twice. With a primary key
            // on field 0 and an index on field 2, both case-sensitive, the result is _k2, _rid,
            // _k0.
            if (have.contains(QString::fromUtf8(col)) && !used.contains(col))
                used << col;
        }
    }
    return used;
}

}  // namespace

// Builds the SQLite index for a definition that already has its catalog row. The row must come
// first, since the SQLite name is looked up in info.indexSqlNames by the exact index name; info
// must therefore be loaded after insertIndexRow. Key columns the table lacks are added on the way.
void createIndex(const FolderUse &fu, const TableInfo &info, const IndexDef &idx) {
    int n = -1;
    for (int i = 0; i < info.def.indexes.size(); ++i)
        if (info.def.indexes[i].name == idx.name)
            n = i;
    if (n < 0 || n >= info.indexSqlNames.size())
        fail(ErrorCode::NoSuchIndex, QStringLiteral("Index %1 is not in the catalog").arg(idx.name));
    // The set is kept up to date in the loop below, so an index naming one field twice does not
    // add its column twice.
    QSet<QString> have = keyColumnsOf(fu, info);
    Session &s = Session::get();
    for (const QString &fname : idx.fields) {
        int pos = info.def.fieldIndex(fname);
        if (pos < 0)
            fail(ErrorCode::NoSuchField, QStringLiteral("No field %1 for index %2").arg(fname, idx.name));
        const FieldDef &f = info.def.fields[pos];
        bool ci = keyIsNoCase(idx, f.type);
        QByteArray col = keyColumn(pos, ci);
        if (!have.contains(QString::fromUtf8(col))) {
            // NULL is replaced because SQLite treats NULLs in a unique index as different from
            // each other; with '' or -1e308 two empty keys collide, and empty numbers sort before
            // the ordinary ones.
            QByteArray expr = isNumericType(f.type) ? "ifnull(" + quoteIdent(f.name) + ",-1e308)"
                                                    : "ifnull(" + quoteIdent(f.name) + ",'')";
            QByteArray type = isNumericType(f.type) ? "" : " TEXT";
            // The column is VIRTUAL because SQLite's ADD COLUMN accepts no STORED generated
            // column. It takes no room in the row, and its value is worked out from the field when
            // read or indexed.
            s.exec("ALTER TABLE " + fu.qualify(info.sqlName) + " ADD COLUMN " + col + type +
                   (ci ? " COLLATE LTNOCASE" : "") + " GENERATED ALWAYS AS (" + expr + ") VIRTUAL");
            have.insert(QString::fromUtf8(col));
        }
    }
    const QList<QByteArray> shape = indexShape(info, idx, have);
    if (shape.isEmpty())
        fail(ErrorCode::BadArgument, QStringLiteral("Index %1 has no fields").arg(idx.name));
    QByteArray cols;
    for (int i = 0; i < shape.size(); ++i) {
        // The first idx.fields.size() entries of the shape are the index's own fields, one for
        // one, because the loop above has failed on any unknown name. The DESC test below depends
        // on that count.
        cols += (i ? ", " : "") + shape[i];
        // The row id follows the key's direction; the columns after it do
        // not order anything.
        if (idx.descending && (i < idx.fields.size() || shape[i] == "_rid"))
            cols += " DESC";
    }
    // A primary key is an ordinary unique index here; the SQLite table's own primary key is _rid.
    bool unique = idx.unique || idx.primary;
    QByteArray name = info.indexSqlNames[n].toUtf8();
    s.exec(QByteArray(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + '"' +
           fu.alias().toUtf8() + "\"." + quoteIdent(QString::fromUtf8(name)) + " ON " +
           quoteIdent(info.sqlName) + '(' + cols + ')');
}

namespace {
// Whether the SQLite index holds other columns than the definition makes now.
bool indexOutdated(const FolderUse &fu, const TableInfo &info, int i, const QSet<QString> &have) {
    // Reads the key columns SQLite has for the index, in order, and compares the names with what
    // indexShape gives today. The filter key = 1 leaves out the row id SQLite itself appends to an
    // index.
    QList<QByteArray> made;
    Stmt st("SELECT name FROM pragma_index_xinfo(?1, ?2) WHERE key = 1 ORDER BY seqno");
    st.bindText(1, info.indexSqlNames[i]);
    st.bindText(2, fu.alias());
    while (st.step())
        made << st.text(0).toUtf8();
    // A missing index is no older shape of one (the index rebuild makes it).
    return !made.isEmpty() && made != indexShape(info, info.def.indexes[i], have);
}
}  // namespace

// Inside a transaction the UPDATE's write lock keeps every other process
// from the counter until the end: read it back after, without RETURNING (a
// temporary table at every run).
qint64 reserveAutoInc(const FolderUse &fu, const QString &key, qint64 count) {
    // Moves the counter on by count and returns the first number of the reserved block: at 10 with
    // count 5 it becomes 15, and the caller may use 10 to 14. The caller must be in a transaction,
    // because two statements are used.
    Stmt up("UPDATE " + meta(fu, "_tv_tables") + " SET autoinc_next=autoinc_next + ?2 WHERE name_lc=?1");
    up.bindText(1, key);
    up.bindInt(2, count);
    up.run();
    // An UPDATE that meets no row is no SQLite error, so an unknown table shows only in the count
    // of changed rows.
    if (sqlite3_changes64(Session::get().db()) != 1)
        fail(ErrorCode::NoSuchTable, QStringLiteral("No table %1").arg(key));
    Stmt get("SELECT autoinc_next - ?2 FROM " + meta(fu, "_tv_tables") + " WHERE name_lc=?1");
    get.bindText(1, key);
    get.bindInt(2, count);
    if (!get.step())
        fail(ErrorCode::NoSuchTable, QStringLiteral("No table %1").arg(key));
    return get.int64(0);
}

// Gives the value for a counter field. A positive given value is kept and only pushes the counter
// past itself: with the counter at 10, 25 makes it 26, while 3 leaves it at 10. Zero or less asks
// for the next free number.
qint64 nextAutoInc(const FolderUse &fu, const QString &key, const QString &, qint64 given) {
    if (given > 0) {
        Stmt st("UPDATE " + meta(fu, "_tv_tables") +
                " SET autoinc_next=max(autoinc_next, ?2 + 1) WHERE name_lc=?1");
        st.bindText(1, key);
        st.bindInt(2, given);
        st.run();
        return given;
    }
    // Autocommit off means a transaction is open, and then the two-step way holds. Outside one, a
    // second process could take a number between the two statements, so a single UPDATE with
    // RETURNING does both.
    if (!sqlite3_get_autocommit(Session::get().db()))
        return reserveAutoInc(fu, key, 1);
    Stmt st("UPDATE " + meta(fu, "_tv_tables") +
            " SET autoinc_next=autoinc_next + 1 WHERE name_lc=?1 RETURNING autoinc_next - 1");
    st.bindText(1, key);
    if (!st.step())
        fail(ErrorCode::NoSuchTable, QStringLiteral("No table %1").arg(key));
    qint64 v = st.int64(0);
    st.run();
    return v;
}

}  // namespace detail

using namespace detail;

namespace {

// Tables held by a FolderHold of this process, by folder key.
std::map<QString, QSet<QString>> &heldTables() {
    // Process-wide registry, written by FolderHold and read by heldHere. The keys must be
    // folderKey texts; another spelling of the path would not be found.
    static std::map<QString, QSet<QString>> held;
    return held;
}

bool heldHere(const QString &folderKeyText, const QString &key) {
    const auto it = heldTables().find(folderKeyText);
    return it != heldTables().end() && it->second.contains(key);
}

// Holds the table's lock byte exclusively for a structural change (a table
// this process holds through a FolderHold is held already).
class ExclusiveUse {
public:
    // Rows only (an emptying): what was prepared on the table stays good.
    struct RowsOnly {};
    // Takes the lock without dropping prepared statements, since removing rows changes no columns
    // or indexes.
    ExclusiveUse(const QString &folder, const QString &key, RowsOnly) { take(folder, key); }
    ExclusiveUse(const QString &folder, const QString &key) {
        // The change makes what was prepared on the table void.
        const QString alias = Session::get().aliasOf(folder);
        // An empty alias means the session does not have the folder attached, so there is nothing
        // prepared to forget.
        if (!alias.isEmpty())
            Session::get().forgetStatements('"' + alias.toUtf8() + "\"." + quoteIdent(key));
        take(folder, key);
    }

private:
    void take(const QString &folder, const QString &key) {
        const QString fk = folderKey(folder);
        // The FolderHold's lock covers this table already, so lf_ stays unopened and this object
        // has nothing to give back at its end; the hold goes on.
        if (heldHere(fk, key))
            return;
        lf_.open(fk);
        // Does not wait for a user of the table to finish: a lock refused ends the operation with
        // TableBusy before anything has been changed.
        if (!lf_.lock(LockFile::tableOffset(key), true))
            fail(ErrorCode::TableBusy, QStringLiteral("Table %1 is in use").arg(key));
    }

    LockFile lf_;
};

// Loads the definition or fails, so callers need no check of their own; some call it only for that
// failure. The result is a snapshot and must be loaded again after catalog rows change.
TableInfo needTable(const FolderUse &fu, const QString &table, const QString &key) {
    TableInfo info;
    if (!loadTable(fu, key, &info))
        fail(ErrorCode::NoSuchTable, QStringLiteral("Table %1 does not exist in %2").arg(table, fu.folder()));
    return info;
}

// "Abc" becomes "Abc.db", while "ABC.DB" stays as given. The listings rely on every stored name
// having this three-character ending.
QString fileNameFor(const QString &given) {
    return given.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) ? given : given + QStringLiteral(".db");
}

// Fills in the defaults of a definition and checks it.
TableDef normalized(const TableDef &in) {
    // Works on a copy and fails at the first fault, so callers run it before they change anything,
    // or inside their transaction.
    TableDef def = in;
    // These are the names of the row id and the generated key columns; a user field called "_k0"
    // would clash with the column createIndex adds.
    static const QRegularExpression reserved(QStringLiteral("^(_rid|_[kc][0-9]+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < def.fields.size(); ++i) {
        const QString &n = def.fields[i].name;
        // fieldIndex gives one position per name, so of two fields with the same name at least one
        // gets a position other than its own.
        if (n.trimmed().isEmpty() || reserved.match(n).hasMatch() || def.fieldIndex(n) != i)
            fail(ErrorCode::BadArgument, QStringLiteral("Bad or repeated field name \"%1\"").arg(n));
    }
    if (def.fields.isEmpty())
        fail(ErrorCode::BadArgument, QStringLiteral("A table needs fields"));
    QList<IndexDef> idx;
    // Taken by value, because defaults are filled in before the index goes into the new list.
    for (IndexDef i : def.indexes) {
        if (i.primary) {
            i.unique = true;
            // A primary index without a name is called after its fields, for example "A;B".
            // addIndex forms the same name, and the two must agree.
            if (i.name.isEmpty())
                i.name = i.fields.join(u';');
        }
        if (i.fields.isEmpty() || i.name.isEmpty())
            fail(ErrorCode::BadArgument, QStringLiteral("Index without name or fields"));
        for (const QString &f : i.fields)
            if (def.fieldIndex(f) < 0)
                fail(ErrorCode::NoSuchField, QStringLiteral("No field %1 for index %2").arg(f, i.name));
        // Compared with the indexes accepted so far: names must differ by more than case, and a
        // second primary is refused even under another name.
        for (const IndexDef &o : idx)
            if (o.name.compare(i.name, Qt::CaseInsensitive) == 0 || (o.primary && i.primary))
                fail(ErrorCode::BadArgument, QStringLiteral("Repeated index %1").arg(i.name));
        // Puts the primary in front and keeps the others in their given order, the same order
        // loadTable returns.
        if (i.primary)
            idx.prepend(i);
        else
            idx << i;
    }
    def.indexes = idx;
    return def;
}

// seq does two jobs: it orders the indexes when the table is loaded and it makes the SQLite name,
// so it must not be in use for this table.
void insertIndexRow(const FolderUse &fu, const QString &key, const IndexDef &i, int seq) {
    Stmt st("INSERT INTO " + meta(fu, "_tv_indexes") +
            "(tbl, name, seq, fields, is_primary, is_unique, nocase, descending, sql_name) "
            "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)");
    st.bindText(1, key);
    st.bindText(2, i.name);
    st.bindInt(3, seq);
    st.bindText(4, i.fields.join(u';'));
    st.bindInt(5, i.primary);
    st.bindInt(6, i.unique || i.primary);
    st.bindInt(7, i.caseInsensitive);
    st.bindInt(8, i.descending);
    st.bindUtf8(9, sqlIndexName(key, seq));
    st.run();
}

// Runs a statement whose one parameter is the table's catalog key.
void runForKey(const QByteArray &sql, const QString &key) {
    Stmt st(sql);
    st.bindText(1, key);
    st.run();
}

// Removes the field and index rows but leaves the _tv_tables row. restructure needs that: the file
// name and the counter live there and must outlast the change.
void deleteCatalogRows(const FolderUse &fu, const QString &key) {
    for (const char *t : {"_tv_fields", "_tv_indexes"})
        runForKey("DELETE FROM " + meta(fu, t) + " WHERE tbl=?1", key);
}

void deleteTableRow(const FolderUse &fu, const QString &key) {
    runForKey("DELETE FROM " + meta(fu, "_tv_tables") + " WHERE name_lc=?1", key);
}

// Drops one SQLite index of the folder by its SQLite name.
void dropSqlIndex(const FolderUse &fu, const QString &sqlName) {
    Session::get().exec("DROP INDEX IF EXISTS \"" + fu.alias().toUtf8() + "\"." + quoteIdent(sqlName));
}

// A value of the old field goes into the new one unchanged: same type, and
// no shorter text.
bool storedAsIs(const FieldDef &of, const FieldDef &nf) {
    // Alpha 20 into Alpha 30 can be copied; Alpha 30 into Alpha 20 has to go through conversion.
    // For the other types the size plays no part.
    return of.type == nf.type && !(nf.type == FieldType::Alpha && nf.size < of.size);
}

// Gives the folder's free space back (outside a transaction only).
void vacuumFolder(const FolderUse &fu) {
    // SQLite refuses VACUUM while a transaction is open, so the call then does nothing instead of
    // failing.
    if (inTransaction())
        return;  // space is given back at the next pack outside a transaction
    Session::get().settleStreams();  // a running read would refuse the vacuum
    Session::get().exec("VACUUM \"" + fu.alias().toUtf8() + '"');
}

// The catalog rows of a table's fields, in definition order.
void writeFieldRows(const FolderUse &fu, const QString &key, const TableDef &def) {
    Stmt st("INSERT INTO " + meta(fu, "_tv_fields") +
            "(tbl, pos, name, type, size, required) VALUES(?1,?2,?3,?4,?5,?6)");
    // One prepared statement serves all fields. The reset makes it ready for the next row, and pos
    // starts at 0 to match the positions keyColumn uses.
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef &f = def.fields[i];
        st.bindText(1, key);
        st.bindInt(2, i);
        st.bindText(3, f.name);
        st.bindText(4, typeText(f.type));
        st.bindInt(5, f.size);
        st.bindInt(6, f.required);
        st.run();
        st.reset();
    }
}

// Makes the SQLite table (no indexes) and its field rows under the given
// SQLite name; the _tv_tables row is the caller's.
void makeBareTable(const FolderUse &fu, const QString &sqlTable, const QString &catalogKey,
                   const TableDef &def) {
    // An INTEGER PRIMARY KEY column is SQLite's own row id, so _rid costs nothing extra, can be
    // copied with the rows, and is not renumbered by a VACUUM.
    QByteArray sql = "CREATE TABLE " + fu.qualify(sqlTable) + "(_rid INTEGER PRIMARY KEY";
    for (const FieldDef &f : def.fields)
        sql += ", " + quoteIdent(f.name) + ' ' + sqlType(f.type) + (f.required ? " NOT NULL" : "");
    sql += ')';
    Session::get().exec(sql);
    // restructure passes an empty key for its temporary table, because the field rows of the old
    // definition must stay until the tables are exchanged.
    if (!catalogKey.isEmpty())
        writeFieldRows(fu, catalogKey, def);
}

// Writes the index rows and builds every index of the definition.
void makeIndexes(const FolderUse &fu, const QString &key, const TableDef &def) {
    // All rows are written before the first index is built: createIndex finds the SQLite names,
    // and indexShape the primary key, in the definition loaded back from them. Callers fill the
    // table first where they have rows, so each index is built once over complete data.
    for (int i = 0; i < def.indexes.size(); ++i)
        insertIndexRow(fu, key, def.indexes[i], i + 1);
    TableInfo info = needTable(fu, key, key);
    for (const IndexDef &i : info.def.indexes)
        createIndex(fu, info, i);
}

void insertTableRow(const FolderUse &fu, const QString &key, const QString &fileName, qint64 autoinc) {
    Stmt st("INSERT INTO " + meta(fu, "_tv_tables") +
            "(name_lc, file_name, autoinc_next) VALUES(?1,?2,?3)");
    st.bindText(1, key);
    st.bindText(2, fileName);
    st.bindInt(3, autoinc);
    st.run();
}

// Gives 1, the start value of a new table, when the row is missing.
qint64 autoIncOf(const FolderUse &fu, const QString &key) {
    Stmt st("SELECT autoinc_next FROM " + meta(fu, "_tv_tables") + " WHERE name_lc=?1");
    st.bindText(1, key);
    return st.step() ? st.int64(0) : 1;
}

// Removes a table from SQLite and from the catalog; the SQLite indexes go with their table. Lock
// and transaction are the caller's. Statements are forgotten first because SQLite does not drop a
// table that a running statement still reads.
void dropIn(const FolderUse &fu, const QString &key) {
    Session::get().forgetStatements(fu.qualify(key));
    Session::get().exec("DROP TABLE IF EXISTS " + fu.qualify(key));
    deleteCatalogRows(fu, key);
    deleteTableRow(fu, key);
}

// _rid is column 0, so field i stands at result column i + 1; the copying loops read their values
// with that offset. The generated key columns are left out, as SQLite accepts no values for them.
QByteArray columnList(const TableDef &def) {
    QByteArray cols = "_rid";
    for (const FieldDef &f : def.fields)
        cols += ", " + quoteIdent(f.name);
    return cols;
}

// "x.px", "x.x01", "x.yg2", "x.mb", "x.val": part of table x.
bool isTablePartName(const QString &fileName, QString *base) {
    int dot = fileName.lastIndexOf(u'.');
    // Turns away names without a dot and names that begin with their only one, which leave no
    // table name in front.
    if (dot <= 0)
        return false;
    QString ext = fileName.mid(dot + 1).toLower();
    static const QRegularExpression part(QStringLiteral("^(px|mb|val|tv|fam|[xy][0-9a-f]{2}|[xy]g[0-9a-f])$"));
    if (!part.match(ext).hasMatch())
        return false;
    return isTableFileName(fileName.left(dot), base);
}

// The narrower set: the primary key and secondary index files, but not "mb" or "val", whose
// removal must not cost the table its indexes.
bool isIndexPartName(const QString &fileName) {
    int dot = fileName.lastIndexOf(u'.');
    static const QRegularExpression ix(QStringLiteral("^(px|[xy][0-9a-f]{2}|[xy]g[0-9a-f])$"));
    return dot > 0 && ix.match(fileName.mid(dot + 1).toLower()).hasMatch();
}

// A real file of the folder by name without regard to case; empty when none.
QString realFile(const QString &folder, const QString &fileName) {
    // Only plain names are looked up, so the result lies directly in the folder.
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName == u"." || fileName == u"..")
        return QString();
    QDir dir(folder);
    // An exact match wins before the search without case, which matters where the file system can
    // hold both "A.txt" and "a.txt".
    if (QFileInfo(dir.filePath(fileName)).isFile())
        return dir.filePath(fileName);
    for (const QString &e : dir.entryList(QDir::Files | QDir::Hidden))
        if (e.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return QString();
}

bool isEngineFile(const QString &name) {
    // The prefix test also covers the files SQLite puts beside a database under its name with a
    // suffix, such as "-journal" or "-wal".
    return name.startsWith(QLatin1String(kCatalogFile)) || name == QLatin1String(kLockFile);
}

// Matches the whole name, without case. A '*' is tried against every rest of the name, the empty
// one included (hence p <= ne): for "ab.db" and "*.db" the third try, at ".db", succeeds. A '?'
// takes exactly one character, and a mask of "*.*" does not match a name without a dot.
bool maskMatch(const QChar *n, const QChar *ne, const QChar *m, const QChar *me) {
    while (m < me) {
        if (*m == u'*') {
            ++m;
            for (const QChar *p = n; p <= ne; ++p)
                if (maskMatch(p, ne, m, me))
                    return true;
            return false;
        }
        if (n == ne)
            return false;
        if (*m != u'?' && m->toCaseFolded() != n->toCaseFolded())
            return false;
        ++m;
        ++n;
    }
    return n == ne;
}

}  // namespace

bool Folder::matchesMask(const QString &name, const QString &mask) {
    return maskMatch(name.constData(), name.constData() + name.size(), mask.constData(),
                     mask.constData() + mask.size());
}

bool Folder::tableExists(const QString &folder, const QString &table) {
    QString key;
    if (!isTableFileName(table, &key))
        return false;
    FolderUse fu(folder, false);
    if (!fu.hasCatalog())
        return false;
    Stmt st("SELECT 1 FROM " + meta(fu, "_tv_tables") + " WHERE name_lc=?1");
    st.bindText(1, key);
    return st.step();
}

bool Folder::fileExists(const QString &folder, const QString &fileName) {
    QString base;
    // An index file no longer exists as such: "x.px" counts as there when table x has a primary
    // index. Without one the name is still looked for among the real files below.
    if (fileName.endsWith(QLatin1String(".px"), Qt::CaseInsensitive) &&
        isTableFileName(fileName.chopped(3), &base)) {
        FolderUse fu(folder, false);
        TableInfo info;
        if (loadTable(fu, base, &info) && info.def.primary())
            return true;
    } else if (isTableFileName(fileName) && tableExists(folder, fileName)) {
        return true;
    }
    return !realFile(folderKey(folder), fileName).isEmpty();
}

QStringList Folder::listTables(const QString &folder, const QString &mask) {
    QStringList out;
    FolderUse fu(folder, false);
    if (!fu.hasCatalog())
        return out;
    Stmt st("SELECT file_name FROM " + meta(fu, "_tv_tables") + " ORDER BY name_lc");
    while (st.step()) {
        QString name = st.text(0);
        // The mask is held against the file name with its ending: "abc*" finds "Abc.db", but "abc"
        // alone does not.
        if (matchesMask(name, mask))
            out << name;
    }
    return out;
}

// Presents the folder as if tables were files: each table under its file name, one with a primary
// index also as a ".px", then the real files without the engine's own.
QStringList Folder::listFiles(const QString &folder, const QString &mask) {
    const QString path = folderKey(folder);
    QStringList out;
    QSet<QString> seen;
    auto add = [&](const QString &n) {
        // The first name wins, without regard to case. Tables are added before real files, so an
        // old file of the same name on disk does not show up twice.
        if (matchesMask(n, mask) && !seen.contains(n.toLower())) {
            seen.insert(n.toLower());
            out << n;
        }
    };
    FolderUse fu(folder, false);
    if (fu.hasCatalog()) {
        Stmt st("SELECT t.file_name, EXISTS(SELECT 1 FROM " + meta(fu, "_tv_indexes") +
                " i WHERE i.tbl=t.name_lc AND i.is_primary) FROM " + meta(fu, "_tv_tables") + " t");
        while (st.step()) {
            QString name = st.text(0);
            add(name);
            // Cuts the three characters of ".db" and lets the new ending follow the case: "ABC.DB"
            // gives "ABC.PX", "Abc.db" gives "Abc.px".
            if (st.int64(1))
                add(name.chopped(3) + (name.endsWith(QLatin1String(".DB")) ? ".PX" : ".px"));
        }
    }
    for (const QString &e : QDir(path).entryList(QDir::Files | QDir::Hidden))
        if (!isEngineFile(e))
            add(e);
    std::sort(out.begin(), out.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

// The definition is checked before the folder is opened. Then the steps build on each other: the
// table row with its counter at 1, the SQLite table with its field rows, and last the indexes,
// which read both back from the catalog.
void Folder::createTable(const QString &folder, const QString &table, const TableDef &in) {
    const QString key = tableKey(table);
    TableDef def = normalized(in);
    FolderUse fu(folder, true);
    Transaction tx;
    if (tableExists(folder, table))
        fail(ErrorCode::TableExists, QStringLiteral("Table %1 already exists").arg(table));
    Session::get().structureChanged();
    insertTableRow(fu, key, fileNameFor(table), 1);
    makeBareTable(fu, key, key, def);
    makeIndexes(fu, key, def);
    tx.commit();
}

void Folder::dropTable(const QString &folder, const QString &table) {
    const QString key = tableKey(table);
    FolderUse fu(folder, false);
    // Dropping a table that does not exist is no error, unlike most operations here, which go
    // through needTable.
    if (!fu.hasCatalog() || !tableExists(folder, table))
        return;
    // Declared before the transaction, so it is destroyed after it: the lock still holds when the
    // transaction ends. The other structural changes keep the same order.
    ExclusiveUse ex(folder, key);
    Transaction tx;
    dropIn(fu, key);
    tx.commit();
}

void Folder::renameTable(const QString &folder, const QString &from, const QString &to) {
    const QString oldKey = tableKey(from), newKey = tableKey(to);
    FolderUse fu(folder, false);
    TableInfo info = needTable(fu, from, oldKey);
    ExclusiveUse ex(folder, oldKey);
    Transaction tx;
    // Two names with the same key differ only in spelling, for example in case. Then the SQLite
    // table stays as it is and only the shown file name changes.
    if (oldKey != newKey) {
        if (tableExists(folder, to))
            fail(ErrorCode::TableExists, QStringLiteral("Table %1 already exists").arg(to));
        ExclusiveUse ex2(folder, newKey);
        // The index names contain the old key, so the indexes are dropped and made again under the
        // new one. The generated key columns stay in the renamed table, and createIndex finds them
        // there.
        for (const QString &ix : info.indexSqlNames)
            dropSqlIndex(fu, ix);
        Session::get().forgetStatements(fu.qualify(oldKey));
        Session::get().forgetStatements(fu.qualify(newKey));
        Session::get().exec("ALTER TABLE " + fu.qualify(oldKey) + " RENAME TO " + quoteIdent(newKey));
        // Must be read before deleteTableRow removes the row; otherwise autoIncOf would give 1 and
        // the table would hand out used numbers again.
        qint64 ai = autoIncOf(fu, oldKey);
        deleteCatalogRows(fu, oldKey);
        deleteTableRow(fu, oldKey);
        insertTableRow(fu, newKey, fileNameFor(to), ai);
        writeFieldRows(fu, newKey, info.def);
        makeIndexes(fu, newKey, info.def);
    } else {
        Stmt st("UPDATE " + meta(fu, "_tv_tables") + " SET file_name=?2 WHERE name_lc=?1");
        st.bindText(1, oldKey);
        st.bindText(2, fileNameFor(to));
        st.run();
    }
    tx.commit();
}

namespace {
void copyInto(const QString &fromFolder, const QString &table, const QString &toFolder,
              const QString &newName, bool move) {
    // Copies a table with rows, counter and indexes into a folder, replacing a table of the same
    // key there. A move is the same copy followed by a drop of the source.
    const QString key = tableKey(table);
    const QString targetName = newName.isEmpty() ? QString() : newName;
    const QString newKey = tableKey(newName.isEmpty() ? table : newName);
    FolderUse src(fromFolder, false);
    TableInfo info = needTable(src, table, key);
    FolderUse dst(toFolder, true);
    // The same alias means the same attached folder, however the two paths were written. moveTable
    // gives no new name, so a move within one folder ends at the return.
    if (src.alias() == dst.alias()) {
        if (newKey == key)
            return;  // onto itself
        if (move)
            fail(ErrorCode::BadArgument, QStringLiteral("Moving a table onto its own folder"));
    }
    // Only a move changes the source, so only a move locks it. The pointer lets the lock be taken
    // on a condition and still last to the end of the function, past the second transaction.
    std::unique_ptr<ExclusiveUse> exSrc;
    if (move)
        exSrc = std::make_unique<ExclusiveUse>(fromFolder, key);
    Transaction tx;
    {
        TableInfo old;
        if (loadTable(dst, newKey, &old)) {
            ExclusiveUse exDst(toFolder, newKey);
            dropIn(dst, newKey);
        }
    }
    // Without a new name the copy keeps the source's spelling. The counter goes along, so new rows
    // in the copy continue after the copied numbers.
    insertTableRow(dst, newKey,
                   targetName.isEmpty() ? info.fileName : fileNameFor(targetName),
                   autoIncOf(src, key));
    makeBareTable(dst, newKey, newKey, info.def);
    // The row ids are copied too, which keeps the stored order of the rows. The indexes follow
    // once the data is in.
    QByteArray cols = columnList(info.def);
    Session::get().exec("INSERT INTO " + dst.qualify(newKey) + '(' + cols + ") SELECT " + cols +
                        " FROM " + src.qualify(key) + " ORDER BY _rid");
    makeIndexes(dst, newKey, info.def);
    tx.commit();
    if (move) {
        // Folders commit one by one: the copy is committed before the
        // original goes, so a crash leaves the table twice, never nowhere.
        Transaction drop;
        dropIn(src, key);
        drop.commit();
    }
}
}  // namespace

void Folder::copyTable(const QString &fromFolder, const QString &table, const QString &toFolder,
                       const QString &newName) {
    copyInto(fromFolder, table, toFolder, newName, false);
}

void Folder::moveTable(const QString &fromFolder, const QString &table, const QString &toFolder) {
    copyInto(fromFolder, table, toFolder, QString(), true);
}

void Folder::emptyTable(const QString &folder, const QString &table) {
    const QString key = tableKey(table);
    FolderUse fu(folder, false);
    // Called for its failure on a missing table; the result is not needed.
    needTable(fu, table, key);
    ExclusiveUse ex(folder, key, ExclusiveUse::RowsOnly{});
    // Takes the rows only: the definition, the indexes and the counter stay, so numbering goes on
    // where it stood. A single statement is a transaction of its own.
    Session::get().exec("DELETE FROM " + fu.qualify(key));
}

namespace {
// A file of the folder copied or moved: a table with its data, a part of a
// table with it, any other file as it is.
bool transferFile(const QString &fromFolder, const QString &fileName, const QString &toFolder, bool move) {
    QString base;
    if (isTableFileName(fileName, &base) && Folder::tableExists(fromFolder, base)) {
        if (move)
            Folder::moveTable(fromFolder, fileName, toFolder);
        else
            Folder::copyTable(fromFolder, fileName, toFolder);
        return true;
    }
    // Reports success without doing anything, so a caller that walks through "x.db", "x.px" and
    // "x.mb" one by one moves the table once and meets no error.
    if (isTablePartName(fileName, &base) && Folder::tableExists(fromFolder, base))
        return true;  // goes with its table
    QString src = realFile(folderKey(fromFolder), fileName);
    if (src.isEmpty())
        return false;
    QString dst = QDir(folderKey(toFolder)).filePath(QFileInfo(src).fileName());
    // Must come before the removal below: with source and target the same file, that would delete
    // the only one.
    if (QFileInfo(src) == QFileInfo(dst))
        return true;
    // QFile::copy and QFile::rename do not overwrite, so a file in the target's place has to go
    // first.
    QFile::remove(dst);
    if (!move)
        return QFile::copy(src, dst);
    if (QFile::rename(src, dst))
        return true;
    // The original is removed only after the copy has succeeded.
    return QFile::copy(src, dst) && QFile::remove(src);
}
}  // namespace

bool Folder::copyFile(const QString &fromFolder, const QString &fileName, const QString &toFolder) {
    return transferFile(fromFolder, fileName, toFolder, false);
}

bool Folder::moveFile(const QString &fromFolder, const QString &fileName, const QString &toFolder) {
    return transferFile(fromFolder, fileName, toFolder, true);
}

bool Folder::removeFile(const QString &folder, const QString &fileName) {
    QString base;
    if (isTableFileName(fileName, &base) && tableExists(folder, base)) {
        dropTable(folder, fileName);
        return true;
    }
    if (isTablePartName(fileName, &base) && tableExists(folder, base)) {
        // Deleting an index file of the old engine dropped the indexes.
        if (isIndexPartName(fileName))
            dropAllIndexes(folder, base);
        // Also true for parts that are not indexes: removing "x.mb" leaves table x with all its
        // data.
        return true;
    }
    QString path = realFile(folderKey(folder), fileName);
    // The catalog and the lock file are reported as not removed, as is a name that is not found.
    return !path.isEmpty() && !isEngineFile(QFileInfo(path).fileName()) && QFile::remove(path);
}

TableDef Folder::tableDef(const QString &folder, const QString &table) {
    FolderUse fu(folder, false);
    return needTable(fu, table, tableKey(table)).def;
}

namespace {
// i is a position in info as it was loaded. Removing a row does not shift that snapshot, so
// addIndex can go on counting through its loop after a call.
void dropIndexIn(const FolderUse &fu, const QString &key, const TableInfo &info, int i) {
    dropSqlIndex(fu, info.indexSqlNames[i]);
    Stmt st("DELETE FROM " + meta(fu, "_tv_indexes") + " WHERE tbl=?1 AND name=?2");
    st.bindText(1, key);
    st.bindText(2, info.def.indexes[i].name);
    st.run();
}
}  // namespace

void Folder::addIndex(const QString &folder, const QString &table, const IndexDef &index) {
    const QString key = tableKey(table);
    FolderUse fu(folder, false);
    TableInfo info = needTable(fu, table, key);
    ExclusiveUse ex(folder, key);
    IndexDef idx = index;
    // The same defaults normalized would fill in, needed here because idx itself goes into the
    // catalog and createIndex looks for it by this name.
    if (idx.primary) {
        idx.unique = true;
        if (idx.name.isEmpty())
            idx.name = idx.fields.join(u';');
    }
    Transaction tx;
    // Same name (or a second primary): rebuilt from the new definition.
    for (int i = 0; i < info.def.indexes.size(); ++i) {
        const IndexDef &o = info.def.indexes[i];
        if (o.name.compare(idx.name, Qt::CaseInsensitive) == 0 || (o.primary && idx.primary))
            dropIndexIn(fu, key, info, i);
    }
    // Loaded again without the indexes just removed; checked against the old list, a replacement
    // would be refused as repeated.
    info = needTable(fu, table, key);
    TableDef check = info.def;
    check.indexes << idx;
    // Only the check matters, so the returned copy is dropped. It fails for an unknown field or an
    // index without fields before a row is written.
    normalized(check);
    int seq = 1;
    {
        // One above the highest in use, not the number of indexes: with seq 1 and 3 left after a
        // drop, the next is 4, whereas counting would give 3 and a name that exists.
        Stmt st("SELECT ifnull(max(seq),0)+1 FROM " + meta(fu, "_tv_indexes") + " WHERE tbl=?1");
        st.bindText(1, key);
        if (st.step())
            seq = int(st.int64(0));
    }
    insertIndexRow(fu, key, idx, seq);
    info = needTable(fu, table, key);
    createIndex(fu, info, idx);
    tx.commit();
}


void Folder::dropIndex(const QString &folder, const QString &table, const QString &indexName) {
    const QString key = tableKey(table);
    FolderUse fu(folder, false);
    TableInfo info = needTable(fu, table, key);
    ExclusiveUse ex(folder, key);
    for (int i = 0; i < info.def.indexes.size(); ++i) {
        const IndexDef &o = info.def.indexes[i];
        // An empty name stands for the primary index.
        bool hit = indexName.isEmpty() ? o.primary
                                       : o.name.compare(indexName, Qt::CaseInsensitive) == 0;
        if (!hit)
            continue;
        Transaction tx;
        dropIndexIn(fu, key, info, i);
        tx.commit();
        return;
    }
    fail(ErrorCode::NoSuchIndex, QStringLiteral("Table %1 has no index %2").arg(table, indexName));
}

QList<IndexRef> outdatedIndexes(const QString &folder, const QString &table) {
    QList<IndexRef> out;
    FolderUse fu(folder, false);
    if (!fu.hasCatalog())
        return out;
    // An empty table name asks for the whole folder. A single table that is not in the catalog
    // gives an empty list, not an error.
    const QStringList tables = table.isEmpty() ? Folder::listTables(folder, QStringLiteral("*")) : QStringList{table};
    for (const QString &t : tables) {
        TableInfo info;
        if (!loadTable(fu, tableKey(t), &info))
            continue;
        const QSet<QString> have = keyColumnsOf(fu, info);
        for (int i = 0; i < info.def.indexes.size() && i < info.indexSqlNames.size(); ++i)
            if (indexOutdated(fu, info, i, have))
                out.append({info.fileName, info.def.indexes[i].name});
    }
    return out;
}

void remakeIndex(const QString &folder, const QString &table, const QString &index) {
    const QString key = tableKey(table);
    FolderUse fu(folder, false);
    const TableInfo info = needTable(fu, table, key);
    ExclusiveUse ex(folder, key);
    for (int i = 0; i < info.def.indexes.size() && i < info.indexSqlNames.size(); ++i) {
        if (info.def.indexes[i].name.compare(index, Qt::CaseInsensitive) != 0)
            continue;
        Transaction tx;
        // The catalog row stays and with it the SQLite name, so the old index must be gone before
        // createIndex makes one of the same name with today's columns.
        dropSqlIndex(fu, info.indexSqlNames[i]);
        createIndex(fu, info, info.def.indexes[i]);
        tx.commit();
        return;
    }
    fail(ErrorCode::NoSuchIndex, QStringLiteral("Table %1 has no index %2").arg(table, index));
}

void Folder::dropAllIndexes(const QString &folder, const QString &table) {
    const QString key = tableKey(table);
    FolderUse fu(folder, false);
    TableInfo info = needTable(fu, table, key);
    ExclusiveUse ex(folder, key);
    Transaction tx;
    // Only the indexes go. The generated key columns stay in the table, and a later createIndex
    // uses them again instead of adding them.
    for (const QString &ix : info.indexSqlNames)
        dropSqlIndex(fu, ix);
    runForKey("DELETE FROM " + meta(fu, "_tv_indexes") + " WHERE tbl=?1", key);
    tx.commit();
}

void Folder::dropAllIndexesInFolder(const QString &folder) {
    FolderUse fu(folder, false);
    if (!fu.hasCatalog())
        return;
    // Encloses the transactions dropAllIndexes opens for the single tables.
    Transaction tx;
    for (const QString &t : listTables(folder, QStringLiteral("*")))
        dropAllIndexes(folder, t);
    tx.commit();
}

// Changes a table by building a new one beside it, copying the rows over with conversion, and
// giving it the old name. Fields are matched by name alone, so a renamed field counts as a new one
// and its old values are not carried over.
void Folder::restructure(const QString &folder, const QString &table, const TableDef &newDefIn) {
    const QString key = tableKey(table);
    TableDef newDef = normalized(newDefIn);
    FolderUse fu(folder, false);
    TableInfo info = needTable(fu, table, key);
    ExclusiveUse ex(folder, key);
    const QString tmp = QStringLiteral("_tv_new_") + key;
    Transaction tx;
    Session &s = Session::get();
    s.exec("DROP TABLE IF EXISTS " + fu.qualify(tmp));
    makeBareTable(fu, tmp, QString(), newDef);
    {
        // The block ends both statements before the old table is dropped. With old fields A, B and
        // new fields B, C the list is 1, -1: B comes from old position 1, and C starts out NULL.
        QList<int> from;  // old position per new field
        for (const FieldDef &f : newDef.fields)
            from << info.def.fieldIndex(f.name);
        // Parameter 1 is the row id, so new field i is parameter i + 2.
        QByteArray ins = "INSERT INTO " + fu.qualify(tmp) + '(' + columnList(newDef) + ") VALUES(?1";
        for (int i = 0; i < newDef.fields.size(); ++i)
            ins += ",?" + QByteArray::number(i + 2);
        ins += ')';
        Stmt rd("SELECT " + columnList(info.def) + " FROM " + fu.qualify(key) + " ORDER BY _rid");
        Stmt wr(ins);
        while (rd.step()) {
            wr.bindInt(1, rd.int64(0));
            for (int i = 0; i < newDef.fields.size(); ++i) {
                QVariant v;
                if (from[i] >= 0) {
                    const FieldDef &of = info.def.fields[from[i]];
                    const FieldDef &nf = newDef.fields[i];
                    QVariant old = rd.value(from[i] + 1);
                    // Three ways, from the closest to the loosest: the stored value as it is, blob
                    // to blob without passing through text, and everything else by way of its text
                    // form.
                    if (storedAsIs(of, nf))
                        v = old;
                    else if (isBlobType(of.type) && isBlobType(nf.type))
                        v = toStorage(nf, old, false);
                    else
                        v = toStorage(nf, storageToString(of.type, old), false);
                }
                wr.bind(i + 2, v);
            }
            wr.run();
            wr.reset();
        }
    }
    s.forgetStatements(fu.qualify(key));
    s.forgetStatements(fu.qualify(tmp));
    // The name has to be free before the new table can take it. The old indexes disappear with the
    // old table, so makeIndexes can use their names again.
    s.exec("DROP TABLE " + fu.qualify(key));
    s.exec("ALTER TABLE " + fu.qualify(tmp) + " RENAME TO " + quoteIdent(key));
    // The _tv_tables row is left in place and keeps the file name and the counter.
    deleteCatalogRows(fu, key);
    writeFieldRows(fu, key, newDef);
    makeIndexes(fu, key, newDef);
    tx.commit();
}

void Folder::appendRecordsByName(const QString &fromFolder, const QString &fromTable,
                                 const QString &toFolder, const QString &toTable,
                                 const std::function<void(const ValueLoss &)> &onLoss) {
    const QString srcKey = tableKey(fromTable), dstKey = tableKey(toTable);
    FolderUse src(fromFolder, false);
    TableInfo from = needTable(src, fromTable, srcKey);
    FolderUse dst(toFolder, false);
    TableInfo to = needTable(dst, toTable, dstKey);
    ExclusiveUse ex(toFolder, dstKey);
    QList<int> pos;  // source position per destination field
    // -1 marks a destination field the source does not have. Source fields without a counterpart
    // are not read into anything.
    for (const FieldDef &f : to.def.fields)
        pos << from.def.fieldIndex(f.name);
    // Positions of the source's primary key fields, used only to name a row in a loss report.
    QList<int> keyPos;
    if (const IndexDef *primary = from.def.primary())
        for (const QString &f : primary->fields)
            keyPos << from.def.fieldIndex(f);

    Transaction tx;
    // A NULL row id lets SQLite choose one, so appended rows cannot clash with the ids already in
    // the destination.
    QByteArray ins = "INSERT INTO " + dst.qualify(dstKey) + "(_rid";
    for (const FieldDef &f : to.def.fields)
        ins += ", " + quoteIdent(f.name);
    ins += ") VALUES(NULL";
    for (int i = 0; i < to.def.fields.size(); ++i)
        ins += ",?" + QByteArray::number(i + 1);
    ins += ')';
    Stmt rd("SELECT " + columnList(from.def) + " FROM " + src.qualify(srcKey) + " ORDER BY _rid");
    Stmt wr(ins);
    // A counter field the old table did not have numbers the rows in their
    // stored order, as a restructure would, so no row is left without one.
    qint64 nextCounter = autoIncOf(src, srcKey);
    qint64 row = 0;
    while (rd.step()) {
        ++row;
        bool counted = false;
        // Names the row by its key values, such as "12; A", or by its place in the source, "#3",
        // when there is no primary key. Without a handler nothing is put together.
        auto report = [&](int field, const QString &oldText, bool cut) {
            if (!onLoss)
                return;
            ValueLoss loss;
            QStringList key;
            for (int k : keyPos)
                if (k >= 0)
                    key << storageToString(from.def.fields[k].type, rd.value(k + 1));
            loss.key = key.isEmpty() ? QStringLiteral("#%1").arg(row) : key.join(QStringLiteral("; "));
            loss.field = to.def.fields[field].name;
            loss.oldValue = oldText;
            loss.cut = cut;
            onLoss(loss);
        };
        for (int i = 0; i < to.def.fields.size(); ++i) {
            QVariant v;
            // With the source counter at 51, three rows get 51, 52 and 53, and nextCounter ends at
            // 54.
            if (pos[i] < 0 && to.def.fields[i].type == FieldType::AutoInc) {
                v = QVariant(nextCounter);
                counted = true;
            } else if (pos[i] >= 0) {
                const FieldDef &of = from.def.fields[pos[i]];
                const FieldDef &nf = to.def.fields[i];
                const QVariant old = rd.value(pos[i] + 1);
                if (storedAsIs(of, nf)) {
                    v = old;
                } else if (isBlobType(of.type) && isBlobType(nf.type)) {
                    v = toStorage(nf, old, false);
                } else if (!old.isNull()) {
                    // A NULL in the source stays NULL and is no loss, so it does not get here.
                    const QString text = storageToString(of.type, old);
                    v = toStorage(nf, text, false);
                    // Text that was not blank but gave no value was lost in conversion. The other
                    // case is text longer than the field: 14 characters into Alpha 10 are reported
                    // as cut, with the full old text.
                    if (v.isNull() && !text.trimmed().isEmpty())
                        report(i, text, false);
                    else if (nf.type == FieldType::Alpha && nf.size > 0 && text.size() > nf.size)
                        report(i, text, true);
                }
            }
            wr.bind(i + 1, v);
        }
        wr.run();
        wr.reset();
        // Once per row, however many counter fields were filled, so all of them get the same
        // number.
        if (counted) ++nextCounter;
    }
    {
        Stmt st("UPDATE " + meta(dst, "_tv_tables") +
                " SET autoinc_next=max(autoinc_next, ?2) WHERE name_lc=?1");
        st.bindText(1, dstKey);
        // Only ever raises the counter: with the source at 51, three rows numbered and the
        // destination at 40 it becomes 54, while a destination at 60 keeps its 60.
        st.bindInt(2, std::max(autoIncOf(src, srcKey), nextCounter));
        st.run();
    }
    tx.commit();
}

void Folder::packAll(const QString &folder) {
    FolderUse fu(folder, false);
    if (!fu.hasCatalog())
        return;
    // VACUUM rewrites the folder's whole database, so every table is locked first and kept locked
    // until the end. One table in use stops the pack before it starts.
    std::vector<std::unique_ptr<ExclusiveUse>> uses;
    for (const QString &t : listTables(folder, QStringLiteral("*")))
        uses.push_back(std::make_unique<ExclusiveUse>(folder, tableKey(t)));
    vacuumFolder(fu);
}

struct FolderHold::Impl {
    LockFile lf;
    QString folderKey;
    QStringList tables;
    bool held = false;
    bool owner = false;  // false: the folder was held already
};

FolderHold::FolderHold() : d(std::make_unique<Impl>()) {}

// The delegated constructor has finished when acquire runs, so the destructor is called even if
// this body throws.
FolderHold::FolderHold(const QString &folder) : FolderHold() {
    QString busy;
    if (!acquire(folder, &busy))
        throw BusyTableError(busy);
}

FolderHold::~FolderHold() { release(); }

// Locks all tables of the folder or none. Afterwards ExclusiveUse in this process passes over the
// tables named in the registry. A table created later is not in that set and is locked in the
// usual way.
bool FolderHold::acquire(const QString &folder, QString *busyTable) {
    release();
    const QString fk = folderKey(folder);
    d->tables = Folder::listTables(folder, QStringLiteral("*"));
    // Another FolderHold of this process has the folder: this one joins without locks of its own
    // and is not the owner, so its release leaves the registry entry alone.
    if (heldTables().count(fk)) {
        d->held = true;
        return true;
    }
    QSet<QString> keys;
    d->lf.open(fk);
    for (const QString &t : d->tables) {
        const QString key = tableKey(t);
        if (!d->lf.lock(LockFile::tableOffset(key), true)) {
            // Closing the lock file gives back the locks taken so far in this loop.
            d->lf.close();
            if (busyTable)
                *busyTable = t;
            d->tables.clear();
            return false;
        }
        keys.insert(key);
    }
    // Entered only when every lock is held, so heldHere does not report a table whose lock was
    // refused.
    heldTables()[fk] = keys;
    d->folderKey = fk;
    d->held = d->owner = true;
    if (busyTable)
        busyTable->clear();
    return true;
}

void FolderHold::release() {
    // Can be called at any time, also twice or without a hold: only the owner has an entry to
    // remove.
    if (d->owner)
        heldTables().erase(d->folderKey);
    d->lf.close();
    d->held = d->owner = false;
    d->tables.clear();
}

bool FolderHold::isHeld() const { return d->held; }

QStringList FolderHold::tables() const { return d->tables; }

void Folder::pack(const QString &folder, const QString &table) {
    const QString key = tableKey(table);
    FolderUse fu(folder, false);
    // SQLite cannot vacuum a single table: the one named must exist and be free, and the space is
    // given back for the whole folder.
    needTable(fu, table, key);
    ExclusiveUse ex(folder, key);
    vacuumFolder(fu);
}

void Folder::snapshot(const QString &folder, const QString &targetFile) {
    if (inTransaction())
        fail(ErrorCode::NotAllowed, QStringLiteral("A snapshot cannot be taken inside a transaction"));
    if (QFileInfo::exists(targetFile))
        fail(ErrorCode::TableExists, QStringLiteral("%1 already exists").arg(targetFile));
    FolderUse fu(folder, false);
    if (!fu.hasCatalog())
        fail(ErrorCode::NoSuchTable, QStringLiteral("No tables in %1").arg(folder));
    Session::get().settleStreams();  // a running read would refuse the vacuum
    // VACUUM INTO writes a compact copy of the catalog database, all tables with their indexes,
    // and leaves the original as it is. Other files of the folder are not part of it.
    Stmt st("VACUUM " + quoteIdent(fu.alias()) + " INTO ?1");
    st.bindText(1, QFileInfo(targetFile).absoluteFilePath());
    st.run();
}

void skipFreedPageOverwrite(const QString &folder) {
    FolderUse fu(folder, false);
    // With secure_delete off SQLite does not overwrite freed pages with zeros, which saves writes
    // in large deletions. The setting belongs to the connection and is not stored in the database.
    if (fu.hasCatalog())
        Session::get().exec("PRAGMA " + quoteIdent(fu.alias()) + ".secure_delete=OFF");
}

QString Folder::catalogFileName() { return QLatin1String(kCatalogFile); }

bool Folder::isTableBusy(const QString &folder, const QString &table) {
    const QString key = tableKey(table);
    LockFile lf;
    lf.open(folderKey(folder));
    // Asks without taking the lock, so the answer holds for this moment only; an operation that
    // needs the table must still lock it and be ready for TableBusy.
    return lf.conflicts(LockFile::tableOffset(key), true);
}

void Folder::release(const QString &folder) {
    if (Session::active())
        Session::get().detachIfUnused(folder);
}

QString Folder::sqlName(const QString &folder, const QString &table) {
    const QString key = tableKey(table);
    FolderUse fu(folder, false);
    if (!fu.hasCatalog())
        fail(ErrorCode::NoSuchTable, QStringLiteral("Table %1 does not exist in %2").arg(table, folder));
    // The name starts with the folder's alias, so it is of use only while the folder stays
    // attached under that alias.
    return QString::fromUtf8(fu.qualify(key));
}

}  // namespace db
