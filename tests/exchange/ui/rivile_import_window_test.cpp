// The Rivilė import as a person uses it: the hub's item 12 opens the window
// modally with the settings closed; sbZemyn opens them; a department row is
// typed into the grid and stored when the grid leaves it, a new row left
// without its code goes; a double click chooses the file; a department
// without its file stops the reading and the writing answers that the
// tables are not active; one department read, its rows on the tabs by kind;
// "Įrašyti duomenis" by Enter writes them, a second press is refused.
#include "exchange/ui/rivile_import_window.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "exchange/imports/rivile_import.h"
#include "exchange/ui/exchange_module.h"
#include "exchange/ui/hub_window.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Fills a company folder with two partners, one settings row and a three-line import file, then
// takes one window through its whole life in a single test. The steps lean on each other: the file
// chosen by double click is what the reading uses later, and the second department typed without a
// file is what stops the reading of all departments. What was stored is read back from the tables,
// not from the widgets. The scripted prompter collects the messages and gives the answers, so no
// dialog waits for a person.
class RivileImportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // The registry is one object for the whole process, so factories left by another test are
        // dropped before the module registers its own; TearDown clears them again for the next
        // test.
        core::FormRegistry::instance().clearFactories();
        exchange::ExchangeModule().registerWindows(core::FormRegistry::instance());
        // Emptied so that the counts at the end (one purchase, one sale, two rows in Buh1.db) come
        // from this import alone.
        for (const QString &t : exchange::rivileWrittenTables()) db::Folder::emptyTable(dataFolder(), t);
        for (const char *t : {"pirktiek.db", "prekes.db", "lentyna.db", "KelbPVM.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // Ikodas is the link to the import file: 123456789 stands on its first line and 300100200
        // on its second.
        add("pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Rivė"}, {"Ikodas", "123456789"}, {"Mterm", "30"}});
        add("pirktiek.db", {{"Tpkodas", 7}, {"TPav", "AB Pirkėjas"}, {"Ikodas", "300100200"}, {"Mterm", "14"}});
        file_ = in_.filePath(QStringLiteral("pad1.txt"));
        // Failas first names senas.txt, which is never created. Its folder is what the file
        // chooser must start in, and its name must be gone from the table once another file is
        // chosen.
        add("KelbPVM.db", {{"PKodas", "1"},          {"GrazTermKodas", "G1"},   {"PvmKodas0", "0"},
                           {"PvmKodas5", "5"},        {"PvmKodas18", "1"},       {"PrekesKodas0", "900"},
                           {"PrekesKodas5", "905"},   {"PrekesKodas18", "918"},  {"Pa_PirkSkolSask", "2410"},
                           {"Pa_PajamuSask", "5000"}, {"Pa_PvmSask5", "4495"},   {"Pa_PvmSask18", "4492"},
                           {"Pi_TiekSkolSask", "4430"}, {"Pi_PvmSask5", "2445"}, {"Pi_PvmSask18", "2441"},
                           {"Pi_PajamuSask", "6100"}, {"Failas", in_.filePath(QStringLiteral("senas.txt"))}});
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // PF-1 and SF-9 carry the codes of the two partners above; PF-4 carries 555, which no
        // partner has, and so must end among the errors. The first amount has a decimal comma,
        // 121,00, the others a point.
        f.write("240305;PF-1;2;1;123456789;x;EUR;121,00;0.00;18.00;21.00;30;P;1;;;\r\n"
                "240305;SF-9;2;2;300100200;x;EUR;0;105.00;5.00;5.00;14;P;1;;;\r\n"
                "240305;PF-4;2;1;555;x;EUR;10;0;0.00;0;30;P;1;;;\r\n");
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QStringList settingsRows() {
        // Each row comes back as its fields joined by "|", so department 2 without a file reads
        // "2|".
        return testsupport::FieldTexts(dataFolder(), QStringLiteral("KelbPVM.db"),
                                       {QStringLiteral("PKodas"), QStringLiteral("Failas")});
    }
    qint64 count(const char *table) { return testsupport::RowCount(dataFolder(), QString::fromLatin1(table)); }
    // The hub is a local object and is destroyed on return, so the window must not be its child:
    // the caller's QPointer would then be null. The hub does not hand the window out, hence the
    // search among the visible top-level widgets, with nullptr when none is found.
    exchange::TImportIsRiviles1 *openFromHub() {
        exchange::TEksportas hub(QStringLiteral("Importas"));
        hub.show();
        hub.list()->setFocus();
        hub.list()->setCurrentRow(0);
        // Row 0 and eleven steps down give row 11, the twelfth item; the text check tells at once
        // when the order of the list has changed.
        for (int i = 0; i < 11; ++i) QTest::keyClick(hub.list(), Qt::Key_Down);
        EXPECT_EQ(hub.list()->currentItem()->text(), QStringLiteral("12. Dokumentų importas iš Rivilės programos"));
        QTest::keyClick(hub.list(), Qt::Key_Return);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<exchange::TImportIsRiviles1 *>(w); d && d->isVisible()) return d;
        return nullptr;
    }

    QTemporaryDir work_, in_;
    QString file_;
    core::ScriptedPrompter prompter_;
    // Declared after prompter_ because it keeps a pointer to it: members are destroyed in reverse
    // order, so the scope ends while the prompter still exists.
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(RivileImportWindowTest, SettingsTypedFileChosenReadAndWritten) {
    QPointer<exchange::TImportIsRiviles1> w = openFromHub();
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importas iš Rivilės"));
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(w->height(), 319);
    EXPECT_FALSE(w->DBGrid1->isVisible());
    EXPECT_FALSE(w->Button3->isVisible());
    QStringList tabs;
    for (int i = 0; i < w->pcI->count(); ++i) tabs << w->pcI->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Pirkimas", "Pardavimas", "Pirkimo grąžinimas", "Pardavimo grąžinimas", "KLAIDOS"}));

    // Nothing read yet: the writing refuses.
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    // value(0) gives an empty string when no message came, so a missing message fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(prompter_.texts().value(0), QString::fromUtf8(exchange::kRivileViewsClosed));

    QTest::mouseClick(w->sbZemyn, Qt::LeftButton);
    EXPECT_EQ(w->height(), 472);
    EXPECT_TRUE(w->DBGrid1->isVisible());
    EXPECT_TRUE(w->Button3->isVisible());
    EXPECT_TRUE(w->sbAukstyn->isVisible());
    EXPECT_FALSE(w->sbZemyn->isVisible());
    EXPECT_EQ(w->settings()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Padalinys"));

    // The file of row 1 chosen by a double click, starting in its folder.
    QString startedIn;
    // Takes the place of the file dialog, which a test could not answer, and keeps the folder it
    // would have opened in.
    w->chooseFile = [&](const QString &start) {
        startedIn = start;
        return file_;
    };
    core::GridEditView *grid = w->DBGrid1;
    grid->setFocus();
    const QRect failas = grid->visualRect(w->settings()->index(0, 16));
    // An item view takes its mouse events on the viewport, and visualRect gives viewport
    // coordinates; a double click sent to the grid itself would miss the cell.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, failas.center());
    EXPECT_EQ(startedIn, in_.path());
    EXPECT_EQ(settingsRows(), QStringList({"1|" + file_}));

    // A new row typed: department 2, left with Up (written).
    grid->setCurrentIndex(w->settings()->index(0, 0));
    // Down on the last row adds an empty one to the model; nothing is typed into it yet.
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(w->settings()->rowCount(), 2);
    QTest::keyClicks(grid, QStringLiteral("2"));
    QTest::keyClick(grid, Qt::Key_Tab);
    QTest::keyClicks(grid, QStringLiteral("G2"));
    // Leaving the row is what stores it. Its Failas stays empty, and the reading of all
    // departments below depends on that.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(settingsRows(), QStringList({"1|" + file_, "2|"}));

    // A new row left without its department goes when the grid is left.
    grid->setCurrentIndex(w->settings()->index(1, 0));
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(w->settings()->rowCount(), 3);
    // Moving the focus to the tabs makes the grid lose it; the row without a code then leaves the
    // model, and the table still has its two rows.
    w->pcI->setFocus();
    EXPECT_EQ(w->settings()->rowCount(), 2);
    EXPECT_EQ(settingsRows().size(), 2);

    // Every department: department 2 has no file; the reading stops, the views stay closed.
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList({QString::fromUtf8(exchange::kRivileAsk), QString::fromUtf8(exchange::kRivileNoFile)}));
    // Department 1 has a good file by now, yet the missing file of department 2 keeps the views
    // closed for both.
    EXPECT_FALSE(w->viewsOpen());
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QString::fromUtf8(exchange::kRivileViewsClosed));

    // Department 1 alone.
    grid->setCurrentIndex(w->settings()->index(0, 0));
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList({QString::fromUtf8(exchange::kRivileAsk)}));
    ASSERT_TRUE(w->viewsOpen());
    EXPECT_EQ(w->Label1->text(), QString::fromUtf8(exchange::kRivileRead));
    // The views are numbered like the tabs: PF-1 is under purchases, SF-9 under sales, and PF-4
    // under KLAIDOS because its 555 matched no partner.
    EXPECT_EQ(w->views[0]->model()->rowCount(), 1);
    EXPECT_EQ(w->views[1]->model()->rowCount(), 1);
    EXPECT_EQ(w->views[2]->model()->rowCount(), 0);
    EXPECT_EQ(w->views[4]->model()->rowCount(), 1);
    EXPECT_EQ(w->views[4]->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Irašo Nr."));
    EXPECT_EQ(w->views[4]->model()->index(0, 1).data().toString(), QStringLiteral("Nerastas tiekėjas/pirkėjas."));
    // PF-1 has 121,00 and 21.00 on its line, and 121 less 21 leaves the 100 shown here.
    EXPECT_EQ(w->views[0]->model()->index(0, 7).data().toString(), QStringLiteral("100"));

    w->pcI->setCurrentIndex(4);
    QTest::mouseClick(w->sbAukstyn, Qt::LeftButton);
    EXPECT_EQ(w->height(), 319);
    w->grab().save(work_.filePath(QStringLiteral("rivile_import.png")));
    if (qEnvironmentVariableIsSet("TARVEL_KEEP_PNG")) w->grab().save(QStringLiteral("/tmp/rivile_import.png"));

    // Written by Enter on the button; the second press refused.
    prompter_.asked.clear();
    w->Button2->setFocus();
    QTest::keyClick(w->Button2, Qt::Key_Return);
    // The writing asks nothing, so any text here is an unexpected message; it is printed with the
    // failure.
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'\n').toStdString();
    EXPECT_EQ(w->Label1->text(), QString::fromUtf8(exchange::kRivileDone));
    // One purchase and one sale with a row each in Buh1.db; PF-4 from the error tab is not
    // written.
    EXPECT_EQ(count("pirkim1.db"), 1);
    EXPECT_EQ(count("pard1.db"), 1);
    EXPECT_EQ(count("Buh1.db"), 2);
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList({QString::fromUtf8(exchange::kRivileAlreadyDone)}));
    EXPECT_EQ(count("pirkim1.db"), 1);

    w->close();
    // A deferred delete waits for the event loop, which does not run here, so it is delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

}  // namespace
