// Supplier goods sold: which goods bought from chosen suppliers were sold in
// a period, at cost or at the sales price. Each portion of a lot that a
// sales line consumed (pard4.db) is traced back through the internal
// movements to the purchase invoice that received it, and so to its
// supplier. Window-free: parameters, the trace, the computation, rows as
// values, the one formatting of a cell, the workbook and the CSV file.
#pragma once

#include "core/work_progress.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace trade {

inline constexpr char kSupplierGoodsQueryCaption[] = "Tiekėjų parduotos pekės";
inline constexpr char kSupplierGoodsCostCaption[] = "Tiekėjų parduotos prekes";
inline constexpr char kSupplierGoodsPriceCaption[] = "Tiekėjų parduotos prekės pardavimo kaina";

QStringList supplierGoodsGroupings();

struct SupplierGoodsParams {
    QString dataFolder;
    QString periodText, dateFrom, dateTo;  // yyyy.mm.dd
    bool salesPrice = false;  // the sales-price window, else at cost
    int form = 0;             // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    QString grouping;
    QString supplier, supplierCategory, department, goods, group, buyer, buyerCategory, agent;
};

// One hop of a lot's trace: a movement line's own source lot.
struct LotSource {
    int kind = 0, number = 0, line = 0;
};
// The supplier of a lot: a purchase lot's invoice supplier; a movement lot
// followed to the lot its line consumed; a return or production lot, a
// broken chain or one that returns to a line already visited has none (-1).
// `purchaseSupplier` answers a purchase invoice's supplier, `movementSource`
// a movement line's first source row.
int traceSupplier(int kind, int number, int line, int goods,
                  const std::function<std::optional<int>(int invoice)> &purchaseSupplier,
                  const std::function<std::optional<LotSource>(int number, int line, int goods)> &movementSource);

struct SupplierGoodsRow {
    enum Kind { Empty, Detail, Item, GroupHeading, GroupTotal };
    Kind kind = Empty;
    QString code, name, unit;
    std::optional<double> quantity, price, sum, priceVat, sumVat;
};

struct SupplierGoodsResult {
    bool salesPrice = false;
    QString caption;
    QString labelLaikotarpis, labelTiekejas, labelPreke, labelGrupe, labelPadalinys, labelPirkejas;
    bool buyerFilter = false;
    std::vector<SupplierGoodsRow> rows;
    double total = 0, totalVat = 0;
    int quantityDecimals = 2, purchasePriceDecimals = 2, salePriceDecimals = 2;
    bool cancelled = false;
};

QStringList supplierGoodsTitles(bool salesPrice);
QString supplierGoodsCell(const SupplierGoodsResult &r, const SupplierGoodsRow &row, int column);
// A grand total as the window's total edits show it: "0.00" padded to 15.
QString supplierGoodsTotal(double value);

SupplierGoodsResult BuildSupplierGoods(const SupplierGoodsParams &p, core::WorkProgress *progress = nullptr);

// "TiekejuPardPrekes.CSV" as Windows-1257 bytes, lines ending CR LF.
inline constexpr char kSupplierGoodsCsvName[] = "TiekejuPardPrekes.CSV";
QByteArray supplierGoodsCsv(const SupplierGoodsResult &r, const QString &companyHeading, const QString &today);
// The workbook "TIEKPARDPREKES" or "TIEKPARDPREKESPARDKAINA"; the file written.
QString ExportSupplierGoodsToExcel(const SupplierGoodsResult &r);

}  // namespace trade
