/*
 * Tests two settings windows, default accounts and company data, by typing into their edits and
 * reading back the first row of their tables. Leaving an edit may warn or fill in a neighbour,
 * "Gerai" validates and writes, and "Nutraukti" asks first if something was changed. Focus
 * therefore matters: several tests activate the window and move the focus on purpose before they
 * check anything.
 */
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "refdata/ui/company_data.h"
#include "refdata/ui/default_accounts.h"
#include "refdata/refdata_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using refdata::CompanyData;
using refdata::DefaultAccounts;
using refdata::TDefaultAccounts;
using refdata::TImForm;

class SettingsWindowsTest : public refdatatest::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        core::companySettings() = core::CompanySettings();
        // The known account and the known bank; the tests use other codes where an unknown one is
        // needed.
        testsupport::AppendValues(dataFolder(), ddf::SASK::table_, {"4430", "Skolos tiekėjams", 2, QVariant(), 0, 0, 0});
        testsupport::AppendValues(dataFolder(), ddf::banks::table_, {"70440", "AB SEB bankas", "CBVILT2X", "", "", ""});
    }
    // "<no row>" tells a table that was not written yet from a blank field.
    QString stored(const char *table, const char *field) const {
        const auto row = testsupport::FirstRow(dataFolder(), table);
        return !row ? QStringLiteral("<no row>") : row->text(field);
    }
    static void type(QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        // keyClicks() with an empty text sends nothing, so the selected text would stay; Delete
        // clears it.
        if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        else QTest::keyClicks(e, text);
    }
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped{&prompter};
};

// The purchase window cuts an account at 10 with error 21, warns of an
// unknown account on leaving it (the text stays), and refuses an unknown VAT
// code with error 7, staying open with the focus on that edit.
TEST_F(SettingsWindowsTest, PurchaseAccountsEditsAndRefusal) {
    TDefaultAccounts w(DefaultAccounts::Side::Purchase, dataFolder());
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.windowTitle(), "Pirkimų sąskaitos");
    // Eleven digits: the last is refused while typing, leaving 1234567890, which is then looked up
    // when the focus moves on.
    type(w.accountEdit(2), "12345678901");
    EXPECT_EQ(w.accountEdit(2)->text(), "1234567890");
    w.accountEdit(3)->setFocus();
    EXPECT_EQ(prompter.texts(),
              QStringList({"Galima įvesti tik iki 10 simbolių!", "Sąskaitos 1234567890 nėra žodynuose!"}));
    EXPECT_EQ(w.accountEdit(2)->text(), "1234567890");
    // Cleared so that the first text below is the one from "Gerai".
    prompter.asked.clear();

    // Account 4430 exists, so leaving this edit adds no message ahead of the VAT code's.
    type(w.accountEdit(0), "4430");
    type(w.vatEdit(), "9");
    w.GeraiClick();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(prompter.texts().value(0), "Kodo 9 nėra žodynuose!");
    EXPECT_EQ(QApplication::focusWidget(), w.vatEdit());
    // The refusal writes nothing, not even the valid account.
    EXPECT_EQ(stored(ddf::PIRKSASK::table_, ddf::PIRKSASK::Sask), "<no row>");

    // An empty VAT code is accepted. The unknown account is still in edit 2, so it warns but does
    // not block the save.
    type(w.vatEdit(), "");
    w.GeraiClick();
    EXPECT_FALSE(w.isVisible());
    // Account 0 takes the first ten characters of the field: "4430" and six spaces.
    EXPECT_EQ(stored(ddf::PIRKSASK::table_, ddf::PIRKSASK::Sask).left(10), "4430      ");
}

// Closing a changed window asks question 6: "Atsisakyti" stays, "Ne" closes
// without writing, "Taip" saves.
TEST_F(SettingsWindowsTest, PendingChangeQuestionOnClose) {
    // Yes has to come last: the rounds share one data folder, and the row it writes would break
    // the "<no row>" check of the others.
    for (core::Answer a : {core::Answer::Cancel, core::Answer::No, core::Answer::Yes}) {
        TDefaultAccounts w(DefaultAccounts::Side::Sales, dataFolder());
        w.show();
        type(w.numberEdit(DefaultAccounts::SalesInvoiceNr), "41");
        prompter.answers = {a};
        prompter.asked.clear();
        w.NutrauktiClick();
        ASSERT_EQ(prompter.texts(), QStringList({"Įrašas buvo pakeistas. Ar išsaugoti?"}));
        EXPECT_EQ(w.isVisible(), a == core::Answer::Cancel);
        EXPECT_EQ(stored(ddf::PARDSASK::table_, ddf::PARDSASK::Faktnr),
                  a == core::Answer::Yes ? "41" : "<no row>");
    }
}

// The company window: a stored "1" saves as "0"; a known bank code brings the
// bank's name, an unknown one keeps the typed name; the values in memory are
// loaded again.
TEST_F(SettingsWindowsTest, CompanyWindowSavesTypeAndBanks) {
    // Set before the window is built, so that it loads the old value and shows the joint-stock
    // button checked.
    testsupport::SetFirstRow(dataFolder(), ddf::IMONE::table_, {{ddf::IMONE::Itipas, "1"}});
    TImForm w(dataFolder());
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(w.typeButton(CompanyData::JointStock)->isChecked());
    type(w.textEdit(CompanyData::Impav), "UAB Tarvelis");
    type(w.bankCodeEdit(0), "70440");
    // The name is typed before its code, so that a lookup which finds no bank has a name it could
    // wrongly clear.
    type(w.bankNameEdit(1), "Mano bankas");
    type(w.bankCodeEdit(1), "99999");
    // Takes the focus off the second code edit, so that what leaving it sets off has run before
    // the names are checked.
    w.accountEdit(1)->setFocus();
    EXPECT_EQ(w.bankNameEdit(0)->text(), "AB SEB bankas");
    EXPECT_EQ(w.bankNameEdit(1)->text(), "Mano bankas");
    w.GeraiClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(prompter.asked.empty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(stored(ddf::IMONE::table_, ddf::IMONE::Itipas), "0");
    EXPECT_EQ(stored(ddf::IMONE::table_, ddf::IMONE::BPAV1), "AB SEB bankas");
    EXPECT_EQ(stored(ddf::IMONE::table_, ddf::IMONE::BPAV2), "Mano bankas");
    // Read from memory, not from the table: the save has to refresh the shared settings too.
    EXPECT_EQ(core::companySettings().company.IMPAV, "UAB Tarvelis");
}

// Enter moves to the next control, Esc back.
TEST_F(SettingsWindowsTest, EnterAndEscMoveBetweenControls) {
    TImForm w(dataFolder());
    w.show();
    QApplication::setActiveWindow(&w);
    w.textEdit(CompanyData::Impav)->setFocus();
    QTest::keyClick(w.textEdit(CompanyData::Impav), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.textEdit(CompanyData::Imadr));
    // Sent to the address edit, which got the focus from Enter; Esc there has to lead back to
    // where the walk began.
    QTest::keyClick(w.textEdit(CompanyData::Imadr), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w.textEdit(CompanyData::Impav));
}

}  // namespace
