// The goods list without its window: the print range of its print dialog,
// the printout's columns and rows, the export "PREK", and its delete (the
// card's rules: prices and foreign names go with the item).
#pragma once

#include "core/dictionary/list_export.h"
#include "core/dictionary/list_print_layout.h"

#include <QString>

namespace refdata {

// The dialog's "Kodas" and "Grupė" texts, each split at its first '-'.
struct GoodsPrintRange {
    qint64 codeFrom = 0;
    qint64 codeTo = 2147483640;
    qint64 groupFrom = 0;
    qint64 groupTo = 32760;
};
GoodsPrintRange goodsPrintRange(const QString &codeText, const QString &groupText);

// The printout's columns: the sale price and the cost columns when chosen.
core::TextListLayout goodsPrintLayout(bool salePrice, bool cost);
// The items of the range in code order: code, name, article, unit and the
// chosen prices (a price of 0 prints nothing), padded to 12.
core::TextListRowSource goodsPrintRows(const QString &folder, const GoodsPrintRange &range, bool salePrice,
                                       bool cost, int saleDecimals, int costDecimals);

// The 15 columns of "PREK"; E, F and O are numbers in the sale-price format.
QList<core::ListExportColumn> goodsExportColumns(int saleDecimals);
core::ListRowSource goodsExportRows(const QString &folder, const QString &order = QString());
QString ExportGoods(const QString &folder, const QString &sheetName, int saleDecimals,
                    const QString &order = QString());

}  // namespace refdata
