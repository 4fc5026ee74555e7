/*
 * Hooks into the preparing of queries, plans each statement and gathers the table reads that break
 * the index rule. The hook calls back into the QueryPlanCheck, so the destructor has to clear it.
 */
#include "support/query_plan_check.h"

#include "platform/db/query_plan.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace testsupport {

QStringList planViolations(const QString &folder, const QString &sql, const QStringList &readWhole) {
    const QString want = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList out;
    for (const db::TableRead &r : db::tableReads(sql)) {
        // Without an index a table can only be walked whole, so such a read is no violation.
        if (r.folder != want || !r.hasIndex)
            continue;
        QString table = r.table;
        if (table.endsWith(QLatin1String(".db")))
            table.chop(3);
        bool allowed = false;
        for (const QString &w : readWhole)
            allowed = allowed || w.compare(table, Qt::CaseInsensitive) == 0 ||
                      w.compare(table + QLatin1String(".db"), Qt::CaseInsensitive) == 0;
        // Naming a table as read whole excuses the walk but not an automatic index.
        if (r.automaticIndex || (r.whole && !allowed))
            out << QStringLiteral("%1: %2 in %3").arg(r.table, r.detail, sql.simplified());
    }
    return out;
}

QueryPlanCheck::QueryPlanCheck(QString folder, QStringList readWhole)
    : folder_(std::move(folder)), readWhole_(std::move(readWhole)) {
    db::setQueryPrepareHook([this](const QString &sql) {
        ++statements_;
        violations_ << planViolations(folder_, sql, readWhole_);
    });
}

QueryPlanCheck::~QueryPlanCheck() { db::setQueryPrepareHook({}); }

}  // namespace testsupport
