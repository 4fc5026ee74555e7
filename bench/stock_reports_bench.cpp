// The stock balance and stock movement reports over a year of documents:
//   bench_stock_reports_bench <folder> [make | time | mem <run> | median [times [words]]]
// "make" generates (fixed seed) a company in the folder: 5,000 stocked goods
// in 50 groups, 10 departments and one year (2024) of documents: 100,000
// purchase lines with their lots, 700,000 sales lines, 20,000 lines of sales
// returns (each with the receiving purchase its save writes, counted among
// the purchase lines), 80,000 write-off lines and 100,000 movement lines:
// 1,000,000 lot movements in all, each line with its header. "time" runs the
// computations the windows call; "mem <run>" one of them in this process and
// prints its peak memory (getrusage); "median" each run three times, each in
// a process of its own, with the raw statements' time beside (every line of
// the four families joined to its header, summed per goods item) and the
// load (process_median.h); the balance runs print their processor time
// ("cpu") and the raw statements' beside. Each run checks its rows and balance. Without a
// command: make when missing, then each run in a process of its own.
#include "core/big_buffer.h"
#include "bench/bench_company.h"
#include "bench/process_median.h"
#include "bench/report_bench_main.h"
#include "bench/process_time.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "stock/reports/balance_report.h"
#include "stock/reports/movement_report.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/resource.h>

namespace {

constexpr int kGoods = 5000, kGroups = 50, kDepartments = 10;
constexpr int kPurchaseLines = 100000, kSalesLines = 700000, kReturnLines = 20000, kWriteOffLines = 80000,
              kMovementLines = 100000;
constexpr int kLinesPerDocument = 10;

QString srb(const QString &folder, const char *table) { return db::Folder::sqlName(folder, QString::fromLatin1(table)); }

struct Generator {
    QString folder;
    std::mt19937 random{40};
    int goods() { return 1 + int(random() % kGoods); }
    int department() { return 1 + int(random() % kDepartments); }
    QString date() {
        static const QDate start(2024, 1, 1);
        return db::dateToText(start.addDays(int(random() % 366)));
    }
    double quantity(int from, int to) { return from + int(random() % (to - from + 1)); }
    double price() { return 1.0 + int(random() % 400) * 0.05; }
};

void makeReferenceData(Generator &g) {
    db::Transaction tx;
    db::Query q(g.folder);
    q.prepare(QStringLiteral("INSERT INTO %1 (Kodas, Pava) VALUES (:k, :n)").arg(srb(g.folder, ddf::Padal::table_)));
    for (int d = 1; d <= kDepartments; ++d) {
        q.bind(QStringLiteral("k"), d);
        q.bind(QStringLiteral("n"), QStringLiteral("Padalinys %1").arg(d));
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO %1 (Lnr, LPav, Poz) VALUES (:k, :n, 'S')").arg(srb(g.folder, ddf::Lentyna::table_)));
    for (int l = 1; l <= kGroups; ++l) {
        q.bind(QStringLiteral("k"), l);
        q.bind(QStringLiteral("n"), QStringLiteral("Grupe %1").arg(l));
        q.exec();
    }
    q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Tipas) VALUES ('30', 'N'), ('GR', 'G')").arg(srb(g.folder, ddf::Mter::table_)));
    q.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, Vienet, LNr, RKaina, KainaSuPVM, Artikulas) "
                             "VALUES (:g, :n, 'vnt', :l, 5, 6.05, :a)")
                  .arg(srb(g.folder, ddf::prekes::table_)));
    for (int p = 1; p <= kGoods; ++p) {
        q.bind(QStringLiteral("g"), p);
        q.bind(QStringLiteral("n"), QStringLiteral("Preke %1").arg(p));
        q.bind(QStringLiteral("l"), 1 + p % kGroups);
        q.bind(QStringLiteral("a"), QStringLiteral("A%1").arg(p, 5, 10, QLatin1Char('0')));
        q.exec();
    }
    tx.commit();
}

// Purchase invoices of ten lines with their lots; the first `returnReceipts`
// lines are the receiving purchases of sales returns (one line each).
void makePurchases(Generator &g, int lines, int returnReceipts) {
    db::Transaction tx;
    db::Query h(g.folder), l(g.folder), lot(g.folder);
    h.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, PKodas, TPoz, MTerm, TPav, TFaktNr) "
                             "VALUES (:n, :d, :p, 'T', :t, 'UAB Tiekejas', :f)")
                  .arg(srb(g.folder, ddf::pirkim1::table_)));
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, FaktD, PrKiekis, PrKaina, PrSuma, PiSuma, "
                             "Pkodas, TPoz) VALUES (:n, :e, :g, :d, :q, :p, :s, :c, :dep, 'T')")
                  .arg(srb(g.folder, ddf::pirkim2::table_)));
    lot.prepare(QStringLiteral("INSERT INTO %1 (Pkodas, PrKodas, Data, Dtipas, Dnum, Eilnr, Kiekis, Kaina, Suma) "
                               "VALUES (:dep, :g, :d, :k, :n, :e, :q, :p, :s)")
                    .arg(srb(g.folder, ddf::PrekJud::table_)));
    int number = 0, line = 0;
    while (line < lines) {
        ++number;
        const bool receipt = line < returnReceipts;
        const QString date = g.date();
        const int department = g.department();
        h.bind(QStringLiteral("n"), number);
        h.bind(QStringLiteral("d"), date);
        h.bind(QStringLiteral("p"), department);
        h.bind(QStringLiteral("t"), number % 50 == 0 ? QStringLiteral("GR") : QStringLiteral("30"));
        h.bind(QStringLiteral("f"), QStringLiteral("T-%1").arg(number));
        h.exec();
        for (int e = 1; e <= (receipt ? 1 : kLinesPerDocument) && line < lines; ++e, ++line) {
            const int goods = g.goods();
            const double q = g.quantity(10, 200), p = g.price();
            const double costs = receipt ? 0 : int(g.random() % 100) * 0.01;
            l.bind(QStringLiteral("n"), number);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("g"), goods);
            l.bind(QStringLiteral("d"), date);
            l.bind(QStringLiteral("q"), q);
            l.bind(QStringLiteral("p"), p);
            l.bind(QStringLiteral("s"), q * p);
            l.bind(QStringLiteral("c"), costs);
            l.bind(QStringLiteral("dep"), department);
            l.exec();
            lot.bind(QStringLiteral("dep"), department);
            lot.bind(QStringLiteral("g"), goods);
            lot.bind(QStringLiteral("d"), date);
            lot.bind(QStringLiteral("k"), receipt ? 3 : 1);
            lot.bind(QStringLiteral("n"), number);
            lot.bind(QStringLiteral("e"), e);
            lot.bind(QStringLiteral("q"), q);
            lot.bind(QStringLiteral("p"), p);
            lot.bind(QStringLiteral("s"), q * p + costs);
            lot.exec();
        }
    }
    tx.commit();
}

// Sales invoices of ten lines, then sales returns of one line (header Tipas "G").
void makeSales(Generator &g, int lines, int returns) {
    db::Transaction tx;
    db::Query h(g.folder), l(g.folder);
    h.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, PKodas, TPoz, MTerm, Tipas, TPav, DokumentoNr) "
                             "VALUES (:n, :d, :p, 'T', :t, :k, 'UAB Pirkejas', :f)")
                  .arg(srb(g.folder, ddf::pard1::table_)));
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, FaktD, PrKiekis, Savik, Kaina, PrSuma, Pelnas, "
                             "TPoz) VALUES (:n, :e, :g, :d, :q, :c, :p, :s, :r, 'T')")
                  .arg(srb(g.folder, ddf::pard2::table_)));
    int number = 0, line = 0;
    while (line < lines + returns) {
        ++number;
        const bool isReturn = line >= lines;
        const QString date = g.date();
        h.bind(QStringLiteral("n"), number);
        h.bind(QStringLiteral("d"), date);
        h.bind(QStringLiteral("p"), g.department());
        h.bind(QStringLiteral("t"), number % 97 == 0 ? QStringLiteral("GR") : QStringLiteral("30"));
        h.bind(QStringLiteral("k"), isReturn ? QStringLiteral("G") : QString());
        h.bind(QStringLiteral("f"), QStringLiteral("S-%1").arg(number));
        h.exec();
        for (int e = 1; e <= (isReturn ? 1 : kLinesPerDocument) && line < lines + returns; ++e, ++line) {
            const double q = g.quantity(1, 5), cost = g.price(), price = cost * 1.3;
            l.bind(QStringLiteral("n"), number);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("g"), g.goods());
            l.bind(QStringLiteral("d"), date);
            l.bind(QStringLiteral("q"), q);
            l.bind(QStringLiteral("c"), cost);
            l.bind(QStringLiteral("p"), price);
            l.bind(QStringLiteral("s"), q * price);
            l.bind(QStringLiteral("r"), q * (price - cost));
            l.exec();
        }
    }
    tx.commit();
}

void makeWriteOffsAndMovements(Generator &g, int writeOffLines, int movementLines) {
    db::Transaction tx;
    db::Query h(g.folder), l(g.folder);
    h.prepare(QStringLiteral("INSERT INTO %1 (Nr, Data, Pkodas, Tpoz) VALUES (:n, :d, :p, 'T')")
                  .arg(srb(g.folder, ddf::Atsnur1::table_)));
    l.prepare(QStringLiteral("INSERT INTO %1 (Nr, Data, EilNr, Prkodas, Prkiekis, PrKaina, PrSuma, Tpoz) "
                             "VALUES (:n, :d, :e, :g, :q, :p, :s, 'T')")
                  .arg(srb(g.folder, ddf::atsnur2::table_)));
    for (int number = 1, line = 0; line < writeOffLines; ++number) {
        const QString date = g.date();
        h.bind(QStringLiteral("n"), number);
        h.bind(QStringLiteral("d"), date);
        h.bind(QStringLiteral("p"), g.department());
        h.exec();
        for (int e = 1; e <= kLinesPerDocument && line < writeOffLines; ++e, ++line) {
            const double q = g.quantity(1, 3), p = g.price();
            l.bind(QStringLiteral("n"), number);
            l.bind(QStringLiteral("d"), date);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("g"), g.goods());
            l.bind(QStringLiteral("q"), q);
            l.bind(QStringLiteral("p"), p);
            l.bind(QStringLiteral("s"), q * p);
            l.exec();
        }
    }
    h.prepare(QStringLiteral("INSERT INTO %1 (Nr, Data, Siuntejas, Gavejas, Tpoz) VALUES (:n, :d, :s, :r, 'T')")
                  .arg(srb(g.folder, ddf::Pvid1::table_)));
    l.prepare(QStringLiteral("INSERT INTO %1 (Nr, Eilnr, Prkodas, Data, Kaina, Prkiekis, Prsuma, Tpoz) "
                             "VALUES (:n, :e, :g, :d, :p, :q, :s, 'T')")
                  .arg(srb(g.folder, ddf::pvid2::table_)));
    for (int number = 1, line = 0; line < movementLines; ++number) {
        const QString date = g.date();
        const int sender = g.department();
        h.bind(QStringLiteral("n"), number);
        h.bind(QStringLiteral("d"), date);
        h.bind(QStringLiteral("s"), sender);
        h.bind(QStringLiteral("r"), 1 + sender % kDepartments);
        h.exec();
        for (int e = 1; e <= kLinesPerDocument && line < movementLines; ++e, ++line) {
            const double q = g.quantity(1, 10), p = g.price();
            l.bind(QStringLiteral("n"), number);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("g"), g.goods());
            l.bind(QStringLiteral("d"), date);
            l.bind(QStringLiteral("p"), p);
            l.bind(QStringLiteral("q"), q);
            l.bind(QStringLiteral("s"), q * p);
            l.exec();
        }
    }
    tx.commit();
}

int make(const QString &root) {
    QDir().mkpath(root);
    core::ScriptedPrompter quiet;
    Generator g;
    g.folder = bench::CreateCompanyInProgramFolder(root, quiet);
    QElapsedTimer clock;
    clock.start();
    makeReferenceData(g);
    makePurchases(g, kPurchaseLines, kReturnLines);
    makeSales(g, kSalesLines, kReturnLines);
    makeWriteOffsAndMovements(g, kWriteOffLines, kMovementLines);
    std::printf("company made in %.1f s: %d goods, %d purchase lines (lots), %d lot movements in all\n",
                clock.nsecsElapsed() / 1e9, kGoods, kPurchaseLines,
                kPurchaseLines + kSalesLines + kReturnLines + kWriteOffLines + kMovementLines);
    return 0;
}

using Run = bench::ReportRun;

// The process's page faults so far: each fresh page of memory costs one,
// and on a virtual machine they are dear.
long pageFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

stock::BalanceParams balanceRun(const QString &data, const QString &work, int grouping, int detail) {
    stock::BalanceParams p;
    p.dataFolder = data;
    p.workFolder = work;
    p.date = QStringLiteral("2024.12.31");
    p.grouping = grouping;
    p.detail = detail;
    return p;
}

stock::MovementParams movementRun(const QString &data, const QString &work, int grouping, int detail, bool sale) {
    stock::MovementParams p;
    p.dataFolder = data;
    p.workFolder = work;
    p.periodStart = QStringLiteral("2024.01.01");
    p.periodEnd = QStringLiteral("2024.12.31");
    p.documentsFrom = p.periodStart;
    p.grouping = grouping;
    p.detail = detail;
    p.salePrices = sale;
    return p;
}

// The rows of a report, without a copy of them.
template <typename Report>
size_t rowsOf(const Report &r) {
    if constexpr (requires { r.rowCount(); })
        return r.rowCount();
    else
        return r.rows().size();
}

// The raw reference: every line of the four families up to the date joined
// to its header, summed per goods item, as plain statements.
void rawLines(const QString &d, const QString &date) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = bench::ProcessSeconds();
    struct Family {
        const char *lines, *heads, *goods, *lineNumber, *headNumber, *lineDate, *quantity, *amount;
    };
    using namespace ddf;
    const Family families[] = {
        {pirkim2::table_, pirkim1::table_, pirkim2::PrKodas, pirkim2::FaktNr, pirkim1::FaktNr, pirkim2::FaktD,
         pirkim2::PrKiekis, pirkim2::PrSuma},
        {pard2::table_, pard1::table_, pard2::PrKodas, pard2::FaktNr, pard1::FaktNr, pard2::FaktD, pard2::PrKiekis,
         pard2::Savik},
        {atsnur2::table_, Atsnur1::table_, atsnur2::Prkodas, atsnur2::Nr, Atsnur1::Nr, atsnur2::Data,
         atsnur2::Prkiekis, atsnur2::PrSuma},
        {pvid2::table_, Pvid1::table_, pvid2::Prkodas, pvid2::Nr, Pvid1::Nr, pvid2::Data, pvid2::Prkiekis,
         pvid2::Prsuma}};
    qint64 groups = 0;
    for (const Family &f : families) {
        db::Query q(d);
        q.prepare(QStringLiteral("SELECT l.\"%1\", sum(l.\"%2\"), sum(l.\"%3\") FROM %4 l JOIN %5 h ON h.\"%6\" = "
                                 "l.\"%7\" WHERE l.\"%8\" <= ?1 GROUP BY l.\"%1\"")
                      .arg(QString::fromLatin1(f.goods), QString::fromLatin1(f.quantity), QString::fromLatin1(f.amount),
                           srb(d, f.lines), srb(d, f.heads), QString::fromLatin1(f.headNumber),
                           QString::fromLatin1(f.lineNumber), QString::fromLatin1(f.lineDate)));
        q.bind(1, date);
        for (q.exec(); !q.eof(); q.next())
            ++groups;
    }
    bench::Require(groups > 0, "the raw statements found no lines");
    bench::PrintRaw(clock.nsecsElapsed() / 1e9);
    std::printf("  raw cpu %.3f s\n", bench::ProcessSeconds() - cpu);
}

// The movement reports' raw reference: the same lines of the four families
// up to the period's end joined to their headers (and payment terms),
// grouped by goods item with the figures the report counts summed as plain
// SQL (each line's amount rounded to cents): purchases (a return term's
// without costs, negative), sales at cost and at sale price (returns left
// out, a return term's negative, unstocked lines left out), write-offs, and
// the movements (their two sides cancel out over all departments).
struct MovementRaw {
    double purchases = 0, salesAtCost = 0, salesAtPrice = 0, writeOffs = 0, moved = 0;
};

MovementRaw rawMovement(const QString &d, const QString &first, const QString &last) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = bench::ProcessSeconds();
    const QString term = QStringLiteral("(SELECT m.Tipas FROM %1 m WHERE m.Kodas = h.MTerm) = 'G'")
                             .arg(srb(d, ddf::Mter::table_));
    const QString period = QStringLiteral("l.%1 BETWEEN ?1 AND ?2");
    // An amount in cents as the reports round it, half up on the number as
    // written (4.095 is 4.0949999... to the machine, and 4.10 to them).
    const auto cents = [](const char *x) {
        return QStringLiteral("round(%1 + (CASE WHEN %1 < 0 THEN -1e-9 ELSE 1e-9 END), 2)").arg(QLatin1String(x));
    };
    struct Family {
        QString sql;
        int sums;
    };
    const Family families[] = {
        {QStringLiteral("SELECT l.PrKodas, sum(CASE WHEN %3 THEN -%5 ELSE %5 + %6 END) FROM %1 l JOIN %2 h ON "
                        "h.FaktNr = l.FaktNr WHERE %4 AND h.TPoz = 'T' GROUP BY l.PrKodas")
             .arg(srb(d, ddf::pirkim2::table_), srb(d, ddf::pirkim1::table_), term, period.arg(QLatin1String("FaktD")),
                  cents("l.PrSuma"), cents("ifnull(l.PiSuma, 0)")),
         1},
        // The sale amounts are no whole cents (the price is the cost and 30 %):
        // grouped by amount too, each rounded as the reports round it.
        {QStringLiteral("SELECT l.PrKodas, sum((CASE WHEN %3 THEN -1 ELSE 1 END) * %5), "
                        "(CASE WHEN %3 THEN -1 ELSE 1 END) * count(*), l.PrSuma FROM %1 l JOIN %2 h ON "
                        "h.FaktNr = l.FaktNr WHERE %4 AND h.TPoz = 'T' AND ifnull(h.Tipas, '') <> 'G' AND "
                        "ifnull(l.PNur, '') <> '3' GROUP BY l.PrKodas, %3, l.PrSuma")
             .arg(srb(d, ddf::pard2::table_), srb(d, ddf::pard1::table_), term, period.arg(QLatin1String("FaktD")),
                  cents("l.Savik * l.PrKiekis")),
         1},
        {QStringLiteral("SELECT l.Prkodas, sum(%4) FROM %1 l JOIN %2 h ON h.Nr = l.Nr WHERE %3 AND h.Tpoz = 'T' "
                        "GROUP BY l.Prkodas")
             .arg(srb(d, ddf::atsnur2::table_), srb(d, ddf::Atsnur1::table_), period.arg(QLatin1String("Data")),
                  cents("l.PrSuma")),
         1},
        {QStringLiteral("SELECT l.Prkodas, sum(%4) FROM %1 l JOIN %2 h ON h.Nr = l.Nr WHERE %3 AND h.Tpoz = 'T' "
                        "GROUP BY l.Prkodas")
             .arg(srb(d, ddf::pvid2::table_), srb(d, ddf::Pvid1::table_), period.arg(QLatin1String("Data")),
                  cents("l.Prsuma")),
         1},
    };
    MovementRaw raw;
    double *into[][1] = {{&raw.purchases}, {&raw.salesAtCost}, {&raw.writeOffs}, {&raw.moved}};
    qint64 groups = 0;
    for (int f = 0; f < 4; ++f) {
        db::Query q(d);
        q.prepare(families[f].sql);
        q.bind(1, first);
        q.bind(2, last);
        for (q.exec(); !q.eof(); q.next(), ++groups) {
            for (int c = 0; c < families[f].sums; ++c)
                *into[f][c] += q.real(1 + c);
            if (f == 1)
                raw.salesAtPrice += q.real(2) * core::RoundToDecimals(2, q.real(3));
        }
    }
    bench::Require(groups > 0, "the raw statements found no lines");
    bench::PrintRaw(clock.nsecsElapsed() / 1e9);
    std::printf("  raw cpu %.3f s\n", bench::ProcessSeconds() - cpu);
    return raw;
}

// A movement report of 2024 (no opening: the company's documents are all of
// 2024) timed, then its totals checked against the raw reference's sums.
void movementCheckedRun(const QString &d, const QString &w, int grouping, int detail, bool sale) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = bench::ProcessSeconds();
    stock::StockMovementReport r(movementRun(d, w, grouping, detail, sale));
    r.Calculate();
    bench::PrintTime(clock.nsecsElapsed() / 1e9);
    std::printf("  cpu %.3f s\n", bench::ProcessSeconds() - cpu);
    std::printf("  %zu rows, closing %s\n", rowsOf(r), qPrintable(r.totalText(stock::McGalLikutis).trimmed()));
    const MovementRaw raw = rawMovement(d, QStringLiteral("2024.01.01"), QStringLiteral("2024.12.31"));
    bench::Require(r.totals().has_value() && rowsOf(r) > size_t(kGoods), "too few rows");
    const stock::MovementTotals &t = *r.totals();
    const double sales = sale ? raw.salesAtPrice : raw.salesAtCost;
    const auto same = [](double a, double b) { return std::fabs(a - b) < 0.01; };
    std::printf("  purchases %.2f (raw %.2f), sales %.2f (raw %.2f), write-offs %.2f (raw %.2f), closing %.2f "
                "(raw %.2f)\n",
                t.v[stock::McPirkimai], raw.purchases, t.v[stock::McPardavimai], sales, t.v[stock::McNurasymai],
                raw.writeOffs, t.v[stock::McGalLikutis], raw.purchases - sales - raw.writeOffs);
    bench::Require(same(t.v[stock::McPirkimai], raw.purchases) && same(t.v[stock::McPardavimai], sales) &&
                       same(t.v[stock::McNurasymai], raw.writeOffs) && same(t.v[stock::McVJudejimas], 0) &&
                       same(t.v[stock::McGalLikutis], raw.purchases - sales - raw.writeOffs),
                   "the totals differ from the raw sums");
}

// A balance's rows and total checked: rows for most goods, a balance.
void checkBalance(const stock::StockBalanceReport &r, size_t least) {
    const QString balance = r.totalText(stock::StockBalanceReport::Total::Balance).trimmed();
    std::printf("  %zu rows, balance %s\n", rowsOf(r), qPrintable(balance));
    bench::Require(rowsOf(r) >= least, "too few rows");
    bench::Require(!balance.isEmpty() && balance.toDouble() > 0, "no balance");
}

const Run kRuns[] = {
    {"balance 2024.12.31, all goods, no grouping, detail 1 (goal 1 s)",
     [](const QString &d, const QString &w) {
         QElapsedTimer clock;
         clock.start();
         const double cpu = bench::ProcessSeconds();
         const long faults = pageFaults();
         stock::StockBalanceReport r(balanceRun(d, w, 0, 1));
         r.CalculateBalances();
         bench::PrintTime(clock.nsecsElapsed() / 1e9);
         std::printf("  cpu %.3f s, page faults %ld\n", bench::ProcessSeconds() - cpu, pageFaults() - faults);
         checkBalance(r, kGoods * 9 / 10);
         rawLines(d, QStringLiteral("2024.12.31"));
     }},
    {"balance 2024.12.31 by departments, detail 3 (goal 3 s, 200 MB)",
     [](const QString &d, const QString &w) {
         QElapsedTimer clock;
         clock.start();
         const double cpu = bench::ProcessSeconds();
         const long faults = pageFaults();
         stock::StockBalanceReport r(balanceRun(d, w, 2, 3));
         r.CalculateBalances();
         bench::PrintTime(clock.nsecsElapsed() / 1e9);
         std::printf("  cpu %.3f s, page faults %ld\n", bench::ProcessSeconds() - cpu, pageFaults() - faults);
         // A row per counted line (a movement's two sides each) besides the totals.
         checkBalance(r, size_t(kPurchaseLines + kSalesLines + kWriteOffLines + kMovementLines));
         rawLines(d, QStringLiteral("2024.12.31"));
     }},
    {"movement 2024, cost, no grouping, detail 1 (goal 5 s)",
     [](const QString &d, const QString &w) { movementCheckedRun(d, w, 0, 1, false); }},
    {"movement 2024 by departments, detail 2 (goal 3 s, 3x raw, 200 MB)",
     [](const QString &d, const QString &w) { movementCheckedRun(d, w, 2, 2, false); }},
    {"movement 2024 at sale prices, no grouping, detail 1",
     [](const QString &d, const QString &w) { movementCheckedRun(d, w, 0, 1, true); }},
};

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    if (const int rc = bench::MedianCommand(argc, argv, kRuns); rc >= 0)
        return rc;
    return bench::ReportBenchMain(argc, argv, std::vector<bench::ReportRun>(std::begin(kRuns), std::end(kRuns)), make, [] {
        core::CompanySettings &cs = core::companySettings();
        cs.company.Pr_Kiek = cs.company.Pirk_Kain = cs.company.Pard_Kain = 2;
    });
}
