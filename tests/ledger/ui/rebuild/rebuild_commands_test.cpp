#include "support/company_fixture.h"

#include "core/commands.h"
#include "core/ledger/turnover_check.h"
#include "core/session_state.h"
#include "core/ui/progress_window.h"
#include "ledger/journal_check.h"
#include "ledger/ui/ledger_module.h"
#include "platform/db/db.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

class RebuildCommands : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        ledger::LedgerModule().registerCommands(commands);
        db::Table l(dataFolder(), "buh2.db");
        l.open();
        for (int i = 0; i < 3; ++i) {
            QVariantList row(l.fieldCount());
            row[l.fieldPos("Dtip")] = 1;
            row[l.fieldPos("Dnum")] = i;
            row[l.fieldPos("Sapoz")] = 1 + i % 2;
            row[l.fieldPos("Bsask")] = "6000";
            row[l.fieldPos("Rdata")] = "2024.03.01";
            row[l.fieldPos("Suma")] = 10.0 + i;
            l.appendRecord(row);
        }
    }
    void TearDown() override {
        core::CloseProgress();
        core::resetSession();
        CompanyFixture::TearDown();
    }
    qint64 turnoverRows() {
        db::Table t(dataFolder(), "dkapm.db");
        t.open();
        return t.recordCount();
    }
    core::CommandRegistry commands;
};

TEST_F(RebuildCommands, TheLedgerModuleProvidesBothCommands) {
    EXPECT_TRUE(commands.has(QStringLiteral("recalculateLedgerBalances")));
    EXPECT_TRUE(commands.has(QStringLiteral("journalCheck")));

    QString caption;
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
    QTimer::singleShot(0, [] {
        if (core::TfrmProcess *w = core::progressWindow())
            w->SpeedButton1->click();
    });
    ASSERT_TRUE(commands.run(QStringLiteral("recalculateLedgerBalances")));
    EXPECT_TRUE(core::CancelRequested);
    EXPECT_EQ(core::progressWindow(), nullptr);
    EXPECT_EQ(turnoverRows(), 0);
}

}  // namespace
