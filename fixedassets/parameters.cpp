/*
 * Moves the module's parameters between the .pdb file and the window's controls, and replaces
 * fixed-asset tables with those of another database. Reading goes through the shared settings
 * reader; storing converts the typed numbers, collects one set of changes, saves it and rereads
 * the settings. The import runs as a chain of checks that return a refusal, then takes a hold on
 * the target folder and copies table by table in one transaction.
 */
#include "fixedassets/parameters.h"

#include "core/error_messages.h"
#include "core/pdb_write.h"
#include "fixedassets/fixed_asset_state.h"
#include "fixedassets/settings.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace fixedassets {

namespace {

const QString kParamSection = QStringLiteral("ITURTAS");

// Blanks around the number are accepted, so " 12 " gives 12, while an empty text, "1,5" or a
// number beyond the int range throws. The message quotes the text as typed.
int paramWholeNumber(const QString &text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) throw core::ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return v;
}

QString paramCleanFolder(const QString &folder) {
    // canonicalFilePath resolves links and dots but is empty for a path that does not exist, hence
    // the fallback to the cleaned absolute path. A folder reached directly and through a link thus
    // gives the same string.
    const QFileInfo fi(folder);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}

// A file of the folder named without regard to case ("UPDATE32E.DDF").
QString paramFileIgnoringCase(const QString &path) {
    const QFileInfo fi(path);
    // The exact name wins; the folder is searched only when it is absent, as can happen on a
    // case-sensitive file system. Without a match the path comes back unchanged.
    if (fi.exists()) return path;
    const QDir dir = fi.dir();
    for (const QString &name : dir.entryList(QDir::Files))
        if (name.compare(fi.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(name);
    return path;
}

ImportResult importRefused(const QString &message) { return {ImportOutcome::Refused, message}; }

}  // namespace

ParameterControls ReadParameterControls(const QString &pdbPath) {
    const ini::IniFile pdb(pdbPath);
    const FixedAssetSettings s = readFixedAssetSettings(pdb);
    ParameterControls c;
    c.BUDGET = s.BUDGET;
    c.APVALINIMAS = s.APVALINIMAS;
    c.normInYears = s.normInYears();
    c.DEFAULT_LV = s.DEFAULT_LV;
    c.LIKV_APVAL = s.LIKV_APVAL;
    c.LPP = QString::number(s.LPP);
    c.REPORTFONT = s.REPORTFONT;
    c.NPS = s.NPS;
    c.AS_CNT = QString::number(s.AS_CNT);
    c.RIDAKOEF = QString::number(s.RIDAKOEF);
    c.BYLIST = s.BYLIST;
    c.LIKUCIU_DATA = s.LIKUCIU_DATA;
    c.TXT_Suma = s.TXT_Suma;
    c.SHOWNF = s.SHOWNF;
    c.DEFAULT_Nr = s.DEFAULT_Nr;
    return c;
}

bool StoreParameterControls(const QString &pdbPath, const ParameterControls &c, int waitMs) {
    const int lpp = paramWholeNumber(c.LPP);
    const int asCnt = paramWholeNumber(c.AS_CNT);
    if (!parseMileageCoefficient(c.RIDAKOEF, nullptr))
        throw core::ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(c.RIDAKOEF).toStdString());
    // The coefficient is kept with a decimal point, which every reader takes.
    QString ridakoef = c.RIDAKOEF.trimmed();
    // One separator is rewritten, the first point or, without one, the first comma: "0,5" becomes
    // "0.5" and "1.5" stays as it is.
    qsizetype at = ridakoef.indexOf(u'.');
    if (at < 0) at = ridakoef.indexOf(u',');
    if (at >= 0) ridakoef[at] = u'.';

    ini::IniFile::Changes ch;
    ch.writeBool(kParamSection, QStringLiteral("SHOWNF"), c.SHOWNF);
    ch.writeBool(kParamSection, QStringLiteral("BUDGET"), c.BUDGET);
    ch.writeBool(kParamSection, QStringLiteral("APVALINIMAS"), c.APVALINIMAS);
    ch.writeInteger(kParamSection, QStringLiteral("LPP"), lpp);
    for (int i = 0; i < 5; ++i) ch.writeString(kParamSection, QStringLiteral("TXT_SUMA%1").arg(i + 1), c.TXT_Suma[size_t(i)]);
    ch.writeString(kParamSection, QStringLiteral("REPORTFONT"), c.REPORTFONT);
    ch.writeString(kParamSection, QStringLiteral("NPS"), c.NPS);
    ch.writeString(kParamSection, QStringLiteral("CALCMODE"), c.normInYears ? QStringLiteral("M") : QStringLiteral("P"));
    ch.writeString(kParamSection, QStringLiteral("RIDAKOEF"), ridakoef);
    ch.writeString(kParamSection, QStringLiteral("LIKUCIU_DATA"), c.LIKUCIU_DATA);
    ch.writeInteger(kParamSection, QStringLiteral("AS_CNT"), asCnt);
    ch.writeBool(kParamSection, QStringLiteral("BYLIST"), c.BYLIST);
    ch.writeString(kParamSection, QStringLiteral("DEFAULT_LV"), c.DEFAULT_LV);
    ch.writeBool(kParamSection, QStringLiteral("DEFAULT_Nr"), c.DEFAULT_Nr);
    ch.writeBool(kParamSection, QStringLiteral("LIKV_APVAL"), c.LIKV_APVAL);
    const bool written = core::SavePdbChanges(pdbPath, ch, waitMs);
    // Runs whether or not the write succeeded; the outcome is kept beforehand for the caller.
    ReadITSettings();
    return written;
}

QStringList ImportListedTables(const QString &listFile) {
    const ini::IniFile f(paramFileIgnoringCase(listFile));
    const int count = f.readInteger(QStringLiteral("FILES"), QStringLiteral("FILESCOUNT"), 0);
    QStringList names;
    for (int i = 1; i <= count; ++i) {
        const QString key = i < 10 ? QStringLiteral("FILE0%1").arg(i) : QStringLiteral("FILE%1").arg(i);
        const QString name = f.readString(QStringLiteral("FILES"), key).trimmed();
        if (!name.isEmpty()) names << name;
    }
    return names;
}

ImportResult ImportFixedAssetTables(const ImportRequest &r) {
    const QString typed = r.pdbName.trimmed();
    if (typed.isEmpty()) return {};
    const QString pdbPath = QDir::isAbsolutePath(typed) ? typed : QDir(r.userDataFolder).filePath(typed);
    if (!QFileInfo(pdbPath).isFile()) return importRefused(QStringLiteral("Failo %1 nėra.").arg(pdbPath));
    const ini::IniFile pdb(pdbPath);
    const QString adresas = pdb.readString(QStringLiteral("DBAZE"), QStringLiteral("ADRESAS")).trimmed();
    if (adresas.isEmpty())
        return importRefused(QStringLiteral("Faile %1 nenurodytas duomenų bazės adresas.").arg(pdbPath));
    const QString source = paramCleanFolder(adresas);
    const QString target = paramCleanFolder(r.targetFolder);
    // Must stay ahead of the copy: with one folder as both source and target, the DELETE would
    // empty the very table the INSERT reads.
    if (source == target) return importRefused(QStringLiteral("Tai ta pati duomenų bazė, su kuria dabar dirbate."));
    if (!QFileInfo(QDir(source).filePath(db::Folder::catalogFileName())).isFile())
        return importRefused(QStringLiteral("Kataloge %1 nėra duomenų bazės.").arg(adresas));

    const QStringList names = ImportListedTables(r.listFile);
    if (names.isEmpty()) return importRefused(QStringLiteral("Nėra UPDATE32E.DDF failo."));
    // Every name checked before anything changes.
    for (const QString &name : names) {
        // Path parts are tested first, so tableExists is not asked about a name that contains
        // them.
        if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")) ||
            !db::Folder::tableExists(r.targetFolder, name))
            return importRefused(QStringLiteral("UPDATE32E.DDF faile nurodyta netinkama lentelė %1.").arg(name));
        if (!db::Folder::tableExists(source, name))
            return importRefused(QStringLiteral("Duomenų bazėje %1 nėra lentelės %2. Niekas neperkelta.").arg(adresas, name));
    }

    db::FolderHold hold;
    QString busy;
    if (!hold.acquire(r.targetFolder, &busy)) return importRefused(db::BusyTableError(busy).message());
    try {
        db::Query q(r.targetFolder);
        q.addFolder(source);
        // Declared inside the try block so that on an exception the query and the uncommitted
        // transaction are destroyed before the handler releases the hold. This order keeps the
        // folder held until the work on it has ended.
        db::Transaction tx;
        for (const QString &name : names) {
            const db::TableDef to = db::Folder::tableDef(r.targetFolder, name);
            const db::TableDef from = db::Folder::tableDef(source, name);
            QStringList fields;
            // Only columns known to both databases are copied. With target columns A, B, C and
            // source columns A, C, D the list is "A", "C": B gets no value from the source and D
            // is dropped.
            for (const db::FieldDef &f : to.fields)
                if (from.fieldIndex(f.name) >= 0) fields << QStringLiteral("\"%1\"").arg(f.name);
            const QString into = db::Folder::sqlName(r.targetFolder, name);
            q.exec(QStringLiteral("DELETE FROM %1").arg(into));
            // %2 stands for the same field list in both places, so values are matched by column
            // name even where the two tables order their columns differently.
            q.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                       .arg(into, fields.join(QStringLiteral(", ")), db::Folder::sqlName(source, name)));
        }
        tx.commit();
    } catch (const db::DbError &e) {
        hold.release();
        return importRefused(core::translatedExceptionText(e));
    }
    hold.release();
    return {ImportOutcome::Copied,
            QStringLiteral("IT failų perkėlimas baigtas.\r\nBŪTINAI padarykite indeksų atkūrimą !!!")};
}

}  // namespace fixedassets
