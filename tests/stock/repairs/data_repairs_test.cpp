// The repairs of the program settings window: sales invoices without lines
// rebuilt from their links, links to lots that are gone moved to a lot of the
// same receipt; a cancel or an engine error leaves every table as it was.
#include "stock/documents_fixture.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "stock/data_repairs.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

class DataRepairsTest : public stocktest::StockDocumentsFixture {
protected:
    QStringList invoiceLines() {
        return rows(ddf::pard2::table_, {"FaktNr", "EilNr", "PrKodas", "Kaina", "PrKiekis", "PrSuma", "Savik",
                                         "PVMsuma", "TPoz"});
    }
};

TEST_F(DataRepairsTest, AnInvoiceWithoutLinesGetsItsSumsAndLinesBack) {
    put(ddf::pvm::table_, {{"PVMKod", 1}, {"PVMPr1", 21.0}});
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET RKaina = 3.0, PVMKodas = 1 WHERE PrKodas = 10")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("prekes.db"))));
    put(ddf::pard1::table_, {{"FaktNr", 5}, {"FaktD", "2024.03.05"}, {"PKodas", 1}, {"TPoz", "T"}});
    put(ddf::pard3::table_, {{"FaktNr", 5}, {"Bsask", "502"}, {"Suma", 3.0}});
    put(ddf::pard3::table_, {{"FaktNr", 5}, {"Bsask", "470"}, {"Sapoz", 2}, {"Suma", 21.0}});
    put(ddf::pard4::table_, {{"Faktnr", 5}, {"Pirknr", 1}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 2.0},
                             {"Prsuma", 4.80}, {"Dtipas", 1}});
    put(ddf::pard4::table_, {{"Faktnr", 5}, {"Pirknr", 2}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 0.0},
                             {"Prsuma", 0.0}, {"Dtipas", 1}});
    // An invoice with a line is left alone whatever its other tables hold.
    put(ddf::pard1::table_, {{"FaktNr", 6}, {"TPoz", "T"}});
    put(ddf::pard2::table_, {{"FaktNr", 6}, {"EilNr", 1}, {"PrKodas", 11}});
    put(ddf::pard3::table_, {{"FaktNr", 6}, {"Bsask", "502"}, {"Suma", 9.0}});

    EXPECT_EQ(stock::RepairInvoicesWithoutLines(dataFolder()), stock::RepairOutcome::Done);
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {5}, "NuolaidSuma").toDouble(), 3.00);
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {5}, "PVMSu").toDouble(), 21.00);
    // 2 x 3.00 = 6.00, VAT 1.26; the unit cost 4.80 / 2; a link of nothing costs 0.
    EXPECT_EQ(invoiceLines(), (QStringList{"5 1 10 3 2 6 2.4 1.26 T", "5 2 10 3 0 0 0 0 T", "6 1 11      "}));
    EXPECT_EQ(value(ddf::pard1::table_, {6}, "NuolaidSuma").toString(), QString());
}

TEST_F(DataRepairsTest, LinksToLotsThatAreGoneMoveToALotOfTheSameReceipt) {
    putLot({"B7", 1, "2024.03.01", 10, 2.00, 20.00, 1, 2.00});
    // Line 2 of receipt 7 is gone; line 1 is there.
    put(ddf::atsnur2::table_, {{"Nr", 4}, {"Data", "2024.03.05"}, {"EilNr", 1}, {"Prkodas", 10}, {"Prkiekis", 3.0},
                               {"PrSuma", 6.0}, {"FaktNr", 7}, {"FaktEilNr", 2}, {"Dtipas", 1}});
    // A line whose exact lot exists changes nothing, whatever its quantities.
    put(ddf::atsnur2::table_, {{"Nr", 4}, {"Data", "2024.03.05"}, {"EilNr", 2}, {"Prkodas", 10}, {"Prkiekis", 50.0},
                               {"PrSuma", 1.0}, {"FaktNr", 7}, {"FaktEilNr", 1}, {"Dtipas", 1}});
    put(ddf::pvid2::table_, {{"Nr", 9}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 1.0}, {"Prsuma", 2.0},
                             {"FaktNr", 7}, {"FaktEilnr", 3}, {"Dtipas", 1}});
    // Sales links move to a lot of the receipt in the invoice's department.
    putLot({"B8", 2, "2024.03.01", 5, 2.00, 10.00});
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Eilnr = 4 WHERE Dnum = 8")
                                     .arg(db::Folder::sqlName(dataFolder(), stock::LotTable())));
    put(ddf::pard1::table_, {{"FaktNr", 20}, {"PKodas", 2}});
    put(ddf::pard4::table_, {{"Faktnr", 20}, {"Pirknr", 8}, {"Eilnr", 1}, {"Prkodas", 10}, {"Dtipas", 1}});
    put(ddf::pard4::table_, {{"Faktnr", 21}, {"Pirknr", 8}, {"Eilnr", 1}, {"Prkodas", 10}, {"Dtipas", 1}});

    EXPECT_EQ(stock::RepairStockLotLinks(dataFolder()), stock::RepairOutcome::Done);
    EXPECT_EQ(rows(ddf::atsnur2::table_, {"EilNr", "FaktEilNr"}), (QStringList{"1 1", "2 1"}));
    EXPECT_EQ(rows(ddf::pvid2::table_, {"Nr", "FaktEilnr"}), QStringList{"9 1"});
    // 1 issued before, 3 of the write-off and 1 of the movement taken over.
    const testsupport::OpenedTable t = testsupport::OpenTable(dataFolder(), stock::LotTable(), true);
    const stock::Lot b7 = stock::LotByKey(*t, {1, 7, 1, 10});
    EXPECT_DOUBLE_EQ(b7.Pardkie, 5);
    EXPECT_DOUBLE_EQ(b7.PardSum, 10.00);
    EXPECT_EQ(rows(ddf::pard4::table_, {"Faktnr", "Eilnr"}), (QStringList{"20 4", "21 1"}))
        << "a row whose invoice header is gone stays";
}

TEST_F(DataRepairsTest, ACancelOrAnEngineErrorLeavesEveryTableAsItWas) {
    putLot({"B7", 1, "2024.03.01", 10, 2.00, 20.00});
    put(ddf::atsnur2::table_, {{"Nr", 4}, {"Data", "2024.03.05"}, {"EilNr", 1}, {"Prkodas", 10}, {"Prkiekis", 3.0},
                               {"PrSuma", 6.0}, {"FaktNr", 7}, {"FaktEilNr", 2}, {"Dtipas", 1}});
    put(ddf::atsnur2::table_, {{"Nr", 5}, {"Data", "2024.03.05"}, {"EilNr", 1}, {"Prkodas", 10}, {"Prkiekis", 1.0},
                               {"PrSuma", 2.0}, {"FaktNr", 7}, {"FaktEilNr", 3}, {"Dtipas", 1}});
    const QStringList before = rows(ddf::atsnur2::table_, {"Nr", "FaktEilNr"});
    // Cancelled at the second line, after the first was relinked.
    EXPECT_EQ(stock::RepairStockLotLinks(dataFolder(), [](int step, int) { return step < 2; }),
              stock::RepairOutcome::Cancelled);
    EXPECT_EQ(rows(ddf::atsnur2::table_, {"Nr", "FaktEilNr"}), before);
    EXPECT_EQ(lot("B7"), (stocktest::LotState{0, 0, false}));
    // Another station holds the lot: the engine's error rolls all back.
    testsupport::HeldTable other(dataFolder(), stock::LotTable());
    other.editFirstRow();
    EXPECT_THROW(stock::RepairStockLotLinks(dataFolder()), db::DbError);
    other.release();
    EXPECT_EQ(rows(ddf::atsnur2::table_, {"Nr", "FaktEilNr"}), before);
    EXPECT_EQ(lot("B7"), (stocktest::LotState{0, 0, false}));
}

}  // namespace
