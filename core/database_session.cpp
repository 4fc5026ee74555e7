/*
 * Prepares the workstation once a database is chosen and tidies up when it closes, reaching the
 * window layer through hooks and messages. prepareFirstActivation reads the .pdb options into the
 * shared session, settles the work folder and starts the log-on; closeDatabaseSide writes settings
 * back and then deletes the work tables. The paths in the session must be set beforehand, apart
 * from the work folder, which the first activation fills. That folder gets special care, because
 * its tables are deleted wholesale at closing.
 */
#include "core/database_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/app_module.h"
#include "core/app_paths.h"
#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/prompts.h"
#include "core/lock_wait.h"
#include "core/program_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

namespace core {
namespace {

DatabaseSessionHooks g_sessionHooks;

void callIfSet(const std::function<void()> &f) {
    if (f) f();
}

// The shared message window without a picture.
void plainNotice(const QString &text) {
    ShowMessageBox(0, text);
}

void removeEngineLockFiles(const QString &folder) {
    // QDir treats an empty path as the current directory, so without this test lock files there
    // would be deleted.
    if (folder.isEmpty()) return;
    const QDir dir(folder);
    for (const char *name : {"pdoxusrs.net", "pdoxusrs.lck", "paradox.lck"})
        QFile::remove(dir.filePath(QString::fromLatin1(name)));
}

// Makes two spellings of one folder comparable by resolving links and "..". canonicalFilePath is
// empty for a path that does not exist, so such a path falls back to its cleaned absolute form.
QString canonical(const QString &folder) {
    const QFileInfo fi(folder);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

// A folder that holds a company's tables is never emptied as a work folder.
bool isSafeWorkFolder(const QString &work, const QString &data) {
    if (work.isEmpty() || !QFileInfo(work).isDir()) return false;
    if (!data.isEmpty() && canonical(work) == canonical(data)) return false;
    // One of these tables is enough to refuse the folder, which also protects a company folder
    // other than the open one.
    for (const char *t : {ddf::IMONE::table_, ddf::param::table_, ddf::Secure::table_}) {
        if (db::Folder::tableExists(work, QString::fromUtf8(t))) return false;
    }
    return true;
}

}  // namespace

DatabaseSessionHooks &databaseSessionHooks() {
    return g_sessionHooks;
}

// prepareFirstActivation applies the same rule to the same key, so a change here must be made
// there too. A blank value counts as missing.
QString workFolderFromPdb(const QString &pdbPath) {
    const ini::IniFile f(pdbPath);
    const QString folder = f.readString(QStringLiteral("SYSTEM"), QStringLiteral("TempKatalogas"));
    return folder.trimmed().isEmpty() ? defaultWorkFolder() : folder;
}

bool automaticLogonOf(const QString &pdbPath) {
    const ini::IniFile f(pdbPath);
    return f.readInteger(QStringLiteral("SYSTEM"), QStringLiteral("AL"), 0) != 0;
}

void readFixedAssetOptions(const ini::IniFile &f) {
    const QString it = QStringLiteral("ITURTAS");
    FixedAssetOptions &fa = session().fixedAssets;
    fa.BUDGET = f.readBool(it, QStringLiteral("BUDGET"), false);
    fa.APVALINIMAS = f.readBool(it, QStringLiteral("APVALINIMAS"), false);
    fa.LPP = f.readInteger(it, QStringLiteral("LPP"), 50);
    fa.REPORTFONT =
        f.readString(it, QStringLiteral("REPORTFONT"), QStringLiteral("Times New Roman"));
    fa.NPS = f.readString(it, QStringLiteral("NPS"), QStringLiteral("640"));
    fa.AS_CNT = f.readInteger(it, QStringLiteral("AS_CNT"), 0);
    fa.BYLIST = f.readBool(it, QStringLiteral("BYLIST"), true);
}

namespace {

// Shared by the first activation and rereadReportSettings, so both leave the session in the same
// state. The session value is set before the write, and a failed write is ignored: the divider
// still holds for this run.
void readReportSettings(ini::IniFile &f) {
    SessionState &s = session();
    readFixedAssetOptions(f);
    s.centuryDivider = f.readInteger(QStringLiteral("SYSTEM"), QStringLiteral("CENTURY_DIVIDER"), 30);
    // Written back so the key is always there to be edited.
    ini::IniFile::Changes divider;
    divider.writeInteger(QStringLiteral("SYSTEM"), QStringLiteral("CENTURY_DIVIDER"), s.centuryDivider);
    (void)f.update(divider);
    s.automaticLogon = f.readInteger(QStringLiteral("SYSTEM"), QStringLiteral("AL"), 0) != 0;
}

}  // namespace

void rereadReportSettings() {
    if (session().pdbPath.isEmpty()) return;
    ini::IniFile f(session().pdbPath);
    readReportSettings(f);
}

void prepareFirstActivation() {
    SessionState &s = session();
    {
        ini::IniFile f(s.pdbPath);
        s.cashRegisterButtons =
            f.readBool(QStringLiteral("SYSTEM"), QStringLiteral("KasosCekioMygtukas"), false);
        const QString temp =
            f.readString(QStringLiteral("SYSTEM"), QStringLiteral("TempKatalogas"));
        s.workFolder = temp.trimmed().isEmpty() ? defaultWorkFolder() : temp;
        // The folder is made before the comparison below, since canonical can resolve links only
        // for a path that exists.
        if (!QFileInfo(s.workFolder).isDir()) QDir().mkpath(s.workFolder);
        // Its tables are the windows' buffers: commits there need no sync.
        // Never a folder of company tables (the catalog is checked first,
        // as a damaged one is put aside before anything reads it).
        const bool company = canonical(s.workFolder) == canonical(s.dataFolder);
        db::setScratchFolder(company ? QString() : s.workFolder);
        // The scratch setting is already on when isSafeWorkFolder looks for company tables, and is
        // taken back if one is found. It could not be set for the data folder itself, as the line
        // above passes an empty name then.
        if (!company && !isSafeWorkFolder(s.workFolder, s.dataFolder)) db::setScratchFolder(QString());
        removeEngineLockFiles(s.workFolder);
        removeEngineLockFiles(s.dataFolder);

        readReportSettings(f);
        setInitialRights();
    }
    // Automatic logon fixes mode 1; otherwise the showLogon hook sets the mode. Menu rights are
    // applied after either branch because they depend on its outcome.
    if (s.automaticLogon) {
        s.userMode = 1;
    } else if (g_sessionHooks.showLogon) {
        g_sessionHooks.showLogon();
    }
    // Until the log-on window is built, a user without automatic logon
    // works in the accountant's mode.
    callIfSet(g_sessionHooks.applyMenuRights);
}

void clearUserLogonFlag() {
    const SessionState &s = session();
    if (s.dataFolder.isEmpty()) return;
    if (!db::Folder::tableExists(s.dataFolder, ddf::Secure::table_)) {
        plainNotice(QStringLiteral("Duomenų bazės kataloge nerandu failo secure.db"));
        return;
    }
    try {
        db::Table t(s.dataFolder, ddf::Secure::table_);
        t.open();
        t.setFilter(db::Condition::eq(ddf::Secure::UserID, s.userId));
        // The edit changes IsOn and not UserID, so a saved row still meets the filter and the walk
        // goes on from it.
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            t.field(ddf::Secure::IsOn).setAsBoolean(false);
            t.post();
        }
        t.close();
    } catch (const db::DbError &) {
        plainNotice(QStringLiteral("Klaida atidarant failą secure.db"));
    }
}

void removeUserLockRows() {
    try {
        DeleteUserLockMarks(session().dataFolder, session().userName);
    } catch (const db::DbError &e) {
        // Marks held by another user's open are cleared by the next close.
        if (e.code() != db::ErrorCode::TableBusy && e.code() != db::ErrorCode::RecordLocked)
            HandleApplicationError(e);
    }
}

void deleteWorkTables() {
    const SessionState &s = session();
    // Each table has its own try block, so a busy one does not keep the rest from being deleted.
    auto drop = [](const QString &folder, const QString &table) {
        try {
            if (db::Folder::tableExists(folder, table)) db::Folder::dropTable(folder, table);
        } catch (const db::DbError &e) {
            // A table still in use stays until the next close.
            if (e.code() != db::ErrorCode::TableBusy) HandleApplicationError(e);
        }
    };
    // If the work folder is refused, its tables are left alone, but the four named work tables of
    // the data folder are still dropped.
    if (isSafeWorkFolder(s.workFolder, s.dataFolder)) {
        QStringList tables;
        try {
            tables = db::Folder::listTables(s.workFolder, QStringLiteral("*.db"));
        } catch (const db::DbError &e) {
            HandleApplicationError(e);
        }
        for (const QString &t : tables) drop(s.workFolder, t);
    }
    if (!s.dataFolder.isEmpty()) {
        for (const char *t : {"Lmok.db", "Lpvm.db", "Lper.db", "Paglik.db"})
            drop(s.dataFolder, QString::fromLatin1(t));
    }
}

// Settings are written first, while the session still describes the open database; then the work
// tables go, and modules clean up last with the work folder's path. The hooks for the panel and
// the toolbar may be empty.
void closeDatabaseSide() {
    SessionState &s = session();
    callIfSet(g_sessionHooks.saveModulePanelPlace);
    {
        ini::IniFile program(programIniPath());
        if (!s.pdbPath.isEmpty() &&
            program.readBool(QStringLiteral("PROGRAM"), QStringLiteral("PAGRBAZE"), false)) {
            ini::IniFile::Changes last;
            last.writeString(QStringLiteral("PROGRAM"), QStringLiteral("PAVADINIMAS"), s.pdbPath);
            (void)program.update(last);
        }
    }
    if (!s.pdbPath.isEmpty()) {
        ini::IniFile pdb(s.pdbPath);
        const CompanySettings &c = companySettings();
        ini::IniFile::Changes accounts;
        for (int i = 0; i < 5; ++i)
            accounts.writeString(QStringLiteral("VATASKAITA"), QStringLiteral("SASKAITA%1").arg(i + 1), c.SASKAITA[i]);
        (void)pdb.update(accounts);
    }
    // Opened anew after the block above has released its own object, so modules write to a file
    // that already holds the captions. A .pdb that is gone is skipped.
    if (!s.pdbPath.isEmpty() && QFileInfo(s.pdbPath).isFile()) {
        ini::IniFile pdb(s.pdbPath);
        forEachModule([&pdb](AppModule &m) { m.writeSettings(pdb); });
    }
    callIfSet(g_sessionHooks.toolbarOff);
    deleteWorkTables();
    const QString workFolder = s.workFolder;
    forEachModule([&workFolder](AppModule &m) { m.databaseClosing(workFolder); });
    s.ActiveFormName.clear();
}

}  // namespace core
