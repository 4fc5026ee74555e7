// The goods lists of a stock balance report against golden files: Empirija
// modes 1 to 3 (Š as the DOS byte 0xF6 in 1 and 2, unchanged in 3; "0;"
// without a price), Astera from the balances at a date and at detailed
// prices (its group rows left out); the checks in their order; the code
// range; the goods read in one statement on the key; the file written whole.
#include "exchange/exports/goods_list_export.h"

#include "platform/db/folder.h"
#include "stock/open_requests.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads a golden file as raw bytes, so code page and line ends are compared too. A file that does
// not open fails the test and yields no bytes; EXPECT is used because ASSERT cannot leave a
// function that returns a value.
QByteArray fixtureBytes(const char *name) {
    QFile f(testsupport::fixturePath(QStringLiteral("exchange/") + QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Holds four goods and two hand-made reports over them, one of balances at a date (source 1) and
// one at detailed prices (source 2). build() turns a report into the bytes of the file, which the
// tests compare with golden files or literal text.
class GoodsListExportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        db::Folder::emptyTable(dataFolder(), QStringLiteral("prekes.db"));
        add({{"PrKodas", 101}, {"PrPav", QStringLiteral("Šaldytuvas")}, {"Vienet", "vnt"}, {"PVMKodas", 1}, {"KainaSuPVM", 121.5}});
        // Has neither a price nor a VAT code: the case where the list must write "0;" for the
        // price.
        add({{"PrKodas", 102}, {"PrPav", QStringLiteral("Ąžuolas")}, {"Vienet", "kub"}});
        add({{"PrKodas", 103}, {"PrPav", QStringLiteral("Varžtas")}, {"Vienet", "vnt"}, {"PVMKodas", 0}, {"KainaSuPVM", 2}});
        // Stands in no report, so it shows that the list follows the report rows and not the goods
        // table.
        add({{"PrKodas", 104}, {"PrPav", "Nerodoma"}, {"Vienet", "vnt"}});
        atDate.source = 1;
        atDate.dataFolder = dataFolder();
        // One department at both ends, because the Astera list refuses a report over several.
        atDate.departmentFrom = atDate.departmentTo = 2;
        // Each balance is held as a number and as text. The Empirija list of mode 3 writes 1.5 and
        // not 1.50, so it uses the number.
        atDate.rows = {{101, 3, "3.00", "100.00"}, {102, 1.5, "1.50", "20.00"}, {103, 0.25, "0.25", "1.65"}};
        detailed.source = 2;
        detailed.dataFolder = dataFolder();
        detailed.departmentFrom = detailed.departmentTo = 4;
        // The rows with code 0 are group rows; they have no goods behind them and must leave no
        // line in the file.
        detailed.rows = {{0, 0, "", ""}, {101, 2, "2.000", "95.50"}, {0, 0, "", ""}, {103, 10, "10.000", "1.20"}};
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const testsupport::FieldValues &row) { testsupport::InsertRow(dataFolder(), QStringLiteral("prekes.db"), row); }
    // The default bounds, -1 to the largest 32-bit integer, let every code of the fixture through.
    // The source passed is the one of the report itself, so a refusal here is a failure of the
    // test.
    QByteArray build(exchange::GoodsListKind kind, int mode, const stock::GoodsExportRows &rows, qint64 from = -1,
                     qint64 to = 2147483647) {
        const exchange::GoodsListBuild b = exchange::BuildGoodsList(kind, rows.source, mode, &rows, from, to);
        EXPECT_TRUE(b.refusal.isEmpty()) << b.refusal.toStdString();
        return exchange::GoodsListBytes(b.lines);
    }
    QTemporaryDir work_;
    stock::GoodsExportRows atDate, detailed;
};

TEST_F(GoodsListExportTest, EmpirijaModesAgainstGoldenFiles) {
    using exchange::GoodsListKind;
    EXPECT_EQ(build(GoodsListKind::Empirija, 1, atDate), fixtureBytes("goods_list_empirija_1.txt"));
    EXPECT_EQ(build(GoodsListKind::Empirija, 2, atDate), fixtureBytes("goods_list_empirija_2.txt"));
    EXPECT_EQ(build(GoodsListKind::Empirija, 3, atDate), fixtureBytes("goods_list_empirija_3.txt"));
}

TEST_F(GoodsListExportTest, AsteraFromBothReportsAgainstGoldenFiles) {
    using exchange::GoodsListKind;
    EXPECT_EQ(build(GoodsListKind::Astera, 1, atDate), fixtureBytes("goods_list_astera_5.txt"));
    EXPECT_EQ(build(GoodsListKind::Astera, 2, detailed), fixtureBytes("goods_list_astera_6.txt"));
}

TEST_F(GoodsListExportTest, TheCodeRangeBoundsIncluded) {
    const QByteArray bytes = build(exchange::GoodsListKind::Empirija, 3, atDate, 102, 103);
    // The bytes C0 and FE are Ą and ž in the Windows Baltic code page. Goods 102 shows 0 for its
    // missing price, 103 its price 2, and 101 is outside the range.
    EXPECT_EQ(bytes, QByteArray("\xC0\xFEuolas;102;102;0;kub;0;;1.5;\r\nVar\xFEtas;103;103;2;vnt;0;;0.25;\r\n"));
    // Goods 104 is in the range and in the goods table but has no balance row, so the list is
    // empty and still not refused.
    EXPECT_TRUE(build(exchange::GoodsListKind::Empirija, 3, atDate, 104, 200).isEmpty());
}

TEST_F(GoodsListExportTest, TheChecksInTheirOrder) {
    using exchange::BuildGoodsList;
    using exchange::GoodsListKind;
    // A false report passes no report at all, and a false oneDepartment widens it to departments 1
    // to 3. Several cases break two rules at once, and the expected text shows which is checked
    // first: the missing report before the mode, then for Astera the departments before the mode.
    struct Case {
        GoodsListKind kind;
        int source, mode;
        bool report, oneDepartment;
        const char *refusal;
        bool modeMissing;
    } cases[] = {
        {GoodsListKind::Empirija, 1, 0, false, true,
         "Nesuformuota atsargų likučių datai ataskaita!\nModulis: Atsargos. Ataskaitos->Atsargų likučiai datai", false},
        {GoodsListKind::Astera, 1, 1, false, false,
         "Nesuformuota atsargų likučių datai ataskaita!\nModulis: Atsargos. Ataskaitos->Atsargų likučiai datai", false},
        {GoodsListKind::Astera, 2, 1, false, true,
         "Nesuformuota atsargų likučių datai (detaliomis kainomis) ataskaita!\nModulis: Atsargos. "
         "Ataskaitos->Atsargų likučiai datai. {Kaina: \"Visos kainos\"}",
         false},
        {GoodsListKind::Astera, 1, 0, true, false,
         "Pasirinktas daugiau nei vienas padalinys!\nPasirinkite tik vieną padalinį.", false},
        {GoodsListKind::Astera, 1, 0, true, true, "Pasirinkite duomenų perkėlimo būdą.", true},
        {GoodsListKind::Astera, 1, 3, true, true, "Pasirinkite duomenų perkėlimo būdą.", true},
        // Empirija reads many departments.
        {GoodsListKind::Empirija, 1, 0, true, false, "Pasirinkite duomenų perkėlimo būdą.", true},
        {GoodsListKind::Empirija, 1, 3, true, false, "", false},
    };
    for (const Case &c : cases) {
        stock::GoodsExportRows rows = atDate;
        // The copy takes the source of the case, so that a report of the wrong kind is not what
        // refuses it.
        rows.source = c.source;
        if (!c.oneDepartment) {
            rows.departmentFrom = 1;
            rows.departmentTo = 3;
        }
        const exchange::GoodsListBuild b = BuildGoodsList(c.kind, c.source, c.mode, c.report ? &rows : nullptr, -1, 2147483647);
        EXPECT_EQ(b.refusal, QString::fromUtf8(c.refusal)) << c.refusal;
        // The flag separates a mode not chosen from the other refusals, which leave it false.
        EXPECT_EQ(b.modeMissing, c.modeMissing) << c.refusal;
        // A refused list carries no lines; an accepted one has a line for each of the three
        // balance rows.
        EXPECT_EQ(b.lines.size(), b.refusal.isEmpty() ? 3 : 0) << c.refusal;
    }
}

TEST_F(GoodsListExportTest, TheGoodsReadInOneStatementOnTheKey) {
    // Set up before the read so that it sees the statement made by it.
    testsupport::QueryPlanCheck plan(dataFolder());
    // The codes come unordered and with a gap; the read takes the whole span from the lowest to
    // the highest, so callers also get goods they did not ask for, here 102.
    const auto goods = exchange::ReadGoodsListGoods(dataFolder(), {103, 101});
    EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
    EXPECT_EQ(plan.statements(), 1);
    ASSERT_EQ(goods.size(), 3);  // 101 to 103: the key's range
    EXPECT_EQ(goods.value(101).KainaSuPVM, QStringLiteral("121.5"));
    // A blank price stays an empty text, while the stored VAT code 0 below reads "0"; the two must
    // not be mixed up.
    EXPECT_EQ(goods.value(102).KainaSuPVM, QString());
    EXPECT_EQ(goods.value(103).PVMKodas, QStringLiteral("0"));
}

TEST_F(GoodsListExportTest, TheFileWrittenWholeIntoTheChosenFolder) {
    QTemporaryDir out;
    const QList<QByteArray> lines{QByteArray("a;b"), QByteArray("c")};
    const exchange::GoodsListWritten w = exchange::WriteGoodsList(out.path(), QStringLiteral("PRE_LIK.TXT"), lines, dataFolder());
    EXPECT_EQ(w.errorCode, 0);
    EXPECT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    EXPECT_EQ(w.file, QDir(out.path()).filePath(QStringLiteral("PRE_LIK.TXT")));
    QFile f(w.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last line ends with CR LF as well.
    EXPECT_EQ(f.readAll(), QByteArray("a;b\r\nc\r\n"));
    f.close();

    // The data folder, a folder that is not there and a path as a name
    // write nothing; the old file stays.
    EXPECT_EQ(exchange::WriteGoodsList(dataFolder(), QStringLiteral("X.TXT"), lines, dataFolder()).errorCode, 42);
    EXPECT_FALSE(QFile::exists(QDir(dataFolder()).filePath(QStringLiteral("X.TXT"))));
    // A missing folder is an error and is not created for the caller.
    EXPECT_EQ(exchange::WriteGoodsList(out.filePath(QStringLiteral("nera")), QStringLiteral("X.TXT"), lines, dataFolder()).errorCode, 42);
    // Joined to the folder, this name would lead to its parent, so a name with a path in it is
    // refused.
    const exchange::GoodsListWritten escaped =
        exchange::WriteGoodsList(out.path(), QStringLiteral("../PRE_LIK.TXT"), {QByteArray("x")}, dataFolder());
    EXPECT_FALSE(escaped.error.isEmpty());
    // No folder set: the work folder.
    const exchange::GoodsListWritten work = exchange::WriteGoodsList(QString(), QStringLiteral("W.TXT"), lines, dataFolder());
    // The work folder is the one given to StartSession in SetUp.
    EXPECT_EQ(work.file, QDir(work_.path()).filePath(QStringLiteral("W.TXT")));
    EXPECT_TRUE(QFile::exists(work.file));
}

}  // namespace
