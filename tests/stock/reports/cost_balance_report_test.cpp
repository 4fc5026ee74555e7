// Balances at cost: the worked example in goods and department mode, the
// price split, returns, unconfirmed and late documents, movements in and out
// of the filter, groups and the outputs' bytes.
#include "report_fixture.h"

#include "core/error_messages.h"
#include "core/text_helpers.h"
#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"
#include "stock/reports/cost_balance_outputs.h"
#include "stock/reports/sale_links.h"
#include "support/query_plan_check.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>

#include <gmock/gmock.h>

#include <cmath>

namespace {

using stock::CostBalanceParams;
using stock::CostBalanceReport;
using stock::CostBalanceRow;

// "code|name|unit|price|quantity|amount" with the cells trimmed.
QStringList cells(const std::vector<CostBalanceRow> &rows) {
    QStringList out;
    for (const CostBalanceRow &r : rows) {
        QStringList c;
        for (const QString &cell : r.cells)
            c << cell.trimmed();
        out << c.join(u'|');
    }
    return out;
}

class CostBalanceTest : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().company.Pr_Kiek = 3;
    }
    // The example: purchases 10 at 2.00 and 5 at 3.00, a sale of 6
    // from the first, a movement of 3 to department 2, a sale of 1 there, a
    // write-off of 2 at 3.00.
    void example() {
        purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 0);
        purchase(2, "2024.01.20", 10, 5, 3.00, 15.00, 0);
        sale(1, "2024.02.10", 10, 6, 2.00, 5.00, 30.00, 18.00);
        put(ddf::pard4::table_, {{"Faktnr", 1}, {"Pirknr", 1}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 6},
                                 {"Prsuma", 12.00}, {"Dtipas", 1}, {"EilNr2", 1}, {"Pkodas", 1}});
        movement(2, "2024.02.15", 10, 3, 2.00, 6.00, 1, 2);
        sale(2, "2024.02.20", 10, 1, 2.00, 5.00, 5.00, 3.00);
        put(ddf::pard4::table_, {{"Faktnr", 2}, {"Pirknr", 2}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 1},
                                 {"Prsuma", 2.00}, {"Dtipas", 2}, {"EilNr2", 1}, {"Pkodas", 2}});
        writeOff(1, "2024.03.01", 10, 2, 3.00, 6.00);
        putLot({"B1", 1, "2024.01.05", 10, 2.00, 20.00, 9, 18.00});
        putLot({"B2", 1, "2024.01.20", 5, 3.00, 15.00, 2, 6.00});
        putLot({"B2", 2, "2024.02.15", 3, 2.00, 6.00, 1, 2.00, 10, stock::kMovementLots});
    }
    CostBalanceParams params(const char *date = "2024.03.31") const {
        CostBalanceParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.date = QString::fromLatin1(date);
        p.decimals = stock::ReportDecimals::company();
        return p;
    }
    std::vector<CostBalanceRow> run(const CostBalanceParams &p, double *total = nullptr) {
        QStringList whole = stock::DocLineReader::tablesReadWhole() + stock::SaleLinkReader::tablesReadWhole();
        whole << QStringLiteral("PrekJud") << QStringLiteral("Padal") << QStringLiteral("Lentyna")
              << QStringLiteral("prekes");
        testsupport::QueryPlanCheck plans(dataFolder(), whole);
        CostBalanceReport r(p);
        r.Calculate();
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        if (total)
            *total = r.total().value_or(-1);
        return r.rows();
    }
};

TEST_F(CostBalanceTest, TheWorkedExampleInGoodsAndDepartmentMode) {
    example();
    double total = 0;
    CostBalanceParams p = params();
    EXPECT_EQ(cells(run(p, &total)),
              (QStringList{"10|Varžtai|vnt|2.00|3.000|6.00", "10|Varžtai|vnt|3.00|3.000|9.00"}));
    EXPECT_DOUBLE_EQ(total, 15.0);

    p.departments = QStringLiteral("1");
    EXPECT_EQ(cells(run(p, &total)),
              (QStringList{"10|Varžtai|vnt|2.00|1.000|2.00", "10|Varžtai|vnt|3.00|3.000|9.00"}));
    EXPECT_DOUBLE_EQ(total, 11.0);

    p = params();
    p.departmentMode = true;
    EXPECT_EQ(cells(run(p, &total)), (QStringList{"1|Sandėlis||||",
                                                  "10|Varžtai|vnt|2.00|1.000|2.00",
                                                  "10|Varžtai|vnt|3.00|3.000|9.00",
                                                  "|Viso pagal padalinį:1||||11.00",
                                                  "|||||",
                                                  "2|Parduotuvė||||",
                                                  "10|Varžtai|vnt|2.00|2.000|4.00",
                                                  "|Viso pagal padalinį:2||||4.00",
                                                  "|||||"}));
    EXPECT_DOUBLE_EQ(total, 15.0);
}

// The "ATSARGKAIN" workbook as the Excel button writes it, read back: of
// the lot at 2.00 4 are left (10 less the 6 sold), less the 1 sold from the
// 3 moved: 3 for 6.00; of the lot at 3.00 3 (5 less the 2 written off) for
// 9.00; 15.00 in all.
TEST_F(CostBalanceTest, TheWorkbookHoldsTheFiguresWorkedOutByHand) {
    example();
    CostBalanceReport r(params());
    r.Calculate();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    const QString file = stock::ExportCostBalanceToExcel(r);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("ATSARGKAIN")) << file.toStdString();
    const testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("B2").text, r.caption());
    const struct {
        const char *ref;
        double value;
    } numbers[] = {{"A5", 10}, {"D5", 2}, {"E5", 3}, {"F5", 6},  {"A6", 10},
                   {"D6", 3},  {"E6", 3}, {"F6", 9}, {"F8", 15}};
    for (const auto &n : numbers) {
        EXPECT_EQ(s.cell(n.ref).type, testsupport::XlsxCell::Number) << n.ref;
        EXPECT_DOUBLE_EQ(s.cell(n.ref).number, n.value) << n.ref;
    }
    EXPECT_EQ(s.cell("B5").text, QStringLiteral("Varžtai"));
    EXPECT_EQ(s.cell("C6").text, "vnt");
    EXPECT_EQ(x.format(0, "E5").numberFormat, "0.000");
    EXPECT_EQ(s.cell("A7").type, testsupport::XlsxCell::Missing);
    EXPECT_EQ(s.cell("E8").text, QStringLiteral("Iš viso:"));
}

TEST_F(CostBalanceTest, DatesMarksReturnsAndMovementsAcrossTheFilter) {
    example();
    // Before the write-off: 3.00 still holds 5.
    double total = 0;
    EXPECT_EQ(cells(run(params("2024.02.29"), &total)),
              (QStringList{"10|Varžtai|vnt|2.00|3.000|6.00", "10|Varžtai|vnt|3.00|5.000|15.00"}));
    // A purchase return of 1 at 3.00 (term "GR") lowers by its amount without costs;
    // an unconfirmed purchase changes nothing.
    purchase(3, "2024.03.05", 10, 1, 3.00, 3.00, 0.50, 1, "GR");
    purchase(4, "2024.03.06", 10, 4, 3.00, 12.00, 0, 1, "30", "");
    EXPECT_EQ(cells(run(params())), (QStringList{"10|Varžtai|vnt|2.00|3.000|6.00", "10|Varžtai|vnt|3.00|2.000|6.00"}));
    // Department 2 only: the movement in adds, nothing else of department 1.
    CostBalanceParams p = params();
    p.departments = QStringLiteral("2");
    EXPECT_EQ(cells(run(p)), QStringList{"10|Varžtai|vnt|2.00|2.000|4.00"});
    // A movement from sender -99 only adds.
    movement(5, "2024.03.10", 10, 4, 2.00, 8.00, -99, 2);
    EXPECT_EQ(cells(run(p)), QStringList{"10|Varžtai|vnt|2.00|6.000|12.00"});
    // A department list: department 2 through the list, the lot of the sale
    // charged where it lay.
    p.departments = QStringLiteral("2;7");
    EXPECT_EQ(cells(run(p)), QStringList{"10|Varžtai|vnt|2.00|6.000|12.00"});
}

TEST_F(CostBalanceTest, GroupsPrefixesAndListsAreBound) {
    example();
    put(ddf::Lentyna::table_, {{"Lnr", 7}, {"LPav", "Kitos"}, {"Poz", "S"}});
    put(ddf::prekes::table_, {{"PrKodas", 1001}, {"PrPav", "Lentos"}, {"Vienet", "m"}, {"LNr", 7}});
    purchase(9, "2024.01.07", 1001, 4, 1.50, 6.00, 0);
    CostBalanceParams p = params();
    p.byGroup = true;
    p.prefix2 = true;
    // Goods 11 (no stock) and 12 (a group not stocked) still change the
    // code prefix and the group as the goods are walked.
    EXPECT_EQ(cells(run(p)), (QStringList{"10|Varžtai|vnt|2.00|3.000|6.00",
                                          "10|Varžtai|vnt|3.00|3.000|9.00",
                                          "|Iš viso: 10|||6.000|15.00",
                                          "|Iš viso: 5  Prekės|||6.000|15.00",
                                          "1001|Lentos|m|1.50|4.000|6.00",
                                          "|Iš viso: 10|||4.000|6.00",
                                          "|Iš viso: 7  Kitos|||4.000|6.00"}));
    p = params();
    p.groups = QStringLiteral("7) OR (1=1;8");
    EXPECT_TRUE(run(p).empty());
    p.groups = QStringLiteral("5,6");
    EXPECT_EQ(run(p).size(), 2u);
}

TEST_F(CostBalanceTest, TheCsvAndTheExportAreWindows1257Lines) {
    example();
    CostBalanceParams p = params();
    p.departments = QStringLiteral("1");
    CostBalanceReport r(p);
    r.Calculate();
    const QString csv = text::fromCp1257(stock::costBalanceCsv(r));
    EXPECT_EQ(csv.split(QStringLiteral("\r\n")),
              (QStringList{"UAB Bandymas - 123",
                           "UAB Bandymas - 123;Padalinys:  1  Sandėlis;Atsargos:  Visos ; ;;Grupės:    Visos ; ",
                           "",
                           "Kodas;Pavadinimas;Mvnt;Savikaina;Kiekis;Suma;",
                           "10;Varžtai;vnt;2.00;1.000;2.00;V-10;",
                           "10;Varžtai;vnt;3.00;3.000;9.00;V-10;",
                           ";;;;;;",
                           ";;;;;" + core::PadNumberLeft(QStringLiteral("11.00"), 12) + ";",
                           ""}));
    EXPECT_EQ(stock::costBalanceExport(r), QByteArray("10;Var\xfe" "tai;vnt;2.00;1;1.000\r\n"
                                                      "10;Var\xfe" "tai;vnt;3.00;1;3.000\r\n"));
}

TEST_F(CostBalanceTest, ADateThatIsNoDateStopsTheDepartmentMode) {
    CostBalanceParams p = params("2024.13.45");
    p.departmentMode = true;
    EXPECT_THROW(CostBalanceReport{p}, core::ConvertError);
    p.departmentMode = false;
    EXPECT_NO_THROW(CostBalanceReport{p});
}

// A price added by value finds the slot its written text names, as adding
// the text itself did: prices written alike share a slot (-0 and 0, values
// rounding to one text), the decimals of each call count.
TEST(PriceSlotsTest, APriceByValueTakesTheSlotOfItsText) {
    struct Add {
        double price;
        int decimals;
        double quantity, amount;
    };
    const std::vector<Add> adds{{1.5, 2, 1, 10},      {0.0, 2, 2, 20},     {-0.0, 2, 3, 30},  {1.504, 2, 4, 40},
                                {1.4951, 2, 5, 50},   {1.5, 2, 6, 60},     {-0.004, 2, 7, 70}, {2.0 / 3, 4, 8, 80},
                                {0.66666, 4, 9, 90},  {1.5, 0, 10, 100},   {1.5, 2, 11, 110}, {1e9 + 0.125, 2, 12, 120},
                                {std::nan(""), 2, 13, 130}, {std::nan(""), 2, 14, 140}};
    stock::PriceSlots byValue, byText;
    for (const Add &a : adds) {
        byValue.add(a.price, a.decimals, a.quantity, a.amount);
        byText.add(stock::fixedText(a.price, a.decimals), a.quantity, a.amount);
    }
    ASSERT_EQ(byValue.entries().size(), byText.entries().size());
    for (size_t i = 0; i < byText.entries().size(); ++i) {
        const auto &v = byValue.entries()[i];
        const auto &t = byText.entries()[i];
        EXPECT_EQ(v.price, t.price) << i;
        EXPECT_EQ(v.quantity, t.quantity) << i;
        EXPECT_EQ(v.amount, t.amount) << i;
    }
    // 1.50 (three times and 1.504), 0.00 (0, -0, -0.004), 1.4951 -> 1.50 too.
    EXPECT_EQ(byText.entries().front().price, QStringLiteral("1.50"));
    EXPECT_EQ(byText.entries().front().quantity, 1 + 4 + 5 + 6 + 11);
    byValue.clear();
    byValue.add(1.5, 2, 1, 1);
    ASSERT_EQ(byValue.entries().size(), 1u);
    EXPECT_EQ(byValue.entries().front().quantity, 1);
}

}  // namespace
