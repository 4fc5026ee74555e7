/*
 * Fills cells of a workbook by editing the XML text of its sheet in place, so that markup it does
 * not know survives. FillTemplate reads the package, picks the sheet and sorts the values by row
 * and column. fillSheet lets readSheetLayout find where rows and cells stand in the text, collects
 * edits against those offsets and has applyEdits carry them out in one pass. recalculateOnLoad
 * changes the workbook part in the same way. Only then is the output opened and the package
 * written entry by entry. Failures found on the way are thrown as TemplateFillError.
 */
#include "platform/excel/template_filler.h"

#include "platform/excel/package_bytes.h"
#include "platform/input/outside_file.h"
#include "platform/output/output_file.h"
#include "platform/text/xml_text.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace excel {

TemplateFillError::TemplateFillError(Kind kind, const QString &reason)
    : std::runtime_error(reason.toStdString()), kind_(kind), reason_(reason) {}

namespace {

using Kind = TemplateFillError::Kind;

[[noreturn]] void fail(Kind kind, const QString &why) { throw TemplateFillError(kind, why); }
[[noreturn]] void damaged(const QString &what) {
    fail(Kind::Unreadable, QStringLiteral("Darbo knyga sugadinta: ") + what);
}

// Discarding closes an archive without writing it, so an exception halfway through the copy writes
// no package. An archive that zip_close has closed must be released from the pointer, or it would
// be freed twice.
struct ZipDiscard {
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

// Finds the part without regard to case and checks its declared size before allocating, so
// maxBytes bounds the memory taken. A missing, unreadable or wrongly sized part throws.
QByteArray readPart(zip_t *z, const QString &name, qint64 maxBytes) {
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, n.constData(), ZIP_FL_NOCASE, &st) != 0) damaged(QStringLiteral("trūksta dalies ") + name + u'.');
    if (!(st.valid & ZIP_STAT_SIZE)) damaged(QStringLiteral("nežinomas dalies ") + name + QStringLiteral(" dydis."));
    if (st.size > zip_uint64_t(maxBytes))
        fail(Kind::TooLarge, QStringLiteral("Darbo knygos dalis ") + name + QStringLiteral(" per didelė."));
    zip_file_t *f = zip_fopen(z, n.constData(), ZIP_FL_NOCASE);
    if (!f) damaged(QStringLiteral("neperskaitoma dalis ") + name + u'.');
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    char extra;
    // Reads one byte past the declared size and expects nothing there. Data longer than declared
    // would otherwise be cut short unnoticed; a read error at this point gives -1 and is refused
    // too.
    const zip_int64_t more = got == zip_int64_t(st.size) ? zip_fread(f, &extra, 1) : 0;
    zip_fclose(f);
    if (got != zip_int64_t(st.size) || more != 0) damaged(QStringLiteral("neperskaitoma dalis ") + name + u'.');
    return data;
}

// The target of a relationship as a part name of the package.
QString partName(const QString &base, const QString &target) {
    // A target with a leading slash counts from the package root and ignores base:
    // "/xl/worksheets/sheet1.xml" loses only its slash. Otherwise it is resolved against base, so
    // "worksheets/sheet1.xml" under "xl" gives "xl/worksheets/sheet1.xml".
    if (target.startsWith(u'/')) return target.mid(1);
    QStringList parts = base.split(u'/', Qt::SkipEmptyParts);
    for (const QString &p : target.split(u'/', Qt::SkipEmptyParts)) {
        // A ".." with no folder left to leave is ignored, so the name cannot climb above the
        // package root.
        if (p == u"..") {
            if (!parts.isEmpty()) parts.removeLast();
        } else if (p != u".") {
            parts << p;
        }
    }
    return parts.join(u'/');
}

// "BC12" into its row and column; false when it is no cell reference.
bool parseCellReference(QStringView ref, int *row, int *column) {
    // The letters are read as a base-26 number with A as 1: "BC" is 2 * 26 + 3 = 55. The outputs
    // are written only on success, so callers may preset them.
    int c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).unicode() < 128 && ref.at(i).isLetter()) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        // Checked after each letter, so a long run of letters stops here before c can overflow.
        if (c > kMaxColumns) return false;
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1 || r > kMaxRows) return false;
    *row = r;
    *column = c;
    return true;
}

// The prefix ("x:" or "") of an element's qualified name.
QString prefixOf(QStringView qualifiedName) {
    // The colon stays part of the prefix, so callers can put it straight before a local name,
    // whether it is empty or not.
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon < 0 ? QString() : qualifiedName.first(colon + 1).toString();
}

// A cell text as the package keeps it: the characters XML cannot hold
// written as Excel writes them ("_x0001_"), so that they stay (an underscore
// that would read as such an escape is itself escaped), then the text
// through the XML text writer.
QString escapeCellText(const QString &text) {
    // Anchored at the start because it is matched against the text from the current underscore on.
    // A literal "_x0041_" becomes "_x005F_x0041_", which reads back as the same seven characters
    // and not as "A".
    static const QRegularExpression escapeLike(QStringLiteral("^_x[0-9A-Fa-f]{4}_"));
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t u = ch.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
            out += QStringLiteral("_x%1_").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x');
        else if (u == '_' && escapeLike.match(QStringView(text).mid(i)).hasMatch())
            out += QLatin1String("_x005F_");
        else out += ch;
    }
    return xmltext::Escaped(out);
}

// The fewest digits that read back as the same double, with a point as the decimal sign whatever
// the system's locale.
QString numberText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// The spans of the sheet's cells and rows in its text.
struct CellSpan {
    // Offsets count from the start of the sheet's text; end is the position just after the
    // element, its closing tag included.
    int column = 0;
    qsizetype start = 0, end = 0;
    qsizetype nameEnd = 0;  // after "<c", where a missing reference goes
    bool hasReference = false;
    bool formula = false;
    QString style;  // the "s" attribute, empty when none
};

// The cells are in ascending column order, which readSheetLayout enforces and filledRow relies on.
struct RowSpan {
    int row = 0;
    qsizetype start = 0, tagEnd = 0, end = 0;  // tagEnd: after the start tag
    qsizetype nameEnd = 0;
    bool hasReference = false;
    bool selfClosing = false;
    QString style;         // "s" when customFormat is set
    std::vector<CellSpan> cells;
};

// An offset of -1 means the element was not found. The rows ascend strictly by number, so
// fillSheet can merge them with the values in one pass.
struct SheetLayout {
    QString prefix;
    qsizetype dataStart = -1, dataTagEnd = -1, dataEnd = -1;  // the sheetData element
    bool dataSelfClosing = false;
    qsizetype dimensionStart = -1, dimensionEnd = -1;
    int dimLastRow = 0, dimLastColumn = 0, dimFirstRow = 1, dimFirstColumn = 1;
    std::map<int, QString> columnStyles;  // <cols>: column -> style
    std::vector<RowSpan> rows;
};

// The reading loops also end at a syntax error, so this must follow each of them, or the first
// part of a broken document would pass for the whole.
void checkXml(const QXmlStreamReader &r, const QString &part) {
    if (r.hasError()) damaged(part + QStringLiteral(": ") + r.errorString());
}

// A raw "<" cannot stand inside a tag or an attribute value, so the nearest one before a tag's end
// is that tag's own start. This works for start tags and end tags alike.
qsizetype tagStart(const QString &xml, qsizetype tagEnd) { return xml.lastIndexOf(u'<', tagEnd - 1); }

// Walks the XML once and turns the reader's position after each tag into offsets in the text. Rows
// and cells without a reference get the number after their predecessor's. Rows or cells that are
// out of order, repeated or beyond the sheet's limits throw, because the later merge would put
// values in the wrong place.
SheetLayout readSheetLayout(const QString &xml, const QString &part) {
    SheetLayout s;
    QXmlStreamReader r(xml);
    int depthInData = 0;  // 1 inside sheetData, 2 inside a row, ...
    RowSpan *row = nullptr;
    CellSpan *cell = nullptr;
    int lastRow = 0, lastColumn = 0;
    while (!r.atEnd()) {
        r.readNext();
        const qsizetype offset = r.characterOffset();
        if (r.isStartElement()) {
            const QStringView name = r.name();
            // Only the first sheetData counts. Its prefix is taken for the elements written later,
            // so they land in the same namespace.
            if (s.dataStart < 0 && name == u"sheetData") {
                s.prefix = prefixOf(r.qualifiedName());
                s.dataStart = tagStart(xml, offset);
                s.dataTagEnd = offset;
                depthInData = 1;
                continue;
            }
            if (depthInData == 0) {
                if (name == u"dimension") {
                    s.dimensionStart = tagStart(xml, offset);
                    s.dimensionEnd = offset;
                    const QString ref = r.attributes().value(QLatin1String("ref")).toString();
                    const QStringList ends = ref.split(u':');
                    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
                    if (!ends.isEmpty() && parseCellReference(ends.first(), &r1, &c1)) {
                        // A range of a single cell, such as "B2", has no second end; the first
                        // then serves as both. An unreadable reference leaves the defaults, which
                        // start at A1.
                        if (ends.size() < 2 || !parseCellReference(ends.at(1), &r2, &c2)) {
                            r2 = r1;
                            c2 = c1;
                        }
                        s.dimFirstRow = r1;
                        s.dimFirstColumn = c1;
                        s.dimLastRow = r2;
                        s.dimLastColumn = c2;
                    }
                } else if (name == u"col") {
                    const auto a = r.attributes();
                    const QString style = a.value(QLatin1String("style")).toString();
                    const int min = a.value(QLatin1String("min")).toInt();
                    const int max = std::min(a.value(QLatin1String("max")).toInt(), kMaxColumns);
                    // Style 0 is the default and needs no entry. Definitions spanning more than
                    // 256 columns are not expanded, which keeps the map small; new cells in those
                    // columns get no style from here.
                    if (!style.isEmpty() && style != u"0" && min >= 1 && max - min < 256)
                        for (int c = min; c <= max; ++c) s.columnStyles[c] = style;
                }
                continue;
            }
            ++depthInData;
            if (depthInData == 2 && name == u"row") {
                RowSpan rs;
                const auto a = r.attributes();
                const QStringView n = a.value(QLatin1String("r"));
                rs.hasReference = !n.isEmpty();
                rs.row = rs.hasReference ? n.toInt() : lastRow + 1;
                // A number that does not parse reads as 0 and is caught here as well, since
                // lastRow is never below 0.
                if (rs.row <= lastRow || rs.row > kMaxRows) damaged(part + QStringLiteral(": bloga eilutė."));
                lastRow = rs.row;
                lastColumn = 0;
                rs.start = tagStart(xml, offset);
                // One for "<" plus the qualified name: for "<row" starting at 10 this is 14, the
                // place where a missing r attribute can be inserted.
                rs.nameEnd = rs.start + 1 + r.qualifiedName().size();
                rs.tagEnd = offset;
                const QStringView custom = a.value(QLatin1String("customFormat"));
                // A row's style applies to its cells only when customFormat is set; without it the
                // s attribute is left out of account.
                if (custom == u"1" || custom == u"true") rs.style = a.value(QLatin1String("s")).toString();
                s.rows.push_back(rs);
                // Points into the vector, so it holds only until the next push_back. That comes
                // with the next row, after this pointer was cleared at the row's end.
                row = &s.rows.back();
            } else if (depthInData == 3 && row && name == u"c") {
                CellSpan cs;
                const auto a = r.attributes();
                const QStringView ref = a.value(QLatin1String("r"));
                cs.hasReference = !ref.isEmpty();
                // Presets for a cell without a reference: the same row, one column past the last
                // cell. A reference that is present overwrites both.
                int cr = row->row, cc = lastColumn + 1;
                if (cs.hasReference && !parseCellReference(ref, &cr, &cc))
                    damaged(part + QStringLiteral(": bloga ląstelė ") + ref.toString() + u'.');
                if (cr != row->row || cc <= lastColumn || cc > kMaxColumns)
                    damaged(part + QStringLiteral(": bloga ląstelė."));
                lastColumn = cc;
                cs.column = cc;
                cs.start = tagStart(xml, offset);
                cs.nameEnd = cs.start + 1 + r.qualifiedName().size();
                cs.style = a.value(QLatin1String("s")).toString();
                row->cells.push_back(cs);
                cell = &row->cells.back();
            } else if (depthInData == 4 && cell && name == u"f") {
                // Marks the cell so that filledRow keeps its formula instead of replacing it with
                // a value.
                cell->formula = true;
            }
        } else if (r.isEndElement() && depthInData > 0) {
            if (depthInData == 1) {
                s.dataEnd = offset;
                // The reader reports the end of a self-closing element at the same offset as its
                // start tag. "<sheetData></sheetData>" ends later and so is not taken for one.
                s.dataSelfClosing = offset == s.dataTagEnd;
                depthInData = 0;
                continue;
            }
            if (depthInData == 3 && cell) {
                cell->end = offset;
                cell = nullptr;
            } else if (depthInData == 2 && row) {
                row->end = offset;
                row->selfClosing = offset == row->tagEnd;
                row = nullptr;
            }
            --depthInData;
        }
    }
    checkXml(r, part);
    if (s.dataStart < 0 || s.dataEnd < 0) damaged(part + QStringLiteral(": nėra ląstelių dalies."));
    return s;
}

// Replaces the text from start to end, which is excluded; equal offsets make it a plain insertion.
struct Edit {
    qsizetype start = 0, end = 0;
    QString text;
};

// Offsets refer to the original text, so edits need no adjusting for one another, but they must
// not overlap. With "abcdef", an insertion of "X" at 1 and "Y" in place of 2 to 4 give "aXbYef".
// The stable sort keeps edits of equal start in the order they were added.
QString applyEdits(const QString &xml, std::vector<Edit> edits) {
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.start < b.start; });
    QString out;
    out.reserve(xml.size() + 1024);
    qsizetype at = 0;
    for (const Edit &e : edits) {
        out += QStringView(xml).mid(at, e.start - at);
        out += e.text;
        at = e.end;
    }
    out += QStringView(xml).mid(at);
    return out;
}

QString cellReference(int row, int column) { return columnName(column) + QString::number(row); }

// A cell written anew: its reference, the style it had, the value.
QString newCell(const QString &prefix, int row, int column, const QString &style, const CellValue &v) {
    // Builds the whole element, so of the old cell only the style carries over; its type attribute
    // and stored value go. An empty value still writes the cell, which keeps the formatting.
    QString out = u'<' + prefix + QStringLiteral("c r=\"") + cellReference(row, column) + u'"';
    if (!style.isEmpty()) out += QStringLiteral(" s=\"") + xmltext::Escaped(style) + u'"';
    switch (v.kind) {
    case CellKind::Empty: out += QStringLiteral("/>"); break;
    case CellKind::Number:
        out += QStringLiteral("><") + prefix + QStringLiteral("v>") + numberText(v.number) + QStringLiteral("</") +
               prefix + QStringLiteral("v></") + prefix + QStringLiteral("c>");
        break;
    case CellKind::Text: {
        // The cut comes before escaping, so it cannot split an escape, and the longer escaped form
        // does not count against the limit.
        const QString text = v.text.left(kMaxTextLength);
        // Without xml:space="preserve" a spreadsheet program may drop spaces at the ends of the
        // text.
        const bool keepSpace = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
        // The text is stored in the cell itself, so the package's shared strings part needs no
        // change.
        out += QStringLiteral(" t=\"inlineStr\"><") + prefix + QStringLiteral("is><") + prefix + u't' +
               (keepSpace ? QStringLiteral(" xml:space=\"preserve\">") : QStringLiteral(">")) + escapeCellText(text) +
               QStringLiteral("</") + prefix + QStringLiteral("t></") + prefix + QStringLiteral("is></") + prefix +
               QStringLiteral("c>");
        break;
    }
    }
    return out;
}

// The pointer leads into the values passed to FillTemplate, which must stay unchanged while the
// sheet is filled.
struct FillValue {
    int column = 0;
    const CellValue *value = nullptr;
};

// The new text of a sheet: the values put in, every other byte as it was.
QString fillSheet(const QString &xml, const QString &part, const std::map<int, std::vector<FillValue>> &byRow,
                  TemplateFillResult *result) {
    // Each edit uses offsets of the unchanged xml; nothing is altered until applyEdits at the end.
    // The counters in result grow as cells are written, so a row must be built only once.
    const SheetLayout s = readSheetLayout(xml, part);
    const QString &p = s.prefix;
    std::vector<Edit> edits;
    // For a cell that did not exist: the row's style comes before the column's, and with neither
    // the cell gets no s attribute.
    const auto styleFor = [&s](const RowSpan *row, int column) {
        if (row && !row->style.isEmpty()) return row->style;
        const auto it = s.columnStyles.find(column);
        return it == s.columnStyles.end() ? QString() : it->second;
    };
    // A row not in the sheet: only its values.
    const auto newRow = [&](int rowNo, const std::vector<FillValue> &values) {
        QString out = u'<' + p + QStringLiteral("row r=\"") + QString::number(rowNo) + QStringLiteral("\">");
        for (const FillValue &f : values) {
            out += newCell(p, rowNo, f.column, styleFor(nullptr, f.column), *f.value);
            ++result->written;
        }
        return out + QStringLiteral("</") + p + QStringLiteral("row>");
    };
    // A row of the sheet with values put in among its cells.
    static const QRegularExpression spans(QStringLiteral("\\s+spans\\s*=\\s*\"[^\"]*\""));
    // Merges the row's cells with the values, both ascending by column. With cells in A and C and
    // values for B and C, A is copied, B is written before C, and C is replaced.
    const auto filledRow = [&](const RowSpan &row, const std::vector<FillValue> &values) {
        QString tag = xml.mid(row.start, row.tagEnd - row.start);
        if (row.selfClosing) {
            // A self-closing row has no room for cells, so its tag is opened here and a closing
            // tag is added at the end.
            tag.chop(2);  // "/>"
            while (tag.endsWith(u' ') || tag.endsWith(u'\t') || tag.endsWith(u'\n') || tag.endsWith(u'\r')) tag.chop(1);
            tag += u'>';
        }
        // The name's end lies before the attributes, so this removal does not shift the place
        // where r is inserted below.
        tag.remove(spans);  // the cells it spanned may change
        if (!row.hasReference)
            tag.insert(row.nameEnd - row.start, QStringLiteral(" r=\"") + QString::number(row.row) + u'"');
        QString out = tag;
        size_t v = 0;
        for (const CellSpan &c : row.cells) {
            for (; v < values.size() && values[v].column < c.column; ++v) {
                out += newCell(p, row.row, values[v].column, styleFor(&row, values[v].column), *values[v].value);
                ++result->written;
            }
            QString own = xml.mid(c.start, c.end - c.start);
            // A cell without a reference takes its column from its predecessor, so one put in
            // before it would move it; its column is therefore written out.
            if (!c.hasReference)
                own.insert(c.nameEnd - c.start, QStringLiteral(" r=\"") + cellReference(row.row, c.column) + u'"');
            if (v < values.size() && values[v].column == c.column) {
                // The formula's cell is copied as it was and its value is not written, only
                // counted in keptFormulas.
                if (c.formula) {
                    ++result->keptFormulas;
                } else {
                    own = newCell(p, row.row, c.column, c.style, *values[v].value);
                    ++result->written;
                }
                ++v;
            }
            out += own;
        }
        for (; v < values.size(); ++v) {
            out += newCell(p, row.row, values[v].column, styleFor(&row, values[v].column), *values[v].value);
            ++result->written;
        }
        // The closing tag is copied from the original text when the row had one.
        if (row.selfClosing) out += QStringLiteral("</") + p + QStringLiteral("row>");
        else out += xml.mid(tagStart(xml, row.end), row.end - tagStart(xml, row.end));
        return out;
    };

    // Walks the sheet's rows and the values' rows together. With rows 2 and 5 in the sheet and
    // values for 1, 5 and 7, row 1 goes in before row 2, row 5 is rewritten, and row 7 is left for
    // the end of the data.
    auto it = byRow.begin();
    QString insertAtEnd;
    for (const RowSpan &row : s.rows) {
        QString before;
        for (; it != byRow.end() && it->first < row.row; ++it) before += newRow(it->first, it->second);
        const bool filled = it != byRow.end() && it->first == row.row;
        if (filled) {
            // New rows that precede a rewritten one are part of the same edit, which fixes their
            // order.
            edits.push_back({row.start, row.end, before + filledRow(row, it->second)});
            ++it;
        } else {
            if (!before.isEmpty()) edits.push_back({row.start, row.start, before});
            // A row without its number would take a wrong one after rows put before it.
            if (!row.hasReference)
                edits.push_back({row.nameEnd, row.nameEnd, QStringLiteral(" r=\"") + QString::number(row.row) + u'"'});
        }
    }
    for (; it != byRow.end(); ++it) insertAtEnd += newRow(it->first, it->second);
    if (s.dataSelfClosing) {
        // A self-closing sheetData has no rows, so all new rows are in insertAtEnd and the element
        // is written anew with both tags.
        if (!insertAtEnd.isEmpty()) {
            QString tag = xml.mid(s.dataStart, s.dataTagEnd - s.dataStart);
            tag.chop(2);
            while (tag.endsWith(u' ')) tag.chop(1);
            edits.push_back({s.dataStart, s.dataEnd,
                             tag + u'>' + insertAtEnd + QStringLiteral("</") + p + QStringLiteral("sheetData>")});
        }
    } else if (!insertAtEnd.isEmpty()) {
        // The start of the closing tag, so the rows after the last existing one stay inside the
        // element.
        const qsizetype close = tagStart(xml, s.dataEnd);
        edits.push_back({close, close, insertAtEnd});
    }

    // The used range grows to the values written.
    if (s.dimensionStart >= 0 && !byRow.empty()) {
        // The range only widens. B2:D5 with a value in row 7, column 1 becomes A2:D7. Taking front
        // and back as the outermost columns needs each row's values to be sorted and not empty, as
        // FillTemplate makes them.
        int firstRow = s.dimFirstRow, firstColumn = s.dimFirstColumn;
        int lastRow = s.dimLastRow, lastColumn = s.dimLastColumn;
        for (const auto &[rowNo, values] : byRow) {
            firstRow = std::min(firstRow, rowNo);
            lastRow = std::max(lastRow, rowNo);
            firstColumn = std::min(firstColumn, values.front().column);
            lastColumn = std::max(lastColumn, values.back().column);
        }
        if (firstRow != s.dimFirstRow || firstColumn != s.dimFirstColumn || lastRow != s.dimLastRow ||
            lastColumn != s.dimLastColumn) {
            const QString ref = cellReference(firstRow, firstColumn) + u':' + cellReference(lastRow, lastColumn);
            edits.push_back({s.dimensionStart, s.dimensionEnd,
                             u'<' + p + QStringLiteral("dimension ref=\"") + ref + QStringLiteral("\"/>")});
        }
    }
    return applyEdits(xml, std::move(edits));
}

// The workbook part with its calculation settings asking for a full
// recalculation when the file is opened.
QString recalculateOnLoad(const QString &xml) {
    // Formula results stored in the file still belong to the old cell values, hence the request to
    // recalculate. An existing calcPr gets the attribute set in its start tag; otherwise a new
    // element is put in where the schema's order allows it.
    QXmlStreamReader r(xml);
    int depth = 0;
    QString prefix;
    qsizetype calcStart = -1, calcTagEnd = -1;
    bool calcHasAttribute = false;
    qsizetype insertAt = -1;  // after sheets, functionGroups, externalReferences or definedNames
    qsizetype workbookClose = -1;
    qsizetype firstLater = -1;  // the first top-level element that follows calcPr in the schema
    QString pendingName;
    while (!r.atEnd()) {
        r.readNext();
        const qsizetype offset = r.characterOffset();
        if (r.isStartElement()) {
            ++depth;
            if (depth == 1) prefix = prefixOf(r.qualifiedName());
            if (depth == 2) {
                // Set only for children of the root, so it still holds the right name when that
                // child ends, whatever was nested in it.
                pendingName = r.name().toString();
                if (pendingName == u"calcPr") {
                    calcStart = tagStart(xml, offset);
                    calcTagEnd = offset;
                    calcHasAttribute = r.attributes().hasAttribute(QLatin1String("fullCalcOnLoad"));
                } else if (firstLater < 0 && pendingName != u"sheets" && pendingName != u"functionGroups" &&
                           pendingName != u"externalReferences" && pendingName != u"definedNames" &&
                           insertAt >= 0) {
                    firstLater = tagStart(xml, offset);
                }
            }
        } else if (r.isEndElement()) {
            if (depth == 2 && (pendingName == u"sheets" || pendingName == u"functionGroups" ||
                               pendingName == u"externalReferences" || pendingName == u"definedNames"))
                insertAt = offset;
            if (depth == 1) workbookClose = tagStart(xml, offset);
            --depth;
        }
    }
    checkXml(r, QStringLiteral("xl/workbook.xml"));
    if (calcStart >= 0) {
        QString tag = xml.mid(calcStart, calcTagEnd - calcStart);
        static const QRegularExpression attribute(QStringLiteral("(\\s)fullCalcOnLoad\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
        // The present value is replaced, since a second attribute of the same name would make the
        // XML malformed.
        if (calcHasAttribute) {
            tag.replace(attribute, QStringLiteral("\\1fullCalcOnLoad=\"1\""));
        } else {
            // The attribute goes before "/>" or ">", whichever ends the tag.
            const qsizetype end = tag.endsWith(QLatin1String("/>")) ? tag.size() - 2 : tag.size() - 1;
            tag.insert(end, QStringLiteral(" fullCalcOnLoad=\"1\""));
        }
        return applyEdits(xml, {{calcStart, calcTagEnd, tag}});
    }
    const QString element = u'<' + prefix + QStringLiteral("calcPr fullCalcOnLoad=\"1\"/>");
    // Prefers the place before the first later element, then the end of the last element that must
    // precede calcPr, then the end of the workbook.
    const qsizetype at = firstLater >= 0 ? firstLater : insertAt >= 0 ? insertAt : workbookClose;
    if (at < 0) damaged(QStringLiteral("xl/workbook.xml: nėra darbo knygos."));
    return applyEdits(xml, {{at, at, element}});
}

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace

// Reads and fills everything in memory before opening the output, so a template that cannot be
// used is refused before anything is written. Values outside the sheet's limits are dropped
// without an error and appear in neither counter. The limit maxPartBytes applies to each part that
// is unpacked, not to their sum.
TemplateFillResult FillTemplate(const QString &templatePath, const QString &sheetName,
                                const std::vector<TemplateValue> &values, const QString &copyPath,
                                qint64 maxPartBytes) {
    const QFileInfo info(templatePath);
    const QString suffix = info.suffix().toLower();
    if (suffix == u"xls" || suffix == u"xlt")
        fail(Kind::OldFormat, QStringLiteral("Senojo formato (.xls) šablono užpildyti negalima."));
    // The template whole, within the bound; the package is read from it.
    const input::OutsideFile file = input::ReadOutsideFile(templatePath);
    if (file.refusal == input::Refusal::Missing || file.refusal == input::Refusal::NotAFile)
        fail(Kind::Missing, QStringLiteral("Failo nėra."));
    if (file.refusal == input::Refusal::TooLarge) fail(Kind::TooLarge, input::TooLargeText() + u'.');
    if (!file.ok()) fail(Kind::Unreadable, QStringLiteral("Failo nepavyko perskaityti."));
    // Canonical paths resolve links and relative spellings, so the template is recognised under
    // another name as well. A file that does not exist has an empty canonical path, hence the
    // check before it.
    if (QFileInfo(copyPath).exists() && QFileInfo(copyPath).canonicalFilePath() == info.canonicalFilePath())
        fail(Kind::Refused, QStringLiteral("Šablonas negali būti perrašytas."));

    int err = 0;
    // The archive reads from file.bytes for as long as it is open; file is declared earlier and so
    // is destroyed after it.
    ZipPtr source(OpenPackageBytes(file.bytes, &err));
    if (!source) {
        if (err == ZIP_ER_NOZIP) {
            if (IsCompoundFile(file.bytes))
                fail(Kind::OldFormat, QStringLiteral("Šablonas yra senojo formato arba užšifruota darbo knyga."));
            fail(Kind::Unreadable, QStringLiteral("Failas nėra Excel darbo knyga."));
        }
        damaged(QStringLiteral("nepavyko atidaryti (klaida %1).").arg(err));
    }
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QString workbookXml = QString::fromUtf8(readPart(source.get(), workbookPart, maxPartBytes));

    // The sheets in workbook order with their relationship ids.
    struct SheetEntry {
        QString name, id;
    };
    std::vector<SheetEntry> sheets;
    {
        QXmlStreamReader r(workbookXml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"sheet") {
                SheetEntry e;
                e.name = r.attributes().value(QLatin1String("name")).toString();
                // Matches the local name, so "r:id" is found whatever prefix the workbook uses,
                // while sheetId is a different name and is not taken.
                for (const QXmlStreamAttribute &a : r.attributes())
                    if (a.name() == u"id") e.id = a.value().toString();
                sheets.push_back(e);
            }
        }
        checkXml(r, workbookPart);
    }
    if (sheets.empty()) fail(Kind::NoSheet, QStringLiteral("Darbo knygoje nėra lapų."));
    // The last sheet is the fallback when no name matches. The name asked for is trimmed and
    // compared without regard to case, and result.sheetName tells the caller which sheet was used.
    const SheetEntry *chosen = &sheets.back();
    for (const SheetEntry &e : sheets) {
        if (e.name.compare(sheetName.trimmed(), Qt::CaseInsensitive) == 0) {
            chosen = &e;
            break;
        }
    }
    // The workbook names a sheet only by relationship id; the relationships part gives the file
    // behind it, relative to "xl".
    QString sheetPart;
    {
        const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
        QXmlStreamReader r(readPart(source.get(), relsPart, maxPartBytes));
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"Relationship" &&
                r.attributes().value(QLatin1String("Id")) == chosen->id)
                sheetPart = partName(QStringLiteral("xl"), r.attributes().value(QLatin1String("Target")).toString());
        }
        checkXml(r, relsPart);
    }
    if (sheetPart.isEmpty()) fail(Kind::NoSheet, QStringLiteral("Nerastas lapas ") + chosen->name + u'.');

    // The values by row and column; the last of two for one cell wins.
    std::map<int, std::map<int, const CellValue *>> cells;
    for (const TemplateValue &v : values)
        if (v.row >= 1 && v.row <= kMaxRows && v.column >= 1 && v.column <= kMaxColumns)
            cells[v.row][v.column] = &v.value;
    // The nested maps hand out rows and columns in ascending order without duplicates, as the
    // merge in fillSheet needs. A row gets an entry only together with a value, so none is empty.
    std::map<int, std::vector<FillValue>> byRow;
    for (const auto &[row, columns] : cells)
        for (const auto &[column, value] : columns) byRow[row].push_back({column, value});

    TemplateFillResult result;
    result.sheetName = chosen->name;
    const QString sheetXml = QString::fromUtf8(readPart(source.get(), sheetPart, maxPartBytes));
    const QByteArray newSheet = fillSheet(sheetXml, sheetPart, byRow, &result).toUtf8();
    const QByteArray newWorkbook = recalculateOnLoad(workbookXml).toUtf8();

    // The copy: every entry of the template in its order, the two parts changed.
    output::OutputFile out(copyPath);
    if (!out.open()) {
        if (out.refusal() != output::Refusal::None) fail(Kind::Refused, out.errorString());
        fail(Kind::WriteFailed, out.systemError() ? systemError(out.systemError()) : out.errorString());
    }
    // Closed because libzip opens and writes the temporary path itself.
    out.device()->close();
    {
        ZipPtr target(zip_open(QFile::encodeName(out.tempPath()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err));
        if (!target) fail(Kind::WriteFailed, QStringLiteral("nepavyko sukurti failo (klaida %1)").arg(err));
        const zip_int64_t count = zip_get_num_entries(source.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            // The raw name is written back so that its bytes stay as they were; the decoded one
            // below serves only for comparing.
            const char *raw = zip_get_name(source.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
            if (!raw) damaged(QStringLiteral("neperskaitomas įrašų sąrašas."));
            const QString name = QString::fromUtf8(zip_get_name(source.get(), zip_uint64_t(i), 0));
            const QByteArray *changed = nullptr;
            // Case is ignored here because readPart finds parts that way too; otherwise a part
            // read under another spelling would be copied unchanged.
            if (name.compare(sheetPart, Qt::CaseInsensitive) == 0) changed = &newSheet;
            else if (name.compare(workbookPart, Qt::CaseInsensitive) == 0) changed = &newWorkbook;
            // The buffers are not copied, and entries are read only when the target is closed.
            // Both new parts and the source archive must therefore live until zip_close.
            zip_source_t *src = changed ? zip_source_buffer(target.get(), changed->constData(),
                                                            zip_uint64_t(changed->size()), 0)
                                        : zip_source_zip(target.get(), source.get(), zip_uint64_t(i), 0, 0, -1);
            if (!src) fail(Kind::WriteFailed, QString::fromUtf8(zip_strerror(target.get())));
            if (zip_file_add(target.get(), raw, src, ZIP_FL_ENC_GUESS) < 0) {
                // The archive owns the source only once the entry was added, so after a failure it
                // is freed here.
                zip_source_free(src);
                fail(Kind::WriteFailed, QString::fromUtf8(zip_strerror(target.get())));
            }
        }
        // Cleared so that an error left by an earlier call is not reported as the cause.
        errno = 0;
        // The package is actually written here. On failure the archive stays open and ZipPtr
        // discards it.
        if (zip_close(target.get()) != 0) {
            // Saved at once, because the calls that build the message may change errno.
            const int sysErr = errno;
            QString why = QString::fromUtf8(zip_strerror(target.get()));
            if (sysErr) why += QStringLiteral(" (%1)").arg(systemError(sysErr));
            fail(Kind::WriteFailed, why);
        }
        (void)target.release();  // closed
    }
    // Reached only after the archive was written and closed; the throws before it leave without
    // committing.
    if (!out.commit()) {
        if (out.refusal() != output::Refusal::None) fail(Kind::Refused, out.errorString());
        fail(Kind::WriteFailed, out.systemError() ? systemError(out.systemError()) : out.errorString());
    }
    return result;
}

}  // namespace excel
