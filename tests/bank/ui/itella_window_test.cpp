// The ITELLA import window as a user works it: method and file typed, the
// file read, the receipts formed and the window closed.
#include "bank/ui/bank_module.h"
#include "bank/ui/itella_window.h"
#include "bank/ui/staged_rows_model.h"

#include "payments/payments_fixture.h"

#include "core/ui/form_registry.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

namespace {

// Sends key and mouse events to the window over a temporary company folder, then reads the
// database tables back to check the result. One unpaid invoice of 200.00 meets a file of two
// payment lines, one good and one with a malformed amount, so a single read fills both the grid
// and the error text. Reading has to come before forming, because forming works from the rows that
// the read staged.
class ItellaWindowTest : public paytest::PaymentsFixture {};

TEST_F(ItellaWindowTest, ReadAndForm) {
    core::session().workFolder = work_.path();
    bank::BankModule().registerWindows(core::FormRegistry::instance());
    add("mokejim.db", {{"mkod", 5}, {"bsask", "2710"}, {"asask", "LT005"}});
    add("Pirktiek.db", {{"Tpkodas", 301}, {"TPav", "UAB Mokėtojas"}, {"Ikodas", "123456789"}});
    add("pard1.db", {{"FaktNr", 1001}, {"FaktD", "2024.06.01"}, {"TpKodas", 301}, {"BSask", "2410"},
                     {"DokumentoNr", "AB1001"}, {"Suma", 200.00}, {"Vsuma", 200.00}, {"TPoz", "T"}});
    const QString path = work_.filePath(QStringLiteral("itella.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Tabs count the fields: the amount is field 7, which the expected error names, and field
        // 14 matches the payer's Ikodas. ITLAB1001 has to come out as invoice AB1001.
        f.write("1\t\t2024.06.10\tITLAB1001\t\t\t120.00\t\t\t9001\t\t\t\t123456789\r\n"
                "1\t\t2024.06.10\tITLAB1001\t\t\t12a4\t\t\t9002\t\t\t\t123456789\r\n");
    }
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfImportItela"), nullptr);
    auto *w = qobject_cast<bank::TfImportItela *>(opened.data());
    ASSERT_NE(w, nullptr);
    w->progress = nullptr;
    w->show();
    QTest::keyClicks(w->methodEdit(), QStringLiteral("5"));
    QTest::keyClicks(w->fileEdit(), path);
    QTest::mouseClick(w->readButton(), Qt::LeftButton);
    ASSERT_EQ(w->model()->rowCount(), 1);
    EXPECT_EQ(w->model()->index(0, 4).data().toString(), QStringLiteral("AB1001"));
    EXPECT_THAT(w->errorsText()->toPlainText().toStdString(), testing::HasSubstr("Eilutė 2, laukas 7: „12a4“ – ne skaičius"));
    w->grab().save(QStringLiteral("/tmp/bank72_TfImportItela.png"));
    w->confirmBox()->setChecked(true);
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    // The window goes through a posted delete, which no running event loop delivers here, so it is
    // dispatched by hand before the pointer is tested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(count("ipl1.db"), 1);
    // Of the 200.00 owed, 120.00 is now paid; the rejected second line added nothing.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1001}, "ASuma"), 120.00);
}

}  // namespace
