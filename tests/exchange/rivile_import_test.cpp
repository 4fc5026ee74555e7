// The Rivilė department files: each line a staging row with the
// department's codes and accounts, checked (client by company code, term,
// kind, rate, required values, stocked goods, code range, documents already
// there); values never carried from the line before; the VAT taken off only
// an amount that is not zero; empty lines skipped; a bad amount, date or a
// missing file stops the reading. The writing: purchases then sales, numbers
// after the highest there, the account lines, journal, ledger and turnovers
// as worked out by hand; the eleven tables held (another open refuses it),
// their state kept in the work folder's "1", all or nothing.
#include "exchange/imports/rivile_import.h"

#include "core/clock.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"
#include "support/stored_rows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using exchange::RivileView;

// Runs the Rivilė import from a text file to the stored tables, on a company folder prepared anew
// for each test. ReadRivileFiles finds the file and the codes in KelbPVM.db and fills the staging;
// its rows come back as string lists indexed by the Rv constants. WriteRivileDocuments gets those
// lists, not the staging, so one reading can be written twice. A row with text in RvKlaida stays
// out of the writing. The expected numbers, such as invoice 71, journal 46 and sale 302, rest on
// the rows seeded in SetUp, so a change there moves them.
class RivileImportTest : public testsupport::CompanyFixture {
protected:
    // The base class goes first because the session and every insert below need the data folder it
    // provides.
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // Both loops clear what the tests count on, so that the next free numbers and the client
        // and goods lookups depend on the rows added here alone.
        for (const QString &t : exchange::rivileWrittenTables()) db::Folder::emptyTable(dataFolder(), t);
        for (const char *t : {"pirktiek.db", "prekes.db", "lentyna.db", "KelbPVM.db", "bh1.db", "bh2.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The files name a client by company code, so 123456789 must lead to client 5 through
        // Ikodas, while Tpkodas is what the documents store.
        add("pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Rivė"}, {"Ikodas", "123456789"}, {"Mterm", "30"}});
        add("pirktiek.db", {{"Tpkodas", 7}, {"TPav", "AB Pirkėjas"}, {"Ikodas", "300100200"}, {"Mterm", "14"}});
        // A client whose own code is the other's company code: never taken for it.
        add("pirktiek.db", {{"Tpkodas", 123456789}, {"TPav", "Kitas"}, {"Ikodas", "999"}, {"Mterm", "10"}});
        // Without Mterm this client makes PF-7 fail with "Nėra mokėjimo termino.", although the
        // file line itself carries the term 30.
        add("pirktiek.db", {{"Tpkodas", 8}, {"TPav", "Be termino"}, {"Ikodas", "800"}});
        // Shelf 9 holds the goods the import accepts. Shelf 2, with Poz "S", makes its goods 950
        // count as stocked, and StockedGoodsCodeRefusesTheRow relies on that.
        add("lentyna.db", {{"Lnr", 9}, {"LPav", "Paslaugos"}, {"Poz", "P"}});
        add("lentyna.db", {{"Lnr", 2}, {"LPav", "Prekės"}, {"Poz", "S"}});
        // One goods code for each VAT rate in the settings: 900 for 0 %, 905 for 5 % and 918 for
        // 18 %.
        for (int code : {900, 905, 918}) add("prekes.db", {{"PrKodas", code}, {"LNr", 9}});
        add("prekes.db", {{"PrKodas", 950}, {"LNr", 2}});
        // Numbers there: invoice 70 with journal 40, a journal entry 45 without
        // an invoice, sales invoice 300 and a ledger operation 2/301 of another document.
        add("pirkim1.db", {{"FaktNr", 70}, {"PKnyga", 40}, {"TFaktNr", "PF-0"}, {"TpKodas", 5}, {"FaktD", "2024.03.01"},
                           {"Suma", 80}, {"PKodas", 1}});
        // Invoices and journal entries are numbered apart: the highest invoice stays 70, so the
        // next is 71, but the highest journal number becomes 45, so the next is 46 and not 41.
        add("pirknyg1.db", {{"FaktNr", 45}});
        add("pard1.db", {{"FaktNr", 300}, {"DokumentoNr", "SF-0"}, {"TpKodas", 7}, {"FaktD", "2024.02.01"}, {"Suma", 10}});
        // The next sales number must be free in the ledger too: 301 would follow invoice 300, but
        // operation 2/301 is taken, so the first sale written gets 302.
        add("Buh1.db", {{"Dtip", 2}, {"Dnum", 301}, {"Koment", "kita operacija"}});
        file1_ = in_.filePath(QStringLiteral("pad1.txt"));
        // Only the path is stored here; the file does not exist until a test calls write.
        setting("1", file1_);
    }
    // The session was started after the base set the folder up, so it ends before the base takes
    // it down.
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Adds one department's settings row. The Pa_ accounts serve sales and the Pi_ accounts
    // purchases, so an 18 % purchase gets goods 918, VAT code 1, VAT account 2441, supplier
    // account 4430 and account 6100. The G1 term goes to returns of both kinds. Passing another
    // goods18 lets a test point the 18 % rate at different goods.
    void setting(const char *dep, const QString &file, const char *goods18 = "918") {
        add("KelbPVM.db", {{"PKodas", dep},           {"GrazTermKodas", "G1"},  {"PvmKodas0", "0"},
                           {"PvmKodas5", "5"},         {"PvmKodas18", "1"},      {"PrekesKodas0", "900"},
                           {"PrekesKodas5", "905"},    {"PrekesKodas18", goods18}, {"Pa_PirkSkolSask", "2410"},
                           {"Pa_PajamuSask", "5000"},  {"Pa_PvmSask5", "4495"},  {"Pa_PvmSask18", "4492"},
                           {"Pi_TiekSkolSask", "4430"}, {"Pi_PvmSask5", "2445"}, {"Pi_PvmSask18", "2441"},
                           {"Pi_PajamuSask", "6100"},  {"Failas", file}});
    }
    // Opening with WriteOnly cuts the file to nothing first, so a second call replaces the
    // content. A failed ASSERT leaves just this helper, not the calling test. The bytes are on
    // disk once f is destroyed at the end of the call.
    void write(const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The worked example's file: five documents, an empty line and six refused lines.
    QByteArray exampleFile(const char *eol = "\r\n") const {
        // Value 1 is the date as yymmdd, value 3 is 2 for an invoice or 3 for a return, and value
        // 4 is 1 for a purchase or 2 for a sale. Values 8 and 9 are the debit and credit amounts
        // with VAT, 10 the rate and 11 the VAT. The 96,8 of PF-0 less 16.8 is 80, which together
        // with its client, number and date equals the seeded invoice 70.
        const char *lines[] = {
            "240305;PF-1;2;1;123456789;x;EUR;121,00;0.00;18.00;21.00;30;P;1;;K1;",
            "240310;GR-1;3;1;123456789;x;EUR;0.00;118;18.00;18;30;P;1;;;",
            "240320;PF-2;2;1;123456789;x;EUR;50;0;0.00;0;30;P;1;;",
            "240305;SF-9;2;2;300100200;x;EUR;0;105.00;5.00;5.00;14;P;1;;;",
            "240402;SG-1;3;2;300100200;x;EUR;59;0;18,00;9;14;P;1;;;",
            "",
            "240305;PF-3;2;1;123456789;x;EUR;10;0;18;1;30;P;1;;;",
            "240305;PF-4;2;1;555;x;EUR;10;0;0.00;0;30;P;1;;;",
            "240305;PF-5;2;1;12345678901234567890;x;EUR;10;0;0.00;0;30;P;1;;;",
            "240305;X-1;4;1;123456789;x;EUR;10;0;0.00;0;30;P;1;;;",
            "240305;PF-6;2;1;123456789;x;EUR;10;0;0.00;0;;P;1;;;",
            "240301;PF-0;2;1;123456789;x;EUR;96,8;0;18.00;16.8;30;P;1;;;",
            "240306;PF-7;2;1;800;x;EUR;10;0;0.00;0;30;P;1;;;",
        };
        QByteArray out;
        // The last line gets its line end as well, so the reader must not make a thirteenth row
        // out of what follows it.
        for (const char *l : lines) out += QByteArray(l) + eol;
        return out;
    }
    // Reads the settings' files and returns what is staged, also when the reading stopped early; a
    // test that cares passes result and checks complete. A new reading replaces the rows of the
    // one before, so calls can be repeated within a test.
    QList<QStringList> readAll(exchange::RivileReadResult *result = nullptr) {
        const exchange::RivileReadResult r = exchange::ReadRivileFiles(dataFolder(), *staging_);
        if (result) *result = r;
        return staging_->rows();
    }
    static std::string joined(const QStringList &r) { return r.join(u'\n').toStdString(); }
    // Takes one field from the rows that rivileRowInView assigns to the view, keeping their staged
    // order.
    static QStringList view(const QList<QStringList> &rows, RivileView v, int field) {
        QStringList out;
        for (const QStringList &r : rows)
            if (exchange::rivileRowInView(r, v)) out << r[field];
        return out;
    }
    // The named fields of every row, in the table's key order.
    std::string fields(const char *table, const QStringList &names, const QString &folder = QString()) {
        // An empty folder stands for the company's data folder; another one can be given to look
        // at a copy of the tables.
        return fieldRows(table, names, folder).join(u'\n').toStdString();
    }
    QStringList fieldRows(const char *table, const QStringList &names, const QString &folder = QString()) {
        return testsupport::FieldTexts(folder.isEmpty() ? dataFolder() : folder, QString::fromLatin1(table), names);
    }
    // work_ takes the staging and the spare copies, in_ the input files, so that the two do not
    // mix.
    QTemporaryDir work_, in_;
    QString file1_;
    // Must stay declared after work_: members are built in this order and destroyed in reverse, so
    // the folder is there before the staging opens in it and outlives it.
    std::unique_ptr<exchange::RivileStaging> staging_ = std::make_unique<exchange::RivileStaging>(work_.path());
};

// Replacing just the first comma keeps a text like "1,234,5" from turning into something that
// could pass for a number; a value that already has a point comes back unchanged.
TEST_F(RivileImportTest, CommaBecomesPointOnlyOnce) {
    EXPECT_EQ(exchange::KablelisTaskas(QStringLiteral("1,234,5")), QStringLiteral("1.234,5"));
    EXPECT_EQ(exchange::KablelisTaskas(QStringLiteral("18.00")), QStringLiteral("18.00"));
}

TEST_F(RivileImportTest, LinesStagedWithTheDepartmentsCodesAndChecked) {
    write(file1_, exampleFile());
    exchange::RivileReadResult r;
    const QList<QStringList> rows = readAll(&r);
    // The ASSERTs come before the indexing, since a shorter list would make rows[11] read past its
    // end.
    ASSERT_TRUE(r.complete) << r.message.toStdString();
    ASSERT_EQ(rows.size(), 12);  // the empty line and the final line break add none

    const QStringList &pf1 = rows[0];
    EXPECT_EQ(pf1[exchange::RvDokData], QStringLiteral("2024.03.05"));
    // The file's own VAT value is taken off, not one worked out from the rate: 121,00 less 21.00
    // gives 100, while 121 divided by 1.18 would give about 102.54.
    EXPECT_EQ(pf1[exchange::RvDSuma], QStringLiteral("100"));
    // The zero side is left as the file writes it, "0.00", because the VAT belongs to the amount
    // on the other side. Subtracting here as well would give -21.
    EXPECT_EQ(pf1[exchange::RvKSuma], QStringLiteral("0.00"));
    EXPECT_EQ(pf1[exchange::RvPKodas], QStringLiteral("1"));
    EXPECT_EQ(pf1[exchange::RvPvmKodas], QStringLiteral("1"));
    EXPECT_EQ(pf1[exchange::RvPrekesKodas], QStringLiteral("918"));
    // A purchase takes its three accounts from the Pi_ fields of the settings, and the VAT account
    // also depends on the rate.
    EXPECT_EQ(pf1[exchange::RvPvmSask], QStringLiteral("2441"));
    EXPECT_EQ(pf1[exchange::RvTiekSkolSask], QStringLiteral("4430"));
    EXPECT_EQ(pf1[exchange::RvPajamuSask], QStringLiteral("6100"));
    EXPECT_EQ(pf1[exchange::RvGrazinimas], QStringLiteral("30"));
    EXPECT_EQ(pf1[exchange::RvTPav], QStringLiteral("UAB Rivė"));
    EXPECT_EQ(pf1[exchange::RvKlientas], QStringLiteral("5"));
    EXPECT_EQ(pf1[exchange::RvKasosKort], QStringLiteral("K1"));
    // The line number in the file, counted from 1, which the user needs to find a refused line
    // again.
    EXPECT_EQ(pf1[exchange::RvIrasoNr], QStringLiteral("1"));
    EXPECT_EQ(pf1[exchange::RvFailas], file1_);

    // A return takes the settings' term; its credit amount loses the VAT.
    EXPECT_EQ(rows[1][exchange::RvKSuma], QStringLiteral("100"));
    // The file line says 30 here, so G1 can have come from the department's settings alone.
    EXPECT_EQ(rows[1][exchange::RvGrazinimas], QStringLiteral("G1"));
    // "0" stays 0; a 15-value line keeps no 16th value of the line before; rate 0 has no VAT account.
    EXPECT_EQ(rows[2][exchange::RvKSuma], QStringLiteral("0"));
    // With VAT 0 the debit amount passes through unchanged.
    EXPECT_EQ(rows[2][exchange::RvDSuma], QStringLiteral("50"));
    EXPECT_EQ(rows[2][exchange::RvKasosKort], QString());
    EXPECT_EQ(rows[2][exchange::RvPvmSask], QString());
    EXPECT_EQ(rows[2][exchange::RvPrekesKodas], QStringLiteral("900"));
    // Sales: the buyers' accounts; "18,00" read as 18 %.
    EXPECT_EQ(rows[3][exchange::RvKSuma], QStringLiteral("100"));
    // A sale takes its accounts from the Pa_ fields: 2410 for the buyer and, at 5 %, 4495 for the
    // VAT.
    EXPECT_EQ(rows[3][exchange::RvTiekSkolSask], QStringLiteral("2410"));
    EXPECT_EQ(rows[3][exchange::RvPvmSask], QStringLiteral("4495"));
    // The rate is normalised before the settings are looked up; left as "18,00" it would match no
    // rate and the row would be refused.
    EXPECT_EQ(rows[4][exchange::RvPvmProc], QStringLiteral("18.00"));
    EXPECT_EQ(rows[4][exchange::RvPvmSask], QStringLiteral("4492"));
    // 59 less the VAT of 9 is 50. The return of a sale stands on the debit side, where the sale
    // SF-9 stands on the credit side.
    EXPECT_EQ(rows[4][exchange::RvDSuma], QStringLiteral("50"));

    // The refused lines, by line number (the empty line 6 counted).
    const struct {
        int row;
        const char *line;
        const char *klaida;
    } refused[] = {
        {5, "7", "Neteisingas PVM tarifas."},
        {6, "8", "Nerastas tiekėjas/pirkėjas."},
        {7, "9", "Nerastas tiekėjas/pirkėjas.Neteisingas tiekėjo kodas."},
        {8, "10", "Blogas dokumento/registracijos tipas."},
        {9, "11", "Nevisi laukai užpildyti."},
        {10, "12", "Jau prijungtas."},
        {11, "13", "Nėra mokėjimo termino."},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(rows[c.row][exchange::RvIrasoNr], QString::fromLatin1(c.line));
        // The whole text is compared, so messages must also join in a fixed order: for PF-5, whose
        // company code has 20 digits, the missing client comes first and the bad code second.
        EXPECT_EQ(rows[c.row][exchange::RvKlaida], QString::fromUtf8(c.klaida));
    }
    // A rate "18" keeps none of the line before's codes.
    EXPECT_EQ(rows[5][exchange::RvPvmKodas], QString());
    // PF-3 writes its rate as "18", which is not accepted as "18.00". Row 4 before it had goods
    // 918, so an empty field here shows that nothing was carried over.
    EXPECT_EQ(rows[5][exchange::RvPrekesKodas], QString());

    // The five views share out the twelve rows: two purchases, one purchase return, one sale, one
    // sales return and seven errors. PF-0 is an invoice of type 2 as well, yet being refused it
    // must not show among the purchases.
    EXPECT_EQ(view(rows, RivileView::Purchases, exchange::RvDokNr), QStringList({"PF-1", "PF-2"}));
    EXPECT_EQ(view(rows, RivileView::PurchaseReturns, exchange::RvDokNr), QStringList({"GR-1"}));
    EXPECT_EQ(view(rows, RivileView::Sales, exchange::RvDokNr), QStringList({"SF-9"}));
    EXPECT_EQ(view(rows, RivileView::SalesReturns, exchange::RvDokNr), QStringList({"SG-1"}));
    EXPECT_EQ(view(rows, RivileView::Errors, exchange::RvDokNr).size(), 7);
}

TEST_F(RivileImportTest, LineEndsOfEveryKindReadAlike) {
    for (const char *eol : {"\r\n", "\n", "\r"}) {
        // The trace shows the line end in hex, as a raw one would be invisible in a failure
        // message.
        SCOPED_TRACE(QByteArray(eol).toHex().toStdString());
        write(file1_, exampleFile(eol));
        const QList<QStringList> rows = readAll();
        ASSERT_EQ(rows.size(), 12);
        EXPECT_EQ(rows[0][exchange::RvDokData], QStringLiteral("2024.03.05"));
        EXPECT_EQ(rows[11][exchange::RvIrasoNr], QStringLiteral("13"));
    }
}

TEST_F(RivileImportTest, StockedGoodsCodeRefusesTheRow) {
    // SetUp has already stored settings for department "1"; they must go first, or the department
    // would have two rows.
    db::Folder::emptyTable(dataFolder(), QStringLiteral("KelbPVM.db"));
    setting("1", file1_, "950");
    write(file1_, "240305;PF-1;2;1;123456789;x;EUR;121;0.00;18.00;21;30;P;1;;;\r\n");
    const QList<QStringList> rows = readAll();
    ASSERT_EQ(rows.size(), 1);
    // The code reported is 950, which stands in the settings and not in the file: the user has to
    // change the department's goods code, not the line.
    EXPECT_EQ(rows[0][exchange::RvKlaida], QStringLiteral("Galima importuoti tik paslaugas. Prekė yra sandėliuojama: 950"));
}

// Unlike a refused row, which is staged with its reason, these errors end the reading with
// complete false and one message for the whole run.
TEST_F(RivileImportTest, BadInputStopsTheReading) {
    const struct {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"amount", "240305;PF-1;2;1;123456789;x;EUR;12,5x;0;0.00;0;30;P;1;;;\r\n",
         "Failas %1: Eilutė 1, laukas 8: „12.5x“ – ne skaičius"},
        {"date", "240305;PF-1;2;1;123456789;x;EUR;1;0;0.00;0;30;P;1;;;\r\n241341;PF-2;2;1;123456789;x;EUR;1;0;0.00;0;30;P;1;;;\r\n",
         "Neteisinga reikšmė \"241341\": failas %1, eilutė 2."},
        {"code", "240305;PF-1;2;1;12A;x;EUR;1;0;0.00;0;30;P;1;;;\r\n", "Failas %1: Eilutė 1, laukas 5: „12A“ – ne skaičius"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(file1_, c.bytes);
        exchange::RivileReadResult r;
        readAll(&r);
        EXPECT_FALSE(r.complete);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message).arg(file1_));
    }
    // A missing file.
    QFile::remove(file1_);
    // The settings still name the removed file, so this is the case of a department whose file has
    // not arrived.
    exchange::RivileReadResult r;
    readAll(&r);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.message, QString::fromUtf8(exchange::kRivileNoFile));
    // No settings.
    db::Folder::emptyTable(dataFolder(), QStringLiteral("KelbPVM.db"));
    // The file is still missing here as well, so the message also shows that absent settings are
    // reported ahead of an absent file.
    readAll(&r);
    EXPECT_EQ(r.message, QString::fromUtf8(exchange::kRivileNoSettings));
}

// Every case must end as one staged row with the reading complete; in the last three the final
// line has no line end and still counts.
TEST_F(RivileImportTest, TextFilesOfEveryKindKeptAsText) {
    const struct {
        const char *name;
        QByteArray bytes;
        const char *number;
        const char *klaida;
    } cases[] = {
        // UTF-8 read as UTF-8, Windows-1257 as Windows-1257.
        {"utf8", QStringLiteral("240305;PF-ė;2;1;123456789;x;EUR;121;0.00;18.00;21;30;P;1;;;\r\n").toUtf8(), "PF-ė", ""},
        {"cp1257", QByteArray("240305;PF-\xEB;2;1;123456789;x;EUR;121;0.00;18.00;21;30;P;1;;;\r\n"), "PF-ė", ""},
        // A name that looks like a formula or a path stays text.
        {"formula", "240305;=cmd|'/c x';2;1;123456789;x;EUR;121;0.00;18.00;21;30;P;1;;;", "=cmd|'/c x'", ""},
        {"path", "240305;../../x;2;1;123456789;x;EUR;121;0.00;18.00;21;30;P;1;;;", "../../x", ""},
        // A file cut short: its last line as far as it goes.
        {"cut", "240305;PF-9;2;1;1234", "PF-9", "Nerastas tiekėjas/pirkėjas.Nevisi laukai užpildyti."},
    };
    // In the cp1257 case the byte EB stands for "ė"; followed by ";" it is not valid UTF-8, which
    // is how the two encodings can be told apart. In the cut case the line ends within the fifth
    // value: 1234 finds no client and the later values are missing, hence two messages in one row.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(file1_, c.bytes);
        exchange::RivileReadResult r;
        const QList<QStringList> rows = readAll(&r);
        // A refused row does not make the reading incomplete, so this holds for the cut line too.
        EXPECT_TRUE(r.complete) << r.message.toStdString();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][exchange::RvDokNr], QString::fromUtf8(c.number));
        EXPECT_EQ(rows[0][exchange::RvKlaida], QString::fromUtf8(c.klaida));
    }
}

TEST_F(RivileImportTest, OnlyTheChosenDepartmentRead) {
    // Both departments get the same codes and accounts, so the rows differ by department and file
    // but not by settings.
    const QString file2 = in_.filePath(QStringLiteral("pad2.txt"));
    setting("2", file2);
    write(file1_, "240305;PF-1;2;1;123456789;x;EUR;121;0.00;18.00;21;30;P;1;;;\r\n");
    write(file2, "240305;PF-8;2;1;123456789;x;EUR;12.1;0.00;18.00;2.1;30;P;1;;;\r\n");
    // Without a department code every department in the settings is read, one row from each file.
    EXPECT_EQ(readAll().size(), 2);
    const exchange::RivileReadResult r = exchange::ReadRivileFiles(dataFolder(), *staging_, QStringLiteral("2"));
    EXPECT_TRUE(r.complete);
    const QList<QStringList> rows = staging_->rows();
    // One row, not three: the reading for department "2" replaced the two rows staged just before.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][exchange::RvDokNr], QStringLiteral("PF-8"));
    EXPECT_EQ(rows[0][exchange::RvPKodas], QStringLiteral("2"));
    // 12.1 less 2.1 must come out as the text "10", with no trace of binary rounding.
    EXPECT_EQ(rows[0][exchange::RvDSuma], QStringLiteral("10"));
}

// Follows the same five documents through each table. In the ledger PF-1, PF-2 and GR-1 put 121
// and 50 on the credit side of 4430 and 118 on its debit side, so its March turnover is 118
// against 171; account 6100 likewise gets 150 against 100.
TEST_F(RivileImportTest, DocumentsWrittenAsWorkedOutByHand) {
    write(file1_, exampleFile());
    // Created before the reading so that the statements of both the reading and the writing are
    // checked for their query plans.
    testsupport::QueryPlanCheck plan(dataFolder());
    const QList<QStringList> rows = readAll();
    // The date given here is stored as KData, apart from the document date in FaktD.
    const exchange::RivileWriteResult w =
        exchange::WriteRivileDocuments(dataFolder(), work_.path(), rows, QDate(2024, 5, 2));
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
    // Without this the check above would also pass if no statement had been watched at all.
    EXPECT_GT(plan.statements(), 0);
    // The counts take in returns: PF-1, PF-2 and GR-1 as purchases, SF-9 and SG-1 as sales. The
    // seven refused rows are not counted.
    EXPECT_EQ(w.purchases, 3);
    EXPECT_EQ(w.sales, 2);

    // Purchases: invoices first (71, 72), then the return (73); journal after 45.
    EXPECT_EQ(fields("pirkim1.db", {"FaktNr", "PKnyga", "TpKodas", "TPav", "TFaktNr", "Suma", "PVMsu", "Vsuma", "BSask",
                                    "MTerm", "FaktD", "KData", "TPoz", "PKnyg", "BuhPoz", "PKodas"}),
              joined({"70|40|5||PF-0|80|||||2024.03.01|||||1",
                           "71|46|5|UAB Rivė|PF-1|100|21|100|4430|30|2024.03.05|2024.05.02|T|T|True|1",
                           "72|47|5|UAB Rivė|PF-2|50|0|50|4430|30|2024.03.20|2024.05.02|T|T|True|1",
                           "73|48|5|UAB Rivė|GR-1|100|18|100|4430|G1|2024.03.10|2024.05.02|T|T|True|1"}));
    // Each document becomes one goods line with quantity 1, so price and sum both equal the amount
    // without VAT. PVM holds the VAT code from the settings, 1 for 18 %, and not the rate.
    EXPECT_EQ(fields("pirkim2.db", {"FaktNr", "EilNr", "PrKodas", "PrKaina", "PirkKaina", "PrSuma", "PrKiekis", "PVMsuma", "PVM"}),
              joined({"71|1|918|100|100|100|1|21|1", "72|1|900|50|50|50|1|0|0", "73|1|918|100|100|100|1|18|1"}));
    // Sapoz 1 is debit and 2 is credit. PF-1 debits 2441 with 21 and 6100 with 100 against 121 on
    // 4430; the return GR-1 has the sides exchanged, and PF-2 has no VAT line because its VAT is
    // 0.
    EXPECT_EQ(fields("pirkim3.db", {"Faktnr", "Bsask", "Sapoz", "Suma", "Pkodas", "Faktd"}),
              joined({"71|2441|1|21|1|2024.03.05", "71|4430|2|121|1|2024.03.05", "71|6100|1|100|1|2024.03.05",
                           "72|4430|2|50|1|2024.03.20", "72|6100|1|50|1|2024.03.20",
                           "73|2441|2|18|1|2024.03.10", "73|4430|1|118|1|2024.03.10", "73|6100|2|100|1|2024.03.10"}));
    // Suma in the journal includes the VAT, 121 for PF-1, whereas the invoice table keeps 100 in
    // the field of the same name.
    EXPECT_EQ(fields("pirknyg1.db", {"FaktNr", "TpKodas", "TFaktNr", "Suma", "PVMSu", "Vsuma", "BSask", "MTerm"}),
              joined({"45|||||||", "46|5|PF-1|121|21|121|4430|30", "47|5|PF-2|50|0|50|4430|30",
                           "48|5|GR-1|118|18|118|4430|G1"}));
    // Both journal lines debit, for the return too.
    EXPECT_EQ(fields("pirknyg2.db", {"Faktnr", "Bsask", "Sapoz", "Suma", "Pvm"}),
              joined({"46|2441|1|21|1", "46|6100|1|100|1", "47|6100|1|50|0", "48|2441|1|18|1", "48|6100|1|100|1"}));

    // Sales: 301 is another document's ledger operation, so 302 and 303.
    EXPECT_EQ(fields("pard1.db", {"FaktNr", "TpKodas", "DokumentoNr", "Suma", "PVMSu", "Vsuma", "BSask", "MTerm", "FaktD"}),
              joined({"300|7|SF-0|10|||||2024.02.01", "302|7|SF-9|105|5|105|2410|14|2024.03.05",
                           "303|7|SG-1|59|9|59|2410|G1|2024.04.02"}));
    // SF-9 has 5 in both PVM and PVMsuma, but by different ways: the first is the settings' code
    // for 5 %, the second the VAT amount. SG-1 tells them apart with 1 and 9.
    EXPECT_EQ(fields("pard2.db", {"FaktNr", "EilNr", "PrKodas", "Kaina", "PrSuma", "Vkaina", "Vsuma", "PrKiekis", "PVM", "PVMsuma"}),
              joined({"302|1|905|100|100|100|100|1|5|5", "303|1|918|50|50|50|50|1|1|9"}));
    // A sale debits the buyer's 2410 with the full 105 and credits VAT and income with 5 and 100;
    // for the return SG-1 all three sides are turned round.
    EXPECT_EQ(fields("pard3.db", {"FaktNr", "Bsask", "Sapoz", "Suma"}),
              joined({"302|2410|1|105", "302|4495|2|5", "302|5000|2|100", "303|2410|2|59", "303|4492|1|9",
                           "303|5000|1|50"}));

    // The ledger: one operation a document, the other one kept.
    EXPECT_EQ(fields("Buh1.db", {"Dtip", "Dnum", "Rdata", "Odata", "Koment", "Dokumentas"}),
              joined({"2|301|||kita operacija|", "2|302|2024.03.05|2024.03.05|300100200 AB Pirkėjas|SF-9",
                           "2|303|2024.04.02|2024.04.02|300100200 AB Pirkėjas|SG-1",
                           "4|46|2024.03.05|2024.03.05|123456789 UAB Rivė|PF-1",
                           "4|47|2024.03.20|2024.03.20|123456789 UAB Rivė|PF-2",
                           "4|48|2024.03.10|2024.03.10|123456789 UAB Rivė|GR-1"}));
    QStringList lines = fieldRows("buh2.db", {"Dtip", "Dnum", "Bsask", "Sapoz", "Suma", "Pkodas"});
    // Sorted because the check is about which lines exist, not the order in which the table
    // returns them.
    lines.sort();
    // Each operation balances: 2/302 has 105 debit against 5 and 100 credit. For the return, 4/48
    // credits 2441 and 6100, although its journal lines above are debits.
    EXPECT_EQ(joined(lines), joined({"2|302|2410|1|105|1", "2|302|4495|2|5|1", "2|302|5000|2|100|1", "2|303|2410|2|59|1",
                                  "2|303|4492|1|9|1", "2|303|5000|1|50|1", "4|46|2441|1|21|1", "4|46|4430|2|121|1",
                                  "4|46|6100|1|100|1", "4|47|4430|2|50|1", "4|47|6100|1|50|1", "4|48|2441|2|18|1",
                                  "4|48|4430|1|118|1", "4|48|6100|2|100|1"}));
    // Turnovers (the posting service writes the other side 0): two rows of one month and account make one.
    EXPECT_EQ(fields("dkapm.db", {"Bsask", "Data", "Pkodas", "Dsuma", "Ksuma"}),
              joined({"2410|2024.03|1|105|0", "2410|2024.04|1|0|59", "2441|2024.03|1|21|18", "4430|2024.03|1|118|171",
                           "4492|2024.04|1|9|0", "4495|2024.03|1|0|5", "5000|2024.03|1|0|100", "5000|2024.04|1|50|0",
                           "6100|2024.03|1|150|100"}));

    // Read again: the written documents are there.
    const QList<QStringList> again = readAll();
    // The file has not changed, so these five rows, staged without an error the first time, are
    // now refused purely because of what was written.
    EXPECT_EQ(again[0][exchange::RvKlaida], QStringLiteral("Jau prijungtas."));
    EXPECT_EQ(again[1][exchange::RvKlaida], QStringLiteral("Jau prijungtas."));
    EXPECT_EQ(again[2][exchange::RvKlaida], QStringLiteral("Jau prijungtas."));
    EXPECT_EQ(again[3][exchange::RvKlaida], QStringLiteral("Jau prijungtas."));
    EXPECT_EQ(again[4][exchange::RvKlaida], QStringLiteral("Jau prijungtas."));
}

TEST_F(RivileImportTest, EmptyTablesStartAtOne) {
    // Clears the numbers seeded in SetUp, the ledger's included. A highest number that does not
    // exist must count as 0, giving 1 for the first document.
    for (const QString &t : exchange::rivileWrittenTables()) db::Folder::emptyTable(dataFolder(), t);
    write(file1_, "240305;PF-1;2;1;123456789;x;EUR;121;0.00;18.00;21;30;P;1;;;\r\n"
                  "240305;SF-1;2;2;300100200;x;EUR;0;121;18.00;21;14;P;1;;;\r\n");
    const exchange::RivileWriteResult w = exchange::WriteRivileDocuments(dataFolder(), work_.path(), readAll(), QDate(2024, 5, 2));
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    // The purchase and the sale can both be number 1, since purchases and sales are numbered apart
    // and the ledger keeps them under different types, 4 and 2.
    EXPECT_EQ(fields("pirkim1.db", {"FaktNr", "PKnyga"}), joined({"1|1"}));
    EXPECT_EQ(fields("pard1.db", {"FaktNr"}), joined({"1"}));
}

TEST_F(RivileImportTest, FailureLeavesTheTablesAndTheSpareCopies) {
    write(file1_, exampleFile());
    const QList<QStringList> rows = readAll();
    const QStringList before = testsupport::TableSnapshot(dataFolder(), exchange::rivileWrittenTables());
    // The last argument is a hook the writing calls while its changes are not yet final. The
    // exception must not reach the caller: it comes back as text in error.
    const exchange::RivileWriteResult w = exchange::WriteRivileDocuments(
        dataFolder(), work_.path(), rows, QDate(2024, 5, 2), {}, [] { throw std::runtime_error("killed"); });
    EXPECT_FALSE(w.error.isEmpty());
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), exchange::rivileWrittenTables()), before);
    const QString spare = QDir(work_.path()).filePath(QStringLiteral("1"));
    // The spare copies are made before the tables change, so even a failed writing leaves the
    // earlier state in folder "1".
    EXPECT_EQ(testsupport::TableSnapshot(spare, exchange::rivileWrittenTables()), before);
    // The writing possible again afterwards.
    EXPECT_TRUE(exchange::WriteRivileDocuments(dataFolder(), work_.path(), rows, QDate(2024, 5, 2)).error.isEmpty());
    // The second writing refreshes the copies with the state it found itself, which still equals
    // before because the failed one left nothing behind.
    EXPECT_EQ(testsupport::TableSnapshot(spare, exchange::rivileWrittenTables()), before);
}

TEST_F(RivileImportTest, AnOpenTableElsewhereRefusesTheWriting) {
    write(file1_, exampleFile());
    const QList<QStringList> rows = readAll();
    const QStringList before = testsupport::TableSnapshot(dataFolder(), exchange::rivileWrittenTables());
    {
        // Held just within this block; the closing brace releases the table, and the writing after
        // it depends on that.
        testsupport::HeldTable open(dataFolder(), QStringLiteral("pard1.db"));
        const exchange::RivileWriteResult w = exchange::WriteRivileDocuments(dataFolder(), work_.path(), rows, QDate(2024, 5, 2));
        EXPECT_EQ(w.error, QString::fromUtf8(exchange::kRivileBusy));
    }
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), exchange::rivileWrittenTables()), before);
    // The refusal comes before the spare copies are made, so a busy table cannot replace earlier
    // copies with new ones.
    EXPECT_FALSE(QDir(work_.path()).exists(QStringLiteral("1")));
    // Closed again: the tables are free.
    EXPECT_TRUE(exchange::WriteRivileDocuments(dataFolder(), work_.path(), rows, QDate(2024, 5, 2)).error.isEmpty());
}

TEST_F(RivileImportTest, NothingToWrite) {
    // The single line is refused for its rate "18", so there are rows but none that may be
    // written, which is reported as an error and not as a success with zero documents.
    write(file1_, "240305;PF-3;2;1;123456789;x;EUR;10;0;18;1;30;P;1;;;\r\n");
    EXPECT_EQ(exchange::WriteRivileDocuments(dataFolder(), work_.path(), readAll(), QDate(2024, 5, 2)).error,
              QString::fromUtf8(exchange::kRivileNothing));
}

// What the writing stores, every field with its blanks, as the golden file
// holds it: the worked example's documents and a second department whose
// rows share accounts and months with them.
TEST_F(RivileImportTest, StoredRowsOfAWritingKeepTheirForm) {
    // Pins the clock so that nothing taken from it can make the stored rows differ from the golden
    // file between runs.
    core::setClock(QDateTime(QDate(2024, 5, 2), QTime(9, 0)));
    const QString file2 = in_.filePath(QStringLiteral("pad2.txt"));
    setting("2", file2);
    write(file1_, exampleFile());
    // Without VAT these are 100, 50, 20 and 7. They fall in March and April like the first
    // department's documents and use the same accounts, so the turnovers must be kept apart by
    // department code.
    write(file2, "240306;PF-21;2;1;123456789;x;EUR;121;0;18.00;21;30;P;1;;;\r\n"
                 "240306;PF-22;2;1;123456789;x;EUR;60.5;0;18.00;10.5;30;P;1;;;\r\n"
                 "240307;SF-21;2;2;300100200;x;EUR;0;24.2;18.00;4.2;14;P;1;;;\r\n"
                 "240412;SF-22;2;2;300100200;x;EUR;0;7;0.00;0;14;P;1;;;\r\n");
    const exchange::RivileWriteResult w =
        exchange::WriteRivileDocuments(dataFolder(), work_.path(), readAll(), QDate(2024, 5, 2));
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    // Five documents from the first file and four from the second.
    EXPECT_EQ(w.purchases + w.sales, 9);
    QStringList tables = exchange::rivileWrittenTables();
    // These two are not among the tables the writing reports as its own, yet the golden file
    // covers them too; SetUp emptied them.
    tables << QStringLiteral("bh1.db") << QStringLiteral("bh2.db");
    testsupport::expectMatchesGolden(testsupport::StoredRows(dataFolder(), tables),
                                     QStringLiteral("exchange/stored_rows_rivile.txt"));
}

// Every bad amount stops the reading with the file, line and field named;
// nothing is written. A row refused by the reading (an empty amount leaves
// it incomplete) is not written either.
TEST_F(RivileImportTest, BadAmountsStopTheReadingWithTheLineNamed) {
    // The 8 is the amount's place counted from 1, the same number the error message gives.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(8, {true, true, true});
    cases += testsupport::DamagedLineCases(7, 6);
    // The 1 and "8" are the line and the field where the bad amount stands, and the tables listed
    // are those that must stay as they were.
    testsupport::ExpectBadInputs({dataFolder(), exchange::rivileWrittenTables(), 1, QStringLiteral("8")}, cases,
                                 [&](const testsupport::BadInputCase &c, int i) {
        // Each case has its own number, PF-100, PF-101 and so on, so no case can be refused as a
        // document already there because of another.
        QStringList fields = QStringLiteral("240305;PF-%1;2;1;123456789;x;EUR;121,00;0.00;18.00;21.00;30;P;1;;;").arg(100 + i)
                                 .split(u';');
        // The text ends with ";", so split gives a seventeenth, empty part. It is dropped so that
        // a case changes the sixteen real values, and the ";" is put back when the line is
        // written.
        fields.removeLast();
        c.change(fields);
        QByteArray bytes;
        // Blank lines are skipped but counted, so they move the line number that the message must
        // name.
        for (int k = 0; k < c.blankLinesBefore; ++k) bytes += "\r\n";
        write(file1_, bytes + fields.join(u';').toUtf8() + ";\r\n");
        exchange::RivileReadResult r;
        const QList<QStringList> rows = readAll(&r);
        // Collects all a user would be told: the reading's message, then each refused row with its
        // line number, then the writing's error.
        QStringList protocol{r.message};
        for (const QStringList &row : rows)
            if (!row[exchange::RvKlaida].isEmpty())
                protocol << QStringLiteral("%1 eilutė: %2").arg(row[exchange::RvIrasoNr], row[exchange::RvKlaida]);
        // A stopped reading is not passed on to the writing, because the rows staged up to that
        // point would be an incomplete file.
        if (r.complete) {
            const exchange::RivileWriteResult w =
                exchange::WriteRivileDocuments(dataFolder(), work_.path(), rows, QDate(2024, 5, 2));
            if (!w.error.isEmpty()) protocol << w.error;
        }
        return protocol;
    });
}

}  // namespace
