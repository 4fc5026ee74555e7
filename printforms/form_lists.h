// What the form-list, import and export windows do, without windows: the
// module and type lists, the forms of a type, deleting a form, copying forms
// between two folders' catalogs. Messages and questions go through the
// prompter.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace printforms {

// The registry's ten modules, then "------- Visi -------".
QStringList FormListModules();
constexpr int kAllModules = 10;
// The types of a module index in type order (all 96 for kAllModules).
QList<int> TypesOfModule(int moduleIndex);
// The module index of a module name; 0 when unknown.
int ModuleIndexOf(const QString &moduleName);

struct FormHeader {
    int number = 0;
    QString name;
};
// The forms of the type in number order; none when the folder has no form table.
QList<FormHeader> FormsOfType(const QString &folder, int type);

// Asks "Ar tikrai pašalinti dokumentą?"; on yes deletes the element rows and
// the header in one transaction (the error reaches the caller). True when
// deleted.
bool DeleteFormAsked(const QString &folder, int type, int number);
void DeleteForm(const QString &folder, int type, int number);

// Copies one form of the source folder into the destination as the type's
// last number + 1, in one transaction. The new number; 0 when the source has
// no such form.
int ImportForm(const QString &sourceFolder, const QString &destFolder, int type, int number);

// The folder an import reads, from a chosen ".pdb" (its DBAZE Adresas) or a
// folder's "dokum1.db"; nothing after the refusing message.
std::optional<QString> ImportSourceFolder(const QString &chosenFile, const QString &openDataFolder);

// The forms chosen for import.
struct ImportEntry {
    int type = 0;
    int number = 0;
    QString module;
    QString typeCaption;
    QString formName;
};
class ImportList {
public:
    static constexpr int kLimit = 1000;
    // Adds the chosen forms of a type (1..96 only). Refused whole with
    // "Daugiau nebetelpa." when the list already holds more than the limit.
    bool Add(int type, const QList<FormHeader> &chosen);
    void clear() { entries_.clear(); }
    int count() const { return int(entries_.size()); }
    const QList<ImportEntry> &entries() const { return entries_; }
    // Tests: fills the list without the checks.
    void addUnchecked(const ImportEntry &e) { entries_ << e; }

private:
    QList<ImportEntry> entries_;
};

// Asks, checks both form tables and imports every entry, each form in its own
// transaction (earlier ones stay when a later one fails). True when imported.
bool ImportForms(const ImportList &list, const QString &sourceFolder, const QString &destFolder);

// False, after the message, when the data folder has no form list table.
bool CanExportForms(const QString &dataFolder);
// Writes both form tables into the target folder's catalog (made when
// missing), replacing only those two, after the question when the folder
// already holds form tables. True when exported.
bool ExportForms(const QString &dataFolder, const QString &targetFolder);

}  // namespace printforms
