/*
 * Rebuilds the indexes of a test company's tables and checks what is left in each outcome:
 * refused, finished, cancelled, failed, or finished with one index rejected. indexesOf records the
 * index names before the call and again after it, so a test can tell that nothing was lost.
 * Messages go to a scripted prompter installed for the length of each test, and StopAt interrupts
 * a rebuild part way through its progress calls.
 */
#include "core/prompter.h"
#include "maintenance/index_rebuild.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QMap>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testsupport::CompanyFixture;

// Every table's index names, to compare before and after.
QMap<QString, QStringList> indexesOf(const QString &folder) {
    QMap<QString, QStringList> out;
    for (const QString &t : db::Folder::listTables(folder, "*")) {
        QStringList names;
        for (const db::IndexDef &i : db::Folder::tableDef(folder, t).indexes) names << i.name;
        out.insert(t, names);
    }
    return out;
}

class RebuildCommandTest : public CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter_);
        maintenance::setBusyTableCheckOff(false);
    }
    void TearDown() override {
        // Let go before the base teardown and while prompter_, whose address it was given, still
        // exists; declaring scoped_ after prompter_ gives the same order on destruction.
        scoped_.reset();
        CompanyFixture::TearDown();
    }
    core::ScriptedPrompter prompter_;
    std::unique_ptr<core::ScopedPrompter> scoped_;
};

// Cancels when the given table's indexes are being made, or throws there.
class StopAt : public maintenance::RebuildProgress {
public:
    StopAt(const QString &table, bool fail) : table_(table), fail_(fail) {}
    void step(const QString &text) override {
        // The whole text is compared, so for "prekes.db" the stop comes at "Kuriame indeksus
        // failui prekes.db..."; a reworded message would let the rebuild run on past it.
        // Cancelling just sets a flag that the rebuild reads through cancelRequested, while the
        // throw leaves step at once.
        if (text == "Kuriame indeksus failui " + table_ + "...") {
            if (fail_) throw std::runtime_error("injected");
            cancel_ = true;
        }
    }
    bool cancelRequested() override { return cancel_; }
    void finished() override { ++finished_; }
    void failed() override { ++failed_; }
    int finished_ = 0;
    int failed_ = 0;

private:
    QString table_;
    bool fail_;
    bool cancel_ = false;
};

TEST_F(RebuildCommandTest, RefusesWhileAChildWindowIsOpen) {
    const auto before = indexesOf(dataFolder());
    EXPECT_FALSE(maintenance::RunIndexRebuildCommand(dataFolder(), true));
    EXPECT_EQ(prompter_.texts(),
              QStringList{"Prieš indeksų atkūrimą uždarykite visus langus !"});
    EXPECT_EQ(prompter_.asked.front().window, core::PromptWindow::CodedMessage);
    EXPECT_EQ(indexesOf(dataFolder()), before);
}

TEST_F(RebuildCommandTest, ABlankFirstRecordOfTheGoodsIsGoneAfterTheRebuild) {
    // A goods table whose first field may be blank, as old data had it.
    db::TableDef def = db::Folder::tableDef(dataFolder(), "prekes.db");
    def.fields[0].required = false;
    db::Folder::restructure(dataFolder(), "prekes.db", def);
    testsupport::InsertRows(dataFolder(), "prekes.db",
                            {{{"PrKodas", 5}, {"PrPav", "Prekė"}}, {{"PrPav", "Tuščia"}}});
    // Taken after the restructure, so it holds the names the rebuild finds. Of the two rows
    // inserted, the one without PrKodas must go, leaving a count of 1.
    const auto before = indexesOf(dataFolder());
    EXPECT_TRUE(maintenance::RunIndexRebuildCommand(dataFolder(), false));
    // Missing tables (Kainos.db) pass without a word.
    EXPECT_EQ(prompter_.texts(), QStringList{"Indeksų atkūrimas baigtas..."});
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "prekes.db"), 1);
    const std::optional<testsupport::StoredRow> first = testsupport::FirstRow(dataFolder(), "prekes.db");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->text("PrPav"), "Prekė");
    EXPECT_EQ(indexesOf(dataFolder()).value("prekes.db"), before.value("prekes.db"));
}

TEST_F(RebuildCommandTest, ACancelHalfWayLeavesEveryIndexAsItWas) {
    const auto before = indexesOf(dataFolder());
    // With no index to lose, the comparison below would prove nothing for this table.
    ASSERT_FALSE(before.value("param.db").isEmpty());
    StopAt progress("prekes.db", false);
    EXPECT_FALSE(maintenance::RebuildIndexes(dataFolder(), nullptr, &progress));
    EXPECT_EQ(indexesOf(dataFolder()), before);
    // A cancel still ends in finished(); an error calls failed() instead, as the next test shows.
    EXPECT_EQ(progress.finished_, 1);
    // Nothing stays held: the tables open again.
    EXPECT_NO_THROW({ testsupport::HeldTable t(dataFolder(), "param.db"); });
}

TEST_F(RebuildCommandTest, AnErrorLeavesEveryIndexAndTheWindowStays) {
    const auto before = indexesOf(dataFolder());
    StopAt progress("prekes.db", true);
    EXPECT_THROW(maintenance::RebuildIndexes(dataFolder(), nullptr, &progress), std::runtime_error);
    EXPECT_EQ(indexesOf(dataFolder()), before);
    EXPECT_EQ(progress.failed_, 1);
    EXPECT_EQ(progress.finished_, 0);
}

TEST_F(RebuildCommandTest, ARefusedIndexIsReportedAndTheOthersAreBuilt) {
    // Two equal keys: the primary index of param.db cannot be unique.
    db::Folder::dropAllIndexes(dataFolder(), "param.db");
    // The indexes are dropped first because a unique key would refuse the second 900. The rebuild
    // then meets the duplicates itself: one message, param.db left without indexes, yet the result
    // is true and pastmok.db has its two.
    testsupport::AppendValueRows(dataFolder(), "param.db", {{900, "a"}, {900, "b"}});
    EXPECT_TRUE(maintenance::RebuildIndexes(dataFolder(), nullptr));
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().front().startsWith("Negaliu sukurti failo \"param.db\" pagrindinio indekso"));
    EXPECT_TRUE(db::Folder::tableDef(dataFolder(), "param.db").indexes.isEmpty());
    EXPECT_EQ(db::Folder::tableDef(dataFolder(), "pastmok.db").indexes.size(), 2);
}

}  // namespace
