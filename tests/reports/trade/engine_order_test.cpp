// The reports that read a year's rows once and order them in memory: the
// order must be the engine's ORDER BY (NULL first, numbers by value, 5 and
// 5.0 alike, texts by their bytes), or groups split and rows move.
#include "reports/trade/journal_fixture.h"

#include "platform/db/query.h"
#include "reports/trade/engine_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

using EngineOrder = journaltest::JournalCompany;

TEST_F(EngineOrder, RanksFollowTheEnginesOrderBy) {
    // Value and its place as read; repeats, blanks and mixed kinds among them.
    const QString rows = QStringLiteral(
        "(NULL, 0), (5, 1), ('10', 2), (5.0, 3), ('9', 4), (-1.5, 5), ('Ąžuolas', 6), ('B', 7), ('a', 8), (NULL, 9), "
        "(12, 10), ('', 11), (5, 12), ('10', 13), (-1.5, 14), ('Zuikis', 15)");
    db::Query q(dataFolder());
    q.exec(QStringLiteral("SELECT column1, column2 FROM (VALUES %1) ORDER BY column2").arg(rows));
    trade::engineorder::OrderRanks ranks;
    std::vector<int> ids;
    for (; !q.eof(); q.next()) ids.push_back(ranks.id(q, 0));
    q.close();
    ASSERT_EQ(ids.size(), 16u);
    EXPECT_EQ(ids[1], ids[12]);  // a repeated number keeps its id
    const std::vector<int> rank = ranks.ranks();
    EXPECT_EQ(rank[size_t(ids[1])], rank[size_t(ids[3])]);  // 5 and 5.0 share a place
    std::vector<int> mine(ids.size());
    std::iota(mine.begin(), mine.end(), 0);
    std::stable_sort(mine.begin(), mine.end(),
                     [&](int a, int b) { return rank[size_t(ids[size_t(a)])] < rank[size_t(ids[size_t(b)])]; });

    q.exec(QStringLiteral("SELECT column2 FROM (VALUES %1) ORDER BY column1, column2").arg(rows));
    std::vector<int> engine;
    for (; !q.eof(); q.next()) engine.push_back(int(q.integer(0)));
    EXPECT_EQ(mine, engine);
}

TEST_F(EngineOrder, TextsOfNumbersAndBlanksAsQVariantGivesThem) {
    db::Query q(dataFolder());
    q.exec(QStringLiteral("SELECT NULL, 12, 2.5, 'Vilnius ', 12"));
    trade::engineorder::TextPool pool;
    EXPECT_TRUE(trade::engineorder::cellText(q, 0, pool).isNull());
    EXPECT_EQ(trade::engineorder::cellText(q, 1, pool), QStringLiteral("12"));
    EXPECT_EQ(trade::engineorder::cellText(q, 2, pool), QStringLiteral("2.5"));
    EXPECT_EQ(trade::engineorder::cellText(q, 3, pool), QStringLiteral("Vilnius "));
    EXPECT_EQ(trade::engineorder::cellText(q, 4, pool), QStringLiteral("12"));
    EXPECT_EQ(trade::engineorder::cellReal(q, 0), 0.0);
    EXPECT_EQ(trade::engineorder::cellInt(q, 1), 12);
}

}  // namespace
