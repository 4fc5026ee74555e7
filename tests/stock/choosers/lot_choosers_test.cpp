// The lot chooser's rows by month and price or by date, and what a choice
// hands back; the sale-price chooser's prices and its choice.
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "stock/documents_fixture.h"
#include "stock/lot_choosers.h"

#include <gtest/gtest.h>

namespace {

// Lays out lots and sale prices of goods 10 and checks what the two chooser models show and hand
// back. ChooseLot or show fills the rows, and TakeChoice then answers for a row by its index, so
// it has to follow one of them.
class LotChoosersTest : public stocktest::StockDocumentsFixture {};

TEST_F(LotChoosersTest, LotsShareARowByMonthAndPriceBalancesByDate) {
    // B1 and B2 agree in month and price and share a row of 2 + 3 = 5. B3 falls in the same month
    // at 2.50 and gets a row of its own.
    putLot({"B1", 1, "2004.05.03", 2, 2.00, 4.00});
    putLot({"B2", 1, "2004.05.28", 3, 2.00, 6.00});
    putLot({"B3", 1, "2004.05.28", 1, 2.50, 2.50});
    putLot({"B4", 1, "2004.06.30", 4, 2.00, 8.00, 6, 12.00});  // over-issued: -2
    putLot({"B5", 1, "2004.07.01", 5, 2.00, 10.00, 5, 10.00});  // used up
    putLot({"B6", 2, "2004.05.03", 9, 2.00, 18.00});             // another department
    stock::LotChooserModel m;
    m.ChooseLot(1, 10, true);
    QStringList shown;
    for (const stock::LotChooserRow &r : m.rows())
        shown << QStringLiteral("%1 %2 %3").arg(r.Data).arg(r.Kaina).arg(r.Likutis);
    EXPECT_EQ(shown, (QStringList{"2004.05. 2 5", "2004.05. 2.5 1", "2004.06. 2 -2"}));
    // The over-issued lot lowers the total: 5 + 1 - 2 = 4.
    EXPECT_EQ(m.totalText(), QStringLiteral("4.00"));

    m.ChooseLot(1, 10, false);
    shown.clear();
    for (const stock::LotChooserRow &r : m.rows())
        shown << QStringLiteral("%1 %2").arg(r.Data).arg(r.Likutis);
    // By date the price no longer separates lots, so B2 and B3 of 2004.05.28 add up to 3 + 1 = 4.
    EXPECT_EQ(shown, (QStringList{"2004.05.03 2", "2004.05.28 4", "2004.06.30 -2"}));
    // Balance mode hands back no price.
    EXPECT_EQ(m.TakeChoice(0, QString()).ChosenLotCost, 0);
}

TEST_F(LotChoosersTest, AChoiceHandsBackTheRowAndTheTypedQuantity) {
    putLot({"B1", 1, "2004.05.03", 2, 2.00, 4.00});
    stock::LotChooserModel m;
    m.ChooseLot(1, 10, true);
    struct Case {
        const char *typed;
        double quantity;
    };
    // The typed text is rounded to 2 decimals. An empty or unreadable one gives quantity 0, while
    // the row's cost and balance are still handed back.
    for (const Case &c : {Case{"2.3456", 2.35}, Case{"", 0}, Case{"abc", 0}}) {
        SCOPED_TRACE(c.typed);
        const stock::ChosenValues v = m.TakeChoice(0, QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(v.ChosenLotQuantity, c.quantity);
        EXPECT_DOUBLE_EQ(v.ChosenLotCost, 2.00);
        EXPECT_DOUBLE_EQ(v.ChosenLotBalance, 2);
    }
}

TEST_F(LotChoosersTest, TheSalePriceIsTheRowsOrTheBasicPrice) {
    put(ddf::kainrst::table_, {{"Kodas", 1}, {"Pavadinimas", "Mažmena"}});
    put(ddf::kainos::table_, {{"Preke", 10}, {"Kainorastis", 1}, {"Kaina", 3.10}});
    // The price still makes a row, with an empty name, and can be chosen.
    put(ddf::kainos::table_, {{"Preke", 10}, {"Kainorastis", 7}, {"Kaina", 2.90}});  // its list is gone
    // The fixture stores goods 10 without a basic price, so it is written into the row here.
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET RKaina = 4.2 WHERE PrKodas = 10")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("prekes.db"))));
    stock::SalePriceChooserModel m;
    m.show(10);
    ASSERT_EQ(m.rows().size(), 2);
    EXPECT_EQ(m.rows().at(0).Pavadinimas, QStringLiteral("Mažmena"));
    EXPECT_EQ(m.rows().at(1).Pavadinimas, QString());
    // The second argument decides the source: false takes the row's 2.90, true takes the goods'
    // 4.20 whichever row is given.
    EXPECT_DOUBLE_EQ(m.TakeChoice(1, false).ChosenSalePrice, 2.90);
    EXPECT_DOUBLE_EQ(m.TakeChoice(1, true).ChosenSalePrice, 4.20) << "the basic price field had the focus";
    EXPECT_TRUE(m.TakeChoice(0, true).SalePriceChosen);
}

}  // namespace
