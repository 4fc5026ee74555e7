// The lists of payments, receipts and cash as the payments module registers them.
#include "core/widgets/lists/document_list_fixture.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "payments/ui/payment_lists.h"

#include <QPushButton>
#include <QTest>

namespace {

using lists_test::F;
using lists_test::primary;
using lists_test::S;

// Registers the payment lists and checks which document or print form each one opens. A fake
// registered under the target's class name stands in for the real window and records every
// opening, so the tests read the request from it without needing that window.
class PaymentListsTest : public lists_test::DocumentListsTest {
protected:
    void SetUp() override {
        DocumentListsTest::SetUp();
        payments::registerPaymentLists(core::FormRegistry::instance());
    }
};

TEST_F(PaymentListsTest, NewDocumentValuePerList) {
    // Each hands 0 for a new document.
    const struct {
        const char *list, *document;
        int value;
    } cases[] = {
        {"TKioSar", "TKioForm", 0}, {"TMokSar", "TMokejimas", 0}, {"TIplSar", "TIplaukos", 0}};
    for (const auto &c : cases) {
        // A new fake for each list starts with nothing recorded, so exactly one entry must come
        // from this list's recordNew().
        lists_test::FakeDocuments fake;
        fake.registerAs(QString::fromLatin1(c.document));
        core::DocumentListWindow *list = openList(c.list);
        ASSERT_NE(list, nullptr) << c.list;
        list->recordNew();
        ASSERT_EQ(fake.made.size(), 1u) << c.list;
        EXPECT_EQ(fake.made[0].document, c.value) << c.list;
        // The document value is 0 in all three cases, so this flag is what marks the request as
        // one for a new record.
        EXPECT_EQ(fake.made[0].newRecord, 1) << c.list;
    }
}

TEST_F(PaymentListsTest, TheReceiptListPrintsItsReceipts) {
    lists_test::FakeDocuments fake;
    // Must be registered before the button is clicked, so that the click reaches the fake instead
    // of a real print form.
    fake.registerAs(QStringLiteral("TfIplSpausd"), core::FormKind::N);
    core::DocumentListWindow *list = openList("TIplSar");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), S("Įplaukų sarašas"));
    auto *b = list->findChild<QPushButton *>(QStringLiteral("SpausdintiBtn"));
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    // One click opens the print form once; a second entry would mean the button was connected
    // twice.
    EXPECT_EQ(fake.made.size(), 1u);
    // The other two lists have no buttons.
    EXPECT_EQ(openList("TMokSar")->findChild<QPushButton *>(QStringLiteral("SpausdintiBtn")),
              nullptr);
}

}  // namespace
