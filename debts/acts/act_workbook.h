// The settlement act as a reconciliation statement in a workbook ("Dokumentą
// į EXCEL"): from the act as shown, saved or not.
#pragma once

#include "platform/forward.h"

#include <QString>

namespace debts {

class SettlementAct;

struct ActSheetTexts {
    QString companyName;
    QString clientName;  // the name shown beside the client code
};

void WriteActSheet(excel::Sheet &sheet, const SettlementAct &act, const ActSheetTexts &texts);
// The workbook "Aktas"; the file written, empty when none was.
QString ExportActToExcel(const SettlementAct &act, const ActSheetTexts &texts);

}  // namespace debts
