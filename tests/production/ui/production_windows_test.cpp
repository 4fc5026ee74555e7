/*
 * Works the production windows the way a person does, with keys, mouse and toolbar, inside a real
 * main frame, then compares the company tables, previews and workbooks with hand-worked figures.
 * The fixture registers the production module's windows, builds a frame with an MDI area and a
 * record toolbar, and seeds a few goods, accounts and one client. Tests open a window with open(),
 * fill it with type() and typeCell(), and use press() for the toolbar. Questions go to a scripted
 * prompter whose answers are set beforehand. Settings, registry and prompter are shared, so
 * TearDown restores them.
 */
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/page_description.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "core/widgets/search_panel.h"
#include "core/widgets/find_window.h"
#include "core/widgets/filter_window.h"
#include "ddf/names.h"
#include "production/open_requests.h"
#include "production/production_document.h"
#include "production/ui/needs_window.h"
#include "production/ui/parameters_window.h"
#include "production/ui/pickers.h"
#include "production/ui/print_choice.h"
#include "production/ui/produced_goods_window.h"
#include "production/ui/recipe_print_window.h"
#include "printforms/banded_report.h"
#include "printforms/printing.h"
#include "production/ui/production_document_windows.h"
#include "production/ui/production_module.h"
#include "production/ui/receipt_windows.h"
#include "production/ui/statement_windows.h"
#include "production/ui/costs_windows.h"
#include "production/production_costs.h"
#include "production/production_statement.h"
#include "core/widgets/date_edit.h"
#include "production/ui/recipe_windows.h"
#include "production/ui/register_windows.h"
#include "support/company_session.h"
#include "support/dbf_writer.h"
#include "support/table_rows.h"
#include "support/xlsx_reader.h"
#include "../printed_texts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QTableView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace production_windows_test {

using testsupport::InsertRow;
using testsupport::TableSnapshot;

QString L(const char *s) { return QString::fromLatin1(s); }

// Frame and data shared by the tests. The frame has to be shown and active, because focus, key
// presses and the toolbar follow the active window; much of what is checked is where the focus
// goes next.
class ProductionWindows : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        // Company settings outlive a single test, so they are reset here and again in TearDown;
        // tests that switch XLS_AUTOSAVE on also switch it off themselves.
        core::resetCompanySettings();
        core::session().workFolder = work_.path();
        previous_ = core::setPrompter(&prompter_);
        InsertRow(dataFolder(), L(ddf::Lentyna::table_), {{"Lnr", 1}, {"LPav", "Medžiagos"}, {"Poz", "S"}});
        // Goods 100 is the product, 11 and 12 are its materials, all in group 1. The goods pickers
        // list them by code as 11, 12, 100, which the tests rely on when they count Down presses.
        const struct {
            int code;
            const char *name;
        } goods[] = {{100, "Pyragas"}, {11, "Miltai"}, {12, "Cukrus"}};
        for (const auto &g : goods)
            InsertRow(dataFolder(), L(ddf::prekes::table_),
                      {{"PrKodas", g.code}, {"PrPav", QString::fromUtf8(g.name)}, {"Vienet", "kg"}, {"LNr", 1}});
        for (const char *a : {"6000", "2040"}) InsertRow(dataFolder(), L(ddf::SASK::table_), {{"BSASK", a}});
        InsertRow(dataFolder(), L(ddf::Pirktiek::table_), {{"Tpkodas", 5}});
        core::FormRegistry::instance().clearFactories();
        production::ProductionModule().registerWindows(core::FormRegistry::instance());
        // The frame owns the area and the toolbar, so resetting host in TearDown deletes all three
        // and the raw pointers need no cleanup of their own.
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1000, 700);
        host->show();
        host->activateWindow();
        // Window systems activate a window some time after show(). Keys sent before that would
        // find no focus widget, so the setup waits, and fails the test if the frame does not
        // become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override {
        // Closing may still ask about unsaved changes, so it happens while the scripted prompter
        // is installed; tests that end with an edited window queue the answer No for this moment.
        // Pending events run before the frame is destroyed.
        area->closeAllSubWindows();
        QApplication::processEvents();
        host.reset();
        core::FormRegistry::instance().clearFactories();
        core::setPrompter(previous_);
        core::resetCompanySettings();
        SessionCompanyFixture::TearDown();
    }
    // Departments 1 and 2, people 5 and 6.
    void addSidesAndPeople() {
        const QString f = dataFolder();
        InsertRow(f, L(ddf::Padal::table_), {{"Kodas", 1}, {"Pava", QStringLiteral("Sandėlis")}});
        InsertRow(f, L(ddf::Padal::table_), {{"Kodas", 2}, {"Pava", "Cechas"}});
        InsertRow(f, L(ddf::asmenys::table_), {{"Kodas", 5}, {"Pava", "Jonas"}});
        InsertRow(f, L(ddf::asmenys::table_), {{"Kodas", 6}, {"Pava", "Petras"}});
    }
    // Product 100: 4 kg of material 11 for a batch of 5.
    void addBaseRecipe() {
        InsertRow(dataFolder(), L(ddf::Gamrecpt::table_),
                  {{"GamPrKod", 100}, {"MedzKod", 11}, {"MedzKiek", 4}, {"MedzVnt", "kg"}, {"Kiekis", 5}, {"GamData", "2024.01.05"}});
    }
    // The production parameters' "Tiek".
    void setProductionBatch(int tiek) {
        testsupport::SetFirstRow(dataFolder(), L(ddf::Gamparam::table_), {{"Tiek", tiek}});
    }
    // Document 3 of 10 of product 100, from department 1 (person 5) to 2 (person 6), stored.
    void storeDocument() {
        // Stores through the document class, without a window, so that the editor's tests begin
        // with what Save() itself writes. Callers add the base recipe, departments and people
        // first.
        production::ProductionDocument d(dataFolder(), pdbPath());
        d.answers = core::promptAnswers();
        d.header = {"3", "2024.03.15", 1, 2, 5, 6, false, 0};
        ASSERT_TRUE(d.setProductCode(0, 100));
        ASSERT_TRUE(d.setProductQuantity(0, "10"));
        ASSERT_EQ(d.Save(), production::ProductionDocument::SaveResult::Saved);
    }
    // Document 3 stored, its editor opened from the list.
    production::TGamDok4Form *openStoredDocument() {
        addDocumentBasics();
        storeDocument();
        // An ASSERT that fails inside storeDocument() leaves just that function, so the failure is
        // checked here before the list is opened on missing data.
        if (HasFatalFailure()) return nullptr;
        auto *list = open<production::TGamSar4Form>(core::OpenRequest(L("TGamSar4Form")));
        return list ? openFirstRow(list) : nullptr;
    }
    // The list's first row opened with Enter: its editor.
    production::TGamDok4Form *openFirstRow(production::TGamSar4Form *list) {
        // Enter acts on the row the cursor stands on, which is the first one after the list opens.
        // The editor is then taken as the active subwindow; a window of another type gives null.
        list->grid()->setFocus();
        QTest::keyClick(list->grid(), Qt::Key_Return);
        QApplication::processEvents();
        return qobject_cast<production::TGamDok4Form *>(area->activeSubWindow()->widget());
    }
    static QString cellText(production::TGamSar4Form *list, int row, int column) {
        return list->grid()->model()->index(row, column).data().toString();
    }
    void addDocumentBasics() {
        addSidesAndPeople();
        addBaseRecipe();
        setProductionBatch(5);
    }
    template <class W>
    W *open(const core::OpenRequest &request) {
        // The registry places the window in the area. The first round of events lets it finish
        // showing, then its subwindow is made active, since the toolbar and the focus checks
        // depend on that; the second round delivers the activation.
        auto *w = qobject_cast<W *>(core::FormRegistry::instance().open(request, area));
        if (w) {
            QApplication::processEvents();
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) area->setActiveSubWindow(sub);
            QApplication::processEvents();
        }
        return w;
    }
    // An open window of the type: a child of the frame or a window of its own.
    template <class W>
    static W *openWindow() {
        // Hidden windows are skipped: a closed one can remain among all widgets until its deferred
        // deletion runs, and would otherwise be taken for an open one.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *found = qobject_cast<W *>(w); found && found->isVisible()) return found;
        return nullptr;
    }
    // A picker of its own window closed: the frame active again.
    void backToFrame() {
        // A picker that was a window of its own takes the activation with it. The frame needs it
        // back before the test sends more keys or checks hasFocus().
        QApplication::processEvents();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        QApplication::processEvents();
    }
    void press(core::RecordAction a) {
        // A disabled button swallows the click without an error, so its state is asserted first
        // and the message gives the action's number. The ASSERTs end this helper, not the test
        // that called it.
        QPushButton *b = toolbar->button(a);
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->isEnabled()) << "toolbar button " << int(a);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Types into what the edit already holds, so callers clear or select the old text first. With
    // enter false the Return is left out, as for '*' and '+', which open a picker at once.
    void type(QWidget *w, const QString &text, bool enter = true) {
        w->setFocus();
        QTest::keyClicks(w, text);
        if (enter) QTest::keyClick(w, Qt::Key_Return);
        // Two rounds, because the handling of the first may post further events, such as a move of
        // the focus.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Types into the grid's current cell (starting its editor) and ends with Enter.
    void typeCell(QTableWidget *g, const QString &text) {
        g->setFocus();
        // The first character goes to the grid, which opens an editor holding it; the rest goes to
        // that editor, found as the new focus widget. Should no editor open, the ASSERT_NE stops
        // before the remaining text is typed into the grid. The text must not be empty, as at(0)
        // is read.
        QTest::keyClick(g, text.at(0).toLatin1());
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor);
        ASSERT_NE(editor, g);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QTemporaryDir work_;
    // Holds the queued answers and the texts of what was asked. It is a member, so the program's
    // pointer to it must be replaced in TearDown before the fixture goes.
    core::ScriptedPrompter prompter_;
    core::Prompter *previous_ = nullptr;
    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

TEST_F(ProductionWindows, ParametersTypedAndSavedWithGerai) {
    auto *w = open<production::TGamparF>(core::OpenRequest(L("TGamparF")));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->writeOffBox()->isChecked());
    // An unknown account is refused when the edit is left.
    type(w->edit("DBEdit5"), "9999");
    EXPECT_THAT(prompter_.texts(), testing::Contains(QStringLiteral("Tokio kodo nėra !!!")));
    EXPECT_TRUE(w->edit("DBEdit5")->hasFocus());
    // The refused code stays in the edit and the focus with it; without clear() the next text
    // would be added to 9999.
    w->edit("DBEdit5")->clear();
    type(w->edit("DBEdit5"), "6000");
    type(w->edit("DBEdit6"), "2040");
    w->edit("DBEdit3")->selectAll();
    type(w->edit("DBEdit3"), "5");
    w->edit("DBEdit2")->selectAll();
    type(w->edit("DBEdit2"), "7");
    // The box starts ticked, so one click clears it; after saving, the session's ProductionVariant
    // is 1.
    QTest::mouseClick(w->writeOffBox(), Qt::LeftButton);
    press(core::ActionGerai);
    // The row holds both accounts and the 7 and 5 just typed. The session's variant is checked
    // beside the table, since saving has to bring both up to date together.
    EXPECT_THAT(TableSnapshot(dataFolder(), {L(ddf::Gamparam::table_)}),
                testing::ElementsAre("Gamparam.db|2|6000|2040|1|7|5|2"));
    EXPECT_EQ(core::session().ProductionVariant, 1);
    // "Nutraukti" with nothing pending closes.
    press(core::ActionNutraukti);
    // The closed window goes through a deferred deletion, and processEvents() does not deliver
    // such deletions outside a running event loop. Sending them by hand lets liveCount() fall to
    // 0.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(core::FormRegistry::instance().liveCount(L("TGamparF")), 0);
}

TEST_F(ProductionWindows, TheParametersCodesArePickedWithStarOrPlus) {
    auto *w = open<production::TGamparF>(core::OpenRequest(L("TGamparF")));
    ASSERT_TRUE(w);
    // '*' in "Kreditas": the account picker; Enter there takes the first account.
    type(w->edit("DBEdit6"), "*", false);
    // The '*' was sent without Enter: the key itself opens the picker, and the asking window is
    // disabled until the picker answers, so it cannot be changed meanwhile.
    auto *accounts = openWindow<production::TGamSas1>();
    ASSERT_TRUE(accounts);
    EXPECT_FALSE(w->isEnabled());
    QTest::keyClick(accounts->grid(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w->isEnabled());
    // 2040 sorts before 6000, so it is the row under the cursor although 6000 was inserted first.
    // The value must reach the model as well as the edit, and it puts the window into editing.
    EXPECT_EQ(w->edit("DBEdit6")->text(), "2040");
    EXPECT_EQ(w->model().values().SaskK, "2040");
    EXPECT_TRUE(w->model().editing());
    // '+' in "Tiekėjo kodas": the client picker; Esc keeps the code.
    const QString before = w->edit("DBEdit3")->text();
    type(w->edit("DBEdit3"), "+", false);
    auto *clients = openWindow<production::TGamSas1>();
    ASSERT_TRUE(clients);
    QTest::keyClick(clients->grid(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->edit("DBEdit3")->text(), before);
    EXPECT_TRUE(prompter_.texts().isEmpty());
    // The picked account is still unsaved; No answers the question that closing may ask in
    // TearDown.
    prompter_.answers = {core::Answer::No};
}

// Follows a recipe through two windows: entered by keys, stored as one table row per material with
// batch and date repeated, listed, reopened, and changed without being saved.
TEST_F(ProductionWindows, ARecipeTypedByKeysIsSavedAndListed) {
    auto *list = open<production::TfGamReceptSar>(core::OpenRequest(L("TfGamReceptSar")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->grid()->rowCount(), 0);
    press(core::ActionNaujas);
    // Naujas opens the editor in the area and makes it the active subwindow, which is how the test
    // gets hold of it.
    auto *w = qobject_cast<production::TGamRec *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    type(w->edit(1), "100");
    EXPECT_EQ(w->edit(3)->text(), "Pyragas");
    // Enter in the code fills the name from the goods table and goes past it to the batch, as a
    // name that is looked up is not typed.
    EXPECT_TRUE(w->edit(4)->hasFocus());
    type(w->edit(4), "5");
    type(w->edit(5), "2024.01.05");
    QTableWidget *g = w->materialGrid();
    ASSERT_EQ(g->rowCount(), 1);
    typeCell(g, "11");
    EXPECT_EQ(g->currentColumn(), 2);  // the name skipped
    EXPECT_EQ(g->item(0, 1)->text(), "Miltai");
    typeCell(g, "4");
    ASSERT_EQ(g->rowCount(), 2);  // Enter in the quantity appends a line
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 0);
    typeCell(g, "12");
    typeCell(g, "2,5");
    // 4 + 2.5 = 6.500, the sum shown with three decimals; the comma typed in 2,5 is taken as the
    // decimal sign and stored as 2.5.
    EXPECT_EQ(w->edit(6)->text(), "6.500");
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_TRUE(w->edit(5)->hasFocus());
    press(core::ActionGerai);
    EXPECT_THAT(TableSnapshot(dataFolder(), {L(ddf::Gamrecpt::table_)}),
                testing::ElementsAre("Gamrecpt.db|100|11|4|kg|5|2024.01.05|1",
                                     "Gamrecpt.db|100|12|2.5|kg|5|2024.01.05|1"));
    EXPECT_TRUE(w->edit(1)->isReadOnly());
    press(core::ActionNutraukti);
    QApplication::processEvents();
    ASSERT_EQ(list->grid()->rowCount(), 1);
    EXPECT_EQ(list->grid()->item(0, 1)->text(), "Pyragas");
    EXPECT_EQ(list->grid()->item(0, 3)->text(), "5.00");

    // Reopened from the list with Enter, a line deleted after the question.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(list->parentWidget())) area->setActiveSubWindow(sub);
    list->grid()->setFocus();
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QApplication::processEvents();
    auto *again = qobject_cast<production::TGamRec *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(again);
    ASSERT_NE(again, w);
    EXPECT_EQ(again->materialGrid()->rowCount(), 2);
    // Row 1 is material 12, so the question quotes 12 and one line is left.
    again->materialGrid()->setCurrentCell(1, 0);
    prompter_.answers = {core::Answer::Yes};
    QTest::mouseClick(again->findChild<QWidget *>(L("DelBtn")), Qt::LeftButton);
    EXPECT_THAT(prompter_.texts(), testing::Contains(QStringLiteral("Ar tikrai pašalinti iš recepto kodą12")));
    EXPECT_EQ(again->materialGrid()->rowCount(), 1);
    // "Ataskaitą į EXCEL": the recipe as the editor shows it, saved as GamRecept.
    core::companySettings().XLS_AUTOSAVE = 1;
    QTest::mouseClick(again->findChild<QWidget *>(L("sbXLS")), Qt::LeftButton);
    // The setting is shared, so it goes back to 0 straight after the click, ahead of the
    // assertions that could end the test early.
    core::companySettings().XLS_AUTOSAVE = 0;
    ASSERT_FALSE(again->lastWorkbook().isEmpty()) << prompter_.texts().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(again->lastWorkbook()).fileName().startsWith(L("GamRecept")));
    {
        const testsupport::XlsxFile x(again->lastWorkbook());
        ASSERT_TRUE(x.ok()) << x.error().toStdString();
        EXPECT_EQ(x.sheet(0).cell(L("B1")).text, "100  Pyragas");
        EXPECT_EQ(x.sheet(0).cell(L("A5")).text, "11");
        EXPECT_EQ(x.sheet(0).cell(L("B7")).text, QStringLiteral("Medžiagų kiekio suma"));
        // With 12 deleted just 11 remains, so the sum is 4.000 and not the 6.500 of the stored
        // recipe.
        EXPECT_EQ(x.sheet(0).cell(L("C7")).text, "4.000");
    }
    // Closing asks; "Ne" drops the change.
    prompter_.answers = {core::Answer::No};
    press(core::ActionNutraukti);
    // Both rows are still in the table: deleting a line changes the editor's copy and reaches the
    // table when the recipe is saved.
    EXPECT_EQ(TableSnapshot(dataFolder(), {L(ddf::Gamrecpt::table_)}).size(), 2);
}

// The same star key leads to the goods picker from an edit and from a grid cell; each time the
// picker is a window of its own, so the frame has to be activated again before the keys go on.
TEST_F(ProductionWindows, RecipeCodesArePickedWithStar) {
    auto *w = open<production::TGamRec>(core::OpenRequest(L("TGamRec")));
    ASSERT_TRUE(w);
    // The product: '*' in its code, the materials picker, Enter on "Pyragas".
    type(w->edit(1), "*", false);
    auto *goods = openWindow<production::TGamMedAt>();
    ASSERT_TRUE(goods);
    EXPECT_FALSE(w->isEnabled());
    // The goods are listed as 11, 12, 100: two presses of Down reach Pyragas.
    QTest::keyClick(goods->grid(), Qt::Key_Down);
    QTest::keyClick(goods->grid(), Qt::Key_Down);
    QTest::keyClick(goods->grid(), Qt::Key_Return);
    backToFrame();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->edit(1)->text(), "100");
    EXPECT_EQ(w->edit(3)->text(), "Pyragas");
    EXPECT_TRUE(w->edit(4)->hasFocus());
    type(w->edit(4), "5");
    type(w->edit(5), "2024.01.05");
    // A material line: '*' in the code column, the first goods item (11).
    QTableWidget *g = w->materialGrid();
    ASSERT_EQ(g->rowCount(), 1);
    g->setFocus();
    g->setCurrentCell(0, 0);
    QTest::keyClick(g, '*');
    QApplication::processEvents();
    auto *materials = openWindow<production::TGamMedAt>();
    ASSERT_TRUE(materials);
    QTest::keyClick(materials->grid(), Qt::Key_Return);
    backToFrame();
    EXPECT_EQ(g->item(0, 0)->text(), "11");
    EXPECT_EQ(g->item(0, 1)->text(), "Miltai");
    // The pick fills code and name and moves on to the quantity, just as a typed code does.
    EXPECT_EQ(g->currentColumn(), 2);
    typeCell(g, "4");
    press(core::ActionGerai);
    EXPECT_THAT(TableSnapshot(dataFolder(), {L(ddf::Gamrecpt::table_)}),
                testing::ElementsAre("Gamrecpt.db|100|11|4|kg|5|2024.01.05|1"));
}

// Needs come from the recipe scaled by the quantity to make, stock from the goods movements. The
// figures are picked so that one material falls short and the other is covered.
TEST_F(ProductionWindows, TheNeedsAreTypedByKeysAndComparedWithTheStock) {
    InsertRow(dataFolder(), L(ddf::Padal::table_), {{"Kodas", 1}, {"Pava", "Cechas"}});
    // Per batch of 5 the recipe takes 4 of 11 and 2 of 12, so 10 products need 10 / 5 x 4 = 8 and
    // 10 / 5 x 2 = 4.
    for (const auto &[material, qty] : {std::pair{11, 4.0}, std::pair{12, 2.0}})
        InsertRow(dataFolder(), L(ddf::Gamrecpt::table_),
                  {{"GamPrKod", 100}, {"MedzKod", material}, {"MedzKiek", qty}, {"Kiekis", 5.0}});
    // 6 of material 12 in department 1, none of it used, as PardKie is 0; material 11 gets no
    // movement at all, so its stock is nothing.
    InsertRow(dataFolder(), QStringLiteral("PrekJud.db"),
              {{"Pkodas", 1}, {"PrKodas", 12}, {"Data", "2024.01.20"}, {"Dtipas", 1}, {"Dnum", 44}, {"Eilnr", 1},
               {"Kiekis", 6.0}, {"Kaina", 1.0}, {"Suma", 6.0}, {"PardKie", 0.0}, {"PardSum", 0.0}});
    auto *w = open<production::TGamkalF>(core::OpenRequest(L("TGamkalF")));
    ASSERT_TRUE(w);
    type(w->departmentEdit(), "1");
    EXPECT_EQ(w->departmentName()->text(), "Cechas");
    // The edit already holds a date, which has to be selected so that typing replaces it.
    w->dateEdit()->selectAll();
    type(w->dateEdit(), "2024.03.15");
    QTableWidget *g = w->productGrid();
    EXPECT_TRUE(g->hasFocus());
    ASSERT_EQ(g->rowCount(), 1);
    typeCell(g, "12");  // a material, no recipe
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("Nėra receptūros!"));
    g->setCurrentCell(0, 0);
    typeCell(g, "100");
    EXPECT_EQ(g->item(0, 1)->text(), "Pyragas");
    EXPECT_EQ(g->currentColumn(), 2);
    typeCell(g, "10");
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->currentColumn(), 0);
    // The page "Medžiagos": 8 of 11 with no stock (red), 4 of 12 against 6.
    QTest::mouseClick(w->pages()->tabBar(), Qt::LeftButton, {},
                      w->pages()->tabBar()->tabRect(1).center());
    QApplication::processEvents();
    QTableWidget *n = w->needsGrid();
    // Column 5 is stock less need: 0 - 8 = -8.00 in bold, and 6 - 4 = 2.00 in plain type.
    ASSERT_EQ(n->rowCount(), 2);
    EXPECT_EQ(n->item(0, 1)->text(), "11");
    EXPECT_EQ(n->item(0, 3)->text(), "8.00");
    EXPECT_EQ(n->item(0, 5)->text(), "-8.00");
    EXPECT_TRUE(n->item(0, 5)->font().bold());
    EXPECT_EQ(n->item(1, 4)->text(), "6.00");
    EXPECT_EQ(n->item(1, 5)->text(), "2.00");
    EXPECT_FALSE(n->item(1, 5)->font().bold());
    // Column 0 is hidden while materials are summed over the products and shown once they are
    // listed by product.
    EXPECT_TRUE(n->isColumnHidden(0));
    // By product, computed when the page is entered again.
    QTest::mouseClick(w->byProduct(), Qt::LeftButton);
    QTest::mouseClick(w->pages()->tabBar(), Qt::LeftButton, {}, w->pages()->tabBar()->tabRect(0).center());
    QTest::mouseClick(w->pages()->tabBar(), Qt::LeftButton, {}, w->pages()->tabBar()->tabRect(1).center());
    QApplication::processEvents();
    EXPECT_FALSE(n->isColumnHidden(0));
    EXPECT_EQ(n->item(1, 6)->text(), "2.00");
    // Nothing was written outside the window's buffers.
    EXPECT_EQ(TableSnapshot(dataFolder(), {QStringLiteral("PrekJud.db")}).size(), 1);
    // "Spausdinti" prints the page shown: here the needs by product.
    QStringList previews;
    // In place of the preview window, the hook keeps the texts of the report's first page, joined
    // by a bar, so that the test can search them without any window opening.
    printforms::SetReportWindows({[&previews](printforms::BandedReport report, const QString &, bool) {
                                      const core::PageDescription d = printforms::DescribeReport(report);
                                      QStringList texts;
                                      for (const core::PageItem &item : d.page(0))
                                          if (item.kind == core::PageItem::Kind::Text) texts << item.text;
                                      previews << texts.join(u'|');
                                  },
                                  {}});
    press(core::ActionSpausdinti);
    // The hook holds a reference to the local previews, so it has to be removed before the test
    // returns.
    printforms::SetReportWindows({});
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains(QStringLiteral("Gamyba.Žaliavų poreikų kalkuliacija.Žaliavos."))) << previews[0].toStdString();
    EXPECT_TRUE(w->departmentEdit()->hasFocus());
}

// A batch that is no number must stop the save as well as the move to the next edit.
TEST_F(ProductionWindows, ABadBatchKeepsTheFocusAndWritesNothing) {
    auto *w = open<production::TGamRec>(core::OpenRequest(L("TGamRec")));
    ASSERT_TRUE(w);
    type(w->edit(1), "100");
    type(w->edit(4), "abc");
    EXPECT_THAT(prompter_.texts(), testing::Contains(QStringLiteral("Blogas kiekis!")));
    EXPECT_TRUE(w->edit(4)->hasFocus());
    // setText() fills the date without moving the focus, so the bad batch is still in its edit
    // when Gerai is pressed.
    w->edit(5)->setText("2024.01.05");
    press(core::ActionGerai);
    // Both tables are checked, since a save that stopped halfway could leave rows in either of
    // them.
    EXPECT_TRUE(TableSnapshot(dataFolder(), {L(ddf::Gamrecpt::table_), L(ddf::RecpSask::table_)}).isEmpty());
    prompter_.answers = {core::Answer::No};
}

}  // namespace production_windows_test

namespace production_windows_test {

// A production document typed as a person does: "Naujas" in the list, the
// header with Enter, a refused department, the product grid with Enter, saved
// with "Gerai", the list refreshed, opened again with Enter, a quantity
// changed and saved by "Taip" on closing.
TEST_F(ProductionWindows, AProductionDocumentTypedByKeysIsSavedListedAndReopened) {
    const QString f = dataFolder();
    addDocumentBasics();
    auto *list = open<production::TGamSar4Form>(core::OpenRequest(L("TGamSar4Form")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->grid()->model()->rowCount(), 0);
    // An empty list has nothing to open, so Gerai is disabled while Naujas still works.
    EXPECT_FALSE(toolbar->button(core::ActionGerai)->isEnabled());
    press(core::ActionNaujas);
    auto *w = qobject_cast<production::TGamDok4Form *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    // With no document stored the next number is 1, and the date proposed is today's by the
    // program's own clock.
    EXPECT_EQ(w->edit(1)->text(), "1");
    EXPECT_EQ(w->edit(2)->text(), core::today().toString(L("yyyy.MM.dd")));
    EXPECT_TRUE(w->edit(1)->hasFocus());
    EXPECT_FALSE(list->isEnabled());  // the list waits for its editor
    QTest::keyClick(w->edit(1), Qt::Key_Return);
    ASSERT_TRUE(w->edit(2)->hasFocus());
    w->edit(2)->selectAll();
    QTest::keyClicks(w->edit(2), "2024.03.15");
    QTest::keyClick(w->edit(2), Qt::Key_Return);
    // A tick box stands between the date and the department in the Enter order; the test finds it
    // by focus and passes it unticked, so the document stays open to changes.
    QWidget *box = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QCheckBox *>(box));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(w->edit(3)->hasFocus());
    // A department that does not exist keeps the focus.
    QTest::keyClicks(w->edit(3), "9");
    QTest::keyClick(w->edit(3), Qt::Key_Return);
    EXPECT_THAT(prompter_.texts(), testing::Contains(QStringLiteral("Tokio padalinio nėra!")));
    EXPECT_TRUE(w->edit(3)->hasFocus());
    w->edit(3)->clear();
    type(w->edit(3), "1");
    EXPECT_EQ(w->findChild<QLabel *>(L("Label5"))->text(), QStringLiteral("Sandėlis"));
    EXPECT_TRUE(w->edit(4)->hasFocus());
    type(w->edit(4), "5");
    type(w->edit(5), "2");
    type(w->edit(6), "6");
    EXPECT_EQ(w->findChild<QLabel *>(L("Label12"))->text(), "Petras");
    QTableWidget *g = w->productGrid();
    ASSERT_TRUE(g->hasFocus());
    // A product without a recipe is refused, the code column kept.
    typeCell(g, "12");
    EXPECT_THAT(prompter_.texts(), testing::Contains(QStringLiteral("Nėra receptūros!")));
    EXPECT_TRUE(w->model().lines.empty());
    EXPECT_EQ(g->currentColumn(), 0);
    typeCell(g, "100");
    EXPECT_EQ(g->item(0, 1)->text(), "Pyragas");
    // Column 7 is the date of the base recipe, taken when the code is accepted.
    EXPECT_EQ(g->item(0, 7)->text(), "2024.01.05");
    EXPECT_EQ(g->currentColumn(), 2);  // the name skipped
    typeCell(g, "10");
    ASSERT_EQ(g->rowCount(), 2);  // Enter in the quantity appends a line
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 0);
    EXPECT_EQ(w->edit(8)->text(), "10.00");
    ASSERT_EQ(w->model().recipe.size(), 1u);  // the base recipe applied
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_TRUE(w->edit(1)->hasFocus());
    press(core::ActionGerai);
    // After saving, the document counts as stored and unchanged, so the Nutraukti that follows can
    // close it without a question.
    EXPECT_FALSE(w->model().modified());
    EXPECT_FALSE(w->model().isNew());
    const int purchase = w->model().purchaseNumber();
    EXPECT_GT(purchase, 0);
    {
        const auto lines = testsupport::ReadRows(f, L(ddf::pirkim2::table_));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first().integer("PrKodas"), 100);
        EXPECT_EQ(lines.first().number("PrKiekis"), 10);
    }
    // A QPointer turns null when its object is destroyed, which a plain pointer cannot show.
    QPointer<production::TGamDok4Form> first = w;
    press(core::ActionNutraukti);
    QApplication::processEvents();
    ASSERT_EQ(list->grid()->model()->rowCount(), 1);  // the list refreshed
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor goes
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(cellText(list, 0, 0), "1");
    EXPECT_EQ(cellText(list, 0, 1), "2024.03.15");
    EXPECT_EQ(cellText(list, 0, 5), QStringLiteral("Sandėlis"));

    // Opened again with Enter; a changed quantity saved by "Taip" on closing.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(list->parentWidget())) area->setActiveSubWindow(sub);
    list->grid()->setFocus();
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QApplication::processEvents();
    auto *again = qobject_cast<production::TGamDok4Form *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(again);  // a new editor (the first is gone)
    EXPECT_EQ(again->edit(3)->text(), "1");
    EXPECT_EQ(again->edit(6)->text(), "6");
    QTableWidget *g2 = again->productGrid();
    ASSERT_GE(g2->rowCount(), 1);
    EXPECT_EQ(g2->item(0, 0)->text(), "100");
    EXPECT_EQ(g2->item(0, 2)->text(), "10.00");
    EXPECT_FALSE(again->model().modified());
    // Column 2 is the quantity, and the first key typed replaces the 10 in the cell instead of
    // adding to it.
    g2->setCurrentCell(0, 2);
    typeCell(g2, "12");
    EXPECT_TRUE(again->model().modified());
    // Yes is queued before closing, because the question comes up while press() is still handling
    // its click.
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionNutraukti);
    QApplication::processEvents();
    {
        const auto lines = testsupport::ReadRows(f, L(ddf::pirkim2::table_));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first().number("PrKiekis"), 12);
    }
    ASSERT_EQ(list->grid()->model()->rowCount(), 1);

    // "Pašalinti" on a new document: after "Taip" the listed one is shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The deletion sent above frees the list, which waits for its editor, so that it can be made
    // active and take Naujas.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(list->parentWidget())) area->setActiveSubWindow(sub);
    QApplication::processEvents();
    press(core::ActionNaujas);
    auto *dropped = qobject_cast<production::TGamDok4Form *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(dropped);
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionPasalinti);
    // The window stays open after the deletion and loads document 1 with its saved quantity of 12,
    // unchanged.
    EXPECT_EQ(dropped->edit(1)->text(), "1");
    EXPECT_EQ(dropped->productGrid()->item(0, 2)->text(), "12.00");
    EXPECT_FALSE(dropped->model().modified());
    press(core::ActionNutraukti);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A new document nobody typed into is no change: closing it asks
    // nothing and stores nothing (the question once asked here was a fault).
    if (auto *sub = qobject_cast<QMdiSubWindow *>(list->parentWidget())) area->setActiveSubWindow(sub);
    QApplication::processEvents();
    press(core::ActionNaujas);
    auto *fresh = qobject_cast<production::TGamDok4Form *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->edit(1)->text(), "2");
    // The count is compared before and after, as earlier questions are still in the list. Yes is
    // queued so that a question, were one asked, would save the document and show up as a second
    // row.
    const int asked = int(prompter_.texts().size());
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionNutraukti);
    QApplication::processEvents();
    EXPECT_EQ(int(prompter_.texts().size()), asked);
    EXPECT_EQ(list->grid()->model()->rowCount(), 1);
}

}  // namespace production_windows_test

namespace production_windows_test {

// A stored document opened from the list, "Patvirtinti" ticked with the
// mouse (the recipe date taken again from the base recipe) and saved with
// the window's own SBtn5: read only after, its write-off and ledger lines
// shown, and so again when it is opened anew.
TEST_F(ProductionWindows, ConfirmingAStoredDocumentShowsItsWriteOffAndLedgerLines) {
    const QString f = dataFolder();
    addSidesAndPeople();
    // The product in a group of its own (account 6000), the materials under 2040.
    InsertRow(f, L(ddf::Lentyna::table_), {{"Lnr", 2}, {"LPav", "Gaminiai"}, {"Poz", "S"}, {"PirkSa", "6000"}});
    // The product and its material must sit in groups with different accounts, or the two ledger
    // lines expected below could not be told apart.
    ASSERT_TRUE(testsupport::UpdateRow(f, L(ddf::Lentyna::table_), {1}, {{"PirkSa", "2040"}}, testsupport::SetBy::Text));
    ASSERT_TRUE(testsupport::UpdateRow(f, L(ddf::prekes::table_), {100}, {{"LNr", 2}}));
    addBaseRecipe();
    // Stock for the write-off: lot 41 holds 20 at 2.00, more than the 8 that will be taken, so one
    // lot covers it all.
    InsertRow(f, L(ddf::PrekJud::table_),
              {{"Pkodas", 1}, {"PrKodas", 11}, {"Data", "2024.01.10"}, {"Dtipas", 1}, {"Dnum", 41}, {"Eilnr", 1},
               {"Kiekis", 20}, {"Kaina", 2}, {"Suma", 40}, {"PardKie", 0}, {"PardSum", 0}, {"PardPoz", false}});
    setProductionBatch(5);
    storeDocument();
    if (HasFatalFailure()) return;
    // The base recipe made again since.
    ASSERT_TRUE(testsupport::UpdateRow(f, L(ddf::Gamrecpt::table_), {100, 11}, {{"GamData", "2024.02.01"}},
                                       testsupport::SetBy::Text));
    // The stored document still carries the recipe date 2024.01.05 while the base recipe now says
    // 2024.02.01, so the change of date on ticking can be seen.
    auto *list = open<production::TGamSar4Form>(core::OpenRequest(L("TGamSar4Form")));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->grid()->model()->rowCount(), 1);
    auto *w = openFirstRow(list);
    ASSERT_TRUE(w);
    auto *save = w->findChild<QAbstractButton *>(L("SBtn5"));
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled());  // nothing to save yet
    EXPECT_EQ(w->materialGrid()->rowCount(), 0);
    QTableWidget *g = w->productGrid();
    EXPECT_EQ(g->item(0, 3)->text(), "kg");
    EXPECT_EQ(g->item(0, 7)->text(), "2024.01.05");
    auto *confirm = w->findChild<QCheckBox *>(L("CheckBox1"));
    // A click in the middle could miss, as a check box reacts on its mark and text alone; 8 pixels
    // from the left edge is on the mark. Radio buttons are clicked the same way.
    QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(8, confirm->height() / 2));
    QApplication::processEvents();
    EXPECT_TRUE(confirm->isChecked());
    EXPECT_EQ(g->item(0, 7)->text(), "2024.02.01");
    ASSERT_TRUE(save->isEnabled());
    // Saving a ticked document is what writes off and books; should that fail, the prompter's
    // texts in the message below tell what was said.
    QTest::mouseClick(save, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(w->model().confirmed()) << prompter_.texts().join(" / ").toStdString();

    // 10 of 100 take 8 of material 11 from lot 41 at 2.00: 16.00.
    const auto shown = [](production::TGamDok4Form *d) {
        // Both grids in one list, a line per row with the cells joined by bars; a cell without an
        // item counts as empty. The same function reads the first editor and the reopened one, so
        // the two can be compared as a whole.
        QStringList rows;
        for (QTableWidget *grid : {d->materialGrid(), d->findChild<QTableWidget *>(L("DBGrid4"))})
            for (int r = 0; r < grid->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < grid->columnCount(); ++c) cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
                rows << cells.join(u'|');
            }
        return rows;
    };
    // 10 made / batch of 5 x 4 kg = 8.00, at 2.00 = 16.00. The product's account 6000 and the
    // materials' account 2040 carry the same 16.00 in opposite columns, so the booking balances.
    const QStringList expected{"100|11|Miltai|2.00|8.00|16.00|", "6000||16.00|", "2040|||16.00"};
    EXPECT_EQ(shown(w), expected);
    EXPECT_EQ(w->edit(9)->text(), "8.00");
    EXPECT_EQ(w->edit(7)->text(), "16.00");
    EXPECT_FALSE(confirm->isEnabled());  // read only now
    EXPECT_TRUE(w->edit(1)->isReadOnly());
    EXPECT_FALSE(save->isEnabled());
    // The "Medžiagos" page of a confirmed document keeps what was stored.
    QTest::mouseClick(w->pages()->tabBar(), Qt::LeftButton, {}, w->pages()->tabBar()->tabRect(1).center());
    QApplication::processEvents();
    EXPECT_EQ(shown(w), expected);

    // "Spausdinti": the choice, its groups shown by the printout chosen, the
    // preview of what the editor holds.
    QStringList previews;
    // This hook also keeps the title, as the first text, so that startsWith() below can check what
    // the preview would be called.
    printforms::SetReportWindows({[&previews](printforms::BandedReport report, const QString &title, bool) {
                                      const core::PageDescription d = printforms::DescribeReport(report);
                                      QStringList texts{title};
                                      for (const core::PageItem &item : d.page(0))
                                          if (item.kind == core::PageItem::Kind::Text) texts << item.text;
                                      previews << texts.join(u'|');
                                  },
                                  {}});
    press(core::ActionSpausdinti);
    // The choice window takes the active place in the area and stays open after Gerai, so that a
    // second printout can be picked from it.
    auto *choice = qobject_cast<production::TGamDoSp *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(choice);
    const auto visible = [choice](const char *name) { return choice->findChild<QWidget *>(L(name))->isVisible(); };
    const auto pick = [choice](const char *name) {
        auto *b = choice->findChild<QRadioButton *>(L(name));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        QApplication::processEvents();
        return b->isChecked();
    };
    EXPECT_TRUE(visible("SpeedButton1"));
    EXPECT_FALSE(visible("RadioGroup2"));
    EXPECT_FALSE(visible("RadioGroup3"));
    ASSERT_TRUE(pick("RadioGroup1Item1"));
    EXPECT_TRUE(visible("RadioGroup2"));
    EXPECT_FALSE(visible("SpeedButton1"));
    ASSERT_TRUE(pick("RadioGroup2Item1"));
    // The picture is written just when PRODUCTION_GRAB names a folder; the test's result does not
    // depend on it.
    if (const QString to = qEnvironmentVariable("PRODUCTION_GRAB"); !to.isEmpty())
        area->activeSubWindow()->grab().save(to + L("/print_choice.png"));
    press(core::ActionGerai);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].startsWith(QStringLiteral("Ataskaita|")));
    EXPECT_TRUE(previews[0].contains(QStringLiteral("|Sunauduotų medžiagų sąrašas|"))) << previews[0].toStdString();
    EXPECT_TRUE(previews[0].contains(QStringLiteral("|Iš viso pagal gaminį: |16.00|")));
    // A confirmed document's recipe is the one it was made with: no choice.
    ASSERT_TRUE(pick("RadioGroup1Item3"));
    EXPECT_FALSE(visible("RadioGroup3"));
    press(core::ActionNutraukti);
    QApplication::processEvents();
    printforms::SetReportWindows({});
    // The toolbar serves the active window. The editor is made active by hand, so that the
    // Nutraukti below closes it and not something else.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) area->setActiveSubWindow(sub);
    QApplication::processEvents();
    press(core::ActionNutraukti);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Opened anew from the list: the same lines.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(list->parentWidget())) area->setActiveSubWindow(sub);
    QApplication::processEvents();
    // Column 3 of the list marks a confirmed document with T, the same mark the tables keep in
    // TPoz.
    EXPECT_EQ(cellText(list, 0, 3), "T");
    list->grid()->setFocus();
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QApplication::processEvents();
    auto *again = qobject_cast<production::TGamDok4Form *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(again);
    // The lines now come from the tables instead of the confirmation just made, and must agree to
    // the last digit.
    EXPECT_EQ(shown(again), expected);
    EXPECT_EQ(again->edit(9)->text(), "8.00");
    // PRODUCTION_GRAB=<folder>: the editor's pages and the list as pictures.
    if (const QString to = qEnvironmentVariable("PRODUCTION_GRAB"); !to.isEmpty()) {
        for (int page : {0, 1, 2, 3}) {
            again->pages()->setCurrentIndex(page);
            QApplication::processEvents();
            area->activeSubWindow()->grab().save(to + QStringLiteral("/document_%1.png").arg(page));
        }
        again->pages()->setCurrentIndex(0);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(list->parentWidget())) sub->grab().save(to + L("/list.png"));
    }
    // A confirmed document is not deleted, from the editor or from the list.
    press(core::ActionPasalinti);
    // value() returns an empty string if nothing was asked, so a missing message fails the
    // comparison and not the access.
    EXPECT_EQ(prompter_.texts().value(prompter_.texts().size() - 1),
              QStringLiteral("Dokumentas patvirtintas.Pašalinti negalima!"));
    press(core::ActionNutraukti);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(list->parentWidget())) area->setActiveSubWindow(sub);
    QApplication::processEvents();
    // The same text was already shown by the editor; comparing counts proves that the list showed
    // it anew.
    const int before = int(prompter_.texts().size());
    press(core::ActionPasalinti);
    ASSERT_EQ(int(prompter_.texts().size()), before + 1);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Dokumentas patvirtintas.Pašalinti negalima!"));
    EXPECT_EQ(list->grid()->model()->rowCount(), 1);
}

}  // namespace production_windows_test

namespace production_windows_test {

// "Receptūra" heads its lines with the product's code, name and recipe date
// (Label19), taken as the page is clicked for the product row chosen; the
// base recipe's page shows the same product.
TEST_F(ProductionWindows, TheRecipePageIsHeadedByTheProductAndItsRecipeDate) {
    auto *w = openStoredDocument();
    ASSERT_TRUE(w);
    auto *heading = w->findChild<QLabel *>(L("Label19"));
    ASSERT_TRUE(heading);
    w->productGrid()->setCurrentCell(0, 0);
    QTest::mouseClick(w->pages()->tabBar(), Qt::LeftButton, {}, w->pages()->tabBar()->tabRect(3).center());
    QApplication::processEvents();
    EXPECT_EQ(heading->text(), QStringLiteral("100 Pyragas 2024.01.05"));
    EXPECT_TRUE(heading->isVisible());
    // The base recipe chosen: the heading stays the product's.
    QTest::mouseClick(w->pages()->tabBar(), Qt::LeftButton, {}, w->pages()->tabBar()->tabRect(4).center());
    QApplication::processEvents();
    // Tab 4 holds the choice between the document's recipe and the base recipe; tab 3 is entered
    // again so that it follows the choice.
    auto *base = w->findChild<QRadioButton *>(L("BaseRecipe"));
    QTest::mouseClick(base, Qt::LeftButton, {}, QPoint(8, base->height() / 2));
    QTest::mouseClick(w->pages()->tabBar(), Qt::LeftButton, {}, w->pages()->tabBar()->tabRect(3).center());
    QApplication::processEvents();
    EXPECT_EQ(heading->text(), QStringLiteral("100 Pyragas 2024.01.05"));
    prompter_.answers = {core::Answer::No};
}

// The recipe page of a stored document typed by keys: a quantity changed,
// a material added with Enter, a Poz of 2 refused, an account line, a line
// taken out with DelBtn, then saved and opened again.
TEST_F(ProductionWindows, TheDocumentsRecipeIsTypedOnItsPageAndSaved) {
    const QString f = dataFolder();
    auto *w = openStoredDocument();
    ASSERT_TRUE(w);
    w->productGrid()->setCurrentCell(0, 0);
    QTest::mouseClick(w->pages()->tabBar(), Qt::LeftButton, {}, w->pages()->tabBar()->tabRect(3).center());
    QApplication::processEvents();
    auto *g = w->findChild<QTableWidget *>(L("DBGrid2"));
    ASSERT_TRUE(g);
    ASSERT_EQ(g->rowCount(), 1);
    // One row as text in grid order: Poz, code, name, unit, quantity, batch.
    const auto rowText = [g](int r) {
        QStringList cells;
        for (int c = 0; c < g->columnCount(); ++c) cells << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return cells.join(u'|');
    };
    // The document starts with a copy of the base recipe: 4.00 of 11 for a batch of 5.00.
    EXPECT_EQ(rowText(0), "0|11|Miltai|kg|4.00|5.00");
    // The quantity of 11 to 3, Enter: a new line, its code next.
    g->setCurrentCell(0, 4);
    typeCell(g, "3");
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->currentRow(), 1);
    // In this grid the code is column 1, after Poz, so the new line starts there; Poz stays 0
    // unless it is typed.
    EXPECT_EQ(g->currentColumn(), 1);
    EXPECT_TRUE(w->model().modified());
    // The material picked with '*': the second goods item, 12.
    g->setFocus();
    // The new line's code cell is current, so '*' picks for it. The first goods item is 11, one
    // Down makes it 12.
    QTest::keyClick(g, '*');
    QApplication::processEvents();
    auto *materials = openWindow<production::TGamMedAt>();
    ASSERT_TRUE(materials);
    EXPECT_FALSE(w->isEnabled());
    QTest::keyClick(materials->grid(), Qt::Key_Down);
    QTest::keyClick(materials->grid(), Qt::Key_Return);
    backToFrame();
    EXPECT_TRUE(w->isEnabled());
    // The pick fills name, unit and the recipe's batch of 5.00, while the quantity stays 0.00 and
    // becomes the current cell.
    EXPECT_EQ(rowText(1), "0|12|Cukrus|kg|0.00|5.00");
    EXPECT_EQ(g->currentColumn(), 4);
    typeCell(g, "2");
    ASSERT_EQ(g->rowCount(), 3);
    // Poz 2 is refused; Poz 1 makes an account line.
    g->setCurrentCell(2, 0);
    typeCell(g, "2");
    // A refused Poz goes back to 0 and the line is kept.
    EXPECT_EQ(g->item(2, 0)->text(), "0");
    g->setCurrentCell(2, 0);
    typeCell(g, "1");
    EXPECT_EQ(g->currentColumn(), 1);
    typeCell(g, "6000");
    EXPECT_EQ(g->item(2, 1)->text(), "6000");
    typeCell(g, "1,5");
    // With Poz 1 the code column holds an account. Name and unit stay blank, though 6000 exists in
    // SASK, and 1,5 is read as 1.50.
    EXPECT_EQ(rowText(2), "1|6000|||1.50|5.00");
    if (const QString to = qEnvironmentVariable("PRODUCTION_GRAB"); !to.isEmpty())
        area->activeSubWindow()->grab().save(to + L("/recipe_typed.png"));
    // Cukrus taken out with DelBtn.
    g->setCurrentCell(1, 1);
    prompter_.answers = {core::Answer::Yes};
    QTest::mouseClick(w->findChild<QWidget *>(L("DelBtn")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Ar tikrai norite išmesti eilutę 12?"));
    // At least two, since an empty line for typing may follow the account line.
    ASSERT_GE(g->rowCount(), 2);
    EXPECT_EQ(rowText(1), "1|6000|||1.50|5.00");
    press(core::ActionGerai);
    ASSERT_FALSE(w->model().modified()) << prompter_.texts().join(" / ").toStdString();
    {
        // The stored rows keep materials and accounts in separate fields: MedzKod is filled for
        // Poz 0 and Sask for Poz 1, although the grid shows both in one column. The account may be
        // padded in its field, hence trimmed().
        QStringList rows;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(f, L(ddf::Gamrecis::table_)))
            rows << r.text("Poz") + u'|' + r.text("MedzKod") + u'|' + r.text("Sask").trimmed() + u'|' + r.text("MedzKiek");
        EXPECT_THAT(rows, testing::ElementsAre("0|11||3", "1||6000|1.5"));
    }
    // The base recipe is shown, not typed.
    QTest::mouseClick(w->pages()->tabBar(), Qt::LeftButton, {}, w->pages()->tabBar()->tabRect(4).center());
    QApplication::processEvents();
    auto *base = w->findChild<QRadioButton *>(L("BaseRecipe"));
    QTest::mouseClick(base, Qt::LeftButton, {}, QPoint(8, base->height() / 2));  // on its mark
    ASSERT_TRUE(base->isChecked());
    QTest::mouseClick(w->pages()->tabBar(), Qt::LeftButton, {}, w->pages()->tabBar()->tabRect(3).center());
    QApplication::processEvents();
    ASSERT_EQ(g->rowCount(), 1);
    // The document now has 3 of material 11, but the base recipe must still say 4.00: the editing
    // touched the document's own copy.
    EXPECT_EQ(rowText(0), "0|11|Miltai|kg|4.00|5.00");
    // Without edit triggers neither keys nor clicks start a cell editor, so the base recipe cannot
    // be typed over here.
    EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    prompter_.answers = {core::Answer::No};
}

}  // namespace production_windows_test

namespace production_windows_test {

// "Spausdinti" in the recipe list: the range typed with Enter, the preview of
// its recipes; in the editor, the recipe shown.
TEST_F(ProductionWindows, TheRecipesArePrintedFromTheListByRangeAndFromTheEditor) {
    const QString f = dataFolder();
    InsertRow(f, L(ddf::prekes::table_), {{"PrKodas", 101}, {"PrPav", "Tortas"}, {"Vienet", "vnt"}, {"LNr", 1}});
    // Two recipes with no material in common, so the text on the page shows which of them was
    // printed.
    for (const auto &[product, material, qty] : {std::tuple{100, 11, 4}, std::tuple{101, 12, 2}})
        InsertRow(f, L(ddf::Gamrecpt::table_),
                  {{"GamPrKod", product}, {"MedzKod", material}, {"MedzKiek", qty}, {"MedzVnt", "kg"}, {"Kiekis", 5},
                   {"GamData", "2024.01.05"}});
    QStringList previews;
    printforms::SetReportWindows({[&previews](printforms::BandedReport report, const QString &, bool) {
                                      const core::PageDescription d = printforms::DescribeReport(report);
                                      QStringList texts;
                                      for (const core::PageItem &item : d.page(0))
                                          if (item.kind == core::PageItem::Kind::Text) texts << item.text;
                                      previews << texts.join(u'|');
                                  },
                                  {}});
    auto *list = open<production::TfGamReceptSar>(core::OpenRequest(L("TfGamReceptSar")));
    ASSERT_TRUE(list);
    press(core::ActionSpausdinti);
    auto *range = qobject_cast<production::TGamRSpF *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(range);
    EXPECT_EQ(range->windowTitle(), QStringLiteral("Receptūra.Spausdinimas"));
    // 101 in the first edit is enough to keep recipe 100 off the page; Enter leads on to the
    // second edit.
    type(range->edit(1), "101");
    EXPECT_TRUE(range->edit(2)->hasFocus());
    if (const QString to = qEnvironmentVariable("PRODUCTION_GRAB"); !to.isEmpty())
        area->activeSubWindow()->grab().save(to + L("/recipe_range.png"));
    press(core::ActionGerai);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains(L("|101|Tortas|5.00|12|Cukrus|kg|2.00"))) << previews[0].toStdString();
    EXPECT_FALSE(previews[0].contains(L("Pyragas")));
    press(core::ActionNutraukti);
    QApplication::processEvents();

    // The lambda builds the request in place, with the product code as the key, because open()
    // takes the finished request. An editor opened by key shows the stored recipe at once.
    auto *editor = open<production::TGamRec>([] {
        core::OpenRequest r(L("TGamRec"));
        r.RecordKey = 100;
        return r;
    }());
    ASSERT_TRUE(editor);
    press(core::ActionSpausdinti);
    ASSERT_EQ(previews.size(), 2);
    EXPECT_TRUE(previews[1].contains(QStringLiteral("|Receptūra 2024.01.05|100|Pyragas|"))) << previews[1].toStdString();
    EXPECT_TRUE(previews[1].contains(QStringLiteral("|Medžiagos|11|Miltai|kg|4.00")));
    printforms::SetReportWindows({});
}

}  // namespace production_windows_test

namespace production_windows_test {

// Ctrl+Insert in the product grid opens the transfer by name; the document
// waits for it and shows what it carried in.
TEST_F(ProductionWindows, CtrlInsertCarriesTheTransferredProductsIntoTheDocument) {
    const QString f = dataFolder();
    addBaseRecipe();
    QPointer<QWidget> transfer;
    // Registers the test's own window under the name the document opens, in place of the module's.
    // It calls addProducts while it is being built, so the goods are in the document before the
    // transfer window is even shown.
    core::registerShownForm(core::FormRegistry::instance(), L("TGamDoKa"), core::FormKind::F,
                            [&transfer](const core::OpenRequest &r) {
                                const auto *t = r.payloadAs<production::ProductTransferRequest>();
                                EXPECT_TRUE(t && t->addProducts);
                                if (t && t->addProducts) t->addProducts({{100, "Pyragas", 2, "kg", "2040"}});
                                auto *w = new QWidget;
                                transfer = w;
                                return w;
                            });
    auto *w = open<production::TGamDok4Form>([] {
        core::OpenRequest r(L("TGamDok4Form"));
        // NewRecordRequested starts the editor on a new document instead of a stored one.
        r.NewRecordRequested = 1;
        return r;
    }());
    ASSERT_TRUE(w);
    QTableWidget *g = w->productGrid();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(transfer);
    EXPECT_FALSE(w->isEnabled());  // waits for the transfer
    EXPECT_EQ(g->item(0, 0)->text(), "100");
    EXPECT_EQ(g->item(0, 2)->text(), "2.00");
    // Code and quantity came from the transfer, the recipe date from the base recipe: a carried
    // line gets the same lookup as a typed one.
    EXPECT_EQ(g->item(0, 7)->text(), "2024.01.05");
    EXPECT_TRUE(w->model().modified());
    // The document is enabled again once the transfer window is gone, so the deferred deletion is
    // delivered before the check.
    core::closeInFrame(transfer);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isEnabled());
    prompter_.answers = {core::Answer::No};
}

// The list's panels over its snapshot: the incremental search follows the
// sort column, a title click sorts, "Filtras" keeps the rows of a
// department (a refresh keeps the filter), "Paieška" finds a number, and
// "Gerai" opens the document the cursor stands on.
TEST_F(ProductionWindows, TheListIsSearchedSortedAndFilteredByItsPanels) {
    addDocumentBasics();
    // Chosen so that a wrong order shows: sorted as text, 12 would come before 3; by department
    // name, 7 comes first.
    const struct {
        int purchase;
        const char *number, *date, *tpoz;
        int department;
        double sum;
    } docs[] = {{71, "7", "2024.03.15", "T", 2, 22.40},
                {72, "3", "2024.02.10", "", 1, 10.00},
                {73, "12", "2024.04.01", "", 1, 5.00}};
    // Gpoz G is what makes a row of pirkim1 a production document here; the row without it, number
    // 5, must not appear in the list.
    for (const auto &d : docs)
        InsertRow(dataFolder(), L(ddf::pirkim1::table_),
                  {{"FaktNr", d.purchase}, {"TFaktNr", d.number}, {"FaktD", d.date}, {"Gpoz", "G"},
                   {"TPoz", d.tpoz}, {"IsKur", d.department}, {"PKodas", 2}, {"TpKodas", 5}, {"Suma", d.sum}});
    // A purchase of the supplier that is no production document.
    InsertRow(dataFolder(), L(ddf::pirkim1::table_),
              {{"FaktNr", 74}, {"TFaktNr", "5"}, {"FaktD", "2024.03.01"}, {"IsKur", 1}, {"TpKodas", 5}});
    auto *list = open<production::TGamSar4Form>(core::OpenRequest(L("TGamSar4Form")));
    ASSERT_TRUE(list);
    auto numbers = [&] {
        QStringList out;
        for (int r = 0; r < list->grid()->model()->rowCount(); ++r) out << cellText(list, r, 0);
        return out;
    };
    auto currentNumber = [&] { return cellText(list, list->grid()->currentIndex().row(), 0); };
    EXPECT_EQ(numbers(), QStringList({"3", "7", "12"}));  // by number, not by text
    EXPECT_EQ(cellText(list, 1, 6), "22.40");

    // Typed into the grid: the search panel takes the text, Enter finds it.
    list->grid()->setFocus();
    QTest::keyClick(list->grid(), Qt::Key_1);
    // The 1 pressed in the grid is handed to the search panel along with the focus, so the 2 is
    // typed there and completes 12.
    ASSERT_TRUE(list->searchPanel()->edit()->hasFocus());
    QTest::keyClick(list->searchPanel()->edit(), Qt::Key_2);
    QTest::keyClick(list->searchPanel()->edit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(currentNumber(), "12");
    EXPECT_TRUE(list->grid()->hasFocus());

    // A click on "Pavadinimas" sorts by the department's name.
    QHeaderView *header = list->grid()->horizontalHeader();
    // A header receives clicks in its viewport, and the section's position shifts with scrolling,
    // so the point is worked out from section 5 at that moment.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(5) + 10, header->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(list->grid()->indexColumn(), 5);
    // Department 2 is Cechas and 1 is Sandėlis: document 7 comes first, then 3 and 12, which share
    // Sandėlis.
    EXPECT_EQ(numbers(), QStringList({"7", "3", "12"}));
    EXPECT_EQ(cellText(list, 0, 5), "Cechas");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(numbers(), QStringList({"3", "7", "12"}));  // by date

    // "Filtras": department 1 only; the toolbar follows the rows.
    QTest::mouseClick(list->filterButton(), Qt::LeftButton);
    QApplication::processEvents();
    core::TfFilterForm *filter = list->filterButton()->FilterForm();
    ASSERT_TRUE(filter);
    core::TFilterRow *row = filter->filterBox()->rows().at(0);
    row->fieldList()->setCurrentIndex(row->fieldList()->findText("Iskur"));
    row->valueEdit()->setFocus();
    QTest::keyClicks(row->valueEdit(), "1");
    QTest::mouseClick(filter->findChild<QPushButton *>("SBFilter"), Qt::LeftButton);
    QApplication::processEvents();
    // Documents 7, 3 and 12 have departments 2, 1 and 1, so the filter for 1 leaves 3 and 12.
    EXPECT_EQ(numbers(), QStringList({"3", "12"}));
    EXPECT_TRUE(list->filterButton()->isChecked());
    // A deleted document leaves the filtered list; the filter stays.
    list->grid()->setCurrentIndex(list->grid()->model()->index(1, 0));
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionPasalinti);
    EXPECT_THAT(prompter_.texts(), testing::Contains(QStringLiteral("Ar tikrai norite išmesti dokumentą?")));
    EXPECT_EQ(numbers(), QStringList({"3"}));
    // Row 1 of the filtered list was document 12, stored as purchase 73, so that is the row to be
    // gone from the table.
    EXPECT_FALSE(testsupport::FindRow(dataFolder(), L(ddf::pirkim1::table_), {73}).has_value());
    // A filter without rows: only "Naujas" and "Nutraukti".
    row->valueEdit()->clear();
    // The same form is used again, its text cleared first. No document has department 9, so the
    // list goes empty and the toolbar must not offer to open or delete.
    QTest::keyClicks(row->valueEdit(), "9");
    QTest::mouseClick(list->filterButton(), Qt::LeftButton);
    QApplication::processEvents();
    QTest::mouseClick(filter->findChild<QPushButton *>("SBFilter"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(list->grid()->model()->rowCount(), 0);
    EXPECT_FALSE(toolbar->button(core::ActionGerai)->isEnabled());
    EXPECT_FALSE(toolbar->button(core::ActionPasalinti)->isEnabled());
    EXPECT_TRUE(toolbar->button(core::ActionNaujas)->isEnabled());
    // A right click gives every row back.
    QTest::mouseClick(list->filterButton(), Qt::RightButton);
    QApplication::processEvents();
    // 12 is missing because it was deleted, not because of a filter.
    EXPECT_EQ(numbers(), QStringList({"3", "7"}));
    EXPECT_TRUE(toolbar->button(core::ActionGerai)->isEnabled());

    // "Paieška" by number, then "Gerai" opens the found document.
    QTest::mouseClick(list->findButton(), Qt::LeftButton);
    QApplication::processEvents();
    core::TfFindForm *find = list->findButton()->FindForm();
    ASSERT_TRUE(find);
    core::TFindRow *findRow = find->findBox()->rows().at(0);
    findRow->fieldList()->setCurrentIndex(findRow->fieldList()->findText("FaktNr"));
    findRow->valueEdit()->setFocus();
    QTest::keyClicks(findRow->valueEdit(), "7");
    // The cursor may already stand past document 7, so the search is told to begin at the first
    // row.
    find->fromStartBox()->setChecked(true);
    QTest::mouseClick(find->findChild<QPushButton *>("SBLocate"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(currentNumber(), "7");
    // The search form took the activation; the list must have it back before Gerai.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QApplication::processEvents();
    press(core::ActionGerai);
    auto *editor = qobject_cast<production::TGamDok4Form *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->findChild<QLineEdit *>("Edit1")->text(), "7");
    // Opening an existing document from this list disables the list, as Naujas does.
    EXPECT_FALSE(list->isEnabled());
}

// The document without write-off typed by keys from its list: lines at the
// planned cost, Enter after a quantity recomputes the totals and opens a
// line, '+' in the code column opens pick list 42, a quantity of 0 removes
// the line, "Gerai" stores it and the list shows it.
TEST_F(ProductionWindows, ADocumentWithoutWriteOffIsTypedByKeysAndSaved) {
    addDocumentBasics();
    // PlanSavik becomes the price of the line, so 3 pieces make 7.50 and 4 make 10.00.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), L(ddf::prekes::table_), {100}, {{"PlanSavik", 2.50}, {"KomplP", 1}}));
    auto *list = open<production::TGamDF11>(core::OpenRequest(L("TGamDF11")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Gamyba.Dokumentai.Sąrašas."));
    EXPECT_TRUE(list->grid()->isColumnHidden(2));
    press(core::ActionNaujas);
    auto *w = qobject_cast<production::TGamDok2F *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    EXPECT_TRUE(list->isEnabled());  // "Naujas" leaves the list enabled
    EXPECT_EQ(w->edit(1)->text(), "1");
    EXPECT_EQ(w->findChild<QLabel *>("Label13")->text(), QStringLiteral("Medžiagos nenurašomos"));
    w->edit(2)->clear();
    type(w->edit(2), "2024.03.15");
    type(w->edit(3), "9");
    // last() is the newest message, so one from an earlier step cannot satisfy the check.
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Tokio padalinio nėra!"));
    EXPECT_TRUE(w->edit(3)->hasFocus());
    w->edit(3)->clear();
    type(w->edit(3), "1");
    EXPECT_EQ(w->findChild<QLabel *>("Label5")->text(), QStringLiteral("Sandėlis"));
    type(w->edit(4), "5");
    type(w->edit(5), "2");
    type(w->edit(6), "6");
    QTableWidget *g = w->productGrid();
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(g->currentColumn(), 0);
    typeCell(g, "100");
    EXPECT_EQ(g->currentColumn(), 2);  // the name skipped
    EXPECT_EQ(g->item(0, 1)->text(), "Pyragas");
    EXPECT_EQ(g->item(0, 5)->text(), "2.50");
    typeCell(g, "3");
    EXPECT_EQ(g->item(0, 4)->text(), "7.50");
    EXPECT_EQ(w->edit(7)->text(), "7.50");  // SUMA
    EXPECT_EQ(w->edit(8)->text(), "3.00");  // KIEKIS
    ASSERT_EQ(g->rowCount(), 2);  // a new line, its code next
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 0);
    // '+' in the code column: the recipe goods' pick list.
    QTest::keyClick(g, '+');
    QApplication::processEvents();
    // The pick list is one window shared by the program, not a child of the frame, so it is asked
    // for its state and hidden directly.
    EXPECT_TRUE(core::pickListWindow().isVisible());
    core::pickListWindow().hide();
    backToFrame();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    // A quantity of 0 and Enter remove the line.
    g->setCurrentCell(0, 2);
    typeCell(g, "0");
    // Removing the line also clears the total: 0.00, not the 7.50 from before.
    EXPECT_TRUE(w->model().lines.empty());
    EXPECT_EQ(w->edit(7)->text(), "0.00");
    g->setCurrentCell(0, 0);
    typeCell(g, "100");
    typeCell(g, "4");
    EXPECT_EQ(w->edit(7)->text(), "10.00");
    // The materials the recipe plans: 4 of a batch of 5 needing 4 of 11.
    w->pages()->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_EQ(w->materialGrid()->rowCount(), 1);
    EXPECT_EQ(w->materialGrid()->item(0, 1)->text(), "11");
    // 4 made / batch of 5 x 4 needed = 3.20 of material 11. The figure is a plan: the window's
    // label says that materials are not written off.
    EXPECT_EQ(w->materialGrid()->item(0, 4)->text(), "3.20");
    w->pages()->setCurrentIndex(0);
    press(core::ActionGerai);
    EXPECT_FALSE(w->model().modified());
    // The first stored purchase gets number 1, and that number is the key used to read the row
    // back.
    EXPECT_EQ(w->model().purchaseNumber(), 1);
    {
        // The header row repeats the lines' totals: Suma is 4 x 2.50 = 10.00 and ASuma the
        // quantity 4. The document number may be padded in its field, hence trimmed().
        const auto invoice = testsupport::FindRow(dataFolder(), L(ddf::pirkim1::table_), {1});
        ASSERT_TRUE(invoice.has_value());
        EXPECT_EQ(invoice->text("TFaktNr").trimmed(), "1");
        EXPECT_EQ(invoice->text("Gpoz"), "G");
        EXPECT_DOUBLE_EQ(invoice->number("Suma"), 10.00);
        EXPECT_DOUBLE_EQ(invoice->number("ASuma"), 4);
    }
    // "Spausdinti": the choice, its sort only for the materials; the editor waits.
    press(core::ActionSpausdinti);
    auto *choice = qobject_cast<production::TGSpForm1 *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(choice);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(choice->button(5)->isEnabled());
    QTest::mouseClick(choice->button(2), Qt::LeftButton, {}, QPoint(8, choice->button(2)->height() / 2));
    EXPECT_TRUE(choice->button(2)->isChecked());
    EXPECT_TRUE(choice->button(5)->isEnabled());
    // The report is described straight from the choice window, without a preview, so no hook has
    // to be set here.
    const core::PageDescription page = printforms::DescribeReport(choice->chosenReport());
    QStringList printed;
    for (const core::PageItem &item : page.page(0))
        if (item.kind == core::PageItem::Kind::Text) printed << item.text;
    EXPECT_TRUE(printed.contains("11  Miltai")) << printed.join(" | ").toStdString();
    EXPECT_TRUE(printed.contains("3.20"));
    // The editor is held disabled until the choice window is gone, so the deletion is sent before
    // isEnabled() is checked.
    press(core::ActionNutraukti);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(w->isEnabled());
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    QApplication::processEvents();
    press(core::ActionNutraukti);
    QApplication::processEvents();
    ASSERT_EQ(list->grid()->model()->rowCount(), 1);  // the list refreshed
    EXPECT_EQ(cellText(list, 0, 0), "1");
    EXPECT_EQ(cellText(list, 0, 6), "10.00");
    // The pick list was hidden, not deleted, and is no window of the area that TearDown closes, so
    // it is destroyed here.
    core::destroyPickListWindow();
}

// Ctrl+Insert in the document's product grid: the register's file read,
// its wrong codes listed, "Gerai" adds the sold products to the line
// (2 + 6 = 8), "Nutraukti" adds nothing; the document waits meanwhile.
TEST_F(ProductionWindows, TheRegistersSalesAreCarriedIntoTheDocumentByCtrlInsert) {
    addDocumentBasics();
    // Product 7 exists, but its group has Poz P, so the scan reports the code as wrong instead of
    // carrying it over.
    InsertRow(dataFolder(), L(ddf::Lentyna::table_), {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"Poz", "P"}});
    InsertRow(dataFolder(), L(ddf::prekes::table_), {{"PrKodas", 7}, {"PrPav", "Paslauga"}, {"LNr", 2}});
    QTemporaryDir files;
    const QString path = files.filePath("kasa.dbf");
    // 100 sums to 2 + 1 + 3 = 6. Code 101 is not among the goods, yet it does not appear with the
    // wrong codes, as its quantity of -1 is passed over.
    ASSERT_TRUE(testsupport::WriteDbf(path, {{"Code", 'N', 10}, {"Quantity", 'N', 12, 3}, {"Name", 'C', 30}},
                                      {{{100, 2, "Pyragas"}},
                                       {{100, 1, "Pyragas"}},
                                       {{100, 3, "Pyragas"}},
                                       {{7, 1, "Paslauga"}},
                                       {{101, -1, "Kita"}}}));
    auto *w = open<production::TGamDok2F>(core::OpenRequest(L("TGamDok2F")));
    ASSERT_TRUE(w);
    QTableWidget *g = w->productGrid();
    g->setCurrentCell(0, 0);
    // The line of 2 already in the document is what the transfer has to add to.
    typeCell(g, "100");
    typeCell(g, "2");
    // Used twice, once carrying the goods over and once cancelling. An ASSERT inside ends just
    // this lambda, so the checks after each call still run.
    const auto transfer = [&](bool carry) {
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert, Qt::ControlModifier);
        QApplication::processEvents();
        auto *source = qobject_cast<production::TGamDoKa *>(area->activeSubWindow()->widget());
        ASSERT_TRUE(source);
        EXPECT_FALSE(w->isEnabled());
        EXPECT_EQ(source->list()->currentItem()->text(), "Kasos DATECS MP-500T");
        // Replaces the file dialog, which would wait for a person, with the path of the file
        // written above.
        source->chooseFile = [&](const QString &) { return path; };
        source->list()->setFocus();
        // Enter on the register's line calls chooseFile and opens the second window with the file
        // read.
        QTest::keyClick(source->list(), Qt::Key_Return);
        QApplication::processEvents();
        auto *kasa = qobject_cast<production::TGamKasF *>(area->activeSubWindow()->widget());
        ASSERT_TRUE(kasa);
        EXPECT_EQ(kasa->windowTitle(), "Kasa.Prijungimas. " + path);
        ASSERT_EQ(kasa->wrongCodes()->count(), 1);
        EXPECT_EQ(kasa->wrongCodes()->item(0)->text(), "7");
        EXPECT_EQ(kasa->withoutRecipe()->count(), 0);
        press(carry ? core::ActionGerai : core::ActionNutraukti);
        // Deleting one window may post the deletion of the next, so a single round is not enough.
        for (int i = 0; i < 3; ++i) {  // the transfer window goes, then the source list
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        EXPECT_FALSE(openWindow<production::TGamKasF>());
        EXPECT_FALSE(openWindow<production::TGamDoKa>());
        EXPECT_TRUE(w->isEnabled());
    };
    transfer(true);
    ASSERT_EQ(w->model().lines.size(), 1u);
    // 2 typed + 6 sold = 8 in the one line of 100; no second line for the same product.
    EXPECT_DOUBLE_EQ(w->model().lines[0].PrKiekis, 8);
    EXPECT_EQ(g->item(0, 2)->text(), "8.00");
    EXPECT_TRUE(w->model().modified());
    // The cancelled run reads the same file, yet leaves 8; a carry by mistake would make it 14.
    transfer(false);
    EXPECT_DOUBLE_EQ(w->model().lines[0].PrKiekis, 8);
    prompter_.answers = {core::Answer::No};
}

// One window gives several printouts of the same purchase lines: short by product, grouped by
// goods group, and by receipt. The seeded figures let each total be checked by hand.
TEST_F(ProductionWindows, TheProducedGoodsListIsAskedForByKeysAndMouse) {
    // Receipt 1 of 2024.03.05 (purchase number 7): 2 x 10.00 and 3 x 12.00 of
    // product 100; receipt 2 the same day not confirmed.
    for (const auto &[nr, t] : {std::pair{1, "T"}, std::pair{2, ""}}) {
        // The unconfirmed receipt 2 gets the same two lines, so counting it by mistake would
        // double the totals to 10.00 and 112.00.
        InsertRow(dataFolder(), L(ddf::pirkim1::table_),
                  {{"FaktNr", nr}, {"FaktD", "2024.03.05"}, {"TFaktNr", "7"}, {"Gpoz", "G"}, {"TPoz", t}, {"PKodas", 2}});
        for (const auto &[line, price, qty] : {std::tuple{1, 10.0, 2.0}, std::tuple{2, 12.0, 3.0}})
            InsertRow(dataFolder(), L(ddf::pirkim2::table_),
                      {{"FaktNr", nr}, {"EilNr", line}, {"PrKodas", 100}, {"FaktD", "2024.03.05"}, {"PrKaina", price},
                       {"PrKiekis", qty}, {"PrSuma", price * qty}});
    }
    auto *w = open<production::TGamAt1>(core::OpenRequest(L("TGamAt1")));
    ASSERT_TRUE(w);
    QStringList printed;
    // printout takes the finished report in place of a preview; printed then holds the texts of
    // the last run, and is cleared before later runs so that their result is not taken from the
    // run before.
    w->printout = [&](printforms::BandedReport &r) { printed = production_test::printedTexts(r); };
    EXPECT_EQ(w->windowTitle(), "Ataskaitos.Pagamintos produkcijos sąrašas");
    EXPECT_EQ(QApplication::focusWidget(), w->Edit1);
    type(w->Edit1, "2024.03.01-2024.03.31");
    EXPECT_EQ(QApplication::focusWidget(), w->Edit2);
    type(w->Edit2, "100");
    EXPECT_EQ(QApplication::focusWidget(), w->Edit3);
    EXPECT_TRUE(w->TrumpBtn->isChecked());
    EXPECT_TRUE(w->PrekBtn->isChecked());
    EXPECT_FALSE(w->ComboBox1->isVisible());
    press(core::ActionGerai);
    // 2 x 10.00 + 3 x 12.00 = 56.00 for 5 pieces gives the average price 11.20 on the single line.
    EXPECT_TRUE(production_test::inOrder(printed, {"Prekės kodas  100", "100", "Pyragas", "11.20", "5.00", "56.00",
                                                   "Iš viso:", "5.00", "56.00"}))
        << printed.join(u'|').toStdString();

    // "Detaliai" by product offers the grouping; "Faktūros Nr" hides it again.
    // A radio button takes a click on its mark or text.
    const auto click = [](QRadioButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); };
    click(w->DetalBtn);
    EXPECT_FALSE(w->TrumpBtn->isChecked());
    EXPECT_TRUE(w->ComboBox1->isVisible());
    EXPECT_FALSE(w->ComboBox2->isVisible());
    w->ComboBox1->setFocus();
    QTest::keyClick(w->ComboBox1, Qt::Key_T);
    EXPECT_TRUE(w->ComboBox2->isVisible());
    EXPECT_TRUE(w->ComboBox3->isVisible());
    // Grouped: quantities by goods group, no prices by default.
    printed.clear();
    press(core::ActionGerai);
    EXPECT_TRUE(production_test::inOrder(printed, {"1  Medžiagos", "100  Pyragas", "2.00", "3.00",
                                                   "Iš viso pagal grupę:", "5.00"}))
        << printed.join(u'|').toStdString();
    EXPECT_FALSE(printed.contains("56.00"));
    click(w->FaktBtn);
    EXPECT_FALSE(w->ComboBox1->isVisible());
    // Hiding is not enough: the grouping has to fall back to Ne, or it would go on working unseen.
    EXPECT_EQ(w->ComboBox1->currentText(), "Ne");
    EXPECT_FALSE(w->ComboBox2->isVisible());
    printed.clear();
    press(core::ActionGerai);
    // 1-7 joins FaktNr 1 and TFaktNr 7, and 240305 is 2024.03.05 in short form. The total comes
    // twice, once for the receipt and once for the whole list.
    EXPECT_TRUE(production_test::inOrder(printed, {"1-7", "240305", "10.00", "2.00", "20.00", "1-7", "12.00", "3.00",
                                                   "36.00", "Iš viso:", "5.00", "56.00", "Iš viso:", "5.00", "56.00"}))
        << printed.join(u'|').toStdString();
    // An empty period is the day's.
    w->Edit1->clear();
    printed.clear();
    press(core::ActionGerai);
    EXPECT_EQ(w->Edit1->text(), core::today().toString("yyyy.MM.dd") + "-" + core::today().toString("yyyy.MM.dd"));
    // The receipt is from 2024.03.05, so a period of today leaves it out.
    EXPECT_FALSE(printed.contains("1-7"));
    press(core::ActionNutraukti);
    EXPECT_FALSE(openWindow<production::TGamAt1>());
}

// This list takes one product code, not a set or a range, so a text that is no whole number ends
// the run.
TEST_F(ProductionWindows, TheListWithoutWriteOffTakesSingleCodes) {
    InsertRow(dataFolder(), L(ddf::pirkim1::table_),
              {{"FaktNr", 1}, {"FaktD", "2024.03.05"}, {"TFaktNr", "7"}, {"Gpoz", "G"}, {"TPoz", "T"}, {"Suma", 20.0}});
    InsertRow(dataFolder(), L(ddf::pirkim2::table_),
              {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 100}, {"FaktD", "2024.03.05"}, {"PrKaina", 10.0}, {"PrKiekis", 2.0},
               {"PrSuma", 20.0}});
    auto *w = open<production::TGamAt4F>(core::OpenRequest(L("TGamAt4F")));
    ASSERT_TRUE(w);
    // This window has no such check box at all, while CheckBox1 exists but is hidden; hence
    // findChild() for one and isVisible() for the other.
    EXPECT_FALSE(w->findChild<QCheckBox *>("CheckBoxIsiminti"));
    EXPECT_FALSE(w->CheckBox1->isVisible());
    QStringList printed;
    w->printout = [&](printforms::BandedReport &r) { printed = production_test::printedTexts(r); };
    type(w->Edit1, "2024.03.01-2024.03.31");
    type(w->Edit2, "100");
    type(w->Edit3, "1");  // the product leaves the group out
    press(core::ActionGerai);
    EXPECT_TRUE(production_test::inOrder(printed, {"Pagaminta produkcija  2024.03.01 - 2024.03.31", "Prekės kodas  100",
                                                   "100", "Pyragas", "10.00", "2.00", "20.00", "Iš viso:", "20.00"}))
        << printed.join(u'|').toStdString();
    EXPECT_FALSE(printed.contains("Grupė  1"));
    // A code that is not a whole number stops with the conversion message.
    w->Edit2->setText("1a");
    printed.clear();
    // Emptied so that the count of 1 below covers this run alone.
    prompter_.asked.clear();
    press(core::ActionGerai);
    // Nothing may be printed once a code is refused; printed was cleared, so texts of the earlier
    // run cannot hide this.
    EXPECT_TRUE(printed.isEmpty());
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts()[0].contains("1a")) << prompter_.texts()[0].toStdString();
    press(core::ActionNutraukti);
    EXPECT_FALSE(openWindow<production::TGamAt4F>());
}

// The list is built from write-off lines, but the person asked for stands on the receipt behind
// them; both tables are therefore seeded with links to each other.
TEST_F(ProductionWindows, TheWrittenOffMaterialsListIsAskedForByKeysAndMouse) {
    // Write-off 1 of 2024.03.05 (receipt 7, made by 5): 1 x 4.00 and 3 x 5.00
    // of material 11 and 2 x 1.50 of 12 for product 100.
    InsertRow(dataFolder(), L(ddf::Atsnur1::table_),
              {{"Nr", 1}, {"Data", "2024.03.05"}, {"Tpoz", "T"}, {"Npoz", 3}, {"Pkodas", 2}, {"TfaktNr", "7"}});
    // Amounts are 4.00, 15.00 and 3.00: material 11 has two prices on purpose, so that the average
    // on the summed line differs from both.
    for (const auto &[line, code, qty, price] :
         {std::tuple{1, 11, 1.0, 4.0}, std::tuple{2, 11, 3.0, 5.0}, std::tuple{3, 12, 2.0, 1.5}})
        InsertRow(dataFolder(), L(ddf::atsnur2::table_),
                  {{"Nr", 1}, {"Data", "2024.03.05"}, {"EilNr", line}, {"Prkodas", code}, {"Prkiekis", qty},
                   {"PrKaina", price}, {"PrSuma", qty * price}, {"GamKod", 100}, {"FaktNr", 50}, {"FaktEilNr", line},
                   {"Dtipas", 1}});
    // Ties the receipt to write-off 1 through PFaktNr; DVieta 5 is the person the list is later
    // asked for.
    InsertRow(dataFolder(), L(ddf::pirkim1::table_),
              {{"FaktNr", 7}, {"FaktD", "2024.03.05"}, {"Gpoz", "G"}, {"TPoz", "T"}, {"PFaktNr", "1"}, {"DVieta", 5}});
    auto *w = open<production::TGamAt2>(core::OpenRequest(L("TGamAt2")));
    ASSERT_TRUE(w);
    QStringList printed;
    w->printout = [&](printforms::BandedReport &r) { printed = production_test::printedTexts(r); };
    EXPECT_EQ(w->windowTitle(), "Ataskaita.Nurašytos medžiagos");
    EXPECT_EQ(QApplication::focusWidget(), w->Edit1);
    type(w->Edit1, "2024.03.01-2024.03.31");
    EXPECT_EQ(w->Edit1->text(), "2024.03.01-2024.03.31");
    EXPECT_EQ(QApplication::focusWidget(), w->Edit2);
    // Enter in an empty edit moves on without a message, so these filters stay open.
    QTest::keyClick(w->Edit2, Qt::Key_Return);
    QTest::keyClick(w->Edit3, Qt::Key_Return);
    QTest::keyClick(w->Edit4, Qt::Key_Return);
    QTest::keyClick(w->Edit5, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->Edit6);
    type(w->Edit6, "5");
    EXPECT_TRUE(w->TrumpBtn->isChecked());
    EXPECT_TRUE(w->SortMaterial->isChecked());
    // The totals add up to 4 + 2 = 6.00 and 19.00 + 3.00 = 22.00.
    press(core::ActionGerai);
    // By material: 11 of 4 for 19.00 at 4.75, 12 of 2 for 3.00.
    EXPECT_TRUE(production_test::inOrder(printed, {"Nurašytų medžiagų sąrašas  2024.03.01-2024.03.31", "Asmuo:  5", "11",
                                                   "Miltai", "4.00", "4.75", "19.00", "12", "Cukrus", "2.00", "1.50",
                                                   "3.00", "Iš viso", "6.00", "22.00"}))
        << printed.join(u'|').toStdString();

    // "Detaliai" and "Faktūros Nr" by mouse: one group of the write-off.
    const auto click = [](QRadioButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); };
    click(w->DetalBtn);
    EXPECT_FALSE(w->TrumpBtn->isChecked());
    click(w->SortNumber);
    printed.clear();
    press(core::ActionGerai);
    EXPECT_TRUE(production_test::inOrder(printed, {"Medžiagų nurašymas už   2024.03.01-2024.03.31", "Asmuo :  5", "1",
                                                   "1-7", "240305", "11", "Miltai", "Iš viso:", "6.00", "22.00"}))
        << printed.join(u'|').toStdString();
    // One total for the single write-off and one for the whole list, equal here because there is
    // no second write-off.
    EXPECT_EQ(printed.count("Iš viso:"), 2);
    // Another person's write-offs: none.
    w->Edit6->setText("6");
    printed.clear();
    press(core::ActionGerai);
    EXPECT_FALSE(printed.contains("Miltai"));

    // "Ataskaitą į EXCEL": the sheet GamNuras, one row per material.
    w->Edit6->clear();
    core::companySettings().XLS_AUTOSAVE = 1;
    // The sheet is made from the filters as they stand, which is why person 6 was cleared above;
    // with it the sheet would have no materials.
    QTest::mouseClick(w->sbXLS, Qt::LeftButton);
    core::companySettings().XLS_AUTOSAVE = 0;
    // The workbook lands in the company's data folder under a name that begins with GAMNURAS; the
    // pattern finds it whatever follows, and exactly one may exist.
    const QFileInfoList files = QDir(dataFolder()).entryInfoList({L("GAMNURAS*.xlsx")});
    ASSERT_EQ(files.size(), 1) << prompter_.texts().join(u'\n').toStdString();
    {
        const testsupport::XlsxFile x(files[0].absoluteFilePath());
        ASSERT_TRUE(x.ok()) << x.error().toStdString();
        EXPECT_EQ(x.sheet(0).name, "GamNuras");
        EXPECT_EQ(x.sheet(0).cell(L("A1")).text, "Padalinys");
        EXPECT_EQ(x.sheet(0).cell(L("G1")).text, "Gaminio pavadinimas");
        // Row 2 is material 11 with 4.00 and 19.00, the same sums as the printout; G2 adds the
        // product it was used for. An empty A4 shows that no third row follows.
        EXPECT_EQ(x.sheet(0).cell(L("C2")).text, "11");
        EXPECT_EQ(x.sheet(0).cell(L("E2")).text, "4.00");
        EXPECT_EQ(x.sheet(0).cell(L("F2")).text, "19.00");
        EXPECT_EQ(x.sheet(0).cell(L("G2")).text, "Pyragas");
        EXPECT_EQ(x.sheet(0).cell(L("C3")).text, "12");
        EXPECT_TRUE(x.sheet(0).cell(L("A4")).text.isEmpty());
    }
    // Esc on a choice closes the window.
    w->DetalBtn->setFocus();
    QTest::keyClick(w->DetalBtn, Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(openWindow<production::TGamAt2>());
}

// This report multiplies receipts by the recipe stored with the document, not by write-offs, so no
// write-off is seeded.
TEST_F(ProductionWindows, TheConsumptionByAppliedRecipesIsAskedForByKeysAndMouse) {
    // Receipt 1 of document 10: 10 of product 100 whose stored recipe needs 2
    // of material 11 per 5 at 1.50.
    InsertRow(dataFolder(), L(ddf::pirkim1::table_),
              {{"FaktNr", 1}, {"FaktD", "2024.03.05"}, {"TFaktNr", "10"}, {"Gpoz", "G"}, {"TPoz", "T"}, {"IsKur", 1}});
    InsertRow(dataFolder(), L(ddf::pirkim2::table_),
              {{"FaktNr", 1}, {"EilNr", 1}, {"FaktD", "2024.03.05"}, {"PrKodas", 100}, {"PrKiekis", 10.0}});
    // Linked by document number 10 and date to the receipt, whose own FaktNr is 1. Need: 10 / 5 x
    // 2.0 = 4.00 of material 11, at 1.5 = 6.00.
    InsertRow(dataFolder(), L(ddf::Gamrecis::table_),
              {{"FaktNr", 10}, {"FaktD", "2024.03.05"}, {"GamPrKod", 100}, {"Poz", 0}, {"MedzKod", 11}, {"MedzKiek", 2.0},
               {"Kiekis", 5.0}, {"Plansavik", 1.5}});
    auto *w = open<production::TGamAt5F>(core::OpenRequest(L("TGamAt5F")));
    ASSERT_TRUE(w);
    QStringList printed;
    w->printout = [&](printforms::BandedReport &r) { printed = production_test::printedTexts(r); };
    EXPECT_EQ(w->windowTitle(), "Ataskaita.Nurašytos medžiagos.");
    // Edit3 starts disabled, and the Enter order has to skip it, or the focus would be stuck.
    EXPECT_FALSE(w->Edit3->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->Edit1);
    type(w->Edit1, "2024.03.01-2024.03.31");
    EXPECT_EQ(QApplication::focusWidget(), w->Edit2);
    type(w->Edit2, "11");
    EXPECT_EQ(QApplication::focusWidget(), w->Edit4);  // past the disabled group
    type(w->Edit4, "1");
    EXPECT_TRUE(w->TrumpBtn->isChecked());
    EXPECT_TRUE(w->PrekBtn->isChecked());
    press(core::ActionGerai);
    EXPECT_TRUE(production_test::inOrder(printed, {"Medžiagų nurašymai(detaliai)", "2024.03.01 - 2024.03.31", "11  Miltai",
                                                   "100  Pyragas  kg", "1.50", "4.00", "6.00", "Iš viso :", "6.00"}))
        << printed.join(u'|').toStdString();
    // "Detaliai" by product, by mouse: the receipt and its date on the row.
    const auto click = [](QRadioButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); };
    click(w->DetalBtn);
    click(w->Pagbtn);
    EXPECT_FALSE(w->TrumpBtn->isChecked());
    EXPECT_FALSE(w->PrekBtn->isChecked());
    printed.clear();
    press(core::ActionGerai);
    // 10.00 is the quantity made, 4.00 the material it took; the date is written short, 24.03.05.
    EXPECT_TRUE(production_test::inOrder(printed, {"100  Pyragas", "10.00", "1", "24.03.05", "11  Miltai  kg", "4.00",
                                                   "Iš viso pagal gaminį:"}))
        << printed.join(u'|').toStdString();
    // A period not of dates: "Bloga data!", nothing printed, back to the period.
    w->Edit1->setText("2024");
    printed.clear();
    prompter_.asked.clear();
    press(core::ActionGerai);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_THAT(prompter_.texts(), testing::Contains(QStringLiteral("Bloga data!")));
    EXPECT_EQ(QApplication::focusWidget(), w->Edit1);
    // A material code not a whole number: the conversion message.
    w->Edit1->setText("2024.03.01-2024.03.31");
    // The period was made good first, so that the code is the one thing left for Gerai to refuse.
    w->Edit2->setText("1a");
    prompter_.asked.clear();
    press(core::ActionGerai);
    EXPECT_TRUE(printed.isEmpty());
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts()[0].contains("1a")) << prompter_.texts()[0].toStdString();
    press(core::ActionNutraukti);
    EXPECT_FALSE(openWindow<production::TGamAt5F>());
}

// Each Gerai or final Enter builds a separate statement window. The test keeps two of them side by
// side to show that they do not share rows.
TEST_F(ProductionWindows, TheStatementIsAskedForByKeysAndEachWindowKeepsItsRows) {
    // 5 of material 11 at 2.00 and 10 at 2.30 bought before 2024.03.15; that
    // day write-off 1 of production (issued by 15) takes 5 at 2.00 and 3 at
    // 2.30, and its receipt gives 6 the 10 products at 1.69.
    for (const auto &[nr, date, g, writeOff, made, received] :
         {std::tuple{1, "2024.01.10", "", "", 0, 7}, std::tuple{2, "2024.02.05", "", "", 0, 7},
          std::tuple{3, "2024.03.15", "G", "1", 15, 6}})
        InsertRow(dataFolder(), L(ddf::pirkim1::table_),
                  {{"FaktNr", nr}, {"FaktD", date}, {"TPoz", "T"}, {"Gpoz", g}, {"PFaktNr", writeOff}, {"DVieta", made},
                   {"Matats", received}});
    // Purchases of 11 come to 5 x 2.0 + 10 x 2.3 = 33.00 for 15, and the write-off below to 5 x
    // 2.0 + 3 x 2.3 = 16.90 for 8.
    for (const auto &[nr, code, qty, price] :
         {std::tuple{1, 11, 5.0, 2.0}, std::tuple{2, 11, 10.0, 2.3}, std::tuple{3, 100, 10.0, 1.69}})
        InsertRow(dataFolder(), L(ddf::pirkim2::table_),
                  {{"FaktNr", nr}, {"EilNr", 1}, {"PrKodas", code}, {"PrKiekis", qty}, {"PrKaina", price},
                   {"PrSuma", qty * price}});
    InsertRow(dataFolder(), L(ddf::Atsnur1::table_), {{"Nr", 1}, {"Data", "2024.03.15"}, {"Tpoz", "T"}, {"Npoz", 3}});
    InsertRow(dataFolder(), L(ddf::asmenys::table_), {{"Kodas", 15}, {"Pava", "Jonas"}});
    for (const auto &[line, qty, price] : {std::tuple{1, 5.0, 2.0}, std::tuple{2, 3.0, 2.3}})
        InsertRow(dataFolder(), L(ddf::atsnur2::table_),
                  {{"Nr", 1}, {"Data", "2024.03.15"}, {"EilNr", line}, {"Prkodas", 11}, {"Prkiekis", qty},
                   {"PrKaina", price}, {"PrSuma", qty * price}});
    auto *w = open<production::TfGamApyskUzkl>(core::OpenRequest(L("TfGamApyskUzkl")));
    ASSERT_TRUE(w);
    std::vector<QWidget *> shown;
    // Catches each report window as it is shown. The pointers are the test's way to reach them,
    // and it deletes the windows itself at the end.
    w->reportShown = [&](QWidget *report) { shown.push_back(report); };
    EXPECT_EQ(w->windowTitle(), "Gamybinė apyskaita");
    EXPECT_EQ(w->Edit1->text(), core::today().toString("yyyy.MM.dd"));
    EXPECT_EQ(QApplication::focusWidget(), w->Edit1);
    // Today is already filled in, so it is selected before the typing; the short form 240315 is
    // then spelled out as 2024.03.15.
    w->Edit1->selectAll();
    type(w->Edit1, "240315");
    EXPECT_EQ(w->Edit1->text(), "2024.03.15");
    EXPECT_EQ(QApplication::focusWidget(), w->EditAsmuo);
    type(w->EditAsmuo, "15");
    for (QLineEdit *e : {w->EditPadalinys, w->EditAsmuo2, w->EditPreke}) {
        EXPECT_EQ(QApplication::focusWidget(), e);
        QTest::keyClick(e, Qt::Key_Return);
    }
    EXPECT_EQ(QApplication::focusWidget(), w->EditGrupe);
    QTest::keyClick(w->EditGrupe, Qt::Key_Return);  // Enter in "Grupė" opens the statement
    ASSERT_EQ(shown.size(), 1u);
    auto *first = qobject_cast<production::TfGamApysk *>(shown[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), "Gamybinė apyskaita - 2024.03.15");
    EXPECT_EQ(first->LabelAsmuo->text(), "Atskaitingas asmuo:15  Jonas");
    EXPECT_TRUE(first->LabelAsmuoS->text().isEmpty());
    const auto text = [](production::TfGamApysk *s, int row, int column) {
        return s->grid()->model()->index(row, column).data().toString();
    };
    // 15 (33.00) held, 8 (16.90) issued, 7 (16.10) left at 2.20; the product is
    // not 15's.
    ASSERT_EQ(first->grid()->model()->rowCount(), 2);
    // 33.00 / 15 = 2.20 is the price, 15.00 the quantity held, 8.00 for 16.9 the issue, and 33.0 -
    // 16.9 = 16.1 what is left.
    EXPECT_EQ(text(first, 0, 0), "11");
    EXPECT_EQ(text(first, 0, 3), "2.20");
    EXPECT_EQ(text(first, 0, 4), "15.00");
    EXPECT_EQ(text(first, 0, 8), "8.00");
    EXPECT_EQ(text(first, 0, 9), "16.9");
    EXPECT_EQ(text(first, 0, 11), "16.1");
    EXPECT_EQ(text(first, 1, 1), "     Iš viso:");
    // A second statement, of the receiving person, beside the first.
    w->EditAsmuo->setText("6");
    press(core::ActionGerai);
    ASSERT_EQ(shown.size(), 2u);
    auto *second = qobject_cast<production::TfGamApysk *>(shown[1]);
    ASSERT_TRUE(second);
    // Two goods and the total line. 25.00 left in all is 15 of material 11 and 10 of product 100,
    // since the write-off was not issued by 6.
    ASSERT_EQ(second->grid()->model()->rowCount(), 3);
    EXPECT_EQ(text(second, 1, 0), "100");
    EXPECT_EQ(text(second, 1, 3), "1.69");
    EXPECT_EQ(text(second, 2, 10), "25.00");
    // The first window still has its two rows after the second was built, so the rows belong to
    // the window and not to a common table.
    EXPECT_EQ(first->rows().size(), 2u);
    // Each window's Excel sheet is its own.
    core::companySettings().XLS_AUTOSAVE = 1;
    // Taken from the first window while the second is open; material 11 followed straight by the
    // total proves whose rows went in.
    QTest::mouseClick(first->sbXLS, Qt::LeftButton);
    core::companySettings().XLS_AUTOSAVE = 0;
    const QFileInfoList files = QDir(dataFolder()).entryInfoList({L("GamApysk*.xlsx")});
    ASSERT_EQ(files.size(), 1) << prompter_.texts().join(u'\n').toStdString();
    {
        const testsupport::XlsxFile x(files[0].absoluteFilePath());
        ASSERT_TRUE(x.ok()) << x.error().toStdString();
        EXPECT_EQ(x.sheet(0).name, "Gamybine apyskaita");
        EXPECT_EQ(x.sheet(0).cell(L("B2")).text, "Gamybinė apyskaita - 2024.03.15");
        EXPECT_EQ(x.sheet(0).cell(L("A5")).text, "11");
        EXPECT_EQ(x.sheet(0).cell(L("B6")).text, "     Iš viso:");
        EXPECT_TRUE(x.sheet(0).cell(L("A7")).text.isEmpty());
    }
    // Deletes the collected reports directly; the query window must survive this, as the next
    // check shows.
    for (QWidget *s : shown) delete s;
    // Only "Gerai" is the query window's; it stays open until closed.
    EXPECT_TRUE(openWindow<production::TfGamApyskUzkl>());
    EXPECT_FALSE(toolbar->button(core::ActionNutraukti)->isEnabled());
}

// The account lines of the stored recipe are scaled by what was made, and the test makes sure that
// an ordinary purchase with the same TFaktNr is not taken for production.
TEST_F(ProductionWindows, CostsReportByKeysGroupedByProductDetailedPrintedAndSheet) {
    const QString f = dataFolder();
    InsertRow(f, L(ddf::SASK::table_), {{"BSASK", "6110"}, {"SAPAV", QString::fromUtf8("Darbo užmokestis")}});
    // Document 7 made 10 of 100; purchase 22 of the same day is no production
    // though its supplier number is 7.
    for (const auto &[nr, g, qty, sum] : {std::tuple{21, "G", 10.0, 16.9}, std::tuple{22, "", 20.0, 30.0}}) {
        // The two receipts share date and TFaktNr and differ in Gpoz, so a lookup by number alone
        // would take in the 20 pieces of the purchase as well and cost 9.00 instead of 3.00.
        InsertRow(f, L(ddf::pirkim1::table_),
                  {{"FaktNr", nr}, {"TFaktNr", "7"}, {"FaktD", "2024.03.10"}, {"Gpoz", g}, {"TPoz", "T"},
                   {"Matats", 5}, {"PKodas", 2}, {"IsKur", 1}});
        InsertRow(f, L(ddf::pirkim2::table_),
                  {{"FaktNr", nr}, {"EilNr", 1}, {"FaktD", "2024.03.10"}, {"PrKodas", 100}, {"PrKiekis", qty},
                   {"PrSuma", sum}});
    }
    // 1.50 of account 6110 for a batch of 5.
    InsertRow(f, L(ddf::Gamrecis::table_),
              {{"FaktNr", 7}, {"FaktD", "2024.03.10"}, {"GamPrKod", 100}, {"Poz", 1}, {"Sask", "6110"},
               {"MedzKiek", 1.5}, {"Kiekis", 5}});
    auto *w = open<production::TfGamybosIslUzkl>(core::OpenRequest(L("TfGamybosIslUzkl")));
    ASSERT_TRUE(w);
    std::vector<QWidget *> shown;
    w->reportShown = [&](QWidget *report) { shown.push_back(report); };
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Gamybos išlaidos"));
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "");
    EXPECT_EQ(w->RadioGroupForma->checkedId(), 0);
    EXPECT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());
    EXPECT_FALSE(toolbar->action(core::ActionSpausdinti)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->EditLaikotarpis);
    type(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::mouseClick(w->RadioGroupForma->button(1), Qt::LeftButton);  // "Detali"
    EXPECT_EQ(w->EditLaikotarpis->text(), "2024.03.01-2024.03.31");
    // The focus had gone to the next edit when the period was entered, and the click on the choice
    // must not take it away, or the first check here fails.
    for (QLineEdit *e : {w->EditPadal, w->EditPadalinys, w->EditPreke, w->EditAsmuo}) {
        EXPECT_EQ(QApplication::focusWidget(), e);
        QTest::keyClick(e, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), w->ComboBoxGrupavimas);
    // The list starts on a blank entry; two presses of Down reach Gaminys.
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Down);
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Down);
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "Gaminys");
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->EditGrupe);
    QTest::keyClick(w->EditGrupe, Qt::Key_Return);  // Enter in "Grupė" runs the report
    ASSERT_EQ(shown.size(), 1u);
    auto *report = qobject_cast<production::TfGamybosIslAtask *>(shown[0]);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->windowTitle(), QString::fromUtf8("Gamybos išlaidos"));
    EXPECT_EQ(report->Label1->text(), "Ataskaitinis laikotarpis:2024.03.01-2024.03.31");
    EXPECT_TRUE(report->Label2->text().isEmpty());
    EXPECT_TRUE(report->LabelAsmuo->text().isEmpty());
    const QAbstractItemModel *m = report->grid()->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Kodas");
    // Five rows are expected: the product with quantity and amount, its document, the account, a
    // sum without a label, and the grand total. The lower ones carry costs alone, so their
    // quantity stays blank.
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << m->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    // The product's purchase lines of the period (10 + 20, 16.90 + 30.00); 1.50
    // x 10 / 5 = 3.00 from the production receipt only.
    EXPECT_THAT(rows, testing::ElementsAre("100|Pyragas|30.00|46.90", "2024.03.10|7||3.00",
                                           QString::fromUtf8("6110|Darbo užmokestis||3.00"), "|||3.00",
                                           QString::fromUtf8("|Iš viso:||3.00")));

    // Spausdinti() takes the path of a PDF in the test's work folder and returns the description
    // of what it printed, so the text is checked without reading the file.
    const core::PageDescription printed = report->Spausdinti(QDir(work_.path()).filePath(L("costs.pdf")));
    ASSERT_EQ(printed.pageCount(), 1);
    QStringList texts;
    // A star in front marks bold text, so the heading's weight is compared along with its words.
    for (const core::PageItem &i : printed.page(0))
        if (i.kind == core::PageItem::Kind::Text) texts << (i.bold ? QStringLiteral("*") : QString()) + i.text;
    // Figures padded on the left to nine characters.
    const auto pad = [](const char *figure) { return core::PadNumberLeft(L(figure), 9); };
    EXPECT_TRUE(production_test::inOrder(
        texts, {L("Lapas 1"), QString::fromUtf8("*Gamybos išlaidos"), L("Ataskaitinis laikotarpis:2024.03.01-2024.03.31"),
                L("Kodas"), L("Pavadinimas"), L("Kiekis"), L("Suma"), L("100"), L("Pyragas"), pad("30.00"),
                pad("46.90"), L("2024.03.10"), L("7"), pad("3.00"), L("6110"), QString::fromUtf8("Darbo užmokestis"),
                pad("3.00"), pad("3.00"), QString::fromUtf8("Iš viso:"), pad("3.00")}))
        << texts.join(u'\n').toStdString();

    core::companySettings().XLS_AUTOSAVE = 1;
    QTest::mouseClick(report->sbXLS, Qt::LeftButton);
    core::companySettings().XLS_AUTOSAVE = 0;
    const QFileInfoList files = QDir(dataFolder()).entryInfoList({L("GAMYBISL*.xlsx")});
    ASSERT_EQ(files.size(), 1) << prompter_.texts().join(u'\n').toStdString();
    {
        const testsupport::XlsxFile x(files[0].absoluteFilePath());
        ASSERT_TRUE(x.ok()) << x.error().toStdString();
        EXPECT_EQ(x.sheet(0).name, "Gamybos islaidos");
        EXPECT_EQ(x.sheet(0).cell(L("B1")).text, QString::fromUtf8("Gamybos išlaidos"));
        EXPECT_EQ(x.sheet(0).cell(L("A2")).text, "Ataskaitinis laikotarpis:2024.03.01-2024.03.31");
        // Row 4 holds the column titles, so the five report rows take rows 5 to 9: the total is in
        // B9 and A10 is empty.
        EXPECT_EQ(x.sheet(0).cell(L("C4")).text, "Kiekis");
        EXPECT_EQ(x.sheet(0).cell(L("A5")).text, "100");
        EXPECT_EQ(x.sheet(0).cell(L("A6")).text, "2024.03.10");
        EXPECT_EQ(x.sheet(0).cell(L("B9")).text, QString::fromUtf8("Iš viso:"));
        EXPECT_TRUE(x.sheet(0).cell(L("A10")).text.isEmpty());
    }
    // Pictures for looking at, made when COSTS_GRAB is set; its value is the beginning of the file
    // names, not a folder.
    if (!qEnvironmentVariableIsEmpty("COSTS_GRAB")) {
        w->grab().save(qEnvironmentVariable("COSTS_GRAB") + L("-query.png"));
        report->resize(660, 300);
        report->grab().save(qEnvironmentVariable("COSTS_GRAB") + L("-report.png"));
    }
    for (QWidget *s : shown) delete s;
    EXPECT_TRUE(openWindow<production::TfGamybosIslUzkl>());
}

}  // namespace production_windows_test
