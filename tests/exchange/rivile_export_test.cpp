// The sales export to Rivilė: the period's invoices (of one client when one
// is typed, the code bound) listed in a work table of the list's own, dropped
// with it; the ticked ones still in the data written in the four partner
// formats, against golden files worked out line by line: the I06/I07 file,
// one short file per invoice with its twin, the full file with mark-up and
// the "<fakturos>" file in ISO-8859-13; bad paths write nothing; every
// statement on an index.
#include "exchange/exports/rivile_export.h"

#include "core/error_messages.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testsupport::InsertRow;

// Seeds four invoices that differ in VAT kind, currency, payment term and missing reference rows,
// and drives RivileSalesExport over them. Select fills the list's work table, ticks and the shown
// rows narrow it, and ReadTicked or Export then reads the invoices afresh from the company's data,
// so Select has to come first. Exported files go to out_ and are compared byte for byte with the
// golden files, which depend on the rows seeded here and on the fixed values of format(). The
// pricing, due date and naming rules are tested apart, on structures filled by hand.
class RivileExportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        for (const char *t : {"pard1.db", "pard2.db", "pirktiek.db", "mter.db", "tiekpadal.db", "prekes.db", "pvm.db",
                              "valiuta.db"})
            db::Folder::emptyTable(dataFolder(), QLatin1String(t));
        // The small first letter matters for the sort by name, and the "&" and "<" for the
        // escaping in the written files.
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 10}, {"TPav", "delta & <Co>"}, {"Ikodas", "111"}});
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 11}, {"TPav", "Beta"}});
        InsertRow(dataFolder(), "tiekpadal.db", {{"TpKodas", 10}, {"PadalKodas", 5}, {"ImKodas", "D5"}});
        InsertRow(dataFolder(), "mter.db", {{"Kodas", "K30"}, {"Tipas", "P"}, {"Dienos", 30}});
        // The term's type is a small "g" here and a capital "G" in the rules test; both letters
        // are in use in the tests.
        InsertRow(dataFolder(), "mter.db", {{"Kodas", "G1"}, {"Tipas", "g"}, {"Dienos", 10}});
        InsertRow(dataFolder(), "valiuta.db", {{"Kodas", 2}, {"Zenklas", "USD"}});
        InsertRow(dataFolder(), "valiuta.db", {{"Kodas", 3}});
        // Code 1 has its rate in PVMPr1 and marks prices without VAT; code 2 has it in PVMPr2 and
        // marks prices that contain VAT.
        InsertRow(dataFolder(), "pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        InsertRow(dataFolder(), "pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0}, {"PVMPr2", 21}});
        InsertRow(dataFolder(), "prekes.db", {{"PrKodas", 100}, {"PrPav", "Duona"}, {"Vienet", "vnt"},
                                              {"Artikulas", "ART-100"}, {"Muitas", 1.5}});
        InsertRow(dataFolder(), "prekes.db", {{"PrKodas", 200}, {"PrPav", "Pienas"}, {"Vienet", "l"}});
        // 1: net code 1, 10 × 10.00 + 21.00 VAT, term of 30 days, client department 5.
        InsertRow(dataFolder(), "pard1.db",
                  {{"FaktNr", 1}, {"DokumentoNr", "SF-1"}, {"FaktD", "2013.01.15"}, {"TpKodas", 10}, {"TpPadalinys", 5},
                   {"MTerm", "K30"}, {"Vkursas", 1.0}, {"Suma", 121.0}, {"Vsuma", 121.0}, {"PVMSu", 21.0},
                   {"BSask", "2410"}, {"Tekstas", "Ačiū"}, {"PKodas", 3}, {"Agentas", 7}, {"TPav", "x"}});
        line(1, 1, 100, 10.0, 10.0, 0, 10.0, 100.0, 100.0, 1, 21.0, 6.5);
        // 2: Tipas "g", in dollars, no printed number: a gross line without
        // quantity, an unknown goods code under an unknown VAT code, a gross line.
        InsertRow(dataFolder(), "pard1.db",
                  {{"FaktNr", 2}, {"FaktD", "2013.01.20"}, {"TpKodas", 11}, {"Tipas", "g"}, {"VKodas", 2},
                   {"Vkursas", 1.2345}, {"Suma", 50.0}, {"Vsuma", 40.5}, {"PVMSu", 8.68}, {"PKodas", 3}});
        // Quantity and sums are zero here, so a unit price cannot be had by dividing the sum by
        // the quantity.
        line(2, 1, 200, 12.10, 12.10, -10, 0, 0, 0, 2, 0, 0);
        line(2, 2, 999, 5.0, 5.0, 0, 2.4, 12.0, 12.0, 9, 0, 0);
        // A price with VAT inside: 2 × 12.10 = 24.20, of which 4.20 is VAT, leaving 20.00 net.
        line(2, 3, 100, 12.10, 12.10, 0, 2.0, 24.2, 24.2, 2, 4.2, 0);
        // 3: a "G" term, a currency without sign, a client not in the data, no lines.
        InsertRow(dataFolder(), "pard1.db",
                  {{"FaktNr", 3}, {"FaktD", "2013.01.25"}, {"TpKodas", 99}, {"TPav", "alfa"}, {"MTerm", "G1"},
                   {"VKodas", 3}, {"Tekstas", "„Žalias“ & <Co>"}, {"PKodas", 3}});
        // 4: after the period.
        InsertRow(dataFolder(), "pard1.db", {{"FaktNr", 4}, {"FaktD", "2013.02.05"}, {"TpKodas", 10}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // The sums are stored as passed and not worked out from price and quantity, so a caller has to
    // keep them consistent itself. The department is 3 on all lines, like that of the invoices 1
    // to 3.
    void line(int invoice, int nr, int goods, double kaina, double vkaina, double proc, double quantity, double sum,
              double vsum, int vat, double vatSum, double cost) {
        InsertRow(dataFolder(), "pard2.db",
                  {{"FaktNr", invoice}, {"EilNr", nr}, {"PrKodas", goods}, {"PKodas", 3}, {"Kaina", kaina},
                   {"Vkaina", vkaina}, {"Proc", proc}, {"PrKiekis", quantity}, {"PrSuma", sum}, {"Vsuma", vsum},
                   {"PVM", vat}, {"PVMsuma", vatSum}, {"Savik", cost}});
    }
    // The time is a fixed text, since a real clock would make the golden files differ from run to
    // run. The decimals for price, quantity and cost are all different, so a swap of two of them
    // shows. The debt account 2411 likewise differs from the 2410 that invoice 1 carries itself.
    static exchange::RivileFormat format() {
        exchange::RivileFormat f;
        f.companyCode = QStringLiteral("123456789");
        f.companyName = QStringLiteral("UAB „Žalias“ & Co");
        f.companyAddress = QStringLiteral("Vilnius");
        f.priceDecimals = 2;
        f.quantityDecimals = 3;
        f.costDecimals = 4;
        f.now = QStringLiteral("2024.03.31 10:20:30");
        f.baseCurrencyCode = QStringLiteral("EUR");
        f.debtAccount = QStringLiteral("2411");
        return f;
    }
    // The golden files are looked for beside the test program, not in the source tree. A missing
    // one fails here by name and then gives empty bytes.
    static QByteArray golden(const char *name) {
        QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/exchange/") + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }
    // A file that cannot be opened reads as empty, so comparing with empty bytes does not prove
    // that the file exists.
    static QByteArray read(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString out(const char *name) const { return QDir(out_.path()).filePath(QLatin1String(name)); }
    QTemporaryDir work_;
    QTemporaryDir out_;
};

// Reduces list rows to their invoice numbers in the order given, so that one comparison checks
// both the selection and the sorting. The overload below does the same for the invoices read for
// export.
QList<int> numbers(const QList<exchange::RivileListRow> &rows) {
    QList<int> out;
    for (const exchange::RivileListRow &r : rows) out << r.Faktnr;
    return out;
}

QList<int> numbers(const QList<exchange::RivileInvoice> &invoices) {
    QList<int> out;
    for (const exchange::RivileInvoice &i : invoices) out << i.FaktNr;
    return out;
}

TEST_F(RivileExportTest, ThePeriodOrOneClientIsListedTickedInAWorkTableOfItsOwn) {
    // The name is kept outside the block so that the table can still be looked for once the list
    // object is gone.
    QString table;
    {
        exchange::RivileSalesExport list(dataFolder(), work_.path());
        table = list.workTable();
        EXPECT_TRUE(table.startsWith(QStringLiteral("PardFaktur")));
        EXPECT_TRUE(db::Folder::tableExists(work_.path(), table));
        {
            // The check covers the statements run while it lives, so it is opened closely around
            // the selection.
            testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
            EXPECT_EQ(list.Select(QStringLiteral("2013.01.01"), QStringLiteral("2013.01.31"), QString()), 3);
            EXPECT_THAT(plans.violations(), testing::IsEmpty());
            // Without this, a check that saw no statement at all would also report no violations
            // and pass.
            EXPECT_GT(plans.statements(), 0);
        }
        const QList<exchange::RivileListRow> rows = list.rows();
        ASSERT_EQ(numbers(rows), (QList<int>{1, 2, 3}));
        // The client's name, or the invoice's own when the client is gone.
        EXPECT_EQ(rows.at(0).TPav, QStringLiteral("delta & <Co>"));
        // Client 99 is not among the clients, so the name typed on the invoice is shown. For
        // invoice 1 the client's name wins over the "x" stored on it.
        EXPECT_EQ(rows.at(2).TPav, QStringLiteral("alfa"));
        EXPECT_EQ(rows.at(0).Faktd, QStringLiteral("2013.01.15"));
        EXPECT_DOUBLE_EQ(rows.at(0).Suma, 121.0);
        // This is the invoice's own department, 3, and not the client's department 5.
        EXPECT_EQ(rows.at(0).Padalinys, 3);
        for (const exchange::RivileListRow &r : rows) EXPECT_TRUE(r.Tvirtinti);
        // By name without regard to case: alfa, Beta, delta.
        EXPECT_EQ(numbers(list.rows(1)), (QList<int>{3, 2, 1}));

        // One client; then all again; a second selection replaces the first.
        {
            testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
            // Spaces around the typed client code are ignored, so " 10 " selects client 10 and
            // finds its one invoice in January.
            EXPECT_EQ(list.Select(QStringLiteral("2013.01.01"), QStringLiteral("2013.01.31"), QStringLiteral(" 10 ")), 1);
            EXPECT_THAT(plans.violations(), testing::IsEmpty());
        }
        EXPECT_EQ(numbers(list.rows()), (QList<int>{1}));
        // The longer period takes in invoice 4 of 2013.02.05. The count is 4 and not 5, since the
        // row of the previous selection is gone.
        EXPECT_EQ(list.Select(QStringLiteral("2013.01.01"), QStringLiteral("2013.02.28"), QString()), 4);
        // A typed condition is no number: refused before anything is read, the list kept.
        for (const char *typed : {"5 or 1=1", "10)", "1e3", "99999999999"}) {
            SCOPED_TRACE(typed);
            // The last value is made of digits alone but is too large for an int, so it is refused
            // like the others.
            EXPECT_THROW(list.Select(QStringLiteral("2013.01.01"), QStringLiteral("2013.01.31"), QLatin1String(typed)),
                         core::ConvertError);
            // The rows of the last good selection are still there, so a refused code must be
            // caught before the work table is emptied.
            EXPECT_EQ(list.rowCount(), 4);
        }
    }
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), table));
}

TEST_F(RivileExportTest, TheTickedInvoicesStillThereAreReadInListOrder) {
    exchange::RivileSalesExport list(dataFolder(), work_.path());
    list.Select(QStringLiteral("2013.01.01"), QStringLiteral("2013.01.31"), QString());
    {
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
        const QList<exchange::RivileInvoice> all = list.ReadTicked();
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        ASSERT_EQ(numbers(all), (QList<int>{1, 2, 3}));
        // The three lines of invoice 2 come with it, and invoice 3 is read although it has none.
        EXPECT_EQ(all.at(1).lines.size(), 3);
        EXPECT_TRUE(all.at(2).lines.isEmpty());
        // The second line has goods 999 and VAT code 9, neither of which exists. It is kept, with
        // both flags false, rather than dropped from the invoice.
        EXPECT_FALSE(all.at(1).lines.at(1).goodsFound);
        EXPECT_FALSE(all.at(1).lines.at(1).vatFound);
    }
    // The argument is the same sort choice as in rows(1), so the export can follow the order seen
    // in the list.
    EXPECT_EQ(numbers(list.ReadTicked(1)), (QList<int>{3, 2, 1}));
    const QList<exchange::RivileListRow> rows = list.rows();
    // Ticks go by the Nr of the list row, not by the invoice number.
    list.setTicked(rows.at(0).Nr, false);
    // Invoice 2 deleted after the selection: skipped.
    db::Query(dataFolder()).exec(QStringLiteral("DELETE FROM %1 WHERE FaktNr = 2")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("pard1.db"))));
    // Invoice 1 is unticked and 2 is deleted, which leaves 3.
    EXPECT_EQ(numbers(list.ReadTicked()), (QList<int>{3}));
    list.setAllTicked(true);
    // Ticking everything does not bring invoice 2 back: its row is still in the list, but there is
    // no invoice behind it to read.
    EXPECT_EQ(numbers(list.ReadTicked()), (QList<int>{1, 3}));
    // A filter leaves row 3 alone: ticks and exports go to it only.
    list.setShownRows({rows.at(2).Nr}, true);
    list.setAllTicked(false);
    EXPECT_TRUE(list.ReadTicked().isEmpty());
    // With the filter off, invoice 1 proves still ticked: the untick did not reach the hidden
    // rows.
    list.setShownRows({}, false);
    EXPECT_EQ(numbers(list.ReadTicked()), (QList<int>{1}));
}

TEST_F(RivileExportTest, TheFourFormatsMatchTheirGoldenFiles) {
    exchange::RivileSalesExport list(dataFolder(), work_.path());
    list.Select(QStringLiteral("2013.01.01"), QStringLiteral("2013.01.31"), QString());

    exchange::RivileExportResult r = list.Export(exchange::RivileFormatKind::I06, out("riv.txt"), 0, format());
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.message, QStringLiteral("Eksporto failas suformuotas."));
    EXPECT_EQ(r.files, QStringList{out("riv.txt")});
    EXPECT_EQ(read(out("riv.txt")), golden("rivile_i06.txt"));

    // One short file per invoice, named by the internal number, with its CR LF twin.
    r = list.Export(exchange::RivileFormatKind::Rukmena, out("R.xml"), 0, format());
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.message, QStringLiteral("Eksporto failas suformuotas."));
    // The extension of the given path is dropped and the invoice number put in brackets. Invoice 1
    // has the printed number SF-1, yet its files are named R(1).
    EXPECT_EQ(r.files, (QStringList{out("R(1).TXT"), out("R(1).XML"), out("R(2).TXT"), out("R(2).XML"),
                                    out("R(3).TXT"), out("R(3).XML")}));
    EXPECT_EQ(read(out("R(2).XML")), golden("rivile_rukmena_2.xml"));
    // The golden file holds bare LF line ends. Had it CR LF already, this replacement would double
    // the CR and the comparison would fail.
    QByteArray crlf = golden("rivile_rukmena_2.xml");
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(read(out("R(2).TXT")), crlf);

    // The full file of invoice 1 alone (the others unticked).
    const QList<exchange::RivileListRow> rows = list.rows();
    list.setTicked(rows.at(1).Nr, false);
    list.setTicked(rows.at(2).Nr, false);
    // Mark-up is switched on in a separate format object; the exports after this one use a fresh
    // format() without it.
    exchange::RivileFormat marked = format();
    marked.markUp = true;
    r = list.Export(exchange::RivileFormatKind::Zelvora, out("z.txt"), 0, marked);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(read(out("z.txt")), golden("rivile_zelvora_1.txt"));

    // "<fakturos>": a path without an extension is the base name whole.
    list.setAllTicked(true);
    r = list.Export(exchange::RivileFormatKind::DovaltPlius, out("dov"), 0, format());
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.message, QStringLiteral("Eksporto failas suformuotas."));
    // All ticked invoices go into one pair of files here, unlike the short format with its pair
    // per invoice.
    EXPECT_EQ(r.files, (QStringList{out("dov.TXT"), out("dov.XML")}));
    const QByteArray xml = read(out("dov.XML"));
    EXPECT_EQ(xml, golden("rivile_dovalt.xml"));
    // In ISO-8859-13 the opening quote is A5, the letter Ž is DE and the closing quote is B4. The
    // literal is split after \xDE because the "a" that follows is a hex digit and would be taken
    // into the escape.
    EXPECT_TRUE(xml.contains("<komentaras>\xA5\xDE" "alias\xB4 &amp; &lt;Co&gt;</komentaras>"));
    // The twin is expected from the file just read, which was already compared with the golden
    // one.
    crlf = xml;
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(read(out("dov.TXT")), crlf);

    // Unticked all: the I06 file is written empty, still reported.
    list.setAllTicked(false);
    r = list.Export(exchange::RivileFormatKind::I06, out("riv.txt"), 0, format());
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.message, QStringLiteral("Eksporto failas suformuotas."));
    // The earlier export left content in this file, so it must have been replaced by an empty one.
    // Existence is checked apart because read() also gives empty bytes for a missing file.
    EXPECT_TRUE(QFileInfo::exists(out("riv.txt")));
    EXPECT_EQ(read(out("riv.txt")), QByteArray());
}

TEST_F(RivileExportTest, ABadPathOrAnEmptyListWritesNothing) {
    exchange::RivileSalesExport list(dataFolder(), work_.path());
    const QString bad = QStringLiteral("Klaidingas eksporto failo adresas.");
    // The list is still empty: a good path does nothing, a bad one says so.
    exchange::RivileExportResult r = list.Export(exchange::RivileFormatKind::I06, out("a.txt"), 0, format());
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.message.isEmpty());
    list.Select(QStringLiteral("2013.01.01"), QStringLiteral("2013.01.31"), QString());
    // The refused paths are an empty one, one of spaces, one in a folder that does not exist, one
    // inside the company's data folder and one that names a folder without a file.
    for (const QString &path : {QString(), QStringLiteral("   "), out("missing/a.txt"),
                                QDir(dataFolder()).filePath(QStringLiteral("a.txt")), out_.path() + QLatin1Char('/')}) {
        SCOPED_TRACE(path.toStdString());
        for (const auto kind : {exchange::RivileFormatKind::I06, exchange::RivileFormatKind::Rukmena,
                                exchange::RivileFormatKind::Zelvora, exchange::RivileFormatKind::DovaltPlius}) {
            r = list.Export(kind, path, 0, format());
            EXPECT_FALSE(r.written);
            EXPECT_EQ(r.message, bad);
        }
    }
    // This has to stay ahead of the exports below, which do leave files in the folder.
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(dataFolder()).filePath(QStringLiteral("a.txt"))));
    // A bare name goes into the work folder.
    r = list.Export(exchange::RivileFormatKind::I06, QStringLiteral("bare.txt"), 0, format());
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.files, QStringList{QDir(work_.path()).filePath(QStringLiteral("bare.txt"))});
    // A folder standing where the file should be: refused, said, nothing replaced.
    QDir(out_.path()).mkdir(QStringLiteral("taken.txt"));
    r = list.Export(exchange::RivileFormatKind::Zelvora, out("taken.txt"), 0, format());
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_TRUE(QFileInfo(out("taken.txt")).isDir());
    // The second short file cannot be written: said with its name, the run
    // stops there, the first one stays.
    QDir(out_.path()).mkdir(QStringLiteral("R(2).XML"));
    r = list.Export(exchange::RivileFormatKind::Rukmena, out("R.xml"), 0, format());
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.message, QStringLiteral("Byla jau atidaryta !!!\r\n") + out("R(2).XML"));
    // The result lists the complete pair of invoice 1 and nothing of invoice 2, so a caller can
    // tell what was finished even when written is false.
    EXPECT_EQ(r.files, (QStringList{out("R(1).TXT"), out("R(1).XML")}));
    EXPECT_FALSE(QFileInfo::exists(out("R(3).XML")));
}

// The shared rules on single lines and invoices, worked out by hand.
TEST(RivileRules, PricesCreditDueDatesAndMarkUp) {
    // Net code: gross is (100 + 21) / 10 = 12.1. Gross code: net is (24.2 − 4.2) / 2 = 10. For an
    // unknown code the rates 5 and 9 are ignored, the rate is 0 and both prices are equal. A
    // quantity of 0.00009 counts as none, and the price that would need a division is then 0.
    struct Case {
        const char *name;
        bool vatFound;
        double pvmpr1, pvmpr2, kaina, quantity, sum, vat;
        double rate, net, gross, netSum;
    } cases[] = {
        {"net code", true, 21, 0, 10, 10, 100, 21, 21, 10, 12.1, 100},
        {"gross code", true, 0, 21, 12.1, 2, 24.2, 4.2, 21, 10, 12.1, 20},
        {"unknown code", false, 5, 9, 5, 2, 10, 0, 0, 5, 5, 10},
        {"net, no quantity", true, 21, 0, 10, 0, 0, 0, 21, 10, 0, 0},
        {"gross, no quantity", true, 0, 21, 12.1, 0.00009, 0, 0, 21, 0, 12.1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exchange::RivileLine l;
        l.vatFound = c.vatFound;
        l.Pvmpr1 = c.pvmpr1;
        l.Pvmpr2 = c.pvmpr2;
        l.Kaina = c.kaina;
        l.PrKiekis = c.quantity;
        l.PrSuma = c.sum;
        l.PVMsuma = c.vat;
        const exchange::RivileLinePrices p = exchange::RivileLinePricing(l);
        EXPECT_DOUBLE_EQ(p.rate, c.rate);
        EXPECT_NEAR(p.net, c.net, 1e-9);
        EXPECT_NEAR(p.gross, c.gross, 1e-9);
        EXPECT_NEAR(p.netSum, c.netSum, 1e-9);
    }

    exchange::RivileInvoice inv;
    inv.FaktNr = 8;
    inv.FaktD = QStringLiteral("2013.01.15");
    EXPECT_FALSE(exchange::RivileOnCredit(inv));
    inv.Tipas = QStringLiteral("g");
    EXPECT_TRUE(exchange::RivileOnCredit(inv));
    // The type is cleared so that the next answer rests on the payment term alone; either of the
    // two is enough for credit.
    inv.Tipas.clear();
    inv.termFound = true;
    inv.termType = QStringLiteral("G");
    inv.termDays = 30;
    EXPECT_TRUE(exchange::RivileOnCredit(inv));
    // Thirty days from 15 January: 16 to the end of the month and 14 more give 14 February.
    EXPECT_EQ(exchange::RivileDueDate(inv), QStringLiteral("2013.02.14"));
    // There is no printed number on this invoice, so the internal number 8 stands in.
    EXPECT_EQ(exchange::RivileDocumentNumber(inv), QStringLiteral("8"));

    // Mark-up on, −10 %: 100 → 90 in the price form, the discount 10.00.
    exchange::RivileLine l;
    l.goodsFound = true;
    l.PrKodas = 5;
    l.Vkaina = 100;
    l.Vsuma = 200;
    l.PrSuma = 200;
    l.Kaina = 100;
    l.PrKiekis = 2;
    l.Proc = -10;
    inv.lines = {l};
    exchange::RivileFormat f;
    f.markUp = true;
    // A comma instead of the default separator, which the expected "90,00" depends on.
    f.separator = QLatin1Char(',');
    const QByteArray z = exchange::ZelvoraBytes({inv}, f);
    EXPECT_TRUE(z.contains("<I07_VAL_KAINA>90,00</I07_VAL_KAINA>\r\n"));
    // The discount also applies to the sum, 200 − 10 % = 180, while the discount itself is given
    // per unit: 100 − 90 = 10.
    EXPECT_TRUE(z.contains("<I07_SUMA_VAL>180,00</I07_SUMA_VAL>\r\n"));
    EXPECT_TRUE(z.contains("<I07_NUOLAIDA>10,00</I07_NUOLAIDA>\r\n"));
    EXPECT_TRUE(z.contains("<I07_SUMA>180,00</I07_SUMA>\r\n"));
    EXPECT_TRUE(z.contains("<I06_OP_TIP>52</I06_OP_TIP>\r\n"));
    EXPECT_TRUE(z.contains("<I07_PAR_KAINA_N></I07_PAR_KAINA_N>\r\n"));
    f.markUp = false;
    // With mark-up off the price stays at 100 although the line still has Proc −10.
    EXPECT_TRUE(exchange::ZelvoraBytes({inv}, f).contains("<I07_VAL_KAINA>100,00</I07_VAL_KAINA>\r\n"));
    // Rukmena rounds the quantity to whole units.
    inv.lines[0].PrKiekis = 2.6;
    // 2.6 becomes 3. The line ends in a bare LF here, while the full format above ends its lines
    // in CR LF.
    EXPECT_TRUE(exchange::RukmenaXml(inv, f).contains("<I07_KIEKIS>3</I07_KIEKIS>\n"));

    EXPECT_EQ(exchange::RivileBaseName(QStringLiteral("/e/R.xml")), QStringLiteral("/e/R"));
    // A dot in a folder name is not taken for an extension. With several dots in the file name,
    // just the last part is cut, so R.a.html gives R.a.
    EXPECT_EQ(exchange::RivileBaseName(QStringLiteral("/e.d/R")), QStringLiteral("/e.d/R"));
    EXPECT_EQ(exchange::RivileBaseName(QStringLiteral("/e/R.a.html")), QStringLiteral("/e/R.a"));
}

}  // namespace
