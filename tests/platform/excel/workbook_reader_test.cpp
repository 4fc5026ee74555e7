/*
 * Reads workbooks through ReadActiveSheet and ReadWorkbook and checks the cells, or the kind of
 * the refusal, that come back. Workbooks come from the project's own writer, from packages zipped
 * here out of hand-made XML, and from fixture files beside the test program, which cover the old
 * binary format too. The fixture class holds the temporary directory and the helpers that put a
 * package together, each helper supplying one part of it. Beyond plain reading, the tests cover
 * the size limit, progress and stopping, a reader program that dies, damaged files and the text of
 * dates.
 */
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

#include <algorithm>

using excel::ReadActiveSheet;
using excel::WorkbookReadError;

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

// Its helpers build on one another: sheetXml, workbookXml and relsXml make the parts, zipFile
// packs them, and oneSheet joins these for the common case of a single sheet. The XML is kept to
// the least the reader needs, without content types or a main namespace.
class WorkbookReader : public ::testing::Test {
protected:
    QTemporaryDir dir_;

    QString path(const char *name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // A package with exactly the given parts.
    QString zipFile(const char *name, const Parts &parts) {
        const QString p = path(name);
        int err = 0;
        // A test may write the same name again in a loop; ZIP_TRUNCATE then starts the package
        // afresh.
        zip_t *z = zip_open(QFile::encodeName(p).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        EXPECT_NE(z, nullptr);
        for (const auto &part : parts) {
            // The bare pointer serves the libzip call below, while buffers_ takes over the
            // ownership on the next line.
            auto *data = new QByteArray(part.second);  // libzip reads it at close
            buffers_.emplace_back(data);
            zip_source_t *s = zip_source_buffer(z, data->constData(), zip_uint64_t(data->size()), 0);
            zip_file_add(z, part.first.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
        }
        EXPECT_EQ(zip_close(z), 0);
        return p;
    }

    // The sheets are named S1, S2 and so on with the ids rId1, rId2. activeTab counts from 0, so
    // workbookXml(3, 2) makes S3 the active one.
    static QByteArray workbookXml(int sheets, int activeTab) {
        QByteArray x = "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<bookViews><workbookView activeTab=\"" + QByteArray::number(activeTab) + "\"/></bookViews><sheets>";
        for (int i = 1; i <= sheets; ++i)
            x += "<sheet name=\"S" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i) +
                 "\" r:id=\"rId" + QByteArray::number(i) + "\"/>";
        return x + "</sheets></workbook>";
    }
    // For three sheets the ids come out as rId3, rId2, rId1, each with the target of its own
    // number. A reader that took the relationships by position would open the wrong sheet.
    static QByteArray relsXml(int sheets) {
        QByteArray x = "<Relationships>";
        for (int i = 1; i <= sheets; ++i)  // listed backwards: the id decides, not the order
            x += "<Relationship Id=\"rId" + QByteArray::number(sheets + 1 - i) + "\" Target=\"worksheets/sheet" +
                 QByteArray::number(sheets + 1 - i) + ".xml\"/>";
        return x + "</Relationships>";
    }
    static QByteArray sheetXml(const QByteArray &rows) { return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"; }

    // A one-sheet package with these rows and shared strings.
    QString oneSheet(const char *name, const QByteArray &rows, const QByteArray &shared = QByteArray()) {
        // The relationships list only the sheet, so the shared strings must be found without an
        // entry there.
        Parts parts{{"xl/workbook.xml", workbookXml(1, 0)},
                    {"xl/_rels/workbook.xml.rels", relsXml(1)},
                    {"xl/worksheets/sheet1.xml", sheetXml(rows)}};
        // Without shared strings the part is left out altogether, so a cell of type "s" then
        // points at nothing.
        if (!shared.isEmpty()) parts.append({"xl/sharedStrings.xml", "<sst>" + shared + "</sst>"});
        return zipFile(name, parts);
    }

    // Must outlast zip_close, since libzip reads the parts only then. After that the bytes are no
    // longer needed.
    std::vector<std::unique_ptr<QByteArray>> buffers_;
};

TEST_F(WorkbookReader, ReadsTheActiveSheetOfOurOwnWorkbook) {
    excel::Workbook book;
    excel::Sheet &first = book.addSheet(QStringLiteral("Pirmas"));
    // Row 2, column 4 is filled in both sheets, so reading the wrong one would show in the check
    // of that cell below.
    first.setText(2, 4, QStringLiteral("neturi būti skaitomas"));
    excel::Sheet &second = book.addSheet(QStringLiteral("Klientai"));
    second.setText(1, 1, QStringLiteral("Kontaktas"));
    second.setText(2, 3, QStringLiteral("UAB „Ąžuolas“"));
    second.setNumber(2, 4, 123456789);
    second.setNumber(2, 5, 12.5);
    // The spaces around the number are part of the text and must come back with it.
    second.setText(3, 4, QStringLiteral("  302222222 "));
    book.activateSheet(2);  // 1-based, as Excel counts sheets
    const QString p = path("own.xlsx");
    book.save(p);

    const excel::SheetCells cells = ReadActiveSheet(p);
    EXPECT_EQ(cells.text(1, 1), QStringLiteral("Kontaktas"));
    EXPECT_EQ(cells.text(2, 3), QStringLiteral("UAB „Ąžuolas“"));
    EXPECT_EQ(cells.text(2, 4), QStringLiteral("123456789"));
    EXPECT_EQ(cells.text(2, 5), QStringLiteral("12.5"));
    EXPECT_EQ(cells.text(3, 4), QStringLiteral("  302222222 "));
    // A cell that was never written reads as empty text and is no error.
    EXPECT_EQ(cells.text(4, 4), QString());
    // The last row of the active sheet; the first sheet ends at row 2.
    EXPECT_EQ(cells.lastRow(), 3);
}

TEST_F(WorkbookReader, ReadsEveryKindOfCellAsText) {
    // Row 1 holds one cell of each kind. Row 2 gives no references at all, so its row and columns
    // must follow from the order of the elements. In the shared strings the first carries a
    // phonetic reading in rPh and the second is split into two runs.
    const QString p = oneSheet(
        "kinds.xlsx",
        "<row r=\"1\">"
        "<c r=\"A1\" t=\"s\"><v>1</v></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>Vidinis</t></is></c>"
        "<c r=\"C1\" t=\"b\"><v>1</v></c>"
        "<c r=\"D1\" t=\"b\"><v>0</v></c>"
        "<c r=\"E1\" t=\"str\"><f>A1&amp;B1</f><v>Sujungta</v></c>"
        "<c r=\"F1\"><f>2*3</f><v>6</v></c>"
        "<c r=\"G1\"><v>1.23456789E8</v></c>"
        "<c r=\"H1\"><v>0.30000000000000004</v></c>"
        "<c r=\"I1\"><v>-7</v></c>"
        "<c r=\"J1\" t=\"e\"><v>#N/A</v></c>"
        "<c r=\"K1\" t=\"s\"><v>0</v></c>"
        "</row>"
        "<row><c><v>5</v></c><c t=\"inlineStr\"><is><r><t>a_x000D_</t></r><r><t>b</t></r></is></c></row>",
        "<si><t>Pirmas</t><rPh><t>skaitymas</t></rPh></si><si><r><t>Ant</t></r><r><t>ras</t></r></si>");
    const excel::SheetCells cells = ReadActiveSheet(p);
    // The shared index counts from 0: A1 has 1 and gets "Ant" + "ras" joined, K1 has 0 and gets
    // "Pirmas" without the reading from rPh. 1.23456789E8 comes out without an exponent, and
    // 0.30000000000000004 loses the noise of binary fractions and reads 0.3.
    const char *expected[] = {"Antras",    "Vidinis", "TRUE", "FALSE", "Sujungta", "6",
                              "123456789", "0.3",     "-7",   "#N/A",  "Pirmas"};
    for (int column = 1; column <= 11; ++column)
        EXPECT_EQ(cells.text(1, column), QString::fromUtf8(expected[column - 1])) << column;
    EXPECT_EQ(cells.text(2, 1), QStringLiteral("5"));
    // The escape _x000D_ stands for a carriage return, and the two runs are joined without
    // anything between them.
    EXPECT_EQ(cells.text(2, 2), QStringLiteral("a\rb"));
}

// Every case names the kind of refusal it expects, so that a damaged file, a missing one and one
// that is too large are told apart for the user. All the files are written before the first read.
TEST_F(WorkbookReader, RefusesWhatItCannotReadWithTheReason) {
    using K = WorkbookReadError::Kind;
    QFile text(path("text.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Kodas;Pavadinimas\n");
    text.close();
    QFile ole(path("ole.xlsx"));
    ASSERT_TRUE(ole.open(QIODevice::WriteOnly));
    // 8 bytes and 504 zeros make 512. The name says .xlsx, so the reader has to judge by the
    // content to answer Protected.
    ole.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'));
    ole.close();
    QFile empty(path("empty.xlsx"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    // The limit is the usual one except in the last case, where a sheet of 4096 spaces meets a
    // limit of 1024 bytes.
    struct Case {
        const char *name;
        QString file;
        K kind;
        qint64 limit;
    } cases[] = {
        {"missing", path("nera.xlsx"), K::Missing, excel::kMaxWorkbookPartBytes},
        {"empty file", path("empty.xlsx"), K::Unreadable, excel::kMaxWorkbookPartBytes},
        {"plain text", path("text.xlsx"), K::Unreadable, excel::kMaxWorkbookPartBytes},
        {"encrypted or old", path("ole.xlsx"), K::Protected, excel::kMaxWorkbookPartBytes},
        {"zip of something else", zipFile("other.xlsx", {{"word/document.xml", "<w/>"}}), K::Unreadable,
         excel::kMaxWorkbookPartBytes},
        {"no sheets",
         zipFile("nosheet.xlsx", {{"xl/workbook.xml", workbookXml(0, 0)}, {"xl/_rels/workbook.xml.rels", relsXml(0)}}),
         K::NoSheet, excel::kMaxWorkbookPartBytes},
        {"sheet part missing",
         zipFile("nopart.xlsx", {{"xl/workbook.xml", workbookXml(1, 0)}, {"xl/_rels/workbook.xml.rels", relsXml(1)}}),
         K::Unreadable, excel::kMaxWorkbookPartBytes},
        {"broken xml", oneSheet("badxml.xlsx", "<row r=\"1\"><c r=\"A1\"><v>1</v></row>"), K::Unreadable,
         excel::kMaxWorkbookPartBytes},
        {"bad shared index", oneSheet("badindex.xlsx", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>"),
         K::Unreadable, excel::kMaxWorkbookPartBytes},
        {"bad reference", oneSheet("badref.xlsx", "<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>"), K::Unreadable,
         excel::kMaxWorkbookPartBytes},
        {"part beyond the limit", oneSheet("big.xlsx", QByteArray(4096, ' ')), K::TooLarge, 1024},
    };
    for (const Case &c : cases) {
        try {
            // Each case must throw. A read that succeeds is recorded as a failure under its name,
            // and the loop goes on to the next case.
            ReadActiveSheet(c.file, c.limit);
            ADD_FAILURE() << c.name << " was read";
        } catch (const WorkbookReadError &e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.reason().toStdString();
            EXPECT_FALSE(e.reason().isEmpty()) << c.name;
        }
    }
}

// Tab 2 counted from 0 is the third sheet, whose id is rId3. That relationship is listed first, so
// the 3 in A1 appears only if the id is followed.
TEST_F(WorkbookReader, FollowsTheActiveTabThroughTheRelationships) {
    const QString p = zipFile("tabs.xlsx", {{"xl/workbook.xml", workbookXml(3, 2)},
                                            {"xl/_rels/workbook.xml.rels", relsXml(3)},
                                            {"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")},
                                            {"xl/worksheets/sheet2.xml", sheetXml("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>")},
                                            {"xl/worksheets/sheet3.xml", sheetXml("<row r=\"1\"><c r=\"A1\"><v>3</v></c></row>")}});
    EXPECT_EQ(ReadActiveSheet(p).text(1, 1), QStringLiteral("3"));
}

// Parts that unpack beyond the limit (the sheet alone, or the sheet and its
// strings together) are refused from the package's directory at once,
// however little the file weighs.
TEST_F(WorkbookReader, AWorkbookOverTheCapIsRefusedAtOnce) {
    const qint64 cap = excel::kMaxWorkbookPartBytes;
    const QByteArray rows = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    // The paddings are bytes added to each part. In the second case either part alone is within
    // the cap, and only the sum, cap / 2 + 1 + cap / 2, passes it.
    struct Case {
        const char *name;
        qint64 sheetPadding;
        qint64 sharedPadding;
    } cases[] = {
        {"a sheet over the cap", cap + 1, 0},
        {"sheet and strings together over the cap", cap / 2 + 1, cap / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Spaces after the root element are still well-formed XML, and so long a run of one
        // character packs into very little.
        Parts parts{{"xl/workbook.xml", workbookXml(1, 0)},
                    {"xl/_rels/workbook.xml.rels", relsXml(1)},
                    {"xl/worksheets/sheet1.xml", sheetXml(rows) + QByteArray(c.sheetPadding, ' ')}};
        if (c.sharedPadding) parts.append({"xl/sharedStrings.xml", "<sst/>" + QByteArray(c.sharedPadding, ' ')});
        const QString p = zipFile("big.xlsx", parts);
        // The package is on disk by now, so tens of megabytes can be let go before the read is
        // timed.
        buffers_.clear();
        // The file must stay below 1 MiB, which shows that its own size could not have led to the
        // refusal.
        EXPECT_LT(QFileInfo(p).size(), 1 << 20);
        // The time limit below stands for the refusal coming before the parts are unpacked and
        // parsed.
        QElapsedTimer timer;
        timer.start();
        try {
            ReadActiveSheet(p);
            ADD_FAILURE() << "read";
        } catch (const WorkbookReadError &e) {
            EXPECT_EQ(e.kind(), WorkbookReadError::Kind::TooLarge);
            // The message names the cap as 64 MB, so a change of kMaxWorkbookPartBytes has to
            // change this text as well.
            EXPECT_EQ(e.reason(), QStringLiteral("Darbo knyga per didelė: lapas ir jo tekstai išskleisti viršija 64 MB."));
        }
        EXPECT_LT(timer.elapsed(), 1000);
    }
}

// A long read reports how far it is, and stops when told to.
TEST_F(WorkbookReader, ABigSheetReportsProgressAndCanBeStopped) {
    // The cells carry no references, so their columns follow from their order. Every row also uses
    // the one shared string, which brings the string table into the read.
    QByteArray rows;
    for (int r = 1; r <= 20000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(r) + "</v></c><c t=\"s\"><v>0</v></c></row>";
    const QString p = oneSheet("rows.xlsx", rows, "<si><t>Tekstas</t></si>");
    QList<qint64> seen;
    qint64 total = 0;
    // The callback gets the amount done and the whole, and returns true to go on.
    const excel::SheetCells cells = ReadActiveSheet(p, excel::kMaxWorkbookPartBytes, [&](qint64 done, qint64 all) {
        seen << done;
        total = all;
        return true;
    });
    EXPECT_EQ(cells.lastRow(), 20000);
    // Several reports must come during the read, not just one at its end; ASSERT also guards the
    // call to last() on an empty list.
    ASSERT_GT(seen.size(), 3);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.last(), total);
    int calls = 0;
    try {
        // The first call answers 1 < 2 and the read goes on; the second answers 2 < 2, which is
        // false and stops it. The count of 2 checked below shows that the callback is not called
        // again after that.
        ReadActiveSheet(p, excel::kMaxWorkbookPartBytes, [&](qint64, qint64) { return ++calls < 2; });
        ADD_FAILURE() << "not stopped";
    } catch (const WorkbookReadError &e) {
        EXPECT_EQ(e.kind(), WorkbookReadError::Kind::Cancelled);
    }
    EXPECT_EQ(calls, 2);
}

// The old format is read by a program of its own: whatever happens to it
// (here it dies of a segmentation fault) is a damaged workbook, not the end
// of this process.
TEST_F(WorkbookReader, AnOldWorkbookThatKillsItsReaderIsADamagedWorkbook) {
    // The fixtures are looked for beside the test program and not in the working directory, so
    // they must be put there before the test is run.
    const QString xls = QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/refdata/clients.xls");
    ASSERT_TRUE(QFileInfo(xls).isFile());
    // First the file is read with the usual program. This shows that the refusal below comes from
    // the script and not from the workbook.
    EXPECT_EQ(ReadActiveSheet(xls).text(1, 4), QStringLiteral("Įmonės kodas"));

    const QString crashing = path("crash.sh");
    QFile script(crashing);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script puts out four bytes before it kills itself, so the reader sees the start of an
    // answer and then the death of the program.
    script.write("#!/bin/sh\nprintf 'XLS1'\nkill -SEGV $$\n");
    script.close();
    // Without the right to execute, the script would not start at all, and that is a different
    // failure from dying midway.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    excel::setBinaryReaderProgram(crashing);
    // The setting holds for the whole process. The destructor puts the default back on every way
    // out of the test, so later tests read .xls files as usual.
    struct Reset {
        ~Reset() { excel::setBinaryReaderProgram(QString()); }
    } reset;
    QElapsedTimer timer;
    timer.start();
    try {
        ReadActiveSheet(xls);
        ADD_FAILURE() << "read";
    } catch (const WorkbookReadError &e) {
        EXPECT_EQ(e.kind(), WorkbookReadError::Kind::Unreadable);
        EXPECT_EQ(e.reason(), QStringLiteral("Darbo knyga sugadinta: skaitymas nutrūko."));
    }
    // A dead program must be noticed by its end and not by a long wait.
    EXPECT_LT(timer.elapsed(), 5000);
}

// Workbooks with bytes changed at random, of both formats: each read ends
// with cells or a refusal, never with this process.
TEST_F(WorkbookReader, MutatedWorkbooksEndInCellsOrARefusal) {
    excel::Workbook book;
    excel::Sheet &sheet = book.addSheet(QStringLiteral("Klientai"));
    for (int r = 1; r <= 40; ++r) {
        sheet.setText(r, 1, QStringLiteral("Klientas %1").arg(r));
        sheet.setNumber(r, 2, r * 1.5);
    }
    book.save(path("good.xlsx"));
    const QString xls = QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/refdata/clients.xls");
    // An .xls is read by a separate program in each round, so it gets far fewer rounds than the
    // .xlsx.
    const struct {
        QString source;
        const char *extension;
        int rounds;
    } formats[] = {{path("good.xlsx"), "xlsx", 2000}, {xls, "xls", 150}};
    // The fixed seed gives the same changes in every run, so a failure can be repeated. Both
    // formats draw from the one generator, so changing the rounds of the first also changes the
    // damage done to the second.
    QRandomGenerator g(27);
    for (const auto &f : formats) {
        QFile in(f.source);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray good = in.readAll();
        int read = 0, refused = 0;
        for (int round = 0; round < f.rounds; ++round) {
            // Every round starts again from the good bytes, so the damage does not build up from
            // round to round.
            QByteArray bytes = good;
            // bounded(6) gives 0 to 5, so 1 to 6 bytes are touched.
            for (int i = 1 + int(g.bounded(6)); i > 0; --i) {
                const int at = int(g.bounded(bytes.size()));
                // Half of the changes put in a random byte, the other half flip a single bit. A
                // random byte may equal the old one, so a file may also come out unchanged.
                if (g.bounded(2)) bytes[at] = char(g.bounded(256));
                else bytes[at] = char(bytes[at] ^ (1 << g.bounded(8)));
            }
            // The extension is that of the source. Each round overwrites the same file, truncated
            // first so that nothing of the last round remains.
            const QString p = path("m.") + QLatin1String(f.extension);
            QFile out(p);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
            out.close();
            try {
                // Cells and a WorkbookReadError are both fine. An exception of another type is not
                // caught here and fails the test.
                ReadActiveSheet(p);
                ++read;
            } catch (const WorkbookReadError &) {
                ++refused;
            }
        }
        EXPECT_EQ(read + refused, f.rounds) << f.extension;
    }
}

}  // namespace

namespace {

// The path is built from the place of the test program, so the fixtures must lie beside it.
QString workbookFixture(const char *name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/exchange/") + QString::fromLatin1(name);
}

}  // namespace

// Every sheet of the same workbook in both formats: names, the active one,
// formula cells marked (with the value they were saved with, or none),
// the date cell read as a date, texts and numbers as the active-sheet reader
// reads them.
TEST_F(WorkbookReader, ReadsEverySheetWithFormulaMarksAndDatesInBothFormats) {
    // The same expectations run over both files, so the two readers cannot drift apart unnoticed.
    for (const char *file : {"ledger_operations.xlsx", "ledger_operations.xls"}) {
        SCOPED_TRACE(file);
        const excel::WorkbookCells book = excel::ReadWorkbook(workbookFixture(file));
        EXPECT_EQ(book.names, (QStringList{QStringLiteral("Statyba"), QStringLiteral("Remontas"), QStringLiteral("Kita")}));
        EXPECT_EQ(book.active, 0);
        ASSERT_EQ(book.sheets.size(), 3);
        const excel::SheetCells &s = book.sheets.at(0);
        EXPECT_EQ(s.text(1, 3), QStringLiteral("2024.01.31"));  // a date cell
        EXPECT_EQ(s.text(1, 4), QStringLiteral("2024-02-29"));  // texts stay texts
        EXPECT_EQ(s.text(1, 6), QStringLiteral("2024.04.30"));
        EXPECT_EQ(s.text(3, 1), QStringLiteral("57"));
        EXPECT_EQ(s.text(5, 1), QStringLiteral("6012"));
        EXPECT_EQ(s.text(6, 1), QStringLiteral("6013"));
        EXPECT_EQ(s.text(5, 3), QStringLiteral("1.5"));
        EXPECT_EQ(s.text(6, 4), QStringLiteral("0.004"));
        // The formulas fill columns 3 to 5 of row 8. The row above and the cells on either side of
        // the block hold none, which would show a mark set one place off.
        for (int column = 3; column <= 5; ++column) {
            EXPECT_TRUE(s.isFormula(8, column)) << column;
            EXPECT_FALSE(s.isFormula(7, column)) << column;
        }
        EXPECT_FALSE(s.isFormula(8, 1));
        EXPECT_FALSE(s.isFormula(8, 6));
        // Ours are saved with their values; xlwt leaves them to be computed.
        if (QByteArray(file).endsWith("xlsx")) EXPECT_EQ(s.text(8, 3), QStringLiteral("2.1"));
        // The name is matched without regard to case. The result points into book.sheets, so it is
        // valid only as long as the book is.
        EXPECT_EQ(book.sheet(QStringLiteral("remontas")), &book.sheets.at(1));
        // Sheets are counted from 0 here, so 3 is one past the last of the three and gives null.
        EXPECT_EQ(book.sheet(3), nullptr);
        EXPECT_EQ(book.sheet(QStringLiteral("Nėra")), nullptr);
        EXPECT_EQ(book.sheets.at(1).text(5, 5), QStringLiteral("0.5"));
        EXPECT_EQ(book.sheets.at(2).text(1, 1), QStringLiteral("9"));
    }
    // The active-sheet reader reads as it did: the date cell's number, no marks.
    const excel::SheetCells first = ReadActiveSheet(workbookFixture("ledger_operations.xlsx"));
    // ReadWorkbook gives this same cell as a date; the active-sheet reader keeps the stored serial
    // number.
    EXPECT_EQ(first.text(1, 3), QStringLiteral("45322"));
    EXPECT_FALSE(first.isFormula(8, 3));
}

// Which formats are dates, the active tab and the 1904 system of an .xlsx,
// and the limit counting every sheet.
TEST_F(WorkbookReader, DateFormatsAndTheLimitOverEverySheet) {
    // A cell's s counts the xf entries from 0. So 1 is the custom date, 2 a number with a quoted
    // unit, 3 elapsed hours, 4 a date with time, 5 and 6 the built-in formats 22 and 14, which
    // need no numFmt of their own.
    const QByteArray styles =
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy/mm/dd\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00&quot; d.&quot;\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"[h]:mm\"/><numFmt numFmtId=\"167\" formatCode=\"d/m/yy\\ h:mm\"/>"
        "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/>"
        "<xf numFmtId=\"167\"/><xf numFmtId=\"22\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    // F1 and G1 have a date style and still must not become dates: F1 is a shared string, and -1
    // lies before the first day. H1 is a formula whose saved value is shown as a date.
    const QByteArray row = "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45322</v></c><c r=\"B1\" s=\"2\"><v>45322</v></c>"
                           "<c r=\"C1\" s=\"3\"><v>1.5</v></c><c r=\"D1\" s=\"4\"><v>45322.75</v></c>"
                           "<c r=\"E1\" s=\"5\"><v>45322</v></c><c r=\"F1\" s=\"6\" t=\"s\"><v>0</v></c>"
                           "<c r=\"G1\" s=\"6\"><v>-1</v></c><c r=\"H1\" s=\"6\"><f>TODAY()</f><v>45322</v></c></row>";
    QByteArray book = workbookXml(2, 1);
    // workbookPr goes in front of bookViews, as the schema orders them, and switches the whole
    // workbook to the 1904 system.
    book.replace("<bookViews>", "<workbookPr date1904=\"1\"/><bookViews>");
    const QString p = zipFile("dates.xlsx", {{"xl/workbook.xml", book},
                                             {"xl/_rels/workbook.xml.rels", relsXml(2)},
                                             {"xl/styles.xml", styles},
                                             {"xl/sharedStrings.xml", "<sst><si><t>tekstas</t></si></sst>"},
                                             {"xl/worksheets/sheet1.xml", sheetXml(row)},
                                             {"xl/worksheets/sheet2.xml", sheetXml(row)}});
    const excel::WorkbookCells read = excel::ReadWorkbook(p);
    EXPECT_EQ(read.active, 1);
    EXPECT_EQ(read.names, (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
    // The second sheet is checked because activeTab is 1; both have the same row.
    const excel::SheetCells &s = read.sheets.at(1);
    // 1904 system: serial 45322 is four years and a day later than in 1900's.
    EXPECT_EQ(s.text(1, 1), QStringLiteral("2028.02.01"));
    EXPECT_EQ(s.text(1, 2), QStringLiteral("45322"));  // " d." in quotes is no day
    EXPECT_EQ(s.text(1, 3), QStringLiteral("1.5"));    // elapsed hours, no date
    // The fraction .75 of a day is 18 hours.
    EXPECT_EQ(s.text(1, 4), QStringLiteral("2028.02.01 18:00:00"));
    EXPECT_EQ(s.text(1, 5), QStringLiteral("2028.02.01"));  // midnight shows no time
    EXPECT_EQ(s.text(1, 6), QStringLiteral("tekstas"));
    // A serial that gives no date falls back to the plain number, so the value is not lost.
    EXPECT_EQ(s.text(1, 7), QStringLiteral("-1"));  // no date Excel can show
    EXPECT_EQ(s.text(1, 8), QStringLiteral("2028.02.01"));
    EXPECT_TRUE(s.isFormula(1, 8));

    const QByteArray one = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    // Each sheet part has 85 bytes of XML and 900 spaces, 985 in all. One is below the limit of
    // 1500 used below, the two together make 1970 and pass it.
    const QString big = zipFile("big.xlsx", {{"xl/workbook.xml", workbookXml(2, 0)},
                                             {"xl/_rels/workbook.xml.rels", relsXml(2)},
                                             {"xl/worksheets/sheet1.xml", sheetXml(one) + QByteArray(900, ' ')},
                                             {"xl/worksheets/sheet2.xml", sheetXml(one) + QByteArray(900, ' ')}});
    // This reader unpacks just the active sheet, so the other one does not count towards the
    // limit.
    EXPECT_NO_THROW(ReadActiveSheet(big, 1500));
    try {
        excel::ReadWorkbook(big, 1500);
        ADD_FAILURE() << "read";
    } catch (const WorkbookReadError &e) {
        EXPECT_EQ(e.kind(), WorkbookReadError::Kind::TooLarge);
    }
}

TEST_F(WorkbookReader, SerialDatesAsExcelShowsThem) {
    // The serials sit at the edges. 60 is the leap day Excel gives the year 1900, which the
    // calendar did not have, so the days on either side of it are checked as well. 0 is the first
    // day of the 1904 system. The half of 45322.5 is noon, shown only when the time is asked for.
    // 2958465 is the last day with a text; the one after it and a negative serial give an empty
    // text.
    struct Case {
        double serial;
        bool date1904;
        bool withTime;
        const char *text;
    } cases[] = {
        {45322, false, false, "2024.01.31"}, {1, false, false, "1900.01.01"},   {59, false, false, "1900.02.28"},
        {60, false, false, "1900.02.29"},    {61, false, false, "1900.03.01"},  {0, true, false, "1904.01.01"},
        {45322.5, false, true, "2024.01.31 12:00:00"}, {45322.5, false, false, "2024.01.31"},
        {2958465, false, false, "9999.12.31"}, {2958466, false, false, ""},     {-0.5, false, false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(excel::SerialDateText(c.serial, c.date1904, c.withTime), QString::fromLatin1(c.text)) << c.serial;
}
