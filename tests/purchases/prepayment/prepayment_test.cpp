// The purchase prepayment invoice: a line of no sum is not stored, a taken
// number gives message 4, "Sukurti pirkimą" hands the number over and stays
// shown after the purchase invoice made from it links itself.
#include "purchases/purchase_fixture.h"

#include "purchases/open_requests.h"
#include "purchases/prepayment/prepayment_model.h"

namespace {

using purchases::PurchasePrepaymentModel;

// Types a prepayment invoice for supplier 100 into the model, saves it and reads the result back
// from the tables and through a second model. start() does the typing and stops before Uzrasyti,
// so a test can still change a field, such as the number, in between. Questions raised on the way
// are answered through answers_, whose texts the tests read afterwards. An ASSERT inside start()
// only leaves start(), so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
class PurchasePrepaymentTest : public purchasetest::PurchaseFixture {
protected:
    void start(PurchasePrepaymentModel &m, QList<std::pair<double, double>> lines, bool confirm) {
        m.answers = answers_.answering();
        m.StartNew();
        ASSERT_TRUE(m.LeaveClient(100));
        m.supplierNumber = QStringLiteral("IS-1");
        for (const auto &[quantity, price] : lines) {
            purchases::PurchasePrepaymentRow l;
            l.Kodas = 10;
            l.Nr = m.appendLine(l);
            m.LeaveLineColumn(l.Nr, "Kodas");
            // The row is read again after the goods code was left, so whatever that step filled in
            // is kept when the row is written back. r is a copy: quantity and price reach the
            // model only through updateLine.
            for (purchases::PurchasePrepaymentRow r : m.lines())
                if (r.Nr == l.Nr) {
                    r.Kiekis = quantity;
                    r.Kaina = price;
                    m.updateLine(r);
                }
            m.LeaveLineColumn(l.Nr, "Kiekis");
        }
        m.ClickConfirm(confirm);
    }
};

TEST_F(PurchasePrepaymentTest, ALineOfNoSumIsNotStoredAndTheNumbersGoOn) {
    PurchasePrepaymentModel m(dataFolder(), work_.path(), pdbPath());
    // The lines come to 10 * 2.00 = 20.00 and 0 * 2.00 = 0. The open model goes on counting both;
    // only the stored rows, and so a model loaded from them, are down to one.
    ASSERT_NO_FATAL_FAILURE(start(m, {{10, 2.00}, {0, 2.00}}, false));
    EXPECT_EQ(m.lineCount(), 2);
    EXPECT_EQ(m.number, 1);
    ASSERT_TRUE(m.Uzrasyti(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(count("pirkuz2.db", eq("Faktnr", 1)), 1);
    EXPECT_EQ(text("Pirkuz1.db", eq("Faktnr", 1), "Tfaktnr"), "IS-1");
    PurchasePrepaymentModel shown(dataFolder(), work_.path(), pdbPath());
    ASSERT_TRUE(shown.LoadPrepayment(1));
    EXPECT_EQ(shown.lineCount(), 1);

    PurchasePrepaymentModel taken(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(start(taken, {{1, 2.00}}, false));
    // Number 1 was stored by m above, so it clashes here. met is cleared first so that the message
    // found belongs to this save, which still succeeds under number 2.
    taken.numberText = "1";
    answers_.met.clear();
    ASSERT_TRUE(taken.Uzrasyti(answers_.answering()));
    EXPECT_TRUE(answers_.texts().contains("Numeris  1  jau yra!")) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(taken.number, 2);
}

TEST_F(PurchasePrepaymentTest, SukurtiPirkimaStaysShownAfterTheInvoiceLinksItself) {
    PurchasePrepaymentModel m(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(start(m, {{10, 2.00}}, true));
    ASSERT_TRUE(m.Uzrasyti(answers_.answering()));
    const std::optional<core::OpenRequest> request = m.CreatePurchaseInvoice();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->OpenModeText, "@@1A");
    EXPECT_EQ(request->payloadOr<purchases::InvoiceRequest>().PurchasePrepaymentNumber, m.number);
    purchases::PurchaseInvoiceModel invoice;
    invoice.answers = answers_.answering();
    invoice.NewFromPrepaymentInvoice(m.number);
    invoice.header.PKodas = 1;
    invoice.LeaveDepartment();
    ASSERT_TRUE(invoice.Uzrasyti(invoice.answers)) << answers_.texts().join(u'\n').toStdString();
    // Saving the purchase invoice writes its FaktNr into the prepayment's row. m was filled before
    // that, so a newly loaded model is used to look at the linked state.
    EXPECT_EQ(number("Pirkuz1.db", eq("Faktnr", m.number), "Faktn"), invoice.header.FaktNr);
    PurchasePrepaymentModel shown(dataFolder(), work_.path(), pdbPath());
    ASSERT_TRUE(shown.LoadPrepayment(m.number));
    EXPECT_TRUE(shown.handOverShown());
    // Saved again, the link stays.
    shown.changed = true;
    ASSERT_TRUE(shown.Uzrasyti(answers_.answering()));
    EXPECT_EQ(number("Pirkuz1.db", eq("Faktnr", m.number), "Faktn"), invoice.header.FaktNr);
}

}  // namespace
