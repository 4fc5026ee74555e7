// TPasPirkSask: the clients by bank account, chosen with Enter released,
// left with Escape.
#include "payments/ui/client_account_picker.h"

#include "core/widgets/lists/document_list_fixture.h"
#include "core/widgets/sort_grid.h"
#include "support/table_rows.h"

#include <QTest>

namespace {

// Opens the client picker through the form registry, as a caller would, and checks what it hands
// back after Enter and after Escape. Both openings show the same picker object, so the result of
// one choice could carry over into the next. That object is reached through a global accessor and
// is not owned by the test, so TearDown deletes it before the base fixture is taken down.
class ClientAccountPickerTest : public lists_test::DocumentListsTest {
protected:
    void SetUp() override {
        DocumentListsTest::SetUp();
        payments::registerClientAccountPicker(core::FormRegistry::instance());
        // The client with the higher account goes in first and also has the lower code, so LT01 in
        // the top row can come only from ordering by account.
        testsupport::InsertRow(dataFolder(), QStringLiteral("Pirktiek.db"),
                               {{"Tpkodas", 5}, {"TPav", QStringLiteral("Alfa")}, {"Sasknr1", QStringLiteral("LT02")}});
        testsupport::InsertRow(dataFolder(), QStringLiteral("Pirktiek.db"),
                               {{"Tpkodas", 6}, {"TPav", QStringLiteral("Beta")}, {"Sasknr1", QStringLiteral("LT01")}});
    }
    void TearDown() override {
        delete &payments::clientAccountPicker();
        DocumentListsTest::TearDown();
    }
};

TEST_F(ClientAccountPickerTest, EnterReleasedTakesTheClientEscapeDropsIt) {
    QWidget *w = core::FormRegistry::instance().open(QStringLiteral("TPasPirkSask"), nullptr);
    auto *picker = qobject_cast<payments::TPasPirkSask *>(w);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isVisible());
    ASSERT_EQ(picker->model()->rowCount(), 2);
    // In account order.
    EXPECT_EQ(picker->model()->index(0, 0).data().toString(), QStringLiteral("LT01"));
    picker->grid()->selectRow(0);
    // keyClick sends both the press and the release; the picker acts on the release, so a press
    // alone would not choose the client.
    QTest::keyClick(picker->grid(), Qt::Key_Return);
    EXPECT_EQ(picker->pickedAccountClient(), QStringLiteral("6"));
    EXPECT_EQ(picker->pickedAccountClientName(), QStringLiteral("Beta"));
    EXPECT_FALSE(picker->isVisible());

    core::FormRegistry::instance().open(QStringLiteral("TPasPirkSask"), nullptr);
    ASSERT_TRUE(picker->isVisible());
    QTest::keyClick(picker->grid(), Qt::Key_Escape);
    // Client 6 was picked the first time, so an empty result shows that Escape clears the earlier
    // choice too.
    EXPECT_TRUE(picker->pickedAccountClient().isEmpty());
    EXPECT_FALSE(picker->isVisible());
}

}  // namespace
