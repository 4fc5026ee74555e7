#include "tax/ui/tax_module.h"

#include "core/ui/form_registry.h"
#include "tax/ui/declaration_windows.h"
#include "tax/ui/definition_list_window.h"

namespace tax {

void TaxModule::registerWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TFinRod"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TFinRod(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registerDeclarationWindows(registry);
}

}  // namespace tax
