/*
 * Writes the head of an invoice's worksheet and turns numbers into the text its cells show. Rows 1
 * to 9 are fixed, the ones after them depend on the due line, so the caller places its lines from
 * the returned title row.
 */
#include "documents/document_sheet.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "documents/amounts.h"
#include "platform/excel/workbook.h"

namespace documents {

int WriteDocumentSheetHead(excel::Sheet &sheet, const DocumentSheetHead &h) {
    const core::CompanyRecord &c = core::companySettings().company;
    // Indexes the company's account, bank code and bank name below, so a number outside 0..4 is
    // pulled to the nearest end: 7 reads entry 4.
    const int bank = qBound(0, h.bank, 4);
    sheet.setColumnWidth(excel::Range(QStringLiteral("A:H")), 10);
    // Has to follow the A:H width, which would otherwise set B back to 10.
    sheet.setColumnWidth(excel::Range(QStringLiteral("B:B")), 30);
    sheet.setValue(1, 2, h.dateText + QStringLiteral("  Nr.") + h.numberText);
    if (!h.documentNumberText.isEmpty()) sheet.setValue(1, 3, QStringLiteral("Dokumento nr.") + h.documentNumberText);
    sheet.setValue(2, 1, h.companyRole + c.IMPAV);
    sheet.setValue(3, 1, QStringLiteral("PVM mokėtojo kodas: ") + c.Pvmkodas + QStringLiteral("    Įmonės kodas: ") +
                             c.Imkod);
    sheet.setValue(4, 1, QStringLiteral("Adresas: ") + c.ImAdr + QStringLiteral("    Telefonas: ") + c.Telef);
    sheet.setValue(5, 1, QStringLiteral("A.s.Nr.: ") + c.Asask[bank] + QStringLiteral("    Banko kodas: ") +
                             c.Bkod[bank] + QStringLiteral("    Bankas") + c.Bpav[bank]);
    sheet.setValue(7, 1, h.partnerRole + h.partnerName + QStringLiteral("    Įmonės kodas: ") + h.partnerCode);
    sheet.setValue(8, 1, QStringLiteral("Adresas:  ") + h.partnerStreet + QStringLiteral("  ") + h.partnerAddress);
    sheet.setValue(9, 1, h.comment);
    int row = 10;
    if (!h.dueLine.isEmpty()) sheet.setValue(row++, 1, h.dueLine);
    // Titles past the eighth are dropped, because the outline ends at column H.
    for (int i = 0; i < h.titles.size() && i < 8; ++i) sheet.setValue(row, i + 1, h.titles.at(i));
    const excel::Range titles(row, 1, row, 8);
    sheet.select(titles);
    sheet.setVerticalAlignment(titles, excel::VerticalAlignment::Center);
    sheet.setBorders(titles, excel::Outline, excel::BorderStyle::Thin);
    sheet.setRowHeight(row, 25);
    sheet.setBold(excel::Range(1, 1, row, 8));
    return row;
}

QString SheetNumber(double value, const QString &mask) {
    const QString t = core::FormatNumberText(QString::number(value, 'f', 6), mask);
    // A value for which the mask yields no text is shown through amountText instead.
    return t.isEmpty() ? amountText(value) : t;
}

}  // namespace documents
