// Locks between processes: the test program runs itself as the other process.
#include "db_test_util.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/row_id_writer.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>
#include <sys/stat.h>
#include <thread>

using namespace dbtest;
using db::ErrorCode;
using db::FieldType;

namespace {

using dbtest::codeOf;

// The other process: holds what TARVEL_LOCK_CHILD says until it is killed.
// "table:<folder>" opens the table exclusively; "record:<folder>" edits the
// record with key "B"; "write:<folder>" sets its Pav to "theirs";
// "tx:<folder>" sets Pav of "B" to "theirs" inside a transaction it never
// commits; "probe:<folder>" answers each key read from its input with "locked" or
// "free" after trying to edit that record.
TEST(LockChild, HoldLock) {
    const QString what = qEnvironmentVariable("TARVEL_LOCK_CHILD");
    if (what.isEmpty())
        return;
    const QString kind = what.section(u':', 0, 0);
    const QString folder = what.section(u':', 1);
    db::Table t(folder, "pard1");
    if (kind == "probe") {
        t.open();
        printf("ready\n");
        fflush(stdout);
        char line[64];
        while (fgets(line, sizeof line, stdin)) {
            const char *answer = "free";
            try {
                if (!t.findKey({QString::fromLatin1(line).trimmed()}))
                    answer = "missing";
                t.edit();
                t.cancel();
            } catch (const db::DbError &e) {
                answer = e.code() == ErrorCode::RecordLocked ? "locked" : "error";
            }
            printf("%s\n", answer);
            fflush(stdout);
        }
        return;
    }
    std::unique_ptr<db::Transaction> tx;
    if (kind == "table") {
        t.open(db::OpenMode::Exclusive);
    } else if (kind == "tx") {
        t.open();
        tx = std::make_unique<db::Transaction>();
        ASSERT_TRUE(t.findKey({"B"}));
        t.edit();
        t.field("Pav").setValue("theirs");
        t.post();
    } else if (kind == "write") {
        t.open();
        ASSERT_TRUE(t.findKey({"B"}));
        t.edit();
        t.field("Pav").setValue("theirs");
        t.post();
        t.close();
    } else {
        t.open();
        ASSERT_TRUE(t.findKey({"B"}));
        t.edit();
    }
    printf("ready\n");
    fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(30));
}

class LockTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        makeTwoRowTable();
        db::shutdown();  // nothing of ours open while the child starts
    }

    void startChild(const QString &what) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARVEL_LOCK_CHILD", what);
        child_.setProcessEnvironment(env);
        child_.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LockChild.*"});
        ASSERT_TRUE(child_.waitForStarted(5000));
        QByteArray out;
        while (!out.contains("ready") && child_.waitForReadyRead(10000))
            out += child_.readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready")) << out.toStdString();
    }

    // Asks the "probe" child whether it can edit the record with the key.
    QByteArray probe(const char *key) {
        child_.write(QByteArray(key) + '\n');
        QByteArray out;
        while (!out.contains('\n') && child_.waitForReadyRead(10000))
            out += child_.readAllStandardOutput();
        return out.trimmed();
    }

    void killChild() {
        child_.kill();
        child_.waitForFinished(5000);
    }

    void TearDown() override {
        if (child_.state() != QProcess::NotRunning)
            killChild();
        DbTest::TearDown();
    }

    QProcess child_;
};

TEST_F(LockTest, ExclusiveOpenOfAnotherProcessKeepsUsOutUntilItDies) {
    startChild("table:" + folder);
    EXPECT_TRUE(db::Folder::isTableBusy(folder, "pard1"));
    db::Table t(folder, "pard1");
    EXPECT_EQ(codeOf([&] { t.open(); }), ErrorCode::TableBusy);
    EXPECT_EQ(codeOf([&] { t.open(db::OpenMode::Exclusive); }), ErrorCode::TableBusy);
    killChild();
    EXPECT_FALSE(db::Folder::isTableBusy(folder, "pard1"));
    t.open(db::OpenMode::Exclusive);
    EXPECT_TRUE(t.isOpen());
}

TEST_F(LockTest, RecordEditedByAnotherProcessIsLocked) {
    startChild("record:" + folder);
    db::Table t(folder, "pard1");
    t.open();  // shared opens live side by side
    EXPECT_EQ(codeOf([&] { db::Table x(folder, "pard1"); x.open(db::OpenMode::Exclusive); }),
              ErrorCode::TableBusy);
    ASSERT_TRUE(t.findKey({"B"}));
    EXPECT_TRUE(t.isRecordLockedByOther());
    EXPECT_EQ(codeOf([&] { t.edit(); }), ErrorCode::RecordLocked);
    EXPECT_EQ(codeOf([&] { t.remove(); }), ErrorCode::RecordLocked);
    ASSERT_TRUE(t.findKey({"A"}));
    t.edit();  // other records stay free
    t.cancel();
    killChild();
    ASSERT_TRUE(t.findKey({"B"}));
    EXPECT_FALSE(t.isRecordLockedByOther());
    t.edit();
    t.field("Pav").setValue("mine");
    t.post();
    EXPECT_EQ(t.field("Pav").asString(), "mine");
}

TEST_F(LockTest, EditsInATransactionStillLockAndSeeWhatOthersWroteBefore) {
    db::Table t(folder, "pard1");
    t.open();
    ASSERT_TRUE(t.findKey({"B"}));  // read before the transaction
    startChild("write:" + folder);
    killChild();
    {
        db::Transaction tx;
        t.edit();
        EXPECT_EQ(t.field("Pav").asString(), "theirs");
        t.field("Pav").setValue("mine");
        t.post();
        tx.commit();
    }
    startChild("record:" + folder);
    db::Transaction tx;
    ASSERT_TRUE(t.findKey({"B"}));  // read in the transaction: edit trusts it
    EXPECT_EQ(t.field("Pav").asString(), "mine");
    EXPECT_EQ(codeOf([&] { t.edit(); }), ErrorCode::RecordLocked);
    EXPECT_EQ(codeOf([&] { t.remove(); }), ErrorCode::RecordLocked);
}

// Inside a write transaction the records edited or deleted stay locked for
// other processes until it ends, savepoints included; the process's own
// cursors pass. Outside one a post lets go at once.
TEST_F(LockTest, WriteTransactionKeepsRecordLocksUntilItEnds) {
    startChild("probe:" + folder);
    db::Table t(folder, "pard1"), own(folder, "pard1");
    t.open();
    own.open();
    ASSERT_TRUE(t.findKey({"B"}));
    t.edit();
    EXPECT_EQ(probe("B"), "locked");
    t.post();
    EXPECT_EQ(probe("B"), "free");

    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        {
            db::Transaction tx;
            ASSERT_TRUE(t.findKey({"B"}));
            t.edit();
            t.field("Pav").setValue("t");
            t.post();
            EXPECT_EQ(probe("B"), "locked");
            ASSERT_TRUE(own.findKey({"B"}));
            EXPECT_FALSE(own.isRecordLockedByOther());
            own.edit();
            EXPECT_EQ(own.field("Pav").asString(), "t");
            own.field("Pav").setValue(commit ? "kept" : "dropped");
            own.post();
            {
                db::Transaction inner;
                ASSERT_TRUE(t.findKey({"A"}));
                t.remove();
                inner.rollback();
            }
            {
                db::Transaction inner;
                ASSERT_TRUE(t.findKey({"B"}));
                t.edit();
                t.post();
                inner.commit();
            }
            EXPECT_EQ(probe("A"), "locked");
            EXPECT_EQ(probe("B"), "locked");
            if (commit)
                tx.commit();
            else
                tx.rollback();
        }
        EXPECT_EQ(probe("A"), "free");
        EXPECT_EQ(probe("B"), "free");
        ASSERT_TRUE(t.findKey({"B"}));
        EXPECT_EQ(t.field("Pav").asString(), "kept");
    }

    // An edit still open when the transaction ends keeps its record locked.
    {
        db::Transaction tx;
        ASSERT_TRUE(t.findKey({"B"}));
        t.edit();
        tx.commit();
    }
    EXPECT_EQ(probe("B"), "locked");
    t.cancel();
    EXPECT_EQ(probe("B"), "free");
}

// The locks this process holds on the folder's lock file, as the kernel lists
// them for each open description of it (/proc/self/fdinfo). The whole-system
// /proc/locks is read in page-sized pieces, so while other processes lock and
// unlock it can list an entry twice or miss one; the per-description list is
// one small read, and no other process's locks are counted.
int locksOnLockFile(const QString &folder) {
    struct stat lockFile;
    if (::stat(QFile::encodeName(QDir(folder).filePath("tarvel.lck")).constData(), &lockFile) != 0)
        return -1;
    int n = 0;
    const QStringList fds = QDir("/proc/self/fd").entryList(QDir::Files | QDir::System);
    for (const QString &fd : fds) {
        struct stat st;
        if (::stat(QFile::encodeName("/proc/self/fd/" + fd).constData(), &st) != 0 ||
            st.st_dev != lockFile.st_dev || st.st_ino != lockFile.st_ino)
            continue;
        QFile info("/proc/self/fdinfo/" + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n'))
            if (line.startsWith("lock:"))
                ++n;
    }
    return n;
}

// Rows the transaction inserted are seen by no other process before the
// commit: editing them takes no lock (a long run keeps the lock list short),
// while a stored row edited is held as before.
TEST_F(LockTest, RowsInsertedByTheTransactionTakeNoRecordLock) {
    startChild("probe:" + folder);
    db::Table t(folder, "pard1"), own(folder, "pard1");
    t.open();
    own.open();
    const int opens = locksOnLockFile(folder);
    ASSERT_GT(opens, 0);
    {
        db::Transaction tx;
        for (int i = 0; i < 20; ++i)
            t.appendRecord({QStringLiteral("N%1").arg(i), "new"});
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(t.findKey({QStringLiteral("N%1").arg(i)}));
            EXPECT_FALSE(t.isRecordLockedByOther());
            t.edit();
            t.field("Pav").setValue("edited");
            t.post();
        }
        // Another cursor of the session edits one of them too.
        ASSERT_TRUE(own.findKey({"N3"}));
        EXPECT_FALSE(own.isRecordLockedByOther());
        own.edit();
        own.field("Pav").setValue("own");
        own.post();
        EXPECT_EQ(locksOnLockFile(folder), opens);
        // A stored row is held until the end.
        ASSERT_TRUE(t.findKey({"B"}));
        t.edit();
        t.field("Pav").setValue("t");
        t.post();
        EXPECT_EQ(locksOnLockFile(folder), opens + 1);
        EXPECT_EQ(probe("B"), "locked");
        // An edit of a new row still open at the commit is locked from then on.
        ASSERT_TRUE(t.findKey({"N7"}));
        t.edit();
        tx.commit();
    }
    EXPECT_EQ(probe("B"), "free");
    EXPECT_EQ(probe("N7"), "locked");
    EXPECT_EQ(probe("N8"), "free");
    t.field("Pav").setValue("late");
    t.post();
    EXPECT_EQ(probe("N7"), "free");
    for (const auto &[key, pav] : {std::pair{"N0", "edited"}, {"N3", "own"}, {"N7", "late"}, {"B", "t"}}) {
        ASSERT_TRUE(own.findKey({key}));
        EXPECT_EQ(own.field("Pav").asString(), pav) << key;
    }
    EXPECT_EQ(locksOnLockFile(folder), opens);

    // A rolled back insert leaves nothing that passes for ours in the next transaction.
    {
        db::Transaction tx;
        t.appendRecord({"R", "r"});
        tx.rollback();
    }
    t.appendRecord({"R", "committed"});
    {
        db::Transaction tx;
        ASSERT_TRUE(t.findKey({"R"}));
        t.edit();
        t.post();
        EXPECT_EQ(probe("R"), "locked");
        tx.commit();
    }
    EXPECT_EQ(probe("R"), "free");
}

// The probe before a write: outside a transaction it only looks; inside, a
// free record is held from then on, and the edit after it takes no further lock.
TEST_F(LockTest, HoldRecordForWriteHoldsInsideATransactionOnly) {
    startChild("probe:" + folder);
    db::Table t(folder, "pard1");
    t.open();
    const int opens = locksOnLockFile(folder);
    ASSERT_TRUE(t.findKey({"B"}));
    EXPECT_TRUE(t.holdRecordForWrite());
    EXPECT_EQ(probe("B"), "free");
    {
        db::Transaction tx;
        ASSERT_TRUE(t.findKey({"B"}));
        EXPECT_TRUE(t.holdRecordForWrite());
        EXPECT_EQ(probe("B"), "locked");
        EXPECT_EQ(locksOnLockFile(folder), opens + 1);
        EXPECT_TRUE(t.holdRecordForWrite());  // held already
        t.edit();
        t.field("Pav").setValue("held");
        t.post();
        EXPECT_EQ(locksOnLockFile(folder), opens + 1);
        ASSERT_TRUE(t.findKey({"A"}));
        EXPECT_FALSE(t.isRecordLockedByOther());
        tx.commit();
    }
    EXPECT_EQ(probe("B"), "free");
    EXPECT_EQ(locksOnLockFile(folder), opens);
    killChild();

    // A record another process edits is refused, in a transaction or not.
    t.close();
    db::shutdown();
    startChild("record:" + folder);
    db::Table u(folder, "pard1");
    u.open();
    ASSERT_TRUE(u.findKey({"B"}));
    EXPECT_FALSE(u.holdRecordForWrite());
    db::Transaction tx;
    EXPECT_FALSE(u.holdRecordForWrite());
    EXPECT_EQ(codeOf([&] { u.edit(); }), ErrorCode::RecordLocked);
    ASSERT_TRUE(u.findKey({"A"}));
    EXPECT_TRUE(u.holdRecordForWrite());
    tx.rollback();
}

// A write by row id locks as an edit does: held to the end of a write
// transaction, let go at once outside one, refused while another edits.
TEST_F(LockTest, WritesByRowIdLockAsEditsDo) {
    startChild("probe:" + folder);
    db::Table t(folder, "pard1");
    t.open();
    ASSERT_TRUE(t.findKey({"B"}));
    const qint64 b = t.bookmark().rid;
    ASSERT_TRUE(t.findKey({"A"}));
    const int pav = t.fieldPos("Pav");
    {
        db::RowIdWriter w(t);
        EXPECT_TRUE(w.write(b, {pav}, {"mine"}));
        EXPECT_EQ(probe("B"), "free");
        db::Transaction tx;
        EXPECT_TRUE(w.write(b, {pav}, {"held"}, {pav}, {"mine"}));
        EXPECT_EQ(probe("B"), "locked");
        EXPECT_EQ(probe("A"), "free");
        tx.commit();
    }
    EXPECT_EQ(probe("B"), "free");
    EXPECT_EQ(t.field("Kodas").asString(), "A");
    killChild();

    t.close();
    db::shutdown();
    startChild("record:" + folder);
    db::Table u(folder, "pard1");
    u.open();
    ASSERT_TRUE(u.findKey({"A"}));
    const qint64 a = u.bookmark().rid;
    db::RowIdWriter w(u);
    EXPECT_TRUE(w.isLockedByOther(b));
    EXPECT_FALSE(w.isLockedByOther(a));
    EXPECT_FALSE(w.holdForWrite(b));
    EXPECT_EQ(codeOf([&] { w.write(b, {pav}, {"again"}); }), ErrorCode::RecordLocked);
    db::Transaction tx;
    EXPECT_FALSE(w.holdForWrite(b));
    EXPECT_TRUE(w.holdForWrite(a));
    EXPECT_FALSE(w.isLockedByOther(a));
    EXPECT_EQ(codeOf([&] { w.write(b, {pav}, {"again"}); }), ErrorCode::RecordLocked);
    EXPECT_TRUE(w.write(a, {pav}, {"ours"}));
    tx.commit();
    ASSERT_TRUE(u.findKey({"B"}));
    EXPECT_EQ(u.field("Pav").asString(), "held");
    ASSERT_TRUE(u.findKey({"A"}));
    EXPECT_EQ(u.field("Pav").asString(), "ours");
}

// A snapshot is what was committed, whatever another process is writing.
TEST_F(LockTest, SnapshotHoldsOnlyCommittedRowsWhileAnotherProcessWrites) {
    startChild("tx:" + folder);
    const QString copy = folder + "/copy";
    ASSERT_TRUE(QDir().mkpath(copy));
    db::Folder::snapshot(folder, copy + '/' + db::Folder::catalogFileName());
    killChild();
    db::Table t(copy, "pard1");
    t.open();
    EXPECT_EQ(walk(t, "Pav"), QStringList({"a", "b"}));
    t.close();
    // the target is never overwritten, and a snapshot needs the outer level
    EXPECT_EQ(codeOf([&] { db::Folder::snapshot(folder, copy + '/' + db::Folder::catalogFileName()); }),
              ErrorCode::TableExists);
    db::Transaction tr;
    EXPECT_EQ(codeOf([&] { db::Folder::snapshot(folder, copy + "/other"); }), ErrorCode::NotAllowed);
    EXPECT_FALSE(QFileInfo::exists(copy + "/other"));
}

// A page copy, like a snapshot, holds what was committed and never
// overwrites; a copy that cannot finish leaves no file behind.
TEST_F(LockTest, PageCopyHoldsOnlyCommittedRowsWhileAnotherProcessWrites) {
    startChild("tx:" + folder);
    const QString copy = folder + "/pages";
    ASSERT_TRUE(QDir().mkpath(copy));
    db::copyCatalogPages(folder, copy + '/' + db::Folder::catalogFileName());
    killChild();
    db::Table t(copy, "pard1");
    t.open();
    EXPECT_EQ(walk(t, "Pav"), QStringList({"a", "b"}));
    ASSERT_TRUE(t.findKey({"A"}));
    t.close();
    EXPECT_EQ(codeOf([&] { db::copyCatalogPages(folder, copy + '/' + db::Folder::catalogFileName()); }),
              ErrorCode::TableExists);
    EXPECT_EQ(codeOf([&] { db::copyCatalogPages(folder + "/none", copy + "/other"); }), ErrorCode::NoSuchTable);
    db::Transaction tr;
    EXPECT_EQ(codeOf([&] { db::copyCatalogPages(folder, copy + "/other"); }), ErrorCode::NotAllowed);
    EXPECT_FALSE(QFileInfo::exists(copy + "/other"));
}

TEST_F(LockTest, TwoOpensInOneProcessFollowTheSameRules) {
    db::Table a(folder, "pard1"), b(folder, "pard1");
    a.open();
    b.open();
    ASSERT_TRUE(a.findKey({"A"}));
    ASSERT_TRUE(b.findKey({"A"}));
    a.edit();
    EXPECT_TRUE(b.isRecordLockedByOther());
    EXPECT_EQ(codeOf([&] { b.edit(); }), ErrorCode::RecordLocked);
    a.cancel();
    b.edit();
    b.cancel();
    EXPECT_FALSE(a.lockTable(true));
    b.close();
    EXPECT_TRUE(a.lockTable(true));
    EXPECT_EQ(codeOf([&] { b.open(); }), ErrorCode::TableBusy);
    a.unlockTable();
    b.open();
    EXPECT_TRUE(b.isOpen());
}

// Rows K0000..K1099 beside A and B, written before any child starts.
QString manyKey(int i) { return QStringLiteral("K%1").arg(i, 4, 10, QChar(u'0')); }

void addManyRowsTo(const QString &folder) {
    db::Table t(folder, "pard1");
    t.open();
    db::Transaction fill;
    for (int i = 0; i < 1100; ++i)
        t.appendRecord({manyKey(i), "k"});
    fill.commit();
    t.close();
    db::shutdown();
}

void setPav(db::Table &t, const QString &key, const char *pav) {
    ASSERT_TRUE(t.findKey({key}));
    t.edit();
    t.field("Pav").setValue(pav);
    t.post();
}

// A transaction editing many records of one table holds the table's whole
// record range (one kernel lock instead of thousands): another station can
// lock none of its records until the end, this process's cursors pass.
TEST_F(LockTest, ManyEditsInATransactionHoldEveryRecordOfTheTableUntilItEnds) {
    addManyRowsTo(folder);
    startChild("probe:" + folder);
    db::Table t(folder, "pard1");
    t.open();
    {
        db::Transaction tx;
        for (int i = 0; i < 1023; ++i) {
            setPav(t, manyKey(i), "ours");
        }
        EXPECT_EQ(probe("K1050"), "free");  // single locks so far
        EXPECT_EQ(probe("K0007"), "locked");
        setPav(t, "K1023", "ours");
        EXPECT_EQ(probe("K1050"), "locked");
        EXPECT_EQ(probe("A"), "locked");
        db::Table own(folder, "pard1");
        own.open();
        ASSERT_TRUE(own.findKey({"K1050"}));
        EXPECT_FALSE(own.isRecordLockedByOther());
        own.edit();
        own.field("Pav").setValue("ours too");
        own.post();
        tx.commit();
    }
    EXPECT_EQ(probe("K1050"), "free");
    EXPECT_EQ(probe("K0007"), "free");
    killChild();
    ASSERT_TRUE(t.findKey({"K1050"}));
    EXPECT_EQ(t.field("Pav").asString(), "ours too");
    ASSERT_TRUE(t.findKey({"K1023"}));
    EXPECT_EQ(t.field("Pav").asString(), "ours");
}

// A record another open holds keeps the transaction on single record locks:
// that edit goes on, and records the transaction never touched stay free.
TEST_F(LockTest, ARecordHeldElsewhereKeepsTheTransactionOnSingleLocks) {
    addManyRowsTo(folder);
    startChild("probe:" + folder);
    db::Table t(folder, "pard1");
    t.open();
    db::Table other(folder, "pard1");
    other.open();
    ASSERT_TRUE(other.findKey({"B"}));
    other.edit();
    {
        db::Transaction tx;
        for (int i = 0; i < 1050; ++i) {
            setPav(t, manyKey(i), "ours");
        }
        EXPECT_EQ(probe("K1080"), "free");
        EXPECT_EQ(probe("K1049"), "locked");
        EXPECT_EQ(probe("B"), "locked");
        tx.rollback();
    }
    EXPECT_EQ(probe("K1049"), "free");
    other.field("Pav").setValue("theirs");
    other.post();
    killChild();
    ASSERT_TRUE(t.findKey({"B"}));
    EXPECT_EQ(t.field("Pav").asString(), "theirs");
    ASSERT_TRUE(t.findKey({"K0000"}));
    EXPECT_EQ(t.field("Pav").asString(), "k");
}

}  // namespace
