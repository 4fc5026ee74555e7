// A small company's first month through the program's own windows, by
// keyboard and mouse: the first start creates the company, its dictionaries
// are filled (a new company has none), a purchase, a write-off, a sale, a
// receipt and a payment are entered, the reports read back, the VAT
// declaration made and the period closed. Every figure below is worked out
// by hand:
//
//   purchase  10 x 5.00 + 4 x 12.50 = 100.00, VAT 21 % 21.00, 121.00
//   write-off 1 of the first goods at its lot's cost 5.00 (the card has no
//             purchase price: the oldest lot gives it)
//   sale      3 x 9.00 + 1 x 20.00 = 47.00, VAT 5.67 + 4.20 = 9.87, 56.87;
//             its cost 3 x 5.00 + 1 x 12.50 = 27.50
//   receipt   56.87 from the buyer; payment 121.00 to the supplier
//   stock     10 - 1 - 3 = 6 of the first goods (30.00), 4 - 1 = 3 of the
//             second (37.50): 67.50
//   ledger    2040 stock 100.00 - 5.00 - 27.50 = 67.50; 2441 input VAT 21.00;
//             2410 buyers 56.87 - 56.87 = 0; 4430 suppliers 121.00 - 121.00
//             = 0; 4492 output VAT -9.87; 5000 sales -47.00; 6000 cost of
//             sales 27.50 + the write-off 5.00 = 32.50; 2710 bank 56.87 -
//             121.00 = -64.13; debit balances 121.00 = credit balances
#include "program_steps.h"

#include "app/modules/subsystem_modules.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/session_state.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/ui/frame_module.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/ui/main_window.h"
#include "core/ui/module_menus.h"
#include "core/ui/progress_window.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/ui_test_support.h"
#include "core/widgets/modules_panel.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "debts/ui/summary_windows.h"
#include "ledger/ui/reports/general_ledger_window.h"
#include "ledger/ui/reports/report_params_window.h"
#include "maintenance/ui/closing_window.h"
#include "payments/ui/paid_rows_grid.h"
#include "payments/ui/payment_window.h"
#include "payments/ui/receipt_window.h"
#include "platform/db/folder.h"
#include "platform/process/launcher.h"
#include "support/table_rows.h"
#include "purchases/invoice/line_grid_model.h"
#include "purchases/ui/invoice_window.h"
#include "purchases/ui/line_grid_view.h"
#include "refdata/default_accounts.h"
#include "refdata/ui/client_card_window.h"
#include "refdata/ui/default_accounts.h"
#include "refdata/ui/goods_card_window.h"
#include "reports/ui/journal_windows.h"
#include "sales/invoice/line_grid_model.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/line_grids.h"
#include "stock/ui/buffer_grid.h"
#include "stock/ui/reports/balance_windows.h"
#include "stock/ui/write_off_window.h"
#include "tax/ui/declaration_windows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Month = walk::ProgramSteps;

// One test holds the whole month because each step works on the tables the earlier ones wrote: an
// account must exist before a VAT rate names it, a lot before it is sold. A step opens a window
// from the menu, types, saves with Ctrl+W, expects said() to be empty and reads the table back
// with rows(). ASSERT stands where later lines use the pointer or build on the result, and
// ASSERT_NO_FATAL_FAILURE where a helper may fail, since a fatal failure inside a helper only
// leaves the helper.
TEST_F(Month, ANewCompanysFirstMonth) {
    // ---- The first start: no database yet; a new name in the dialog makes one.
    ASSERT_NO_FATAL_FAILURE(firstStart(QStringLiteral("Imone")));
    // The shipped sample forms came over; nothing was written beside them.
    const QString samples = QDir(core::programFolder()).filePath(QStringLiteral("Uninst__.___"));
    // The list is compared whole, so one more file in the samples folder fails the test just as a
    // missing catalog does.
    EXPECT_EQ(QDir(samples).entryList(QDir::Files), QStringList{db::Folder::catalogFileName()});

    // ---- The chart of accounts: a new company has none.
    ASSERT_NO_FATAL_FAILURE(chartOfAccounts({{"2040", "Atsargos", 0},
                                             {"2410", "Pirkėjų skolos", 5},
                                             {"2441", "Gautinas PVM", 0},
                                             {"2710", "Banko sąskaita", 0},
                                             {"4430", "Skolos tiekėjams", 5},
                                             {"4492", "Mokėtinas PVM", 1},
                                             {"5000", "Pardavimo pajamos", 2},
                                             {"6000", "Parduotų prekių savikaina", 3}}));
    // SATIP is stored one higher than the number given for the account above: 0 becomes 1 for
    // 2040, 5 becomes 6 for 2410, 3 becomes 4 for 6000.
    EXPECT_EQ(rows(QStringLiteral("SASK.DB"), {"BSASK", "SATIP"}),
              (QStringList{"2040|1", "2410|6", "2441|1", "2710|1", "4430|6", "4492|2", "5000|3", "6000|4"}));
    main_->closeAllChildren();
    // What the closing posted is delivered here, before the next menu command opens a window and
    // looks for it.
    QCoreApplication::processEvents();

    // ---- The VAT rate: code 1, 21 % on top, input VAT to 2441, output to 4492.
    auto *vat = qobject_cast<core::GridDictionaryWindow *>(
        menu(core::Module::Sales, core::ModuleTop::Zodynai, QStringLiteral("&6. PVM tarifai")));
    // The cast gives null both when no window came and when one of another class did. The test
    // must stop then, as the next line uses the pointer.
    ASSERT_NE(vat, nullptr);
    vat->view()->setFocus();
    key(Qt::Key_Insert);
    // The values follow the grid's column order, and the Return after each one moves to the next
    // cell, so a column added or moved in the grid means changing this list. The "0" and the name
    // are typed but not read back below.
    for (const char *typed : {"1", "21", "0", "2441", "4492", "PVM 21 %"}) {
        type(QString::fromUtf8(typed));
        key(Qt::Key_Return);
    }
    ctrl(Qt::Key_W);
    // The program's refusals and warnings arrive as recorded messages, so an empty list here means
    // the save went through without a word. A message that a step does expect is taken out by its
    // own said(), or it would turn up in a later check.
    EXPECT_EQ(said(), QStringList());
    // The row is read from the table and not from the grid, so it is there only if Ctrl+W really
    // wrote it.
    EXPECT_EQ(rows(QStringLiteral("pvm.db"), {"PVMKod", "PVMPr1", "Pvmpirk", "Pvmpard"}), QStringList{"1|21|2441|4492"});
    main_->closeAllChildren();

    // ---- A stocked goods group, FIFO, with its sales, cost and stock accounts.
    ASSERT_NE(menu(core::Module::Sales, core::ModuleTop::Zodynai, QStringLiteral("&5. Atsargų ir paslaugų grupės")),
              nullptr);
    ctrl(Qt::Key_N);
    {
        // Ctrl+N opened the card over the list, so the card is now the active window. Had it not
        // opened, the cast would give null and the test would stop before typing into the list.
        auto *card = activeAs<core::DictionaryCardWindow>();
        ASSERT_NE(card, nullptr);
        typeInto(card->edit(QStringLiteral("Lnr")), QStringLiteral("1"));
        typeInto(card->edit(QStringLiteral("LPav")), QStringLiteral("Prekės"));
        typeInto(card->edit(QStringLiteral("PardSa")), QStringLiteral("5000"));
        typeInto(card->edit(QStringLiteral("PardSvk")), QStringLiteral("6000"));
        typeInto(card->edit(QStringLiteral("PirkSa")), QStringLiteral("2040"));
        click(card->radioGroup(QStringLiteral("Poz"))->button(1));  // "Sandėliuojama"
        // Button ids and stored values differ: id 0 here is stored as 1 in NurasMetodas, and id 1
        // of the group above as the letter S in Poz. The row read back below shows both.
        click(card->radioGroup(QStringLiteral("NurasMetodas"))->button(0));  // "Nuolatinis FIFO"
        ctrl(Qt::Key_W);
        EXPECT_EQ(said(), QStringList());
    }
    EXPECT_EQ(rows(QStringLiteral("Lentyna.db"), {"Lnr", "Poz", "NurasMetodas", "PardSa", "PardSvk", "PirkSa"}),
              QStringList{"1|S|1|5000|6000|2040"});
    main_->closeAllChildren();

    // ---- The warehouse.
    ASSERT_NE(menu(core::Module::Ledger, core::ModuleTop::Zodynai, QStringLiteral("&9. Padaliniai")), nullptr);
    ctrl(Qt::Key_N);
    {
        QWidget *card = active();
        ASSERT_NE(card, nullptr);
        auto *code = card->findChild<QLineEdit *>(QStringLiteral("Kodas"));
        auto *name = card->findChild<QLineEdit *>(QStringLiteral("Pava"));
        // The edits are found by object name, and findChild gives null when a name is not there,
        // so both are checked before anything is typed.
        ASSERT_TRUE(code && name);
        typeInto(code, QStringLiteral("1"));
        typeInto(name, QStringLiteral("Sandėlis"));
        ctrl(Qt::Key_W);
        EXPECT_EQ(said(), QStringList());
    }
    EXPECT_EQ(rows(QStringLiteral("Padal.db"), {"Kodas", "Pava"}), QStringList{"1|Sandėlis"});
    main_->closeAllChildren();

    // ---- The bank as the payment method, its money on 2710.
    auto *methods = qobject_cast<core::GridDictionaryWindow *>(
        menu(core::Module::Sales, core::ModuleTop::Zodynai, QStringLiteral("&9. Mokėjimo būdai (sąlygos)")));
    ASSERT_NE(methods, nullptr);
    methods->view()->setFocus();
    key(Qt::Key_Insert);
    // Three cells in column order: the code, the name and the money account. The account must be
    // in the chart already, and it is the one the receipt and the payment move money on in the
    // ledger below.
    for (const char *typed : {"1", "Bankas", "2710"}) {
        type(QString::fromUtf8(typed));
        key(Qt::Key_Return);
    }
    ctrl(Qt::Key_W);
    EXPECT_EQ(said(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("mokejim.db"), {"mkod", "Koment", "bsask"}), QStringList{"1|Bankas|2710"});
    main_->closeAllChildren();

    // ---- The default accounts of sales and purchases, and the invoices' series.
    auto *sales = qobject_cast<refdata::TDefaultAccounts *>(
        menu(core::Module::Sales, core::ModuleTop::Zodynai, QStringLiteral("&1. Pardavimų sąskaitos")));
    ASSERT_NE(sales, nullptr);
    // Debtors, output VAT, stock, cost of sales, sales.
    const char *salesAccounts[] = {"2410", "4492", "2040", "6000", "5000"};
    // The position in the array is the meaning of the account, so the order may not change.
    // Position i ends up as role 101 + i in Poz2: 2410 at 0 gets 101, 4492 gets 102, 2040 gets
    // 103, 6000 gets 104 and 5000 gets 105.
    for (int i = 0; i < 5; ++i) typeInto(sales->accountEdit(i), QString::fromLatin1(salesAccounts[i]));
    using N = refdata::DefaultAccounts;
    typeInto(sales->numberEdit(N::DocumentSeries), QStringLiteral("AB"));
    // The number is the last one used, not the next: with series AB, number 0 and length 4 the
    // first sale below is offered AB0001.
    typeInto(sales->numberEdit(N::DocumentNumber), QStringLiteral("0"));
    typeInto(sales->numberEdit(N::DocumentNumberLength), QStringLiteral("4"));
    ctrl(Qt::Key_W);
    EXPECT_EQ(said(), QStringList());
    QCoreApplication::processEvents();
    auto *purchases = qobject_cast<refdata::TDefaultAccounts *>(
        menu(core::Module::Purchases, core::ModuleTop::Zodynai, QStringLiteral("&1. Pirkimų sąskaitos")));
    ASSERT_NE(purchases, nullptr);
    // Creditors, input VAT, stock.
    const char *purchaseAccounts[] = {"4430", "2441", "2040"};
    // The same rule by position, this time into Poz1: 4430 gets 101, 2441 gets 102 and 2040 gets
    // 103. Account 2040 thus carries a role from both windows, while 2710 has none from either.
    for (int i = 0; i < 3; ++i) typeInto(purchases->accountEdit(i), QString::fromLatin1(purchaseAccounts[i]));
    ctrl(Qt::Key_W);
    QCoreApplication::processEvents();
    EXPECT_EQ(said(), QStringList());
    // The roles the two windows gave the accounts (purchases Poz1, sales Poz2).
    EXPECT_EQ(rows(QStringLiteral("SASK.DB"), {"BSASK", "Poz1", "Poz2"}),
              (QStringList{"2040|103|103", "2410||101", "2441|102|", "2710||", "4430|101|", "4492||102", "5000||105",
                           "6000||104"}));
    main_->closeAllChildren();
    QCoreApplication::processEvents();

    // ---- A supplier and a buyer, typed into new client cards from the list.
    ASSERT_NE(menu(core::Module::Sales, core::ModuleTop::Zodynai, QStringLiteral("&3. Įmonės klientai")), nullptr);
    const struct {
        const char *code, *name, *companyCode;
    } clients[] = {{"1", "UAB Tiekėjas", "110000001"}, {"2", "UAB Pirkėjas", "220000002"}};
    // Each round needs the list active again for its Ctrl+N, which is why the card is closed at
    // the end of the round and the events are run before the next one.
    for (const auto &c : clients) {
        ctrl(Qt::Key_N);
        auto *card = activeAs<refdata::ClientCardWindow>();
        ASSERT_NE(card, nullptr) << c.name;
        typeInto(card->edit(QStringLiteral("Tpkodas")), QString::fromLatin1(c.code));
        // The names have Lithuanian letters, which take two bytes each in UTF-8, so they go
        // through fromUtf8. With fromLatin1 every such letter would become two wrong ones. The
        // codes are plain ASCII and either call would do.
        typeInto(card->edit(QStringLiteral("TPav")), QString::fromUtf8(c.name));
        typeInto(card->edit(QStringLiteral("Ikodas")), QString::fromLatin1(c.companyCode));
        ctrl(Qt::Key_W);
        EXPECT_EQ(said(), QStringList()) << c.name;
        ctrl(Qt::Key_X);  // "Nutraukti" closes the saved card
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(rows(QStringLiteral("Pirktiek.db"), {"Tpkodas", "TPav"}),
              (QStringList{"1|UAB Tiekėjas", "2|UAB Pirkėjas"}));
    main_->closeAllChildren();

    // ---- Two goods of the group: their sale prices, no purchase price.
    ASSERT_NE(menu(core::Module::Sales, core::ModuleTop::Zodynai, QStringLiteral("&4. Atsargos ir paslaugos")), nullptr);
    const struct {
        const char *name, *unit, *price;
    } goods[] = {{"Varžtai", "dėž", "9"}, {"Grąžtai", "vnt", "20"}};
    for (const auto &g : goods) {
        ctrl(Qt::Key_N);
        // The group pick list first: Enter takes the only group.
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() != main_.get(); }, 1000));
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
        main_->activateWindow();
        // The pick list had taken the activation. The main window must have it back before the new
        // card is looked up as the active window and typed into.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        auto *card = activeAs<refdata::GoodsCardWindow>();
        ASSERT_NE(card, nullptr) << g.name;
        // The group was not typed: the choice in the pick list filled it in, and it is the group
        // saved above with the code 1.
        EXPECT_EQ(card->edit(QStringLiteral("LNr"))->text(), QStringLiteral("1"));
        typeInto(card->edit(QStringLiteral("PrPav")), QString::fromUtf8(g.name));
        typeInto(card->edit(QStringLiteral("Vienet")), QString::fromUtf8(g.unit));
        // This is the code of the VAT rate made above. Through it the goods get their 21 % on the
        // purchase and on the sale without a rate being typed on a line.
        typeInto(card->edit(QStringLiteral("PVMKodas")), QStringLiteral("1"));
        typeInto(card->edit(QStringLiteral("RKaina")), QString::fromLatin1(g.price));
        ctrl(Qt::Key_W);
        EXPECT_EQ(said(), QStringList()) << g.name;
        ctrl(Qt::Key_X);
        QCoreApplication::processEvents();
    }
    // The codes 1001 and 1002 come from the program, as none was typed, and the invoices below use
    // them. Kaina stays empty, and that is what makes the write-off turn to the lot for its price.
    EXPECT_EQ(rows(QStringLiteral("prekes.db"), {"PrKodas", "PrPav", "LNr", "RKaina", "Kaina"}),
              (QStringList{"1001|Varžtai|1|9|", "1002|Grąžtai|1|20|"}));
    main_->closeAllChildren();
    QCoreApplication::processEvents();

    // ---- The purchase: 10 x 5.00 and 4 x 12.50, 21 % VAT, confirmed into
    // the book and the ledger.
    QWidget *purchaseList = menu(core::Module::Purchases, core::ModuleTop::Operacijos, QStringLiteral("&1. Faktūros"));
    // If the list does not open, the failure text shows the entries of modals_, since a dialog in
    // the way is a likely cause.
    ASSERT_NE(purchaseList, nullptr) << modals_.join('|').toStdString();
    ctrl(Qt::Key_N);
    auto *purchase = activeAs<purchases::TPirkimas>();
    ASSERT_NE(purchase, nullptr) << (active() ? active()->metaObject()->className() : "none");
    typeInto(purchase->Edit2, QStringLiteral("2024.03.04"));
    typeInto(purchase->Edit16, QStringLiteral("2024.03.04"));
    // Typing the supplier's code makes the window look the client up. The label on the next line
    // shows the name only if the code was found among the cards entered above.
    typeInto(purchase->Edit3, QStringLiteral("1"));
    EXPECT_EQ(purchase->Label4->text(), QStringLiteral("UAB Tiekėjas"));
    typeInto(purchase->Edit11, QStringLiteral("1"));
    typeInto(purchase->Edit9, QStringLiteral("T-101"));
    {
        purchases::LineGridView *g = purchase->Grid;
        // A grid on a hidden page cannot take the focus, so its page is brought forward first.
        // Otherwise the codes below would be typed into whatever had the focus.
        purchase->TabbedNote->setCurrentIndex(0);
        g->setFocus();
        using PF = purchases::LineField;
        const struct {
            const char *code, *quantity, *price;
        } lines[] = {{"1001", "10", "5"}, {"1002", "4", "12.50"}};
        for (int i = 0; i < 2; ++i) {
            // This grid already offers its first line, so Insert is sent from the second on. The
            // sales grid further down is different and gets an Insert for every line.
            if (i > 0) key(Qt::Key_Insert);
            type(QString::fromLatin1(lines[i].code));
            key(Qt::Key_Return);
            // Return after the code must land on the quantity, and after the quantity on the
            // price. The test stops if it does not, because the figures would go into the wrong
            // cells and each later sum would fail for a reason hard to see.
            ASSERT_EQ(g->currentIndex().column(), int(PF::Kiekis)) << i;
            type(QString::fromLatin1(lines[i].quantity));
            key(Qt::Key_Return);
            ASSERT_EQ(g->currentIndex().column(), int(PF::Kaina)) << i;
            type(QString::fromLatin1(lines[i].price));
            key(Qt::Key_Return);
        }
        // Pending events run before the sums are read, so that whatever the last Return left to do
        // is done.
        QCoreApplication::processEvents();
        // Both lines come to 50.00 by different ways, 10 x 5.00 and 4 x 12.50.
        EXPECT_EQ(g->displayText(0, PF::Suma), QStringLiteral("50.00"));
        EXPECT_EQ(g->displayText(1, PF::Suma), QStringLiteral("50.00"));
    }
    EXPECT_EQ(cutCaptions(purchase), QStringList());
    // The three totals are the sum without VAT, the VAT and the two together: 100.00 x 21 % =
    // 21.00, giving 121.00. They are trimmed because only the figure matters here, not the blanks
    // around it.
    EXPECT_EQ(purchase->Edit4->text().trimmed(), QStringLiteral("100.00"));
    EXPECT_EQ(purchase->Edit5->text().trimmed(), QStringLiteral("21.00"));
    EXPECT_EQ(purchase->Edit6->text().trimmed(), QStringLiteral("121.00"));
    // The box marks the invoice as confirmed and Ctrl+W then saves it so. That mark is the T in
    // TPoz below, and the book entry and the stock lots are checked right after it.
    click(purchase->Box2);
    ctrl(Qt::Key_W);
    EXPECT_EQ(said(), QStringList());
    // A cleared flag tells that the save ran to its end. A save that stopped half way would leave
    // the window still holding changes.
    EXPECT_FALSE(purchase->model().modified);
    // The invoice holds the sum without VAT; its book entry what is owed.
    EXPECT_EQ(rows(QStringLiteral("pirkim1.db"), {"FaktNr", "Suma", "PVMSu", "TPoz"}), QStringList{"1|100|21|T"});
    EXPECT_EQ(rows(QStringLiteral("pirknyg1.db"), {"FaktNr", "TFaktNr", "Suma", "PVMSu"}), QStringList{"1|T-101|121|21"});
    // Each line has become a lot with its own price. The write-off and the sale below take their
    // cost from these two rows, so a wrong price here would show up in the ledger as well.
    EXPECT_EQ(rows(QStringLiteral("PrekJud.db"), {"PrKodas", "Kiekis", "Kaina", "Suma"}),
              (QStringList{"1001|10|5|50", "1002|4|12.5|50"}));
    main_->closeAllChildren();
    QCoreApplication::processEvents();

    // ---- A write-off of 1 of the first goods: the code typed into the empty
    // grid begins the line, the lot gives the price the card does not have.
    ASSERT_NE(menu(core::Module::Stock, core::ModuleTop::Operacijos, QStringLiteral("&2. Atsargų nurašymai")), nullptr);
    ctrl(Qt::Key_N);
    auto *writeOff = activeAs<stock::TNurasymas>();
    ASSERT_NE(writeOff, nullptr) << (active() ? active()->metaObject()->className() : "none");
    typeInto(writeOff->Edit2, QStringLiteral("2024.03.08"));
    typeInto(writeOff->Edit7, QStringLiteral("1"));
    EXPECT_EQ(writeOff->Label6->text(), QStringLiteral("Sandėlis"));
    EXPECT_EQ(cutCaptions(writeOff), QStringList());
    // Mouse events for an item view go to its viewport, not to the view itself. The click gives
    // the grid the focus, and as there is no line yet it chooses none.
    QTest::mouseClick(writeOff->Grid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    type(QStringLiteral("1001"));
    key(Qt::Key_Return);
    {
        stock::BufferGridModel *b = writeOff->Grid->buffer();
        // Exactly one line must have come from the typed code. The cells of row 0 are read next,
        // and without the row they would only give empty texts.
        ASSERT_EQ(b->rowCount(), 1);
        EXPECT_EQ(b->data(b->index(0, stock::TNurasymas::cKaina), Qt::DisplayRole).toString(), QStringLiteral("5.00"));
        EXPECT_EQ(b->data(b->index(0, stock::TNurasymas::cLikutis), Qt::DisplayRole).toString(),
                  QStringLiteral("10.000"));  // a new company's quantities have three decimals
    }
    key(Qt::Key_Return);  // the price stays
    // The Return before this left the price as it was and moved on. The quantity must be the
    // current cell now, or the 1 typed next would overwrite something else.
    ASSERT_EQ(writeOff->Grid->currentIndex().column(), int(stock::TNurasymas::cKiekis));
    type(QStringLiteral("1"));
    key(Qt::Key_Return);
    EXPECT_EQ(writeOff->Edit4->text().trimmed(), QStringLiteral("5.00"));
    click(writeOff->Box1);
    ctrl(Qt::Key_W);
    EXPECT_EQ(said(), QStringList());
    // Tables give numbers in their shortest form, 1 and 5, while the windows show fixed decimals,
    // 5.00 and 10.000. Expected texts have to follow the place they are read from.
    EXPECT_EQ(rows(QStringLiteral("atsnur2.db"), {"Prkodas", "Prkiekis", "PrSuma"}), QStringList{"1001|1|5"});
    main_->closeAllChildren();
    QCoreApplication::processEvents();

    // ---- The sale: 3 x 9.00 and 1 x 20.00 at the card prices, confirmed
    // (the stock issued oldest lot first) and printed.
    ASSERT_NE(menu(core::Module::Sales, core::ModuleTop::Operacijos, QStringLiteral("&1. Pardavimo faktūros")), nullptr);
    ctrl(Qt::Key_N);
    auto *sale = activeAs<sales::TPardavimas>();
    ASSERT_NE(sale, nullptr) << (active() ? active()->metaObject()->className() : "none");
    // Series AB, the last number 0 raised to 1 and filled with zeros to four digits give AB0001.
    // The PDF name, the journal and the buyers' summary below repeat this number.
    EXPECT_EQ(sale->EditDokNr->text(), QStringLiteral("AB0001"));
    typeInto(sale->EditData, QStringLiteral("2024.03.12"));
    typeInto(sale->EditOData, QStringLiteral("2024.03.12"));
    typeInto(sale->EditPirkejas, QStringLiteral("2"));
    EXPECT_EQ(sale->EditPirkejoPav->text(), QStringLiteral("UAB Pirkėjas"));
    typeInto(sale->EditPadalinys, QStringLiteral("1"));
    {
        sales::LineGridView *g = sale->LinesGrid[0];
        g->setFocus();
        using SF = sales::LineField;
        const struct {
            const char *code, *quantity;
        } lines[] = {{"1001", "3"}, {"1002", "1"}};
        for (int i = 0; i < 2; ++i) {
            // Insert starts each line here, the first one too. After the code come the quantity
            // and the price, and the second Return in a row passes over the price taken from the
            // card.
            key(Qt::Key_Insert);
            type(QString::fromLatin1(lines[i].code));
            key(Qt::Key_Return);
            ASSERT_EQ(g->currentIndex().column(), int(SF::Kiekis)) << i;
            type(QString::fromLatin1(lines[i].quantity));
            key(Qt::Key_Return);
            key(Qt::Key_Return);  // the card's price stays
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(g->displayText(0, SF::Suma), QStringLiteral("27.00"));
        EXPECT_EQ(g->displayText(1, SF::Suma), QStringLiteral("20.00"));
    }
    // No rounding is at work in these figures: 27.00 x 21 % is 5.67 and 20.00 x 21 % is 4.20 to
    // the cent, and 47.00 x 21 % gives the same 9.87.
    EXPECT_EQ(sale->TotalLabel->text(), QStringLiteral("Suma: 47.00   PVM: 9.87   Iš viso: 56.87"));
    EXPECT_EQ(cutCaptions(sale), QStringList());
    click(sale->Box1);
    ctrl(Qt::Key_W);
    EXPECT_EQ(said(), QStringList());
    EXPECT_FALSE(sale->model().changed);
    // Suma in this table includes the VAT, 56.87, while pirkim1.db held the purchase without it,
    // 100 and not 121. The receipt below is measured against this larger sum.
    EXPECT_EQ(rows(QStringLiteral("pard1.db"), {"FaktNr", "DokumentoNr", "Suma", "PVMSu", "TPoz"}),
              QStringList{"1|AB0001|56.87|9.87|T"});
    // The first goods' lot gave 3 x 5.00, the second's 1 x 12.50.
    EXPECT_EQ(rows(QStringLiteral("PrekJud.db"), {"PrKodas", "PardKie", "PardSum"}),
              (QStringList{"1001|4|20", "1002|1|12.5"}));
    // The print: the dialog takes Enter; the PDF is named after the invoice.
    onModal_ = [](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Return); };
    key(Qt::Key_F9, Qt::ControlModifier);
    QTest::qWait(100);
    {
        // The messages are taken once into a list and looked at from there, since said() hands
        // over what has gathered and a second call would not give the same texts. The check for
        // emptiness comes first because last() needs an element.
        const QStringList texts = said();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.last().startsWith(QStringLiteral("PDF failas įrašytas:"))) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.last().endsWith(QStringLiteral("Faktūra_AB0001.pdf"))) << texts.last().toStdString();
    }
    main_->closeAllChildren();
    QCoreApplication::processEvents();

    // ---- The buyer pays the sale in full through the bank.
    ASSERT_NE(menu(core::Module::Sales, core::ModuleTop::Operacijos, QStringLiteral("&3. Įplaukos")), nullptr);
    ctrl(Qt::Key_N);
    auto *receipt = activeAs<payments::TIplaukos>();
    ASSERT_NE(receipt, nullptr) << (active() ? active()->metaObject()->className() : "none");
    typeInto(receipt->Edit2, QStringLiteral("2024.03.20"));
    typeInto(receipt->Edit4, QStringLiteral("1"));
    typeInto(receipt->Edit6, QStringLiteral("2"));
    EXPECT_EQ(receipt->Label11->text(), QStringLiteral("UAB Pirkėjas"));
    // The buyer's code brings up the documents still owed, and the confirmed sale is the only one.
    // A second row, or none, would make the sums below mean something else.
    ASSERT_EQ(receipt->documentsGrid()->rowCount(), 1);
    EXPECT_EQ(receipt->Edit14->text().trimmed(), QStringLiteral("56.87"));
    EXPECT_EQ(cutCaptions(receipt), QStringList());
    typeInto(receipt->Edit10, QStringLiteral("56.87"));
    click(receipt->Box1);
    ctrl(Qt::Key_W);
    EXPECT_EQ(said(), QStringList());
    // The receipt is written back into the sale's own row: ASuma has reached the full Suma of
    // 56.87 and APoz is marked A.
    EXPECT_EQ(rows(QStringLiteral("pard1.db"), {"FaktNr", "ASuma", "APoz"}), QStringList{"1|56.87|A"});
    main_->closeAllChildren();

    // ---- The purchase paid to the supplier: sent, then confirmed.
    ASSERT_NE(menu(core::Module::Purchases, core::ModuleTop::Operacijos, QStringLiteral("&4. Mokėjimai")), nullptr);
    ctrl(Qt::Key_N);
    auto *payment = activeAs<payments::TMokejimas>();
    ASSERT_NE(payment, nullptr) << (active() ? active()->metaObject()->className() : "none");
    typeInto(payment->Edit2, QStringLiteral("2024.03.22"));
    typeInto(payment->Edit4, QStringLiteral("1"));
    typeInto(payment->Edit6, QStringLiteral("1"));
    EXPECT_EQ(payment->Label11->text(), QStringLiteral("UAB Tiekėjas"));
    ASSERT_EQ(payment->documentsGrid()->rowCount(), 1);
    // What is owed is the sum with VAT, 121.00, as the purchase's book entry holds it, not the 100
    // of the invoice table.
    EXPECT_EQ(payment->Edit14->text().trimmed(), QStringLiteral("121.00"));
    EXPECT_EQ(cutCaptions(payment), QStringList());
    typeInto(payment->Edit10, QStringLiteral("121"));
    click(payment->Box1);  // not yet: the payment is not sent, and it says so
    // The refused click must leave the box clear. A box still ticked would show a confirmation the
    // payment does not have.
    EXPECT_FALSE(payment->Box1->isChecked());
    EXPECT_EQ(said(), QStringList{QStringLiteral("Patvirtinti galima tik išsiųstą mokėjimą: pirmiausia pažymėkite "
                                                 "„Išsiųsti“.")});
    // Sent first, then confirmed: the same click on the second box that was refused above is
    // accepted once this one is ticked.
    click(payment->Box2);
    click(payment->Box1);
    EXPECT_TRUE(payment->Box1->isChecked());
    ctrl(Qt::Key_W);
    EXPECT_EQ(said(), QStringList());
    // This is the purchase's book entry, now paid: ASuma equals the 121 owed and APoz is A, as on
    // the sales side.
    EXPECT_EQ(rows(QStringLiteral("pirknyg1.db"), {"FaktNr", "ASuma", "APoz"}), QStringList{"1|121|A"});
    main_->closeAllChildren();
    QCoreApplication::processEvents();

    // ---- The general ledger of the month.
    auto *glQuery = dynamic_cast<ledger::TApForma *>(
        menu(core::Module::Ledger, core::ModuleTop::Ataskaitos, QStringLiteral("&3. Didžioji knyga")));
    ASSERT_NE(glQuery, nullptr) << (active() ? active()->metaObject()->className() : "none");
    // The last argument takes the place of the key typeInto normally ends with, so the period only
    // stands in the field and Ctrl+W below accepts the form. The other report queries that use it
    // work the same way.
    typeInto(glQuery->Edit1, QStringLiteral("2024.03.01-2024.03.31"), Qt::Key_unknown);
    ctrl(Qt::Key_W);  // "Gerai"
    QCoreApplication::processEvents();
    // The query and the report are two windows. The report is looked up by its class after the
    // events have run, and if it did not open, the recorded messages in the failure text tell why.
    auto *gl = window<ledger::TA3Forma>();
    ASSERT_NE(gl, nullptr) << prompter_.texts().join('|').toStdString() << modals_.join('|').toStdString();
    // The columns after the name are opening, debit, credit and closing, a credit balance being
    // negative: 2040 is 0.00 + 100.00 - 32.50 = 67.50. The credit of 32.50 is the sale's cost
    // 27.50 and the write-off's 5.00. The last row adds up the turnovers, which must agree: 388.24
    // on both sides.
    EXPECT_EQ(gridRows(gl->Grid),
              (QStringList{"2040|Atsargos|0.00|100.00|32.50|67.50", "2410|Pirkėjų skolos|0.00|56.87|56.87|0.00",
                           "2441|Gautinas PVM|0.00|21.00|0.00|21.00", "2710|Banko sąskaita|0.00|56.87|121.00|-64.13",
                           "4430|Skolos tiekėjams|0.00|121.00|121.00|0.00", "4492|Mokėtinas PVM|0.00|0.00|9.87|-9.87",
                           "5000|Pardavimo pajamos|0.00|0.00|47.00|-47.00",
                           "6000|Parduotų prekių savikaina|0.00|32.50|0.00|32.50", "|||||",
                           "|Debeto likutis|0.00|||121.00", "|Kredito likutis|0.00|||-121.00",
                           "|Balansas||388.24|388.24|"}));
    main_->closeAllChildren();
    QCoreApplication::processEvents();

    // ---- The stock at the month's end: 6 of the first goods, 3 of the second.
    auto *stockQuery = dynamic_cast<stock::TfrmAtsrgDat *>(
        menu(core::Module::Stock, core::ModuleTop::Ataskaitos, QStringLiteral("&4. Atsargų likučiai datai")));
    ASSERT_NE(stockQuery, nullptr) << (active() ? active()->metaObject()->className() : "none");
    typeInto(stockQuery->ebData, QStringLiteral("2024.03.31"), Qt::Key_unknown);
    ctrl(Qt::Key_W);
    QCoreApplication::processEvents();
    auto *balance = window<stock::TfrmAtsrgLik>();
    ASSERT_NE(balance, nullptr) << prompter_.texts().join('|').toStdString();
    EXPECT_EQ(gridRows(balance->dbgRes),
              (QStringList{"1001|Varžtai|dėž|6.000|5.00|30.00", "1002|Grąžtai|vnt|3.000|12.50|37.50"}));
    // The stock report's total must equal the closing balance of account 2040 in the ledger above.
    // The two are kept in different tables, so a movement posted to only one of them shows here.
    EXPECT_EQ(balance->Edit1->text().trimmed(), QStringLiteral("67.50"));
    main_->closeAllChildren();
    QCoreApplication::processEvents();

    // ---- The sales and purchase journals of the month.
    const struct {
        core::Module module;
        // The captions are written as the menus have them, one with an ampersand and one without.
        const char *caption;
        QStringList shown;
    } journals[] = {{core::Module::Sales,
                     "&4. Pardavimo faktūrų žurnalas",
                     {"2024.03.12|AB0001|2|UAB Pirkėjas|56.87|9.87", "|||Iš viso:|56.87|9.87"}},
                    {core::Module::Purchases,
                     "4. Pirkimo sąskaitų žurnalas",
                     {"2024.03.04|T-101|1|UAB Tiekėjas|121.00|21.00", "|||Iš viso:|121.00|21.00"}}};
    // Both journals use the same query and report classes, so the windows are closed at the end of
    // each round. The second search by class might otherwise find the first journal.
    for (const auto &j : journals) {
        auto *query = dynamic_cast<trade::TfFaktZurnalUzkl *>(
            menu(j.module, core::ModuleTop::Ataskaitos, QString::fromUtf8(j.caption)));
        ASSERT_NE(query, nullptr) << j.caption;
        typeInto(query->EditLaikotarpis, QStringLiteral("2024.03.01-2024.03.31"), Qt::Key_unknown);
        ctrl(Qt::Key_W);
        QCoreApplication::processEvents();
        auto *journal = window<trade::JournalReportWindow>();
        ASSERT_NE(journal, nullptr) << j.caption << prompter_.texts().join('|').toStdString();
        EXPECT_EQ(gridRows(journal->AtaskGrid), j.shown) << j.caption;
        main_->closeAllChildren();
        QCoreApplication::processEvents();
    }

    // ---- The buyers' periodic summary: nothing owed at the month's end.
    auto *summaryQuery = dynamic_cast<debts::TfSkolaUzklausa *>(
        menu(core::Module::Sales, core::ModuleTop::Ataskaitos, QStringLiteral("&3. Periodinė pirkėjų suvestinė")));
    ASSERT_NE(summaryQuery, nullptr);
    typeInto(summaryQuery->Edit1, QStringLiteral("2024.03.01-2024.03.31"), Qt::Key_unknown);
    ctrl(Qt::Key_W);
    QCoreApplication::processEvents();
    auto *summary = window<debts::TfKlientoSkola>();
    ASSERT_NE(summary, nullptr) << prompter_.texts().join('|').toStdString();
    // The sale's revenue and VAT lines with its debt line, the receipt
    // against it: a closing of 0.00. The cost of the sale is no part of it.
    EXPECT_EQ(gridRows(summary->grid()),
              (QStringList{"2    UAB Pirkėjas|||||||||", "2024.03.12  Pa.1 - AB0001 - 1|4492|||9.87|||||",
                           "|5000|||47.00|||||", "|2410|||56.87|||||", "2024.03.20  Pg.1|2710||||56.87|0.00|||",
                           "Iš viso:  UAB Pirkėjas||0.00||56.87|56.87|0.00|||", "|||||||||",
                           "||0.00||56.87|56.87|0.00|||", "|||||||||", "2710    Banko sąskaita|||||56.87||||",
                           "4492    Mokėtinas PVM||||9.87|||||", "5000    Pardavimo pajamos||||47.00|||||"}));
    main_->closeAllChildren();
    QCoreApplication::processEvents();

    // ---- The VAT declaration: a new company has no lines; asked for one,
    // it says where they are defined. Two lines typed in that window: sales
    // and purchases at the 21 % code.
    {
        auto *query = dynamic_cast<tax::TfPVMdeklaUzkl *>(
            menu(core::Module::Sales, core::ModuleTop::Ataskaitos, QStringLiteral("&8. PVM deklaracija")));
        ASSERT_NE(query, nullptr);
        // Here typeInto keeps its usual closing key, and that alone runs the query: no Ctrl+W
        // follows, yet the message is there on the next line.
        typeInto(query->periodEdit(), QStringLiteral("2024.03.01-2024.03.31"));
        EXPECT_EQ(said(), QStringList{QStringLiteral("PVM deklaracijos apibrėžimas tuščias: užpildykite jį pardavimų "
                                                     "meniu „Žodynai“ → „PVM deklaracijos apibrėžimas“.")});
        main_->closeAllChildren();
        QCoreApplication::processEvents();
    }
    auto *declarationList = dynamic_cast<core::DictionaryListWindow *>(
        menu(core::Module::Sales, core::ModuleTop::Zodynai, QStringLiteral("&E. PVM deklaracijos apibrėžimas")));
    ASSERT_NE(declarationList, nullptr);
    // The list has no lines yet. The click gives its grid the focus, so that the Ctrl+N below
    // starts a card of this list.
    QTest::mouseClick(declarationList->grid()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    const struct {
        const char *nr, *text;
        // The number is the id of the radio button to click, so it must keep step with the order
        // of the choices on the card.
        int type;  // "Pardavimai pagal PVM tarifą", "Pirkimai pagal PVM tarifą"
    } declarationLines[] = {{"1", "Pardavimai 21 %", 1}, {"2", "Pirkimai 21 %", 2}};
    for (const auto &l : declarationLines) {
        ctrl(Qt::Key_N);
        auto *card = activeAs<core::DictionaryCardWindow>();
        ASSERT_NE(card, nullptr) << l.text;
        click(card->radioGroup(QStringLiteral("Tipas"))->button(l.type));
        typeInto(card->edit(QStringLiteral("EilNr")), QString::fromLatin1(l.nr));
        typeInto(card->edit(QStringLiteral("Tekstas")), QString::fromUtf8(l.text));
        // The formula is the VAT code, 1 for both lines. It is the type chosen above that makes
        // one line gather sales and the other purchases.
        typeInto(card->edit(QStringLiteral("Formule1")), QStringLiteral("1"));
        ctrl(Qt::Key_W);
        EXPECT_EQ(said(), QStringList()) << l.text;
        ctrl(Qt::Key_X);
        QCoreApplication::processEvents();
    }
    main_->closeAllChildren();
    QCoreApplication::processEvents();
    {
        auto *query = dynamic_cast<tax::TfPVMdeklaUzkl *>(
            menu(core::Module::Sales, core::ModuleTop::Ataskaitos, QStringLiteral("&8. PVM deklaracija")));
        ASSERT_NE(query, nullptr);
        typeInto(query->periodEdit(), QStringLiteral("2024.03.01-2024.03.31"));
        auto *declaration = window<tax::TfPVMdekla>();
        ASSERT_NE(declaration, nullptr) << prompter_.texts().join('|').toStdString();
        // The declaration is in whole euros: output VAT 9.87 on 47.00 is
        // declared as 10 on 47, input VAT 21.00 on 100.00 as 21 on 100.
        EXPECT_EQ(gridRows(declaration->grid()), (QStringList{"1|Pardavimai 21 %|47|10", "2|Pirkimai 21 %|100|21"}));
        // The declaration is stored as well as shown, and in the same whole euros: the table holds
        // 47 and 10, not 47.00 and 9.87.
        EXPECT_EQ(rows(QStringLiteral("pvmdekla.db"), {"EilNr", "Suma1", "Suma2"}), (QStringList{"1|47|10", "2|100|21"}));
        EXPECT_EQ(said(), QStringList());
        main_->closeAllChildren();
        QCoreApplication::processEvents();
    }

    // ---- The period closed at April 1st: March's operations go, its
    // balances and its stock are carried as April's opening.
    {
        QAction *closing = nullptr;
        // The command is found by its exact text, the ampersand included. If the caption changes,
        // the pointer stays null and the check below stops the test before anything is triggered.
        for (QAction *a : main_->menus()->apdorojimas()->actions())
            if (a->text() == QStringLiteral("&7. Laikotarpio uždarymas")) closing = a;
        ASSERT_NE(closing, nullptr);
        closing->trigger();
        QCoreApplication::processEvents();
        backToMain();
        auto *w = activeAs<maintenance::TfUzProc>();
        ASSERT_NE(w, nullptr) << (active() ? active()->metaObject()->className() : "none");
        typeInto(w->Edit1, QStringLiteral("2024.04.01"), Qt::Key_unknown);
        // The answers must be ready before Ctrl+W, since the questions are asked while the closing
        // runs. Two questions use up the two answers, and with the final message that makes the
        // three texts counted below.
        prompter_.answers = {core::Answer::Yes, core::Answer::Yes};
        ctrl(Qt::Key_W);
        QCoreApplication::processEvents();
        backToMain();
        const QStringList texts = said();
        ASSERT_EQ(texts.size(), 3) << texts.join('|').toStdString();
        EXPECT_EQ(texts.first(), QStringLiteral("Visos operacijos iki datos 2024.04.01 bus trinamos!. Ar pasidarėte "
                                                "duomenų kopiją diskeliuose?"));
        EXPECT_EQ(texts.last(), QStringLiteral("Laikotarpio uždarymas baigtas."));
    }
    // No rows at all: every operation entered above is dated in March, before the closing date, so
    // none may remain.
    EXPECT_EQ(rows(QStringLiteral("Buh1.db"), {"Dnum"}), QStringList());
    // The balances of March's end (the buyers' and suppliers' accounts at 0).
    EXPECT_EQ(rows(QStringLiteral("dklik.db"), {"Bsask", "Pldata", "Dsuma", "Ksuma"}),
              (QStringList{"2040|2024.04.01|67.5|", "2410|2024.04.01||0", "2441|2024.04.01|21|",
                           "2710|2024.04.01||64.13", "4430|2024.04.01||0", "4492|2024.04.01||9.87",
                           "5000|2024.04.01||47", "6000|2024.04.01|32.5|"}));
    // The stock as lots of what is left: 6 x 5.00 and 3 x 12.50.
    EXPECT_EQ(rows(QStringLiteral("PrekJud.db"), {"PrKodas", "Data", "Kiekis", "Kaina", "Suma", "PardKie"}),
              (QStringList{"1001|2024.03.04|6|5|30|0", "1002|2024.03.04|3|12.5|37.5|0"}));
    // April's general ledger opens on March's closing balances.
    {
        auto *query = dynamic_cast<ledger::TApForma *>(
            menu(core::Module::Ledger, core::ModuleTop::Ataskaitos, QStringLiteral("&3. Didžioji knyga")));
        ASSERT_NE(query, nullptr);
        typeInto(query->Edit1, QStringLiteral("2024.04.01-2024.04.30"), Qt::Key_unknown);
        ctrl(Qt::Key_W);
        QCoreApplication::processEvents();
        auto *april = window<ledger::TA3Forma>();
        ASSERT_NE(april, nullptr);
        // Accounts 2410 and 4430 are gone from the report though the table holds rows for them:
        // they open at 0 and have no turnover in April. In March they were listed, with a closing
        // of 0.00, because they had turnover. The other openings repeat March's closings, and the
        // totals stay at 121.00 on each side.
        EXPECT_EQ(gridRows(april->Grid),
                  (QStringList{"2040|Atsargos|67.50|0.00|0.00|67.50", "2441|Gautinas PVM|21.00|0.00|0.00|21.00",
                               "2710|Banko sąskaita|-64.13|0.00|0.00|-64.13", "4492|Mokėtinas PVM|-9.87|0.00|0.00|-9.87",
                               "5000|Pardavimo pajamos|-47.00|0.00|0.00|-47.00",
                               "6000|Parduotų prekių savikaina|32.50|0.00|0.00|32.50", "|||||",
                               "|Debeto likutis|121.00|||121.00", "|Kredito likutis|-121.00|||-121.00",
                               "|Balansas||0.00|0.00|"}));
        main_->closeAllChildren();
        QCoreApplication::processEvents();
    }
    // An entry left in modals_ at the end of the walk fails the test. The print dialog, which
    // onModal_ answered, must have left none.
    EXPECT_TRUE(modals_.isEmpty()) << modals_.join('|').toStdString();
}

}  // namespace
