// Consignment waybills on a company database. Figures worked by hand:
// movement 3 moves three lots of goods 20 (net 1.255, gross 1.3 per unit), 2
// each, at 5.00 (10.00 a line); with weight decimals 2 each line weighs 2 ×
// 1.255 = 2.51 net and 2 × 1.3 = 2.6 gross, the waybill 7.53 and 7.8, the
// amount 30.00. After a waybill printed as "17" the next is "18".
#include "sales/invoice_fixture.h"

#include "core/company_settings.h"
#include "support/table_rows.h"
#include "platform/excel/workbook.h"
#include "sales/waybills/waybill_model.h"
#include "support/scripted_answers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using sales::WaybillModel;

// Tests the waybill model, the numbering and weight functions and the filling of the sheet, with
// no window involved. A test adds the rows of a source document, opens a WaybillModel for its kind
// and number, and reads the header that the model worked out. Uzrasyti and Pasalinti get their
// answers from a script. What was saved is checked in the table or through a second model on the
// same folder, which cannot borrow anything from the memory of the first.
class WaybillTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        core::CompanySettings &cs = core::companySettings();
        cs.company.Svoris_Decm = 2;
        cs.company.IMPAV = "UAB Tarvelis";
        cs.weightFormat = "0.00";
        addRow("Lentyna.db", {{"Lnr", 1}, {"LPav", "Prekės"}, {"Poz", "S"}});
        // Goods group 2 is marked as packaging, so goods 21 in it count towards TarosSuma.
        addRow("Lentyna.db", {{"Lnr", 2}, {"LPav", "Tara"}, {"Poz", "S"}, {"Tara", true}});
        addRow("prekes.db", {{"PrKodas", 20}, {"PrPav", "Plytos"}, {"Vienet", "vnt"}, {"LNr", 1}, {"Svoris", 1.255},
                             {"SvorisBrutto", 1.3}});
        addRow("prekes.db", {{"PrKodas", 21}, {"PrPav", "Padėklas"}, {"Vienet", "vnt"}, {"LNr", 2}});
        // Unlike a bare name, the street and town are needed here for the delivery address on the
        // sheet.
        addRow("Padal.db", {{"Kodas", 2}, {"Pava", "Sandėlis Kaune"}, {"Gatve", "Savanorių 5"}, {"Miestas", "Kaunas"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Tiekėjas"}, {"Ikodas", "123456789"}, {"Gatve", "Gedimino 1"},
                               {"Adres", "Vilnius"}});
        addRow("Pirktiek.db", {{"Tpkodas", 9}, {"TPav", "UAB Vežėjas"}});
        addRow("vairuotojai.db", {{"Kodas", "J1"}, {"Pavarde", "Jonaitis"}, {"Transportas", "MAN"}, {"Numeris", "ABC123"}});
        addRow("Pvid1.db", {{"Nr", 3}, {"Data", "2024.03.04"}, {"Gavejas", 2}, {"Siuntejas", 1}});
        for (int line = 1; line <= 3; ++line)
            addRow("pvid2.db", {{"Nr", 3}, {"Eilnr", line}, {"Prkodas", 20}, {"Prkiekis", 2.0}, {"Kaina", 5.0},
                                {"Prsuma", 10.0}});
    }
    // Turns each stored waybill into one string, so a whole table is compared at once. An empty
    // column leaves two spaces in a row, as TpKodas does in "4 17 0 99  0.00".
    QStringList headers() {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), "Vaztar1.db"))
            out << QString("%1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(t.text("Nr"), t.text("VaztarNr"), t.text("Dtipas"), t.text("DokumentNr"), t.text("TpKodas"))
                       .arg(t.number("Svoris"), 0, 'f', 2)
                       .arg(t.number("SvorisBrutto"), 0, 'f', 2)
                       .arg(t.number("Suma"), 0, 'f', 2);
        return out;
    }
    testsupport::ScriptedAnswers answers_;
};

TEST_F(WaybillTest, TheMovementExampleWeighsItsLines) {
    // A waybill of another source, so movement 3 still gets a new one. Its two numbers go on
    // separately: the key Nr from 4 to 5, the printed VaztarNr from 17 to 18.
    addRow("Vaztar1.db", {{"Nr", 4}, {"VaztarNr", "17"}, {"Dtipas", 0}, {"DokumentNr", 99}});
    WaybillModel m(dataFolder());
    ASSERT_TRUE(m.OpenFor(sales::kWaybillOfMovement, 3));
    EXPECT_TRUE(m.isNew());
    const sales::WaybillValues &v = m.header();
    ASSERT_EQ(v.lines.size(), 3);
    for (const sales::WaybillLine &l : v.lines) {
        EXPECT_DOUBLE_EQ(l.Netto2, 2.51);
        EXPECT_DOUBLE_EQ(l.Brutto2, 2.6);
        EXPECT_EQ(l.Pavad, "Plytos");
    }
    EXPECT_DOUBLE_EQ(v.Svoris, 7.53);
    EXPECT_DOUBLE_EQ(v.SvorisBrutto, 7.8);
    // Three lines of 2 × 5.00 = 10.00.
    EXPECT_DOUBLE_EQ(v.Suma, 30.00);
    EXPECT_EQ(v.VaztarNr, "18");
    EXPECT_EQ(v.Data, "2024.03.04");
    EXPECT_EQ(v.TpKodas, 2);
    EXPECT_EQ(v.receiverName, "Sandėlis Kaune");
    ASSERT_TRUE(m.Uzrasyti(answers_.answering()).saved);
    EXPECT_THAT(headers(), testing::ElementsAre("4 17 0 99  0.00 0.00 0.00", "5 18 1 3 2 7.53 7.80 30.00"));

    // A second "Suformuoti važtaraštį" shows the same waybill.
    WaybillModel again(dataFolder());
    ASSERT_TRUE(again.OpenFor(sales::kWaybillOfMovement, 3));
    // A row with Dtipas 1 and document 3 is now stored, so the model opens that one and does not
    // start another.
    EXPECT_FALSE(again.isNew());
    EXPECT_EQ(again.number(), 5);
    EXPECT_EQ(again.header().lines.size(), 3);
    // A weight typed on a line: 2 × 1.5 = 3.00; 3.00 + 2.51 + 2.51 = 8.02.
    again.setNetPerUnit(0, 1.5);
    EXPECT_DOUBLE_EQ(again.header().lines.at(0).Netto2, 3.00);
    EXPECT_DOUBLE_EQ(again.header().Svoris, 8.02);
}

TEST_F(WaybillTest, NumbersAfterTheLastWaybill) {
    // "17" gives 18. "A-7" is not a number, so the last key plus one is used, 4 + 1 = 5, and with
    // nothing stored 0 + 1 = 1. " 009" is read as 9 despite the space and gives 10, without the
    // leading zeros and without regard to key 2.
    struct Case {
        const char *last;
        int lastNr;
        const char *next;
    } cases[] = {{"17", 4, "18"}, {"A-7", 4, "5"}, {"", 0, "1"}, {" 009", 2, "10"}};
    for (const Case &c : cases) EXPECT_EQ(sales::NextWaybillNumber(c.last, c.lastNr), c.next) << c.last;
    // 3 × 0.3333 = 0.9999 becomes 1.0 at three decimals. -2.005 becomes -2.01: halves go away from
    // zero, even though the nearest binary value of 2.005 lies slightly below the half.
    struct Weight {
        double quantity, perUnit;
        int decimals;
        double weight;
    } weights[] = {{2, 1.255, 2, 2.51}, {2, 1.3, 2, 2.6}, {3, 0.3333, 3, 1.0}, {-1, 2.005, 2, -2.01}};
    for (const Weight &w : weights)
        EXPECT_DOUBLE_EQ(sales::WaybillLineWeight(w.quantity, w.perUnit, w.decimals), w.weight) << w.perUnit;
}

TEST_F(WaybillTest, APurchaseReturnTakesTheSupplierAndConfirmsReadOnly) {
    addRow("pirkim1.db", {{"FaktNr", 40}, {"FaktD", "2024.03.02"}, {"TpKodas", 5}, {"TPav", "UAB Tiekėjas"}, {"Tipas", "G"}});
    addRow("pirkim2.db", {{"FaktNr", 40}, {"EilNr", 1}, {"PrKodas", 21}, {"PrKiekis", 4.0}, {"PrKaina", 2.5}, {"PrSuma", 10.0}});
    WaybillModel m(dataFolder());
    ASSERT_TRUE(m.OpenFor(sales::kWaybillOfPurchaseReturn, 40));
    EXPECT_EQ(m.header().Dtipas, 2);
    EXPECT_EQ(m.header().TpKodas, 5);
    EXPECT_EQ(m.header().receiverName, "UAB Tiekėjas");
    // The carriers on offer are the own company, the other party of the document and "Kitas", in
    // this order. Position 2 below therefore means "Kitas".
    EXPECT_EQ(m.carrierItems(), QStringList({"UAB Tarvelis", "UAB Tiekėjas", "Kitas"}));
    EXPECT_DOUBLE_EQ(m.header().TarosSuma, 10.00);  // the pallet is packaging
    m.setDriver("J1");
    EXPECT_EQ(m.header().Auto, "MAN    ABC123");
    EXPECT_EQ(m.driverName(), "Jonaitis");
    // "Kitas" is chosen first, then the code of the actual carrier; the name comes from that code.
    m.setCarrier(2);
    m.setCarrierCode(9);
    EXPECT_EQ(m.header().carrierText, "UAB Vežėjas");
    m.setConfirm(true);
    ASSERT_TRUE(m.Uzrasyti(answers_.answering()).saved);
    // setConfirm alone does not lock the waybill for this save; it is read only once stored as
    // confirmed.
    EXPECT_TRUE(m.readOnly());
    m.setVehicle("kita");
    // On a read-only waybill the setter is ignored without an error, and the vehicle proposed with
    // the driver stays.
    EXPECT_EQ(m.header().Auto, "MAN    ABC123");
    // The user agrees to the deletion and it still fails, so it is the confirmation that prevents
    // it, not the answer.
    answers_.answers = {core::Answer::Yes};
    EXPECT_FALSE(m.Pasalinti(answers_.answering()));
    // F4 unlocks; the next save clears the confirmation, then it may go.
    m.unlockConfirmed();
    ASSERT_TRUE(m.Uzrasyti(answers_.answering()).saved);
    WaybillModel shown(dataFolder());
    // Opened by its own number, which is 1 as the first waybill in the table, not by the number of
    // the return.
    ASSERT_TRUE(shown.ShowWaybill(1));
    EXPECT_FALSE(shown.confirmed());
    EXPECT_EQ(shown.header().carrierText, "UAB Vežėjas");
    EXPECT_EQ(shown.header().Pavarde, "Jonaitis");
    answers_.answers = {core::Answer::Yes};
    EXPECT_TRUE(shown.Pasalinti(answers_.answering()));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(count("Vaztar1.db"), 0);
}

// A missing source document is not an error: the waybill opens without lines. An unknown kind of
// source, here 7, makes OpenFor return false.
TEST_F(WaybillTest, ASourceThatIsGoneGivesNoLines) {
    WaybillModel m(dataFolder());
    ASSERT_TRUE(m.OpenFor(sales::kWaybillOfWriteOff, 77));
    EXPECT_TRUE(m.header().lines.isEmpty());
    EXPECT_FALSE(m.OpenFor(7, 1));
}

TEST_F(WaybillTest, TheSheetOfAWriteOffWithoutLines) {
    addRow("Atsnur1.db", {{"Nr", 6}, {"Data", "2024.03.03"}, {"Pkodas", 2}});
    WaybillModel m(dataFolder());
    ASSERT_TRUE(m.OpenFor(sales::kWaybillOfWriteOff, 6));
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    // The returned row is that of the totals. The headings are in row 16, so without lines the
    // totals follow at once in row 17, and the signatures come three rows below them, in row 20.
    EXPECT_EQ(sales::FillWaybillSheet(s, m.header(), dataFolder()), 17);
    auto text = [&](int row, int column) { return s.cell(row, column).text; };
    EXPECT_EQ(text(1, 2), "Krovinio važtaraštis  Nr.1");
    EXPECT_EQ(text(4, 1), "UAB Tarvelis");
    EXPECT_EQ(text(9, 1), "Pristatymo adresas: Sandėlis Kaune");
    EXPECT_EQ(text(10, 2), "Savanorių 5 Kaunas");
    // The kind is checked, not the text, because a cell holding an empty text would look the same.
    EXPECT_EQ(s.cell(10, 1).kind, excel::CellKind::Empty);
    // No driver or vehicle was given, so the space after the first caption stays blank, while the
    // carrier is the own company by default.
    EXPECT_EQ(text(11, 1), "Automobilis:      Vežėjas: UAB Tarvelis");
    EXPECT_EQ(text(16, 6), "Dėžės");
    EXPECT_EQ(text(17, 4), "Iš viso:");
    // Without lines the total weight is left out altogether, not written as 0.
    EXPECT_EQ(s.cell(17, 5).kind, excel::CellKind::Empty);
    EXPECT_EQ(text(20, 1), "Prekes perdavė:");
    EXPECT_EQ(text(20, 4), "Prekes priėmė:");
}

TEST_F(WaybillTest, TheSheetOfTheMovementLines) {
    WaybillModel m(dataFolder());
    ASSERT_TRUE(m.OpenFor(sales::kWaybillOfMovement, 3));
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    // Three lines take rows 17 to 19, so the totals move to 17 + 3 = 20 and the signatures to row
    // 23.
    EXPECT_EQ(sales::FillWaybillSheet(s, m.header(), dataFolder()), 20);
    EXPECT_DOUBLE_EQ(s.cell(17, 1).number, 20);
    EXPECT_EQ(s.cell(17, 2).text, "Plytos");
    EXPECT_DOUBLE_EQ(s.cell(17, 5).number, 2.51);
    EXPECT_DOUBLE_EQ(s.cell(17, 6).number, 2.6);
    EXPECT_DOUBLE_EQ(s.cell(19, 8).number, 10.00);
    // The totals row repeats the header's sums: 3 × 2.51 = 7.53 net, 3 × 2.6 = 7.8 gross and 3 ×
    // 10.00 = 30.00.
    EXPECT_DOUBLE_EQ(s.cell(20, 5).number, 7.53);
    EXPECT_DOUBLE_EQ(s.cell(20, 6).number, 7.8);
    EXPECT_DOUBLE_EQ(s.cell(20, 8).number, 30.00);
    EXPECT_EQ(s.cell(23, 1).text, "Prekes perdavė:");
}

}  // namespace
