#include "refdata/ui/settings_registration.h"

#include "core/open_request.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "refdata/ui/ledger_parameters.h"

#include <QMdiArea>

namespace refdata {

void registerSettingsWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TKodat"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TKodat(core::session().dataFolder, core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace refdata
