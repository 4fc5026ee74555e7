/*
 * Copies, deletes, checks and euro-converts whole company databases, with every dialog, gauge and
 * window reached through DatabaseCommandsUi. A database is a pair: a .pdb file whose DBAZE/Adresas
 * names the data folder, and that folder with its catalog and loose files. The copy commands make
 * the pair with makeNewDatabase and fill it with copyDatabaseFiles; deletion goes the other way,
 * from the .pdb to the folder it names. Checks run inside a loop around the file dialog, so a
 * refused choice asks again while a cancel ends the command. The current database comes from
 * core::session(), and folders are compared in resolved form.
 */
#include "maintenance/database_copy.h"

#include "core/app_paths.h"
#include "core/database_open.h"
#include "core/database_session.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/record_helpers.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "maintenance/structure_file.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/files/removal.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace maintenance {
namespace {

// Stands for a missing Adresas key. It differs from a blank value, so callers of adresasOf test
// for both.
const QString kError = QStringLiteral("ERROR");

// Gives the folder as written in the file, neither trimmed nor resolved; comparing it with another
// folder needs resolvedFolder first.
QString adresasOf(const QString &pdbPath) {
    const ini::IniFile pdb(pdbPath);
    return pdb.readString(QStringLiteral("DBAZE"), QStringLiteral("Adresas"), kError);
}

// The resolved path of a folder (links followed); the clean absolute path
// when it does not exist.
QString resolvedFolder(const QString &folder) {
    const QFileInfo fi(folder);
    const QString canonical = fi.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, hence the second form. Without
    // one common form, a link to the current data folder would pass for a different folder in the
    // checks of DeleteDatabase and CopyDatabaseWithDictionaries.
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}

// The folder's own files besides its tables: what a copy takes with the
// catalog's snapshot.
QStringList realFilesOf(const QString &folder) {
    QStringList out;
    for (const QString &f : db::Folder::listFiles(folder, QStringLiteral("*"))) {
        // Tables travel inside the catalog's snapshot, so a name that is a table must not be
        // copied a second time as a file.
        if (db::Folder::tableExists(folder, f)) continue;
        // For "pard1.px" the base name "pard1" is looked up as a table; a .px file with no such
        // table counts as an ordinary file and is copied.
        if (f.endsWith(QLatin1String(".px"), Qt::CaseInsensitive) &&
            db::Folder::tableExists(folder, QFileInfo(f).completeBaseName()))
            continue;  // a table's primary index
        out << f;
    }
    return out;
}

// The catalog of fromFolder as last committed, and its own files, into
// toFolder. A catalog there already is replaced whole.
void copyDatabaseFiles(DatabaseCommandsUi &ui, const QString &fromFolder, const QString &toFolder) {
    const QStringList files = realFilesOf(fromFolder);
    // The catalog is one step more than the files: with 4 files the gauge runs from 0 to 5, and
    // with none it still ends full at 1 of 1.
    const int total = int(files.size()) + 1;
    int done = 0;
    ui.gauge(0, total);
    const QString catalog = db::Folder::catalogFileName();
    ui.step("Kopijuojame failą " + catalog.toLower() + "...");
    const QString target = QDir(toFolder).filePath(catalog);
    // A missing catalog can be written in place. An existing one is replaced through a second file
    // beside it, so a snapshot that fails leaves the old catalog untouched.
    if (!QFileInfo::exists(target)) {
        db::Folder::snapshot(fromFolder, target);
    } else {
        // Clears what an interrupted earlier copy may have left under this name.
        const QString fresh = target + QStringLiteral(".copy");
        QFile::remove(fresh);
        db::Folder::snapshot(fromFolder, fresh);
        // The program lets go of the old catalog before its journals and the file itself are
        // replaced underneath it.
        db::Folder::release(toFolder);
        // A journal left beside the old catalog must not be played into the new one.
        for (const char *suffix : {"-journal", "-wal", "-shm"}) QFile::remove(target + suffix);
        // Both names lie in one folder, so the rename stays on one file system and needs no second
        // copying of the data.
        if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(fresh);
            throw db::DbError(db::ErrorCode::IoError, target);
        }
    }
    ui.gauge(++done, total);
    for (const QString &f : files) {
        ui.step("Kopijuojame failą " + f.toLower() + "...");
        const QString to = QDir(toFolder).filePath(f);
        // QFile::copy does not overwrite, so when an existing copy is formed anew its old file has
        // to go first.
        QFile::remove(to);
        QFile::copy(QDir(fromFolder).filePath(f), to);
        ui.gauge(++done, total);
    }
}

// A new .pdb: the current one copied, Adresas pointing at the new folder.
bool makeNewDatabase(const QString &pdbPath, const QString &folder) {
    // Makes the folder first, then the .pdb that points at it; false at the first step that fails.
    // Both callers check beforehand that neither the .pdb nor the folder exists.
    if (!QDir().mkpath(folder)) return false;
    QFile::remove(pdbPath);
    // Copying the current .pdb carries its other settings into the new database; only Adresas is
    // changed below.
    if (!QFile::copy(core::session().pdbPath, pdbPath)) {
        // No .pdb to copy from: the file holds the folder only.
        QFile f(pdbPath);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write("\n");
    }
    // QFile::copy takes over the source's permissions. A read-only .pdb would give a read-only
    // copy, and the change of Adresas below could not be written.
    QFile::setPermissions(pdbPath, QFile::permissions(pdbPath) | QFileDevice::WriteOwner);
    ini::IniFile::Changes c;
    c.writeString(QStringLiteral("DBAZE"), QStringLiteral("Adresas"), folder);
    // Any result other than Done counts as failure, because a .pdb still holding the copied
    // Adresas would name the old database's folder.
    return ini::IniFile(pdbPath).update(c) == ini::IniFile::UpdateResult::Done;
}

// The dialogs open beside the current .pdb, or in the program folder while no database is open.
QString startFolder() {
    const QString pdb = core::session().pdbPath;
    return pdb.isEmpty() ? core::programFolder() : QFileInfo(pdb).absolutePath();
}

// A subfolder found without regard to letter case; empty when none.
QString findSubfolder(const QString &folder, const QString &name) {
    const QDir dir(folder);
    // Hidden folders are searched too, and the name is returned as it stands on the disk: asked
    // for "DUBL", it finds "Dubl" and gives that path, which also works on a case-sensitive file
    // system.
    for (const QString &d : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (d.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(d);
    return QString();
}

// The root, the program and home folders and every folder above them.
bool protectedFolder(const QString &resolved) {
    // Expects a path from resolvedFolder. An empty one counts as protected, so a folder that could
    // not be determined is refused as well.
    if (resolved.isEmpty() || QDir(resolved).isRoot()) return true;
    for (const QString &keep : {resolvedFolder(core::programFolder()), resolvedFolder(QDir::homePath())}) {
        // The added slash keeps the comparison to whole folder names: with the home folder
        // /home/user, "/home" is protected since "/home/user" starts with "/home/", while
        // "/home/us" is not.
        if (keep == resolved || keep.startsWith(resolved + u'/')) return true;
    }
    return false;
}

// The first part names the file or table that was being worked on; the second is the exception's
// translated text.
void reportFailure(const QString &what, const std::exception &e) {
    core::ShowErrorByCode(0, what + ": " + core::translatedExceptionText(e));
}

}  // namespace

// Cuts at the last point, so /data/firm.2024.pdb gives /data/firm.2024. A name without a point is
// taken whole.
QString copiedDataFolder(const QString &pdbPath) {
    const QFileInfo fi(pdbPath);
    const QString name = fi.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return QDir(fi.absolutePath()).filePath(dot < 0 ? name : name.left(dot));
}

// The result is also empty when IMONE.DB is missing or has no rows. Capitals matter for the
// comparison in CheckDatabaseUpdate, since setCompanyVersion of the database creation stores the
// version in small letters.
QString storedDatabaseVersion(const QString &dataFolder) {
    if (!db::Folder::tableExists(dataFolder, ddf::IMONE::table_)) return QString();
    db::Table imone(dataFolder, ddf::IMONE::table_);
    imone.open(db::OpenMode::ReadOnly);
    QString version;
    if (imone.hasField(ddf::IMONE::Versija)) {
        imone.first();
        if (!imone.eof()) version = imone.field(ddf::IMONE::Versija).asString();
    }
    imone.close();
    return version.trimmed().toUpper();
}

// The two special results lead to different paths: "NERA" still goes into the version comparison
// of CheckDatabaseUpdate, while an empty text skips it and leads to the question.
QString programStructureVersion() {
    const QString path = findProgramFile(kStructureFileName);
    if (!QFileInfo(path).isFile()) return QString();
    const ini::IniFile ddf(path);
    return ddf.readString(QStringLiteral("DDF_VERSION"), QStringLiteral("DDFVERSION"),
                          QStringLiteral("NERA"))
        .trimmed()
        .toUpper();
}

void CopyDatabase(DatabaseCommandsUi &ui) {
    const QString current = core::session().dataFolder;
    QString pdbPath;
    QString folder;
    for (;;) {
        if (!ui.chooseDatabaseFile(QString::fromUtf8(kNewDatabaseTitle), startFolder(), QString(),
                                   &pdbPath))
            return;
        // The dialog lets an existing file be picked, but a new database must not replace one; the
        // user is asked for another name.
        if (QFileInfo::exists(pdbPath)) {
            core::ShowErrorByCode(0, "Bazė " + pdbPath +
                                         " jau egzistuoja. Įveskite naujos bazės pavadinimą.");
            continue;
        }
        folder = copiedDataFolder(pdbPath);
        // Once this check has passed, the folder is known to be new. The cleanup after a failed
        // copy relies on that when it removes the whole tree.
        if (QFileInfo::exists(folder)) {
            core::ShowErrorByCode(0, "Katalogas " + folder + " jau egzistuoja.");
            continue;
        }
        if (!makeNewDatabase(pdbPath, folder)) {
            core::ShowErrorByCode(0, "Negaliu sukurti katalogo " + folder + ".");
            return;
        }
        break;
    }
    // The .pdb and the folder exist before the first file is copied, so a failure here has to take
    // both back.
    try {
        copyDatabaseFiles(ui, current, folder);
    } catch (const db::DbError &e) {
        // The waiting window is hidden before the error is shown.
        ui.done();
        // Nothing half made stays behind.
        db::Folder::release(folder);
        files::RemoveTree(folder);
        QFile::remove(pdbPath);
        reportFailure(pdbPath, e);
        return;
    }
    ui.done();
}

void DeleteDatabase(DatabaseCommandsUi &ui) {
    QString pdbPath;
    QString folder;
    // Declared outside the loop so that a hold once acquired lasts through both questions and the
    // deletion of the files.
    db::FolderHold hold;
    for (;;) {
        if (!ui.chooseDatabaseFile(QStringLiteral("Duomenų bazės"), startFolder(), QString(),
                                   &pdbPath))
            return;
        if (!QFileInfo(pdbPath).isFile()) {
            core::ShowErrorByCode(0, QStringLiteral("Tokios bazės nėra."));
            continue;
        }
        const QString adresas = adresasOf(pdbPath);
        // A file without Adresas, or with a blank one, names no folder to delete and is refused as
        // not being a database of this program version.
        if (adresas == kError || adresas.trimmed().isEmpty()) {
            core::ShowErrorByCode(0, QStringLiteral("Pasirinkote ne šios versijos duomenų bazę!"));
            continue;
        }
        // From here on the resolved folder is used for the checks and the deletion, so an Adresas
        // that goes through a link is judged by the real folder behind it.
        folder = resolvedFolder(adresas);
        const QString current = core::session().dataFolder;
        if (!current.isEmpty() && folder == resolvedFolder(current)) {
            core::ShowErrorByCode(0, QStringLiteral("Negalima pašalinti bazės, su kuria dabar dirbate!"));
            continue;
        }
        if (protectedFolder(folder)) {
            core::ShowErrorByCode(0, "Katalogo " + adresas + " pašalinti negalima.");
            continue;
        }
        // The catalog shows that the folder really holds a database. Without this test a .pdb
        // whose Adresas names some ordinary folder would have that folder's files deleted.
        if (!QFileInfo(QDir(folder).filePath(db::Folder::catalogFileName())).isFile()) {
            core::ShowErrorByCode(0, "Kataloge " + adresas + " nėra duomenų bazės.");
            continue;
        }
        QString busy;
        // Taken last, after the cheaper checks, and before the questions, so that the user is not
        // asked to confirm something that cannot be done.
        if (!hold.acquire(folder, &busy)) {
            core::ShowErrorByCode(0, "Su duomenų baze dirba kitos programos, jos pašalinti "
                                     "negalima. Užimta lentelė " +
                                         busy.toUpper() + ".");
            continue;
        }
        break;
    }
    const QString name = QFileInfo(pdbPath).fileName();
    // Nothing has been removed up to here; either question answered other than yes ends the
    // command with the database intact.
    if (!core::AskYesNo("Duomenų bazė " + name + " su duomenų katalogu " +
                        QDir::toNativeSeparators(folder) +
                        " ir visos jos kopijos diske bus trinamos!. Ar pasidarėte duomenų kopiją "
                        "diskeliuose?"))
        return;
    if (!core::AskYesNo("Ar jūs tikrai įsitikinę, kad norite ištrinti duomenų bazę " + name + "???"))
        return;

    // Deletion does not stop at the first failure: each path that resists is collected and shown
    // in one message at the end.
    QStringList failed;
    const QDir dir(folder);
    // Hidden and system files are listed as well, since a single file left over would keep the
    // folder from being removed.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    ui.gauge(0, int(files.size()));
    // The program's own use of the folder ends before its files are deleted.
    db::Folder::release(folder);
    int done = 0;
    for (const QString &f : files) {
        ui.step("Triname failą " + f.toLower() + "...");
        if (!QFile::remove(dir.filePath(f))) failed << dir.filePath(f);
        ui.gauge(++done, int(files.size()));
    }
    // The hold lasts until the data files are gone and ends before the folder itself is removed.
    hold.release();
    ui.step(QStringLiteral("Triname Dubl katalogą..."));
    const QString dubl = findSubfolder(folder, QStringLiteral("DUBL"));
    if (!dubl.isEmpty()) {
        // Only the files directly in DUBL are deleted. rmdir removes nothing but an empty folder,
        // so a subfolder inside keeps DUBL in place and puts it on the list of failures.
        const QDir d(dubl);
        for (const QString &f : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!QFile::remove(d.filePath(f))) failed << d.filePath(f);
        if (!QDir().rmdir(dubl)) failed << dubl;
    }
    // The same holds for the data folder: a subfolder other than DUBL makes this fail, and the
    // folder is then reported.
    if (!QDir().rmdir(folder)) failed << folder;
    if (!QFile::remove(pdbPath)) failed << pdbPath;
    // The .pdb's own lock file goes with it; a missing one is no failure.
    const QString pdbLock = ini::IniFile::lockPathFor(pdbPath);
    if (QFileInfo::exists(pdbLock) && !QFile::remove(pdbLock)) failed << pdbLock;
    ui.step(QString());
    ui.done();
    if (!failed.isEmpty()) {
        for (QString &f : failed) f = QDir::toNativeSeparators(f);
        core::ShowMessageBox(2, QStringLiteral("Nepavyko ištrinti:\n") + failed.join(u'\n'));
    }
}

void CheckDatabaseUpdate(DatabaseCommandsUi &ui) {
    const QString stored = storedDatabaseVersion(core::session().dataFolder);
    const QString program = programStructureVersion();
    // Without a structure file there is no version to compare, so the command falls through to the
    // question instead of opening the update window at once.
    if (!program.isEmpty() && core::databaseUpdateNeeded(program, stored)) {
        ui.showUpdateWindow();
        return;
    }
    if (core::AskYesNo(QStringLiteral("Programos versija atitinka duomenų versiją, atnaujinimas "
                                      "nebūtinas. Ar tikrai norite daryti atnaujinimą?")))
        ui.showUpdateWindow();
}

// A table added here loses its rows in every copy made by CopyDatabaseWithDictionaries; one left
// out is carried over in full. Names that a database does not have are skipped there.
QStringList emptiedDocumentTables() {
    return {"Atsnur1.db",     "Atsnur2.db",     "Buh1.db",      "Buh2.db",      "dkapm.db",
            "Bh1.db",         "Bh2.db",         "dklik.db",     "pirkim1.db",   "pirkim2.db",
            "pirkim3.db",     "pirkim5.db",     "pirkim6.db",   "pirkim7.db",   "pirknyg1.db",
            "pirknyg2.db",    "pirkuz1.db",     "pirkuz2.db",   "pard1.db",     "pard2.db",
            "pard3.db",       "pard4.db",       "pard5.db",     "parduz1.db",   "parduz2.db",
            "pvid1.db",       "pvid2.db",       "pvid3.db",     "mok1.db",      "mok2.db",
            "mok3.db",        "ipl1.db",        "ipl2.db",      "ipl3.db",      "prekjud.db",
            "kursoitaka1.db", "kursoitaka2.db", "avansap1.db",  "avansap2.db",  "prekinfo.db",
            "suder1.db",      "suder2.db",      "suder3.db",    "amort.db",     "element.db",
            "ITverte.db",     "sutart1.db",     "sutart2.db",   "sutart3.db",   "ttpirk1.db",
            "ttpirk2.db",     "ttvid1.db",      "ttvid2.db",    "ttvid4.db",    "ttnur1.db",
            "ttnur2.db",      "ttnur4.db",      "ttkort.db",    "ttlikuc.db",   "kasa.db"};
}

// Writes the file anew with a single section: the other KonvertEUR entries first, then the given
// key. Writing DBAdresasLTL and then DBAdresasEUR therefore leaves both, in that order.
void writeEuroConversionKey(const QString &workFolder, const QString &key, const QString &value) {
    QDir().mkpath(workFolder);
    const QString path = QDir(workFolder).filePath(QString::fromLatin1(kEuroConversionIni));
    const QString section = QStringLiteral("KonvertEUR");
    QList<std::pair<QString, QString>> values;
    if (QFileInfo::exists(path)) {
        const ini::IniFile old(path);
        // The old entry of the same key is dropped whatever its letter case, so the key appears
        // once in the new file.
        for (const ini::IniFile::Entry &e : old.entries(section))
            if (e.key.compare(key, Qt::CaseInsensitive) != 0) values.append({e.key, e.value});
    }
    values.append({key, value});
    QString content = u'[' + section + QStringLiteral("]\r\n");
    for (const auto &[k, v] : values) content += k + u'=' + v + QStringLiteral("\r\n");
    // QSaveFile puts the new content in place only at commit, so a failed write leaves the earlier
    // file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw core::InOutError(path.toStdString());
    f.write(text::toCp1257(content));
    if (!f.commit()) throw core::InOutError(path.toStdString());
}

bool CopyDatabaseWithDictionaries(DatabaseCommandsUi &ui) {
    // Kept from the start, because ui.openDatabase at the end makes the copy the current database,
    // while the old folder still has to be written to the ini file and released.
    const QString ltlFolder = core::session().dataFolder;
    QString pdbPath;
    QString target;
    bool rebuild = false;
    for (;;) {
        // For a data folder /data/firm the proposed name is /data/firm_EUR.
        if (!ui.chooseDatabaseFile(QString::fromUtf8(kNewDatabaseTitle), startFolder(),
                                   ltlFolder + QStringLiteral("_EUR"), &pdbPath))
            return false;
        if (QFileInfo::exists(pdbPath)) {
            if (core::AskByCode(0, "Bazė " + pdbPath + " jau egzistuoja. Suformuoti ją iš naujo?") !=
                core::Answer::Yes)
                continue;
            // An existing .pdb decides its own folder; the name rule of copiedDataFolder applies
            // only to new databases.
            target = adresasOf(pdbPath);
            if (target == kError || target.trimmed().isEmpty()) {
                core::ShowErrorByCode(0, QStringLiteral("Pasirinkote ne šios versijos duomenų bazę!"));
                continue;
            }
            // Source and target being one folder would mean emptying the documents of the database
            // in use.
            if (resolvedFolder(target) == resolvedFolder(ltlFolder)) {
                core::ShowErrorByCode(
                    0, QStringLiteral("Negalima pašalinti bazės, su kuria dabar dirbate!"));
                continue;
            }
            // An existing copy must still pass the currency and in-use checks below the loop; a
            // folder just made needs neither.
            rebuild = true;
            break;
        }
        target = copiedDataFolder(pdbPath);
        if (QFileInfo::exists(target)) {
            core::ShowErrorByCode(0, "Katalogas " + target + " jau egzistuoja.");
            continue;
        }
        if (!makeNewDatabase(pdbPath, target)) {
            core::ShowErrorByCode(0, "Negaliu sukurti katalogo " + target + ".");
            return false;
        }
        break;
    }

    db::FolderHold hold;
    if (rebuild) {
        // Only a copy whose base currency is the euro already is written over.
        QString sign;
        // The sign stays empty when the table or the row with code 0 is missing, and the database
        // is then refused like one in litas.
        if (db::Folder::tableExists(target, ddf::valiuta::table_)) {
            db::Query q(target);
            q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 0")
                          .arg(QLatin1String(ddf::valiuta::Zenklas),
                               db::Folder::sqlName(target, QLatin1String(ddf::valiuta::table_)),
                               QLatin1String(ddf::valiuta::Kodas)));
            q.exec();
            if (!q.eof()) sign = q.value(0).toString().trimmed();
        }
        // The conversion below sets the sign of row 0 to EUR, so a copy made by this command
        // passes the test when it is formed again.
        if (sign != QLatin1String("EUR")) {
            core::ShowErrorByCode(0, QStringLiteral("Jūsų pasirinkta DB yra LTL. Galima perašyti tik DB EUR."));
            return false;
        }
        QString busy;
        if (!hold.acquire(target, &busy)) {
            core::ShowErrorByCode(0, "Su duomenų baze dirba kitos programos, jos perrašyti "
                                     "negalima. Užimta lentelė " +
                                         busy.toUpper() + ".");
            return false;
        }
    }

    // Names what is being worked on for the error message. It moves along with the steps: the .pdb
    // while copying, then each table, then the ini file.
    QString failing = pdbPath;
    try {
        copyDatabaseFiles(ui, ltlFolder, target);
        // The hold covers the replacing of the files and ends before the transaction below starts
        // writing to the same folder.
        hold.release();

        // The copy's euro base currency and emptied documents: all or nothing,
        // before the program switches to it.
        db::Transaction tx{db::Transaction::Deferred{}};
        if (db::Folder::tableExists(target, ddf::valiuta::table_)) {
            failing = QString::fromLatin1(ddf::valiuta::table_);
            const QString valiuta = db::Folder::sqlName(target, ddf::valiuta::table_);
            db::Query q(target);
            // The euro's old code has to be read before the update, as afterwards row 0 carries
            // the sign EUR too. With rows 0 = LTL and 3 = EUR this gives 3; of several EUR rows
            // the lowest code is taken.
            q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'EUR' ORDER BY %1 LIMIT 1")
                          .arg(QLatin1String(ddf::valiuta::Kodas), valiuta, QLatin1String(ddf::valiuta::Zenklas)));
            q.exec();
            const bool euroFound = !q.eof();
            const QVariant euroCode = euroFound ? q.value(0) : QVariant();
            q.prepare(QStringLiteral("UPDATE %1 SET %2 = 'EURAI', %3 = 'EUR' WHERE %4 = 0")
                          .arg(valiuta, QLatin1String(ddf::valiuta::Pavadinimas), QLatin1String(ddf::valiuta::Zenklas),
                               QLatin1String(ddf::valiuta::Kodas)));
            // No row changed means there is no currency with code 0, so the base currency is
            // inserted instead.
            if (q.exec() == 0) {
                q.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (0, 'EURAI', 'EUR')")
                              .arg(valiuta, QLatin1String(ddf::valiuta::Kodas), QLatin1String(ddf::valiuta::Pavadinimas),
                                   QLatin1String(ddf::valiuta::Zenklas)));
                q.exec();
            }
            // Rows of this table that referred to the euro by its old code, 3 in the example
            // above, get an empty currency code. If no EUR row was found, there is no code to
            // clear.
            if (euroFound && db::Folder::tableExists(target, ddf::Pirktiek::table_)) {
                failing = QString::fromLatin1(ddf::Pirktiek::table_);
                q.prepare(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 = :code")
                              .arg(db::Folder::sqlName(target, QLatin1String(ddf::Pirktiek::table_)),
                                   QLatin1String(ddf::Pirktiek::Vkodas)));
                // Bound as a parameter, so the code read above needs no quoting or conversion to
                // text.
                q.bind(QStringLiteral("code"), euroCode);
                q.exec();
            }
        }
        for (const QString &table : emptiedDocumentTables()) {
            if (!db::Folder::tableExists(target, table)) continue;  // not in this database yet
            failing = table;
            db::Folder::emptyTable(target, table);
        }
        // The ini file lies outside the transaction and is written only after the commit. An error
        // from here on leaves the converted copy on the disk and the program in the old database.
        tx.commit();
        QString work = core::session().workFolder;
        // The session may have no work folder set; it is then derived from the current .pdb, which
        // is still the old database's.
        if (work.isEmpty()) work = core::workFolderFromPdb(core::session().pdbPath);
        failing = QString::fromLatin1(kEuroConversionIni);
        writeEuroConversionKey(work, QStringLiteral("DBAdresasLTL"), ltlFolder);
        writeEuroConversionKey(work, QStringLiteral("DBAdresasEUR"), target);
    } catch (const std::exception &e) {
        ui.done();
        reportFailure(failing, e);
        return false;
    }
    ui.done();
    // The old folder lets go, so that no table name of the new one is read there.
    core::CloseCachedLookupTables();
    db::Folder::release(ltlFolder);
    ui.openDatabase(pdbPath, target);
    core::ShowErrorByCode(23);
    return true;
}

// Errors in writing the ini file pass on to the caller. With a currency other than LTL nothing is
// written, yet the program is still started with the same path as its argument.
void ConvertToEuro(const QString &dataFolder, const QString &currencySign,
                   const QString &workFolder) {
    QString written;
    if (currencySign.trimmed() == QLatin1String("LTL")) {
        writeEuroConversionKey(workFolder, QStringLiteral("DBAdresasLTL"), dataFolder);
        written = QDir(workFolder).filePath(QString::fromLatin1(kEuroConversionIni));
    }
    const QString program = findProgramFile(QStringLiteral("konvertuotiEUR"));
    const QString ini = QDir(workFolder).filePath(QString::fromLatin1(kEuroConversionIni));
    // A missing program and one that fails to start both end in the message below.
    if (QFileInfo(program).isFile() &&
        process::launcher().startProgram(program, {ini}, workFolder) == process::StartResult::Started)
        return;
    QString text = QStringLiteral("Konvertavimo programa konvertuotiEUR neįdiegta.");
    // Tells the user of the file only when this call wrote it.
    if (!written.isEmpty())
        text += " Failas " + QDir::toNativeSeparators(written) + " įrašytas.";
    core::ShowErrorByCode(0, text);
}

}  // namespace maintenance
