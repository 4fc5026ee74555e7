// The sales invoice's sheet "Pardavimas", written and read back cell by
// cell: the goods by code and by article, the due line moving the titles a
// row down, the print language's names, a foreign currency's second amount
// in words and its base-currency columns.
#include "sales/invoice_fixture.h"

#include "core/amount_words.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "sales/invoice/invoice_layout.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoicefiles/invoice_sheet.h"
#include "support/xlsx_reader.h"

#include <optional>

namespace {

using sales::InvoiceModel;
using sales::InvoiceSheetGoods;
using sales::LineRow;

// Most tests here fill an InvoiceModel by hand, let FillSalesInvoiceSheet lay it out in a
// workbook, save that as a file and read the cells and formats back from it; the title row test
// looks at the workbook in memory instead. SetUp supplies what the sheet takes from outside the
// model: the company's details, the currencies and the buyer's record. The rows hang together: the
// lines follow the titles and the totals follow the lines, so a due line or another number of
// lines shifts everything below it.
class InvoiceSheetTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // A reference to the shared settings, so the assignments below take effect for the code
        // under test without being passed to it.
        core::CompanySettings &cs = core::companySettings();
        cs.currencySign = QStringLiteral("EUR");
        cs.quantityFormat = QStringLiteral("0.000");
        cs.salePriceFormat = QStringLiteral("0.00");
        cs.company.Pard_Kain = 2;
        core::CompanyRecord &c = cs.company;
        c.IMPAV = QStringLiteral("UAB Pardavėjas");
        c.Pvmkodas = QStringLiteral("LT77");
        c.Imkod = QStringLiteral("111");
        c.ImAdr = QStringLiteral("Vilnius");
        c.Telef = QStringLiteral("8-5");
        // The three bank lists run in parallel: the same index gives the account, the bank code
        // and the bank name. Two entries let the tests tell a chosen bank from the default first
        // one.
        c.Asask = {QStringLiteral("LT01"), QStringLiteral("LT02")};
        c.Bkod = {QStringLiteral("70440"), QStringLiteral("73000")};
        c.Bpav = {QStringLiteral("SEB"), QStringLiteral("Swedbank")};
        // Emptied first so that codes 0 and 1 stand only for the rows added here. Code 0 is the
        // base currency, whose name and cents appear in the amount in words.
        db::Folder::emptyTable(dataFolder(), "valiuta.db");
        addRow("valiuta.db", {{"Kodas", 0}, {"Pavadinimas", "Eurai"}, {"Zenklas", "EUR"}, {"Centai", "ct"}});
        addRow("valiuta.db", {{"Kodas", 1}, {"Pavadinimas", "Doleriai"}, {"Zenklas", "USD"}, {"Centai", "c"}});
        // The model carries only the buyer's code and name; the company code and the address on
        // the sheet come from this row, found through TpKodas 5.
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ikodas", "302"},
                               {"Gatve", "Pramonės 5"}, {"Adres", "Kaunas"}});
    }

    // 3 x 1.25 = 3.75 and 2 x 4.10 = 8.20: net 11.95, VAT 21 % 2.5095 -> 2.51,
    // to pay 14.46.
    void typeInvoice(InvoiceModel &m) {
        m.NewInvoice();
        m.numberText = QStringLiteral("15");
        m.header.FaktNr = 15;
        m.header.FaktD = QStringLiteral("2024.03.01");
        m.header.TpKodas = 5;
        m.header.TPav = QStringLiteral("UAB Pirkėjas");
        LineRow a;
        a.Kodas = 10;
        a.Pavadinimas = QStringLiteral("Kava");
        a.Vnt = QStringLiteral("kg");
        a.Kiekis = 3;
        a.Kaina = 1.25;
        a.Suma = 3.75;
        // The leading zeros would be lost if the article were written as a number, and the second
        // article, "A-7", is no number at all.
        a.Artikulas = QStringLiteral("00123");
        LineRow b;
        b.Kodas = 11;
        b.Pavadinimas = QStringLiteral("Arbata");
        b.Vnt = QStringLiteral("vnt");
        b.Kiekis = 2;
        b.Kaina = 4.10;
        b.Suma = 8.20;
        b.Artikulas = QStringLiteral("A-7");
        m.setLines({a, b});
        // The totals are set by hand, so the tests check how the sheet shows given amounts and do
        // not depend on how the model adds them up.
        m.totals.net = 11.95;
        m.totals.vat = 2.51;
        m.totals.gross = 14.46;
    }

    // Fills a sheet, saves it and returns it as read back from the file, so the checks see what
    // was really stored. The formats of the same file stay in formats_ for the test to query
    // afterwards.
    testsupport::XlsxSheet write(const InvoiceModel &m, const sales::InvoicePrintWindowValues &w,
                                 InvoiceSheetGoods goods) {
        // The counter gives every call a file name of its own within the test's work folder.
        const QString path = QDir(work_.path()).filePath(QStringLiteral("pard%1.xlsx").arg(++files_));
        {
            // The block ends the workbook's life before the file is opened for reading.
            excel::Workbook book;
            book.addSheet(QStringLiteral("Pardavimas"));
            sales::FillSalesInvoiceSheet(book.activeSheet(), m, w, goods);
            book.save(path);
        }
        const testsupport::XlsxFile f(path);
        EXPECT_TRUE(f.ok()) << f.error().toStdString();
        // A fatal assertion cannot be used in a function that returns a value, so an unreadable
        // file is reported above and an empty sheet goes back; the caller's cell checks then fail
        // too.
        if (!f.ok()) return {};
        formats_ = f;
        return f.sheet(0);
    }
    int files_ = 0;
    // Empty until write() has read a file successfully, and replaced by each later call. Tests may
    // use it only after write().
    std::optional<testsupport::XlsxFile> formats_;
};

TEST_F(InvoiceSheetTest, TheGoodsByCodeWithoutATerm) {
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    typeInvoice(m);
    sales::InvoicePrintWindowValues w;
    w.comment = QStringLiteral("Pagal sutartį");
    // Counted from zero, so this picks the second bank, the LT02 account expected in A5.
    w.bankIndex = 1;
    w.documentNumber = QStringLiteral("AB-7");
    w.dueDateText = QStringLiteral("2024.03.31");  // no term typed: no due line
    const testsupport::XlsxSheet s = write(m, w, InvoiceSheetGoods::ByCode);
    auto text = [&](const char *ref) { return s.cell(QString::fromLatin1(ref)).text; };
    auto num = [&](const char *ref) { return s.cell(QString::fromLatin1(ref)).number; };
    EXPECT_EQ(s.name, "Pardavimas");
    EXPECT_EQ(text("B1"), "2024.03.01  Nr.15");
    EXPECT_EQ(text("C1"), "Dokumento nr.AB-7");
    EXPECT_EQ(text("A2"), "Pardavėjas: UAB Pardavėjas");
    EXPECT_EQ(text("A3"), "PVM mokėtojo kodas: LT77    Įmonės kodas: 111");
    EXPECT_EQ(text("A4"), "Adresas: Vilnius    Telefonas: 8-5");
    EXPECT_EQ(text("A5"), "A.s.Nr.: LT02    Banko kodas: 73000    BankasSwedbank");
    // Blank is a cell that exists with a format but no value, while Missing, used further down,
    // means that no cell was written at all.
    EXPECT_EQ(s.cell("A6").type, testsupport::XlsxCell::Blank);  // bold, no value
    EXPECT_EQ(text("A7"), "Pirkėjas: UAB Pirkėjas    Įmonės kodas: 302");
    EXPECT_EQ(text("A8"), "Adresas:  Pramonės 5  Kaunas");
    EXPECT_EQ(text("A9"), "Pagal sutartį");
    // The last two columns are the base-currency ones. This invoice is in the base currency
    // itself, so they repeat the sign of the two before them.
    const QStringList titles = {"Kodas", "Pavadinimas", "Vnt", "Kiekis", "Kaina EUR", "Suma EUR", "Kaina EUR", "Suma EUR"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(s.cell(QString(QChar('A' + c)) + "10").text, titles.at(c)) << c;
    const struct {
        const char *row;
        double code;
        const char *name, *unit;
        double quantity, price, sum;
    } rows[] = {{"11", 10, "Kava", "kg", 3, 1.25, 3.75}, {"12", 11, "Arbata", "vnt", 2, 4.10, 8.20}};
    for (const auto &r : rows) {
        const QString n = QString::fromLatin1(r.row);
        EXPECT_DOUBLE_EQ(s.cell("A" + n).number, r.code) << r.row;
        EXPECT_EQ(s.cell("B" + n).text, QString::fromUtf8(r.name));
        EXPECT_EQ(s.cell("C" + n).text, QString::fromUtf8(r.unit));
        EXPECT_DOUBLE_EQ(s.cell("D" + n).number, r.quantity);
        EXPECT_DOUBLE_EQ(s.cell("E" + n).number, r.price);
        EXPECT_DOUBLE_EQ(s.cell("F" + n).number, r.sum);
        EXPECT_DOUBLE_EQ(s.cell("G" + n).number, r.price);  // the base currency: the same
        EXPECT_DOUBLE_EQ(s.cell("H" + n).number, r.sum);
    }
    // The totals start right below the lines: titles on row 10, two lines on 11 and 12, so row 13.
    EXPECT_EQ(text("A13"), "Suma žodžiais: ");
    EXPECT_EQ(text("B13"), core::AmountInWords(QStringLiteral(" eurai"), QStringLiteral("ct"), 14.46));
    // The expected text above comes from AmountInWords itself. This check ties it to the actual
    // word for fourteen, with either case of the first letter.
    EXPECT_TRUE(text("B13").startsWith(QStringLiteral("Keturiolika")) || text("B13").startsWith(QStringLiteral("keturiolika")))
        << text("B13").toStdString();
    EXPECT_EQ(text("E13"), "Iš viso:");
    EXPECT_DOUBLE_EQ(num("F13"), 11.95);
    EXPECT_DOUBLE_EQ(num("H13"), 11.95);
    // The second amount in words belongs to foreign invoices only; here the cell is not even
    // created.
    EXPECT_EQ(s.cell("B14").type, testsupport::XlsxCell::Missing);
    EXPECT_EQ(text("E14"), "PVM:");
    EXPECT_DOUBLE_EQ(num("F14"), 2.51);
    EXPECT_DOUBLE_EQ(num("H14"), 2.51);
    EXPECT_EQ(text("E15"), "Mokama suma:");
    EXPECT_DOUBLE_EQ(num("F15"), 14.46);
    EXPECT_DOUBLE_EQ(num("H15"), 14.46);
    EXPECT_EQ(s.cell("A16").type, testsupport::XlsxCell::Missing);
    EXPECT_DOUBLE_EQ(s.columnWidthChars(2), 30);
    EXPECT_DOUBLE_EQ(s.columnWidthChars(8), 10);
    EXPECT_DOUBLE_EQ(s.rowHeights.value(10), 25);
    // The borders are checked at both ends of the title row, and bold on a heading against a plain
    // goods line.
    EXPECT_EQ(formats_->format(0, "A10").vertical, "center");
    EXPECT_EQ(formats_->format(0, "A10").left, "thin");
    EXPECT_EQ(formats_->format(0, "H10").right, "thin");
    EXPECT_TRUE(formats_->format(0, "C1").bold);
    EXPECT_FALSE(formats_->format(0, "A11").bold);
}

// A term with a due date after the invoice date: A10 tells it, the titles
// stand on row 11 and the lines from row 12; the articles stay texts.
TEST_F(InvoiceSheetTest, TheGoodsByArticleUnderADueLine) {
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    typeInvoice(m);
    sales::InvoicePrintWindowValues w;
    w.termText = QStringLiteral("30");
    w.dueDateText = QStringLiteral("2024.03.31");
    w.bankIndex = -1;  // none chosen: the first bank
    const testsupport::XlsxSheet s = write(m, w, InvoiceSheetGoods::ByArticle);
    EXPECT_EQ(s.cell("C1").type, testsupport::XlsxCell::Blank);  // bold, no value
    EXPECT_EQ(s.cell("A5").text, "A.s.Nr.: LT01    Banko kodas: 70440    BankasSEB");
    EXPECT_EQ(s.cell("A10").text, "Apmokėti iki 2024.03.31");
    EXPECT_EQ(s.cell("A11").text, "Kodas");
    EXPECT_EQ(s.cell("H11").text, "Suma EUR");
    // The height of 25 moves with the titles; without a due line it belongs to row 10.
    EXPECT_DOUBLE_EQ(s.rowHeights.value(11), 25);
    EXPECT_EQ(formats_->format(0, "A11").top, "thin");
    EXPECT_TRUE(formats_->format(0, "A10").bold);
    EXPECT_TRUE(formats_->format(0, "H11").bold);
    EXPECT_FALSE(formats_->format(0, "A12").bold);
    // The type is checked as well as the text, because a numeric cell would hold 123 in place of
    // "00123".
    EXPECT_EQ(s.cell("A12").type, testsupport::XlsxCell::Text);
    EXPECT_EQ(s.cell("A12").text, "00123");
    EXPECT_EQ(s.cell("A13").text, "A-7");
    EXPECT_DOUBLE_EQ(s.cell("F13").number, 8.20);
    EXPECT_EQ(s.cell("E14").text, "Iš viso:");
    // Everything is one row lower than without the due line: lines on 12 and 13, totals on 14 to
    // 16.
    EXPECT_DOUBLE_EQ(s.cell("F16").number, 14.46);
}

// The due line only for a term with a due date other than the invoice date.
TEST_F(InvoiceSheetTest, TheTitleRowFollowsTheTermAndTheDueDate) {
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    typeInvoice(m);
    // A due line needs both conditions. No term, or one of blanks only, gives none even with a
    // later date; the term "0" gives none because its date equals the invoice date. The term "K"
    // shows that the term need not be a number.
    const struct {
        const char *term, *due;
        int titles;
    } cases[] = {{"", "", 10}, {"", "2024.03.31", 10}, {"0", "2024.03.01", 10}, {"  ", "2024.03.31", 10},
                 {"K", "2024.03.02", 11}};
    for (const auto &c : cases) {
        sales::InvoicePrintWindowValues w;
        w.termText = QString::fromLatin1(c.term);
        w.dueDateText = QString::fromLatin1(c.due);
        // A new workbook for each case, so no cell of an earlier layout can satisfy the checks.
        // Nothing is saved; the cells are read straight from memory.
        excel::Workbook book;
        excel::Sheet &s = book.addSheet(QStringLiteral("Pardavimas"));
        // The returned value matches the row just below the two lines, where the totals begin: 10
        // + 2 + 1 = 13 without a due line and 14 with one.
        EXPECT_EQ(sales::FillSalesInvoiceSheet(s, m, w, InvoiceSheetGoods::ByCode), c.titles + 3) << c.term << c.due;
        EXPECT_EQ(s.cell(c.titles, 1).text, "Kodas") << c.term << c.due;
    }
}

// A USD invoice at 0.92 EUR for 1 USD in the print language 2:
// 2 x 10.00 = 20.00 USD, in euro 9.20 and 18.40; VAT 4.20 USD = 3.864 -> 3.86;
// to pay 24.20 USD = 22.264 -> 22.26 EUR.
TEST_F(InvoiceSheetTest, AForeignInvoiceInThePrintLanguage) {
    // The names for goods 20 in language 2. The line itself is typed as "Kava" and "vnt", so
    // finding "Coffee" and "pcs" on the sheet proves that this row was used.
    addRow("PrekesPavad.db", {{"Preke", 20}, {"Kalba", 2}, {"Pavadinimas", "Coffee"}, {"Mvienetai", "pcs"}});
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.NewInvoice();
    m.numberText = QStringLiteral("16");
    m.header.FaktD = QStringLiteral("2024.03.01");
    m.header.TPav = QStringLiteral("Ltd Buyer");
    m.header.VKodas = 1;
    // The rate applies to Vkiekis units of the currency, so here one USD is 0.92 EUR.
    m.header.Vkursas = 0.92;
    m.header.Vkiekis = 1;
    m.currencySign = QStringLiteral("USD");
    LineRow l;
    l.Kodas = 20;
    l.Pavadinimas = QStringLiteral("Kava");
    l.Vnt = QStringLiteral("vnt");
    l.Kiekis = 2;
    l.Kaina = 10;
    l.Suma = 20;
    m.setLines({l});
    m.totals.net = 20;
    m.totals.vat = 4.20;
    m.totals.gross = 24.20;
    sales::InvoicePrintWindowValues w;
    w.languageText = QStringLiteral("2");
    const testsupport::XlsxSheet s = write(m, w, InvoiceSheetGoods::ByCode);
    auto num = [&](const char *ref) { return s.cell(QString::fromLatin1(ref)).number; };
    // No TpKodas is set on this invoice, so the buyer's name comes from the header and the company
    // code stays empty after its label.
    EXPECT_EQ(s.cell("A7").text, "Pirkėjas: Ltd Buyer    Įmonės kodas: ");
    EXPECT_EQ(s.cell("E10").text, "Kaina USD");
    EXPECT_EQ(s.cell("F10").text, "Suma USD");
    EXPECT_EQ(s.cell("G10").text, "Kaina EUR");
    EXPECT_EQ(s.cell("H10").text, "Suma EUR");
    EXPECT_EQ(s.cell("B11").text, "Coffee");
    EXPECT_EQ(s.cell("C11").text, "pcs");
    EXPECT_DOUBLE_EQ(num("E11"), 10);
    EXPECT_DOUBLE_EQ(num("F11"), 20);
    EXPECT_DOUBLE_EQ(num("G11"), 9.20);
    EXPECT_DOUBLE_EQ(num("H11"), 18.40);
    // With a single line the totals start on row 12. The invoice currency's words come first, and
    // the base currency's words take the row below, which stays unused on a base-currency invoice.
    EXPECT_EQ(s.cell("B12").text, core::AmountInWords(QStringLiteral("USD"), QStringLiteral("c"), 24.20));
    EXPECT_DOUBLE_EQ(num("F12"), 20);
    EXPECT_DOUBLE_EQ(num("H12"), 18.40);
    EXPECT_EQ(s.cell("B13").text, core::AmountInWords(QStringLiteral(" eurai"), QStringLiteral("ct"), 22.26));
    EXPECT_DOUBLE_EQ(num("F13"), 4.20);
    EXPECT_DOUBLE_EQ(num("H13"), 3.86);
    EXPECT_DOUBLE_EQ(num("F14"), 24.20);
    // The rounded parts agree with the rounded total: 18.40 + 3.86 = 22.26.
    EXPECT_DOUBLE_EQ(num("H14"), 22.26);
}

}  // namespace
