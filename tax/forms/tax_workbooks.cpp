/*
 * Fills sheets from results that are already in memory; nothing is queried or changed here, and
 * saving is left to the caller. The three selection functions set the column widths, gather the
 * ticked rows into value lists and hand them to fillSelection, which holds their common layout.
 * The indicator report is laid out separately, since its amount columns depend on the choice
 * passed in.
 */
#include "tax/forms/tax_workbooks.h"

#include "core/dates.h"
#include "tax/amount_texts.h"

namespace tax {

namespace {

// A selection sheet: the head cells, the titles in row 5 and one row per
// value list from row 6; the columns from `amountsFrom` on are amounts.
void fillSelection(excel::Sheet &sheet, const SelectionWorkbookHead &head, const QStringList &titles, int amountsFrom,
                   const QList<QVariantList> &rows) {
    const int last = int(titles.size());
    sheet.setText(1, 1, head.companyTitle);
    sheet.setText(2, 3, head.caption);
    sheet.setText(3, 4, head.periodText);
    for (int c = 0; c < last; ++c) sheet.setText(5, c + 1, titles[c]);
    const excel::Range titleRow(5, 1, 5, last);
    sheet.setVerticalAlignment(titleRow, excel::VerticalAlignment::Center);
    sheet.setBorders(titleRow, excel::Outline);
    sheet.setRowHeight(5, 25);
    sheet.setBold(excel::Range(1, 1, 5, last));
    int row = 6;
    // With no rows the sheet still gets its head and titles.
    for (const QVariantList &values : rows) {
        for (int c = 0; c < values.size(); ++c) {
            // amountsFrom counts columns from 1 while c counts from 0: with 5, the values at index
            // 4 and 5 become numbers.
            if (c + 1 >= amountsFrom) {
                sheet.setNumber(row, c + 1, values[c].toDouble());
                sheet.setNumberFormat(excel::Range(row, c + 1), QStringLiteral("0.00"));
            } else {
                // Codes and numbers stay texts.
                sheet.setText(row, c + 1, values[c].toString());
                sheet.setHorizontalAlignment(excel::Range(row, c + 1), excel::HorizontalAlignment::Left);
            }
        }
        ++row;
    }
}

}  // namespace

void FillIndicatorWorkbook(excel::Sheet &sheet, const IndicatorResult &r, const IndicatorColumns &columns) {
    sheet.setColumnWidth(QStringLiteral("A:A"), 8);
    sheet.setColumnWidth(QStringLiteral("B:B"), 50);
    sheet.setColumnWidth(QStringLiteral("C:L"), 10);
    sheet.setText(1, 1, r.companyHeading);
    sheet.setText(2, 2, r.caption);
    sheet.setText(3, 1, r.periodLabel);
    sheet.setText(3, 3, r.secondLabel);
    QStringList titles{QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")};
    // Built in the same pass as the titles, so each amount below lands under its own title
    // whichever columns are left out.
    std::vector<IndicatorColumn> shown;
    for (int c = 0; c < IndicatorColumnCount; ++c)
        if (columns.shown[size_t(c)]) {
            shown.push_back(IndicatorColumn(c));
            titles << (c == ColSuma ? columns.sumaTitle : indicatorColumnTitle(IndicatorColumn(c)));
        }
    WriteTitleRow(sheet, 4, titles);
    int row = 6;
    for (const IndicatorRow &ir : r.rows) {
        sheet.setText(row, 1, ir.Kodas);
        sheet.setText(row, 2, ir.Pavadinimas);
        // Columns 1 and 2 hold the code and the name, so the first shown amount goes to column 3.
        int col = 3;
        for (IndicatorColumn c : shown) {
            sheet.setNumberFormat(excel::Range(row, col), r.numberFormat);
            // The cell takes the amount as the report's text shows it, turned back into a number.
            // Text that is blank or does not read as a number leaves the cell formatted but empty,
            // not 0.
            const QString text = indicatorAmountText(r, ir, c).trimmed();
            bool ok = false;
            const double v = numberOfText(text, &ok);
            if (!text.isEmpty() && ok) sheet.setNumber(row, col, v);
            ++col;
        }
        ++row;
    }
}

void FillRegisterWorkbook(excel::Sheet &sheet, const SelectionWorkbookHead &head, const RegisterSelection &s) {
    // The wide range comes first: the next calls override it for B to D, and in the reverse order
    // they would be set back to 10.
    sheet.setColumnWidth(QStringLiteral("A:F"), 10);
    sheet.setColumnWidth(QStringLiteral("B:C"), 14);
    sheet.setColumnWidth(QStringLiteral("D:D"), 35);
    QList<QVariantList> rows;
    for (const RegisterSelectionRow &r : s.rows())
        if (r.Tvirtinti) rows << QVariantList{core::systemDateText(r.Faktd), r.Faktnr, r.TpKodas, r.TPav, r.Suma, r.PVMSuma};
    // The values above must follow the order of registerColumnTitles. 5 makes Suma the first
    // amount, so the date, number, code and name stay texts.
    fillSelection(sheet, head, registerColumnTitles(), 5, rows);
}

void FillEu564Workbook(excel::Sheet &sheet, const SelectionWorkbookHead &head, const Eu564Selection &s) {
    sheet.setColumnWidth(QStringLiteral("A:E"), 15);
    sheet.setColumnWidth(QStringLiteral("C:C"), 35);
    QList<QVariantList> rows;
    for (const Eu564SelectionRow &r : s.rows())
        if (r.Tvirtinti) rows << QVariantList{r.Valstybe, r.TpKodas, r.TPav, r.Suma, r.Suma2};
    // Amounts start at column 4 with the two sums. A column put in before them needs its title at
    // the same place and a higher number here.
    fillSelection(sheet, head,
                  {QStringLiteral("Valstybė"), QStringLiteral("Klientas"), QStringLiteral("Pavadinimas"),
                   QStringLiteral("Prekių suma"), QStringLiteral("Paslaugų suma")},
                  4, rows);
}

void FillForm0471Workbook(excel::Sheet &sheet, const SelectionWorkbookHead &head, const Form0471Selection &s) {
    sheet.setColumnWidth(QStringLiteral("A:E"), 15);
    sheet.setColumnWidth(QStringLiteral("C:C"), 35);
    QList<QVariantList> rows;
    for (const Form0471SelectionRow &r : s.rows())
        if (r.Tvirtinti) rows << QVariantList{r.PajKodas, r.TpKodas, r.TPav, r.Suma};
    // The two codes and the name stay texts; column 4 is the one amount.
    fillSelection(sheet, head,
                  {QStringLiteral("Pajamų kodas"), QStringLiteral("Klientas"), QStringLiteral("Pavadinimas"),
                   QStringLiteral("Prekių suma")},
                  4, rows);
}

}  // namespace tax
