#include "core/lock_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

#include "core/messages.h"
#include "core/prompter.h"
#include "core/row_lock_wait.h"
#include "platform/db/db_internal.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/row_id_writer.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "services_test_support.h"

namespace {

using servicestest::appendRow;
using servicestest::fieldDef;

const char *kEnvFolder = "TARVEL_LOCKHOLDER_FOLDER";
const char *kEnvTable = "TARVEL_LOCKHOLDER_TABLE";
const char *kEnvKind = "TARVEL_LOCKHOLDER_KIND";  // "table", "record" or "write"
const QString kTable = QStringLiteral("zymes.db");
constexpr int kIntervalMs = 30;
constexpr int kSlowIntervalMs = 300;

// Run only as the child of the tests below: takes the lock, says "ready",
// then sleeps until it is killed.
TEST(LockHolder, HoldsTheLockUntilKilled) {
    const QString folder = qEnvironmentVariable(kEnvFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the lock-wait tests only";
    db::Table t(folder, qEnvironmentVariable(kEnvTable));
    std::unique_ptr<db::Transaction> tx;
    if (qEnvironmentVariable(kEnvKind) == QLatin1String("table")) {
        t.open(db::OpenMode::Exclusive);
    } else if (qEnvironmentVariable(kEnvKind) == QLatin1String("write")) {
        // A save of another workstation that does not end.
        t.open();
        tx = std::make_unique<db::Transaction>();
        t.appendRecord({99, QStringLiteral("Kito")});
    } else {
        t.open();
        t.first();
        t.edit();
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (int i = 0; i < 60; ++i)
        QThread::sleep(1);
}

// A prompter that notes when it was asked and may act at that moment.
class TimedPrompter : public core::ScriptedPrompter {
public:
    core::Answer askWith(const QString &caption, const QString &text, bool withCancel,
                         const core::PromptOptions &options) override {
        askedAtMs.push_back(clock.elapsed());
        if (onAsk)
            onAsk(static_cast<int>(askedAtMs.size()));
        return ScriptedPrompter::askWith(caption, text, withCancel, options);
    }
    QElapsedTimer clock;
    std::vector<qint64> askedAtMs;
    std::function<void(int)> onAsk;
};

class LockWait : public servicestest::Company {
protected:
    void SetUp() override {
        Company::SetUp();
        core::resetMessageState();
        savedInterval_ = core::lockProbeIntervalMs();
        core::setLockProbeIntervalMs(kIntervalMs);
        db::TableDef def;
        def.fields << fieldDef("Kodas", db::FieldType::Integer) << fieldDef("Pav", db::FieldType::Alpha, 20);
        def.indexes << servicestest::primaryIndex({"Kodas"});
        db::Folder::createTable(dataFolder(), kTable, def);
        appendRow(dataFolder(), kTable, {1, "Pirmas"});
        appendRow(dataFolder(), kTable, {2, "Antras"});
        prompter_.clock.start();
    }
    void TearDown() override {
        if (killer_.joinable())
            killer_.join();
        if (child_.state() != QProcess::NotRunning) {
            child_.kill();
            child_.waitForFinished(5000);
        }
        core::setLockProbeIntervalMs(savedInterval_);
        Company::TearDown();
    }

    // A second process holding the table or its first record.
    void startHolder(const char *kind) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kEnvFolder, dataFolder());
        env.insert(kEnvTable, kTable);
        env.insert(kEnvKind, kind);
        child_.setProcessEnvironment(env);
        child_.setProgram(QCoreApplication::applicationFilePath());
        child_.setArguments({QStringLiteral("--gtest_filter=LockHolder.*")});
        child_.start();
        ASSERT_TRUE(child_.waitForStarted(5000));
        QByteArray out;
        while (!out.contains("ready\n")) {
            ASSERT_TRUE(child_.waitForReadyRead(10000)) << out.toStdString();
            out += child_.readAllStandardOutput();
        }
    }

    // Kills the holder from another thread while the wait sleeps.
    // The holder dies early in a series: probes slowed so that a loaded
    // machine still ends the kill well inside the series' ten probes.
    void killHolderEarlyInASeries() {
        core::setLockProbeIntervalMs(kSlowIntervalMs);
        killHolderAfter(3 * kIntervalMs);
    }
    void killHolderAfter(int ms) {
        const qint64 pid = child_.processId();
        killer_ = std::thread([pid, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        });
    }

    TimedPrompter prompter_;
    QProcess child_;
    std::thread killer_;
    int savedInterval_ = 500;
};

TEST_F(LockWait, FreeTableAndRecordPassAtOnceWithoutQuestion) {
    core::ScopedPrompter scoped(&prompter_);
    db::Table t(dataFolder(), kTable);
    t.open();  // the caller's own open does not count
    EXPECT_FALSE(core::WaitForTableUnlock(t));
    EXPECT_FALSE(core::IsRecordLockedByOther(t));
    EXPECT_FALSE(core::WaitForRecordUnlock(t));
    // A probe that fails ends the wait as free; the caller's own edit reports.
    db::Table missing(dataFolder(), QStringLiteral("nera.db"));
    EXPECT_FALSE(core::WaitForTableUnlock(missing));
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(LockWait, TableHeldByAnotherProcessAsksAfterTenProbes) {
    startHolder("table");
    core::ScopedPrompter scoped(&prompter_);
    prompter_.answers = {core::Answer::No};
    db::Table t(dataFolder(), kTable);
    EXPECT_TRUE(core::WaitForTableUnlock(t));
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].text, QStringLiteral("Lentelė zymes.db yra užrakinta, ar norite pakartoti?"));
    // Ten probes with a pause after each of the first nine.
    EXPECT_GE(prompter_.askedAtMs[0], 9 * kIntervalMs);
}

TEST_F(LockWait, RetriedTableWaitEndsWhenTheHolderDies) {
    startHolder("table");
    core::ScopedPrompter scoped(&prompter_);
    prompter_.answers = {core::Answer::Yes, core::Answer::No};
    prompter_.onAsk = [this](int n) {
        if (n == 1)
            killHolderEarlyInASeries();  // during the second series
    };
    db::Table t(dataFolder(), kTable);
    EXPECT_FALSE(core::WaitForTableUnlock(t));
    EXPECT_EQ(prompter_.asked.size(), 1u);
}

TEST_F(LockWait, RecordHeldByAnotherProcess) {
    startHolder("record");
    core::ScopedPrompter scoped(&prompter_);
    prompter_.answers = {core::Answer::No};
    db::Table t(dataFolder(), kTable);
    t.open();
    EXPECT_TRUE(core::IsRecordLockedByOther(t));
    EXPECT_TRUE(core::WaitForRecordUnlock(t));
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].text,
              QStringLiteral("Įrašas lentelėje zymes.db yra užrakintas, ar norite pakartoti?"));
    EXPECT_GE(prompter_.askedAtMs[0], 9 * kIntervalMs);
    t.next();  // only the held record is locked
    EXPECT_FALSE(core::IsRecordLockedByOther(t));
    t.first();
    // The holder dies during the first series: free without a question.
    prompter_.asked.clear();
    killHolderEarlyInASeries();
    EXPECT_FALSE(core::WaitForRecordUnlock(t));
    EXPECT_TRUE(prompter_.asked.empty());
    t.edit();  // the edit now gets the lock
    t.cancel();
}

// The wait for a record by its row id leaves the cursor where it stands.
TEST_F(LockWait, RecordHeldByAnotherProcessIsWaitedForByItsRowId) {
    startHolder("record");
    core::ScopedPrompter scoped(&prompter_);
    prompter_.answers = {core::Answer::No};
    db::Table t(dataFolder(), kTable);
    t.open();
    const qint64 held = t.bookmark().rid;
    t.next();
    const qint64 free = t.bookmark().rid;
    db::RowIdWriter rows(t);
    db::Transaction tx;
    EXPECT_TRUE(core::WaitForRecordHold(rows, held));
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].text,
              QStringLiteral("Įrašas lentelėje zymes.db yra užrakintas, ar norite pakartoti?"));
    EXPECT_GE(prompter_.askedAtMs[0], 9 * kIntervalMs);
    EXPECT_EQ(t.bookmark().rid, free);
    EXPECT_FALSE(core::WaitForRecordHold(rows, free));
    prompter_.asked.clear();
    killHolderEarlyInASeries();
    EXPECT_FALSE(core::WaitForRecordHold(rows, held));
    EXPECT_TRUE(prompter_.asked.empty());
    EXPECT_EQ(t.bookmark().rid, free);
    tx.rollback();
}

TEST_F(LockWait, RecordThisProgramEditsCountsAsLocked) {
    db::Table mine(dataFolder(), kTable);
    mine.open();
    mine.edit();
    EXPECT_TRUE(core::IsRecordLockedByOther(mine));
    db::Table other(dataFolder(), kTable);
    other.open();
    EXPECT_TRUE(core::IsRecordLockedByOther(other));
    mine.cancel();
    EXPECT_FALSE(core::IsRecordLockedByOther(other));
}

// A folder another process writes: the save waits, then asks the lock
// wait's question; "Taip" waits on, "Ne" gives the save up untouched.
TEST_F(LockWait, BusyFolderAsksRetryOrGiveUpWithTheSaveIntact) {
    startHolder("write");
    core::ScopedPrompter scoped(&prompter_);
    core::installBusyQuestion();
    db::detail::setWaitLimits(150, 60000);
    prompter_.answers = {core::Answer::Yes, core::Answer::No};
    bool busy = false;
    try {
        db::Table t(dataFolder(), kTable);
        t.open();
        db::Transaction tx;
        t.appendRecord({3, QStringLiteral("Trečias")});
        tx.commit();
    } catch (const db::DbError &e) {
        busy = e.code() == db::ErrorCode::TableBusy;
    }
    db::detail::setWaitLimits(db::detail::kPatienceMs, db::detail::kGiveUpMs);
    db::setBusyQuestion({});
    EXPECT_TRUE(busy);
    ASSERT_EQ(prompter_.asked.size(), 2u);
    EXPECT_TRUE(prompter_.asked[0].text.startsWith(QStringLiteral("Duomenų katalogas ")));
    EXPECT_TRUE(prompter_.asked[0].text.endsWith(QStringLiteral(" yra užrakintas, ar norite pakartoti?")));
    child_.kill();
    child_.waitForFinished(5000);
    EXPECT_EQ(servicestest::rows(dataFolder(), kTable), (QStringList{"1|Pirmas", "2|Antras"}));
}

// The writer ends while the user is asked: "Taip" and the save goes through.
TEST_F(LockWait, BusyFolderSavesOnceTheOtherWriterEnds) {
    startHolder("write");
    core::ScopedPrompter scoped(&prompter_);
    core::installBusyQuestion();
    db::detail::setWaitLimits(150, 60000);
    prompter_.answers = {core::Answer::Yes};
    prompter_.onAsk = [this](int n) {
        if (n == 1) {
            child_.kill();
            child_.waitForFinished(5000);
        }
    };
    {
        db::Table t(dataFolder(), kTable);
        t.open();
        db::Transaction tx;
        t.appendRecord({3, QStringLiteral("Trečias")});
        tx.commit();
    }
    db::detail::setWaitLimits(db::detail::kPatienceMs, db::detail::kGiveUpMs);
    db::setBusyQuestion({});
    EXPECT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(servicestest::rows(dataFolder(), kTable),
              (QStringList{"1|Pirmas", "2|Antras", QStringLiteral("3|Trečias")}));
}

}  // namespace
