/*
 * Drives the program's menu commands and its cash register buttons, then checks which window
 * classes were opened and with what request. Each test puts its own factories into the shared form
 * registry before it triggers an action, since the command looks the class up there by name. A
 * factory or a reopened window notes the request it got, so the test can compare builds,
 * reopenings and handed-over values. Settings and session fields are written before the trigger
 * that should read them. Messages are caught by a scripted prompter that holds only for the scope
 * it is declared in.
 */
#include "program_menus.h"

#include "fixedassets/open_requests.h"
#include "maintenance/open_requests.h"
#include "platform/db/db_types.h"
#include "sales/open_requests.h"

#include "core/prompter.h"

#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

namespace {

using core::Module;
using program_menus::MainWindowTest;

using menus_test::S;

// Registers a stand-in window class that records what it was handed, when
// made and when opened again.
struct FakeClass {
    // Counts builds only. The lists below grow on a build and on a reopening alike, so one build
    // with two list entries means that the second command reused the open window.
    int made = 0;
    QStringList modes, codes, listKinds, assetNames;
    QList<int> kinds;
    // Whole requests are kept too, so that a test can read a payload type for which there is no
    // list.
    std::vector<core::OpenRequest> requests;

    // A window that takes a request while it is already open. It records through its owner and
    // leaves made alone, which is what keeps reopening apart from building.
    struct Window : QWidget, core::ReopenableWindow {
        // A plain pointer to a FakeClass that is a local of the test, so a reopening is valid only
        // while that local lives.
        FakeClass *owner = nullptr;
        void reopen(const core::OpenRequest &r) override { owner->record(r); }
    };
    // Adds one entry to every list at each call, so the same index in two lists speaks of the same
    // request. A request with another payload, or none, still adds an entry to assetNames, from
    // the fallback that payloadOr returns.
    void record(const core::OpenRequest &r) {
        modes << r.OpenModeText;
        codes << r.DefinitionListCode;
        kinds << r.RequestedWindowKind;
        listKinds << r.ListKindText;
        assetNames << r.payloadOr<fixedassets::FixedAssetWindowRequest>().FixedAssetWindowName;
        requests.push_back(r);
    }

    void registerAs(const QString &name, core::FormKind kind) {
        // The factory keeps this object's address, so the FakeClass must stay where it is and
        // outlive any opening of the class.
        core::FormRegistry::instance().registerForm(name, kind, [this](const core::OpenRequest &r,
                                                                       QMdiArea *area) -> QWidget * {
            ++made;
            record(r);
            auto *w = new Window;
            w->owner = this;
            // Set on the content here and on its frame below, so closing destroys the pair instead
            // of hiding it.
            w->setAttribute(Qt::WA_DeleteOnClose);
            QMdiSubWindow *sub = area->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
            return w;
        });
    }
};

// A modal dialog class that answers at once.
// `callers` gets the report name and help context each showing was given.
void registerAnsweringDialog(const QString &name, int confirmed, int *shown, QStringList *callers = nullptr) {
    // The factory copies the pointers, not what they point to: shown and callers must outlive each
    // showing of the dialog.
    core::FormRegistry::instance().registerForm(name, core::FormKind::N,
                                                [=](const core::OpenRequest &, QMdiArea *) -> QWidget * {
        auto *d = new QDialog;
        // The zero timer fires only when an event loop runs, so the answer comes after the factory
        // has returned and the dialog is being shown. With the dialog as context, the timer is
        // dropped if the dialog is destroyed first.
        QTimer::singleShot(0, d, [d, confirmed, shown, callers] {
            ++*shown;
            // The properties are read here and not in the factory, because they can be put on the
            // dialog only once the factory has returned it. An entry reads like "frmITbalSas
            // 60010".
            if (callers)
                *callers << d->property("callerFormName").toString() + u' ' +
                                QString::number(d->property("helpContext").toInt());
            // Written before accept() ends the dialog, so the value is in place when the command
            // goes on. accept() is called for 0 as well as for 1, so this session value alone
            // tells a refusal from a confirmation.
            core::session().PeriodDialogConfirmed = confirmed;
            d->accept();
        });
        return d;
    });
}

TEST_F(MainWindowTest, SingleWindowClassesOpenOnceAndComeToTheFront) {
    FakeClass accounts;
    accounts.registerAs(QStringLiteral("TSaskForm"), core::FormKind::F);
    QAction *item = named("Zodynai1_41");
    item->trigger();
    // Asks the registry for the window the first trigger left open. Had that trigger opened
    // nothing, this call would build one and the second trigger would reuse it, so the count of 1
    // below proves only that there was a single build.
    QWidget *first = core::FormRegistry::instance().openSingle(QStringLiteral("TSaskForm"), main->mdiArea());
    item->trigger();
    EXPECT_EQ(accounts.made, 1);
    // Any letter case finds the class.
    EXPECT_EQ(main->OpenFormByClassName(QStringLiteral("tsaskFORM")), first);
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), first);
    EXPECT_EQ(accounts.made, 1);
}

// After a switch to sales "&B. Kainoraščiai" opens the price lists only
// when the database lets sale prices be corrected (KoreguotiKaina, read
// into the price-list state when the database opens); a click on it
// otherwise opens nothing.
TEST_F(MainWindowTest, SalesPriceListsOpenByMouseOnlyWhenPricesMayBeCorrected) {
    FakeClass lists;
    lists.registerAs(QStringLiteral("TPoFKainSr"), core::FormKind::F);
    // The count of builds runs on through both rounds, so false has to come first: it expects 0,
    // then true expects 1. In the other order the disabled round would still see the 1.
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        // Set before the switch to sales, because the switch is what carries the setting over to
        // the menu item.
        core::companySettings().priceListsEnabled = enabled;
        menus->moduleAction(Module::Sales)->trigger();
        QMenu *dictionaries = menus->topMenu(Module::Sales, core::ModuleTop::Zodynai);
        QAction *item = named("Kainoraiai3");
        ASSERT_EQ(item->text(), S("&B. Kainoraščiai"));
        dictionaries->popup(QPoint(0, 0));
        // The item's place is taken from a menu that is really on screen, so the click lands on
        // the laid-out item.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dictionaries));
        // A real mouse click passes through the menu's own handling, where a disabled item does
        // not react.
        QTest::mouseClick(dictionaries, Qt::LeftButton, {}, dictionaries->actionGeometry(item).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(lists.made, enabled ? 1 : 0);
        // A click on a disabled item leaves the menu open, so it is closed here before the next
        // round pops it up.
        dictionaries->hide();
    }
}

// The same item triggered twice gives two windows, and another item of the same class a third. The
// mode texts are compared in trigger order, so each window must have received the text of its own
// item.
TEST_F(MainWindowTest, NewWindowClassesOpenAnewWithTheirModeText) {
    FakeClass reports;
    reports.registerAs(QStringLiteral("TApForma"), core::FormKind::N);
    named("Ataskaitos1_121")->trigger();
    named("Ataskaitos1_121")->trigger();
    named("Ataskaitos1_128")->trigger();
    EXPECT_EQ(reports.made, 3);
    EXPECT_EQ(reports.modes, (QStringList{S("Bendrasis žurnalas"), S("Bendrasis žurnalas"),
                                          S("Sąnaudų straipsniai")}));
    // Counted under a lower-case name although the class was registered in mixed case. All three
    // windows must still be alive, not just have been built.
    EXPECT_EQ(core::FormRegistry::instance().liveCount(QStringLiteral("tapforma")), 3);
}

TEST_F(MainWindowTest, CommandsHandOverTheirValuesBeforeOpening) {
    FakeClass lists, regular, contracts;
    lists.registerAs(QStringLiteral("TListForm2"), core::FormKind::F);
    regular.registerAs(QStringLiteral("TfPastMokSar"), core::FormKind::F);
    contracts.registerAs(QStringLiteral("TPoFSutartSar"), core::FormKind::N);
    named("Zodynai1_45")->trigger();
    EXPECT_EQ(lists.codes, QStringList{QStringLiteral("@@10")});
    // The open window comes to the front; the code is handed over all the same.
    named("Zodynai1_46")->trigger();
    EXPECT_EQ(lists.made, 1);
    EXPECT_EQ(lists.codes, (QStringList{QStringLiteral("@@10"), QStringLiteral("@@11")}));
    named("Zodynai2_42")->trigger();
    EXPECT_EQ(regular.kinds, QList<int>{1});
    // The kinds follow the order of this list and not the numbers in the names: 81, 82, 84 and 85
    // give 0, 1, 2 and 3, so the item ending in 84 hands over 2.
    for (const char *n : {"Operacijos7_81", "Operacijos7_82", "Operacijos7_84", "Operacijos7_85"})
        named(n)->trigger();
    EXPECT_EQ(contracts.kinds, (QList<int>{0, 1, 2, 3}));
}

TEST_F(MainWindowTest, VariantSettingsChooseTheWindow) {
    FakeClass banks, bar, cards, cardsByList;
    banks.registerAs(QStringLiteral("TBankai"), core::FormKind::F);
    bar.registerAs(QStringLiteral("TBaras"), core::FormKind::F);
    cards.registerAs(QStringLiteral("TfrmTurtas1"), core::FormKind::F);
    cardsByList.registerAs(QStringLiteral("TfrmITurtas1"), core::FormKind::F);
    // Runs with the company type the fixture starts with, so it must come before the type is
    // changed to 1. Afterwards each of the two classes has exactly one build, which shows that the
    // setting is read at every trigger.
    named("Zodynai2_49")->trigger();
    core::companySettings().companyType = 1;
    named("Zodynai2_49")->trigger();
    EXPECT_EQ(banks.made, 1);
    EXPECT_EQ(bar.made, 1);
    named("Operacijos5_42")->trigger();  // BYLIST defaults to true
    // The flag is changed between two triggers of one item: the first goes to TfrmITurtas1, the
    // second to TfrmTurtas1.
    core::session().fixedAssets.BYLIST = false;
    named("Operacijos5_42")->trigger();
    EXPECT_EQ(cardsByList.made, 1);
    EXPECT_EQ(cards.made, 1);
}

TEST_F(MainWindowTest, InvoiceListsAskForTheExpenseItemWithCompanyTypeOne) {
    FakeClass purchases;
    purchases.registerAs(QStringLiteral("TPirUzsSar"), core::FormKind::F);
    core::FormRegistry::instance().registerForm(QStringLiteral("TPbaras"), core::FormKind::F,
                                                [](const core::OpenRequest &, QMdiArea *) -> QWidget * {
        auto *d = new QDialog;
        QTimer::singleShot(0, d, [d] {
            // The refusal is noted in the session before the dialog closes, so that the command
            // finds it there when it resumes.
            core::session().expenseItemChosen = false;  // "Nutraukti"
            d->reject();
        });
        return d;
    });
    core::companySettings().companyType = 1;
    named("Operacijos2_83")->trigger();
    EXPECT_EQ(purchases.made, 0);
    // With any refusal still answered by the dialog above, the list can open now only because type
    // 0 does not ask for the item.
    core::companySettings().companyType = 0;
    named("Operacijos2_83")->trigger();
    EXPECT_EQ(purchases.made, 1);
    // A single entry shows that the refused attempt handed nothing to the list window.
    EXPECT_EQ(purchases.listKinds, QStringList{QStringLiteral("@@@1A")});
}

TEST_F(MainWindowTest, FixedAssetReportOpensOnlyAfterAConfirmedPeriodDialog) {
    FakeClass report;
    report.registerAs(QStringLiteral("TfrmITbalSas"), core::FormKind::N);
    int shown = 0;
    registerAnsweringDialog(QStringLiteral("TITDialogas"), 0, &shown);
    named("Ataskaitos5_61")->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(report.made, 0);
    QStringList callers;
    // Registering the name again replaces the refusing dialog with a confirming one. The callers
    // list is given only now, so it holds just this second showing.
    registerAnsweringDialog(QStringLiteral("TITDialogas"), 1, &shown, &callers);
    named("Ataskaitos5_61")->trigger();
    EXPECT_EQ(report.made, 1);
    EXPECT_EQ(callers, QStringList{QStringLiteral("frmITbalSas 60010")});
    // The name the dialog was given as its caller also reaches the report itself, in the payload
    // of its request.
    EXPECT_EQ(report.assetNames, QStringList{QStringLiteral("frmITbalSas")});
}

TEST_F(MainWindowTest, BackupRefusesWhileAWindowIsOpen) {
    FakeClass archive, accounts;
    archive.registerAs(QStringLiteral("TArxForm"), core::FormKind::F);
    accounts.registerAs(QStringLiteral("TSaskForm"), core::FormKind::F);
    named("Zodynai1_41")->trigger();
    core::ScriptedPrompter scripted;
    {
        // The scripted prompter is in force only inside this block and takes the refusal of the
        // copy. The restoring below runs without it.
        core::ScopedPrompter scope(&scripted);
        named("mnuDuomenuKopijavimas")->trigger();
    }
    EXPECT_EQ(scripted.texts(), QStringList{S("Turėtumėte uždaryti visus langus!")});
    EXPECT_EQ(archive.made, 0);
    // The accounts window has to be gone first, since an open window is what made the copy refuse.
    main->closeAllChildren();
    named("mnuDuomenuAtkurimas")->trigger();
    EXPECT_EQ(archive.made, 1);
    // The name is left in two places, the session and the request's payload, and both must agree.
    EXPECT_EQ(core::session().ActiveFormName, QStringLiteral("DuomAtst"));
    EXPECT_EQ(archive.requests.back().payloadOr<maintenance::BackupRequest>().ActiveFormName, QStringLiteral("DuomAtst"));
}

TEST_F(MainWindowTest, AWindowThatFailsToBuildSaysWhyAndOpensNothing) {
    // The factory throws before any window exists, so the command has to catch the error and turn
    // it into a message made of the class name and the error's own text.
    core::FormRegistry::instance().registerForm(
        QStringLiteral("TSaskForm"), core::FormKind::F, [](const core::OpenRequest &, QMdiArea *) -> QWidget * {
            throw db::DbError(db::ErrorCode::NoSuchTable, QStringLiteral("SASK.DB is missing"));
        });
    core::ScriptedPrompter scripted;
    core::ScopedPrompter scope(&scripted);
    named("Zodynai1_41")->trigger();
    // Stops the test if there is no message, because the next lines index the first one.
    ASSERT_EQ(scripted.asked.size(), 1u);
    EXPECT_EQ(scripted.asked[0].kind, core::MessageKind::Error);
    EXPECT_EQ(scripted.asked[0].text, S("Nepavyko atidaryti lango TSaskForm: SASK.DB is missing"));
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 0);
    // A failed build must not be counted as a live window, or a later opening could take the class
    // for already open.
    EXPECT_EQ(core::FormRegistry::instance().liveCount(QStringLiteral("TSaskForm")), 0);
}

TEST_F(MainWindowTest, WindowsAndActionsNotBuiltYetSayItClearly) {
    core::ScriptedPrompter scripted;
    core::ScopedPrompter scope(&scripted);
    named("Zodynai1_42")->trigger();  // TBopf1, no window yet
    named("mnuUsers")->trigger();     // no module provides the users window
    // "&K." is built: its commands are provided (the next test runs them).
    ASSERT_EQ(scripted.asked.size(), 2u);
    EXPECT_EQ(scripted.asked[0].text, S("Ši programos dalis dar neparengta: TBopf1."));
    for (const core::Prompt &p : scripted.asked) {
        // For the users window only this common beginning is checked, so the name after it may
        // change freely.
        EXPECT_TRUE(p.text.startsWith(S("Ši programos dalis dar neparengta: ")));
        EXPECT_EQ(p.kind, core::MessageKind::Information);
    }
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 0);
}

TEST_F(MainWindowTest, CommandsOfModulesRunTheActionsOfOtherParts) {
    QStringList calls;
    core::CommandRegistry &c = core::commands();
    // The wrapped type chooses the form of the command that takes no argument. The client debts
    // command further down takes a text, which tells whose debts to recalculate. The lambdas hold
    // a reference to calls and may run only within this test.
    c.add(QStringLiteral("showUsers"), std::function<void()>([&] { calls << QStringLiteral("users"); }));
    c.add(QStringLiteral("recalculateLedgerBalances"),
          std::function<void()>([&] { calls << QStringLiteral("ledger"); }));
    c.add(QStringLiteral("recalculateClientDebts"), core::Command([&](const QString &m) { calls << m; }));
    c.add(QStringLiteral("recalculateStockLots"), std::function<void()>([&] { calls << QStringLiteral("lots"); }));
    core::ScriptedPrompter scripted;
    core::ScopedPrompter scope(&scripted);
    named("mnuUsers")->trigger();
    named("mnuVisuLikuciuPerskaiciavimas")->trigger();
    // Tieklik serves the module shown, so the switch to sales is what makes it pass "Pardavimai".
    menus->switchTo(Module::Sales);
    named("Tieklik")->trigger();
    // The first entry comes from mnuUsers. The full recalculation adds the next four in this
    // order: ledger, "Pirkimai", "Pardavimai", lots. The last one comes from Tieklik.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("users"), QStringLiteral("ledger"), QStringLiteral("Pirkimai"),
                                  QStringLiteral("Pardavimai"), QStringLiteral("lots"),
                                  QStringLiteral("Pardavimai")}));
    // Two messages for three commands: one ends the full recalculation, one ends Tieklik, and
    // showing the users reports nothing.
    EXPECT_EQ(scripted.texts(), (QStringList{S("Likučių perskaičiavimas baigtas..."),
                                             S("Likučių perskaičiavimas baigtas...")}));
    // Work done shows the information picture.
    for (const core::Prompt &p : scripted.asked) EXPECT_EQ(p.kind, core::MessageKind::Information);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, NewSalesInvoiceFromTheCashReceiptMenuStartsOnPageKita) {
    QTabWidget *tabs = nullptr;
    QWidget *receiptNo = nullptr;
    core::FormRegistry::instance().registerForm(
        QStringLiteral("TPardavimas"), core::FormKind::F,
        [&](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
            // These checks run only if the command really calls the factory. The later check that
            // tabs is set proves that it did.
            EXPECT_EQ(r.NewRecordRequested, 1);
            EXPECT_EQ(r.ListIndexText, QStringLiteral("FaktNr"));
            EXPECT_EQ(r.payloadOr<sales::InvoiceRequest>().CashReceiptFlag, -1);  // from the menu: not given
            auto *w = new QWidget;
            tabs = new QTabWidget(w);
            // The first page added becomes the current one by itself, so index 1 at the end can
            // only come from the command choosing the second page.
            tabs->addTab(new QWidget, QStringLiteral("Pagrindinis"));
            auto *kita = new QWidget;
            receiptNo = new QWidget(kita);
            receiptNo->setObjectName(QStringLiteral("EditKasosNr"));
            tabs->addTab(kita, QStringLiteral("Kita"));
            area->addSubWindow(w)->show();
            return w;
        });
    QAction *item = menus->item(QStringLiteral("Operacijos3_91_n3"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf8("3. Suformuoti pardavimo faktūrą"));
    item->trigger();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, CashRegisterButtonsOpenANewInvoiceWithTheReceiptFlag) {
    FakeClass invoice;
    invoice.registerAs(QStringLiteral("TPardavimas"), core::FormKind::F);
    // The first click builds the window and the second reopens it, so the flags 1 and 0 arrive by
    // different routes, and each must be in the newest request.
    for (const auto &[button, flag] : {std::pair{"btnKasosCekis", 1}, std::pair{"btnFaktura", 0}}) {
        auto *b = main->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr);
        b->click();
        // back() on an empty vector is undefined, so the test stops here if the click opened
        // nothing.
        ASSERT_FALSE(invoice.requests.empty());
        EXPECT_EQ(invoice.requests.back().payloadOr<sales::InvoiceRequest>().CashReceiptFlag, flag);
        EXPECT_EQ(invoice.requests.back().NewRecordRequested, 1);
    }
    EXPECT_EQ(invoice.made, 1);  // the open invoice window is served again
    EXPECT_EQ(invoice.requests.size(), 2u);
}

}  // namespace
