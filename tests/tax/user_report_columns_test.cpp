// A user report's column texts as the computation reads them, and the
// rounding codes of its lines: tables of the texts the accountant writes.
#include "tax/userreports/user_report_columns.h"

#include <gtest/gtest.h>

namespace {

namespace ur = tax::userreports;
using ur::AccountShape;
using ur::ColumnAmounts;
using ur::ColumnSums;
using ur::ColumnText;
using ur::SourceKind;
using ur::FormatLineValue;
using ur::ParseColumnText;
using ur::RoundLineValue;
using ur::SumLineParts;

// Each row gives a column text and the parts expected from it. A text without a side prefix counts
// both debit and credit, "[deb]" or "[kre]" leaves one, and "[lik]" keeps both and asks for the
// balance.
TEST(UserReportColumns, TextsReadAsWritten) {
    struct Case {
        const char *text;
        bool sumForm;
        double sign;
        bool debit, credit, balance;
        SourceKind source;
        AccountShape shape;
        QString from, to;
        QStringList list;
        QString balanceAccount;
    };
    using S = SourceKind;
    using A = AccountShape;
    // A single account fills both ends with the same value and a range fills them with its two
    // ends, while a list leaves them empty and fills the list instead. A leading minus changes
    // only the sign: "-suma(6000)" reads like "suma(6000)" with -1.
    const Case cases[] = {
        {"suma(6000)", true, 1, true, true, false, S::Ledger, A::Single, "6000", "6000", {}, "6000"},
        {"-suma(6000)", true, -1, true, true, false, S::Ledger, A::Single, "6000", "6000", {}, "6000"},
        {"[deb]suma(6000)", true, 1, true, false, false, S::Ledger, A::Single, "6000", "6000", {}, "6000"},
        {"[kre]suma(6000)", true, 1, false, true, false, S::Ledger, A::Single, "6000", "6000", {}, "6000"},
        {"[lik]suma(2410)", true, 1, true, true, true, S::Ledger, A::Single, "2410", "2410", {}, "2410"},
        {"suma(2410-2419)", true, 1, true, true, false, S::Ledger, A::Range, "2410", "2419", {}, "2410-2419"},
        {"suma(2410:2419)", true, 1, true, true, false, S::Ledger, A::Range, "2410", "2419", {}, "2410:2419"},
        {"suma(2410;2420;2430)", true, 1, true, true, false, S::Ledger, A::List, {}, {},
         {"2410", "2420", "2430"}, "2430)"},  // "[lik]" of a list in the sum form names no account
        {"2410;2420;", false, 1, true, true, false, S::Ledger, A::List, {}, {}, {"2410", "2420"}, ""},
        {"2410", false, 1, true, true, false, S::Ledger, A::Single, "2410", "2410", {}, "2410"},
        // Only lower case: an itemised text naming "SUMA(6000)".
        {"SUMA(6000)", false, 1, true, true, false, S::Ledger, A::Single, "SUMA(6000)", "SUMA(6000)", {}, "SUMA(6000)"},
        {"[mbud]suma(3)", true, 1, true, true, false, S::PaymentMethod, A::Single, "3", "3", {}, "3"},
        {"[skolsask][kre]suma(4430)", true, 1, false, true, false, S::DebtAccount, A::Single, "4430", "4430", {}, "4430"},
        {"", false, 1, true, true, false, S::Ledger, A::Single, "", "", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ColumnText t = ParseColumnText(QString::fromLatin1(c.text));
        EXPECT_FALSE(t.literal);
        EXPECT_EQ(t.sumForm, c.sumForm);
        EXPECT_EQ(t.sign, c.sign);
        EXPECT_EQ(t.debit, c.debit);
        EXPECT_EQ(t.credit, c.credit);
        EXPECT_EQ(t.balance, c.balance);
        EXPECT_EQ(t.source, c.source);
        EXPECT_EQ(t.shape, c.shape);
        // QString compares null and empty as equal, so the {} of the list rows matches either.
        EXPECT_EQ(t.from, c.from);
        EXPECT_EQ(t.to, c.to);
        EXPECT_EQ(t.list, c.list);
        EXPECT_EQ(t.balanceAccount, c.balanceAccount);
    }
    struct Literal {
        const char *text;
        double value;
    };
    // A literal takes a comma as its decimal mark. With no number after the tilde it is still a
    // literal, with the value 0.
    for (const Literal &l : {Literal{"~1500", 1500}, Literal{"~1500,25", 1500.25}, Literal{"~", 0}, Literal{"~abc", 0}}) {
        const ColumnText t = ParseColumnText(QString::fromLatin1(l.text));
        EXPECT_TRUE(t.literal) << l.text;
        EXPECT_DOUBLE_EQ(t.literalValue, l.value) << l.text;
    }
}

TEST(UserReportColumns, RoundingCodesKeepAndShow) {
    // kept is the value that later sums use and shown is the text in the cell. The two can differ
    // in scale, as with code "T".
    struct Case {
        const char *apval;
        double value;
        double kept;
        const char *shown;
    };
    // Code "S" cuts the decimals off towards zero, so -2.7 becomes -2. "T" rounds to hundreds and
    // shows thousands: 1234.56 is kept as 1200 and shown as "1.2". Code "1" takes 1.25 up to 1.3,
    // unlike the halves of "0". A value kept as 0 shows as an empty text.
    for (const Case &c : {
             Case{"0", 2.5, 2, "2"},  // halves to the even neighbour
             Case{"0", 3.5, 4, "4"},
             Case{"0", 0.4, 0, ""},
             Case{"S", -2.7, -2, "-2"},
             Case{"T", 1234.56, 1200, "1.2"},
             Case{"T", 40, 0, ""},
             Case{"1", 1.25, 1.3, "1.3"},
             Case{"2", 1300, 1300, "1300.00"},
             Case{"", -200, -200, "-200.00"},
             Case{"2", 0.0004, 0, ""},
             Case{"x", 1.005, 1.01, "1.01"},  // any other code as "2"
         }) {
        SCOPED_TRACE(std::string(c.apval) + " " + std::to_string(c.value));
        // Values such as 1.01 have no exact binary form, so the kept value is compared within a
        // small tolerance.
        EXPECT_NEAR(RoundLineValue(QString::fromLatin1(c.apval), c.value), c.kept, 1e-9);
        EXPECT_EQ(FormatLineValue(QString::fromLatin1(c.apval), c.value), QString::fromLatin1(c.shown));
    }
}

TEST(UserReportColumns, SumLinesAddTheirPartsOnly) {
    // Amounts are kept by line number, five to a line, and the formula's parts look them up by
    // that number.
    ColumnSums sums;
    sums.insert(1, {1300, 1500, -200, 0, 0});
    sums.insert(3, {700, 0, 0, 0, 5});
    sums.insert(5, {10, 20, 30, 40, 50});
    struct Case {
        const char *formula;
        ColumnAmounts total;
    };
    // Parts are added column by column: "1+3" gives 1300 + 700 = 2000 in the first and 0 + 5 = 5
    // in the last. A part without amounts adds nothing and does not spoil the others.
    for (const Case &c : {
             Case{"1+3", {2000, 1500, -200, 0, 5}},
             Case{"1+3+x", {2000, 1500, -200, 0, 5}},  // x names line 0, which has no amounts
             Case{"5", {10, 20, 30, 40, 50}},           // one part repeats the line
             Case{"5-3", {0, 0, 0, 0, 0}},              // no subtraction: line 0
             Case{"1+9", {1300, 1500, -200, 0, 0}},     // line 9 has no amounts
         }) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(SumLineParts(QString::fromLatin1(c.formula), sums), c.total);
    }
    // A definition line numbered 0 answers the parts that name none.
    sums.insert(0, {1, 1, 1, 1, 1});
    // The part "x" reads as 0 and now finds amounts: 1300 + 1 = 1301, and -200 + 1 = -199.
    EXPECT_EQ(SumLineParts(QStringLiteral("1+x"), sums), (ColumnAmounts{1301, 1501, -199, 1, 1}));
}

}  // namespace
