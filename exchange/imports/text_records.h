// Reading the text files of the imports: the whole file decoded at once
// (UTF-8 when it is valid UTF-8, else Windows-1257), refused unread when it is
// too large or binary; lines cut into fields by pure functions. Lines are
// read whole: no field is lost to a length limit or a missing separator at
// the end.
#pragma once

#include "platform/forward.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace exchange {

// The largest import file read: the bound of every outside file.
qint64 maxImportFileBytes();

struct TextFile {
    QStringList lines;  // without line ends; a last line without one kept
    // Empty when read; else the message that refuses the file.
    QString error;
    int errorCode = 0;  // 22 for a missing file
};
// How the bytes become text: UTF-8 when valid, else Windows-1257; or the
// Lithuanian letters of the old DOS programs (core::fromDosLt).
enum class ImportTextEncoding { Utf8OrCp1257, DosLithuanian };
TextFile readImportText(const QString &path, qint64 maxBytes = -1,
                        ImportTextEncoding encoding = ImportTextEncoding::Utf8OrCp1257);
// A file refused unread: true with *fileErrorCode set for a missing file
// (22), else with *stop its message.
bool refusedFile(const TextFile &file, int *fileErrorCode, QString *stop);

// The lines of a file whose reading ends at its first empty line, as
// [first, end) of its lines: blank lines before the first line of data are
// passed over (they would end the reading before it began).
struct LineRange {
    int first = 0;
    int end = 0;
};
LineRange linesToFirstEmpty(const QStringList &lines);

// The fields of a line cut at every separator; a separator at the end gives
// no empty field after it.
QStringList splitFields(const QString &line, QChar separator);
// Field n (from 1); empty when the line has fewer.
QString fieldAt(const QStringList &fields, int n);

// A number as the workstation writes it (core::ReadFileNumber): either
// decimal separator, one at most; blanks around it ignored. None when it is
// no number or none an amount field keeps. The importers that name the
// refused field read through core::FileLineNumbers.
std::optional<double> readNumber(const QString &text, QChar decimalSeparator);
// A whole number (a code looked up); 0 or `none` when it is none.
int integerOrZero(const QString &text);
int integerOr(const QString &text, int none);

// Sets a field of the table's current record from a file's text: a number
// field through core::ReadFileNumber (either separator; an empty text leaves
// it blank; one refused throws std::runtime_error "Eilutė N, laukas M: „…“
// – ne skaičius"), any other by the field's own conversion.
void setFieldFromFile(db::Table &table, const QString &name, const QString &text, int line, int field);

// A date of the file as "yyyy.mm.dd"; none when it is no date ("2024.02.30").
std::optional<QString> readDate(const QString &text);

}  // namespace exchange
