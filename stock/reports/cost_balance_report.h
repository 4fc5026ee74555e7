// Balances at cost ("Atsargų likučiai pagal savikainą"): the stock of every
// goods item at a date split by cost price, recomputed from the purchases,
// internal movements, sales (through their lot links) and write-offs, in
// goods mode or per department (receipts then from the lots). Rows as the
// window's grid shows them; window-free.
#pragma once

#include "stock/reports/lot_balance_outputs.h"
#include "stock/reports/stock_report_common.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace stock {

struct SaleLink;
struct SaleLotSum;

struct CostBalanceParams {
    QString dataFolder, workFolder;
    QString heading;
    QString date;  // yyyy.mm.dd as typed
    QString goods, groups, departments, article;
    bool departmentMode = false;  // grouping "Padalinys"
    bool prefix2 = false, prefix3 = false, prefix4 = false;
    bool byGroup = false;  // " Pagal grupę"
    bool subDepartments = false;
    ReportDecimals decimals;
};

enum class CostRowKind { DepartmentHeading, Goods, PrefixTotal, GroupTotal, DepartmentTotal, Empty };

// A grid row: six cells as shown, and the figures behind them.
struct CostBalanceRow {
    CostRowKind kind = CostRowKind::Empty;
    QStringList cells = QStringList(6);
    int goods = 0;
    double quantity = 0, amount = 0;
    bool operator==(const CostBalanceRow &) const = default;
};

// The price entries of one goods item: texts in the order met, each with its
// quantity and amount.
class PriceSlots {
public:
    void add(const QString &priceText, double quantity, double amount);
    // The same for a price written with the decimals (fixedText): a price
    // met before in the item finds its slot without writing it again.
    void add(double price, int decimals, double quantity, double amount);
    struct Slot {
        QString price;
        double quantity = 0, amount = 0;
    };
    const std::vector<Slot> &entries() const { return slots_; }
    void clear();

private:
    std::vector<Slot> slots_;
    QHash<QString, size_t> index_;
    QHash<quint64, size_t> byValue_;  // a price's bits
    int valueDecimals_ = -1;
};

class CostBalanceReport : public CostBalanceSource {
public:
    // core::ConvertError for a date that is no date in department mode.
    explicit CostBalanceReport(CostBalanceParams params);
    ~CostBalanceReport() override;

    void Calculate(core::WorkProgress *progress = nullptr);
    // The passes over one item's documents; each adds to the entries.
    void AddPurchases(int goods, DocLines lines, int department, PriceSlots &entries) const;
    void AddMovements(int goods, DocLines lines, int department, PriceSlots &entries) const;
    void AddSales(int goods, std::span<const SaleLink> links, int department, PriceSlots &entries) const;
    // The same over the links summed per lot, read up to the report's date.
    void AddSales(int goods, std::span<const SaleLotSum> sums, int department, PriceSlots &entries) const;
    void AddWriteOffs(int goods, DocLines lines, int department, PriceSlots &entries) const;
    // The department test of goods mode.
    bool departmentCounts(int department) const;

    const CostBalanceParams &params() const { return p_; }
    const std::vector<CostBalanceRow> &rows() const { return rows_; }
    std::optional<double> total() const { return total_; }
    bool cancelled() const { return cancelled_; }

    QString headingLabel() const { return p_.heading; }  // Label1
    QString goodsLabel() const { return labelGoods_; }   // Label3
    QString groupLabel() const { return labelGroup_; }   // Label4
    // The single department: code text, name and its responsible employees' codes.
    QString departmentCode() const { return departmentCode_; }
    QString departmentName() const { return departmentName_; }
    QStringList responsibleCodes() const { return responsibleCodes_; }
    // The from-end of the department range (0 without a filter).
    qint64 departmentFrom() const { return departments_.from; }

    // CostBalanceSource
    QString dataFolder() const override { return p_.dataFolder; }
    QString reportDate() const override { return p_.date; }
    QString caption() const override;
    QString departmentLabel() const override { return labelDepartment_; }  // Label2
    QString totalText() const override;  // "0.00" padded to 12; empty after a cancel
    double grandTotal() const override { return total_.value_or(0); }
    QString responsiblePerson() const override { return responsible_; }
    int singleDepartment() const override { return departmentCode_.isEmpty() ? -1 : departmentCode_.toInt(); }
    QList<QStringList> gridRows() const override;
    std::vector<bool> countedRows() const override;

    // The grid's titles, with their leading blanks.
    static QStringList titles();

private:
    struct Item;
    QStringList goodsCells(int goods, const PriceSlots::Slot &slot) const;
    CostBalanceParams p_;
    CodeRange goods_, groups_, departments_;
    ArticleRange articles_;
    bool groupList_ = false, departmentList_ = false;
    QSet<qint64> groupSet_, departmentSet_;
    QHash<int, int> mainDepartment_;  // PagrPadalinys of each department that has one
    std::vector<CostBalanceRow> rows_;
    std::optional<double> total_;
    bool cancelled_ = false;
    QString labelGoods_, labelGroup_, labelDepartment_, departmentCode_, departmentName_, responsible_;
    QStringList responsibleCodes_;
};

}  // namespace stock
