// Commands that act on whole company databases: copy, deletion, the update
// check, the copy keeping only the dictionaries, and the hand-over to the
// outside euro conversion. Copies read a consistent snapshot of the catalog,
// never the live file.
#pragma once

#include <QString>
#include <QStringList>

namespace maintenance {

// What the commands need of the window layer; tests script it.
class DatabaseCommandsUi {
public:
    virtual ~DatabaseCommandsUi() = default;
    // The main window's file dialog "Duomenų bazes|*.pdb" with the title,
    // starting in the folder with the proposed name; false when cancelled.
    virtual bool chooseDatabaseFile(const QString &title, const QString &folder,
                                    const QString &proposedName, QString *path) = 0;
    // The waiting window TDbaz: its label and gauge; hidden again by done().
    virtual void step(const QString &text) {}
    virtual void gauge(int position, int maximum) {}
    virtual void done() {}
    // TPoFAtnauj shown modally, not in automatic mode.
    virtual void showUpdateWindow() {}
    // Makes the database the program's current one and opens it.
    virtual void openDatabase(const QString &pdbPath, const QString &dataFolder) {}
};

inline const char kNewDatabaseTitle[] = "Naujos bazės pavadinimas";

// The data folder of a new database N.pdb in folder D: D/N, N being the name
// up to its last point.
QString copiedDataFolder(const QString &pdbPath);

// Versija of IMONE.DB in the data folder, trimmed and in capitals; empty when
// the table has no such field.
QString storedDatabaseVersion(const QString &dataFolder);
// DDFVERSION of update32.ddf beside the program, trimmed and in capitals,
// "NERA" when the key is missing; empty when the file is missing.
QString programStructureVersion();

// "&4. Duomenų bazės kopijavimas": a new .pdb and data folder holding a
// snapshot of the current catalog and the folder's own files. The program
// stays in the current database.
void CopyDatabase(DatabaseCommandsUi &ui);

// "&6. Duomenų bazės pašalinimas": the data folder named by the chosen .pdb,
// its catalog, lock file, files and backup folder DUBL, then the .pdb. The
// current database, a folder without a catalog, one in use, the root, the
// program and the home folder are refused. Every failure is reported.
void DeleteDatabase(DatabaseCommandsUi &ui);

// "&5. Duomenų bazės atnaujinimas": the update window at once when the
// program's structure is newer, else after a question.
void CheckDatabaseUpdate(DatabaseCommandsUi &ui);

// "&P. Duomenų bazės kopija, perkeliant tik žodynus": a copy whose base
// currency becomes the euro and whose document tables are emptied, all in
// one transaction on the copy; then the program works in the copy. True when
// the program switched to it.
bool CopyDatabaseWithDictionaries(DatabaseCommandsUi &ui);

// The 60 document tables the copy empties, in order.
QStringList emptiedDocumentTables();

// "KonvertEUR.ini" in the work folder, written in Windows-1257.
inline const char kEuroConversionIni[] = "KonvertEUR.ini";
void writeEuroConversionKey(const QString &workFolder, const QString &key, const QString &value);

// "&R. Konvertavimas į EUR": with the base currency "LTL" the data folder is
// written to KonvertEUR.ini; then "konvertuotiEUR" beside the program is
// started with the file as its argument and the work folder as its working
// folder, or a message says it is not installed.
void ConvertToEuro(const QString &dataFolder, const QString &currencySign,
                   const QString &workFolder);

}  // namespace maintenance
