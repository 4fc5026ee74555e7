/*
 * Checks the lookups a sales line depends on against rows written to the tables of the fixture's
 * data folder. A test first inserts its rows through append, then opens a lookup object on the
 * same folder and compares what it returns. The fixture also points the shared session at that
 * folder and clears it again afterwards. The second test compares two ways of reading the same
 * goods, so the single reads must be finished before a row is edited.
 */
#include "support/company_fixture.h"

#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "support/table_rows.h"
#include "sales/invoice/line_computation_lookups.h"

#include <vector>

namespace {

using DbRow = std::vector<std::pair<const char *, QVariant>>;

class DbLookupsTest : public testsupport::CompanyFixture {
protected:
    // The base set-up comes first because dataFolder() belongs to it. The folder goes into the
    // session after resetSession, so the reset cannot undo it.
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
    }
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }
    void append(const char *table, const DbRow &values) {
        testsupport::FieldValues fields;
        for (const auto &[f, v] : values) fields.append({QString::fromLatin1(f), v});
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), fields);
    }
};

TEST_F(DbLookupsTest, ReadsTheCompanyTablesByKey) {
    using namespace ddf;
    append(SASK::table_, {{SASK::BSASK, "99901"}, {SASK::SAPAV, "Pardavimai Vilniuje"}});
    append(pvm::table_, {{pvm::PVMKod, 91}, {pvm::PVMPr1, 0}, {pvm::PVMPr2, 9}, {pvm::Pvmpard, "44929"}});
    append(kainos::table_, {{kainos::Preke, 500}, {kainos::Kainorastis, 3}, {kainos::Kaina, 4.5},
                            {kainos::KainaSuPVM, 5.45}});
    append(Akcizai::table_, {{Akcizai::akcizokodas, "ALK1"}, {Akcizai::AkcizoBsask, "4481"}});
    // Group 7 carries the sales account and the write-off method. The item below names neither and
    // points here through its LNr.
    append(Lentyna::table_, {{"Lnr", 7}, {"PardSa", "99901"}, {"NurasMetodas", 4}, {"Poz", "S"}});
    append(prekes::table_, {{prekes::PrKodas, 500}, {prekes::PrPav, "Sultys"}, {prekes::LNr, 7},
                            {prekes::RKaina, 1.234}});

    sales::DbSalesLookups look(dataFolder());
    EXPECT_TRUE(look.accountExists("99901"));
    EXPECT_FALSE(look.accountExists("99902"));
    // Of the three accounts asked for, 99902 and the empty string have no row. They are left out
    // of the result instead of coming back with an empty name.
    const QHash<QString, QString> names = look.accountNames({"99901", "99902", ""});
    EXPECT_EQ(names.size(), 1);
    EXPECT_EQ(names.value("99901"), "Pardavimai Vilniuje");

    // The loop looks for code 91 instead of counting rows, so other rates in the table do no harm.
    // The flag proves that the checks inside the loop ran.
    bool found = false;
    for (const sales::VatRate &r : look.vatRates()) {
        if (r.PVMKod == 91) {
            found = true;
            EXPECT_DOUBLE_EQ(r.Pvmpr2, 9);
            EXPECT_EQ(r.Pvmpard, "44929");
        }
    }
    EXPECT_TRUE(found);

    const auto price = look.listPrice(500, 3);
    ASSERT_TRUE(price.has_value());
    EXPECT_DOUBLE_EQ(price->KainaSuPVM, 5.45);
    EXPECT_FALSE(look.listPrice(500, 4).has_value());

    const QHash<QString, QString> excise = look.exciseAccounts({"ALK1", "NERA"});
    EXPECT_EQ(excise.size(), 1);
    EXPECT_EQ(excise.value("ALK1"), "4481");

    const auto goods = look.goodsItem(500);
    ASSERT_TRUE(goods.has_value());
    EXPECT_EQ(goods->PrPav, "Sultys");
    // The stored 1.234 comes back at two decimals.
    EXPECT_DOUBLE_EQ(goods->RKaina, 1.23);
    EXPECT_EQ(goods->PardSa, "99901");
    EXPECT_EQ(goods->NurasMetodas, 4);
    EXPECT_TRUE(goods->Stocked);
    EXPECT_FALSE(look.goodsItem(501).has_value());
}

// The items of a save's lines read ahead at once are those each line's
// read gives: a code twice, a missing code, an item without its group; a
// batch keeps them (an edit meanwhile unseen), its end forgets them.
TEST_F(DbLookupsTest, GoodsReadAheadForABatchAreTheItemsReadOneByOne) {
    using namespace ddf;
    append(Lentyna::table_, {{"Lnr", 7}, {"PardSa", "99901"}, {"NurasMetodas", 4}, {"Poz", "S"}});
    append(prekes::table_, {{prekes::PrKodas, 500}, {prekes::PrPav, "Sultys"}, {prekes::LNr, 7}, {prekes::RKaina, 1.234}});
    // Item 502 names group 9, which has no row, while item 503 names no group at all.
    append(prekes::table_, {{prekes::PrKodas, 502}, {prekes::PrPav, "Be grupės"}, {prekes::LNr, 9}});
    append(prekes::table_, {{prekes::PrKodas, 503}, {prekes::PrPav, "Vanduo"}});
    const QList<int> codes{503, 500, 501, 500, 502};
    // Flattens an item into one string so that whole lists can be compared at once; a missing item
    // becomes "-".
    const auto text = [](const std::optional<core::CurrentGoodsRecord> &g) {
        return g ? QStringList{g->PrPav, QString::number(g->RKaina), g->PardSa, QString::number(g->NurasMetodas),
                               QString::number(g->Stocked)}.join(u'|')
                 : QStringLiteral("-");
    };
    QStringList own;
    {
        core::ReferenceLookups refs(dataFolder());
        for (const int code : codes)
            own << text(sales::GoodsLookupBatch::goodsItem(refs, dataFolder(), code));
        refs.CloseLookupTables();
    }
    // Pins two of the single reads to known values, so the later comparison cannot pass on two
    // lists that are wrong in the same way.
    EXPECT_EQ(own.at(1), "Sultys|1.23|99901|4|1");
    EXPECT_EQ(own.at(2), "-");
    {
        core::ReferenceLookups refs(dataFolder());
        // goodsItem is called through the class and is not handed this object, so the batch has to
        // stay alive until the loop below is done.
        const sales::GoodsLookupBatch batch;
        batch.readAhead(refs, dataFolder(), codes);
        // The name changes after the read-ahead. Equality with the earlier list therefore means
        // that "Sultys" is still served, not "Kita".
        testsupport::UpdateRow(dataFolder(), QString::fromLatin1(prekes::table_), {500},
                               {{QString::fromLatin1(prekes::PrPav), QStringLiteral("Kita")}});
        QStringList ahead;
        for (const int code : codes)
            ahead << text(sales::GoodsLookupBatch::goodsItem(refs, dataFolder(), code));
        EXPECT_EQ(ahead, own);
        refs.CloseLookupTables();
    }
    core::ReferenceLookups refs(dataFolder());
    // Five characters cover the name and its separator, enough to show that the edited row is now
    // read.
    EXPECT_EQ(text(sales::GoodsLookupBatch::goodsItem(refs, dataFolder(), 500)).left(5), "Kita|");
    refs.CloseLookupTables();
}

}  // namespace
