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
    enum class CodePage { Cp1257, Utf8 };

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

// The file of a folder whose name matches without regard to case ("Menu.dbf"
// finds "MENU.DBF"); empty when there is none.
QString findFileIgnoringCase(const QString &folder, const QString &name);

}  // namespace dbf
