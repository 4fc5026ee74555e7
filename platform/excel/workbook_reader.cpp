#include "platform/excel/workbook_reader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

QString &binaryReaderOverride() {
    static QString program;
    return program;
}

// Reports progress every few thousand XML tokens; throws when told to stop.
class ProgressTicker {
public:
    ProgressTicker(const ReadProgress &progress, qint64 base, qint64 total)
        : progress_(progress), base_(base), total_(total) {}
    void tick(const QXmlStreamReader &r) {
        if (!progress_ || (++count_ & 0xFFF) != 0) return;
        if (!progress_(base_ + qMin<qint64>(r.characterOffset(), total_ - base_), total_))
            throw WorkbookReadError(Kind::Cancelled, QStringLiteral("Skaitymas nutrauktas."));
    }

private:
    const ReadProgress &progress_;
    qint64 base_;
    qint64 total_;
    qint64 count_ = 0;
};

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

    // The unpacked size the package gives for a part; -1 when it has none.
    qint64 size(const QString &name) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_.get(), name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return -1;
        return st.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                          : qint64(st.size);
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

QStringList readSharedStrings(const QByteArray &xml, ProgressTicker &ticker) {
    QStringList strings;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        ticker.tick(r);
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

}  // namespace

QString GeneralNumberText(const QString &stored) {
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return stored.trimmed();
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

namespace {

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

void readSheet(const QByteArray &xml, const QStringList &shared, SheetCells &cells, ProgressTicker &ticker) {
    QXmlStreamReader r(xml);
    int row = 0;
    int column = 0;
    while (!r.atEnd()) {
        r.readNext();
        ticker.tick(r);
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
            text = GeneralNumberText(value);
        }
        cells.set(cellRow, cellColumn, text);
    }
    checkXml(r, QStringLiteral("sheet"));
}

// The old binary format (BIFF, .xls) through the reader program: its answer,
// or a damaged workbook when it fails in any way (crash, time, garbage).
SheetCells readBinaryWorkbook(const QString &path, qint64 maxCells, const ReadProgress &progress) {
    const QString program = binaryReaderOverride().isEmpty()
                                ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tarvel-xls-reader"))
                                : binaryReaderOverride();
    const auto broken = [](const QString &why) {
        return WorkbookReadError(Kind::Unreadable, QStringLiteral("Darbo knyga sugadinta: ") + why);
    };
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QFileInfo(path).absoluteFilePath(), QString::number(maxCells)});
    if (!child.waitForStarted(10000))
        throw WorkbookReadError(Kind::Unreadable, QStringLiteral("Nepavyko paleisti programos ") + program + u'.');
    const auto stop = [&child] {
        child.kill();
        child.waitForFinished(5000);
    };
    // Its answer holds a cell a few dozen bytes at most.
    const qint64 maxAnswer = 64 + maxCells * 64;
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (child.state() != QProcess::NotRunning) {
        child.waitForFinished(100);
        answer += child.readAllStandardOutput();
        if (answer.size() > maxAnswer) {
            stop();
            throw WorkbookReadError(Kind::TooLarge, QStringLiteral("Darbo knygos lapas per didelis."));
        }
        if (progress && !progress(0, 0)) {
            stop();
            throw WorkbookReadError(Kind::Cancelled, QStringLiteral("Skaitymas nutrauktas."));
        }
        if (clock.elapsed() > 90000) {
            stop();
            throw broken(QStringLiteral("skaitymas užtruko per ilgai."));
        }
    }
    answer += child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw broken(QStringLiteral("skaitymas nutrūko."));
    QDataStream in(answer);
    quint32 magic = 0;
    qint32 kind = 0, count = 0;
    QString reason;
    in >> magic >> kind >> reason >> count;
    if (in.status() != QDataStream::Ok || magic != kBinaryReaderMagic || count < 0 || count > maxCells)
        throw broken(QStringLiteral("neperskaitomas atsakymas."));
    if (kind >= 0)
        throw WorkbookReadError(Kind(kind), reason);
    SheetCells cells;
    for (qint32 i = 0; i < count; ++i) {
        qint32 row = 0, column = 0;
        QString text;
        in >> row >> column >> text;
        if (in.status() != QDataStream::Ok || row < 1 || column < 1 || row > 65536 || column > 256)
            throw broken(QStringLiteral("neperskaitomas atsakymas."));
        cells.set(row, column, text);
    }
    return cells;
}

}  // namespace

void setBinaryReaderProgram(const QString &path) { binaryReaderOverride() = path; }

SheetCells ReadActiveSheet(const QString &path, qint64 maxPartBytes, const ReadProgress &progress) {
    if (!QFileInfo(path).isFile())
        throw WorkbookReadError(Kind::Missing, QStringLiteral("Failo nėra."));
    Package package(path, maxPartBytes);
    // A cell takes some 32 bytes in the binary format at the least.
    if (package.isCompoundFile()) return readBinaryWorkbook(path, maxPartBytes / 32, progress);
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

    // The sheet and its strings together within the limit, before either is read.
    const QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
    const bool hasShared = package.has(sharedPart);
    if (!package.has(sheetPart)) damaged(QStringLiteral("trūksta dalies ") + sheetPart + u'.');
    const qint64 sheetSize = package.size(sheetPart);
    const qint64 sharedSize = hasShared ? package.size(sharedPart) : 0;
    if (sheetSize < 0 || sharedSize < 0) damaged(QStringLiteral("nežinomas dalies dydis."));
    if (sheetSize > maxPartBytes || sharedSize > maxPartBytes - sheetSize)
        throw WorkbookReadError(Kind::TooLarge, QStringLiteral("Darbo knyga per didelė: lapas ir jo tekstai išskleisti "
                                                               "viršija %1 MB.").arg(maxPartBytes >> 20));
    const qint64 total = sheetSize + sharedSize;
    ProgressTicker sharedTicker(progress, 0, total);
    const QStringList shared = hasShared ? readSharedStrings(package.part(sharedPart), sharedTicker) : QStringList();
    ProgressTicker sheetTicker(progress, sharedSize, total);
    SheetCells cells;
    readSheet(package.part(sheetPart), shared, cells, sheetTicker);
    if (progress && !progress(total, total))
        throw WorkbookReadError(Kind::Cancelled, QStringLiteral("Skaitymas nutrauktas."));
    return cells;
}

}  // namespace excel
