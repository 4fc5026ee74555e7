// The creditor totals the budget accumulation takes from the client summary
// by departments, projects and objects: its common sums for the month and the
// account, a blank department or project as 0, in expense-item order.
#include "budget/estimate/client_summary_totals.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

using testsupport::FieldValues;

class ClientSummaryTotals : public testsupport::CompanyFixture {
protected:
    void add(const char *table, const FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    void client(int code, const QString &name) {
        add("Pirktiek.db", {{"Tpkodas", code}, {"TPav", name}, {"Poztp", 1}});
    }
    void entry(int number, const QString &date, int client, const QVariant &department, double suma, double vat,
               const QString &item) {
        FieldValues h{{"FaktNr", number}, {"FaktD", date}, {"OData", date}, {"TpKodas", client},
                      {"BSask", "4430"},  {"PVMSu", vat},  {"TPoz", "T"},   {"MTerm", "30"}};
        if (department.isValid()) h += FieldValues{{"PKodas", department}};
        add("pirknyg1.db", h);
        add("pirknyg2.db", {{"Faktnr", number}, {"Bsask", item}, {"Istraipsnis", item}, {"Suma", suma}, {"Otipas", "t"}});
    }
};

QString text(const budget::CreditorTotals &t) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(t.Padalinys)
        .arg(t.Projektas)
        .arg(t.IStraipsnis)
        .arg(t.PradDebetas, 0, 'f', 2)
        .arg(t.PradKreditas, 0, 'f', 2)
        .arg(t.Debetas, 0, 'f', 2)
        .arg(t.Kreditas, 0, 'f', 2);
}

// February: 50.00 owed on department 1, item 6110 (the opening credit of
// March). March: 100.00 + VAT 21.00 on the same place, paid 121.00 there;
// 10.00 of item 2211 without a department.
TEST_F(ClientSummaryTotals, CommonSumsOfTheMonthByItem) {
    client(7, QStringLiteral("UAB Septyni"));
    client(8, QStringLiteral("UAB Aštuoni"));
    add("Padal.db", {{"Kodas", 1}, {"Pava", "Administracija"}});
    entry(11, "2024.02.10", 7, 1, 50, 0, "6110");
    entry(12, "2024.03.05", 7, 1, 100, 21, "6110");
    entry(13, "2024.03.06", 8, QVariant(), 10, 0, "2211");
    add("mok1.db", {{"Mnum", 40}, {"Mbud", 1}, {"Mdata", "2024.03.20"}, {"Tpkodas", 7}, {"Tpoz", "T"}});
    add("mok2.db", {{"Mnum", 40}, {"Mbud", 1}, {"Suma", 121}, {"Bsask", "4430"}, {"Pkodas", 1}, {"Istraipsnis", "6110"}});

    const budget::CreditorTotalsSource source = budget::ClientSummaryCreditorTotals(dataFolder());
    const auto totals = source(QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"), QStringLiteral("4430"), nullptr);
    ASSERT_TRUE(totals);
    QStringList got;
    for (const budget::CreditorTotals &t : *totals) got << text(t);
    EXPECT_EQ(got, (QStringList{"0|0|2211|0.00|0.00|0.00|10.00", "1|0|6110|0.00|50.00|121.00|121.00"}));

    // Another account: nothing of these.
    const auto none = source(QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"), QStringLiteral("4431"), nullptr);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

}  // namespace
