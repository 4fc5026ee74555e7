// The late interest a receipt's button invoices: the client's invoices'
// contracts read in one statement, each contract's interest once.
#include "payments/receipt_model.h"

#include "ddf/names.h"
#include "payments/payment_internal.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>
#include <QSet>

namespace payments {

using namespace detail;

// Needs the paid rows in documents_ and paymentDate set beforehand. Without an interest source the
// goods code is -99 and the interest stays 0; without a client it also stays 0.
void ReceiptModel::ComputeLateInterest() {
    lateInterest = 0;
    interestGoodsCode = interest ? interest->interestGoodsCode() : -99;
    if (!interest || client() == 0) return;
    // Holds invoice number to contract for invoices that have one, so a lookup giving 0 below
    // means no contract.
    QHash<qint64, int> contractOf;
    {
        const db::SqlTable p(dataFolder_, tableName(ddf::pard1::table_), QStringLiteral("p"));
        db::Query q(dataFolder_);
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND %2 <> 0")
                      .arg(p.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("Sutartis")), p.from(),
                           p.where(QStringLiteral("TpKodas"), QStringLiteral("="), QStringLiteral(":c"))));
        q.bind(QStringLiteral(":c"), client());
        for (q.exec(); !q.eof(); q.next()) contractOf.insert(q.value(0).toLongLong(), q.value(1).toInt());
    }
    QSet<int> counted;
    for (const PaidRow &r : documents_->rows()) {
        const int contract = contractOf.value(r.Faktnr);
        if (contract == 0 || counted.contains(contract)) continue;
        // Marked before the rate is checked, so a contract with a negligible rate is not asked for
        // again. Invoices 11 and 12 on contract 5 and 13 on contract 7 add interest twice, not
        // three times.
        counted.insert(contract);
        const double rate = interest->dailyRate(contract);
        if (rate > 0.009)
            lateInterest += interest->ComputeLateInterest(client(), contract, rate, paymentDate, interestGoodsCode);
    }
}

}  // namespace payments
