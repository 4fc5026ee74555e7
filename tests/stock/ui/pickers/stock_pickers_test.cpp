// The stock-lot pickers, opened through the frame's entries as a document
// grid's '*', '-' and '+' open them.
#include "core/widgets/pickers/fake_data_grid.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/db.h"
#include "stock/ui/stock_pickers.h"
#include "support/company_fixture.h"

#include <QLineEdit>
#include <QMap>
#include <QTableView>
#include <QTest>

namespace {

using pickers_test::FakeDataGrid;

class PickersTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter_);
        core::registerStandardFormNames();
        stock::registerStockPickers(core::FormRegistry::instance());
    }
    void TearDown() override {
        stock::destroyStockPickers();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        core::resetSession();
        db::shutdown();
        CompanyFixture::TearDown();
    }

    void addRow(const QString &table, const QVariantMap &values) {
        db::Table t(dataFolder(), table);
        t.open();
        t.insert();
        for (auto it = values.begin(); it != values.end(); ++it)
            t.field(it.key()).setValue(it.value());
        t.post();
        t.close();
    }

    // Chooses a row with Enter.
    static void chooseRow(QTableView *grid, int row) {
        ASSERT_LT(row, grid->model()->rowCount());
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTest::keyClick(grid, Qt::Key_Return);
    }

    core::ScriptedPrompter prompter_;
    std::unique_ptr<core::ScopedPrompter> scoped_;
};

class StockPickersTest : public PickersTest {
protected:
    void SetUp() override {
        PickersTest::SetUp();
        addRow("prekes.db", {{"PrKodas", 5}, {"PrPav", "Obuoliai"}, {"Artikulas", "OB-1"}});
        addRow("prekes.db", {{"PrKodas", 6}, {"PrPav", "Kriaušės"}, {"Artikulas", "KR-1"}});
        lot(5, 1, 1, 10, 4, false, 1);
        lot(5, 1, 2, 5, 0, false, 2);
        lot(5, 2, 3, 3, 3, true, 0);  // used up
        lot(6, 1, 4, 8, 1, false, 0);
        lot(6, 3, 5, 2, 0, false, 0);
        addRow("prekinfo.db", {{"PrKodas", 5}, {"TekstoNr", 1}, {"Tekstas", "Raudoni"}});
        addRow("prekinfo.db", {{"PrKodas", 5}, {"TekstoNr", 2}, {"Tekstas", "Žali"}});
    }
    void lot(int goods, int dept, int doc, double qty, double issued, bool usedUp, int text) {
        addRow("PrekJud.db", {{"PrKodas", goods},
                              {"Pkodas", dept},
                              {"Data", "2026.01.05"},
                              {"Dtipas", 1},
                              {"Dnum", doc},
                              {"Eilnr", 1},
                              {"Kiekis", qty},
                              {"PardKie", issued},
                              {"PardPoz", usedUp},
                              {"TekstoNr", text},
                              {"Kaina", 1.5}});
    }
};

TEST_F(StockPickersTest, StockPickerListsOpenLotsPerGoodsAndDepartment) {
    FakeDataGrid grid;
    grid.known = {"Kodas", "Artikulas", "Pkodas"};
    QChar key = '*';
    ASSERT_TRUE(core::PickStockBalanceOnKey(&grid, "1", key));
    auto &w = stock::stockPicker();
    ASSERT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(w.model()->text(0, "Preke"), "5");
    EXPECT_DOUBLE_EQ(w.model()->value(0, "Likutis").toDouble(), 11.0);
    EXPECT_EQ(w.model()->text(1, "Pavadinimas"), "Kriaušės");
    chooseRow(w.grid(), 0);
    EXPECT_EQ(grid.fields.value("Kodas"), "5");
    EXPECT_FALSE(
        grid.fields.contains("Pkodas"));  // a department filter keeps the document's department
    EXPECT_EQ(w.pickedGoodsDepartment(), "1");

    // All departments, chosen in the article column.
    grid.fields.clear();
    grid.selected = "Artikulas";
    key = '-';
    core::PickStockBalanceOnKey(&grid, QString(), key);
    ASSERT_EQ(w.model()->rowCount(), 3);
    chooseRow(w.grid(), 2);
    EXPECT_EQ(grid.fields.value("Artikulas"), "KR-1");
    EXPECT_EQ(grid.fields.value("Kodas"), "6");
    EXPECT_EQ(grid.fields.value("Pkodas"), "3");
    EXPECT_EQ(grid.exits, 2);

    // Search by name steps to the row containing the text.
    core::PickStockBalanceOnKey(&grid, QString(), key = '*');
    w.search()->setMode(3);
    w.search()->newSearch("kriau");
    EXPECT_EQ(w.grid()->currentIndex().row(), 1);
}

TEST_F(StockPickersTest, GoodsTextPickerListsTheOpenLotsOfOneGoodsItemWithText) {
    FakeDataGrid grid;
    grid.selected = "Tekstas";
    grid.known = {"Tekstas", "TekstoNr", "Savikaina"};
    QChar key = '+';
    core::PickGoodsTextOnKey(&grid, 5, key);
    auto &w = stock::goodsTextPicker();
    ASSERT_EQ(w.model()->rowCount(), 2);
    chooseRow(w.grid(), 1);
    EXPECT_EQ(w.pickedGoodsText(), "Žali");
    EXPECT_EQ(grid.fields.value("TekstoNr"), "2");
    EXPECT_EQ(grid.fields.value("Savikaina"), "1.5");
}

TEST_F(StockPickersTest, MinusOpensTheStockPickerButNotTheTextPickerAndAReadOnlyTargetNone) {
    QLineEdit edit, readOnly;
    readOnly.setReadOnly(true);
    QChar minus = '-';
    EXPECT_TRUE(core::PickStockBalanceOnKey(&edit, QString(), minus));
    EXPECT_TRUE(stock::stockPicker().isVisible());
    stock::stockPicker().hide();
    minus = '-';
    EXPECT_FALSE(core::PickGoodsTextOnKey(&edit, 5, minus));
    EXPECT_EQ(minus, QChar('-'));
    QChar star = '*';
    EXPECT_TRUE(core::PickStockBalanceOnKey(&readOnly, QString(), star));
    EXPECT_FALSE(stock::stockPicker().isVisible());
    EXPECT_TRUE(prompter_.asked.empty());
}

// The one window serves the target of the latest pick.
TEST_F(StockPickersTest, ALaterPickRetargetsTheOpenWindow) {
    FakeDataGrid first, second;
    second.selected = "Tekstas";
    QChar key = '+';
    core::PickGoodsTextOnKey(&first, 5, key);
    auto &w = stock::goodsTextPicker();
    ASSERT_EQ(w.model()->rowCount(), 2);
    key = '+';
    core::PickGoodsTextOnKey(&second, 6, key);
    EXPECT_EQ(w.model()->rowCount(), 0);  // no lot of goods 6 has a text
    key = '+';
    core::PickGoodsTextOnKey(&second, 5, key);
    chooseRow(w.grid(), 0);
    EXPECT_EQ(second.fields.value("Tekstas"), "Raudoni");
    EXPECT_TRUE(first.fields.isEmpty());
    EXPECT_EQ(core::FormRegistry::instance().liveCount(QStringLiteral("TfPasirinkPrTeksta")), 1);
}

}  // namespace
