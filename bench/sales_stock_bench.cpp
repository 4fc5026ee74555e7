// The stock issue of one confirmed sales invoice over a long lot history:
//   bench_sales_stock_bench [lines] [lots]      (default 300 lines, 1000 lots)
// Every line sells its own goods item, which has that many lots in the
// department, all but the last ten used up. Times the issue of the whole
// invoice in one transaction, then the re-save's give-back and issue again.
#include "core/password_hash.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "maintenance/database_creation.h"
#include "platform/db/db.h"
#include "platform/ini/ini_file.h"
#include "sales/invoice/advances.h"
#include "sales/invoice/stock_issue.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void fillLots(const QString &folder, int goods, int lots) {
    db::Transaction tx;
    db::Query q(folder);
    q.prepare(QStringLiteral("INSERT INTO %1 (Pkodas, PrKodas, Data, Dtipas, Dnum, Eilnr, Kiekis, Kaina, Suma, "
                             "PardKie, PardSum, PardPoz) VALUES (1, :g, :d, 1, :n, :g, 10, :p, :s, :ik, :is, :u)")
                  .arg(db::Folder::sqlName(folder, QString::fromLatin1(ddf::PrekJud::table_))));
    const QDate start(2020, 1, 1);
    for (int g = 1; g <= goods; ++g) {
        for (int i = 0; i < lots; ++i) {
            const double price = 1.0 + (i % 7) * 0.25;
            const bool usedUp = i < lots - 10;
            q.bind(QStringLiteral("g"), g);
            q.bind(QStringLiteral("d"), db::dateToText(start.addDays(i)));
            q.bind(QStringLiteral("n"), i + 1);
            q.bind(QStringLiteral("p"), price);
            q.bind(QStringLiteral("s"), price * 10);
            q.bind(QStringLiteral("ik"), usedUp ? 10.0 : 0.0);
            q.bind(QStringLiteral("is"), usedUp ? price * 10 : 0.0);
            q.bind(QStringLiteral("u"), usedUp ? 1 : 0);
            q.exec();
        }
    }
    tx.commit();
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 300;
    const int lots = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    const QString pdb = dir.filePath(QStringLiteral("Atsargos.pdb"));
    core::setPasswordHashIterations(1000);
    core::ScriptedPrompter quiet;
    core::setPrompter(&quiet);
    if (!maintenance::CreateDatabase(pdb, QStringLiteral("Atsargos"))) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    const QString folder = ini::IniFile(pdb).readString(QStringLiteral("DBAZE"), QStringLiteral("Adresas"));
    QElapsedTimer clock;
    clock.start();
    fillLots(folder, lines, lots);
    std::printf("%d goods with %d lots each written in %.2f s\n", lines, lots, clock.nsecsElapsed() / 1e9);

    QList<sales::LineRow> invoiceLines;
    for (int g = 1; g <= lines; ++g) {
        sales::LineRow l;
        l.Kodas = g;
        l.Pkodas = 1;
        l.NurMetodas = 1;
        l.Kiekis = 25;
        l.Kaina = 9.99;
        invoiceLines.append(l);
    }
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
