// The general ledger of a budget institution without its window: the
// accounts of a code range with opening, period and closing figures, the
// settlement accounts (client and accountable-person accounts) split into
// what debtors owe and what creditors are owed, as their summaries left it
// in DKSkoluSask.db; every other account netted to one side from the
// month-split balances. The rows stay in memory, one set per window.
#pragma once

#include "ledger/reports/account_balances.h"
#include "core/forward.h"

#include <QString>

#include <optional>
#include <vector>

namespace budget {

struct BudgetLedgerParams {
    QString dataFolder;
    QString dateFrom, dateTo;  // yyyy.mm.dd
    QString codeFrom, codeTo;  // the account range
    // Plain ranges: no parent departments; projects and objects leave the
    // opening-balance rows out, as the ledger's filter does. Its
    // withoutInternalMovements leaves the internal stock movements out of
    // the accounts other than the settlement ones.
    ledger::LedgerRowFilter filter;
    bool balanceSheetOnly = false;  // leave out accounts of type 5
    bool summaryMode = false;       // summary accounts over their sub-accounts
    bool summaryOnly = false;       // summary mode, only the summary rows shown
};

// One row as the window shows it; the empty row and the totals row have no
// code, the empty row no amounts.
struct BudgetLedgerRow {
    QString Bsask;   // as shown: "*24", "  241" or "241"
    QString Bsask2;  // the bare code
    QString Pozymis; // "1" for an account row, empty for a summary row
    QString Turinys;
    bool hasAmounts = true;
    double LikPrDeb = 0, LikPrKre = 0, Debetas = 0, Kreditas = 0, LikGDeb = 0, LikGKre = 0;
};

struct BudgetLedgerResult {
    std::vector<BudgetLedgerRow> rows;
    bool cancelled = false;  // the rows so far, no re-sum and no totals
};

// What the settlement summaries get from the report's parameters.
struct SettlementSplitParams {
    QString dataFolder, workFolder;
    QString dateFrom, dateTo;  // yyyy.mm.dd
    // The texts as typed in the parameter window; empty: all.
    QString departmentText, projectText, objectText;
};

// Rewrites the DKSkoluSask.db rows of the period's two ends: those of every
// account are removed, then each client account (type 6) gets its client
// summary's totals (by projects and objects when either is given) and each
// accountable-person account (type 7) its persons summary's, the whole chart
// whatever the report's range. One transaction: a summary that fails or is
// cancelled leaves the table as it was and the message tells why.
bool SplitSettlementBalances(const SettlementSplitParams &p, core::WorkProgress *progress, QString *message);

// The rows of the range from the settlement figures stored for the period's
// two ends and the ledger's balances of every other account.
BudgetLedgerResult ComputeBudgetLedger(const BudgetLedgerParams &p, core::WorkProgress *progress = nullptr);

}  // namespace budget
