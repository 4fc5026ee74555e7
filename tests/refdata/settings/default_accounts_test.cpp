#include "refdata/default_accounts.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QVariant>

#include <stdexcept>

namespace {

using refdata::DefaultAccounts;
using Side = DefaultAccounts::Side;

class DefaultAccountsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::companySettings() = core::CompanySettings();
        QList<QVariantList> accounts;
        for (const char *code : {"4430", "2441", "6000", "6300", "2450", "2710", "5800", "4490", "2410"})
            accounts.append({code, QStringLiteral("Sąskaita %1").arg(code), 1, QVariant(), 0, 0, 0});
        testsupport::AppendValueRows(dataFolder(), ddf::SASK::table_, accounts);
        testsupport::AppendValues(dataFolder(), ddf::pvm::table_, {1, 21.0, 0.0, "2441", "4492", QVariant()});
    }

    // Roles of all accounts, as "code:role" for each tagged one.
    QStringList roles(Side side) const {
        QStringList out;
        for (const testsupport::StoredRow &row : testsupport::ReadRows(dataFolder(), ddf::SASK::table_)) {
            const qint64 r = row.integer(side == Side::Purchase ? ddf::SASK::Poz1 : ddf::SASK::Poz2);
            if (r) out << row.text(ddf::SASK::BSASK) + ':' + QString::number(r);
        }
        return out;
    }
    QString settingsField(const char *table, const char *field) const {
        const auto row = testsupport::FirstRow(dataFolder(), table);
        return !row ? QStringLiteral("<no row>") : row->text(field);
    }
    void setSettingsField(const char *table, const char *field, const QVariant &v) {
        testsupport::SetFirstRow(dataFolder(), table, {{field, v}});
    }
    QString param(int kodas, const char *field) const {
        const auto row = testsupport::FindRow(dataFolder(), ddf::param::table_, {kodas});
        return row ? row->text(field) : QStringLiteral("<none>");
    }
    DefaultAccounts opened(Side side) {
        DefaultAccounts m(side, dataFolder());
        m.load();
        return m;
    }

    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped{&prompter};
};

// The roles and slots of a purchase save, then what a reopening shows: an
// advance equal to the creditors' account is tagged once (101) and shown
// again; of one account entered for two other roles the later tag stays; an
// empty edit leaves its slot blank and its role untagged.
TEST_F(DefaultAccountsTest, PurchaseRolesSlotsAndReopening) {
    DefaultAccounts m = opened(Side::Purchase);
    EXPECT_EQ(param(102, ddf::param::Pavadinimas), "Isanks.pirk.fakturu numeracija");
    m.accounts[0] = "4430";   // 101 creditors
    m.accounts[1] = "2441";   // 102 VAT
    m.accounts[2] = "6000";   // 103
    m.accounts[4] = "4430";   // 105 advance = creditors
    m.accounts[5] = "2710";   // 106 cash, tagged before 107
    m.accounts[6] = "2710";   // 107: the later tag wins
    m.accounts[14] = "6300";  // 115
    m.vatCode = "1";
    ASSERT_TRUE(m.save()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(roles(Side::Purchase),
              QStringList({"2441:102", "2710:107", "4430:101", "6000:103", "6300:115"}));
    const QString text = settingsField(ddf::PIRKSASK::table_, ddf::PIRKSASK::Sask);
    EXPECT_EQ(text.size(), 150);
    EXPECT_EQ(text.left(30), "4430      2441      6000      ");
    EXPECT_EQ(text.mid(40, 30), "4430      2710      2710      ");
    EXPECT_EQ(settingsField(ddf::PIRKSASK::table_, ddf::PIRKSASK::Pvmkod), "1");
    EXPECT_EQ(core::companySettings().purchaseAccounts[4], "4430");
    EXPECT_EQ(core::companySettings().purchaseAccounts[3], "");

    DefaultAccounts again = opened(Side::Purchase);
    EXPECT_EQ(again.accounts[0], "4430");
    EXPECT_EQ(again.accounts[4], "4430");  // shown from the creditors' account
    EXPECT_EQ(again.accounts[5], "");      // its role went to 107
    EXPECT_EQ(again.accounts[6], "2710");
    EXPECT_EQ(again.accounts[3], "");
    EXPECT_EQ(again.vatCode, "1");
}

// The sales side tags 101 to 117 in order and keeps the advance slot from its
// edit; the document number is stored as an integer text.
TEST_F(DefaultAccountsTest, SalesSaveAndNumberTexts) {
    struct Case {
        const char *typed;
        const char *stored;
    };
    for (const Case &c : {Case{"007", "7"}, Case{"abc", "0"}, Case{"12", "12"}}) {
        SCOPED_TRACE(c.typed);
        DefaultAccounts m = opened(Side::Sales);
        EXPECT_EQ(param(106, ddf::param::Pav2), m.numbers[DefaultAccounts::DocumentNumberLength]);
        m.accounts[0] = "2410";
        m.accounts[6] = "2410";  // advance = debtors: not tagged, slot kept
        m.accounts[16] = "4490";
        m.numbers[DefaultAccounts::DocumentNumber] = c.typed;
        m.numbers[DefaultAccounts::DocumentSeries] = "AB";
        ASSERT_TRUE(m.save());
        EXPECT_EQ(param(106, ddf::param::Lauk2), c.stored);
        EXPECT_EQ(param(106, ddf::param::Lauk1), "AB");
        EXPECT_EQ(roles(Side::Sales), QStringList({"2410:101", "4490:117"}));
        const QString text = settingsField(ddf::PARDSASK::table_, ddf::PARDSASK::Sask);
        EXPECT_EQ(text.mid(60, 10), "2410      ");
        EXPECT_EQ(core::companySettings().salesAccounts[16], "4490");
    }
    EXPECT_EQ(roles(Side::Purchase), QStringList());
}

// A last number is written only when changed here, over the record as it is
// at the save: a number raised meanwhile by another workstation stays.
TEST_F(DefaultAccountsTest, UntouchedLastNumbersKeepWhatOthersWrote) {
    setSettingsField(ddf::PIRKSASK::table_, ddf::PIRKSASK::Faktnr, 10);
    DefaultAccounts m = opened(Side::Purchase);
    EXPECT_EQ(m.numbers[DefaultAccounts::PurchaseInvoiceNr], "10");
    setSettingsField(ddf::PIRKSASK::table_, ddf::PIRKSASK::Faktnr, 11);  // another workstation
    setSettingsField(ddf::PIRKSASK::table_, ddf::PIRKSASK::Moknr, 5);
    m.numbers[DefaultAccounts::PaymentNr] = "40";
    ASSERT_TRUE(m.save());
    EXPECT_EQ(settingsField(ddf::PIRKSASK::table_, ddf::PIRKSASK::Faktnr), "11");
    EXPECT_EQ(settingsField(ddf::PIRKSASK::table_, ddf::PIRKSASK::Moknr), "40");
    m.numbers[DefaultAccounts::PurchaseInvoiceNr] = "20";
    ASSERT_TRUE(m.save());
    EXPECT_EQ(settingsField(ddf::PIRKSASK::table_, ddf::PIRKSASK::Faktnr), "20");
}

// Refusals write nothing: a VAT code missing from pvm.db (error 7), a failure
// after the roles were reset, a number that is no number.
TEST_F(DefaultAccountsTest, RefusedSavesLeaveEverythingAsItWas) {
    DefaultAccounts first = opened(Side::Purchase);
    first.accounts[0] = "4430";
    first.accounts[1] = "2441";
    ASSERT_TRUE(first.save());
    const QStringList before = roles(Side::Purchase);
    const QString textBefore = settingsField(ddf::PIRKSASK::table_, ddf::PIRKSASK::Sask);
    const QString prepayBefore = param(102, ddf::param::Pav2);
    ASSERT_NE(prepayBefore, "99");

    struct Case {
        const char *name;
        void (*spoil)(DefaultAccounts &);
        const char *message;
        int focus;
    };
    const Case cases[] = {
        {"unknown VAT code", [](DefaultAccounts &m) { m.vatCode = "9"; }, "Kodo 9 nėra žodynuose!", 15},
        {"failure after the reset",
         [](DefaultAccounts &m) {
             m.afterRolesReset = [] { throw db::DbError(db::ErrorCode::IoError, QStringLiteral("injected")); };
         },
         "", -1},
        {"number that is no number",
         [](DefaultAccounts &m) { m.numbers[DefaultAccounts::PaymentNr] = "x1"; }, "",
         DefaultAccounts::NumberCount + DefaultAccounts::PaymentNr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DefaultAccounts m = opened(Side::Purchase);
        m.accounts[0] = "6300";
        m.accounts[2] = "6000";
        m.numbers[DefaultAccounts::PurchasePrepayNr] = "99";
        c.spoil(m);
        EXPECT_FALSE(m.save());
        EXPECT_EQ(m.failedEdit(), c.focus);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_TRUE(prompter.asked[0].text.startsWith(QString::fromUtf8(c.message))) << prompter.asked[0].text.toStdString();
        prompter.asked.clear();
        EXPECT_EQ(roles(Side::Purchase), before);
        EXPECT_EQ(settingsField(ddf::PIRKSASK::table_, ddf::PIRKSASK::Sask), textBefore);
        EXPECT_EQ(param(102, ddf::param::Pav2), prepayBefore);
        EXPECT_EQ(m.accounts[0], "6300");  // the edits stay for another try
    }
}

TEST_F(DefaultAccountsTest, AccountEditsAreCutAndChecked) {
    DefaultAccounts m = opened(Side::Sales);
    EXPECT_EQ(m.limitAccount("12345678901"), "1234567890");
    EXPECT_EQ(m.limitAccount("4430"), "4430");
    EXPECT_TRUE(m.checkAccount("4430 pastaba"));
    EXPECT_TRUE(m.checkAccount(""));
    EXPECT_FALSE(m.checkAccount("9999"));
    EXPECT_EQ(prompter.texts(), QStringList({"Galima įvesti tik iki 10 simbolių!", "Sąskaitos 9999 nėra žodynuose!"}));
}

}  // namespace
