// Folders of other programs and companies the imports read (or, for the
// payroll recoding tables, write): never the company's own folders.
#pragma once

#include <QString>
#include <QStringList>

namespace exchange {

// A folder as the file system resolves it (links followed), for comparing.
QString canonicalFolder(const QString &path);

// Whether the folder is one of the own ones (the data, work or program
// folder), compared as canonical paths: a symbolic link to one is one.
bool isOwnFolder(const QString &folder, const QStringList &ownFolders);

// The folder an export writes into: the one set, the work folder when none;
// empty when it does not exist or is the data or program folder.
QString exportFolder(const QString &folder, const QString &dataFolder);

}  // namespace exchange
