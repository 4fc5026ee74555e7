/*
 * Shared reading helpers for imports from text files. readImportText turns a file into decoded
 * lines or an error, linesToFirstEmpty and splitFields cut those into records and fields, and
 * fieldAt picks a field by its number from 1. The converters below them turn a field's text into a
 * number, a date or a table value. Apart from setFieldFromFile, which throws, they report
 * unreadable text through their return value.
 */
#include "exchange/imports/text_records.h"

#include "core/dates.h"
#include "core/text_helpers.h"
#include "platform/db/table.h"
#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"


#include <stdexcept>

namespace exchange {

qint64 maxImportFileBytes() { return input::kMaxOutsideFileBytes; }

// A negative maxBytes stands for the default limit. Code 22 is set for a missing path or one that
// is no file; other failures leave the code 0 and give only a message.
TextFile readImportText(const QString &path, qint64 maxBytes, ImportTextEncoding encoding) {
    TextFile out;
    if (maxBytes < 0) maxBytes = maxImportFileBytes();
    const input::OutsideFile file = input::ReadOutsideFile(path, maxBytes);
    if (file.refusal == input::Refusal::Missing || file.refusal == input::Refusal::NotAFile) {
        out.errorCode = 22;
        out.error = file.message;
        return out;
    }
    if (!file.ok()) {
        out.error = file.messageOr(QStringLiteral("Nepavyko atidaryti failo: %1").arg(path));
        return out;
    }
    const QByteArray &bytes = file.bytes;
    // A text file holds no NUL byte; a binary file is not read as lines.
    if (bytes.contains('\0')) {
        out.error = QStringLiteral("Failas nėra tekstinis: %1").arg(path);
        return out;
    }
    const QString text = encoding == ImportTextEncoding::DosLithuanian ? core::fromDosLt(bytes)
                                                                      : text::decodeUtf8OrCp1257(bytes);
    qsizetype start = 0;
    const qsizetype n = text.size();
    // LF, CR and CR LF each end one line, and blank lines are kept so that index + 1 stays the
    // line number in the file.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            out.lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
    }
    // Text after the last line end is a line of its own, but a closing line end adds no empty one.
    if (start < n) out.lines.append(text.mid(start));
    return out;
}

// True means the caller must stop. For code 22 only the code is set and stop is left alone;
// otherwise the message goes to stop.
bool refusedFile(const TextFile &file, int *fileErrorCode, QString *stop) {
    if (file.errorCode == 22) {
        *fileErrorCode = 22;
        return true;
    }
    if (file.error.isEmpty()) return false;
    *stop = file.error;
    return true;
}

// Gives a half-open range. Leading lines of spaces are skipped as blank, but only a line with no
// characters at all ends it.
LineRange linesToFirstEmpty(const QStringList &lines) {
    LineRange r;
    while (r.first < lines.size() && lines.at(r.first).trimmed().isEmpty()) ++r.first;
    r.end = r.first;
    while (r.end < lines.size() && !lines.at(r.end).isEmpty()) ++r.end;
    return r;
}

// One closing separator ends the last field and does not open another: "a;b;" has two fields,
// "a;b;;" three.
QStringList splitFields(const QString &line, QChar separator) {
    QStringList fields = line.split(separator);
    if (!fields.isEmpty() && fields.last().isEmpty() && line.endsWith(separator)) fields.removeLast();
    return fields;
}

// A number outside the line gives an empty text, so short lines need no test of their own here.
QString fieldAt(const QStringList &fields, int n) {
    return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString();
}

std::optional<double> readNumber(const QString &text, QChar decimalSeparator) {
    Q_UNUSED(decimalSeparator);  // either separator reads, one at most
    double v = 0;
    if (!core::ReadFileNumber(text, &v, core::FileNumberForm::Decimal)) return std::nullopt;
    return v;
}

int integerOrZero(const QString &text) { return integerOr(text, 0); }

int integerOr(const QString &text, int none) {
    double v = 0;
    return core::ReadFileField(text, core::FileNumberRule::whole(), &v) ? int(v) : none;
}

// Blank text and the fields that are not numeric, logical ones included, take the text as it is.
// Other fields get a checked number, and a refusal is thrown with line and field, so the caller
// needs a catch around its writes.
void setFieldFromFile(db::Table &table, const QString &name, const QString &text, int line, int field) {
    db::Field f = table.field(name);
    const db::FieldType type = f.type();
    if (!db::isNumericType(type) || type == db::FieldType::Logical || text.trimmed().isEmpty()) {
        f.setAsString(text);
        return;
    }
    core::FileNumberRule rule;
    // Types without decimals accept only whole numbers.
    if (type != db::FieldType::Number && type != db::FieldType::Money && type != db::FieldType::Bcd)
        rule = core::FileNumberRule::whole();
    double v = 0;
    if (!core::ReadFileField(text, rule, &v))
        throw std::runtime_error(core::FileNumberRefusal(line, QString::number(field), text).toStdString());
    f.setValue(v);
}

std::optional<QString> readDate(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const std::optional<QString> full = core::ExpandTypedDate(t);
    if (!full) return std::nullopt;
    // The expansion moves a day past the month's end to its last day; a file's
    // date must name its day as it is ("2024.02.30" is no date).
    const int typedDay = t.right(2).toInt();
    // Both texts are compared by their last two characters, the day: 2024.02.30 expands to a date
    // ending in 29, which is not 30.
    if (full->right(2).toInt() != typedDay) return std::nullopt;
    return full;
}

}  // namespace exchange
