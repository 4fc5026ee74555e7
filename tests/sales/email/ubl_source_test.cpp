/*
 * Fills the sales and prepayment tables, loads an invoice from them and checks both the loaded
 * record and the XML written from it. The buyer, department, VAT codes, goods and payment term are
 * shared by the tests and stored in SetUp(); each test adds its own invoice rows, which refer to
 * them by code. Sales and prepayments live in different tables, and the mode in the request picks
 * the pair.
 */
#include "sales/email/ubl_source.h"

#include "../invoice_fixture.h"
#include "xml_dump.h"

using namespace sales::email;

namespace {

class UblSource : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        // The base must run first, because the settings and addRow() below work on what it
        // prepares.
        InvoiceFixture::SetUp();
        core::companySettings().company.IMPAV = QStringLiteral("UAB Tarvelis");
        core::companySettings().company.Pard_Kain = 2;
        core::companySettings().company.Pr_Kiek = 0;
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "Pirkėjas"}, {"Adres", "Kaunas"}, {"Gatve", "Laisvės 1"},
                               {"Rejestras", "#UAB Pirkėjas"}, {"Ikodas", "300"}, {"Kontakt", "Jonas"}});
        addRow("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 2}, {"Pavadinimas", "Filialas"},
                                {"Adresas2", "Alytus"}});
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21.0}, {"PVMPr2", 0.0}, {"Koment", "Standartinis"}});
        // Code 2 has its 9 % in the second rate, so lines with it hold sums that include VAT.
        addRow("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0.0}, {"PVMPr2", 9.0}, {"Koment", "Knygos"}});
        addRow("prekes.db", {{"PrKodas", 100}, {"PrPav", "Kėdė"}, {"Vienet", "vnt."}, {"Artikulas", "K-1"}});
        addRow("prekes.db", {{"PrKodas", 200}, {"PrPav", "Knyga"}, {"Vienet", "vnt."}});
        // A goods text is found by the goods code and the text number together; the invoice line
        // below names both, 100 and 3.
        addRow("prekinfo.db", {{"PrKodas", 100}, {"TekstoNr", 3}, {"Tekstas", "Ąžuolinė"}});
        addRow("Mter.db", {{"Kodas", "M30"}, {"Tipas", "N"}, {"Dienos", 30}});
    }
};

}  // namespace

TEST_F(UblSource, SalesInvoiceFromItsRows) {
    // Suma is 121 for the first line plus 10.9 for the second. DokumentoNr holds series and number
    // in one text.
    addRow("pard1.db", {{"FaktNr", 7}, {"FaktD", "2024.03.01"}, {"TpKodas", 5}, {"TpPadalinys", 2},
                        {"MTerm", "M30"}, {"Suma", 131.9}, {"AvSuma", 20.0}, {"Tekstas", "Ačiū"},
                        {"DokumentoNr", "AB123"}, {"TPoz", "T"}});
    addRow("pard2.db", {{"FaktNr", 7}, {"EilNr", 1}, {"PrKodas", 100}, {"PVM", 1}, {"PrKiekis", 2.0},
                        {"Kaina", 50.0}, {"PrSuma", 100.0}, {"PVMsuma", 21.0}, {"TekstoNr", 3}, {"Sutartis", 4}});
    addRow("pard2.db", {{"FaktNr", 7}, {"EilNr", 2}, {"PrKodas", 200}, {"PVM", 2}, {"PrKiekis", 1.0},
                        {"Kaina", 10.9}, {"PrSuma", 10.9}, {"PVMsuma", 0.9}});
    // An earlier unpaid invoice of the buyer: the debt note shows it.
    addRow("pard1.db", {{"FaktNr", 3}, {"FaktD", "2024.02.01"}, {"TpKodas", 5}, {"Suma", 40.0}, {"TPoz", "T"}});

    UblRequest r;
    r.dataFolder = dataFolder();
    r.invoiceNumber = 7;
    r.rowDate = QStringLiteral("2024.03.01");
    // The last three characters are the number, so AB123 becomes AB and 123.
    r.numberLength = 3;
    r.showDebt = true;
    bool found = false;
    const UblInvoice inv = LoadUblInvoice(r, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(inv.series + "|" + inv.number, QStringLiteral("AB|123"));
    // The advance is taken off: 131.9 - 20 = 111.9.
    EXPECT_DOUBLE_EQ(inv.sumToPay, 111.9);
    EXPECT_EQ(inv.termDays, 30);
    // Only the 40 of invoice 3 counts. The advance of 20 lowers the sum to pay and not this debt.
    EXPECT_DOUBLE_EQ(inv.debt, 40);
    EXPECT_EQ(inv.department.name, QStringLiteral("Filialas"));
    ASSERT_EQ(inv.lines.size(), 2);
    EXPECT_EQ(inv.lines[0].goodsText, QStringLiteral("Ąžuolinė"));

    const QByteArray bytes = WriteUblInvoice(inv);
    EXPECT_EQ(emailtest::textsOf(bytes, "RegistrationName"),
              (QStringList{"UAB Tarvelis", "UAB Pirkėjas", "Filialas"}));
    // The second line's VAT is taken out of both sum and price: 10.9 - 0.9 = 10 and 10.9 / 1.09 =
    // 10.
    EXPECT_EQ(emailtest::textsOf(bytes, "LineExtensionAmount"), (QStringList{"100.00", "10.00"}));
    EXPECT_EQ(emailtest::textsOf(bytes, "PriceAmount"), (QStringList{"50.00", "10.00"}));
    EXPECT_EQ(emailtest::textsOf(bytes, "Percent"), (QStringList{"21", "9"}));
    // The second row has no Sutartis; its element is still written, but empty.
    EXPECT_EQ(emailtest::textsOf(bytes, "SalesOrderLineID"), (QStringList{"4", ""}));
    EXPECT_TRUE(emailtest::textsOf(bytes, "Note").contains("Skola /permoka (-) iki 2024.03.01 yra 40.00"));
    // The first description is the due date: 2024.03.01 plus the 30 days of term M30.
    EXPECT_EQ(emailtest::textsOf(bytes, "Description").first(), QStringLiteral("2024.03.31"));
}

TEST_F(UblSource, PrepaymentInvoiceInAnotherCurrency) {
    addRow("valiuta.db", {{"Kodas", 2}, {"Pavadinimas", "Doleris"}, {"Zenklas", "USD"}, {"Centai", "ct"}});
    // Suma and VSuma differ on purpose, 100 and 110, so the checks show which of them was read.
    addRow("parduz1.db", {{"Faktnr", 9}, {"Faktd", "2024.03.02"}, {"Tpkodas", 5}, {"Vkodas", 2},
                          {"Suma", 100.0}, {"VSuma", 110.0}, {"Koment", "Avansas"}});
    addRow("parduz2.db", {{"Faktnr", 9}, {"Eilnr", 1}, {"Prkodas", 100}, {"Pvm", 1}, {"Prkiekis", 1.0},
                          {"Prkaina", 100.0}, {"Prsuma", 100.0}, {"Vkaina", 110.0}, {"Vsuma", 110.0}});
    UblRequest r;
    r.dataFolder = dataFolder();
    r.mode = EmailMode::Prepayment;
    r.invoiceNumber = 9;
    r.rowDate = QStringLiteral("2024.03.02");
    const UblInvoice inv = LoadUblInvoice(r);
    // Without a document number the invoice number 9 is used, filled with spaces on the left to
    // five characters over series and number together.
    EXPECT_EQ(inv.series + inv.number, QStringLiteral("    9"));
    EXPECT_EQ(inv.currencySign, QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(inv.invoiceSum, 110);
    const QByteArray bytes = WriteUblInvoice(inv);
    EXPECT_EQ(emailtest::textsOf(bytes, "PayableAmount"), QStringList{"110.00"});
    // No VAT is stored in the rows, so it is worked out from the sum in the invoice's currency: 21
    // % of 110 = 23.10.
    EXPECT_EQ(emailtest::textsOf(bytes, "TaxAmount").first(), QStringLiteral("23.10"));
    EXPECT_EQ(emailtest::textsOf(bytes, "Note").first(), QStringLiteral("Avansas"));

    r.invoiceNumber = 99;
    // Starts as true, so the check proves that the loader clears it when there is no such invoice.
    bool found = true;
    LoadUblInvoice(r, &found);
    EXPECT_FALSE(found);
}
