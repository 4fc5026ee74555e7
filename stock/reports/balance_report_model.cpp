/*
 * Turns the stock balance report's rows into the cells of the grid, the print container and the
 * workbook. Figures are rounded, cut to zero and made into text in balanceCell, with the decimals
 * and threshold that BalanceFormats::of takes from the parameters; the table model and the sheet
 * writer both ask it for cells. The model keeps its own row count and formats, so it must be
 * reloaded after the report is computed again. The export fills the sheet first and then measures
 * it for the column widths, before the workbook is handed over.
 */
#include "stock/reports/balance_report_model.h"

#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"

#include <algorithm>
#include <cmath>

namespace stock {

namespace {

QString balPad(const QString &text) { return core::PadNumberLeft(text, 10); }

// The number format with a fixed count of decimals: 3 gives "0.000", while 0 or less gives "0"
// without a dangling point.
QString balMask(int decimals) {
    return decimals <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
}

}  // namespace

BalanceFormats BalanceFormats::of(const BalanceParams &p) {
    // The values are matched to the fields by position, and the first three are all int, so
    // reordering the struct would swap them without an error. The threshold follows the purchase
    // price decimals, although the cells compare quantities with it.
    return {p.decimals.quantity, p.decimals.purchasePrice, p.decimals.salePrice,
            stock::zeroThreshold(p.decimals.purchasePrice)};
}

// The number stays unset for the text columns, and for the quantity and price of department and
// group rows, so a caller tests it before use; only the value column has one on every row. A
// column that is none of those tested is treated as the price.
ReportCell balanceCell(const At600Row &row, int column, BalanceTarget target, const BalanceFormats &f) {
    ReportCell c;
    switch (column) {
    case BcPrKodasTxt: c.text = row.PrKodasTxt; return c;
    case BcPavadinimas: c.text = row.Pavadinimas; return c;
    case BcMvnt: c.text = row.Mvnt; return c;
    default: break;
    }
    const bool total = row.isTotal();
    if (column == BcSuma) {
        double s = target == BalanceTarget::Print ? core::RoundReal(2, row.Suma) : r2(row.Suma);
        // Clears what rounding leaves of a tiny amount: -0.004 becomes plain 0, with no minus sign
        // left on a zero.
        if (std::fabs(s) < 0.01)
            s = 0;
        c.number = s;
        c.decimals = 2;
        c.text = target == BalanceTarget::Workbook ? fixedText(s, 2) : balPad(fixedText(s, 2));
        return c;
    }
    if (total)
        return c;
    if (column == BcKiekis) {
        const double raw = row.Kiekis.value_or(0);
        double q = 0;
        switch (target) {
        case BalanceTarget::Grid: q = core::RoundToDecimals(f.quantityDecimals, raw); break;
        case BalanceTarget::Print: q = core::RoundReal(f.quantityDecimals, raw); break;
        // The workbook's number keeps one decimal more than the setting: with 2 quantity decimals,
        // 1.2367 is stored as 1.237.
        case BalanceTarget::Workbook: q = core::RoundToDecimals(f.quantityDecimals + 1, raw); break;
        }
        // The test comes after rounding and can hide a figure the decimals would still show: with
        // 3 decimals and a threshold of 0.01, a quantity of 0.004 becomes 0. The price below has
        // no such cut.
        if (std::fabs(q) < f.threshold)
            q = 0;
        c.number = q;
        c.decimals = target == BalanceTarget::Grid ? windowDecimals(f.quantityDecimals) : maskDecimals(f.quantityDecimals);
        c.text = fixedText(q, c.decimals);
        if (target != BalanceTarget::Workbook)
            c.text = balPad(c.text);
        return c;
    }
    // The price.
    const double raw = row.Kaina.value_or(0);
    switch (target) {
    case BalanceTarget::Grid: {
        const double p = core::RoundToDecimals(f.priceDecimals, raw);
        c.number = p;
        // A zero or negative price is written with 2 decimals whatever the setting.
        c.decimals = p > 0 ? windowDecimals(f.priceDecimals) : 2;
        c.text = balPad(fixedText(p, c.decimals));
        break;
    }
    case BalanceTarget::Print: {
        // The purchase price decimals round the value, then the sale price decimals decide how it
        // is written, so both settings shape the printed price.
        const double p = core::RoundReal(f.priceDecimals, raw);
        c.number = p;
        c.decimals = p > 0 ? maskDecimals(f.salePriceDecimals) : 2;
        c.text = balPad(fixedText(p, c.decimals));
        break;
    }
    case BalanceTarget::Workbook:
        c.number = core::RoundToDecimals(f.priceDecimals + 1, raw);
        c.decimals = maskDecimals(f.priceDecimals);
        c.text = fixedText(*c.number, c.decimals);
        break;
    }
    return c;
}

bool balanceRowRed(const At600Row &row, const BalanceFormats &f) {
    // Group and department rows have no quantity; it would read as 0 and turn them red. Codes 40
    // and 45 are the document and total rows of the internal movements.
    if (row.isTotal() || row.OpKodas == 40 || row.OpKodas == 45)
        return false;
    // Rounded and cut as the grid cell is, so the colour agrees with the figure on screen. With a
    // threshold of 0.01 a quantity of 0 is red, while quantity 5 with value -0.004 is not, its
    // value having become 0.
    double q = core::RoundToDecimals(f.quantityDecimals, row.Kiekis.value_or(0));
    if (std::fabs(q) < f.threshold)
        q = 0;
    double s = r2(row.Suma);
    if (std::fabs(s) < 0.01)
        s = 0;
    return q < f.threshold || s < 0;
}

QStringList balanceColumnTitles() {
    // The order must follow BalanceColumn, as headerData picks a title by its section number. The
    // leading blanks belong to the grid's captions; the sheet has its own titles without them.
    return {QStringLiteral("Prekė/Padalinys"), QStringLiteral("                         Pavadinimas"),
            QStringLiteral("M.vnt."),          QStringLiteral("    Kiekis"),
            QStringLiteral("   Kaina"),        QStringLiteral("   Suma")};
}

// ---------------------------------------------------------------- model

StockBalanceModel::StockBalanceModel(const StockBalanceReport &report, QObject *parent)
    : QAbstractTableModel(parent), report_(report), formats_(BalanceFormats::of(report.params())) {
    // Only the count is copied. The rows are read from the report whenever a cell is asked for, so
    // the report must outlive the model.
    rows_ = int(report_.rowCount());
}

// data() checks an index against the count kept here, not against the report's, so this must
// follow each computation. The formats are taken again too, as the parameters may differ.
void StockBalanceModel::reload() {
    beginResetModel();
    formats_ = BalanceFormats::of(report_.params());
    rows_ = int(report_.rowCount());
    endResetModel();
}

// A cell has no children: a valid parent gives 0, as Qt expects of a flat table.
int StockBalanceModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int StockBalanceModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : BcCount; }

QVariant StockBalanceModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= BcCount)
        return {};
    const At600Row r = report_.row(size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole: return balanceCell(r, index.column(), BalanceTarget::Grid, formats_).text;
    case RedRole: return balanceRowRed(r, formats_);
    case TotalRole: return r.isTotal();
    default: return {};
    }
}

QVariant StockBalanceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= BcCount)
        return {};
    return balanceColumnTitles().at(section);
}

// ---------------------------------------------------------------- workbook

void fitSheetColumns(excel::Sheet &sheet) {
    for (int c = 1; c <= sheet.lastColumn(); ++c) {
        int longest = 0;
        for (int r = 1; r <= sheet.lastRow(); ++r) {
            const excel::CellValue v = sheet.cell(r, c);
            int length = 0;
            if (v.kind == excel::CellKind::Text) {
                length = int(v.text.size());
            } else if (v.kind == excel::CellKind::Number) {
                const QString format = sheet.format(r, c).numberFormat;
                const qsizetype dot = format.indexOf(QLatin1Char('.'));
                // Decimals are counted behind the point of the format: "0.00" has 4 characters
                // with the point at 1, so 4 - 1 - 1 = 2. A format without a point gives 0, and a
                // cell without a format is measured with 6.
                const int decimals = dot < 0 ? (format.isEmpty() ? 6 : 0) : int(format.size() - dot - 1);
                length = int(QString::number(v.number, 'f', decimals).size());
            }
            // A bold or larger text is wider; a cell in a sheet's head row
            // spills over its neighbours and does not set the width.
            longest = std::max(longest, length);
        }
        // 20 characters give a width of 24; from 71 characters on the limit of 80 holds. A column
        // with nothing in it gets 8.43.
        sheet.setColumnWidth(c, longest == 0 ? 8.43 : std::min(80.0, longest * 1.1 + 2));
    }
}

void writeStockBalanceSheet(excel::Sheet &sheet, const StockBalanceReport &report, bool salePrices) {
    const BalanceParams &p = report.params();
    const BalanceFormats f = BalanceFormats::of(p);
    sheet.setText(2, 1, p.heading);
    sheet.setText(2, 4, report.goodsLabel());
    sheet.setText(3, 4, report.groupLabel());
    const QStringList titles = {QStringLiteral("Prekė/Padalinys"), QStringLiteral("Pavadinimas"),
                                QStringLiteral("M. vnt."),         QStringLiteral("Kiekis"),
                                QStringLiteral("Kaina"),           QStringLiteral("Suma")};
    for (int c = 0; c < titles.size(); ++c)
        sheet.setText(5, c + 1, titles[c]);
    sheet.setBold(excel::Range(2, 1));
    sheet.setBold(excel::Range(2, 4));
    sheet.setBold(excel::Range(3, 4));
    sheet.setBold(excel::Range(5, 1, 5, 6));

    db::Table goods(p.dataFolder, QString::fromLatin1(ddf::prekes::table_));
    goods.open(db::OpenMode::ReadOnly);
    double saleTotal = 0;
    int row = 7;
    for (size_t i = 0; i < report.rowCount(); ++i) {
        const At600Row r = report.row(i);
        // Department and group rows have goods code 0 and are not looked up. The found record
        // stays current for the price, article and search name read further down, so no other
        // lookup may come between.
        const bool found = r.PrKodas != 0 && goods.findKey({r.PrKodas});
        for (int c : {BcPrKodasTxt, BcPavadinimas, BcMvnt})
            sheet.setText(row, c + 1, balanceCell(r, c, BalanceTarget::Workbook, f).text);
        const ReportCell quantity = balanceCell(r, BcKiekis, BalanceTarget::Workbook, f);
        sheet.setNumberFormat(excel::Range(row, 4), balMask(maskDecimals(f.quantityDecimals)));
        if (quantity.number)
            sheet.setNumber(row, 4, *quantity.number);
        sheet.setNumberFormat(excel::Range(row, 5), balMask(maskDecimals(f.priceDecimals)));
        sheet.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
        if (salePrices) {
            const double price = found ? goods.field(QString::fromLatin1(ddf::prekes::KainaSuPVM)).asFloat() : 0.0;
            if (!r.isTotal())
                sheet.setNumber(row, 5, price);
            double value = r2(r.Kiekis.value_or(0) * price);
            // Only item rows are summed: the operation and document rows below an item carry
            // quantities of the same goods and would count them again.
            if (r.isItem())
                saleTotal += value;
            if (std::fabs(value) < 0.01)
                value = 0;
            sheet.setNumber(row, 6, value);
        } else {
            const ReportCell price = balanceCell(r, BcKaina, BalanceTarget::Workbook, f);
            if (price.number)
                sheet.setNumber(row, 5, *price.number);
            // Used without a test, because the value column has a number on every row.
            sheet.setNumber(row, 6, *balanceCell(r, BcSuma, BalanceTarget::Workbook, f).number);
        }
        if (found) {
            sheet.setText(row, 7, goods.field(QString::fromLatin1(ddf::prekes::Artikulas)).asString());
            sheet.setText(row, 8, goods.field(QString::fromLatin1(ddf::prekes::Paieska)).asString());
        }
        ++row;
    }
    // Leaves one empty row after the last: a report without rows puts the labels in row 8 and the
    // four sums in row 9. The balance stands beside its label, in column 6 of the label row.
    const int r = row + 1;
    const QStringList labels = {QStringLiteral("Pirkimai"), QStringLiteral("Pardavimai (savikaina)"),
                                QStringLiteral("Nurašymai"), QStringLiteral("Vidinis judėjimas"),
                                QStringLiteral("LIKUTIS")};
    for (int c = 0; c < labels.size(); ++c)
        sheet.setText(r, c + 1, labels[c]);
    // After a cancel there are no totals, and the labels stand without figures. At sale price only
    // the balance is replaced by the sum of the items; the four sums stay those of the report.
    if (const std::optional<BalanceTotals> &t = report.totals()) {
        const double values[] = {t->purchases, t->sales, t->writeOffs, t->movements};
        for (int c = 0; c < 4; ++c) {
            sheet.setNumberFormat(excel::Range(r + 1, c + 1), QStringLiteral("0.00"));
            sheet.setNumber(r + 1, c + 1, r2(values[c]));
        }
        sheet.setNumberFormat(excel::Range(r, 6), QStringLiteral("0.00"));
        sheet.setNumber(r, 6, r2(salePrices ? saleTotal : t->balance));
    }
    sheet.setBold(excel::Range(r, 1, r, 6));
    sheet.setBold(excel::Range(r + 1, 1, r + 1, 4));
}

QString ExportStockBalanceToExcel(const StockBalanceReport &report, bool salePrices) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Atsargų likutis"));
    excel::Sheet &sheet = wb.activeSheet();
    writeStockBalanceSheet(sheet, report, salePrices);
    fitSheetColumns(sheet);
    return core::FinishExcel(wb, QStringLiteral("AL"));
}

}  // namespace stock
