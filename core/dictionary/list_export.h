// Excel output of a dictionary list: a bold, framed title row 25 high, then
// one row per record. Codes are written as text (a code "0101" stays
// "0101"), amounts as numbers formatted "0.00".
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace core {

struct ListExportColumn {
    enum class Kind { Text, Code, Amount };
    QString title;  // may be empty (a column without a title)
    double width = 10;
    Kind kind = Kind::Text;
    QString numberFormat{};  // of an Amount column; "0.00" when empty
};

// Gives the next row's values in column order; false when there are no more.
using ListRowSource = std::function<bool(QVariantList *row)>;

// Writes the columns and the rows on the sheet from row 1; returns the rows written.
int writeListSheet(excel::Sheet &sheet, const QList<ListExportColumn> &columns, const ListRowSource &rows);

// StartExcel with the sheet name, the list, FinishExcel with the file name;
// returns the file written (empty when none was).
QString ExportListToExcel(const QString &sheetName, const QString &fileName,
                          const QList<ListExportColumn> &columns, const ListRowSource &rows);

}  // namespace core
