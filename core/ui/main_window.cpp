/*
 * Runs the program's main window: it owns the MDI area, builds the menus and toolbars, and guides
 * the opening, switching and closing of the database. An empty session().dataFolder means that no
 * database is open, and the first activation of the window then starts the choice of one. Other
 * parts of the program reach the window through global hooks set in buildMenus. Leaving a database
 * goes through ChildClose, which must succeed before the session is changed or the program ends.
 */
#include "core/ui/main_window.h"

#include "core/app_module.h"
#include "core/commands.h"
#include "core/company_settings.h"
#include "core/database_open.h"
#include "core/database_session.h"
#include "core/ui/dialogs.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/ui/form_registry.h"
#include "core/ui/menu_commands.h"
#include "core/ui/module_menus.h"
#include "core/ui/program_settings_window.h"
#include "core/prompter.h"
#include "core/ui/record_toolbar.h"
#include "core/session_state.h"
#include "core/standing_payments.h"
#include "core/users.h"
#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

namespace core {
namespace {

// A QPointer turns null when the window is destroyed, so the hooks that test instance() then do
// nothing.
QPointer<TPforma> g_main;

void processEventsAfterClose() { QApplication::processEvents(); }

}  // namespace

TPforma::TPforma(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Pforma"));
    g_main = this;
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(mdi_);
    // The MDI area must exist by now, as the toolbar and the commands are given it; FormCreate
    // comes last because it calls the toolbarOff hook that buildMenus sets.
    buildMenus();
    FormCreate();
}

TPforma::~TPforma() = default;

TPforma *TPforma::instance() { return g_main; }

void TPforma::FormCreate() {
    // The single-instance guard answers through the application (app/main.cpp).
    session().databaseSwitch = false;
    // Maximised, so that the window manager keeps the frame and the bottom
    // in view. Restored (or where no window manager maximises it) it covers
    // the free part of the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // Left empty here so that FormActivate starts the database choice when the window is first
    // activated.
    session().dataFolder.clear();
    SessionState &s = session();
    s.expenseItemChosen = true;
    s.expenseItem.clear();
    s.reportPeriodLabel = QStringLiteral("Ataskaitinis laikotarpis :  ");
    companySettings().companyType = 0;
    companySettings().company.PardNur = QStringLiteral("3");
    s.CurrentModuleName = QStringLiteral("Didžioji knyga");
    setWindowTitle(QStringLiteral("\"DOVALT - apskaita\" - ") + s.CurrentModuleName +
                   QStringLiteral(" - "));
    if (databaseSessionHooks().toolbarOff) databaseSessionHooks().toolbarOff();
}

void TPforma::buildMenus() {
    toolbar_ = new RecordToolbar(this, mdi_);
    commands_ = std::make_unique<MenuCommands>(mdi_);
    MenuCommands &c = *commands_;
    c.databaseSwitch = [this] { N3Duomenbaz1Click(); };
    c.programSettings = [this] { openProgramSettings(); };
    c.closeAll = [this] { closeAllChildren(); };
    c.cascade = [this] { cascade(); };
    c.tileHorizontally = [this] { tileHorizontally(); };
    c.tileVertically = [this] { tileVertically(); };
    c.quit = [this] { close(); };
    toolbar_->onHelp = [this] { commands_->run(menu::A("help")); };
    toolbar_->onQuit = [this] { close(); };
    // The menus take both the toolbar and the commands, so those two are made first.
    menus_ = new ModuleMenus(menuBar(), toolbar_, commands_.get());

    // The cash-register buttons, shown when the workstation asks for them.
    auto *cash = new QToolBar(this);
    cashButtons_ = cash;
    cash->setObjectName(QStringLiteral("Panel2"));
    cash->setMovable(false);
    for (const auto &[caption, receipt] : {std::pair{QStringLiteral("Kasos čekis"), 1},
                                          std::pair{QStringLiteral("Faktūra"), 0}}) {
        auto *b = new QPushButton(caption, cash);
        b->setObjectName(receipt ? QStringLiteral("btnKasosCekis") : QStringLiteral("btnFaktura"));
        // A plain copy for the lambda: it outlives the loop, and a structured binding cannot be
        // captured before C++20.
        const int r = receipt;
        connect(b, &QPushButton::clicked, this, [r] {
            // The sales module's new invoice with the receipt flag.
            if (!core::commands().run(QStringLiteral("newSalesInvoice"), QString::number(r)))
                showNotAvailable(QStringLiteral("pardavimo faktūra"));
        });
        cash->addWidget(b);
    }
    addToolBar(Qt::TopToolBarArea, cash);
    cash->hide();
    menus_->onSwitched = [this] { updateCaption(); };
    priceLists_ = menus_->priceListsAction();

    const auto toolbarOff = [] { SetToolbarState(0, 0, 0, 0, 0, 0, 0, 0); };
    databaseSessionHooks().toolbarOff = toolbarOff;
    dialogHooks().toolbarOff = toolbarOff;
    // The hooks are global and may outlive the window, so they look it up at each call instead of
    // capturing this.
    databaseSessionHooks().applyMenuRights = [] {
        if (TPforma *main = TPforma::instance()) main->applyMenuRights();
    };
    userHooks().applyModuleMask = [](int accessLevel) {
        if (TPforma *main = TPforma::instance()) main->menus()->applyModuleMask(accessLevel);
    };
    userHooks().menuItems = [](int module, int menu) {
        QList<RightsMenuItem> items;
        if (TPforma *main = TPforma::instance()) {
            for (const auto &[caption, tag] : main->menus()->rightsMenuItems(module, menu))
                items.append(RightsMenuItem{caption, tag});
        }
        return items;
    };
}

namespace {
// Empty until setDatabaseChooser is called; runDatabaseChoice tests it and reports the choice as
// not available.
DatabaseChooser g_chooser;
}  // namespace

void setDatabaseChooser(DatabaseChooser chooser) { g_chooser = std::move(chooser); }

void TPforma::applyMenuRights() { menus_->applyRights(); }

void TPforma::updateCaption() {
    if (session().dataFolder.isEmpty()) {
        setWindowTitle(QStringLiteral("\"DOVALT - apskaita\" - ") + session().CurrentModuleName +
                       QStringLiteral(" - "));
    } else {
        setWindowTitle(mainCaption());
    }
}

void TPforma::OpenDatabase() {
    priceLists_->setEnabled(true);
    openDatabase();
    // Read after openDatabase, so the action follows the company settings as they stand once the
    // database is open.
    priceLists_->setEnabled(companySettings().priceListsEnabled);
    updateCaption();
}

void TPforma::LoadCompanyData() { loadCompanyData(); }

void TPforma::BuildNumberFormats() { buildNumberFormats(); }

bool TPforma::event(QEvent *e) {
    // The base class handles the event first, so the window is already activated when the database
    // choice or an error message appears.
    const bool r = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate)
        activateGuarded();
    return r;
}

void TPforma::activateGuarded() {
    // A dialog shown during FormActivate activates this window again when it closes; the flag
    // keeps that from starting a second choice inside the first.
    if (activating_)
        return;
    activating_ = true;
    setTranslatedExceptionHandler(true);
    try {
        FormActivate();
    } catch (const std::exception &ex) {
        // Qt does not support exceptions thrown through its event delivery, so the error is shown
        // here and the flag is still reset below.
        HandleApplicationError(ex);
    }
    activating_ = false;
}

bool TPforma::runDatabaseChoice() {
    if (!g_chooser) {
        showNotAvailable(QStringLiteral("duomenų bazės pasirinkimas"));
        return false;
    }
    // The chooser gets the window's steps as callbacks and decides itself when to run them, so the
    // choice dialog needs no knowledge of this class.
    DatabaseChoiceSteps actions;
    actions.openDatabase = [this] { OpenDatabase(); };
    actions.afterOpen = [this] {
        const QDate today = core::today();
        SetCurrentReportMonth(today.year(), today.month());
        updateDepreciationCaption();
        if (databaseOpenHooks().refreshModulePanel) databaseOpenHooks().refreshModulePanel();
    };
    actions.openBackupWindow = [this] { OpenFormByClassName(QStringLiteral("TArxForm")); };
    // databaseSwitch is set by N3Duomenbaz1Click: on a switch the chooser gets an empty list, so
    // arguments_ does not decide the choice again.
    const bool opened =
        g_chooser(this, session().databaseSwitch ? QStringList() : arguments_, actions);
    updateCaption();
    return opened;
}

void TPforma::updateDepreciationCaption() {
    // With BUDGET set in the ITURTAS section the caption names the whole year, such as "2024 m.";
    // otherwise it takes the current month's caption.
    const ini::IniFile pdb(session().pdbPath);
    const QString period =
        pdb.readBool(QStringLiteral("ITURTAS"), QStringLiteral("BUDGET"), false)
            ? QString::number(core::today().year()) + QStringLiteral(" m.")
            : dateTexts().CurrentMonthCaption;
    QMenu *menu = menus_->topMenu(Module::FixedAssets, ModuleTop::Operacijos);
    // The item is found by the number in its data, since its text is what gets rewritten here.
    for (QAction *a : menu->actions()) {
        if (a->data().toInt() == 45)
            a->setText(QStringLiteral("&5. Nusidėvėjimas už ") + period);
    }
}

void TPforma::FormActivate() {
    SessionState &s = session();
    if (s.dataFolder.isEmpty()) {
        runDatabaseChoice();
        // Tested again because the choice may end without a database; the window then hides and
        // signals it, and none of the steps below run.
        if (s.dataFolder.isEmpty()) {
            hide();
            emit noDatabaseChosen();
            return;
        }
        prepareFirstActivation();
        cashButtons_->setVisible(s.cashRegisterButtons);
        if (databaseOpenHooks().refreshModulePanel) databaseOpenHooks().refreshModulePanel();
    }
    // Reached on every activation with an open database, not only on the first.
    keepStandingPaymentsTable();
}

void TPforma::keepStandingPaymentsTable() {
    if (!session().dataFolder.isEmpty()) keepStandingPayments(session().dataFolder);
}

bool TPforma::ChildClose() {
    const QList<QMdiSubWindow *> children = mdi_->subWindowList(QMdiArea::CreationOrder);
    // Closes the newest window first, walking a list taken beforehand, so windows that disappear
    // on the way do not shift the index.
    for (int i = children.size() - 1; i >= 0; --i) {
        if (children[i]) children[i]->close();
        processEventsAfterClose();
    }
    // A window may refuse to close, for instance over unsaved input. Whatever is still visible
    // counts as a refusal, and the database side then stays open.
    for (QMdiSubWindow *w : mdi_->subWindowList()) {
        if (w->isVisible()) return false;
    }
    closeDatabaseSide();
    return true;
}

bool TPforma::FormCloseQuery() {
    // The windows go first, since a refusal must leave the user's lock rows and logon flag
    // untouched; the modules are told last, when the closing is certain.
    if (!ChildClose()) return false;
    if (!session().dataFolder.isEmpty()) {
        removeUserLockRows();
        clearUserLogonFlag();
    }
    forEachModule([](AppModule &m) { m.programClosing(); });
    return true;
}

void TPforma::closeEvent(QCloseEvent *e) {
    if (FormCloseQuery()) {
        e->accept();
    } else {
        // An ignored close event keeps the main window open.
        e->ignore();
    }
}

bool TPforma::IsFormNotOpen(QWidget *form) const {
    if (!form) return true;
    for (QMdiSubWindow *w : mdi_->subWindowList()) {
        // The caller may pass either the MDI frame or the widget inside it; a null form counts as
        // not open.
        if (w == form || w->widget() == form) return false;
    }
    return true;
}

void TPforma::N3Duomenbaz1Click() {
    // If a window refuses to close, the switch is dropped and the user stays logged on to the
    // present database.
    if (!ChildClose()) return;
    SessionState &s = session();
    s.databaseSwitch = true;
    // Done while the session still names the old user; the lines below put the placeholder user in
    // his place.
    clearUserLogonFlag();
    s.userMode = 2;
    s.userName = QStringLiteral("<unknown>");
    s.userPassword.clear();
    runDatabaseChoice();
    // The setting belongs to the database just chosen, so it is read after the choice, and only
    // when there is a path to read it from.
    s.automaticLogon = !s.pdbPath.isEmpty() && automaticLogonOf(s.pdbPath);
    allowAllModuleRights();
    // An automatic logon skips the logon window; otherwise it must come before applyMenuRights, or
    // the menus would show the rights as they were before the logon.
    if (!s.automaticLogon && databaseSessionHooks().showLogon) databaseSessionHooks().showLogon();
    // The new user's rights on every menu at once, not only at the next switch.
    applyMenuRights();
    if (databaseOpenHooks().refreshModulePanel) databaseOpenHooks().refreshModulePanel();
    keepStandingPaymentsTable();
}

QWidget *TPforma::OpenFormByClassName(const OpenRequest &request) {
    return commands_->OpenFormByClassName(request);
}

QWidget *TPforma::CreateFormByClassName(const OpenRequest &request) {
    return commands_->CreateFormByClassName(request);
}

// Unlike ChildClose, this leaves the database open and does not report a window that refused to
// close.
void TPforma::closeAllChildren() {
    const QList<QMdiSubWindow *> children = mdi_->subWindowList(QMdiArea::CreationOrder);
    for (int i = children.size() - 1; i >= 0; --i) {
        if (children[i]) children[i]->close();
        processEventsAfterClose();
    }
}

void TPforma::cascade() { mdi_->cascadeSubWindows(); }

void TPforma::tileHorizontally() {
    // Windows stacked one above the other, each as wide as the area.
    const QList<QMdiSubWindow *> list = mdi_->subWindowList();
    if (list.isEmpty()) return;
    // Three windows in a viewport 700 high get 700 / 3 = 233 each, at 0, 233 and 466; the pixel
    // left over stays free at the bottom. The empty list is turned away above, which also avoids a
    // division by zero.
    const int h = mdi_->viewport()->height() / int(list.size());
    int y = 0;
    for (QMdiSubWindow *w : list) {
        // A maximised or minimised window is restored first, so that the geometry set next is the
        // one it shows.
        w->showNormal();
        w->setGeometry(0, y, mdi_->viewport()->width(), h);
        y += h;
    }
}

void TPforma::tileVertically() {
    const QList<QMdiSubWindow *> list = mdi_->subWindowList();
    if (list.isEmpty()) return;
    // The same division across the width: four windows in 1000 pixels are 250 wide, at 0, 250, 500
    // and 750.
    const int w = mdi_->viewport()->width() / int(list.size());
    int x = 0;
    for (QMdiSubWindow *sub : list) {
        sub->showNormal();
        sub->setGeometry(x, 0, w, mdi_->viewport()->height());
        x += w;
    }
}

void TPforma::openProgramSettings() {
    auto *w = new TPoFProgramosParam;
    // The frame takes ownership of w, so deleting the frame on close deletes the settings window
    // too.
    QMdiSubWindow *sub = mdi_->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    closeFrameWithWindow(sub);
    sub->resize(452, 240);
    const QSize area = mdi_->viewport()->size();
    // Centres the frame: in an area of 1000 by 700 it goes to (274, 230). In an area smaller than
    // the frame the difference is negative, and max keeps the top left corner in view.
    sub->move(std::max(0, (area.width() - 452) / 2), std::max(0, (area.height() - 240) / 2));
    sub->show();
}

}  // namespace core
