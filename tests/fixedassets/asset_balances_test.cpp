/*
 * Checks the list of fixed assets at a date, the lists of purchases, write-offs and sales in a
 * period, and the printouts made from both. The fixture stores two cards whose value changes and
 * depreciation were worked by hand, and text() turns a result into short strings that compare as
 * one list. The calculation tests pass parameters to AssetBalancesAtDate or AssetEvents; the
 * printout test hands such a result to BuildAssetPrintout and reads the drawn texts back through
 * printedTexts. Parameter objects are reused within a test, so a value set in one step stays until
 * it is reset.
 */
#include "fa_fixture.h"

#include "fixedassets/reports/asset_balances_at_date.h"
#include "fixedassets/reports/asset_events.h"
#include "fixedassets/reports/asset_report_printouts.h"
#include "printforms/banded_report.h"
#include "support/query_plan_check.h"

#include <QRegularExpression>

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
        // element() takes the month's amount and the running total up to it, so card 101 gets the
        // totals 10, 20, 31, 42 and 53 for 2024.02 to 2024.06. The depreciation expected below is
        // read off these totals.
        const double a[] = {10, 10, 11, 11, 11};
        double total = 0;
        for (int m = 0; m < 5; ++m)
            element("101", QStringLiteral("2024.%1").arg(m + 2, 2, 10, QLatin1Char('0')), a[m], total += a[m]);
        // The running total starts again for card 205: 40, 80, 120, 160, 204 and 248 for 2024.01
        // to 2024.06.
        total = 0;
        for (int m = 0; m < 6; ++m)
            element("205", QStringLiteral("2024.%1").arg(m + 1, 2, 10, QLatin1Char('0')), m < 4 ? 40 : 44,
                    total += m < 4 ? 40 : 44);
    }
    // One string per line: the number, then value, depreciation and residual with two decimals, in
    // the order of the result. Comparing whole lists therefore checks which cards are listed and
    // in what order, along with the amounts.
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
    // Depreciation counts up to the month before the date, and a value change must be dated
    // earlier than the date. Card 101 has its 120.00 of 2024.03.10 and the rows of February and
    // March, 10 + 10 = 20; card 205 has three rows, 3 x 40 = 120, while its 240.00 dated
    // 2024.04.01 is left out.
    AssetBalanceResult r = AssetBalancesAtDate(dataFolder(), p);
    EXPECT_EQ(text(r), (QStringList{"101 1320.00/20.00/1300.00", "205 2400.00/120.00/2280.00"}));
    // The sums over both cards: 1320 + 2400 and 20 + 120.
    EXPECT_DOUBLE_EQ(r.value, 3720);
    EXPECT_DOUBLE_EQ(r.depreciation, 140);
    // The month's own row counts when asked.
    p.includeMonth = true;
    // April's 11 joins the 20, which gives 31 and a residual of 1320 - 31 = 1289.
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
    // The cases expect the month's own row to be left out; with it, card 101 would show 53.00 on
    // 2024.06.19 instead of 20 + 11 + 11 = 42.00.
    p.includeMonth = false;
    for (const auto &c : cases) {
        p.date = QString::fromLatin1(c.date);
        EXPECT_EQ(text(AssetBalancesAtDate(dataFolder(), p)), c.lines) << c.date;
    }
}

TEST_F(AssetBalancesTest, FiltersSortAndTheShortForm) {
    AssetBalanceParams p;
    p.date = "2024.04.01";
    // The panel supplies the field table the calculation sorts by; index 0 is the first caption,
    // which maps to the column Padal.
    core::SortGroupPanel panel(QStringList{"Padalinys", "Inv. Nr."}, core::CaptionMapping::FixedAssets);
    panel.AddSortField(0);
    p.fields = panel.fieldTable();
    ASSERT_EQ(p.fields.size(), 1);
    EXPECT_EQ(p.fields[0].name, "Padal");
    // Card 205 is in department 1 and card 101 in department 2, so sorting by department reverses
    // the order by number.
    EXPECT_EQ(text(AssetBalancesAtDate(dataFolder(), p)),
              (QStringList{"205 2400.00/120.00/2280.00", "101 1320.00/20.00/1300.00"}));
    const struct {
        const char *states, *departments;
        QStringList cards;
    } cases[] = {{"3", "", {"101"}}, {"", "1", {"205"}}, {"x", "", {}}, {"", "1,2", {"205", "101"}}, {"", "1\";", {}}};
    // Both filters are assigned on each pass, so no case inherits the text of the one before. A
    // filter text that is no list of numbers matches no card instead of being ignored.
    for (const auto &c : cases) {
        p.filters.states = QString::fromLatin1(c.states);
        p.filters.departments = QString::fromLatin1(c.departments);
        const AssetBalanceResult r = AssetBalancesAtDate(dataFolder(), p);
        QStringList cards;
        for (const AssetBalanceLine &l : r.lines) cards << l.InvNr;
        EXPECT_EQ(cards, c.cards) << c.states << " " << c.departments;
    }
    // p still carries the last case, so the heading shows the department filter just as it was
    // typed.
    EXPECT_EQ(AssetBalancesAtDate(dataFolder(), p).heading, "2024.04.01 Padalinys: 1\";");
    p.filters = {};
    p.shortForm = true;
    const AssetBalanceResult r = AssetBalancesAtDate(dataFolder(), p);
    // One line per department; each has a single card here, and the total stays 3720.
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_DOUBLE_EQ(r.value, 3720);
    // The short form adds up by its sort fields, so without one there is nothing to build.
    p.fields.clear();
    EXPECT_FALSE(AssetBalancesAtDate(dataFolder(), p).built);
}

// The texts of every page of a printout, in drawing order.
QStringList printedTexts(const printforms::BandedReport &r, int *pages = nullptr) {
    const core::PageDescription d = printforms::DescribeReport(r);
    if (pages) *pages = d.pageCount();
    QStringList out;
    // Items that are not text are skipped, so a caption is followed directly by the amounts drawn
    // after it. The tests rely on this when they take the texts behind a total.
    for (int i = 0; i < d.pageCount(); ++i)
        for (const core::PageItem &item : d.page(i))
            if (item.kind == core::PageItem::Kind::Text) out << item.text;
    return out;
}

// Purchases of the first quarter: 101 at 1200.00; write-offs of the second:
// 101 with its value changes (1320.00) and its last depreciation (53.00).
TEST_F(AssetBalancesTest, PurchasedWrittenOffOrSoldInAPeriod) {
    using namespace ddf::AMORT;
    // Written off in the period but not in the written-off state: not listed.
    card("300", {{PirkData, "2023.05.01"}, {PradVerte, 500.0}, {NursData, "2024.05.02"}, {Stovis, 1}});
    // Sold in the period without depreciation rows: its card's depreciation.
    card("400", {{PirkData, "2023.05.01"}, {PradVerte, 800.0}, {PradNusdv, 80.0}, {PardData, "2024.05.03"},
                 {Stovis, 4}, {Priezastis, 2}});
    AssetEventParams p;
    p.from = "2024.01.01";
    p.to = "2024.03.31";
    // Card 101 comes at its purchase value: the 120.00 of 2024.03.10 falls in the quarter too but
    // is not added. Card 205 was bought in 2023 and stays out.
    EXPECT_EQ(text(AssetEvents(dataFolder(), p)), QStringList{"101 1200.00/0.00/1200.00"});
    p.kind = AssetEventKind::WriteOffs;
    p.from = "2024.04.01";
    p.to = "2024.06.30";
    AssetBalanceResult r = AssetEvents(dataFolder(), p);
    // 10 + 10 + 11 + 11 + 11 = 53: unlike the balance at a date, the row of the write-off month
    // counts here.
    EXPECT_EQ(text(r), QStringList{"101 1320.00/53.00/1267.00"});
    EXPECT_EQ(r.lines.first().Data, "2024.06.20");
    p.kind = AssetEventKind::Sales;
    EXPECT_EQ(text(AssetEvents(dataFolder(), p)), QStringList{"400 800.00/80.00/720.00"});
    // Bounds included; a reason that is no number matches nothing.
    const struct {
        AssetEventKind kind;
        const char *from, *to, *reasons;
        QStringList cards;
    } cases[] = {{AssetEventKind::WriteOffs, "2024.06.20", "2024.06.20", "", {"101"}},
                 {AssetEventKind::WriteOffs, "2024.06.21", "2024.06.30", "", {}},
                 {AssetEventKind::Purchases, "2024.01.15", "2024.01.15", "", {"101"}},
                 {AssetEventKind::Sales, "2024.01.01", "2024.12.31", "2", {"400"}},
                 {AssetEventKind::Sales, "2024.01.01", "2024.12.31", "x", {}}};
    for (const auto &c : cases) {
        p.kind = c.kind;
        p.from = QString::fromLatin1(c.from);
        p.to = QString::fromLatin1(c.to);
        p.filters.reasons = QString::fromLatin1(c.reasons);
        QStringList cards;
        for (const AssetBalanceLine &l : AssetEvents(dataFolder(), p).lines) cards << l.InvNr;
        EXPECT_EQ(cards, c.cards) << c.from << " " << c.reasons;
    }
    // The short form without sort fields builds nothing.
    p.shortForm = true;
    EXPECT_FALSE(AssetEvents(dataFolder(), p).built);
}

TEST_F(AssetBalancesTest, ThePrintoutsOfAPeriodAndOfADate) {
    AssetPrintout out;
    out.report = AssetReport::WriteOffs;
    out.period = "2024.04.01-2024.06.30";
    out.dataFolder = dataFolder();
    AssetEventParams e;
    e.kind = AssetEventKind::WriteOffs;
    e.from = "2024.04.01";
    e.to = "2024.06.30";
    out.result = AssetEvents(dataFolder(), e);
    QStringList texts = printedTexts(BuildAssetPrintout(out));
    EXPECT_TRUE(texts.contains("Nurašytas IT   2024.04.01-2024.06.30"));
    EXPECT_TRUE(texts.contains("Lik.vertė"));
    const qsizetype total = texts.indexOf("Iš viso:");
    // Stops when the total is missing: with index -1 the mid() below would read the first three
    // texts of the printout instead.
    ASSERT_GE(total, 0);
    EXPECT_EQ(texts.mid(total + 1, 3), (QStringList{"1320.00", "53.00", "1267.00"}));

    // Purchases: the service date in the last column, no residual anywhere.
    out.report = AssetReport::Purchases;
    e.kind = AssetEventKind::Purchases;
    e.from = "2024.01.01";
    e.to = "2024.03.31";
    out.result = AssetEvents(dataFolder(), e);
    texts = printedTexts(BuildAssetPrintout(out));
    EXPECT_TRUE(texts.contains("Ekspl.data"));
    EXPECT_FALSE(texts.contains("Lik.vertė"));
    // mid() without a length takes the rest of the texts, so this also shows that no third amount
    // follows the value and the depreciation.
    EXPECT_EQ(texts.mid(texts.indexOf("Iš viso:") + 1), (QStringList{"1200.00", "0.00"}));

    // The balances at 2024.04.01 grouped by department: a footer per
    // department with the three sums, then the totals.
    core::SortGroupPanel panel(QStringList{"Padalinys", "Inv. Nr."}, core::CaptionMapping::FixedAssets);
    panel.AddSortField(0);
    panel.AddGroupField(0);
    AssetBalanceParams b;
    b.date = "2024.04.01";
    b.fields = panel.fieldTable();
    AssetPrintout at;
    at.report = AssetReport::Balances;
    // The same fields go to the calculation, which orders the lines, and to the printout, which
    // breaks them into groups.
    at.fields = b.fields;
    at.heading = "2024.04.01";
    at.dataFolder = dataFolder();
    at.result = AssetBalancesAtDate(dataFolder(), b);
    texts = printedTexts(BuildAssetPrintout(at));
    EXPECT_TRUE(texts.contains("IT likučiai (detali)."));
    const qsizetype group1 = texts.indexOf(QRegularExpression("^Iš viso pagal :1"));
    ASSERT_GE(group1, 0);
    // Department 1 holds card 205 alone, so its footer repeats that card's amounts.
    EXPECT_EQ(texts.mid(group1 + 1, 3), (QStringList{"2400.00", "120.00", "2280.00"}));
    // 3720 - 140 = 3580. The caption is compared whole, colon included, so a department footer is
    // not taken for the total.
    EXPECT_EQ(texts.mid(texts.indexOf("Iš viso:") + 1, 3), (QStringList{"3720.00", "140.00", "3580.00"}));

    // The short form: one line per department, the footer's text left out
    // where it would run into the amounts.
    at.shortForm = b.shortForm = true;
    at.result = AssetBalancesAtDate(dataFolder(), b);
    int pages = 0;
    printforms::BandedReport shortForm = BuildAssetPrintout(at);
    EXPECT_FALSE(shortForm.landscape);
    texts = printedTexts(shortForm, &pages);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(texts.contains("IT likučiai (trumpa)   2024.04.01"));
    EXPECT_EQ(texts.indexOf(QRegularExpression("^Iš viso pagal")), -1);
    // In the short form the caption of the total has no colon.
    EXPECT_EQ(texts.mid(texts.indexOf("Iš viso") + 1, 3), (QStringList{"3720.00", "140.00", "3580.00"}));

    // Names: 34 characters on one line, the rest on a second only when asked.
    at.shortForm = false;
    at.fields.clear();
    at.result.lines = {at.result.lines.first()};
    at.result.lines[0].Pavadinimas = QString(33, u'a');
    at.result.lines[0].TechDuomenys = "bc";
    texts = printedTexts(BuildAssetPrintout(at));
    // The 33 letters and the space that joins the two parts make 34, so the first line is full and
    // the technical data would start on the second.
    EXPECT_TRUE(texts.contains(QString(33, u'a') + " "));
    EXPECT_FALSE(texts.contains("bc"));
    at.nameOnTwoLines = true;
    EXPECT_TRUE(printedTexts(BuildAssetPrintout(at)).contains("bc"));
}

TEST_F(AssetBalancesTest, ReadsOnItsIndexes) {
    // The cards, their depreciation rows and value changes are read whole, once each.
    testsupport::QueryPlanCheck plans(dataFolder(), {"amort", "element", "itverte"});
    AssetBalanceParams p;
    p.date = "2024.04.01";
    AssetBalancesAtDate(dataFolder(), p);
    AssetEventParams e;
    e.from = "2024.01.01";
    e.to = "2024.12.31";
    for (const AssetEventKind k : {AssetEventKind::Purchases, AssetEventKind::WriteOffs, AssetEventKind::Sales}) {
        e.kind = k;
        AssetEvents(dataFolder(), e);
    }
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
