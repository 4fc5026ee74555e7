// Queries with bound values, queries across folders, nested transactions.
#include "db_test_util.h"

#include "platform/db/db_internal.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/read_only.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

using namespace dbtest;
using db::FieldType;
using db::Folder;

namespace {

// Each test starts from a fresh pard1 with the rows A, B and C, and the expected counts, sums and
// key lists below are worked out from these three. Changing a row here changes results such as
// 30.5 and "A, B, C" in several tests.
class QueryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::TableDef def;
        def.fields = {fieldDef("Kodas", FieldType::Alpha, 10), fieldDef("Pav", FieldType::Alpha, 40),
                      fieldDef("Suma", FieldType::Money)};
        // The key on Kodas is what findKey({"B"}) searches by, and the walks below expect the rows
        // in its order.
        def.indexes = {primaryIndex({"Kodas"})};
        Folder::createTable(folder, "pard1", def);
        db::Table t(folder, "pard1");
        t.open();
        t.appendRecord({"A", "Alfa", 10});
        t.appendRecord({"B", "Beta", 20.5});
        // C leaves both other fields null, so it is the row that "Pav IS NULL" finds, and it adds
        // nothing to a sum: 10 + 20.5 stays 30.5.
        t.appendRecord({"C", QVariant(), QVariant()});
    }
};

TEST_F(QueryTest, BoundValuesStayValues) {
    // Pasted into the SQL text, the quote would end the literal and the rest would run as a second
    // statement. Bound, it has to come back character for character.
    const QString evil = "x'; DROP TABLE pard1; --";
    db::Query q(folder);
    // A named and a numbered parameter share one statement: SQLite gives :k the number 1, so ?2 is
    // the next one and the two do not collide.
    q.prepare("INSERT INTO pard1(Kodas, Pav) VALUES(:k, ?2)");
    q.bind("k", "D");
    q.bind(2, evil);
    EXPECT_EQ(q.exec(), 1);
    q.prepare("SELECT Kodas, Pav FROM pard1 WHERE Pav = :p");
    // The name is accepted with its colon here and without it in bind("k") above.
    q.bind(":p", evil);
    // exec() already stands on the first row, so the values are read without a next() before them.
    q.exec();
    ASSERT_FALSE(q.eof());
    // The column is found whatever the case of its name: the statement says Kodas.
    EXPECT_EQ(q.asString("kodas"), "D");
    // Result columns count from 0, while bind positions count from 1.
    EXPECT_EQ(q.value(1).toString(), evil);
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(Folder::tableExists(folder, "pard1"));
    // Text after the first statement is refused in prepare(), so the DROP does not get as far as
    // exec().
    EXPECT_THROW(q.prepare("SELECT 1; DROP TABLE pard1"), db::DbError);
    EXPECT_THROW(q.bind("nera", 1), db::DbError);

    q.exec("SELECT Kodas, Suma FROM pard1 WHERE Pav IS NULL ORDER BY Kodas");
    QStringList blanks;
    for (; !q.eof(); q.next())
        blanks << q.asString("Kodas") + '=' + q.asString("Suma");
    // A null amount reads as empty text, hence "C=". D is not listed, because its Pav holds the
    // bound text.
    EXPECT_EQ(blanks, QStringList({"C="}));
    q.exec("SELECT sum(Suma) AS s, count(*) AS n FROM pard1");
    EXPECT_DOUBLE_EQ(q.asFloat("s"), 30.5);
    // Four rows are the three of SetUp and D. D was inserted without Suma, so it counts here but
    // leaves the sum at 30.5.
    EXPECT_EQ(q.asInteger("n"), 4);
    EXPECT_EQ(q.fieldName(1), "n");
}

// The typed binds store what bind() with a QVariant of the type stores, the
// text's buffer reused from row to row (SQLite reads it in place).
TEST_F(QueryTest, TypedBindsStoreWhatVariantBindsStore) {
    db::TableDef def;
    def.fields = {fieldDef("Nr", FieldType::Integer), fieldDef("T", FieldType::Alpha, 40),
                  fieldDef("S", FieldType::Money)};
    def.indexes = {primaryIndex({"Nr"})};
    Folder::createTable(folder, "eil", def);
    struct Case {
        QVariant text;
        QVariant amount;
    };
    // The order of the cases matters: a long text is followed by an empty one and then by "x", so
    // a tail left over in the reused buffer would show up in the stored bytes.
    const std::vector<Case> cases = {
        {QString("ABC"), 1.25},
        {QString("Šiaulių g. 5"), -0.1},  // non-ASCII after ASCII: the rest through toUtf8
        {QString(""), 0.0},                 // an empty text stays text, not null
        {QString("x"), QVariant()},         // shorter than the text before in the same buffer
        {QVariant(), 3e9},
        {QString("\U0001F600 ok"), 7.0},    // a surrogate pair
    };
    // Both statements are prepared once and run for every case. Preparing inside the loop would
    // give typed fresh buffers each time, and their reuse would go untested.
    db::Query typed(folder), plain(folder);
    typed.prepare("INSERT INTO eil(Nr, T, S) VALUES(?1, ?2, ?3)");
    plain.prepare("INSERT INTO eil(Nr, T, S) VALUES(?1, ?2, ?3)");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        // Case i is stored twice, by typed as Nr 2i and by plain as 2i + 1. Case 1, the Lithuanian
        // address, becomes rows 2 and 3, which is why the last SELECT asks for Nr = 2.
        typed.bindInteger(1, qint64(i) * 2);
        c.text.isNull() ? typed.bindNull(2) : typed.bindText(2, c.text.toString());
        c.amount.isNull() ? typed.bindNull(3) : typed.bindReal(3, c.amount.toDouble());
        EXPECT_EQ(typed.exec(), 1);
        plain.bind(1, qint64(i) * 2 + 1);
        plain.bind(2, c.text);
        plain.bind(3, c.amount);
        EXPECT_EQ(plain.exec(), 1);
    }
    db::Query q(folder);
    // Each even row is joined to the odd row after it, so columns 0 to 4 are the typed binds and 5
    // to 9 the variant ones. typeof and hex compare the storage class and the exact bytes, which
    // equal-looking values could hide.
    q.exec("SELECT a.T, typeof(a.T), hex(a.T), a.S, typeof(a.S), b.T, typeof(b.T), hex(b.T), b.S, typeof(b.S) "
           "FROM eil a JOIN eil b ON b.Nr = a.Nr + 1 WHERE a.Nr % 2 = 0 ORDER BY a.Nr");
    int rows = 0;
    for (; !q.eof(); q.next(), ++rows) {
        for (int c = 0; c < 5; ++c) EXPECT_EQ(q.value(c), q.value(c + 5)) << "row " << rows << " column " << c;
    }
    // Without this count an empty join would skip the loop and pass.
    EXPECT_EQ(rows, int(cases.size()));
    q.exec("SELECT T FROM eil WHERE Nr = 2");
    EXPECT_EQ(q.value(0).toString(), QString("Šiaulių g. 5"));

    // The statement has parameters 1 to 3, so 4 and 0 are the nearest positions outside on either
    // side.
    EXPECT_THROW(typed.bindText(4, u"x"), db::DbError);
    EXPECT_THROW(typed.bindInteger(0, 1), db::DbError);
    // A new statement starts with fresh buffers.
    typed.prepare("SELECT ?1 || ?2");
    // Two texts are bound before one exec(), so each parameter needs a buffer of its own: with a
    // shared one the second bind would overwrite the first and the result would not be "ąb".
    typed.bindText(1, u"ą");
    typed.bindText(2, u"b");
    typed.exec();
    EXPECT_EQ(typed.value(0).toString(), QString("ąb"));
}

TEST_F(QueryTest, JoinsTablesOfTwoFolders) {
    const QString work = subFolder("darbas");
    db::TableDef def;
    def.fields = {fieldDef("Kodas", FieldType::Alpha, 10), fieldDef("Kiekis", FieldType::Integer)};
    // The table gets no index, so it can take the key B twice.
    Folder::createTable(work, "tmp", def);
    {
        db::Table t(work, "tmp");
        t.open();
        t.appendRecord({"A", 2});
        t.appendRecord({"B", 3});
        t.appendRecord({"B", 4});
    }
    db::Query q(folder);
    // The second folder has to be added before a statement names its tables.
    q.addFolder(work);
    // sqlName() gives the name a statement must use for a table of a given folder. "TMP.DB" has to
    // lead to the table created as "tmp", so neither case nor extension counts.
    q.exec("SELECT p.Pav AS pav, sum(t.Kiekis) AS k FROM " + Folder::sqlName(folder, "pard1") +
           " p JOIN " + Folder::sqlName(work, "TMP.DB") + " t ON t.Kodas = p.Kodas GROUP BY p.Pav ORDER BY p.Pav");
    QStringList rows;
    for (; !q.eof(); q.next())
        rows << q.asString("pav") + '=' + q.asString("k");
    // B has two rows in tmp, 3 + 4 = 7. C has none, and the inner join drops it.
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
            // The query is a separate object, yet its UPDATE belongs to the same inner transaction
            // as the append through t, so both must vanish together.
            db::Query q(folder);
            q.exec("UPDATE pard1 SET Suma = 99 WHERE Kodas = 'A'");
            // not committed: rolled back by the destructor
        }
        // Three rows of SetUp and O1; I1 went with the inner transaction, while the outer one goes
        // on.
        EXPECT_EQ(t.recordCount(), 4);
        t.first();
        // Row A shows its stored 10 again and not the 99 of the undone UPDATE.
        EXPECT_DOUBLE_EQ(t.field("Suma").asFloat(), 10);
        {
            db::Transaction inner;
            t.appendRecord({"I2", "inner"});
            // This commit ends only the inner level. I2 is kept for good because the outer
            // transaction commits as well.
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
        // Inside the transaction the cursor reads its own uncommitted post.
        EXPECT_EQ(t.field("Pav").asString(), "pakeista");
        outer.rollback();
    }
    EXPECT_FALSE(db::inTransaction());
    // Nothing moves the cursor between the rollback and this read, so it must drop the posted
    // "pakeista" it held and fetch the row again by itself.
    EXPECT_EQ(t.field("Pav").asString(), "Beta");  // the cursor sees the rolled-back state
    EXPECT_EQ(t.recordCount(), 5);
}

// Query runs row work only: nothing that writes files outside the folder,
// changes structure or settings, or writes the engine's own tables.
TEST_F(QueryTest, OnlyRowWorkIsAllowed) {
    // The refused ATTACH and VACUUM INTO both name this file; that it does not exist at the end
    // shows they were stopped before creating it.
    const QString copy = folder + "/copy.sqlite";
    // The cases run in order on one table: X is inserted, updated and deleted in turn, so the rows
    // end as A, B and C again.
    struct Case {
        QString sql;
        bool allowed;
    } cases[] = {
        {"SELECT Kodas, upper(Pav), length(Pav) FROM pard1 WHERE Suma > 0", true},
        {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) SELECT i FROM n", true},
        {"INSERT INTO pard1(Kodas, Pav) VALUES('X', 'x')", true},
        {"UPDATE pard1 SET Suma = Suma + 1 WHERE Kodas = 'X'", true},
        {"DELETE FROM pard1 WHERE Kodas = 'X'", true},
        {"SELECT name_lc FROM _tv_tables", true},
        {"PRAGMA table_info(pard1)", true},
        {"PRAGMA user_version", true},
        {"ATTACH DATABASE '" + copy + "' AS x", false},
        {"DETACH DATABASE f1", false},
        {"VACUUM", false},
        {"  /* note */ VACUUM INTO '" + copy + "'", false},
        {"CREATE TABLE naujas(a)", false},
        {"CREATE TEMP TABLE naujas(a)", false},
        {"CREATE INDEX ix ON pard1(Pav)", false},
        {"CREATE VIEW v AS SELECT * FROM pard1", false},
        {"CREATE TRIGGER tr AFTER INSERT ON pard1 BEGIN SELECT 1; END", false},
        {"DROP TABLE pard1", false},
        {"DROP INDEX \"ix$pard1$1\"", false},
        {"ALTER TABLE pard1 ADD COLUMN x", false},
        {"PRAGMA journal_mode=OFF", false},
        {"PRAGMA user_version = 5", false},
        {"PRAGMA writable_schema = 1", false},
        {"SELECT load_extension('x')", false},
        {"INSERT INTO _tv_tables(name_lc, file_name) VALUES('x', 'x.db')", false},
        {"UPDATE _tv_fields SET size = 1", false},
        {"DELETE FROM _tv_indexes", false},
        {"BEGIN", false},
        {"SAVEPOINT s", false},
        {"REINDEX", false},
        {"ANALYZE", false},
    };
    db::Query q(folder);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        db::ErrorCode code = db::ErrorCode::None;
        // prepare() and exec() share one try, so the test demands the refusal but not which of the
        // two makes it.
        try {
            q.prepare(c.sql);
            q.exec();
        } catch (const db::DbError &e) {
            code = e.code();
        }
        EXPECT_EQ(code, c.allowed ? db::ErrorCode::None : db::ErrorCode::NotAllowed);
    }
    EXPECT_FALSE(QFile::exists(copy));
    // BEGIN and SAVEPOINT were refused, so neither may have left a transaction open on the
    // connection.
    EXPECT_FALSE(db::inTransaction());
    // The engine's own work goes on.
    EXPECT_EQ(Folder::tableDef(folder, "pard1").fields.size(), 3);
    // The key index is still there after the refused DROP INDEX, and the refused CREATE INDEX
    // added none.
    EXPECT_EQ(Folder::tableDef(folder, "pard1").indexes.size(), 1);
    db::IndexDef byName;
    byName.name = "Pav";
    byName.fields = {"Pav"};
    // Adding an index, packing, creating and dropping are structure changes a Query may not make.
    // Folder must still manage them after all the refusals, so the ban may not stick to the
    // connection.
    Folder::addIndex(folder, "pard1", byName);
    Folder::pack(folder, "pard1");
    db::TableDef def = Folder::tableDef(folder, "pard1");
    // The key index and the new one on Pav. The same definition then creates kitas, so what
    // tableDef() returns must be fit for createTable() as it is.
    EXPECT_EQ(def.indexes.size(), 2);
    Folder::createTable(folder, "kitas", def);
    Folder::dropTable(folder, "kitas");
    db::Table t(folder, "pard1");
    t.open();
    EXPECT_EQ(walkAll(t, "Kodas"), QStringList({"A", "B", "C"}));
}

// A read-only query refuses before running whatever would write, however
// the text words it; what only reads runs, a word like "update" in a name too.
TEST_F(QueryTest, ReadOnlyQueryRefusesWritesBeforeRunning) {
    struct Case {
        QString sql;
        db::ErrorCode code;
    } cases[] = {
        {"SELECT Kodas AS update_kiekis, Suma FROM pard1 WHERE Pav <> 'delete'", db::ErrorCode::None},
        {"WITH s AS (SELECT Suma FROM pard1) SELECT sum(Suma) FROM s", db::ErrorCode::None},
        {"UPDATE pard1 SET Suma = 0", db::ErrorCode::DbReadOnly},
        {"  -- note\n delete FROM pard1", db::ErrorCode::DbReadOnly},
        {"INSERT INTO pard1(Kodas) VALUES('X')", db::ErrorCode::DbReadOnly},
        {"REPLACE INTO pard1(Kodas) VALUES('A')", db::ErrorCode::DbReadOnly},
        {"WITH s AS (SELECT 1) DELETE FROM pard1", db::ErrorCode::DbReadOnly},
        {"SELECT 1; DELETE FROM pard1", db::ErrorCode::BadArgument},
        {"PRAGMA table_info(pard1)", db::ErrorCode::NotAllowed},
        {"ATTACH DATABASE 'x.sqlite' AS x", db::ErrorCode::NotAllowed},
    };
    db::Query q(folder);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        db::ErrorCode code = db::ErrorCode::None;
        try {
            // Only the preparing differs from an ordinary query; the exec() after it is the usual
            // one and is reached when the text was accepted.
            db::prepareReadOnly(q, c.sql);
            q.exec();
        } catch (const db::DbError &e) {
            code = e.code();
        }
        EXPECT_EQ(code, c.code);
    }
    db::Table t(folder, "pard1");
    t.open();
    EXPECT_EQ(walkAll(t, "Kodas"), QStringList({"A", "B", "C"}));
    db::Query sum(folder);
    sum.exec("SELECT total(Suma) FROM pard1");
    // The key list alone would miss the UPDATE, which keeps every key but sets the sums to 0. The
    // total of 30.5 shows it did not run.
    EXPECT_DOUBLE_EQ(sum.value(0).toDouble(), 30.5);
}

// A large result read as a stream needs no temporary store; read whole
// (buffered) it continues from the temporary store beyond the memory share.
// Both read in order, with the stored types.
TEST_F(QueryTest, LargeResultsReadInOrderWithTheirTypes) {
    db::TableDef def;
    def.fields = {fieldDef("Nr", FieldType::Integer), fieldDef("Kiek", FieldType::Money),
                  fieldDef("Txt", FieldType::Alpha, 250), fieldDef("Bin", FieldType::Binary)};
    Folder::createTable(folder, "didele", def);
    const int rows = 40000;  // about 11 MB of text
    {
        db::Table t(folder, "didele");
        t.open();
        // One transaction commits all the appended rows together instead of one at a time.
        db::Transaction tx;
        // Every value follows from i, so the reading loop can work it out again. Row 1000 has Kiek
        // 250.0 (1000 % 7 is 6, not 0), 250 letters "m" (1000 % 26 is 12) and a blob. Multiples of
        // 1000 leave 0 in i % 100, so the blobs are three zero bytes, which a reader stopping at a
        // zero would cut short.
        for (int i = 0; i < rows; ++i)
            t.appendRecord({i, i % 7 ? QVariant(i / 4.0) : QVariant(), QString(250, QChar(u'a' + i % 26)),
                            i % 1000 == 0 ? QVariant(QByteArray(3, char(i % 100))) : QVariant()});
        tx.commit();
    }
    for (const bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "buffered" : "stream");
        // The counter is not reset between the rounds, so its growth is measured from here.
        const qint64 spills = db::detail::spillFilesMade();
        db::Query q(folder);
        // The way of reading is chosen before exec(), which makes the result.
        q.setBuffered(buffered);
        q.prepare("SELECT Nr, Kiek, Txt, Bin FROM didele WHERE Nr >= ? ORDER BY Nr DESC");
        q.bind(1, 0);
        q.exec();
        // Wrong rows are counted and checked once after the loop, so a general failure does not
        // report itself 40000 times.
        int n = 0, bad = 0, badTyped = 0;
        for (; !q.eof(); q.next(), ++n) {
            // The order is descending: the first row read (n = 0) is 39999 and the last is 0.
            const int i = rows - 1 - n;
            const QVariant kiek = q.value(1), bin = q.value(3);
            if (q.value(0) != QVariant(qint64(i)) || (i % 7 ? kiek != QVariant(i / 4.0) : !kiek.isNull()) ||
                q.value(2).toString() != QString(250, QChar(u'a' + i % 26)) ||
                (i % 1000 == 0 ? bin != QVariant(QByteArray(3, char(i % 100))) : !bin.isNull()))
                ++bad;
            // The typed readers give the same values without a QVariant.
            bool isInteger = false, isReal = false, textIsInteger = true;
            const double kiekValue = q.real(1, &isReal);
            // The flags start with the opposite of the expected answer where a column is of a set
            // type, so a reader that forgot to write its flag is caught. Reading the text as an
            // integer must give 0 and turn textIsInteger to false.
            if (q.integer(0, &isInteger) != i || !isInteger || q.kind(0) != db::Query::Kind::Integer ||
                (i % 7 ? !isReal || kiekValue != i / 4.0 || q.kind(1) != db::Query::Kind::Real
                       : isReal || q.kind(1) != db::Query::Kind::Null) ||
                q.utf8(2) != QByteArray(250, char('a' + i % 26)) || q.integer(2, &textIsInteger) != 0 ||
                textIsInteger ||
                (i % 1000 == 0 ? q.utf8(3) != QByteArray(3, char(i % 100)) || q.kind(3) != db::Query::Kind::Blob
                               : !q.utf8(3).isNull()))
                ++badTyped;
        }
        EXPECT_EQ(n, rows);
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(badTyped, 0);
        // Checked before the next exec(), which in the buffered round reads the large result again
        // and could raise the counter.
        EXPECT_EQ(db::detail::spillFilesMade() - spills, buffered ? 1 : 0);
        // Binding afresh drops the old result; a new exec reads the new one.
        q.exec();
        q.next();
        // Rows are still unread at this point; the new bind alone must put the query at its end,
        // so old rows are not taken for the result of the new value.
        q.bind(1, rows - 2);
        EXPECT_TRUE(q.eof());
        q.exec();
        ASSERT_FALSE(q.eof());
        // Nr >= 39998 leaves two rows, 39999 and 39998; the two next() calls below step over both
        // and reach the end.
        EXPECT_EQ(q.asInteger("Nr"), rows - 1);
        q.next();
        q.next();
        EXPECT_TRUE(q.eof());
        // An empty text is an empty view, a blank a null one; past the end
        // every reader gives nothing.
        q.exec("SELECT '', NULL, 7");
        // Both views have length 0, so only isNull() tells an empty text from a blank.
        EXPECT_TRUE(q.utf8(0).isEmpty());
        EXPECT_FALSE(q.utf8(0).isNull());
        EXPECT_TRUE(q.utf8(1).isNull());
        EXPECT_EQ(q.kind(1), db::Query::Kind::Null);
        // An integer may be read as a real: the stored 7 gives 7.0.
        EXPECT_EQ(q.real(2), 7.0);
        q.next();
        // ok starts as true, so the false below proves that the reader writes the flag past the
        // end too.
        bool ok = true;
        EXPECT_EQ(q.integer(2, &ok), 0);
        EXPECT_FALSE(ok);
        EXPECT_EQ(q.kind(2), db::Query::Kind::Null);
    }
}

// A column read several ways on a row gives the same each time, also when
// its type changes from row to row, when a write of this connection takes
// a running stream into memory half-way, and when the query runs another
// statement of another width.
TEST_F(QueryTest, ColumnsReadAgainOnARowReadTheSame) {
    // SQLite names the columns of VALUES column1 and column2 and gives them no declared type, so
    // every literal keeps its own. Both columns thus change type from row to row.
    const char *sql = "SELECT column1, column2 FROM (VALUES (1, 'a'), ('x', 2.5), (NULL, x'0102'), (3.5, NULL), "
                      "('', 7), (-4, 'ž'))";
    // Everything the readers say about one column at one moment, kept so that two readings can be
    // compared.
    struct Seen {
        db::Query::Kind kind;
        qint64 integer;
        bool isInteger;
        double real;
        bool isReal;
        QByteArray bytes;
        bool bytesNull;
        QVariant value;
    };
    auto read = [](const db::Query &q, int c) {
        Seen s;
        s.kind = q.kind(c);
        s.integer = q.integer(c, &s.isInteger);
        s.real = q.real(c, &s.isReal);
        // utf8() returns only a view, so the bytes are copied to outlast later reads. Whether it
        // was null is kept apart, because a null and an empty QByteArray compare as equal.
        const QByteArrayView b = q.utf8(c);
        s.bytes = b.toByteArray();
        s.bytesNull = b.isNull();
        s.value = q.value(c);
        return s;
    };
    auto same = [](const Seen &x, const Seen &y) {
        return x.kind == y.kind && x.integer == y.integer && x.isInteger == y.isInteger && x.real == y.real &&
               x.isReal == y.isReal && x.bytes == y.bytes && x.bytesNull == y.bytesNull && x.value == y.value;
    };
    using K = db::Query::Kind;
    // Two entries for each row, found at n * 2 + c: the blob in the second column of row 2 is
    // entry 5.
    const std::vector<std::pair<K, QVariant>> expected = {
        {K::Integer, qint64(1)},  {K::Text, QString("a")},        {K::Text, QString("x")},
        {K::Real, 2.5},           {K::Null, QVariant()},          {K::Blob, QByteArray("\x01\x02", 2)},
        {K::Real, 3.5},           {K::Null, QVariant()},          {K::Text, QString("")},
        {K::Integer, qint64(7)},  {K::Integer, qint64(-4)},       {K::Text, QString::fromUtf8("ž")}};
    // -2: read whole at once; -1: a stream to the end; else the row where
    // a write takes the stream into memory.
    for (const int settleAt : {-2, -1, 2}) {
        SCOPED_TRACE(settleAt);
        db::Query q(folder);
        // Only -2 reads the result whole. The other two rounds stream, and -1 equals no row
        // number, so no write interrupts that one.
        q.setBuffered(settleAt == -2);
        q.exec(sql);
        int n = 0;
        for (; !q.eof(); q.next(), ++n) {
            if (n == settleAt) {
                // The UPDATE sets Suma to itself: it is a write for the connection but changes no
                // value. It comes when q already stands on row 2 and before that row is read, so
                // the current row has to survive the move as well as those after it.
                db::Query write(folder);
                write.exec("UPDATE pard1 SET Suma = Suma WHERE Kodas = 'A'");
            }
            for (int c = 0; c < 2; ++c) {
                SCOPED_TRACE(n * 2 + c);
                // The value first, then the kind and the typed reads.
                const QVariant first = q.value(c);
                // Each column is read three times in all, and every read() asks for all the forms
                // in turn, so a reader that converts the column in place would spoil the next one.
                const Seen a = read(q, c), b = read(q, c);
                EXPECT_TRUE(same(a, b));
                const auto &[kind, value] = expected[size_t(n * 2 + c)];
                EXPECT_EQ(a.kind, kind);
                EXPECT_EQ(first, value);
                EXPECT_EQ(a.value, value);
                EXPECT_EQ(a.isInteger, kind == K::Integer);
                // An integer also counts as a real, but not the other way round: 1 sets both
                // flags, 2.5 only this one.
                EXPECT_EQ(a.isReal, kind == K::Integer || kind == K::Real);
                // Numbers have no bytes to show, so their view is null like that of a blank, while
                // the '' of row 4 is a view that is empty but not null.
                EXPECT_EQ(a.bytesNull, kind != K::Text && kind != K::Blob);
                if (kind == K::Text || kind == K::Blob)
                    EXPECT_EQ(a.bytes, kind == K::Text ? value.toString().toUtf8() : value.toByteArray());
            }
            EXPECT_EQ(q.kind(2), K::Null);
            EXPECT_TRUE(q.value(2).isNull());
            // The row at once reads as its columns one by one, none past its end.
            db::Query::Value row[4];
            // The last slot is made to look like a text first, so that values() must overwrite it
            // although the row has no such column.
            row[3].kind = K::Text;
            // Four columns from -1 on fill the slots 0 to 3 with columns -1, 0, 1 and 2. The first
            // and last lie outside the row and must read as null.
            q.values(-1, 4, row);
            for (int c = -1; c < 3; ++c) {
                SCOPED_TRACE(c);
                const Seen one = read(q, c);
                // Slot 0 holds column -1, so column c is found one further on.
                const db::Query::Value &v = row[c + 1];
                EXPECT_EQ(v.kind, one.kind);
                EXPECT_EQ(v.integer, one.integer);
                EXPECT_EQ(v.real, one.real);
                EXPECT_EQ(v.utf8.toByteArray(), one.bytes);
                EXPECT_EQ(v.utf8.isNull(), one.bytesNull);
            }
        }
        EXPECT_EQ(n, 6);
        // Another statement of another width on the same query.
        q.exec("SELECT 1, 2.5, 'c'");
        EXPECT_EQ(q.integer(0), 1);
        EXPECT_EQ(q.real(1), 2.5);
        EXPECT_EQ(q.utf8(2), QByteArrayView("c"));
        EXPECT_EQ(q.kind(2), K::Text);
        q.exec("SELECT 'd'");
        EXPECT_EQ(q.kind(0), K::Text);
        // The statement before had three columns and this one has one; nothing of the wider row
        // may show through in columns 1 and 2.
        EXPECT_EQ(q.kind(1), K::Null);
        EXPECT_TRUE(q.utf8(2).isNull());
        // The same statement again reads its first row afresh.
        q.exec(sql);
        EXPECT_EQ(q.integer(0), 1);
        q.next();
        // exec() without text runs the prepared statement again. The query stood on ('x', 2.5), so
        // a kind remembered from that row would answer Text here instead of Integer.
        q.exec();
        EXPECT_EQ(q.kind(0), K::Integer);
        EXPECT_EQ(q.value(1), QVariant(QString("a")));
    }
}

}  // namespace
