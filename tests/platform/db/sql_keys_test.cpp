// Conditions on the key columns keep the plain conditions' rows (blanks,
// letter case), and the plan check tells a read through an index from a walk.
#include "db_test_util.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace dbtest;
using db::FieldType;
using db::Folder;

namespace {

// Fills a table of lines and a small chart table with awkward rows, then checks the SQL conditions
// that db::SqlTable builds on its key columns. The tests run each built condition and its plainly
// written twin through the same query and compare the row lists, so the plain SQL is the reference
// rather than fixed results. Query plans are judged separately by planViolations, which returns
// one text per offending read and takes the tables whose walk is allowed. Conditions and queries
// must agree on the table alias, which is why the line queries get theirs from lines(). The digit
// range test makes a table of its own.
class SqlKeysTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::TableDef def;
        def.fields = {fieldDef("Dtip", FieldType::Short),      fieldDef("Dnum", FieldType::Integer),
                      fieldDef("Bsask", FieldType::Alpha, 10), fieldDef("Rdata", FieldType::Date),
                      fieldDef("Suma", FieldType::Number),     fieldDef("Tekstas", FieldType::Alpha, 40)};
        // Bsask stands third in the primary index but first in BsaskRdata, so a condition on Bsask
        // alone can seek only through the second one. The expected column names and the plan
        // checks below rest on this layout.
        def.indexes = {primaryIndex({"Dtip", "Dnum", "Bsask"}),
                       secondaryIndex("BsaskRdata", {"Bsask", "Rdata"}, true)};
        Folder::createTable(folder, "eil", def);
        db::TableDef chart;
        chart.fields = {fieldDef("Kodas", FieldType::Alpha, 10), fieldDef("Tipas", FieldType::Short)};
        chart.indexes = {primaryIndex({"Kodas"})};
        Folder::createTable(folder, "sask", chart);
        db::Table t(folder, "eil");
        t.open();
        // The rows of both tables go in under one transaction, so the commit has to stay after the
        // last append.
        db::Transaction tx;
        const QVariant blank;
        // Values follow the order of def.fields. The rows hold near twins on purpose: abc beside
        // ABC, Ąžuolas beside ąžuolas, and both a null and an empty text as blanks, some of them
        // in primary key fields.
        const QVariantList rows[] = {
            {1, 1, "2410", "2024.01.05", 10.0, "a"},  {1, 2, "2410", "2024.02.01", blank, "b"},
            {1, 3, blank, "2024.01.10", 5.0, blank},  {1, 4, "abc", "2024.01.01", 0.0, "c"},
            {1, 5, "ABC", blank, -2.5, "d"},          {2, 1, "2410", blank, -3.0, "e"},
            {blank, 7, "Ąžuolas", "2024.03.01", 1.0, "f"}, {2, blank, "ąžuolas", "", 2.0, "g"},
            {3, 1, "", "2023.12.31", blank, "h"},     {2, 2, "2420", "2024.01.31", 7.0, "i"},
        };
        for (const QVariantList &r : rows)
            t.appendRecord(r);
        // Enough other lines that a walk costs more than an index in the plans.
        for (int i = 0; i < 300; ++i)
            t.appendRecord({9, i, QStringLiteral("%1").arg(5000 + i), "2024.06.01", 1.0, "x"});
        db::Table s(folder, "sask");
        s.open();
        for (const char *k : {"2410", "abc", "2420"})
            s.appendRecord({k, 1});
        tx.commit();
    }

    // The _rid of the rows of the condition, in order.
    QList<qint64> rows(const QString &condition, const QVariant &value = QVariant()) {
        db::Query q(folder);
        q.prepare(QStringLiteral("SELECT e._rid FROM %1 WHERE %2 ORDER BY e._rid").arg(lines().from(), condition));
        // Conditions written with literals, such as those from between and in, have no :v, so
        // nothing is bound for them.
        if (condition.contains(QLatin1String(":v")))
            q.bind(QStringLiteral(":v"), value);
        q.exec();
        QList<qint64> out;
        for (; !q.eof(); q.next())
            out << q.value(0).toLongLong();
        return out;
    }

    db::SqlTable lines() const { return db::SqlTable(folder, "eil", "e"); }
};

TEST_F(SqlKeysTest, ConditionsOnKeyColumnsKeepThePlainRows) {
    db::Query hold(folder);  // keeps the folder in use for the names
    const db::SqlTable e = lines();
    EXPECT_EQ(e.key("Bsask"), "e._c2");  // the index where it stands first
    // The digits in the expected names match the field's place in def.fields counted from 0: Bsask
    // is 2, Rdata is 3. Reordering the fields in SetUp would upset these checks.
    EXPECT_EQ(e.binaryKey("Bsask"), "e._k2");
    EXPECT_EQ(e.key("Rdata"), "e._k3");
    EXPECT_EQ(e.key("Suma"), "e.\"Suma\"");  // in no index
    EXPECT_TRUE(e.keyIsNoCase("Bsask"));

    struct Case {
        const char *field;
        const char *op;
        QVariant value;
    };
    // Values sit on the edges: empty text, a date cut short (2024.02, which as text falls between
    // 2024.01.31 and 2024.02.01), and -1e300, far below any 64-bit integer. Suma and Tekstas are
    // in no index, so where must also hold for fields without a key column.
    const Case cases[] = {
        {"Bsask", "=", "2410"},        {"Bsask", "=", "abc"},         {"Bsask", "=", "ąžuolas"},
        {"Bsask", "=", ""},            {"Bsask", ">", "2"},           {"Bsask", "<=", "abc"},
        {"Bsask", ">=", ""},           {"Rdata", "<=", "2024.01.31"}, {"Rdata", ">=", ""},
        {"Rdata", "<", "2024.02"},     {"Rdata", "=", ""},            {"Dtip", "=", 1},
        {"Dtip", ">=", 2},             {"Dtip", "<", 2},              {"Dnum", "<=", 3},
        {"Dnum", ">", -1e300},         {"Suma", ">", 0},              {"Tekstas", "=", "c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.field, c.op, c.value.toString()).toStdString());
        const QString plain = QStringLiteral("e.%1 %2 :v").arg(c.field, c.op);
        const QList<qint64> want = rows(plain, c.value);
        EXPECT_EQ(rows(e.where(c.field, c.op, QStringLiteral(":v")), c.value), want);
    }
    // The bounds are passed as SQL text, hence the inner quotes, and both ends are inclusive like
    // the plain twin.
    EXPECT_EQ(rows(e.between("Bsask", "'2'", "'3'")), rows("e.Bsask >= '2' AND e.Bsask <= '3'"));
    EXPECT_EQ(rows(e.between("Rdata", "''", "'2024.01.31'")),
              rows("e.Rdata >= '' AND e.Rdata <= '2024.01.31'"));
    const QString sub = QStringLiteral("SELECT Kodas FROM %1").arg(Folder::sqlName(folder, "sask"));
    EXPECT_EQ(rows(e.in("Bsask", sub)), rows(QStringLiteral("e.Bsask IN (%1)").arg(sub)));
    // Three rows with 2410, one with abc and one with 2420 make 5. A sixth would mean ABC had
    // matched abc through the case-insensitive key. Unlike the comparisons, this number must be
    // updated when matching rows are added to SetUp.
    EXPECT_EQ(rows(e.in("Bsask", sub)).size(), 5);
    // An operator that where does not take, or a field the table lacks, must throw instead of
    // giving a condition.
    EXPECT_THROW(e.where("Bsask", "<>", ":v"), db::DbError);
    EXPECT_THROW(e.where("Nera", "=", ":v"), db::DbError);
}

// The digit-led texts of a range, found through a case-insensitive index:
// every row of the plain condition on the trimmed text is among them.
TEST_F(SqlKeysTest, LeadingDigitsHoldForEveryTextOfTheirRange) {
    db::TableDef def;
    def.fields = {fieldDef("Nr", FieldType::Integer), fieldDef("Tekstas", FieldType::Alpha, 40)};
    def.indexes = {primaryIndex({"Nr"}), secondaryIndex("Tekstas", {"Tekstas"}, true)};
    Folder::createTable(folder, "txt", def);
    {
        db::Table t(folder, "txt");
        t.open();
        int nr = 0;
        // Near misses around a leading digit: spaces or a tab before it, a combining accent or a
        // dash after it, and the character next to 9 in ASCII, the colon. Nr counts from 1 in this
        // order, and the null row comes last.
        for (const char *text : {"2410", " 2410", "   24", "2410 Pirkėjai", "24:10", "24.10", "2", "29", "299999999999",
                                 "3", "30", "9", "9z", "99", "Ąžuolas", "a2410", "A", "Y", "z", ":2410", "@", "~",
                                 "	2410", "2́410", "24–", "", "0", "0a"})
            t.appendRecord({++nr, QString::fromUtf8(text)});
        t.appendRecord({++nr, QVariant()});
    }
    db::Query hold(folder);
    const db::SqlTable x(folder, "txt", "x");
    // An empty result means no digit condition can be given: here for an upper end that starts
    // with a letter, an empty lower end, and a number field.
    EXPECT_EQ(x.leadingDigits("Tekstas", "2", "ZZZZZ"), QString());
    EXPECT_EQ(x.leadingDigits("Tekstas", "", "3"), QString());
    EXPECT_EQ(x.leadingDigits("Nr", "2", "3"), QString());
    const auto nrs = [&](const QString &condition, const QString &lo, const QString &hi) {
        db::Query q(folder);
        q.prepare(QStringLiteral("SELECT x.Nr FROM %1 WHERE %2 ORDER BY x.Nr").arg(x.from(), condition));
        if (condition.contains(QLatin1String(":lo"))) {
            q.bind(QStringLiteral(":lo"), lo);
            q.bind(QStringLiteral(":hi"), hi);
        }
        q.exec();
        QList<qint64> out;
        for (; !q.eof(); q.next())
            out << q.value(0).toLongLong();
        return out;
    };
    // The lower end is compared with the whole trimmed text, the upper end with its first 10
    // characters only. For 2410 to 2410, " 2410" is in, but "2410 Pirkėjai" is out because the
    // longer text sorts after 2410. The tab row is out too, as trim removes spaces only.
    const QString plain = QStringLiteral("trim(x.Tekstas) >= :lo AND substr(trim(x.Tekstas), 1, 10) <= :hi");
    for (const auto &[lo, hi] : {std::pair{"2410", "2410"}, {"24", "2499"}, {"2", "3"}, {"0", "9"}, {"3", "9z"},
                                {"0", "99999999999"}, {"9", "9"}, {"29", "299999999999"}, {"2410", "2410a"},
                                {"99", "99"}}) {
        SCOPED_TRACE(std::string(lo) + "-" + hi);
        const QString served = x.leadingDigits("Tekstas", QString::fromLatin1(lo), QString::fromLatin1(hi));
        // Stops here because an empty condition would leave the query below starting its WHERE
        // with AND.
        ASSERT_FALSE(served.isEmpty());
        const QList<qint64> want = nrs(plain, lo, hi);
        // Guards the comparisons below against passing on two empty lists.
        EXPECT_FALSE(want.isEmpty());
        // The served condition may let extra rows through, and the plain one then drops them. What
        // it must not do is lose a row, which would show here.
        EXPECT_EQ(nrs(served + " AND " + plain, lo, hi), want);
        // The served condition stands alone here, so the index read has to come from it and not
        // from the plain part.
        EXPECT_THAT(testsupport::planViolations(folder,
                                                QStringLiteral("SELECT x.Nr FROM %1 WHERE %2").arg(x.from(), served)),
                    testing::IsEmpty());
        // Block by block (one range each, a member of a union each): the same rows.
        const QStringList blocks = x.leadingDigitsBlocks("Tekstas", QString::fromLatin1(lo), QString::fromLatin1(hi));
        ASSERT_EQ(blocks.size(), 2);
        // The parentheses matter: callers append AND, which binds tighter than OR.
        EXPECT_EQ(served, "(" + blocks.join(" OR ") + ")");
        QList<qint64> byBlocks;
        for (const QString &block : blocks) {
            byBlocks << nrs(block + " AND " + plain, lo, hi);
            EXPECT_THAT(testsupport::planViolations(
                            folder, QStringLiteral("SELECT x.Nr FROM %1 WHERE %2").arg(x.from(), block)),
                        testing::IsEmpty());
        }
        // Each block's list is in Nr order but the joined list need not be, and unique drops only
        // neighbouring duplicates. A row found by both blocks thus counts once, as in a union.
        std::sort(byBlocks.begin(), byBlocks.end());
        byBlocks.erase(std::unique(byBlocks.begin(), byBlocks.end()), byBlocks.end());
        EXPECT_EQ(byBlocks, want);
    }
    EXPECT_TRUE(x.leadingDigitsBlocks("Tekstas", "2", "ZZZZZ").isEmpty());
}

TEST_F(SqlKeysTest, PlanCheckTellsAnIndexReadFromAWalk) {
    db::Query hold(folder);
    const db::SqlTable e = lines();
    const db::SqlTable s(folder, "sask", "s");
    const QString lineSql = QStringLiteral("SELECT e.Suma FROM %1 WHERE %2 AND %3")
                                .arg(e.from(), e.where("Bsask", "=", ":a"), e.where("Rdata", "<=", ":d"));
    EXPECT_THAT(testsupport::planViolations(folder, lineSql), testing::IsEmpty());
    const QString plainLines = QStringLiteral("SELECT e.Suma FROM %1 WHERE e.Bsask = :a AND e.Rdata <= :d").arg(e.from());
    EXPECT_THAT(testsupport::planViolations(folder, plainLines), testing::SizeIs(1));
    // The same statement passes once eil is named as a table that may be walked.
    EXPECT_THAT(testsupport::planViolations(folder, plainLines, {"eil"}), testing::IsEmpty());

    // A join on the plain columns builds an automatic index (or walks) on
    // every run; on the key columns it seeks.
    const QString plainJoin = QStringLiteral("SELECT sum(e.Suma) FROM %1 JOIN %2 ON e.Bsask = s.Kodas WHERE s.Tipas = 1")
                                  .arg(s.from(), e.from());
    // The chart's walk is allowed, so whatever remains concerns the lines. The number is left open
    // because SQLite may choose either plan.
    EXPECT_THAT(testsupport::planViolations(folder, plainJoin, {"sask"}), testing::Not(testing::IsEmpty()));
    const QString keyJoin = QStringLiteral("SELECT sum(e.Suma) FROM %1 JOIN %2 ON %3 WHERE s.Tipas = 1")
                                .arg(s.from(), e.from(), e.where("Bsask", "=", "s.Kodas"));
    EXPECT_THAT(testsupport::planViolations(folder, keyJoin, {"sask"}), testing::IsEmpty());
    EXPECT_THAT(testsupport::planViolations(folder, keyJoin), testing::SizeIs(1));  // the chart is walked
    // Number keys too, joined to a column of a number affinity or bound.
    const QString numberJoin =
        QStringLiteral("SELECT sum(e.Suma) FROM %1 JOIN %2 ON %3 AND %4 WHERE s.Tipas = 1")
            .arg(s.from(), e.from(), e.where("Dtip", "=", "s.Tipas"), e.where("Dnum", ">=", ":n"));
    EXPECT_THAT(testsupport::planViolations(folder, numberJoin, {"sask"}), testing::IsEmpty());

    // A subquery's result read under its table's own name is no read of the
    // table (SQLite's index on it is built on the result); the table read
    // whole inside it still counts.
    const QString grouped =
        QStringLiteral("SELECT sum(e.Suma) FROM %1 JOIN (SELECT upper(trim(x.Kodas)) AS Kodas FROM %2 x GROUP BY 1) "
                       "sask ON sask.Kodas = upper(e.Bsask) WHERE %3")
            .arg(e.from(), s.sqlName(), e.where("Bsask", "=", ":a"));
    EXPECT_THAT(testsupport::planViolations(folder, grouped, {"sask"}), testing::IsEmpty());
    EXPECT_THAT(testsupport::planViolations(folder, grouped), testing::SizeIs(1));  // the chart is walked

    // Statements that name the table without an alias (SQLite then names it
    // by its folder's schema) are checked as well.
    const QString table = db::Folder::sqlName(folder, "eil");
    for (const QString &sql : {QStringLiteral("DELETE FROM %1 WHERE Bsask = :a").arg(table),
                               QStringLiteral("UPDATE %1 SET Suma = 0 WHERE Bsask = :a").arg(table),
                               QStringLiteral("SELECT Suma FROM %1 WHERE Bsask = :a").arg(table)})
        EXPECT_THAT(testsupport::planViolations(folder, sql), testing::SizeIs(1)) << sql.toStdString();
    // The DELETE gives its table no alias, so the SqlTable is made without one to let the
    // condition's column names fit.
    EXPECT_THAT(testsupport::planViolations(folder, QStringLiteral("DELETE FROM %1 WHERE %2")
                                                        .arg(table, db::SqlTable(folder, "eil", QString())
                                                                        .where("Bsask", "=", ":a"))),
                testing::IsEmpty());

    // The check sees every statement a Query prepares while it lives.
    testsupport::QueryPlanCheck plans(folder, {"sask"});
    db::Query q(folder);
    q.prepare(keyJoin);
    q.prepare(plainLines);
    // Neither statement is executed: preparing is enough to be counted.
    EXPECT_EQ(plans.statements(), 2);
    // keyJoin walks only the allowed chart, so the single violation is that of plainLines. The
    // assert also protects first() below from an empty list.
    ASSERT_EQ(plans.violations().size(), 1);
    EXPECT_TRUE(plans.violations().first().startsWith("eil: SCAN e")) << plans.violations().first().toStdString();
}

}  // namespace
