/*
 * Checks how accounting periods are saved, read back, deleted by code, expanded in a period edit
 * and copied into a work table. Each test starts from an emptied PERIODAI.DB, writes through
 * savePeriods where it needs rows, and compares what readPeriods returns. A row is a code, a start
 * date and an end date, all held as text. The scripted prompter collects the messages that a
 * refused save shows.
 */
#include "core/dates.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ledger/periods.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ledger::PeriodRow;

class Periods : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        db::Folder::emptyTable(dataFolder(), QStringLiteral("PERIODAI.DB"));
        prompts_ = std::make_unique<core::ScopedPrompter>(&prompter_);
    }
    void TearDown() override {
        // The scope holds a pointer to prompter_, so it ends here, before the base fixture is
        // taken down and before the members are destroyed.
        prompts_.reset();
        CompanyFixture::TearDown();
    }
    QList<PeriodRow> stored() { return ledger::readPeriods(dataFolder()); }

    core::ScriptedPrompter prompter_;
    std::unique_ptr<core::ScopedPrompter> prompts_;
};

TEST_F(Periods, SavedCodeIsExpandedInAPeriodEdit) {
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"2024", "2024.01.01", "2024.12.31"}}));
    EXPECT_EQ(stored(), (QList<PeriodRow>{{"2024", "2024.01.01", "2024.12.31"}}));

    // NormalizePeriodEdit gets no folder argument, so the session must point at the test's folder
    // for the code "2024" to be found. The old value is put back before the checks, so a failing
    // one cannot leave the session changed.
    const QString previous = core::session().dataFolder;
    core::session().dataFolder = dataFolder();
    QString period = QStringLiteral("2024"), from, to;
    core::NormalizePeriodEdit(&period, &from, &to);
    core::session().dataFolder = previous;
    // The edit's own text changes from the code to the full range, besides the two separate dates
    // being filled.
    EXPECT_EQ(period, QStringLiteral("2024.01.01-2024.12.31"));
    EXPECT_EQ(from, QStringLiteral("2024.01.01"));
    EXPECT_EQ(to, QStringLiteral("2024.12.31"));
}

TEST_F(Periods, SaveWritesTypedRowsAndSkipsBlankOnes) {
    struct Case {
        const char *name;
        QList<PeriodRow> typed;
        QList<PeriodRow> expected;
    };
    // One filled field is enough to keep a row, so a lone end date is stored, while a code of only
    // a space counts as blank. Codes are cut to four characters: "2024K1" becomes "2024". The
    // order of start and end is not checked.
    const Case cases[] = {
        {"only an end date", {{"", "", "2024.06.30"}}, {{"", "", "2024.06.30"}}},
        {"six-character code keeps four", {{"2024K1", "2024.01.01", "2024.03.31"}}, {{"2024", "2024.01.01", "2024.03.31"}}},
        {"blank rows skipped", {{"", "", ""}, {"K2", "2024.04.01", "2024.06.30"}, {" ", "", ""}}, {{"K2", "2024.04.01", "2024.06.30"}}},
        {"start after end stored as typed", {{"X", "2024.12.31", "2024.01.01"}}, {{"X", "2024.12.31", "2024.01.01"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every save replaces the whole table, so the cases need no clearing between them.
        ASSERT_TRUE(ledger::savePeriods(dataFolder(), c.typed));
        EXPECT_EQ(stored(), c.expected);
    }
}

TEST_F(Periods, SaveReplacesEveryPeriod) {
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"A", "2024.01.01", "2024.01.31"}, {"B", "2024.02.01", "2024.02.29"}}));
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"C", "2025.01.01", "2025.12.31"}}));
    EXPECT_EQ(stored(), (QList<PeriodRow>{{"C", "2025.01.01", "2025.12.31"}}));
}

// The bad date sits in the second row, after a valid one, so the test also shows that no part of
// the list is written when a later row fails. 2024.02.30 has the right form but is no calendar
// day, and is refused like "abc".
TEST_F(Periods, UnreadableDateWritesNothing) {
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"OLD", "2023.01.01", "2023.12.31"}}));
    for (const char *bad : {"2024.13.01", "2024.02.30", "abc"}) {
        SCOPED_TRACE(bad);
        // Cleared for each date, so that the count of one below covers this save alone.
        prompter_.asked.clear();
        EXPECT_FALSE(ledger::savePeriods(dataFolder(), {{"NEW", "2024.01.01", "2024.12.31"}, {"Z", bad, "2024.12.31"}}));
        EXPECT_EQ(stored(), (QList<PeriodRow>{{"OLD", "2023.01.01", "2023.12.31"}}));
        ASSERT_EQ(prompter_.texts().size(), 1);
        EXPECT_EQ(prompter_.texts().first(), QStringLiteral("Klaidinga data: ") + QString::fromLatin1(bad));
    }
}

TEST_F(Periods, DuplicateCodesAreKeptAndDeletedTogether) {
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"A", "2024.01.01", "2024.01.31"},
                                                   {"B", "2024.02.01", "2024.02.29"},
                                                   {"A", "2025.01.01", "2025.01.31"}}));
    EXPECT_EQ(stored().size(), 3);
    // The result is the number of rows removed: two for the repeated code, then zero once none are
    // left.
    EXPECT_EQ(ledger::deletePeriodCode(dataFolder(), QStringLiteral("A")), 2);
    EXPECT_EQ(stored(), (QList<PeriodRow>{{"B", "2024.02.01", "2024.02.29"}}));
    EXPECT_EQ(ledger::deletePeriodCode(dataFolder(), QStringLiteral("A")), 0);
    // Rows without a code go together too.
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"", "", "2024.06.30"}, {"", "", "2024.12.31"}, {"B", "2024.02.01", "2024.02.29"}}));
    // A null string selects the rows stored with an empty code and leaves "B" alone.
    EXPECT_EQ(ledger::deletePeriodCode(dataFolder(), QString()), 2);
    EXPECT_EQ(stored(), (QList<PeriodRow>{{"B", "2024.02.01", "2024.02.29"}}));
}

TEST_F(Periods, WorkCopyIsPerWindowInTheWorkFolder) {
    QTemporaryDir work;
    ASSERT_TRUE(ledger::savePeriods(dataFolder(), {{"2024", "2024.01.01", "2024.12.31"}}));
    QString first, second;
    {
        ledger::PeriodWorkCopy a(dataFolder(), work.path());
        ledger::PeriodWorkCopy b(dataFolder(), work.path());
        // The names are kept outside the block because the checks after it need them once both
        // copies are gone.
        first = a.table();
        second = b.table();
        // Both copies are alive at once on the same work folder, so equal names would make two
        // windows share one table.
        EXPECT_NE(first, second);
        EXPECT_TRUE(db::Folder::tableExists(work.path(), first));
        EXPECT_FALSE(db::Folder::tableExists(dataFolder(), first));
        // The work table holds the period as plain text: code, start and end in Lauk1 to Lauk3.
        const auto t = testsupport::FirstRow(work.path(), first);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->text("Lauk1"), QStringLiteral("2024"));
        EXPECT_EQ(t->text("Lauk2"), QStringLiteral("2024.01.01"));
        EXPECT_EQ(t->text("Lauk3"), QStringLiteral("2024.12.31"));
    }
    // Leaving the block destroys the copies, and each takes its table with it.
    EXPECT_FALSE(db::Folder::tableExists(work.path(), first));
    EXPECT_FALSE(db::Folder::tableExists(work.path(), second));
}

// SetUp has emptied the periods, so the single row does not come from stored data.
TEST_F(Periods, EmptyTableGivesOneEmptyWorkRow) {
    QTemporaryDir work;
    ledger::PeriodWorkCopy copy(dataFolder(), work.path());
    EXPECT_EQ(testsupport::RowCount(work.path(), copy.table()), 1);
}

}  // namespace
