// The sales prepayment invoice: its numbers, totals with and without VAT on
// prepayments, a foreign currency's VAT kept in the base currency, the
// re-save keeping what receipts paid and the invoice made from it, the
// hand-over of "Sukurti pardavimą" linked once, a failed save.
#include "sales/invoice_fixture.h"

#include "core/lock_wait.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "sales/invoice/invoice_model.h"
#include "documents/amounts.h"
#include "documents/prepayment_layout.h"
#include "sales/prepayment/prepayment_model.h"
#include "support/scripted_answers.h"

#include <gtest/gtest.h>

namespace {

using sales::SalesPrepaymentModel;

class PrepaymentTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        core::setLockProbeIntervalMs(0);
        core::companySettings().AVANS_PVM_E1 = true;
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"NurasMetodas", 1}, {"Poz", "S"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                             {"RKaina", 10.0}, {"Kaina", 8.0}});
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        // Added at 21 %, or contained at 21 % for buyers of kinds 8 and 9.
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 21}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Kontakt", "Ona"}});
        addRow("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "Ūkininkas"}, {"Poztp", 8}});
    }
    void TearDown() override {
        core::setLockProbeIntervalMs(500);
        InvoiceFixture::TearDown();
    }
    // A new invoice of the buyer with one line of goods 10: quantity and price.
    void start(SalesPrepaymentModel &m, int buyer, double quantity, double price, bool confirm) {
        m.answers = answers_.answering();
        m.StartNew();
        ASSERT_TRUE(m.LeaveClient(buyer));
        sales::SalesPrepaymentRow l;
        l.Kodas = 10;
        l.Nr = m.appendLine(l);
        m.LeaveLineColumn(l.Nr, "Kodas");
        l = m.lines().first();
        l.Kiekis = quantity;
        l.Kaina = price;
        m.updateLine(l);
        m.LeaveLineColumn(l.Nr, "Kaina");
        m.ClickConfirm(confirm);
    }
    QVariant header(int number, const char *field) {
        const auto row = testsupport::FindRow(dataFolder(), "parduz1.db", {number});
        EXPECT_TRUE(row.has_value());
        return row ? row->value(QString::fromLatin1(field)) : QVariant();
    }
    QString counter() {
        const auto row = testsupport::FindRow(dataFolder(), "param.db", {103});
        return row ? row->text("Pav2") : QStringLiteral("none");
    }
    testsupport::ScriptedAnswers answers_;
};

// VAT on prepayments: 100.00 at 21 % gives 21.00 and 121.00; a buyer of kind
// 8 has it contained, unrounded, in a total of 100.00. Without it, the price
// of goods at 10.00 and 21 % enters at 12.10.
TEST_F(PrepaymentTest, TheVatRulesOfTheTotals) {
    SalesPrepaymentModel m(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(start(m, 5, 10, 10.00, false));
    EXPECT_DOUBLE_EQ(m.totals.vat, 21.00);
    EXPECT_DOUBLE_EQ(m.totals.total, 121.00);
    ASSERT_TRUE(m.Uzrasyti(answers_.answering()));
    EXPECT_DOUBLE_EQ(header(m.number, "Suma").toDouble(), 121.00);
    EXPECT_DOUBLE_EQ(header(m.number, "VSuma").toDouble(), 121.00);
    EXPECT_DOUBLE_EQ(header(m.number, "PVMSu").toDouble(), 21.00);
    EXPECT_EQ(header(m.number, "Apirk").toString(), "Ona");

    SalesPrepaymentModel kind8(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(start(kind8, 8, 10, 10.00, false));
    EXPECT_DOUBLE_EQ(kind8.totals.vat, 100.0 * 21 / 121);
    EXPECT_DOUBLE_EQ(kind8.totals.total, 100.00);
    ASSERT_TRUE(kind8.Uzrasyti(answers_.answering()));
    EXPECT_DOUBLE_EQ(header(kind8.number, "VSuma").toDouble(), 117.36);  // 100 + 17.355..., in cents

    core::companySettings().AVANS_PVM_E1 = false;
    SalesPrepaymentModel off(dataFolder(), work_.path(), pdbPath());
    off.answers = answers_.answering();
    off.StartNew();
    ASSERT_TRUE(off.LeaveClient(5));
    sales::SalesPrepaymentRow l;
    l.Kodas = 10;
    l.Nr = off.appendLine(l);
    off.LeaveLineColumn(l.Nr, "Kodas");
    EXPECT_DOUBLE_EQ(off.lines().first().Kaina, 12.10);
}

// Numbers from param.db 103: made at 1 when the row is missing; never lowered.
TEST_F(PrepaymentTest, TheCounterStartsAtOneAndNeverGoesDown) {
    db::Folder::emptyTable(dataFolder(), "param.db");
    SalesPrepaymentModel m(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(start(m, 5, 1, 10.00, false));
    EXPECT_EQ(m.number, 1);
    ASSERT_TRUE(m.Uzrasyti(answers_.answering()));
    EXPECT_EQ(counter(), "1");
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "param.db", {103}, {{"Pav2", QStringLiteral("9")}}));
    SalesPrepaymentModel seven(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(start(seven, 5, 1, 10.00, false));
    seven.numberText = "7";
    ASSERT_TRUE(seven.Uzrasyti(answers_.answering()));
    EXPECT_EQ(seven.number, 7);
    EXPECT_EQ(counter(), "9");
    // A number that exists: message 6 and the last + 1.
    SalesPrepaymentModel again(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(start(again, 5, 1, 10.00, false));
    again.numberText = "7";
    answers_.met.clear();
    ASSERT_TRUE(again.Uzrasyti(answers_.answering()));
    EXPECT_TRUE(answers_.texts().contains("Klaidingas 7 kodas!")) << answers_.texts().join('\n').toStdString();
    EXPECT_EQ(again.number, 8);
}

// Paid 50.00 by a receipt, saved again: still 50.00 paid; the sales invoice
// made from it through "Sukurti pardavimą" is linked once.
TEST_F(PrepaymentTest, AResaveKeepsThePaidAmountAndTheHandOverLinksOnce) {
    SalesPrepaymentModel m(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(start(m, 5, 10, 10.00, true));
    ASSERT_TRUE(m.Uzrasyti(answers_.answering()));
    EXPECT_TRUE(m.handOverShown());
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "parduz1.db", {m.number}, {{"Asuma", 50.0}, {"Vapsuma", 50.0}}));
    m.changed = true;
    m.confirmed = false;
    m.storedConfirmed = false;
    ASSERT_TRUE(m.Uzrasyti(answers_.answering()));
    EXPECT_DOUBLE_EQ(header(m.number, "Asuma").toDouble(), 50.00);
    EXPECT_TRUE(m.paid);
    m.confirmed = true;
    m.changed = true;
    ASSERT_TRUE(m.Uzrasyti(answers_.answering()));

    const std::optional<core::OpenRequest> request = m.CreateSalesInvoice();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->OpenModeText, "@@6A");
    sales::InvoiceModel invoice;
    invoice.services = sales::ProgramInvoiceServices(invoice);
    ASSERT_TRUE(invoice.applyOpenRequest(*request));
    invoice.header.PKodas = 1;
    if (count("Padal.db", db::Condition::eq("Kodas", 1)) == 0) addRow("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
    ASSERT_TRUE(invoice.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(header(m.number, "Faktn").toInt(), invoice.header.FaktNr);
    EXPECT_DOUBLE_EQ(header(m.number, "Asuma").toDouble(), 50.00);
    SalesPrepaymentModel shown(dataFolder(), work_.path(), pdbPath());
    ASSERT_TRUE(shown.LoadPrepayment(m.number));
    EXPECT_FALSE(shown.handOverShown());
    EXPECT_FALSE(shown.CreateSalesInvoice().has_value());
}

// At rate 3.4528 for 1 unit a VAT of 10.00 is stored as 34.53 and shown as 10.00.
TEST_F(PrepaymentTest, AForeignCurrencyKeepsItsVatInTheBaseCurrency) {
    addRow("valiuta.db", {{"Kodas", 1}, {"Pavadinimas", "Doleriai"}, {"Zenklas", "USD"}, {"Centai", "ct"}, {"Kursas", 1}});
    addRow("vkursas.db", {{"Kodas", 1}, {"Data", "2024.03.05"}, {"Kursas", 1 / 3.4528}});
    SalesPrepaymentModel m(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(start(m, 5, 1, 0, true));
    m.LeaveCurrency("1");
    ASSERT_NEAR(m.rate, 3.4528, 1e-9);
    sales::SalesPrepaymentRow l = m.lines().first();
    l.Kaina = 47.62;
    m.updateLine(l);
    m.LeaveLineColumn(l.Nr, "Kaina");
    ASSERT_DOUBLE_EQ(m.totals.vat, 10.00);
    ASSERT_TRUE(m.Uzrasyti(answers_.answering())) << answers_.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(header(m.number, "PVMSu").toDouble(), 34.53);
    SalesPrepaymentModel shown(dataFolder(), work_.path(), pdbPath());
    ASSERT_TRUE(shown.LoadPrepayment(m.number));
    EXPECT_DOUBLE_EQ(shown.totals.vat, 10.00);
    EXPECT_DOUBLE_EQ(shown.totals.baseVat, 34.53);
    // Printed and exported through the rate: the invoice's VAT 10.00, the
    // base net as Suma - 34.53, the buyer from its record.
    const documents::PrepaymentPrintData d = documents::CollectPrepaymentPrintData(shown, pdbPath());
    EXPECT_TRUE(d.foreign);
    EXPECT_EQ(d.currencySign, "USD");
    EXPECT_DOUBLE_EQ(d.vat, 10.00);
    EXPECT_DOUBLE_EQ(d.baseVat, 34.53);
    EXPECT_DOUBLE_EQ(d.baseNet, documents::round2(header(m.number, "Suma").toDouble() - 34.53));
    EXPECT_EQ(d.partnerName, "UAB Pirkėjas");
    EXPECT_EQ(d.words.word, "USD");
    ASSERT_EQ(d.lines.size(), 1);
    EXPECT_DOUBLE_EQ(d.lines.first().vatRate, 21);
    EXPECT_EQ(documents::PrepaymentVatCaption(d.lines), "PVM 21.00%");
}

// A failure before the commit leaves the tables and the buffer as they were.
TEST_F(PrepaymentTest, AFailedSaveWritesNothing) {
    SalesPrepaymentModel m(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(start(m, 5, 2, 10.00, false));
    EXPECT_FALSE(m.Uzrasyti(answers_.answering(), [] { throw db::DbError(db::ErrorCode::TableBusy, "užimta"); }));
    EXPECT_EQ(count("parduz1.db"), 0);
    EXPECT_EQ(count("parduz2.db"), 0);
    EXPECT_EQ(m.lineCount(), 1);
    EXPECT_TRUE(m.changed);
    answers_.answers = {core::Answer::Yes};
    ASSERT_TRUE(m.Uzrasyti(answers_.answering()));
    answers_.answers = {core::Answer::Yes};
    EXPECT_FALSE(m.Pasalinti(answers_.answering(), [] { throw db::DbError(db::ErrorCode::TableBusy, "užimta"); }));
    EXPECT_EQ(count("parduz1.db"), 1);
    EXPECT_EQ(count("parduz2.db"), 1);
}

// An invoice without lines or of net 0 is never saved, and nothing is said.
TEST_F(PrepaymentTest, AnInvoiceOfNoNetIsNotSaved) {
    SalesPrepaymentModel empty(dataFolder(), work_.path(), pdbPath());
    empty.answers = answers_.answering();
    empty.StartNew();
    ASSERT_TRUE(empty.LeaveClient(5));
    SalesPrepaymentModel zero(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(start(zero, 5, 2, 0.00, false));
    for (SalesPrepaymentModel *m : {&empty, &zero}) {
        answers_.met.clear();
        m->changed = true;
        m->Uzrasyti(answers_.answering());
        EXPECT_TRUE(answers_.texts().isEmpty()) << answers_.texts().join('\n').toStdString();
        EXPECT_EQ(count("parduz1.db"), 0);
        EXPECT_EQ(count("parduz2.db"), 0);
    }
}

}  // namespace
