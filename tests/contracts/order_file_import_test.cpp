// "Importas iš CSV" of the order editor: lines of client order number;
// article; text; quantity appended to a new sales order; "Užsakymas į
// EXCEL": the order as a priced sheet.
#include "contracts_fixture.h"

#include "contracts/contract_lookups.h"
#include "contracts/contract_model.h"
#include "contracts/order_file_import.h"
#include "contracts/order_sheet.h"
#include "platform/excel/workbook.h"
#include "platform/text/cp1257.h"
#include "support/bad_inputs.h"
#include "support/commit_counter.h"
#include "support/query_plan_check.h"
#include "support/statement_counter.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class OrderFileImportTest : public contractstest::ContractsFixture {
protected:
    // A new sales order of client 7 (its look-ups read from now on).
    void newOrder() {
        order = std::make_unique<contracts::OrderModel>(2, dataFolder(), workFolder());
        order->answers = said.answering();
        order->openFirst();
        order->NaujasUzsakymas();
        order->setClient(7);
    }
    void SetUp() override {
        ContractsFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "Pirkėjas"}});
        const std::pair<int, const char *> goods[] = {{5, "art-1"},   {10, "ART-1"},  {11, "ART-100"},
                                                      {21, "ABCDEFGHIJKLXYZ"}, {20, "ABCDEFGHIJKLMNO"}};
        for (const auto &[code, article] : goods)
            add("prekes.db", {{"PrKodas", code}, {"PrPav", QStringLiteral("Prekė %1").arg(code)}, {"Artikulas", article},
                              {"Kaina", 2.0}});
        newOrder();
    }
    QList<std::pair<int, double>> lines() const {
        QList<std::pair<int, double>> out;
        for (const contracts::GoodsLine &l : order->lines()) out << std::make_pair(l.PrKodas, l.Kiekis);
        return out;
    }
    std::unique_ptr<contracts::OrderModel> order;
};

TEST_F(OrderFileImportTest, QuantitiesUnderEitherSeparator) {
    // What is no quantity was read as 0 (a line passed over) or, "nan" and a
    // 309-digit one, stored; now it is none and refuses the file.
    struct Case {
        const char *text;
        char separator;
        std::optional<double> want;
    };
    const Case cases[] = {{"2,5", '.', 2.5},  {"2,5", ',', 2.5},     {"2.5", '.', 2.5},   {"1,23456", '.', 1.234},
                          {"1,23456", ',', 1.23456}, {"x", '.', std::nullopt},  {"", '.', 0},
                          {"-2", '.', std::nullopt}, {"1,x", '.', std::nullopt}, {"nan", '.', std::nullopt},
                          {"1e300", '.', std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(contracts::orderFileQuantity(QString::fromLatin1(c.text), QLatin1Char(c.separator)), c.want)
            << c.text << " " << c.separator;
}

TEST_F(OrderFileImportTest, LinesMatchedByArticleAndTheLastOrderNumberKept) {
    testsupport::QueryPlanCheck plans(dataFolder());
    const QByteArray file = "A17;ART-1;x;2,5\r\n"
                            "B1;ART-100;;3\n"
                            "C5;NOPE;;1\n"
                            "E2;ABCDEFGHIJKL;;4\n"
                            "E3;ABCDEFGHIJKLM;;4\n"
                            "D9;ART-1;;0\n";
    const contracts::OrderFileResult r = contracts::ImportOrderLines(*order, file);
    EXPECT_EQ(r.linesRead, 6);
    EXPECT_EQ(r.linesAdded, 3);
    // ART-1 is not art-1 nor ART-100; the 12 characters match the lower code of two.
    EXPECT_EQ(lines(), (QList<std::pair<int, double>>{{10, 2.5}, {11, 3}, {20, 4}}));
    // The last line added nothing, its order number still counts.
    EXPECT_EQ(order->header().SutNumeris, "D9");
    EXPECT_TRUE(order->isModified());
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
}

// A file of 300 lines goes into the order's buffer in one write (it was
// three commits a line), the sums worked once: 100 lines each of 1, 2 and 3
// at 2.00 are 1,200.00 without VAT; 21 % on top of each line (0.42, 0.84,
// 1.26) 252.00; 1,452.00 in all, the order's sum.
TEST_F(OrderFileImportTest, AFileOfManyLinesGoesIntoTheOrderInOneWrite) {
    add("pvm.db", {{"PVMKod", 21}, {"PVMPr1", 21.0}});
    add("prekes.db", {{"PrKodas", 40}, {"PrPav", "Prekė 40"}, {"Artikulas", "SUM-1"}, {"RKaina", 2.0}, {"PVMKodas", 21}});
    newOrder();
    QByteArray file;
    for (int i = 0; i < 300; ++i) file += "U1;SUM-1;;" + QByteArray::number(1 + i % 3) + "\n";
    testsupport::CommitCounter commits;
    ASSERT_TRUE(commits.counting());
    const contracts::OrderFileResult r = contracts::ImportOrderLines(*order, file);
    EXPECT_LE(commits.commits(), 1);
    EXPECT_EQ(r.linesAdded, 300);
    ASSERT_EQ(order->lines().size(), 300);
    EXPECT_DOUBLE_EQ(order->lines().at(2).Suma, 6.00);
    EXPECT_DOUBLE_EQ(order->header().Susumuota, 1200.00);
    EXPECT_DOUBLE_EQ(order->header().SusumuotaPVM, 252.00);
    EXPECT_DOUBLE_EQ(order->header().SusumuotaViso, 1452.00);
    EXPECT_DOUBLE_EQ(order->header().VSuma, 1452.00);
    EXPECT_EQ(order->header().SutNumeris, "U1");
    // The buffer holds what the order shows.
    EXPECT_EQ(testsupport::RowCount(workFolder(), order->linesTable()), 300);
}

// The client is read once for a file, whatever its lines: 60 lines of two
// goods for client 7 under its price list 3, where goods 10 costs 1.50 and
// goods 11 has no price there (its own 2.00 then, as "RKaina"): 30 x 2 at
// 1.50 = 90.00 and 30 x 1 at 2.00 = 60.00, 150.00 without VAT. The next
// file reads the client again: its list changed to 4 (goods 10 at 1.20).
TEST_F(OrderFileImportTest, TheClientIsReadOncePerFile) {
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Pirktiek.db", {7}, {{"Kainorastis", 3}}));
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "prekes.db", {11}, {{"RKaina", 2.0}}));
    add("kainos.db", {{"Preke", 10}, {"Kainorastis", 3}, {"Kaina", 1.50}});
    add("kainos.db", {{"Preke", 10}, {"Kainorastis", 4}, {"Kaina", 1.20}});
    newOrder();
    QByteArray file;
    for (int i = 0; i < 60; ++i) file += i % 2 ? "U1;ART-100;;1\n" : "U1;ART-1;;2\n";
    const auto clientReads = [&](const std::function<void()> &run) {
        testsupport::StatementCounter clients(dataFolder(), QStringLiteral("Pirktiek.db"));
        EXPECT_TRUE(clients.counting());
        run();
        return clients.statements();
    };
    const int oneRead = clientReads([&] { order->lookups().client(7); });
    ASSERT_GT(oneRead, 0);
    int added = 0;
    const int reads = clientReads([&] { added = contracts::ImportOrderLines(*order, file).linesAdded; });
    EXPECT_EQ(added, 60);
    EXPECT_EQ(reads, oneRead);
    ASSERT_EQ(order->lines().size(), 60);
    EXPECT_DOUBLE_EQ(order->lines().at(0).Kaina, 1.50);
    EXPECT_DOUBLE_EQ(order->lines().at(1).Kaina, 2.00);
    EXPECT_DOUBLE_EQ(order->header().Susumuota, 150.00);

    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Pirktiek.db", {7}, {{"Kainorastis", 4}}));
    contracts::ImportOrderLines(*order, "U2;ART-1;;1\n");
    ASSERT_EQ(order->lines().size(), 61);
    EXPECT_DOUBLE_EQ(order->lines().at(60).Kaina, 1.20);
    // A goods code typed into a line reads the client as it is then.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Pirktiek.db", {7}, {{"Kainorastis", 3}}));
    const int row = order->appendLine();
    ASSERT_TRUE(order->setLineGoods(row, 10));
    EXPECT_DOUBLE_EQ(order->lines().at(row).Kaina, 1.50);
}

TEST_F(OrderFileImportTest, WindowsBalticBytesLongLinesAndAnEmptyLastNumber) {
    core::companySettings().quantityFormat = QStringLiteral("0.000");
    QByteArray file = text::toCp1257(QStringLiteral("Ū5;ART-1;;1,23456\n"));
    file += "X;ART-1;" + QByteArray(260, ' ') + "7\n";  // the quantity lies past 255: cut off, skipped
    const contracts::OrderFileResult r = contracts::ImportOrderLines(*order, file);
    EXPECT_EQ(r.linesAdded, 1);
    EXPECT_EQ(lines(), (QList<std::pair<int, double>>{{10, 1.234}}));
    EXPECT_EQ(order->header().SutNumeris, "X");
    const QString before = order->header().SutNumeris;
    contracts::ImportOrderLines(*order, ";ART-100;;2\n");
    EXPECT_EQ(order->header().SutNumeris, before);  // an empty number leaves the order's
    EXPECT_EQ(order->lines().size(), 2);
}

TEST_F(OrderFileImportTest, AnEmptyOrderSheetHasItsHeadingsAndZeroTotals) {
    core::companySettings().company.IMPAV = QStringLiteral("UAB Tarvelis");
    order->editHeader().SutNumeris = QStringLiteral("A17");
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    contracts::fillOrderSheet(s, *order);
    EXPECT_EQ(s.cell(1, 2).text, order->header().Data + "  Nr.A17");
    EXPECT_EQ(s.cell(2, 1).text, "Pardavėjas: UAB Tarvelis");
    EXPECT_EQ(s.cell(6, 1).text, "Pirkėjas: Pirkėjas    Įmonės kodas: ");
    EXPECT_EQ(s.cell(9, 9).text, "Suma su nuolaida su PVM");
    EXPECT_TRUE(s.format(9, 1).bold);
    EXPECT_EQ(s.cell(10, 6).text, "Iš viso:");
    EXPECT_DOUBLE_EQ(s.cell(10, 7).number, 0);
    EXPECT_EQ(s.format(10, 7).numberFormat, "0.00");
    EXPECT_EQ(s.cell(10, 7).kind, excel::CellKind::Number);
}

TEST_F(OrderFileImportTest, SheetPricesByTheLinesVatCode) {
    // 10.00 on the net at 21 %: 12.10 with VAT, 2 of them 24.20, -5 % 22.99;
    // 12.10 within 21 %: 10.00 without, 3 of them 36.30, no percent.
    add("pvm.db", {{"PVMKod", 21}, {"PVMPr1", 21}});
    add("pvm.db", {{"PVMKod", 22}, {"PVMPr2", 21}});
    const int a = order->appendLine();
    order->setLineGoods(a, 10);
    order->setLineVat(a, 21);
    order->setLinePrice(a, 10);
    order->setLineQuantity(a, 2);
    order->setLinePercent(a, -5);
    const int b = order->appendLine();
    order->setLineGoods(b, 11);
    order->setLineVat(b, 22);
    order->setLinePrice(b, 12.10);
    order->setLineQuantity(b, 3);
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    contracts::fillOrderSheet(s, *order);
    EXPECT_EQ(s.cell(10, 3).text, "ART-1");
    EXPECT_DOUBLE_EQ(s.cell(10, 5).number, 10);
    EXPECT_DOUBLE_EQ(s.cell(10, 6).number, 12.10);
    EXPECT_DOUBLE_EQ(s.cell(10, 7).number, 24.20);
    EXPECT_DOUBLE_EQ(s.cell(10, 8).number, -5);
    EXPECT_NEAR(s.cell(10, 9).number, 22.99, 1e-9);
    EXPECT_NEAR(s.cell(11, 5).number, 10.00, 1e-9);
    EXPECT_DOUBLE_EQ(s.cell(11, 6).number, 12.10);
    EXPECT_NEAR(s.cell(11, 7).number, 36.30, 1e-9);
    EXPECT_EQ(s.cell(12, 6).text, "Iš viso:");
    EXPECT_NEAR(s.cell(12, 7).number, 60.50, 1e-9);
    EXPECT_NEAR(s.cell(12, 9).number, 59.29, 1e-9);
}

// Every bad quantity refuses the file with its line and field named: no line
// of it reaches the order (a 309-digit quantity was cut to 255 characters
// and kept as 1e243; "nan" reached the save).
TEST_F(OrderFileImportTest, BadQuantitiesRefuseTheFileWithTheLineNamed) {
    // A line cut short loses its quantity as one cut at 255 characters does:
    // passed over. A shifted one and blank lines before the data are in.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(4, {true, true, false});
    cases += testsupport::DamagedLineCases(3, 2).mid(1);
    for (int i = 0; i < cases.size(); ++i) {
        const testsupport::BadInputCase &c = cases.at(i);
        SCOPED_TRACE(c.label.toStdString());
        newOrder();
        QStringList fields{"A17", "ART-1", "x", "2,5"};
        c.change(fields);
        QByteArray file(c.blankLinesBefore, '\n');
        file += "B1;ART-100;;3\n" + fields.join(u';').toUtf8() + "\n";
        const contracts::OrderFileResult r = contracts::ImportOrderLines(*order, file);
        const int line = 2 + c.blankLinesBefore;
        if (c.refused) {
            EXPECT_TRUE(r.refusal.startsWith(QStringLiteral("Eilutė %1").arg(line))) << r.refusal.toStdString();
            if (c.namesField) EXPECT_TRUE(r.refusal.contains(QStringLiteral("laukas 4: „"))) << r.refusal.toStdString();
            EXPECT_TRUE(lines().isEmpty());
        } else {
            EXPECT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
            EXPECT_FALSE(lines().isEmpty());
        }
        for (const auto &[code, quantity] : lines()) EXPECT_TRUE(std::isfinite(quantity) && std::fabs(quantity) <= 1e12);
    }
}

// A quantity that reads but makes at the goods' price a line sum beyond what
// an amount keeps refuses the file, its line named: no line of it is added.
TEST_F(OrderFileImportTest, ALineSumBeyondTheBoundRefusesTheFile) {
    add("prekes.db", {{"PrKodas", 30}, {"PrPav", "Prekė 30"}, {"Artikulas", "BIG-1"}, {"RKaina", 2.0}});
    const struct {
        const char *quantity;
        bool refused;
    } cases[] = {{"999999999999", true}, {"499999999999", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        newOrder();
        const QByteArray file = "B1;ART-100;;3\nA17;BIG-1;;" + QByteArray(c.quantity) + "\n";
        const contracts::OrderFileResult r = contracts::ImportOrderLines(*order, file);
        if (c.refused) {
            EXPECT_TRUE(r.refusal.startsWith(QStringLiteral("Eilutė 2, laukas 4: „"))) << r.refusal.toStdString();
            EXPECT_TRUE(r.refusal.endsWith(QStringLiteral("– suma per didelė"))) << r.refusal.toStdString();
            EXPECT_TRUE(lines().isEmpty());
            EXPECT_EQ(r.linesAdded, 0);
        } else {
            EXPECT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
            EXPECT_EQ(lines().size(), 2);
        }
        for (const contracts::GoodsLine &l : order->lines()) EXPECT_LE(std::fabs(l.Suma), 1e12);
    }
}

}  // namespace
