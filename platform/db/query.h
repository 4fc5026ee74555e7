// SQL over the tables of the folders in use, read like a cursor.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <memory>

namespace db {

// SQL with bound parameters (":name" or "?"), read like a cursor; one
// statement per prepare. Unqualified table names resolve as SQLite resolves
// them across the attached folders: a table held by one folder in use needs no
// qualification, but when several folders in use hold a table of that name the
// folder attached earliest wins, which need not be this query's folder. Name
// such tables with Folder::sqlName() (valid while a Query or Table holds that
// folder). Write dates as text 'yyyy.mm.dd'. Remember that "x <> 1" leaves
// blank rows out: write "x IS NOT 1" where blanks must count.
// exec() of a SELECT runs the statement to its first row and reads the rest
// as next() asks (a stream): the statement is reset at the last row, on
// close(), at a new exec() or bind(), and the query's read lock lasts until
// then, so read a result to its end or close the query before waiting on
// the user. When this connection is about to write, begin or end a
// transaction while a stream runs, the stream first reads the rest of its
// result into memory (8 MB, beyond that into an unnamed temporary file) and
// lets its statement go: no reader holds a statement across a write or a
// commit. setBuffered(true) reads the whole result at exec() that way, for
// callers that write the tables they read while they read them.
// Only row work runs: SELECT, INSERT, UPDATE and DELETE of the tables.
// Structure changes, ATTACH/DETACH, VACUUM, transaction control, pragma
// writes, extensions and writes into the engine's own tables are refused
// with DbError(NotAllowed).
class Query {
public:
    explicit Query(const QString &folder = QString());
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setFolder(const QString &folder);  // makes the folder's tables reachable
    void addFolder(const QString &folder);  // further folders to join
    void prepare(const QString &sql);
    void bind(const QString &name, const QVariant &value);  // ":name"
    void bind(int pos, const QVariant &value);             // 1-based "?"
    // The same without a QVariant, for statements run for many rows: each
    // binds as bind() does the value's type (a text as UTF-8, empty too);
    // the text's UTF-8 is kept in a buffer of the parameter, reused.
    void bindNull(int pos);
    void bindInteger(int pos, qint64 value);
    void bindReal(int pos, double value);
    void bindText(int pos, QStringView value);
    // Reads the whole result at exec() (see above); drops a result read.
    void setBuffered(bool buffered);

    // A SELECT stands on the first row of its result; others run to
    // the end. Returns rows changed for statements that change data.
    qint64 exec();
    qint64 exec(const QString &sql) { prepare(sql); return exec(); }
    void close();

    bool eof() const;
    void next();
    int fieldCount() const;
    QString fieldName(int i) const;
    QVariant value(int i) const;
    QVariant value(const QString &name) const;
    // The current row's column as SQLite keeps it, read without a QVariant
    // or a copy, for walks of many rows: its kind; integer() of an Integer
    // and real() of a Real or an Integer (0 and *ok false for the others);
    // the UTF-8 text or the bytes of a Text or Blob (a null view for the
    // others), valid until the query moves, runs again or closes, or this
    // connection writes.
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind(int i) const;
    qint64 integer(int i, bool *ok = nullptr) const;
    double real(int i, bool *ok = nullptr) const;
    QByteArrayView utf8(int i) const;
    // Columns first .. first + count - 1 of the current row at once, each as
    // kind(), integer(), real() and utf8() read it: for a walk reading every
    // column of many rows (one call per row instead of two per column).
    struct Value {
        Kind kind = Kind::Null;
        qint64 integer = 0;    // an Integer's
        double real = 0;       // a Real's or an Integer's
        QByteArrayView utf8;   // a Text's or a Blob's
    };
    void values(int first, int count, Value *out) const;
    QString asString(const QString &name) const;
    double asFloat(const QString &name) const;
    qint64 asInteger(const QString &name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace db
