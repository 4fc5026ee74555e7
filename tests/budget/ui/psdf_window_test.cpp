// The PSDF definition window as a person uses it: rows typed into the items'
// grid by keys and saved by "Gerai", a method deleted by its button after the
// question, the "Kita" page changed by keys and asked about on closing, the
// window opened again showing what was saved; a missing stored definition
// opens no window.
#include "budget/ui/budget_module.h"
#include "budget/ui/psdf_definition_window.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Runs the PSDF definition window inside a real main window with an MDI area and the record
// toolbar, because saving goes through the toolbar's button and closing through the window's
// frame. The tests store rows in the definition table, edit them by keys and compare the table
// with what was typed. Questions are answered from the scripted prompter, whose answers must be
// set before the action that asks. TearDown closes the windows while the prompter and the session
// are still in place.
class PsdfWindow : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        // Held by a pointer and not as a plain member, so that TearDown can choose when the
        // prompter is taken away.
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        budget::BudgetModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        // The area belongs to the host, so it is deleted with it; the fixture's plain pointer must
        // not be used after host.reset().
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1000, 700);
        host->show();
        host->activateWindow();
        // A failure here skips the test body but still runs TearDown, which uses the area and the
        // host; both are set by this point.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override {
        // Closing can raise the save question, so this comes before scoped_.reset().
        area->closeAllSubWindows();
        QApplication::processEvents();
        core::destroyPickListWindow();
        host.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    // Opens the window through the registry and makes its MDI frame the active one, so that the
    // toolbar works on it. The events are processed after both steps because showing and
    // activating are partly queued. Returns null when no window was opened.
    budget::TfPSDFapyskaitosAp *open() {
        auto *w = qobject_cast<budget::TfPSDFapyskaitosAp *>(
            core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfPSDFapyskaitosAp")), area));
        QApplication::processEvents();
        if (w)
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) area->setActiveSubWindow(sub);
        QApplication::processEvents();
        return w;
    }
    void gerai() {
        QPushButton *b = toolbar->button(core::ActionGerai);
        // An ASSERT in a helper leaves the helper only; the test goes on and fails at its own
        // checks.
        ASSERT_TRUE(b && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    void stored(int kind, const QString &kodas, const QString &turinys, const QString &stulpNr) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("PSDFapyskap.db"),
                               {{"Pozymis", kind}, {"Kodas", kodas}, {"Turinys", turinys}, {"StulpNr", stulpNr}});
    }
    // Gives one text per stored row with the fields joined by "|", such as "2|1|Bankas|2"; an
    // empty field leaves two bars together.
    QStringList storedRows() {
        return testsupport::FieldTexts(dataFolder(), QStringLiteral("PSDFapyskap.db"),
                                       {"Pozymis", "Kodas", "Turinys", "StulpNr"});
    }
    // Each key to the widget that has the focus then: the first opens the
    // cell's editor, which takes the rest.
    static void typeHere(const QString &text) {
        // The focus is looked up again for each character, since the first key moves it from the
        // grid to the new cell editor.
        for (QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

TEST_F(PsdfWindow, ItemsTypedByKeysAreSavedAndShownAgain) {
    // No row of kind 3 is stored, so the "Kita" page has to show its default of 1 in both edits,
    // and the first save writes "3|1||1".
    stored(1, "2211", "Prekės", "10");
    stored(2, "1", "Bankas", "2");
    stored(2, "3", "Grynais", "1");
    budget::TfPSDFapyskaitosAp *w = open();
    ASSERT_TRUE(w);
    QPointer<budget::TfPSDFapyskaitosAp> alive(w);
    EXPECT_EQ(w->windowTitle(), "PSDFbiudžeto išlaidų vykdymo apyskaitos apibrėžimas");
    ASSERT_EQ(w->PageControl1->count(), 3);
    EXPECT_EQ(w->PageControl1->tabText(0), "Straipsnių pavadinimai");
    EXPECT_EQ(w->PageControl1->tabText(1), "Mokėjimo būdai");
    EXPECT_EQ(w->PageControl1->tabText(2), "Kita");
    EXPECT_EQ(w->Edit9->value(), 1);
    EXPECT_EQ(w->Edit10->value(), 1);
    // The items' grid shows just the kind 1 row; the two methods belong to the second page.
    ASSERT_EQ(w->DBGridIslaidos->model()->rowCount(), 1);

    // Down past the last item begins a new one; Enter goes cell by cell.
    w->DBGridIslaidos->setFocus();
    w->DBGridIslaidos->setCurrentIndex(w->DBGridIslaidos->model()->index(0, 0));
    QTest::keyClick(w->DBGridIslaidos, Qt::Key_Down);
    ASSERT_EQ(w->DBGridIslaidos->model()->rowCount(), 2);
    // Three calls for the three cells of the new row: code, text and line number.
    typeHere("2300");
    typeHere("Kitos islaidos");
    typeHere("3");
    gerai();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(storedRows(), (QStringList{"1|2300|Kitos islaidos|3", "1|2211|Prekės|10", "2|1|Bankas|2",
                                         "2|3|Grynais|1", "3|1||1"}));

    // A payment method deleted by its button after the question; "Kita"
    // changed by keys. Closing asks; "Atsisakyti" keeps the window.
    w->PageControl1->setCurrentIndex(1);
    w->DBGrid1->setFocus();
    // Row 1 is method 3, which the question below names. The button works on the grid's current
    // row, so this has to be set before the click.
    w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(1, 0));
    prompter.answers = {core::Answer::Yes};
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(prompter.texts(), QStringList{"Ar tikrai pašalinti straipsnį:3"});
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
    w->PageControl1->setCurrentIndex(2);
    w->Edit9->setFocus();
    // Up raises the spin box from 1 to 2, and Enter then passes the focus to Edit10.
    QTest::keyClick(w->Edit9, Qt::Key_Up);
    QTest::keyClick(w->Edit9, Qt::Key_Return);
    EXPECT_EQ(w->Edit9->value(), 2);
    EXPECT_TRUE(w->Edit10->hasFocus());
    // Clears the earlier delete question, so the list compared below holds nothing but the
    // question asked on closing.
    prompter.asked.clear();
    prompter.answers = {core::Answer::Cancel};
    core::closeWithFrame(w);
    QApplication::processEvents();
    // The QPointer turns null once the window is destroyed, so it shows whether the close was
    // really called off.
    ASSERT_TRUE(alive);
    EXPECT_EQ(prompter.texts(), QStringList{"Įrašas buvo pakeistas. Ar išsaugoti?"});
    // "Taip" saves and closes.
    prompter.answers = {core::Answer::Yes};
    core::closeWithFrame(w);
    QApplication::processEvents();
    // processEvents() can leave a deleteLater() waiting, so the deferred deletes are carried out
    // here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    // Method 3 is gone and the last row now holds 2 from Edit9.
    EXPECT_EQ(storedRows(), (QStringList{"1|2300|Kitos islaidos|3", "1|2211|Prekės|10", "2|1|Bankas|2", "3|2||1"}));

    // Opened again: what was saved, nothing asked on closing unchanged.
    w = open();
    ASSERT_TRUE(w);
    // The pointer has to follow the new window; it became null with the old one.
    alive = w;
    EXPECT_EQ(w->DBGridIslaidos->model()->index(0, 0).data().toString(), "2300");
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(w->Edit9->value(), 2);
    prompter.asked.clear();
    core::closeWithFrame(w);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    // Loading the rows must not count as a change, or closing would ask to save.
    EXPECT_TRUE(prompter.asked.empty());
}

// Without its table the window must not open half-filled: one message is shown, no empty frame
// stays in the area, and the table is not created again behind the user's back.
TEST_F(PsdfWindow, AMissingStoredDefinitionOpensNoWindow) {
    db::Folder::dropTable(dataFolder(), QStringLiteral("PSDFapyskap.db"));
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_FALSE(db::Folder::tableExists(dataFolder(), QStringLiteral("PSDFapyskap.db")));
}

}  // namespace
