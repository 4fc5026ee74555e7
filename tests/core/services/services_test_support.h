// Small helpers shared by the tests of this folder.
#pragma once

#include <QString>
#include <QVariant>

#include "core/session_state.h"
#include "support/company_session.h"
#include "support/table_defs.h"
#include "support/table_rows.h"

namespace servicestest {

using testsupport::fieldDef;
using testsupport::primaryIndex;

inline void appendRow(const QString &folder, const QString &table, const QVariantList &values) {
    testsupport::AppendValues(folder, table, values);
}

// Every record of the table in its primary order, fields joined by '|'.
inline QStringList rows(const QString &folder, const QString &table) {
    QStringList out;
    for (const testsupport::StoredRow &row : testsupport::ReadRows(folder, table)) {
        QStringList r;
        for (const testsupport::StoredRow::Cell &c : row.cells)
            r << c.text;
        out << r.join(u'|');
    }
    return out;
}

// A fresh company whose folder is the open database's.
class Company : public testsupport::SessionCompanyFixture {};

}  // namespace servicestest
