#include "refdata/price_lists.h"

#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "support/company_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

QString pt(const char *name) { return QString::fromLatin1(name); }

struct PriceRow {
    bool exists = false;
    double antkainis = 0, kaina = 0, gross = 0;
    bool marked = false;
};

class PriceLists : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        using namespace ddf;
        db::Folder::emptyTable(dataFolder(), pt(pvm::table_));
        put(pvm::table_, {{pvm::PVMKod, 1}, {pvm::PVMPr1, 21.0}});
        put(pvm::table_, {{pvm::PVMKod, 2}, {pvm::PVMPr2, 15.25}});
        put(pvm::table_, {{pvm::PVMKod, 3}, {pvm::PVMPr1, 0.0}});
        goods(10, 1, 1, 100, 80);
        goods(11, 1, 2, 50, 40);
        goods(12, 2, 3, 10, 8);
        goods(13, 5, 1, 20, 16);
        put(kainrst::table_, {{kainrst::Kodas, 1}, {kainrst::Pavadinimas, "Didmena"}, {kainrst::KainosBudas, 3}});
        put(kainrst::table_, {{kainrst::Kodas, 2}, {kainrst::Pavadinimas, "Be būdo"}});
        put(kainos::table_, {{kainos::Preke, 10}, {kainos::Kainorastis, 1}, {kainos::Antkainis, 10.0},
                             {kainos::Kaina, 1.0}, {kainos::Pazymeta, true}});
        put(kainos::table_, {{kainos::Preke, 11}, {kainos::Kainorastis, 1}, {kainos::Kaina, 2.0},
                             {kainos::Pazymeta, false}});
    }
    void put(const char *table, const std::map<const char *, QVariant> &values) {
        db::Table t(dataFolder(), pt(table));
        t.open();
        t.insert();
        for (const auto &[name, value] : values) t.field(pt(name)).setValue(value);
        t.post();
    }
    void goods(int code, int group, int vat, double base, double planned) {
        using namespace ddf::prekes;
        put(table_, {{PrKodas, code}, {LNr, group}, {PVMKodas, vat}, {RKaina, base}, {PlanSavik, planned}});
    }
    PriceRow row(int list, int goods) {
        using namespace ddf::kainos;
        db::Table t(dataFolder(), pt(table_));
        t.open(db::OpenMode::ReadOnly);
        PriceRow r;
        if (!t.findKey({goods, list})) return r;
        r.exists = true;
        r.antkainis = t.field(pt(Antkainis)).asFloat();
        r.kaina = t.field(pt(Kaina)).asFloat();
        r.gross = t.field(pt(KainaSuPVM)).asFloat();
        r.marked = t.field(pt(Pazymeta)).asBoolean();
        return r;
    }
    qint64 rows(int list) {
        db::Table t(dataFolder(), pt(ddf::kainos::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(pt(ddf::kainos::Kainorastis));
        t.setRange({list}, {list});
        return t.recordCount();
    }
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(PriceLists, FillingAddsOnlyMissingGoods) {
    EXPECT_EQ(refdata::FillPriceList(dataFolder(), 1, 1, true), 0);  // group 1 is there already
    EXPECT_EQ(refdata::FillPriceList(dataFolder(), 1, 5, true), 1);
    EXPECT_TRUE(row(1, 13).marked);
    EXPECT_EQ(refdata::FillPriceList(dataFolder(), 1, std::nullopt, false), 1);
    EXPECT_FALSE(row(1, 12).marked);
    EXPECT_EQ(rows(1), 4);
    EXPECT_DOUBLE_EQ(row(1, 10).kaina, 1.0);  // an existing row keeps its price
}

TEST_F(PriceLists, MarkingAllAGroupOrInverted) {
    refdata::FillPriceList(dataFolder(), 1, std::nullopt, false);
    EXPECT_EQ(refdata::MarkPriceListRows(dataFolder(), 1, refdata::PriceListMarking::Group, true, 5), 1);
    EXPECT_TRUE(row(1, 13).marked);
    EXPECT_FALSE(row(1, 12).marked);
    EXPECT_EQ(refdata::MarkPriceListRows(dataFolder(), 1, refdata::PriceListMarking::Invert, false), 4);
    EXPECT_FALSE(row(1, 10).marked);
    EXPECT_TRUE(row(1, 11).marked);
    EXPECT_TRUE(row(1, 12).marked);
    EXPECT_FALSE(row(1, 13).marked);
    EXPECT_EQ(refdata::MarkPriceListRows(dataFolder(), 1, refdata::PriceListMarking::All, true), 2);
    for (int g : {10, 11, 12, 13}) EXPECT_TRUE(row(1, g).marked) << g;
}

TEST_F(PriceLists, SurchargeOnSelectedRows) {
    EXPECT_EQ(refdata::SetPriceListSurcharge(dataFolder(), 1, "12,5"), 1);
    EXPECT_DOUBLE_EQ(row(1, 10).antkainis, 12.5);
    EXPECT_DOUBLE_EQ(row(1, 11).antkainis, 0);
    EXPECT_EQ(refdata::SetPriceListSurcharge(dataFolder(), 1, ""), 1);
    EXPECT_DOUBLE_EQ(row(1, 10).antkainis, 0);
    EXPECT_EQ(refdata::SetPriceListSurcharge(dataFolder(), 1, "1x"), -1);
    EXPECT_EQ(prompter_.texts(), QStringList{"Blogas antkainio procentas."});
    EXPECT_DOUBLE_EQ(row(1, 10).antkainis, 0);
}

TEST_F(PriceLists, RecalculationFromTheBasePriceIsNotRounded) {
    refdata::MarkPriceListRows(dataFolder(), 1, refdata::PriceListMarking::All, true);
    put(ddf::kainos::table_, {{ddf::kainos::Preke, 12}, {ddf::kainos::Kainorastis, 1},
                              {ddf::kainos::Antkainis, 3.333}, {ddf::kainos::Pazymeta, true}});
    EXPECT_EQ(refdata::RecalculatePriceList(dataFolder(), 1, "", true, 2), 3);
    EXPECT_DOUBLE_EQ(row(1, 10).kaina, 110.0);
    EXPECT_DOUBLE_EQ(row(1, 10).gross, 133.10);
    EXPECT_DOUBLE_EQ(row(1, 11).kaina, 50.0);
    EXPECT_DOUBLE_EQ(row(1, 11).gross, 59.0);  // the included 15.25 snaps to 18
    EXPECT_DOUBLE_EQ(row(1, 12).kaina, 10 * (3.333 * 0.01 + 1));
}

TEST_F(PriceLists, RecalculationWithoutStockLeavesTheRow) {
    db::Table t(dataFolder(), pt(ddf::kainrst::table_));
    t.open();
    ASSERT_TRUE(t.findKey({1}));
    t.edit();
    t.field(pt(ddf::kainrst::KainosBudas)).setAsInteger(0);
    t.post();
    t.close();
    EXPECT_EQ(refdata::RecalculatePriceList(dataFolder(), 1, "", true, 2), 0);
    EXPECT_DOUBLE_EQ(row(1, 10).kaina, 1.0);
}

TEST_F(PriceLists, AListWithoutAMethodIsNotRecalculated) {
    refdata::FillPriceList(dataFolder(), 2, std::nullopt, true);
    EXPECT_EQ(refdata::RecalculatePriceList(dataFolder(), 2, "", true, 2), -1);
    EXPECT_EQ(prompter_.texts(), QStringList{"Kainoraštyje nenurodytas kainų skaičiavimo būdas."});
    EXPECT_DOUBLE_EQ(row(2, 10).kaina, 0);
}

TEST_F(PriceLists, GrossPricesSkipRowsWithoutAnOwnRate) {
    refdata::FillPriceList(dataFolder(), 2, std::nullopt, true);
    refdata::RecalculatePriceList(dataFolder(), 1, "", true, 2);
    put(ddf::kainos::table_, {{ddf::kainos::Preke, 12}, {ddf::kainos::Kainorastis, 3},
                              {ddf::kainos::Kaina, 5.0}, {ddf::kainos::KainaSuPVM, 7.0},
                              {ddf::kainos::Pazymeta, true}});
    put(ddf::kainos::table_, {{ddf::kainos::Preke, 10}, {ddf::kainos::Kainorastis, 3},
                              {ddf::kainos::Kaina, 9.99}, {ddf::kainos::Pazymeta, true}});
    put(ddf::kainos::table_, {{ddf::kainos::Preke, 11}, {ddf::kainos::Kainorastis, 3},
                              {ddf::kainos::Kaina, 9.99}, {ddf::kainos::KainaSuPVM, 1.0},
                              {ddf::kainos::Pazymeta, true}});
    EXPECT_EQ(refdata::RecalculatePriceListGross(dataFolder(), 3, 2), 1);
    EXPECT_DOUBLE_EQ(row(3, 10).gross, 12.09);
    EXPECT_DOUBLE_EQ(row(3, 11).gross, 1.0);  // no PVMPr1
    EXPECT_DOUBLE_EQ(row(3, 12).gross, 7.0);  // PVMPr1 0
}

TEST_F(PriceLists, RemovingSelectedRows) {
    EXPECT_EQ(refdata::RemoveSelectedPriceListRows(dataFolder(), 1), 1);
    EXPECT_FALSE(row(1, 10).exists);
    EXPECT_TRUE(row(1, 11).exists);
}

TEST_F(PriceLists, CopyAndDeleteTakeTheRowsWithTheList) {
    EXPECT_EQ(refdata::CopyPriceList(dataFolder(), 1), 3);
    EXPECT_EQ(rows(3), 2);
    EXPECT_DOUBLE_EQ(row(3, 10).antkainis, 10.0);
    EXPECT_EQ(refdata::priceListMethod(dataFolder(), 3), 3);
    EXPECT_EQ(refdata::CopyPriceList(dataFolder(), 99), 0);
    EXPECT_TRUE(refdata::DeletePriceList(dataFolder(), 1));
    EXPECT_EQ(rows(1), 0);
    EXPECT_EQ(rows(3), 2);
    EXPECT_FALSE(refdata::priceListMethod(dataFolder(), 1));
    EXPECT_TRUE(refdata::DeletePriceList(dataFolder(), 2));  // a list without rows
    EXPECT_EQ(refdata::nextPriceListCode(dataFolder()), 4);
}

}  // namespace
