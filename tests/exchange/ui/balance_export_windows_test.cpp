// The goods balance XML and Michelin windows by keys and mouse: the folder
// and departments typed, the cost price clicked, "Eksportuoti" writes
// "Prekes.xml", says so and closes; the Michelin file typed, a short date
// completed on leaving, the file written and the window closed, the file
// remembered when it opens again; refused folders leave the window open.
#include "exchange/ui/balance_export_windows.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// TARVEL_SHOTS=<folder>: a picture of the window as the test leaves it.
void balanceShot(QWidget *w, const char *name) {
    // Does nothing in a normal run; the folder has to exist already, since save() does not create
    // it.
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
        w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Both windows are opened through the form registry by class name, as the program does, and delete
// themselves on closing, so the tests hold them in QPointer.
class BalanceExportWindowsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The default locale is set to C so that formatting and parsing which rely on it do not
        // follow the machine's language.
        QLocale::setDefault(QLocale::c());
        // The registry is a single shared object: clearing it before registering, and again in
        // TearDown, keeps factories from one test out of the next.
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {"prekes.db", "prekjud.db", "buh2.db", "sask.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The sale price 4.0 differs from both cost prices below, so the exported price shows
        // which button was in force.
        testsupport::InsertRow(dataFolder(), QStringLiteral("prekes.db"), {{"PrKodas", 1}, {"PrPav", "Kava"}, {"KainaSuPVM", 4.0}});
        // Three units in each of departments 2 and 9, at 1.25 times the department: 2.50 and
        // 11.25. Only department 2 lies in the range 1-5 typed later.
        for (int dept : {2, 9})
            testsupport::InsertRow(dataFolder(), QStringLiteral("prekjud.db"),
                                   {{"Pkodas", dept}, {"PrKodas", 1}, {"Data", "2024.03.01"}, {"Dtipas", 1}, {"Dnum", dept},
                                    {"Eilnr", 1}, {"Kiekis", 3.0}, {"Kaina", 1.25 * dept}});
        // One account with one entry of 121.0 dated 2024.03.10; this is the 121 that ends the
        // expected start of the Michelin file.
        testsupport::InsertRow(dataFolder(), QStringLiteral("sask.db"), {{"BSASK", "2410"}, {"SATIP", 1}});
        testsupport::InsertRow(dataFolder(), QStringLiteral("buh2.db"),
                               {{"Dtip", 1}, {"Dnum", 1}, {"Sapoz", 1}, {"Bsask", "2410"}, {"Rdata", "2024.03.10"}, {"Suma", 121.0}});
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Gives null both when the registry opens nothing and when the window is of another class, so
    // callers assert before using it. Waiting for activation makes the later key presses and focus
    // changes dependable.
    template <class W>
    W *open(const char *name) {
        QWidget *opened = core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(name)), nullptr);
        if (opened) {
            opened->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(opened));
        }
        return qobject_cast<W *>(opened);
    }
    // Selecting all first makes the typed text replace the old one. The closing Tab matters too:
    // leaving the box is what completes a short date.
    static void typeInto(QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    QTemporaryDir work_;
    QTemporaryDir out_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(BalanceExportWindowsTest, GoodsBalancesWrittenAtCost) {
    // QPointer turns null when the window is deleted, which is how the test later sees that it
    // closed itself.
    QPointer<exchange::TfEksportPrekLikutXML> w = open<exchange::TfEksportPrekLikutXML>("TfEksportPrekLikutXML");
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Prekių likučių eksportas į XML"));
    EXPECT_TRUE(w->saleButton()->isChecked());
    // A folder that does not exist: said, the window stays.
    typeInto(w->folderEdit(), out_.filePath(QStringLiteral("nera")));
    // The parent folder exists and "nera" in it does not, so the refusal concerns the missing
    // folder and not an empty box.
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Klaidingas failų katalogas")});
    ASSERT_FALSE(w.isNull());

    typeInto(w->folderEdit(), out_.path());
    typeInto(w->departmentEdit(), QStringLiteral("1-5"));
    // Clicked near the left edge, on the round mark: a radio button reacts only over its mark and
    // text, and the middle of a wide one may lie beyond them.
    QTest::mouseClick(w->costButton(), Qt::LeftButton, {}, QPoint(6, w->costButton()->height() / 2));
    EXPECT_TRUE(w->costButton()->isChecked());
    balanceShot(w, "TfEksportPrekLikutXML");
    w->exportButton()->setFocus();
    QTest::keyClick(w->exportButton(), Qt::Key_Space);
    const QString file = QDir(out_.path()).filePath(QStringLiteral("Prekes.xml"));
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Failas suformuotas: ") + file);
    // Deletion on close is only posted as an event, and no event loop runs here to deliver it;
    // without this call w would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());  // closed itself
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    // The goods were stored as "Kava"; the export writes the name in capitals.
    EXPECT_TRUE(xml.contains("<pavadinimas>KAVA</pavadinimas>"));
    EXPECT_EQ(xml.count("<p>"), 1);  // department 9 is outside 1-5
    // The cost of department 2, 1.25 * 2, with a decimal point and two places; the sale price
    // would have given 4.00.
    EXPECT_TRUE(xml.contains("<kaina>2.50</kaina>"));

    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString(QStringLiteral("EksportPrekLikutXML"), QStringLiteral("Adresas")), out_.path());
}

TEST_F(BalanceExportWindowsTest, MichelinFileWrittenAndRemembered) {
    QPointer<exchange::TfEksportMichelin> w = open<exchange::TfEksportMichelin>("TfEksportMichelin");
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Eksportas į Michelin"));
    // The file box is still empty at first opening, so the export is refused and the window stays
    // for the next steps.
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Nenurodytas eksporto failas!")});
    const QString file = QDir(out_.path()).filePath(QStringLiteral("mich.txt"));
    typeInto(w->fileEdit(), file);
    // Six digits are enough: leaving the box turns 240331 into 2024.03.31.
    typeInto(w->dateEdit(), QStringLiteral("240331"));
    EXPECT_EQ(w->dateEdit()->text(), QStringLiteral("2024.03.31"));
    balanceShot(w, "TfEksportMichelin");
    w->exportButton()->setFocus();
    QTest::keyClick(w->exportButton(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų eksportas baigtas."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The typed date appears as 20240331 and the account's 121.0 as a whole number filled with
    // leading zeros. Only the start of the file is compared.
    EXPECT_TRUE(f.readAll().startsWith("4000120240331461G241010000 00000000000121"));

    // The first window has been deleted, so the registry makes a new one and the file name has to
    // come from the settings.
    w = open<exchange::TfEksportMichelin>("TfEksportMichelin");
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->fileEdit()->text(), file);
    w->close();
}

}  // namespace
