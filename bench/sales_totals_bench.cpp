// The totals of a long sales invoice, as they run after every edited cell:
//   bench_sales_totals_bench [lines]      (default 300)
// Creates a company database in a temporary folder with its chart of accounts
// and VAT codes, then times RecalcTotals over that many goods lines (VAT, cost
// and sales rows on a few accounts), with look-ups fresh and kept.
#include "core/big_buffer.h"
#include "core/company_settings.h"
#include "bench/bench_database.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/invoice/line_computation_lookups.h"
#include "sales/invoice/totals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Gives the name as it goes into SQL text; a table name cannot be bound as a parameter, so the
// statements below put it in with arg().
QString stbTable(const QString &folder, const char *name) {
    return db::Folder::sqlName(folder, QString::fromLatin1(name));
}

// Needs the company's tables to exist already. One transaction holds about two thousand inserts,
// so they cost one commit instead of one each.
void stbFill(const QString &folder) {
    db::Transaction tx;
    db::Query q(folder);
    // The number series below meets four of the named accounts (2410 is 1000 + 470 * 3; also 2041,
    // 4492 and 6001). OR IGNORE skips a row that would break a unique key, where a plain INSERT
    // would fail.
    q.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (BSASK, SAPAV) VALUES (:a, :n)")
                  .arg(stbTable(folder, ddf::SASK::table_)));
    // Numbers run from 1000 to 6997 in steps of 3, so the chart is long beside the few accounts
    // the lines use.
    for (int i = 0; i < 2000; ++i) {
        q.bind(QStringLiteral("a"), QString::number(1000 + i * 3));
        q.bind(QStringLiteral("n"), QStringLiteral("Sąskaita %1").arg(i));
        q.exec();
    }
    for (const char *a : {"2410", "4492", "4493", "5000", "5001", "6000", "6001", "2040", "2041", "4430"}) {
        q.bind(QStringLiteral("a"), QString::fromLatin1(a));
        q.bind(QStringLiteral("n"), QStringLiteral("Sąskaita"));
        q.exec();
    }
    db::Query v(folder);
    // Codes 1 to 4 are inserted without OR IGNORE, so rows already there are cleared first.
    v.exec(QStringLiteral("DELETE FROM %1").arg(stbTable(folder, ddf::pvm::table_)));
    v.prepare(QStringLiteral("INSERT INTO %1 (PVMKod, PVMPr1, PVMPr2, Pvmpard) VALUES (:k, :p1, :p2, :a)")
                  .arg(stbTable(folder, ddf::pvm::table_)));
    // Code 2 carries its 21 in the second percentage field, the others in the first; two accounts
    // are shared among the four codes.
    const struct { int k; double p1, p2; const char *a; } rates[] = {
        {1, 21, 0, "4492"}, {2, 0, 21, "4492"}, {3, 9, 0, "4493"}, {4, 5, 0, "4493"}};
    for (const auto &r : rates) {
        v.bind(QStringLiteral("k"), r.k);
        v.bind(QStringLiteral("p1"), r.p1);
        v.bind(QStringLiteral("p2"), r.p2);
        v.bind(QStringLiteral("a"), QString::fromLatin1(r.a));
        v.exec();
    }
    tx.commit();
}

// The same count always gives the same lines, so runs can be compared. For i = 8: quantity 2,
// price 9.15, sum 18.30, unit cost 6.405, cost sum 12.81, VAT code 1. A count of zero or less
// gives an empty list.
QList<sales::LineRow> stbLines(int count) {
    QList<sales::LineRow> lines;
    for (int i = 0; i < count; ++i) {
        sales::LineRow l;
        l.Nr = i + 1;
        l.Kodas = 100 + i;
        l.Kiekis = 1 + i % 7;
        l.Kaina = 1.15 + i % 40;
        l.Suma = core::RoundToDecimals(2, l.Kiekis * l.Kaina);
        l.Pvm = 1 + i % 4;
        l.NurMetodas = i % 5 == 0 ? 0 : 1;
        l.Savikaina = l.Kaina * 0.7;
        l.SvkSuma = core::RoundToDecimals(2, l.Savikaina * l.Kiekis);
        l.Pkodas = 1 + i % 3;
        // The three accounts switch together on odd and even lines. VAT codes repeat every four
        // lines, so codes 2 and 4 always meet 5000, and 1 and 3 meet 5001.
        l.SasP = i % 2 ? QStringLiteral("5000") : QStringLiteral("5001");
        l.SasD = i % 2 ? QStringLiteral("6000") : QStringLiteral("6001");
        l.SasK = i % 2 ? QStringLiteral("2040") : QStringLiteral("2041");
        lines << l;
    }
    return lines;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    // Line buffering shows each result as it is printed, even through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    core::ScriptedPrompter quiet;
    const QString folder = bench::CreateCompany(dir.path(), QStringLiteral("Pardavimai"), quiet).folder;
    if (folder.isEmpty()) return 1;
    stbFill(folder);

    core::CompanySettings settings;
    settings.salesAccounts[0] = QStringLiteral("2410");
    settings.salesAccounts[1] = QStringLiteral("4492");
    sales::InvoiceHeader header;
    QList<sales::AdvanceRow> advances;
    QList<sales::AccountRow> accounts;
    QList<sales::LineRow> lines = stbLines(count);

    // The invoice data is captured by reference, so a run starts from whatever the one before left
    // in it; only the context is new each time.
    auto runOnce = [&](sales::SalesLookups &lookups) {
        sales::TotalsContext ctx;
        ctx.settings = &settings;
        ctx.lookups = &lookups;
        ctx.clientDebtor = QStringLiteral("2410");
        return sales::RecalcTotals(header, lines, advances, accounts, ctx);
    };

    constexpr int kRuns = 50;
    QElapsedTimer clock;
    double fresh = 0;
    double worst = 0;
    sales::InvoiceTotals t;
    for (int i = 0; i < kRuns; ++i) {
        // Built anew for each run but before the clock restarts: its construction is not timed,
        // the look-ups made during the run are.
        sales::DbSalesLookups lookups(folder);
        clock.restart();
        t = runOnce(lookups);
        const double ms = clock.nsecsElapsed() / 1e6;
        fresh += ms;
        worst = qMax(worst, ms);
    }
    std::printf("RecalcTotals, %d lines, %lld account rows, fresh look-ups: %.2f ms mean, %.2f ms worst\n",
                count, static_cast<long long>(accounts.size()), fresh / kRuns, worst);

    sales::DbSalesLookups kept(folder);
    // An untimed first run, so that the cost of first look-ups stays out of the mean below.
    runOnce(kept);
    clock.restart();
    // Timed as one span and divided by the runs, so there is no worst figure here: 100 ms in all
    // would print as 2.00 ms.
    for (int i = 0; i < kRuns; ++i)
        t = runOnce(kept);
    std::printf("RecalcTotals, %d lines, look-ups kept by the window: %.2f ms mean (total %.2f)\n", count,
                clock.nsecsElapsed() / 1e6 / kRuns, t.grandTotal);
    // Comes before the return, since leaving main destroys the temporary folder object and removes
    // the database files.
    db::shutdown();
    return 0;
}
