/*
 * Prints sales invoices held in an open InvoiceModel and checks the resulting slot texts. A test
 * stores rows, sets header.FaktNr, loads them with ShowInvoice and hands the model to print
 * through an InvoiceModelSource. The expected values are fixed texts or the slots printed from the
 * stored rows of the same invoice. The open-invoice hook is state outside the fixture, so its
 * teardown empties it.
 */
#include "sales/container/container_fixture.h"

#include "core/word_handover.h"
#include "sales/container/model_source.h"
#include "sales/invoice/invoice_model.h"

#include <QFile>

namespace {

class ModelSource : public containertest::ContainerFixture {
protected:
    // A lambda installed by one test would still be in place for the next test of the process.
    // Emptying the hook here keeps the results independent of the order in which tests run.
    void TearDown() override {
        sales::openInvoicePrintHook() = {};
        ContainerFixture::TearDown();
    }
};

TEST_F(ModelSource, TheModelsHeaderLinesAndTheHooksValuesPrint) {
    addRow("Padal.db", {{"Kodas", 4}, {"Pava", "Centras"}});
    addRow("asmenys.db", {{"Kodas", 9}, {"Pava", "Agentė Ona"}});
    storeInvoice(7, 24.2, 4.2, {{"PKodas", 4}, {"Agentas", 9}, {"APard", "Petras"}, {"Tekstas", "Ačiū"}});
    storeLine(7, 1, 10, 2, 10, 20, 1, 4.2);
    // The payment text and the VAT groups come from this lambda, while names and amounts come from
    // the model. The text ends in the header's date, so slot 32 shows that the hook saw the loaded
    // invoice.
    sales::openInvoicePrintHook() = [](const sales::InvoiceModel &m, sales::OpenInvoiceValues &v) {
        v.document.paymentText = QStringLiteral("Apmokėti iki ") + m.header.FaktD;
        v.document.vatGroups = {documents::VatGroup{1, QStringLiteral("PVM 21%"), 21, 20, 4.2}};
    };
    sales::InvoiceModel model(dataFolder(), work_.path(), pdbPath());
    model.header.FaktNr = 7;
    ASSERT_TRUE(model.ShowInvoice());
    const sales::InvoiceModelSource src(model);
    auto c = print(0, &src);
    EXPECT_EQ((QStringList{c->slot(117), c->slot(36), c->slot(37), c->slot(116), c->slot(100), c->slot(67)}),
              (QStringList{"7", "4", "Centras", "Agentė Ona", "Petras", "Ačiū"}));
    EXPECT_EQ(c->slot(32), "Apmokėti iki 2024.03.01");
    EXPECT_EQ((QStringList{c->slot(153), c->slot(178), c->slot(206)}), (QStringList{"20.00", "PVM 21%", "20.00"}));
    ASSERT_EQ(c->rows().count(), 1);
    // The stored line has 20 without VAT and 4.20 of VAT. The row's slot 93 shows 20 + 4.20 =
    // 24.20, and with one line the total in slot 69 is the same.
    EXPECT_EQ(c->rows().at(0).GetValue(93), "24.20");
    EXPECT_EQ(c->slot(69), "24.20");
}

TEST_F(ModelSource, TheInstalledHookPrintsWhatTheStoredRowsPrint) {
    struct Case {
        const char *name;
        QList<QPair<QString, QVariant>> header;
    };
    const Case cases[] = {
        {"due date", {{"MTerm", "30"}}},
        {"cash", {{"MTerm", "K"}}},
        {"return term", {{"MTerm", "G"}}},
        {"no term", {}},
    };
    int number = 20;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Raised before use, so the cases store invoices 21 to 24 and do not meet one another's
        // lines.
        ++number;
        storeInvoice(number, 34.24, 5.24, k.header);
        storeLine(number, 1, 10, 2, 10, 20, 1, 4.2);
        storeLine(number, 2, 11, 1, 8, 8, 3, 0.72);
        storeLine(number, 3, 10, 1, 2, 2, 1, 0.42);
        sales::InvoiceModel model(dataFolder(), work_.path(), pdbPath());
        model.header.FaktNr = number;
        ASSERT_TRUE(model.ShowInvoice());
        const sales::InvoiceModelSource open(model);
        const sales::StoredInvoiceSource stored(dataFolder(), number);
        auto a = print(0, &open);
        auto b = print(14, &stored);
        // Payment conditions, the VAT groups (taxable, rate, VAT, text) and
        // the goods sum.
        QList<int> compared{32, 120};
        // Four runs of five consecutive slots, for example 153 to 157, one slot per VAT group.
        // With 32 and 120 that makes 22 slots compared.
        for (int first : {153, 158, 163, 178})
            for (int g = 0; g < 5; ++g) compared << first + g;
        for (int slot : compared) EXPECT_EQ(a->slot(slot), b->slot(slot)) << slot;
        EXPECT_EQ((QStringList{a->slot(153), a->slot(154), a->slot(178), a->slot(179), a->slot(163)}),
                  (QStringList{"22.00", "8.00", "PVM 21%", "PVM 9%", "4.62"}));
    }
}

TEST_F(ModelSource, TheGoodsSumLeavesTheVatContainedInPricesOut) {
    storeInvoice(30, 121, 0);
    storeLine(30, 1, 11, 1, 121, 121, 2, 0);  // code 2: 21 % contained in the price
    sales::InvoiceModel model(dataFolder(), work_.path(), pdbPath());
    model.services = sales::ProgramInvoiceServices(model);
    model.header.FaktNr = 30;
    ASSERT_TRUE(model.ShowInvoice());
    model.RecalcTotals();
    // Checked first because the slot proves something just when the contained VAT was found: 121 x
    // 21 / 121 = 21, and 121 - 21 = 100.00.
    ASSERT_NEAR(model.totals.includedBase, 21, 1e-9);
    const sales::InvoiceModelSource src(model);
    EXPECT_EQ(print(0, &src)->slot(120), "100.00");
}

TEST_F(ModelSource, RowsFromTheHundredthOnAreNotHandedToTheWordExporter) {
    containertest::FakeOpenInvoice src;
    src.v = openInvoice();
    // 101 lines reach the container, while the exported ini text ends with section 99. The row
    // count and the section checks below hold these two limits apart.
    for (int i = 0; i < 101; ++i)
        src.v.document.lines << line(10, 1, 1, 1);
    auto c = print(0, &src);
    EXPECT_EQ(c->rows().count(), 101);
    QFile f(core::wordExportIniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.contains("[KINT99]"));
    EXPECT_FALSE(text.contains("[KINT100]"));
}

}  // namespace
