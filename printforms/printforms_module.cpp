#include "printforms/printforms_module.h"

#include "core/menu_entries.h"
#include "printforms/default_forms.h"

namespace printforms {

void PrintFormsModule::readSettings(ini::IniFile &pdb) { LoadDefaultForms(pdb); }

void PrintFormsModule::writeSettings(ini::IniFile &pdb) { SaveDefaultForms(pdb); }

void PrintFormsModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    // The form list of every document type, a new window each time.
    menus.addProcessing(15, Named(I(15, "&F. Dokumentai", N("TPoFList").withKind(0)), "mnuDokumentai"));
}

}  // namespace printforms
