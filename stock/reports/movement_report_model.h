// The stock movement report's rows as the grid, the workbook, the CSV file
// and the print container of type 50 show them: one function gives a cell's
// text by the report's formatting table (and its number for the workbook);
// the table model with the total rows' role and the text as the tooltip;
// the workbook and the CSV file.
#pragma once

#include "stock/reports/balance_report_model.h"
#include "stock/reports/movement_report.h"

#include <QAbstractTableModel>

namespace stock {

// Grid columns: the text and the seven values.
inline constexpr int kMovementGridColumns = 1 + McCount;

// The cell of a row's column (0 the text, 1 + a MovementColumn a value):
// numbers in the company's quantity, purchase-price or "0.00" format by the
// row's kind, padded to width 11 (not in the workbook); an empty value
// formats as zero; empty where the row shows nothing.
ReportCell movementCell(const At601Row &row, int column, int grouping, const ReportDecimals &decimals,
                        bool padded = true);

// The grid's column titles.
QStringList movementColumnTitles();

class StockMovementModel : public QAbstractTableModel {
public:
    static constexpr int TotalRole = Qt::UserRole + 2;  // a department or group row

    explicit StockMovementModel(const StockMovementReport &report, QObject *parent = nullptr);
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const StockMovementReport &report_;
    int rows_ = 0;
};

// The report on a sheet "Atsargų judėjimas": the head, the titles, a row per
// table row from row 7, the totals two rows below the last (the sales total
// with its caption beside the profit).
void writeStockMovementSheet(excel::Sheet &sheet, const StockMovementReport &report);
// StartExcel, the sheet, widths from the contents, FinishExcel as "AJ".
QString ExportStockMovementToExcel(const StockMovementReport &report);

// "AtsarguJudejimas.CSV" in the folder, Windows-1257 lines ended CR LF; the
// path written. std::runtime_error with the reason when it cannot be written
// (nothing else changes).
QString WriteStockMovementCsv(const QString &folder, const QString &today, const StockMovementReport &report,
                              QChar decimalPoint);

}  // namespace stock
