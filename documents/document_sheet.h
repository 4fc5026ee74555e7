// The Excel sheet of a document written by "Faktūrą į EXCEL" (the
// prepayment invoices and the purchase invoice share it): B1 the date and number, the company in A2..A5, the
// partner in A7..A9, the column titles in row 10, the lines from row 11;
// columns A:H 10 wide and B 30, row 10 centred, outlined and 25 high, A1:H10
// bold. The caller writes the lines and the totals below.
#pragma once

#include <QString>
#include <QStringList>

namespace excel {
class Sheet;
}

namespace documents {

struct DocumentSheetHead {
    QString dateText, numberText;  // the edits as typed
    QString companyRole;           // "Pardavėjas: " or "Pirkėjas: "
    QString partnerRole;           // the other one
    int bank = 0;                  // the company's bank entry, 0..4
    QString partnerName, partnerCode, partnerStreet, partnerAddress;
    QString comment;
    QStringList titles;  // A10..H10
};

// The company's fields are those of core::companySettings().company.
void WriteDocumentSheetHead(excel::Sheet &sheet, const DocumentSheetHead &head);

// The first row of the lines.
inline constexpr int kSheetFirstLineRow = 11;

// A number as the displayed text with a mask ("0.00", the quantity or price
// format), empty for a text that is none.
QString SheetNumber(double value, const QString &mask);

}  // namespace documents
