// The overdue client debts: per client at a date, the open amount of the
// confirmed invoices less what was paid, settled, covered or returned by
// then, less the advances not yet used, split into the part not yet due and
// intervals of days overdue. Buyers' debts (sales) or debts to suppliers
// (purchases).
#pragma once

#include "core/forward.h"
#include "platform/forward.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

namespace debts {

inline constexpr int kOverdueMaxIntervals = 12;

struct OverdueDebtParams {
    QString dataFolder;
    bool buyers = true;
    QDate date;            // the debt date
    int interval = 10;     // days in an interval
    int intervals = 4;     // 4 or 12
    int companyType = 0;   // type 1 also counts receipts naming no invoice
    // Typed as in the query window: "25" or "10-20"; empty: no filter.
    QString clientRange, cityRange, managerRange, accountRange;
};

struct OverdueDebtRow {
    int client = 0;
    QString name;
    double Skola = 0;
    double Neuzdelsta = 0;
    std::array<double, kOverdueMaxIntervals> Uzdelsta{};  // intervals 1 to 12
    double UzdelstaD = 0;                                  // beyond the last interval

    // Column c of the grid's amounts: 0 Skola, 1 not yet due, 2.. the
    // intervals in use, then beyond.
    double amount(int column, int intervals) const;
};

class OverdueDebts {
public:
    explicit OverdueDebts(OverdueDebtParams params);

    // Reads the documents; progress may be null.
    void build(core::WorkProgress *progress = nullptr);

    const OverdueDebtParams &params() const { return p_; }
    // In client order.
    const std::vector<OverdueDebtRow> &rows() const { return rows_; }
    const OverdueDebtRow &totals() const { return totals_; }

    // "Klientas", "Pavadinimas", "Skola", "Nereik.mok.", the intervals, the last.
    QStringList columnTitles() const;
    // The amount columns shown: 2 + intervals + 1.
    int amountColumns() const { return p_.intervals + 3; }
    // The totals line under the grid.
    QString totalsLine() const;

    // The interval (1..K) of days overdue, K + 1 beyond; 0 when not yet due.
    static int intervalOf(const QDate &due, const QDate &date, int interval, int intervals);

private:
    void add(int client, const QDate &due, double amount);
    void readInvoices();
    void readAdvances();
    void bindClientFilter(db::Query &q) const;
    void readReceiptsWithoutInvoice();
    void readNames();

    OverdueDebtParams p_;
    std::vector<OverdueDebtRow> rows_;
    OverdueDebtRow totals_;
    std::map<int, OverdueDebtRow> *rowsByClient_ = nullptr;
    struct Range {
        bool given = false;
        qint64 lo = 0, hi = 0;
    };
    Range client_, city_, manager_;
    bool accounts_ = false;
    QString accountLo_, accountHi_;
};

}  // namespace debts
