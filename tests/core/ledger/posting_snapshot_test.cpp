// Every row a posting leaves in the ledger (headers, lines, monthly
// turnovers, history), row id by row id, against a golden file: postings one
// line at a time over several accounts, months and departments, amounts
// converted from another currency (a third decimal), equal keys adding up,
// blank texts, projects and objects, a zero and a negative line, a line
// without its header; then, a day later and by another user, a replaced
// operation, a flagged header, lines moved to history, a card replacement
// and a removal. The figures asserted beside the golden file are worked
// out by hand.
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/stored_rows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/turnover_check.h"
#include "core/session_state.h"
#include "core/stamp_day.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDateTime>

namespace postingsnapshot {

class PostingSnapshotTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), QString());
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }

    // One turnover side as stored: debit (true) or credit of an account's month.
    double turnover(const char *account, const char *month, int dept, const char *project, bool debit) {
        db::Query q(dataFolder());
        q.exec(QStringLiteral("SELECT %1 FROM %2 WHERE Bsask='%3' AND Data='%4' AND Pkodas=%5 AND "
                              "coalesce(Projekt,'')='%6' AND coalesce(Objekt,'')=''")
                   .arg(debit ? "Dsuma" : "Ksuma", db::Folder::sqlName(dataFolder(), "dkapm.db"),
                        QLatin1String(account), QLatin1String(month))
                   .arg(dept)
                   .arg(QLatin1String(project)));
        return q.eof() ? -1 : q.value(0).toDouble();
    }
    QString cell(const QString &sql) {
        db::Query q(dataFolder());
        q.exec(sql);
        return q.eof() ? QStringLiteral("none") : q.value(0).toString();
    }
};

TEST_F(PostingSnapshotTest, PostingsLeaveTheSameLedgerRowByRow) {
    // Day one, user 7, empty projects kept empty.
    core::session().userId = 7;
    core::setClock(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12)));
    core::LedgerPosting p(dataFolder());
    {
        testsupport::QueryPlanCheck plans(dataFolder());
        db::Transaction tx;
        p.WriteOperationHeader(2, 1, "2026.01.15", "2026.01.15", "1  UAB Klientas", "PS 1");
        p.PostOperationLine(2, 1, "2410", "UAB Klientas", "", 1, "2026.01.15", 121, "", "");
        p.PostOperationLine(2, 1, "5000", "2410", "", 2, "2026.01.15", 100, "", "");
        p.PostOperationLine(2, 1, "4492", "2410", "", 2, "2026.01.15", 21, "", "");
        // 100.00 USD at 0.92125: 92.125 rounds away from zero.
        p.WriteOperationHeader(2, 2, "2026.01.31", "2026.01.31", "2  Foreign Ltd", "PS 2");
        p.PostOperationLine(2, 2, "2410", "Foreign Ltd", "3", 1, "2026.01.31", 92.125, "P1", "O7");
        p.PostOperationLine(2, 2, "5000", "2410", "3", 2, "2026.01.31", 92.125, "P1", "O7");
        p.PostOperationLine(2, 2, "5000", "", "", 2, "2026.01.31", 0, "", "");
        // Equal keys add up as stored lines: 10.00 + 10.004 -> 20.00.
        p.WriteOperationHeader(2, 3, "2026.02.01", "2026.02.01", "", "");
        p.PostOperationLine(2, 3, "2410", "", "", 1, "2026.02.01", 10.004, "", "");
        p.PostOperationLine(2, 3, "2410", "", "", 1, "2026.02.01", 10.004, "", "");
        p.PostOperationLine(2, 3, "5000", "", " 12 ", 2, "2026.02.01", 20.01, "", "");
        p.PostOperationLine(2, 3, "2410", "grąžinimas", "", 1, "2026.02.03", -50, "", "");
        // A manual operation: 0.1 + 0.2 on one key.
        p.WriteOperationHeader(1, 7, "2026.02.28", "2026.02.28", "Rankinė", "");
        p.PostOperationLine(1, 7, "6000", "Sąnaudos", "", 1, "2026.02.28", 0.1, "", "");
        p.PostOperationLine(1, 7, "6000", "Sąnaudos", "", 1, "2026.02.28", 0.2, "", "");
        p.PostOperationLine(1, 7, "4430", "", "", 2, "2026.02.28", 0.3, "", "");
        // A line whose header is not there.
        p.PostOperationLine(2, 99, "2410", "be antraštės", "", 1, "2026.01.20", 5, "", "");
        tx.commit();
        // Whatever the posting reads by statement, it finds on an index.
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        EXPECT_GT(plans.statements(), 0);
    }

    // Hand figures of day one: 2410 January debit 121 + 5 = 126; February
    // 10.00 + 10.00 - 50 = -30; 5000 January credit 100 + 0 (and 92.13 in
    // department 3, project P1, object O7); 6000 February 0.30.
    EXPECT_DOUBLE_EQ(turnover("2410", "2026.01", 0, "", true), 126);
    EXPECT_DOUBLE_EQ(turnover("2410", "2026.02", 0, "", true), -30);
    EXPECT_DOUBLE_EQ(turnover("5000", "2026.01", 0, "", false), 100);
    EXPECT_DOUBLE_EQ(turnover("5000", "2026.02", 12, "", false), 20.01);
    EXPECT_DOUBLE_EQ(turnover("6000", "2026.02", 0, "", true), 0.3);
    EXPECT_EQ(cell(QStringLiteral("SELECT Suma FROM %1 WHERE Bsask='2410' AND Pkodas=3")
                       .arg(db::Folder::sqlName(dataFolder(), "buh2.db"))),
              QStringLiteral("92.13"));
    EXPECT_EQ(cell(QStringLiteral("SELECT Kdata FROM %1 WHERE Dtip=2 AND Dnum=3")
                       .arg(db::Folder::sqlName(dataFolder(), "Buh1.db"))),
              QStringLiteral("2026.03.04"));

    // Day two, user 9, empty projects stored as "0".
    core::session().userId = 9;
    core::companySettings().Pirkimai_Projektas = QStringLiteral("0");
    core::setClock(QDateTime(QDate(2026, 3, 5), QTime(8, 0, 1)));
    {
        db::Transaction tx;
        p.WriteOperationHeader(2, 1, "2026.01.16", "2026.01.16", "1  UAB Klientas", "PS 1");
        p.PostOperationLine(2, 1, "2410", "UAB Klientas", "", 1, "2026.01.16", 242, "", "");
        p.PostOperationLine(2, 1, "5000", "2410", "", 2, "2026.01.16", 200, "", "");
        p.PostOperationLine(2, 1, "4492", "2410", "", 2, "2026.01.16", 42, "", "");
        p.FlagOperationHeader(2, 2);
        p.FlagOperationHeader(2, 50);  // not there: nothing
        p.MoveOperationLinesToHistory(2, 99);
        core::OperationHeader card;
        card.Dtip = 1;
        card.Dnum = 7;
        card.Otip = 1;
        card.Odata = card.Rdata = QStringLiteral("2026.02.27");
        card.Koment = QStringLiteral("Pataisyta");
        card.Pkodas = QStringLiteral("12");
        p.ReplaceOperation(card, {{"6000", "Sąnaudos", "", 1, 0.35, "", "", ""}, {"4430", "", "", 2, 0.35, "", "", ""}},
                           core::HeaderFields::Card, true);
        EXPECT_TRUE(p.RemoveOperation(2, 3));
        EXPECT_FALSE(p.RemoveOperation(2, 3));
        tx.commit();
    }
    p.CloseLookupTables();

    // Hand figures of day two: 2410 January 126 - 121 + 242 - 5 = 242;
    // February -30 + 30 = 0; 5000 January credit 100 - 100 + 0 (project ""
    // row) and 200 on project "0"; 6000 February 0.30 out, 0.35 in on "0".
    EXPECT_DOUBLE_EQ(turnover("2410", "2026.01", 0, "", true), 0);
    EXPECT_DOUBLE_EQ(turnover("2410", "2026.01", 0, "0", true), 242);
    EXPECT_DOUBLE_EQ(turnover("2410", "2026.02", 0, "", true), 0);
    EXPECT_DOUBLE_EQ(turnover("5000", "2026.01", 0, "", false), 0);
    EXPECT_DOUBLE_EQ(turnover("5000", "2026.01", 0, "0", false), 200);
    EXPECT_DOUBLE_EQ(turnover("6000", "2026.02", 0, "", true), 0);
    EXPECT_DOUBLE_EQ(turnover("6000", "2026.02", 0, "0", true), 0.35);
    EXPECT_EQ(cell(QStringLiteral("SELECT Kdata FROM %1 WHERE Dtip=2 AND Dnum=1")
                       .arg(db::Folder::sqlName(dataFolder(), "Buh1.db"))),
              QStringLiteral("2026.03.05"));
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());

    testsupport::expectMatchesGolden(
        testsupport::StoredRows(dataFolder(), {"Buh1.db", "buh2.db", "dkapm.db", "bh1.db", "bh2.db"}),
        "ledger/posting_snapshot.txt");
}

// Posted without a transaction of the caller's, each turnover write is its
// own; posted again inside one, the same rows move.
TEST_F(PostingSnapshotTest, TurnoversMoveAlikeOutsideAndInsideATransaction) {
    core::session().userId = 7;
    core::setClock(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12)));
    core::LedgerPosting p(dataFolder());
    p.WriteOperationHeader(2, 1, "2026.01.15", "2026.01.15", "1", "");
    p.PostOperationLine(2, 1, "2410", "", "", 1, "2026.01.15", 10.005, "", "");
    p.PostOperationLine(2, 1, "5000", "", "", 2, "2026.01.15", 10.01, "", "");
    p.PostOperationLine(2, 2, "2410", "", "", 1, "2026.01.20", 1, "", "");
    EXPECT_DOUBLE_EQ(turnover("2410", "2026.01", 0, "", true), 11.01);
    {
        db::Transaction tx;
        p.WriteOperationHeader(2, 1, "2026.01.15", "2026.01.15", "1", "");
        p.PostOperationLine(2, 1, "2410", "", "", 1, "2026.01.15", 20, "", "");
        p.PostOperationLine(2, 1, "5000", "", "", 2, "2026.01.15", 20, "", "");
        tx.commit();
    }
    p.PostOperationLine(2, 2, "2410", "", "", 1, "2026.01.20", 2, "", "");
    p.CloseLookupTables();
    // 2410 January: 10.01 + 1, then -10.01 + 20, then + 2 on the line of 2/2.
    EXPECT_DOUBLE_EQ(turnover("2410", "2026.01", 0, "", true), 23);
    EXPECT_DOUBLE_EQ(turnover("5000", "2026.01", 0, "", false), 20);
    EXPECT_EQ(cell(QStringLiteral("SELECT count(*) FROM %1").arg(db::Folder::sqlName(dataFolder(), "dkapm.db"))),
              QStringLiteral("2"));
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
}

}  // namespace postingsnapshot

namespace postingsnapshot {

// The day stamp follows the clock as set, and the system's date otherwise.
TEST(StampDayTest, FollowsTheSetClockAndTheSystemDate) {
    core::setClock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(core::stampDay(), QDate(2026, 12, 31));
    core::setClock(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)));
    EXPECT_EQ(core::stampDay(), QDate(2027, 1, 1));
    core::setClock(QDateTime());
    for (int i = 0; i < 3; ++i) {
        const QDate before = QDate::currentDate();
        const QDate stamp = core::stampDay();
        if (before == QDate::currentDate()) {  // not across a midnight
            EXPECT_EQ(stamp, before);
            return;
        }
    }
}

}  // namespace postingsnapshot
