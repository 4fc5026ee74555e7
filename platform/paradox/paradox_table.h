// Reading a Paradox table file (.db) of another program, over pxlib: the
// fields by name, the records one at a time, texts in Windows-1257, a number
// that is no number told from a blank field. A file
// that is missing, no Paradox table or cut short is refused with a message,
// never half read.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>

namespace paradox {

struct Field {
    QString name;
    char type = 0;  // pxlib's type code (pxfAlpha, pxfShort, pxfNumber, ...)
    int length = 0;
};

class Table {
public:
    Table();
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // Opens the file for reading; false with error() telling why.
    bool open(const QString &path);
    void close();
    bool isOpen() const;
    QString error() const { return error_; }

    const QList<Field> &fields() const { return fields_; }
    // The field's position, the name compared without regard to case; -1 when none.
    int fieldIndex(const QString &name) const;
    int recordCount() const;

    // Reads record 0 .. recordCount() - 1; false (and error()) when it cannot be read.
    bool read(int record);
    // The current record's value: a text, a whole number, a number, a date
    // ("yyyy.mm.dd"), a logical; an invalid QVariant for an empty field. A
    // number field that holds no number (NaN, an infinity, bytes that do not
    // decode) is not empty: its value is NaN or the infinity, whose text
    // ("nan", "inf", "-inf") the file-number reader refuses.
    QVariant value(int field) const;
    QVariant value(const QString &name) const { return value(fieldIndex(name)); }
    // True when the current record's number field holds no number (above).
    bool isNotANumber(int field) const;
    bool isNotANumber(const QString &name) const { return isNotANumber(fieldIndex(name)); }

private:
    struct Doc;
    std::unique_ptr<Doc> doc_;
    QList<Field> fields_;
    QList<QVariant> values_;
    QString error_;
};

// Deletes, in place, the records of the table whose whole-number field holds
// one of the keys; *deleted tells how many. A table with index files beside
// it (.PX, .Xnn, .Ynn) or that cannot be written is left unchanged: false
// with the reason in *error (its indexes would no longer match its records).
bool DeleteRecordsByKey(const QString &path, const QString &field, const QSet<qint64> &keys, int *deleted,
                        QString *error);

// The path of the table of that file name in the folder, the name matched
// without regard to case (the data folder came from Windows); empty when none.
QString FindTableFile(const QString &folder, const QString &fileName);

}  // namespace paradox
