// The work tables the imports stage a file in: keyed by the row number "Nr"
// (documents::WorkKey), and where named, looked up by one field whatever
// its case.
#pragma once

#include "platform/db/db_types.h"

#include <QList>

namespace exchange {

db::TableDef StagingDef(const QList<db::FieldDef> &fields, const char *byField = nullptr);

}  // namespace exchange
