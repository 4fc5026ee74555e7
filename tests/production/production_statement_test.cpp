// The production statement: a day's turnover of an accountable person over
// the purchases, write-offs and movements up to the day, by goods and price
// group, the persons' rules, dropped groups, the total row, closing figures.
#include "core/company_settings.h"
#include "ddf/names.h"
#include "platform/excel/workbook.h"
#include "printforms/container.h"
#include "printforms/registry.h"
#include "production/production_statement.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace {

using production::ProductionStatementQuery;
using production::ProductionStatementRow;
using testsupport::InsertRow;

class ProductionStatementTest : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        core::resetCompanySettings();
        const QString f = dataFolder();
        InsertRow(f, "Lentyna.db", {{"Lnr", 1}, {"LPav", "Medžiagos"}, {"Poz", "S"}});
        InsertRow(f, "Lentyna.db", {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"Poz", ""}});
        for (const auto &[code, name, unit, group] :
             {std::tuple{11, "Miltai", "kg", 1}, std::tuple{100, "Pyragas", "vnt", 1}, std::tuple{12, "Cukrus", "kg", 1},
              std::tuple{13, "Druska", "kg", 1}, std::tuple{14, "Mielės", "kg", 1}, std::tuple{15, "Sviestas", "kg", 1},
              std::tuple{50, "Paslauga", "vnt", 2}})
            InsertRow(f, "prekes.db", {{"PrKodas", code}, {"PrPav", QString::fromUtf8(name)}, {"Vienet", unit}, {"LNr", group}});
        InsertRow(f, "Mter.db", {{"Kodas", "R"}, {"Tipas", "G"}});
        // Purchases of 11: 5 at 2.00 and 10 at 2.30; the production receipt of
        // 2024.03.15 (write-off 1, made by 3, received by 4): 10 of 100 at 1.69.
        // 12 bought and returned before the day (its additional cost stays in
        // the value); 13 returned on the day by 3; 15 received on the day by
        // 5; a service bought on the day by 3.
        for (const auto &[nr, date, g, writeOff, made, received, term] :
             {std::tuple{1, "2024.01.10", "", "", 0, 7, ""}, std::tuple{2, "2024.02.05", "", "", 0, 7, ""},
              std::tuple{3, "2024.03.15", "G", "1", 3, 4, ""}, std::tuple{4, "2024.03.01", "", "", 0, 7, ""},
              std::tuple{5, "2024.03.02", "", "", 0, 7, "R"}, std::tuple{6, "2024.03.15", "", "", 0, 3, "R"},
              std::tuple{7, "2024.03.15", "", "", 0, 5, ""}, std::tuple{8, "2024.03.15", "", "", 0, 3, ""},
              std::tuple{9, "2024.03.16", "", "", 0, 3, ""}})
            InsertRow(f, "pirkim1.db",
                      {{"FaktNr", nr}, {"FaktD", date}, {"TPoz", "T"}, {"Gpoz", g}, {"PFaktNr", writeOff},
                       {"DVieta", made}, {"Matats", received}, {"MTerm", term}});
        for (const auto &[nr, code, qty, price, extra] :
             {std::tuple{1, 11, 5.0, 2.0, 0.0}, std::tuple{2, 11, 10.0, 2.3, 0.0}, std::tuple{3, 100, 10.0, 1.69, 0.0},
              std::tuple{4, 12, 2.0, 1.0, 0.5}, std::tuple{5, 12, 2.0, 1.0, 0.0}, std::tuple{6, 13, 1.0, 4.0, 1.0},
              std::tuple{7, 15, 3.0, 1.0, 0.0}, std::tuple{8, 50, 1.0, 9.0, 0.0}, std::tuple{9, 11, 100.0, 1.0, 0.0}})
            InsertRow(f, "pirkim2.db",
                      {{"FaktNr", nr}, {"EilNr", 1}, {"PrKodas", code}, {"PrKiekis", qty}, {"PrKaina", price},
                       {"PrSuma", qty * price}, {"PiSuma", extra}, {"Pkodas", 1}});
        // Write-off 1 of the production (first person 9): 5 at 2.00 and 3 at
        // 2.30 of 11; write-off 2 of the day by 3: an item not in the goods.
        InsertRow(f, "Atsnur1.db", {{"Nr", 1}, {"Data", "2024.03.15"}, {"Tpoz", "T"}, {"Npoz", 3}, {"Pkodas", 1}, {"Asmuo1", 9}});
        InsertRow(f, "Atsnur1.db", {{"Nr", 2}, {"Data", "2024.03.15"}, {"Tpoz", "T"}, {"Npoz", 1}, {"Pkodas", 1}, {"Asmuo1", 3}});
        for (const auto &[nr, line, code, qty, price] :
             {std::tuple{1, 1, 11, 5.0, 2.0}, std::tuple{1, 2, 11, 3.0, 2.3}, std::tuple{2, 1, 77, 1.0, 3.0}})
            InsertRow(f, "atsnur2.db",
                      {{"Nr", nr}, {"Data", "2024.03.15"}, {"EilNr", line}, {"Prkodas", code}, {"Prkiekis", qty},
                       {"PrKaina", price}, {"PrSuma", qty * price}});
        // Movements of 14: 2 at 2.00 before the day; 1 at 2.00 on the day to
        // nobody.
        for (const auto &[nr, date] : {std::tuple{1, "2024.03.01"}, std::tuple{2, "2024.03.15"}})
            InsertRow(f, "Pvid1.db", {{"Nr", nr}, {"Data", date}, {"Tpoz", "T"}, {"Gavejas", 1}, {"IsKur", ""}});
        for (const auto &[nr, qty] : {std::tuple{1, 2.0}, std::tuple{2, 1.0}})
            InsertRow(f, "pvid2.db",
                      {{"Nr", nr}, {"Eilnr", 1}, {"Prkodas", 14}, {"Kaina", 2.0}, {"Prkiekis", qty}, {"Prsuma", qty * 2.0}});
    }
    // code|name|unit|price|opening|receipts|issues|closing per row.
    QStringList rows(const QString &goods, int turnover, int balance = 0) {
        ProductionStatementQuery q;
        q.date = "2024.03.15";
        q.goods = goods;
        q.turnoverPerson = turnover;
        q.balancePerson = balance;
        QStringList out;
        for (const ProductionStatementRow &r : production::BuildProductionStatement(dataFolder(), q))
            out << QStringLiteral("%1|%2|%3|%4|%5 %6|%7 %8|%9 %10|%11 %12")
                       .arg(r.total ? QString() : QString::number(r.Kodas), r.Pavad, r.Mvnt)
                       .arg(r.Kaina, 0, 'f', 2)
                       .arg(r.Kiekis)
                       .arg(r.Suma, 0, 'f', 2)
                       .arg(r.KiekisA)
                       .arg(r.SumaA, 0, 'f', 2)
                       .arg(r.KiekisS)
                       .arg(r.SumaS, 0, 'f', 2)
                       .arg(r.KiekisL)
                       .arg(r.SumaL, 0, 'f', 2);
        return out;
    }
};

TEST_F(ProductionStatementTest, TheDayOfTheIssuingAndOfTheReceivingPerson) {
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
    // Person 3 issued 5 x 2.00 + 3 x 2.30 = 16.90 of the 15 (33.00) held;
    // the product received by 4 is no turnover of 3: its group is dropped.
    EXPECT_THAT(rows("11,100", 3), testing::ElementsAre("11|Miltai|kg|2.20|15 33.00|0 0.00|8 16.90|7 16.10",
                                                        "|     Iš viso:||2.20|15 33.00|0 0.00|8 16.90|7 16.10"));
    // Person 4 received the 10 products at 1.69; the write-off is not theirs.
    EXPECT_THAT(rows("11,100", 4), testing::ElementsAre("11|Miltai|kg|2.20|15 33.00|0 0.00|0 0.00|15 33.00",
                                                        "100|Pyragas|vnt|1.69|0 0.00|10 16.90|0 0.00|10 16.90",
                                                        "|     Iš viso:||2.20|15 33.00|10 16.90|0 0.00|25 49.90"));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_EQ(plans.statements(), 6);
}

TEST_F(ProductionStatementTest, PersonsReturnsAndDroppedGroups) {
    struct Case {
        const char *goods;
        int turnover, balance;
        QStringList rows;  // without the total row
    } cases[] = {
        // Bought and returned before the day: no quantity, dropped with its 0.50.
        {"12", 3, 0, {}},
        // A return on the day lowers the receipts by its sum only (not its 1.00 extra).
        {"13", 3, 0, {"13|Druska|kg|4.00|0 0.00|-1 -4.00|0 0.00|-1 -4.00"}},
        // Earlier movements add to the balance; the day's without a person are
        // the turnover only when no person is asked for.
        {"14", 3, 0, {"14|Mielės|kg|2.00|2 4.00|0 0.00|0 0.00|2 4.00"}},
        {"14", 0, 0, {"14|Mielės|kg|2.00|2 4.00|1 2.00|0 0.00|3 6.00"}},
        {"14", -999, 0, {"14|Mielės|kg|2.00|2 4.00|0 0.00|0 0.00|2 4.00"}},
        // The balance person's receipt of the day goes to the balance.
        {"15", 3, 0, {}},
        {"15", 3, 5, {"15|Sviestas|kg|1.00|3 3.00|0 0.00|0 0.00|3 3.00"}},
        // A service is no stock; a missing item is "Nerasta", after the purchases' goods.
        {"50", 3, 0, {}},
        {"11,77", 3, 0,
         {"11|Miltai|kg|2.20|15 33.00|0 0.00|8 16.90|7 16.10", "77|Nerasta||0.00|0 0.00|0 0.00|1 3.00|-1 -3.00"}},
    };
    for (const Case &c : cases) {
        QStringList got = rows(c.goods, c.turnover, c.balance);
        ASSERT_FALSE(got.isEmpty());
        EXPECT_TRUE(got.takeLast().startsWith("|     Iš viso:"));
        EXPECT_EQ(got, c.rows) << c.goods << " " << c.turnover << "/" << c.balance;
    }
}

TEST_F(ProductionStatementTest, LabelsSheetAndTheContainerOfItsOwnRows) {
    InsertRow(dataFolder(), "asmenys.db", {{"Kodas", 3}, {"Pava", "Jonas"}});
    const production::ProductionStatementLabels labels =
        production::StatementLabels(dataFolder(), "2024.03.15", "11,100", "", "1", "3", "8");
    EXPECT_EQ(labels.caption, "Gamybinė apyskaita - 2024.03.15");
    EXPECT_EQ(labels.goods, "Prekė:11,100");
    EXPECT_EQ(labels.department, "Padalinys:1");
    EXPECT_TRUE(labels.group.isEmpty());
    EXPECT_EQ(labels.person, "Atskaitingas asmuo:3  Jonas");
    EXPECT_EQ(labels.balancePerson, "Atskaitingas asmuo (saldo):");  // not found: the bare caption
    EXPECT_EQ(production::StatementPerson(""), 0);
    EXPECT_EQ(production::StatementPerson("x"), -999);

    ProductionStatementQuery q;
    q.date = "2024.03.15";
    q.goods = "11,100";
    q.turnoverPerson = 3;
    const auto rows = production::BuildProductionStatement(dataFolder(), q);
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    production::FillStatementSheet(s, labels, rows);
    EXPECT_EQ(s.cell(1, 4).text, "Padalinys:1");
    EXPECT_EQ(s.cell(2, 2).text, "Gamybinė apyskaita - 2024.03.15");
    EXPECT_EQ(s.cell(3, 1).text, "Atskaitingas asmuo:3  Jonas");
    EXPECT_EQ(s.cell(4, 7).text, "Pajamų kiekis");
    EXPECT_EQ(s.cell(4, 12).text, "Lik.suma");
    EXPECT_TRUE(s.format(2, 12).bold);
    EXPECT_EQ(s.cell(5, 1).text, "11");
    EXPECT_EQ(s.cell(5, 2).text, "Miltai");
    const double figures[] = {2.2, 15, 33, 0, 0, 8, 16.9, 7, 16.1};
    for (int c = 0; c < 9; ++c) EXPECT_DOUBLE_EQ(s.cell(5, c + 4).number, figures[c]) << c;
    EXPECT_EQ(s.cell(6, 2).text, "     Iš viso:");
    EXPECT_EQ(s.cell(6, 1).kind, excel::CellKind::Empty);
    EXPECT_EQ(s.cell(7, 2).kind, excel::CellKind::Empty);
    EXPECT_DOUBLE_EQ(s.columnWidth(2), 30);

    // Type 94 reads the rows it is printed from, the total row left out.
    production::registerStatementPrinting();
    auto container = printforms::CreateContainer(94);
    ASSERT_TRUE(container);
    const auto source = production::StatementPrintSource(labels, rows);
    container->prepare(1, source.get());
    const QStringList totals = {"15.00", "33.00", "0.00", "0.00", "8.00", "16.90", "7.00", "16.10"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(container->slot(24 + i), totals[i]) << 24 + i;
    EXPECT_EQ(container->slot(20), "Gamybinė apyskaita - 2024.03.15");
    EXPECT_EQ(container->slot(32), "Atskaitingas asmuo:3  Jonas");
    ASSERT_EQ(container->rows().count(), 1);
    QStringList row;
    for (int slot : {41, 100, 101, 102, 103, 104, 105, 106, 107, 108}) row << container->rows().at(0).GetValue(slot);
    EXPECT_EQ(row.join(u'|'), "Miltai|2.20|15.00|33.00|0.00|0.00|8.00|16.90|7.00|16.10");
    // Another statement's source fills from its own rows.
    q.turnoverPerson = 4;
    const auto other = production::StatementPrintSource(labels, production::BuildProductionStatement(dataFolder(), q));
    auto second = printforms::CreateContainer(94);
    second->prepare(1, other.get());
    EXPECT_EQ(second->rows().count(), 2);
    EXPECT_EQ(second->slot(26), "10.00");
    printforms::ClearRegistrations();
}

}  // namespace
