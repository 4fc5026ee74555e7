// A waybill opened from an open document window: the window's header and
// lines as they stand, not the saved document's. Figures by hand: an invoice
// line of goods 20 with the invoice's own weights (net 1.5 a unit, 3.00 for
// 2; gross 1.6, 3.20), 2 x 5.00 = 10.00, and packaging goods 21 at 4.00:
// total 14.00, packaging 4.00, net 3.00, gross 3.20; excise 1.25 + 0.50.
#include "sales/invoice_fixture.h"

#include "core/company_settings.h"
#include "sales/invoice/invoice_rows.h"
#include "sales/waybills/waybill_model.h"
#include "stock/open_requests.h"

#include <gtest/gtest.h>

namespace {

using sales::WaybillModel;

// Opens waybills from what a document window holds rather than from a stored document. SetUp
// stores the goods and their groups, the two static helpers build an invoice's header and lines as
// the window has them, WaybillFromInvoice turns these into a request, and OpenFor receives it with
// the document's number. The goods' stored weights and the stored waybill's date and weight differ
// on purpose from the window's, so each figure read back from the model tells which source it came
// from.
class WaybillSnapshotTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        core::CompanySettings &cs = core::companySettings();
        cs.company.Svoris_Decm = 2;
        cs.company.IMPAV = "UAB Tarvelis";
        addRow("Lentyna.db", {{"Lnr", 1}, {"LPav", "Prekės"}, {"Poz", "S"}});
        addRow("Lentyna.db", {{"Lnr", 2}, {"LPav", "Tara"}, {"Poz", "S"}, {"Tara", true}});
        // Neither weight matches the invoice line's. Two units at 1.255 would weigh 2.51, while
        // the invoice's own figure is 3.00, so a mix-up shows in the totals. The purchase return
        // test does rely on these weights.
        addRow("prekes.db", {{"PrKodas", 20}, {"PrPav", "Plytos"}, {"Vienet", "vnt"}, {"LNr", 1}, {"Svoris", 1.255},
                             {"SvorisBrutto", 1.3}});
        // No weight is stored here and the invoice line for goods 21 sets none, so the expected
        // totals of 3.00 and 3.20 are those of goods 20 alone.
        addRow("prekes.db", {{"PrKodas", 21}, {"PrPav", "Padėklas"}, {"Vienet", "vnt"}, {"LNr", 2}});
    }
    static QList<sales::LineRow> invoiceLines() {
        sales::LineRow a;
        a.Kodas = 20;
        a.Kiekis = 2;
        a.Kaina = 5;
        a.Suma = 10;
        a.Pvm = 1;
        a.Netto1 = 1.5;
        // Netto2 is the weight of the whole line, 2 x 1.5, and Brutto2 likewise 2 x 1.6. Change
        // them together with Kiekis.
        a.Netto2 = 3.0;
        a.Brutto1 = 1.6;
        a.Brutto2 = 3.2;
        a.Pastaba = "Partija 7";
        a.AkcizoSuma = 1.25;
        sales::LineRow b;
        b.Kodas = 21;
        b.Kiekis = 1;
        b.Kaina = 4;
        b.Suma = 4;
        // Marks the line as packaging: its 4.00 counts in TarosSuma and also in Suma, which is
        // 10.00 + 4.00.
        b.Tara = true;
        b.AkcizoSuma = 0.50;
        return {a, b};
    }
    static sales::InvoiceHeader invoiceHeader() {
        sales::InvoiceHeader h;
        // The same number is passed to OpenFor, and the stored waybill of the second test carries
        // it in DokumentNr.
        h.FaktNr = 77;
        h.FaktD = "2024.03.06";
        h.TpKodas = 5;
        h.TPav = "UAB Pirkėjas";
        h.TpPadalinys = 3;
        return h;
    }
};

TEST_F(WaybillSnapshotTest, AnUnsavedInvoiceGivesItsHeaderAndLines) {
    sales::InvoiceWaybillPage page;
    page.cargo1 = "Statybinės medžiagos";
    page.loading = "Vilnius";
    page.unloading = "Kaunas";
    // Comes back as carrierItem 1 with the buyer's name as the carrier text. The purchase return
    // below sets no such choice and expects 0.
    page.carrierIndex = 1;
    const stock::WaybillRequest w = sales::WaybillFromInvoice(invoiceHeader(), invoiceLines(), page, 2);
    // Added up from the lines' AkcizoSuma, 1.25 + 0.50, since neither the header nor the page is
    // given a total.
    EXPECT_DOUBLE_EQ(w.exciseTotal, 1.75);
    ASSERT_EQ(w.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(w.lines[0].Kaina, 5.00);
    EXPECT_DOUBLE_EQ(w.lines[0].Suma, 10.00);

    // Invoice 77 is not saved: the saved document would give nothing.
    WaybillModel m(dataFolder());
    ASSERT_TRUE(m.OpenFor(sales::kWaybillOfInvoice, 77, w));
    const sales::WaybillValues &v = m.header();
    EXPECT_TRUE(m.isNew());
    EXPECT_EQ(v.Data, "2024.03.06");
    EXPECT_EQ(v.TpKodas, 5);
    EXPECT_EQ(v.receiverName, "UAB Pirkėjas");
    // The page sets no vehicle, yet an invoice's waybill starts with this label, whereas the
    // purchase return's stays empty.
    EXPECT_EQ(v.Auto, "a/m:");
    EXPECT_EQ(v.Tekstas, "Statybinės medžiagos");
    EXPECT_EQ(v.Pakrauta, "Vilnius");
    EXPECT_EQ(v.Iskrauta, "Kaunas");
    EXPECT_DOUBLE_EQ(v.AkcizuSuma, 1.75);
    EXPECT_EQ(v.buyerDepartment, 3);
    EXPECT_EQ(v.carrierItem, 1);
    EXPECT_EQ(v.carrierText, "UAB Pirkėjas");
    ASSERT_EQ(v.lines.size(), 2);
    // The invoice's own weights, not the goods item's 1.255.
    EXPECT_DOUBLE_EQ(v.lines[0].Netto2, 3.0);
    EXPECT_EQ(v.lines[0].Pavad, "Plytos");
    EXPECT_EQ(v.lines[0].Pastaba, "Partija 7");
    EXPECT_TRUE(v.lines[1].Tara);
    EXPECT_DOUBLE_EQ(v.Svoris, 3.00);
    EXPECT_DOUBLE_EQ(v.SvorisBrutto, 3.20);
    EXPECT_DOUBLE_EQ(v.Suma, 14.00);
    EXPECT_DOUBLE_EQ(v.TarosSuma, 4.00);
}

TEST_F(WaybillSnapshotTest, AStoredWaybillKeepsItsHeaderAndShowsTheWindowsLines) {
    // Dtipas 0 and DokumentNr 77 tie this row to the invoice opened below. Its date is five days
    // before the window's and its weight is 9.0 instead of 3.00, so the expectations show that the
    // date is kept and the weight is worked out anew.
    addRow("Vaztar1.db", {{"Nr", 4}, {"VaztarNr", "17"}, {"Dtipas", 0}, {"DokumentNr", 77}, {"TpKodas", 5},
                          {"Data", "2024.03.01"}, {"Svoris", 9.0}});
    WaybillModel m(dataFolder());
    ASSERT_TRUE(m.OpenFor(sales::kWaybillOfInvoice, 77,
                          sales::WaybillFromInvoice(invoiceHeader(), invoiceLines(), {}, 2)));
    EXPECT_FALSE(m.isNew());
    // The waybill's number is the row's Nr, not the VaztarNr text "17".
    EXPECT_EQ(m.number(), 4);
    EXPECT_EQ(m.header().VaztarNr, "17");
    EXPECT_EQ(m.header().Data, "2024.03.01");
    ASSERT_EQ(m.header().lines.size(), 2);
    EXPECT_DOUBLE_EQ(m.header().Svoris, 3.00);  // from the window's lines
}

// The purchase return window hands its returned quantities; weights come
// from the goods: 4 x 1.255 = 5.02 net, 4 x 1.3 = 5.2 gross.
TEST_F(WaybillSnapshotTest, APurchaseReturnWindowGivesTheSupplierAndReturnedQuantities) {
    // Filled by hand, without WaybillFromInvoice, so the receiver fields here hold the supplier.
    stock::WaybillRequest w;
    w.date = "2024.03.08";
    w.receiver = 9;
    w.receiverName = "UAB Tiekėjas";
    stock::WaybillLineSnapshot l;
    l.Kodas = 20;
    l.Kiekis = 4;
    l.Kaina = 2.5;
    l.Suma = 10;
    l.Pastaba = "Grąžinama";
    w.lines.push_back(l);
    WaybillModel m(dataFolder());
    ASSERT_TRUE(m.OpenFor(sales::kWaybillOfPurchaseReturn, 12, w));
    const sales::WaybillValues &v = m.header();
    EXPECT_EQ(v.Dtipas, 2);
    EXPECT_EQ(v.DokumentNr, "12");
    EXPECT_EQ(v.TpKodas, 9);
    EXPECT_EQ(v.receiverName, "UAB Tiekėjas");
    EXPECT_EQ(v.carrierItem, 0);
    EXPECT_EQ(v.Auto, "");
    ASSERT_EQ(v.lines.size(), 1);
    EXPECT_DOUBLE_EQ(v.lines[0].Netto2, 5.02);
    EXPECT_DOUBLE_EQ(v.lines[0].Brutto2, 5.2);
    EXPECT_DOUBLE_EQ(v.Suma, 10.00);
    EXPECT_DOUBLE_EQ(v.Svoris, 5.02);
}

}  // namespace
