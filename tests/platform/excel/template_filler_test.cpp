/*
 * Builds small .xlsx packages in a temporary directory, fills them through FillTemplate and
 * compares the copy with the template. The package parts are made as raw XML and zipped with
 * libzip, so the tests can check the exact bytes of the filled sheet and of the parts that must
 * stay as they were. The copy is then unzipped again for those byte checks, and in the tests of
 * successful fills it is also read through ReadActiveSheet, which shows that the project's own
 * reader understands the result. Refusals are checked by the kind of the error and by the absence
 * of a copy.
 */
#include "platform/excel/template_filler.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QMap>
#include <QPair>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using excel::CellKind;
using excel::CellValue;
using excel::FillTemplate;
using excel::TemplateFillError;
using excel::TemplateValue;

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

// The members are given in the order kind, number, text; the one that does not belong to the kind
// stays empty or 0.
CellValue number(double v) { return {CellKind::Number, v, {}}; }
CellValue text(const QString &t) { return {CellKind::Text, 0, t}; }

const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A template as a user saves it: the sheet "Ataskaita" with a heading in B5,
// C12 summing C13 and C14, a style on C13; a second sheet "Kitas"; styles.
Parts templateParts(const QByteArray &prefix = "", bool selfClosingData = false) {
    // With the prefix "x" the elements are written as "x:row" and "x:c", with an empty one as
    // "row" and "c". Both spell the same XML names, so a filler that searched for bare "<row"
    // would fail on the first form.
    const QByteArray p = prefix.isEmpty() ? QByteArray() : prefix + ":";
    // The namespace is declared to match the prefix: as the default one without a prefix, as
    // xmlns:x with the prefix "x".
    const QByteArray ns = prefix.isEmpty() ? "xmlns=\"" + kMain + "\"" : "xmlns:" + prefix + "=\"" + kMain + "\"";
    // The details here are what the tests measure against. The dimension ends at C13 and there is
    // no row 14, so a value in C14 must add a row and widen the range. C12 carries a saved value
    // of 0 beside its formula, and C13 is a self-closing cell with a style and no value. The
    // declaration ends in CR LF, which must survive the filling.
    const QByteArray sheet1 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<" + p + "worksheet " + ns +
        "><" + p + "dimension ref=\"B5:C13\"/><" + p + "sheetData><" + p + "row r=\"5\" spans=\"2:2\"><" + p +
        "c r=\"B5\" t=\"inlineStr\"><" + p + "is><" + p + "t>Antraštė</" + p + "t></" + p + "is></" + p + "c></" +
        p + "row><" + p + "row r=\"12\" spans=\"3:3\"><" + p + "c r=\"C12\"><" + p + "f>C13+C14</" + p + "f><" + p +
        "v>0</" + p + "v></" + p + "c></" + p + "row><" + p + "row r=\"13\"><" + p + "c r=\"C13\" s=\"1\"/></" + p +
        "row></" + p + "sheetData><" + p + "pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
        "header=\"0.3\" footer=\"0.3\"/></" + p + "worksheet>";
    // An empty sheetData can be written in two ways. The self-closing form has no end tag before
    // which rows could be put, so the filler has to open it up first.
    const QByteArray data = selfClosingData ? "<" + p + "sheetData/>" : "<" + p + "sheetData></" + p + "sheetData>";
    const QByteArray sheet2 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + p + "worksheet " + ns + ">" + data +
                              "</" + p + "worksheet>";
    // There is no calcPr here, so the filler has to add one. A test that needs an existing calcPr
    // puts it in by replacing "</sheets>", which works only while the prefix is empty.
    const QByteArray workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<" + p + "workbook " + ns + " xmlns:r=\"" +
        kRel + "\"><" + p + "bookViews><" + p + "workbookView activeTab=\"0\"/></" + p + "bookViews><" + p +
        "sheets><" + p + "sheet name=\"Ataskaita\" sheetId=\"1\" r:id=\"rId1\"/><" + p +
        "sheet name=\"Kitas\" sheetId=\"2\" r:id=\"rId2\"/></" + p + "sheets></" + p + "workbook>";
    // The ids here tie the r:id of each sheet in the workbook to its part: rId1 leads to
    // sheet1.xml and rId2 to sheet2.xml. This part and the ones below never take the prefix.
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "styles\" Target=\"styles.xml\"/></Relationships>";
    // cellXfs is counted from 0, so the s="1" of C13 means the second xf, the one with the bold
    // font.
    const QByteArray styles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet xmlns=\"" + kMain +
                              "\"><fonts count=\"2\"><font><sz val=\"11\"/></font><font><b/><sz val=\"11\"/></font>"
                              "</fonts><fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
                              "<borders count=\"1\"><border/></borders><cellXfs count=\"2\"><xf fontId=\"0\"/>"
                              "<xf fontId=\"1\" applyFont=\"1\"/></cellXfs></styleSheet>";
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>";
    const QByteArray rootRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    // The order matters to the tests: they reach the workbook part as index 2 to change or replace
    // it, so a part added before it would shift that index.
    return {{"[Content_Types].xml", types},      {"_rels/.rels", rootRels},
            {"xl/workbook.xml", workbook},       {"xl/_rels/workbook.xml.rels", rels},
            {"xl/worksheets/sheet1.xml", sheet1}, {"xl/worksheets/sheet2.xml", sheet2},
            {"xl/styles.xml", styles}};
}

// Unpacks the whole package into a map from part name to bytes. A file that cannot be opened gives
// an empty map, so the comparisons that follow fail on missing parts instead of stopping here. The
// map sorts by name, which makes the key lists of two packages comparable whatever the order of
// their entries.
QMap<QString, QByteArray> readParts(const QString &path) {
    QMap<QString, QByteArray> parts;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        // The size reported is the unpacked one, so the buffer below holds the whole part and a
        // single read fills it.
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        parts.insert(QString::fromUtf8(st.name), data);
    }
    // Lets go of the archive without writing anything, which is enough after reading only.
    zip_discard(z);
    return parts;
}

// The reader is at its end after the last token and also after an error, so the loop stops on
// broken XML too and hasError tells the two apart.
bool wellFormed(const QByteArray &xml) {
    QXmlStreamReader r(xml);
    while (!r.atEnd()) r.readNext();
    return !r.hasError();
}

// Gives each test a directory of its own, which is removed with the fixture, and the means to
// write packages into it.
class TemplateFiller : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    // Holds the bytes libzip was pointed at. Each array sits behind its own pointer, so its
    // address stays put when the vector grows.
    std::vector<std::unique_ptr<QByteArray>> buffers_;

    QString path(const QString &name) const { return dir_.filePath(name); }

    // Writes the parts as a package and returns its path. The entries are only registered in the
    // loop; libzip reads their bytes in zip_close, so the buffers must live until then.
    QString zipFile(const QString &name, const Parts &parts) {
        const QString p = path(name);
        int err = 0;
        // ZIP_TRUNCATE drops what an earlier file of the same name held, which lets a test build
        // the same name again in a loop.
        zip_t *z = zip_open(QFile::encodeName(p).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        EXPECT_NE(z, nullptr);
        for (const auto &part : parts) {
            buffers_.push_back(std::make_unique<QByteArray>(part.second));
            // The last argument 0 leaves the memory with buffers_; with 1 libzip would free it and
            // it would be released twice.
            zip_source_t *s = zip_source_buffer(z, buffers_.back()->constData(), zip_uint64_t(buffers_.back()->size()), 0);
            zip_file_add(z, part.first.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
        }
        EXPECT_EQ(zip_close(z), 0);
        return p;
    }

    // A file that cannot be opened gives an empty array, the same as an empty file.
    static QByteArray fileBytes(const QString &p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Three values from C12 down: the formula stays, C13 takes its value in its
// style, C14 is a new row; the template is untouched and every other part of
// the copy is the template's.
TEST_F(TemplateFiller, FillsAroundFormulasKeepingStylesAndParts) {
    // Both spellings of the namespace go through the same checks, the second round overwriting the
    // template and copy of the first.
    for (const QByteArray prefix : {QByteArray(), QByteArray("x")}) {
        SCOPED_TRACE(prefix.constData());
        const QString tpl = zipFile(QStringLiteral("sablonas.xlsx"), templateParts(prefix));
        const QByteArray before = fileBytes(tpl);
        const QString copy = path(QStringLiteral("kopija.xlsx"));
        // Each value is row, column, content, both counted from 1: {12, 3} is C12.
        const std::vector<TemplateValue> values = {{12, 3, number(100)}, {13, 3, number(200.5)}, {14, 3, number(300)}};
        // The name is given in capitals and must still find "Ataskaita"; the result carries the
        // workbook's own spelling.
        const auto result = FillTemplate(tpl, QStringLiteral("ATASKAITA"), values, copy);
        EXPECT_EQ(result.sheetName, "Ataskaita");
        // Of the three values two are written, C13 and C14. The one for C12 meets a formula and is
        // counted as kept instead.
        EXPECT_EQ(result.written, 2);
        EXPECT_EQ(result.keptFormulas, 1);
        EXPECT_EQ(fileBytes(tpl), before);

        const auto original = readParts(tpl);
        const auto filled = readParts(copy);
        ASSERT_EQ(filled.keys(), original.keys());
        for (const QString &name : original.keys()) {
            // Only these two may differ: the sheet for its values, the workbook for the calcPr
            // that asks for a recalculation.
            if (name == u"xl/worksheets/sheet1.xml" || name == u"xl/workbook.xml") continue;
            EXPECT_EQ(filled.value(name), original.value(name)) << name.toStdString();
        }
        const QByteArray p = prefix.isEmpty() ? QByteArray() : prefix + ":";
        const QByteArray sheet = filled.value(QStringLiteral("xl/worksheets/sheet1.xml"));
        EXPECT_TRUE(wellFormed(sheet));
        // The saved 0 stays although C13 and C14 now add up to 500.5. That is why the workbook
        // must ask for a full calculation on load.
        EXPECT_TRUE(sheet.contains("<" + p + "c r=\"C12\"><" + p + "f>C13+C14</" + p + "f><" + p + "v>0</" + p +
                                   "v></" + p + "c>"));
        // The self-closing cell is opened to take the value and keeps its style attribute.
        EXPECT_TRUE(sheet.contains("<" + p + "c r=\"C13\" s=\"1\"><" + p + "v>200.5</" + p + "v></" + p + "c>"));
        EXPECT_TRUE(sheet.contains("<" + p + "row r=\"14\"><" + p + "c r=\"C14\"><" + p + "v>300</" + p + "v></" + p +
                                   "c></" + p + "row></" + p + "sheetData>"));
        // The dimension grows from C13 to C14 with the new row.
        EXPECT_TRUE(sheet.contains("<" + p + "dimension ref=\"B5:C14\"/>"));
        EXPECT_TRUE(sheet.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"));
        const QByteArray workbook = filled.value(QStringLiteral("xl/workbook.xml"));
        EXPECT_TRUE(wellFormed(workbook));
        // The element comes after sheets because the schema fixes the order of the workbook's
        // children.
        EXPECT_TRUE(workbook.contains("</" + p + "sheets><" + p + "calcPr fullCalcOnLoad=\"1\"/></" + p + "workbook>"));

        const auto cells = excel::ReadActiveSheet(copy);
        EXPECT_EQ(cells.text(5, 2), QStringLiteral("Antraštė"));
        // The reader gives the saved value of a formula cell and computes nothing, hence 0 here.
        EXPECT_EQ(cells.text(12, 3), "0");
        EXPECT_EQ(cells.text(13, 3), "200.5");
        EXPECT_EQ(cells.text(14, 3), "300");
    }
}

// Texts go in as inline strings, escaped; an empty value clears a cell;
// values before, between and after the sheet's rows land in order; a sheet
// of no such name means the last one; calcPr of the template is kept with
// the attribute set.
TEST_F(TemplateFiller, TextsOrderAndLastSheet) {
    // Only the second sheet gets the self-closing sheetData; it is filled at the end of this test.
    Parts parts = templateParts({}, true);
    // The flag is 0 here, so the filler has to change it within an existing element and leave
    // calcId alone.
    parts[2].second.replace("</sheets>", "</sheets><calcPr calcId=\"191029\" fullCalcOnLoad=\"0\"/>");
    const QString tpl = zipFile(QStringLiteral("s.xlsx"), parts);
    const QString copy = path(QStringLiteral("k.xlsx"));
    // The cells are chosen for their places: row 2 comes before the first row, B5 is cleared, D5
    // follows it in the same row, B13 goes before the existing C13, and row 20 comes after the
    // last row.
    FillTemplate(tpl, QStringLiteral("Ataskaita"),
                 {{2, 1, text(QStringLiteral("A<1&2> „Šaltinis“"))},
                  {5, 2, CellValue{}},
                  {5, 4, text(QStringLiteral(" tarpai "))},
                  {13, 2, number(-1.25)},
                  {20, 1, text(QStringLiteral("_x0041_"))}},
                 copy);
    const QByteArray sheet = readParts(copy).value(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(wellFormed(sheet)) << sheet.constData();
    // The angle brackets and the ampersand are escaped, while the Lithuanian quotation marks go in
    // as plain UTF-8.
    EXPECT_TRUE(sheet.contains("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>A&lt;1&amp;2&gt; „Šaltinis“</t></is></c></row>"));
    // The cleared B5 stays as an empty cell without its text type. The row loses its spans="2:2",
    // which would no longer cover D5. A text with spaces at its ends needs xml:space="preserve",
    // or a spreadsheet program may drop them.
    EXPECT_TRUE(sheet.contains("<row r=\"5\"><c r=\"B5\"/><c r=\"D5\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> tarpai </t>"));
    // Cells must stand in column order, so B13 goes in front of C13, which keeps its style and
    // stays empty.
    EXPECT_TRUE(sheet.contains("<row r=\"13\"><c r=\"B13\"><v>-1.25</v></c><c r=\"C13\" s=\"1\"/></row>"));
    const auto cells = excel::ReadActiveSheet(copy);
    EXPECT_EQ(cells.text(2, 1), QStringLiteral("A<1&2> „Šaltinis“"));
    EXPECT_EQ(cells.text(5, 2), "");
    EXPECT_EQ(cells.text(5, 4), " tarpai ");
    // In these files _x0041_ is the escape for the letter A, and the reader decodes such escapes.
    // Getting the same text back means the filler escaped it on writing; otherwise the cell would
    // read as "A".
    EXPECT_EQ(cells.text(20, 1), "_x0041_");
    const QByteArray workbook = readParts(copy).value(QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(workbook.contains("<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/>"));

    // "Nėra" is no sheet: the last one, whose sheetData was empty, is filled.
    const QString copy2 = path(QStringLiteral("k2.xlsx"));
    const auto result = FillTemplate(tpl, QStringLiteral("Nėra"), {{1, 1, number(7)}}, copy2);
    EXPECT_EQ(result.sheetName, "Kitas");
    EXPECT_TRUE(readParts(copy2).value(QStringLiteral("xl/worksheets/sheet2.xml"))
                    .contains("<sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>"));
}

// A workbook written by the project's own writer (shared strings, styles,
// several sheets) takes values as well.
TEST_F(TemplateFiller, FillsAWorkbookOfTheWriter) {
    excel::Workbook book;
    excel::Sheet &first = book.addSheet(QStringLiteral("Pirmas"));
    first.setText(1, 1, QStringLiteral("lieka"));
    excel::Sheet &second = book.addSheet(QStringLiteral("Forma"));
    second.setText(5, 2, QStringLiteral("Eilutė"));
    // The style is set on C6 together with an old value, so the fill below has to replace the 1
    // and keep the style.
    second.setBold(excel::Range(QStringLiteral("C6")));
    second.setNumber(6, 3, 1);
    // Counted from 1, so "Forma" is the active sheet. ReadActiveSheet below depends on it, as it
    // reads only that one.
    book.activateSheet(2);
    const QString tpl = path(QStringLiteral("rasytas.xlsx"));
    book.save(tpl);
    const QString copy = path(QStringLiteral("uzpildytas.xlsx"));
    FillTemplate(tpl, QStringLiteral("forma"), {{6, 3, number(12.5)}, {7, 3, text(QStringLiteral("ą"))}}, copy);
    const auto cells = excel::ReadActiveSheet(copy);
    EXPECT_EQ(cells.text(5, 2), QStringLiteral("Eilutė"));
    EXPECT_EQ(cells.text(6, 3), "12.5");
    EXPECT_EQ(cells.text(7, 3), QStringLiteral("ą"));
    const auto parts = readParts(copy);
    const QByteArray sheet = parts.value(QStringLiteral("xl/worksheets/sheet2.xml"));
    EXPECT_TRUE(wellFormed(sheet));
    // The check stops before the style's number, which is the writer's to choose.
    EXPECT_TRUE(sheet.contains("<c r=\"C6\" s=\""));  // the bold style kept
    EXPECT_EQ(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")), readParts(tpl).value(QStringLiteral("xl/worksheets/sheet1.xml")));
}

TEST_F(TemplateFiller, RefusesWhatCannotBeFilled) {
    struct Case {
        QString file;
        QByteArray bytes;
        TemplateFillError::Kind kind;
    };
    const QString xls = path(QStringLiteral("senas.xls"));
    QFile f(xls);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The eight bytes and 504 zeros make 512 bytes, enough to be recognised by its beginning
    // without being a readable workbook.
    f.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'));
    f.close();
    const QString encrypted = path(QStringLiteral("slaptas.xlsx"));
    // The same bytes under the new extension must be refused as the same kind, so the content
    // decides and not the name.
    QFile::copy(xls, encrypted);
    const QString text = path(QStringLiteral("tekstas.xlsx"));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("ne darbo knyga");
    t.close();
    Parts noSheets = templateParts();
    // A proper package whose workbook lists no sheets, so there is not even a last one to fall
    // back on.
    noSheets[2].second = "<workbook xmlns=\"" + kMain + "\"><sheets/></workbook>";
    const QString empty = zipFile(QStringLiteral("tuscias.xlsx"), noSheets);
    const QString copy = path(QStringLiteral("kopija.xlsx"));
    for (const auto &[file, kind] : std::vector<std::pair<QString, TemplateFillError::Kind>>{
             {xls, TemplateFillError::Kind::OldFormat},
             {encrypted, TemplateFillError::Kind::OldFormat},
             {path(QStringLiteral("nera.xlsx")), TemplateFillError::Kind::Missing},
             {text, TemplateFillError::Kind::Unreadable},
             {empty, TemplateFillError::Kind::NoSheet}}) {
        SCOPED_TRACE(file.toStdString());
        try {
            FillTemplate(file, QStringLiteral("A"), {{1, 1, number(1)}}, copy);
            // Reached only when nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "filled";
        } catch (const TemplateFillError &e) {
            EXPECT_EQ(e.kind(), kind);
            EXPECT_FALSE(e.reason().isEmpty());
        }
        // A refusal must leave no file behind. All the cases share this path, so a copy left by
        // one would show here at once.
        EXPECT_FALSE(QFile::exists(copy));
    }
    // Never over the template itself.
    const QString tpl = zipFile(QStringLiteral("s.xlsx"), templateParts());
    const QByteArray before = fileBytes(tpl);
    // The copy's path is the template's own. "A" names no sheet, but that alone would mean the
    // last one, so the refusal comes from the path.
    EXPECT_THROW(FillTemplate(tpl, QStringLiteral("A"), {{1, 1, number(1)}}, tpl), TemplateFillError);
    EXPECT_EQ(fileBytes(tpl), before);
    // A sheet part larger than the limit.
    try {
        // The last argument is the limit in bytes. The sheet's XML is several hundred bytes long,
        // so 100 is too little for it.
        FillTemplate(tpl, QStringLiteral("Ataskaita"), {{1, 1, number(1)}}, copy, 100);
        ADD_FAILURE() << "filled";
    } catch (const TemplateFillError &e) {
        EXPECT_EQ(e.kind(), TemplateFillError::Kind::TooLarge);
    }
    EXPECT_FALSE(QFile::exists(copy));
}

}  // namespace
