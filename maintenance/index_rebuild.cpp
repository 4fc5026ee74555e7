/*
 * Drops and remakes the indexes of a data folder as the structure definition describes them, and
 * fills a new database with its users and default records. RunIndexRebuildCommand refuses while
 * windows are open, runs RebuildIndexes, then packs the folder and clears blank first records.
 * RebuildIndexes walks the FILES entries and gives each table, or each member of a wildcard
 * family, to CreateTableIndexes. An engine refusal of one index is shown and passed over, while a
 * damaged definition is thrown and ends the rebuild. CreateDefaultUsers and LoadDefaultRecords
 * stand apart and write records into existing tables.
 */
#include "maintenance/index_rebuild.h"

#include "core/app_paths.h"
#include "core/database_open.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/record_helpers.h"
#include "core/password_hash.h"
#include "core/prompter.h"
#include "maintenance/database_creation.h"
#include "maintenance/structure_file.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp1257.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace maintenance {
namespace {

// Read by RebuildIndexes alone; the pack in RunIndexRebuildCommand takes its hold whatever the
// value.
bool g_busyTableCheckOff = false;

void showRebuildError(const QString &text) { core::ShowErrorByCode(0, text); }

QStringList fieldList(const QString &text) {
    QStringList out;
    for (const QString &f : text.split(u';', Qt::SkipEmptyParts)) {
        const QString t = f.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

// The merged copy opened here is deleted when the rebuild leaves.
struct OwnedStructure {
    std::unique_ptr<ini::IniFile> file;
    QString mergedPath;
    // The ini object goes first, so nothing still uses the file when it is deleted. The path stays
    // empty when the caller gave its own structure, and then nothing is deleted.
    ~OwnedStructure() {
        file.reset();
        if (!mergedPath.isEmpty()) QFile::remove(mergedPath);
    }
};

// Tables of the folder that match a wildcard entry, with the '.' where the
// entry has it.
QStringList familyMembers(const QString &folder, const QString &entry) {
    QStringList out;
    // For "atask?.db" the dot is at 6, so "atask1.db" belongs to the family and "atask12.db", with
    // its dot at 7, does not.
    const qsizetype dot = entry.indexOf(u'.');
    for (const QString &t : db::Folder::listTables(folder, entry))
        if (t.indexOf(u'.') == dot) out << t;
    return out;
}

}  // namespace

// NumberedValues accepts a key only in this spelling, so a change here changes which keys of the
// definition are found.
QString TwoDigitNumber(int n) {
    return n >= 0 && n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n);
}

bool busyTableCheckOff() { return g_busyTableCheckOff; }
void setBusyTableCheckOff(bool off) { g_busyTableCheckOff = off; }

void CreateTableIndexes(const QString &folder, const QString &fileName, const QString &section,
                        const ini::IniFile &structure) {
    if (!isPlainFileName(fileName) || !db::Folder::tableExists(folder, fileName)) return;
    const int count = structure.readInteger(section, "INDEXCOUNT", 0);
    if (count <= 0) return;

    const QString damaged = DamagedIndexKey(structure, section);
    if (!damaged.isEmpty()) throw DamagedStructureError(damagedTableText(fileName, damaged));

    if (structure.valueExists(section, "PRIMARY")) {
        const QString list = structure.readString(section, "PRIMARY");
        db::IndexDef index;
        index.name = list;
        index.fields = fieldList(list);
        index.primary = true;
        index.unique = true;
        try {
            db::Folder::addIndex(folder, fileName, index);
        } catch (const db::DbError &) {
            showRebuildError(QStringLiteral("Negaliu sukurti failo \"%1\" pagrindinio indekso \"%2\".")
                          .arg(fileName, list));
        }
    }
    // INDEXCOUNT counts the primary index too: with 3 the keys are SECONDARY01 and SECONDARY02,
    // and with 1 there are none.
    for (const NumberedValue &v : NumberedValues(structure, section, "SECONDARY", count - 1)) {
        const QString &value = v.value;
        // The last comma parts name and fields: "Data,Data;Nr" gives the index Data over Data and
        // Nr, and a comma further left stays in the name.
        const qsizetype comma = value.lastIndexOf(u',');
        db::IndexDef index;
        index.name = (comma < 0 ? value : value.left(comma)).trimmed();
        index.fields = fieldList(comma < 0 ? QString() : value.mid(comma + 1));
        index.caseInsensitive = true;
        try {
            if (index.name.isEmpty() || index.fields.isEmpty())
                throw db::DbError(db::ErrorCode::BadArgument, value);
            db::Folder::addIndex(folder, fileName, index);
        } catch (const db::DbError &) {
            showRebuildError(QStringLiteral("Negaliu sukurti failo \"%1\" indekso \"%2\".")
                          .arg(fileName, value));
        }
    }
}

void DeleteIndexFiles(const QString &folder) { db::Folder::dropAllIndexesInFolder(folder); }

bool RebuildIndexes(const QString &dataFolder, const ini::IniFile *structure,
                    RebuildProgress *progress) {
    RebuildProgress none;
    RebuildProgress &p = progress ? *progress : none;
    p.gauge(0, 100);
    core::CloseCachedLookupTables();

    // Every table stays held from the busy check to the end, so that no
    // workstation opens one while its indexes are rebuilt.
    db::FolderHold hold;
    if (!g_busyTableCheckOff) {
        p.step(QStringLiteral("Tikriname ar niekas daugiau nedirba..."));
        QString busy;
        if (!hold.acquire(dataFolder, &busy)) {
            p.step(QString());
            core::ShowMessageBox(0, QStringLiteral("Su duomenų baze dirba kitos programos, indeksų "
                                                   "atstatymo daryti negalima. Užimta lentelė %1.")
                                        .arg(busy.toUpper()));
            p.finished();
            return false;
        }
    }

    // Declared outside the try because `structure` may point into it; its destructor deletes the
    // merged copy on every way out, an exception included.
    OwnedStructure owned;
    bool cancelled = false;
    try {
        p.step(QStringLiteral("Paruošiame struktūros failus ..."));
        if (!structure) {
            owned.file = OpenStructureFile(&owned.mergedPath);
            structure = owned.file.get();
        }
        // A definition cut short would leave tables without indexes: it is
        // refused while the indexes are still there.
        CheckStructureFile(*structure);

        // Drops and creations are one transaction: a cancel or an error
        // leaves every index as it was. Each index is a savepoint of its own
        // (a refused one is reported and the next one tried).
        db::Transaction tx;
        p.step(QStringLiteral("Pašaliname esančius indeksų failus... "));
        p.gauge(0, 100);
        DeleteIndexFiles(dataFolder);
        p.showCancel(true);

        const int count = structure->readInteger("FILES", "FILESCOUNT", 0);
        for (const NumberedValue &e : NumberedValues(*structure, "FILES", "FILE", count)) {
            if (cancelled) break;
            const int n = e.number;
            const QString &entry = e.value;
            // The merge writes <ERROR> for a FILES number missing below the count, so there is no
            // section to build from.
            if (entry == "<ERROR>") continue;
            if (entry.contains(u'?')) {
                // The members share the one section named by the pattern, so the entry, not the
                // file name, is passed as the section.
                for (const QString &file : familyMembers(dataFolder, entry)) {
                    p.step("Kuriame indeksus failui " + file.toLower() + "...");
                    CreateTableIndexes(dataFolder, file, entry, *structure);
                    p.processEvents();
                    // Leaves only the family's loop; the test after it asks again and sets
                    // `cancelled`, so cancelRequested must go on returning true once it has.
                    if (p.cancelRequested()) break;
                }
            } else {
                p.step("Kuriame indeksus failui " + entry.toLower() + "...");
                p.processEvents();
                CreateTableIndexes(dataFolder, entry, entry, *structure);
            }
            // Asked after each entry, the last one too, so a cancel during the final table still
            // rolls everything back.
            if (p.cancelRequested()) {
                p.gauge(0, count);
                cancelled = true;
            } else {
                p.gauge(n, count);
            }
        }
        if (cancelled)
            tx.rollback();
        else
            tx.commit();
    } catch (const DamagedStructureError &e) {
        // A damaged definition is reported here and ends in false; the waiting window is told to
        // finish before the message is shown. Other errors take the branch below and reach the
        // caller.
        p.step(QString());
        p.showCancel(false);
        p.finished();
        showRebuildError(e.text());
        return false;
    } catch (...) {
        // The window stays until "Nutraukti" closes it.
        p.failed();
        throw;
    }

    p.step(QString());
    if (!cancelled) p.step(QStringLiteral("Indeksai sukurti."));
    p.showCancel(false);
    p.finished();
    return !cancelled;
}

void RemoveBlankFirstRecord(const QString &dataFolder, const QString &tableName) {
    if (!db::Folder::tableExists(dataFolder, tableName)) return;
    db::Table table(dataFolder, tableName);
    table.open();
    table.setIndex(QString());
    table.first();
    // The tests run in this order to keep an empty table, or one with no fields, from being read.
    // At most one record goes per call, even when more blank ones follow.
    if (!table.eof() && table.fieldCount() > 0 && table.fieldByPos(0).isNull()) table.remove();
    table.close();
}

namespace {

void reportTableFailure(const QString &table, const std::exception &e) {
    core::ShowErrorByCode(0, table + ": " + core::translatedExceptionText(e));
}

}  // namespace

bool RunIndexRebuildCommand(const QString &dataFolder, bool childWindowOpen,
                            RebuildProgress *progress) {
    if (childWindowOpen) {
        core::ShowErrorByCode(0, QStringLiteral("Prieš indeksų atkūrimą uždarykite visus langus !"));
        return false;
    }
    // A cancel gives false as well, so the folder is then neither packed nor searched for blank
    // records.
    if (!RebuildIndexes(dataFolder, nullptr, progress)) return false;

    // One pack of the whole catalog; a table in use is named.
    {
        // RebuildIndexes let go of its hold when it returned, so another program may have taken a
        // table since; the pack takes a hold of its own. It ends with this block, before the
        // tables below are opened one by one.
        db::FolderHold hold;
        QString busy;
        if (!hold.acquire(dataFolder, &busy)) {
            reportTableFailure(busy, db::DbError(db::ErrorCode::TableBusy, busy));
        } else {
            try {
                core::PackAllTables(dataFolder);
            } catch (const db::DbError &e) {
                reportTableFailure(db::Folder::catalogFileName(), e);
            }
        }
    }
    for (const char *table :
         {"Kainos.db", "Kainrst.db", "PirkTiek.db", "Prekes.db", "Lentyna.db", "Mokejim.db"}) {
        // One table's engine error does not keep the others from being handled, and neither it nor
        // a failed pack changes the result.
        try {
            RemoveBlankFirstRecord(dataFolder, QString::fromLatin1(table));
        } catch (const db::DbError &e) {
            reportTableFailure(QString::fromLatin1(table), e);
        }
    }
    core::ShowErrorByCode(0, QStringLiteral("Indeksų atkūrimas baigtas..."), core::MessageKind::Information);
    return true;
}

void CreateDefaultUsers(const QString &dataFolder) {
    const QString path = findProgramFile(kDefaultsFileName);
    if (!QFile::exists(path)) throw StructureFileError(missingStructureFileText(kDefaultsFileName));
    const ini::IniFile defaults(path);
    // Both users are read first, so that a faulty file writes neither. No
    // built-in fall-back: a database is not made without its users.
    QString names[2];
    // Slot n - 1 belongs to user n: USER1NAME goes to names[0].
    QString passwords[2];
    for (int n = 1; n <= 2; ++n) {
        const QString prefix = "USER" + QString::number(n);
        names[n - 1] = defaults.readString("DEFAULTUSERS", prefix + "NAME");
        passwords[n - 1] = defaults.readString("DEFAULTUSERS", prefix + "PASSWORD");
        if (names[n - 1].isEmpty() || passwords[n - 1].isEmpty())
            throw StructureFileError(QStringLiteral("Faile \"%1\" nėra numatytojo vartotojo %2.")
                                         .arg(QString::fromLatin1(kDefaultsFileName), prefix));
    }

    db::Table users(dataFolder, "Secure.db");
    users.open();
    const QString rights(80, u'1');
    for (int n = 1; n <= 2; ++n) {
        users.insert();
        users.field("UserID").setAsInteger(n);
        users.field("UserName").setAsString(names[n - 1]);
        users.field("Password").setAsString(core::hashPassword(passwords[n - 1]));
        users.field("UserMode").setAsInteger(n == 1 ? 0 : 1);
        users.field("AccessLevel").setAsInteger(127);
        for (int m = 1; m <= 7; ++m) users.field("M" + QString::number(m)).setAsString(rights);
        users.field("IsOn").setAsBoolean(false);
        users.post();
    }
    users.close();
}

namespace {

// A record of the defaults file the engine refused, as the damaged
// structure files are reported: the file, the table, the line and why.
[[noreturn]] void refuseDefaultRecord(const QString &file, const QString &table, qsizetype line,
                                      const db::DbError &e) {
    QString why;
    switch (e.code()) {
    case db::ErrorCode::ConvertError: why = QStringLiteral("netinkama lauko reikšmė"); break;
    case db::ErrorCode::KeyViolation: why = QStringLiteral("toks raktas jau yra"); break;
    case db::ErrorCode::RequiredField: why = QStringLiteral("neužpildytas privalomas laukas"); break;
    case db::ErrorCode::NoSuchTable:
    case db::ErrorCode::BadArgument: why = QStringLiteral("tokio failo nėra"); break;
    default: throw e;  // not the file's fault (a full disk, a lock): as the engine says it
    }
    throw DamagedStructureError(QStringLiteral("Duomenų struktūros faile \"%1\" sugadintas failo \"%2\" įrašas "
                                               "(eilutė %3: %4).")
                                    .arg(file, table)
                                    .arg(line)
                                    .arg(why));
}

}  // namespace

// The text is read line by line: a table's name, then its records, one field per line in field
// order, each closed by ###E, and ###B after the last. The lines "Prekes.db", "A1", "", "Pen",
// "###E", "###B" make one record whose first field is A1 and third Pen; the second is not set.
void LoadDefaultRecords(const QString &dataFolder, const QString &filePath) {
    QFile file(filePath);
    const QString fileName = QFileInfo(filePath).fileName();
    if (!file.open(QIODevice::ReadOnly))
        throw StructureFileError(missingStructureFileText(fileName));
    QStringList lines = text::decodeUtf8OrCp1257(file.readAll()).split(u'\n');
    for (QString &l : lines) {
        if (l.endsWith(u'\r')) l.chop(1);
        l.truncate(255);
    }
    // The newline at the end of the file leaves one empty string after the split. Where the last
    // block has no ###B, it would be read as one more record with nothing in it.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();

    qsizetype pos = 0;
    auto atEnd = [&] { return pos >= lines.size(); };
    while (!atEnd()) {
        const QString name = lines.at(pos++).trimmed();
        if (name.isEmpty()) continue;  // blank lines between blocks
        if (!isPlainFileName(name)) refuseFileName(name);
        const qsizetype nameLine = pos;
        try {
            db::Folder::emptyTable(dataFolder, name);
        } catch (const db::DbError &e) {
            refuseDefaultRecord(fileName, name, nameLine, e);
        }
        db::Table table(dataFolder, name);
        table.open();
        const int fields = table.fieldCount();
        while (!atEnd()) {
            QString line = lines.at(pos++);
            if (line.trimmed() == "###B") break;  // the block ends where a record would begin
            const qsizetype recordLine = pos;
            try {
                table.insert();
                int index = 0;
                for (;;) {
                    // Only ###E counts inside a record; a ###B here would be taken as a field's
                    // value.
                    if (line.trimmed() == "###E") break;
                    // An empty line leaves its field unset but still uses up a position, and lines
                    // beyond the table's last field are ignored.
                    if (index < fields && !line.isEmpty()) table.fieldByPos(index).setAsString(line);
                    ++index;
                    if (atEnd()) break;
                    line = lines.at(pos++);
                }
                table.post();
            } catch (const db::DbError &e) {
                refuseDefaultRecord(fileName, name, e.code() == db::ErrorCode::ConvertError ? pos : recordLine, e);
            }
        }
        table.close();
    }
}

}  // namespace maintenance
