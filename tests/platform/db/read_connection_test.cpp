// Reads on a connection of another thread: the same rows and kinds as a
// Query gives, refused at once while another connection waits to write,
// and no other connection commits while the engine's shared read stands.
#include "db_test_util.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/read_connection.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <sqlite3.h>

#include <thread>

using namespace dbtest;
using db::FieldType;
using db::Folder;

namespace {

// Fixture with one table, pard1, keyed by Kodas and filled with rows A, B and C. The tests differ
// in who holds a lock on its catalog file while a ReadConnection or a SharedRead is tried.
class ReadConnectionTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::TableDef def;
        def.fields = {fieldDef("Kodas", FieldType::Alpha, 10), fieldDef("Pav", FieldType::Alpha, 40),
                      fieldDef("Suma", FieldType::Money), fieldDef("Kiek", FieldType::Integer)};
        def.indexes = {primaryIndex({"Kodas"})};
        Folder::createTable(folder, "pard1", def);
        db::Table t(folder, "pard1");
        t.open();
        t.appendRecord({"A", "Alfa", 10, 3});
        // B has text beyond ASCII and no Kiek; C has only its key and a negative integer. Reading
        // from "B" on therefore meets text, nulls, a fraction and a negative number.
        t.appendRecord({"B", QString::fromUtf8("Šilas"), 20.5, QVariant()});
        t.appendRecord({"C", QVariant(), QVariant(), -7});
    }
    QString sql() const {
        const db::SqlTable p(folder, "pard1", "p");
        // The blob literal starts with a zero byte, so a reader that stopped at the first zero
        // would give different hex in rows().
        return QStringLiteral("SELECT %1, %2, %3, %4, x'00ff' FROM %5 WHERE %6 >= :from ORDER BY %7")
            .arg(p.field("Kodas"), p.field("Pav"), p.field("Suma"), p.field("Kiek"), p.from(), p.field("Kodas"),
                 p.key("Kodas"));
    }
    // Every value of every row as kind:value.
    template <class Source>
    static QStringList rows(Source &q) {
        // Reads from the current row to the end, so the source must have been executed and is used
        // up afterwards.
        QStringList out;
        std::vector<db::Query::Value> v(size_t(q.fieldCount()));
        for (; !q.eof(); q.next()) {
            q.values(0, q.fieldCount(), v.data());
            QStringList row;
            // All four members are written whatever the kind, so the ones a kind leaves unused
            // must agree too. 17 significant digits tell any two different doubles apart.
            for (const db::Query::Value &x : v)
                row << QStringLiteral("%1:%2:%3:%4")
                           .arg(int(x.kind))
                           .arg(x.integer)
                           .arg(x.real, 0, 'g', 17)
                           .arg(QString::fromLatin1(x.utf8.toByteArray().toHex()));
            out << row.join(u'|');
        }
        return out;
    }
    QString catalog() const { return folder + QStringLiteral("/tarvel.sqlite"); }
};

TEST_F(ReadConnectionTest, GivesTheRowsAndKindsAQueryGives) {
    db::Query q(folder);
    q.prepare(sql());
    q.bind("from", "B");
    q.exec();
    const QStringList want = rows(q);
    // B and C pass the bound. Without this check two empty results would compare as equal.
    ASSERT_EQ(want.size(), 2);

    db::ReadConnection c;
    QStringList got;
    // On another thread, as the summary reads it.
    std::thread([&] {
        c.prepare(sql());
        c.bind("from", "B");
        // If exec refuses, got stays empty and the comparison after the join fails.
        if (c.exec())
            got = rows(c);
    }).join();
    EXPECT_EQ(got, want);
    // It reads only.
    EXPECT_EQ(codeOf([&] { c.prepare("DELETE FROM pard1"); }), db::ErrorCode::NotAllowed);
}

TEST_F(ReadConnectionTest, RefusedWhileAnotherConnectionWaitsToWrite) {
    db::ReadConnection c;
    c.prepare(sql());
    c.bind("from", "A");
    sqlite3 *writer = nullptr;
    // A plain SQLite handle stands in for another program; its locks are apart from the engine's.
    ASSERT_EQ(sqlite3_open(catalog().toUtf8().constData(), &writer), SQLITE_OK);
    {
        db::SharedRead hold({folder});
        // Setting the column to itself changes no data but still makes a write that COMMIT must
        // put into the file.
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; UPDATE _tv_tables SET autoinc_next = autoinc_next",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The shared read keeps the commit out; the writer then waits
        // (holding the lock no new reader may pass).
        EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
        // The refusal is a false return, not an exception, and leaves the reader at eof, so a loop
        // over it ends at once.
        EXPECT_FALSE(c.exec());
        EXPECT_TRUE(c.eof());
        ASSERT_EQ(sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        // The same prepared statement and bound value run again once the writer has let go; from
        // "A" all three rows come.
        ASSERT_TRUE(c.exec());
        EXPECT_EQ(rows(c).size(), 3);
    }
    sqlite3_close(writer);
}

TEST_F(ReadConnectionTest, NoCommitPassesTheSharedRead) {
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(catalog().toUtf8().constData(), &writer), SQLITE_OK);
    {
        db::SharedRead hold({folder});
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; UPDATE _tv_tables SET autoinc_next = autoinc_next",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // A COMMIT refused as busy leaves the transaction open, so the one after the block
        // finishes the same update.
        EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
    }
    // Let go: the commit passes.
    EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(writer);
}

TEST_F(ReadConnectionTest, NotInsideATransaction) {
    db::Transaction tx;
    // The refusal comes from the constructor, so no shared read is left standing when tx ends.
    EXPECT_EQ(codeOf([&] { db::SharedRead hold({folder}); }), db::ErrorCode::NotAllowed);
}

}  // namespace
