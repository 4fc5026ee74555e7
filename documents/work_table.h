// A document window's buffer: a table of its own in the work folder, named
// from a prefix and the time of day so that two windows never share rows,
// and dropped with the object. Rows go in and out whole as their field
// values in definition order; the first field is the row's number (an
// auto-increment key), by which a row is updated or removed.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
enum class FieldType;
struct FieldDef;
struct IndexDef;
struct TableDef;
}

namespace documents {

class WorkTable {
public:
    // Creates the table; def's first field is the auto-increment key.
    WorkTable(const QString &workFolder, const QString &prefix, const db::TableDef &def);
    ~WorkTable();
    WorkTable(const WorkTable &) = delete;
    WorkTable &operator=(const WorkTable &) = delete;

    QString folder() const { return folder_; }
    QString name() const { return name_; }

    // Every row in key order.
    QList<QVariantList> rows() const;
    // Every row in key order, read at once, each value as stored (a flag as
    // 0 or 1, a blank as null): for callers that convert by field type.
    QList<QVariantList> storedRows() const;
    int count() const;
    // Empties the table and writes rows in one write; a row whose number is
    // null or 0 gets the next one.
    void replace(const QList<QVariantList> &rows);
    // Appends a row and returns its number. Many rows appended one by one go
    // in one write inside a OneWorkWrite (work_rows.h).
    int append(const QVariantList &values);
    // Writes the values of row nr (the number itself stays); false when gone.
    bool update(int nr, const QVariantList &values);
    void remove(int nr);
    // Every row out; works while a grid holds the table open.
    void clear();

private:
    QString folder_;
    QString name_;
};

// A row number as the table takes it: null for none (the table numbers it).
QVariant rowNumber(int nr);

// A buffer's field, optional, by its Latin-1 name.
db::FieldDef WorkField(const char *name, db::FieldType type, int size = 0);
// A buffer's primary key: its first field "Nr".
db::IndexDef WorkKey();

}  // namespace documents
