// The statement receipt window's model: recognising the payers of a file,
// the debt and tick of each row, error lines, and forming from the staging.
#include "bank/receipts/statement_staging.h"

#include "payments/payments_fixture.h"

#include <QFile>

#include <gmock/gmock.h>

namespace {

using bank::StagedPayment;
using bank::StagingRequest;
using bank::StatementKind;

// Builds one statement line of 20 fields, numbered from 1, with a TAB after each, the last one
// too. Fields absent from the map stay empty, except field 1, which falls back to "010". The line
// end is left to the caller.
QByteArray stagedLine(const QMap<int, QByteArray> &set) {
    QByteArray out;
    for (int n = 1; n <= 20; ++n) out += set.value(n, n == 1 ? QByteArray("010") : QByteArray()) + '\t';
    return out;
}

// A credit line with the amount in whole cents, so "8000" is staged as 80.00. The purpose in field
// 14 holds ė as the single byte EB of the Baltic code page, as the staging has to decode the file
// and not take it as UTF-8.
QByteArray credit(const QByteArray &cents, const QByteArray &code, const QByteArray &account,
                  const QByteArray &reference = QByteArray(), const QByteArray &doc = "D1") {
    return stagedLine({{3, "20250310"}, {5, cents}, {7, "C"}, {10, doc}, {12, reference}, {14, "Mok\xEBjimas"}, {17, account},
                    {19, code}}) + "\r\n";
}

class StatementStagingTest : public paytest::PaymentsFixture {
protected:
    // The base set-up goes first, as the rows below are added to what it prepares. The tests also
    // count on client 7 with code 123456 and main account LT777, which are not added here.
    void SetUp() override {
        PaymentsFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Kitas"}, {"Ikodas", "300888"}, {"Sasknr1", "LT888"}});
        add("Pirktiek.db", {{"Tpkodas", 9}, {"TPav", "UAB Numatytas"}, {"Ikodas", "300999"}});
        // A second account of client 8, kept apart from the main account LT888, so a payer found
        // by LT8881 proves that this table is searched too.
        add("tieksask.db", {{"Tiekejas", 8}, {"Saskaita", "LT8881"}, {"Bankas", "70440"}});
        // Contract 55 belongs to client 8. A line with reference 55 and the code of client 7
        // therefore shows which of the two rules goes first.
        add("sutart1.db", {{"PirkPard", 0}, {"Numeris", 55}, {"Pakeitimas", "1"}, {"Klientas", 8}});
        salesInvoice(501, 100.00);
        // An overpaid invoice lowers the debt of the others: 100.00 + (50.00 - 70.00) = 80.00.
        // Were it left out, the debt would be 100.00 and the row of 80.01 would be ticked.
        salesInvoice(502, 50.00, {{"Asuma", 70.00}});  // overpaid by 20.00: the debt is 80.00
    }
    // Writes the bytes into the work folder and returns the path. A second call with the same name
    // replaces the earlier file. The QFile closes when the method returns, so the content is on
    // disk before the staging reads it. EXPECT is used because ASSERT can't stand in a method that
    // returns a value.
    QString file(const QByteArray &bytes, const char *name = "israsas.acc") {
        const QString path = work_.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // An empty default client means that unplaced payers become error lines or are dropped. The
    // bank code matters to the vouchers, where it picks the payment method.
    StagingRequest request(const QString &path, const char *defaultClient = "") {
        StagingRequest r;
        r.filePath = path;
        r.defaultClientText = QString::fromLatin1(defaultClient);
        r.bankCode = QStringLiteral("70440");
        return r;
    }
    // One row as "client mark amount debt tick", so a whole staging compares as a list: "7 0 80.00
    // 80.00 T" is client 7, not placed by default, 80.00 paid against a debt of 80.00, ticked.
    QString who(const StagedPayment &r) {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(r.TpKodas)
            .arg(r.Pozymis1)
            .arg(r.Suma, 0, 'f', 2)
            .arg(r.Skola, 0, 'f', 2)
            .arg(r.Tvirtinti ? QStringLiteral("T") : QStringLiteral("-"));
    }
};

TEST_F(StatementStagingTest, PayersRecognisedInTheOrderOfTheRules) {
    const QString path = file(credit("8000", "123456", "") +          // by code: client 7, debt 80.00 covers 80.00
                              credit("8001", "", "LT777") +           // by main account: 7, 80.01 is more than the debt
                              credit("1000", "", "LT8881") +          // by another account of the client: 8
                              credit("1000", "404", "") +             // an unknown code, no account
                              credit("1000", "404", "LT000") +        // an unknown code and account
                              credit("1000", "", "") +                // nothing to go by: dropped silently
                              stagedLine({{3, "20250310"}, {5, "900"}, {7, "D"}}) + "\r\n");  // a debit
    bank::StatementTable table(work_.path());
    const bank::StagingResult r = bank::StageStatement(dataFolder(), table, request(path));
    ASSERT_TRUE(r.message.isEmpty()) << r.message.toStdString();
    QStringList staged;
    for (const StagedPayment &p : table.rows()) staged << who(p);
    // The tick needs a debt that covers the amount: 80.00 against 80.00 gets it, 80.01 does not.
    // Both rows show the full debt of 80.00, so an earlier row of the same client does not lower
    // it for the next one.
    EXPECT_EQ(staged, (QStringList{"7 0 80.00 80.00 T", "7 0 80.01 80.00 -", "8 0 10.00 0.00 -"}));
    // Without an account the error names the code; with one it names the account, the amount and
    // the purpose. The line with neither and the debit line leave no error.
    EXPECT_EQ(r.errorLines, (QStringList{"Nerasta klientas :404", "Nerasta kliento a/sLT000 -  - 10.00 - Mokėjimas"}));
    EXPECT_EQ(table.rows().first().Mnum, QStringLiteral("D1"));
    EXPECT_EQ(table.rows().first().TPav, QStringLiteral("UAB Klientas"));

    // With a default client the unplaced ones go to it, marked; a reference
    // that is a contract number wins over the payer's code.
    bank::StatementTable again(work_.path());
    // The file keeps its default name and so replaces the one read above. The line with neither
    // code nor account, dropped before, now becomes a row of client 9.
    const bank::StagingResult d = bank::StageStatement(
        dataFolder(), again, request(file(credit("1000", "404", "") + credit("1000", "", "") + credit("1000", "123456", "", "55")), "9"));
    EXPECT_TRUE(d.errorLines.isEmpty());
    staged.clear();
    for (const StagedPayment &p : again.rows()) staged << who(p);
    EXPECT_EQ(staged, (QStringList{"9 1 10.00 0.00 -", "9 1 10.00 0.00 -", "8 0 10.00 0.00 -"}));
}

TEST_F(StatementStagingTest, FormedOnceFromTheStaging) {
    bank::StatementTable table(work_.path());
    // The first row is placed by its code and the second goes to default client 9, so one run
    // forms both sorts of receipt.
    ASSERT_TRUE(bank::StageStatement(dataFolder(), table, request(file(credit("8000", "123456", "") + credit("1000", "404", "", "", "D2")), "9"))
                    .message.isEmpty());
    bank::FormingOptions o;
    o.methodText = QStringLiteral("1");
    o.bankAccount = QStringLiteral("LT001");
    o.confirmAll = true;
    const bank::FormingOutcome out = bank::FormStagedReceipts(dataFolder(), table, o);
    ASSERT_EQ(out.status, bank::FormingOutcome::Status::Formed) << out.message.toStdString();
    EXPECT_EQ(out.receipts.size(), 2);
    EXPECT_EQ(text("ipl1.db", {out.receipts.at(0)}, "Tpoz"), QStringLiteral("T"));
    EXPECT_EQ(text("ipl1.db", {out.receipts.at(1)}, "Tpoz"), QString());  // the default client's: unconfirmed
    // Forming marks the rows in the table itself. Passing the same table again must give no
    // receipts and leave ipl1.db at two.
    for (const StagedPayment &p : table.rows()) EXPECT_TRUE(p.formed);
    const bank::FormingOutcome second = bank::FormStagedReceipts(dataFolder(), table, o);
    EXPECT_TRUE(second.receipts.isEmpty());
    EXPECT_EQ(count("ipl1.db"), 2);
}

TEST_F(StatementStagingTest, VouchersAndMissingFiles) {
    // Both methods could serve a voucher; the one whose BankoKodas equals the request's 70440 is
    // taken, and its bsask becomes the row's debit account.
    add("mokejim.db", {{"mkod", 1010}, {"bsask", "2710"}, {"BankoKodas", "73000"}});
    add("mokejim.db", {{"mkod", 1012}, {"bsask", "2711"}, {"BankoKodas", "70440"}});
    add("Padal.db", {{"Kodas", 5}, {"Pava", "Filialas"}});
    add("param.db", {{"Kodas", 300}});
    // Pav2 matches the last four digits of the voucher's fifth field, and Lauk1 then gives the
    // credit account 5000.
    add("param.db", {{"Kodas", 301}, {"Pav2", "0123"}, {"Lauk1", "5000"}});
    // Fields are parted by # and amounts are not in cents: "5" is reported as 5.00. The second
    // line has an unknown payer and the third an unknown department 7, so one of the three
    // payments is staged. The closing GALAS line leaves neither a row nor an error.
    const QString path = file("x#20250310#y#123456#101000050123#25#U\xFE vanden\xE1\r\n"
                              "x#20250310#y#404#101000050123#5#n\xEBra\r\n"
                              "x#20250310#y#123456#101000070123#5#padalinys\r\n"
                              "GALAS\r\n",
                              "kvitai.txt");
    StagingRequest r = request(path);
    r.kind = StatementKind::Vouchers;
    bank::StatementTable table(work_.path());
    const bank::StagingResult out = bank::StageStatement(dataFolder(), table, r);
    ASSERT_EQ(table.rows().size(), 1);
    const StagedPayment p = table.rows().first();
    // The line's document number is not used: the row takes the file's name without its extension.
    EXPECT_EQ(p.Mnum, QStringLiteral("kvitai"));
    EXPECT_EQ(p.MokBudas, 1012);  // 1010 belongs to another bank
    EXPECT_EQ(p.Dsask, QStringLiteral("2711"));
    EXPECT_EQ(p.Ksask, QStringLiteral("5000"));
    EXPECT_EQ(p.Pkodas, 5);
    // The voucher carries no payer's account, so this one comes from the client found by code
    // 123456.
    EXPECT_EQ(p.ASask, QStringLiteral("LT777"));
    // Pozymis tells the kind of row, 2 for a voucher and 1 for tuition. It is not Pozymis1, which
    // marks the payers placed by default.
    EXPECT_EQ(p.Pozymis, 2);
    EXPECT_EQ(out.errorLines, (QStringList{"404 - 5.00 - nėra", "Nerastas padalinys - 7"}));

    const bank::StagingResult missing = bank::StageStatement(dataFolder(), table, request(work_.filePath("nera.acc")));
    EXPECT_EQ(missing.message, QStringLiteral("Duomenų perkėlimas neįmanomas!"));
    EXPECT_EQ(table.rows().size(), 1);  // untouched
    // One unreadable amount stops the whole file, and the message counts lines and fields from 1.
    // The row still in the table is the voucher staged earlier.
    const bank::StagingResult bad = bank::StageStatement(
        dataFolder(), table, request(file(stagedLine({{3, "20250310"}, {5, "12a4"}, {7, "C"}}) + "\r\n", "blogas.acc")));
    EXPECT_EQ(bad.message, QStringLiteral("Eilutė 1, laukas 5: „12a4“ – ne skaičius"));
    EXPECT_EQ(table.rows().size(), 1);  // nothing staged
}

}  // namespace
