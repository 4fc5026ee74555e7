// The late interest as the sales invoice window asks it (sales::TfDelspinigiai):
// the interest module the window plugs into its header.
#pragma once

#include "contracts/late_interest.h"
#include "sales/invoice/header_fields.h"

namespace contracts {

class SalesLateInterest : public sales::TfDelspinigiai {
public:
    explicit SalesLateInterest(const QString &dataFolder = QString()) : interest_(dataFolder) {}
    QString GetInterestGoodsCode() override { return interest_.GetInterestGoodsCode(); }
    double ComputeLateInterest(int client, int contract, double dailyRate, const QString &date,
                               const QString &goodsCode) override {
        bool ok = false;
        const int goods = goodsCode.trimmed().toInt(&ok);
        return interest_.ComputeLateInterest(client, contract, ok ? goods : -99, date, dailyRate);
    }

private:
    LateInterest interest_;
};

}  // namespace contracts
