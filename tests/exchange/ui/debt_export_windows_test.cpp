// The debt export windows by keys and mouse: DAISELA's folder typed and the
// file written (message 35); the CRM user, password and Enter in the
// password run the calls into the simulator, the results in the log; an
// empty user said; the password comes back from the user's own settings
// and never stands in the company's .pdb.
#include "exchange/ui/debt_export_windows.h"

#include "core/clock.h"
#include "core/program_settings.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "exchange/exports/crm_debt_sink.h"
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
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QPixmap>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// TARVEL_SHOTS=<folder>: a picture of the window as the test leaves it.
void debtShot(QWidget *w, const char *name) {
    // Without the variable nothing is drawn or written. The slash and ".png" are added here, so
    // name is passed bare.
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
        w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Opens both debt windows through the form registry over one buyer and one invoice. The invoice is
// for 100 with 40 in ASuma, so the debt the exports have to find is 60. Messages land in the
// scripted prompter, and files written by the tests stay in temporary folders that go away with
// the fixture.
class DebtExportWindowsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // Windows opened through the registry get no path from the test, and the checks read their
        // settings from this file.
        core::session().pdbPath = pdbPath();
        // The default locale belongs to the whole process. With C, a default-built QLocale writes
        // a decimal point whatever the machine's own settings are.
        QLocale::setDefault(QLocale::c());
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        // Other invoices or buyers from the company data would add their own calls and lines to
        // the export, and the exact log and journal checks would fail.
        for (const char *t : {"pard1.db", "Pirktiek.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        testsupport::InsertRow(dataFolder(), QStringLiteral("Pirktiek.db"), {{"Tpkodas", 5}, {"TPav", "Pirkėjas"}, {"Ikodas", "111"}});
        // TpKodas 5 ties the invoice to the buyer inserted above, whose Ikodas 111 is what the
        // tests look for in the file and the log.
        testsupport::InsertRow(dataFolder(), QStringLiteral("pard1.db"),
                               {{"FaktNr", 1}, {"DokumentoNr", "SF1"}, {"FaktD", "2024.03.01"}, {"TpKodas", 5},
                                {"TPoz", "T"}, {"Suma", 100.0}, {"ASuma", 40.0}});
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Opens a window by its registered class name and returns it as W, or null when nothing opened
    // or the window is of another class. Callers check for null before using it.
    template <class W>
    W *open(const char *name) {
        QWidget *opened = (core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(name)), nullptr));
        if (opened) {
            opened->activateWindow();
            // Keys and focus checks depend on an active window, so this waits for it. EXPECT is
            // used because ASSERT needs a function that returns void.
            EXPECT_TRUE(QTest::qWaitForWindowActive(opened));
        }
        return qobject_cast<W *>(opened);
    }
    // Selects the old contents first so that the typed text replaces them; an empty text would
    // type nothing and leave them standing.
    static void typeInto(QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    QTemporaryDir work_;
    QTemporaryDir out_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(DebtExportWindowsTest, DaiselaFileWritten) {
    QPointer<exchange::TfEksportSkoluDaisela> w = open<exchange::TfEksportSkoluDaisela>("TfEksportSkoluDaisela");
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pirkėjų skolų eksportas į DAISELA"));
    // No folder of this name was made under out_, so the export has to refuse it with a message.
    typeInto(w->folderEdit(), out_.filePath(QStringLiteral("nera")));
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Klaidingas failų katalogas")});
    // Replaces the folder dialog and ignores the folder it is given to start from. The path is
    // returned without a closing slash; the window adds one, as the next check shows.
    w->chooseFolder = [this](const QString &) { return out_.path(); };
    QTest::mouseClick(w->folderButton(), Qt::LeftButton);
    EXPECT_EQ(w->folderEdit()->text(), out_.path() + u'/');
    debtShot(w, "TfEksportSkoluDaisela");
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų importas įvykdytas."));
    // The name carries the program's own day, so on 2024.03.25 it would be XATS20240325.csv.
    QFile f(QDir(out_.path()).filePath(QStringLiteral("XATS") + core::today().toString(QStringLiteral("yyyyMMdd")) +
                                       QStringLiteral(".csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The semicolons on both sides make sure 111 is a whole field and not part of a longer number.
    EXPECT_TRUE(f.readAll().contains(";111;"));
    w->close();
    // Read after close(), so the folder must have been written to the .pdb by then, with the slash
    // added.
    EXPECT_EQ(ini::IniFile(pdbPath()).readString(QStringLiteral("EksportSkoluDaisela"), QStringLiteral("Adresas")),
              out_.path() + u'/');
}

TEST_F(DebtExportWindowsTest, CrmRunByEnterInThePassword) {
    QPointer<exchange::TfEksportSkoluCRM> w = open<exchange::TfEksportSkoluCRM>("TfEksportSkoluCRM");
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Neapmokėtų pardavimo faktūrų eksportas į CRM"));
    EXPECT_TRUE(w->addressEdit()->text().endsWith(QStringLiteral("/vTiger_5.0.4_branch_from_svn/vtigerservice.php?service=dovalt")));
    EXPECT_EQ(w->passwordEdit()->echoMode(), QLineEdit::Password);
    // The user edit is still empty, and this one message is all the run gives.
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Nenurodytas vartotojas")});

    typeInto(w->userEdit(), QStringLiteral("jonas"));
    QTest::keyClick(w->userEdit(), Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->passwordEdit());
    QTest::keyClicks(w->passwordEdit(), QStringLiteral("uolas1"));
    // keyClicks cannot type the two accented letters, so the cursor goes to the start and they are
    // inserted in front of the six characters already typed.
    w->passwordEdit()->setCursorPosition(0);
    w->passwordEdit()->insert(QStringLiteral("Ąž"));  // letters the test's key table has not
    QTest::keyClick(w->passwordEdit(), Qt::Key_Return);
    // static_cast checks nothing at run time, so this line holds only while the window's sink is a
    // CrmDebtSimulator. The reference is not used after the window is deleted.
    auto &sim = static_cast<exchange::CrmDebtSimulator &>(w->sink());
    // The simulator stands in for the service: the end says the calls were
    // written down, and where, not that the data was exported.
    EXPECT_EQ(prompter_.texts().last(),
              QStringLiteral("Duomenys į CRM neišsiųsti: kreipiniai įrašyti į failą ") + sim.journalPath() + u'.');
    // Two calls give two log lines: the first a bare OK, the second with the buyer's code.
    EXPECT_EQ(w->log()->toPlainText(), QStringLiteral("OK\nOK  111"));
    debtShot(w, "TfEksportSkoluCRM");
    ASSERT_EQ(sim.journal().size(), 2);
    // The amount sent is the open part of the invoice: 100.00 less 40.00 gives 60.00.
    EXPECT_TRUE(sim.journal().at(1).endsWith(QStringLiteral(";jonas;įmones kodas;111;skola;60.00")));

    // No service: the failure shown, the log holds nothing more.
    sim.answer(exchange::CrmDebtSimulator::Mode::NoService);
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    EXPECT_TRUE(prompter_.texts().last().startsWith(QStringLiteral("vtiger_ws.dll library can not be loaded or not found. ")));
    // The log held two lines from the first run, so finding it empty shows that a new run clears
    // it first.
    EXPECT_TRUE(w->log()->toPlainText().isEmpty());
    w->close();
    // Deleting a null pointer does nothing, so this also holds if the window has already gone by
    // itself.
    delete w.data();

    // The .pdb is read as raw bytes rather than by section and key, so the password would be found
    // wherever it stood.
    QFile pdb(pdbPath());
    ASSERT_TRUE(pdb.open(QIODevice::ReadOnly));
    const QByteArray settings = pdb.readAll();
    // Finding the user name proves that the settings were written at all; without it the two
    // checks below would pass on an untouched file.
    EXPECT_TRUE(settings.contains("jonas"));
    EXPECT_FALSE(settings.contains("Slaptazodis"));
    // The password has letters outside ASCII, so the bytes are decoded from UTF-8 before the
    // search.
    EXPECT_FALSE(QString::fromUtf8(settings).contains(QStringLiteral("Ąžuolas1")));
    EXPECT_EQ(core::readCrmPassword(), QStringLiteral("Ąžuolas1"));

    w = open<exchange::TfEksportSkoluCRM>("TfEksportSkoluCRM");
    ASSERT_FALSE(w.isNull());
    // The new window joins two stores: the user name from the company's .pdb and the password from
    // the user's own settings.
    EXPECT_EQ(w->userEdit()->text(), QStringLiteral("jonas"));
    EXPECT_EQ(w->passwordEdit()->text(), QStringLiteral("Ąžuolas1"));
    delete w.data();
}

}  // namespace
