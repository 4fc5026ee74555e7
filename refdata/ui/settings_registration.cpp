/*
 * Registers the settings windows under their class names and turns Enter, Esc and the up and down
 * arrows into focus moves. Each factory reads the session when a window is opened, not at
 * registration.
 */
#include "refdata/ui/settings_registration.h"

#include "core/open_request.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "refdata/ui/company_data.h"
#include "refdata/ui/default_accounts.h"
#include "refdata/ui/ledger_parameters.h"
#include "refdata/ui/window_parts.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace refdata {
namespace {

template <class W, class... Args>
void registerSettingsForm(core::FormRegistry &registry, const char *className, Args... args) {
    // The extra constructor arguments are captured by copy, since the factory runs after this call
    // has returned. The data folder goes last, so W must take it as its final parameter.
    core::registerShownForm(registry, QString::fromLatin1(className), core::FormKind::F, [=](const core::OpenRequest &) {
        return new W(args..., core::session().dataFolder);
    });
}

}  // namespace

void registerSettingsWindows(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TKodat"), core::FormKind::F, [](const core::OpenRequest &) {
        return new TKodat(core::session().dataFolder, core::session().pdbPath);
    });
    // Both names open the same class; only the side passed to it tells purchase from sales.
    registerSettingsForm<TDefaultAccounts>(registry, "Tpirkforma", DefaultAccounts::Side::Purchase);
    registerSettingsForm<TDefaultAccounts>(registry, "Tpardforma", DefaultAccounts::Side::Sales);
    registerSettingsForm<TImForm>(registry, "TImForm");
}

bool moveFocusOnKey(QWidget *window, const QKeyEvent *key) {
    // Keypad keys carry KeypadModifier, so it is masked out; any other modifier, as in Shift+Down,
    // leaves the key unused.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    bool forward = false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        forward = true;
        break;
    case Qt::Key_Escape:
    case Qt::Key_Up:
        break;
    default:
        return false;
    }
    // A Tab to the focused control moves as the window's tab order says.
    QWidget *from = window->focusWidget() ? window->focusWidget() : window;
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the backward move imitates
    // that.
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(from, &tab);
    return true;
}

}  // namespace refdata
