// Reads on other threads: a connection of their own over the folders in
// use, while the engine's thread holds the state they read.
#pragma once

#include "platform/db/query.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace db {

// The engine's own connection reading the catalogs of the folders (attached
// as a Query attaches them) while it stands: no other process commits to
// them meanwhile, so a ReadConnection that starts its statement then reads
// the state this connection reads. Made outside a transaction (NotAllowed
// inside one: its own uncommitted rows no other connection sees); this
// connection must not write the folders while it stands. Waits for another
// process's write as any read does.
class SharedRead {
public:
    explicit SharedRead(const QStringList &folders);
    ~SharedRead();
    SharedRead(const SharedRead &) = delete;
    SharedRead &operator=(const SharedRead &) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A connection of its own, read only, over every folder the engine has
// attached, under the engine's names for them (the same SQL reads the same
// tables in the same order of attachment). Made on the engine's thread,
// then used by one thread at a time. Its values read and bind as Query's.
class ReadConnection {
public:
    ReadConnection();
    ~ReadConnection();
    ReadConnection(const ReadConnection &) = delete;
    ReadConnection &operator=(const ReadConnection &) = delete;

    // Opens the connection at the first prepare. DbError on failure.
    void prepare(const QString &sql);
    void bind(const QString &name, const QVariant &value);  // ":name", as Query::bind
    // Runs the statement to its first row; false when a catalog's read lock
    // could not be had at once (another process is about to write): nothing
    // is read then. DbError on any other failure.
    bool exec();
    bool eof() const;
    void next();
    int fieldCount() const;
    void values(int first, int count, Query::Value *out) const;  // as Query::values
    void close();  // the statement reset (its read lock let go)

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace db
