// The rows of a table as the closing tests compare them: chosen fields of
// each row joined by "|", in the table's primary order.
#pragma once

#include "support/table_rows.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> FieldRows(const QString &folder, const QString &table,
                                          std::initializer_list<const char *> fields) {
    QStringList names;
    for (const char *f : fields) names << QString::fromLatin1(f);
    std::vector<std::string> out;
    for (const QString &r : FieldTexts(folder, table, names)) out.push_back(r.toStdString());
    return out;
}

}  // namespace testsupport
