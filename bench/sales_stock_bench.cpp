// The stock issue of one confirmed sales invoice over a long lot history:
//   bench_sales_stock_bench [lines] [lots]      (default 300 lines, 1000 lots)
// Every line sells its own goods item, which has that many lots in the
// department, all but the last ten used up. Times the issue of the whole
// invoice in one transaction, then the re-save's give-back and issue again.
#include "core/big_buffer.h"
#include "bench_company.h"
#include "platform/db/engine.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "sales/invoice/advances.h"
#include "sales/invoice/stock_issue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 300;
    const int lots = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    core::ScriptedPrompter quiet;
    const QString folder = bench::CreateCompany(dir.path(), QStringLiteral("Atsargos"), quiet).folder;
    if (folder.isEmpty()) return 1;
    QElapsedTimer clock;
    clock.start();
    bench::FillLots(folder, lines, lots);
    std::printf("%d goods with %d lots each written in %.2f s\n", lines, lots, clock.nsecsElapsed() / 1e9);

    QList<sales::LineRow> invoiceLines = bench::SalesLines(lines);
    sales::StockIssueOptions o;
    o.dataFolder = folder;
    o.invoice = 1;
    o.operationDate = QStringLiteral("2030.01.01");

    clock.restart();
    {
        db::Transaction tx;
        sales::StockIssue issue(o);
        issue.IssueLines(invoiceLines, QString());
        // The stored invoice is confirmed: its issue is given back on a re-save.
        db::Table heads(folder, QString::fromLatin1(ddf::pard1::table_));
        heads.open();
        db::EditGuard head(heads, db::EditGuard::Start::Insert);
        heads.field(ddf::pard1::FaktNr).setAsInteger(1);
        heads.field(ddf::pard1::TPoz).setAsString(QStringLiteral("T"));
        head.post();
        tx.commit();
        std::printf("issue of %d lines: %.3f s (cost %.2f)\n", lines, clock.nsecsElapsed() / 1e9, issue.costIssued());
    }
    clock.restart();
    {
        db::Transaction tx;
        sales::GiveBackStoredInvoice(folder, 1, 2);
        sales::StockIssue issue(o);
        issue.IssueLines(invoiceLines, QString());
        tx.commit();
        std::printf("give-back and issue again: %.3f s\n", clock.nsecsElapsed() / 1e9);
    }
    db::shutdown();
    return 0;
}
