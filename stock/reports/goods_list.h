// The goods list ("Prekių sąrašas"): the rows of a goods-list statement
// worked into goods blocks (quantity, prices and amounts without and with
// VAT, VAT, weights, litres), optionally grouped with subtotals, with the
// grand totals; kept in the window's own work table "UzsakPrek…".
#pragma once

#include "stock/reports/goods_list_query.h"

#include <QStringList>

#include <bit>
#include <memory>
#include <optional>
#include <vector>

namespace core {
class WorkProgress;
}

namespace stock {

class ReportWorkTable;

struct GoodsListDecimals {
    int quantity = 2, purchasePrice = 2, salePrice = 2, weight = 2;
    static GoodsListDecimals company();
};

// An optional number in the room of a double (a list holds hundreds of
// thousands of rows of ten): absent is a signalling NaN of its own payload,
// which no arithmetic makes. Reads as std::optional<double> does.
class GoodsListAmount {
public:
    GoodsListAmount() = default;
    GoodsListAmount(std::nullopt_t) {}
    GoodsListAmount(double v) : v_(v) {}
    GoodsListAmount(const std::optional<double> &v) : v_(v ? *v : absent()) {}
    GoodsListAmount &operator=(double v) {
        v_ = v;
        return *this;
    }
    GoodsListAmount &operator=(std::nullopt_t) {
        v_ = absent();
        return *this;
    }
    bool has_value() const { return std::bit_cast<quint64>(v_) != kAbsent; }
    explicit operator bool() const { return has_value(); }
    double operator*() const { return v_; }
    double value_or(double otherwise) const { return has_value() ? v_ : otherwise; }
    operator std::optional<double>() const { return has_value() ? std::optional<double>(v_) : std::nullopt; }

private:
    static constexpr quint64 kAbsent = 0x7ff4000000000a5dULL;
    static constexpr double absent() { return std::bit_cast<double>(kAbsent); }
    double v_ = absent();
};

// A row of the work table, each number rounded to its column's decimals.
struct GoodsListRow {
    QString Kodas, Pavadinimas, Vnt;
    GoodsListAmount Kiekis, KainaBePVM, KainaSuPVM, SumaBePVM, SumaSuPVM, PVMSuma;
    std::optional<int> Antraste;  // 1 goods, 2 client group, 10 totals
    GoodsListAmount SvorisNetto, SvorisBrutto, Fkiekis;
    QString Tekstas;
    GoodsListAmount Litrazas;
    QString Artikulas;
};

// The rows in blocks of a fixed size: a year's hundreds of thousands of rows
// are never copied while the list grows.
class GoodsListRows {
public:
    static constexpr size_t kBlock = 4096;

    class const_iterator {
    public:
        const_iterator(const GoodsListRows *rows, size_t i) : rows_(rows), i_(i) {}
        const GoodsListRow &operator*() const { return (*rows_)[i_]; }
        const GoodsListRow *operator->() const { return &(*rows_)[i_]; }
        const_iterator &operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator &o) const { return i_ != o.i_; }

    private:
        const GoodsListRows *rows_;
        size_t i_;
    };

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const GoodsListRow &operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    GoodsListRow &operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const GoodsListRow &at(size_t i) const;
    GoodsListRow &back() { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    void push_back(GoodsListRow row);
    void clear();

private:
    std::vector<std::unique_ptr<GoodsListRow[]>> blocks_;
    size_t size_ = 0;
};

struct GoodsListSums {
    double quantity = 0, physical = 0, net = 0, gross = 0, vat = 0, netWeight = 0, grossWeight = 0, litres = 0;
    void add(const GoodsListSums &o);
};

class GoodsList {
public:
    // core::ConvertError for a criterion that is no list of codes.
    GoodsList(QString dataFolder, QString workFolder, TPrekiuSarasoParametrai params, GoodsListDecimals decimals);
    ~GoodsList();

    // Fills the rows and the work table from the statement.
    void Ataskaita(core::WorkProgress *progress = nullptr);

    const TPrekiuSarasoParametrai &params() const { return p_; }
    const GoodsListQuery &query() const { return query_; }
    const GoodsListDecimals &decimals() const { return d_; }
    const QString &dataFolder() const { return folder_; }
    const GoodsListRows &rows() const { return rows_; }
    // The eight grand totals.
    const GoodsListSums &totals() const { return totals_; }
    QString tableName() const;

private:
    QString folder_;
    TPrekiuSarasoParametrai p_;
    GoodsListDecimals d_;
    GoodsListQuery query_;
    GoodsListRows rows_;
    GoodsListSums totals_;
    std::unique_ptr<ReportWorkTable> table_;
};

// A window that offers its goods list to other subsystems' windows (the
// purchase invoice's line transfer).
class GoodsListOffer {
public:
    virtual ~GoodsListOffer() = default;
    virtual const GoodsList &offeredGoodsList() const = 0;
};

}  // namespace stock
