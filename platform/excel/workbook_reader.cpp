#include "platform/excel/workbook_reader.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace excel {

WorkbookReadError::WorkbookReadError(Kind kind, const QString &reason)
    : std::runtime_error(reason.toStdString()), kind_(kind), reason_(reason) {}

QString SheetCells::text(int row, int column) const {
    return cells_.value((qint64(row) << 20) | column);
}

void SheetCells::set(int row, int column, const QString &text) {
    if (text.isEmpty()) return;
    cells_.insert((qint64(row) << 20) | column, text);
    lastRow_ = std::max(lastRow_, row);
    lastColumn_ = std::max(lastColumn_, column);
}

namespace {

using Kind = WorkbookReadError::Kind;

[[noreturn]] void damaged(const QString &what) {
    throw WorkbookReadError(Kind::Unreadable, QStringLiteral("Darbo knyga sugadinta: ") + what);
}

struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};

class Package {
public:
    Package(const QString &path, qint64 maxPartBytes) : maxPartBytes_(maxPartBytes) {
        int err = 0;
        zip_.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err));
        if (!zip_) {
            if (err == ZIP_ER_NOZIP) {
                QFile f(path);
                QByteArray head;
                if (f.open(QIODevice::ReadOnly)) head = f.read(8);
                // An OLE compound file: a workbook encrypted with a password,
                // or the old binary format.
                if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) {
                    compound_ = true;
                    return;
                }
                throw WorkbookReadError(Kind::Unreadable, QStringLiteral("Failas nėra Excel darbo knyga."));
            }
            damaged(QStringLiteral("nepavyko atidaryti (klaida %1).").arg(err));
        }
    }

    // An OLE compound file: the old binary format, or an encrypted package.
    bool isCompoundFile() const { return compound_; }

    bool has(const QString &name) const {
        return zip_name_locate(zip_.get(), name.toUtf8().constData(), 0) >= 0;
    }

    QByteArray part(const QString &name) const {
        const QByteArray n = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_.get(), n.constData(), 0, &st) != 0) damaged(QStringLiteral("trūksta dalies ") + name + u'.');
        if (!(st.valid & ZIP_STAT_SIZE)) damaged(QStringLiteral("nežinomas dalies ") + name + QStringLiteral(" dydis."));
        if (st.size > zip_uint64_t(maxPartBytes_))
            throw WorkbookReadError(Kind::TooLarge, QStringLiteral("Darbo knygos dalis ") + name +
                                                        QStringLiteral(" per didelė."));
        zip_file_t *f = zip_fopen(zip_.get(), n.constData(), 0);
        if (!f) damaged(QStringLiteral("neperskaitoma dalis ") + name + u'.');
        QByteArray data(qsizetype(st.size), '\0');
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        // One byte more than announced means a size that lies.
        char extra;
        const zip_int64_t more = got == zip_int64_t(st.size) ? zip_fread(f, &extra, 1) : 0;
        zip_fclose(f);
        if (got != zip_int64_t(st.size) || more != 0) damaged(QStringLiteral("neperskaitoma dalis ") + name + u'.');
        return data;
    }

private:
    std::unique_ptr<zip_t, ZipCloser> zip_;
    qint64 maxPartBytes_;
    bool compound_ = false;
};

void checkXml(const QXmlStreamReader &r, const QString &part) {
    if (r.hasError()) damaged(part + QStringLiteral(": ") + r.errorString());
}

// The target of a relationship, as a part name of the package.
QString partName(const QString &base, const QString &target) {
    if (target.startsWith(u'/')) return target.mid(1);
    QStringList parts = base.split(u'/', Qt::SkipEmptyParts);
    for (const QString &p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u"..") {
            if (!parts.isEmpty()) parts.removeLast();
        } else if (p != u".") {
            parts << p;
        }
    }
    return parts.join(u'/');
}

// The text of an <si> or <is>: its <t> and those of its runs, not the
// phonetic readings.
QString richText(QXmlStreamReader &r) {
    const QString end = r.name().toString();
    QString text;
    int phonetic = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"rPh") ++phonetic;
            else if (r.name() == u"t" && phonetic == 0) text += r.readElementText();
        } else if (r.isEndElement()) {
            if (r.name() == u"rPh") --phonetic;
            else if (r.name() == end) break;
        }
    }
    return text;
}

QStringList readSharedStrings(const QByteArray &xml) {
    QStringList strings;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si") strings << richText(r);
    }
    checkXml(r, QStringLiteral("sharedStrings"));
    return strings;
}

// "_xHHHH_" stands for the character HHHH.
QString unescape(const QString &text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

QString numberText(const QString &stored) {
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return stored.trimmed();
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// "BC12" into row 12, column 55; false when it is no cell reference.
bool parseReference(QStringView ref, int *row, int *column) {
    int c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (c > 16384) return false;
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1 || r > 1048576) return false;
    *row = r;
    *column = c;
    return true;
}

void readSheet(const QByteArray &xml, const QStringList &shared, SheetCells &cells) {
    QXmlStreamReader r(xml);
    int row = 0;
    int column = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        if (r.name() == u"row") {
            const QStringView n = r.attributes().value(QLatin1String("r"));
            row = n.isEmpty() ? row + 1 : n.toInt();
            column = 0;
            if (row < 1 || row > 1048576) damaged(QStringLiteral("bloga eilutė."));
            continue;
        }
        if (r.name() != u"c") continue;
        const auto a = r.attributes();
        const QStringView ref = a.value(QLatin1String("r"));
        int cellRow = row, cellColumn = column + 1;
        if (!ref.isEmpty() && !parseReference(ref, &cellRow, &cellColumn))
            damaged(QStringLiteral("bloga ląstelė ") + ref.toString() + u'.');
        row = std::max(row, cellRow);
        column = cellColumn;
        const QString type = a.value(QLatin1String("t")).toString();
        QString value;
        bool haveValue = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isEndElement() && r.name() == u"c") break;
            if (!r.isStartElement()) continue;
            if (r.name() == u"v") {
                value = r.readElementText();
                haveValue = true;
            } else if (r.name() == u"is") {
                value = richText(r);
                haveValue = true;
            } else if (r.name() == u"f") {
                r.skipCurrentElement();  // the formula itself is never used
            }
        }
        if (!haveValue) continue;
        QString text;
        if (type == u"s") {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= shared.size()) damaged(QStringLiteral("bloga eilutės nuoroda."));
            text = shared.at(index);
        } else if (type == u"inlineStr" || type == u"str") {
            text = unescape(value);
        } else if (type == u"b") {
            text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == u"e") {
            text = value;
        } else {
            text = numberText(value);
        }
        cells.set(cellRow, cellColumn, text);
    }
    checkXml(r, QStringLiteral("sheet"));
}

// The old binary format (BIFF, .xls) through FreeXL: the first worksheet,
// texts as UTF-8. FreeXL refuses an encrypted workbook; an encrypted .xlsx
// (also an OLE compound file) is not BIFF at all.
SheetCells readBinaryWorkbook(const QString &path, qint64 maxCells) {
    const void *handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    struct Closer {
        const void *h;
        ~Closer() {
            if (h) freexl_close(h);
        }
    } closer{handle};
    if (opened != FREEXL_OK || !handle)
        throw WorkbookReadError(Kind::Protected,
                                QStringLiteral("Darbo knyga apsaugota slaptažodžiu arba nepalaikomo formato (klaida %1).")
                                    .arg(opened));
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw WorkbookReadError(Kind::Protected, QStringLiteral("Darbo knyga apsaugota slaptažodžiu."));
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        throw WorkbookReadError(Kind::NoSheet, QStringLiteral("Darbo knygoje nėra lapų."));
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK) damaged(QStringLiteral("neperskaitomas lapas."));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        damaged(QStringLiteral("neperskaitomas lapas."));
    if (qint64(rows) * columns > maxCells)
        throw WorkbookReadError(Kind::TooLarge, QStringLiteral("Darbo knygos lapas per didelis."));
    SheetCells cells;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) damaged(QStringLiteral("neperskaitoma ląstelė."));
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = numberText(QString::number(v.value.double_value, 'g', 17)); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
            default: break;
            }
            cells.set(int(r) + 1, int(c) + 1, text);
        }
    }
    return cells;
}

}  // namespace

SheetCells ReadActiveSheet(const QString &path, qint64 maxPartBytes) {
    if (!QFileInfo(path).isFile())
        throw WorkbookReadError(Kind::Missing, QStringLiteral("Failo nėra."));
    Package package(path, maxPartBytes);
    // A cell takes some 32 bytes in the binary format at the least.
    if (package.isCompoundFile()) return readBinaryWorkbook(path, maxPartBytes / 32);
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (!package.has(workbookPart)) throw WorkbookReadError(Kind::Unreadable, QStringLiteral("Failas nėra Excel darbo knyga."));

    // Sheets in workbook order with their relationship ids, and the active tab.
    std::vector<QString> sheetIds;
    int activeTab = 0;
    {
        QXmlStreamReader r(package.part(workbookPart));
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement()) continue;
            if (r.name() == u"workbookView") {
                const QStringView tab = r.attributes().value(QLatin1String("activeTab"));
                if (!tab.isEmpty()) activeTab = tab.toInt();
            } else if (r.name() == u"sheet") {
                QString id;
                for (const QXmlStreamAttribute &a : r.attributes())
                    if (a.name() == u"id") id = a.value().toString();  // r:id, whatever the prefix
                sheetIds.push_back(id);
            }
        }
        checkXml(r, workbookPart);
    }
    if (sheetIds.empty()) throw WorkbookReadError(Kind::NoSheet, QStringLiteral("Darbo knygoje nėra lapų."));
    if (activeTab < 0 || activeTab >= int(sheetIds.size())) activeTab = 0;

    QString sheetPart;
    {
        const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
        QXmlStreamReader r(package.part(relsPart));
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"Relationship" &&
                r.attributes().value(QLatin1String("Id")) == sheetIds[size_t(activeTab)]) {
                sheetPart = partName(QStringLiteral("xl"), r.attributes().value(QLatin1String("Target")).toString());
            }
        }
        checkXml(r, relsPart);
    }
    if (sheetPart.isEmpty()) damaged(QStringLiteral("nerastas aktyvus lapas."));

    const QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
    const QStringList shared = package.has(sharedPart) ? readSharedStrings(package.part(sharedPart)) : QStringList();
    SheetCells cells;
    readSheet(package.part(sheetPart), shared, cells);
    return cells;
}

}  // namespace excel
