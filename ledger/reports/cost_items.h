// Cost items by departments, projects or objects: the period's debit less
// credit of the lines posted to each item's accounts (Astraip.db), per code
// of the dimension chosen, with the items' totals over all codes; the
// detailed form breaks each item down by operation. Window-free: the
// computation (its sums held by the report, private to it), the cells and
// the sheet.
#pragma once

#include "ledger/open_requests.h"
#include "ledger/work_progress.h"
#include "platform/forward.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ledger {

struct CostItemRow {
    QString poz;  // "P", "I", "V", "T", "G" or empty
    std::optional<int> kodas;
    QString pavadinimas;
    std::optional<double> suma;
};

struct CostItemsResult {
    std::vector<CostItemRow> rows;
    QString caption;  // "Sąnaudų straipsniai pagal " + the dimension
    QString label1, label2, label3;
    bool detailed = false;
    // A value-list item that is no number or range: error 3, no report.
    QString badItem;
};

// A value list: items split at ',' or ';', each a whole number or a range
// "a-b" or "a:b"; false and the item for one that is neither.
bool parseValueList(const QString &text, std::vector<std::pair<int, int>> *ranges, QString *badItem);

CostItemsResult BuildCostItems(const LedgerReportParams &p, WorkProgress *progress = nullptr);
QString costItemCell(const CostItemRow &row, int column);

inline constexpr char kCostItemsWorkbook[] = "STR";
void fillCostItemsSheet(excel::Sheet &sheet, const CostItemsResult &result);

}  // namespace ledger
