// The sales export to Rivilė as a person uses it, on the window the program
// registers: the file and period typed, '+' in "Klientas" opens the buyers and
// one is picked, "Atrinkti" by Enter lists that client's invoice; cleared, all
// of the period; Space on "Eksportuoti" unticks a row, the button writes the
// other two and says so; the order by name, "Atžymėti visas"; the file, client
// and order are kept for the next opening, the work table dropped on close.
#include "exchange/ui/rivile_export_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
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
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::InsertRow;

// Takes the Rivilė export window through one long session, from choosing invoices to the written
// file and the remembered settings. SetUp stores three January invoices for two clients, and the
// test follows them from the company tables into the window's work table, through the ticks in the
// grid and into the text file. The grid's model serves the whole test, so each step builds on the
// selection, order and ticks left by the one before. Closing the window saves the settings and
// drops the work table, and a second window then reads the settings back.
class RivileExportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The window opens with this single day as its period. The invoices are all from January,
        // so the test has to type a wider period to find them.
        core::setClock(QDateTime(QDate(2013, 2, 1), QTime(9, 0)));
        // Expected again in the export file, inside I06_KODAS_KS.
        core::companySettings().company.Imkod = QStringLiteral("123456789");
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        for (const char *t : {"pard1.db", "pard2.db", "pirktiek.db", "mter.db", "prekes.db", "pvm.db", "valiuta.db"})
            db::Folder::emptyTable(dataFolder(), QLatin1String(t));
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 10}, {"TPav", "Beta"}});
        // The small first letter matters: in plain character order "Beta" would come before
        // "alfa", while the tests expect alfa first both in the pick list and in the order by
        // name.
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 11}, {"TPav", "alfa"}});
        // Suma includes the tax: 12.10 - 2.10 = 10.00, the I06_SUMA looked for in the export.
        InsertRow(dataFolder(), "pard1.db", {{"FaktNr", 1}, {"DokumentoNr", "SF-1"}, {"FaktD", "2013.01.10"}, {"TpKodas", 10},
                                             {"Suma", 12.1}, {"PVMSu", 2.1}});
        InsertRow(dataFolder(), "pard1.db", {{"FaktNr", 2}, {"DokumentoNr", "SF-2"}, {"FaktD", "2013.01.11"}, {"TpKodas", 11},
                                             {"Suma", 24.2}, {"PVMSu", 4.2}});
        InsertRow(dataFolder(), "pard1.db", {{"FaktNr", 3}, {"DokumentoNr", "SF-3"}, {"FaktD", "2013.01.12"}, {"TpKodas", 10},
                                             {"Suma", 1.0}});
    }
    void TearDown() override {
        // The pick list window is shared by the program and not owned by the export window, so it
        // is removed here while the session still stands.
        core::destroyPickListWindow();
        core::FormRegistry::instance().clearFactories();
        // Takes away the fixed date so that it does not reach tests that run later.
        core::setClock({});
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    exchange::TfEksportPardRivile *open() {
        QWidget *w = core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfEksportPardRivile")), nullptr);
        return qobject_cast<exchange::TfEksportPardRivile *>(w);
    }
    // A file that cannot be opened reads as empty, so a missing export fails the content checks
    // instead of stopping the run.
    static QByteArray read(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir work_;
    QTemporaryDir out_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(RivileExportWindowTest, PickAClientSelectUntickAndExportByKeys) {
    exchange::TfEksportPardRivile *w = open();
    ASSERT_TRUE(w);
    w->show();
    // The focus checks below ask the application, which reports a focus widget only for its active
    // window.
    QApplication::setActiveWindow(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pardavimų eksportas į Rivilės programa"));
    EXPECT_EQ(w->periodEdit()->text(), QStringLiteral("2013.02.01-2013.02.01"));
    const QString file = QDir(out_.path()).filePath(QStringLiteral("rivile.txt"));
    w->fileEdit()->setFocus();
    QTest::keyClicks(w->fileEdit(), file);
    w->periodEdit()->setFocus();
    w->periodEdit()->selectAll();
    QTest::keyClicks(w->periodEdit(), QStringLiteral("130101-130131"));
    // Return does two things here: it expands 130101-130131 to full dates and moves the focus to
    // the client box.
    QTest::keyClick(w->periodEdit(), Qt::Key_Return);
    EXPECT_EQ(w->periodEdit()->text(), QStringLiteral("2013.01.01-2013.01.31"));
    ASSERT_EQ(QApplication::focusWidget(), w->clientEdit());

    // '+' opens the buyers, listed by name; the first (alfa, 11) is taken.
    QTest::keyClick(w->clientEdit(), Qt::Key_Plus);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 10);
    // The plus sign acts as a command and must not stay behind as text.
    EXPECT_TRUE(w->clientEdit()->text().isEmpty());
    core::pickListWindow().chooseCurrent();
    QApplication::processEvents();
    // The client's code is put in the box, not the name shown in the list.
    EXPECT_EQ(w->clientEdit()->text(), QStringLiteral("11"));
    core::pickListWindow().hide();
    // The pick list had become the active window, so activation and focus are brought back before
    // more keys are sent.
    QApplication::setActiveWindow(w);
    w->clientEdit()->setFocus();
    QTest::keyClick(w->clientEdit(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->selectButton());
    QTest::keyClick(w->selectButton(), Qt::Key_Return);
    ASSERT_EQ(w->grid()->model()->rowCount(), 1);
    // Invoice 2 is the one whose TpKodas is 11; the other two belong to client 10.
    EXPECT_EQ(w->grid()->model()->index(0, 0).data().toInt(), 2);

    // The client cleared: the whole period.
    w->clientEdit()->setFocus();
    w->clientEdit()->clear();
    QTest::keyClick(w->clientEdit(), Qt::Key_Return);
    QTest::keyClick(w->selectButton(), Qt::Key_Return);
    // Kept for the rest of the test. The later checks through m rely on the window reordering and
    // ticking this same model rather than putting a new one in the grid.
    QAbstractItemModel *m = w->grid()->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(QApplication::focusWidget(), w->grid());
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Eksportuoti"));
    // Before sorting by name the second row is invoice 2, the one of client alfa. Column 3 holds
    // the client's name and column 5 the tick, which is read through the check state role.
    EXPECT_EQ(m->index(1, 3).data().toString(), QStringLiteral("alfa"));
    EXPECT_EQ(m->index(1, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Space on the second row's tick clears it.
    w->grid()->setCurrentIndex(m->index(1, 5));
    QTest::keyClick(w->grid(), Qt::Key_Space);
    EXPECT_EQ(m->index(1, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Eksporto failas suformuotas.")});
    const QByteArray text = read(file);
    EXPECT_TRUE(text.startsWith("<I06>\r\n<I06_OP_TIP>51</I06_OP_TIP>\r\n"));
    EXPECT_TRUE(text.contains("<I06_DOK_NR>SF-1</I06_DOK_NR>\r\n"));
    EXPECT_TRUE(text.contains("<I06_DOK_NR>SF-3</I06_DOK_NR>\r\n"));
    // Invoice 2 was unticked, so its number may not appear anywhere in the file.
    EXPECT_FALSE(text.contains("SF-2"));
    EXPECT_TRUE(text.contains("<I06_KODAS_KS>123456789</I06_KODAS_KS>\r\n"));
    EXPECT_TRUE(text.contains("<I06_SUMA>10.00</I06_SUMA>\r\n"));

    // By client name: alfa (2), Beta (1), Beta (3); the tick stays with its row.
    w->byNameButton()->click();
    EXPECT_EQ(m->index(0, 0).data().toInt(), 2);
    // Invoice 2 moved from the second row to the first and is still unticked, so ticks belong to
    // invoices and not to row positions.
    EXPECT_EQ(m->index(0, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QTest::mouseClick(w->untickAllButton(), Qt::LeftButton);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(m->index(r, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QTest::mouseClick(w->tickAllButton(), Qt::LeftButton);
    EXPECT_EQ(m->index(0, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // An empty path: said, nothing written.
    prompter_.asked.clear();
    w->fileEdit()->clear();
    QTest::mouseClick(w->zelvoraButton(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Klaidingas eksporto failo adresas.")});
    w->fileEdit()->setText(file);
    // Not a number, so it must be refused as a client code rather than become part of the
    // selection.
    w->clientEdit()->setText(QStringLiteral("5 or 1=1"));
    prompter_.asked.clear();
    QTest::mouseClick(w->selectButton(), Qt::LeftButton);
    // The conversion message; the list stays as it was.
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Neteisingai įvedėte duomenis. Taisykite !!! ")});
    EXPECT_EQ(m->rowCount(), 3);
    // Entered after the last selection, so finding 10 in the ini file shows that closing stores
    // what is in the box.
    w->clientEdit()->setText(QStringLiteral("10"));

    // The name is copied now because the window is gone by the time the table is looked for again.
    const QString table = w->model().workTable();
    EXPECT_TRUE(db::Folder::tableExists(work_.path(), table));
    w->close();
    QApplication::processEvents();
    // processEvents() leaves queued deletions alone, so they are sent explicitly; by then the work
    // table must be gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), table));

    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString(QStringLiteral("EksportRivile"), QStringLiteral("Adresas")), file);
    EXPECT_EQ(pdb.readString(QStringLiteral("EksportRivile"), QStringLiteral("Klientas")), QStringLiteral("10"));
    // The order by name, chosen above, is stored as "1" and comes back as the checked button in
    // the next window.
    EXPECT_EQ(pdb.readString(QStringLiteral("EksportRivile"), QStringLiteral("Rusiuoti")), QStringLiteral("1"));
    exchange::TfEksportPardRivile *again = open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fileEdit()->text(), file);
    EXPECT_EQ(again->clientEdit()->text(), QStringLiteral("10"));
    EXPECT_TRUE(again->byNameButton()->isChecked());
    again->close();
    QApplication::processEvents();
}

}  // namespace
