// A write of the company's settings file (.pdb) and its failure, told one
// way everywhere: another workstation holding the file ("... šiuo metu rašo
// kita darbo vieta. Pakartokite vėliau.") or a file that could not be
// written ("Nepavyko įrašyti duomenų bazės nustatymų failo ...").
#pragma once

#include "platform/ini/ini_file.h"

#include <QString>

namespace core {

// The telling of an update of the file at the path that was not done; empty
// for one done.
QString PdbWriteFailureText(ini::IniFile::UpdateResult result, const QString &pdbPath);

// Writes the changes in one locked update, waiting up to waitMs while
// another workstation writes the file; a failure is shown (message box kind
// 2). True when written. The file object sees its own write.
bool SavePdbChanges(ini::IniFile &pdb, const ini::IniFile::Changes &changes,
                    int waitMs = ini::IniFile::UpdateOptions().waitMs);
bool SavePdbChanges(const QString &pdbPath, const ini::IniFile::Changes &changes,
                    int waitMs = ini::IniFile::UpdateOptions().waitMs);

}  // namespace core
