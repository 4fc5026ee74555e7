// The late interest of the contracts subsystem as the receipt asks it.
#pragma once

#include "contracts/late_interest.h"
#include "payments/open_documents.h"

namespace payments {

class ContractLateInterest : public LateInterestSource {
public:
    explicit ContractLateInterest(const QString &dataFolder);
    int interestGoodsCode() override;
    // The rate of the newest version of the sales contract.
    double dailyRate(int contract) override;
    double ComputeLateInterest(int client, int contract, double dailyRate, const QString &date, int goodsCode) override;

private:
    QString folder_;
    contracts::LateInterest interest_;
};

}  // namespace payments
