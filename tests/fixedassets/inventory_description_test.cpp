// The inventory description worked by hand: cards in use on the first day
// of June 2024 with their value changes before it, the commission's fact
// columns, the other kinds, order and search, the remembered texts.
#include "fixedassets/fa_fixture.h"

#include "core/error_messages.h"
#include "fixedassets/inventory_description.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

// Forms inventory descriptions from stored asset cards and compares their rows, totals, editing,
// ordering, search and remembered settings with values worked out by hand. form() picks the cards
// for a group and month and replaces the rows held before; the post, order and find calls then
// work on those rows, so they come after a form(). Line, Lines and Totals turn rows and sums into
// bar-separated text, where a fact quantity that is not set shows as an empty cell and not as 0.
// SetUp's tangible cards give a June book total of 1320.00 + 800.00 + 2640.00 = 4760.00.
QString Line(const MaterialRow &r) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(r.eilNr)
        .arg(r.invNr)
        .arg(r.pradVerte, 0, 'f', 2)
        .arg(r.faktKiekis ? QString::number(*r.faktKiekis) : QString())
        .arg(r.faktVerte, 0, 'f', 2)
        .arg(r.buhKiekis)
        .arg(r.buhVerte, 0, 'f', 2);
}

QStringList Lines(const InventoryDescription &d) {
    QStringList out;
    for (const MaterialRow &r : d.material()) out << Line(r);
    return out;
}

// The book count and value come first, then the fact pair: "3|4760.00|2|3960.00" is three cards on
// the books and two found.
QString Totals(const InventoryTotals &t) {
    return QStringLiteral("%1|%2|%3|%4").arg(t.bookCount).arg(t.bookValue, 0, 'f', 2).arg(t.factCount).arg(t.factValue, 0, 'f', 2);
}

class InventoryDescriptionTest : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // 101: +120.00 in March, written off after the date.
        card("101", {{AM::PradVerte, 1200.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.20"},
                     {AM::EksplData, "2023.01.10"}, {AM::Pavadinimas, "Staklės"}, {AM::TechDuomenys, " 5 kW"},
                     {AM::GamIslMetai, "2019"}});
        // Dated before June, so it counts: 1200.00 + 120.00 = 1320.00.
        valueChange("101", 1, "2024.03.10", 120);
        // 102: in service on the date itself.
        card("102", {{AM::PradVerte, 800.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.25"},
                     {AM::EksplData, "2024.06.01"}, {AM::Pavadinimas, "Kompiuteris"}});
        // 205: +240.00 in April; a change on the date itself is not counted.
        card("205", {{AM::PradVerte, 2400.0}, {AM::EksplData, "2022.02.01"}, {AM::Pavadinimas, "Automobilis"},
                     {AM::GamIslMetai, "19x0"}});
        valueChange("205", 1, "2024.04.01", 240);
        // If this were counted, the book value of 205 would be 3639.00 and not 2640.00.
        valueChange("205", 2, "2024.06.01", 999);
        // Never listed: in service the next day, state 9, written off the
        // day before, written off without a date, another group.
        card("301", {{AM::PradVerte, 50.0}, {AM::EksplData, "2024.06.02"}});
        card("302", {{AM::PradVerte, 60.0}, {AM::Stovis, 9}});
        card("303", {{AM::PradVerte, 70.0}, {AM::Stovis, 3}, {AM::NursData, "2024.05.31"}});
        card("304", {{AM::PradVerte, 80.0}, {AM::Stovis, 3}});
        // Its group keeps it off the tangible list and makes it the single row of the intangible
        // one, where SaskFakt and PirkData supply the document number and date.
        card("305", {{AM::PradVerte, 90.0}, {AM::TurtoGrupe, 2}, {AM::SaskFakt, "SF-9"}, {AM::PirkData, "2020.03.03"}});
    }
    // Year and month stand for the first day of that month, 2024.06.01. factIsBook keeps its
    // default, under which the fact columns start out equal to the book ones.
    InventoryRequest june(const QString &group = QStringLiteral("1")) {
        InventoryRequest r;
        r.group = group;
        r.year = 2024;
        r.month = 6;
        return r;
    }
};

TEST_F(InventoryDescriptionTest, TangibleListWithTheCommissionsFacts) {
    // Created before form() so that it is in place when the queries on these two tables run; its
    // findings are read at the end of the test.
    testsupport::QueryPlanCheck plans(dataFolder(), {"amort", "itverte"});
    InventoryDescription d;
    ASSERT_TRUE(d.form(dataFolder(), june()));
    EXPECT_EQ(d.kind(), InventoryKind::Tangible);
    EXPECT_EQ(d.date(), "2024.06.01");
    EXPECT_THAT(Lines(d), testing::ElementsAre("1|101|1320.00|1|1320.00|1|1320.00", "2|102|800.00|1|800.00|1|800.00",
                                               "3|205|2640.00|1|2640.00|1|2640.00"));
    EXPECT_EQ(Totals(d.totals()), "3|4760.00|3|4760.00");
    const MaterialRow &first = d.material()[0];
    // pavChar joins Pavadinimas and TechDuomenys. The stored technical text begins with a space,
    // and the result has exactly one space between the two parts.
    EXPECT_EQ(first.pavChar, "Staklės 5 kW");
    EXPECT_EQ(first.islMetai, 2019);
    EXPECT_EQ(first.mVnt, "vnt.");
    EXPECT_FALSE(d.material()[2].islMetai.has_value());  // "19x0" is no year

    // 0 found of 102, 2 of 205: the fact value follows the quantity, a typed
    // fact value is replaced.
    MaterialRow r = d.material()[1];
    // The row is a copy, so nothing changes until it is posted back by index. 0 x 800.00 replaces
    // the typed 777, the card leaves the fact count and the fact total falls from 4760.00 to
    // 3960.00, while the book side stays.
    r.faktKiekis = 0;
    r.faktVerte = 777;
    d.postMaterial(1, r);
    EXPECT_EQ(Totals(d.totals()), "3|4760.00|2|3960.00");
    r = d.material()[2];
    r.faktKiekis = 2;
    d.postMaterial(2, r);
    EXPECT_EQ(Line(d.material()[2]), "3|205|2640.00|2|5280.00|1|2640.00");
    // The old 2640.00 of this row goes out and 2 x 2640.00 comes in, which gives 6600.00.
    EXPECT_DOUBLE_EQ(d.materialFactTotal(), 3960 - 2640 + 5280);
    // A changed price changes the fact value, never the book value.
    r.pradVerte = 100.004;
    // The price is rounded to 100.00 before it is multiplied: 2 x 100.004 would be 200.008 and
    // show as 200.01. The book value stays at 2640.00, so price and book value can differ after an
    // edit.
    d.postMaterial(2, r);
    EXPECT_EQ(Line(d.material()[2]), "3|205|100.00|2|200.00|1|2640.00");
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

TEST_F(InventoryDescriptionTest, WhoIsListedOnTheDate) {
    // For tangible cards, states 3 and 4 each look at their own date, nurs and pard: the card is
    // listed when that date is the inventory date or later, and left out when it is earlier or
    // empty. An empty ekspl does not keep a card out, while one a day past the inventory date
    // does.
    const struct {
        InventoryKind kind;
        int stovis;
        const char *nurs, *pard, *ekspl;
        bool listed;
    } cases[] = {
        {InventoryKind::Tangible, 1, "", "", "2024.06.01", true},
        {InventoryKind::Tangible, 1, "", "", "2024.06.02", false},
        {InventoryKind::Tangible, 1, "", "", "", true},
        {InventoryKind::Tangible, 3, "2024.06.01", "", "", true},
        {InventoryKind::Tangible, 3, "2024.05.31", "", "", false},
        {InventoryKind::Tangible, 3, "", "", "", false},
        {InventoryKind::Tangible, 4, "", "2024.06.01", "", true},
        {InventoryKind::Tangible, 4, "", "2024.05.31", "", false},
        {InventoryKind::Tangible, 4, "", "", "", false},
        {InventoryKind::Tangible, 9, "", "", "", false},
        {InventoryKind::LowValue, 10, "", "", "", false},
        {InventoryKind::Intangible, 10, "", "", "", true},  // only 9 itself for these
        {InventoryKind::Financial, 9, "", "", "", false},
    };
    // InventoryListsCard is called directly, so the cards from SetUp play no part. No case fills
    // more than one date, so printing the dates run together still tells which case failed.
    for (const auto &c : cases)
        EXPECT_EQ(InventoryListsCard(c.kind, c.stovis, QString::fromLatin1(c.nurs), QString::fromLatin1(c.pard),
                                     QString::fromLatin1(c.ekspl), QStringLiteral("2024.06.01")),
                  c.listed)
            << c.stovis << ' ' << c.nurs << c.pard << c.ekspl;
}

TEST_F(InventoryDescriptionTest, FactOffLeavesTheFactColumnsEmpty) {
    InventoryDescription d;
    InventoryRequest req = june();
    req.factIsBook = false;
    ASSERT_TRUE(d.form(dataFolder(), req));
    // The quantity is unset and not 0, hence the empty cell, while the fact value is a plain 0.00.
    // The book columns are the same as with the facts on.
    EXPECT_EQ(Line(d.material()[0]), "1|101|1320.00||0.00|1|1320.00");
    EXPECT_EQ(Totals(d.totals()), "3|4760.00|0|0.00");
    EXPECT_DOUBLE_EQ(d.materialFactTotal(), 0);
}

TEST_F(InventoryDescriptionTest, KindsByGroupAndTheirRestrictions) {
    // 700 has location 4 and class K9 against 3 and K1 in the request below, so it can appear only
    // if those two are ignored. 701 has responsible person 6 and not 5, and drops out.
    card("700", {{AM::PradVerte, 10.0}, {AM::TurtoGrupe, 7}, {AM::ITVieta, 4}, {AM::Klase, "K9"}, {AM::MatAtsk, 5}});
    card("701", {{AM::PradVerte, 11.0}, {AM::TurtoGrupe, 7}, {AM::MatAtsk, 6}});
    card("110", {{AM::PradVerte, 500.0}, {AM::ITVieta, 4}, {AM::Klase, "K9"}, {AM::Padal, 2}});
    InventoryDescription d;
    // The location and class do not restrict the low-value list; the
    // responsible person does.
    InventoryRequest req = june(QStringLiteral("7"));
    req.location = QStringLiteral("3");
    req.klase = QStringLiteral("K1");
    req.responsible = QStringLiteral("5");
    ASSERT_TRUE(d.form(dataFolder(), req));
    EXPECT_EQ(d.kind(), InventoryKind::LowValue);
    EXPECT_THAT(Lines(d), testing::ElementsAre("1|700|10.00|1|10.00|1|10.00"));
    EXPECT_TRUE(d.material()[0].paskNaudData.isEmpty());
    // They do restrict the tangible list.
    req = june();
    // SetUp gives its cards no location, class or department, so 110 alone meets all three
    // conditions.
    req.location = QStringLiteral("4");
    req.klase = QStringLiteral("K9");
    req.department = QStringLiteral("2");
    ASSERT_TRUE(d.form(dataFolder(), req));
    EXPECT_THAT(Lines(d), testing::ElementsAre("1|110|500.00|1|500.00|1|500.00"));

    // Intangible: the document side; the tangible rows are gone.
    ASSERT_TRUE(d.form(dataFolder(), june(QStringLiteral("2"))));
    EXPECT_EQ(d.kind(), InventoryKind::Intangible);
    EXPECT_TRUE(d.material().isEmpty());
    ASSERT_EQ(d.intangible().size(), 1);
    const IntangibleRow &n = d.intangible()[0];
    EXPECT_EQ(n.dokPavadinimas, "PVM sąsk. fakt.");
    EXPECT_EQ(n.dokNr, "SF-9");
    EXPECT_EQ(n.dokData, "2020.03.03");
    EXPECT_EQ(Totals(d.totals()), "1|90.00|1|90.00");
    IntangibleRow edited = n;
    edited.verteDok = 0.004;  // nothing at 2 decimals
    d.postIntangible(0, edited);
    // A row whose fact value rounds to 0.00 also leaves the fact count; the book pair keeps 1 and
    // 90.00.
    EXPECT_EQ(Totals(d.totals()), "1|90.00|0|0.00");

    // Financial: acquisition and accounts sides; with the facts off only the
    // accounts.
    InventoryRequest fin = june(QStringLiteral("3"));
    // Stored after the earlier form() calls; the next one reads the cards anew and finds it.
    card("900", {{AM::PradVerte, 1000.0}, {AM::TurtoGrupe, 3}});
    fin.factIsBook = false;
    ASSERT_TRUE(d.form(dataFolder(), fin));
    ASSERT_EQ(d.financial().size(), 1);
    EXPECT_EQ(d.financial()[0].dokPavadinimas, "Sutartis");
    EXPECT_FALSE(d.financial()[0].iKiekis.has_value());
    EXPECT_EQ(Totals(d.totals()), "1|1000.00|0|0.00");
}

TEST_F(InventoryDescriptionTest, ACodeThatIsNoNumberStopsBeforeAnything) {
    InventoryDescription d;
    ASSERT_TRUE(d.form(dataFolder(), june()));
    // Each pass spoils one field of a fresh request. The conditional yields the member itself and
    // not a copy, so "1a" lands in the request. The conversion has to fail before the rows are
    // replaced, which the three rows left from the first form() show.
    for (const char *field : {"group", "responsible", "department", "location"}) {
        InventoryRequest req = june();
        (qstrcmp(field, "group") == 0         ? req.group
         : qstrcmp(field, "responsible") == 0 ? req.responsible
         : qstrcmp(field, "department") == 0  ? req.department
                                              : req.location) = QStringLiteral("1a");
        EXPECT_THROW(d.form(dataFolder(), req), core::ConvertError) << field;
        EXPECT_EQ(d.material().size(), 3) << field;  // the description stays
    }
    // An empty group is 0: the low-value list of group 0, empty here.
    ASSERT_TRUE(d.form(dataFolder(), june(QString())));
    // None of the stored cards is in group 0, yet form() still returns true: a list without rows
    // is a valid result, with zero totals.
    EXPECT_EQ(d.kind(), InventoryKind::LowValue);
    EXPECT_TRUE(d.material().isEmpty());
    EXPECT_EQ(Totals(d.totals()), "0|0.00|0|0.00");
}

TEST_F(InventoryDescriptionTest, OrdersAndSearch) {
    InventoryDescription d;
    InventoryRequest req = june();
    // By name the cards run Automobilis, Kompiuteris, Staklės, hence 205, 102, 101, numbered 1 to
    // 3.
    req.order = InventoryCardOrder::Name;
    ASSERT_TRUE(d.form(dataFolder(), req));
    EXPECT_FALSE(d.locationGrouping);
    // Numbered in the cards' name order.
    EXPECT_THAT(Lines(d), testing::ElementsAre("1|205|2640.00|1|2640.00|1|2640.00", "2|102|800.00|1|800.00|1|800.00",
                                               "3|101|1320.00|1|1320.00|1|1320.00"));
    d.orderRows(InventoryRowOrder::InvNr);
    EXPECT_EQ(d.material()[0].invNr, "101");
    // The rows now stand as 101, 102, 205. "10" occurs in the first two, so a further search from
    // index 1 finds nothing.
    EXPECT_EQ(d.find(QStringLiteral("10")), 0);   // the first that holds it
    EXPECT_EQ(d.findNext(0, QStringLiteral("10")), 1);
    EXPECT_EQ(d.findNext(1, QStringLiteral("10")), -1);
    // The two searches differ on a miss: findNext returns -1, but find lands on the last row, so
    // an index from find does not prove a match.
    EXPECT_EQ(d.find(QStringLiteral("zz")), 2);   // none: the last row
    d.orderRows(InventoryRowOrder::Name);
    EXPECT_EQ(d.material()[0].pavChar, "Automobilis");
    // The searched column follows the row order: sorted by name, the text is looked for in the
    // name, and Kompiuteris stands at index 1.
    EXPECT_EQ(d.find(QStringLiteral("KOMP")), 1);  // without regard to case
    d.orderRows(InventoryRowOrder::EilNr);
    EXPECT_EQ(d.material()[0].eilNr, 1);
    EXPECT_EQ(d.find(QStringLiteral("2")), 1);    // the nearest number not below
    // 9 is above the highest number, 3, so the search falls back to the last row.
    EXPECT_EQ(d.find(QStringLiteral("9")), 2);

    req.order = InventoryCardOrder::Location;
    ASSERT_TRUE(d.form(dataFolder(), req));
    // Follows the order given in the request: false for Name above, true for Location.
    EXPECT_TRUE(d.locationGrouping);
}

TEST_F(InventoryDescriptionTest, TextsAreRememberedOnlyWhenAsked) {
    InventorySettings s;
    s.isiminti = true;
    s.pirmininkas = QStringLiteral("12");
    // Index 3 checks that a member's text comes back at its own position and not just at the start
    // of the array.
    s.nariai[3] = QStringLiteral("15");
    s.pagrindas = QStringLiteral("2024.05.20 Nr. 7");
    s.pabaiga = QStringLiteral("2024 06 01 16:00");
    ASSERT_TRUE(WriteInventorySettings(pdbPath(), s));
    InventorySettings back = ReadInventorySettings(pdbPath());
    EXPECT_TRUE(back.isiminti);
    EXPECT_EQ(back.pirmininkas, "12");
    EXPECT_EQ(back.nariai[3], "15");
    EXPECT_EQ(back.pagrindas, "2024.05.20 Nr. 7");
    EXPECT_EQ(back.pabaiga, "2024 06 01 16:00");
    // Off: only the switch is written; the old texts stay in the file.
    s.isiminti = false;
    // This value must not reach the file. The read below still gives "12" together with a false
    // isiminti, so texts read back are not cleared when the switch is off.
    s.pirmininkas = QStringLiteral("99");
    ASSERT_TRUE(WriteInventorySettings(pdbPath(), s));
    back = ReadInventorySettings(pdbPath());
    EXPECT_FALSE(back.isiminti);
    EXPECT_EQ(back.pirmininkas, "12");
}

}  // namespace
