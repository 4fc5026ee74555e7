/*
 * Brings a data folder into line with the structure definition. run() makes the checks, holds the
 * folder and walks the FILES entries; UpdateTable() builds each table of the wrong shape anew in a
 * sibling ".new" folder and fills it from the old one. swap() then snapshots the data folder to
 * ".old" and, in one transaction, moves the new tables in, drops the unlisted ones and runs the
 * scripts. A Run object carries the paths, versions and table lists from step to step. The tables
 * of the data folder are not altered before that transaction, so a cancel or a database error
 * leaves them as they were.
 */
#include "maintenance/database_update.h"

#include "core/database_open.h"
#include "core/error_messages.h"
#include "core/record_helpers.h"
#include "maintenance/database_creation.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/return_terms.h"
#include "maintenance/structure_file.h"
#include "platform/db/folder.h"
#include "platform/db/index_shape.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/files/removal.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace maintenance {
namespace {

// "A; b" and "A;B" name the same fields.
QString normalizedFieldList(const QString &list) {
    // Order is kept, because it matters in an index: "Kodas; data;;" gives "KODAS;DATA", which
    // differs from "DATA;KODAS". Empty pieces drop out.
    QStringList out;
    for (const QString &f : list.split(u';', Qt::SkipEmptyParts)) {
        const QString t = f.trimmed();
        if (!t.isEmpty()) out << t.toUpper();
    }
    return out.join(u';');
}

// Tables of the folder that match a wildcard entry, with the '.' where the
// entry has it.
QStringList updateFamilyMembers(const QString &folder, const QString &entry) {
    QStringList out;
    // For the entry "atask?.db" the '.' is at position 6, so "ataskA.db" belongs to the family,
    // while a name such as "ataskAB.db", with its '.' at 7, is left out.
    const qsizetype dot = entry.indexOf(u'.');
    for (const QString &t : db::Folder::listTables(folder, entry))
        if (t.indexOf(u'.') == dot) out << t;
    return out;
}

// Every file of a folder (not beyond it), then the folder itself.
void removeFolderAndFiles(const QString &folder) {
    // A failed release is only logged and the removal is still tried. Nothing is returned, so
    // callers test with folderExists() whether the folder is really gone.
    try {
        db::Folder::release(folder);
    } catch (const db::DbError &e) {
        qWarning("Releasing %s: %s", qPrintable(folder), e.what());
    }
    files::RemoveTree(folder, files::Reach::FilesOnly);
}

// A plain file of that name gives false, so a folder that could not be made because of one is
// noticed too.
bool folderExists(const QString &folder) { return QFileInfo(folder).isDir(); }

// Versija of the first record of imone.db, trimmed and in capitals; empty
// when the table or the field is missing.
QString storedVersion(const QString &dataFolder) {
    if (!db::Folder::tableExists(dataFolder, "imone.db")) return QString();
    db::Table imone(dataFolder, "imone.db");
    imone.open(db::OpenMode::ReadOnly);
    QString version;
    if (imone.hasField("Versija")) {
        imone.first();
        // A table without records leaves the version empty as well. Trimming and capitals match
        // what run() does to the definition's version, so the two can be compared.
        if (!imone.eof()) version = imone.field("Versija").asString().trimmed().toUpper();
    }
    imone.close();
    return version;
}

}  // namespace

// Compares the real table with its section: counts first, then each field by name, then the
// indexes. The order of the fields does not matter. A FIELDnn, PRIMARY or SECONDARYnn missing from
// the definition is only passed to notice, which may be empty, and does not by itself ask for a
// rebuild.
bool TableNeedsRestructure(const db::TableDef &table, const QString &section,
                           const ini::IniFile &structure,
                           const std::function<void(const QString &)> &notice) {
    auto note = [&](const QString &text) {
        if (notice) notice(text);
    };
    const int fieldCount = structure.readInteger(section, "FIELDSCOUNT", 0);
    // The loop below looks only from the definition to the table, so this count is what reveals a
    // surplus field: two fields defined against three in the table means a rebuild.
    if (fieldCount != table.fields.size()) return true;
    // Keyed by number so that a gap in the numbering shows up as a missing FIELDnn and does not
    // shift the later fields.
    QMap<int, QString> fields;
    for (const NumberedValue &v : NumberedValues(structure, section, "FIELD", fieldCount))
        fields.insert(v.number, v.value);
    for (int n = 1; n <= fieldCount; ++n) {
        if (!fields.contains(n)) {
            note("Nėra lauko FIELD" + TwoDigitNumber(n));
            continue;
        }
        const FieldDefinition f = ParseFieldDefinition(fields.value(n));
        const int pos = table.fieldIndex(f.name);
        if (pos < 0) return true;
        const db::FieldDef &have = table.fields.at(pos);
        if (!f.typeKnown || have.type != f.type) return true;
        // Size is compared for Alpha alone; a different size on a field of another type does not
        // cause a rebuild.
        if (f.type == db::FieldType::Alpha && have.size != f.size) return true;
        if (have.required != f.required) return true;
    }

    const int indexCount = structure.readInteger(section, "INDEXCOUNT", 0);
    if (indexCount != table.indexes.size()) return true;
    // The counts are equal here, so this means no indexes on either side. It also keeps first()
    // below from being called on an empty list.
    if (indexCount < 1) return false;
    // The first index in the table's list is taken as the primary one.
    if (!structure.valueExists(section, "PRIMARY")) {
        note(QStringLiteral("Nėra pagrindinio indekso."));
    } else if (normalizedFieldList(structure.readString(section, "PRIMARY")) !=
               normalizedFieldList(table.indexes.first().fields.join(u';'))) {
        return true;
    }
    // INDEXCOUNT includes the primary index, so the secondaries run from 1 to INDEXCOUNT - 1: a
    // count of 3 means SECONDARY01 and SECONDARY02.
    for (int n = 1; n < indexCount; ++n) {
        const QString key = "SECONDARY" + TwoDigitNumber(n);
        if (!structure.valueExists(section, key)) {
            note("Nėra indekso " + key);
            continue;
        }
        const QString value = structure.readString(section, key);
        // The value is the index name, a comma, then the fields: "Pagal,Kodas;Data" gives the name
        // "Pagal" and the list "Kodas;Data". Without a comma the whole value is the name and the
        // list is empty. The name must match exactly, capitals and spaces included, unlike the
        // field list.
        const qsizetype comma = value.indexOf(u',');
        const QString name = comma < 0 ? value : value.left(comma);
        const QString list = comma < 0 ? QString() : value.mid(comma + 1);
        const db::IndexDef *found = nullptr;
        for (const db::IndexDef &i : table.indexes)
            if (i.name == name) found = &i;
        if (!found || normalizedFieldList(found->fields.join(u';')) != normalizedFieldList(list))
            return true;
    }
    return false;
}

// Minutes are not carried into hours: 125 seconds gives 02:05 and 3725 gives 62:05. A negative
// duration counts as zero.
QString UpdateDurationText(int seconds) {
    const int s = seconds < 0 ? 0 : seconds;
    return QStringLiteral("Atnaujinimo trukmė ") + TwoDigitNumber(s / 60) + u':' +
           TwoDigitNumber(s % 60);
}

// The state of one run() call, living on its stack and handed to UpdateTable(),
// remakeOutdatedIndexes() and swap(). The destructor lets go of the definition before deleting the
// merged file it was opened with, on whichever path run() ends.
struct DatabaseUpdate::Run {
    std::unique_ptr<ini::IniFile> structure;
    QString merged;
    // Every table of the data folder, from the busy check to the end of the swap.
    db::FolderHold hold;
    // The two folders are full paths; the three names below are capitalised forms used only in
    // messages.
    QString newFolder, oldFolder;
    QString name, newName, oldName;
    QString version;
    QString fromVersion;       // the database's before the update
    QStringList entries;       // as the definition spells them
    QStringList entriesLower;  // for MatchesTableList
    // Holds rebuilt tables and those created for the first time alike; swap() moves each of them.
    // The unchanged ones count only towards the progress total.
    QStringList changed;       // table names built in the new folder
    QStringList unchanged;
    // Indexes of unchanged tables made in an older shape: made again in the
    // swap's transaction.
    QList<db::IndexRef> outdated;

    ~Run() {
        structure.reset();
        if (!merged.isEmpty()) QFile::remove(merged);
    }
};

DatabaseUpdate::DatabaseUpdate(const QString &dataFolder, UpdateView *view)
    : dataFolder_(dataFolder), view_(view) {}

DatabaseUpdate::~DatabaseUpdate() = default;

// The line is stored before the view is told, so log_ is complete even when there is no view.
void DatabaseUpdate::LogUpdateLine(LogColour colour, const QString &text, bool bold) {
    log_.append(LogLine{colour, bold, text});
    if (view_) view_->lineLogged(log_.last());
}

// Handles one FILES entry, either a table name or a '?' pattern whose tables all share the section
// named by the entry. A table of the right shape is just noted; another is created in the new
// folder, filled, then indexed. The original stays in place until swap().
bool DatabaseUpdate::UpdateTable(Run &r, const QString &entry) {
    const QString data = dataFolder_;
    auto black = [this](const QString &t, bool bold = false) {
        LogUpdateLine(LogColour::Black, t, bold);
    };
    auto notice = [this](const QString &t) { LogUpdateLine(LogColour::Green, t); };
    const bool family = entry.contains(u'?');
    const QStringList files =
        family ? updateFamilyMembers(data, entry) : db::Folder::listTables(data, entry);
    for (const QString &file : files) {
        const db::TableDef def = db::Folder::tableDef(data, file);
        if (!TableNeedsRestructure(def, entry, *r.structure, notice)) {
            r.unchanged << file;
            // Asked only for tables that stay: a rebuilt table gets its indexes from
            // CreateTableIndexes() below.
            r.outdated += db::outdatedIndexes(data, file);
            continue;
        }
        black(QString());
        black(file, true);
        r.changed << file;
        black(QStringLiteral("Kuriame lentelę..."));
        CreateTableFromDefinition(r.newFolder, file, entry, *r.structure);
        black(QStringLiteral("Kopijuojame įrašus..."));
        // A value that does not fit its new field does not stop the copy. It is logged in red with
        // the record's key, the field and the old value, and whether it was shortened or left
        // behind.
        db::Folder::appendRecordsByName(
            data, file, r.newFolder, file, [this, &file](const db::ValueLoss &loss) {
                LogUpdateLine(LogColour::Red,
                              QStringLiteral("Lentelė %1, įrašas %2, laukas %3: reikšmė \"%4\" %5")
                                  .arg(file, loss.key, loss.field, loss.oldValue,
                                       loss.cut ? QStringLiteral("sutrumpinta.")
                                                : QStringLiteral("neperkelta.")));
            });
        black(QStringLiteral("Atstatome indeksus..."));
        CreateTableIndexes(r.newFolder, file, entry, *r.structure);
        black(QStringLiteral("OK"));
    }
    // A plain name without a table becomes a new, empty one, listed as changed so that swap()
    // moves it in. A pattern without members creates nothing, since it does not name one
    // particular table.
    if (files.isEmpty() && !family) {
        r.changed << entry;
        black(QString());
        black(entry, true);
        black(QStringLiteral("Kuriame naują lentelę..."));
        CreateTableFromDefinition(r.newFolder, entry, entry, *r.structure);
        black(QStringLiteral("Sukuriame indeksus..."));
        CreateTableIndexes(r.newFolder, entry, entry, *r.structure);
        black(QStringLiteral("OK"));
    }
    return true;
}

// Indexes that an earlier build made without the key columns their
// definition holds now (a walk in their order then reads each row from the
// table) are made again, inside the swap's transaction: a cancel between two
// of them rolls back and leaves the folder as it was.
bool DatabaseUpdate::remakeOutdatedIndexes(Run &r) {
    // Besides saving work, this keeps the closing "OK" from being logged with no table above it.
    if (r.outdated.isEmpty()) return true;
    auto black = [this](const QString &t, bool bold = false) {
        LogUpdateLine(LogColour::Black, t, bold);
    };
    if (view_) {
        view_->currentCaption(QStringLiteral("Atstatomas indeksas: "));
        view_->progress(0, int(r.outdated.size()));
    }
    QString table;
    int done = 0;
    for (const db::IndexRef &ix : r.outdated) {
        // UpdateTable() adds the indexes table by table, so those of one table are neighbours and
        // a new name means the previous table is finished. The last table gets its "OK" after the
        // loop.
        if (ix.table != table) {
            if (!table.isEmpty()) black(QStringLiteral("OK"));
            table = ix.table;
            black(QString());
            black(table, true);
            black(QStringLiteral("Atstatome indeksus..."));
        }
        if (view_) view_->currentTable(table + u' ' + ix.index);
        if (swapStep) swapStep(table);
        db::remakeIndex(dataFolder_, ix.table, ix.index);
        if (view_) {
            view_->progress(++done, int(r.outdated.size()));
            view_->processEvents();
        }
        // Tested after the view has processed its events, so a cancel that arrives there takes
        // effect before the next index. One that arrives after the last index still counts.
        if (cancel_) return false;
    }
    black(QStringLiteral("OK"));
    return true;
}

// Replaces the old tables with the new ones. The order matters: snapshot first, then the index
// work that can still be cancelled, then moves, drops, the version and the scripts, and the commit
// last. Nothing from the moves onward looks at cancel_.
DatabaseUpdate::Result DatabaseUpdate::swap(Run &r) {
    auto black = [this](const QString &t) { LogUpdateLine(LogColour::Black, t); };
    // swapStep, when set, is told the table's name just before that table is moved, dropped or
    // given its version.
    auto step = [this](const QString &table) {
        if (swapStep) swapStep(table);
    };
    if (view_) view_->currentCaption(QStringLiteral("Kopijuojamas failas: "));
    black("Senieji duomenys perkeliami iš katalogo " + r.name + " į katalogą " + r.oldName +
          " ...");
    const int tables = int(r.changed.size() + r.unchanged.size());
    if (view_) view_->progress(0, tables);
    // NAME.OLD gets every table as it was, committed and consistent.
    db::Folder::snapshot(dataFolder_, r.oldFolder + u'/' + db::Folder::catalogFileName());
    if (view_) {
        view_->progress(tables, tables);
        view_->processEvents();
    }

    // Declared outside the try block because the closing messages and the result depend on it
    // after the commit.
    QList<ScriptFailure> failures;
    try {
        db::Transaction tx;
        if (!remakeOutdatedIndexes(r)) {
            tx.rollback();
            LogUpdateLine(LogColour::Red, QStringLiteral("Atnaujinimas nutrauktas vartotojo noru"));
            LogUpdateLine(LogColour::Red, "Kataloge " + r.name + " duomenys nepakeisti.");
            return Result::Cancelled;
        }
        black("Naujieji duomenys perkeliami iš katalogo " + r.newName + " į katalogą " + r.name +
              " ...");
        int done = 0;
        for (const QString &table : r.changed) {
            if (view_) view_->currentTable(table);
            step(table);
            // Moved, not copied: the statements below name tables without a
            // folder, and NAME.NEW must hold none of the same name then.
            db::Folder::moveTable(r.newFolder, table, dataFolder_);
            if (view_) view_->progress(++done, int(r.changed.size()));
        }
        black(QStringLiteral("Perkeliame nebereikalingus failus ..."));
        // Drops the tables that no entry names or matches, ignoring case. Their copies remain in
        // the snapshot taken above.
        for (const QString &table : db::Folder::listTables(dataFolder_, "*.db")) {
            if (MatchesTableList(r.entriesLower, table.toLower())) continue;
            step(table);
            db::Folder::dropTable(dataFolder_, table);
        }
        // Looked up after the moves, since imone.db itself may just have been replaced. In an
        // empty table min(_rid) is NULL and matches no row, so nothing is written.
        if (!r.version.isEmpty() && db::Folder::tableExists(dataFolder_, "imone.db") &&
            db::Folder::tableDef(dataFolder_, "imone.db").fieldIndex("Versija") >= 0) {
            step(QStringLiteral("imone.db"));
            db::Query q(dataFolder_);
            const QString imone = db::Folder::sqlName(dataFolder_, "imone.db");
            q.prepare("UPDATE " + imone + " SET Versija = :v WHERE _rid = (SELECT min(_rid) FROM " +
                      imone + ")");
            q.bind("v", r.version);
            q.exec();
        }
        black(QStringLiteral("Įrašome pradinius duomenis ..."));
        // Script failures come back as a list and do not undo the update: they are logged, the
        // transaction is still committed, and the result becomes DoneWithErrors. A DbError, by
        // contrast, skips the commit and ends in Failed.
        failures = RunStructureScripts(*r.structure, "UPDATERECORDS", dataFolder_);
        failures += RunVersionScripts(*r.structure, r.fromVersion, dataFolder_);
        for (const ScriptFailure &f : failures)
            LogUpdateLine(LogColour::Red, f.section + ", " + f.line + ": " + f.error);
        // Decided by the version the data had before the update; Versija in the table already
        // holds the new one at this point.
        if (core::databaseUpdateNeeded(QString::fromLatin1(kReturnTermsVersion), r.fromVersion))
            for (const QString &line : MoveReturnsOntoAReturnTerm(dataFolder_)) black(line);
        black(QString());
        tx.commit();
    } catch (const db::DbError &e) {
        LogUpdateLine(LogColour::Red, "Atnaujinimas nutrauktas. Kataloge " + r.name +
                                          " duomenys nepakeisti: " +
                                          core::translatedExceptionText(e));
        return Result::Failed;
    }

    // The hold has to last until the commit; what follows no longer touches the data folder.
    r.hold.release();
    // A folder that cannot be removed does not spoil the result. The success line is just left
    // out, and the next run() tries again before it starts.
    removeFolderAndFiles(r.newFolder);
    if (!folderExists(r.newFolder)) black("Ištrinamas katalogas " + r.newName);

    black("Kataloge " + r.name + " yra atnaujinti duomenys,");
    black("o kataloge " + r.oldName + " palikti nepakeisti duomenys,");
    black(QStringLiteral("t.y. tokie, kokie buvo prieš atnaujinimą"));
    black(QStringLiteral("Jei jie jums nereikalingi galite ištrinti"));
    black(QString());
    if (failures.isEmpty()) {
        black(QStringLiteral("Atnaujinimas sėkmingai baigtas"));
        return Result::Done;
    }
    LogUpdateLine(LogColour::Red, QStringLiteral("Atnaujinimas baigtas su klaidomis"));
    return Result::DoneWithErrors;
}

// Runs the whole update. The checks that return Refused come before any table is built; after
// them, a StructureFileError or DbError is logged and gives Failed. The outcome is returned and
// the lines remain in log_.
DatabaseUpdate::Result DatabaseUpdate::run() {
    log_.clear();
    // Clears a cancel left from an earlier run, which would otherwise stop this one after its
    // first table.
    cancel_ = false;
    Run r;
    // Resets the view and running_ on each way out, including refusals that come before
    // running(true). Declared after r, it is destroyed first, so the view is told before Run's own
    // clean-up.
    struct Cleanup {
        DatabaseUpdate *u;
        ~Cleanup() {
            u->running_ = false;
            if (u->view_) {
                u->view_->currentTable(QString());
                u->view_->progress(0, 1);
                u->view_->running(false);
            }
        }
    } cleanup{this};
    auto red = [this](const QString &t) { LogUpdateLine(LogColour::Red, t); };
    auto black = [this](const QString &t) { LogUpdateLine(LogColour::Black, t); };

    const QString ddf = findProgramFile(kStructureFileName);
    if (!QFileInfo(ddf).isFile()) {
        red(QStringLiteral("Atnaujinimas neįmanomas. Nerastas atnaujinimo failas \"%1\"")
                .arg(QString::fromLatin1(kStructureFileName)));
        return Result::Refused;
    }
    {
        const ini::IniFile definition(ddf);
        // Tested before any folder is removed or made, so a missing script costs the user nothing.
        const QString missing = FindMissingScript(definition);
        if (!missing.isEmpty()) {
            black("Atnaujinimas nutrauktas. Nėra duomenų struktūros failo " + missing);
            return Result::Refused;
        }
        r.version = definition.readString("DDF_VERSION", "DDFVERSION").trimmed().toUpper();
    }
    // Must be read before swap() writes the new Versija, because the version scripts and the
    // return terms step depend on the old value.
    r.fromVersion = storedVersion(dataFolder_);

    // With a trailing separator, "firma/" would give "firma/.new", a folder inside the data
    // folder, where "firma.new" beside it is wanted. The size test keeps a lone "/" from becoming
    // empty.
    QString data = dataFolder_;
    while (data.size() > 1 && (data.endsWith(u'/') || data.endsWith(u'\\'))) data.chop(1);
    r.newFolder = data + QStringLiteral(".new");
    r.oldFolder = data + QStringLiteral(".old");
    r.name = core::databaseNameOf(data).toUpper();
    r.newName = r.name + QStringLiteral(".NEW");
    r.oldName = r.name + QStringLiteral(".OLD");

    // Leftovers of a cancelled or failed run have to go: CreateTableFromDefinition() leaves an
    // existing table as it is, so a stale one would be taken for the new one.
    if (folderExists(r.newFolder)) removeFolderAndFiles(r.newFolder);
    if (folderExists(r.newFolder)) {
        red("Atnaujinimas nutrauktas. Uždarykite programą ir pašalinkite katalogą " + r.newName);
        return Result::Refused;
    }

    if (r.version.isEmpty())
        LogUpdateLine(LogColour::Green, QStringLiteral("Update32.ddf_ faile nėra versijos numerio."));

    if (folderExists(r.oldFolder)) {
        // An earlier backup is deleted only when the definition's version calls for an update of
        // this database. After a cancelled or failed run Versija is unchanged, so the answer is
        // the same as before and the update can be repeated.
        if (core::databaseUpdateNeeded(r.version, storedVersion(dataFolder_))) {
            black("Trinami duomenys kataloge " + r.oldName + " ...");
            removeFolderAndFiles(r.oldFolder);
            black("Trinamas katalogas " + r.oldName + " ...");
        }
        // True in two cases: the backup was kept on purpose, or it could not be removed. Both
        // refuse the run.
        if (folderExists(r.oldFolder)) {
            red(QStringLiteral("Duomenų bazės atnaujinti nebereikia."));
            red(QStringLiteral("Jei vis tiek norite atnaujinti, uždarykite programą"));
            red("ir pašalinkite katalogą " + QDir::toNativeSeparators(r.oldFolder));
            red(QStringLiteral("Prieš šalindami įsitikinkite, ar ten nėra jums reikalingų duomenų!"));
            return Result::Refused;
        }
    }

    black(QStringLiteral("Tikriname ar niekas daugiau nedirba su duomenų baze..."));
    black(QString());
    // This program's own cached look-up tables would make it look busy.
    core::CloseCachedLookupTables();
    QString busy;
    // Taken before the first record is copied and kept through the swap; otherwise a record that
    // another user added to a table after its copying would be missing from the rebuilt one.
    if (!r.hold.acquire(dataFolder_, &busy)) {
        red("Su duomenų baze dirba kitos programos, duomenų atnaujinimo daryti negalima. Užimta "
            "lentelė " +
            busy.toUpper() + ".");
        return Result::Refused;
    }

    // Both folders are made before any copying, so a place that cannot be written to is found out
    // early.
    for (const auto &[folder, folderName] :
         {std::pair{r.newFolder, r.newName}, std::pair{r.oldFolder, r.oldName}}) {
        QDir().mkdir(folder);
        if (!folderExists(folder)) {
            red("Atnaujinimas nutrauktas. Nepavyko sukurti katalogo " + folderName);
            return Result::Refused;
        }
        black("Sukuriamas katalogas " + folderName);
    }

    // Set only once nothing can refuse the run any more; Cleanup sets it back.
    running_ = true;
    if (view_) view_->running(true);

    try {
        black(QStringLiteral("Paruošiami duomenų struktūros failai ..."));
        // r.merged receives the path of the merged file, which Run's destructor deletes. The check
        // comes before the first table is built from the definition.
        r.structure = OpenStructureFile(&r.merged);
        CheckStructureFile(*r.structure);

        black("Kopijuojami duomenys iš katalogo " + r.name + " į katalogą " + r.newName + "...");
        const int count = r.structure->readInteger("FILES", "FILESCOUNT", 0);
        // The original FILE numbers of the entries kept, so that progress stays in step with
        // FILESCOUNT: if FILE02 of three is missing, the view sees 1 of 3, then 3 of 3.
        QList<int> numbers;
        {
            QMap<int, QString> present;
            for (const NumberedValue &v : NumberedValues(*r.structure, "FILES", "FILE", count))
                present.insert(v.number, v.value.trimmed());
            for (int n = 1; n <= count; ++n) {
                // An absent number gives an empty string, so missing and blank entries are
                // reported and skipped alike.
                const QString entry = present.value(n);
                if (entry.isEmpty() || entry == QLatin1String("<ERROR>")) {
                    LogUpdateLine(LogColour::Green, "Nerastas failas: FILE" + TwoDigitNumber(n));
                    continue;
                }
                r.entries << entry;
                r.entriesLower << entry.toLower();
                numbers << n;
            }
        }

        for (qsizetype i = 0; i < r.entries.size(); ++i) {
            if (view_) view_->currentTable(r.entriesLower.at(i));
            UpdateTable(r, r.entries.at(i));
            if (view_) {
                view_->progress(numbers.at(i), count);
                view_->processEvents();
            }
            // Nothing in the data folder has changed yet. The half-filled ".new" folder stays
            // behind and is cleared at the start of the next run.
            if (cancel_) {
                red(QStringLiteral("Atnaujinimas nutrauktas vartotojo noru"));
                red("Išėję iš programos, ištrinkite katalogą " + r.newName);
                return Result::Cancelled;
            }
        }
        return swap(r);
    } catch (const StructureFileError &e) {
        red(e.text());
        return Result::Failed;
    } catch (const db::DbError &e) {
        red("Atnaujinimas nutrauktas. Kataloge " + r.name + " duomenys nepakeisti: " +
            core::translatedExceptionText(e));
        return Result::Failed;
    }
}

}  // namespace maintenance
