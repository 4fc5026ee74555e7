// The structure definition file "update32.ddf" with its script files, and the
// merged copy "Update32.ddf_" that database creation, update and index
// rebuild read.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace ini {
class IniFile;
}

namespace maintenance {

// A structure or defaults file the program needs is missing. what() and
// text() carry the user's message.
class StructureFileError : public std::runtime_error {
public:
    explicit StructureFileError(const QString &text);
    QString text() const { return text_; }

private:
    QString text_;
};

// "Nerandu duomenų struktūros failo \"<name>\"."
QString missingStructureFileText(const QString &fileName);

// The definition file's name and the merged copy's name, in the program folder.
inline const char kStructureFileName[] = "update32.ddf";
inline const char kMergedStructureFileName[] = "Update32.ddf_";

// A bare file name that stays in its folder: no folder part, not "." or "..",
// no drive. Names read from structure and defaults files must be such.
bool isPlainFileName(const QString &name);

// Thrown for a table or file name of a structure or defaults file that is not
// a plain file name.
[[noreturn]] void refuseFileName(const QString &name);

// A file of the program folder, found without regard to letter case; the
// plain join when none exists (and for a name that is not plain).
QString findProgramFile(const QString &name);

// Checks the definition and its scripts, writes the merged copy and returns it
// opened; *mergedFileName gets its path. Throws StructureFileError.
std::unique_ptr<ini::IniFile> OpenStructureFile(QString *mergedFileName);

// Writes the merged copy of the definition and its scripts into the program
// folder; *mergedFileName gets its path.
void BuildMergedStructureFile(const ini::IniFile &definition, QString *mergedFileName);

// The first script named in SCRIPTS whose file is missing from the program
// folder; empty when all are there.
QString FindMissingScript(const ini::IniFile &definition);

// Runs the lines of the sections sectionBase + 0 .. SCRIPTCOUNT - 1 as SQL on
// the folder; a statement that fails is passed over.
void RunStructureScripts(const ini::IniFile &structure, const QString &sectionBase,
                         const QString &dataFolder);

// True when the name equals an entry, or an entry with '?' whose part before
// the first '?' starts the name.
bool MatchesTableList(const QStringList &list, const QString &fileName);

// Files (tables count as files) matching the mask of a "folder/mask" path.
int CountMatchingFiles(const QString &pathWithWildcards);

// Copies (or moves, copying when the move fails) every matching file.
void CopyMatchingFiles(const QString &fromFolder, const QString &toFolder, const QString &mask,
                       bool move);

}  // namespace maintenance
