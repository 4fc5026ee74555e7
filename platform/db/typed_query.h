// Statements a user types to look at a folder's tables. They run on a
// connection of the engine's own that only reads: the folder's catalog is
// opened read only, and an authorizer lets a statement read the tables named
// readable and nothing else (no other table, none of the engine's own, no
// PRAGMA, ATTACH, transaction or write) and call only the functions a report
// needs (aggregates, window functions, dates, text, arithmetic and the
// engine's own collation helper). One statement at a time; while it runs the
// engine calls the caller back so that it can be stopped, and stops it itself
// past a time limit, once its temporary storage (SQLite's temporary files,
// the result kept and what the caller keeps of the rows) would pass a cap,
// or at a value longer than any stored field. Every window of typed
// statements shares the one connection.
#pragma once

#include "platform/db/db_types.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace db {

struct TypedQueryLimits {
    qint64 timeMs = 60'000;
    qint64 temporaryBytes = qint64(512) << 20;
    // The longest text, blob or row the engine makes: far longer than any
    // stored field, short enough that one value is made in a moment (the
    // engine cannot be stopped while it makes one).
    qint64 valueBytes = qint64(8) << 20;
};

// How a statement ended: read to its end (or standing on its rows), or
// stopped before its end by the caller, the time limit, the storage cap or
// a value past valueBytes.
enum class TypedQueryEnd { Done, Cancelled, TimeLimit, StorageLimit, ValueLimit };

// A statement refused for a function that is none of a report's (NotAllowed);
// nothing has run.
class TypedFunctionRefused : public DbError {
public:
    explicit TypedFunctionRefused(const QString &function);
    // The function's name as the engine knows it.
    QString function() const { return function_; }

private:
    QString function_;
};

class TypedQuery {
public:
    // readable: the tables a statement may read, as tables are named
    // ("pard1.db" or "pard1", any case), in the folder; a name with '?'
    // ("atask?.db") stands for the family of tables its part before the '?'
    // begins.
    TypedQuery(const QString &folder, const QStringList &readable);
    ~TypedQuery();
    TypedQuery(const TypedQuery &) = delete;
    TypedQuery &operator=(const TypedQuery &) = delete;

    void setLimits(const TypedQueryLimits &limits);
    // Called while the statement runs, a few times a second at most; false
    // stops it (Cancelled).
    void setProgress(std::function<bool()> keepGoing);

    // Prepares the statement and runs it: with whole, to its end, its rows
    // kept (in memory, the rest in an unnamed temporary file) and the
    // catalog's read lock let go; else it stands on its first row and reads
    // on at next(). Throws DbError with nothing run: DbReadOnly for a
    // statement that would write, NotAllowed for one that reads what it may
    // not or runs no row work (PRAGMA, ATTACH, BEGIN), BadArgument for none
    // or two statements, TypedFunctionRefused for a function that is none
    // of a report's, NoSuchTable when the folder has no catalog, TableBusy
    // when another process writes it, SqlError for the engine's refusal (its
    // text). A statement stopped ends as said, with the rows read until then.
    TypedQueryEnd run(const QString &sql, bool whole);
    // How the statement ended so far (Done while it still reads): a stop
    // while its rows stream shows here, not in what run() returned.
    TypedQueryEnd end() const;
    // How long a stopped statement ran, from run() to its stop (0 while it
    // has not stopped).
    qint64 stoppedAfterMs() const;
    // Bytes the caller keeps of the rows it read (a file or a sheet it
    // fills), counted with the temporary storage: past the cap the statement
    // stops (StorageLimit) at the next row.
    void countKept(qint64 bytes);

    int fieldCount() const;
    QString fieldName(int i) const;
    bool eof() const;
    // The next row; at a stop eof() becomes true and end() says why. An
    // engine error throws DbError.
    void next();
    QVariant value(int i) const;
    // The statement reset and the rows dropped.
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The connections of typed statements opened so far: one serves them all
// (tests).
qint64 typedConnectionsOpened();

}  // namespace db
