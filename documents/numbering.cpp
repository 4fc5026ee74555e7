/*
 * Finds free document numbers in the stored rows and keeps counters in tables, in the .pdb file
 * and in param.db. Taking a number or raising a table counter demands an open transaction, because
 * the number found and the row that uses it must belong to one save. Raises for the .pdb file are
 * queued in PdbCounters until apply is called, while takePdbCounter reads and advances its counter
 * in one file update. A raise leaves alone a counter that is already high enough.
 */
#include "documents/numbering.h"

#include "core/session_state.h"
#include "documents/document_error.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"

#include <QFileInfo>

namespace documents {

namespace {

// A counter that is -1 is switched off; a missing one reads as -1 too.
constexpr qint64 kCounterOff = -1;

// An empty folder follows the open database.
QString folderOf(const QString &folder) { return folder.isEmpty() ? core::session().dataFolder : folder; }

void requireSeries(const NumberSeries &s) {
    if (!db::Folder::tableExists(folderOf(s.folder), s.table))
        throw DocumentError(DocumentError::Reason::UnknownTable,
                            QStringLiteral("Numeracijos lentelės %1 nėra.").arg(s.table));
}

void requireTransaction(const QString &what) {
    if (!db::inTransaction())
        throw DocumentError(DocumentError::Reason::NotInTransaction,
                            QStringLiteral("%1 imamas tik dokumento įrašymo transakcijoje.").arg(what));
}

// The series' cursor, ordered by its index.
void openSeries(db::Table &t, const NumberSeries &s) {
    t.open(db::OpenMode::ReadOnly);
    if (!t.hasField(s.numberField))
        throw DocumentError(DocumentError::Reason::UnknownField,
                            QStringLiteral("Lentelėje %1 nėra lauko %2.").arg(s.table, s.numberField));
    // Key searches and ranges match the current index, so its fields must be the prefix fields in
    // order, then the number.
    if (!s.indexFields.isEmpty())
        t.setIndexFields(s.indexFields);
}

// The prefix values come first: prefix {3} and number 12 make the key {3, 12}.
QVariantList keyOf(const NumberSeries &s, qint64 number) {
    QVariantList key = s.prefix;
    key << number;
    return key;
}

}  // namespace

// Expects an open cursor already ordered by the prefix and then the number, so that the last row
// holds the highest number.
qint64 lastNumber(db::Table &t, const QVariantList &prefix, const QString &numberField) {
    if (prefix.isEmpty()) {
        t.last();
    } else {
        // The same prefix at both ends narrows the cursor to that one group.
        t.setRange(prefix, prefix);
        t.last();
    }
    // An empty table or group gives 0, which makes the first number taken 1.
    const qint64 n = t.eof() || t.bof() ? 0 : t.field(numberField).asInteger();
    // Lifts the range so that the caller's cursor sees the whole table again.
    if (!prefix.isEmpty())
        t.cancelRange();
    return n;
}

qint64 lastNumber(const NumberSeries &s) {
    requireSeries(s);
    db::Table t(folderOf(s.folder), s.table);
    openSeries(t, s);
    return lastNumber(t, s.prefix, s.numberField);
}

bool numberTaken(const NumberSeries &s, qint64 number) {
    requireSeries(s);
    db::Table t(folderOf(s.folder), s.table);
    openSeries(t, s);
    return t.findKey(keyOf(s, number));
}

// Looks for a gap close above the taken number and falls back to the end of the series. With 12
// taken and 3 tries, a free 14 is returned when 13 is stored; when 13 to 15 are all stored and the
// last is 40, the result is 41.
qint64 freeNumberAfter(const NumberSeries &s, qint64 taken, int tries) {
    requireSeries(s);
    db::Table t(folderOf(s.folder), s.table);
    openSeries(t, s);
    for (int i = 1; i <= tries; ++i)
        if (!t.findKey(keyOf(s, taken + i)))
            return taken + i;
    return lastNumber(t, s.prefix, s.numberField) + 1;
}

qint64 takeNumber(const NumberSeries &s, qint64 wanted, int tries) {
    requireTransaction(QStringLiteral("Dokumento numeris"));
    if (wanted < 1)
        throw DocumentError(DocumentError::Reason::BadNumber,
                            QStringLiteral("Klaidingas dokumento numeris: %1").arg(wanted));
    // The result may differ from wanted, so the caller has to store the returned number.
    return numberTaken(s, wanted) ? freeNumberAfter(s, wanted, tries) : wanted;
}

// Reserves nothing: until a row with the number is stored, a second call gives the same one.
qint64 takeNextNumber(const NumberSeries &s) {
    requireTransaction(QStringLiteral("Dokumento numeris"));
    return lastNumber(s) + 1;
}

void raiseTableCounter(const QString &dataFolder, const QString &table, const QString &field, qint64 number) {
    requireTransaction(QStringLiteral("Skaitiklis"));
    const QString folder = folderOf(dataFolder);
    if (!db::Folder::tableExists(folder, table))
        throw DocumentError(DocumentError::Reason::UnknownTable,
                            QStringLiteral("Numeracijos lentelės %1 nėra.").arg(table));
    db::Table t(folder, table);
    t.open();
    if (!t.hasField(field))
        throw DocumentError(DocumentError::Reason::UnknownField,
                            QStringLiteral("Lentelėje %1 nėra lauko %2.").arg(table, field));
    // The counter lives in the first row, so an empty table gets that row here.
    if (t.isEmpty()) {
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        t.field(field).setAsInteger(number);
        row.post();
        return;
    }
    t.first();
    // A counter at 60 stays at 60 when 58 is given, so saving an older number does not set it
    // back.
    if (t.field(field).asInteger() >= number)
        return;
    db::EditGuard row(t);
    t.field(field).setAsInteger(number);
    row.post();
}

void PdbCounters::raiseTo(const QString &section, const QString &key, qint64 value) {
    raises_.append(Raise{section, key, value});
}

// Nothing queued counts as success even without a file; queued raises without a file give false.
bool PdbCounters::apply(const QString &pdbPath) const {
    if (raises_.isEmpty())
        return true;
    if (pdbPath.isEmpty() || !QFileInfo::exists(pdbPath))
        return false;
    ini::IniFile file(pdbPath);
    ini::IniFile::Changes changes;
    ini::IniFile::UpdateOptions options;
    // The values as the file holds them under the lock, not as read earlier.
    options.afterRead = [&] {
        for (const Raise &r : raises_) {
            const qint64 now = file.readInteger(r.section, r.key, int(kCounterOff));
            // With a raise to 58, a counter at 57 is written, one at 60 stays, and a switched-off
            // one stays off.
            if (now != kCounterOff && now < r.value)
                changes.writeString(r.section, r.key, QString::number(r.value));
        }
    };
    return file.update(changes, options) == ini::IniFile::UpdateResult::Done;
}

TakenCounter takePdbCounter(const QString &pdbPath, const QString &section, const QString &key,
                            const QStringList &alsoRead) {
    TakenCounter out;
    if (pdbPath.isEmpty() || !QFileInfo::exists(pdbPath))
        return out;
    ini::IniFile file(pdbPath);
    ini::IniFile::Changes changes;
    ini::IniFile::UpdateOptions options;
    qint64 read = kCounterOff;
    // Runs inside the update, so the counter and the extra keys come from the same reading of the
    // file, and the new value is based on that reading.
    options.afterRead = [&] {
        read = file.readInteger(section, key, int(kCounterOff));
        for (const QString &k : alsoRead)
            out.also << file.readString(section, k);
        if (read != kCounterOff)
            changes.writeString(section, key, QString::number(read + 1));
    };
    // A failed update and a switched-off counter look alike to the caller: not taken, and no extra
    // texts even if they were read.
    if (file.update(changes, options) != ini::IniFile::UpdateResult::Done || read == kCounterOff) {
        out.also.clear();
        return out;
    }
    out.taken = true;
    // The same value that was written: a file holding 57 gives 58 and now holds 58.
    out.value = read + 1;
    return out;
}

// Reading can also write: an unknown code gets a row with its name and counts as 0. The number is
// kept as text in Pav2, and text that is no whole number reads as 0 too.
qint64 paramCounter(const QString &folder, int code, const QString &text) {
    db::Table p(folder, QStringLiteral("param.db"));
    p.open();
    if (!p.findKey({code})) {
        db::EditGuard row(p, db::EditGuard::Start::Insert);
        p.field(QStringLiteral("Kodas")).setAsInteger(code);
        p.field(QStringLiteral("Pavadinimas")).setAsString(text);
        row.post();
        return 0;
    }
    return p.field(QStringLiteral("Pav2")).asString().trimmed().toLongLong();
}

void raiseParamCounter(const QString &folder, int code, const QString &text, qint64 number) {
    requireTransaction(QStringLiteral("raiseParamCounter"));
    db::Table p(folder, QStringLiteral("param.db"));
    p.open();
    const bool found = p.findKey({code});
    // Compared as numbers, since as text 9 would sort above 10.
    if (found && p.field(QStringLiteral("Pav2")).asString().trimmed().toLongLong() >= number) return;
    // Edits the row findKey stopped on, so the cursor must not move in between.
    db::EditGuard row(p, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
    // An existing row keeps its name; only a new one takes the text.
    if (!found) {
        p.field(QStringLiteral("Kodas")).setAsInteger(code);
        p.field(QStringLiteral("Pavadinimas")).setAsString(text);
    }
    p.field(QStringLiteral("Pav2")).setAsString(QString::number(number));
    row.post();
}

}  // namespace documents
