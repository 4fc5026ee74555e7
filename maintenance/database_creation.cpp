/*
 * Builds a new company database from the program's structure file, and creates the report tables
 * that are made on demand. CreateDatabase runs the whole sequence: tables, default users, indexes,
 * scripts, default records and version inside one transaction, and the .pdb file after the commit,
 * so the .pdb appears only for a finished database. On failure its undo step removes what was
 * made. Table definitions come from text lines, which ParseFieldDefinition splits and
 * CreateTableFromDefinition turns into tables. The report table functions share createReportTable
 * and work in the session's data folder instead.
 */
#include "maintenance/database_creation.h"

#include "core/app_paths.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/structure_file.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/files/removal.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cmath>

namespace maintenance {
namespace {

const QString kCaption = QStringLiteral("Dėmesio");

// A static inside a function is built on first use, so the hook can be set while other files'
// globals are still being initialised. It stays empty until setAppendDefaultDocumentForms is
// called.
std::function<void(const QString &)> &formsHook() {
    static std::function<void(const QString &)> hook;
    return hook;
}

// The engine's limits on a field, checked before the table is made so that a
// bad field is left out rather than failing the whole table.
bool fieldAccepted(const FieldDefinition &f, const QSet<QString> &taken) {
    // Names are compared without regard to case: after "Kodas" a field "KODAS" counts as a
    // duplicate.
    if (!f.typeKnown || f.name.isEmpty() || taken.contains(f.name.toCaseFolded())) return false;
    // Only these two types have a length of their own, 1 to 255; for the others the size is not
    // looked at.
    if (f.type == db::FieldType::Alpha || f.type == db::FieldType::Bytes)
        return f.size >= 1 && f.size <= 255;
    return true;
}

// Rebuild steps shown in the creation's own window.
class RebuildToCreation : public RebuildProgress {
public:
    explicit RebuildToCreation(CreationProgress &p) : p_(p) {}
    void step(const QString &text) override { p_.step(text); }
    void gauge(int position, int maximum) override {
        // Turns steps into percent: 3 of 8 is 37.5 and shows as 38. A maximum of 0 shows 0 instead
        // of dividing by it.
        p_.gauge(maximum > 0 ? int(std::lround(position * 100.0 / maximum)) : 0);
    }

private:
    CreationProgress &p_;
};

bool folderIsEmpty(const QString &path) {
    // Hidden and system entries count as content too, so a folder that merely looks empty is not
    // built into.
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                              QDir::System);
}

void setCompanyVersion(const QString &dataFolder, const QString &version) {
    // A structure without a version, or without the company table or its field, leaves the
    // database without a version and is no error.
    if (version.isEmpty() || !db::Folder::tableExists(dataFolder, "imone.db")) return;
    db::Table imone(dataFolder, "imone.db");
    imone.open();
    if (!imone.hasField("Versija")) return;
    // The version belongs in the first row; a table still empty gets a row for it.
    if (imone.isEmpty()) {
        imone.insert();
    } else {
        imone.first();
        imone.edit();
    }
    imone.field("Versija").setAsString(version.trimmed().toLower());
    imone.post();
}

void writePdbFile(const QString &pdbPath, const QString &dataFolder) {
    {
        // The file is created with one line break and closed by the end of this block, before
        // IniFile opens it to add the keys.
        QSaveFile f(pdbPath);
        if (!f.open(QIODevice::WriteOnly)) throw db::DbError(db::ErrorCode::IoError, pdbPath);
        f.write("\n");
        if (!f.commit()) throw db::DbError(db::ErrorCode::IoError, pdbPath);
    }
    ini::IniFile pdb(pdbPath);
    pdb.writeString("DBAZE", "Adresas", dataFolder);
    pdb.writeString("SYSTEM", "AL", "1");
    // Reading the value back is how a failed write is noticed here. The exception makes
    // CreateDatabase undo the whole creation.
    if (pdb.readString("DBAZE", "Adresas") != dataFolder)
        throw db::DbError(db::ErrorCode::IoError, pdbPath);
}

}  // namespace

// Splits "name,type,size,flag". "Kodas,A,10,1" gives the name Kodas, the type letter A, size 10
// and a required field. Missing or unreadable parts do not throw; they clear wellFormed.
FieldDefinition ParseFieldDefinition(const QString &text) {
    FieldDefinition f;
    QStringList pieces;
    qsizetype from = 0;
    // Only the first three commas separate. In "Kodas,A,10,1,x" the last piece is "1,x", which is
    // no number, so the field is neither required nor well formed.
    for (int i = 0; i < 3; ++i) {
        const qsizetype comma = text.indexOf(u',', from);
        if (comma < 0) break;
        pieces << text.mid(from, comma - from);
        from = comma + 1;
    }
    pieces << text.mid(from);  // the rest of the text
    // Noted before the list is filled up to four pieces; the filling only makes the indexes below
    // valid.
    const bool allPieces = pieces.size() == 4;
    while (pieces.size() < 4) pieces << QString();

    f.name = pieces[0].trimmed();
    const QString type = pieces[1].trimmed();
    f.typeLetter = type.isEmpty() ? QChar() : type.at(0);
    f.typeKnown = !type.isEmpty() && db::fieldTypeFromLetter(f.typeLetter, &f.type);
    bool sizeOk = false;
    f.size = pieces[2].trimmed().toInt(&sizeOk);
    if (!sizeOk) f.size = 0;
    bool flagOk = false;
    // Only the number 1 makes a field required. 0 is an equally valid flag, so wellFormed tests
    // that it could be read, not its value.
    f.required = pieces[3].trimmed().toInt(&flagOk) == 1 && flagOk;
    // An unknown type letter does not count here; it is reported separately in typeKnown.
    f.wellFormed = allPieces && !f.name.isEmpty() && sizeOk && flagOk;
    return f;
}

void CreateTableFromDefinition(const QString &folder, const QString &fileName,
                               const QString &section, const ini::IniFile &structure) {
    // The name comes from the structure file and becomes part of the database, so anything but a
    // plain file name is refused first.
    if (!isPlainFileName(fileName)) refuseFileName(fileName);
    if (db::Folder::tableExists(folder, fileName)) return;
    // A damaged definition stops the table before anything is created. A readable field that the
    // engine would not accept is milder: it is reported and left out, and the table is made
    // without it.
    const QString damaged = DamagedFieldKey(structure, section);
    if (!damaged.isEmpty()) throw DamagedStructureError(damagedTableText(fileName, damaged));
    db::TableDef def;
    QSet<QString> taken;  // case-folded
    const int count = structure.readInteger(section, "FIELDSCOUNT", 0);
    for (const NumberedValue &v : NumberedValues(structure, section, "FIELD", count)) {
        if (v.value == "<ERROR>") continue;
        const FieldDefinition f = ParseFieldDefinition(v.value);
        if (!fieldAccepted(f, taken)) {
            core::ShowErrorByCode(
                0, QStringLiteral("Negaliu sukurti failo \"%1\" lauko \"%2\".").arg(fileName, f.name));
            continue;
        }
        db::FieldDef fd;
        fd.name = f.name;
        fd.type = f.type;
        fd.size = f.size;
        fd.required = f.required;
        def.fields << fd;
        // Entered only once accepted, so of two fields with one name the first is kept and the
        // second reported.
        taken.insert(f.name.toCaseFolded());
    }
    db::Folder::createTable(folder, fileName, def);
}

// Stops at the first table in use and names it. When none is, the name is cleared and the result
// is false; busyTable may be null.
bool FindBusyTable(const QString &dataFolder, QString *busyTable) {
    for (const QString &table : db::Folder::listTables(dataFolder, "*.db")) {
        try {
            if (db::Folder::isTableBusy(dataFolder, table)) {
                if (busyTable) *busyTable = table;
                return true;
            }
        } catch (const db::DbError &e) {
            // Only a table in use counts; other engine errors are passed over.
            qWarning("Busy check of %s: %s", qPrintable(table), e.what());
        }
    }
    if (busyTable) busyTable->clear();
    return false;
}

namespace {

db::FieldDef reportField(const QString &name, db::FieldType type, int size = 0) {
    db::FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    return f;
}

// Creates the table with a primary index on Numeris or Bylos_kodas and, when
// given, a case-insensitive index on Tekstas; an existing table stays.
void createReportTable(const QString &fileName, const QList<db::FieldDef> &fields,
                       const QString &primaryField, bool textIndex) {
    // Works in the open database's folder, not in one passed by the caller. A table already there
    // is not compared with the wanted fields.
    const QString folder = core::session().dataFolder;
    if (!isPlainFileName(fileName)) refuseFileName(fileName);
    if (db::Folder::tableExists(folder, fileName)) return;
    db::TableDef def;
    def.fields = fields;
    db::IndexDef primary;
    primary.name = primaryField;
    primary.fields = QStringList{primaryField};
    primary.primary = true;
    primary.unique = true;
    def.indexes << primary;
    if (textIndex) {
        db::IndexDef text;
        text.name = QStringLiteral("Tekstas");
        text.fields = QStringList{QStringLiteral("Tekstas")};
        text.caseInsensitive = true;
        def.indexes << text;
    }
    db::Folder::createTable(folder, fileName, def);
}

// The four leading columns common to indicator and user report definitions; only the width of
// Kodas differs, 10 against 20.
QList<db::FieldDef> definitionHead(int codeSize) {
    using T = db::FieldType;
    return {reportField("Numeris", T::Short), reportField("Tekstas", T::Alpha, 60),
            reportField("Kodas", T::Alpha, codeSize), reportField("Saskaita", T::Alpha, 200)};
}

}  // namespace

void CreateReportListTable(const QString &tableFileName) {
    using T = db::FieldType;
    createReportTable(tableFileName,
                      {reportField("Bylos_kodas", T::Alpha, 1),
                       reportField("Pavadinimas", T::Alpha, 60),
                       reportField("Dokumentas", T::Alpha, 1)},
                      QStringLiteral("Bylos_kodas"), false);
}

void CreateIndicatorDefinitionTable(QChar code) {
    using T = db::FieldType;
    QList<db::FieldDef> fields = definitionHead(10);
    fields << reportField("Tipas", T::Alpha, 1) << reportField("Apval", T::Alpha, 1)
           << reportField("SpPoz", T::Alpha, 1) << reportField("Kodai", T::Alpha, 21);
    // The code becomes part of the file name: 'a' gives fin_roda.db.
    createReportTable(QStringLiteral("fin_rod") + code + QStringLiteral(".db"), fields,
                      QStringLiteral("Numeris"), true);
}

void CreateUserReportDefinitionTable(QChar code) {
    using T = db::FieldType;
    QList<db::FieldDef> fields = definitionHead(20);
    // Adds Saskait2 to Saskait5 after the Saskaita column of the common head.
    for (int n = 2; n <= 5; ++n)
        fields << reportField(QStringLiteral("Saskait") + QString::number(n), T::Alpha, 100);
    fields << reportField("Tipas", T::Alpha, 1) << reportField("Apval", T::Alpha, 1)
           << reportField("SpPoz", T::Alpha, 1) << reportField("Rpoz", T::Alpha, 1)
           << reportField("EilNr", T::Alpha, 4);
    createReportTable(QStringLiteral("atask") + code + QStringLiteral(".db"), fields,
                      QStringLiteral("Numeris"), true);
}

// Replaces the earlier hook. An empty function switches the step off, as CreateDatabase tests the
// hook before calling it.
void setAppendDefaultDocumentForms(std::function<void(const QString &)> hook) {
    formsHook() = std::move(hook);
}

bool CreateDatabase(const QString &pdbPath, const QString &baseName,
                    CreationProgress *progress) {
    // Stands in when the caller wants no progress, so the steps below need no null test.
    CreationProgress none;
    CreationProgress &p = progress ? *progress : none;
    auto refuse = [] {
        core::prompter().message(core::MessageKind::Warning, kCaption,
                                 QStringLiteral("Negaliu sukurti"));
        return false;
    };

    // The data folder lies beside the .pdb file and is named by its base name;
    // a name that would lead elsewhere is refused.
    const QString base = baseName.section(u'.', 0, 0).trimmed();
    if (base.isEmpty() || base == ".." || base.contains(u'/') || base.contains(u'\\'))
        return refuse();
    const QFileInfo pdb(pdbPath);
    const QString pdbFile = pdb.absoluteFilePath();
    const QString dataFolder = QDir::cleanPath(pdb.absolutePath() + u'/' + base);
    // Never build into a folder that holds anything (default records would
    // empty its tables), nor over an existing .pdb file.
    const bool folderExisted = QDir(dataFolder).exists();
    // This check is also what permits the undo step to delete the .pdb file and clear the folder:
    // neither held anything of the user's before.
    if ((folderExisted && !folderIsEmpty(dataFolder)) || QFileInfo::exists(pdbFile))
        return refuse();
    if (!QDir().mkpath(dataFolder)) return refuse();

    QString mergedPath;
    bool defaultsLoaded = false;
    bool windowDone = false;
    // Reports the end to the window once. The good path calls it before the default records are
    // loaded, and a failure after that would call it a second time.
    auto finish = [&] {
        if (!windowDone) p.finished();
        windowDone = true;
    };
    // Nothing of a failed creation stays: no merged copy, .pdb or data folder.
    auto undo = [&] {
        if (!mergedPath.isEmpty()) QFile::remove(mergedPath);
        QFile::remove(pdbFile);
        try {
            db::Folder::release(dataFolder);
        } catch (const db::DbError &e) {
            // The folder goes all the same.
            qWarning("Releasing %s: %s", qPrintable(dataFolder), e.what());
        }
        // An empty folder there before (the user's, perhaps through a link)
        // is emptied again; one made here goes.
        if (folderExisted) files::EmptyFolder(dataFolder);
        else files::RemoveTree(dataFolder);
    };
    // The structure file and the transaction are local to this block. An exception therefore
    // closes the one and rolls back the other before a handler runs undo, which deletes the files
    // under them.
    try {
        p.step(QStringLiteral("Paruošiame struktūros failus ..."));
        std::unique_ptr<ini::IniFile> structure = OpenStructureFile(&mergedPath);
        // Tested before the first table is made, so an incomplete installation stops early.
        if (!QFileInfo::exists(findProgramFile(kDefaultsFileName)))
            throw StructureFileError(missingStructureFileText(kDefaultsFileName));
        CheckStructureFile(*structure);
        const QString version = structure->readString("DDF_VERSION", "DDFVERSION");

        // One transaction for all of it: a failure rolls everything back, and
        // the catalog is synced once rather than once per table. Deferred, so
        // that only the new folder is locked, not the other folders in use.
        db::Transaction tx{db::Transaction::Deferred{}};
        const int count = structure->readInteger("FILES", "FILESCOUNT", 0);
        for (const NumberedValue &e : NumberedValues(*structure, "FILES", "FILE", count)) {
            const QString &entry = e.value;
            // Placeholders and names containing '?' stand for no table and are passed over without
            // a message.
            if (entry == "ERROR" || entry == "<ERROR>" || entry.contains(u'?')) continue;
            // The entry serves twice, as the table's file name and as the section holding its
            // fields.
            CreateTableFromDefinition(dataFolder, entry, entry, *structure);
            p.step("Kuriame " + entry + "...");
            p.gauge(int(std::lround(e.number * 100.0 / count)));
        }

        CreateDefaultUsers(dataFolder);

        p.step(QStringLiteral("Duomenų bazės sukurtos..."));
        p.gauge(100);
        RebuildToCreation rebuildProgress(p);
        {
            // Only this rebuild skips the busy check: nobody else knows the
            // new folder yet. The switch is not left on for later rebuilds.
            const bool before = busyTableCheckOff();
            setBusyTableCheckOff(true);
            // The destructor puts the earlier setting back even when the rebuild throws.
            struct Restore {
                bool value;
                ~Restore() { setBusyTableCheckOff(value); }
            } restore{before};
            RebuildIndexes(dataFolder, structure.get(), &rebuildProgress);
        }
        RunStructureScripts(*structure, "DEFAULTRECORDS", dataFolder);
        // The structure file is closed before its merged copy is deleted. Clearing the path
        // afterwards tells undo that nothing is left to remove.
        structure.reset();
        QFile::remove(mergedPath);
        mergedPath.clear();
        finish();

        // The default records and the version go in before the .pdb file is
        // written, so a failure leaves no half-made database behind.
        const QString defaults = findProgramFile("defaultb.txb");
        // A missing file here does not stop the creation; the user is told at the end that the
        // system parameters were not loaded.
        if (QFileInfo::exists(defaults)) {
            LoadDefaultRecords(dataFolder, defaults);
            defaultsLoaded = true;
        }
        // Comes after the default records, because loading them empties the tables it fills and
        // could take the version with it.
        setCompanyVersion(dataFolder, version);
        if (formsHook()) formsHook()(dataFolder);
        tx.commit();

        // If this fails the transaction is already committed, so only the undo step removes the
        // tables, together with the folder.
        writePdbFile(pdbFile, dataFolder);
    } catch (const DamagedStructureError &e) {
        // A damaged structure is explained to the user here and gives false; the handler below
        // cleans up in the same way but passes the exception on.
        undo();
        finish();
        core::prompter().message(core::MessageKind::Error, kCaption, e.text());
        return false;
    } catch (...) {
        undo();
        finish();
        throw;
    }

    core::ShowErrorByCode(23);
    if (!defaultsLoaded)
        core::ShowErrorByCode(0, QStringLiteral("Negaliu perkelti sisteminių parametrų"));
    return true;
}

}  // namespace maintenance
