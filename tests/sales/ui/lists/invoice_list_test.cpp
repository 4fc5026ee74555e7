// The sales invoice list as the sales module registers it.
#include "core/widgets/lists/document_list_fixture.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "sales/open_requests.h"
#include "sales/ui/invoice_list.h"

#include <QPushButton>
#include <QTest>

namespace {

using lists_test::F;
using lists_test::primary;
using lists_test::S;

// Opens the sales invoice list through the form registry and checks what it passes on when a user
// adds a record, presses Enter on a row or clicks a button. Each test registers a fake under the
// class name of the window the list would open, triggers the action, then reads the recorded
// request. The fake must be registered before the action, and the fixture's own set-up runs before
// the list is registered.
class InvoiceListTest : public lists_test::DocumentListsTest {
protected:
    void SetUp() override {
        DocumentListsTest::SetUp();
        sales::registerInvoiceList(core::FormRegistry::instance());
    }
};

TEST_F(InvoiceListTest, NewDocumentValuePerList) {
    // A new invoice gets 0.
    const struct {
        const char *list, *document;
        int value;
    } cases[] = {{"TPardSar", "TPardavimas", 0}};
    for (const auto &c : cases) {
        // A fresh fake for each case keeps the count at exactly one request, whatever earlier
        // cases opened.
        lists_test::FakeDocuments fake;
        fake.registerAs(QString::fromLatin1(c.document));
        core::DocumentListWindow *list = openList(c.list);
        ASSERT_NE(list, nullptr) << c.list;
        list->recordNew();
        // Stops the test here if nothing was opened, since the next lines index the first record.
        ASSERT_EQ(fake.made.size(), 1u) << c.list;
        EXPECT_EQ(fake.made[0].document, c.value) << c.list;
        EXPECT_EQ(fake.made[0].newRecord, 1) << c.list;
    }
}

TEST_F(InvoiceListTest, MarksAndTheHandOverOfTheInvoiceList) {
    createSalesInvoices(3);
    addTerms();
    docs.registerAs(QStringLiteral("TPardavimas"));
    core::DocumentListWindow *list = openList("TPardSar");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), S("Pardavimo faktūrų sąrašas"));
    // A document on either return term (AA, GR) is marked; a return invoice too.
    EXPECT_EQ(cell(list, 0, 7), QStringLiteral("Gr"));
    EXPECT_EQ(cell(list, 1, 7), QStringLiteral("Gr"));
    EXPECT_EQ(cell(list, 2, 7), QStringLiteral("Gr"));
    // Rows count from 0, so this is the second invoice, the one whose number 20 is expected below.
    list->grid()->selectRow(1);
    QTest::keyClick(list->grid(), Qt::Key_Return);
    ASSERT_EQ(docs.requests.size(), 1u);
    EXPECT_EQ(docs.requests[0].DocumentToOpen, 20);
    // The invoice window's hand-over byte goes cleared.
    const sales::InvoiceRequest *handed = docs.requests[0].payloadAs<sales::InvoiceRequest>();
    // The payload is read through a pointer, so a missing one must end the test before the fields
    // are touched.
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->SalesInvoiceHandOver, 0);
    EXPECT_EQ(handed->CashReceiptFlag, -1);
}

TEST_F(InvoiceListTest, SalesListButtonsHandTheirModes) {
    createSalesInvoices(1);
    const struct {
        const char *button, *cls;
        // Two buttons open the same class, TfFakturuSpausd, and only the mode tells them apart: 0
        // for SpausdintiBtn, 1 for SiuntimasBtn.
        int mode, norfa;
    } cases[] = {{"SpausdintiBtn", "TfFakturuSpausd", 0, 0},
                 {"SiuntimasBtn", "TfFakturuSpausd", 1, 0},
                 {"EksportasXMLBtn", "TfEksportPardXML", 0, 0},
                 {"EksportasNorfaBtn", "TfEksportPardXMLNorfa", 0, 0}};
    core::DocumentListWindow *list = openList("TPardSar");
    ASSERT_NE(list, nullptr);
    for (const auto &c : cases) {
        lists_test::FakeDocuments fake;
        fake.registerAs(QString::fromLatin1(c.cls), core::FormKind::N);
        auto *b = list->findChild<QPushButton *>(QString::fromLatin1(c.button));
        // The buttons are looked up by object name, so renaming one in the list window fails here,
        // with the name printed.
        ASSERT_NE(b, nullptr) << c.button;
        b->click();
        ASSERT_EQ(fake.made.size(), 1u) << c.button;
        EXPECT_EQ(fake.requests[0].payloadOr<sales::InvoiceBatchRequest>().InvoicePrintMode, c.mode)
            << c.button;
        // The flag is expected to be 0 even for EksportasNorfaBtn, which differs from the plain
        // XML export by the class it opens.
        EXPECT_EQ(fake.requests[0].payloadOr<sales::SalesXmlExportRequest>().NorfaExportFlag,
                  c.norfa)
            << c.button;
    }
}

}  // namespace
