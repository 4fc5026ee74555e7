// The RKeeper goods import from a Menu.dbf fixture: groups and goods added
// once, the price without VAT, codes that are no number, deleted entries,
// a wrong folder and a file that is no dBase table.
#include "exchange/imports/rkeeper_goods.h"

#include "core/company_settings.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/dbf_writer.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes small dBase menus into a temporary folder, runs the goods import on that folder and
// compares the stored goods and groups with expected rows. SetUp opens a session over the
// company's data folder and empties both target tables, so a test sees only what its own import
// wrote. A test then puts a menu file in place, calls the import and reads the tables back through
// goods() or a table snapshot. The import has to follow the writing of the file, since the folder
// is the only link between the two.
class RKeeperGoodsTest : public testsupport::CompanyFixture {
protected:
    // The base SetUp runs first because the session and the emptied tables need its data folder.
    // The session is opened after it and closed before the base TearDown.
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), menu_.path());
        core::companySettings().company.Pard_Kain = 2;
        db::Folder::emptyTable(dataFolder(), QStringLiteral("prekes.db"));
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Lentyna.db"));
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Six records, of which one group and two goods are to be stored. Code 102 is dropped for its
    // DEL field, 103 for the dBase deletion mark given after its values, and the last record for
    // its empty code. The helper returns void because a fatal gtest assertion needs that; a failed
    // ASSERT_TRUE leaves this helper, not the calling test.
    void writeMenu(const QString &fileName) {
        ASSERT_TRUE(testsupport::WriteDbf(
            menu_.filePath(fileName),
            {{"DEL", 'L', 1}, {"CODE", 'C', 10}, {"TREETYPE", 'L', 1}, {"SIFR", 'N', 10}, {"NAME", 'C', 40},
             {"PRICE", 'N', 12, 2}, {"BARCODE", 'C', 20}, {"PARENT", 'N', 10}},
            {{{false, "F1", true, 7, QStringLiteral("Sriubos"), 0, "", 0}},
             {{false, "101", false, 0, QStringLiteral("Šaltibarščiai"), 11.80, "4770001", 7}},
             {{false, "abc", false, 0, QStringLiteral("Be kodo"), 2.36, "", 9}},
             {{true, "102", false, 0, QStringLiteral("Pašalintas"), 1.0, "", 7}},
             {{false, "103", false, 0, QStringLiteral("Ištrintas"), 1.0, "", 7}, true},
             {{false, "", false, 0, QStringLiteral("Tuščias kodas"), 1.0, "", 7}}}));
    }
    // One string per stored good, so a whole table compares in one expectation. An empty Artikulas
    // still keeps its place and shows as two spaces in a row, as in "0 Be kodo  2.36 2.00 9 15".
    QStringList goods() {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("prekes.db")))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(t.integer("PrKodas"))
                       .arg(t.text("PrPav"))
                       .arg(t.text("Artikulas"))
                       .arg(t.number("KainaSuPVM"), 0, 'f', 2)
                       .arg(t.number("RKaina"), 0, 'f', 2)
                       .arg(t.integer("LNr"))
                       .arg(t.integer("PVMKodas"));
        return out;
    }
    QTemporaryDir menu_;
};

TEST(RKeeperPrice, PriceWithoutVat) {
    EXPECT_DOUBLE_EQ(exchange::rkeeperNetPrice(11.80, 2), 10.00);
    EXPECT_DOUBLE_EQ(exchange::rkeeperNetPrice(2.36, 2), 2.00);
    EXPECT_DOUBLE_EQ(exchange::rkeeperNetPrice(1.00, 2), 0.85);  // 0.847457...
}

TEST_F(RKeeperGoodsTest, MenuCopiedOnceIntoGroupsAndGoods) {
    writeMenu(QStringLiteral("MENU.DBF"));  // found without regard to case
    const exchange::RKeeperGoodsResult r = exchange::ImportRKeeperGoods(dataFolder(), menu_.path());
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.groupsAdded, 1);
    EXPECT_EQ(r.goodsAdded, 2);
    // The code "abc" is stored as 0 and so comes first. LNr takes the PARENT value: 9 is kept
    // although the menu holds no group 9, while 7 is the group imported from the same file.
    EXPECT_EQ(goods(), (QStringList{QStringLiteral("0 Be kodo  2.36 2.00 9 15"),
                                    QStringLiteral("101 Šaltibarščiai 4770001 11.80 10.00 7 15")}));
    // The group is stored under its SIFR value, 7, not under its CODE "F1".
    const auto group = testsupport::FindRow(dataFolder(), QStringLiteral("Lentyna.db"), {7});
    ASSERT_TRUE(group.has_value());
    EXPECT_EQ(group->text("LPav"), QStringLiteral("Sriubos"));

    // A second run adds nothing and changes nothing.
    const QStringList before = testsupport::TableSnapshot(dataFolder(), {"prekes.db", "Lentyna.db"});
    // The good stored under code 0 has to be recognised as well, otherwise this run would add it
    // again. The snapshot also catches a row rewritten with other values, which the two counters
    // would not show.
    const exchange::RKeeperGoodsResult again = exchange::ImportRKeeperGoods(dataFolder(), menu_.path());
    EXPECT_TRUE(again.error.isEmpty());
    EXPECT_EQ(again.goodsAdded + again.groupsAdded, 0);
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {"prekes.db", "Lentyna.db"}), before);
}

TEST_F(RKeeperGoodsTest, WrongFolderOrFileChangesNothing) {
    // A folder that does not exist and an empty path give the same message.
    EXPECT_EQ(exchange::ImportRKeeperGoods(dataFolder(), menu_.filePath(QStringLiteral("nera"))).error,
              QStringLiteral("Klaidingai nurodytas importo katalogas."));
    EXPECT_EQ(exchange::ImportRKeeperGoods(dataFolder(), QString()).error,
              QStringLiteral("Klaidingai nurodytas importo katalogas."));
    QFile f(menu_.filePath(QStringLiteral("Menu.dbf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a table at all, just some text that is long enough to look like a header");
    f.close();
    // The folder is right this time, so the refusal has to come from reading the file's content.
    const exchange::RKeeperGoodsResult r = exchange::ImportRKeeperGoods(dataFolder(), menu_.path());
    EXPECT_TRUE(r.error.contains(QStringLiteral("dBase")));
    // A table without one of the fields.
    ASSERT_TRUE(QFile::remove(menu_.filePath(QStringLiteral("Menu.dbf"))));
    // The old file is removed first because on a case-sensitive file system Menu.dbf and menu.dbf
    // would lie side by side. The new one is a readable table with CODE only, and the error must
    // name the absent field.
    ASSERT_TRUE(testsupport::WriteDbf(menu_.filePath(QStringLiteral("menu.dbf")), {{"CODE", 'C', 10}}, {{{"1"}}}));
    EXPECT_TRUE(exchange::ImportRKeeperGoods(dataFolder(), menu_.path()).error.contains(QStringLiteral("Del")));
    // Checked once after the four refused imports, so a good stored by any one of them would show
    // here.
    EXPECT_TRUE(goods().isEmpty());
}

// Every bad price refuses the menu (copied whole or not at all) with its
// record and field named (the dBase reader's own conversion took "nan").
TEST_F(RKeeperGoodsTest, BadPricesRefuseTheMenuWithTheRecordNamed) {
    // The 2 is the record expected in the message: the bad price stands in the second record,
    // after a good one. Column 6 counts from one and is PRICE, which the lambda reads back as
    // fields.at(5).
    testsupport::ExpectBadInputs({dataFolder(), {"prekes.db", "Lentyna.db"}, 2, QStringLiteral("PRICE")},
                                 testsupport::BadNumberCases(6, {true, false, true, 12}),
                                 [&](const testsupport::BadInputCase &c, int i) {
        // One empty text for each of the eight menu fields; the case fills in its value, and only
        // the price is taken over into the record.
        QStringList fields(8);
        c.change(fields);
        // The codes differ from case to case: 200 and 201 for i = 0, 202 and 203 for i = 1. A good
        // left behind by one case therefore cannot pass for an existing one in the next.
        // EXPECT_TRUE is used because an ASSERT cannot stand in a lambda that returns a value.
        EXPECT_TRUE(testsupport::WriteDbf(
            menu_.filePath(QStringLiteral("menu.dbf")),
            {{"DEL", 'L', 1}, {"CODE", 'C', 10}, {"TREETYPE", 'L', 1}, {"SIFR", 'N', 10}, {"NAME", 'C', 40},
             {"PRICE", 'N', 12, 2}, {"BARCODE", 'C', 20}, {"PARENT", 'N', 10}},
            {{{false, QString::number(200 + 2 * i), false, 0, QStringLiteral("Gera"), 1.0, "", 7}},
             {{false, QString::number(201 + 2 * i), false, 0, QStringLiteral("Bloga"), fields.at(5), "", 7}}}));
        // The import gives a single error text, while the helper takes a list of messages.
        return QStringList{exchange::ImportRKeeperGoods(dataFolder(), menu_.path()).error};
    });
}

}  // namespace
