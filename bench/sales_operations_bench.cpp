// The sales operations run over many documents: the approval of a month's
// service invoices of 3 lines each, listed and approved in one run, beside a
// raw read of the same lines:
//   bench_sales_operations_bench [invoices]   (default 10,000)
#include "bench_company.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "sales/approval/service_approval.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdlib>

namespace {

QString table(const QString &folder, const char *name) { return db::Folder::sqlName(folder, QString::fromLatin1(name)); }

void fill(const QString &folder, int invoices) {
    db::Transaction tx;
    db::Query q(folder);
    for (const char *a : {"2410", "4492", "5000", "5010", "2710"}) {
        q.prepare(QStringLiteral("INSERT INTO %1 (BSASK, SAPAV) VALUES (:a, :a)").arg(table(folder, ddf::SASK::table_)));
        q.bind(QStringLiteral("a"), QString::fromLatin1(a));
        q.exec();
    }
    q.exec(QStringLiteral("INSERT INTO %1 (PVMKod, PVMPr1, PVMPr2, Pvmpard) VALUES (1, 21, 0, '4492'), (2, 0, 21, '4492')")
               .arg(table(folder, ddf::pvm::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (Lnr, LPav, PardSa) VALUES (1, 'Paslaugos', '5000'), (2, 'Nuoma', '5010')")
               .arg(table(folder, ddf::Lentyna::table_)));
    q.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, LNr) VALUES (:g, 'Paslauga', :l)")
                  .arg(table(folder, ddf::prekes::table_)));
    for (int g = 1; g <= 50; ++g) {
        q.bind(QStringLiteral("g"), g);
        q.bind(QStringLiteral("l"), g % 2 + 1);
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO %1 (Tpkodas, TPav, Ksask1, Poztp) VALUES (:c, 'Pirkėjas', '2410', 1)")
                  .arg(table(folder, ddf::Pirktiek::table_)));
    for (int c = 1; c <= 200; ++c) {
        q.bind(QStringLiteral("c"), c);
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, OData, TpKodas, TPav, Suma) "
                             "VALUES (:n, :d, :d, :c, 'Pirkėjas', 363)")
                  .arg(table(folder, ddf::pard1::table_)));
    db::Query l(folder);
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, PVM, PrSuma) VALUES (:n, :e, :g, :v, :s)")
                  .arg(table(folder, ddf::pard2::table_)));
    for (int n = 1; n <= invoices; ++n) {
        q.bind(QStringLiteral("n"), n);
        q.bind(QStringLiteral("d"), QStringLiteral("2024.03.%1").arg(1 + n % 28, 2, 10, QLatin1Char('0')));
        q.bind(QStringLiteral("c"), 1 + n % 200);
        q.exec();
        for (int e = 1; e <= 3; ++e) {
            l.bind(QStringLiteral("n"), n);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("g"), 1 + (n + e) % 50);
            l.bind(QStringLiteral("v"), e == 3 ? 2 : 1);
            l.bind(QStringLiteral("s"), 100.0 + e);
            l.exec();
        }
    }
    tx.commit();
}

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int invoices = argc > 1 ? std::atoi(argv[1]) : 10000;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Paslaugos"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &folder = company.folder;
    core::session().dataFolder = folder;
    core::session().workFolder = dir.path();
    core::session().pdbPath = company.pdb;
    core::CompanySettings &cs = core::companySettings();
    cs.salesAccounts[0] = QStringLiteral("2410");
    cs.salesAccounts[1] = QStringLiteral("4492");
    cs.salesAccounts[4] = QStringLiteral("5000");
    cs.salesAccounts[5] = QStringLiteral("2710");
    cs.company.Uzdata.clear();
    fill(folder, invoices);

    QElapsedTimer clock;
    clock.start();
    {
        db::Query raw(folder);
        raw.exec(QStringLiteral("SELECT p.FaktNr, l.PrKodas, l.PVM, l.PrSuma FROM %1 p JOIN %2 l ON l.FaktNr = p.FaktNr "
                                "WHERE p.FaktD BETWEEN '2024.03.01' AND '2024.03.31'")
                     .arg(table(folder, ddf::pard1::table_), table(folder, ddf::pard2::table_)));
        double sum = 0;
        for (; !raw.eof(); raw.next()) sum += raw.value(3).toDouble();
        std::printf("raw read of the month's lines: %.1f ms (sum %.2f)\n", clock.nsecsElapsed() / 1e6, sum);
    }

    sales::ServiceApproval approval(folder, dir.path());
    approval.setPeriodText(QStringLiteral("2024.03.01-2024.03.31"));
    clock.restart();
    approval.leavePeriod();
    std::printf("list of %d service invoices built in %.1f ms\n", approval.rowCount(), clock.nsecsElapsed() / 1e6);
    clock.restart();
    const sales::ApprovalOutcome out = approval.ApproveInvoices(core::Answers{});
    std::printf("%lld invoices of 3 lines approved in one run: %.1f ms (status %d)\n",
                static_cast<long long>(out.approved.size()), clock.nsecsElapsed() / 1e6, int(out.status));
    std::printf("peak memory %.1f MiB\n", peakMiB());
    return out.status == sales::ApprovalOutcome::Status::Approved ? 0 : 2;
}
