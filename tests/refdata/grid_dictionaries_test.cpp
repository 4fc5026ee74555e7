#include "refdata/currencies.h"
#include "refdata/vat_rates.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "platform/db/date_text.h"
#include "platform/db/transaction.h"
#include "refdata/refdata_fixture.h"

#include <gtest/gtest.h>

using refdata::CurrenciesModel;
using refdata::VatRatesModel;

namespace {

class GridDictionaries : public refdatatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        emptyTables({"pvm.db", "SASK.DB", "valiuta.db", "vkursas.db"});
        for (const char *code : {"4492", "2441"}) add("SASK.DB", {{"BSASK", code}});
    }
    // "code|rate|purchase|sales" in code order.
    QStringList vatRows() {
        return testsupport::FieldTexts(dataFolder(), QStringLiteral("pvm.db"), {"PVMKod", "PVMPr1", "Pvmpirk", "Pvmpard"});
    }
    void addVat(int code, double rate) { add("pvm.db", {{"PVMKod", code}, {"PVMPr1", rate}}); }
    int rateCount(int code) {
        return int(testsupport::ReadKeyRows(dataFolder(), QStringLiteral("vkursas.db"), QString(), {code}).size());
    }
    void addCurrencyWithRates(int code, int rates) {
        db::Transaction tr;
        testsupport::InsertRow(dataFolder(), QStringLiteral("valiuta.db"),
                               {{"Kodas", code}, {"Pavadinimas", QStringLiteral("Valiuta %1").arg(code)}});
        QList<testsupport::FieldValues> rows;
        for (int i = 0; i < rates; ++i)
            rows.append({{"Kodas", code}, {"Data", QDate(2015, 1, 1).addDays(i)}, {"Kursas", double(1 + i)}});
        testsupport::InsertRows(dataFolder(), QStringLiteral("vkursas.db"), rows);
        tr.commit();
    }

    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(GridDictionaries, VatSaveDropsEmptyCodeRowsAndTakesBothDecimalPoints) {
    VatRatesModel m(dataFolder());
    core::GridEditModel &g = m.grid();
    g.insertRows(0, 2);
    EXPECT_TRUE(g.setText(0, VatRatesModel::Code, "1"));
    EXPECT_TRUE(g.setText(0, VatRatesModel::Rate, "21,5"));
    EXPECT_TRUE(g.setText(1, VatRatesModel::Rate, "9.0"));  // no code: not written
    EXPECT_FALSE(g.setText(0, VatRatesModel::IncludedRate, "abc"));
    EXPECT_EQ(prompter_.texts().size(), 1u);
    EXPECT_TRUE(g.isModified());
    ASSERT_TRUE(m.save());
    EXPECT_EQ(vatRows(), QStringList{"1|21.5||"});
    EXPECT_FALSE(g.isModified());
    EXPECT_EQ(g.rowCount(), 1);
}

TEST_F(GridDictionaries, DuplicateVatCodesRefuseTheSaveAndWriteNothing) {
    addVat(1, 21);
    VatRatesModel m(dataFolder());
    core::GridEditModel &g = m.grid();
    g.setText(0, VatRatesModel::Rate, "5");
    g.insertRows(1, 1);
    g.setText(1, VatRatesModel::Code, "1");
    EXPECT_FALSE(m.save());
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko išsaugoti. Yra pasikartojančių kodų."});
    EXPECT_EQ(vatRows(), QStringList{"1|21||"});
    EXPECT_TRUE(g.isModified());
    EXPECT_EQ(g.rowCount(), 2);
    // Corrected, the same edits save.
    g.setText(1, VatRatesModel::Code, "2");
    ASSERT_TRUE(m.save());
    EXPECT_EQ(vatRows(), (QStringList{"1|5||", "2|||"}));
}

TEST_F(GridDictionaries, UnknownAccountGivesMessageEightButDoesNotStopTheSave) {
    VatRatesModel m(dataFolder());
    core::GridEditModel &g = m.grid();
    g.insertRows(0, 1);
    g.setText(0, VatRatesModel::Code, "3");
    g.setText(0, VatRatesModel::PurchaseAccount, "4492");
    EXPECT_TRUE(m.checkAccount(0, VatRatesModel::PurchaseAccount));
    g.setText(0, VatRatesModel::SalesAccount, "9999");
    EXPECT_FALSE(m.checkAccount(0, VatRatesModel::SalesAccount));
    EXPECT_EQ(prompter_.texts(), QStringList{"Sąskaitos 9999 nėra žodynuose!"});
    ASSERT_TRUE(m.save());
    EXPECT_EQ(vatRows(), QStringList{"3||4492|9999"});
}

TEST_F(GridDictionaries, VatDeletionIsWrittenAtOnceWithThePendingChanges) {
    addVat(1, 21);
    addVat(2, 9);
    {
        VatRatesModel m(dataFolder());
        m.grid().setText(1, VatRatesModel::Rate, "5");
        prompter_.answers = {core::Answer::No};
        EXPECT_FALSE(m.deleteRow(0));
        prompter_.answers = {core::Answer::Yes};
        ASSERT_TRUE(m.deleteRow(0));
        // "Nutraukti": closes without asking; the deletion stays.
    }
    EXPECT_EQ(vatRows(), QStringList{"2|5||"});
}

TEST_F(GridDictionaries, VatCloseQuestion) {
    addVat(1, 21);
    struct Case {
        core::Answer answer;
        bool closes;
        const char *stored;
    };
    for (const Case &c : {Case{core::Answer::Cancel, false, "1|21||"}, Case{core::Answer::No, true, "1|21||"},
                          Case{core::Answer::Yes, true, "1|7||"}}) {
        VatRatesModel m(dataFolder());
        m.grid().setText(0, VatRatesModel::Rate, "7");
        prompter_.answers = {c.answer};
        EXPECT_EQ(m.confirmClose(), c.closes);
        EXPECT_EQ(vatRows(), QStringList{QString::fromUtf8(c.stored)});
    }
}

TEST_F(GridDictionaries, InverseRateOnlyAfterTheLitasAndNotForZero) {
    struct Case {
        QDate date;
        double rate;
        const char *shown;
    };
    const Case cases[] = {{QDate(2015, 1, 5), 4, "0.250000000000"},
                          {QDate(2014, 12, 31), 4, ""},
                          {QDate(2015, 1, 6), 0, ""}};
    addCurrencyWithRates(1, 0);
    CurrenciesModel m(dataFolder());
    core::GridEditModel &r = m.rates();
    for (const Case &c : cases) {
        const int row = r.rowCount();
        r.insertRows(row, 1);
        r.setText(row, 0, db::dateToText(c.date));
        r.setText(row, 1, QString::number(c.rate));
        EXPECT_EQ(r.data(r.index(row, 2)).toString(), QString::fromUtf8(c.shown));
        ASSERT_TRUE(m.postRate());
    }
    EXPECT_EQ(rateCount(1), 3);
}

TEST_F(GridDictionaries, RatesAreRefusedForImpossibleDatesAndDuplicates) {
    addCurrencyWithRates(1, 1);  // 2015.01.01
    CurrenciesModel m(dataFolder());
    core::GridEditModel &r = m.rates();
    r.insertRows(1, 1);
    EXPECT_FALSE(r.setText(1, 0, "2015.02.30"));
    EXPECT_TRUE(r.setText(1, 0, "15.01.01"));  // short form: 2015.01.01, taken
    EXPECT_EQ(r.data(r.index(1, 0)).toString(), "2015.01.01");
    r.setText(1, 1, "2");
    prompter_.asked.clear();
    EXPECT_FALSE(m.postRate());
    EXPECT_EQ(prompter_.texts(), QStringList{"Rakto pažeidimas."});  // the catalogue text
    EXPECT_EQ(r.rowInEdit(), 1);
    EXPECT_EQ(rateCount(1), 1);
    EXPECT_FALSE(m.close());  // the row cannot be posted: the window stays
    r.setText(1, 0, "2015.01.02");
    EXPECT_TRUE(m.close());
    EXPECT_EQ(rateCount(1), 2);
}

TEST_F(GridDictionaries, ACurrencyWhoseCodeChangesTakesItsRatesAlong) {
    addCurrencyWithRates(2, 200);
    addCurrencyWithRates(3, 5);
    CurrenciesModel m(dataFolder());
    m.currencies().setText(0, 0, "9");
    ASSERT_TRUE(m.postCurrency());
    EXPECT_EQ(rateCount(2), 0);
    EXPECT_EQ(rateCount(9), 200);
    EXPECT_EQ(rateCount(3), 5);
    // A code taken by another currency: refused, nothing moves.
    m.currencies().setText(0, 0, "3");
    prompter_.asked.clear();
    EXPECT_FALSE(m.postCurrency());
    EXPECT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(rateCount(9), 200);
    EXPECT_EQ(rateCount(3), 5);
}

TEST_F(GridDictionaries, DeletingACurrencyTakesAllItsRatesAndNoOthers) {
    addCurrencyWithRates(1, 10);
    addCurrencyWithRates(2, 200);
    addCurrencyWithRates(3, 10);
    CurrenciesModel m(dataFolder());
    prompter_.answers = {core::Answer::No};
    EXPECT_FALSE(m.deleteCurrency(1));
    EXPECT_EQ(rateCount(2), 200);
    prompter_.answers = {core::Answer::Yes};
    ASSERT_TRUE(m.deleteCurrency(1));
    EXPECT_EQ(rateCount(2), 0);
    EXPECT_EQ(rateCount(1), 10);
    EXPECT_EQ(rateCount(3), 10);
    EXPECT_EQ(m.currencies().rowCount(), 2);
    // The rates grid shows the currency now selected.
    EXPECT_EQ(m.rates().rowCount(), 10);
    // The rate button with an empty grid asks nothing.
    m.selectCurrency(-1);
    prompter_.asked.clear();
    EXPECT_FALSE(m.deleteRate(0));
    EXPECT_TRUE(prompter_.asked.empty());
}

}  // namespace
