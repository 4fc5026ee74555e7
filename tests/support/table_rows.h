// A row written by field names, as the tests lay out a company's tables.
#pragma once

#include "platform/db/table.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testsupport {

using FieldValues = QList<QPair<QString, QVariant>>;

// Inserts one row into `table` of `folder` with the named fields set; a
// failed post leaves no pending insert behind.
inline void InsertRow(const QString &folder, const QString &table, const FieldValues &values) {
    db::Table t(folder, table);
    t.open();
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : values)
        t.field(name).setValue(value);
    row.post();
}

// Every row of the tables, each as "table|value|value|..." in field order,
// for the tests that compare all a step may write before and after it.
inline QStringList TableSnapshot(const QString &folder, const QStringList &tables) {
    QStringList out;
    for (const QString &table : tables) {
        db::Table t(folder, table);
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) {
            QStringList row{table};
            for (int i = 0; i < t.fieldCount(); ++i) row << t.fieldByPos(i).asString();
            out << row.join(u'|');
        }
    }
    return out;
}

}  // namespace testsupport
