// Program settings written into the company's .pdb file.
#pragma once

#include "platform/ini/ini_file.h"

#include <QString>

namespace refdata {

// Writes the changes, waiting up to waitMs while another workplace writes the
// file; a failure is told to the user. True when written.
bool SavePdbChanges(const QString &pdbPath, const ini::IniFile::Changes &changes, int waitMs);

}  // namespace refdata
