// The batched saves of a long run, each document a header and two lines: a
// document that fails after its header rolls back alone; a batch whose
// commit meets another station's read of the catalog is rolled back whole
// and its documents formed again one at a time (the one that fails alone
// listed, the others kept once); a batch without savepoints is formed again
// with them; nothing is ever half-written.
#include "documents/batched_saves.h"

#include "support/company_session.h"
#include "support/other_station.h"
#include "support/table_rows.h"

#include "platform/db/db_types.h"
#include "platform/db/folder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

namespace {

class BatchedSavesTest : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        for (const char *t : {"pard1.db", "pard2.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    }

    // What the run saw: "kept n" and "refused n: why", in the order reported.
    QStringList reports;
    std::map<int, int> formings;  // times each document was formed
    std::set<int> failing;        // documents that fail after their header, every time
    std::set<int> failingAlone;   // documents that fail when formed a second time

    // Document n: its header, then its two lines.
    void save(documents::BatchedSaves &b, int n, documents::BatchedSaves::Again again = documents::BatchedSaves::Again::Yes) {
        b.save(
            [this, n] {
                const int time = ++formings[n];
                testsupport::InsertRow(dataFolder(), QStringLiteral("pard1.db"), {{"FaktNr", n}, {"TpKodas", 1}});
                if (failing.count(n) || (time > 1 && failingAlone.count(n))) throw std::runtime_error("sugedo");
                for (int line = 1; line <= 2; ++line)
                    testsupport::InsertRow(dataFolder(), QStringLiteral("pard2.db"),
                                           {{"FaktNr", n}, {"EilNr", line}, {"PrKodas", 10}});
            },
            [this, n] { reports << QStringLiteral("kept %1").arg(n); },
            [this, n](const QString &why, bool) { reports << QStringLiteral("refused %1: %2").arg(n).arg(why); }, again);
    }
    // Each stored document as "n:lines"; a header without both lines is half-written.
    QStringList stored() {
        QStringList out;
        for (const testsupport::StoredRow &h : testsupport::ReadRows(dataFolder(), QStringLiteral("pard1.db"))) {
            const qint64 n = h.integer(QStringLiteral("FaktNr"));
            out << QStringLiteral("%1:%2").arg(n).arg(testsupport::ReadKeyRows(dataFolder(), "pard2.db", {}, {n}).size());
        }
        return out;
    }
};

TEST_F(BatchedSavesTest, AFailingDocumentRollsBackAloneAndTheReportsKeepTheirOrder) {
    failing = {2};
    documents::BatchedSaves b(3);
    for (int n = 1; n <= 4; ++n) {
        if (n == 3) b.after([this] { reports << QStringLiteral("refused before 3"); });
        save(b, n);
        // Reported only once the batch of three is committed.
        if (n < 3) EXPECT_TRUE(reports.isEmpty());
    }
    b.commit();
    EXPECT_EQ(reports, (QStringList{"kept 1", "refused 2: sugedo", "refused before 3", "kept 3", "kept 4"}));
    EXPECT_EQ(stored(), (QStringList{"1:2", "3:2", "4:2"}));
}

// The fault: the batch's commit meets another station's read and gives up.
// The batch rolls back whole and each document is formed again alone: the
// one that fails alone is listed, the others kept once, nothing half-written.
TEST_F(BatchedSavesTest, AFailedCommitFormsTheBatchAgainOneDocumentAtATime) {
    failingAlone = {3};
    testsupport::OtherStation other(dataFolder());
    other.failNextCommit();
    documents::BatchedSaves b(10);
    int rolledBack = 0, beforeCommit = 0;
    b.setRolledBack([&] { ++rolledBack; });
    b.setBeforeCommit([&] { ++beforeCommit; });
    for (int n = 1; n <= 4; ++n) save(b, n);
    ASSERT_TRUE(other.read());
    b.commit();
    EXPECT_EQ(other.givenUp(), 1);
    EXPECT_EQ(rolledBack, 1);
    EXPECT_EQ(beforeCommit, 1 + 3);  // the lost batch's, then each kept document's own
    EXPECT_EQ(reports, (QStringList{"kept 1", "kept 2", "refused 3: sugedo", "kept 4"}));
    EXPECT_EQ(formings, (std::map<int, int>{{1, 2}, {2, 2}, {3, 2}, {4, 2}}));
    EXPECT_EQ(stored(), (QStringList{"1:2", "2:2", "4:2"}));
}

// A document that cannot be formed again is refused with the failure of its batch.
TEST_F(BatchedSavesTest, AFailedCommitRefusesADocumentFormedOnce) {
    testsupport::OtherStation other(dataFolder());
    other.failNextCommit();
    documents::BatchedSaves b(10);
    b.setReasonText([](const std::exception &e) {
        const auto *d = dynamic_cast<const db::DbError *>(&e);
        return d && d->code() == db::ErrorCode::TableBusy ? QStringLiteral("užimta") : QString::fromUtf8(e.what());
    });
    save(b, 1);
    save(b, 2, documents::BatchedSaves::Again::Once);
    ASSERT_TRUE(other.read());
    b.commit();
    EXPECT_EQ(reports, (QStringList{"kept 1", "refused 2: užimta"}));
    EXPECT_EQ(stored(), QStringList{"1:2"});
}

// Without a savepoint each, a document that fails after writing takes its
// batch with it; the batch is formed again with savepoints, the failing
// document alone refused, and the next batch goes without them again.
TEST_F(BatchedSavesTest, ABatchWithoutSavepointsIsFormedAgainWithThem) {
    failing = {3};
    documents::BatchedSaves b(4);
    b.setSavepoints(false);
    int rolledBack = 0;
    QList<bool> each;
    b.setRolledBack([&] { ++rolledBack; });
    for (int n = 1; n <= 6; ++n) {
        save(b, n);
        each << b.savepointEach();
    }
    b.commit();
    EXPECT_EQ(rolledBack, 1);
    EXPECT_EQ(each, (QList<bool>{false, false, true, true, false, false}));
    EXPECT_EQ(reports, (QStringList{"kept 1", "kept 2", "refused 3: sugedo", "kept 4", "kept 5", "kept 6"}));
    EXPECT_EQ(formings, (std::map<int, int>{{1, 2}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 1}}));
    EXPECT_EQ(stored(), (QStringList{"1:2", "2:2", "4:2", "5:2", "6:2"}));
}

// A batch never committed leaves nothing and reports nothing.
TEST_F(BatchedSavesTest, ABatchLeftOpenIsRolledBack) {
    {
        documents::BatchedSaves b(10);
        save(b, 1);
        save(b, 2);
    }
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(stored().isEmpty());
}

}  // namespace
