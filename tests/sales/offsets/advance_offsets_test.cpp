/*
 * Checks how received advances are set against an invoice: covering it automatically row by row,
 * typing a part by hand, filling one row by key, and deleting a row. Most tests build rows and an
 * invoice context in memory and call the functions directly; one goes through the model and its
 * advance buffer. On a row, MokSuma2 is the part of the invoice covered in base currency and
 * SumDokVal the same in the invoice currency, while MokSuma and SumMokVal are what is used of the
 * advance, in base and in its own currency. The rate difference is MokSuma less MokSuma2.
 */
#include "sales/invoice_fixture.h"

#include "platform/db/transaction.h"
#include "sales/invoice/advance_offsets.h"
#include "sales/invoice/invoice_model.h"

namespace {

using sales::AdvanceRow;
using sales::OffsetContext;

// `suma` is the advance in base currency and `vsuma` in its own. A negative `vsuma`, the default,
// copies `suma`, which suits a base-currency advance; a foreign one passes both, such as 100 at
// 0.95 with 95 in base.
AdvanceRow advance(int receipt, double suma, int currency = 0, double vkursas = 1, double vsuma = -1) {
    AdvanceRow r;
    r.MokNr = receipt;
    r.Vkodas = currency;
    r.Vkursas = vkursas;
    r.Vkiekis = 1;
    r.VSuma = vsuma < 0 ? suma : vsuma;
    r.Suma = suma;
    return r;
}

// The net is derived from the gross, so 121 with 21 of VAT gives 100. Currency and rate keep their
// defaults, and a test with a foreign invoice must set them itself.
OffsetContext baseInvoice(double gross, double vat = 0) {
    OffsetContext c;
    c.grossDocument = gross;
    c.vatDocument = vat;
    c.netBase = gross - vat;
    c.vatBase = vat;
    c.gainAccount = QStringLiteral("5803");
    c.lossAccount = QStringLiteral("6803");
    return c;
}

class AdvanceOffsetsTest : public salestest::InvoiceFixture {};

TEST_F(AdvanceOffsetsTest, EqualisingCoversInOrderAndStops) {
    QList<AdvanceRow> rows{advance(1, 60), advance(2, 70), advance(3, 50)};
    rows[2].MokSuma2 = 5;  // cleared by the first pass, then left alone
    double used = 0;
    // Of 100, the first advance covers 60 and the second 40 of its 70. Nothing is left for the
    // third, so its earlier 5 must be gone and must not count in `used`.
    ASSERT_TRUE(sales::EqualiseAdvances(rows, baseInvoice(100), &used));
    const double expect[3][2] = {{60, 60}, {40, 40}, {0, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(rows[i].MokSuma2, expect[i][0]);
        EXPECT_DOUBLE_EQ(rows[i].SumDokVal, expect[i][1]);
        EXPECT_DOUBLE_EQ(rows[i].MokSuma, expect[i][0]);
        EXPECT_DOUBLE_EQ(rows[i].KursoPasikeit, 0);
    }
    EXPECT_DOUBLE_EQ(used, 100);
}

TEST_F(AdvanceOffsetsTest, BuyerPayingTheVatEqualisesTheNetOnly) {
    QList<AdvanceRow> rows{advance(1, 200)};
    OffsetContext c = baseInvoice(121, 21);
    c.buyerPaysVat = true;
    ASSERT_TRUE(sales::EqualiseAdvances(rows, c));
    EXPECT_DOUBLE_EQ(rows[0].MokSuma2, 100);
    c.buyerPaysVat = false;
    // The row still holds 100 from the first pass. Getting 121, and not the 21 left over, shows
    // that each pass starts from cleared rows.
    ASSERT_TRUE(sales::EqualiseAdvances(rows, c));
    EXPECT_DOUBLE_EQ(rows[0].MokSuma2, 121);
}

TEST_F(AdvanceOffsetsTest, NothingWithoutRowsOrOnAReadOnlyGrid) {
    QList<AdvanceRow> none;
    EXPECT_FALSE(sales::EqualiseAdvances(none, baseInvoice(100)));
    QList<AdvanceRow> rows{advance(1, 60)};
    OffsetContext c = baseInvoice(100);
    c.editable = false;
    EXPECT_FALSE(sales::EqualiseAdvances(rows, c));
    EXPECT_DOUBLE_EQ(rows[0].MokSuma2, 0);
    // The last argument says whether the grid may be edited. When it may not, the deletion is
    // refused before the question is asked.
    EXPECT_FALSE(sales::DeleteAdvanceRow(rows, 0, false));
    EXPECT_TRUE(prompter_.asked.empty());
}

// A 100.00 USD advance received at 0.95 covers a base-currency invoice at
// 0.90 on the invoice date: 90.00 of the invoice uses 95.00 of the advance.
TEST_F(AdvanceOffsetsTest, ForeignAdvanceAtAHigherRateGainsTypedOrEqualised) {
    OffsetContext c = baseInvoice(90);
    int asked = 0;
    // Gives the rate on the invoice date, which differs from the rate the advance was received at.
    // The counter proves that the callback was really used.
    c.ratePerUnit = [&asked](int currency) {
        ++asked;
        return currency == 2 ? 0.90 : 1.0;
    };
    QList<AdvanceRow> rows{advance(7, 95, 2, 0.95, 100)};
    // Covering 90 at 0.90 takes 100 of the advance's currency. At the received rate of 0.95 that
    // is 95 in base, so 95 - 90 = 5 is a gain.
    ASSERT_TRUE(sales::EqualiseAdvances(rows, c));
    const AdvanceRow eq = rows[0];
    EXPECT_DOUBLE_EQ(eq.MokSuma2, 90);
    EXPECT_DOUBLE_EQ(eq.SumMokVal, 100);
    EXPECT_DOUBLE_EQ(eq.MokSuma, 95);
    EXPECT_DOUBLE_EQ(eq.KursoPasikeit, 5);
    EXPECT_EQ(eq.KursoSask, QStringLiteral("5803"));
    EXPECT_GE(asked, 1);

    AdvanceRow typed = advance(7, 95, 2, 0.95, 100);
    // Typing the 90 must give the same row as equalising, so both ways of entry have to share the
    // same arithmetic.
    sales::TypeCoveredAmount(typed, 90, c);
    EXPECT_DOUBLE_EQ(typed.SumDokVal, 90);
    EXPECT_DOUBLE_EQ(typed.SumMokVal, 100);
    EXPECT_DOUBLE_EQ(typed.MokSuma, 95);
    EXPECT_DOUBLE_EQ(typed.KursoPasikeit, 5);
    EXPECT_EQ(typed.KursoSask, QStringLiteral("5803"));

    // The same 100 units are worth only 85 at 0.85, and 85 - 90 = -5. The sign of the difference
    // selects the loss account.
    AdvanceRow lower = advance(8, 85, 2, 0.85, 100);  // received lower: a loss
    sales::TypeCoveredAmount(lower, 90, c);
    EXPECT_DOUBLE_EQ(lower.KursoPasikeit, -5);
    EXPECT_EQ(lower.KursoSask, QStringLiteral("6803"));
}

// Typed in the invoice currency, the amount stays as typed (30.003 of base
// would come back as 100.00), the base part follows at the invoice's rate
// and the advance's share and rate difference as for a typed base part.
TEST_F(AdvanceOffsetsTest, CoveredPartTypedInTheInvoiceCurrency) {
    OffsetContext c = baseInvoice(60, 0);
    c.invoiceCurrency = 2;
    c.rate = 0.3;
    c.units = 1;
    AdvanceRow base = advance(5, 100);
    // 100.01 at 0.3 is 30.003, rounded to 30.00 in base. The advance is in base currency, so it is
    // used for the same 30 and there is no difference and no account.
    sales::TypeCoveredInInvoiceCurrency(base, 100.01, c);
    EXPECT_DOUBLE_EQ(base.SumDokVal, 100.01);
    EXPECT_DOUBLE_EQ(base.MokSuma2, 30);
    EXPECT_DOUBLE_EQ(base.SumMokVal, 30);
    EXPECT_DOUBLE_EQ(base.MokSuma, 30);
    EXPECT_TRUE(base.KursoSask.isEmpty());

    // An advance in the invoice's currency received at a higher rate gains,
    // as when its base part is typed.
    AdvanceRow same = advance(6, 16, 2, 0.32, 50);
    // 50 at the invoice's 0.3 is 15 in base, and at the received 0.32 it is 16, a gain of 1.
    // Typing 15 in base leads back to the same 50, so both rows must agree in every amount.
    sales::TypeCoveredInInvoiceCurrency(same, 50, c);
    AdvanceRow viaBase = advance(6, 16, 2, 0.32, 50);
    sales::TypeCoveredAmount(viaBase, 15, c);
    for (const AdvanceRow *r : {&same, &viaBase}) {
        EXPECT_DOUBLE_EQ(r->SumDokVal, 50);
        EXPECT_DOUBLE_EQ(r->MokSuma2, 15);
        EXPECT_DOUBLE_EQ(r->SumMokVal, 50);
        EXPECT_DOUBLE_EQ(r->MokSuma, 16);
        EXPECT_DOUBLE_EQ(r->KursoPasikeit, 1);
        EXPECT_EQ(r->KursoSask, QStringLiteral("5803"));
    }
    // Cleared back to nothing.
    sales::TypeCoveredInInvoiceCurrency(same, 0, c);
    // Typing 0 must also empty the account, or the row would keep an account with no difference to
    // post.
    EXPECT_DOUBLE_EQ(same.MokSuma2, 0);
    EXPECT_DOUBLE_EQ(same.MokSuma, 0);
    EXPECT_TRUE(same.KursoSask.isEmpty());
}

// A foreign invoice with an advance in a second foreign currency: the
// available total is kept in the invoice currency, so it goes down by the
// 250.00 covered, not by the 1000.00 of the advance's currency, and the
// next advance still covers the rest.
TEST_F(AdvanceOffsetsTest, AvailableTotalFallsByTheInvoiceCurrencyAmount) {
    OffsetContext c = baseInvoice(0);
    c.invoiceCurrency = 1;
    c.rate = 2;  // base per invoice unit
    // The total is in the invoice currency, so 300 at rate 2 is worth 600 in base.
    c.grossDocument = 300;
    c.ratePerUnit = [](int currency) { return currency == 3 ? 0.5 : 1.0; };
    QList<AdvanceRow> rows{advance(1, 500, 3, 0.5, 1000), advance(2, 1500, 1, 2, 750)};
    // The first advance of 500 in base is 250 of the invoice and 1000 of its own currency at 0.5.
    // That leaves 300 - 250 = 50, which the second covers as 50 * 2 = 100 in base.
    ASSERT_TRUE(sales::EqualiseAdvances(rows, c));
    EXPECT_DOUBLE_EQ(rows[0].SumDokVal, 250);
    EXPECT_DOUBLE_EQ(rows[0].SumMokVal, 1000);
    EXPECT_DOUBLE_EQ(rows[0].MokSuma2, 500);
    EXPECT_DOUBLE_EQ(rows[0].MokSuma, 500);
    EXPECT_DOUBLE_EQ(rows[1].SumDokVal, 50);
    EXPECT_DOUBLE_EQ(rows[1].MokSuma2, 100);
}

TEST_F(AdvanceOffsetsTest, UsedAboveTheAdvanceGivesMessage27) {
    AdvanceRow r = advance(1, 60);
    // An excess of a tenth of a cent is tolerated without a message. At 75 the amount is cut back
    // to the advance's 60, and true reports that a correction was made.
    r.MokSuma = 60.001;
    EXPECT_FALSE(sales::CheckUsedAmount(r));
    EXPECT_TRUE(prompter_.asked.empty());
    r.MokSuma = 75;
    EXPECT_TRUE(sales::CheckUsedAmount(r));
    EXPECT_DOUBLE_EQ(r.MokSuma, 60);
    EXPECT_TRUE(prompter_.texts().contains(QStringLiteral("Avanso suma negali būti didesnė už dokumento sumą!")));
}

TEST_F(AdvanceOffsetsTest, PlusKeyTakesTheAdvanceOrWhatIsLeft) {
    OffsetContext c = baseInvoice(100);
    QList<AdvanceRow> rows{advance(1, 30), advance(2, 90)};
    sales::FillCoveredAmount(rows, 0, c);
    EXPECT_DOUBLE_EQ(rows[0].MokSuma2, 30);
    // The advance has 90, but the first row already covers 30 of the 100, so only 70 is taken.
    sales::FillCoveredAmount(rows, 1, c);
    EXPECT_DOUBLE_EQ(rows[1].MokSuma2, 70);
    EXPECT_DOUBLE_EQ(rows[1].SumDokVal, 70);
    sales::FillCoveredAmount(rows, 1, c);  // again: its own part is not counted
    EXPECT_DOUBLE_EQ(rows[1].MokSuma2, 70);
}

TEST_F(AdvanceOffsetsTest, DeletingAsksWithTheReceiptNumber) {
    QList<AdvanceRow> rows{advance(41, 60), advance(42, 70)};
    // Answers are queued before the call that asks. After No both rows must remain, so index 1
    // still means receipt 42 in the second call.
    prompter_.answers.push_back(core::Answer::No);
    EXPECT_FALSE(sales::DeleteAdvanceRow(rows, 1, true));
    prompter_.answers.push_back(core::Answer::Yes);
    EXPECT_TRUE(sales::DeleteAdvanceRow(rows, 1, true));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].MokNr, 41);
    EXPECT_TRUE(prompter_.texts().contains(QStringLiteral("Ar tikrai pašalinti eilutę:42")));
}

TEST_F(AdvanceOffsetsTest, ModelEqualisationWritesTheBufferAndFlagsTheInvoice) {
    sales::InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    sales::LineRow l;
    l.Kodas = 1;
    l.Suma = 100;
    m.setLines({l});
    // The totals must be calculated from the line before equalising, since the invoice total of
    // 100 is what the advances cover.
    m.RecalcTotals();
    m.setAdvances({advance(1, 60), advance(2, 70), advance(3, 10)});
    sales::AdvanceOffsets offsets(m);
    ASSERT_TRUE(offsets.equalise());
    const QList<AdvanceRow> rows = m.advances();
    EXPECT_DOUBLE_EQ(rows[0].MokSuma2, 60);
    EXPECT_DOUBLE_EQ(rows[1].MokSuma2, 40);
    EXPECT_DOUBLE_EQ(rows[2].MokSuma2, 0);
    EXPECT_TRUE(m.changed);

    // Rows are addressed by index. The invoice is already covered in full by 60 + 40, yet a typed
    // amount is taken as it is and not cut to what is left.
    offsets.typeCovered(2, 10);
    EXPECT_DOUBLE_EQ(m.advances()[2].SumDokVal, 10);
    AdvanceRow over = m.advances()[0];
    over.MokSuma = 99;
    // The changed row is put into a copy of the list and handed back whole, so the model holds 99
    // used of an advance of 60 before the check cuts it to 60.
    QList<AdvanceRow> all = m.advances();
    all[0] = over;
    m.setAdvances(all);
    EXPECT_TRUE(offsets.enterOnUsed(0));
    EXPECT_DOUBLE_EQ(m.advances()[0].MokSuma, 60);
}

TEST_F(AdvanceOffsetsTest, RefusedInsideATransaction) {
    QList<AdvanceRow> rows{advance(1, 60)};
    // The transaction stays open until the end of the test, so the call runs inside it. The row
    // and the invoice could otherwise be equalised, which leaves the open transaction as the
    // reason for the exception.
    db::Transaction tr;
    EXPECT_THROW(sales::EqualiseAdvances(rows, baseInvoice(100)), std::logic_error);
}

}  // namespace
