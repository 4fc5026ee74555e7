// The statements the engine's connection runs while the counter lives that
// name a table (its SQL name, as db::Folder::sqlName gives it), counted
// through SQLite's statement trace (looked up in the SQLite the engine
// loaded): a test checks that a run reads a row once, not once a line.
#pragma once

#include "platform/db/db_internal.h"
#include "platform/db/folder.h"

#include <dlfcn.h>
#include <sqlite3.h>

namespace testsupport {

class StatementCounter {
public:
    StatementCounter(const QString &folder, const QString &table)
        : name_(db::Folder::sqlName(folder, table).toUtf8().toLower()) {
        trace_ = reinterpret_cast<decltype(trace_)>(dlsym(RTLD_DEFAULT, "sqlite3_trace_v2"));
        sql_ = reinterpret_cast<decltype(sql_)>(dlsym(RTLD_DEFAULT, "sqlite3_sql"));
        if (counting()) trace_(db::detail::Session::get().db(), SQLITE_TRACE_STMT, &StatementCounter::seen, this);
    }
    ~StatementCounter() {
        if (counting()) trace_(db::detail::Session::get().db(), 0, nullptr, nullptr);
    }
    StatementCounter(const StatementCounter &) = delete;
    StatementCounter &operator=(const StatementCounter &) = delete;

    // False when the trace could not be set (the count then means nothing).
    bool counting() const { return trace_ && sql_ && db::detail::Session::active(); }
    int statements() const { return statements_; }

private:
    static int seen(unsigned, void *self, void *statement, void *) {
        auto *c = static_cast<StatementCounter *>(self);
        const char *sql = c->sql_(static_cast<sqlite3_stmt *>(statement));
        if (sql && QByteArray(sql).toLower().contains(c->name_)) ++c->statements_;
        return 0;
    }
    QByteArray name_;
    decltype(&sqlite3_trace_v2) trace_ = nullptr;
    decltype(&sqlite3_sql) sql_ = nullptr;
    int statements_ = 0;
};

}  // namespace testsupport
