// Reference data copied from another company database of this program into
// the open one (the hub's import item 2): whole dictionaries, chosen ledger
// operation templates and chosen report definitions with their line tables.
// The other data folder is only read; each dictionary, template and
// definition is written in one transaction of the own data folder.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

enum class OtherDatabaseKind { Dictionaries, Templates, Indicators, UserReports };

struct OtherDictionary {
    QString name;   // as listed
    QString table;  // file name with ".db"
};

// The 25 dictionaries in list order.
const QList<OtherDictionary> &otherDictionaries();
// "Žodynai", "Operacijų šablonai", "Finansiniai rodikliai", "Vartotojo ataskaitos".
QStringList otherDatabaseKinds();

struct OtherImportResult {
    bool cancelled = false;       // "Atsisakyti" to a dictionary's question
    bool companyReplaced = false; // "Įmonės duomenys" was chosen: the company is read again
    QStringList losses;           // values not carried over whole, one line each
};

class OtherDatabaseImport {
public:
    // The other company's data folder; the own one is the open database's.
    explicit OtherDatabaseImport(const QString &otherFolder);

    QString otherFolder() const { return other_; }

    // The items of a kind: the dictionaries' names; the other database's
    // templates (`Koment`) or definitions (`Pavadinimas`) in table order,
    // none when its table is missing.
    QStringList ListItems(OtherDatabaseKind kind) const;

    // Each chosen dictionary (indexes into otherDictionaries()) present in
    // both folders: asked over when the own one has records ("Taip" replaces
    // it, "Ne" skips it, anything else ends the import), then emptied and
    // filled with the other one's records by field name.
    OtherImportResult ImportDictionaries(const QList<int> &chosen, const core::Answers &answers);
    // Each chosen template (indexes into ListItems) under the own highest
    // code + 1 with its lines; refused with a message at code 99.
    OtherImportResult ImportTemplates(const QList<int> &chosen, const core::Answers &answers);
    // Each chosen definition under the own next code with its line table;
    // refused with a message after code "Z".
    OtherImportResult ImportDocuments(OtherDatabaseKind kind, const QList<int> &chosen, const core::Answers &answers);

private:
    QString other_;
    QString own_;
};

}  // namespace exchange
