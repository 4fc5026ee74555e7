// The client summary by departments, projects and objects (TfKlientPagalProj
// without its window): per client and per combination of department,
// project, object and expense item the opening balance, the turnovers and the
// closing balance, each split into debit and credit, from the purchase book,
// the payments, the sales, the receipts and (when asked) the debt transfers;
// the common sums per combination over all clients and the six report
// totals. Each source is one statement read once; the sums are kept in
// memory in client and dimension order. The budget general ledger and the
// budget accumulation call it with parameters and read the totals and the
// common sums. Qt Core only.
#pragma once

#include "core/forward.h"

#include <QString>
#include <QStringList>

#include <limits>
#include <optional>
#include <vector>

namespace debts {

struct DimensionSummaryParams {
    QString dataFolder;
    // The period as typed after normalising, and its two ends (yyyy.mm.dd).
    QString periodText;
    QString periodFrom, periodTo;
    // The ranges as typed: "a-b" or one code; empty: all.
    QString clientRange, departmentRange, projectRange, objectRange, itemRange, accountRange;
    // The payment methods of debt transfers; empty: no debt transfer pass.
    QString transferMethods;
    int layout = 0;  // 0 without the common sums, 1 with them, 2 the common sums only
    bool noItems = false, noDepartments = false, noProjects = false, noObjects = false;
};

// A dimension a document does not carry (or one left out) is blank.
inline constexpr qint64 kBlankDimension = std::numeric_limits<qint64>::min();

struct DimensionKey {
    qint64 department = kBlankDimension, project = kBlankDimension, object = kBlankDimension;
    QString item;
    bool blank() const {
        return department == kBlankDimension && project == kBlankDimension && object == kBlankDimension &&
               item.isEmpty();
    }
    bool operator<(const DimensionKey &o) const;
    bool operator==(const DimensionKey &o) const = default;
    // The row text: department, project and object padded to 7, the item to 12.
    QString text() const;
};

// A report row; an amount never written is empty.
struct DimensionSummaryRow {
    std::optional<qint64> client;
    QString text;
    std::optional<double> openingDebit, openingCredit, debit, credit, closingDebit, closingCredit;
    int mark = 0;  // 1 a client's heading, 2 a client's total, 3 the grand total
    DimensionKey key;  // of a common sums row
    std::optional<double> amount(int i) const;
};

class DimensionSummary {
public:
    explicit DimensionSummary(DimensionSummaryParams params);
    ~DimensionSummary();

    // Fills the rows; false when cancelled (no rows, the totals zero).
    bool FillReport(core::WorkProgress *progress = nullptr);

    const DimensionSummaryParams &params() const { return p_; }
    const std::vector<DimensionSummaryRow> &rows() const { return rows_; }
    // The common sums in department, project, object and item order.
    const std::vector<DimensionSummaryRow> &commonRows() const { return common_; }
    // The same ordered by the expense item (case-insensitive), as the budget
    // accumulation reads them.
    std::vector<DimensionSummaryRow> commonRowsByItem() const;

    struct Totals {
        double openingDebit = 0, openingCredit = 0, debit = 0, credit = 0, closingDebit = 0, closingCredit = 0;
    };
    const Totals &totals() const { return totals_; }

    // Label2 to Label6 and what the caption gets after it.
    QString periodLabel() const;
    QString departmentLabel() const { return departmentLabel_; }
    QString projectLabel() const { return projectLabel_; }
    QString objectLabel() const { return objectLabel_; }
    QString clientLabel() const;
    QString captionSuffix() const;

    // The five statements (tests check their plans).
    QStringList statements() const;

private:
    struct Impl;
    DimensionSummaryParams p_;
    std::vector<DimensionSummaryRow> rows_;
    std::vector<DimensionSummaryRow> common_;
    Totals totals_;
    QString departmentLabel_, projectLabel_, objectLabel_;
};

}  // namespace debts
