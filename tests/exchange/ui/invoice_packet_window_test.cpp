// The XML invoice packet as a person forms it: the period typed, "Atrinkti"
// lists the invoices ticked, a tick cleared by the space key lowers the
// count, the folder typed, "Formuoti" writes the files and says so; the
// sender code and packing type are kept, the packet number only after a
// packet was formed (shown one higher on the next opening).
#include "exchange/ui/invoice_packet_window.h"

#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::InsertRow;

// Forms an XML packet from two seeded invoices of one buyer and checks both the file and the
// remembered settings. The window is opened by name through the form registry, filled in, and
// asked first to select and then to form. Selection fills the grid, the ticks there decide what
// goes into the file, and the settings are read back from the fixture's settings file after
// closing. A second opening shows which values were carried over.
class InvoicePacketWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {"pard1.db", "pard2.db", "pirktiek.db", "mter.db", "tiekpadal.db", "prekes.db", "lentyna.db"})
            db::Folder::emptyTable(dataFolder(), QLatin1String(t));
        // The ampersand in the name is there on purpose: it has to be escaped in XML.
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 10}, {"TPav", "A&B"}});
        // Gives "AB 1" with a sum of 10 and "AB 2" with 20, both dated inside the period typed
        // later.
        for (int n : {1, 2})
            InsertRow(dataFolder(), "pard1.db", {{"FaktNr", n}, {"DokumentoNr", QStringLiteral("AB %1").arg(n)},
                                                 {"FaktD", "2013.05.02"}, {"TpKodas", 10}, {"TPoz", "T"}, {"Suma", 10.0 * n}});
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // The cast gives null when nothing was opened or the window is of another type, so callers
    // assert the result before using it.
    exchange::TfEksportPardXML *open() {
        QWidget *w = core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfEksportPardXML")), nullptr);
        return qobject_cast<exchange::TfEksportPardXML *>(w);
    }
    QTemporaryDir work_;
    // The packet goes to a folder of its own, apart from the session's work folder.
    QTemporaryDir out_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(InvoicePacketWindowTest, SelectUntickAndForm) {
    exchange::TfEksportPardXML *w = open();
    ASSERT_TRUE(w);
    w->show();
    // No packet has been formed yet, so numbering starts at 1.
    EXPECT_EQ(w->packetNumberEdit()->text(), QStringLiteral("1"));
    w->periodEdit()->setFocus();
    // The edit already holds a period; selecting it lets the typed keys replace it.
    w->periodEdit()->selectAll();
    QTest::keyClicks(w->periodEdit(), QStringLiteral("130501-130531"));
    QTest::keyClick(w->periodEdit(), Qt::Key_Return);
    // Enter expands 130501-130531 to full dates and moves the focus on.
    EXPECT_EQ(w->periodEdit()->text(), QStringLiteral("2013.05.01-2013.05.31"));
    ASSERT_EQ(w->focusWidget(), w->sendDateEdit());
    w->sendDateEdit()->selectAll();
    QTest::keyClicks(w->sendDateEdit(), QStringLiteral("130507"));
    QTest::keyClick(w->sendDateEdit(), Qt::Key_Return);
    EXPECT_EQ(w->sendDateEdit()->text(), QStringLiteral("2013.05.07"));
    ASSERT_EQ(w->focusWidget(), w->senderEdit());
    QTest::keyClicks(w->senderEdit(), QStringLiteral("123"));
    // Packing type and folder are set directly, so the Enter chain is checked only as far as the
    // sender.
    w->packingTypeEdit()->setText(QStringLiteral("EUR"));
    w->folderEdit()->setText(out_.path());
    QTest::mouseClick(w->selectButton(), Qt::LeftButton);
    ASSERT_EQ(w->grid()->rowCount(), 2);
    // Row and column count from 0, so this is the document number of the second invoice.
    EXPECT_EQ(w->grid()->item(1, 1)->text(), QStringLiteral("AB 2"));
    // The count is padded with spaces on the left, and the comparison includes them.
    EXPECT_EQ(w->countEdit()->text(), QStringLiteral("       2"));
    // The second invoice unticked by the space key on its tick.
    w->grid()->setCurrentCell(1, 5);
    // The space key acts on the current cell, so the tick cell of the second row had to be made
    // current first.
    QTest::keyClick(w->grid(), Qt::Key_Space);
    EXPECT_EQ(w->countEdit()->text(), QStringLiteral("       1"));
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    // The sending date 2013.05.07 appears in the file name without its dots.
    const QString file = QDir(out_.path()).filePath(QStringLiteral("X_20130507.XML"));
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenys siuntimui suformuoti !\r\n\r\nByla: ") + file});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains("<InvoicePacket123>"));
    // A bare "&" would make the file malformed XML.
    EXPECT_TRUE(xml.contains("<Name>A&amp;B</Name>"));
    EXPECT_TRUE(xml.contains("AB 1"));
    // The unticked invoice stays in the grid's data but must not reach the file.
    EXPECT_FALSE(xml.contains("AB 2"));
    w->close();
    QApplication::processEvents();

    // Opened only after the window has closed, so that it reads the values as saved.
    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString(QStringLiteral("Sanitex"), QStringLiteral("Siuntejas")), QStringLiteral("123"));
    // The stored number is that of the packet just formed, not of the next one.
    EXPECT_EQ(pdb.readString(QStringLiteral("Sanitex"), QStringLiteral("SiuntNr")), QStringLiteral("1"));
    exchange::TfEksportPardXML *again = open();
    ASSERT_TRUE(again);
    // The stored 1 is raised by one for display.
    EXPECT_EQ(again->packetNumberEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(again->packingTypeEdit()->text(), QStringLiteral("EUR"));
    again->close();
    QApplication::processEvents();
    // Closed without forming: the packet number stays.
    EXPECT_EQ(ini::IniFile(pdbPath()).readString(QStringLiteral("Sanitex"), QStringLiteral("SiuntNr")), QStringLiteral("1"));
}

}  // namespace
