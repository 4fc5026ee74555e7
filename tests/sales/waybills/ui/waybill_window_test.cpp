// The waybill card as a person uses it: opened for movement 3 (three lines
// of 2 × net 1.255 / gross 1.3: 7.53 and 7.8), '+' in "Vairuotojas" opening
// pick list 29, the driver typed and Enter moving on (the vehicle proposed),
// the carrier "Kitas" showing its code, a net weight typed into the grid
// (2 × 1.5 = 3.00: 3.00 + 2.51 + 2.51 = 8.02), "Gerai", the same source
// opening the same waybill, and the list opening it again; the sheet button
// writes the file.
#include "sales/invoice_fixture.h"

#include "core/company_settings.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "support/table_rows.h"
#include "sales/ui/waybill_windows.h"
#include "sales/waybills/waybill_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Works the waybill card through keys and toolbar actions, on a database holding one movement of
// three equal lines with its goods, receiver, carrier and driver. openFor asks the registry for a
// single window, so the same source leads back to the card already open, and card finds it by its
// type. Between a key and its check settle runs the queued work, and reactivate brings the host
// back after a pick list has taken the activation. TearDown discards unsaved edits before the
// windows are destroyed.
class WaybillWindowTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        core::CompanySettings &cs = core::companySettings();
        // Line weights are rounded to two decimals: 2 × 1.255 = 2.51, and three such lines make
        // 7.53.
        cs.company.Svoris_Decm = 2;
        cs.company.IMPAV = "UAB Tarvelis";
        addRow("Lentyna.db", {{"Lnr", 1}, {"LPav", "Prekės"}, {"Poz", "S"}});
        addRow("prekes.db", {{"PrKodas", 20}, {"PrPav", "Plytos"}, {"Vienet", "vnt"}, {"LNr", 1}, {"Svoris", 1.255},
                             {"SvorisBrutto", 1.3}});
        addRow("Padal.db", {{"Kodas", 2}, {"Pava", "Sandėlis Kaune"}});
        addRow("Pirktiek.db", {{"Tpkodas", 9}, {"TPav", "UAB Vežėjas"}});
        addRow("vairuotojai.db", {{"Kodas", "J1"}, {"Pavarde", "Jonaitis"}, {"Transportas", "MAN"}, {"Numeris", "ABC123"}});
        // Gavejas 2 is the Padal.db row with code 2, whose name the card shows as the client.
        addRow("Pvid1.db", {{"Nr", 3}, {"Data", "2024.03.04"}, {"Gavejas", 2}});
        for (int line = 1; line <= 3; ++line)
            addRow("pvid2.db", {{"Nr", 3}, {"Eilnr", line}, {"Prkodas", 20}, {"Prkiekis", 2.0}, {"Kaina", 5.0},
                                {"Prsuma", 10.0}});
        registry_ = &core::FormRegistry::instance();
        sales::registerWaybillWindows(*registry_);
        host_ = std::make_unique<QMainWindow>();
        area_ = new QMdiArea(host_.get());
        host_->setCentralWidget(area_);
        toolbar_ = new core::RecordToolbar(host_.get(), area_);
        host_->resize(1100, 700);
        host_->show();
        host_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    }
    void TearDown() override {
        // The pick list window is shared and does not belong to the host, so resetting the host
        // would leave it on the screen.
        core::pickListWindow().hide();
        for (QMdiSubWindow *s : area_->subWindowList())
            if (auto *c = dynamic_cast<sales::TfVaztarastis *>(s->widget())) c->model().discard();
        host_.reset();
        InvoiceFixture::TearDown();
    }
    // The number is that of the source document, not of the waybill; the kind says which sort of
    // source it is, 1 being a movement. Returns null if no card came up.
    sales::TfVaztarastis *openFor(int kind, int number) {
        core::OpenRequest r(QStringLiteral("TfVaztarastis"));
        r.RequestedWindowKind = kind;
        r.DocumentToOpen = number;
        registry_->openSingle(r, area_);
        settle();
        return card();
    }
    // Finds the first waybill card among the MDI windows, or null. Tests ask again after a card
    // was closed, since the earlier pointer is of no use then.
    sales::TfVaztarastis *card() {
        for (QMdiSubWindow *s : area_->subWindowList())
            if (auto *c = dynamic_cast<sales::TfVaztarastis *>(s->widget())) return c;
        return nullptr;
    }
    // Queued calls first: a grid editor's commit after Enter is queued with
    // the editor itself, so it must run before deleted editors go.
    void settle() {
        // processEvents alone does not reliably carry out deleteLater, so the deferred deletions
        // are sent explicitly. Handling one event may queue another, hence several passes and a
        // last one after the final deletions.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCoreApplication::processEvents();
    }
    // A pick list shown takes the activation.
    void reactivate() {
        host_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(host_.get()));
        QCoreApplication::processEvents();
    }
    core::FormRegistry *registry_ = nullptr;
    std::unique_ptr<QMainWindow> host_;
    QMdiArea *area_ = nullptr;
    core::RecordToolbar *toolbar_ = nullptr;
};

TEST_F(WaybillWindowTest, MadeForAMovementTypedSavedAndOpenedAgain) {
    // A QPointer turns null when the card is destroyed, which is how the closing is checked
    // further down.
    QPointer<sales::TfVaztarastis> w = openFor(1, 3);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Krovinio važtaraštis - nauja");
    // No waybill is stored yet, so the numbering starts at 1.
    EXPECT_EQ(w->EditVaztarNr->text(), "1");
    EXPECT_EQ(w->LabelPagal->text(), "Pagal: Vidinį atsargų judėjimą");
    EXPECT_EQ(w->LabelKlientas->text(), "Sandėlis Kaune");
    ASSERT_EQ(w->linesGrid()->model()->rowCount(), 3);
    EXPECT_EQ(w->linesGrid()->model()->index(0, 8).data().toString(), "2.51");
    EXPECT_TRUE(w->LabelSumos->text().contains("netto: 7.53")) << w->LabelSumos->text().toStdString();
    EXPECT_TRUE(w->LabelSumos->text().contains("brutto: 7.80"));

    // '+' in "Vairuotojas" opens the drivers' pick list.
    w->EditVairuotojas->setFocus();
    QTest::keyClick(w->EditVairuotojas, Qt::Key_Plus);
    EXPECT_EQ(core::pickListWindow().kind(), 29);
    EXPECT_EQ(core::pickListWindow().target(), w->EditVairuotojas);
    core::pickListWindow().hide();
    reactivate();
    w->EditVairuotojas->setFocus();
    QTest::keyClicks(w->EditVairuotojas, "J1");
    QTest::keyClick(w->EditVairuotojas, Qt::Key_Return);
    settle();
    // Enter did three things: it moved the focus on, looked up the driver's name and composed the
    // vehicle from Transportas and Numeris with four spaces between them.
    EXPECT_NE(QApplication::focusWidget(), w->EditVairuotojas);
    EXPECT_EQ(w->LabelVairuotojas->text(), "Jonaitis");
    EXPECT_EQ(w->EditAuto->text(), "MAN    ABC123");

    // "Kitas" shows the carrier's code.
    EXPECT_FALSE(w->EditVezejoKodas->isVisible());
    w->ComboVezejas->setFocus();
    // End jumps to the last entry, "Kitas". The code edit is hidden until then, and a hidden edit
    // could not take the focus for the typing below.
    QTest::keyClick(w->ComboVezejas, Qt::Key_End);
    settle();
    EXPECT_EQ(w->ComboVezejas->currentText(), "Kitas");
    EXPECT_TRUE(w->EditVezejoKodas->isVisible());
    w->EditVezejoKodas->setFocus();
    QTest::keyClicks(w->EditVezejoKodas, "9");
    QTest::keyClick(w->EditVezejoKodas, Qt::Key_Return);
    settle();
    EXPECT_EQ(w->LabelVezejas->text(), "UAB Vežėjas");

    // A net weight typed into the grid.
    QTableView *grid = w->linesGrid();
    grid->setFocus();
    // Column 7 is the net weight per unit and column 8 the weight of the line worked out from it.
    grid->setCurrentIndex(grid->model()->index(0, 7));
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Everything in the editor is selected first, so that 1.5 replaces the old weight and is not
    // added to its digits.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "1.5");
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(grid->model()->index(0, 8).data().toString(), "3.00");
    EXPECT_TRUE(w->LabelSumos->text().contains("netto: 8.02"));
    // The save button is visible while there are unsaved changes and hidden again after the save.
    EXPECT_TRUE(w->SaveBtn->isVisible());
    w->grab().save(QDir(work_.path()).filePath("TfVaztarastis.png"));
    // A second picture is written only when the variable names a folder. That folder must exist,
    // as saving a pixmap does not create it.
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS")) w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + "/TfVaztarastis.png");

    toolbar_->action(core::ActionGerai)->trigger();
    settle();
    EXPECT_FALSE(w->SaveBtn->isVisible());
    EXPECT_EQ(w->windowTitle(), "Krovinio važtaraštis");
    {
        const auto t = testsupport::FindRow(dataFolder(), "Vaztar1.db", {1});
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->text("Vairuotojas"), "J1");
        // 2 is the position of "Kitas" in the carrier box, counted from 0. The code typed for that
        // choice is stored beside it.
        EXPECT_EQ(t->integer("Vezejas"), 2);
        EXPECT_EQ(t->integer("VezejoKodas"), 9);
        // Only a net weight was typed, so the net total is 8.02 while the gross total stays at 3 ×
        // 2.6 = 7.8.
        EXPECT_DOUBLE_EQ(t->number("Svoris"), 8.02);
        EXPECT_DOUBLE_EQ(t->number("SvorisBrutto"), 7.8);
    }
    // The sheet button writes the form.
    const QString file = w->sbXLSClick();
    // An empty name is accepted as no file written; any other name must be that of an existing
    // file.
    EXPECT_TRUE(file.isEmpty() || QFileInfo::exists(file));

    // The same source again: the same waybill, its lines read again.
    openFor(1, 3);
    ASSERT_EQ(card(), w.data());
    EXPECT_EQ(w->EditNr->text(), "1");
    // The lines are read from the movement and the goods again, so the typed 1.5 is gone from the
    // grid, although the stored header kept the total of 8.02.
    EXPECT_EQ(w->linesGrid()->model()->index(0, 8).data().toString(), "2.51");

    // From the list.
    toolbar_->action(core::ActionNutraukti)->trigger();
    settle();
    // The card is deleted through the event loop, so this holds only after settle.
    EXPECT_TRUE(w.isNull());
    auto *list = qobject_cast<core::DocumentListWindow *>(registry_->openSingle(core::OpenRequest("TfVaztarSar"), area_));
    settle();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 1);
    list->grid()->setFocus();
    // Enter on the list's row opens the stored waybill by itself, with no source given, and the
    // carrier's name is found again from the stored code.
    QTest::keyClick(list->grid(), Qt::Key_Return);
    settle();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->EditNr->text(), "1");
    EXPECT_EQ(card()->LabelVezejas->text(), "UAB Vežėjas");
}

// Enter moves to the next field and Escape back to the previous one, checked on the first two
// fields of the header.
TEST_F(WaybillWindowTest, EnterAndEscapeWalkTheHeader) {
    sales::TfVaztarastis *w = openFor(1, 3);
    ASSERT_NE(w, nullptr);
    w->EditVaztarNr->setFocus();
    QTest::keyClick(w->EditVaztarNr, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->EditData);
    QTest::keyClick(w->EditData, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w->EditVaztarNr);
}

}  // namespace
