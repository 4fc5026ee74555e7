/*
 * Checks how an invoice model takes over values that come from elsewhere: a purchase, a receipt, a
 * chooser, an open request or the company settings. Tests put rows into the fixture's data folder,
 * build a model on it, make the hand-over and then compare the header with lines read back from
 * the model's buffer. The hand-over classes give fixed values, and the request tests send matching
 * values through applyOpenRequest, so both routes can be held to the same results. Tests with
 * prices, stock or advances first give the model the program's services. The company settings and
 * the prompter are shared by the models of a test, so changes to them carry over from one block to
 * the next.
 */
#include "sales/invoice_fixture.h"

#include "core/company_settings.h"
#include "core/open_request.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "sales/invoice/invoice_model.h"
#include "sales/open_requests.h"

#include <gtest/gtest.h>

namespace {

using sales::InvoiceModel;
using sales::LineRow;

// Buyer 5, contract 9 and department 4 are the three values by which an open invoice is found
// again. The reuse test stores its invoices under the same three, so change them in both places.
class FakePurchase : public sales::PurchaseHandOver {
public:
    int buyer() const override { return 5; }
    QString buyerName() const override { return QStringLiteral("UAB Pirkėjas"); }
    int contract() const override { return 9; }
    QString date() const override { return QStringLiteral("2024.03.04"); }
    int department() const override { return 4; }
    // An empty term leaves the invoice without a payment term from the purchase.
    QString paymentTerm() const override { return QString(); }
    QString comment() const override { return QStringLiteral("Iš pirkimo"); }
    double quantity() const override { return 7; }
};

class FakeReceipt : public sales::ReceiptHandOver {
public:
    QString date() const override { return QStringLiteral("2024.03.02"); }
    int buyer() const override { return 5; }
    QString buyerName() const override { return QStringLiteral("UAB Pirkėjas"); }
    int goods() const override { return 10; }
    // Three decimals on purpose: the line must come out at 12.35, which shows that the amount is
    // rounded to cents on its way into the price.
    double amount() const override { return 12.345; }
};

// Adds one goods item, its shelf and one VAT code to the base fixture, with helpers for stock lots
// and for a line larger than the stock.
class InvoiceHandOverTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // Goods item 10 below refers to this shelf by number 3, so the two rows belong together.
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 3},
                             {"PVMKodas", 1}, {"RKaina", 3.0}});
        // Emptied first so that code 1 is surely the 21 % row added next, whatever the table held
        // before.
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
    }
    // Stores one stock lot of goods 10 in department 1 with nothing sold from it yet (PardKie and
    // PardSum are 0). The amount follows from the arguments: 10 at 2.40 gives 24.00. Lots of one
    // test need different document numbers to be told apart.
    void lot(int document, double quantity, double price) {
        addRow("PrekJud.db", {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2024.03.01"}, {"Dtipas", 1},
                              {"Dnum", document}, {"Eilnr", 1}, {"Kiekis", quantity}, {"Kaina", price},
                              {"Suma", quantity * price}, {"PardKie", 0.0}, {"PardSum", 0.0}});
    }
    // A line of 20 on an invoice being confirmed, entered with the program's services.
    LineRow enterShortLine(InvoiceModel &m) {
        // Set before the line is entered, because the costing and the stock check of EnterLine
        // come from these services.
        m.services = sales::ProgramInvoiceServices(m);
        m.NewInvoice();
        // The department must be the one of the lots, here and on the line, for the stock to be
        // found.
        m.header.PKodas = 1;
        m.header.TPoz = "T";
        LineRow typed;
        typed.Kodas = 10;
        typed.Kiekis = 20;
        typed.Pkodas = 1;
        // appendLine returns the number of the stored line, and EnterLine works on the buffer
        // under that number. The local copy stays as typed, so the result has to be read back.
        m.EnterLine(m.appendLine(typed), true);
        const QList<LineRow> rows = m.lines();
        // With no line left an empty one is returned, so that the caller's quantity check fails
        // instead of first() being called on an empty list.
        return rows.isEmpty() ? LineRow() : rows.first();
    }
};

TEST_F(InvoiceHandOverTest, EditHelpersCutAndRefuseWithTheirMessages) {
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    // One character over the limit of 45: the text is cut to 45, the invoice counts as changed and
    // one message is shown.
    const QString longText(46, QLatin1Char('a'));
    EXPECT_EQ(m.LimitEditLength(longText, 45), QString(45, QLatin1Char('a')));
    EXPECT_TRUE(m.changed);
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().first().contains("Galima įvesti tik iki 45")) << prompter_.texts().first().toStdString();
    // Exactly 45 characters are still allowed, so the text comes back whole and the number of
    // messages stays at 1.
    EXPECT_EQ(m.LimitEditLength(QString(45, QLatin1Char('b')), 45).size(), 45);
    EXPECT_EQ(prompter_.texts().size(), 1);
    m.RejectAmountText("1,2x");
    ASSERT_EQ(prompter_.texts().size(), 2);
    // The message ends with the refused text, so the user sees what was typed.
    EXPECT_TRUE(prompter_.texts().last().contains("Klaidinga suma ( gali būti tik skaičiai ): 1,2x"));
}

TEST_F(InvoiceHandOverTest, ChooserValuesGoToTheLine) {
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    LineRow l;
    l.Kodas = 10;
    l.Kaina = 3;
    const int nr = m.appendLine(l);
    // A chooser closed without any value changes nothing and reports false.
    EXPECT_FALSE(m.applyChooserValues(nr, {}));
    sales::ChooserValues lotChosen;
    lotChosen.lotCost = 2.4;
    lotChosen.lotText = "Partija 7";
    lotChosen.lotTextNumber = 7;
    // The lot quantity is rounded to two decimals when it goes to the line: 3.333 becomes 3.33.
    lotChosen.lotQuantity = 3.333;
    ASSERT_TRUE(m.applyChooserValues(nr, lotChosen));
    LineRow got = m.lines().first();
    EXPECT_DOUBLE_EQ(got.Savikaina, 2.4);
    EXPECT_EQ(got.Pastaba, "Partija 7");
    EXPECT_EQ(got.TekstoNr, 7);
    EXPECT_DOUBLE_EQ(got.Nur_Kie, 3.33);
    // The lot values leave the price alone, since priceChosen was not set.
    EXPECT_DOUBLE_EQ(got.Kaina, 3);
    sales::ChooserValues priceChosen;
    // The price counts only together with this flag, which tells a chosen price from the field's
    // default.
    priceChosen.priceChosen = true;
    priceChosen.price = 4.5;
    ASSERT_TRUE(m.applyChooserValues(nr, priceChosen));
    EXPECT_DOUBLE_EQ(m.lines().first().Kaina, 4.5);
    // No line has the number nr + 1, so there is nothing to fill and the result is false.
    EXPECT_FALSE(m.applyChooserValues(nr + 1, priceChosen));
}

// Runs the receipt through both routes, the direct call and the late-interest request, and expects
// the same buyer, goods and rounded price from each.
TEST_F(InvoiceHandOverTest, ReceiptMakesOneLineAtItsAmount) {
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.NewFromReceipt(FakeReceipt());
    // The receipt's late-interest request opens the same invoice.
    InvoiceModel requested(dataFolder(), work_.path(), pdbPath());
    sales::LateInterestRequest interest;
    interest.date = QStringLiteral("2024.03.02");
    interest.buyer = 5;
    interest.buyerName = QStringLiteral("UAB Pirkėjas");
    interest.goods = 10;
    interest.amount = 12.345;
    core::OpenRequest r(QStringLiteral("TPardavimas"));
    // Asks for a new record; the carried request then supplies the values that fill it.
    r.NewRecordRequested = 1;
    r.carry(interest);
    ASSERT_TRUE(requested.applyOpenRequest(r));
    EXPECT_EQ(requested.header.TpKodas, 5);
    ASSERT_EQ(requested.lines().size(), 1);
    EXPECT_DOUBLE_EQ(requested.lines()[0].Kaina, 12.35);
    EXPECT_EQ(requested.lines()[0].Kodas, 10);
    EXPECT_EQ(m.header.FaktD, "2024.03.02");
    EXPECT_EQ(m.header.OData, "2024.03.02");
    // Without a payment term the due date is the invoice date itself.
    EXPECT_EQ(m.dueDate, "2024.03.02");
    EXPECT_EQ(m.header.TpKodas, 5);
    const QList<LineRow> rows = m.lines();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Pavadinimas, "Varžtas");
    EXPECT_DOUBLE_EQ(rows[0].Kiekis, 1);
    EXPECT_DOUBLE_EQ(rows[0].Kaina, 12.35);
    // Quantity 1 at the rounded price: the amount is built from 12.35, not from 12.345.
    EXPECT_DOUBLE_EQ(rows[0].Suma, 12.35);
    EXPECT_TRUE(m.isNew);
}

// NewFromPurchase returns true when it continues a stored invoice and false when it starts a new
// one. A match needs the same buyer, contract and department on an invoice that is not confirmed.
TEST_F(InvoiceHandOverTest, PurchaseReusesAnOpenInvoiceOfTheSameBuyerContractAndDepartment) {
    {
        InvoiceModel m(dataFolder(), work_.path(), pdbPath());
        // Nothing is stored yet, so a new invoice is made with one line of the purchase's quantity
        // 7.
        EXPECT_FALSE(m.NewFromPurchase(FakePurchase()));
        EXPECT_TRUE(m.isNew);
        EXPECT_EQ(m.header.Sutartis, 9);
        EXPECT_EQ(m.header.PKodas, 4);
        ASSERT_EQ(m.lineCount(), 1);
        EXPECT_DOUBLE_EQ(m.lines().first().Kiekis, 7);
    }
    addInvoice(40, {{"TpKodas", 5}, {"Sutartis", 9}, {"PKodas", 4}, {"TPoz", "T"}});  // confirmed: not taken
    // The same three values as invoice 40 but without the confirmation, so this is the one to be
    // continued.
    addInvoice(41, {{"TpKodas", 5}, {"Sutartis", 9}, {"PKodas", 4}});
    addRow("pard2.db", {{"FaktNr", 41}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 2.5}, {"PrKiekis", 1},
                        {"PrSuma", 2.5}, {"PVM", 1}});
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    EXPECT_TRUE(m.NewFromPurchase(FakePurchase()));
    EXPECT_EQ(m.header.FaktNr, 41);
    // The reused invoice takes the date and comment of the purchase in place of its own.
    EXPECT_EQ(m.header.FaktD, "2024.03.04");
    EXPECT_EQ(m.header.Tekstas, "Iš pirkimo");
    ASSERT_EQ(m.lineCount(), 1);
    EXPECT_DOUBLE_EQ(m.lines().first().Kiekis, 7);
    // The stored line is changed, not joined by a second one: its quantity goes from 1 to 7, its
    // price 2.50 stays, and 7 x 2.50 gives 17.50.
    EXPECT_DOUBLE_EQ(m.lines().first().Suma, 17.5);
}

// "Suformuoti pardavimą" of a purchase invoice: the typed request carries
// the purchase's values, and the new invoice shows its buyer, date and quantity.
TEST_F(InvoiceHandOverTest, APurchaseRequestFormsTheInvoice) {
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    core::OpenRequest r(QStringLiteral("TPardavimas"));
    r.NewRecordRequested = 1;
    sales::PurchaseSaleRequest p;
    p.buyer = 5;
    p.buyerName = QStringLiteral("UAB Pirkėjas");
    p.contract = 9;
    p.date = QStringLiteral("2024.03.04");
    p.department = 4;
    p.comment = QStringLiteral("Iš pirkimo");
    p.quantity = 7;
    // The request carries the typed values with it, and applyOpenRequest forms the invoice from
    // them, so they must be complete before this call.
    r.carry(p);
    ASSERT_TRUE(m.applyOpenRequest(r));
    EXPECT_TRUE(m.isNew);
    EXPECT_EQ(m.header.TpKodas, 5);
    EXPECT_EQ(m.header.FaktD, QStringLiteral("2024.03.04"));
    EXPECT_EQ(m.header.Sutartis, 9);
    EXPECT_EQ(m.header.Tekstas, QStringLiteral("Iš pirkimo"));
    ASSERT_EQ(m.lines().size(), 1);
    EXPECT_DOUBLE_EQ(m.lines()[0].Kiekis, 7);
}

TEST_F(InvoiceHandOverTest, FirstLinePerCentFillsAnEmptySurchargeEdit) {
    addInvoice(50, {{"TpKodas", 5}});
    addRow("pard2.db", {{"FaktNr", 50}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 2.0}, {"PrKiekis", 1},
                        {"PrSuma", 2.0}, {"Proc", -5.0}});
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.header.FaktNr = 50;
    m.ShowInvoice();
    // The per cent of the first line, -5, is shown as text with two decimals, because the edit was
    // still empty.
    EXPECT_EQ(m.surchargeEdit, "-5.00");
    // An edit that already holds a value is kept when the invoice is shown again; only an empty
    // one is filled.
    m.surchargeEdit = "10.00";
    m.ShowInvoice();
    EXPECT_EQ(m.surchargeEdit, "10.00");
}

TEST_F(InvoiceHandOverTest, ShortageQuestionFollowsParam50) {
    // The lots hold 5 + 10 = 15, while the line asks for 20, so 5 are short in both halves of the
    // test.
    lot(1, 5, 2.0);
    lot(2, 10, 2.4);
    // Changes row 50 when it exists and inserts it otherwise, so the test does not depend on what
    // param.db holds at the start.
    const auto setParam50 = [this](const QString &pav1) {
        if (!testsupport::UpdateRow(dataFolder(), "param.db", {50}, {{"Pav1", pav1}}))
            testsupport::InsertRow(dataFolder(), "param.db", {{"Kodas", 50}, {"Pav1", pav1}});
    };
    setParam50("T");
    {
        // Default on: question 4 is asked; its "Ne" cuts the line to the stock.
        InvoiceModel m(dataFolder(), work_.path(), pdbPath());
        const LineRow l = enterShortLine(m);
        ASSERT_EQ(prompter_.asked.size(), 1u);
        EXPECT_DOUBLE_EQ(l.Kiekis, 15);
        // A line cut through the question leaves no shortage record.
        EXPECT_EQ(count("PrekTrukumai.db"), 0);
    }
    setParam50("N");
    {
        // Off: no question; the confirmed line is cut and the shortage kept.
        InvoiceModel m(dataFolder(), work_.path(), pdbPath());
        const LineRow l = enterShortLine(m);
        // The prompter is shared by both blocks, so the count still at 1 means that this model
        // asked nothing.
        EXPECT_EQ(prompter_.asked.size(), 1u);
        EXPECT_DOUBLE_EQ(l.Kiekis, 15);
        // The record keeps the missing part: 20 asked less 15 in stock is 5.
        EXPECT_EQ(count("PrekTrukumai.db", db::Condition::eq("Kiekis", 5.0)), 1);
    }
}

TEST_F(InvoiceHandOverTest, AdvancesOfferedByContractWhenTheSettingIsOn) {
    // Two confirmed advances of buyer 5 that differ in their contract: number 1 belongs to
    // contract 9, number 2 to contract 8.
    for (int n : {1, 2})
        addRow("ipl1.db", {{"Mnum", n}, {"Tpkodas", 5}, {"Tpoz", "T"}, {"Avans", 1}, {"Mdata", "2024.03.01"},
                           {"Suma", 100.0}, {"VSuma", 100.0}, {"Sutartis", n == 1 ? "9" : "8"}});
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.services = sales::ProgramInvoiceServices(m);
    m.header.TpKodas = 5;
    m.header.FaktD = "2024.03.05";
    m.header.Sutartis = 9;
    // The setting is read at each call of the service, so it can be switched between calls on the
    // same model.
    core::companySettings().AvansaiPagalSutartis = true;
    const QList<sales::AdvanceRow> byContract = m.services.loadClientAdvances(m.header);
    ASSERT_EQ(byContract.size(), 1);
    EXPECT_EQ(byContract.first().MokNr, 1);
    core::companySettings().AvansaiPagalSutartis = false;
    EXPECT_EQ(m.services.loadClientAdvances(m.header).size(), 2);
    // An invoice without a contract has nothing to filter by: even with the setting on, both
    // advances are offered.
    m.header.Sutartis = 0;
    core::companySettings().AvansaiPagalSutartis = true;
    EXPECT_EQ(m.services.loadClientAdvances(m.header).size(), 2);
}

}  // namespace

namespace {

TEST_F(InvoiceHandOverTest, NewInvoiceDefaultsOfTheSettings) {
    addRow("Mter.db", {{"Kodas", "T7"}, {"Dienos", 7}, {"Tipas", "N"}});
    // A reference to the shared settings, not a copy, so the model sees the values set here.
    core::CompanySettings &cs = core::companySettings();
    cs.Pard = 4;
    cs.PardavimuPirkejas = "5";
    cs.PardavimuMokTerm = "T7";
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.NewInvoice();
    // NewInvoice may already have filled these two fields, so they are cleared to show what
    // applyNewInvoiceDefaults does by itself.
    m.header.PKodas = 0;
    m.header.TpKodas = 0;
    // The argument tells whether the header is hidden. With false the department is filled from
    // the settings, but the buyer is left for the user.
    m.applyNewInvoiceDefaults(false);
    EXPECT_EQ(m.header.PKodas, 4);
    EXPECT_EQ(m.header.TpKodas, 0);  // the sales buyer only with a hidden header
    m.header.PKodas = 9;
    m.applyNewInvoiceDefaults(true);
    EXPECT_EQ(m.header.PKodas, 9);  // a department given stays
    EXPECT_EQ(m.header.TpKodas, 5);
    EXPECT_EQ(m.header.MTerm, "T7");
    // Term T7 adds its 7 days to the invoice date: 2024.03.05 becomes 2024.03.12.
    EXPECT_EQ(m.dueDate, "2024.03.12");
}

}  // namespace
