// The stock-lot pickers, opened through the frame's entries as a document
// grid's '*', '-' and '+' open them.
#include "core/widgets/pickers/fake_data_grid.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "stock/ui/stock_pickers.h"
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/query_rows.h"
#include "support/table_rows.h"

#include <QLineEdit>
#include <QMap>
#include <QTableView>
#include <QTest>

namespace {

using pickers_test::FakeDataGrid;

// Stands in for the running program: session paths, a scripted prompter and a registry that knows
// the stock pickers. Tests then open the pickers through the same entry functions a document grid
// would call.
class PickersTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // The pickers are given no folder by their callers, so the session has to name this test's
        // data before one opens.
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        // Puts the scripted prompter in place, so a question asked by a picker can be looked up in
        // prompter_.asked instead of waiting for an answer.
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter_);
        core::registerStandardFormNames();
        stock::registerStockPickers(core::FormRegistry::instance());
    }
    void TearDown() override {
        // The picker windows go first, while the registry, the session and the database they were
        // opened with still stand. The rest is undone after them and the base fixture comes last.
        // The windows and the registry outlive a single test object, so anything left here would
        // reach the next test.
        stock::destroyStockPickers();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        core::resetSession();
        db::shutdown();
        CompanyFixture::TearDown();
    }

    // The map sorts its keys, so fields are inserted by name order and not as typed. Columns that
    // are not named are left to the table, which is how later tests get lots with no department.
    void addRow(const QString &table, const QVariantMap &values) {
        testsupport::FieldValues fields;
        for (auto it = values.begin(); it != values.end(); ++it)
            fields.append({it.key(), it.value()});
        testsupport::InsertRow(dataFolder(), table, fields);
    }

    // Chooses a row with Enter.
    static void chooseRow(QTableView *grid, int row) {
        // A failed assertion leaves this helper only; the calling test goes on to its own checks.
        ASSERT_LT(row, grid->model()->rowCount());
        // The row has to be current before the key is sent, because Enter picks the current row.
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTest::keyClick(grid, Qt::Key_Return);
    }

    core::ScriptedPrompter prompter_;
    // Declared after the prompter it points to, so it is also destroyed before it.
    std::unique_ptr<core::ScopedPrompter> scoped_;
};

class StockPickersTest : public PickersTest {
protected:
    void SetUp() override {
        PickersTest::SetUp();
        addRow("prekes.db", {{"PrKodas", 5}, {"PrPav", "Obuoliai"}, {"Artikulas", "OB-1"}});
        addRow("prekes.db", {{"PrKodas", 6}, {"PrPav", "Kriaušės"}, {"Artikulas", "KR-1"}});
        // What is left of a lot is its quantity less what was issued. Goods 5 in department 1 has
        // 10 - 4 and 5 - 0, together 11; goods 6 has 7 in department 1 and 2 in department 3. With
        // the used-up lot left out, that makes three pairs of goods and department with stock.
        lot(5, 1, 1, 10, 4, false, 1);
        lot(5, 1, 2, 5, 0, false, 2);
        lot(5, 2, 3, 3, 3, true, 0);  // used up
        lot(6, 1, 4, 8, 1, false, 0);
        lot(6, 3, 5, 2, 0, false, 0);
        // Text numbers count within a goods item: these two belong to goods 5, and its first two
        // lots refer to them.
        addRow("prekinfo.db", {{"PrKodas", 5}, {"TekstoNr", 1}, {"Tekstas", "Raudoni"}});
        addRow("prekinfo.db", {{"PrKodas", 5}, {"TekstoNr", 2}, {"Tekstas", "Žali"}});
    }
    // A text of 0 stands for a lot without one. All lots share the price 1.5, which the text
    // picker later hands over as the cost.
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
    // The columns this grid has; a pick can fill these.
    grid.known = {"Kodas", "Artikulas", "Pkodas"};
    QChar key = '*';
    ASSERT_TRUE(core::PickStockBalanceOnKey(&grid, "1", key));
    auto &w = stock::stockPicker();
    // Department 1 has two goods items in stock. The lots of an item are summed into one row, so
    // goods 5 shows 11 and not 6 and 5.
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
    // An empty department means all of them, so goods 6 is listed once for department 1 and once
    // for department 3, which is row 2.
    core::PickStockBalanceOnKey(&grid, QString(), key);
    ASSERT_EQ(w.model()->rowCount(), 3);
    chooseRow(w.grid(), 2);
    // Starting from the article column still fills the goods code too. The department is written
    // this time, because the document had not fixed one.
    EXPECT_EQ(grid.fields.value("Artikulas"), "KR-1");
    EXPECT_EQ(grid.fields.value("Kodas"), "6");
    EXPECT_EQ(grid.fields.value("Pkodas"), "3");
    // Two rows have been chosen by now, one exit for each.
    EXPECT_EQ(grid.exits, 2);

    // Search by name steps to the row containing the text.
    core::PickStockBalanceOnKey(&grid, QString(), key = '*');
    w.search()->setMode(3);
    // Lower case and only a part of the name: the search still has to land on Kriaušės in row 1.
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
    // Goods 5 has three lots, but the third is used up.
    ASSERT_EQ(w.model()->rowCount(), 2);
    chooseRow(w.grid(), 1);
    EXPECT_EQ(w.pickedGoodsText(), "Žali");
    EXPECT_EQ(grid.fields.value("TekstoNr"), "2");
    // The lot's Kaina arrives in the grid's Savikaina column; the two names differ.
    EXPECT_EQ(grid.fields.value("Savikaina"), "1.5");
}

// Both pickers give the rows their plain statements gave, also for lots
// without a department, a text number or a goods row, and find an item's or
// a department's lots through an index (all departments walk every lot).
TEST_F(StockPickersTest, PickersShowThePlainStatementsRowsReadThroughAnIndex) {
    // The awkward lots: one without a department, one whose text number 7 does not exist, and one
    // of goods 7, which has no goods row. Goods 7 also uses text number 1, which exists for goods
    // 5 alone. Their issued quantity and used-up mark are not given, so the statements below read
    // a missing value as 0.
    addRow("PrekJud.db", {{"PrKodas", 5}, {"Data", "2026.01.06"}, {"Dnum", 6}, {"Kiekis", 2.0}});
    addRow("PrekJud.db", {{"PrKodas", 5}, {"Pkodas", 1}, {"Dnum", 7}, {"Kiekis", 1.0}, {"TekstoNr", 7}});
    addRow("PrekJud.db", {{"PrKodas", 7}, {"Pkodas", 2}, {"Dnum", 8}, {"Kiekis", 4.0}, {"TekstoNr", 1}});
    db::Query hold(dataFolder());
    const QString j = db::Folder::sqlName(dataFolder(), "PrekJud.db"), p = db::Folder::sqlName(dataFolder(), "prekes.db"),
                  i = db::Folder::sqlName(dataFolder(), "prekinfo.db");
    // The reference for the stock picker. Filling in the two table names leaves %3 in place, and
    // the loop below puts the department condition, or nothing, there. The LEFT JOIN keeps goods 7
    // in the result with an empty name.
    const QString stockSql =
        QStringLiteral("SELECT j.PrKodas AS Preke, j.Pkodas AS Padalinys, p.PrPav AS Pavadinimas, p.Artikulas AS "
                       "Artikulas, p.RKaina AS Rkaina, p.KainaSuPVM AS KainaSuPVM, SUM(ifnull(j.Kiekis,0)) - "
                       "SUM(ifnull(j.PardKie,0)) AS Likutis, p.Paieska AS Paieska FROM %1 j LEFT JOIN %2 p ON "
                       "p.PrKodas = j.PrKodas WHERE ifnull(j.PardPoz,0) = 0%3 GROUP BY j.PrKodas, j.Pkodas ORDER BY "
                       "j.PrKodas, j.Pkodas")
            .arg(j, p);
    // The reference for the text picker. The text is matched by number and goods item together, so
    // goods 7 does not borrow the text of goods 5, and lots left without a text are dropped.
    const QString textSql =
        QStringLiteral("SELECT j.Dnum AS Dnum, i.Tekstas AS Tekstas, ifnull(j.Kiekis,0) - ifnull(j.PardKie,0) AS "
                       "Likutis, j.TekstoNr AS TekstoNr, j.Kaina AS Kaina FROM %1 j LEFT JOIN %2 i ON i.TekstoNr = "
                       "j.TekstoNr AND i.PrKodas = j.PrKodas WHERE ifnull(j.PardPoz,0) = 0 AND ifnull(i.Tekstas,'') "
                       "<> '' AND j.PrKodas = :goods")
            .arg(j, i);
    // Writes a null as a visible mark, so that a null and an empty text do not compare as equal.
    const auto shown = [](const core::GridModel &m, const QStringList &fields) {
        QStringList rows;
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList values;
            for (const QString &f : fields) {
                const QVariant v = m.value(r, f);
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            rows << values.join(u'|');
        }
        return rows.join(u'\n').toStdString();
    };
    FakeDataGrid grid;
    grid.known = {"Kodas", "Artikulas", "Pkodas"};
    // Department 2 is the one that tests the missing goods row: the lot of goods 5 there is used
    // up, which leaves goods 7 with 4.
    for (const QString &department : {QStringLiteral("1"), QStringLiteral("2"), QString()}) {
        SCOPED_TRACE(department.toStdString());
        const QStringList want = testsupport::QueryRows(
            dataFolder(), stockSql.arg(department.isEmpty() ? QString() : QStringLiteral(" AND j.Pkodas = :d")),
            department.isEmpty() ? QList<QPair<QString, QVariant>>{} : QList<QPair<QString, QVariant>>{{":d", department}});
        // Guards against two empty results agreeing with each other.
        ASSERT_FALSE(want.isEmpty());
        // Started after the reference query, so that the picker's own reading is what gets judged.
        // Walking the whole lot table is accepted only when no department narrows it.
        testsupport::QueryPlanCheck plans(dataFolder(), department.isEmpty() ? QStringList{"PrekJud"} : QStringList{});
        QChar key = department.isEmpty() ? '-' : '*';
        core::PickStockBalanceOnKey(&grid, department, key);
        EXPECT_EQ(shown(*stock::stockPicker().model(), {"Preke", "Padalinys", "Pavadinimas", "Artikulas", "Rkaina",
                                                        "KainaSuPVM", "Likutis", "Paieska"}),
                  want.join(u'\n').toStdString());
        EXPECT_EQ(plans.violations().join(u'\n').toStdString(), "");
    }
    grid.selected = "Tekstas";
    grid.known = {"Tekstas", "TekstoNr", "Savikaina"};
    // Goods 5 gives its two lots with texts. Goods 6 and 7 have none, so the picker must come up
    // empty for them.
    for (int goods : {5, 6, 7}) {
        const QStringList want = testsupport::QueryRows(dataFolder(), textSql, {{":goods", goods}});
        // No table is exempt here: a goods item is always given, so an index can be used.
        testsupport::QueryPlanCheck plans(dataFolder());
        QChar key = '+';
        core::PickGoodsTextOnKey(&grid, goods, key);
        EXPECT_EQ(shown(*stock::goodsTextPicker().model(), {"Dnum", "Tekstas", "Likutis", "TekstoNr", "Kaina"}),
                  want.join(u'\n').toStdString())
            << goods;
        EXPECT_EQ(plans.violations().join(u'\n').toStdString(), "") << goods;
    }
}

TEST_F(StockPickersTest, MinusOpensTheStockPickerButNotTheTextPickerAndAReadOnlyTargetNone) {
    QLineEdit edit, readOnly;
    readOnly.setReadOnly(true);
    QChar minus = '-';
    EXPECT_TRUE(core::PickStockBalanceOnKey(&edit, QString(), minus));
    EXPECT_TRUE(stock::stockPicker().isVisible());
    // Hidden again so that the visibility check further down tells whether the read-only field
    // opened it.
    stock::stockPicker().hide();
    minus = '-';
    EXPECT_FALSE(core::PickGoodsTextOnKey(&edit, 5, minus));
    // A key the text picker does not take is left as it was, with false returned, so the caller
    // can still treat it as ordinary typing.
    EXPECT_EQ(minus, QChar('-'));
    QChar star = '*';
    // The key counts as handled although nothing opens, and the user is not asked anything either.
    EXPECT_TRUE(core::PickStockBalanceOnKey(&readOnly, QString(), star));
    EXPECT_FALSE(stock::stockPicker().isVisible());
    EXPECT_TRUE(prompter_.asked.empty());
}

// The one window serves the target of the latest pick.
TEST_F(StockPickersTest, ALaterPickRetargetsTheOpenWindow) {
    // The first grid opens the window and is then abandoned without a choice; it must not receive
    // what is picked for the second.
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
    // The choice reached the grid that asked last and left the first one untouched.
    EXPECT_TRUE(first.fields.isEmpty());
    // Three picks from two grids, and still a single live window under this form name.
    EXPECT_EQ(core::FormRegistry::instance().liveCount(QStringLiteral("TfPasirinkPrTeksta")), 1);
}

}  // namespace
