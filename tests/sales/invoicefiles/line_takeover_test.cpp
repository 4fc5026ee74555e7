// Lines taken over into an open sales invoice: each source's amounts worked
// out by hand, the goods not found listed, the VAT code swap, the client
// discount, the card cost, the all-or-nothing run and the production
// documents.
#include "sales/invoice_fixture.h"

#include "core/company_settings.h"
#include "platform/excel/workbook.h"
#include "sales/invoice/invoice_model.h"
#include "sales/takeover/line_takeover.h"
#include "support/dbf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using sales::InvoiceModel;
using sales::LineRow;
using namespace sales::takeover;

// Data for lines taken into a real invoice model over tables in a data folder. The goods overlap
// on purpose: "123" is the article of goods 102 and also the code of goods 123, so a test can tell
// which of the two was looked up first.
class TakeOverTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // The goods below point to this shelf by LNr 1 and take their accounts from it: 5000, 6000
        // and 2040.
        addRow("Lentyna.db", {{"Lnr", 1}, {"LPav", "Maistas"}, {"PardSa", "5000"}, {"PardSvk", "6000"},
                              {"PirkSa", "2040"}, {"NurasMetodas", 1}});
        for (const char *a : {"5000", "6000", "2040", "2410", "4492"}) addRow("SASK.DB", {{"BSASK", a}});
        // PVMPr1 is a percent added to the price, PVMPr2 one contained in it. Codes 1 and 3 are
        // thus the same 21 % in the two forms, which the swap of codes needs; code 2 has no such
        // partner.
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        addRow("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0}, {"PVMPr2", 9}});
        addRow("pvm.db", {{"PVMKod", 3}, {"PVMPr1", 0}, {"PVMPr2", 21}});
        goods(101, "Kava", 2.50, 3.03, 1.80, "A-101");
        goods(102, "Arbata", 4.00, 4.84, 3.00, "123");
        goods(123, "Cukrus", 1.00, 1.21, 0.70, "C-123");
        goods(1234, "Pienas", 1.00, 1.21, 0.50, "P-1234");
        // Client 5 brings a discount of 5 % and the company code that one test uses as a file
        // name.
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Penki"}, {"Pnuol", 5.0}, {"Ikodas", "300123456"}});
        // The settings are shared by the whole program, so the value is kept here and put back in
        // TearDown, which runs after a failed check too. Otherwise the write-off method set by one
        // test would reach the next.
        savedPardNur_ = core::companySettings().company.PardNur;
    }
    void TearDown() override {
        core::companySettings().company.PardNur = savedPardNur_;
        InvoiceFixture::TearDown();
    }
    // Adds goods on shelf 1 with VAT code 1. The card cost is the last figure before the article
    // and is a price of its own, apart from the two sale prices.
    void goods(int code, const char *name, double rkaina, double withVat, double card, const char *article) {
        addRow("prekes.db", {{"PrKodas", code}, {"PrPav", name}, {"Vienet", "vnt"}, {"LNr", 1}, {"PVMKodas", 1},
                             {"RKaina", rkaina}, {"KainaSuPVM", withVat}, {"Kaina", card}, {"Artikulas", article}});
    }
    // A new invoice of department 1 with the program's own services, so prices, accounts and
    // totals go through the real computation. The lines take the department from this header,
    // except those from production documents.
    std::unique_ptr<InvoiceModel> invoice() {
        auto m = std::make_unique<InvoiceModel>(dataFolder(), work_.path(), pdbPath());
        m->services = sales::ProgramInvoiceServices(*m);
        m->NewInvoice();
        m->header.PKodas = 1;
        return m;
    }
    // Writes the lines with the line ends of a register file. The text goes out as Latin-1, so it
    // must not hold Lithuanian letters.
    QString file(const QString &name, const QStringList &lines) {
        const QString path = QDir(work_.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString &l : lines) f.write(l.toLatin1() + "\r\n");
        return path;
    }
    // The register's table has no price field, only quantity and total, which is why the take-over
    // has to work the price out.
    QString datecs(const QList<testsupport::DbfRecord> &records) {
        const QString path = QDir(work_.path()).filePath("kasa.dbf");
        EXPECT_TRUE(testsupport::WriteDbf(
            path, {{"Code", 'N', 10}, {"Quantity", 'N', 12, 3}, {"Totalvalue", 'N', 12, 2}}, records));
        return path;
    }
    // The write-off method as it was before the test.
    QString savedPardNur_;
};

TEST_F(TakeOverTest, DatecsRecordsPricedBySumOverQuantity) {
    auto m = invoice();
    ModelHost host(*m);
    // 12.10 / 4 = 3.025 -> 3.03; the sum stays the register's 12.10 (3.03 x 4
    // = 12.12 lies within the line computation's 0.03 of it). A zero quantity
    // gives price 0.
    const Outcome o = TakeOverFile(*m, host, Source::Datecs,
                                   datecs({{{101, 4.0, 12.10}}, {{999, 1.0, 1.0}}, {{102, 0.0, 5.00}}}));
    EXPECT_TRUE(o.error.isEmpty());
    // The unknown 999 gives no line, only an entry in the list; the lines before and after it are
    // still taken.
    EXPECT_EQ(o.appended, 2);
    EXPECT_EQ(o.unknown, QStringList{"999"});
    EXPECT_FALSE(o.close);  // a code was not found: the dialog stays with its list
    const QList<LineRow> l = m->lines();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Kodas, 101);
    EXPECT_EQ(l[0].Pavadinimas, "Kava");
    EXPECT_DOUBLE_EQ(l[0].Kaina, 3.03);
    EXPECT_DOUBLE_EQ(l[0].Kiekis, 4);
    EXPECT_DOUBLE_EQ(l[0].Suma, 12.10);
    EXPECT_EQ(l[0].SasP, "5000");
    EXPECT_EQ(l[0].SasD, "6000");
    // The department comes from the invoice header, not from the file.
    EXPECT_EQ(l[0].Pkodas, 1);
    EXPECT_DOUBLE_EQ(l[1].Kaina, 0);
    // The sum of the file stands even where quantity 0 leaves no price to multiply, and it counts
    // in the totals below.
    EXPECT_DOUBLE_EQ(l[1].Suma, 5.00);
    // Totals once at the end: 12.10 + 5.00 without VAT, 21 % added: 3.59.
    EXPECT_NEAR(m->totals.net, 17.10, 0.001);
    EXPECT_NEAR(m->totals.vat, 3.59, 0.001);
    EXPECT_TRUE(m->changed);
}

TEST_F(TakeOverTest, EveryLineFoundClosesTheDialog) {
    auto m = invoice();
    ModelHost host(*m);
    const Outcome o = TakeOverFile(*m, host, Source::UvsCash, file("uvs.txt", {"101,x,3,4,12,", "102,x,4,1,4,"}));
    // Compare the test above: nothing is unknown here, so the dialog has nothing left to show.
    EXPECT_TRUE(o.close);
    EXPECT_EQ(o.appended, 2);
    EXPECT_DOUBLE_EQ(m->lines()[0].Kaina, 3);
    EXPECT_DOUBLE_EQ(m->lines()[0].Suma, 12);
}

// The take-over's line is the line a user types: code, then quantity, price
// and sum, recomputed.
TEST_F(TakeOverTest, AnAppendedLineEqualsTheSameLineTyped) {
    auto m = invoice();
    ModelHost host(*m);
    // 3.03 x 4 is 12.12, not 12.10. The two differ on purpose, so that the treatment of the
    // rounding difference is compared as well.
    TakeOverFile(*m, host, Source::UvsCash, file("uvs.txt", {"101,x,3.03,4,12.10,"}));
    LineRow typed;
    typed.Kodas = 101;
    // The card is filled in before the figures, so that what is typed afterwards cannot be
    // overwritten by it; the recomputation comes last because it needs all three figures.
    m->services.fillLineFromItem(m->header, typed);
    typed.Kiekis = 4;
    typed.Kaina = 3.03;
    typed.Suma = 12.10;
    m->services.recalcLineWithoutStock(m->header, typed);
    // With no line appended this gives an empty line, and the comparisons fail instead of reading
    // past the end.
    const LineRow got = m->lines().value(0);
    EXPECT_EQ(got.Kodas, typed.Kodas);
    EXPECT_EQ(got.Pavadinimas, typed.Pavadinimas);
    EXPECT_EQ(got.Vnt, typed.Vnt);
    EXPECT_EQ(got.Pvm, typed.Pvm);
    EXPECT_DOUBLE_EQ(got.Kiekis, typed.Kiekis);
    EXPECT_DOUBLE_EQ(got.Kaina, typed.Kaina);
    EXPECT_DOUBLE_EQ(got.Suma, typed.Suma);
    EXPECT_DOUBLE_EQ(got.Proc, typed.Proc);
    EXPECT_EQ(got.SasD, typed.SasD);
    EXPECT_EQ(got.SasK, typed.SasK);
    EXPECT_EQ(got.SasP, typed.SasP);
    EXPECT_EQ(got.Pkodas, typed.Pkodas);
    EXPECT_EQ(got.Artikulas, typed.Artikulas);
}

TEST_F(TakeOverTest, PricesWithVatTakeTheFirstCodeOfTheSameContainedRate) {
    // Each rate is the code, the percent added and the percent contained. Code 1 adds 21 and
    // becomes 3, the first that contains 21, although 4 does too. Codes 2 and 3 add nothing and
    // stay, and 7, which is not in the list, stays as it is.
    const QList<sales::VatRate> rates = {{1, 21, 0, {}}, {2, 0, 9, {}}, {3, 0, 21, {}}, {4, 0, 21, {}}};
    const struct {
        int code, swapped;
    } cases[] = {{1, 3}, {2, 2}, {3, 3}, {7, 7}};
    for (const auto &c : cases) EXPECT_EQ(VatCodeWithVatInPrice(c.code, rates), c.swapped) << c.code;
    auto m = invoice();
    // The switch belongs to the invoice and is set before the take-over; the goods' own VAT code 1
    // then arrives on the line as 3.
    m->pricesWithVat = true;
    ModelHost host(*m);
    TakeOverFile(*m, host, Source::UvsCash, file("uvs.txt", {"101,x,3,4,12,"}));
    EXPECT_EQ(m->lines().value(0).Pvm, 3);
}

TEST_F(TakeOverTest, TheClientsDiscountOnEveryLine) {
    auto m = invoice();
    // The client must be on the header before the lines are taken, since the discount is read for
    // them then.
    m->header.TpKodas = 5;
    ModelHost host(*m);
    TakeOverFile(*m, host, Source::UvsCash, file("uvs.txt", {"101,x,3,4,12,", "102,x,4,1,4,"}));
    const QList<LineRow> l = m->lines();
    ASSERT_EQ(l.size(), 2);
    // Compared as text of two decimals, so a difference beyond the cents does not matter.
    for (const LineRow &r : l) EXPECT_EQ(QString::number(r.Proc, 'f', 2), "5.00");
    // 3 + 5 % = 3.15 x 4 = 12.60.
    EXPECT_DOUBLE_EQ(l[0].Suma, 12.60);
}

// Only method 2 takes the cost from the goods card, 1.80 for goods 101. Under methods 1 and 3 the
// cost stays 0.
TEST_F(TakeOverTest, TheCardCostUnderWriteOffMethodTwo) {
    const struct {
        const char *method;
        double cost;
    } cases[] = {{"2", 1.80}, {"1", 0}, {"3", 0}};
    for (const auto &c : cases) {
        // Set before the invoice is made, so the model and the take-over both work under the
        // method of the case.
        core::companySettings().company.PardNur = QString::fromLatin1(c.method);
        auto m = invoice();
        ModelHost host(*m);
        TakeOverFile(*m, host, Source::UvsCash, file("uvs.txt", {"101,x,3,4,12,"}));
        EXPECT_DOUBLE_EQ(m->lines().value(0).Savikaina, c.cost) << c.method;
    }
}

TEST_F(TakeOverTest, AValueThatIsNoNumberLeavesTheInvoiceAsItWas) {
    auto m = invoice();
    LineRow kept;
    kept.Kodas = 102;
    kept.Kiekis = 1;
    kept.Kaina = 4;
    kept.Suma = 4;
    m->appendLine(kept);
    // Appending the kept line may mark the invoice as changed. The mark is cleared so that the
    // check at the end speaks of the take-over alone.
    m->changed = false;
    ModelHost host(*m);
    const Outcome o =
        TakeOverFile(*m, host, Source::UvsCash, file("uvs.txt", {"101,x,3,4,12,", "102,x,1,1,1,", "103,x,2,12,5x,"}));
    // The third line is at fault, but the two sound ones before it must not arrive either: the
    // file is read to its end before the invoice is touched.
    EXPECT_EQ(o.error, "Eilutė 3, laukas 5: „5x“ – ne skaičius. Eilutės neperkeltos.");
    EXPECT_EQ(o.appended, 0);
    ASSERT_EQ(m->lineCount(), 1);
    EXPECT_EQ(m->lines()[0].Kodas, 102);
    EXPECT_FALSE(m->changed);
}

TEST_F(TakeOverTest, AMissingOrDamagedFileChangesNothing) {
    auto m = invoice();
    ModelHost host(*m);
    // A missing file is told by its own mark, apart from the error text of a damaged one.
    EXPECT_TRUE(TakeOverFile(*m, host, Source::UvsCash, QDir(work_.path()).filePath("nera.txt")).missingFile);
    const Outcome notDbf = TakeOverFile(*m, host, Source::Datecs, file("kasa.dbf", {"ne dBase"}));
    EXPECT_FALSE(notDbf.error.isEmpty());
    const QString noTotal = QDir(work_.path()).filePath("be.dbf");
    ASSERT_TRUE(testsupport::WriteDbf(noTotal, {{"Code", 'N', 10}, {"Quantity", 'N', 12, 3}}, {{{101, 1.0}}}));
    // Code and Quantity are there, so the message must name the one field that is not.
    EXPECT_EQ(TakeOverFile(*m, host, Source::Datecs, noTotal).error, "Faile be.dbf nėra lauko Totalvalue.");
    EXPECT_TRUE(TakeOverFile(*m, host, Source::Workbook, file("knyga.xlsx", {"ne knyga"})).error.startsWith("knyga.xlsx: "));
    // One model went through all the failed attempts, so a line left behind by any of them would
    // be counted here.
    EXPECT_EQ(m->lineCount(), 0);
}

TEST_F(TakeOverTest, EmpirijaTakesTheContainedVatOff) {
    auto m = invoice();
    ModelHost host(*m);
    // Fourteen fillers put the code in field 15, the quantity in 17, the price in 21 and the VAT
    // percent in 22. The comma added at the end closes the last field.
    QStringList f;
    for (int i = 1; i <= 14; ++i) f << "0";
    f << "\"P1234\"" << "x" << "2" << "a" << "b" << "c" << "121" << "21";
    // 121 x 21 / 121 = 21 -> price 100, sum 200.
    TakeOverFile(*m, host, Source::Empirija, file("emp.txt", {f.join(',') + ','}));
    ASSERT_EQ(m->lineCount(), 1);
    EXPECT_EQ(m->lines()[0].Kodas, 1234);
    EXPECT_DOUBLE_EQ(m->lines()[0].Kaina, 100);
    EXPECT_DOUBLE_EQ(m->lines()[0].Suma, 200);
}

TEST_F(TakeOverTest, VilkasaListsAnUnknownArticleAndAppendsNothingForIt) {
    auto m = invoice();
    ModelHost host(*m);
    // 12.10 for 2: 6.05 less its VAT 6.05 x 21 / 121 = 1.05: 5.00, sum 10.00.
    const Outcome o = TakeOverFile(*m, host, Source::Vilkasa, file("vil.txt", {"1;2;3;A-101;1210;2000", "1;2;3;NERA;100;1000"}));
    // The article not found is listed as it stands in the file and gives no line. The Omron source
    // below lists it too but also appends a line for it.
    EXPECT_EQ(o.unknown, QStringList{"NERA"});
    EXPECT_FALSE(o.close);
    ASSERT_EQ(m->lineCount(), 1);
    EXPECT_EQ(m->lines()[0].Kodas, 101);
    EXPECT_DOUBLE_EQ(m->lines()[0].Kaina, 5.00);
    EXPECT_DOUBLE_EQ(m->lines()[0].Suma, 10.00);
}

TEST_F(TakeOverTest, OmronPricesWithVatAndACodeZeroLineForAnUnknownArticle) {
    auto m = invoice();
    ModelHost host(*m);
    // Each record is 40 characters; the heading of 8 characters is put before the first one when
    // the file is written.
    const QString rec1 = QStringLiteral("306") + "0000000000000123" + " " + "000002000" + "00000001210";
    const QString rec2 = QStringLiteral("306") + "0000000000000777" + " " + "000001000" + "00000000100";
    const Outcome o = TakeOverFile(*m, host, Source::Omron, file("omron.txt", {"HDR00001" + rec1 + rec2}));
    // The source itself switches the invoice to prices with VAT; the test does not set it.
    EXPECT_TRUE(m->pricesWithVat);
    EXPECT_EQ(o.unknown, QStringList{"777"});
    const QList<LineRow> l = m->lines();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Kodas, 102);  // article 123
    // 12.10 / 2 = 6.05, kept with its VAT because the invoice now has prices with VAT. The same
    // figures from Vilkasa end as 5.00.
    EXPECT_DOUBLE_EQ(l[0].Kaina, 6.05);
    EXPECT_EQ(l[0].Pvm, 3);  // with VAT in the price: the first code containing 21 %
    // The article is unknown, so there is no code to keep and the line stands with 0 under the
    // name "Nerasta".
    EXPECT_EQ(l[1].Kodas, 0);
    EXPECT_EQ(l[1].Pavadinimas, "Nerasta");
}

TEST_F(TakeOverTest, Euro2000ByCodeAndByArticle) {
    const QString folder = QDir(work_.path()).filePath("kasa");
    QDir().mkpath(folder);
    ASSERT_TRUE(testsupport::WriteDbf(QDir(folder).filePath("EURA_PLU.DBF"),
                                      {{"Kodas", 'C', 16}, {"Kiekis", 'N', 12, 3}, {"Suma", 'N', 12, 2}},
                                      {{{"101", 2.0, 6.06}}, {{"123", 0.0, 1.00}}}));
    // The path returned has to carry the name as it is on disk, since a file system that minds
    // case would not open another spelling.
    const QString path = Euro2000File(folder);
    // Found without regard to case.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(path.endsWith("EURA_PLU.dbf", Qt::CaseInsensitive));
    // The exact spelling "Eura_PLU.dbf" must not come back while the folder holds the name in
    // capitals.
    EXPECT_FALSE(path.endsWith("Eura_PLU.dbf"));
    auto m = invoice();
    ModelHost host(*m);
    const Outcome byCode = TakeOverFile(*m, host, Source::Euro2000, path);
    EXPECT_TRUE(m->pricesWithVat);
    EXPECT_EQ(byCode.appended, 2);
    // 6.06 / 2 = 3.03.
    EXPECT_DOUBLE_EQ(m->lines()[0].Kaina, 3.03);
    EXPECT_DOUBLE_EQ(m->lines()[1].Kaina, 0);  // a zero quantity
    // A second invoice, so that the lines read by article do not follow those read by code.
    auto a = invoice();
    ModelHost hostA(*a);
    const Outcome byArticle = TakeOverFile(*a, hostA, Source::Euro2000ByArticle, path);
    // The same two values read the other way: no goods has the article "101", as goods 101 has
    // "A-101", while "123" is now the article of goods 102 and no longer the code of goods 123.
    EXPECT_EQ(byArticle.unknown, QStringList{"101"});
    ASSERT_EQ(a->lineCount(), 1);
    EXPECT_EQ(a->lines()[0].Kodas, 102);
    // A folder that does not exist still gives a path, and the take-over then reports it as a
    // missing file.
    EXPECT_FALSE(Euro2000File("xxxx").isEmpty());
    EXPECT_TRUE(TakeOverFile(*a, hostA, Source::Euro2000, Euro2000File("xxxx")).missingFile);
}

// Adds workbook files to the same goods and invoice, so the sheet sources run through a saved file
// and not only through cells set in memory.
class TakeOverWorkbookTest : public TakeOverTest {
protected:
    // Writes the rows from firstRow down, starting in column A. Empty texts leave their cell
    // unset, as in a real sheet with gaps. The single cells given by address are written after the
    // rows and replace what a row put in the same place.
    QString book(const QString &name, const QList<QStringList> &rows, int firstRow = 1,
                 const QList<std::pair<QString, QString>> &cells = {}) {
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet();
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty()) s.setValue(firstRow + r, c + 1, rows[r][c]);
        for (const auto &[cell, text] : cells) s.setText(cell, text);
        const QString path = QDir(work_.path()).filePath(name);
        wb.save(path);
        return path;
    }
};

TEST_F(TakeOverWorkbookTest, PlainWorkbookGivesNerastaForAnUnknownCodeAndStaysOpen) {
    auto m = invoice();
    ModelHost host(*m);
    const Outcome o = TakeOverFile(*m, host, Source::Workbook,
                                   book("a.xlsx", {{"101", "", "", "2", "3.5", "7"}, {"Suma", "", "", "1", "1", "1"},
                                                   {"999", "", "", "1", "2", "2"}, {"102", "", "", "0", "1", "0"}}));
    EXPECT_FALSE(o.close);
    // An unknown code is not listed here. It shows as a line instead, and that line keeps the
    // dialog open although the list is empty.
    EXPECT_TRUE(o.unknown.isEmpty());
    const QList<LineRow> l = m->lines();
    // "Suma" is no code and 102 has no quantity or sum, so neither gives a line. The reading goes
    // on after "Suma", or 999 would be missing.
    ASSERT_EQ(l.size(), 2);
    EXPECT_DOUBLE_EQ(l[0].Kaina, 3.5);
    EXPECT_DOUBLE_EQ(l[0].Suma, 7);
    // The code of the file stays on the line, unlike an unknown Omron article, which leaves 0.
    EXPECT_EQ(l[1].Kodas, 999);
    EXPECT_EQ(l[1].Pavadinimas, "Nerasta");
}

TEST_F(TakeOverWorkbookTest, PelmoraSetsBuyerDepartmentAndDateAndTakesAnArticleFirst) {
    addRow("kainos.db", {{"Preke", 102}, {"Kainorastis", 3}, {"Kaina", 3.70}, {"KainaSuPVM", 4.48}});
    auto m = invoice();
    // The second argument is the price list, the same 3 as in the row added above. Without it the
    // goods' own prices would be taken.
    ModelHost host(*m, 3);
    TakeOverFile(*m, host, Source::Pelmora,
                 book("p.xlsx", {{"", "", "123", "", "2"}, {"", "", "101", "", "1,5"}}, 7, {{"C2", "X12"}, {"D4", "2024.03.07"}}));
    // The number within "X12". Below, "Sandėlis" holds no number and the department stays 0.
    EXPECT_EQ(m->header.TpPadalinys, 12);
    EXPECT_EQ(m->header.FaktD, "2024.03.07");
    const QList<LineRow> l = m->lines();
    ASSERT_EQ(l.size(), 2);
    // "123" is goods 102's article before it is goods 123's code: the price
    // list's 3.70, 2 x 3.70 = 7.40.
    EXPECT_EQ(l[0].Kodas, 102);
    EXPECT_DOUBLE_EQ(l[0].Kaina, 3.70);
    EXPECT_DOUBLE_EQ(l[0].Suma, 7.40);
    // Not in the list: its own sale price 2.50 x 1.5 = 3.75.
    EXPECT_EQ(l[1].Kodas, 101);
    EXPECT_DOUBLE_EQ(l[1].Suma, 3.75);
    auto t = invoice();
    ModelHost hostT(*t);
    TakeOverFile(*t, hostT, Source::Pelmora, book("q.xlsx", {{"", "", "101", "", "1"}}, 7, {{"C2", "Sandėlis"}}));
    EXPECT_EQ(t->header.TpPadalinys, 0);
}

TEST_F(TakeOverWorkbookTest, KoopdiChoosesTheClientByFileNameAndAttachesTheLotText) {
    // Only goods 101 is in list 3, so the other two goods of the sheet show the prices taken
    // without it.
    addRow("kainos.db", {{"Preke", 101}, {"Kainorastis", 3}, {"Kaina", 2.20}, {"KainaSuPVM", 2.66}});
    addRow("prekinfo.db", {{"PrKodas", 101}, {"TekstoNr", 3}, {"Tekstas", "Partija 7"}});
    // The oldest lot up to the invoice date is used up; the next one carries
    // text 3; a later one (after 2024.03.05) is not looked at.
    addRow("PrekJud.db", {{"Pkodas", 1}, {"PrKodas", 101}, {"Data", "2024.02.01"}, {"Dtipas", 1}, {"Dnum", 1},
                          {"Eilnr", 1}, {"Kiekis", 5.0}, {"PardKie", 5.0}, {"TekstoNr", 2}});
    addRow("PrekJud.db", {{"Pkodas", 1}, {"PrKodas", 101}, {"Data", "2024.03.01"}, {"Dtipas", 1}, {"Dnum", 2},
                          {"Eilnr", 1}, {"Kiekis", 5.0}, {"PardKie", 1.0}, {"TekstoNr", 3}});
    auto m = invoice();
    // The invoice date bounds the search for the lot, so it is set before the lines are taken.
    m->header.FaktD = "2024.03.05";
    ModelHost host(*m, 3);
    const Outcome o = TakeOverFile(*m, host, Source::Koopdi,
                                   book("300123456.xlsx", {{"101", "2", "0"}, {"102", "1", "0"}, {"123", "1", "0.555"}}));
    EXPECT_TRUE(o.close);
    // The file name without its ending, 300123456, is the company code of client 5. The invoice
    // had no client before.
    EXPECT_EQ(m->header.TpKodas, 5);
    const QList<LineRow> l = m->lines();
    ASSERT_EQ(l.size(), 3);
    EXPECT_DOUBLE_EQ(l[0].Kaina, 2.20);  // the price list's
    EXPECT_DOUBLE_EQ(l[0].Suma, 4.40);
    // The first lot has 5 of 5 sold and is passed over; the second has 1 of 5 sold and gives its
    // text number, through which the note "Partija 7" is found.
    EXPECT_EQ(l[0].TekstoNr, 3);
    EXPECT_EQ(l[0].Pastaba, "Partija 7");
    EXPECT_EQ(QString::number(l[0].Proc, 'f', 2), "5.00");  // the client chosen
    // A price of 0 in the sheet asks for a price from elsewhere: the list first, then the goods'
    // own. A price above 0, as in the third row, is taken from the sheet.
    EXPECT_DOUBLE_EQ(l[1].Kaina, 4.00);  // not in the list: its own
    EXPECT_DOUBLE_EQ(l[2].Kaina, 0.56);  // 0.555 to the sale-price decimals
    // Goods 102 has no lot at all, so no text is attached.
    EXPECT_EQ(l[1].TekstoNr, 0);
    // A filled client is kept.
    auto k = invoice();
    // Client 9 is not among the clients added, yet the header keeps it: the file name only fills
    // an empty client.
    k->header.TpKodas = 9;
    ModelHost hostK(*k);
    TakeOverFile(*k, hostK, Source::Koopdi, book("300123456.xlsx", {{"101", "1", "1"}}));
    EXPECT_EQ(k->header.TpKodas, 9);
}

TEST_F(TakeOverTest, ProductionDocumentsAndTheirLines) {
    // A document is offered only when both TPoz and Gpoz are filled; the two rows below that lack
    // one of them are left out.
    addRow("pirkim1.db", {{"FaktNr", 52}, {"FaktD", "2024.03.02"}, {"TPoz", "T"}, {"Gpoz", "G"}, {"PKodas", 2},
                          {"Matats", 7}, {"Suma", 12.5}});
    addRow("pirkim1.db", {{"FaktNr", 50}, {"FaktD", "2024.03.04"}, {"TPoz", "T"}, {"Gpoz", "G"}, {"PKodas", 2}});
    addRow("pirkim1.db", {{"FaktNr", 51}, {"FaktD", "2024.03.01"}, {"Gpoz", "G"}});  // not confirmed
    addRow("pirkim1.db", {{"FaktNr", 53}, {"FaktD", "2024.03.01"}, {"TPoz", "T"}});  // a purchase
    addRow("pirkim2.db", {{"FaktNr", 52}, {"EilNr", 1}, {"PrKodas", 101}, {"PrKiekis", 3.0}, {"Pkodas", 2}});
    addRow("pirkim2.db", {{"FaktNr", 52}, {"EilNr", 2}, {"PrKodas", 123}, {"PrKiekis", 1.5}, {"Pkodas", 2}});
    const QList<ProductionDocument> docs = ProductionDocuments(dataFolder());
    ASSERT_EQ(docs.size(), 2);
    // Ordered by number and not by date or by the order of adding: 50 has the later date and was
    // added second, yet stands first.
    EXPECT_EQ(docs[0].FaktNr, 50);
    EXPECT_EQ(docs[1].FaktNr, 52);
    // A number in the table, handed out as text.
    EXPECT_EQ(docs[1].Matats, "7");
    auto m = invoice();
    // The return value is the number of lines appended.
    EXPECT_EQ(TakeOverProduction(*m, 52), 2);
    const QList<LineRow> l = m->lines();
    ASSERT_EQ(l.size(), 2);
    // 3 x 2.50 = 7.50 and 1.5 x 1.00 = 1.50, the production line's department.
    EXPECT_DOUBLE_EQ(l[0].Kaina, 2.50);
    EXPECT_DOUBLE_EQ(l[0].Suma, 7.50);
    // Department 2 of the production line wins over department 1 of the invoice header.
    EXPECT_EQ(l[0].Pkodas, 2);
    EXPECT_DOUBLE_EQ(l[1].Suma, 1.50);
    EXPECT_NEAR(m->totals.net, 9.00, 0.001);
    auto e = invoice();
    // Document 50 is in the list but has no lines, so it gives 0 and leaves the invoice empty.
    EXPECT_EQ(TakeOverProduction(*e, 50), 0);
    EXPECT_EQ(e->lineCount(), 0);
}

}  // namespace
