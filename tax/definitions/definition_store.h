// The report definitions the user keeps, in two families: financial
// indicators ("Fin_rod.db" and the line tables "Fin_rod" + code) and user
// reports ("Atask.db" and "Atask" + code). A definition is a row of the list
// table with a one-character code and a line table named by that code. The
// store makes, copies, deletes and renames definitions, each in one write
// transaction of the open database's data folder; the line tables are named
// exactly (no file patterns), so a code never reaches another table.
#pragma once

#include <QChar>
#include <QString>

#include <optional>
#include <vector>

namespace tax {

enum class DefinitionFamily { Indicators, UserReports };

// "@@12" and "@@13" name the indicators; any other mode the user reports.
DefinitionFamily familyOfMode(const QString &reportModeCode);
// "Fin_rod" or "Atask".
QString DefinitionFamilyPrefix(DefinitionFamily family);
// The list table: prefix + ".db".
QString listTableName(DefinitionFamily family);
// The line table of a definition: prefix + code + ".db".
QString lineTableName(DefinitionFamily family, QChar code);

// A definition's code: "1" to "9", "A" to "Z", or the "0" given after "Z".
bool isDefinitionCode(QChar c);
// The code a user typed: one character, a letter raised; a null QChar when
// the text is no code.
QChar definitionCodeOf(const QString &typed);

struct DefinitionRow {
    QString Bylos_kodas;
    QString Pavadinimas;
    QString Dokumentas;
    QString Excel_Kelias;
    QString Excel_Kampas;
    // The first character of the code; a blank for an empty one.
    QChar code() const;
    // "A" in either case: computed from the fixed-asset register.
    bool fixedAssets() const;
};

class DefinitionStore {
public:
    // The family's tables in the open database's data folder.
    explicit DefinitionStore(DefinitionFamily family);

    DefinitionFamily family() const { return family_; }
    QString dataFolder() const { return folder_; }
    QString listTable() const { return listTableName(family_); }
    QString lineTable(QChar code) const { return lineTableName(family_, code); }

    // Makes the list table when it is missing; a list table made with three
    // fields gains the two Excel fields.
    void ensureListTable() const;
    // Makes the definition's empty line table when it is missing.
    void ensureLineTable(QChar code) const;

    // The definitions in code order.
    std::vector<DefinitionRow> definitions() const;
    std::optional<DefinitionRow> definition(QChar code) const;
    // The code after the highest one in use ("1" for none, "0" after "Z").
    QChar nextCode() const;

    // A definition with the next code and an empty line table; its code.
    // DbError(KeyViolation) when the code is in use ("0" after "Z", taken).
    QChar New();
    // A copy of the definition (name, print form, lines; not the Excel
    // template) under the next code; its code.
    QChar Copy(QChar from);
    // The definition's row and exactly its line table.
    void Delete(QChar code);

    enum class RenameResult { Renamed, Unchanged, Empty, Invalid, Duplicate };
    // The definition and its line table take the typed code. Empty and
    // Invalid ("*", "ab", "-") and Duplicate leave everything as it was.
    RenameResult Rename(QChar from, const QString &typed, QChar *renamedTo = nullptr);

    // The name, print form and Excel template of the definition (not its code).
    void saveHeader(QChar code, const DefinitionRow &row);

private:
    DefinitionFamily family_;
    QString folder_;
};

}  // namespace tax
