// The fixed-asset indicators: asset lines by reason codes over the cards
// acquired, written off or sold in the period, sum and percentage lines
// strictly from left to right, the rounding codes and thousands.
#include "ddf/names.h"
#include "support/table_rows.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"
#include "tax/definitions/period_parameters.h"
#include "tax/indicators/asset_indicators.h"
#include "tax_fixture.h"

#include <gtest/gtest.h>

namespace {

namespace assets = tax::assets;
namespace A = ddf::AMORT;

// Sum formulas have no operator precedence: the result so far is combined with the next operand.
// The operands here are numbers of other lines, looked up in r, and both sums of a line go through
// the same formula.
TEST(AssetIndicatorFormula, ReadStrictlyFromLeftToRight) {
    QHash<int, assets::AssetSums> r;
    r.insert(1, {1000, 10});
    r.insert(2, {300, 5});
    r.insert(3, {200, 0});
    r.insert(4, {-12.34, 1});
    r.insert(5, {10, 1});
    struct Case {
        const char *formula;
        double tangible, intangible;
    };
    // Division fills the tangible sum alone: for "1/2" the intangible side would be 10 / 5 = 2,
    // and for "4/5" it would be 1 / 1 = 1, yet 0 is expected. The quotient is cut to two decimals
    // before the next step, which is why "1/2+3" ends at exactly 203.33.
    for (const Case &c : {
             Case{"1+2-3", 1100, 15},
             Case{"1-2+3", 900, 5},    // (1000 - 300) + 200, not 0 for the text before '+'
             Case{"1/2", 3.33, 0},     // the intangible quotient is 0
             Case{"4/5", -1.23, 0},    // -1.234
             Case{"1/9", 0, 0},        // no line 9: a divisor of 0
             Case{"1/2+3", 203.33, 0}, // 3.33 + 200
             Case{"1+x", 1000, 10},    // x adds nothing
             Case{"x+1", 1000, 10},
             Case{"1", 0, 0},          // no operator
         }) {
        SCOPED_TRACE(c.formula);
        const assets::AssetSums s = assets::EvaluateSumLine(QString::fromLatin1(c.formula), r);
        // The tolerance is far below a cent, so an unrounded quotient such as 3.3333 fails.
        EXPECT_NEAR(s.tangible, c.tangible, 1e-9);
        EXPECT_NEAR(s.intangible, c.intangible, 1e-9);
    }
}

// WriteLineSums() does two things at once: it writes the texts of the row and may change the sums
// passed in, which later lines then work with.
TEST(AssetIndicatorFormula, RoundingCodesRoundAndFormat) {
    struct Case {
        const char *rounding;
        double value;
        const char *text;
        double kept;  // what the registry takes
    };
    // Code 0 rounds halves away from zero and S cuts towards zero, and both change the sum itself.
    // The other codes here round the text alone, so 1234.56 prints as 1234.6 but is kept whole. A
    // value that would print as zero, such as 0.0009, gives an empty text and is still kept.
    for (const Case &c : {
             Case{"0", 2.5, "3", 3},
             Case{"0", -2.5, "-3", -3},
             Case{"S", -2.7, "-2", -2},
             Case{"1", 1234.56, "1234.6", 1234.56},
             Case{"2", 1200, "1200.00", 1200},
             Case{"2", 0.0009, "", 0.0009},
             Case{"X", 3.14159, "3.14", 3.14159},  // any other code: two decimals
         }) {
        SCOPED_TRACE(std::string(c.rounding) + " " + std::to_string(c.value));
        // The intangible sum is the opposite of the tangible one, so one call checks both signs.
        assets::AssetSums s{c.value, -c.value};
        assets::AssetIndicatorRow row;
        assets::WriteLineSums(QString::fromLatin1(c.rounding), s, row);
        EXPECT_EQ(row.MSuma, QString::fromLatin1(c.text));
        // Derives the intangible text from the tangible one: "-3" loses its sign, "3" gains one,
        // and an empty text stays empty without a lone minus.
        EXPECT_EQ(row.NSuma, c.text[0] ? (c.text[0] == '-' ? QString::fromLatin1(c.text + 1) : u'-' + QString::fromLatin1(c.text))
                                        : QString());
        EXPECT_NEAR(s.tangible, c.kept, 1e-9);
    }
}

// The first character picks the kind of card: a minus for written off, an asterisk for sold,
// anything else for acquired. A further minus before suma( turns the sign, and suma( itself asks
// for one total without a row for each item.
TEST(AssetIndicatorSelection, TextsParsed) {
    struct Case {
        const char *text;
        assets::AssetMode mode;
        double factor;
        bool sumOnly, negated;
        // Inclusive ranges of reason codes; a single code is a range with equal ends.
        std::vector<std::pair<int, int>> items;
    };
    using M = assets::AssetMode;
    // An asterisk at the start selects sold cards, but after the codes it brings in a factor, with
    // a point or a comma as decimal sign. A dash inside an item makes a range, so "1-3;7" gives 1
    // to 3 and then 7 to 7.
    for (const Case &c : {
             Case{"1;2", M::Acquired, 1, false, false, {{1, 1}, {2, 2}}},
             Case{"suma(1;2)", M::Acquired, 1, true, false, {{1, 1}, {2, 2}}},
             Case{"-5", M::WrittenOff, 1, false, false, {{5, 5}}},
             Case{"*7", M::Sold, 1, false, false, {{7, 7}}},
             Case{"1*0.5", M::Acquired, 0.5, false, false, {{1, 1}}},
             Case{"1*0,5*2", M::Acquired, 0.5, false, false, {{1, 1}}},  // the first factor wins
             Case{"1-3;7", M::Acquired, 1, false, false, {{1, 3}, {7, 7}}},
             Case{"9:4", M::Acquired, 1, false, false, {{4, 9}}},          // swapped
             Case{"--suma(5)", M::WrittenOff, 1, true, true, {{5, 5}}},
             Case{"*-suma(7;8)", M::Sold, 1, true, true, {{7, 7}, {8, 8}}},
         }) {
        SCOPED_TRACE(c.text);
        const assets::AssetSelection s = assets::ParseAssetSelection(QString::fromLatin1(c.text));
        EXPECT_TRUE(s.ok);
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_DOUBLE_EQ(s.factor, c.factor);
        EXPECT_EQ(s.sumOnly, c.sumOnly);
        EXPECT_EQ(s.negated, c.negated);
        EXPECT_EQ(s.items, c.items);
    }
    // A factor or a code that is not a number makes the whole text fail; the other fields are not
    // looked at then.
    for (const char *bad : {"1*x", "1;x", "a-3"}) EXPECT_FALSE(assets::ParseAssetSelection(QString::fromLatin1(bad)).ok) << bad;
}

// Sets up one group of cards that all tests of the fixture share. Beside the cards that count
// stand near misses, which differ in one respect and carry amounts that would show up in the
// expected sums.
class AssetIndicators : public taxtest::TaxFixture {
protected:
    void SetUp() override {
        TaxFixture::SetUp();
        tax::DefinitionStore(tax::DefinitionFamily::Indicators).New();
        // Acquired in 2024: 1200 tangible by reason 1 (1000 and two changes),
        // 500 intangible by reason 2, 100 by reason 3 on the first day, 50 by
        // reason 7 on the last.
        card("T1", 1, 1, 1000, "2024.03.01");
        // Value changes add to the card's starting value: 1000 + 150 + 50 = 1200.
        change("T1", 1, 150);
        change("T1", 2, 50);
        card("I1", 2, 2, 500, "2024.05.01");
        card("T3", 1, 3, 100, "2024.01.01");
        card("T7", 1, 7, 50, "2024.12.31");
        card("G3", 3, 1, 9999, "2024.03.01");  // another group
        card("B1", 1, 0, 777, "2024.03.01", 1, QVariant(), QString(), QString());  // no reason
        // One day too early. Counted by mistake, it would raise reason 1 from 1200 to 1260.
        card("T0", 1, 1, 60, "2023.12.31");    // bought before the period
        // Written off with reason 5 in the period (300), and the day before it.
        card("W1", 1, 1, 300, "2020.01.01", 3, 5, "2024.06.30");
        // Would make the written-off sum 700 instead of 300.
        card("W2", 1, 1, 400, "2020.01.01", 3, 5, "2023.12.31");
        // Sold with reason 7 (800).
        card("S1", 1, QVariant(), 800, "2020.01.01", 4, 7, QString(), "2024.02.02");
    }
    // The defaults describe a card still in use: state 1, no reason for leaving and no date of
    // write-off or sale. Group 1 ends up in the tangible column and group 2 in the intangible one.
    void card(const QString &inv, int group, const QVariant &pirkPriez, double value, const QString &pirkData,
              int stovis = 1, const QVariant &priezastis = QVariant(), const QString &nursData = QString(),
              const QString &pardData = QString()) {
        const auto L = [](const char *name) { return QString::fromLatin1(name); };
        testsupport::InsertRow(dataFolder(), L(A::table_),
                               {{L(A::InvNr), inv}, {L(A::TurtoGrupe), group}, {L(A::PirkPriez), pirkPriez},
                                {L(A::PradVerte), value}, {L(A::PirkData), pirkData}, {L(A::Stovis), stovis},
                                {L(A::Priezastis), priezastis}, {L(A::NursData), nursData}, {L(A::PardData), pardData}});
    }
    // The date is fixed well before the period and before the purchase of T1, and the expected
    // 1200 still includes the changes, so their date does not limit them.
    void change(const QString &inv, int nr, double suma) {
        namespace V = ddf::ITverte;
        const auto L = [](const char *name) { return QString::fromLatin1(name); };
        testsupport::InsertRow(dataFolder(), L(V::table_),
                               {{L(V::InvNr), inv}, {L(V::EilNr), nr}, {L(V::Data), QStringLiteral("2019.01.01")},
                                {L(V::Suma), suma}});
    }
    // Saves one definition line. The same field takes a reason selection for type 1 and a formula
    // over line numbers for type 2. An empty rounding code prints two decimals.
    void line(int n, const char *type, const char *formula, const char *apval = "") {
        tax::DefinitionLine l;
        l.Numeris = n;
        l.Tipas = QString::fromLatin1(type);
        l.Saskaita = QString::fromLatin1(formula);
        l.Apval = QString::fromLatin1(apval);
        l.Tekstas = QStringLiteral("Eilutė %1").arg(n);
        tax::DefinitionLines(tax::DefinitionFamily::Indicators, u'1').save(l, std::nullopt);
    }
    tax::PeriodParameters params() const {
        tax::PeriodParameters p;
        p.periodText = QStringLiteral("2024.01.01-2024.12.31");
        p.periodStart = QStringLiteral("2024.01.01");
        p.periodEnd = QStringLiteral("2024.12.31");
        // Must name the same family and table number as line() saves to, or the computation would
        // not see the test's lines.
        p.lineTable = tax::lineTableName(tax::DefinitionFamily::Indicators, u'1');
        p.title = QStringLiteral("Turto rodikliai");
        return p;
    }
    // Each row "Nr|Pavadinimas|MSuma|NSuma".
    static QStringList rows(const assets::AssetIndicatorResult &r) {
        QStringList out;
        for (const assets::AssetIndicatorRow &row : r.rows)
            out << QStringLiteral("%1|%2|%3|%4").arg(row.Nr).arg(row.Pavadinimas, row.MSuma, row.NSuma);
        return out;
    }
};

// An asset line gives a heading row, a row for each item of its selection and a total; with suma(
// it shrinks to a single row. Sum lines use the totals of lines computed before them, and type 3
// gives its text without sums.
TEST_F(AssetIndicators, AssetLinesCountTheCardsOfTheirReasonsAndSumLinesCombineThem) {
    line(1, "1", "1;2");
    line(2, "1", "suma(1;2)");
    line(3, "1", "-5");
    line(4, "1", "1*0.5");
    line(5, "1", "1-3;7");
    line(6, "1", "*7");
    line(7, "1", "--suma(5)");
    line(8, "2", "1+4");
    line(9, "2", "1/4");
    line(10, "2", "1%20");
    line(11, "2", "12%50");  // no line 12
    line(12, "2", "10-1+4"); // left to right
    line(13, "3", "");
    line(14, "1", "1", "0");
    const assets::AssetIndicatorResult r = assets::ComputeIndicators(dataFolder(), params());
    EXPECT_FALSE(r.cancelled);
    EXPECT_TRUE(r.conversionError.isEmpty());
    EXPECT_EQ(r.periodLabel, "Ataskaitinis laikotarpis :  2024.01.01-2024.12.31");
    EXPECT_EQ(rows(r), QStringList({
                           "1|Eilutė 1||",
                           "1||1200.00|",         // reason 1: 1000 + 150 + 50
                           "1|||500.00",          // reason 2: the intangible card
                           "1|Iš viso : Eilutė 1|1200.00|500.00",
                           "2|Eilutė 2|1200.00|500.00",  // sum only: the line's own row
                           "3|Eilutė 3||",
                           "3||300.00|",          // written off in the period
                           "3|Iš viso : Eilutė 3|300.00|",
                           "4|Eilutė 4||",
                           "4||600.00|",
                           "4|Iš viso : Eilutė 4|600.00|",
                           "5|Eilutė 5||",
                           "5||1300.00|500.00",   // reasons 1 to 3
                           "5||50.00|",           // reason 7
                           "5|Iš viso : Eilutė 5|1350.00|500.00",
                           "6|Eilutė 6||",
                           "6||800.00|",
                           "6|Iš viso : Eilutė 6|800.00|",
                           "7|Eilutė 7|-300.00|",
                           "8|Eilutė 8|1800.00|500.00",
                           "9|Eilutė 9|2.00|",
                           "10|Eilutė 10|240.00|100.00",
                           "11|Eilutė 11||",
                           "12|Eilutė 12|-360.00|-400.00",  // (240 - 1200) + 600, (100 - 500) + 0
                           "13|Eilutė 13||",
                           "14|Eilutė 14||",
                           "14||1200|",
                           "14|Iš viso : Eilutė 14|1200|",
                       }));
}

TEST_F(AssetIndicators, AFactorThatIsNoNumberStopsTheComputationThere) {
    line(1, "1", "1");
    line(2, "1", "1*abc");
    line(3, "1", "2");
    const assets::AssetIndicatorResult r = assets::ComputeIndicators(dataFolder(), params());
    // Holds the text of the selection that failed, not a message.
    EXPECT_EQ(r.conversionError, "1*abc");
    ASSERT_EQ(r.rows.size(), 4u);  // line 1 whole, line 2's own row
    EXPECT_EQ(r.rows.back().Pavadinimas, "Eilutė 2");
}

// Works on the texts of a finished result, filled in by hand here: 1234567.89 / 1000 rounds to
// 1234.6 and -500 / 1000 gives -0.5.
TEST_F(AssetIndicators, ThousandsOnceWithOneDecimal) {
    assets::AssetIndicatorResult r;
    r.rows.resize(2);
    r.rows[0].MSuma = QStringLiteral("1234567.89");
    r.rows[1].NSuma = QStringLiteral("-500.00");
    assets::ToThousands(r);
    // A second division would turn 1234.6 into 1.2.
    assets::ToThousands(r);  // once only
    EXPECT_EQ(r.rows[0].MSuma, "1234.6");
    // A sum that was empty stays empty and does not become a zero.
    EXPECT_EQ(r.rows[0].NSuma, "");
    EXPECT_EQ(r.rows[1].NSuma, "-0.5");
}

}  // namespace
