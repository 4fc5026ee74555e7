// What the production printouts share: the page's measures, the figures'
// texts, the products' names, the page number, a titled column row and the
// bands that fill those columns from the data rows.
#pragma once

#include "printforms/banded_report.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>

namespace production {

using printforms::BandedReport;
using printforms::ReportBand;
using printforms::ReportGroup;
using printforms::ReportLabel;
using printforms::ReportRun;
using printforms::addLabel;
using printforms::addRule;

inline constexpr int kPrintLine = 16;    // a text line's height
inline constexpr int kPrintWidth = 718;  // A4 portrait within the margins

inline QString printLatin(const char *name) { return QString::fromLatin1(name); }
QString printedQuantity(double v);  // the production quantity format
QString printedPrice(double v);     // the production price format
QString printedMoney(double v);     // "0.00"
// The lists' figures: the company's quantity and purchase-price formats.
QString listQuantity(double v);
QString listPrice(double v);
// yymmdd of a yyyy.mm.dd date.
QString shortDate(const QString &date);
// A date column read by SQL as yyyy.mm.dd (empty when null).
QString listDate(const QVariant &v);

// The products' name, a blank and the article (goods table), read once per product.
QHash<int, QString> productNamesWithArticle(const QString &dataFolder, const std::set<int> &codes);

// "Lapas" and the page number into the band's label named "page".
void showPageNumber(printforms::ReportBand &band);

struct PrintColumn {
    const char *title;
    int x, w;
    bool number;  // right-aligned
};
// The titles between two rules, bold.
printforms::ReportBand columnTitles(const QList<PrintColumn> &columns);

// A detail band of the columns (their titles unused) whose texts, and the
// sum it adds, come from the data row.
printforms::ReportBand rowBand(const QList<PrintColumn> &columns, std::function<QStringList(int row)> texts,
                               std::function<double(int row)> sum = {});
// A group's heading over its rows: the columns' texts from the group's first
// row, bold.
printforms::ReportBand groupHeading(const QList<PrintColumn> &columns, std::function<QStringList(int row)> texts);

}  // namespace production
