/*
 * Runs the two ledger commands through the command registry, as the program's menu would, and
 * checks the turnover table and the progress window they leave behind. The commands run to their
 * end inside run(), so a test that needs the progress window meanwhile queues a zero timer
 * beforehand. The last test drives the progress gauge directly, without a command.
 */
#include "support/company_fixture.h"

#include "core/commands.h"
#include "core/ledger/turnover_check.h"
#include "core/session_state.h"
#include "core/ui/progress_window.h"
#include "ledger/journal_check.h"
#include "ledger/ui/ledger_module.h"
#include "ledger/ui/turnover_rebuild_commands.h"
#include "support/table_rows.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

namespace {

class RebuildCommands : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        ledger::LedgerModule().registerCommands(commands);
        // The three lines share account and month and alternate sides: 10 and 12 on side 1, 11 on
        // side 2. A rebuild therefore gives one turnover row.
        for (int i = 0; i < 3; ++i)
            testsupport::AppendRow(dataFolder(), "buh2.db",
                                   {{"Dtip", 1}, {"Dnum", i}, {"Sapoz", 1 + i % 2}, {"Bsask", "6000"},
                                    {"Rdata", "2024.03.01"}, {"Suma", 10.0 + i}});
    }
    void TearDown() override {
        core::CloseProgress();
        core::resetSession();
        CompanyFixture::TearDown();
    }
    qint64 turnoverRows() {
        return testsupport::RowCount(dataFolder(), "dkapm.db");
    }
    core::CommandRegistry commands;
};

TEST_F(RebuildCommands, TheLedgerModuleProvidesBothCommands) {
    EXPECT_TRUE(commands.has(QStringLiteral("recalculateLedgerBalances")));
    EXPECT_TRUE(commands.has(QStringLiteral("journalCheck")));

    QString caption;
    // Fires when the command first processes events. The caption must be copied then, because the
    // window is gone once run() returns.
    QTimer::singleShot(0, [&] {
        if (core::TfrmProcess *w = core::progressWindow())
            caption = w->Label1->text();
    });
    ASSERT_TRUE(commands.run(QStringLiteral("recalculateLedgerBalances")));
    EXPECT_EQ(caption, QStringLiteral("Prašom palaukti - skaičiuoju..."));
    EXPECT_EQ(core::progressWindow(), nullptr);
    EXPECT_EQ(turnoverRows(), 1);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());

    ASSERT_TRUE(commands.run(QStringLiteral("journalCheck")));
    EXPECT_EQ(core::progressWindow(), nullptr);
}

TEST_F(RebuildCommands, NutrauktiInTheProgressWindowLeavesTheTurnoversAsTheyWere) {
    // Presses the button from inside the running command. run() still returns true, so a cancel
    // shows in CancelRequested and in the turnover table staying empty.
    QTimer::singleShot(0, [] {
        if (core::TfrmProcess *w = core::progressWindow())
            w->SpeedButton1->click();
    });
    ASSERT_TRUE(commands.run(QStringLiteral("recalculateLedgerBalances")));
    EXPECT_TRUE(core::CancelRequested);
    EXPECT_EQ(core::progressWindow(), nullptr);
    EXPECT_EQ(turnoverRows(), 0);
}

// A walk steps a record or a page at a time; the gauge follows either, about
// a thousand times a pass, and the last step always shows.
TEST_F(RebuildCommands, TheGaugeFollowsStepsOfAnySize) {
    core::ProgressWindowProgress p;
    p.start(QStringLiteral("Prašom palaukti - skaičiuoju..."), 1000000);
    ASSERT_NE(core::progressWindow(), nullptr);
    QProgressBar *gauge = core::progressWindow()->G;
    const struct {
        qint64 done;
        int shown;
    } steps[] = {{1, 0}, {999, 0}, {1000, 1000}, {9192, 9192}, {17384, 17384}, {17385, 17384}, {1000000, 1000000}};
    for (const auto &s : steps) {
        p.step(s.done);
        EXPECT_EQ(gauge->value(), s.shown) << s.done;
    }
    p.finish();
    EXPECT_EQ(core::progressWindow(), nullptr);
}

}  // namespace
