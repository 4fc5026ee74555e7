// A new user's first invoice, by keyboard: the invoice list, "Naujas", the
// buyer by code, the first line begun by Insert in the empty grid with the
// goods typed by code, the second line reached by Enter and its goods chosen
// with '+' in the goods picker, "Gerai" with the invoice confirmed, the print
// (its message names the PDF), the list showing the invoice without a click,
// and the invoice opened again from the list with the same figures.
#include "walk_support.h"

#include "core/widgets/document_lists.h"
#include "core/widgets/sort_grid.h"
#include "platform/process/launcher.h"
#include "sales/invoice/line_grid_model.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/line_grids.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using F = sales::LineField;

class InvoiceByKeyboard : public walk::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        for (QAction *a : toolbar->findChildren<QAction *>()) host->addAction(a);  // the menu's shortcuts
        process::setLauncher(&launcher_);
        for (const char *account : {"2410", "5000", "6000", "4492"})
            addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        addRow("Lentyna.db", {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"NurasMetodas", 0}, {"PardSa", "5000"},
                              {"PardSvk", "6000"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Montavimas"}, {"Vienet", "val"}, {"LNr", 2},
                             {"PVMKodas", 1}, {"RKaina", 20.0}});
        addRow("prekes.db", {{"PrKodas", 11}, {"PrPav", "Konsultacija"}, {"Vienet", "val"}, {"LNr", 2},
                             {"PVMKodas", 1}, {"RKaina", 30.0}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}});
        setLastNumber(300);
        core::setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
    }
    void TearDown() override {
        process::setLauncher(nullptr);
        ProgramFixture::TearDown();
    }
    void ctrl(Qt::Key k) { QTest::keyClick(host.get(), k, Qt::ControlModifier); }
    sales::TPardavimas *invoiceWindow() const {
        for (QMdiSubWindow *s : area->subWindowList())
            if (auto *w = qobject_cast<sales::TPardavimas *>(s->widget())) return w;
        return nullptr;
    }
    process::RecordingLauncher launcher_;
};

TEST_F(InvoiceByKeyboard, ANewInvoiceTypedSavedPrintedListedAndReopened) {
    auto *list = qobject_cast<core::DocumentListWindow *>(
        core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TPardSar")), area));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 0);
    ctrl(Qt::Key_N);  // "Naujas"
    QCoreApplication::processEvents();
    sales::TPardavimas *w = invoiceWindow();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->EditPirkejas, Qt::LeftButton);
    type(QStringLiteral("5"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->EditPirkejoPav->text(), "UAB Pirkėjas");

    sales::LineGridView *grid = w->LinesGrid[0];
    QTest::mouseClick(grid->viewport(), Qt::LeftButton);
    ASSERT_EQ(target(), grid);
    key(Qt::Key_Insert);  // the first line of the empty grid
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->currentIndex().column(), int(F::Kodas));
    type(QStringLiteral("10"));
    key(Qt::Key_Return);  // the goods fill the line; on to the quantity
    EXPECT_EQ(grid->currentIndex().column(), int(F::Kiekis));
    EXPECT_EQ(grid->displayText(0, F::Pavadinimas), "Montavimas");
    type(QStringLiteral("2"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), int(F::Kaina));
    key(Qt::Key_Return);  // the price stays 20.00
    EXPECT_EQ(grid->currentIndex().column(), int(F::Suma));
    key(Qt::Key_Return);  // from the sum to a new line, appended
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), int(F::Kodas));
    type(QStringLiteral("+"));  // the goods picker
    QCoreApplication::processEvents();
    QWidget *picker = QApplication::activeWindow();
    ASSERT_NE(picker, nullptr);
    key(Qt::Key_Return);  // from the groups to the goods
    key(Qt::Key_Down);
    key(Qt::Key_Return);  // Konsultacija
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->lineModel()->line(1).Kodas, 11);
    // The picker gone, the program's window is active again.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    EXPECT_EQ(target(), grid);
    key(Qt::Key_Return);
    type(QStringLiteral("1"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid->displayText(0, F::Suma), "40.00");
    EXPECT_EQ(grid->displayText(1, F::Suma), "30.00");

    w->Box1->setFocus();
    key(Qt::Key_Space);  // confirmed
    ASSERT_TRUE(w->Box1->isChecked());
    ASSERT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());
    ASSERT_EQ(area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr, w);
    ctrl(Qt::Key_W);  // "Gerai"
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->model().changed) << prompter_.texts().join('|').toStdString();
    const int number = w->model().header.FaktNr;
    EXPECT_EQ(count("pard1.db", db::Condition::eq("FaktNr", number)), 1);
    EXPECT_EQ(count("pard2.db", db::Condition::eq("FaktNr", number)), 2);

    prompter_.asked.clear();
    watch->stop();
    QTimer::singleShot(50, host.get(), [] {
        if (QWidget *dialog = QApplication::activeModalWidget()) QTest::keyClick(dialog, Qt::Key_Return);
    });
    ctrl(Qt::Key_F9);  // "Spausdinti": the print dialog takes Enter
    QTest::qWait(100);
    watch->start(20);
    QCoreApplication::processEvents();
    const QStringList said = prompter_.texts();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.last().startsWith("PDF failas įrašytas:")) << said.join('|').toStdString();
    EXPECT_TRUE(said.last().contains(".pdf"));

    // The list shows the invoice without being clicked; Enter opens it again.
    QCoreApplication::processEvents();
    ASSERT_EQ(list->model()->rowCount(), 1);
    core::closeWithFrame(w);
    QCoreApplication::processEvents();
    core::bringToFront(list);
    list->grid()->setFocus();
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QCoreApplication::processEvents();
    sales::TPardavimas *again = invoiceWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->model().header.FaktNr, number);
    EXPECT_TRUE(again->Box1->isChecked());
    ASSERT_EQ(again->LinesGrid[0]->model()->rowCount(), 2);
    EXPECT_EQ(again->LinesGrid[0]->displayText(0, F::Suma), "40.00");
    EXPECT_EQ(again->LinesGrid[1]->displayText(1, F::Kiekis).toDouble(), 1.0);
    EXPECT_EQ(again->LinesGrid[0]->displayText(1, F::Suma), "30.00");
}

}  // namespace
