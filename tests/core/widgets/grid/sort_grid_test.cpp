// The sortable grid: lazy rows in the cursor's order, sorting by a title
// click, the search panel.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/widgets/search_panel.h"
#include "core/widgets/sort_grid.h"
#include "grid_fixture.h"
#include "platform/db/engine.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

using core::GridColumn;
using core::TDBSortGrid;

class SortGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        core::setClock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    }
    void TearDown() override {
        core::setClock(QDateTime());
        db::shutdown();
    }

    // A grid with its panel over the table, sort lines for the first four
    // columns, nothing for Suma, a line without an index for Tipas.
    void openGrid(int rows) {
        gridtest::makeGoods(dir.path(), rows);
        table.setFolder(dir.path());
        table.setTableName(QStringLiteral("prekes.db"));
        table.open();
        source.setTable(&table);
        grid.resize(600, 300);
        grid.setDataSource(&source, {{"Kodas", "Kodas"}, {"Pavad", "Pavadinimas"}, {"Trump", {}},
                                     {"Kiekis", {}}, {"Data", {}}, {"Suma", {}}, {"Tipas", {}}});
        grid.setIndexColumns({"Kodas", "Pavad", "Trump", "Kiekis", "Data", "", "Tipas"});
        panel.setDBSortGrid(&grid);
        grid.show();
    }
    QString current(const char *field) { return table.field(QString::fromLatin1(field)).asString(); }
    void clickTitle(int column) {
        QHeaderView *h = grid.horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    }

    QTemporaryDir dir;
    db::Table table;
    core::TDataSource source;
    TDBSortGrid grid;
    core::TSearchPanel panel;
};

// Under a growing grid in a layout the panel keeps room for its controls.
TEST(SearchPanelTest, ALayoutGivesThePanelRoomForItsControls) {
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *grid = new TDBSortGrid(&w);
    auto *panel = new core::TSearchPanel(&w);
    layout->addWidget(grid);
    layout->addWidget(panel);
    for (int height : {200, 600}) {
        w.resize(400, height);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(panel->rect().contains(panel->edit()->geometry())) << height;
        EXPECT_TRUE(panel->rect().contains(panel->label()->geometry())) << height;
        EXPECT_GE(panel->label()->width(), qMin(panel->label()->sizeHint().width(), 31)) << height;
        EXPECT_LE(panel->label()->geometry().right(), panel->edit()->x()) << height;
    }
}

TEST_F(SortGridTest, ModelPassesTheModelTesterThroughReloadsAndSorts) {
    openGrid(300);
    QAbstractItemModelTester tester(grid.gridModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(grid.gridModel()->rowCount(), 300);
    EXPECT_EQ(grid.gridModel()->columnCount(), 7);
    grid.setIndexColumn(1);
    table.setFilter(db::Condition::eq("Tipas", "B"));
    source.notifyDataSetChanged();
    EXPECT_EQ(grid.gridModel()->rowCount(), 100);
    grid.setDataSource(nullptr);
    EXPECT_EQ(grid.gridModel()->rowCount(), 0);
}

// Rows read by offset from either end and by keyset steps match a walk of the
// cursor, in every order, under a filter and within a range.
TEST_F(SortGridTest, RowsFollowTheCursorOrderFromAnyJump) {
    openGrid(3000);
    const struct Case {
        const char *index;
        bool filtered;
        QVariantList from, to;  // range; none when both are empty
    } cases[] = {
        {"", false, {}, {}},
        {"ixPavad", false, {}, {}},
        {"ixKiekis", false, {}, {}},
        {"ixData", true, {}, {}},
        {"ixKiekis", false, {500}, {2499}},
        {"", true, {"K00100"}, {"K02000"}},
        {"ixPavad", false, {}, {"preke 01000"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.index) + (c.from.isEmpty() && c.to.isEmpty() ? "" : " range"));
        table.setIndex(QString::fromLatin1(c.index));
        table.setFilter(c.filtered ? db::Condition::ne("Tipas", "A") : db::Condition());
        if (!c.from.isEmpty() || !c.to.isEmpty())
            table.setRange(c.from, c.to);
        std::vector<qint64> walk;
        for (table.first(); !table.eof(); table.next())
            walk.push_back(table.bookmark().rid);
        source.notifyDataSetChanged();
        core::GridModel *m = grid.gridModel();
        ASSERT_EQ(m->rowCount(), int(walk.size()));
        const int n = int(walk.size());
        std::vector<int> probe = {n - 1, 0, n / 2, n / 2 + 1, n / 2 - 1, 128, 127, n - 129, 1};
        for (int k = 0; k < 200; ++k)
            probe.push_back(int(QRandomGenerator::global()->bounded(n)));
        for (int r : probe)
            ASSERT_EQ(m->ridAt(r), walk[size_t(r)]) << "row " << r;
        EXPECT_LT(m->blockReads(), 80);
        table.last();
        source.notifyRecordChanged();
        EXPECT_EQ(grid.currentIndex().row(), n - 1);
        table.cancelRange();
    }
}

// A list longer than the first count opens with that many rows and learns
// its count only when the view reaches their end, a jump to the end or to a
// cursor beyond them needs it; a shorter one counts at once; rows deleted
// meanwhile shrink it.
TEST_F(SortGridTest, ALongListShowsItsFirstRowsAndLearnsTheCountWhenAsked) {
    openGrid(25000);
    core::GridModel *m = grid.gridModel();
    const auto kodas = [&](int row) { return m->data(m->index(row, 0)).toString(); };
    QApplication::processEvents();
    EXPECT_EQ(m->rowCount(), 10000);
    EXPECT_FALSE(m->countKnown());
    EXPECT_EQ(kodas(0), "K00000");
    EXPECT_EQ(kodas(9999), "K09999");

    // Scrolled to the end of the rows shown: the view fetches the rest.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(m->countKnown());
    ASSERT_EQ(m->rowCount(), 25000);
    EXPECT_EQ(kodas(9999), "K09999");
    EXPECT_EQ(kodas(10000), "K10000");
    EXPECT_EQ(kodas(24999), "K24999");

    // Ctrl+End after a reload goes to the last record.
    grid.setFocus();
    source.notifyDataSetChanged();
    EXPECT_FALSE(m->countKnown());
    grid.setCurrentIndex(m->index(0, 0));
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.currentIndex().row(), 24999);
    EXPECT_EQ(current("Kodas"), "K24999");

    // The cursor moved by code beyond the rows shown.
    source.notifyDataSetChanged();
    ASSERT_TRUE(table.findKey({"K20000"}));
    source.notifyRecordChanged();
    EXPECT_EQ(grid.currentIndex().row(), 20000);
    EXPECT_EQ(m->rowCount(), 25000);

    // A filter leaving fewer rows than the first count: counted at once.
    table.setFilter(db::Condition::eq("Tipas", "A"));
    source.notifyDataSetChanged();
    EXPECT_TRUE(m->countKnown());
    EXPECT_EQ(m->rowCount(), 8334);
    table.setFilter(db::Condition());

    // Rows deleted after the opening: the learnt count is the smaller one.
    source.notifyDataSetChanged();
    EXPECT_FALSE(m->countKnown());
    db::Query(dir.path()).exec(QStringLiteral("DELETE FROM prekes WHERE Kodas >= 'K05000'"));
    m->learnCount();
    EXPECT_EQ(m->rowCount(), 5000);
    EXPECT_EQ(kodas(4999), "K04999");
    EXPECT_TRUE(kodas(5000).isEmpty());

    // Not attached before: the tester asks for more at once, which learns
    // the count.
    source.notifyDataSetChanged();
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(m->countKnown());
    EXPECT_EQ(m->rowCount(), 5000);
}

TEST_F(SortGridTest, TitleClickSortsByAnIndexedColumnOnly) {
    openGrid(300);
    table.last();
    source.notifyRecordChanged();
    clickTitle(1);
    EXPECT_EQ(grid.indexColumn(), 1);
    EXPECT_EQ(table.indexFields(), QStringList{"Pavad"});
    EXPECT_EQ(current("Pavad"), "Preke 00000");  // moved to the first record
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(grid.gridModel()->index(1, 1).data().toString(), "Preke 00001");
    EXPECT_EQ(grid.gridModel()->index(0, 5).data().toString(), "448,50");  // money shown, not computed
    ASSERT_TRUE(grid.image());
    EXPECT_TRUE(grid.image()->isVisible());
    const int arrowCentre = grid.image()->x() + grid.image()->width() / 2;
    const int left = grid.horizontalHeader()->sectionViewportPosition(1) + grid.viewport()->x();
    EXPECT_GT(arrowCentre, left);
    EXPECT_LT(arrowCentre, left + grid.columnWidth(1));

    // No line, a line without an index, beyond the lines: nothing changes.
    for (int column : {5, 6}) {
        clickTitle(column);
        EXPECT_EQ(grid.indexColumn(), 1);
        EXPECT_EQ(table.indexFields(), QStringList{"Pavad"});
    }
    grid.setIndexColumns({"Kodas", "Pavad"});
    clickTitle(3);
    EXPECT_EQ(grid.indexColumn(), 1);

    // Ctrl+digit chooses a column by its number; beyond the lines nothing.
    grid.setIndexColumns({"Kodas", "Pavad", "Trump", "Kiekis"});
    QTest::keyClick(&grid, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(grid.indexColumn(), 3);
    EXPECT_EQ(current("Kiekis"), "0");
    QTest::keyClick(&grid, Qt::Key_9, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(grid.indexColumn(), 3);
}

TEST_F(SortGridTest, ArrowHidesWhenTheSortColumnScrollsOutOfView) {
    openGrid(30);
    for (int c = 0; c < 7; ++c)
        grid.setColumnWidth(c, 300);
    grid.setIndexColumn(0);
    QApplication::processEvents();
    EXPECT_TRUE(grid.image()->isVisible());
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_FALSE(grid.image()->isVisible());
}

TEST_F(SortGridTest, SelectingARowMovesTheCursor) {
    openGrid(300);
    grid.setIndexColumn(1);
    grid.selectRow(250);
    EXPECT_EQ(current("Pavad"), "Preke 00250");
    grid.scrollToBottom();
    grid.selectRow(299);
    EXPECT_EQ(current("Pavad"), "Preke 00299");
}

TEST_F(SortGridTest, SearchPanelFindsInTheSortColumn) {
    openGrid(300);
    grid.setIndexColumn(1);  // Pavad, 40 characters: found anywhere, any case
    panel.edit()->setText("EKE 0001");
    QTest::keyClick(panel.edit(), Qt::Key_Return);
    EXPECT_EQ(current("Pavad"), "Preke 00010");
    EXPECT_EQ(grid.currentIndex().row(), 10);
    EXPECT_TRUE(panel.button()->isVisibleTo(&panel));
    EXPECT_EQ(panel.button()->text(), "EKE 0001");
    EXPECT_TRUE(panel.edit()->text().isEmpty());
    panel.buttonClick();  // the next match
    EXPECT_EQ(current("Pavad"), "Preke 00011");
    grid.searchFor("nera tokios");
    EXPECT_EQ(current("Pavad"), "Preke 00299");  // no match: the last record

    // Switching the column empties the panel.
    panel.edit()->setText("x");
    grid.setIndexColumn(2);  // Trump, 15 characters: only at the start
    EXPECT_TRUE(panel.edit()->text().isEmpty());
    EXPECT_FALSE(panel.button()->isVisibleTo(&panel));
    grid.searchFor("t01");
    EXPECT_EQ(current("Trump"), "T010X");
    grid.searchFor("10X");
    EXPECT_EQ(current("Trump"), "T299X");

    grid.setIndexColumn(3);  // integer: nearest key
    grid.searchFor("150");
    EXPECT_EQ(current("Kiekis"), "150");
    grid.searchFor("abc");
    EXPECT_EQ(current("Kiekis"), "0");

    grid.setIndexColumn(4);  // date: short text means today
    panel.edit()->clear();
    QTest::keyClick(panel.edit(), Qt::Key_Return);
    EXPECT_EQ(grid.searchText(), "2026.03.10");
    EXPECT_GE(current("Data"), "2026.03.10");
    EXPECT_LE(current("Data"), "2026.03.16");
    EXPECT_FALSE(panel.button()->isVisibleTo(&panel));
    grid.searchFor("260601");
    EXPECT_EQ(grid.searchText(), "2026.06.01");
    EXPECT_GE(current("Data"), "2026.06.01");
}

TEST_F(SortGridTest, TypingInTheGridGoesToTheSearchEdit) {
    openGrid(30);
    QTest::keyClicks(&grid, "p");
    EXPECT_EQ(panel.edit()->text(), "p");
    grid.setEditTriggers(QAbstractItemView::DoubleClicked);
    QTest::keyClicks(&grid, "q");
    EXPECT_EQ(panel.edit()->text(), "p");
}

TEST_F(SortGridTest, EmptyTableShowsNothingAndNeverFails) {
    openGrid(0);
    QAbstractItemModelTester tester(grid.gridModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(grid.gridModel()->rowCount(), 0);
    clickTitle(1);
    EXPECT_EQ(grid.indexColumn(), 1);
    grid.searchFor("abc");
    grid.setIndexColumn(4);
    grid.searchFor("");
    panel.buttonClick();
    EXPECT_EQ(grid.gridModel()->rowCount(), 0);
    EXPECT_EQ(grid.gridModel()->rowOfCurrent(), -1);
}

TEST_F(SortGridTest, ClosedTableChangesNothing) {
    openGrid(10);
    table.close();
    grid.setIndexColumn(1);
    EXPECT_EQ(grid.indexColumn(), 0);
    grid.searchFor("x");
}

}  // namespace

namespace {

TEST_F(SortGridTest, CalculatedColumnAndDisplayFormat) {
    openGrid(10);
    core::GridColumn mark{{}, "Pož."};
    mark.inputs = {"Tipas", "Nera"};  // a field the table lacks reads as null
    mark.calc = [](const QVariantList &v) -> QVariant {
        return v.value(0).toString() + (v.value(1).isNull() ? "-" : "+");
    };
    core::GridColumn sum{"Suma", {}, "0.000"};
    grid.setDataSource(&source, {{"Kodas", {}}, sum, mark});
    core::GridModel *m = grid.gridModel();
    const struct {
        int row, column;
        const char *shown;
    } cases[] = {{1, 1, "1.500"}, {3, 1, "4.500"}, {1, 2, "B-"}, {2, 2, "C-"}};
    for (const auto &c : cases)
        EXPECT_EQ(m->index(c.row, c.column).data().toString(), c.shown) << c.row << "," << c.column;
    EXPECT_EQ(m->text(2, "kodas"), "K00002");
    EXPECT_TRUE(m->value(2, "Pavad").isNull() || !m->value(2, "Pavad").isValid());
}

}  // namespace
