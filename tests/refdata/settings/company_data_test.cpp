/*
 * Drives the company data model against a fresh company database and compares three places after a
 * save: the stored IMONE row, the model's own members and the process-wide company settings. A
 * test prepares table rows, loads the model, edits its public members and saves. The load has to
 * come before the edits, and the settings are only expected to change through a save. A scripted
 * prompter stands in for the user, so a refusal can be counted instead of opening a dialog.
 */
#include "refdata/company_data.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "refdata/refdata_fixture.h"

namespace {

using refdata::CompanyData;

class CompanyDataTest : public refdatatest::SessionFixture {
protected:
    void SetUp() override {
        // The base goes first because it makes the data folder and points the session at it. The
        // settings are global, so without the reset below a value saved by one test could satisfy
        // the next.
        SessionFixture::SetUp();
        core::companySettings() = core::CompanySettings();
    }
    QString stored(const char *field) const {
        // "<no row>" keeps a missing row apart from a field that is stored but empty.
        const auto row = testsupport::FirstRow(dataFolder(), ddf::IMONE::table_);
        return !row ? QStringLiteral("<no row>") : row->text(field);
    }
    void store(const char *field, const QString &value) {
        testsupport::SetFirstRow(dataFolder(), ddf::IMONE::table_, {{field, value}});
    }
    core::ScriptedPrompter prompter;
    // Declared after the prompter it points to, so it is destroyed first and never outlives it.
    core::ScopedPrompter scoped{&prompter};
};

// What the radio group shows and what a save writes, by stored value and
// whether the user picked a type.
TEST_F(CompanyDataTest, CompanyTypeShownAndStored) {
    struct Case {
        const char *stored;
        int pick;  // -1: untouched
        CompanyData::Type shown;
        const char *saved;
    };
    // Shown and saved values can differ. A stored "5" shows as JointStock and stays "5" if
    // untouched, yet picking that same JointStock writes "0": the pick counts, not a change of the
    // shown value. An untouched "1" or empty type is saved as "0".
    const Case cases[] = {
        {"1", -1, CompanyData::JointStock, "0"},
        {"5", -1, CompanyData::JointStock, "5"},
        {"5", CompanyData::JointStock, CompanyData::JointStock, "0"},
        {"5", CompanyData::BudgetInstitution, CompanyData::JointStock, "4"},
        {"3", -1, CompanyData::SoleProprietorship, "3"},
        {"4", CompanyData::SoleProprietorship, CompanyData::BudgetInstitution, "3"},
        {"", -1, CompanyData::JointStock, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " pick " + std::to_string(c.pick));
        store(ddf::IMONE::Itipas, c.stored);
        CompanyData m(dataFolder());
        m.load();
        EXPECT_EQ(m.type(), c.shown);
        if (c.pick >= 0) m.setType(CompanyData::Type(c.pick));
        ASSERT_TRUE(m.save());
        EXPECT_EQ(stored(ddf::IMONE::Itipas), c.saved);
        EXPECT_EQ(core::companySettings().company.Itipas, c.saved);
    }
}

// The institution switch in memory follows a saved type both ways.
TEST_F(CompanyDataTest, InstitutionSwitchFollowsTheSavedType) {
    store(ddf::IMONE::Itipas, "5");
    CompanyData m(dataFolder());
    m.load();
    ASSERT_TRUE(m.save());  // untouched: stays an institution
    EXPECT_TRUE(core::companySettings().budgetInstitution);
    m.setType(CompanyData::JointStock);
    ASSERT_TRUE(m.save());
    EXPECT_FALSE(core::companySettings().budgetInstitution);
    m.setType(CompanyData::BudgetInstitution);
    ASSERT_TRUE(m.save());
    EXPECT_TRUE(core::companySettings().budgetInstitution);
}

// A known bank code brings its name; an unknown one keeps the typed name.
TEST_F(CompanyDataTest, BankCodeLookUp) {
    testsupport::AppendValues(dataFolder(), ddf::banks::table_, {"70440", "AB SEB bankas", "CBVILT2X", "", "", ""});
    CompanyData m(dataFolder());
    m.load();
    // The arrays count from 0 and the table fields from 1, so index 1 lands in BPAV2 and index 4
    // in BPAV5 and ASASK5.
    m.bankCodes[1] = "70440";
    m.bankNames[1] = "typed";
    EXPECT_TRUE(m.lookUpBank(1));
    EXPECT_EQ(m.bankNames[1], "AB SEB bankas");
    m.bankCodes[4] = "99999";
    m.bankNames[4] = "Mano bankas";
    EXPECT_FALSE(m.lookUpBank(4));
    EXPECT_EQ(m.bankNames[4], "Mano bankas");
    m.accounts[4] = "LT123";
    ASSERT_TRUE(m.save());
    EXPECT_EQ(stored(ddf::IMONE::BPAV2), "AB SEB bankas");
    EXPECT_EQ(stored(ddf::IMONE::BPAV5), "Mano bankas");
    EXPECT_EQ(stored(ddf::IMONE::ASASK5), "LT123");
    EXPECT_EQ(core::companySettings().company.Bpav[4], "Mano bankas");
}

// A table without its row gets it; the fields of other windows stay; the
// values in memory are loaded again.
TEST_F(CompanyDataTest, SaveMakesTheRowKeepsOtherFieldsAndReloadsMemory) {
    db::Folder::emptyTable(dataFolder(), ddf::IMONE::table_);
    CompanyData m(dataFolder());
    m.load();
    m.texts[CompanyData::Impav] = "UAB Tarvelis";
    m.texts[CompanyData::Imkod] = "123456789";
    m.paymentOrders = "3";
    ASSERT_TRUE(m.save());
    EXPECT_EQ(stored(ddf::IMONE::IMPAV), "UAB Tarvelis");
    EXPECT_EQ(stored(ddf::IMONE::mpavsk), "3");
    EXPECT_EQ(core::companySettings().companyTitle, "UAB Tarvelis - 123456789");

    // Written behind the loaded model, so the second save must update only its own fields; writing
    // back a whole row read earlier would lose it.
    store(ddf::IMONE::Versija, "4.48");
    m.texts[CompanyData::Telef] = "8 5 2000000";
    ASSERT_TRUE(m.save());
    EXPECT_EQ(stored(ddf::IMONE::Versija), "4.48");
    EXPECT_EQ(testsupport::RowCount(dataFolder(), ddf::IMONE::table_), 1);
}

// A refused save writes nothing, shows the engine's text and keeps the values.
TEST_F(CompanyDataTest, RefusedSaveKeepsTheValues) {
    store(ddf::IMONE::IMPAV, "Senas");
    CompanyData m(dataFolder());
    m.load();
    m.texts[CompanyData::Impav] = "Naujas";
    // Not a number, so the payment orders field refuses it; the valid new name in the same save
    // must not get through alone.
    m.paymentOrders = "trys";
    EXPECT_FALSE(m.save());
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(stored(ddf::IMONE::IMPAV), "Senas");
    EXPECT_EQ(m.texts[CompanyData::Impav], "Naujas");
    // The same object is saved again without a reload, which proves the refusal left it usable.
    m.paymentOrders = "2";
    EXPECT_TRUE(m.save());
    EXPECT_EQ(stored(ddf::IMONE::IMPAV), "Naujas");
}

}  // namespace
