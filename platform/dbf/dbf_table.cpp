/*
 * Reads, edits and packs dBase tables through shapelib, checking the header before shapelib sees a
 * file. Table works on a bounded copy of the bytes, so later changes to the file do not reach it,
 * while Writer opens the file itself and changes it in place. Both find columns by name through
 * the same helpers and decode text as UTF-8 or CP1257, chosen when the table is opened. Deleting
 * only marks a record; PackTable later rewrites the table without the marked ones. Failures are
 * reported as Lithuanian messages, and a successful open must come before records can be read or
 * written.
 */
#include "platform/dbf/dbf_table.h"

#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#include <shapefil.h>

namespace dbf {

namespace {

// Brings the untyped handle back to shapelib's type. Null stays null, so callers test the handle
// first.
DBFHandle h(void *p) { return static_cast<DBFHandle>(p); }

// The header check shared by reading and writing: a dBase file begins with
// its version byte and a date; shapelib takes almost any bytes.
QString headerProblem(const QByteArray &head, qint64 size, const QString &path) {
    const auto version = head.isEmpty() ? 0 : quint8(head.at(0));
    const bool knownVersion = version == 0x02 || version == 0x03 || version == 0x30 || version == 0x31 ||
                              version == 0x83 || version == 0x8B || version == 0xF5;
    // The header length is a little-endian 16-bit number: bytes 0x61 0x01 give 97 + 256 = 353,
    // which is 32 fixed bytes, ten 32-byte field entries and a terminator. With fewer than 32
    // bytes it stays 0 and the file is refused.
    const int headerLength = head.size() >= 32 ? quint8(head.at(8)) | (quint8(head.at(9)) << 8) : 0;
    // 33 is the fixed part plus the terminator, and a header longer than the file means a
    // truncated or foreign file.
    if (!knownVersion || headerLength < 33 || headerLength > size)
        return QStringLiteral("Failas nėra dBase lentelė: %1").arg(path);
    return QString();
}

// A table changed in place: a plain file within the bound, its header a
// dBase one.
QString writableProblem(const QString &path) {
    // An empty result means the file may be opened. The QFile closes on return, before the caller
    // has shapelib open the same path.
    QFile f;
    const input::Refusal refusal = input::OpenPlainFile(f, path);
    if (refusal == input::Refusal::Missing || refusal == input::Refusal::NotAFile)
        return QStringLiteral("Nerastas failas: %1").arg(path);
    if (refusal != input::Refusal::None) return QStringLiteral("Nepavyko atidaryti failo: %1").arg(path);
    if (f.size() > input::kMaxOutsideFileBytes) return input::TooLargeText() + QStringLiteral(": ") + path;
    return headerProblem(f.read(32), f.size(), path);
}

// The table being opened for reading: shapelib opens its name (and the
// code-page mark beside it) through these, and so reads the bytes read
// within the bound, never the file again.
thread_local const input::ReadCopy *t_reading = nullptr;

// Hook for shapelib's file opening. It has to return a FILE pointer, because the default hooks
// left in place read, seek and close one. Names ending in .dbf are served from the current copy;
// other names are read from disk with a limit of 65536 bytes.
SAFile openRead(const char *name, const char *access) {
    const QByteArray n = QByteArray(name).toLower();
    if (n.endsWith(".dbf")) return t_reading ? reinterpret_cast<SAFile>(std::fopen(t_reading->path().constData(), access)) : nullptr;
    const input::OutsideFile mark = input::ReadOutsideFile(QFile::decodeName(name), 64 * 1024);
    if (!mark.ok()) return nullptr;
    const input::ReadCopy copy(mark.bytes);
    return copy.ok() ? reinterpret_cast<SAFile>(std::fopen(copy.path().constData(), "rb")) : nullptr;
}

// List positions equal shapelib's field numbers, which is what lets indexOf return a position as a
// field index. A null handle gives an empty list.
QStringList namesOf(void *handle) {
    QStringList out;
    if (!handle) return out;
    for (int i = 0; i < DBFGetFieldCount(h(handle)); ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(h(handle), i, name, nullptr, nullptr);
        out << QString::fromLatin1(name);
    }
    return out;
}

// Fields by name without regard to case; -1 when there is none.
int indexOf(void *handle, const QString &name) {
    // The whole name list is rebuilt on each call, so look an index up once before a loop over
    // records.
    const QStringList names = namesOf(handle);
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

Table::Table() = default;

Table::~Table() { close(); }

// Any table already open is closed first, so after a failure the object is closed and error_ tells
// why. The header is checked on the bytes already read, before shapelib parses them.
bool Table::open(const QString &path, CodePage codePage) {
    close();
    codePage_ = codePage;
    input::OutsideFile file = input::ReadOutsideFile(path);
    error_ = file.ok() ? headerProblem(file.bytes.left(32), file.bytes.size(), path) : file.message;
    if (!error_.isEmpty()) return false;
    const input::ReadCopy copy(file.bytes);
    // Nothing below needs the bytes again, so this hold on the table's contents is dropped before
    // shapelib starts.
    file.bytes = QByteArray();
    if (!copy.ok()) {
        error_ = QStringLiteral("Nepavyko perskaityti failo: %1").arg(path);
        return false;
    }
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = openRead;
    // Set only around the open call, since it points at a local that dies on return; left set, it
    // would dangle. Being thread-local, it keeps tables opened on different threads apart.
    t_reading = &copy;
    // The real path is passed, not the copy's, so that shapelib looks for the code-page mark
    // beside the original table.
    handle_ = DBFOpenLL(QFile::encodeName(path).constData(), "rb", &hooks);
    t_reading = nullptr;
    if (!handle_) {
        error_ = QStringLiteral("Failas nėra dBase lentelė: %1").arg(path);
        return false;
    }
    // Runs only when the caller left the choice to the table. A missing mark, or one that does not
    // name UTF-8 (65001 is its code page number), means CP1257.
    if (codePage_ == CodePage::FromMark) {
        const char *cp = DBFGetCodePage(h(handle_));
        const QByteArray page = cp ? QByteArray(cp).toUpper() : QByteArray();
        codePage_ = page.contains("UTF-8") || page.contains("UTF8") || page.contains("65001") ? CodePage::Utf8
                                                                                              : CodePage::Cp1257;
    }
    return true;
}

// Clearing the handle makes a second call harmless; open and the destructor both rely on that.
void Table::close() {
    if (handle_) DBFClose(h(handle_));
    handle_ = nullptr;
}

QStringList Table::fieldNames() const { return namesOf(handle_); }

int Table::fieldIndex(const QString &name) const { return indexOf(handle_, name); }

int Table::recordCount() const { return handle_ ? DBFGetRecordCount(h(handle_)) : 0; }

// Deleted records keep their place and still count in recordCount, so a loop over records has to
// ask this for each one.
bool Table::isDeleted(int record) const { return handle_ && DBFIsRecordDeleted(h(handle_), record); }

// A field of -1 gives empty text, so the result of fieldIndex can be passed on unchecked. The
// bytes are copied at once because shapelib reuses its buffer on the next read, and trimming
// removes the column's padding.
QString Table::text(int record, int field) const {
    if (!handle_ || field < 0) return QString();
    const char *raw = DBFReadStringAttribute(h(handle_), record, field);
    const QByteArray bytes = raw ? QByteArray(raw) : QByteArray();
    return (codePage_ == CodePage::Utf8 ? QString::fromUtf8(bytes) : text::fromCp1257(bytes)).trimmed();
}

// A missing column yields 0, the same as a stored zero; use fieldIndex to tell them apart.
double Table::number(int record, int field) const {
    if (!handle_ || field < 0) return 0;
    return DBFReadDoubleAttribute(h(handle_), record, field);
}

bool Table::logical(int record, int field) const {
    if (!handle_ || field < 0) return false;
    const char *v = DBFReadLogicalAttribute(h(handle_), record, field);
    return v && (*v == 'T' || *v == 't' || *v == 'Y' || *v == 'y');
}

Writer::Writer() = default;

Writer::~Writer() { close(); }

// Unlike Table, this opens the file itself, because edits must land there. The code page cannot be
// chosen by the caller: it follows the mark, with CP1257 as the default, and setText encodes with
// it.
bool Writer::open(const QString &path) {
    close();
    error_ = writableProblem(path);
    if (!error_.isEmpty()) return false;
    handle_ = DBFOpen(QFile::encodeName(path).constData(), "rb+");
    if (!handle_) {
        error_ = QStringLiteral("Nepavyko atidaryti failo rašymui: %1").arg(path);
        return false;
    }
    path_ = path;
    const char *cp = DBFGetCodePage(h(handle_));
    const QByteArray page = cp ? QByteArray(cp).toUpper() : QByteArray();
    utf8_ = page.contains("UTF-8") || page.contains("UTF8") || page.contains("65001");
    return true;
}

// shapelib keeps the current record and the updated header in memory, so the file is complete only
// after this call.
void Writer::close() {
    if (handle_) DBFClose(h(handle_));
    handle_ = nullptr;
}

QStringList Writer::fieldNames() const { return namesOf(handle_); }

int Writer::fieldIndex(const QString &name) const { return indexOf(handle_, name); }

int Writer::fieldCount() const { return handle_ ? DBFGetFieldCount(h(handle_)) : 0; }

int Writer::recordCount() const { return handle_ ? DBFGetRecordCount(h(handle_)) : 0; }

bool Writer::isDeleted(int record) const { return handle_ && DBFIsRecordDeleted(h(handle_), record); }

QString Writer::text(int record, int field) const {
    if (!handle_ || field < 0 || field >= fieldCount()) return QString();
    const char *raw = DBFReadStringAttribute(h(handle_), record, field);
    const QByteArray bytes = raw ? QByteArray(raw) : QByteArray();
    return (utf8_ ? QString::fromUtf8(bytes) : text::fromCp1257(bytes)).trimmed();
}

double Writer::number(int record, int field) const {
    if (!handle_ || field < 0 || field >= fieldCount()) return 0;
    return DBFReadDoubleAttribute(h(handle_), record, field);
}

// The new record's number is the old count: with records 0 to 4 present it is 5. Returns -1 when
// nothing is open or a write fails.
int Writer::appendRecord() {
    if (!handle_) return -1;
    const int record = recordCount();
    // A record exists once one of its fields is written; every field starts blank.
    for (int i = 0; i < fieldCount(); ++i)
        if (!DBFWriteNULLAttribute(h(handle_), record, i)) {
            error_ = QStringLiteral("Nepavyko įrašyti į failą: %1").arg(path_);
            return -1;
        }
    return record;
}

// The column's type decides how the text is written: number, logical, date or plain text. A field
// outside the table returns false and leaves error_ as it was.
bool Writer::setText(int record, int field, const QString &value) {
    if (!handle_ || field < 0 || field >= fieldCount()) return false;
    int width = 0, decimals = 0;
    const DBFFieldType type = DBFGetFieldInfo(h(handle_), field, nullptr, &width, &decimals);
    const char native = DBFGetNativeFieldType(h(handle_), field);
    bool ok = true;
    if (type == FTInteger || type == FTDouble) {
        const QString t = value.trimmed();
        if (t.isEmpty()) {
            // Empty text leaves a numeric cell blank instead of writing 0.
            ok = DBFWriteNULLAttribute(h(handle_), record, field);
        } else {
            bool isNumber = false;
            // A decimal comma is accepted, so "12,50" is stored as 12.5, but "1.234,5" becomes
            // "1.234.5" and is refused with the field's name in the message.
            const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&isNumber);
            if (!isNumber) {
                error_ = QStringLiteral("'%1' nėra skaičius (laukas %2)").arg(t, fieldNames().value(field));
                return false;
            }
            ok = DBFWriteDoubleAttribute(h(handle_), record, field, v);
        }
    } else if (type == FTLogical) {
        const QString t = value.trimmed().toUpper();
        // Any other text, empty included, is written as F.
        const bool yes = t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String("1") ||
                         t == QLatin1String("TRUE");
        ok = DBFWriteLogicalAttribute(h(handle_), record, field, yes ? 'T' : 'F');
    } else {
        // Cut to the width by whole characters, so no letter is split.
        QString t = value;
        QByteArray bytes = utf8_ ? t.toUtf8() : text::toCp1257(t);
        // Width counts bytes, not letters. In UTF-8 "ąčę" takes 6 bytes, so a width of 5 drops the
        // last letter and leaves 4; in CP1257 the same text takes 3 and fits whole.
        while (bytes.size() > width && !t.isEmpty()) {
            t.chop(1);
            bytes = utf8_ ? t.toUtf8() : text::toCp1257(t);
        }
        if (native == 'D') {
            // Pads or cuts to exactly the column width, since the bytes go into the cell as they
            // are.
            bytes = bytes.leftJustified(width, ' ', true);
            ok = DBFWriteAttributeDirectly(h(handle_), record, field, const_cast<char *>(bytes.constData()));
        } else {
            ok = DBFWriteStringAttribute(h(handle_), record, field, bytes.constData());
        }
    }
    if (!ok) error_ = QStringLiteral("Nepavyko įrašyti į failą: %1").arg(path_);
    return ok;
}

bool Writer::setNumber(int record, int field, double value) {
    if (!handle_ || field < 0 || field >= fieldCount()) return false;
    const DBFFieldType type = DBFGetFieldInfo(h(handle_), field, nullptr, nullptr, nullptr);
    if (type == FTInteger || type == FTDouble) {
        if (DBFWriteDoubleAttribute(h(handle_), record, field, value)) return true;
        error_ = QStringLiteral("Nepavyko įrašyti į failą: %1").arg(path_);
        return false;
    }
    // Other columns get the number as text by setText's rules: 12.5 becomes "12.5" in a text
    // column, while in a logical one 1 gives T and 0 gives F.
    return setText(record, field, QString::number(value, 'g', 15));
}

// Returns the bytes without decoding, so together with setRawField a value can be moved without a
// code-page conversion.
QByteArray Writer::rawField(int record, int field) const {
    if (!handle_ || field < 0 || field >= fieldCount()) return QByteArray();
    const char *raw = DBFReadStringAttribute(h(handle_), record, field);
    return raw ? QByteArray(raw) : QByteArray();
}

// Bypasses shapelib's number formatting and any recoding. The cell always has exactly the column
// width: "12.5" in a numeric column of width 8 gets four spaces in front, and longer input is cut.
bool Writer::setRawField(int record, int field, const QByteArray &bytes) {
    if (!handle_ || field < 0 || field >= fieldCount()) return false;
    int width = 0;
    DBFGetFieldInfo(h(handle_), field, nullptr, &width, nullptr);
    const DBFFieldType type = DBFGetFieldInfo(h(handle_), field, nullptr, nullptr, nullptr);
    // Numbers stand right-aligned, the rest left-aligned, as dBase keeps them.
    const QByteArray cell = (type == FTInteger || type == FTDouble) ? bytes.trimmed().rightJustified(width, ' ', true)
                                                                   : bytes.leftJustified(width, ' ', true);
    if (DBFWriteAttributeDirectly(h(handle_), record, field, const_cast<char *>(cell.constData()))) return true;
    error_ = QStringLiteral("Nepavyko įrašyti į failą: %1").arg(path_);
    return false;
}

// Changes only the mark, so passing false restores the record until the table is packed.
bool Writer::markDeleted(int record, bool deleted) {
    if (!handle_ || record < 0 || record >= recordCount()) return false;
    return DBFMarkRecordDeleted(h(handle_), record, deleted ? 1 : 0);
}

// Copies the undeleted records into a temporary table and renames it over the original. Record
// numbers shift, so any kept from before are stale, and a Writer should be closed first, as its
// open handle would stay on the replaced file.
bool PackTable(const QString &path, QString *error) {
    const auto fail = [&](const QString &text) {
        if (error) *error = text;
        return false;
    };
    const QString problem = writableProblem(path);
    if (!problem.isEmpty()) return fail(problem);
    DBFHandle src = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!src) return fail(QStringLiteral("Failas nėra dBase lentelė: %1").arg(path));
    const QFileInfo fi(path);
    // The temporary file sits in the table's own folder, because a rename cannot cross file
    // systems.
    const QString temp = fi.dir().filePath(fi.completeBaseName() + QStringLiteral("_pack.dbf"));
    DBFHandle dst = DBFCloneEmpty(src, QFile::encodeName(temp).constData());
    if (!dst) {
        DBFClose(src);
        return fail(QStringLiteral("Nepavyko sukurti failo: %1").arg(temp));
    }
    bool ok = true;
    int kept = 0;
    for (int i = 0; ok && i < DBFGetRecordCount(src); ++i) {
        if (DBFIsRecordDeleted(src, i)) continue;
        const char *tuple = DBFReadTuple(src, i);
        // Tuples are copied as raw bytes and numbered without gaps: with 1 and 3 of records 0 to 4
        // deleted, 0, 2 and 4 become 0, 1 and 2.
        ok = tuple && DBFWriteTuple(dst, kept++, const_cast<char *>(tuple));
    }
    // Closing writes out the last record and the header, so it has to come before the rename.
    DBFClose(dst);
    DBFClose(src);
    const QByteArray tempName = QFile::encodeName(temp);
    // Cloning can leave a code-page mark beside the temporary table. The original's mark stays
    // under its own name and keeps serving the packed table.
    QFile::remove(fi.dir().filePath(fi.completeBaseName() + QStringLiteral("_pack.cpg")));
    if (!ok) {
        QFile::remove(temp);
        return fail(QStringLiteral("Nepavyko įrašyti į failą: %1").arg(temp));
    }
    // One rename: the old table stays whole until the packed one replaces it.
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        return fail(QStringLiteral("Nepavyko pakeisti failo: %1").arg(path));
    }
    return true;
}

// Finds a table whose name differs in case on a case-sensitive file system. If several match, the
// first listed is taken; an empty result means none.
QString findFileIgnoringCase(const QString &folder, const QString &name) {
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return QString();
}

}  // namespace dbf
