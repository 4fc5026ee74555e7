// Lines for the open sales invoice from the files of outside programs: the
// sales of an R-Keeper restaurant system (its goods file Itemsa.dbf) and the
// fixed-width text of a portable data collector. Each file is read whole
// first: a file that cannot be read gives its reason and no rows, so the
// invoice keeps its lines. The rows become invoice lines through the goods
// dictionary; nothing here needs a window.
#pragma once

#include "core/lookups/lookup_records.h"
#include "sales/invoice/invoice_rows.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace sales {

// ---- R-Keeper
struct RKeeperSale {
    int code = 0;
    double count = 0;
    double paid = 0;
    QString finishDate;  // "yyyy.mm.dd"
};
struct RKeeperRead {
    QList<RKeeperSale> rows;
    QString lastDate;  // the latest FinishDate read
    QString error;     // why nothing was read
};
// The records of the file whose modify mark is false (not blank), that
// start on or after `from` and finish on or before `to` ("yyyy.mm.dd"), in
// file order; records without a code are left out. A file that lacks Code,
// Count or PaySumma is refused with a message naming the field, one whose
// code, count or sum is no number with its record and field named.
RKeeperRead ReadRKeeperSales(const QString &path, const QString &from, const QString &to);

// ---- data collector
struct CollectorRow {
    int line = 0;  // 1-based line of the file
    QString document;
    QString code;
    double quantity = 0;
};
struct CollectorRead {
    QList<CollectorRow> rows;
    QString error;
};
// Lines of at most 255 characters (longer ones read up to 255), Windows-1257;
// the document number in columns 1-14, the code 16-28, the quantity 30-43,
// each trimmed. With a document number only its lines. A quantity within
// 0.00001 of 0 (an empty one too) leaves the line out; one that is no number
// refuses the file (error "Eilutė 5, laukas 30–43: „12,5x“ – ne skaičius",
// no rows): the invoice takes nothing of it.
CollectorRead ReadCollectorFile(const QString &path, const QString &documentNumber);
// A collector quantity (core::ReadFileNumber): a point or a comma; an empty
// one 0; none when it is no number.
std::optional<double> CollectorQuantity(const QString &text);

// ---- lines
struct ImportLineContext {
    std::function<std::optional<core::CurrentGoodsRecord>(int code)> goods;
    // The goods code of an article; 0 when none has it.
    std::function<int(const QString &article)> codeOfArticle;
    // The price of the goods in a price list (Kaina, KainaSuPVM).
    std::function<std::optional<std::pair<double, double>>(int goods, int priceList)> listPrice;
    int department = 0;       // the header's
    int priceDecimals = 2;    // sale prices
    bool costFromCard = false;  // the company's write-off method "2"
    // collector only
    bool byArticle = false;   // Kaup_Artikulas
    bool pricesWithVat = false;
    int priceList = 0;
};
// A line as both imports append it: the goods item's name, unit, VAT code,
// write-off method and group accounts, the given price and sum.
LineRow ImportedLine(int code, const std::optional<core::CurrentGoodsRecord> &item, double quantity, double price,
                     double sum, const ImportLineContext &c);
// The R-Keeper lines: price = paid / count to the price decimals (0 when the
// count is within 0.0001 of 0), sum = paid.
QList<LineRow> RKeeperLines(const QList<RKeeperSale> &rows, const ImportLineContext &c);
// The collector lines: the item's price (with VAT when asked), the price
// list's when it has one; sum = quantity × price to cents. An unknown code
// gives a line with code 0. A sum no amount keeps refuses the file: no
// lines, *refusal "Eilutė 5, laukas 30–43: „…“ – suma per didelė".
QList<LineRow> CollectorLines(const QList<CollectorRow> &rows, const ImportLineContext &c, QString *refusal = nullptr);

}  // namespace sales
