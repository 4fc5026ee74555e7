// The stock movement over a period: which lines count in which phase and
// with what figures (a table of cases), the posting into the item, total and
// document rows, the empty rows removed, the totals, the worked example
// against the balance report and the lots, the statements under the
// query-plan check.
#include "stock/reports/report_fixture.h"

#include "core/text_helpers.h"
#include "platform/excel/workbook.h"
#include "stock/reports/movement_report_model.h"
#include "support/xlsx_reader.h"
#include "support/golden.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using stock::At601Row;
using stock::DocLine;
using stock::MovementPass;
using stock::MovementPhase;

// Totals are given as text padded on the left to 11 characters, so the expected amounts have to be
// padded the same way.
QString pad11(const char *amount) { return core::PadNumberLeft(QString::fromLatin1(amount), 11); }

// "-" marks a column without any value, which the report keeps apart from a posted 0.00.
QString mnum(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QStringLiteral("-"); }

// "Padal/PrGrupe/PrKodas/OpKodas/EilNr|Pavadinimas|seven values".
QStringList mtexts(const std::vector<At601Row> &rows) {
    QStringList out;
    for (const At601Row &r : rows) {
        QStringList v;
        for (const auto &x : r.v)
            v << mnum(x);
        // A difference that ends a hair below zero would print as "-0.00", so the sign is taken
        // off afterwards; real amounts such as -10.00 do not contain that text. Name and values go
        // into one arg() call, so a percent sign in a name is not taken for a marker.
        out << QStringLiteral("%1/%2/%3/%4/%5|%6|%7")
                   .arg(r.Padal)
                   .arg(r.PrGrupe)
                   .arg(r.PrKodas)
                   .arg(r.OpKodas)
                   .arg(r.EilNr)
                   .arg(r.Pavadinimas, v.join(u' '))
                   .replace(QStringLiteral("-0.00"), QStringLiteral("0.00"));
    }
    return out;
}

// Makes a confirmed line of goods 10 from document 7 in department 1, marked T on both line and
// header. The tests change just the fields they are about.
DocLine mline(const char *date, double quantity, double price, double amount) {
    DocLine l;
    l.goods = 10;
    l.date = stock::dateNumber(QString::fromLatin1(date));
    l.number = 7;
    l.headDepartment = 1;
    l.lineMark = stock::MarkT;
    l.headMark = stock::MarkT;
    l.quantity = quantity;
    l.price = price;
    l.amount = amount;
    // The line keeps only a pointer to the texts, so they are static and stay valid after the
    // function returns.
    static const stock::DocTexts texts{QStringLiteral("UAB Kitas"), QStringLiteral("T-7")};
    l.texts = &texts;
    return l;
}

class MovementReportTest : public reporttest::ReportCompany {};

TEST_F(MovementReportTest, TheWorkedExampleClosesAtTheBalanceAndTheLots) {
    workedExample();
    stock::StockMovementReport r(movementParams());
    r.Calculate();
    // The quantity row reads 10 + 1 - 4 - 1 + 0 = 6 and the amount row 21.00 + 2.10 - 8.40 - 2.10
    // + 0.00 = 12.60. Profit stands beside them and does not enter the closing balance. The last
    // row of an item, with OpKodas 50, is blank.
    EXPECT_THAT(mtexts(r.rows()),
                // The price row opens at the purchase line's unit price 2.00 (its
                // amount 21.00 / 10 carries the additional costs); later
                // movements average: 23.10 / 11, 14.70 / 7, 12.60 / 6.
                testing::ElementsAre("0/0/10/0/1|10|10.00 1.00 4.00 1.00 0.00 - 6.00",
                                     "0/0/10/0/2|      Varžtai,  vnt|2.00 2.10 2.10 2.10 0.00 - 2.10",
                                     "0/0/10/0/3|Iš viso:|21.00 2.10 8.40 2.10 0.00 3.60 12.60", "0/0/10/50/1||- - - - - - -"));
    const QStringList totals = {r.totalText(stock::McPradLikutis), r.totalText(stock::McPirkimai),
                                r.totalText(stock::McPardavimai), r.totalText(stock::McNurasymai),
                                r.totalText(stock::McVJudejimas), r.totalText(stock::McPelnas),
                                r.totalText(stock::McGalLikutis)};
    EXPECT_EQ(totals, QStringList({pad11("21.00"), pad11("2.10"), pad11("8.40"), pad11("2.10"), pad11("0.00"),
                                   pad11("3.60"), pad11("12.60")}));
    EXPECT_EQ(r.caption(), QStringLiteral("Atsargų judėjimas nuo 2024.02.01 d. iki 2024.03.31 d."));
    EXPECT_EQ(r.openingLabel(), QStringLiteral("LIKUTIS 2024.01.31 d."));
    EXPECT_EQ(r.closingLabel(), QStringLiteral("LIKUTIS 2024.03.31 d."));
    EXPECT_EQ(r.salesCaption(), QStringLiteral("Pardavimai (savikaina) "));

    // The same stock is reached by three routes: the movements posted here, the balance report on
    // the last day of the period, and what remains in the lots. A change that moves one of them
    // alone fails here.
    stock::StockBalanceReport balance(balanceParams("2024.03.31"));
    balance.CalculateBalances();
    // Row 2 is the amount row and row 0 the quantity row. The amounts are compared with a
    // tolerance because they come from sums of fractions added up in a different order.
    EXPECT_NEAR(*r.rows()[2].v[stock::McGalLikutis], balance.rows().front().Suma, 1e-9);
    EXPECT_DOUBLE_EQ(*r.rows()[0].v[stock::McGalLikutis], *balance.rows().front().Kiekis);
    const auto [q, s] = lotsRemaining();
    EXPECT_DOUBLE_EQ(q, 6);
    EXPECT_NEAR(s, 12.60, 1e-9);
}

TEST_F(MovementReportTest, DocumentsOfBothPhasesAndTheSalePriceMode) {
    workedExample();
    stock::MovementParams p = movementParams();
    // Detail 2 adds the document rows below the item. Their first three columns hold quantity,
    // price and amount of the document instead of opening, purchases and sales, and a sale puts
    // its profit in the sixth.
    p.detail = 2;
    // Sales are now valued at 4 x 3.00 = 12.00 instead of the cost of 8.40. The closing amount
    // becomes 21.00 + 2.10 - 12.00 - 2.10 = 9.00 and its price 9.00 / 6 = 1.50, while the profit
    // stays 3.60.
    p.salePrices = true;
    p.supplierNumbers = true;
    stock::StockMovementReport r(p);
    r.Calculate();
    const QString pad(18, u' ');
    // OpKodas orders the documents within the item: 10 and 11 are purchases before and in the
    // period, 21 a sale, 31 a write-off and 41 a movement. The internal movement gives two rows,
    // -2 for the sender and +2 for the receiver, so the item's movement column is 0.00.
    EXPECT_THAT(mtexts(r.rows()),
                testing::ElementsAre(
                    "0/0/10/0/1|10|10.00 1.00 4.00 1.00 0.00 - 6.00",
                    "0/0/10/0/2|      Varžtai,  vnt|2.00 2.10 3.00 2.10 0.00 - 1.50",
                    "0/0/10/0/3|Iš viso:|21.00 2.10 12.00 2.10 0.00 3.60 9.00",
                    "0/0/10/10/1| Pi.T-1 :  2024.01.05 [1] UAB Tiekėjas|10.00 2.00 21.00 - - - -",
                    "0/0/10/11/1| Pi.T-2 :  2024.02.20 [1] UAB Tiekėjas|1.00 2.10 2.10 - - - -",
                    "0/0/10/21/1| Pa.S-1 :  2024.02.10 [1] UAB Pirkėjas|4.00 3.00 12.00 - - 3.60 -",
                    QStringLiteral("0/0/10/31/1|  %1Nu.1 : 2024.03.01 [1]|1.00 2.10 2.10 - - - -").arg(QString(16, u' ')),
                    QStringLiteral("0/0/10/41/1|  %1VJ.1 : 2024.03.05 [1->2]|-2.00 2.10 -4.20 - - - -").arg(QString(16, u' ')),
                    QStringLiteral("0/0/10/41/2|  %1VJ.1 : 2024.03.05 [2<-1]|2.00 2.10 4.20 - - - -").arg(QString(16, u' ')),
                    "0/0/10/50/1||- - - - - - -"));
    (void)pad;
    EXPECT_EQ(r.salesCaption(), QStringLiteral("Pardavimai (pard. kaina) "));
}

// Checks the rules on lines made in memory, without a company or database. Each case starts from
// one ordinary line and ordinary rules, changes little, and lists the moves that must come out; an
// empty list means the line does not count.
TEST(MovementRules, WhichLinesCountInWhichPhase) {
    stock::MovementRules base;
    // The opening date is the day before the period starts, so a line falls either into the
    // opening or into the period and is not counted twice.
    base.openingDate = 20240131;
    base.periodStart = 20240201;
    base.periodEnd = 20240331;
    base.texts = true;
    struct Case {
        const char *name;
        MovementPass pass;
        MovementPhase phase;
        // Edits the default line: 10 at 2.00 for 20.00, dated 2024.03.01 in department 1.
        std::function<void(DocLine &)> change;
        // Edits a copy of the base rules after the phase is set, for instance to limit the
        // departments or to switch to sale prices.
        std::function<void(stock::MovementRules &)> rule;
        // department column column-q column-a balance-q balance-a price profit per move
        QStringList expected;
    };
    const auto same = [](stock::MovementRules &) {};
    // Column numbers follow MovementColumn: 1 purchases, 2 sales, 3 write-offs, 4 internal
    // movement. The column and the balance have separate signs: a sale of 3 adds 3 to its column
    // and takes 3 from the balance, whereas a movement posts the same sign to both.
    const auto moves = [](const std::vector<stock::StockMove> &ms) {
        QStringList out;
        for (const auto &m : ms)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(m.department)
                       .arg(m.column)
                       .arg(m.columnQuantity)
                       .arg(m.columnAmount)
                       .arg(m.balanceQuantity)
                       .arg(m.balanceAmount)
                       .arg(m.price)
                       .arg(m.profit ? QString::number(*m.profit) : QStringLiteral("-"));
        return out;
    };
    // Amounts are rounded to cents before posting: with costs 20 + 1.004 gives 21, and a sale at
    // cost gives 3 x 2.1049 = 6.3147, so 6.31. Additional costs raise the amount but not the
    // price, and a return leaves them out. The purchase and write-off cases need a proper header
    // mark, whereas a movement with marked lines counts under a blank header. A sender of -99
    // stands for a balance carried forward, so no outflow is posted. A department range is applied
    // to each side of a movement on its own.
    const Case cases[] = {
        {"a line on the opening date belongs to the opening", MovementPass::Purchases, MovementPhase::Opening,
         [](DocLine &l) { l.date = 20240131; }, same, {"1 1 10 20 10 20 2 -"}},
        {"not to the period", MovementPass::Purchases, MovementPhase::Period,
         [](DocLine &l) { l.date = 20240131; }, same, {}},
        {"the period start", MovementPass::Purchases, MovementPhase::Period,
         [](DocLine &l) { l.date = 20240201; }, same, {"1 1 10 20 10 20 2 -"}},
        {"the period end", MovementPass::Purchases, MovementPhase::Period,
         [](DocLine &l) { l.date = 20240331; }, same, {"1 1 10 20 10 20 2 -"}},
        {"after the period", MovementPass::Purchases, MovementPhase::Period,
         [](DocLine &l) { l.date = 20240401; }, same, {}},
        {"a purchase with costs", MovementPass::Purchases, MovementPhase::Period,
         [](DocLine &l) { l.costShare = 1.004; }, same, {"1 1 10 21 10 21 2 -"}},
        {"a purchase return lowers the stock by PrSuma only", MovementPass::Purchases, MovementPhase::Period,
         [](DocLine &l) { l.costShare = 1; l.amount = 20.004; l.returnTerm = true; }, same, {"1 1 -10 -20 -10 -20 2 -"}},
        {"a purchase confirmed only on its line", MovementPass::Purchases, MovementPhase::Period,
         [](DocLine &l) { l.headMark = stock::MarkBlank; }, same, {}},
        {"a sale at cost", MovementPass::Sales, MovementPhase::Period,
         [](DocLine &l) { l.quantity = 3; l.price = 2.1049; l.salePrice = 3; l.amount = 9; l.profit = 2.6853; }, same,
         {"1 2 3 6.31 -3 -6.31 2.1049 2.69"}},
        {"a sale at the sale price", MovementPass::Sales, MovementPhase::Period,
         [](DocLine &l) { l.quantity = 3; l.price = 2.1049; l.salePrice = 3; l.amount = 9.004; l.profit = 2.6853; },
         [](stock::MovementRules &r) { r.salePrices = true; }, {"1 2 3 9 -3 -9 3 2.69"}},
        {"a sale with a return's term: negated, its profit as stored", MovementPass::Sales, MovementPhase::Period,
         [](DocLine &l) { l.quantity = 1; l.price = 2; l.amount = 3; l.profit = -1; l.returnTerm = true; }, same,
         {"1 2 -1 -2 1 2 2 -1"}},
        {"a sales return document", MovementPass::Sales, MovementPhase::Period,
         [](DocLine &l) { l.returnDocument = true; }, same, {}},
        {"a sales line flagged 3", MovementPass::Sales, MovementPhase::Period, [](DocLine &l) { l.notStocked = true; },
         same, {}},
        {"a write-off takes its header's department", MovementPass::WriteOffs, MovementPhase::Period,
         [](DocLine &l) { l.lineDepartment = 4; }, same, {"1 3 10 20 -10 -20 2 -"}},
        {"a write-off whose header is not exactly T", MovementPass::WriteOffs, MovementPhase::Period,
         [](DocLine &l) { l.headMark = stock::MarkOther; }, same, {}},
        {"a movement 3 to 5 with the range 3-3 posts only the outflow", MovementPass::Movements,
         MovementPhase::Period, [](DocLine &l) { l.sender = 3; l.receiver = 5; },
         [](stock::MovementRules &r) { r.departments = {3, 3, true}; }, {"3 4 -10 -20 -10 -20 2 -"}},
        {"both sides, the sender first", MovementPass::Movements, MovementPhase::Period,
         [](DocLine &l) { l.sender = 3; l.receiver = 5; }, same, {"3 4 -10 -20 -10 -20 2 -", "5 4 10 20 10 20 2 -"}},
        {"a balance carried forward", MovementPass::Movements, MovementPhase::Opening,
         [](DocLine &l) { l.date = 20231231; l.sender = -99; l.receiver = 5; }, same, {"5 4 10 20 10 20 2 -"}},
        {"carried forward outside the range", MovementPass::Movements, MovementPhase::Period,
         [](DocLine &l) { l.sender = -99; l.receiver = 5; }, [](stock::MovementRules &r) { r.departments = {1, 1, true}; },
         {}},
        {"a header without a mark, its lines marked", MovementPass::Movements, MovementPhase::Period,
         [](DocLine &l) { l.sender = 1; l.receiver = 2; l.headMark = stock::MarkBlank; },
         [](stock::MovementRules &r) { r.departments = {2, 2, true}; }, {"2 4 10 20 10 20 2 -"}},
        {"no marks at all", MovementPass::Movements, MovementPhase::Period,
         [](DocLine &l) { l.sender = 1; l.receiver = 2; l.headMark = stock::MarkBlank; l.lineMark = stock::MarkBlank; }, same, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocLine l = mline("2024.03.01", 10, 2, 20);
        c.change(l);
        // Each case works on its own copies of the line and the rules, so one case cannot affect
        // the next.
        stock::MovementRules r = base;
        r.phase = c.phase;
        c.rule(r);
        EXPECT_EQ(moves(stock::stockMoves(c.pass, l, r)), c.expected);
    }
    // A balance carried forward has no sending department, so the document text names UL as the
    // source and shows the receiver 4 first.
    DocLine l = mline("2024.03.01", 5, 2, 10);
    l.sender = -99;
    l.receiver = 4;
    l.number = 17;
    base.phase = MovementPhase::Period;
    EXPECT_EQ(stock::stockMoves(MovementPass::Movements, l, base).front().text,
              QStringLiteral("  ") + QString(14, u' ') + QStringLiteral("VJ.17 : 2024.03.01 [4<-UL]"));
}

// Feeds chosen lines straight into MovementRows, without documents in the database, so that a test
// controls exactly which pass posts what.
class MovementRowsTest : public reporttest::ReportCompany {
protected:
    // Goes through the passes with one item of goods group 5 and returns the sorted rows. A line
    // is tagged with its pass, and its date decides in which phase it counts.
    std::vector<At601Row> build(const stock::MovementParams &p,
                                const std::vector<std::tuple<MovementPass, DocLine>> &lines) {
        stock::MovementRows rows(p);
        stock::GoodsItem item{10, QStringLiteral("Varžtai"), QStringLiteral("vnt"), 5, QStringLiteral("Prekės")};
        // The opening comes before the period, and in both the order is purchases, sales,
        // write-offs, movements. The order affects the result, because the pass that first needs a
        // total row creates it and shapes its name.
        for (MovementPhase phase : {MovementPhase::Opening, MovementPhase::Period})
            for (MovementPass pass : {MovementPass::Purchases, MovementPass::Sales, MovementPass::WriteOffs,
                                      MovementPass::Movements}) {
                // The same lines are handed over in both phases, and the rules pick those whose
                // date fits. A pass without lines is still called, with an empty list.
                std::vector<DocLine> own;
                for (const auto &[ps, l] : lines)
                    if (ps == pass)
                        own.push_back(l);
                rows.pass(pass, phase, item, own);
            }
        return rows.takeSorted();
    }
};

// The first movement of an item in the period makes its rows: the price row
// takes the line's unit price in the column and the closing balance, the
// amount row the amount with the additional costs; a second movement
// averages the price row (amount / quantity).
TEST_F(MovementRowsTest, ANewItemsPriceRowTakesTheLinesUnitPrice) {
    // With its costs the purchase comes to 20.00 + 1.00 = 21.00, so an averaged price would be
    // 2.10. The expected 2.00 shows that the first posting takes the line's own price.
    DocLine bought = mline("2024.02.05", 10, 2.00, 20.00);
    bought.costShare = 1.00;
    DocLine written = mline("2024.02.06", 1, 2.10, 2.10);
    struct Case {
        const char *name;
        std::vector<std::tuple<MovementPass, DocLine>> lines;
        QStringList expected;
    };
    // In the second case the closing price is averaged anew, while the purchase column keeps 2.00
    // because nothing more is posted to it.
    const Case cases[] = {
        {"a purchase with its costs",
         {{MovementPass::Purchases, bought}},
         {"0/0/10/0/1|10|- 10.00 - - - - 10.00", "0/0/10/0/2|      Varžtai,  vnt|- 2.00 - - - - 2.00",
          "0/0/10/0/3|Iš viso:|- 21.00 - - - - 21.00", "0/0/10/50/1||- - - - - - -"}},
        // 21.00 - 2.10 = 18.90 for 9: 2.10.
        {"then a write-off",
         {{MovementPass::Purchases, bought}, {MovementPass::WriteOffs, written}},
         {"0/0/10/0/1|10|- 10.00 - 1.00 - - 9.00", "0/0/10/0/2|      Varžtai,  vnt|- 2.00 - 2.10 - - 2.10",
          "0/0/10/0/3|Iš viso:|- 21.00 - 2.10 - - 18.90", "0/0/10/50/1||- - - - - - -"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mtexts(build(movementParams(), c.lines)), c.expected);
    }
}

TEST_F(MovementRowsTest, AQuantityOfExactlyTheThresholdDivides) {
    // The closing price is amount / quantity only from a quantity of 0.01 up; below that it is 0,
    // so that a tiny remainder does not produce a huge price.
    stock::MovementParams p = movementParams();
    struct Case {
        double sold;
        const char *closingPrice;
    };
    // 0.03 bought for 0.09; selling leaves 0.01 (divides: 3.00) or 0.005 (price 0).
    for (const Case &c : {Case{0.02, "3.00"}, Case{0.025, "0.00"}}) {
        SCOPED_TRACE(c.sold);
        // The sale's own amount is 0 because at cost the value is quantity x price: 0.02 x 3 =
        // 0.06 leaves 0.03 for 0.01, a price of 3.00. In binary 0.03 - 0.02 comes out slightly
        // under 0.01, so a plain comparison of that difference would take the wrong branch.
        const auto rows = build(p, {{MovementPass::Purchases, mline("2024.02.05", 0.03, 3, 0.09)},
                                    {MovementPass::Sales, mline("2024.02.06", c.sold, 3, 0)}});
        EXPECT_EQ(mnum(rows[1].v[stock::McGalLikutis]), QString::fromLatin1(c.closingPrice));
    }
}

TEST_F(MovementRowsTest, TotalRowsOfGroupsAndDepartments) {
    // The write-off falls into the period, while the purchase and the movement in January make up
    // the opening: 20.00 bought in department 1, of which 8.00 goes to department 2.
    DocLine out = mline("2024.02.10", 1, 2, 2);  // written off in department 1
    DocLine moved = mline("2024.01.10", 4, 2, 8);
    moved.sender = 1;
    moved.receiver = 2;
    const std::vector<std::tuple<MovementPass, DocLine>> lines = {
        {MovementPass::WriteOffs, out}, {MovementPass::Movements, moved},
        {MovementPass::Purchases, mline("2024.01.05", 10, 2, 20)}};
    struct Case {
        int grouping, detail;
        QStringList expected;
    };
    // Grouping 1 totals by goods group and 2 by department; detail 0 leaves just the total rows
    // and detail 1 adds the item rows. In the group total the movement cancels out: 20.00 - 2.00 =
    // 18.00. By department the opening splits into 20.00 - 8.00 = 12.00 and 8.00, and the
    // write-off lowers only department 1, to 10.00.
    const Case cases[] = {
        {1, 0, {"0/5/0/0/0|5  PREKĖS|20.00 - - 2.00 - - 18.00"}},  // made by the purchase pass: unpadded
        {2, 0,
         {"1/0/0/0/0|1  SANDĖLIS|12.00 - - 2.00 - - 10.00", "2/0/0/0/0|2  PARDUOTUVĖ|8.00 - - - - - 8.00"}},
        {2, 1,
         {"1/0/0/0/0|1  SANDĖLIS|12.00 - - 2.00 - - 10.00", "1/0/10/0/1|10|6.00 - - 1.00 - - 5.00",
          "1/0/10/0/2|      Varžtai,  vnt|2.00 - - 2.00 - - 2.00", "1/0/10/0/3|Iš viso:|12.00 - - 2.00 - - 10.00",
          "1/0/10/50/1||- - - - - - -", "2/0/0/0/0|2  PARDUOTUVĖ|8.00 - - - - - 8.00", "2/0/10/0/1|10|4.00 - - - - - 4.00",
          "2/0/10/0/2|      Varžtai,  vnt|2.00 - - - - - 2.00", "2/0/10/0/3|Iš viso:|8.00 - - - - - 8.00",
          "2/0/10/50/1||- - - - - - -"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("grouping %1 detail %2").arg(c.grouping).arg(c.detail).toStdString());
        stock::MovementParams p = movementParams();
        p.grouping = c.grouping;
        p.detail = c.detail;
        EXPECT_EQ(mtexts(build(p, lines)), c.expected);
    }
    // A group total made by the write-off pass carries the padded number.
    stock::MovementParams p = movementParams();
    // The purchase is left out here, so the write-off pass is the first to need the group's row
    // and creates it with its own form of the name.
    p.grouping = 1;
    const auto rows = build(p, {{MovementPass::WriteOffs, out}});
    EXPECT_EQ(rows.front().Pavadinimas, QString(22, u' ') + QStringLiteral("5  PREKĖS"));
}

TEST_F(MovementReportTest, EmptyRowsRemovedPerDepartmentAndTheTotals) {
    // Goods 10: bought in 1 before the period, moved to 2 in it (zero in 1).
    // Goods 11: bought and sold before the period, nothing in it (empty).
    purchase(1, "2024.01.05", 10, 5, 2, 10, 0);
    // Inside the period the whole stock of goods 10 leaves department 1 for department 2, so the
    // two sides cancel out in an ungrouped report.
    movement(1, "2024.02.06", 10, 5, 2, 10, 1, 2);
    // Goods 11 is bought and sold out in January: its opening is zero and nothing follows, so all
    // its columns are zero.
    purchase(2, "2024.01.05", 11, 1, 1, 1, 0);
    sale(1, "2024.01.07", 11, 1, 1, 2, 2, 1);
    struct Case {
        int grouping;
        bool empty;
        QStringList expected;
        const char *closing;  // the closing total
    };
    // Ungrouped, the movement column shows 5 - 5 = 0.00. By department it is -10.00 in 1 and 10.00
    // in 2, and the closing price of department 1 is 0.00 because no quantity is left to divide
    // by. An item counts as empty only if all its columns are, so a closing of zero alone does not
    // remove it.
    const Case cases[] = {
        {0, false,
         {"0/0/10/0/1|10|5.00 - - - 0.00 - 5.00", "0/0/10/0/2|      Varžtai,  vnt|2.00 - - - 0.00 - 2.00",
          "0/0/10/0/3|Iš viso:|10.00 - - - 0.00 - 10.00", "0/0/10/50/1||- - - - - - -"},
         "10.00"},
        // Department 1's goods 10 is not empty (its opening and movement); both stay.
        {2, false,
         {"1/0/0/0/0|1  SANDĖLIS|10.00 - - - -10.00 - 0.00", "1/0/10/0/1|10|5.00 - - - -5.00 - 0.00",
          "1/0/10/0/2|      Varžtai,  vnt|2.00 - - - 2.00 - 0.00", "1/0/10/0/3|Iš viso:|10.00 - - - -10.00 - 0.00",
          "1/0/10/50/1||- - - - - - -", "2/0/0/0/0|2  PARDUOTUVĖ|- - - - 10.00 - 10.00",
          "2/0/10/0/1|10|- - - - 5.00 - 5.00", "2/0/10/0/2|      Varžtai,  vnt|- - - - 2.00 - 2.00",
          "2/0/10/0/3|Iš viso:|- - - - 10.00 - 10.00", "2/0/10/50/1||- - - - - - -"},
         "10.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grouping);
        stock::MovementParams p = movementParams();
        p.grouping = c.grouping;
        p.showEmptyRows = c.empty;
        stock::StockMovementReport r(p);
        r.Calculate();
        EXPECT_EQ(mtexts(r.rows()), c.expected);
        // The closing total is 10.00 in both cases, although with departments the amount also
        // stands in the department's total row: it is counted once.
        EXPECT_EQ(r.totalText(stock::McGalLikutis), pad11(c.closing));
    }
    // Shown empty: goods 11 stays with its zero rows.
    stock::MovementParams p = movementParams();
    p.showEmptyRows = true;
    stock::StockMovementReport r(p);
    r.Calculate();
    // Two goods with three figure rows and one blank row each.
    EXPECT_EQ(r.rows().size(), 8u);
}

TEST_F(MovementReportTest, AnItemEmptyInOneDepartmentKeepsItsOtherDepartment) {
    // Department 1 bought 2 of goods 10 and moved them to 2 before the
    // period: its goods 10 rows are all zero, its goods 11 keeps it.
    purchase(1, "2024.01.05", 10, 2, 2, 4, 0);
    // Both documents are dated before the period, so in department 1 goods 10 opens at 2 - 2 = 0.
    // Removal has to look at goods and department together: by goods alone the rows in department
    // 2 would go as well, or those in department 1 would stay.
    movement(1, "2024.01.06", 10, 2, 2, 4, 1, 2);
    purchase(2, "2024.01.05", 11, 3, 1, 3, 0);
    stock::MovementParams p = movementParams();
    p.grouping = 2;
    p.detail = 1;
    stock::StockMovementReport r(p);
    r.Calculate();
    QStringList keys;
    for (const At601Row &row : r.rows())
        keys << QStringLiteral("%1/%2/%3").arg(row.Padal).arg(row.PrKodas).arg(row.EilNr);
    EXPECT_EQ(keys, QStringList({"1/0/0", "1/11/1", "1/11/2", "1/11/3", "1/11/1", "2/0/0", "2/10/1", "2/10/2", "2/10/3",
                                 "2/10/1"}));
}

TEST_F(MovementReportTest, ACancelAPeriodThatIsNoDateAndTheStatementsPlans) {
    workedExample();
    {
        stock::StockMovementReport r(movementParams());
        // After a stop the report has no totals, and totalText() returns an empty text rather than
        // 0.00, so a broken-off run cannot be read as an empty stock.
        reporttest::StopAt stop(1);
        r.Calculate(&stop);
        EXPECT_TRUE(r.cancelled());
        EXPECT_FALSE(r.totals());
        EXPECT_EQ(r.totalText(stock::McGalLikutis), QString());
    }
    stock::MovementParams bad = movementParams();
    // The month is 13 and the day 45; the text is converted in the constructor, which throws
    // before any calculation.
    bad.periodStart = QStringLiteral("2024.13.45");
    EXPECT_THROW(stock::StockMovementReport{bad}, core::ConvertError);

    // The value serves as both detail and grouping: item rows by goods group first, then document
    // rows by department.
    for (int detail : {1, 2}) {
        SCOPED_TRACE(detail);
        stock::MovementParams p = movementParams();
        p.detail = detail;
        p.grouping = detail;
        // The range spans all goods, so it selects the same documents as no range but goes through
        // the statements that carry a goods condition.
        p.goods = {-1, stock::kLargestInteger, true};
        std::vector<At601Row> ranged;
        {
            // With a goods range only Mter may be read whole. Without one, the wider list from
            // DocLineReader applies.
            testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});  // the terms read whole
            stock::StockMovementReport r(p);
            r.Calculate();
            ranged = r.rows();
            EXPECT_THAT(plans.violations(), testing::IsEmpty());
            // Guards the check itself: with no statements seen, the list of violations would be
            // empty too.
            EXPECT_GE(plans.statements(), 6);
        }
        p.goods = {};
        testsupport::QueryPlanCheck plans(dataFolder(), stock::DocLineReader::tablesReadWhole());
        stock::StockMovementReport r(p);
        r.Calculate();
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        // Both ways of reading must give the same rows, and the next line makes sure that they are
        // not merely both empty.
        EXPECT_EQ(mtexts(r.rows()), mtexts(ranged));
        EXPECT_FALSE(r.rows().empty());
    }
}

}  // namespace

namespace {

class MovementEdgesTest : public reporttest::ReportCompany {};

TEST_F(MovementEdgesTest, AnItemIsEmptyBelowOneCentInEveryColumn) {
    // Goods 10 ends the opening with 0.009 (all columns below 0.01: removed);
    // goods 11 with 0.01 (kept).
    purchase(1, "2024.01.05", 10, 1.009, 1, 0.004, 0);
    // The sale takes 1 from each stock, leaving 1.009 - 1 = 0.009 of goods 10 and 1.01 - 1 = 0.01
    // of goods 11. All amounts are below a cent, so the quantity alone decides whether the item
    // stays.
    sale(1, "2024.01.06", 10, 1, 0, 1, 1, 0.004);
    purchase(2, "2024.01.05", 11, 1.01, 1, 0.004, 0);
    sale(2, "2024.01.06", 11, 1, 0, 1, 1, 0.004);
    stock::StockMovementReport r(movementParams());
    r.Calculate();
    QStringList codes;
    for (const At601Row &row : r.rows())
        codes << QString::number(row.PrKodas);
    // What remains is goods 11 with its three figure rows and the blank one.
    EXPECT_EQ(codes, QStringList({"11", "11", "11", "11"}));
}

// Every row of the report's choices over documents with blanks, each figure
// to the last bit, against the rows the work table gave when every report
// was written to it and read back; all goods and a range of them alike.
TEST_F(MovementEdgesTest, EveryChoiceGivesTheRowsOfTheWorkTableOverBlanks) {
    blanksCompany();
    // Seventeen significant digits tell any two doubles apart, so a change in the order of
    // additions shows up here. A negative zero is written as plain 0, since the sign of zero
    // carries no meaning.
    const auto figure = [](const std::optional<double> &v) {
        return v ? QString::number(*v == 0 ? 0.0 : *v, 'g', 17) : QStringLiteral("-");
    };
    QString listing;
    struct Choice {
        int grouping, detail;
        bool salePrices, showEmpty, supplierNumbers;
        const char *from, *departments, *documentsFrom;
    };
    // The first nine rows but one and the tenth pair groupings 0 to 2 with details 0 to 2, while
    // the other fields vary along the way. The period ends on 2024.03.15 in all of them, so the
    // last choice starts after its own end.
    const Choice choices[] = {
        {0, 0, false, false, false, "2024.02.01", "", ""},
        {0, 1, true, false, false, "2024.02.01", "", ""},
        {0, 2, false, true, true, "2024.02.01", "", "2024.02.15"},
        {1, 0, false, false, false, "2024.02.01", "", ""},
        {1, 1, true, true, false, "2024.01.15", "", ""},
        {1, 2, false, false, false, "2024.02.01", "1-2", ""},
        {2, 0, false, true, false, "2024.02.01", "", ""},
        {2, 1, false, false, true, "2024.03.01", "2-3", ""},
        {2, 2, false, false, false, "2024.02.01", "", ""},
        {2, 2, true, true, true, "2024.01.01", "1", "2024.02.20"},
        {2, 2, false, false, false, "2024.03.31", "", ""},  // an inverted period
    };
    // The run over all goods must come first: it appends its rows to the listing, and the ranged
    // run is then compared with them.
    for (const Choice &c : choices)
        for (bool ranged : {false, true}) {
            stock::MovementParams p = movementParams(c.from, "2024.03.15");
            p.grouping = c.grouping;
            p.detail = c.detail;
            p.salePrices = c.salePrices;
            p.showEmptyRows = c.showEmpty;
            p.supplierNumbers = c.supplierNumbers;
            p.documentsFrom = QString::fromLatin1(c.documentsFrom);
            // A text without a hyphen splits into one part, which is then both first and last, so
            // "1" becomes the range 1 to 1. An empty text leaves the departments unrestricted.
            if (*c.departments) {
                const QStringList ends = QString::fromLatin1(c.departments).split(u'-');
                p.departments = {ends.first().toInt(), ends.last().toInt(), true};
            }
            if (ranged)
                p.goods = {-1, stock::kLargestInteger, true};
            stock::StockMovementReport r(p);
            r.Calculate();
            if (!ranged)
                listing += QStringLiteral("grouping %1, detail %2%3%4%5, from %6, departments '%7', documents from '%8'\n")
                               .arg(c.grouping)
                               .arg(c.detail)
                               .arg(c.salePrices ? QStringLiteral(", sale prices") : QString(),
                                    c.showEmpty ? QStringLiteral(", empty rows") : QString(),
                                    c.supplierNumbers ? QStringLiteral(", supplier numbers") : QString(),
                                    QString::fromLatin1(c.from), QString::fromLatin1(c.departments),
                                    QString::fromLatin1(c.documentsFrom));
            // Collects the line of column totals and then the rows of one run, so that both are
            // part of the comparison.
            QString rows;
            for (int col = 0; col < stock::McCount; ++col)
                rows += QStringLiteral(" %1").arg(r.totalText(stock::MovementColumn(col)).trimmed());
            rows += u'\n';
            for (const At601Row &row : r.rows()) {
                rows += QStringLiteral("  %1/%2/%3/%4/%5|%6|")
                            .arg(row.Padal)
                            .arg(row.PrGrupe)
                            .arg(row.PrKodas)
                            .arg(row.OpKodas)
                            .arg(row.EilNr)
                            .arg(row.Pavadinimas);
                for (const auto &x : row.v)
                    rows += figure(x) + u' ';
                rows += u'\n';
            }
            // The listing ends with the rows just appended for the same choice, so its tail of
            // equal length is what the ranged run must repeat. The heading line lies before that
            // tail and is not compared.
            if (ranged)
                EXPECT_EQ(rows, listing.mid(listing.size() - rows.size())) << c.grouping << "/" << c.detail;
            else
                listing += rows;
        }
    // The golden file holds only the runs without a goods range, because the ranged ones have
    // already been compared with them. Any intended change of a figure or a name means updating
    // that file.
    testsupport::expectMatchesGolden(listing, QStringLiteral("stock/movement_report_blanks.txt"));
}

TEST_F(MovementEdgesTest, AnEmptyStockHasOnlyItsTotals) {
    // A finished run without data gives 0.00 in the totals, unlike a cancelled one, whose totals
    // are empty texts.
    stock::StockMovementReport r(movementParams());
    r.Calculate();
    EXPECT_TRUE(r.rows().empty());
    EXPECT_EQ(r.totalText(stock::McGalLikutis), pad11("0.00"));
}

}  // namespace

namespace {

class EmptyWorkbooksTest : public reporttest::ReportCompany {};

TEST_F(EmptyWorkbooksTest, AnEmptyReportGivesItsHeadAndTotalsAtRowsEightAndNine) {
    stock::StockBalanceReport balance(balanceParams());
    balance.CalculateBalances();
    stock::StockMovementReport movement(movementParams());
    movement.Calculate();
    // The workbook is saved and read back from disk, so the checks cover the written file and not
    // just the sheets in memory.
    const QString path = work_.filePath(QStringLiteral("empty.xlsx"));
    excel::Workbook wb;
    stock::writeStockBalanceSheet(wb.addSheet(QStringLiteral("Atsargų likutis")), balance, false);
    stock::writeStockMovementSheet(wb.addSheet(QStringLiteral("Atsargų judėjimas")), movement);
    wb.save(path);
    testsupport::XlsxFile x(path);
    // The test stops here when the file cannot be read, since the sheets looked at below would not
    // be there.
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &b = x.sheet(0);
    EXPECT_EQ(b.cell("A5").text, QStringLiteral("Prekė/Padalinys"));
    // With no data rows between head and totals, the totals block begins in row 8. Longer reports
    // push it down, so these addresses fit the empty report alone.
    EXPECT_EQ(b.cell("A8").text, QStringLiteral("Pirkimai"));
    EXPECT_EQ(b.cell("E8").text, QStringLiteral("LIKUTIS"));
    // Zero totals must still be written as number cells, so that the sheet can calculate with
    // them; a text or a missing cell would fail the type check.
    EXPECT_EQ(b.cell("A9").type, testsupport::XlsxCell::Number);
    EXPECT_DOUBLE_EQ(b.cell("F8").number, 0);
    const testsupport::XlsxSheet &m = x.sheet(1);
    // The two sheets are laid out differently: the closing label is in column E of the balance but
    // in column F of the movement sheet, where it also carries the last date of the period.
    EXPECT_EQ(m.cell("A8").text, QStringLiteral("Pirkimai"));
    EXPECT_EQ(m.cell("D9").text, QStringLiteral("Pelnas"));
    EXPECT_EQ(m.cell("F8").text, QStringLiteral("LIKUTIS 2024.03.31 d."));
    EXPECT_EQ(m.cell("H8").type, testsupport::XlsxCell::Number);
}

}  // namespace
