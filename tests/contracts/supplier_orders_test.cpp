// Sales orders to suppliers: settled sales orders of the period only, goods
// with a minimum stock, zero lines skipped, the groups' layouts in both forms,
// the ranges, the CSV's bytes and the sheet.
#include "contracts/reports/supplier_orders.h"
#include "contracts_fixture.h"
#include "platform/excel/workbook.h"
#include "support/golden.h"
#include "support/query_plan_check.h"

#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using contracts::SupplierOrdersParams;
using contracts::SupplierOrdersReport;

// Stores five orders of which two belong in the report: 7 and 9, settled sales orders of March
// 2024. Orders 8, 10 and 11 break one condition apiece, and their quantities of 100, 50 and 70
// would stand out at once in a total that should be 4 + 6 + 1.5 = 11.5.
class SupplierOrdersTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Septyni"}});
        add("Pirktiek.db", {{"Tpkodas", 20}, {"TPav", "UAB Tiekėjas"}});
        add("Pirktiek.db", {{"Tpkodas", 21}, {"TPav", "UAB Kitas"}});
        add("asmenys.db", {{"Kodas", 3}, {"Pava", "Jonas Jonaitis"}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Artikulas", "V-10"}, {"Paieska", "VARZT"},
                          {"MinRez", 5}, {"Tiekejas", 20}, {"LNr", 1}});
        // MinRez 0 keeps these goods out by default; with minimumOnly off their 2.00 comes in and
        // the total becomes 13.5.
        add("prekes.db", {{"PrKodas", 11}, {"PrPav", "Veržlė"}, {"Artikulas", "N-11"}, {"MinRez", 0},
                          {"Tiekejas", 20}, {"LNr", 1}});
        // Stored without an article, so that cell comes out empty in the expected rows.
        add("prekes.db", {{"PrKodas", 12}, {"PrPav", "Kaištis"}, {"MinRez", 2}, {"Tiekejas", 21}, {"LNr", 2}});
        order(2, 7, "2024.03.05", "A7", true, 3);
        line(2, 7, 1, 10, 4);
        line(2, 7, 2, 12, 1.5);
        line(2, 7, 3, 11, 2);
        line(2, 7, 4, 10, 0);  // nothing ordered: neither shown nor counted
        order(2, 9, "2024.03.20", "A9", true, 0);
        // The one line with a department, 3, which the range 3-5 has to find.
        line(2, 9, 1, 10, 6, 3);
        order(2, 8, "2024.03.10", "A8", false, 0);  // not settled
        line(2, 8, 1, 10, 100);
        order(2, 10, "2024.04.01", "A10", true, 0);  // after the period
        line(2, 10, 1, 10, 50);
        order(3, 11, "2024.03.10", "P11", true, 0);  // a purchase order
        line(3, 11, 1, 10, 70);
    }
    void order(int side, int number, const char *date, const char *own, bool settled, int person) {
        add("sutart1.db", {{"PirkPard", side}, {"Numeris", number}, {"Pakeitimas", 0}, {"Paskutinis", true},
                           {"Klientas", 7}, {"Data", date}, {"SutNumeris", own}, {"Atsiskaityta", settled},
                           {"Asmuo", person}});
    }
    void line(int side, int number, int row, int goods, double quantity, int department = 0) {
        add("sutart3.db", {{"PirkPard", side}, {"Numeris", number}, {"Pakeitimas", 0}, {"EilNr", row},
                           {"PrKodas", goods}, {"Kiekis", quantity}, {"Padalinys", department}});
    }
    // The period is set after the caller's parameters are copied, so dates given by a test would
    // be overwritten.
    SupplierOrdersReport run(SupplierOrdersParams p) {
        p.from = QStringLiteral("2024.03.01");
        p.to = QStringLiteral("2024.03.31");
        return contracts::BuildSupplierOrders(dataFolder(), p);
    }
    static QStringList rows(const SupplierOrdersReport &r) {
        QStringList out;
        for (const auto &row : r.rows) {
            QStringList cells;
            // Cells are padded with blanks for alignment. They are trimmed here, and the padding
            // has a check of its own in the detail test.
            for (const QString &c : row.cells) cells << c.trimmed();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(SupplierOrdersTest, DetailListsSettledOrdersOfThePeriodWithAMinimumStock) {
    const SupplierOrdersReport r = run({});
    EXPECT_EQ(rows(r), (QStringList{"10|Varžtas|V-10|4.00|A7|2024.03.05", "10|Varžtas|V-10|6.00|A9|2024.03.20",
                                    "12|Kaištis||1.50|A7|2024.03.05"}));
    EXPECT_EQ(r.rows.at(0).cells.at(3), QString(16, u' ') + QStringLiteral("4.00"));  // a pair of blanks a place
    EXPECT_DOUBLE_EQ(r.total, 11.5);
    // Ten pairs of blanks and five characters make 15 places, against eight pairs and four
    // characters, 12 places, in the cell above.
    EXPECT_EQ(contracts::supplierOrdersTotalText(r), QString(20, u' ') + QStringLiteral("11.50"));
    EXPECT_EQ(r.rows.at(0).clientName, QStringLiteral("UAB Septyni"));
    EXPECT_EQ(r.rows.at(0).personName, QStringLiteral("Jonas Jonaitis"));
    EXPECT_EQ(r.supplierLabel, QStringLiteral("Tiekėjas: Visi;"));

    SupplierOrdersParams all;
    all.minimumOnly = false;
    EXPECT_DOUBLE_EQ(run(all).total, 13.5);
}

TEST_F(SupplierOrdersTest, GroupsInBothForms) {
    SupplierOrdersParams p;
    p.grouping = QStringLiteral("Tiekejas");
    EXPECT_EQ(rows(run(p)), (QStringList{"20|UAB Tiekėjas||||", "10|Varžtas|V-10|4.00|A7|2024.03.05",
                                         "10|Varžtas|V-10|6.00|A9|2024.03.20", "|||10.00||", "21|UAB Kitas||||",
                                         "12|Kaištis||1.50|A7|2024.03.05", "|||1.50||", "|||||"}));
    // The grouping stays set, so the same groups now come as one sum row apiece, without details,
    // and the total does not change.
    p.form = 1;
    const SupplierOrdersReport sums = run(p);
    EXPECT_EQ(rows(sums), (QStringList{"20|UAB Tiekėjas||10.00||", "21|UAB Kitas||1.50||", "|||||"}));
    EXPECT_DOUBLE_EQ(sums.total, 11.5);
    p.grouping = QStringLiteral("Prekė");
    const SupplierOrdersReport byGoods = run(p);
    EXPECT_EQ(rows(byGoods), (QStringList{"10|Varžtas||10.00||", "12|Kaištis||1.50||", "|||||"}));
    // Grouped by goods, a sum row also carries the goods record, here its search word.
    EXPECT_TRUE(byGoods.rows.at(0).goodsFound);
    EXPECT_EQ(byGoods.rows.at(0).Paieska, QStringLiteral("VARZT"));
    p.grouping.clear();
    EXPECT_EQ(rows(run(p)), QStringList());  // sums without groups: only the total
}

TEST_F(SupplierOrdersTest, RangesOfDepartmentsSuppliersGoodsAndGroups) {
    // Departments 3-5 find the 6 of order 9. Goods 11-12 give 1.5, since goods 11 have no minimum
    // stock. Group 1 gives 4 + 6 = 10 for the same reason, although goods 11 are in it too.
    struct Case {
        const char *what;
        std::function<void(SupplierOrdersParams &)> set;
        double total;
    } cases[] = {
        {"departments 3-5", [](auto &p) { p.departments = "3-5"; }, 6},
        {"supplier 21", [](auto &p) { p.suppliers = "21"; }, 1.5},
        {"supplier 20- up to the top", [](auto &p) { p.suppliers = "20-"; }, 11.5},
        {"goods 11-12, minimum only", [](auto &p) { p.goods = "11-12"; }, 1.5},
        {"group 1", [](auto &p) { p.groups = "1"; }, 10},
    };
    for (const Case &c : cases) {
        SupplierOrdersParams p;
        c.set(p);
        EXPECT_DOUBLE_EQ(run(p).total, c.total) << c.what;
    }
    SupplierOrdersParams one;
    one.suppliers = QStringLiteral("21");
    // A single supplier is named by code and name, where an unbounded range reads "Visi;".
    EXPECT_EQ(run(one).supplierLabel, QStringLiteral("Tiekėjas: 21  UAB Kitas"));
}

TEST_F(SupplierOrdersTest, TheReportReadsOnIndexes) {
    testsupport::QueryPlanCheck plans(dataFolder());
    // The empty name stands for no grouping; the supplier range stays on in each round, so
    // grouping and range are tried together.
    for (const char *g : {"", "Tiekejas", "Prekė", "Grupė", "Padalinys"}) {
        SupplierOrdersParams p;
        p.grouping = QString::fromUtf8(g);
        p.suppliers = QStringLiteral("21");
        run(p);
    }
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // Proves that statements were watched, which an empty list of violations alone does not.
    EXPECT_GE(plans.statements(), 5);
}

TEST_F(SupplierOrdersTest, TheCsvBytesAndTheSheet) {
    const SupplierOrdersReport r = run({});
    const QByteArray csv = contracts::supplierOrdersCsv(r, QStringLiteral("UAB Tarvelis - 123"), QStringLiteral("2024.06.30"),
                                                        QStringLiteral("Pardavimų užsakymai tiekėjams"));
    QFile golden(testsupport::fixturePath(QStringLiteral("contracts/supplier_orders.csv")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Compared as bytes, so a change of encoding, line ends or padding fails here even where the
    // text looks the same.
    EXPECT_EQ(csv, golden.readAll());

    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    contracts::fillSupplierOrdersSheet(s, r, QStringLiteral("Pardavimų užsakymai tiekėjams"));
    EXPECT_EQ(s.cell(1, 1).text, QStringLiteral("Ataskaitinis laikotarpis: 2024.03.01-2024.03.31"));
    EXPECT_EQ(s.cell(4, 2).text, QStringLiteral("Pavadinimas"));
    // The three detail rows take sheet rows 5 to 7, which puts the total in row 8. Columns 7 to 9
    // carry the search word, client and person that the report's cells leave out.
    EXPECT_DOUBLE_EQ(s.cell(5, 1).number, 10);
    EXPECT_DOUBLE_EQ(s.cell(5, 4).number, 4);
    EXPECT_EQ(s.cell(5, 7).text, QStringLiteral("VARZT"));
    EXPECT_EQ(s.cell(5, 8).text, QStringLiteral("UAB Septyni"));
    EXPECT_EQ(s.cell(5, 9).text, QStringLiteral("Jonas Jonaitis"));
    EXPECT_EQ(s.cell(8, 2).text, QStringLiteral("Iš viso:"));
    EXPECT_DOUBLE_EQ(s.cell(8, 3).number, 11.5);
}

}  // namespace
