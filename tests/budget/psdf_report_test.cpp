// The PSDF budget execution report over a small purchase book: items found
// inside debt accounts (start 4, length 4) and their group rows outside the
// totals, payments by method columns, set-offs of advances, advances before
// the period with and without returns, negative closings by side, the
// expense-item mode, rows by clients with their second codes, the highest
// payment column and the rounding to thousands.
#include "budget/psdf/psdf_report.h"

#include "budget/budget_test_print.h"
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class PsdfReport : public testsupport::CompanyFixture {
protected:
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    void definition(int kind, const char *kodas, const char *turinys, const char *stulpNr) {
        add("PSDFapyskap.db", {{"Pozymis", kind}, {"Kodas", kodas}, {"Turinys", turinys}, {"StulpNr", stulpNr}});
    }
    void document(int nr, int client, const char *account, double suma, const char *date, const char *tpoz = "T") {
        add("pirknyg1.db", {{"FaktNr", nr}, {"TpKodas", client}, {"BSask", account}, {"Suma", suma},
                            {"OData", date}, {"TPoz", tpoz}});
    }
    void documentLine(int nr, const char *item, double suma) {
        add("pirknyg2.db", {{"Faktnr", nr}, {"Bsask", "6110"}, {"Istraipsnis", item}, {"Suma", suma}});
    }
    void payment(int mnum, int method, int document, double suma, const char *date, const char *item = "") {
        add("mok2.db", {{"Mnum", mnum}, {"Mbud", method}, {"FaktNr", document}, {"Suma", suma}, {"Mdata", date},
                        {"Tpoz", "T"}, {"Istraipsnis", item}});
    }
    void advance(int mnum, int method, int client, const char *account, double suma, const char *date,
                 const char *item = "") {
        add("mok1.db", {{"Mnum", mnum}, {"Mbud", method}, {"Tpkodas", client}, {"Mdata", date}, {"Tpoz", "T"},
                        {"Avans", 1}});
        add("mok2.db", {{"Mnum", mnum}, {"Mbud", method}, {"Bsask", account}, {"Suma", suma}, {"Mdata", date},
                        {"Tpoz", "T"}, {"Istraipsnis", item}});
    }
    void returned(int mnum, int advanceNr, double suma, const char *date) {
        add("ipl1.db", {{"Mnum", mnum}, {"Mbud", 1}, {"Mdata", date}, {"Tpoz", "T"}, {"Avans", 2}});
        add("ipl2.db", {{"Mnum", mnum}, {"Mbud", 1}, {"FaktNr", advanceNr}, {"Suma", suma}});
    }
    void setOff(int invoice, int document, int advanceNr, double suma, const char *invoiceDate) {
        add("pirkim1.db", {{"FaktNr", invoice}, {"TPoz", "T"}, {"Odata", invoiceDate}});
        add("pirkim5.db", {{"FaktNr", invoice}, {"SaskNr", document}, {"MokNr", advanceNr}, {"Suma", suma}});
    }
    // The definition of the worked example: "2211" on line 10 under "22" on
    // line 5, methods 3 and 4 in columns 1 and 2, items at 4 for 4.
    void exampleDefinition() {
        definition(1, "2211", "Prekės", "10");
        definition(1, "22", "Prekės ir paslaugos", "5");
        definition(2, "3", "Grynais", "1");
        definition(2, "4", "Bankas", "2");
        definition(3, "4", "", "4");
    }
    budget::PsdfResult build(bool byItems = false, bool byClients = false, const char *items = "",
                             const char *clients = "", bool secondCode = false) {
        budget::PsdfParams p;
        p.dataFolder = dataFolder();
        p.from = QStringLiteral("2024.04.01");
        p.to = QStringLiteral("2024.06.30");
        p.byItems = byItems;
        p.byClients = byClients;
        p.items = QString::fromUtf8(items);
        p.clients = QString::fromUtf8(clients);
        p.secondCode = secondCode;
        testsupport::QueryPlanCheck plans(dataFolder(), {"pirknyg1", "mok1", "psdfapyskap", "Mter"});
        budget::PsdfResult r = budget::BuildPsdfReport(p);
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        return r;
    }
    // "Kodas|name|EilNr|the fourteen amounts" ("" for an empty one).
    static QStringList rows(const budget::PsdfResult &r, int decimals = 2) {
        QStringList out;
        for (const budget::PsdfRow &row : r.rows) {
            QStringList cells{row.Kodas, row.Pavadinimas, QString::number(row.EilNr)};
            for (const auto &a : row.amounts) cells << (a ? QString::number(*a, 'f', decimals) : QString());
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(PsdfReport, TheWorkedExampleByDebtAccounts) {
    exampleDefinition();
    document(1, 100, "44322115", 500, "2024.03.20");
    document(2, 100, "44322115", 100, "2024.05.10");
    document(3, 100, "44399999", 700, "2024.05.10");      // "9999" is no item
    document(4, 100, "44322115", 900, "2024.05.10", "");  // not confirmed
    document(5, 100, "44322115", 800, "2024.07.01");      // after the period
    payment(1, 3, 1, 200, "2024.03.25");
    payment(2, 3, 1, 300, "2024.04.15");
    payment(3, 4, 2, 60, "2024.05.20");
    payment(4, 4, 2, 999, "2024.07.02");  // after the period: not counted
    advance(7, 4, 100, "44322115", 40, "2024.04.02");
    setOff(501, 2, 7, 40, "2024.05.10");
    const budget::PsdfResult r = build();
    // Document 1: opening 500 less 200 paid before = 300, paid 300 by method
    // 3 (column 1). Document 2: 100 invoiced, 60 paid by method 4 (column 2),
    // 40 set off. Advance 7: 40 paid by method 4, set off in the period.
    EXPECT_EQ(rows(r), (QStringList{
                           "22|Prekės ir paslaugos|5|0.00|300.00||100.00|400.00|300.00|100.00|0.00|0.00|0.00|0.00|0.00|0.00|",
                           "2211|Prekės|10|0.00|300.00||100.00|400.00|300.00|100.00|0.00|0.00|0.00|0.00|0.00|0.00|",
                           "_|Iš viso:|32760|0.00|300.00|0.00|100.00|400.00|300.00|100.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00",
                       }));
    EXPECT_EQ(r.highestColumn, 2);
}

TEST_F(PsdfReport, AdvancesBeforeThePeriodAndNegativeClosings) {
    exampleDefinition();
    advance(1, 3, 100, "44322115", 100, "2024.03.01");  // nothing set off
    advance(2, 4, 100, "44322115", 100, "2024.03.05");  // 30 returned in the period
    returned(50, 2, 30, "2024.04.10");
    document(9, 100, "44322115", 100, "2024.05.01");  // paid 150: closing -50
    payment(9, 3, 9, 150, "2024.05.02");
    const budget::PsdfResult r = build();
    ASSERT_EQ(r.rows.size(), 3u);
    const budget::PsdfRow &item = r.rows.at(1);
    EXPECT_EQ(item.Kodas, "2211");
    // Advance 1: O -100, C -100. Advance 2: O -100, P -30 (column 2 -30),
    // C -70. Document 9: F 100, P 150 (column 1), C -50.
    EXPECT_EQ(rows(r).at(1), "2211|Prekės|10|200.00|0.00||100.00|120.00|150.00|-30.00|0.00|0.00|0.00|0.00|0.00|220.00|");
    // The totals: openings and closings by side: the document's -50 goes to
    // KreSkolaPab as it is.
    EXPECT_EQ(rows(r).at(2), "_|Iš viso:|32760|200.00|0.00|0.00|100.00|120.00|150.00|-30.00|0.00|0.00|0.00|0.00|0.00|170.00|-50.00");
}

TEST_F(PsdfReport, ByExpenseItemsWithAnItemFilter) {
    exampleDefinition();
    definition(1, "2212", "Paslaugos", "11");
    definition(2, "1", "Kita", "3");
    document(1, 100, "", 0, "2024.05.01");
    documentLine(1, "2211", 70);
    documentLine(1, "2212", 30);
    add("pirknyg2.db", {{"Faktnr", 1}, {"Bsask", "6120"}, {"Istraipsnis", "2211"}, {"Suma", 5.0}});
    payment(1, 3, 1, 50, "2024.05.02", "2211");
    payment(2, 1, 1, 30, "2024.05.02", "2212");
    budget::PsdfResult r = build(true);
    EXPECT_EQ(r.highestColumn, 3);
    // Invoices only: no advance side, so DebSkolaPr stays empty; 2211 closes
    // at 75 - 50 = 25 owed, 2212 at 0.
    EXPECT_EQ(rows(r), (QStringList{
                           "22|Prekės ir paslaugos|5||0.00||105.00|80.00|50.00|0.00|30.00|0.00|0.00|0.00|0.00|0.00|25.00",
                           "2211|Prekės|10||0.00||75.00|50.00|50.00|0.00|0.00|0.00|0.00|0.00|0.00||25.00",
                           "2212|Paslaugos|11||0.00||30.00|30.00|0.00|0.00|30.00|0.00|0.00|0.00|0.00|0.00|",
                           "_|Iš viso:|32760|0.00|0.00|0.00|105.00|80.00|50.00|0.00|30.00|0.00|0.00|0.00|0.00|0.00|25.00",
                       }));
    r = build(true, false, "2212");
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows.at(1).Kodas, "2212");
}

TEST_F(PsdfReport, ByClientsWithSecondCodesAndThousands) {
    exampleDefinition();
    add("Pirktiek.db", {{"Tpkodas", 100}, {"TPav", "UAB Tiekėjas"}, {"SaskNr2", "T-100"}});
    add("Pirktiek.db", {{"Tpkodas", 200}, {"TPav", "UAB Kitas"}});
    document(1, 100, "44322115", 1234.56, "2024.05.01");
    document(2, 200, "44322115", 50, "2024.05.01");
    document(3, 300, "44322115", 10, "2024.05.01");  // no such client
    budget::PsdfResult r = build(false, true, "", "", true);
    QStringList codes;
    for (const auto &row : r.rows) codes << row.Kodas + u':' + row.Pavadinimas;
    EXPECT_EQ(codes, (QStringList{"200:UAB Kitas", "300:", "T-100:UAB Tiekėjas", "_:Iš viso:"}));
    r = build(false, true, "", "100;300", false);
    codes.clear();
    for (const auto &row : r.rows) codes << row.Kodas;
    EXPECT_EQ(codes, (QStringList{"100", "300", "_"}));

    budget::RoundPsdfToThousands(&r);
    EXPECT_EQ(rows(r, 1).at(0), "100|UAB Tiekėjas|10|0.0|0.0|0.0|1.2|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|1.2");
    budget::RoundPsdfToThousands(&r);  // once only
    EXPECT_EQ(rows(r, 1).at(0), "100|UAB Tiekėjas|10|0.0|0.0|0.0|1.2|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|1.2");
}

}  // namespace
