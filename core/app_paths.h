// Where the program's own files lie, and the user's folders it writes into.
#pragma once

#include <QString>

namespace core {

// The folder of the program file (update32.ddf, defaultb.txb lie there). It
// is only read: an installed program may not write beside itself. Tests
// point it at a temporary folder.
QString programFolder();
void setProgramFolder(const QString &folder);
// programFolder() joined with a file name.
QString programFile(const QString &name);

// The user's own folders, the standard XDG places under a folder "Tarvel":
// configuration (Tarvel.ini), cache (the default work folder, scratch copies)
// and data (where new databases are proposed). Each is made when asked for.
QString userConfigFolder();
QString userCacheFolder();
QString userDataFolder();
// Tests put all three into one folder; an empty folder gives the standard
// places back. Returns the folder set before.
QString setUserFolders(const QString &folder);

// The work folder of a database whose .pdb names none: "Temp" in the cache
// folder.
QString defaultWorkFolder();

}  // namespace core
