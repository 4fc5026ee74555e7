// What the ledger reports share: the code ranges of their query windows, the
// period, the progress of a computation in percent, and SQL over the indexed key
// columns of the engine's tables.
#pragma once

#include "ledger/work_progress.h"
#include "platform/forward.h"

#include <QHash>
#include <QString>

#include <functional>

#include <optional>

namespace ledger {

// A department, project or object range: integer ends, 0 and 32760 when an
// end is missing, 0 for an end that is no number. Not set when the edit is
// empty.
struct IntRange {
    bool set = false;
    int from = 0;
    int to = 32760;
    QString text;  // as split: "3-5", "3"
    bool contains(int v) const { return !set || (v >= from && v <= to); }
};
IntRange parseIntRange(const QString &typed);

// An account range compared as texts; the upper end "ZZZZZ" when missing.
// One summary account of the chart (Detali = 1) takes its sub-accounts:
// "99" is appended to the upper end.
struct AccountRange {
    bool set = false;
    QString from;
    QString to = QStringLiteral("ZZZZZ");
    QString text;
    bool single = false;  // one account typed
    bool contains(const QString &a) const { return a >= from && a <= to; }
};
AccountRange parseAccountRange(const QString &typed, const QString &dataFolder, bool summaryTakesSubAccounts = true);

// What a report over ranges is asked for, as its query window gives it.
struct RangeParams {
    QString dataFolder;
    QString periodText;        // as typed after normalising
    QString dateFrom, dateTo;  // yyyy.mm.dd
    QString account, department, project, object;  // typed ranges
};

// Binds the ends of a set range to the two names; nothing when it is not set.
void bindRange(db::Query &q, const QString &fromName, const QString &toName, const IntRange &range);
void bindRange(db::Query &q, const QString &fromName, const QString &toName, const AccountRange &range);

// The head lines of a report over ranges, as its window, printout and
// workbook show them; empty when the range is not set.
struct RangeLabels {
    QString period;      // "Ataskaitinis laikotarpis: " + period
    QString department;  // "Padalinys:" + range [+ name]
    QString account;     // "Sąskaita: " + range [+ name]
    QString project;     // "Projektas:" + range
    QString object;      // "Objektas:" + range
};

// The integer of a project or object code kept as text; 0 when it is none.
int codeNumber(const QString &text);

// An amount with two decimals right-aligned in 12 places, as the grids,
// files and printouts show it; a missing one is blank.
QString amountCell(double v);
QString amountCell(const std::optional<double> &v);

// A position of a pass of `maximum` steps as the percent a report's gauge shows.
inline qint64 reportPercent(qint64 position, qint64 maximum) { return maximum > 0 ? position * 100 / maximum : 0; }

// The SQL column to compare a field by so that the engine's index on it is
// used: the key column of the index where the field stands earliest (the
// engine's generated "_k<n>"/"_c<n>"), else the field itself.
QString indexedColumn(const db::TableDef &def, const QString &field);
// The same for a table of the folder.
QString indexedColumn(const QString &folder, const QString &table, const QString &field);
// The table's SQL name in the folder (a Query on the folder must exist).
QString sqlTable(const QString &folder, const QString &table);

// The department's name in Padal.db; empty when missing (found says which).
QString departmentName(const QString &dataFolder, int code, bool *found = nullptr);
// The account's name in the chart; empty when missing (found says which).
QString accountName(const QString &dataFolder, const QString &account, bool *found = nullptr);
// "account    name" for a report's label, or missingText + account when the
// chart lacks it.
QString accountLabel(const QString &dataFolder, const QString &account, const QString &missingText);

// Each department's parent department (Padal.db, a small dictionary read whole).
QHash<int, int> departmentParents(const QString &dataFolder);
// The opening-balance rows of the account (dklik.db), debit less credit,
// of the departments that pass.
double balanceRowsOf(const QString &dataFolder, const QString &account, const std::function<bool(int)> &passes);

// "yyyy.mm" of the month after / before.
QString nextMonth(const QString &month);
QString previousMonth(const QString &month);

}  // namespace ledger
