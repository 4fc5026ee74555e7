/*
 * Makes archives of a data folder and restores them, in two layers. Free functions name, list,
 * write and restore archives; the BackupRestore methods hold the window's state, call those
 * functions and report the outcome. FormCreate has to run first: it sets the mode, the prefix and
 * the backup folder that the other handlers rely on. A backup goes from a catalog snapshot into
 * the archive. A restore goes from the archive into a scratch folder, through the checks, and then
 * into the data folder; its success sets rebuildOnClose_, on which FormClose rebuilds indexes and
 * balances.
 */
#include "maintenance/backup.h"

#include "core/clock.h"
#include "core/commands.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/record_helpers.h"
#include "ddf/names.h"
#include "maintenance/index_rebuild.h"
#include "platform/archive/backup_file.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/files/removal.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

namespace maintenance {

namespace {

const char kSystemSection[] = "SYSTEM";
const char kBackupDirKey[] = "BACKUPDIR";

// cleanPath drops a trailing slash first: "/data/IMONE1/" gives "IMONE1", where fileName() alone
// would give an empty name.
QString folderOwnName(const QString &dataFolder) {
    return QFileInfo(QDir::cleanPath(dataFolder)).fileName();
}

// Tries the program's own date form, then "2015.6.5", then "2015-06-05". Text that fits none gives
// an invalid date, which MakeBackup refuses.
QDate parseDateText(const QString &text) {
    const QString t = text.trimmed();
    QDate d = db::textToDate(t);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy.M.d"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Files of a folder matching a mask without regard to case.
QStringList filesMatching(const QString &folder, const QString &mask) {
    QDir dir(folder);
    dir.setNameFilters({mask});
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Name);
    return dir.entryList();
}

// The file signature is 15 characters and a closing zero byte; the explicit length 16 keeps that
// zero in the comparison. A file that cannot be opened or is shorter gives false.
bool isOurCatalogFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

void showArchiveError(int error, const QString &) { core::ShowErrorByCode(0, ArchiveErrorText(error)); }

// The progress handler keeps the bare view pointer, so the view must outlive the work of bf. A
// null view is allowed: progress is then ignored, while errors are still shown.
void connectView(archive::TBackupFile &bf, BackupView *view) {
    bf.OnError = showArchiveError;
    bf.OnProgress = [view](const QString &, int percent, bool &) {
        if (!view)
            return;
        view->showGauge(percent);
        view->processEvents();
    };
}

}  // namespace

QString ArchivePrefix(const QString &programFile) {
    const QString six = QFileInfo(programFile).fileName().left(6).toUpper();
    if (six == QLatin1String("TARVEL"))
        return QStringLiteral("TV");
    if (six == QLatin1String("GRADEL"))
        return QStringLiteral("GR");
    return QStringLiteral("DO");
}

// With the date as yyMMdd right after the prefix, name order is also date order in the archive
// list. A second backup of one folder for the same date gets the same name.
QString BackupArchiveName(const QString &prefix, const QDate &date, const QString &dataFolder) {
    return prefix + date.toString(QStringLiteral("yyMMdd")) + folderOwnName(dataFolder) + QStringLiteral(".BCK");
}

// ArchiveTitleLines and archiveCompany take this text apart again: four parts split by "->", the
// company third and the last one starting with "Ver.". A change of order or separator here has to
// be made there too.
QString BackupArchiveTitle(const QString &dataFolder, const QString &dateText, const QString &companyTitle) {
    return folderOwnName(dataFolder) + QStringLiteral("-> ") + dateText + QStringLiteral("-> ") +
           companyTitle.left(40) + QStringLiteral("-> Ver.") + QLatin1String(kBackupVersionText);
}

// Gives the path without creating the folder; FormCreate does that. An existing "Dubl" is used
// under its own spelling, so a case-sensitive disk does not get a second folder beside it.
QString BackupFolderOf(const QString &dataFolder) {
    const QDir dir(dataFolder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (name.compare(QLatin1String("DUBL"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return dir.filePath(QStringLiteral("DUBL"));
}

QString ArchiveErrorText(int error) {
    switch (error) {
    case 1: return QStringLiteral("Negalima nuskaityti failo !");
    case 2: return QStringLiteral("Negalima perrašyti failo !");
    case 3: return QStringLiteral("Negaliu nuskaityti archyvo !");
    case 4: return QStringLiteral("Negaliu užrašyti į archyvą !");
    case 5: return QStringLiteral("Neteisingas archyvo tipas !");
    case 6: return QStringLiteral("Archyvavimo klaida !");
    case 7: return QStringLiteral("Negalima sukurti failo ID išsaugoti !");
    default: return QString();
    }
}

// The text after each arrow is trimmed before the search goes on; the first part is taken as it
// stands. A title without an arrow gives one line, and so does an empty title.
QStringList ArchiveTitleLines(const QString &title) {
    QStringList lines;
    QString rest = title;
    for (qsizetype p; (p = rest.indexOf(QLatin1String("->"))) >= 0;) {
        lines << rest.left(p);
        rest = rest.mid(p + 2).trimmed();
    }
    lines << rest;
    return lines;
}

bool IsNewFormatArchiveFile(const QString &fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString ext = fileName.mid(dot).toUpper();  // with its dot, as ".BCK"
    // ".BCK", ".BC1" and a bare ".BC" all pass here, since just the two letters after the dot are
    // compared.
    if (ext.size() >= 3 && ext.mid(1, 2) == QLatin1String("BC"))
        return true;
    // Zero does not count as a digit here: ".B12" is accepted, ".B10" is not.
    auto digit = [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); };
    return ext.size() >= 4 && ext[1] == QLatin1Char('B') && digit(ext[2]) && digit(ext[3]);
}

QList<ArchiveItem> ListBackupArchives(const QString &folder, const QString &prefix) {
    QList<ArchiveItem> items;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return items;
    // The mask ends in four fixed characters, so cutting four leaves the bare name, as
    // "TV150615IMONE1", whatever the case of the extension. RestoreBackup uses this entry to find
    // a companion file.
    for (const QString &name : filesMatching(folder, prefix + QStringLiteral("*.BCK")))
        items.append({name.left(name.size() - 4), QDir(folder).filePath(name)});
    return items;
}

bool WriteBackupArchive(const QString &dataFolder, const QString &archivePath, const QString &title,
                        const QString &scratchFolder, BackupView *view) {
    // A consistent copy of the catalog as last committed, never the live file.
    QString snapshot;
    {
        // The temporary file serves to find an unused name. It is opened, asked for its name and
        // deleted at the end of the block.
        QTemporaryFile name(QDir(scratchFolder).filePath(QStringLiteral("snapshot-XXXXXX.sqlite")));
        if (!name.open()) {
            core::ShowErrorByCode(0, ArchiveErrorText(archive::errCannotReadFile));
            return false;
        }
        snapshot = name.fileName();
    }  // removed here: the snapshot must make the file itself
    // Declared before the snapshot is made, so the copy is removed on every way out: a failed
    // snapshot, a failed archive and a finished one.
    struct Remove {
        QString f;
        ~Remove() { QFile::remove(f); }
    } removeSnapshot{snapshot};
    try {
        db::Folder::snapshot(dataFolder, snapshot);
    } catch (const db::DbError &) {
        core::ShowErrorByCode(0, ArchiveErrorText(archive::errCannotReadFile));
        return false;
    }
    const QDir dir(dataFolder);
    // Each source pairs the path to store with the file to read. The catalog is stored under its
    // usual path while its bytes come from the snapshot; for the settings files below both are the
    // same.
    QList<archive::ArchiveSource> sources{{dir.filePath(db::Folder::catalogFileName()), snapshot}};
    for (const QString &ini : filesMatching(dataFolder, QStringLiteral("*.ini")))
        sources.append({dir.filePath(ini), dir.filePath(ini)});

    archive::TBackupFile bf;
    bf.BackupTitle = title;
    bf.setBackupMode(archive::bmAll);
    bf.CompressionLevel = archive::clFastest;
    bf.SaveFileID = true;
    connectView(bf, view);
    return bf.BackupFiles(sources, archivePath);
}

// Fields are reached by position, so the code depends on the column order of the table: 0 holds
// the key, 2 the date. An existing record has just its date changed; a missing one is inserted
// whole. A data folder without the table is passed over silently.
void RecordBackupDate(const QString &dataFolder, const QDate &date) {
    const QString table = ddf::param::table_;
    if (!db::Folder::tableExists(dataFolder, table))
        return;
    db::Table t(dataFolder, table);
    t.open();
    t.setIndex(QString());
    if (t.findKey({107})) {
        db::EditGuard edit(t);
        t.fieldByPos(2).setValue(db::dateToText(date));
        edit.post();
        return;
    }
    db::EditGuard insert(t, db::EditGuard::Start::Insert);
    t.fieldByPos(0).setValue(107);
    t.fieldByPos(1).setValue(QStringLiteral("DB kopijos data"));
    t.fieldByPos(2).setValue(db::dateToText(date));
    t.fieldByPos(4).setValue(QStringLiteral("10"));
    insert.post();
}

namespace {

// A restored settings file waiting under a temporary name beside its target.
struct StagedSettings {
    // Full path in the data folder itself, so that the final rename to target stays within one
    // folder.
    QString temp;
    QString target;
};

// The .ini files of the extracted archive, each moved to a new name beside
// its file in the data folder (same disk as the scratch folder). False when
// one could not be: the ones staged so far are removed, nothing else changed.
bool stageSettingsFiles(const QString &scratch, const QString &dataFolder, QList<StagedSettings> *staged,
                        QString *failedName) {
    // Works out each target name, then moves the extracted file beside it. The real settings files
    // are not touched here; RestoreArchiveIntoDataFolder renames the staged files over them after
    // the data is in place.
    const QDir out(scratch);
    const QDir data(dataFolder);
    const QStringList existing = filesMatching(dataFolder, QStringLiteral("*.ini"));
    for (const QString &ini : filesMatching(scratch, QStringLiteral("*.ini"))) {
        // A file already in the data folder lends its spelling: "Firma.INI" from the archive goes
        // to an existing "firma.ini", so a case-sensitive disk does not end up with both.
        QString target = ini;
        for (const QString &have : existing)
            if (have.compare(ini, Qt::CaseInsensitive) == 0)
                target = have;
        QString temp;
        {
            // The random part comes after ".ini", so a staged file does not match the "*.ini" mask
            // and is not taken for a settings file.
            QTemporaryFile name(data.filePath(QLatin1Char('.') + target + QStringLiteral(".XXXXXX")));
            if (name.open())
                temp = name.fileName();
        }  // the name is free again: the rename takes it
        const bool moved = !temp.isEmpty() && std::rename(QFile::encodeName(out.filePath(ini)).constData(),
                                                          QFile::encodeName(temp).constData()) == 0;
        // A rename cannot cross file systems, so a copy is tried when it fails. The source then
        // stays in the scratch folder.
        const bool copied = moved || (!temp.isEmpty() && QFile::copy(out.filePath(ini), temp));
        if (!copied) {
            // The caller sets up its own clean-up after this function has succeeded, so the files
            // staged so far must be removed here.
            for (const StagedSettings &s : *staged)
                QFile::remove(s.temp);
            staged->clear();
            *failedName = target;
            return false;
        }
        staged->append({temp, data.filePath(target)});
    }
    return true;
}

}  // namespace

// Works in three stages: hold the tables, prepare and check everything in scratch, then swap. A
// Refused result has already shown its message; a Failed one leaves its reason in the report, or
// none when the archive's error was shown, and the caller words the message. Keep to this when
// adding a return, or the user sees two messages or none.
RestoreOutcome RestoreArchiveIntoDataFolder(const QString &dataFolder, const QString &archivePath,
                                            const QString &scratchParent, BackupView *view, RestoreReport *report) {
    RestoreReport ownReport;
    RestoreReport &r = report ? *report : ownReport;
    // Clears what an earlier call left, so the caller can use one report again.
    r = RestoreReport();
    // Our own cursors would count as users of the tables.
    core::CloseCachedLookupTables();
    // Declared outside the try block so that the tables stay held until the function returns,
    // through extraction, checks and swap.
    std::unique_ptr<db::FolderHold> hold;
    try {
        hold = std::make_unique<db::FolderHold>(dataFolder);
    } catch (const db::BusyTableError &e) {
        core::ShowErrorByCode(0, QStringLiteral("Su duomenų baze dirba kitos programos, duomenų atkūrimo "
                                                "daryti negalima. Užimta lentelė %1.").arg(e.table()));
        return RestoreOutcome::Refused;
    }
    QDir().mkpath(scratchParent);
    // The archive's content is written twice: extracted, then into the catalog.
    {
        archive::TBackupFile info;
        info.ReadArchiveInfo(archivePath, nullptr, nullptr);
        // An archive with 300 MB of content needs 600 MB free. A negative free value means that
        // the system could not tell, and the check is then skipped.
        const qint64 needed = 2 * info.TotalSize();
        const qint64 free = QStorageInfo(scratchParent).bytesAvailable();
        if (free >= 0 && needed > free) {
            // The need is rounded up to whole megabytes and the free space down, so the message
            // cannot show two equal numbers: 10.5 needed and 10.4 free read as 11 and 10.
            core::ShowErrorByCode(0, QStringLiteral("Diske nepakanka vietos duomenims atkurti: reikia %1 MB, "
                                                    "laisva %2 MB. Duomenys nepakeisti.")
                                         .arg((needed + (1 << 20) - 1) >> 20)
                                         .arg(free >> 20));
            return RestoreOutcome::Refused;
        }
    }
    files::TemporaryFolder scratch(QDir(scratchParent).filePath(QStringLiteral("restore-XXXXXX")));
    if (!scratch.isValid()) {
        r.reason = QStringLiteral("Nepavyko sukurti laikino katalogo %1.").arg(QDir::toNativeSeparators(scratchParent));
        return RestoreOutcome::Failed;
    }
    archive::TBackupFile bf;
    bf.RestoreMode = archive::rmAll;
    // Stored paths are dropped: the steps below look for the catalog, the tables and the settings
    // files directly in the scratch folder.
    bf.RestoreFullPath = false;
    connectView(bf, view);
    if (!bf.RestoreArchive(archivePath, scratch.path()))
        return RestoreOutcome::Failed;  // the archive's error was shown

    const QDir out(scratch.path());
    const QString catalog = out.filePath(db::Folder::catalogFileName());
    const QStringList tables = filesMatching(scratch.path(), QStringLiteral("*.db"));
    // Tables of the old program have the same .db extension, so the content decides. One foreign
    // table refuses the whole archive, even when the others would do.
    for (const QString &t : tables) {
        if (!isOurCatalogFile(out.filePath(t))) {
            core::ShowErrorByCode(0, QStringLiteral("Archyve yra senosios programos Paradox lentelės; šiai "
                                                    "programai jų atkurti negalima. Duomenys nepakeisti."));
            return RestoreOutcome::Refused;
        }
    }
    // For a damaged database: shows the message itself and returns Refused, so that the caller
    // adds no second one.
    const auto unsound = [](const QString &why) {
        core::ShowErrorByCode(0, QStringLiteral("Archyve esantis duomenų bazės failas sugadintas (%1). "
                                                "Duomenys nepakeisti.").arg(why));
        return RestoreOutcome::Refused;
    };
    QStringList usedFolders;
    // Holds a reference, so folders added later are released too. Being declared after scratch it
    // is destroyed before it, and the extracted catalogs are let go before their folder's turn
    // comes.
    struct Release {
        QStringList &folders;
        ~Release() {
            for (const QString &f : folders)
                db::Folder::release(f);
        }
    } release{usedFolders};

    // Everything is checked and prepared before the data folder changes.
    QStringList names;
    // The catalog file decides the kind of archive. When it is there, it alone is put in place and
    // separate .db files are not used.
    const bool whole = QFileInfo::exists(catalog);
    if (whole) {
        try {
            db::Folder::checkCatalogFile(catalog);
        } catch (const db::DbError &e) {
            return unsound(e.message());
        }
    } else if (!tables.isEmpty()) {
        // A template: one single-table catalog per table, all replaced together.
        for (const QString &t : tables) {
            // The catalog has one fixed file name, so each table needs a folder of its own:
            // "param.db" becomes the catalog file in "t-param".
            const QString sub = out.filePath(QStringLiteral("t-") + QFileInfo(t).completeBaseName());
            if (!out.mkpath(sub) || !QFile::rename(out.filePath(t), QDir(sub).filePath(db::Folder::catalogFileName()))) {
                r.reason = QStringLiteral("Nepavyko paruošti lentelės %1.").arg(t);
                return RestoreOutcome::Failed;
            }
            try {
                db::Folder::checkCatalogFile(QDir(sub).filePath(db::Folder::catalogFileName()));
            } catch (const db::DbError &e) {
                return unsound(e.message());
            }
            // Noted before listTables looks into the folder, so that an early return below still
            // releases it.
            usedFolders << sub;
            const QStringList inside = db::Folder::listTables(sub, QStringLiteral("*"));
            // The catalog must hold exactly one table, named like its file with the extension:
            // "param.db" has to contain "param.db". Otherwise the copy below could replace a
            // different table.
            if (inside.size() != 1 || inside.first().compare(t, Qt::CaseInsensitive) != 0)
                return unsound(t);
            // names and usedFolders grow together, one entry per table; the copy loop relies on
            // equal positions.
            names << inside.first();
        }
    } else {
        r.reason = QStringLiteral("Archyve nėra duomenų bazės.");
        return RestoreOutcome::Failed;
    }
    QList<StagedSettings> staged;
    QString failedName;
    // Last of the preparations, as the first step that writes into the data folder. Done before
    // the swap, it lets a full disk or a missing right stop the restore while the old data is
    // still in place.
    if (!stageSettingsFiles(scratch.path(), dataFolder, &staged, &failedName)) {
        r.reason = QStringLiteral("Nepavyko paruošti nustatymų failo %1.").arg(failedName);
        return RestoreOutcome::Failed;
    }
    // After a successful rename the temporary name no longer exists and the removal does nothing;
    // after a failed swap or rename it clears the leftovers.
    struct RemoveStaged {
        QList<StagedSettings> &files;
        ~RemoveStaged() {
            for (const StagedSettings &s : files)
                QFile::remove(s.temp);
        }
    } removeStaged{staged};

    // The swap: the catalog in one write transaction, or a template's tables
    // in one transaction.
    try {
        if (whole) {
            db::Folder::replaceCatalog(dataFolder, catalog);
        } else {
            // commit is reached once the last table is copied; an error in any copy jumps past it
            // to the catch below.
            db::Transaction tx;
            for (int i = 0; i < names.size(); ++i)
                db::Folder::copyTable(usedFolders[i], names[i], dataFolder);
            tx.commit();
        }
    } catch (const db::DbError &e) {
        r.reason = e.message();
        return RestoreOutcome::Failed;
    }
    // The data is restored; the settings files follow as the last step.
    for (const StagedSettings &s : staged) {
        // The data is already committed here, so a failed rename does not turn the result into
        // Failed. The old settings file stays and its name goes into the report.
        if (std::rename(QFile::encodeName(s.temp).constData(), QFile::encodeName(s.target).constData()) != 0)
            r.settingsNotPlaced << QFileInfo(s.target).fileName();
    }
    return RestoreOutcome::Restored;
}

// ---------------------------------------------------------------- the window's work

BackupRestore::BackupRestore(const Setup &setup, BackupView *view)
    : setup_(setup), view_(view ? view : &noView_) {}

// Prepares the state and ends by choosing entry 3, which fills the archive list. The prefix and
// the backup folder must be set before that, as the list is built from them.
bool BackupRestore::FormCreate() {
    mode_ = setup_.activeFormName == QLatin1String("DuomAtst") ? Mode::Restore : Mode::Backup;
    view_->showGauge(0);
    prefix_ = ArchivePrefix(setup_.programFile);
    Edit1 = db::dateToText(core::today());
    backupFolder_ = BackupFolderOf(setup_.dataFolder);
    QDir().mkpath(backupFolder_);
    if (!QFileInfo(backupFolder_).isDir()) {
        core::ShowErrorByCode(0, QStringLiteral("Darbas nutraukiamas dėl klaidingų veiksmų!"));
        return false;
    }
    if (!setup_.pdbPath.isEmpty()) {
        ini::IniFile pdb(setup_.pdbPath);
        remembered_ = pdb.readString(kSystemSection, kBackupDirKey);
        // The stored word "ERROR" counts as no folder; FormClose refuses to write it back.
        if (remembered_ == QLatin1String("ERROR"))
            remembered_.clear();
    }
    // Kept for comparison in FormClose, which writes the setting just when the folder differs from
    // this.
    rememberedAtOpen_ = remembered_;
    view_->showState(QString());
    RadioGroup1Click(3);
    return true;
}

void BackupRestore::listArchives(const QString &folder) {
    items_ = ListBackupArchives(folder, prefix_);
    // A row number belongs to the list it was chosen from, so a new list starts without a
    // selection.
    selectedRow = -1;
}

// Entry 2 is the folder the user names; entries 0 and 1 show a message and end up as 3, the backup
// folder. The new index is stored before the lists are filled.
void BackupRestore::RadioGroup1Click(int index) {
    if (index == 0 || index == 1) {
        // No diskette drive here: the drive test always fails.
        core::ShowErrorByCode(0, QStringLiteral("Dėmesio! Jūs neįdėjote diskelio.. "));
        index = 3;
    }
    index_ = index;
    if (index == 2) {
        edCopyDirectory = remembered_;
        items_.clear();
        // Without such a folder the list stays empty, and RunBackupOrRestore then refuses any row
        // as out of range.
        if (!edCopyDirectory.trimmed().isEmpty() && QFileInfo(edCopyDirectory.trimmed()).isDir())
            listArchives(edCopyDirectory.trimmed());
    } else {
        // Two different folders on purpose of the display: the list comes from the backup folder,
        // while the box shows the data folder.
        listArchives(backupFolder_);
        edCopyDirectory = setup_.dataFolder;
    }
    lbInfo.clear();
}

// The text is kept as typed and trimmed where it is used. In restore mode the list follows each
// change, so a half-typed path that is no folder shows an empty list; in backup mode the list is
// left alone.
void BackupRestore::edCopyDirectoryChange(const QString &text) {
    edCopyDirectory = text;
    if (index_ == 2)
        remembered_ = text;
    if (mode_ == Mode::Restore) {
        items_.clear();
        selectedRow = -1;
        if (!text.trimmed().isEmpty() && QFileInfo(text.trimmed()).isDir())
            listArchives(text.trimmed());
    }
}

void BackupRestore::ListBox1Click(int row) {
    selectedRow = row;
    lbInfo.clear();
    if (row < 0 || row >= items_.size())
        return;
    const ArchiveItem &it = items_[row];
    // Other formats are not opened; the info gets one empty line instead of a title.
    if (!IsNewFormatArchiveFile(it.fullPath)) {
        lbInfo << QString();
        return;
    }
    archive::TBackupFile bf;
    bf.OnError = showArchiveError;
    QString title;
    bf.ReadArchiveInfo(it.fullPath, nullptr, &title);
    lbInfo = ArchiveTitleLines(title);
}

bool BackupRestore::RunBackupOrRestore() {
    if (mode_ == Mode::Backup)
        return MakeBackup();
    if (selectedRow < 0 || selectedRow >= items_.size()) {
        core::ShowErrorByCode(0, QStringLiteral("Nepasirinkote atstatomo archyvo pavadinimo!"));
        return false;
    }
    return RestoreBackup(selectedRow);
}

bool BackupRestore::MakeBackup() {
    const QDate date = parseDateText(Edit1);
    if (!date.isValid()) {
        core::ShowErrorByCode(0, QStringLiteral("Pasižiūrėkite kokią datą įvedėte!"));
        return false;
    }
    // The typed folder counts for entry 2 alone, and it is created when missing. An empty text is
    // refused first, as it names no folder.
    QString target = backupFolder_;
    if (index_ == 2) {
        target = edCopyDirectory.trimmed();
        if (target.isEmpty() || !QDir().mkpath(target) || !QFileInfo(target).isDir()) {
            core::ShowErrorByCode(0, QStringLiteral("Neteisingai nurodyta direktorija! Taisykite.."));
            return false;
        }
    }
    view_->showGauge(0);
    view_->showState(QStringLiteral("Archyvuojami duomenys"));
    const QString archivePath = QDir(target).filePath(BackupArchiveName(prefix_, date, setup_.dataFolder));
    // The snapshot needs room for a full copy of the catalog. It goes to the work folder when that
    // exists, otherwise next to the archives.
    const QString scratch =
        !setup_.workFolder.isEmpty() && QFileInfo(setup_.workFolder).isDir() ? setup_.workFolder : backupFolder_;
    // The name is built from the parsed date, the title from the text as the user typed it.
    const bool ok = WriteBackupArchive(setup_.dataFolder, archivePath,
                                       BackupArchiveTitle(setup_.dataFolder, Edit1, setup_.companyTitle),
                                       scratch, view_);
    view_->showState(QString());
    view_->showGauge(100);
    if (!ok) {
        core::ShowErrorByCode(0, QStringLiteral("Klaida kopijuojant į kietą diską !"));
        return false;
    }
    lastArchive_ = archivePath;
    // The record gets today's date even when the user typed another one for the archive's name.
    RecordBackupDate(setup_.dataFolder, core::today());
    core::ShowErrorByCode(0, QStringLiteral("Duomenų kopijavimas sėkmingai baigtas !"), core::MessageKind::Information);
    return true;
}

// The company an archive of this window was made of: the third part of its
// title (empty for a template archive or an archive without a title).
static QString archiveCompany(const QString &archivePath) {
    if (!IsNewFormatArchiveFile(archivePath))
        return QString();
    archive::TBackupFile bf;
    QString title;
    // No error handler is set, so an unreadable archive gives an empty company without a message,
    // and RestoreBackup then goes on without its question.
    if (!bf.ReadArchiveInfo(archivePath, nullptr, &title))
        return QString();
    const QStringList lines = ArchiveTitleLines(title);
    // "IMONE1-> 2015.06.15-> Firma-> Ver.4" splits into four lines and gives "Firma". A company
    // name that itself contains "->" makes more lines and gives an empty result.
    if (lines.size() != 4 || !lines.last().startsWith(QLatin1String("Ver.")))
        return QString();
    return lines.at(2).trimmed();
}

// A company as the archive titles name it: an archive of a company without a
// code written before such a company lost its lone dash still names it.
static QString archiveCompanyName(const QString &title) {
    // Cut to 40 characters like the title, so a longer name of the open company still equals its
    // own archive. "Firma -" becomes "Firma".
    QString name = title.left(40).trimmed();
    if (name.endsWith(QLatin1String(" -"))) name = name.chopped(2).trimmed();
    return name;
}

// A name inside the question's quotes, kept on one line.
static QString unbroken(const QString &name) {
    // Puts a no-break space and a no-break hyphen in place of the plain ones, so the message box
    // cannot wrap inside the name.
    return QString(name).replace(u' ', QChar(0x00A0)).replace(u'-', QChar(0x2011));
}

bool BackupRestore::RestoreBackup(int row) {
    const ArchiveItem item = items_.value(row);
    // Another company's archive would replace the open one's data: asked
    // first, Enter answering "Ne".
    const QString theirs = archiveCompanyName(archiveCompany(item.fullPath));
    const QString ours = archiveCompanyName(setup_.companyTitle);
    // Asked when both names are known and differ, case included. Both names go into one arg call,
    // so a "%2" within the first name is not filled in by the second.
    if (!theirs.isEmpty() && !ours.isEmpty() && theirs != ours &&
        core::AskByCode(0,
                        QStringLiteral("Archyve yra kitos įmonės duomenys: „%1“.\nAtidaryta įmonė: „%2“.\n"
                                       "Ar pakeisti atidarytos įmonės duomenis archyvo duomenimis?")
                            .arg(unbroken(theirs), unbroken(ours)),
                        core::Answer::No) != core::Answer::Yes)
        return false;
    view_->showInfo(false);
    view_->showState(QStringLiteral("Duomenys atkuriami iš kieto disko !"));
    RestoreReport report;
    // The backup folder lies inside the data folder, which lets the settings files normally be
    // moved by a plain rename.
    const RestoreOutcome outcome =
        RestoreArchiveIntoDataFolder(setup_.dataFolder, item.fullPath, backupFolder_, view_, &report);
    view_->showState(QString());
    view_->showGauge(100);
    if (outcome == RestoreOutcome::Restored) {
        QFile::remove(QDir(backupFolder_).filePath(item.entry + QStringLiteral(".BCT")));
        // Rebuilding waits for FormClose; this flag carries the need over to it.
        rebuildOnClose_ = true;
        QString text = QStringLiteral("Duomenų atstatymas atliktas sėkmingai!");
        if (!report.settingsNotPlaced.isEmpty())
            text += QStringLiteral("\nNepavyko atkurti nustatymų failų: ") + report.settingsNotPlaced.join(QStringLiteral(", "));
        core::ShowErrorByCode(0, text, report.settingsNotPlaced.isEmpty() ? core::MessageKind::Information
                                                                          : core::MessageKind::Warning);
        return true;
    }
    // Refused gets no text here because its message was already shown.
    if (outcome == RestoreOutcome::Failed) {
        QString text = QStringLiteral("Negalima atstatyti duomenų iš disko !");
        if (!report.reason.isEmpty())
            text += QLatin1Char('\n') + report.reason;
        core::ShowErrorByCode(0, text);
    }
    view_->showInfo(true);
    return false;
}

void BackupRestore::FormClose(const AfterRestoreSteps &steps) {
    const QString dir = remembered_.trimmed();
    // The folder is saved when it exists and differs from the one read at opening, so a mistyped
    // path does not replace a good one.
    if (!setup_.pdbPath.isEmpty() && !dir.isEmpty() && dir != QLatin1String("ERROR") && QFileInfo(dir).isDir() &&
        dir != rememberedAtOpen_.trimmed()) {
        ini::IniFile::Changes c;
        c.writeString(kSystemSection, kBackupDirKey, dir);
        (void)ini::IniFile(setup_.pdbPath).update(c);  // only the folder proposed next time
    }
    if (!rebuildOnClose_)
        return;
    // Cleared before the work, so a second close does not repeat it.
    rebuildOnClose_ = false;
    setBusyTableCheckOff(false);
    // The order matters: indexes first, then the balances computed from the restored tables, and
    // the company's data read last, when both are done. A step given by the caller replaces the
    // default.
    if (steps.rebuildIndexes)
        steps.rebuildIndexes(setup_.dataFolder);
    else
        RebuildIndexes(setup_.dataFolder, nullptr, nullptr);
    if (steps.recalculateLedgerBalances)
        steps.recalculateLedgerBalances();
    else if (core::commands().has(QStringLiteral("recalculateLedgerBalances")))
        core::commands().run(QStringLiteral("recalculateLedgerBalances"));
    if (steps.readCompanyAgain)
        steps.readCompanyAgain();
}

}  // namespace maintenance
