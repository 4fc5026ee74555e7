// The order of the engine's case-insensitive indexes, for work in memory that
// must sort as a table does.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace db {

// Case-insensitive indexes (and case-insensitive filters) use the Lithuanian
// collation of the Unicode CLDR at secondary strength: Č, Š, Ž are letters of
// their own, Ą Ę Ė Į Ų Ū and Y (as I) differ from their base letter only when
// the letters of two texts are otherwise equal; case never counts. A folder
// whose catalog records another order has those indexes rebuilt when it is
// first attached, before anything reads it. This hook reports the rebuild:
// done 0 of total before the first index, then after each one; done == total
// also when the rebuild failed. An empty function removes the hook.
void setReindexProgress(std::function<void(const QString &folder, int done, int total)> report);

// Two texts in the order of a case-insensitive index (<0, 0, >0), for work
// kept in memory that must sort as the table it is written to.
int compareNoCase(const QString &a, const QString &b);
// The same for texts already in UTF-8 (a sort that converts each key once).
int compareNoCaseUtf8(const QByteArray &a, const QByteArray &b);

}  // namespace db
