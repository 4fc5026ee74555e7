/*
 * Judges the word typed to confirm a mass deletion and deletes the filtered contract or order
 * headers with their rows. DeleteVisibleRecords does not ask for the word itself, so the caller
 * has to check it with deletionConfirmed first.
 */
#include "contracts/contract_list.h"

#include "contracts/contract_records.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace contracts {

bool deletionConfirmed(const QString &typed) { return typed.toLower() == QLatin1String("taip"); }

int DeleteVisibleRecords(const QString &dataFolder, const db::Condition &shown, const core::Answers &answers) {
    namespace H = ddf::sutart1;
    int deleted = 0;
    db::Table t(dataFolder, QString::fromLatin1(H::table_));
    t.open();
    t.setFilter(shown);
    // Every pass starts again from the first row, since removing the current one brings the next
    // to the front. A row that failed would come up again, so the catch must leave the loop.
    for (t.first(); !t.eof(); t.first()) {
        const int kind = int(t.field(QString::fromLatin1(H::PirkPard)).asInteger());
        const int number = int(t.field(QString::fromLatin1(H::Numeris)).asInteger());
        const int version = int(t.field(QString::fromLatin1(H::Pakeitimas)).asInteger());
        try {
            db::Transaction tx;
            deleteVersionRows(dataFolder, kind, number, version);
            t.remove();
            tx.commit();
        } catch (const db::DbError &e) {
            answers.show(core::Ask::failure(e));
            break;
        }
        ++deleted;
    }
    if (deleted > 0) core::noteTableWritten(QString::fromLatin1(H::table_));
    return deleted;
}

}  // namespace contracts
