// tarvel-xls-reader: reads the first sheet of an old binary .xls workbook
// through FreeXL in a process of its own, so that a damaged or crafted file
// that upsets the library cannot take the program down. The cells go to
// standard output in the form ReadActiveSheet reads back.
#include "platform/excel/workbook_reader.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>

#include <freexl.h>

#include <sys/resource.h>

namespace {

using Kind = excel::WorkbookReadError::Kind;

struct Cell {
    qint32 row;
    qint32 column;
    QString text;
};

void answer(const QList<Cell> &cells, int kind, const QString &reason) {
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return;
    QDataStream s(&out);
    s << excel::kBinaryReaderMagic << qint32(kind) << reason << qint32(cells.size());
    for (const Cell &c : cells)
        s << c.row << c.column << c.text;
}

int refuse(Kind kind, const QString &reason) {
    answer({}, int(kind), reason);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // A file that sends the library round in circles still ends.
    struct rlimit cpu {60, 61};
    setrlimit(RLIMIT_CPU, &cpu);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    bool ok = false;
    const qint64 maxCells = args[2].toLongLong(&ok);
    if (!ok)
        return 2;

    const void *handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(args[1]).constData(), &handle);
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
    const QString damagedSheet = QStringLiteral("Darbo knyga sugadinta: neperskaitomas lapas.");
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        return refuse(Kind::Unreadable, damagedSheet);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return refuse(Kind::Unreadable, damagedSheet);
    if (qint64(rows) * columns > maxCells)
        return refuse(Kind::TooLarge, QStringLiteral("Darbo knygos lapas per didelis."));
    QList<Cell> cells;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                return refuse(Kind::Unreadable, QStringLiteral("Darbo knyga sugadinta: neperskaitoma ląstelė."));
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = excel::GeneralNumberText(QString::number(v.value.double_value, 'g', 17)); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
            default: break;
            }
            if (!text.isEmpty())
                cells.append({qint32(r) + 1, qint32(c) + 1, text});
        }
    }
    answer(cells, -1, QString());
    return 0;
}
