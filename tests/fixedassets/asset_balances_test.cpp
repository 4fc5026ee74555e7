#include "fa_fixture.h"

#include "fixedassets/reports/asset_balances_at_date.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

namespace {

using namespace fixedassets;

// Card 101 bought 2024.01.15 for 1200.00, +120.00 on 2024.03.10, depreciated
// 10, 10, 11, 11, 11 in 2024.02-06, written off 2024.06.20; card 205 bought
// 2023.12.10 for 2400.00, +240.00 on 2024.04.01, 40 x 4 and 44 x 2 in 2024.01-06.
class AssetBalancesTest : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        using namespace ddf::AMORT;
        card("101", {{PirkData, "2024.01.15"}, {PradVerte, 1200.0}, {NursData, "2024.06.20"}, {Padal, 2}, {Stovis, 3}});
        card("205", {{PirkData, "2023.12.10"}, {PradVerte, 2400.0}, {Padal, 1}});
        valueChange("101", 1, "2024.03.10", 120);
        valueChange("205", 1, "2024.04.01", 240);
        const double a[] = {10, 10, 11, 11, 11};
        double total = 0;
        for (int m = 0; m < 5; ++m)
            element("101", QStringLiteral("2024.%1").arg(m + 2, 2, 10, QLatin1Char('0')), a[m], total += a[m]);
        total = 0;
        for (int m = 0; m < 6; ++m)
            element("205", QStringLiteral("2024.%1").arg(m + 1, 2, 10, QLatin1Char('0')), m < 4 ? 40 : 44,
                    total += m < 4 ? 40 : 44);
    }
    static QStringList text(const AssetBalanceResult &r) {
        QStringList out;
        for (const AssetBalanceLine &l : r.lines)
            out << QStringLiteral("%1 %2/%3/%4")
                       .arg(l.InvNr)
                       .arg(l.PradVerte, 0, 'f', 2)
                       .arg(l.PradNusdv, 0, 'f', 2)
                       .arg(l.residual(), 0, 'f', 2);
        return out;
    }
};

TEST_F(AssetBalancesTest, TheValuesAtADate) {
    AssetBalanceParams p;
    p.date = "2024.04.01";
    AssetBalanceResult r = AssetBalancesAtDate(dataFolder(), p);
    EXPECT_EQ(text(r), (QStringList{"101 1320.00/20.00/1300.00", "205 2400.00/120.00/2280.00"}));
    EXPECT_DOUBLE_EQ(r.value, 3720);
    EXPECT_DOUBLE_EQ(r.depreciation, 140);
    // The month's own row counts when asked.
    p.includeMonth = true;
    EXPECT_EQ(text(AssetBalancesAtDate(dataFolder(), p)).first(), "101 1320.00/31.00/1289.00");

    const struct {
        const char *date;
        QStringList lines;
    } cases[] = {
        // Written off on the date: gone; a change dated the day before counts.
        {"2024.06.20", {"205 2640.00/204.00/2436.00"}},
        {"2024.06.19", {"101 1320.00/42.00/1278.00", "205 2640.00/204.00/2436.00"}},
        // Acquired on the date: listed; before it, depreciation of its card.
        {"2024.01.15", {"101 1200.00/0.00/1200.00", "205 2400.00/0.00/2400.00"}},
        {"2024.01.14", {"205 2400.00/0.00/2400.00"}},
    };
    p.includeMonth = false;
    for (const auto &c : cases) {
        p.date = QString::fromLatin1(c.date);
        EXPECT_EQ(text(AssetBalancesAtDate(dataFolder(), p)), c.lines) << c.date;
    }
}

TEST_F(AssetBalancesTest, FiltersSortAndTheShortForm) {
    AssetBalanceParams p;
    p.date = "2024.04.01";
    core::SortGroupPanel panel(QStringList{"Padalinys", "Inv. Nr."}, core::CaptionMapping::FixedAssets);
    panel.AddSortField(0);
    p.fields = panel.fieldTable();
    ASSERT_EQ(p.fields.size(), 1);
    EXPECT_EQ(p.fields[0].name, "Padal");
    EXPECT_EQ(text(AssetBalancesAtDate(dataFolder(), p)),
              (QStringList{"205 2400.00/120.00/2280.00", "101 1320.00/20.00/1300.00"}));
    const struct {
        const char *states, *departments;
        QStringList cards;
    } cases[] = {{"3", "", {"101"}}, {"", "1", {"205"}}, {"x", "", {}}, {"", "1,2", {"205", "101"}}, {"", "1\";", {}}};
    for (const auto &c : cases) {
        p.filters.states = QString::fromLatin1(c.states);
        p.filters.departments = QString::fromLatin1(c.departments);
        const AssetBalanceResult r = AssetBalancesAtDate(dataFolder(), p);
        QStringList cards;
        for (const AssetBalanceLine &l : r.lines) cards << l.InvNr;
        EXPECT_EQ(cards, c.cards) << c.states << " " << c.departments;
    }
    EXPECT_EQ(AssetBalancesAtDate(dataFolder(), p).heading, "2024.04.01 Padalinys: 1\";");
    p.filters = {};
    p.shortForm = true;
    const AssetBalanceResult r = AssetBalancesAtDate(dataFolder(), p);
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_DOUBLE_EQ(r.value, 3720);
    p.fields.clear();
    EXPECT_FALSE(AssetBalancesAtDate(dataFolder(), p).built);
}

TEST_F(AssetBalancesTest, ReadsOnItsIndexes) {
    // The cards, their depreciation rows and value changes are read whole, once each.
    testsupport::QueryPlanCheck plans(dataFolder(), {"amort", "element", "itverte"});
    AssetBalanceParams p;
    p.date = "2024.04.01";
    AssetBalancesAtDate(dataFolder(), p);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
