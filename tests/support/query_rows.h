// The rows of a statement as texts, to compare a rewritten statement with
// the one it replaced: each row's values joined by '|', a blank shown as
// "<null>", numbers in their stored form.
#pragma once

#include "platform/db/query.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testsupport {

inline QStringList QueryRows(const QString &folder, const QString &sql,
                             const QList<QPair<QString, QVariant>> &binds = {}, bool sorted = false) {
    db::Query q(folder);
    q.prepare(sql);
    for (const auto &[name, value] : binds)
        q.bind(name, value);
    q.exec();
    QStringList rows;
    for (; !q.eof(); q.next()) {
        QStringList values;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QVariant v = q.value(i);
            values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows << values.join(u'|');
    }
    if (sorted)
        rows.sort();
    return rows;
}

}  // namespace testsupport
