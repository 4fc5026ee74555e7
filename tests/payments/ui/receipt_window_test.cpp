// The receipt window as a person uses it: typed into, saved, browsed,
// copied and deleted through the record toolbar; a posted receipt is
// read-only; '+' in the documents grid opens the chooser of documents in
// other currencies, whose Enter hands the document to the receipt.
#include "payments/payments_fixture.h"
#include "payments/ui/cell_typing.h"

#include "core/app_module.h"
#include "core/commands.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "payments/ui/document_chooser_window.h"
#include "payments/ui/paid_rows_grid.h"
#include "payments/ui/receipt_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using payments::TIplaukos;

// Runs the receipt window inside a real main window with an MDI area and a record toolbar, so the
// tests act through keys, clicks and toolbar actions and then check both the window and the stored
// tables. The table helpers and the prompter come from the base fixture.
class ReceiptWindowTest : public paytest::PaymentsFixture {
protected:
    // The factories are emptied before the two windows are registered, so registrations left by
    // another test cannot mix in. The host must be the active window before a test starts, because
    // Qt gives keyboard focus only inside an active window. If the wait fails, the test body is
    // skipped but TearDown still runs.
    void SetUp() override {
        PaymentsFixture::SetUp();
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        payments::registerReceiptWindow(core::FormRegistry::instance());
        payments::registerDocumentChooserWindow(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1000, 760);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override {
        // Each receipt still open is marked unmodified before the windows are destroyed, so none
        // goes down as a changed document. Windows of another type give null in the cast and are
        // passed over.
        for (QMdiSubWindow *s : area->subWindowList()) {
            if (auto *w = dynamic_cast<TIplaukos *>(s->widget())) w->model().modified = false;
        }
        // The area is a child of the host and is deleted with it, so it must not be used after
        // this. The factories are cleared only when the windows are gone.
        host.reset();
        core::FormRegistry::instance().clearFactories();
        PaymentsFixture::TearDown();
    }
    // Returns null when the registry opens nothing or a window of another type, so callers assert
    // on the result before using it. The window lives in the area; the caller must not delete it.
    TIplaukos *openNew() {
        core::OpenRequest r(QString::fromLatin1(payments::kReceiptWindowClass));
        r.NewRecordRequested = 1;
        auto *w = dynamic_cast<TIplaukos *>(core::FormRegistry::instance().open(r, area));
        QCoreApplication::processEvents();
        return w;
    }
    // Types into the edit and leaves it with Enter.
    static void typeInto(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        // Selecting the old contents makes the typed text replace them; otherwise the new digits
        // would be inserted into the old value. Return then ends the edit as it does for a user.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void run(core::RecordAction a) {
        // Triggering a disabled QAction does nothing, so without this check a test would go on as
        // if the action had run. The assertion leaves only this helper, not the calling test; the
        // number printed is the action's enum value.
        ASSERT_TRUE(toolbar->action(a)->isEnabled()) << int(a);
        toolbar->action(a)->trigger();
        QCoreApplication::processEvents();
    }
    // A confirmed receipt of the bank method for the client, typed and saved.
    void typeReceipt(TIplaukos *w, const QString &amount) {
        typeInto(w->Edit4, QString::number(paytest::kBank));
        typeInto(w->Edit6, QString::number(paytest::kClient));
        typeInto(w->Edit10, amount);
        // Clicks 4 pixels from the left edge at half height, on the check mark itself. A check box
        // reacts only over its mark and label, so the default click in the middle of a wide box
        // could miss.
        QTest::mouseClick(w->Box1, Qt::LeftButton, {}, QPoint(4, w->Box1->height() / 2));
        ASSERT_TRUE(w->Box1->isChecked());
        run(core::ActionGerai);
    }

    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

// One invoice of 100.00 carries the whole test: receipts 1 and 2 pay 60.00 and 40.00 and settle
// it, and the unconfirmed copy, receipt 3, must leave its paid sum alone.
TEST_F(ReceiptWindowTest, EnteredSavedBrowsedCopiedAndDeletedThroughTheToolbar) {
    salesInvoice(501, 100.00);
    TIplaukos *w = openNew();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Įplauka - nauja"));
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("1"));
    typeInto(w->Edit4, QStringLiteral("1"));
    EXPECT_EQ(w->Edit15->text(), QStringLiteral("KO0000042"));
    EXPECT_EQ(w->Edit5->text(), QStringLiteral("LT001"));
    typeInto(w->Edit6, QStringLiteral("7"));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("UAB Klientas"));
    EXPECT_EQ(w->documentsGrid()->rowCount(), 1);
    EXPECT_EQ(w->Edit14->text().trimmed(), QStringLiteral("100.00"));
    // The amount goes to the only invoice in the grid: 60 is below the debt of 100.00, so the row
    // takes all of it.
    typeInto(w->Edit10, QStringLiteral("60"));
    EXPECT_EQ(w->documentsGrid()->data(w->documentsGrid()->index(0, w->documentsGrid()->columnOf("Mok.suma"))).toString(),
              QStringLiteral("60.00"));
    // The tick makes the save post the receipt: Tpoz becomes "T" and the invoice's paid sum grows.
    // Receipt 3 below is saved without it and gets neither.
    QTest::mouseClick(w->Box1, Qt::LeftButton, {}, QPoint(4, w->Box1->height() / 2));
    run(core::ActionGerai);
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 60.00);
    EXPECT_EQ(text("ipl1.db", {1}, "Tpoz"), QStringLiteral("T"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Įplauka"));
    EXPECT_FALSE(toolbar->action(core::ActionGerai)->isEnabled());

    run(core::ActionNaujas);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("2"));
    EXPECT_TRUE(w->Edit4->text().isEmpty());
    typeReceipt(w, QStringLiteral("40"));
    // ASuma adds up over receipts: 60.00 from the first and 40.00 from the second reach the full
    // 100.00, and APoz is then "A".
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 100.00);
    EXPECT_EQ(text("pard1.db", {501}, "APoz"), QStringLiteral("A"));

    // Back to the first: posted, so read-only and not to be deleted.
    run(core::ActionAnkstesnis);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->Edit10->isReadOnly());
    EXPECT_TRUE(w->Edit6->isReadOnly());
    // Check boxes have no read-only state as line edits do, so they are disabled instead.
    for (QCheckBox *b : {w->Box1, w->Box3, w->GrazinimasBox}) EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("LabelBusena"))->text(),
              QStringLiteral("Įplauka užrašyta į bendrąjį žurnalą: keisti ją galima tik pašalinus jos operaciją žurnale."));
    // The grid is locked through the flags of its model, so the cell offers no editor however the
    // user tries to open one.
    EXPECT_FALSE(w->documentsGrid()->flags(w->documentsGrid()->index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(toolbar->action(core::ActionPasalinti)->isEnabled());
    run(core::ActionKitas);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("2"));

    // A copy keeps the client and lines and gets a new number.
    run(core::ActionKopija);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("3"));
    EXPECT_EQ(w->Edit6->text(), QStringLiteral("7"));
    // The source is posted and locked, but the copy starts unticked and editable.
    EXPECT_FALSE(w->Box1->isChecked());
    EXPECT_FALSE(w->Edit10->isReadOnly());
    // The method is entered again before saving. The amount is not typed: the 40.00 stored below
    // comes from receipt 2.
    typeInto(w->Edit4, QStringLiteral("1"));
    run(core::ActionGerai);
    EXPECT_EQ(text("ipl1.db", {3}, "Tpoz"), QString());
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {3}, "Suma"), 40.00);
    // Had the unconfirmed copy been counted, the paid sum would now be 140.00.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 100.00);

    // The question is asked while the action runs, so its answer has to be queued beforehand.
    prompter.answers.push_back(core::Answer::Yes);  // "Ar tikrai pašalinti šį dokumentą ?"
    run(core::ActionPasalinti);
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Ar tikrai pašalinti šį dokumentą ?"));
    EXPECT_EQ(text("ipl1.db", {3}, "Mnum"), QStringLiteral("<missing>"));
    // With receipt 3 gone the window moves to the one before it.
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("2"));
}

// Amounts typed into the grid's own cell editor and ended with Return reach
// the model and the saved receipt: F2 on the first invoice's amount, then
// typing straight onto the second's, where Return took the cursor.
TEST_F(ReceiptWindowTest, AmountsTypedIntoTheCellEditorWithReturnAreSaved) {
    salesInvoice(501, 100.00);
    salesInvoice(502, 50.00, {{"FaktD", "2025.03.02"}});
    TIplaukos *w = openNew();
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit4, QString::number(paytest::kBank));
    typeInto(w->Edit6, QString::number(paytest::kClient));
    payments::PaidRowsGrid *g = w->documentsGrid();
    ASSERT_EQ(g->rowCount(), 2);
    // The column is looked up by name, so the test does not depend on the order of columns.
    const int sum = g->columnOf(QStringLiteral("Mok.suma"));
    ASSERT_TRUE(paytest::typeCellWithReturn(w->Grid, g->index(0, sum), QStringLiteral("60"), paytest::CellOpen::F2));
    EXPECT_DOUBLE_EQ(w->model().documents().rows()[0].MokSuma, 60.00);
    // Return moves the cursor down in the same column; the next typing starts from there without a
    // click.
    ASSERT_EQ(w->Grid->currentIndex(), g->index(1, sum));

    ASSERT_TRUE(paytest::typeCellWithReturn(w->Grid, g->index(1, sum), QStringLiteral("25"), paytest::CellOpen::FirstKey));
    EXPECT_DOUBLE_EQ(w->model().documents().rows()[1].MokSuma, 25.00);
    // Here the amount flows the other way, from the rows to the receipt: 60.00 + 25.00 = 85.00.
    EXPECT_EQ(w->Edit10->text().trimmed(), QStringLiteral("85.00"));

    QTest::mouseClick(w->Box1, Qt::LeftButton, {}, QPoint(4, w->Box1->height() / 2));
    ASSERT_TRUE(w->Box1->isChecked());
    run(core::ActionGerai);
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {1}, "Suma"), 85.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "ASuma"), 60.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {502}, "ASuma"), 25.00);
    // One stored line for each paid invoice.
    EXPECT_EQ(count("ipl2.db"), 2);
}

TEST_F(ReceiptWindowTest, PlusInTheGridChoosesADocumentInAnotherCurrency) {
    // Both rates lead to the same sum: 100.00 * 0.8 = 80.00 and 100.00 / 1.25 = 80.00.
    add("vkursas.db", {{"Kodas", paytest::kDollars}, {"Data", "2025.03.10"}, {"Kursas", 1.25}});
    salesInvoice(601, 80.00, {{"VKodas", paytest::kDollars}, {"Vsuma", 100.00}, {"Vkursas", 0.8}});
    TIplaukos *w = openNew();
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit4, QStringLiteral("1"));
    typeInto(w->Edit6, QStringLiteral("7"));
    // The client's only invoice is in dollars, so the grid stays empty and a row can reach it only
    // through the chooser.
    EXPECT_EQ(w->documentsGrid()->rowCount(), 0);
    w->Grid->setFocus();
    QTest::keyClick(w->Grid, Qt::Key_Plus);
    QCoreApplication::processEvents();
    // The chooser opens as another sub-window of the area and does not block, so the test finds it
    // by type among the open windows.
    payments::TfPasDok *chooser = nullptr;
    for (QMdiSubWindow *s : area->subWindowList())
        if (auto *c = dynamic_cast<payments::TfPasDok *>(s->widget())) chooser = c;
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Pasirinkti dokumentą"));
    ASSERT_EQ(chooser->DokumentGrid->rowCount(), 1);
    EXPECT_EQ(chooser->DokumentGrid->item(0, 2)->text(), QStringLiteral("USD"));
    chooser->DokumentGrid->setFocus();
    QTest::keyClick(chooser->DokumentGrid, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->documentsGrid()->rowCount(), 1);
    EXPECT_EQ(w->documentsGrid()->rows()[0].Faktnr, 601);
    // The debt arrives as 80.00, not as the invoice's 100.00 dollars.
    EXPECT_DOUBLE_EQ(w->documentsGrid()->rows()[0].Skola, 80.00);
    EXPECT_EQ(w->Edit14->text().trimmed(), QStringLiteral("80.00"));
}

// Closes the same window twice: Cancel must keep it open with the typed amount intact, and Yes
// must store the receipt.
TEST_F(ReceiptWindowTest, ClosingAChangedReceiptAsks) {
    salesInvoice(501, 100.00);
    TIplaukos *w = openNew();
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit4, QStringLiteral("1"));
    typeInto(w->Edit6, QStringLiteral("7"));
    typeInto(w->Edit10, QStringLiteral("25"));
    prompter.answers.push_back(core::Answer::Cancel);
    QMdiSubWindow *sub = area->subWindowList().first();
    sub->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Dokumentas buvo pakeistas. Ar išsaugoti?"));
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(w->Edit10->text().trimmed(), QStringLiteral("25.00"));
    prompter.answers.push_back(core::Answer::Yes);
    sub->close();
    QCoreApplication::processEvents();
    // Only the table is read here, since the receipt window may already be gone after the second
    // close.
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {1}, "Suma"), 25.00);
}

// The browse buttons under the grid step through the stored receipts; a
// changed new receipt is asked about first, and "Ne" leaves it unsaved.
TEST_F(ReceiptWindowTest, TheBrowseButtonsStepThroughTheStoredReceipts) {
    salesInvoice(501, 100.00);
    TIplaukos *w = openNew();
    ASSERT_NE(w, nullptr);
    // The three receipts take 30 + 20 + 10 = 60 of the invoice's 100.00, so it still has a debt
    // each time the client is entered.
    typeReceipt(w, QStringLiteral("30"));
    run(core::ActionNaujas);
    typeReceipt(w, QStringLiteral("20"));
    run(core::ActionNaujas);
    typeReceipt(w, QStringLiteral("10"));
    EXPECT_EQ(w->SBtn1->toolTip(), QStringLiteral("Pirmas įrašas"));
    EXPECT_EQ(w->SBtn4->text(), QStringLiteral(">|"));
    // Each step starts where the last one ended, so the order matters: from receipt 3 the window
    // goes to 1, 2, 3, 2 and 1.
    const struct {
        QPushButton *button;
        const char *shown;
    } steps[] = {{w->SBtn1, "1"}, {w->SBtn3, "2"}, {w->SBtn4, "3"}, {w->SpeedButton1, "2"}, {w->SpeedButton1, "1"}};
    for (const auto &s : steps) {
        QTest::mouseClick(s.button, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->Edit1->text(), QString::fromLatin1(s.shown)) << s.button->objectName().toStdString();
    }
    run(core::ActionNaujas);
    typeInto(w->Edit4, QString::number(paytest::kBank));
    typeInto(w->Edit6, QString::number(paytest::kClient));
    typeInto(w->Edit10, QStringLiteral("5"));
    EXPECT_TRUE(w->SBtn5->isVisible());
    prompter.answers.push_back(core::Answer::No);
    QTest::mouseClick(w->SBtn4, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Dokumentas buvo pakeistas. Ar išsaugoti?"));
    // The fourth receipt was never stored, so the last record is still 3.
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("3"));
    EXPECT_EQ(text("ipl1.db", {4}, "Mnum"), QStringLiteral("<missing>"));
}

}  // namespace
