#include "sales/registers/register_common.h"

#include <gtest/gtest.h>

namespace {

using sales::LineRow;
using sales::registers::RegisterKind;
using sales::registers::VatRows;

VatRows rates() {
    VatRows v;
    v.insert(21, {21, 0});
    v.insert(0, {0, 0});
    v.insert(15, {0, 15});
    return v;
}

LineRow line(int vat, double price, double proc = 0, double sum = 0, double vatSum = 0) {
    LineRow l;
    l.Pvm = vat;
    l.Kaina = price;
    l.Proc = proc;
    l.Suma = sum;
    l.PVMSuma = vatSum;
    return l;
}

TEST(RegisterCommon, TheUnitPriceCarriesTheVatOnTopAndTheLinePerCent) {
    struct Case {
        LineRow l;
        bool applyProc;
        double price;
    } cases[] = {
        {line(21, 10.00), true, 12.10},            // 10 + 2.10
        {line(15, 10.00), true, 10.00},            // VAT contained: no rate on top
        {line(0, 10.00, -10), true, 9.00},         // 10 - 1.00
        {line(0, 10.00, -10), false, 10.00},       // the FP-550 sends the per cent itself
        {line(21, 10.00, -10), true, 10.89},       // 12.10 - 1.21
        {line(99, 10.00), true, 10.00},            // unknown code: the bare price
        {line(21, 0.333), true, 0.403},            // 0.333 + 0.07 (0.06993 rounded)
    };
    for (const Case &c : cases)
        EXPECT_NEAR(sales::registers::RegisterUnitPrice(c.l, rates(), 2, c.applyProc), c.price, 1e-9)
            << c.l.Pvm << " " << c.l.Kaina << " " << c.l.Proc;
}

TEST(RegisterCommon, TheTotalAddsTheVatOnlyOfCodesWithARateOnTop) {
    // 20.00 + 4.20, 6.00, 4.50 (its contained 0.59 not added again).
    const QList<LineRow> lines{line(21, 10, 0, 20.00, 4.20), line(0, 1.5, 0, 6.00, 0), line(15, 5, -10, 4.50, 0.59)};
    EXPECT_NEAR(sales::registers::ReceiptTotal(lines, rates()), 34.70, 1e-9);
    // A code not in the table adds no VAT, whatever line came before it.
    EXPECT_NEAR(sales::registers::ReceiptTotal({line(21, 10, 0, 10, 2.10), line(99, 5, 0, 5, 1)}, rates()), 17.10,
                1e-9);
    EXPECT_EQ(sales::registers::ReceiptTotal({}, rates()), 0);
}

TEST(RegisterCommon, AmountTextsFollowTheBaseCurrencySign) {
    EXPECT_EQ(sales::registers::RegisterAmountText(12.5, "EUR"), "12.50 EUR");
    EXPECT_EQ(sales::registers::RegisterAmountText(12.5, "LTL"), "12.50 Lt");
    EXPECT_EQ(sales::registers::RegisterAmountText(15.3, "EUR"), "15.30 EUR");
    EXPECT_EQ(sales::registers::RegisterAmountText(0, "EUR"), "0.00 EUR");
}

TEST(RegisterCommon, TheTenderedTextMustBeANumber) {
    EXPECT_FALSE(sales::registers::TenderedAmount(""));
    EXPECT_FALSE(sales::registers::TenderedAmount("  "));
    EXPECT_FALSE(sales::registers::TenderedAmount("abc"));
    EXPECT_FALSE(sales::registers::TenderedAmount("1;2"));
    ASSERT_TRUE(sales::registers::TenderedAmount("12,5"));
    EXPECT_DOUBLE_EQ(*sales::registers::TenderedAmount("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(*sales::registers::TenderedAmount("50"), 50);
}

TEST(RegisterCommon, EachKindRefusesTheChangeAtItsOwnThreshold) {
    // 9.995 tendered for 10.00.
    const double change = 9.995 - 10.00;
    EXPECT_FALSE(sales::registers::ChangeRefused(RegisterKind::Sa97, change));
    EXPECT_FALSE(sales::registers::ChangeRefused(RegisterKind::DatecsFp550, change));
    EXPECT_TRUE(sales::registers::ChangeRefused(RegisterKind::Datecs, change));
    EXPECT_TRUE(sales::registers::ChangeRefused(RegisterKind::Euro2000T, change));
    for (RegisterKind k : {RegisterKind::Sa97, RegisterKind::Euro2000T, RegisterKind::Datecs, RegisterKind::DatecsFp550}) {
        EXPECT_FALSE(sales::registers::ChangeRefused(k, 0));
        EXPECT_TRUE(sales::registers::ChangeRefused(k, -0.01));
    }
}

// The register's VAT against the invoice's: a cent apart at least, and up
// to half a cent of each line's VAT and of its unit price per unit sent
// (one line of 1: 0.01; of 100: 0.505; three of 2, 4 and 1: 0.05).
TEST(RegisterCommon, TheRegistersVatIsTakenOnlyAsFarAsTheReceiptsRounding) {
    using sales::registers::RegisterVatMatch;
    const auto of = [](std::initializer_list<double> quantities) {
        QList<LineRow> sent;
        for (double q : quantities) {
            LineRow l = line(21, 1.00);
            l.Kiekis = q;
            sent << l;
        }
        return sent;
    };
    struct Case {
        double registerVat, invoiceVat;
        QList<LineRow> sent;
        RegisterVatMatch match;
    } cases[] = {
        {1.89, 1.89, of({1}), RegisterVatMatch::Same},
        {1.895, 1.89, of({1}), RegisterVatMatch::Same},
        {1.90, 1.89, of({1}), RegisterVatMatch::Rounding},
        {1.91, 1.89, of({1}), RegisterVatMatch::Apart},
        {0.00, 1.89, of({1}), RegisterVatMatch::Apart},  // the register counted no VAT
        {0.00, 1.89, {}, RegisterVatMatch::Apart},
        {20.83, 20.79, of({100}), RegisterVatMatch::Rounding},  // 100 x 1.20 against 99.00 + 20.79
        {20.28, 20.79, of({100}), RegisterVatMatch::Apart},
        {4.84, 4.79, of({2, 4, 1}), RegisterVatMatch::Rounding},
        {4.85, 4.79, of({2, 4, 1}), RegisterVatMatch::Apart},
        {-1.89, -1.90, of({-1}), RegisterVatMatch::Rounding},  // a return
    };
    for (const Case &c : cases)
        EXPECT_EQ(sales::registers::MatchRegisterVat(c.registerVat, c.invoiceVat, c.sent), c.match)
            << c.registerVat << " " << c.invoiceVat << " " << c.sent.size();
}

// A register is sent the lines the save keeps: a line without goods and
// without an amount (the grid's blank last row) is none.
TEST(RegisterCommon, TheBlankLinesAreNotSent) {
    LineRow goods = line(21, 9.00, 0, 9.00, 1.89);
    goods.Kodas = 10;
    LineRow service = line(21, 5.00, 0, 5.00, 1.05);  // no goods code, an amount
    LineRow priced = line(21, 2.00, 0, 0.004);  // no goods code, no amount to the cent
    const QList<LineRow> sent = sales::registers::ReceiptLines({goods, LineRow(), service, priced, LineRow()});
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].Kodas, 10);
    EXPECT_DOUBLE_EQ(sent[1].Suma, 5.00);
}

TEST(RegisterCommon, AnAnswersFieldLiesBetweenItsSeparators) {
    struct Case {
        const char *text;
        int n;
        const char *field;
    } cases[] = {
        {"OK;7;0;0;123;", 1, "OK"}, {"OK;7;0;0;123;", 2, "7"},  {"OK;7;0;0;123;", 5, "123"},
        {"OK;7;0;0;123;", 6, ""},   {"OK;7;0;0;123", 5, ""},    {"a;;b;", 2, ""},
        {"", 1, ""},                {"41;", 1, "41"},           {"x;y;", 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sales::registers::ExtractDelimitedField(c.text, c.n), c.field) << c.text << " " << c.n;
}

}  // namespace
