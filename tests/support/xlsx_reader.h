// Reads a written .xlsx file back for tests: the sheets' names, cells with
// their type, value and format, column widths, row heights, page margins,
// selection and the active sheet. It reads the package's XML (libzip and
// QXmlStreamReader), never the zip bytes, which carry the time of writing.
// Compiled once in the test support library (xlsx_reader.cpp).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cmath>

class QXmlStreamReader;

namespace testsupport {

struct XlsxFormat {
    QString numberFormat;  // "" General, else the format code
    bool bold = false;
    double fontSize = 0;
    QString horizontal;  // "", "left", "center", ...
    QString vertical;    // "", "top", "center", ...
    bool wrap = false;
    QString left, right, top, bottom;  // border styles: "", "thin", ...
};

struct XlsxCell {
    enum Type { Missing, Blank, Number, Text, Other };
    Type type = Missing;
    double number = 0;
    QString text;
    int style = 0;
};

struct XlsxMargins {
    double left = -1, right = -1, top = -1, bottom = -1;  // inches; -1 absent
};

struct XlsxSheet {
    QString name;
    QString path;  // in the package
    QHash<QString, XlsxCell> cells;  // by "A1"
    QMap<int, double> columnWidths;  // 1-based column: width as stored
    QMap<int, double> rowHeights;    // 1-based row: points
    XlsxMargins margins;
    QString activeCell = QStringLiteral("A1");  // A1 when the file names none
    QString selection = QStringLiteral("A1");

    XlsxCell cell(const QString &ref) const { return cells.value(ref); }
    // The stored width back in characters of the default font, as Excel's
    // ColumnWidth shows it (the file holds characters plus padding in
    // 1/256ths); -1 for a default width.
    double columnWidthChars(int column) const {
        if (!columnWidths.contains(column)) return -1;
        const double pixels = std::round(columnWidths.value(column) * 7.0);
        return std::round((pixels - 5.0) / 7.0 * 100.0) / 100.0;
    }
};

class XlsxFile {
public:
    explicit XlsxFile(const QString &path) { load(path); }

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    const QList<XlsxSheet> &sheets() const { return sheets_; }
    const XlsxSheet &sheet(int index) const { return sheets_.at(index); }  // 0-based
    int activeSheet() const { return activeSheet_; }                        // 0-based
    XlsxFormat format(const XlsxCell &cell) const { return formats_.value(cell.style); }
    XlsxFormat format(int sheetIndex, const QString &ref) const { return format(sheet(sheetIndex).cell(ref)); }
    // Every part name of the package.
    QStringList parts() const { return parts_; }

private:
    QString error_;
    QList<XlsxSheet> sheets_;
    QList<XlsxFormat> formats_;
    QStringList sharedStrings_;
    QStringList parts_;
    int activeSheet_ = 0;

    void load(const QString &path);
    void readSharedStrings(const QByteArray &xml);
    void readStyles(const QByteArray &xml);
    void readWorkbook(const QByteArray &xml, const QByteArray &rels);
    void readSheet(const QByteArray &xml, XlsxSheet &s);
    void readCell(QXmlStreamReader &r, XlsxSheet &s);
};

}  // namespace testsupport
