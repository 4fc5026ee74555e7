// The client accounts import window as a user works it: the workbook typed,
// imported, the rows not stored listed and sent to a workbook.
#include "bank/imports/client_accounts.h"
#include "bank/ui/bank_module.h"
#include "bank/ui/client_accounts_window.h"

#include "payments/payments_fixture.h"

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

class ClientAccountsWindowTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 401}, {"TPav", "Be sąskaitos"}, {"Ikodas", "111"}});
        add("Pirktiek.db", {{"Tpkodas", 402}, {"TPav", "Su sąskaita"}, {"Ikodas", "222"}, {"Sasknr1", "LT000000000000000222"}});
        add("Pirktiek.db", {{"Tpkodas", 403}, {"TPav", "Be kodo"}, {"Sasknr1", "LT-SENA"}});
    }
    QString workbook() {
        const QString path = work_.filePath(QStringLiteral("saskaitos.xlsx"));
        excel::Workbook book;
        excel::Sheet &s = book.addSheet();
        const QList<QPair<const char *, const char *>> rows{
            {"LT127044000000000001", "111"},  // 401: its first account becomes the main one
            {"LT127044000000000002", "222"},  // 402 has one: a further account
            {"LT127044000000000002", "222"},  // handled already
            {"LT000000000000000222", "222"},  // 402's own main account: nothing
            {"LT127044000000000003", "403"},  // by client code: the main account replaced
            {"LT127044000000000004", ""},
            {"LT127044000000000005", "999"},
            {"LT127044000000000002", "401"},  // handled already, for 402
            {"", "111"},                       // the end
            {"LT127044000000000009", "111"},
        };
        for (int i = 0; i < rows.size(); ++i) {
            s.setText(i + 1, 1, QString::fromLatin1(rows.at(i).first));
            s.setText(i + 1, 2, QString::fromLatin1(rows.at(i).second));
        }
        book.save(path);
        return path;
    }
    qint64 furtherAccounts(int client) {
        return count("tieksask.db", db::Condition::eq(QStringLiteral("Tiekejas"), client));
    }
};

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
    w->writeList = [&](const QStringList &lines) {
        listed = lines;
        return QString();
    };
    QTest::mouseClick(w->excelButton(), Qt::LeftButton);
    EXPECT_EQ(listed.size(), 3);
    EXPECT_EQ(text("Pirktiek.db", {401}, "Sasknr1"), QStringLiteral("LT127044000000000001"));
}

}  // namespace
