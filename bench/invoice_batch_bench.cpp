// Mode-0 batch printing: a period of stored invoices of 10 lines loaded into
// the batch work list, all marked, each printed with a stored form to PDF:
//   bench_invoice_batch_bench [invoices] [printed]   (default 200 of each of two buyers, 200 printed)
#include "core/big_buffer.h"
#include "bench_company.h"
#include "core/session_state.h"
#include "platform/db/date_text.h"
#include "printforms/ui/print_entries.h"
#include "sales/batch/invoice_batch.h"
#include "platform/db/engine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program installs it at start.
    printforms::installPrintingWindows();
    const int invoices = argc > 1 ? std::atoi(argv[1]) : 200;
    const int printed = qMin(invoices, argc > 2 ? std::atoi(argv[2]) : 200);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Partija"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &pdb = company.pdb;
    const QString &folder = company.folder;
    core::session().dataFolder = folder;
    core::session().workFolder = dir.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = pdb;
    // Two buyers' invoices, 8 a day each from 2015.01.01; buyer 5's have 10 lines.
    bench::FillInvoices(folder, invoices, 10);
    sales::registerInvoicePrinting();
    bench::StoreInvoiceForm(folder);

    sales::InvoiceBatch batch(sales::InvoiceBatch::PrintMode, folder, dir.path(), pdb);
    const QString last = db::dateToText(QDate(2015, 1, 1).addDays((invoices - 1) / 8));
    batch.setPeriodText(QStringLiteral("2015.01.01-") + last);
    QElapsedTimer clock;
    clock.start();
    batch.leavePeriod();
    std::printf("work list of %d invoices (of %d stored) loaded in %.1f ms\n", batch.rowCount(), 2 * invoices,
                clock.nsecsElapsed() / 1e6);
    // Buyer 6's invoices of the same days have no lines: unmarked, as are
    // buyer 5's past the printed count.
    batch.unmarkAll();
    for (int i = 0; i < batch.rowCount(); ++i)
        if (batch.rows().at(i).Faktnr <= printed) batch.setMarked(i, true);
    int jobs = 0;
    bench::PrintToPdf(dir.path(), jobs);
    clock.restart();
    batch.printMarked(1, 1, [](int form, const printforms::PrintSource &source) {
        return printforms::PrintDocument(sales::kInvoiceDocumentType, form, 1, 1, &source);
    });
    std::printf("%d marked stored invoices of 10 lines printed to PDF: %.1f ms per invoice\n", jobs,
                clock.nsecsElapsed() / 1e6 / qMax(1, jobs));
    printforms::SetPrinterFactory({});
    return 0;
}
