// The query-plan check of report and document SQL: while a QueryPlanCheck
// lives, every statement a db::Query prepares is planned, and a statement
// that walks a whole table of the checked folder that has an index, or makes
// SQLite build an automatic index on such a table, is a violation. Tables a
// statement reads whole on purpose (a small dictionary, every line of the
// book for a report of all accounts) are named as read whole.
//
//   testsupport::QueryPlanCheck plans(dataFolder, {"sask"});
//   ... run the report ...
//   EXPECT_THAT(plans.violations(), testing::IsEmpty());
//   EXPECT_GT(plans.statements(), 0);
#pragma once

#include "platform/db/query_plan.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace testsupport {

// The violations of one statement: "<table>: <SQLite's words> in <sql>".
inline QStringList planViolations(const QString &folder, const QString &sql, const QStringList &readWhole = {}) {
    const QString want = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList out;
    for (const db::TableRead &r : db::tableReads(sql)) {
        if (r.folder != want || !r.hasIndex)
            continue;
        QString table = r.table;
        if (table.endsWith(QLatin1String(".db")))
            table.chop(3);
        bool allowed = false;
        for (const QString &w : readWhole)
            allowed = allowed || w.compare(table, Qt::CaseInsensitive) == 0 ||
                      w.compare(table + QLatin1String(".db"), Qt::CaseInsensitive) == 0;
        if (r.automaticIndex || (r.whole && !allowed))
            out << QStringLiteral("%1: %2 in %3").arg(r.table, r.detail, sql.simplified());
    }
    return out;
}

class QueryPlanCheck {
public:
    explicit QueryPlanCheck(QString folder, QStringList readWhole = {})
        : folder_(std::move(folder)), readWhole_(std::move(readWhole)) {
        db::setQueryPrepareHook([this](const QString &sql) {
            ++statements_;
            violations_ << planViolations(folder_, sql, readWhole_);
        });
    }
    ~QueryPlanCheck() { db::setQueryPrepareHook({}); }
    QueryPlanCheck(const QueryPlanCheck &) = delete;
    QueryPlanCheck &operator=(const QueryPlanCheck &) = delete;

    const QStringList &violations() const { return violations_; }
    int statements() const { return statements_; }

private:
    QString folder_;
    QStringList readWhole_;
    QStringList violations_;
    int statements_ = 0;
};

}  // namespace testsupport
