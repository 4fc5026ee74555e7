#include "bank/work_tables.h"

#include "core/text_helpers.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"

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
    do {
        table = baseName + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(folder, table));
    db::Folder::createTable(folder, table, def);
    return table;
}

void dropWorkTable(const QString &folder, const QString &table) {
    try {
        db::Folder::dropTable(folder, table);
    } catch (const db::DbError &) {
        // The clean-up of the work folder removes it later.
    }
}

void setTextField(db::Table &t, const char *field, const QString &value) {
    if (value.isEmpty()) t.field(QString::fromLatin1(field)).clear();
    else t.field(QString::fromLatin1(field)).setAsString(value);
}

}  // namespace bank
