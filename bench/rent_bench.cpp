// Rent over a large company:
//   bench_rent_bench <folder> [make | time | mem <run>]
// "make" generates a company in the folder: 50 departments of 200 tenants
// each (10,000 rent contracts with a line of each of 4 expense items, one
// item per method), a purchase line per department, item and month from
// 2024.01 to 2025.01, and the confirmed distributions of 2024 (2,400
// documents, 480,000 lines). The runs: one department's month distributed
// and saved (200 tenants); its 200 invoices formed and written in one
// transaction; the distribution report of the year, "Trumpa", by
// department; the control report of a department over the year.
#include "bench_database.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/transaction.h"
#include "rent/distribution_control.h"
#include "rent/distribution_report.h"
#include "rent/invoice_forming.h"
#include "rent/rent_distribution.h"
#include "report_bench_main.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kDepartments = 50, kTenants = 200, kItems = 4;

using bench::AppendRow;
using bench::OpenTable;

QString monthOf(int i) {  // 0: 2024.01 ... 12: 2025.01
    return QStringLiteral("%1.%2").arg(2024 + i / 12).arg(1 + i % 12, 2, 10, QLatin1Char('0'));
}
QString monthEnd(int i) {
    const QDate d(2024 + i / 12, 1 + i % 12, 1);
    return d.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy.MM.dd"));
}

int make(const QString &root) {
    QDir().mkpath(root);
    core::ScriptedPrompter quiet;
    const QString folder = bench::CreateCompanyInProgramFolder(root, quiet);
    QElapsedTimer clock;
    clock.start();
    {
        db::Transaction tx;
        auto vat = OpenTable(folder, ddf::pvm::table_);
        AppendRow(*vat, {{"PVMKod", 1}, {"PVMPr1", 21.0}});
        auto items = OpenTable(folder, ddf::nuomisl::table_);
        auto goods = OpenTable(folder, ddf::prekes::table_);
        for (int k = 1; k <= kItems; ++k) {
            // Methods 0..3; the area-shared ones indirect.
            AppendRow(*items, {{"Kodas", k}, {"Tekstas", QStringLiteral("Išlaida %1").arg(k)}, {"Mvnt", "kv.m"},
                               {"Pozymis", k >= 3 ? 1 : 0}, {"Budas", k - 1}});
            AppendRow(*goods, {{"PrKodas", 100 + k}, {"PrPav", QStringLiteral("Paslauga %1").arg(k)}, {"Vienet", "kv.m"},
                               {"PVMKodas", 1}, {"NuomosIslKodas", k}});
        }
        auto departments = OpenTable(folder, ddf::Padal::table_);
        for (int d = 1; d <= kDepartments; ++d)
            AppendRow(*departments, {{"Kodas", d}, {"Pava", QStringLiteral("Padalinys %1").arg(d)},
                                     {"NuomaPlotas", 50.0 * kTenants}, {"IskirtPlotas", 0.0}});
        auto clients = OpenTable(folder, ddf::Pirktiek::table_);
        for (int c = 1; c <= kDepartments * kTenants; ++c)
            AppendRow(*clients, {{"Tpkodas", c}, {"TPav", QStringLiteral("Nuomininkas %1").arg(c)}, {"Poztp", 0}});
        auto heads = OpenTable(folder, ddf::sutart1::table_);
        auto lines = OpenTable(folder, ddf::sutart3::table_);
        for (int n = 1; n <= kDepartments * kTenants; ++n) {
            AppendRow(*heads, {{"PirkPard", 0}, {"Numeris", n}, {"Pakeitimas", 0}, {"Paskutinis", true}, {"Klientas", n},
                               {"Padalinys", 1 + (n - 1) / kTenants}, {"NuomPlotas", 50.0}, {"Tarifas1", 0.005},
                               {"Tarifas2", 0.005}, {"NuoData", "2023.01.01"}, {"IkiData", "2026.12.31"},
                               {"Data", "2023.01.01"}});
            for (int k = 1; k <= kItems; ++k)
                AppendRow(*lines, {{"PirkPard", 0}, {"Numeris", n}, {"Pakeitimas", 0}, {"EilNr", k}, {"PrKodas", 100 + k},
                                   {"Kaina", 0.5}, {"Kiekis", 1.0}, {"Suma", 0.5}});
        }
        auto p1 = OpenTable(folder, ddf::pirkim1::table_);
        auto p2 = OpenTable(folder, ddf::pirkim2::table_);
        int invoice = 0;
        for (int m = 0; m <= 12; ++m) {
            ++invoice;
            AppendRow(*p1, {{"FaktNr", invoice}, {"FaktD", monthEnd(m)}, {"TPoz", "T"}});
            int line = 0;
            for (int d = 1; d <= kDepartments; ++d)
                for (int k = 1; k <= kItems; ++k)
                    AppendRow(*p2, {{"FaktNr", invoice}, {"EilNr", ++line}, {"PrKodas", 100 + k}, {"PrKiekis", 1000.0},
                                    {"PrSuma", 5000.0}, {"PrKaina", 5.0}, {"Pkodas", d}, {"GaliojaIki", monthEnd(m)}});
        }
        auto counter = OpenTable(folder, ddf::PARDSASK::table_);
        AppendRow(*counter, {{"Faktnr", 0}});
        tx.commit();
    }
    int nr = 0;
    for (int m = 0; m < 12; ++m) {
        db::Transaction tx;
        auto h = OpenTable(folder, ddf::nuoma1::table_);
        auto l = OpenTable(folder, ddf::nuoma2::table_);
        for (int d = 1; d <= kDepartments; ++d)
            for (int k = 1; k <= kItems; ++k) {
                AppendRow(*h, {{"nr", ++nr}, {"data", monthOf(m)}, {"IslKodas", k}, {"padalinys", d}, {"Suma", 5000.0},
                               {"Skirtumas", 0.0}, {"paskirstyta", true}});
                for (int t = 1; t <= kTenants; ++t)
                    AppendRow(*l, {{"nr", nr}, {"Tpkodas", (d - 1) * kTenants + t}, {"PrKodas", 100 + k},
                                   {"kiekis", 5000.0}, {"tarifas", 0.005}, {"suma", 25.0}, {"Dienos", 30},
                                   {"sutartis", (d - 1) * kTenants + t}, {"data", monthOf(m)}, {"NuomPlotas", 50.0}});
            }
        tx.commit();
    }
    std::printf("company made in %.1f s: %d departments, %d contracts, %d distributions (%d lines)\n",
                clock.nsecsElapsed() / 1e9, kDepartments, kDepartments * kTenants, nr, nr * kTenants);
    return 0;
}

const std::vector<bench::ReportRun> kRuns = {
    {"one department's month distributed and saved (200 tenants, by area)",
     [](const QString &d, const QString &) {
         rent::RentDistribution r(d);
         r.answers = core::Answers();
         r.NewDocument();
         r.setMonthText(QStringLiteral("2025.01"));
         r.setDepartmentText(QStringLiteral("7"));
         r.setItemText(QStringLiteral("3"));
         r.Distribute();
         r.setConfirmed(true);
         const bool saved = r.SaveDocument();
         std::printf("  %d lines, %.2f, saved %d\n", int(r.lines().size()), r.amountTotal(), saved ? 1 : 0);
     },
     true},
    {"a department's 200 invoices formed and written in one transaction",
     [](const QString &d, const QString &) {
         rent::RentInvoiceForming f(d);
         f.answers = core::Answers();
         f.answers.ask = [](const core::Ask &) { return core::Answer::Yes; };
         f.setPeriodText(QStringLiteral("2024.12"));
         f.setDepartmentText(QStringLiteral("7"));
         f.Fill();
         const bool written = f.WriteInvoices();
         std::printf("  %d invoices, %.2f + %.2f VAT, written %d\n", int(f.written().size()), f.selectedSum(),
                     f.selectedVat(), written ? 1 : 0);
     },
     true},
    {"distribution report of the year, short, by department",
     [](const QString &d, const QString &) {
         rent::DistributionReportParams p;
         p.from = QStringLiteral("2024.01.01");
         p.to = QStringLiteral("2024.12.31");
         p.grouping = rent::ReportGrouping::Department;
         const rent::DistributionReport r = rent::BuildDistributionReport(d, p);
         std::printf("  %d rows, %s\n", int(r.rows.size()), qPrintable(r.rows.last().value(5).trimmed()));
     }},
    {"control report of a department over the year",
     [](const QString &d, const QString &) {
         rent::ControlParams p;
         p.departmentText = QStringLiteral("7");
         p.from = QStringLiteral("2024.01.01");
         p.to = QStringLiteral("2024.12.31");
         p.coefficientText = QStringLiteral("5.00");
         const rent::ControlReport r = rent::BuildDistributionControl(d, p);
         std::printf("  %d rows, %s\n", int(r.rows.size()), qPrintable(r.rows.last().value(3).trimmed()));
     }},
};

}  // namespace

int main(int argc, char **argv) { return bench::ReportBenchMain(argc, argv, kRuns, make); }
