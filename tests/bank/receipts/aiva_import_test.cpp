// AIVA files: client cards added once, every receipt checked, the good ones
// formed with the two accounts the file names, all in one transaction.
#include "bank/receipts/aiva_import.h"
#include "bank/receipts/statement_staging.h"

#include "payments/payments_fixture.h"

#include "core/ledger/turnover_check.h"
#include "core/work_progress.h"
#include "support/bad_inputs.h"

#include <QFile>

#include <gmock/gmock.h>

namespace {

using bank::AivaImport;

// A receipt record: date, document, payer, credit, amount, debit, name, method, department.
QString receipt(const char *date, const char *doc, const char *payer, const char *credit, const char *amount,
                const char *debit, const char *name, const char *method, const char *department) {
    // Indexes here count from 0, while the import's messages count fields from 1, so the amount in
    // f[5] is reported as "laukas 6". Fields left unset stay empty and still take their place
    // between the tildes, which keeps the name at f[12] and the department at f[17] in position.
    QStringList f(18);
    f[0] = QStringLiteral("4");
    f[1] = QString::fromUtf8(date);
    f[2] = QString::fromUtf8(doc);
    f[3] = QString::fromUtf8(payer);
    f[4] = QString::fromUtf8(credit);
    f[5] = QString::fromUtf8(amount);
    f[6] = QString::fromUtf8(debit);
    f[12] = QString::fromUtf8(name);
    f[15] = QString::fromUtf8(method);
    f[17] = QString::fromUtf8(department);
    // The closing tilde matters: the splitter keeps only fields that end with one, so without it
    // the department, the last field, would be lost.
    return f.join(QLatin1Char('~')) + QLatin1Char('~');
}

// Counted from 1, field 3 is the name, 4 the code, 9 the discount (5), 17 the account stored as
// Ksask1 (2410) and 20 the contract date. The tests below read these back, so moving a tilde here
// breaks them.
const char kCard[] = "99~x~UAB Naujas~300100200~Vilnius~Jonas~860000000~~5~~~1~0~AB bankas~Vilniaus g.~LT123~2410~4430~S-1~2024.01.05~2~";

// "Nutraukti" pressed on the second pass (the forming) at its second row.
class CancelInForming : public core::WorkProgress {
public:
    void start(const QString &, qint64) override { ++passes_; }
    void step(qint64 done) override { done_ = done; }
    // Both conditions are needed. The first pass over a three-line file can also reach 2, and
    // cancelling there would end the import before forming had begun and leave no rollback to
    // test.
    bool cancelRequested() override { return passes_ >= 2 && done_ >= 2; }

private:
    int passes_ = 0;
    qint64 done_ = 0;
};

class AivaImportTest : public paytest::PaymentsFixture {
protected:
    // Departments 0 and 3 are added so that receipts naming them pass the check, while "x" fails.
    // The KOM row with account 2410 is the one that the paid row of receipt D100 is later expected
    // to carry in TfaktNr.
    void SetUp() override {
        PaymentsFixture::SetUp();
        add("Padal.db", {{"Kodas", 0}, {"Pava", "Centras"}});
        add("Padal.db", {{"Kodas", 3}, {"Pava", "Filialas"}});
        add("pastmok.db", {{"Pozymis", 2}, {"Kodas", "KOM"}, {"Turinys", "Komunaliniai"}, {"Bsask", "2410"}});
    }
    // Each call overwrites the same aiva.stk, so a test has one input file at a time. Element i of
    // the list becomes line i + 1 in the import's messages. The QFile closes as the function
    // returns, so the text is on disk before the import opens it.
    QString file(const QStringList &lines) {
        const QString path = work_.filePath(QStringLiteral("aiva.stk"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        return path;
    }
    // Gives the posting lines of one receipt (Dtip 3) as account, side, sum, text and department.
    // Side 1 is the debit and 2 the credit. Empty trailing parts are trimmed, but an empty text
    // before a department leaves two blanks, as in "2710 1 120.00  3". Sorting makes the
    // comparison independent of the stored order.
    QStringList operationLines(qint64 receipt) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
            if (t.integer(QStringLiteral("Dtip")) == 3 && t.integer(QStringLiteral("Dnum")) == receipt)
                out << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(t.text(QStringLiteral("Bsask")))
                           .arg(t.integer(QStringLiteral("Sapoz")))
                           .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2)
                           .arg(t.text(QStringLiteral("Tekstas")), t.text(QStringLiteral("Pkodas")))
                           .trimmed();
        out.sort();
        return out;
    }
};

// A field counts only once its tilde is read: the unfinished "c" is dropped, the empty field
// between two tildes is kept, and a line with no tilde at all gives no fields.
TEST_F(AivaImportTest, LineFields) {
    EXPECT_EQ(bank::SplitAivaLine(QStringLiteral("4~a~~b~c")), (QStringList{"4", "a", "", "b"}));
    EXPECT_EQ(bank::SplitAivaLine(QStringLiteral("99~")), QStringList{"99"});
    EXPECT_TRUE(bank::SplitAivaLine(QStringLiteral("be skirtuko")).isEmpty());
}

TEST_F(AivaImportTest, CardsChecksAndReceipts) {
    // The order of the lines is part of the test: D106 is the tenth, which is why its message says
    // "Eilutė 10". The closing record of type 5 is neither a card nor a receipt and leaves no
    // trace in the protocol.
    const QString path = file({
        kCard,
        "99~x~Pakeistas~123456~~~~~~~~~~~~~~~~~~",  // known company code: the card stays as it is
        "99~x~Kitas~7~~~~~~~~~~~~~~~~~~",           // code 7 is taken by another client
        receipt("2024.06.10", "D100", "300100200", "2410", "120,00", "2710", "UAB Naujas", "7", "3"),
        receipt("2024.06.10", "D101", "555", "2410", "30", "2710", "Petras Petraitis", "1", ""),
        receipt("2024.06.10", "D102", "ABC", "2410", "1", "2710", "Niekas", "1", ""),
        receipt("2024.06.10", "D103", "7", "2410", "1", "2710", "UAB Klientas", "1", "x"),
        receipt("2024.06.10", "D104", "7", "9999", "1", "2799", "UAB Klientas", "1", "0"),
        receipt("2024.06.10", "D105", "7", "2410", "0.009", "2711", "UAB Klientas", "9", "0"),
        receipt("2024.06.10", "D106", "7", "2410", "12a4", "2710", "UAB Klientas", "1", "0"),
        receipt("2024.06.10", "D107", "", "2410", "1", "2710", "Be kodo", "1", "0"),
        "5~kita~eilutė~",
    });
    bank::StatementTable table(work_.path(), QStringLiteral("pavedimai"));
    const AivaImport out = bank::ImportAivaFile(dataFolder(), path, true, table);
    ASSERT_EQ(out.status, AivaImport::Status::Imported) << out.message.toStdString();
    // The protocol follows the order of the file. It is not one line per refused receipt: D104 has
    // two wrong accounts and gets two lines, debit before credit, while D105 with its 0.009 gets
    // none.
    EXPECT_EQ(out.protocol,
              (QStringList{"Kliento kodas 7 jau užimtas kito kliento: UAB Klientas Kitas",
                           "Klaidingas kliento kodas: ABC",
                           "Klaidingas padalinio kodas: x - D103 - UAB Klientas",
                           "Klaidinga debeto sąskaita: 2799 - D104 - UAB Klientas",
                           "Klaidinga kredito sąskaita: 9999 - D104 - UAB Klientas",
                           "Eilutė 10, laukas 6: „12a4“ – ne skaičius",
                           "Nenurodytas kliento kodas: D107  2410~1~2710~~~~~~Be kodo~~~1~~0~"}));
    EXPECT_EQ(out.message, QStringLiteral("Nevisi mokėjimai buvo atrinkti.Peržiūrėkit klaidų protokolą.\n"
                                          "Importuota dokumentų: 2, atmesta: 6."));
    // The new card, the receipt's new client and the new method; a known card unchanged.
    EXPECT_EQ(text("Pirktiek.db", {300100200}, "TPav"), QStringLiteral("UAB Naujas"));
    EXPECT_EQ(text("Pirktiek.db", {300100200}, "Ksask1"), QStringLiteral("2410"));
    EXPECT_EQ(text("Pirktiek.db", {300100200}, "Sutad"), QStringLiteral("2024.01.05"));
    // Read from field 9 of the card, the same field whose "nan" is refused in the damaged cards
    // test.
    EXPECT_DOUBLE_EQ(amount("Pirktiek.db", {300100200}, "Pnuol"), 5.0);
    EXPECT_EQ(text("Pirktiek.db", {555}, "TPav"), QStringLiteral("Petras Petraitis"));
    EXPECT_EQ(text("Pirktiek.db", {paytest::kClient}, "TPav"), QStringLiteral("UAB Klientas"));
    EXPECT_EQ(text("mokejim.db", {7}, "bsask"), QStringLiteral("2710"));
    EXPECT_EQ(text("mokejim.db", {9}, "bsask"), QStringLiteral("2711")) << "a record of 0.009 adds its method";
    // The two clients are 300100200 from its card and 555 from receipt D101, which has no card in
    // the file. The cards for 123456 and 7 add nothing.
    EXPECT_EQ(out.clientsAdded, 2);
    // Methods 7 and 9 are new. Method 1, named by several other receipts, is not counted.
    EXPECT_EQ(out.methodsAdded, 2);
    // Two receipts: debit the file's debit account, credit its credit account, the department on both.
    ASSERT_EQ(out.receipts.size(), 2);
    // Receipts are returned in file order, so the first is D100 and the second D101. The decimal
    // comma in D100's "120,00" is read as 120.00.
    const qint64 n = out.receipts.first();
    EXPECT_EQ(text("ipl1.db", {n}, "Tekstas"), QStringLiteral("UAB Naujas"));
    EXPECT_EQ(text("ipl1.db", {n}, "Pnum"), QStringLiteral("D100"));
    EXPECT_EQ(value("ipl1.db", {n}, "Mbud").toInt(), 7);
    EXPECT_EQ(value("ipl1.db", {n}, "Tpkodas").toInt(), 300100200);
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {n}, "Suma"), 120.00);
    // The credit line carries the opposite account 2710 as its text and the debit line has none,
    // hence the two blanks before department 3.
    EXPECT_EQ(operationLines(n), (QStringList{"2410 2 120.00 2710 3", "2710 1 120.00  3"}));
    const auto paid = testsupport::FirstRow(dataFolder(), QStringLiteral("ipl2.db"));
    ASSERT_TRUE(paid.has_value());
    EXPECT_EQ(paid->text(QStringLiteral("Mpoz")), QStringLiteral("M"));
    EXPECT_EQ(paid->text(QStringLiteral("TfaktNr")), QStringLiteral("KOM"));
    EXPECT_EQ(paid->text(QStringLiteral("Bsask")), QStringLiteral("2410"));
    EXPECT_EQ(paid->integer(QStringLiteral("Pkodas")), 3);
    // A document number that is not numeric cannot go on the paid row, so the receipt's own number
    // stands there; the receipt itself still keeps D100.
    EXPECT_EQ(paid->text(QStringLiteral("Pnum")), QString::number(n)) << "D100 is no number";
    // D101 leaves its department empty. That is accepted, and its posting lines simply end without
    // one.
    EXPECT_EQ(operationLines(out.receipts.at(1)), (QStringList{"2410 2 30.00 2710", "2710 1 30.00"}));
    EXPECT_EQ(table.rows().size(), 2);
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty());

    // The same file again: every receipt is there already, nothing doubled.
    const AivaImport again = bank::ImportAivaFile(dataFolder(), path, true, table);
    EXPECT_TRUE(again.receipts.isEmpty());
    // A receipt already stored is refused by its document and payer. The other refusals of the
    // first run may be listed again, so the test looks for these two lines and does not compare
    // the whole protocol.
    EXPECT_THAT(again.protocol, testing::Contains(QStringLiteral("Įplauka jau yra: D100 - UAB Naujas")));
    EXPECT_THAT(again.protocol, testing::Contains(QStringLiteral("Įplauka jau yra: D101 - Petras Petraitis")));
    EXPECT_EQ(count("ipl1.db"), 2);
}

TEST_F(AivaImportTest, AFailedFormingKeepsNoCardAndAMissingFileStops) {
    bank::StatementTable table(work_.path(), QStringLiteral("pavedimai"));
    // A file that cannot be found ends the import with one message. The same staging table is then
    // used for a normal import.
    EXPECT_EQ(bank::ImportAivaFile(dataFolder(), work_.filePath("nera.stk"), true, table).message,
              QStringLiteral("Duomenų perkėlimas neįmanomas!"));
    // Unconfirmed: the receipt without its mark and posting.
    const AivaImport out = bank::ImportAivaFile(
        dataFolder(), file({kCard, receipt("2024.06.10", "77", "300100200", "2410", "10", "2710", "UAB Naujas", "1", "0")}),
        false, table);
    ASSERT_EQ(out.status, AivaImport::Status::Imported) << out.message.toStdString();
    // This is the wording when nothing was refused; with a refusal the message sends the user to
    // the protocol, as in the test above.
    EXPECT_EQ(out.message, QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0."));
    ASSERT_EQ(out.receipts.size(), 1);
    // With confirm false the receipt is stored, but Tpoz stays empty, BuhPoz stays false and no
    // operation is written to Buh1.db.
    EXPECT_EQ(text("ipl1.db", {out.receipts.first()}, "Tpoz"), QString());
    EXPECT_FALSE(value("ipl1.db", {out.receipts.first()}, "BuhPoz").toBool());
    EXPECT_EQ(count("Buh1.db"), 0);
    EXPECT_EQ(text("ipl1.db", {out.receipts.first()}, "Pnum"), QStringLiteral("77"));
}

TEST_F(AivaImportTest, CancelledFormingLeavesNoCardNoMethodNoReceipt) {
    bank::StatementTable table(work_.path(), QStringLiteral("pavedimai"));
    // Two receipts are the least that lets the forming reach its second row. By then the card, the
    // new method 7 and the first receipt have been handled, and none of them may remain.
    CancelInForming cancel;
    const AivaImport out = bank::ImportAivaFile(
        dataFolder(),
        file({kCard, receipt("2024.06.10", "1", "300100200", "2410", "10", "2710", "UAB Naujas", "7", "0"),
              receipt("2024.06.10", "2", "300100200", "2410", "20", "2710", "UAB Naujas", "7", "0")}),
        true, table, &cancel);
    EXPECT_EQ(out.status, AivaImport::Status::Cancelled);
    EXPECT_TRUE(out.receipts.isEmpty());
    // The text "<missing>" tells a row that is not there from a row whose field is empty, so this
    // proves the client was not kept even as a blank card.
    EXPECT_EQ(value("Pirktiek.db", {300100200}, "TPav").toString(), QStringLiteral("<missing>"));
    EXPECT_EQ(value("mokejim.db", {7}, "bsask").toString(), QStringLiteral("<missing>"));
    EXPECT_EQ(count("ipl1.db"), 0);
    EXPECT_EQ(count("Buh1.db"), 0);
    EXPECT_TRUE(table.rows().isEmpty());
}

// A card cut short or shifted made a client without its name or with its
// name for a code, and the import said done: such a card is refused and
// listed; the good card and the receipts go in.
TEST_F(AivaImportTest, DamagedCardsAreRefusedAndListed) {
    bank::StatementTable table(work_.path(), QStringLiteral("pavedimai"));
    // The first card is cut so that field 3 is empty. The second has one tilde too many, which
    // moves its name into field 4, where the code belongs. The third has "nan" in field 9; Qt's
    // own number conversion accepts that word, so a check for a successful conversion alone would
    // let it through.
    const AivaImport out = bank::ImportAivaFile(
        dataFolder(),
        file({"99~x~~300100201~",                                 // cut after the code: no name
              "99~~x~UAB Pastumtas~300100202~Vilnius~~~~~~~~~~~~~~~~~",  // shifted: the name in the code field
              "99~x~UAB Nuolaida~300100203~~~~~nan~~~~~~~~~~~~~",   // a discount that is no number
              kCard, receipt("2024.06.10", "77", "300100200", "2410", "10", "2710", "UAB Naujas", "1", "0")}),
        true, table);
    ASSERT_EQ(out.status, AivaImport::Status::Imported) << out.message.toStdString();
    EXPECT_EQ(out.protocol, (QStringList{QStringLiteral("Eilutė 1, laukas 3: kliento kortelė be pavadinimo"),
                                         QStringLiteral("Eilutė 2, laukas 4: „UAB Pastumtas“ – ne skaičius"),
                                         QStringLiteral("Eilutė 3, laukas 9: „nan“ – ne skaičius")}));
    // The count of refusals includes cards as well as receipts: three cards refused, one receipt
    // imported.
    EXPECT_EQ(out.message, QStringLiteral("Nevisi mokėjimai buvo atrinkti.Peržiūrėkit klaidų protokolą.\n"
                                          "Importuota dokumentų: 1, atmesta: 3."));
    EXPECT_EQ(out.clientsAdded, 1);
    EXPECT_EQ(value("Pirktiek.db", {300100201}, "TPav").toString(), QStringLiteral("<missing>"));
    EXPECT_EQ(value("Pirktiek.db", {300100203}, "TPav").toString(), QStringLiteral("<missing>"));
    EXPECT_EQ(text("Pirktiek.db", {300100200}, "TPav"), QStringLiteral("UAB Naujas"));
}

// Every bad amount refuses its receipt with the line and field named.
TEST_F(AivaImportTest, BadAmountsRefuseTheirReceiptWithTheLineNamed) {
    bank::StatementTable table(work_.path(), QStringLiteral("pavedimai"));
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(6, {true, true, true});
    cases += testsupport::DamagedLineCases(5, 2);
    // The payer exists beforehand, since a receipt from an unknown client would add that client,
    // as D101 does above, and blur what a refused amount leaves behind.
    add("Pirktiek.db", {{"Tpkodas", 300100200}, {"TPav", "UAB Naujas"}, {"Ikodas", "300100200"}});
    testsupport::ExpectBadInputs({dataFolder(), {"ipl1.db", "ipl2.db", "ipl3.db", "Buh1.db", "Pirktiek.db", "mokejim.db"}, 1,
                                  QStringLiteral("6")},
                                 cases, [&](const testsupport::BadInputCase &c, int i) {
        QStringList fields =
            receipt("2024.06.10", "", "300100200", "2410", "10", "2710", "UAB Naujas", "1", "0").split(u'~');
        // The record ends with a tilde, so splitting gives 19 parts, the last one empty. Dropping
        // it leaves the 18 real fields; otherwise the tilde added back below would make the record
        // one field longer.
        fields.removeLast();
        // Each case has its own document number, so no case can be refused as a repeat of an
        // earlier one instead of for its damage.
        fields[2] = QStringLiteral("D%1").arg(200 + i);
        c.change(fields);
        // Blank lines put ahead of the record move it down the file, so the line number in the
        // message must count them too.
        QStringList lines(c.blankLinesBefore, QString());
        lines << fields.join(u'~') + u'~';
        const AivaImport out = bank::ImportAivaFile(dataFolder(), file(lines), true, table);
        // The closing message is returned with the protocol so that a refusal can be found in
        // either place.
        return out.protocol + QStringList{out.message};
    });
}

}  // namespace
