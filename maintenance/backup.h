// Backup and restore of the open data folder (the work of TArxForm): archive
// names and folders, the archive list, a backup from a consistent snapshot of
// the catalog, and a restore that checks what it extracted before putting it
// in place in one step.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace maintenance {

// The version text written into backup titles.
inline constexpr char kBackupVersionText[] = "4.48.150615.32bit";

// "TV", "GR" or "DO" by the first six letters of the program's file name.
QString ArchivePrefix(const QString &programFile);
// prefix + yymmdd + the data folder's own name + ".BCK" (TV150615IMONE1.BCK).
QString BackupArchiveName(const QString &prefix, const QDate &date, const QString &dataFolder);
// The title: folder name, date text, the company's title (40 characters) and the version.
QString BackupArchiveTitle(const QString &dataFolder, const QString &dateText, const QString &companyTitle);
// The data folder's "DUBL" subfolder, found without regard to case; data
// folder + "/DUBL" when there is none.
QString BackupFolderOf(const QString &dataFolder);
// The archive component's error as the backup window words it.
QString ArchiveErrorText(int error);
// The lines of lbInfo for an archive title ("a-> b-> c": a, b, c).
QStringList ArchiveTitleLines(const QString &title);
// Whether a list entry's file is a new-format archive (".BC?" or ".B" and two digits 1-9).
bool IsNewFormatArchiveFile(const QString &fileName);

struct ArchiveItem {
    QString entry;     // file name without its last four characters
    QString fullPath;
};
// prefix*.BCK of the folder, matched without regard to case, in name order.
QList<ArchiveItem> ListBackupArchives(const QString &folder, const QString &prefix);

// What the window shows of the work.
class BackupView {
public:
    virtual ~BackupView() = default;
    virtual void showState(const QString &text) {}  // laINFO; empty hides it
    virtual void showGauge(int percent) {}          // shown while below 100
    virtual void showInfo(bool visible) {}          // lbInfo
    virtual void processEvents() {}
};

// Writes the archive: a snapshot of the catalog (made in scratchFolder),
// stored under the catalog's name in the data folder, and the folder's *.ini
// files. Archive errors are shown; false when it was not completed.
bool WriteBackupArchive(const QString &dataFolder, const QString &archivePath, const QString &title,
                        const QString &scratchFolder, BackupView *view = nullptr);

// param.db record 107 gets the date of the last backup.
void RecordBackupDate(const QString &dataFolder, const QDate &date);

enum class RestoreOutcome { Restored, Refused, Failed };
struct RestoreReport {
    QString reason;                 // Failed: why, when no message said it yet
    QStringList settingsNotPlaced;  // Restored: settings files left as they were
};
// Restores a backup or template archive into the data folder: this
// program's cached tables closed, every table held (a table in use refuses),
// room on the disk checked, the archive extracted into a new folder under
// scratchParent (on the data folder's disk), the catalog checked and the
// *.ini files set beside their targets under new names; only then the
// catalog put in place in one step (a template archive's tables in one
// transaction) and, last, the *.ini files renamed into place. Refused and
// Failed leave the data folder as it was; Refused has shown why. Restored
// names in the report the settings files that could not be put in place.
RestoreOutcome RestoreArchiveIntoDataFolder(const QString &dataFolder, const QString &archivePath,
                                            const QString &scratchParent, BackupView *view = nullptr,
                                            RestoreReport *report = nullptr);

// What the restore leads to when the window closes.
struct AfterRestoreSteps {
    std::function<void(const QString &dataFolder)> rebuildIndexes;  // default RebuildIndexes
    std::function<void()> recalculateLedgerBalances;  // default the command when provided
    // Everything the open read from the company's tables and settings files
    // (its record, base currency, account positions, the modules' settings),
    // read again: the restore replaced them.
    std::function<void()> readCompanyAgain;
};

// TArxForm's state and handlers without the window.
class BackupRestore {
public:
    enum class Mode { Backup, Restore };
    struct Setup {
        QString activeFormName;  // "DuomAtst" restores, anything else backs up
        QString dataFolder;
        QString pdbPath;
        QString programFile;
        QString companyTitle;
        QString workFolder;
    };
    explicit BackupRestore(const Setup &setup, BackupView *view = nullptr);

    // False: "Darbas nutraukiamas dėl klaidingų veiksmų!" was shown and the window closes.
    bool FormCreate();
    void RadioGroup1Click(int index);
    void ListBox1Click(int row);
    // The folder box changed (typed or pasted).
    void edCopyDirectoryChange(const QString &text);
    // "Gerai". True when the window closes.
    bool RunBackupOrRestore();
    bool MakeBackup();
    bool RestoreBackup(int row);
    void FormClose(const AfterRestoreSteps &steps = AfterRestoreSteps());

    Mode mode() const { return mode_; }
    int itemIndex() const { return index_; }
    QString Edit1;  // the date
    QString edCopyDirectory;
    const QList<ArchiveItem> &items() const { return items_; }
    QStringList lbInfo;
    int selectedRow = -1;
    bool folderBoxEnabled() const { return index_ == 2; }
    QString prefix() const { return prefix_; }
    QString backupFolder() const { return backupFolder_; }
    QString rememberedFolder() const { return remembered_; }
    bool rebuildOnClose() const { return rebuildOnClose_; }
    QString lastArchive() const { return lastArchive_; }

private:
    void listArchives(const QString &folder);
    Setup setup_;
    BackupView *view_;
    BackupView noView_;
    Mode mode_ = Mode::Backup;
    int index_ = 3;
    QList<ArchiveItem> items_;
    QString prefix_;
    QString backupFolder_;
    QString rememberedAtOpen_;
    QString remembered_;
    bool rebuildOnClose_ = false;
    QString lastArchive_;
};

}  // namespace maintenance
