/*
 * Checks how a production plan picks material lots: the need of each recipe line is taken from the
 * department's open lots, oldest first, and the cost is carried to the products and to account
 * lines. The plan reaches its data through a set of reader functions, so most tests feed it from
 * lists in memory and the last one from tables in a company folder. Results are turned into short
 * strings, which lets one comparison cover quantities, values, accounts and order together.
 */
#include "production/lot_plan.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QMap>
#include <QPair>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using production::LotPlan;
using production::PlanInput;
using production::PlanReaders;

// Makes a purchase lot. The issued figures are what earlier documents took, so the rest is qty
// less issuedQty, worth sum less issuedSum: lot 41 below has 6 - 1 = 5 units left, worth 12.00 -
// 2.00 = 10.00.
stock::Lot lot(int department, int goods, const char *date, int number, double qty, double price, double sum,
               double issuedQty = 0, double issuedSum = 0, bool usedUp = false) {
    stock::Lot l;
    l.Pkodas = department;
    l.Prkodas = goods;
    l.Data = QString::fromLatin1(date);
    l.Dtipas = stock::kPurchaseLots;
    l.Dnum = number;
    l.Eilnr = 1;
    l.Kiekis = qty;
    l.Kaina = price;
    l.Suma = sum;
    l.Pardkie = issuedQty;
    l.PardSum = issuedSum;
    l.Pardpoz = usedUp;
    return l;
}

// The worked example: product 100 (group account 2040), materials 11 and 12
// (2010), a batch of 5 taking 11 × 4 and 12 × 2.
struct Example {
    // The reader hands lots back in this order, so within a department each material is kept
    // oldest first. Cases change lots by index: 0 is lot 41 and 1 is lot 52.
    QList<stock::Lot> lots = {
        lot(1, 11, "2024.01.10", 41, 6, 2.00, 12.00, 1, 2.00),
        lot(1, 11, "2024.02.05", 52, 10, 2.30, 23.00),
        lot(1, 11, "2024.03.20", 53, 10, 2.50, 25.00),  // after the document date
        lot(1, 12, "2024.01.20", 44, 3, 1.33, 4.00),
        lot(1, 12, "2024.03.01", 60, 6, 1.50, 9.00),
        lot(2, 11, "2024.01.01", 30, 100, 1.00, 100.00),  // another department
    };
    QMap<int, QString> groupAccount = {{100, "2040"}, {101, "2040"}, {11, "2010"}, {12, "2010"}};
    // Counts calls of openLots, to show that a material's lots are read once and then reused.
    int reads = 0;

    PlanInput input() const {
        PlanInput in;
        in.issuingDepartment = 1;
        in.date = "2024.03.15";
        in.roundingDebit = "6900";
        in.roundingCredit = "5900";
        in.products = {{100, 10, "2040"}};
        // The last two numbers are the quantity per batch and the batch size. For 10 products the
        // need is 10 × 4 / 5 = 8 of material 11 and 10 × 2 / 5 = 4 of material 12.
        in.recipe = {{100, 0, 11, {}, "Miltai", 4, 5}, {100, 0, 12, {}, "Cukrus", 2, 5}};
        return in;
    }
    // The functions hold a pointer to this Example, so it must outlive them. They also see changes
    // made to its lots after the call.
    PlanReaders readers() {
        PlanReaders r;
        // Filters by department, goods and the used-up mark but not by date, so lot 53 reaches the
        // plan and the plan itself has to leave it out.
        r.openLots = [this](int department, int goods) {
            ++reads;
            QList<stock::Lot> out;
            for (const stock::Lot &l : lots)
                if (l.Pkodas == department && l.Prkodas == goods && !l.Pardpoz) out << l;
            return out;
        };
        // Goods that are not in the map give an empty account, as material 13 does in the case
        // without lots.
        r.groupPurchaseAccount = [this](int goods) { return groupAccount.value(goods); };
        r.account = [](const QString &a) -> std::optional<QString> {
            if (a == "2010" || a == "2040" || a == "6900" || a == "5900") return QStringLiteral("Sąskaita ") + a;
            return std::nullopt;
        };
        return r;
    }
};

// One string a take: product, material, lot number, quantity, price, sum, and whether it emptied
// the lot. A take refers to its lot by index into the plan's own list, so the number is looked up
// there.
QStringList takesOf(const LotPlan &p) {
    QStringList out;
    for (const auto &t : p.takes)
        out << QStringLiteral("%1 %2 lot %3 %4 x %5 = %6 %7")
                   .arg(t.GamPrKod)
                   .arg(t.PrKodas)
                   .arg(p.lots[size_t(t.lotIndex)].lot.Dnum)
                   .arg(t.PrKiekis)
                   .arg(t.PrKaina)
                   .arg(t.PrSuma, 0, 'f', 2)
                   .arg(QString::fromLatin1(t.whole ? "whole" : "part"));
    return out;
}

// Account lines come first and debit/credit pairs after them, so the expected lists must keep that
// order.
QStringList linesOf(const LotPlan &p) {
    QStringList out;
    for (const auto &l : p.accountLines) out << QStringLiteral("%1 D%2 K%3").arg(l.GSask).arg(l.SumaD, 0, 'f', 2).arg(l.SumaK, 0, 'f', 2);
    for (const auto &pair : p.pairs) out << QStringLiteral("%1/%2 %3").arg(pair.debit, pair.credit).arg(pair.Suma, 0, 'f', 2);
    return out;
}

TEST(LotPlan, TheWorkedExampleTakesOldestFirstAndValuesWholeTakesAtTheirRest) {
    Example e;
    const LotPlan p = production::PlanMaterialLots(e.input(), e.readers());
    ASSERT_TRUE(p.ok);
    // The need of 8 takes the 5 left in lot 41 and 3 from lot 52. Lot 44 is emptied, so it goes at
    // its remaining value of 4.00 and not at 3 × 1.33 = 3.99; otherwise a cent would stay on an
    // empty lot.
    EXPECT_THAT(takesOf(p), testing::ElementsAre("100 11 lot 41 5 x 2 = 10.00 whole", "100 11 lot 52 3 x 2.3 = 6.90 part",
                                                 "100 12 lot 44 3 x 1.33 = 4.00 whole",
                                                 "100 12 lot 60 1 x 1.5 = 1.50 part"));
    ASSERT_EQ(p.products.size(), 1u);
    // The takes add up to 10.00 + 6.90 + 4.00 + 1.50 = 22.40, which over 10 products is 2.24 each.
    EXPECT_DOUBLE_EQ(p.products[0].Kaina, 2.24);
    EXPECT_DOUBLE_EQ(p.products[0].Suma, 22.40);
    EXPECT_DOUBLE_EQ(p.total, 22.40);
    EXPECT_THAT(linesOf(p), testing::ElementsAre("2010 D0.00 K22.40", "2040 D22.40 K0.00", "2040/2010 22.40"));
    // The lots' running issue: 41 and 44 used up to their value.
    EXPECT_DOUBLE_EQ(p.lots[0].Pardsum, 12.00);
    // Just this plan's 3 units, since nothing had been issued from lot 52 before; lot 41's sum
    // above includes the 2.00 issued earlier.
    EXPECT_DOUBLE_EQ(p.lots[1].Pardkie, 3);
    EXPECT_DOUBLE_EQ(p.lots[1].Pardsum, 6.90);
    EXPECT_EQ(e.reads, 2);  // once per material
}

TEST(LotPlan, EdgeCases) {
    struct Case {
        const char *name;
        // Receives both the example and the input, so a case can alter the stored lots, the
        // request or both.
        std::function<void(Example &, PlanInput &)> change;
        bool ok;
        std::vector<const char *> takes;
        std::vector<const char *> lines;
        // Null means that no shortage is expected; otherwise there must be exactly one, with this
        // text.
        const char *shortage;
    } cases[] = {
        {"a need equal to a lot's rest takes it whole",
         [](Example &, PlanInput &in) { in.recipe = {{100, 0, 11, {}, "Miltai", 2.5, 5}}; },
         true, {"100 11 lot 41 5 x 2 = 10.00 whole"}, {"2010 D0.00 K10.00", "2040 D10.00 K0.00", "2040/2010 10.00"}, nullptr},
        {"used-up lots are passed over",
         [](Example &e, PlanInput &in) {
             // With lot 41 marked as used up, the need of 10 × 1 / 5 = 2 falls to lot 52, at 2 ×
             // 2.30 = 4.60.
             e.lots[0].Pardpoz = true;
             in.recipe = {{100, 0, 11, {}, "Miltai", 1, 5}};
         },
         true, {"100 11 lot 52 2 x 2.3 = 4.60 part"}, {"2010 D0.00 K4.60", "2040 D4.60 K0.00", "2040/2010 4.60"}, nullptr},
        {"two products share a material's lots",
         [](Example &, PlanInput &in) {
             // Each product needs 5 × 4 / 5 = 4. Product 100 leaves 1 unit in lot 41, worth 10.00
             // - 8.00 = 2.00, and 101 takes it before moving to lot 52. Product 101 stands first
             // in the products, yet the takes begin with 100, as the recipe does.
             in.products = {{101, 5, "2040"}, {100, 5, "2040"}};
             in.recipe = {{100, 0, 11, {}, "Miltai", 4, 5}, {101, 0, 11, {}, "Miltai", 4, 5}};
         },
         true, {"100 11 lot 41 4 x 2 = 8.00 part", "101 11 lot 41 1 x 2 = 2.00 whole", "101 11 lot 52 3 x 2.3 = 6.90 part"},
         {"2010 D0.00 K16.90", "2040 D16.90 K0.00", "2040/2010 16.90"}, nullptr},
        {"no lots: one shortage of the whole need",
         [](Example &, PlanInput &in) { in.recipe = {{100, 0, 13, {}, "Druska", 1, 5}}; },
         false, {}, {}, "100 13 Druska 2.00"},
        {"10.00 for 3 units: the cent to the rounding debit account",
         [](Example &, PlanInput &in) {
             // 10.00 over 3 units gives a price of 3.33 and a value of 9.99. The missing 0.01 is
             // moved from the product's account to 6900, so debits still equal the credit of
             // 10.00.
             in.products = {{100, 3, "2040"}};
             in.recipe = {{100, 0, 11, {}, "Miltai", 5, 3}};
         },
         true, {"100 11 lot 41 5 x 2 = 10.00 whole"},
         {"2010 D0.00 K10.00", "2040 D9.99 K0.00", "6900 D0.01 K0.00", "2040/2010 10.00", "6900/2040 0.01"}, nullptr},
        {"zero lines and zero products take nothing",
         [](Example &, PlanInput &in) {
             // The product quantity of 0 makes both needs 0, even for the line with 2 a batch.
             // That is a valid plan with nothing in it, not a shortage.
             in.products = {{100, 0, "2040"}};
             in.recipe = {{100, 0, 11, {}, "Miltai", 0, 5}, {100, 0, 12, {}, "Cukrus", 2, 5}};
         },
         true, {}, {}, nullptr},
        {"lot 52 after the date: 3.00 short of material 11",
         [](Example &e, PlanInput &) { e.lots[1].Data = "2024.03.20"; },
         false, {}, {}, "100 11 Miltai 3.00"},
        {"an additional cost joins the product's value",
         [](Example &, PlanInput &in) {
             // The line with 1 in second place names an account instead of a material. It adds 10
             // × 1.5 / 5 = 3.00 to the 10.00 of material, takes no lot and is credited to its own
             // account.
             in.recipe = {{100, 0, 11, {}, "Miltai", 2.5, 5}, {100, 1, 0, "6900", "Darbas", 1.5, 5}};
         },
         true, {"100 11 lot 41 5 x 2 = 10.00 whole"},
         {"2010 D0.00 K10.00", "6900 D0.00 K3.00", "2040 D13.00 K0.00", "2040/2010 10.00", "2040/6900 3.00"}, nullptr},
    };
    for (const Case &c : cases) {
        // A new example for each case keeps one case's changes to the lots out of the next.
        Example e;
        PlanInput in = e.input();
        c.change(e, in);
        const LotPlan p = production::PlanMaterialLots(in, e.readers());
        EXPECT_EQ(p.ok, c.ok) << c.name;
        QStringList takes, lines;
        for (const char *t : c.takes) takes << t;
        for (const char *l : c.lines) lines << l;
        // A plan that falls short must hold no takes at all: with lot 52 dated too late, lot 41
        // could still give 5 of the 8, yet the shortage of 3.00 is all that is reported.
        EXPECT_EQ(takesOf(p), takes) << c.name;
        EXPECT_EQ(linesOf(p), lines) << c.name;
        if (c.shortage) {
            ASSERT_EQ(p.shortages.size(), 1u) << c.name;
            const auto &s = p.shortages[0];
            EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(s.product).arg(s.material).arg(s.name, s.quantity), c.shortage)
                << c.name;
        } else {
            EXPECT_TRUE(p.shortages.empty()) << c.name;
        }
    }
}

TEST(LotPlan, ABatchOfZeroStopsThePlanAndEveryRunStartsProductsAtZero) {
    Example e;
    PlanInput in = e.input();
    // The need is divided by the batch size, so a batch of 0 has no answer. The plan names the
    // product and drops everything, even the takes that the first recipe line could have made.
    in.recipe[1].Kiekis1 = 0;
    LotPlan p = production::PlanMaterialLots(in, e.readers());
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.badBatchProduct, 100);
    EXPECT_TRUE(p.takes.empty());

    in = e.input();
    // Values left over from an earlier run. With a need of 0 nothing would overwrite them by
    // chance, so the zeros below show that the plan clears them itself.
    in.products[0].Kaina = 5;
    in.products[0].Suma = 50;
    in.recipe = {{100, 0, 11, {}, "Miltai", 0, 5}};
    p = production::PlanMaterialLots(in, e.readers());
    EXPECT_TRUE(p.ok);
    EXPECT_DOUBLE_EQ(p.products[0].Kaina, 0);
    EXPECT_DOUBLE_EQ(p.products[0].Suma, 0);
}

TEST(LotPlan, ManyShortagesAreAllListed) {
    Example e;
    PlanInput in = e.input();
    in.recipe.clear();
    // None of the materials 1000 to 1399 has a lot, so each adds its own shortage; the plan must
    // not stop at the first.
    for (int m = 1000; m < 1400; ++m) in.recipe.push_back({100, 0, m, {}, "X", 1, 5});
    const LotPlan p = production::PlanMaterialLots(in, e.readers());
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.shortages.size(), 400u);
}

}  // namespace

// ---- over the stored lots: the lot engine's read side gives the issuing
// department's open lots of each material in the lot key's order.

namespace {

class StoredLotPlan : public testsupport::SessionCompanyFixture {};

TEST_F(StoredLotPlan, TheWorkedExampleOverPrekJud) {
    using testsupport::InsertRow;
    const QString lots = QStringLiteral("PrekJud.db");
    // An account is found in two steps: goods point to a group through LNr, and the group's row
    // holds the purchase account. Materials 11 and 12 lead to 2010 and product 100 to 2040.
    InsertRow(dataFolder(), "Lentyna.db", {{"Lnr", 1}, {"PirkSa", "2010"}, {"Poz", "S"}});
    InsertRow(dataFolder(), "Lentyna.db", {{"Lnr", 2}, {"PirkSa", "2040"}, {"Poz", "S"}});
    for (const auto &[code, group] : {std::pair{100, 2}, std::pair{11, 1}, std::pair{12, 1}})
        InsertRow(dataFolder(), "prekes.db", {{"PrKodas", code}, {"LNr", group}});
    const struct {
        int dept, goods;
        const char *date;
        int number;
        double qty, price, sum, issuedQty, issuedSum;
        bool usedUp;
    } rows[] = {
        {1, 11, "2024.02.05", 52, 10, 2.30, 23.00, 0, 0, false},
        {1, 11, "2024.01.10", 41, 6, 2.00, 12.00, 1, 2.00, false},
        {1, 11, "2024.01.02", 39, 4, 1.00, 4.00, 4, 4.00, true},  // used up
        {1, 11, "2024.03.20", 53, 10, 2.50, 25.00, 0, 0, false},  // after the date
        {2, 11, "2024.01.01", 30, 100, 1.00, 100.00, 0, 0, false},  // another department
        {1, 12, "2024.03.01", 60, 6, 1.50, 9.00, 0, 0, false},
        {1, 12, "2024.01.20", 44, 3, 1.33, 4.00, 0, 0, false},
    };
    // The rows go in with lot 52 before 41 and lot 60 before 44, so taking the oldest first cannot
    // come from the order of insertion.
    for (const auto &r : rows)
        InsertRow(dataFolder(), lots,
                  {{"Pkodas", r.dept}, {"PrKodas", r.goods}, {"Data", r.date}, {"Dtipas", stock::kPurchaseLots},
                   {"Dnum", r.number}, {"Eilnr", 1}, {"Kiekis", r.qty}, {"Kaina", r.price}, {"Suma", r.sum},
                   {"PardKie", r.issuedQty}, {"PardSum", r.issuedSum}, {"PardPoz", r.usedUp}});
    PlanInput in;
    in.issuingDepartment = 1;
    in.date = "2024.03.15";
    // No rounding accounts are given here: 22.40 over 10 products is exactly 2.24, so no cent is
    // left to place.
    in.products = {{100, 10, "2040"}};
    in.recipe = {{100, 0, 11, {}, "Miltai", 4, 5}, {100, 0, 12, {}, "Cukrus", 2, 5}};
    // The same plan function as above, now with readers over the tables, so the takes must match
    // those of the example in memory.
    const LotPlan p = production::PlanMaterialLots(in, production::databasePlanReaders(dataFolder()));
    ASSERT_TRUE(p.ok);
    EXPECT_THAT(takesOf(p), testing::ElementsAre("100 11 lot 41 5 x 2 = 10.00 whole", "100 11 lot 52 3 x 2.3 = 6.90 part",
                                                 "100 12 lot 44 3 x 1.33 = 4.00 whole",
                                                 "100 12 lot 60 1 x 1.5 = 1.50 part"));
    // Checked as an assertion because the next lines index into the takes.
    ASSERT_EQ(p.takes.size(), 4u);
    EXPECT_EQ(p.takes[0].PrSask, "2010");
    EXPECT_EQ(p.takes[0].GamSask, "2040");
    EXPECT_DOUBLE_EQ(p.total, 22.40);
    EXPECT_DOUBLE_EQ(p.products[0].Kaina, 2.24);
}

}  // namespace
