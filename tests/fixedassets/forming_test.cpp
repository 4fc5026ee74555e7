/*
 * Checks how purchase lines become asset cards and how those cards are removed again. The fixture
 * stores one goods record and two purchases, and each test makes a CardForming over that folder,
 * picks a line by its id and passes it to FormSeries. Results are read back from the card, archive
 * and value change tables, and from the texts the prompter collected.
 */
#include "fa_fixture.h"

#include "fixedassets/card_forming.h"
#include "platform/db/folder.h"

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class Forming : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        insert(ddf::prekes::table_, {{ddf::prekes::PrKodas, 77}, {ddf::prekes::PrPav, "Kompiuteris"}});
        // Ids run against the dates, so a list sorted by id would fail the date order check.
        purchase(1, 3, "2005.02.10");
        purchase(2, 2, "2005.01.05");
    }
    // Kodas 77 must match the goods record from SetUp, which gives the cards their name. The two
    // invoice fields differ (TF-1 and 501 for id 1), so a card shows which one it took.
    void purchase(int id, int quantity, const char *date) {
        using namespace ddf::ITurtas;
        insert(table_, {{ITurtID, id}, {TFaktNr, "TF-" + QString::number(id)}, {FaktNr, 500 + id}, {Data, date},
                        {Kiekis, quantity}, {Kodas, 77}, {Kaina, 1000.5}, {TieKodas, 12}, {TurtoSaskNr, "1230"}});
    }
    // Reads the lines anew on each call; an unknown id gives an empty line, not a failure.
    PurchaseLine line(CardForming &f, int id) {
        for (const PurchaseLine &l : f.lines())
            if (l.ITurtID == id) return l;
        return {};
    }
};

TEST_F(Forming, ASeriesTakesTheFreeNumbersFromTheStart) {
    card("100");
    card("102");
    CardForming f(dataFolder(), settings_);
    const QList<PurchaseLine> lines = f.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.first().ITurtID, 2);  // in date order
    EXPECT_EQ(lines.last().goodsName, "Kompiuteris");
    EXPECT_TRUE(f.seriesOffered(line(f, 1)));
    QStringList formed;
    EXPECT_EQ(f.FormSeries(line(f, 1), 100, &formed), CardForming::Series::Formed);
    EXPECT_EQ(formed, (QStringList{"101", "103", "104"}));
    EXPECT_EQ(rows(AM::table_, "InvNr, ITurtID, Pavadinimas, PradVerte, KortData, PirkData, EksplData, TieKodas, SaskFakt, "
                               "SuPVM, Likutis, PaktSuma, SkaicMetodas, Stovis, TurtoGrupe, PradNusdv",
                   "WHERE ITurtID = 1 ORDER BY InvNr"),
              (QStringList{"101|1|Kompiuteris|1000.50|2005.02.10|2005.02.10|2005.02.10|12|TF-1|0|0|0.00|1|1|1|0.00",
                           "103|1|Kompiuteris|1000.50|2005.02.10|2005.02.10|2005.02.10|12|TF-1|0|0|0.00|1|1|1|0.00",
                           "104|1|Kompiuteris|1000.50|2005.02.10|2005.02.10|2005.02.10|12|TF-1|0|0|0.00|1|1|1|0.00"}));
    // The class notice once per card; an archive row per card formed.
    EXPECT_EQ(prompter_.texts(), QStringList(3, "Nurodykite buhalterinę klasę."));
    EXPECT_EQ(rows(ddf::AMORTARX::table_, "InvNr, Forma", "ORDER BY InvNr"),
              (QStringList{"101|IT kortelių formavim", "103|IT kortelių formavim", "104|IT kortelių formavim"}));
    EXPECT_FALSE(f.seriesOffered(line(f, 1)));
}

TEST_F(Forming, ALineWithCardsIsNotFormedAgain) {
    card("7", {{AM::ITurtID, 1}});
    CardForming f(dataFolder(), settings_);
    EXPECT_TRUE(f.seriesOffered(line(f, 1)));  // 1 card of 3
    // Being offered is not enough: with one card already there, FormSeries refuses and adds none.
    EXPECT_EQ(f.FormSeries(line(f, 1), 1), CardForming::Series::Mismatch);
    EXPECT_EQ(count(AM::table_), 1);
    purchase(3, 0, "2005.03.01");
    EXPECT_FALSE(f.seriesOffered(line(f, 3)));  // nothing to form
    EXPECT_EQ(f.FormSeries(line(f, 3), 1), CardForming::Series::Formed);
    EXPECT_EQ(count(AM::table_), 1);
}

TEST_F(Forming, TheStartNumberMustBeAWholeNumber) {
    qint64 n = -1;
    EXPECT_TRUE(CardForming::readStartNumber("150", &n));
    EXPECT_EQ(n, 150);
    EXPECT_FALSE(CardForming::readStartNumber("1a", &n));
    // A failed read overwrites the earlier 150 with 0.
    EXPECT_EQ(n, 0);
}

TEST_F(Forming, RemovingALinesCardsIsRefusedWithDepreciation) {
    CardForming f(dataFolder(), settings_);
    f.FormSeries(line(f, 1), 1);
    // The series started at 1 in an empty table, so the cards are 1, 2 and 3. Depreciation on card
    // 3 alone blocks removal of all three.
    valueChange("2", 1, "2005.03.01", 10);
    element("3", "2005.03", 5, 5);
    EXPECT_FALSE(f.RemoveLineCards(1));
    EXPECT_EQ(prompter_.texts().last(), "Pašalinti negalima. Buvo paskaičiuotas nusidėvėjimas");
    EXPECT_EQ(count(AM::table_), 3);
    // With the depreciation gone, the value change on card 2 does not block removal and is deleted
    // with its card.
    db::Folder::emptyTable(dataFolder(), ddf::ELEMENT::table_);
    EXPECT_TRUE(f.RemoveLineCards(1));
    EXPECT_EQ(count(AM::table_), 0);
    EXPECT_EQ(count(ddf::ITverte::table_), 0);
    EXPECT_EQ(count(ddf::AMORTARX::table_), 3);  // the archive stays
    f.RemoveLine(1);
    EXPECT_EQ(f.lines().size(), 1);
}

}  // namespace
