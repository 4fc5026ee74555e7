// Receipts formed from staged bank payments: the placing on open invoices,
// advances, fee receipts, confirmation, and the run as one transaction.
#include "bank/receipts/receipt_forming.h"

#include "payments/payments_fixture.h"

#include "core/ledger/turnover_check.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include "maintenance/closing/client_debt_recalc.h"
#include "maintenance/closing/period_closing.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gmock/gmock.h>

namespace {

using bank::FormingOptions;
using bank::FormingOutcome;
using bank::StagedPayment;
using paytest::kClient;

// The tests hand StagedPayment rows straight to bank::FormReceipts, with no bank file or staging
// table between, and compare what lands in the receipt, operation and invoice tables. Small
// helpers build the rows and options and turn stored rows into short strings, so an expected
// result reads as a list. Confirmation decides how far a run reaches: an unconfirmed receipt gets
// its header and paid rows but posts no operation and leaves the invoices alone. Repeats are
// recognised from receipts already stored, which the last test uses by starting this same program
// as a second process on the same data folder.
class ReceiptFormingTest : public paytest::PaymentsFixture {
protected:
    // The document number goes to Mnum here but comes back as the header's Pnum; the receipt's own
    // number is given by the forming. The line is the label by which the outcome lists rows as
    // formed, duplicate, refused or failed.
    StagedPayment payment(int line, double sum, const char *doc = "1001") {
        StagedPayment p;
        p.line = line;
        p.Mnum = QString::fromLatin1(doc);
        p.MData = QStringLiteral("2025.03.10");
        p.TpKodas = kClient;
        p.TPav = QStringLiteral("UAB Klientas");
        p.Suma = sum;
        return p;
    }
    // With confirm false the receipts stay unconfirmed unless the test also sets confirmMarked and
    // ticks the row.
    FormingOptions options(bool confirm = true) {
        FormingOptions o;
        o.methodText = QStringLiteral("1");
        o.bankAccount = QStringLiteral("LT001");
        o.confirmAll = confirm;
        return o;
    }
    // "FaktNr Bsask Suma" of the receipt's paid rows, in key order.
    QStringList paidRows(qint64 receipt) {
        // A fourth part follows the three: Tpoz, which is T for a confirmed receipt and empty
        // otherwise. An unconfirmed row therefore ends in a space, as in "0 4490 30.00 ", and
        // expected strings must keep it.
        QStringList out;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QStringLiteral("ipl2.db")))
            if (r.integer(QStringLiteral("Mnum")) == receipt)
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(r.integer(QStringLiteral("FaktNr")))
                           .arg(r.text(QStringLiteral("Bsask")))
                           .arg(r.number(QStringLiteral("Suma")), 0, 'f', 2)
                           .arg(r.text(QStringLiteral("Tpoz")));
        return out;
    }
    // "account side amount" of the operation's lines.
    QStringList operationLines(qint64 receipt) {
        QStringList out;
        // Operations of receipts have Dtip 3 and the receipt number in Dnum. Sapoz is 1 for debit
        // and 2 for credit. An unconfirmed receipt has no lines, so the list is empty.
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
            if (r.integer(QStringLiteral("Dtip")) == 3 && r.integer(QStringLiteral("Dnum")) == receipt)
                out << QStringLiteral("%1 %2 %3")
                           .arg(r.text(QStringLiteral("Bsask")))
                           .arg(r.integer(QStringLiteral("Sapoz")))
                           .arg(r.number(QStringLiteral("Suma")), 0, 'f', 2);
        // Sorted as text, so expected lists go by account and do not depend on the order of
        // posting.
        out.sort();
        return out;
    }
    // An empty result means the stored turnovers agree with the operation lines. It is worth
    // asking after a failed run too, as a partial undo would leave the two apart.
    void expectBooksBalanced() { EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty()); }
};

TEST_F(ReceiptFormingTest, PlacedOnOpenInvoicesOldestFirst) {
    salesInvoice(501, 100.00);
    salesInvoice(502, 50.00, {{"FaktD", "2025.03.02"}});
    // Its date is before that of 502, so as an ordinary invoice it would have taken money ahead of
    // 502. The zero checked below therefore comes from its type and not from the payment running
    // out.
    salesInvoice(503, 80.00, {{"FaktD", "2025.02.01"}, {"Tipas", "G"}});  // a return: never paid here
    testsupport::QueryPlanCheck plans(dataFolder());
    const FormingOutcome out = bank::FormReceipts(dataFolder(), {payment(1, 120.00)}, options());
    ASSERT_EQ(out.status, FormingOutcome::Status::Formed) << out.message.toStdString();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    ASSERT_EQ(out.receipts.size(), 1);
    const qint64 n = out.receipts.first();
    // 120.00 fills the 100.00 of 501 and leaves 20.00 for 502.
    EXPECT_EQ(paidRows(n), (QStringList{"501 2410 100.00 T", "502 2410 20.00 T"}));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "Asuma"), 100.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {502}, "Asuma"), 20.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {502}, "VApsuma"), 20.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {503}, "Asuma"), 0.00);
    // Two paid rows on one account make a single credit line of 120.00.
    EXPECT_EQ(operationLines(n), (QStringList{"2410 2 120.00", "2710 1 120.00"}));
    EXPECT_EQ(text("ipl1.db", {n}, "Tpoz"), QStringLiteral("T"));
    EXPECT_EQ(text("ipl1.db", {n}, "Pnum"), QStringLiteral("1001"));
    EXPECT_EQ(text("ipl1.db", {n}, "Asask"), QStringLiteral("LT001"));
    EXPECT_EQ(value("ipl1.db", {n}, "Avans").toInt(), 0);
    EXPECT_EQ(text("Buh1.db", {3, n}, "Dokumentas"), QStringLiteral("1001"));
    EXPECT_EQ(text("Buh1.db", {3, n}, "Koment"), QStringLiteral("7  UAB Klientas"));
    expectBooksBalanced();
}

TEST_F(ReceiptFormingTest, CasesWorkedByHand) {
    struct Case {
        const char *name;
        // Runs after the fixture has been renewed for the case, so the invoices it adds land in
        // the fresh data.
        std::function<void()> setUp;
        StagedPayment row;
        FormingOptions options;
        QStringList paid;
        QStringList operation;
        int avans;
    };
    StagedPayment unrecognised = payment(1, 30.00);
    // This mark keeps the row out of the confirm-all box: the receipt is formed as an advance, but
    // nothing is posted.
    unrecognised.Pozymis1 = 1;
    FormingOptions markedOnly = options(false);
    // confirmAll is off here, so the row's own Tvirtinti decides: the ticked payment is posted and
    // the unticked one is not.
    markedOnly.confirmMarked = true;
    StagedPayment ticked = payment(1, 30.00);
    ticked.Tvirtinti = true;
    StagedPayment fee = payment(1, 15.00);
    // The value 2 makes the row a fee receipt, which brings its own accounts: 2711 is debited and
    // 5000 credited, in place of the method's account and an invoice's. Its paid row shows number
    // 1 with Avans 0 although the case adds no invoice.
    fee.Pozymis = 2;
    fee.MokBudas = paytest::kCash;
    fee.Pkodas = 3;
    fee.MokKodas = QStringLiteral("2101");
    fee.Dsask = QStringLiteral("2711");
    fee.Ksask = QStringLiteral("5000");
    // Worked through: 200.00 against 100.00 and 50.00 open leaves 50.00 over, which stays on the
    // last invoice, making 100.00 there. With 99.991 of 100.00 paid, the remaining 0.009 counts as
    // settled and the 10.00 becomes an advance. An invoice of 100.00 with 120.00 paid is open by
    // -20.00, so a payment of 30.00 has 50.00 to give to the next one, and the rows still add up
    // to 30.00.
    const Case cases[] = {
        {"beyond every open amount: the rest on the newer invoice",
         [this] { salesInvoice(501, 100.00); salesInvoice(502, 50.00, {{"FaktD", "2025.03.02"}}); },
         payment(1, 200.00), options(), {"501 2410 100.00 T", "502 2410 100.00 T"}, {"2410 2 200.00", "2710 1 200.00"}, 0},
        {"no open invoice: an advance on Ksask3", [] {}, payment(1, 60.00), options(), {"0 4490 60.00 T"},
         {"2710 1 60.00", "4490 2 60.00"}, 1},
        {"a settled invoice (0.009 open) is skipped",
         [this] { salesInvoice(501, 100.00, {{"Asuma", 99.991}}); }, payment(1, 10.00), options(), {"0 4490 10.00 T"},
         {"2710 1 10.00", "4490 2 10.00"}, 1},
        {"a negative open amount gives money back",
         [this] { salesInvoice(501, 100.00, {{"Asuma", 120.00}}); salesInvoice(502, 50.00, {{"FaktD", "2025.03.02"}}); },
         payment(1, 30.00), options(), {"501 2410 -20.00 T", "502 2410 50.00 T"}, {"2410 2 30.00", "2710 1 30.00"}, 0},
        {"an unrecognised payer with only the confirm-all box: unconfirmed", [] {}, unrecognised, options(),
         {"0 4490 30.00 "}, {}, 1},
        {"only marked rows confirmed: a ticked row is", [] {}, ticked, markedOnly, {"0 4490 30.00 T"},
         {"2710 1 30.00", "4490 2 30.00"}, 1},
        {"only marked rows confirmed: an unticked row is not", [] {}, payment(1, 30.00), markedOnly, {"0 4490 30.00 "},
         {}, 1},
        {"a fee receipt", [] {}, fee, options(), {"1 5000 15.00 T"}, {"2711 1 15.00", "5000 2 15.00"}, 0},
    };
    for (const Case &c : cases) {
        // The framework renews the fixture once per test, not per case. Without this the invoices
        // and receipts of earlier cases would take part in the placing.
        TearDown();
        SetUp();
        c.setUp();
        const FormingOutcome out = bank::FormReceipts(dataFolder(), {c.row}, c.options);
        ASSERT_EQ(out.status, FormingOutcome::Status::Formed) << c.name << ": " << out.message.toStdString();
        ASSERT_EQ(out.receipts.size(), 1) << c.name;
        const qint64 n = out.receipts.first();
        EXPECT_EQ(paidRows(n), c.paid) << c.name;
        EXPECT_EQ(operationLines(n), c.operation) << c.name;
        EXPECT_EQ(value("ipl1.db", {n}, "Avans").toInt(), c.avans) << c.name;
        expectBooksBalanced();
    }
}

TEST_F(ReceiptFormingTest, UnconfirmedChangesNoInvoiceAndFeeCarriesTheDepartment) {
    salesInvoice(501, 100.00);
    const FormingOutcome out = bank::FormReceipts(dataFolder(), {payment(1, 40.00, "A-12")}, options(false));
    ASSERT_EQ(out.status, FormingOutcome::Status::Formed);
    const qint64 n = out.receipts.first();
    EXPECT_EQ(paidRows(n), QStringList{"501 2410 40.00 "});
    // The paid row already names 501 and its 40.00, but the invoice's paid amount and the
    // operations wait for confirmation.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "Asuma"), 0.00);
    EXPECT_EQ(count("Buh1.db"), 0);
    // A document number that is not a number: the paid rows' Pnum is the receipt number.
    const auto line = testsupport::FirstRow(dataFolder(), QStringLiteral("ipl2.db"));
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->text(QStringLiteral("Pnum")), QString::number(n));
    // The header keeps the document text as it came, so header and paid row carry different Pnum
    // values for such a receipt.
    EXPECT_EQ(text("ipl1.db", {n}, "Pnum"), QStringLiteral("A-12"));
}

TEST_F(ReceiptFormingTest, AFailingRowLeavesNothingAndASecondRunFormsNothingTwice) {
    salesInvoice(501, 100.00);
    // Client 8 has no open invoice, so its 70.00 needs an account for advances. With 9999 on the
    // client and the company's entry emptied on the next line, forming finds none it can use.
    add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Be sąskaitų"}, {"Ksask3", "9999"}});
    core::companySettings().salesAccounts[6].clear();
    StagedPayment second = payment(2, 70.00, "1002");
    second.TpKodas = 8;
    // The failing row stands in the middle on purpose: the first payment has been worked by then,
    // so the empty tables below show that its receipt was undone as well.
    const QList<StagedPayment> statement{payment(1, 50.00), second, payment(3, 20.00, "1003")};
    const FormingOutcome failed = bank::FormReceipts(dataFolder(), statement, options());
    EXPECT_EQ(failed.status, FormingOutcome::Status::Failed);
    EXPECT_EQ(failed.failedLine, 2);
    // Just the beginning is compared: the reason first, then the line, client and amount that let
    // a user find the row.
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("Nesutvarkytos pardavimo sąskaitos.Klientas:8\nEilutė 2, klientas 8, suma 70.00")))
        << failed.message.toStdString();
    EXPECT_EQ(count("ipl1.db"), 0);
    EXPECT_EQ(count("ipl2.db"), 0);
    EXPECT_EQ(count("ipl3.db"), 0);
    EXPECT_EQ(count("Buh1.db"), 0);
    EXPECT_EQ(count("buh2.db"), 0);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "Asuma"), 0.00);
    expectBooksBalanced();

    // Without the failing row: formed once; the same statement again forms nothing.
    const QList<StagedPayment> fixed{payment(1, 50.00), payment(3, 20.00, "1003")};
    const FormingOutcome first = bank::FormReceipts(dataFolder(), fixed, options());
    ASSERT_EQ(first.status, FormingOutcome::Status::Formed);
    // These are the rows' own line numbers and not positions in the list, so the gap at 2 remains.
    EXPECT_EQ(first.formedLines, (QList<int>{1, 3}));
    const FormingOutcome again = bank::FormReceipts(dataFolder(), fixed, options());
    // A run that finds nothing but duplicates still ends as Formed. A caller has to look at
    // receipts and duplicateLines to learn that nothing new was made.
    EXPECT_EQ(again.status, FormingOutcome::Status::Formed);
    EXPECT_TRUE(again.receipts.isEmpty());
    EXPECT_EQ(again.duplicateLines, (QList<int>{1, 3}));
    EXPECT_THAT(again.message.toStdString(), testing::HasSubstr("jau suformuotos"));
    EXPECT_EQ(count("ipl1.db"), 2);
    // 50.00 + 20.00, counted once although the statement was formed twice.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "Asuma"), 70.00);
    expectBooksBalanced();
}

TEST_F(ReceiptFormingTest, WrongMethodOrTuitionRows) {
    FormingOptions wrong = options();
    wrong.methodText = QStringLiteral("77");
    FormingOutcome out = bank::FormReceipts(dataFolder(), {payment(1, 10)}, wrong);
    // Stopped differs from Failed: the run ends on its options, before it has reached a row to
    // blame.
    EXPECT_EQ(out.status, FormingOutcome::Status::Stopped);
    EXPECT_EQ(out.message, QStringLiteral("Kodo 77 nėra žodynuose!"));
    // The method now exists but its account does not, so the check passes on from the code to the
    // account and gives another message.
    add("mokejim.db", {{"mkod", 5}, {"bsask", "2799"}});
    wrong.methodText = QStringLiteral("5");
    out = bank::FormReceipts(dataFolder(), {payment(1, 10)}, wrong);
    EXPECT_EQ(out.message, QStringLiteral("Sąskaitos 2799 nėra žodynuose!"));
    EXPECT_EQ(count("ipl1.db"), 0);

    // A tuition row of a client without a sales contract is refused and listed.
    StagedPayment tuition = payment(4, 10);
    tuition.Pozymis = 1;
    out = bank::FormReceipts(dataFolder(), {tuition, payment(5, 10, "1005")}, options());
    EXPECT_EQ(out.status, FormingOutcome::Status::Formed);
    EXPECT_EQ(out.refusedLines, QList<int>{4});
    EXPECT_EQ(out.formedLines, QList<int>{5});
    EXPECT_THAT(out.message.toStdString(), testing::HasSubstr("neturi pardavimo sutarties"));
}

// A client with nothing open: the bank's advance names no document (line
// Avans 1, FaktNr 0). Neither the recalculation of paid amounts nor a period
// closing after it takes it for invoice 1 or prepayment invoice 1 of another
// client, which stay open.
TEST_F(ReceiptFormingTest, AnAdvancePaysNoDocumentOneThroughTheRecalculationAndAClosing) {
    add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Kitas"}});
    // This invoice and the prepayment invoice below both have number 1 and belong to client 8,
    // while the payment comes from another client. Reading the line's Avans of 1 as a document
    // number would hit one of them.
    salesInvoice(1, 100.00, {{"TpKodas", 8}, {"FaktD", "2025.01.15"}, {"OData", "2025.01.15"}});
    add("parduz1.db", {{"Faktnr", 1}, {"Tpkodas", 8}, {"Faktd", "2025.01.10"}, {"Suma", 50.0}, {"VSuma", 50.0},
                       {"Tpoz", "T"}});
    const FormingOutcome out = bank::FormReceipts(dataFolder(), {payment(1, 60.00)}, options());
    ASSERT_EQ(out.status, FormingOutcome::Status::Formed) << out.message.toStdString();
    const qint64 n = out.receipts.first();
    EXPECT_EQ(paidRows(n), QStringList{"0 4490 60.00 T"});
    EXPECT_EQ(value("ipl1.db", {n}, "Avans").toInt(), 1);
    const auto line = testsupport::FirstRow(dataFolder(), QStringLiteral("ipl2.db"));
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->integer(QStringLiteral("Avans")), 1);
    // Called after each step, with the step's name in the trace, because the same four amounts
    // must stay at zero throughout.
    const auto untouched = [&](const char *step) {
        SCOPED_TRACE(step);
        EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "Asuma"), 0.00);
        EXPECT_EQ(text("pard1.db", {1}, "APoz").trimmed(), QString());
        EXPECT_DOUBLE_EQ(amount("parduz1.db", {1}, "Asuma"), 0.00);
        EXPECT_DOUBLE_EQ(amount("ipl1.db", {n}, "ASuma"), 0.00);
    };
    untouched("formed");
    EXPECT_FALSE(closing::RecalculateClientDebts(QString::fromLatin1(closing::kSalesSide)).cancelled);
    untouched("recalculated");

    // A receipt formed before the mend (its line Avans 0 and FaktNr 1) is an
    // advance by its header, as the save and the undo read it.
    add("ipl1.db", {{"Mnum", 90}, {"Mdata", "2025.02.01"}, {"Tpkodas", kClient}, {"Tpoz", "T"}, {"Avans", 1},
                    {"Suma", 25.0}, {"VSuma", 25.0}, {"Vkodas", 0}});
    // Taken alone, this row says that 25.00 was paid on invoice 1. The header's Avans of 1 has to
    // outweigh it, or the recalculation would raise the paid amount of the other client's invoice.
    add("ipl2.db", {{"Mnum", 90}, {"Mbud", paytest::kBank}, {"Pnum", "90"}, {"Gkodas", kClient}, {"FaktNr", 1},
                    {"TfaktNr", "1"}, {"Mdata", "2025.02.01"}, {"Tpoz", "T"}, {"Avans", 0}, {"Suma", 25.0},
                    {"VSuma", 25.0}, {"SumDokVal", 25.0}, {"Bsask", "4490"}});
    EXPECT_FALSE(closing::RecalculateClientDebts(QString::fromLatin1(closing::kSalesSide)).cancelled);
    untouched("an old advance recalculated");

    // The closing runs the recalculations and closes documents by them: the
    // other client's invoice is carried as open, its 100.00 still owed.
    closing::ClosingOptions o;
    // Later than each document of this test, the last being the payment of 2025.03.10.
    o.date = QStringLiteral("2025.04.01");
    o.dataFolder = dataFolder();
    o.workFolder = work_.path();
    const closing::ClosingResult closed = closing::PeriodClosing(o);
    ASSERT_EQ(closed.outcome, closing::ClosingOutcome::Closed) << closed.message.toStdString();
    double owed = 0;
    // Summed over the client's rows and not read by invoice number, so the check holds in whatever
    // row the closing leaves the debt.
    for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QStringLiteral("pard1.db")))
        if (r.integer(QStringLiteral("TpKodas")) == 8)
            owed += r.number(QStringLiteral("Suma")) - r.number(QStringLiteral("ASuma"));
    EXPECT_DOUBLE_EQ(owed, 100.00);
}

// The statement both stations form: 150 advances of one client, each with a
// document number of its own.
QList<StagedPayment> twoStationStatement() {
    // A free function, since the second process runs it without the fixture. Both sides build the
    // rows from the same code and so need not exchange them: documents 3001 to 3150, amounts 11.00
    // to 160.00.
    QList<StagedPayment> rows;
    for (int i = 1; i <= 150; ++i) {
        StagedPayment p;
        p.line = i;
        p.Mnum = QString::number(3000 + i);
        p.MData = QStringLiteral("2025.03.10");
        p.TpKodas = kClient;
        p.TPav = QStringLiteral("UAB Klientas");
        p.Suma = 10 + i;
        rows << p;
    }
    return rows;
}

FormingOptions twoStationOptions() {
    FormingOptions o;
    o.methodText = QStringLiteral("1");
    o.bankAccount = QStringLiteral("LT001");
    o.confirmAll = true;
    return o;
}

// The progress of the other station: says when its transaction is open and
// takes its time over every row.
class SlowForming : public core::WorkProgress {
public:
    void step(qint64 done) override {
        // The word goes out after the first row, when the transaction is already open. The flush
        // matters because output to a pipe is buffered, and the parent would otherwise wait for a
        // word still held back.
        if (done == 1) {
            printf("forming\n");
            fflush(stdout);
        }
        // 150 rows at 4 ms take at least 600 ms, which keeps the transaction open well past the
        // parent's 100 ms pause.
        QThread::msleep(4);
    }
};

// The other station: forms the statement in the folders of
// TARVEL_FORMING_CHILD ("<data folder>|<work folder>") and says what it formed.
TEST(FormingStation, FormsTheStatement) {
    const QString what = qEnvironmentVariable("TARVEL_FORMING_CHILD");
    // In an ordinary run of all tests the variable is not set and this test passes without doing
    // anything.
    if (what.isEmpty()) return;
    testsupport::StartSession(what.section(u'|', 0, 0), what.section(u'|', 1, 1));
    // There is no fixture in this process, so the account for advances is set by hand; the 150
    // payments need it.
    core::companySettings().salesAccounts[6] = QStringLiteral("4490");
    SlowForming slow;
    const FormingOutcome out =
        bank::FormReceipts(what.section(u'|', 0, 0), twoStationStatement(), twoStationOptions(), &slow);
    // The parent looks for this exact text, so the two must be changed together.
    printf("formed %d duplicates %d\n", int(out.receipts.size()), int(out.duplicateLines.size()));
    fflush(stdout);
}

// Two stations form the same statement 100 ms apart: the second waits for
// the first one's transaction, then finds every line formed and lists it.
TEST_F(ReceiptFormingTest, TwoStationsFormingOneStatementFormEachLineOnce) {
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Folders are joined by a bar and split at it in the other process, so neither path may
    // contain one.
    env.insert(QStringLiteral("TARVEL_FORMING_CHILD"), dataFolder() + u'|' + work_.path());
    other.setProcessEnvironment(env);
    // Starts this same test program, narrowed by the filter to the one test that plays the other
    // station.
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FormingStation.*")});
    ASSERT_TRUE(other.waitForStarted(5000));
    QByteArray said;
    while (!said.contains("forming") && other.waitForReadyRead(20000)) said += other.readAllStandardOutput();
    // Without the word there is no sign that the other transaction is open, and the overlap being
    // tested might not happen.
    ASSERT_TRUE(said.contains("forming")) << said.toStdString();
    QThread::msleep(100);

    const QList<StagedPayment> rows = twoStationStatement();
    const FormingOutcome second = bank::FormReceipts(dataFolder(), rows, twoStationOptions());
    // Waited for after this station's own forming, so that both runs overlap and the other's last
    // line can be collected below.
    ASSERT_TRUE(other.waitForFinished(60000));
    said += other.readAllStandardOutput();
    EXPECT_TRUE(said.contains("formed 150 duplicates 0")) << said.toStdString();
    ASSERT_EQ(second.status, FormingOutcome::Status::Formed) << second.message.toStdString();
    EXPECT_TRUE(second.receipts.isEmpty());
    EXPECT_EQ(second.duplicateLines.size(), 150);
    // 150 and not 300: each payment has one header and, being an advance, one paid row.
    EXPECT_EQ(count("ipl1.db"), 150);
    EXPECT_EQ(count("ipl2.db"), 150);
    expectBooksBalanced();
}

}  // namespace
