// The goods list ("Prekių sąrašas"): the rows of a goods-list statement
// worked into goods blocks (quantity, prices and amounts without and with
// VAT, VAT, weights, litres), optionally grouped with subtotals, with the
// grand totals; kept in the window's own work table "UzsakPrek…".
#pragma once

#include "stock/reports/goods_list_query.h"

#include <QStringList>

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

// A row of the work table, each number rounded to its column's decimals.
struct GoodsListRow {
    QString Kodas, Pavadinimas, Vnt;
    std::optional<double> Kiekis, KainaBePVM, KainaSuPVM, SumaBePVM, SumaSuPVM, PVMSuma;
    std::optional<int> Antraste;  // 1 goods, 2 client group, 10 totals
    std::optional<double> SvorisNetto, SvorisBrutto, Fkiekis;
    QString Tekstas;
    std::optional<double> Litrazas;
    QString Artikulas;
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
    const std::vector<GoodsListRow> &rows() const { return rows_; }
    // The eight grand totals.
    const GoodsListSums &totals() const { return totals_; }
    QString tableName() const;

private:
    QString folder_;
    TPrekiuSarasoParametrai p_;
    GoodsListDecimals d_;
    GoodsListQuery query_;
    std::vector<GoodsListRow> rows_;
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
