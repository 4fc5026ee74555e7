// How SQLite will read the tables of a statement, for the tests of report
// and document SQL (a statement over a growing table must find its rows
// through an index, not walk the whole table or build a temporary index).
#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace db {

struct TableRead {
    QString folder;  // the folder holding the table (as attached: absolute, clean)
    QString table;   // its SQL name (lower case)
    bool hasIndex = false;        // the table has an index of its own
    bool whole = false;           // walks the whole table or one whole index
    bool automaticIndex = false;  // builds a temporary index on every run
    QString detail;               // SQLite's words for it
};

// The table reads of one statement (SQL as a Query would run it; the folders
// it names must be in use). Subqueries and temporary results are left out.
QList<TableRead> tableReads(const QString &sql);

// While set, every statement a Query prepares is passed to the hook after it
// was prepared (tests check their plans); an empty function removes it.
void setQueryPrepareHook(std::function<void(const QString &sql)> hook);

}  // namespace db
