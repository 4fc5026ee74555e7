// The NewHotel day: the income invoice of file 1 (goods found or made with
// their group), one receipt per payment method (a method made, one skipped),
// the company invoices of files 3 and 4 paid in cash or by transfer (a new
// client, a repeated number, a refused line); the same day again writes
// nothing; a day of file 1 only; the parameter checks; the field cutting of
// the day files.
#include "exchange/imports/newhotel_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"
#include "support/stored_rows.h"
#include "written_rows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The fixture prepares a company with accounts, clients, goods and payment methods, and a folder
// for the day files named NH, the date and the file number 1 to 4. A test writes the files it
// needs, changes settings_ if it must, and calls run, which passes settings_ as they stand at that
// moment.
class NewHotelImportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        core::CompanySettings &cs = core::companySettings();
        cs.salesAccounts.fill(QString());
        cs.salesAccounts[1] = QStringLiteral("4492");
        cs.salesAccounts[4] = QStringLiteral("5001");
        // These tables are emptied so that the numbers handed out next depend on the rows below
        // alone. SASK.DB is not emptied; the accounts are added to what it holds.
        for (const char *t : {"PARDSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db",
                              "mokejim.db", "ipl1.db", "pastmok.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"2499", "2711", "2410", "5001", "5002", "4492", "2710", "2720"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // Faktnr 500 is unused, so the first invoice takes 500 itself; afterwards the field holds
        // the last number given. Both dates lie before the test day, so invoices and receipts are
        // posted. The golden test moves them past its days to turn posting off.
        add("PARDSASK.DB", {{"Fdata", "2024.01.01"}, {"Mdata", "2024.01.01"}, {"Faktnr", 500}});
        add("Pirktiek.db", {{"Tpkodas", 700}, {"TPav", QStringLiteral("Pajamų klientas")}});
        add("Pirktiek.db", {{"Tpkodas", 701}, {"TPav", QStringLiteral("Įplaukų klientas")}});
        // Company clients are matched by Ikodas: the invoices for 300000001 go to client 800 and
        // no new client is made.
        add("Pirktiek.db", {{"Tpkodas", 800}, {"TPav", QStringLiteral("UAB Įmonė")}, {"Ikodas", "300000001"}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Viešbutis"}});
        // Group 4 is the last one here, so the group made for account 5002 becomes 5.
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Nakvynė"}, {"Poz", "P"}, {"PardSa", "5001"}});
        add("prekes.db", {{"PrKodas", 20}, {"PrPav", "Kambarys"}, {"LNr", 4}, {"Paieska", "KAMB"}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpard", "4492"}});
        // A zero rate has a code of its own, so the breakfast line without VAT is stored with VAT
        // code 2 and not with a blank code.
        add("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0}, {"Pvmpard", "4492"}});
        add("mokejim.db", {{"mkod", 1}, {"Koment", "Kasa"}, {"bsask", "2710"}});
        // The highest receipt number is 40, so the two receipts of the day become 41 and 42.
        add("ipl1.db", {{"Mnum", 40}, {"Mbud", 1}, {"Pnum", "X"}, {"Mdata", "2024.03.01"}});
        // The code IPL1 leads to account 2499, which the receipts credit. The income invoice
        // debits the same account, so the two meet there.
        add("pastmok.db", {{"Pozymis", 2}, {"Kodas", "IPL1"}, {"Bsask", "2499"}});
        QDir(work_.path()).mkpath(QStringLiteral("nh"));
        // The closing slash is needed, since dayFile and the expected messages put the file name
        // straight after this text.
        settings_.FailuAdresas = work_.filePath(QStringLiteral("nh")) + u'/';
        settings_.PajamuDeb = QStringLiteral("2499");
        settings_.PajamuKlientas = QStringLiteral("700");
        settings_.IplaukuKlientas = QStringLiteral("701");
        settings_.IplaukuKodas = QStringLiteral("IPL1");
        settings_.PardavimuDeb1 = QStringLiteral("2711");
        settings_.PardavimuDeb2 = QStringLiteral("2410");
        // Payment lines with account 2790 are left out: the day's line of 100 gives no receipt, no
        // new method and no message.
        settings_.Mbudas = QStringLiteral("2790");
        settings_.Padal = QStringLiteral("1");
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Truncating lets a test write the same day file again with other lines. The text is stored in
    // code page 1257, and f is closed on return, before run reads the folder.
    void dayFile(const QString &name, const QStringList &lines) {
        QFile f(settings_.FailuAdresas + name);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text::toCp1257(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    void theDay() {
        // The name in another case is found all the same.
        dayFile(QStringLiteral("nh202403151.TXT"), {QStringLiteral("x;5001;KAMB;Kambarys;;;10000;2100;21;;;"),
                                                    QStringLiteral("x;5001;KAMB;Kambarys;;;5000;1050;21;;;"),
                                                    QStringLiteral("x;5002;00123;Pusryčiai;;;2000;0;0;;;")});
        // Sums in files 1, 2 and 4 are in cents. The two cash lines give 50.00 + 25.00 = 75.00 in
        // one receipt, and the card line gives 100.00.
        dayFile(QStringLiteral("NH202403152.txt"), {QStringLiteral("x;2710;x;Kasa;5000;"), QStringLiteral("x;2710;x;Kasa;2500;"),
                                                    QStringLiteral("x;2720;x;Kortelė;10000;"),
                                                    QStringLiteral("x;2790;x;Praleisti;100;")});
        // The eleventh field chooses the way of payment, 1 for cash and 2 for transfer. The total
        // is in cents but the VAT is not: 12100 and 21.00 stand for 121.00 with 21.00 VAT. The
        // third line repeats H-1 and the fourth has no company code.
        dayFile(QStringLiteral("NH202403153.txt"),
                {QStringLiteral("2024.03.15;;;300000001;LT1;UAB Įmonė;;;;;1;;;H-1;12100;;;;21.00;"),
                 QStringLiteral("2024.03.15;;;123456789;LT2;UAB Nauja;Gatvė 1;Vilnius;+370;;2;;;H-2;12100;;;;21.00;"),
                 QStringLiteral("2024.03.15;;;300000001;LT1;UAB Įmonė;;;;;1;;;H-1;12100;;;;21.00;"),
                 QStringLiteral("2024.03.15;;;;LT1;Be kodo;;;;;1;;;H-3;100;;;;0;")});
        // Lines are tied to their invoice by the document number in the second field. H-9 has no
        // header in file 3, so its line gives no invoice and no message.
        dayFile(QStringLiteral("NH202403154.txt"), {QStringLiteral("x;H-1;5001;KAMB;x;10000;2100;21"),
                                                    QStringLiteral("x;H-2;5001;KAMB;x;10000;2100;21"),
                                                    QStringLiteral("x;H-9;5001;KAMB;x;100;0;0")});
    }
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    exchange::NewHotelRun run(exchange::NewHotelImport &nh, const QString &date = QStringLiteral("2024.03.15")) {
        return nh.SpeedButton3Click(pdbPath(), date, settings_);
    }
    // A run may write to these tables, including the lists of goods, groups, methods and clients
    // it adds to. Comparing their snapshots shows that a refused or failed run left nothing behind
    // in them.
    const QStringList kWritten{"pard1.db", "pard2.db", "pard3.db", "ipl1.db", "ipl2.db", "ipl3.db", "Buh1.db", "buh2.db",
                               "dkapm.db", "PARDSASK.DB", "prekes.db", "Lentyna.db", "mokejim.db", "Pirktiek.db"};
    QTemporaryDir work_;
    exchange::NewHotelSettings settings_;
};

TEST(NewHotelFields, FilesOneAndTwoReadAFieldOnlyBeforeASeparator) {
    // A line with fewer fields than asked for is filled up with blanks, so the result has the
    // requested length and can be read by index.
    EXPECT_EQ(exchange::newHotelFields(QStringLiteral("a;b;21;"), 4, false), QStringList({"a", "b", "21", ""}));
    // Without the closing separator the last text is lost: 21 is read as blank.
    EXPECT_EQ(exchange::newHotelFields(QStringLiteral("a;b;21"), 4, false), QStringList({"a", "b", "", ""}));
    // With the flag set, the text after the last separator is kept and also repeated in the fields
    // that remain, so 1500 fills the third, fourth and fifth.
    EXPECT_EQ(exchange::newHotelFields(QStringLiteral("a;b;1500"), 5, true), QStringList({"a", "b", "1500", "1500", "1500"}));
    EXPECT_EQ(exchange::newHotelFields(QString(), 2, true), QStringList({"", ""}));
}

TEST_F(NewHotelImportTest, DayFormedIntoIncomeReceiptsAndCompanyInvoices) {
    theDay();
    exchange::NewHotelImport nh(dataFolder(), work_.path());
    const exchange::NewHotelRun r = run(nh);
    // A text in stop means that the run was refused as a whole, and the checks below would have
    // nothing to look at.
    ASSERT_TRUE(r.stop.isEmpty()) << r.stop.toStdString();
    // The repeated H-1 is dropped silently within one run; it is reported when the invoice is
    // already stored, as the second run below shows.
    EXPECT_EQ(r.report.errorLines(), QStringList{QStringLiteral("Nenurodytas kliento įmonės kodas: H-3")});
    EXPECT_EQ(r.finishingCode(), 43);
    // The five are the income invoice, two receipts, H-1 and H-2.
    EXPECT_EQ(r.formed, 5);

    // The income invoice: the settings' number 500 is free; KAMB twice on
    // one line, 00123 made as goods 123 in a new group of account 5002.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "DokumentoNr", "TpKodas", "Suma", "Vsuma", "PVMSu", "BSask", "PKodas", "BuhPoz"},
                   {"FaktNr", 500}),
              QStringList{"500.00 NH20240315 700.00 201.50 201.50 31.50 2499 1.00 True"});
    // The two KAMB lines become one row: 100.00 + 50.00 = 150.00 net and 21.00 + 10.50 = 31.50
    // VAT, with quantity 1 and the whole net sum as the price.
    EXPECT_EQ(rows("pard2.db", {"EilNr", "PrKodas", "PrKiekis", "Kaina", "PrSuma", "PVMsuma", "PVM", "PKodas"}, {"FaktNr", 500}),
              QStringList({"1.00 20.00 1.00 150.00 150.00 31.50 1.00 1.00", "2.00 123.00 1.00 20.00 20.00 0.00 2.00 1.00"}));
    // Sapoz 1 is the debit and 2 the credit. The debit of 201.50 equals the credits 31.50 + 150.00
    // + 20.00.
    EXPECT_EQ(rows("pard3.db", {"Bsask", "Sapoz", "Pkodas", "Suma"}, {"FaktNr", 500}),
              QStringList({"2499 1.00 1.00 201.50", "4492 2.00 1.00 31.50", "5001 2.00 1.00 150.00", "5002 2.00 1.00 20.00"}));
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 2, 500),
              QStringList({"2499 1 201.50  1", "4492 2 31.50 2499 1", "5001 2 150.00 2499 1", "5002 2 20.00 2499 1"}));
    // The code is the number without its leading zeros, but Paieska keeps 00123 as written, which
    // is the text the file uses for the item.
    EXPECT_EQ(rows("prekes.db", {"PrKodas", "PrPav", "Paieska", "LNr"}, {"PrKodas", 123}),
              QStringList{QStringLiteral("123.00 Pusryčiai 00123 5.00")});
    EXPECT_EQ(rows("Lentyna.db", {"Lnr", "PardSa"}, {"Lnr", 5}), QStringList{"5.00 5002"});

    // Receipts: two lines of the cash method summed; the card method made.
    EXPECT_EQ(rows("ipl1.db", {"Mnum", "Mbud", "Pnum", "Tpkodas", "Suma", "BuhPoz"}, {"Pnum", "NH20240315"}),
              QStringList({"41.00 1.00 NH20240315 701.00 75.00 True", "42.00 2.00 NH20240315 701.00 100.00 True"}));
    EXPECT_EQ(rows("mokejim.db", {"mkod", "Koment", "bsask"}, {"mkod", 2}), QStringList{QStringLiteral("2.00 Kortelė 2720")});
    EXPECT_EQ(rows("ipl2.db", {"Mnum", "Gkodas", "TfaktNr", "Bsask", "Mpoz", "Pkodas", "Suma"}),
              QStringList({"41.00 701.00 IPL1 2499 M 1.00 75.00", "42.00 701.00 IPL1 2499 M 1.00 100.00"}));
    // A receipt debits the account of its payment method and credits 2499 with the same sum.
    EXPECT_EQ(rows("ipl3.db", {"Mnum", "Bsask", "Sapoz", "Suma"}),
              QStringList({"41.00 2499 2.00 75.00", "41.00 2710 1.00 75.00", "42.00 2499 2.00 100.00",
                           "42.00 2720 1.00 100.00"}));
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 3, 41), QStringList({"2499 2 75.00 2710 1", "2710 1 75.00  1"}));

    // Company invoices: H-1 in cash debits and credits the cash account;
    // H-2 by transfer debits 2410 and credits the clearing account.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "DokumentoNr", "TpKodas", "Suma", "PVMSu", "BSask", "PKodas"}, {"FaktNr", 501}),
              QStringList{"501.00 H-1 800.00 121.00 21.00 2711 1.00"});
    EXPECT_EQ(rows("pard3.db", {"Bsask", "Sapoz", "Suma"}, {"FaktNr", 501}),
              QStringList({"2711 1.00 121.00", "2711 2.00 121.00"}));
    // The invoice debits 2410 and credits 2499 with the whole 121.00, VAT included; there is no
    // separate VAT or income line.
    EXPECT_EQ(rows("pard3.db", {"Bsask", "Sapoz", "Suma"}, {"FaktNr", 502}),
              QStringList({"2410 1.00 121.00", "2499 2.00 121.00"}));
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 2, 502), QStringList({"2410 1 121.00  1", "2499 2 121.00 2410 1"}));
    // The company code also serves as the number of the new client, so Tpkodas and Ikodas are
    // equal here.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "TPav", "Ikodas", "PVMMokKodas", "Gatve", "Adres", "Telef"},
                   {"Ikodas", "123456789"}),
              QStringList{QStringLiteral("123456789.00 UAB Nauja 123456789 LT2 Gatvė 1 Vilnius +370")});
    EXPECT_EQ(rows("pard1.db", {"TpKodas"}, {"FaktNr", 502}), QStringList{"123456789.00"});
    // Three invoices took 500, 501 and 502, and the field keeps the last of them.
    EXPECT_EQ(rows("PARDSASK.DB", {"Faktnr"}), QStringList{"502.00"});
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}).size(), 3);  // H-9 has no header

    // The same day again: every document there, nothing written.
    const QStringList after = testsupport::TableSnapshot(dataFolder(), kWritten);
    const exchange::NewHotelRun again = run(nh);
    EXPECT_EQ(again.formed, 0);
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), kWritten), after);
    // An existing receipt is reported per line of file 2, so method 1 appears twice for its two
    // lines. H-1 appears twice for the same reason, and H-3 is refused as before.
    EXPECT_EQ(again.report.errorLines(),
              QStringList({QStringLiteral("Pajamų faktūra jau yra: NH20240315"),
                           QStringLiteral("Mokėjimo būdo:  1  įplauka jau yra: NH20240315"),
                           QStringLiteral("Mokėjimo būdo:  1  įplauka jau yra: NH20240315"),
                           QStringLiteral("Mokėjimo būdo:  2  įplauka jau yra: NH20240315"),
                           QStringLiteral("Pardavimo faktūra jau yra: H-1"), QStringLiteral("Pardavimo faktūra jau yra: H-2"),
                           QStringLiteral("Pardavimo faktūra jau yra: H-1"),
                           QStringLiteral("Nenurodytas kliento įmonės kodas: H-3")}));
}

TEST_F(NewHotelImportTest, DayOfTheIncomeFileOnlyAndAFailedCommit) {
    dayFile(QStringLiteral("NH202403151.txt"), {QStringLiteral("x;5001;KAMB;Kambarys;;;10000;2100;21;;;")});
    exchange::NewHotelImport nh(dataFolder(), work_.path());
    // A failure before the commit: the income invoice absent, nothing half written.
    const QStringList before = testsupport::TableSnapshot(dataFolder(), kWritten);
    // The last argument is called with the document before the commit, and here it throws whatever
    // the document is.
    const exchange::NewHotelRun failed = nh.SpeedButton3Click(pdbPath(), QStringLiteral("2024.03.15"), settings_, u'.',
                                                              [](const QString &) { throw std::runtime_error("disk full"); });
    EXPECT_EQ(failed.formed, 0);
    // The snapshot includes PARDSASK.DB, so the invoice number must not have moved on either.
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), kWritten), before);
    // Just the first message is compared, because the missing files 2 to 4 are reported as well.
    EXPECT_EQ(failed.report.errorLines().first(), QStringLiteral("Pajamų faktūra NH20240315: disk full"));

    // The same import object is used again, which shows that the failure leaves nothing in it that
    // blocks the next run. The invoice still gets number 500.
    const exchange::NewHotelRun r = run(nh);
    EXPECT_EQ(r.formed, 1);
    EXPECT_EQ(r.finishingCode(), 43);
    // A missing file is reported with its full path but does not stop the run; the income invoice
    // is formed all the same.
    EXPECT_EQ(r.report.errorLines(),
              QStringList({QStringLiteral("Nerastas įplaukų failas: ") + settings_.FailuAdresas + "NH202403152.txt",
                           QStringLiteral("Nerastas sąskaitų failas: ") + settings_.FailuAdresas + "NH202403153.txt",
                           QStringLiteral("Nerastas sąskaitų failas: ") + settings_.FailuAdresas + "NH202403154.txt"}));
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "Suma", "PVMSu"}), QStringList{"500.00 121.00 21.00"});
}

TEST_F(NewHotelImportTest, DateAndParametersCheckedBeforeAnything) {
    exchange::NewHotelImport nh(dataFolder(), work_.path());
    EXPECT_EQ(run(nh, QString()).stop, QStringLiteral("Nenurodyta data"));
    // A date of month 13 is refused with the same text as a blank one.
    EXPECT_EQ(run(nh, QStringLiteral("2024.13.45")).stop, QStringLiteral("Nenurodyta data"));
    // Three settings are spoiled at once to show that the check goes on after the first error and
    // lists them together.
    settings_.PajamuDeb = QStringLiteral("9999");
    settings_.IplaukuKlientas = QStringLiteral("x");
    settings_.Padal = QStringLiteral("7");
    const exchange::NewHotelRun r = run(nh);
    EXPECT_EQ(r.stop, QStringLiteral("Nesutvarkyti importo parametrai."));
    // There are no day files in this test, yet none is reported missing, so the run stops before
    // it looks for them.
    EXPECT_EQ(r.report.errorLines(), QStringList({QStringLiteral("Klaidinga pajamų debeto sąskaita: 9999"),
                                                  QStringLiteral("Klaidingas įplaukų klientas: x"),
                                                  QStringLiteral("Klaidingas padalinio kodas: 7")}));
}

// A company invoice failing before its commit is absent whole; the ones
// formed with it are kept and its number is the next one's to use.
TEST_F(NewHotelImportTest, CompanyInvoiceFailingAtItsCommitLeavesTheOthers) {
    theDay();
    exchange::NewHotelImport nh(dataFolder(), work_.path());
    const exchange::NewHotelRun r =
        nh.SpeedButton3Click(pdbPath(), QStringLiteral("2024.03.15"), settings_, u'.', [](const QString &doc) {
            if (doc == QLatin1String("H-1")) throw std::runtime_error("disk full");
        });
    // The four are the income invoice, both receipts and H-2.
    EXPECT_EQ(r.formed, 4);
    // H-3 comes before H-1 in the report although it stands later in the file: headers are refused
    // while they are read, before the invoices are formed.
    EXPECT_EQ(r.report.errorLines(), QStringList({QStringLiteral("Nenurodytas kliento įmonės kodas: H-3"),
                                                  QStringLiteral("H-1: disk full")}));
    // H-2 keeps number 502 and no invoice 501 is stored. When the day is run again H-1 gets 503,
    // the number after the last one given.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "DokumentoNr", "Suma"}),
              QStringList({"500.00 NH20240315 201.50", "502.00 H-2 121.00"}));
    // Header, goods rows, account lines and ledger entries are checked one by one, since a part
    // written outside the commit would remain in one of them.
    EXPECT_TRUE(rows("pard2.db", {"EilNr"}, {"FaktNr", 501}).isEmpty());
    EXPECT_TRUE(rows("pard3.db", {"Bsask"}, {"FaktNr", 501}).isEmpty());
    EXPECT_TRUE(testsupport::EntryLines(dataFolder(), 2, 501).isEmpty());
    EXPECT_EQ(testsupport::EntryLines(dataFolder(), 2, 502), QStringList({"2410 1 121.00  1", "2499 2 121.00 2410 1"}));
    EXPECT_EQ(rows("PARDSASK.DB", {"Faktnr"}), QStringList{"502.00"});
    // The day again forms H-1 alone.
    const exchange::NewHotelRun again = run(nh);
    // The other four documents are already stored and are refused as repeats, so they do not
    // count.
    EXPECT_EQ(again.formed, 1);
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "DokumentoNr"}, {"DokumentoNr", "H-1"}), QStringList{"503.00 H-1"});
}

// What the days store, every field with its blanks, as the golden file
// holds it: the day above, then a day of several lines an invoice (equal
// accounts adding up, a zero line, a goods item made by its invoice, a new
// client without a VAT code), no department and receipts not posted, then
// a day of invoices not posted.
TEST_F(NewHotelImportTest, StoredRowsOfThreeDaysKeepTheirForm) {
    theDay();
    exchange::NewHotelImport nh(dataFolder(), work_.path());
    ASSERT_EQ(run(nh).formed, 5);
    // The helper changes one field of the single row of PARDSASK.DB, so that posting can be turned
    // off between the days.
    auto sales = [&](const char *field, const char *value) {
        testsupport::SetFirstRow(dataFolder(), QStringLiteral("PARDSASK.DB"),
                                 {{QString::fromLatin1(field), QString::fromLatin1(value)}});
    };
    settings_.Padal.clear();
    // The second day, 2024.03.16, is now before Mdata, so its receipts stay unposted while its
    // invoices are still posted.
    sales("Mdata", "2024.04.01");
    // The KAMB lines add up to 80.00 + 1.00 = 81.00 net with 16.80 + 0.21 = 17.01 VAT. Item 00124
    // is new, but its account 5002 already has a group from the first day.
    dayFile(QStringLiteral("NH202403161.txt"), {QStringLiteral("x;5001;KAMB;Kambarys;;;8000;1680;21;;;"),
                                                QStringLiteral("x;5002;00124;Vakarienė;;;3000;0;0;;;"),
                                                QStringLiteral("x;5001;KAMB;Kambarys;;;100;21;21;;;")});
    dayFile(QStringLiteral("NH202403162.txt"), {QStringLiteral("x;2710;x;Kasa;1500;"), QStringLiteral("x;2730;x;Pavedimas;700;")});
    dayFile(QStringLiteral("NH202403163.txt"),
            {QStringLiteral("2024.03.16;;;300000001;LT1;UAB Įmonė;;;;;1;;;H-10;30250;;;;52.50;"),
             QStringLiteral("2024.03.16;;;123456789;LT2;UAB Nauja;;;;;2;;;H-11;5000;;;;0;"),
             QStringLiteral("2024.03.16;;;555000111;;UAB Trečia;;;;;2;;;H-12;2420;;;;4.20;")});
    // The lines must add up to the headers: for H-10, 121.00 + 121.00 + 60.50 = 302.50 with 52.50
    // VAT. H-12 has one line without an account and one with blank sums, which must not stop the
    // invoice.
    dayFile(QStringLiteral("NH202403164.txt"),
            {QStringLiteral("x;H-10;5001;KAMB;x;10000;2100;21"), QStringLiteral("x;H-10;5001;KAMB;x;10000;2100;21"),
             QStringLiteral("x;H-10;5002;00125;x;5000;1050;21"), QStringLiteral("x;H-10;5001;KAMB;x;0;0;0"),
             QStringLiteral("x;H-11;5001;KAMB;x;5000;0;0"), QStringLiteral("x;H-12;;KAMB;x;2000;420;21"),
             QStringLiteral("x;H-12;5001;KAMB;x;;;")});
    const exchange::NewHotelRun second = run(nh, QStringLiteral("2024.03.16"));
    // The six are the income invoice, two receipts and the invoices H-10, H-11 and H-12.
    EXPECT_EQ(second.formed, 6);
    EXPECT_TRUE(second.report.errorLines().isEmpty()) << second.report.errorLines().join(u'\n').toStdString();
    // Fdata is now later than the third day, so the income invoice and H-20 are stored without
    // posting.
    sales("Fdata", "2024.12.01");
    dayFile(QStringLiteral("NH202403171.txt"), {QStringLiteral("x;5001;KAMB;Kambarys;;;4000;840;21;;;")});
    dayFile(QStringLiteral("NH202403173.txt"), {QStringLiteral("2024.03.17;;;300000001;LT1;UAB Įmonė;;;;;2;;;H-20;4840;;;;8.40;")});
    dayFile(QStringLiteral("NH202403174.txt"),
            {QStringLiteral("x;H-20;5001;KAMB;x;2000;420;21"), QStringLiteral("x;H-20;5001;KAMB;x;2000;420;21")});
    // The third day has no file 2, so the two documents are the income invoice and H-20.
    EXPECT_EQ(run(nh, QStringLiteral("2024.03.17")).formed, 2);
    QStringList tables = kWritten;
    tables << QStringLiteral("bh1.db") << QStringLiteral("bh2.db");
    testsupport::expectMatchesGolden(testsupport::StoredRows(dataFolder(), tables),
                                     QStringLiteral("exchange/stored_rows_newhotel.txt"));
}

// Every bad net sum of a company invoice's line refuses that invoice with
// the line and field named (a text that was no number was read as 0).
TEST_F(NewHotelImportTest, BadNumbersRefuseTheirInvoiceWithTheLineNamed) {
    exchange::NewHotelImport nh(dataFolder(), work_.path());
    // The net sum is the sixth field of a line in file 4, counted from one, and the report must
    // name it so.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(6, {true, true, true});
    // The field is in cents: 1 and 13 zeros is an amount of 1e11, kept.
    for (testsupport::BadInputCase &c : cases)
        if (c.label == QStringLiteral("1 and 13 zeros")) c.refused = c.namesField = false;
    cases += testsupport::DamagedLineCases(5, 3);
    testsupport::ExpectBadInputs({dataFolder(), kWritten, 1, QStringLiteral("6")}, cases,
                                 [&](const testsupport::BadInputCase &c, int i) {
        // A new document number for each case keeps an invoice stored by an earlier case from
        // making this one a repeat.
        const QString doc = QStringLiteral("H-%1").arg(100 + i);
        QStringList fields = QStringLiteral("x;%1;5001;KAMB;x;10000;2100;21").arg(doc).split(u';');
        c.change(fields);
        // The blank lines go into file 4, ahead of the changed line, so they move the line number
        // that the report has to name.
        QStringList lines(c.blankLinesBefore, QString());
        lines << fields.join(u';');
        // The header is good in all cases, so a refusal can come just from the changed line in
        // file 4.
        dayFile(QStringLiteral("NH202403153.txt"),
                {QStringLiteral("2024.03.15;;;300000001;LT1;UAB Įmonė;;;;;1;;;%1;12100;;;;21.00;").arg(doc)});
        dayFile(QStringLiteral("NH202403154.txt"), lines);
        return run(nh).report.errorLines();
    });
}

}  // namespace
