// The health fund's payment import window as a user works it: opened from
// the import list in either mode, file and method typed, read, a row
// deleted, the payments formed and the window closed; the statement window
// into the ledger likewise.
#include "bank/open_requests.h"
#include "bank/ui/bank_module.h"
#include "bank/ui/health_fund_window.h"
#include "bank/ui/statement_ledger_window.h"

#include "payments/payments_fixture.h"

#include "core/ui/form_registry.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>

namespace {

// Works two windows: the health fund import, opened in either of its modes by a request that
// carries the mode, and the statement import into the ledger. The set-up gives two clients with
// open invoices, and the files written by the tests name them by code, with one unknown code for
// the error page. Rows read can be deleted before forming, and the amounts left are then looked
// for on the invoices. Settings are read from the settings file after each window has closed.
class HealthFundWindowTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        core::session().workFolder = work_.path();
        bank::BankModule().registerWindows(core::FormRegistry::instance());
        add("mokejim.db", {{"mkod", 3}, {"bsask", "2710"}, {"asask", "LT003"}, {"LastNum", 57}});
        add("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", "UAB Gydykla"}, {"Sasknr1", "LT501"}});
        add("Pirktiek.db", {{"Tpkodas", 502}, {"TPav", "UAB Klinika"}, {"Sasknr1", "LT502"}});
        add("tieksask.db", {{"Tiekejas", 501}, {"Saskaita", "LT611"}, {"SkoluSask", "6110"}});
        // Client 501 owes 120.00 and 100.00, the older invoice first, and client 502 owes 40.00.
        // The dates decide which invoice is paid first.
        for (auto [n, client, date, sum] : {std::tuple{1, 501, "2024.05.02", 120.00}, std::tuple{2, 501, "2024.05.20", 100.00},
                                            std::tuple{3, 502, "2024.05.20", 40.00}}) {
            add("pirknyg1.db", {{"FaktNr", n}, {"FaktD", date}, {"TpKodas", client}, {"TFaktNr", QStringLiteral("SF%1").arg(n)},
                                {"BSask", "4430"}, {"Suma", sum}, {"Vsuma", sum}, {"TPoz", "T"}});
            add("pirknyg2.db", {{"Faktnr", n}, {"Bsask", "6000"}, {"Istraipsnis", "6110"}, {"Suma", sum}, {"Otipas", "t"}});
        }
    }
    // The file is closed when the function returns, so its bytes are on disk before a window opens
    // the path.
    QString file(const char *name, const QByteArray &bytes) {
        const QString path = work_.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};

TEST_F(HealthFundWindowTest, DistributionReadRowDeletedAndFormed) {
    // The two lines of 501 come together in one row of 150,00 + 50,00 = 200.00; 502 gives a row of
    // 40.00 and 999 an error line. So there are two rows, and a total of 240.00.
    const QString path = file("tlk.txt", "7|2024.06.10|3|501|6110|150,00\n7|2024.06.10|3|501|6110|50,00\n"
                                         "7|2024.06.10|3|502|6110|40,00\n7|2024.06.10|3|999|6110|1\n");
    core::OpenRequest request(QStringLiteral("TfImportMokTLK"));
    bank::HealthFundImportRequest mode;
    // Mode 1 opens the window on the distribution file; mode 2 in the next test opens it on bank
    // statements.
    mode.mode = 1;
    request.carry(mode);
    QPointer<QWidget> opened = core::FormRegistry::instance().open(request, nullptr);
    auto *w = qobject_cast<bank::TfImportMokTLK *>(opened.data());
    ASSERT_NE(w, nullptr);
    w->progress = nullptr;
    w->show();
    EXPECT_TRUE(w->distributionButton()->isChecked());
    QTest::keyClicks(w->fileEdit(), path);
    QTest::keyClicks(w->methodEdit(), QStringLiteral("3"));
    QTest::mouseClick(w->importButton(), Qt::LeftButton);
    ASSERT_EQ(w->model()->rowCount(), 2);
    EXPECT_EQ(w->totalEdit()->text().trimmed(), QStringLiteral("240.00"));
    EXPECT_EQ(w->errorsText()->toPlainText(), QStringLiteral("Klaidingas kliento įmonės kodas: 999"));
    EXPECT_EQ(w->pages()->currentWidget(), w->errorsText());
    EXPECT_EQ(w->model()->index(0, 5).data().toString(), QStringLiteral("200.00"));
    // The errors page came to the front after reading, so the grid is brought back before it is
    // given the focus and keys.
    w->pages()->setCurrentWidget(w->grid());
    w->grab().save(QStringLiteral("/tmp/bank72_TfImportMokTLK.png"));

    // 502's row deleted with Ctrl+Delete and "Taip".
    w->grid()->setFocus();
    w->grid()->setCurrentIndex(w->model()->index(1, 2));
    // The answer has to be queued before the key, because the question is asked while the key is
    // handled.
    prompter.answers.push_back(core::Answer::Yes);
    QTest::keyClick(w->grid(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(w->model()->rowCount(), 1);

    // Clicked near the left edge, because a check box answers only over its mark and text; the
    // middle of a wide one may be empty.
    QTest::mouseClick(w->confirmBox(), Qt::LeftButton, {}, QPoint(5, w->confirmBox()->height() / 2));
    EXPECT_TRUE(w->confirmBox()->isChecked());
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    // The closed window is deleted only when its deferred delete is delivered, and no event loop
    // runs here to do so.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(count("mok1.db"), 1);
    // The 200.00 pays invoice 1 in full with 120.00 and the remaining 80.00 goes to invoice 2.
    // Invoice 3 stays unpaid, because its client's row was deleted.
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {1}, "ASuma"), 120.00);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {2}, "ASuma"), 80.00);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {3}, "ASuma"), 0.00);
    // The window's settings are kept.
    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString(QStringLiteral("ImportasMokTLK"), QStringLiteral("Mbudas")), QStringLiteral("3"));
    EXPECT_TRUE(pdb.readBool(QStringLiteral("ImportasMokTLK"), QStringLiteral("Tvirtinti"), false));
}

TEST_F(HealthFundWindowTest, StatementModeHidesTheLayoutChoice) {
    core::OpenRequest request(QStringLiteral("TfImportMokTLK"));
    bank::HealthFundImportRequest mode;
    mode.mode = 2;
    request.carry(mode);
    auto *w = qobject_cast<bank::TfImportMokTLK *>(core::FormRegistry::instance().open(request, nullptr));
    ASSERT_NE(w, nullptr);
    std::unique_ptr<QWidget> owner(w);
    w->show();
    EXPECT_TRUE(w->statementButton()->isChecked());
    // isVisible() is also false in a window that was never shown, so the show() above is what
    // gives this check its meaning.
    EXPECT_FALSE(w->findChild<QGroupBox *>(QStringLiteral("RadioGroup1"))->isVisible());
}

TEST_F(HealthFundWindowTest, StatementIntoTheLedger) {
    // Twenty-one empty fields, numbered from 0. Those not set below stay empty but keep their
    // tabs, so each value stands in its own column.
    QStringList f(21);
    f[0] = QStringLiteral("010");
    f[2] = QStringLiteral("2024.06.10");
    f[4] = QStringLiteral("1234");
    f[9] = QStringLiteral("P1");
    f[13] = QStringLiteral("Už vandenį");
    f[18] = QStringLiteral("UAB Alfa");
    const QString path = file("israsas.acc", f.join(QLatin1Char('\t')).toUtf8() + "\r\n");
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfImportUzBendrabuti"), nullptr);
    auto *w = qobject_cast<bank::TfImportUzBendrabuti *>(opened.data());
    ASSERT_NE(w, nullptr);
    std::unique_ptr<QWidget> owner(w);
    w->progress = nullptr;
    w->show();
    // Replaces the file dialog, so the click on the button puts this path straight into the field.
    w->chooseFile = [&](const QString &) { return path; };
    QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    EXPECT_EQ(w->fileEdit()->text(), path);
    QTest::keyClicks(w->methodEdit(), QStringLiteral("1"));
    QTest::mouseClick(w->importButton(), Qt::LeftButton);
    EXPECT_THAT(w->memo()->toPlainText().toStdString(), testing::HasSubstr("Importas baigtas."));
    EXPECT_EQ(count("Buh1.db"), 1);
    // The name comes from field 18 of the statement line and is found on account 8001.
    EXPECT_EQ(text("SASK.DB", {"8001"}, "SAPAV"), QStringLiteral("UAB Alfa"));
    w->grab().save(QStringLiteral("/tmp/bank72_TfImportUzBendrabuti.png"));
    // Closed before the settings are read. The folder of the chosen file is what is kept there,
    // not its full path.
    w->close();
    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString(QStringLiteral("ImportUzBendrabuti"), QStringLiteral("MokBudas")), QStringLiteral("1"));
    EXPECT_EQ(pdb.readString(QStringLiteral("ImportUzBendrabuti"), QStringLiteral("ImportoKatalogas")), work_.path());
}

}  // namespace
