// The invoice journals over a year of a busy company:
//   bench_invoice_journal_bench <folder> [make | time | mem <run>]
// "make" generates (fixed seed) a company in the folder: 2,000 clients, 50
// projects, 10 departments, 100,000 sales invoices of 2024 (5 % returns, 3 %
// unconfirmed) with 300,000 goods lines (pard2) and 300,000 account lines
// (pard3), 50,000 purchase-book documents with 150,000 account lines
// (pirknyg2) and the lines of their ledger operations (buh2). "time" runs
// the journals the windows build; "mem <run>" one of them in this process
// and prints its peak memory (getrusage). Without a command: make when
// missing, then each run in a process of its own.
// The trade registers and lists read more of the same company: each book
// document's purchase invoice (pirkim1, PKnyga; 4 % returns) with 10 lines
// (pirkim2) and two additional expenses (pirkim6), quantities and the
// returned invoice on the lines of the sales returns, one waybill per sales
// invoice (50 drivers), 100,000 shortage rows, 10,000 consignment movements
// with 100,000 lines (from July 2023, so a start balance exists). Each of
// those runs ("trade:") times a raw SQLite aggregate of the report's totals
// beside the report, prints the ratio and checks the totals to the cent; the
// journals check their totals against raw aggregates of the same documents
// too (a difference ends the run with a failure). "check": the self-check
// (report_bench_main.h).
#include "core/big_buffer.h"
#include "bench/bench_database.h"
#include "bench/report_bench_main.h"
#include "bench/process_time.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "documents/work_table.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "reports/trade/acquired_goods.h"
#include "reports/trade/acquired_goods_register.h"
#include "reports/trade/additional_expenses.h"
#include "reports/trade/consignment.h"
#include "reports/trade/group_journal.h"
#include "reports/trade/invoice_journal.h"
#include "reports/trade/journal_output.h"
#include "reports/trade/sales_returns.h"
#include "reports/trade/shortages.h"
#include "reports/trade/waybill_journal.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>


namespace {

// These sizes hold for the self-check's company as well; only the four document counts below
// shrink. They are compile-time constants because kLinesPerSale also sizes the per-invoice arrays
// in makeSales. Client, project, department, goods and driver codes run from 1 to the constant, so
// the modulo expressions of the generators must add 1 to stay on existing rows.
constexpr int kClients = 2000, kProjects = 50, kDepartments = 10;
constexpr int kLinesPerSale = 3, kGoods = 200, kDrivers = 50;
// The documents made; the self-check's company has fewer (sizeCompany).
int nSales = 100000, nPurchases = 50000, nShortages = 100000, nMovements = 10000;
// Called by make alone, before any row is written. The timed runs never read these counts: they
// take what the folder holds, so a company made in another process is measured correctly.
void sizeCompany() {
    nSales = bench::Sized(100000, 2000);
    nPurchases = bench::Sized(50000, 1000);
    nShortages = bench::Sized(100000, 2000);
    nMovements = bench::Sized(10000, 200);
}

// The name to use in SQL text for a table of the given company folder. It depends on the folder,
// so statements are built at run time and not kept as constants.
QString ijb(const QString &folder, const char *table) { return db::Folder::sqlName(folder, QString::fromLatin1(table)); }

// The one source of chance for the whole company, passed by reference so that the sequence runs on
// from one maker to the next. With the fixed seed the data depend only on the order of the draws:
// adding, removing or moving a draw changes all that follows it, and makes timings hard to compare
// with earlier ones.
struct Generator {
    QString folder;
    std::mt19937 random{38};
    // A code from 1 to n; n must be positive, as zero would divide by zero. A draw of 149 with n =
    // 50 leaves 49 and gives 50. Plain modulo gives the same result with every standard library,
    // which the standard distributions do not promise.
    int pick(int n) { return 1 + int(random() % n); }
    // 2024 is a leap year, so offsets 0 to 365 cover 2024.01.01 to 2024.12.31 exactly. Each sales
    // and book document therefore falls into the period the reports ask for, and date never leaves
    // rows outside it.
    QString date() {
        static const QDate start(2024, 1, 1);
        return db::dateToText(start.addDays(int(random() % 366)));
    }
};

// Writes the lists the documents refer to by code. All of it is one transaction, since SQLite
// would otherwise commit after every inserted client. The prepared statements are executed again
// with new values for each row.
void makeReferenceData(Generator &g) {
    db::Transaction tx;
    db::Query q(g.folder);
    q.prepare(QStringLiteral("INSERT INTO %1 (Tpkodas, TPav, PTKat, PVMMokKodas) VALUES (:k, :n, :c, :v)")
                  .arg(ijb(g.folder, ddf::Pirktiek::table_)));
    for (int c = 1; c <= kClients; ++c) {
        q.bind(QStringLiteral("k"), c);
        q.bind(QStringLiteral("n"), QStringLiteral("Klientas %1").arg(c));
        q.bind(QStringLiteral("c"), 1 + c % 5);
        q.bind(QStringLiteral("v"), QStringLiteral("LT%1").arg(100000 + c));
        q.exec();
    }
    db::Query p(g.folder);
    p.prepare(QStringLiteral("INSERT INTO %1 (Kodas, Pavadinimas) VALUES (:k, :n)").arg(ijb(g.folder, ddf::projekt::table_)));
    for (int i = 1; i <= kProjects; ++i) {
        p.bind(QStringLiteral("k"), i);
        p.bind(QStringLiteral("n"), QStringLiteral("Projektas %1").arg(i));
        p.exec();
    }
    db::Query d(g.folder);
    d.prepare(QStringLiteral("INSERT INTO %1 (Kodas, Pava) VALUES (:k, :n)").arg(ijb(g.folder, ddf::Padal::table_)));
    for (int i = 1; i <= kDepartments; ++i) {
        d.bind(QStringLiteral("k"), i);
        d.bind(QStringLiteral("n"), QStringLiteral("Padalinys %1").arg(i));
        d.exec();
    }
    db::Query m(g.folder);
    // Emptied first so that each code is there once: the reports' checks join documents to this
    // table by Kodas, and a second row for a code would count its documents twice. Tipas 'G' is
    // what turns an amount negative in those sums.
    m.exec(QStringLiteral("DELETE FROM %1").arg(ijb(g.folder, ddf::Mter::table_)));
    m.exec(QStringLiteral("INSERT INTO %1 (Kodas, Pavad, Tipas) VALUES ('N', 'Įprastas', 'N'), ('G', 'Grąžinimas', 'G')")
               .arg(ijb(g.folder, ddf::Mter::table_)));
    db::Query v(g.folder);
    // One rate row only, code 1 at 21 percent, which is the code the generated goods lines store
    // and the rate the makers compute VAT with. The three must change together.
    v.exec(QStringLiteral("DELETE FROM %1").arg(ijb(g.folder, ddf::pvm::table_)));
    v.exec(QStringLiteral("INSERT INTO %1 (PVMKod, PVMPr1, PVMPr2) VALUES (1, 21, 21)").arg(ijb(g.folder, ddf::pvm::table_)));
    db::Query a(g.folder);
    // The accounts that makeSales and makePurchases post to. OR IGNORE keeps a row the new company
    // already has for an account instead of failing on it.
    for (const char *account : {"2410", "4492", "5000", "6001", "6002", "2441", "4430"})
        a.exec(QStringLiteral("INSERT OR IGNORE INTO %1 (BSASK, SAPAV) VALUES ('%2', 'Sąskaita %2')")
                   .arg(ijb(g.folder, ddf::SASK::table_), QLatin1String(account)));
    tx.commit();
}

// For each invoice writes a header, its goods lines and its account lines. The lines are drawn
// first, because the header's amounts are their sums. Returns are stored with positive amounts;
// the sign is applied only when a report or a check reads them.
void makeSales(Generator &g) {
    db::Transaction tx;
    db::Query h(g.folder), l(g.folder), a(g.folder);
    h.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, KData, TpKodas, TPav, MTerm, Suma, PVMSu, ASuma, TPoz, "
                             "PKodas, DokumentoNr, BSask) VALUES (:n, :d, :d, :c, :p, :t, :s, :v, :a, :z, :k, :r, '2410')")
                  .arg(ijb(g.folder, ddf::pard1::table_)));
    // The goods lines carry TPoz 'T' whatever the header has, so a check that must leave out
    // unconfirmed invoices has to look at the header, as signedDocuments does.
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, FaktD, PrSuma, PVM, PVMsuma, Projekt, TPoz) "
                             "VALUES (:n, :e, :g, :d, :s, 1, :v, :j, 'T')")
                  .arg(ijb(g.folder, ddf::pard2::table_)));
    a.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, Bsask, Sapoz, FaktD, Suma, Otipas, Projekt) "
                             "VALUES (:n, :b, :s, :d, :m, :o, :j)")
                  .arg(ijb(g.folder, ddf::pard3::table_)));
    for (int n = 1; n <= nSales; ++n) {
        const QString date = g.date();
        const int client = g.pick(kClients);
        double net = 0;
        double lineNet[kLinesPerSale];
        int project[kLinesPerSale];
        for (int e = 0; e < kLinesPerSale; ++e) {
            // Net amounts go from 10.00 to 1009.50 in steps of 0.50. Halves are exact in a double,
            // so adding them up brings no rounding error into the header's net.
            lineNet[e] = 10.0 + int(g.random() % 2000) * 0.5;
            project[e] = g.pick(kProjects);
            net += lineNet[e];
        }
        // VAT rounded to the cent on the whole invoice: a net of 100.50 gives 2110.5, rounded to
        // 2111, so 21.11. The account lines use this same value, which keeps both sides of the
        // posting equal.
        const double vat = std::round(net * 21) / 100;
        h.bind(QStringLiteral("n"), n);
        h.bind(QStringLiteral("d"), date);
        h.bind(QStringLiteral("c"), client);
        h.bind(QStringLiteral("p"), QStringLiteral("Klientas %1").arg(client));
        // Every 20th invoice is a return, which gives the 5 percent. makeTradeDocuments relies on
        // the same rule when it points a return at invoice n - 1: number 19 exists before 20 and
        // is itself no return.
        h.bind(QStringLiteral("t"), n % 20 == 0 ? QStringLiteral("G") : QStringLiteral("N"));
        h.bind(QStringLiteral("s"), net + vat);
        h.bind(QStringLiteral("v"), vat);
        h.bind(QStringLiteral("a"), n % 3 == 0 ? net + vat : 0.0);
        // Every 33rd header has no TPoz and counts as unconfirmed, about 3 percent. The two rules
        // overlap: invoice 660 is both a return and unconfirmed.
        h.bind(QStringLiteral("z"), n % 33 == 0 ? QVariant() : QVariant(QStringLiteral("T")));
        h.bind(QStringLiteral("k"), g.pick(kDepartments));
        // Padded to six digits, so invoice 123 becomes SF000123 and the numbers sort as text in
        // the order of the invoices.
        h.bind(QStringLiteral("r"), QStringLiteral("SF%1").arg(n, 6, 10, QLatin1Char('0')));
        h.exec();
        for (int e = 0; e < kLinesPerSale; ++e) {
            l.bind(QStringLiteral("n"), n);
            l.bind(QStringLiteral("e"), e + 1);
            l.bind(QStringLiteral("g"), e + 1);
            l.bind(QStringLiteral("d"), date);
            l.bind(QStringLiteral("s"), lineNet[e]);
            // VAT is rounded again for each line, so the lines need not add up to the header.
            // Three lines of 10.50 get 2.21 each, 6.63 together, while the header's 31.50 gives
            // 6.62. Checks must therefore compare a report with the same level it reads, headers
            // or lines.
            l.bind(QStringLiteral("v"), std::round(lineNet[e] * 21) / 100);
            l.bind(QStringLiteral("j"), project[e]);
            l.exec();
        }
        // Side 1 holds the gross and side 2 the VAT and the net, so the two sides balance for each
        // invoice. There happen to be as many account lines as goods lines, and make prints
        // kLinesPerSale for both; change the two together.
        const struct {
            const char *account;
            int side;
            double amount;
            const char *otipas;
        } accounts[] = {{"2410", 1, net + vat, nullptr}, {"4492", 2, vat, nullptr}, {"5000", 2, net, "v"}};
        for (const auto &x : accounts) {
            a.bind(QStringLiteral("n"), n);
            a.bind(QStringLiteral("b"), QString::fromLatin1(x.account));
            a.bind(QStringLiteral("s"), x.side);
            a.bind(QStringLiteral("d"), date);
            a.bind(QStringLiteral("m"), x.amount);
            // Only the net line has an Otipas, and the project below follows it. A null pointer
            // becomes an empty variant, so the other two lines store no value instead of an empty
            // text. The project is that of the first goods line, though the lines may have
            // different ones.
            a.bind(QStringLiteral("o"), x.otipas ? QVariant(QString::fromLatin1(x.otipas)) : QVariant());
            a.bind(QStringLiteral("j"), x.otipas ? QVariant(project[0]) : QVariant());
            a.exec();
        }
    }
    tx.commit();
}

// For each book document writes the header, three account lines and the matching ledger rows. It
// has to run before makeTradeDocuments, which copies these headers into the purchase invoices. The
// ledger rows share one statement for both sides, so every parameter is bound anew for each row.
void makePurchases(Generator &g) {
    db::Transaction tx;
    db::Query h(g.folder), l(g.folder), b(g.folder);
    h.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, KData, TpKodas, TPav, TFaktNr, MTerm, Suma, PVMSu, TPoz, "
                             "PKodas, BSask, Fondas) VALUES (:n, :d, :d, :c, :p, :f, 'N', :s, :v, 'T', :k, '4430', :d)")
                  .arg(ijb(g.folder, ddf::pirknyg1::table_)));
    l.prepare(QStringLiteral("INSERT INTO %1 (Faktnr, Bsask, Sapoz, Odata, Projekt, Istraipsnis, Suma, Otipas) "
                             "VALUES (:n, :b, 1, :d, :j, :i, :m, :o)")
                  .arg(ijb(g.folder, ddf::pirknyg2::table_)));
    b.prepare(QStringLiteral("INSERT INTO %1 (Dtip, Dnum, Sapoz, Bsask, Rdata, Suma, Projekt) "
                             "VALUES (4, :n, :s, :b, :d, :m, :j)")
                  .arg(ijb(g.folder, ddf::buh2::table_)));
    for (int n = 1; n <= nPurchases; ++n) {
        const QString date = g.date();
        const int supplier = g.pick(kClients);
        // Whole amounts, 20 to 1019 and 5 to 304. makeTradeDocuments splits the net over ten lines
        // rounded to the cent, and a tenth of a whole number needs one decimal only, so the lines
        // add up to the header again. Amounts with cents here would break the purchase journal's
        // check.
        const double a1 = 20.0 + int(g.random() % 1000), a2 = 5.0 + int(g.random() % 300);
        // A whole net times 21 is a whole number of cents, so nothing is lost here: a net of 34
        // gives 714 and a VAT of 7.14.
        const double vat = std::round((a1 + a2) * 21) / 100;
        const int project = g.pick(kProjects);
        h.bind(QStringLiteral("n"), n);
        h.bind(QStringLiteral("d"), date);
        h.bind(QStringLiteral("c"), supplier);
        h.bind(QStringLiteral("p"), QStringLiteral("Klientas %1").arg(supplier));
        h.bind(QStringLiteral("f"), QStringLiteral("T-%1").arg(n));
        h.bind(QStringLiteral("s"), a1 + a2 + vat);
        h.bind(QStringLiteral("v"), vat);
        h.bind(QStringLiteral("k"), g.pick(kDepartments));
        h.exec();
        // The two cost lines name an expense item and the VAT line does not; it is marked by its
        // Otipas instead. A document thus has two different items, which makes the journal by
        // Istraipsnis list it more than once.
        const struct {
            const char *account, *item, *otipas;
            double amount;
        } lines[] = {{"6001", "6001", nullptr, a1}, {"6002", "6002", nullptr, a2}, {"2441", nullptr, "a", vat}};
        for (const auto &x : lines) {
            l.bind(QStringLiteral("n"), n);
            l.bind(QStringLiteral("b"), QString::fromLatin1(x.account));
            l.bind(QStringLiteral("d"), date);
            l.bind(QStringLiteral("j"), project);
            l.bind(QStringLiteral("i"), x.item ? QVariant(QString::fromLatin1(x.item)) : QVariant());
            l.bind(QStringLiteral("m"), x.amount);
            l.bind(QStringLiteral("o"), x.otipas ? QVariant(QString::fromLatin1(x.otipas)) : QVariant());
            l.exec();
            b.bind(QStringLiteral("n"), n);
            b.bind(QStringLiteral("s"), 1);
            b.bind(QStringLiteral("b"), QString::fromLatin1(x.account));
            b.bind(QStringLiteral("d"), date);
            b.bind(QStringLiteral("m"), x.amount);
            // The project goes into the ledger as text, while the book's own line above gets it as
            // a number.
            b.bind(QStringLiteral("j"), QString::number(project));
            b.exec();
        }
        // The closing ledger row: the gross on side 2 against the three rows of side 1, so the
        // document balances. It belongs to no project, and the empty value must be bound
        // explicitly or the last line's project would be at risk of staying in the statement.
        b.bind(QStringLiteral("n"), n);
        b.bind(QStringLiteral("s"), 2);
        b.bind(QStringLiteral("b"), QStringLiteral("4430"));
        b.bind(QStringLiteral("d"), date);
        b.bind(QStringLiteral("m"), a1 + a2 + vat);
        b.bind(QStringLiteral("j"), QVariant());
        b.exec();
    }
    tx.commit();
}


// The trade documents, written by statements over the rows already made.
void makeTradeDocuments(Generator &g) {
    // Needs the sales and book documents to be written already. The order inside matters too: the
    // book headers get their MTerm before they are copied to the purchase invoices, and the
    // invoices must exist before their lines and expenses are derived from them. No random draws
    // are used, only arithmetic on the numbers.
    db::Transaction tx;
    db::Query q(g.folder);
    const auto t = [&g](const char *name) { return ijb(g.folder, name); };
    // A table n of the numbers 1 to %1, put in front of an INSERT after that statement's own
    // markers are filled, so the two sets of markers do not mix. In all these statements the
    // modulo sign must be followed by a space: "i %20" would be taken by arg as marker 20, "i %
    // 20" is not.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    q.exec(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, Vienet, LNr, PVMKodas) SELECT i, 'Prekė ' || i, 'vnt', "
                          "1 + i % 20, 1 FROM n")
               .arg(t(ddf::prekes::table_))
               .prepend(numbers.arg(kGoods)));
    // Two-digit codes: 5 becomes '05', and 12 becomes '012', of which the last two characters are
    // kept. The additional expenses below build their codes by the same expression and must match
    // these.
    q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Turinys) SELECT 'I' || substr('0' || i, -2), 'Išlaida ' || i FROM n")
               .arg(t(ddf::Islaidos::table_))
               .prepend(numbers.arg(20)));
    q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Pavarde) SELECT i, 'Vairuotojas ' || i FROM n")
               .arg(t(ddf::Vairuotojai::table_))
               .prepend(numbers.arg(kDrivers)));
    // Integer division gives each client up to three departments without repeating a pair: i = 3,
    // 4 and 5 are departments 1, 2 and 3 of client 2. The 1500 rows reach client 501; the clients
    // above that have none.
    q.exec(QStringLiteral("INSERT INTO %1 (TpKodas, PadalKodas, Pavadinimas, Adresas1, Miestas) SELECT 1 + i / 3, "
                          "1 + i % 3, 'Skyrius ' || i, 'Gatvė ' || i, 'Vilnius' FROM n")
               .arg(t(ddf::tiekpadal::table_))
               .prepend(numbers.arg(1500)));
    // Purchase invoices behind the book documents, every 25th a return.
    // In the base currency the currency amount is the amount itself.
    q.exec(QStringLiteral("UPDATE %1 SET MTerm = CASE WHEN FaktNr % 25 = 0 THEN 'G' ELSE 'N' END, Vsuma = Suma")
               .arg(t(ddf::pirknyg1::table_)));
    // The purchase invoice takes the number of its book document and names it again in PKnyga.
    // Date, amounts and MTerm are the same in both, which lets the purchase journal, built on the
    // book, be checked against the invoices' lines.
    q.exec(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, KData, TpKodas, TPav, MTerm, TFaktNr, PKodas, Suma, PVMsu, "
                          "Vsuma, TPoz, PKnyga) SELECT FaktNr, FaktD, FaktD, TpKodas, TPav, MTerm, TFaktNr, PKodas, "
                          "Suma, PVMSu, Suma, 'T', FaktNr FROM %2")
               .arg(t(ddf::pirkim1::table_), t(ddf::pirknyg1::table_)));
    // Ten lines sharing the net (a whole number, so tenths) and the VAT to the cent.
    q.exec(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, FaktD, TPoz, PrKaina, PrKiekis, PrSuma, PVM, "
                          "PVMsuma, Vsuma) SELECT h.FaktNr, n.i, 1 + (h.FaktNr * 10 + n.i) % %3, h.FaktD, 'T', "
                          "round((h.Suma - h.PVMsu) / 10 / n.i, 4), n.i, round((h.Suma - h.PVMsu) / 10, 2), 1, "
                          "CASE WHEN n.i = 10 THEN round(h.PVMsu - 9 * round(h.PVMsu / 10, 2), 2) "
                          "ELSE round(h.PVMsu / 10, 2) END, round((h.Suma - h.PVMsu) / 10, 2) FROM %2 h, n")
               .arg(t(ddf::pirkim2::table_), t(ddf::pirkim1::table_))
               .arg(kGoods)
               .prepend(numbers.arg(10)));
    // Two expenses for each invoice, spread over the 20 expense codes and all clients. For invoice
    // 4 and i = 1: code I06, client 30, amount 5 + 4 * 0.25 = 6.00 and VAT 1.26. Amounts stay
    // between 5.00 and 129.75.
    q.exec(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, IslKod, Tpkodas, Tfaktnr, Suma, PVMsuma) SELECT h.FaktNr, "
                          "n.i, 'I' || substr('0' || (1 + (h.FaktNr + n.i) % 20), -2), 1 + (h.FaktNr * 7 + n.i) % %3, "
                          "'T-' || h.FaktNr, round(5 + (h.FaktNr * n.i) % 500 * 0.25, 2), "
                          "round((5 + (h.FaktNr * n.i) % 500 * 0.25) * 0.21, 2) FROM %2 h, n")
               .arg(t(ddf::pirkim6::table_), t(ddf::pirkim1::table_))
               .arg(kClients)
               .prepend(numbers.arg(2)));
    // The sales returns name the invoice before them; their lines get quantities.
    q.exec(QStringLiteral("UPDATE %1 SET PrKiekis = EilNr, GrazFaktura = FaktNr - 1, "
                          "PKodas = 1 + FaktNr % %2 WHERE FaktNr % 20 = 0")
               .arg(t(ddf::pard2::table_))
               .arg(kDepartments));
    // The statement before this one gave quantities to the returns' lines only, equal to their
    // line numbers; all other lines are still empty and get 1.
    q.exec(QStringLiteral("UPDATE %1 SET PrKiekis = 1 WHERE PrKiekis IS NULL").arg(t(ddf::pard2::table_)));
    // One waybill per sales invoice.
    q.exec(QStringLiteral("INSERT INTO %1 (Nr, VaztarNr, Data, TpKodas, Pavad, Dtipas, DokumentNr, Vairuotojas, Tekstas, "
                          "Svoris, Suma, Tpoz) SELECT FaktNr, 'VZ' || FaktNr, FaktD, TpKodas, TPav, 0, FaktNr, "
                          "1 + FaktNr % %3, 'Krovinys', round(FaktNr % 997 * 0.13, 2), Suma, TPoz FROM %2")
               .arg(t(ddf::Vaztar1::table_), t(ddf::pard1::table_))
               .arg(kDrivers));
    // Row i goes to invoice 1 + 7i modulo the number of sales. There are as many shortages as
    // sales and 7 shares no factor with either size, so each invoice gets exactly one. For i = 10:
    // invoice 71, quantity 2, price 1.50, amount 3.00. The price is rounded before multiplying, so
    // the amount fits the stored price.
    q.exec(QStringLiteral("INSERT INTO %1 (FaktNr, Preke, Pkodas, Kiekis, Kaina, Suma, Tpkodas) SELECT 1 + (i * 7) % %2, "
                          "1 + i % %3, 1 + i % %4, 1 + i % 9, round(1 + i % 400 * 0.05, 2), "
                          "round((1 + i % 9) * round(1 + i % 400 * 0.05, 2), 2), 1 + i % %5 FROM n")
               .arg(t(ddf::PrekTrukumai::table_))
               .arg(nSales)
               .arg(kGoods)
               .arg(kDepartments)
               .arg(kClients)
               .prepend(numbers.arg(nShortages)));
    // Consignment movements from July 2023 to the end of 2024, 2.5 % unconfirmed.
    q.exec(QStringLiteral("INSERT INTO %1 (Nr, Data, Tpoz, Gavejas, Siuntejas, Tpkodas, Kdata) SELECT i, "
                          "replace(date('2023-07-01', '+' || ((i * 37) % 549) || ' days'), '-', '.'), "
                          "CASE WHEN i % 40 = 0 THEN NULL ELSE 'T' END, 1 + i % %2, 1 + (i + 1) % %2, "
                          "CAST(1 + i % 50 AS TEXT), replace(date('2023-07-01', '+' || ((i * 37) % 549) || ' days'), "
                          "'-', '.') FROM n")
               .arg(t(ddf::Pvid1::table_))
               .arg(kDepartments)
               .prepend(numbers.arg(nMovements)));
    q.exec(QStringLiteral("INSERT INTO %1 (Nr, Eilnr, Prkodas, Data, Prkiekis, PardavimoKaina, PardavimoSuma, Tpoz) "
                          "SELECT h.Nr, n.i, 1 + (h.Nr * 10 + n.i) % 100, h.Data, n.i, 7.77 + n.i % 3, "
                          "round(n.i * (7.77 + n.i % 3), 2), h.Tpoz FROM %2 h, n")
               .arg(t(ddf::pvid2::table_), t(ddf::Pvid1::table_))
               .prepend(numbers.arg(10)));
    tx.commit();
}

// Builds the whole company in the folder. The sizes must be set before the first maker runs, and
// the makers must keep this order: they share the generator's sequence, and the last one reads the
// rows of the two before it. The clock starts after the empty company exists, so only the writing
// of rows is timed.
int make(const QString &root) {
    QDir().mkpath(root);
    sizeCompany();
    core::ScriptedPrompter quiet;
    Generator g;
    g.folder = bench::CreateCompanyInProgramFolder(root, quiet);
    QElapsedTimer clock;
    clock.start();
    makeReferenceData(g);
    makeSales(g);
    makePurchases(g);
    makeTradeDocuments(g);
    std::printf("company made in %.1f s: %d clients, %d sales invoices with %d lines each in pard2 and pard3, "
                "%d purchase-book documents with their invoices (10 lines, 2 expenses), %d waybills, %d shortages, "
                "%d consignment movements (10 lines)\n",
                clock.nsecsElapsed() / 1e9, kClients, nSales, kLinesPerSale, nPurchases, nSales, nShortages, nMovements);
    return 0;
}

// Parameters for a journal over all of 2024. Mode 1 is used here for sales and 2 for purchases,
// form 0 for short and 1 for detailed. The period is given both as text and as two dates; they
// must agree with each other and with the dates rawAggregate binds.
trade::InvoiceJournalParams journal(const QString &data, int mode, int form, const char *grouping) {
    trade::InvoiceJournalParams p;
    p.dataFolder = data;
    p.mode = mode;
    p.form = form;
    p.grouping = QString::fromUtf8(grouping);
    p.periodText = QStringLiteral("2024.01.01-2024.12.31");
    p.dateFrom = QStringLiteral("2024.01.01");
    p.dateTo = QStringLiteral("2024.12.31");
    return p;
}

void report(const trade::JournalResult &r) {
    std::printf("  %zu rows, %d documents, total %.2f / %.2f\n", r.rows.size(), r.count, r.totalAmount, r.totalVat);
}



// The raw aggregate's values and seconds.
struct Raw {
    // In the order of the statement's columns. compare matches them with the report's totals by
    // position, so the two lists must be written in the same order.
    std::vector<double> values;
    double seconds = 0;
};

// sql: made after the self-check's change (which may attach the folder anew).
Raw rawAggregate(const QString &d, const std::function<QString()> &sql) {
    // Has to come before the statement is made and before the clock starts: in the self-check the
    // rows are changed here, after the report has been built, and that work must not count as the
    // aggregate's time.
    bench::BeforeRaw(d);
    QElapsedTimer clock;
    clock.start();
    db::Query q(d);
    q.prepare(sql());
    // Every raw statement uses both names, some of them several times. Dates are stored as text
    // with year, month and day in that order, so BETWEEN on the text selects the right days.
    q.bind(QStringLiteral("nuo"), QStringLiteral("2024.01.01"));
    q.bind(QStringLiteral("iki"), QStringLiteral("2024.12.31"));
    q.exec();
    Raw r;
    // Read straight after exec without stepping to a row. That suits only statements that give
    // exactly one row, which sums and counts without GROUP BY do even when nothing matches.
    for (int i = 0; i < q.fieldCount(); ++i) r.values.push_back(q.real(i));
    r.seconds = clock.nsecsElapsed() / 1e9;
    return r;
}

QString tradeTable(const QString &d, const char *name) { return ijb(d, name); }

// Prints the report's and the raw aggregate's seconds, their ratio and whether the totals agree to the cent;
// totals that differ end the run with a failure.
void compare(double reportSeconds, const std::vector<double> &report, const Raw &raw) {
    // A different number of totals is a disagreement by itself; otherwise a column forgotten in
    // one list would go unnoticed.
    bool agree = report.size() == raw.values.size();
    QStringList shown;
    for (size_t i = 0; i < report.size(); ++i) {
        const double r = i < raw.values.size() ? raw.values[i] : 0;
        // Compared as whole cents, because the report and SQLite may add the same amounts in a
        // different order and differ in the last bits: 1234.560001 and 1234.559999 both give
        // 123456. Document counts pass through the same test.
        if (std::llround(report[i] * 100) != std::llround(r * 100)) agree = false;
        shown << QStringLiteral("%1/%2").arg(report[i], 0, 'f', 2).arg(r, 0, 'f', 2);
    }
    std::printf("  report %.3f s; raw aggregate %.3f s; ratio %.1f; totals (report/raw) %s: %s\n", reportSeconds,
                raw.seconds, raw.seconds > 0 ? reportSeconds / raw.seconds : 0.0, qPrintable(shown.join(QLatin1Char(' '))),
                agree ? "agree" : "DIFFER");
    bench::PrintTime(reportSeconds);
    bench::PrintRaw(raw.seconds);
    // Last on purpose: the totals and both times are already printed when a difference ends the
    // run, so the output shows which figure is off.
    bench::Require(agree, "the report's totals differ from the raw aggregate");
}

template <typename F>
double timed(F &&f) {
    // Wall time in seconds. The work hands its result out through a captured variable, which the
    // caller declares before the call.
    QElapsedTimer clock;
    clock.start();
    f();
    return clock.nsecsElapsed() / 1e9;
}

// Builds the acquired goods register in the work folder, form 0 short or 1 detailed, and checks
// its totals. Besides the wall time it prints processor time, which shows work done on several
// threads or time spent waiting.
void registerRun(const QString &d, const QString &w, int form) {
    trade::AcquiredGoodsParams p;
    p.dataFolder = d;
    p.periodText = QStringLiteral("2024.01.01-2024.12.31");
    p.dateFrom = QStringLiteral("2024.01.01");
    p.dateTo = QStringLiteral("2024.12.31");
    p.form = form;
    p.documents = 2;
    trade::AcquiredGoodsRegister r(p, w);
    const double cpu = bench::ProcessSeconds();
    const double s = timed([&] { r.build(); });
    const QStringList t = r.totals();
    std::vector<double> totals;
    for (const QString &x : t) totals.push_back(x.trimmed().toDouble());
    std::printf("  %d rows; processor %.3f s\n", r.rowCount(), bench::ProcessSeconds() - cpu);
    // The period's confirmed book entries, a return with its sign.
    compare(s, totals,
            rawAggregate(d, [&] { return QStringLiteral("SELECT sum(x * (b.Suma - b.PVMSu)), sum(x * b.PVMSu), "
                                           "sum(x * (b.Suma - b.PVMSu)), sum(x * b.PVMSu) FROM (SELECT b.*, "
                                           "CASE WHEN m.Tipas = 'G' THEN -1 ELSE 1 END AS x FROM %1 b "
                                           "LEFT JOIN %2 c ON c.Tpkodas = b.TpKodas LEFT JOIN %3 m ON m.Kodas = b.MTerm "
                                           "WHERE b.FaktD BETWEEN :nuo AND :iki AND b.TPoz = 'T' "
                                           "AND (c.Poztp <> 11 OR c.Poztp IS NULL)) b")
                                .arg(tradeTable(d, ddf::pirknyg1::table_), tradeTable(d, ddf::Pirktiek::table_),
                                     tradeTable(d, ddf::Mter::table_)); }));
}

// The detailed register the way it was written before: every row kept, then
// copied into value lists and written one by one through the engine.
void registerRowByRowRun(const QString &d, const QString &w) {
    // Kept for comparing times with registerRun in its detailed form; it prints its totals but
    // does not call compare.
    trade::AcquiredGoodsParams p;
    p.dataFolder = d;
    p.periodText = QStringLiteral("2024.01.01-2024.12.31");
    p.dateFrom = QStringLiteral("2024.01.01");
    p.dateTo = QStringLiteral("2024.12.31");
    p.form = 1;
    p.documents = 2;
    // Never built: it only supplies the name of the work table for this form, from which the
    // table's definition is taken.
    trade::AcquiredGoodsRegister shape(p, w);
    documents::WorkTable table(w, QStringLiteral("FakturosES"), db::Folder::tableDef(w, shape.tableName()));
    // Building the rows, copying them into lists and writing them are timed together, since the
    // register's own build covers the same ground.
    const double s = timed([&] {
        const trade::AcquiredGoodsResult r = trade::BuildAcquiredGoodsRegister(p);
        QList<QVariantList> values;
        values.reserve(qsizetype(r.rows.size()));
        // The values are matched to the table's fields by position, so their order must follow the
        // table's definition, with empty values holding the places of fields not filled here.
        for (const trade::AcquiredGoodsRow &x : r.rows)
            values << QVariantList{QVariant(), x.faktNr, x.faktD,   x.tpKodas,  x.tPav,    x.vSuma,
                                   x.pvmVSuma, x.suma,   x.pvmSuma, QVariant(), x.valiuta, x.tekstas};
        table.replace(values);
        std::printf("  %zu rows; totals %.2f %.2f %.2f %.2f\n", r.rows.size(), r.vSuma, r.pvmVSuma, r.suma, r.pvmSuma);
    });
    std::printf("  report %.3f s\n", s);
}

// The period's confirmed documents (a return's amounts taken off): their
// count, amount and VAT; with lines, their lines' count, amount and VAT.
QString signedDocuments(const QString &d, const char *heads) {
    // The base of the raw sums. It keeps the markers :nuo and :iki for rawAggregate to bind. The
    // left join keeps a document whose MTerm has no row; it counts as positive, because only Tipas
    // 'G' gives -1. A sale of 100 and a return of 30 thus sum to 70. An empty TPoz fails the
    // comparison and drops out.
    return QStringLiteral("SELECT h.FaktNr, h.Suma, h.PVMSu, CASE WHEN m.Tipas = 'G' THEN -1 ELSE 1 END x FROM %1 h "
                          "LEFT JOIN %2 m ON m.Kodas = h.MTerm WHERE h.FaktD BETWEEN :nuo AND :iki AND h.TPoz = 'T'")
        .arg(ijb(d, heads), ijb(d, ddf::Mter::table_));
}
QString signedHeads(const QString &d) {
    return QStringLiteral("SELECT count(*), sum(x * Suma), sum(x * PVMSu) FROM (%1)").arg(signedDocuments(d, ddf::pard1::table_));
}
// Lines have no sign of their own, so each takes the x of its document. The count is of lines, not
// documents, which is why the callers below leave the first column out.
QString signedLines(const QString &d, const char *heads, const char *lines) {
    return QStringLiteral("SELECT count(*), sum(x * l.PrSuma), sum(x * l.PVMsuma) FROM (%1) h JOIN %2 l ON l.FaktNr = "
                          "h.FaktNr")
        .arg(signedDocuments(d, heads), ijb(d, lines));
}

// A sales journal: its documents, amount and VAT against the headers'.
void salesRun(const QString &d, const trade::InvoiceJournalParams &p) {
    // Checked against the headers, not the lines, because the VAT of lines can differ by cents.
    // Grouping and form change how the rows are shown, not the totals, so one check serves all the
    // sales variants.
    trade::JournalResult r;
    const double s = timed([&] { r = trade::BuildJournal(p); });
    report(r);
    compare(s, {double(r.count), r.totalAmount, r.totalVat}, rawAggregate(d, [&] { return signedHeads(d); }));
}

using Run = bench::ReportRun;

// Each entry has a printed name with its goal and a function taking the data folder and the work
// folder. The two flags at the end are given only by entries that have no raw aggregate to compare
// with.
const Run kRuns[] = {
    {"sales journal, short form, no grouping (goal 2 s)",
     [](const QString &d, const QString &) { salesRun(d, journal(d, 1, 0, "")); }},
    {"sales journal, short form, by Klientas (goal 2 s)",
     [](const QString &d, const QString &) { salesRun(d, journal(d, 1, 0, "Klientas")); }},
    {"sales journal, detailed form (goal 10 s)",
     [](const QString &d, const QString &) { salesRun(d, journal(d, 1, 1, "")); }},
    {"purchase journal by Projektas+Istraipsnis (goal 5 s)",
     [](const QString &d, const QString &) {
         // Grouping by expense item lists a document in several places, so the sum of its shown
         // parts is what can go wrong here; the number of documents is left out of the check.
         trade::JournalResult r;
         const double s = timed([&] { r = trade::BuildJournal(journal(d, 2, 0, "Projektas+Istraipsnis")); });
         report(r);
         // The book documents' invoices' lines, a return's taken off: a
         // document listed under each of its expense items counts its VAT
         // once.
         const Raw raw = rawAggregate(d, [&] { return signedLines(d, ddf::pirkim1::table_, ddf::pirkim2::table_); });
         // The ten lines add up to the header exactly: of a VAT of 7.14, nine lines get 0.71 and
         // the last takes the remaining 0.75. Only the line count is dropped from the raw values;
         // the seconds go along for the ratio.
         compare(s, {r.totalAmount, r.totalVat}, {{raw.values[1], raw.values[2]}, raw.seconds});
     }},
    {"sales journal by groups, client then project (goal 5 s)",
     [](const QString &d, const QString &) {
         // Projects are stored on the goods lines, so one invoice can belong to several groups.
         // The totals are therefore checked against the lines, with VAT as rounded on each line.
         trade::GroupJournalParams p;
         p.dataFolder = d;
         p.periodText = QStringLiteral("2024.01.01-2024.12.31");
         p.dateFrom = QStringLiteral("2024.01.01");
         p.dateTo = QStringLiteral("2024.12.31");
         p.fields = {QStringLiteral("klientas"), QStringLiteral("projekt")};
         trade::JournalResult r;
         const double s = timed([&] { r = trade::BuildGroupJournal(p); });
         report(r);
         // The confirmed invoices' goods lines, a return's taken off.
         const Raw raw = rawAggregate(d, [&] { return signedLines(d, ddf::pard1::table_, ddf::pard2::table_); });
         compare(s, {r.totalAmount, r.totalVat}, {{raw.values[1], raw.values[2]}, raw.seconds});
     }},
    {"workbook of the short sales journal (goal 5 s; the journal built first, not timed)",
     [](const QString &d, const QString &) {
         // Built outside the clock, so the time printed is that of writing the workbook alone.
         const trade::JournalResult r = trade::BuildJournal(journal(d, 1, 0, ""));
         QElapsedTimer clock;
         clock.start();
         const QString file = trade::ExportJournalToExcel(r);
         std::printf("  workbook %s written in %.2f s\n", qPrintable(QFileInfo(file).fileName()),
                     clock.nsecsElapsed() / 1e9);
         // The size of a file that does not exist is 0, so this catches both a missing and an
         // empty workbook.
         bench::Require(QFileInfo(file).size() > 0, "no workbook");
     },
     false, false},
};

// Runs of the trade registers and lists. main appends them after kRuns, so new entries placed in
// kRuns shift the position of these.
const Run kTradeRuns[] = {
    {"trade: acquired goods register, short (goal 2 s)",
     [](const QString &d, const QString &w) { registerRun(d, w, 0); }},
    {"trade: acquired goods register, detailed (goal 5 s)",
     [](const QString &d, const QString &w) { registerRun(d, w, 1); }},
    {"trade: acquired goods register, detailed, rows written one by one (former way)", registerRowByRowRun, false,
     false},
    {"trade: waybill journal by Klientas (goal 2 s)",
     [](const QString &d, const QString &) {
         trade::WaybillJournalParams p;
         p.dataFolder = d;
         p.periodText = QStringLiteral("2024.01.01-2024.12.31");
         p.dateFrom = QStringLiteral("2024.01.01");
         p.dateTo = QStringLiteral("2024.12.31");
         p.grouping = QStringLiteral("Klientas");
         trade::WaybillJournalResult r;
         const double s = timed([&] { r = trade::BuildWaybillJournal(p); });
         std::printf("  %zu rows\n", r.rows.size());
         // Each waybill took its date, amount and TPoz from its sales invoice, so those of
         // unconfirmed invoices are left out on both sides. Amounts of returns are added with a
         // plus here, unlike in the journals.
         compare(s, {double(r.count), r.totalWeight, r.totalAmount},
                 rawAggregate(d, [&] { return QStringLiteral("SELECT count(*), sum(Svoris), sum(Suma) FROM %1 "
                                                "WHERE Data BETWEEN :nuo AND :iki AND Tpoz = 'T'")
                                     .arg(tradeTable(d, ddf::Vaztar1::table_)); }));
     }},
    {"trade: sales returns by Kliento padalinys (goal 2 s)",
     [](const QString &d, const QString &) {
         trade::SalesReturnsParams p;
         p.dataFolder = d;
         p.periodText = QStringLiteral("2024.01.01-2024.12.31");
         p.dateFrom = QStringLiteral("2024.01.01");
         p.dateTo = QStringLiteral("2024.12.31");
         p.grouping = QStringLiteral("Kliento padalinys");
         trade::SalesReturnsResult r;
         const double s = timed([&] { r = trade::BuildSalesReturns(p); });
         std::printf("  %zu rows\n", r.rows.size());
         // Every generated line has the rate 21 and a stored VAT, so the net is the amount less it.
         compare(s, {r.totalQuantity, r.totalAmount, r.totalVat},
                 rawAggregate(d, [&] { return QStringLiteral("SELECT sum(l.PrKiekis), sum(l.PrSuma - l.PVMsuma), sum(l.PVMsuma) "
                                                "FROM %1 rh JOIN %2 l ON l.FaktNr = rh.FaktNr "
                                                "JOIN %1 h ON h.FaktNr = l.GrazFaktura WHERE rh.FaktD BETWEEN :nuo AND "
                                                ":iki AND l.FaktD BETWEEN :nuo AND :iki AND l.TPoz = 'T'")
                                     .arg(tradeTable(d, ddf::pard1::table_), tradeTable(d, ddf::pard2::table_)); }));
     }},
    {"trade: shortages by Grupė (goal 2 s)",
     [](const QString &d, const QString &) {
         trade::ShortagesParams p;
         p.dataFolder = d;
         p.periodText = QStringLiteral("2024.01.01-2024.12.31");
         p.dateFrom = QStringLiteral("2024.01.01");
         p.dateTo = QStringLiteral("2024.12.31");
         p.grouping = QStringLiteral("Grupė");
         trade::ShortagesResult r;
         const double s = timed([&] { r = trade::BuildShortages(p); });
         std::printf("  %zu rows\n", r.rows.size());
         // A shortage row is written without a date, so the period is that of its invoice.
         // Unconfirmed invoices are not excluded.
         compare(s, {r.total},
                 rawAggregate(d, [&] { return QStringLiteral("SELECT sum(s.Suma) FROM %1 h JOIN %2 s ON s.FaktNr = h.FaktNr "
                                                "WHERE h.FaktD BETWEEN :nuo AND :iki")
                                     .arg(tradeTable(d, ddf::pard1::table_), tradeTable(d, ddf::PrekTrukumai::table_)); }));
     }},
    {"trade: consignment, all clients (goal 2 s)",
     [](const QString &d, const QString &) {
         trade::ConsignmentParams p;
         p.dataFolder = d;
         p.periodText = QStringLiteral("2024.01.01-2024.12.31");
         p.dateFrom = QStringLiteral("2024.01.01");
         p.dateTo = QStringLiteral("2024.12.31");
         trade::ConsignmentResult r;
         const double s = timed([&] { r = trade::BuildConsignment(p); });
         std::printf("  %zu rows\n", r.rows.size());
         // The total is the last row. Without any rows a default one stands in, so an empty report
         // is compared and reported instead of reading past the end.
         const trade::ConsignmentRow total = r.rows.empty() ? trade::ConsignmentRow() : r.rows.back();
         // No generated sale is at a movement's price: start and handed over are the movements, left their
         // sum. The total row holds the sums only (goods of different units are not added up).
         compare(s, {total.plikSuma, total.atidSuma, total.pardSuma, total.grazSuma, total.glikSuma},
                 rawAggregate(d, [&] { return QStringLiteral("SELECT sum(CASE WHEN h.Data < :nuo THEN l.PardavimoSuma ELSE 0 END), "
                                                "sum(CASE WHEN h.Data >= :nuo THEN l.PardavimoSuma ELSE 0 END), 0, 0, "
                                                "sum(l.PardavimoSuma) FROM %1 h "
                                                "JOIN %2 l ON l.Nr = h.Nr WHERE h.Data <= :iki AND h.Tpoz = 'T' "
                                                "AND h.Tpkodas IS NOT NULL")
                                     .arg(tradeTable(d, ddf::Pvid1::table_), tradeTable(d, ddf::pvid2::table_)); }));
     }},
    {"trade: additional expenses by Išlaida (goal 2 s)",
     [](const QString &d, const QString &) {
         trade::AdditionalExpensesParams p;
         p.dataFolder = d;
         p.periodText = QStringLiteral("2024.01.01-2024.12.31");
         p.dateFrom = QStringLiteral("2024.01.01");
         p.dateTo = QStringLiteral("2024.12.31");
         p.grouping = QStringLiteral("Išlaida");
         trade::AdditionalExpensesResult r;
         const double s = timed([&] { r = trade::BuildAdditionalExpenses(p); });
         std::printf("  %zu rows\n", r.rows.size());
         // Period and confirmation come from the purchase invoice. The expenses of a return are
         // added like any others, with no sign taken from its MTerm.
         compare(s, {r.total, r.totalVat},
                 rawAggregate(d, [&] { return QStringLiteral("SELECT sum(e.Suma), sum(e.PVMsuma) FROM %1 h "
                                                "JOIN %2 e ON e.FaktNr = h.FaktNr "
                                                "WHERE h.FaktD BETWEEN :nuo AND :iki AND h.TPoz = 'T'")
                                     .arg(tradeTable(d, ddf::pirkim1::table_), tradeTable(d, ddf::pirkim6::table_)); }));
     }},
};

// The self-check's changed rows: the first of the period's confirmed sales
// invoices, goods lines, purchase invoice lines, book documents, waybills,
// returned lines, shortages, consignment lines and additional expenses.
void changeRows(const QString &d) {
    // Changes rows so that the raw totals no longer match a report built before it, which proves
    // that the comparison can fail. Each run that calls compare needs a change here that reaches
    // its raw aggregate; a new run on another table needs a line of its own.
    db::Query q(d);
    // Changes one row, the matching one with the lowest _rid. If none matches, min gives NULL, the
    // comparison holds for no row and nothing is changed, without an error.
    const auto first = [&](const char *table, const QString &set, const QString &where) {
        q.exec(QStringLiteral("UPDATE %1 SET %2 WHERE _rid = (SELECT min(_rid) FROM %1 WHERE %3)")
                   .arg(ijb(d, table), set, where));
    };
    const QString year = QStringLiteral("BETWEEN '2024.01.01' AND '2024.12.31'");
    // Amount and VAT move by different sums, so both the gross and the net of the document change.
    first(ddf::pard1::table_, QStringLiteral("Suma = Suma + 10, PVMSu = PVMSu + 1"),
          QStringLiteral("TPoz = 'T' AND FaktD ") + year);
    first(ddf::pard2::table_, QStringLiteral("PrSuma = PrSuma + 10, PVMsuma = PVMsuma + 1"),
          QStringLiteral("TPoz = 'T' AND FaktD ") + year);
    // Needed besides the change above, which takes the first confirmed line of any invoice, and
    // that need not be a return's. This one reaches the quantity total of the sales returns.
    first(ddf::pard2::table_, QStringLiteral("PrKiekis = PrKiekis + 1"),
          QStringLiteral("GrazFaktura IS NOT NULL AND TPoz = 'T' AND FaktD ") + year);
    // Chosen by the invoice's date and confirmation, the same conditions signedLines sets, so the
    // changed line is certain to be among those summed. One differing total is enough for compare.
    first(ddf::pirkim2::table_, QStringLiteral("PrSuma = PrSuma + 10"),
          QStringLiteral("FaktNr IN (SELECT FaktNr FROM %1 WHERE TPoz = 'T' AND FaktD %2)")
              .arg(ijb(d, ddf::pirkim1::table_), year));
    first(ddf::pirknyg1::table_, QStringLiteral("Suma = Suma + 10"), QStringLiteral("TPoz = 'T' AND FaktD ") + year);
    first(ddf::Vaztar1::table_, QStringLiteral("Suma = Suma + 10"), QStringLiteral("Tpoz = 'T' AND Data ") + year);
    // No condition is needed: all generated sales lie in 2024, so any shortage counts.
    first(ddf::PrekTrukumai::table_, QStringLiteral("Suma = Suma + 10"), QStringLiteral("1"));
    // Any date will do, as earlier movements enter the start balance. Only every 40th movement is
    // unconfirmed, so the lines of the first one are counted.
    first(ddf::pvid2::table_, QStringLiteral("PardavimoSuma = PardavimoSuma + 10"), QStringLiteral("1"));
    first(ddf::pirkim6::table_, QStringLiteral("Suma = Suma + 10"),
          QStringLiteral("FaktNr IN (SELECT FaktNr FROM %1 WHERE TPoz = 'T' AND FaktD %2)")
              .arg(ijb(d, ddf::pirkim1::table_), year));
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    // Set before ReportBenchMain takes over, as the self-check runs inside it.
    bench::FaultChange() = changeRows;
    std::vector<bench::ReportRun> runs(std::begin(kRuns), std::end(kRuns));
    runs.insert(runs.end(), std::begin(kTradeRuns), std::end(kTradeRuns));
    // The shared frame gets the runs, the maker of the company and a function that prepares the
    // settings.
    return bench::ReportBenchMain(argc, argv, runs, make, [] {
        // The workbook is saved into the data folder, not opened.
        core::companySettings().XLS_AUTOSAVE = 1;
    });
}
