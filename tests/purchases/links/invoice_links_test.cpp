// What a purchase invoice takes from a contract or an order, the guard of
// its VAT offset and the data of the receipt setting the supplier's debts off.
#include "purchases/purchase_fixture.h"

#include "contracts/contract_settings.h"
#include "support/table_rows.h"
#include "purchases/invoice/invoice_links.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using purchases::PurchaseInvoiceModel;

// Runs the link functions on a small company database and checks the invoice header, its lines,
// the questions asked and the stored rows. SetUp writes the contracts and their lines, and
// invoice() starts the model that ApplyContract, ApplyOrder or TakeOverContractLines then fills.
// VatAlreadyOffset needs no model and looks only at payment lines, while PrepareReceiptPrint reads
// the model's header and leaves its rows in a table of the model's work folder. The payments and
// sales are added by the tests that need them.
class InvoiceLinksTest : public purchasetest::PurchaseFixture {
protected:
    void SetUp() override {
        // The override replaces the base SetUp, so the base has to be called explicitly, before
        // rows are added.
        PurchaseFixture::SetUp();
        addRow("Mter.db", {{"Kodas", "30"}, {"Dienos", 30}, {"Tipas", "N"}});
        addRow("Padal.db", {{"Kodas", 2}, {"Pava", "Parduotuvė"}});
        contract(5, 1, "S-5", "Sutarties tekstas");
        contract(6, 1, "S-6", QString());
        // Kind 3 is what ApplyOrder finds and kind 1 what ApplyContract finds, so a number of one
        // kind means nothing to the other.
        contract(7, 3, "U-7", QString());
        // The third decimal of 2.345 is there to show the rounding to 2.35.
        addRow("sutart3.db", {{"PirkPard", 1}, {"Numeris", 5}, {"Pakeitimas", "1"}, {"EilNr", 1}, {"PrKodas", 10},
                              {"Kaina", 2.345}, {"Kiekis", 4}, {"PVMKodas", 1}, {"Padalinys", 2}});
        // Padalinys is left unset so that the department has to come from the invoice.
        addRow("sutart3.db", {{"PirkPard", 1}, {"Numeris", 5}, {"Pakeitimas", "1"}, {"EilNr", 2}, {"PrKodas", 20},
                              {"Kaina", 5}, {"Kiekis", 1}, {"PVMKodas", 1}});
        // An older version's line is not the contract's any more.
        addRow("sutart3.db", {{"PirkPard", 1}, {"Numeris", 5}, {"Pakeitimas", "0"}, {"EilNr", 1}, {"PrKodas", 20},
                              {"Kaina", 9}, {"Kiekis", 9}});
    }
    // Version "1" is marked as the last one, which makes the lines stored under "1" the current
    // ones. The date set here is the one quoted in the expected comments.
    void contract(int number, int kind, const char *shown, const QString &comment) {
        addRow("sutart1.db", {{"PirkPard", kind}, {"Numeris", number}, {"Pakeitimas", "1"}, {"Paskutinis", true},
                              {"Klientas", 100}, {"MTer", "30"}, {"SutNumeris", shown}, {"Data", "2024.02.01"},
                              {"Komentaras", comment}});
    }
    std::unique_ptr<PurchaseInvoiceModel> invoice() {
        auto m = std::make_unique<PurchaseInvoiceModel>();
        m->NewInvoice();
        // This is the invoice's department, which a contract line without its own receives.
        m->header.PKodas = 1;
        return m;
    }
    // Writes each line as goods:quantity x price:department:contract, so "10:4x2.35:2:5" is 4 of
    // goods 10 at 2.35 in department 2 from contract 5.
    QStringList lines(const PurchaseInvoiceModel &m) {
        QStringList out;
        for (const purchases::LineRow &l : m.lines())
            out << QStringLiteral("%1:%2x%3:%4:%5").arg(l.Kodas).arg(l.Kiekis).arg(l.Kaina).arg(l.Padalinys).arg(l.Sutartis);
        return out;
    }
    // Gives the queued answers in order and keeps the texts shown. GoogleTest builds a new fixture
    // for each test, so no text is left from another one.
    testsupport::ScriptedAnswers answers_;
};

TEST_F(InvoiceLinksTest, AContractGivesItsSupplierTermCommentAndLines) {
    auto m = invoice();
    // Created before the call, so that the violations read after it cover the queries of the
    // take-over.
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter", "SASK", "Padal", "pvm", "Pirktiek", "Lentyna", "prekes"});
    purchases::ApplyContract(*m, QStringLiteral("5"), answers_.answering());
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_EQ(m->header.TpKodas, 100);
    EXPECT_EQ(m->header.MTerm, QStringLiteral("30"));
    EXPECT_EQ(m->header.Tekstas, QStringLiteral("Sutarties tekstas"));
    EXPECT_EQ(m->header.Sutartis, 5);
    // The price kept at the purchase prices' decimals; a line without a
    // department takes the invoice's.
    EXPECT_EQ(lines(*m), (QStringList{"10:4x2.35:2:5", "20:1x5:1:5"}));

    // Again with lines: "Ne" adds after them, "Atsisakyti" adds nothing,
    // "Taip" replaces them.
    answers_.answers = {core::Answer::No, core::Answer::Cancel, core::Answer::Yes};
    // The result tells whether lines were taken over: "Ne" makes 2 + 2 = 4, a cancel returns false
    // and leaves 4, and "Taip" removes the 4 and leaves the contract's 2.
    EXPECT_TRUE(purchases::TakeOverContractLines(*m, QStringLiteral("5"), purchases::kPurchaseContract, answers_.answering()));
    EXPECT_EQ(m->lineCount(), 4);
    EXPECT_FALSE(purchases::TakeOverContractLines(*m, QStringLiteral("5"), purchases::kPurchaseContract, answers_.answering()));
    EXPECT_EQ(m->lineCount(), 4);
    EXPECT_TRUE(purchases::TakeOverContractLines(*m, QStringLiteral("5"), purchases::kPurchaseContract, answers_.answering()));
    EXPECT_EQ(m->lineCount(), 2);
    EXPECT_EQ(answers_.texts().first(), QStringLiteral("Ar prieš įrašant sutarties prekes, ištrinti esančias prekes?"));
}

// Without a number the comment leaves out its "Nr." label.
TEST_F(InvoiceLinksTest, CommentsFromTheTemplatesAndNumbersThatAreNone) {
    struct Case {
        const char *name;
        bool order;
        const char *text;
        int supplier;
        QString comment;
    };
    // Contracts 6 and 7 have no lines, so these cases turn on the header alone. When nothing is
    // found the supplier stays 0 and the template is still filled in, with a double space where
    // the date would stand.
    for (const Case &c : {Case{"a contract without its comment", false, "6", 100, QStringLiteral("Pagal 2024.02.01 sutartį Nr. S-6")},
                          Case{"an order", true, "7", 100, QStringLiteral("Pagal 2024.02.01 užsakymą Nr. U-7")},
                          Case{"a text with quotes finds nothing", false, "5' OR '1'='1", 0, QStringLiteral("Pagal  sutartį")},
                          Case{"an order number of a contract", true, "5", 0, QStringLiteral("Pagal  užsakymą")}}) {
        SCOPED_TRACE(c.name);
        auto m = invoice();
        if (c.order) purchases::ApplyOrder(*m, QString::fromLatin1(c.text), answers_.answering());
        else purchases::ApplyContract(*m, QString::fromLatin1(c.text), answers_.answering());
        EXPECT_EQ(m->header.TpKodas, c.supplier);
        EXPECT_EQ(m->header.Tekstas, c.comment);
        // An order leaves the contract number at 0 even when it is found; ApplyContract sets it.
        if (c.order) EXPECT_EQ(m->header.Sutartis, 0);
    }
}

// The VAT offset is refused when any line of the supplier's number is one,
// also behind an ordinary payment of the same invoice.
TEST_F(InvoiceLinksTest, TheVatOffsetIsMadeOnce) {
    EXPECT_FALSE(purchases::VatAlreadyOffset(dataFolder(), 100, QStringLiteral("T-1")));
    addRow("mok2.db", {{"Mnum", 1}, {"Mbud", 1}, {"Pnum", "1"}, {"Gkodas", 100}, {"FaktNr", 3}, {"TfaktNr", "T-1"}});
    EXPECT_FALSE(purchases::VatAlreadyOffset(dataFolder(), 100, QStringLiteral("T-1")));
    // Mbud 4701 marks the offset. The ordinary payment stays in the table, so a search that
    // stopped at the first matching line would miss this one.
    addRow("mok2.db", {{"Mnum", 2}, {"Mbud", 4701}, {"Pnum", "1"}, {"Gkodas", 100}, {"FaktNr", 3}, {"TfaktNr", "T-1"}});
    EXPECT_TRUE(purchases::VatAlreadyOffset(dataFolder(), 100, QStringLiteral("T-1")));
    // The same document number at another supplier does not count.
    EXPECT_FALSE(purchases::VatAlreadyOffset(dataFolder(), 200, QStringLiteral("T-1")));
}

// The supplier's open sales invoices by goods group (a return adds its paid
// amount) and its advances not yet used.
TEST_F(InvoiceLinksTest, TheReceiptPrintSetsTheSuppliersDebtsOff) {
    addRow("Mter.db", {{"Kodas", "GR"}, {"Tipas", "G"}});
    // The second line is always goods 20, so a sale with goods 10 first holds goods of both
    // groups. It is still listed once, under the group of its first line.
    auto sale = [this](int n, double sum, double paid, const QVariant &term, int goods, const char *shown) {
        addRow("pard1.db", {{"FaktNr", n}, {"TpKodas", 100}, {"Suma", sum}, {"ASuma", paid}, {"MTerm", term},
                            {"TPoz", "T"}, {"DokumentoNr", shown}});
        addRow("pard2.db", {{"FaktNr", n}, {"EilNr", 1}, {"PrKodas", goods}});
        addRow("pard2.db", {{"FaktNr", n}, {"EilNr", 2}, {"PrKodas", 20}});
    };
    sale(1, 100, 40, QVariant(), 10, "A-1");
    // As a return it adds the paid amount, 30 + 5 = 35, where sale 1 subtracts it, 100 - 40 = 60.
    sale(2, 30, 5, "GR", 10, "");
    sale(3, 50, 0, QVariant(), 20, "C-3");
    // Paid in full, 70 - 70 = 0, so it appears neither in the total nor in the rows.
    sale(4, 70, 70, QVariant(), 10, "D-4");
    addRow("mok1.db", {{"Mnum", 9}, {"Tpkodas", 100}, {"Avans", 1}, {"Tpoz", "T"}, {"Mdata", "2024.03.01"},
                       {"Suma", 80.00}, {"ASuma", 30.00}});
    // Dated after the invoice's 2024.03.05, so its 99 is left out and the advances come to 80 - 30
    // = 50.
    addRow("mok1.db", {{"Mnum", 10}, {"Tpkodas", 100}, {"Avans", 1}, {"Tpoz", "T"}, {"Mdata", "2024.04.01"},
                       {"Suma", 99.00}});
    auto m = invoice();
    m->header.TpKodas = 100;
    m->header.PKodas = 0;
    m->header.FaktD = QStringLiteral("2024.03.05");
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter", "prekes", "Lentyna"});
    const purchases::ReceiptPrintData d = purchases::PrepareReceiptPrint(*m);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_DOUBLE_EQ(d.debtTotal, 60 + 35 + 50);
    EXPECT_DOUBLE_EQ(d.advanceTotal, 50);
    QStringList rows;
    // The rows are in the model's work folder, not in the company's data folder, under the table
    // name the call returns.
    for (const testsupport::StoredRow &t : testsupport::ReadRows(m->workFolder(), d.table))
        rows << QStringLiteral("%1|%2|%3").arg(t.integer("Grupe")).arg(t.text("Tekstas")).arg(t.number("SkolosSuma"));
    // Sales of one group share a row: A-1 and 2 make 60 + 35 = 95 in group 3, and C-3 stands alone
    // with 50 in group 4. The list comparison also fixes the order of the groups.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("3|Prekės pagal PVM sąskaitą-faktūrą:         A-1      2|95"),
                                 QStringLiteral("4|Paslaugos pagal PVM sąskaitą-faktūrą:         C-3|50")}));
}

}  // namespace
