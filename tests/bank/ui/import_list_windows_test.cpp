// The import list opens the bank's payment imports by their numbers: the
// real list window, Down to the item and Enter, as the program registers
// the bank's windows. Items 22 and 35 open the health fund's window in its
// two modes.
#include "bank/ui/bank_module.h"
#include "bank/ui/health_fund_window.h"
#include "bank/ui/statement_ledger_window.h"
#include "bank/ui/vbam_window.h"
#include "exchange/ui/hub_window.h"

#include "payments/payments_fixture.h"

#include "core/ui/form_registry.h"

#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ImportListWindowsTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        core::session().workFolder = work_.path();
        bank::BankModule().registerWindows(core::FormRegistry::instance());
    }

    // Chooses the item by its number with the keys; the window it opened.
    template <class Window>
    Window *choose(exchange::TEksportas &hub, int number) {
        QListWidget *list = hub.list();
        list->setFocus();
        list->setCurrentRow(0);
        for (int i = 1; i < number; ++i) QTest::keyClick(list, Qt::Key_Down);
        EXPECT_TRUE(list->currentItem()->text().startsWith(QString::number(number) + QLatin1Char('.')))
            << list->currentItem()->text().toStdString();
        QTest::keyClick(list, Qt::Key_Return);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<Window *>(w); found && found->isVisible()) return found;
        return nullptr;
    }
};

TEST_F(ImportListWindowsTest, ItemsOpenTheBankImportsInTheirModes) {
    exchange::TEksportas hub(QStringLiteral("Importas"));
    hub.show();

    {
        auto *w = choose<bank::TfImportVBAM>(hub, 15);
        ASSERT_NE(w, nullptr);
        std::unique_ptr<QWidget> owner(w);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Mokėjimų importas iš VBAM"));
    }
    {
        auto *w = choose<bank::TfImportUzBendrabuti>(hub, 19);
        ASSERT_NE(w, nullptr);
        std::unique_ptr<QWidget> owner(w);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Mokėjimų importas į d.knygą iš banko išrašo"));
    }
    {
        // Item 22: both layouts offered, the distribution file first.
        auto *w = choose<bank::TfImportMokTLK>(hub, 22);
        ASSERT_NE(w, nullptr);
        std::unique_ptr<QWidget> owner(w);
        EXPECT_TRUE(w->findChild<QGroupBox *>(QStringLiteral("RadioGroup1"))->isVisible());
        EXPECT_TRUE(w->distributionButton()->isChecked());
    }
    {
        // Item 35: bank statements only.
        auto *w = choose<bank::TfImportMokTLK>(hub, 35);
        ASSERT_NE(w, nullptr);
        std::unique_ptr<QWidget> owner(w);
        EXPECT_FALSE(w->findChild<QGroupBox *>(QStringLiteral("RadioGroup1"))->isVisible());
        EXPECT_TRUE(w->statementButton()->isChecked());
    }
    // None of them said "not ready".
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
