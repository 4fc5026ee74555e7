// "Prekių likučių eksportas į XML" (TfEksportPrekLikutXML): the stock balance
// of every goods item over its lots (optionally of a department range),
// priced at the sale price with VAT or per lot cost, the names cleaned for
// the partner's reader, written as "Prekes.xml" by tax::WriteGoodsListXml.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>

namespace exchange {

enum class GoodsBalancePrice { Sale = 0, Cost = 1 };

struct GoodsBalanceRow {
    int Kodas = 0;
    QString Pavadinimas;  // cleaned
    QString Barkodas;
    double Kaina = 0;
    double Kiekis = 0;
};

// Upper case (a-z and the nine Lithuanian small letters), "&" as " IR ",
// quotes and commas folded into double quotes, double blanks folded,
// ! ? # $ % ^ ~ ` < > [ ] : ; dropped, at most 50 characters.
QString CleanGoodsName(const QString &name);

// The department text as two ends: "3" 3-3, "2-5" 2-5, an end that is no
// number 0 (lower) or 32760 (upper); empty text: no range (false).
bool GoodsBalanceDepartments(const QString &text, int *lower, int *upper);

// One grouped read of the lots: per goods item (and lot cost in the cost
// variant) the balance received less issued; balances not above 0.00009
// left out. Prices rounded to priceDecimals, balances to quantityDecimals.
// Cancelled through the progress: *cancelled set, the rows so far.
QList<GoodsBalanceRow> SelectGoodsBalances(const QString &dataFolder, const QString &departments,
                                           GoodsBalancePrice price, int priceDecimals, int quantityDecimals,
                                           core::WorkProgress *progress = nullptr, bool *cancelled = nullptr);

struct GoodsBalanceExportResult {
    enum class Status { Written, BadFolder, NoData, Cancelled, Failed };
    Status status = Status::Failed;
    QString file;
    QString message;  // what the window shows
    int rows = 0;
};

// "Eksportuoti": the rows into the folder's "Prekes.xml" (the work folder
// when none is set; a missing, data or program folder refused).
GoodsBalanceExportResult ExportGoodsBalances(const QString &dataFolder, const QString &folder,
                                             const QString &departments, GoodsBalancePrice price, int priceDecimals,
                                             int quantityDecimals, core::WorkProgress *progress = nullptr);

}  // namespace exchange
