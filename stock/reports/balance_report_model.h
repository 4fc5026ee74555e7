// The stock balance report's rows as the grid, the workbook and the print
// container of type 51 show them: one function gives a cell's text (and, for
// the workbook, its number and decimals) by the rules of each output; the
// table model over the report's rows with the colours' roles; the workbook
// at cost or at sale price.
#pragma once

#include "stock/reports/balance_report.h"
#include "platform/forward.h"

#include <QAbstractTableModel>

namespace stock {

enum BalanceColumn { BcPrKodasTxt, BcPavadinimas, BcMvnt, BcKiekis, BcKaina, BcSuma, BcCount };
enum class BalanceTarget { Grid, Print, Workbook };

// A cell: its text, and for a number its value and decimals.
struct ReportCell {
    QString text;
    std::optional<double> number;
    int decimals = 2;
};

// The company decimals and the zero threshold a report's cells use.
struct BalanceFormats {
    int quantityDecimals = 2, priceDecimals = 2, salePriceDecimals = 2;
    double threshold = 0.01;
    static BalanceFormats of(const BalanceParams &p);
};

// The cell of a row by the output's rules: the grid's own formats (three
// decimals for 0 or 3), the print container's company formats (the price in
// the sale-price format), the workbook's values rounded to one more decimal.
// Numbers are padded to width 10 (not in the workbook); department and group
// rows have no quantity and price.
ReportCell balanceCell(const At600Row &row, int column, BalanceTarget target, const BalanceFormats &f);
// The grid draws the row in red: a quantity below the threshold or a value
// below 0, but on internal movement rows.
bool balanceRowRed(const At600Row &row, const BalanceFormats &f);

// The grid's column titles.
QStringList balanceColumnTitles();

class StockBalanceModel : public QAbstractTableModel {
public:
    static constexpr int RedRole = Qt::UserRole + 1;    // the font is red
    static constexpr int TotalRole = Qt::UserRole + 2;  // a department or group row

    explicit StockBalanceModel(const StockBalanceReport &report, QObject *parent = nullptr);
    // Takes the report's rows again (after its computation).
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const StockBalanceReport &report_;
    BalanceFormats formats_;
    int rows_ = 0;
};

// The report on a sheet "Atsargų likutis": the head, the titles, a row per
// table row from row 7 (the article and search name of goods rows as texts),
// the totals two rows below; at sale price the goods' price with VAT.
void writeStockBalanceSheet(excel::Sheet &sheet, const StockBalanceReport &report, bool salePrices);
// StartExcel, the sheet, widths from the contents, FinishExcel as "AL".
QString ExportStockBalanceToExcel(const StockBalanceReport &report, bool salePrices);

// Column widths of a sheet estimated from the texts and numbers in it.
void fitSheetColumns(excel::Sheet &sheet);

}  // namespace stock
