/*
 * Creates, reads, rewrites and drops buffer tables in a work folder. The free functions take a
 * folder and a table name, and those that read or write rows reach the table anew on each call.
 * WorkTable keeps just those two names, creates the table in its constructor, drops it in its
 * destructor and passes its row work on. Field 0 is the row number wherever a row is found by
 * number. Changes to several rows share one transaction, and WriteChangedWorkRows chooses between
 * editing rows in place and refilling the table.
 */
#include "documents/work_table.h"

#include "core/text_helpers.h"
#include "documents/work_rows.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace documents {

QVariant rowNumber(int nr) { return nr > 0 ? QVariant(nr) : QVariant(); }

db::FieldDef WorkField(const char *name, db::FieldType type, int size) {
    return db::FieldDef{QString::fromLatin1(name), type, size, false};
}

db::IndexDef WorkKey() { return WorkPrimaryKey({QStringLiteral("Nr")}); }

db::IndexDef WorkPrimaryKey(const QStringList &fields) {
    db::IndexDef i;
    i.name = fields.join(u';');
    i.fields = fields;
    i.primary = true;
    i.unique = true;
    return i;
}

db::IndexDef WorkIndex(const char *name, const QStringList &fields) {
    db::IndexDef i;
    i.name = QString::fromLatin1(name);
    i.fields = fields;
    i.caseInsensitive = true;
    return i;
}

void UpdateWorkRows(const QString &folder, const QString &table, const QList<std::pair<int, QVariantList>> &rows) {
    db::Transaction tr{db::Transaction::Deferred{}};
    db::Table t(folder, table);
    t.open();
    for (const auto &[nr, v] : rows) {
        if (!t.findKey({nr})) continue;
        db::EditGuard g(t);
        // Position 0 is the key and is skipped; a row with fewer values than fields leaves the
        // remaining fields as they were.
        for (int p = 1; p < v.size(); ++p) t.fieldByPos(p).setValue(v.at(p));
        g.post();
    }
    t.close();
    tr.commit();
}

QString CreateWorkTable(const QString &folder, const char *prefix, const db::TableDef &def) {
    QString name;
    // The time tag is taken anew on each round, so a name already in the folder leads to another
    // try until a free one comes up.
    do {
        name = QString::fromLatin1(prefix) + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(folder, name));
    db::Folder::createTable(folder, name, def);
    return name;
}

void DropWorkTables(const QString &folder, const QStringList &tables) {
    for (const QString &t : tables) {
        // The try stands inside the loop so that one table that cannot be dropped does not keep
        // the others from being dropped.
        try {
            db::Folder::dropTable(folder, t);
        } catch (const db::DbError &) {
            // A table still busy stays behind for the work folder's clean-up;
            // a destructor must not throw.
        }
    }
}

void ForEachWorkRecord(const QString &folder, const QString &table, const std::function<void(db::Table &)> &each) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    // A buffer's reader takes most of each row: one statement for all its
    // fields, not one more for each field first asked for.
    t.readEveryField();
    // The callback gets the same table object each time, placed on the current record, so it must
    // copy out what it keeps; moving the cursor would disturb the walk.
    for (t.first(); !t.eof(); t.next()) each(t);
}

int WorkRowCount(const QString &folder, const QString &table) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    return int(t.recordCount());
}

void RefillWorkTable(const QString &folder, const QString &table, const QList<QVariantList> &rows) {
    // One write for the emptying and the refill: the buffer is its model's own.
    db::Transaction tr{db::Transaction::Deferred{}};
    db::Query(folder).exec(QStringLiteral("DELETE FROM ") + db::Folder::sqlName(folder, table));
    db::Table t(folder, table);
    t.open();
    t.appendRecords(rows);
    t.close();
    tr.commit();
}

// tx_ doubles as the open flag: it is set here and null after commit, which makes a second commit
// and the destructor do nothing.
OneWorkWrite::OneWorkWrite() : tx_(std::make_unique<db::Transaction>(db::Transaction::Deferred{})) {}

OneWorkWrite::~OneWorkWrite() {
    if (!tx_) return;
    try {
        tx_->commit();
    } catch (...) {
        // Rolled back with the transaction; a destructor must not throw.
    }
}

void OneWorkWrite::commit() {
    if (!tx_) return;
    // Moved out before committing, so if the commit throws, the destructor finds tx_ empty and
    // does not try again.
    std::unique_ptr<db::Transaction> tx = std::move(tx_);
    tx->commit();
}

int AppendWorkRow(const QString &folder, const QString &table, const QVariantList &values) {
    db::Table t(folder, table);
    t.open();
    t.appendRecord(values);
    // The number is read back from the last record in key order, which is the new row as long as
    // its number is the highest.
    t.last();
    return int(t.fieldByPos(0).asInteger());
}

bool UpdateWorkRow(const QString &folder, const QString &table, int nr, const QVariantList &values) {
    db::Table t(folder, table);
    t.open();
    if (!t.findKey({nr})) return false;
    db::EditGuard g(t);
    for (int p = 1; p < values.size(); ++p) t.fieldByPos(p).setValue(values.at(p));
    g.post();
    return true;
}

void RemoveWorkRow(const QString &folder, const QString &table, int nr) {
    db::Table t(folder, table);
    t.open();
    if (t.findKey({nr})) t.remove();
}

void WriteChangedWorkRows(const QString &folder, const QString &table, const QList<QVariantList> &before,
                          const QList<QVariantList> &after) {
    // The totals run after every cell and usually change a line or two:
    // rewriting a 300-line buffer each time costs far more than the sums.
    bool sameRows = before.size() == after.size();
    for (int i = 0; sameRows && i < before.size(); ++i)
        sameRows = before.at(i).value(0).toInt() == after.at(i).value(0).toInt();
    QList<std::pair<int, QVariantList>> changed;
    for (int i = 0; sameRows && i < after.size(); ++i)
        if (after.at(i) != before.at(i)) changed.append({after.at(i).value(0).toInt(), after.at(i)});
    // With 300 matching rows, 16 changed ones are written in place and 17 cause a refill; with
    // none changed nothing is written.
    if (!sameRows || changed.size() > 16) {
        RefillWorkTable(folder, table, after);
        return;
    }
    if (!changed.isEmpty()) UpdateWorkRows(folder, table, changed);
}

// Each read advances at_, so members must be chained in field order; with first = 2 the chain
// reads fields 2, 3, 4 and so on.
WorkRecordReader &WorkRecordReader::operator>>(int &member) {
    member = int(table_.fieldByPos(at_++).asInteger());
    return *this;
}

WorkRecordReader &WorkRecordReader::operator>>(double &member) {
    member = table_.fieldByPos(at_++).asFloat();
    return *this;
}

WorkRecordReader &WorkRecordReader::operator>>(QString &member) {
    member = table_.fieldByPos(at_++).asString();
    return *this;
}

WorkRecordReader &WorkRecordReader::operator>>(bool &member) {
    member = table_.fieldByPos(at_++).asBoolean();
    return *this;
}

// A row number null or 0 gets the next one.
static QVariantList numbered(QVariantList v) {
    // toInt gives 0 for null, so null, 0 and negative numbers all end up null, while an empty row
    // passes unchanged. v is a copy, so the caller's row keeps its value.
    if (!v.isEmpty() && v.first().toInt() <= 0) v[0] = QVariant();
    return v;
}

WorkTable::WorkTable(const QString &workFolder, const QString &prefix, const db::TableDef &def)
    : folder_(workFolder), name_(CreateWorkTable(workFolder, prefix.toLatin1().constData(), def)) {}

WorkTable::~WorkTable() { DropWorkTables(folder_, {name_}); }

QList<QVariantList> WorkTable::rows() const {
    QList<QVariantList> out;
    ForEachWorkRecord(folder_, name_, [&out](db::Table &t) {
        const int fields = t.fieldCount();
        QVariantList row;
        row.reserve(fields);
        for (int i = 0; i < fields; ++i) row << t.fieldByPos(i).value();
        out << row;
    });
    return out;
}

QList<QVariantList> WorkTable::storedRows() const {
    db::Table t(folder_, name_);
    t.open(db::OpenMode::ReadOnly);
    // The count comes first because rowsAt is asked for an exact number of rows from 0; an empty
    // table returns before that call.
    const qint64 n = t.recordCount();
    if (n <= 0) return {};
    QList<int> fields;
    for (int i = 0; i < t.fieldCount(); ++i) fields << i;
    return t.rowsAt(0, int(n), fields).values;
}

int WorkTable::count() const { return WorkRowCount(folder_, name_); }

void WorkTable::replace(const QList<QVariantList> &rows) {
    QList<QVariantList> v;
    v.reserve(rows.size());
    for (const QVariantList &r : rows) v << numbered(r);
    RefillWorkTable(folder_, name_, v);
}

int WorkTable::append(const QVariantList &values) { return AppendWorkRow(folder_, name_, numbered(values)); }

bool WorkTable::update(int nr, const QVariantList &values) { return UpdateWorkRow(folder_, name_, nr, values); }

void WorkTable::remove(int nr) { RemoveWorkRow(folder_, name_, nr); }

// Rows only, through the table's statement: a grid may hold the table open
// meanwhile (an emptying of the engine would need it alone).
void WorkTable::clear() { db::Query(folder_).exec(QStringLiteral("DELETE FROM ") + db::Folder::sqlName(folder_, name_)); }

}  // namespace documents
