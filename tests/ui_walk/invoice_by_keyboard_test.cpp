// A new user's first invoice, by keyboard, on a new company database: the
// buyer typed into a new client card from the client list, two goods typed
// into new goods cards from the goods list (the group chosen in the pick list
// the card shows), then the invoice list, "Naujas", the buyer by code, the first line begun by Insert in the empty grid with the
// goods typed by code, the second line reached by Enter and its goods chosen
// with '+' in the goods picker, "Gerai" with the invoice confirmed, the print
// (its message names the PDF), the list showing the invoice without a click,
// and the invoice opened again from the list with the same figures.
#include "walk_support.h"

#include "core/ui/dictionary_windows.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/folder.h"
#include "platform/process/launcher.h"
#include "refdata/ui/client_card_window.h"
#include "refdata/ui/goods_card_window.h"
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
        process::setLauncher(&launcher_);
        for (const char *account : {"2410", "5000", "6000", "4492"})
            addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        addRow("Lentyna.db", {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"NurasMetodas", 0}, {"PardSa", "5000"},
                              {"PardSvk", "6000"}});
        setLastNumber(300);
        core::setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
    }
    void TearDown() override {
        process::setLauncher(nullptr);
        ProgramFixture::TearDown();
    }
    template <class W>
    W *window() const {
        for (QMdiSubWindow *s : area->subWindowList())
            if (auto *w = qobject_cast<W *>(s->widget())) return w;
        return nullptr;
    }
    sales::TPardavimas *invoiceWindow() const { return window<sales::TPardavimas>(); }
    // Enter until the focus reaches the edit; false when it never does.
    static bool enterUntil(QWidget *edit) {
        for (int n = 0; n < 40 && target() != edit; ++n) key(Qt::Key_Return);
        return target() == edit;
    }
    static void typeCtrl(Qt::Key k) { key(k, Qt::ControlModifier); }
    // The program's window active again after a window of its own was used.
    void backToProgram() {
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    // A goods item typed into a new card; the card was asked for by "Naujas"
    // and shows the group pick list, where Enter takes the only group.
    void typeGoods(const QString &name, const QString &price) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() != host.get(); }, 1000))
            << "no group pick list";
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
        backToProgram();
        auto *card = window<refdata::GoodsCardWindow>();
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(target(), card->edit("PrKodas"));
        EXPECT_EQ(card->edit("LNr")->text(), "2");
        key(Qt::Key_Return);
        ASSERT_EQ(target(), card->edit("PrPav"));
        type(name);
        ASSERT_TRUE(enterUntil(card->edit("Vienet")));
        type(QStringLiteral("val"));
        ASSERT_TRUE(enterUntil(card->edit("PVMKodas")));
        type(QStringLiteral("1"));
        ASSERT_TRUE(enterUntil(card->edit("RKaina")));
        type(price);
        typeCtrl(Qt::Key_W);  // "Gerai" from the edit being typed in
        QCoreApplication::processEvents();
        EXPECT_FALSE(card->model().isModified()) << prompter_.texts().join('|').toStdString();
        EXPECT_EQ(count("prekes.db", db::Condition::all({db::Condition::eq("PrPav", name),
                                                         db::Condition::eq("RKaina", price.toDouble()),
                                                         db::Condition::eq("PVMKodas", 1)})),
                  1);
    }
    process::RecordingLauncher launcher_;
};

TEST_F(InvoiceByKeyboard, ANewInvoiceTypedSavedPrintedListedAndReopened) {
    core::FormRegistry &registry = core::FormRegistry::instance();
    // The buyer: the client list, "Naujas" from its search field, the card.
    auto *clients = qobject_cast<core::DictionaryListWindow *>(
        registry.open(core::OpenRequest(QStringLiteral("Ttiepirforma")), area));
    ASSERT_NE(clients, nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(target(), nullptr);
    typeCtrl(Qt::Key_N);
    QCoreApplication::processEvents();
    auto *client = window<refdata::ClientCardWindow>();
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(target(), client->edit("Tpkodas"));
    type(QStringLiteral("5"));  // over the proposed code
    key(Qt::Key_Return);
    ASSERT_EQ(target(), client->edit("TPav"));
    type(QStringLiteral("UAB Pirkėjas"));
    ASSERT_TRUE(enterUntil(client->edit("Ksask1")));
    type(QStringLiteral("2410"));
    typeCtrl(Qt::Key_W);  // "Gerai"
    QCoreApplication::processEvents();
    EXPECT_EQ(count("Pirktiek.db", db::Condition::eq("Tpkodas", 5)), 1) << prompter_.texts().join('|').toStdString();
    EXPECT_EQ(count("Pirktiek.db", db::Condition::eq("Ksask1", "2410")), 1);
    EXPECT_EQ(clients->grid()->model()->rowCount(), 1);  // the list follows the save
    typeCtrl(Qt::Key_X);  // "Nutraukti" closes the saved card
    QCoreApplication::processEvents();
    EXPECT_EQ(window<refdata::ClientCardWindow>(), nullptr);

    // Two goods: the goods list, "Naujas", the group, the card; the second
    // from the card's own "Naujas".
    auto *goods = qobject_cast<core::DictionaryListWindow *>(
        registry.open(core::OpenRequest(QStringLiteral("TPrek")), area));
    ASSERT_NE(goods, nullptr);
    QCoreApplication::processEvents();
    typeCtrl(Qt::Key_N);
    typeGoods(QStringLiteral("Montavimas"), QStringLiteral("20"));
    typeCtrl(Qt::Key_N);
    typeGoods(QStringLiteral("Konsultacija"), QStringLiteral("30"));
    EXPECT_EQ(count("prekes.db", db::Condition::eq("PrKodas", 2001)), 1);
    EXPECT_EQ(count("prekes.db", db::Condition::eq("PrKodas", 2002)), 1);
    EXPECT_EQ(count("prekes.db", db::Condition::eq("LNr", 2)), 2);
    EXPECT_EQ(goods->grid()->model()->rowCount(), 2);
    typeCtrl(Qt::Key_X);
    QCoreApplication::processEvents();
    area->closeAllSubWindows();
    QCoreApplication::processEvents();

    auto *list = qobject_cast<core::DocumentListWindow *>(
        core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TPardSar")), area));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 0);
    typeCtrl(Qt::Key_N);  // "Naujas"
    QCoreApplication::processEvents();
    sales::TPardavimas *w = invoiceWindow();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->EditPirkejas, Qt::LeftButton);
    type(QStringLiteral("5"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->EditPirkejoPav->text(), "UAB Pirkėjas");

    sales::LineGridView *grid = w->LinesGrid[0];
    ASSERT_TRUE(enterUntil(grid));  // Enter walks the header, the page tabs, into the lines
    key(Qt::Key_Insert);  // the first line of the empty grid
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->currentIndex().column(), int(F::Kodas));
    type(QStringLiteral("2001"));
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
    EXPECT_EQ(grid->lineModel()->line(1).Kodas, 2002);
    // The picker gone, the program's window is active again.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    EXPECT_EQ(target(), grid);
    key(Qt::Key_Return);
    type(QStringLiteral("1"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid->displayText(0, F::Suma), "40.00");
    EXPECT_EQ(grid->displayText(1, F::Suma), "30.00");
    // The totals, whole on the window: 70.00 + 21 % VAT 14.70 = 84.70.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->TotalLabel->text(), "Suma: 70.00   PVM: 14.70   Iš viso: 84.70");
    EXPECT_TRUE(w->TotalLabel->isVisible());
    EXPECT_GE(w->TotalLabel->width(), w->TotalLabel->sizeHint().width());

    w->Box1->setFocus();
    key(Qt::Key_Space);  // confirmed
    ASSERT_TRUE(w->Box1->isChecked());
    ASSERT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());
    ASSERT_EQ(area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr, w);
    typeCtrl(Qt::Key_W);  // "Gerai"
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
    typeCtrl(Qt::Key_F9);  // "Spausdinti": the print dialog takes Enter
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
