/*
 * Drives a database session from the main window: a window activation leads to the database
 * choice, whose callback opens the database, and later activations only keep the standing payments
 * table. An empty session().dataFolder is the shared mark that no database is open, and the
 * activation, the caption and the closing steps all test it. Switching databases and ending the
 * program both go through ChildClose(), which closes the child windows before the database side,
 * and a child that stays open stops either one. The tables behind the windows are reached through
 * the session, the settings and optional hooks, each hook being tested before it is called.
 */
#include "core/main_window.h"

#include "core/company_settings.h"
#include "core/database_open.h"
#include "core/database_session.h"
#include "core/error_messages.h"
#include "core/form_registry.h"
#include "core/program_settings_window.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/standing_payments.h"
#include "maintenance/database_choice.h"
#include "platform/db/db.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

namespace core {
namespace {

// A QPointer turns null when the window is destroyed, so instance() does not hand out a dangling
// pointer afterwards.
QPointer<TPforma> g_main;

// Delivers the events a close has queued before the next window is handled.
void processEventsAfterClose() { QApplication::processEvents(); }

}  // namespace

TPforma::TPforma(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Pforma"));
    // Set before the menus and FormCreate(), so instance() already answers while they run.
    g_main = this;
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(mdi_);
    buildMenus();
    FormCreate();
}

TPforma::~TPforma() = default;

TPforma *TPforma::instance() { return g_main; }

void TPforma::FormCreate() {
    // The single-instance guard answers through the application (app/main.cpp).
    session().databaseSwitch = false;
    move(0, 0);
    // Without a screen the pointer is null and the window keeps its default size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());
    // The empty folder is what makes the first FormActivate() run the database choice.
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
    QMenu *apdor = menuBar()->addMenu(QStringLiteral("&Apdorojimas"));
    apdor->setObjectName(QStringLiteral("Apdorojimas1"));
    QAction *db = apdor->addAction(QStringLiteral("&3. Duomenų bazė"));
    db->setObjectName(QStringLiteral("N3Duomenbaz1"));
    connect(db, &QAction::triggered, this, &TPforma::N3Duomenbaz1Click);
    QAction *params = apdor->addAction(QStringLiteral("&J. Programos parametrai"));
    params->setObjectName(QStringLiteral("mnuProgramosParametrai"));
    connect(params, &QAction::triggered, this, &TPforma::openProgramSettings);
    apdor->addSeparator();
    QAction *quit = apdor->addAction(QStringLiteral("&X. Baigti"));
    quit->setObjectName(QStringLiteral("mnuBaigti"));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // Kept here until the sales menu is built; the open enables it.
    priceLists_ = new QAction(QStringLiteral("&B. Kainoraščiai"), this);
    priceLists_->setObjectName(QStringLiteral("mnuKainorasciai"));

    QMenu *windows = menuBar()->addMenu(QStringLiteral("&Langai"));
    windows->setObjectName(QStringLiteral("Langai1"));
    connect(windows->addAction(QStringLiteral("&1. Uždaryti visus langus")), &QAction::triggered,
            this, &TPforma::closeAllChildren);
    connect(windows->addAction(QStringLiteral("&2. Išdėstyti \"kaskada\"")), &QAction::triggered,
            this, &TPforma::cascade);
    connect(windows->addAction(QStringLiteral("&3. Išdėstyti horizontaliai")),
            &QAction::triggered, this, &TPforma::tileHorizontally);
    connect(windows->addAction(QStringLiteral("&4. Išdėstyti vertikaliai")), &QAction::triggered,
            this, &TPforma::tileVertically);
}

void TPforma::updateCaption() {
    if (session().dataFolder.isEmpty()) {
        setWindowTitle(QStringLiteral("\"DOVALT - apskaita\" - ") + session().CurrentModuleName +
                       QStringLiteral(" - "));
    } else {
        setWindowTitle(mainCaption());
    }
}

void TPforma::OpenDatabase() {
    // This state lasts only while openDatabase() runs; the flag in the company settings is read
    // after the open and decides the final one.
    priceLists_->setEnabled(true);
    openDatabase();
    priceLists_->setEnabled(companySettings().priceListsEnabled);
    updateCaption();
}

void TPforma::LoadCompanyData() { loadCompanyData(); }

void TPforma::BuildNumberFormats() { buildNumberFormats(); }

// The base class handles the event first and its result is returned, whatever the activation does.
bool TPforma::event(QEvent *e) {
    const bool r = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate)
        activateGuarded();
    return r;
}

// A dialog shown by FormActivate() can activate this window again when it closes; activating_
// makes that inner call return at once instead of starting a second choice. A standard exception
// is reported here, so it does not pass through Qt's event delivery and the flag is still reset.
void TPforma::activateGuarded() {
    if (activating_)
        return;
    activating_ = true;
    setTranslatedExceptionHandler(true);
    try {
        FormActivate();
    } catch (const std::exception &ex) {
        HandleApplicationError(ex);
    }
    activating_ = false;
}

bool TPforma::runDatabaseChoice() {
    maintenance::TDbaz dbaz(this);
    maintenance::DatabaseChoiceActions actions;
    actions.openDatabase = [this] { OpenDatabase(); };
    actions.afterOpen = [] {
        if (databaseSessionHooks().afterDatabaseOpen) databaseSessionHooks().afterDatabaseOpen();
        if (databaseOpenHooks().refreshModulePanel) databaseOpenHooks().refreshModulePanel();
    };
    actions.openBackupWindow = [this] { OpenFormByClassName(QStringLiteral("TArxForm")); };
    // The command line counts only for the start. Once N3Duomenbaz1Click() has set databaseSwitch,
    // an empty list goes in, so a path given at start-up does not answer the choice again.
    const maintenance::ChoiceResult r =
        dbaz.runChoice(session().databaseSwitch ? QStringList() : arguments_, std::move(actions));
    updateCaption();
    return r == maintenance::ChoiceResult::Opened;
}

void TPforma::FormActivate() {
    SessionState &s = session();
    if (s.dataFolder.isEmpty()) {
        runDatabaseChoice();
        // The folder is tested again, not the result of the choice, because the steps below depend
        // on the folder being set. Without one the window hides and leaves the reaction to the
        // receiver of the signal.
        if (s.dataFolder.isEmpty()) {
            hide();
            emit noDatabaseChosen();
            return;
        }
        prepareFirstActivation();
        if (databaseOpenHooks().refreshModulePanel) databaseOpenHooks().refreshModulePanel();
    }
    keepStandingPaymentsTable();
}

void TPforma::keepStandingPaymentsTable() {
    if (!session().dataFolder.isEmpty()) keepStandingPayments(session().dataFolder);
}

// Closes the children from the newest to the oldest and returns false when one of them is still
// visible, for example because it refused the close. The database side is closed only after that
// check, so a window that stays open keeps its data.
bool TPforma::ChildClose() {
    const QList<QMdiSubWindow *> children = mdi_->subWindowList(QMdiArea::CreationOrder);
    for (int i = children.size() - 1; i >= 0; --i) {
        if (children[i]) children[i]->close();
        processEventsAfterClose();
    }
    // The list is read anew, since the closes may have removed windows. Hidden ones do not count
    // as a refusal.
    for (QMdiSubWindow *w : mdi_->subWindowList()) {
        if (w->isVisible()) return false;
    }
    closeDatabaseSide();
    return true;
}

// False means that a child stayed open: closeEvent() then ignores the close, and the lock rows and
// the logon flag are left as they are.
bool TPforma::FormCloseQuery() {
    if (!ChildClose()) return false;
    if (!session().dataFolder.isEmpty()) {
        removeUserLockRows();
        clearUserLogonFlag();
    }
    if (databaseSessionHooks().deleteReportWorkTables)
        databaseSessionHooks().deleteReportWorkTables();
    return true;
}

void TPforma::closeEvent(QCloseEvent *e) {
    if (FormCloseQuery()) {
        e->accept();
    } else {
        e->ignore();
    }
}

// A form may be given as the MDI frame or as the widget inside it, so both are compared. Null
// counts as not open.
bool TPforma::IsFormNotOpen(QWidget *form) const {
    if (!form) return true;
    for (QMdiSubWindow *w : mdi_->subWindowList()) {
        if (w == form || w->widget() == form) return false;
    }
    return true;
}

void TPforma::N3Duomenbaz1Click() {
    // A refused close ends the switch before anything in the session has changed.
    if (!ChildClose()) return;
    SessionState &s = session();
    s.databaseSwitch = true;
    // Comes before the user's name and password are reset and another database is chosen.
    clearUserLogonFlag();
    s.userMode = 2;
    s.userName = QStringLiteral("<unknown>");
    s.userPassword.clear();
    runDatabaseChoice();
    // Read after the choice, because it belongs to the database now chosen; an empty path means no
    // automatic logon.
    s.automaticLogon = !s.pdbPath.isEmpty() && automaticLogonOf(s.pdbPath);
    allowAllModuleRights();
    if (!s.automaticLogon && databaseSessionHooks().showLogon) databaseSessionHooks().showLogon();
    if (databaseOpenHooks().refreshModulePanel) databaseOpenHooks().refreshModulePanel();
    keepStandingPaymentsTable();
}

QWidget *TPforma::OpenFormByClassName(const QString &className) {
    return FormRegistry::instance().open(className, mdi_);
}

// Closes in the same order as ChildClose(), but leaves the database open and does not report
// windows that stayed.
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
    // Also keeps the division below from dividing by zero.
    if (list.isEmpty()) return;
    // Whole pixels: a height of 1000 with 3 windows gives 333 each, at 0, 333 and 666, and one
    // pixel stays free at the bottom.
    const int h = mdi_->viewport()->height() / int(list.size());
    int y = 0;
    for (QMdiSubWindow *w : list) {
        // A maximized or minimized window must return to its normal state before its geometry is
        // set.
        w->showNormal();
        w->setGeometry(0, y, mdi_->viewport()->width(), h);
        y += h;
    }
}

void TPforma::tileVertically() {
    const QList<QMdiSubWindow *> list = mdi_->subWindowList();
    if (list.isEmpty()) return;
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
    QMdiSubWindow *sub = mdi_->addSubWindow(w);
    // Set on the frame, which owns the settings widget, so closing it frees both; the command
    // makes a new window each time.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(452, 240);
    const QSize area = mdi_->viewport()->size();
    // Centres the window: an area of 1000 by 600 gives 274 and 180. In an area 400 wide the result
    // would be -26, and the zero keeps the left edge in view.
    sub->move(std::max(0, (area.width() - 452) / 2), std::max(0, (area.height() - 240) / 2));
    sub->show();
}

}  // namespace core
