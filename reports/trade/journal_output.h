// The journals' workbook: the grid as it stands on a sheet "Fakturos" under
// the company heading, the caption and the labels, the header row bold and
// boxed, the amounts as numbers "0.00".
#pragma once

#include "platform/forward.h"

#include <QString>

namespace trade {

struct JournalResult;

// "FAKTZUR" for the invoice journal and the journal by groups, "FAKTISZUR"
// for the prepayment-invoice journal.
QString journalWorkbookName(const JournalResult &r);
// The sheet: A1 the company heading, C2 the caption, A3:A5 the labels (the
// journal by groups also its filter label in D5), row 6 the header row, the
// grid's rows from row 7.
void writeJournalSheet(excel::Sheet &sheet, const JournalResult &r, const QString &companyHeading);
// StartExcel, the sheet, FinishExcel; the file written, empty when none.
QString ExportJournalToExcel(const JournalResult &r);

}  // namespace trade
