/*
 * Tests how indicator lines get their amounts, first as plain functions and then through a full
 * computation on tables. The formula and rounding tests pass values in directly. The fixture tests
 * fill accounts, opening balances and definition lines, then run ComputeIndicators() and look up
 * results by line number. Lines are worked out in order, and a formula can use only results
 * already present. The last test adds a debt summary, which some lines prefer to the ledger.
 */
#include "support/table_rows.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"
#include "tax/indicators/indicator_computation.h"
#include "tax_fixture.h"

#include <gtest/gtest.h>

namespace {

using tax::LineAmounts;
using tax::LineResults;

// Suma and ASuma get the same value, so the formula test can check that both follow one rule.
// Debetas differs, because division treats it differently.
LineAmounts amounts(double suma, double debetas = 0) {
    LineAmounts a;
    a.Suma = suma;
    a.Debetas = debetas;
    a.ASuma = suma;
    return a;
}

TEST(IndicatorFormula, ReadStrictlyFromLeftToRight) {
    LineResults r;
    r.insert(1, amounts(1000, 40));
    r.insert(2, amounts(300, 10));
    r.insert(3, amounts(200, 5));
    r.insert(5, amounts(-12.34));
    r.insert(6, amounts(-11.25));
    r.insert(7, amounts(10));
    r.insert(8, amounts(0.0005));
    struct Case {
        const char *formula;
        double suma, debetas;
    };
    // Each operator applies to the running result of everything before it. Sums and differences
    // work on each checked amount: 1+2-3 gives Debetas 40 + 10 - 5 = 45. A quotient is kept for
    // Suma and ASuma only, so 1/2 leaves Debetas 0 rather than 40 / 10 = 4, and a following +3
    // starts from there.
    for (const Case &c : {
             Case{"1+2-3", 1100, 45},  // (1000 + 300) - 200
             Case{"1-2+3", 900, 35},   // (1000 - 300) + 200, not 1000 - (300 + 200)
             Case{"1/2", 3.33, 0},     // 3.333..
             Case{"5/7", -1.23, 0},    // -1.234
             Case{"6/7", -1.13, 0},    // -1.125: half away from zero
             Case{"1/8", 0, 0},        // a divisor of at most 0.001
             Case{"1+x", 1000, 40},    // x adds nothing
             Case{"1/x+2", 300, 10},   // dividing by no number empties, the rest goes on
             Case{"1+9", 1000, 40},    // no result for line 9
             Case{"1", 0, 0},          // no operator
             Case{"1/2+3", 203.33, 5}, // 3.33 + 200; the quotient's other amounts 0
         }) {
        SCOPED_TRACE(c.formula);
        const LineAmounts a = tax::ComputeFormula(QString::fromLatin1(c.formula), r);
        // The tolerance is far below a cent, so a quotient must already be rounded to two
        // decimals: 3.3333 would fail against 3.33.
        EXPECT_NEAR(a.Suma, c.suma, 1e-9);
        EXPECT_NEAR(a.ASuma, c.suma, 1e-9);
        EXPECT_NEAR(a.Debetas, c.debetas, 1e-9);
    }
}

TEST(IndicatorFormula, RoundingCodesWriteTheirFormat) {
    struct Case {
        const char *rounding;
        double value;
        const char *text;
        const char *format;
    };
    // A digit gives the number of decimals, while S cuts them off towards zero, so -12.99 becomes
    // -12 and not -13. The zero test comes after rounding: 0.004 at two decimals is written as an
    // empty text, but -0.01 is still an amount and stays.
    for (const Case &c : {Case{"2", 12.345, "12.35", "0.00"}, Case{"0", 12.5, "13", "0"},
                          Case{"S", 12.99, "12", "0"}, Case{"S", -12.99, "-12", "0"},
                          Case{"1", 0.04, "", "0.0"}, Case{"2", -0.01, "-0.01", "0.00"},
                          Case{"2", 0.004, "", "0.00"}}) {
        SCOPED_TRACE(std::string(c.rounding) + " " + std::to_string(c.value));
        LineAmounts a;
        a.Suma = c.value;
        tax::IndicatorRow row;
        // Starts with the two-decimal format, so the cases with "0", "1" and "S" prove that the
        // call replaces it.
        QString format = QStringLiteral("0.00");
        tax::WriteAmounts(QString::fromLatin1(c.rounding), a, row, format);
        EXPECT_EQ(row.amounts[tax::Suma], QString::fromLatin1(c.text));
        EXPECT_EQ(format, QString::fromLatin1(c.format));
    }
}

class Indicators : public taxtest::TaxFixture {
protected:
    // Adds the account itself and its opening balance dated on the first day of the period. An
    // account line's amount is debit minus credit, so a credit of 12.34 comes out as -12.34.
    void account(const QString &code, double debit, double credit) {
        testsupport::AppendValues(dataFolder(), QStringLiteral("sask.db"), {code, QStringLiteral("Sąskaita ") + code});
        testsupport::AppendValues(dataFolder(), QStringLiteral("dklik.db"),
                                  {code, QStringLiteral("2024.01.01"), 0, debit, credit});
    }
    // Saves into definition 1, which the New() at the start of each test creates. params() names
    // the same line table, so the code has to change in both places.
    void line(int n, const QString &type, const QString &formula, const QString &text = QString()) {
        tax::DefinitionLine l;
        l.Numeris = n;
        l.Tipas = type;
        l.Saskaita = formula;
        l.Tekstas = text.isEmpty() ? QStringLiteral("Eilutė %1").arg(n) : text;
        tax::DefinitionLines(tax::DefinitionFamily::Indicators, u'1').save(l, std::nullopt);
    }
    tax::PeriodParameters params() {
        tax::PeriodParameters p;
        p.reportModeCode = QStringLiteral("@@13");
        p.periodText = QStringLiteral("2024.01.01-2024.12.31");
        p.periodStart = QStringLiteral("2024.01.01");
        p.periodEnd = QStringLiteral("2024.12.31");
        // The second period runs up to the day before the first one starts, so the two don't
        // overlap.
        p.secondStart = QStringLiteral("1950.01.01");
        p.secondEnd = QStringLiteral("2023.12.31");
        p.lineTable = tax::lineTableName(tax::DefinitionFamily::Indicators, u'1');
        p.departments = tax::departmentRange(QString());
        p.projects = tax::projectRange(QString());
        p.objects = tax::projectRange(QString());
        p.title = QStringLiteral("Rodikliai");
        return p;
    }
    // The line's amount: its heading row, or the total row an account line ends with.
    QString suma(const tax::IndicatorResult &r, int num) {
        // The marker tells a line with no row at all from a line whose amount is empty. The loop
        // goes on overwriting, so the last row with the number wins.
        QString out = QStringLiteral("<none>");
        for (const tax::IndicatorRow &row : r.rows)
            if (row.Nr == num) out = row.amounts[tax::Suma];
        return out;
    }
};

TEST_F(Indicators, FormulaLinesOverAccountLinesInLineOrder) {
    tax::DefinitionStore(tax::DefinitionFamily::Indicators).New();
    account(QStringLiteral("2410"), 1000, 0);
    account(QStringLiteral("2710"), 300, 0);
    account(QStringLiteral("2720"), 200, 0);
    account(QStringLiteral("4410"), 0, 12.34);
    account(QStringLiteral("4420"), 10, 0);
    line(1, QStringLiteral("1"), QStringLiteral("2410"));
    line(2, QStringLiteral("1"), QStringLiteral("2710"));
    line(3, QStringLiteral("1"), QStringLiteral("2720"));
    // Read from the left this is 1000 - 300 + 200 = 900.
    line(4, QStringLiteral("2"), QStringLiteral("1-2+3"));
    line(5, QStringLiteral("2"), QStringLiteral("1+2-3"));
    line(6, QStringLiteral("2"), QStringLiteral("1+7"));  // 7 is a later formula line
    line(7, QStringLiteral("2"), QStringLiteral("1/2"));
    line(8, QStringLiteral("2"), QStringLiteral("3%25"));
    line(9, QStringLiteral("1"), QStringLiteral("4410"));
    line(10, QStringLiteral("1"), QStringLiteral("4420"));
    line(11, QStringLiteral("2"), QStringLiteral("9/10"));
    // Uses the quotient as rounded: 3.33 + 900 = 903.33.
    line(12, QStringLiteral("2"), QStringLiteral("7+4"));  // an earlier formula line counts
    line(13, QStringLiteral("3"), QString(), QStringLiteral("Antraštė"));
    // In an account line the dash spans a range of accounts, so this is 300 + 200 = 500. Read as a
    // formula it would be a difference of 100.
    line(14, QString(), QStringLiteral("2710-2720"));      // no type: accounts
    const tax::IndicatorResult r = tax::ComputeIndicators(params());
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(suma(r, 1), QStringLiteral("1000.00"));
    EXPECT_EQ(suma(r, 9), QStringLiteral("-12.34"));
    EXPECT_EQ(suma(r, 4), QStringLiteral("900.00"));
    EXPECT_EQ(suma(r, 5), QStringLiteral("1100.00"));
    EXPECT_EQ(suma(r, 6), QStringLiteral("1000.00"));
    EXPECT_EQ(suma(r, 7), QStringLiteral("3.33"));
    EXPECT_EQ(suma(r, 8), QStringLiteral("50.00"));
    EXPECT_EQ(suma(r, 11), QStringLiteral("-1.23"));
    EXPECT_EQ(suma(r, 12), QStringLiteral("903.33"));
    // The heading has a row with an empty amount; a missing row would give the marker text
    // instead.
    EXPECT_EQ(suma(r, 13), QString());
    EXPECT_EQ(suma(r, 14), QStringLiteral("500.00"));
}

}  // namespace

namespace {

// The debt summary's rows as the debt reports leave them.
void debtSummary(const QString &folder, std::initializer_list<std::tuple<const char *, int, const char *, double, double, double, double>> rows) {
    // Each tuple lists the account, Pozymis, the date, the debit and credit balances, then the
    // debit and credit turnovers. Swapping two of the four doubles would still compile.
    for (const auto &[account, kind, date, deb, kre, d, k] : rows)
        testsupport::InsertRow(folder, QStringLiteral("DKSkoluSask.db"),
                               {{"Bsask", QString::fromLatin1(account)}, {"Pozymis", kind},
                                {"Data", QString::fromLatin1(date)}, {"DebLikutis", deb}, {"KreLikutis", kre},
                                {"Debetas", d}, {"Kreditas", k}});
}

TEST_F(Indicators, DebtSummaryLinesTakeTheSplitBalancesWhereTheSummaryHasThem) {
    tax::DefinitionStore(tax::DefinitionFamily::Indicators).New();
    account(QStringLiteral("2410"), 1000, 0);
    account(QStringLiteral("2420"), 600, 0);
    // The figures differ from the ledger's 1000 so that the source of each result shows. The
    // closing amount comes from the row with Pozymis 2, dated at the period's end; the first row
    // would give 1500 - 300 = 1200.
    debtSummary(dataFolder(), {{"2410", 1, "2024.01.01", 1500, 300, 50, 20}, {"2410", 2, "2024.12.31", 1800, 400, 0, 0}});
    line(1, QStringLiteral("4"), QStringLiteral("2410"));          // the summary: 1800 - 400
    line(2, QStringLiteral("4"), QStringLiteral("sumadl(2410)"));  // debtors only: 1800
    // Falling back is decided per account: 2410 has summary rows, yet 2420 still gets its 600 from
    // the ledger.
    line(3, QStringLiteral("4"), QStringLiteral("2420"));          // no summary row: the ledger
    line(4, QStringLiteral("1"), QStringLiteral("2410"));          // an account line: the ledger
    const tax::IndicatorResult r = tax::ComputeIndicators(params());
    EXPECT_EQ(suma(r, 1), QStringLiteral("1400.00"));
    EXPECT_EQ(suma(r, 2), QStringLiteral("1800.00"));
    EXPECT_EQ(suma(r, 3), QStringLiteral("600.00"));
    EXPECT_EQ(suma(r, 4), QStringLiteral("1000.00"));
}

}  // namespace
