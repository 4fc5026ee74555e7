// "Užsakymų importas iš interneto": pasted lines turned into sales orders,
// every line decoded before anything is written, each order whole or not at
// all, the orders committed in batches.
#include "contracts_fixture.h"

#include "contracts/contract_records.h"
#include "contracts/order_text_import.h"
#include "support/other_station.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

class OrderTextImportTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();
        add("pvm.db", {{"PVMKod", 21}, {"PVMPr1", 21.0}});
        add("pvm.db", {{"PVMKod", 22}, {"PVMPr2", 21.0}});
        add("Pirktiek.db", {{"Tpkodas", 12}, {"TPav", "UAB Dvylika"}, {"Pnuol", -5.0}});
        add("Pirktiek.db", {{"Tpkodas", 13}, {"TPav", "UAB Trylika"}, {"Kainorastis", 4}});
        add("prekes.db", {{"PrKodas", 345}, {"PrPav", "Kava"}, {"RKaina", 10.0}, {"PVMKodas", 21}});
        add("prekes.db", {{"PrKodas", 346}, {"PrPav", "Arbata"}, {"RKaina", 24.2}, {"PVMKodas", 22}});
        add("kainos.db", {{"Preke", 345}, {"Kainorastis", 4}, {"Kaina", 8.0}});
        // A contract of another kind holds the highest number so far.
        add("sutart1.db", {{"PirkPard", 0}, {"Numeris", 40}, {"Pakeitimas", 0}, {"Paskutinis", true}});
    }
    struct Stored {
        contracts::ContractHeader h;
        QList<contracts::GoodsLine> lines;
    };
    Stored order(int number) {
        Stored s;
        EXPECT_TRUE(contracts::readVersion(dataFolder(), 2, number, 0, &s.h, &s.lines, nullptr)) << number;
        return s;
    }
    int rows(const char *table) {
        return testsupport::RowCount(dataFolder(), QString::fromLatin1(table));
    }
};

TEST_F(OrderTextImportTest, OneOrderOfTwoLinesWithTheEditorsSums) {
    // The VAT codes, a small dictionary, are read once whole.
    testsupport::QueryPlanCheck plans(dataFolder(), {"pvm"});
    const contracts::OrderTextImportResult r =
        contracts::ImportPastedOrders("2024-03-05#12#0#345#2\n2024-03-06#12#0#346#1\n", dataFolder());
    ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join('|').toStdString();
    EXPECT_EQ(r.imported, QList<int>{41});
    EXPECT_EQ(r.summary(), QStringLiteral("Importas atliktas!"));
    const Stored s = order(41);
    EXPECT_EQ(s.h.SutNumeris, "41");
    EXPECT_EQ(s.h.Data, "2024.03.05");
    EXPECT_EQ(s.h.Klientas, 12);
    EXPECT_EQ(s.h.Rusis, 1000);
    EXPECT_TRUE(s.h.Paskutinis);
    EXPECT_DOUBLE_EQ(s.h.Proc, -5.0);
    EXPECT_EQ(s.h.Komentaras, QStringLiteral("Užsakyta per internetą"));
    ASSERT_EQ(s.lines.size(), 2);
    // (10 - 5 %) x 2 = 19.00 net of 21 % on top; (24.20 - 5 %) x 1 = 22.99 with 21 % contained.
    EXPECT_EQ(s.lines[0].EilNr, 1);
    EXPECT_EQ(s.lines[0].PrKodas, 345);
    EXPECT_DOUBLE_EQ(s.lines[0].Kaina, 10.0);
    EXPECT_DOUBLE_EQ(s.lines[0].Kiekis, 2.0);
    EXPECT_NEAR(s.lines[0].Suma, 19.0, 1e-9);
    EXPECT_EQ(s.lines[0].PVMKodas, 21);
    EXPECT_DOUBLE_EQ(s.lines[0].Proc, -5.0);
    EXPECT_EQ(s.lines[1].EilNr, 2);
    EXPECT_NEAR(s.lines[1].Suma, 22.99, 1e-9);
    EXPECT_EQ(s.lines[1].PVMKodas, 22);
    // Net 19.00 + 19.00, VAT 3.99 + 3.99; VSuma the total as the order editor keeps it.
    EXPECT_DOUBLE_EQ(s.h.Susumuota, 38.0);
    EXPECT_DOUBLE_EQ(s.h.SusumuotaPVM, 7.98);
    EXPECT_DOUBLE_EQ(s.h.SusumuotaViso, 45.98);
    EXPECT_DOUBLE_EQ(s.h.VSuma, 45.98);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
}

TEST_F(OrderTextImportTest, OrdersSplitByClientAndDepartmentAndShortLinesDropped) {
    struct Case {
        const char *text;
        QList<int> linesPerOrder;
    };
    const Case cases[] = {
        // A change of client department starts the next order.
        {"2024-03-05#12#0#345#2\n2024-03-06#12#1#346#1", {1, 1}},
        // A line of 17 characters is dropped before anything is decoded.
        {"2024-03-05#12#0#345#2\r\n2024-03-05#12#0#3\r\n2024-03-05#12#0#346#4", {2}},
        // Back to a client seen before: a new order all the same.
        {"2024-03-05#12#0#345#2\n2024-03-05#13#0#345#1\n2024-03-05#12#0#345#1", {1, 1, 1}},
    };
    int next = 41;  // consecutive numbers over the runs
    for (const Case &c : cases) {
        const contracts::OrderTextImportResult r = contracts::ImportPastedOrders(QString::fromLatin1(c.text), dataFolder());
        EXPECT_TRUE(r.errors.isEmpty()) << c.text;
        QList<int> want;
        for (int i = 0; i < c.linesPerOrder.size(); ++i) want << next++;
        EXPECT_EQ(r.imported, want) << c.text;
        for (int i = 0; i < want.size() && i < r.imported.size(); ++i)
            EXPECT_EQ(order(want[i]).lines.size(), c.linesPerOrder[i]) << c.text;
    }
    EXPECT_EQ(contracts::keptPastedLines("2024-03-05#12#0#3\n\n2024-03-05#12#0#34"),
              QStringList{"2024-03-05#12#0#34"});
}

TEST_F(OrderTextImportTest, PriceListPricesAndAZeroPriceOrder) {
    const contracts::OrderTextImportResult r =
        contracts::ImportPastedOrders("2024-03-05#13#0#345#3\n2024-03-05#13#2#346#2\n", dataFolder());
    ASSERT_EQ(r.imported, (QList<int>{41, 42}));
    // The client's price list: 8.00 for 345; 346 is not on it, so 0.
    EXPECT_DOUBLE_EQ(order(41).lines[0].Kaina, 8.0);
    EXPECT_DOUBLE_EQ(order(41).h.SusumuotaViso, 29.04);
    const Stored zero = order(42);
    EXPECT_DOUBLE_EQ(zero.lines[0].Kaina, 0.0);
    EXPECT_DOUBLE_EQ(zero.h.Susumuota, 0.0);
    EXPECT_DOUBLE_EQ(zero.h.SusumuotaViso, 0.0);
    EXPECT_EQ(zero.h.TpPadalinys, 2);
}

TEST_F(OrderTextImportTest, ABadLineInTheMiddleImportsNothing) {
    const int headers = rows("sutart1.db");
    const contracts::OrderTextImportResult r = contracts::ImportPastedOrders(
        "2024-03-05#12#0#345#2\n2024-03-05#12#0#345#2.5\n2024-13-05#12#0#345#1\n2024-03-05#12#0#x#1\n2024-03-05#1234#15#",
        dataFolder());
    EXPECT_EQ(r.errors, (QStringList{QStringLiteral("Eilutė 2: \"2.5\" nėra sveikasis skaičius (kiekis)."),
                                     QStringLiteral("Eilutė 3: \"2024-13-05\" nėra data."),
                                     QStringLiteral("Eilutė 4: \"x\" nėra sveikasis skaičius (prekės kodas)."),
                                     QStringLiteral("Eilutė 5: \"\" nėra sveikasis skaičius (prekės kodas).")}));
    EXPECT_TRUE(r.imported.isEmpty());
    EXPECT_TRUE(r.summary().startsWith(QStringLiteral("Nieko neimportuota:\nEilutė 2:")));
    EXPECT_EQ(rows("sutart1.db"), headers);
    EXPECT_EQ(rows("sutart3.db"), 0);
}

TEST_F(OrderTextImportTest, UnknownClientOrGoodsRefuseTheirOrderOnlyAndTwicePastedTwiceImported) {
    const QString text = QStringLiteral(
        "2024-03-05#99#0#345#1\n"
        "2024-03-05#12#0#345#1\n"
        "2024-03-05#13#0#345#1\n2024-03-05#13#0#777#1\n");
    const contracts::OrderTextImportResult r = contracts::ImportPastedOrders(text, dataFolder());
    EXPECT_EQ(r.imported, QList<int>{41});
    EXPECT_EQ(r.refused, (QStringList{
                             QStringLiteral("Užsakymas iš eilutės 1 (klientas 99, padalinys 0): nėra kliento 99."),
                             QStringLiteral("Užsakymas iš eilutės 3 (klientas 13, padalinys 0): eilutėje 4 nėra prekės 777."),
                         }));
    EXPECT_TRUE(r.summary().startsWith(QStringLiteral("Importuota užsakymų: 1.\nNeimportuota:\n")));
    EXPECT_EQ(rows("sutart3.db"), 1);
    // The same text again: another order, numbered on.
    EXPECT_EQ(contracts::ImportPastedOrders(text, dataFolder()).imported, QList<int>{42});
    EXPECT_EQ(rows("sutart3.db"), 2);
}

// A quantity at the goods' price beyond what an amount keeps (2,000,000 ×
// 1,000,000 less 5 % = 1.9e12) refuses its order only, its line named.
TEST_F(OrderTextImportTest, ALineSumBeyondTheBoundRefusesItsOrder) {
    add("prekes.db", {{"PrKodas", 347}, {"PrPav", "Laivas"}, {"RKaina", 1000000.0}, {"PVMKodas", 21}});
    const contracts::OrderTextImportResult r = contracts::ImportPastedOrders(
        "2024-03-05#12#0#345#1\n2024-03-05#12#0#347#2000000\n2024-03-05#13#0#347#1000000\n", dataFolder());
    EXPECT_EQ(r.imported, QList<int>{41});
    EXPECT_EQ(r.refused, (QStringList{QStringLiteral("Užsakymas iš eilutės 1 (klientas 12, padalinys 0): "
                                                     "Eilutė 2, laukas 4: „1900000000000.00“ – suma per didelė")}));
    EXPECT_EQ(rows("sutart3.db"), 1);
}

// The batch's commit fails (another station holds the catalog): the orders
// are formed again one at a time, each once, numbered on without a gap.
TEST_F(OrderTextImportTest, AFailedCommitFormsEachOrderAgainAlone) {
    testsupport::OtherStation other(dataFolder());
    other.failNextCommit();
    ASSERT_TRUE(other.read());
    const contracts::OrderTextImportResult r = contracts::ImportPastedOrders(
        "2024-03-05#12#0#345#2\n2024-03-05#12#0#346#1\n2024-03-05#13#0#345#3\n2024-03-05#12#0#345#1\n", dataFolder());
    EXPECT_EQ(other.givenUp(), 1);
    EXPECT_TRUE(r.refused.isEmpty()) << r.refused.join('|').toStdString();
    EXPECT_EQ(r.imported, (QList<int>{41, 42, 43}));
    EXPECT_EQ(rows("sutart1.db"), 1 + 3);
    EXPECT_EQ(order(41).lines.size(), 2);
    EXPECT_EQ(order(42).lines.size(), 1);
    EXPECT_EQ(order(43).lines.size(), 1);
    EXPECT_EQ(rows("sutart3.db"), 4);
}

}  // namespace
