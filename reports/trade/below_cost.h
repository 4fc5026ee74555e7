// The sales below cost: every portion of stock sold in a period at a price
// lower than the cost of the lot it came from, with the difference. Each
// stocked line's price is compared with each of its lot links; only the
// portions from dearer lots are listed. Window-free: parameters,
// computation, rows as values, the one formatting of a cell and the
// workbook.
#pragma once

#include "core/work_progress.h"
#include "core/big_buffer.h"
#include "platform/forward.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace trade {

inline constexpr char kBelowCostQueryCaption[] = "Pardavimai mažesni už savikainą";
inline constexpr char kBelowCostCaption[] = "Prekės,parduotos mažesnėmis kainomis negu savikaina";

struct BelowCostParams {
    QString dataFolder;
    QString periodText, dateFrom, dateTo;  // yyyy.mm.dd
};

// One listed portion, or the total row below them.
struct BelowCostRow {
    bool total = false;
    int faktNr = 0;
    QString date;
    int goods = 0;
    double quantity = 0, price = 0, salesSum = 0, cost = 0, costSum = 0, difference = 0;
};

struct BelowCostResult {
    QString caption;
    QString label2;  // "Ataskaitinis laikotarpis :  " and the period
    // A year's rows run to a hundred thousand: grown in 2 MiB pages.
    core::BigVector<BelowCostRow> rows;
    double total = 0;
    int quantityDecimals = 2, salePriceDecimals = 2, purchasePriceDecimals = 2;
    bool cancelled = false;
};

QStringList belowCostTitles();
// A cell as the grid, printout and workbook read it, padded as the report pads.
QString belowCostCell(const BelowCostResult &r, const BelowCostRow &row, int column);
// The sales price of a line: the price and its discount, the discount rounded
// to the sales-price decimals.
double belowCostPrice(double kaina, double proc, int salePriceDecimals);

// Builds the list. Cancelled, it keeps the rows so far without the total row.
BelowCostResult BuildBelowCost(const BelowCostParams &p, core::WorkProgress *progress = nullptr);

// The sheet "Parduota pigiau savikainos": the heading rows, the titles in
// row 6, the grid below.
void writeBelowCostSheet(excel::Sheet &sheet, const BelowCostResult &r, const QString &companyHeading,
                         const QString &today);
// StartExcel, the sheet, FinishExcel "PIGIAUSAVIK"; the file written, empty when none.
QString ExportBelowCostToExcel(const BelowCostResult &r, const QString &today);

}  // namespace trade
