/*
 * Keeps named lists of tables in the "S:" sections of an ini file and packs the tables of a chosen
 * list into one dated archive. Button1Click loads the list names, cbSablonaiChange reads one list
 * into lbSablonas, and the handlers then edit that list in memory until Button7Click stores it.
 * Button5Click archives lbSablonas as it stands, stored or not. The handlers share current, an
 * index into cbSablonai that is -1 when nothing is chosen.
 */
#include "maintenance/templates.h"

#include "core/clock.h"
#include "core/messages.h"
#include "core/pdb_write.h"
#include "core/prompts.h"
#include "maintenance/backup.h"
#include "platform/archive/backup_file.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "platform/files/removal.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace maintenance {

namespace {

const QString kTemplatePrefix = QStringLiteral("S:");

void sortNames(QStringList &l) { std::sort(l.begin(), l.end()); }

}  // namespace

// The name carries the position, not the template's name: position 3 on 5 March 2024 gives
// TV_SABL_3_20240305.bck. The same position on the same day therefore gives the same path again.
QString TemplateArchivePath(const QString &dataFolder, int position, const QDate &date) {
    return QDir(BackupFolderOf(dataFolder))
        .filePath(QStringLiteral("TV_SABL_%1_%2.bck").arg(position).arg(date.toString(QStringLiteral("yyyyMMdd"))));
}

QString TemplateArchiveTitle(const QString &name, const QDate &date) {
    return name + QStringLiteral(" -> ") + date.toString(QStringLiteral("yyyy.MM.dd"));
}

// Pads to two digits: 1 gives F01, 10 gives F10, 100 gives F100.
QString TemplateFileKey(int n) {
    return n < 10 ? QStringLiteral("F0%1").arg(n) : QStringLiteral("F%1").arg(n);
}

// Copies the tables into a scratch folder inside the backup folder first, then archives the
// copies. A table that no longer exists is passed over without a message and does not make the
// result false.
bool WriteTemplateArchive(const QString &dataFolder, const QStringList &tables, const QString &archivePath,
                          const QString &title) {
    const QString backupFolder = QFileInfo(archivePath).absolutePath();
    QDir().mkpath(backupFolder);
    files::TemporaryFolder scratch(QDir(backupFolder).filePath(QStringLiteral("template-XXXXXX")));
    if (!scratch.isValid()) {
        core::ShowErrorByCode(0, ArchiveErrorText(archive::errCannotReadFile));
        return false;
    }
    QList<archive::ArchiveSource> sources;
    QStringList folders;
    try {
        // One read transaction: the tables as of one moment.
        db::Transaction tx(db::Transaction::Deferred{});
        for (const QString &t : tables) {
            if (!db::Folder::tableExists(dataFolder, t))
                continue;
            // One subfolder per table, because the catalog file has the same name in each of them.
            // Numbers follow the tables copied, so a skipped table leaves no gap: 0, 1, 2.
            const QString sub = QDir(scratch.path()).filePath(QString::number(folders.size()));
            QDir().mkpath(sub);
            db::Folder::copyTable(dataFolder, t, sub);
            folders << sub;
            // Pairs the table's lower-case path in the data folder with the catalog file of its
            // copy.
            sources.append({QDir(dataFolder).filePath(t.toLower()),
                            QDir(sub).filePath(db::Folder::catalogFileName())});
        }
        tx.commit();
    } catch (const db::DbError &) {
        for (const QString &f : folders)
            db::Folder::release(f);
        core::ShowErrorByCode(0, ArchiveErrorText(archive::errCannotReadFile));
        return false;
    }
    // The copies are released before BackupFiles reads their catalog files and before scratch goes
    // out of scope.
    for (const QString &f : folders)
        db::Folder::release(f);
    archive::TBackupFile bf;
    bf.BackupTitle = title;
    bf.CompressionLevel = archive::clMax;
    bf.SaveFileID = true;
    bf.OnError = [](int error, const QString &) { core::ShowErrorByCode(0, ArchiveErrorText(error)); };
    return bf.BackupFiles(sources, archivePath);
}

Templates::Templates(const QString &pdbPath) : pdb_(std::make_unique<ini::IniFile>(pdbPath)) {
    ebNaujas.clear();
    // Without ADRESAS the folder is "c:\", which already ends in a separator; "D:\data" becomes
    // "D:\data/".
    dataFolder_ = pdb_->readString(QStringLiteral("DBAZE"), QStringLiteral("ADRESAS"), QStringLiteral("c:\\"));
    if (!dataFolder_.endsWith(QLatin1Char('/')) && !dataFolder_.endsWith(QLatin1Char('\\')))
        dataFolder_ += QLatin1Char('/');
}

Templates::~Templates() = default;

void Templates::Button1Click() {
    cbSablonai.clear();
    for (const QString &s : pdb_->sections())
        if (s.contains(kTemplatePrefix))
            cbSablonai << s.mid(s.indexOf(QLatin1Char(':')) + 1);
    // The names were just rebuilt, so an old index could point at a different template.
    current = -1;
    lbSablonas.clear();
}

void Templates::cbSablonaiChange(int index) {
    current = index;
    lbSablonas.clear();
    if (index < 0 || index >= cbSablonai.size())
        return;
    QStringList lines = pdb_->sectionLines(kTemplatePrefix + cbSablonai[index]);
    // Button7Click writes the FILES count ahead of the names. The count is not used here; the
    // remaining lines decide the list.
    if (!lines.isEmpty())
        lines.removeFirst();  // FILES
    // "F01=klientai.db" gives "KLIENTAI.DB"; a line without "=" is taken whole, since indexOf
    // gives -1. Upper case matters because lbFiles is upper case too and contains() compares
    // exactly.
    for (const QString &l : lines)
        lbSablonas << l.toUpper().mid(l.indexOf(QLatin1Char('=')) + 1);
    sortNames(lbSablonas);
}

// Lists the folder afresh, so tables already moved into the template show up again; btnSClick
// refuses those as duplicates.
void Templates::Button2Click() {
    lbFiles.clear();
    for (const QString &t : db::Folder::listTables(dataFolder_, QStringLiteral("*.db")))
        lbFiles << t.toUpper();
    sortNames(lbFiles);
}

void Templates::btnSClick(int filesRow) {
    if (current < 0) {
        core::ShowMessageBox(2, QStringLiteral("Pasirinkite pirma šabloną"));
        return;
    }
    if (filesRow < 0 || filesRow >= lbFiles.size())
        return;  // nothing selected
    const QString t = lbFiles[filesRow];
    if (lbSablonas.contains(t)) {
        core::ShowMessageBox(2, QStringLiteral("Jau yra šablone toks failas"));
        return;
    }
    lbSablonas << t;
    lbFiles.removeAt(filesRow);
}

// A name that lbFiles already holds stays in the template; Button6Click can still remove it.
void Templates::btnFClick(int templateRow) {
    if (templateRow < 0 || templateRow >= lbSablonas.size())
        return;
    const QString t = lbSablonas[templateRow];
    if (lbFiles.contains(t)) {
        core::ShowMessageBox(2, QStringLiteral("Jau yra failų sąraše toks failas"));
        return;
    }
    lbFiles << t;
    lbSablonas.removeAt(templateRow);
}

// An empty name gets the same message as a duplicate. A new template exists only in cbSablonai
// until Button7Click stores it, so Button1Click before that drops it.
void Templates::Button3Click() {
    const QString name = ebNaujas.trimmed();
    if (name.isEmpty() || cbSablonai.contains(name)) {
        core::ShowMessageBox(2, QStringLiteral("Toks šablonas jau yra!"));
        ebNaujas.clear();
        ebNaujasFocus = true;
        return;
    }
    cbSablonai << name;
    current = int(cbSablonai.size()) - 1;
    lbSablonas.clear();
}

void Templates::Button7Click() {
    if (lbSablonas.isEmpty()) {
        core::ShowMessageBox(2, QStringLiteral("Neapibrėžtas šablonas"));
        return;
    }
    if (current < 0 || current >= cbSablonai.size()) {
        core::ShowMessageBox(2, QStringLiteral("Pasirinkite pirma šabloną"));
        return;
    }
    const QString section = kTemplatePrefix + cbSablonai[current];
    // The template's section anew in one locked update.
    ini::IniFile::Changes c;
    // Erasing first matters when the list shrinks: going from five names to three would otherwise
    // leave F04 and F05 behind, and cbSablonaiChange would read them back.
    c.eraseSection(section);
    c.writeInteger(section, QStringLiteral("FILES"), int(lbSablonas.size()));
    for (int i = 0; i < lbSablonas.size(); ++i)
        c.writeString(section, TemplateFileKey(i + 1), lbSablonas[i]);
    core::SavePdbChanges(*pdb_, c, pdbWaitMs);
}

void Templates::Button6Click(int templateRow) {
    if (templateRow < 0 || templateRow >= lbSablonas.size())
        return;
    if (core::AskYesNo(QStringLiteral("Pašalinti šablono elementą?")))
        lbSablonas.removeAt(templateRow);
}

// Reloading through Button1Click also clears the selection and lbSablonas.
void Templates::Button4Click() {
    if (current < 0 || current >= cbSablonai.size())
        return;
    if (!core::AskYesNo(QStringLiteral("Pašalinti šabloną?")))
        return;
    ini::IniFile::Changes c;
    c.eraseSection(kTemplatePrefix + cbSablonai[current]);
    core::SavePdbChanges(*pdb_, c, pdbWaitMs);
    Button1Click();
}

bool Templates::Button5Click() {
    if (current < 0 || current >= cbSablonai.size()) {
        core::ShowMessageBox(2, QStringLiteral("Pasirinkite pirma šabloną"));
        return false;
    }
    // Taken once, so the file name and the title carry the same date even if midnight passes
    // meanwhile.
    const QDate today = core::today();
    const QString archivePath = TemplateArchivePath(dataFolder_, current + 1, today);
    pbP = 0;
    const bool ok = WriteTemplateArchive(dataFolder_, lbSablonas, archivePath,
                                         TemplateArchiveTitle(cbSablonai[current], today));
    if (!ok) {
        core::ShowMessageBox(0, QStringLiteral("Klaida kuriant archyvą!"));
        return false;
    }
    // Reached only on success; after a failure pbP stays 0 and lastArchive keeps the earlier path.
    pbP = 100;
    lastArchive = archivePath;
    return true;
}

}  // namespace maintenance
