// The settlement figures the budget general ledger reads: the client summary
// run per client account of the chart, the period's two ends rewritten in
// one transaction, other dates kept, a cancel changing nothing.
#include "budget/reports/budget_ledger.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/work_progress.h"
#include "debts/summary/debt_summary.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

using testsupport::FieldValues;

// Checks how settlement balances are stored per client account and then read by the general
// ledger. Sales and purchases go into the test's tables, the split summarises them and rewrites
// the stored rows at the two ends of the period, and stored() lists the table as text for
// comparison. The fixture points the shared session at the test's data, work and pdb paths before
// a run and clears them afterwards.
class BudgetLedgerSplit : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // Without a temporary folder the set-up stops here, since the split is given this path as
        // its work folder.
        ASSERT_TRUE(work_.isValid());
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        add("Mter.db", {{"Kodas", "30"}, {"Tipas", "N"}, {"Dienos", 30}});
        add("Pirktiek.db", {{"Tpkodas", 101}, {"TPav", "UAB Pirkėjas"}, {"Poztp", 1}});
        add("Pirktiek.db", {{"Tpkodas", 102}, {"TPav", "UAB Tiekėjas"}, {"Poztp", 2}});
    }
    // Session and settings are shared by the whole process, so both are put back before the base
    // class finishes.
    void TearDown() override {
        core::session().dataFolder.clear();
        core::session().workFolder.clear();
        core::session().pdbPath.clear();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    QString workFolder() const { return work_.path(); }
    void add(const char *table, const FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Adds one sale or purchase on account 2410, with the same date in both date fields and term
    // "30" from SetUp. A purchase also gets a value in TFaktNr.
    void entry(const char *table, int number, const char *date, double suma, int client) {
        FieldValues v{{"FaktNr", number}, {"FaktD", date}, {"OData", date}, {"TpKodas", client},
                      {"BSask", "2410"},  {"Suma", suma}, {"TPoz", "T"},   {"MTerm", "30"}};
        if (QLatin1String(table) == QLatin1String("pirknyg1.db")) v += FieldValues{{"TFaktNr", "T2"}};
        add(table, v);
    }
    // Created and removed with the fixture object, so the folder is still there while TearDown
    // runs.
    QTemporaryDir work_;
    budget::SettlementSplitParams split() const {
        budget::SettlementSplitParams p;
        p.dataFolder = dataFolder();
        p.workFolder = workFolder();
        p.dateFrom = QStringLiteral("2024.01.01");
        p.dateTo = QStringLiteral("2024.01.31");
        return p;
    }
    // "account pozymis date debit credit turnovers" in key order.
    QStringList stored() const {
        db::Query q(dataFolder());
        const db::SqlTable t(dataFolder(), QStringLiteral("DKSkoluSask.db"), QStringLiteral("t"));
        // Sorting by account, mark and date lets the whole list be compared, whatever order the
        // rows were written in. Null turnovers are read as 0.
        q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, coalesce(%6, 0), coalesce(%7, 0) FROM %8 ORDER BY 1, 2, 3")
                   .arg(t.field("Bsask"), t.field("Pozymis"), t.field("Data"), t.field("DebLikutis"),
                        t.field("KreLikutis"), t.field("Debetas"), t.field("Kreditas"), t.from()));
        QStringList out;
        // The query stands on its first row after exec(), so eof() is tested before reading; an
        // empty table gives an empty list.
        for (; !q.eof(); q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString())
                       .arg(q.value(3).toDouble(), 0, 'f', 2)
                       .arg(q.value(4).toDouble(), 0, 'f', 2)
                       .arg(q.value(5).toDouble(), 0, 'f', 2)
                       .arg(q.value(6).toDouble(), 0, 'f', 2);
        return out;
    }
};

// Client account 2410 in January: buyer 101 owes 1000.00 for a sale, supplier
// 102 is owed 300.00 for a purchase: 1000.00 on the debit side and 300.00 on
// the credit side at the end, nothing at the start. A December row stays; a
// row of 2420 (no longer a client account) dated at the period's end goes.
TEST_F(BudgetLedgerSplit, ClientAccountSplitIntoDebtorsAndCreditors) {
    add("SASK.DB", {{"BSASK", "2410"}, {"SAPAV", "Pirkėjai"}, {"SATIP", 6}});
    add("SASK.DB", {{"BSASK", "2420"}, {"SAPAV", "Kiti"}, {"SATIP", 1}});
    entry("pard1.db", 1, "2024.01.10", 1000, 101);
    entry("pirknyg1.db", 2, "2024.01.12", 300, 102);
    // One call stores two rows: mark 1 at the start date with opening balances and turnovers, mark
    // 2 at the end date with closing balances. The six nines become 9.00 four times on 2023.12.01,
    // and 9.00 9.00 0.00 0.00 on 2023.12.31.
    debts::WriteDebtAccountBalances(dataFolder(), "2410", "2023.12.01", "2023.12.31", {9, 9, 9, 9, 9, 9});
    // Its first row, dated 2023.12.31, lies outside the period and stays; its second falls on the
    // period's end and goes.
    debts::WriteDebtAccountBalances(dataFolder(), "2420", "2023.12.31", "2024.01.31", {5, 5, 5, 5, 5, 5});

    const QStringList expected{
        "2410 1 2023.12.01 9.00 9.00 9.00 9.00",         "2410 1 2024.01.01 0.00 0.00 1000.00 300.00",
        "2410 2 2023.12.31 9.00 9.00 0.00 0.00",         "2410 2 2024.01.31 1000.00 300.00 0.00 0.00",
        "2420 1 2023.12.31 5.00 5.00 5.00 5.00",
    };
    // The second run must leave the same five rows: figures are replaced, neither added up nor
    // stored twice.
    for (int run = 0; run < 2; ++run) {
        QString message;
        ASSERT_TRUE(budget::SplitSettlementBalances(split(), nullptr, &message)) << message.toStdString();
        EXPECT_EQ(stored(), expected) << "run " << run;
    }

    budget::BudgetLedgerParams p;
    p.dataFolder = dataFolder();
    p.dateFrom = QStringLiteral("2024.01.01");
    p.dateTo = QStringLiteral("2024.01.31");
    p.codeFrom = p.codeTo = QStringLiteral("2410");
    const budget::BudgetLedgerResult r = budget::ComputeBudgetLedger(p);
    // One account gives its own row, a blank row and the totals.
    ASSERT_EQ(r.rows.size(), 3u);
    const budget::BudgetLedgerRow &row = r.rows.front();
    EXPECT_EQ(row.Bsask, "2410");
    // Both sides stay apart; netting them would leave 700 on the debit side.
    EXPECT_DOUBLE_EQ(row.LikGDeb, 1000);
    EXPECT_DOUBLE_EQ(row.LikGKre, 300);
    EXPECT_DOUBLE_EQ(row.Debetas, 1000);
    EXPECT_DOUBLE_EQ(row.Kreditas, 300);
}

TEST_F(BudgetLedgerSplit, ACancelledSummaryLeavesTheStoredRows) {
    add("SASK.DB", {{"BSASK", "2410"}, {"SAPAV", "Pirkėjai"}, {"SATIP", 6}});
    entry("pard1.db", 1, "2024.01.10", 1000, 101);
    // These rows lie exactly on the period's two ends, so a finished run would replace them with
    // the figures of the 1000.00 sale.
    debts::WriteDebtAccountBalances(dataFolder(), "2410", "2024.01.01", "2024.01.31", {1, 2, 3, 4, 5, 6});
    const QStringList before = stored();
    // Answers yes whenever the run asks whether to stop, so the summary cannot finish.
    struct Stop : core::WorkProgress {
        bool cancelRequested() override { return true; }
    } stop;
    QString message;
    EXPECT_FALSE(budget::SplitSettlementBalances(split(), &stop, &message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(stored(), before);
}

}  // namespace
