/*
 * Checks the values an invoice prints before any drawing: the VAT slots collected from the lines,
 * the payment sentences and the date of the quoted advance. The VAT tests pass small line lists
 * and a fixed code table to CollectVatSlots, and first reset the company settings, which are
 * shared by the whole process. The payment tests run a table of inputs through MakePaymentTexts
 * and compare the exact wording, so a changed space or full stop fails them.
 */
#include "core/company_settings.h"
#include "sales/invoice/invoice_print_values.h"

#include <gtest/gtest.h>

using namespace sales;

namespace {

// The third field is a rate added to the price, the fourth a rate contained in it, which only code
// 3 has. Codes 4 to 7 use their own number as the rate, so a slot's VAT on 100 shows which code it
// came from.
PrintVatCodes pvCodes() {
    PrintVatCodes c;
    c.insert(1, {1, QString(), 21, 0});
    c.insert(2, {2, QStringLiteral("Neapmokestinama"), 0, 0});
    c.insert(3, {3, QString(), 0, 21});
    for (int k = 4; k <= 7; ++k) c.insert(k, {k, QString(), double(k), 0});
    return c;
}

LineRow pvLine(int vat, double sum) {
    LineRow l;
    l.Pvm = vat;
    l.Suma = sum;
    return l;
}

TEST(VatSlots, OneSlotPerCodeInOrderOfFirstAppearance) {
    core::resetCompanySettings();
    // Both lines of code 1 fall into one slot: 100 + 50 = 150, and 21 % of it is 31.50. A default
    // header leaves the sums unconverted.
    const QList<VatSlot> s =
        CollectVatSlots({pvLine(1, 100), pvLine(1, 50), pvLine(2, 10)}, InvoiceHeader(), pvCodes());
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].code, 1);
    EXPECT_DOUBLE_EQ(s[0].taxable, 150);
    EXPECT_DOUBLE_EQ(s[0].vat, 31.5);
    EXPECT_DOUBLE_EQ(s[0].rate, 21);
    EXPECT_EQ(s[1].code, 2);
    EXPECT_EQ(s[1].name, "Neapmokestinama");
    EXPECT_DOUBLE_EQ(s[1].vat, 0);
}

TEST(VatSlots, EveryDistinctCodeKeepsItsSlot) {
    core::resetCompanySettings();
    QList<LineRow> lines;
    for (int k = 1; k <= 7; ++k) lines << pvLine(k, 100);
    const QList<VatSlot> s = CollectVatSlots(lines, InvoiceHeader(), pvCodes());
    ASSERT_EQ(s.size(), 7);
    EXPECT_DOUBLE_EQ(s[6].vat, 7);
    double vat = 0;
    for (const VatSlot &v : s) vat += v.vat;
    // For code 3 the VAT is 100 − 100 / 1.21 = 17.36 after rounding to cents, not 21. Code 2 adds
    // 0 but still has its slot.
    EXPECT_NEAR(vat, 21 + 0 + 17.36 + 4 + 5 + 6 + 7, 1e-9);  // code 3 holds its VAT in the price
}

TEST(VatSlots, ContainedVatIsTakenOffAndUnknownCodeHasNoRate) {
    core::resetCompanySettings();
    // 121 / 1.21 = 100 taxable and 21 VAT. Code 99 is not in the table, yet its line is not lost:
    // it keeps a slot with the full 40, rate 0 and no name.
    const QList<VatSlot> s = CollectVatSlots({pvLine(3, 121), pvLine(99, 40)}, InvoiceHeader(), pvCodes());
    ASSERT_EQ(s.size(), 2);
    EXPECT_DOUBLE_EQ(s[0].taxable, 100);
    EXPECT_DOUBLE_EQ(s[0].vat, 21);
    EXPECT_EQ(s[1].code, 99);
    EXPECT_DOUBLE_EQ(s[1].rate, 0);
    EXPECT_DOUBLE_EQ(s[1].vat, 0);
    EXPECT_DOUBLE_EQ(s[1].taxable, 40);
    EXPECT_TRUE(s[1].name.isEmpty());
}

TEST(VatSlots, ForeignCurrencyLinesAreSummedInTheBaseCurrency) {
    core::resetCompanySettings();
    InvoiceHeader h;
    h.VKodas = 2;
    h.Vkursas = 3.4528;
    h.Vkiekis = 1;
    // 100 × 3.4528 / 1 = 345.28, and the VAT is reckoned from the converted sum: 345.28 × 0.21 =
    // 72.5088, rounded to 72.51.
    const QList<VatSlot> s = CollectVatSlots({pvLine(1, 100)}, h, pvCodes());
    ASSERT_EQ(s.size(), 1);
    EXPECT_DOUBLE_EQ(s[0].taxable, 345.28);
    EXPECT_DOUBLE_EQ(s[0].vat, 72.51);
}

struct PaymentCase {
    const char *name;
    PaymentTextInput in;
    const char *payment;
    const char *advanceDate;
    const char *remainder;
};

// Gross is fixed at 121, and both symbols and the advance date are always filled in, so a case
// shows which of them the texts really use.
PaymentTextInput pvInput(const char *type, const char *term, bool advance, double covered, double coveredDoc,
                         bool base) {
    PaymentTextInput in;
    in.termType = QString::fromUtf8(type);
    in.termText = QString::fromUtf8(term);
    in.dueDateText = QStringLiteral("2024.03.20");
    in.paidInAdvance = advance;
    in.covered = covered;
    in.coveredDocument = coveredDoc;
    in.gross = 121;
    in.baseCurrency = base;
    in.baseSymbol = QStringLiteral("EUR");
    in.invoiceSymbol = QStringLiteral("USD");
    in.advanceDate = QStringLiteral("2024.02.01");
    return in;
}

TEST(PaymentTexts, ByTermAndAdvances) {
    // The advance date comes out only when the invoice is prepaid or partly covered, though the
    // input always has one. An empty term text leaves the bare prefix. In a foreign currency the
    // deduction uses the covered amount of the document, 100, and not the 345.28 in the base
    // currency: 121 − 100 = 21.00 USD.
    const PaymentCase cases[] = {
        {"cash", pvInput("K", "K1", false, 0, 0, true), "Mokėjimo sąlygos:     Apmokėta grynaisiais per kasą.", "", ""},
        {"prepaid", pvInput("N", "N1", true, 0, 0, true), "Apmokėta avansu.2024.02.01", "2024.02.01", ""},
        {"due date", pvInput("N", "N1", false, 0, 0, true), "Mokėjimo sąlygos:     Apmokėti iki 2024.03.20", "", ""},
        {"return", pvInput("G", "G1", false, 0, 0, true), "Mokėjimo sąlygos:     Grąžinimas", "", ""},
        {"no term", pvInput("N", "", false, 0, 0, true), "Mokėjimo sąlygos:     ", "", ""},
        {"covered base", pvInput("N", "N1", false, 100, 0, true),
         "Atskaitant iš sumokėto avanso,mokama suma mažinama 100.00 EUR", "2024.02.01",
         "Liko sumokėti pagal šią faktūrą: 21.00 EUR"},
        {"covered foreign", pvInput("N", "N1", false, 345.28, 100, false),
         "Atskaitant iš sumokėto avanso,mokama suma mažinama 100.00 USD", "2024.02.01",
         "Liko sumokėti pagal šią faktūrą: 21.00 USD"},
    };
    for (const PaymentCase &c : cases) {
        SCOPED_TRACE(c.name);
        const PaymentTexts t = MakePaymentTexts(c.in);
        EXPECT_EQ(t.payment, QString::fromUtf8(c.payment));
        EXPECT_EQ(t.advanceDate, QString::fromUtf8(c.advanceDate));
        EXPECT_EQ(t.remainder, QString::fromUtf8(c.remainder));
    }
}

TEST(PaymentTexts, QuotedAdvanceIsTheFirstCoveringRow) {
    // Row a has no covering sum, so b is quoted although it comes later in the list. When no row
    // covers anything, the date of a is still used, and an empty list gives an empty text.
    AdvanceRow a, b;
    a.Data = QStringLiteral("2024.01.01");
    b.Data = QStringLiteral("2024.01.15");
    b.MokSuma = 10;
    EXPECT_EQ(QuotedAdvanceDate({a, b}), "2024.01.15");
    EXPECT_EQ(QuotedAdvanceDate({a}), "2024.01.01");
    EXPECT_TRUE(QuotedAdvanceDate({}).isEmpty());
}

}  // namespace
