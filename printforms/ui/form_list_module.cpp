/*
 * Connects the printed-form windows to the program at registration. The list knows the designer
 * only as a function, set here, so its own code needs no designer header.
 */
#include "printforms/ui/form_list_module.h"

#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "printforms/ui/designer_window.h"
#include "printforms/ui/form_list.h"
#include "printforms/ui/preview_window.h"
#include "printforms/ui/print_entries.h"
#include "printforms/ui/report_preview_window.h"

namespace printforms {

namespace {

// Existing leaves the switch and shares the final return, which also serves as the answer for an
// unexpected value.
DesignerOpen designerOpenOf(DesignRequest request) {
    switch (request) {
        case DesignRequest::New: return DesignerOpen::New;
        case DesignRequest::Copy: return DesignerOpen::Copy;
        case DesignRequest::Existing: break;
    }
    return DesignerOpen::Existing;
}

}  // namespace

void FormListModule::registerWindows(core::FormRegistry &registry) {
    registerFormListWindows(registry);
    InstallPreviewWindow();
    InstallReportPreview();
    installPrintingWindows();
    // With no main window the designer is shown with a null area.
    SetFormDesignerOpener([](int type, int form, DesignRequest request) {
        auto *w = new DesignerWindow(type, form, designerOpenOf(request));
        core::TPforma *main = core::TPforma::instance();
        core::showWindow(w, main ? main->mdiArea() : nullptr, {}, true);
    });
}

}  // namespace printforms
