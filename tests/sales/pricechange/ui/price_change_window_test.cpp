// The price change windows as a person uses them: the list's "Naujas", the
// card's date left with Enter (the lines gathered), a new price typed into
// the grid by keys (the amount and the postings follow), the confirm box
// ticked with the space bar, "Gerai", the list refreshed, the card opened
// again from the list read-only; a line deleted with the button; closing with
// changes asks question 2. The printout's texts are checked from its page
// description. Goods 10 at 12.10, its latest purchase's resale price 14.52, 9
// on hand: 21.78; typed 13.10 instead: 9 × 13.10 − 9 × 12.10 = 9.00.
#include "sales/invoice_fixture.h"

#include "core/company_settings.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/sort_grid.h"
#include "support/table_rows.h"
#include "sales/pricechange/price_change.h"
#include "sales/ui/price_change_windows.h"
#include "sales/ui/sales_module.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class PriceChangeWindowTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        for (const char *a : {"2010", "5910"}) addRow("SASK.DB", {{"BSASK", a}, {"SAPAV", QString("S") + a}});
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        addRow("Lentyna.db", {{"Lnr", 1}, {"LPav", "Prekės"}, {"PirkSa", "2010"}, {"Poz", "S"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Kava"}, {"Vienet", "vnt"}, {"LNr", 1}, {"PVMKodas", 1},
                             {"KainaSuPVM", 12.10}, {"RKaina", 10.00}});
        addRow("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.03.01"}, {"PerkainKaina", 14.52}});
        addRow("PrekJud.db", {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2024.03.01"}, {"Dtipas", 1}, {"Dnum", 7},
                              {"Eilnr", 1}, {"Kiekis", 9.0}, {"Kaina", 8.0}, {"Suma", 72.0}, {"PardKie", 0.0},
                              {"PardKaina", 12.10}});
        core::CompanySettings &cs = core::companySettings();
        cs.salesAccounts[12] = "5910";
        cs.company.Uzdata.clear();
        cs.PirkimaiPardKaina = false;

        registry_ = &core::FormRegistry::instance();
        sales::registerPriceChangeWindows(*registry_);
        host_ = std::make_unique<QMainWindow>();
        area_ = new QMdiArea(host_.get());
        host_->setCentralWidget(area_);
        toolbar_ = new core::RecordToolbar(host_.get(), area_);
        host_->resize(1000, 700);
        host_->show();
        host_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    }
    void TearDown() override {
        for (QMdiSubWindow *s : area_->subWindowList()) {
            if (auto *c = dynamic_cast<sales::TfKainKeitimas *>(s->widget())) c->model().discard();
        }
        host_.reset();
        InvoiceFixture::TearDown();
    }
    QWidget *openClass(const char *cls, bool newRecord = false) {
        core::OpenRequest r(QString::fromLatin1(cls));
        r.NewRecordRequested = newRecord ? 1 : 0;
        QWidget *w = registry_->openSingle(r, area_);
        QCoreApplication::processEvents();
        return w;
    }
    sales::TfKainKeitimas *card() {
        for (QMdiSubWindow *s : area_->subWindowList())
            if (auto *c = dynamic_cast<sales::TfKainKeitimas *>(s->widget())) return c;
        return nullptr;
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // The progress window of the gathering may have taken the activation.
    void reactivate() {
        host_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(host_.get()));
        QCoreApplication::processEvents();
    }
    QString cell(sales::TfKainKeitimas *w, int row, int column) {
        return w->linesGrid()->model()->index(row, column).data().toString();
    }

    core::FormRegistry *registry_ = nullptr;
    std::unique_ptr<QMainWindow> host_;
    QMdiArea *area_ = nullptr;
    core::RecordToolbar *toolbar_ = nullptr;
};

TEST_F(PriceChangeWindowTest, NewOperationTypedConfirmedAndShownAgain) {
    auto *list = qobject_cast<core::DocumentListWindow *>(openClass("TfKainKeitimSar"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Pardavimo kainų keitimai");
    toolbar_->action(core::ActionNaujas)->trigger();
    settle();
    QPointer<sales::TfKainKeitimas> w = card();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Pardavimo kainų keitimas - nauja");
    EXPECT_EQ(w->DBEditNr->text(), "1");
    EXPECT_EQ(w->DBEditData->text(), "2024.03.05");

    // The date left with Enter gathers the lines.
    w->DBEditData->setFocus();
    QTest::keyClick(w->DBEditData, Qt::Key_Return);
    settle();
    reactivate();
    ASSERT_EQ(w->linesGrid()->model()->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, 0), "10");
    EXPECT_EQ(cell(w, 0, 1), "Kava");
    EXPECT_EQ(cell(w, 0, 3), "9.00");
    EXPECT_EQ(cell(w, 0, 6), "21.78");
    EXPECT_EQ(w->EditSuma->text(), "21.78");

    // The new price typed over by keys.
    QTableView *grid = w->linesGrid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 5));
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "13.10");
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(w, 0, 5), "13.10");
    EXPECT_EQ(cell(w, 0, 6), "9.00");
    EXPECT_EQ(w->EditSuma->text(), "9.00");
    EXPECT_EQ(w->accountsGrid()->model()->index(0, 0).data().toString(), "2010");
    EXPECT_EQ(w->accountsGrid()->model()->index(0, 1).data().toString(), "S2010");
    EXPECT_EQ(w->accountsGrid()->model()->index(0, 2).data().toString(), "9.00");
    EXPECT_EQ(w->accountsGrid()->model()->index(1, 3).data().toString(), "9.00");
    EXPECT_TRUE(toolbar_->action(core::ActionGerai)->isEnabled());
    EXPECT_FALSE(toolbar_->action(core::ActionSpausdinti)->isEnabled());

    // Confirmed with the space bar, saved with "Gerai".
    w->CheckBox1->setFocus();
    QTest::keyClick(w->CheckBox1, Qt::Key_Space);
    EXPECT_TRUE(w->CheckBox1->isChecked());
    toolbar_->action(core::ActionGerai)->trigger();
    settle();
    {
        const auto goods = testsupport::FindRow(dataFolder(), "prekes.db", {10});
        ASSERT_TRUE(goods.has_value());
        EXPECT_DOUBLE_EQ(goods->number("KainaSuPVM"), 13.10);
        EXPECT_NEAR(goods->number("RKaina"), 10.83, 1e-9);  // 13.10 − 13.10 × 21 / 121 = 13.10 − 2.27
    }
    EXPECT_EQ(w->windowTitle(), "Pardavimo kainų keitimas");
    EXPECT_FALSE(w->CheckBox1->isEnabled());
    EXPECT_TRUE(w->DBEditData->isReadOnly());
    EXPECT_TRUE(toolbar_->action(core::ActionSpausdinti)->isEnabled());
    w->grab().save(QDir(work_.path()).filePath("TfKainKeitimas.png"));
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS")) w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + "/TfKainKeitimas.png");

    // The printout.
    const QString pdf = QDir(work_.path()).filePath("kk.pdf");
    const core::PageDescription d = sales::PrintPriceChange(w->model(), pdf);
    const QString dump = d.dump();
    EXPECT_TRUE(dump.contains("\"Pardavimo kainų keitimo operacija Nr.1\"")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("\"Lapas 1\""));
    // Numbers right-aligned by the printout's padding; the blank row the grid
    // added after the last cell is no line.
    const QRegularExpression line("\"\\s+10\".*\"Kava\".*\"vnt\".*\"\\s+9\\.00\".*\"\\s+12\\.10\".*"
                                  "\"\\s+13\\.10\".*\"\\s+9\\.00\"",
                                  QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(line.match(dump).hasMatch()) << dump.toStdString();
    EXPECT_FALSE(dump.contains(QRegularExpression("\"\\s+0\"")));
    EXPECT_TRUE(dump.contains("\"Iš viso :  \""));

    // Closed and opened again from the refreshed list.
    toolbar_->action(core::ActionNutraukti)->trigger();
    settle();
    EXPECT_TRUE(w.isNull());
    area_->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    settle();
    ASSERT_EQ(list->model()->rowCount(), 1);
    list->grid()->setFocus();
    QTest::keyClick(list->grid(), Qt::Key_Return);
    settle();
    QPointer<sales::TfKainKeitimas> again = card();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->DBEditNr->text(), "1");
    EXPECT_TRUE(again->CheckBox1->isChecked());
    EXPECT_EQ(cell(again, 0, 5), "13.10");
}

TEST_F(PriceChangeWindowTest, LineDeletedByTheButtonAndQuestion2OnClose) {
    openClass("TfKainKeitimas", true);
    QPointer<sales::TfKainKeitimas> w = card();
    ASSERT_TRUE(w);
    w->DBEditData->setFocus();
    QTest::keyClick(w->DBEditData, Qt::Key_Return);
    settle();
    reactivate();
    ASSERT_EQ(w->linesGrid()->model()->rowCount(), 1);
    // The delete button follows the grid's focus.
    EXPECT_FALSE(w->PrekesDelBtn->isEnabled());
    w->linesGrid()->setFocus();
    w->linesGrid()->setCurrentIndex(w->linesGrid()->model()->index(0, 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->PrekesDelBtn->isEnabled());
    prompter_.answers = {core::Answer::Yes};
    QTest::mouseClick(w->PrekesDelBtn, Qt::LeftButton);
    settle();
    EXPECT_EQ(w->linesGrid()->model()->rowCount(), 0);
    EXPECT_EQ(w->EditSuma->text(), "0.00");
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_EQ(prompter_.texts().last(), "Ar tikrai pašalinti šį įrašą ?");

    // Closing with the change: "Atsisakyti" keeps it, "Taip" saves and closes.
    prompter_.answers = {core::Answer::Cancel};
    w->close();
    settle();
    ASSERT_TRUE(w);
    EXPECT_EQ(prompter_.texts().last(), "Dokumentas buvo pakeistas. Ar išsaugoti?");
    prompter_.answers = {core::Answer::Yes};
    w->close();
    settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(count("KainKeitimas1.db"), 1);
    EXPECT_EQ(count("KainKeitimas2.db"), 0);
}

TEST_F(PriceChangeWindowTest, EnterAndEscapeWalkTheHeader) {
    openClass("TfKainKeitimas", true);
    sales::TfKainKeitimas *w = card();
    ASSERT_NE(w, nullptr);
    w->DBEditNr->setFocus();
    QTest::keyClick(w->DBEditNr, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->DBEditData);
    QTest::keyClick(w->DBEditData, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w->DBEditNr);
}

}  // namespace

namespace {

// A new operation closed by its frame while the date still has the focus:
// the window closes whole, gathers nothing and stores nothing (the gathering
// began by the date's focus leaving ran on a closing window, and its
// progress window let the frame delete the window under it).
TEST_F(PriceChangeWindowTest, ANewOperationClosedByItsFrameFromTheDateGathersNothing) {
    openClass("TfKainKeitimas", true);
    QPointer<sales::TfKainKeitimas> w = card();
    ASSERT_TRUE(w);
    w->DBEditData->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->DBEditData);
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    QCoreApplication::processEvents();
    settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(area_->subWindowList().isEmpty());
    EXPECT_EQ(count("KainKeitimas1.db"), 0);
    EXPECT_EQ(count("KainKeitimas2.db"), 0);
}

}  // namespace
