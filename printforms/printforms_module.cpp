#include "printforms/printforms_module.h"

#include "printforms/default_forms.h"

namespace printforms {

void PrintFormsModule::readSettings(ini::IniFile &pdb) { LoadDefaultForms(pdb); }

void PrintFormsModule::writeSettings(ini::IniFile &pdb) { SaveDefaultForms(pdb); }

}  // namespace printforms
