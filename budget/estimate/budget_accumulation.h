// One month of budget data gathered into BiudzetSamata.db: from the ledger
// (and, for cash expenses, the payments and receipts) by the lines of up to
// five user-report definitions, or the creditor debts by expense items from
// the client summary by departments, projects and objects. A run replaces
// the month's rows of its own kinds in one write transaction: a cancel or a
// failure leaves the table as it was.
#pragma once

#include "core/asks.h"
#include "core/forward.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QDate;

namespace budget {

// The kinds of BiudzetSamata.Pozymis.
enum BudgetKind { kEstimate = 1, kFinancing = 2, kCashExpenses = 3, kActualExpenses = 4, kCreditorDebt = 7 };

// The .pdb settings the accumulation and the budget report read.
struct BudgetSettings {
    QStringList definitions;  // VartAtaskSamata E1..E5, up to the first empty one
    QString creditorAccount;  // VartAtaskSamata E20
    bool payments = true;     // VartAtask Mokejimai: cash expenses from payments and receipts
};
BudgetSettings ReadBudgetSettings(const QString &pdbPath);

// The line table of the user-report store a setting names ("Atask1.db", or
// without ".db", any case), when it exists in the folder; empty otherwise.
QString DefinitionTableOf(const QString &folder, const QString &name);
// "Nerastas ataskaitos apibrėžimo failas " and the name.
core::Ask MissingDefinition(const QString &name);

// An account expression of a definition column.
struct AccountExpression {
    bool debit = true;
    bool credit = true;
    bool paymentMethods = false;  // "[mbud]"
    bool debtAccount = false;     // "[skolsask]"
    bool minus = false;           // "-suma"
    struct Range {
        QString low;
        QString high;
    };
    std::vector<Range> ranges;
};
// Reads "[deb]suma(6110-6190)", "-suma(6110;6120)", ... With tokens false the
// tokens and the minus are not looked at (the creditor column).
AccountExpression ParseAccountExpression(const QString &text, bool tokens = true);

// The month typed as "yyyy.mm": its first and last days; none when it is no
// month.
struct MonthBounds {
    QString month;  // "yyyy.mm"
    QString first;  // "yyyy.mm.01"
    QString last;   // "yyyy.mm.28" .. "yyyy.mm.31"
};
std::optional<MonthBounds> MonthOf(const QString &typed);
// The month before today's, "yyyy.mm".
QString PreviousMonth(const QDate &today);

// One row of the client summary's totals by department, project, object and
// expense item.
struct CreditorTotals {
    int Padalinys = 0;
    int Projektas = 0;
    QString IStraipsnis;
    double PradDebetas = 0;
    double PradKreditas = 0;
    double Debetas = 0;
    double Kreditas = 0;
};
// The client summary's totals for a period and an account; none when it was
// cancelled.
using CreditorTotalsSource = std::function<std::optional<std::vector<CreditorTotals>>(
    const QString &first, const QString &last, const QString &account, core::WorkProgress *progress)>;

enum class AccumulationMode { Creditors = 0, UserReports = 1 };

class BudgetAccumulation {
public:
    BudgetAccumulation(const QString &dataFolder, const BudgetSettings &settings);

    // The checks before the run: a definition named, the month's rows of the
    // mode's kinds (question 13), a missing definition table (skipped with a
    // message, or for the creditors the run refused).
    void check(core::Checks &checks, AccumulationMode mode, const MonthBounds &month) const;

    enum class Result { Done, Cancelled, Refused };
    // Checks, then writes the month in one transaction; the messages and
    // questions go to `answers`, "Duomenų kaupimas įvykdytas." at the end.
    Result Accumulate(AccumulationMode mode, const MonthBounds &month, const core::Answers &answers,
                      core::WorkProgress *progress, const CreditorTotalsSource &creditors = {});

private:
    QString data_;
    BudgetSettings settings_;
};

}  // namespace budget
