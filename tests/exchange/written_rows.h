// The rows the document imports write, read back for comparison with figures
// worked out by hand: named fields of a table's rows as text, sorted, and an
// operation's entry lines.
#pragma once

#include "platform/db/table.h"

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
    db::Table t(folder, QString::fromLatin1(table));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        if (!where.first.isEmpty() && t.field(where.first).asString().trimmed() != where.second.toString()) continue;
        QStringList r;
        for (const QString &f : fields) {
            const db::Field v = t.field(f);
            r << (db::isNumericType(v.type()) && v.type() != db::FieldType::Logical && !v.isNull()
                      ? QString::number(v.asFloat(), 'f', 2)
                      : v.asString().trimmed());
        }
        out << r.join(u' ');
    }
    out.sort();
    return out;
}

// The entry lines of operation (type, number) as "account side sum text department", sorted.
inline QStringList EntryLines(const QString &folder, int type, int number) {
    QStringList out;
    db::Table t(folder, QStringLiteral("buh2.db"));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next())
        if (t.field("Dtip").asInteger() == type && t.field("Dnum").asInteger() == number)
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(t.field("Bsask").asString().trimmed())
                       .arg(t.field("Sapoz").asInteger())
                       .arg(t.field("Suma").asFloat(), 0, 'f', 2)
                       .arg(t.field("Tekstas").asString().trimmed())
                       .arg(t.field("Pkodas").asInteger());
    out.sort();
    return out;
}

}  // namespace testsupport
