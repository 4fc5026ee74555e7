/*
 * Applies a set of changes to a settings file in one update and turns the outcome into true or
 * false, telling the user about a failure with a message that names the file.
 */
#include "refdata/pdb_settings.h"

#include "core/prompts.h"

namespace refdata {

bool SavePdbChanges(const QString &pdbPath, const ini::IniFile::Changes &changes, int waitMs) {
    ini::IniFile pdb(pdbPath);
    ini::IniFile::UpdateOptions options;
    options.waitMs = waitMs;
    const ini::IniFile::UpdateResult r = pdb.update(changes, options);
    if (r == ini::IniFile::UpdateResult::Done) return true;
    // Busy has its own text because trying again later can help.
    if (r == ini::IniFile::UpdateResult::Busy)
        core::ShowMessageBox(2, QStringLiteral("Duomenų bazės nustatymų failą ") + pdbPath +
                                    QStringLiteral(" šiuo metu rašo kita darbo vieta. Pakartokite vėliau."));
    else
        core::ShowMessageBox(2, QStringLiteral("Nepavyko įrašyti duomenų bazės nustatymų failo ") + pdbPath +
                                    QStringLiteral("."));
    return false;
}

}  // namespace refdata
