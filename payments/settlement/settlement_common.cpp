#include "payments/settlement/settlement_common.h"

#include "ddf/names.h"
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

}  // namespace payments::detail
