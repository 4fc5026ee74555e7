/*
 * Unpacks a workbook with libzip and turns its XML parts into the sheets, cells and formats that
 * tests ask for. load() drives everything: it lists the part names, then reads shared strings,
 * styles, the workbook and at last the sheets the workbook named. Cells keep a style index that is
 * looked up in formats_ when a test asks, while shared strings are resolved during reading.
 * Failures go to error_ instead of being thrown, and ok() reports them.
 */
#include "support/xlsx_reader.h"

#include <QXmlStreamReader>

#include <zip.h>

namespace testsupport {

namespace {

// "_xHHHH_" stands for the character HHHH.
QString unescape(const QString &text) {
    // Quick way out for texts that cannot hold an escape.
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        // An escape is seven characters long, so the closing underscore at i + 6 must still lie
        // inside the text.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                // Moves to the closing underscore, and the loop's own step passes it. In
                // "a_x000A_b" the escape starts at 1, i becomes 7 and the next character read is
                // b. Decoded characters are not scanned again, so "_x005F_x000A_" gives the
                // literal "_x000A_".
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// Built-in formats have no numFmt entry in the styles part, just an id. An id outside this list
// yields a text such as "builtin:14", so a comparison in a test fails with the id in view.
QString builtinFormat(int id) {
    switch (id) {
    case 0: return QString();
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 49: return QStringLiteral("@");
    default: return QStringLiteral("builtin:%1").arg(id);
    }
}

// Gives a whole part unpacked in memory. A missing part, a failed open and a short read all give
// an empty array, which callers cannot tell from a part that is really empty.
QByteArray part(zip_t *z, const QString &name) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name.toUtf8().constData(), 0, &st) != 0) return QByteArray();
    zip_file_t *f = zip_fopen(z, name.toUtf8().constData(), 0);
    if (!f) return QByteArray();
    // The buffer takes the unpacked size from the directory entry, and the read must fill exactly
    // that many bytes to count.
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (n != zip_int64_t(st.size)) return QByteArray();
    return data;
}

}  // namespace

// Runs once, from the constructor. If the archive does not open, all lists stay empty and error_
// says why.
void XlsxFile::load(const QString &path) {
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) {
        error_ = QStringLiteral("cannot open %1 as a zip (error %2)").arg(path).arg(err);
        return;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        parts_ << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    // Must come before the sheets, because readCell() replaces string indexes with their texts at
    // once.
    readSharedStrings(part(z, QStringLiteral("xl/sharedStrings.xml")));
    readStyles(part(z, QStringLiteral("xl/styles.xml")));
    // Fills sheets_ with names and paths, which the loop below needs to find the sheet parts.
    readWorkbook(part(z, QStringLiteral("xl/workbook.xml")), part(z, QStringLiteral("xl/_rels/workbook.xml.rels")));
    // By reference, since readSheet() fills the entry in place. A sheet that fails leaves error_
    // set, and the remaining ones are still read.
    for (XlsxSheet &s : sheets_) {
        const QByteArray xml = part(z, s.path);
        if (xml.isEmpty()) error_ = QStringLiteral("missing part %1").arg(s.path);
        readSheet(xml, s);
    }
    zip_close(z);
    // A zip without a readable workbook part opens well but names no sheets, so that case is made
    // an error here.
    if (sheets_.isEmpty() && error_.isEmpty()) error_ = QStringLiteral("no sheets");
}

// Each si element adds one entry, even an empty one, because cells refer to strings by position
// and a skipped entry would shift all later ones.
void XlsxFile::readSharedStrings(const QByteArray &xml) {
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si") {
            inSi = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == u"t" && inSi) {
            // Rich text is split into several runs with a t element each; joining them gives the
            // cell's full text.
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == u"si") {
            inSi = false;
            sharedStrings_ << current;
        }
    }
}

void XlsxFile::readStyles(const QByteArray &xml) {
    QHash<int, QString> numFmts;
    QList<QPair<bool, double>> fonts;
    QList<QStringList> borders;  // left, right, top, bottom
    QXmlStreamReader r(xml);
    // The element names are not unique in the part: xf also occurs under cellStyleXfs, and font
    // and border under dxfs. The section makes sure that only the lists cells index into are
    // collected.
    enum { None, Fonts, Borders, CellXfs } section = None;
    QString borderSide;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            if (r.name() == u"fonts" || r.name() == u"borders" || r.name() == u"cellXfs") section = None;
            continue;
        }
        if (!r.isStartElement()) continue;
        const auto a = r.attributes();
        const auto n = r.name();
        if (n == u"numFmt") {
            numFmts.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (n == u"fonts") {
            section = Fonts;
        } else if (n == u"borders") {
            section = Borders;
        } else if (n == u"cellXfs") {
            section = CellXfs;
        } else if (section == Fonts && n == u"font") {
            fonts.append({false, 0});
        } else if (section == Fonts && n == u"b" && !fonts.isEmpty()) {
            // A bare b element has no val and means bold; a val of 0 turns it off.
            fonts.last().first = a.value(QLatin1String("val")) != u"0";
        } else if (section == Fonts && n == u"sz" && !fonts.isEmpty()) {
            fonts.last().second = a.value(QLatin1String("val")).toDouble();
        } else if (section == Borders && n == u"border") {
            borders.append(QStringList{QString(), QString(), QString(), QString()});
        } else if (section == Borders && !borders.isEmpty() &&
                   (n == u"left" || n == u"right" || n == u"top" || n == u"bottom")) {
            const int i = n == u"left" ? 0 : n == u"right" ? 1 : n == u"top" ? 2 : 3;
            borders.last()[i] = a.value(QLatin1String("style")).toString();
        } else if (section == CellXfs && n == u"xf") {
            // Fonts and borders stand before cellXfs in the part, so both lists are complete here.
            // The position of the xf in formats_ is the number a cell carries in its s attribute.
            XlsxFormat f;
            const int numFmtId = a.value(QLatin1String("numFmtId")).toInt();
            // A code defined in the file wins over the built-in table.
            f.numberFormat = numFmts.contains(numFmtId) ? numFmts.value(numFmtId) : builtinFormat(numFmtId);
            const int fontId = a.value(QLatin1String("fontId")).toInt();
            // An index past the list leaves the defaults, not bold and size 0.
            if (fontId < fonts.size()) {
                f.bold = fonts[fontId].first;
                f.fontSize = fonts[fontId].second;
            }
            const int borderId = a.value(QLatin1String("borderId")).toInt();
            if (borderId < borders.size()) {
                f.left = borders[borderId][0];
                f.right = borders[borderId][1];
                f.top = borders[borderId][2];
                f.bottom = borders[borderId][3];
            }
            // Appended before its alignment child is met, which then completes the last entry.
            formats_.append(f);
        } else if (section == CellXfs && n == u"alignment" && !formats_.isEmpty()) {
            formats_.last().horizontal = a.value(QLatin1String("horizontal")).toString();
            formats_.last().vertical = a.value(QLatin1String("vertical")).toString();
            formats_.last().wrap = a.value(QLatin1String("wrapText")) == u"1";
        }
    }
}

// The workbook names its sheets by relationship id, so the id to target map has to be built first.
// Sheets are appended in workbook order, the order that activeTab counts in from 0.
void XlsxFile::readWorkbook(const QByteArray &xml, const QByteArray &rels) {
    QHash<QString, QString> targets;
    QXmlStreamReader rr(rels);
    while (!rr.atEnd()) {
        rr.readNext();
        if (rr.isStartElement() && rr.name() == u"Relationship")
            targets.insert(rr.attributes().value(QLatin1String("Id")).toString(), rr.attributes().value(QLatin1String("Target")).toString());
    }
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        const auto a = r.attributes();
        if (r.name() == u"workbookView") {
            activeSheet_ = a.hasAttribute(QLatin1String("activeTab")) ? a.value(QLatin1String("activeTab")).toInt() : 0;
        } else if (r.name() == u"sheet") {
            XlsxSheet s;
            s.name = a.value(QLatin1String("name")).toString();
            QString target = targets.value(a.value(QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                                                   QLatin1String("id"))
                                               .toString());
            // Targets are relative to xl/ unless they start with a slash: "worksheets/sheet1.xml"
            // and "/xl/worksheets/sheet1.xml" both become "xl/worksheets/sheet1.xml", as zip entry
            // names have no leading slash.
            s.path = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
            sheets_.append(s);
        }
    }
}

void XlsxFile::readSheet(const QByteArray &xml, XlsxSheet &s) {
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        const auto a = r.attributes();
        const auto n = r.name();
        if (n == u"col") {
            // One col element covers a range of columns: min 2 and max 4 store the same width
            // under 2, 3 and 4.
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                s.columnWidths.insert(c, a.value(QLatin1String("width")).toDouble());
        } else if (n == u"row") {
            // Rows without a stored height stay out of the map, so a test can tell them from rows
            // given one.
            if (a.hasAttribute(QLatin1String("ht"))) s.rowHeights.insert(a.value(QLatin1String("r")).toInt(), a.value(QLatin1String("ht")).toDouble());
        } else if (n == u"c") {
            // Takes the reader on to the cell's end tag, so the loop goes on with the next element
            // after the cell.
            readCell(r, s);
        } else if (n == u"pageMargins") {
            s.margins = {a.value(QLatin1String("left")).toDouble(), a.value(QLatin1String("right")).toDouble(), a.value(QLatin1String("top")).toDouble(),
                         a.value(QLatin1String("bottom")).toDouble()};
        } else if (n == u"selection") {
            // An absent attribute keeps the A1 default of the sheet.
            if (a.hasAttribute(QLatin1String("activeCell"))) s.activeCell = a.value(QLatin1String("activeCell")).toString();
            if (a.hasAttribute(QLatin1String("sqref"))) s.selection = a.value(QLatin1String("sqref")).toString();
        }
    }
    if (r.hasError()) error_ = QStringLiteral("bad XML in %1: %2").arg(s.path, r.errorString());
}

// Expects the reader on the start tag of a cell and leaves it on the end tag. The attributes are
// taken first, because reading on replaces them.
void XlsxFile::readCell(QXmlStreamReader &r, XlsxSheet &s) {
    const auto a = r.attributes();
    const QString ref = a.value(QLatin1String("r")).toString();
    const QString t = a.value(QLatin1String("t")).toString();
    XlsxCell cell;
    cell.style = a.value(QLatin1String("s")).toInt();
    // A cell that is present with a style but no value stays Blank, unlike a reference not in the
    // file, for which cell() gives Missing.
    cell.type = XlsxCell::Blank;
    QString v, inlineText;
    bool hasInline = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement() && r.name() == u"c") break;
        if (!r.isStartElement()) continue;
        if (r.name() == u"v") {
            v = r.readElementText();
        } else if (r.name() == u"t") {
            hasInline = true;
            inlineText += r.readElementText();
        }
    }
    if (t == u"inlineStr" && hasInline) {
        cell.type = XlsxCell::Text;
        cell.text = unescape(inlineText);
    } else if (t == u"s" && !v.isEmpty()) {
        cell.type = XlsxCell::Text;
        // An index outside the shared strings gives an empty text.
        cell.text = unescape(sharedStrings_.value(v.toInt()));
    } else if (t == u"str") {
        cell.type = XlsxCell::Text;
        cell.text = v;
    } else if ((t.isEmpty() || t == u"n") && !v.isEmpty()) {
        cell.type = XlsxCell::Number;
        cell.number = v.toDouble();
    } else if (!t.isEmpty()) {
        // Booleans and errors, for example, keep their raw value as text.
        cell.type = XlsxCell::Other;
        cell.text = v;
    }
    s.cells.insert(ref, cell);
}

}  // namespace testsupport
