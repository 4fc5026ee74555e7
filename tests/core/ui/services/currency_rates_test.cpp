/*
 * Exercises GetRate, which turns a currency code and a date into the global currency state: names,
 * units and rate. A rate stored for that day is used at once; without one the dialog opens with a
 * proposed rate, and an accepted entry is stored for the next call. The fixture replaces runModal
 * with a function that plays the user, so no test blocks. It notes what was proposed, and an empty
 * proposed_ therefore shows that the dialog did not open.
 */
#include "core/currency_rates.h"
#include "core/ui/currency_dialog.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/prompter.h"
#include "core/services/services_test_support.h"
#include "platform/db/folder.h"

namespace {

using servicestest::appendRow;
using servicestest::rows;

class CurrencyRates : public servicestest::Company {
protected:
    void SetUp() override {
        Company::SetUp();
        core::resetCurrencyState();
        core::resetMessageState();
        // Both tables are emptied first, so the codes below and the later count of five rate rows
        // are exact.
        db::Folder::emptyTable(dataFolder(), "valiuta.db");
        db::Folder::emptyTable(dataFolder(), "vkursas.db");
        // The values are code, name, symbol, name of the cents and the number of units the rate is
        // for.
        appendRow(dataFolder(), "valiuta.db", {1, "JAV doleris", "USD", "ct", 100});
        appendRow(dataFolder(), "valiuta.db", {2, "Svaras", "GBP", "p", 1});
        appendRow(dataFolder(), "valiuta.db", {3, "Zlotas", "PLN", "gr", 10});
        appendRow(dataFolder(), "vkursas.db", {1, "2014.06.30", 2.5});
        appendRow(dataFolder(), "vkursas.db", {1, "2014.12.31", 2.8});
        appendRow(dataFolder(), "vkursas.db", {1, "2015.03.01", 1.085});
        appendRow(dataFolder(), "vkursas.db", {1, "2015.03.10", 1.09});
        appendRow(dataFolder(), "vkursas.db", {2, "2015.01.01", 0});
        dlg_.runModal = [this](core::TValiutDlg &d) {
            proposed_ << d.Edit2->text();
            labels_ << d.Label1->text();
            // With nothing typed the dialog is cancelled, but the proposal and the label have been
            // noted by then.
            if (typed_.isEmpty()) {
                d.CancelBtnClick();
                return;
            }
            d.Edit2->setText(typed_);
            // Edit1 is read before OK is pressed, so it shows what the entry in Edit2 was
            // converted to.
            shown_ << d.Edit1->text();
            d.OKBtnClick();
        };
    }
    core::TValiutDlg dlg_;
    QString typed_;  // empty: "Nutraukti"
    QStringList proposed_, labels_, shown_;
};

TEST_F(CurrencyRates, StoredRatesBeforeAndAfterTheEuro) {
    // Up to 2014.12.31 the table's rate is used as it is, with the currency's own units: 2.5 for
    // 100 units, and StoredRate becomes 1 / 2.5 = 0.4. From 2015 it is turned over and counts for
    // 1 unit: 1.085 gives 1 / 1.085, and StoredRate stays 1.085. A rate of 0 stays 0 in both, with
    // no division.
    struct Case {
        int code;
        QString date;
        double rate, stored;
        int units;
    } cases[] = {
        {1, "2015.03.01", 1 / 1.085, 1.085, 1},
        {1, "2014.06.30", 2.5, 0.4, 100},
        {1, "2014.12.31", 2.8, 1 / 2.8, 100},  // the last day of the old rule
        {2, "2015.01.01", 0, 0, 1},            // a rate of 0
    };
    for (const Case &c : cases) {
        // Cleared for each case, so the true below comes from this call and not from the one
        // before.
        core::currencyState().RateKnown = false;
        dlg_.GetRate(c.code, c.date, true);
        const core::CurrencyState &s = core::currencyState();
        EXPECT_NEAR(s.CurrencyRate, c.rate, 1e-12) << c.date.toStdString();
        EXPECT_NEAR(s.StoredRate, c.stored, 1e-12) << c.date.toStdString();
        EXPECT_EQ(s.RateUnits, c.units) << c.date.toStdString();
        EXPECT_TRUE(s.RateKnown);
    }
    // Even the stored 0 counts as a known rate and opens no dialog.
    EXPECT_TRUE(proposed_.isEmpty());
    EXPECT_EQ(core::currencyState().CurrencySymbol, QStringLiteral("GBP"));
}

TEST_F(CurrencyRates, NamesOnlyForBaseCurrencyOrWithoutRate) {
    // With false as the third argument the names and units are loaded but no rate is looked up, so
    // the rate stays 1 although code 3 has none stored.
    dlg_.GetRate(3, "2014.05.05", false);
    const core::CurrencyState &s = core::currencyState();
    EXPECT_EQ(s.CurrencySymbol, QStringLiteral("PLN"));
    EXPECT_EQ(s.CurrencyName, QStringLiteral("Zlotas"));
    EXPECT_EQ(s.CentsName, QStringLiteral("gr"));
    EXPECT_EQ(s.RateUnits, 10);
    EXPECT_EQ(s.CurrencyRate, 1);
    // Code 0 has no row in valiuta.db: the symbol becomes "Klaida", rate and units become 1, and
    // nothing is asked even with true.
    dlg_.GetRate(0, "2015.05.05", true);
    EXPECT_EQ(s.CurrencySymbol, QStringLiteral("Klaida"));
    EXPECT_EQ(s.CurrencyName, QString());
    EXPECT_EQ(s.CurrencyRate, 1);
    EXPECT_EQ(s.RateUnits, 1);
    EXPECT_TRUE(proposed_.isEmpty());

    dlg_.LoadCurrency(1);
    EXPECT_EQ(s.CurrencySymbol, QStringLiteral("USD"));
    dlg_.LoadCurrency(9);
    EXPECT_EQ(s.CurrencySymbol, QStringLiteral("Klaida"));
    EXPECT_EQ(s.CentsName, QStringLiteral("ct"));  // kept
}

TEST_F(CurrencyRates, MissingRateIsAskedProposedAndStored) {
    // Typed with a decimal comma; the row below holds it with a point.
    typed_ = "4,3";
    dlg_.GetRate(1, "2015.03.05", true);
    const core::CurrencyState &s = core::currencyState();
    // The date lies between the rates of 03.01 (1.085) and 03.10 (1.09), and the later one is
    // proposed, with five decimals.
    EXPECT_EQ(proposed_, QStringList{"1,09000"});  // the nearest later rate
    EXPECT_EQ(labels_, QStringList{"JAV doleris - kursas - 2015.03.05"});
    EXPECT_EQ(shown_, QStringList{"0,232558139535"});
    // After OK the state takes the twelve decimals shown in Edit1, not the exact 1 / 4.3. The
    // second call works from the stored 4.3, hence the tolerance there.
    EXPECT_DOUBLE_EQ(s.CurrencyRate, 0.232558139535);
    EXPECT_TRUE(s.RateKnown);
    EXPECT_TRUE(rows(dataFolder(), "vkursas.db").contains("1|2015.03.05|4.3"));

    // Stored: the next call finds it.
    proposed_.clear();
    dlg_.GetRate(1, "2015.03.05", true);
    EXPECT_TRUE(proposed_.isEmpty());
    EXPECT_NEAR(s.CurrencyRate, 1 / 4.3, 1e-12);
}

TEST_F(CurrencyRates, ProposalFallsBackToLatestRateOrOne) {
    struct Case {
        int code;
        QString date, proposed;
    } cases[] = {
        {1, "2016.01.01", "1,09000"},  // only earlier rates: the latest
        {3, "2016.01.01", "1,00000"},  // no rate of the currency at all
    };
    for (const Case &c : cases) {
        proposed_.clear();
        dlg_.GetRate(c.code, c.date, true);
        EXPECT_EQ(proposed_, QStringList{c.proposed});
        EXPECT_FALSE(core::currencyState().RateKnown);  // cancelled
        // A cancelled dialog leaves a rate of 1 that is not marked as known, so RateKnown tells it
        // from a real rate of 1.
        EXPECT_EQ(core::currencyState().CurrencyRate, 1);
    }
    // Still the five rows from SetUp: a proposal that is not accepted is not stored.
    EXPECT_EQ(rows(dataFolder(), "vkursas.db").size(), 5);
}

TEST_F(CurrencyRates, TextThatIsNoNumberIsRejected) {
    core::ScriptedPrompter p;
    core::ScopedPrompter scoped(&p);
    dlg_.runModal = [](core::TValiutDlg &d) {
        d.Edit2->setText("4,3x");
        // OK on a wrong text reports it and stores nothing; the cancel that follows leaves the
        // rate unknown.
        d.OKBtnClick();
        d.CancelBtnClick();
    };
    dlg_.GetRate(1, "2015.04.01", true);
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_TRUE(p.asked[0].text.startsWith("Klaidinga suma ( gali būti tik skaičiai ): "))
        << p.asked[0].text.toStdString();
    EXPECT_FALSE(core::currencyState().RateKnown);
    EXPECT_EQ(rows(dataFolder(), "vkursas.db").size(), 5);
}

}  // namespace
