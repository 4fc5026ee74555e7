// The NewHotel day by keys on the registered window: "Data" typed "0315" is
// completed on leaving, Ctrl+Tab reaches "Parametrai", '+' in "Pajamų
// klientas" opens the buyers list, Enter on "Importuoti" runs the day of
// the income file only and "Klaidos" comes to the front with the report.
#include "exchange/ui/newhotel_import_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Seeds one company with just enough accounts, goods and clients for a single day's income file,
// then drives the import window through that day. The values hang together: the codes in the file
// line, the rows added in SetUp and the settings filled in by the test must name the same account,
// goods item and clients. Scripted answers replace the message boxes, so the test can read what
// was said without blocking. The clock is pinned before the window is made, as its first date is
// counted from it. Settings are checked at the end through a second window over the same .pdb.
class NewHotelImportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The window offers the day before this one, so the fixed 2024.03.25 gives the 2024.03.24
        // expected below on whatever day the test runs.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        core::companySettings().salesAccounts[1] = QStringLiteral("4492");
        for (const char *t : {"PARDSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db",
                              "pastmok.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"2499", "2711", "2410", "5001", "4492"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // The invoice counter starts at 0, and the test later looks the formed invoice up under
        // number 1.
        add("PARDSASK.DB", {{"Fdata", "2024.01.01"}, {"Mdata", "2024.01.01"}, {"Faktnr", 0}});
        add("Pirktiek.db", {{"Tpkodas", 700}, {"TPav", QStringLiteral("Pajamų klientas")}});
        add("Lentyna.db", {{"Lnr", 4}, {"LPav", "Nakvynė"}, {"Poz", "P"}, {"PardSa", "5001"}});
        add("prekes.db", {{"PrKodas", 20}, {"PrPav", "Kambarys"}, {"LNr", 4}, {"Paieska", "KAMB"}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"Pvmpard", "4492"}});
        // The code IPL1 is the one the test puts in "EditIplKodas"; its account 2499 is also among
        // the accounts added above.
        add("pastmok.db", {{"Pozymis", 2}, {"Kodas", "IPL1"}, {"Bsask", "2499"}});
        QDir(work_.path()).mkpath(QStringLiteral("nh"));
        // The name holds the day, 20240315, and a closing 1. It is the one file put in the folder,
        // so the run finds the day's income but not its receipts.
        QFile f(work_.filePath(QStringLiteral("nh/NH202403151.txt")));
        f.open(QIODevice::WriteOnly);
        // Amounts are in hundredths: 10000 net and 2100 of tax at 21 percent make 12100, which is
        // the invoice sum of 121.0 checked at the end. 5001 and KAMB match the shelf account and
        // the search code of the goods item from above.
        f.write("x;5001;KAMB;Kambarys;;;10000;2100;21;;;\r\n");
    }
    void TearDown() override {
        // The pick list is one shared window that outlives the test body, so it is destroyed here
        // while the session still stands.
        core::destroyPickListWindow();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    // Declared after prompter_ because it takes its address; members are destroyed in reverse
    // order, so the scope ends before the prompter it points to.
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(NewHotelImportWindowTest, DayTypedParametersPickedAndRunByKeys) {
    core::FormRegistry &registry = core::FormRegistry::instance();
    exchange::ExchangeModule().registerWindows(registry);
    std::unique_ptr<QWidget> made(registry.create(QStringLiteral("TfImportNewHotel"), nullptr));
    // The window is already made, so the factories can go at once; the registry is shared by the
    // whole process and would otherwise carry them into other tests.
    registry.clearFactories();
    auto *w = qobject_cast<exchange::TfImportNewHotel *>(made.get());
    ASSERT_NE(w, nullptr);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("NH"));
    EXPECT_EQ(w->dateEdit()->text(), QStringLiteral("2024.03.24"));  // yesterday
    EXPECT_EQ(w->pages()->currentIndex(), 0);

    // Settings of the folder and accounts; the income client picked by '+'.
    w->settingEdit("EditImportDir")->setText(work_.filePath(QStringLiteral("nh")) + u'/');
    w->settingEdit("EditPajamD")->setText(QStringLiteral("2499"));
    w->settingEdit("EditIKlientas")->setText(QStringLiteral("700"));
    w->settingEdit("EditIplKodas")->setText(QStringLiteral("IPL1"));
    w->settingEdit("EditPardDeb1")->setText(QStringLiteral("2711"));
    w->settingEdit("EditPardDeb2")->setText(QStringLiteral("2410"));

    w->dateEdit()->setFocus();
    // Selecting the offered date makes the typed digits replace it instead of being added to it.
    w->dateEdit()->selectAll();
    QTest::keyClicks(w->dateEdit(), QStringLiteral("0315"));
    // Completion happens on leaving the field, hence the Tab before the text is compared: "0315"
    // is read as month 03 and day 15, and the year 2024 is filled in.
    QTest::keyClick(w->dateEdit(), Qt::Key_Tab);
    EXPECT_EQ(w->dateEdit()->text(), QStringLiteral("2024.03.15"));

    w->pages()->setFocus();
    // Four steps from page 0 end on page 4, the same index the second picture below is taken of.
    for (int i = 0; i < 4; ++i) QTest::keyClick(w->pages(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(w->pages()->tabText(w->pages()->currentIndex()), QStringLiteral("Parametrai"));
    QLineEdit *client = w->settingEdit("EditPKlientas");
    client->setFocus();
    QTest::keyClick(client, Qt::Key_Plus);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 10);
    // The list is put away without a choice and the number typed instead. The '+' must not stay in
    // the field: the last check expects a stored "700", not "+700".
    core::pickListWindow().hide();
    w->activateWindow();
    client->setFocus();
    QTest::keyClicks(client, QStringLiteral("700"));

    w->importButton()->setFocus();
    QTest::keyClick(w->importButton(), Qt::Key_Return);
    // Comparing the whole list also proves that this was the single message of the run. The one
    // income file gives the one document imported.
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Nevisi dokumentai buvo importuoti.Peržiūrėkit klaidų protokolą.\nImportuota dokumentų: 1, atmesta: 3.")});
    EXPECT_EQ(w->pages()->tabText(w->pages()->currentIndex()), QStringLiteral("Klaidos"));
    EXPECT_TRUE(w->protocol()->toPlainText().startsWith(QStringLiteral("Nerastas įplaukų failas: ")));
    EXPECT_EQ(w->incomeGrid()->model()->rowCount(), 1);
    const auto sale = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {1});
    ASSERT_TRUE(sale.has_value());
    EXPECT_EQ(sale->text("DokumentoNr"), QStringLiteral("NH20240315"));
    EXPECT_DOUBLE_EQ(sale->number("Suma"), 121.0);
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS")) {
        w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfImportNewHotel.png"));
        // The run left "Klaidos" in front, so the parameters page has to be brought back for its
        // picture.
        w->pages()->setCurrentIndex(4);
        w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfImportNewHotel-params.png"));
    }
    w->close();
    // The first window is closed and destroyed before the next is built, so the values read below
    // come from storage and not from a window still open.
    made.reset();

    exchange::TfImportNewHotel again(dataFolder(), pdbPath());
    EXPECT_EQ(again.settingEdit("EditPKlientas")->text(), QStringLiteral("700"));
    EXPECT_EQ(again.settingEdit("EditPajamD")->text(), QStringLiteral("2499"));
}

}  // namespace
