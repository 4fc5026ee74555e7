// The expense-item picker and dictionary, the cash order choice and the cost
// distribution method, used by key and mouse.
#include "purchases/purchase_fixture.h"

#include "core/ui/form_registry.h"
#include "core/ui/grid_dictionary_window.h"
#include "purchases/ui/purchase_dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>

namespace {

// Drives four dialogs through real key and mouse events and checks what each leaves behind. The
// expense-item picker passes its result through the shared session, from which a new invoice model
// takes its title prefix. The cash order and distribution dialogs are read from their own members
// after they close. The dictionary is opened by name through the form registry, so its factory has
// to be registered first and is cleared at the end.
class PurchaseDialogsTest : public purchasetest::PurchaseFixture {
protected:
    // Finds the button by object name, not by caption. A failed ASSERT here returns only from this
    // helper, so the calling test goes on after a missing button.
    static void click(QWidget *parent, const char *button) {
        auto *b = parent->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(PurchaseDialogsTest, TheExpenseItemPickerCarriesItsChoice) {
    {
        SCOPED_TRACE("an empty list");
        purchases::TPbaras d;
        d.show();
        click(&d, "Gerai");
        // With no rows, accepting still counts as a choice: the code becomes "0" and the title is
        // just the separator " - " with no name before it.
        EXPECT_TRUE(core::session().expenseItemChosen);
        EXPECT_EQ(core::session().expenseItem, "0");
        EXPECT_EQ(core::session().expenseItemTitle, " - ");
    }
    addRow("BARAI.DB", {{"Kodas", 4410}, {"Pavadinimas", "Ryšio paslaugos"}});
    addRow("BARAI.DB", {{"Kodas", 4420}, {"Pavadinimas", "Nuoma"}});
    purchases::TPbaras d;
    d.show();
    // The block above left "0" in the session, so that value has to be gone once the second dialog
    // is shown.
    EXPECT_TRUE(core::session().expenseItem.isEmpty());  // shown: nothing chosen yet
    // One step down from 4410 reaches 4420, so the picker has to start on its first row.
    QTest::keyClick(d.DBGrid1, Qt::Key_Down);
    click(&d, "Gerai");
    EXPECT_EQ(core::session().expenseItem, "4420");
    EXPECT_EQ(core::session().expenseItemTitle, "Nuoma - ");
    d.show();
    click(&d, "Nutraukti");
    EXPECT_FALSE(core::session().expenseItemChosen);
    EXPECT_TRUE(core::session().expenseItem.isEmpty());
    EXPECT_TRUE(core::session().expenseItemTitle.isEmpty());
    // A new invoice carries the chosen item's title.
    core::session().expenseItemTitle = QStringLiteral("Nuoma - ");
    purchases::PurchaseInvoiceModel m;
    m.NewInvoice();
    EXPECT_EQ(m.title, "Nuoma - Pirkimo faktūra - nauja");
}

TEST_F(PurchaseDialogsTest, TheCashOrderChoiceTakesOnlyANumber) {
    purchases::TSpirkDlg d;
    d.orderNumber = 15;
    d.show();
    d.activateWindow();
    // Qt reports a focus widget only for the active window, and the focus check below relies on
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(d.Edit1->text(), "15");
    EXPECT_EQ(d.LBox1->currentRow(), 0);
    d.Edit1->setText(QStringLiteral("12a"));
    click(&d, "Gerai");
    EXPECT_FALSE(d.confirmed);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Klaidingas numeris ( gali būti tik skaičiai ): 12a")});
    d.LBox1->setFocus();
    // Two steps from row 0 reach row 2, which comes back as choice 2; Enter then only moves the
    // focus to the number.
    QTest::keyClick(d.LBox1, Qt::Key_Down);
    QTest::keyClick(d.LBox1, Qt::Key_Down);
    QTest::keyClick(d.LBox1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.Edit1);
    d.Edit1->setText(QStringLiteral("7"));
    click(&d, "Gerai");
    EXPECT_TRUE(d.confirmed);
    EXPECT_EQ(d.orderNumber, 7);
    EXPECT_EQ(d.choice, 2);
}

TEST_F(PurchaseDialogsTest, TheDistributionMethodIsCancelledByItsCloseBoxAndRemembered) {
    {
        purchases::TPapildIslSkirstymasDlg d;
        d.show();
        EXPECT_EQ(d.Metodas->checkedId(), 0);
        d.close();  // the close box
        // Cancelling gives -1 because 0 is itself a valid method, the one checked at the start.
        EXPECT_EQ(d.result, -1);
    }
    {
        purchases::TPapildIslSkirstymasDlg d;
        d.show();
        d.Metodas->button(1)->click();
        click(&d, "Gerai");
        EXPECT_EQ(d.result, 1);
    }
    purchases::TPapildIslSkirstymasDlg d;
    // The dialog that accepted method 1 is already destroyed, so the remembered choice must be
    // kept outside the instance.
    EXPECT_EQ(d.Metodas->checkedId(), 1);
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result, -1);
}

TEST_F(PurchaseDialogsTest, TheExpenseItemDictionaryKeepsItsRows) {
    purchases::registerPurchaseDialogs(core::FormRegistry::instance());
    auto *w = qobject_cast<core::GridDictionaryWindow *>(
        core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TBaras")), nullptr));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Išlaidų straipsniai");
    w->recordNew();
    QAbstractItemModel *m = w->view()->model();
    ASSERT_EQ(m->rowCount(), 1);
    m->setData(m->index(0, 0), QStringLiteral("4410"));
    m->setData(m->index(0, 1), QStringLiteral("Ryšio paslaugos"));
    w->recordOk();
    EXPECT_EQ(count("BARAI.DB"), 1);
    EXPECT_EQ(text("BARAI.DB", eq("Kodas", 4410), "Pavadinimas"), "Ryšio paslaugos");
    // Closed it is freed; opened again it shows the stored row.
    QPointer<QWidget> closed(w);
    w->close();
    // Deferred deletes wait for an event loop that this test does not run, so they are delivered
    // explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    auto *again = qobject_cast<core::GridDictionaryWindow *>(
        core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TBaras")), nullptr));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->view()->model()->rowCount(), 1);
    delete again;
    core::FormRegistry::instance().clearFactories();
}

}  // namespace
