// The scratch folder: commits without syncing, a damaged catalog put aside.
#include "db_test_util.h"

#include "platform/db/db_internal.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QFile>

using namespace dbtest;
using db::detail::Session;

namespace {

class ScratchFolder : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        data = subFolder("data");
        work = subFolder("work");
        db::setTestDurability(false);  // the program's own settings
    }
    void TearDown() override {
        db::setScratchFolder(QString());
        db::setTestDurability(true);
        DbTest::TearDown();
    }
    static void makeTable(const QString &f) {
        db::TableDef def;
        def.fields = {fieldDef("Kodas", db::FieldType::Alpha, 10)};
        db::Folder::createTable(f, "buf", def);
    }
    static QString setting(const QString &f, const char *pragma) {
        db::Query q(f);  // attaches it
        const QString alias = Session::get().aliasOf(f);
        q.exec("PRAGMA \"" + alias + "\"." + pragma);
        return q.value(0).toString();
    }
    static int rows(const QString &f) {
        db::Table t(f, "buf");
        t.open();
        return t.recordCount();
    }
    QString data, work;
};

TEST_F(ScratchFolder, CommitsThereAreNotSyncedButKeepTheirJournal) {
    db::setScratchFolder(work);
    makeTable(work);
    makeTable(data);
    EXPECT_EQ(setting(work, "synchronous"), "0");
    EXPECT_EQ(setting(work, "journal_mode"), "delete");
    EXPECT_EQ(setting(data, "synchronous"), "2");
    EXPECT_EQ(setting(data, "journal_mode"), "delete");

    // Another folder takes its place: the first is synced again.
    db::setScratchFolder(data);
    EXPECT_EQ(setting(work, "synchronous"), "2");
    EXPECT_EQ(setting(data, "synchronous"), "0");
}

TEST_F(ScratchFolder, ATransactionOverBothFoldersCommitsBothOrNeither) {
    db::setScratchFolder(work);
    makeTable(work);
    makeTable(data);
    db::Table w(work, "buf"), d(data, "buf");
    w.open();
    d.open();
    {
        db::Transaction tx;
        w.appendRecord({"A"});
        d.appendRecord({"A"});
        // Left without a commit: rolled back.
    }
    EXPECT_EQ(rows(work), 0);
    EXPECT_EQ(rows(data), 0);
    {
        db::Transaction tx;
        w.appendRecord({"B"});
        d.appendRecord({"B"});
        tx.commit();
    }
    EXPECT_EQ(rows(work), 1);
    EXPECT_EQ(rows(data), 1);
}

// After a power loss an unsynced catalog may be anything: the folder starts
// again with an empty one instead of failing at every use. A sound one keeps
// its tables, and only the scratch folder is ever replaced.
TEST_F(ScratchFolder, ADamagedCatalogIsPutAsideSoundOnesKept) {
    makeTable(work);
    makeTable(data);
    db::shutdown();
    const QString file = work + "/tarvel.sqlite";
    struct Case {
        const char *what;
        std::function<void()> damage;
        bool replaced;
    };
    QByteArray sound;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sound = f.readAll();
    }
    auto write = [&](const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const Case cases[] = {
        {"sound", [&] { write(sound); }, false},
        {"not a catalog", [&] { write(QByteArray(8192, 'x')); }, true},
        {"pages garbled", [&] {
             QByteArray b = sound;
             for (int i = 4096; i < b.size(); ++i)
                 b[i] = char(i * 7);
             write(b);
         }, true},
    };
    auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const Case &c : cases) {
        QFile::remove(file + ".damaged");
        c.damage();
        const QByteArray before = bytes(file);
        if (c.replaced) {  // what the program met before
            EXPECT_NE(codeOf([&] { makeTable(work); }), db::ErrorCode::None) << c.what;
            db::shutdown();
        }
        db::setScratchFolder(work);
        // Put aside whole, not deleted.
        EXPECT_EQ(bytes(file + ".damaged"), c.replaced ? before : QByteArray()) << c.what;
        EXPECT_EQ(db::Folder::tableExists(work, "buf"), !c.replaced) << c.what;
        if (c.replaced)
            makeTable(work);
        EXPECT_EQ(rows(work), 0) << c.what;
        EXPECT_TRUE(db::Folder::tableExists(data, "buf")) << c.what;
        db::shutdown();
        db::setScratchFolder(QString());
    }
    // A damaged catalog of another folder is left for its owner to see.
    write(QByteArray(8192, 'x'));
    db::setScratchFolder(data);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_NE(codeOf([&] { makeTable(work); }), db::ErrorCode::None);
}

}  // namespace
