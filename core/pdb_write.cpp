/*
 * Runs an update of the settings file and turns any result but Done into a message for the user.
 * The overload taking a path builds the file object and hands over to the other, so both report
 * failures alike.
 */
#include "core/pdb_write.h"

#include "core/prompts.h"

namespace core {

QString PdbWriteFailureText(ini::IniFile::UpdateResult result, const QString &pdbPath) {
    switch (result) {
        case ini::IniFile::UpdateResult::Done: return QString();
        case ini::IniFile::UpdateResult::Busy:
            return QStringLiteral("Duomenų bazės nustatymų failą ") + pdbPath +
                   QStringLiteral(" šiuo metu rašo kita darbo vieta. Pakartokite vėliau.");
        // Any result other than Done and Busy ends here, including one added to the enum later.
        default: return QStringLiteral("Nepavyko įrašyti duomenų bazės nustatymų failo ") + pdbPath + QStringLiteral(".");
    }
}

bool SavePdbChanges(ini::IniFile &pdb, const ini::IniFile::Changes &changes, int waitMs) {
    ini::IniFile::UpdateOptions options;
    options.waitMs = waitMs;
    const ini::IniFile::UpdateResult r = pdb.update(changes, options);
    if (r == ini::IniFile::UpdateResult::Done) return true;
    // The message is shown before returning, so a caller getting false need not tell the user
    // again.
    ShowMessageBox(2, PdbWriteFailureText(r, pdb.path()));
    return false;
}

bool SavePdbChanges(const QString &pdbPath, const ini::IniFile::Changes &changes, int waitMs) {
    ini::IniFile pdb(pdbPath);
    return SavePdbChanges(pdb, changes, waitMs);
}

}  // namespace core
