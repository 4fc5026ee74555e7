// ITELLA payment files: the line layout, the payer by company code, payments
// received before refused, and the receipts paying the invoices that carry
// the payment's document number.
#include "bank/receipts/itella_import.h"
#include "bank/receipts/receipt_forming.h"
#include "bank/receipts/statement_staging.h"

#include "payments/payments_fixture.h"

#include "core/ledger/turnover_check.h"
#include "support/query_plan_check.h"

#include <QBuffer>
#include <QFile>

#include <gmock/gmock.h>

namespace {

// The tests write small Itella files into the work folder, stage them into a StatementTable, form
// receipts from that table and read the ledger tables back. Staging looks up the payment method
// and the payer, and forming looks up the invoices, so SetUp and invoice must have added those
// rows before either call. The parser is also tried directly on single lines and on a buffer,
// without touching the tables. Expected amounts are totals per invoice, so a payment's place in
// the file matters wherever two payments share a document number.
constexpr int kItellaMethod = 5;
constexpr int kPayer = 301;

// A line of the file: TAB-separated, the fields the reader takes filled.
QString itellaLine(const char *date, const char *document, const char *amount, const char *number, const char *code) {
    // Fields left unset are empty but still get their TAB, so positions hold. Indexes count from 0
    // while the parser's messages count from 1: the amount in f[6] is reported as "laukas 7", the
    // date in f[2] as "laukas 3".
    QStringList f(14);
    f[0] = QStringLiteral("1");
    f[2] = QString::fromUtf8(date);
    f[3] = QString::fromUtf8(document);
    f[6] = QString::fromUtf8(amount);
    f[9] = QString::fromUtf8(number);
    f[13] = QString::fromUtf8(code);
    return f.join(QLatin1Char('\t'));
}

class ItellaImportTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        // The account of this row, 2710, is the one the receipts debit; the turnover checks rely
        // on it.
        add("mokejim.db", {{"mkod", kItellaMethod}, {"bsask", "2710"}, {"asask", "LT005"}});
        // Ikodas is what the last field of a file line is matched with. A line carrying 999 finds
        // no client and ends up among the staging errors.
        add("Pirktiek.db", {{"Tpkodas", kPayer}, {"TPav", "UAB Mokėtojas"}, {"Ikodas", "123456789"}});
    }
    // The open amount is sum less paid: 150.00 with 50.00 paid leaves 100.00. Both amounts are
    // written to their paired columns too, so the pairs agree from the start.
    void invoice(int n, const char *document, double sum, double paid = 0) {
        add("pard1.db", {{"FaktNr", n}, {"FaktD", "2024.06.01"}, {"TpKodas", kPayer}, {"BSask", "2410"},
                         {"DokumentoNr", document}, {"Suma", sum}, {"Vsuma", sum}, {"ASuma", paid},
                         {"Vapsuma", paid}, {"TPoz", "T"}});
    }
    QString file(const QStringList &lines) {
        // The name is fixed and the file truncated, so a second call within one test replaces the
        // content behind a path handed out earlier.
        const QString path = work_.filePath(QStringLiteral("itella.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        return path;
    }
    // confirmAll is what makes the receipts post operations and raise the invoices' paid amounts,
    // which the tests then check. LT005 is expected back in the header's Asask.
    bank::FormingOptions options() {
        bank::FormingOptions o;
        o.style = bank::FormingStyle::Document;
        o.methodText = QString::number(kItellaMethod);
        o.bankAccount = QStringLiteral("LT005");
        o.confirmAll = true;
        return o;
    }
    // "FaktNr Suma" of the paid rows of the receipt of that payment number.
    QStringList paidRows(const QString &pnum) {
        // Stays -1 when no header carries the payment number, so a payment that formed nothing
        // shows up as an empty list in the comparison.
        qint64 receipt = -1;
        for (const testsupport::StoredRow &h : testsupport::ReadRows(dataFolder(), QStringLiteral("ipl1.db")))
            if (h.text(QStringLiteral("Pnum")) == pnum) receipt = h.integer(QStringLiteral("Mnum"));
        // An advance has no invoice and shows as number 0, as in "0 50.00".
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("ipl2.db")))
            if (t.integer(QStringLiteral("Mnum")) == receipt)
                out << QStringLiteral("%1 %2").arg(t.integer(QStringLiteral("FaktNr")))
                           .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2);
        return out;
    }
};

TEST_F(ItellaImportTest, LinesRead) {
    bank::ItellaPayment p;
    QString error;
    // The text before the first field must not spoil the line, since it touches field 1 alone. The
    // line also covers the tidying of values: ITL comes off the document number, a decimal comma
    // is accepted, and spaces around the payment number and payer code are dropped.
    ASSERT_TRUE(bank::ParseItellaLine(QStringLiteral("ANTRASTE>") + itellaLine("2024.06.10", "ITLAB1001", "120,50", " 9001 ", " 123456789 "),
                                      1, &p, &error));
    EXPECT_EQ(p.date, QStringLiteral("2024.06.10"));
    EXPECT_EQ(p.documentNumber, QStringLiteral("AB1001"));
    EXPECT_DOUBLE_EQ(p.amount, 120.50);
    EXPECT_EQ(p.paymentNumber, QStringLiteral("9001"));
    EXPECT_EQ(p.payerCode, QStringLiteral("123456789"));
    // A number with a letter inside is refused as a whole, not cut to 12. The line number in the
    // message is the one the caller passed in.
    EXPECT_FALSE(bank::ParseItellaLine(itellaLine("2024.06.10", "ITLAB1001", "12a4", "9001", "1"), 12, &p, &error));
    EXPECT_EQ(error, QStringLiteral("Eilutė 12, laukas 7: „12a4“ – ne skaičius"));
    // Without TABs there is one field, so the date counts as empty and is the first thing
    // complained about.
    EXPECT_FALSE(bank::ParseItellaLine(QStringLiteral("9001;x"), 3, &p, &error));
    EXPECT_EQ(error, QStringLiteral("Eilutė 3, laukas 3: „“ – ne data"));
    // Four lines: a good one, one with a bad amount, an empty one and a good one ending in a bare
    // LF. The bad line is reported without stopping the reading, and the empty one gives no error.
    QByteArray bytes = itellaLine("2024.06.10", "ITLAB1001", "10", "1", "1").toUtf8() + "\r\n" +
                       itellaLine("2024.06.10", "ITLAB1001", "x", "2", "1").toUtf8() + "\r\n\r\n" +
                       itellaLine("2024.06.11", "ITLAB1002", "20", "3", "1").toUtf8() + "\n";
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const bank::ItellaRead read = bank::ReadItellaFile(in);
    ASSERT_EQ(read.payments.size(), 2);
    // The empty line is counted, so messages point at the line a user sees in the file.
    EXPECT_EQ(read.payments.at(1).line, 4);
    EXPECT_EQ(read.errors, QStringList{QStringLiteral("Eilutė 2, laukas 7: „x“ – ne skaičius")});
}

TEST_F(ItellaImportTest, ReceiptsPayTheInvoicesOfTheDocumentNumber) {
    // Open at the start: 200.00 on 1001 and 100.00 on 1002.
    invoice(1001, "AB1001", 200.00);
    invoice(1002, "AB1002", 150.00, 50.00);
    const QString path = file({itellaLine("2024.06.10", "ITLAB1001", "120.00", "9001", "123456789"),
                               itellaLine("2024.06.10", "ITLAB1002", "100.00", "9002", "123456789"),
                               itellaLine("2024.06.10", "ITLAB1001", "50.00", "9003", "123456789"),
                               itellaLine("2024.06.10", "ITLAB1001", "10.00", "9004", "999")});
    bank::StatementTable table(work_.path(), QStringLiteral("PavedimITELA"));
    const bank::ItellaStaging staged = bank::StageItellaFile(dataFolder(), QString::number(kItellaMethod), path, table);
    // An unknown payer is an error of its own line, not a stop: the other three payments are
    // staged all the same.
    EXPECT_TRUE(staged.stop.isEmpty());
    EXPECT_EQ(staged.staged, 3);
    EXPECT_EQ(staged.errors, QStringList{QStringLiteral("Nerasta klientas :999")});
    // Created before the forming so that the queries of the forming fall under the check.
    testsupport::QueryPlanCheck plans(dataFolder());
    const bank::FormingOutcome out = bank::FormStagedReceipts(dataFolder(), table, options());
    ASSERT_EQ(out.status, bank::FormingOutcome::Status::Formed) << out.message.toStdString();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    ASSERT_EQ(out.receipts.size(), 3);
    EXPECT_EQ(paidRows("9001"), QStringList{"1001 120.00"});
    EXPECT_EQ(paidRows("9002"), QStringList{"1002 100.00"});
    EXPECT_EQ(paidRows("9003"), QStringList{"1001 50.00"});
    // 120.00 and 50.00 make 170.00 of 200.00, so 1001 stays open and its APoz empty. On 1002 the
    // earlier 50.00 plus 100.00 reach the full 150.00, which sets APoz to A.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1001}, "ASuma"), 170.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1002}, "ASuma"), 150.00);
    EXPECT_EQ(text("pard1.db", {1002}, "APoz"), QStringLiteral("A"));
    EXPECT_EQ(text("pard1.db", {1001}, "APoz"), QString());
    EXPECT_EQ(text("ipl1.db", {out.receipts.first()}, "Asask"), QStringLiteral("LT005"));
    EXPECT_EQ(count("Buh1.db"), 3);
    // 120.00 + 100.00 + 50.00 = 270.00, debited to the method's account and credited to the
    // invoices' account.
    EXPECT_DOUBLE_EQ(amount("dkapm.db", {"2710", "2024.06"}, "Dsuma"), 270.00);
    EXPECT_DOUBLE_EQ(amount("dkapm.db", {"2410", "2024.06"}, "Ksuma"), 270.00);
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty());

    // Read again: nothing staged, every payment said to be there.
    const bank::ItellaStaging again = bank::StageItellaFile(dataFolder(), QString::number(kItellaMethod), path, table);
    EXPECT_EQ(again.staged, 0);
    EXPECT_EQ(again.errors, (QStringList{"Įplauka jau yra :9001", "Įplauka jau yra :9002", "Įplauka jau yra :9003",
                                         "Nerasta klientas :999"}));
    // The same table object took the three payments of the first staging, so this also checks that
    // none of them is left to be formed again.
    EXPECT_TRUE(table.rows().isEmpty());
}

TEST_F(ItellaImportTest, CasesWorkedByHand) {
    struct Case {
        const char *name;
        QList<std::tuple<int, double, double>> invoices;  // number, sum, paid (document "AB7")
        const char *amount;
        QStringList paid;
        double firstPaid;  // Asuma of the first invoice afterwards
        int avans;
    };
    // In the second case nothing is open, so the money names no invoice and the header's Avans is
    // 1. In the third, 100.00 meets 60.00 open and the surplus 40.00 stays on the invoice instead
    // of becoming an advance.
    const QList<Case> cases{
        {"two open invoices of one number: 30 then 20", {{701, 100.00, 70.00}, {702, 40.00, 0}}, "50.00",
         {"701 30.00", "702 20.00"}, 100.00, 0},
        {"both settled: an advance", {{701, 100.00, 100.00}, {702, 40.00, 40.00}}, "50.00", {"0 50.00"}, 100.00, 1},
        {"more than is open: the whole on the invoice", {{701, 60.00, 0}}, "100.00", {"701 100.00"}, 100.00, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls these once per test, so each case renews the data itself. Otherwise
        // invoice 701 and payment 77 of the case before would still be there.
        TearDown();
        SetUp();
        for (const auto &[n, sum, paid] : c.invoices) invoice(n, "AB7", sum, paid);
        bank::StatementTable table(work_.path(), QStringLiteral("PavedimITELA"));
        // The result is not looked at here; a staging that failed would show below as a missing
        // receipt.
        bank::StageItellaFile(dataFolder(), QString::number(kItellaMethod),
                              file({itellaLine("2024.06.10", "ITLAB7", c.amount, "77", "123456789")}), table);
        const bank::FormingOutcome out = bank::FormStagedReceipts(dataFolder(), table, options());
        ASSERT_EQ(out.receipts.size(), 1) << out.message.toStdString();
        EXPECT_EQ(paidRows("77"), c.paid);
        EXPECT_DOUBLE_EQ(amount("pard1.db", {701}, "ASuma"), c.firstPaid);
        EXPECT_EQ(value("ipl1.db", {out.receipts.first()}, "Avans").toInt(), c.avans);
    }
}

// The second payment of a number finds what the first left open: 701 has
// 10.00 left after 90.00, so 30.00 is 10.00 on 701 and 20.00 on 702.
TEST_F(ItellaImportTest, SecondPaymentOfANumberSeesTheFirst) {
    invoice(701, "AB7", 100.00);
    invoice(702, "AB7", 40.00);
    // The payment for AB8 stands between the two for AB7, so what the first left open must hold
    // across a payment of another number.
    invoice(801, "AB8", 25.00);
    bank::StatementTable table(work_.path(), QStringLiteral("PavedimITELA"));
    bank::StageItellaFile(dataFolder(), QString::number(kItellaMethod),
                          file({itellaLine("2024.06.10", "ITLAB7", "90.00", "71", "123456789"),
                                itellaLine("2024.06.10", "ITLAB8", "25.00", "81", "123456789"),
                                itellaLine("2024.06.11", "ITLAB7", "30.00", "72", "123456789")}),
                          table);
    testsupport::QueryPlanCheck plans(dataFolder());
    const bank::FormingOutcome out = bank::FormStagedReceipts(dataFolder(), table, options());
    ASSERT_EQ(out.receipts.size(), 3) << out.message.toStdString();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_EQ(paidRows("71"), QStringList{"701 90.00"});
    EXPECT_EQ(paidRows("81"), QStringList{"801 25.00"});
    EXPECT_EQ(paidRows("72"), (QStringList{"701 10.00", "702 20.00"}));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {701}, "ASuma"), 100.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {702}, "ASuma"), 20.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {801}, "ASuma"), 25.00);
    // 90.00 + 25.00 + 30.00 = 145.00.
    EXPECT_DOUBLE_EQ(amount("dkapm.db", {"2410", "2024.06"}, "Ksuma"), 145.00);
    // The second receipt's two invoices post one line a side.
    QStringList lines;
    // Receipts come in the order of the file, so at(2) is payment 72. Its 10.00 and 20.00 share
    // account 2410 and are posted as one credit of 30.00; Sapoz is 1 for debit and 2 for credit.
    for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
        if (t.integer(QStringLiteral("Dtip")) == 3 && t.integer(QStringLiteral("Dnum")) == out.receipts.at(2))
            lines << QStringLiteral("%1 %2 %3")
                         .arg(t.text(QStringLiteral("Bsask")))
                         .arg(t.integer(QStringLiteral("Sapoz")))
                         .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2);
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"2410 2 30.00", "2710 1 30.00"}));
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty());
}

TEST_F(ItellaImportTest, WrongMethodOrMissingFileStageNothing) {
    bank::StatementTable table(work_.path(), QStringLiteral("PavedimITELA"));
    // The path is empty as well, yet the message is about the method: the method is checked before
    // the file.
    EXPECT_EQ(bank::StageItellaFile(dataFolder(), QStringLiteral("77"), QString(), table).stop,
              QStringLiteral("Klaidingas mokėjimo kodas: 77"));
    EXPECT_EQ(bank::StageItellaFile(dataFolder(), QString::number(kItellaMethod), work_.filePath("nera.txt"), table).stop,
              QStringLiteral("Duomenų perkėlimas neįmanomas!"));
}

}  // namespace
