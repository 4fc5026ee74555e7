#include "platform/dbf/dbf_table.h"

#include "platform/text/cp1257.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

namespace dbf {

namespace {

DBFHandle h(void *p) { return static_cast<DBFHandle>(p); }

}  // namespace

Table::Table() = default;

Table::~Table() { close(); }

bool Table::open(const QString &path, CodePage codePage) {
    close();
    error_.clear();
    codePage_ = codePage;
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) {
        error_ = QStringLiteral("Nerastas failas: %1").arg(path);
        return false;
    }
    // A dBase file begins with its version byte and a date; shapelib takes
    // almost any bytes, so the header is checked here.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Nepavyko atidaryti failo: %1").arg(path);
        return false;
    }
    const QByteArray head = f.read(32);
    f.close();
    const auto version = head.isEmpty() ? 0 : quint8(head.at(0));
    const bool knownVersion = version == 0x02 || version == 0x03 || version == 0x30 || version == 0x31 ||
                              version == 0x83 || version == 0x8B || version == 0xF5;
    const int headerLength = head.size() == 32 ? quint8(head.at(8)) | (quint8(head.at(9)) << 8) : 0;
    if (!knownVersion || headerLength < 33 || headerLength > fi.size()) {
        error_ = QStringLiteral("Failas nėra dBase lentelė: %1").arg(path);
        return false;
    }
    handle_ = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!handle_) {
        error_ = QStringLiteral("Failas nėra dBase lentelė: %1").arg(path);
        return false;
    }
    return true;
}

void Table::close() {
    if (handle_) DBFClose(h(handle_));
    handle_ = nullptr;
}

QStringList Table::fieldNames() const {
    QStringList out;
    if (!handle_) return out;
    for (int i = 0; i < DBFGetFieldCount(h(handle_)); ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(h(handle_), i, name, nullptr, nullptr);
        out << QString::fromLatin1(name);
    }
    return out;
}

int Table::fieldIndex(const QString &name) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int Table::recordCount() const { return handle_ ? DBFGetRecordCount(h(handle_)) : 0; }

bool Table::isDeleted(int record) const { return handle_ && DBFIsRecordDeleted(h(handle_), record); }

QString Table::text(int record, int field) const {
    if (!handle_ || field < 0) return QString();
    const char *raw = DBFReadStringAttribute(h(handle_), record, field);
    const QByteArray bytes = raw ? QByteArray(raw) : QByteArray();
    return (codePage_ == CodePage::Utf8 ? QString::fromUtf8(bytes) : text::fromCp1257(bytes)).trimmed();
}

double Table::number(int record, int field) const {
    if (!handle_ || field < 0) return 0;
    return DBFReadDoubleAttribute(h(handle_), record, field);
}

bool Table::logical(int record, int field) const {
    if (!handle_ || field < 0) return false;
    const char *v = DBFReadLogicalAttribute(h(handle_), record, field);
    return v && (*v == 'T' || *v == 't' || *v == 'Y' || *v == 'y');
}

QString findFileIgnoringCase(const QString &folder, const QString &name) {
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return QString();
}

}  // namespace dbf
