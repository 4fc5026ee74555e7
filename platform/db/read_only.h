// Statements a user types to look at data: prepared only when SQLite
// finds they cannot write.
#pragma once

#include <QString>

namespace db {

class Query;

// Prepares `sql` on `query` (whose folders make the tables reachable), as
// Query::prepare does, unless it would change data: a statement SQLite would
// let write (sqlite3_stmt_readonly), however it is worded, is refused with
// DbError(DbReadOnly), a PRAGMA with DbError(NotAllowed); nothing has run
// and the query holds no statement then.
void prepareReadOnly(Query &query, const QString &sql);

}  // namespace db
