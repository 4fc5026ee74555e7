// Rent over a large company:
//   bench_rent_bench <folder> [make | time | mem <run>]
// "make" generates a company in the folder: 50 departments of 200 tenants
// each (10,000 rent contracts with a line of each of 4 expense items, one
// item per method), a purchase line per department, item and month from
// 2024.01 to 2025.01, and the confirmed distributions of 2024 (2,400
// documents, 480,000 lines). The runs: one department's month distributed
// and saved (200 tenants); its 200 invoices formed and written in one
// transaction; the distribution report of the year, "Trumpa", by
// department; the control report of a department over the year. Each run's
// figures are checked against raw SQLite aggregates of the same rows (the
// purchases distributed, the contracts, the stored lines and invoices);
// "check": the self-check (report_bench_main.h).
#include "bench_database.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "rent/distribution_control.h"
#include "rent/distribution_report.h"
#include "rent/invoice_forming.h"
#include "rent/rent_distribution.h"
#include "report_bench_main.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The self-check's company: 8 departments of 5 tenants.
int departmentCount() { return bench::Sized(50, 8); }
int tenantCount() { return bench::Sized(200, 5); }
// Item k has goods code 100 + k and method k - 1, so this count spans methods 0 to 3. The runs use
// item 3 and its goods code 103, so it cannot drop below 3.
constexpr int kItems = 4;

using bench::AppendRow;
using bench::OpenTable;

// For i = 12 the year is 2024 + 1 and the month 1 + 0, giving "2025.01". The zero padding keeps
// text order equal to date order, which the BETWEEN conditions on the month rely on.
QString monthOf(int i) {  // 0: 2024.01 ... 12: 2025.01
    return QStringLiteral("%1.%2").arg(2024 + i / 12).arg(1 + i % 12, 2, 10, QLatin1Char('0'));
}
// Steps to the first of the next month and back one day, so month lengths and leap years come from
// QDate: i = 1 goes from 2024-02-01 through 2024-03-01 to "2024.02.29".
QString monthEnd(int i) {
    const QDate d(2024 + i / 12, 1 + i % 12, 1);
    return d.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy.MM.dd"));
}

// Fills the tables through the plain row helpers, not through the rent classes the runs measure.
// Codes are computed from loop counters, so the formulas for department, tenant and contract must
// agree between the loops.
int make(const QString &root) {
    QDir().mkpath(root);
    core::ScriptedPrompter quiet;
    const QString folder = bench::CreateCompanyInProgramFolder(root, quiet);
    const int kDepartments = departmentCount(), kTenants = tenantCount();
    QElapsedTimer clock;
    clock.start();
    {
        // One transaction covers the reference tables, contracts and purchases, so SQLite does not
        // commit row by row. It ends with the commit after the last of these tables is filled.
        db::Transaction tx;
        auto vat = OpenTable(folder, ddf::pvm::table_);
        AppendRow(*vat, {{"PVMKod", 1}, {"PVMPr1", 21.0}});
        auto items = OpenTable(folder, ddf::nuomisl::table_);
        auto goods = OpenTable(folder, ddf::prekes::table_);
        for (int k = 1; k <= kItems; ++k) {
            // Methods 0..3; the area-shared ones indirect.
            AppendRow(*items, {{"Kodas", k}, {"Tekstas", QStringLiteral("Išlaida %1").arg(k)}, {"Mvnt", "kv.m"},
                               {"Pozymis", k >= 3 ? 1 : 0}, {"Budas", k - 1}});
            // NuomosIslKodas links the goods code to its expense item: a purchase of 103 counts
            // towards item 3. The raw queries depend on this pairing, as they select purchases by
            // 103 and distributions by item 3.
            AppendRow(*goods, {{"PrKodas", 100 + k}, {"PrPav", QStringLiteral("Paslauga %1").arg(k)}, {"Vienet", "kv.m"},
                               {"PVMKodas", 1}, {"NuomosIslKodas", k}});
        }
        auto departments = OpenTable(folder, ddf::Padal::table_);
        // The runs ask for department 7, so the company needs at least seven; the self-check's 8
        // still include it. NuomaPlotas is the sum of the tenants' areas: 200 contracts of 50.0
        // make 10,000.
        for (int d = 1; d <= kDepartments; ++d)
            AppendRow(*departments, {{"Kodas", d}, {"Pava", QStringLiteral("Padalinys %1").arg(d)},
                                     {"NuomaPlotas", 50.0 * kTenants}, {"IskirtPlotas", 0.0}});
        auto clients = OpenTable(folder, ddf::Pirktiek::table_);
        for (int c = 1; c <= kDepartments * kTenants; ++c)
            AppendRow(*clients, {{"Tpkodas", c}, {"TPav", QStringLiteral("Nuomininkas %1").arg(c)}, {"Poztp", 0}});
        auto heads = OpenTable(folder, ddf::sutart1::table_);
        auto lines = OpenTable(folder, ddf::sutart3::table_);
        // Contract n belongs to client n. The integer division puts contracts 1 to 200 in
        // department 1, 201 to 400 in department 2, and 1201 to 1400 in department 7.
        for (int n = 1; n <= kDepartments * kTenants; ++n) {
            // Each contract has a single version, so a plain row count gives the number of
            // contracts. Its dates, 2023 to 2026, cover each generated month, so no tenant drops
            // out of a distribution. At 200 tenants the rate 0.005 is the tenant's share of the
            // area, 50 / 10,000.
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
        // Thirteen months get purchases but only the first twelve get distributions below. Month
        // 12, 2025.01, is left undistributed for the run that distributes and saves it.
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
    // Runs on over the months and is never reset, since the lines find their head by nr alone; a
    // repeated number would join lines to two heads.
    int nr = 0;
    for (int m = 0; m < 12; ++m) {
        // A transaction per month keeps each commit to 200 documents and 40,000 lines at full
        // size.
        db::Transaction tx;
        auto h = OpenTable(folder, ddf::nuoma1::table_);
        auto l = OpenTable(folder, ddf::nuoma2::table_);
        for (int d = 1; d <= kDepartments; ++d)
            for (int k = 1; k <= kItems; ++k) {
                // The number is raised here, before the tenant loop, so that the lines below carry
                // their own head's nr. The raw queries of both reports count only heads with
                // paskirstyta set.
                AppendRow(*h, {{"nr", ++nr}, {"data", monthOf(m)}, {"IslKodas", k}, {"padalinys", d}, {"Suma", 5000.0},
                               {"Skirtumas", 0.0}, {"paskirstyta", true}});
                // (d - 1) * kTenants + t is the inverse of the contracts' department formula:
                // department 7, tenant 1 gives 1201. A line is 5000 x 0.005 = 25.00, and 200 of
                // them make up the head's 5000.00. With the self-check's 5 tenants they add up to
                // 125.00, so the reports' raw figures sum the lines, not the heads.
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

QString sqlOf(const QString &d, const char *table) { return db::Folder::sqlName(d, QString::fromLatin1(table)); }

// Both figures are printed before the check, so a failure shows them. A raw value of zero fails
// too: otherwise a query that matches no rows would agree with an empty report. The tolerance is
// half a cent, and counts pass through the same comparison.
void same(double report, double raw, const char *what) {
    std::printf("  %s: %.2f, raw %.2f\n", what, report, raw);
    bench::Require(raw != 0 && std::fabs(report - raw) < 0.005, "the figure differs from the raw one");
}

// Department 7's lines of expense item 3, months from..to ("yyyy.mm"): their
// count and amount.
QString departmentLines(const QString &d, const char *from, const char *to) {
    return QStringLiteral("SELECT count(*), sum(l.suma) FROM %1 l JOIN %2 h ON h.nr = l.nr WHERE h.padalinys = 7 AND "
                          "h.IslKodas = 3 AND h.paskirstyta AND h.data BETWEEN '%3' AND '%4'")
        .arg(sqlOf(d, ddf::nuoma2::table_), sqlOf(d, ddf::nuoma1::table_), QLatin1String(from), QLatin1String(to));
}

// A run's position here is its number for "mem <run>", counted from 0, so inserting one shifts
// those after it. The trailing true marks the runs that write and need a copy of the data; without
// it a second run would start from changed tables.
const std::vector<bench::ReportRun> kRuns = {
    {"one department's month distributed and saved (200 tenants, by area)",
     [](const QString &d, const QString &) {
         // The month, department and item are set on the new document before it is distributed,
         // and it is confirmed before it is saved.
         rent::RentDistribution r(d);
         r.answers = core::Answers();
         r.NewDocument();
         r.setMonthText(QStringLiteral("2025.01"));
         r.setDepartmentText(QStringLiteral("7"));
         r.setItemText(QStringLiteral("3"));
         r.Distribute();
         r.setConfirmed(true);
         const bool saved = r.SaveDocument();
         std::printf("  %d lines, %.2f of %.2f, saved %d\n", int(r.lines().size()), r.amountTotal(), r.header().Suma,
                     saved ? 1 : 0);
         bench::Require(saved, "not saved");
         // The month's purchases of the item for the department, the
         // department's contracts and the stored lines.
         const std::vector<double> raw = bench::RawValues(d, [&] {
             // The raw values come back in column order. The % in the LIKE pattern survives arg()
             // because no digit follows it. The document's number is filled in last and is read
             // after the save, so the third sum finds the lines just stored.
             return QStringLiteral("SELECT (SELECT sum(PrSuma) FROM %1 WHERE Pkodas = 7 AND PrKodas = 103 AND "
                                   "GaliojaIki LIKE '2025.01%'), (SELECT count(*) FROM %2 WHERE Padalinys = 7), "
                                   "(SELECT sum(suma) FROM %3 WHERE nr = %4)")
                 .arg(sqlOf(d, ddf::pirkim2::table_), sqlOf(d, ddf::sutart1::table_), sqlOf(d, ddf::nuoma2::table_))
                 .arg(r.header().Nr);
         });
         same(r.header().Suma, raw[0], "the document's amount against the purchases");
         same(r.lines().size(), raw[1], "lines against the department's contracts");
         same(r.amountTotal(), raw[2], "amount stored");
     },
     true},
    {"a department's 200 invoices formed and written in one transaction",
     [](const QString &d, const QString &) {
         rent::RentInvoiceForming f(d);
         f.answers = core::Answers();
         // Answers Yes to whatever is asked, so the forming goes on with nobody at the keyboard.
         f.answers.ask = [](const core::Ask &) { return core::Answer::Yes; };
         f.setPeriodText(QStringLiteral("2024.12"));
         f.setDepartmentText(QStringLiteral("7"));
         f.Fill();
         const bool written = f.WriteInvoices();
         std::printf("  %d invoices, %.2f + %.2f VAT, written %d\n", int(f.written().size()), f.selectedSum(),
                     f.selectedVat(), written ? 1 : 0);
         bench::Require(written, "not written");
         // The company holds no other invoices; the month's distributed
         // lines of the department.
         const std::vector<double> raw = bench::RawValues(d, [&] {
             // At full size both sums should be 20,000.00: 200 tenants with 4 items of 25.00. One
             // side reads the invoice lines written, the other the distributions they were formed
             // from. VAT is printed but not compared.
             return QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT sum(PrSuma) FROM %2), (SELECT sum(l.suma) "
                                   "FROM %3 l JOIN %4 h ON h.nr = l.nr WHERE h.padalinys = 7 AND h.data = '2024.12')")
                 .arg(sqlOf(d, ddf::pard1::table_), sqlOf(d, ddf::pard2::table_), sqlOf(d, ddf::nuoma2::table_),
                      sqlOf(d, ddf::nuoma1::table_));
         });
         same(f.written().size(), raw[0], "invoices stored");
         same(f.selectedSum(), raw[1], "their lines' amounts");
         same(f.selectedSum(), raw[2], "the month's distributed amounts");
     },
     true},
    {"distribution report of the year, short, by department",
     [](const QString &d, const QString &) {
         rent::DistributionReportParams p;
         p.from = QStringLiteral("2024.01.01");
         p.to = QStringLiteral("2024.12.31");
         p.grouping = rent::ReportGrouping::Department;
         const rent::DistributionReport r = rent::BuildDistributionReport(d, p);
         // The total is read from column 5 of the last row, so the report must end with its total
         // row. At full size that is 480,000 lines of 25.00, or 12,000,000.00.
         std::printf("  %d rows, %s\n", int(r.rows.size()), qPrintable(r.rows.last().value(5).trimmed()));
         const std::vector<double> raw = bench::RawValues(d, [&] {
             return QStringLiteral("SELECT sum(l.suma) FROM %1 l JOIN %2 h ON h.nr = l.nr WHERE h.paskirstyta AND "
                                   "h.data BETWEEN '2024.01' AND '2024.12'")
                 .arg(sqlOf(d, ddf::nuoma2::table_), sqlOf(d, ddf::nuoma1::table_));
         });
         same(bench::CellNumber(r.rows.last().value(5)), raw[0], "the year's distributed amounts");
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
         // The total row: the department's area and the year's lines of its
         // indirect items; the excess row: what lies above 5.00 a metre.
         double area = 0, amount = 0, excess = 0;
         // The rows are found by their label in column 1, so a change of either text in the report
         // must be repeated here. A label that is not found leaves its figure at 0, which then
         // fails against a non-zero raw sum.
         for (const QStringList &row : r.rows) {
             if (row.value(1) == QStringLiteral("Iš viso:")) {
                 area = bench::CellNumber(row.value(2));
                 amount = bench::CellNumber(row.value(3));
             } else if (row.value(1) == QStringLiteral("Skirtumas:")) {
                 excess = bench::CellNumber(row.value(3));
             }
         }
         const std::vector<double> raw = bench::RawValues(d, [&] {
             // Pozymis = 1 selects items 3 and 4. At full size their year in department 7 is 2 x
             // 12 x 5000.00 = 120,000.00.
             return QStringLiteral("SELECT sum(l.suma) FROM %1 l JOIN %2 h ON h.nr = l.nr WHERE h.padalinys = 7 AND "
                                   "h.paskirstyta AND h.data BETWEEN '2024.01' AND '2024.12' AND h.IslKodas IN (SELECT "
                                   "Kodas FROM %3 WHERE Pozymis = 1)")
                 .arg(sqlOf(d, ddf::nuoma2::table_), sqlOf(d, ddf::nuoma1::table_), sqlOf(d, ddf::nuomisl::table_));
         });
         same(amount, raw[0], "the department's indirect amounts");
         // The factor 5 must match coefficientText above. With an area of 10,000 the excess is
         // 120,000 - 50,000 = 70,000.00. The area is the report's own figure, so a wrong one shows
         // up here as a wrong excess.
         same(excess, raw[0] - area * 5, "their excess over 5.00 a metre");
     }},
};

// The self-check's changed rows: a purchase of the distributed month, the
// first invoice line, a distributed line of department 7 in December 2024.
void changeRows(const QString &d) {
    // The same three updates serve whichever run is being tested, and each shifts a sum by far
    // more than the tolerance of same(). A new run needs a row changed here that its raw query
    // reads.
    db::Query q(d);
    q.exec(QStringLiteral("UPDATE %1 SET PrSuma = PrSuma + 10 WHERE Pkodas = 7 AND PrKodas = 103 AND GaliojaIki LIKE "
                          "'2025.01%'")
               .arg(sqlOf(d, ddf::pirkim2::table_)));
    // Where no invoices have been written, min() over the empty table gives NULL, the comparison
    // matches nothing and the update changes no row.
    q.exec(QStringLiteral("UPDATE %1 SET PrSuma = PrSuma + 1 WHERE _rid = (SELECT min(_rid) FROM %1)")
               .arg(sqlOf(d, ddf::pard2::table_)));
    // Changes a single line, yet it reaches three runs: the invoices of 2024.12, the year's
    // report, and the control report, because item 3 is one of the indirect items.
    q.exec(QStringLiteral("UPDATE %1 SET suma = suma + 1 WHERE _rid = (SELECT min(l._rid) FROM %1 l JOIN %2 h ON h.nr "
                          "= l.nr WHERE h.padalinys = 7 AND h.IslKodas = 3 AND h.data = '2024.12')")
               .arg(sqlOf(d, ddf::nuoma2::table_), sqlOf(d, ddf::nuoma1::table_)));
}

}  // namespace

int main(int argc, char **argv) {
    // Set before the shared main takes over. The runs execute in processes of their own started
    // from this same program, so each of them passes through here and has the hook in place.
    bench::FaultChange() = changeRows;
    return bench::ReportBenchMain(argc, argv, kRuns, make);
}
