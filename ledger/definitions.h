// Balance-sheet, P&L and cost-item definition lines (ABALANS.DB,
// APELNAS.DB, Astraip.db: number, text, accounts, type). One description per
// table drives the shared card; the list keeps the kind it was opened for.
#pragma once

#include "core/dictionary/dictionary_card_model.h"

#include <QList>
#include <QString>

namespace ledger {

enum class DefinitionKind {
    BalanceSheet,
    ProfitLoss,
    CostItems,
    // The statutory forms' definitions (AKBAL.DB, AMBAL.DB, AKPEL.DB).
    ShortBalanceForm,
    FullBalanceForm,
    ProfitLossForm,
};
bool isStatutoryForm(DefinitionKind kind);

// "@@10" balance sheet, "@@11" P&L, "@@14" cost items, "AKBAL", "AMBAL",
// "AKPEL" the statutory forms; false for any other code.
bool definitionKindOfCode(const QString &code, DefinitionKind *kind);
QString definitionTable(DefinitionKind kind);
// The list's caption ("Balanso apibrėžimas", ...).
QString definitionListCaption(DefinitionKind kind);
int definitionHelpContext(DefinitionKind kind);
// The card the list opens: TABForm, TAPForm or TIstraip2.
QString definitionCardClass(DefinitionKind kind);
QString definitionCardCaption(DefinitionKind kind);
QString definitionNewCaption(DefinitionKind kind);
// The code that opens the kind's list.
QString definitionListCode(DefinitionKind kind);

// The card's fields and rules: a number that is no whole number is error 3,
// an existing one error 4; names cut at 40 (cost items 30), accounts at 21
// (cost items 90) with message 21.
core::DictionaryDescription definitionDescription(DefinitionKind kind);

// Leaving the number edit of a new line: error 3 (the edit is to be
// emptied) or error 4; true when the number may stay.
enum class NumberCheck { Ok, NotANumber, Exists };
NumberCheck checkNewDefinitionNumber(const QString &dataFolder, DefinitionKind kind, const QString &text);

// The text an account line's '+' leaves before the picked account is put
// at the end: "-" appended when there is a first account already.
QString accountRangeBeforePick(const QString &text);

struct DefinitionLine {
    int number = 0;
    QString text;
    QString accounts;
    QString type;
};
// Every line in number order.
QList<DefinitionLine> readDefinitionLines(const QString &dataFolder, DefinitionKind kind);

// Where the list's rows print: rows from line 2; after a row the line
// counter advances and a new page starts (again at line 2) when the lines
// per page less 5 are fewer than the counter.
struct PrintPlace {
    int page = 1;
    int line = 2;
    bool operator==(const PrintPlace &) const = default;
};
QList<PrintPlace> definitionListPlaces(int rowCount, int linesPerPage);

}  // namespace ledger
