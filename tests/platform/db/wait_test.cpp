// Waiting for other writers and readers: BEGIN, COMMIT and a folder attached
// inside a write transaction wait and ask; readers hold no lock between calls.
// A second SQLite connection of this process plays the other process.
#include "db_test_util.h"

#include "platform/db/db_internal.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <functional>

using namespace dbtest;
using db::ErrorCode;
using db::FieldType;

namespace {

using dbtest::codeOf;

// Another connection to a folder's catalog, as another process holds it.
class Other {
public:
    explicit Other(const QString &folder) {
        sqlite3_open_v2((folder + "/tarvel.sqlite").toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE,
                        nullptr);
    }
    ~Other() { sqlite3_close_v2(db_); }
    int exec(const char *sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // A whole write, refused at once while anyone holds a lock in the way.
    bool writes() {
        if (exec("BEGIN IMMEDIATE") != SQLITE_OK)
            return false;
        const bool ok = exec("INSERT INTO pard1(Kodas) VALUES('W')") == SQLITE_OK &&
                        exec("DELETE FROM pard1 WHERE Kodas='W'") == SQLITE_OK &&
                        exec("COMMIT") == SQLITE_OK;
        if (!ok)
            exec("ROLLBACK");
        return ok;
    }

private:
    sqlite3 *db_ = nullptr;
};

class WaitTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::detail::setWaitLimits(100, 400);
        makeTable(folder, 3);
    }
    void TearDown() override {
        db::setBusyQuestion({});
        db::detail::setWaitLimits(db::detail::kPatienceMs, db::detail::kGiveUpMs);
        DbTest::TearDown();
    }

    static void makeTable(const QString &f, int rows) {
        db::TableDef def;
        def.fields = {fieldDef("Kodas", FieldType::Alpha, 10), fieldDef("Pav", FieldType::Alpha, 400)};
        def.indexes = {primaryIndex({"Kodas"})};
        db::Folder::createTable(f, "pard1", def);
        db::Table t(f, "pard1");
        t.open();
        db::Transaction tx;
        for (int i = 0; i < rows; ++i)
            t.appendRecord({QStringLiteral("K%1").arg(i, 5, 10, QChar(u'0')), QString(300, u'x')});
        tx.commit();
    }

    qint64 stored(const QString &f) {
        db::Query q(f);
        q.exec("SELECT count(*) AS n FROM " + db::Folder::sqlName(f, "pard1"));
        return q.asInteger("n");
    }
};

// Answers of the busy question in turn; the last repeats.
struct Answers {
    QList<bool> answers;
    std::function<void(int)> onAsk;  // before answering the n-th question (1-based)
    int asked = 0;
    QStringList what;
    void install() {
        db::setBusyQuestion([this](const QString &w) {
            ++asked;
            what << w;
            if (onAsk)
                onAsk(asked);
            return answers.value(asked - 1, answers.isEmpty() ? false : answers.last());
        });
    }
};

TEST_F(WaitTest, BeginWaitsForAnotherWriterAndAsksAfterAPatientWait) {
    db::Table t(folder, "pard1");
    t.open();
    Other other(folder);
    struct Case {
        const char *name;
        QList<bool> answers;
        bool hook;
        int releaseAt;  // question after which the other writer ends; 0: never
        ErrorCode expected;
        int questions;
    } cases[] = {
        {"waits on, then gets through", {true}, true, 2, ErrorCode::None, 2},
        {"the question gives up", {true, false}, true, 0, ErrorCode::TableBusy, 2},
        {"no question: gives up at the limit", {}, false, 0, ErrorCode::TableBusy, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        Answers a{c.answers};
        a.onAsk = [&](int n) {
            if (n == c.releaseAt)
                other.exec("COMMIT");
        };
        if (c.hook)
            a.install();
        else
            db::setBusyQuestion({});
        QElapsedTimer clock;
        clock.start();
        const ErrorCode code = codeOf([&] {
            db::Transaction tx;
            t.appendRecord({"NEW", "n"});
            tx.commit();
        });
        EXPECT_EQ(code, c.expected);
        EXPECT_EQ(a.asked, c.questions);
        if (c.hook && a.asked > 0)
            EXPECT_TRUE(a.what.first().contains(QDir(folder).dirName()));
        // The engine counts whole milliseconds on its own clock: allow the
        // truncation of both clocks.
        if (!c.hook)
            EXPECT_GE(clock.elapsed(), 398);
        EXPECT_FALSE(db::inTransaction());
        other.exec("COMMIT");
        EXPECT_EQ(stored(folder), c.expected == ErrorCode::None ? 4 : 3);
        db::Query(folder).exec("DELETE FROM pard1 WHERE Kodas='NEW'");
    }
}

// A COMMIT that meets a reader keeps the transaction open and whole while it
// waits; it is rolled back only when the question gives up.
TEST_F(WaitTest, BusyCommitWaitsWithTheTransactionIntact) {
    db::Table t(folder, "pard1");
    t.open();
    Other reader(folder);
    for (const bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp ? "given up" : "waited");
        ASSERT_EQ(reader.exec("BEGIN"), SQLITE_OK);
        ASSERT_EQ(reader.exec("SELECT count(*) FROM pard1"), SQLITE_OK);  // keeps its read lock
        Answers a{{!giveUp}};
        qint64 seen = -1;
        bool open = false;
        a.onAsk = [&](int) {
            open = db::inTransaction();
            seen = stored(folder);  // our own write, not yet committed
            if (!giveUp)
                reader.exec("COMMIT");
        };
        a.install();
        const ErrorCode code = codeOf([&] {
            db::Transaction tx;
            t.appendRecord({"NEW", "n"});
            tx.commit();
        });
        EXPECT_EQ(code, giveUp ? ErrorCode::TableBusy : ErrorCode::None);
        EXPECT_EQ(a.asked, 1);
        EXPECT_TRUE(open);
        EXPECT_EQ(seen, 4);
        reader.exec("COMMIT");
        EXPECT_FALSE(db::inTransaction());
        EXPECT_EQ(stored(folder), giveUp ? 3 : 4);
        db::Query(folder).exec("DELETE FROM pard1 WHERE Kodas='NEW'");
    }
}

// A folder first used inside a write transaction is write-locked then,
// waiting for a writer of another process like BEGIN does.
TEST_F(WaitTest, FolderAttachedInsideAWriteTransactionIsLockedAtOnce) {
    const QString second = subFolder("antras");
    makeTable(second, 1);
    db::Table t(folder, "pard1");
    t.open();
    Other other(second), probe(second);
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    Answers a{{true}};
    a.onAsk = [&](int) { other.exec("COMMIT"); };
    a.install();
    {
        db::Transaction tx;  // the second folder is not attached yet
        db::Table u(second, "pard1");
        u.open();
        EXPECT_EQ(a.asked, 1);
        ASSERT_EQ(a.what.size(), 1);
        EXPECT_TRUE(a.what.first().endsWith("antras"));
        EXPECT_FALSE(probe.writes());  // we hold its write lock now
        u.appendRecord({"NEW", "n"});
        t.appendRecord({"NEW", "n"});
        tx.commit();
    }
    EXPECT_TRUE(probe.writes());
    EXPECT_EQ(stored(second), 2);
    EXPECT_EQ(stored(folder), 4);
}

// An append that numbers its row outside a transaction waits for another
// writer of its own folder like BEGIN does, and lets no other folder go (a
// window adding lines would otherwise read the data folder's structure
// again after every line).
TEST_F(WaitTest, ANumberedAppendWaitsForItsFolderAndKeepsOtherFoldersAttached) {
    db::TableDef def;
    def.fields = {fieldDef("Nr", FieldType::AutoInc), fieldDef("Kodas", FieldType::Alpha, 10)};
    db::Folder::createTable(folder, "eil", def);
    const QString second = subFolder("antras");
    makeTable(second, 1);
    {
        db::Table u(second, "pard1");
        u.open();
        u.first();
    }
    db::detail::Session &s = db::detail::Session::get();
    ASSERT_FALSE(s.aliasOf(second).isEmpty());
    db::Table t(folder, "eil");
    t.open();
    Other other(folder);
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    Answers a{{true}};
    a.onAsk = [&](int) { other.exec("COMMIT"); };
    a.install();
    t.appendRecord({QVariant(), "A"});
    EXPECT_EQ(a.asked, 1);
    t.insert();
    t.field("Kodas").setValue("B");
    t.post();
    EXPECT_FALSE(s.aliasOf(second).isEmpty());
    db::Query q(folder);
    q.exec("SELECT group_concat(Nr || Kodas) AS n FROM " + db::Folder::sqlName(folder, "eil"));
    EXPECT_EQ(q.asString("n"), "1A,2B");
}

// Between calls no cursor or query keeps a statement (and so a read lock)
// open: another process commits at once, with no waiting at all.
TEST_F(WaitTest, ReadersHoldNoLockBetweenCalls) {
    db::Query(folder).exec("DELETE FROM pard1");
    {
        db::Table t(folder, "pard1");
        t.open();
        db::Transaction tx;
        for (int i = 0; i < 3000; ++i)
            t.appendRecord({QStringLiteral("K%1").arg(i, 5, 10, QChar(u'0')), QString(300, u'y')});
        tx.commit();
    }
    db::Table t(folder, "pard1");
    t.open();
    db::Query q(folder);
    Other other(folder);
    const QList<int> f{0, 1};
    struct Step {
        const char *name;
        std::function<void()> run;
    } steps[] = {
        {"open", [&] { t.first(); }},
        {"walk", [&] { for (int i = 0; i < 40; ++i) t.next(); }},
        {"walk back", [&] { for (int i = 0; i < 40; ++i) t.prior(); }},
        {"findKey", [&] { t.findKey({"K00100"}); }},
        {"findNearest", [&] { t.findNearest({"K0020"}); }},
        {"locate", [&] { t.locate({"Kodas"}, {"K01000"}); }},
        {"recordCount", [&] { t.recordCount(); }},
        {"recNo", [&] { t.recNo(); }},
        {"isEmpty", [&] { t.isEmpty(); }},
        {"rowsAt", [&] { t.rowsAt(100, 50, f); }},
        {"rowsAt from the end", [&] { t.rowsAt(0, 50, f, true); }},
        {"rowsNextTo", [&] { t.rowsNextTo(t.bookmark(), 50, false, f); }},
        {"findNext", [&] { t.findNext(t.bookmark(), db::Condition::startsWith("Kodas", "K02")); }},
        {"buffered query read in part", [&] {
             q.setBuffered(true);
             q.exec("SELECT Kodas, Pav FROM pard1 ORDER BY Kodas");
             for (int i = 0; i < 10; ++i)
                 q.next();
         }},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.run();
        EXPECT_TRUE(other.writes());
    }
    // The query's rows are all there after the others' writes.
    int n = 10;
    for (; !q.eof(); q.next())
        ++n;
    EXPECT_EQ(n, 3000);
}

// A long walk reads its later pages while it walks them, holding the read
// lock inside such a page only: any other call of the cursor, a write of
// this connection and the event loop a moment later let it go; the walk goes
// on with every row in order.
TEST_F(WaitTest, LongWalksHoldTheirLockOnlyInsideAPageBeingWalked) {
    db::Query(folder).exec("DELETE FROM pard1");
    {
        db::Table t(folder, "pard1");
        t.open();
        db::Transaction tx;
        for (int i = 0; i < 6000; ++i)
            t.appendRecord({QStringLiteral("K%1").arg(i, 5, 10, QChar(u'0')), QString(30, u'y')});
        tx.commit();
    }
    db::detail::Session &s = db::detail::Session::get();
    db::Table t(folder, "pard1");
    t.open();
    Other other(folder);
    QStringList seen;
    t.first();
    const auto walkIntoALivePage = [&] {
        for (; !t.eof() && !s.anyLiveRead(); t.next())
            seen << t.field("Kodas").asString();
        ASSERT_FALSE(t.eof());
    };
    // The first pages are read whole.
    for (int i = 0; i < 100; ++i, t.next())
        seen << t.field("Kodas").asString();
    EXPECT_FALSE(s.anyLiveRead());
    EXPECT_TRUE(other.writes());

    walkIntoALivePage();
    EXPECT_FALSE(other.writes());
    seen << t.field("Kodas").asString();
    t.next();
    EXPECT_FALSE(other.writes());
    t.recNo();  // any other call
    EXPECT_FALSE(s.anyLiveRead());
    EXPECT_TRUE(other.writes());

    walkIntoALivePage();
    EXPECT_FALSE(other.writes());
    db::Query(folder).exec("UPDATE pard1 SET Pav='z' WHERE Kodas='K00000'");  // our write
    EXPECT_FALSE(s.anyLiveRead());
    EXPECT_TRUE(other.writes());

    walkIntoALivePage();
    EXPECT_FALSE(other.writes());
    QElapsedTimer clock;
    clock.start();
    while (s.anyLiveRead() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(s.anyLiveRead());
    EXPECT_TRUE(other.writes());

    for (; !t.eof(); t.next())
        seen << t.field("Kodas").asString();
    EXPECT_EQ(seen.size(), 6000);
    for (int i = 0; i < seen.size(); ++i)
        if (seen[i] != QStringLiteral("K%1").arg(i, 5, 10, QChar(u'0'))) {
            ADD_FAILURE() << "row " << i << " is " << seen[i].toStdString();
            break;
        }
    EXPECT_FALSE(s.anyLiveRead());  // let go at the last row
    EXPECT_TRUE(other.writes());
}

// A query read as a stream holds its read lock until its last row or its
// close; a write of this connection meanwhile first takes the rest of the
// result into memory, so the stream goes on with the rows as they were and
// holds nothing across the commit.
TEST_F(WaitTest, StreamsHoldTheirLockUntilReadOrClosedAndStepAsideForOurWrites) {
    {
        db::Table t(folder, "pard1");
        t.open();
        db::Transaction tx;
        for (int i = 3; i < 300; ++i)
            t.appendRecord({QStringLiteral("K%1").arg(i, 5, 10, QChar(u'0')), QString(300, u'y')});
        tx.commit();
    }
    Other other(folder);
    const QString sql = "SELECT Kodas FROM pard1 ORDER BY Kodas";
    db::Query q(folder);
    q.exec(sql);
    q.next();
    EXPECT_FALSE(other.writes());  // the stream reads
    q.close();
    EXPECT_TRUE(other.writes());

    q.exec(sql);
    int n = 0;
    for (; !q.eof(); q.next())
        ++n;
    EXPECT_EQ(n, 300);
    EXPECT_TRUE(other.writes());  // reset at the last row

    const qint64 settled = db::detail::Session::get().streamsSettled();
    q.exec(sql);
    QStringList seen;
    for (int i = 0; i < 5; ++i, q.next())
        seen << q.value(0).toString();
    {
        db::Table t(folder, "pard1");
        t.open();
        db::Transaction tx;
        t.appendRecord({"K00000A", "nauja"});
        t.first();
        db::EditGuard edit(t);
        t.field("Pav").setAsString("pakeista");
        edit.post();
        tx.commit();
    }
    EXPECT_EQ(db::detail::Session::get().streamsSettled(), settled + 1);
    EXPECT_TRUE(other.writes());  // nothing held across our commit
    for (; !q.eof(); q.next())
        seen << q.value(0).toString();
    EXPECT_EQ(seen.size(), 300);  // the new row came after the stream began
    EXPECT_FALSE(seen.contains("K00000A"));
    EXPECT_EQ(seen.first(), "K00000");
    EXPECT_EQ(seen.last(), "K00299");
}

}  // namespace
