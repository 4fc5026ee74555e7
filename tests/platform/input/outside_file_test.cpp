#include "platform/input/outside_file.h"

#include "platform/dbf/dbf_table.h"
#include "platform/excel/template_filler.h"
#include "platform/excel/workbook_reader.h"
#include "platform/paradox/paradox_table.h"
#include "support/sparse_file.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::OverBoundFile;
using testsupport::OverBoundRefusal;
using testsupport::SparseFile;

TEST(OutsideFile, AFileOverTheBoundIsRefusedByNameAndBound) {
    QTemporaryDir dir;
    const QString over = OverBoundFile(dir.path(), QStringLiteral("israsas.txt"));
    ASSERT_FALSE(over.isEmpty());
    EXPECT_EQ(QFileInfo(over).size(), 256LL * 1024 * 1024 + 1);
    EXPECT_TRUE(input::ExceedsBound(over));
    EXPECT_EQ(input::SizeRefusal(over), OverBoundRefusal(over));
    // The bound itself, empty, one line, missing, a folder: not this refusal.
    for (const QString &path : {SparseFile(dir.path(), QStringLiteral("lygiai.txt"), input::kMaxOutsideFileBytes),
                                SparseFile(dir.path(), QStringLiteral("tuscias.txt"), 0),
                                SparseFile(dir.path(), QStringLiteral("eilute.txt"), 5, "1;2\r\n"),
                                dir.filePath(QStringLiteral("nera.txt")), dir.path(), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(input::ExceedsBound(path));
        EXPECT_TRUE(input::SizeRefusal(path).isEmpty());
    }
}

// The table and workbook readers refuse such a file before reading it, with
// its head that of a real file of their kind.
TEST(OutsideFile, EveryTableAndWorkbookReaderRefusesAFileOverTheBound) {
    QTemporaryDir dir;
    // A Paradox data file's head, a dBase head, a zip's.
    QByteArray paradoxHead(0x58, '\0');
    paradoxHead[0] = 0x20;
    paradoxHead[2] = 0x00;
    paradoxHead[3] = 0x08;
    paradoxHead[4] = 0x02;
    paradoxHead[5] = 0x02;
    QByteArray dbfHead(32, '\0');
    dbfHead[0] = 0x03;
    dbfHead[8] = 65;
    const QString db = OverBoundFile(dir.path(), QStringLiteral("Uzm05.db"), paradoxHead);
    const QString dbf = OverBoundFile(dir.path(), QStringLiteral("kasa.dbf"), dbfHead);
    const QString xlsx = OverBoundFile(dir.path(), QStringLiteral("kainos.xlsx"), QByteArray("PK\x03\x04", 4));
    const QString xls = OverBoundFile(dir.path(), QStringLiteral("kainos.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));

    paradox::Table p;
    EXPECT_FALSE(p.open(db));
    EXPECT_EQ(p.error(), OverBoundRefusal(db));
    dbf::Table d;
    EXPECT_FALSE(d.open(dbf));
    EXPECT_EQ(d.error(), OverBoundRefusal(dbf));
    dbf::Writer w;
    EXPECT_FALSE(w.open(dbf));
    EXPECT_EQ(w.error(), OverBoundRefusal(dbf));

    const QString tooLarge = QStringLiteral("Failas per didelis (daugiau nei 256 MB).");
    // Each throws the reader's error of too large a file, with the bound.
    const auto refused = [&](const char *what, const std::function<void()> &read) {
        SCOPED_TRACE(what);
        try {
            read();
            ADD_FAILURE() << "read";
        } catch (const excel::WorkbookReadError &e) {
            EXPECT_EQ(e.kind(), excel::WorkbookReadError::Kind::TooLarge);
            EXPECT_EQ(e.reason(), tooLarge);
        } catch (const excel::TemplateFillError &e) {
            EXPECT_EQ(e.kind(), excel::TemplateFillError::Kind::TooLarge);
            EXPECT_EQ(e.reason(), tooLarge);
        }
    };
    for (const QString &book : {xlsx, xls}) {
        SCOPED_TRACE(book.toStdString());
        refused("active sheet", [&] { excel::ReadActiveSheet(book); });
        refused("workbook", [&] { excel::ReadWorkbook(book); });
    }
    refused("template", [&] {
        excel::FillTemplate(xlsx, QStringLiteral("Lapas1"), {}, dir.filePath(QStringLiteral("kopija.xlsx")));
    });
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("kopija.xlsx"))));
}

}  // namespace
