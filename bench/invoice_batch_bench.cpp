// Mode-0 batch printing: a period of stored invoices of 10 lines loaded into
// the batch work list, all marked, each printed with a stored form to PDF:
//   bench_invoice_batch_bench [invoices] [printed]   (default 200 of each of two buyers, 200 printed)
#include "core/password_hash.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "maintenance/database_creation.h"
#include "platform/db/db.h"
#include "platform/ini/ini_file.h"
#include "printforms/elements.h"
#include "printforms/form_storage.h"
#include "printforms/ui/print_entries.h"
#include "printforms/ui/print_job.h"
#include "sales/batch/invoice_batch.h"
#include "sales/container/fakt_container.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void fillInvoices(const QString &folder, int perBuyer, int receipts) {
    db::Transaction tx;
    db::Query q(folder);
    q.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, TpKodas, MTerm, Suma, ASuma, PVMSu, TPoz, APoz) "
                             "VALUES (:n, :d, :c, :t, :s, :a, :v, 'T', :p)")
                  .arg(db::Folder::sqlName(folder, QString::fromLatin1(ddf::pard1::table_))));
    const QDate start(2015, 1, 1);
    int number = 0;
    for (int buyer : {5, 6}) {
        for (int i = 0; i < perBuyer; ++i) {
            ++number;
            q.bind(QStringLiteral("n"), number);
            q.bind(QStringLiteral("d"), db::dateToText(start.addDays(i / 8)));
            q.bind(QStringLiteral("c"), buyer);
            q.bind(QStringLiteral("t"), i % 5 == 0 ? QStringLiteral("G") : QStringLiteral("30"));
            q.bind(QStringLiteral("s"), 121.0 + i % 13);
            q.bind(QStringLiteral("a"), i % 3 == 0 ? 50.0 : 0.0);
            q.bind(QStringLiteral("v"), 21.0);
            q.bind(QStringLiteral("p"), i % 4 == 0 ? QStringLiteral("A") : QString());
            q.exec();
        }
    }
    db::Query l(folder);
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, PrKiekis, Kaina, PrSuma, PVM, PVMsuma) "
                             "VALUES (:n, :e, :g, 2, 6.05, 12.1, 1, 2.541)")
                  .arg(db::Folder::sqlName(folder, QString::fromLatin1(ddf::pard2::table_))));
    for (int n = 1; n <= perBuyer; ++n) {
        for (int e = 1; e <= 10; ++e) {
            l.bind(QStringLiteral("n"), n);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("g"), e);
            l.exec();
        }
    }
    db::Query r(folder);
    r.prepare(QStringLiteral("INSERT INTO %1 (Mnum, Tpkodas, Mdata, Suma, ASuma, Tpoz, Avans) "
                             "VALUES (:n, :c, :d, 40, :a, 'T', :v)")
                  .arg(db::Folder::sqlName(folder, QString::fromLatin1(ddf::ipl1::table_))));
    for (int i = 0; i < 2 * receipts; ++i) {
        r.bind(QStringLiteral("n"), i + 1);
        r.bind(QStringLiteral("c"), i < receipts ? 5 : 6);
        r.bind(QStringLiteral("d"), db::dateToText(start.addDays(i / 2)));
        r.bind(QStringLiteral("a"), i % 2 == 0 ? 0.0 : 40.0);
        r.bind(QStringLiteral("v"), i % 7 == 0 ? 0 : 1);
        r.exec();
    }
    db::Query g(folder);
    g.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, Vienet) VALUES (:g, :p, 'vnt')")
                  .arg(db::Folder::sqlName(folder, QString::fromLatin1(ddf::prekes::table_))));
    for (int e = 1; e <= 10; ++e) {
        g.bind(QStringLiteral("g"), e);
        g.bind(QStringLiteral("p"), QStringLiteral("Prekė %1").arg(e));
        g.exec();
    }
    tx.commit();
}

printforms::Element *text(printforms::Element &parent, int slot, int left, int top, int width) {
    printforms::Element *e = parent.Naujas(printforms::KindText, slot);
    e->left = left;
    e->top = top;
    e->width = width;
    e->height = 18;
    e->text = QStringLiteral("x");
    return e;
}

void storeForm(const QString &folder) {
    printforms::Form form;
    form.type = sales::kInvoiceDocumentType;
    form.number = 1;
    printforms::Element *head = form.addBand(printforms::BandDocumentHeader);
    head->height = 80;
    for (int slot : {2, 117, 83, 15, 32})
        text(*head, slot, 0, 16 * (slot % 5), 400);
    printforms::Element *rows = form.addBand(printforms::BandRows);
    rows->height = 20;
    int x = 0;
    for (int slot : {40, 41, 86, 87, 92, 90, 93}) {
        text(*rows, slot, x, 0, 90);
        x += 100;
    }
    printforms::Element *foot = form.addBand(printforms::BandDocumentFooter);
    foot->height = 60;
    for (int slot : {84, 30, 69, 71})
        text(*foot, slot, 0, 14 * (slot % 4), 600);
    form.Islyginti();
    printforms::AddFormHeader(folder, form.type, form.number, QStringLiteral("Sąskaita"));
    printforms::SaveForm(folder, form);
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int invoices = argc > 1 ? std::atoi(argv[1]) : 200;
    const int printed = qMin(invoices, argc > 2 ? std::atoi(argv[2]) : 200);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    const QString pdb = dir.filePath(QStringLiteral("Partija.pdb"));
    core::setPasswordHashIterations(1000);
    core::ScriptedPrompter quiet;
    core::setPrompter(&quiet);
    if (!maintenance::CreateDatabase(pdb, QStringLiteral("Partija"))) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    const QString folder = ini::IniFile(pdb).readString(QStringLiteral("DBAZE"), QStringLiteral("Adresas"));
    core::session().dataFolder = folder;
    core::session().workFolder = dir.path();
    core::session().pdbPath = pdb;
    // Two buyers' invoices, 8 a day each from 2015.01.01; buyer 5's have 10 lines.
    fillInvoices(folder, invoices, 10);
    sales::registerInvoicePrinting();
    storeForm(folder);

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
    printforms::SetPrinterFactory([&] {
        ++jobs;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(dir.filePath(QStringLiteral("job%1.pdf").arg(jobs % 4)));
        return p;
    });
    clock.restart();
    batch.printMarked(1, 1, [](int form, const printforms::PrintSource &source) {
        return printforms::PrintDocument(sales::kInvoiceDocumentType, form, 1, 1, &source);
    });
    std::printf("%d marked stored invoices of 10 lines printed to PDF: %.1f ms per invoice\n", jobs,
                clock.nsecsElapsed() / 1e6 / qMax(1, jobs));
    printforms::SetPrinterFactory({});
    return 0;
}
