/*
 * Reads a table forward through closures that keep the cursor between calls. The export source
 * wraps the text source, so both share the same order and end-of-table handling.
 */
#include "core/dictionary/table_rows.h"
#include "platform/db/table.h"

#include <memory>

namespace core {

TextListRowSource tableTextRows(const QString &folder, const QString &table, const QString &order,
                                const QStringList &fields) {
    // Shared ownership, because std::function may be copied: copies of the source advance the same
    // cursor, and the last one destroyed releases the table.
    auto t = std::make_shared<db::Table>(folder, table);
    t->open(db::OpenMode::ReadOnly);
    if (order.isEmpty())
        t->setIndex(QString());
    else
        t->setIndexFields(order);
    t->first();
    return [t, fields](QStringList *texts) {
        if (t->eof()) return false;
        texts->clear();
        for (const QString &name : fields) *texts << t->field(name).asString();
        // Moves on only after the texts are taken, so the first call returns the first row.
        t->next();
        return true;
    };
}

ListRowSource tableExportRows(const QString &folder, const QString &table, const QString &order,
                              const QStringList &fields) {
    TextListRowSource texts = tableTextRows(folder, table, order, fields);
    return [texts](QVariantList *row) {
        QStringList values;
        if (!texts(&values)) return false;
        row->clear();
        for (const QString &v : values) *row << v;
        return true;
    };
}

}  // namespace core
