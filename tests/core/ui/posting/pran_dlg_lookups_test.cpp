/*
 * Checks the dictionary lookups of the posting dialog against small tables written into the
 * fixture's data folder. A Find call searches one dictionary by code, fills its Current record
 * and, for most codes, sets LookupFound; most unknown codes also bring a message, which a scripted
 * prompter collects. PranDlg() gives one shared dialog, so the record and the flag of one call are
 * still there at the next. What a miss clears, keeps or resets differs from one dictionary to
 * another.
 */
#include "support/company_fixture.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ui/dialogs.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/table.h"

namespace {

class LookupTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the rows below are written into its data folder.
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        // Set after resetSession() so that the reset cannot undo it; the lookups get their folder
        // from the session.
        core::session().dataFolder = dataFolder();
        // Client 10 has its own price list and a full contract, 11 has a contract date and the
        // category 7 that leads to a price list, and 12 has neither.
        append("Pirktiek.db", {{"Tpkodas", 10}, {"TPav", "UAB Vilkas"}, {"Sutart", "S-1"}, {"Sutad", "2025.01.02"}, {"Kainorastis", 3}});
        append("Pirktiek.db", {{"Tpkodas", 11}, {"TPav", "UAB Lapė"}, {"Sutad", "2025.05.06"}, {"PTKat", 7}});
        append("Pirktiek.db", {{"Tpkodas", 12}, {"TPav", "UAB Ežys"}});
        append("pirktiekkat.db", {{"Kodas", 7}, {"Kainorastis", 5}});
        append("asmenys.db", {{"Kodas", 4}, {"Pava", "Jonaitis"}, {"Bsask", "2460"}, {"Bankas", "73000"}});
        append("Mter.db", {{"Kodas", "30"}, {"Dienos", 30}, {"Tipas", "K"}, {"Bsask", "2710"}});
        append("Padal.db", {{"Kodas", 2}, {"Pava", "Sandėlis"}, {"Gatve", "Gedimino 1"}, {"Miestas", "Vilnius"}});
        append("mokejim.db", {{"mkod", 1}, {"bsask", "2710"}, {"asask", "Asmuo"}, {"Ilgis", 9}});
        append("prekes.db", {{"PrKodas", 100}, {"PrPav", "Varžtas"}, {"Kaina", 1.23456}, {"RKaina", 2.005}, {"LNr", 1}});
        append("prekes.db", {{"PrKodas", 101}, {"PrPav", "Paslauga"}, {"LNr", 2}});
        append("Lentyna.db", {{"Lnr", 1}, {"Poz", "S"}, {"NurasMetodas", 0}, {"Istraipsnis", "IS1"}});
        append("Lentyna.db", {{"Lnr", 2}, {"Poz", "P"}, {"NurasMetodas", 2}});
        append("projekt.db", {{"Kodas", "5"}});
    }
    // Writes one row through a table opened just for it. Fields not named in the list stay unset,
    // which several cases rely on.
    void append(const QString &table, const std::vector<std::pair<QString, QVariant>> &values) {
        db::Table t(dataFolder(), table);
        t.open();
        t.insert();
        for (const auto &[f, v] : values)
            t.field(f).setValue(v);
        t.post();
    }
    void TearDown() override {
        // The shared dialog outlives the test, so its tables are closed before the session and the
        // folder under them go.
        core::PranDlg().CloseLookupTables();
        core::resetSession();
        CompanyFixture::TearDown();
    }
    core::TPranDlg &p() { return core::PranDlg(); }
};

TEST_F(LookupTest, ClientFoundUnknownAndMinusOne) {
    core::ScriptedPrompter scripted;
    core::ScopedPrompter scope(&scripted);
    struct Case {
        int code;
        bool found;
        QString name, contract;
        int priceList;
    };
    // The contract text adapts to what is filled in: number and date for 10, date alone for 11,
    // nothing for 12. Client 11 has no Kainorastis, so its 5 comes from category 7 in
    // pirktiekkat.db.
    const Case cases[] = {
        {10, true, "UAB Vilkas", "Pagal 2025.01.02 sutartį Nr.S-1", 3},
        {11, true, "UAB Lapė", "Pagal 2025.05.06 sutartį.", 5},
        {12, true, "UAB Ežys", "", 0},
        {99, false, "", "", 0},
    };
    for (const Case &c : cases) {
        // The flag starts at the opposite of the expected value, so a lookup that forgets to set
        // it fails.
        p().LookupFound = !c.found;
        p().FindClient(c.code);
        EXPECT_EQ(p().LookupFound, c.found) << c.code;
        EXPECT_EQ(p().CurrentClient.TPav, c.name) << c.code;
        EXPECT_EQ(p().CurrentClient.ContractText, c.contract) << c.code;
        EXPECT_EQ(p().CurrentClient.PriceList, c.priceList) << c.code;
    }
    EXPECT_EQ(scripted.texts(), QStringList{"Kodo 99 nėra žodynuose!"});

    // Loads a full record first, so it shows what -1 clears (the name) and what it leaves (price
    // list 3).
    p().FindClient(10);
    p().LookupFound = true;
    p().FindClient(-1);  // silent; the flag and the price list stay
    EXPECT_TRUE(p().LookupFound);
    EXPECT_EQ(p().CurrentClient.TPav, "");
    EXPECT_EQ(p().CurrentClient.PriceList, 3);
    EXPECT_EQ(scripted.texts().size(), 1);

    // Reads a column by name, ignoring case. An unknown column and an unknown code both give an
    // empty text.
    EXPECT_EQ(p().GetClientField(10, "Sutart"), "S-1");
    EXPECT_EQ(p().GetClientField(10, "NoSuchField"), "");
    EXPECT_EQ(p().GetClientField(10, "tpav"), "UAB Vilkas");
    EXPECT_EQ(p().GetClientField(99, "TPav"), "");
}

TEST_F(LookupTest, OtherDictionariesReportUnknownCodes) {
    core::ScriptedPrompter scripted;
    core::ScopedPrompter scope(&scripted);

    p().FindEmployee(4);
    EXPECT_TRUE(p().LookupFound);
    // The employee record is indexed by position: 0 holds Pava, 5 Bsask and 7 Bankas.
    EXPECT_EQ(p().CurrentEmployee[0], "Jonaitis");
    EXPECT_EQ(p().CurrentEmployee[5], "2460");
    EXPECT_EQ(p().CurrentEmployee[7], "73000");
    // As for clients, -1 empties the record without a message and leaves the flag from the find
    // before it.
    p().FindEmployee(-1);
    EXPECT_TRUE(p().LookupFound);
    EXPECT_EQ(p().CurrentEmployee[0], "");
    p().FindEmployee(5);
    EXPECT_FALSE(p().LookupFound);

    p().FindPaymentTerm("30");
    EXPECT_TRUE(p().LookupFound);
    EXPECT_EQ(p().CurrentPaymentTerm.Dienos, 30);
    EXPECT_EQ(p().CurrentPaymentTerm.Tipas, "K");
    EXPECT_EQ(p().CurrentPaymentTerm.Bsask, "2710");
    p().FindPaymentTerm("X1");
    EXPECT_FALSE(p().LookupFound);
    // A missed payment term clears the earlier "2710", unlike the department below, which keeps
    // its old record.
    EXPECT_EQ(p().CurrentPaymentTerm.Bsask, "");

    p().FindDepartment(2);
    EXPECT_TRUE(p().LookupFound);
    EXPECT_EQ(p().CurrentDepartment.Adresas, "Gedimino 1 Vilnius");
    p().FindDepartment(3);
    EXPECT_FALSE(p().LookupFound);
    EXPECT_EQ(p().CurrentDepartment.Pava, "Sandėlis");  // kept

    p().FindPaymentMethod(1);
    EXPECT_TRUE(p().LookupFound);
    EXPECT_EQ(p().CurrentPaymentMethod.Asask, "Asmuo");
    EXPECT_EQ(p().CurrentPaymentMethod.Ilgis, 9);
    p().FindPaymentMethod(2);
    EXPECT_FALSE(p().LookupFound);
    // A miss sets the length to 7; it neither keeps the 9 of the method found before nor drops to
    // 0.
    EXPECT_EQ(p().CurrentPaymentMethod.Ilgis, 7);

    // One message for each of the four misses, in call order; the -1 lookup adds none.
    EXPECT_EQ(scripted.texts(), (QStringList{"Kodo 5 nėra žodynuose!", "Kodo Mok.term.X1 nėra žodynuose!",
                                             "Kodo 3 nėra žodynuose!", "Kodo 2 nėra žodynuose!"}));
}

TEST_F(LookupTest, GoodsAndGroupsAndProjects) {
    // Decimals for rounding: Kaina takes 3 (1.23456 gives 1.235) and RKaina takes 2 (2.005 gives
    // 2.01). In binary 2.005 lies slightly below the half, so rounding that ignores this would
    // give 2.00.
    core::companySettings().company.Pirk_Kain = 3;
    core::companySettings().company.Pard_Kain = 2;
    p().FindGoodsItem(100);
    // A reference to the shared record, so the checks after each later lookup see its new content.
    const core::CurrentGoodsRecord &g = p().CurrentGoods;
    EXPECT_TRUE(p().LookupFound);
    EXPECT_DOUBLE_EQ(g.Kaina, 1.235);
    EXPECT_DOUBLE_EQ(g.RKaina, 2.01);
    EXPECT_TRUE(g.Stocked);
    // Shelf 1 is of kind "S" with method 0, and the lookup turns that 0 into 1.
    EXPECT_EQ(g.NurasMetodas, 1);
    EXPECT_EQ(g.Istraipsnis2, "IS1");

    p().FindGoodsItem(101);
    EXPECT_FALSE(g.Stocked);
    // Shelf 2 is of kind "P": the item is not stocked and its method is 0, although the shelf row
    // holds 2.
    EXPECT_EQ(g.NurasMetodas, 0);

    p().FindGoodsItem(555);  // no message
    EXPECT_FALSE(p().LookupFound);
    EXPECT_EQ(g.PrPav, "Nerasta");
    EXPECT_EQ(g.Kaina, 0);
    EXPECT_EQ(g.LPav, "");

    // Code 0 passes without a row, 5 matches the row stored as text, and 6 is missing.
    for (const auto &[code, found] : {std::pair{0, true}, {5, true}, {6, false}}) {
        p().CheckProject(code);
        EXPECT_EQ(p().LookupFound, found) << code;
    }
    p().CheckObject(0);
    EXPECT_TRUE(p().LookupFound);
    p().CheckObject(1);
    EXPECT_FALSE(p().LookupFound);
}

}  // namespace
