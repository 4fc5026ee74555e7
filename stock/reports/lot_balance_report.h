// The stock balance now ("Atsargų likutis"): what the stock lots still hold,
// valued at the lots' average cost, at each lot's cost, at the sale price or
// at the sale price with VAT, grouped by one dimension, with the lots under
// each goods item and subtotals by the first characters of the goods code,
// into the work table `atasklik` of one report window. Window-free: the
// query window passes the parameters.
#pragma once

#include "printforms/container.h"
#include "stock/reports/stock_report_common.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace stock {

enum class LotGrouping { None, Name, Department, Group, Supplier, Date, Invoice, Article };
// The grouping list's items: an empty one, "Pavadinimas", ... "Artikulas".
QStringList lotGroupingCaptions();
LotGrouping lotGroupingOf(const QString &caption);

struct LotBalanceParams {
    QString dataFolder, workFolder;
    QString heading;  // the company heading
    QString today;    // yyyy.mm.dd, for the caption
    QString goods;        // a value list of goods codes
    QString supplier;     // one client code or a range
    QString groups;       // a value list of goods groups
    QString departments;  // a value list of departments
    QString priceList;    // a price list number
    QString article;      // one article or a range
    QString validFrom, validTo;  // yyyy.mm.dd or empty
    LotGrouping grouping = LotGrouping::None;
    QString groupingCaption;
    int form = 0;       // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    int priceKind = 0;  // 0 average cost, 1 cost, 2 sale price, 3 sale price with VAT
    bool prefix2 = false, prefix3 = false, prefix4 = false;
    bool subDepartments = false;
    bool showZeros = false;
    ReportDecimals decimals;
};

enum class LotRowKind { GroupHeading, GoodsHeading, Lot, Goods, GoodsTotal, Empty, PrefixTotal, GroupTotal };

// A row of atasklik. Numbers are kept rounded to the decimals they are
// stored with.
struct AtasklikRow {
    LotRowKind kind = LotRowKind::Empty;
    std::optional<qint64> Kodas;
    QString Pavadinimas;
    QString Mvnt;  // "M.vnt."
    std::optional<double> Kiekis, Kaina, Suma;
    QString Data, Artikulas, Paieska, GaliojaIki;
    int goods = 0;  // the goods item of a goods, heading, lot or total row (0: none)
    // The row holds quantities at the finest level the form writes (goods
    // rows, lot rows, the finest totals of form 2), so summing these rows
    // counts each quantity once.
    bool counted = false;
    bool operator==(const AtasklikRow &) const = default;
};

class StockLotBalanceReport : public printforms::PrintSource {
public:
    // Reads the labels' look-ups; core::ConvertError for a supplier range
    // that is no number.
    explicit StockLotBalanceReport(LotBalanceParams params);
    ~StockLotBalanceReport() override;

    // Reads the lots in one statement and builds the rows; the work table is
    // written once. A cancel keeps the rows built so far, without the total.
    void Calculate(core::WorkProgress *progress = nullptr);

    const LotBalanceParams &params() const { return p_; }
    const std::vector<AtasklikRow> &rows() const { return rows_; }
    // The rows the window's filter hides, a flag a row (empty: none); the
    // printout, the workbooks, the files and the print forms take the others.
    void setHiddenRows(std::vector<char> hidden) { hidden_ = std::move(hidden); }
    bool shown(size_t row) const { return row >= hidden_.size() || !hidden_[row]; }
    // Empty after a cancel.
    std::optional<double> grandTotal() const { return total_; }
    // "Perskaičiuoti bendrą sumą": the Suma of the counted rows shown added up.
    double recomputeTotal(const std::vector<int> &shownRows) const;
    void setGrandTotal(double total) { total_ = total; }
    bool cancelled() const { return cancelled_; }
    QString tableName() const;
    QString tableFolder() const;

    QString caption() const { return caption_; }
    QString headingLabel() const { return label1_; }   // Label1
    QString departmentLabel() const { return labelDepartment_; }  // LabelPadalinys; empty: hidden
    QString goodsLabel() const { return labelGoods_; }  // LabelPreke; empty: hidden
    QString groupLabel() const { return labelGroup_; }  // LabelGrupe; empty: hidden
    QString responsiblePerson() const { return responsible_; }
    // "0.00" padded to 17; empty after a cancel.
    QString totalText() const;
    // The data-collector export is offered: no grouping or "Pavadinimas", form 0.
    bool offersCollectorFile() const;
    // The grid shows the Data column (grouping "Data").
    bool showsDate() const { return p_.grouping == LotGrouping::Date; }

    // The statement the lots are read with, and its binds (tests check its plan).
    QString lotSql() const;
    QVariantList lotBinds() const;

private:
    struct Build;
    LotBalanceParams p_;
    std::unique_ptr<ReportWorkTable> table_;
    std::vector<AtasklikRow> rows_;
    std::vector<char> hidden_;
    std::optional<double> total_;
    bool cancelled_ = false;
    QString caption_, label1_, labelDepartment_, labelGoods_, labelGroup_, responsible_;
    qint64 priceListNumber_ = 0;
    CodeRange supplierRange_;
    ArticleRange articles_;
};

db::TableDef atasklikDef();

}  // namespace stock
