#include "support/company_fixture.h"
#include "support/table_rows.h"

#include "core/session_state.h"
#include "core/work_progress.h"
#include "ledger/turnover_rebuild.h"
#include "maintenance/closing/period_closing.h"
#include "platform/db/db.h"

#include <QDir>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testsupport::InsertRow;

class CancelAt : public core::WorkProgress {
public:
    explicit CancelAt(int starts) : left_(starts) {}
    void start(const QString &, qint64) override { --left_; }
    bool cancelRequested() override { return left_ <= 0; }

private:
    int left_;
};

class PeriodClosingTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        work_ = QDir(dataFolder()).filePath(QStringLiteral("../work"));
        QDir().mkpath(work_);
        core::session().workFolder = work_;
        const QString f = dataFolder();
        for (const char *a : {"2410", "2710", "5000"}) InsertRow(f, "SASK.DB", {{"BSASK", a}, {"SAPAV", a}});
        InsertRow(f, "dklik.db", {{"Bsask", "2410"}, {"Pldata", "2024.01.01"}, {"Pkodas", 0}, {"Dsuma", 100.0}});
        InsertRow(f, "dklik.db", {{"Bsask", "2410"}, {"Pldata", "2025.01.01"}, {"Pkodas", 0}, {"Dsuma", 7.0}});
        operation(1, "2024.03.10", "2410", "5000", 50.0);
        operation(2, "2024.05.20", "2710", "2410", 30.0);
    }
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }
    void operation(int nr, const char *date, const char *debit, const char *credit, double sum) {
        InsertRow(dataFolder(), "Buh1.db", {{"Dtip", 1}, {"Dnum", nr}, {"Rdata", date}, {"Odata", date}});
        InsertRow(dataFolder(), "buh2.db",
                  {{"Dtip", 1}, {"Dnum", nr}, {"Sapoz", 1}, {"Bsask", debit}, {"Rdata", date}, {"Suma", sum}});
        InsertRow(dataFolder(), "buh2.db",
                  {{"Dtip", 1}, {"Dnum", nr}, {"Sapoz", 2}, {"Bsask", credit}, {"Rdata", date}, {"Suma", sum}});
    }
    std::vector<std::string> rows(const char *table, std::initializer_list<const char *> fields) {
        std::vector<std::string> out;
        db::Table t(dataFolder(), table);
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) {
            QStringList r;
            for (const char *f : fields) r << t.field(f).asString();
            out.push_back(r.join(u'|').toStdString());
        }
        return out;
    }
    closing::ClosingOptions at(const char *date) {
        ledger::RecalculateLedgerBalances(nullptr, dataFolder());
        closing::ClosingOptions o;
        o.date = date;
        return o;
    }
    QString work_;
};

TEST_F(PeriodClosingTest, TheLedgerBeforeTheFirstOfAMonthBecomesOpeningBalances) {
    const closing::ClosingResult r = closing::PeriodClosing(at("2024.06.01"));
    ASSERT_EQ(r.outcome, closing::ClosingOutcome::Closed) << r.message.toStdString();
    // 2410: 100 + 50 - 30; the balance dated after the closing date stays.
    EXPECT_THAT(rows("dklik.db", {"Bsask", "Pldata", "Pkodas", "Dsuma", "Ksuma"}),
                testing::ElementsAre("2410|2024.06.01|0|120|", "2410|2025.01.01|0|7|", "2710|2024.06.01|0|30|",
                                     "5000|2024.06.01|0||50"));
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).empty());
    EXPECT_TRUE(rows("buh2.db", {"Dnum"}).empty());
    EXPECT_TRUE(rows("dkapm.db", {"Bsask"}).empty());
    EXPECT_FALSE(QDir(closing::ClosingStagingFolder(work_)).exists());
}

TEST_F(PeriodClosingTest, InsideAMonthItsOperationsBeforeTheDateCountToo) {
    operation(3, "2024.05.10", "2410", "5000", 40.0);
    const closing::ClosingResult r = closing::PeriodClosing(at("2024.05.15"));
    ASSERT_EQ(r.outcome, closing::ClosingOutcome::Closed) << r.message.toStdString();
    EXPECT_THAT(rows("dklik.db", {"Bsask", "Pldata", "Pkodas", "Dsuma", "Ksuma"}),
                testing::ElementsAre("2410|2024.05.15|0|190|", "2410|2025.01.01|0|7|", "5000|2024.05.15|0||90"));
    EXPECT_THAT(rows("Buh1.db", {"Dnum", "Rdata"}), testing::ElementsAre("2|2024.05.20"));
    EXPECT_THAT(rows("dkapm.db", {"Bsask", "Data", "Dsuma", "Ksuma"}),
                testing::ElementsAre("2410|2024.05|0|30", "2710|2024.05|30|0"));
}

TEST_F(PeriodClosingTest, ACancelOrABusyTableChangesNothing) {
    const closing::ClosingOptions o = at("2024.06.01");
    const QStringList before = testsupport::TableSnapshot(dataFolder(), {"dklik.db", "Buh1.db", "buh2.db", "dkapm.db"});
    for (int starts : {1, 3}) {
        CancelAt cancel(starts);
        EXPECT_EQ(closing::PeriodClosing(o, &cancel).outcome, closing::ClosingOutcome::Cancelled) << starts;
        EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {"dklik.db", "Buh1.db", "buh2.db", "dkapm.db"}), before);
        EXPECT_FALSE(QDir(closing::ClosingStagingFolder(work_)).exists());
    }
    {
        db::Table open(dataFolder(), "pard1.db");
        open.open();
        const closing::ClosingResult r = closing::PeriodClosing(o);
        EXPECT_EQ(r.outcome, closing::ClosingOutcome::TableBusy);
        EXPECT_TRUE(r.message.contains("pard1", Qt::CaseInsensitive)) << r.message.toStdString();
    }
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {"dklik.db", "Buh1.db", "buh2.db", "dkapm.db"}), before);
    // A staging folder a killed run left is cleared at the next start.
    QDir().mkpath(closing::ClosingStagingFolder(work_));
    EXPECT_EQ(closing::PeriodClosing(o).outcome, closing::ClosingOutcome::Closed);
}

}  // namespace
