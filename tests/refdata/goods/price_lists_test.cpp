/*
 * Runs the price list operations against stored tables: filling, selecting rows, surcharges,
 * recalculation, copying, deleting and recoding. SetUp stores a small set of goods, VAT codes and
 * two lists; a test then calls an operation and reads the rows back from the table, so what counts
 * is what was written and not only the returned number. One test compares the SQL statements with
 * plainer ones by result and by query plan, and another makes each operation fail just before its
 * commit. The last ones cover the editor's row model, moving between lists, and the printed and
 * workbook forms. Messages to the user land in the scripted prompter, where tests read or clear
 * them.
 */
#include "refdata/price_lists.h"

#include "platform/excel/workbook.h"
#include "refdata/price_list_rows.h"
#include "refdata/price_list_sql.h"

#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "refdata/refdata_fixture.h"
#include "support/query_plan_check.h"
#include "support/query_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// The ddf names are plain char constants, while the database helpers take QString.
QString pt(const char *name) { return QString::fromLatin1(name); }

// One stored row of a list. Blank numbers read as 0, so the exists flag is what tells a missing
// row from one that has no prices yet.
struct PriceRow {
    bool exists = false;
    double antkainis = 0, kaina = 0, gross = 0;
    bool marked = false;
};

// Each test starts from list 1 with two rows, of which only goods 10 is selected, and from list 2,
// which has no rows and no calculation method. Goods 12 and 13 are on neither list, which leaves
// something for a fill to add.
class PriceLists : public refdatatest::DataFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        using namespace ddf;
        // Emptied first, so that the codes put below are the only VAT codes.
        db::Folder::emptyTable(dataFolder(), pt(pvm::table_));
        put(pvm::table_, {{pvm::PVMKod, 1}, {pvm::PVMPr1, 21.0}});
        // A 21 % code whose prices include VAT.
        put(pvm::table_, {{pvm::PVMKod, 2}, {pvm::PVMPr2, 21.0}});
        // A rate of 0 is stored, not left blank; the gross price test needs an item with such a
        // code.
        put(pvm::table_, {{pvm::PVMKod, 3}, {pvm::PVMPr1, 0.0}});
        // Base and planned price differ for each item, so a result shows which of the two a
        // calculation started from.
        goods(10, 1, 1, 100, 80);
        goods(11, 1, 2, 50, 40);
        goods(12, 2, 3, 10, 8);
        goods(13, 5, 1, 20, 16);
        put(kainrst::table_, {{kainrst::Kodas, 1}, {kainrst::Pavadinimas, "Didmena"}, {kainrst::KainosBudas, 3}});
        put(kainrst::table_, {{kainrst::Kodas, 2}, {kainrst::Pavadinimas, "Be būdo"}});
        // Selected, with a surcharge of 10 and an old price of 1.0 that a recalculation must
        // replace and a fill must keep.
        put(kainos::table_, {{kainos::Preke, 10}, {kainos::Kainorastis, 1}, {kainos::Antkainis, 10.0},
                             {kainos::Kaina, 1.0}, {kainos::Pazymeta, true}});
        put(kainos::table_, {{kainos::Preke, 11}, {kainos::Kainorastis, 1}, {kainos::Kaina, 2.0},
                             {kainos::Pazymeta, false}});
    }
    void goods(int code, int group, int vat, double base, double planned) {
        using namespace ddf::prekes;
        put(table_, {{PrKodas, code}, {LNr, group}, {PVMKodas, vat}, {RKaina, base}, {PlanSavik, planned}});
    }
    // Reads straight from the table, past the code under test. Mind the order: callers pass the
    // list first, but the key of the table is goods, then list.
    PriceRow row(int list, int goods) {
        using namespace ddf::kainos;
        PriceRow r;
        const auto stored = testsupport::FindRow(dataFolder(), pt(table_), {goods, list});
        if (!stored) return r;
        r.exists = true;
        r.antkainis = stored->number(pt(Antkainis));
        r.kaina = stored->number(pt(Kaina));
        r.gross = stored->number(pt(KainaSuPVM));
        r.marked = stored->boolean(pt(Pazymeta));
        return r;
    }
    qint64 rows(int list) {
        return testsupport::ReadKeyRows(dataFolder(), pt(ddf::kainos::table_), pt(ddf::kainos::Kainorastis), {list})
            .size();
    }
};

// The return value is the number of rows added. Goods already on the list are neither counted nor
// touched, so a fill can be repeated.
TEST_F(PriceLists, FillingAddsOnlyMissingGoods) {
    EXPECT_EQ(refdata::FillPriceList(dataFolder(), 1, 1, true), 0);  // group 1 is there already
    EXPECT_EQ(refdata::FillPriceList(dataFolder(), 1, 5, true), 1);
    EXPECT_TRUE(row(1, 13).marked);
    // Without a group all goods are considered. Goods 10, 11 and 13 are there by now, so only 12
    // is added, this time unselected.
    EXPECT_EQ(refdata::FillPriceList(dataFolder(), 1, std::nullopt, false), 1);
    EXPECT_FALSE(row(1, 12).marked);
    EXPECT_EQ(rows(1), 4);
    EXPECT_DOUBLE_EQ(row(1, 10).kaina, 1.0);  // an existing row keeps its price
}

TEST_F(PriceLists, MarkingAllAGroupOrInverted) {
    // Adds goods 12 and 13 unselected, which gives the list four rows with only goods 10 selected.
    refdata::FillPriceList(dataFolder(), 1, std::nullopt, false);
    EXPECT_EQ(refdata::MarkPriceListRows(dataFolder(), 1, refdata::PriceListMarking::Group, true, 5), 1);
    EXPECT_TRUE(row(1, 13).marked);
    EXPECT_FALSE(row(1, 12).marked);
    // Inverting touches all four rows whatever their state: 10 and 13 were selected and 11 and 12
    // were not, and now it is the other way round.
    EXPECT_EQ(refdata::MarkPriceListRows(dataFolder(), 1, refdata::PriceListMarking::Invert, false), 4);
    EXPECT_FALSE(row(1, 10).marked);
    EXPECT_TRUE(row(1, 11).marked);
    EXPECT_TRUE(row(1, 12).marked);
    EXPECT_FALSE(row(1, 13).marked);
    // Only rows whose state really changes are counted. After the inversion 10 and 13 are
    // unselected, hence 2 and not 4.
    EXPECT_EQ(refdata::MarkPriceListRows(dataFolder(), 1, refdata::PriceListMarking::All, true), 2);
    for (int g : {10, 11, 12, 13}) EXPECT_TRUE(row(1, g).marked) << g;
}

TEST_F(PriceLists, SurchargeOnSelectedRows) {
    // Goods 10 is the only selected row, so one row is written and goods 11 keeps its blank
    // surcharge. The decimal comma is accepted.
    EXPECT_EQ(refdata::SetPriceListSurcharge(dataFolder(), 1, "12,5"), 1);
    EXPECT_DOUBLE_EQ(row(1, 10).antkainis, 12.5);
    EXPECT_DOUBLE_EQ(row(1, 11).antkainis, 0);
    // Empty text is valid input and clears the surcharge; it is not refused like the text below.
    EXPECT_EQ(refdata::SetPriceListSurcharge(dataFolder(), 1, ""), 1);
    EXPECT_DOUBLE_EQ(row(1, 10).antkainis, 0);
    // Text that is no number gives -1, which callers can tell from 0 rows changed, and a message.
    // Nothing is written.
    EXPECT_EQ(refdata::SetPriceListSurcharge(dataFolder(), 1, "1x"), -1);
    EXPECT_EQ(prompter_.texts(), QStringList{"Blogas antkainio procentas."});
    EXPECT_DOUBLE_EQ(row(1, 10).antkainis, 0);
}

TEST_F(PriceLists, RecalculationFromTheBasePriceIsNotRounded) {
    // Goods 11 has to be selected as well, because a recalculation works on selected rows only.
    refdata::MarkPriceListRows(dataFolder(), 1, refdata::PriceListMarking::All, true);
    put(ddf::kainos::table_, {{ddf::kainos::Preke, 12}, {ddf::kainos::Kainorastis, 1},
                              {ddf::kainos::Antkainis, 3.333}, {ddf::kainos::Pazymeta, true}});
    // Method 3 of list 1 starts from the base price: 100 with 10 % gives 110, and 110 x 1.21 gives
    // 133.10. The planned price 80 would have led to 88.
    EXPECT_EQ(refdata::RecalculatePriceList(dataFolder(), 1, "", true, 2), 3);
    EXPECT_DOUBLE_EQ(row(1, 10).kaina, 110.0);
    EXPECT_DOUBLE_EQ(row(1, 10).gross, 133.10);
    EXPECT_DOUBLE_EQ(row(1, 11).kaina, 50.0);
    EXPECT_DOUBLE_EQ(row(1, 11).gross, 60.50);  // 50.00 at the included rate 21: 50 x 1.21
    // 10 x 1.03333 = 10.3333 is stored in full; the 2 decimals passed above do not cut it to
    // 10.33.
    EXPECT_DOUBLE_EQ(row(1, 12).kaina, 10 * (3.333 * 0.01 + 1));
}

TEST_F(PriceLists, RecalculationWithoutStockLeavesTheRow) {
    // Method 0 looks for the price in the stock lots, and this test puts none.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), pt(ddf::kainrst::table_), {1},
                                       {{pt(ddf::kainrst::KainosBudas), qint64(0)}}));
    // Without a source price the selected row is skipped and not counted, and its old price stays
    // where a 0 could have been written.
    EXPECT_EQ(refdata::RecalculatePriceList(dataFolder(), 1, "", true, 2), 0);
    EXPECT_DOUBLE_EQ(row(1, 10).kaina, 1.0);
}

TEST_F(PriceLists, AListWithoutAMethodIsNotRecalculated) {
    refdata::FillPriceList(dataFolder(), 2, std::nullopt, true);
    // The missing method is refused as a whole with -1 and a message. The rows are selected, so
    // they would have been calculated otherwise.
    EXPECT_EQ(refdata::RecalculatePriceList(dataFolder(), 2, "", true, 2), -1);
    EXPECT_EQ(prompter_.texts(), QStringList{"Kainoraštyje nenurodytas kainų skaičiavimo būdas."});
    EXPECT_DOUBLE_EQ(row(2, 10).kaina, 0);
}

TEST_F(PriceLists, GrossPricesSkipRowsWithoutAnOwnRate) {
    refdata::FillPriceList(dataFolder(), 2, std::nullopt, true);
    refdata::RecalculatePriceList(dataFolder(), 1, "", true, 2);
    // Goods 12 has the rate 0. Its stored gross price of 7.0 differs from the price of 5.0, so any
    // recalculation would show.
    put(ddf::kainos::table_, {{ddf::kainos::Preke, 12}, {ddf::kainos::Kainorastis, 3},
                              {ddf::kainos::Kaina, 5.0}, {ddf::kainos::KainaSuPVM, 7.0},
                              {ddf::kainos::Pazymeta, true}});
    put(ddf::kainos::table_, {{ddf::kainos::Preke, 10}, {ddf::kainos::Kainorastis, 3},
                              {ddf::kainos::Kaina, 9.99}, {ddf::kainos::Pazymeta, true}});
    // Goods 11 has only the included rate, PVMPr2. The full recalculation does use that rate for
    // the gross price, but this operation passes over such rows.
    put(ddf::kainos::table_, {{ddf::kainos::Preke, 11}, {ddf::kainos::Kainorastis, 3},
                              {ddf::kainos::Kaina, 9.99}, {ddf::kainos::KainaSuPVM, 1.0},
                              {ddf::kainos::Pazymeta, true}});
    // Three rows are selected and one is written: goods 10, with 9.99 x 1.21 = 12.0879 rounded to
    // 12.09.
    EXPECT_EQ(refdata::RecalculatePriceListGross(dataFolder(), 3, 2), 1);
    EXPECT_DOUBLE_EQ(row(3, 10).gross, 12.09);
    EXPECT_DOUBLE_EQ(row(3, 11).gross, 1.0);  // no PVMPr1
    EXPECT_DOUBLE_EQ(row(3, 12).gross, 7.0);  // PVMPr1 0
}

TEST_F(PriceLists, RemovingSelectedRows) {
    // Returns the number of rows removed; the unselected goods 11 has to survive.
    EXPECT_EQ(refdata::RemoveSelectedPriceListRows(dataFolder(), 1), 1);
    EXPECT_FALSE(row(1, 10).exists);
    EXPECT_TRUE(row(1, 11).exists);
}

TEST_F(PriceLists, CopyAndDeleteTakeTheRowsWithTheList) {
    // The return value is the code of the new list, the highest code plus 1. That is why 0 can
    // mean that there was nothing to copy, as with list 99 below.
    EXPECT_EQ(refdata::CopyPriceList(dataFolder(), 1), 3);
    EXPECT_EQ(rows(3), 2);
    EXPECT_DOUBLE_EQ(row(3, 10).antkainis, 10.0);
    // The method is copied together with the name, so the copy can be recalculated on its own.
    EXPECT_EQ(refdata::priceListMethod(dataFolder(), 3), 3);
    EXPECT_EQ(refdata::CopyPriceList(dataFolder(), 99), 0);
    EXPECT_TRUE(refdata::DeletePriceList(dataFolder(), 1));
    EXPECT_EQ(rows(1), 0);
    // The copy has rows of its own, and deleting the original must not reach them.
    EXPECT_EQ(rows(3), 2);
    EXPECT_FALSE(refdata::priceListMethod(dataFolder(), 1));
    EXPECT_TRUE(refdata::DeletePriceList(dataFolder(), 2));  // a list without rows
    // Lists 1 and 2 are gone, but the next code comes after the highest one, 3; freed codes are
    // not handed out again here.
    EXPECT_EQ(refdata::nextPriceListCode(dataFolder()), 4);
}

// Every row of both tables as text, to compare before and after.
QString priceTables(const QString &folder) {
    QStringList out;
    // These are the two tables the price list operations write to; goods and VAT codes are only
    // read by them.
    for (const char *table : {ddf::kainrst::table_, ddf::kainos::table_}) {
        for (const testsupport::StoredRow &row : testsupport::ReadRows(folder, pt(table))) {
            QStringList f;
            for (const testsupport::StoredRow::Cell &c : row.cells) f << c.text;
            out << f.join(u',');
        }
    }
    return out.join(u'\n');
}

// The statements on the key columns do what the plain ones they replaced
// did, also with blanks in every joined and compared field (goods without a
// group or VAT code, rows whose goods are gone, lots and purchase lines
// without a department, a purchase line without goods), and find their rows
// through an index (the fill of a whole list walks the goods on purpose).
TEST_F(PriceLists, TheStatementsOnKeyColumnsDoWhatThePlainOnesDid) {
    using namespace ddf;
    const QString folder = dataFolder();
    // One item has neither group nor VAT code, and the next has VAT code 9, which is not in the
    // VAT table. In both cases the left joins have to give blanks and keep the row.
    put(prekes::table_, {{prekes::PrKodas, 14}, {prekes::PrPav, "Be grupės"}, {prekes::RKaina, 3.0}});
    put(prekes::table_, {{prekes::PrKodas, 15}, {prekes::LNr, 2}, {prekes::PVMKodas, 9}});
    // Besides the rows of SetUp this gives a row with a blank selection, a row for goods 99 that
    // do not exist, and rows on list 2 in both states.
    for (const auto &[goods, list, selected] : {std::tuple{12, 1, QVariant(true)}, {14, 1, QVariant(true)},
                                                {15, 1, QVariant()}, {99, 1, QVariant(true)}, {10, 2, QVariant(true)},
                                                {14, 2, QVariant(false)}})
        put(kainos::table_, {{kainos::Preke, goods}, {kainos::Kainorastis, list}, {kainos::Kaina, goods * 0.5},
                             {kainos::Pazymeta, selected}});
    // Counts up over the lots and goes into quantity and price, so each lot can be recognised in a
    // result: lot 2 has 4 pieces at 3.0.
    int lot = 0;
    for (const auto &[goods, department, date] :
         {std::tuple{10, QVariant(1), "2024.02.01"}, {10, QVariant(), "2024.03.01"}, {14, QVariant(2), "2024.01.01"},
          {99, QVariant(), ""}, {10, QVariant(1), "2024.01.15"}, {13, QVariant(1), "2024.01.01"}})
        put(PrekJud::table_, {{PrekJud::PrKodas, goods}, {PrekJud::Pkodas, department}, {PrekJud::Dnum, ++lot},
                              {PrekJud::Data, date}, {PrekJud::Kiekis, 2.0 * lot}, {PrekJud::PardKie, 1.0},
                              {PrekJud::Kaina, 1.5 * lot}});
    put(pirkim1::table_, {{pirkim1::FaktNr, 1}, {pirkim1::PKodas, 1}});
    // A purchase without a department. Comparisons with the range turn the blank into 0, so it
    // belongs to ranges that start at 0.
    put(pirkim1::table_, {{pirkim1::FaktNr, 2}});
    // Invoice 3 has a line but no head, so the join to the heads must drop it. Another line has no
    // goods code and must not match any row of a list.
    for (const auto &[invoice, line, goods, date] :
         {std::tuple{1, 1, QVariant(10), "2024.02.01"}, {1, 2, QVariant(), "2024.02.01"}, {2, 1, QVariant(14), ""},
          {3, 1, QVariant(10), "2024.01.01"}, {2, 2, QVariant(10), ""}})
        put(pirkim2::table_, {{pirkim2::FaktNr, invoice}, {pirkim2::EilNr, line}, {pirkim2::PrKodas, goods},
                              {pirkim2::FaktD, date}, {pirkim2::PrKaina, 2.0 + line}, {pirkim2::PrKiekis, 1.0 * invoice},
                              {pirkim2::PrSuma, 3.0 * line}});

    db::Query hold(folder);  // the folder in use: its tables have SQL names
    const auto t = [&](const char *name) { return db::Folder::sqlName(folder, pt(name)); };
    const QString K = t(kainos::table_), P = t(prekes::table_), V = t(pvm::table_), H = t(kainrst::table_),
                  J = t(PrekJud::table_), P1 = t(pirkim1::table_), P2 = t(pirkim2::table_);
    using Binds = QList<QPair<QString, QVariant>>;
    const Binds list1{{":list", 1}}, list2{{":list", 2}};
    // Rows compares results in their order, SameRowsOfEachGoods compares them regardless of order,
    // and Writes compares what a statement leaves in the tables.
    enum Kind { Rows, SameRowsOfEachGoods, Writes };
    // Each case pairs a plain statement with the one the program uses and runs both with the same
    // sets of values.
    const struct {
        const char *name;
        QString before, after;
        QList<Binds> binds;
        Kind kind;
        // Tables the plan check lets this statement read from end to end. Only the fill without a
        // group names one.
        QStringList readWhole;
    } cases[] = {
        {"selected rows",
         QStringLiteral("SELECT k.Preke, k.Antkainis, k.Kaina, p.RKaina, p.PlanSavik, v.PVMPr1, v.PVMPr2 FROM %1 k LEFT JOIN "
                        "%2 p ON p.PrKodas = k.Preke LEFT JOIN %3 v ON v.PVMKod = p.PVMKodas WHERE k.Kainorastis = :list "
                        "AND k.Pazymeta = 1 ORDER BY k.Preke")
             .arg(K, P, V),
         refdata::plsql::selectedRows(folder), {list1, list2}, Rows, {}},
        {"stock lots of the selected rows",
         QStringLiteral("SELECT l.PrKodas, COALESCE(l.Kiekis, 0), COALESCE(l.PardKie, 0), COALESCE(l.Kaina, 0) FROM %1 l "
                        "JOIN %2 k ON k.Preke = l.PrKodas WHERE k.Kainorastis = :list AND k.Pazymeta = 1 AND "
                        "COALESCE(l.Pkodas, 0) BETWEEN :from AND :to")
             .arg(J, K),
         refdata::plsql::sourcesOfSelected(folder, true),
         {{{":list", 1}, {":from", 0}, {":to", 32760}}, {{":list", 1}, {":from", 1}, {":to", 1}},
          {{":list", 2}, {":from", 0}, {":to", 0}}},
         SameRowsOfEachGoods, {}},
        {"purchases of the selected rows",
         QStringLiteral("SELECT p2.PrKodas, COALESCE(p2.PrKaina, 0), COALESCE(p2.PrKiekis, 0), COALESCE(p2.PrSuma, 0) "
                        "FROM %1 p2 JOIN %2 p1 ON p1.FaktNr = p2.FaktNr JOIN %3 k ON k.Preke = p2.PrKodas WHERE "
                        "k.Kainorastis = :list AND k.Pazymeta = 1 AND COALESCE(p1.PKodas, 0) BETWEEN :from AND :to")
             .arg(P2, P1, K),
         refdata::plsql::sourcesOfSelected(folder, false),
         {{{":list", 1}, {":from", 0}, {":to", 32760}}, {{":list", 2}, {":from", 0}, {":to", 0}},
          {{":list", 2}, {":from", 1}, {":to", 5}}},
         SameRowsOfEachGoods, {}},
        {"editor rows",
         QStringLiteral("SELECT k.Preke, k.Antkainis, k.Kaina, k.KainaSuPVM, k.Pazymeta, p.PrPav, p.LNr, p.PVMKodas, "
                        "v.PVMPr1, v.PVMPr2 FROM %1 k LEFT JOIN %2 p ON p.PrKodas = k.Preke LEFT JOIN %3 v ON "
                        "v.PVMKod = p.PVMKodas WHERE k.Kainorastis = :list ORDER BY k.Preke")
             .arg(K, P, V),
         refdata::plsql::editorRows(folder), {list1, list2}, Rows, {}},
        {"printed rows",
         QStringLiteral("SELECT k.Preke, k.Antkainis, k.Kaina, k.KainaSuPVM, p.PrPav, p.LNr FROM %1 k LEFT JOIN %2 p "
                        "ON p.PrKodas = k.Preke WHERE k.Kainorastis = :list ORDER BY k.Preke")
             .arg(K, P),
         refdata::plsql::printRows(folder), {list1, list2}, Rows, {}},
        {"fill",
         QStringLiteral("INSERT INTO %1 (Preke, Kainorastis, Pazymeta) SELECT p.PrKodas, :list, :sel FROM %2 p WHERE "
                        "NOT EXISTS (SELECT 1 FROM %1 k WHERE k.Kainorastis = :list AND k.Preke = p.PrKodas)")
             .arg(K, P),
         refdata::plsql::fill(folder, false), {{{":list", 1}, {":sel", 1}}, {{":list", 7}, {":sel", 0}}}, Writes,
         {"prekes"}},
        {"fill with a group",
         QStringLiteral("INSERT INTO %1 (Preke, Kainorastis, Pazymeta) SELECT p.PrKodas, :list, :sel FROM %2 p WHERE "
                        "p.LNr = :grp AND NOT EXISTS (SELECT 1 FROM %1 k WHERE k.Kainorastis = :list AND k.Preke = "
                        "p.PrKodas)")
             .arg(K, P),
         refdata::plsql::fill(folder, true),
         {{{":list", 1}, {":sel", 1}, {":grp", 2}}, {{":list", 2}, {":sel", 0}, {":grp", 1}}}, Writes, {}},
        {"mark all",
         QStringLiteral("UPDATE %1 SET Pazymeta = :state WHERE Kainorastis = :list AND Pazymeta IS NOT :state").arg(K),
         refdata::plsql::mark(folder, refdata::PriceListMarking::All),
         {{{":list", 1}, {":state", 1}}, {{":list", 1}, {":state", 0}}}, Writes, {}},
        {"mark a group",
         QStringLiteral("UPDATE %1 SET Pazymeta = :state WHERE Kainorastis = :list AND Pazymeta IS NOT :state AND Preke "
                        "IN (SELECT PrKodas FROM %2 WHERE LNr = :grp)")
             .arg(K, P),
         refdata::plsql::mark(folder, refdata::PriceListMarking::Group),
         {{{":list", 1}, {":state", 0}, {":grp", 2}}, {{":list", 2}, {":state", 1}, {":grp", 1}}}, Writes, {}},
        {"invert",
         QStringLiteral("UPDATE %1 SET Pazymeta = CASE WHEN Pazymeta = 1 THEN 0 ELSE 1 END WHERE Kainorastis = :list")
             .arg(K),
         refdata::plsql::mark(folder, refdata::PriceListMarking::Invert), {list1, list2}, Writes, {}},
        {"surcharge",
         QStringLiteral("UPDATE %1 SET Antkainis = :a WHERE Kainorastis = :list AND Pazymeta = 1").arg(K),
         refdata::plsql::setSurcharge(folder), {{{":list", 1}, {":a", 7.5}}}, Writes, {}},
        {"remove selected", QStringLiteral("DELETE FROM %1 WHERE Kainorastis = :list AND Pazymeta = 1").arg(K),
         refdata::plsql::removeSelected(folder), {list1, list2}, Writes, {}},
        {"copy rows",
         QStringLiteral("INSERT INTO %1 (Preke, Antkainis, Kaina, KainaSuPVM, Pazymeta, Kainorastis) SELECT Preke, "
                        "Antkainis, Kaina, KainaSuPVM, Pazymeta, :code FROM %1 WHERE Kainorastis = :list")
             .arg(K),
         refdata::plsql::copyRows(folder), {{{":list", 1}, {":code", 7}}}, Writes, {}},
        {"copy the list",
         QStringLiteral("INSERT INTO %1 (Kodas, Pavadinimas, KainosBudas) SELECT :code, Pavadinimas, KainosBudas FROM "
                        "%1 WHERE Kodas = :list")
             .arg(H),
         refdata::plsql::copyList(folder), {{{":list", 1}, {":code", 7}}, {{":list", 5}, {":code", 8}}}, Writes, {}},
        {"delete rows", QStringLiteral("DELETE FROM %1 WHERE Kainorastis = :list").arg(K),
         refdata::plsql::deleteRows(folder), {list1, list2}, Writes, {}},
        {"delete the list", QStringLiteral("DELETE FROM %1 WHERE Kodas = :list").arg(H),
         refdata::plsql::deleteList(folder), {list1, list2}, Writes, {}},
        {"delete a row", QStringLiteral("DELETE FROM %1 WHERE Kainorastis = :list AND Preke = :goods").arg(K),
         refdata::plsql::deleteRow(folder), {{{":list", 1}, {":goods", 99}}, {{":list", 2}, {":goods", 12}}}, Writes,
         {}},
        {"update a row",
         QStringLiteral("UPDATE %1 SET Preke = :goods, Kaina = :p WHERE Kainorastis = :list AND Preke = :old").arg(K),
         refdata::plsql::updateRow(folder, QStringLiteral("Preke = :goods, Kaina = :p")),
         {{{":list", 1}, {":goods", 16}, {":p", 4.0}, {":old", 15}}}, Writes, {}},
        {"recode the list", QStringLiteral("UPDATE %1 SET Kodas = :to WHERE Kodas = :from").arg(H),
         refdata::plsql::recodeList(folder), {{{":from", 2}, {":to", 9}}}, Writes, {}},
    };
    // Rows in the statement's order, or (the sources of the sums, whose
    // order the new statement sets) the same rows.
    const auto rowsOf = [&](const QString &sql, const Binds &binds, Kind kind) {
        // The values are bound by name, so both statements of a case must use the same parameter
        // names.
        QStringList rows = testsupport::QueryRows(folder, sql, binds);
        if (kind == SameRowsOfEachGoods)
            rows.sort();
        return rows;
    };
    // Both tables in the order their rows were added, after the statement;
    // the statement is then undone.
    const auto effectOf = [&](const QString &sql, const Binds &binds) {
        // Each write runs in a transaction of its own that is rolled back, so all cases see the
        // same starting rows and their order in the table does not matter.
        db::Transaction tx;
        db::Query q(folder);
        q.prepare(sql);
        for (const auto &[name, value] : binds)
            q.bind(name, value);
        q.exec();
        // Read before the rollback, while the effect of the statement is still there.
        const QStringList after = testsupport::QueryRows(folder, QStringLiteral("SELECT * FROM %1 ORDER BY _rid").arg(K)) +
                                  testsupport::QueryRows(folder, QStringLiteral("SELECT * FROM %1 ORDER BY _rid").arg(H));
        tx.rollback();
        return after;
    };
    // A delete that matches no row goes through the same path as the real cases and gives the
    // unchanged state to compare with.
    const QStringList untouched = effectOf(QStringLiteral("DELETE FROM %1 WHERE 0").arg(K), {});
    for (const auto &c : cases) {
        // Two statements that both do nothing would compare as equal, so a write case must differ
        // from the untouched state with at least one of its value sets.
        bool changes = c.kind != Writes;  // a write case changes the tables with some of its values
        for (const Binds &binds : c.binds) {
            // Names the case and its first bound value in a failure, since all cases share the
            // checks below.
            SCOPED_TRACE(std::string(c.name) + " " + QVariant(binds.value(0).second).toString().toStdString());
            if (c.kind == Writes) {
                const QStringList before = effectOf(c.before, binds);
                changes = changes || before != untouched;
                // Both sides are joined into one std::string, which lets the test framework print
                // a readable difference.
                EXPECT_EQ(effectOf(c.after, binds).join(u'\n').toStdString(), before.join(u'\n').toStdString());
            } else {
                const QStringList before = rowsOf(c.before, binds, c.kind);
                // Two empty results would agree without proving anything, so the plain statement
                // has to find rows.
                EXPECT_FALSE(before.isEmpty());
                EXPECT_EQ(rowsOf(c.after, binds, c.kind).join(u'\n').toStdString(), before.join(u'\n').toStdString());
            }
            // Equal results are not enough: the plan must also reach the rows through an index,
            // apart from the tables named in readWhole.
            EXPECT_EQ(testsupport::planViolations(folder, c.after, c.readWhole).join(u'\n').toStdString(), "");
        }
        EXPECT_TRUE(changes) << c.name;
    }
    EXPECT_EQ(effectOf(QStringLiteral("DELETE FROM %1 WHERE 0").arg(K), {}), untouched);  // all undone
    // The sums take each item's lots by department (blank first) and date,
    // its purchase lines by date and invoice, as the single look-ups do.
    EXPECT_EQ(testsupport::QueryRows(folder, refdata::plsql::sourcesOfSelected(folder, true),
                                     {{":list", 1}, {":from", 0}, {":to", 9}})
                  .join(u' '),
              "10|4|1|3 10|10|1|7.5 10|2|1|1.5 14|6|1|4.5 99|8|1|6");
    // On list 2 only goods 10 is selected. The line of invoice 2 has a blank date and comes first
    // with 4 x 2 pieces, then the one of invoice 1; invoice 3 has no head and is missing.
    EXPECT_EQ(testsupport::QueryRows(folder, refdata::plsql::sourcesOfSelected(folder, false),
                                     {{":list", 2}, {":from", 0}, {":to", 9}})
                  .join(u' '),
              "10|4|2|6 10|3|1|3");
}

TEST_F(PriceLists, AFailureBeforeTheCommitLeavesTheListAsItWas) {
    using namespace refdata;
    const QString folder = dataFolder();
    // Each entry returns true when its operation reports failure in its own way: a negative count
    // for most, code 0 for the copy and false for the delete.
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
    // The check runs when an operation has done its writes but not yet committed them, so the
    // throw shows whether they are taken back. It stays in place for the whole loop.
    setPriceListCommitCheck([] { throw db::DbError(db::ErrorCode::IoError, QStringLiteral("disk")); });
    for (const auto &[what, run] : operations) {
        // Cleared for each operation, so that the count below means one message per failure and
        // does not add up over the loop.
        prompter_.asked.clear();
        EXPECT_TRUE(run()) << what;
        EXPECT_EQ(prompter_.asked.size(), 1u) << what;
        EXPECT_EQ(priceTables(folder), before) << what;
        // A transaction left open would swallow the writes of the next operation, and the
        // comparisons after it would no longer mean anything.
        EXPECT_FALSE(db::inTransaction()) << what;
    }
    // Removes the check; otherwise the fill below would fail as well.
    setPriceListCommitCheck({});
    // The same operations go through once the disk is back.
    EXPECT_EQ(FillPriceList(folder, 1, std::nullopt, true), 2);
    // The fill added goods 12 and 13, which also shows that priceTables does notice a change.
    EXPECT_NE(priceTables(folder), before);
}

TEST_F(PriceLists, TheEditorRowsLookUpTheGoodsAndWriteEachChange) {
    using namespace ddf;
    // VAT code 2 has only the included rate, so this row also shows that the editor uses that rate
    // for the price with VAT.
    put(prekes::table_, {{prekes::PrKodas, 14}, {prekes::PrPav, "Varžtas"}, {prekes::LNr, 2}, {prekes::PVMKodas, 2}});
    refdata::PriceListRows r(dataFolder(), 2);
    r.setList(1);
    ASSERT_EQ(r.rowCount(), 2);
    // Rows come in order of goods code, so index 0 is goods 10. The surcharge is shown with the 2
    // decimals given to the constructor.
    EXPECT_EQ(r.data(r.index(0, refdata::PriceListRows::Surcharge)).toString(), "10.00");
    EXPECT_EQ(r.data(r.index(0, refdata::PriceListRows::Group)).toString(), "1");
    EXPECT_EQ(r.data(r.index(0, refdata::PriceListRows::Selected), Qt::CheckStateRole).toInt(), Qt::Checked);
    // A new row is written with its goods code; its price gives the price with VAT.
    r.setNewRowsSelected(false);
    // The returned index is needed below: the row is blank until a goods code is set on it.
    const int added = r.appendBlankRow();
    ASSERT_TRUE(r.setText(added, refdata::PriceListRows::Goods, "14"));
    // The name comes from the goods table once the code is known; the list row itself does not
    // hold it.
    EXPECT_EQ(r.value(added, refdata::PriceListRows::Name).toString(), "Varžtas");
    ASSERT_TRUE(r.setText(added, refdata::PriceListRows::Price, "10,5"));
    EXPECT_DOUBLE_EQ(row(1, 14).kaina, 10.5);
    EXPECT_DOUBLE_EQ(row(1, 14).gross, 12.71);  // 10.50 x 1.21 = 12.705, half up
    EXPECT_FALSE(row(1, 14).marked);
    // Works in the other direction too: the typed gross price sets the net price, 12.10 / 1.21 =
    // 10.00, in place of the old 1.0.
    ASSERT_TRUE(r.setText(0, refdata::PriceListRows::GrossPrice, "12.10"));
    EXPECT_DOUBLE_EQ(row(1, 10).kaina, 10.0);
    // A goods item the list holds is refused; nothing changes.
    prompter_.asked.clear();
    const int again = r.appendBlankRow();
    // The list and the goods code together identify a row, so goods 10 can't be added twice. The
    // refused row stays blank and can be given another code.
    EXPECT_FALSE(r.setText(again, refdata::PriceListRows::Goods, "10"));
    EXPECT_EQ(prompter_.texts(), QStringList{"Tokia prekė kainoraštyje jau yra."});
    EXPECT_TRUE(r.isBlank(again));
    // The same rule holds when the code of an existing row is changed: the row keeps goods 11,
    // both in the model and in the table.
    EXPECT_FALSE(r.setText(1, refdata::PriceListRows::Goods, "14"));
    EXPECT_EQ(r.goodsCode(1), 11);
    // Goods 10, 11 and 14; neither refused change has left a row behind.
    EXPECT_EQ(rows(1), 3);
    // The selection is written at once, without a separate save, as the next line reads from the
    // table.
    ASSERT_TRUE(r.setSelected(1, true));
    EXPECT_TRUE(row(1, 11).marked);
    // The row is looked up by its goods code, which does not depend on where it stands in the
    // model.
    ASSERT_TRUE(r.removeRowAt(r.rowOf(14)));
    EXPECT_FALSE(row(1, 14).exists);
}

TEST_F(PriceLists, NewListsTheirCodesAndMoves) {
    using namespace refdata;
    // Lists 1 and 2 exist, so the new one gets 3. It starts without a method and can't be
    // recalculated until one is set.
    const int code = CreatePriceList(dataFolder());
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(RenamePriceList(dataFolder(), code, "Mažmena"));
    EXPECT_EQ(priceListName(dataFolder(), code), "Mažmena");
    EXPECT_FALSE(priceListMethod(dataFolder(), code));
    prompter_.asked.clear();
    // Code 2 belongs to another list. The change is refused with a message, and the list stays
    // reachable under its old code, as the next recode shows.
    EXPECT_FALSE(RecodePriceList(dataFolder(), code, 2));
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko išsaugoti. Yra pasikartojančių kodų."});
    EXPECT_TRUE(RecodePriceList(dataFolder(), code, 7));
    // Code 8 is free, so the refusal comes from the rows alone: they refer to the list by its
    // code.
    EXPECT_FALSE(RecodePriceList(dataFolder(), 1, 8));  // it has rows
    // The codes are now 1, 2 and 7. Moves follow the codes that exist, so Next goes from 2 over
    // the gap to 7.
    EXPECT_EQ(priceListAt(dataFolder(), 2, PriceListMove::Next), 7);
    // At either end there is no neighbour, and the result is an empty optional, not the same code
    // again.
    EXPECT_EQ(priceListAt(dataFolder(), 7, PriceListMove::Next), std::nullopt);
    EXPECT_EQ(priceListAt(dataFolder(), 7, PriceListMove::Prior), 2);
    EXPECT_EQ(priceListAt(dataFolder(), 1, PriceListMove::Prior), std::nullopt);
    // First and Last do not depend on the list passed in.
    EXPECT_EQ(priceListAt(dataFolder(), 7, PriceListMove::First), 1);
    EXPECT_EQ(priceListAt(dataFolder(), 1, PriceListMove::Last), 7);
}

TEST_F(PriceLists, PrintoutAndWorkbookOfAList) {
    using namespace ddf;
    // Goods 10 gets a name to print, while goods 11 stays without one.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), pt(prekes::table_), {10},
                                       {{pt(prekes::PrPav), QStringLiteral("Obuoliai")}}));
    const core::TextListLayout l = refdata::priceListPrintLayout("Didmena", QDate(2026, 12, 13));
    EXPECT_EQ(l.rules, (QList<double>{20, 110, 130, 160}));
    ASSERT_EQ(l.columns.size(), 5);
    EXPECT_EQ(l.columns[4].x, 165);
    // A source of rows: each call fills the texts of the next row and returns true, until it
    // returns false after the last one.
    core::TextListRowSource rows = refdata::priceListPrintRows(dataFolder(), 1, 2);
    QStringList texts;
    ASSERT_TRUE(rows(&texts));
    // Numbers are padded on the left to a fixed width, 8 for the surcharge and 12 for the price,
    // so that they line up on the right. The gross price was never set and prints as empty text,
    // not as 0.00.
    EXPECT_EQ(texts, (QStringList{"10", "Obuoliai", "   10.00", "        1.00", ""}));
    ASSERT_TRUE(rows(&texts));
    EXPECT_EQ(texts[0], "11");
    EXPECT_FALSE(rows(&texts));

    excel::Workbook book;
    excel::Sheet &sheet = book.addSheet("Kainorastis");
    // Returns the number of goods rows written. Row 1 holds the company and the date, row 2 the
    // name of the list, row 4 the headings, and the goods start in row 5.
    EXPECT_EQ(refdata::writePriceListSheet(sheet, dataFolder(), 1, "UAB Testas - 123", QDate(2026, 12, 13), 2), 2);
    EXPECT_EQ(sheet.cell(1, 1).text, "UAB Testas - 123");
    EXPECT_EQ(sheet.cell(1, 4).text, "2026.12.13");
    EXPECT_EQ(sheet.cell(2, 2).text, "Didmena");
    EXPECT_TRUE(sheet.format(2, 2).bold);
    EXPECT_EQ(sheet.cell(4, 5).text, "Kaina su PVM");
    EXPECT_EQ(sheet.cell(5, 1).text, "10");
    EXPECT_EQ(sheet.cell(5, 2).text, "Obuoliai");
    EXPECT_EQ(sheet.cell(5, 3).text, "1");
    // Prices are stored as numbers with a format, not as text, so the workbook can calculate with
    // them.
    EXPECT_EQ(sheet.cell(5, 4).kind, excel::CellKind::Number);
    EXPECT_DOUBLE_EQ(sheet.cell(5, 4).number, 1.0);
    EXPECT_EQ(sheet.format(5, 4).numberFormat, "0.00");
    // A blank gross price leaves the cell empty, so it is not mistaken for a price of 0.
    EXPECT_EQ(sheet.cell(5, 5).kind, excel::CellKind::Empty);
    EXPECT_EQ(sheet.columnWidth(2), 40);
}

}  // namespace
