/*
 * Lists, deletes, imports and exports print forms, each stored as a header row in one table and
 * element rows in another, tied by type and number. An import first turns the chosen file into a
 * source folder, collects forms in an ImportList and then copies them one by one, giving each a
 * new number in the destination. Deleting and importing a form each run in one transaction, so
 * header and elements change together. Export copies the two tables whole. Most refusals show
 * their message here, so callers only need to test the result.
 */
#include "printforms/form_lists.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "printforms/registry.h"

#include <QDir>
#include <QFileInfo>

namespace printforms {

namespace {

namespace fl1 = ddf::dokum1;
namespace fl2 = ddf::dokum2;

QString missingFormTableText(const QString &folder, const char *table) {
    return QStringLiteral("Kataloge ") + folder + QStringLiteral(" nėra lentelės ") + QLatin1String(table) +
           QStringLiteral(". Importui reikalingos lentelės: \"dokum1.db\", \"dokum2.db\".");
}

// The import source must hold the form list; its element table is checked
// when the import runs.
std::optional<QString> withFormTable(const QString &folder) {
    if (db::Folder::tableExists(folder, fl1::table_))
        return folder;
    core::ShowMessageBox(2, missingFormTableText(folder, fl1::table_));
    return std::nullopt;
}

bool askFormQuestion(const QString &question) {
    // Any answer other than Yes counts as a refusal.
    return core::AskByCode(0, question) == core::Answer::Yes;
}

// Compares the path text after making it absolute and resolving "." and "..", without regard to
// letter case: "C:/Data/../data" and "c:/data" are the same folder.
bool sameFolder(const QString &a, const QString &b) {
    const QString ca = QDir::cleanPath(QDir(a).absolutePath());
    const QString cb = QDir::cleanPath(QDir(b).absolutePath());
    return ca.compare(cb, Qt::CaseInsensitive) == 0;
}

// The source element rows of a form in stored order, appended to the
// destination under the new number; same-named fields copied as text.
void copyElementRows(db::Table &from, db::Table &to, int type, int number, int newNumber) {
    // Fields are matched by name, so the two tables may differ in field order or in the set of
    // fields. A source field the destination lacks is dropped.
    QList<QPair<int, int>> fieldMap;  // source position, destination position
    for (int i = 0; i < from.fieldCount(); ++i) {
        const int d = to.fieldPos(from.fieldByPos(i).name());
        if (d >= 0)
            fieldMap << qMakePair(i, d);
    }
    const int typePos = to.fieldPos(QLatin1String(fl2::Tipas));
    const int numberPos = to.fieldPos(QLatin1String(fl2::Ataskaita));
    from.setIndexFields(QStringLiteral("Tipas;Ataskaita"));
    from.setRange({type, number}, {type, number});
    for (from.first(); !from.eof(); from.next()) {
        to.insert();
        for (const auto &[s, d] : fieldMap) {
            // The key fields are written separately below; copying them would bring back the old
            // number instead of newNumber.
            if (d == typePos || d == numberPos)
                continue;
            const db::Field f = from.fieldByPos(s);
            // A null is not copied as text, so the destination field stays as the insert left it
            // and does not receive an empty string.
            if (!f.isNull())
                to.fieldByPos(d).setAsString(f.asString());
        }
        to.fieldByPos(typePos).setAsInteger(type);
        to.fieldByPos(numberPos).setAsInteger(newNumber);
        to.post();
    }
}

}  // namespace

// The position is the module's number: TypesOfModule compares with it and ImportList::Add indexes
// by it, so a new name must keep this order in step with the module enum.
QStringList FormListModules() {
    return {QStringLiteral("Didžioji knyga"),     QStringLiteral("Pirkimai"),  QStringLiteral("Pardavimai"),
            QStringLiteral("Atsargos"),           QStringLiteral("Ilgalaikis turtas"), QStringLiteral("Gamyba"),
            QStringLiteral("Sutartys"),           QStringLiteral("Nuoma"),     QStringLiteral("Trumpalaikis turtas"),
            QStringLiteral("Samata"),             QStringLiteral("------- Visi -------")};
}

// Type numbers without a description are passed over, so the result may have gaps; it is in
// ascending order.
QList<int> TypesOfModule(int moduleIndex) {
    QList<int> out;
    for (int t = 1; t <= kTypeCount; ++t) {
        const DocumentTypeInfo *info = DocumentType(t);
        if (info && (moduleIndex == kAllModules || int(info->module) == moduleIndex))
            out << t;
    }
    return out;
}

int ModuleIndexOf(const QString &moduleName) {
    const int i = int(FormListModules().indexOf(moduleName));
    // An unknown name gives the first module, not -1, so the result can always be used as an
    // index.
    return i < 0 ? 0 : i;
}

QList<FormHeader> FormsOfType(const QString &folder, int type) {
    QList<FormHeader> out;
    // A folder without the form list gives an empty list and no message.
    if (!db::Folder::tableExists(folder, fl1::table_))
        return out;
    db::Table t(folder, fl1::table_);
    t.open(db::OpenMode::ReadOnly);
    t.setRange({type}, {type});
    for (t.first(); !t.eof(); t.next())
        out << FormHeader{int(t.field(fl1::Ataskaita).asInteger()), t.field(fl1::Pavadinimas).asString()};
    return out;
}

// The element rows go first and the header after them, both before the single commit. Elements are
// deleted even if no header is found. The table name is put into the text because SQL parameters
// can carry values only.
void DeleteForm(const QString &folder, int type, int number) {
    db::Transaction tr;
    db::Query q(folder);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE Tipas = :t AND Ataskaita = :a")
                  .arg(db::Folder::sqlName(folder, fl2::table_)));
    q.bind("t", type);
    q.bind("a", number);
    q.exec();
    db::Table h(folder, fl1::table_);
    h.open();
    if (h.findKey({type, number}))
        h.remove();
    tr.commit();
}

bool DeleteFormAsked(const QString &folder, int type, int number) {
    if (!askFormQuestion(QStringLiteral("Ar tikrai pašalinti dokumentą?")))
        return false;
    DeleteForm(folder, type, number);
    return true;
}

// Returns the new number, or 0 when the source has no such form; that test comes before the
// transaction, so the destination is untouched.
int ImportForm(const QString &sourceFolder, const QString &destFolder, int type, int number) {
    db::Table srcHead(sourceFolder, fl1::table_);
    srcHead.open(db::OpenMode::ReadOnly);
    if (!srcHead.findKey({type, number}))
        return 0;
    const QString name = srcHead.field(fl1::Pavadinimas).asString();

    db::Transaction tr;
    db::Table head(destFolder, fl1::table_);
    head.open();
    head.setRange({type}, {type});
    head.last();
    // The last row in the type's range has the highest number: with 1, 2 and 5 present the new
    // form gets 6, and the gaps are not reused. A type with no forms starts at 1.
    const int newNumber = head.isEmpty() ? 1 : int(head.field(fl1::Ataskaita).asInteger()) + 1;
    head.cancelRange();
    head.insert();
    head.field(fl1::Tipas).setAsInteger(type);
    head.field(fl1::Ataskaita).setAsInteger(newNumber);
    head.field(fl1::Pavadinimas).setAsString(name);
    head.post();

    db::Query del(destFolder);
    // The number may have belonged to a deleted form, since only the highest existing one is
    // looked at. Element rows still stored under it would otherwise mix with the copied ones.
    del.prepare(QStringLiteral("DELETE FROM %1 WHERE Tipas = :t AND Ataskaita = :a")
                    .arg(db::Folder::sqlName(destFolder, fl2::table_)));
    del.bind("t", type);
    del.bind("a", newNumber);
    del.exec();

    db::Table from(sourceFolder, fl2::table_);
    from.open(db::OpenMode::ReadOnly);
    db::Table to(destFolder, fl2::table_);
    to.open();
    copyElementRows(from, to, type, number, newNumber);
    tr.commit();
    return newNumber;
}

// Accepts either a pdb file that names a data folder or a table file lying in the folder itself.
// An empty result means that a message has already been shown.
std::optional<QString> ImportSourceFolder(const QString &chosenFile, const QString &openDataFolder) {
    const QFileInfo fi(chosenFile);
    if (fi.suffix().compare(QLatin1String("pdb"), Qt::CaseInsensitive) == 0) {
        const ini::IniFile pdb(chosenFile);
        // The default text stands for a missing entry, which gets its own message.
        QString folder = pdb.readString(QStringLiteral("DBAZE"), QStringLiteral("Adresas"),
                                        QStringLiteral("<<ERROR>>"));
        if (folder == QLatin1String("<<ERROR>>")) {
            core::ShowErrorByCode(0, QStringLiteral("Faile nėra nuorodos į duomenų bazės katalogą."));
            return std::nullopt;
        }
        folder.replace('\\', '/');
        // A relative path counts from the pdb file's folder, not from the working directory:
        // "../Data" in D:/Sets/a.pdb leads to D:/Data. The backslashes are replaced first so that
        // the path is judged in one form.
        if (QDir::isRelativePath(folder))
            folder = fi.absoluteDir().filePath(folder);
        if (!QFileInfo(folder).isDir()) {
            core::ShowErrorByCode(0, QStringLiteral("Nerastas katalogas: ") + folder);
            return std::nullopt;
        }
        if (sameFolder(folder, openDataFolder)) {
            core::ShowErrorByCode(0, QStringLiteral("Negalima importuoti iš tos pačios duomenų bazės."));
            return std::nullopt;
        }
        return withFormTable(folder);
    }
    if (fi.fileName().compare(QLatin1String("dokum1.db"), Qt::CaseInsensitive) == 0 ||
        fi.fileName() == db::Folder::catalogFileName()) {
        const QString folder = fi.absolutePath();
        if (sameFolder(folder, openDataFolder)) {
            core::ShowErrorByCode(0, QStringLiteral("Negalima importuoti iš to paties failo."));
            return std::nullopt;
        }
        return withFormTable(folder);
    }
    core::ShowErrorByCode(0, QStringLiteral("Importas iš šio failo negalimas"));
    return std::nullopt;
}

bool ImportList::Add(int type, const QList<FormHeader> &chosen) {
    // The limit is tested against the entries already there, so a selection is taken whole or not
    // at all.
    if (entries_.size() > kLimit) {
        core::ShowErrorByCode(0, QStringLiteral("Daugiau nebetelpa."));
        return false;
    }
    const DocumentTypeInfo *info = DocumentType(type);
    if (!info)
        return false;
    const QString module = FormListModules().at(int(info->module));
    for (const FormHeader &f : chosen)
        entries_ << ImportEntry{type, f.number, module, info->caption, f.name};
    return !chosen.isEmpty();
}

bool ImportForms(const ImportList &list, const QString &sourceFolder, const QString &destFolder) {
    if (!askFormQuestion(QStringLiteral("Importuoti pasirinktus dokumentus?")))
        return false;
    if (!db::Folder::tableExists(destFolder, fl2::table_)) {
        core::ShowMessageBox(2, QStringLiteral("Duomenų bazėje ") + destFolder + QStringLiteral(" nėra lentelės ") +
                                    QLatin1String(fl2::table_) + QStringLiteral(" .Padarykite duomenų atnaujinimą."));
        return false;
    }
    // Both source tables are checked before the first form is imported, so a missing element table
    // cannot stop the run halfway.
    for (const char *table : {fl1::table_, fl2::table_}) {
        if (!db::Folder::tableExists(sourceFolder, table)) {
            core::ShowMessageBox(2, missingFormTableText(sourceFolder, table));
            return false;
        }
    }
    try {
        for (const ImportEntry &e : list.entries())
            ImportForm(sourceFolder, destFolder, e.type, e.number);
    } catch (const db::DbError &e) {
        // The forms imported before stay, each was its own transaction.
        core::ShowTranslatedException(e);
        return false;
    }
    return true;
}

// Meant to run before ExportForms, which skips a missing table silently and still returns true.
bool CanExportForms(const QString &dataFolder) {
    if (db::Folder::tableExists(dataFolder, fl1::table_))
        return true;
    core::ShowErrorByCode(0, QStringLiteral("Eksportas nutraukiamas. Duomenų bazėje nėra failo dokum1.db."));
    return false;
}

bool ExportForms(const QString &dataFolder, const QString &targetFolder) {
    // Tested before anything is created or copied, so the tables are not copied onto themselves.
    if (sameFolder(dataFolder, targetFolder)) {
        core::ShowErrorByCode(0, QStringLiteral("Negalima eksportuoti į tą patį katalogą."));
        return false;
    }
    if (!QDir().mkpath(targetFolder)) {
        core::ShowErrorByCode(0, QStringLiteral("Negaliu sukurti katalogo ") + targetFolder);
        return false;
    }
    // The question appears only if the target holds a matching file. The pattern is wider than the
    // two tables copied, so another dokum file there also brings it up. The folder has been
    // created by now and remains after a refusal.
    if (!db::Folder::listTables(targetFolder, QStringLiteral("dokum*.db")).isEmpty() &&
        !askFormQuestion(QStringLiteral("Kataloge dokumentų failai jau egzistuoja. Ar perrašyti?")))
        return false;
    // Only the two form tables: other tables of the target stay.
    try {
        for (const char *table : {fl1::table_, fl2::table_}) {
            if (db::Folder::tableExists(dataFolder, table))
                db::Folder::copyTable(dataFolder, QLatin1String(table), targetFolder);
        }
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return false;
    }
    return true;
}

}  // namespace printforms
