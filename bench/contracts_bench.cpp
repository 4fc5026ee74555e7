// Contracts over a large company:
//   bench_contracts_bench <folder> [make | time | mem <run>]
// "make" generates (fixed seed) a company in the folder: 2,000 clients,
// 10,000 monthly sales contracts of two lines (1,000 of them amended from
// 2024.03.10, every fifth with a late-interest rate), 100,000 approved
// sales invoices under them (1,000 of client 1's contract 2000) and
// 150,000 receipt lines paying them. The runs: one month's proposals for
// all contracts; the creation of those invoices; the
// late interest of client 1 (1,000 invoices); the picker's rows filtered by
// a client; the save of a 300-line contract. The company also holds
// 10,000 sales orders of five lines (2024): the forming of an invoice from
// each; the import of 10,000 pasted order lines. The forming runs commit
// in batches, work on a copy of the data and check what they wrote by
// counting it (a difference fails the bench).
// The report runs (each with a raw SQLite statement of the same rows and
// the ratio): the contract list grouped by client category, the income
// report of twelve month columns and a formula, the employee and the
// curators' reports and the order fulfilment "Detali" over 2024 (each
// invoice has a line naming its contract; 50 employees initiate and curate),
// the execution summary "Detali" over all clients and the settlements
// "Trumpa" over 2024 (each receipt line has its confirmed header).
#include "bench_database.h"
#include "contracts/contract_forming.h"
#include "contracts/contract_model.h"
#include "contracts/late_interest.h"
#include "contracts/order_forming.h"
#include "contracts/order_text_import.h"
#include "contracts/open_requests.h"
#include "contracts/reports/contract_list_report.h"
#include "contracts/reports/curator_summary.h"
#include "contracts/reports/employee_report.h"
#include "contracts/reports/execution_summary.h"
#include "contracts/reports/income_report.h"
#include "contracts/reports/order_fulfilment.h"
#include "contracts/reports/settlements_report.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "report_bench_main.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int kClients = 2000, kContracts = 10000, kInvoices = 100000, kReceiptLines = 150000, kOrders = 10000;

using bench::AppendRow;
using bench::OpenTable;

QString dayOf(int i) { return db::dateToText(QDate(2023, 1, 1).addDays(i % 540)); }

int clientOf(int contract) { return 1 + contract % kClients; }

int make(const QString &root) {
    QDir().mkpath(root);
    core::ScriptedPrompter quiet;
    const QString folder = bench::CreateCompanyInProgramFolder(root, quiet);
    QElapsedTimer clock;
    clock.start();
    std::mt19937 random(62);
    std::uniform_int_distribution<int> cents(10000, 99999);
    {
        db::Transaction tx;
        auto clients = OpenTable(folder, ddf::Pirktiek::table_);
        for (int c = 1; c <= kClients; ++c)
            AppendRow(*clients, {{"Tpkodas", c}, {"TPav", QStringLiteral("Klientas %1").arg(c)}, {"PTKat", 1 + c % 20}});
        auto categories = OpenTable(folder, ddf::pirktiekkat::table_);
        for (int k = 1; k <= 20; ++k)
            AppendRow(*categories, {{"Kodas", k}, {"Pavadinimas", QStringLiteral("Kategorija %1").arg(k)}});
        auto people = OpenTable(folder, ddf::asmenys::table_);
        for (int k = 1; k <= 50; ++k) AppendRow(*people, {{"Kodas", k}, {"Pava", QStringLiteral("Darbuotojas %1").arg(k)}});
        // The income report's definition: the twelve months of 2024 and their sum.
        auto definitions = OpenTable(folder, ddf::sutpaj1::table_);
        AppendRow(*definitions, {{"Kodas", 1}, {"ID", 1}, {"Pavadinimas", "2024 m. mėnesiai"}});
        auto columns = OpenTable(folder, ddf::sutpaj2::table_);
        for (int m = 1; m <= 12; ++m) {
            const QDate first(2024, m, 1);
            AppendRow(*columns, {{"ID", 1}, {"EilNr", m}, {"Pavadinimas", QStringLiteral("2024.%1").arg(m, 2, 10, QLatin1Char('0'))},
                                 {"DataNuo", db::dateToText(first)}, {"DataIki", db::dateToText(first.addMonths(1).addDays(-1))}});
        }
        AppendRow(*columns, {{"ID", 1}, {"EilNr", 13}, {"Pavadinimas", "Metai"}, {"Formule", "A+B+C+D+E+F+G+H+I+J+K+L"}});
        auto vat = OpenTable(folder, ddf::pvm::table_);
        AppendRow(*vat, {{"PVMKod", 21}, {"PVMPr1", 21.0}});
        auto goods = OpenTable(folder, ddf::prekes::table_);
        for (int g = 1; g <= 300; ++g)
            AppendRow(*goods, {{"PrKodas", g}, {"PrPav", QStringLiteral("Paslauga %1").arg(g)}, {"RKaina", 10.0 + g},
                            {"PVMKodas", 21}});
        auto groups = OpenTable(folder, ddf::Lentyna::table_);
        AppendRow(*groups, {{"Lnr", 90}, {"Poz", "D"}});
        AppendRow(*goods, {{"PrKodas", 900}, {"PrPav", "Delspinigiai"}, {"LNr", 90}});
        auto terms = OpenTable(folder, ddf::Mter::table_);
        AppendRow(*terms, {{"Kodas", "30"}, {"Dienos", 30}});
        tx.commit();
    }
    {
        db::Transaction tx;
        auto heads = OpenTable(folder, ddf::sutart1::table_);
        auto lines = OpenTable(folder, ddf::sutart3::table_);
        for (int n = 1; n <= kContracts; ++n) {
            const bool amended = n % 10 == 0;
            for (int v = 0; v <= (amended ? 1 : 0); ++v) {
                const double price = v == 0 ? 100.0 : 110.0;
                AppendRow(*heads, {{"PirkPard", 0}, {"Numeris", n}, {"Pakeitimas", v}, {"Paskutinis", v == (amended ? 1 : 0)},
                                {"Klientas", clientOf(n)}, {"Data", "2023.01.01"},
                                {"NuoData", v == 0 ? "2023.01.01" : "2024.03.10"},
                                {"IkiData", v == 0 && amended ? "2024.03.09" : "2025.12.31"},
                                {"SkaicNuoData", v == 0 ? "2023.01.01" : "2024.03.01"}, {"Tipas", true}, {"Period", 1},
                                {"KuriMenesi", 1}, {"VSuma", 2 * price * 1.21}, {"VKodas", 0},
                                {"Susumuota", 2 * price}, {"SusumuotaPVM", 2 * price * 0.21},
                                {"SusumuotaViso", 2 * price * 1.21}, {"tarifas", n % 5 == 0 ? 0.05 : 0.0},
                                {"Iniciatorius", 1 + n % 50}, {"IniciatorProc", 5.0}, {"Kuratorius1", 1 + (n + 7) % 50},
                                {"Kurator1Proc", 2.0}});
                for (int e = 1; e <= 2; ++e)
                    AppendRow(*lines, {{"PirkPard", 0}, {"Numeris", n}, {"Pakeitimas", v}, {"EilNr", e}, {"PrKodas", e},
                                    {"Kaina", price}, {"Kiekis", 1.0}, {"Suma", price}, {"PVMKodas", 21}});
            }
        }
        tx.commit();
    }
    {
        db::Transaction tx;
        auto heads = OpenTable(folder, ddf::sutart1::table_);
        auto lines = OpenTable(folder, ddf::sutart3::table_);
        for (int n = 1; n <= kOrders; ++n) {
            const QString date = db::dateToText(QDate(2024, 1, 1).addDays(n % 366));
            AppendRow(*heads, {{"PirkPard", 2}, {"Numeris", n}, {"Pakeitimas", 0}, {"Paskutinis", true},
                               {"Klientas", 1 + n % kClients}, {"Data", date}, {"Susumuota", 50.0},
                               {"SusumuotaPVM", 10.5}, {"SusumuotaViso", 60.5}, {"VSuma", 60.5}});
            for (int e = 1; e <= 5; ++e)
                AppendRow(*lines, {{"PirkPard", 2}, {"Numeris", n}, {"Pakeitimas", 0}, {"EilNr", e},
                                   {"PrKodas", 1 + (n + e) % 300}, {"Kaina", 5.0}, {"Kiekis", 2.0}, {"Suma", 10.0},
                                   {"PVMKodas", 21}});
        }
        tx.commit();
    }
    std::vector<double> sums(kInvoices + 1);
    for (int from = 1; from <= kInvoices; from += 25000) {
        db::Transaction tx;
        auto inv = OpenTable(folder, ddf::pard1::table_);
        auto invLines = OpenTable(folder, ddf::pard2::table_);
        for (int i = from; i < from + 25000 && i <= kInvoices; ++i) {
            const double sum = cents(random) / 100.0;
            sums[size_t(i)] = sum;
            // Client 1 has contract 2000 and 1,000 invoices under it.
            const int contract = i <= 1000 ? 2000 : 1 + i % kContracts;
            AppendRow(*inv, {{"FaktNr", i}, {"FaktD", dayOf(i)}, {"OData", dayOf(i)}, {"TpKodas", clientOf(contract)},
                          {"MTerm", "30"}, {"Suma", sum}, {"TPoz", "T"}, {"Sutartis", contract}});
            AppendRow(*invLines, {{"FaktNr", i}, {"EilNr", 1}, {"PrKodas", 1 + i % 300}, {"FaktD", dayOf(i)},
                                  {"PrKiekis", 1.0}, {"PrSuma", sum / 1.21}, {"Sutartis", contract}, {"TPoz", "T"}});
        }
        tx.commit();
    }
    for (int from = 1; from <= kReceiptLines; from += 25000) {
        db::Transaction tx;
        auto lines = OpenTable(folder, ddf::ipl2::table_);
        auto heads = OpenTable(folder, ddf::ipl1::table_);
        for (int r = from; r < from + 25000 && r <= kReceiptLines; ++r) {
            // Every invoice paid in part 40 days after its date, half of them again later.
            const int i = r <= kInvoices ? r : 2 * (r - kInvoices);
            const int contract = i <= 1000 ? 2000 : 1 + i % kContracts;
            AppendRow(*heads, {{"Mnum", r}, {"Mbud", 1}, {"Pnum", 1}, {"Tpkodas", clientOf(contract)},
                               {"Mdata", dayOf(i + (r <= kInvoices ? 40 : 80))}, {"Tpoz", "T"}, {"Suma", sums[size_t(i)] / 2}});
            AppendRow(*lines, {{"Mnum", r}, {"Mbud", 1}, {"Pnum", 1}, {"Gkodas", clientOf(contract)}, {"FaktNr", i},
                            {"Mdata", dayOf(i + (r <= kInvoices ? 40 : 80))}, {"Tpoz", "T"},
                            {"Suma", sums[size_t(i)] / 2}});
        }
        tx.commit();
    }
    std::printf("company made in %.1f s: %d clients, %d contracts (1,000 amended), %d sales invoices, %d receipt lines\n",
                clock.nsecsElapsed() / 1e9, kClients, kContracts, kInvoices, kReceiptLines);
    return 0;
}

contracts::FormingQuery june() {
    contracts::FormingQuery q;
    q.periodFrom = QStringLiteral("2024.06.01");
    q.periodTo = QStringLiteral("2024.06.30");
    q.formingDate = QStringLiteral("2024.07.01");
    q.startNumber = QStringLiteral("200001");
    return q;
}

// Runs a raw statement to its end; its seconds.
double rawRead(const QString &folder, const QString &sql) {
    QElapsedTimer clock;
    clock.start();
    db::Query q(folder);
    q.prepare(sql);
    qint64 n = 0;
    for (q.exec(); !q.eof(); q.next()) ++n;
    return clock.nsecsElapsed() / 1e9;
}

void printRatio(double report, double raw) {
    std::printf("  report %.3f s; raw statements %.3f s; ratio %.1f\n", report, raw, raw > 0 ? report / raw : 0.0);
}

// Times the report; returns its seconds.
// A figure the run made against the same counted another way: a difference
// ends the bench with a failure.
void expectCount(const char *what, qint64 got, qint64 wanted) {
    if (got == wanted) return;
    std::fprintf(stderr, "CHECK FAILED: %s: %lld, expected %lld\n", what, got, wanted);
    std::exit(1);
}

qint64 rawCount(const QString &folder, const QString &sql) {
    db::Query q(folder);
    q.exec(sql);
    return q.eof() ? 0 : q.value(0).toLongLong();
}

double timed(const std::function<void()> &run) {
    QElapsedTimer clock;
    clock.start();
    run();
    return clock.nsecsElapsed() / 1e9;
}

// The newest sales contracts with their clients (and their categories' names).
QString rawContracts(const QString &d, bool categories) {
    const db::SqlTable s(d, QString::fromLatin1(ddf::sutart1::table_), QStringLiteral("s"));
    const db::SqlTable c(d, QString::fromLatin1(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable g(d, QString::fromLatin1(ddf::pirktiekkat::table_), QStringLiteral("g"));
    return QStringLiteral("SELECT s.*, c.TPav%1 FROM %2 LEFT JOIN %3 ON %4%5 WHERE s.PirkPard = 0%6")
        .arg(categories ? QStringLiteral(", g.Pavadinimas") : QString(), s.from(), c.from(),
             c.where(QStringLiteral("Tpkodas"), QStringLiteral("="), s.field(QStringLiteral("Klientas"))),
             categories ? QStringLiteral(" LEFT JOIN %1 ON %2")
                              .arg(g.from(), g.where(QStringLiteral("Kodas"), QStringLiteral("="), c.field(QStringLiteral("PTKat"))))
                        : QString(),
             categories ? QStringLiteral(" AND s.Paskutinis ORDER BY c.PTKat, s.Numeris") : QStringLiteral(" ORDER BY s.Numeris, s.Pakeitimas"));
}

// The year's confirmed sales lines by contract.
QString rawIncome(const QString &d) {
    const db::SqlTable i(d, QString::fromLatin1(ddf::pard1::table_), QStringLiteral("i"));
    const db::SqlTable j(d, QString::fromLatin1(ddf::pard2::table_), QStringLiteral("j"));
    return QStringLiteral("SELECT j.Sutartis, i.TpKodas, sum(j.PrSuma) FROM %1 JOIN %2 ON %3 WHERE i.TPoz = 'T' AND %4 "
                          "GROUP BY j.Sutartis, i.TpKodas")
        .arg(i.from(), j.from(), j.where(QStringLiteral("FaktNr"), QStringLiteral("="), i.field(QStringLiteral("FaktNr"))),
             i.between(QStringLiteral("FaktD"), QStringLiteral("'2024.01.01'"), QStringLiteral("'2024.12.31'")));
}

const std::vector<bench::ReportRun> kRuns = {
    {"the contract list grouped by client category",
     [](const QString &d, const QString &) {
         contracts::ContractListRequest r;
         r.grouping = QStringLiteral("Kliento kategorija");
         contracts::ContractListReport report;
         const double seconds = timed([&] { report = contracts::BuildContractList(d, r); });
         std::printf("  %d rows\n", int(report.rows.size()));
         printRatio(seconds, rawRead(d, rawContracts(d, true)));
     }},
    {"the income report, twelve month columns and a formula",
     [](const QString &d, const QString &) {
         contracts::IncomeReportParams p;
         p.definition = 1;
         contracts::IncomeReport report;
         const double seconds = timed([&] { report = contracts::BuildIncomeReport(d, p); });
         std::printf("  %d rows, the year %.2f\n", int(report.rows.size()),
                     report.rows.isEmpty() || !report.rows.last().values.value(12) ? 0.0 : *report.rows.last().values.value(12));
         printRatio(seconds, rawRead(d, rawContracts(d, false)));
     }},
    {"the employee report over 2024",
     [](const QString &d, const QString &) {
         contracts::EmployeeReportParams p{QStringLiteral("2024.01.01"), QStringLiteral("2024.12.31"), QStringLiteral("7"),
                                           QString(), false};
         contracts::EmployeeReport report;
         const double seconds = timed([&] { report = contracts::BuildEmployeeReport(d, p); });
         std::printf("  %d rows, bonuses %.2f\n", int(report.rows.size()), report.total);
         printRatio(seconds, rawRead(d, rawIncome(d)));
     }},
    {"the curators' summary over 2024",
     [](const QString &d, const QString &) {
         contracts::CuratorSummaryParams p{QStringLiteral("2024.01.01"), QStringLiteral("2024.12.31"), {}, {}};
         contracts::CuratorSummary report;
         const double seconds = timed([&] { report = contracts::BuildCuratorSummary(d, p); });
         std::printf("  %d rows, bonuses %.2f\n", int(report.rows.size()), report.total);
         printRatio(seconds, rawRead(d, rawIncome(d)));
     }},
    {"the order fulfilment \"Detali\" of 2024",
     [](const QString &d, const QString &) {
         contracts::OrderFulfilmentParams p;
         p.from = QStringLiteral("2024.01.01");
         p.to = QStringLiteral("2024.12.31");
         p.form = 1;
         contracts::OrderFulfilment report;
         const double seconds = timed([&] { report = contracts::BuildOrderFulfilment(d, p); });
         std::printf("  %d rows\n", int(report.rows.size()));
         const db::SqlTable s(d, QString::fromLatin1(ddf::sutart1::table_), QStringLiteral("s"));
         const db::SqlTable l(d, QString::fromLatin1(ddf::sutart3::table_), QStringLiteral("l"));
         printRatio(seconds,
                    rawRead(d, QStringLiteral("SELECT l.PrKodas, sum(l.Kiekis), sum(l.Suma) FROM %1 JOIN %2 ON %3 AND %4 AND %5 "
                                              "WHERE s.PirkPard = 2 AND s.Data BETWEEN '2024.01.01' AND '2024.12.31' GROUP BY l.PrKodas")
                                   .arg(s.from(), l.from(),
                                        l.where(QStringLiteral("PirkPard"), QStringLiteral("="), s.field(QStringLiteral("PirkPard"))),
                                        l.where(QStringLiteral("Numeris"), QStringLiteral("="), s.field(QStringLiteral("Numeris"))),
                                        l.where(QStringLiteral("Pakeitimas"), QStringLiteral("="), s.field(QStringLiteral("Pakeitimas"))))));
     }},
    {"the execution summary \"Detali\" over all clients",
     [](const QString &d, const QString &) {
         contracts::ExecutionSummaryParams p;
         p.form = 2;
         contracts::ExecutionSummary report;
         const double seconds = timed([&] { report = contracts::BuildExecutionSummary(d, p); });
         const contracts::ExecutionSummaryRow *total = report.rows.isEmpty() ? nullptr : &report.rows.last();
         std::printf("  %d rows, worth %.2f, invoiced %.2f, paid %.2f\n", int(report.rows.size()),
                     total && total->Suma ? *total->Suma : 0.0, total && total->Israsyta ? *total->Israsyta : 0.0,
                     total && total->Apmoketa ? *total->Apmoketa : 0.0);
         // The raw rows: the contracts' versions, the invoices' lines, the receipt lines with their headers.
         const db::SqlTable l(d, QString::fromLatin1(ddf::ipl2::table_), QStringLiteral("l"));
         const db::SqlTable h(d, QString::fromLatin1(ddf::ipl1::table_), QStringLiteral("h"));
         const db::SqlTable i(d, QString::fromLatin1(ddf::pard1::table_), QStringLiteral("i"));
         const db::SqlTable j(d, QString::fromLatin1(ddf::pard2::table_), QStringLiteral("j"));
         printRatio(seconds,
                    rawRead(d, rawContracts(d, false)) +
                        rawRead(d, QStringLiteral("SELECT i.FaktNr, j.Sutartis, sum(j.PrSuma) FROM %1 JOIN %2 ON %3 "
                                                  "WHERE i.TPoz = 'T' GROUP BY i.FaktNr, j.Sutartis")
                                       .arg(i.from(), j.from(),
                                            j.where(QStringLiteral("FaktNr"), QStringLiteral("="), i.field(QStringLiteral("FaktNr"))))) +
                        rawRead(d, QStringLiteral("SELECT l.FaktNr, l.Suma, h.Mdata FROM %1 JOIN %2 ON %3 WHERE h.Tpoz = 'T'")
                                       .arg(h.from(), l.from(),
                                            l.where(QStringLiteral("Mnum"), QStringLiteral("="), h.field(QStringLiteral("Mnum"))))));
     }},
    {"the settlements \"Trumpa\" over 2024",
     [](const QString &d, const QString &) {
         contracts::SettlementsParams p;
         p.from = QStringLiteral("2024.01.01");
         p.to = QStringLiteral("2024.12.31");
         contracts::SettlementsReport report;
         const double seconds = timed([&] { report = contracts::BuildSettlementsReport(d, p); });
         const contracts::SettlementsRow *total = report.rows.isEmpty() ? nullptr : &report.rows.last();
         std::printf("  %d rows, sales %.2f, receipts %.2f\n", int(report.rows.size()),
                     total && total->PardSuma ? *total->PardSuma : 0.0, total && total->IplSuma ? *total->IplSuma : 0.0);
         const db::SqlTable l(d, QString::fromLatin1(ddf::ipl2::table_), QStringLiteral("l"));
         const db::SqlTable i(d, QString::fromLatin1(ddf::pard1::table_), QStringLiteral("i"));
         const QString period = i.between(QStringLiteral("FaktD"), QStringLiteral("'2024.01.01'"), QStringLiteral("'2024.12.31'"));
         printRatio(seconds,
                    rawRead(d, QStringLiteral("SELECT i.TpKodas, i.Sutartis, i.Suma FROM %1 WHERE %2 AND i.TPoz = 'T'")
                                   .arg(i.from(), period)) +
                        rawRead(d, QStringLiteral("SELECT i.FaktNr, l.Suma FROM %1 JOIN %2 ON %3 WHERE %4 AND i.TPoz = 'T' AND "
                                                  "l.Mdata BETWEEN '2024.01.01' AND '2024.12.31'")
                                       .arg(i.from(), l.from(),
                                            l.where(QStringLiteral("FaktNr"), QStringLiteral("="), i.field(QStringLiteral("FaktNr"))),
                                            period)));
     }},
    {"one month's proposals for all contracts",
     [](const QString &d, const QString &w) {
         contracts::ContractForming f(d, w);
         f.FormuotiPasiulyma(june());
         std::printf("  %d proposals, %.2f with VAT\n", int(f.proposals().size()), f.totals().total);
     }},
    {"proposals and the invoices created, in batches",
     [](const QString &d, const QString &w) {
         contracts::ContractForming f(d, w);
         f.FormuotiPasiulyma(june());
         const int proposed = int(f.proposals().size());
         const QString invoices = QStringLiteral("SELECT count(*) FROM ") + db::Folder::sqlName(d, QString::fromLatin1(ddf::pard1::table_));
         const qint64 before = rawCount(d, invoices);
         QElapsedTimer clock;
         clock.start();
         const auto left = f.SukurtiFakturas();
         std::printf("  %d invoices created in %.2f s, %d not\n", int(f.created().size()), clock.nsecsElapsed() / 1e9,
                     int(left.size()));
         expectCount("invoices created", f.created().size(), proposed);
         expectCount("invoices stored", rawCount(d, invoices) - before, proposed);
     },
     true},
    {"late interest of client 1 (1,000 invoices)",
     [](const QString &d, const QString &) {
         QElapsedTimer clock;
         clock.start();
         contracts::LateInterest li(d);
         const double v = li.ComputeLateInterest(clientOf(2000), 2000, 900, QStringLiteral("2024.12.31"), 0.05);
         std::printf("  %.2f in %.3f s\n", v, clock.nsecsElapsed() / 1e9);
     }},
    {"the picker's rows filtered by a client",
     [](const QString &d, const QString &) {
         db::Table t(d, QString::fromLatin1(ddf::sutart1::table_));
         t.open(db::OpenMode::ReadOnly);
         using C = db::Condition;
         t.setFilter(C::all({C::any({C::eq(QStringLiteral("PirkPard"), 0), C::eq(QStringLiteral("PozymisBendra"), true)}),
                             C::eq(QStringLiteral("Paskutinis"), true), C::ne(QStringLiteral("Atsiskaityta"), true),
                             C::eq(QStringLiteral("Klientas"), 7)}));
         t.setIndexFields(QStringLiteral("PirkPard;Numeris;Pakeitimas"));
         const qint64 count = t.recordCount();
         const db::Table::Rows rows = t.rowsAt(0, 30, {1, 4, 7, 8});
         std::printf("  %lld rows, %d read\n", count, int(rows.rids.size()));
     }},
    {"invoices formed from the 10,000 orders of 2024, in batches",
     [](const QString &d, const QString &) {
         QElapsedTimer clock;
         clock.start();
         contracts::OrderInvoiceForming f(d);
         f.Atrinkti(QStringLiteral("2024.01.01"), QStringLiteral("2024.12.31"));
         const double listed = clock.nsecsElapsed() / 1e9;
         const contracts::OrderFormingResult r =
             f.Formuoti(QStringLiteral("2025.01.02"), QStringLiteral("300001"), QString());
         std::printf("  %d listed in %.2f s, %d invoices formed, %d not\n", int(f.rows().size()), listed,
                     int(r.invoices.size()), int(r.refused.size()));
         expectCount("invoices formed", r.invoices.size(), kOrders);
         // Each order linked to one invoice, with its five lines.
         const QString h = db::Folder::sqlName(d, QString::fromLatin1(ddf::pard1::table_));
         const QString l = db::Folder::sqlName(d, QString::fromLatin1(ddf::pard2::table_));
         expectCount("orders linked", rawCount(d, QStringLiteral("SELECT count(DISTINCT Uzsakymas) FROM %1").arg(h)), kOrders);
         expectCount("invoices of orders", rawCount(d, QStringLiteral("SELECT count(*) FROM %1 WHERE Uzsakymas IS NOT NULL").arg(h)),
                     kOrders);
         expectCount("their lines", rawCount(d, QStringLiteral("SELECT count(*) FROM %1 WHERE FaktNr >= 300001").arg(l)),
                     5 * kOrders);
     },
     true},
    {"10,000 pasted order lines imported (2,000 orders of five lines)",
     [](const QString &d, const QString &) {
         QString text;
         for (int i = 0; i < 10000; ++i)
             text += QStringLiteral("2024-06-%1#%2#0#%3#%4\n")
                         .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                         .arg(1 + i / 5)
                         .arg(1 + i % 300)
                         .arg(1 + i % 7);
         const QString h = db::Folder::sqlName(d, QString::fromLatin1(ddf::sutart1::table_));
         const QString l = db::Folder::sqlName(d, QString::fromLatin1(ddf::sutart3::table_));
         const QString orders = QStringLiteral("SELECT count(*) FROM %1 WHERE PirkPard = 2").arg(h);
         const QString lines = QStringLiteral("SELECT count(*) FROM %1 WHERE PirkPard = 2").arg(l);
         const qint64 ordersBefore = rawCount(d, orders), linesBefore = rawCount(d, lines);
         const contracts::OrderTextImportResult r = contracts::ImportPastedOrders(text, d);
         std::printf("  %d orders imported, %d refused, %d lines not read\n", int(r.imported.size()),
                     int(r.refused.size()), int(r.errors.size()));
         expectCount("orders imported", r.imported.size(), 2000);
         expectCount("orders stored", rawCount(d, orders) - ordersBefore, 2000);
         expectCount("lines stored", rawCount(d, lines) - linesBefore, 10000);
     },
     true},
    {"save of a 300-line contract",
     [](const QString &d, const QString &w) {
         contracts::ContractModel m(0, d, w);
         m.answers = core::Answers();
         m.openFirst();
         m.NaujaSutartis();
         m.setClient(7);
         for (int g = 1; g <= 300; ++g) {
             const int row = m.appendLine();
             m.setLineGoods(row, g);
             m.setLineQuantity(row, 2);
         }
         QElapsedTimer clock;
         clock.start();
         const bool saved = m.Issaugoti();
         std::printf("  saved %d: %.3f s\n", saved ? 1 : 0, clock.nsecsElapsed() / 1e9);
         bench::Require(saved, "the contract was not saved");
     },
     true},
};

}  // namespace

int main(int argc, char **argv) { return bench::ReportBenchMain(argc, argv, kRuns, make); }
