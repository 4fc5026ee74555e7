// Every file and folder the program removes goes through here. A name that
// is a symbolic link (or a pipe, a device, anything but a real folder) is
// unlinked by its name alone, never followed; a real folder is emptied
// through its own handle, the links inside unlinked, and then removed. So a
// link left where the program keeps its own folders (the cache, the work
// folder, a scratch folder of a restore or a mail run) never lets a removal
// reach the files it points at.
#pragma once

#include <QString>

namespace files {

// How far into a real folder a removal goes: all of it, or its files only
// (a sub-folder left, and with it the folder).
enum class Reach { Whole, FilesOnly };

// Removes what the path names. True when nothing of that name is left (also
// when there was nothing); false when something could not be removed.
bool RemoveTree(const QString &path, Reach reach = Reach::Whole);

// Removes everything inside the folder and keeps the folder. The path itself
// may lead through a link (a folder the user chose); what lies inside is
// removed by the rule above. False when the path is no folder or something
// inside could not be removed.
bool EmptyFolder(const QString &path);

// A new folder under a name made from the template ("…-XXXXXX"), removed
// with RemoveTree when this goes.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const QString &templatePath);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    QString path() const { return path_; }

private:
    QString path_;
};

}  // namespace files
