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
        for (int p = 1; p < v.size(); ++p) t.fieldByPos(p).setValue(v.at(p));
        g.post();
    }
    t.close();
    tr.commit();
}

WorkTable::WorkTable(const QString &workFolder, const QString &prefix, const db::TableDef &def) : folder_(workFolder) {
    do {
        name_ = prefix + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(folder_, name_));
    db::Folder::createTable(folder_, name_, def);
}

WorkTable::~WorkTable() {
    try {
        db::Folder::dropTable(folder_, name_);
    } catch (const db::DbError &) {
        // A table still busy stays behind for the work folder's clean-up;
        // a destructor must not throw.
    }
}

QList<QVariantList> WorkTable::rows() const {
    QList<QVariantList> out;
    db::Table t(folder_, name_);
    t.open(db::OpenMode::ReadOnly);
    const int fields = t.fieldCount();
    for (t.first(); !t.eof(); t.next()) {
        QVariantList row;
        row.reserve(fields);
        for (int i = 0; i < fields; ++i) row << t.fieldByPos(i).value();
        out << row;
    }
    return out;
}

int WorkTable::count() const {
    db::Table t(folder_, name_);
    t.open(db::OpenMode::ReadOnly);
    return int(t.recordCount());
}

void WorkTable::replace(const QList<QVariantList> &rows) {
    // One write for the emptying and the refill: the buffer is this window's own.
    db::Transaction tr{db::Transaction::Deferred{}};
    db::Query(folder_).exec(QStringLiteral("DELETE FROM ") + db::Folder::sqlName(folder_, name_));
    db::Table t(folder_, name_);
    t.open();
    for (QVariantList r : rows) {
        if (!r.isEmpty() && r.first().toInt() <= 0) r[0] = QVariant();
        t.appendRecord(r);
    }
    t.close();
    tr.commit();
}

int WorkTable::append(const QVariantList &values) {
    QVariantList v = values;
    if (!v.isEmpty() && v.first().toInt() <= 0) v[0] = QVariant();
    db::Table t(folder_, name_);
    t.open();
    t.appendRecord(v);
    t.last();
    return int(t.fieldByPos(0).asInteger());
}

bool WorkTable::update(int nr, const QVariantList &values) {
    db::Table t(folder_, name_);
    t.open();
    if (!t.findKey({nr})) return false;
    db::EditGuard g(t);
    for (int p = 1; p < values.size(); ++p) t.fieldByPos(p).setValue(values.at(p));
    g.post();
    return true;
}

void WorkTable::remove(int nr) {
    db::Table t(folder_, name_);
    t.open();
    if (t.findKey({nr})) t.remove();
}

// Rows only, through the table's statement: a grid may hold the table open
// meanwhile (an emptying of the engine would need it alone).
void WorkTable::clear() { db::Query(folder_).exec(QStringLiteral("DELETE FROM ") + db::Folder::sqlName(folder_, name_)); }

}  // namespace documents
