#include "core/prompter.h"
#include "maintenance/index_rebuild.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "support/company_fixture.h"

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
    {
        db::Table t(dataFolder(), "prekes.db");
        t.open();
        t.insert();
        t.field("PrKodas").setAsInteger(5);
        t.field("PrPav").setAsString("Prekė");
        t.post();
        t.insert();
        t.field("PrPav").setAsString("Tuščia");
        t.post();
    }
    const auto before = indexesOf(dataFolder());
    EXPECT_TRUE(maintenance::RunIndexRebuildCommand(dataFolder(), false));
    // Missing tables (Kainos.db) pass without a word.
    EXPECT_EQ(prompter_.texts(), QStringList{"Indeksų atkūrimas baigtas..."});
    db::Table t(dataFolder(), "prekes.db");
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.field("PrPav").asString(), "Prekė");
    EXPECT_EQ(indexesOf(dataFolder()).value("prekes.db"), before.value("prekes.db"));
}

TEST_F(RebuildCommandTest, ACancelHalfWayLeavesEveryIndexAsItWas) {
    const auto before = indexesOf(dataFolder());
    ASSERT_FALSE(before.value("param.db").isEmpty());
    StopAt progress("prekes.db", false);
    EXPECT_FALSE(maintenance::RebuildIndexes(dataFolder(), nullptr, &progress));
    EXPECT_EQ(indexesOf(dataFolder()), before);
    EXPECT_EQ(progress.finished_, 1);
    // Nothing stays held: the tables open again.
    db::Table t(dataFolder(), "param.db");
    EXPECT_NO_THROW(t.open());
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
    {
        db::Table t(dataFolder(), "param.db");
        t.open();
        t.appendRecord({900, "a"});
        t.appendRecord({900, "b"});
    }
    EXPECT_TRUE(maintenance::RebuildIndexes(dataFolder(), nullptr));
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().front().startsWith("Negaliu sukurti failo \"param.db\" pagrindinio indekso"));
    EXPECT_TRUE(db::Folder::tableDef(dataFolder(), "param.db").indexes.isEmpty());
    EXPECT_EQ(db::Folder::tableDef(dataFolder(), "pastmok.db").indexes.size(), 2);
}

}  // namespace
