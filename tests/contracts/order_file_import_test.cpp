// "Importas iš CSV" of the order editor: lines of client order number;
// article; text; quantity appended to a new sales order.
#include "contracts_fixture.h"

#include "contracts/contract_model.h"
#include "contracts/order_file_import.h"
#include "platform/text/cp1257.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

class OrderFileImportTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "Pirkėjas"}});
        const std::pair<int, const char *> goods[] = {{5, "art-1"},   {10, "ART-1"},  {11, "ART-100"},
                                                      {21, "ABCDEFGHIJKLXYZ"}, {20, "ABCDEFGHIJKLMNO"}};
        for (const auto &[code, article] : goods)
            add("prekes.db", {{"PrKodas", code}, {"PrPav", QStringLiteral("Prekė %1").arg(code)}, {"Artikulas", article},
                              {"Kaina", 2.0}});
        order = std::make_unique<contracts::OrderModel>(2, dataFolder(), workFolder());
        order->answers = said.answering();
        order->openFirst();
        order->NaujasUzsakymas();
        order->setClient(7);
    }
    QList<std::pair<int, double>> lines() const {
        QList<std::pair<int, double>> out;
        for (const contracts::GoodsLine &l : order->lines()) out << std::make_pair(l.PrKodas, l.Kiekis);
        return out;
    }
    std::unique_ptr<contracts::OrderModel> order;
};

TEST_F(OrderFileImportTest, QuantitiesUnderEitherSeparator) {
    struct Case {
        const char *text;
        char separator;
        double want;
    };
    const Case cases[] = {{"2,5", '.', 2.5},  {"2,5", ',', 2.5},     {"2.5", '.', 2.5},   {"1,23456", '.', 1.234},
                          {"1,23456", ',', 1.23456}, {"x", '.', 0},  {"", '.', 0},        {"-2", '.', -2},
                          {"1,x", '.', 0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(contracts::orderFileQuantity(QString::fromLatin1(c.text), QLatin1Char(c.separator)), c.want)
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

}  // namespace
