/*
 * Runs the FP550 receipt against a simulated register and compares the command journal, the
 * messages shown and the values handed back to the invoice. The fixture tests usually take a
 * created and prepared receipt from ready(), then call Print, Pay and Close in that order.
 * Commands pile up in one journal, so later ones are found by offsets from the sizes of kFpCreate
 * and kFpPrint. Answers are scripted by command number, and changing one turns the worked invoice
 * into a failure case. The tests without the fixture check command texts, answer reading and the
 * settings file on their own.
 */
#include "sales/registers/datecs_fp550_receipt.h"

#include "core/clock.h"
#include "core/prompter.h"
#include "platform/devices/simulator.h"
#include "platform/ini/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include "sales/registers/receipt_test_lines.h"

#include <gtest/gtest.h>

namespace {

using sales::LineRow;
using sales::registers::DatecsFp550Receipt;
using sales::registers::Fp550Payment;
using sales::registers::Fp550Settings;
using sales::registers::InvoiceSide;

// The sums are passed on as given, not worked out here, so they must agree by hand: 5.00 x 1 at
// -10 % is 4.50. A negative percent is a discount.
LineRow fpLine(const QString &name, int vat, double price, double qty, double proc, double sum, double vatSum) {
    return salestest::ReceiptLine(0, name, vat, price, qty, proc, sum, vatSum);
}

// Code 1 adds 21 % (10.00 -> 12.10), code 2 none, code 3 holds 15 %: the
// worked invoice 24.20 + 6.00 + 4.50 = 34.70 with VAT 4.20 + 0.59 = 4.79.
// The discount of the third line goes to the register, not into its price.
DatecsFp550Receipt::Invoice fpWorked() {
    DatecsFp550Receipt::Invoice inv;
    inv.lines = {fpLine(QStringLiteral("Šokoladas Karūna"), 1, 10.00, 2, 0, 20.00, 4.20),
                 fpLine(QStringLiteral("Duona"), 2, 1.50, 4, 0, 6.00, 0),
                 fpLine(QStringLiteral("Žurnalas"), 3, 5.00, 1, -10, 4.50, 0.59)};
    // The first rate is added on top of the sum, the second is already inside it: 20.00 x 21 / 100
    // = 4.20, but 4.50 x 15 / 115 = 0.59.
    inv.vat.insert(1, {21, 0});
    inv.vat.insert(2, {0, 0});
    inv.vat.insert(3, {0, 15});
    inv.currencySign = "EUR";
    return inv;
}

// Opening entries of the journal. Tests skip them by size, so a command added to creation belongs
// in this list and not in the offsets.
const QStringList kFpCreate{"init()", R"(Open(1, "4800,n,8,1"))", R"(CmdLine(33, ""))"};
const QStringList kFpPrint{
    R"(CmdLine(57, ""))",
    R"(CmdLine(43, "L1"))",
    R"(CmdLine(43, "0 "))",
    R"(CmdLine(43, "1 "))",
    R"(CmdLine(43, "2 "))",
    R"(CmdLine(43, "3 "))",
    R"(CmdLine(43, "4 "))",
    R"(CmdLine(43, "5 "))",
    R"(CmdLine(43, "6 "))",
    R"(CmdLine(43, "7 "))",
    R"(CmdLine(48, "1,0000,0001,I"))",
    "CmdLine(52, \"Šokoladas Karūna\tA12.10*2\")",
    "CmdLine(52, \"Duona\tB1.50*4\")",
    "CmdLine(52, \"Žurnalas\tC5.00*1,-10.00\")",
    R"(CmdLine(33, ""))",
    R"(CmdLine(51, "11,0"))",
};

class Fp550 : public ::testing::Test {
protected:
    void SetUp() override {
        // The date written to the invoice comes from this clock, so the expected 2024.03.15 holds
        // whatever day the tests run.
        core::setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        side_.setReceipt = [this](const QString &reg, const QString &receipt, const QString &date) {
            // A null QString compares equal to an empty one, so null is recorded under a word of
            // its own. Otherwise a register number left alone could not be told from one that was
            // emptied.
            written_ << (reg.isNull() ? QStringLiteral("(kept)") : reg) << receipt << date;
        };
        // Read through the member at the time of the call, so a test changes the invoice's VAT by
        // setting invoiceVat_.
        side_.computedVat = [this] { return invoiceVat_; };
        side_.replaceVat = [this](const QString &v) { replacedVat_ = v; };
        // The first field is not counted and an empty one adds nothing: 420 + 59 = 479 cents, the
        // same as invoiceVat_, so by default no VAT message appears.
        sim_.fp550VatAnswer = "0,420,,59,0,0,";  // 4.79
        sim_.fp550Answers[113] = "OK,41";
    }
    // The clock is shared by the whole process, so the fixed date is taken out again before other
    // tests run.
    void TearDown() override { core::setClock(QDateTime()); }
    // Print needs both steps, Create and then Prepare. The check is EXPECT because a fatal ASSERT
    // returns without a value and does not compile in a function that returns one.
    std::unique_ptr<DatecsFp550Receipt> ready(Fp550Settings s = {}, DatecsFp550Receipt::Invoice inv = fpWorked()) {
        auto r = std::make_unique<DatecsFp550Receipt>(s);
        EXPECT_TRUE(r->Create());
        r->Prepare(inv, side_);
        return r;
    }

    // The simulator and the prompter are declared before the scoped objects that point to them.
    // Members are destroyed in reverse order, so the pointers stay valid until the scopes end.
    devices::Simulator sim_;
    devices::ScopedFactory factory_{&sim_};
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter prompterScope_{&prompter_};
    InvoiceSide side_;
    QStringList written_;
    double invoiceVat_ = 4.79;
    QString replacedVat_;
};

TEST_F(Fp550, TheWorkedInvoiceIsPaidInCashAndTheNextReceiptNumberWrittenBack) {
    auto r = ready();
    int progress = 0;
    ASSERT_TRUE(r->Print([&](int n) { progress = n; }));
    // The callback gets the number of the goods line, so after three lines the last value is 3.
    EXPECT_EQ(progress, 3);
    EXPECT_EQ(r->totalText(), "34.70 EUR");
    ASSERT_TRUE(r->Pay(Fp550Payment::Cash, "50"));
    r->Close();
    r->End();
    // The order matters as much as the commands: the VAT is asked before payment command 53, the
    // receipt number by 113 after it, and 56 comes with the closing.
    EXPECT_EQ(sim_.journal(), (kFpCreate + kFpPrint +
                               QStringList{"CmdPvm()", "CmdLine(53, \"Mokėti\tP50\")", R"(CmdLine(113, ""))",
                                           "CmdLine(56)", "Close()"}));
    EXPECT_EQ(written_, (QStringList{"(kept)", "42", "2024.03.15"}));  // 41 + 1
    EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('|').toStdString();
    EXPECT_TRUE(replacedVat_.isNull());
}

// The card goes out as a bare C with no amount needed. The transfer keeps its comma, which shows
// that the typed text is sent and not a number formatted again.
TEST_F(Fp550, TheOtherPaymentsSendTheirLettersAndTheTextAsTyped) {
    const struct {
        Fp550Payment payment;
        const char *typed;
        const char *command;
    } cases[] = {
        {Fp550Payment::Card, "", "CmdLine(53, \"Mokėti\tC\")"},
        {Fp550Payment::GiftVoucher, "40", "CmdLine(53, \"Mokėti\tD40\")"},
        {Fp550Payment::Transfer, "34,70", "CmdLine(53, \"Mokėti\tN34,70\")"},
    };
    for (const auto &c : cases) {
        // Drops the journal of the previous round, since the index below counts from the start of
        // a single receipt.
        sim_.clear();
        auto r = ready();
        ASSERT_TRUE(r->Print());
        ASSERT_TRUE(r->Pay(c.payment, c.typed)) << c.typed;
        // The first entry after printing is CmdPvm, hence the + 1 to reach the payment.
        EXPECT_EQ(sim_.journal().at(kFpCreate.size() + kFpPrint.size() + 1), c.command);
    }
}

TEST_F(Fp550, TheTenderedAmountHasTheToleranceAndEitherSeparator) {
    auto r = ready();
    ASSERT_TRUE(r->Print());
    // The total is 34.70: 0.008 short still passes, while a full cent short, 34.69, does not.
    EXPECT_TRUE(r->paymentAllowed("34.692"));
    EXPECT_TRUE(r->paymentAllowed("34,7"));
    EXPECT_FALSE(r->paymentAllowed("34.69"));
    EXPECT_FALSE(r->paymentAllowed(""));
    EXPECT_EQ(r->changeText(""), "GRĄŽA");
    // Pay checks the amount itself before any command, the VAT query included, so a refused
    // payment leaves the open receipt as it was and can be tried again.
    EXPECT_FALSE(r->Pay(Fp550Payment::Cash, "30"));
    EXPECT_FALSE(r->Pay(Fp550Payment::GiftVoucher, ""));
    EXPECT_EQ(sim_.journal().size(), kFpCreate.size() + kFpPrint.size());  // nothing sent
}

TEST_F(Fp550, ARegisterVatACentAwayReplacesTheInvoicesHalfACentDoesNot) {
    invoiceVat_ = 4.78;
    {
        // The block destroys the first receipt before the second is made.
        auto r = ready();
        ASSERT_TRUE(r->Print());
        ASSERT_TRUE(r->Pay(Fp550Payment::Cash, "50"));
    }
    EXPECT_EQ(prompter_.texts(),
              QStringList{"PVM suma kasos aparate neatitinka PVM sumai programoje! Kasos aparato PVM suma bus "
                          "perkelta į programą. Neužmirškite išsaugoti dokumento."});
    // One cent apart is also within the rounding allowed for the receipt, so the register's figure
    // is taken over.
    EXPECT_EQ(replacedVat_, "4.79");
    prompter_.asked.clear();
    replacedVat_ = QString();
    // Now 0.005 from the register's 4.79, too little to replace anything or to tell the user.
    invoiceVat_ = 4.785;
    auto r = ready();
    ASSERT_TRUE(r->Print());
    ASSERT_TRUE(r->Pay(Fp550Payment::Cash, "50"));
    EXPECT_TRUE(prompter_.asked.empty());
    EXPECT_TRUE(replacedVat_.isNull());
}

// The register answers the VAT of what it took at its own groups' rates.
// Programmed as the invoice's codes (A 21 %, B 0 %, C 15 %) it counts
// 24.20 x 21/121 = 4.20 and 4.50 x 15/115 = 0.59: the invoice's 4.79. With
// group A at 0 % it counts 0.59: 4.20 apart, more than the receipt's
// rounding (0.05 for 2 + 4 + 1 units), so the invoice keeps its 4.79 and
// the user is told; a line the register refused is no sale of it.
TEST_F(Fp550, TheRegistersOwnVatIsTakenWithinRoundingAndToldBeyondIt) {
    // Without a fixed answer the simulator works out the VAT from the lines it accepted and the
    // rates in fp550VatRates.
    sim_.fp550VatAnswer.reset();
    // The difference shown is register minus invoice, 0.59 - 4.79 = -4.20. The last two cases
    // reach the same figure by different ways: a wrong rate, and right rates with the first line's
    // 4.20 never sold.
    const struct {
        const char *what;
        QList<double> rates;
        QStringList answers52;
        QStringList texts;
    } cases[] = {
        {"rates of the invoice", {21, 0, 15, 0, 0, 0}, {}, {}},
        {"group A at 0 %", {0, 0, 15, 0, 0, 0}, {},
         {"PVM suma kasos aparate 0.59 nesutampa su PVM suma programoje 4.79 (skirtumas -4.20). Sąskaitos sumos "
          "nekeičiamos: patikrinkite kasos aparato PVM tarifus ir kasos čekį."}},
        {"the first line refused", {21, 0, 15, 0, 0, 0}, {"PE", "OK", "OK"},
         {"Įvyko klaida spausdinant \"Šokoladas Karūna\" prekę!",
          "PVM suma kasos aparate 0.59 nesutampa su PVM suma programoje 4.79 (skirtumas -4.20). Sąskaitos sumos "
          "nekeičiamos: patikrinkite kasos aparato PVM tarifus ir kasos čekį."}},
    };
    for (const auto &c : cases) {
        sim_.clear();
        sim_.fp550VatRates = c.rates;
        // The queue answers the goods lines one by one. When it is empty or used up, the
        // simulator's own answer applies.
        sim_.fp550AnswerQueue[52] = c.answers52;
        prompter_.asked.clear();
        replacedVat_ = QString();
        auto r = ready();
        ASSERT_TRUE(r->Print()) << c.what;
        ASSERT_TRUE(r->Pay(Fp550Payment::Cash, "50")) << c.what;
        EXPECT_EQ(prompter_.texts(), c.texts) << c.what;
        EXPECT_TRUE(replacedVat_.isNull()) << c.what;  // the invoice's 4.79 stays
    }
}

// The register took the payment: the receipt's date is written and the
// payment ends, but a number the register did not give (an answer without
// its three characters before the number, or no number after them) is
// left empty and said, with where the user types it.
TEST_F(Fp550, AReceiptNumberThatIsNoNumberStaysEmptyAndIsSaid) {
    for (const char *answer : {"OK,??", "17", "OK,"}) {
        sim_.fp550Answers[113] = answer;
        written_.clear();
        prompter_.asked.clear();
        auto r = ready();
        ASSERT_TRUE(r->Print());
        EXPECT_TRUE(r->Pay(Fp550Payment::Cash, "50")) << answer;
        EXPECT_EQ(written_, (QStringList{"(kept)", "", "2024.03.15"})) << answer;
        EXPECT_EQ(prompter_.texts(),
                  QStringList{QStringLiteral("Kasos aparatas nepateikė paskutinio čekio numerio (atsakymas „%1“). "
                                             "Čekio numerį įrašykite į sąskaitos laukelį „Čekio Nr.“ iš kasos čekio.")
                                  .arg(QString::fromLatin1(answer))});
    }
}

// Unscripted, the simulated register answers command 113 as the driver's
// documentation gives it: its last closed receipt after three characters;
// the receipt being paid is the next one.
TEST_F(Fp550, TheRegistersOwnAnswerGivesTheNextReceiptNumber) {
    // The answer scripted in SetUp would otherwise win over fp550LastReceipt.
    sim_.fp550Answers.remove(113);
    sim_.fp550LastReceipt = 16;
    auto r = ready();
    ASSERT_TRUE(r->Print());
    ASSERT_TRUE(r->Pay(Fp550Payment::Card, ""));
    r->Close();
    EXPECT_EQ(written_, (QStringList{"(kept)", "17", "2024.03.15"}));
    EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('|').toStdString();
}

TEST_F(Fp550, ARefusedReceiptStopsBeforeTheLines) {
    sim_.fp550Answers[48] = "ER";
    auto r = ready();
    EXPECT_FALSE(r->Print());
    r->Close();
    EXPECT_EQ(prompter_.texts(),
              QStringList{"Nepavyko pradėti fiskalinio kvito spaudinimą, patikrinkite nustatymus."});
    // Eleven printing entries end with the refused command 48. No goods line follows, yet the
    // closing 56 is still sent.
    EXPECT_EQ(sim_.journal().mid(kFpCreate.size() + 11), QStringList{"CmdLine(56)"});
}

TEST_F(Fp550, ALineTheRegisterRefusesIsNamedAndTheRestStillGo) {
    // The third line finds the queue used up and is accepted, so the full journal is expected with
    // one name in the messages.
    sim_.fp550AnswerQueue[52] = {"OK", "PE"};  // paper out on the second line
    auto r = ready();
    EXPECT_TRUE(r->Print());
    EXPECT_EQ(prompter_.texts(), QStringList{"Įvyko klaida spausdinant \"Duona\" prekę!"});
    EXPECT_EQ(sim_.journal(), (kFpCreate + kFpPrint));
}

TEST_F(Fp550, AnUnreachableRegisterIsSaidAtCreation) {
    sim_.fp550Answers[33] = "NO";
    DatecsFp550Receipt r({});
    // A register that does not answer well is reported but does not fail the creation, unlike the
    // missing server in the next test.
    EXPECT_TRUE(r.Create());
    // Fatal on purpose: front() on an empty container is undefined.
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked.front().caption, "Kasos aparato klaida");
}

TEST_F(Fp550, AMissingServerSendsNothing) {
    sim_.fp550Registered = false;
    DatecsFp550Receipt r({});
    EXPECT_FALSE(r.Create());
    // Closing and ending after a failed Create must be harmless and make no call, so the caller
    // can run its usual ending.
    r.Close();
    r.End();
    EXPECT_TRUE(sim_.calls.isEmpty());
    EXPECT_EQ(prompter_.texts(),
              QStringList{"Kasos aparatas „Datecs FP550 (FP1000)“ iš šio kompiuterio nepasiekiamas: jo valdymo "
                          "programa čia neįdiegta. Čekį išspausdinkite kompiuteryje, prie kurio prijungtas kasos "
                          "aparatas."});
}

TEST_F(Fp550, CancelSendsBothCommandsAndTheCloseEndsTheReceipt) {
    auto r = ready();
    ASSERT_TRUE(r->Print());
    r->Cancel();
    r->Close();
    EXPECT_EQ(sim_.journal().mid(kFpCreate.size() + kFpPrint.size()),
              (QStringList{R"(CmdLine(57, ""))", R"(CmdLine(63, ""))", "CmdLine(56)"}));
}

TEST_F(Fp550, ARegisterThatStopsAnsweringMidReceiptStillGetsTheClose) {
    // Calls are counted from 1: 3 for creation, 11 up to the opening of the receipt, then two
    // goods lines make 16.
    sim_.disconnectAt = kFpCreate.size() + 13;  // the second goods line
    auto r = ready();
    EXPECT_FALSE(r->Print());
    // Fails without a second message, as the single text expected below shows.
    EXPECT_FALSE(r->Pay(Fp550Payment::Cash, "50"));
    r->Close();
    EXPECT_EQ(prompter_.texts(), QStringList{"Nėra ryšio su kasos aparatu."});
    EXPECT_EQ(sim_.journal().last(), "CmdLine(56)");
    // The failing sixteenth call is journalled too, and the closing makes seventeen: 3 + 14.
    EXPECT_EQ(sim_.journal().size(), kFpCreate.size() + 14);
}

TEST(Fp550Commands, GoodsLinesByTheNameWidthQuantityAndDiscount) {
    const QString name50 = QString(40, u'Ą') + QStringLiteral("0123456789");
    LineRow discounted = fpLine(name50, 2, 10.00, 1, -5, 9.50, 0);
    // With a discount the limit of 20 does not apply and the name is cut at 42 characters. Without
    // one, below, the limit holds.
    EXPECT_EQ(sales::registers::Fp550LineCommand(discounted, 10.00, 20),
              name50.left(42) + "\tB10.00*1,-5.00");
    LineRow plain = fpLine(name50, 2, 10.00, 1, 0, 10.00, 0);
    EXPECT_EQ(sales::registers::Fp550LineCommand(plain, 10.00, 20), name50.left(20) + "\tB10.00*1");
    LineRow half = fpLine("Kava", 6, 2.5, 1.5, 0, 3.75, 0);
    EXPECT_EQ(sales::registers::Fp550LineCommand(half, 2.5, 42), "Kava\tF2.50*1.5");
    LineRow longQty = fpLine("Kava", 1, 1, 1.23456789012, 0, 1.23, 0);
    // The quantity is cut to nine characters, not rounded: rounding to seven decimals would end in
    // 9.
    EXPECT_EQ(sales::registers::Fp550LineCommand(longQty, 1, 42), "Kava\tA1.00*1.2345678");
    LineRow tabbed = fpLine("Ka\tva;", 9, 1, 1, 0, 1, 0);
    // The tab separates name from price, so one inside the name becomes a blank, as does the
    // semicolon. Code 9 has no letter of its own and goes out as A.
    EXPECT_EQ(sales::registers::Fp550LineCommand(tabbed, 1, 42), "Ka va \tA1.00*1");
}

TEST(Fp550Commands, TheReceiptOpensWithTheCashierCodeOfAtLeastFourDigits) {
    Fp550Settings s;
    s.KasininkoNumeris = 2;
    s.KasininkoKodas = 12;
    // 12 is padded to 0012, while the six digits below stay whole: four is a minimum and not a
    // width.
    EXPECT_EQ(sales::registers::Fp550OpenCommand(s), "2,0012,0001,I");
    s.KasininkoKodas = 123456;
    s.KompaktiskasCekis = true;
    EXPECT_EQ(sales::registers::Fp550OpenCommand(s), "2,123456,0001,S");
}

TEST(Fp550Commands, AnswersRead) {
    using sales::registers::Fp550NextReceiptNumber;
    using sales::registers::Fp550RegisterVat;
    EXPECT_EQ(Fp550NextReceiptNumber("OK,41"), 42);
    // The three leading characters are skipped whatever they are, and leading zeros in the number
    // do not matter.
    EXPECT_EQ(Fp550NextReceiptNumber("   41"), 42);
    EXPECT_EQ(Fp550NextReceiptNumber("OK,0041"), 42);
    EXPECT_FALSE(Fp550NextReceiptNumber("OK,"));
    EXPECT_FALSE(Fp550NextReceiptNumber("OK,4x"));
    EXPECT_FALSE(Fp550NextReceiptNumber("17"));  // the number is after three characters
    // Skips the 9 and adds 100 + 200 + 5 + 1 = 306 cents.
    EXPECT_DOUBLE_EQ(*Fp550RegisterVat("9,100,200,,5,1,"), 3.06);
    EXPECT_DOUBLE_EQ(*Fp550RegisterVat("9,100"), 0);  // no field ends: none read
    // A field that is no number voids the whole answer instead of counting as zero.
    EXPECT_FALSE(Fp550RegisterVat("9,1x,"));
}

TEST(Fp550SettingsFile, WrittenAndReadBack) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Tarvel.ini");
    Fp550Settings s;
    s.COMPort = 2;
    s.KasininkoNumeris = 3;
    s.KasininkoKodas = 4321;
    s.KasosKodas = 7;
    s.MaxPrekesPvadinimoIlgis = 30;
    // Set against the default, which is true, so a value lost in writing would show.
    s.SpausdintiLogotipa = false;
    s.KompaktiskasCekis = true;
    s.CekioVirsus = {"UAB Pavyzdys", "Vilnius", "Tel. 8 5 2000000"};  // quoted first and last
    s.CekioApacia = {"Ačiū"};
    ASSERT_TRUE(sales::registers::WriteFp550Settings(ini, s));
    // These are Qt's hexadecimal flags, not octal modes: 0x0600 is read and write for the user,
    // and the mask leaves out the separate owner bits.
    EXPECT_EQ(QFile::permissions(ini).toInt() & 0x0777, 0x0600);
    const Fp550Settings r = sales::registers::ReadFp550Settings(ini);
    EXPECT_EQ(r.COMPort, 2);
    EXPECT_EQ(r.KasininkoNumeris, 3);
    EXPECT_EQ(r.KasininkoKodas, 4321);
    EXPECT_EQ(r.KasosKodas, 7);
    EXPECT_EQ(r.MaxPrekesPvadinimoIlgis, 30);
    EXPECT_FALSE(r.SpausdintiLogotipa);
    EXPECT_TRUE(r.KompaktiskasCekis);
    EXPECT_EQ(r.CekioVirsus, s.CekioVirsus);
    EXPECT_EQ(r.CekioApacia, s.CekioApacia);
    // A file that does not exist gives the defaults and no error.
    const Fp550Settings none = sales::registers::ReadFp550Settings(dir.filePath("none.ini"));
    EXPECT_EQ(none.MaxPrekesPvadinimoIlgis, 42);
    EXPECT_TRUE(none.SpausdintiLogotipa);
}

}  // namespace
