/*
 * Stores one invoice with its buyer, goods and VAT code in the test tables, loads it as report
 * input and then runs the report sums on the result. This shows that the loaded fields are the
 * ones the calculation needs.
 */
#include "sales/email/report_source.h"

#include "../invoice_fixture.h"

using namespace sales::email;

namespace {

class ReportSource : public salestest::InvoiceFixture {};

}  // namespace

TEST_F(ReportSource, StoredInvoiceIntoTheFormValues) {
    // The second element of the array is the one that arrives as account2.
    core::companySettings().company.Asask[1] = QStringLiteral("LT02");
    addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "Pirkėjas"}, {"Telef", "8 600"}, {"Fax", "8 700"}});
    addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21.0}, {"Koment", "Standartinis"}});
    addRow("prekes.db", {{"PrKodas", 100}, {"PrPav", "Kėdė"}, {"Vienet", "vnt."}});
    addRow("pard1.db", {{"FaktNr", 7}, {"FaktD", "2024.03.01"}, {"TpKodas", 5}, {"Suma", 121.0}, {"AvSuma", 20.0},
                        {"APirk", "Ona"}, {"TPoz", "T"}, {"VKodas", 0}});
    addRow("pard2.db", {{"FaktNr", 7}, {"EilNr", 1}, {"PrKodas", 100}, {"PVM", 1}, {"PrKiekis", 2.0},
                        {"Vkaina", 50.0}, {"Proc", -10.0}, {"Vsuma", 100.0}, {"PVMsuma", 21.0}, {"PrSuma", 100.0}});
    // Other invoices of the buyer, any date: the previous debt has no limit.
    addRow("pard1.db", {{"FaktNr", 3}, {"FaktD", "2024.02.01"}, {"TpKodas", 5}, {"Suma", 40.0}, {"TPoz", "T"}});
    addRow("pard1.db", {{"FaktNr", 9}, {"FaktD", "2024.05.01"}, {"TpKodas", 5}, {"Suma", 5.0}, {"TPoz", "T"}});

    UblRequest r;
    r.dataFolder = dataFolder();
    r.invoiceNumber = 7;
    r.rowDate = QStringLiteral("2024.03.01");
    ReportOptions o;
    o.showDebt = true;
    const InvoiceReportInput in = LoadInvoiceReport(r, o);
    EXPECT_EQ(in.buyerName, QStringLiteral("Pirkėjas"));
    EXPECT_EQ(in.buyerFax, QStringLiteral("8 700"));
    EXPECT_EQ(in.APirk, QStringLiteral("Ona"));
    EXPECT_EQ(in.account2, QStringLiteral("LT02"));
    // The other two invoices give 40 and 5, and AvSuma 20 of invoice 7 is taken off: 25. The 121
    // of invoice 7 itself is not part of it.
    EXPECT_DOUBLE_EQ(in.previousDebt, 40 + 5 - 20);
    EXPECT_DOUBLE_EQ(in.Suma, 121);
    ASSERT_EQ(in.lines.size(), 1);
    EXPECT_DOUBLE_EQ(in.lines[0].Proc, -10);
    EXPECT_FALSE(in.dateWords.isEmpty());
    const InvoiceReportTotals t = ComputeInvoiceReport(in);
    EXPECT_DOUBLE_EQ(t.vat, 21);
    EXPECT_DOUBLE_EQ(t.net, 100);

    // Neither table has a row for number 8; the loader then returns an input without lines.
    r.invoiceNumber = 8;
    EXPECT_TRUE(LoadInvoiceReport(r, o).lines.isEmpty());
}
