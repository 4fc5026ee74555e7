// The sales-invoice container on a large company:
//   bench_invoice_container_bench [invoices] [receipts] [printed]
//   (default 20000 invoices and 5000 receipts of one buyer, 200 printed)
// Times the client debt of the buyer (as the printed invoice computes it)
// among as many invoices of other buyers, then prints that many stored
// invoices of 10 lines with a stored form to PDF, one job each.
#include "core/big_buffer.h"
#include "bench_company.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "printforms/registry.h"
#include "printforms/ui/print_entries.h"
#include "debts/client_debt.h"
#include "sales/container/invoice_sources.h"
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
    const int invoices = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int receipts = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int printed = argc > 3 ? std::atoi(argv[3]) : 200;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP"));
    if (!dir.autoRemove())
        std::printf("kept in %s\n", qPrintable(dir.path()));
    core::ScriptedPrompter quiet;
    const QString folder = bench::CreateCompany(dir.path(), QStringLiteral("Skolos"), quiet).folder;
    if (folder.isEmpty()) return 1;
    core::session().dataFolder = folder;
    core::session().workFolder = dir.path();
    db::setScratchFolder(core::session().workFolder);
    QElapsedTimer clock;
    clock.start();
    bench::FillInvoices(folder, invoices, receipts);
    std::printf("%d invoices and %d receipts for each of two buyers written in %.2f s\n", invoices, receipts,
                clock.nsecsElapsed() / 1e9);

    debts::ClientDebtQuery q;
    q.dataFolder = folder;
    q.client = 5;
    q.debtDate = QStringLiteral("2020.01.01");
    q.skipInvoice = 1;
    debts::ComputeClientDebt(q);  // warm the cache as a second print would
    const int runs = 5;
    clock.restart();
    debts::ClientDebt d;
    for (int i = 0; i < runs; ++i)
        d = debts::ComputeClientDebt(q);
    std::printf("client debt %.2f (to date %.2f): %.1f ms per walk\n", d.debt, d.debtToDate,
                clock.nsecsElapsed() / 1e6 / runs);

    // A buyer without invoices: the walk finds its rows through the indexes.
    q.client = 7;
    clock.restart();
    for (int i = 0; i < runs; ++i)
        debts::ComputeClientDebt(q);
    std::printf("client debt of a buyer without invoices: %.2f ms per walk\n", clock.nsecsElapsed() / 1e6 / runs);

    core::companySettings().SKOLOSM = true;
    sales::registerInvoicePrinting();
    bench::StoreInvoiceForm(folder);
    int jobs = 0;
    bench::PrintToPdf(dir.path(), jobs);
    clock.restart();
    for (int n = 1; n <= printed; ++n) {
        const sales::StoredInvoiceSource stored(folder, n);
        const sales::InvoicePrintRequest request(int(sales::InvoiceSourceKind::StoredInvoice), &stored);
        printforms::PrintDocument(sales::kInvoiceDocumentType, 1, 1, 1, &request);
    }
    std::printf("%d stored invoices of 10 lines printed to PDF, with the debt: %.1f ms per invoice\n", jobs,
                clock.nsecsElapsed() / 1e6 / qMax(1, printed));
    printforms::SetPrinterFactory({});
    return 0;
}
