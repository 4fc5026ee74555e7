// The type-6 container TPirkContainer: its slots for a fixture
// source, the open invoice model as the source, and its registration.
#include "purchases/purchase_fixture.h"

#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "purchases/container/purchase_container.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

using namespace purchases;

// Checks how a print container turns a purchase invoice into numbered text slots, some for the
// whole document and some for each goods row. fixture() builds the values by hand, FakeSource
// hands them over through the PurchaseInvoiceSource interface, and fill() runs prepare() and
// returns the container to be read with slot() and rows(). A test that needs other values changes
// them before fill(). One test puts the real invoice model behind the same interface, and another
// passes no source at all.
class FakeSource : public PurchaseInvoiceSource {
public:
    PurchaseContainerValues v;
    PurchaseContainerValues values() const override { return v; }
};

class PurchaseContainerTest : public purchasetest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        // At a rate of 2 a EUR slot is half of its base amount, so the expected figures can be
        // worked out by hand: 36.30 becomes 18.15.
        core::companySettings().euroRate = 2;  // a whole rate for the EUR slots
        addRow("projekt.db", {{"Kodas", 4}, {"Pavadinimas", "Statyba"}});
    }

    static AccountRow account(const QString &a, double d, double k) {
        AccountRow r;
        r.Saskaita = a;
        r.Dsuma = d;
        r.Ksuma = k;
        return r;
    }

    // One full line and one sparse line. Line a has 10 invoiced against 9 physically counted, so
    // the difference slots are not zero; line b has quantity 0 and a price with VAT of 0, which
    // tests the slots that must be left out. net, vat, paid and costs are not set here; tests that
    // need them add them.
    PurchaseContainerValues fixture() {
        PurchaseContainerValues v;
        v.dataFolder = dataFolder();
        v.supplierCodeText = QStringLiteral("100");
        v.number = QStringLiteral("15");
        v.invoiceDate = QStringLiteral("2024.03.01");
        v.operationDate = QStringLiteral("2024.03.02");
        v.supplierInvoice = QStringLiteral("A-15");
        v.departmentCode = QStringLiteral("1");
        v.departmentName = QStringLiteral("Sandėlis");
        v.currencySign = QStringLiteral("EUR");
        v.comment = QStringLiteral("Pastaba");
        v.costSumBase = 20;
        v.vatBase = 4.2;
        v.physicalQuantity = 9;
        v.advancePaid = 0;
        PurchaseContainerLine a;
        a.line.Kodas = 10;
        a.line.Pavadinimas = QStringLiteral("Varžtas");
        a.line.Kiekis = 10;
        a.line.Kaina = 2;
        a.line.Suma = 20;
        a.line.PVMSuma = 4.2;
        a.line.Pvm = 1;
        a.line.FizinisKiekis = 9;
        a.line.Projekt = 4;
        a.line.Padalinys = 1;
        a.line.PislLt = 1.5;
        a.line.Netto2 = 3;
        a.line.Brutto2 = 4;
        a.Savikaina = 2;
        a.KainLt = 2;
        a.SumLt = 20;
        a.RKaina = 3;
        a.KainaSuPVM = 3.63;
        PurchaseContainerLine b;
        b.line.Kodas = 20;
        b.line.Kiekis = 0;
        b.line.Suma = 5;
        b.line.Pvm = 2;
        b.line.Projekt = 9;  // not in projekt.db
        b.KainaSuPVM = 0;
        v.lines << a << b;
        v.accounts << account("2040", 20, 0) << account("2441", 4.2, 0) << account("4430", 0, 24.2);
        return v;
    }

    std::unique_ptr<printforms::Container> fill(const PurchaseContainerValues &v) {
        auto c = std::make_unique<TPirkContainer>();
        // The source dies when fill() returns while the container lives on, so all the values must
        // be turned into slots during prepare(); slot() cannot go back to the source later.
        FakeSource s;
        s.v = v;
        c->prepare(1, &s);
        return c;
    }
};

TEST_F(PurchaseContainerTest, HeaderSlotsOfAFixtureSource) {
    const auto c = fill(fixture());
    EXPECT_EQ(c->slot(1), QStringLiteral("2024 m. kovo 1 d."));
    EXPECT_EQ(c->slot(27), "2024.03.01");
    EXPECT_EQ(c->slot(108), "15");
    EXPECT_EQ(c->slot(71), "A-15");
    EXPECT_EQ(c->slot(36), "1");
    EXPECT_EQ(c->slot(37), QStringLiteral("Sandėlis"));
    EXPECT_EQ(c->slot(31), "EUR");
    EXPECT_EQ(c->slot(147), "Pastaba");
    EXPECT_EQ(c->slot(156), "2024.03.02");
    // Net, VAT, total, paid and costs stay empty at 0; base slots are written.
    for (int s : {29, 30, 69, 70, 72}) EXPECT_EQ(c->slot(s), QString()) << s;
    EXPECT_EQ(c->slot(110), "20.00");
    EXPECT_EQ(c->slot(105), "20.00");
    EXPECT_EQ(c->slot(106), "0.00");
    EXPECT_EQ(c->slot(115), "20.00");
    EXPECT_EQ(c->slot(116), "0.00");
    EXPECT_EQ(c->slot(117), "4.20");
    // costSumBase 20 plus vatBase 4.2. The base slots are filled even though net and vat are zero.
    EXPECT_EQ(c->slot(118), "24.20");
    EXPECT_EQ(c->slot(149), "0.00");
    EXPECT_EQ(c->slot(125), "9.00");
    EXPECT_FALSE(c->slot(111).isEmpty());
    // The buyer group holds the supplier.
    EXPECT_EQ(c->rows().count(), 2);
    // The last line's VAT code; totals of the lines.
    EXPECT_EQ(c->slot(33), "2");
    // Totals over both lines, where b adds nothing. Slots 102 and 103 add Netto2 and Brutto2 as
    // they are, not times the quantity. Slot 122 is 10 * 3 = 30.00, slot 123 is 10 * 3.63 = 36.30,
    // slot 192 is half of that, and slot 160 takes the physical quantity: 9 * 2 = 18.00.
    EXPECT_EQ(c->slot(186), "10.00");
    EXPECT_EQ(c->slot(102), "3.00");
    EXPECT_EQ(c->slot(103), "4.00");
    EXPECT_EQ(c->slot(122), "30.00");
    EXPECT_EQ(c->slot(123), "36.30");
    EXPECT_EQ(c->slot(192), "18.15");
    EXPECT_EQ(c->slot(160), "18.00");
    // No contract, no deductions.
    EXPECT_EQ(c->slot(189), QString());
    EXPECT_EQ(c->slot(146), QString());
}

TEST_F(PurchaseContainerTest, AmountsWhenNotZero) {
    PurchaseContainerValues v = fixture();
    v.net = 20;
    v.vat = 4.2;
    v.paid = 10;
    v.costs = 1.5;
    const auto c = fill(v);
    EXPECT_EQ(c->slot(29), "20.00");
    EXPECT_EQ(c->slot(30), "4.20");
    EXPECT_EQ(c->slot(69), "24.20");
    EXPECT_EQ(c->slot(70), "10.00");
    EXPECT_EQ(c->slot(72), "1.50");
    // Still 20 + 4.2 although paid is 10: this amount is not lowered by v.paid, but by advancePaid
    // and the deductions, as the receipt test below shows.
    EXPECT_EQ(c->slot(39), "24.20");
    EXPECT_EQ(c->slot(34), c->slot(148));
    EXPECT_TRUE(c->slot(34).startsWith(QStringLiteral("Dvidešimt keturi"))) << c->slot(34).toStdString();
}

TEST_F(PurchaseContainerTest, RowSlots) {
    const auto c = fill(fixture());
    const printforms::TEilute &a = c->rows().at(0);
    EXPECT_EQ(a.GetValue(86), "10.00");
    EXPECT_EQ(a.GetValue(94), "2.00");
    EXPECT_EQ(a.GetValue(92), "20.00");
    EXPECT_EQ(a.GetValue(89), "1");
    // Suma 20 plus PVMSuma 4.2. Divided by the quantity of 10 it gives the 2.42 of slot 88, and 20
    // / 10 gives the 2.00 of slot 87. These divisions are why a line of quantity 0 may have
    // neither slot.
    EXPECT_EQ(a.GetValue(93), "24.20");
    EXPECT_EQ(a.GetValue(88), "2.42");
    EXPECT_EQ(a.GetValue(87), "2.00");
    EXPECT_EQ(a.GetValue(90), "4.20");
    EXPECT_EQ(a.GetValue(109), "20.00");
    // Suma 20 less the 1.5 of PislLt.
    EXPECT_EQ(a.GetValue(113), "18.50");
    EXPECT_EQ(a.GetValue(114), "1.50");
    EXPECT_EQ(a.GetValue(120), "30.00");
    EXPECT_EQ(a.GetValue(121), "36.30");
    EXPECT_EQ(a.GetValue(190), "1.82");  // 3.63 / 2 in the sale-price format
    // The line total is converted, not the rounded unit price: 10 * 3.63 / 2 = 18.15, whereas 10 *
    // 1.82 would give 18.20.
    EXPECT_EQ(a.GetValue(191), "18.15");
    EXPECT_EQ(a.GetValue(157), "18.00");
    // Physical less invoiced quantity, 9 - 10 = -1, and slot 159 values it at 2 each.
    EXPECT_EQ(a.GetValue(158), "-1.00");
    EXPECT_EQ(a.GetValue(159), "-2.00");
    EXPECT_EQ(a.GetValue(58), "3.00");
    EXPECT_EQ(a.GetValue(182), "4");
    EXPECT_EQ(a.GetValue(183), QStringLiteral("Statyba"));
    EXPECT_EQ(a.GetValue(188), QStringLiteral("Sandėlis"));
    // The goods values come first.
    EXPECT_EQ(a.pairs().at(1).first < 86 || a.pairs().at(1).first > 190, true);
    // A line of quantity 0: no unit prices; a price with VAT of 0: no EUR slots.
    const printforms::TEilute &b = c->rows().at(1);
    bool unit = false, euro = false, projectName = false;
    // The pairs are walked instead of asking GetValue so that a slot written with an empty text is
    // caught too: these slots must not be there at all. Project 9 has no row in projekt.db, hence
    // no name.
    for (const auto &[slot, text] : b.pairs()) {
        unit |= slot == 87 || slot == 88;
        euro |= slot == 190 || slot == 191;
        projectName |= slot == 183;
    }
    EXPECT_FALSE(unit);
    EXPECT_FALSE(euro);
    EXPECT_FALSE(projectName);
}

TEST_F(PurchaseContainerTest, ASixthDebitAccountJoinsTheFifth) {
    PurchaseContainerValues v = fixture();
    v.accounts.clear();
    // Accounts 601 to 607 carry the sums 1 to 7. The first four keep a slot of their own, and the
    // fifth takes the rest: the codes joined by semicolons and 5 + 6 + 7 = 18.00. Were 6010
    // counted, its code would show up in slot 166.
    for (int i = 1; i <= 7; ++i) v.accounts << account(QStringLiteral("60%1").arg(i), i, 0);
    v.accounts << account("6010", 0.005, 0);  // too small to count
    // The credit of 28 balances 1 + 2 + ... + 7. The second 4430 row is zero on both sides and
    // takes no place, so slot 173 stays empty.
    v.accounts << account("4430", 0, 28) << account("4430", 0, 0);
    const auto c = fill(v);
    EXPECT_EQ(c->slot(162), "601");
    EXPECT_EQ(c->slot(165), "604");
    EXPECT_EQ(c->slot(166), "605;606;607");
    EXPECT_EQ(c->slot(167), "1.00");
    EXPECT_EQ(c->slot(171), "18.00");
    EXPECT_EQ(c->slot(172), "4430");
    EXPECT_EQ(c->slot(177), "28.00");
    EXPECT_EQ(c->slot(173), QString());
}

TEST_F(PurchaseContainerTest, ReceiptDeductionsReplaceTheAmountToPay) {
    PurchaseContainerValues v = fixture();
    v.net = 20;
    v.vat = 4.2;
    v.advancePaid = 4.2;
    v.deductionsOpen = true;
    v.deductions << qMakePair(QStringLiteral("Tara"), 5.0) << qMakePair(QStringLiteral("Kita"), 1.0);
    const auto c = fill(v);
    EXPECT_EQ(c->slot(126), "Tara");
    EXPECT_EQ(c->slot(137), "1.00");
    // Deductions 5 + 1 plus the advance of 4.2 make 10.20, and 24.20 - 10.20 leaves 14.00 in slot
    // 39.
    EXPECT_EQ(c->slot(146), "10.20");
    EXPECT_EQ(c->slot(39), "14.00");
}

TEST_F(PurchaseContainerTest, TheOpenModelAsTheSource) {
    PurchaseInvoiceModel m;
    typeWorkedExample(m);
    m.Recalculate(true);
    // This covers the way from the model's fields to the container values, which FakeSource
    // bypasses.
    PurchaseModelSource source(m);
    auto c = std::make_unique<TPirkContainer>();
    c->prepare(1, &source);
    EXPECT_EQ(c->slot(29), "20.00");
    EXPECT_EQ(c->slot(30), "4.20");
    EXPECT_EQ(c->slot(39), "24.20");
    EXPECT_EQ(c->slot(71), "A-15");
    EXPECT_EQ(c->slot(110), "20.00");
    EXPECT_EQ(c->slot(162), "2040");
    EXPECT_EQ(c->slot(163), "2441");
    EXPECT_EQ(c->slot(172), "4430");
    EXPECT_EQ(c->slot(177), "24.20");
    ASSERT_EQ(c->rows().count(), 1);
    EXPECT_EQ(c->rows().at(0).GetValue(86), "10.00");
}

TEST_F(PurchaseContainerTest, RegisteredAsTypeSixWithItsVariables) {
    // Registrations are shared by the whole process. Clearing them first proves that type 6 comes
    // from the call below, and clearing them at the end keeps it out of later tests.
    printforms::ClearRegistrations();
    registerPurchaseInvoicePrinting();
    ASSERT_TRUE(printforms::HasContainer(6));
    const auto c = printforms::CreateContainer(6);
    EXPECT_EQ(c->kind(), printforms::Container::Kind::Detail);
    const printforms::VariablesMenus menus = printforms::VariablesMenusOf(6);
    // Both entries may stand anywhere in their menus, so new entries do not disturb these checks;
    // only the first header entry has a fixed place.
    bool debit5 = false, savikaina = false;
    for (const auto &i : menus.header) debit5 |= i.slot == 166 && i.hint == QStringLiteral("Debeto sąskaitos: Sąskaita5");
    for (const auto &i : menus.rows) savikaina |= i.slot == 94 && i.caption == "Savikaina";
    EXPECT_TRUE(debit5);
    EXPECT_TRUE(savikaina);
    // The company group first, then the buyer group, in the header menu.
    EXPECT_EQ(menus.header.first().slot,
              printforms::SharedVariablesMenu(printforms::SharedGroup::Company).items.first().slot);
    printforms::ClearRegistrations();
}

TEST_F(PurchaseContainerTest, TheContractOfAPurchaseOrCommonContractThroughItsIndex) {
    // Contract 5 has two versions, and the one marked Paskutinis gives the number and date.
    // Contracts 6 and 7 both have PirkPard 0, but only 7 has PozymisBendra set, so 7 is found and
    // 6 is not.
    addRow("sutart1.db", {{"Numeris", 5}, {"PirkPard", 1}, {"Pakeitimas", 0}, {"Paskutinis", false},
                          {"SutNumeris", "S-5 senas"}, {"Data", "2023.12.01"}});
    addRow("sutart1.db", {{"Numeris", 5}, {"PirkPard", 1}, {"Pakeitimas", 1}, {"Paskutinis", true},
                          {"SutNumeris", "S-5"}, {"Data", "2024.01.10"}});
    addRow("sutart1.db", {{"Numeris", 6}, {"PirkPard", 0}, {"Pakeitimas", 0}, {"Paskutinis", true},
                          {"SutNumeris", "P-6"}, {"Data", "2024.01.11"}});
    addRow("sutart1.db", {{"Numeris", 7}, {"PirkPard", 0}, {"Pakeitimas", 0}, {"Paskutinis", true},
                          {"PozymisBendra", true}, {"SutNumeris", "B-7"}, {"Data", "2024.01.12"}});
    struct Case {
        QString contract, number, date;
    };
    const Case cases[] = {{"5", "S-5", "2024.01.10"}, {"6", "", ""}, {"7", "B-7", "2024.01.12"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.contract.toStdString());
        PurchaseContainerValues v = fixture();
        v.contractNumber = k.contract;
        testsupport::QueryPlanCheck plans(dataFolder(), {"valiuta"});
        const auto c = fill(v);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        EXPECT_EQ(c->slot(150), k.number);
        EXPECT_EQ(c->slot(151), k.date);
        // Slot 189 repeats the number typed on the invoice even when no contract matches, as with
        // 6; only slots 150 and 151 depend on the row found.
        EXPECT_EQ(c->slot(189), k.contract);
    }
}

TEST_F(PurchaseContainerTest, AnotherSourceFillsTheCompanyOnly) {
    TPirkContainer c;
    // With a null source prepare() has to finish without reading one: the invoice number stays
    // empty and there are no rows.
    c.prepare(1, nullptr);
    EXPECT_EQ(c.slot(108), QString());
    EXPECT_EQ(c.rows().count(), 0);
}

}  // namespace
