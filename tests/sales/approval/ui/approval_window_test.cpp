// The approval window as a person uses it: the period typed and left with
// Enter, a tick taken off with the space bar in the grid, the record
// toolbar's "Gerai", the window closed on success and the list of a window
// opened again without the approved invoice; a missing account shown with the
// list kept; a tick box clicked with the mouse.
#include "sales/invoice_fixture.h"

#include "core/company_settings.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/ticked_list_model.h"
#include "support/table_rows.h"
#include "sales/ui/approval_window.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Runs the window inside a real main window with an MDI area and a record toolbar, because the
// tests press "Gerai" through the toolbar's action. Each test begins with invoices 1 and 2 of
// March 2024, stored without a confirmation mark, and with sales accounts that exist in SASK.DB.
class ApprovalWindowTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        for (const char *a : {"2410", "4492", "5000"}) addRow("SASK.DB", {{"BSASK", a}, {"SAPAV", a}});
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        addRow("Lentyna.db", {{"Lnr", 1}, {"LPav", "Paslaugos"}, {"PardSa", "5000"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Konsultacija"}, {"LNr", 1}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}, {"Poztp", 1}});
        for (int n = 1; n <= 2; ++n) {
            // The totals are the lines in pard2.db plus the 21 percent of PVM code 1: 100 + 21 =
            // 121 for invoice 1 and 200 + 42 = 242 for invoice 2. TPoz is left out, so
            // confirmation() reads blank until an approval stores its mark.
            addRow("pard1.db", {{"FaktNr", n}, {"FaktD", "2024.03.10"}, {"OData", "2024.03.10"}, {"TpKodas", 5},
                                {"TPav", "UAB Pirkėjas"}, {"Suma", 121.0 * n}});
            addRow("pard2.db", {{"FaktNr", n}, {"EilNr", 1}, {"PrKodas", 10}, {"PVM", 1}, {"PrSuma", 100.0 * n}});
        }
        // This is a reference to shared settings, so a test's change would outlast the test;
        // writing the slots here gives every test the same start.
        core::CompanySettings &cs = core::companySettings();
        cs.salesAccounts[0] = "2410";
        cs.salesAccounts[1] = "4492";
        cs.salesAccounts[4] = "5000";
        cs.company.Uzdata.clear();

        host_ = std::make_unique<QMainWindow>();
        area_ = new QMdiArea(host_.get());
        host_->setCentralWidget(area_);
        toolbar_ = new core::RecordToolbar(host_.get(), area_);
        host_->resize(900, 600);
        host_->show();
        host_->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    }
    void TearDown() override {
        // The main window goes first and takes its children with it, the toolbar and any approval
        // window left open, so they are gone before the base fixture tears down.
        host_.reset();
        InvoiceFixture::TearDown();
    }
    // The sub-window made by addSubWindow becomes the parent and owner of the new window. Tests
    // keep the returned pointer in a QPointer, which turns null once a successful approval has
    // deleted the window.
    sales::TfPardTvirt *open() {
        auto *w = new sales::TfPardTvirt(core::OpenRequest(QStringLiteral("TfPardTvirt")));
        QMdiSubWindow *sub = area_->addSubWindow(w);
        sub->show();
        area_->setActiveSubWindow(sub);
        // A progress window shown before may have taken the activation.
        host_->activateWindow();
        // ASSERT_TRUE cannot stand here: it returns without a value, and this function returns a
        // pointer.
        EXPECT_TRUE(QTest::qWaitForWindowActive(host_.get()));
        QCoreApplication::processEvents();
        return w;
    }
    // Return moves the focus off the edit, and leaving the edit is what fills the list. The text
    // is typed at the cursor, not set, so this expects an edit that has no period yet.
    void typePeriod(sales::TfPardTvirt *w, const QString &text) {
        w->EditLaikotarpis->setFocus();
        QTest::keyClicks(w->EditLaikotarpis, text);
        QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    bool geraiEnabled() const { return toolbar_->action(core::ActionGerai)->isEnabled(); }
    // Reads the invoice back from the table, not from the window, so it shows what was really
    // stored. "gone" keeps a missing row apart from a blank mark.
    QString confirmation(int number) {
        const auto t = testsupport::FindRow(dataFolder(), "pard1.db", {number});
        return t ? t->text("TPoz") : QStringLiteral("gone");
    }

    std::unique_ptr<QMainWindow> host_;
    QMdiArea *area_ = nullptr;
    core::RecordToolbar *toolbar_ = nullptr;
};

TEST_F(ApprovalWindowTest, ThePeriodTheTicksAndGerai) {
    QPointer<sales::TfPardTvirt> w = open();
    EXPECT_EQ(w->windowTitle(), "Pardavimo faktūrų tvirtinimas");
    EXPECT_FALSE(geraiEnabled());
    typePeriod(w, "2024.03.01-2024.03.31");
    ASSERT_EQ(w->SMDBGrid1->model()->rowCount(), 2);
    EXPECT_TRUE(geraiEnabled());
    EXPECT_EQ(w->SMDBGrid1->currentIndex().row(), 0);
    EXPECT_EQ(w->SMDBGrid1->model()->index(1, 4).data().toString(), "242.00");
    w->SMDBGrid1->grab().save(QDir(work_.path()).filePath("TfPardTvirt.png"));
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
        w->SMDBGrid1->window()->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + "/TfPardTvirt.png");

    // The second invoice's tick off: down to it, the space bar.
    w->SMDBGrid1->setFocus();
    QTest::keyClick(w->SMDBGrid1, Qt::Key_Down);
    EXPECT_EQ(w->SMDBGrid1->currentIndex().row(), 1);
    QTest::keyClick(w->SMDBGrid1, Qt::Key_Space);
    EXPECT_EQ(w->SMDBGrid1->model()->index(1, 5).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    toolbar_->action(core::ActionGerai)->trigger();
    // processEvents() does not carry out a deleteLater() posted at this level, so the deferred
    // deletions are sent explicitly; otherwise the QPointer could still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull());  // closed on success
    EXPECT_EQ(confirmation(1), "T");
    EXPECT_EQ(confirmation(2), "");

    QPointer<sales::TfPardTvirt> again = open();
    typePeriod(again, "2024.03.01-2024.03.31");
    // Invoice 1 now carries "T" and is no longer offered; invoice 2, whose tick was taken off,
    // comes back.
    ASSERT_EQ(again->SMDBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(again->SMDBGrid1->model()->index(0, 0).data().toInt(), 2);
    again->close();
}

TEST_F(ApprovalWindowTest, AMissingAccountIsShownAndTheListStays) {
    // SetUp adds no account 5001 to SASK.DB, and the update below empties the account of the
    // product's Lentyna.db row, so neither place gives a usable sales account.
    core::companySettings().salesAccounts[4] = "5001";
    {
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Lentyna.db", {1}, {{"PardSa", QVariant()}}));
    }
    QPointer<sales::TfPardTvirt> w = open();
    typePeriod(w, "2024.03.01-2024.03.31");
    ASSERT_TRUE(geraiEnabled());
    toolbar_->action(core::ActionGerai)->trigger();
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->SMDBGrid1->model()->rowCount(), 2);
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_EQ(prompter_.texts().last(), "Nesutvarkytos pardavimo sąskaitos. Faktūros Nr.: 1.");
    EXPECT_EQ(confirmation(1), "");
    w->close();
}

TEST_F(ApprovalWindowTest, EscapeAndEnterWalkTheControls) {
    QPointer<sales::TfPardTvirt> w = open();
    w->EditLaikotarpis->setFocus();
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w->EditLaikotarpis);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w->EditLaikotarpis);
    w->close();
}

// The ticks as a person sets them, checked by the item-model tester through
// the list's rebuilds: a click on the second row's box takes its tick off,
// the space bar puts it back, each kept in the work list at once.
TEST_F(ApprovalWindowTest, TheTickBoxTakesAClickAndTheSpaceBar) {
    QPointer<sales::TfPardTvirt> w = open();
    // Attached before the period is typed, so that the first filling of the list is checked too.
    // In Fatal mode a broken model rule aborts the test program.
    QAbstractItemModelTester tester(w->rowsModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    typePeriod(w, "2024.03.01-2024.03.31");
    ASSERT_EQ(w->rowsModel()->rowCount(), 2);
    EXPECT_EQ(w->rowsModel()->tickedKeys().size(), 2);
    // Reads the ticks from the approval's own rows, so they can be compared with what the model
    // shows. Each call takes a new copy.
    auto storedTicks = [&] {
        QList<bool> t;
        for (const sales::ApprovalListRow &r : w->approval().rows()) t << r.Tvirtinti;
        return t;
    };

    const QModelIndex box = w->rowsModel()->index(1, w->rowsModel()->tickColumn());
    QStyleOptionViewItem option;
    option.initFrom(w->SMDBGrid1);
    option.rect = w->SMDBGrid1->visualRect(box);
    // Without this feature flag the style reserves no room for a check box and the rectangle has
    // no usable centre to click.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect indicator =
        w->SMDBGrid1->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, w->SMDBGrid1);
    // The click goes to the viewport because visualRect() gives viewport coordinates and an item
    // view takes its mouse events there.
    QTest::mouseClick(w->SMDBGrid1->viewport(), Qt::LeftButton, {}, indicator.center());
    EXPECT_EQ(box.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(storedTicks(), (QList<bool>{true, false}));
    EXPECT_EQ(w->rowsModel()->tickedKeys(), QList<int>{w->rowsModel()->rows().at(0).key});

    w->SMDBGrid1->setFocus();
    w->SMDBGrid1->setCurrentIndex(box);
    QTest::keyClick(w->SMDBGrid1, Qt::Key_Space);
    EXPECT_EQ(box.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(storedTicks(), (QList<bool>{true, true}));
    w->close();
}

}  // namespace
