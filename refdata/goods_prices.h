// Sale prices of goods without windows: the card's price with VAT and back,
// the price grids' rules, prices from purchases and stock lots, the proposed
// code of a new item and the price of an item for a client.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace refdata {

// ---- formats
// The price in the sale-price format ("0", "0.00", "0.0000" ...).
QString formatSalePrice(double value, int decimals);
// The number a formatted price stands for: what is stored is the text's value.
double salePriceValue(double value, int decimals);
// A typed price with ',' or '.' as the decimal separator; nothing when the
// text is empty, not a number or not finite.
std::optional<double> parsePrice(const QString &text);

// ---- the card's page "Kortelė"
// PVMPr1 when it is not blank, otherwise PVMPr2, each as it stands (blank 0).
double cardVatRate(const QVariant &pvmPr1, const QVariant &pvmPr2);
// The price with VAT of a sale price: p + rate * p / 100, formatted.
QString cardGrossPrice(double salePrice, double rate, int decimals);
// Leaving the price with VAT: the sale price stays when the rounded gross of
// the current sale price shows the same text as the typed gross; otherwise it
// is derived back from the gross. Texts in, text out; a blank counts as 0. A
// rate of -100 has no way back and leaves the sale price as it was.
QString cardSalePriceFromGross(const QString &salePrice, const QString &gross, double rate,
                               int decimals);

// ---- price grids (the card's prices and the price-list editor)
// The rate is PVMPr1, or PVMPr2 when PVMPr1 is blank, in per cent of the net
// price either way (a "21" code: 100.00 net is 121.00 with VAT).
// KainaSuPVM of a row's Kaina, in the sale-price format's value; nothing when
// the rate gives no finite result (the field then keeps its value).
std::optional<double> CalcGrossPriceField(double net, const QVariant &pvmPr1,
                                          const QVariant &pvmPr2, int decimals);
// Kaina of a row's KainaSuPVM, gross * 100 / (100 + rate); nothing at a rate
// of -100.
std::optional<double> CalcNetPriceField(double gross, const QVariant &pvmPr1,
                                        const QVariant &pvmPr2, int decimals);

// ---- prices from purchases and stock lots
enum class PriceMethod { Maximum = 0, Minimum = 1, Average = 2 };

struct DepartmentRange {
    qint64 from = 0;
    qint64 to = 999999999;
};
// "", "5", "3-7", "3:7", "abc-" ...: the last of ':', ',', '.', ';', '-'
// splits the text; an unreadable start is 0, an unreadable end 999999.
DepartmentRange ParseDepartmentRange(const QString &text);

struct LookedUpPrice {
    double price = 0;
    bool none = true;  // no purchases, or no remaining stock
};
// The running figures of one item's purchase lines or stock lots.
struct PriceAccumulator {
    double max = 5e-300;
    double min = 1e300;
    double sum = 0;       // purchase amounts, or lot values
    double quantity = 0;  // purchased, or remaining
    void addPurchase(double price, double quantity, double amount);
    void addLot(double quantity, double sold, double price);  // a used-up lot is skipped
    LookedUpPrice purchasePrice(PriceMethod method) const;    // none below 9e-5
    LookedUpPrice lotPrice(PriceMethod method) const;         // none below 1e-5
};

// From the purchase lines of the item whose invoice's department is in range.
LookedUpPrice GetPurchasePrice(const QString &folder, qint64 goods, const DepartmentRange &range,
                               PriceMethod method);
// From the item's stock lots of departments in range that have a remainder.
LookedUpPrice GetStockLotPrice(const QString &folder, qint64 goods, const DepartmentRange &range,
                               PriceMethod method);
// Closes the purchase and stock-lot tables the two keep open; also run by
// core::CloseCachedLookupTables.
void ClosePurchasePriceTables();

// ---- the code of a new item
// What the proposal needs of the goods table.
class GoodsCodes {
public:
    virtual ~GoodsCodes() = default;
    virtual qint64 lastCode() = 0;  // 0 when the table is empty
    // The group's highest code not above the bound; nothing when none.
    virtual std::optional<qint64> highestInGroup(qint64 group, qint64 notAbove) = 0;
    virtual bool exists(qint64 code) = 0;
};
// The proposed code of a new item of the group, with the settings Nuo and Iki
// of section Preke (-1 when absent).
qint64 ProposeGoodsCode(qint64 group, qint64 nuo, qint64 iki, GoodsCodes &codes);
// The same over prekes.db of the folder.
qint64 ProposeGoodsCode(const QString &folder, qint64 group, qint64 nuo, qint64 iki);

// ---- the price of an item for a client
// The client's own price list, else its category's; the list's row for the
// item gives the price. False when the client is unknown, has no list, or the
// list has no row for the item. The tables stay open between calls.
bool GetClientGoodsPrice(const QString &folder, qint64 client, qint64 goods, double *price);
// Closes the three tables of GetClientGoodsPrice; also run by
// core::CloseCachedLookupTables.
void ClosePriceLookupTables();

}  // namespace refdata
