#include "documents/document_sheet.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "documents/amounts.h"
#include "platform/excel/workbook.h"

namespace documents {

void WriteDocumentSheetHead(excel::Sheet &sheet, const DocumentSheetHead &h) {
    const core::CompanyRecord &c = core::companySettings().company;
    const int bank = qBound(0, h.bank, 4);
    sheet.setColumnWidth(excel::Range(QStringLiteral("A:H")), 10);
    sheet.setColumnWidth(excel::Range(QStringLiteral("B:B")), 30);
    sheet.setValue(1, 2, h.dateText + QStringLiteral("  Nr.") + h.numberText);
    sheet.setValue(2, 1, h.companyRole + c.IMPAV);
    sheet.setValue(3, 1, QStringLiteral("PVM mokėtojo kodas: ") + c.Pvmkodas + QStringLiteral("    Įmonės kodas: ") +
                             c.Imkod);
    sheet.setValue(4, 1, QStringLiteral("Adresas: ") + c.ImAdr + QStringLiteral("    Telefonas: ") + c.Telef);
    sheet.setValue(5, 1, QStringLiteral("A.s.Nr.: ") + c.Asask[bank] + QStringLiteral("    Banko kodas: ") +
                             c.Bkod[bank] + QStringLiteral("    Bankas") + c.Bpav[bank]);
    sheet.setValue(7, 1, h.partnerRole + h.partnerName + QStringLiteral("    Įmonės kodas: ") + h.partnerCode);
    sheet.setValue(8, 1, QStringLiteral("Adresas:  ") + h.partnerStreet + QStringLiteral("  ") + h.partnerAddress);
    sheet.setValue(9, 1, h.comment);
    for (int i = 0; i < h.titles.size() && i < 8; ++i) sheet.setValue(10, i + 1, h.titles.at(i));
    const excel::Range titles(QStringLiteral("A10:H10"));
    sheet.select(titles);
    sheet.setVerticalAlignment(titles, excel::VerticalAlignment::Center);
    sheet.setBorders(titles, excel::Outline, excel::BorderStyle::Thin);
    sheet.setRowHeight(10, 25);
    sheet.setBold(excel::Range(QStringLiteral("A1:H10")));
}

QString SheetNumber(double value, const QString &mask) {
    const QString t = core::FormatNumberText(QString::number(value, 'f', 6), mask);
    return t.isEmpty() ? amountText(value) : t;
}

}  // namespace documents
