// The purchase bill, the purchase return and the purchase prepayment windows
// as a person uses them: keys into the edits and the grids, the confirm box
// clicked, "Gerai" on the record toolbar, the document opened again and
// deleted.
#include "purchases/purchase_fixture.h"

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/sort_grid.h"
#include "printforms/printing.h"
#include "purchases/ui/return_windows.h"
#include "support/printing_windows.h"
#include "support/recalc_check.h"
#include "support/window_lookup.h"
#include "stock/open_requests.h"
#include "support/xlsx_reader.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

namespace {

// Drives the purchase windows by real key presses and clicks, then reads the result from the
// widgets, the window's model and the tables. A test opens a window with open(), fills it with
// type(), typeCell() and click(), and runs toolbar commands through trigger(). They act on the
// window opened last, because open() makes it the active one. Most tests then open the stored
// document in a second window, to show that it is read back from the tables rather than kept in
// the first window.
class PurchaseReturnWindows : public purchasetest::PurchaseFixture {
protected:
    // The base fixture comes first, since addRow() writes to the data it sets up. The return term
    // GR has type "G". The last step waits for the window to be active: without that
    // QApplication::focusWidget() is null and typeCell() has no editor to send keys to. A fatal
    // failure here keeps the test body from running.
    void SetUp() override {
        PurchaseFixture::SetUp();
        addRow("Mter.db", {{"Kodas", "GR"}, {"Pavad", "Grąžinimas"}, {"Tipas", "G"}});
        purchases::registerReturnWindows(core::FormRegistry::instance());
        host_ = std::make_unique<QMainWindow>();
        area_ = new QMdiArea(host_.get());
        host_->setCentralWidget(area_);
        toolbar_ = new core::RecordToolbar(host_.get(), area_);
        host_->show();
        host_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    }
    // The factories go first, among them any that a test registered with references to its own
    // locals. The host window is destroyed next, with every document window inside it, before the
    // base fixture takes its data down.
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        host_.reset();
        PurchaseFixture::TearDown();
    }
    // Document 0 asks for a new record, any other number opens that stored document. The window is
    // built directly, not through the form registry, so the typed pointer comes back without a
    // cast. The MDI area owns it, and callers must not delete it.
    template <typename W>
    W *open(const char *cls, int document = 0) {
        core::OpenRequest r(QString::fromLatin1(cls));
        if (document == 0) r.NewRecordRequested = 1;
        r.DocumentToOpen = document;
        auto *w = new W(r);
        QMdiSubWindow *sub = area_->addSubWindow(w);
        sub->show();
        area_->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        return w;
    }
    // Return ends the entry, as when a person leaves the field. The keys are added to what the
    // edit already holds, so a test that wants to replace a value has to select it first.
    static void type(QWidget *w, const QString &text) {
        w->setFocus();
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The first character goes to the grid, which opens the cell's editor and gives it the focus;
    // the rest and Return go to that editor. "100" is sent as "1" to the grid and "00" to the
    // editor. The row must exist already, and the text must not be empty or no editor opens.
    static void typeCell(core::RowsGridView *grid, int row, int column, const QString &text) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        QTest::keyClicks(grid, text.left(1));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The click lands 6 pixels from the left edge because a check box or radio button reacts only
    // on its mark and label; the centre of a wide one may miss both.
    static void click(QWidget *w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        QCoreApplication::processEvents();
    }
    // The worked example's invoice 15 stored and booked.
    void saveWorkedExample() {
        // Goes through the model alone, with no window, so a return test starts from a booked
        // invoice without depending on another window. The ASSERT leaves only this helper, which
        // is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        purchases::PurchaseInvoiceModel m;
        typeWorkedExample(m);
        m.ClickBookBox(true);
        m.answers = answers_.answering();
        ASSERT_TRUE(m.Uzrasyti(m.answers));
    }
    // A disabled action ignores trigger() silently, so the state is checked first and the failure
    // names the command. A failure returns from this helper only; the test itself goes on.
    void trigger(core::RecordAction a) {
        ASSERT_TRUE(toolbar_->action(a)->isEnabled()) << a;
        toolbar_->action(a)->trigger();
        QCoreApplication::processEvents();
    }

    // Owns the area and the toolbar as Qt children, so the two raw pointers below are good only
    // until TearDown() resets it.
    std::unique_ptr<QMainWindow> host_;
    QMdiArea *area_ = nullptr;
    core::RecordToolbar *toolbar_ = nullptr;
};

TEST_F(PurchaseReturnWindows, ABillTypedSavedShownAgainAndDeleted) {
    auto *w = open<purchases::TPirkFakt>("TPirkFakt");
    type(w->Edit4, "100");
    EXPECT_EQ(w->Label5->text(), "UAB Tiekėjas");
    type(w->Edit8, "S-1");
    // A new document's grid has no row to type into; one is appended and the model reloaded before
    // typeCell() can address row 0.
    w->Grid->setFocus();
    w->Grid->appendRow();
    w->Grid->rowsModel()->reload();
    typeCell(w->Grid, 0, 0, "6000");
    typeCell(w->Grid, 0, 3, "100");
    typeCell(w->Grid, 0, 4, "1");  // Pvm
    EXPECT_EQ(w->Edit12->text().trimmed(), "121.00");
    // Confirming before the save is what makes "Gerai" post the bill to the ledger as well as
    // store it.
    click(w->Box1);
    EXPECT_TRUE(w->model().confirmed);
    trigger(core::ActionGerai);
    ASSERT_FALSE(w->model().changed) << prompter_.texts().join(u'\n').toStdString();
    const int bill = w->model().number;
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", bill), "Suma"), 121.00);
    // The entries balance: 100.00 for the expense and 21.00 VAT against -121.00 owed to the
    // supplier.
    EXPECT_EQ(ledgerNet(bill), (QMap<QString, double>{{"6000", 100.00}, {"2441", 21.00}, {"4430", -121.00}}));

    auto *shown = open<purchases::TPirkFakt>("TPirkFakt", bill);
    EXPECT_EQ(shown->Edit12->text().trimmed(), "121.00");
    EXPECT_TRUE(shown->Box1->isChecked());
    // A posted bill is not deleted: its command is off.
    EXPECT_FALSE(toolbar_->action(core::ActionPasalinti)->isEnabled());
    click(shown->Box1);

    // The deletion is tried on a second bill, which is never confirmed and so keeps its delete
    // command enabled.
    auto *other = open<purchases::TPirkFakt>("TPirkFakt");
    type(other->Edit4, "100");
    other->Grid->setFocus();
    other->Grid->appendRow();
    other->Grid->rowsModel()->reload();
    typeCell(other->Grid, 0, 0, "6000");
    typeCell(other->Grid, 0, 3, "10");
    trigger(core::ActionGerai);
    const int second = other->model().number;
    auto *again = open<purchases::TPirkFakt>("TPirkFakt", second);
    // The answer is queued before the command runs, since the question is asked and answered
    // inside trigger().
    prompter_.answers.push_back(core::Answer::Yes);
    trigger(core::ActionPasalinti);
    EXPECT_EQ(count("pirknyg1.db", eq("FaktNr", second)), 0);
    Q_UNUSED(again);
}

TEST_F(PurchaseReturnWindows, AReturnByInvoiceTypedSavedShownAgainAndDeleted) {
    ASSERT_NO_FATAL_FAILURE(saveWorkedExample());
    auto *w = open<purchases::TfPirkgraz>("TfPirkgraz");
    EXPECT_TRUE(w->ByInvoice->isChecked());
    type(w->EditTiek, "100");
    // The supplier is typed before the invoice; the invoice number then brings in its lines, so no
    // row is appended by hand here.
    type(w->EditFakt, "15");
    ASSERT_EQ(w->Grid->model()->rowCount(), 1);
    typeCell(w->Grid, 0, 5, "4");  // Graž.kiekis
    // 4 returned at 2.00 make 8.00, and 21% VAT of 1.68 brings it to 9.68.
    EXPECT_EQ(w->EditBendra->text().trimmed(), "9.68");
    click(w->Box1);
    trigger(core::ActionGerai);
    ASSERT_FALSE(w->model().isNew) << prompter_.texts().join(u'\n').toStdString();
    const int returnNumber = w->model().number;
    // Book row 1 belongs to the invoice being returned. The return is set off against it by its
    // full 9.68, and deleting the return must bring that back to 0.
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 1), "ASuma"), 9.68);

    auto *shown = open<purchases::TfPirkgraz>("TfPirkgraz", returnNumber);
    EXPECT_TRUE(shown->Box1->isChecked());
    // The way of returning is chosen for a new return only; a stored one keeps its own.
    EXPECT_FALSE(shown->ByInvoice->isEnabled());
    prompter_.answers.push_back(core::Answer::Yes);
    // Unlike a posted bill, a confirmed return can be deleted directly: trigger() fails if the
    // command is off.
    trigger(core::ActionPasalinti);
    EXPECT_EQ(count("pirkim1.db", eq("FaktNr", returnNumber)), 0);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", 1), "ASuma"), 0);
}

// A save that a check stops leaves the box "Patvirtinti" ticked: the closed
// period refuses, and once it is open "Gerai" stores the return confirmed
// with its lot, book row and operation. A number 0 typed is refused.
TEST_F(PurchaseReturnWindows, AStoppedSaveLeavesTheReturnConfirmedForTheNextGerai) {
    ASSERT_NO_FATAL_FAILURE(saveWorkedExample());
    auto *w = open<purchases::TfPirkgraz>("TfPirkgraz");
    const QString proposed = w->EditNr->text();
    w->EditNr->setFocus();
    // Selects the proposed number so that "0" replaces it instead of being added to its end.
    QTest::keyClick(w->EditNr, Qt::Key_A, Qt::ControlModifier);
    type(w->EditNr, "0");
    EXPECT_TRUE(prompter_.texts().contains("Klaidingas numeris ( gali būti tik skaičiai ): 0"))
        << prompter_.texts().join(u'\n').toStdString();
    // The refused entry is undone and the proposed number is back, so the later save still has a
    // valid one.
    EXPECT_EQ(w->EditNr->text(), proposed);
    type(w->EditTiek, "100");
    type(w->EditFakt, "15");
    ASSERT_EQ(w->Grid->model()->rowCount(), 1);
    typeCell(w->Grid, 0, 5, "4");  // Graž.kiekis
    click(w->Box1);
    ASSERT_TRUE(w->Box1->isChecked());
    // A snapshot of the tables, compared after the refused save to show that nothing was written,
    // not even in part.
    const QStringList before = tables();
    core::companySettings().company.Uzdata = QStringLiteral("2024.03.31");
    // Earlier messages are dropped so that the text found below comes from this save.
    prompter_.asked.clear();
    trigger(core::ActionGerai);
    EXPECT_TRUE(prompter_.texts().contains("Operacijų žurnalas uždarytas iki: 2024.03.31"))
        << prompter_.texts().join(u'\n').toStdString();
    EXPECT_TRUE(w->model().isNew);
    EXPECT_TRUE(w->Box1->isChecked());
    EXPECT_EQ(tables(), before);

    core::companySettings().company.Uzdata.clear();
    // Nothing is typed or ticked again between the two saves; the window must have kept all that
    // the first one needed.
    trigger(core::ActionGerai);
    ASSERT_FALSE(w->model().isNew) << prompter_.texts().join(u'\n').toStdString();
    EXPECT_TRUE(w->Box1->isChecked());
    const int returnNumber = w->model().number;
    EXPECT_EQ(text("pirkim1.db", eq("FaktNr", returnNumber), "TPoz"), "T");
    // The 4 returned pieces are issued from invoice 15's own lot.
    EXPECT_DOUBLE_EQ(number("PrekJud.db", both(eq("Dnum", 15), eq("Dtipas", 1)), "PardKie"), 4);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", w->model().bookNumber), "Suma"), 9.68);
    // The purchase entries with their signs turned: the debt falls by 9.68, stock by 4 x 2.00 =
    // 8.00 and VAT by 1.68, which again add up to zero.
    EXPECT_EQ(ledgerNet(w->model().bookNumber),
              (QMap<QString, double>{{"4430", 9.68}, {"2040", -8.00}, {"2441", -1.68}}));
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
}

// "Suformuoti važtaraštį" hands the waybill card the return as it stands
// (kind 2, its number, supplier and returned quantities), saved or not.
TEST_F(PurchaseReturnWindows, TheWaybillButtonHandsTheOpenReturnOver) {
    ASSERT_NO_FATAL_FAILURE(saveWorkedExample());
    std::vector<core::OpenRequest> opened;
    // Takes the place of the waybill card: it keeps the request and returns no window, so the test
    // can look at what was handed over.
    core::FormRegistry::instance().registerForm("TfVaztarastis", core::FormKind::F,
                                                [&opened](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                                                    opened.push_back(r);
                                                    return nullptr;
                                                });
    auto *w = open<purchases::TfPirkgraz>("TfPirkgraz");
    ASSERT_EQ(w->WaybillButton->text(), "Suformuoti važtaraštį");
    type(w->EditTiek, "100");
    type(w->EditFakt, "15");
    typeCell(w->Grid, 0, 5, "4");  // Graž.kiekis
    // Saves a picture of the window only when the variable is set; the checks don't depend on it.
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS")) w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + "/TfPirkgraz.png");
    const QString number = w->EditNr->text();
    w->EditNr->clear();
    click(w->WaybillButton);
    EXPECT_TRUE(opened.empty());  // no number: nothing
    w->EditNr->setText(number);
    QTest::mouseClick(w->WaybillButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].RequestedWindowKind, 2);
    EXPECT_EQ(opened[0].DocumentToOpen, number.toInt());
    const auto *p = opened[0].payloadAs<stock::WaybillRequest>();
    ASSERT_NE(p, nullptr);
    // The goods go back, so the supplier is the receiver on the waybill.
    EXPECT_EQ(p->receiver, 100);
    EXPECT_EQ(p->receiverName, "UAB Tiekėjas");
    ASSERT_EQ(p->lines.size(), 1u);
    EXPECT_DOUBLE_EQ(p->lines[0].Kiekis, 4);
    EXPECT_EQ(count("pirkim1.db", eq("FaktNr", number.toInt())), 0);  // nothing saved by it
}

TEST_F(PurchaseReturnWindows, APrepaymentInvoiceTypedAndSaved) {
    auto *w = open<purchases::TPirkUzsa>("TPirkUzsa");
    type(w->Edit3, "100");
    type(w->Edit4, "IS-9");
    w->Grid->setFocus();
    w->Grid->appendRow();
    w->Grid->rowsModel()->reload();
    // Only the code and the quantity are typed; the price comes from the item.
    typeCell(w->Grid, 0, 0, "10");
    typeCell(w->Grid, 0, 3, "5");
    // Without VAT on prepayments the price takes the VAT in: 2.00 x 1.21.
    EXPECT_EQ(w->Edit8->text().trimmed(), "12.10");
    trigger(core::ActionGerai);
    ASSERT_FALSE(w->model().isNew) << prompter_.texts().join(u'\n').toStdString();
    const int prepayment = w->model().number;
    EXPECT_EQ(text("Pirkuz1.db", eq("Faktnr", prepayment), "Tfaktnr"), "IS-9");

    auto *shown = open<purchases::TPirkUzsa>("TPirkUzsa", prepayment);
    EXPECT_EQ(shown->Edit4->text().trimmed(), "IS-9");
    EXPECT_EQ(shown->Edit8->text().trimmed(), "12.10");
    prompter_.answers.push_back(core::Answer::Yes);
    trigger(core::ActionPasalinti);
    EXPECT_EQ(count("Pirkuz1.db", eq("Faktnr", prepayment)), 0);
    // The header and the lines are in separate tables, and the deletion must clear both.
    EXPECT_EQ(count("Pirkuz2.db", eq("Faktnr", prepayment)), 0);
}

// FIFO chosen on the radio group: the code, price and returned quantity typed
// into a new row; 12 use up the lot of invoice 15 (10 at 2.00) and take 2 of
// invoice 16's (at 2.40). Deleted from the toolbar, both lots get them back.
TEST_F(PurchaseReturnWindows, AFifoReturnTypedSavedShownAgainAndDeleted) {
    ASSERT_NO_FATAL_FAILURE(saveWorkedExample());
    // Invoice 16 is written straight to the tables: a header and an untouched lot of 10 at 2.40,
    // which FIFO must reach only after invoice 15's lot is used up.
    addRow("pirkim1.db", {{"FaktNr", 16}, {"FaktD", "2024.03.02"}, {"TpKodas", 100}, {"TPoz", "T"}});
    addRow("PrekJud.db", {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2024.03.02"}, {"Dtipas", 1}, {"Dnum", 16},
                          {"Eilnr", 1}, {"Kiekis", 10.0}, {"Kaina", 2.40}, {"Suma", 24.0}, {"PardKie", 0.0},
                          {"PardSum", 0.0}, {"PardPoz", false}});
    // Reads how much has been issued from the lot that the given purchase invoice brought in.
    auto issued = [&](int invoice) {
        return number("PrekJud.db", both(eq("Dnum", invoice), eq("Dtipas", 1)), "PardKie");
    };
    auto *w = open<purchases::TfPirkgraz>("TfPirkgraz");
    click(w->ByFifo);
    ASSERT_TRUE(w->ByFifo->isChecked());
    // A FIFO return isn't tied to one invoice, so the invoice field can't be typed into.
    EXPECT_TRUE(w->EditFakt->isReadOnly());
    type(w->EditTiek, "100");
    type(w->EditPad, "1");
    w->Grid->setFocus();
    w->Grid->appendRow();
    w->Grid->rowsModel()->reload();
    ASSERT_EQ(w->Grid->model()->rowCount(), 1);
    typeCell(w->Grid, 0, 0, "10");  // Kodas
    typeCell(w->Grid, 0, 3, "2");   // Kaina
    typeCell(w->Grid, 0, 4, "12");  // Graž.kiekis
    // The total follows the typed price, not the cost of the lots: 12 x 2.00 = 24.00, with VAT
    // 29.04, although two pieces come from the lot at 2.40.
    EXPECT_EQ(w->EditBendra->text().trimmed(), "29.04");
    click(w->Box1);
    trigger(core::ActionGerai);
    ASSERT_FALSE(w->model().isNew) << prompter_.texts().join(u'\n').toStdString();
    const int returnNumber = w->model().number;
    EXPECT_DOUBLE_EQ(issued(15), 10);
    EXPECT_DOUBLE_EQ(issued(16), 2);
    // The single typed line is stored as two, one for each lot it draws on: 10 and 2.
    EXPECT_EQ(count("pirkim2.db", eq("FaktNr", returnNumber)), 2);

    auto *shown = open<purchases::TfPirkgraz>("TfPirkgraz", returnNumber);
    EXPECT_TRUE(shown->ByFifo->isChecked());
    EXPECT_FALSE(shown->ByInvoice->isEnabled());
    EXPECT_EQ(shown->EditBendra->text().trimmed(), "29.04");
    prompter_.answers.push_back(core::Answer::Yes);
    trigger(core::ActionPasalinti);
    EXPECT_EQ(count("pirkim1.db", eq("FaktNr", returnNumber)), 0);
    EXPECT_DOUBLE_EQ(issued(15), 0);
    EXPECT_DOUBLE_EQ(issued(16), 0);
}

// The purchase returns' list shows the return documents only; the
// prepayment invoices' list all of its rows.
TEST_F(PurchaseReturnWindows, TheListsShowTheirDocuments) {
    // Three near cases, of which one row is expected: type "G" counts as a return, while a small
    // "g" and an empty type do not.
    addRow("pirkim1.db", {{"FaktNr", 700}, {"TpKodas", 100}, {"TPoz", "T"}, {"Tipas", "G"}});
    addRow("pirkim1.db", {{"FaktNr", 701}, {"TpKodas", 100}, {"TPoz", "T"}, {"Tipas", "g"}});
    addRow("pirkim1.db", {{"FaktNr", 702}, {"TpKodas", 100}, {"TPoz", "T"}});
    addRow("Pirkuz1.db", {{"Faktnr", 3}, {"Tpkodas", 100}});
    addRow("Pirkuz1.db", {{"Faktnr", 4}, {"Tpkodas", 100}});
    struct Case {
        const char *list;
        int rows;
    } cases[] = {{"TfPirkGrazSar", 1}, {"TPirUzsSar", 2}};
    for (const Case &c : cases) {
        // Opened through the registry, unlike the document windows, so this also checks that both
        // lists are registered under these names.
        QWidget *w = core::FormRegistry::instance().open(QString::fromLatin1(c.list), area_);
        auto *list = qobject_cast<core::DocumentListWindow *>(w);
        ASSERT_NE(list, nullptr) << c.list;
        list->activateList();
        EXPECT_EQ(list->model()->rowCount(), c.rows) << c.list;
        list->close();
    }
    QWidget *w = core::FormRegistry::instance().open(QStringLiteral("TfPirkGrazSar"), area_);
    // A new record asked for in the list must open exactly one return window in the same area.
    qobject_cast<core::DocumentListWindow *>(w)->recordNew();
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::windowsOf<purchases::TfPirkgraz>(area_).size(), 1);
}

// "Faktūrą į EXCEL" clicked writes "IsankstinisPirkimas"; "Spausdinti" shows
// the print dialog of kind 5 and draws 60 lines as 45 + 15.
TEST_F(PurchaseReturnWindows, APrepaymentInvoiceExportedAndPrinted) {
    core::companySettings().XLS_AUTOSAVE = 1;
    auto *w = open<purchases::TPirkUzsa>("TPirkUzsa");
    type(w->Edit3, "100");
    type(w->Edit4, "IS-9");
    w->Grid->setFocus();
    w->Grid->appendRow();
    w->Grid->rowsModel()->reload();
    typeCell(w->Grid, 0, 0, "10");
    typeCell(w->Grid, 0, 3, "5");
    trigger(core::ActionGerai);
    ASSERT_FALSE(w->model().isNew) << prompter_.texts().join(u'\n').toStdString();
    QTest::mouseClick(w->ExcelBtn, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->lastWorkbook.isEmpty());
    EXPECT_TRUE(QFileInfo(w->lastWorkbook).fileName().startsWith("ISANKSTPIRKFAKT"));
    const testsupport::XlsxFile f(w->lastWorkbook);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.sheet(0).name, "IsankstinisPirkimas");
    EXPECT_EQ(f.sheet(0).cell("A7").text, "Pardavėjas: UAB Tiekėjas    Įmonės kodas: ");
    // With a single line, the line's amount and the total are the same 12.10, VAT included in the
    // price.
    EXPECT_DOUBLE_EQ(f.sheet(0).cell("F12").number, 12.10);  // VAT on prepayments off
    EXPECT_DOUBLE_EQ(f.sheet(0).cell("F14").number, 12.10);

    QList<purchases::PurchasePrepaymentRow> rows;
    for (int i = 1; i <= 60; ++i) {
        // Copies of the saved line give valid rows; Nr is cleared so that none carries the stored
        // line's number. They are set in the open model and not saved, and printing uses them from
        // there.
        purchases::PurchasePrepaymentRow r = w->model().lines().first();
        r.Nr = 0;
        r.Pavadinimas = QStringLiteral("Prekė %1").arg(i);
        rows << r;
    }
    w->model().setLines(rows);
    int asked = 0;
    // Answers in place of the dialog: it counts the calls, checks what is passed, picks layout 0
    // and returns true so that the drawing goes ahead.
    printforms::SetDocumentPrintDialog([&](int kind, int copies, const printforms::PrintSource *, int *layout) {
        ++asked;
        EXPECT_EQ(kind, 5);
        EXPECT_EQ(copies, 1);
        *layout = 0;
        return true;
    });
    trigger(core::ActionSpausdinti);
    // The handler refers to the local counter, so it is taken out before the test ends.
    printforms::SetDocumentPrintDialog({});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w->lastPrintDrawn);
    EXPECT_EQ(w->lastPrintPages, 2);
    // The company settings are shared beyond this window, so the flag is put back.
    core::companySettings().XLS_AUTOSAVE = 0;
}

}  // namespace
