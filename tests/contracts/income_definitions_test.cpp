// The income report definitions: a definition and its lettered columns kept
// in one transaction, periods on month bounds, the formula in upper case,
// letters renumbered after a deletion, and what a save refuses.
#include "contracts_fixture.h"

#include "contracts/income_definitions.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

using contracts::IncomeDefinitionModel;
using M = IncomeDefinitionModel;

class IncomeDefinitionsTest : public contractstest::ContractsFixture {
protected:
    // The stored columns of definition `id`: "letter name from to formula".
    QStringList storedColumns(int id) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadKeyRows(dataFolder(), "sutpaj2.db", {}, {id}))
            out << contracts::incomeColumnLetter(int(t.integer("EilNr"))) + QLatin1Char(' ') + t.text("Pavadinimas") +
                       QLatin1Char(' ') + t.text("DataNuo") + QLatin1Char(' ') + t.text("DataIki") + QLatin1Char(' ') +
                       t.text("Formule");
        return out;
    }
    // "code id name" of every definition in code order.
    QStringList storedDefinitions() {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), "sutpaj1.db"))
            out << t.text("Kodas") + QLatin1Char(' ') + t.text("ID") + QLatin1Char(' ') + t.text("Pavadinimas");
        return out;
    }
    void column(M &m, const QString &name, const QString &from, const QString &to, const QString &formula = {}) {
        ASSERT_TRUE(m.addColumn());
        const int r = m.rowCount() - 1;
        core::Answers a = said.answering();
        ASSERT_TRUE(m.setCellText(r, M::ColName, name, a));
        ASSERT_TRUE(m.setCellText(r, M::ColFrom, from, a));
        ASSERT_TRUE(m.setCellText(r, M::ColTo, to, a));
        ASSERT_TRUE(m.setCellText(r, M::ColFormula, formula, a));
    }
};

TEST_F(IncomeDefinitionsTest, TypedDatesMoveToMonthBounds) {
    struct Case {
        QDate typed, from, to;
    };
    const Case cases[] = {
        {QDate(2008, 3, 20), QDate(2008, 4, 1), QDate(2008, 3, 31)},
        {QDate(2008, 5, 10), QDate(2008, 5, 1), QDate(2008, 4, 30)},
        {QDate(2008, 3, 15), QDate(2008, 4, 1), QDate(2008, 3, 31)},
        {QDate(2008, 3, 14), QDate(2008, 3, 1), QDate(2008, 2, 29)},
        // February's middle is the 14th.
        {QDate(2009, 2, 14), QDate(2009, 3, 1), QDate(2009, 2, 28)},
        {QDate(2009, 2, 13), QDate(2009, 2, 1), QDate(2009, 1, 31)},
        {QDate(2024, 12, 31), QDate(2025, 1, 1), QDate(2024, 12, 31)},
        {QDate(2024, 1, 1), QDate(2024, 1, 1), QDate(2023, 12, 31)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(contracts::incomePeriodStart(c.typed), c.from) << c.typed.toString().toStdString();
        EXPECT_EQ(contracts::incomePeriodEnd(c.typed), c.to) << c.typed.toString().toStdString();
    }
    EXPECT_EQ(contracts::incomeColumnLetter(1), "A");
    EXPECT_EQ(contracts::incomeColumnLetter(26), "Z");
}

TEST_F(IncomeDefinitionsTest, AFirstDefinitionSavedWithItsColumnsAndReadBack) {
    M m(dataFolder());
    m.openDefinition(0);  // an empty table: a new one
    EXPECT_TRUE(m.isNew());
    EXPECT_EQ(m.kodasText(), "1");
    EXPECT_FALSE(m.isModified());
    m.setPavadinimas(QStringLiteral("Pajamos pusmečiais"));
    column(m, "Pirmas", "2024.01.10", "2024.03.20");
    column(m, "Antras", "240410", "2024.06.30");
    column(m, "Abu", "", "", "a+b");
    EXPECT_EQ(m.index(2, M::ColFormula).data().toString(), "A+B");
    core::Answers a = said.answering();
    ASSERT_TRUE(m.Issaugoti(a)) << said.texts().join('|').toStdString();
    EXPECT_FALSE(m.isModified());
    EXPECT_EQ(storedDefinitions(), QStringList{QStringLiteral("1 1 Pajamos pusmečiais")});
    EXPECT_EQ(storedColumns(1), (QStringList{"A Pirmas 2024.01.01 2024.03.31 ", "B Antras 2024.04.01 2024.06.30 ",
                                             "C Abu   A+B"}));

    // Column B deleted: C becomes B, saved so.
    ASSERT_TRUE(m.deleteColumn(1));
    EXPECT_EQ(m.index(1, M::ColLetter).data().toString(), "B");
    EXPECT_EQ(m.index(1, M::ColName).data().toString(), "Abu");
    EXPECT_TRUE(m.isModified());
    ASSERT_TRUE(m.Issaugoti(a));
    EXPECT_EQ(storedColumns(1), (QStringList{"A Pirmas 2024.01.01 2024.03.31 ", "B Abu   A+B"}));

    // A second definition takes the next code and ID; the first reads back whole.
    M n(dataFolder());
    n.newDefinition();
    EXPECT_EQ(n.kodasText(), "2");
    ASSERT_TRUE(n.Issaugoti(a));
    EXPECT_EQ(storedDefinitions(), (QStringList{QStringLiteral("1 1 Pajamos pusmečiais"), "2 2 "}));
    n.openDefinition(1);
    EXPECT_EQ(n.pavadinimas(), QStringLiteral("Pajamos pusmečiais"));
    ASSERT_EQ(n.rowCount(), 2);
    EXPECT_EQ(n.index(1, M::ColFormula).data().toString(), "A+B");
    EXPECT_EQ(n.index(0, M::ColTo).data().toString(), "2024.03.31");
}

TEST_F(IncomeDefinitionsTest, RefusedSavesWriteNothingAndKeepTheEdits) {
    add("sutpaj1.db", {{"Kodas", 5}, {"ID", 9}, {"Pavadinimas", "Esamas"}});
    M m(dataFolder());
    m.newDefinition();
    EXPECT_EQ(m.kodasText(), "6");
    column(m, "A", "2024.05.01", "2024.05.31");
    core::Answers a = said.answering();

    ASSERT_TRUE(m.setKodasText("", a));
    EXPECT_FALSE(m.Issaugoti(a));
    ASSERT_TRUE(m.setKodasText("5", a));
    EXPECT_FALSE(m.Issaugoti(a));
    // "Iki" before "Nuo" refused at the row.
    ASSERT_TRUE(m.setKodasText("7", a));
    ASSERT_TRUE(m.setCellText(0, M::ColTo, "2024.03.31", a));
    EXPECT_FALSE(m.checkColumn(0, a));
    EXPECT_FALSE(m.Issaugoti(a));
    EXPECT_EQ(m.failedRow(), 0);
    // A text that is no date or code changes nothing.
    EXPECT_FALSE(m.setCellText(0, M::ColFrom, "abc", a));
    EXPECT_FALSE(m.setKodasText("7x", a));
    EXPECT_EQ(m.kodasText(), "7");
    const QString order = QStringLiteral("Data \"Nuo\" turi būti  mažesnė arba lygi datai \"Iki\".");
    ASSERT_EQ(said.texts().size(), 6);
    EXPECT_EQ(said.texts()[0], QStringLiteral("Įveskite kodą"));
    EXPECT_EQ(said.texts()[1], QStringLiteral("Nepavyko išsaugoti. Toku kodu apibrežimas jau yra."));
    EXPECT_EQ(said.texts()[2], order);
    EXPECT_EQ(said.texts()[3], order);
    EXPECT_TRUE(said.texts()[4].contains("abc")) << said.texts()[4].toStdString();
    EXPECT_EQ(storedDefinitions(), QStringList{"5 9 Esamas"});
    EXPECT_TRUE(storedColumns(10).isEmpty());
    EXPECT_EQ(m.index(0, M::ColFrom).data().toString(), "2024.05.01");

    // Mended, it goes in with the next ID.
    ASSERT_TRUE(m.setCellText(0, M::ColTo, "2024.05.31", a));
    ASSERT_TRUE(m.Issaugoti(a));
    EXPECT_EQ(storedDefinitions(), (QStringList{"5 9 Esamas", "7 10 "}));
    EXPECT_EQ(storedColumns(10), QStringList{"A A 2024.05.01 2024.05.31 "});
}

TEST_F(IncomeDefinitionsTest, AtMostTwentySixColumns) {
    M m(dataFolder());
    m.newDefinition();
    for (int i = 0; i < 26; ++i) ASSERT_TRUE(m.addColumn());
    EXPECT_FALSE(m.addColumn());
    EXPECT_EQ(m.rowCount(), 26);
    EXPECT_EQ(m.index(25, M::ColLetter).data().toString(), "Z");
}

TEST_F(IncomeDefinitionsTest, PendingChangesAndDeletion) {
    add("sutpaj1.db", {{"Kodas", 1}, {"ID", 1}, {"Pavadinimas", "Pirmas"}});
    add("sutpaj2.db", {{"ID", 1}, {"EilNr", 1}, {"Pavadinimas", "A"}});
    add("sutpaj1.db", {{"Kodas", 2}, {"ID", 2}, {"Pavadinimas", "Antras"}});
    add("sutpaj2.db", {{"ID", 2}, {"EilNr", 1}, {"Pavadinimas", "B"}});
    M m(dataFolder());
    m.openDefinition(1);
    m.setPavadinimas("Pakeistas");
    const core::Answers a = said.answering();
    said.answers = {core::Answer::Cancel};
    EXPECT_FALSE(m.Naujas(a));
    EXPECT_EQ(m.pavadinimas(), "Pakeistas");
    said.answers = {core::Answer::No};
    EXPECT_TRUE(m.resolvePending(a));
    EXPECT_EQ(m.pavadinimas(), "Pirmas");
    EXPECT_FALSE(m.isModified());

    // "Ne" to the deletion keeps it; "Taip" takes the columns with it and
    // shows the next definition.
    said.answers = {core::Answer::No};
    EXPECT_FALSE(m.Pasalinti(a));
    said.answers = {core::Answer::Yes};
    ASSERT_TRUE(m.Pasalinti(a));
    EXPECT_FALSE(m.closeWanted());
    EXPECT_EQ(m.kodasText(), "2");
    EXPECT_EQ(storedDefinitions(), QStringList{"2 2 Antras"});
    EXPECT_TRUE(storedColumns(1).isEmpty());
    EXPECT_EQ(storedColumns(2), QStringList{"A B   "});
    said.answers = {core::Answer::Yes};
    ASSERT_TRUE(m.Pasalinti(a));
    EXPECT_TRUE(m.closeWanted());
    EXPECT_TRUE(storedDefinitions().isEmpty());
    EXPECT_TRUE(storedColumns(2).isEmpty());
}

}  // namespace
