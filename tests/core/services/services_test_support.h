// Small helpers shared by the tests of this folder.
#pragma once

#include <QString>
#include <QVariant>

#include "core/session_state.h"
#include "platform/db/table.h"
#include "support/table_defs.h"
#include "support/company_session.h"

namespace servicestest {

using testsupport::fieldDef;
using testsupport::primaryIndex;

inline void appendRow(const QString &folder, const QString &table, const QVariantList &values) {
    db::Table t(folder, table);
    t.open();
    t.appendRecord(values);
}

// Every record of the table in its primary order, fields joined by '|'.
inline QStringList rows(const QString &folder, const QString &table) {
    QStringList out;
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        QStringList r;
        for (int i = 0; i < t.fieldCount(); ++i)
            r << t.fieldByPos(i).asString();
        out << r.join(u'|');
    }
    return out;
}

// A fresh company whose folder is the open database's.
class Company : public testsupport::SessionCompanyFixture {};

}  // namespace servicestest
