// Several processes at once: posting under load loses nothing and fails
// nothing; commits over two folders killed at random leave every folder whole.
// The test program runs itself as the other processes.
#include "platform/db/db_test_util.h"
#include "stress_work.h"

#include "platform/db/db_internal.h"
#include "platform/db/engine.h"

#include <QCoreApplication>

#include <iostream>

using namespace dbtest;

namespace {

// The other processes: TARVEL_STRESS_CHILD says which work.
TEST(StressChild, Run) {
    const QByteArray mode = qgetenv("TARVEL_STRESS_CHILD");
    if (mode.isEmpty())
        return;
    db::setTestDurability(false);  // these are killed: real journals and syncing
    const QString a = qEnvironmentVariable("TARVEL_STRESS_A");
    if (mode == "crash")
        stress::runCrashWorker(a, qEnvironmentVariable("TARVEL_STRESS_B"));
    const stress::LoadFigures f = stress::runLoadWorker(a, qEnvironmentVariable("TARVEL_STRESS_PROC").toInt(),
                                                        qEnvironmentVariable("TARVEL_STRESS_MS").toInt());
    const db::detail::WaitStats &w = db::detail::Session::get().waitStats();
    stress::say(stress::loadLine(f) + " longestWaitMs=" + QByteArray::number(w.longestMs) +
                " waits=" + QByteArray::number(w.waits) + " givenUp=" + QByteArray::number(w.givenUp));
}

QByteArray self() { return QFile::encodeName(QCoreApplication::applicationFilePath()); }

TEST_F(DbTest, PostingFromFourProcessesLosesAndFailsNothing) {
    // Several thousand saves; bench_engine_load runs the same for minutes.
    constexpr int procs = 4, ms = 8000;
    stress::makeLoadFolder(folder);
    db::shutdown();
    std::vector<std::unique_ptr<stress::Child>> children;
    for (int p = 0; p < procs; ++p) {
        children.push_back(std::make_unique<stress::Child>());
        ASSERT_TRUE(children.back()->start(
            self(), {"--gtest_filter=StressChild.*"},
            {"TARVEL_STRESS_CHILD=load", "TARVEL_STRESS_A=" + QFile::encodeName(folder),
             "TARVEL_STRESS_PROC=" + QByteArray::number(p), "TARVEL_STRESS_MS=" + QByteArray::number(ms)}));
    }
    qint64 saves = 0, failed = 0, longestSave = 0, longestWait = 0;
    QList<qint64> savesOf;
    for (auto &c : children) {
        QList<QByteArray> others;
        const QByteArray line = c->waitLine("result", ms + 120000, &others);
        for (const QByteArray &o : others)
            if (o.contains("fail"))
                std::cout << o.constData() << '\n';
        ASSERT_FALSE(line.isEmpty());
        std::cout << line.constData() << '\n';
        savesOf << stress::figure(line, "saves");
        saves += savesOf.back();
        failed += stress::figure(line, "failed");
        longestSave = std::max(longestSave, stress::figure(line, "longestSaveMs"));
        longestWait = std::max(longestWait, stress::figure(line, "longestWaitMs"));
        EXPECT_EQ(c->wait(30000), 0);
    }
    std::cout << "saves/s=" << saves * 1000 / ms << " longest save ms=" << longestSave
              << " longest wait ms=" << longestWait << std::endl;
    EXPECT_EQ(failed, 0);
    EXPECT_GT(saves, procs * 20);
    const stress::LoadCheck check = stress::checkLoadFolder(folder, procs);
    EXPECT_EQ(check.counter, saves);  // no lost update
    EXPECT_EQ(check.lines, 3 * saves);
    for (int p = 0; p < procs; ++p)
        EXPECT_EQ(check.linesOf.value(p), 3 * savesOf.value(p)) << "process " << p;
}

// Killed during commits over two folders whose temporary folder is then
// gone: each folder holds whole commits only, its catalog intact.
TEST_F(DbTest, KilledCommitsOverTwoFoldersLeaveEachFolderWhole) {
    const QString a = subFolder("a"), b = subFolder("b");
    stress::makeCrashFolder(a);
    stress::makeCrashFolder(b);
    db::shutdown();
    const stress::CrashFigures f =
        stress::runCrashKills(self(), {"--gtest_filter=StressChild.*"},
                              {"TARVEL_STRESS_CHILD=crash", "TARVEL_STRESS_A=" + QFile::encodeName(a),
                               "TARVEL_STRESS_B=" + QFile::encodeName(b)},
                              a, b, subFolder("scratch"), 30, 40);
    for (const QByteArray &p : f.problems)
        ADD_FAILURE() << p.constData();
    EXPECT_EQ(f.kills, 30);
    EXPECT_EQ(f.broken, 0);
    EXPECT_EQ(f.apart, 0);
    const stress::FolderState sa = stress::readFolderState(a);
    EXPECT_GT(sa.n, 30);  // every child committed at least once
    std::cout << "kills=" << f.kills << " split commits=" << f.splitCommits << " A " << sa.text().constData()
              << std::endl;
}

}  // namespace
