// The purchase invoice's sheet "Pirkimas", written and read back
// with the test reader: the cost export of the worked example, an invoice
// without lines, a foreign-currency invoice's second amount in words, and the
// sale-price export in both base currencies.
#include "purchases/purchase_fixture.h"

#include "core/amount_words.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "platform/excel/workbook.h"
#include "purchases/invoice/invoice_sheet.h"
#include "support/xlsx_reader.h"

#include <gtest/gtest.h>

namespace {

using purchases::PurchaseInvoiceModel;
using purchases::PurchaseSheetKind;

class PurchaseSheetTest : public purchasetest::PurchaseFixture {
protected:
    // The base SetUp has to run first: it starts the session and inserts supplier 100, which the
    // steps below change. The company fields get distinct short values so that a swapped field
    // shows up in the header rows A2 to A5.
    void SetUp() override {
        PurchaseFixture::SetUp();
        core::CompanyRecord &c = core::companySettings().company;
        c.IMPAV = QStringLiteral("UAB Pirkėjas");
        c.Pvmkodas = QStringLiteral("LT77");
        c.Imkod = QStringLiteral("111");
        c.ImAdr = QStringLiteral("Vilnius");
        c.Telef = QStringLiteral("8-5");
        c.Asask = {QStringLiteral("LT01")};
        c.Bkod = {QStringLiteral("70440")};
        c.Bpav = {QStringLiteral("SEB")};
        // The table is emptied so that code 0 is its only currency. That row supplies the base
        // currency's sign and the words used in the amount in words.
        db::Folder::emptyTable(dataFolder(), "valiuta.db");
        addRow("valiuta.db", {{"Kodas", 0}, {"Pavadinimas", "Eurai"}, {"Zenklas", "EUR"}, {"Centai", "ct"}, {"Kursas", 1}});
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Pirktiek.db", {100},
                                           {{"Ikodas", QStringLiteral("302")},
                                            {"Gatve", QStringLiteral("Pramonės 5")},
                                            {"Adres", QStringLiteral("Kaunas")}}));
    }
    // Each call takes a new file number, so a test that exports twice never overwrites its first
    // file. A file the reader can't open is recorded as a failure, and an empty sheet is returned,
    // so the caller's own checks still run.
    testsupport::XlsxSheet write(PurchaseInvoiceModel &m, PurchaseSheetKind kind) {
        const QString path = work_.filePath(QStringLiteral("pirk%1.xlsx").arg(++files_));
        {
            // The inner block ends the workbook's life before the reader opens the saved file.
            excel::Workbook book;
            book.activeSheet().setName(QStringLiteral("Pirkimas"));
            purchases::FillPurchaseInvoiceSheet(book.activeSheet(), m, kind);
            book.save(path);
        }
        const testsupport::XlsxFile f(path);
        EXPECT_TRUE(f.ok()) << f.error().toStdString();
        if (f.ok()) {
            // Cell formats are asked of the file, not of the returned sheet, so the file is kept
            // here. A later write replaces it, and formats_ then describes the newest export.
            formats_ = f;
            return f.sheet(0);
        }
        return {};
    }
    int files_ = 0;
    std::optional<testsupport::XlsxFile> formats_;
};

// The worked example (10 at 2.00, VAT 21 %) at its cost.
TEST_F(PurchaseSheetTest, TheCostExportOfTheWorkedExample) {
    PurchaseInvoiceModel m;
    typeWorkedExample(m);
    m.header.Tekstas = QStringLiteral("Varžtai sandėliui");
    const testsupport::XlsxSheet s = write(m, PurchaseSheetKind::Cost);
    EXPECT_EQ(s.name, "Pirkimas");
    auto text = [&](const char *ref) { return s.cell(QString::fromLatin1(ref)).text; };
    auto num = [&](const char *ref) { return s.cell(QString::fromLatin1(ref)).number; };
    EXPECT_EQ(text("B1"), "2024.03.01  Nr.15");
    EXPECT_EQ(text("A2"), "Pirkėjas: UAB Pirkėjas");
    EXPECT_EQ(text("A3"), "PVM mokėtojo kodas: LT77    Įmonės kodas: 111");
    EXPECT_EQ(text("A4"), "Adresas: Vilnius    Telefonas: 8-5");
    EXPECT_EQ(text("A5"), "A.s.Nr.: LT01    Banko kodas: 70440    BankasSEB");
    EXPECT_EQ(text("A7"), "Pardavėjas: UAB Tiekėjas    Įmonės kodas: 302");
    EXPECT_EQ(text("A8"), "Adresas:  Pramonės 5  Kaunas");
    EXPECT_EQ(text("A9"), "Varžtai sandėliui");
    // The last two titles end in a blank with no currency sign after it. The comparison is exact,
    // so the blank counts.
    const QStringList titles = {"Kodas", "Pavadinimas", "Vnt", "Kiekis", "Kaina EUR", "Suma EUR", "Kaina ", "Suma "};
    // The column letter is counted up from 'A': c = 0 checks A10 and c = 7 checks H10.
    for (int c = 0; c < 8; ++c) EXPECT_EQ(s.cell(QString(QChar('A' + c)) + "10").text, titles.at(c)) << c;
    EXPECT_EQ(num("A11"), 10);
    EXPECT_EQ(text("B11"), "Varžtas");
    EXPECT_EQ(text("C11"), "vnt");
    EXPECT_DOUBLE_EQ(num("D11"), 10);
    EXPECT_DOUBLE_EQ(num("E11"), 2);
    EXPECT_DOUBLE_EQ(num("F11"), 20);
    EXPECT_DOUBLE_EQ(num("G11"), 2);
    EXPECT_DOUBLE_EQ(num("H11"), 20);
    EXPECT_EQ(text("A12"), "Suma žodžiais: ");
    // The amount in words covers the sum to pay, VAT included: 20.00 + 4.20 = 24.20. The unit is
    // passed with its leading blank.
    EXPECT_EQ(text("B12"), core::AmountInWords(QStringLiteral(" eurai"), QStringLiteral("ct"), 24.20));
    EXPECT_TRUE(text("B12").contains(QStringLiteral("eurai")));
    EXPECT_EQ(text("E12"), "Iš viso:");
    // 10 x 2.00 gives 20.00 net, 21 % of it is 4.20, and the two make 24.20. In the base currency
    // columns F and H carry the same amounts.
    EXPECT_DOUBLE_EQ(num("F12"), 20);
    EXPECT_DOUBLE_EQ(num("H12"), 20);
    EXPECT_EQ(s.cell("B13").type, testsupport::XlsxCell::Missing);  // a base-currency invoice
    EXPECT_EQ(text("E13"), "PVM:");
    EXPECT_DOUBLE_EQ(num("F13"), 4.20);
    EXPECT_DOUBLE_EQ(num("H13"), 4.20);
    EXPECT_EQ(text("E14"), "Mokama suma:");
    EXPECT_DOUBLE_EQ(num("F14"), 24.20);
    EXPECT_DOUBLE_EQ(num("H14"), 24.20);
    EXPECT_DOUBLE_EQ(s.columnWidthChars(2), 30);
    EXPECT_DOUBLE_EQ(s.columnWidthChars(5), 10);
    EXPECT_DOUBLE_EQ(s.rowHeights.value(10), 25);
    // The first argument is the sheet index, the same 0 that write() reads. Row 10 holds the
    // titles.
    EXPECT_EQ(formats_->format(0, "A10").vertical, "center");
    EXPECT_EQ(formats_->format(0, "A10").left, "thin");
    EXPECT_EQ(formats_->format(0, "H10").right, "thin");
    EXPECT_TRUE(formats_->format(0, "A7").bold);
    EXPECT_FALSE(formats_->format(0, "A11").bold);
}

// No lines: the totals follow row 10.
TEST_F(PurchaseSheetTest, AnInvoiceWithoutLinesHasItsTotalsRightAfterTheTitles) {
    PurchaseInvoiceModel m;
    // Only NewInvoice is called, so the model has no lines. With one line the totals start in row
    // 12; here they move up to row 11.
    m.NewInvoice();
    const testsupport::XlsxSheet s = write(m, PurchaseSheetKind::Cost);
    EXPECT_EQ(s.cell("A11").text, "Suma žodžiais: ");
    EXPECT_EQ(s.cell("E11").text, "Iš viso:");
    EXPECT_EQ(s.cell("E12").text, "PVM:");
    EXPECT_EQ(s.cell("E13").text, "Mokama suma:");
    const testsupport::XlsxSheet p = write(m, PurchaseSheetKind::SalePrice);
    EXPECT_EQ(p.cell("E11").text, "Iš viso:");
    EXPECT_DOUBLE_EQ(p.cell("G11").number, 0);
}

// A foreign currency: the first words in its sign, the second in the base
// currency's words.
TEST_F(PurchaseSheetTest, AForeignInvoiceHasASecondAmountInWords) {
    // Code 0 is taken by the base currency, so the foreign one gets code 1, which the header's
    // VKodas refers to below.
    addRow("valiuta.db", {{"Kodas", 1}, {"Pavadinimas", "Doleriai"}, {"Zenklas", "USD"}, {"Centai", "c"}, {"Kursas", 1}});
    PurchaseInvoiceModel m;
    typeWorkedExample(m);
    // The currency is set directly, after the example has been typed, so the sign and the base
    // totals that belong to it are filled in by hand. At 2 base units for 1 dollar the net 20.00
    // becomes 40.00 and the VAT 4.20 becomes 8.40.
    m.header.VKodas = 1;
    m.header.Vkursas = 2;
    m.header.Vkiekis = 1;
    m.currencySign = QStringLiteral("USD");
    m.totals.baseNet = 40;
    m.totals.baseVat = 8.40;
    const testsupport::XlsxSheet s = write(m, PurchaseSheetKind::Cost);
    EXPECT_EQ(s.cell("E10").text, "Kaina USD");
    EXPECT_EQ(s.cell("B12").text, core::AmountInWords(QStringLiteral("USD"), QStringLiteral("c"), 24.20));
    // The second wording covers the base total, 40.00 + 8.40 = 48.40, while the first one stays at
    // 24.20 dollars.
    EXPECT_EQ(s.cell("B13").text, core::AmountInWords(QStringLiteral(" eurai"), QStringLiteral("ct"), 48.40));
    EXPECT_DOUBLE_EQ(s.cell("G11").number, 4);   // KainLt through the rate
    EXPECT_DOUBLE_EQ(s.cell("H11").number, 40);
    EXPECT_DOUBLE_EQ(s.cell("H14").number, 48.40);
}

// The sale price with VAT: with the base currency "EUR" the litas columns
// are the euro values times the conversion rate; with "LTL" the euro ones
// are divided by it.
TEST_F(PurchaseSheetTest, TheSalePriceExportInBothBaseCurrencies) {
    {
        // The price equals the conversion rate on purpose: dividing one by the other gives exactly
        // 1 in the litas case below.
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "prekes.db", {10}, {{"KainaSuPVM", 3.4528}}));
    }
    core::companySettings().EuruKursas = QStringLiteral("3.4528");
    PurchaseInvoiceModel m;
    // A quantity of 2 shows when rounding happens. The euro sum is 2 x 3.4528 = 6.9056, shown as
    // 6.91; multiplying the already rounded price 3.45 would give 6.90.
    typeWorkedExample(m, 2);
    const testsupport::XlsxSheet e = write(m, PurchaseSheetKind::SalePrice);
    const QStringList titles = {"Kodas", "Pavadinimas", "Vnt", "Kiekis", "Kaina, LT", "Kaina, EUR", "Suma, LT",
                                "Suma, EUR"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(e.cell(QString(QChar('A' + c)) + "10").text, titles.at(c)) << c;
    EXPECT_DOUBLE_EQ(e.cell("D11").number, 2);
    EXPECT_DOUBLE_EQ(e.cell("E11").number, 11.92);  // 3.4528 x 3.4528
    EXPECT_DOUBLE_EQ(e.cell("F11").number, 3.45);
    EXPECT_DOUBLE_EQ(e.cell("G11").number, 23.84);
    EXPECT_DOUBLE_EQ(e.cell("H11").number, 6.91);
    EXPECT_EQ(e.cell("E12").text, "Iš viso:");
    EXPECT_DOUBLE_EQ(e.cell("G12").number, 23.84);
    EXPECT_DOUBLE_EQ(e.cell("H12").number, 6.91);
    // The sale-price export has no amount in words, so the cell that holds its label in the cost
    // export is absent.
    EXPECT_EQ(e.cell("A12").type, testsupport::XlsxCell::Missing);

    // Only the currency row changes; the model is not typed again. The second export therefore
    // differs from the first through the base currency alone.
    db::Folder::emptyTable(dataFolder(), "valiuta.db");
    addRow("valiuta.db", {{"Kodas", 0}, {"Pavadinimas", "Litai"}, {"Zenklas", "LTL"}, {"Centai", "ct"}, {"Kursas", 1}});
    const testsupport::XlsxSheet l = write(m, PurchaseSheetKind::SalePrice);
    // The stored 3.4528 now counts as litas, shown as 3.45, and 3.4528 / 3.4528 = 1 euro. The sums
    // for two pieces are 6.9056, shown as 6.91, and 2.
    EXPECT_DOUBLE_EQ(l.cell("E11").number, 3.45);
    EXPECT_DOUBLE_EQ(l.cell("F11").number, 1);
    EXPECT_DOUBLE_EQ(l.cell("G11").number, 6.91);
    EXPECT_DOUBLE_EQ(l.cell("H11").number, 2);
}

}  // namespace
