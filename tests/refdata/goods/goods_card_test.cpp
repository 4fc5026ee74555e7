/*
 * Tests the goods card, which edits one item together with its price lines and its names in other
 * languages. These live in three tables, and a save or a delete must change all of them or none,
 * so most tests compare row counts across the three. The fixture stores item 100 with one row in
 * each table, which makes the starting counts 1, 1, 1. The last test covers the price
 * calculations, from single texts to repricing all of an item's lines.
 */
#include "refdata/goods_card.h"

#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "refdata/refdata_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using CardSave = refdata::GoodsCardModel::SaveResult;

QString gk(const char *name) { return QString::fromLatin1(name); }

class GoodsCard : public refdatatest::DataFixture, protected refdatatest::ScriptedQuestions {
protected:
    // KomplP is set on purpose: a copy must drop it, while an edit must keep it.
    void SetUp() override {
        DataFixture::SetUp();
        using namespace ddf;
        put(prekes::table_, {{prekes::PrKodas, 100}, {prekes::PrPav, "Varžtas"}, {prekes::LNr, 1},
                             {prekes::RKaina, 2.5}, {prekes::KomplP, 1}});
        put(kainos::table_, {{kainos::Preke, 100}, {kainos::Kainorastis, 1}, {kainos::Kaina, 3.0}});
        put(PrekesPavad::table_, {{PrekesPavad::Preke, 100}, {PrekesPavad::Kalba, 2},
                                  {PrekesPavad::Pavadinimas, "Bolt"}});
    }
    // One value for all three tables, so a single comparison catches a stray row in any of them.
    struct Counts {
        qint64 goods, prices, names;
        bool operator==(const Counts &o) const {
            return goods == o.goods && prices == o.prices && names == o.names;
        }
    };
    Counts counts() {
        return {rows(ddf::prekes::table_), rows(ddf::kainos::table_), rows(ddf::PrekesPavad::table_)};
    }
    core::RowValues price(int list, double kaina) {
        return {{gk(ddf::kainos::Kainorastis), list}, {gk(ddf::kainos::Kaina), kaina}};
    }
    core::RowValues name(int language, const char *text) {
        return {{gk(ddf::PrekesPavad::Kalba), language}, {gk(ddf::PrekesPavad::Pavadinimas), QString::fromUtf8(text)}};
    }
};

TEST_F(GoodsCard, ANewItemWritesItsPricesAndNamesTogether) {
    refdata::GoodsCardModel m(dataFolder());
    m.startNew(101);
    m.setValue(gk(ddf::prekes::PrPav), QStringLiteral("Veržlė"));
    m.setValue(gk(ddf::prekes::LNr), 1);
    m.setValue(gk(ddf::prekes::Gdata), QStringLiteral("2026.12.31"));
    m.prices().insertRow(price(1, 1.5));
    m.prices().insertRow(price(2, 1.7));
    m.names().insertRow(name(2, "Nut"));
    // Unfinished lines (no list, no language) are dropped, not refused.
    m.prices().insertRow({{gk(ddf::kainos::Kaina), 9.0}});
    m.names().insertRow({{gk(ddf::PrekesPavad::Pavadinimas), QStringLiteral("?")}});
    ASSERT_EQ(m.save(), CardSave::Saved);
    // Goods 1 + 1, prices 1 + 2 and names 1 + 1. The two unfinished lines add nothing.
    EXPECT_EQ(counts(), (Counts{2, 3, 2}));
    EXPECT_FALSE(m.isModified());
    const auto t = testsupport::FindRow(dataFolder(), gk(ddf::prekes::table_), {101});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->text(gk(ddf::prekes::Gdata)), "2026.12.31");
    // The test never sets Kdata, so the date was filled in while the new item was being made or
    // saved.
    EXPECT_TRUE(t->date(gk(ddf::prekes::Kdata)).isValid());
}

TEST_F(GoodsCard, AFailingTableWritesNoneOfTheThreeAndKeepsTheEdits) {
    // Each case makes a different one of the three tables fail, because a rollback that works for
    // one need not work for the others.
    struct Case {
        const char *what;
        qint64 code;
        bool twoPrices, twoNames;
        const char *message;
    };
    const Case cases[] = {
        {"duplicate price list", 101, true, false, "Nepavyko išsaugoti. Buvo pasikartojančių kainoraščių."},
        {"duplicate goods code", 100, false, false, "Nepavyko išsaugoti. Yra pasikartojančių kodų."},
        {"duplicate language", 101, false, true, "Nepavyko išsaugoti. Yra pasikartojančių kodų."},
    };
    const Counts before = counts();
    for (const Case &c : cases) {
        prompter_.asked.clear();
        refdata::GoodsCardModel m(dataFolder());
        m.startNew(c.code);
        m.setValue(gk(ddf::prekes::PrPav), QStringLiteral("Nauja"));
        m.setValue(gk(ddf::prekes::LNr), 1);
        // Price list 3 and language 4 are not used by the stored item. With code 100, the goods
        // code is therefore the only thing that collides.
        m.prices().insertRow(price(3, 1.5));
        if (c.twoPrices) m.prices().insertRow(price(3, 1.6));
        m.names().insertRow(name(4, "New"));
        if (c.twoNames) m.names().insertRow(name(4, "Neu"));
        EXPECT_EQ(m.save(), CardSave::Refused) << c.what;
        EXPECT_EQ(prompter_.texts(), QStringList{QString::fromUtf8(c.message)}) << c.what;
        // Lines that were valid on their own must not be left behind either. With a duplicate
        // language, for example, neither the goods row nor the price may remain.
        EXPECT_EQ(counts(), before) << c.what;
        EXPECT_TRUE(m.isNew()) << c.what;
        EXPECT_TRUE(m.isModified()) << c.what;
        EXPECT_EQ(m.value(gk(ddf::prekes::PrPav)).toString(), "Nauja") << c.what;
        EXPECT_EQ(m.prices().rows().size(), c.twoPrices ? 2u : 1u) << c.what;
        // Corrected, the same card saves.
        if (c.twoPrices) m.prices().deleteInserted(m.prices().rows().back().id);
        if (c.twoNames) m.names().deleteInserted(m.names().rows().back().id);
        // Only the duplicate code case uses 100; 102 is free, and the rest of the card stays as
        // typed.
        if (c.code == 100) m.setValue(gk(ddf::prekes::PrKodas), 102);
        prompter_.asked.clear();
        ASSERT_EQ(m.save(), CardSave::Saved) << c.what << prompter_.texts().join(" | ").toStdString();
        // Deleting asks for confirmation, so the answer is queued first.
        prompter_.answers = {core::Answer::Yes};
        // Takes the saved item, 101 or 102, away again. This restores the counts that the next
        // case compares with, and lets it use code 101 once more.
        EXPECT_TRUE(refdata::DeleteGoodsItem(dataFolder(), m.loadedCode())) << c.what;
        EXPECT_EQ(counts(), before) << c.what;
    }
}

TEST_F(GoodsCard, CodeAndGroupAreRequired) {
    refdata::GoodsCardModel m(dataFolder());
    m.startNew(0);
    // The group is valid in this half and the code is valid in the next, so each refusal has one
    // possible cause.
    m.setValue(gk(ddf::prekes::PrKodas), QString());
    m.setValue(gk(ddf::prekes::LNr), 1);
    EXPECT_EQ(m.save(), CardSave::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Klaidingas prekės kodas!"});
    EXPECT_EQ(m.focusField(), gk(ddf::prekes::PrKodas));
    prompter_.asked.clear();
    m.setValue(gk(ddf::prekes::PrKodas), 105);
    m.setValue(gk(ddf::prekes::LNr), QString());
    EXPECT_EQ(m.save(), CardSave::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Būtina nurodyti prekės grupę"});
    EXPECT_EQ(m.focusField(), gk(ddf::prekes::LNr));
}

TEST_F(GoodsCard, ACopyKeepsTheFieldsButNotPricesOrNames) {
    refdata::GoodsCardModel m(dataFolder());
    ASSERT_TRUE(m.load(100));
    EXPECT_FALSE(m.isModified());
    // The copy starts from the loaded fields of item 100 but takes code 101 and an empty price
    // list.
    m.startCopy(101);
    EXPECT_TRUE(m.prices().isEmpty());
    ASSERT_EQ(m.save(), CardSave::Saved);
    const auto t = testsupport::FindRow(dataFolder(), gk(ddf::prekes::table_), {101});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->text(gk(ddf::prekes::PrPav)), "Varžtas");
    EXPECT_DOUBLE_EQ(t->number(gk(ddf::prekes::RKaina)), 2.5);
    EXPECT_TRUE(t->isBlank(gk(ddf::prekes::KomplP)));
    // Only the goods table grew; the one price and the one name still belong to item 100.
    EXPECT_EQ(counts(), (Counts{2, 1, 1}));
}

TEST_F(GoodsCard, AnEditedItemKeepsItsKitFlagAndChangesOnlyItsEdits) {
    refdata::GoodsCardModel m(dataFolder());
    ASSERT_TRUE(m.load(100));
    m.setValue(gk(ddf::prekes::PrPav), QStringLiteral("Varžtas M6"));
    // A stored price line is addressed by its key, here goods code 100 and price list 1. The same
    // pair finds the row again below.
    m.prices().editStored({100, 1}, {{gk(ddf::kainos::Kaina), 3.3}});
    ASSERT_EQ(m.save(), CardSave::Saved);
    const auto t = testsupport::FindRow(dataFolder(), gk(ddf::prekes::table_), {100});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->text(gk(ddf::prekes::PrPav)), "Varžtas M6");
    // The test never touches this field, so the save must leave it alone, unlike the copy above,
    // where it ends up blank.
    EXPECT_EQ(t->integer(gk(ddf::prekes::KomplP)), 1);
    const auto p = testsupport::FindRow(dataFolder(), gk(ddf::kainos::table_), {100, 1});
    ASSERT_TRUE(p.has_value());
    EXPECT_DOUBLE_EQ(p->number(gk(ddf::kainos::Kaina)), 3.3);
}

TEST_F(GoodsCard, DeleteRemovesPricesAndNamesOrNothingWhenUsed) {
    // The goods code column is named per table because pvid2 spells it differently. Its line
    // number fields differ as well, hence the separate insert below.
    const char *const tables[][2] = {{ddf::pirkim2::table_, ddf::pirkim2::PrKodas},
                                     {ddf::pard2::table_, ddf::pard2::PrKodas},
                                     {ddf::pvid2::table_, ddf::pvid2::Prkodas}};
    for (const auto &use : tables) {
        // Emptied before and after each round, so the refusal can come only from the table under
        // test. Leftover rows would also block the real delete at the end.
        db::Folder::emptyTable(dataFolder(), gk(use[0]));
        if (gk(use[0]) == gk(ddf::pvid2::table_))
            put(use[0], {{use[1], 100}, {ddf::pvid2::Nr, 1}, {ddf::pvid2::Eilnr, 1}});
        else
            put(use[0], {{use[1], 100}, {"FaktNr", 1}, {"EilNr", 1}});
        prompter_.asked.clear();
        EXPECT_FALSE(refdata::DeleteGoodsItem(dataFolder(), 100)) << use[0];
        EXPECT_EQ(prompter_.texts(), QStringList{"Negalima pašalinti! Yra įvesta duomenų!"}) << use[0];
        db::Folder::emptyTable(dataFolder(), gk(use[0]));
    }
    EXPECT_EQ(counts(), (Counts{1, 1, 1}));
    prompter_.asked.clear();
    // With no uses left the delete gets as far as its question, and answering No must keep all
    // three rows.
    prompter_.answers = {core::Answer::No};
    EXPECT_FALSE(refdata::DeleteGoodsItem(dataFolder(), 100));
    EXPECT_EQ(counts(), (Counts{1, 1, 1}));
    prompter_.answers = {core::Answer::Yes};
    refdata::GoodsCardModel m(dataFolder());
    ASSERT_TRUE(m.load(100));
    // This time the delete goes through the loaded card, and it has to clear the prices and names
    // along with the item.
    EXPECT_TRUE(m.remove());
    EXPECT_EQ(counts(), (Counts{0, 0, 0}));
}

}  // namespace

namespace {

TEST_F(GoodsCard, CalculationPanel) {
    // "Suskaičiuoti" from texts and from missing stock.
    EXPECT_DOUBLE_EQ(refdata::calculateBaseValue(dataFolder(), 100, 3, true, "", "2,5", "1"), 2.5);
    EXPECT_DOUBLE_EQ(refdata::calculateBaseValue(dataFolder(), 100, 4, true, "", "2,5", "x"), 0);
    EXPECT_DOUBLE_EQ(refdata::calculateBaseValue(dataFolder(), 100, 0, true, "", "", ""), 0);
    EXPECT_DOUBLE_EQ(refdata::calculateBaseValue(dataFolder(), 100, 2, false, "1-5", "", ""), 0);
    // Four calculations leave just these two messages, in this order, as the fixture gives item
    // 100 neither stock nor purchases.
    EXPECT_EQ(prompter_.texts(), (QStringList{"Nėra prekės likučio.", "Nebuvo prekės pirkimų."}));
    // A zero price shows as empty text. The second argument sets the decimals: 2.5 with 3 gives
    // "2.500".
    EXPECT_EQ(refdata::oldPriceText(0, 2), "");
    EXPECT_EQ(refdata::oldPriceText(2.5, 3), "2.500");
    // "=".
    EXPECT_EQ(refdata::newPriceText("10", "12,5", 2), std::optional<QString>("11.25"));
    EXPECT_FALSE(refdata::newPriceText("10", "", 2));
    EXPECT_FALSE(refdata::newPriceText("", "5", 2));
    // "Paskaičiuoti visus": the stored row and a cached one, each with its surcharge.
    refdata::GoodsCardModel m(dataFolder());
    ASSERT_TRUE(m.load(100));
    // This surcharge is only in the card when the prices are calculated, so the calculation has to
    // see unsaved edits of stored lines.
    m.prices().editStored({100, 1}, {{gk(ddf::kainos::Antkainis), 10.0}});
    m.prices().insertRow({{gk(ddf::kainos::Kainorastis), 2}, {gk(ddf::kainos::Antkainis), 20.0}});
    // Returns the number of lines it priced. List 1: 9.99 * 1.10 = 10.989, stored as 10.99; with
    // 21 % tax, 10.99 * 1.21 = 13.298, stored as 13.30. List 2: 9.99 * 1.20 = 11.988, stored as
    // 11.99; with tax, 11.99 * 1.21 = 14.508, stored as 14.51.
    EXPECT_EQ(refdata::applyBaseToAllPrices(m, 9.99, 21.0, QVariant(), 2), 2);
    ASSERT_EQ(m.save(), CardSave::Saved);
    const auto p1 = testsupport::FindRow(dataFolder(), gk(ddf::kainos::table_), {100, 1});
    ASSERT_TRUE(p1.has_value());
    EXPECT_DOUBLE_EQ(p1->number(gk(ddf::kainos::Kaina)), 10.99);
    EXPECT_DOUBLE_EQ(p1->number(gk(ddf::kainos::KainaSuPVM)), 13.30);
    const auto p2 = testsupport::FindRow(dataFolder(), gk(ddf::kainos::table_), {100, 2});
    ASSERT_TRUE(p2.has_value());
    EXPECT_DOUBLE_EQ(p2->number(gk(ddf::kainos::Kaina)), 11.99);
    EXPECT_DOUBLE_EQ(p2->number(gk(ddf::kainos::KainaSuPVM)), 14.51);
}

}  // namespace
