/*
 * Answers the receipt's questions about late interest from the contracts subsystem, and reads the
 * daily rate from the contract table itself.
 */
#include "payments/late_interest_source.h"

#include "ddf/names.h"
#include "platform/db/table.h"

namespace payments {

ContractLateInterest::ContractLateInterest(const QString &dataFolder) : folder_(dataFolder), interest_(dataFolder) {}

int ContractLateInterest::interestGoodsCode() {
    bool ok = false;
    const int code = interest_.GetInterestGoodsCode().toInt(&ok);
    // Text that is not a whole number, empty text included, gives -99.
    return ok ? code : -99;
}

double ContractLateInterest::dailyRate(int contract) {
    db::Table t(folder_, QString::fromLatin1(ddf::sutart1::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("Numeris;PirkPard;Paskutinis"));
    // The values follow the order of the index fields set above; without a match the rate is 0.
    if (!t.findKey({contract, 0, true})) return 0;
    return t.field(QString::fromLatin1(ddf::sutart1::tarifas)).asFloat();
}

double ContractLateInterest::ComputeLateInterest(int client, int contract, double dailyRate, const QString &date,
                                                 int goodsCode) {
    return interest_.ComputeLateInterest(client, contract, goodsCode, date, dailyRate);
}

}  // namespace payments
