// Reading the text files of the imports: the whole file decoded at once
// (UTF-8 when it is valid UTF-8, else Windows-1257), refused unread when it is
// too large or binary; lines cut into fields by pure functions. Lines are
// read whole: no field is lost to a length limit or a missing separator at
// the end.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace exchange {

// The largest import file read (as a workbook part).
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

// The fields of a line cut at every separator; a separator at the end gives
// no empty field after it.
QStringList splitFields(const QString &line, QChar separator);
// Field n (from 1); empty when the line has fewer.
QString fieldAt(const QStringList &fields, int n);

// A number as the workstation writes it: the decimal separator given, the
// other one ("," or ".") taken too when it is the only one in the text; blanks
// around it ignored. None when it is no number.
std::optional<double> readNumber(const QString &text, QChar decimalSeparator);
// The same, 0 for what is no number (the imports that count such a field 0).
double numberOrZero(const QString &text, QChar decimalSeparator);
// A whole number; 0 when it is none.
int integerOrZero(const QString &text);
// A whole number; `none` when it is none (a code looked up as one no row has).
int integerOr(const QString &text, int none);

// A date of the file as "yyyy.mm.dd"; none when it is no date ("2024.02.30").
std::optional<QString> readDate(const QString &text);

}  // namespace exchange
