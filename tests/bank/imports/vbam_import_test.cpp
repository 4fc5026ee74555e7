// The VBAM payments import: the kinds of rows (a document, "AVANSAS", a
// standing payment code, a receipt of payer 09900), codes translated through
// VBAMkodai, the lines refused and why, and the forming of payments and
// receipts in one transaction.
#include "bank/imports/vbam_import.h"

#include "payments/payments_fixture.h"

#include "core/work_progress.h"
#include "support/bad_inputs.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"

#include <QFile>

#include <gmock/gmock.h>

namespace {

using bank::VbamFormingOutcome;

// The import has two steps: StageVbamFile reads a file into the rows of table_, and FormVbamRows
// turns those rows into payments and receipts. The tests check the staged rows, the refusals and
// the tables written, with each database row joined into one line of text.
class VbamImportTest : public paytest::PaymentsFixture {
protected:
    // The base class goes first, since the data folder and add depend on it. The records are
    // chosen so that each kind of row in kFile finds its match.
    void SetUp() override {
        PaymentsFixture::SetUp();
        // Method 3 pays from account 2710; its LT003 is expected later as Asask of each payment.
        add("mokejim.db", {{"mkod", 3}, {"bsask", "2710"}, {"asask", "LT003"}});
        // Supplier 601 can be found by bank account LT601 or by company code 111. Supplier 602 has
        // just the code 222, so a line with the unknown account LT999 must fall back on the code.
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", "UAB Tiekėjas"}, {"Sasknr1", "LT601"}, {"Ikodas", "111"}});
        add("Pirktiek.db", {{"Tpkodas", 602}, {"TPav", "UAB Avansas"}, {"Ikodas", "222"}, {"Ksask4", "2440"}});
        // An invoice for exactly 100.00, the amount of order 501. Its only line gives the staged
        // row item 6110 and project 3.
        add("pirknyg1.db", {{"FaktNr", 11}, {"FaktD", "2024.05.02"}, {"TpKodas", 601}, {"TFaktNr", "SF11"}, {"BSask", "4430"},
                            {"Suma", 100.00}, {"Vsuma", 100.00}, {"TPoz", "T"}});
        add("pirknyg2.db", {{"Faktnr", 11}, {"Bsask", "6000"}, {"Istraipsnis", "6110"}, {"Projekt", 3}, {"Suma", 100.00},
                            {"Otipas", "t"}});
        add("pastmok.db", {{"Pozymis", 1}, {"Kodas", "K1"}, {"Bsask", "6810"}});
        add("pastmok.db", {{"Pozymis", 2}, {"Kodas", "R1"}, {"Bsask", "5000"}});
        // The kind passed here matches Pozymis in pastmok.db: 2 for receipts, 1 for payments. V9
        // thus leads to R1 and account 5000, V8 to K1 and account 6810.
        bank::SaveVbamCode(dataFolder(), 2, {QStringLiteral("V9"), QStringLiteral("R1")});
        bank::SaveVbamCode(dataFolder(), 1, {QStringLiteral("V8"), QStringLiteral("K1")});
        table_ = std::make_unique<bank::VbamTable>(work_.path());
    }
    // The table was built on the fixture's work folder, so it is released before the base class
    // tears down.
    void TearDown() override {
        table_.reset();
        PaymentsFixture::TearDown();
    }
    QString file(const QByteArray &bytes) {
        const QString path = work_.filePath(QStringLiteral("vbam%1.txt").arg(++files_));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // byInvoice chooses which field names the document: the invoice number when true, the request
    // number when false.
    bank::VbamStaging stage(const QByteArray &bytes, bool byInvoice = true) {
        return bank::StageVbamFile(dataFolder(), *table_, file(bytes), QLatin1Char('|'), byInvoice);
    }
    // "order client kind account amount document item project" of the rows.
    QStringList staged() {
        QStringList out;
        // The third value is the kind: 0 a document, 1 an advance, 2 a standing payment code, 3 a
        // receipt. An empty item leaves two spaces in a row, as in "avansas 1  0".
        for (const bank::VbamRow &r : table_->rows(dataFolder()))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(r.MNum)
                       .arg(r.TpKodas)
                       .arg(r.Tipas)
                       .arg(r.Dsask)
                       .arg(r.Suma, 0, 'f', 2)
                       .arg(r.TFaktNr, r.Istraipsnis)
                       .arg(r.Projekt);
        return out;
    }
    QStringList select(const char *table, const QString &rest, const QStringList &fields) {
        QStringList out;
        db::Query q(dataFolder());
        q.exec(QStringLiteral("SELECT %1 FROM %2 %3")
                   .arg(fields.join(QStringLiteral(", ")), db::Folder::sqlName(dataFolder(), QString::fromLatin1(table)), rest));
        for (; !q.eof(); q.next()) {
            QStringList v;
            // Money is told by "Suma" in the requested expression, matched with its case. Nullable
            // columns are asked for through coalesce, so that a null shows as a visible 0 or "-".
            for (int i = 0; i < fields.size(); ++i)
                v << (fields.at(i).contains(QLatin1String("Suma")) ? QString::number(q.value(i).toDouble(), 'f', 2)
                                                                    : q.value(i).toString());
            out << v.join(QLatin1Char(' '));
        }
        return out;
    }

    std::unique_ptr<bank::VbamTable> table_;
    int files_ = 0;
};

// Orders 501 to 504 are one line of each kind, and 505 to 507 each fail differently: a bad amount,
// an unknown client, a code with no translation. Reading ends at "pabaiga", so 508, which
// resembles the good 504, is neither staged nor refused. The payer is the text up to the first
// space, so "111 UAB" is 111.
const QByteArray kFile = "111 UAB|501|24.06.10|70440|LT601|SF11|P-1||100,00|X|||Z|\r\n"
                         "222|502|24.06.10|70440|LT999|avansas 1|||30|||||\r\n"
                         "09900|503|24.06.10|70440|LT777|AVANSAS|||25,5|V9|||Z|\r\n"
                         "111|504|24.06.10|70440||NERA|||40|V8|||Z|\r\n"
                         "111|505|24.06.10|70440||NERA2|||12a4|V8|||Z|\r\n"
                         "333|506|24.06.10||||||9|\r\n"
                         "111|507|24.06.10|70440||NERA3|||5|QQ|||Z|\r\n"
                         "pabaiga\r\n"
                         "111|508|24.06.10|70440||NERA3|||5|V8|||Z|\r\n";

TEST_F(VbamImportTest, LinesReadIntoTheirKinds) {
    const bank::VbamStaging s = stage(kFile);
    // Refusals come in file order, and one bad line does not stop those around it. Lines and
    // fields are counted from 1.
    EXPECT_EQ(s.errors, (QStringList{"Eilutė 5, laukas 9: „12a4“ – ne skaičius", "Nerastas klientas.Pavedimo nr.:506 -  - 333",
                                     "Nėra tiekėjo:  601  faktūros:Z - Pavedimo nr.507 - 5.00"}));
    // By account LT601: SF11 with its first line's item and project; 602 by
    // company code, an advance on its 2440; 09900 a receipt even with
    // AVANSAS, V9 translated to R1; V8 translated to K1 for a payment code.
    EXPECT_EQ(staged(), (QStringList{"501 601 0 4430 100.00 SF11 6110 3", "502 602 1 2440 30.00 avansas 1  0",
                                     "503 7 3 5000 25.50 R1  0", "504 601 2 6810 40.00 K1  0"}));
    // "Pagal" 0: the request number is the document's: P-1 is none, and
    // without a standing code X the line is refused.
    const bank::VbamStaging byRequest = stage("111|501|24.06.10|70440|LT601|SF11|P-1||100|X|||Z|\r\n", false);
    EXPECT_EQ(byRequest.errors, QStringList{"Nėra tiekėjo:  601  faktūros:Z - Pavedimo nr.501 - 100.00"});
    // Text that is no payment line does not stop the import; a file that cannot be opened does.
    EXPECT_EQ(stage("x").stop, QString());
    EXPECT_EQ(bank::StageVbamFile(dataFolder(), *table_, work_.filePath("nera.txt"), QLatin1Char('|'), true).stop,
              QStringLiteral("Duomenų perkėlimas neįmanomas!"));
}

TEST_F(VbamImportTest, RowsFormedIntoPaymentsAndReceipts) {
    stage(kFile);
    // An unknown method stops the forming before the staged rows are used up: the next call, with
    // method 3, forms them all.
    EXPECT_EQ(bank::FormVbamRows(dataFolder(), *table_, QStringLiteral("8"), true).message,
              QStringLiteral("Kodo 8 nėra žodynuose!"));
    const VbamFormingOutcome out = bank::FormVbamRows(dataFolder(), *table_, QStringLiteral("3"), true);
    ASSERT_EQ(out.status, VbamFormingOutcome::Status::Formed) << out.message.toStdString();
    // Payments and receipts are numbered separately, so both start from 1.
    EXPECT_EQ(out.payments, (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(out.receipts, QList<qint64>{1});
    EXPECT_EQ(select("mok1.db", "ORDER BY Mnum", {"Mnum", "Tpkodas", "Pnum", "Suma", "coalesce(Avans,0)", "coalesce(Tpoz,'-')", "Asask"}),
              (QStringList{"1 601 501 100.00 0 T LT003", "2 602 502 30.00 1 - LT003", "3 601 504 40.00 0 - LT003"}));
    // The kinds part here: only the document keeps its invoice number and T, only the advance has
    // Avans 1, and only the standing code is marked M.
    EXPECT_EQ(select("mok2.db", "ORDER BY Mnum", {"Mnum", "Pnum", "coalesce(FaktNr,0)", "Bsask", "Suma", "coalesce(Avans,0)",
                                                  "coalesce(Mpoz,'-')", "coalesce(Tpoz,'-')"}),
              (QStringList{"1 501 11 4430 100.00 0 - T", "2 502 0 2440 30.00 1 - -", "3 504 0 6810 40.00 0 M -"}));
    // The item 6110 adds the pair of 2710 and its derived account 6310.
    EXPECT_EQ(select("mok3.db", "ORDER BY Mnum, Sapoz, Bsask", {"Mnum", "Bsask", "Sapoz", "Suma", "coalesce(Projekt,0)"}),
              (QStringList{"1 2710 1 100.00 3", "1 4430 1 100.00 3", "1 2710 2 100.00 3", "1 6310 2 100.00 3",
                           "2 2440 1 30.00 0", "2 2710 2 30.00 0", "3 6810 1 40.00 0", "3 2710 2 40.00 0"}));
    // Tekstas on a Sapoz 1 line names the account it is paired with, 6310 for 2710 and 2710 for
    // 4430; on Sapoz 2 lines it is empty.
    EXPECT_EQ(select("buh2.db", "WHERE Dtip = 5 ORDER BY Dnum, Sapoz, Bsask",
                     {"Dnum", "Bsask", "Sapoz", "Suma", "coalesce(Tekstas,'')", "Projekt"}),
              (QStringList{"1 2710 1 100.00 6310 3", "1 4430 1 100.00 2710 3", "1 2710 2 100.00  3", "1 6310 2 100.00  3"}));
    // The payment is also added to the paid sum of invoice 11, which is now covered in full.
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {11}, "ASuma"), 100.00);
    EXPECT_EQ(select("ipl1.db", "", {"Mnum", "Tpkodas", "Pnum", "Suma", "coalesce(Tpoz,'-')"}), QStringList{"1 7 503 25.50 -"});
    EXPECT_EQ(select("ipl2.db", "", {"Bsask", "Suma", "Mpoz"}), QStringList{"5000 25.50 M"});
    // A receipt runs the other way from a payment: 2710 stands on side 1 and the code's account
    // 5000 on side 2.
    EXPECT_EQ(select("ipl3.db", "ORDER BY Sapoz", {"Bsask", "Sapoz", "Suma"}), (QStringList{"2710 1 25.50", "5000 2 25.50"}));

    // The same file again: every line formed before is refused when read.
    const bank::VbamStaging again = stage(kFile);
    // The refusal names the payment formed earlier, then the order, bank account and the line's
    // fourth field.
    EXPECT_THAT(again.errors, testing::Contains(QStringLiteral("Mokėjimas jau yra.Mokėjimo Nr.1  Pavedimo nr.:501 - LT601 - 70440")));
    EXPECT_THAT(again.errors, testing::Contains(QStringLiteral("Įplauka jau yra.Įplaukos Nr.1  Pavedimo nr.:503 - LT777 - 70440")));
    EXPECT_TRUE(staged().isEmpty());
}

TEST_F(VbamImportTest, UntickedRowSkippedUnlessItFollowsItsGroup) {
    // The first two rows share client, order and document and so form one group; the third stands
    // alone. Lower-case "avansas" counts as an advance too.
    stage("222|502|24.06.10|70440||avansas|||30|||||\r\n"
          "222|502|24.06.10|70440||avansas|||20|||||\r\n"
          "111|504|24.06.10|70440||NERA|||40|V8|||Z|\r\n");
    const QList<bank::VbamRow> rows = table_->rows(dataFolder());
    table_->setFormuoti(rows.at(1).Nr, false);  // follows a ticked row of its group: formed
    table_->setFormuoti(rows.at(2).Nr, false);  // skipped
    const VbamFormingOutcome out = bank::FormVbamRows(dataFolder(), *table_, QStringLiteral("3"), false);
    ASSERT_EQ(out.status, VbamFormingOutcome::Status::Formed);
    // Two rows of one document and item: one payment, one merged line.
    EXPECT_EQ(select("mok1.db", "", {"Mnum", "Suma"}), QStringList{"1 50.00"});
    // 30 + 20 = 50.00, so the unticked second row is included, while the 40 of order 504 appears
    // nowhere.
    EXPECT_EQ(select("mok2.db", "", {"Mnum", "Suma"}), QStringList{"1 50.00"});
}

TEST(VbamLine, FieldsAsTheLayoutSays) {
    bank::VbamLine v;
    QString error;
    // One line covers several conversions: the payer is cut at the space, the year 09 becomes
    // 2009, dashes become dots, and a decimal comma is accepted.
    ASSERT_TRUE(bank::ParseVbamLine(QStringLiteral("09900 X|7|09-12-31|b|a|i|r|-|125,40|e|||f|"), QLatin1Char('|'), 1, &v, &error));
    EXPECT_EQ(v.payer, QStringLiteral("09900"));
    EXPECT_EQ(v.date, QStringLiteral("2009.12.31"));
    EXPECT_DOUBLE_EQ(v.amount, 125.40);
    EXPECT_EQ(v.furtherCode, QStringLiteral("f"));
    // Field 13 counts only with a separator after it.
    ASSERT_TRUE(bank::ParseVbamLine(QStringLiteral("1|7|09.12.31|b|a|i|r|-|1.5|e|||f"), QLatin1Char('|'), 1, &v, &error));
    // v still held "f" from the line before, so this also shows that a parse overwrites the old
    // value.
    EXPECT_EQ(v.furtherCode, QString());
    // Month 13 is refused; the 4 passed in is just the line number to quote in the message.
    EXPECT_FALSE(bank::ParseVbamLine(QStringLiteral("1|7|09.13.31|b|a|i|r|-|1|e|||f|"), QLatin1Char('|'), 4, &v, &error));
    EXPECT_EQ(error, QStringLiteral("Eilutė 4, laukas 3: „09.13.31“ – ne data"));
}

TEST_F(VbamImportTest, CodesKeptByKind) {
    EXPECT_EQ(bank::ReadVbamCodes(dataFolder(), 1).size(), 1);
    // V8 already exists for kind 1, so saving it again replaces K1 with K2 and the list keeps one
    // entry.
    EXPECT_TRUE(bank::SaveVbamCode(dataFolder(), 1, {QStringLiteral("V8"), QStringLiteral("K2")}));
    // A code of spaces alone is refused and leaves the stored entry untouched.
    EXPECT_FALSE(bank::SaveVbamCode(dataFolder(), 1, {QStringLiteral(" "), QStringLiteral("K2")}));
    ASSERT_EQ(bank::ReadVbamCodes(dataFolder(), 1).size(), 1);
    EXPECT_EQ(bank::ReadVbamCodes(dataFolder(), 1).first().code, QStringLiteral("K2"));
    bank::RemoveVbamCode(dataFolder(), 2, QStringLiteral("V9"));
    EXPECT_TRUE(bank::ReadVbamCodes(dataFolder(), 2).isEmpty());
}

// Every bad amount refuses its payment with the line and field named;
// blank lines before the first record were read as the file's end.
TEST_F(VbamImportTest, BadAmountsRefuseTheirPaymentWithTheLineNamed) {
    // 9 is the amount's field number, counted from 1 as in the error messages.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(9, {true, true, true});
    cases += testsupport::DamagedLineCases(8, 3);
    testsupport::ExpectBadInputs({dataFolder(), {"mok1.db", "mok2.db", "mok3.db", "Buh1.db"}, 1, QStringLiteral("9")}, cases,
                                 [&](const testsupport::BadInputCase &c, int i) {
        // Each case gets its own order number, 600 + i. With a shared one, a payment formed in one
        // case would have the later cases refused as already paid. The last separator is left off
        // so that the split yields no extra empty field; it is put back when the bytes are built.
        QStringList fields = QStringLiteral("111 UAB|%1|24.06.10|70440|LT601|SF11|P-1||100,00|X|||Z").arg(600 + i).split(u'|');
        c.change(fields);
        const QByteArray bytes = QByteArray(c.blankLinesBefore > 0 ? "\r\n \r\n" : "") + fields.join(u'|').toUtf8() + "|\r\n";
        const bank::VbamStaging s = stage(bytes);
        // A case may fail while being read, by stopping the file, or while being formed, so the
        // messages of all three stages go into one list.
        QStringList protocol = s.errors;
        if (!s.stop.isEmpty()) protocol << s.stop;
        // Forming is tried only when a row got through; otherwise the reading errors alone must
        // explain the refusal.
        if (s.staged > 0) {
            const VbamFormingOutcome out = bank::FormVbamRows(dataFolder(), *table_, QStringLiteral("3"), true);
            protocol << out.message;
        }
        // The blank lines are one empty and one holding a space; the record after them must still
        // be staged.
        if (c.blankLinesBefore > 0) EXPECT_EQ(s.staged, 1);
        return protocol;
    });
}

}  // namespace
