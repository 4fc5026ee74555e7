// The default printed form of each of the 96 document types, kept in the
// database settings file (section DOKUMENTAI, keys NR1..NR96).
#pragma once

#include "platform/forward.h"

namespace printforms {

constexpr int kDocumentTypeCount = 96;

// Default form number of a document type (1..96); 0 when none.
int DefaultFormOf(int documentType);
void SetDefaultForm(int documentType, int formNumber);

void LoadDefaultForms(const ini::IniFile &pdb);
void SaveDefaultForms(ini::IniFile &pdb);

}  // namespace printforms
