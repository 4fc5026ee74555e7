// What the budget institution's general ledger shows and hands on, without
// its window: the run's parameters and head labels from the ledger report
// parameter window, the grid's cells, the workbook sheet "DKBiudzet" and
// the print container of document type 69 (TDknygaContainer, variables
// TfDok_Dknyga) over the rows a window holds.
#pragma once

#include "budget/reports/budget_ledger.h"
#include "ledger/open_requests.h"
#include "printforms/container.h"
#include "platform/forward.h"

#include <QDate>
#include <QStringList>

namespace budget {

inline constexpr int kBudgetLedgerDocumentType = 69;
inline constexpr char kBudgetLedgerWorkbook[] = "DKBiudzet";
inline constexpr char kBudgetLedgerCaption[] = "Didžioji knyga";

// One window's report: its rows and head labels, printed from that window.
struct BudgetLedgerReport : printforms::PrintSource {
    QString caption;
    QString label[7];  // Label1..Label6 at 1..6
    BudgetLedgerResult result;
};

// The computation's and the settlement summaries' parameters from the
// parameter window's: plain department range, projects and objects of its
// edits, the boxes "Tik balansinės", "Suminės", "Tik suminės" and
// "Apyvartos be vidinių judėjimų".
BudgetLedgerParams budgetLedgerParams(const ledger::LedgerReportParams &p);
SettlementSplitParams settlementSplitParams(const ledger::LedgerReportParams &p, const QString &workFolder);
// Label1..Label6: a single department, object or project followed by its name.
void fillBudgetLedgerLabels(const ledger::LedgerReportParams &p, BudgetLedgerReport *report);

QStringList budgetLedgerTitles();
// The text of a cell: code, name, then the six amounts "0.00" (empty on the
// empty row).
QString budgetLedgerCell(const BudgetLedgerRow &row, int column);

void fillBudgetLedgerSheet(excel::Sheet &sheet, const BudgetLedgerReport &report, const QDate &today);

class TDknygaContainer : public printforms::Container {
public:
    TDknygaContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// Registers the container and its variable menus.
void registerBudgetLedgerContainer();

}  // namespace budget
