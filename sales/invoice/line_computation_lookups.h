// The program's reference data for the sales computations: each value looked
// up by key in the company's tables; the VAT codes and account existence are
// kept for the life of the object (one invoice window).
#pragma once

#include "sales/invoice/line_computation.h"
#include "core/forward.h"

#include <memory>

namespace sales {

// While one lives (a take-over of many lines, a save's checks), every
// DbSalesLookups of the thread reads each goods item once; its end forgets
// them, so a later edit of the dictionary is seen again.
class GoodsLookupBatch {
public:
    GoodsLookupBatch();
    ~GoodsLookupBatch();
    GoodsLookupBatch(const GoodsLookupBatch &) = delete;
    GoodsLookupBatch &operator=(const GoodsLookupBatch &) = delete;

    // The goods item of the folder: inside a batch read once for all its
    // readers, outside one read through refs every time.
    static std::optional<core::CurrentGoodsRecord> goodsItem(core::ReferenceLookups &refs, const QString &folder,
                                                             int code);
    // Reads the items of the codes not read yet at once (in key order), as
    // goodsItem would one by one.
    void readAhead(core::ReferenceLookups &refs, const QString &folder, const QList<int> &codes) const;
};

class DbSalesLookups : public SalesLookups {
public:
    // An empty folder follows the open database.
    explicit DbSalesLookups(const QString &dataFolder = QString());
    ~DbSalesLookups() override;

    std::optional<core::CurrentGoodsRecord> goodsItem(int code) override;
    std::optional<core::CurrentDepartmentRecord> department(int code) override;
    QList<VatRate> vatRates() override;
    std::optional<ListPrice> listPrice(int goodsCode, int priceList) override;
    bool accountExists(const QString &account) override;
    QHash<QString, QString> accountNames(const QStringList &accounts) override;
    QHash<QString, QString> exciseAccounts(const QStringList &codes) override;

    // Forgets what was kept (after the dictionaries changed).
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace sales
