// What the goods-list window shows and writes: its caption, the grid's
// cells, the workbook "UzsakPrek", the ';'-separated CSV and the copy of the
// user's own workbook filled with six values per row.
#pragma once

#include "stock/reports/goods_list.h"
#include "platform/forward.h"

#include <QByteArray>
#include <QDate>

#include <vector>

namespace stock {

// "Pirktos prekės pagal grupes", "Parduotos prekės pagal grupes" or
// "Užsakytų prekių sąrašas", the payment term's suffix and, for unconfirmed
// invoices, " - (nepatvirtintos)".
QString goodsListCaption(const GoodsList &list);
// The grid's 13 column titles, in the grid's (and the CSV's) order.
QStringList goodsListTitles();
// "PirktosPrekes.csv", "ParduotosPrekes.csv" or "UzsakytosPrekes.csv".
QString goodsListCsvName(GoodsListKind kind);
// A row's 13 cells as the grid shows them (blank numbers empty).
QStringList goodsListCells(const GoodsListRow &row, const GoodsListDecimals &d, GoodsListKind kind);

// Windows-1257, CR LF, every value followed by ';': heading, date and
// caption, titles, one line per row with the numbers' general texts.
QByteArray goodsListCsv(const GoodsList &list, const QString &heading, const QString &today, QChar decimalPoint);

// The sheet "Prekes pagal grupes" as the Excel button writes it.
void writeGoodsListSheet(excel::Sheet &sheet, const GoodsList &list, const QString &heading, const QString &today);
// Writes the workbook "UzsakPrek" and opens it; the file written.
QString ExportGoodsListToExcel(const GoodsList &list, const QString &heading, const QString &today);

// From the corner down, per row: Kodas, Kiekis, KainaBePVM, SumaBePVM,
// PVMSuma, SumaSuPVM (a number as a number, a blank clearing the cell).
std::vector<excel::TemplateValue> goodsListTemplateValues(const GoodsList &list, int column, int row);

struct GoodsListTemplateCopy {
    bool ok = false;
    QString copy;     // the filled copy in the work folder
    QString message;  // why nothing was written
};
// The rows into a copy of the workbook the address "path!sheet" names, from
// the corner ("B5"); the user's workbook is only read.
GoodsListTemplateCopy CopyGoodsListToTemplate(const GoodsList &list, const QString &address, const QString &corner,
                                              const QString &workFolder, const QDate &today);

}  // namespace stock
