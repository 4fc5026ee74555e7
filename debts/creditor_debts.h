// The creditor debt by expense items (TfSkolosPagalStr without its window):
// the balance of every purchase-book, sales-invoice, payment and receipt
// line of a period by expense item, department, project, object and client,
// aged at the period end, split into creditor (part 1) and debtor (part 4)
// balances with their totals, one row per item or, in the detailed form,
// per item and client. Qt Core only.
#pragma once

#include "core/forward.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace debts {

struct CreditorDebtParams {
    QString dataFolder;
    QString periodText;             // as shown
    QString periodFrom, periodTo;   // yyyy.mm.dd
    // Code or "a-b" as typed; empty: no filter.
    QString departmentRange, projectRange, objectRange;
    bool detailed = false;  // "Detali (pagal klientus)"
};

// The age in days of a document date at the period end, with 30-day months
// and 365-day years (31 January at 1 March is 30).
int CreditorDebtAge(const QDate &end, const QDate &document);

// One row of the result; a sum never added is empty.
struct CreditorDebtRow {
    int part = 0;    // 1 creditor, 2 its total, 3 empty, 4 debtor, 5 its total
    QString item;    // "Iš viso:" on the totals
    std::optional<qint64> client;  // detailed form's client rows
    QString name;
    std::optional<double> start, end, days10, days45;
};

class CreditorDebts {
public:
    explicit CreditorDebts(CreditorDebtParams params);

    void build(core::WorkProgress *progress = nullptr);
    const CreditorDebtParams &params() const { return p_; }
    // In the report's order; the detailed form leaves out rows without a sum.
    const std::vector<CreditorDebtRow> &rows() const { return rows_; }

    // The statements (tests check their plans).
    QString purchasesSql() const;
    QString salesSql() const;
    QString settlingSql(bool receipts) const;

private:
    CreditorDebtParams p_;
    std::vector<CreditorDebtRow> rows_;
};

}  // namespace debts
