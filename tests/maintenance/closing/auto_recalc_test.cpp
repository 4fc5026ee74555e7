/*
 * Tests the timed recalculation: tick() is given a time and the settings, and at the start minute
 * runs the chosen jobs once, in a fixed order. The jobs are replaced by lambdas that only note
 * their names, so both the order and what was left out can be checked. Further tests cover how
 * start times are read and how the settings are stored among others in the same file.
 */
#include "maintenance/closing/auto_recalc.h"
#include "platform/ini/ini_file.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

// Records the jobs as they run. The lambdas keep a pointer to this object, so it has to outlive
// the AutoRecalc built from jobs(); the tests declare it first.
struct Calls {
    std::vector<std::string> order;
    bool indexesFail = false;

    closing::AutoRecalcJobs jobs() {
        closing::AutoRecalcJobs j;
        j.rebuildIndexes = [this] {
            order.push_back("indexes");
            return !indexesFail;
        };
        j.stockLots = [this] { order.push_back("lots"); };
        j.supplierDebts = [this] { order.push_back("suppliers"); };
        j.buyerDebts = [this] { order.push_back("buyers"); };
        j.ledgerBalances = [this] { order.push_back("ledger"); };
        return j;
    }
};

// Settings with all five boxes ticked and the given start time.
closing::AutoRecalcSettings all(const char *time) {
    closing::AutoRecalcSettings s;
    s.Laikas = QString::fromLatin1(time);
    s.Perskait = {true, true, true, true, true};
    return s;
}

std::vector<std::string> lines(const closing::AutoRecalc &r) {
    std::vector<std::string> out;
    for (const QString &l : r.lines()) out.push_back(l.toStdString());
    return out;
}

TEST(AutoRecalc, RunsOnceAtTheStartMinuteAndNeverAgain) {
    Calls calls;
    closing::AutoRecalc run(calls.jobs());
    const closing::AutoRecalcSettings s = all("00:10");
    EXPECT_FALSE(run.tick(QTime(0, 9, 30), s));
    EXPECT_FALSE(run.tick(QTime(0, 9, 59), s));
    // The tick that starts the jobs returns true; ticks before it and after it return false.
    EXPECT_TRUE(run.tick(QTime(0, 10, 0), s));
    EXPECT_FALSE(run.tick(QTime(0, 10, 1), s));
    EXPECT_FALSE(run.tick(QTime(0, 10, 0), s));  // the next day, window still open
    EXPECT_THAT(calls.order, testing::ElementsAre("indexes", "lots", "suppliers", "buyers", "ledger"));
    EXPECT_THAT(lines(run), testing::ElementsAre("Indeksai atkūrti.", "Atsargų likučiai perskaičiuoti.",
                                                 "Tiekėjų skolos perskaičiuotos.", "Pirkėjų skolos perskaičiuotos.",
                                                 "DK likučiai perskaičiuoti."));
}

TEST(AutoRecalc, StartTimesCompareAsTimes) {
    struct Case {
        const char *laikas;
        QTime now;
        bool runs;
    };
    // The hour and minute are compared as a time, not as text, so "9:05" matches 09:05:00, and
    // seconds within the minute do not matter. 21:05 is not taken for 09:05, "25:99" does not run
    // at 01:39, and an empty time does not count as midnight.
    for (const Case &c : {Case{"00:10", QTime(0, 10, 30), true},  // opened within the minute
                          Case{"9:05", QTime(9, 5, 0), true},     // a one-digit hour
                          Case{"09:05", QTime(9, 5, 59), true}, Case{"09:05", QTime(21, 5, 0), false},
                          Case{"25:99", QTime(1, 39, 0), false}, Case{"", QTime(0, 0, 0), false}}) {
        Calls calls;
        closing::AutoRecalc run(calls.jobs());
        EXPECT_EQ(run.tick(c.now, all(c.laikas)), c.runs) << c.laikas;
    }
}

TEST(AutoRecalc, AFailedIndexRebuildStopsTheRestAndNoBoxOnlyEndsTheWait) {
    Calls calls;
    calls.indexesFail = true;
    closing::AutoRecalc run(calls.jobs());
    // The tick still returns true, since the start minute was reached, but the later jobs are
    // skipped and no line is reported.
    EXPECT_TRUE(run.tick(QTime(0, 10), all("00:10")));
    EXPECT_THAT(calls.order, testing::ElementsAre("indexes"));
    EXPECT_TRUE(run.lines().isEmpty());

    Calls none;
    closing::AutoRecalc idle(none.jobs());
    // Left at its defaults: no box is ticked, and the start time is the same 00:10 that a file
    // without these settings yields below.
    closing::AutoRecalcSettings s;
    EXPECT_TRUE(idle.tick(QTime(0, 10), s));
    EXPECT_TRUE(none.order.empty());
    EXPECT_TRUE(idle.done());
}

TEST(AutoRecalc, SettingsKeepTheirKeysAndOthers) {
    QTemporaryDir dir;
    const QString pdb = dir.filePath("Imone.pdb");
    {
        ini::IniFile f(pdb);
        f.writeString("SYSTEM", "TempKatalogas", "/tmp/x");
    }
    EXPECT_EQ(closing::ReadAutoRecalcSettings(pdb).Laikas, "00:10");
    closing::AutoRecalcSettings s;
    s.Laikas = "03:45";
    s.Perskait = {false, true, false, true, false};
    ASSERT_TRUE(closing::WriteAutoRecalcSettings(pdb, s));
    const closing::AutoRecalcSettings back = closing::ReadAutoRecalcSettings(pdb);
    EXPECT_EQ(back.Laikas, "03:45");
    EXPECT_EQ(back.Perskait, s.Perskait);
    const ini::IniFile f(pdb);
    // Writing the recalculation settings must leave the other sections of the file as they were.
    EXPECT_EQ(f.readString("SYSTEM", "TempKatalogas"), "/tmp/x");
    // The box keys count from 1, so Perskait2 is the second element of the list, true here and
    // stored as "1".
    EXPECT_EQ(f.readString("AutoPerskaiciavim", "Perskait2"), "1");
}

}  // namespace
