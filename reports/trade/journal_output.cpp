/*
 * Writes a journal result to an Excel workbook, using the same cell texts as the grid.
 * ExportJournalToExcel starts the workbook, has writeJournalSheet fill its active sheet, and
 * finishes it under the name chosen by the journal's kind. The sheet function takes the company
 * heading as a parameter and reads no settings itself.
 */
#include "reports/trade/journal_output.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "platform/excel/workbook.h"
#include "reports/trade/journal_rows.h"

namespace trade {

QString journalWorkbookName(const JournalResult &r) {
    return r.kind == JournalKind::Prepayments ? QStringLiteral("FAKTISZUR") : QStringLiteral("FAKTZUR");
}

void writeJournalSheet(excel::Sheet &sheet, const JournalResult &r, const QString &companyHeading) {
    using excel::Range;
    // All six columns get the common width first; the name column is widened afterwards, or the
    // loop would undo it.
    for (int c = 1; c <= 6; ++c) sheet.setColumnWidth(c, 10);
    sheet.setColumnWidth(4, 30);
    sheet.setText(QStringLiteral("A1"), companyHeading);
    sheet.setText(QStringLiteral("C2"), r.caption);
    sheet.setHorizontalAlignment(Range(2, 3), excel::HorizontalAlignment::Right);
    sheet.setText(QStringLiteral("A3"), r.labelLaikotarpis);
    sheet.setText(QStringLiteral("A4"), r.labelKlientas);
    sheet.setText(QStringLiteral("A5"), r.labelPadalinys);
    if (r.kind == JournalKind::ByGroups && !r.label1.isEmpty()) sheet.setText(QStringLiteral("D5"), r.label1);
    sheet.setVerticalAlignment(Range(6, 1, 6, 6), excel::VerticalAlignment::Center);
    sheet.setBorders(Range(6, 1, 6, 6), excel::Outline);
    sheet.setRowHeight(6, 25);
    sheet.setBold(Range(1, 1, 6, 6));
    // A result without its own titles falls back to those of its mode.
    const QStringList titles = r.titles.isEmpty() ? journalTitles(r.mode) : r.titles;
    // The header and the data rows share this writer. It indexes the cells directly, so each list
    // must hold at least six.
    const auto put = [&](int row, const QStringList &cells) {
        for (int c = 0; c < 3; ++c) {
            sheet.setHorizontalAlignment(Range(row, c + 1), excel::HorizontalAlignment::Left);
            if (!cells[c].isEmpty()) sheet.setText(row, c + 1, cells[c]);
        }
        if (!cells[3].isEmpty()) sheet.setText(row, 4, cells[3]);
        for (int c = 4; c < 6; ++c) {
            sheet.setNumberFormat(Range(row, c + 1), QStringLiteral("0.00"));
            // The trimmed text: a plain number becomes a number.
            sheet.setValue(row, c + 1, cells[c].trimmed());
        }
    };
    put(6, titles);
    int row = 7;
    for (const JournalRow &jr : r.rows) {
        QStringList cells;
        for (int c = 0; c < 6; ++c) cells << journalCell(jr, c);
        put(row++, cells);
    }
}

QString ExportJournalToExcel(const JournalResult &r) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Fakturos"));
    writeJournalSheet(wb.activeSheet(), r, core::companySettings().companyTitle);
    return core::FinishExcel(wb, journalWorkbookName(r));
}

}  // namespace trade
