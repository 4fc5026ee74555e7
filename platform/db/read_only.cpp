#include "platform/db/read_only.h"

#include "platform/db/db_internal.h"
#include "platform/db/query.h"

#include <sqlite3.h>

namespace db {

using namespace detail;

void prepareReadOnly(Query &query, const QString &sql) {
    const QByteArray text = sql.toUtf8();
    // Reading pragmas too: the settings of the connection are no data to look at.
    if (firstKeyword(text) == "PRAGMA")
        fail(ErrorCode::NotAllowed, QStringLiteral("Statement not allowed: %1").arg(sql.left(100)));
    // Query's own checks first (one statement, row work only); preparing runs nothing.
    query.prepare(sql);
    sqlite3_stmt *st = nullptr;
    int rc;
    {
        QueryPrepare only;
        rc = sqlite3_prepare_v2(Session::get().db(), text.constData(), int(text.size()), &st, nullptr);
    }
    const bool readOnly = rc == SQLITE_OK && st && sqlite3_stmt_readonly(st);
    sqlite3_finalize(st);
    if (!readOnly) {
        query.close();
        fail(ErrorCode::DbReadOnly, QStringLiteral("Statement would change data: %1").arg(sql.left(100)));
    }
}

}  // namespace db
