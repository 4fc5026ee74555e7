// The balance sheet and the profit and loss by the user's line definitions
// (ABALANS.DB, APELNAS.DB): text lines, account lines listing their accounts
// and sum lines adding earlier lines. The balance sheet shows per account the
// opening balance, the change and the closing balance (month-split rule);
// the profit and loss the period's credit less debit without the
// income-and-expense summary operations. Window-free: the computation, the
// grid's cells and the workbook sheet.
#pragma once

#include "ledger/open_requests.h"
#include "ledger/reports/account_balances.h"
#include "ledger/work_progress.h"
#include "platform/forward.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace ledger {

enum class LineReportKind { Balance, Profit };

struct LineReportRow {
    enum class Kind { Text, Dash, Account, Total, Sum, Empty };
    Kind kind = Kind::Empty;
    QString code;
    QString text;
    double v[3] = {0, 0, 0};  // balance: opening, change, closing; profit: the sum
};

struct LineReportResult {
    std::vector<LineReportRow> rows;
    QString label1, label2;  // label2 with the last entry date when not cancelled
    QString lastEntryDate;
    bool cancelled = false;
    bool emptyDefinition = false;  // the definition has no lines
};

// What an empty definition tells the user: the window that fills it.
QString emptyLineDefinitionText(LineReportKind kind);

// The items of an account list: "a-b" and "a:b" ranges, single codes, split
// at ";".
std::vector<std::pair<QString, QString>> accountListItems(const QString &text);
// The terms of a sum line with their signs: "10+20-30" gives (+,10) (+,20) (-,30).
std::vector<std::pair<int, QString>> sumLineTerms(const QString &text);

LineReportResult BuildLineReport(LineReportKind kind, const LedgerReportParams &p, WorkProgress *progress = nullptr,
                                 BalanceSource source = BalanceSource::Turnovers);

QStringList lineReportTitles(LineReportKind kind);
QString lineReportCell(LineReportKind kind, const LineReportRow &row, int column);

inline constexpr char kBalanceWorkbook[] = "BAL";
inline constexpr char kProfitWorkbook[] = "PEL";
void fillLineReportSheet(LineReportKind kind, excel::Sheet &sheet, const LineReportResult &result,
                         const QString &caption);

}  // namespace ledger
