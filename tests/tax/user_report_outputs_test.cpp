// A computed user report's outputs without its window: thousands once, the
// new workbook, the template filled from its start cell (a formula stops its
// row, rows not printed left out, zeros only when asked), the block of the
// five amounts, and the refusals.
#include "tax/userreports/user_report_outputs.h"

#include "platform/excel/template_filler.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "tax_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

namespace ur = tax::userreports;

// Checks the ways a computed report leaves the program: scaling to thousands, a new workbook,
// single cells for a user's template and a plain block of amounts. The tests start from january(),
// whose four rows include empty amounts and one row with style N. The value functions are tested
// first as plain lists of cells, then the export functions run on a real xlsx built by the
// fixture, and the copy they write is read back. Template output skips the N row and stops at
// formulas, while the workbook and the block keep the N row. The helper below builds one report
// row.
ur::UserReportRow row(const char *eiNr, const char *kodas, const char *text, const QStringList &amounts,
                      const char *style = "") {
    ur::UserReportRow r;
    r.EiNr = QString::fromLatin1(eiNr);
    r.Kodas = QString::fromLatin1(kodas);
    r.Pavadinimas = QString::fromUtf8(text);
    // QStringList::value gives an empty string past the end, so a row may be written with fewer
    // than five amounts and the rest stay empty.
    for (int k = 0; k < 5; ++k) r.Suma[size_t(k)] = amounts.value(k);
    r.SpPoz = QString::fromLatin1(style);
    return r;
}

// The January report: sales 1300.00, debit 1500.00 / credit −200.00 /
// negated −1300.00, a hidden row, the bold sum row 2800.00.
ur::UserReport january() {
    ur::UserReport r;
    r.caption = QStringLiteral("Pajamos");
    r.labels.companyHeading = QStringLiteral("UAB Bandymas");
    r.labels.periodLabel = QStringLiteral("Ataskaitinis laikotarpis :  2024.01.01-2024.01.31");
    r.labels.projectLabel = QStringLiteral("Projektas: 5  Statyba");
    r.labels.objectLabel = QStringLiteral(" ");
    for (int i = 0; i < 5; ++i) r.titles[size_t(i)] = QStringLiteral("Sąskaita%1").arg(i + 1);
    // The order matters to the tests: the row with style N is third, so outputs that skip it move
    // the sum row up by one, and those that keep it do not.
    r.rows << row("1", "P1", "Pardavimai", {"1300.00"})
           << row("2", "P2", "Debetas ir kreditas", {"1500.00", "-200.00", "-1300.00"})
           << row("9", "", "Paslėpta", {"5.00", "6.00", "7.00", "8.00", "9.00"}, "N")
           << row("3", "S", "Iš viso", {"2800.00", "-200.00", "-1300.00", "", "1234.56"}, "R");
    return r;
}

TEST(UserReportOutputs, ThousandsOnceAndEmptyAmountsStayEmpty) {
    ur::UserReport r = january();
    ASSERT_TRUE(ur::ScaleToThousands(r));
    // 2800.00 → 2.8; −200.00 → −0.2; 1234.56 → 1.23456 → 1.2.
    EXPECT_EQ(QStringList(r.rows[3].Suma.begin(), r.rows[3].Suma.end()),
              (QStringList{"2.8", "-0.2", "-1.3", "", "1.2"}));
    // An empty amount must not turn into 0 when scaled.
    EXPECT_EQ(r.rows[0].Suma[1], QString());
    // The second call returns false and leaves the amounts alone. Dividing again would turn 2.8
    // into 0.0028 before rounding.
    EXPECT_FALSE(ur::ScaleToThousands(r));
    EXPECT_EQ(r.rows[3].Suma[0], QStringLiteral("2.8"));
}

TEST(UserReportOutputs, NewWorkbookHeadingTitlesAndRowsFromRowSeven) {
    const ur::UserReport r = january();
    QTemporaryDir dir;
    excel::Workbook wb;
    ur::FillUserReportSheet(wb.addSheet(QStringLiteral("Vartotojo ataskaitos")), r);
    const QString path = dir.filePath(QStringLiteral("VARATASK.xlsx"));
    // The sheet is saved and read back, so the checks below see what is in the file and not the
    // state in memory.
    wb.save(path);
    const excel::SheetCells c = excel::ReadActiveSheet(path);
    EXPECT_EQ(c.text(1, 1), QStringLiteral("UAB Bandymas"));
    // Cells are addressed as row, column from 1. The caption goes into B2, while the other heading
    // lines stand in column A.
    EXPECT_EQ(c.text(2, 2), QStringLiteral("Pajamos"));
    EXPECT_EQ(c.text(3, 1), QStringLiteral("Ataskaitinis laikotarpis :  2024.01.01-2024.01.31"));
    EXPECT_EQ(c.text(4, 1), QStringLiteral("Projektas: 5  Statyba"));
    // Three fixed titles are followed by the five from the report, so amount k (from 0) is in
    // column 4 + k.
    const QStringList titles{"EiNr", "Kodas", "Pavadinimas", "Sąskaita1", "Sąskaita2", "Sąskaita3", "Sąskaita4",
                             "Sąskaita5"};
    for (int col = 1; col <= 8; ++col) EXPECT_EQ(c.text(5, col), titles[col - 1]) << col;
    // Row 6 stays blank between the titles and the data.
    for (int col = 1; col <= 8; ++col) EXPECT_EQ(c.text(6, col), QString()) << col;
    // Four rows, the one not printed too: rows 7 to 10, amounts as numbers.
    EXPECT_EQ(c.text(7, 1), QStringLiteral("1"));
    EXPECT_EQ(c.text(7, 3), QStringLiteral("Pardavimai"));
    // The report holds the text 1300.00; reading back 1300 shows that the cell was stored as a
    // number and not as text.
    EXPECT_EQ(c.text(7, 4), QStringLiteral("1300"));
    EXPECT_EQ(c.text(8, 5), QStringLiteral("-200"));
    EXPECT_EQ(c.text(8, 6), QStringLiteral("-1300"));
    EXPECT_EQ(c.text(9, 3), QStringLiteral("Paslėpta"));
    EXPECT_EQ(c.text(9, 8), QStringLiteral("9"));
    EXPECT_EQ(c.text(10, 4), QStringLiteral("2800"));
    // The sum row's fourth amount is empty, and its cell stays empty instead of showing 0.
    EXPECT_EQ(c.text(10, 7), QString());
    EXPECT_EQ(c.text(10, 8), QStringLiteral("1234.56"));
    EXPECT_EQ(c.text(11, 3), QString());
}

// Writes cell values as one line of row,column=value entries so that a whole result can be
// compared at once, its order included. Text would appear in quotes, which tells it from a number,
// and a value that is neither is written as (), meaning the cell is to be cleared.
QString cells(const std::vector<excel::TemplateValue> &values) {
    QStringList out;
    // QString::number keeps six significant digits by default. 1234.56 just fits; a longer amount
    // would be rounded in the expected strings.
    for (const excel::TemplateValue &v : values)
        out << QStringLiteral("%1,%2=%3")
                   .arg(v.row)
                   .arg(v.column)
                   .arg(v.value.kind == excel::CellKind::Number ? QString::number(v.value.number)
                        : v.value.kind == excel::CellKind::Text ? u'"' + v.value.text + u'"'
                                                                 : QStringLiteral("()"));
    return out.join(u' ');
}

TEST(UserReportOutputs, TemplateCellsFromTheStartCellAndTheFirstColumn) {
    const ur::UserReport r = january();
    // Pairs are row, then column, so {5, 4} is D5. The calls below pass the start cell the other
    // way round, column 3 and then row 5, for C5.
    const std::set<std::pair<int, int>> formulas{{5, 4}};
    const auto isFormula = [&](int y, int x) { return formulas.count({y, x}) > 0; };
    struct Case {
        // The first amount to write, counted from 1, and it goes into the start column whichever
        // it is: with 5, Suma5 = 1234.56 lands in C7. With 0 the row starts at Suma1, as 1300 in
        // C5 shows.
        int first;
        // When set, an empty amount is written as 0 instead of being skipped. It does not carry a
        // row past a formula: C5 gets 0, but nothing follows D5 in row 5.
        bool zeros;
        const char *expected;
    } cases[] = {
        // From C5, Suma2 on: C5 takes Suma2 (empty: left alone), D5's formula
        // ends row 5; the hidden row takes no sheet row.
        {2, false, "6,3=-200 6,4=-1300 7,3=-200 7,4=-1300 7,6=1234.56"},
        {2, true, "5,3=0 6,3=-200 6,4=-1300 6,5=0 6,6=0 7,3=-200 7,4=-1300 7,5=0 7,6=1234.56"},
        {5, false, "7,3=1234.56"},
        {0, false, "5,3=1300 6,3=1500 6,4=-200 6,5=-1300 7,3=2800 7,4=-200 7,5=-1300 7,7=1234.56"},
    };
    // The first case traced: report row 2 gives C6 = -200 and D6 = -1300, the row with style N is
    // passed over, and the sum row gives C7, D7 and, after the empty Suma4, F7 = 1234.56.
    for (const Case &c : cases)
        EXPECT_EQ(cells(ur::UserReportTemplateValues(r, c.first, c.zeros, 3, 5, isFormula)),
                  QString::fromLatin1(c.expected))
            << c.first << c.zeros;
}

TEST(UserReportOutputs, TheBlockHoldsEveryRowAndClearsForEmptyAmounts) {
    ur::UserReport r = january();
    // Keeps the debit and credit row and the row with style N. The block starts at column 2, row
    // 3. Unlike the template values, it starts at Suma1, gives the N row a sheet row of its own
    // and returns a clearing value for an empty amount, so old figures in the target do not
    // remain.
    r.rows = r.rows.mid(1, 2);
    EXPECT_EQ(cells(ur::UserReportBlockValues(r, 2, 3)),
              QStringLiteral("3,2=1500 3,3=-200 3,4=-1300 3,5=() 3,6=() 4,2=5 4,3=6 4,4=7 4,5=8 4,6=9"));
}

// A template as a user saves it: the sheet "Forma" with a heading in A1 and
// a formula in D5; a second sheet "Kita".
class UserReportTemplate : public ::testing::Test {
protected:
    // Builds the smallest workbook the tests need by writing its XML parts into a zip, and returns
    // its path. Being made by hand, it has a known formula cell and a known sheet order.
    QString templateFile() {
        const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
        const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        // The heading is an inline string, so no shared strings part is needed. D5 carries both a
        // formula and its stored result 2.
        const QByteArray sheet1 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet " + ns +
                                  "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Forma</t></is></c>"
                                  "</row><row r=\"5\"><c r=\"D5\"><f>1+1</f><v>2</v></c></row></sheetData>"
                                  "</worksheet>";
        // This sheet has no cells, so a value written to the wrong sheet would be noticed.
        const QByteArray sheet2 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet " + ns +
                                  "><sheetData/></worksheet>";
        // Kita is listed first although its part is sheet2.xml. Forma must therefore be found by
        // name and relationship id, not by its position or part number.
        const QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook " + ns + " xmlns:r=\"" +
                                    rel + "\"><sheets><sheet name=\"Kita\" sheetId=\"2\" r:id=\"rId2\"/>"
                                    "<sheet name=\"Forma\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
        const QByteArray type = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
        const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" "
                                "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
                                "/worksheet\" Target=\"worksheets/sheet2.xml\"/></Relationships>";
        // The package must declare the content type of each part; the two defaults cover rels and
        // xml, and the overrides name the workbook and both sheets.
        const QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
                                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                 "<Default Extension=\"rels\" "
                                 "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                 "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + type +
                                 "sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" "
                                 "ContentType=\"" + type + "worksheet+xml\"/><Override "
                                 "PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"" + type +
                                 "worksheet+xml\"/></Types>";
        const QByteArray rootRels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
                                    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                    "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" "
                                    "Target=\"xl/workbook.xml\"/></Relationships>";
        const QList<QPair<const char *, QByteArray>> parts = {
            {"[Content_Types].xml", types}, {"_rels/.rels", rootRels}, {"xl/workbook.xml", workbook},
            {"xl/_rels/workbook.xml.rels", rels}, {"xl/worksheets/sheet1.xml", sheet1},
            {"xl/worksheets/sheet2.xml", sheet2}};
        const QString path = dir_.filePath(QStringLiteral("Forma.xlsx"));
        int err = 0;
        zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        for (const auto &[name, data] : parts) {
            // With the last argument of zip_source_buffer set to 0, libzip neither copies nor
            // frees the bytes, and it reads them at zip_close. They must stay in place until then.
            // Holding them through unique_ptr keeps each QByteArray at its address when the vector
            // grows.
            buffers_.push_back(std::make_unique<QByteArray>(data));
            zip_source_t *s = zip_source_buffer(z, buffers_.back()->constData(), zip_uint64_t(data.size()), 0);
            zip_file_add(z, name, s, ZIP_FL_OVERWRITE);
        }
        // The archive is written at this point, so the path is of use to callers from here on.
        EXPECT_EQ(zip_close(z), 0);
        return path;
    }
    // A digest of the file's bytes, used to show that an export left the template unchanged. A
    // file that can't be opened gives an empty array.
    static QByteArray hash(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                           : QByteArray();
    }
    // Templates go into dir_ and exported copies into work_, so a test can look at work_ alone to
    // see whether an export wrote something. Each test gets a new fixture object, and with it two
    // new folders that are removed at the end.
    QTemporaryDir dir_, work_;
    std::vector<std::unique_ptr<QByteArray>> buffers_;
};

TEST_F(UserReportTemplate, AFilledCopyKeepsTheFormulaAndStopsItsRow) {
    const QString tpl = templateFile();
    // Taken before the export, since the template must be filled as a copy.
    const QByteArray before = hash(tpl);
    // The sheet follows the path after an exclamation mark. Both it and the cell are given in
    // lower case here, and the export must still find Forma and C5.
    const ur::UserTemplateExport e = ur::ExportUserReportToTemplate(
        january(), tpl + QStringLiteral("!forma"), QStringLiteral("c5"), 2, false, work_.path(), QDate(2024, 2, 5));
    ASSERT_TRUE(e.ok) << e.message.toStdString();
    // The copy's name is the template's base name followed by the date as two digits each for
    // year, month and day: 2024-02-05 gives 240205.
    EXPECT_EQ(e.copy, work_.filePath(QStringLiteral("Forma240205.xlsx")));
    EXPECT_EQ(hash(tpl), before);
    const excel::WorkbookCells book = excel::ReadWorkbook(e.copy);
    const excel::SheetCells *s = book.sheet(QStringLiteral("Forma"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text(1, 1), QStringLiteral("Forma"));
    // The formula must survive as a formula; finding the value 2 in the cell would not be enough.
    EXPECT_TRUE(s->isFormula(5, 4));
    EXPECT_EQ(s->text(5, 3), QString());  // Suma2 of line 1 is empty
    EXPECT_EQ(s->text(5, 5), QString());  // after the formula: nothing
    EXPECT_EQ(s->text(6, 3), QStringLiteral("-200"));
    EXPECT_EQ(s->text(6, 4), QStringLiteral("-1300"));
    EXPECT_EQ(s->text(7, 3), QStringLiteral("-200"));
    EXPECT_EQ(s->text(7, 6), QStringLiteral("1234.56"));
    // Three rows are printed, so rows 5 to 7 are used and row 8 stays empty.
    EXPECT_EQ(s->text(8, 3), QString());
    EXPECT_EQ(book.sheet(QStringLiteral("Kita"))->text(6, 3), QString());
}

TEST_F(UserReportTemplate, TheBlockGoesIntoACopyFromTheCorner) {
    const QString tpl = templateFile();
    // B7 is the upper left corner: four report rows and five amounts fill B7 to F10.
    const ur::UserTemplateExport e = ur::ExportUserReportBlock(january(), tpl + QStringLiteral("!Forma"),
                                                               QStringLiteral("B7"), work_.path(), QDate(2024, 2, 5));
    ASSERT_TRUE(e.ok) << e.message.toStdString();
    const excel::WorkbookCells book = excel::ReadWorkbook(e.copy);
    const excel::SheetCells *s = book.sheet(QStringLiteral("Forma"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text(7, 2), QStringLiteral("1300"));
    EXPECT_EQ(s->text(8, 4), QStringLiteral("-1300"));
    EXPECT_EQ(s->text(9, 6), QStringLiteral("9"));  // the row not printed is in the block
    EXPECT_EQ(s->text(10, 2), QStringLiteral("2800"));
    EXPECT_EQ(s->text(10, 6), QStringLiteral("1234.56"));
    // D5 lies above the block, so its formula must still be there.
    EXPECT_TRUE(s->isFormula(5, 4));
    // Nothing to do for a report without rows.
    ur::UserReport empty = january();
    empty.rows.clear();
    const ur::UserTemplateExport none = ur::ExportUserReportBlock(empty, tpl + QStringLiteral("!Forma"),
                                                                  QStringLiteral("B7"), work_.path(), QDate(2024, 2, 5));
    // The result is not ok, yet the message is empty: a caller can tell that there was nothing to
    // export from a refusal, which brings a text.
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message, QString());
}

TEST_F(UserReportTemplate, RefusalsWriteNothing) {
    const QString tpl = templateFile();
    // A path without a sheet name and an empty path are refused alike, with the same message from
    // both export functions.
    for (const QString &path : {tpl, QString()}) {
        const ur::UserTemplateExport e =
            ur::ExportUserReportToTemplate(january(), path, QStringLiteral("C5"), 1, false, work_.path(), QDate(2024, 2, 5));
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(e.message, QStringLiteral("Neteisingai nurodėte Excel šablono parametrus."));
        const ur::UserTemplateExport b =
            ur::ExportUserReportBlock(january(), path, QStringLiteral("C5"), work_.path(), QDate(2024, 2, 5));
        EXPECT_EQ(b.message, QStringLiteral("Neteisingai nurodėte Excel šablono parametrus."));
    }
    // Here the parameters are well formed and the failure comes from the file itself, so a
    // different message is expected.
    const QString missing = dir_.filePath(QStringLiteral("Nera.xlsx"));
    const ur::UserTemplateExport e = ur::ExportUserReportToTemplate(january(), missing + QStringLiteral("!Forma"),
                                                                    QStringLiteral("C5"), 1, false, work_.path(),
                                                                    QDate(2024, 2, 5));
    EXPECT_FALSE(e.ok);
    // The message names the file without the sheet part. What follows the colon is the reason for
    // the failure, which the test leaves open.
    EXPECT_TRUE(e.message.startsWith(QStringLiteral("Excel šablono ") + missing + QStringLiteral(" užpildyti nepavyko: ")))
        << e.message.toStdString();
    // All the calls above share work_, so this one check covers each of the refusals, the missing
    // file included.
    EXPECT_TRUE(QDir(work_.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
