// The cash expense order list: the confirmed orders of KASA.DB dated in a
// period, by number or grouped by receiver with subtotals, and the grand
// total. Window-free: the computation, the cells and the sheet.
#pragma once

#include "ledger/open_requests.h"
#include "ledger/work_progress.h"
#include "platform/forward.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ledger {

struct CashOrderRow {
    enum class Kind { Order, Subtotal, Grand, Empty };
    Kind kind = Kind::Order;
    QString date;  // yyyy.mm.dd
    int nr = 0;
    QString receiver, account, purpose;
    double amount = 0;
};

struct CashOrderResult {
    std::vector<CashOrderRow> rows;
    QString label1, label2;
    bool withPurpose = false;
    QString latestDate;
    bool cancelled = false;
};

CashOrderResult BuildCashOrders(const LedgerReportParams &p, WorkProgress *progress = nullptr);
QStringList cashOrderTitles(bool withPurpose);
QString cashOrderCell(const CashOrderRow &row, int column);

inline constexpr char kCashOrdersWorkbook[] = "KORD";
void fillCashOrdersSheet(excel::Sheet &sheet, const CashOrderResult &result, const QString &caption);

}  // namespace ledger
