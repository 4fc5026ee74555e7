// A table's indexes as an earlier build made them, for tests and benchmarks
// of catalogs made before: a non-unique index then ended with the row id,
// without the primary key's key columns after it. Compiled in the rows
// library, so its users do not parse the engine's internals.
#pragma once

#include <QString>

namespace testsupport {

// Makes the table's non-unique indexes again in the older shape; their
// definitions stay. Returns how many were made so.
int makeIndexesOlder(const QString &folder, const QString &table);

}  // namespace testsupport
