// The register's sales file read into products to make: quantities summed
// per product, returns and deleted rows ignored, wrong codes and goods
// without recipe listed, files that cannot be read refused.
#include "ddf/names.h"
#include "production/register_sales.h"
#include "support/bad_inputs.h"
#include "support/company_session.h"
#include "support/dbf_writer.h"
#include "support/table_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testsupport::DbfField;
using testsupport::DbfRecord;
using testsupport::InsertRow;

// Default column layout for the files the tests write. Quantity holds 12 characters with 3
// decimals, and its name is what the refusal messages quote; a test that needs another layout
// passes its own list to file().
const QList<DbfField> kRegisterFields{{"Code", 'N', 10}, {"Quantity", 'N', 12, 3}, {"Name", 'C', 30}};

// Goods chosen so that they land in different outcomes: 100 and 101 sit in group 1 and have
// recipes, 102 sits there without one, and 7 belongs to the group with Poz P, whose code the scan
// reports as wrong.
class RegisterSalesTest : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        const QString f = dataFolder();
        InsertRow(f, "Lentyna.db", {{"Lnr", 1}, {"PirkSa", "2040"}, {"Poz", "S"}});
        InsertRow(f, "Lentyna.db", {{"Lnr", 2}, {"PirkSa", "6000"}, {"Poz", "P"}});
        InsertRow(f, "prekes.db", {{"PrKodas", 100}, {"LNr", 1}, {"PrPav", "Pyragas"}, {"Vienet", "vnt"}});
        InsertRow(f, "prekes.db", {{"PrKodas", 101}, {"LNr", 1}, {"PrPav", "Bandelė"}, {"Vienet", "vnt"}});
        InsertRow(f, "prekes.db", {{"PrKodas", 102}, {"LNr", 1}, {"PrPav", "Sausainis"}, {"Vienet", "kg"}});
        InsertRow(f, "prekes.db", {{"PrKodas", 7}, {"LNr", 2}, {"PrPav", "Paslauga"}});
        for (int product : {100, 101})
            InsertRow(f, "Gamrecpt.db", {{"GamPrKod", product}, {"MedzKod", 11}, {"MedzKiek", 1}, {"Kiekis", 1}});
    }
    // Each call writes a new numbered name, so one test can scan several files without one
    // replacing another. A failed write is recorded as a test failure, but the path is returned
    // all the same.
    QString file(const QList<DbfRecord> &records, const QList<DbfField> &fields = kRegisterFields) {
        const QString path = dir_.filePath(QStringLiteral("sales%1.dbf").arg(++files_));
        EXPECT_TRUE(testsupport::WriteDbf(path, fields, records));
        return path;
    }
    QTemporaryDir dir_;
    int files_ = 0;
};

TEST_F(RegisterSalesTest, ProductsSummedPerCodeAndTheRestListed) {
    // For 100 the rows give 2 + 1 + 3 = 6. Product 101 has a live row of -1, which is passed over,
    // and its row of 4 is marked deleted, so it must not become a product although it has a
    // recipe.
    const production::RegisterSalesScan scan =
        production::ScanRegisterFile(dataFolder(), file({{{100, 2, "Pyragas"}},
                                                         {{100, 1, "Pyragas"}},
                                                         {{7, 1, "Paslauga"}},
                                                         {{100, 3, "Pyragas"}},
                                                         {{101, -1, QStringLiteral("Bandelė")}},
                                                         {{101, 4, "Bandele"}, true},  // deleted
                                                         {{102, 0.5, "Sausainis"}},
                                                         {{999, 1, "Kita"}},
                                                         {{7, 2, "Paslauga"}},
                                                         {{102, 1, QStringLiteral("Sausainis šviežias")}}}));
    ASSERT_TRUE(scan.opened) << scan.error.toStdString();
    ASSERT_EQ(scan.products.size(), 1u);
    EXPECT_EQ(scan.products[0].PrKodas, 100);
    EXPECT_DOUBLE_EQ(scan.products[0].PrKiekis, 6);
    EXPECT_EQ(scan.products[0].PrPavad, "Pyragas");
    EXPECT_EQ(scan.products[0].PrVnt, "vnt");
    // The account comes from PirkSa of the product's group, not from the file.
    EXPECT_EQ(scan.products[0].Sask, "2040");
    // A code is listed once per row.
    EXPECT_EQ(scan.wrongCodes, QStringList({"7", "999", "7"}));
    // The name beside the code is the one in the sales row: the goods table knows 102 just as
    // Sausainis, yet the second entry keeps the longer text.
    EXPECT_EQ(scan.withoutRecipe, QStringList({"102 Sausainis", QStringLiteral("102 Sausainis šviežias")}));
    EXPECT_TRUE(scan.picked);
}

TEST_F(RegisterSalesTest, FilesThatCannotBeReadAreRefusedByName) {
    const QString noQuantity = file({{{100, "Pyragas"}}}, {{"Code", 'N', 10}, {"Name", 'C', 30}});
    const QString text = dir_.filePath("pardavimai.dbf");
    {
        // The inner scope destroys the QFile, which flushes and closes it, before the scan opens
        // the same path.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Code;Quantity;Name\n100;2;Pyragas\n");
    }
    const struct {
        QString path;
        const char *error;
    } cases[] = {{noQuantity, "nėra lauko Quantity"}, {text, ""}, {dir_.filePath("nera.dbf"), ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const production::RegisterSalesScan scan = production::ScanRegisterFile(dataFolder(), c.path);
        EXPECT_FALSE(scan.opened);
        EXPECT_FALSE(scan.error.isEmpty());
        EXPECT_TRUE(scan.error.contains(QString::fromUtf8(c.error))) << scan.error.toStdString();
        EXPECT_TRUE(scan.products.empty());
    }
    // An empty file: nothing picked.
    const production::RegisterSalesScan empty = production::ScanRegisterFile(dataFolder(), file({}));
    // Opened without picked is how a readable file with no records differs from a refused one,
    // which has opened false and an error text.
    EXPECT_TRUE(empty.opened);
    EXPECT_FALSE(empty.picked);
}

// Every quantity through the file-number reader: one that no field keeps
// ("nan", 1e306 ...) or "1,5" refuses the file with its record and field
// named, and nothing is made of it, the good record before it included;
// "-0", a blank (0) and a negative quantity are read and passed over. A code
// that is no whole number names no goods: listed.
TEST_F(RegisterSalesTest, BadQuantitiesRefuseTheFileWithTheRecordNamed) {
    testsupport::ExpectBadInputs({dataFolder(), {}, 2, QStringLiteral("Quantity")},
                                 testsupport::BadNumberCases(2, {true, false, true, 12}),
                                 [&](const testsupport::BadInputCase &c, int) {
                                     // The case changes these texts, and the result goes in as
                                     // record 2 behind a good record of 3. That order lets the
                                     // test see that a refusal also drops what was already read.
                                     QStringList fields{"100", "2", "Pyragas"};
                                     c.change(fields);
                                     const production::RegisterSalesScan scan = production::ScanRegisterFile(
                                         dataFolder(), file({{{100, 3, "Pyragas"}}, {{fields[0], fields[1], fields[2]}}}));
                                     EXPECT_EQ(scan.opened, !c.refused) << scan.error.toStdString();
                                     if (c.refused)
                                         EXPECT_TRUE(scan.products.empty());
                                     else
                                         EXPECT_EQ(scan.products.size(), 1u);
                                     return QStringList{scan.error};
                                 });
    // Two quantities each within the bound whose sum is past it.
    const production::RegisterSalesScan sum = production::ScanRegisterFile(
        dataFolder(), file({{{100, "600000000000", "Pyragas"}}, {{100, "600000000000", "Pyragas"}}}));
    // 600000000000 twice makes 1200000000000. The limit holds for the running sum too, so the
    // message names record 2, where the sum passes it, and shows the sum in place of the cell's
    // own value.
    EXPECT_FALSE(sum.opened);
    EXPECT_TRUE(sum.products.empty());
    EXPECT_TRUE(sum.error.startsWith(QStringLiteral("Eilutė 2, laukas Quantity: „1200000000000.00“"))) << sum.error.toStdString();
    const production::RegisterSalesScan codes =
        production::ScanRegisterFile(dataFolder(), file({{{"nan", 1, "Pyragas"}}, {{"1e300", 1, "Pyragas"}}, {{100, 1, "Pyragas"}}}));
    EXPECT_TRUE(codes.opened);
    // Codes are listed as the text found in the file, and the scan goes on after them: record 3
    // still yields product 100 with quantity 1.
    EXPECT_EQ(codes.wrongCodes, QStringList({"nan", "1e300"}));
    ASSERT_EQ(codes.products.size(), 1u);
    EXPECT_DOUBLE_EQ(codes.products[0].PrKiekis, 1);
}

}  // namespace
