/*
 * Enters the tax module's windows in the form registry under their form names. Two containers are
 * registered first, then each window gets a factory, here or in the helper functions. A factory
 * written here runs only when its form is opened: it creates the window, passes it to
 * core::showWindow and returns it, so registration itself builds no window.
 */
#include "tax/ui/tax_module.h"

#include "core/ui/form_registry.h"
#include "tax/indicators/fin_container.h"
#include "tax/ui/declaration_windows.h"
#include "tax/ui/definition_list_window.h"
#include "tax/ui/definition_viewer.h"
#include "tax/ui/eu_supplies_window.h"
#include "tax/ui/form0471_window.h"
#include "tax/ui/indicator_windows.h"
#include "tax/ui/vat_register_window.h"
#include "tax/userreports/user_report_container.h"

namespace tax {

void TaxModule::registerWindows(core::FormRegistry &registry) {
    registerFinContainer();
    userreports::registerVartContainer();
    // Of the factories written out in this function, only this one hands the open request on to
    // its window.
    registry.registerForm(QStringLiteral("TFinRod"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TFinRod(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registerDefinitionViewerWindows(registry);
    registerIndicatorWindows(registry);
    registry.registerForm(QStringLiteral("TfForma0564"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfForma0564;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TfForma0471"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfForma0471;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registerDeclarationWindows(registry);
    // One window class serves both registers, so the form name decides the kind. A C++17 lambda
    // cannot capture a structured binding by name, hence the kind = kind copy; it is by value
    // because the loop is over when the factory runs.
    for (const auto &[name, kind] : {std::pair{"TfForma0672", RegisterKind::Issued}, std::pair{"TfForma0671", RegisterKind::Received}})
        registry.registerForm(QLatin1String(name), core::FormKind::N,
                              [kind = kind](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                                  auto *w = new VatRegisterWindow(kind);
                                  core::showWindow(w, area, {}, true);
                                  return w;
                              });
}

}  // namespace tax
