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

#include <QString>
#include <QStringList>

namespace testsupport {

// The violations of one statement: "<table>: <SQLite's words> in <sql>".
QStringList planViolations(const QString &folder, const QString &sql, const QStringList &readWhole = {});

class QueryPlanCheck {
public:
    explicit QueryPlanCheck(QString folder, QStringList readWhole = {});
    ~QueryPlanCheck();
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
