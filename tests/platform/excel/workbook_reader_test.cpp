#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

using excel::ReadActiveSheet;
using excel::WorkbookReadError;

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

class WorkbookReader : public ::testing::Test {
protected:
    QTemporaryDir dir_;

    QString path(const char *name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // A package with exactly the given parts.
    QString zipFile(const char *name, const Parts &parts) {
        const QString p = path(name);
        int err = 0;
        zip_t *z = zip_open(QFile::encodeName(p).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        EXPECT_NE(z, nullptr);
        for (const auto &part : parts) {
            auto *data = new QByteArray(part.second);  // libzip reads it at close
            buffers_.emplace_back(data);
            zip_source_t *s = zip_source_buffer(z, data->constData(), zip_uint64_t(data->size()), 0);
            zip_file_add(z, part.first.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
        }
        EXPECT_EQ(zip_close(z), 0);
        return p;
    }

    static QByteArray workbookXml(int sheets, int activeTab) {
        QByteArray x = "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<bookViews><workbookView activeTab=\"" + QByteArray::number(activeTab) + "\"/></bookViews><sheets>";
        for (int i = 1; i <= sheets; ++i)
            x += "<sheet name=\"S" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i) +
                 "\" r:id=\"rId" + QByteArray::number(i) + "\"/>";
        return x + "</sheets></workbook>";
    }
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
        Parts parts{{"xl/workbook.xml", workbookXml(1, 0)},
                    {"xl/_rels/workbook.xml.rels", relsXml(1)},
                    {"xl/worksheets/sheet1.xml", sheetXml(rows)}};
        if (!shared.isEmpty()) parts.append({"xl/sharedStrings.xml", "<sst>" + shared + "</sst>"});
        return zipFile(name, parts);
    }

    std::vector<std::unique_ptr<QByteArray>> buffers_;
};

TEST_F(WorkbookReader, ReadsTheActiveSheetOfOurOwnWorkbook) {
    excel::Workbook book;
    excel::Sheet &first = book.addSheet(QStringLiteral("Pirmas"));
    first.setText(2, 4, QStringLiteral("neturi būti skaitomas"));
    excel::Sheet &second = book.addSheet(QStringLiteral("Klientai"));
    second.setText(1, 1, QStringLiteral("Kontaktas"));
    second.setText(2, 3, QStringLiteral("UAB „Ąžuolas“"));
    second.setNumber(2, 4, 123456789);
    second.setNumber(2, 5, 12.5);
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
    EXPECT_EQ(cells.text(4, 4), QString());
    EXPECT_EQ(cells.lastRow(), 3);
}

TEST_F(WorkbookReader, ReadsEveryKindOfCellAsText) {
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
    const char *expected[] = {"Antras",    "Vidinis", "TRUE", "FALSE", "Sujungta", "6",
                              "123456789", "0.3",     "-7",   "#N/A",  "Pirmas"};
    for (int column = 1; column <= 11; ++column)
        EXPECT_EQ(cells.text(1, column), QString::fromUtf8(expected[column - 1])) << column;
    EXPECT_EQ(cells.text(2, 1), QStringLiteral("5"));
    EXPECT_EQ(cells.text(2, 2), QStringLiteral("a\rb"));
}

TEST_F(WorkbookReader, RefusesWhatItCannotReadWithTheReason) {
    using K = WorkbookReadError::Kind;
    QFile text(path("text.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Kodas;Pavadinimas\n");
    text.close();
    QFile ole(path("ole.xlsx"));
    ASSERT_TRUE(ole.open(QIODevice::WriteOnly));
    ole.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'));
    ole.close();
    QFile empty(path("empty.xlsx"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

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
            ReadActiveSheet(c.file, c.limit);
            ADD_FAILURE() << c.name << " was read";
        } catch (const WorkbookReadError &e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.reason().toStdString();
            EXPECT_FALSE(e.reason().isEmpty()) << c.name;
        }
    }
}

TEST_F(WorkbookReader, FollowsTheActiveTabThroughTheRelationships) {
    const QString p = zipFile("tabs.xlsx", {{"xl/workbook.xml", workbookXml(3, 2)},
                                            {"xl/_rels/workbook.xml.rels", relsXml(3)},
                                            {"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")},
                                            {"xl/worksheets/sheet2.xml", sheetXml("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>")},
                                            {"xl/worksheets/sheet3.xml", sheetXml("<row r=\"1\"><c r=\"A1\"><v>3</v></c></row>")}});
    EXPECT_EQ(ReadActiveSheet(p).text(1, 1), QStringLiteral("3"));
}

}  // namespace
