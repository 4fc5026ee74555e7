// Transactions: rollback voids pending edits, the edit and table-lock guards.
#include "db_test_util.h"
#include "platform/db/memory_journals.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace dbtest;
using db::ErrorCode;
using db::FieldType;
using State = db::Table::State;

namespace {

class TransactionTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        makeTwoRowTable();
    }

    // The rows as stored, read by a cursor of its own.
    QStringList stored() {
        db::Table r(folder, "pard1");
        r.open();
        QStringList out;
        for (r.first(); !r.eof(); r.next())
            out << r.field("Kodas").asString() + '=' + r.field("Pav").asString();
        return out;
    }

    // True when another open of the table can edit the record.
    bool editable(const QString &key) {
        db::Table o(folder, "pard1");
        o.open();
        if (!o.findKey({key}))
            return false;
        try {
            o.edit();
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.code(), ErrorCode::RecordLocked);
            return false;
        }
        o.cancel();
        return true;
    }
};

void editB(db::Table &t, const QString &value) {
    ASSERT_TRUE(t.findKey({"B"}));
    t.edit();
    t.field("Pav").setValue(value);
}

// A pending edit or insert begun inside a level that rolls back must never
// reach the disk, neither at the rollback nor at the cursor's next move.
TEST_F(TransactionTest, RollbackCancelsEditsBegunInsideTheLevel) {
    struct Case {
        const char *name;
        std::function<void(db::Table &)> run;
        State after;  // the cursor's state once the levels ended
        QStringList rows;
    } cases[] = {
        {"outer edit, destructor", [](db::Table &t) {
             db::Transaction tx;
             editB(t, "x");
         }, State::Browse, {"A=a", "B=b"}},
        {"outer insert, rollback", [](db::Table &t) {
             db::Transaction tx;
             t.insert();
             t.field("Kodas").setValue("C");
             tx.rollback();
         }, State::Browse, {"A=a", "B=b"}},
        {"savepoint edit, outer commits", [](db::Table &t) {
             db::Transaction tx;
             {
                 db::Transaction inner;
                 editB(t, "x");
             }
             tx.commit();
         }, State::Browse, {"A=a", "B=b"}},
        {"edit of the outer level survives an inner rollback", [](db::Table &t) {
             db::Transaction tx;
             editB(t, "kept");
             {
                 db::Transaction inner;
                 inner.rollback();
             }
             EXPECT_EQ(t.state(), State::Edit);
             t.post();
             tx.commit();
         }, State::Browse, {"A=a", "B=kept"}},
        {"released savepoint's edit belongs to the outer level", [](db::Table &t) {
             db::Transaction tx;
             {
                 db::Transaction inner;
                 editB(t, "kept");
                 inner.commit();
             }
             {
                 db::Transaction other;  // same level number, rolled back
             }
             EXPECT_EQ(t.state(), State::Edit);
             t.post();
             tx.commit();
         }, State::Browse, {"A=a", "B=kept"}},
        {"released savepoint's edit, outer rolls back", [](db::Table &t) {
             db::Transaction tx;
             {
                 db::Transaction inner;
                 editB(t, "x");
                 inner.commit();
             }
         }, State::Browse, {"A=a", "B=b"}},
        {"edit begun before the transaction stays", [](db::Table &t) {
             editB(t, "before");
             {
                 db::Transaction tx;
             }
             EXPECT_EQ(t.state(), State::Edit);
         }, State::Edit, {"A=a", "B=before"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::Table t(folder, "pard1");
        t.open();
        c.run(t);
        EXPECT_FALSE(db::inTransaction());
        EXPECT_EQ(t.state(), c.after);
        if (c.after == State::Browse)
            EXPECT_TRUE(editable("B"));  // no lock left behind
        t.findKey({"A"});  // a move posts what is still pending
        EXPECT_EQ(stored(), c.rows);
        // Back to the start for the next case.
        db::Table r(folder, "pard1");
        r.open();
        ASSERT_TRUE(r.findKey({"B"}));
        r.edit();
        r.field("Pav").setValue("b");
        r.post();
    }
}

TEST_F(TransactionTest, RollbackCancelsEditsOnEveryCursorOfTheSession) {
    db::Table a(folder, "pard1"), b(folder, "pard1");
    a.open();
    b.open();
    {
        db::Transaction tx;
        ASSERT_TRUE(a.findKey({"A"}));
        a.edit();
        a.field("Pav").setValue("x");
        b.insert();
        b.field("Kodas").setValue("C");
        b.field("Pav").setValue("c");
    }
    EXPECT_EQ(a.state(), State::Browse);
    EXPECT_EQ(b.state(), State::Browse);
    a.next();
    b.first();
    EXPECT_EQ(stored(), QStringList({"A=a", "B=b"}));
}

TEST_F(TransactionTest, EditGuardCancelsUnlessPosted) {
    db::Table t(folder, "pard1");
    t.open();
    ASSERT_TRUE(t.findKey({"B"}));
    try {
        db::EditGuard edit(t);
        t.field("Pav").setValue("lost");
        EXPECT_FALSE(editable("B"));
        throw std::runtime_error("a check failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(t.state(), State::Browse);
    EXPECT_TRUE(editable("B"));
    t.next();
    {
        ASSERT_TRUE(t.findKey({"B"}));
        db::EditGuard edit(t);
        t.field("Pav").setValue("saved");
        edit.post();
    }
    {
        db::EditGuard add(t, db::EditGuard::Start::Insert);
        t.field("Kodas").setValue("C");
        t.field("Pav").setValue("c");
        add.post();
    }
    {
        db::EditGuard add(t, db::EditGuard::Start::Insert);
        t.field("Kodas").setValue("D");
    }
    t.first();
    EXPECT_EQ(stored(), QStringList({"A=a", "B=saved", "C=c"}));
}

TEST_F(TransactionTest, TableLockGuardHoldsTheLockForItsScope) {
    db::Table t(folder, "pard1"), other(folder, "pard1");
    t.open();
    other.open();
    {
        db::TableLockGuard lock(t, true);
        EXPECT_FALSE(lock.locked());  // another open exists
    }
    other.close();
    try {
        db::TableLockGuard lock(t, true);
        EXPECT_TRUE(lock.locked());
        EXPECT_THROW(other.open(), db::DbError);
        throw std::runtime_error("leaving early");
    } catch (const std::runtime_error &) {
    }
    other.open();  // the guard let go
    EXPECT_TRUE(other.isOpen());
}

// SQLite's temporary files open in this process (unlinked at once, so seen
// only through the process's descriptors).
int openTemporaryFiles() {
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        n += QFile::symLinkTarget(fds.filePath(fd)).contains(QLatin1String("etilqs_"));
    return n;
}

// A savepoint rewriting pages the outer level already changed keeps their
// old contents for its rollback: past 64 KiB SQLite writes them to a
// temporary file, which a batch of many savepoints pays for with every
// document. memoryJournalsForNextTransaction keeps them in memory until the
// outer level ends; either way the rollback brings back the outer level's rows.
TEST_F(DbTest, MemoryJournalsKeepASavepointsRollbackInMemoryOnlyForTheirTransaction) {
    db::TableDef def;
    def.fields = {fieldDef("Nr", db::FieldType::Integer, 4), fieldDef("Tekstas", db::FieldType::Alpha, 200)};
    def.indexes = {primaryIndex({"Nr"})};
    db::Folder::createTable(folder, "ilgas", def);
    {
        db::Table t(folder, "ilgas");
        t.open();
        db::Transaction tx;
        for (int i = 0; i < 2000; ++i) t.appendRecord({i, QString(150, QLatin1Char('a'))});
        tx.commit();
    }
    const QString table = db::Folder::sqlName(folder, "ilgas");
    auto fill = [&](char c) {
        db::Query q(folder);
        q.exec(QStringLiteral("UPDATE %1 SET Tekstas = '%2'").arg(table, QString(150, QLatin1Char(c))));
    };
    auto texts = [&] {
        db::Query q(folder);
        q.exec(QStringLiteral("SELECT count(*), min(Tekstas), max(Tekstas) FROM %1").arg(table));
        return QString::number(q.value(0).toInt()) + ' ' + q.value(1).toString().left(1) + q.value(2).toString().left(1);
    };
    // Temporary files while the savepoint is open: with SQLite's default, then
    // in memory, then the default again once that transaction ended.
    QList<int> files;
    for (const bool memory : {false, true, false}) {
        if (memory) db::memoryJournalsForNextTransaction();
        db::Transaction tx;
        fill('b');
        {
            db::Transaction savepoint;
            fill('c');
            files << openTemporaryFiles();
        }  // rolled back
        EXPECT_EQ(texts(), "2000 bb") << memory;
        tx.commit();
        EXPECT_EQ(texts(), "2000 bb") << memory;
        fill('a');
    }
    EXPECT_GT(files.at(0), 0);
    EXPECT_EQ(files.at(1), 0);
    EXPECT_GT(files.at(2), 0);
}

}  // namespace
