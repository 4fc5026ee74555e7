/*
 * Writes the sales profit report to a worksheet cell by cell, taking the texts from profitCell, as
 * the printed form does. Titles and data rows pass through the same local helper, so their columns
 * line up and share number formats. The export starts the workbook, fills its active sheet and
 * only then finishes it, which yields the file name for the caller.
 */
#include "reports/trade/profit_output.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "platform/excel/workbook.h"
#include "reports/trade/sales_profit.h"

namespace trade {

void writeSalesProfitSheet(excel::Sheet &sheet, const SalesProfitResult &r, const QString &companyHeading) {
    using excel::Range;
    for (int c = 1; c <= 8; ++c) sheet.setColumnWidth(c, 10);
    // Has to follow the loop, which would set this column back to 10.
    sheet.setColumnWidth(2, 30);
    sheet.setText(1, 1, companyHeading);
    sheet.setText(2, 3, r.caption);
    sheet.setHorizontalAlignment(Range(2, 3), excel::HorizontalAlignment::Right);
    sheet.setText(3, 1, r.labelLaikotarpis);
    sheet.setText(4, 1, r.labelKlientas);
    sheet.setText(4, 5, r.labelPreke);
    sheet.setText(5, 1, r.labelPadalinys);
    sheet.setText(5, 5, r.labelGrupe);
    sheet.setVerticalAlignment(Range(6, 1, 6, 8), excel::VerticalAlignment::Center);
    sheet.setBorders(Range(6, 1, 6, 8), excel::Outline);
    sheet.setRowHeight(6, 25);
    sheet.setBold(Range(1, 1, 6, 8));
    const auto &company = core::companySettings().company;
    // Indexed by grid column. Columns 0, 1 and 8 are written as text, so their empty entries are
    // never used.
    const QString formats[9] = {QString(),
                                QString(),
                                core::decimalsMask(r.quantityDecimals),
                                core::decimalsMask(company.Pard_Kain),
                                QStringLiteral("0.00"),
                                core::decimalsMask(r.priceDecimals),
                                QStringLiteral("0.00"),
                                QStringLiteral("0.00"),
                                QString()};
    // Expects nine cells, as it reads up to cells[8] without a check. Grid column c lands in sheet
    // column c + 1, and an empty cell is left unwritten.
    const auto put = [&](int row, const QStringList &cells) {
        for (int c = 0; c < 2; ++c) {
            sheet.setHorizontalAlignment(Range(row, c + 1), excel::HorizontalAlignment::Left);
            if (!cells[c].isEmpty()) sheet.setText(row, c + 1, cells[c]);
        }
        for (int c = 2; c < 8; ++c) {
            sheet.setNumberFormat(Range(row, c + 1), formats[c]);
            // The trimmed text: a plain number becomes a number.
            const QString v = cells[c].trimmed();
            if (!v.isEmpty()) sheet.setValue(row, c + 1, v);
        }
        if (!cells[8].trimmed().isEmpty()) sheet.setText(row, 9, cells[8].trimmed());
    };
    put(6, salesProfitTitles());
    int row = 7;
    for (const ProfitRow &pr : r.rows) {
        QStringList cells;
        for (int c = 0; c < 9; ++c) cells << profitCell(r, pr, c);
        put(row++, cells);
    }
}

QString ExportSalesProfitToExcel(const SalesProfitResult &r) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("PardPelnas"));
    writeSalesProfitSheet(wb.activeSheet(), r, core::companySettings().companyTitle);
    return core::FinishExcel(wb, QStringLiteral("PARDPELN"));
}

}  // namespace trade
