// The purchase invoice with goods over a long invoice:
//   bench_purchase_invoice_bench [lines]      (default 300 lines)
// Every line buys its own stocked goods item; five additional costs of two
// other suppliers are distributed by sum and three advances of the supplier
// cover part of it. Times the full recalculation (the pure function alone and
// with its results stored in the buffers), the confirmed, posted save and
// ShowInvoice of the stored invoice in a fresh model.
#include "core/big_buffer.h"
#include "bench/bench_database.h"
#include "core/asks.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "purchases/invoice/invoice_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

// Opens the table afresh for each call and stores one row through an insert edit that ends with
// post. Fields are found by name, so a row lists just the ones the benchmark needs.
void row(const QString &folder, const char *table, std::initializer_list<std::pair<const char *, QVariant>> v) {
    db::Table t(folder, QString::fromLatin1(table));
    t.open();
    db::EditGuard r(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : v) t.field(name).setValue(value);
    r.post();
}

// Fills the process-wide company settings in memory, before main makes its first model. The
// accounts named here are also inserted into the SASK table by fillReferenceData, so a code added
// here belongs in that list too.
void settings() {
    core::CompanySettings &cs = core::companySettings();
    // The position decides the role: entry i goes to purchaseAccounts[i], so "4430" lands at 0 and
    // "5910" at 14. Reordering the list would give accounts to other roles without any error.
    const char *roles[15] = {"4430", "2441", "6000", "6800", "2450", "2710", "6500", "6510",
                             "6520", "6900", "2430", "6910", "5400", "5900", "5910"};
    for (int i = 0; i < 15; ++i) cs.purchaseAccounts[size_t(i)] = QString::fromLatin1(roles[i]);
    cs.salesAccounts[1] = QStringLiteral("4492");
    cs.salesAccounts[13] = QStringLiteral("4470");
    cs.company.Pirk_Kain = 2;
    cs.company.Pr_Kiek = 2;
    cs.company.Pard_Kain = 2;
    cs.currencySign = QStringLiteral("EUR");
}

// Writes all reference rows in one transaction. The codes used here (supplier 100, department 1,
// goods 1 to goods) are the ones main puts into the invoice, so the two must change together.
void fillReferenceData(const QString &folder, int goods) {
    db::Transaction tx;
    for (const char *a : {"4430", "4431", "4432", "2441", "6000", "6800", "2450", "2710", "6500", "6510", "6520",
                          "6900", "2430", "6910", "5400", "5900", "5910", "4492", "4470", "2040"})
        row(folder, ddf::SASK::table_, {{"BSASK", a}});
    row(folder, ddf::Lentyna::table_, {{"Lnr", 3}, {"LPav", "Prekės"}, {"Poz", "S"}, {"PirkSa", "2040"}});
    // The table is emptied first, so code 1 at 21 is its sole row, whatever the new company was
    // created with.
    db::Folder::emptyTable(folder, QString::fromLatin1(ddf::pvm::table_));
    row(folder, ddf::pvm::table_, {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
    row(folder, ddf::Padal::table_, {{"Kodas", 1}, {"Pava", "Sandėlis"}});
    row(folder, ddf::Pirktiek::table_, {{"Tpkodas", 100}, {"TPav", "UAB Tiekėjas"}, {"Ksask2", "4430"}});
    row(folder, ddf::Pirktiek::table_, {{"Tpkodas", 200}, {"TPav", "UAB Vežėjas"}, {"Ksask2", "4431"}});
    row(folder, ddf::Pirktiek::table_, {{"Tpkodas", 300}, {"TPav", "UAB Draudikas"}, {"Ksask2", "4432"}});
    row(folder, "Islaidos.db", {{"Kodas", "TR"}, {"Turinys", "Transportas"}});
    row(folder, "PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 14}, {"Knygnr", 0}});
    // One goods item for each invoice line: main gives line i the code i, so the codes must run
    // from 1 without gaps.
    for (int g = 1; g <= goods; ++g)
        row(folder, ddf::prekes::table_,
            {{"PrKodas", g}, {"PrPav", QStringLiteral("Prekė %1").arg(g)}, {"Vienet", "vnt"}, {"LNr", 3},
             {"PVMKodas", 1}, {"Kaina", 2.00}});
    // Three advances paid to the supplier.
    for (int a = 1; a <= 3; ++a) {
        // Each advance is a mok1 row and a mok2 row joined by the same Mnum. Together they give
        // supplier 100 three times 100.00, so 300.00, dated a month before the invoice.
        row(folder, "mok1.db", {{"Mnum", a}, {"Tpkodas", 100}, {"Mdata", "2024.02.01"}, {"Suma", 100.00},
                                {"VSuma", 100.00}, {"Avans", 1}, {"Tpoz", "T"}});
        row(folder, "mok2.db", {{"Mnum", a}, {"Gkodas", 100}, {"Suma", 100.00}, {"VSuma", 100.00}, {"Avans", 1}});
    }
    tx.commit();
}

// Works from nanoseconds, because elapsed() counts whole milliseconds and would lose the fractions
// of a short recalculation.
double ms(const QElapsedTimer &c) { return c.nsecsElapsed() / 1e6; }

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    // Text that is not a number gives 0 from atoi; the company then has no goods and the invoice
    // no lines.
    const int lines = argc > 1 ? std::atoi(argv[1]) : 300;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    QTemporaryDir work;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Pirkimai"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &folder = company.folder;
    // The session is filled by hand here, before the settings, the reference data and the models
    // that follow.
    core::session().dataFolder = folder;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    core::session().userId = 1;
    settings();
    fillReferenceData(folder, lines);

    // Carries the stored invoice's number out of the first block, whose model is destroyed before
    // the second one starts.
    int number = 0;
    {
        purchases::PurchaseInvoiceModel m(folder, work.path(), company.pdb);
        m.answers = core::promptAnswers();
        m.NewInvoice();
        // Each header value is assigned before its Leave call, since those calls take no value and
        // have to find it in the header. Supplier 100 is the one that owns the advances.
        m.header.TpKodas = 100;
        m.LeaveSupplier();
        m.header.PKodas = 1;
        m.LeaveDepartment();
        m.header.FaktD = QStringLiteral("2024.03.01");
        m.LeaveInvoiceDate(true);
        m.header.TFaktNr = QStringLiteral("B-1");
        QList<purchases::LineRow> rows;
        for (int i = 1; i <= lines; ++i) {
            purchases::LineRow l = m.NewLine();
            l.Kodas = i;
            // Comes before the quantity and price are set, so that the benchmark's own values
            // stand whatever the goods card (price 2.00) puts into the line.
            m.FillLineFromGoods(l);
            l.Kiekis = 1 + i % 7;
            l.Kaina = 2.00 + (i % 13) * 0.37;
            l.Suma = l.Kiekis * l.Kaina;
            rows << l;
        }
        m.setLines(rows);
        // The costs are 11.00 to 15.00, 65.00 in all. Odd ones go to supplier 200 (39.00) and even
        // ones to supplier 300 (26.00), neither being the invoice's own supplier.
        for (int c = 1; c <= 5; ++c) {
            purchases::CostRow cost;
            cost.Kodas = QStringLiteral("TR");
            cost.Suma = 10.00 + c;
            cost.Tiekejas = c % 2 ? 200 : 300;
            cost.Tfaktnr = QStringLiteral("V-%1").arg(c);
            m.CostRowChanged(cost, QStringLiteral("Tiekejas"));
            m.appendCost(cost);
        }
        // Order matters: the lines and costs have to be in the model before the costs are
        // distributed, and the advances have to be loaded before they can cover anything.
        m.DistributeCosts(0);
        m.LoadAdvances();
        m.CoverAdvances();
        std::printf("%d lines, %d costs distributed (%s), %d advances covering %.2f\n", lines,
                    int(m.costs().size()), m.costsDistributed ? "yes" : "no", int(m.advances().size()),
                    m.totals.advancesCovered);

        QElapsedTimer clock;
        const int runs = 20;
        double pure = 0, stored = 0;
        for (int r = 0; r < runs; ++r) {
            clock.start();
            // The clock is read while the result is still held, so freeing it is not part of the
            // measured time.
            const auto result = m.recompute();
            pure += ms(clock);
            (void)result;
        }
        for (int r = 0; r < runs; ++r) {
            clock.start();
            m.Recalculate(true);
            stored += ms(clock);
        }
        std::printf("full recalculation, the pure function: %.2f ms (mean of %d)\n", pure / runs, runs);
        std::printf("full recalculation with the buffers written: %.2f ms (mean of %d)\n", stored / runs, runs);
        std::printf("  net %.2f, VAT %.2f, costs %.2f, %d account lines\n", m.totals.net, m.totals.vat,
                    m.totals.costsBase, int(m.accountRows().size()));

        // Done before the clock starts, so the timing below holds the save alone.
        m.ClickBookBox(true);
        clock.start();
        const bool saved = m.Uzrasyti(m.answers);
        std::printf("confirmed, posted save: %.3f s (%s)\n", clock.nsecsElapsed() / 1e9,
                    saved ? "saved" : qPrintable(quiet.texts().join(QStringLiteral("; "))));
        if (!saved) return 1;
        number = m.header.FaktNr;
        std::printf("  book number %d, posted %s\n", m.header.PKnyga, m.posted ? "yes" : "no");
    }
    {
        // A new model that knows just the invoice number, so what ShowInvoice shows has to come
        // from the database. Making the model is left out of the timing.
        purchases::PurchaseInvoiceModel m(folder, work.path(), company.pdb);
        m.answers = core::promptAnswers();
        m.header.FaktNr = number;
        QElapsedTimer clock;
        clock.start();
        const bool shown = m.ShowInvoice();
        std::printf("ShowInvoice of the stored invoice: %.1f ms (%s, %d lines)\n", ms(clock),
                    shown ? "shown" : "gone", m.lineCount());
    }
    for (const QString &t : quiet.texts()) std::printf("  said: %s\n", qPrintable(t));
    // Both models are out of scope by now, so none of them outlives the database engine.
    db::shutdown();
    return 0;
}
