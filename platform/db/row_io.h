// The field access of the generated typed rows (ddf/rows/<table>.h): each
// member read from a cursor's current record or from a query row, and
// written into a cursor's record, by its field name. A light header: the
// generated rows include it, not the whole engine.
#pragma once

#include <QByteArray>
#include <QString>

namespace db {

class Table;
class Query;

// Reads fields of the cursor's current record by name. A field the table
// lacks (an older structure) leaves the member as it was.
class RowReader {
public:
    explicit RowReader(Table &table) : table_(table) {}
    void get(int &value, const char *name);
    void get(double &value, const char *name);
    void get(bool &value, const char *name);
    void get(QString &value, const char *name);
    void get(QByteArray &value, const char *name);

private:
    int position(const char *name);
    Table &table_;
    int next_ = 0;  // the fields are asked for in definition order
};

// Writes fields into the record being edited or inserted, by name; an empty
// text is written as a blank. A field the table lacks is passed over.
class RowWriter {
public:
    explicit RowWriter(Table &table) : table_(table) {}
    void put(const char *name, int value);
    void put(const char *name, double value);
    void put(const char *name, bool value);
    void put(const char *name, const QString &value);
    void put(const char *name, const QByteArray &value);

private:
    int position(const char *name);
    Table &table_;
    int next_ = 0;
};

// Reads the columns of a query row one after another from the first given;
// a blank gives 0, false or an empty text.
class QueryRowReader {
public:
    QueryRowReader(const Query &query, int firstColumn) : query_(query), column_(firstColumn) {}
    void get(int &value);
    void get(double &value);
    void get(bool &value);
    void get(QString &value);
    void get(QByteArray &value);
    int column() const { return column_; }  // the next column to read

private:
    const Query &query_;
    int column_;
};

// "a.F1, a.F2, ..." of the names (no prefix when alias is empty).
QString columnList(const char *const *names, int count, const QString &alias);

}  // namespace db
