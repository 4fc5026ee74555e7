// The statutory balance-sheet and profit-and-loss forms: the lines of the
// company's definition (AKBAL.DB "Forma E", AMBAL.DB "Forma A", AKPEL.DB
// "Forma F") evaluated into the current and the comparison figure in whole
// units; the user may correct them before printing or the workbook.
// Window-free: the computation, the lines (held with the corrections) and
// the sheet.
#pragma once

#include "ledger/definitions.h"
#include "ledger/open_requests.h"
#include "ledger/reports/account_balances.h"
#include "ledger/work_progress.h"
#include "platform/forward.h"

#include <QString>

#include <optional>
#include <vector>

namespace ledger {

struct FormLine {
    int nr = 0;
    QString eilNr, turtas, kodai;
    std::optional<double> suma1, suma2;  // empty when the figure is 0
    int eilsk = 0;
    QString lp;
};

struct StatutoryFormResult {
    DefinitionKind kind = DefinitionKind::ShortBalanceForm;
    QString caption;   // "Balansas" or "Pelno (nuostolio) ataskaita"
    QString formName;  // "Forma E", "Forma A", "Forma F"
    QString label1, label2;
    QString dateFrom, dateTo;
    std::vector<FormLine> lines;  // in Nr order
    bool cancelled = false;
    bool emptyDefinition = false;
    // What stopped the evaluation: a date that is none (no figures), a
    // percentage that is no number (the lines so far stay); empty when none.
    QString badDate, badNumber;
};

// The definition the parameters choose: RB2 the short balance sheet, else
// the full one; the profit-and-loss report's window the profit-and-loss form.
DefinitionKind statutoryFormKind(const LedgerReportParams &p);

StatutoryFormResult BuildStatutoryForm(const LedgerReportParams &p, WorkProgress *progress = nullptr,
                                       BalanceSource source = BalanceSource::Turnovers);

// "Formos apibrėžimas tuščias: " + the table.
QString emptyDefinitionText(DefinitionKind kind);
// A figure as shown: a whole number, empty for none.
QString formFigure(const std::optional<double> &v);

// "KBAL", "MBAL", "KPEL".
QString statutoryWorkbookName(DefinitionKind kind);
void fillStatutoryFormSheet(excel::Sheet &sheet, const StatutoryFormResult &result);

}  // namespace ledger
