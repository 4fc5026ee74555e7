/*
 * Writes a document's line buffer table to a quoted text file and reads such a file back into the
 * table. A provider registered for each kind names the buffer, and openLineBuffer checks it before
 * either direction starts. Values are matched to fields by position alone, so the file depends on
 * the table's field order. Loading parses the whole text first and then inserts within one
 * transaction, so a refused value leaves no part of the file in the table. The two document
 * functions turn a LineFileError into a message; other exceptions pass to their caller.
 */
#include "core/line_files.h"

#include "core/messages.h"
#include "core/session_state.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/input/outside_file.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"
#include "platform/text/delimited.h"

#include <QDir>
#include <QFile>

#include <array>

namespace core {
namespace {

// Indexed by the numeric value of the kind, so the values of LineFileKind must stay within 0 to
// kLineFileKindCount - 1.
std::array<LineBufferProvider, kLineFileKindCount> &providers() {
    static std::array<LineBufferProvider, kLineFileKindCount> p;
    return p;
}

bool isLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// Past the line break at pos (CR LF, LF or CR); pos when there is none.
qsizetype skipLineBreak(const QString &text, qsizetype pos) {
    // CR LF is passed as one break, while LF CR counts as two: the LF returns at once and leaves
    // the CR for the next call.
    if (pos < text.size() && text.at(pos) == QLatin1Char('\r')) ++pos;
    else if (pos < text.size() && text.at(pos) == QLatin1Char('\n')) return pos + 1;
    else return pos;
    if (pos < text.size() && text.at(pos) == QLatin1Char('\n')) ++pos;
    return pos;
}

qsizetype endOfLine(const QString &text, qsizetype pos) {
    while (pos < text.size() && !isLineBreak(text.at(pos))) ++pos;
    return pos;
}

// Goes through skipLineBreak so that a CR LF inside a value counts as one line, as it does between
// records.
int lineBreaksIn(const QString &text, qsizetype from, qsizetype to) {
    int n = 0;
    for (qsizetype p = from; p < to;) {
        if (isLineBreak(text.at(p))) {
            p = skipLineBreak(text, p);
            ++n;
        } else {
            ++p;
        }
    }
    return n;
}

// A quoted value from pos (its opening quote). True with the value and the
// position after its closing '"' ';'. A lone quote is kept as it stands (older
// files did not double them) unless the value already ran over a line break:
// then the value was cut, not continued, and false is returned.
bool quotedValue(const QString &text, qsizetype pos, QString *value, qsizetype *after) {
    value->clear();
    bool spanned = false;
    qsizetype p = pos + 1;
    while (p < text.size()) {
        const QChar c = text.at(p);
        if (c == QLatin1Char('"')) {
            // At the end of the text next is a null character, which matches neither test below,
            // so a quote standing last does not close the value.
            const QChar next = p + 1 < text.size() ? text.at(p + 1) : QChar();
            // Tested before the closing pair, so "5"" pipe"; reads as 5" pipe. The empty value "";
            // still closes at once, because the scan starts after the opening quote.
            if (next == QLatin1Char('"')) {
                value->append(c);
                p += 2;
                continue;
            }
            if (next == QLatin1Char(';')) {
                *after = p + 2;
                return true;
            }
            // On a single line "a"b"; gives a"b. After a line break the same lone quote is more
            // likely the opening of a later record's field, so the value is given up.
            if (spanned) return false;
            value->append(c);
            ++p;
            continue;
        }
        if (isLineBreak(c)) spanned = true;
        value->append(c);
        ++p;
    }
    return false;
}

// Saving and loading both ask this: a blob field is written as an empty value, which holds its
// place in the record, and is left untouched on loading.
bool isStoredField(const db::FieldDef &f) { return !db::isBlobType(f.type); }

QString nativePath(const QString &path) { return QDir::toNativeSeparators(path); }

}  // namespace

LineFileError::LineFileError(const QString &text)
    : std::runtime_error(text.toStdString()), text_(text) {}

QString lineFileName(LineFileKind kind) {
    switch (kind) {
    case LineFileKind::Sales: return QStringLiteral("Pardavimas.CSV");
    case LineFileKind::Purchase: return QStringLiteral("Pirkimas.CSV");
    case LineFileKind::WriteOff: return QStringLiteral("Nurasimas.CSV");
    }
    return QString();
}

QString lineFilePath(LineFileKind kind) {
    return QDir(session().workFolder).filePath(lineFileName(kind));
}

void registerLineBufferProvider(LineFileKind kind, LineBufferProvider provider) {
    providers()[int(kind)] = std::move(provider);
}

void clearLineBufferProviders() {
    for (LineBufferProvider &p : providers()) p = nullptr;
}

std::optional<LineBuffer> openLineBuffer(LineFileKind kind) {
    const LineBufferProvider &provider = providers()[int(kind)];
    // No provider, no buffer from it, an empty table name and a missing table all give the same
    // empty result, so callers have one case to handle.
    if (!provider) return std::nullopt;
    std::optional<LineBuffer> buffer = provider();
    if (!buffer || buffer->table.isEmpty() || !db::Folder::tableExists(buffer->folder, buffer->table))
        return std::nullopt;
    return buffer;
}

// ---------------------------------------------------------------- format

QString lineFileRecordText(const QStringList &values) {
    // Every value between quotes and followed by ';', kept whole: the
    // program's own reader takes line breaks inside quotes.
    delimited::Layout layout;
    // This must agree with quotedValue, which takes a value as closed only at a quote followed by
    // ';'. The last value has its ';' too, and the parser adds no empty value after it: "a";"b";
    // gives two.
    layout.quote = QLatin1Char('"');
    layout.lineBreaksInQuotes = true;
    layout.encoding = delimited::Encoding::Utf8;
    delimited::Writer w(layout);
    for (const QString &v : values) w.quoted(v);
    w.endRecord();
    return QString::fromUtf8(w.bytes());
}

QList<LineFileRecord> parseLineFileText(const QString &text) {
    QList<LineFileRecord> records;
    qsizetype pos = 0;
    int line = 1;
    while (pos < text.size()) {
        if (isLineBreak(text.at(pos))) {  // a blank line
            pos = skipLineBreak(text, pos);
            ++line;
            continue;
        }
        LineFileRecord record;
        record.line = line;
        while (pos < text.size() && !isLineBreak(text.at(pos))) {
            if (text.at(pos) == QLatin1Char('"')) {
                QString value;
                qsizetype after = 0;
                // On failure pos still stands on the opening quote, so only the rest of that line
                // is given up, and the lines after it are parsed as records of their own.
                if (!quotedValue(text, pos, &value, &after)) {
                    // Cut off: this and the later fields of the line stay empty.
                    pos = endOfLine(text, pos);
                    break;
                }
                line += lineBreaksIn(text, pos, after);
                record.values << value;
                pos = after;
            } else {
                // An unquoted value runs to ';' or the line end and is kept with its blanks;
                // quotes inside it have no meaning.
                qsizetype end = pos;
                while (end < text.size() && text.at(end) != QLatin1Char(';') && !isLineBreak(text.at(end)))
                    ++end;
                record.values << text.mid(pos, end - pos);
                pos = end < text.size() && text.at(end) == QLatin1Char(';') ? end + 1 : end;
            }
        }
        // A line cut off at its first value still gives a record, with no values in it.
        records << record;
        if (pos < text.size()) {
            pos = skipLineBreak(text, pos);
            ++line;
        }
    }
    return records;
}

// ---------------------------------------------------------------- work

int saveLineFile(const QString &folder, const QString &table, const QString &path) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    const db::TableDef &def = t.def();
    output::OutputFile file(path);
    if (!file.open())
        throw LineFileError(QStringLiteral("Nepavyko įrašyti failo ") + nativePath(path) + QLatin1Char('.'));
    int count = 0;
    QStringList values;
    for (t.first(); !t.eof(); t.next()) {
        values.clear();
        for (int i = 0; i < def.fields.size(); ++i)
            values << (isStoredField(def.fields[i]) ? t.fieldByPos(i).asString() : QString());
        if (!file.write(lineFileRecordText(values).toUtf8()))
            break;
        ++count;
    }
    if (!file.commit())
        throw LineFileError(QStringLiteral("Nepavyko įrašyti failo ") + nativePath(path) + QLatin1Char('.'));
    return count;
}

int loadLineFile(const QString &folder, const QString &table, const QString &path) {
    const input::OutsideFile file = input::ReadOutsideFile(path);
    if (!file.ok())
        throw LineFileError(file.messageOr(QStringLiteral("Nepavyko perskaityti failo ") + nativePath(path) + QLatin1Char('.')));
    // Saving writes UTF-8; text in code page 1257 is accepted as well.
    const QList<LineFileRecord> records = parseLineFileText(text::decodeUtf8OrCp1257(file.bytes));

    db::Table t(folder, table);
    t.open();
    const db::TableDef &def = t.def();
    db::Transaction tx;
    for (const LineFileRecord &r : records) {
        t.insert();
        // A record with 10 values for 12 fields leaves the last two as insert() set them; values
        // beyond the last field are ignored.
        const int n = qMin(int(r.values.size()), int(def.fields.size()));
        for (int i = 0; i < n; ++i) {
            const db::FieldDef &f = def.fields[i];
            const QString &value = r.values[i];
            // Skipped fields keep what insert() gave them. An AutoInc value from the file is not
            // taken over, so the rows get new numbers and cannot clash with those already there.
            if (value.isEmpty() || f.type == db::FieldType::AutoInc || !isStoredField(f)) continue;
            try {
                t.fieldByPos(i).setAsString(value);
            } catch (const db::DbError &e) {
                // Only a value that does not fit its field becomes a message for the user; any
                // other engine error goes on unchanged.
                if (e.code() != db::ErrorCode::ConvertError) throw;
                // Drops the half-filled row before the throw; the rows posted earlier go with the
                // uncommitted transaction.
                t.cancel();
                throw LineFileError(QStringLiteral("Faile %1 %2 eilutėje netinkama lauko %3 reikšmė „%4“. "
                                                   "Eilutės neįkeltos.")
                                        .arg(nativePath(path))
                                        .arg(r.line)
                                        .arg(f.name, value));
            }
        }
        t.post();
    }
    tx.commit();
    return int(records.size());
}

void SaveDocumentLines(LineFileKind kind) {
    const std::optional<LineBuffer> buffer = openLineBuffer(kind);
    if (!buffer) {
        ShowErrorByCode(46);
        return;
    }
    const QString path = lineFilePath(kind);
    try {
        saveLineFile(buffer->folder, buffer->table, path);
    } catch (const LineFileError &e) {
        ShowErrorByCode(0, e.text());
        return;
    }
    ShowErrorByCode(41, nativePath(path));
}

void LoadDocumentLines(LineFileKind kind) {
    const std::optional<LineBuffer> buffer = openLineBuffer(kind);
    const QString path = lineFilePath(kind);
    // A missing file gets the same message as a missing buffer, so the load starts only when both
    // are there.
    if (!buffer || !QFile::exists(path)) {
        ShowErrorByCode(46);
        return;
    }
    try {
        loadLineFile(buffer->folder, buffer->table, path);
    } catch (const LineFileError &e) {
        ShowErrorByCode(0, e.text());
        return;
    }
    // Reached only after the load was committed, so the refresh never runs for a refused file. A
    // provider may leave it unset.
    if (buffer->refresh) buffer->refresh();
}

}  // namespace core
