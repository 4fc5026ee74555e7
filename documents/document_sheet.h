// The Excel sheet of a document written by "Faktūrą į EXCEL" (the
// prepayment invoices, the purchase and the sales invoice share it): B1 the
// date and number, C1 the document number when given, the company in A2..A5,
// the partner in A7..A9, the due date in A10 when given, then the column
// titles (row 10, or 11 below a due date) and the lines under them; columns
// A:H 10 wide and B 30, the title row centred, outlined and 25 high, A1 to
// the title row bold. The caller writes the lines and the totals below.
#pragma once

#include "platform/forward.h"

#include <QString>
#include <QStringList>

namespace documents {

struct DocumentSheetHead {
    QString dateText, numberText;  // the edits as typed
    QString companyRole;           // "Pardavėjas: " or "Pirkėjas: "
    QString partnerRole;           // the other one
    int bank = 0;                  // the company's bank entry, 0..4
    QString partnerName, partnerCode, partnerStreet, partnerAddress;
    QString comment;
    QStringList titles;  // A..H of the title row
    QString documentNumberText;  // C1 "Dokumento nr." + it, when not empty
    QString dueLine;             // A10 when not empty; the titles go to row 11
};

// The company's fields are those of core::companySettings().company.
// Returns the title row.
int WriteDocumentSheetHead(excel::Sheet &sheet, const DocumentSheetHead &head);

// The first row of the lines under a head without a due line.
inline constexpr int kSheetFirstLineRow = 11;

// A number as the displayed text with a mask ("0.00", the quantity or price
// format), empty for a text that is none.
QString SheetNumber(double value, const QString &mask);

}  // namespace documents
