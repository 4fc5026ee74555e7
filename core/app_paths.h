// Where the program's own files lie.
#pragma once

#include <QString>

namespace core {

// The folder of the program file (update32.ddf, Tarvel.ini, defaultb.txb lie
// there); tests point it at a temporary folder.
QString programFolder();
void setProgramFolder(const QString &folder);
// programFolder() joined with a file name.
QString programFile(const QString &name);

}  // namespace core
