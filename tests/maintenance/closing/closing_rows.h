// The rows of a table as the closing tests compare them: chosen fields of
// each row joined by "|", in the table's primary order.
#pragma once

#include "platform/db/table.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> FieldRows(const QString &folder, const QString &table,
                                          std::initializer_list<const char *> fields) {
    std::vector<std::string> out;
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        QStringList r;
        for (const char *f : fields) r << t.field(QString::fromLatin1(f)).asString();
        out.push_back(r.join(u'|').toStdString());
    }
    return out;
}

}  // namespace testsupport
