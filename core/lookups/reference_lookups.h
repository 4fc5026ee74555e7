// Reference look-ups: dictionary records found by key and returned as values,
// the goods' additional texts, and the purchase links to low-value and fixed
// assets. Window-free and re-entrant: each call returns its result and shows
// no message (TPranDlg's Find... forwarders show the not-found message and
// fill its current-record fields). The goods and group tables stay open
// between calls (CloseLookupTables closes them); the other dictionaries are
// closed after each look-up so that they can be opened exclusively meanwhile.
#pragma once

#include "core/ledger/cached_tables.h"
#include "core/lookups/lookup_records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace core {

class ReferenceLookups {
public:
    // An empty folder follows the open database.
    explicit ReferenceLookups(const QString &dataFolder = QString());

    // A field of a client as text; empty when the client or field is missing.
    QString clientField(int code, const QString &fieldName);
    // The client; its price list is the client's own, else its category's,
    // else 0; keepPriceList stays when the category is not in the table.
    std::optional<CurrentClientRecord> findClient(int code, int keepPriceList = 0);
    std::optional<CurrentEmployeeRecord> findEmployee(int code);
    std::optional<QString> findPriceListName(int number);
    std::optional<CurrentPaymentMethodRecord> findPaymentMethod(int code);
    std::optional<CurrentPaymentTermRecord> findPaymentTerm(const QString &code);
    std::optional<CurrentDepartmentRecord> findDepartment(int code);
    // The goods item with its group's fields, prices rounded to the company's
    // decimals.
    std::optional<CurrentGoodsRecord> findGoodsItem(int code);
    // Each code's item as findGoodsItem gives it, for a document's lines:
    // the codes taken in key order, so that an item next to the last one
    // found is a step of the cursor, not a search, and each group is read once.
    QHash<int, std::optional<CurrentGoodsRecord>> findGoodsItems(QList<int> codes);
    // True for 0 and for a code of the table.
    bool projectExists(int code);
    bool objectExists(int code);

    // ---- goods texts (prekinfo.db)
    // Stores the text under its number; a changed (or new) text gets the
    // item's next number. Returns the number the text has now.
    int storeGoodsText(int goodsCode, int textNumber, int kind, const QString &text);
    QString goodsText(int goodsCode, int textNumber);
    // Deletes the text; the search runs under the filter of the last store
    // until goodsText clears it.
    void deleteGoodsText(int goodsCode, int textNumber);

    // ---- purchase links to low-value and fixed assets
    // A purchase invoice's low-value line as its link keeps it.
    struct LowValueLine {
        int goods = 0;
        int department = 0;
        double quantity = 0;
        double sum = 0;
    };
    // The cards formed from the invoice's link when its lines are no longer
    // the invoice's low-value lines; empty when no card was formed or the
    // lines are the same (goods, department, quantity, sum in their order).
    QStringList formedLowValueCardsInTheWay(int invoiceNumber, const QList<LowValueLine> &lines);
    // While set, a re-saved invoice's link with cards formed from it stays as
    // it is (the check above made sure its lines did not change): the relink
    // leaves it and adds no lines to it.
    void setKeepFormedLowValueLink(bool keep) { keepFormedLink_ = keep; }
    void relinkLowValuePurchase(int invoiceNumber, int supplierCode,
                                const QString &supplierInvoiceNumber, const QString &invoiceDate,
                                double sum, bool lowValueLinesInInvoice, int &linkNumber);
    void addLowValuePurchaseLine(int invoiceNumber, int supplierCode, int goodsCode,
                                 int departmentCode, const QString &supplierInvoiceNumber,
                                 const QString &invoiceDate, const QString &name,
                                 const QString &unit, double price, double quantity, double sum,
                                 int &linkNumber);
    void updateFixedAssetPurchase(int invoiceNumber, int assetCode, int quantity,
                                  const QString &price, const QString &date,
                                  const QString &supplierInvoiceNumber, const QString &mode,
                                  const QString &supplierCode, const QString &assetAccount,
                                  const QString &tableName);

    void CloseLookupTables() { tables_.closeAll(); }

private:
    QString folder() const { return tables_.folder(); }
    CachedTables tables_;
    // The goods-text filter: the goods code of the last store until a read
    // clears it.
    bool goodsTextFiltered_ = false;
    int goodsTextFilterCode_ = 0;
    bool keepFormedLink_ = false;
    int keptLink_ = 0;
};

// The program's look-up service (the one TPranDlg forwards to).
ReferenceLookups &referenceLookups();

}  // namespace core
