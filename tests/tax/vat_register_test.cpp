/*
 * Writes invoice and partner rows straight into the data tables, runs the VAT register selection
 * over them, and compares what it lists with amounts worked out by hand. Issued invoices come from
 * the sales tables and received ones from the purchase book, with the settings passed to select
 * deciding period, kind and filters. The selection keeps its rows and their ticks between calls.
 * The counts, the numbered register rows and the CSV are then read from that state, so select has
 * to run first.
 */
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/table_rows.h"
#include "tax/forms/vat_register.h"
#include "tax_fixture.h"

#include <gtest/gtest.h>

namespace {

using tax::RegisterKind;

// Partner 1 has a VAT code, partner 2 is of the type left out of the register, and partner 3 has
// only a company code, which the register shows in place of the missing VAT code.
class VatRegister : public taxtest::TaxFixture {
protected:
    void SetUp() override {
        TaxFixture::SetUp();
        // Emptied after the base set-up, so that the partners and terms added below are the only
        // ones the selection can join to.
        for (const char *t : {"Pirktiek.db", "Mter.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        row("Mter.db", {{"Kodas", "30"}, {"Tipas", "N"}});
        row("Mter.db", {{"Kodas", "G"}, {"Tipas", "G"}});
        row("Pirktiek.db", {{"Tpkodas", 1}, {"TPav", "UAB Pirkėjas, kurio pavadinimas ilgesnis nei trisdešimt du"},
                            {"PVMMokKodas", "LT111"}, {"Ikodas", "111"}});
        row("Pirktiek.db", {{"Tpkodas", 2}, {"TPav", "Vidinis"}, {"Poztp", 11}, {"PVMMokKodas", "LT222"}});
        row("Pirktiek.db", {{"Tpkodas", 3}, {"TPav", "Be PVM kodo"}, {"Ikodas", "300"}});
    }
    void row(const char *table, std::initializer_list<std::pair<const char *, QVariant>> values) {
        testsupport::FieldValues v;
        for (const auto &[k, value] : values) v.append({QString::fromLatin1(k), value});
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), v);
    }
    // The defaults give a confirmed ordinary sale on account 2410 in department 1, so a test names
    // only what differs. Dates are text in year.month.day form. The sum includes VAT unless isKur
    // is 1.
    void sale(int nr, const char *number, const char *date, int client, double suma, double vat,
              const char *term = "30", const char *tpoz = "T", int isKur = 0, const char *account = "2410",
              int department = 1) {
        row("pard1.db", {{"FaktNr", nr}, {"DokumentoNr", number}, {"FaktD", date}, {"TpKodas", client}, {"Suma", suma},
                         {"PVMSu", vat}, {"MTerm", term}, {"TPoz", tpoz}, {"IsKur", isKur}, {"BSask", account},
                         {"PKodas", department}});
    }
    // Both ends of the month are given. The VAT account matters where an invoice head carries no
    // VAT and the amount must be found on its account lines.
    tax::RegisterParameters march(RegisterKind kind = RegisterKind::Issued) {
        tax::RegisterParameters p;
        p.kind = kind;
        p.start = QDate(2024, 3, 1);
        p.end = QDate(2024, 3, 31);
        p.vatAccount = QStringLiteral("4492");
        return p;
    }
    // One string per row, so a mismatch shows the whole row. The last field joins the tick and
    // PVMpoz: "+1" is a ticked row with PVMpoz 1. Amounts print without padding, 100 rather than
    // 100.00.
    static QStringList listed(const tax::RegisterSelection &s) {
        QStringList out;
        for (const tax::RegisterSelectionRow &r : s.rows())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6%7")
                       .arg(r.Faktnr, r.TpKodas, r.TPav)
                       .arg(r.Suma)
                       .arg(r.PVMSuma)
                       .arg(r.Tvirtinti ? "+" : "-")
                       .arg(r.PVMpoz);
        return out;
    }
};

TEST_F(VatRegister, IssuedInvoicesWithTheirPartnersAmountsAndTicks) {
    sale(1, "S-1", "2024.03.02", 1, 121, 21);
    sale(2, "S-2", "2024.03.03", 3, 118, 0);  // VAT only on its account lines
    // The head's VAT is 0, so these lines supply it: only the credit of 18 on account 4492 counts,
    // which gives 118 - 18 = 100 before VAT. Counting either of the next two lines would change
    // both figures.
    row("pard3.db", {{"FaktNr", 2}, {"Bsask", "4492"}, {"Sapoz", 2}, {"Suma", 18}});
    row("pard3.db", {{"FaktNr", 2}, {"Bsask", "4492"}, {"Sapoz", 1}, {"Suma", 5}});   // a debit: not VAT
    row("pard3.db", {{"FaktNr", 2}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Suma", 100}}); // another account
    sale(3, "S-3", "2024.03.04", 2, 500, 105);                        // poztp 11: never listed
    sale(4, "", "2024.03.05", 1, 60.5, 10.5);                         // no number: listed unticked
    sale(5, "S-5", "2024.03.06", 1, -121, -21, "G");                  // a return
    sale(6, "S-6", "2024.03.06", 1, 200, 42, "30", "T", 1);           // IsKur 1: the amount as it is
    sale(7, "S-7", "2024.03.07", 1, 10, 0, "30", "");                 // not confirmed
    sale(8, "S-8", "2024.04.01", 1, 10, 0);                           // after the period
    tax::RegisterSelection s;
    s.select(march());
    // The 32nd character is the space after "pavadinimas", so the cut name keeps a trailing space.
    const QString name = QStringLiteral("UAB Pirkėjas, kurio pavadinimas ");  // its first 32 characters
    EXPECT_EQ(listed(s), QStringList({"S-1|LT111|" + name + "|100|21|+0", "S-2|300|Be PVM kodo|100|18|+0",
                                      "|LT111|" + name + "|50|10.5|-0", "S-6|LT111|" + name + "|200|42|+1"}));
    EXPECT_EQ(s.selected(), 4);
    EXPECT_EQ(s.accepted(), 3);
    // The rejected one is the invoice without a number, which is listed but starts unticked.
    EXPECT_EQ(s.rejected(), 1);
    // Unticking moves one count to the rejected ones; the register numbers the ticked rows.
    s.setTicked(1, false);
    EXPECT_EQ(s.accepted(), 2);
    EXPECT_EQ(s.rejected(), 2);
    // Row 1, S-2, has been unticked and the unnumbered invoice never was ticked, so S-1 and S-6
    // remain. S-6 is fourth in the list but gets EilNr 2, because numbering runs over ticked rows
    // only.
    const std::vector<tax::RegisterRow> rows = s.registerRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].SerijaNr, QStringLiteral("S-1"));
    EXPECT_EQ(rows[1].EilNr, 2);
    EXPECT_EQ(rows[1].SerijaNr, QStringLiteral("S-6"));
    EXPECT_EQ(rows[1].PVMpoz, 1);

    // Returns, unconfirmed, all; the account and department lists.
    struct Case {
        int invoices;
        const char *accounts, *departments;
        QStringList numbers;
    };
    // Added only now, since it would have joined the rows and counts checked above. It alone has
    // account 2412 and department 7, so the list and range filters below must find just this
    // invoice.
    sale(9, "S-9", "2024.03.08", 1, 12.1, 2.1, "30", "T", 0, "2412", 7);
    for (const Case &c : {Case{tax::ReturnsOnly, "", "", {"S-5"}}, Case{tax::Unconfirmed, "", "", {"S-7"}},
                          Case{tax::AllInvoices, "", "", {"S-1", "S-2", "", "S-6", "S-7", "S-9"}},
                          Case{tax::ConfirmedOnly, "2412", "", {"S-9"}},
                          Case{tax::ConfirmedOnly, "2411-2419", "", {"S-9"}},
                          Case{tax::ConfirmedOnly, "", "5-8", {"S-9"}},
                          Case{tax::ConfirmedOnly, "\"2410", "", {}}}) {  // a quote is a value, not SQL
        SCOPED_TRACE(c.invoices);
        tax::RegisterParameters p = march();
        p.invoices = c.invoices;
        p.accounts = QString::fromUtf8(c.accounts);
        p.departments = QString::fromUtf8(c.departments);
        // The same selection is used again for each case: a new select replaces the earlier rows
        // and ticks.
        s.select(p);
        QStringList numbers;
        for (const auto &r : s.rows()) numbers << r.Faktnr;
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST_F(VatRegister, ReceivedReturnsAreNegativeUnderTheReturnedInvoicesNumber) {
    row("pirknyg1.db", {{"FaktNr", 10}, {"TFaktNr", "P-10"}, {"FaktD", "2024.03.02"}, {"TpKodas", 1}, {"Suma", 242},
                        {"PVMSu", 42}, {"MTerm", "30"}, {"TPoz", "T"}});
    row("pirknyg1.db", {{"FaktNr", 11}, {"TFaktNr", "GR-11"}, {"FaktD", "2024.03.03"}, {"TpKodas", 1}, {"Suma", 121},
                        {"PVMSu", 0}, {"MTerm", "G"}, {"TPoz", "T"}});
    // For purchases the VAT is on the debit side (Sapoz 1), the opposite of sales. The return's
    // head has VAT 0, so this 21 is used.
    row("pirknyg2.db", {{"Faktnr", 11}, {"Bsask", "2441"}, {"Sapoz", 1}, {"Suma", 21}});
    // The return's purchase invoice is 31, entered in the book as 11; the
    // purchase invoice 11 is another return's, entered elsewhere. (The
    // invoice once had the number of its book entry, which hid a look-up by
    // the invoice's number.)
    row("pirkim1.db", {{"FaktNr", 31}, {"PKnyga", 11}, {"PFaktNr", "P-10"}});
    row("pirkim1.db", {{"FaktNr", 11}, {"PKnyga", 40}, {"PFaktNr", "P-99"}});
    tax::RegisterParameters p = march(RegisterKind::Received);
    p.vatAccount = QStringLiteral("2441");
    p.invoices = tax::ReturnsOnly;
    tax::RegisterSelection s;
    s.select(p);
    const QString name = QStringLiteral("UAB Pirkėjas, kurio pavadinimas ");
    // The return is stored with positive amounts: 121 - 21 = 100, and the sign is then turned for
    // both the sum and the VAT. Its number P-10 comes from the purchase invoice whose PKnyga is
    // 11.
    EXPECT_EQ(listed(s), QStringList({"P-10|LT111|" + name + "|-100|-21|+0"}));
    p.invoices = tax::PurchasesAndReturns;
    s.select(p);
    // Listed together with purchases, the return keeps its own number GR-11, but its amounts are
    // still negative.
    EXPECT_EQ(listed(s), QStringList({"P-10|LT111|" + name + "|200|42|+0", "GR-11|LT111|" + name + "|-100|-21|+0"}));
}

TEST_F(VatRegister, CsvHoldsEveryRowInWindows1257) {
    sale(1, "S-1", "2024.03.02", 1, 121, 21);
    // Unticked for want of a number, yet still written to the CSV, with an empty number field.
    // Partner 3 shows the company code 300.
    sale(4, "", "2024.03.05", 3, 60.5, 10.5);
    tax::RegisterSelection s;
    s.select(march());
    const QByteArray csv = s.csv(QStringLiteral("Išrašomų PVM sąskaitų faktūrų registras"), QStringLiteral("UAB Įmonė - 123"),
                                 QStringLiteral("2024.03.01-2024.03.31"), QStringLiteral("2024.04.10"), QDate(2024, 4, 10));
    // Decoding first lets the text be compared whole, including the line ends, the closing
    // semicolon of each line and the two decimals of the amounts.
    EXPECT_EQ(text::fromCp1257(csv),
              QStringLiteral("2024.04.10;Išrašomų PVM sąskaitų faktūrų registras;\r\n"
                             "UAB Įmonė - 123;Laikotarpis;2024.03.01-2024.03.31;Pildymo data;2024.04.10;\r\n"
                             "Data;Serija ir Nr.;Klientas;Pavadinimas;Suma;PVMsuma;\r\n"
                             "2024.03.02;S-1;LT111;UAB Pirkėjas, kurio pavadinimas ;100.00;21.00;\r\n"
                             "2024.03.05;;300;Be PVM kodo;50.00;10.50;\r\n"));
    // Checks the raw bytes, which the decoded comparison does not show directly. No letter
    // following an escape is a hex digit, so each escape ends after two digits.
    EXPECT_TRUE(csv.contains("I\xF0ra\xF0om\xF8"));  // š and ų as single Windows-1257 bytes
}

}  // namespace
