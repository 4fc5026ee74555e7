// Field and index definitions of the tables the engine tests and the
// benchmarks create themselves.
#pragma once

#include "platform/db/db_types.h"

#include <QString>
#include <QStringList>

namespace testsupport {

inline db::FieldDef fieldDef(const QString &name, db::FieldType type, int size = 0, bool required = false) {
    db::FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.required = required;
    return f;
}

// Named after its fields, as the engine names a primary index.
inline db::IndexDef primaryIndex(const QStringList &fields) {
    db::IndexDef i;
    i.name = fields.join(u';');
    i.fields = fields;
    i.primary = true;
    i.unique = true;
    return i;
}

inline db::IndexDef secondaryIndex(const QString &name, const QStringList &fields, bool caseInsensitive = false,
                                   bool unique = false) {
    db::IndexDef i;
    i.name = name;
    i.fields = fields;
    i.caseInsensitive = caseInsensitive;
    i.unique = unique;
    return i;
}

}  // namespace testsupport
