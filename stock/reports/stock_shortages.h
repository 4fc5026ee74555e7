// Stock shortages below the minimum stock ("Atsargų trūkumai"): the goods
// whose balance (what remains of their lots) lies below the goods card's
// MinRez, with the missing quantity valued at a price of the card. Goods
// with no lot at all take part with a balance of 0. Ranges of goods,
// suppliers (the lot's origin traced through internal movements to its
// purchase), groups and departments; grouping by group with subtotals or
// sorting by name. One bound statement over the goods and their lots;
// nothing is written but the window's own work table.
#pragma once

#include "stock/reports/stock_report_common.h"
#include "platform/forward.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace stock {

// A code range of a query edit split at '-' (one code fills both ends); a
// start that is missing or no number is 0, such an end the given default.
struct SplitRange {
    qint64 from = 0, to = 0;
};
SplitRange SplitCodeRange(const QString &text, qint64 defaultEnd);

enum class ShortagePrice { Purchase, Sale, SaleWithVat };  // Kaina, RKaina, KainaSuPVM

struct ShortageParams {
    QString dataFolder, workFolder;
    QString heading;  // the company heading
    QString goods, suppliers, groups, departments;  // as typed; empty: all
    QString grouping;                               // "", "Pavadinimas", "Grupė"
    ShortagePrice price = ShortagePrice::Purchase;
    QString today;  // the date the caption ends with
    ReportDecimals decimals;
};

enum class ShortageRowKind { Goods, Group, Subtotal, Empty };

// A row of the work table AtaskLikTruk; each number already rounded to the
// decimals it is shown with.
struct ShortageRow {
    ShortageRowKind kind = ShortageRowKind::Goods;
    std::optional<qint64> Kodas;
    QString Pavadinimas, Mvnt;
    std::optional<double> Kaina, Kiekis, TrukKiekis, Suma;
};

class StockShortages {
public:
    explicit StockShortages(ShortageParams params);
    ~StockShortages();

    void Calculate(core::WorkProgress *progress = nullptr);

    const ShortageParams &params() const { return p_; }
    const std::vector<ShortageRow> &rows() const { return rows_; }
    // The report total; none after a cancel.
    const std::optional<double> &total() const { return total_; }
    // The total "0.00" padded to 17; empty after a cancel.
    QString totalText() const;
    bool cancelled() const { return cancelled_; }

    // "Atsargų trūkumai (pirkimo kaina) - 2024.03.20".
    QString caption() const;
    QString HeadLabel, GoodsLabel, GroupLabel, DepartmentLabel;
    // The grid's titles and a row's seven display texts.
    static QStringList titles();
    QStringList cells(const ShortageRow &row) const;
    int priceDecimals() const;

    // The work table of this report (per window, in the work folder).
    QString tableName() const;
    // The statement (the query-plan tests read it).
    QString sql() const;

private:
    ShortageParams p_;
    SplitRange goods_, suppliers_, groups_, departments_;
    std::vector<ShortageRow> rows_;
    std::optional<double> total_;
    bool cancelled_ = false;
    std::unique_ptr<ReportWorkTable> table_;
};

// "AtsarguTruk.CSV" in Windows-1257, fields each followed by ';', CR LF.
QByteArray shortageCsv(const StockShortages &report, QChar decimalPoint);
// The sheet "Atsargų trūkumai" (the workbook "AtTruk").
void writeShortageSheet(excel::Sheet &sheet, const StockShortages &report);
QString ExportShortagesToExcel(const StockShortages &report);

}  // namespace stock
