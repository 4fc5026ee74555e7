/*
 * Reads a Paradox table's records through pxlib, and deletes records from a table in place.
 * Table::open takes the bytes once, checks the header by hand and only then gives pxlib a copy;
 * the field list it fills is the layout read() follows to cut a record buffer into values. open()
 * must succeed before read(), and value() answers from the last read() alone. DeleteRecordsByKey
 * works on the real file through a pxlib document of its own, after using Table as a check.
 */
#include "platform/paradox/paradox_table.h"

#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// pxlib declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

namespace paradox {

namespace {

// pxlib reports through this handler instead of printing; the first message
// of an operation is kept.
void keepError(pxdoc_t *, int, const char *msg, void *data) {
    auto *out = static_cast<QString *>(data);
    if (out->isEmpty())
        *out = QString::fromLocal8Bit(msg).trimmed();
}

const QString kNotParadox = QStringLiteral("Failas nėra Paradox lentelė: ");
const QString kDamaged = QStringLiteral("Paradox lentelės failas sugadintas: ");

}  // namespace

struct Table::Doc {
    pxdoc_t *px = nullptr;
    QString path;
    QString libraryError;
    std::vector<char> record;
    // The body runs before the members are destroyed, so libraryError still exists if pxlib
    // reports something while closing. px is null when PX_new3 or the opening failed, and then
    // there is nothing to close.
    ~Doc() {
        if (px) {
            PX_close(px);
            PX_delete(px);
        }
    }
};

Table::Table() = default;
// Defined here because unique_ptr needs the complete Doc to delete it, and the header only
// declares it.
Table::~Table() = default;

void Table::close() {
    doc_.reset();
    fields_.clear();
    values_.clear();
}

bool Table::isOpen() const { return doc_ != nullptr; }

// A table open before is closed first, even if this call then fails. doc_ and fields_ are set only
// after the last check, so a refused file leaves isOpen() false and no fields.
bool Table::open(const QString &path) {
    close();
    error_.clear();
    // The library reads the bytes read here, within the bound, never the
    // file again.
    input::OutsideFile file = input::ReadOutsideFile(path);
    if (!file.ok()) {
        error_ = file.message;
        return false;
    }
    // The header tells the block size and count: a shorter file was cut.
    const QByteArray &head = file.bytes;
    const auto u8 = [&](int at) { return quint8(head.at(at)); };
    // Little-endian: the bytes 00 08 give 0x0800, or 2048. Neither lambda checks the range, so the
    // size test in dataFile has to come before their use.
    const auto u16 = [&](int at) { return quint16(u8(at) | (u8(at + 1) << 8)); };
    const bool dataFile = head.size() >= 0x58 && (u8(4) == pxfFileTypIndexDB || u8(4) == pxfFileTypNonIndexDB);
    const int blockKb = dataFile ? u8(5) : 0;
    if (!dataFile || blockKb < 1 || blockKb > 32 || u16(0) == 0 || u16(2) < 0x58) {
        error_ = kNotParadox + path;
        return false;
    }
    const qint64 headerSize = u16(2);
    const qint64 blocks = u16(0x0C);  // blocks in the file
    // A header of 2048 bytes and 3 blocks of 4 KB need 2048 + 3 * 4 * 1024 = 14336 bytes; a longer
    // file passes. The sum is 64-bit because the largest values, a header of 65535 bytes and 65535
    // blocks of 32 KB, come to 2147516415, past a 32-bit int.
    if (head.size() < headerSize + blocks * blockKb * 1024) {
        error_ = kDamaged + path;
        return false;
    }
    const input::ReadCopy copy(file.bytes);
    file.bytes = QByteArray();
    if (!copy.ok()) {
        error_ = QStringLiteral("Nepavyko perskaityti failo: ") + path;
        return false;
    }

    auto doc = std::make_unique<Doc>();
    doc->path = path;
    doc->px = PX_new3(keepError, nullptr, nullptr, nullptr, &doc->libraryError);
    if (!doc->px) {
        error_ = kNotParadox + path;
        return false;
    }
    if (PX_open_file(doc->px, copy.path().constData()) < 0) {
        error_ = kNotParadox + path + (doc->libraryError.isEmpty() ? QString() : QStringLiteral(" (") + doc->libraryError + u')');
        // PX_open_file failed: nothing to close, only the document to free.
        PX_delete(doc->px);
        // Keeps ~Doc from closing and freeing the document a second time.
        doc->px = nullptr;
        return false;
    }
    const int count = PX_get_num_fields(doc->px);
    pxfield_t *f = PX_get_fields(doc->px);
    if (count <= 0 || !f) {
        error_ = kNotParadox + path;
        return false;
    }
    // The order matters: read() finds a field's bytes by adding up the lengths of the fields
    // before it.
    for (int i = 0; i < count; ++i)
        fields_.append({text::fromCp1257(QByteArray(f[i].px_fname)), f[i].px_ftype, f[i].px_flen});
    doc->record.resize(size_t(qMax(1, PX_get_recordsize(doc->px))));
    doc_ = std::move(doc);
    return true;
}

int Table::fieldIndex(const QString &name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Table::recordCount() const { return doc_ ? qMax(0, PX_get_num_records(doc_->px)) : 0; }

bool Table::read(int record) {
    values_.clear();
    if (!doc_ || record < 0 || record >= recordCount())
        return false;
    pxdoc_t *px = doc_->px;
    char *data = doc_->record.data();
    doc_->libraryError.clear();
    if (!PX_get_record(px, record, data)) {
        error_ = kDamaged + doc_->path;
        return false;
    }
    int offset = 0;
    for (const Field &f : fields_) {
        char *at = data + offset;
        // Moved on before the empty-field test, whose continue would otherwise skip this step.
        // Fields of 10, 2 and 8 bytes start at 0, 10 and 12.
        offset += f.length;
        QVariant v;
        // Stored values carry a set sign bit: a field of zero bytes is empty.
        if (std::all_of(at, at + f.length, [](char c) { return c == 0; })) {
            // A blank field gets an entry too, so that positions in values_ match those in
            // fields_.
            values_.append(v);
            continue;
        }
        switch (f.type) {
        case pxfAlpha: {
            char *s = nullptr;
            if (PX_get_data_alpha(px, at, f.length, &s) > 0 && s) {
                v = text::fromCp1257(QByteArray(s));
                px->free(px, s);
            }
            break;
        }
        case pxfShort: {
            short n = 0;
            if (PX_get_data_short(px, at, f.length, &n) > 0)
                v = int(n);
            break;
        }
        case pxfLong:
        case pxfAutoInc: {
            long n = 0;
            if (PX_get_data_long(px, at, f.length, &n) > 0)
                v = qlonglong(n);
            break;
        }
        case pxfNumber:
        case pxfCurrency: {
            double n = 0;
            // isnormal is false for zero, hence the separate test that lets a stored 0 through.
            if (PX_get_data_double(px, at, f.length, &n) > 0 && std::isfinite(n) && (n == 0 || std::isnormal(n))) {
                v = n;
                break;
            }
            // Not a number, never the empty value of a blank field: a NaN,
            // an infinity, bytes the library cannot decode, or a subnormal
            // (the bytes of a NaN stored by a writer that complements it as
            // a negative number decode as one; it is no amount).
            v = std::isinf(n) ? n : std::numeric_limits<double>::quiet_NaN();
            break;
        }
        case pxfDate: {
            long n = 0;
            if (PX_get_data_long(px, at, f.length, &n) > 0) {
                // Day 1 becomes 1721426, the Julian day number of 1 January 0001, and gives the
                // text 0001.01.01.
                int y = 0, m = 0, d = 0;
                // Days from 1.1.0001; the library counts from its own epoch.
                PX_SdnToGregorian(n + 1721425L, &y, &m, &d);
                v = QStringLiteral("%1.%2.%3").arg(y, 4, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0'));
            }
            break;
        }
        case pxfLogical: {
            char b = 0;
            if (PX_get_data_byte(px, at, f.length, &b) > 0)
                v = b != 0;
            break;
        }
        default:
            break;  // memos, pictures and bytes: not read here
        }
        values_.append(v);
    }
    return true;
}

// fieldIndex gives -1 for an unknown name, so a misspelt field looks the same as a blank one here.
QVariant Table::value(int field) const {
    return field >= 0 && field < values_.size() ? values_[field] : QVariant();
}

bool Table::isNotANumber(int field) const {
    // A number read is finite: only a field that holds no number is not.
    const QVariant v = value(field);
    return v.typeId() == QMetaType::Double && !std::isfinite(v.toDouble());
}

// An exact match wins; otherwise the first file whose name differs only in case is taken, so
// orders.db finds ORDERS.DB.
QString FindTableFile(const QString &folder, const QString &fileName) {
    const QDir dir(folder);
    if (dir.exists(fileName))
        return dir.filePath(fileName);
    for (const QString &entry : dir.entryList(QDir::Files))
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

bool DeleteRecordsByKey(const QString &path, const QString &field, const QSet<qint64> &keys, int *deleted,
                        QString *error) {
    if (deleted) *deleted = 0;
    auto fail = [&](const QString &why) {
        if (error) *error = why;
        return false;
    };
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    // For orders.db this lists orders.*: an orders.PX or orders.X01 among them stops the deletion,
    // an orders.MB does not.
    const QStringList siblings = info.dir().entryList({base + QStringLiteral(".*")}, QDir::Files);
    for (const QString &name : siblings) {
        const QString suffix = QFileInfo(name).suffix().toUpper();
        if (suffix == QLatin1String("PX") || (suffix.size() == 3 && (suffix.startsWith(u'X') || suffix.startsWith(u'Y'))))
            return fail(QStringLiteral("Lentelė turi indeksų failą ") + name + QStringLiteral(": įrašai nepašalinti"));
    }
    // The reader's checks first: a file that is no Paradox table is not opened for writing.
    {
        // The block ends the reader's life before the file is opened for writing.
        Table check;
        if (!check.open(path)) return fail(check.error());
        if (check.fieldIndex(field) < 0) return fail(QStringLiteral("Lentelėje nėra lauko: ") + field);
    }
    FILE *fp = std::fopen(QFile::encodeName(path).constData(), "r+b");
    if (!fp) return fail(QStringLiteral("Nepavyko atidaryti failo rašymui: ") + path);
    QString libraryError;
    pxdoc_t *px = PX_new3(keepError, nullptr, nullptr, nullptr, &libraryError);
    if (!px || PX_open_fp(px, fp) < 0) {
        if (px) PX_delete(px);
        std::fclose(fp);
        return fail(kNotParadox + path);
    }
    // Table::open accepts both kinds of data file, so the one with a primary key is turned away
    // here, before any record is touched.
    if (px->px_head->px_filetype != pxfFileTypNonIndexDB) {
        PX_close(px);
        PX_delete(px);
        std::fclose(fp);
        return fail(QStringLiteral("Lentelė turi pirminį raktą: įrašai nepašalinti"));
    }
    const int count = PX_get_num_fields(px);
    pxfield_t *f = PX_get_fields(px);
    // Finds where the key field starts in a record. The loop breaks before adding the match's own
    // length, so after fields of 4 and 10 bytes the offset is 14.
    int offset = 0, length = 0;
    char type = 0;
    for (int i = 0; i < count; ++i) {
        if (text::fromCp1257(QByteArray(f[i].px_fname)).compare(field, Qt::CaseInsensitive) == 0) {
            length = f[i].px_flen;
            type = f[i].px_ftype;
            break;
        }
        offset += f[i].px_flen;
    }
    std::vector<char> record(size_t(qMax(1, PX_get_recordsize(px))));
    // A failure ends the loop, but deletions already made are not undone, and *deleted still
    // counts them. Going backwards, with records 0 to 4, deleting 3 can only shift record 4, which
    // has already been looked at.
    bool ok = true;
    // From the last record back: a deletion moves the records after it.
    for (int r = PX_get_num_records(px) - 1; r >= 0 && ok; --r) {
        if (!PX_get_record(px, r, record.data())) {
            ok = false;
            break;
        }
        char *at = record.data() + offset;
        // A blank field is not zero: a stored 0 has its sign bit set, so the key 0 leaves records
        // with a blank field alone.
        if (std::all_of(at, at + length, [](char c) { return c == 0; })) continue;
        qint64 value = 0;
        if (type == pxfShort) {
            short n = 0;
            if (PX_get_data_short(px, at, length, &n) <= 0) continue;
            value = n;
        } else {
            long n = 0;
            if (PX_get_data_long(px, at, length, &n) <= 0) continue;
            value = n;
        }
        if (!keys.contains(value)) continue;
        if (PX_delete_record(px, r) < 0) ok = false;
        else if (deleted) ++*deleted;
    }
    PX_close(px);
    PX_delete(px);
    std::fclose(fp);
    if (!ok) return fail(kDamaged + path + (libraryError.isEmpty() ? QString() : QStringLiteral(" (") + libraryError + u')'));
    return true;
}

}  // namespace paradox
