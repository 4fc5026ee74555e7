// tarvel-xls-reader: reads the first sheet of an old binary .xls workbook
// (or with --workbook every sheet) through FreeXL in a process of its own,
// so that a damaged or crafted file that upsets the library cannot take the
// program down. The cells go to standard output in the form ReadActiveSheet
// and ReadWorkbook read back. FreeXL passes formulas over: for --workbook
// the FORMULA records, their saved values and the active sheet are read here
// from the workbook stream of the compound file.
#include "platform/excel/workbook_reader.h"
#include "platform/input/outside_file.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QtEndian>

#include <freexl.h>

#include <sys/resource.h>

namespace {

using Kind = excel::WorkbookReadError::Kind;

// One cell as it goes onto the wire. Row and column are 1-based: the loops below count from 0 as
// FreeXL does and add 1 when they append.
struct Cell {
    qint32 row;
    qint32 column;
    QString text;
};

// Writes the single-sheet answer: magic, kind, reason, cell count, then row, column and text of
// each cell. A kind of -1 marks success; a refusal carries its Kind and an empty list. The order
// and the integer widths are the format itself, so the reading side must change along with them.
void answer(const QList<Cell> &cells, int kind, const QString &reason) {
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return;
    QDataStream s(&out);
    s << excel::kBinaryReaderMagic << qint32(kind) << reason << qint32(cells.size());
    for (const Cell &c : cells)
        s << c.row << c.column << c.text;
}

// Set in main before the first possible refusal, because refuse picks the answer format by it.
bool everySheet = false;

// Reports a refusal in the format the caller asked for. The result is the exit code: 0 even here,
// since a well-formed answer was given; main keeps 2 for wrong arguments. The workbook form ends
// after the reason, with no sheet count.
int refuse(Kind kind, const QString &reason) {
    if (everySheet) {
        QFile out;
        if (out.open(stdout, QIODevice::WriteOnly)) {
            QDataStream s(&out);
            s << excel::kBinaryWorkbookMagic << qint32(kind) << reason;
        }
        return 0;
    }
    answer({}, int(kind), reason);
    return 0;
}

// --- The workbook stream of an OLE compound file -------------------------

quint32 u32(const QByteArray &b, qint64 at) {
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0xFFFFFFFFu;
}
quint16 u16(const QByteArray &b, qint64 at) {
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0xFFFFu;
}

// The stream named "Workbook" (or "Book"); empty when the file has none or
// its tables do not hold together.
QByteArray workbookStream(const QByteArray &file) {
    if (file.size() < 512) return {};
    // Sector sizes are stored as powers of two: 9 is 512 bytes, 12 is 4096. The mini sector shift
    // must be 6, which is the 64 used as a literal further down.
    const int shift = u16(file, 0x1E);
    const int miniShift = u16(file, 0x20);
    if ((shift != 9 && shift != 12) || miniShift != 6) return {};
    const qint64 sector = qint64(1) << shift;
    const qint64 sectors = (file.size() - 512) / sector + 1;
    // The header takes the place of one whole sector, hence the + 1: with 512-byte sectors, sector
    // 3 starts at 4 * 512 = 2048.
    const auto sectorAt = [&](quint32 n) { return (qint64(n) + 1) * sector; };

    // The FAT sectors: 109 in the header, more in the DIFAT chain.
    QList<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) fatSectors << u32(file, 0x4C + 4 * i);
    quint32 difat = u32(file, 0x44);
    // The guard ends a DIFAT chain that loops back on itself: it cannot have more links than the
    // file has sectors.
    for (qint64 guard = 0; difat < 0xFFFFFFFAu && guard < sectors; ++guard) {
        const qint64 at = sectorAt(difat);
        // The last four bytes of a DIFAT sector are the number of the next one, so a 512-byte
        // sector holds 127 FAT sector numbers, not 128.
        for (qint64 i = 0; i < sector / 4 - 1; ++i) fatSectors << u32(file, at + 4 * i);
        difat = u32(file, at + sector - 4);
    }
    const quint32 fatCount = u32(file, 0x2C);
    QList<quint32> fat;
    for (quint32 i = 0; i < fatCount && i < quint32(fatSectors.size()); ++i) {
        const quint32 f = fatSectors.at(i);
        // A bad FAT sector cannot be skipped: the position in fat is the sector number, and a gap
        // would shift every later entry.
        if (f >= 0xFFFFFFFAu || f >= sectors) return {};
        for (qint64 j = 0; j < sector / 4; ++j) fat << u32(file, sectorAt(f) + 4 * j);
    }
    // Calls read for each sector from start on, in chain order, taking the next number from the
    // table. False when a number lies outside the table or when there are more steps than entries,
    // which means a loop. A start in the reserved range is an empty chain and succeeds.
    const auto chain = [&](quint32 start, const QList<quint32> &table, const auto &read) {
        quint32 n = start;
        for (qint64 guard = 0; n < 0xFFFFFFFAu; ++guard) {
            if (guard > table.size() || n >= quint32(table.size())) return false;
            read(n);
            n = table.at(n);
        }
        return true;
    };
    QByteArray directory;
    if (!chain(u32(file, 0x30), fat, [&](quint32 n) { directory += file.mid(sectorAt(n), sector); })) return {};

    QByteArray miniStream;
    QList<quint32> miniFat;
    if (!chain(u32(file, 0x3C), fat, [&](quint32 n) {
            for (qint64 j = 0; j < sector / 4; ++j) miniFat << u32(file, sectorAt(n) + 4 * j);
        }))
        return {};
    // Directory entries are 128 bytes each. The root entry comes first in the format, so
    // miniStream is filled before a small stream needs it.
    for (qint64 e = 0; e + 128 <= directory.size(); e += 128) {
        const int nameBytes = u16(directory, e + 0x40);
        const int type = directory.at(e + 0x42);
        if (nameBytes < 2 || nameBytes > 64) continue;
        // The name length is in bytes and includes the closing zero: "Workbook" is stored as 18,
        // and 18 / 2 - 1 gives its 8 characters.
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(directory.constData() + e),
                                                nameBytes / 2 - 1);
        const quint32 start = u32(directory, e + 0x74);
        const quint32 size = u32(directory, e + 0x78);
        if (type == 5) {  // the root: the mini stream
            if (!chain(start, fat, [&](quint32 n) { miniStream += file.mid(sectorAt(n), sector); })) return {};
            continue;
        }
        if (type != 2 || (name != u"Workbook" && name != u"Book")) continue;
        QByteArray stream;
        bool ok;
        // Streams shorter than the header's cutoff lie in 64-byte pieces of the mini stream and
        // are chained by the mini FAT; the others use ordinary sectors and the FAT.
        if (size < u32(file, 0x38)) {
            ok = chain(start, miniFat, [&](quint32 n) { stream += miniStream.mid(qint64(n) * 64, 64); });
        } else {
            ok = chain(start, fat, [&](quint32 n) { stream += file.mid(sectorAt(n), sector); });
        }
        // Chains deliver whole sectors, so the stream is usually longer than its size and is cut:
        // 5000 bytes arrive as ten 512-byte sectors, 5120 bytes. Fewer bytes than declared means a
        // broken chain.
        if (!ok || stream.size() < qint64(size)) return {};
        stream.truncate(size);
        return stream;
    }
    return {};
}

struct FormulaCells {
    QHash<qint64, QString> values;  // (row << 16 | column), 0-based, to the saved value
};

struct BookRecords {
    QHash<QString, FormulaCells> formulas;  // by sheet name
    int active = 0;
};

// Decodes a BIFF8 string from its option byte at `at`; the caller has already read the count,
// which is in characters. Bit 0 set means two bytes per character, otherwise one byte holds the
// low half. The option byte must lie inside b, which the callers' size checks ensure; a count past
// the end is cut short by mid.
QString biffString(const QByteArray &b, qint64 at, int count) {
    const bool wide = (quint8(b.at(at)) & 1) != 0;
    ++at;
    if (wide) {
        const QByteArray bytes = b.mid(at, 2 * count);
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    }
    return QString::fromLatin1(b.mid(at, count));
}

// The sheets' formula cells with their saved values, and the active tab.
BookRecords readRecords(const QByteArray &stream) {
    BookRecords out;
    struct Sheet {
        QString name;
        quint32 offset;
    };
    QList<Sheet> sheets;
    // Visits the records of the one substream that starts at the offset. Depth rises at BOF and
    // falls at EOF, so records of a nested substream, such as an embedded chart, are stepped over.
    // A body cut off by the end of the stream arrives short, so visitors check its size before
    // reading fields.
    const auto walk = [&](qint64 at, const auto &visit) {
        int depth = 0;
        while (at + 4 <= stream.size()) {
            const quint16 type = u16(stream, at);
            const quint16 length = u16(stream, at + 2);
            const QByteArray body = stream.mid(at + 4, length);
            at += 4 + length;
            if (type == 0x0809) ++depth;  // BOF
            if (type == 0x000A && --depth <= 0) return;  // EOF
            if (depth == 1 && !visit(type, body)) return;
        }
    };
    walk(0, [&](quint16 type, const QByteArray &body) {
        if (type == 0x0085 && body.size() >= 8) {  // BOUNDSHEET
            const int count = quint8(body.at(6));
            sheets.append({biffString(body, 7, count), u32(body, 0)});
        } else if (type == 0x003D && body.size() >= 12) {  // WINDOW1
            out.active = u16(body, 10);
        }
        return true;
    });
    for (const Sheet &sheet : sheets) {
        // Creates the entry even for a sheet without formulas.
        FormulaCells &cells = out.formulas[sheet.name];
        qint64 pending = -1;  // a string result follows in a STRING record
        walk(sheet.offset, [&](quint16 type, const QByteArray &body) {
            if (type == 0x0006 && body.size() >= 14) {  // FORMULA
                // Row in the high part, column in the low 16 bits: row 2, column 3 gives 2 * 65536
                // + 3 = 131075. answerWorkbook builds the same key for its look-ups.
                const qint64 key = (qint64(u16(body, 0)) << 16) | u16(body, 2);
                QString value;
                // The eight bytes from 6 on are a double unless the last two are 0xFFFF; then byte
                // 6 tells the kind of result. Errors and blank results keep an empty value, but
                // the cell is still recorded as a formula.
                if (u16(body, 12) != 0xFFFF) {
                    value = excel::GeneralNumberText(
                        QString::number(qFromLittleEndian<double>(body.constData() + 6), 'g', 17));
                } else if (quint8(body.at(6)) == 1) {
                    value = quint8(body.at(8)) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if (quint8(body.at(6)) == 0) {
                    pending = key;
                }
                cells.values.insert(key, value);
            } else if (type == 0x0207 && pending >= 0 && body.size() >= 3) {  // STRING
                // Replaces the empty value stored with the FORMULA record. Other records may stand
                // between the two, as pending is kept until a STRING is met.
                cells.values.insert(pending, biffString(body, 2, u16(body, 0)));
                pending = -1;
            }
            return true;
        });
    }
    return out;
}

// For example "2024-03-05 00:00:00" becomes "2024.03.05", while "2024-03-05 14:30:00" keeps its
// time.
QString isoToDotted(const QString &text) {
    // FreeXL writes dates "yyyy-mm-dd" and date-times "yyyy-mm-dd hh:mm:ss".
    QString dotted = text;
    if (dotted.size() >= 10 && dotted.at(4) == u'-' && dotted.at(7) == u'-') {
        dotted[4] = u'.';
        dotted[7] = u'.';
    }
    if (dotted.endsWith(QLatin1String(" 00:00:00"))) dotted.chop(9);
    return dotted;
}

// Text of a FreeXL value; empty for null and unknown types. With dates set, dates are dotted (the
// workbook answer); without it they stay as FreeXL wrote them (the first-sheet answer). Doubles
// get 17 digits, enough to tell any two apart, and the same treatment as saved formula values.
QString cellText(const FreeXL_CellValue &v, bool dates) {
    switch (v.type) {
    case FREEXL_CELL_INT: return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return excel::GeneralNumberText(QString::number(v.value.double_value, 'g', 17));
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return dates ? isoToDotted(QString::fromUtf8(v.value.text_value)) : QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME: return QString::fromUtf8(v.value.text_value);
    default: return QString();
    }
}

// Every sheet with formula marks, into the workbook answer.
int answerWorkbook(const void *handle, const QByteArray &bytes, unsigned int sheetCount, qint64 maxCells) {
    const QByteArray stream = workbookStream(bytes);
    if (stream.isEmpty()) return refuse(Kind::Unreadable, QStringLiteral("Darbo knyga sugadinta: nėra darbo knygos srauto."));
    const BookRecords records = readRecords(stream);
    const QString damagedSheet = QStringLiteral("Darbo knyga sugadinta: neperskaitomas lapas.");
    // Sheets are collected here and not written at once: a refusal on a later sheet must not
    // follow cells already sent to standard output.
    QByteArray body;
    QDataStream s(&body, QIODevice::WriteOnly);
    qint64 total = 0;
    for (unsigned int i = 0; i < sheetCount; ++i) {
        const char *utf8 = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &utf8) != FREEXL_OK ||
            freexl_select_active_worksheet(handle, static_cast<unsigned short>(i)) != FREEXL_OK)
            return refuse(Kind::Unreadable, damagedSheet);
        const QString name = QString::fromUtf8(utf8);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) return refuse(Kind::Unreadable, damagedSheet);
        // The bound covers the declared area of all sheets together and is checked before the
        // cells are read.
        total += qint64(rows) * columns;
        if (total > maxCells) return refuse(Kind::TooLarge, QStringLiteral("Darbo knygos lapas per didelis."));
        // A copy of the sheet's formulas, used up by the loop: each one met in the grid is erased,
        // so what remains lies outside it. A name not found gives an empty set.
        QHash<qint64, QString> formulas = records.formulas.value(name).values;
        QList<Cell> cells;
        QList<bool> marks;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                    return refuse(Kind::Unreadable, QStringLiteral("Darbo knyga sugadinta: neperskaitoma ląstelė."));
                const qint64 key = (qint64(r) << 16) | c;
                const auto f = formulas.constFind(key);
                const bool formula = f != formulas.constEnd();
                QString text = cellText(v, true);
                if (formula) {
                    // FreeXL's own value wins; the saved one only fills a gap.
                    if (text.isEmpty()) text = f.value();
                    formulas.erase(f);
                }
                // A formula with no text is still sent, so that its mark is not lost.
                if (!text.isEmpty() || formula) {
                    cells.append({qint32(r) + 1, qint32(c) + 1, text});
                    marks.append(formula);
                }
            }
        }
        // Formulas outside what FreeXL counted as the sheet's cells.
        for (auto f = formulas.constBegin(); f != formulas.constEnd(); ++f) {
            // Unpacks the key and makes it 1-based: 131075 becomes row 3, column 4. These cells
            // come in hash order after the grid's, so the list as a whole is not sorted.
            cells.append({qint32(f.key() >> 16) + 1, qint32(f.key() & 0xFFFF) + 1, f.value()});
            marks.append(true);
        }
        // Checked again because the formulas added above were not part of the declared area.
        if (qint64(cells.size()) > maxCells) return refuse(Kind::TooLarge, QStringLiteral("Darbo knygos lapas per didelis."));
        s << name << qint32(cells.size());
        for (qsizetype k = 0; k < cells.size(); ++k)
            s << cells.at(k).row << cells.at(k).column << cells.at(k).text << quint8(marks.at(k) ? 1 : 0);
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) return 0;
    QDataStream head(&out);
    head << excel::kBinaryWorkbookMagic << qint32(-1) << QString() << qint32(sheetCount)
         << qint32(records.active < int(sheetCount) ? records.active : 0);
    // Written raw: body is already serialized, and streaming it as a QByteArray would put a length
    // in front.
    out.write(body);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // A file that sends the library round in circles still ends.
    struct rlimit cpu {60, 61};
    setrlimit(RLIMIT_CPU, &cpu);
    const QStringList args = QCoreApplication::arguments();
    everySheet = args.size() == 4 && args[3] == u"--workbook";
    if (args.size() != 3 && !everySheet)
        return 2;
    bool ok = false;
    const qint64 maxCells = args[2].toLongLong(&ok);
    if (!ok)
        return 2;

    // The library reads the bytes read here within the bound, never the file.
    input::OutsideFile file = input::ReadOutsideFile(args[1]);
    if (file.refusal == input::Refusal::Missing || file.refusal == input::Refusal::NotAFile)
        return refuse(Kind::Missing, QStringLiteral("Failo nėra."));
    if (file.refusal == input::Refusal::TooLarge) return refuse(Kind::TooLarge, input::TooLargeText() + u'.');
    // Must outlive the library handle, which is opened on its path. Closer is declared later and
    // so is destroyed first.
    const input::ReadCopy copy(file.bytes);
    if (!file.ok() || !copy.ok()) return refuse(Kind::Unreadable, QStringLiteral("Failo nepavyko perskaityti."));
    const void *handle = nullptr;
    const int opened = freexl_open(copy.path().constData(), &handle);
    // Closes the handle on every return below, including those through answerWorkbook. It copies
    // the pointer, so it has to be made after freexl_open.
    struct Closer {
        const void *h;
        ~Closer() {
            if (h) freexl_close(h);
        }
    } closer{handle};
    if (opened != FREEXL_OK || !handle)
        return refuse(Kind::Protected,
                      QStringLiteral("Darbo knyga apsaugota slaptažodžiu arba nepalaikomo formato (klaida %1).").arg(opened));
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return refuse(Kind::Protected, QStringLiteral("Darbo knyga apsaugota slaptažodžiu."));
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return refuse(Kind::NoSheet, QStringLiteral("Darbo knygoje nėra lapų."));
    if (everySheet)
        return answerWorkbook(handle, file.bytes, info, maxCells);
    const QString damagedSheet = QStringLiteral("Darbo knyga sugadinta: neperskaitomas lapas.");
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        return refuse(Kind::Unreadable, damagedSheet);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return refuse(Kind::Unreadable, damagedSheet);
    // Widened before multiplying: 70000 rows by 65535 columns is 4587450000, more than 32 bits
    // hold.
    if (qint64(rows) * columns > maxCells)
        return refuse(Kind::TooLarge, QStringLiteral("Darbo knygos lapas per didelis."));
    QList<Cell> cells;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                return refuse(Kind::Unreadable, QStringLiteral("Darbo knyga sugadinta: neperskaitoma ląstelė."));
            const QString text = cellText(v, false);
            // Empty cells are left out; each cell carries its own position, so gaps need no entry.
            if (!text.isEmpty())
                cells.append({qint32(r) + 1, qint32(c) + 1, text});
        }
    }
    answer(cells, -1, QString());
    return 0;
}
