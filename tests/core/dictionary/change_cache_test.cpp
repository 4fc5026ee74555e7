/*
 * Checks that row changes gathered in ChangeCache objects reach the tables together or not at all.
 * A test queues inserts, edits and deletes, naming stored rows by their original key, and hands
 * one or more caches to ChangeCache::apply(). After success a cache is empty; after failure the
 * tables are unchanged and the caches keep their rows, so they can be corrected and applied again.
 * Detail caches also carry a master key, which can change before or after saving. Results are read
 * back with accounts(), which turns a table into short text lines.
 */
#include "core/dictionary/change_cache.h"

#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "support/company_fixture.h"

#include <gtest/gtest.h>

using core::ChangeCache;
using core::RowValues;

namespace {

const QString kSask = QStringLiteral("SASK.DB");

class ChangeCacheTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        resetAccounts();
    }
    // Restores the three known accounts. Emptying comes first because the rows are inserted again
    // with the same keys, which would otherwise collide when a test calls this more than once.
    void resetAccounts() {
        db::Folder::emptyTable(dataFolder(), kSask);
        for (const char *code : {"2411", "2412", "5000"}) addAccount(code, QStringLiteral("Sąskaita ") + code);
    }
    void addAccount(const QString &code, const QString &name) {
        db::Table t(dataFolder(), kSask);
        t.open();
        t.insert();
        t.field("BSASK").setAsString(code);
        t.field("SAPAV").setAsString(name);
        t.field("SATIP").setAsInteger(1);
        t.post();
    }
    // "code=name" in code order.
    QStringList accounts(const QString &table = kSask) {
        QStringList out;
        db::Table t(dataFolder(), table);
        // The first two fields are joined whatever the table. For vkursas.db that gives code and
        // date, such as "9=2015.03.01", so the rate itself is not compared.
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByPos(0).asString() + '=' + t.fieldByPos(1).asString();
        return out;
    }
    // Gives a new, independent cache on each call, so a test can hold several caches over the same
    // table and apply them together.
    ChangeCache sask() { return ChangeCache(dataFolder(), kSask, {QStringLiteral("BSASK")}); }
};

// One row of the table-driven test: edit queues changes on an unused cache, and expected is the
// whole account list after they are applied.
struct EditCase {
    const char *name;
    std::function<void(ChangeCache &)> edit;
    QStringList expected;
};

TEST_F(ChangeCacheTest, AppliesEachKindOfChange) {
    const std::vector<EditCase> cases = {
        {"insert", [](ChangeCache &c) { c.insertRow({{"BSASK", "6000"}, {"SAPAV", "Nauja"}}); },
         {"2411=Sąskaita 2411", "2412=Sąskaita 2412", "5000=Sąskaita 5000", "6000=Nauja"}},
        {"edit", [](ChangeCache &c) { c.editStored({"2412"}, {{"SAPAV", "Pakeista"}}); },
         {"2411=Sąskaita 2411", "2412=Pakeista", "5000=Sąskaita 5000"}},
        {"key edit finds the row by its original key",
         [](ChangeCache &c) {
             // The second call still says 2412 although the pending key is already 2499. Both
             // edits land on the same cached row, giving "2499=Perkelta"; looking it up by the new
             // key would miss it.
             c.editStored({"2412"}, {{"BSASK", "2499"}});
             c.editStored({"2412"}, {{"SAPAV", "Perkelta"}});
         },
         {"2411=Sąskaita 2411", "2499=Perkelta", "5000=Sąskaita 5000"}},
        {"delete", [](ChangeCache &c) { c.deleteStored({"2411"}); },
         {"2412=Sąskaita 2412", "5000=Sąskaita 5000"}},
        {"deleted key inserted again",
         [](ChangeCache &c) {
             // The stored 5000 has to be deleted before the new 5000 is written, or the insert
             // would break the key. The new name shows that the row was really replaced.
             c.deleteStored({"5000"});
             c.insertRow({{"BSASK", "5000"}, {"SAPAV", "Kita"}});
         },
         {"2411=Sąskaita 2411", "2412=Sąskaita 2412", "5000=Kita"}},
        {"an inserted row deleted again leaves nothing",
         [](ChangeCache &c) { c.deleteInserted(c.insertRow({{"BSASK", "7000"}})); },
         {"2411=Sąskaita 2411", "2412=Sąskaita 2412", "5000=Sąskaita 5000"}},
    };
    for (const EditCase &tc : cases) {
        SCOPED_TRACE(tc.name);
        // The previous case has changed the table, so the three starting accounts are put back
        // before the next one runs.
        resetAccounts();
        ChangeCache c = sask();
        tc.edit(c);
        const auto r = ChangeCache::apply({&c});
        ASSERT_TRUE(r.ok) << r.failure.message.toStdString();
        EXPECT_TRUE(c.isEmpty());
        EXPECT_EQ(accounts(), tc.expected);
    }
}

TEST_F(ChangeCacheTest, KeyViolationInTheSecondOfThreeCachesWritesNothingAndKeepsAllCaches) {
    ChangeCache first = sask();
    first.editStored({"2411"}, {{"SAPAV", "Pirmas"}});
    ChangeCache second = sask();
    second.insertRow({{"BSASK", "8000"}, {"SAPAV", "Gera"}});
    // Renaming 2412 to a key already in use makes the second cache fail. By itself the insert of
    // 8000 is valid, so its absence afterwards shows that good changes are undone too.
    second.editStored({"2412"}, {{"BSASK", "5000"}});  // 5000 exists
    ChangeCache third(dataFolder(), QStringLiteral("valiuta.db"), {QStringLiteral("Kodas")});
    third.insertRow({{"Kodas", 77}, {"Pavadinimas", "Litas"}});
    const QStringList before = accounts();
    const QStringList currenciesBefore = accounts(QStringLiteral("valiuta.db"));

    const auto r = ChangeCache::apply({&first, &second, &third});

    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.failure.code, db::ErrorCode::KeyViolation);
    EXPECT_EQ(r.failure.table, kSask);
    // The failure names the row by its original key, 2412, not by the rejected 5000, so the caller
    // can find the cached row to correct.
    EXPECT_EQ(r.failure.row, "2412");
    EXPECT_EQ(accounts(), before);
    EXPECT_EQ(accounts(QStringLiteral("valiuta.db")), currenciesBefore);
    // Row counts match what was queued: one edit, then an insert plus an edit, then one insert.
    // The first cache must keep its row even though its own change was not at fault.
    EXPECT_EQ(first.rows().size(), 1u);
    EXPECT_EQ(second.rows().size(), 2u);
    EXPECT_EQ(third.rows().size(), 1u);

    // Corrected, the same caches save.
    second.editStored({"2412"}, {{"BSASK", "2413"}});
    ASSERT_TRUE(ChangeCache::apply({&first, &second, &third}).ok);
    EXPECT_EQ(accounts(), (QStringList{"2411=Pirmas", "2413=Sąskaita 2412", "5000=Sąskaita 5000", "8000=Gera"}));
    EXPECT_EQ(accounts(QStringLiteral("valiuta.db")).filter("77=").size(), 1);
}

TEST_F(ChangeCacheTest, ExtraWorkFailingRollsBackTheCaches) {
    ChangeCache c = sask();
    c.deleteStored({"2411"});
    // The callback is part of the same unit as the caches. Its DbError must come back as a failed
    // result rather than escape from apply(), and the delete of 2411 must be undone, leaving three
    // accounts.
    const auto r = ChangeCache::apply({&c}, [] {
        throw db::DbError(db::ErrorCode::RequiredField, QStringLiteral("x"));
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(accounts().size(), 3);
    EXPECT_FALSE(c.isEmpty());
}

TEST_F(ChangeCacheTest, RecordLockedByAnotherEditIsReportedAndNothingIsWritten) {
    db::Table other(dataFolder(), kSask);
    other.open();
    ASSERT_TRUE(other.findKey({"5000"}));
    other.edit();  // held by another cursor until cancelled
    ChangeCache c = sask();
    // Queued ahead of the locked row, so a change that could be written is present. Account 2411
    // must still have its old name after the lock on 5000 stops the save.
    c.editStored({"2411"}, {{"SAPAV", "Pirmas"}});
    c.editStored({"5000"}, {{"SAPAV", "Užrakinta"}});
    const auto r = ChangeCache::apply({&c});
    // Cancelled before the checks because a failing ASSERT leaves the test at once, and the lock
    // is no longer needed once apply() has returned.
    other.cancel();
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.failure.code, db::ErrorCode::RecordLocked);
    EXPECT_EQ(r.failure.row, "5000");
    EXPECT_EQ(accounts()[0], "2411=Sąskaita 2411");
    EXPECT_EQ(c.rows().size(), 2u);
}

TEST_F(ChangeCacheTest, DetailRowsFollowTheirMastersNewKey) {
    {
        db::Table t(dataFolder(), QStringLiteral("vkursas.db"));
        t.open();
        // Four rows: codes 1 and 2, each with two dates. Code 2 is the control that must stay put
        // when master 1 gets another key.
        for (int code : {1, 2})
            for (const char *d : {"2015.01.05", "2015.02.01"}) {
                t.insert();
                t.field("Kodas").setAsInteger(code);
                t.field("Data").setAsString(d);
                t.field("Kursas").setAsFloat(code * 2);
                t.post();
            }
    }
    ChangeCache rates(dataFolder(), QStringLiteral("vkursas.db"), {"Kodas", "Data"});
    rates.setMaster({"Kodas"}, {1});
    // Kodas is left out on purpose: a detail row takes it from the master key, so this row is
    // saved under 9 after the rekey.
    rates.insertRow({{"Data", QDate(2015, 3, 1)}, {"Kursas", 4.0}});
    rates.editStored({1, QDate(2015, 1, 5)}, {{"Kursas", 3.0}});
    // Moves all of master 1's rows, not just the cached ones. The stored row of 2015.02.01 was
    // never edited, yet it must end up under 9 with the edited and the inserted row.
    rates.rekeyMaster({9});
    EXPECT_FALSE(rates.isEmpty());
    ASSERT_TRUE(ChangeCache::apply({&rates}).ok);
    EXPECT_EQ(accounts(QStringLiteral("vkursas.db")),
              (QStringList{"2=2015.01.05", "2=2015.02.01", "9=2015.01.05", "9=2015.02.01", "9=2015.03.01"}));
    EXPECT_TRUE(rates.isEmpty());
}

// A new master first proposed under another master's key takes none of that
// master's stored rows when its key is edited.
TEST_F(ChangeCacheTest, ANewMasterTakesNoStoredRowsOfTheKeyFirstProposed) {
    {
        db::Table t(dataFolder(), QStringLiteral("vkursas.db"));
        t.open();
        for (const char *d : {"2015.01.05", "2015.02.01"}) {
            t.insert();
            t.field("Kodas").setAsInteger(1);
            t.field("Data").setAsString(d);
            t.field("Kursas").setAsFloat(2);
            t.post();
        }
    }
    ChangeCache rates(dataFolder(), QStringLiteral("vkursas.db"), {"Kodas", "Data"});
    // Same key as the stored rows above, but setNewMaster lays no claim to them. With setMaster
    // the rekey to 9 would carry both stored dates along.
    rates.setNewMaster({"Kodas"}, {1});
    rates.insertRow({{"Data", QDate(2015, 3, 1)}, {"Kursas", 4.0}});
    // Only the inserted row of 2015.03.01 follows to 9; the two rows stored under 1 belong to
    // someone else and stay.
    rates.rekeyMaster({9});
    ASSERT_TRUE(ChangeCache::apply({&rates}).ok);
    EXPECT_EQ(accounts(QStringLiteral("vkursas.db")), (QStringList{"1=2015.01.05", "1=2015.02.01", "9=2015.03.01"}));
    // Once saved it is a stored master: a later key edit moves its rows.
    rates.rekeyMaster({8});
    ASSERT_TRUE(ChangeCache::apply({&rates}).ok);
    EXPECT_EQ(accounts(QStringLiteral("vkursas.db")), (QStringList{"1=2015.01.05", "1=2015.02.01", "8=2015.03.01"}));
}

TEST_F(ChangeCacheTest, AutoIncrementValuesAreReadBack) {
    ChangeCache c(dataFolder(), QStringLiteral("bh1.db"), {QStringLiteral("Bh1Nr")});
    // Bh1Nr is the key but is not supplied, as the table assigns it during apply().
    c.insertRow({{"Dtip", 1}, {"Dnum", 10}});
    c.insertRow({{"Dtip", 1}, {"Dnum", 11}});
    ASSERT_TRUE(ChangeCache::apply({&c}).ok);
    ASSERT_EQ(c.insertedAutoValues().size(), 2u);
    // The values are listed in insert order, so the second is one more than the first. The
    // starting number is not fixed here; it only has to be above zero.
    const qint64 a = c.insertedAutoValues()[0].value("Bh1Nr").toLongLong();
    const qint64 b = c.insertedAutoValues()[1].value("Bh1Nr").toLongLong();
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
}

}  // namespace
