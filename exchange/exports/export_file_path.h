// A file an export's settings name in full (path and name in one edit).
#pragma once

#include <QString>

namespace exchange {

// The path to write: a bare name or a relative path taken in the work
// folder; empty when its folder does not exist or is the data or program
// folder (the file itself then written through output::OutputFile, which
// refuses the program's own files).
QString exportFilePath(const QString &file, const QString &dataFolder);

}  // namespace exchange
