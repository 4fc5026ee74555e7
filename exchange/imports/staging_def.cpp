/*
 * Builds the definition of a staging table: the given fields, the work-row key as first index and,
 * where a field is named, an index on it.
 */
#include "exchange/imports/staging_def.h"

#include "documents/work_table.h"

namespace exchange {

db::TableDef StagingDef(const QList<db::FieldDef> &fields, const char *byField) {
    db::TableDef d;
    d.fields = fields;
    d.indexes = {documents::WorkKey()};
    if (byField) {
        db::IndexDef by;
        by.name = QString::fromLatin1(byField);
        by.fields = {by.name};
        by.caseInsensitive = true;
        d.indexes << by;
    }
    return d;
}

}  // namespace exchange
