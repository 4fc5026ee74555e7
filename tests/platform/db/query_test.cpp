// Queries with bound values, queries across folders, nested transactions.
#include "db_test_util.h"

using namespace dbtest;
using db::FieldType;
using db::Folder;

namespace {

class QueryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::TableDef def;
        def.fields = {fd("Kodas", FieldType::Alpha, 10), fd("Pav", FieldType::Alpha, 40),
                      fd("Suma", FieldType::Money)};
        def.indexes = {primaryIndex({"Kodas"})};
        Folder::createTable(folder, "pard1", def);
        db::Table t(folder, "pard1");
        t.open();
        t.appendRecord({"A", "Alfa", 10});
        t.appendRecord({"B", "Beta", 20.5});
        t.appendRecord({"C", QVariant(), QVariant()});
    }
};

TEST_F(QueryTest, BoundValuesStayValues) {
    const QString evil = "x'; DROP TABLE pard1; --";
    db::Query q(folder);
    q.prepare("INSERT INTO pard1(Kodas, Pav) VALUES(:k, ?2)");
    q.bind("k", "D");
    q.bind(2, evil);
    EXPECT_EQ(q.exec(), 1);
    q.prepare("SELECT Kodas, Pav FROM pard1 WHERE Pav = :p");
    q.bind(":p", evil);
    q.exec();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.asString("kodas"), "D");
    EXPECT_EQ(q.value(1).toString(), evil);
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(Folder::tableExists(folder, "pard1"));
    EXPECT_THROW(q.prepare("SELECT 1; DROP TABLE pard1"), db::DbError);
    EXPECT_THROW(q.bind("nera", 1), db::DbError);

    q.exec("SELECT Kodas, Suma FROM pard1 WHERE Pav IS NULL ORDER BY Kodas");
    QStringList blanks;
    for (; !q.eof(); q.next())
        blanks << q.asString("Kodas") + '=' + q.asString("Suma");
    EXPECT_EQ(blanks, QStringList({"C="}));
    q.exec("SELECT sum(Suma) AS s, count(*) AS n FROM pard1");
    EXPECT_DOUBLE_EQ(q.asFloat("s"), 30.5);
    EXPECT_EQ(q.asInteger("n"), 4);
    EXPECT_EQ(q.fieldName(1), "n");
}

TEST_F(QueryTest, JoinsTablesOfTwoFolders) {
    const QString work = subFolder("darbas");
    db::TableDef def;
    def.fields = {fd("Kodas", FieldType::Alpha, 10), fd("Kiekis", FieldType::Integer)};
    Folder::createTable(work, "tmp", def);
    {
        db::Table t(work, "tmp");
        t.open();
        t.appendRecord({"A", 2});
        t.appendRecord({"B", 3});
        t.appendRecord({"B", 4});
    }
    db::Query q(folder);
    q.addFolder(work);
    q.exec("SELECT p.Pav AS pav, sum(t.Kiekis) AS k FROM " + Folder::sqlName(folder, "pard1") +
           " p JOIN " + Folder::sqlName(work, "TMP.DB") + " t ON t.Kodas = p.Kodas GROUP BY p.Pav ORDER BY p.Pav");
    QStringList rows;
    for (; !q.eof(); q.next())
        rows << q.asString("pav") + '=' + q.asString("k");
    EXPECT_EQ(rows, QStringList({"Alfa=2", "Beta=7"}));
    q.exec("SELECT count(*) AS n FROM tmp JOIN pard1 USING(Kodas)");  // unique names need no folder
    EXPECT_EQ(q.asInteger("n"), 3);
}

TEST_F(QueryTest, NestedTransactionsRollBack) {
    db::Table t(folder, "pard1");
    t.open();
    {
        db::Transaction outer;
        t.appendRecord({"O1", "outer"});
        {
            db::Transaction inner;
            t.appendRecord({"I1", "inner"});
            db::Query q(folder);
            q.exec("UPDATE pard1 SET Suma = 99 WHERE Kodas = 'A'");
            // not committed: rolled back by the destructor
        }
        EXPECT_EQ(t.recordCount(), 4);
        t.first();
        EXPECT_DOUBLE_EQ(t.field("Suma").asFloat(), 10);
        {
            db::Transaction inner;
            t.appendRecord({"I2", "inner"});
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(walkAll(t, "Kodas"), QStringList({"A", "B", "C", "I2", "O1"}));
    {
        db::Transaction outer;
        t.findKey({"B"});
        t.edit();
        t.field("Pav").setValue("pakeista");
        t.post();
        EXPECT_EQ(t.field("Pav").asString(), "pakeista");
        outer.rollback();
    }
    EXPECT_FALSE(db::inTransaction());
    EXPECT_EQ(t.field("Pav").asString(), "Beta");  // the cursor sees the rolled-back state
    EXPECT_EQ(t.recordCount(), 5);
}

}  // namespace
