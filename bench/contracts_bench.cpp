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
// each; the import of 10,000 pasted order lines; 3,000 lines of an order
// file into a new order beside the raw insert of the same rows into a table
// of its buffer's layout. The forming runs commit in batches, work on a copy
// of the data and check what they wrote by counting it (a difference fails
// the bench); June formed again proposes nothing.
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
#include "contracts/order_file_import.h"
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

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// The self-check's small company keeps the shapes: client 1 still has the
// contract numbered as many as there are clients, with its own invoices.
int clientCount() { return bench::Sized(2000, 50); }
// Keep this no smaller than clientCount(), because the contract numbered clientCount() has to
// exist for client 1. Full size gives each client five contracts (10000 / 2000), the small company
// four (200 / 50).
int contractCount() { return bench::Sized(10000, 200); }
int invoiceCount() { return bench::Sized(100000, 2000); }
// One receipt line for each invoice and a second one for half of them: 100000 + 50000 = 150000.
// The receipt loop in make maps line numbers back to invoices on this basis, so invoiceCount()
// must stay even.
int receiptLineCount() { return invoiceCount() + invoiceCount() / 2; }
int orderCount() { return bench::Sized(10000, 200); }
int clientOneInvoiceCount() { return bench::Sized(1000, 100); }
// Must stay divisible by five: the import run builds five lines for a client at a time and expects
// pastedLineCount() / 5 orders.
int pastedLineCount() { return bench::Sized(10000, 500); }
// At most 300, since the save run uses the line's number as the goods code and make adds ordinary
// goods with the codes 1 to 300 only.
int contractLineCount() { return bench::Sized(300, 30); }
int orderFileLineCount() { return bench::Sized(3000, 300); }
// clientOf() gives client 1 just for multiples of clientCount(), so the contract with exactly that
// number is his: 1 + 2000 % 2000 = 1. Both sizes (2000 and 50) are also divisible by ten, so this
// contract is amended and carries a late-interest rate.
int clientOneContract() { return clientCount(); }

using bench::AppendRow;
using bench::OpenTable;

// Dates repeat after 540 numbers and run from 2023.01.01 to 2024.06.23 (offset 539). They
// therefore fall on both sides of the start of 2024, and the reports limited to that year have
// rows to leave out.
QString dayOf(int i) { return db::dateToText(QDate(2023, 1, 1).addDays(i % 540)); }

// Spreads contracts over the clients 1 to clientCount(): contract 1 belongs to client 2, contract
// 6 to client 7 and contract 2000 to client 1. Invoices and receipts take their client from here
// too, so the three agree.
int clientOf(int contract) { return 1 + contract % clientCount(); }

// Fills the company in order of dependence: the reference rows, the sales contracts, the orders,
// the invoices and then the receipts, which need the invoice amounts kept in sums. The runs check
// themselves against raw SQL and also rely on numbers set here, such as goods prices, number
// ranges and five lines to an order, so a change here has to be followed there.
int make(const QString &root) {
    QDir().mkpath(root);
    core::ScriptedPrompter quiet;
    const QString folder = bench::CreateCompanyInProgramFolder(root, quiet);
    QElapsedTimer clock;
    clock.start();
    // The fixed seed makes the invoice amounts repeat from one making to the next. The generator's
    // sequence is laid down by the C++ standard but the distribution's is not, so another standard
    // library may give other amounts.
    std::mt19937 random(62);
    // Whole cents, so that dividing by 100 gives amounts from 100.00 to 999.99 with two decimals.
    std::uniform_int_distribution<int> cents(10000, 99999);
    {
        // One transaction for the whole block, as in the blocks below: SQLite would otherwise
        // commit each inserted row separately, which is many times slower. It is declared before
        // the tables, so they are destroyed first.
        db::Transaction tx;
        auto clients = OpenTable(folder, ddf::Pirktiek::table_);
        for (int c = 1; c <= clientCount(); ++c)
            AppendRow(*clients, {{"Tpkodas", c}, {"TPav", QStringLiteral("Klientas %1").arg(c)}, {"PTKat", 1 + c % 20}});
        // The twenty codes match the 1 + c % 20 given to the clients above, so each client's
        // category exists and has a name to group by.
        auto categories = OpenTable(folder, ddf::pirktiekkat::table_);
        for (int k = 1; k <= 20; ++k)
            AppendRow(*categories, {{"Kodas", k}, {"Pavadinimas", QStringLiteral("Kategorija %1").arg(k)}});
        auto people = OpenTable(folder, ddf::asmenys::table_);
        // Fifty people, because the contracts below take their initiator and curator from 1 + ...
        // % 50. A larger modulus there needs more rows here.
        for (int k = 1; k <= 50; ++k) AppendRow(*people, {{"Kodas", k}, {"Pava", QStringLiteral("Darbuotojas %1").arg(k)}});
        // The income report's definition: the twelve months of 2024 and their sum.
        auto definitions = OpenTable(folder, ddf::sutpaj1::table_);
        // The income report run asks for definition 1; the columns below belong to it through the
        // same ID.
        AppendRow(*definitions, {{"Kodas", 1}, {"ID", 1}, {"Pavadinimas", "2024 m. mėnesiai"}});
        auto columns = OpenTable(folder, ddf::sutpaj2::table_);
        for (int m = 1; m <= 12; ++m) {
            const QDate first(2024, m, 1);
            // The last day comes from stepping to the next month and one day back, which also
            // suits the leap February: 2024.02.01 becomes 2024.03.01 and then 2024.02.29. The
            // heading is padded to two digits, as in "2024.02".
            AppendRow(*columns, {{"ID", 1}, {"EilNr", m}, {"Pavadinimas", QStringLiteral("2024.%1").arg(m, 2, 10, QLatin1Char('0'))},
                                 {"DataNuo", db::dateToText(first)}, {"DataIki", db::dateToText(first.addMonths(1).addDays(-1))}});
        }
        // The thirteenth column has no dates and adds the twelve before it by their letters. The
        // income run reads it as values.value(12), counting from zero, so a column added before it
        // moves that index.
        AppendRow(*columns, {{"ID", 1}, {"EilNr", 13}, {"Pavadinimas", "Metai"}, {"Formule", "A+B+C+D+E+F+G+H+I+J+K+L"}});
        auto vat = OpenTable(folder, ddf::pvm::table_);
        // The goods and the contract lines refer to this code 21, and the factors 1.21 and 0.21
        // below are written out for its 21 percent. Changing the rate means changing those as
        // well.
        AppendRow(*vat, {{"PVMKod", 21}, {"PVMPr1", 21.0}});
        auto goods = OpenTable(folder, ddf::prekes::table_);
        // The price is 10 + g, from 11.00 to 310.00, and the article is "ART-" with the goods
        // code. The order-file run finds goods by that article and works out its expected net from
        // these prices.
        for (int g = 1; g <= 300; ++g)
            AppendRow(*goods, {{"PrKodas", g}, {"PrPav", QStringLiteral("Paslauga %1").arg(g)}, {"RKaina", 10.0 + g},
                            {"PVMKodas", 21}, {"Artikulas", QStringLiteral("ART-%1").arg(g)}});
        auto groups = OpenTable(folder, ddf::Lentyna::table_);
        AppendRow(*groups, {{"Lnr", 90}, {"Poz", "D"}});
        // Code 900 lies outside the 1 to 300 that sales and order lines use, so this goods appears
        // in none of them. The late-interest run passes this number.
        AppendRow(*goods, {{"PrKodas", 900}, {"PrPav", "Delspinigiai"}, {"LNr", 90}});
        auto terms = OpenTable(folder, ddf::Mter::table_);
        // The code is the text "30", the same text that each invoice below carries in MTerm; the
        // length of the term is in Dienos.
        AppendRow(*terms, {{"Kodas", "30"}, {"Dienos", 30}});
        tx.commit();
    }
    {
        db::Transaction tx;
        auto heads = OpenTable(folder, ddf::sutart1::table_);
        auto lines = OpenTable(folder, ddf::sutart3::table_);
        for (int n = 1; n <= contractCount(); ++n) {
            const bool amended = n % 10 == 0;
            // Every tenth contract gets the versions 0 and 1, the others just version 0.
            // Paskutinis is set on the highest version alone, so a filter on it yields one row for
            // each contract: 11,000 stored rows, 10,000 newest.
            for (int v = 0; v <= (amended ? 1 : 0); ++v) {
                // Two lines at this price make the header's sums. At 100 they are 200.00 net,
                // 42.00 VAT and 242.00 in total; at 110 they are 220.00, 46.20 and 266.20.
                const double price = v == 0 ? 100.0 : 110.0;
                // The amended version is valid from 2024.03.10 but bills from 2024.03.01
                // (SkaicNuoData), so the two dates differ on purpose for the income check.
                // Initiator and first curator are seven codes apart, hence two different people:
                // contract 6 has initiator 7 and curator 14, and employee 7 curates contract 49.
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
                // The line price is the contract's own, not the RKaina of goods 1 and 2. Each line
                // repeats the full key of its header, version included, so an amended contract has
                // two lines under each version.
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
        // Orders share the tables with the contracts and their numbers start from 1 again;
        // PirkPard 2 keeps them apart. A statement that joins lines to headers without PirkPard
        // would mix order 5 with contract 5.
        for (int n = 1; n <= orderCount(); ++n) {
            // 2024 is a leap year, so n % 366 covers exactly its days: n = 365 gives 2024.12.31
            // and n = 366 gives 2024.01.01 again. A selection over the year therefore finds each
            // order made here.
            const QString date = db::dateToText(QDate(2024, 1, 1).addDays(n % 366));
            AppendRow(*heads, {{"PirkPard", 2}, {"Numeris", n}, {"Pakeitimas", 0}, {"Paskutinis", true},
                               {"Klientas", 1 + n % clientCount()}, {"Data", date}, {"Susumuota", 50.0},
                               {"SusumuotaPVM", 10.5}, {"SusumuotaViso", 60.5}, {"VSuma", 60.5}});
            // Five lines of 2 at 5.00 make the 50.00 net written in the header above. The goods
            // are five neighbouring codes, wrapping from 300 to 1, so no goods repeats within an
            // order.
            for (int e = 1; e <= 5; ++e)
                AppendRow(*lines, {{"PirkPard", 2}, {"Numeris", n}, {"Pakeitimas", 0}, {"EilNr", e},
                                   {"PrKodas", 1 + (n + e) % 300}, {"Kaina", 5.0}, {"Kiekis", 2.0}, {"Suma", 10.0},
                                   {"PVMKodas", 21}});
        }
        tx.commit();
    }
    // Indexed by the invoice number, which starts at 1, so element 0 stays unused. The receipt
    // loop needs these amounts after the invoice transactions are over.
    std::vector<double> sums(invoiceCount() + 1);
    // Committed in batches of 25,000, which limits the size of each transaction: the full company
    // takes four. The second bound in the inner loop ends a batch early, as in the small company,
    // where the single batch stops at 2,000.
    for (int from = 1; from <= invoiceCount(); from += 25000) {
        db::Transaction tx;
        auto inv = OpenTable(folder, ddf::pard1::table_);
        auto invLines = OpenTable(folder, ddf::pard2::table_);
        for (int i = from; i < from + 25000 && i <= invoiceCount(); ++i) {
            const double sum = cents(random) / 100.0;
            sums[size_t(i)] = sum;
            // Client 1 has contract 2000 and 1,000 invoices under it.
            const int contract = i <= clientOneInvoiceCount() ? clientOneContract() : 1 + i % contractCount();
            // Suma includes VAT while the line below holds the amount without it. Reports that
            // read headers and those that read lines therefore give different totals for the same
            // invoices.
            AppendRow(*inv, {{"FaktNr", i}, {"FaktD", dayOf(i)}, {"OData", dayOf(i)}, {"TpKodas", clientOf(contract)},
                          {"MTerm", "30"}, {"Suma", sum}, {"TPoz", "T"}, {"Sutartis", contract}});
            // The net amount is left unrounded: 121.00 gives 100, but most sums give a long
            // fraction. That is why it matters in the bonus checks whether a contract's income is
            // rounded before the percentage is taken.
            AppendRow(*invLines, {{"FaktNr", i}, {"EilNr", 1}, {"PrKodas", 1 + i % 300}, {"FaktD", dayOf(i)},
                                  {"PrKiekis", 1.0}, {"PrSuma", sum / 1.21}, {"Sutartis", contract}, {"TPoz", "T"}});
        }
        tx.commit();
    }
    for (int from = 1; from <= receiptLineCount(); from += 25000) {
        db::Transaction tx;
        auto lines = OpenTable(folder, ddf::ipl2::table_);
        // Each receipt line has a header of its own with the same Mnum. The raw statements join
        // the two tables by Mnum alone, which holds only while no two headers share a number.
        auto heads = OpenTable(folder, ddf::ipl1::table_);
        for (int r = from; r < from + 25000 && r <= receiptLineCount(); ++r) {
            // Every invoice paid in part 40 days after its date, half of them again later.
            const int i = r <= invoiceCount() ? r : 2 * (r - invoiceCount());
            const int contract = i <= clientOneInvoiceCount() ? clientOneContract() : 1 + i % contractCount();
            // Each receipt pays half of the invoice, so the even invoices end up paid in full by
            // two receipts and the odd ones stay half open.
            AppendRow(*heads, {{"Mnum", r}, {"Mbud", 1}, {"Pnum", 1}, {"Tpkodas", clientOf(contract)},
                               {"Mdata", dayOf(i + (r <= invoiceCount() ? 40 : 80))}, {"Tpoz", "T"}, {"Suma", sums[size_t(i)] / 2}});
            AppendRow(*lines, {{"Mnum", r}, {"Mbud", 1}, {"Pnum", 1}, {"Gkodas", clientOf(contract)}, {"FaktNr", i},
                            {"Mdata", dayOf(i + (r <= invoiceCount() ? 40 : 80))}, {"Tpoz", "T"},
                            {"Suma", sums[size_t(i)] / 2}});
        }
        tx.commit();
    }
    std::printf("company made in %.1f s: %d clients, %d contracts (every tenth amended), %d sales invoices, %d receipt lines\n",
                clock.nsecsElapsed() / 1e9, clientCount(), contractCount(), invoiceCount(), receiptLineCount());
    return 0;
}

// The query shared by the proposal run and the creating run. The number 200001 lies above the made
// invoices, which end at 100000, so the new ones cannot meet them.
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
    // The clock starts before the query is opened and prepared, so the raw time includes the
    // preparing of the statement as well as its rows.
    QElapsedTimer clock;
    clock.start();
    db::Query q(folder);
    q.prepare(sql);
    qint64 n = 0;
    // SQLite works out rows as they are stepped to, so the statement has to be run to its end for
    // its full cost to count. The values themselves are not read.
    for (q.exec(); !q.eof(); q.next()) ++n;
    return clock.nsecsElapsed() / 1e9;
}

void printRatio(double report, double raw) {
    // A raw time of zero prints the ratio 0.0 instead of dividing by it. Otherwise it says how
    // many times longer the report took: 0.6 s against 0.2 s is 3.0.
    std::printf("  report %.3f s; raw statements %.3f s; ratio %.1f\n", report, raw, raw > 0 ? report / raw : 0.0);
}

QString sqlOf(const QString &d, const char *table) { return db::Folder::sqlName(d, QString::fromLatin1(table)); }

// The first value of a raw aggregate, read after the self-check's change.
double rawFigure(const QString &d, const QString &sql) {
    // The figure under test must already be computed when this is called. In the self-check the
    // rows are changed between the report and the raw statement, and the comparison that follows
    // has to notice it.
    bench::BeforeRaw(d);
    db::Query q(d);
    q.exec(sql);
    // No row counts as 0, which sameFigure refuses, so a statement that finds nothing fails the
    // check.
    return q.eof() ? 0.0 : q.real(0);
}

// A report's figure against the same worked out by a raw statement.
void sameFigure(const char *what, double report, double raw, double tolerance = 0.005) {
    std::printf("  %s: %.2f, raw %.2f\n", what, report, raw);
    // A raw figure of zero fails even if the report also says zero, because two empty results
    // prove nothing. The default tolerance is half a cent: 242.00 against 242.004 passes, against
    // 242.01 fails. The figures are printed first, so they are seen on a failure too.
    bench::Require(raw != 0 && std::fabs(report - raw) <= tolerance, "a figure differs from the raw one");
}

// Each newest sales contract's income of 2024 (its invoices' lines without
// VAT) as "inc(c, v)", to join to the contracts.
QString incomeOf2024(const QString &d) {
    // Only the beginning of a statement: the text ends after the WITH part and the caller has to
    // append its SELECT. Dates are stored as yyyy.mm.dd text, so BETWEEN on text follows the
    // calendar.
    return QStringLiteral("WITH inc AS (SELECT j.Sutartis c, sum(j.PrSuma) v FROM %1 i JOIN %2 j ON j.FaktNr = i.FaktNr "
                          "WHERE i.TPoz = 'T' AND i.FaktD BETWEEN '2024.01.01' AND '2024.12.31' AND j.Sutartis IS NOT NULL "
                          "GROUP BY j.Sutartis) ")
        .arg(sqlOf(d, ddf::pard1::table_), sqlOf(d, ddf::pard2::table_));
}

// The bonuses of the newest sales contracts' initiators and first curators
// (the only ones the company has), each rounded to cents; initiator and
// curator name the people, income the contract's income as the report takes
// it (the employee report rounds it to cents first).
QString rawBonuses(const QString &d, const QString &initiator, const QString &curator, const QString &income) {
    // The arg call binds to the second literal alone, so the finished first part is not searched
    // for placeholders again. A contract with an income of 1000.00 gives its initiator 50.00 at 5
    // percent and its curator 20.00 at 2. Paskutinis keeps an amended contract from counting once
    // for each version, and the inner join drops contracts without income.
    return incomeOf2024(d) +
           QStringLiteral("SELECT sum(CASE WHEN %2 THEN round(%4 * s.IniciatorProc / 100, 2) ELSE 0 END + "
                          "CASE WHEN %3 THEN round(%4 * s.Kurator1Proc / 100, 2) ELSE 0 END) FROM %1 s JOIN inc ON inc.c = "
                          "s.Numeris WHERE s.PirkPard = 0 AND s.Paskutinis")
               .arg(sqlOf(d, ddf::sutart1::table_), initiator, curator, income);
}

// Times the report; returns its seconds.
// A figure the run made against the same counted another way: a difference
// ends the bench with a failure.
void expectCount(const char *what, qint64 got, qint64 wanted) {
    // Says nothing when the counts agree, so a line in the output from here means a failure.
    if (got == wanted) return;
    std::printf("  %s: %lld, expected %lld\n", what, got, wanted);
    bench::Require(false, "a count differs");
}

qint64 rawCount(const QString &folder, const QString &sql) {
    // Unlike rawFigure this does not call bench::BeforeRaw, because it also takes the counts
    // before a run writes. Runs that check counts afterwards call BeforeRaw themselves, once their
    // own work is done.
    db::Query q(folder);
    q.exec(sql);
    return q.eof() ? 0 : q.value(0).toLongLong();
}

// The report is assigned inside the callback to a variable the caller holds by reference, so it
// outlives the timing and can be checked afterwards.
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
    // With categories the rows are the newest versions ordered by category, as for the contract
    // list. Without them they are the sales contracts in all their versions, ordered by number and
    // version, as the income and execution reports are compared with. The left joins keep a
    // contract whose client or category has no row.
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
    // Serves as the timing reference of both the employee and the curators' report. It only reads
    // and groups the year's lines; the bonuses are checked separately through rawBonuses.
    return QStringLiteral("SELECT j.Sutartis, i.TpKodas, sum(j.PrSuma) FROM %1 JOIN %2 ON %3 WHERE i.TPoz = 'T' AND %4 "
                          "GROUP BY j.Sutartis, i.TpKodas")
        .arg(i.from(), j.from(), j.where(QStringLiteral("FaktNr"), QStringLiteral("="), i.field(QStringLiteral("FaktNr"))),
             i.between(QStringLiteral("FaktD"), QStringLiteral("'2024.01.01'"), QStringLiteral("'2024.12.31'")));
}

// Each entry has a title, the run itself and optional flags. The run receives the company folder d
// and the work folder w. The first flag is true on the runs that store rows in the company.
const std::vector<bench::ReportRun> kRuns = {
    {"the contract list grouped by client category",
     [](const QString &d, const QString &) {
         contracts::ContractListRequest r;
         // The grouping is chosen by its Lithuanian name, so this text has to match the one the
         // report knows.
         r.grouping = QStringLiteral("Kliento kategorija");
         contracts::ContractListReport report;
         const double seconds = timed([&] { report = contracts::BuildContractList(d, r); });
         std::printf("  %d rows\n", int(report.rows.size()));
         printRatio(seconds, rawRead(d, rawContracts(d, true)));
         // The common tail of the two raw checks, starting with a space because a SELECT is put
         // before it. On the company as made they give 10,000 contracts and 9,000 x 242.00 + 1,000
         // x 266.20 = 2,444,200.00.
         const QString newest = QStringLiteral(" FROM %1 WHERE PirkPard = 0 AND Paskutinis").arg(sqlOf(d, ddf::sutart1::table_));
         sameFigure("contracts", report.recordCount, rawFigure(d, QStringLiteral("SELECT count(*)") + newest));
         sameFigure("their amounts", report.totalSum, rawFigure(d, QStringLiteral("SELECT sum(VSuma)") + newest));
     }},
    {"the income report, twelve month columns and a formula",
     [](const QString &d, const QString &) {
         contracts::IncomeReportParams p;
         p.definition = 1;
         contracts::IncomeReport report;
         const double seconds = timed([&] { report = contracts::BuildIncomeReport(d, p); });
         // The last row holds the totals, and index 12 is the formula column. A missing row or
         // value is printed as 0.00 here and makes the check below fail, since the raw figure is
         // not zero.
         std::printf("  %d rows, the year %.2f\n", int(report.rows.size()),
                     report.rows.isEmpty() || !report.rows.last().values.value(12) ? 0.0 : *report.rows.last().values.value(12));
         printRatio(seconds, rawRead(d, rawContracts(d, false)));
         // Monthly contracts bill their amount in every month of 2024 their
         // version spans (up to the day before the next version bills).
         const QString s1 = sqlOf(d, ddf::sutart1::table_);
         // Turns a date into a running month number, so that e - b + 1 counts months with both
         // ends included. January to December 2024 gives 11 + 1 = 12. The fixed positions suit
         // dates with dots and with dashes alike.
         const QString month = QStringLiteral("(CAST(substr(%1, 1, 4) AS INT) * 12 + CAST(substr(%1, 6, 2) AS INT))");
         // SQLite's date() needs dashes, hence the replacing. In an amended contract version 0
         // runs from 2024-01-01 to 2024-02-29, the day before version 1 bills, and gives 2 x
         // 242.00; version 1 gives 10 x 266.20, together 3146.00. A version without a successor
         // gets '9999', which sorts after the other dates and so does not limit the end.
         sameFigure("the year", report.rows.isEmpty() || !report.rows.last().values.value(12) ? 0.0 : *report.rows.last().values.value(12),
                    rawFigure(d, QStringLiteral("SELECT sum(VSuma * (%2 - %3 + 1)) FROM (SELECT s.VSuma, max(replace(s.SkaicNuoData, "
                                                "'.', '-'), '2024-01-01') b, min(replace(s.IkiData, '.', '-'), coalesce(date(replace(lead("
                                                "s.SkaicNuoData) OVER (PARTITION BY s.Numeris ORDER BY s.Pakeitimas), '.', '-'), "
                                                "'-1 day'), '9999'), '2024-12-31') e FROM %1 s WHERE s.PirkPard = 0 AND s.Tipas) "
                                                "WHERE e >= b")
                                     .arg(s1, month.arg(QStringLiteral("e")), month.arg(QStringLiteral("b")))));
     }},
    {"the employee report over 2024",
     [](const QString &d, const QString &) {
         // Employee 7 initiates the contracts with n % 50 = 6 and curates those with n % 50 = 49,
         // so the figure checked below has both kinds of bonus in it.
         contracts::EmployeeReportParams p{QStringLiteral("2024.01.01"), QStringLiteral("2024.12.31"), QStringLiteral("7"),
                                           QString(), false};
         contracts::EmployeeReport report;
         const double seconds = timed([&] { report = contracts::BuildEmployeeReport(d, p); });
         std::printf("  %d rows, bonuses %.2f\n", int(report.rows.size()), report.total);
         printRatio(seconds, rawRead(d, rawIncome(d)));
         // The contract's income is rounded to cents before the percentage is taken, unlike in the
         // curators' check below. Swapping the two expressions could shift single bonuses by a
         // cent, and these add up past the tolerance.
         sameFigure("employee 7's bonuses", report.total,
                    rawFigure(d, rawBonuses(d, QStringLiteral("s.Iniciatorius = 7"), QStringLiteral("s.Kuratorius1 = 7"),
                                             QStringLiteral("round(inc.v, 2)"))));
     }},
    {"the curators' summary over 2024",
     [](const QString &d, const QString &) {
         contracts::CuratorSummaryParams p{QStringLiteral("2024.01.01"), QStringLiteral("2024.12.31"), {}, {}};
         contracts::CuratorSummary report;
         const double seconds = timed([&] { report = contracts::BuildCuratorSummary(d, p); });
         std::printf("  %d rows, bonuses %.2f\n", int(report.rows.size()), report.total);
         printRatio(seconds, rawRead(d, rawIncome(d)));
         // Each made contract has an initiator and a curator, so the conditions "> 0" take in both
         // bonuses of every newest contract that has income. The income goes in unrounded here.
         sameFigure("all bonuses", report.total,
                    rawFigure(d, rawBonuses(d, QStringLiteral("s.Iniciatorius > 0"), QStringLiteral("s.Kuratorius1 > 0"),
                                             QStringLiteral("inc.v"))));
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
         // The lines are joined by the whole key of kind, number and version, since contracts and
         // orders use the same numbers in these tables.
         printRatio(seconds,
                    rawRead(d, QStringLiteral("SELECT l.PrKodas, sum(l.Kiekis), sum(l.Suma) FROM %1 JOIN %2 ON %3 AND %4 AND %5 "
                                              "WHERE s.PirkPard = 2 AND s.Data BETWEEN '2024.01.01' AND '2024.12.31' GROUP BY l.PrKodas")
                                   .arg(s.from(), l.from(),
                                        l.where(QStringLiteral("PirkPard"), QStringLiteral("="), s.field(QStringLiteral("PirkPard"))),
                                        l.where(QStringLiteral("Numeris"), QStringLiteral("="), s.field(QStringLiteral("Numeris"))),
                                        l.where(QStringLiteral("Pakeitimas"), QStringLiteral("="), s.field(QStringLiteral("Pakeitimas"))))));
         // The report's last row against the sum of the order lines: 10,000 orders of 50.00 make
         // 500,000.00 in the company as made.
         sameFigure("ordered", report.rows.isEmpty() || !report.rows.last().UzsakSuma ? 0.0 : *report.rows.last().UzsakSuma,
                    rawFigure(d, QStringLiteral("SELECT sum(l.Suma) FROM %1 l JOIN %2 s ON s.PirkPard = l.PirkPard AND s.Numeris = "
                                                "l.Numeris AND s.Pakeitimas = l.Pakeitimas WHERE s.PirkPard = 2 AND s.Data "
                                                "BETWEEN '2024.01.01' AND '2024.12.31'")
                                     .arg(sqlOf(d, ddf::sutart3::table_), sqlOf(d, ddf::sutart1::table_))));
     }},
    {"the execution summary \"Detali\" over all clients",
     [](const QString &d, const QString &) {
         contracts::ExecutionSummaryParams p;
         p.form = 2;
         contracts::ExecutionSummary report;
         const double seconds = timed([&] { report = contracts::BuildExecutionSummary(d, p); });
         // Stays null when the report has no rows, so the printing below tests it before reading.
         // Once the grand total has been required, the checks use it without testing.
         const contracts::ExecutionSummaryRow *total = report.rows.isEmpty() ? nullptr : &report.rows.last();
         std::printf("  %d rows, worth %.2f, invoiced %.2f, paid %.2f\n", int(report.rows.size()),
                     total && total->Suma ? *total->Suma : 0.0, total && total->Israsyta ? *total->Israsyta : 0.0,
                     total && total->Apmoketa ? *total->Apmoketa : 0.0);
         // The raw rows: the contracts' versions, the invoices' lines, the receipt lines with their headers.
         const db::SqlTable l(d, QString::fromLatin1(ddf::ipl2::table_), QStringLiteral("l"));
         const db::SqlTable h(d, QString::fromLatin1(ddf::ipl1::table_), QStringLiteral("h"));
         const db::SqlTable i(d, QString::fromLatin1(ddf::pard1::table_), QStringLiteral("i"));
         const db::SqlTable j(d, QString::fromLatin1(ddf::pard2::table_), QStringLiteral("j"));
         // The report draws on three sets of rows, so its reference is the time of three separate
         // statements added together.
         printRatio(seconds,
                    rawRead(d, rawContracts(d, false)) +
                        rawRead(d, QStringLiteral("SELECT i.FaktNr, j.Sutartis, sum(j.PrSuma) FROM %1 JOIN %2 ON %3 "
                                                  "WHERE i.TPoz = 'T' GROUP BY i.FaktNr, j.Sutartis")
                                       .arg(i.from(), j.from(),
                                            j.where(QStringLiteral("FaktNr"), QStringLiteral("="), i.field(QStringLiteral("FaktNr"))))) +
                        rawRead(d, QStringLiteral("SELECT l.FaktNr, l.Suma, h.Mdata FROM %1 JOIN %2 ON %3 WHERE h.Tpoz = 'T'")
                                       .arg(h.from(), l.from(),
                                            l.where(QStringLiteral("Mnum"), QStringLiteral("="), h.field(QStringLiteral("Mnum"))))));
         // Has to come before the two checks below, which read through the pointer. It also makes
         // sure that the last row really is the grand total and not a client's row.
         bench::Require(total && total->Tipas == 7, "no grand total");
         // Invoiced is the net amount from the invoice lines, while paid below is what the
         // receipts hold, VAT included. The two totals are therefore not to be compared with each
         // other.
         sameFigure("invoiced", total->Israsyta.value_or(0),
                    rawFigure(d, QStringLiteral("SELECT sum(j.PrSuma) FROM %1 j JOIN %2 i ON i.FaktNr = j.FaktNr WHERE i.TPoz = 'T' "
                                                "AND j.Sutartis IS NOT NULL")
                                     .arg(sqlOf(d, ddf::pard2::table_), sqlOf(d, ddf::pard1::table_))));
         sameFigure("paid", total->Apmoketa.value_or(0),
                    rawFigure(d, QStringLiteral("SELECT sum(l.Suma) FROM %1 l JOIN %2 h ON h.Mnum = l.Mnum WHERE h.Tpoz = 'T'")
                                     .arg(sqlOf(d, ddf::ipl2::table_), sqlOf(d, ddf::ipl1::table_))));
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
         // One condition used in both raw statements, so that the sales and the receipts cover the
         // same invoices.
         const QString period = i.between(QStringLiteral("FaktD"), QStringLiteral("'2024.01.01'"), QStringLiteral("'2024.12.31'"));
         printRatio(seconds,
                    rawRead(d, QStringLiteral("SELECT i.TpKodas, i.Sutartis, i.Suma FROM %1 WHERE %2 AND i.TPoz = 'T'")
                                   .arg(i.from(), period)) +
                        rawRead(d, QStringLiteral("SELECT i.FaktNr, l.Suma FROM %1 JOIN %2 ON %3 WHERE %4 AND i.TPoz = 'T' AND "
                                                  "l.Mdata BETWEEN '2024.01.01' AND '2024.12.31'")
                                       .arg(i.from(), l.from(),
                                            l.where(QStringLiteral("FaktNr"), QStringLiteral("="), i.field(QStringLiteral("FaktNr"))),
                                            period)));
         bench::Require(total && total->Pozymis == 9, "no grand total");
         sameFigure("sales", total->PardSuma.value_or(0),
                    rawFigure(d, QStringLiteral("SELECT sum(Suma) FROM %1 WHERE TPoz = 'T' AND FaktD BETWEEN '2024.01.01' AND "
                                                "'2024.12.31'")
                                     .arg(sqlOf(d, ddf::pard1::table_))));
         // A receipt counts only if both it and its invoice are dated in 2024. An invoice of
         // 2023.12.20 paid on 2024.01.29 is left out although the money came within the year.
         sameFigure("receipts", total->IplSuma.value_or(0),
                    rawFigure(d, QStringLiteral("SELECT sum(l.Suma) FROM %1 l JOIN %2 i ON i.FaktNr = l.FaktNr WHERE i.TPoz = 'T' AND "
                                                "i.FaktD BETWEEN '2024.01.01' AND '2024.12.31' AND l.Mdata BETWEEN '2024.01.01' AND "
                                                "'2024.12.31'")
                                     .arg(sqlOf(d, ddf::ipl2::table_), sqlOf(d, ddf::pard1::table_))));
     }},
    {"one month's proposals for all contracts",
     [](const QString &d, const QString &w) {
         contracts::ContractForming f(d, w);
         // Forms the proposals without creating invoices, so this measures the calculation alone.
         f.FormuotiPasiulyma(june());
         std::printf("  %d proposals, %.2f with VAT\n", int(f.proposals().size()), f.totals().total);
         bench::Require(!f.proposals().empty() && f.totals().total > 0, "no proposals");
     },
     false, false},
    {"proposals and the invoices created, in batches",
     [](const QString &d, const QString &w) {
         contracts::ContractForming f(d, w);
         f.FormuotiPasiulyma(june());
         // Taken before the invoices are created, as the number that both the created and the
         // stored invoices have to reach.
         const int proposed = int(f.proposals().size());
         const QString invoices = QStringLiteral("SELECT count(*) FROM ") + db::Folder::sqlName(d, QString::fromLatin1(ddf::pard1::table_));
         // The company already holds its made invoices, so the check below looks at the growth of
         // the table and not at its size.
         const qint64 before = rawCount(d, invoices);
         QElapsedTimer clock;
         clock.start();
         const auto left = f.SukurtiFakturas();
         std::printf("  %d invoices created in %.2f s, %d not\n", int(f.created().size()), clock.nsecsElapsed() / 1e9,
                     int(left.size()));
         // June formed again (on 1 July, as the first time): every period
         // has its invoice, dated after it.
         contracts::ContractForming again(d, w);
         contracts::FormingQuery q = june();
         // The numbers from 200001 on have been used by the first forming, so the second asks for
         // the next one that is free.
         q.startNumber = QString::number(again.nextInvoiceNumber());
         again.FormuotiPasiulyma(q);
         std::printf("  formed again: %d proposals\n", int(again.proposals().size()));
         // Comes after both formings and before the first check, so the self-check's extra invoice
         // shows up in the stored count without influencing what was formed.
         bench::BeforeRaw(d);
         expectCount("invoices created", f.created().size(), proposed);
         expectCount("invoices stored", rawCount(d, invoices) - before, proposed);
         expectCount("proposals formed again", again.proposals().size(), 0);
     },
     true},
    {"late interest of client 1 (1,000 invoices)",
     [](const QString &d, const QString &) {
         QElapsedTimer clock;
         clock.start();
         contracts::LateInterest li(d);
         // The arguments are client 1, his contract, the late-interest goods 900, the closing date
         // and the yearly check's rate. The 0.05 equals the tarifas that make gave this contract,
         // its number being divisible by five.
         const double v = li.ComputeLateInterest(clientOf(clientOneContract()), clientOneContract(), 900, QStringLiteral("2024.12.31"), 0.05);
         std::printf("  %.2f in %.3f s\n", v, clock.nsecsElapsed() / 1e9);
         bench::Require(v > 0, "no late interest");
     },
     false, false},
    {"the picker's rows filtered by a client",
     [](const QString &d, const QString &) {
         db::Table t(d, QString::fromLatin1(ddf::sutart1::table_));
         t.open(db::OpenMode::ReadOnly);
         using C = db::Condition;
         // Client 7's contracts are 6, 2006, 4006, 6006 and 8006, so five rows remain in the full
         // company and four in the small one. His orders have PirkPard 2 and fail the first
         // condition.
         t.setFilter(C::all({C::any({C::eq(QStringLiteral("PirkPard"), 0), C::eq(QStringLiteral("PozymisBendra"), true)}),
                             C::eq(QStringLiteral("Paskutinis"), true), C::ne(QStringLiteral("Atsiskaityta"), true),
                             C::eq(QStringLiteral("Klientas"), 7)}));
         t.setIndexFields(QStringLiteral("PirkPard;Numeris;Pakeitimas"));
         const qint64 count = t.recordCount();
         // Asks for the first 30 rows and four columns, as a picker's first screen would. Fewer
         // rows are normal here, and so the check at the end expects the smaller of 30 and the
         // count.
         const db::Table::Rows rows = t.rowsAt(0, 30, {1, 4, 7, 8});
         std::printf("  %lld rows, %d read\n", count, int(rows.rids.size()));
         // The rows are made without Atsiskaityta, and in SQL NOT NULL is not true. The coalesce
         // makes a contract with no value there count as open.
         sameFigure("client 7's open contracts", double(count),
                    rawFigure(d, QStringLiteral("SELECT count(*) FROM %1 WHERE (PirkPard = 0 OR PozymisBendra) AND Paskutinis AND "
                                                "NOT coalesce(Atsiskaityta, 0) AND Klientas = 7")
                                     .arg(sqlOf(d, ddf::sutart1::table_))));
         bench::Require(rows.rids.size() == std::min<size_t>(30, size_t(count)), "the picker's first rows not read");
     }},
    {"invoices formed from the 10,000 orders of 2024, in batches",
     [](const QString &d, const QString &) {
         QElapsedTimer clock;
         clock.start();
         contracts::OrderInvoiceForming f(d);
         // Lists the orders of the period first; Formuoti then works on that list. The listing is
         // timed apart from the forming.
         f.Atrinkti(QStringLiteral("2024.01.01"), QStringLiteral("2024.12.31"));
         const double listed = clock.nsecsElapsed() / 1e9;
         const contracts::OrderFormingResult r =
             f.Formuoti(QStringLiteral("2025.01.02"), QStringLiteral("300001"), QString());
         std::printf("  %d listed in %.2f s, %d invoices formed, %d not\n", int(f.rows().size()), listed,
                     int(r.invoices.size()), int(r.refused.size()));
         bench::BeforeRaw(d);
         expectCount("invoices formed", r.invoices.size(), orderCount());
         // Each order linked to one invoice, with its five lines.
         const QString h = db::Folder::sqlName(d, QString::fromLatin1(ddf::pard1::table_));
         const QString l = db::Folder::sqlName(d, QString::fromLatin1(ddf::pard2::table_));
         // count(DISTINCT) skips empty values, so the made invoices, which name no order, do not
         // count. Together with the next check it proves one invoice for each order: as many
         // different orders as there are invoices with an order.
         expectCount("orders linked", rawCount(d, QStringLiteral("SELECT count(DISTINCT Uzsakymas) FROM %1").arg(h)), orderCount());
         expectCount("invoices of orders", rawCount(d, QStringLiteral("SELECT count(*) FROM %1 WHERE Uzsakymas IS NOT NULL").arg(h)),
                     orderCount());
         // The made invoices end at 100000, so the numbers from 300001 on belong to this run, each
         // invoice with the five lines of its order.
         expectCount("their lines", rawCount(d, QStringLiteral("SELECT count(*) FROM %1 WHERE FaktNr >= 300001").arg(l)),
                     5 * orderCount());
     },
     true},
    {"10,000 pasted order lines imported (2,000 orders of five lines)",
     [](const QString &d, const QString &) {
         QString text;
         // Line i = 7 reads "2024-06-08#2#0#8#1": the day, client 2, a zero, goods 8 and quantity
         // 1. The client changes after five lines while the day changes with each line, and the
         // checks below still expect one order for five lines.
         for (int i = 0; i < pastedLineCount(); ++i)
             text += QStringLiteral("2024-06-%1#%2#0#%3#%4\n")
                         .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                         .arg(1 + (i / 5) % clientCount())
                         .arg(1 + i % 300)
                         .arg(1 + i % 7);
         const QString h = db::Folder::sqlName(d, QString::fromLatin1(ddf::sutart1::table_));
         const QString l = db::Folder::sqlName(d, QString::fromLatin1(ddf::sutart3::table_));
         const QString orders = QStringLiteral("SELECT count(*) FROM %1 WHERE PirkPard = 2").arg(h);
         const QString lines = QStringLiteral("SELECT count(*) FROM %1 WHERE PirkPard = 2").arg(l);
         // The made company already has orders under PirkPard 2, so the stored orders and lines
         // are checked by their growth.
         const qint64 ordersBefore = rawCount(d, orders), linesBefore = rawCount(d, lines);
         const contracts::OrderTextImportResult r = contracts::ImportPastedOrders(text, d);
         bench::BeforeRaw(d);
         std::printf("  %d orders imported, %d refused, %d lines not read\n", int(r.imported.size()),
                     int(r.refused.size()), int(r.errors.size()));
         expectCount("orders imported", r.imported.size(), pastedLineCount() / 5);
         expectCount("orders stored", rawCount(d, orders) - ordersBefore, pastedLineCount() / 5);
         expectCount("lines stored", rawCount(d, lines) - linesBefore, pastedLineCount());
     },
     true},
    {"3,000 order-file lines into an order, beside the raw insert of its lines",
     [](const QString &d, const QString &w) {
         contracts::OrderModel m(contracts::kSalesOrder, d, w);
         m.answers = core::Answers();
         // The new order is begun on an opened model and gets its client before any lines are
         // imported into it.
         m.openFirst();
         m.NaujasUzsakymas();
         m.setClient(7);
         // Each line a goods article of the 300 and a quantity of 1 to 7.
         QByteArray file;
         for (int i = 0; i < orderFileLineCount(); ++i)
             file += QStringLiteral("U17;ART-%1;x;%2\n").arg(1 + i % 300).arg(1 + i % 7).toUtf8();
         contracts::OrderFileResult r;
         const double seconds = timed([&] { r = contracts::ImportOrderLines(m, file); });
         std::printf("  %d lines read, %d added\n", r.linesRead, r.linesAdded);
         expectCount("lines added", r.linesAdded, orderFileLineCount());
         expectCount("lines in the order", m.lines().size(), orderFileLineCount());
         // The raw reference: the same rows into a table of the lines' buffer
         // layout in the work folder, one prepared INSERT in one transaction.
         const QString copy = QStringLiteral("RawLines.db");
         // Removes a table left by an earlier run that ended before its own drop, so that the
         // create below starts from nothing.
         if (db::Folder::tableExists(w, copy)) db::Folder::dropTable(w, copy);
         db::Folder::createTable(w, copy, db::Folder::tableDef(w, m.linesTable()));
         const double raw = timed([&] {
             db::Transaction tx;
             db::Query q(w);
             // Prepared once and executed for each line with new values. The parameters are
             // numbered from 1, hence the i + 1 in the binding below.
             q.prepare(QStringLiteral("INSERT INTO %1 (Nr, EilNr, PrKodas, Kaina, Kiekis, Proc, Suma, PVMKodas, Projekt, "
                                      "Objekt, Padalinys) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
                           .arg(db::Folder::sqlName(w, copy)));
             int nr = 0;
             for (const contracts::GoodsLine &l : m.lines()) {
                 const QVariantList v{++nr, l.EilNr, l.PrKodas, l.Kaina, l.Kiekis, l.Proc, l.Suma, l.PVMKodas,
                                      l.Projekt, l.Objekt, l.Padalinys};
                 for (int i = 0; i < v.size(); ++i) q.bind(i + 1, v.at(i));
                 q.exec();
             }
             // The commit is inside the timed part, so the raw time includes writing the rows out.
             tx.commit();
         });
         printRatio(seconds, raw);
         db::Folder::dropTable(w, copy);
         // The order's net: each line's quantity at its goods' price.
         QString quantities;
         for (int g = 1; g <= 300; ++g) {
             int q = 0;
             // Goods g stands on the lines g - 1, g + 299 and so on, and the quantities are added
             // up the way the file was written. Goods 1 gets 1 + 7 + 6 + 5 + 4 + 3 + 2 + 1 + 7 + 6
             // = 42 over 3,000 lines, which at 11.00 is 462.00.
             for (int i = g - 1; i < orderFileLineCount(); i += 300) q += 1 + i % 7;
             quantities += QStringLiteral("%1(%2, %3)").arg(g == 1 ? "" : ", ").arg(g).arg(q);
         }
         // Worked out from the goods' prices and the file's quantities, not from the order's own
         // lines, so a wrong price or quantity in the import shows. Rounding once for each goods
         // is exact, as the made prices are whole numbers.
         sameFigure("the order without VAT", m.header().Susumuota,
                    rawFigure(d, QStringLiteral("WITH f(g, q) AS (VALUES %1) SELECT sum(round(f.q * p.RKaina, 2)) FROM f "
                                                "JOIN %2 p ON p.PrKodas = f.g")
                                     .arg(quantities, sqlOf(d, ddf::prekes::table_))));
     },
     false},
    {"save of a 300-line contract",
     [](const QString &d, const QString &w) {
         contracts::ContractModel m(0, d, w);
         m.answers = core::Answers();
         m.openFirst();
         m.NaujaSutartis();
         m.setClient(7);
         // The line's number serves as the goods code, so each line has a different goods. The
         // clock starts after this loop and measures the saving alone, not the entering of lines.
         for (int g = 1; g <= contractLineCount(); ++g) {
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
     true, false},
};

// The self-check's changed rows: a newest sales contract's amount, a 2024
// invoice line of a contract employee 7 initiates, one more confirmed
// invoice (of an order), a receipt line of 2024, one more order line, a
// contract moved to client 7 and a goods price.
void changeRows(const QString &d) {
    // Each statement below disturbs at least one figure that a run compares, by more than the
    // tolerance, so a check that fails to notice is itself shown to be useless. Taking the
    // smallest _rid limits an update to a single row.
    const QString contracts = sqlOf(d, ddf::sutart1::table_);
    db::Query q(d);
    q.exec(QStringLiteral("UPDATE %1 SET VSuma = VSuma + 1 WHERE _rid = (SELECT min(_rid) FROM %1 WHERE PirkPard = 0 AND "
                          "Paskutinis)")
               .arg(contracts));
    // The invoice is of 2024 and its contract is initiated by employee 7, so the extra 100 adds
    // 5.00 to his bonuses at 5 percent. It raises the curators' and the invoiced totals as well.
    q.exec(QStringLiteral("UPDATE %1 SET PrSuma = PrSuma + 100 WHERE _rid = (SELECT min(j._rid) FROM %1 j JOIN %2 i ON i.FaktNr = "
                          "j.FaktNr WHERE i.FaktD BETWEEN '2024.01.01' AND '2024.12.31' AND j.Sutartis IN (SELECT Numeris FROM "
                          "%3 WHERE PirkPard = 0 AND Paskutinis AND Iniciatorius = 7))")
               .arg(sqlOf(d, ddf::pard2::table_), sqlOf(d, ddf::pard1::table_), contracts));
    // The number 999999 lies above those the runs give out. The row adds 100 to the sales of 2024
    // and one to the counts of stored invoices and of invoices with an order.
    q.exec(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, OData, TpKodas, MTerm, Suma, TPoz, Sutartis, Uzsakymas) VALUES "
                          "(999999, '2024.06.15', '2024.06.15', %2, '30', 100, 'T', 1, 999999)")
               .arg(sqlOf(d, ddf::pard1::table_))
               .arg(clientOf(1)));
    q.exec(QStringLiteral("UPDATE %1 SET Suma = Suma + 1 WHERE _rid = (SELECT min(_rid) FROM %1 WHERE Mdata BETWEEN '2024.01.01' "
                          "AND '2024.12.31')")
               .arg(sqlOf(d, ddf::ipl2::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (PirkPard, Numeris, Pakeitimas, EilNr, PrKodas, Kaina, Kiekis, Suma, PVMKodas) VALUES "
                          "(2, 1, 0, 99, 1, 5, 2, 10, 21)")
               .arg(sqlOf(d, ddf::sutart3::table_)));
    // Contracts already with client 7 are passed over, since moving one of them would change
    // nothing. His open contracts go from five to six.
    q.exec(QStringLiteral("UPDATE %1 SET Klientas = 7 WHERE _rid = (SELECT min(_rid) FROM %1 WHERE PirkPard = 0 AND Paskutinis "
                          "AND Klientas <> 7)")
               .arg(contracts));
    // Changes the expected net of the order-file run by the quantity of goods 1: 42.00 for 3,000
    // lines and 1.00 for the small company's 300.
    q.exec(QStringLiteral("UPDATE %1 SET RKaina = RKaina + 1 WHERE PrKodas = 1").arg(sqlOf(d, ddf::prekes::table_)));
}

}  // namespace

int main(int argc, char **argv) {
    // Must be set before the runs start, because they reach the change through bench::BeforeRaw in
    // the middle of their work.
    bench::FaultChange() = changeRows;
    return bench::ReportBenchMain(argc, argv, kRuns, make);
}
