/*
 * Settles which database the program works with and opens it. The path of a .pdb ini file comes
 * from the command line, the program settings or the user; that file names the data folder, and
 * without a usable folder the choice goes back to the user. Opening is left to the caller's
 * callbacks, which find the chosen paths in the shared session state, so the paths are set before
 * the callbacks run. A failed open can leave a flag in the program ini that the next start reads.
 * After a successful open the user may be reminded to make a backup.
 */
#include "maintenance/database_choice.h"

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/error_messages.h"
#include "core/program_settings.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace maintenance {
namespace {

const QString kBoxCaption = QStringLiteral("Dėmesio !");
constexpr int kMaxPath = 255;

void showError(const QString &text) {
    core::prompter().message(core::MessageKind::Error, kBoxCaption, text);
}

// While BLOGAI is set, run() ignores the database named in the settings and lets the user choose;
// open() sets the flag on failure and clears it on success.
void writeBlogai(bool value) {
    ini::IniFile f(core::programIniPath());
    f.writeBool(QStringLiteral("PROGRAM"), QStringLiteral("BLOGAI"), value);
}

}  // namespace

// ---------------------------------------------------------------- helpers

QString ReadDataFolder(const QString &pdbPath) {
    QString folder;
    {
        // The default "ERROR" tells a missing key from one that is present but empty, so each case
        // gets its own message below. Both return an empty string, which callers take as "message
        // already shown".
        const ini::IniFile f(pdbPath);
        folder = f.readString(QStringLiteral("DBAZE"), QStringLiteral("Adresas"),
                              QStringLiteral("ERROR"));
    }
    const QString fileName = QFileInfo(pdbPath).fileName();
    if (folder == QLatin1String("ERROR")) {
        showError(QStringLiteral("Pasirinkote ne šios versijos duomenų bazę!. Faile ") + fileName +
                  QStringLiteral(" nėra nuorodos į duomenų katalogą."));
        return QString();
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        showError(QStringLiteral("Faile ") + fileName + QStringLiteral(" nurodytas katalogas ") +
                  folder + QStringLiteral(" neegzistuoja!"));
        return QString();
    }
    return folder;
}

QString blankDatabaseNameText() {
    return QStringLiteral("Neįvestas naujos duomenų bazės pavadinimas.");
}

// The folder lies beside the .pdb file and takes the name up to the first dot: "/d/firma.pdb"
// gives "/d/firma", and so does "/d/firma.2.pdb". A name starting with a dot gives an empty
// result.
QString newDatabaseDataFolder(const QString &pdbPath) {
    const QFileInfo fi(pdbPath);
    const QString base = fi.fileName().section(QLatin1Char('.'), 0, 0);
    if (base.isEmpty()) return QString();
    return QDir(fi.absolutePath()).filePath(base);
}

// On false, path is left untouched. The extension is looked for without regard to case: "firma"
// becomes "firma.pdb", while "Firma.PDB" stays as typed.
bool newDatabasePath(const QString &folder, const QString &typedName, QString *path) {
    QString name = typedName.trimmed();
    // Only a plain file name: the new database stays in the chooser's folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.')))
        return false;
    if (!name.toUpper().contains(QLatin1String(".PDB"))) name += QStringLiteral(".pdb");
    *path = QDir(folder).filePath(name);
    return true;
}

// The limit itself is not yet due: with an interval of 10, ten days give false and eleven give
// true. The unsigned 16-bit casts make a backup date in the future due as well: -1 day becomes
// 65535.
bool backupReminderDue(const QDate &lastBackup, const QDate &today, int intervalDays) {
    const qint64 elapsed = lastBackup.daysTo(today);
    return quint16(elapsed) > quint16(intervalDays);
}

// Works on record 107 of the parameter table: field 2 holds the date of the last backup, field 4
// the interval in days as text. Throws ConvertError when the date can't be read; open() catches
// it.
void BackupReminder(const QString &dataFolder, const std::function<void()> &openBackupWindow) {
    const QString table = ddf::param::table_;
    if (!db::Folder::tableExists(dataFolder, table) ||
        !db::Folder::fileExists(dataFolder, QStringLiteral("param.px")))
        return;
    db::Table t(dataFolder, table);
    t.open();
    t.setIndex(QString());
    const QDate today = core::today();
    // With no record yet, counting starts today: the record is made with a 10 day interval and
    // nothing is asked.
    if (!t.findKey({107})) {
        t.insert();
        t.fieldByPos(0).setValue(107);
        t.fieldByPos(1).setValue(QStringLiteral("DB kopijos data"));
        t.fieldByPos(2).setValue(db::dateToText(today));
        t.fieldByPos(4).setValue(QStringLiteral("10"));
        t.post();
        return;
    }
    bool ok = false;
    int interval = t.fieldByPos(4).asString().trimmed().toInt(&ok);
    if (!ok) interval = 10;
    db::Field dateField = t.fieldByPos(2);
    // Three readings in turn: a real date field, the program's own date text, then a form such as
    // "2024.3.5" without leading zeros.
    QDate last = db::isDateLikeType(dateField.type()) ? dateField.asDate() : QDate();
    const QString dateText = dateField.asString().trimmed();
    if (!last.isValid()) last = db::textToDate(dateText);
    if (!last.isValid()) last = QDate::fromString(dateText, QStringLiteral("yyyy.M.d"));
    // Closed before the throw and the question, so the table isn't held open while the user
    // decides or the backup window runs.
    t.close();
    if (!last.isValid())
        throw core::ConvertError("Neteisingai įvedėte duomenis. Taisykite !!! ");
    if (!backupReminderDue(last, today, interval)) return;
    const qint64 elapsed = last.daysTo(today);
    if (core::AskByCode(0, QString::number(elapsed) +
                               QStringLiteral(" dienų nedarėte duomenų kopijos. Gal norite tai "
                                              "padaryti dabar.")) != core::Answer::Yes)
        return;
    core::session().ActiveFormName = QStringLiteral("DuomKop");
    if (openBackupWindow) openBackupWindow();
}

// ---------------------------------------------------------------- the choice

DatabaseChoice::DatabaseChoice(DatabaseChoiceUi &ui, DatabaseChoiceActions actions)
    : ui_(ui), actions_(std::move(actions)) {}

// A path on the command line wins over the settings, and BLOGAI doesn't affect it. When switching
// databases both are skipped and the user is always asked.
ChoiceResult DatabaseChoice::run(const QStringList &arguments) {
    const core::ProgramSettings program = core::readProgramSettings();
    const bool switching = core::session().databaseSwitch;
    QString pdbPath;
    QString dataFolder;

    if (!switching) {
        pdbPath = core::pdbArgument(arguments);
        if (pdbPath.isEmpty()) {
            if (program.PAGRBAZE) pdbPath = program.PAVADINIMAS;
            if (program.BLOGAI) pdbPath.clear();
        }
        if (!pdbPath.isEmpty() && QFileInfo(pdbPath).isFile())
            dataFolder = ReadDataFolder(pdbPath);
    }
    if (pdbPath.isEmpty() || dataFolder.isEmpty() || switching) {
        if (!chooseInteractively(&pdbPath, &dataFolder)) return ChoiceResult::NotChosen;
    }
    return open(pdbPath, dataFolder, program.PAGRBAZE);
}

// Repeats until a .pdb file yields an existing data folder, or returns false when the user gives
// up. The two outputs are written only on success.
bool DatabaseChoice::chooseInteractively(QString *pdbPath, QString *dataFolder) {
    // The program folder is only read: databases are proposed, listed and
    // made in the user's data folder.
    const QString folder = core::userDataFolder();
    for (;;) {
        QString path;
        // The presence of this file in the program decides which of the two choosers is shown. The
        // first takes the starting folder in path and returns the choice in the same variable.
        if (QFileInfo::exists(core::programFile(QStringLiteral("tarvel.mxfd")))) {
            path = folder;
            if (!ui_.selectPdbFile(QStringLiteral("Pasirinkti duomenų bazę "), &path, kMaxPath) ||
                path.trimmed().isEmpty())
                return false;
        } else if (!ui_.openPdbFileDialog(folder, &path) || path.isEmpty()) {
            return false;
        }
        QString baseName = QFileInfo(path).fileName();
        QString folderRead;
        if (QFileInfo(path).isFile()) {
            folderRead = ReadDataFolder(path);
        } else {
            // createDatabase gets the name without its extension: "firma.pdb" is passed as
            // "firma".
            baseName = baseName.section(QLatin1Char('.'), 0, 0);
            // A name of blanks names no database: said once, before asking.
            if (baseName.trimmed().isEmpty()) {
                showError(blankDatabaseNameText());
                continue;
            }
            if (core::AskByCode(0, QStringLiteral("Sukurti naują Duomenų bazę ?")) != core::Answer::Yes) continue;
            if (actions_.createDatabase) actions_.createDatabase(path, baseName);
            // A creation that failed has said why; its missing .pdb file is
            // not reported again as a database of another version.
            if (!QFileInfo(path).isFile()) continue;
            folderRead = ReadDataFolder(path);
        }
        // An empty folder means ReadDataFolder has already told the user why, so the chooser
        // simply comes up again.
        if (!folderRead.isEmpty()) {
            *pdbPath = path;
            *dataFolder = folderRead;
            return true;
        }
    }
}

ChoiceResult DatabaseChoice::open(const QString &pdbPath, const QString &dataFolder,
                                  bool pagrbaze) {
    core::SessionState &s = core::session();
    const QString oldPdb = s.pdbPath;
    const QString oldFolder = s.dataFolder;
    s.pdbPath = pdbPath;
    s.dataFolder = dataFolder;
    try {
        if (actions_.openDatabase) actions_.openDatabase();
    } catch (...) {
        // Set only when the settings name a default database, whichever way the failing path was
        // chosen. During a switch the previous paths are then put back, otherwise both are
        // cleared, and the error goes on to the caller.
        if (pagrbaze) writeBlogai(true);
        // A database that did not open does not count as open.
        s.pdbPath = s.databaseSwitch ? oldPdb : QString();
        s.dataFolder = s.databaseSwitch ? oldFolder : QString();
        throw;
    }
    if (core::readProgramSettings().BLOGAI) writeBlogai(false);
    // Outside the try above: an exception from here reaches the caller with the new paths kept and
    // BLOGAI not set.
    if (actions_.afterOpen) actions_.afterOpen();
    // A faulty reminder record is reported but does not undo the open.
    try {
        BackupReminder(dataFolder, actions_.openBackupWindow);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
    }
    return ChoiceResult::Opened;
}

}  // namespace maintenance
