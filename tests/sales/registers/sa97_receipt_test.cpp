/*
 * Drives Sa97Receipt against a simulated register and compares the journal of device calls with
 * the expected text, call by call. A sale runs Start, SendLines, Pay and Finish in that order, and
 * the tests stop it at different points to see what is still sent. Each test gets its own
 * simulator and a scripted prompter, so messages to the user can be checked next to the calls.
 */
#include "sales/registers/sa97_receipt.h"

#include "core/prompter.h"
#include "platform/devices/simulator.h"

#include "sales/registers/receipt_test_lines.h"

#include <gtest/gtest.h>

namespace {

using sales::LineRow;
using sales::registers::Sa97Receipt;

LineRow line(const QString &name, int vat, double price, double qty, double proc, double sum, double vatSum) {
    return salestest::ReceiptLine(0, name, vat, price, qty, proc, sum, vatSum);
}

// The three lines of the worked invoice: 10.00 x 2 at 21 %, 1.50 x 4 at 0 %,
// 5.00 x 1 less 10 % at a contained 15 %.
Sa97Receipt::Setup workedInvoice() {
    // The VAT map is keyed by the code a line carries; of its two percentages the first is added
    // to the sum, the second is already contained in it.
    Sa97Receipt::Setup s;
    s.lines = {line(QStringLiteral("Šokoladas Karūna"), 21, 10.00, 2, 0, 20.00, 4.20),
               line(QStringLiteral("Duona"), 0, 1.50, 4, 0, 6.00, 0),
               line(QStringLiteral("Žurnalas"), 15, 5.00, 1, -10, 4.50, 0.59)};
    s.vat.insert(21, {21, 0});
    s.vat.insert(0, {0, 0});
    s.vat.insert(15, {0, 15});
    s.currencySign = "EUR";
    s.port = "COM1";
    return s;
}

class Sa97 : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the simulator and the prompter
    // outlive the scopes that hold their addresses.
    devices::Simulator sim_;
    devices::ScopedFactory factory_{&sim_};
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter prompterScope_{&prompter_};
};

// The calls up to the total, shared by several tests. A unit price is the line's sum with added
// VAT over its quantity: (20.00 + 4.20) / 2 = 12.1. The contained 0.59 of the last line is not
// added, so it stays 4.5.
const QStringList kReceiptCalls{
    R"(Init("COM1", 9600, 4))",
    R"(Display("     Pasiruosta       spausdinti  ceki"))",
    "FBegin()",
    R"(FOperation("Šokoladas Karūna", "2", 12.1, 0))",
    R"(FOperation("Duona", "4", 1.5, 0))",
    R"(FOperation("Žurnalas", "1", 4.5, 0))",
    R"(Display("  SUMA APMOKEJIMUI        34.70 EUR"))",
};

TEST_F(Sa97, TheWorkedInvoiceIsRungUpAndPaidInCash) {
    Sa97Receipt r(workedInvoice());
    ASSERT_TRUE(r.Start());
    int progress = 0;
    ASSERT_TRUE(r.SendLines([&](int n) { progress = n; }));
    EXPECT_EQ(progress, 3);
    EXPECT_EQ(r.totalText(), "34.70 EUR");  // 24.20 + 6.00 + 4.50
    EXPECT_EQ(r.changeText("50"), "15.30 EUR");
    // An amount below the total gives the bare word, without a figure.
    EXPECT_EQ(r.changeText("34"), "GRĄŽA");
    EXPECT_TRUE(r.receiptOpen());
    ASSERT_TRUE(r.Pay("50"));
    EXPECT_FALSE(r.receiptOpen());
    r.Finish();
    EXPECT_EQ(sim_.journal(), (kReceiptCalls + QStringList{R"(Ffinish(50, 0, "Grynais", 0))", "Close()"}));
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(Sa97, ClosingBeforeThePaymentCancelsTheReceipt) {
    {
        // The inner block makes the destructor run before the journal is read; Finish is not
        // called here.
        Sa97Receipt r(workedInvoice());
        ASSERT_TRUE(r.Start());
        ASSERT_TRUE(r.SendLines());
    }  // closed unpaid
    EXPECT_EQ(sim_.journal(), (kReceiptCalls + QStringList{"FCancel()", "Close()"}));
}

TEST_F(Sa97, APaymentTooSmallOrNoNumberSendsNothing) {
    Sa97Receipt r(workedInvoice());
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(r.SendLines());
    // 34.69 is 0.01 short, more than the tolerance, while 34.692 is only 0.008 short. A comma is
    // taken as the decimal sign.
    for (const char *t : {"", "abc", "34.69", "1;2"}) {
        EXPECT_FALSE(r.paymentAllowed(t)) << t;
        EXPECT_FALSE(r.Pay(t)) << t;
    }
    EXPECT_TRUE(r.paymentAllowed("34.692"));  // within the 0.009 tolerance
    EXPECT_TRUE(r.paymentAllowed("34,70"));
    EXPECT_EQ(sim_.journal(), kReceiptCalls);
}

TEST_F(Sa97, AnEmptyInvoiceSendsTheStartAndAZeroTotal) {
    Sa97Receipt::Setup s = workedInvoice();
    s.lines.clear();
    Sa97Receipt r(s);
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(r.SendLines());
    EXPECT_TRUE(r.Pay("0"));
    r.Finish();
    // mid(2) skips the Init and the greeting.
    EXPECT_EQ(sim_.journal().mid(2), (QStringList{"FBegin()", R"(Display("  SUMA APMOKEJIMUI        0.00 EUR"))",
                                                  R"(Ffinish(0, 0, "Grynais", 0))", "Close()"}));
}

TEST_F(Sa97, TheLitasTotalEndsInLt) {
    Sa97Receipt::Setup s = workedInvoice();
    s.currencySign = "LTL";
    s.port = "";
    Sa97Receipt r(s);
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(r.SendLines());
    EXPECT_EQ(sim_.journal().first(), R"(Init("", 9600, 4))");  // an empty port goes as it is
    EXPECT_EQ(sim_.journal().last(), R"(Display("  SUMA APMOKEJIMUI        34.70 Lt"))");
}

TEST_F(Sa97, AMissingServerSendsNothing) {
    sim_.sa97Registered = false;
    Sa97Receipt r(workedInvoice());
    EXPECT_FALSE(r.Start());
    EXPECT_FALSE(r.SendLines());
    r.Finish();
    // Start fails before any device call, and the later SendLines and Finish add neither a call
    // nor a second message.
    EXPECT_TRUE(sim_.calls.isEmpty());
    EXPECT_EQ(prompter_.texts(),
              QStringList{"Kasos aparatas „POS SA97“ iš šio kompiuterio nepasiekiamas: jo valdymo programa čia "
                          "neįdiegta. Čekį išspausdinkite kompiuteryje, prie kurio prijungtas kasos aparatas."});
    EXPECT_EQ(prompter_.asked.front().caption, "Kasos aparato klaida");
}

TEST_F(Sa97, ARegisterNotReadyIsClosedWithItsMessage) {
    sim_.sa97InitResult = 1;
    Sa97Receipt r(workedInvoice());
    EXPECT_FALSE(r.Start());
    // Read while the receipt still exists and without Finish, so the Close comes from the failed
    // Start itself.
    EXPECT_EQ(sim_.journal(), (QStringList{R"(Init("COM1", 9600, 4))", "Close()"}));
    EXPECT_EQ(prompter_.texts(), QStringList{"Kasos aparatas neinitializuojasi. Galimos problemos: kita aplikacija "
                                             "nenaudoja kasos aparatą, jis yra išjungtas, neturi ryšio su "
                                             "kompiuteriu."});
}

TEST_F(Sa97, ARegisterThatStopsAnsweringMidReceiptShowsItsErrorAndStillGetsTheCancel) {
    sim_.disconnectAt = 5;  // the second goods line
    Sa97Receipt r(workedInvoice());
    ASSERT_TRUE(r.Start());
    EXPECT_FALSE(r.SendLines());
    EXPECT_FALSE(r.Pay("50"));
    r.Finish();
    // The failing call is journaled too, as the fifth entry. The third goods line, the total and
    // the payment are never sent.
    EXPECT_EQ(sim_.journal().mid(4), (QStringList{R"(FOperation("Duona", "4", 1.5, 0))", "FCancel()", "Close()"}));
    EXPECT_EQ(prompter_.texts(), QStringList{sim_.disconnectText});  // shown once
}

}  // namespace
