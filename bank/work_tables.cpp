/*
 * Creates, fills and drops work tables whose names carry a time tag to keep them apart.
 * OwnWorkTable ties one such table to the life of an object: the constructor creates it, the
 * destructor drops it, and in between rows are inserted or edited within a transaction.
 */
#include "bank/work_tables.h"

#include "core/text_helpers.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace bank {

db::FieldDef workField(const char *name, db::FieldType type, int size) {
    return {QString::fromLatin1(name), type, size, false};
}

db::IndexDef rowNumberIndex() {
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = primary.unique = true;
    return primary;
}

QString createWorkTable(const QString &folder, const QString &baseName, const db::TableDef &def) {
    QString table;
    // A name already in use gets another time tag, so an existing table isn't taken over.
    do {
        table = baseName + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(folder, table));
    db::Folder::createTable(folder, table, def);
    return table;
}

void dropWorkTable(const QString &folder, const QString &table) {
    // The destructor of OwnWorkTable comes through here, and an exception leaving a destructor
    // would end the program.
    try {
        db::Folder::dropTable(folder, table);
    } catch (const db::DbError &) {
        // The clean-up of the work folder removes it later.
    }
}

void setTextField(db::Table &t, const char *field, const QString &value) {
    // Empty text clears the field instead of storing an empty string.
    if (value.isEmpty()) t.field(QString::fromLatin1(field)).clear();
    else t.field(QString::fromLatin1(field)).setAsString(value);
}

OwnWorkTable::OwnWorkTable(const QString &folder, const QString &baseName, const db::TableDef &def)
    : folder_(folder), table_(createWorkTable(folder, baseName, def)) {}

OwnWorkTable::~OwnWorkTable() { dropWorkTable(folder_, table_); }

void OwnWorkTable::clear() const { db::Folder::emptyTable(folder_, table_); }

void OwnWorkTable::insertRows(int count, const std::function<void(db::Table &, int)> &write) const {
    db::Transaction tx;
    db::Table t(folder_, table_);
    t.open();
    for (int i = 0; i < count; ++i) {
        db::EditGuard e(t, db::EditGuard::Start::Insert);
        write(t, i);
        e.post();
    }
    // Reached only when each row has been written and posted; an exception from write skips it.
    tx.commit();
}

bool OwnWorkTable::editRow(const QVariantList &key, const std::function<void(db::Table &)> &edit) const {
    db::Transaction tx;
    db::Table t(folder_, table_);
    t.open();
    // An unknown key returns before edit is called and without a commit.
    if (!t.findKey(key)) return false;
    db::EditGuard e(t);
    edit(t);
    e.post();
    tx.commit();
    return true;
}

}  // namespace bank
