// The confirmed save of a long sales invoice over a long lot history:
//   bench_sales_save_bench [lines] [lots]      (default 300 lines, 1000 lots)
// Every line sells its own goods item, which has that many lots in the
// department, all but the last ten used up. Times the totals of the invoice,
// its first confirmed save (check, issue, rows, posting) and the re-confirm
// the stock correction runs (give back, issue and post again). Raw: the rows
// the save wrote and the lots it changed, written again by plain statements
// into copies of their tables in one transaction (saved_rows.h), in the same
// process; the ratio beside.
#include "core/big_buffer.h"
#include "bench_company.h"
#include "bench/saved_rows.h"
#include "core/asks.h"
#include "core/session_state.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "sales/invoice/invoice_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <utility>

namespace {

void benchRow(const QString &folder, const char *table, std::initializer_list<std::pair<const char *, QVariant>> v) {
    db::Table t(folder, QString::fromLatin1(table));
    t.open();
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : v) t.field(name).setValue(value);
    row.post();
}

void fillReferenceData(const QString &folder, int goods) {
    db::Transaction tx;
    for (const char *account : {"2410", "5000", "6000", "2010", "4492"})
        benchRow(folder, ddf::SASK::table_, {{"BSASK", account}});
    benchRow(folder, ddf::Lentyna::table_,
             {{"Lnr", 3}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"}, {"PardSvk", "6000"}, {"PirkSa", "2010"}});
    db::Folder::emptyTable(folder, QString::fromLatin1(ddf::pvm::table_));
    benchRow(folder, ddf::pvm::table_, {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
    benchRow(folder, ddf::Padal::table_, {{"Kodas", 1}, {"Pava", "Sandėlis"}});
    benchRow(folder, ddf::Pirktiek::table_, {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}});
    for (int g = 1; g <= goods; ++g)
        benchRow(folder, ddf::prekes::table_,
                 {{"PrKodas", g}, {"PrPav", QStringLiteral("Prekė %1").arg(g)}, {"LNr", 3}, {"PVMKodas", 1},
                  {"RKaina", 9.99}});
    tx.commit();
}

// The process's processor time: under other work's load the wall time of a
// save swings far more than this.
double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 300;
    const int lots = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    QTemporaryDir work;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Atsargos"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &pdb = company.pdb;
    const QString &folder = company.folder;
    core::session().dataFolder = folder;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = pdb;
    fillReferenceData(folder, lines);
    bench::FillLots(folder, lines, lots);

    int number = 0;
    {
        sales::InvoiceModel m(folder, work.path(), pdb);
        m.services = sales::ProgramInvoiceServices(m);
        m.NewInvoice();
        m.header.TpKodas = 5;
        m.header.PKodas = 1;
        m.header.FaktD = m.header.OData = QStringLiteral("2030.01.01");
        QList<sales::LineRow> rows = bench::SalesLines(lines);
        for (sales::LineRow &l : rows) {
            l.Suma = 249.75;
            l.Pvm = 1;
            l.SasP = QStringLiteral("5000");
            l.SasD = QStringLiteral("6000");
            l.SasK = QStringLiteral("2010");
        }
        m.setLines(rows);
        QElapsedTimer clock;
        clock.start();
        m.RecalcTotals();
        std::printf("totals of %d lines: %.1f ms\n", lines, clock.nsecsElapsed() / 1e6);
        {
            // What a cell edit costs: one line changed, the totals again.
            sales::LineRow first = m.lines().first();
            first.Kiekis = 24;
            m.updateLine(first);
            clock.restart();
            m.RecalcTotals();
            std::printf("totals again after one line changed: %.1f ms\n", clock.nsecsElapsed() / 1e6);
        }
        m.confirmed = true;
        m.changed = true;
        number = m.header.FaktNr;
        bench::SavedRows written(folder);
        clock.restart();
        const double cpu = processorSeconds();
        const bool saved = m.Uzrasyti();
        const double took = clock.nsecsElapsed() / 1e9;
        std::printf("confirmed save of %d lines, %d lots each: %.3f s (%s)\n", lines, lots, took,
                    saved ? "saved" : qPrintable(quiet.texts().join(QStringLiteral("; "))));
        std::printf("    processor %.3f s\n", processorSeconds() - cpu);
        if (!saved) return 1;
        db::Table links(folder, QString::fromLatin1(ddf::pard4::table_));
        links.open(db::OpenMode::ReadOnly);
        db::Table head(folder, QString::fromLatin1(ddf::pard1::table_));
        head.open(db::OpenMode::ReadOnly);
        head.findKey({number});
        const qint64 linkRows = links.recordCount();
        std::printf("  %lld lot links, cost issued %.2f\n", static_cast<long long>(linkRows),
                    head.field(ddf::pard1::SandSuma).asFloat());
        written.collect();
        const double raw = written.rewrite();
        std::printf("  raw: the %d rows it wrote and %d lots it changed, written again by plain statements in one "
                    "transaction into copies holding the tables' rows: %.3f s; ratio %.1f (goal 5); into empty copies %.3f s, "
                    "ratio %.1f\n    (%s)\n",
                    written.rows(), written.lots(), raw, raw > 0 ? took / raw : 0.0, written.emptySeconds(),
                    written.emptySeconds() > 0 ? took / written.emptySeconds() : 0.0, qPrintable(written.tablesText()));
        if (linkRows < lines || written.lots() < lines) {
            std::printf("  OUTPUT CHECK FAILED: the save issued no lots\n");
            return 3;
        }
        for (const QString &t : quiet.texts()) std::printf("  said: %s\n", qPrintable(t));
    }
    {
        sales::InvoiceModel m(folder, work.path(), pdb);
        m.services = sales::ProgramInvoiceServices(m);
        QElapsedTimer clock;
        clock.start();
        const double cpu = processorSeconds();
        m.reconfirm(number, core::promptAnswers());
        std::printf("re-confirm (give back, issue and post again): %.3f s\n", clock.nsecsElapsed() / 1e9);
        std::printf("    processor %.3f s\n", processorSeconds() - cpu);
    }
    db::shutdown();
    return 0;
}
