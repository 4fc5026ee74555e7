// Holding a folder's tables, record copies by field names, one pack per folder.
#include "db_test_util.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using dbtest::codeOf;
using dbtest::fieldDef;
using T = db::FieldType;

// Every test starts with two empty, closed tables in a folder of its own, both keyed on the
// integer K, so a table is busy only when the test itself opens it or holds the folder.
class FolderHoldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path();
        for (const char *name : {"a.db", "b.db"}) {
            db::TableDef def;
            def.fields = {fieldDef("K", T::Integer), fieldDef("V", T::Alpha, 10)};
            def.indexes = {dbtest::primaryIndex({"K"})};
            db::Folder::createTable(folder_, name, def);
        }
    }
    // Runs before the members are destroyed, so the engine has shut down by the time QTemporaryDir
    // removes the folder.
    void TearDown() override { db::shutdown(); }

    QTemporaryDir dir_;
    QString folder_;
};

TEST_F(FolderHoldTest, KeepsOtherOpensOutWhileOwnFolderWorkGoesOn) {
    db::FolderHold hold;
    // Starts non-empty so that the check after acquire proves a successful call clears the name.
    QString busy = "x";
    ASSERT_TRUE(hold.acquire(folder_, &busy));
    EXPECT_TRUE(busy.isEmpty());
    // Constructing the Table does not open it; the hold is met only at open(), and the same object
    // is tried again after the release.
    db::Table other(folder_, "a.db");
    EXPECT_EQ(codeOf([&] { other.open(); }), db::ErrorCode::TableBusy);
    EXPECT_TRUE(db::Folder::isTableBusy(folder_, "b.db"));
    // Structural work of this process goes on under the hold.
    EXPECT_EQ(codeOf([&] { db::Folder::dropAllIndexes(folder_, "a.db"); }), db::ErrorCode::None);
    // Only b.db is dropped, so a.db is still there for the last open.
    EXPECT_EQ(codeOf([&] { db::Folder::dropTable(folder_, "b.db"); }), db::ErrorCode::None);
    hold.release();
    EXPECT_EQ(codeOf([&] { other.open(); }), db::ErrorCode::None);
}

TEST_F(FolderHoldTest, RefusesWhileATableIsOpenAndHoldsNothing) {
    db::Table open(folder_, "b.db");
    open.open();
    db::FolderHold hold;
    QString busy;
    EXPECT_FALSE(hold.acquire(folder_, &busy));
    // The caller learns which table stood in the way, under the name it was opened with, extension
    // included.
    EXPECT_EQ(busy, "b.db");
    EXPECT_FALSE(hold.isHeld());
    // Nothing was kept: a.db opens.
    db::Table a(folder_, "a.db");
    EXPECT_EQ(codeOf([&] { a.open(); }), db::ErrorCode::None);
}

TEST_F(FolderHoldTest, PackAllKeepsRowsAndRefusesABusyTable) {
    {
        db::Table a(folder_, "a.db");
        a.open();
        // The block closes the table before the pack, which refuses a folder with an open table.
        for (int k = 1; k <= 50; ++k) a.appendRecord({k, QString::number(k)});
    }
    db::Query q(folder_);
    // SQL names the table without its extension: a here is a.db. Keys 11 to 50 go, leaving the 10
    // rows counted after the pack.
    q.exec("DELETE FROM a WHERE K > 10");
    db::Folder::packAll(folder_);
    db::Table a(folder_, "a.db");
    a.open();
    EXPECT_EQ(a.recordCount(), 10);
    // The table opened for the count is still open here, and that alone makes this second pack
    // fail.
    EXPECT_EQ(codeOf([&] { db::Folder::packAll(folder_); }), db::ErrorCode::TableBusy);
}

TEST(AppendRecordsByName, CopiesByNameAndReportsWhatIsLost) {
    QTemporaryDir from, to;
    db::TableDef old;
    // Kiekis is text here so that one row can hold a value that converts to a number, 12.5, and
    // the other one that does not, abc.
    old.fields = {fieldDef("Kodas", T::Alpha, 5), fieldDef("Pav", T::Alpha, 20), fieldDef("Kiekis", T::Alpha, 10),
                  fieldDef("Gone", T::Integer), fieldDef("Suma", T::Money)};
    old.indexes = {dbtest::primaryIndex({"Kodas"})};
    db::Folder::createTable(from.path(), "t.db", old);
    {
        db::Table t(from.path(), "t.db");
        t.open();
        t.appendRecord({"A1", "short", "12.5", 7, 3.25});
        t.appendRecord({"B2", "a much longer name", "abc", 8, 1.5});
    }
    db::TableDef now;
    // Kiekis becomes a number, Pav shorter, Gone dropped, New added.
    now.fields = {fieldDef("KODAS", T::Alpha, 5), fieldDef("Pav", T::Alpha, 6), fieldDef("Kiekis", T::Number),
                  fieldDef("New", T::Alpha, 3), fieldDef("Suma", T::Money)};
    db::Folder::createTable(to.path(), "t.db", now);

    QList<db::ValueLoss> losses;
    db::Folder::appendRecordsByName(from.path(), "t.db", to.path(), "t.db",
                                    [&](const db::ValueLoss &l) { losses << l; });
    db::Table t(to.path(), "t.db");
    t.open();
    ASSERT_EQ(t.recordCount(), 2);
    // The source field is spelled Kodas, so names are matched without regard to case.
    EXPECT_EQ(t.field("KODAS").asString(), "A1");
    EXPECT_EQ(t.field("Pav").asString(), "short");
    EXPECT_DOUBLE_EQ(t.field("Kiekis").asFloat(), 12.5);
    EXPECT_TRUE(t.field("New").isNull());
    EXPECT_DOUBLE_EQ(t.field("Suma").asFloat(), 3.25);
    t.next();
    EXPECT_EQ(t.field("Pav").asString(), "a much");
    EXPECT_TRUE(t.field("Kiekis").isNull());

    // Both losses come from row B2. The values 7 and 8 of the dropped field Gone are not reported,
    // nor is the empty New.
    ASSERT_EQ(losses.size(), 2);
    EXPECT_EQ(losses[0].key, "B2");
    EXPECT_EQ(losses[0].field, "Pav");
    EXPECT_EQ(losses[0].oldValue, "a much longer name");
    // True marks a value kept in part, here its first 6 characters; false, as for abc below, one
    // that could not be converted and was left null.
    EXPECT_TRUE(losses[0].cut);
    EXPECT_EQ(losses[1].field, "Kiekis");
    EXPECT_EQ(losses[1].oldValue, "abc");
    EXPECT_FALSE(losses[1].cut);
    db::shutdown();
}

// Lines that gain a counter field keep a number each, in their stored order,
// and the next line written goes on from there.
TEST(AppendRecordsByName, NumbersRowsForANewCounterField) {
    QTemporaryDir from, to;
    db::TableDef old;
    old.fields = {fieldDef("Nr", T::Integer), fieldDef("Kodas", T::Alpha, 10)};
    db::Folder::createTable(from.path(), "l.db", old);
    {
        db::Table t(from.path(), "l.db");
        t.open();
        t.appendRecord({7, "K1"});
        t.appendRecord({7, "K2"});
        t.appendRecord({3, "K3"});
    }
    db::TableDef now;
    now.fields = {fieldDef("Nr", T::Integer), fieldDef("ID", T::AutoInc), fieldDef("Kodas", T::Alpha, 15)};
    // Nr alone would clash on the two rows with 7; with the counter the keys become (7,1), (7,2)
    // and (3,3).
    now.indexes = {dbtest::primaryIndex({"Nr", "ID"})};
    db::Folder::createTable(to.path(), "l.db", now);
    db::Folder::appendRecordsByName(from.path(), "l.db", to.path(), "l.db", {});
    {
        db::Table t(to.path(), "l.db");
        t.open();
        // The null leaves the number to the engine. Nr 3 is used again, yet the row gets 4, since
        // the counter runs over the whole table and not within one Nr.
        t.appendRecord({3, QVariant(), "K4"});
    }
    db::Query q(to.path());
    // Sorted by ID because key order would put both rows of Nr 3 first and hide the order in which
    // numbers were given.
    q.exec("SELECT Kodas, ID FROM l ORDER BY ID");
    QStringList got;
    for (; !q.eof(); q.next()) got << q.value(0).toString() + "=" + q.value(1).toString();
    EXPECT_EQ(got, QStringList({"K1=1", "K2=2", "K3=3", "K4=4"}));
    db::shutdown();
}

}  // namespace
