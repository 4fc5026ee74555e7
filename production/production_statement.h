// The production statement ("Gamybinė apyskaita", TfGamApysk): one day's
// stock turnover of an accountable person, by goods item: the balance before
// the day, the day's receipts and issues, the closing balance, in quantity
// and value, with a total row. Window free; the rows are the statement's own.
#pragma once

#include "platform/forward.h"
#include "printforms/forward.h"

#include <QString>

#include <memory>
#include <vector>

namespace production {

struct ProductionStatementQuery {
    QString date;  // yyyy.mm.dd
    // The persons: 0 none (the day's documents without a person are the
    // turnover), -999 a code that was not a number.
    int turnoverPerson = 0;
    int balancePerson = 0;
    QString goods, groups, departments;  // value lists
};

// A row of GamybApysk: a goods item, or the total row (no code).
struct ProductionStatementRow {
    int Kodas = 0;
    bool total = false;
    QString Pavad, Mvnt;
    double Kaina = 0;
    double Kiekis = 0, Suma = 0;    // before the day
    double KiekisA = 0, SumaA = 0;  // receipts of the day
    double KiekisS = 0, SumaS = 0;  // issues of the day
    double KiekisL = 0, SumaL = 0;  // closing
};

// The rows in the order their goods were first met (purchases by code, then
// the write-offs', then the movements'), the total row last.
std::vector<ProductionStatementRow> BuildProductionStatement(const QString &dataFolder,
                                                             const ProductionStatementQuery &q);

// The statement window's caption and labels.
struct ProductionStatementLabels {
    QString caption;  // "Gamybinė apyskaita - " and the date as typed
    QString date;
    QString department, goods, group;  // "Padalinys:" and the list, or empty
    QString person, balancePerson;     // "Atskaitingas asmuo:" with code and name
};
// The labels of the typed date, lists and person codes: a list appended to
// its caption; a person found gives its code and name, one not found the
// bare caption, an empty code nothing.
ProductionStatementLabels StatementLabels(const QString &dataFolder, const QString &date, const QString &goods,
                                          const QString &group, const QString &department, const QString &person,
                                          const QString &balancePerson);
// A typed person code: empty 0, not a number -999.
int StatementPerson(const QString &typed);

// The sheet "Gamybine apyskaita": the labels, the grid's titles, the rows.
void FillStatementSheet(excel::Sheet &sheet, const ProductionStatementLabels &labels,
                        const std::vector<ProductionStatementRow> &rows);

// What the printed forms of type 94 are filled from: this statement's own
// labels and rows.
std::unique_ptr<printforms::PrintSource> StatementPrintSource(const ProductionStatementLabels &labels,
                                                              const std::vector<ProductionStatementRow> &rows);
// Registers the container of type 94 (TGamApyskContainer) and its variables.
void registerStatementPrinting();

}  // namespace production
