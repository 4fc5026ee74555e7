/*
 * Computes a budget ledger in two steps that meet in the DKSkoluSask table.
 * SplitSettlementBalances fills that table for the period's two end dates by running a debt
 * summary for each type 6 or 7 account; ComputeBudgetLedger reads those figures back and joins
 * them with the month-split balances of the other accounts. The split has to run first with the
 * same two dates, because the figures are looked up by exact date and an account without stored
 * rows gets no ledger row. Six carries one account's figures from either source into its row and
 * the grand total.
 */
#include "budget/reports/budget_ledger.h"

#include "budget/budget_names.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "debts/budget/dimension_summary.h"
#include "debts/budget/persons_summary.h"
#include "debts/summary/debt_summary.h"
#include "platform/db/transaction.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <cmath>
#include <map>

namespace budget {

namespace {

// Debit and credit pairs for opening, period and closing. The initialisers further down fill the
// fields by position, so their order must stay.
struct Six {
    double od = 0, oc = 0, pd = 0, pc = 0, cd = 0, cc = 0;
    void add(const Six &o) {
        od += o.od, oc += o.oc, pd += o.pd, pc += o.pc, cd += o.cd, cc += o.cc;
    }
};

// The settlement figures of one code at the period's two ends.
struct Stored {
    double od = 0, oc = 0, pd = 0, pc = 0;  // Pozymis 1 at the start
    double cd = 0, cc = 0;                  // Pozymis 2 at the end
};

// The rows of the two dates only, read once: one per settlement account
// and end, however many earlier runs the table keeps.
std::map<QString, Stored> readStored(const BudgetLedgerParams &p) {
    namespace K = ddf::DKSkoluSask;
    std::map<QString, Stored> out;
    db::Query q(p.dataFolder);
    const db::SqlTable t(p.dataFolder, l1(K::table_), QStringLiteral("t"));
    // Null amounts count as 0. Pozymis is tested together with its own date, so the opening and
    // closing rows stay apart even when the period is a single day.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, coalesce(%4, 0), coalesce(%5, 0), coalesce(%6, 0), coalesce(%7, 0) "
                             "FROM %8 WHERE (%2 = 1 AND %3 = ?) OR (%2 = 2 AND %3 = ?)")
                  .arg(t.field(l1(K::Bsask)), t.field(l1(K::Pozymis)), t.field(l1(K::Data)),
                       t.field(l1(K::DebLikutis)), t.field(l1(K::KreLikutis)), t.field(l1(K::Debetas)),
                       t.field(l1(K::Kreditas)), t.from()));
    q.bind(1, p.dateFrom);
    q.bind(2, p.dateTo);
    q.exec();
    for (; !q.eof(); q.next()) {
        Stored &s = out[q.value(0).toString().trimmed()];
        // A start row brings the opening balance and the period's turnovers; from an end row only
        // the two balances are taken. Several rows of one code add up.
        if (q.value(1).toInt() == 1) {
            s.od += q.value(3).toDouble();
            s.oc += q.value(4).toDouble();
            s.pd += q.value(5).toDouble();
            s.pc += q.value(6).toDouble();
        } else {
            s.cd += q.value(3).toDouble();
            s.cc += q.value(4).toDouble();
        }
    }
    return out;
}

// Opening netted to one side, the closing from it and the turnovers.
Six netted(double od, double oc, double pd, double pc) {
    Six s;
    // An opening of 100 debit and 30 credit becomes 70 debit; with turnovers of 20 and 120 the
    // closing is 70 + 20 - 120 = -30, kept as 30 credit. A zero balance goes to the debit side.
    const double ob = od - oc;
    if (ob >= 0) s.od = ob;
    else s.oc = -ob;
    s.pd = pd;
    s.pc = pc;
    const double cb = ob + pd - pc;
    if (cb >= 0) s.cd = cb;
    else s.cc = -cb;
    return s;
}

// Tests the six figures one by one rather than their sum, so an account that opens at 50 debit and
// is cleared by 50 credit still gets its row.
bool allNear(const Six &s) {
    for (double v : {s.od, s.oc, s.pd, s.pc, s.cd, s.cc})
        if (std::fabs(v) > 0.001) return false;
    return true;
}

void putAmounts(BudgetLedgerRow *r, const Six &s) {
    r->LikPrDeb = s.od, r->LikPrKre = s.oc, r->Debetas = s.pd, r->Kreditas = s.pc, r->LikGDeb = s.cd,
    r->LikGKre = s.cc;
}

}  // namespace

bool SplitSettlementBalances(const SettlementSplitParams &p, core::WorkProgress *progress, QString *message) {
    namespace K = ddf::DKSkoluSask;
    const QString period = p.dateFrom + QLatin1Char('-') + p.dateTo;
    // These bounds take in the whole chart. The delete below clears the rows of all accounts for
    // the two dates, so each settlement account has to be written again, also outside the report's
    // range.
    const std::vector<ledger::ChartAccount> chart =
        ledger::AccountBalances(p.dataFolder).AccountsInRange(QString(), QString(QChar(0xFFFF)));
    const QString stopped = QStringLiteral("Skolų suvestinė nutraukta: skolų sąskaitų likučiai nepakeisti.");
    // Opened before the delete, so that an early return below leaves it uncommitted and the
    // deleted rows are kept.
    db::Transaction tx;
    {
        db::Query q(p.dataFolder);
        const db::SqlTable t(p.dataFolder, l1(K::table_), QStringLiteral("t"));
        // Matches by date alone, whatever the Pozymis or account. Otherwise the old row of an
        // account that is no longer written would remain and readStored would pick it up.
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ? OR %2 = ?").arg(t.sqlName(), QLatin1String(K::Data)));
        q.bind(1, p.dateFrom);
        q.bind(2, p.dateTo);
        q.exec();
    }
    for (const ledger::ChartAccount &a : chart) {
        // A text of blanks counts as not given. Projects and objects steer type 6 accounts alone;
        // the persons summary below gets only the department text.
        if (a.type == 6 && (!p.projectText.trimmed().isEmpty() || !p.objectText.trimmed().isEmpty())) {
            debts::DimensionSummaryParams d;
            d.dataFolder = p.dataFolder;
            d.periodText = period;
            d.periodFrom = p.dateFrom;
            d.periodTo = p.dateTo;
            d.projectRange = p.projectText;
            d.objectRange = p.objectText;
            d.accountRange = a.code;
            d.layout = 2;
            d.noItems = true;
            d.noDepartments = true;
            debts::DimensionSummary s(d);
            if (!s.FillReport(progress)) {
                *message = stopped;
                return false;
            }
            const auto &g = s.totals();
            // This summary's totals are read back and written here; the other two branches set
            // ledgerHandOff instead.
            debts::WriteDebtAccountBalances(p.dataFolder, a.code, p.dateFrom, p.dateTo,
                                            {g.openingDebit, g.openingCredit, g.debit, g.credit, g.closingDebit,
                                             g.closingCredit});
        } else if (a.type == 6) {
            // The purchases side with the sales shown too.
            debts::DebtSummaryParams d;
            d.dataFolder = p.dataFolder;
            d.workFolder = p.workFolder;
            d.buyers = false;
            d.bothSides = true;
            d.report = debts::SummaryReport::TotalsOnly;
            d.splitBalances = true;
            d.periodText = period;
            d.periodFrom = p.dateFrom;
            d.periodTo = p.dateTo;
            d.accountRange = a.code;
            d.departmentRange = p.departmentText;
            d.ledgerHandOff = true;
            debts::DebtSummary s(d);
            if (!s.build(progress)) {
                *message = stopped;
                return false;
            }
        } else if (a.type == 7) {
            debts::PersonsSummaryParams d;
            d.dataFolder = p.dataFolder;
            d.periodText = period;
            d.periodFrom = p.dateFrom;
            d.periodTo = p.dateTo;
            d.accountRange = a.code;
            d.departmentRange = p.departmentText;
            d.splitBalances = true;
            d.ledgerHandOff = true;
            debts::AccountablePersonsSummary s(d);
            if (!s.FillReport(progress)) {
                *message = stopped;
                return false;
            }
        }
    }
    tx.commit();
    return true;
}

BudgetLedgerResult ComputeBudgetLedger(const BudgetLedgerParams &p, core::WorkProgress *progress) {
    BudgetLedgerResult r;
    const bool summaryMode = p.summaryMode || p.summaryOnly;
    ledger::AccountBalances balances(p.dataFolder);
    const std::vector<ledger::ChartAccount> accounts = balances.AccountsInRange(p.codeFrom, p.codeTo);
    const std::map<QString, Stored> stored = readStored(p);
    // The filter reaches only the accounts read through MonthSplitTotals. Settlement figures are
    // used as stored, so their departments, projects and objects must already have been applied by
    // the split.
    ledger::LedgerRowFilter filter = p.filter;
    filter.withParentDepartments = false;

    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."),
                                  qint64(accounts.size()));
    Six grand;
    std::vector<QString> summaryCodes;  // Detali 1 with a summary row
    qint64 done = 0;
    for (const ledger::ChartAccount &a : accounts) {
        if (scope.stepAndCancelled(++done)) {
            r.cancelled = true;
            return r;
        }
        if (p.balanceSheetOnly && a.type == 5) continue;
        const bool prefix = summaryMode && a.summary();
        const bool settlement = a.type == 6 || a.type == 7;
        // main is what the account's row shows; own is the part booked on the account itself
        // without its sub-accounts, and is used only for a summary row.
        Six main, own;
        if (settlement) {
            // Split as the summaries stored it, never netted.
            if (!prefix) {
                const auto it = stored.find(a.code);
                if (it != stored.end()) {
                    const Stored &s = it->second;
                    main = Six{s.od, s.oc, s.pd, s.pc, s.cd, s.cc};
                }
            } else {
                // The map is sorted by code, so the codes that begin with a.code follow one
                // another from lower_bound on: for 24 the walk takes 24, 241 and 2411 and stops at
                // 25.
                for (auto it = stored.lower_bound(a.code); it != stored.end() && it->first.startsWith(a.code); ++it) {
                    const Stored &s = it->second;
                    main.add(Six{s.od, s.oc, s.pd, s.pc, s.cd, s.cc});
                    if (it->first == a.code) own.add(Six{s.od, s.oc, 0, 0, s.cd, s.cc});
                }
            }
        } else {
            const ledger::AccountTotals t =
                balances.MonthSplitTotals(a.code, prefix ? ledger::AccountMode::Prefix : ledger::AccountMode::Exact,
                                          p.dateFrom, p.dateTo, filter);
            main = netted(t.OpeningDebit, t.OpeningCredit, t.PeriodDebit, t.PeriodCredit);
            own = netted(t.OwnOpeningDebit, t.OwnOpeningCredit, t.OwnPeriodDebit, t.OwnPeriodCredit);
        }
        // An account dropped here adds nothing to the grand total either.
        if (allNear(main)) continue;
        BudgetLedgerRow row;
        row.Bsask2 = a.code;
        row.Turinys = a.name;
        if (prefix) {
            row.Bsask = QStringLiteral("*") + a.code;
            // Only the own part is added, because the sub-accounts add themselves. With 10 booked
            // on 24, 100 on 241 and 50 on 242, the row *24 shows 160 and the total gets 10 + 100 +
            // 50; adding the 160 would count the sub-accounts twice.
            grand.add(own);
            if (a.detail == 1) summaryCodes.push_back(a.code);
        } else {
            row.Pozymis = QStringLiteral("1");
            row.Bsask = summaryMode ? QStringLiteral("  ") + a.code : a.code;
            grand.add(main);
        }
        putAmounts(&row, main);
        r.rows.push_back(row);
        // The own part is already in the grand total, so this extra row only shows it. Both rows
        // have the same Bsask2; Pozymis tells them apart.
        if (prefix && (std::fabs(own.od) > 0.009 || std::fabs(own.oc) > 0.009 || std::fabs(own.pd) > 0.009 ||
                       std::fabs(own.pc) > 0.009)) {
            BudgetLedgerRow second;
            second.Bsask = QStringLiteral("  ") + a.code;
            second.Bsask2 = a.code;
            second.Turinys = a.name;
            second.Pozymis = QStringLiteral("1");
            putAmounts(&second, own);
            r.rows.push_back(second);
        }
    }

    if (summaryMode) {
        // Each side of a group's balances summed on its own: debtors and
        // creditors of the accounts under it are not netted against each other.
        for (const QString &code : summaryCodes) {
            // Takes only rows marked 1, so nested summary rows are not counted again. With 100
            // debit on 241 and 40 credit on 242, the row *24 changes from 60 debit to 100 debit
            // and 40 credit; its turnovers stay as they were.
            double od = 0, oc = 0, cd = 0, cc = 0;
            for (const BudgetLedgerRow &x : r.rows) {
                if (x.Pozymis != QLatin1String("1") || !x.Bsask2.trimmed().startsWith(code)) continue;
                od += x.LikPrDeb, oc += x.LikPrKre, cd += x.LikGDeb, cc += x.LikGKre;
            }
            auto money = [](double v) { return std::round(v * 100.0) / 100.0; };
            for (BudgetLedgerRow &x : r.rows) {
                if (x.Bsask2 != code || !x.Pozymis.isEmpty()) continue;
                x.LikPrDeb = money(od), x.LikPrKre = money(oc), x.LikGDeb = money(cd), x.LikGKre = money(cc);
            }
        }
        // Has to follow the re-sum, which reads the account rows removed here. The grand total
        // still includes them.
        if (p.summaryOnly)
            std::erase_if(r.rows, [](const BudgetLedgerRow &x) { return !x.Pozymis.isEmpty(); });
    }

    BudgetLedgerRow empty;
    empty.hasAmounts = false;
    r.rows.push_back(empty);
    BudgetLedgerRow totals;
    putAmounts(&totals, grand);
    r.rows.push_back(totals);
    return r;
}

}  // namespace budget
