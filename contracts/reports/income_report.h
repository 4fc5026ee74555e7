// The income (expenses) by contracts report (TPoFSutartPajamosAts): each
// sales (purchase) contract with the amounts that fall into the columns of an
// income report definition: a period column sums what the contract bills in
// its months, a formula column combines other columns; the sheet "SUTPAJ".
#pragma once

#include "core/forward.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace contracts {

struct IncomeReportParams {
    // One code each, the client also a range "a-b" or "a:b"; empty: any.
    QString clients, category, kind, person, currency, department;
    int definition = 0;  // sutpaj1.Kodas
    bool totalRow = true;
    int side = 0;  // 0 sales, 1 purchase contracts
};

struct IncomeReportColumn {
    QString title;
    QDate from, to;  // invalid: open
    QString formula;
};

// A value that is not there is a column that does not apply to the
// contract (shown empty).
using IncomeValues = QList<std::optional<double>>;

struct IncomeReportRow {
    QString SutNumeris, Data;
    int Klientas = 0;  // 0: the blank and the total rows
    QString Pavadinimas;
    IncomeValues values;
};

struct IncomeReport {
    QList<IncomeReportColumn> columns;  // A.. in order, at most 26
    QList<IncomeReportRow> rows;
    bool cutShort = false;
};

// "Nėra nė vieno ataskaitos apibrėžimo." belongs to the query window: here a
// definition that does not exist gives no columns.
IncomeReport BuildIncomeReport(const QString &dataFolder, const IncomeReportParams &params,
                               core::WorkProgress *progress = nullptr);

// The formula over the columns' current values: '*', '/' (0 when dividing by
// 0) and '%' (raised by per cent) before '+' and '-', left to right; a column
// letter without value or naming no column, and an empty operand, read 0.
double EvaluateIncomeFormula(const QString &formula, const IncomeValues &values);

struct IncomeReportLabels {
    QString caption, side, client, kind;
};
void fillIncomeReportSheet(excel::Sheet &sheet, const IncomeReport &report, const IncomeReportLabels &labels);

}  // namespace contracts
