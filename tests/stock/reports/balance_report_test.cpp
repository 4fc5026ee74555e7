// The stock balance at a date: which document lines count and how (a table
// of cases), the level rows of each grouping and detail level, the zero
// balances removed, the worked example against the lots, the statements
// under the query-plan check.
#include "stock/reports/report_fixture.h"

#include "core/text_helpers.h"
#include "platform/db/folder.h"
#include "support/query_plan_check.h"

#include <QCryptographicHash>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <limits>
#include <map>
#include <random>

namespace {

using stock::At600Row;
using stock::BalancePass;
using stock::DocLine;

// A total box: "0.00" padded to 10 (two blanks a missing character).
QString box(const char *amount) { return core::PadNumberLeft(QString::fromLatin1(amount), 10); }

// A missing figure prints as "-" and so stays distinct from a true zero, "0.0000". Group and
// department rows carry neither a quantity nor a price, and the expected texts rely on that
// difference.
QString num(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 4) : QStringLiteral("-"); }

// "Padal/PrGrupe/PrKodas/OpKodas/EilNr|Pavadinimas|Kiekis|Kaina|Suma|PrKodasTxt".
QStringList texts(const std::vector<At600Row> &rows) {
    QStringList out;
    // The names and figures go into one arg() call with several strings, which Qt replaces in a
    // single pass. A goods name that happens to contain something like "%8" is therefore not
    // filled in a second time.
    for (const At600Row &r : rows)
        out << QStringLiteral("%1/%2/%3/%4/%5|%6|%7|%8|%9|%10")
                   .arg(r.Padal)
                   .arg(r.PrGrupe)
                   .arg(r.PrKodas)
                   .arg(r.OpKodas)
                   .arg(r.EilNr)
                   .arg(r.Pavadinimas, num(r.Kiekis), num(r.Kaina), QString::number(r.Suma, 'f', 4), r.PrKodasTxt);
    return out;
}

// Gives a confirmed line of goods 10 in department 1 with a mark on both the line and the header;
// each test then changes just what it is about. The line's own department is not set here, which
// the rules read as blank, so the header's department 1 applies. The marks, number and partner are
// the same for each pass, as the pass is passed separately to the code under test.
DocLine line(const char *date, double quantity, double price, double amount) {
    DocLine l;
    l.goods = 10;
    // Dates are compared as whole numbers in the form yyyymmdd: the cases below set 20240331 and
    // 20240401 straight into this field.
    l.date = stock::dateNumber(QString::fromLatin1(date));
    l.number = 7;
    l.headDepartment = 1;
    l.lineMark = stock::MarkT;
    l.headMark = stock::MarkT;
    l.quantity = quantity;
    l.price = price;
    l.amount = amount;
    // The line holds a pointer to its texts, not a copy. They are static so that the pointer in
    // the returned line is still valid after this function ends.
    static const stock::DocTexts texts{QStringLiteral("UAB Kitas"), QString()};
    l.texts = &texts;
    return l;
}

// Adds nothing to the company fixture; its tests run the whole report, from the document tables in
// the data folder to the finished rows and totals.
class BalanceReportTest : public reporttest::ReportCompany {};

// The documents bring in 11 pieces for 23.10, sell 4 for 8.40 at cost and write off 1 for 2.10,
// and a movement shifts 2 between the departments. What is left is 11 - 4 - 1 = 6 pieces worth
// 23.10 - 8.40 - 2.10 = 12.60, an average of 2.10.
TEST_F(BalanceReportTest, TheWorkedExampleAgreesWithTheLots) {
    workedExample();
    {
        stock::StockBalanceReport r(balanceParams());
        r.CalculateBalances();
        EXPECT_THAT(texts(r.rows()),
                    testing::ElementsAre("0/0/10/0/0|Varžtai|6.0000|2.1000|12.6000|10"));
        // The totals exist only after a run that reached its end. Without them totalText gives an
        // empty string, so the five comparisons below would all fail for one and the same reason.
        ASSERT_TRUE(r.totals());
        EXPECT_EQ(r.totalText(stock::StockBalanceReport::Total::Purchases), box("23.10"));
        EXPECT_EQ(r.totalText(stock::StockBalanceReport::Total::Sales), box("8.40"));
        EXPECT_EQ(r.totalText(stock::StockBalanceReport::Total::WriteOffs), box("2.10"));
        EXPECT_EQ(r.totalText(stock::StockBalanceReport::Total::Movements), box("0.00"));
        EXPECT_EQ(r.totalText(stock::StockBalanceReport::Total::Balance), box("12.60"));
        // The lots are a second source for the same stock: the report adds up document lines,
        // while this reads what remains in the lots. Quantity and value have to agree between the
        // two.
        const auto [q, s] = lotsRemaining();
        EXPECT_DOUBLE_EQ(q, *r.rows().front().Kiekis);
        EXPECT_NEAR(s, r.rows().front().Suma, 1e-9);
    }
    stock::BalanceParams p = balanceParams();
    // Grouping 2 splits the stock by department, and the movement that cancelled out above now
    // matters. Department 1 has 11 - 4 - 1 - 2 = 4 pieces worth 8.40, department 2 has the 2
    // received worth 4.20, and together they give the 12.60 of the ungrouped report.
    p.grouping = 2;
    stock::StockBalanceReport byDepartments(p);
    byDepartments.CalculateBalances();
    EXPECT_THAT(texts(byDepartments.rows()),
                testing::ElementsAre("1/0/0/0/0|SANDĖLIS|-|-|8.4000|1", "1/0/10/0/0|Varžtai|4.0000|2.1000|8.4000|10",
                                     "2/0/0/0/0|PARDUOTUVĖ|-|-|4.2000|2", "2/0/10/0/0|Varžtai|2.0000|2.1000|4.2000|10"));
}

// The operation code in the row key puts the rows in order: documents of purchases, sales,
// write-offs and movements have 10, 20, 30 and 40, and the total of each comes right after them
// with 15, 25, 35 and 45. The last part of the key numbers the documents within one operation and
// is 0 on the item and total rows.
TEST_F(BalanceReportTest, OperationsAndDocumentsAtDetailThree) {
    workedExample();
    stock::BalanceParams p = balanceParams();
    p.detail = 3;
    // This date hides document rows but leaves the figures alone. The purchases show one document
    // of 1 piece, yet their total is 11 pieces, as the 10 bought in January are still counted.
    p.documentsFrom = QStringLiteral("2024.02.01");
    stock::StockBalanceReport r(p);
    r.CalculateBalances();
    EXPECT_THAT(texts(r.rows()),
                testing::ElementsAre(
                    "0/0/10/0/0|Varžtai|6.0000|2.1000|12.6000|10",
                    // The purchase of January counts but has no document row.
                    "0/0/10/10/1| Pi.2 :  2024.02.20 [1] UAB Tiekėjas|1.0000|2.1000|2.1000|",
                    "0/0/10/15/0|    Pirkimai (iš viso):|11.0000|2.1000|23.1000|",
                    "0/0/10/20/1| Pa.1 :  2024.02.10 [1] UAB Pirkėjas|4.0000|2.1000|8.4000|",
                    "0/0/10/25/0|    Pardavimai (iš viso):|4.0000|2.1000|8.4000|",
                    "0/0/10/30/1|                  Nu.1 :  2024.03.01 [1]|1.0000|2.1000|2.1000|",
                    "0/0/10/35/0|    Nurašymai (iš viso):|1.0000|2.1000|2.1000|",
                    "0/0/10/40/1|                  VJ.1 :  2024.03.05 [1->2]|-2.0000|2.1000|-4.2000|",
                    "0/0/10/40/2|                  VJ.1 :  2024.03.05 [1->2]|2.0000|2.1000|4.2000|",
                    // The two sides cancel: the last average stays.
                    "0/0/10/45/0|    Vid. judėjimas (iš viso):|0.0000|2.1000|0.0000|"));
}

// Tests the rules without a database: one line, one pass and one set of rules go in, and the
// entries that count towards the balance come out. A movement can give two entries, one for each
// department; the other passes give one or none.
TEST(BalanceRules, WhichLinesCountAndWithWhatFigures) {
    stock::BalanceRules rules;
    rules.date = 20240331;
    // Asks for the document's text in each entry too. The comparison here leaves it out, and the
    // next test checks it.
    rules.texts = true;
    struct Case {
        const char *name;
        BalancePass pass;
        // Changes the standard line, and the function after it changes the rules. Both get the
        // case's own copy, so a case states just what differs from a confirmed line of 10 x 2.00 =
        // 20.00.
        std::function<void(DocLine &)> change;
        std::function<void(stock::BalanceRules &)> rule;
        // department quantity price value balance-sign own-sign per entry; empty: does not count
        QStringList expected;
    };
    // Turns each entry into a short text, so that a failed case shows all six figures side by side
    // and an empty list stands for a line that does not count.
    const auto entries = [](const std::vector<stock::BalanceEntry> &es) {
        QStringList out;
        for (const auto &e : es)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(e.department)
                       .arg(e.quantity)
                       .arg(e.price)
                       .arg(e.value)
                       .arg(e.balanceSign)
                       .arg(e.ownSign);
        return out;
    };
    const auto none = [](DocLine &) {};
    // For cases that leave the rules as they are: the balance date 2024.03.31 and no limit on
    // departments.
    const auto same = [](stock::BalanceRules &) {};
    // The balance sign says how an entry changes the stock: -1 for sales, write-offs and the
    // sending side, 1 for purchases and the receiving side. A returned sale has quantity -10 with
    // sign -1, so it adds 10 back. A purchase is worth its amount plus costs, 20 + 1.004 giving
    // 21, but its return leaves the costs out and gives -20, not -21. A sale is valued from its
    // rounded cost, 3 x 2.10 = 6.30, not 3 x 2.1049.
    const Case cases[] = {
        {"a purchase on the balance date counts", BalancePass::Purchases,
         [](DocLine &l) { l.date = 20240331; l.costShare = 1.004; }, same, {"1 10 2 21 1 1"}},
        {"the day after does not", BalancePass::Purchases, [](DocLine &l) { l.date = 20240401; }, same, {}},
        {"unconfirmed line and header", BalancePass::Purchases,
         [](DocLine &l) { l.lineMark = stock::MarkBlank; l.headMark = stock::MarkBlank; }, same, {}},
        {"a mark on the header alone confirms", BalancePass::Purchases, [](DocLine &l) { l.lineMark = stock::MarkBlank; },
         same, {"1 10 2 20 1 1"}},
        {"a blank line department takes the header's", BalancePass::Sales, [](DocLine &l) { l.headDepartment = 2; },
         same, {"2 10 2 20 -1 1"}},
        {"a line department 0 written in stays 0", BalancePass::Sales,
         [](DocLine &l) { l.headDepartment = 2; l.lineDepartment = 0; }, same, {"0 10 2 20 -1 1"}},
        {"a department outside the range", BalancePass::Purchases, [](DocLine &l) { l.lineDepartment = 3; },
         [](stock::BalanceRules &r) { r.departments = {1, 2, true}; }, {}},
        {"a purchase return: minus PrSuma without the costs", BalancePass::Purchases,
         [](DocLine &l) { l.returnTerm = true; l.amount = 20.004; l.costShare = 1.00; }, same, {"1 -10 2 -20 1 1"}},
        {"a sale at its cost rounded to the price decimals, unrounded value", BalancePass::Sales,
         [](DocLine &l) { l.quantity = 3; l.price = 2.1049; }, same, {"1 3 2.1 6.3 -1 1"}},
        {"a sale with a return's payment term adds back", BalancePass::Sales, [](DocLine &l) { l.returnTerm = true; },
         same, {"1 -10 2 -20 -1 1"}},
        {"a sales return document counts through its purchase only", BalancePass::Sales,
         [](DocLine &l) { l.returnDocument = true; }, same, {}},
        {"a sales line flagged 3", BalancePass::Sales, [](DocLine &l) { l.notStocked = true; }, same, {}},
        {"a write-off line without its mark, header confirmed", BalancePass::WriteOffs,
         [](DocLine &l) { l.lineMark = stock::MarkBlank; }, same, {}},
        {"a write-off takes the header's department", BalancePass::WriteOffs,
         [](DocLine &l) { l.lineDepartment = 2; }, same, {"1 10 2 20 -1 1"}},
        {"a movement 3 to 5 with the range 3-3 sends only", BalancePass::Movements,
         [](DocLine &l) { l.sender = 3; l.receiver = 5; }, [](stock::BalanceRules &r) { r.departments = {3, 3, true}; },
         {"3 10 2 20 -1 -1"}},
        {"both sides, the sender first", BalancePass::Movements, [](DocLine &l) { l.sender = 3; l.receiver = 5; },
         same, {"3 10 2 20 -1 -1", "5 10 2 20 1 1"}},
        {"a balance carried forward has no sender", BalancePass::Movements,
         [](DocLine &l) { l.sender = -99; l.receiver = 5; }, same, {"5 10 2 20 1 1"}},
        {"a movement confirmed on its line alone", BalancePass::Movements,
         [](DocLine &l) { l.sender = 1; l.receiver = 2; l.headMark = stock::MarkBlank; },
         [](stock::BalanceRules &r) { r.departments = {2, 2, true}; }, {"2 10 2 20 1 1"}},
        {"a movement without marks", BalancePass::Movements,
         [](DocLine &l) { l.sender = 1; l.receiver = 2; l.headMark = stock::MarkBlank; l.lineMark = stock::MarkBlank; }, same, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocLine l = line("2024.03.01", 10, 2, 20);
        c.change(l);
        // A fresh copy for each case; otherwise a department range set by one case would still
        // limit the cases after it.
        stock::BalanceRules r = rules;
        c.rule(r);
        EXPECT_EQ(entries(stock::balanceEntries(c.pass, l, r)), c.expected);
    }
    (void)none;
}

// The text of a document row is built together with the entry and depends on the pass. Write-offs
// and movements show no partner, although the line used here has one; purchases show it last, so
// it is the part that a cut shortens.
TEST(BalanceRules, DocumentTexts) {
    stock::BalanceRules rules;
    rules.date = 20241231;
    rules.texts = true;
    DocLine l = line("2024.03.01", 1, 2, 2);
    l.number = 17;
    // The 14 blanks fit a number padded to nine characters with two blanks for each missing one:
    // 17 has two digits and lacks seven. This keeps the numbers roughly aligned in a proportional
    // font.
    EXPECT_EQ(stock::balanceEntries(BalancePass::WriteOffs, l, rules).front().text,
              QStringLiteral("  ") + QString(14, u' ') + QStringLiteral("Nu.17 :  2024.03.01 [1]"));
    // Sender -99 stands for a balance carried forward. It gives no sending entry, so the first
    // entry is already the receiver's, and the text shows UL in place of a department number.
    l.sender = -99;
    l.receiver = 4;
    EXPECT_EQ(stock::balanceEntries(BalancePass::Movements, l, rules).front().text,
              QStringLiteral("  ") + QString(14, u' ') + QStringLiteral("VJ.17 :  2024.03.01 [UL->4]"));
    // The line points to this object, so it has to stay alive until the last call that uses the
    // line. With 60 characters the name alone is longer than the row's limit.
    const stock::DocTexts longName{QString(60, u'x'), QString()};
    l.texts = &longName;
    EXPECT_EQ(stock::balanceEntries(BalancePass::Purchases, l, rules).front().text.size(), 50) << "cut at 50";
}

// From 1 to 8 decimals the threshold is one unit of the last decimal, for example 0.01 for 2.
// Outside that range, here 0 and 9, it falls back to 0.001; 0 decimals do not give a threshold of
// 1.
TEST(BalanceRules, ZeroThresholdsByPriceDecimals) {
    const std::pair<int, double> cases[] = {{0, 0.001}, {1, 0.1},     {2, 0.01},     {3, 0.001}, {4, 0.0001},
                                            {5, 1e-5},  {6, 1e-6},    {7, 1e-7},     {8, 1e-8},  {9, 0.001}};
    for (const auto &[decimals, threshold] : cases)
        EXPECT_DOUBLE_EQ(stock::zeroThreshold(decimals), threshold) << decimals;
}

// The quick r2 of amounts gives the very double r2 gives: amounts of whole
// cents (taken as they are), halves and near-halves (rounded through their
// text), signs, zeros, large and odd values, and a million of random ones.
TEST(BalanceRules, QuickCentsRoundingAgreesWithR2) {
    // Many of these have no exact binary form: 1.005 and 2.675 are stored slightly below the half
    // they seem to be, so rounding the stored number and rounding its decimal text can differ. The
    // others cover both zeros, sizes where a double no longer holds cents, a denormal, infinity
    // and not-a-number.
    std::vector<double> values = {0.0, -0.0, 0.01, -0.01, 0.1, 0.15, 1.005, 2.675, 0.125, -0.125, 1.115, 8.345,
                                  0.3 * 3, 0.1 + 0.2, 1e14 + 0.01, 9.99999999e14, 1e15, 1e16 + 2, 123456.785,
                                  4.35 * 100, 1.0 / 3, -2.5e-7, 5e-3, 0.004999999999999999, 1e-320,
                                  std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed gives the same numbers in each run, so a difference found once can be found
    // again.
    std::mt19937_64 random(50);
    // In cents, so the amounts reach one million either way, the same range as the plain random
    // values below.
    std::uniform_int_distribution<qint64> cents(-100'000'000, 100'000'000);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    for (int i = 0; i < 500'000; ++i) {
        // Four kinds in each round: a whole number of cents, which can take the quick way; an
        // arbitrary value; a sum of two amounts, which may miss a whole cent by a last bit; and
        // thousandths plus 0.0005, which puts values such as 1.0045 close to a half cent.
        values.push_back(double(cents(random)) / 100);
        values.push_back(any(random));
        values.push_back(double(cents(random)) / 100 + double(cents(random)) / 100);
        values.push_back(double(cents(random)) / 1000 + 0.0005);
    }
    int differ = 0;
    for (const double v : values) {
        // The bytes are compared because == would take 0.0 and -0.0 as equal. Not-a-number needs
        // the second test: it may differ in its bits and still be the same answer.
        const double want = stock::r2(v), got = stock::balanceR2(v);
        const bool same = std::memcmp(&want, &got, sizeof want) == 0 || (std::isnan(want) && std::isnan(got));
        // The counter goes up for each difference, but just the first four are written out. A
        // broken rounding could otherwise print hundreds of thousands of lines.
        if (!same && ++differ < 5)
            ADD_FAILURE() << std::setprecision(17) << v << ": " << got << " instead of " << want;
    }
    EXPECT_EQ(differ, 0);
}

// Gives lines directly to the class that builds the rows, so the grouping, averages and sorting
// are tested without the reading of documents or the removal of zero balances.
class BalanceRowsTest : public reporttest::ReportCompany {
protected:
    // Runs the four passes for goods 10 as the one item and takes the sorted rows at the end. A
    // pass without lines is still called, with an empty list.
    std::vector<At600Row> rows(const stock::BalanceParams &p, const std::vector<std::pair<BalancePass, DocLine>> &lines) {
        stock::BalanceRows b(p, dataFolder());
        // The 5 is the goods group. It becomes the second part of the row key under grouping 1,
        // where the group's name is shown in capitals.
        stock::GoodsItem item{10, QStringLiteral("Varžtai"), QStringLiteral("vnt"), 5, QStringLiteral("Prekės")};
        // The order of the passes is part of the result. The average price is carried from one
        // pass to the next, and a balance that drops to nearly zero keeps the last one: after the
        // purchases it is the purchase average that stays.
        for (BalancePass pass : {BalancePass::Purchases, BalancePass::Sales, BalancePass::WriteOffs,
                                 BalancePass::Movements}) {
            // Takes the lines of this pass in the order in which the test gave them.
            std::vector<DocLine> own;
            for (const auto &[ps, l] : lines)
                if (ps == pass)
                    own.push_back(l);
            b.pass(pass, item, own);
        }
        return b.takeSorted();
    }
};

TEST_F(BalanceRowsTest, LevelsOfEachGroupingAndDetail) {
    DocLine in = line("2024.01.05", 10, 2.00, 20.00);
    in.costShare = 1.00;
    // The amount is 0 on purpose to show that it is not used: the sale is worth 4 x 2.10 = 8.40,
    // from its cost.
    DocLine out = line("2024.02.10", 4, 2.10, 0);
    DocLine moved = line("2024.03.05", 2, 2.10, 4.20);
    moved.sender = 1;
    moved.receiver = 2;
    const std::vector<std::pair<BalancePass, DocLine>> lines = {
        {BalancePass::Purchases, in}, {BalancePass::Sales, out}, {BalancePass::Movements, moved}};
    struct Case {
        int grouping, detail;
        QStringList expected;
    };
    // Detail 0 gives the group or department rows alone, 1 adds the goods and 2 the totals of each
    // operation. Without grouping there is no row above the goods, so details 0 and 1 are the
    // same. In department 1 the value is 21.00 - 8.40 - 4.20 = 8.40. Department 2 has just the
    // movement, and an operation that did not occur there gets no total row.
    const Case cases[] = {
        {0, 0, {"0/0/10/0/0|Varžtai|6.0000|2.1000|12.6000|10"}},
        {0, 1, {"0/0/10/0/0|Varžtai|6.0000|2.1000|12.6000|10"}},
        {1, 0, {"0/5/0/0/0|PREKĖS|-|-|12.6000|5"}},
        {1, 1, {"0/5/0/0/0|PREKĖS|-|-|12.6000|5", "0/5/10/0/0|Varžtai|6.0000|2.1000|12.6000|10"}},
        {2, 0, {"1/0/0/0/0|SANDĖLIS|-|-|8.4000|1", "2/0/0/0/0|PARDUOTUVĖ|-|-|4.2000|2"}},
        {2, 2,
         {"1/0/0/0/0|SANDĖLIS|-|-|8.4000|1", "1/0/10/0/0|Varžtai|4.0000|2.1000|8.4000|10",
          "1/0/10/15/0|    Pirkimai (iš viso):|10.0000|2.1000|21.0000|",
          "1/0/10/25/0|    Pardavimai (iš viso):|4.0000|2.1000|8.4000|",
          "1/0/10/45/0|    Vid. judėjimas (iš viso):|-2.0000|2.1000|-4.2000|", "2/0/0/0/0|PARDUOTUVĖ|-|-|4.2000|2",
          "2/0/10/0/0|Varžtai|2.0000|2.1000|4.2000|10", "2/0/10/45/0|    Vid. judėjimas (iš viso):|2.0000|2.1000|4.2000|"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("grouping %1 detail %2").arg(c.grouping).arg(c.detail).toStdString());
        stock::BalanceParams p = balanceParams();
        p.grouping = c.grouping;
        p.detail = c.detail;
        EXPECT_EQ(texts(rows(p, lines)), c.expected);
    }
}

TEST_F(BalanceRowsTest, TheAveragePriceKeepsItsLastValueBelowTheThreshold) {
    // Price decimals 2: threshold 0.01; a balance of exactly 0.01 keeps the last average.
    stock::BalanceParams p = balanceParams();
    // After the sale 0.01 piece is left with a value of 3.03 - 2.00 = 1.03. Dividing them gives a
    // price of 103.00, which says nothing about the goods, so at the threshold the 3.00 from the
    // purchase stays. With four decimals the same balance is well above the threshold and the
    // division is made.
    const std::vector<std::pair<BalancePass, DocLine>> lines = {
        {BalancePass::Purchases, line("2024.01.05", 1.01, 3.00, 3.03)},
        {BalancePass::Sales, line("2024.02.10", 1, 2.00, 0)}};
    EXPECT_THAT(texts(rows(p, lines)), testing::ElementsAre("0/0/10/0/0|Varžtai|0.0100|3.0000|1.0300|10"));
    p.decimals.purchasePrice = 4;  // threshold 0.0001: 0.01 divides
    EXPECT_THAT(texts(rows(p, lines)), testing::ElementsAre("0/0/10/0/0|Varžtai|0.0100|103.0000|1.0300|10"));
}

// A balance can be zero in one department and not in another, so the removal has to work for each
// department. It takes away the goods row together with the operation rows under it, while the
// group or department row above stays, even with a value of zero.
TEST_F(BalanceReportTest, ZeroBalancesAreRemovedPerDepartmentAndGroup) {
    // Goods 10: 5 in, 5 moved from 1 to 2 (zero in 1, 5 in 2). Goods 11: in and out, zero.
    purchase(1, "2024.01.05", 10, 5, 2, 10, 0);
    // Moves all five pieces, so department 1 ends at zero while the whole company still has 5.
    movement(1, "2024.01.06", 10, 5, 2, 10, 1, 2);
    purchase(2, "2024.01.05", 11, 1.0005, 1, 1, 0);
    sale(1, "2024.01.07", 11, 1, 1, 2, 2, 1);
    struct Case {
        int grouping, detail;
        bool empty, allMoved;
        int decimals;
        const char *goods;
        QStringList expected;
    };
    // showAllMoved keeps goods that had documents but ended at zero. In its case goods 11 have
    // 0.0005 left worth 1.00 - 1.00 = 0; with four decimals the threshold is 0.0001, so the price
    // is worked out anew as 0 / 0.0005 = 0.
    const Case cases[] = {
        // 0.0005 is zero for the removal whatever the decimals.
        {0, 1, false, false, 4, "", {"0/0/10/0/0|Varžtai|5.0000|2.0000|10.0000|10"}},
        {0, 1, false, true, 4, "",
         {"0/0/10/0/0|Varžtai|5.0000|2.0000|10.0000|10", "0/0/11/0/0|Veržlės|0.0005|0.0000|0.0000|11"}},
        {1, 1, false, false, 2, "11", {"0/5/0/0/0|PREKĖS|-|-|0.0000|5"}},  // the group row stays
        // The item zero in department 1 keeps its rows in department 2.
        {2, 2, false, false, 2, "",
         {"1/0/0/0/0|SANDĖLIS|-|-|-0.0000|1", "2/0/0/0/0|PARDUOTUVĖ|-|-|10.0000|2",
          "2/0/10/0/0|Varžtai|5.0000|2.0000|10.0000|10", "2/0/10/45/0|    Vid. judėjimas (iš viso):|5.0000|2.0000|10.0000|"}},
        {2, 1, false, false, 2, "",
         {"1/0/0/0/0|SANDĖLIS|-|-|-0.0000|1", "2/0/0/0/0|PARDUOTUVĖ|-|-|10.0000|2",
          "2/0/10/0/0|Varžtai|5.0000|2.0000|10.0000|10"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("grouping %1 detail %2").arg(c.grouping).arg(c.detail).toStdString());
        stock::BalanceParams p = balanceParams();
        p.grouping = c.grouping;
        p.detail = c.detail;
        p.showEmptyRows = c.empty;
        p.showAllMoved = c.allMoved;
        p.decimals.purchasePrice = c.decimals;
        // An empty text sets no limit on the goods, and "11" alone means the range from 11 to 11.
        p.goods = stock::parseCodeRange(QString::fromLatin1(c.goods), -1, stock::kLargestInteger);
        stock::StockBalanceReport r(p);
        r.CalculateBalances();
        QStringList got = texts(r.rows());
        // Taking away as much as was added can leave a zero that prints with a minus sign. The
        // sign of a zero is not what this test is about, so it is dropped from both sides before
        // they are compared.
        got.replaceInStrings(QStringLiteral("|-0.0000|"), QStringLiteral("|0.0000|"));
        QStringList want = c.expected;
        want.replaceInStrings(QStringLiteral("|-0.0000|"), QStringLiteral("|0.0000|"));
        EXPECT_EQ(got, want);
    }
}

// The zero row of goods 11 has group 0 in its key although the goods belong to group 5. This is
// why it sorts before the row of group 5 and not under it.
TEST_F(BalanceReportTest, EmptyRowsAndGoodsOutsideTheStock) {
    purchase(1, "2024.01.05", 10, 5, 2, 10, 0);
    // No group 99 is put into the table, so these goods point to a group that does not exist.
    put(ddf::prekes::table_, {{"PrKodas", 13}, {"PrPav", "Be grupės"}, {"LNr", 99}});
    stock::BalanceParams p = balanceParams();
    p.showEmptyRows = true;
    p.grouping = 1;
    stock::StockBalanceReport r(p);
    r.CalculateBalances();
    // Goods 11 without purchases gets a zero row before the group rows; 12
    // (a group not stocked) and 13 (its group missing) never show.
    EXPECT_THAT(texts(r.rows()), testing::ElementsAre("0/0/11/0/0|Veržlės|0.0000|0.0000|0.0000|11",
                                                      "0/5/0/0/0|PREKĖS|-|-|10.0000|5",
                                                      "0/5/10/0/0|Varžtai|5.0000|2.0000|10.0000|10"));
}

// Each filter is typed as text, turned into a range and applied to the goods. The label repeats
// the range of goods and adds the articles right after it; a range of groups does not show in it,
// as the last case proves.
TEST_F(BalanceReportTest, FiltersLabelsAndACancel) {
    workedExample();
    purchase(3, "2024.01.05", 11, 3, 1, 3, 0);
    struct Case {
        const char *goods, *groups, *articles;
        QStringList codes;
        const char *label;
    };
    // The article text is split at its first '-', and the rest, with any further '-', is the upper
    // end: "U-V-10" runs from "U" to "V-10" and leaves goods 11 out. "V-11" becomes "V" to "11",
    // and as digits sort before letters that range is empty. Both goods are in group 5, so the
    // groups 6-9 give nothing.
    const Case cases[] = {
        {"", "", "", {"10", "11"}, "Prekių intervalas: Visos prekės."},
        {"11", "", "", {"11"}, "Prekių intervalas: 11 - 11"},
        {"11-10", "", "", {}, "Prekių intervalas: 11 - 10"},  // typed backwards: empty
        {"", "", "V-11", {}, "Prekių intervalas: Visos prekės.V-11"},  // split at '-': "V" to "11"
        {"", "", "U-W", {"10", "11"}, "Prekių intervalas: Visos prekės.U-W"},
        {"", "", "U-V-10", {"10"}, "Prekių intervalas: Visos prekės.U-V-10"},
        {"", "6-9", "", {}, "Prekių intervalas: Visos prekės."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        stock::BalanceParams p = balanceParams();
        // An end that is not typed takes the limits given here, -1 and the largest code. For
        // groups the upper limit is 32600.
        p.goods = stock::parseCodeRange(QString::fromLatin1(c.goods), -1, stock::kLargestInteger);
        p.groups = stock::parseCodeRange(QString::fromLatin1(c.groups), -1, 32600);
        p.articles = stock::parseArticleRange(QString::fromLatin1(c.articles));
        stock::StockBalanceReport r(p);
        r.CalculateBalances();
        QStringList codes;
        for (const At600Row &row : r.rows())
            codes << row.PrKodasTxt;
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(r.goodsLabel(), QString::fromUtf8(c.label));
    }
    // Half a range or a code that is not a number is an error for the caller to report; it is not
    // read as 0 or as "no limit", which would quietly give a report over other goods.
    for (const char *bad : {"a-5", "5-", "x"})
        EXPECT_THROW(stock::parseCodeRange(QString::fromLatin1(bad), -1, 32600), core::ConvertError) << bad;
    // The upper end is cut to ten characters, with no error.
    EXPECT_EQ(stock::parseArticleRange(QStringLiteral("A1-A9ZZZZZZZZZZ")).to, QStringLiteral("A9ZZZZZZZZ"));

    // A cancel at the first item: the partial rows, no totals, no removal.
    stock::StockBalanceReport r(balanceParams());
    // Stops the run at the first item. The total then reads as an empty text and not as "0.00", so
    // a stopped report cannot be taken for one of an empty stock.
    reporttest::StopAt stop(1);
    r.CalculateBalances(&stop);
    EXPECT_TRUE(r.cancelled());
    EXPECT_FALSE(r.totals());
    EXPECT_EQ(r.totalText(stock::StockBalanceReport::Total::Balance), QString());
}

// Two reports are calculated one after the other and read only then. If they shared their rows,
// the second run would have replaced the 6 pieces of the first by its own 10.
TEST_F(BalanceReportTest, TwoReportsKeepRowsOfTheirOwnAndNoWorkTable) {
    workedExample();
    // Taken before either report is made, so a table left behind by the constructor would be
    // noticed as well as one left by the calculation.
    const QStringList before = db::Folder::listTables(work_.path());
    auto a = std::make_unique<stock::StockBalanceReport>(balanceParams());
    // At the end of January just the first purchase counts: 10 pieces, with nothing yet sold,
    // written off or moved.
    stock::BalanceParams p = balanceParams("2024.01.31");
    stock::StockBalanceReport b(p);
    a->CalculateBalances();
    b.CalculateBalances();
    EXPECT_DOUBLE_EQ(*a->rows().front().Kiekis, 6);
    EXPECT_DOUBLE_EQ(*b.rows().front().Kiekis, 10);
    // The rows are the report's own: nothing is written to the work folder.
    EXPECT_EQ(db::Folder::listTables(work_.path()), before);
    // Destroys the first report before the second is read again, to show that the second does not
    // depend on anything the first one owned.
    a.reset();
    ASSERT_EQ(b.rowCount(), 1u);
    EXPECT_DOUBLE_EQ(*b.row(0).Kiekis, 10);
}

// The report has two ways to read the lines: through an index for a range of goods, and whole
// tables when no range is set. Each is checked against the tables it may read whole, and both have
// to give the same rows.
TEST_F(BalanceReportTest, EveryStatementReadsThroughAnIndexButTheWholeLineTablesForAllGoods) {
    workedExample();
    purchase(3, "2024.01.07", 11, 2, 1, 2, 0);
    // Detail 3 needs the texts of the documents as well, so its statements are checked separately
    // from those of detail 1.
    for (int detail : {1, 3}) {
        SCOPED_TRACE(detail);
        stock::BalanceParams p = balanceParams();
        p.detail = detail;
        // The range leaves nothing out, but it is marked as set. That is enough to choose the way
        // through the index while the rows stay comparable with those for all goods.
        p.goods = {-1, stock::kLargestInteger, true};
        std::vector<At600Row> ranged;
        {
            // The check watches the statements run while it exists. The inner block ends it before
            // the second check begins with a longer list of permitted tables.
            testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});  // the terms read whole
            stock::StockBalanceReport r(p);
            r.CalculateBalances();
            ranged = r.rows();
            EXPECT_THAT(plans.violations(), testing::IsEmpty());
            // Without this the check above would also pass if no statement had been seen.
            EXPECT_GE(plans.statements(), 6);
        }
        // All goods: the line and header tables read whole, the same rows.
        p.goods = {};
        // Here the reader itself names the tables it reads whole; a full read of any other table
        // still counts as a violation.
        testsupport::QueryPlanCheck plans(dataFolder(), stock::DocLineReader::tablesReadWhole());
        stock::StockBalanceReport r(p);
        r.CalculateBalances();
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        EXPECT_EQ(texts(r.rows()), texts(ranged));
        // At detail 3 goods 10 have 11 rows: the item, 2 + 1 + 1 + 2 documents and 4 totals. Goods
        // 11 have 3: the item, one purchase and its total.
        EXPECT_EQ(r.rows().size(), detail == 1 ? 2u : 14u);
    }
}

}  // namespace

namespace {

class BalanceEdgesTest : public reporttest::ReportCompany {};

// With four price decimals the threshold for the average price is 0.0001, below both balances left
// here. If the removal used that threshold, both goods would stay; the single row shows that it
// has a limit of its own.
TEST_F(BalanceEdgesTest, TheRemovalLimitIsAFixedThousandth) {
    // Goods 10 keeps 0.001, goods 11 keeps 0.0009: only 11 is removed.
    purchase(1, "2024.01.05", 10, 1.001, 1, 1.00, 0);
    sale(1, "2024.01.06", 10, 1, 1, 1, 1, 0);
    purchase(2, "2024.01.05", 11, 1.0009, 1, 1.00, 0);
    sale(2, "2024.01.06", 11, 1, 1, 1, 1, 0);
    stock::BalanceParams p = balanceParams();
    p.decimals.purchasePrice = 4;
    stock::StockBalanceReport r(p);
    r.CalculateBalances();
    ASSERT_EQ(r.rows().size(), 1u);
    EXPECT_EQ(r.rows().front().PrKodas, 10);
}

// Incomplete data must not stop the report: a department missing from the register still gets its
// row, with its number and an empty name, and a line without a header is left out.
TEST_F(BalanceEdgesTest, LinesWithoutHeadersUnknownDepartmentsAndAnEmptyStock) {
    {
        // A report with nothing to count still runs to its end, so its totals exist and read
        // "0.00", unlike those of a cancelled one.
        stock::StockBalanceReport empty(balanceParams());
        empty.CalculateBalances();
        EXPECT_TRUE(empty.rows().empty());
        EXPECT_EQ(empty.totalText(stock::StockBalanceReport::Total::Balance), box("0.00"));
    }
    purchase(1, "2024.01.05", 10, 5, 2, 10, 0, 7);  // department 7 is not in Padal.db
    // A sales line whose invoice header is gone.
    put(ddf::pard2::table_, {{"FaktNr", 99}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.01.06"}, {"PrKiekis", 1.0},
                             {"Savik", 2.0}, {"TPoz", "T"}});
    // Had the sales line without a header been counted, goods 10 would not stay at the 5 pieces
    // bought.
    stock::BalanceParams p = balanceParams();
    p.grouping = 2;
    stock::StockBalanceReport r(p);
    r.CalculateBalances();
    EXPECT_THAT(texts(r.rows()), testing::ElementsAre("7/0/0/0/0||-|-|10.0000|7", "7/0/10/0/0|Varžtai|5.0000|2.0000|10.0000|10"));
}

// The zero balances are removed after the last item, so a cancel leaves the row of goods 10 in
// place, with quantity 0 and the last average of 2.00. Goods 11, where the run stopped, have no
// row.
TEST_F(BalanceEdgesTest, ACancelKeepsTheRowsBuiltSoFar) {
    purchase(1, "2024.01.05", 10, 5, 2, 10, 0);
    sale(1, "2024.01.06", 10, 5, 2, 3, 15, 5);  // zero: would be removed
    purchase(2, "2024.01.05", 11, 3, 1, 3, 0);
    stock::StockBalanceReport r(balanceParams());
    reporttest::StopAt stop(2);  // at goods 11
    r.CalculateBalances(&stop);
    EXPECT_TRUE(r.cancelled());
    EXPECT_THAT(texts(r.rows()), testing::ElementsAre("0/0/10/0/0|Varžtai|0.0000|2.0000|0.0000|10"));
    EXPECT_EQ(r.totalText(stock::StockBalanceReport::Total::Purchases), QString());
}

}  // namespace

namespace {

// The rows of every grouping, detail and option over a company with blanks
// (blank line departments and marks, lines without headers, unknown
// departments, returns by header and by payment term, zero quantities and
// balances, goods outside the stock, several lines and documents of one
// date, lines after the date) against the rows the report gave when it held every line in
// memory: a hash of each case's rows written with every bit of each figure.
class BalanceComparisonTest : public reporttest::ReportCompany {
protected:
    // Both tests of this class build on these documents and compare hashes of the rows, so a
    // change to any figure, date or mark here that reaches the rows also changes their expected
    // values.
    void company() {
        put(ddf::Lentyna::table_, {{"Lnr", 7}, {"LPav", "Kitos"}, {"Poz", "S"}});
        put(ddf::prekes::table_, {{"PrKodas", 13}, {"PrPav", "Be grupės"}, {"LNr", 99}});
        // Goods 14 have no document at all, so they can appear with the option for empty rows but
        // not with the one for goods that moved.
        put(ddf::prekes::table_, {{"PrKodas", 14}, {"PrPav", "Nejudėjusi"}, {"Vienet", "kg"}, {"LNr", 5}});
        put(ddf::prekes::table_, {{"PrKodas", 15}, {"PrPav", "Kita prekė"}, {"Vienet", "m"}, {"LNr", 7}});
        put(ddf::prekes::table_, {{"PrKodas", 16}, {"PrPav", "Išparduota"}, {"Vienet", "vnt"}, {"LNr", 7}});
        put(ddf::prekes::table_, {{"PrKodas", 17}, {"PrPav", "Likutėlis"}, {"Vienet", "l"}, {"LNr", 5}});
        // Purchases: two lines of one invoice (the second with a blank department),
        // a second invoice of the same date, a return by term, a zero quantity,
        // a blank line mark under a confirmed header, an unconfirmed invoice, one
        // after the date, an unknown department and a line without its header.
        purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 1.00);
        put(ddf::pirkim2::table_, {{"FaktNr", 1}, {"EilNr", 2}, {"PrKodas", 11}, {"FaktD", "2024.01.05"},
                                   {"PrKiekis", 3}, {"PrKaina", 1.5}, {"PrSuma", 4.50}, {"PiSuma", 0.25}, {"TPoz", "T"}});
        purchase(2, "2024.01.05", 10, 5, 2.2, 11.00, 0, 2);
        purchase(3, "2024.02.01", 10, 1, 2.00, 2.00, 0.10, 1, "GR");
        purchase(4, "2024.02.02", 15, 0, 3.00, 0, 0);
        // The cost of 0.004 is less than half a cent, so it has to disappear in the rounding of
        // the purchase's value.
        purchase(5, "2024.02.03", 15, 4, 3.333, 13.33, 0.004);
        put(ddf::pirkim1::table_, {{"FaktNr", 6}, {"FaktD", "2024.02.03"}, {"PKodas", 1}, {"TPoz", "T"}, {"MTerm", "30"},
                                    {"TPav", "UAB Tiekėjas"}});
        // The mark is blank on the line but set on the header. For a purchase the header's mark is
        // enough, so these 2 pieces count, and in the line's own department 2, not the header's 1.
        put(ddf::pirkim2::table_, {{"FaktNr", 6}, {"EilNr", 1}, {"PrKodas", 15}, {"FaktD", "2024.02.03"},
                                   {"PrKiekis", 2}, {"PrKaina", 3.1}, {"PrSuma", 6.20}, {"Pkodas", 2}, {"TPoz", ""}});
        purchase(7, "2024.02.04", 15, 9, 1, 9, 0, 1, "30", "");
        purchase(8, "2024.05.01", 10, 7, 2, 14, 0);
        purchase(9, "2024.01.20", 11, 2, 1.7, 3.40, 0, 7);
        // The quantity of 50 is far above the other purchases, so a reader that let in a line
        // without a header would change the balance of goods 10 plainly.
        put(ddf::pirkim2::table_, {{"FaktNr", 99}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.01.06"},
                                   {"PrKiekis", 50}, {"PrKaina", 1}, {"PrSuma", 50}, {"Pkodas", 1}, {"TPoz", "T"}});
        // Sales: two of one date, a cost of more decimals, a return document, a
        // return by term, a line not stocked, a line of department 2, a zero
        // quantity and the sale that leaves goods 15 at zero.
        sale(1, "2024.02.10", 10, 4, 2.10, 3.00, 12.00, 3.60);
        // A sale is valued at its cost rounded to the price decimals: with two decimals that is
        // 1.5 x 2.12 = 3.18, not 1.5 x 2.123 = 3.1845.
        sale(2, "2024.02.10", 10, 1.5, 2.123, 3.00, 4.50, 1.32);
        sale(3, "2024.02.20", 10, 1, 2.10, 3.00, 3.00, 0.90, "G");
        sale(4, "2024.02.21", 11, 1, 1.55, 2.00, 2.00, 0.45, "", "GR");
        // The last argument is the flag that marks the line as not stocked, so these 2 pieces must
        // not lower the balance.
        sale(5, "2024.02.22", 11, 2, 1.55, 2.00, 4.00, 0.90, "", "30", "3");
        put(ddf::pard1::table_, {{"FaktNr", 6}, {"FaktD", "2024.02.23"}, {"PKodas", 1}, {"TPoz", "T"}, {"MTerm", "30"},
                                  {"TPav", "UAB Pirkėjas"}});
        put(ddf::pard2::table_, {{"FaktNr", 6}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.02.23"}, {"PrKiekis", 2},
                                 {"Savik", 2.15}, {"Kaina", 3}, {"PrSuma", 6}, {"PKodas", 2}, {"TPoz", "T"}});
        put(ddf::pard2::table_, {{"FaktNr", 6}, {"EilNr", 2}, {"PrKodas", 11}, {"FaktD", "2024.02.23"}, {"PrKiekis", 0},
                                 {"Savik", 1.5}, {"Kaina", 3}, {"PrSuma", 0}, {"TPoz", "T"}});
        sale(7, "2024.02.25", 15, 4, 3.3325, 4, 16, 2.67);
        // Goods 16 sold out, goods 17 left at 0.0005 (zero for the removal).
        purchase(10, "2024.01.08", 16, 2, 1.25, 2.50, 0);
        sale(8, "2024.02.26", 16, 2, 1.25, 2, 4, 1.50);
        // 1.0005 bought and 1 sold leave 0.0005, below the removal limit of a thousandth but not
        // exactly zero.
        purchase(11, "2024.01.09", 17, 1.0005, 1, 1.00, 0);
        sale(9, "2024.02.27", 17, 1, 1, 2, 2, 1);
        // Write-offs: departments 1 and 2, a line not confirmed.
        writeOff(1, "2024.03.01", 10, 1, 2.10, 2.10);
        writeOff(2, "2024.03.02", 10, 0.5, 2.20, 1.10, 2);
        put(ddf::Atsnur1::table_, {{"Nr", 3}, {"Data", "2024.03.03"}, {"Pkodas", 1}, {"Tpoz", "T"}});
        // The reverse of the purchase above: a write-off line needs a mark of its own, and the
        // confirmed header does not help it.
        put(ddf::atsnur2::table_, {{"Nr", 3}, {"Data", "2024.03.03"}, {"EilNr", 1}, {"Prkodas", 11}, {"Prkiekis", 1},
                                   {"PrKaina", 1.5}, {"PrSuma", 1.5}, {"Tpoz", ""}});
        // Movements: 1 to 2, from outside (-99) to 1, 2 to a department not in
        // the register, and one not confirmed.
        movement(1, "2024.03.05", 10, 2, 2.10, 4.20, 1, 2);
        movement(2, "2024.03.06", 11, 1, 1.5, 1.50, -99, 1);
        movement(3, "2024.03.07", 10, 1, 2.2, 2.20, 2, 3);
        // Neither the header nor the line has a mark. Either one would be enough to confirm a
        // movement.
        put(ddf::Pvid1::table_, {{"Nr", 4}, {"Data", "2024.03.08"}, {"Siuntejas", 1}, {"Gavejas", 2}, {"Tpoz", ""}});
        put(ddf::pvid2::table_, {{"Nr", 4}, {"Eilnr", 1}, {"Prkodas", 10}, {"Data", "2024.03.08"}, {"Kaina", 2},
                                 {"Prkiekis", 3}, {"Prsuma", 6}, {"Tpoz", ""}});
    }

    // "rows hash": the row count and the first 16 hex digits of the SHA-256
    // of the rows' texts and a last line.
    static QString hashLine(const QStringList &rows, const QString &last) {
        // The last line holds the totals, so a change in them alters the hash even when no row has
        // changed. Joining with line breaks keeps the end of one row apart from the start of the
        // next.
        const QByteArray all = (rows.join(u'\n') + u'\n' + last).toUtf8();
        const QString hash =
            QString::fromLatin1(QCryptographicHash::hash(all, QCryptographicHash::Sha256).toHex().left(16));
        return QStringLiteral("%1 %2").arg(rows.size()).arg(hash);
    }

    // Seventeen significant digits are enough to tell any two different doubles apart, so a
    // difference in the last bit of a sum already gives another hash.
    static QString exact(const std::optional<double> &v) { return v ? QString::number(*v, 'g', 17) : QStringLiteral("-"); }
    // Unlike texts() this also writes the unit of measure and whether the row is an item, and it
    // does not round the figures.
    static QStringList exactTexts(const std::vector<At600Row> &rows) {
        QStringList out;
        for (const At600Row &r : rows)
            out << QStringLiteral("%1/%2/%3/%4/%5|%6|%7|%8|%9|%10|%11|%12")
                       .arg(r.Padal)
                       .arg(r.PrGrupe)
                       .arg(r.PrKodas)
                       .arg(r.OpKodas)
                       .arg(r.EilNr)
                       .arg(r.Pavadinimas, r.Mvnt, exact(r.Kiekis), exact(r.Kaina), exact(r.Suma), r.PrKodasTxt)
                       .arg(r.isItem() ? 1 : 0);
        return out;
    }
};

// Runs 3 groupings x 4 details x 5 options = 60 reports. A hash cannot say what went wrong, so a
// failure also prints the rows and totals it was made from, and the row count before the hash
// shows at once whether rows were gained or lost.
TEST_F(BalanceComparisonTest, EveryGroupingDetailAndOptionGivesTheRowsItGaveBefore) {
    company();
    struct Option {
        const char *name;
        bool empty, allMoved;
        const char *departments, *documentsFrom, *goods;
    };
    // The counts without grouping at detail 1 show what the options do. "plain" has 3 goods: 10,
    // 11 and 15. "moved" has 5, adding 16, sold out, and 17, left at 0.0005. "empty" has 6, adding
    // 14, which never moved as well. The last two options narrow the departments, the document
    // rows or the goods.
    const Option options[] = {{"plain", false, false, "", "", ""},
                              {"empty", true, false, "", "", ""},
                              {"moved", false, true, "", "", ""},
                              {"dept2", false, false, "2", "2024.02.15", ""},
                              {"goods", false, false, "", "", "11-15"}};
    // grouping/detail/option -> rows and the first 16 hex digits of the SHA-256
    // of their exact texts.
    const std::map<QString, QString> want = {
        {"0/0/plain", "3 86451a32f8ec1a63"},
        {"0/0/empty", "6 ca152cc32676e1a9"},
        {"0/0/moved", "5 61b7390050e62321"},
        {"0/0/dept2", "2 60599be9be3610fb"},
        {"0/0/goods", "2 60f6fb53a5ffd25b"},
        {"0/1/plain", "3 86451a32f8ec1a63"},
        {"0/1/empty", "6 ca152cc32676e1a9"},
        {"0/1/moved", "5 61b7390050e62321"},
        {"0/1/dept2", "2 60599be9be3610fb"},
        {"0/1/goods", "2 60f6fb53a5ffd25b"},
        {"0/2/plain", "12 9d166b6b8f72bb3c"},
        {"0/2/empty", "19 4bbf279853f54bb7"},
        {"0/2/moved", "18 b58313c837b04b77"},
        {"0/2/dept2", "7 77cb519095f5de2f"},
        {"0/2/goods", "7 7e583c4f71eaa89d"},
        {"0/3/plain", "33 63a7933437d80e73"},
        {"0/3/empty", "44 e7949c99ffd99cce"},
        {"0/3/moved", "43 adfbc856928646cf"},
        {"0/3/dept2", "11 2a93bd198ef75c7a"},
        {"0/3/goods", "16 617a26d67fc550b1"},
        {"1/0/plain", "2 15537df4fd3685f5"},
        {"1/0/empty", "3 afb8d6b3d87d5079"},
        {"1/0/moved", "2 15537df4fd3685f5"},
        {"1/0/dept2", "2 73abace11afbbfaf"},
        {"1/0/goods", "2 0fc0020e8e0a0ac1"},
        {"1/1/plain", "5 c524bae09866be73"},
        {"1/1/empty", "8 bfc36d0869931b56"},
        {"1/1/moved", "7 fd1aa991f0ddcaca"},
        {"1/1/dept2", "4 c8ece5a2765895df"},
        {"1/1/goods", "4 0632617aeddef206"},
        {"1/2/plain", "14 90502c4631dcdb71"},
        {"1/2/empty", "21 be474eb59b32c08f"},
        {"1/2/moved", "20 cc0578b9408a6117"},
        {"1/2/dept2", "9 a8a9e89926659a50"},
        {"1/2/goods", "9 43ac3e80908508a5"},
        {"1/3/plain", "35 34d50b145f2e8b4c"},
        {"1/3/empty", "46 ce66a644af41b15e"},
        {"1/3/moved", "45 a3e74c3be4814b67"},
        {"1/3/dept2", "13 ae8b351d5d547041"},
        {"1/3/goods", "18 5b7aadd8f97bd56b"},
        {"2/0/plain", "4 bd9ee9f2315adcf6"},
        {"2/0/empty", "5 0787d2808153f68b"},
        {"2/0/moved", "4 bd9ee9f2315adcf6"},
        {"2/0/dept2", "1 c4a498bc596fd65c"},
        {"2/0/goods", "3 7425e9131b5878bd"},
        {"2/1/plain", "10 c79b2191f63c1695"},
        {"2/1/empty", "14 eb42d96a093b633d"},
        {"2/1/moved", "13 4b18ab0083c07584"},
        {"2/1/dept2", "3 257f7c415b501e44"},
        {"2/1/goods", "6 364054f2c10dc107"},
        {"2/2/plain", "24 4e47d04a60010ff4"},
        {"2/2/empty", "34 1e9e67f6abd5d5ee"},
        {"2/2/moved", "33 5fb84bfe6676a2fb"},
        {"2/2/dept2", "8 85fab91eff99f741"},
        {"2/2/goods", "11 2131a3aba4c96fa4"},
        {"2/3/plain", "42 c4815fac0f33e08b"},
        {"2/3/empty", "59 b9b98ef6ea92c907"},
        {"2/3/moved", "58 76f45e56dd27056d"},
        {"2/3/dept2", "12 91e852bfda24e27b"},
        {"2/3/goods", "17 13abb5a3d5f3fe36"},
    };
    // Collects the results in the form of the entries of the table above, so that they can take
    // its place after an intended change of the rows.
    QStringList got;
    for (int grouping : {0, 1, 2})
        for (int detail : {0, 1, 2, 3})
            for (const Option &o : options) {
                stock::BalanceParams p = balanceParams();
                p.grouping = grouping;
                p.detail = detail;
                p.showEmptyRows = o.empty;
                p.showAllMoved = o.allMoved;
                p.departments = stock::parseCodeRange(QString::fromLatin1(o.departments), -1, 32600);
                p.documentsFrom = QString::fromLatin1(o.documentsFrom);
                p.goods = stock::parseCodeRange(QString::fromLatin1(o.goods), -1, stock::kLargestInteger);
                stock::StockBalanceReport r(p);
                r.CalculateBalances();
                const QStringList rows = exactTexts(r.rows());
                // The five totals in a fixed order; another order would give other hashes.
                const QString totals = QStringList{r.totalText(stock::StockBalanceReport::Total::Purchases),
                                                   r.totalText(stock::StockBalanceReport::Total::Sales),
                                                   r.totalText(stock::StockBalanceReport::Total::WriteOffs),
                                                   r.totalText(stock::StockBalanceReport::Total::Movements),
                                                   r.totalText(stock::StockBalanceReport::Total::Balance)}
                                           .join(u';');
                const QString key = QStringLiteral("%1/%2/%3").arg(grouping).arg(detail).arg(QString::fromLatin1(o.name));
                const QString line = hashLine(rows, totals);
                got << QStringLiteral("{\"%1\", \"%2\"},").arg(key, line);
                // Uses find, so a combination that has no entry in the table fails with its own
                // message and does not end the test.
                const auto it = want.find(key);
                EXPECT_TRUE(it != want.end() && it->second == line)
                    << key.toStdString() << ": " << line.toStdString() << "\n"
                    << rows.join(u'\n').toStdString() << "\n" << totals.toStdString();
            }
    // The new values are printed on request only, by setting this environment variable, and the
    // comparisons above run either way.
    if (qEnvironmentVariableIsSet("BALANCE_COMPARISON_PRINT"))
        std::printf("%s\n", qPrintable(got.join(u'\n')));
}


// The document rows' texts over headers with odd texts: a partner longer
// than the row's text, one blank and one missing, a partner padded with
// spaces, numbers of ten digits (past the padding of a write-off's and a
// movement's number), a movement from outside, documents before and after
// the documents' date; every grouping, all goods and a range of goods.
TEST_F(BalanceComparisonTest, DocumentRowsOfOddHeadersGiveTheTextsTheyGaveBefore) {
    // The odd documents are added to those of the common company, so their numbers must be free
    // there: 20 and up, or ten digits long.
    company();
    // The partner's name is longer than the 50 characters of a row's text, and it holds letters
    // outside ASCII and quotation marks, so a cut that counted bytes would give another text.
    put(ddf::pirkim1::table_, {{"FaktNr", 20}, {"FaktD", "2024.02.05"}, {"PKodas", 2}, {"TPoz", "T"}, {"MTerm", "30"},
                                {"TPav", "Uždaroji akcinė bendrovė „Labai ilgas tiekėjo pavadinimas“ ir Ko"}});
    put(ddf::pirkim2::table_, {{"FaktNr", 20}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.02.05"},
                               {"PrKiekis", 2}, {"PrKaina", 2.05}, {"PrSuma", 4.10}, {"TPoz", "T"}});
    put(ddf::pirkim2::table_, {{"FaktNr", 20}, {"EilNr", 2}, {"PrKodas", 11}, {"FaktD", "2024.02.05"},
                               {"PrKiekis", 1}, {"PrKaina", 1.6}, {"PrSuma", 1.60}, {"Pkodas", 1}, {"TPoz", "T"}});
    // The number has ten digits and still fits a signed 32-bit integer, whose largest value is
    // 2147483647. The partner is an empty text here, while invoice 21 below has no partner field
    // written at all.
    put(ddf::pirkim1::table_, {{"FaktNr", 2000000001}, {"FaktD", "2024.02.06"}, {"PKodas", 1}, {"TPoz", "T"},
                                {"MTerm", "30"}, {"TPav", ""}});
    put(ddf::pirkim2::table_, {{"FaktNr", 2000000001}, {"EilNr", 1}, {"PrKodas", 15}, {"FaktD", "2024.02.06"},
                               {"PrKiekis", 1}, {"PrKaina", 3}, {"PrSuma", 3}, {"TPoz", "T"}});
    put(ddf::pard1::table_, {{"FaktNr", 21}, {"FaktD", "2024.02.28"}, {"PKodas", 2}, {"TPoz", "T"}, {"MTerm", "30"}});
    put(ddf::pard2::table_, {{"FaktNr", 21}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.02.28"}, {"PrKiekis", 1},
                             {"Savik", 2.05}, {"Kaina", 3}, {"PrSuma", 3}, {"TPoz", "T"}});
    // The blanks around the name are part of what is compared. Its date is before 2024.02.06, so
    // with that documents' date the row disappears while the sale still counts.
    put(ddf::pard1::table_, {{"FaktNr", 22}, {"FaktD", "2024.01.28"}, {"PKodas", 1}, {"TPoz", "T"}, {"MTerm", "30"},
                              {"TPav", "  Pirkėjas su tarpais  "}});
    put(ddf::pard2::table_, {{"FaktNr", 22}, {"EilNr", 1}, {"PrKodas", 11}, {"FaktD", "2024.01.28"}, {"PrKiekis", 1},
                             {"Savik", 1.5}, {"Kaina", 2}, {"PrSuma", 2}, {"TPoz", "T"}});
    writeOff(1234567890, "2024.03.04", 11, 1, 1.5, 1.5, 2);
    movement(2000000002, "2024.03.09", 10, 1, 2.05, 2.05, -99, 2);
    // Dated before the documents' date and with a short number, in contrast to the movement above,
    // which comes from outside and has ten digits.
    movement(23, "2024.01.30", 11, 1, 1.5, 1.5, 1, 2);
    // A key is grouping/documents' date/goods. For groupings 0 and 1 the range 10-15 has the same
    // hash as all goods, so both ways of reading must agree to the last bit. Under grouping 2 the
    // range has its own hash with the same number of rows.
    const std::map<QString, QString> want = {
        {"0//", "43 95aa90a8e92d4d0b"},
        {"0//10-15", "43 95aa90a8e92d4d0b"},
        {"0/2024.02.06/", "30 ce0695f8e5335fd4"},
        {"0/2024.02.06/10-15", "30 ce0695f8e5335fd4"},
        {"1//", "45 9fd241218a613f95"},
        {"1//10-15", "45 9fd241218a613f95"},
        {"1/2024.02.06/", "32 d24debcf28622e1c"},
        {"1/2024.02.06/10-15", "32 d24debcf28622e1c"},
        {"2//", "55 5cd75fdb3ce94ab5"},
        {"2//10-15", "55 8832208d650d5792"},
        {"2/2024.02.06/", "43 8eb3eea8a57adf86"},
        {"2/2024.02.06/10-15", "43 3826958507e30b4d"},
    };
    QStringList got;
    for (int grouping : {0, 1, 2})
        for (const char *from : {"", "2024.02.06"})
            for (const char *goods : {"", "10-15"}) {
                stock::BalanceParams p = balanceParams();
                p.grouping = grouping;
                // Rows of single documents, whose texts are the subject here, appear at this
                // detail alone.
                p.detail = 3;
                p.documentsFrom = QString::fromLatin1(from);
                p.goods = stock::parseCodeRange(QString::fromLatin1(goods), -1, stock::kLargestInteger);
                stock::StockBalanceReport r(p);
                r.CalculateBalances();
                const QStringList rows = exactTexts(r.rows());
                const QString key =
                    QStringLiteral("%1/%2/%3").arg(grouping).arg(QString::fromLatin1(from), QString::fromLatin1(goods));
                // The last line here is the balance total alone, not the five totals of the test
                // above, so hashes from the two tests cannot be compared.
                const QString line = hashLine(rows, r.totalText(stock::StockBalanceReport::Total::Balance));
                got << QStringLiteral("{\"%1\", \"%2\"},").arg(key, line);
                const auto it = want.find(key);
                EXPECT_TRUE(it != want.end() && it->second == line)
                    << key.toStdString() << ": " << line.toStdString() << "\n"
                    << rows.join(u'\n').toStdString();
            }
    if (qEnvironmentVariableIsSet("BALANCE_COMPARISON_PRINT"))
        std::printf("%s\n", qPrintable(got.join(u'\n')));
}

}  // namespace

namespace {

// The typed scan turns marks, kinds and dates into numbers itself: every
// line of every family, with odd marks (padded, lower case, other letters,
// blank and missing), kinds and flags with spaces, a line without header
// and one after the date, gives the values the statement's own expressions
// gave to the reader of all goods.
class DocLineScanTest : public reporttest::ReportCompany {};

// Writes out what a line holds, with marks as numbers and figures to 17 digits, so that two lines
// are equal as texts only if these values agree. The partner and the document text go in last, in
// one call, so a percent sign in them is not taken for a placeholder.
QString lineText(const DocLine &l) {
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14 %15 %16 %17 %18 %19 %20 %21")
        .arg(l.goods)
        .arg(l.date)
        .arg(l.number)
        .arg(l.lineNo)
        .arg(l.lineDepartment)
        .arg(l.headDepartment)
        .arg(int(l.lineMark))
        .arg(int(l.headMark))
        .arg(l.returnDocument)
        .arg(l.returnTerm)
        .arg(l.notStocked)
        .arg(l.quantity, 0, 'g', 17)
        .arg(l.price, 0, 'g', 17)
        .arg(l.salePrice, 0, 'g', 17)
        .arg(l.amount, 0, 'g', 17)
        .arg(l.costShare, 0, 'g', 17)
        .arg(l.profit, 0, 'g', 17)
        .arg(l.sender)
        .arg(l.receiver)
        .arg(l.partner(), l.documentText());
}

// The same lines are read in two ways, by the reader one goods code at a time and by the scan in a
// single run, and must come out with equal values.
TEST_F(DocLineScanTest, GivesTheValuesOfTheStatementsExpressions) {
    int n = 0;
    // Seven marks give the documents 1 to 7 of each family, for goods 11 to 17. The same number
    // also varies the other fields: odd and even ones change the term, department, sender and
    // flag, and the purchase's kind has its blank before or after the letter.
    for (const QVariant &mark : {QVariant("T"), QVariant(" T "), QVariant("t"), QVariant("X"), QVariant(""),
                                 QVariant(), QVariant("  ")}) {
        ++n;
        put(ddf::pirkim1::table_, {{"FaktNr", n}, {"FaktD", "2024.01.05"}, {"PKodas", 1}, {"TPoz", mark},
                                    {"MTerm", n % 2 ? "GR" : "30"}, {"Tipas", n % 3 ? " G" : "G "}, {"TPav", "Tiekėjas"},
                                    {"TFaktNr", QStringLiteral("T-%1").arg(n)}});
        put(ddf::pirkim2::table_, {{"FaktNr", n}, {"EilNr", 1}, {"PrKodas", 10 + n}, {"FaktD", "2024.01.05"},
                                   {"PrKiekis", 1.5 * n}, {"PrKaina", 0.1 * n}, {"PrSuma", 0.15 * n}, {"PiSuma", 0.01 * n},
                                   {"TPoz", mark}, {"Pkodas", n % 2 ? QVariant(2) : QVariant()}});
        put(ddf::pard1::table_, {{"FaktNr", n}, {"FaktD", "2024.01.06"}, {"PKodas", 2}, {"TPoz", mark},
                                  {"MTerm", n % 2 ? "30" : "GR"}, {"Tipas", n % 2 ? "G" : ""}, {"TPav", "Pirkėjas"},
                                  {"DokumentoNr", QStringLiteral("S-%1").arg(n)}});
        // The flag is " 3" on odd documents and "33" on even ones, to check that a blank before
        // the digit and a second digit are treated alike by both readers.
        put(ddf::pard2::table_, {{"FaktNr", n}, {"EilNr", 2}, {"PrKodas", 10 + n}, {"FaktD", "2024.01.06"},
                                 {"PrKiekis", 1.0 / n}, {"Savik", 2.125}, {"Kaina", 3.3}, {"PrSuma", 3.3 / n},
                                 {"Pelnas", 0.7}, {"TPoz", mark}, {"PNur", n % 2 ? " 3" : "33"}});
        put(ddf::Atsnur1::table_, {{"Nr", n}, {"Data", "2024.01.07"}, {"Pkodas", 3}, {"Tpoz", mark}});
        put(ddf::atsnur2::table_, {{"Nr", n}, {"Data", "2024.01.07"}, {"EilNr", 1}, {"Prkodas", 10 + n},
                                   {"Prkiekis", 0.5}, {"PrKaina", 1.25}, {"PrSuma", 0.63}, {"Tpoz", mark}});
        put(ddf::Pvid1::table_, {{"Nr", n}, {"Data", "2024.01.08"}, {"Siuntejas", n % 2 ? -99 : 1}, {"Gavejas", 2},
                                  {"Tpoz", mark}});
        put(ddf::pvid2::table_, {{"Nr", n}, {"Eilnr", 1}, {"Prkodas", 10 + n}, {"Data", "2024.01.08"}, {"Kaina", 2},
                                 {"Prkiekis", 3}, {"Prsuma", 6}, {"Tpoz", mark}});
    }
    // Goods 10 have no other lines. This one has no invoice 98 above it, and the next belongs to
    // invoice 1 of January but is itself dated in March, after the limit of 2024.02.01. The count
    // of 7 below shows that neither is read.
    put(ddf::pard2::table_, {{"FaktNr", 98}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.01.06"}, {"TPoz", "T"}});
    put(ddf::pard2::table_, {{"FaktNr", 1}, {"EilNr", 3}, {"PrKodas", 10}, {"FaktD", "2024.03.06"}, {"TPoz", "T"}});
    // The texts of the documents can be left out of the reading, so both readers are compared with
    // and without them.
    for (bool withTexts : {false, true}) {
        for (stock::DocFamily family : {stock::DocFamily::Purchases, stock::DocFamily::Sales, stock::DocFamily::WriteOffs,
                                        stock::DocFamily::Movements}) {
            // One number names the combination: the family times two, plus one when the texts are
            // read.
            SCOPED_TRACE(int(family) * 2 + withTexts);
            stock::DocLineReader reader(dataFolder(), family, {}, QStringLiteral("2024.02.01"), withTexts);
            QStringList want;
            // The codes 0 to 29 take in the goods used here, 10 to 17, and many without lines, for
            // which the reader must give an empty list.
            for (int goods = 0; goods < 30; ++goods)
                for (const DocLine &l : reader.linesOf(goods))
                    want << lineText(l);
            stock::DocLineScan scan(dataFolder(), family, QStringLiteral("2024.02.01"), withTexts);
            QStringList got;
            // Each line is turned into text inside the call, so the test does not depend on the
            // line or the texts it points to after the scan moves on.
            scan.run([&got](const DocLine &l) { got << lineText(l); });
            // The reader goes by goods, and the scan is not held to that order, so both lists are
            // sorted and just their contents are compared.
            got.sort();
            want.sort();
            EXPECT_EQ(got, want);
            // Guards against two empty lists being equal. It also shows that lines with blank or
            // odd marks are passed on: whether a line is confirmed is decided later, by the
            // balance rules.
            EXPECT_EQ(got.size(), 7);
        }
    }
}

}  // namespace
