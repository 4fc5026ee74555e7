// The TELEMA/Norfa and Sanitex export windows as a person uses them: opened
// by their class names (the hub's TELEMA flag, the invoice list's Norfa), the
// period typed and Enter walked, "Atrinkti" by Enter lists the invoices
// ticked in the window's own work table (dropped on close), Space on a tick
// lowers the count, "Formuoti" by the mouse writes the files of the ticked
// ones and says so; the settings kept for the next opening.
#include "exchange/ui/norfa_export_window.h"
#include "exchange/ui/sanitex_export_window.h"

#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "sales/open_requests.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::InsertRow;

// A picture of the window when TARVEL_SHOTS names a folder.
void partnerShot(QWidget *w, const char *name) {
    // Without the variable nothing is drawn or written, so ordinary runs leave no pictures behind.
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
        w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QLatin1Char('/') + QString::fromLatin1(name) +
                       QStringLiteral(".png"));
}

// Gives one client two invoices whose figures are easy to tell apart, then takes them through the
// export windows to the files on disk. Windows are opened through the form registry, with the flag
// carried in the request deciding which face of the shared TELEMA/Norfa window appears. Each run
// follows the same order: period, sender and folder, selection, then forming, as forming works on
// what the selection listed. Output goes to its own temporary folder, apart from the session's
// work folder where the selection tables live. Settings are read back from the .pdb after closing.
class PartnerExportWindowsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The registry is shared by the process, so it is emptied first and then filled with this
        // module's windows alone.
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {"pard1.db", "pard2.db", "pirktiek.db", "mter.db", "tiekpadal.db", "prekes.db", "pvm.db"})
            db::Folder::emptyTable(dataFolder(), QLatin1String(t));
        // The name holds an ampersand on purpose for the XML check below, and the route R1 is what
        // the Sanitex selection filters by.
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 10}, {"TPav", "A&B"}, {"SaskNr2", "4770000000001"},
                                                {"Marsrutas", "R1"}});
        InsertRow(dataFolder(), "prekes.db", {{"PrKodas", 1}, {"PrPav", "Prekė"}, {"Vienet", "vnt."}});
        // Invoice 1 is "AB 1" with sum 10 and quantity 1, invoice 2 is "AB 2" with sum 20 and
        // quantity 2. Both sell the same item on 2013.05.02, inside the period the tests type.
        for (int n : {1, 2}) {
            InsertRow(dataFolder(), "pard1.db", {{"FaktNr", n}, {"DokumentoNr", QStringLiteral("AB %1").arg(n)},
                                                 {"FaktD", "2013.05.02"}, {"TpKodas", 10}, {"TPoz", "T"}, {"Suma", 10.0 * n}});
            InsertRow(dataFolder(), "pard2.db", {{"FaktNr", n}, {"EilNr", 1}, {"PrKodas", 1}, {"PrKiekis", n}});
        }
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    template <class W>
    W *open(const char *cls, int flag = -1) {
        // The request carries the flag only when it is 0 or more: 0 opens the Norfa face and 1 the
        // TELEMA one, while the default of -1 sends a bare class name, as for Sanitex. The cast
        // gives null when the registry returns no window or one of another class, so callers
        // assert the result first.
        core::OpenRequest r{QString::fromLatin1(cls)};
        if (flag >= 0) {
            sales::SalesXmlExportRequest p;
            p.NorfaExportFlag = flag;
            r.carry(p);
        }
        return qobject_cast<W *>(core::FormRegistry::instance().open(r, nullptr));
    }
    // The period typed, Enter to the next control.
    static void typePeriod(exchange::PartnerExportWindow *w) {
        w->periodEdit()->setFocus();
        // The old period is selected so that typing replaces it. Six digits are read as year,
        // month and day: 130501 becomes 2013.05.01.
        w->periodEdit()->selectAll();
        QTest::keyClicks(w->periodEdit(), QStringLiteral("130501-130531"));
        // Enter both completes the text and moves the focus on; the tests count on standing in the
        // sender field after this.
        QTest::keyClick(w->periodEdit(), Qt::Key_Return);
        EXPECT_EQ(w->periodEdit()->text(), QStringLiteral("2013.05.01-2013.05.31"));
    }
    static int workTables(const QString &folder, const char *prefix) {
        int n = 0;
        // Counts by the start of the name, because the rest of a work table's name is not fixed
        // for the test.
        for (const QString &t : db::Folder::listTables(folder)) n += t.startsWith(QLatin1String(prefix)) ? 1 : 0;
        return n;
    }
    QTemporaryDir work_;
    // Kept apart from work_, so the exported files do not mix with the session's own tables.
    QTemporaryDir out_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(PartnerExportWindowsTest, TelemaFromTheHubNorfaFromTheList) {
    auto *telema = open<exchange::TfEksportPardXMLNorfa>("TfEksportPardXMLNorfa", 1);
    ASSERT_TRUE(telema);
    telema->show();
    EXPECT_TRUE(telema->telema());
    EXPECT_EQ(telema->windowTitle(), QStringLiteral("Pardavimo faktūrų eksportas į TELEMA"));
    // A child of a window not yet shown reports itself invisible whatever its own state, so this
    // check means something only after show().
    EXPECT_FALSE(telema->deliveryBox()->isVisible());
    bool gln = false;
    // The window offers no accessor for this label, so it is found by its text among the children.
    for (QLabel *l : telema->findChildren<QLabel *>()) gln = gln || l->text() == QStringLiteral("Siuntėjo GLN kodas");
    EXPECT_TRUE(gln);
    telema->close();
    QApplication::processEvents();
    // The same class is opened a second time with flag 0, so the differences in title and delivery
    // box come from the flag alone.
    auto *norfa = open<exchange::TfEksportPardXMLNorfa>("TfEksportPardXMLNorfa", 0);
    ASSERT_TRUE(norfa);
    norfa->show();
    EXPECT_FALSE(norfa->telema());
    EXPECT_EQ(norfa->windowTitle(), QStringLiteral("Pardavimų eksportas į XML (NORFA)"));
    EXPECT_TRUE(norfa->deliveryBox()->isVisible());
    norfa->close();
    QApplication::processEvents();
}

TEST_F(PartnerExportWindowsTest, NorfaSelectedUntickedAndFormedByKeysAndMouse) {
    auto *w = open<exchange::TfEksportPardXMLNorfa>("TfEksportPardXMLNorfa", 0);
    ASSERT_TRUE(w);
    w->show();
    // Keys move the focus in the steps below, so the window is made the active one first.
    QApplication::setActiveWindow(w);
    // Opening the window already creates its work table, before anything is selected; the count
    // goes back to 0 once the window is gone.
    EXPECT_EQ(workTables(work_.path(), "FaktNorfa"), 1);
    typePeriod(w);
    ASSERT_EQ(w->focusWidget(), w->senderEdit());
    QTest::keyClicks(w->senderEdit(), QStringLiteral("4770000000000"));
    QTest::keyClick(w->senderEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->folderEdit());
    QTest::keyClicks(w->folderEdit(), out_.path());
    // The delivery box ticked by Space; Enter walks on to "Atrinkti".
    w->deliveryBox()->setFocus();
    // Space toggles the box. Ticked, it puts the Delivery part into the file, and the tick is also
    // remembered for the next opening.
    QTest::keyClick(w->deliveryBox(), Qt::Key_Space);
    EXPECT_TRUE(w->deliveryBox()->isChecked());
    w->selectButton()->setFocus();
    QTest::keyClick(w->selectButton(), Qt::Key_Return);
    ASSERT_EQ(w->grid()->model()->rowCount(), 2);
    EXPECT_EQ(w->grid()->model()->index(1, 1).data().toString(), QStringLiteral("AB 2"));
    // The number is padded on the left to eight characters, seven spaces and a digit here, so the
    // spaces belong to the comparison.
    EXPECT_EQ(w->countEdit()->text(), QStringLiteral("       2"));
    // The selection hands the focus to the list, which lets the arrow and Space keys follow
    // without a click.
    EXPECT_EQ(w->focusWidget(), w->grid());
    // The second invoice unticked by the space key on its tick.
    QTest::keyClick(w->grid(), Qt::Key_Down);
    // Down goes from the first row to the second, so the tick cleared next is that of "AB 2" and
    // the count falls from 2 to 1.
    EXPECT_EQ(w->grid()->currentIndex().row(), 1);
    QTest::keyClick(w->grid(), Qt::Key_Space);
    EXPECT_EQ(w->countEdit()->text(), QStringLiteral("       1"));
    partnerShot(w, "TfEksportPardXMLNorfa");
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenys siuntimui suformuoti !")});
    // There is a file for each ticked invoice: SF_1.XML must exist, while the unticked second one
    // must leave no SF_2.XML.
    QFile f(QDir(out_.path()).filePath(QStringLiteral("SF_1.XML")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    // The client's "A&B" has to be escaped, since a bare ampersand would make the XML malformed.
    EXPECT_TRUE(xml.contains("<Name>A&amp;B</Name>"));
    EXPECT_TRUE(xml.contains("<Delivery>"));
    EXPECT_TRUE(xml.contains("<ILN>4770000000000</ILN>"));
    EXPECT_FALSE(QFile::exists(QDir(out_.path()).filePath(QStringLiteral("SF_2.XML"))));
    w->close();
    QApplication::processEvents();
    // processEvents() does not carry out a put-off deletion when no event loop is running, so it
    // is sent by hand; the work table is counted after that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(workTables(work_.path(), "FaktNorfa"), 0);

    // Opened after the window has closed, so it reads what was really stored in the .pdb.
    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString(QStringLiteral("Norfa"), QStringLiteral("Siuntejas")), QStringLiteral("4770000000000"));
    EXPECT_EQ(pdb.readString(QStringLiteral("Norfa"), QStringLiteral("Adresas")), out_.path());
    auto *again = open<exchange::TfEksportPardXMLNorfa>("TfEksportPardXMLNorfa", 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->senderEdit()->text(), QStringLiteral("4770000000000"));
    EXPECT_TRUE(again->deliveryBox()->isChecked());
    // The settings come back but the list does not: the new window starts with nothing selected.
    EXPECT_EQ(again->grid()->model()->rowCount(), 0);
    again->close();
    QApplication::processEvents();
}

TEST_F(PartnerExportWindowsTest, SanitexRequestsOfTheRoute) {
    // No flag is passed, as this class has a single face.
    auto *w = open<exchange::TfEksportXMLSanitex>("TfEksportXMLSanitex");
    ASSERT_TRUE(w);
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_EQ(w->branchEdit()->text(), QStringLiteral("KAU"));
    EXPECT_TRUE(w->invoiceType()->isChecked());
    typePeriod(w);
    // Typed without setting the focus, as Enter in the period field has already led here.
    QTest::keyClicks(w->senderEdit(), QStringLiteral("SAN01"));
    w->folderEdit()->setText(out_.path());
    w->routeEdit()->setText(QStringLiteral("R1"));
    w->sendDateEdit()->setFocus();
    w->sendDateEdit()->selectAll();
    QTest::keyClicks(w->sendDateEdit(), QStringLiteral("130507"));
    // As with the period, six digits become a full date on Enter, 130507 turning into 2013.05.07,
    // and the focus goes on to the number field.
    QTest::keyClick(w->sendDateEdit(), Qt::Key_Return);
    EXPECT_EQ(w->sendDateEdit()->text(), QStringLiteral("2013.05.07"));
    ASSERT_EQ(w->focusWidget(), w->numberEdit());
    QTest::keyClicks(w->numberEdit(), QStringLiteral("9"));
    // Clicked on its round mark.
    QTest::mouseClick(w->shipInvoiceType(), Qt::LeftButton, {}, QPoint(6, w->shipInvoiceType()->height() / 2));
    // Choosing this type replaces the default invoice type, and shows up twice later: as DocType
    // in the S file and as "1" in the stored settings.
    EXPECT_TRUE(w->shipInvoiceType()->isChecked());
    QTest::mouseClick(w->selectButton(), Qt::LeftButton);
    ASSERT_EQ(w->grid()->model()->rowCount(), 2);
    partnerShot(w, "TfEksportXMLSanitex");
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenys siuntimui suformuoti !")});
    // The file is named after the sending date 2013.05.07, not after the invoices' date or the
    // period.
    QFile f(QDir(out_.path()).filePath(QStringLiteral("V20130507.XML")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains("<DocumentNo>9</DocumentNo>"));
    // Both invoices hold the same item, so their quantities are summed into one figure with three
    // decimals.
    EXPECT_TRUE(xml.contains("<ProductQuantity>3.000</ProductQuantity>")) << xml.constData();  // 1 + 2
    // The same press writes a second file for that date, with S in place of V; the document type
    // is looked for in this one.
    QFile s(QDir(out_.path()).filePath(QStringLiteral("S20130507.XML")));
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    EXPECT_TRUE(s.readAll().contains("<DocType>ShipInvoice</DocType>"));

    // Another route lists nothing.
    w->routeEdit()->setText(QStringLiteral("R9"));
    QTest::mouseClick(w->selectButton(), Qt::LeftButton);
    // The new selection replaces the old: the two invoices listed for R1 are gone, not added to.
    EXPECT_EQ(w->grid()->model()->rowCount(), 0);
    EXPECT_EQ(w->countEdit()->text(), QStringLiteral("       0"));
    w->close();
    QApplication::processEvents();
    const ini::IniFile pdb(pdbPath());
    // R9 was entered after the files were formed with R1, so the stored route is the last one in
    // the field and not the one last exported.
    EXPECT_EQ(pdb.readString(QStringLiteral("PardEksportXMLSanitex"), QStringLiteral("Marsrutas")), QStringLiteral("R9"));
    EXPECT_EQ(pdb.readString(QStringLiteral("PardEksportXMLSanitex"), QStringLiteral("Tipas")), QStringLiteral("1"));
    EXPECT_EQ(pdb.readString(QStringLiteral("PardEksportXMLSanitex"), QStringLiteral("Numeris")), QStringLiteral("9"));
}

}  // namespace
