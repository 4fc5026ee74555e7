// The accountable person's balance of an advance report: the worked example
// (person 12, account 2440, March 2024), the period's edges, returns, VAT
// and currency, the person's payments to suppliers and the statements' plans.
#include "budget/advance/advance_balance.h"

#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using budget::AdvanceBalance;
using budget::AdvanceBalanceParams;
using testsupport::FieldValues;

QString row(const budget::AdvanceBalanceRow &r) {
    QStringList cells;
    for (const QString &c : r) cells << c.trimmed();
    return cells.join(QLatin1Char('|'));
}

class AdvanceBalanceTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        add("mokejim.db", {{"mkod", 1}, {"bsask", "2710"}});
        add("SASK.DB", {{"BSASK", "6110"}, {"SAPAV", "Kelionės"}});
    }
    void add(const char *table, const FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    void report(int nr, const QString &end, int person, const QString &account, double suma, bool approved = true) {
        add("AvansAp1.db", {{"Nr", nr}, {"DataIki", end}, {"matats", person}, {"bsask", account}, {"patvirt", approved}});
        add("AvansAp2.db", {{"Nr", nr}, {"IslKodas", "1"}, {"Bsask", "6110"}, {"Suma", suma}});
    }
    // A payment (or receipt) of the person: to the person without a client.
    void settling(const char *heads, const char *lines, int number, const QString &date, int person, double suma,
                  const QString &account, const QVariant &client = {}, const FieldValues &line = {}) {
        FieldValues h{{"Mnum", number}, {"Mbud", 1},         {"Mdata", date},
                      {"Tpoz", "T"},     {"MatAts", person}, {"Pnum", QStringLiteral("P%1").arg(number)}};
        if (client.isValid()) h += FieldValues{{"Tpkodas", client}, {"Tpav", "UAB Tiekėjas"}};
        add(heads, h);
        add(lines, FieldValues{{"Mnum", number}, {"Mbud", 1}, {"Suma", suma}, {"VSuma", suma}, {"Bsask", account}} + line);
    }
    void purchase(int number, const QString &date, int person, double suma, double vat, const FieldValues &more = {}) {
        add("pirkim1.db", FieldValues{{"FaktNr", number}, {"FaktD", date}, {"TFaktNr", QStringLiteral("PI-%1").arg(number)},
                                      {"TpKodas", 7},    {"TPav", "UAB Tiekėjas"}, {"Matats", person},
                                      {"Suma", suma},    {"PVMsu", vat},    {"BSask", "2440"}, {"TPoz", "T"}, {"IsKur", 0}} +
                              more);
    }
    AdvanceBalanceParams params() const {
        AdvanceBalanceParams p;
        p.dataFolder = dataFolder();
        p.person = 12;
        p.account = QStringLiteral("2440");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        return p;
    }
    // An approved report of February of 200.00, 500.00 paid to the person in
    // February and 100.00 in March, a purchase of 100.00 + VAT 21.00 in
    // March and 50.00 returned in March, all on 2440.
    void example() {
        report(1, "2024.02.28", 12, "2440", 200);
        settling("mok1.db", "mok2.db", 1, "2024.02.10", 12, 500, "2440");
        settling("mok1.db", "mok2.db", 2, "2024.03.05", 12, 100, "2440");
        purchase(10, "2024.03.10", 12, 100, 21);
        add("pirkim3.db", {{"Faktnr", 10}, {"Bsask", "6110"}, {"Sapoz", 1}, {"Suma", 100}});
        add("pirkim3.db", {{"Faktnr", 10}, {"Bsask", "2440"}, {"Sapoz", 2}, {"Suma", 121}});
        settling("ipl1.db", "ipl2.db", 3, "2024.03.25", 12, 50, "2440");
    }
};

// Opening -200.00 + 500.00 = 300.00; received 100.00 - 50.00 = 50.00;
// spent 121.00; before the report's own lines the closing is 229.00 (with
// its 172.59 of lines: 56.41).
TEST_F(AdvanceBalanceTest, TheWorkedExample) {
    example();
    // Another person's and another account's documents stay out.
    report(2, "2024.02.20", 13, "2440", 999);
    report(3, "2024.02.20", 12, "2450", 999);
    settling("mok1.db", "mok2.db", 4, "2024.03.06", 13, 999, "2440");
    const AdvanceBalance b = budget::ComputeAdvanceBalance(params());
    EXPECT_DOUBLE_EQ(b.opening, 300.00);
    EXPECT_DOUBLE_EQ(b.received, 50.00);
    EXPECT_NEAR(b.spent, 121.00, 1e-9);
    EXPECT_NEAR(b.closing() - 172.59, 56.41, 1e-9);
    EXPECT_THAT(b.purchases, testing::SizeIs(2));
    EXPECT_EQ(row(b.purchases[0]), "2024.03.10|PI-10|7|UAB Tiekėjas|121.00|121.00");
    EXPECT_EQ(row(b.purchases[1]), "||6110|Kelionės|100.00|");
    ASSERT_THAT(b.payments, testing::SizeIs(2));
    EXPECT_EQ(row(b.payments[0]), "2024.03.05|P2||2710|100.00|100.00");
    EXPECT_EQ(row(b.payments[1]), "2024.03.25|P3||2710|-50.00|-50.00");
}

// A purchase on the start date is inside, the day before in the opening; a
// return lowers the spent total; IsKur 1 counts without VAT; a rate of 0
// shows the base amount; a sale collected by the person is listed negated
// under its number; the person's payment to a supplier on another account
// still counts; nothing at all gives zeros and empty lists.
TEST_F(AdvanceBalanceTest, EdgesOfThePeriodAndTheSides) {
    EXPECT_DOUBLE_EQ(budget::ComputeAdvanceBalance(params()).closing(), 0.0);
    EXPECT_TRUE(budget::ComputeAdvanceBalance(params()).purchases.empty());
    purchase(20, "2024.02.29", 12, 10, 2.1);                        // opening -12.10
    purchase(21, "2024.03.01", 12, 40, 8.4, {{"IsKur", 1}});        // spent 40.00
    purchase(22, "2024.03.02", 12, 30, 0, {{"Tipas", "G"}});        // spent -30.00
    purchase(23, "2024.03.03", 12, 20, 0, {{"VKodas", 2}, {"Vkursas", 0}});  // 20.00 / 20.00
    add("pard1.db", {{"FaktNr", 30}, {"FaktD", "2024.03.04"}, {"TpKodas", 8}, {"TPav", "UAB Pirkėjas"}, {"MatAts", 12},
                     {"Suma", 15}, {"Vsuma", 15}, {"BSask", "2440"}, {"TPoz", "T"}});  // spent -15.00
    settling("mok1.db", "mok2.db", 5, "2024.03.07", 12, 25, "4430", 7);  // a supplier paid: spent 25.00
    const AdvanceBalance b = budget::ComputeAdvanceBalance(params());
    EXPECT_NEAR(b.opening, -12.10, 1e-9);
    EXPECT_NEAR(b.spent, 40 - 30 + 20 - 15 + 25, 1e-9);
    EXPECT_DOUBLE_EQ(b.received, 0);
    QStringList rows;
    for (const auto &r : b.purchases) rows << row(r);
    EXPECT_THAT(rows, testing::ElementsAre("2024.03.01|PI-21|7|UAB Tiekėjas|40.00|40.00",
                                           "2024.03.02|PI-22|7|UAB Tiekėjas|-30.00|-30.00",
                                           "2024.03.03|PI-23|7|UAB Tiekėjas|20.00|20.00",
                                           "2024.03.04|30|8|UAB Pirkėjas|-15.00|-15.00",
                                           "||7|UAB Tiekėjas|25.00|25.00"));
}

TEST_F(AdvanceBalanceTest, EveryStatementReadsOnKeys) {
    example();
    testsupport::QueryPlanCheck plans(dataFolder(), {"mokejim", "sask"});
    budget::ComputeAdvanceBalance(params());
    EXPECT_GE(plans.statements(), 7);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
