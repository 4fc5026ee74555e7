// Debt analysis definitions (SkolAnaliz1.db with their columns in
// SkolAnaliz2.db): reading, the column edits of the card in memory, and the
// saves, each one write transaction. Qt Core only.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace debts {

// A definition holds the columns A to Z.
constexpr int kAnalysisMaxColumns = 26;

enum AnalysisColumnType { AnalysisBalance = 1, AnalysisPayments = 2, AnalysisFormula = 3 };

struct AnalysisColumn {
    int EilNr = 0;
    QString Pavadinimas;
    int Tipas = AnalysisBalance;
    QDate LikucioData, FakturosNuo, FakturosIki, MokejimaiNuo, MokejimaiIki;
    QString Formule;
};

struct AnalysisDefinition {
    int ID = 0;  // 0: not saved yet
    int Kodas = 0;
    QString Pavadinimas;
    QList<AnalysisColumn> columns;
};

struct AnalysisDefinitionHeader {
    int ID = 0;
    int Kodas = 0;
    QString Pavadinimas;
};

// The column's letter: "A" for 1.
QString AnalysisColumnLetter(int eilNr);

// The definitions by code.
QList<AnalysisDefinitionHeader> AnalysisDefinitionList(const QString &dataFolder);
std::optional<AnalysisDefinition> LoadAnalysisDefinition(const QString &dataFolder, int kodas);
std::optional<AnalysisDefinition> LoadAnalysisDefinitionById(const QString &dataFolder, int id);
// The highest code + 1 (1 for the first).
int NextAnalysisCode(const QString &dataFolder);

// The card's column edits. A new column takes the last one's number + 1;
// false (nothing added) at 26 columns.
bool AddAnalysisColumn(AnalysisDefinition &definition);
// Drops the column at the position and numbers the rest 1, 2, 3...
void RemoveAnalysisColumn(AnalysisDefinition &definition, int position);
// The record rules of a column: the message of the first one broken, empty
// when it keeps them.
QString AnalysisColumnError(const AnalysisColumn &column);

struct AnalysisSaveResult {
    bool saved = false;
    QString message;  // why not
};

// Writes the definition and its columns in one transaction: a new one
// (ID 0) takes the highest ID + 1 inside it. A missing code, a column
// breaking its rules or a code another definition has writes nothing.
AnalysisSaveResult SaveAnalysisDefinition(const QString &dataFolder, AnalysisDefinition &definition);
// A copy of the definition (by its code) with the next code and a new ID,
// saved; the copy.
std::optional<AnalysisDefinition> CopyAnalysisDefinition(const QString &dataFolder, int kodas);
// Deletes the definition with its columns in one transaction.
void DeleteAnalysisDefinition(const QString &dataFolder, int id);

}  // namespace debts
