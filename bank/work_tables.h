// The work tables the bank windows keep in the work folder: fields, the row
// number key, a name of their own per window, and their removal.
#pragma once

#include "platform/db/db_types.h"
#include "platform/forward.h"

#include <QString>

namespace bank {

db::FieldDef workField(const char *name, db::FieldType type, int size = 0);
// The primary index on the AutoInc field "Nr" (the rows' order).
db::IndexDef rowNumberIndex();
// Created in the folder under the base name and a time tag no table has.
QString createWorkTable(const QString &folder, const QString &baseName, const db::TableDef &def);
// Dropped; a failure leaves it to the work folder's clean-up.
void dropWorkTable(const QString &folder, const QString &table);
// A text field, blank for an empty text.
void setTextField(db::Table &t, const char *field, const QString &value);

}  // namespace bank
