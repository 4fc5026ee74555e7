/*
 * Turns a workbook file into cell texts, for one sheet or for all of them. Both entry points load
 * the file whole and open it as a zip package; a compound file goes instead to a child process,
 * whose answer is decoded from a binary stream. For a package, the workbook index gives the sheet
 * parts, their unpacked sizes are summed against the limit, and then the shared strings, the
 * styles and the sheets are parsed in that order, because cells refer back to the first two.
 * Failures of all these steps leave as WorkbookReadError, and progress callbacks can end the
 * reading the same way.
 */
#include "platform/excel/workbook_reader.h"

#include "platform/excel/package_bytes.h"
#include "platform/input/outside_file.h"

#include <QByteArray>
#include <QDate>
#include <QTime>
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

// The reason is kept twice: as UTF-8 for what() and as a QString for reason().
WorkbookReadError::WorkbookReadError(Kind kind, const QString &reason)
    : std::runtime_error(reason.toStdString()), kind_(kind), reason_(reason) {}

QString SheetCells::text(int row, int column) const {
    // Row and column share one 64-bit key, the column in the low 20 bits: row 3, column 2 gives 3
    // * 1048576 + 2 = 3145730. Columns up to 16384 fit there without touching the row bits. An
    // absent key yields a default QString, which is the empty text.
    return cells_.value((qint64(row) << 20) | column);
}

void SheetCells::set(int row, int column, const QString &text) {
    // An empty text leaves no entry and does not move the bounds; it does not erase a text set
    // earlier for the same cell either.
    if (text.isEmpty()) return;
    cells_.insert((qint64(row) << 20) | column, text);
    lastRow_ = std::max(lastRow_, row);
    lastColumn_ = std::max(lastColumn_, column);
}

bool SheetCells::isFormula(int row, int column) const { return formulas_.contains((qint64(row) << 20) | column); }

// Formula marks live apart from the texts, so a formula without a stored value is still found. It
// moves the bounds too; otherwise a loop up to lastRow() could miss such a cell.
void SheetCells::markFormula(int row, int column) {
    formulas_.insert((qint64(row) << 20) | column);
    lastRow_ = std::max(lastRow_, row);
    lastColumn_ = std::max(lastColumn_, column);
}

const SheetCells *WorkbookCells::sheet(int index) const {
    return index >= 0 && index < sheets.size() ? &sheets.at(index) : nullptr;
}

const SheetCells *WorkbookCells::sheet(const QString &name) const {
    // Relies on names and sheets running in parallel, with one sheet for each name. With two equal
    // names the first one wins.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return &sheets.at(i);
    return nullptr;
}

QString SerialDateText(double serial, bool date1904, bool withTime) {
    // Excel shows serials from 0 up to the end of 9999.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return QString();
    // The whole part counts days and the fraction is the share of a day that has passed: 45322.75
    // is day 45322 and 18:00:00.
    double whole = std::floor(serial);
    qint64 day = qint64(whole);
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(day);
    } else {
        // Serial 60 is the 29th of February 1900 Excel believes in; it and
        // the days before it count from the last day of 1899.
        if (day == 60) return QStringLiteral("1900.02.29");
        // Two base dates close the gap of the day that did not exist: serial 59 counts from
        // 1899-12-31 and gives 1900.02.28, serial 61 counts from 1899-12-30 and gives 1900.03.01.
        // With a single base one side of serial 60 would be a day off.
        date = day < 60 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
    }
    QString text = date.toString(QStringLiteral("yyyy.MM.dd"));
    // Rounding to whole seconds absorbs the error of the binary fraction, so a time stored as
    // slightly less than 12:00:00 does not read 11:59:59.
    const qint64 seconds = qint64(std::llround((serial - whole) * 86400.0));
    if (withTime && seconds > 0 && seconds < 86400)
        text += u' ' + QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("HH:mm:ss"));
    return text;
}

namespace {

using Kind = WorkbookReadError::Kind;

// Marked noreturn because callers use it in the middle of a check and go on as if the condition
// held, with no return of their own.
[[noreturn]] void damaged(const QString &what) {
    throw WorkbookReadError(Kind::Unreadable, QStringLiteral("Darbo knyga sugadinta: ") + what);
}

// One process-wide setting, shared by setBinaryReaderProgram and runBinaryReader. Being a local
// static, it is built on first use and does not depend on the start-up order of other globals.
QString &binaryReaderOverride() {
    static QString program;
    return program;
}

// Reports progress every few thousand XML tokens; throws when told to stop.
class ProgressTicker {
public:
    // base is the number of unpacked bytes in the parts already finished, so several tickers in a
    // row report one continuous climb towards the same total.
    ProgressTicker(const ReadProgress &progress, qint64 base, qint64 total)
        : progress_(progress), base_(base), total_(total) {}
    void tick(const QXmlStreamReader &r) {
        // The mask lets through each 4096th call, which keeps the callback cheap next to the
        // parsing. A part with fewer tokens reports nothing from here.
        if (!progress_ || (++count_ & 0xFFF) != 0) return;
        // The offset counts characters, not bytes, so it is only an estimate. The cap keeps the
        // sum within total: with base 300, total 1000 and offset 900 it adds 700 and reports 1000.
        if (!progress_(base_ + qMin<qint64>(r.characterOffset(), total_ - base_), total_))
            throw WorkbookReadError(Kind::Cancelled, QStringLiteral("Skaitymas nutrauktas."));
    }

private:
    // A reference, not a copy: the callback must outlive the ticker.
    const ReadProgress &progress_;
    qint64 base_;
    qint64 total_;
    qint64 count_ = 0;
};

// Discarding closes the archive without writing anything back, which suits a package that is only
// read.
struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};

class Package {
public:
    // bytes: the whole file, kept while the package is read.
    Package(const QByteArray &bytes, qint64 maxPartBytes) : maxPartBytes_(maxPartBytes) {
        // After construction there are two good states: an open archive, or compound_ set with no
        // archive at all. Callers must ask isCompoundFile() first, since the other methods need
        // the archive.
        int err = 0;
        zip_.reset(OpenPackageBytes(bytes, &err));
        if (!zip_) {
            // This code means that the bytes are no zip at all, so they may still be a compound
            // file. Other errors mean a zip that could not be opened, and are reported with their
            // number.
            if (err == ZIP_ER_NOZIP) {
                // An OLE compound file: a workbook encrypted with a password,
                // or the old binary format.
                if (IsCompoundFile(bytes)) {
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
        // A missing part and a part of unknown size both give -1, so callers that need to tell
        // them apart ask has() first.
        if (zip_stat(zip_.get(), name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return -1;
        // Sizes beyond the signed range are clamped instead of turning negative, which would read
        // as unknown; the clamped value then fails the limit checks.
        return st.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                          : qint64(st.size);
    }

    // The announced size is checked against the limit before the buffer is allocated, so an
    // oversized part costs no memory. The returned array has exactly that size.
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
        // The extra read is made only when the announced amount arrived in full. It gives 0 at the
        // end of the part, 1 when more follows and a negative number on an error, so anything but
        // 0 is refused.
        const zip_int64_t more = got == zip_int64_t(st.size) ? zip_fread(f, &extra, 1) : 0;
        // Closed before the results are judged, because damaged() throws and nothing else owns
        // this handle.
        zip_fclose(f);
        if (got != zip_int64_t(st.size) || more != 0) damaged(QStringLiteral("neperskaitoma dalis ") + name + u'.');
        return data;
    }

private:
    std::unique_ptr<zip_t, ZipCloser> zip_;
    qint64 maxPartBytes_;
    bool compound_ = false;
};

// To be called after each parsing loop: atEnd() also turns true on an XML error, so without this
// check a document cut off halfway would pass as a short one.
void checkXml(const QXmlStreamReader &r, const QString &part) {
    if (r.hasError()) damaged(part + QStringLiteral(": ") + r.errorString());
}

// The target of a relationship, as a part name of the package.
QString partName(const QString &base, const QString &target) {
    // A leading slash means the target counts from the package root and base is ignored. Otherwise
    // base "xl" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and with
    // "../custom/a.xml" it gives "custom/a.xml".
    if (target.startsWith(u'/')) return target.mid(1);
    QStringList parts = base.split(u'/', Qt::SkipEmptyParts);
    for (const QString &p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u"..") {
            // A ".." at the root is ignored, so the name cannot climb out of the package.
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
    // The reader must stand on the opening element. Its name is copied because r.name() is a view
    // that changes with the next token; on a normal return the reader stands on the matching end
    // tag. Two runs holding "Ab" and "c" give "Abc".
    const QString end = r.name().toString();
    QString text;
    // Counts the open rPh elements; a <t> is taken only while the count is zero.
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

// Cells refer to strings by position, so an <si> without text must still add an empty entry, or
// the later indexes would shift.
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
        // The escape takes seven characters, so the last one, at i + 6, must lie inside the text.
        // "_x0041_" becomes "A"; four characters that are no hexadecimal number leave the
        // underscore as it stands.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                // Six here and one from the loop step over all seven characters, so the closing
                // underscore cannot open another escape.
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
    // Text that is no finite number comes back trimmed but otherwise unchanged, so the caller
    // still sees what was stored.
    if (!ok || !std::isfinite(v)) return stored.trimmed();
    // Below 1e15 a whole double converts to qint64 exactly: "1.5E3" reads "1500". Larger or
    // fractional values go to the 15-digit form, where "0.30000000000000004" reads "0.3".
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

namespace {

// "BC12" into row 12, column 55; false when it is no cell reference.
bool parseReference(QStringView ref, int *row, int *column) {
    // Letters are digits 1 to 26 with no zero: "BC" is 2 * 26 + 3 = 55.
    int c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        // Checked after each letter, so a long run of letters is refused before c can overflow.
        // 16384 is column XFD, the last one.
        if (c > 16384) return false;
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // Refuses references with no letters, no number or a row out of range, such as "12", "A" or
    // "A0". The outputs are written only past this point, so after a failure the caller's values
    // are untouched.
    if (i == 0 || !ok || r < 1 || r > 1048576) return false;
    *row = r;
    *column = c;
    return true;
}

// Which cell formats (xf, by the "s" of a cell) show a date, and which of
// those a time of day too; read only for ReadWorkbook.
struct CellStyles {
    // Indexed by the position of the xf within cellXfs, which is the number a cell gives in its
    // "s".
    std::vector<char> date;  // 0 no date, 1 a date, 2 a date and a time
    // Not part of the styles XML; ReadWorkbook copies it in from the workbook index before any
    // sheet is read.
    bool date1904 = false;

    // A missing, unparsable or out-of-range style counts as no date, so the cell falls back to its
    // plain number.
    int dateKind(QStringView s) const {
        if (s.isEmpty()) return 0;
        bool ok = false;
        const int xf = s.toInt(&ok);
        return ok && xf >= 0 && xf < int(date.size()) ? date[size_t(xf)] : 0;
    }
};

// The date kind of a number format: the built-in date formats, or a code
// with a day or a year outside quotes, brackets and escapes.
int formatDateKind(int id, const QString &code) {
    // Built-in ids are decided before the code is looked at, so they need no format code in the
    // file.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return 1;
    if (id == 22) return 2;
    if (code.isEmpty()) return 0;
    bool date = false, time = false;
    bool quoted = false;
    int bracket = 0;
    // Letters count only where they are format symbols. "dd/mm/yyyy hh:mm" gives 2; in "[Red]0.00"
    // the d is inside brackets and in 0" days" inside quotes, so both give 0. An m is not counted,
    // as it may mean month or minute. A backslash, underscore or star also consumes the character
    // after it.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (quoted) {
            if (c == u'"') quoted = false;
            continue;
        }
        if (c == u'"') quoted = true;
        else if (c == u'[') ++bracket;
        else if (c == u']') bracket = std::max(0, bracket - 1);
        else if (c == u'\\' || c == u'_' || c == u'*') ++i;
        else if (bracket == 0 && (c == u'd' || c == u'y')) date = true;
        else if (bracket == 0 && (c == u'h' || c == u's')) time = true;
    }
    // A format with a time but no day or year, such as "h:mm", gives 0, and its cells read as
    // plain numbers.
    return date ? (time ? 2 : 1) : 0;
}

CellStyles readStyles(const QByteArray &xml) {
    CellStyles styles;
    QHash<int, QString> codes;
    QXmlStreamReader r(xml);
    // Elements named xf also occur in cellStyleXfs. Counting those would shift the positions that
    // cells refer to, so only the ones inside cellXfs are taken.
    bool inCellXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement() && r.name() == u"cellXfs") inCellXfs = false;
        if (!r.isStartElement()) continue;
        const auto a = r.attributes();
        if (r.name() == u"numFmt") {
            codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (r.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && r.name() == u"xf") {
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            // The code is looked up at once, which relies on the numFmt elements standing before
            // cellXfs, as the format orders them. One entry is added for each xf, date or not, to
            // keep the positions right.
            styles.date.push_back(char(formatDateKind(id, codes.value(id))));
        }
    }
    checkXml(r, QStringLiteral("styles"));
    return styles;
}

// Without styles, as ReadActiveSheet calls it, dates stay numbers and formulas are not marked.
// Cells are added to what the caller passes in.
void readSheet(const QByteArray &xml, const QStringList &shared, SheetCells &cells, ProgressTicker &ticker,
               const CellStyles *styles = nullptr) {
    QXmlStreamReader r(xml);
    int row = 0;
    int column = 0;
    while (!r.atEnd()) {
        r.readNext();
        ticker.tick(r);
        if (!r.isStartElement()) continue;
        if (r.name() == u"row") {
            const QStringView n = r.attributes().value(QLatin1String("r"));
            // The row number is optional: a row without one follows the previous row. Text that is
            // no number turns into 0 and is refused by the range check below.
            row = n.isEmpty() ? row + 1 : n.toInt();
            column = 0;
            if (row < 1 || row > 1048576) damaged(QStringLiteral("bloga eilutė."));
            continue;
        }
        if (r.name() != u"c") continue;
        const auto a = r.attributes();
        const QStringView ref = a.value(QLatin1String("r"));
        // The reference is optional too: a cell without one stands right of the previous cell, so
        // after C5 it is D5. These defaults survive because parseReference is not called for an
        // empty reference.
        int cellRow = row, cellColumn = column + 1;
        if (!ref.isEmpty() && !parseReference(ref, &cellRow, &cellColumn))
            damaged(QStringLiteral("bloga ląstelė ") + ref.toString() + u'.');
        row = std::max(row, cellRow);
        column = cellColumn;
        const QString type = a.value(QLatin1String("t")).toString();
        const int dateKind = styles ? styles->dateKind(a.value(QLatin1String("s"))) : 0;
        QString value;
        bool haveValue = false;
        // Reads up to the end tag of the cell, gathering the value from whichever child holds it;
        // the type is applied afterwards.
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
                // Marked here, ahead of the check for a value, so a formula saved without a result
                // still shows up as a formula.
                if (styles) cells.markFormula(cellRow, cellColumn);
            }
        }
        if (!haveValue) continue;
        QString text;
        if (type == u"s") {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            // An index outside the shared strings means the parts do not fit together; the
            // workbook is refused instead of showing an empty cell.
            if (!ok || index < 0 || index >= shared.size()) damaged(QStringLiteral("bloga eilutės nuoroda."));
            text = shared.at(index);
        } else if (type == u"inlineStr" || type == u"str") {
            text = unescape(value);
        } else if (type == u"b") {
            text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == u"e") {
            text = value;
        } else {
            bool ok = false;
            // With dateKind 0 ok stays false, which also keeps the next line from using styles
            // when it is null.
            const double serial = dateKind ? value.trimmed().toDouble(&ok) : 0;
            if (ok) text = SerialDateText(serial, styles->date1904, dateKind == 2);
            // Reached with an empty text for plain numbers and also for date cells whose serial is
            // no date: -5 in a date format reads "-5".
            if (text.isEmpty()) text = GeneralNumberText(value);
        }
        cells.set(cellRow, cellColumn, text);
    }
    checkXml(r, QStringLiteral("sheet"));
}

// The old binary format (BIFF, .xls) through the reader program: its answer,
// or a damaged workbook when it fails in any way (crash, time, garbage).
QByteArray runBinaryReader(const QString &path, qint64 maxCells, bool everySheet, const ReadProgress &progress) {
    // The override is looked up on each run, so changing it takes effect with the next .xls.
    const QString program = binaryReaderOverride().isEmpty()
                                ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tarvel-xls-reader"))
                                : binaryReaderOverride();
    QProcess child;
    // The child's error output goes straight to this process's own, so messages there cannot mix
    // into the answer on standard output.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QFileInfo(path).absoluteFilePath(), QString::number(maxCells)};
    if (everySheet) arguments << QStringLiteral("--workbook");
    // Program and arguments are passed separately, without a shell, so spaces or quotes in the
    // path need no escaping.
    child.start(program, arguments);
    if (!child.waitForStarted(10000))
        throw WorkbookReadError(Kind::Unreadable, QStringLiteral("Nepavyko paleisti programos ") + program + u'.');
    // Waits after the kill, so the child has normally ended before the QProcess is destroyed by
    // the exception that follows.
    const auto stop = [&child] {
        child.kill();
        child.waitForFinished(5000);
    };
    // Its answer holds a cell a few dozen bytes at most.
    const qint64 maxAnswer = 64 + maxCells * 72;
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (child.state() != QProcess::NotRunning) {
        // Waits in slices of at most 100 ms, so that output is drained and the limits below are
        // checked while the child runs. Waiting for the end in one go would leave cancelling
        // without effect.
        child.waitForFinished(100);
        answer += child.readAllStandardOutput();
        // Bounds the memory a runaway child can take here. With 2097152 cells, the default, the
        // bound is 64 + 2097152 * 72 = 150995008 bytes.
        if (answer.size() > maxAnswer) {
            stop();
            throw WorkbookReadError(Kind::TooLarge, QStringLiteral("Darbo knygos lapas per didelis."));
        }
        if (progress && !progress(0, 0)) {
            stop();
            throw WorkbookReadError(Kind::Cancelled, QStringLiteral("Skaitymas nutrauktas."));
        }
        // The clock starts once the child has started, so the time limit of 90 seconds does not
        // include the launch.
        if (clock.elapsed() > 90000) {
            stop();
            damaged(QStringLiteral("skaitymas užtruko per ilgai."));
        }
    }
    // Picks up what arrived between the last read and the exit.
    answer += child.readAllStandardOutput();
    // Judged before the answer is decoded: a child that crashed or returned non-zero may have
    // written only part of it.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) damaged(QStringLiteral("skaitymas nutrūko."));
    return answer;
}

[[noreturn]] void badAnswer() { damaged(QStringLiteral("neperskaitomas atsakymas.")); }

// The head of an answer: the magic, then a refusal or the go-ahead.
void readAnswerHead(QDataStream &in, quint32 expected) {
    quint32 magic = 0;
    qint32 kind = 0;
    QString reason;
    in >> magic >> kind >> reason;
    // A negative kind is the go-ahead and 0 upwards is a refusal numbered as in Kind, where 0 is
    // Missing. The upper bound keeps the cast below within the enum. The magic differs between the
    // two answers, so one cannot be decoded as the other.
    if (in.status() != QDataStream::Ok || magic != expected || kind > int(Kind::Cancelled)) badAnswer();
    if (kind >= 0) throw WorkbookReadError(Kind(kind), reason);
}

SheetCells readBinarySheet(const QString &path, qint64 maxCells, const ReadProgress &progress) {
    const QByteArray answer = runBinaryReader(path, maxCells, false, progress);
    QDataStream in(answer);
    readAnswerHead(in, kBinaryReaderMagic);
    qint32 count = 0;
    in >> count;
    // The count is checked before the loop uses it, so a wrong one cannot drive it past the limit
    // the child was given.
    if (in.status() != QDataStream::Ok || count < 0 || count > maxCells) badAnswer();
    SheetCells cells;
    for (qint32 i = 0; i < count; ++i) {
        qint32 row = 0, column = 0;
        QString text;
        in >> row >> column >> text;
        // The .xls grid ends at row 65536 and column 256. The stream status is checked for each
        // cell, since a short answer would otherwise yield zeros and empty texts.
        if (in.status() != QDataStream::Ok || row < 1 || column < 1 || row > 65536 || column > 256) badAnswer();
        cells.set(row, column, text);
    }
    return cells;
}

WorkbookCells readBinaryBook(const QString &path, qint64 maxCells, const ReadProgress &progress) {
    const QByteArray answer = runBinaryReader(path, maxCells, true, progress);
    QDataStream in(answer);
    readAnswerHead(in, kBinaryWorkbookMagic);
    qint32 sheets = 0, active = 0;
    in >> sheets >> active;
    if (in.status() != QDataStream::Ok || sheets < 1 || sheets > 65535) badAnswer();
    WorkbookCells book;
    // An active index outside the sheets falls back to the first one, so book.active can be used
    // as an index.
    book.active = active >= 0 && active < sheets ? active : 0;
    qint64 total = 0;
    for (qint32 s = 0; s < sheets; ++s) {
        QString name;
        qint32 count = 0;
        in >> name >> count;
        // The cell limit holds for all sheets together, not for each: with a limit of 100, sheets
        // of 60 and 50 cells are refused at the second.
        total += count;
        if (in.status() != QDataStream::Ok || count < 0 || total > maxCells) badAnswer();
        SheetCells cells;
        for (qint32 i = 0; i < count; ++i) {
            qint32 row = 0, column = 0;
            QString text;
            quint8 formula = 0;
            in >> row >> column >> text >> formula;
            if (in.status() != QDataStream::Ok || row < 1 || column < 1 || row > 65536 || column > 256) badAnswer();
            cells.set(row, column, text);
            // The mark is kept apart from the text, so a formula whose text is empty is still
            // recorded.
            if (formula) cells.markFormula(row, column);
        }
        book.names << name;
        book.sheets << cells;
    }
    return book;
}

// What workbook.xml and its relationships say: the sheets' names and parts
// in workbook order, the active one and the date system.
struct BookIndex {
    // names and parts have one entry per sheet at the same position; a part is empty when its
    // relationship was not found.
    QStringList names;
    QStringList parts;
    int active = 0;
    bool date1904 = false;
};

BookIndex readBookIndex(const Package &package) {
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (!package.has(workbookPart)) throw WorkbookReadError(Kind::Unreadable, QStringLiteral("Failas nėra Excel darbo knyga."));
    BookIndex index;
    QStringList ids;
    {
        QXmlStreamReader r(package.part(workbookPart));
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement()) continue;
            if (r.name() == u"workbookView") {
                const QStringView tab = r.attributes().value(QLatin1String("activeTab"));
                if (!tab.isEmpty()) index.active = tab.toInt();
            } else if (r.name() == u"workbookPr") {
                const QStringView v = r.attributes().value(QLatin1String("date1904"));
                index.date1904 = v == u"1" || v == u"true";
            } else if (r.name() == u"sheet") {
                QString id;
                for (const QXmlStreamAttribute &a : r.attributes())
                    if (a.name() == u"id") id = a.value().toString();  // r:id, whatever the prefix
                // Added even when empty, so ids stays in step with names.
                ids << id;
                index.names << r.attributes().value(QLatin1String("name")).toString();
            }
        }
        checkXml(r, workbookPart);
    }
    if (ids.isEmpty()) throw WorkbookReadError(Kind::NoSheet, QStringLiteral("Darbo knygoje nėra lapų."));
    // A tab number outside the list falls back to the first sheet, which lets ReadActiveSheet
    // index parts without a check.
    if (index.active < 0 || index.active >= ids.size()) index.active = 0;
    QHash<QString, QString> targets;
    {
        const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
        QXmlStreamReader r(package.part(relsPart));
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"Relationship")
                targets.insert(r.attributes().value(QLatin1String("Id")).toString(),
                               partName(QStringLiteral("xl"), r.attributes().value(QLatin1String("Target")).toString()));
        }
        checkXml(r, relsPart);
    }
    // Resolved only now because the targets come from a second part. An unknown id gives an empty
    // name, which both readers refuse as damage when they need that sheet.
    for (const QString &id : ids) index.parts << targets.value(id);
    return index;
}

// The shift turns bytes into whole megabytes for the message: 67108864 >> 20 is 64.
[[noreturn]] void tooLarge(qint64 maxPartBytes) {
    throw WorkbookReadError(Kind::TooLarge, QStringLiteral("Darbo knyga per didelė: lapas ir jo tekstai išskleisti "
                                                           "viršija %1 MB.").arg(maxPartBytes >> 20));
}

// The workbook file whole, within the bound of outside files.
QByteArray readWorkbookFile(const QString &path) {
    input::OutsideFile file = input::ReadOutsideFile(path);
    // Each listed refusal throws, so the bytes below are returned only for a file that was read.
    switch (file.refusal) {
    case input::Refusal::None: break;
    case input::Refusal::Missing:
    case input::Refusal::NotAFile: throw WorkbookReadError(Kind::Missing, QStringLiteral("Failo nėra."));
    case input::Refusal::TooLarge: throw WorkbookReadError(Kind::TooLarge, input::TooLargeText() + u'.');
    case input::Refusal::Unreadable:
        throw WorkbookReadError(Kind::Unreadable, QStringLiteral("Failo nepavyko perskaityti."));
    }
    // file.bytes is a member, which a plain return would copy, hence the explicit move.
    return std::move(file.bytes);
}

}  // namespace

void setBinaryReaderProgram(const QString &path) { binaryReaderOverride() = path; }

SheetCells ReadActiveSheet(const QString &path, qint64 maxPartBytes, const ReadProgress &progress) {
    // Declared before the package so that it is destroyed after it: the package reads from these
    // bytes as long as it is open.
    const QByteArray bytes = readWorkbookFile(path);
    // For a compound file the package serves only to recognise it. The child is given the path and
    // reads the file itself; the default limit of 67108864 bytes allows it 67108864 / 32 = 2097152
    // cells.
    Package package(bytes, maxPartBytes);
    // A cell takes some 32 bytes in the binary format at the least.
    if (package.isCompoundFile()) return readBinarySheet(path, maxPartBytes / 32, progress);
    const BookIndex index = readBookIndex(package);
    const QString sheetPart = index.parts.at(index.active);
    if (sheetPart.isEmpty()) damaged(QStringLiteral("nerastas aktyvus lapas."));

    // The sheet and its strings together within the limit, before either is read.
    const QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
    const bool hasShared = package.has(sharedPart);
    if (!package.has(sheetPart)) damaged(QStringLiteral("trūksta dalies ") + sheetPart + u'.');
    const qint64 sheetSize = package.size(sheetPart);
    const qint64 sharedSize = hasShared ? package.size(sharedPart) : 0;
    if (sheetSize < 0 || sharedSize < 0) damaged(QStringLiteral("nežinomas dalies dydis."));
    // Subtracting instead of adding keeps the test from overflowing, as sizes may be clamped to
    // the largest qint64. With a limit of 64 MB and a sheet of 40 MB, strings of 30 MB exceed the
    // remaining 24 and are refused.
    if (sheetSize > maxPartBytes || sharedSize > maxPartBytes - sheetSize) tooLarge(maxPartBytes);
    const qint64 total = sheetSize + sharedSize;
    ProgressTicker sharedTicker(progress, 0, total);
    const QStringList shared = hasShared ? readSharedStrings(package.part(sharedPart), sharedTicker) : QStringList();
    // Starts where the strings ended, so the reported progress does not fall back to zero.
    ProgressTicker sheetTicker(progress, sharedSize, total);
    SheetCells cells;
    readSheet(package.part(sheetPart), shared, cells, sheetTicker);
    // Small workbooks may never reach a tick, so this can be the one call they make. It can still
    // cancel, in which case the finished cells are dropped.
    if (progress && !progress(total, total))
        throw WorkbookReadError(Kind::Cancelled, QStringLiteral("Skaitymas nutrauktas."));
    return cells;
}

WorkbookCells ReadWorkbook(const QString &path, qint64 maxPartBytes, const ReadProgress &progress) {
    const QByteArray bytes = readWorkbookFile(path);
    Package package(bytes, maxPartBytes);
    if (package.isCompoundFile()) return readBinaryBook(path, maxPartBytes / 32, progress);
    const BookIndex index = readBookIndex(package);

    // Every sheet, the strings and the styles together within the limit,
    // before any of them is read.
    const QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
    const QString stylesPart = QStringLiteral("xl/styles.xml");
    const bool hasShared = package.has(sharedPart);
    const bool hasStyles = package.has(stylesPart);
    qint64 total = 0;
    // Adds a part to the running total and refuses it once the remainder is too small. A part
    // named by two sheets counts twice, which matches that it is also unpacked twice.
    const auto count = [&](const QString &part) {
        const qint64 size = package.size(part);
        if (size < 0) damaged(QStringLiteral("nežinomas dalies dydis."));
        if (size > maxPartBytes - total) tooLarge(maxPartBytes);
        total += size;
        return size;
    };
    for (const QString &part : index.parts) {
        if (part.isEmpty() || !package.has(part)) damaged(QStringLiteral("trūksta lapo dalies ") + part + u'.');
        count(part);
    }
    const qint64 sharedSize = hasShared ? count(sharedPart) : 0;
    if (hasStyles) count(stylesPart);

    ProgressTicker sharedTicker(progress, 0, total);
    const QStringList shared = hasShared ? readSharedStrings(package.part(sharedPart), sharedTicker) : QStringList();
    // Read without a ticker, so its bytes are in total but are not reported as a step of their
    // own. Without a styles part no cell is taken for a date.
    CellStyles styles = hasStyles ? readStyles(package.part(stylesPart)) : CellStyles();
    styles.date1904 = index.date1904;
    WorkbookCells book;
    book.names = index.names;
    book.active = index.active;
    // Begins after the strings and grows by each sheet's unpacked size, giving the next ticker its
    // base.
    qint64 done = sharedSize;
    for (const QString &part : index.parts) {
        ProgressTicker ticker(progress, done, total);
        SheetCells cells;
        readSheet(package.part(part), shared, cells, ticker, &styles);
        done += package.size(part);
        // Appended in the order of index.parts, which is that of names, so name and index lookups
        // reach the right sheet.
        book.sheets << cells;
    }
    if (progress && !progress(total, total))
        throw WorkbookReadError(Kind::Cancelled, QStringLiteral("Skaitymas nutrauktas."));
    return book;
}

}  // namespace excel
