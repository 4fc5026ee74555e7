// Document lines saved to and loaded from text files, so that the lines of a
// document whose save failed can be put into its window again. The lines of
// an open sales invoice, purchase invoice or write-off window are a work
// table of that window (named per window instance); the document's module
// registers a provider that hands out the buffer of its open window and the
// refresh of the window's lines.
//
// File format: one line per buffer record in the buffer's primary order,
// ending in CR LF, UTF-8. Every field in the table's order as its text
// between double quotes followed by ';', the last one too; a double quote
// inside a value is doubled and a line break inside a value is kept. Files of
// older versions (Windows-1257, quotes not doubled, lines cut at 255
// characters) read as they did.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace core {

enum class LineFileKind { Sales, Purchase, WriteOff };
constexpr int kLineFileKindCount = 3;

// "Pardavimas.CSV", "Pirkimas.CSV", "Nurasimas.CSV".
QString lineFileName(LineFileKind kind);
// The file of the kind in the work folder.
QString lineFilePath(LineFileKind kind);

// The lines of an open document window: its work table and what shows the
// table's rows in the window again after a load (may be empty).
struct LineBuffer {
    QString folder;
    QString table;
    std::function<void()> refresh;
};

// Gives the buffer of the module's open document window; nullopt when none
// is open.
using LineBufferProvider = std::function<std::optional<LineBuffer>()>;
// A document module registers its provider (replacing an earlier one).
void registerLineBufferProvider(LineFileKind kind, LineBufferProvider provider);
void clearLineBufferProviders();
// The buffer of the open window of the kind, when its table exists.
std::optional<LineBuffer> openLineBuffer(LineFileKind kind);

// A file that cannot be read or written, or a value a field cannot take;
// text() is the Lithuanian message.
class LineFileError : public std::runtime_error {
public:
    explicit LineFileError(const QString &text);
    QString text() const { return text_; }

private:
    QString text_;
};

// ---- the format
struct LineFileRecord {
    int line = 0;        // 1-based line of the file where the record starts
    QStringList values;  // in field order
};
// One record as written, CR LF included.
QString lineFileRecordText(const QStringList &values);
// The records of a file's text. Blank lines are skipped. A value that does not
// end with '"' followed by ';' on its line (a line cut by an older version)
// leaves it and the record's later fields empty.
QList<LineFileRecord> parseLineFileText(const QString &text);

// ---- the work
// Writes every record of the table to the file, under a temporary name that
// replaces the file when complete. Returns the number of records. Throws
// LineFileError when the file cannot be written (an older file stays) and
// db::DbError from the engine.
int saveLineFile(const QString &folder, const QString &table, const QString &path);
// Appends a record per line of the file to the table (the records in it stay)
// in one transaction: all lines or none. An auto-increment field keeps the
// value the table gives; empty values and values beyond the table's fields
// are left out. Returns the number of records added. Throws LineFileError
// naming the line and field of a value that does not fit (nothing is added)
// or when the file cannot be read.
int loadLineFile(const QString &folder, const QString &table, const QString &path);

// The commands of the window "fPagalba": save shows message 41 with the
// file's path, load refreshes the document window; a missing window, buffer
// or file shows message 46. Errors of the file and the values are shown.
void SaveDocumentLines(LineFileKind kind);
void LoadDocumentLines(LineFileKind kind);

}  // namespace core
