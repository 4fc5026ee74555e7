// The financial indicators of a definition over a period (TAFinrod): every
// account, debt-summary and cash-flow line first, then every formula line in
// line-number order over the results of the lines before it. Each line
// yields eight amounts (closing balance, debit and credit turnover, opening
// balance, for the period and the second period) and one or more rows of
// the report. Window-free: the result holds the rows as the report window,
// its printout, workbooks and the print container of type 1 read them.
#pragma once

#include "core/work_progress.h"
#include "printforms/container.h"
#include "tax/definitions/period_parameters.h"

#include <QHash>
#include <QString>

#include <array>
#include <vector>

namespace tax {

// The eight amounts of a line.
struct LineAmounts {
    double Suma = 0, Debetas = 0, Kreditas = 0, PradLik = 0;
    double ASuma = 0, ADebetas = 0, AKreditas = 0, APradLik = 0;
    LineAmounts &operator+=(const LineAmounts &o);
    LineAmounts &operator-=(const LineAmounts &o);
};

// The amount fields of a report row, in the order of the row view.
enum IndicatorAmount { PSuma, DSuma, KSuma, Suma, APSuma, ADSuma, AKSuma, ASuma, IndicatorAmountCount };

struct IndicatorRow {
    int Id = 0;
    int Nr = 0;          // the definition line that made the row
    QString Kodas;       // the line's code, or the account in an account row
    QString Pavadinimas; // caption, account name, or "Iš viso : " + caption
    std::array<QString, IndicatorAmountCount> amounts;  // formatted; empty at most 0.009
    int Num = 0;         // the line number in the line's heading row only
    QString SpPoz;
    QString Saskaita;    // the formula's first 150 characters
    QString Kodai;
};

struct IndicatorResult : printforms::PrintSource {
    PeriodParameters params;
    QString caption;         // the definition's name
    QString companyHeading;  // Label1
    QString periodLabel;     // Label2
    QString secondLabel;     // Label3
    QString departmentLabel; // Label4 (empty unless one department)
    QString projectLabel;    // Label5
    QString objectLabel;     // Label6
    QString projectCode, projectName, objectCode, objectName;  // a single one filtered
    std::vector<IndicatorRow> rows;
    QString numberFormat = QStringLiteral("0.00");  // the current one
    bool thousands = false;
    bool cancelled = false;
    // A factor or percentage that is no number stopped the computation here.
    QString conversionError;

    // DSuma - KSuma (APokytis: ADSuma - AKSuma) as numbers, an empty text 0.
    double pokytis(const IndicatorRow &row) const;
    double apokytis(const IndicatorRow &row) const;
    // The same shown in the current number format, empty at most 0.009.
    QString pokytisText(const IndicatorRow &row) const;
    QString apokytisText(const IndicatorRow &row) const;
};

// The indicator line results: an entry per line number, the first result of
// a number taking it, later ones added to it.
using LineResults = QHash<int, LineAmounts>;

// The sum token opening an account formula.
struct AccountFormula {
    bool sumToken = false;  // "suma", "sumad", "sumak", "sumadl", "sumakl"
    bool negative = false;  // "-" before the token
    bool debit = false, credit = false, debtor = false, creditor = false;
    double factor = 1;
    bool factorOk = true;
    // Single codes (from == to) and ranges, trimmed, ends in order.
    std::vector<std::pair<QString, QString>> elements;
};
AccountFormula ParseAccountFormula(const QString &saskaita);

// A formula line over the stored line results, strictly from left to right;
// a divisor of 0.001 or less gives 0, a quotient is rounded half away from
// zero to two decimals.
LineAmounts ComputeFormula(const QString &formula, const LineResults &results);

// Rounds the amounts by the rounding code ("0", "1", "2", "S") and writes
// them into the row in that code's format (any other code: unrounded, the
// format before); the format chosen becomes the current one.
void WriteAmounts(const QString &rounding, LineAmounts &amounts, IndicatorRow &row, QString &numberFormat);

// The whole computation. The progress shows the lines; a cancel keeps the
// rows made so far and computes no formula line.
IndicatorResult ComputeIndicators(const PeriodParameters &params, core::WorkProgress *progress = nullptr);

// The debt summary of the settlement accounts, read when it exists.
inline constexpr char kDebtSummaryTable[] = "DKSkoluSask.db";

}  // namespace tax
