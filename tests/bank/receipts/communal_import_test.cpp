// Communal payment files: the post office's text and dBase layouts, "Butų
// ūkis" and "Versme" in fixed positions, the payers found among the clients,
// and the receipts paying their open invoices with the invoices' departments.
#include "bank/receipts/communal_import.h"
#include "bank/receipts/receipt_forming.h"
#include "bank/receipts/statement_staging.h"

#include "payments/payments_fixture.h"

#include "core/ledger/turnover_check.h"
#include "support/dbf_writer.h"
#include "support/query_plan_check.h"

#include <QFile>

#include <gmock/gmock.h>

namespace {

using bank::CommunalLayout;
using bank::CommunalPayment;
using bank::FormingOutcome;
using paytest::kClient;

// A post office line: TAB-separated, field 4 the payer, 9 the amount, 11 the number.
QString postLine(const char *payer, const char *amount, const char *number, bool tabAfterNumber = true) {
    // Indexes count from 0, so f[3], f[8] and f[10] are the fields 4, 9 and 11 named in the
    // messages. The number is passed with its apostrophes, which the reader strips.
    QStringList f(11);
    f[0] = QStringLiteral("1");
    f[3] = QString::fromUtf8(payer);
    f[8] = QString::fromUtf8(amount);
    f[10] = QString::fromUtf8(number);
    // With the flag off the line ends right at the number, the case in which the reader gives no
    // number at all.
    return f.join(QLatin1Char('\t')) + (tabAfterNumber ? QStringLiteral("\tx") : QString());
}

// The dBase file as Visual FoxPro writes it: version byte 0x30 and the
// 263-byte back-link after the field list, counted in the header length.
bool toVisualFoxPro(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray b = f.readAll();
    // Bytes 8 and 9 hold the header length, low byte first. The casts matter because char may be
    // signed: a plain header for three fields is 32 + 3 * 32 + 1 = 129, and a signed 129 would
    // read as negative.
    int header = quint8(b.at(8)) | (quint8(b.at(9)) << 8);
    // The field list must end with 0x0D as the last header byte. If it does not, the length was
    // misread and the insertion would land inside other data, so the file is left as it was.
    if (quint8(b.at(header - 1)) != 0x0D) return false;
    b[0] = char(0x30);
    b.insert(header, QByteArray(263, '\0'));
    // The new length must cover the back-link, or a reader would take its zeros for records. From
    // 129 it becomes 392, stored as 0x88 and 0x01.
    header += 263;
    b[8] = char(header & 0xFF);
    b[9] = char(header >> 8);
    // Reading left the position at the end, so the file is emptied and rewound before the whole
    // content is written back. A short write makes the function return false.
    f.resize(0);
    f.seek(0);
    return f.write(b) == b.size();
}

class CommunalImportTest : public paytest::PaymentsFixture {
protected:
    QString file(const char *name, const QStringList &lines) {
        const QString path = work_.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        return path;
    }
    // Only the layout and path vary between tests; the date and the method are fixed. The method
    // is given as text, so a test can also try one that does not exist. Searching by account is
    // left off, and a test that needs it sets byAccount itself.
    bank::CommunalRequest request(CommunalLayout layout, const QString &path) {
        bank::CommunalRequest r;
        r.layout = layout;
        r.path = path;
        r.date = QStringLiteral("2025.03.10");
        r.methodText = QString::number(paytest::kBank);
        return r;
    }
    bank::CommunalForming forming(bool confirm = true, bool allAdvances = false) {
        bank::CommunalForming f;
        f.methodText = QString::number(paytest::kBank);
        f.confirm = confirm;
        f.allAdvances = allAdvances;
        return f;
    }
    // "FaktNr Bsask Suma Tpoz Pkodas Pnum" of the receipt's paid rows.
    QStringList paidRows(qint64 receipt) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("ipl2.db")))
            if (t.integer(QStringLiteral("Mnum")) == receipt)
                out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(t.integer(QStringLiteral("FaktNr")))
                           .arg(t.text(QStringLiteral("Bsask")))
                           .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2)
                           .arg(t.text(QStringLiteral("Tpoz")).isEmpty() ? QStringLiteral("-") : QStringLiteral("T"))
                           .arg(t.integer(QStringLiteral("Pkodas")))
                           .arg(t.text(QStringLiteral("Pnum")) == QString::number(receipt) ? QStringLiteral("nr")
                                                                                                     : QStringLiteral("?"));
        return out;
    }
    // Account, side (1 debit, 2 credit), sum and department of the receipt's postings. A line
    // without a department loses its trailing blank, and sorting removes any dependence on the
    // stored order.
    QStringList operationLines(qint64 receipt) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
            if (t.integer(QStringLiteral("Dtip")) == 3 && t.integer(QStringLiteral("Dnum")) == receipt)
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(t.text(QStringLiteral("Bsask")))
                           .arg(t.integer(QStringLiteral("Sapoz")))
                           .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2)
                           .arg(t.text(QStringLiteral("Pkodas")))
                           .trimmed();
        out.sort();
        return out;
    }
    // One staged row of the client paying `sum`, formed.
    FormingOutcome formOne(double sum, const bank::CommunalForming &f) {
        bank::StatementTable table(work_.path(), QStringLiteral("PavedimKomunal"));
        bank::StagedPayment r;
        r.Mnum = QStringLiteral("K1");
        r.MData = QStringLiteral("2025.03.10");
        r.TpKodas = kClient;
        r.TPav = QStringLiteral("UAB Klientas");
        r.Suma = sum;
        r.MokBudas = paytest::kBank;
        table.append(r);
        return bank::FormCommunalReceipts(dataFolder(), table, f);
    }
};

TEST_F(CommunalImportTest, LayoutsRead) {
    CommunalPayment p;
    QString error;
    bool skip = false;
    // The post office: a comma keeps two decimals, a point reads as it is.
    ASSERT_TRUE(bank::ParsePostLine(postLine(" 123456 ", "12,345", "'A17'"), 1, &p, &error));
    EXPECT_EQ(p.payerCode, QStringLiteral("123456"));
    EXPECT_DOUBLE_EQ(p.amount, 12.34);
    EXPECT_EQ(p.number, QStringLiteral("A17"));
    ASSERT_TRUE(bank::ParsePostLine(postLine("1", "15", "'7'", false), 2, &p, &error));
    EXPECT_DOUBLE_EQ(p.amount, 15.00);
    EXPECT_EQ(p.number, QString()) << "no TAB after the number";
    ASSERT_TRUE(bank::ParsePostLine(postLine("1", "7.5", "'7'"), 2, &p, &error));
    EXPECT_DOUBLE_EQ(p.amount, 7.50);
    ASSERT_TRUE(bank::ParsePostLine(postLine("1", "", "'7'"), 2, &p, &error));
    EXPECT_DOUBLE_EQ(p.amount, 0.00) << "an empty amount is 0 and staged";
    // The line number is the one the caller passes in, since the parser sees a single line and
    // cannot count.
    EXPECT_FALSE(bank::ParsePostLine(postLine("1", "12a4", "'7'"), 12, &p, &error));
    EXPECT_EQ(error, QStringLiteral("Eilutė 12, laukas 9: „12a4“ – ne skaičius"));
    // "Butų ūkis": a nine-character code keeps its last seven; the amount from position 19.
    ASSERT_TRUE(bank::ParseFlatLine(QStringLiteral("  123456789       45.60"), 1, &p, &error, &skip));
    EXPECT_EQ(p.payerCode, QStringLiteral("3456789"));
    EXPECT_DOUBLE_EQ(p.amount, 45.60);
    EXPECT_FALSE(skip);
    // A line passed over is not an error: the parser returns true and sets skip, while a bad
    // amount returns false and fills the error. A caller has to look at both.
    ASSERT_TRUE(bank::ParseFlatLine(QStringLiteral("LT777             0.009"), 2, &p, &error, &skip));
    EXPECT_TRUE(skip) << "within 0.009 of zero: passed over";
    EXPECT_FALSE(bank::ParseFlatLine(QStringLiteral("LT777             4,5x"), 3, &p, &error, &skip));
    EXPECT_EQ(error, QStringLiteral("Eilutė 3, suma nuo 19 pozicijos: „4,5x“ – ne skaičius"));
    // "Versme": without blanks the code is 9 characters from 11, the amount from 20.
    ASSERT_TRUE(bank::ParseVersmeLine(QStringLiteral("000000000712345678945.60"), 1, &p, &error, &skip));
    EXPECT_EQ(p.number, QStringLiteral("0000000007"));
    EXPECT_EQ(p.payerCode, QStringLiteral("123456789"));
    EXPECT_DOUBLE_EQ(p.amount, 45.60);
    // The first blank at 20: the code is 9 long.
    ASSERT_TRUE(bank::ParseVersmeLine(QStringLiteral("0000000008123456789 10,20"), 2, &p, &error, &skip));
    EXPECT_EQ(p.payerCode, QStringLiteral("123456789"));
    EXPECT_DOUBLE_EQ(p.amount, 10.20);
    // The first blank at 11: 11 characters from 11.
    ASSERT_TRUE(bank::ParseVersmeLine(QStringLiteral("0000000009 123456789 3"), 3, &p, &error, &skip));
    EXPECT_EQ(p.payerCode, QStringLiteral("123456789"));
    EXPECT_DOUBLE_EQ(p.amount, 3.00);
}

TEST_F(CommunalImportTest, StagingFindsPayersAndEachWindowKeepsItsRows) {
    // Both tables get the same folder and the same name on purpose, so only their own separation
    // can keep the rows of one out of the other.
    bank::StatementTable first(work_.path(), QStringLiteral("PavedimKomunal"));
    bank::StatementTable second(work_.path(), QStringLiteral("PavedimKomunal"));
    const QString post = file("pastas.txt", {postLine("123456", "100,00", "'P1'"), postLine("999", "5", "'P2'"),
                                             postLine("123456", "x", "'P3'"), postLine("123456", "0", "'P4'")});
    const bank::CommunalStaging s = bank::StageCommunalFile(dataFolder(), request(CommunalLayout::PostText, post), first);
    EXPECT_TRUE(s.stop.isEmpty()) << s.stop.toStdString();
    // Of the four lines P1 and P4 are staged. P2 has an unknown payer and P3 a bad amount. P4
    // shows that a zero amount from the post office is kept, unlike the near-zero one passed over
    // in the fixed layout.
    EXPECT_EQ(s.staged, 2);
    EXPECT_EQ(s.notFound, 1);
    EXPECT_EQ(s.errors, (QStringList{"Eilutė 3, laukas 9: „x“ – ne skaičius", "Nerastas klientas: 999"}));
    const QList<bank::StagedPayment> rows = first.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).TpKodas, kClient);
    EXPECT_EQ(rows.at(0).Mnum, QStringLiteral("P1"));
    EXPECT_EQ(rows.at(0).MData, QStringLiteral("2025.03.10"));
    EXPECT_EQ(rows.at(0).ASask, QStringLiteral("123456"));
    EXPECT_EQ(rows.at(0).MokBudas, paytest::kBank);
    EXPECT_DOUBLE_EQ(rows.at(0).Suma, 100.00);
    EXPECT_DOUBLE_EQ(rows.at(1).Suma, 0.00);

    // "Butų ūkis" by the client's account, into the other window's table.
    bank::CommunalRequest flat = request(CommunalLayout::Flat, file("butai.txt", {"LT777             20.00", "LT000             1"}));
    // Now the first column is looked up as the client's account. LT777 belongs to a client, LT000
    // to none, and the message for it is worded differently from the post office text layout.
    flat.byAccount = true;
    const bank::CommunalStaging f = bank::StageCommunalFile(dataFolder(), flat, second);
    EXPECT_EQ(f.staged, 1);
    EXPECT_EQ(f.errors, QStringList{"Nerastas kliento kodas: LT000"});
    EXPECT_EQ(second.rows().size(), 1);
    EXPECT_EQ(first.rows().size(), 2) << "the first window keeps its rows";

    // A second reading replaces the rows; a missing file touches nothing.
    const QString versme = file("versme.txt", {"0000000007123456    30.00"});
    EXPECT_EQ(bank::StageCommunalFile(dataFolder(), request(CommunalLayout::Versme, versme), first).staged, 1);
    ASSERT_EQ(first.rows().size(), 1);
    EXPECT_EQ(first.rows().at(0).Mnum, QStringLiteral("0000000007"));
    EXPECT_DOUBLE_EQ(first.rows().at(0).Suma, 30.00);
    EXPECT_EQ(bank::StageCommunalFile(dataFolder(), request(CommunalLayout::Versme, work_.filePath("nera.txt")), second).stop,
              QStringLiteral("Nerastas failas: nera.txt."));
    EXPECT_EQ(second.rows().size(), 1);
}

TEST_F(CommunalImportTest, VisualFoxProTableOfThePostOffice) {
    const QString path = work_.filePath(QStringLiteral("pastas.dbf"));
    // The last record is flagged as deleted. Its payer is a known client, so its absence from the
    // staged rows can come only from that flag.
    ASSERT_TRUE(testsupport::WriteDbf(path, {{"KODAS", 'C', 15}, {"MOK_DATA", 'C', 10}, {"SUMA", 'N', 12, 2}},
                                      {{{QStringLiteral("123456"), QStringLiteral("20250310"), 55.25}},
                                       {{QStringLiteral("777"), QStringLiteral("20250310"), 3.0}},
                                       {{QStringLiteral("123456"), QStringLiteral("20250311"), 9.0}, true}}));
    ASSERT_TRUE(toVisualFoxPro(path));
    bank::StatementTable table(work_.path(), QStringLiteral("PavedimKomunal"));
    const bank::CommunalStaging s = bank::StageCommunalFile(dataFolder(), request(CommunalLayout::PostDbf, path), table);
    ASSERT_TRUE(s.stop.isEmpty()) << s.stop.toStdString();
    EXPECT_EQ(s.errors, QStringList{"Nerastas kliento kodas: 777"});
    const QList<bank::StagedPayment> rows = table.rows();
    ASSERT_EQ(rows.size(), 1) << "the deleted record is left out";
    // The layout has no document number of its own, so the text of MOK_DATA is used as the
    // receipt's number.
    EXPECT_EQ(rows.at(0).Mnum, QStringLiteral("20250310"));
    EXPECT_DOUBLE_EQ(rows.at(0).Suma, 55.25);

    // Plain text under a .dbf name is refused by its content, and the refusal must come before the
    // staged rows are cleared.
    const QString text = file("ne.dbf", {"Kodas;Suma", "1;2"});
    const bank::CommunalStaging bad = bank::StageCommunalFile(dataFolder(), request(CommunalLayout::PostDbf, text), table);
    EXPECT_THAT(bad.stop.toStdString(), testing::HasSubstr("dBase"));
    EXPECT_EQ(table.rows().size(), 1) << "nothing replaced";
}

TEST_F(CommunalImportTest, ReceiptsPayOpenInvoicesWithTheirDepartmentsAndStopWhenPlaced) {
    // Invoice 501 has department 2 and the other two have none. The payment of 150.00 covers 501
    // and 502 exactly, so 503 must stay untouched.
    salesInvoice(501, 100.00, {{"PKodas", 2}});
    salesInvoice(502, 50.00, {{"FaktD", "2025.03.02"}});
    salesInvoice(503, 30.00, {{"FaktD", "2025.03.03"}});
    // Created after the invoices are stored and before the forming, so the queries of the forming
    // are the ones it is there to check.
    testsupport::QueryPlanCheck plans(dataFolder());
    const FormingOutcome out = formOne(150.00, forming());
    ASSERT_EQ(out.status, FormingOutcome::Status::Formed) << out.message.toStdString();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    ASSERT_EQ(out.receipts.size(), 1);
    const qint64 n = out.receipts.first();
    EXPECT_EQ(paidRows(n), (QStringList{"501 2410 100.00 T 2 nr", "502 2410 50.00 T 0 nr"}));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {503}, "Asuma"), 0.00) << "the third invoice is not touched";
    // Postings are split by department: one debit and credit pair of 100.00 for department 2 and
    // another of 50.00 without one.
    EXPECT_EQ(operationLines(n), (QStringList{"2410 2 100.00 2", "2410 2 50.00", "2710 1 100.00 2", "2710 1 50.00"}));
    EXPECT_EQ(text("ipl1.db", {n}, "Pnum"), QStringLiteral("K1"));
    EXPECT_EQ(text("ipl1.db", {n}, "Asask"), QString());
    EXPECT_TRUE(value("ipl1.db", {n}, "BuhPoz").toBool());
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty());
}

TEST_F(CommunalImportTest, CasesWorkedByHand) {
    struct Case {
        const char *name;
        // Held as a function because the invoices can be added only after the data folder has been
        // rebuilt for the case.
        std::function<void()> setUp;
        double sum;
        bank::CommunalForming options;
        QStringList paid;
        QStringList operation;
        double firstPaid;  // Asuma of invoice 501 afterwards
        int avans;
    };
    // In the first case 200.00 pays 100.00 on 501 and 50.00 on 502; the 50.00 left over goes on
    // 502 too, making 100.00. With 99.991 paid, the open 0.009 counts as nothing and the payment
    // becomes an advance on 4490. With 99.99 paid, the open 0.01 counts, so the whole 5.00 lands
    // on 501 and its paid sum becomes 104.99.
    const Case cases[] = {
        {"more than is open: the excess on the last invoice paid",
         [this] { salesInvoice(501, 100.00); salesInvoice(502, 50.00, {{"FaktD", "2025.03.02"}}); }, 200.00, forming(),
         {"501 2410 100.00 T 0 nr", "502 2410 100.00 T 0 nr"}, {"2410 2 200.00", "2710 1 200.00"}, 100.00, 0},
        {"no confirmed open invoice: an advance on Ksask3",
         [this] { salesInvoice(501, 100.00, {{"TPoz", ""}}); }, 60.00, forming(), {"0 4490 60.00 T 0 nr"},
         {"2710 1 60.00", "4490 2 60.00"}, 0.00, 1},
        {"all as advances: no invoice touched", [this] { salesInvoice(501, 100.00); }, 60.00, forming(true, true),
         {"0 4490 60.00 T 0 nr"}, {"2710 1 60.00", "4490 2 60.00"}, 0.00, 1},
        {"0.009 open is passed over", [this] { salesInvoice(501, 100.00, {{"Asuma", 99.991}}); }, 5.00, forming(),
         {"0 4490 5.00 T 0 nr"}, {"2710 1 5.00", "4490 2 5.00"}, 99.991, 1},
        {"0.01 open is paid, the rest on it", [this] { salesInvoice(501, 100.00, {{"Asuma", 99.99}}); }, 5.00, forming(),
         {"501 2410 5.00 T 0 nr"}, {"2410 2 5.00", "2710 1 5.00"}, 104.99, 0},
        {"an overpaid invoice gives nothing back", [this] { salesInvoice(501, 100.00, {{"Asuma", 120.00}});
                                                            // Invoice 501 is overpaid by 20.00. That must not be
                                                            // added to the payment: 502 gets 30.00, not 50.00,
                                                            // and 501 stays at 120.00.
                                                            salesInvoice(502, 50.00, {{"FaktD", "2025.03.02"}}); },
         30.00, forming(), {"502 2410 30.00 T 0 nr"}, {"2410 2 30.00", "2710 1 30.00"}, 120.00, 0},
        {"unconfirmed: no mark, no posting, no paid amount", [this] { salesInvoice(501, 100.00); }, 40.00,
         forming(false), {"501 2410 40.00 - 0 nr"}, {}, 0.00, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture; otherwise invoice 501 and the receipts of the
        // case before would still be there. The calls stay in pairs, because the framework has run
        // SetUp before the loop and runs TearDown after it.
        TearDown();
        SetUp();
        c.setUp();
        const FormingOutcome out = formOne(c.sum, c.options);
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the trace above
        // names the one that failed.
        ASSERT_EQ(out.status, FormingOutcome::Status::Formed) << out.message.toStdString();
        ASSERT_EQ(out.receipts.size(), 1);
        const qint64 n = out.receipts.first();
        EXPECT_EQ(paidRows(n), c.paid);
        EXPECT_EQ(operationLines(n), c.operation);
        // Compared with a tolerance because sums such as 99.99 + 5.00 are not exact in binary.
        EXPECT_NEAR(amount("pard1.db", {501}, "Asuma"), c.firstPaid, 1e-9);
        EXPECT_EQ(value("ipl1.db", {n}, "Avans").toInt(), c.avans);
        EXPECT_EQ(value("ipl1.db", {n}, "BuhPoz").toBool(), c.options.confirm);
        EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty());
    }
}

TEST_F(CommunalImportTest, ReadAndFormedAgainFormsNothingTwice) {
    salesInvoice(501, 100.00);
    const QString post = file("pastas.txt", {postLine("123456", "40", "'P1'"), postLine("123456", "25,5", "'P2'")});
    {
        // The inner block ends the first table's life, so the second reading begins with a new
        // one, and the repeat can be recognised only from the stored receipts.
        bank::StatementTable table(work_.path(), QStringLiteral("PavedimKomunal"));
        bank::StageCommunalFile(dataFolder(), request(CommunalLayout::PostText, post), table);
        const FormingOutcome out = bank::FormCommunalReceipts(dataFolder(), table, forming());
        ASSERT_EQ(out.receipts.size(), 2) << out.message.toStdString();
    }
    bank::StatementTable table(work_.path(), QStringLiteral("PavedimKomunal"));
    bank::StageCommunalFile(dataFolder(), request(CommunalLayout::PostText, post), table);
    const FormingOutcome again = bank::FormCommunalReceipts(dataFolder(), table, forming());
    EXPECT_TRUE(again.receipts.isEmpty());
    EXPECT_EQ(again.duplicateLines.size(), 2);
    // 40.00 + 25.50 from the first forming. If the repeat had been paid as well, the invoice would
    // show 131.00.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "Asuma"), 65.50);
    // A wrong method stops before anything is written.
    bank::CommunalForming wrong = forming();
    wrong.methodText = QStringLiteral("77");
    EXPECT_EQ(bank::FormCommunalReceipts(dataFolder(), table, wrong).message, QStringLiteral("Kodo 77 nėra žodynuose!"));
}

}  // namespace
