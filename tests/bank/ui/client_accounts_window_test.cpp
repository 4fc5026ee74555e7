// The client accounts import window as a user works it: the workbook typed,
// imported, the rows not stored listed and sent to a workbook.
#include "bank/imports/client_accounts.h"
#include "bank/ui/bank_module.h"
#include "bank/ui/client_accounts_window.h"

#include "bank/client_accounts_fixture.h"

#include "core/ui/form_registry.h"
#include "platform/excel/workbook.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>

namespace {

using ClientAccountsWindowTest = banktest::ClientAccountsFixture;

// Drives the accounts import through its widgets: the session's work folder is set and the windows
// registered, since open() then has to find this one by name. The path of a workbook from the
// fixture is typed and imported, the memo is checked for the unknown client, and the lines behind
// the Excel button are caught in a list. One client's stored account is read back from its table
// at the end.
TEST_F(ClientAccountsWindowTest, TheWindowImportsAndListsToAWorkbook) {
    core::session().workFolder = work_.path();
    bank::BankModule().registerWindows(core::FormRegistry::instance());
    const QString path = workbook();
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfImportKlientAsask"), nullptr);
    auto *w = qobject_cast<bank::TfImportKlientAsask *>(opened.data());
    ASSERT_NE(w, nullptr);
    std::unique_ptr<QWidget> owner(w);
    w->show();
    QTest::keyClicks(w->fileEdit(), path);
    QTest::mouseClick(w->importButton(), Qt::LeftButton);
    EXPECT_THAT(w->memo()->toPlainText().toStdString(), testing::HasSubstr("Nerastas klientas: 999"));
    w->grab().save(QStringLiteral("/tmp/bank72_TfImportKlientAsask.png"));
    QStringList listed;
    // The lines go into a local list instead of a workbook. It is captured by reference, so it has
    // to be declared before the click and outlive it.
    w->writeList = [&](const QStringList &lines) {
        listed = lines;
        return QString();
    };
    QTest::mouseClick(w->excelButton(), Qt::LeftButton);
    EXPECT_EQ(listed.size(), 3);
    EXPECT_EQ(text("Pirktiek.db", {401}, "Sasknr1"), QStringLiteral("LT127044000000000001"));
}

}  // namespace
