/*
 * Small helpers for the settlement writes, reading a number or code from the end or start of a
 * table and testing whether a proposal still fits.
 */
#include "payments/settlement/settlement_common.h"

#include "ddf/names.h"
#include "documents/spending.h"
#include "platform/db/table.h"

namespace payments::detail {

qint64 highestNumber(const QString &folder, const char *table) {
    db::Table t(folder, QString::fromLatin1(table));
    t.open(db::OpenMode::ReadOnly);
    if (t.isEmpty()) return 0;
    t.last();
    return t.field(t.def().fields.first().name).asInteger();
}

int firstPaymentMethod(const QString &folder) {
    db::Table t(folder, QString::fromLatin1(ddf::mokejim::table_));
    t.open(db::OpenMode::ReadOnly);
    if (t.isEmpty()) return 0;
    t.first();
    return int(t.field(t.def().fields.first().name).asInteger());
}

bool proposalFits(bool credit, double taking, const std::optional<double> &left) {
    // Without a value the test ends before *left is read. Any question from spendingAsk counts as
    // not fitting.
    return left && !documents::spendingAsk({QString(), QString(), credit, taking, taking}, *left);
}

}  // namespace payments::detail
