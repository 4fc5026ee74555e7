// The computation of one goods line of an open sales invoice: filling it from
// the goods item (price, currency, VAT code, discount, department, weights,
// excise, shelf life) and recomputing it (accounts, rounding, sum, unit cost,
// cost from the stock lots with the shortage question). Window-free: the
// window, the save and the line imports call these on their LineRow values.
#pragma once

#include "core/asks.h"
#include "core/lookups/lookup_records.h"
#include "sales/invoice/invoice_rows.h"
#include "sales/invoice/stock_source.h"
#include "core/forward.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sales {

// A VAT code of pvm.db.
struct VatRate {
    int PVMKod = 0;
    double Pvmpr1 = 0;  // rate added to the price
    double Pvmpr2 = 0;  // rate contained in the price
    QString Pvmpard;    // VAT account of sales
};

// A price of a price list (kainos.db).
struct ListPrice {
    double Kaina = 0;
    double KainaSuPVM = 0;
};

// The reference data the sales computations read. The program's one looks
// each value up by key; tests give their own.
class SalesLookups {
public:
    virtual ~SalesLookups() = default;
    // The goods item with its group, prices rounded to the sale-price decimals.
    virtual std::optional<core::CurrentGoodsRecord> goodsItem(int code) = 0;
    virtual std::optional<core::CurrentDepartmentRecord> department(int code) = 0;
    // The VAT codes of pvm.db in key order (a short code list).
    virtual QList<VatRate> vatRates() = 0;
    virtual std::optional<ListPrice> listPrice(int goodsCode, int priceList) = 0;
    // True when the account is in the chart of accounts.
    virtual bool accountExists(const QString &account) = 0;
    // Names (SAPAV) of those of the accounts that exist, in one look-up.
    virtual QHash<QString, QString> accountNames(const QStringList &accounts) = 0;
    // Excise accounts (AkcizoBsask) of those of the excise codes that exist.
    virtual QHash<QString, QString> exciseAccounts(const QStringList &codes) = 0;
};

// The window state a line computation reads (and the little it keeps).
struct LineContext {
    const core::CompanySettings *settings = nullptr;  // null: the program's
    SalesLookups *lookups = nullptr;
    StockSource *stock = nullptr;  // null: no lots (nothing covered)

    bool interactive = true;    // off while an invoice is loaded or filled by program
    bool codeChanged = false;   // the goods code of the line was typed or changed
    bool gridReadOnly = false;  // a confirmed, locked invoice
    bool confirmed = false;     // the invoice is (being) confirmed
    bool askShortage = true;    // off when param.db 50 Pav1 is "N"
    // Answers the shortage question; nothing back: not answered yet (a
    // save's checks ask it and run again). None: asked through the prompter.
    std::function<std::optional<core::Answer>(const core::Ask &)> ask;

    // the chosen client
    int clientType = 0;  // Poztp
    double clientDiscount = 0;
    int clientCurrency = 0;
    QString clientVatCode;  // PozPVM, kept for client types other than 12 and 13

    int priceList = 0;         // the invoice's price list
    QString priceListText;     // the price-list edit as typed
    double rate = 1;           // Vkursas
    int units = 1;             // Vkiekis; 0 counts as 1
    QString departmentAccount; // Bsask of the invoice department
    QString invoiceDepartment; // the department edit as typed
    QString invoiceDate;       // "yyyy.mm.dd"
    QString operationDate;
    QString exciseCode;        // page "Kita"
    QString exciseRateText;
    bool pricedWithVatBox = false;  // "Pardavimo kaina su PVM"
    bool procColumnVisible = true;
    QString rememberedExpiry;  // the window's remembered GaliojaIki text

    // kept between calls
    int lineDepartment = 0;

    // for shortages
    int invoiceNumber = 0;
    int buyer = 0;
    int buyerDepartment = 0;
};

// What a line computation tells the window.
struct LineOutcome {
    bool found = true;             // the goods code is known
    bool deleteLine = false;       // cut to nothing: the caller removes the line
    bool departmentReadOnly = false;
    double covered = 0;            // quantity the lots covered
};

// The base-currency price and sum of a line (the computed KainLt and SumLt).
struct BaseAmounts {
    double KainLt = 0;
    double SumLt = 0;
};
BaseAmounts LineBaseAmounts(const LineRow &line, int currency, double rate, int units,
                            int salePriceDecimals);

// Shelf life in days from the goods' Gdata text; nothing when none is read.
std::optional<int> ShelfLifeDays(const QString &gdata);

// The cost of the first lot by date of (department, goods) whose open
// quantity (Kiekis - Pardkie, its size when bySize) exceeds openAbove, dated
// not after upToDate (empty: any date); 0 when none.
double FirstLotCost(StockSource *stock, int department, int goods, const QString &upToDate,
                    double openAbove, bool bySize);

// Fills the line from its goods item when ctx.codeChanged is set.
LineOutcome FillLineFromItem(LineRow &line, LineContext &ctx);

// Recomputes the line; withStock lets it take the cost from the lots and ask
// about a quantity the stock does not cover (question 4).
LineOutcome RecalcLine(LineRow &line, bool withStock, LineContext &ctx);

// The first-in-first-out walk of the line's lots: cost sum and covered
// quantity; asks about or cuts a quantity larger than the stock.
struct LotWalk {
    double covered = 0;
    double cost = 0;
    bool deleteLine = false;
};
LotWalk CostFromLots(LineRow &line, LineContext &ctx);

}  // namespace sales
