/*
 * Exercises the window in which a goods group narrows the list of goods and the chosen code goes
 * to the control that asked. Each test starts from a reset goodsPickerState(), three groups and
 * three goods, shows the window for a target, and then selects, chooses or escapes. Outcomes are
 * read from the target, from the two grids and from the shared state, which carries filter
 * requests in and the last picked code out. Several tests show one window more than once, since a
 * request, a closed table or a changed folder must take effect at the next showing.
 */
#include "refdata/ui/goods_picker_window.h"

#include "core/record_helpers.h"
#include "core/session_state.h"
#include "core/widgets/pickers.h"
#include "core/widgets/search_panel.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "refdata/refdata_fixture.h"
#include "refdata/open_requests.h"
#include "core/ui/form_registry.h"

#include <QCheckBox>
#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

QString gp(const char *name) { return QString::fromLatin1(name); }

class GoodsPicker : public refdatatest::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // The state is shared by the whole process; a request flag or picked code left by an
        // earlier test would change what the first showing lists.
        refdata::goodsPickerState() = {};
        db::Folder::emptyTable(dataFolder(), gp(ddf::Lentyna::table_));
        db::Folder::emptyTable(dataFolder(), gp(ddf::prekes::table_));
        // "S" marks a stocked group: 1 and 3 are stocked, 2 is not. The filter tests count on
        // exactly this split.
        addGroup(1, "Prekės", "S");
        addGroup(2, "Paslaugos", "");
        addGroup(3, "Tara", "S");
        // Two goods in group 1, one in group 2 and none in group 3: a row count of 2, 1 or 3 tells
        // group 1, group 2 and the unfiltered list apart.
        addGoods(101, 1, "Obuoliai");
        addGoods(102, 1, "Kriaušės");
        addGoods(201, 2, "Pervežimas");
    }
    void addGroup(int code, const char *name, const char *poz) {
        testsupport::InsertRow(dataFolder(), gp(ddf::Lentyna::table_),
                               {{gp(ddf::Lentyna::Lnr), code},
                                {gp(ddf::Lentyna::LPav), QString::fromUtf8(name)},
                                {gp(ddf::Lentyna::Poz), QString::fromLatin1(poz)}});
    }
    void addGoods(qint64 code, int group, const char *name) {
        testsupport::InsertRow(dataFolder(), gp(ddf::prekes::table_),
                               {{gp(ddf::prekes::PrKodas), code},
                                {gp(ddf::prekes::LNr), group},
                                {gp(ddf::prekes::PrPav), QString::fromUtf8(name)}});
    }
    // Collects a field's displayed text in row order, so codes are compared as strings such as
    // "101".
    static QStringList column(core::TDBSortGrid *g, const char *field) {
        QStringList out;
        for (int r = 0; r < g->gridModel()->rowCount(); ++r) out << g->gridModel()->text(r, gp(field));
        return out;
    }
};

TEST_F(GoodsPicker, RequestsFilterGroupsForOneShowingOnly) {
    struct Case {
        bool stocked, nonStocked;
        QStringList groups;
    };
    // The unfiltered case comes last on purpose: on the same window it also shows that the filter
    // of the showing before is gone.
    const Case cases[] = {{true, false, {"1", "3"}}, {false, true, {"2"}}, {false, false, {"1", "2", "3"}}};
    refdata::GoodsPickerWindow w;
    QLineEdit target;
    for (const Case &c : cases) {
        // Both flags are set before showFor(), which uses them for this showing and clears them,
        // as the checks below confirm.
        refdata::goodsPickerState().stockedOnlyRequest = c.stocked;
        refdata::goodsPickerState().nonStockedOnlyRequest = c.nonStocked;
        w.showFor(&target);
        EXPECT_EQ(column(w.groupGrid(), ddf::Lentyna::Lnr), c.groups) << c.stocked << c.nonStocked;
        EXPECT_FALSE(refdata::goodsPickerState().stockedOnlyRequest);
        EXPECT_FALSE(refdata::goodsPickerState().nonStockedOnlyRequest);
    }
}

TEST_F(GoodsPicker, TheGroupChoosesTheGoodsUnlessVisosAndEnterWritesTheCode) {
    refdata::GoodsPickerWindow w;
    QLineEdit target;
    w.showFor(&target);
    // The first group is current right after showing, so its goods are listed without any
    // selection.
    EXPECT_EQ(column(w.goodsGrid(), ddf::prekes::PrKodas), (QStringList{"101", "102"}));
    // Row 1 is group 2, whose only item is 201. The group also becomes the one noted for new
    // goods.
    w.groupGrid()->selectRow(1);
    EXPECT_EQ(column(w.goodsGrid(), ddf::prekes::PrKodas), QStringList{"201"});
    EXPECT_EQ(refdata::goodsPickerState().newGoodsGroup, 2);
    w.allBox()->setChecked(true);
    EXPECT_EQ(w.goodsGrid()->gridModel()->rowCount(), 3);
    // Back under group 2, row 0 is 201 again; with the box still checked it would not have to be.
    w.allBox()->setChecked(false);
    w.goodsGrid()->selectRow(0);
    // Enter does three things: it writes the code into the target, remembers it as the last picked
    // one and hides the window.
    QTest::keyClick(w.goodsGrid(), Qt::Key_Return);
    EXPECT_EQ(target.text(), "201");
    EXPECT_EQ(refdata::goodsPickerState().lastPickedCode, "201");
    EXPECT_FALSE(w.isVisible());
}

// A document grid: the field of its current column and the values set.
class LineGrid : public QWidget, public core::PickReceiver {
public:
    // Records what the picker does to it. Both setters write into one map, setPickedText() under
    // the current column and setFieldValue() under the name given, so a test compares the whole
    // result of a pick at once. The counters show how often editing began and the column was left.
    Kind pickReceiverKind() const override { return Kind::DataGrid; }
    bool canReceivePick() const override { return true; }
    void editRecord() override { ++edits; }
    // The value lands under whatever `column` holds at that moment, so a test sets the column
    // before it shows the picker.
    void setPickedText(const QString &value) override { values[column] = value; }
    QString selectedFieldName() const override { return column; }
    // Accepts any name, so no value is held back for want of a field and the outcome turns on the
    // current column.
    bool hasField(const QString &) const override { return true; }
    void setFieldValue(const QString &field, const QVariant &value) override { values[field] = value.toString(); }
    void columnExit() override { ++exits; }
    QString column;
    QMap<QString, QString> values;
    int edits = 0, exits = 0;
};

TEST_F(GoodsPicker, ChoosingIntoAnArticleColumnFillsArticleAndCode) {
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), gp(ddf::prekes::table_), {102},
                                       {{gp(ddf::prekes::Artikulas), QStringLiteral("KR-2")}}));
    struct Case {
        const char *column;
        QMap<QString, QString> values;
    };
    // In the article column the pick fills two fields, the article there and the code in "Kodas".
    // In "PrKodas" only the code is written, although the item has an article.
    const Case cases[] = {{"Artikulas", {{"Artikulas", "KR-2"}, {"Kodas", "102"}}},
                          {"PrKodas", {{"PrKodas", "102"}}}};
    refdata::GoodsPickerWindow w;
    for (const Case &c : cases) {
        // A new receiver for each case starts with an empty map and zero counters, while the
        // picker window is kept.
        LineGrid line;
        line.column = QString::fromLatin1(c.column);
        w.showFor(&line);
        w.goodsGrid()->selectRow(1);
        w.choose();
        EXPECT_EQ(line.values, c.values) << c.column;
        // One edit and one exit per pick, also when two fields are filled.
        EXPECT_EQ(line.edits, 1) << c.column;
        EXPECT_EQ(line.exits, 1) << c.column;
    }
}

TEST_F(GoodsPicker, EnteringAGridHidesTheOtherGridsSearch) {
    refdata::GoodsPickerWindow w;
    QLineEdit target;
    w.showFor(&target);
    auto *groupSearch = w.groupGrid()->searchPanel();
    auto *goodsSearch = w.goodsGrid()->searchPanel();
    ASSERT_NE(groupSearch, nullptr);
    // Some text has to be there first, so that the check below shows it being cleared and not
    // merely hidden.
    groupSearch->edit()->setText(QStringLiteral("Pr"));
    // Called directly, so the switch doesn't depend on the window system giving the grid keyboard
    // focus.
    w.enterGrid(w.goodsGrid());
    EXPECT_TRUE(groupSearch->isHidden());
    EXPECT_TRUE(groupSearch->edit()->text().isEmpty());
    EXPECT_FALSE(goodsSearch->isHidden());
    // The entered grid is marked by a style sheet, which has to go again when the other grid takes
    // over.
    EXPECT_FALSE(w.goodsGrid()->styleSheet().isEmpty());
    w.enterGrid(w.groupGrid());
    EXPECT_FALSE(groupSearch->isHidden());
    EXPECT_TRUE(goodsSearch->isHidden());
    EXPECT_TRUE(w.goodsGrid()->styleSheet().isEmpty());
}

// The shown panel under each grid has room for its edit.
TEST_F(GoodsPicker, TheSearchPanelUnderTheFocusedGridShows) {
    refdata::GoodsPickerWindow w;
    QLineEdit target;
    w.showFor(&target);
    // Pending layout work must run before positions and sizes are read; the same holds after each
    // enterGrid().
    QApplication::processEvents();
    for (core::TDBSortGrid *grid : {w.goodsGrid(), w.groupGrid()}) {
        w.enterGrid(grid);
        QApplication::processEvents();
        core::TSearchPanel *panel = grid->searchPanel();
        ASSERT_TRUE(panel->isVisible());
        QLineEdit *edit = panel->edit();
        // An edit's geometry is in its panel's coordinates, so it is compared with the panel's own
        // rect. For the window check below, the position is mapped to the window first.
        EXPECT_TRUE(panel->rect().contains(edit->geometry())) << panel->width() << "x" << panel->height();
        EXPECT_GT(panel->y(), grid->y());
        EXPECT_TRUE(w.rect().contains(QRect(panel->mapTo(&w, edit->pos()), edit->size())));
    }
}

TEST_F(GoodsPicker, EscLeavesTheTargetAndForgetsTheLastCode) {
    refdata::GoodsPickerWindow w;
    QLineEdit target(QStringLiteral("55"));
    // A code from an earlier pick is planted, since only then does an empty value afterwards prove
    // that Esc cleared it.
    refdata::goodsPickerState().lastPickedCode = QStringLiteral("102");
    w.showFor(&target);
    QTest::keyClick(w.goodsGrid(), Qt::Key_Escape);
    EXPECT_EQ(target.text(), "55");
    EXPECT_TRUE(refdata::goodsPickerState().lastPickedCode.isEmpty());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(GoodsPicker, AnotherDataFolderReopensTheTables) {
    refdata::GoodsPickerWindow w;
    QLineEdit target;
    w.showFor(&target);
    ASSERT_EQ(w.groupGrid()->gridModel()->rowCount(), 3);
    w.hide();
    QTemporaryDir other;
    // The new folder gets both tables, but its groups are emptied. Three rows after the switch
    // would mean the window still reads the old folder; none means it reopened.
    for (const char *t : {ddf::Lentyna::table_, ddf::prekes::table_})
        db::Folder::copyTable(dataFolder(), gp(t), other.path());
    db::Folder::emptyTable(other.path(), gp(ddf::Lentyna::table_));
    core::session().dataFolder = other.path();
    w.showFor(&target);
    EXPECT_EQ(w.groupGrid()->gridModel()->rowCount(), 0);
}

TEST_F(GoodsPicker, ClosingTheCachedLookupTablesEmptiesItUntilItShowsAgain) {
    refdata::GoodsPickerWindow w;
    QLineEdit target;
    w.showFor(&target);
    ASSERT_EQ(w.goodsGrid()->gridModel()->rowCount(), 2);
    // The window is still showing at this point: its grid has to drop its rows when the tables
    // close under it, and the next showFor() brings back the two goods of group 1.
    core::CloseCachedLookupTables();
    EXPECT_EQ(w.goodsGrid()->gridModel()->rowCount(), 0);
    w.showFor(&target);
    EXPECT_EQ(w.goodsGrid()->gridModel()->rowCount(), 2);
}

// A stock document's request for the stocked groups, opened by class name
// as the stock windows open it: the first showing lists the "S" groups,
// the next one (a plain request) every group.
TEST_F(GoodsPicker, AStockedOnlyRequestByClassNameListsTheStockedGroups) {
    core::FormRegistry &registry = core::FormRegistry::instance();
    // The registry is shared by the process. It is cleared before the test, so only the picker is
    // registered, and again at the end, so later tests don't find it.
    registry.clearFactories();
    refdata::registerGoodsPickerWindow(registry);
    QLineEdit target;
    core::OpenRequest stocked(QStringLiteral("TPasGrPrek"));
    stocked.PickTarget = &target;
    refdata::GoodsPickerRequest only;
    only.stockedOnly = true;
    // Here the wish for stocked groups travels with the request; the test doesn't touch the flags
    // in goodsPickerState().
    stocked.carry(only);
    registry.openSingle(stocked, nullptr);
    // The one shared picker window. The reference stays good for the second opening, which shows
    // the same window.
    refdata::GoodsPickerWindow &w = refdata::goodsPicker();
    EXPECT_EQ(column(w.groupGrid(), ddf::Lentyna::Lnr), (QStringList{"1", "3"}));
    // Hidden first, so that the plain request counts as a new showing.
    w.hide();
    core::OpenRequest plain(QStringLiteral("TPasGrPrek"));
    plain.PickTarget = &target;
    registry.openSingle(plain, nullptr);
    EXPECT_EQ(column(w.groupGrid(), ddf::Lentyna::Lnr), (QStringList{"1", "2", "3"}));
    w.hide();
    registry.clearFactories();
}

}  // namespace
