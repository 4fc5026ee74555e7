#include "refdata/price_lists.h"

#include "platform/excel/workbook.h"
#include "refdata/price_list_rows.h"

#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "refdata/refdata_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

QString pt(const char *name) { return QString::fromLatin1(name); }

struct PriceRow {
    bool exists = false;
    double antkainis = 0, kaina = 0, gross = 0;
    bool marked = false;
};

class PriceLists : public refdatatest::DataFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        DataFixture::SetUp();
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

// Every row of both tables as text, to compare before and after.
QString priceTables(const QString &folder) {
    QStringList out;
    for (const char *table : {ddf::kainrst::table_, ddf::kainos::table_}) {
        db::Table t(folder, pt(table));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) {
            QStringList f;
            for (int i = 0; i < t.fieldCount(); ++i) f << t.fieldByPos(i).asString();
            out << f.join(u',');
        }
    }
    return out.join(u'\n');
}

TEST_F(PriceLists, AFailureBeforeTheCommitLeavesTheListAsItWas) {
    using namespace refdata;
    const QString folder = dataFolder();
    const std::pair<const char *, std::function<bool()>> operations[] = {
        {"fill", [&] { return FillPriceList(folder, 1, std::nullopt, true) < 0; }},
        {"fill group", [&] { return FillPriceList(folder, 1, 2, true) < 0; }},
        {"mark all", [&] { return MarkPriceListRows(folder, 1, PriceListMarking::All, true) < 0; }},
        {"invert", [&] { return MarkPriceListRows(folder, 1, PriceListMarking::Invert, true) < 0; }},
        {"surcharge", [&] { return SetPriceListSurcharge(folder, 1, "7") < 0; }},
        {"recalculate", [&] { return RecalculatePriceList(folder, 1, "", true, 2) < 0; }},
        {"gross", [&] { return RecalculatePriceListGross(folder, 1, 2) < 0; }},
        {"remove selected", [&] { return RemoveSelectedPriceListRows(folder, 1) < 0; }},
        {"copy", [&] { return CopyPriceList(folder, 1) == 0; }},
        {"delete", [&] { return !DeletePriceList(folder, 1); }},
    };
    const QString before = priceTables(folder);
    setPriceListCommitCheck([] { throw db::DbError(db::ErrorCode::IoError, QStringLiteral("disk")); });
    for (const auto &[what, run] : operations) {
        prompter_.asked.clear();
        EXPECT_TRUE(run()) << what;
        EXPECT_EQ(prompter_.asked.size(), 1u) << what;
        EXPECT_EQ(priceTables(folder), before) << what;
        EXPECT_FALSE(db::inTransaction()) << what;
    }
    setPriceListCommitCheck({});
    // The same operations go through once the disk is back.
    EXPECT_EQ(FillPriceList(folder, 1, std::nullopt, true), 2);
    EXPECT_NE(priceTables(folder), before);
}

TEST_F(PriceLists, TheEditorRowsLookUpTheGoodsAndWriteEachChange) {
    using namespace ddf;
    put(prekes::table_, {{prekes::PrKodas, 14}, {prekes::PrPav, "Varžtas"}, {prekes::LNr, 2}, {prekes::PVMKodas, 2}});
    refdata::PriceListRows r(dataFolder(), 2);
    r.setList(1);
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.data(r.index(0, refdata::PriceListRows::Surcharge)).toString(), "10.00");
    EXPECT_EQ(r.data(r.index(0, refdata::PriceListRows::Group)).toString(), "1");
    EXPECT_EQ(r.data(r.index(0, refdata::PriceListRows::Selected), Qt::CheckStateRole).toInt(), Qt::Checked);
    // A new row is written with its goods code; its price gives the price with VAT.
    r.setNewRowsSelected(false);
    const int added = r.appendBlankRow();
    ASSERT_TRUE(r.setText(added, refdata::PriceListRows::Goods, "14"));
    EXPECT_EQ(r.value(added, refdata::PriceListRows::Name).toString(), "Varžtas");
    ASSERT_TRUE(r.setText(added, refdata::PriceListRows::Price, "10,5"));
    EXPECT_DOUBLE_EQ(row(1, 14).kaina, 10.5);
    EXPECT_DOUBLE_EQ(row(1, 14).gross, 12.39);  // 15.25 % included is 18 % on the net price
    EXPECT_FALSE(row(1, 14).marked);
    ASSERT_TRUE(r.setText(0, refdata::PriceListRows::GrossPrice, "12.10"));
    EXPECT_DOUBLE_EQ(row(1, 10).kaina, 10.0);
    // A goods item the list holds is refused; nothing changes.
    prompter_.asked.clear();
    const int again = r.appendBlankRow();
    EXPECT_FALSE(r.setText(again, refdata::PriceListRows::Goods, "10"));
    EXPECT_EQ(prompter_.texts(), QStringList{"Tokia prekė kainoraštyje jau yra."});
    EXPECT_TRUE(r.isBlank(again));
    EXPECT_FALSE(r.setText(1, refdata::PriceListRows::Goods, "14"));
    EXPECT_EQ(r.goodsCode(1), 11);
    EXPECT_EQ(rows(1), 3);
    ASSERT_TRUE(r.setSelected(1, true));
    EXPECT_TRUE(row(1, 11).marked);
    ASSERT_TRUE(r.removeRowAt(r.rowOf(14)));
    EXPECT_FALSE(row(1, 14).exists);
}

TEST_F(PriceLists, NewListsTheirCodesAndMoves) {
    using namespace refdata;
    const int code = CreatePriceList(dataFolder());
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(RenamePriceList(dataFolder(), code, "Mažmena"));
    EXPECT_EQ(priceListName(dataFolder(), code), "Mažmena");
    EXPECT_FALSE(priceListMethod(dataFolder(), code));
    prompter_.asked.clear();
    EXPECT_FALSE(RecodePriceList(dataFolder(), code, 2));
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko išsaugoti. Yra pasikartojančių kodų."});
    EXPECT_TRUE(RecodePriceList(dataFolder(), code, 7));
    EXPECT_FALSE(RecodePriceList(dataFolder(), 1, 8));  // it has rows
    EXPECT_EQ(priceListAt(dataFolder(), 2, PriceListMove::Next), 7);
    EXPECT_EQ(priceListAt(dataFolder(), 7, PriceListMove::Next), std::nullopt);
    EXPECT_EQ(priceListAt(dataFolder(), 7, PriceListMove::Prior), 2);
    EXPECT_EQ(priceListAt(dataFolder(), 1, PriceListMove::Prior), std::nullopt);
    EXPECT_EQ(priceListAt(dataFolder(), 7, PriceListMove::First), 1);
    EXPECT_EQ(priceListAt(dataFolder(), 1, PriceListMove::Last), 7);
}

TEST_F(PriceLists, PrintoutAndWorkbookOfAList) {
    using namespace ddf;
    db::Table t(dataFolder(), pt(prekes::table_));
    t.open();
    ASSERT_TRUE(t.findKey({10}));
    t.edit();
    t.field(pt(prekes::PrPav)).setValue(QStringLiteral("Obuoliai"));
    t.post();
    const core::TextListLayout l = refdata::priceListPrintLayout("Didmena", QDate(2026, 12, 13));
    EXPECT_EQ(l.rules, (QList<double>{20, 110, 130, 160}));
    ASSERT_EQ(l.columns.size(), 5);
    EXPECT_EQ(l.columns[4].x, 165);
    core::TextListRowSource rows = refdata::priceListPrintRows(dataFolder(), 1, 2);
    QStringList texts;
    ASSERT_TRUE(rows(&texts));
    EXPECT_EQ(texts, (QStringList{"10", "Obuoliai", "   10.00", "        1.00", ""}));
    ASSERT_TRUE(rows(&texts));
    EXPECT_EQ(texts[0], "11");
    EXPECT_FALSE(rows(&texts));

    excel::Workbook book;
    excel::Sheet &sheet = book.addSheet("Kainorastis");
    EXPECT_EQ(refdata::writePriceListSheet(sheet, dataFolder(), 1, "UAB Testas - 123", QDate(2026, 12, 13), 2), 2);
    EXPECT_EQ(sheet.cell(1, 1).text, "UAB Testas - 123");
    EXPECT_EQ(sheet.cell(1, 4).text, "2026.12.13");
    EXPECT_EQ(sheet.cell(2, 2).text, "Didmena");
    EXPECT_TRUE(sheet.format(2, 2).bold);
    EXPECT_EQ(sheet.cell(4, 5).text, "Kaina su PVM");
    EXPECT_EQ(sheet.cell(5, 1).text, "10");
    EXPECT_EQ(sheet.cell(5, 2).text, "Obuoliai");
    EXPECT_EQ(sheet.cell(5, 3).text, "1");
    EXPECT_EQ(sheet.cell(5, 4).kind, excel::CellKind::Number);
    EXPECT_DOUBLE_EQ(sheet.cell(5, 4).number, 1.0);
    EXPECT_EQ(sheet.format(5, 4).numberFormat, "0.00");
    EXPECT_EQ(sheet.cell(5, 5).kind, excel::CellKind::Empty);
    EXPECT_EQ(sheet.columnWidth(2), 40);
}

}  // namespace
