// Reading a dBase table file (.dbf) of another program, over shapelib: the
// fields by name (without regard to case), the records one at a time, deleted
// records told apart, texts in the code page named (Windows-1257 unless the
// caller names UTF-8). A file that is missing or no dBase table is refused
// with a message.
#pragma once

#include <QString>
#include <QStringList>

namespace dbf {

class Table {
public:
    // FromMark: UTF-8 when the file's code-page mark (its .cpg) says so,
    // else Windows-1257.
    enum class CodePage { Cp1257, Utf8, FromMark };

    Table();
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // Opens the file for reading; false with error() telling why.
    bool open(const QString &path, CodePage codePage = CodePage::Cp1257);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    QString error() const { return error_; }

    QStringList fieldNames() const;
    // -1 when the table has no such field.
    int fieldIndex(const QString &name) const;
    int recordCount() const;

    bool isDeleted(int record) const;
    // Values of record 0 .. recordCount() - 1; blanks trimmed from texts.
    QString text(int record, int field) const;
    double number(int record, int field) const;
    bool logical(int record, int field) const;

private:
    void *handle_ = nullptr;
    CodePage codePage_ = CodePage::Cp1257;
    QString error_;
};

// Changing a dBase table of another program in place, its field types and
// widths kept as that program made them: records appended and filled by
// field, marked deleted. Texts go in the table's code page (UTF-8 when the
// table says so, else Windows-1257), cut to the field's width; a number
// field takes a text as the number it reads as.
class Writer {
public:
    Writer();
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Opens the file for reading and writing; false with error() telling why.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    QString error() const { return error_; }
    QString path() const { return path_; }

    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const;  // -1 when none
    int fieldCount() const;
    int recordCount() const;
    bool isDeleted(int record) const;
    QString text(int record, int field) const;  // blanks trimmed
    double number(int record, int field) const;

    // A new blank record at the end; its number, -1 on failure.
    int appendRecord();
    bool setText(int record, int field, const QString &value);
    bool setNumber(int record, int field, double value);
    // The raw record as stored (for copying between tables of one layout).
    QByteArray rawField(int record, int field) const;
    bool setRawField(int record, int field, const QByteArray &bytes);
    bool markDeleted(int record, bool deleted = true);

private:
    void *handle_ = nullptr;
    bool utf8_ = false;
    QString path_;
    QString error_;
};

// Removes the records marked deleted: the kept ones are copied into an empty
// copy of the table beside it, which replaces the file once complete. The
// table must not be open in a Writer. False with *error on failure (the
// file then stays as it was).
bool PackTable(const QString &path, QString *error = nullptr);

// The file of a folder whose name matches without regard to case ("Menu.dbf"
// finds "MENU.DBF"); empty when there is none.
QString findFileIgnoringCase(const QString &folder, const QString &name);

}  // namespace dbf
