// The session: statement cache, leftovers of older engines, test durability.
#include "db_test_util.h"

#include "platform/db/db_internal.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QFile>

#include <sys/time.h>

using namespace dbtest;
using db::detail::Session;
using db::detail::Stmt;

namespace {

QByteArray sel(int n) { return "SELECT " + QByteArray::number(n); }

void run(const QByteArray &sql) {
    Stmt st(sql);
    st.run();
}

// Least recently used statements go beyond the capacity; one in use stays
// usable however many others pass.
TEST_F(DbTest, StatementCacheEvictsLeastRecentlyUsed) {
    Session &s = Session::get();
    s.setCacheCapacity(4);
    for (int i = 1; i <= 4; ++i)
        run(sel(i));
    run(sel(1));  // now the most recent
    run(sel(5));  // evicts 2, the least recent
    EXPECT_EQ(s.cacheSize(), 4);
    EXPECT_TRUE(s.isCached(sel(1)));
    EXPECT_FALSE(s.isCached(sel(2)));
    for (int i = 3; i <= 5; ++i)
        EXPECT_TRUE(s.isCached(sel(i)));
    const qint64 prepared = s.prepares();
    run(sel(1));
    run(sel(5));
    EXPECT_EQ(s.prepares(), prepared);  // cached ones are not prepared again

    {
        Stmt held("SELECT 100 UNION ALL SELECT 101");
        ASSERT_TRUE(held.step());
        for (int i = 200; i < 220; ++i)
            run(sel(i));
        EXPECT_TRUE(s.isCached("SELECT 100 UNION ALL SELECT 101"));
        EXPECT_LE(s.cacheSize(), 5);
        ASSERT_TRUE(held.step());
        EXPECT_EQ(held.int64(0), 101);
    }
    EXPECT_EQ(s.cacheSize(), 4);  // back to the capacity once given back
    for (int i = 300; i < 2300; ++i)
        run(sel(i));
    EXPECT_EQ(s.cacheSize(), 4);
}

// ---------------------------------------------------------------- statements kept across opens

// Table "kept" (Kodas A10 primary, Pav A20 secondary) with n rows K001...
void makeKeptTable(const QString &folder, int n) {
    db::TableDef def;
    def.fields = {fieldDef("Kodas", db::FieldType::Alpha, 10), fieldDef("Pav", db::FieldType::Alpha, 20)};
    def.indexes = {primaryIndex({"Kodas"}), secondaryIndex("ByPav", {"Pav"})};
    db::Folder::createTable(folder, "kept", def);
    db::Table t(folder, "kept");
    t.open();
    for (int i = 1; i <= n; ++i)
        t.appendRecord({QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("p%1").arg(n - i)});
}

// What a document save does with a cursor: open, find, walk a range in
// another order, edit, insert, delete, close.
QStringList cursorWork(const QString &folder, int round) {
    QStringList seen;
    db::Table t(folder, "kept");
    t.open();
    EXPECT_TRUE(t.findKey({QStringLiteral("K010")}));
    seen << t.field("Pav").asString();
    t.setIndex("ByPav");
    t.setRange({QStringLiteral("p1")}, {QStringLiteral("p1")});
    seen << walkAll(t, "Kodas").join(u',');
    t.cancelRange();
    seen << QString::number(walkAll(t, "Kodas").size());
    t.setIndex(QString());
    EXPECT_TRUE(t.findKey({QStringLiteral("K005")}));
    {
        db::EditGuard e(t);
        t.field("Pav").setAsString(QStringLiteral("edit%1").arg(round));
        e.post();
    }
    {
        db::EditGuard e(t, db::EditGuard::Start::Insert);
        t.field("Kodas").setAsString(QStringLiteral("N%1").arg(round));
        t.field("Pav").setAsString(QStringLiteral("new"));
        e.post();
    }
    EXPECT_TRUE(t.findKey({QStringLiteral("N%1").arg(round)}));
    t.remove();
    t.last();
    seen << t.field("Kodas").asString();
    return seen;
}

// Kept statements naming a part (a table's qualified name).
int keptNaming(const QByteArray &part) {
    int n = 0;
    for (const QByteArray &sql : Session::get().keptTexts())
        n += sql.contains(part) ? 1 : 0;
    return n;
}

// A cursor opened again (a new instance, as every save makes its own)
// prepares nothing: its reads and writes come from the session's kept
// statements, reset and unbound.
TEST_F(DbTest, CursorsOpenedAgainPrepareNothing) {
    makeKeptTable(folder, 30);
    Session &s = Session::get();
    const QStringList first = cursorWork(folder, 1);
    EXPECT_EQ(first, (QStringList{"p20", "K029", "30", "K030"}));
    const qint64 prepared = s.prepares();
    for (int round = 2; round <= 4; ++round)
        EXPECT_EQ(cursorWork(folder, round), first);
    EXPECT_EQ(s.prepares(), prepared);
    db::Table t(folder, "kept");
    t.open();
    ASSERT_TRUE(t.findKey({QStringLiteral("K005")}));
    EXPECT_EQ(t.field("Pav").asString(), "edit4");
    EXPECT_EQ(t.recordCount(), 30);
}

// Two cursors of one table walk at once, each on a statement of its own;
// both statements are kept for the next pair.
TEST_F(DbTest, NestedCursorsOfOneTableWalkApart) {
    makeKeptTable(folder, 25);
    Session &s = Session::get();
    const auto pairs = [&] {
        db::Table outer(folder, "kept"), inner(folder, "kept");
        outer.open();
        inner.open();
        inner.setIndex("ByPav");
        QStringList out;
        for (outer.first(); !outer.eof(); outer.next()) {
            // The inner walk reads pages of its own while the outer stands.
            inner.findNearest({outer.field("Pav").asString()});
            out << outer.field("Kodas").asString() + '=' + inner.field("Kodas").asString();
        }
        return out;
    };
    const QStringList first = pairs();
    ASSERT_EQ(first.size(), 25);
    for (const QString &p : first)
        EXPECT_EQ(p.section(u'=', 0, 0), p.section(u'=', 1, 1));
    const qint64 prepared = s.prepares();
    EXPECT_EQ(pairs(), first);
    EXPECT_EQ(s.prepares(), prepared);
}

// A table dropped and made again under its name with other fields is read
// through statements prepared on the new table: none of the old one is kept
// past the drop, and one taken at the drop is finalized when given back.
TEST_F(DbTest, ATableMadeAgainIsNotReadThroughTheDroppedOnesStatements) {
    makeKeptTable(folder, 12);
    EXPECT_EQ(cursorWork(folder, 1).value(0), "p2");
    const QByteArray name = db::Folder::sqlName(folder, "kept").toUtf8();
    EXPECT_GT(keptNaming(name), 0);
    {
        // Taken, not running (a running one makes SQLite refuse the drop).
        Stmt held("SELECT count(*) FROM " + name);
        db::Folder::dropTable(folder, "kept");
        EXPECT_EQ(keptNaming(name), 0);  // the held one too: finalized when given back
    }
    EXPECT_EQ(keptNaming(name), 0);

    db::TableDef def;
    def.fields = {fieldDef("Pav", db::FieldType::Alpha, 8), fieldDef("Kiekis", db::FieldType::Number),
                  fieldDef("Kodas", db::FieldType::Integer)};
    def.indexes = {primaryIndex({"Kodas"}), secondaryIndex("ByPav", {"Pav"})};
    db::Folder::createTable(folder, "kept", def);
    {
        db::Table t(folder, "kept");
        t.open();
        for (int i = 1; i <= 3; ++i)
            t.appendRecord({QStringLiteral("z%1").arg(4 - i), i * 1.5, i * 10});
    }
    db::Table t(folder, "kept");
    t.open();
    EXPECT_EQ(walkAll(t, "Kodas"), (QStringList{"10", "20", "30"}));
    ASSERT_TRUE(t.findKey({20}));
    EXPECT_DOUBLE_EQ(t.field("Kiekis").asFloat(), 3.0);
    {
        db::EditGuard e(t);
        t.field("Kiekis").setAsFloat(7.25);
        e.post();
    }
    t.setIndex("ByPav");
    EXPECT_EQ(walkAll(t, "Pav"), (QStringList{"z1", "z2", "z3"}));
    EXPECT_EQ(walkAll(t, "Kiekis"), (QStringList{"4.5", "7.25", "1.5"}));
}

// A structure change (here: a field added by restructure) forgets the
// table's statements too; other tables' stay kept.
TEST_F(DbTest, ARestructuredTableForgetsItsStatementsOnly) {
    makeKeptTable(folder, 12);
    makeTwoRowTable();
    cursorWork(folder, 1);
    {
        db::Table other(folder, "pard1");
        other.open();
        EXPECT_EQ(walkAll(other, "Pav"), (QStringList{"a", "b"}));
    }
    const QByteArray kept = db::Folder::sqlName(folder, "kept").toUtf8();
    const QByteArray pard1 = db::Folder::sqlName(folder, "pard1").toUtf8();
    const int otherKept = keptNaming(pard1);
    ASSERT_GT(otherKept, 0);
    db::TableDef def = db::Folder::tableDef(folder, "kept");
    def.fields.insert(1, fieldDef("Kiekis", db::FieldType::Number));
    db::Folder::restructure(folder, "kept", def);
    EXPECT_EQ(keptNaming(kept), 0);
    EXPECT_EQ(keptNaming(pard1), otherKept);
    db::Table t(folder, "kept");
    t.open();
    ASSERT_TRUE(t.findKey({QStringLiteral("K003")}));
    EXPECT_EQ(t.field("Pav").asString(), "p9");
    EXPECT_TRUE(t.field("Kiekis").isNull());
}

// A statement whose step failed, or whose values were half bound when its
// user gave up, comes back reset and unbound and works for the next user.
TEST_F(DbTest, AFailedStatementIsKeptCleanAndWorksAgain) {
    const QByteArray sql = "SELECT CASE WHEN ?1 THEN abs(-9223372036854775807 - 1) ELSE 7 END, ?2";
    Session &s = Session::get();
    {
        Stmt st(sql);
        st.bindInt(1, 1);
        st.bindInt(2, 5);
        EXPECT_THROW(st.step(), db::DbError);
    }
    const qint64 prepared = s.prepares();
    {
        Stmt st(sql);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.int64(0), 7);  // ?1 unbound: NULL, so not the failing branch
        EXPECT_TRUE(st.isNull(1));
    }
    EXPECT_EQ(s.prepares(), prepared);

    // A cursor's insert refused by the unique key: the next cursor's insert
    // runs on the same statement and writes.
    makeKeptTable(folder, 3);
    const auto insert = [&](const QString &code) {
        db::Table t(folder, "kept");
        t.open();
        db::EditGuard e(t, db::EditGuard::Start::Insert);
        t.field("Kodas").setAsString(code);
        e.post();
    };
    insert(QStringLiteral("K004"));
    const qint64 before = s.prepares();
    EXPECT_EQ(codeOf([&] { insert(QStringLiteral("K002")); }), db::ErrorCode::KeyViolation);
    insert(QStringLiteral("K005"));
    EXPECT_EQ(s.prepares(), before);
    db::Table t(folder, "kept");
    t.open();
    EXPECT_EQ(walkAll(t, "Kodas"), (QStringList{"K001", "K002", "K003", "K004", "K005"}));
}

// A folder let go and another attached under the same name is read as the
// other folder; a rolled back transaction leaves the kept statements usable.
TEST_F(DbTest, KeptStatementsFollowFoldersAndTransactions) {
    const QString a = subFolder("a"), b = subFolder("b");
    makeKeptTable(a, 4);
    makeKeptTable(b, 6);
    {
        db::Table t(a, "kept");
        t.open();
        EXPECT_EQ(walkAll(t, "Kodas").size(), 4);
    }
    db::Folder::release(a);
    {
        db::Table t(b, "kept");
        t.open();
        EXPECT_EQ(walkAll(t, "Kodas").size(), 6);
        {
            db::Transaction tx;
            db::EditGuard e(t, db::EditGuard::Start::Insert);
            t.field("Kodas").setAsString(QStringLiteral("X"));
            e.post();
        }  // rolled back
    }
    db::Table t(b, "kept");
    t.open();
    EXPECT_EQ(walkAll(t, "Kodas").size(), 6);
    EXPECT_FALSE(t.findKey({QStringLiteral("X")}));
}

// An open reads the definition it read before only while the catalog's
// structure stands: a field renamed by another connection (another
// station) is read under its new name at the next open.
TEST_F(DbTest, AnOpenSeesAStructureChangedByAnotherConnection) {
    makeTwoRowTable();
    {
        db::Table t(folder, "pard1");
        t.open();
        EXPECT_EQ(t.field("Pav").asString(), "a");
    }
    {
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(folder + "/tarvel.sqlite").constData(), &other), SQLITE_OK);
        db::detail::registerCollation(other);
        EXPECT_EQ(sqlite3_exec(other,
                               "BEGIN; ALTER TABLE pard1 RENAME COLUMN Pav TO Vardas; "
                               "UPDATE _tv_fields SET name = 'Vardas' WHERE tbl = 'pard1' AND name = 'Pav'; COMMIT",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(other);
        sqlite3_close(other);
    }
    db::Table t(folder, "pard1");
    t.open();
    EXPECT_FALSE(t.hasField("Pav"));
    ASSERT_TRUE(t.hasField("Vardas"));
    EXPECT_EQ(walkAll(t, "Vardas"), (QStringList{"a", "b"}));
}

void makeOld(const QString &path, int ageSeconds) {
    QDir().mkpath(path);
    QFile f(path + "/session.sqlite");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct timeval tv[2];
    gettimeofday(&tv[0], nullptr);
    tv[0].tv_sec -= ageSeconds;
    tv[1] = tv[0];
    ASSERT_EQ(utimes(QFile::encodeName(path).constData(), tv), 0);
}

// Folders of dead processes go at the start of a session; a folder whose
// owner lives (it has a file open inside) or that is brand new stays.
TEST_F(DbTest, LeftoverFoldersOfDeadProcessesAreRemoved) {
    db::shutdown();
    const QString tmp = subFolder("tmp");
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.toLocal8Bit());
    makeOld(tmp + "/tarvel-db-dead01", 3600);
    makeOld(tmp + "/tarvel-db-alive1", 3600);
    makeOld(tmp + "/tarvel-db-fresh1", 0);
    makeOld(tmp + "/kitas-db-dead01", 3600);
    QFile owner(tmp + "/tarvel-db-alive1/session.sqlite");
    ASSERT_TRUE(owner.open(QIODevice::ReadWrite));
    db::Table t(folder, "nera");
    EXPECT_THROW(t.open(), db::DbError);  // any engine call starts a session
    owner.close();
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
    EXPECT_FALSE(QFileInfo::exists(tmp + "/tarvel-db-dead01"));
    EXPECT_TRUE(QFileInfo::exists(tmp + "/tarvel-db-alive1/session.sqlite"));
    EXPECT_TRUE(QFileInfo::exists(tmp + "/tarvel-db-fresh1"));
    EXPECT_TRUE(QFileInfo::exists(tmp + "/kitas-db-dead01"));
    // Nothing of ours goes to the temporary folder any more.
    const QStringList ours = QDir(tmp).entryList({"tarvel-db-*"}, QDir::Dirs);
    EXPECT_EQ(ours, QStringList({"tarvel-db-alive1", "tarvel-db-fresh1"}));
}

TEST_F(DbTest, TestDurabilityTurnsSyncingAndTheJournalFileOff) {
    db::TableDef def;
    def.fields = {fieldDef("Kodas", db::FieldType::Alpha, 10)};
    db::Folder::createTable(folder, "pard1", def);
    auto settings = [&] {
        const QString alias = Session::get().aliasOf(folder);
        db::Query q(folder);
        q.exec("PRAGMA \"" + alias + "\".journal_mode");
        const QString mode = q.value(0).toString();
        q.exec("PRAGMA \"" + alias + "\".synchronous");
        return mode + '/' + q.value(0).toString();
    };
    db::setTestDurability(false);
    EXPECT_EQ(settings(), "delete/2");
    db::setTestDurability(true);
    EXPECT_EQ(settings(), "memory/0");
    db::Table t(folder, "pard1");
    t.open();
    {
        db::Transaction tx;  // rollback still works
        t.appendRecord({"A"});
    }
    EXPECT_EQ(t.recordCount(), 0);
}

}  // namespace
