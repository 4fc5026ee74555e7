// The sales profit, below cost, sales analysis and supplier goods reports
// over a year of a busy company:
//   bench_trade_reports_bench <folder> [make | time | mem <run>]
// "make" generates (fixed seed) 5,000 stocked goods, 200 suppliers, 2,000
// clients (200 with two departments each), 10 departments and one year
// (2024) of 50,000 purchase lines, 10,000 movement lines (each from a
// purchase line of its goods) and 100,000 confirmed sales invoices of five
// lines (every twentieth a return), each sold line linked to one lot and
// every fifth to two. Each run prints the report's own wall and processor
// time, its total beside a raw SQLite aggregate over the same catalog, the
// aggregate's time and the ratio; a total that differs from the aggregate
// ends the run with a failure. The run's closing line times the report and
// the aggregates together. "check": the self-check on a company a fiftieth
// the size (report_bench_main.h).
#include "bench/bench_company.h"
#include "bench/report_bench_main.h"
#include "bench/process_time.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "reports/trade/below_cost.h"
#include "reports/trade/sales_analysis.h"
#include "reports/trade/sales_profit.h"
#include "reports/trade/supplier_goods.h"

#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <unordered_map>

namespace {

// The clients with departments are the first 200, codes 1001 to 1200; makeReferenceData and
// makeSales both rely on this.
constexpr int kGoods = 5000, kGroups = 50, kDepartments = 10, kSuppliers = 200, kClients = 2000,
              kClientsWithDepartments = 200;
constexpr int kSalesLinesPerInvoice = 5;
// The company's size: a fiftieth for the self-check.
int purchaseLines() { return bench::Sized(50000, 1000); }
int movementLines() { return bench::Sized(10000, 200); }
int salesInvoices() { return bench::Sized(100000, 2000); }
constexpr int kClientBase = 1000;  // clients 1001 to 3000, suppliers 1 to 200

QString srb(const QString &folder, const char *table) { return db::Folder::sqlName(folder, QString::fromLatin1(table)); }

// A source of goods that a sale can be issued from: a purchase line (kind 1) or a movement line
// (kind 2). The number and line identify it within its kind, and the price is its unit cost. The
// kind is stored as Dtipas in the links, where the raw queries use it to choose the table to join.
struct Lot {
    int kind, number, line, goods;
    double price;
};

// The state shared by the makers: the random sequence and the lots written so far. The maps hold
// positions in the two vectors and not pointers, since a vector moves its elements as it grows.
struct Generator {
    QString folder;
    std::mt19937 random{66};
    std::vector<Lot> purchases, movements;
    std::unordered_map<int, std::vector<int>> purchasesOf, movementsOf;  // goods -> lot index
    // Gives 0 to n - 1. It needs n above 0, as it divides by n.
    int pick(int n) { return int(random() % unsigned(n)); }
    // Offsets 0 to 365 cover the whole of 2024, a leap year.
    QString date() { return db::dateToText(QDate(2024, 1, 1).addDays(pick(366))); }
};

// Fills the code tables the documents refer to. The codes must cover what the later makers draw:
// departments 1 to 10, goods 1 to 5,000, terms '30' and 'GR', and VAT code 1, which all lines
// carry.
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
    q.exec(QStringLiteral("INSERT INTO %1 (PVMKod, PVMPr1, PVMPr2) VALUES (1, 21, 0)").arg(srb(g.folder, ddf::pvm::table_)));
    q.prepare(QStringLiteral("INSERT INTO %1 (Kodas, Pavadinimas) VALUES (:k, :n)").arg(srb(g.folder, ddf::pirktiekkat::table_)));
    for (int k = 1; k <= 10; ++k) {
        q.bind(QStringLiteral("k"), k);
        q.bind(QStringLiteral("n"), QStringLiteral("Kategorija %1").arg(k));
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, Vienet, LNr, RKaina, Artikulas) "
                             "VALUES (:g, :n, 'vnt', :l, 5, :a)")
                  .arg(srb(g.folder, ddf::prekes::table_)));
    for (int p = 1; p <= kGoods; ++p) {
        q.bind(QStringLiteral("g"), p);
        q.bind(QStringLiteral("n"), QStringLiteral("Preke %1").arg(p));
        // Spreads the goods evenly, 100 to a group: goods 49 falls in group 50 and goods 50 in
        // group 1.
        q.bind(QStringLiteral("l"), 1 + p % kGroups);
        q.bind(QStringLiteral("a"), QStringLiteral("A%1").arg(p, 5, 10, QLatin1Char('0')));
        q.exec();
    }
    // Suppliers and clients share this table and this statement. Their code ranges do not overlap,
    // so the supplier report's range 1 to 200 cannot take in a client.
    q.prepare(QStringLiteral("INSERT INTO %1 (Tpkodas, TPav, PTKat) VALUES (:k, :n, :c)").arg(srb(g.folder, ddf::Pirktiek::table_)));
    for (int k = 1; k <= kSuppliers; ++k) {
        q.bind(QStringLiteral("k"), k);
        q.bind(QStringLiteral("n"), QStringLiteral("Tiekejas %1").arg(k));
        // The result stays within the ten categories made above: supplier 9 gets category 10 and
        // supplier 10 gets category 1.
        q.bind(QStringLiteral("c"), 1 + k % 10);
        q.exec();
    }
    for (int k = kClientBase + 1; k <= kClientBase + kClients; ++k) {
        q.bind(QStringLiteral("k"), k);
        q.bind(QStringLiteral("n"), QStringLiteral("Klientas %1").arg(k));
        q.bind(QStringLiteral("c"), 1 + k % 10);
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO %1 (TpKodas, PadalKodas, Pavadinimas, Miestas) VALUES (:k, :d, :n, 'Vilnius')")
                  .arg(srb(g.folder, ddf::tiekpadal::table_)));
    // Clients 1001 to 1200 get departments 1 and 2, the two numbers makeSales chooses from for
    // them.
    for (int k = kClientBase + 1; k <= kClientBase + kClientsWithDepartments; ++k)
        for (int d = 1; d <= 2; ++d) {
            q.bind(QStringLiteral("k"), k);
            q.bind(QStringLiteral("d"), d);
            q.bind(QStringLiteral("n"), QStringLiteral("Skyrius %1").arg(d));
            q.exec();
        }
    tx.commit();
}

// Purchase invoices of ten lines, then movements of ten lines, each from a
// purchase line of its goods.
void makePurchasesAndMovements(Generator &g) {
    // Purchases come first because a movement line is drawn from the purchase lots. Both kinds of
    // lot are kept in the generator for makeSales.
    db::Transaction tx;
    db::Query h(g.folder), l(g.folder);
    h.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, PKodas, TpKodas, TPoz, MTerm, TPav, TFaktNr) "
                             "VALUES (:n, :d, :p, :k, 'T', '30', 'Tiekejas', :f)")
                  .arg(srb(g.folder, ddf::pirkim1::table_)));
    // The same :s fills PrSuma and PiSuma, so one bind sets both. The department has the name :dep
    // because :p is the price here.
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, FaktD, PrKiekis, PrKaina, PrSuma, PiSuma, "
                             "Pkodas, TPoz, PVM) VALUES (:n, :e, :g, :d, :q, :p, :s, :s, :dep, 'T', 1)")
                  .arg(srb(g.folder, ddf::pirkim2::table_)));
    // The outer loop counts invoices and the inner one the lines over all invoices: 50,000 lines
    // make 5,000 invoices of ten. A total that is no multiple of ten would leave the last invoice
    // shorter.
    for (int number = 1, line = 0; line < purchaseLines(); ++number) {
        const QString date = g.date();
        const int department = 1 + g.pick(kDepartments);
        h.bind(QStringLiteral("n"), number);
        h.bind(QStringLiteral("d"), date);
        h.bind(QStringLiteral("p"), department);
        // Suppliers take turns: invoice 199 goes to supplier 200 and invoice 200 to supplier 1.
        // With 5,000 invoices each supplier has 25.
        h.bind(QStringLiteral("k"), 1 + number % kSuppliers);
        h.bind(QStringLiteral("f"), QStringLiteral("T-%1").arg(number));
        h.exec();
        for (int e = 1; e <= 10 && line < purchaseLines(); ++e, ++line) {
            const int goods = 1 + g.pick(kGoods);
            // Quantities run from 10 to 200 and prices from 1.00 to 20.95 in steps of 0.05.
            const double q = 10 + g.pick(191), p = 1.0 + g.pick(400) * 0.05;
            l.bind(QStringLiteral("n"), number);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("g"), goods);
            l.bind(QStringLiteral("d"), date);
            l.bind(QStringLiteral("q"), q);
            l.bind(QStringLiteral("p"), p);
            l.bind(QStringLiteral("s"), q * p);
            l.bind(QStringLiteral("dep"), department);
            l.exec();
            // The size before the push is the position the new lot will take, so this line has to
            // come before the next one.
            g.purchasesOf[goods].push_back(int(g.purchases.size()));
            g.purchases.push_back({1, number, e, goods, p});
        }
    }
    h.prepare(QStringLiteral("INSERT INTO %1 (Nr, Data, Siuntejas, Gavejas, Tpoz) VALUES (:n, :d, :s, :r, 'T')")
                  .arg(srb(g.folder, ddf::Pvid1::table_)));
    // The source of a movement line is kept in FaktNr and FaktEilnr. supplierRun's raw query
    // follows FaktNr back to the purchase to find the supplier of moved goods.
    l.prepare(QStringLiteral("INSERT INTO %1 (Nr, Eilnr, Prkodas, Data, Kaina, Prkiekis, Prsuma, Tpoz, FaktNr, "
                             "FaktEilnr, Dtipas) VALUES (:n, :e, :g, :d, :p, :q, :s, 'T', :fn, :fe, 1)")
                  .arg(srb(g.folder, ddf::pvid2::table_)));
    for (int number = 1, line = 0; line < movementLines(); ++number) {
        const QString date = g.date();
        const int sender = 1 + g.pick(kDepartments);
        h.bind(QStringLiteral("n"), number);
        h.bind(QStringLiteral("d"), date);
        h.bind(QStringLiteral("s"), sender);
        // The receiver is the next department, with 10 followed by 1, so it is never the sender.
        h.bind(QStringLiteral("r"), 1 + sender % kDepartments);
        h.exec();
        for (int e = 1; e <= 10 && line < movementLines(); ++e, ++line) {
            // The loop above stored exactly purchaseLines() lots, so the drawn position exists.
            // The reference stays valid because nothing more is added to the purchases.
            const Lot &from = g.purchases[size_t(g.pick(purchaseLines()))];
            const double q = 1 + g.pick(10);
            l.bind(QStringLiteral("n"), number);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("g"), from.goods);
            l.bind(QStringLiteral("d"), date);
            // The purchase's price is carried over, so goods cost the same whether they are sold
            // from the purchase or from the movement.
            l.bind(QStringLiteral("p"), from.price);
            l.bind(QStringLiteral("q"), q);
            l.bind(QStringLiteral("s"), q * from.price);
            l.bind(QStringLiteral("fn"), from.number);
            l.bind(QStringLiteral("fe"), from.line);
            l.exec();
            g.movementsOf[from.goods].push_back(int(g.movements.size()));
            g.movements.push_back({2, number, e, from.goods, from.price});
        }
    }
    tx.commit();
}

// Sales invoices of five lines, every twentieth a return ("G" term); a sold
// line issued from a purchase lot of its goods, every fifth from a second
// lot too (a movement lot of the goods when there is one).
void makeSales(Generator &g) {
    db::Transaction tx;
    db::Query h(g.folder), l(g.folder), k(g.folder);
    h.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, PKodas, TpKodas, TpPadalinys, TPoz, MTerm, Tipas, TPav, "
                             "DokumentoNr) VALUES (:n, :d, :p, :c, :cd, 'T', :t, :k, 'Pirkejas', :f)")
                  .arg(srb(g.folder, ddf::pard1::table_)));
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, PKodas, FaktD, PrKiekis, Savik, Kaina, Proc, "
                             "PrSuma, PVM, PVMsuma, Pelnas, TPoz) VALUES (:n, :e, :g, :p, :d, :q, :c, :k, 0, :s, 1, :v, "
                             ":r, 'T')")
                  .arg(srb(g.folder, ddf::pard2::table_)));
    // Two line numbers are stored: Eilnr is the line of the lot and EilNr2 the line of the sale.
    // The raw queries join the sales line by EilNr2.
    k.prepare(QStringLiteral("INSERT INTO %1 (Faktnr, Pirknr, Eilnr, Prkodas, Prkiekis, Prsuma, Dtipas, EilNr2, Pkodas) "
                             "VALUES (:n, :pn, :pe, :g, :q, :s, :k, :e, :p)")
                  .arg(srb(g.folder, ddf::pard4::table_)));
    const auto link = [&](int number, int line, int department, const Lot &lot, double q) {
        k.bind(QStringLiteral("n"), number);
        k.bind(QStringLiteral("pn"), lot.number);
        k.bind(QStringLiteral("pe"), lot.line);
        k.bind(QStringLiteral("g"), lot.goods);
        k.bind(QStringLiteral("q"), q);
        // Prices are multiples of 0.05 and quantities are whole, so the product is already whole
        // cents; rounding removes the floating-point remainder. The raw cost is the sum of these
        // amounts.
        k.bind(QStringLiteral("s"), std::round(q * lot.price * 100) / 100);
        k.bind(QStringLiteral("k"), lot.kind);
        k.bind(QStringLiteral("e"), line);
        k.bind(QStringLiteral("p"), department);
        k.exec();
    };
    // sold runs on across invoices, so "every fifth" is counted over all the sold lines and not
    // within one invoice.
    for (int number = 1, sold = 0; number <= salesInvoices(); ++number) {
        const bool isReturn = number % 20 == 0;
        const QString date = g.date();
        const int department = 1 + g.pick(kDepartments);
        const int client = kClientBase + 1 + g.pick(kClients);
        h.bind(QStringLiteral("n"), number);
        h.bind(QStringLiteral("d"), date);
        h.bind(QStringLiteral("p"), department);
        h.bind(QStringLiteral("c"), client);
        // The second draw is made only for a client with departments, so the random sequence
        // depends on the client chosen. The others get NULL.
        h.bind(QStringLiteral("cd"), client <= kClientBase + kClientsWithDepartments ? QVariant(1 + g.pick(2)) : QVariant());
        h.bind(QStringLiteral("t"), isReturn ? QStringLiteral("GR") : QStringLiteral("30"));
        // A return is marked twice, by its term and by this type. kSign accepts either mark.
        h.bind(QStringLiteral("k"), isReturn ? QStringLiteral("G") : QString());
        h.bind(QStringLiteral("f"), QStringLiteral("S-%1").arg(number));
        h.exec();
        // A lot links once to an invoice (its key).
        std::vector<const Lot *> used;
        // Lots are compared by address. This works because neither vector grows while the sales
        // are made.
        const auto taken = [&](const Lot &lot) { return std::find(used.begin(), used.end(), &lot) != used.end(); };
        for (int e = 1; e <= kSalesLinesPerInvoice; ++e) {
            // Draws again until the lot is new to the invoice. An invoice uses ten lots at most
            // and there are at least 1,000, so the loop ends.
            const Lot *pickFirst = &g.purchases[size_t(g.pick(purchaseLines()))];
            while (taken(*pickFirst)) pickFirst = &g.purchases[size_t(g.pick(purchaseLines()))];
            const Lot &first = *pickFirst;
            // Added before the second lot is drawn, so a second draw that hits the same lot counts
            // as taken.
            used.push_back(&first);
            // At least 2, so a line split over two lots still takes 1 or more from the first.
            const double q = 2 + g.pick(5);
            // Some lines sold below their lots' cost.
            const double price = std::round(first.price * (0.9 + g.pick(50) * 0.01) * 100) / 100;
            const double amount = std::round(q * price * 100) / 100;
            l.bind(QStringLiteral("n"), number);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("g"), first.goods);
            l.bind(QStringLiteral("p"), department);
            l.bind(QStringLiteral("d"), date);
            l.bind(QStringLiteral("q"), q);
            l.bind(QStringLiteral("c"), first.price);
            l.bind(QStringLiteral("k"), price);
            l.bind(QStringLiteral("s"), amount);
            // 21 % rounded to cents: an amount of 10.55 gives 221.55, rounded to 222, which is
            // 2.22.
            l.bind(QStringLiteral("v"), std::round(amount * 21) / 100);
            l.bind(QStringLiteral("r"), amount - q * first.price);
            l.exec();
            // Returns therefore have no rows in pard4, and the raw cost query takes them from
            // Savik in pard2. They do not advance sold either.
            if (isReturn) continue;  // a return is costed from its own cost price
            const auto &moved = g.movementsOf[first.goods];
            const auto &bought = g.purchasesOf[first.goods];
            // Falls back to a purchase of the same goods when none was moved. That list cannot be
            // empty, as the first lot is itself one of those purchases.
            const Lot *second = !moved.empty() ? &g.movements[size_t(moved[size_t(g.pick(int(moved.size())))])]
                                               : &g.purchases[size_t(bought[size_t(g.pick(int(bought.size())))])];
            // The counter goes up first, whichever way the test ends. A line due for splitting
            // whose second lot is already on the invoice stays with one link, so slightly fewer
            // than a fifth are split.
            if (++sold % 5 != 0 || taken(*second)) {
                link(number, e, department, first, q);
                continue;
            }
            used.push_back(second);
            // The two quantities add up to the line's: 4 sold units become 3 from the first lot
            // and 1 from the second.
            link(number, e, department, first, q - 1);
            link(number, e, department, *second, 1);
        }
    }
    tx.commit();
}

// The three makers run in this order because each uses what the one before wrote or collected.
// Creating the company is not part of the printed time.
int make(const QString &root) {
    QDir().mkpath(root);
    core::ScriptedPrompter quiet;
    Generator g;
    g.folder = bench::CreateCompanyInProgramFolder(root, quiet);
    QElapsedTimer clock;
    clock.start();
    makeReferenceData(g);
    makePurchasesAndMovements(g);
    makeSales(g);
    db::Query q(g.folder);
    // The rows are counted in the database, because the number of links depends on how many lines
    // were split.
    q.exec(QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT count(*) FROM %2)")
               .arg(srb(g.folder, ddf::pard2::table_), srb(g.folder, ddf::pard4::table_)));
    std::printf("company made in %.1f s: %d goods, %d purchase lines, %d movement lines, %lld sales lines, %lld links\n",
                clock.nsecsElapsed() / 1e9, kGoods, purchaseLines(), movementLines(), q.value(0).toLongLong(),
                q.value(1).toLongLong());
    return 0;
}

// The raw aggregate beside the report's figure: its time, the ratio and
// whether the two agree to the cent.
void compare(const QString &data, double reportSeconds, const char *what, double reportTotal, const QString &sql) {
    // Called before the clock starts, so its own time does not count towards the raw query's.
    bench::BeforeRaw(data);
    QElapsedTimer clock;
    clock.start();
    db::Query q(data);
    q.exec(sql);
    // The queries return a single value, read from the first column.
    const double raw = q.value(0).toDouble();
    const double seconds = clock.nsecsElapsed() / 1e9;
    // The ratio is given as 0 when the measured time is 0, which avoids a division by zero.
    std::printf("  %s: report %.2f, raw SQLite %.2f (%s) in %.2f s, report/raw %.1f\n", what, reportTotal, raw,
                std::fabs(raw - reportTotal) < 0.005 ? "agree" : "DIFFER", seconds,
                seconds > 0 ? reportSeconds / seconds : 0.0);
    bench::PrintTime(reportSeconds);
    bench::PrintRaw(seconds);
    // Comes after the printing, so the differing figures are visible. A raw total of 0 fails as
    // well; two empty results would otherwise count as agreement.
    bench::Require(std::fabs(raw - reportTotal) < 0.005 && raw != 0, "the report's total differs from the raw one");
}

// Replaces the names in braces with the folder's tables. The callers fill their %1 markers first,
// so a percent sign in a table's full name cannot be taken for a marker. A name in braces that is
// not listed here stays in the text and makes the statement invalid.
QString tables(const QString &d, const QString &sql) {
    using namespace ddf;
    QString s = sql;
    s.replace(QStringLiteral("{pard1}"), srb(d, pard1::table_));
    s.replace(QStringLiteral("{pard2}"), srb(d, pard2::table_));
    s.replace(QStringLiteral("{pard4}"), srb(d, pard4::table_));
    s.replace(QStringLiteral("{pirkim1}"), srb(d, pirkim1::table_));
    s.replace(QStringLiteral("{pirkim2}"), srb(d, pirkim2::table_));
    s.replace(QStringLiteral("{pvid2}"), srb(d, pvid2::table_));
    return s;
}

const QString kYearFrom = QStringLiteral("2024.01.01"), kYearTo = QStringLiteral("2024.12.31");
// This condition and kSign expect the sales header under the alias h, so a query that uses them
// has to name it so. Dates are stored as year.month.day text, which sorts in date order.
const QString kYearWhere = QStringLiteral("h.FaktD BETWEEN '2024.01.01' AND '2024.12.31'");
// Gives -1 for a return and 1 otherwise, also when Tipas is NULL, since a comparison with NULL
// does not hold and the ELSE applies.
const QString kSign = QStringLiteral("(CASE WHEN h.Tipas = 'G' OR h.MTerm = 'GR' THEN -1 ELSE 1 END)");

// The runs use form 0 for the short report and 1 for the detailed one.
trade::SalesProfitParams profitParams(const QString &data, const QString &work, int form, const QString &grouping) {
    trade::SalesProfitParams p;
    p.dataFolder = data;
    p.workFolder = work;
    p.periodText = kYearFrom + QLatin1Char('-') + kYearTo;
    p.dateFrom = kYearFrom;
    p.dateTo = kYearTo;
    p.form = form;
    p.grouping = grouping;
    return p;
}

// Builds the report once under the clock, then checks two of its totals, sales and cost, against
// separate queries. All grouping variants must give the same totals, so the same queries serve
// each of them.
void profitRun(const QString &d, const QString &w, int form, const QString &grouping) {
    QElapsedTimer clock;
    clock.start();
    // A reading of the process's time so far; the difference after the report is its processor
    // time, printed beside the wall time.
    const double cpu = bench::ProcessSeconds();
    const trade::SalesProfitResult r = trade::BuildSalesProfit(profitParams(d, w, form, grouping));
    const double seconds = clock.nsecsElapsed() / 1e9, processor = bench::ProcessSeconds() - cpu;
    double sales = 0, cost = 0;
    // If the report has no grand total row, both figures stay 0 and compare() fails, as the raw
    // totals may not be 0.
    for (const trade::ProfitRow &row : r.rows)
        if (row.kind == trade::ProfitRow::GrandTotal) {
            sales = row.sales.value_or(0);
            cost = row.cost.value_or(0);
        }
    std::printf("  %zu rows, %lld error lines; report %.2f s, processor %.3f s\n", r.rows.size(),
                static_cast<long long>(r.errors.size()), seconds, processor);
    // Returns count as negative: a sale of 100 and a return of 30 give 70.
    compare(d, seconds, "sales", sales,
            tables(d, QStringLiteral("SELECT sum(%1 * l.PrSuma) FROM {pard1} h JOIN {pard2} l ON l.FaktNr = h.FaktNr "
                                     "WHERE %2 AND h.TPoz = 'T'")
                          .arg(kSign, kYearWhere)));
    // Sales are costed from their lot links and returns from their own cost price. Links of 12.00
    // and 3.00 with a return of 2 units at 5.00 give 15 - 10 = 5. Here %1 is the period and %2 the
    // sign, the other way round than in the sales query.
    compare(d, seconds, "cost", cost,
            tables(d, QStringLiteral("SELECT (SELECT sum(k.Prsuma) FROM {pard1} h JOIN {pard4} k ON k.Faktnr = h.FaktNr "
                                     "WHERE %1 AND %2 = 1) - (SELECT sum(l.Savik * l.PrKiekis) FROM {pard1} h "
                                     "JOIN {pard2} l ON l.FaktNr = h.FaktNr WHERE %1 AND %2 = -1)")
                          .arg(kYearWhere, kSign)));
}

// Measure 0 is the quantity: the run checks the report's total against summed PrKiekis.
trade::AnalysisParams analysisParams(const QString &data, const QString &from, const QString &to,
                                     const QString &grouping, const QString &step) {
    trade::AnalysisParams p;
    p.dataFolder = data;
    p.kind = 1;
    p.periodText = from + QLatin1Char('-') + to;
    p.dateFrom = from;
    p.dateTo = to;
    p.grouping = grouping;
    p.measure = 0;
    p.columnStep = step;
    return p;
}

// Works like profitRun, but for a period passed in, since one of the runs covers March alone.
void analysisRun(const QString &d, const QString &from, const QString &to, const QString &grouping,
                 const QString &step) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = bench::ProcessSeconds();
    const trade::AnalysisResult r = trade::BuildAnalysis(analysisParams(d, from, to, grouping, step));
    const double seconds = clock.nsecsElapsed() / 1e9, processor = bench::ProcessSeconds() - cpu;
    double total = 0;
    // The report's overall figure is on the row of kind Total. Without one the total stays 0 and
    // the comparison fails.
    for (const trade::AnalysisRow &row : r.rows)
        if (row.kind == trade::AnalysisRow::Total) total = row.total;
    std::printf("  %zu rows, %lld columns; report %.2f s, processor %.3f s\n", r.rows.size(),
                static_cast<long long>(r.headings.size()), seconds, processor);
    // Uses the run's own dates instead of kYearWhere, so the query covers the same period as the
    // report.
    compare(d, seconds, "quantity", total,
            tables(d, QStringLiteral("SELECT sum(%1 * l.PrKiekis) FROM {pard1} h JOIN {pard2} l ON l.FaktNr = h.FaktNr "
                                     "WHERE h.FaktD BETWEEN '%2' AND '%3' AND h.TPoz = 'T'")
                          .arg(kSign, from, to)));
}

// The supplier text must be empty or a range that starts at 1, such as 1-20. The raw query fixes
// the lower bound at 1 and takes only the upper one from the text.
void supplierRun(const QString &d, bool salesPrice, const QString &suppliers) {
    trade::SupplierGoodsParams p;
    p.dataFolder = d;
    p.periodText = kYearFrom + QLatin1Char('-') + kYearTo;
    p.dateFrom = kYearFrom;
    p.dateTo = kYearTo;
    p.salesPrice = salesPrice;
    p.supplier = suppliers;
    QElapsedTimer clock;
    clock.start();
    const double cpu = bench::ProcessSeconds();
    const trade::SupplierGoodsResult r = trade::BuildSupplierGoods(p);
    const double seconds = clock.nsecsElapsed() / 1e9, processor = bench::ProcessSeconds() - cpu;
    std::printf("  %zu rows; report %.2f s, processor %.3f s\n", r.rows.size(), seconds, processor);
    // A link's supplier: its purchase, or the purchase its movement line came
    // from (joins, so that SQLite indexes the plain fields for the run).
    const QString amount = salesPrice ? QStringLiteral("round(k.Prkiekis * l.PrSuma / l.PrKiekis, 2)")
                                      : QStringLiteral("k.Prsuma");
    // At the sales price a link gets its share of the line's amount by quantity, rounded to cents:
    // 1 unit of a line of 4 sold for 10.00 counts 2.50. For 1-20 the upper bound is the part after
    // the dash, 20; an empty text gives all 200 suppliers. Returns have no links and so add
    // nothing.
    compare(d, seconds, salesPrice ? "sales value" : "cost", r.total,
            tables(d, QStringLiteral("SELECT sum(%1) FROM {pard1} h JOIN {pard4} k ON k.Faktnr = h.FaktNr "
                                     "JOIN {pard2} l ON l.FaktNr = k.Faktnr AND l.EilNr = k.EilNr2 "
                                     "LEFT JOIN {pvid2} m ON k.Dtipas <> 1 AND m.Nr = k.Pirknr AND m.Eilnr = k.Eilnr "
                                     "AND m.Prkodas = k.Prkodas LEFT JOIN {pirkim1} pi ON pi.FaktNr = CASE WHEN "
                                     "k.Dtipas = 1 THEN k.Pirknr ELSE m.FaktNr END "
                                     "WHERE %2 AND h.TPoz = 'T' AND pi.TpKodas BETWEEN 1 AND %3")
                          .arg(amount, kYearWhere)
                          .arg(suppliers.isEmpty() ? kSuppliers : suppliers.section(QLatin1Char('-'), 1).toInt())));
}

// Checks the summed loss over the lot links. A link of 3 units from a lot at 10.00, sold at 9.00,
// adds 3.00; a lot at or below the selling price adds 0. A line split over two lots is judged
// separately for each part, since their unit prices can differ.
void belowCostRun(const QString &d) {
    trade::BelowCostParams p;
    p.dataFolder = d;
    p.periodText = kYearFrom + QLatin1Char('-') + kYearTo;
    p.dateFrom = kYearFrom;
    p.dateTo = kYearTo;
    QElapsedTimer clock;
    clock.start();
    const double cpu = bench::ProcessSeconds();
    const trade::BelowCostResult r = trade::BuildBelowCost(p);
    const double seconds = clock.nsecsElapsed() / 1e9, processor = bench::ProcessSeconds() - cpu;
    std::printf("  %zu rows; report %.2f s, processor %.3f s\n", r.rows.size(), seconds, processor);
    // A portion whose lot's unit price is above the line's price: the
    // difference (joins, so that SQLite indexes the plain fields for the run).
    compare(d, seconds, "difference", r.total,
            tables(d, QStringLiteral("SELECT sum(CASE WHEN lp > l.Kaina THEN (lp - l.Kaina) * k.Prkiekis ELSE 0 END) "
                                     "FROM (SELECT k.*, CASE WHEN k.Dtipas = 1 THEN pi.PrKaina ELSE m.Kaina END AS lp "
                                     "FROM {pard1} h JOIN {pard4} k ON k.Faktnr = h.FaktNr LEFT JOIN {pirkim2} pi ON "
                                     "k.Dtipas = 1 AND pi.FaktNr = k.Pirknr AND pi.EilNr = k.Eilnr LEFT JOIN {pvid2} m "
                                     "ON k.Dtipas <> 1 AND m.Nr = k.Pirknr AND m.Eilnr = k.Eilnr AND m.Prkodas = "
                                     "k.Prkodas WHERE %1 AND h.TPoz = 'T') k JOIN {pard2} l ON l.FaktNr = k.Faktnr AND "
                                     "l.EilNr = k.EilNr2")
                          .arg(kYearWhere)));
}

using Run = bench::ReportRun;

// Each entry is a title and a function that gets the data folder and the work folder. The other
// members of ReportRun are left at their defaults.
const Run kRuns[] = {
    {"profit 2024, short, no grouping (goal 2 s)",
     [](const QString &d, const QString &w) { profitRun(d, w, 0, QString()); }},
    {"profit 2024, short, by Klientas (goal 2 s)",
     [](const QString &d, const QString &w) { profitRun(d, w, 0, QStringLiteral("Klientas")); }},
    {"profit 2024, detailed, no grouping (goal 5 s)",
     [](const QString &d, const QString &w) { profitRun(d, w, 1, QString()); }},
    {"below cost 2024 (goal 2 s)", [](const QString &d, const QString &) { belowCostRun(d); }},
    {"analysis 2024 by goods in months (goal 2 s)",
     [](const QString &d, const QString &) {
         // The grouping and the column step are passed to the report as these Lithuanian words, so
         // they have to keep their exact spelling.
         analysisRun(d, kYearFrom, kYearTo, QStringLiteral("Prekė"), QStringLiteral("Mėnuo"));
     }},
    {"analysis 2024.03 by Kliento padalinys in days (goal 2 s)",
     [](const QString &d, const QString &) {
         analysisRun(d, QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"), QStringLiteral("Kliento padalinys"),
                     QStringLiteral("Diena"));
     }},
    {"supplier goods 2024 at cost, suppliers 1-20 (goal 2 s)",
     [](const QString &d, const QString &) { supplierRun(d, false, QStringLiteral("1-20")); }},
    {"supplier goods 2024 at the sales price (goal 2 s)",
     [](const QString &d, const QString &) { supplierRun(d, true, QString()); }},
};

}  // namespace

int main(int argc, char **argv) {
    // The self-check's changed rows: the first sales line's amount, quantity
    // and cost, its price 0 (below any cost), the first lot link's quantity
    // and amount, and the first March line's amount and quantity.
    bench::FaultChange() = [](const QString &d) {
        db::Query q(d);
        // One row serves several runs: the amount changes the sales total, the quantity the
        // analysis and the price the below-cost difference. The row belongs to invoice 1, a sale,
        // whose cost is read from its links, so the profit run's cost needs the next update.
        q.exec(tables(d, QStringLiteral("UPDATE {pard2} SET PrSuma = PrSuma + 100, PrKiekis = PrKiekis + 1, Savik = "
                                        "Savik + 1, Kaina = 0 WHERE _rid = (SELECT min(_rid) FROM {pard2})")));
        // Prsuma changes the cost figures of the profit and supplier runs, Prkiekis the quantity
        // used at the sales price.
        q.exec(tables(d, QStringLiteral("UPDATE {pard4} SET Prsuma = Prsuma + 100, Prkiekis = Prkiekis + 1 WHERE _rid = "
                                        "(SELECT min(_rid) FROM {pard4})")));
        // The first line of the table may be dated in another month, which the March analysis
        // would not notice, so a line of March is changed too. makeSales gives a line the date of
        // its header, so the row found here is one that the run's header dates also select.
        q.exec(tables(d, QStringLiteral("UPDATE {pard2} SET PrSuma = PrSuma + 100, PrKiekis = PrKiekis + 1 WHERE _rid = "
                                        "(SELECT min(_rid) FROM {pard2} WHERE FaktD BETWEEN '2024.03.01' AND "
                                        "'2024.03.31')")));
    };
    // kRuns is a plain array, so it is copied into the vector that ReportBenchMain takes.
    return bench::ReportBenchMain(argc, argv, std::vector<bench::ReportRun>(std::begin(kRuns), std::end(kRuns)), make, [] {
        core::CompanySettings &cs = core::companySettings();
        cs.company.Pr_Kiek = cs.company.Pirk_Kain = cs.company.Pard_Kain = 2;
    });
}
