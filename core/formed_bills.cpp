/*
 * Deletes bill rows by invoice number through a cursor local to the call; numbers without a row
 * are skipped.
 */
#include "core/formed_bills.h"

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"

namespace core {

void ForgetFormedBills(const QString &dataFolder, const QList<qint64> &invoices) {
    const QString table = QString::fromLatin1(ddf::sutfakt::table_);
    // An empty list returns before the folder is even looked at.
    if (invoices.isEmpty() || !db::Folder::tableExists(dataFolder, table)) return;
    db::Table bills(dataFolder, table);
    bills.open();
    for (const qint64 invoice : invoices)
        if (bills.findKey({invoice})) bills.remove();
}

}  // namespace core
