// The rows the document imports write, read back for comparison with figures
// worked out by hand: named fields of a table's rows as text, sorted, and an
// operation's entry lines.
#pragma once

#include "support/table_rows.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testsupport {

// Each row (or each whose field `where.first` holds `where.second`) as its
// named fields joined by blanks; numbers with two decimals; sorted.
inline QStringList WrittenRows(const QString &folder, const char *table, const QStringList &fields,
                               const QPair<QString, QVariant> &where = {}) {
    QStringList out;
    for (const StoredRow &row : ReadRows(folder, QString::fromLatin1(table))) {
        if (!where.first.isEmpty() && row.text(where.first).trimmed() != where.second.toString()) continue;
        QStringList r;
        for (const QString &f : fields) {
            const int at = row.def.fieldIndex(f);
            const db::FieldType type = at < 0 ? db::FieldType::Alpha : row.def.fields[at].type;
            r << (db::isNumericType(type) && type != db::FieldType::Logical && !row.isBlank(f)
                      ? QString::number(row.number(f), 'f', 2)
                      : row.text(f).trimmed());
        }
        out << r.join(u' ');
    }
    out.sort();
    return out;
}

// The entry lines of operation (type, number) as "account side sum text department", sorted.
inline QStringList EntryLines(const QString &folder, int type, int number) {
    QStringList out;
    for (const StoredRow &row : ReadRows(folder, QStringLiteral("buh2.db")))
        if (row.integer("Dtip") == type && row.integer("Dnum") == number)
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(row.text("Bsask").trimmed())
                       .arg(row.integer("Sapoz"))
                       .arg(row.number("Suma"), 0, 'f', 2)
                       .arg(row.text("Tekstas").trimmed())
                       .arg(row.integer("Pkodas"));
    out.sort();
    return out;
}

}  // namespace testsupport
