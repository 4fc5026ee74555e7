// The structure definition file "update32.ddf" with its script files, and the
// merged copy "Update32.ddf_" that database creation, update and index
// rebuild read.
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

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

// A definition cut short or garbled (a count announcing entries that are not
// there, a line that does not parse). Nothing may be built from it.
class DamagedStructureError : public StructureFileError {
public:
    using StructureFileError::StructureFileError;
};

// "Duomenų struktūros faile sugadintas failo \"<table>\" aprašymas (<key>)."
QString damagedTableText(const QString &fileName, const QString &key);
// "Duomenų struktūros faile [\"<file>\"] sugadintas skyrius \"<section>\" (<key>)."
QString damagedSectionText(const QString &section, const QString &key,
                           const QString &fileName = QString());

// The values of the keys prefix + TwoDigitNumber(n), 1 <= n <= count, of a
// section, in number order; numbers without a key are left out. One pass over
// the keys the section has, however large the count.
struct NumberedValue {
    int number = 0;
    QString value;
};
QList<NumberedValue> NumberedValues(const ini::IniFile &file, const QString &section,
                                    const QString &prefix, int count);

// The first key of a table's section that shows it cut short or garbled, or
// empty when it is sound. Fields: FIELDSCOUNT present and positive, the last
// FIELDnn it announces present (a gap before it is passed over, as creation
// does), every field line in four pieces with number size and flag. Indexes:
// INDEXCOUNT absent or a number; when positive, its last entry present
// (PRIMARY for one, else SECONDARY of INDEXCOUNT - 1), PRIMARY with fields,
// every SECONDARY a name, a comma and fields.
// Also a field named as one of the engine's own columns (_rid, _k<n>, _c<n>),
// and a table none of whose fields has a known type (FIELDSCOUNT).
QString DamagedFieldKey(const ini::IniFile &structure, const QString &section);
// A table name the structure file may give: letters, digits and _ $ # @ - ~
// before an optional ".db", not one of the engine's own prefixes.
bool isTableEntryName(const QString &entry);
QString DamagedIndexKey(const ini::IniFile &structure, const QString &section);

// Checks a structure file before anything is built from it: every FILES entry
// (bar missing ones, "<ERROR>" and "ERROR") has a sound section, and the SQL
// sections of RunStructureScripts their announced lines. Throws
// DamagedStructureError naming the first damaged table or section.
void CheckStructureFile(const ini::IniFile &structure);

// The sections sectionBase + k, k from 0 to SCRIPTCOUNT - 1, that the merged
// file has, in k order.
QStringList RecordSections(const ini::IniFile &structure, const QString &sectionBase);

// The definition file's name (in the program folder) and the merged copy's
// name (in the user's cache folder).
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

// Where this process writes its merged copy: a folder of its own in the
// user's cache folder ("tarvel-ddf-..."), its lock file beside it held while
// the process lives (the system lets go of it however the process ends), and
// both removed when the program ends normally.
QString MergedStructureFilePath();
// At start: removes the merged copies' folders (and their locks) that no
// running process holds, left by programs that did not end normally. Returns
// how many folders went.
int RemoveStaleStructureFolders();

// Checks the definition and its scripts, writes the merged copy and returns it
// opened; *mergedFileName gets its path. Throws StructureFileError.
std::unique_ptr<ini::IniFile> OpenStructureFile(QString *mergedFileName);

// Writes the merged copy of the definition and its scripts into a temporary
// folder of this process (never the program folder); *mergedFileName gets its
// path. A FILESCOUNT that is no number, or
// announces more entries than its section has keys, throws
// DamagedStructureError; entries missing below it are written as "<ERROR>".
void BuildMergedStructureFile(const ini::IniFile &definition, QString *mergedFileName);

// The first script named in SCRIPTS whose file is missing from the program
// folder; empty when all are there.
QString FindMissingScript(const ini::IniFile &definition);

// A statement of a script section that the engine refused.
struct ScriptFailure {
    QString section;  // "UPDATERECORDS0"
    QString line;     // "LINE03"
    QString sql;
    QString error;    // the engine's text
};

// Runs the lines of the sections sectionBase + 0 .. SCRIPTCOUNT - 1 as SQL on
// the folder; a statement that fails is passed over (inside a transaction it
// runs in a savepoint of its own, so it leaves nothing behind) and returned.
// Inside a transaction, statements that would end it or change attachments
// (BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT, RELEASE, ATTACH, DETACH) are
// passed over too.
QList<ScriptFailure> RunStructureScripts(const ini::IniFile &structure,
                                        const QString &sectionBase, const QString &dataFolder);

// Conversions of stored data that a structure version brings, run once: the
// lines LINEnn of the definition's section VERSIONRECORDS whose VERSIONnn is
// newer than fromVersion (the database's version before the update), as SQL
// on the folder, in line order; failures as RunStructureScripts gives them.
QList<ScriptFailure> RunVersionScripts(const ini::IniFile &structure, const QString &fromVersion,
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
