/*
 * Carries out the command stored behind a menu item. The entry point dispatches on the command's
 * kind: open a window through the form registry, run an action by its id, or run a command from
 * the command registry. Opening may first put up one or two modal dialogs, and their answers come
 * back through the shared session state, not through return values. Work that belongs to the main
 * window is reached through the callbacks it assigns.
 */
#include "core/ui/menu_commands.h"

#include "core/commands.h"
#include "core/company_settings.h"
#include "core/ui/form_registry.h"
#include "core/ui/wait_cursor.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/ui/record_toolbar.h"
#include "core/session_state.h"
#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QDialog>
#include <QFontDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace core {
namespace {

const char kBalancesDone[] = "Likučių perskaičiavimas baigtas...";

// Runs a command of a module, or tells that its part is not built yet.
bool runCommandById(const QString &id, const QString &what, const QString &argument = QString()) {
    if (!commands().has(id)) {
        showNotAvailable(what);
        return false;
    }
    commands().run(id, argument);
    return true;
}

}  // namespace

QWidget *MenuCommands::OpenFormByClassName(const OpenRequest &request) {
    WaitCursor wait;
    return FormRegistry::instance().openSingle(request, area_);
}

QWidget *MenuCommands::CreateFormByClassName(const OpenRequest &request) {
    WaitCursor wait;
    return FormRegistry::instance().create(request, area_);
}

int MenuCommands::openChildCount() const {
    int n = 0;
    if (!area_) return 0;
    for (QMdiSubWindow *w : area_->subWindowList())
        if (!w->isHidden()) ++n;
    return n;
}

// True means the window was created and its dialog, if it is one, has closed; it says nothing
// about the user's answer, which callers read from the session. The QPointer turns null if the
// window is destroyed while the dialog runs, and the delete below then does nothing.
bool MenuCommands::runModal(const QString &className, int helpContext, const QString &callerFormName) {
    QPointer<QWidget> w = FormRegistry::instance().create(className, nullptr);
    if (!w) return false;
    if (helpContext) w->setProperty("helpContext", helpContext);
    // The report the dialog serves, by its window name ("TfrmItAtBuv" -> "frmItAtBuv").
    if (!callerFormName.isEmpty()) w->setProperty("callerFormName", callerFormName);
    if (auto *dialog = qobject_cast<QDialog *>(w.data())) dialog->exec();
    delete w.data();
    return true;
}

void MenuCommands::run(const MenuCommand &c) {
    switch (c.kind) {
    case MenuCommand::OpenF:
    case MenuCommand::OpenN:
        open(c);
        break;
    case MenuCommand::Action:
        runAction(c.id);
        break;
    case MenuCommand::Command:
        runCommand(c);
        break;
    case MenuCommand::None:
        break;
    }
}

// Each question can stop the opening by an early return, so the window is created only after the
// last one is answered.
void MenuCommands::open(const MenuCommand &c) {
    SessionState &s = session();
    // A copy, because the variant class may replace the name and the stored command must stay as
    // it was given.
    OpenRequest request = c.request;
    if (c.variantWhen && c.variantWhen()) request.className = c.variantClass;
    if (c.expenseChooser) {
        // Only company type 1 is asked; for the others the flag is set here, so the check below
        // lets them through.
        if (companySettings().companyType == 1) {
            // The chooser's "Gerai" sets the flag and keeps the item, "Nutraukti" clears it.
            if (!runModal(QStringLiteral("TPbaras"), 0)) return;
        } else {
            s.expenseItemChosen = true;
        }
        if (!s.expenseItemChosen) return;
    }
    if (!c.periodDialog.isEmpty()) {
        // Cleared first, so a 1 left by an earlier dialog can't pass for a confirmation when this
        // one is closed without an answer.
        s.PeriodDialogConfirmed = 0;
        // Taken after the variant swap, so the dialog learns the window that will really open; a
        // name without a leading T is passed on whole.
        const QString caller = request.className.startsWith(u'T') ? request.className.mid(1) : request.className;
        if (!runModal(c.periodDialog, c.periodDialogHelp, caller)) return;
        if (s.PeriodDialogConfirmed != 1) return;
    }
    if (c.kind == MenuCommand::OpenF)
        OpenFormByClassName(request);
    else
        CreateFormByClassName(request);
}

void MenuCommands::runCommand(const MenuCommand &c) {
    if (!runCommandById(c.id, c.what, c.argument)) return;
    if (!c.doneMessage.isEmpty()) ShowErrorByCode(0, c.doneMessage, MessageKind::Information);
}

// The three commands are checked before the first one runs, so a missing command stops the work
// before it starts and not halfway. Client debts run twice, once for purchases and once for sales.
void MenuCommands::recalculateAll() {
    const CommandRegistry &c = commands();
    if (!c.has(QStringLiteral("recalculateLedgerBalances")) ||
        !c.has(QStringLiteral("recalculateClientDebts")) ||
        !c.has(QStringLiteral("recalculateStockLots"))) {
        showNotAvailable(QStringLiteral("visų likučių perskaičiavimas"));
        return;
    }
    c.run(QStringLiteral("recalculateLedgerBalances"));
    c.run(QStringLiteral("recalculateClientDebts"), QStringLiteral("Pirkimai"));
    c.run(QStringLiteral("recalculateClientDebts"), QStringLiteral("Pardavimai"));
    c.run(QStringLiteral("recalculateStockLots"));
    ShowErrorByCode(0, QString::fromUtf8(kBalancesDone), MessageKind::Information);
}

void MenuCommands::printFont() {
    bool ok = false;
    CompanySettings &c = companySettings();
    const QFont font = QFontDialog::getFont(&ok, QFont(c.printFontName), area_);
    if (!ok) return;
    c.printFontName = font.family();
    const QString pdb = session().pdbPath;
    // Without a database path the choice lives only in the settings in memory.
    if (pdb.isEmpty()) return;
    ini::IniFile f(pdb);
    // Emptying the section first leaves E1 as its only key.
    f.eraseSection(QStringLiteral("Spausd_Font"));
    f.writeString(QStringLiteral("Spausd_Font"), QStringLiteral("E1"), font.family());
}

void MenuCommands::helpForActiveWindow() {
    // The topic used when no window is active or the active one has no helpContext, or a zero one.
    // A window with 250 would ask for "Scribble250".
    int context = 10001;
    if (area_) {
        if (QMdiSubWindow *sub = area_->activeSubWindow()) {
            const QWidget *w = sub->widget() ? sub->widget() : sub;
            const QVariant v = w->property("helpContext");
            if (v.isValid() && v.toInt() != 0) context = v.toInt();
        }
    }
    if (!messageHooks().helpJump) {
        showNotAvailable(QStringLiteral("pagalba"));
        return;
    }
    messageHooks().helpJump(QStringLiteral("Scribble") + QString::number(context));
}

void MenuCommands::runAction(const QString &id) {
    // A callback that was not assigned is skipped; an id not listed below does nothing.
    const auto call = [](const std::function<void()> &f) { if (f) f(); };
    if (id == QLatin1String("databaseSwitch")) call(databaseSwitch);
    else if (id == QLatin1String("printFont")) printFont();
    else if (id == QLatin1String("programSettings")) call(programSettings);
    else if (id == QLatin1String("recalculateAll")) recalculateAll();
    else if (id == QLatin1String("quit")) call(quit);
    else if (id == QLatin1String("closeAll")) call(closeAll);
    else if (id == QLatin1String("cascade")) call(cascade);
    else if (id == QLatin1String("tileHorizontally")) call(tileHorizontally);
    else if (id == QLatin1String("tileVertically")) call(tileVertically);
    else if (id == QLatin1String("help")) helpForActiveWindow();
}

}  // namespace core
