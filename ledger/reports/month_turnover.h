// Account turnover by months: the pairing of an operation's entry lines into
// turnover records by corresponding account, and the report rows (months,
// quarters, half-year, nine months, totals, optional breakdown by
// corresponding account). Window-free; the window passes the parameters.
#pragma once

#include "ledger/reports/report_common.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace ledger {

// ---- pairing

struct PairingLine {
    QString account;
    QString text;  // trimmed
    double amount = 0;
    int department = 0;
    int project = 0;
    int object = 0;
    QString date;  // yyyy.mm.dd
};

// One turnover record: the account, its correspondent (possibly empty), the
// side of the amount, and the department, project, object and date of the
// line it comes from.
struct PairRecord {
    QString account;
    QString correspondent;
    bool debit = true;
    double amount = 0;
    int department = 0;
    int project = 0;
    int object = 0;
    QString date;
    bool operator==(const PairRecord &) const = default;
};

// Pairs the debit and credit lines of one operation (in line order) by the
// first rule that applies; rangeFrom is the lower end of the account range.
std::vector<PairRecord> pairOperationLines(int dtip, const std::vector<PairingLine> &debit,
                                           const std::vector<PairingLine> &credit, const QString &rangeFrom);

// ---- the report

struct MonthTurnoverParams {
    QString dataFolder;
    QString workFolder;
    QString firstDate;  // yyyy.mm.dd
    QString lastDate;
    QString accountRange;  // as typed
    QString departmentRange;
    QString projectRange;
    QString objectRange;
    bool byCorrespondents = false;  // CheckBox2
    bool mainDepartments = false;   // CheckBox4
    // Walks every operation instead of those with a line or text in the
    // account range (the check of the faster walk).
    bool walkAllOperations = false;
    // The pair sums held in memory at most (0: the report's own bound);
    // past it they are added into the pair table in batches (the check of
    // the batches).
    int pairsInMemory = 0;
};

// One row of the report; an empty optional is a blank cell.
struct MonthTurnoverRow {
    QString Data;
    QString Turinys;
    QString Ksask;
    QString Data7;
    QString Sask;
    std::optional<double> DSuma, KSuma, DLikutis, KLikutis;
    int Pozymis = 0;  // 1 bold, 0 plain, 3 quarter or cumulative breakdown
    bool operator==(const MonthTurnoverRow &) const = default;
};

struct MonthTurnoverResult {
    std::vector<MonthTurnoverRow> rows;
    bool cancelled = false;
    qint64 operationsWalked = 0;
};

// The labels of the report window, printout and workbook.
using MonthTurnoverLabels = RangeLabels;

// Owns the report's work tables (names unique per instance in the work
// folder), dropped with it.
class MonthTurnoverReport {
public:
    explicit MonthTurnoverReport(MonthTurnoverParams params);
    ~MonthTurnoverReport();
    MonthTurnoverReport(const MonthTurnoverReport &) = delete;
    MonthTurnoverReport &operator=(const MonthTurnoverReport &) = delete;

    // Pairs the lines into the pair table, then builds the rows. Steps by
    // operations walked; a stop keeps the rows built so far.
    MonthTurnoverResult build(WorkProgress *progress = nullptr);
    MonthTurnoverLabels labels() const;

    QString pairTableName() const { return pairTable_; }
    QString rowTableName() const { return rowTable_; }
    const MonthTurnoverParams &params() const { return p_; }

private:
    void writeRows(const std::vector<MonthTurnoverRow> &rows);
    struct Impl;
    MonthTurnoverParams p_;
    QString pairTable_;
    QString rowTable_;
    std::unique_ptr<Impl> d_;
};

// The row label of a quarter 1..4.
QString quarterLabel(int quarter);

}  // namespace ledger
