/*
 * Exercises turning a cash register's exported receipts into a sales invoice, from the DBF export
 * to the stored tables. A fixture fills the goods, VAT, customer and register tables and writes an
 * export. Each take-over test then fills an InvoiceModel from it, and some go on to save the model
 * and read the tables back as text. Order matters: a take-over only fills the invoice in memory,
 * the save writes the invoice and its receipts together, and those stored receipts are what later
 * stop a second take-over of the same day or receipt. The remaining tests cover refused input, a
 * failing save and the register lookup.
 */
#include "sales/invoice_fixture.h"

#include "core/lock_wait.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp1257.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/invoice_save.h"
#include "sales/invoice/stock_issue.h"
#include "sales/registers/receipt_takeover.h"
#include "support/dbf_writer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using sales::InvoiceModel;
using sales::registers::TakeOverRequest;
using sales::registers::TakeOverResult;

// Each test starts from the same small set of books: goods 1 with its own price, goods 2 without
// one, a single 21 % VAT code, customer 5, register 2, and a default export in a folder of its
// own.
class ReceiptTakeOver : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // With no wait between lock probes, a test that meets a held lock does not sleep through
        // the interval; TearDown sets 500 again for whatever runs next in the process.
        core::setLockProbeIntervalMs(0);
        for (const char *account : {"2410", "5000", "6000", "2010", "4492", "4481"})
            addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"},
                              {"PardSvk", "6000"}, {"PirkSa", "2010"}});
        // Goods 1 has a price of its own, 10.00, which the invoice line must keep even though the
        // register's amount for one piece is 12.10.
        addRow("prekes.db", {{"PrKodas", 1}, {"PrPav", "Šokoladas"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                             {"RKaina", 10.0}, {"Artikulas", "1001"}});
        // Goods 2 has no RKaina, so its line price must come from the register's amount divided by
        // the quantity. Its Artikulas is padded with zeros to 13 characters while the export says
        // 2002, so the match has to work across the padding.
        addRow("prekes.db", {{"PrKodas", 2}, {"PrPav", "Duona"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                             {"Artikulas", "0000000002002"}});
        // The table is emptied first so that code 1 at 21 % is the only rate, which the worked VAT
        // sums in the tests depend on.
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}, {"Ksask3", "4481"}});
        // The identity is stored here as the text 000123, but the export holds it as the number
        // 123. The take-over has to bring the two together, and the invoice keeps the text with
        // its zeros.
        addRow("KasosAp.db", {{"KasosNr", 2}, {"KasosID", "000123"}});
        // The row is added only when absent, so a fixture that already supplies code 1 does not
        // end up with it twice.
        if (count("Padal.db", db::Condition::eq("Kodas", 1)) == 0) addRow("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        // The first invoice saved in a test is therefore number 301.
        setLastNumber(300);
        // The folder must be written to the ini file before the settings are read on the next
        // line, since settings_ is read once here and handed to every takeOver() of the test.
        ini::IniFile(pdbPath()).writeString("FAKTURA", "DATECS_CEKIAI_DIR", registerFolder_.path());
        settings_ = sales::registers::ReadTakeOverSettings(pdbPath());
        writeExport(true);
    }
    void TearDown() override {
        core::setLockProbeIntervalMs(500);
        InvoiceFixture::TearDown();
    }
    // Register 2 (identity 123) on 2024.03.15: receipt 5 of PLU 1001 (12.10,
    // 1) and 2002 (6.00, 2, less 0.60), receipt 6 of 1001 (24.20, 2); and rows
    // of another register, another day and a deleted row, all left out.
    void writeExport(bool withPlu) {
        // NADBOTST carries the discount as a negative amount, and OPERNO is the value that comes
        // back as Kasininkas in cekis1.db. PLU stands last so that it can be dropped without
        // moving the other columns.
        QList<testsupport::DbfField> fields{{"ecr", 'N', 4},      {"ecrid", 'N', 8}, {"date", 'C', 8},
                                            {"Bon", 'N', 8},      {"OPERNO", 'N', 4}, {"NADBAVKI", 'N', 12, 2},
                                            {"TOTAL", 'N', 12, 2}, {"QTY", 'N', 12, 3}, {"NADBOTST", 'N', 12, 2}};
        if (withPlu) fields << testsupport::DbfField{"PLU", 'C', 13};
        auto rec = [&](int ecr, const char *date, int bon, double total, double qty, const char *plu, double less,
                       bool deleted = false) {
            // The values go in the order of the fields above. PLU is appended under the same
            // condition as its column, so a record has as many values as there are fields.
            QList<QVariant> v{ecr, 123, date, bon, 7, 0.0, total, qty, less};
            if (withPlu) v << QString::fromLatin1(plu);
            return testsupport::DbfRecord{v, deleted};
        };
        // ASSERT_TRUE returns from the function it stands in, which is why this helper returns
        // void. A failure here ends writeExport() but not its caller.
        ASSERT_TRUE(testsupport::WriteDbf(QDir(registerFolder_.path()).filePath("export.dbf"), fields,
                                          {rec(2, "20240315", 5, 12.10, 1, "1001", 0),
                                           rec(2, "20240315", 5, 6.00, 2, "2002", -0.60),
                                           rec(3, "20240315", 5, 99.00, 1, "1001", 0),
                                           rec(2, "20240314", 5, 98.00, 1, "1001", 0),
                                           rec(2, "20240315", 6, 97.00, 1, "1001", 0, true),
                                           rec(2, "20240315", 6, 24.20, 2, "1001", 0)}));
    }
    // Takes over from register 2 on 2024.03.15, the way the tests need it: receipt is a receipt
    // number, or z for the whole day. The result alone tells Done from Stopped; the message is
    // read from prompter_.
    TakeOverResult takeOver(InvoiceModel &m, const QString &receipt, const QString &identity = "000123") {
        m.services = sales::ProgramInvoiceServices(m);
        // A model that already has a number keeps its invoice; one still at 0 is started as a new
        // invoice first.
        if (m.header.FaktNr == 0) m.NewInvoice();
        TakeOverRequest r{"2", identity, receipt, "2024.03.15"};
        const TakeOverResult result = sales::registers::bbSukurtiCekiClick(m, r, settings_);
        // The request is read back after the call because the take-over may rewrite the receipt
        // text: "z" comes back as "0".
        lastReceiptText_ = r.receiptText;
        return result;
    }
    // Fills in the header fields the take-over does not supply for these tests, then saves.
    // beforeCommit runs inside the save, so a test can throw from it to make the save fail after
    // its work has begun; the result is then false.
    bool save(InvoiceModel &m, const std::function<void()> &beforeCommit = {}) {
        m.header.PKodas = 1;
        // Customer 5 is the Pirktiek.db row added in SetUp.
        m.header.TpKodas = 5;
        m.header.FaktD = m.header.OData = "2024.03.15";
        m.changed = true;
        return m.Uzrasyti(core::promptAnswers(), beforeCommit);
    }
    // Gives one text per stored row, the fields joined by | in the order asked for. Numbers come
    // without trailing zeros, so 18.10 reads 18.1.
    QStringList rows(const char *table, const QStringList &fields) {
        return testsupport::FieldTexts(dataFolder(), QString::fromLatin1(table), fields);
    }

    // Holds the export and the log the take-over writes beside it. QTemporaryDir deletes the
    // folder with the fixture, so no log entries carry over to the next test.
    QTemporaryDir registerFolder_;
    sales::registers::TakeOverSettings settings_;
    QString lastReceiptText_;
};

// The order here is the order of the parts in the expected texts, so moving a name means rewriting
// the expectations in several tests.
const QStringList kReceiptFields{"KasosNr", "KasosID", "CekisNr", "CekisData", "Kasininkas", "BendraSuma", "PVMSuma",
                                 "FaktNr"};
const QStringList kLineFields{"KasosNr", "KasosID", "CekisNr", "CekisData", "PrekeKodas", "PrekeTotal", "PrekePVM",
                              "PrekeQTY", "PrekeNuolAntkSuma"};

TEST_F(ReceiptTakeOver, TheDaysReceiptsMakeOneInvoiceAndItsSaveRecordsThem) {
    InvoiceModel m;
    ASSERT_EQ(takeOver(m, "z"), TakeOverResult::Done) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(lastReceiptText_, "0");
    EXPECT_EQ(prompter_.texts(), QStringList{"Kasos čekio (-ių) perkėlimas baigtas."});
    const QList<sales::LineRow> lines = m.lines();
    // Three of the six exported rows qualify. Goods 1 appears on both receipts and stays as two
    // lines rather than being merged, in the order of the export.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ((QList<int>{lines[0].Kodas, lines[1].Kodas, lines[2].Kodas}), (QList<int>{1, 2, 1}));
    EXPECT_EQ((QList<double>{lines[0].Kiekis, lines[1].Kiekis, lines[2].Kiekis}), (QList<double>{1, 2, 2}));
    EXPECT_DOUBLE_EQ(lines[1].Proc, -10.00);  // -0.60 / 6.00
    EXPECT_DOUBLE_EQ(lines[1].Kaina, 3.00);   // no goods price: 6.00 / 2
    EXPECT_DOUBLE_EQ(lines[0].Kaina, 10.00);  // the goods price stays
    EXPECT_EQ(m.header.Tekstas, "Kasa: 2 [000123], Z-ataskaita  2024.03.15");
    // Receipt number 0 on the invoice stands for the whole day; the single receipts are named only
    // in cekis1.db and cekis2.db.
    EXPECT_EQ(std::make_tuple(m.header.KasosNr, m.header.KasosID, m.header.CekisNr, m.header.CekisData),
              std::make_tuple(2, QString("000123"), 0, QString("2024.03.15")));
    // Nothing is recorded before the save.
    EXPECT_EQ(count("cekis1.db"), 0);
    EXPECT_EQ(count("cekis2.db"), 0);

    ASSERT_TRUE(save(m)) << prompter_.texts().join('\n').toStdString();
    const int number = m.header.FaktNr;
    EXPECT_EQ(number, 301);
    // VAT per line 21 % of the register's amount: 2.541, 1.26, 5.082.
    EXPECT_EQ(rows("cekis1.db", kReceiptFields),
              (QStringList{"2|000123|5|2024.03.15|7|18.1|3.8|301", "2|000123|6|2024.03.15|7|24.2|5.08|301"}));
    EXPECT_EQ(rows("cekis2.db", kLineFields),
              (QStringList{"2|000123|5|2024.03.15|1|12.1|2.54|1|0", "2|000123|5|2024.03.15|2|6|1.26|2|-0.6",
                           "2|000123|6|2024.03.15|1|24.2|5.08|2|0"}));
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "KasosNr", "KasosID", "CekisNr", "CekisData"}),
              QStringList{"301|2|000123|0|2024.03.15"});

    // The day and each of its receipts are taken.
    InvoiceModel again;
    prompter_.asked.clear();
    EXPECT_EQ(takeOver(again, "Z"), TakeOverResult::Stopped);
    EXPECT_EQ(prompter_.texts(), QStringList{"Faktūra jau sukurta: 301"});
    InvoiceModel single;
    prompter_.asked.clear();
    // Receipt 5 was never taken alone, yet it is refused because the day's invoice already covers
    // it, and the message names that invoice.
    EXPECT_EQ(takeOver(single, "5"), TakeOverResult::Stopped);
    EXPECT_EQ(prompter_.texts(), QStringList{"Jau sukurta Z faktūra: 301"});
    EXPECT_TRUE(single.lines().isEmpty());

    // The day's log, in the register folder, in Windows-1257.
    QFile log(QDir(registerFolder_.path()).filePath("20240305.KCL"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = text::fromCp1257(log.readAll());
    // One heading for each of the three takeOver() calls above: the stopped ones are logged too,
    // and they add to the file instead of replacing it.
    EXPECT_EQ(text.count(QStringLiteral("*** ČEKIŲ IMPORTAS: 09:00:00 ***")), 3);
}

// A day with blanks: goods 1 in three lines of two receipts, goods 2 (no
// price of its own) in two with a discount each, and an unknown PLU.
// Worked by hand, 21 % VAT on each register amount:
//   5: 1001 12.10 x1 -> VAT 2.541 = 2.54; 2002 6.00 x2 less 0.60 -> 1.26,
//      price 3.00, -10 %; 1001 36.30 x3 -> 7.623 = 7.62.  Receipt 54.40 / 11.42.
//   6: 2002 4.40 x1 less 0.44 -> 0.924 = 0.92, price 4.40, -10 %;
//      1001 24.20 x2 -> 5.082 = 5.08.                     Receipt 28.60 / 6.00.
// Goods 1 keeps its own price 10.00 whatever the register's amount.
TEST_F(ReceiptTakeOver, RepeatedGoodsAndDiscountsAreStoredToTheCent) {
    const QList<testsupport::DbfField> fields{{"ecr", 'N', 4},       {"ecrid", 'N', 8},  {"date", 'C', 8},
                                              {"Bon", 'N', 8},       {"OPERNO", 'N', 4}, {"NADBAVKI", 'N', 12, 2},
                                              {"TOTAL", 'N', 12, 2}, {"QTY", 'N', 12, 3}, {"NADBOTST", 'N', 12, 2},
                                              {"PLU", 'C', 13}};
    auto rec = [](int bon, double total, double qty, const char *plu, double less) {
        return testsupport::DbfRecord{{2, 123, "20240315", bon, 7, 0.0, total, qty, less, QString::fromLatin1(plu)},
                                      false};
    };
    const QString exportPath = QDir(registerFolder_.path()).filePath("export.dbf");
    const QList<testsupport::DbfRecord> known{rec(5, 12.10, 1, "1001", 0), rec(5, 6.00, 2, "2002", -0.60),
                                              rec(5, 36.30, 3, "1001", 0), rec(6, 4.40, 1, "2002", -0.44),
                                              rec(6, 24.20, 2, "1001", 0)};
    // An unknown PLU becomes its number as goods code; the save names it and
    // stores nothing.
    QList<testsupport::DbfRecord> withUnknown = known;
    withUnknown << rec(6, 5.00, 1, "7777", 0);
    ASSERT_TRUE(testsupport::WriteDbf(exportPath, fields, withUnknown));
    {
        InvoiceModel blank;
        // The take-over itself accepts the unknown PLU; the refusal comes only at the save.
        ASSERT_EQ(takeOver(blank, "z"), TakeOverResult::Done);
        const QList<sales::LineRow> lines = blank.lines();
        ASSERT_EQ(lines.size(), 6);
        EXPECT_EQ(lines[5].Kodas, 7777);
        EXPECT_TRUE(lines[5].Pavadinimas.isEmpty());
        // With no goods to give a price, the register's amount is used: 5.00 / 1.
        EXPECT_DOUBLE_EQ(lines[5].Kaina, 5.00);
        prompter_.asked.clear();
        EXPECT_FALSE(save(blank));
        ASSERT_EQ(prompter_.texts().size(), 1);
        EXPECT_TRUE(prompter_.texts().first().contains("7777")) << prompter_.texts().first().toStdString();
        EXPECT_EQ(count("pard1.db"), 0);
        EXPECT_EQ(count("pard2.db"), 0);
        EXPECT_EQ(count("cekis1.db"), 0);
        EXPECT_EQ(count("cekis2.db"), 0);
    }

    // Replaces the export with the known goods only. The refused save used up no number, so the
    // invoice below is still 301.
    ASSERT_TRUE(testsupport::WriteDbf(exportPath, fields, known));
    InvoiceModel m;
    prompter_.asked.clear();
    ASSERT_EQ(takeOver(m, "z"), TakeOverResult::Done) << prompter_.texts().join('\n').toStdString();
    ASSERT_TRUE(save(m)) << prompter_.texts().join('\n').toStdString();
    // The invoice lines follow the goods price and the discount: 10.00 x1,
    // 3.00 x2 -10 % = 5.40, 10.00 x3, 4.40 -10 % = 3.96, 10.00 x2; VAT 21 %
    // per line 2.10, 1.134, 6.30, 0.8316, 4.20. Net 69.36 + VAT 14.56 = 83.92.
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "EilNr", "PrKodas", "Kaina", "Proc", "PrKiekis", "PrSuma", "PVM", "PVMsuma"}),
              (QStringList{"301|1|1|10|0|1|10|1|2.1", "301|2|2|3|-10|2|5.4|1|1.13", "301|3|1|10|0|3|30|1|6.3",
                           "301|4|2|4.4|-10|1|3.96|1|0.83", "301|5|1|10|0|2|20|1|4.2"}));
    // VAT is rounded per line and then added: 2.10 + 1.13 + 6.30 + 0.83 + 4.20 = 14.56. Rounding
    // only the sum, 14.5656, would give 14.57 and a total a cent higher.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "Suma", "PVMSu", "KasosNr", "KasosID", "CekisNr", "CekisData"}),
              QStringList{"301|83.92|14.56|2|000123|0|2024.03.15"});
    // The same rule holds for the receipts. Receipt 6 shows it: 0.92 + 5.08 = 6.00, where the
    // unrounded 0.924 + 5.082 = 6.006 would give 6.01. The amounts are the register's own, with
    // the discounts not taken off.
    EXPECT_EQ(rows("cekis1.db", kReceiptFields),
              (QStringList{"2|000123|5|2024.03.15|7|54.4|11.42|301", "2|000123|6|2024.03.15|7|28.6|6|301"}));
    EXPECT_EQ(rows("cekis2.db", kLineFields),
              (QStringList{"2|000123|5|2024.03.15|1|12.1|2.54|1|0", "2|000123|5|2024.03.15|2|6|1.26|2|-0.6",
                           "2|000123|5|2024.03.15|1|36.3|7.62|3|0", "2|000123|6|2024.03.15|2|4.4|0.92|1|-0.44",
                           "2|000123|6|2024.03.15|1|24.2|5.08|2|0"}));
}

// The goods are read once per take-over, not kept past it: a price changed
// between two take-overs is the next one's.
TEST_F(ReceiptTakeOver, TheNextTakeOverSeesTheChangedGoods) {
    InvoiceModel first;
    ASSERT_EQ(takeOver(first, "5"), TakeOverResult::Done);
    ASSERT_EQ(first.lines().size(), 2);
    EXPECT_DOUBLE_EQ(first.lines()[0].Kaina, 10.00);
    // The first invoice is never saved, so nothing is recorded between the two take-overs and only
    // the price differs. The key {1} is goods 1.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "prekes.db", {1}, {{"RKaina", 11.0}}));
    InvoiceModel second;
    ASSERT_EQ(takeOver(second, "6"), TakeOverResult::Done);
    ASSERT_EQ(second.lines().size(), 1);
    EXPECT_DOUBLE_EQ(second.lines()[0].Kaina, 11.00);
}

TEST_F(ReceiptTakeOver, ASaveThatFailsRecordsNoReceipt) {
    InvoiceModel m;
    ASSERT_EQ(takeOver(m, "z"), TakeOverResult::Done);
    // The exception is thrown just before the commit, and the counts below show that the invoice
    // and its receipts are undone together.
    EXPECT_FALSE(save(m, [] { throw sales::SaveAbort(QStringLiteral("Bandomasis gedimas")); }));
    EXPECT_EQ(count("cekis1.db"), 0);
    EXPECT_EQ(count("cekis2.db"), 0);
    EXPECT_EQ(count("pard1.db"), 0);
    // The pending rows stay with the invoice: the next save records them.
    ASSERT_TRUE(save(m)) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(count("cekis1.db"), 2);
    EXPECT_EQ(count("cekis2.db"), 3);
}

TEST_F(ReceiptTakeOver, OneReceiptIsTakenAloneAndNamedInTheComment) {
    InvoiceModel m;
    ASSERT_EQ(takeOver(m, "6"), TakeOverResult::Done);
    // The deleted 97.00 row also belongs to receipt 6; counting it would make two lines here.
    ASSERT_EQ(m.lines().size(), 1);
    EXPECT_EQ(m.header.Tekstas, "Kasa:2[000123],Čekis:6-2024.03.15");
    ASSERT_TRUE(save(m));
    EXPECT_EQ(rows("cekis1.db", kReceiptFields), QStringList{"2|000123|6|2024.03.15|7|24.2|5.08|301"});
    // The day then leaves receipt 6 out and says so in its log.
    InvoiceModel day;
    ASSERT_EQ(takeOver(day, "z"), TakeOverResult::Done);
    // A receipt taken alone does not block its day. The day's invoice gets what is left, the two
    // lines of receipt 5.
    EXPECT_EQ(day.lines().size(), 2);
    QFile log(QDir(registerFolder_.path()).filePath("20240305.KCL"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text::fromCp1257(log.readAll())
                    .contains(QStringLiteral("@SukurtiZFaktura(): 6 \"Jau buvo sukurta Faktūra šiam Čekiui!\"")));
}

TEST_F(ReceiptTakeOver, BadInputStopsWithItsMessageAndChangesNothing) {
    struct Case {
        const char *receipt;
        const char *message;
    } cases[] = {{"7", "Tokio čekio nėra !"}, {"5;1", nullptr}};
    for (const Case &c : cases) {
        InvoiceModel m;
        prompter_.asked.clear();
        EXPECT_EQ(takeOver(m, c.receipt), TakeOverResult::Stopped) << c.receipt;
        EXPECT_TRUE(m.lines().isEmpty()) << c.receipt;
        if (c.message) EXPECT_EQ(prompter_.texts(), QStringList{c.message});
        // No receipts may stay pending on the model either, or a later save of it would have them
        // to record.
        EXPECT_TRUE(m.registerReceipts.isEmpty());
    }
    // An export without the goods column names it.
    writeExport(false);
    InvoiceModel noPlu;
    prompter_.asked.clear();
    EXPECT_EQ(takeOver(noPlu, "z"), TakeOverResult::Stopped);
    ASSERT_EQ(prompter_.texts().size(), 1);
    // Only the end of the message is compared, so the text before the missing column's name is
    // left open.
    EXPECT_TRUE(prompter_.texts().first().endsWith(" nėra lauko PLU"));
    // No export at all names the file.
    QFile::remove(QDir(registerFolder_.path()).filePath("export.dbf"));
    InvoiceModel none;
    prompter_.asked.clear();
    EXPECT_EQ(takeOver(none, "z"), TakeOverResult::Stopped);
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().first().contains("export.dbf"));
    EXPECT_EQ(count("cekis1.db"), 0);
}

// An identity as long as the register dictionary takes is stored whole on
// the invoice and its receipts, so the day taken over is found again (an
// identity cut on them would let the day be taken over twice).
TEST_F(ReceiptTakeOver, TheWholeRegisterIdentityIsStoredAndTheDayIsFoundAgain) {
    // Follows the fixture's last number; each round saves one invoice, so the four rounds expect
    // 301 to 304.
    int number = 300;
    for (const int length : {6, 15, 16, 20}) {
        // The register's number of the export is the identity's last six characters.
        const QString identity = QString(length - 6, u'K') + QStringLiteral("000123");
        SCOPED_TRACE(identity.toStdString());
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "KasosAp.db", {2}, {{"KasosID", identity}}));
        QString label;
        // The lookup fills label from the dictionary, and that text, not the local identity, is
        // what the take-over gets below.
        ASSERT_TRUE(sales::registers::EditKasosNrExit(dataFolder(), "2", label));
        EXPECT_EQ(label, identity);
        InvoiceModel m;
        prompter_.asked.clear();
        // Each round takes the same exported day again. That works because a day counts as taken
        // only under its whole identity, and earlier rounds stored theirs under another one, even
        // though all end in 000123.
        ASSERT_EQ(takeOver(m, "z", label), TakeOverResult::Done) << prompter_.texts().join('\n').toStdString();
        ASSERT_TRUE(save(m)) << prompter_.texts().join('\n').toStdString();
        EXPECT_EQ(m.header.FaktNr, ++number);
        const QString stored = QStringLiteral("%1|2|%2").arg(number).arg(identity);
        // Rows of the earlier rounds are still in the table, so the test looks for its own row
        // instead of comparing the whole list.
        EXPECT_TRUE(rows("pard1.db", {"FaktNr", "KasosNr", "KasosID"}).contains(stored));
        EXPECT_EQ(rows("cekis1.db", {"FaktNr", "KasosNr", "KasosID"}).count(stored), 2);
        EXPECT_EQ(count("cekis2.db", db::Condition::eq("KasosID", identity)), 3);
        InvoiceModel again;
        prompter_.asked.clear();
        EXPECT_EQ(takeOver(again, "z", label), TakeOverResult::Stopped);
        EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Faktūra jau sukurta: %1").arg(number)});
    }
    // The dictionary takes no longer identity than the invoice keeps.
    for (const char *table : {"KasosAp.db", "pard1.db", "cekis1.db", "cekis2.db"}) {
        const db::TableDef def = db::Folder::tableDef(dataFolder(), QString::fromLatin1(table));
        // The four sizes must stay equal: a dictionary field wider than the others would accept an
        // identity that the invoice or its receipts could not hold in full. 20 is also the longest
        // length tried above.
        EXPECT_EQ(def.fields.at(def.fieldIndex("KasosID")).size, 20) << table;
    }
}

TEST_F(ReceiptTakeOver, TheRegisterNumberMustBeRegistered) {
    QString label;
    EXPECT_TRUE(sales::registers::EditKasosNrExit(dataFolder(), "2", label));
    EXPECT_EQ(label, "000123");
    EXPECT_FALSE(sales::registers::EditKasosNrExit(dataFolder(), "9", label));
    // The list holds just this one text, so the successful lookup of register 2 showed no message.
    EXPECT_EQ(prompter_.texts(), QStringList{"Toks Kasos aparatas neužregistruotas !!!"});
}

}  // namespace
