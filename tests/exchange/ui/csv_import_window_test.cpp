// The CSV document import as a person uses it: opened from the hub by
// keys, a file typed, Enter on "Importuoti", the protocol shown; the file and
// the check box remembered in the .pdb.
#include "exchange/ui/csv_import_window.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/work_progress.h"
#include "exchange/ui/exchange_module.h"
#include "exchange/ui/hub_window.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the CSV document import window with key and mouse events over the company data and checks
// what a run leaves in the tables, the grids, the error memo, the message list and the .pdb. The
// fixture resets the session, the form registry and four tables; each test then writes its own
// docs.csv into work_, runs the import and reads the results back. Messages go to the scripted
// prompter, so a test checks them by count and text. A test replaces the window's progress factory
// before the import starts, which lets it run without a progress window or cancel halfway.
class CsvImportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // The hub opens the import window without a path from the test, yet the settings are later
        // looked for in pdbPath(), so the session has to point there.
        core::session().pdbPath = pdbPath();
        // The registry is one instance for the whole process, so factories left by an earlier test
        // are dropped before the module registers its own.
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        // Rows that came with the company data would otherwise take part in the run; afterwards
        // these four tables hold just the two rows inserted below.
        for (const char *t : {"PIRKSASK.DB", "PARDSASK.DB", "Pirktiek.db", "prekes.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        testsupport::InsertRow(dataFolder(), QStringLiteral("PIRKSASK.DB"), {{"Fdata", "2024.01.01"}, {"Faktnr", 5}});
        // With 0 as the last number here, the first sales invoice formed is expected as number 1,
        // both in the sales grid and in the saved report.
        testsupport::InsertRow(dataFolder(), QStringLiteral("PARDSASK.DB"), {{"Faktnr", 0}});
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    // Members are destroyed in reverse order, so scope_, which holds the address of prompter_,
    // goes before the prompter itself.
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(CsvImportWindowTest, OpenedFromTheHubAndRunByKeys) {
    const QString path = work_.filePath(QStringLiteral("docs.csv"));
    {
        // The block closes the file, and so flushes it, before the import reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A sales invoice with one line, and a header whose date is no date.
        f.write("3;;SF;1;2024.03.05;;;;;;;777;;UAB Pirkejas;;;;;;;;;;;;;;10.00;\r\n"
                "31;;X-1;Daiktas;;;;1;vnt;10.00;10.00;10.00;0;;0;10.00;;;;;;;;;;;;;\r\n"
                "3;;SF;2;2024.02.30;;;;;;;777;;UAB Pirkejas;;;;;;;;;;;;;;10.00;\r\n");
    }
    core::OpenRequest r(QStringLiteral("TEksportas"));
    r.OpenModeText = QStringLiteral("Importas");
    // A QPointer turns null when its widget is deleted, so the test can ask whether a window is
    // gone without touching freed memory.
    QPointer<QWidget> hub = core::FormRegistry::instance().open(r, nullptr);
    ASSERT_FALSE(hub.isNull());
    auto *list = qobject_cast<exchange::TEksportas *>(hub.data())->list();
    list->setFocus();
    // The entry is reached by position alone: 26 presses of Down. Adding or moving entries above
    // it sends Enter to another row, which the liveCount check below catches.
    for (int i = 0; i < 26; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(core::FormRegistry::instance().liveCount(QStringLiteral("TfImportCSV")), 1);
    QPointer<exchange::TfImportCSV> w;
    // The hub opened the window itself and hands nothing back, so it is looked up among the
    // top-level widgets; the count of 1 above makes the match unambiguous.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<exchange::TfImportCSV *>(top)) w = c;
    ASSERT_FALSE(w.isNull());
    // An empty pointer makes the run do without a progress window. It is set before Enter on the
    // button, as the run asks the factory for its progress.
    w->progress = [] { return std::unique_ptr<core::WorkProgress>(); };
    // The box starts ticked and is later remembered as off, so a default value cannot pass for a
    // remembered one.
    EXPECT_TRUE(w->confirmBox()->isChecked());

    w->fileEdit()->setFocus();
    QTest::keyClicks(w->fileEdit(), path);
    // Tab over the file button to "Importuoti".
    QTest::keyClick(w->fileEdit(), Qt::Key_Tab);
    // Each Tab goes to the widget that has the focus at that moment. The limit of three keeps a
    // changed tab order from looping forever; the ASSERT then reports it.
    for (int i = 0; i < 3 && w->focusWidget() != w->importButton(); ++i) QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->importButton());
    QTest::keyClick(w->importButton(), Qt::Key_Return);

    // ASSERT rather than EXPECT, because at(0) on an empty list is not allowed.
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(prompter_.texts().at(0), QStringLiteral("Nevisi dokumentai buvo importuoti.Peržiūrėkit klaidų protokolą.\nImportuota dokumentų: 1, atmesta: 1."));
    EXPECT_EQ(w->pages()->currentWidget(), w->errorMemo());
    EXPECT_EQ(w->errorMemo()->toPlainText(), QStringLiteral("3 eilutė: Klaidinga data: SF2"));
    ASSERT_EQ(w->salesGrid()->rowCount(), 1);
    EXPECT_EQ(w->salesGrid()->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(w->purchasesGrid()->rowCount(), 0);

    // The check box off, closed: both remembered.
    w->confirmBox()->setFocus();
    QTest::keyClick(w->confirmBox(), Qt::Key_Space);
    EXPECT_FALSE(w->confirmBox()->isChecked());
    w->close();
    // A deletion asked for with deleteLater() waits for an event loop, and none runs here, so the
    // pending deletions are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString(QStringLiteral("ImportasCSV"), QStringLiteral("Adresas")), path);
    // The default given is true, so a missing key would fail the check; only a stored false
    // passes.
    EXPECT_FALSE(pdb.readBool(QStringLiteral("ImportasCSV"), QStringLiteral("PirkimaiTvirtinti"), true));
    // Built directly on the same .pdb and never shown, so the remembered values must already be
    // loaded by the constructor.
    exchange::TfImportCSV again(dataFolder(), pdbPath());
    EXPECT_EQ(again.fileEdit()->text(), path);
    EXPECT_FALSE(again.confirmBox()->isChecked());
    // The hub was not closed by the test; it is deleted while the session and the registry are
    // still up, before TearDown ends them.
    delete hub.data();
}

// "Nutraukti" of the progress window, pressed while the first invoice is formed.
class CancelAfterFirst : public core::WorkProgress {
public:
    // Takes done as the total so far, not as an increment, and keeps just the latest value.
    void step(qint64 done) override { done_ = done; }
    // Answers no while done_ is 0 and yes once step(1) has been reported, so of two invoices the
    // first is formed and the second is not.
    bool cancelRequested() override { return done_ >= 1; }
    qint64 done_ = 0;
};

// Both invoices in the file are valid, so the one counted as rejected can only come from the
// cancel.
TEST_F(CsvImportWindowTest, ACancelledRunEndsWithTheProtocolNotAsFinished) {
    const QString path = work_.filePath(QStringLiteral("docs.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("3;;SF;1;2024.03.05;;;;;;;777;;UAB Pirkejas;;;;;;;;;;;;;;10.00;\r\n"
                "31;;X-1;Daiktas;;;;1;vnt;10.00;10.00;10.00;0;;0;10.00;;;;;;;;;;;;;\r\n"
                "3;;SF;2;2024.03.06;;;;;;;777;;UAB Pirkejas;;;;;;;;;;;;;;10.00;\r\n"
                "31;;X-1;Daiktas;;;;1;vnt;10.00;10.00;10.00;0;;0;10.00;;;;;;;;;;;;;\r\n");
    }
    // The fixture does not empty pard1.db, so the invoices are counted before the run and the
    // check is for one more, not for a fixed number.
    const qsizetype invoices = testsupport::TableSnapshot(dataFolder(), {QStringLiteral("pard1.db")}).size();
    exchange::TfImportCSV w(dataFolder(), pdbPath());
    // Each call makes a new object with done_ at 0 and hands its ownership to the window.
    w.progress = [] { return std::unique_ptr<core::WorkProgress>(new CancelAfterFirst); };
    w.show();
    w.fileEdit()->setFocus();
    // The edit may already hold a path from the .pdb, and typing would add to it.
    w.fileEdit()->clear();
    QTest::keyClicks(w.fileEdit(), path);
    w.importButton()->setFocus();
    QTest::keyClick(w.importButton(), Qt::Key_Return);

    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(prompter_.texts().at(0), QStringLiteral("Nevisi dokumentai buvo importuoti.Peržiūrėkit klaidų protokolą.\nImportuota dokumentų: 1, atmesta: 1."));
    EXPECT_EQ(w.pages()->currentWidget(), w.errorMemo());
    EXPECT_EQ(w.errorMemo()->toPlainText(), QStringLiteral("3 eilutė: SF2: importas nutrauktas"));
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {QStringLiteral("pard1.db")}).size(), invoices + 1);
}

// "Išsaugoti protokolą": the run's every line to the file the user names;
// a file that cannot be written gets its message and the window stays.
TEST_F(CsvImportWindowTest, TheReportIsSavedToTheFileTheUserNames) {
    const QString path = work_.filePath(QStringLiteral("docs.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("3;;SF;1;2024.03.05;;;;;;;777;;UAB Pirkejas;;;;;;;;;;;;;;10.00;\r\n"
                "31;;X-1;Daiktas;;;;1;vnt;10.00;10.00;10.00;0;;0;10.00;;;;;;;;;;;;;\r\n"
                "3;;SF;2;2024.02.30;;;;;;;777;;UAB Pirkejas;;;;;;;;;;;;;;10.00;\r\n");
    }
    exchange::TfImportCSV w(dataFolder(), pdbPath());
    w.progress = [] { return std::unique_ptr<core::WorkProgress>(); };
    QString target = work_.filePath(QStringLiteral("protokolas.txt"));
    int asked = 0;
    // Replaces the file dialog. Both variables are captured by reference, so changing target later
    // changes the next answer, and asked shows how often the window asked.
    w.chooseReportFile = [&] {
        ++asked;
        return target;
    };
    w.show();
    // Nothing to save before a run.
    EXPECT_FALSE(w.saveReportButton()->isEnabled());
    w.fileEdit()->setFocus();
    w.fileEdit()->clear();
    QTest::keyClicks(w.fileEdit(), path);
    w.importButton()->setFocus();
    QTest::keyClick(w.importButton(), Qt::Key_Return);
    ASSERT_TRUE(w.saveReportButton()->isEnabled());

    QTest::mouseClick(w.saveReportButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()),
              QStringLiteral("KLAIDA 3 eilutė: Klaidinga data: SF2\r\n1 eilutė: Pardavimo faktūra SF1 importuota: 1\r\n"));
    EXPECT_EQ(prompter_.texts().size(), 1);  // only the run's own message

    // A folder where the file should be: refused with a message, nothing made.
    target = work_.path();
    w.saveReportButton()->setFocus();
    QTest::keyClick(w.saveReportButton(), Qt::Key_Space);
    EXPECT_EQ(asked, 2);
    // The run's own message plus one for the failed save makes two.
    EXPECT_EQ(prompter_.texts().size(), 2);
    EXPECT_TRUE(w.isVisible());
}

}  // namespace
