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
