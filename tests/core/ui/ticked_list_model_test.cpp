// The ticked list as the export and approval windows use it: rows shown
// with their ticks, a filter's keys, a tick by key handed to the owner (and
// refused by it), all or none ticked at once or row by row, the ticked keys.
#include "core/ui/ticked_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using core::TickedListModel;

// Keys 7, 8 and 9, with 7 and 9 ticked. The cells stand in the order of kColumns, so each row
// needs five of them.
QList<TickedListModel::Row> threeRows() {
    return {{7, {"2024.03.01", "A-7", 5, "UAB Pirkėjas", "121.00"}, true},
            {8, {"2024.03.02", "A-8", 6, "UAB Kitas", "24.20"}, false},
            {9, {"2024.03.03", "A-9", 5, "UAB Pirkėjas", "0.00"}, true}};
}

// The true marks a column whose cells are right-aligned: the test below finds the alignment on
// column 4 and none on column 3. The tick column is not listed; the model adds it after these
// five, as column 5.
const QList<TickedListModel::Column> kColumns{
    {"Faktd"}, {"Serija ir Nr."}, {"Klientas", true}, {"Tpav"}, {"Suma", true}};

TEST(TickedListModel, ShowsTheRowsTheirTicksAndTheFilteredOnes) {
    TickedListModel m(kColumns, "Formuoti", {});
    // The tester is attached before the rows are set, so it watches the model's signals through
    // each later change and aborts the run at the first inconsistency.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.setRows(threeRows());
    ASSERT_EQ(m.rowCount(), 3);
    ASSERT_EQ(m.columnCount(), 6);
    EXPECT_EQ(m.tickColumn(), 5);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Serija ir Nr.");
    EXPECT_EQ(m.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), "Formuoti");
    // The header reports no alignment of its own until setHeaderAlignment is called, further down.
    EXPECT_FALSE(m.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(m.index(1, 3).data().toString(), "UAB Kitas");
    EXPECT_EQ(m.index(1, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(m.index(1, 3).data(Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(m.index(0, 5).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m.index(1, 5).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(m.index(1, 5).data(Qt::DisplayRole).isValid());
    EXPECT_FALSE(m.index(1, 2).data(Qt::CheckStateRole).isValid());
    EXPECT_TRUE(m.flags(m.index(0, 5)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m.flags(m.index(0, 4)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m.flags(m.index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_EQ(m.tickedKeys(), (QList<int>{7, 9}));
    EXPECT_EQ(m.rowOfKey(9), 2);
    EXPECT_EQ(m.rowOfKey(10), -1);

    // The filter keeps keys 8 and 9 in the order of the rows, not of the set, and 40 matches
    // nothing. Row 0 is therefore A-8, and only 9 is ticked.
    m.setRows(threeRows(), QSet<int>{9, 8, 40});
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.index(0, 1).data().toString(), "A-8");
    EXPECT_EQ(m.tickedCount(), 1);
    m.setHeaderAlignment(Qt::AlignCenter);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    m.setRows({});
    EXPECT_EQ(m.rowCount(), 0);
    m.setAllTicked(true);  // nothing to tick
    EXPECT_TRUE(m.tickedKeys().isEmpty());
}

TEST(TickedListModel, ATickGoesToTheOwnerWhoMayRefuseIt) {
    QList<std::pair<int, bool>> stored;
    // The owner notes each request and refuses key 9. The second callback is left empty, which
    // makes setAllTicked ask row by row.
    TickedListModel m(kColumns, "Formuoti", {[&](int key, bool on) {
                                                 stored.append({key, on});
                                                 return key != 9;
                                             },
                                             {}});
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.setRows(threeRows());
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);

    // By key, and as a view ticks the box.
    EXPECT_TRUE(m.setTicked(8, true));
    EXPECT_TRUE(m.setData(m.index(0, 5), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(m.setTicked(9, false));  // refused: stays ticked
    EXPECT_FALSE(m.setTicked(40, false));  // no such row: not handed on
    // Column 3 is not the tick column, and the next call has the wrong role; both are turned down
    // before the owner is asked.
    EXPECT_FALSE(m.setData(m.index(1, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(m.setData(m.index(1, 5), "x", Qt::EditRole));
    // The refused 9 is in the list because the owner had to be asked; 40 is not.
    EXPECT_EQ(stored, (QList<std::pair<int, bool>>{{8, true}, {7, false}, {9, false}}));
    // Only the two accepted ticks, 8 and 7, were announced; a refusal sends no dataChanged.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), m.index(1, 5));
    EXPECT_EQ(m.tickedKeys(), (QList<int>{8, 9}));

    // None, row by row: the refused one keeps its tick.
    stored.clear();
    m.setAllTicked(false);
    // Key 7 was already unticked and is handed on all the same: the run asks for each shown row,
    // not just for those that would change.
    EXPECT_EQ(stored, (QList<std::pair<int, bool>>{{7, false}, {8, false}, {9, false}}));
    EXPECT_EQ(m.tickedKeys(), (QList<int>{9}));
    // The whole run adds a single dataChanged, from 2 to 3, not one per row.
    EXPECT_EQ(changed.count(), 3);
}

TEST(TickedListModel, AllOrNoneAtOnceWhereTheOwnerTicksTheShownRows) {
    QList<std::pair<QList<int>, bool>> all;
    int single = 0;
    TickedListModel m(kColumns, "Eksportuoti",
                      {[&](int, bool) { return ++single > 0; },
                       [&](const QList<int> &keys, bool on) { all.append({keys, on}); }});
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.setRows(threeRows(), QSet<int>{7, 9});
    m.setAllTicked(false);
    EXPECT_EQ(m.tickedCount(), 0);
    m.setAllTicked(true);
    EXPECT_EQ(m.tickedKeys(), (QList<int>{7, 9}));
    // Key 8 is filtered out and so is not handed to the owner, whichever way the ticks go.
    EXPECT_EQ(all, (QList<std::pair<QList<int>, bool>>{{{7, 9}, false}, {{7, 9}, true}}));
    EXPECT_EQ(single, 0);
}

}  // namespace
