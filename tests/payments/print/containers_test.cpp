// The containers of types 2, 4, 78, 90 and 95 fill their slots from the
// source the print request carries: the open receipt or a stored one, the
// payment order's values, the cash expense order's fields, the journal.
#include "payments/payments_fixture.h"

#include "core/amount_words.h"
#include "payments/container/payment_containers.h"
#include "payments/receipt_model.h"

#include <gtest/gtest.h>

namespace {

using namespace payments;

// Prepares a container from a print source and compares its numbered slots with the expected
// texts. SetUp puts settings and small tables in place, receipt() builds a receipt in memory and
// storedReceipt() writes one to ipl1.db; filled() then runs prepare() on the chosen source and
// hands back the container. The expected amounts hang on two shared settings, the base sign EUR
// and the rate 3.4528, so changing either in SetUp shifts the figures in the tests. The last test
// leaves the sources aside and looks at the registered types and their variable lists.
class ContainersTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        // The reference writes into settings shared by the whole program, so these values reach
        // the containers without being passed to them. They are assigned again before each test
        // here, which undoes a sign changed by an earlier one.
        core::CompanySettings &s = core::companySettings();
        s.currencySign = QStringLiteral("EUR");
        s.euroRate = 3.4528;
        s.company.IMPAV = QStringLiteral("UAB Įmonė");
        // The account and the bank's name belong together by their index: a receipt on LT0002
        // finds entry 1 and takes its bank name from the same entry.
        s.company.Asask[1] = QStringLiteral("LT0002");
        s.company.Bpav[1] = QStringLiteral("Antras bankas");
        setSettings("valiuta.db", {{"Pavadinimas", "eurai"}});
        // Sign, name and cents name all differ, so a slot that takes the wrong one of the three
        // fails its check.
        add("valiuta.db", {{"Kodas", 5}, {"Pavadinimas", "doleriai"}, {"Zenklas", "USD"}, {"Centai", "cnt"}});
        add("projekt.db", {{"Kodas", 3}, {"Pavadinimas", "Statyba"}});
        add("objekt.db", {{"Kodas", 9}, {"Pavadinimas", "Sandėlis"}});
    }
    template <class C>
    static std::unique_ptr<C> filled(const printforms::PrintSource &source) {
        // The tests pass the source as a temporary, which is gone once the statement with filled()
        // ends. The slots are read after that, so prepare() has to leave its results in the
        // container.
        auto c = std::make_unique<C>();
        c->prepare(1, &source);
        return c;
    }
    // Currency 0 stands for the base currency; another number is a Kodas of valiuta.db. The client
    // is set only as the text of its code, so a name expected in slot 15 has to be looked up.
    std::unique_ptr<ReceiptModel> receipt(double amount, int currency = 0) {
        auto m = std::make_unique<ReceiptModel>(dataFolder(), work_.path());
        m->number = 17;
        m->paymentDate = QStringLiteral("2025.03.10");
        m->clientText = QString::number(paytest::kClient);
        m->amount = amount;
        m->currency = currency;
        m->bankAccount = QStringLiteral("LT0002");
        m->senderAccount = QStringLiteral("LT1234567890ABCDEFGHIJKLM");  // 25
        return m;
    }
    // vsuma is the amount in the receipt's own currency and ends in slot 33; suma is the base
    // currency amount and ends in slot 107.
    void storedReceipt(int number, double suma, int currency, double vsuma) {
        add("ipl1.db", {{"Mnum", number}, {"Mbud", 1}, {"Mdata", "2025.03.10"}, {"Tpkodas", paytest::kClient},
                        {"Tekstas", "Už prekes"}, {"Pnum", "KO0000042"}, {"Asask", "LT0002"}, {"TSask", "LT77"},
                        {"Vkodas", currency}, {"VSuma", vsuma}, {"Suma", suma}});
    }
};

TEST_F(ContainersTest, TheOpenReceiptFillsItsSlots) {
    auto m = receipt(100);
    // Both lines are unpaid on purpose: with no paid line to take the project and object from, the
    // container has to fall back on the last line.
    for (double paid : {0.0, 0.0}) {
        PaidRow r;
        r.Tfaktnr = QStringLiteral("15");
        r.MokSuma = paid;
        r.Projekt = 3;
        r.Objekt = 9;
        m->documents().append(r);
    }
    ReceiptPageTexts texts;
    texts.receivedFrom = QStringLiteral("UAB Klientas");
    ReceiptPrintValues values;
    values.baseAmount = 100;
    values.correspondentAccount = QStringLiteral("2410");
    const auto c = filled<TIplContainer>(ReceiptWindowSource(*m, texts, values));
    EXPECT_EQ(c->slot(0), QStringLiteral("17"));
    EXPECT_EQ(c->slot(31), QStringLiteral("2025 m. kovo 10 d."));
    EXPECT_EQ(c->slot(103), QStringLiteral("2410"));
    EXPECT_EQ(c->slot(104), QStringLiteral("UAB Klientas"));
    EXPECT_EQ(c->slot(9), QStringLiteral("Antras bankas"));  // the bank of the receipt's account
    EXPECT_EQ(c->slot(15), QStringLiteral("UAB Klientas"));
    EXPECT_EQ(c->slot(33), QStringLiteral("100.00"));
    EXPECT_EQ(c->slot(107), QStringLiteral("100.00"));
    // The base is EUR, so the litas amount is a product: 100 × 3.4528 = 345.28. Slot 177 spells
    // out that product, not the receipt's 100.
    EXPECT_EQ(c->slot(176), QStringLiteral("345.28"));
    EXPECT_EQ(c->slot(177), core::AmountInWords(QStringLiteral("LTL"), QStringLiteral("ct"), 345.28));
    // An account of 25 characters: its first 20; one of 6: 116 onwards empty.
    EXPECT_EQ(c->slot(140), QStringLiteral("L"));
    EXPECT_EQ(c->slot(159), QStringLiteral("H"));
    EXPECT_EQ(c->slot(115), QStringLiteral("2"));
    EXPECT_EQ(c->slot(116), QString());
    // No line paid: the last line's project and object.
    EXPECT_EQ(c->slot(170), QStringLiteral("3"));
    EXPECT_EQ(c->slot(171), QStringLiteral("Statyba"));
    EXPECT_EQ(c->slot(173), QStringLiteral("Sandėlis"));

    // A receipt in a currency from the window: no litas or euro slots.
    auto foreign = receipt(100, 5);
    // The values still carry a base amount of 100, so the empty slots 176 and 177 come from the
    // receipt's currency and not from a missing amount.
    const auto f = filled<TIplContainer>(ReceiptWindowSource(*foreign, texts, values));
    EXPECT_EQ(f->slot(176), QString());
    EXPECT_EQ(f->slot(177), QString());
    EXPECT_EQ(f->slot(35), QStringLiteral("USD"));
}

TEST_F(ContainersTest, AnotherBaseSignDividesAndWritesEuro) {
    // With litas as the base the conversion turns round: 345.28 / 3.4528 = 100, and the words name
    // EUR instead of LTL.
    core::companySettings().currencySign = QStringLiteral("LTL");
    EXPECT_EQ(EuroLitasAmount(345.28), QStringLiteral("100.00"));
    EXPECT_EQ(EuroLitasWords(345.28), core::AmountInWords(QStringLiteral("EUR"), QStringLiteral("ct"), 100));
}

TEST_F(ContainersTest, AStoredReceiptFillsFromTheTables) {
    // The twelve lines below add up to 12 × 28.77 = 345.24, four cents less than Suma. Slot 107
    // must show 345.28, so it follows the receipt's row and not the sum of its lines.
    storedReceipt(30, 345.28, 5, 100);
    for (int i = 1; i <= 12; ++i)
        add("ipl2.db", {{"Mnum", 30}, {"Mbud", 1}, {"Pnum", QString::number(i)}, {"Gkodas", paytest::kClient},
                        {"FaktNr", 100 + i}, {"TfaktNr", QStringLiteral("SF-%1").arg(100 + i)},
                        {"Faktd", "2025.03.01"}, {"Suma", 28.77}, {"Bsask", "2410"}, {"Projekt", 3}, {"Objekt", 9}});
    const auto c = filled<TIplContainer>(StoredReceiptSource(30, dataFolder()));
    EXPECT_EQ(c->slot(0), QStringLiteral("30"));
    EXPECT_EQ(c->slot(101), QStringLiteral("KO0000042"));
    EXPECT_EQ(c->slot(33), QStringLiteral("100.00"));
    EXPECT_EQ(c->slot(107), QStringLiteral("345.28"));
    // A foreign receipt from the tables: 176 from Suma.
    EXPECT_EQ(c->slot(176), QStringLiteral("1192.18"));
    EXPECT_EQ(c->slot(104), QStringLiteral("UAB Klientas"));
    EXPECT_EQ(c->slot(103), QStringLiteral("2410"));
    EXPECT_EQ(c->slot(171), QStringLiteral("Statyba"));
    const QString one = QStringLiteral("2025.03.01  SF-101 - 28.77 ");
    // One line's text has 27 characters, so twelve would need 324. The slot is cut at 255, which
    // is nine whole lines and 12 characters of the tenth.
    EXPECT_EQ(c->slot(40).size(), 255);
    EXPECT_TRUE(c->slot(40).startsWith(one));
    EXPECT_EQ(c->slot(2), QStringLiteral("UAB Įmonė"));

    // A number no longer there: only 40 and the lines' values.
    add("ipl2.db", {{"Mnum", 31}, {"Mbud", 1}, {"Pnum", "1"}, {"Gkodas", 1}, {"FaktNr", 7}, {"TfaktNr", "7"},
                    {"Faktd", "2025.03.02"}, {"Suma", 5}, {"Bsask", "2420"}});
    // ipl1.db has no row 31, only ipl2.db has a line for it. Even the company name in slot 2 stays
    // empty, although the settings hold it.
    const auto gone = filled<TIplContainer>(StoredReceiptSource(31, dataFolder()));
    EXPECT_EQ(gone->slot(40), QStringLiteral("2025.03.02  7 - 5.00 "));
    EXPECT_EQ(gone->slot(103), QStringLiteral("2420"));
    EXPECT_EQ(gone->slot(2), QString());
    EXPECT_EQ(gone->slot(0), QString());
    EXPECT_EQ(gone->slot(31), QString());
}

TEST_F(ContainersTest, TheReceiptWithItsDocumentsListsThePaidLines) {
    auto m = receipt(30);
    // The unpaid line stands in the middle, so leaving it out must also close the gap: the payment
    // of 20 becomes row 1, not row 2.
    for (double paid : {10.0, 0.0, 20.0}) {
        PaidRow r;
        r.Data = QStringLiteral("2025.03.01");
        r.Tfaktnr = QString::number(int(paid));
        r.MokSuma = paid;
        r.Projekt = 3;
        m->documents().append(r);
    }
    const auto c = filled<TIpl2Container>(ReceiptWindowSource(*m, ReceiptPageTexts(), ReceiptPrintValues()));
    ASSERT_EQ(c->rows().count(), 2);
    EXPECT_EQ(c->rows().at(1).GetValue(103), QStringLiteral("20.00"));
    EXPECT_EQ(c->rows().at(0).GetValue(110), QStringLiteral("Statyba"));
    // The page texts are empty here, so the name in slot 15 comes by way of the client's code.
    EXPECT_EQ(c->slot(15), QStringLiteral("UAB Klientas"));
}

TEST_F(ContainersTest, ThePaymentOrderFillsItsSlotsFromTheWindowsValues) {
    PaymentOrderData d;
    d.amount = 100;
    d.paymentDate = QStringLiteral("2025.03.10");
    d.payerAccount = QStringLiteral("LT0002");
    d.growerVat = 6;
    d.recipientVatCode = QStringLiteral("LT300");
    PaymentOrderValues v = PaymentOrderValuesOf(d, dataFolder());
    // These fields are overwritten after PaymentOrderValuesOf has filled them from LT0002. The
    // slots must show the new texts, so the container may not look the account up again.
    v.EMokAS = QStringLiteral("LT9999");
    v.EMokBPav = QStringLiteral("Rankinis bankas");
    v.EMokBSWIFT = QStringLiteral("SWIFT1");
    v.urgency = 1;
    v.telex = true;
    const auto c = filled<TMokContainer>(PaymentOrderSource(v));
    EXPECT_EQ(c->slot(11), QStringLiteral("LT9999"));
    EXPECT_EQ(c->slot(9), QStringLiteral("Rankinis bankas"));
    EXPECT_EQ(c->slot(10), QStringLiteral("SWIFT1"));
    EXPECT_EQ(c->slot(176), QStringLiteral("345.28"));
    // Unlike the receipt, the payment order gives the converted amount in figures only.
    EXPECT_EQ(c->slot(177), QString());
    EXPECT_EQ(c->slot(41), QString());
    EXPECT_EQ(c->slot(42), QStringLiteral("X"));
    EXPECT_EQ(c->slot(50), QStringLiteral("X"));
    EXPECT_EQ(c->slot(49), QString());
    EXPECT_EQ(c->slot(45), QStringLiteral("X"));
    EXPECT_EQ(c->slot(48), QStringLiteral("X"));
    EXPECT_EQ(c->slot(131), QStringLiteral("6.00"));
    // The amount less the grower's VAT: 100 − 6 = 94.
    EXPECT_EQ(c->slot(139), QStringLiteral("94.00"));
    EXPECT_EQ(c->slot(138), QStringLiteral("LT300"));
    EXPECT_EQ(c->slot(38), v.words);
}

TEST_F(ContainersTest, TheCashExpenseOrderFillsItsSlots) {
    PaymentOrderData d;
    d.amount = 10;
    d.currency = 5;
    d.rate = 3.4528;
    d.units = 1;
    d.paymentDate = QStringLiteral("2025.03.10");
    CashExpenseForm f = CashExpenseFormOf(d, dataFolder());
    f.EditAsfras = QStringLiteral("A1");
    const auto c = filled<TIslOrdContainer>(CashExpenseFormSource(f));
    // 10 × 3.4528 / 1 = 34.528, rounded to 34.53.
    EXPECT_EQ(c->slot(41), QStringLiteral("34.53"));
    EXPECT_EQ(c->slot(39), QStringLiteral("USD"));
    EXPECT_EQ(c->slot(40), QStringLiteral("doleriai"));
    EXPECT_EQ(c->slot(38), core::AmountInWords(QStringLiteral(" USD"), QStringLiteral("cnt"), 10));
    EXPECT_EQ(c->slot(42), core::AmountInWords(QStringLiteral(" EUR"), QStringLiteral("ct"), 34.53));
    EXPECT_EQ(c->slot(44), QStringLiteral("A1"));
    EXPECT_EQ(c->slot(176), QString());  // a foreign currency
    // Only the currency changes, the form's other values stay as they were built.
    f.data.currency = 0;
    const auto base = filled<TIslOrdContainer>(CashExpenseFormSource(f));
    // Converted from the rounded base amount: 34.53 × 3.4528 = 119.225, so 119.23. The unrounded
    // 34.528 would give 119.22.
    EXPECT_EQ(base->slot(176), QStringLiteral("119.23"));
}

// Stands in for the journal window with fixed values, so the container can be filled without one.
// The second row lacks its amount and its note, to show what becomes of empty cells.
class FakeJournal : public AdvanceJournalSource {
public:
    AdvanceJournalValues values() const override {
        AdvanceJournalValues v;
        v.LabelLaikotarpis = QStringLiteral("2025.01.01 - 2025.03.31");
        v.total = 12.5;
        v.AvansApAtask = {{"1", "2025.01.05", "4", "Petras", "2450", "12.5", "kelionė"},
                          {"2", "2025.01.06", "4", "Petras", "2450", "", ""}};
        return v;
    }
};

TEST_F(ContainersTest, TheJournalFillsItsRows) {
    const auto c = filled<TAvApZurContainer>(FakeJournal());
    EXPECT_EQ(c->slot(98), QStringLiteral("2025.01.01 - 2025.03.31"));
    EXPECT_EQ(c->slot(106), QStringLiteral("12.50"));
    ASSERT_EQ(c->rows().count(), 2);
    EXPECT_EQ(c->rows().at(0).GetValue(104), QStringLiteral("12.50"));
    // An empty amount stays empty; it does not turn into 0.00.
    EXPECT_EQ(c->rows().at(1).GetValue(104), QString());
    EXPECT_EQ(c->rows().at(0).GetValue(102), QStringLiteral("Petras"));
}

TEST_F(ContainersTest, EachTypeIsRegisteredWithItsVariables) {
    // The registry outlives a single test. Emptying it first makes sure that the types found below
    // come from registerPaymentPrinting() and not from an earlier registration.
    printforms::ClearRegistrations();
    registerPaymentPrinting();
    for (int type : {2, 4, 78, 90, 95}) EXPECT_TRUE(printforms::HasContainer(type)) << type;
    // Reduces a variable list to its slot numbers, so that the checks do not depend on captions or
    // order.
    auto slotNumbers = [](const QList<printforms::VariableItem> &items) {
        QList<int> out;
        for (const auto &i : items) out << i.slot;
        return out;
    };
    const printforms::VariablesMenus receipt = printforms::VariablesMenusOf(4);
    EXPECT_TRUE(slotNumbers(receipt.header).contains(129));
    EXPECT_TRUE(slotNumbers(receipt.header).contains(177));
    EXPECT_TRUE(slotNumbers(receipt.header).contains(26));  // the buyer group
    EXPECT_TRUE(receipt.rows.isEmpty());
    EXPECT_FALSE(slotNumbers(printforms::VariablesMenusOf(2).header).contains(70));
    EXPECT_TRUE(slotNumbers(printforms::VariablesMenusOf(78).rows).contains(111));
    EXPECT_EQ(printforms::VariablesMenusOf(90).rows.size(), 7);
    // Leaves the registry empty for the tests that follow in the same process.
    printforms::ClearRegistrations();
}

}  // namespace
