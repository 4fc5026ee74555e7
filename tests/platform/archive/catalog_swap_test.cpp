/*
 * Replaces all the tables of one folder with those of a snapshot file taken from another, and
 * checks what holds before, during and after. The tests share a fixture: a folder with one table,
 * a second folder with two, and a snapshot of the second. The successful replacements run under a
 * hold on the target folder, and the hold must end before the tables are opened again to read the
 * result. Spoiled snapshots and calls inside a transaction have to be refused, with the rows
 * already there kept.
 */
#include "platform/db/db_test_util.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

using dbtest::codeOf;

db::TableDef keyedDef() {
    db::TableDef def;
    def.fields << dbtest::fieldDef("Kodas", db::FieldType::Integer)
               << dbtest::fieldDef("Pav", db::FieldType::Alpha, 20);
    // The third argument makes ByPav ignore case, which a later search for P6 relies on to find
    // the stored p6.
    def.indexes << dbtest::primaryIndex({"Kodas"}) << dbtest::secondaryIndex("ByPav", {"Pav"}, true);
    return def;
}

// Creates the table only when it is missing, so a second call adds to the rows already there: 9
// stored first and then {10} leaves 9 and 10.
void fill(const QString &folder, const QString &table, const QList<int> &codes) {
    if (!db::Folder::tableExists(folder, table))
        db::Folder::createTable(folder, table, keyedDef());
    db::Table t(folder, table);
    t.open();
    for (int c : codes)
        t.appendRecord({c, QStringLiteral("p%1").arg(c)});
}

// Opens a handle of its own, so it reads what is stored now. It cannot be used on a table that is
// held, because opening one fails with TableBusy.
QStringList codes(const QString &folder, const QString &table) {
    db::Table t(folder, table);
    t.open();
    return dbtest::walkAll(t, "Kodas");
}

void rawSql(const QString &file, const char *sql) {
    sqlite3 *c = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &c), SQLITE_OK);
    char *err = nullptr;
    // On success err stays null, hence the guard before it is streamed; sqlite3_free accepts null.
    EXPECT_EQ(sqlite3_exec(c, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(c);
}

class CatalogSwapTest : public dbtest::DbTest {
protected:
    QString data, other, snap;
    void SetUp() override {
        DbTest::SetUp();
        data = subFolder("data");
        other = subFolder("other");
        fill(data, "Prekes.db", {1, 2, 3});
        fill(other, "Prekes.db", {9});
        fill(other, "Naujas.db", {5, 6});
        snap = folder + "/snap.sqlite";
        // Taken once both tables are filled, so the snapshot carries Prekes with 9 and Naujas with
        // 5 and 6.
        db::Folder::snapshot(other, snap);
    }
};

TEST_F(CatalogSwapTest, ReplacedCatalogHoldsTheOtherTablesAndIndexes) {
    {
        // The block ends the hold before codes() opens the tables below.
        db::FolderHold hold(data);
        db::Folder::replaceCatalog(data, snap);
    }
    EXPECT_EQ(codes(data, "Prekes.db"), QStringList{"9"});
    EXPECT_EQ(codes(data, "naujas.db"), (QStringList{"5", "6"}));
    EXPECT_EQ(db::Folder::tableDef(data, "naujas").indexes.size(), 2);
    db::Table t(data, "Naujas.db");
    t.open();
    t.setIndex("ByPav");
    EXPECT_TRUE(t.findKey({"P6"}));
    // Writing goes on in the replaced catalog.
    fill(data, "Prekes.db", {10});
    EXPECT_EQ(codes(data, "Prekes.db"), (QStringList{"9", "10"}));
}

TEST_F(CatalogSwapTest, HoldKeepsOtherOpensOutButLetsOwnChangesThrough) {
    {
        db::Table open(data, "Prekes.db");
        // An open handle makes the constructor of the hold throw. The block then lets the handle
        // go, so the hold taken after it succeeds.
        open.open();
        try {
            db::FolderHold hold(data);
            ADD_FAILURE() << "held while open";
        } catch (const db::BusyTableError &e) {
            EXPECT_EQ(e.table(), "Prekes.db");
            EXPECT_EQ(e.code(), db::ErrorCode::TableBusy);
        }
    }
    db::FolderHold hold(data);
    EXPECT_EQ(hold.tables(), QStringList{"Prekes.db"});
    EXPECT_TRUE(db::Folder::isTableBusy(data, "Prekes.db"));
    db::Table t(data, "Prekes.db");
    EXPECT_EQ(codeOf([&] { t.open(); }), db::ErrorCode::TableBusy);
    {
        // Copying into the held folder is allowed to the holder, both over the existing Prekes.db
        // and as the new Naujas.db.
        db::Transaction tx;
        db::Folder::copyTable(other, "Prekes.db", data);
        db::Folder::copyTable(other, "Naujas.db", data);
        tx.commit();
    }
    EXPECT_EQ(codes(other, "Prekes.db"), QStringList{"9"});
    // Tables made while held are the holder's to finish; the old one stays held.
    EXPECT_EQ(codeOf([&] { t.open(); }), db::ErrorCode::TableBusy);
}

TEST_F(CatalogSwapTest, HoldEndsWithItsObject) {
    { db::FolderHold hold(data); }
    EXPECT_FALSE(db::Folder::isTableBusy(data, "Prekes.db"));
    EXPECT_EQ(codes(data, "Prekes.db"), (QStringList{"1", "2", "3"}));
}

TEST_F(CatalogSwapTest, UnsoundCatalogsRefusedAndNothingChanged) {
    // Each case damages a fresh copy of the good snapshot in one way, so a refusal can be traced
    // to that damage alone.
    struct Case {
        const char *what;
        std::function<void(const QString &file)> spoil;
    } cases[] = {
        {"missing", [](const QString &f) { QFile::remove(f); }},
        {"not a database",
         [](const QString &f) {
             QFile x(f);
             x.open(QIODevice::WriteOnly | QIODevice::Truncate);
             x.write("Paradox table, not ours");
         }},
        {"cut short", [](const QString &f) { QFile::resize(f, QFileInfo(f).size() / 2); }},
        {"a view", [](const QString &f) { rawSql(f, "CREATE VIEW v AS SELECT 1"); }},
        {"a trigger",
         [](const QString &f) {
             // Were this let through, the first row appended to prekes would empty naujas.
             rawSql(f, "CREATE TRIGGER tr AFTER INSERT ON prekes BEGIN DELETE FROM naujas; END");
         }},
        {"a table the engine does not list", [](const QString &f) { rawSql(f, "CREATE TABLE stray(x)"); }},
        {"a listed table missing", [](const QString &f) { rawSql(f, "DROP TABLE naujas"); }},
        {"no engine tables", [](const QString &f) { rawSql(f, "DROP TABLE _tv_tables"); }},
    };
    for (const Case &c : cases) {
        const QString file = folder + "/bad.sqlite";
        // QFile::copy does not overwrite, so the file left by the previous case has to go first.
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(snap, file));
        c.spoil(file);
        EXPECT_EQ(codeOf([&] { db::Folder::checkCatalogFile(file); }), db::ErrorCode::IoError) << c.what;
        // Declared inside the loop, so every round takes the hold anew and none is left when
        // codes() opens the table afterwards.
        db::FolderHold hold(data);
        EXPECT_NE(codeOf([&] { db::Folder::replaceCatalog(data, file); }), db::ErrorCode::None) << c.what;
        // The lighter check of a file of our own refuses the same.
        EXPECT_NE(codeOf([&] { db::replaceCatalogWithOwnCopy(data, file); }), db::ErrorCode::None) << c.what;
        EXPECT_EQ(db::Folder::listTables(data), QStringList{"Prekes.db"}) << c.what;
    }
    EXPECT_EQ(codes(data, "Prekes.db"), (QStringList{"1", "2", "3"}));
    // The unspoiled source passes the same check, which shows that the refusals came from the
    // damage.
    EXPECT_EQ(codeOf([&] { db::Folder::checkCatalogFile(snap); }), db::ErrorCode::None);
}

TEST_F(CatalogSwapTest, OwnCopyReplacesLikeARestore) {
    {
        db::FolderHold hold(data);
        db::replaceCatalogWithOwnCopy(data, snap);
    }
    EXPECT_EQ(codes(data, "Prekes.db"), QStringList{"9"});
    EXPECT_EQ(codes(data, "naujas.db"), (QStringList{"5", "6"}));
    // No hold is in force any more, yet the error is NotAllowed: the open transaction alone is
    // reason enough.
    db::Transaction tx;
    EXPECT_EQ(codeOf([&] { db::replaceCatalogWithOwnCopy(data, snap); }), db::ErrorCode::NotAllowed);
}

TEST_F(CatalogSwapTest, NotInsideATransaction) {
    db::Transaction tx;
    EXPECT_EQ(codeOf([&] { db::Folder::replaceCatalog(data, snap); }), db::ErrorCode::NotAllowed);
}

}  // namespace
