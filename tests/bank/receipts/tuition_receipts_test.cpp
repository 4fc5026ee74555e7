// Tuition payments: the invoice of the payer's sales contract paid, or a new
// one made from the contract's first goods line for the amount paid and
// posted (type 2), then the receipt on that invoice.
#include "bank/receipts/receipt_forming.h"
#include "bank/receipts/statement_staging.h"

#include "payments/payments_fixture.h"

#include "core/ledger/turnover_check.h"
#include "support/query_plan_check.h"

#include <QFile>

#include <gmock/gmock.h>

namespace {

using bank::FormingOutcome;
using bank::StagedPayment;
using paytest::kClient;

// Shared by the contract rows the tests write and the Sutartis field they expect on the invoice.
// Versions of a contract keep this number and differ in Pakeitimas.
constexpr int kContract = 12;

// Each test writes a contract, forms receipts from payments built in memory or read from a file,
// and then reads the stored tables back. The invoice is checked in pard1, pard2 and pard3, the
// receipt in ipl1 and ipl2, and the postings in Buh1 and buh2, where type 2 is the invoice and
// type 3 the receipt.
class TuitionReceiptsTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        // The settings are shared and changed through a reference. Tests below clear an account or
        // set a closing date, so the values are set anew before each test.
        core::CompanySettings &s = core::companySettings();
        s.salesAccounts[0] = QStringLiteral("2410");  // debtors
        s.salesAccounts[1] = QStringLiteral("4492");  // VAT payable
        s.salesAccounts[4] = QStringLiteral("5000");  // sales
        // An empty date means that the journal is not closed. With a date here, earlier payments
        // are refused.
        s.company.Uzdata.clear();
        for (const char *a : {"4492", "5001"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita ") + QString::fromLatin1(a)}, {"SATIP", 1}});
        // The sales account is reached through the goods' group: goods 100 lead to group 3 and
        // 5001, goods 101 to group 4 and 6000. The differing accounts show in the postings which
        // goods were sold.
        add("Lentyna.db", {{"LNr", 3}, {"LPav", "Mokslas"}, {"PardSa", "5001"}});
        add("Lentyna.db", {{"LNr", 4}, {"LPav", "Kursai"}, {"PardSa", "6000"}});
        add("prekes.db", {{"PrKodas", 100}, {"PrPav", "Mokslas"}, {"LNr", 3}});
        add("prekes.db", {{"PrKodas", 101}, {"PrPav", "Kursai"}, {"LNr", 4}});
        // The two codes hold the same 21 % in different fields. Code 1 has it in PVMPr2 and the
        // payment includes the VAT: 121.00 splits into 100.00 and 21.00. Code 2 has it in PVMPr1
        // and the VAT comes on top: 121.00 becomes an invoice of 146.41.
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 0}, {"PVMPr2", 21}, {"Pvmpard", "4492"}});
        add("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        // The suffix is put after an account number, 2410 giving 24101, and the result is used
        // when the chart has it.
        add("Padal.db", {{"Kodas", 3}, {"Pava", "Filialas"}, {"Subsask", "1"}});
    }
    // The client's sales contract: version 0 with a line without goods and
    // then goods 100 under the VAT code.
    void contract(int vatCode, int department = 0) {
        add("sutart1.db", {{"PirkPard", 0}, {"Numeris", kContract}, {"Pakeitimas", 0}, {"Paskutinis", true},
                           {"Klientas", kClient}, {"Padalinys", department}, {"MTer", "30"}});
        add("sutart3.db", {{"PirkPard", 0}, {"Numeris", kContract}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 0}});
        add("sutart3.db", {{"PirkPard", 0}, {"Numeris", kContract}, {"Pakeitimas", 0}, {"EilNr", 2}, {"PrKodas", 100},
                           {"PVMKodas", vatCode}});
    }
    // A receipt is known again by client, date and document number. Two payments of one client in
    // a test need another date or number, or the second is taken as a duplicate. The line number
    // comes back in the lists of formed, refused and duplicate lines.
    StagedPayment payment(int line, double sum, const char *date = "2025.03.10", const char *doc = "S0310") {
        StagedPayment p;
        p.line = line;
        p.Mnum = QString::fromLatin1(doc);
        p.MData = QString::fromLatin1(date);
        p.TpKodas = kClient;
        p.TPav = QStringLiteral("UAB Klientas");
        p.Suma = sum;
        // Marks the payment as tuition, the kind that gets an invoice from the contract.
        p.Pozymis = 1;
        return p;
    }
    bank::FormingOptions options(bool confirm = true) {
        bank::FormingOptions o;
        o.methodText = QStringLiteral("1");
        o.bankAccount = QStringLiteral("LT001");
        o.confirmAll = confirm;
        return o;
    }
    // "account side amount" of the invoice's pard3 lines, and of an operation's lines ("+ text").
    QStringList invoiceLines(int invoice) {
        // The fourth part is the department, 0 when there is none. Side 1 is debit and 2 is
        // credit, so in a balanced invoice the sums of the two sides agree.
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("pard3.db")))
            if (t.integer(QStringLiteral("FaktNr")) == invoice)
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(t.text(QStringLiteral("Bsask")))
                           .arg(t.integer(QStringLiteral("Sapoz")))
                           .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2)
                           .arg(t.integer(QStringLiteral("Pkodas")));
        // Sorted as text, so the expected lists don't depend on the order in which the lines were
        // stored.
        out.sort();
        return out;
    }
    // Reads like invoiceLines, with the line's text before the department. Empty parts at the end
    // are trimmed away, giving "2410 1 121.00"; an empty text before a department leaves two
    // spaces, as in "2410 1 121.00  3".
    QStringList operationLines(int type, int number) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
            if (t.integer(QStringLiteral("Dtip")) == type && t.integer(QStringLiteral("Dnum")) == number)
                out << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(t.text(QStringLiteral("Bsask")))
                           .arg(t.integer(QStringLiteral("Sapoz")))
                           .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2)
                           .arg(t.text(QStringLiteral("Tekstas")), t.text(QStringLiteral("Pkodas")))
                           .trimmed();
        out.sort();
        return out;
    }
    // Compares the stored account turnovers with the sums of the operation lines; an empty result
    // means that no account differs. It also catches a run that wrote one of them without the
    // other.
    void expectBooksBalanced() { EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty()); }
};

TEST_F(TuitionReceiptsTest, PaymentHoldingTheVatMakesAnInvoicePaidInFull) {
    contract(1);
    // Has to exist before the forming, as it is the queries of that call which are judged.
    testsupport::QueryPlanCheck plans(dataFolder());
    const FormingOutcome out = bank::FormReceipts(dataFolder(), {payment(1, 121.00)}, options());
    ASSERT_EQ(out.status, FormingOutcome::Status::Formed) << out.message.toStdString();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    ASSERT_EQ(out.invoices, QList<int>{1});
    // 121.00 with 21 % inside: VAT 21 x 121 / 121 = 21.00, net 100.00.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "Suma"), 121.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "PVMSu"), 21.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "ASuma"), 121.00);
    // Set because the paid amount has reached the total, 121.00 of 121.00. It stays empty while a
    // part is open.
    EXPECT_EQ(text("pard1.db", {1}, "APoz"), QStringLiteral("A"));
    EXPECT_EQ(text("pard1.db", {1}, "TPoz"), QStringLiteral("T"));
    EXPECT_EQ(text("pard1.db", {1}, "BSask"), QStringLiteral("2410"));
    EXPECT_EQ(value("pard1.db", {1}, "Sutartis").toInt(), kContract);
    EXPECT_EQ(text("pard1.db", {1}, "DokumentoNr"), QStringLiteral("S0310"));
    EXPECT_EQ(text("pard1.db", {1}, "MTerm"), QStringLiteral("30"));
    EXPECT_EQ(text("pard1.db", {1}, "FaktD"), QStringLiteral("2025.03.10"));
    EXPECT_DOUBLE_EQ(amount("pard2.db", {1, 2, 100}, "PrSuma"), 100.00);
    EXPECT_DOUBLE_EQ(amount("pard2.db", {1, 2, 100}, "PVMsuma"), 21.00);
    EXPECT_EQ(value("pard2.db", {1, 2, 100}, "PVM").toInt(), 1);
    EXPECT_EQ(invoiceLines(1), (QStringList{"2410 1 121.00 0", "4492 2 21.00 0", "5001 2 100.00 0"}));
    // Credit lines carry the opposite account 2410 as their text; the debit line, which stands
    // against two accounts, has none.
    EXPECT_EQ(operationLines(2, 1), (QStringList{"2410 1 121.00", "4492 2 21.00 2410", "5001 2 100.00 2410"}));
    EXPECT_EQ(text("Buh1.db", {2, 1}, "Dokumentas"), QStringLiteral("S0310"));
    ASSERT_EQ(out.receipts.size(), 1);
    const qint64 n = out.receipts.first();
    // The conditions must hold on one and the same line: this receipt, invoice 1, the full sum and
    // the confirmed mark.
    EXPECT_EQ(count("ipl2.db", db::Condition::all({db::Condition::eq(QStringLiteral("Mnum"), n),
                                                    db::Condition::eq(QStringLiteral("FaktNr"), 1),
                                                    db::Condition::eq(QStringLiteral("Suma"), 121.00),
                                                    db::Condition::eq(QStringLiteral("Tpoz"), QStringLiteral("T"))})),
              1)
        << "the receipt pays invoice 1";
    // The receipt takes the debt off 2410 and puts the money on 2710. Its operation has the
    // receipt's number under type 3, so it can't be mixed up with an invoice of the same number
    // under type 2.
    EXPECT_EQ(operationLines(3, int(n)), (QStringList{"2410 2 121.00", "2710 1 121.00"}));
    {
        const auto t = testsupport::FirstRow(dataFolder(), QStringLiteral("PARDSASK.DB"));
        ASSERT_TRUE(t.has_value());
        // The counter holds the last number given, not the next one.
        EXPECT_EQ(t->integer(QStringLiteral("Faktnr")), 1) << "the invoice counter";
    }
    expectBooksBalanced();
}

TEST_F(TuitionReceiptsTest, PaymentWithoutVatLeavesTheVatOpenAndTheNextPaymentPaysTheSameInvoice) {
    // Code 2 adds the VAT on top, so a payment taken as the net sum can't cover its own invoice.
    contract(2);
    FormingOutcome out = bank::FormReceipts(dataFolder(), {payment(1, 121.00)}, options());
    ASSERT_EQ(out.status, FormingOutcome::Status::Formed) << out.message.toStdString();
    // 121.00 as net: VAT 21 % = 25.41, the invoice 146.41, open by 25.41.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "Suma"), 146.41);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "PVMSu"), 25.41);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "ASuma"), 121.00);
    EXPECT_EQ(text("pard1.db", {1}, "APoz"), QString());
    EXPECT_EQ(invoiceLines(1), (QStringList{"2410 1 146.41 0", "4492 2 25.41 0", "5001 2 121.00 0"}));
    // A second payment, larger than the 25.41 open: the same invoice, no new one.
    out = bank::FormReceipts(dataFolder(), {payment(1, 50.00, "2025.03.11", "S0311")}, options());
    ASSERT_EQ(out.status, FormingOutcome::Status::Formed) << out.message.toStdString();
    // The list names only invoices made in this run; one found open and paid further is not in it.
    EXPECT_TRUE(out.invoices.isEmpty());
    EXPECT_EQ(count("pard1.db"), 1);
    // The whole payment goes to the open invoice: 121.00 + 50.00 = 171.00, which is 24.59 above
    // its total of 146.41. The surplus is not split off into another invoice.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "ASuma"), 171.00);
    EXPECT_EQ(count("Buh1.db"), 3);  // one invoice and two receipts
    expectBooksBalanced();
}

TEST_F(TuitionReceiptsTest, TheVersionValidAtThePaymentDateGivesTheGoodsLine) {
    contract(1);
    // Version 1 from 2025.03.01 sells goods 101 (group sales account 6000).
    add("sutart1.db", {{"PirkPard", 0}, {"Numeris", kContract}, {"Pakeitimas", 1}, {"Paskutinis", true},
                       {"Klientas", kClient}, {"NuoData", "2025.03.01"}});
    add("sutart3.db", {{"PirkPard", 0}, {"Numeris", kContract}, {"Pakeitimas", 1}, {"EilNr", 1}, {"PrKodas", 101},
                       {"PVMKodas", 1}});
    // One payment falls before 2025.03.01 and the other after it. The first invoice is paid in
    // full by its own payment, so the second payment finds nothing open and gets invoice 2.
    const FormingOutcome out = bank::FormReceipts(
        dataFolder(), {payment(1, 121.00, "2025.02.20", "S0220"), payment(2, 60.50, "2025.03.10", "S0310")}, options());
    ASSERT_EQ(out.status, FormingOutcome::Status::Formed) << out.message.toStdString();
    ASSERT_EQ(out.invoices, (QList<int>{1, 2}));
    // Goods 100 are sold once, on the earlier payment only.
    EXPECT_EQ(count("pard2.db", db::Condition::eq(QStringLiteral("PrKodas"), 100)), 1);
    EXPECT_DOUBLE_EQ(amount("pard2.db", {1, 2, 100}, "PrSuma"), 100.00);
    // 60.50 with 21 % inside: VAT 10.50, net 50.00, on the amended line.
    EXPECT_DOUBLE_EQ(amount("pard2.db", {2, 1, 101}, "PrSuma"), 50.00);
    EXPECT_EQ(invoiceLines(2), (QStringList{"2410 1 60.50 0", "4492 2 10.50 0", "6000 2 50.00 0"}));
    expectBooksBalanced();
}

TEST_F(TuitionReceiptsTest, DepartmentSuffixAndCasesRefusedOrFailed) {
    // The department's suffix: no 24101 in the chart, the plain debt
    // account; no 50011, the settings' sales account 5000.
    contract(1, 3);
    FormingOutcome out = bank::FormReceipts(dataFolder(), {payment(1, 121.00)}, options());
    ASSERT_EQ(out.status, FormingOutcome::Status::Formed) << out.message.toStdString();
    // The two accounts fall back differently. The debt account drops the suffix and stays 2410,
    // while the sales account goes to 5000 from the settings and not to the group's own 5001. The
    // department stands on every line all the same.
    EXPECT_EQ(invoiceLines(1), (QStringList{"2410 1 121.00 3", "4492 2 21.00 3", "5000 2 100.00 3"}));
    EXPECT_EQ(operationLines(2, 1), (QStringList{"2410 1 121.00  3", "4492 2 21.00 2410 3", "5000 2 100.00 2410 3"}));
    EXPECT_EQ(value("pard1.db", {1}, "PKodas").toInt(), 3);

    // The same statement again: the receipt of that client, date and number exists.
    out = bank::FormReceipts(dataFolder(), {payment(1, 121.00)}, options());
    // The duplicate has to be found before an invoice is made: invoice 1 is already paid, so going
    // on would create a second one for the same money.
    EXPECT_EQ(out.duplicateLines, QList<int>{1});
    EXPECT_EQ(count("pard1.db"), 1);

    // With both suffixed accounts in the chart they are used.
    add("SASK.DB", {{"BSASK", "24101"}, {"SAPAV", "Filialo pirkėjai"}, {"SATIP", 1}});
    add("SASK.DB", {{"BSASK", "50011"}, {"SAPAV", "Filialo pajamos"}, {"SATIP", 1}});
    // A new date and number make this a new payment, and with invoice 1 fully paid it gets an
    // invoice of its own.
    out = bank::FormReceipts(dataFolder(), {payment(1, 121.00, "2025.03.12", "S0312")}, options());
    ASSERT_EQ(out.invoices, QList<int>{2});
    EXPECT_EQ(invoiceLines(2), (QStringList{"24101 1 121.00 3", "4492 2 21.00 3", "50011 2 100.00 3"}));

    // Before the closing date: refused and listed, nothing written for it.
    core::companySettings().company.Uzdata = QStringLiteral("2025.03.31");
    const qint64 receipts = count("ipl1.db");
    out = bank::FormReceipts(dataFolder(), {payment(4, 121.00, "2025.03.20", "S0320")}, options());
    // A refused line is no failure of the run: the status is Formed even though the only payment
    // was turned down.
    EXPECT_EQ(out.status, FormingOutcome::Status::Formed);
    EXPECT_EQ(out.refusedLines, QList<int>{4});
    EXPECT_EQ(out.refusals, QStringList{QStringLiteral("Eilutė 4: Operacijų žurnalas uždarytas iki: 2025.03.31")});
    // Compared with the count taken just before the run, so the receipts formed earlier in this
    // test don't matter.
    EXPECT_EQ(count("ipl1.db"), receipts);
    EXPECT_EQ(count("pard1.db"), 2);
    core::companySettings().company.Uzdata.clear();

    // A payer without a sales contract: refused and listed, the others formed.
    add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Be sutarties"}});
    StagedPayment stranger = payment(5, 10.00, "2025.04.01", "S0401");
    stranger.TpKodas = 8;
    out = bank::FormReceipts(dataFolder(), {stranger, payment(6, 12.10, "2025.04.01", "S0401")}, options());
    EXPECT_EQ(out.refusedLines, QList<int>{5});
    EXPECT_EQ(out.refusals, QStringList{QStringLiteral("Eilutė 5: Klientas neturi pardavimo sutarties: 8")});
    EXPECT_EQ(out.formedLines, QList<int>{6});
    EXPECT_THAT(out.message.toStdString(), testing::HasSubstr("neturi pardavimo sutarties"));

    // No VAT account and no settings' one: the run fails, nothing stays.
    const qint64 invoices = count("pard1.db");
    const qint64 operations = count("Buh1.db");
    // Account 9999 is not in the chart, so this code can't give a VAT account.
    add("pvm.db", {{"PVMKod", 3}, {"PVMPr1", 0}, {"PVMPr2", 21}, {"Pvmpard", "9999"}});
    {
        // The key is PirkPard, contract, version and line: the goods line of version 0 is switched
        // to VAT code 3.
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("sutart3.db"), {0, kContract, 0, 2},
                                           {{"PVMKodas", 3}}));
    }
    // The settings' account is the fallback for a missing VAT account. It has to be emptied as
    // well, or the case would not be reached.
    core::companySettings().salesAccounts[1].clear();
    out = bank::FormReceipts(dataFolder(), {payment(7, 121.00, "2025.04.02", "S0402")}, options());
    // A missing account fails the whole run, unlike a closed date or a payer without a contract,
    // which cost only their own line.
    EXPECT_EQ(out.status, FormingOutcome::Status::Failed);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("Nesutvarkytos pardavimo sąskaitos.Klientas:7"))) << out.message.toStdString();
    // Both counts equal those taken before the run, so neither the invoice nor its operation
    // remains from the failed attempt.
    EXPECT_EQ(count("pard1.db"), invoices);
    EXPECT_EQ(count("Buh1.db"), operations);
    expectBooksBalanced();
}

TEST_F(TuitionReceiptsTest, UnconfirmedReceiptStillMakesAndPostsTheInvoice) {
    contract(1);
    const FormingOutcome out = bank::FormReceipts(dataFolder(), {payment(1, 121.00)}, options(false));
    ASSERT_EQ(out.status, FormingOutcome::Status::Formed) << out.message.toStdString();
    EXPECT_EQ(text("pard1.db", {1}, "TPoz"), QStringLiteral("T"));
    // An unconfirmed receipt pays nothing yet, so the invoice stays open for its full sum.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "ASuma"), 0.00);
    EXPECT_EQ(operationLines(2, 1).size(), 3);
    // The invoice has its three posting lines under type 2, while the receipt has no operation
    // until it is confirmed.
    EXPECT_TRUE(operationLines(3, int(out.receipts.first())).isEmpty());
    EXPECT_EQ(text("ipl1.db", {out.receipts.first()}, "Tpoz"), QString());
    expectBooksBalanced();
}

// The statement window's road: a tuition statement (layout B) read, staged
// as kind 1 with the file's name as the document number, formed, read again.
TEST_F(TuitionReceiptsTest, TuitionStatementReadFormedAndReadAgain) {
    contract(1);
    // The list counts from 0, so f[10] is the eleventh field. Empty fields are written as a pair
    // of quotes, and the amount stands unquoted with a decimal point, not in cents.
    QList<QByteArray> f;
    for (int n = 1; n <= 20; ++n) f << "\"\"";
    f[1] = "\"2025.03.10\"";
    f[3] = "\"0\"";
    f[10] = "121.00";
    f[18] = "\"Mokslas\"";
    // The code of client 7. The request names no default client, so the payer has to be found by
    // it.
    f[19] = "\"123456\"";
    const QString path = work_.filePath(QStringLiteral("S0310.txt"));
    {
        // The block closes the file, and so writes it out, before the staging opens it.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.join('\t') + "\t\r\n");  // each field ends in a TAB
    }
    bank::StagingRequest request;
    request.filePath = path;
    request.kind = bank::StatementKind::Tuition;
    bank::StatementTable table(work_.path());
    const bank::StagingResult staged = bank::StageStatement(dataFolder(), table, request);
    ASSERT_EQ(staged.staged, 1) << staged.message.toStdString() << staged.errorLines.join('\n').toStdString();
    EXPECT_EQ(table.rows().at(0).Mnum, QStringLiteral("S0310"));
    // This mark takes the row down the tuition road when it is formed.
    EXPECT_EQ(table.rows().at(0).Pozymis, 1);
    FormingOutcome out = bank::FormStagedReceipts(dataFolder(), table, options());
    ASSERT_EQ(out.status, FormingOutcome::Status::Formed) << out.message.toStdString();
    EXPECT_EQ(out.invoices, QList<int>{1});
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "ASuma"), 121.00);
    // The same file read again another day: the receipt is there, nothing doubled.
    bank::StatementTable next(work_.path());
    // A fresh table has no formed marks, so the repeat can't be told from the staging, which takes
    // the row again. It is the stored receipt with the same client, date and number that stops it
    // in the forming.
    ASSERT_EQ(bank::StageStatement(dataFolder(), next, request).staged, 1);
    out = bank::FormStagedReceipts(dataFolder(), next, options());
    EXPECT_EQ(out.duplicateLines.size(), 1);
    EXPECT_EQ(count("pard1.db"), 1);
    EXPECT_EQ(count("ipl1.db"), 1);
    expectBooksBalanced();
}

}  // namespace
