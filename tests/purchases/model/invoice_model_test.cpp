// The purchase invoice model: a new invoice, a copy, one made from a
// purchase prepayment invoice, showing stored ones, moving, the typed VAT
// and deleting.
#include "purchases/purchase_fixture.h"

#include "purchases/invoice/invoice_save.h"

#include <gtest/gtest.h>

namespace {

using purchases::PurchaseInvoiceModel;

// Drives the purchase invoice model directly against the tables of the fixture's data folder. An
// invoice is typed as the worked example, made from a prepayment's rows or shown from stored ones;
// then the model's fields are checked and, after a save, the tables too. Questions and messages go
// through answers_, which gives the prepared answers and records the texts. The first new invoice
// gets number 15, and a number is used up only by a save, so the order of saves decides the later
// numbers.
class PurchaseModelTest : public purchasetest::PurchaseFixture {
protected:
    bool save(PurchaseInvoiceModel &m) {
        m.answers = answers_.answering();
        return m.Uzrasyti(m.answers);
    }
};

// The date is the earlier of today, 2024.03.05 here, and the end of the allowed range; an empty
// end sets no limit. So an end of 2024.03.04 pulls the date back a day, while 2024.12.31 leaves it
// at today.
TEST_F(PurchaseModelTest, NewInvoiceIsDatedTodayOrTheEndOfTheAllowedRange) {
    const struct {
        const char *name;
        const char *end;  // TIK_DATA E2
        const char *date;
    } cases[] = {
        {"no range", "", "2024.03.05"},
        {"a range that ended yesterday", "2024.03.04", "2024.03.04"},
        {"a range ending later", "2024.12.31", "2024.03.05"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are shared, not part of the model, so the end is put there before
        // NewInvoice works out the date.
        core::companySettings().TIK_DATA_E2 = QString::fromLatin1(c.end);
        PurchaseInvoiceModel m;
        m.NewInvoice();
        EXPECT_EQ(m.header.FaktD, QString::fromLatin1(c.date));
        EXPECT_EQ(m.header.Odata, QString::fromLatin1(c.date));
        // Stays 15 in each pass: NewInvoice proposes a number without reserving it, and nothing is
        // saved here.
        EXPECT_EQ(m.header.FaktNr, 15);
        EXPECT_TRUE(m.isNew);
        EXPECT_TRUE(m.editable);
        EXPECT_FALSE(m.modified);
        EXPECT_EQ(m.title, "Pirkimo faktūra - nauja");
    }
}

TEST_F(PurchaseModelTest, ACopyKeepsTheLinesAndTextsButNotTheirNumbers) {
    PurchaseInvoiceModel m;
    typeWorkedExample(m);
    // The row is a copy, so the changed text reaches the invoice only through updateLine.
    purchases::LineRow l = m.lines().first();
    l.Tekstas = QStringLiteral("Cinkuotas");
    m.updateLine(l);
    m.ClickBookBox(true);
    ASSERT_TRUE(save(m));
    const int text = m.lines().first().TekstoNr;
    EXPECT_NE(text, 0);
    EXPECT_EQ(m.lines().first().Tekstas, "Cinkuotas");

    // Copies the invoice the model already holds, so the confirmed and saved state of number 15
    // has to be cleared from the same object.
    m.NewInvoice(true);
    EXPECT_TRUE(m.isNew);
    EXPECT_TRUE(m.copy);
    EXPECT_FALSE(m.confirmed);
    EXPECT_TRUE(m.editable);
    EXPECT_EQ(m.header.FaktNr, 16);
    // A kept book number would tie the copy to the entry of invoice 15; starting from 0 its save
    // adds an entry of its own, hence the two rows in pirknyg1.db below.
    EXPECT_EQ(m.header.PKnyga, 0);
    ASSERT_EQ(m.lineCount(), 1);
    EXPECT_EQ(m.lines().first().Tekstas, "Cinkuotas");
    // The text comes along but its stored number does not: the save gives the copy a number, and
    // invoice 15 must still hold the one it had.
    EXPECT_EQ(m.lines().first().TekstoNr, 0);
    m.ClickBookBox(true);
    ASSERT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(m.header.FaktNr, 16);
    EXPECT_NE(number("pirkim2.db", eq("FaktNr", 16), "TekstoNr"), 0);
    EXPECT_EQ(number("pirkim2.db", eq("FaktNr", 15), "TekstoNr"), text);
    EXPECT_EQ(count("pirknyg1.db"), 2);
}

TEST_F(PurchaseModelTest, FromAPrepaymentInvoiceLinkedOnlyByASaveThatCommits) {
    addRow("pirkuz1.db", {{"Faktnr", 5}, {"Faktd", "2024.03.02"}, {"Tpkodas", 100}, {"Tpav", "UAB Tiekėjas"},
                          {"Tfaktnr", "IS-5"}, {"Pkodas", 1}, {"Vkodas", 0}});
    addRow("pirkuz2.db", {{"Faktnr", 5}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 4}, {"Prkaina", 2.42},
                          {"Prsuma", 9.68}, {"Pvm", 1}});
    PurchaseInvoiceModel m;
    m.NewFromPrepaymentInvoice(5);
    EXPECT_TRUE(m.isNew);
    EXPECT_TRUE(m.modified);
    EXPECT_EQ(m.header.FaktD, "2024.03.02");
    EXPECT_EQ(m.header.TpKodas, 100);
    EXPECT_EQ(m.header.TFaktNr, "IS-5");
    ASSERT_EQ(m.lineCount(), 1);
    // The prepayment's price holds the VAT: 2.42 / 1.21.
    EXPECT_DOUBLE_EQ(m.lines().first().Kaina, 2.00);
    // 4 x 2.00 = 8.00 net, and 21 % of it is 1.68, which together make the prepayment's 9.68.
    EXPECT_DOUBLE_EQ(m.lines().first().Suma, 8.00);
    EXPECT_DOUBLE_EQ(m.totals.vat, 1.68);

    // A refused save keeps the window's invoice and writes no link.
    m.header.TpKodas = 0;
    EXPECT_FALSE(save(m));
    EXPECT_EQ(number("pirkuz1.db", eq("Faktnr", 5), "Faktn"), 0);
    // The pending link has to outlive the refusal, or the second save, with the supplier put back,
    // would store the invoice without marking prepayment 5 with number 15.
    EXPECT_TRUE(m.prepaymentLinkPending);
    m.header.TpKodas = 100;
    ASSERT_TRUE(save(m));
    EXPECT_EQ(number("pirkuz1.db", eq("Faktnr", 5), "Faktn"), 15);
    EXPECT_TRUE(m.closeAfterSave);
}

// Without VAT on prepayments a prepayment line without a price (a sum
// typed, no quantity) gives its sum with the VAT it holds taken out: 121.00
// at 21 % is 100.00 net and 21.00 VAT, 121.00 in all, as the prepayment was;
// a priced line of 4 at 2.42 gives 2.00 and 8.00 (VAT 1.68).
TEST_F(PurchaseModelTest, FromAPrepaymentInvoiceALineWithoutAPriceTakesItsSumWithoutVat) {
    // The amounts expected first hold only while this setting is off, so the test stops at once if
    // it is not.
    ASSERT_FALSE(core::companySettings().AVANS_PVM_E1);
    addRow("pirkuz1.db", {{"Faktnr", 6}, {"Faktd", "2024.03.02"}, {"Tpkodas", 100}, {"Tpav", "UAB Tiekėjas"},
                          {"Tfaktnr", "IS-6"}, {"Pkodas", 1}, {"Vkodas", 0}});
    addRow("pirkuz2.db", {{"Faktnr", 6}, {"Eilnr", 1}, {"Prkodas", 20}, {"Prkiekis", 0}, {"Prkaina", 0.0},
                          {"Prsuma", 121.00}, {"Pvm", 1}});
    addRow("pirkuz2.db", {{"Faktnr", 6}, {"Eilnr", 2}, {"Prkodas", 10}, {"Prkiekis", 4}, {"Prkaina", 2.42},
                          {"Prsuma", 9.68}, {"Pvm", 1}});
    PurchaseInvoiceModel m;
    m.NewFromPrepaymentInvoice(6);
    ASSERT_EQ(m.lineCount(), 2);
    EXPECT_DOUBLE_EQ(m.lines().at(0).Kaina, 0);
    EXPECT_DOUBLE_EQ(m.lines().at(0).Suma, 100.00);
    EXPECT_DOUBLE_EQ(m.lines().at(1).Kaina, 2.00);
    EXPECT_DOUBLE_EQ(m.lines().at(1).Suma, 8.00);
    // 100.00 + 8.00 net; the VAT is 21.00 + 1.68.
    EXPECT_DOUBLE_EQ(m.totals.net, 108.00);
    EXPECT_DOUBLE_EQ(m.totals.vat, 22.68);

    // With VAT on prepayments the sums are net already.
    core::companySettings().AVANS_PVM_E1 = true;
    PurchaseInvoiceModel own;
    own.NewFromPrepaymentInvoice(6);
    EXPECT_DOUBLE_EQ(own.lines().at(0).Suma, 121.00);
    EXPECT_DOUBLE_EQ(own.lines().at(1).Kaina, 2.42);
    // Put back because the setting is shared and would otherwise outlive this model.
    core::companySettings().AVANS_PVM_E1 = false;
}

// Gpoz "G" or Tipas "G" makes a stored invoice read-only and picks its title; a row with neither
// gets the plain title and can be edited.
TEST_F(PurchaseModelTest, StoredInvoicesShownReadOnlyByTheirState) {
    addRow("pirkim1.db", {{"FaktNr", 40}, {"FaktD", "2024.02.01"}, {"TpKodas", 100}, {"Gpoz", "G"}});
    addRow("pirkim1.db", {{"FaktNr", 41}, {"FaktD", "2024.02.02"}, {"TpKodas", 100}, {"Tipas", "G"}});
    addRow("pirkim1.db", {{"FaktNr", 42}, {"FaktD", "2024.02.03"}, {"TpKodas", 100}});
    const struct {
        int number;
        const char *title;
        bool editable;
    } cases[] = {
        {40, "Pirkimo faktūra - gamyba", false},
        {41, "Pirkimo faktūra - grąžinimas", false},
        {42, "Pirkimo faktūra", true},
    };
    // One model shows all three, so 42 also proves that the read-only state left by 41 is lifted.
    PurchaseInvoiceModel m;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        m.header.FaktNr = c.number;
        ASSERT_TRUE(m.ShowInvoice());
        EXPECT_EQ(m.title, QString::fromUtf8(c.title));
        EXPECT_EQ(m.editable, c.editable);
        EXPECT_EQ(m.supplierName, "UAB Tiekėjas");
    }
    // Moving in the list's order, and past its end.
    m.header.FaktNr = 41;
    m.ShowInvoice();
    EXPECT_TRUE(m.Kitas());
    EXPECT_EQ(m.header.FaktNr, 42);
    // A failed move leaves the shown invoice in place: the step back that follows starts from 42
    // and reaches 41.
    EXPECT_FALSE(m.Kitas());
    EXPECT_TRUE(m.Ankstesnis());
    EXPECT_EQ(m.header.FaktNr, 41);
    m.header.FaktNr = 999;
    EXPECT_FALSE(m.ShowInvoice());
}

// The worked example has 20.00 net and 4.20 VAT. A typed total is accepted with a decimal comma or
// point, and its distance from the calculated VAT decides whether the invoice is also confirmed to
// the book.
TEST_F(PurchaseModelTest, AVatTotalTypedCorrectsTheAccountLines) {
    PurchaseInvoiceModel m;
    typeWorkedExample(m);
    m.Recalculate(true);
    // 0.009 off: the box stays, the lines take the difference.
    ASSERT_TRUE(m.SetTypedVat(QStringLiteral("4,209")));
    EXPECT_TRUE(m.vatByHand);
    EXPECT_FALSE(m.bookBox);
    // More than 0.009: confirmed to the book.
    ASSERT_TRUE(m.SetTypedVat(QStringLiteral("4.30")));
    EXPECT_TRUE(m.bookBox);
    // Summed by account, so the check does not depend on how many rows share one: 4.30 VAT on the
    // debit side, 20.00 + 4.30 = 24.30 owed to the supplier.
    double vatDebit = 0, supplierCredit = 0;
    for (const purchases::AccountRow &r : m.accountRows()) {
        if (r.Saskaita == QLatin1String("2441")) vatDebit += r.Dsuma;
        if (r.Saskaita == QLatin1String("4430")) supplierCredit += r.Ksuma;
    }
    EXPECT_NEAR(vatDebit, 4.30, 1e-9);
    EXPECT_NEAR(supplierCredit, 24.30, 1e-9);
    EXPECT_NEAR(m.lines().first().PVMSuma, 4.30, 1e-9);
    // Drops the messages met so far, so that the comparison below sees the refusal alone.
    answers_.met.clear();
    m.answers = answers_.answering();
    EXPECT_FALSE(m.SetTypedVat(QStringLiteral("4,3x")));
    EXPECT_EQ(answers_.texts(), QStringList{QStringLiteral("Klaidinga suma ( gali būti tik skaičiai ): 4,3x")});
    ASSERT_TRUE(save(m));
    // The refused "4,3x" left the earlier 4.30 in force, and that is what the save stores.
    EXPECT_DOUBLE_EQ(number("pirkim1.db", eq("FaktNr", 15), "PVMsu"), 4.30);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
}

TEST_F(PurchaseModelTest, DeletingAnUnconfirmedInvoiceAfterTheQuestion) {
    PurchaseInvoiceModel m;
    typeWorkedExample(m);
    ASSERT_TRUE(save(m));
    EXPECT_TRUE(m.deleteAllowed);
    // Answers are used up in order: No keeps the invoice and makes Pasalinti return false, and the
    // Yes added later serves the second call.
    answers_.answers.push_back(core::Answer::No);
    EXPECT_FALSE(m.Pasalinti(answers_.answering()));
    EXPECT_EQ(count("pirkim1.db"), 1);
    answers_.answers.push_back(core::Answer::Yes);
    EXPECT_TRUE(m.Pasalinti(answers_.answering()));
    // Whole tables can be counted because the test stores no other invoice; a row left in one of
    // them would be an orphan of the deleted one.
    for (const char *table : {"pirkim1.db", "pirkim2.db", "pirkim3.db", "PrekJud.db", "pirknyg1.db"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
}

}  // namespace
