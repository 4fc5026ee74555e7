// The returns over long documents and a long lot history:
//   bench_returns_bench [lines] [lots] [invoices]
//   (default 300 lines, 1000 lots, 50000 invoices)
// Every goods item 1..lines has `lots` purchase lots of 10 in department 1,
// all but the last ten used up (bench_company.h). A confirmed sales invoice
// sells 5 of each (one lot each); the sales return takes all 300 lines back
// (the receiving purchase, its lots, the invoice's paid amount, the type-2
// operation). A FIFO purchase return of 300 rows returns 25 of each goods
// item from its oldest lots (three lots a row). Then the return invoice
// picker over a second company with `invoices` stored invoices of two
// buyers. Times the invoice's lines loaded into the return, one returned
// quantity typed, the confirmed saves, the re-save and the delete, and the
// picker.
#include "core/big_buffer.h"
#include "bench_company.h"
#include "bench/saved_rows.h"
#include "core/asks.h"
#include "core/company_settings.h"
#include "core/lock_wait.h"
#include "core/session_state.h"
#include "documents/amounts.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "purchases/returns/return_model.h"
#include "sales/invoice/invoice_model.h"
#include "sales/returns/return_invoice_picker.h"
#include "sales/returns/return_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <utility>

namespace {

// The table is opened anew on each call, which suits the reference rows; the lots go in through
// bench::FillLots instead. Fields are set by name, so a pair's name must be one of the table's own
// columns, and a column left out of the list is not set here.
void benchRow(const QString &folder, const char *table, std::initializer_list<std::pair<const char *, QVariant>> v) {
    db::Table t(folder, QString::fromLatin1(table));
    t.open();
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : v) t.field(name).setValue(value);
    row.post();
}

// Fills the process-wide company settings, so main calls it before the first model is made.
void settings() {
    core::CompanySettings &cs = core::companySettings();
    const char *roles[15] = {"4430", "2441", "6000", "6800", "2450", "2710", "6500", "6510",
                             "6520", "6900", "2430", "6910", "5400", "5900", "5910"};
    // The position in the list is the index in purchaseAccounts, so the order of the names
    // matters. The bound 15 is written twice, here and in the array; the two must change together.
    for (int i = 0; i < 15; ++i) cs.purchaseAccounts[size_t(i)] = QString::fromLatin1(roles[i]);
    cs.company.Pirk_Kain = 2;
    cs.company.Pr_Kiek = 2;
    cs.company.Pard_Kain = 2;
    cs.currencySign = QStringLiteral("EUR");
}

// Writes the rows the documents in main refer to by number: goods 1..goods in group 3 with VAT
// code 1, buyer 5 and supplier 100. The same codes are written out in main, so a change here has
// to be made there too.
void fillReferenceData(const QString &folder, int goods) {
    db::Transaction tx;
    // The accounts of the goods group, the VAT code, the buyer and the supplier below, and those
    // main puts on the invoice lines, come from this list.
    for (const char *account : {"2410", "5000", "6000", "2010", "4492", "4430", "2441", "6010", "2040"})
        benchRow(folder, ddf::SASK::table_, {{"BSASK", account}});
    benchRow(folder, ddf::Lentyna::table_,
             {{"Lnr", 3}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"}, {"PardSvk", "6010"}, {"PirkSa", "2010"}});
    // Emptied first, so that the row with code 1 is the only VAT row, whatever the new company was
    // created with.
    db::Folder::emptyTable(folder, QString::fromLatin1(ddf::pvm::table_));
    benchRow(folder, ddf::pvm::table_, {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
    benchRow(folder, ddf::Padal::table_, {{"Kodas", 1}, {"Pava", "Sandėlis"}});
    benchRow(folder, ddf::Pirktiek::table_, {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}});
    benchRow(folder, ddf::Pirktiek::table_, {{"Tpkodas", 100}, {"TPav", "UAB Tiekėjas"}, {"Ksask2", "4430"}});
    benchRow(folder, "Mter.db", {{"Kodas", "GR"}, {"Pavad", "Grąžinimas"}, {"Tipas", "G"}});
    benchRow(folder, "PIRKSASK.DB", {{"Fdata", "2020.01.01"}, {"Faktnr", 5000}, {"Knygnr", 0}});
    for (int g = 1; g <= goods; ++g)
        benchRow(folder, ddf::prekes::table_,
                 {{"PrKodas", g}, {"PrPav", QStringLiteral("Prekė %1").arg(g)}, {"Vienet", "vnt"}, {"LNr", 3},
                  {"PVMKodas", 1}, {"RKaina", 9.99}, {"Kaina", 1.50}});
    tx.commit();
}

// Taken from nanoseconds, so a step shorter than a millisecond still shows a figure instead of
// zero.
double seconds(const QElapsedTimer &c) { return c.nsecsElapsed() / 1e9; }

// The process's processor time: under other work's load the wall time of a
// save swings far more than this.
double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}
// Takes the reading made just before the timed step and prints what the process has used since.
// The clock adds up the time of all the process's threads, so the figure can exceed the wall time
// printed above it.
void printProcessor(double since) { std::printf("    processor %.3f s\n", processorSeconds() - since); }
double ms(const QElapsedTimer &c) { return c.nsecsElapsed() / 1e6; }

// One prompter serves the whole run, so the text can include messages from earlier steps. The
// calls below pass the result through qPrintable inside the printf call itself: the temporary text
// lives only until that statement ends.
QString said(const core::ScriptedPrompter &quiet) { return quiet.texts().join(QStringLiteral("; ")); }

}  // namespace

// The exit code is 1 when a company, the invoice or the first save of a return fails, and 3 when
// the purchase return's written rows fail their check. A re-save or delete that fails is only
// printed, with what the prompter was told.
int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 300;
    const int lots = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int invoices = argc > 3 ? std::atoi(argv[3]) : 50000;
    // Line buffering shows each result as soon as it is printed, even into a pipe or file, so a
    // run that stops half way keeps its earlier lines.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    QTemporaryDir work;
    core::ScriptedPrompter quiet;
    // Declared after the prompter it points to, so it is destroyed first and never refers to a
    // dead object.
    core::ScopedPrompter scope(&quiet);
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Grazinimai"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &folder = company.folder;
    const QString &pdb = company.pdb;
    // The session is shared by the whole process and has to name this company before the models
    // are made. The second company further down does not change it; its folder is passed to the
    // picker directly.
    core::session().dataFolder = folder;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = pdb;
    core::session().userId = 1;
    settings();
    // The count of lines is also the count of goods: with 300, the documents below use goods
    // 1..300, one line each.
    fillReferenceData(folder, lines);
    QElapsedTimer clock;
    clock.start();
    bench::FillLots(folder, lines, lots);
    std::printf("%d goods with %d lots each written in %.2f s\n", lines, lots, seconds(clock));

    // The sales invoice: 5 of each goods item, each from one lot.
    int invoice = 0;
    {
        sales::InvoiceModel m(folder, work.path(), pdb);
        m.services = sales::ProgramInvoiceServices(m);
        m.NewInvoice();
        m.header.TpKodas = 5;
        m.header.PKodas = 1;
        m.header.FaktD = m.header.OData = QStringLiteral("2024.03.01");
        QList<sales::LineRow> rows = bench::SalesLines(lines);
        for (sales::LineRow &l : rows) {
            l.Kiekis = 5;
            // 5 at 9.99, the RKaina that fillReferenceData gives each goods item, make 49.95; 300
            // such lines come to 14,985.00.
            l.Suma = 49.95;
            l.Pvm = 1;
            l.SasP = QStringLiteral("5000");
            l.SasD = QStringLiteral("6000");
            l.SasK = QStringLiteral("2010");
        }
        m.setLines(rows);
        // Runs after setLines so that the totals are those of the new lines, and before the clock
        // starts, so only the save is timed.
        m.RecalcTotals();
        m.confirmed = true;
        m.changed = true;
        clock.restart();
        double cpu = processorSeconds();
        if (!m.Uzrasyti()) {
            std::printf("the sales invoice was not saved: %s\n", qPrintable(said(quiet)));
            return 1;
        }
        // Copied out of the block because the sales return needs the number after this model is
        // gone.
        invoice = m.header.FaktNr;
        std::printf("sales invoice %d of %d lines saved, confirmed: %.3f s\n", invoice, lines, seconds(clock));
        printProcessor(cpu);
    }

    // The sales return of every line.
    {
        sales::SalesReturnModel r(folder, work.path(), pdb);
        r.answers = core::promptAnswers();
        r.NewReturn();
        r.date = QStringLiteral("2024.03.05");
        if (!r.LeaveBuyer(5)) return 1;
        r.LeaveDepartment(1);
        clock.restart();
        // Runs after the buyer and the department are set, in the order a user leaves the fields.
        // This call alone fills the return's lines, so the clock covers just it.
        r.LeaveInvoice(QString::number(invoice));
        std::printf("sales return: the invoice's %d lines loaded with their lots: %.1f ms\n", int(r.lines().size()), ms(clock));
        QList<sales::SalesReturnLine> rows = r.lines();
        clock.restart();
        // Types the quantity the line already holds, so the figure is the cost of computing the
        // return again. At least one line must have been loaded, as first() needs a non-empty
        // list.
        r.SetReturnedQuantity(rows.first().Nr, rows.first().Kiekis);
        std::printf("  one returned quantity typed (the return computed again): %.1f ms\n", ms(clock));
        rows = r.lines();
        // The rest is filled in a copy and handed back in one go, so 300 lines cost one
        // recalculation instead of 300. The lines are read again just above because typing the
        // quantity went through the model.
        for (sales::SalesReturnLine &l : rows) {
            l.GrazKiekis = l.Kiekis;
            l.Suma = documents::round2(l.Kaina * l.GrazKiekis);
        }
        r.setLines(rows);
        r.RecalcReturn();
        r.ClickConfirm(true);
        clock.restart();
        double cpu = processorSeconds();
        const bool saved = r.SaveReturn(r.answers);
        std::printf("  confirmed save of %d lines: %.3f s (%s)\n", int(rows.size()), seconds(clock),
                    saved ? "saved" : qPrintable(said(quiet)));
        printProcessor(cpu);
        if (!saved) return 1;
        std::printf("  receiving purchase %d, total %.2f\n", r.purchase, r.totals.grand);
        // Nothing is edited between the two saves, so both flags are raised by hand to mark the
        // return as changed.
        r.modified = r.changed = true;
        clock.restart();
        cpu = processorSeconds();
        const bool again = r.SaveReturn(r.answers);
        std::printf("  saved again (everything taken back first): %.3f s (%s)\n", seconds(clock),
                    again ? "saved" : qPrintable(said(quiet)));
        printProcessor(cpu);
        clock.restart();
        cpu = processorSeconds();
        // Answers Yes to whatever the delete asks, unlike the saves, which use the model's own
        // answers.
        const bool deleted = r.DeleteReturn(core::Answers([](const core::Ask &) { return core::Answer::Yes; }));
        std::printf("  deleted: %.3f s (%s)\n", seconds(clock), deleted ? "deleted" : qPrintable(said(quiet)));
        printProcessor(cpu);
    }

    // The FIFO purchase return: 25 of each goods item.
    {
        purchases::PurchaseReturnModel r(folder, work.path(), pdb);
        r.answers = core::promptAnswers();
        r.NewReturn();
        r.date = QStringLiteral("2024.03.05");
        if (!r.LeaveSupplier(100)) return 1;
        r.SetMode(purchases::ReturnMode::Fifo);
        r.LeaveDepartment(1);
        // One line is entered through the model's own methods, as on the screen, and then serves
        // as the pattern for the others. This spares the loop below from entering 300 goods codes
        // one by one.
        const int first = r.AppendLine();
        r.EnterGoodsCode(first, 1);
        r.SetPrice(first, 1.50);
        r.SetReturnedQuantity(first, 25);
        const purchases::PurchaseReturnLine model = r.lines().first();
        QList<purchases::PurchaseReturnLine> rows;
        for (int g = 1; g <= lines; ++g) {
            purchases::PurchaseReturnLine l = model;
            // The copies must not share the pattern's line number. The number used for the typed
            // quantity below is therefore read from the model after setLines.
            l.Nr = 0;
            l.Kodas = g;
            // Has to follow the change of Kodas: it fills the line passed to it, and the copy
            // still holds what was entered for goods 1.
            r.FillLineAccounts(l);
            l.Kaina = l.PirkimKaina = 1.50;
            // A lot holds at most 10, so 25 takes at least three lots, and 25 x 1.50 gives the
            // 37.50 below. With a lots argument under 3 there would be too little stock for it.
            l.GrazKiekis = 25;
            l.Suma = 37.50;
            rows << l;
        }
        r.setLines(rows);
        r.RecalcReturn();
        clock.restart();
        r.SetReturnedQuantity(r.lines().first().Nr, 25);
        std::printf("FIFO purchase return: one returned quantity typed on %d rows: %.1f ms\n", int(r.lines().size()), ms(clock));
        r.ClickConfirm(true);
        // Made before the save and collected after it, so that it can tell what this save wrote
        // from the rows already there.
        bench::SavedRows written(folder);
        clock.restart();
        double cpu = processorSeconds();
        const bool saved = r.SaveReturn(r.answers);
        // Kept in a variable because the ratios below need the save's own time, without the
        // printing and the raw rewrite that follow.
        const double took = seconds(clock);
        std::printf("  confirmed save of %d rows over %d lots each: %.3f s (%s)\n", lines, lots, took,
                    saved ? "saved" : qPrintable(said(quiet)));
        printProcessor(cpu);
        if (!saved) return 1;
        written.collect();
        const double raw = written.rewrite();
        std::printf("  raw: the %d rows it wrote and %d lots it changed, written again by plain statements in one "
                    "transaction into copies holding the tables' rows: %.3f s; ratio %.1f (goal 5); into empty copies %.3f s, "
                    "ratio %.1f\n    (%s)\n",
                    written.rows(), written.lots(), raw, raw > 0 ? took / raw : 0.0, written.emptySeconds(),
                    written.emptySeconds() > 0 ? took / written.emptySeconds() : 0.0, qPrintable(written.tablesText()));
        // A save that wrote nothing would look very fast. At least one row and one changed lot per
        // goods item are therefore required before the time counts; 300 lines need 300 of each.
        if (written.rows() < lines || written.lots() < lines) {
            std::printf("  OUTPUT CHECK FAILED: the return wrote no lines or took from no lots\n");
            return 3;
        }
        {
            // Reads the stored lines back from the table, limited to this return's number, rather
            // than trusting the model. The inner block ends the table's life before the next save.
            db::Table t(folder, QString::fromLatin1(ddf::pirkim2::table_));
            t.open(db::OpenMode::ReadOnly);
            t.setRange({r.number}, {r.number});
            std::printf("  return %d: %lld lines, book %d, total %.2f\n", r.number,
                        static_cast<long long>(t.recordCount()), r.bookNumber, r.totals.grand);
        }
        r.modified = r.changed = true;
        clock.restart();
        cpu = processorSeconds();
        const bool again = r.SaveReturn(r.answers);
        std::printf("  saved again: %.3f s (%s)\n", seconds(clock), again ? "saved" : qPrintable(said(quiet)));
        printProcessor(cpu);
        clock.restart();
        cpu = processorSeconds();
        const bool deleted = r.DeleteReturn(core::Answers([](const core::Ask &) { return core::Answer::Yes; }));
        std::printf("  deleted: %.3f s (%s)\n", seconds(clock), deleted ? "deleted" : qPrintable(said(quiet)));
        printProcessor(cpu);
    }

    // The picker over a company of many invoices.
    {
        QTemporaryDir other;
        const bench::Company many = bench::CreateCompany(other.path(), QStringLiteral("Saskaitos"), quiet);
        if (many.folder.isEmpty()) return 1;
        clock.restart();
        // Half the count is passed because the invoices are spread over two buyers: 50,000 becomes
        // 25,000.
        bench::FillInvoices(many.folder, invoices / 2, 0);
        std::printf("%d invoices of two buyers written in %.2f s\n", invoices, seconds(clock));
        // The same call twice, to show the first reading beside a repeated one on data already
        // touched.
        for (int run = 0; run < 2; ++run) {
            clock.restart();
            // Buyer 5 with -1 in the department's place lists without regard to department; the
            // call further down passes 1 for a single department.
            const QList<sales::ReturnInvoiceRow> rows = sales::ReturnInvoiceRows(
                many.folder, sales::ReturnPickMode::SalesInvoices, 5, -1, QStringLiteral("2030.01.01"));
            std::printf("picker over %d invoices%s: %d listed, %.1f ms\n", invoices, run ? " (again)" : "",
                        int(rows.size()), ms(clock));
        }
        clock.restart();
        const QList<sales::ReturnInvoiceRow> dept = sales::ReturnInvoiceRows(
            many.folder, sales::ReturnPickMode::SalesInvoices, 5, 1, QStringLiteral("2030.01.01"));
        std::printf("picker of one department: %d listed, %.1f ms\n", int(dept.size()), ms(clock));
        clock.restart();
        const bool ok = sales::ReturnInvoiceQualifies(many.folder, sales::ReturnPickMode::SalesInvoices, 5, 1000,
                                                      QStringLiteral("2030.01.01"));
        std::printf("the choice checked again: %.2f ms (%s)\n", ms(clock), ok ? "qualifies" : "does not");
    }
    // Prints what the prompter was told even when the saves succeeded, so an unexpected question
    // or warning does not pass unseen.
    for (const QString &t : quiet.texts()) std::printf("  said: %s\n", qPrintable(t));
    // Comes before the return, where the temporary folders holding the first company and the work
    // files are deleted by their destructors.
    db::shutdown();
    return 0;
}
