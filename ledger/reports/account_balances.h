// Account balances and turnovers for the ledger reports: the opening balance
// and the turnovers of one account over a period (month-split rule), the
// turnovers of a period alone, the balance up to a date, the department
// filter and the accounts of a code range. Read-only and window-free.
//
// Account codes compare as texts in binary (code-unit) order, in SQL over the
// chart's key and in memory alike: 241 < 2410 < 24199 < 242 < "24A" < "24a".
// Dates are texts "yyyy.mm.dd". Whole months of a period are read from the
// monthly turnovers (dkapm.db), the lines only for the partial months at its
// ends; the source Lines reads every line instead (the check of the faster
// reading: both give the same sums while dkapm.db agrees with the lines).
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace ledger {

// Two whole-number ends, both included.
struct NumberSpan {
    int lo = 0;
    int hi = 0;
    bool contains(int v) const { return v >= lo && v <= hi; }
    bool operator==(const NumberSpan &) const = default;
};

struct LedgerRowFilter {
    std::optional<NumberSpan> departments;
    bool withParentDepartments = false;  // only with a department range
    std::optional<NumberSpan> projects;
    std::optional<NumberSpan> objects;
    // MonthSplitTotals only: the entry lines of internal stock movements
    // (operation type 9) dated from the first day of the period's month on
    // are left out; the monthly turnovers of earlier months and the
    // opening-balance rows count in full.
    bool withoutInternalMovements = false;
};

struct AccountTotals {
    double OpeningDebit = 0, OpeningCredit = 0;
    double PeriodDebit = 0, PeriodCredit = 0;
    // Prefix mode: the same over the rows of the account's own code.
    double OwnOpeningDebit = 0, OwnOpeningCredit = 0, OwnPeriodDebit = 0, OwnPeriodCredit = 0;
    // The latest entry date counted in the period; empty when none.
    QString LastEntryDate;
    double openingBalance() const { return OpeningDebit - OpeningCredit; }
};

struct SideSums {
    double Debit = 0, Credit = 0;
    QString LastEntryDate;  // PeriodTurnover only
};

enum class AccountMode { Exact, Prefix };
enum class BalanceSource { Turnovers, Lines };

struct ChartAccount {
    QString code;
    QString name;
    int type = 0;    // SATIP; 5 off the balance sheet
    int detail = 0;  // Detali: 0 detailed, other summary
    bool summary() const { return detail != 0; }
};

// from <= code <= to in binary order (as the chart's key compares).
bool codeInRange(const QString &code, const QString &from, const QString &to);

class AccountBalances {
public:
    explicit AccountBalances(QString dataFolder, BalanceSource source = BalanceSource::Turnovers);

    // Opening-balance rows up to `from` inclusive, turnovers of the months
    // before its month and lines of its month before it make the opening;
    // balances after `from` up to `to` and the lines from..to the period.
    AccountTotals MonthSplitTotals(const QString &account, AccountMode mode, const QString &from, const QString &to,
                                   const LedgerRowFilter &filter);
    // Opening-balance rows and lines dated from..to; the income-and-expense
    // summary operations left out when asked.
    SideSums PeriodTurnover(const QString &account, const QString &from, const QString &to,
                            const std::optional<NumberSpan> &departments, bool skipSummaryOperations);
    // Everything dated up to the date (on it too when inclusive).
    SideSums BalanceUpToDate(const QString &account, const QString &date, bool inclusive,
                             const std::optional<NumberSpan> &departments, bool skipSummaryOperations);

    bool DepartmentPasses(int department, const LedgerRowFilter &filter);
    // A line of type 1 whose operation header is stored with Otip 1.
    bool IsIncomeExpenseSummaryLine(int dtip, int dnum);
    // The chart's accounts from..to in binary code order.
    std::vector<ChartAccount> AccountsInRange(const QString &from, const QString &to);

    const QString &dataFolder() const { return folder_; }

private:
    struct Sums {
        double od = 0, oc = 0, pd = 0, pc = 0;
    };
    void readBalances(const QString &account, AccountMode mode, const QString &openingTo, const QString &periodTo,
                      bool openingInclusive, const LedgerRowFilter &filter, AccountTotals *t);
    void readTurnovers(const QString &account, AccountMode mode, const QString &openingBefore,
                       const QString &periodFrom, const QString &periodTo, const LedgerRowFilter &filter,
                       AccountTotals *t);
    // Which lines readLines adds, or takes alone and subtracts.
    enum class LinePick { All, SummaryOperationsSubtracted, InternalMovementsSubtracted };
    void readLines(const QString &account, AccountMode mode, const QString &lo, const QString &hi,
                   const QString &periodFrom, const QString &periodTo, const LedgerRowFilter &filter, LinePick pick,
                   AccountTotals *t);
    QString lastEntry(const QString &account, AccountMode mode, const QString &from, const QString &to,
                      const LedgerRowFilter &filter, bool skipSummaryOperations);
    void addGroup(const LedgerRowFilter &filter, int department, bool own, AccountMode mode, const Sums &s,
                  AccountTotals *t);
    const QSet<int> &summaryOperations();

    QString folder_;
    BalanceSource source_;
    bool parentsRead_ = false;
    QHash<int, int> parentOf_;
    std::optional<QSet<int>> summaryOperations_;
};

}  // namespace ledger
