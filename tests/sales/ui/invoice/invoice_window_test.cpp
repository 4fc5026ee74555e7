/*
 * Opens the sales invoice window on a few hand-written rows and drives it with keys and clicks,
 * then checks the widgets, the line model, the toolbar state and the questions asked. Table rows
 * and company settings go in before the window is opened, either on a stored number or for a new
 * invoice. Typed keys reach the cell editor through the focus widget, the grid commits them to the
 * line model, and the invoice is marked changed. The settings, the form registry and the pick list
 * are shared by the process, so tests that register forms or open the list clear them again.
 */
#include "sales/invoice_fixture.h"
#include "sales/ui/invoice_window_steps.h"

#include "core/open_request.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "platform/ini/ini_file.h"
#include "support/table_rows.h"
#include "sales/invoice/line_grid_model.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/line_grids.h"
#include "sales/ui/sales_module.h"
#include "sales/open_requests.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest/QTest>

namespace {

using sales::TPardavimas;
using LF = sales::LineField;

// Two invoices serve the tests: number 1 is open and has one line, 3 x 2.00 = 6.00; number 2 is
// posted and has no lines, so stepping to it shows both the lock and an empty grid.
class InvoiceWindow : public salestest::InvoiceFixture {
protected:
    // This override replaces the base SetUp, so the base has to be called, and first, before rows
    // are added to its tables.
    void SetUp() override {
        InvoiceFixture::SetUp();
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}});
        addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Vienas"}});
        // TPoz "T" together with BuhPoz makes this the posted invoice: its window ticks Box1 and
        // locks the edits.
        addInvoice(2, {{"TpKodas", 6}, {"TPav", "UAB Du"}, {"TPoz", "T"}, {"BuhPoz", true}});
        addRow("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 2}, {"PrKiekis", 3}, {"PrSuma", 6}});
    }
    // Returns the window unshown and owned by the caller, hence no deletion on close. Tests that
    // work through the focus must still show and activate it.
    std::unique_ptr<TPardavimas> open(int number) {
        core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
        r.DocumentToOpen = number;
        r.ListIndexFields = "FaktNr";
        auto w = std::make_unique<TPardavimas>(r);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
};

TEST_F(InvoiceWindow, CarriesTheSystemNamesAndShowsTheInvoice) {
    // Sets the decimals of quantities, so the stored 3 is expected as "3.000" below.
    core::companySettings().company.Pr_Kiek = 3;
    auto w = open(1);
    // Looked up by object name and not through the members, so a changed object name fails here
    // even though the code still compiles.
    for (const char *name : {"Edit1", "Box1", "Box4", "SBtn1", "SBtn2", "SBtn3", "SBtn4", "SBtn5", "Panel1",
                             "EditKasosNr", "TabbedNote"})
        EXPECT_NE(w->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    QStringList pages;
    for (int i = 0; i < w->TabbedNote->count(); ++i) pages << w->TabbedNote->tabText(i);
    // The order counts as well as the titles: other tests here choose pages by index.
    EXPECT_EQ(pages, (QStringList{"Prekės", "P2", "P3", "P4", "PP", "Svoris", "Sąskaitos", "Avansai", "Kita",
                                  "Važtaraštis"}));
    EXPECT_EQ(w->Edit1->text(), "1");
    EXPECT_EQ(w->EditPirkejoPav->text(), "UAB Vienas");
    EXPECT_TRUE(w->Edit1->isReadOnly());
    EXPECT_EQ(w->LinesGrid[0]->model()->rowCount(), 1);
    EXPECT_EQ(w->LinesGrid[0]->displayText(0, LF::Pavadinimas), "Varžtas");
    EXPECT_EQ(w->LinesGrid[0]->displayText(0, LF::Kiekis), "3.000");  // quantity decimals
    EXPECT_EQ(w->LinesGrid[0]->displayText(0, LF::Kaina), "2.00");
    EXPECT_TRUE(w->LinesGrid[0]->isColumnHidden(int(LF::Proc)));  // per cent hidden on the first page
    w->TabbedNote->setCurrentIndex(2);
    EXPECT_FALSE(w->LinesGrid[2]->isColumnHidden(int(LF::Proc)));
    // Loading an invoice is no edit, so the save button must still be hidden.
    EXPECT_TRUE(w->SBtn5->isHidden());
    EXPECT_EQ(w->recordFormName(), "Pardavimas");
    const QString sign = core::companySettings().currencySign;
    // With an empty sign the titles would be compared with a bare "Kaina " and the loop would
    // prove nothing about the currency.
    ASSERT_FALSE(sign.isEmpty());
    for (sales::LineGridView *g : {w->LinesGrid[0], w->LinesGrid[3], w->ProfitGrid, w->WeightGrid}) {
        EXPECT_EQ(g->model()->headerData(int(LF::Kaina), Qt::Horizontal).toString(), "Kaina " + sign);
        EXPECT_EQ(g->model()->headerData(int(LF::Suma), Qt::Horizontal).toString(), "Suma " + sign);
    }
    EXPECT_EQ(w->LinesGrid[0]->model()->headerData(int(LF::Kiekis), Qt::Horizontal).toString(), "Kiekis");
}

TEST_F(InvoiceWindow, TheSixLinePagesShowTheirLayoutsOverOneModel) {
    // Brings the IStraipsnis column into the goods layout; the check after the loop makes sure it
    // really came.
    core::companySettings().IslaiduStraipsniai = true;
    auto w = open(1);
    // The options are copied from the window's own settings, so the expected columns are worked
    // out under the same conditions as the shown ones.
    sales::GridOptions o;
    o.expenseItemsShown = w->settings().IslaiduStraipsniai;
    o.contractColumnShown = w->settings().contractColumnShown;
    o.costColumnShown = w->settings().costColumnShown;
    const sales::GridLayout layouts[] = {sales::GridLayout::Goods, sales::GridLayout::P2, sales::GridLayout::P3,
                                         sales::GridLayout::P4, sales::GridLayout::Profit, sales::GridLayout::Weight};
    // Must stay in step with layouts: entry i of one is compared with entry i of the other.
    sales::LineGridView *views[] = {w->LinesGrid[0], w->LinesGrid[1], w->LinesGrid[2],
                                    w->LinesGrid[3], w->ProfitGrid,    w->WeightGrid};
    for (int i = 0; i < 6; ++i) {
        QList<LF> expect;
        for (const sales::GridColumn &c : sales::LayoutColumns(layouts[i], o)) expect << c.field;
        EXPECT_EQ(views[i]->shownFields(), expect) << i;
        EXPECT_EQ(views[i]->model(), w->lineModel()) << i;
        // The shared model has a column for every field and a page differs only in what it hides,
        // so each field is checked both ways: listed and shown, or unlisted and hidden.
        for (int c = 0; c < int(LF::Count); ++c) EXPECT_EQ(views[i]->isColumnHidden(c), !expect.contains(LF(c))) << i;
    }
    EXPECT_TRUE(w->LinesGrid[0]->shownFields().contains(LF::IStraipsnis));
    // The currency-signed titles fit their columns.
    const QString price = w->lineModel()->headerData(int(LF::Kaina), Qt::Horizontal).toString();
    // Strictly wider than the text, since a title exactly as wide as its column would leave no
    // room for the header's margins.
    EXPECT_GT(w->LinesGrid[0]->columnWidth(int(LF::Kaina)),
              w->LinesGrid[0]->horizontalHeader()->fontMetrics().horizontalAdvance(price));
    EXPECT_EQ(w->ProfitGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Paging through the invoices shows each one's lines.
    w->SBtn3->click();
    // Invoice 2 has no lines, so a count of 1 here would mean the rows of invoice 1 were left
    // behind.
    EXPECT_EQ(w->lineModel()->rowCount(), 0);
    w->SBtn1->click();
    EXPECT_EQ(w->lineModel()->rowCount(), 1);
}

TEST_F(InvoiceWindow, LinesTypedInTheGridRecomputeAndMarkTheInvoiceChanged) {
    core::companySettings().company.Pr_Kiek = 3;
    auto w = open(1);
    // The line's own computation is tested elsewhere; here: that leaving the cell runs it.
    int recomputed = 0;
    w->model().services.recalcLine = [&](const sales::InvoiceHeader &, sales::LineRow &l) {
        ++recomputed;
        l.Suma = l.Kiekis * l.Kaina;
        return true;
    };
    w->show();
    // Without an active window QApplication::focusWidget() would not give the cell editor the test
    // needs.
    QApplication::setActiveWindow(w.get());
    sales::LineGridView *g = w->LinesGrid[0];
    w->TabbedNote->setCurrentIndex(0);
    g->setFocus();
    QTest::keyRelease(g, Qt::Key_Shift);  // the release that came with the focus
    // Entering a cell opens its editor, as in a data grid, with the number as the company shows it.
    g->setCurrentIndex(w->lineModel()->index(0, int(LF::Kiekis)));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "3.000");
    QTest::keyClick(editor, Qt::Key_5);  // replaces the selected text
    EXPECT_EQ(editor->text(), "5");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits on a queued call
    QTest::keyRelease(g, Qt::Key_Return);  // the editor is gone: the grid sees the release
    EXPECT_DOUBLE_EQ(w->model().lines().at(0).Kiekis, 5);
    // Exactly one: Enter both commits the cell and moves the focus away, and the two together must
    // not compute the line twice.
    EXPECT_EQ(recomputed, 1);
    // 5 x 2.00 = 10; the label and the cell below must show this new sum, not the stored 6.00.
    EXPECT_DOUBLE_EQ(w->model().lines().at(0).Suma, 10);
    EXPECT_EQ(g->displayText(0, LF::Suma), "10.00");
    EXPECT_TRUE(w->model().changed);
    EXPECT_FALSE(w->SBtn5->isHidden());
    EXPECT_TRUE(w->TotalLabel->text().startsWith("Suma: 10.00")) << w->TotalLabel->text().toStdString();
    // Enter walked on from the quantity.
    EXPECT_EQ(g->currentIndex().column(), int(LF::Kaina));

    // A posted invoice's grids take nothing.
    w->SBtn3->click();
    EXPECT_TRUE(w->lineModel()->state.readOnly);
    EXPECT_FALSE(g->canReceivePick());
}

TEST_F(InvoiceWindow, PickerKeysOpenTheSharedPickListAndThePickFillsTheLine) {
    addRow("pvm.db", {{"PVMKod", 2}, {"Koment", "Lengvata"}});
    auto w = open(1);
    w->show();
    sales::LineGridView *g = w->LinesGrid[0];
    g->setCurrentIndex(w->lineModel()->index(0, int(LF::Pvm)));
    // Sent to the grid itself; the second half of the test sends the same key to an open editor,
    // which is the other way it can arrive.
    QTest::keyClick(g, Qt::Key_Plus);
    // The kind tells which list was opened: 12 from the Pvm column here, 4 from IStraipsnis below.
    // The target is the grid that will receive the pick.
    EXPECT_EQ(core::pickListWindow().kind(), 12);
    EXPECT_EQ(core::pickListWindow().target(), g);
    core::pickListWindow().hide();
    EXPECT_EQ(w->model().lines().at(0).Pvm, 0);  // the key itself typed nothing
    // Hands over a value without choosing it in the list; it goes into the grid's current cell, so
    // the index set above matters.
    core::PutPickedValue(g, "2");
    EXPECT_EQ(w->model().lines().at(0).Pvm, 2);
    EXPECT_TRUE(w->model().changed);

    // The open cell editor passes the picker key to the grid and keeps its text.
    QApplication::setActiveWindow(w.get());
    g->setFocus();
    g->setCurrentIndex(w->lineModel()->index(0, int(LF::IStraipsnis)));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Plus);
    EXPECT_EQ(core::pickListWindow().kind(), 4);
    // An empty text shows that the editor passed the key on and did not type it.
    EXPECT_EQ(editor->text(), "");
    core::pickListWindow().hide();
    core::PutPickedValue(g, "6110");
    EXPECT_EQ(w->model().lines().at(0).Istraipsnis, "6110");
    // Moving away closes the editor, which was empty when the list opened; committing that old
    // text would wipe out the picked 6110.
    g->setCurrentIndex(w->lineModel()->index(0, int(LF::Fondas)));  // leaving commits nothing stale
    EXPECT_EQ(w->model().lines().at(0).Istraipsnis, "6110");
    // The shared list still has this test's grid as its target, so it is taken down while the grid
    // is alive.
    core::destroyPickListWindow();
}

TEST_F(InvoiceWindow, StepsWithTheBottomButtonsAndShowsPostedReadOnly) {
    auto w = open(1);
    w->SBtn3->click();
    EXPECT_EQ(w->Edit1->text(), "2");
    EXPECT_TRUE(w->Box1->isChecked());
    EXPECT_TRUE(w->EditKomentaras->isReadOnly());
    // 0 means the panel's delete is switched off, as it must be for a posted invoice.
    EXPECT_EQ(w->toolbarState()[core::ActionPasalinti], 0);
    w->SBtn1->click();
    EXPECT_EQ(w->Edit1->text(), "1");
    w->SBtn2->click();  // already the first
    EXPECT_EQ(w->Edit1->text(), "1");
    // The lock follows the invoice shown: after the posted one, an open invoice has to become
    // editable again.
    EXPECT_FALSE(w->EditKomentaras->isReadOnly());
}

TEST_F(InvoiceWindow, APostedInvoiceLocksThePageEditsButTheBuyerDepartment) {
    auto w = open(2);
    ASSERT_TRUE(w->Box1->isChecked());
    // One list for both checks, so the very edits found locked on invoice 2 are the ones that must
    // be free on invoice 1.
    const auto pageEdits = [&] {
        return QList<QLineEdit *>{w->EditKasosNr,   w->EditCekisNr, w->AgentasEdit, w->EditRusisU,
                                  w->EditAkcizoKodas, w->EditMatAts, w->EditAuto,  w->VairuotEdit,
                                  w->EditPakrovimas, w->EditIskrovimas};
    };
    for (QLineEdit *e : pageEdits()) EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    // The one edit a posted invoice takes, and the print-only cargo lines.
    for (QLineEdit *e : {w->EditPirkPadal, w->EditKrovinys1, w->EditKrovinys2})
        EXPECT_FALSE(e->isReadOnly()) << e->objectName().toStdString();
    // An editable combo box types into an inner line edit, so the lock has to be looked for there.
    EXPECT_FALSE(w->CarrierCombo->lineEdit()->isReadOnly());
    w->SBtn1->click();
    ASSERT_EQ(w->Edit1->text(), "1");
    for (QLineEdit *e : pageEdits()) EXPECT_FALSE(e->isReadOnly()) << e->objectName().toStdString();
}

TEST_F(InvoiceWindow, TheBottomPanelShowsTheCurrencyAmountForOneEuro) {
    // The amount shown is the unit count divided by the rate, with five decimals: 1 / 0.289620 =
    // 3.45280 and 100 / 0.5 = 200.00000. A zero in either place counts as 1, so an empty rate
    // never becomes the divisor.
    const struct {
        double rate;
        int units;
        const char *shown;
    } cases[] = {
        {1, 1, "1.00000"},
        {0.289620, 1, "3.45280"},     // one euro buys 3.4528 of the currency
        {0.5, 100, "200.00000"},      // a rate given for 100 units
        {0.25, 0, "4.00000"},         // no unit count stored: one unit
        {0, 1, "1.00000"},            // no rate stored: read as the base rate
    };
    // Starts above the fixture's invoices 1 and 2; each case then gets a number of its own.
    int number = 10;
    for (const auto &c : cases) {
        addInvoice(number, {{"TpKodas", 5}, {"VKodas", 2}, {"Vkursas", c.rate}, {"Vkiekis", c.units}});
        auto w = open(number++);
        EXPECT_EQ(w->EditValKiekis->text(), c.shown) << c.rate << " " << c.units;
        EXPECT_TRUE(w->EditValKiekis->isReadOnly());
    }
}

TEST_F(InvoiceWindow, AnEditShowsTheSaveButtonAndClosingAsksQuestion2) {
    auto w = open(1);
    w->show();
    QTest::keyClicks(w->EditKomentaras, "x");
    EXPECT_TRUE(w->model().changed);
    EXPECT_FALSE(w->SBtn5->isHidden());
    EXPECT_EQ(w->toolbarState()[core::ActionGerai], 1);
    // Cancel must keep the window open with its edit, which is why close() returns false and can
    // be tried again with another answer.
    prompter_.answers = {core::Answer::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(prompter_.texts(), QStringList{"Dokumentas buvo pakeistas. Ar išsaugoti?"});
    // "No" closes without saving, so the edit is given up.
    prompter_.answers = {core::Answer::No};
    EXPECT_TRUE(w->close());
}

TEST_F(InvoiceWindow, EnterMovesOnAndTabSkipsTheEditsTheSettingsName) {
    // The two settings work in opposite senses: Mterminas switched on takes EditMterm out of the
    // Tab order, while AntkainNuolaida switched off takes out EditAntkainis. Both are set before
    // the window is opened.
    core::companySettings().Mterminas = true;
    core::companySettings().AntkainNuolaida = false;
    auto w = open(1);
    w->show();
    QApplication::setActiveWindow(w.get());
    // ClickFocus leaves the edit reachable with the mouse but not with Tab; EditKontaktas, which
    // neither setting names, keeps StrongFocus.
    EXPECT_EQ(w->EditMterm->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(w->EditAntkainis->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(w->EditKontaktas->focusPolicy(), Qt::StrongFocus);
    w->EditPirkejas->setFocus();
    QTest::keyClick(w->EditPirkejas, Qt::Key_Return);
    // Does not fix which edit comes next, only that Enter left this one and did not stop at the
    // skipped one.
    EXPECT_NE(QApplication::focusWidget(), w->EditPirkejas);
    EXPECT_NE(QApplication::focusWidget(), w->EditMterm);
}

TEST_F(InvoiceWindow, NewInvoiceFromTheToolbar) {
    // The last number kept here and the highest stored invoice are both 2, so the new invoice is
    // expected to be 3.
    addRow("PARDSASK.DB", {{"Faktnr", 2}});
    auto w = open(1);
    w->recordNew();
    EXPECT_TRUE(w->model().isNew);
    EXPECT_EQ(w->Edit1->text(), "3");
    // The number may be typed only while the invoice is new; a stored one shows it read-only.
    EXPECT_FALSE(w->Edit1->isReadOnly());
    EXPECT_EQ(w->EditData->text(), "2024.03.05");
    EXPECT_EQ(w->LinesGrid[0]->model()->rowCount(), 0);
    EXPECT_EQ(w->windowTitle(), "Pardavimo faktūra - nauja");
}

// Records what the grid keys ask the registry to open.
struct OpenedWindows {
    // Copies in the order of opening, so a test can check both how many windows were asked for and
    // with what values.
    std::vector<core::OpenRequest> requests;
    // Owns the blank widgets given out in place of real windows; callers receive bare pointers
    // that are good only while this object lives.
    std::vector<std::unique_ptr<QWidget>> windows;
    // Each factory captures this object, so it has to outlive every window that may still open a
    // form.
    explicit OpenedWindows(const QStringList &names) {
        for (const QString &name : names)
            core::FormRegistry::instance().registerForm(name, core::FormKind::F,
                                                        [this](const core::OpenRequest &r, QMdiArea *) {
                                                            requests.push_back(r);
                                                            windows.push_back(std::make_unique<QWidget>());
                                                            return windows.back().get();
                                                        });
    }
    // The registry is shared and its factories point back at this object, so they have to go
    // before it does.
    ~OpenedWindows() { core::FormRegistry::instance().clearFactories(); }
};

TEST_F(InvoiceWindow, CtrlDeleteAsksAndDeletesTheCurrentLineEvenFromItsEditor) {
    auto w = open(1);
    w->show();
    QApplication::setActiveWindow(w.get());
    sales::LineGridView *g = w->LinesGrid[0];
    g->setFocus();
    QTest::keyRelease(g, Qt::Key_Shift);
    // Adds an empty second line, so that after the delete one can tell which of the two was
    // removed.
    w->lineModel()->appendNewLine();
    ASSERT_EQ(w->model().lines().size(), 2);

    prompter_.answers = {core::Answer::No};
    g->setCurrentIndex(w->lineModel()->index(0, int(LF::Kodas)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    // After "No" both lines remain, and the question was asked just once.
    EXPECT_EQ(w->model().lines().size(), 2);
    EXPECT_EQ(prompter_.asked.size(), 1u);

    // From the open cell editor: the editor's text does not come back.
    prompter_.answers = {core::Answer::Yes};
    g->setCurrentIndex(w->lineModel()->index(0, int(LF::Kiekis)));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // A line edit would take Ctrl+Delete itself and erase a word, so the key has to be caught
    // before that and reach the grid.
    QTest::keyClick(editor, Qt::Key_Delete, Qt::ControlModifier);
    // Runs whatever the closing editor has queued; a late commit into the line that moved up would
    // show in the checks below.
    QCoreApplication::processEvents();
    ASSERT_EQ(w->model().lines().size(), 1);
    EXPECT_EQ(w->model().lines().at(0).Kodas, 0);  // the appended line stays
    EXPECT_EQ(w->lineModel()->rowCount(), 1);
    EXPECT_TRUE(w->model().changed);
    EXPECT_FALSE(w->SBtn5->isHidden());

    // A posted invoice deletes nothing and asks nothing.
    auto posted = open(2);
    posted->show();
    sales::LineGridView *pg = posted->LinesGrid[0];
    pg->setCurrentIndex(posted->lineModel()->index(0, int(LF::Kodas)));
    // The prompter keeps its earlier questions, so the count is compared before and after and not
    // with zero.
    const size_t asked = prompter_.asked.size();
    QTest::keyClick(pg, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prompter_.asked.size(), asked);
}

TEST_F(InvoiceWindow, KeypadPlusOpensThePriceChooserAndTheDepartmentListCtrlInsertTheTransfer) {
    // Declared before the window, so it is destroyed after it and the factories stay valid for as
    // long as the window can call them.
    OpenedWindows opened({QStringLiteral("TPoFPasir"), QStringLiteral("TPradInsDlg")});
    auto w = open(1);
    w->show();
    QApplication::setActiveWindow(w.get());
    sales::LineGridView *g = w->LinesGrid[0];
    g->setFocus();
    QTest::keyRelease(g, Qt::Key_Shift);

    g->setCurrentIndex(w->lineModel()->index(0, int(LF::Kaina)));
    // The modifier marks the key as the keypad's; without it the same key is the main keyboard's
    // plus, tried further down.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(opened.requests.size(), 1u);
    EXPECT_EQ(opened.requests[0].className, "TPoFPasir");
    // The request carries the line's goods code, 10, not the invoice number.
    EXPECT_EQ(opened.requests[0].DocumentToOpen, 10);
    EXPECT_DOUBLE_EQ(w->model().lines().at(0).Kaina, 0);  // until the chosen price comes back
    EXPECT_TRUE(w->model().changed);

    // The main keyboard's '+' is typed into the price as before.
    g->setCurrentIndex(w->lineModel()->index(0, int(LF::Kodas)));
    g->setCurrentIndex(w->lineModel()->index(0, int(LF::Kaina)));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Plus);
    EXPECT_EQ(opened.requests.size(), 1u);
    EXPECT_EQ(editor->text(), "+");
    // Drops the typed plus, so it is not committed as a price when the test moves on.
    QTest::keyClick(editor, Qt::Key_Escape);

    g->setCurrentIndex(w->lineModel()->index(0, int(LF::Pkodas)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    // From the Pkodas column the keypad plus opens list 16 and no further form, so the request
    // count stays at one until Ctrl+Insert.
    EXPECT_EQ(core::pickListWindow().kind(), 16);
    EXPECT_EQ(core::pickListWindow().target(), g);
    core::pickListWindow().hide();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(opened.requests.size(), 2u);
    EXPECT_EQ(opened.requests[1].className, "TPradInsDlg");
    core::destroyPickListWindow();
}

// Without KoreguotiKaina a line's price is the program's: the goods card's,
// the price chooser's. Its cell opens no editor and ignores what is typed.
TEST_F(InvoiceWindow, ThePriceIsTypedOnlyWhenPricesMayBeCorrected) {
    addRow("prekes.db", {{"PrKodas", 11}, {"PrPav", "Veržlė"}, {"Vienet", "vnt"}, {"RKaina", 2.5}});
    struct Case {
        bool adjust;
        // All sums are for 3 pieces. With the right, the typed prices count: 3 x 5 = 15 and 3 x 7
        // = 21. Without it the program's own prices stay: 3 x 2.50 = 7.50 and 3 x 2.60 = 7.80.
        double typed, typedSum;    // after "5" typed over the goods price (3 pieces)
        double chosen, chosenSum;  // after "7" typed over the chooser's 2.60
    } cases[] = {{true, 5, 15, 7, 21}, {false, 2.5, 7.5, 2.6, 7.8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.adjust);
        // Made anew for each case, so the request count starts from zero and the factories of the
        // case before are gone.
        OpenedWindows opened({QStringLiteral("TPoFPasir")});
        core::companySettings().KoreguotiKaina = c.adjust;
        core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
        r.NewRecordRequested = 1;
        auto w = std::make_unique<TPardavimas>(r);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::setActiveWindow(w.get());
        sales::LineGridView *g = w->LinesGrid[0];
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
        // Each Enter closes one editor and moves to the next cell, so the focus widget is asked
        // for again every time.
        for (const char *typed : {"11", "3"}) {  // goods code, quantity
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        ASSERT_EQ(g->currentIndex().column(), int(LF::Kaina));
        EXPECT_DOUBLE_EQ(w->model().lines().at(0).Kaina, 2.5);  // the goods price, written by the program
        // With the right, the focus is in a line edit; without it the cell opens none and the keys
        // below go to whatever holds the focus.
        EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr, c.adjust);
        QTest::keyClicks(QApplication::focusWidget(), "5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(w->model().lines().at(0).Kaina, c.typed);
        EXPECT_DOUBLE_EQ(w->model().lines().at(0).Suma, c.typedSum);
        EXPECT_EQ(w->lineModel()->rowCount(), 1);  // no other line was searched for or begun

        // The chooser clears the price and writes the chosen one either way.
        g->setFocus();
        g->setCurrentIndex(w->lineModel()->index(0, int(LF::Kaina)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
        ASSERT_EQ(opened.requests.size(), 1u);
        EXPECT_DOUBLE_EQ(w->model().lines().at(0).Kaina, 0);
        // Plays the price chooser's answer: the values travel inside an open request, and reopen()
        // hands them to the window already open instead of making a new one.
        core::OpenRequest chosen(QString::fromLatin1(sales::kInvoiceWindowClass));
        sales::InvoiceRequest values;
        // The flag says that a price was chosen; the amount is in the next field.
        values.SalePriceChosen = true;
        values.ChosenSalePrice = 2.6;
        chosen.carry(values);
        w->reopen(chosen);
        EXPECT_DOUBLE_EQ(w->model().lines().at(0).Kaina, 2.6);
        EXPECT_EQ(g->displayText(0, LF::Kaina), "2.60");
        // And the price is locked again after it.
        g->setFocus();
        g->setCurrentIndex(w->lineModel()->index(0, int(LF::Kaina)));
        QTest::keyClicks(QApplication::focusWidget(), "7");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(w->model().lines().at(0).Kaina, c.chosen);
        EXPECT_DOUBLE_EQ(w->model().lines().at(0).Suma, c.chosenSum);
    }
}

// A stored price finer than the company's two price decimals: a quantity
// typed recomputes the line at the rounded price, 4 x 2.00 = 8.00, and
// writes that rounded price back only when prices may be corrected.
TEST_F(InvoiceWindow, TheRecomputeRoundsThePriceOnTheLineOnlyWhenPricesMayBeCorrected) {
    core::companySettings().company.Pard_Kain = 2;
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pard2.db", {1, 1}, {{"Kaina", 2.004}}));
    for (const bool adjust : {true, false}) {
        SCOPED_TRACE(adjust);
        core::companySettings().KoreguotiKaina = adjust;
        auto w = salestest::showInvoiceWindow(1);
        sales::LineGridView *g = w->LinesGrid[0];
        g->setFocus();
        g->setCurrentIndex(w->lineModel()->index(0, int(LF::Kiekis)));
        QTest::keyClicks(QApplication::focusWidget(), "4");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // The unrounded price would give 4 x 2.004 = 8.016, so exactly 8 shows that the rounded
        // one was used in both cases.
        EXPECT_DOUBLE_EQ(w->model().lines().at(0).Suma, 8);
        EXPECT_DOUBLE_EQ(w->model().lines().at(0).Kaina, adjust ? 2 : 2.004);
        // Closing without a save leaves 2.004 in the table for the second case.
        w->model().changed = false;
        w->close();
    }
}

// A contract's goods typed in by its number bring the contract's price,
// with KoreguotiKaina or without it; without it the price then takes no
// typing.
TEST_F(InvoiceWindow, AContractsLinesWriteTheirPriceTypedOverOnlyWithTheRight) {
    // Written before the window opens; the check on EditSutartis below stops the test if the
    // contract number cannot be typed.
    ini::IniFile(pdbPath()).writeString("SUTARTYS", "PARDAVIME", "1");
    addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Vienas"}});
    // The contract's head and its goods row carry the same PirkPard, Numeris and Pakeitimas; its
    // client is buyer 5, added above.
    addRow("sutart1.db", {{"PirkPard", 0}, {"Numeris", 9}, {"Pakeitimas", "1"}, {"Paskutinis", true},
                          {"Klientas", 5}, {"Data", "2024.01.01"}, {"SutNumeris", "S-9"}});
    // 4 x 2.50 = 10.00. The goods card was added without a price, so the 2.50 in the grid can come
    // only from here.
    addRow("sutart3.db", {{"PirkPard", 0}, {"Numeris", 9}, {"Pakeitimas", "1"}, {"EilNr", 1}, {"PrKodas", 10},
                          {"Kiekis", 4}, {"Kaina", 2.5}, {"Suma", 10}, {"Proc", 0}});
    for (const bool adjust : {true, false}) {
        SCOPED_TRACE(adjust);
        core::companySettings().KoreguotiKaina = adjust;
        auto w = salestest::showInvoiceWindow(0);
        ASSERT_TRUE(w->EditSutartis->isVisible());
        w->EditSutartis->setFocus();
        QTest::keyClicks(w->EditSutartis, "9");
        // Tab leaves the edit, and it is on leaving that the typed number brings in the contract's
        // goods.
        QTest::keyClick(w->EditSutartis, Qt::Key_Tab);
        QCoreApplication::processEvents();
        sales::LineGridView *g = w->LinesGrid[0];
        ASSERT_EQ(w->lineModel()->rowCount(), 1) << prompter_.texts().join('\n').toStdString();
        EXPECT_EQ(g->displayText(0, LF::Kaina), "2.50");
        EXPECT_EQ(g->displayText(0, LF::Suma), "10.00");
        EXPECT_EQ(salestest::typeOverPrice(*w, 0, "5"), adjust ? "5.00" : "2.50");
        // The imported line is thrown away unsaved, so the second case opens without a question
        // and without leftovers.
        w->model().changed = false;
        w->close();
    }
}

TEST_F(InvoiceWindow, APrintLanguageShowsTheNameAndUnitInItInstead) {
    addRow("PrekesPavad.db", {{"Preke", 10}, {"Kalba", 3}, {"Pavadinimas", "Schraube"}, {"Mvienetai", "St"}});
    auto w = open(1);
    w->show();
    sales::LineGridView *g = w->LinesGrid[0];
    // Positions 1 and 2 after the first column are the name and the unit; the same two places are
    // read after each change of language.
    EXPECT_EQ(g->shownFields().mid(1, 2), (QList<LF>{LF::Pavadinimas, LF::Vnt}));
    w->EditKalba->setText("3");
    // setText moves no focus, so the handler that runs on leaving the edit is called by hand,
    // after the text is in.
    w->Edit15Exit();
    // The translated columns stand in the very places of the usual ones: they replace them and are
    // not added at the end.
    EXPECT_EQ(g->shownFields().mid(1, 2), (QList<LF>{LF::PavKitaKalba, LF::VntKitaKalba}));
    EXPECT_FALSE(g->isColumnHidden(int(LF::PavKitaKalba)));
    EXPECT_TRUE(g->isColumnHidden(int(LF::Pavadinimas)));
    EXPECT_EQ(g->displayText(0, LF::PavKitaKalba), "Schraube");
    EXPECT_EQ(g->displayText(0, LF::VntKitaKalba), "St");
    EXPECT_EQ(w->LinesGrid[2]->shownFields().at(1), LF::PavKitaKalba);  // page P3 alike
    // 0 stands for no print language and has to bring the usual name and unit back.
    w->EditKalba->setText("0");
    w->Edit15Exit();
    EXPECT_EQ(g->shownFields().mid(1, 2), (QList<LF>{LF::Pavadinimas, LF::Vnt}));
}

TEST_F(InvoiceWindow, ModuleRegistersTheWindow) {
    sales::SalesModule module;
    // Only the registration is tested: the factory must be known under the class name that open
    // requests use, and no window is made.
    module.registerWindows(core::FormRegistry::instance());
    EXPECT_TRUE(core::FormRegistry::instance().hasFactory("TPardavimas"));
}

TEST_F(InvoiceWindow, RegisterReceiptModeHidesTheHeaderAndTakesPricesWithVat) {
    {
        // The plain invoice at the end proposes document number 6, one above this 5, while the
        // receipt proposes none.
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "param.db", {106}, {{"Lauk2", "5"}}));
    }
    core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
    r.NewRecordRequested = 1;
    // The receipt mode travels with the request, carried inside it, and is not a setting of the
    // company.
    sales::InvoiceRequest receipt;
    receipt.CashReceiptFlag = 1;
    r.carry(receipt);
    TPardavimas w(r);
    // The window lives on the stack, so Qt must never delete it on close.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(w.Panel1->isHidden());
    EXPECT_FALSE(w.ReceiptButton->isHidden());
    EXPECT_TRUE(w.PardKainaSuPVM->isChecked());
    EXPECT_TRUE(w.model().isNew);
    EXPECT_TRUE(w.EditDokNr->text().isEmpty());  // no document number proposed without the header

    core::OpenRequest plain(QString::fromLatin1(sales::kInvoiceWindowClass));
    plain.NewRecordRequested = 1;
    // Opened while the receipt window still exists, to show that its mode does not leak into the
    // next invoice: the header is back and prices are without VAT.
    TPardavimas next(plain);
    next.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(next.Panel1->isHidden());
    EXPECT_FALSE(next.PardKainaSuPVM->isChecked());
    EXPECT_EQ(next.EditDokNr->text(), "6");
}

}  // namespace
