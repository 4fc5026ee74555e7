// Choosing the company database: the command line, the remembered database of
// Tarvel.ini, the chooser or the file dialog, a new database on request, and
// the open with its backup reminder. The waiting window that runs it is TDbaz
// (maintenance/ui/database_choice_window.h).
#pragma once

#include "maintenance/database_creation.h"
#include "maintenance/index_rebuild.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace maintenance {

// The dialogs the choice shows; tests replace them.
class DatabaseChoiceUi {
public:
    virtual ~DatabaseChoiceUi() = default;
    // The file-open dialog on the folder; false when cancelled.
    virtual bool openPdbFileDialog(const QString &initialFolder, QString *path) = 0;
    // SelectPdbFile: the chooser TSelectDirDlg on the folder in *path. On true
    // *path holds the chosen file (or the folder plus a new name).
    virtual bool selectPdbFile(const QString &caption, QString *path, int maxLength) = 0;
};

// What the choice calls outside itself.
struct DatabaseChoiceActions {
    // TPforma.OpenDatabase on the session's .pdb path and data folder.
    std::function<void()> openDatabase;
    // CreateDatabase: a new database for the .pdb path with its base name.
    std::function<void(const QString &pdbPath, const QString &baseName)> createDatabase;
    // The work after a good open that other modules do (production
    // parameters, report month, depreciation menu caption, modules panel).
    std::function<void()> afterOpen;
    // Opens the backup window (class "TArxForm").
    std::function<void()> openBackupWindow;
};

enum class ChoiceResult {
    Opened,    // a database was chosen and opened
    NotChosen  // the user gave up
};

// The whole choice, creation and opening, without any window of its own.
class DatabaseChoice {
public:
    DatabaseChoice(DatabaseChoiceUi &ui, DatabaseChoiceActions actions);

    // arguments: the command line without the program name. On Opened the
    // session's .pdb path and data folder name the open database. Errors of
    // the creation and of the open pass on to the caller (the application's
    // error handling); a failed open leaves no database open and, with
    // PAGRBAZE, sets BLOGAI.
    ChoiceResult run(const QStringList &arguments);

private:
    bool chooseInteractively(QString *pdbPath, QString *dataFolder);
    ChoiceResult open(const QString &pdbPath, const QString &dataFolder, bool pagrbaze);

    DatabaseChoiceUi &ui_;
    DatabaseChoiceActions actions_;
};

// DBAZE/Adresas of a .pdb file: the data folder, empty (after a message)
// when the file names none or a folder that does not exist.
QString ReadDataFolder(const QString &pdbPath);

// The message for a new database's name that is only blanks.
QString blankDatabaseNameText();

// The data folder of a new database: beside the .pdb file, named by its file
// name up to the first '.'; empty when that name is empty.
QString newDatabaseDataFolder(const QString &pdbPath);

// The path of a new database typed in the chooser: ".pdb" appended unless the
// name already holds it; false when the name would leave the folder.
bool newDatabasePath(const QString &folder, const QString &typedName, QString *path);

// The backup reminder is due when the days since the last backup exceed the
// interval, both taken as 16-bit unsigned numbers (so a date in the future
// reminds too).
bool backupReminderDue(const QDate &lastBackup, const QDate &today, int intervalDays);

// Record 107 of param.db: asks for a backup when the last one is old (opening
// the backup window on yes); appends the record when it is missing. A date
// that does not read throws core::ConvertError.
void BackupReminder(const QString &dataFolder, const std::function<void()> &openBackupWindow);

}  // namespace maintenance
