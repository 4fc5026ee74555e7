// The payment's listing, save, re-save, delete and the undo of its
// operation: what the purchase documents it pays are raised by, taken back
// by the same rules, and what the debt recalculation derives; its numbers
// and its payment-order data.
#include "support/blank_check.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "maintenance/closing/period_closing.h"
#include "payments/paid_derivation.h"
#include "payments/payments_fixture.h"

#include "core/ledger/ledger_posting.h"
#include "ledger/operation_delete.h"
#include "payments/payment_model.h"
#include "payments/receipt_model.h"
#include "payments/payment_numbers.h"
#include "support/table_rows.h"
#include "support/other_station.h"
#include "support/query_plan_check.h"
#include "support/recalc_check.h"
#include "support/statement_counter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using paytest::kBank;
using paytest::kClient;
using payments::PaymentModel;

class PaymentSaveTest : public paytest::PaymentsFixture {
protected:
    void TearDown() override {
        // An empty text or date is NULL in every table the invoice journals read.
        EXPECT_TRUE(testsupport::EmptyTextColumns(dataFolder()).isEmpty())
            << testsupport::EmptyTextColumns(dataFolder()).join(u'\n').toStdString();
        PaymentsFixture::TearDown();
    }
    std::unique_ptr<PaymentModel> newPayment(const QString &client = QString::number(kClient)) {
        auto m = std::make_unique<PaymentModel>(dataFolder(), work_.path());
        m->StartNewPayment(false);
        m->paymentDate = m->operationDate = QStringLiteral("2025.03.05");
        EXPECT_TRUE(m->Edit4Exit(QString::number(kBank)));
        if (!client.isEmpty()) EXPECT_TRUE(m->Edit6Exit(client));
        return m;
    }
    bool pay(PaymentModel &m, const QString &amount, bool confirm = true) {
        m.Edit10Exit(amount);
        if (confirm) {
            m.Box2Click(true);
            m.Box1Click(true);
        }
        return m.Uzrasyti(script.answering());
    }
    void expectDerived(const char *step) {
        SCOPED_TRACE(step);
        paytest::PaidDerivation d(dataFolder());
        const paytest::PaidMap want = d.derive();
        const paytest::PaidMap got = d.stored(want);
        for (auto it = want.cbegin(); it != want.cend(); ++it)
            EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
        // The debt recalculation of both sides finds nothing to change.
        for (const char *side : {closing::kSalesSide, closing::kPurchaseSide})
            EXPECT_FALSE(closing::RecalculateClientDebts(QString::fromLatin1(side)).cancelled);
        const paytest::PaidMap again = d.stored(want);
        for (auto it = got.cbegin(); it != got.cend(); ++it)
            EXPECT_EQ(again.value(it.key()), it.value()) << "recalculated: " << it.key().toStdString();
    }
    QStringList operationLines(int dtip, int dnum) {
        return sideSums(QStringLiteral("buh2.db"), db::Condition::all({db::Condition::eq(QStringLiteral("Dtip"), dtip),
                                                                       db::Condition::eq(QStringLiteral("Dnum"), dnum)}));
    }
    bool deleteOperation(int dtip, int dnum) {
        prompter.answers.push_back(core::Answer::Yes);
        return ledger::deleteOperation(dataFolder(), dtip, dnum) == ledger::DeleteResult::Deleted;
    }
    QStringList rows(PaymentModel &m) {
        QStringList out;
        for (const payments::PaidRow &r : m.documents().rows())
            out << QStringLiteral("%1:%2:%3").arg(r.Tfaktnr).arg(r.Skola, 0, 'f', 2).arg(r.MokSuma, 0, 'f', 2);
        return out;
    }
};

// A supplier with nothing open: an amount typed pays no line, so nothing is
// stored and the user is told why, where an empty payment was stored and
// reported saved.
TEST_F(PaymentSaveTest, AnAmountThatPaysNothingIsNotStored) {
    auto m = newPayment();
    m->Edit10Exit(QStringLiteral("50"));
    script.met.clear();
    EXPECT_FALSE(m->Uzrasyti(script.answering()));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Nėra ką mokėti: suma nepriskirta jokiam dokumentui. Pažymėkite "
                                                         "„Avansinis mokėjimas“ arba įveskite mokėjimą pagal kodą.")});
    EXPECT_EQ(count("mok1.db"), 0);
    EXPECT_EQ(count("mok2.db"), 0);
    EXPECT_TRUE(m->modified);
}

// The payment terms are read once per save, not once per line: the check of
// what another station paid and the paid amounts of each line take every
// entry's term from that one reading, so a save of three lines (10.00 each
// of 30.00) reads them as a save of one line (10.00) does.
TEST_F(PaymentSaveTest, ASaveReadsThePaymentTermsOnceWhateverItsLines) {
    add("Mter.db", {{"Kodas", "30"}, {"Pavad", "30 dienų"}, {"Tipas", "N"}});
    for (const int n : {7, 8, 9, 10}) bookEntry(n, QStringLiteral("S-%1").arg(n), 10.00, {{"MTerm", "30"}});
    const auto termStatements = [&](const QString &amount) {
        auto m = newPayment();
        m->Edit10Exit(amount);
        m->Box2Click(true);
        m->Box1Click(true);
        testsupport::StatementCounter terms(dataFolder(), QStringLiteral("Mter.db"));
        EXPECT_TRUE(terms.counting());
        EXPECT_TRUE(m->Uzrasyti(script.answering())) << script.texts().join('\n').toStdString();
        return terms.statements();
    };
    const int oneLine = termStatements(QStringLiteral("10"));
    const int threeLines = termStatements(QStringLiteral("30"));
    EXPECT_GT(oneLine, 0);
    EXPECT_EQ(threeLines, oneLine);
    for (const int n : {7, 8, 9, 10}) {
        EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {n}, "ASuma"), 10.00) << n;
        EXPECT_EQ(text("pirknyg1.db", {n}, "APoz"), QStringLiteral("A")) << n;
    }
}

// Two stations list entry 7 (100.00) open at once and the other pays 70.00
// first: the late save asks before paying 100.00 on the 30.00 left; "Ne"
// stores nothing, "Taip" over-pays knowingly and the entry is not marked
// paid, as the recalculation makes it.
TEST_F(PaymentSaveTest, PayingWhatAnotherStationPaidMeanwhileIsAskedFirst) {
    bookEntry(7, QStringLiteral("S-7"), 100.00);
    auto late = newPayment();
    late->Edit10Exit(QStringLiteral("100"));
    late->Box2Click(true);
    late->Box1Click(true);
    auto early = newPayment();
    ASSERT_TRUE(pay(*early, QStringLiteral("70")));
    const qint64 payments = count("mok1.db");
    const QString question = QStringLiteral("Dokumentas S-7 kitoje darbo vietoje jau apmokėtas: liko mokėti 30.00, "
                                            "mokama 100.00. Ar vis tiek išsaugoti?");
    script.met.clear();
    script.answers = {core::Answer::No};
    EXPECT_FALSE(late->Uzrasyti(script.answering()));
    EXPECT_TRUE(script.texts().contains(question)) << script.texts().join('\n').toStdString();
    EXPECT_EQ(count("mok1.db"), payments);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {7}, "ASuma"), 70.00);

    script.met.clear();
    script.answers = {core::Answer::Yes};
    ASSERT_TRUE(late->Uzrasyti(script.answering())) << script.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {7}, "ASuma"), 170.00);
    EXPECT_EQ(text("pirknyg1.db", {7}, "APoz"), QString());
    expectDerived("over-paid knowingly");
}

// Two stations open an advance for one client at once and each puts 150.00
// on prepayment invoice 61 (171.40): the first save leaves 21.40 open; the
// second, inside its write, asks before paying 150.00 on it ("Ne" stores
// nothing; "Taip" over-pays knowingly: 300.00 paid, not marked), on the
// payment's side and the receipt's alike.
TEST_F(PaymentSaveTest, TwoAdvancesOnOnePrepaymentInvoiceAreAskedAbout) {
    using Model = payments::MoneyDocumentModel;
    struct Side {
        const char *name, *prepayments, *shown;
        std::function<std::unique_ptr<Model>()> create;
        bool sent;
    };
    const Side sides[] = {
        {"payment", "Pirkuz1.db", "AV-1",
         [&] {
             auto m = std::make_unique<PaymentModel>(dataFolder(), work_.path());
             m->StartNewPayment(false);
             return std::unique_ptr<Model>(std::move(m));
         },
         true},
        {"receipt", "parduz1.db", "61",
         [&] {
             auto m = std::make_unique<payments::ReceiptModel>(dataFolder(), work_.path());
             m->StartNewReceipt(false);
             return std::unique_ptr<Model>(std::move(m));
         },
         false},
    };
    for (const Side &side : sides) {
        SCOPED_TRACE(side.name);
        const QString prepayments = QString::fromLatin1(side.prepayments);
        testsupport::FieldValues invoice{{"Faktnr", 61}, {"Faktd", "2025.03.01"}, {"Tpkodas", kClient},
                                         {"Suma", 171.40}, {"Vsuma", 171.40}, {"Tpoz", "T"}};
        if (side.sent) invoice << qMakePair(QStringLiteral("Tfaktnr"), QVariant(QStringLiteral("AV-1")));
        add(prepayments, invoice);
        const auto advance = [&] {
            std::unique_ptr<Model> m = side.create();
            m->paymentDate = m->operationDate = QStringLiteral("2025.03.05");
            EXPECT_TRUE(m->Edit4Exit(QString::number(kBank)));
            m->Box3Click(true);
            if (auto *p = dynamic_cast<PaymentModel *>(m.get())) EXPECT_TRUE(p->Edit6Exit(QString::number(kClient)));
            else EXPECT_TRUE(static_cast<payments::ReceiptModel &>(*m).Edit6Exit(QString::number(kClient)));
            m->Edit10Exit(QStringLiteral("150"));
            if (side.sent) static_cast<PaymentModel &>(*m).Box2Click(true);
            m->Box1Click(true);
            return m;
        };
        std::unique_ptr<Model> early = advance(), late = advance();
        ASSERT_TRUE(early->Uzrasyti(script.answering())) << script.texts().join(u'\n').toStdString();
        EXPECT_DOUBLE_EQ(amount(prepayments, {61}, "Asuma"), 150.00);
        const QStringList stored = testsupport::TableSnapshot(dataFolder(), {"mok1.db", "mok2.db", "ipl1.db", "ipl2.db"});
        const QString question = QStringLiteral("Dokumentas %1 kitoje darbo vietoje jau apmokėtas: liko mokėti 21.40, "
                                                "mokama 150.00. Ar vis tiek išsaugoti?")
                                     .arg(QString::fromLatin1(side.shown));
        script.met.clear();
        script.answers = {core::Answer::No};
        EXPECT_FALSE(late->Uzrasyti(script.answering()));
        // The numbers the other station took are told too.
        EXPECT_TRUE(script.texts().contains(question)) << script.texts().join(u'\n').toStdString();
        EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {"mok1.db", "mok2.db", "ipl1.db", "ipl2.db"}), stored);
        EXPECT_DOUBLE_EQ(amount(prepayments, {61}, "Asuma"), 150.00);
        expectDerived("refused");

        script.met.clear();
        script.answers = {core::Answer::Yes};
        ASSERT_TRUE(late->Uzrasyti(script.answering())) << script.texts().join(u'\n').toStdString();
        EXPECT_TRUE(script.texts().contains(question)) << script.texts().join(u'\n').toStdString();
        EXPECT_DOUBLE_EQ(amount(prepayments, {61}, "Asuma"), 300.00);
        EXPECT_EQ(text(prepayments, {61}, "Apoz"), QString());
        expectDerived("over-paid knowingly");
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
    }
}

// Two stations refund one advance of the other side at once (advance
// receipt 19 by a payment, advance payment 9 by a receipt; 50.00 each, open
// by 50.00) and each gives back 30.00: the first leaves 20.00; the second
// finds the advance's credit spent and is refused, whatever the user would
// answer: an advance is never given back beyond what it has left.
TEST_F(PaymentSaveTest, TwoRefundsOfOneAdvanceGiveBackOnlyWhatIsLeft) {
    using Model = payments::MoneyDocumentModel;
    struct Side {
        const char *name, *advances, *lines, *account;
        int number;
        bool payment;
    };
    for (const Side &side : {Side{"payment", "ipl1.db", "ipl2.db", "4490", 19, true},
                             Side{"receipt", "mok1.db", "mok2.db", "2440", 9, false}}) {
        SCOPED_TRACE(side.name);
        const QString advances = QString::fromLatin1(side.advances);
        add(advances, {{"Mnum", side.number}, {"Mbud", kBank}, {"Mdata", "2025.02.01"}, {"Tpkodas", kClient},
                       {"Avans", 1}, {"Suma", 50.00}, {"VSuma", 50.00}, {"Vkursas", 1.0}, {"Tpoz", "T"}});
        add(QString::fromLatin1(side.lines), {{"Mnum", side.number}, {"Mbud", kBank}, {"Pnum", "1"},
                                              {"Gkodas", kClient}, {"FaktNr", 1}, {"Bsask", side.account},
                                              {"Suma", 50.00}, {"VSuma", 50.00}, {"Avans", 1}, {"Tpoz", "T"}});
        const auto refund = [&] {
            std::unique_ptr<Model> m;
            if (side.payment) {
                auto p = std::make_unique<PaymentModel>(dataFolder(), work_.path());
                p->StartNewPayment(false);
                m = std::move(p);
            } else {
                auto r = std::make_unique<payments::ReceiptModel>(dataFolder(), work_.path());
                r->StartNewReceipt(false);
                m = std::move(r);
            }
            m->paymentDate = m->operationDate = QStringLiteral("2025.03.05");
            EXPECT_TRUE(m->Edit4Exit(QString::number(kBank)));
            m->GrazinimasBoxClick(true);
            if (auto *p = dynamic_cast<PaymentModel *>(m.get())) EXPECT_TRUE(p->Edit6Exit(QString::number(kClient)));
            else EXPECT_TRUE(static_cast<payments::ReceiptModel &>(*m).Edit6Exit(QString::number(kClient)));
            EXPECT_EQ(m->documents().count(), 1);
            m->Edit10Exit(QStringLiteral("30"));
            if (side.payment) static_cast<PaymentModel &>(*m).Box2Click(true);
            m->Box1Click(true);
            return m;
        };
        std::unique_ptr<Model> early = refund(), late = refund();
        ASSERT_TRUE(early->Uzrasyti(script.answering())) << script.texts().join(u'\n').toStdString();
        EXPECT_DOUBLE_EQ(amount(advances, {side.number}, "ASuma"), 30.00);
        const QStringList tables{"mok1.db", "mok2.db", "ipl1.db", "ipl2.db"};
        const QStringList stored = testsupport::TableSnapshot(dataFolder(), tables);
        const QString refusal = QStringLiteral("Dokumentas %1 kitoje darbo vietoje jau įskaitytas: liko įskaityti "
                                               "20.00, įskaitoma 30.00. Išsaugoti negalima: parinkite dokumentus iš "
                                               "naujo.")
                                    .arg(side.number);
        for (const core::Answer answer : {core::Answer::No, core::Answer::Yes}) {
            script.met.clear();
            script.answers = {answer};
            EXPECT_FALSE(late->Uzrasyti(script.answering()));
            EXPECT_EQ(script.texts(), QStringList{refusal});
            EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), tables), stored);
            EXPECT_DOUBLE_EQ(amount(advances, {side.number}, "ASuma"), 30.00);
        }
        expectDerived("refused");
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
    }
}

TEST_F(PaymentSaveTest, TheBookEntryFollowsSaveResaveAndUndo) {
    bookEntry(7, QStringLiteral("S-7"), 24.20);
    auto m = newPayment();
    ASSERT_TRUE(pay(*m, QStringLiteral("24.20")));
    const int n = int(m->number);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {7}, "ASuma"), 24.20);
    EXPECT_EQ(text("pirknyg1.db", {7}, "APoz"), QStringLiteral("A"));
    EXPECT_EQ(operationLines(5, n), (QStringList{"1 4430 24.20", "2 2710 24.20"}));
    EXPECT_EQ(text("mok2.db", {n, kBank, "1", kClient, 7, 0, 0}, "TfaktNr"), QStringLiteral("S-7"));
    EXPECT_EQ(count("mok3.db", db::Condition::eq("Mnum", n)), 2);
    expectDerived("saved");

    m->SetModified();
    ASSERT_TRUE(m->Uzrasyti(script.answering()));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {7}, "ASuma"), 24.20);
    expectDerived("saved again");

    ASSERT_TRUE(deleteOperation(5, n));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {7}, "ASuma"), 0.00);
    EXPECT_EQ(text("pirknyg1.db", {7}, "APoz"), QString());
    expectDerived("undone");

    // Confirmed again before the journal's start, then deleted in its
    // window: what it paid goes with it.
    setSettings("PIRKSASK.DB", {{"Mdata", "2025.04.01"}});
    ASSERT_TRUE(m->ShowPayment(n));
    m->Box2Click(true);
    m->Box1Click(true);
    m->SetModified();
    script.answers = {core::Answer::Yes};
    ASSERT_TRUE(m->Uzrasyti(script.answering()));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {7}, "ASuma"), 24.20);
    EXPECT_FALSE(value("mok1.db", {n}, "BuhPoz").toBool());
    expectDerived("confirmed, not posted");
    script.answers = {core::Answer::Yes};
    ASSERT_TRUE(m->Pasalinti(script.answering()));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {7}, "ASuma"), 0.00);
    expectDerived("deleted");
}

// A line naming an unconfirmed entry fails and writes nothing; as an
// advance the same line raises no book entry.
TEST_F(PaymentSaveTest, AnUnconfirmedEntryRefusesAndAnAdvanceLeavesTheBookAlone) {
    bookEntry(7, QStringLiteral("S-7"), 24.20);
    auto m = newPayment();
    m->Edit10Exit(QStringLiteral("24.20"));
    m->Box2Click(true);
    m->Box1Click(true);
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("pirknyg1.db"), {7}, {{"TPoz", QVariant()}}));
    EXPECT_FALSE(m->Uzrasyti(script.answering()));
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Klaidingas nurodytas apmokamas dokumentas: 7")}));
    EXPECT_EQ(count("mok1.db"), 0);
    EXPECT_EQ(count("mok2.db"), 0);
    EXPECT_EQ(payments::lastSettingsNumber(dataFolder(), payments::NumberedKind::Payment), 0);

    m->advance = true;
    script.met.clear();
    ASSERT_TRUE(m->Uzrasyti(script.answering()));
    EXPECT_EQ(count("mok1.db"), 1);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {7}, "ASuma"), 0.00);
}

// A return of 50.00 not yet paid is listed at -50.00 and written by nothing
// but the payment that pays it.
TEST_F(PaymentSaveTest, AReturnIsListedWithoutAWriteAndPaidInItsSave) {
    add("Mter.db", {{"Kodas", "GR"}, {"Tipas", "G"}});
    bookEntry(8, QStringLiteral("R-8"), 50.00, {{"MTerm", "GR"}});
    bookEntry(9, QStringLiteral("S-9"), 200.00, {{"FaktD", "2025.03.02"}});
    auto m = newPayment();
    EXPECT_EQ(rows(*m), (QStringList{"R-8:-50.00:0.00", "S-9:200.00:0.00"}));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {8}, "ASuma"), 0.00);
    m->listed = false;
    m->ListOpenDocuments();
    EXPECT_EQ(rows(*m), (QStringList{"R-8:-50.00:0.00", "S-9:200.00:0.00"}));
    ASSERT_TRUE(pay(*m, QStringLiteral("100")));
    EXPECT_EQ(rows(*m), (QStringList{"R-8:-50.00:-50.00", "S-9:200.00:150.00"}));
    // 2 x 50.00, then the -50.00 paid: nothing open.
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {8}, "ASuma"), 50.00);
    EXPECT_EQ(text("pirknyg1.db", {8}, "APoz"), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {9}, "ASuma"), 150.00);
    ASSERT_TRUE(deleteOperation(5, int(m->number)));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {8}, "ASuma"), 100.00);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {9}, "ASuma"), 0.00);
    auto again = newPayment();
    EXPECT_EQ(rows(*again), (QStringList{"R-8:-50.00:0.00", "S-9:200.00:0.00"}));
}

// Ordinary, advance and refund: saved confirmed and posted, the operation
// deleted from the ledger card, and every paid amount and advance use is as
// before the save.
TEST_F(PaymentSaveTest, EachKindRoundTripsThroughTheLedgerCard) {
    bookEntry(7, QStringLiteral("S-7"), 100.00);
    add("Pirkuz1.db", {{"Faktnr", 61}, {"Faktd", "2025.03.01"}, {"Tpkodas", kClient}, {"Tfaktnr", "PU-61"},
                       {"Suma", 80.00}, {"Vsuma", 80.00}, {"Tpoz", "T"}});
    add("ipl1.db", {{"Mnum", 19}, {"Mbud", kBank}, {"Mdata", "2025.02.01"}, {"Tpkodas", kClient}, {"Avans", 1},
                    {"Suma", 50.00}, {"VSuma", 50.00}, {"Vkursas", 1.0}, {"ASuma", 10.00}, {"AVsuma", 10.00},
                    {"Tpoz", "T"}});
    add("ipl2.db", {{"Mnum", 19}, {"Mbud", kBank}, {"Pnum", "0"}, {"Gkodas", kClient}, {"FaktNr", 1}, {"Bsask", "4490"},
                    {"Suma", 50.00}, {"VSuma", 50.00}, {"Avans", 1}, {"Tpoz", "T"}});
    // 10.00 of the advance receipt went to a sales invoice.
    salesInvoice(900, 10.00, {{"ASuma", 10.00}, {"Vapsuma", 10.00}, {"APoz", "A"}});
    add("pard5.db", {{"FaktNr", 900}, {"MokNr", 19}, {"Suma", 10.00}, {"Vsuma", 10.00}, {"SumMokVal", 10.00}});
    struct Case {
        const char *name;
        int kind;
        const char *amount;
        const char *table;
        int document;
        double paidAfter;
    };
    for (const Case &c : {Case{"ordinary", 0, "30", "pirknyg1.db", 7, 30.00},
                          Case{"advance", 1, "20", "Pirkuz1.db", 61, 20.00},
                          Case{"refund", 2, "40", "ipl1.db", 19, 50.00}}) {
        SCOPED_TRACE(c.name);
        const double before = amount(QString::fromLatin1(c.table), {c.document}, "Asuma");
        auto m = newPayment(QString());
        if (c.kind == 1) m->Box3Click(true);
        if (c.kind == 2) m->GrazinimasBoxClick(true);
        ASSERT_TRUE(m->Edit6Exit(QString::number(kClient)));
        ASSERT_EQ(m->documents().count(), 1);
        ASSERT_TRUE(pay(*m, QString::fromLatin1(c.amount)));
        EXPECT_DOUBLE_EQ(amount(QString::fromLatin1(c.table), {c.document}, "Asuma"), c.paidAfter);
        expectDerived("saved");
        ASSERT_TRUE(deleteOperation(5, int(m->number)));
        EXPECT_DOUBLE_EQ(amount(QString::fromLatin1(c.table), {c.document}, "Asuma"), before);
        expectDerived("undone");
    }
}

// An advance is booked to the prepayment invoice's own account where it
// names one (61: 2445 on the payment's side, 4495 on the receipt's), else to
// the client's advance account (62: 2440, 4490): in the listing, the stored
// lines and account lines and the ledger; and so again when an unconfirmed
// advance is shown after another document paid both invoices and its rows
// are re-added.
// A code no dictionary holds, typed into a payment's or a receipt's client
// or employee field and left ("Kodo 99 nėra žodynuose!"), then "Gerai" on an
// advance of 130.00: the save says it again and stores nothing, a number or
// a text typed.
TEST_F(PaymentSaveTest, AClientOrEmployeeNoDictionaryHoldsIsNotStored) {
    using Model = payments::MoneyDocumentModel;
    struct Side {
        const char *name, *header;
        std::function<std::unique_ptr<Model>()> create;
        // The client's field left (false), or the employee's (true).
        std::function<bool(Model &, bool employee, const QString &)> enter;
    };
    const Side sides[] = {
        {"payment", "mok1.db",
         [&] {
             auto m = std::make_unique<PaymentModel>(dataFolder(), work_.path());
             m->StartNewPayment(false);
             return std::unique_ptr<Model>(std::move(m));
         },
         [](Model &m, bool employee, const QString &code) {
             auto &p = static_cast<PaymentModel &>(m);
             return employee ? p.EditAsmuoExit(code) : p.Edit6Exit(code);
         }},
        {"receipt", "ipl1.db",
         [&] {
             auto m = std::make_unique<payments::ReceiptModel>(dataFolder(), work_.path());
             m->StartNewReceipt(false);
             return std::unique_ptr<Model>(std::move(m));
         },
         [](Model &m, bool employee, const QString &code) {
             auto &r = static_cast<payments::ReceiptModel &>(m);
             return employee ? r.EditAsmuoExit(code) : r.Edit6Exit(code);
         }},
    };
    const struct {
        bool employee;
        const char *typed;
    } fields[] = {{false, "99"}, {false, "7a"}, {true, "98"}};
    for (const Side &side : sides)
        for (const auto &field : fields) {
            SCOPED_TRACE(std::string(side.name) + (field.employee ? " employee " : " client ") + field.typed);
            const QString message = QStringLiteral("Kodo %1 nėra žodynuose!").arg(QString::fromLatin1(field.typed));
            std::unique_ptr<Model> m = side.create();
            m->paymentDate = m->operationDate = QStringLiteral("2025.03.05");
            EXPECT_TRUE(m->Edit4Exit(QString::number(kBank)));
            m->Box3Click(true);
            prompter.asked.clear();
            EXPECT_FALSE(side.enter(*m, field.employee, QString::fromLatin1(field.typed)));
            EXPECT_EQ(prompter.texts(), QStringList{message});
            m->Edit10Exit(QStringLiteral("130"));
            script.met.clear();
            EXPECT_FALSE(m->Uzrasyti(script.answering()));
            EXPECT_EQ(script.texts(), QStringList{message});
            EXPECT_EQ(count(QString::fromLatin1(side.header)), 0);
            EXPECT_EQ(count(QStringLiteral("buh1.db")), 0);
            EXPECT_TRUE(m->modified);
            EXPECT_EQ(m->refusedCode.field, field.employee ? QStringLiteral("MatAts") : QStringLiteral("Tpkodas"));
        }
    // The client deleted by another station after the checks, while the
    // save waits to begin its write: the write looks it up again.
    for (const Side &side : sides) {
        SCOPED_TRACE(std::string(side.name) + " client deleted at the write");
        testsupport::OtherStation other(dataFolder());
        // The payment pays a bill of the client, the receipt is an advance.
        const bool payment = std::string(side.name) == "payment";
        if (payment) bookEntry(7, QStringLiteral("S-7"), 130.00);
        std::unique_ptr<Model> m = side.create();
        m->paymentDate = m->operationDate = QStringLiteral("2025.03.05");
        EXPECT_TRUE(m->Edit4Exit(QString::number(kBank)));
        if (!payment) m->Box3Click(true);
        EXPECT_TRUE(side.enter(*m, false, QString::number(paytest::kClient)));
        m->Edit10Exit(QStringLiteral("130"));
        ASSERT_TRUE(other.writeWhenWaitedFor("DELETE FROM pirktiek WHERE Tpkodas = 7"));
        script.met.clear();
        EXPECT_FALSE(m->Uzrasyti(script.answering()));
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Kodo 7 nėra žodynuose!")});
        EXPECT_EQ(other.committedOnWait(), 1);
        EXPECT_EQ(m->refusedCode.field, QStringLiteral("Tpkodas"));
        EXPECT_EQ(count(QString::fromLatin1(side.header)), 0);
        EXPECT_EQ(count(QStringLiteral("buh1.db")), 0);
        EXPECT_TRUE(m->modified);
        TearDown();
        SetUp();
    }
    testsupport::ExpectRecalculationsChangeNothing(dataFolder());
}

// 0 typed into the client's or the person's field is none, as nothing typed
// is: left without a word, the field empty.
TEST_F(PaymentSaveTest, ZeroAsAClientOrPersonIsNone) {
    PaymentModel payment(dataFolder(), work_.path());
    payment.StartNewPayment(false);
    payments::ReceiptModel receipt(dataFolder(), work_.path());
    receipt.StartNewReceipt(false);
    prompter.asked.clear();
    for (const char *none : {"0", " 00 "}) {
        SCOPED_TRACE(none);
        const QString typed = QString::fromLatin1(none);
        EXPECT_TRUE(payment.Edit6Exit(typed));
        EXPECT_TRUE(payment.EditAsmuoExit(typed));
        EXPECT_TRUE(receipt.Edit6Exit(typed));
        EXPECT_TRUE(receipt.EditAsmuoExit(typed));
        for (const payments::MoneyDocumentModel *m : {static_cast<const payments::MoneyDocumentModel *>(&payment),
                                                        static_cast<const payments::MoneyDocumentModel *>(&receipt)}) {
            EXPECT_EQ(m->clientText, QString());
            EXPECT_EQ(m->employeeText, QString());
        }
    }
    EXPECT_EQ(prompter.texts(), QStringList());
}

TEST_F(PaymentSaveTest, AnAdvanceIsBookedToThePrepaymentInvoicesOwnAccount) {
    add("SASK.DB", {{"BSASK", "2445"}, {"SAPAV", "Avansai statybai"}, {"SATIP", 1}});
    add("SASK.DB", {{"BSASK", "4495"}, {"SAPAV", "Gauti avansai statybai"}, {"SATIP", 1}});
    using Model = payments::MoneyDocumentModel;
    struct Side {
        const char *name;
        const char *prepayments;
        int ownAccount;
        const char *lines, *accountLines;
        int operation;
        QStringList rows, posted;
        std::function<std::unique_ptr<Model>()> create;
        std::function<bool(Model &, qint64)> show;
        std::function<bool(Model &)> enterClient;
        bool sent;
    };
    const Side sides[] = {
        {"payment", "Pirkuz1.db", 2445, "mok2.db", "mok3.db", 5,
         {"61:2445:80.00", "62:2440:50.00"}, {"1 2440 50.00", "1 2445 80.00", "2 2710 130.00"},
         [&] {
             auto m = std::make_unique<PaymentModel>(dataFolder(), work_.path());
             m->StartNewPayment(false);
             return std::unique_ptr<Model>(std::move(m));
         },
         [](Model &m, qint64 n) { return static_cast<PaymentModel &>(m).ShowPayment(n); },
         [](Model &m) { return static_cast<PaymentModel &>(m).Edit6Exit(QString::number(kClient)); }, true},
        {"receipt", "parduz1.db", 4495, "ipl2.db", "ipl3.db", 3,
         {"61:4495:80.00", "62:4490:50.00"}, {"1 2710 130.00", "2 4490 50.00", "2 4495 80.00"},
         [&] {
             auto m = std::make_unique<payments::ReceiptModel>(dataFolder(), work_.path());
             m->StartNewReceipt(false);
             return std::unique_ptr<Model>(std::move(m));
         },
         [](Model &m, qint64 n) { return static_cast<payments::ReceiptModel &>(m).ShowReceipt(n); },
         [](Model &m) { return static_cast<payments::ReceiptModel &>(m).Edit6Exit(QString::number(kClient)); },
         false},
    };
    for (const Side &side : sides) {
        SCOPED_TRACE(side.name);
        const QString prepayments = QString::fromLatin1(side.prepayments);
        add(prepayments, {{"Faktnr", 61}, {"Faktd", "2025.03.01"}, {"Tpkodas", kClient}, {"Suma", 80.00},
                          {"Vsuma", 80.00}, {"Tpoz", "T"}, {"Rpoz", side.ownAccount}});
        add(prepayments, {{"Faktnr", 62}, {"Faktd", "2025.03.02"}, {"Tpkodas", kClient}, {"Suma", 50.00},
                          {"Vsuma", 50.00}, {"Tpoz", "T"}});
        const auto advance = [&] {
            std::unique_ptr<Model> m = side.create();
            m->paymentDate = m->operationDate = QStringLiteral("2025.03.05");
            EXPECT_TRUE(m->Edit4Exit(QString::number(kBank)));
            m->Box3Click(true);
            EXPECT_TRUE(side.enterClient(*m));
            return m;
        };
        const auto rows = [](Model &m) {
            QStringList out;
            for (const payments::PaidRow &r : m.documents().rows())
                out << QStringLiteral("%1:%2:%3").arg(r.Faktnr).arg(r.Bsask).arg(r.MokSuma, 0, 'f', 2);
            return out;
        };
        const auto save = [&](Model &m, bool confirm) {
            if (confirm) {
                if (side.sent) static_cast<PaymentModel &>(m).Box2Click(true);
                m.Box1Click(true);
            }
            return m.Uzrasyti(script.answering());
        };
        const auto stored = [&](qint64 n) {
            QStringList out;
            for (const testsupport::StoredRow &t :
                 testsupport::FilteredRows(dataFolder(), QString::fromLatin1(side.lines), db::Condition::eq("Mnum", n)))
                out << QStringLiteral("%1:%2:%3")
                           .arg(t.integer(QStringLiteral("FaktNr")))
                           .arg(t.text(QStringLiteral("Bsask")))
                           .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2);
            out.sort();
            return out;
        };
        const auto posted = [&](qint64 n) {
            EXPECT_EQ(stored(n), side.rows);
            EXPECT_EQ(sideSums(QString::fromLatin1(side.accountLines), db::Condition::eq("Mnum", n)), side.posted);
            EXPECT_EQ(operationLines(side.operation, int(n)), side.posted);
        };

        // Typed and kept unconfirmed; another document then pays both.
        std::unique_ptr<Model> kept = advance();
        kept->Edit10Exit(QStringLiteral("130"));
        EXPECT_EQ(rows(*kept), side.rows);
        ASSERT_TRUE(save(*kept, false));
        std::unique_ptr<Model> paid = advance();
        paid->Edit10Exit(QStringLiteral("130"));
        ASSERT_TRUE(save(*paid, true));
        posted(paid->number);
        EXPECT_EQ(text(prepayments, {61}, "Apoz"), QStringLiteral("A"));
        EXPECT_EQ(text(prepayments, {62}, "Apoz"), QStringLiteral("A"));

        // Shown again: neither invoice is open, both rows come back re-added.
        std::unique_ptr<Model> shown = side.create();
        ASSERT_TRUE(side.show(*shown, kept->number));
        EXPECT_EQ(rows(*shown), side.rows);
        ASSERT_TRUE(save(*shown, true)) << script.texts().join(u'\n').toStdString();
        posted(kept->number);
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
    }
}

TEST_F(PaymentSaveTest, WhatIsListedAndHowTheAmountIsSpread) {
    bookEntry(1, QStringLiteral("A"), 100.00, {{"FaktD", "2024.03.05"}});
    bookEntry(2, QStringLiteral("B"), 80.00, {{"FaktD", "2024.03.10"}});
    bookEntry(3, QStringLiteral("C"), 60.00, {{"FaktD", "2024.04.02"}});
    bookEntry(4, QStringLiteral("D"), 60.00, {{"VKodas", paytest::kDollars}, {"Vsuma", 70.00}, {"FaktD", "2024.03.01"}});
    auto m = newPayment(QString());
    m->paymentDate = m->operationDate = QStringLiteral("2024.03.20");
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter", "SASK", "Padal"});
    ASSERT_TRUE(m->Edit6Exit(QString::number(kClient)));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_EQ(rows(*m), (QStringList{"A:100.00:0.00", "B:80.00:0.00"}));
    EXPECT_TRUE(m->otherCurrency);
    struct Case {
        const char *amount;
        QStringList rows;
    };
    for (const Case &c : {Case{"150", {"A:100.00:100.00", "B:80.00:50.00"}},
                          Case{"200", {"A:100.00:100.00", "B:80.00:100.00"}}}) {
        SCOPED_TRACE(c.amount);
        m->Edit10Exit(QString::fromLatin1(c.amount));
        EXPECT_EQ(rows(*m), c.rows);
    }
    add("Pirktiek.db", {{"Tpkodas", 11}, {"TPav", "Padalinys"}, {"Poztp", 11}});
    add("pirknyg1.db", {{"FaktNr", 20}, {"FaktD", "2024.03.01"}, {"TpKodas", 11}, {"Suma", 10.00}, {"TPoz", "T"}});
    ASSERT_TRUE(m->Edit6Exit(QStringLiteral("11")));
    EXPECT_EQ(rows(*m), QStringList());
    EXPECT_TRUE(m->byCode);
}

TEST_F(PaymentSaveTest, AReturnBeforeAnInvoiceIsTakenWhole) {
    add("Mter.db", {{"Kodas", "GR"}, {"Tipas", "G"}});
    bookEntry(1, QStringLiteral("R"), 30.00, {{"MTerm", "GR"}, {"FaktD", "2025.02.01"}});
    bookEntry(2, QStringLiteral("S"), 200.00);
    auto m = newPayment();
    m->Edit10Exit(QStringLiteral("100"));
    EXPECT_EQ(rows(*m), (QStringList{"R:-30.00:-30.00", "S:200.00:130.00"}));
}

// A return is a credit whatever its book row holds: as a FIFO return keeps
// it (Asuma twice its total), not yet marked (Asuma 0) or written as a
// negative total. Listed at -30.25 between invoices of 96.80 and 60.50, the
// net debt 127.05 = 96.80 - 30.25 + 60.50 pays the invoices and sets the
// return off; nothing asks about another workplace, and nothing is open
// after. (A negative total was listed as a debt of 30.25: the second
// invoice got 30.25 of its 60.50 and the return 30.25 more.)
TEST_F(PaymentSaveTest, AReturnIsACreditWhateverItsBookRowHolds) {
    add("Mter.db", {{"Kodas", "GR"}, {"Tipas", "G"}});
    struct Case {
        const char *name;
        double sum, paid;
    };
    for (const Case &c : {Case{"open at twice its total", 30.25, 60.50}, Case{"not yet marked", 30.25, 0},
                          Case{"a negative total", -30.25, 0}}) {
        SCOPED_TRACE(c.name);
        testsupport::RemoveAllRows(dataFolder(), QStringLiteral("pirknyg1.db"));
        bookEntry(1, QStringLiteral("A-15"), 96.80, {{"FaktD", "2025.03.01"}});
        bookEntry(2, QStringLiteral("GR-1"), c.sum,
                  {{"FaktD", "2025.03.02"}, {"MTerm", "GR"}, {"ASuma", c.paid}, {"Vapsuma", c.paid}});
        bookEntry(3, QStringLiteral("A-16"), 60.50, {{"FaktD", "2025.03.03"}});
        auto m = newPayment();
        EXPECT_EQ(rows(*m), (QStringList{"A-15:96.80:0.00", "GR-1:-30.25:0.00", "A-16:60.50:0.00"}));
        script.met.clear();
        ASSERT_TRUE(pay(*m, QStringLiteral("127.05")));
        EXPECT_EQ(rows(*m), (QStringList{"A-15:96.80:96.80", "GR-1:-30.25:-30.25", "A-16:60.50:60.50"}));
        EXPECT_EQ(script.texts(), QStringList());
        for (const int entry : {1, 2, 3}) {
            EXPECT_NEAR(amount("pirknyg1.db", {entry}, "Suma") - amount("pirknyg1.db", {entry}, "ASuma"), 0, 0.001)
                << entry;
            EXPECT_EQ(text("pirknyg1.db", {entry}, "APoz"), QStringLiteral("A")) << entry;
        }
    }
}

// Numbers: the settings' last + 1 probed; the method's last payment document
// number, lowered by a smaller typed one.
TEST_F(PaymentSaveTest, NumbersOfAPayment) {
    bookEntry(7, QStringLiteral("S-7"), 1000.00);
    setSettings("PIRKSASK.DB", {{"Moknr", 9}});
    add("mok1.db", {{"Mnum", 10}, {"Mbud", 2}, {"Pnum", "42"}});
    add("mok1.db", {{"Mnum", 11}, {"Mbud", 2}});
    auto a = newPayment();
    EXPECT_EQ(a->number, 12);
    EXPECT_EQ(a->documentNumber, QStringLiteral("42"));
    ASSERT_TRUE(a->Edit15Exit(QStringLiteral("40")));
    ASSERT_TRUE(pay(*a, QStringLiteral("10")));
    EXPECT_EQ(value("mokejim.db", {kBank}, "LastNum").toInt(), 40);
    EXPECT_EQ(text("mok1.db", {12}, "Pnum"), QStringLiteral("40"));
    for (int n = 13; n <= 22; ++n) add("mok1.db", {{"Mnum", n}, {"Mbud", 2}});
    add("mok1.db", {{"Mnum", 25}, {"Mbud", 2}});
    auto b = newPayment();
    EXPECT_EQ(b->number, 26);
    // A second station saved 26 meanwhile: the save takes 27.
    add("mok1.db", {{"Mnum", 26}, {"Mbud", 2}, {"Pnum", "41"}});
    script.met.clear();
    ASSERT_TRUE(pay(*b, QStringLiteral("10")));
    EXPECT_EQ(b->number, 27);
    EXPECT_EQ(b->documentNumber, QStringLiteral("42"));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Numeris  26  jau yra!")});
    EXPECT_EQ(payments::lastSettingsNumber(dataFolder(), payments::NumberedKind::Payment), 27);
}

TEST_F(PaymentSaveTest, PlannedSumsShowTheRemainder) {
    add("mokejim.db", {{"mkod", 3}, {"bsask", "2710"}});
    add("MokKSum.db", {{"Mbud", 3}, {"Data", "2025.01.01"}, {"Suma", 600.00}});
    add("MokKSum.db", {{"Mbud", 3}, {"Data", "2025.02.01"}, {"Suma", 400.00}});
    add("mok1.db", {{"Mnum", 1}, {"Mbud", 3}, {"Suma", 250.00}, {"Tpoz", "T"}});
    add("mok1.db", {{"Mnum", 2}, {"Mbud", 3}, {"Suma", 99.00}});
    PaymentModel m(dataFolder(), work_.path());
    m.StartNewPayment(false);
    testsupport::QueryPlanCheck plans(dataFolder());
    ASSERT_TRUE(m.Edit4Exit(QStringLiteral("3")));
    EXPECT_EQ(m.plannedRemainder, QStringLiteral("Likutis: 750.00"));
    ASSERT_TRUE(m.Edit4Exit(QString::number(kBank)));
    EXPECT_EQ(m.plannedRemainder, QStringLiteral("Likutis: 0.00"));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

// The ledger comment: the client and its name, the comment appended when the
// two are short enough.
TEST_F(PaymentSaveTest, TheOperationCommentJoinsTheClientAndTheComment) {
    const QString name = QString(45, u'N');
    add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", name}});
    add("pirknyg1.db", {{"FaktNr", 31}, {"FaktD", "2025.03.01"}, {"TpKodas", 8}, {"TFaktNr", "X"}, {"BSask", "4430"},
                        {"Suma", 10.00}, {"TPoz", "T"}});
    add("pirknyg1.db", {{"FaktNr", 32}, {"FaktD", "2025.03.01"}, {"TpKodas", 8}, {"TFaktNr", "Y"}, {"BSask", "4430"},
                        {"Suma", 10.00}, {"TPoz", "T"}});
    for (const auto &[comment, expected] : {std::pair{QString(20, u'k'), QStringLiteral("8  ") + name},
                                            std::pair{QString(10, u'k'), QStringLiteral("8  ") + name + " - kkkkkkkkkk"}}) {
        auto m = newPayment(QStringLiteral("8"));
        m->comment = comment;
        ASSERT_TRUE(pay(*m, QStringLiteral("10")));
        EXPECT_EQ(text("Buh1.db", {5, int(m->number)}, "Koment"), expected);
    }
}

// The payment-order data: the recipient's bank by its account, the purpose
// lines in groups of one document, an employee's fields by their names.
TEST_F(PaymentSaveTest, PaymentOrderData) {
    add("banks.db", {{"BankCode", "70440"}, {"BankInfo", "Bankas A"}, {"Adresas", "Gatvė 1"}, {"Miestas", "Vilnius"},
                     {"Salis", "LT"}, {"BankSwift", "AAAALT2X"}});
    add("banks.db", {{"BankCode", "73000"}, {"BankInfo", "Bankas B"}});
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("Pirktiek.db"), {kClient},
                                       {{"Banki", QStringLiteral("73000")}}));
    bookEntry(1, QString(19, u'a'), 100.00);
    bookEntry(2, QString(19, u'b'), 100.00);
    bookEntry(3, QString(19, u'c'), 100.00);
    auto m = newPayment();
    m->Edit10Exit(QStringLiteral("300"));
    const payments::PaymentOrderData o = m->PreparePaymentOrderData();
    EXPECT_TRUE(o.bankPayment);
    EXPECT_EQ(o.payerBankCode, QStringLiteral("70440"));
    EXPECT_EQ(o.payerBankInfo, QStringLiteral("Bankas A"));
    EXPECT_EQ(o.payerBankAddress, QStringLiteral("Gatvė 1  Vilnius  LT"));
    EXPECT_EQ(o.recipientAccount, QStringLiteral("LT777"));
    EXPECT_EQ(o.recipientBankCode, QStringLiteral("73000"));
    EXPECT_EQ(o.recipientBankInfo, QStringLiteral("Bankas B"));
    EXPECT_EQ(o.recipientCode, QStringLiteral("123456"));
    // Groups of 30 characters: two fit line 1 after "Sąsk.Nr.:" (the sums
    // are not counted, so it ends 91 long); the third starts line 2.
    const QString a = QString(19, u'a') + "-2025.03.01 - 100.00; ";
    const QString b = QString(19, u'b') + "-2025.03.01 - 100.00; ";
    const QString c = QString(19, u'c') + "-2025.03.01 - 100.00; ";
    EXPECT_EQ(o.purpose[0].size(), 91);
    EXPECT_EQ(o.purpose, (QStringList{QStringLiteral("Sąsk.Nr.:") + a + b, c, QString(), QString()}));

    add("asmenys.db", {{"Kodas", 3}, {"Pava", "Jonas"}, {"AKodas", "38001010000"}, {"Bsask", "2450"},
                       {"Asask", "LT555"}, {"Bankas", "73000"}});
    auto e = newPayment(QString());
    ASSERT_TRUE(e->EditAsmuoExit(QStringLiteral("3")));
    const payments::PaymentOrderData w = e->PreparePaymentOrderData();
    EXPECT_EQ(w.recipientAccount, QStringLiteral("LT555"));
    EXPECT_EQ(w.recipientCode, QStringLiteral("38001010000"));
    EXPECT_EQ(w.recipientBankCode, QStringLiteral("73000"));
    EXPECT_EQ(w.recipientName, QStringLiteral("Jonas"));
}

// The comment template names a client field; only a field of the client
// table is taken, and a text that is none gives an empty comment.
TEST_F(PaymentSaveTest, TheCommentTemplateTakesAClientField) {
    struct Case {
        const char *templ;
        QString comment;
    };
    for (const Case &c : {Case{"Sąskaita [Ikodas] apmokėta", QStringLiteral("Sąskaita 123456 apmokėta")},
                          Case{"Už [Telef] paslaugas", QString()},
                          Case{"Be lauko", QStringLiteral("Be lauko")},
                          Case{"[x' OR 1=1 --]", QString()}}) {
        SCOPED_TRACE(c.templ);
        auto m = newPayment(QString());
        m->commentTemplate = QString::fromUtf8(c.templ);
        ASSERT_TRUE(m->Edit6Exit(QString::number(kClient)));
        EXPECT_EQ(m->comment, c.comment);
    }
}

}  // namespace

namespace {

// A payroll payment as its import writes it: lines by code that pay no
// entry, numbered 1, 2, 3 and marked as advance lines. Saved again in the
// window it still pays nothing: the recalculation and a closing that splits
// the carried debts leave the client's entries 1-3 whole.
TEST_F(PaymentSaveTest, APayrollPaymentSavedAgainStillPaysNoEntry) {
    for (int n = 1; n <= 3; ++n) {
        bookEntry(n, QStringLiteral("S-%1").arg(n), 100.00);
        add("pirknyg2.db", {{"Faktnr", n}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Suma", 100.0}});
    }
    add("mok1.db", {{"Mnum", 1}, {"Mbud", kBank}, {"Mdata", "2025.03.05"}, {"Odata", "2025.03.05"}, {"Tpoz", "T"},
                    {"Ipoz", "T"}, {"Tpkodas", kClient}, {"Tpav", "UAB Klientas"}, {"Asask", "LT001"}, {"Suma", 60.0},
                    {"VSuma", 60.0}, {"Vkodas", 0}, {"Rpoz", 15}, {"Vkursas", 1.0}, {"Vkiekis", 1}, {"BuhPoz", true},
                    {"Pnum", "8"}, {"Tekstas", "Atlyginimas"}});
    QList<core::OperationLine> posted;
    for (int n = 1; n <= 3; ++n) {
        add("mok2.db", {{"Mnum", 1}, {"Mbud", kBank}, {"Pnum", "8"}, {"Gkodas", kClient}, {"FaktNr", n}, {"Avans", 1},
                        {"Mdata", "2025.03.05"}, {"Suma", 10.0 * n}, {"VSuma", 10.0 * n}, {"SumDokVal", 10.0 * n},
                        {"Tpoz", "T"}, {"Rpoz", 15}, {"TfaktNr", "DU"}, {"Bsask", "5000"}, {"Mpoz", "M"}});
        posted << core::OperationLine{QStringLiteral("5000"), {}, {}, 1, 10.0 * n, {}, {}, {}}
               << core::OperationLine{QStringLiteral("2710"), {}, {}, 2, 10.0 * n, {}, {}, {}};
    }
    add("mok3.db", {{"Mnum", 1}, {"Bsask", "5000"}, {"Sapoz", 1}, {"Suma", 60.0}});
    add("mok3.db", {{"Mnum", 1}, {"Bsask", "2710"}, {"Sapoz", 2}, {"Suma", 60.0}});
    core::OperationHeader h;
    h.Dtip = 5;
    h.Dnum = 1;
    h.Odata = h.Rdata = QStringLiteral("2025.03.05");
    h.Dokumentas = QStringLiteral("8");
    core::LedgerPosting(dataFolder()).ReplaceOperation(h, posted, core::HeaderFields::Posting);

    auto m = std::make_unique<PaymentModel>(dataFolder(), work_.path());
    ASSERT_TRUE(m->ShowPayment(1));
    m->SetModified();
    ASSERT_TRUE(m->Uzrasyti(script.answering())) << script.texts().join(u'\n').toStdString();
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), QStringLiteral("mok2.db"), {"FaktNr", "Avans", "Mpoz"}),
              (QStringList{"1|1|M", "2|1|M", "3|1|M"}));
    EXPECT_EQ(operationLines(5, 1), (QStringList{"1 5000 60.00", "2 2710 60.00"}));
    expectDerived("saved again");

    closing::ClosingOptions o;
    o.date = QStringLiteral("2025.04.01");
    o.dataFolder = dataFolder();
    o.workFolder = work_.path();
    o.CheckBox3 = true;
    const closing::ClosingResult closed = closing::PeriodClosing(o);
    ASSERT_EQ(closed.outcome, closing::ClosingOutcome::Closed) << closed.message.toStdString();
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {n}, "ASuma"), 0.00);
        QStringList carried;
        for (const testsupport::StoredRow &r :
             testsupport::FilteredRows(dataFolder(), QStringLiteral("pirknyg2.db"), db::Condition::eq(QStringLiteral("Faktnr"), n)))
            carried << QString::number(r.number(QStringLiteral("Suma")), 'f', 2);
        EXPECT_EQ(carried, QStringList{QStringLiteral("100.00")});
    }
}

}  // namespace
