// Client debt summary and settlement acts over a large company:
//   bench_debts_bench <folder> [make | time | mem <run>]
// "make" generates (fixed seed) a company in the folder: 2,000 clients,
// 200,000 confirmed sales invoices over 2023-2024 with 3 account lines each
// (20,000 of them open ones of client 1), 150,000 receipts paying invoices,
// 50,000 purchase-book entries (600 of client 1), 40,000 payments of them
// and 2,000 settlement act headers. The runs: the summary by accounts, both sides, base currency, for
// 2024; the totals-only layout; the open documents of client 1 now and at a
// debt date; the confirmed save of an act covering 500 documents; the
// overdue debts of both sides in twelve intervals, the creditor debt by
// expense items (detailed, 2024), every act into the list container of type
// 52, the proposals of the automatic advance covering and of the covering of
// overpaid documents (both sides each). Each run's
// peak memory in a process of its own (getrusage); without a command: make
// when missing, then every run; "median [times [words]]" each run three
// times in processes of its own with the median, the raw statements'
// median, their ratio, the peak and the load (process_median.h). Each run
// checks its output is there. The act is saved into a copy of the company,
// so every run finds the same open documents.
//   bench_debts_bench <folder> second [make | time | mem <run>]
// "second" (remembered in the folder) is the company of the debt analysis:
// 1,000 clients and 100 accountable persons over 2023-2024, 60,000 sales
// invoices with 3 account lines, 40,000 purchase-book entries with their
// purchase invoices (2 lines with expense item, project and department),
// 50,000 receipts and 32,000 payments (a tenth of each advances, 5,000 and
// 3,200, each meant for one later open invoice), a tenth of the purchases,
// payments and receipts made by the persons, 5,000 advance reports of 4
// lines (4,000 approved), 2,000 acts and a 6-column analysis definition.
// Its runs: the analysis of both sides, short and detailed, the overdue and
// creditor debts, the act list, both proposals, the client balance totals
// and the debts by services of 2024, the invoice payments by expense items,
// the receipts journal (detailed, by client), the journal by groups (three
// levels, cash mode 3), the receipts forecast by client, the accountable
// persons summary (by accounts), the client summary by departments,
// projects and objects (with common sums), the reminder files of every
// debtor, the write of the sales side's advance proposals, the PSDF report
// of 2024 by expense items (20 items, the method's column 1) and the budget
// accumulation's creditor debts of December 2024, the budget institution's
// general ledger of 2024 with five settlement accounts; raw SQLite
// statements of the same reads beside. The clients have mail addresses,
// the 100 persons their names.
#include "core/big_buffer.h"
#include "bench_database.h"
#include "budget/estimate/budget_accumulation.h"
#include "budget/estimate/client_summary_totals.h"
#include "budget/psdf/psdf_report.h"
#include "budget/reports/budget_ledger.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "process_median.h"
#include "report_bench_main.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "debts/acts/act_list.h"
#include "debts/budget/dimension_summary.h"
#include "debts/budget/persons_summary.h"
#include "debts/journals/debt_reminders.h"
#include "debts/journals/group_journal.h"
#include "debts/journals/payment_forecast.h"
#include "debts/journals/payment_journal.h"
#include "debts/summary/invoice_payments.h"
#include "debts/analysis/analysis_definitions.h"
#include "debts/analysis/debt_analysis.h"
#include "debts/summary/balance_totals.h"
#include "debts/summary/services_debts.h"
#include "debts/acts/settlement_act.h"
#include "debts/creditor_debts.h"
#include "debts/overdue_debts.h"
#include "debts/summary/debt_summary.h"
#include "payments/settlement/advance_covering.h"
#include "payments/settlement/overpaid_covering.h"
#include "platform/ini/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

namespace {

// The invoice numbers fall into three ranges that the generator and the receipts loop both rely
// on: 1 to 20,000 are open and belong to client 1, 20,001 to 170,000 are paid by one receipt each,
// and 170,001 to 200,000 are open ones of the other clients. kOpenOfClient1 + kReceipts must
// therefore not exceed kInvoices, or the receipts would index past the kept sums.
constexpr int kClients = 2000, kInvoices = 200000, kOpenOfClient1 = 20000, kReceipts = 150000;
// The purchase entries are split the same way: 1 to 600 are open ones of client 1, 601 to 40,600
// are paid, and 40,601 to 50,000 stay open for the other clients. The act run needs at least 250
// open purchases of client 1, so kPurchasesOfClient1 must not fall below that.
constexpr int kPurchases = 50000, kPurchasesOfClient1 = 600, kPayments = 40000, kActs = 2000;

// Inserts one row: the guard puts the table into insert state, the named fields are set and post()
// completes the row. Fields left out of the list are not set here, which is how the advance lines
// below come to have no invoice number. An empty QVariant() stands for a field without a value,
// such as the person of most receipts.
void append(db::Table &t, std::initializer_list<std::pair<const char *, QVariant>> v) {
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : v) t.field(QString::fromLatin1(name)).setValue(value);
    row.post();
}

// Opens a table and hands its ownership to the caller. The callers declare their transaction
// before these pointers, so C++ destroys the tables first and the transaction after them when the
// block ends.
std::unique_ptr<db::Table> table(const QString &folder, const char *name) {
    auto t = std::make_unique<db::Table>(folder, QString::fromLatin1(name));
    t->open();
    return t;
}

QString dayOf(int i) { return db::dateToText(QDate(2023, 1, 1).addDays(i % 730)); }

// Settlement act headers for the act list.
void appendActs(const QString &folder, int clients) {
    // All the headers go in under one transaction. Both companies use this, so the number of
    // clients is a parameter: the client codes written must exist in the company at hand.
    db::Transaction tx;
    auto acts = table(folder, ddf::Suder1::table_);
    // The client is 2 + a % (clients - 1), which stays within 2 to clients, so client 1 gets no
    // act. With 2,000 clients act 1998 goes to client 2000 and act 1999 starts again at 2. Every
    // third act has an empty TPoz, and every fifth has Trisalis set with a supplier code: act 5
    // gets 8, act 45 gets 48, act 50 gets 3.
    for (int a = 1; a <= kActs; ++a)
        append(*acts, {{"Numeris", a}, {"Data", dayOf(a * 7)}, {"AktoNumeris", QStringLiteral("A%1").arg(a)},
                       {"TPoz", a % 3 ? "T" : ""}, {"KlientoKodas", 2 + a % (clients - 1)},
                       {"Trisalis", a % 5 == 0}, {"TiekejoKodas", a % 5 == 0 ? QVariant(3 + a % 50) : QVariant()},
                       {"SkoluSuderinimas", a % 2 == 0}, {"SkoluData", dayOf(a * 7)}});
    tx.commit();
}

// Builds the first company in steps that depend on each other: the clients, term and method first,
// then the sales invoices, whose sums are remembered for the receipts, then the purchases with
// their payments, and the act headers last. Amounts are drawn once per sales invoice and once per
// purchase entry, so an added or moved draw changes all the sums after it.
int make(const QString &root) {
    QDir().mkpath(root);
    core::ScriptedPrompter quiet;
    // The tables are opened in the folder this call returns, not in root itself. The prompter
    // stands in for a user, since nobody is there to answer while the company is created.
    const QString folder = bench::CreateCompanyInProgramFolder(root, quiet);
    QElapsedTimer clock;
    clock.start();
    // The generator's sequence for a given seed is fixed by the C++ standard, but how
    // uniform_int_distribution maps it to a range is left to the library. The same build therefore
    // repeats its amounts, while another standard library may give different ones.
    std::mt19937 random(36);
    // Both bounds are inclusive, so after the division by 100 a document's sum lies between 10.00
    // and 999.99. No document has a zero or negative sum, so an unpaid one is open by well over a
    // cent.
    std::uniform_int_distribution<int> cents(1000, 99999);
    {
        db::Transaction tx;
        auto clients = table(folder, ddf::Pirktiek::table_);
        for (int c = 1; c <= kClients; ++c)
            append(*clients, {{"Tpkodas", c}, {"TPav", QStringLiteral("Klientas %1").arg(c)}, {"Poztp", 1}});
        auto terms = table(folder, ddf::Mter::table_);
        // The documents below refer to these two rows: the invoices and purchase entries carry
        // MTerm "30", and the receipts and payments carry Mbud 1. Change a code here and it has to
        // change there as well.
        append(*terms, {{"Kodas", "30"}, {"Tipas", "N"}, {"Dienos", 30}});
        auto methods = table(folder, ddf::mokejim::table_);
        append(*methods, {{"mkod", 1}, {"bsask", "2710"}});
        tx.commit();
    }
    // Indexed by invoice number, which starts at 1, so element 0 stays unused. The sums outlive
    // the invoice loop because the receipts, made later in other transactions, must pay exactly
    // the amount the invoice was given.
    std::vector<double> sums(kInvoices + 1);
    // The invoices are committed in ten batches of 20,000, each with its own transaction and
    // freshly opened tables, which bounds what one transaction has to hold. The second condition
    // of the inner loop ends a last batch that is not full, so kInvoices need not be a multiple of
    // 20,000.
    for (int from = 1; from <= kInvoices; from += 20000) {
        db::Transaction tx;
        auto inv = table(folder, ddf::pard1::table_);
        auto lines = table(folder, ddf::pard3::table_);
        for (int i = from; i < from + 20000 && i <= kInvoices; ++i) {
            const double sum = cents(random) / 100.0;
            sums[size_t(i)] = sum;
            // Past client 1's block the remainder spreads the invoices over clients 2 to 2000.
            // Invoice 20,001 has remainder 11 of 1,999 and goes to client 13. The receipts loop
            // repeats this formula, so both have to be changed together.
            const int client = i <= kOpenOfClient1 ? 1 : 2 + i % (kClients - 1);
            // This must select the same invoices that the receipts loop pays, 20,001 to 170,000.
            // The paid sums and the "A" mark are written straight into the invoice here, and the
            // receipt rows that justify them follow later.
            const bool paid = i > kOpenOfClient1 && i <= kOpenOfClient1 + kReceipts;
            append(*inv, {{"FaktNr", i}, {"FaktD", dayOf(i)}, {"OData", dayOf(i)}, {"TpKodas", client}, {"BSask", "2410"},
                         {"MTerm", "30"}, {"Suma", sum}, {"Vsuma", sum}, {"TPoz", "T"}, {"ASuma", paid ? sum : 0.0},
                         {"Vapsuma", paid ? sum : 0.0}, {"APoz", paid ? "A" : ""}});
            // The sum includes 21 % VAT, so the tax is 21/121 of it, rounded to cents: of 121.00
            // it is 21.00, and of 10.00 it is 1.74. The net line takes the rest, 8.26, instead of
            // being rounded on its own, so the two Sapoz 2 lines add up to the Sapoz 1 line.
            const double vat = std::round(sum * 21 / 121 * 100) / 100;
            append(*lines, {{"FaktNr", i}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", sum}});
            append(*lines, {{"FaktNr", i}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Suma", sum - vat}});
            append(*lines, {{"FaktNr", i}, {"Bsask", "4492"}, {"Sapoz", 2}, {"Suma", vat}});
        }
        tx.commit();
    }
    for (int from = 1; from <= kReceipts; from += 25000) {
        // The receipts go in as six batches of 25,000, again with one transaction and one set of
        // open tables per batch.
        db::Transaction tx;
        auto heads = table(folder, ddf::ipl1::table_);
        auto lines = table(folder, ddf::ipl2::table_);
        for (int r = from; r < from + 25000 && r <= kReceipts; ++r) {
            // Receipt r pays invoice 20,000 + r, so receipt 1 pays 20,001 and receipt 150,000 pays
            // 170,000, exactly the range marked as paid above. The client is worked out again from
            // the invoice number and not read back from the table.
            const int i = kOpenOfClient1 + r;
            const int client = 2 + i % (kClients - 1);
            const QString date = dayOf(i + 10);
            append(*heads, {{"Mnum", r}, {"Mbud", 1}, {"Mdata", date}, {"Odata", date}, {"Tpkodas", client},
                           {"Tpoz", "T"}, {"Suma", sums[size_t(i)]}});
            // The line repeats the header's client and date, because the raw statements and some
            // reports read the lines without joining the header. Its Faktd has to be the invoice's
            // own day, dayOf(i), and not the day of the receipt.
            append(*lines, {{"Mnum", r}, {"Mbud", 1}, {"Gkodas", client}, {"FaktNr", i}, {"Faktd", dayOf(i)},
                           {"Mdata", date}, {"Tpoz", "T"}, {"Bsask", "2410"}, {"Suma", sums[size_t(i)]},
                           {"SumDokVal", sums[size_t(i)]}});
        }
        tx.commit();
    }
    {
        // The 50,000 entries and their 40,000 payments share a single transaction, and each
        // payment is written directly after its entry. No list of sums is needed here, as the sum
        // is still at hand.
        db::Transaction tx;
        auto book = table(folder, ddf::pirknyg1::table_);
        auto heads = table(folder, ddf::mok1::table_);
        auto lines = table(folder, ddf::mok2::table_);
        for (int j = 1; j <= kPurchases; ++j) {
            const double sum = cents(random) / 100.0;
            const int client = j <= kPurchasesOfClient1 ? 1 : 2 + j % (kClients - 1);
            // Selects entries 601 to 40,600, which makes kPayments payments. Since an entry is
            // either paid in full or not at all, this company has no partly paid and no overpaid
            // purchases.
            const bool paid = j > kPurchasesOfClient1 && j <= kPurchasesOfClient1 + kPayments;
            // The step of three days has no common factor with 730, so the entries pass through
            // all the days dayOf can give before a day repeats in the same order.
            append(*book, {{"FaktNr", j}, {"FaktD", dayOf(j * 3)}, {"OData", dayOf(j * 3)}, {"TpKodas", client},
                          {"TFaktNr", QStringLiteral("T%1").arg(j)}, {"BSask", "4430"}, {"Suma", sum}, {"Vsuma", sum},
                          {"TPoz", "T"}, {"MTerm", "30"}, {"ASuma", paid ? sum : 0.0}, {"Vapsuma", paid ? sum : 0.0},
                          {"APoz", paid ? "A" : ""}});
            if (!paid) continue;
            const QString date = dayOf(j * 3 + 5);
            // The payment takes the number of the entry it pays, so the payment numbers run from
            // 601 to 40,600 and do not start at 1. They stay unique because an entry has at most
            // one payment.
            append(*heads, {{"Mnum", j}, {"Mbud", 1}, {"Mdata", date}, {"Odata", date}, {"Tpkodas", client},
                           {"Tpoz", "T"}, {"Suma", sum}});
            append(*lines, {{"Mnum", j}, {"Mbud", 1}, {"Gkodas", client}, {"FaktNr", j}, {"Faktd", dayOf(j * 3)},
                           {"Mdata", date}, {"Tpoz", "T"}, {"Bsask", "4430"}, {"Suma", sum}, {"SumDokVal", sum}});
        }
        tx.commit();
    }
    appendActs(folder, kClients);
    std::printf("company made in %.1f s: %d clients, %d sales invoices with 3 lines, %d receipts, %d purchase-book "
                "entries, %d payments, %d acts\n",
                clock.nsecsElapsed() / 1e9, kClients, kInvoices, kReceipts, kPurchases, kPayments, kActs);
    return 0;
}

// Parameters shared by the summary runs and, with changes, by the balance totals and the debts by
// services of the second company. The period is given twice, as a text and as two bounds, and the
// two have to agree. documentCurrency keeps its default here, and the currency run sets it
// afterwards.
debts::DebtSummaryParams summaryRun(const QString &data, const QString &work, debts::SummaryReport report) {
    debts::DebtSummaryParams p;
    p.dataFolder = data;
    p.workFolder = work;
    p.bothSides = true;
    p.report = report;
    p.periodText = QStringLiteral("2024.01.01-2024.12.31");
    p.periodFrom = QStringLiteral("2024.01.01");
    p.periodTo = QStringLiteral("2024.12.31");
    return p;
}

// Prepares a new act of client 1 that is not saved and has no lines until the caller runs
// CollectOpenDocuments. Its date, 2025.01.15, lies after every document of the first company. An
// empty debt date leaves SkoluSuderinimas off, which gives the "now" run, while a given date
// switches it on.
debts::SettlementAct clientAct(const QString &data, const QString &debtDate) {
    debts::SettlementAct a(data);
    a.NewAct();
    a.header.Data = a.header.OperData = QStringLiteral("2025.01.15");
    a.header.client = QStringLiteral("1");
    a.header.SkoluSuderinimas = !debtDate.isEmpty();
    a.header.SkoluData = debtDate;
    return a;
}

// The raw reference of a summary: one aggregate per client over every
// confirmed document of both sides up to the period's end, the sales
// invoices with their account lines, the receipts' and payments' lines.
void rawSummary(const QString &d, double reportSeconds) {
    // The clock covers opening the query, preparing it and running it. The outer select is an
    // aggregate without GROUP BY, so it gives exactly one row, and the whole work is done once
    // that row can be read.
    QElapsedTimer clock;
    clock.start();
    const auto t = [&d](const char *name) { return db::Folder::sqlName(d, QString::fromLatin1(name)); };
    db::Query q(d);
    // Sales and payments to suppliers count as plus, receipts and purchases as minus, so one
    // figure per client nets both sides. The numbered parameter ?1 appears in all four parts but
    // is bound once. The join takes every account line of an invoice whatever its Sapoz, so the
    // printed total measures the rows read and is not a debt to compare with the report's.
    q.prepare(QStringLiteral("SELECT count(*), sum(s) FROM (SELECT c, sum(s) AS s FROM ("
                             "SELECT h.TpKodas AS c, l.Suma AS s FROM %1 h JOIN %2 l ON l.FaktNr = h.FaktNr "
                             "WHERE h.TPoz = 'T' AND h.FaktD <= ?1 "
                             "UNION ALL SELECT Gkodas, -Suma FROM %3 WHERE Tpoz = 'T' AND Mdata <= ?1 "
                             "UNION ALL SELECT TpKodas, -Suma FROM %4 WHERE TPoz = 'T' AND FaktD <= ?1 "
                             "UNION ALL SELECT Gkodas, Suma FROM %5 WHERE Tpoz = 'T' AND Mdata <= ?1) GROUP BY c)")
                  .arg(t(ddf::pard1::table_), t(ddf::pard3::table_), t(ddf::ipl2::table_), t(ddf::pirknyg1::table_),
                       t(ddf::mok2::table_)));
    q.bind(1, QStringLiteral("2024.12.31"));
    q.exec();
    const double raw = clock.nsecsElapsed() / 1e9;
    std::printf("  report %.3f s; raw aggregate %.3f s (%lld clients, %.2f); ratio %.1f\n", reportSeconds, raw,
                q.integer(0), q.real(1), raw > 0 ? reportSeconds / raw : 0.0);
    // A raw statement that finds nothing would finish at once and make the ratio meaningless, so
    // the run insists on at least one client before the times are handed on.
    bench::Require(q.integer(0) > 0, "the raw aggregate found no clients");
    bench::PrintTime(reportSeconds);
    bench::PrintRaw(raw);
}

// Times the report alone, from constructing it to the end of build(), and takes the seconds before
// anything is printed. The raw statement runs afterwards in the same process, so it may find file
// pages that the report has already brought into the system's cache.
void summaryRunOf(const QString &d, const QString &w, debts::SummaryReport report) {
    QElapsedTimer clock;
    clock.start();
    debts::DebtSummary s(summaryRun(d, w, report));
    s.build();
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("  %d rows, closing %.2f\n", s.rowCount(), s.grandSums().debitClosing);
    // The limit of 1,000 rows rests on the 2,000 clients of the first company. The second company
    // does not use this function, and its 1,000 clients would call for another limit.
    bench::Require(s.rowCount() > 1000 && s.grandSums().debitClosing > 0, "the summary has no rows or no closing debt");
    rawSummary(d, seconds);
}

// The order of this list is part of its meaning: secondRuns() takes over entries 4 to 8 by their
// position, so a run inserted before them must be matched by new indexes there. Each function gets
// the data folder and a work folder. The trailing true marks a run that writes and is therefore
// given a copy of the company.
const std::vector<bench::ReportRun> kRuns = {
    {"summary by accounts, both sides, base currency, 2024",
     [](const QString &d, const QString &w) { summaryRunOf(d, w, debts::SummaryReport::ByAccounts); }},
    {"summary, totals only",
     [](const QString &d, const QString &w) { summaryRunOf(d, w, debts::SummaryReport::TotalsOnly); }},
    {"open documents of client 1 (20,000 invoices), now",
     [](const QString &d, const QString &) {
         debts::SettlementAct a = clientAct(d, QString());
         a.CollectOpenDocuments();
         std::printf("  %zu rows\n", a.lines.size());
         bench::Require(!a.lines.empty(), "no open documents");
     }},
    {"open documents of client 1 at a debt date",
     [](const QString &d, const QString &) {
         // The same collection as in the run before, but the given date switches SkoluSuderinimas
         // on, so the documents are taken as they stood on 2024.12.31 and not as they stand now.
         debts::SettlementAct a = clientAct(d, QStringLiteral("2024.12.31"));
         a.CollectOpenDocuments();
         std::printf("  %zu rows\n", a.lines.size());
         bench::Require(!a.lines.empty(), "no open documents");
     }},
    {"overdue debts, both sides, twelve 30-day intervals, at 2024.12.31",
     [](const QString &d, const QString &) {
         // The rows of the buyers' and the suppliers' side are added up, and the check applies to
         // the sum only. Twelve intervals of 30 days reach back 360 days from the date.
         size_t rows = 0;
         for (bool buyers : {true, false}) {
             debts::OverdueDebtParams p;
             p.dataFolder = d;
             p.buyers = buyers;
             p.date = QDate(2024, 12, 31);
             p.interval = 30;
             p.intervals = 12;
             debts::OverdueDebts o(p);
             o.build();
             rows += o.rows().size();
         }
         std::printf("  %zu rows\n", rows);
         bench::Require(rows > 0, "no overdue debts");
     }},
    {"creditor debt by expense items, detailed, 2024",
     [](const QString &d, const QString &) {
         debts::CreditorDebtParams p;
         p.dataFolder = d;
         p.periodFrom = QStringLiteral("2024.01.01");
         p.periodTo = QStringLiteral("2024.12.31");
         p.detailed = true;
         debts::CreditorDebts c(p);
         c.build();
         std::printf("  %zu rows\n", c.rows().size());
         bench::Require(!c.rows().empty(), "no creditor debts");
     }},
    {"every act of 2023-2024 into container 52",
     [](const QString &d, const QString &) {
         debts::ActListParams p;
         p.dataFolder = d;
         p.periodFrom = QStringLiteral("2023.01.01");
         p.periodTo = QStringLiteral("2024.12.31");
         // The list is read completely first and then handed to the container as its source. The
         // container gets a pointer to it, so the source is declared first and is destroyed after
         // the container.
         debts::ActListPrintSource source;
         source.dataFolder = d;
         source.rows = debts::ReadActList(p);
         debts::TSuderSarContainer c;
         c.prepare(1, &source);
         std::printf("  %d rows\n", c.rows().count());
         bench::Require(c.rows().count() > 0, "no acts in the container");
     }},
    {"advance covering proposals, both sides",
     [](const QString &d, const QString &) {
         // Proposals are only built here and not written, so this run needs no copy of the
         // company. The first company has no advance payments, so its count is printed without
         // being checked. The second company, which has them, uses the same run.
         int n = 0;
         for (auto side : {payments::SettlementSide::Sales, payments::SettlementSide::Purchases}) {
             payments::AdvanceCovering a(d, side);
             a.BuildProposals();
             n += int(a.proposals().size());
         }
         std::printf("  %d proposals\n", n);
     }},
    {"overpaid documents' proposals, both sides",
     [](const QString &d, const QString &) {
         // Here too the count is only printed: in the first company each paid amount equals the
         // document's sum, so there is nothing overpaid to find. In the second company one sales
         // invoice in fifty is paid 10.00 too much.
         int n = 0;
         for (auto side : {payments::SettlementSide::Sales, payments::SettlementSide::Purchases}) {
             payments::OverpaidCovering o(d, side);
             o.FindOverpaid();
             n += int(o.proposals().size());
         }
         std::printf("  %d proposals\n", n);
     }},
    {"confirmed save of an act covering 500 documents",
     [](const QString &d, const QString &) {
         // Collects everything open for client 1, covers 250 purchases and lets the act spread
         // their total over the sales. The number of sales covered is not set anywhere. Both sides
         // draw their sums from the same range, so it comes out near 250, and the printed figure
         // is the real count.
         debts::SettlementAct a = clientAct(d, QString());
         a.CollectOpenDocuments();
         // 250 purchases whole, the same sum spread over the sales.
         int covered = 0;
         double credit = 0;
         for (size_t i = 0; i < a.lines.size() && covered < 250; ++i)
             if (a.lines[i].Tipas == 1) {
                 // Takes the whole open amount of the line, so each chosen purchase is closed
                 // completely. The sum of these amounts is what the sales side has to match for
                 // the act to balance.
                 a.setCovered(i, false, a.lines[i].KSuma);
                 credit += a.lines[i].KSuma;
                 ++covered;
             }
         // Spreads the purchases' total over the sales lines, so it has to come after the loop
         // above, when credit is complete. The next loop counts how many sales lines received a
         // part of it.
         a.typeTotal(true, credit);
         int sales = 0;
         for (const debts::ActLine &l : a.lines) sales += l.Tipas == 2 && l.hasCovered() ? 1 : 0;
         a.confirm = true;
         // A second clock inside the run: collecting 20,600 open documents and spreading the sum
         // takes its own time, and this one shows the share of SaveAct alone. The confirm flag has
         // to be set before the save for the act to go in as a confirmed one.
         QElapsedTimer clock;
         clock.start();
         a.SaveAct();
         std::printf("  %d documents covered; the save alone %.3f s\n", covered + sales, clock.nsecsElapsed() / 1e9);
         bench::Require(covered == 250 && sales > 0, "the act covers fewer documents");
     },
     true},
};


// The second company: the debt analysis over 2023-2024.
constexpr int k2Clients = 1000, k2Persons = 100;
// The documents made; a tenth (a twentieth of the sales and their payments)
// in the advance bench's self-check (TARVEL_BENCH_SMALL).
int n2Sales = 60000, n2Purchases = 40000, n2Receipts = 50000, n2Payments = 32000, n2SalesAdvances = 5000,
    n2PurchaseAdvances = 3200, n2Reports = 5000;
// Must run before any of these counts is used, and makeSecond calls it first. The sizes hang
// together: advance k belongs to document 4 * k, so four times the advances may not exceed the
// documents. In full size that is 20,000 of 60,000 sales and 12,800 of 40,000 purchases, and in
// small size 2,000 of 3,000 and 1,280 of 2,000.
void sizeSecond() {
    n2Sales = bench::Sized(60000, 3000);
    n2Purchases = bench::Sized(40000, 2000);
    n2Receipts = bench::Sized(50000, 2500);
    n2Payments = bench::Sized(32000, 1600);
    n2SalesAdvances = bench::Sized(5000, 500);
    n2PurchaseAdvances = bench::Sized(3200, 320);
    n2Reports = bench::Sized(5000, 500);
}
// The name of an empty file in the company's root folder. Only its existence matters: main() looks
// for it to choose the list of runs.
const char *const kSecondMarker = "second-company";

// Lays n documents evenly over the two years in the order of their numbers, the last one on
// 2024.12.30. Document 30,000 of 60,000 gives 364 days and so 2023.12.31. Unlike dayOf it does not
// start over, so days added by a caller can lead into 2025 and days taken off into December 2022.
// The 64-bit product keeps a larger n from overflowing.
QDate spread(int i, int n) { return QDate(2023, 1, 1).addDays(int(qint64(i) * 729 / n)); }
QString text(const QDate &d) { return db::dateToText(d); }
// Documents go round the clients by a prime, so that each client has open,
// paid, overpaid documents and advances.
int clientOf(int document) { return 1 + document % 997; }

// Builds the second company: base data, then sales with receipts and advances, then purchases with
// payments, advances and the persons' reports, then the acts and the analysis definition. The
// marker file comes last, so a folder whose making stopped early is not taken for the second
// company. The result is 1 when the definition cannot be saved.
int makeSecond(const QString &root) {
    sizeSecond();
    QDir().mkpath(root);
    core::ScriptedPrompter quiet;
    const QString folder = bench::CreateCompanyInProgramFolder(root, quiet);
    QElapsedTimer clock;
    clock.start();
    // Its own fixed seed. The draws come in one order, one per sales invoice, one per purchase
    // entry and one per expense line, so a change in an earlier loop shifts all the later amounts.
    std::mt19937 random(54);
    std::uniform_int_distribution<int> cents(1000, 99999);
    {
        db::Transaction tx;
        auto clients = table(folder, ddf::Pirktiek::table_);
        // There are 1,000 clients, but clientOf gives only the codes 1 to 997, so the last three
        // have no invoices or payments. The act headers do reach them, as their codes go up to the
        // number of clients.
        for (int c = 1; c <= k2Clients; ++c)
            append(*clients, {{"Tpkodas", c}, {"TPav", QStringLiteral("Klientas %1").arg(c)}, {"Poztp", 1},
                              {"Epastas", QStringLiteral("k%1@imone.lt").arg(c)},
                              {"PTKat", 1 + c % 10}});
        auto persons = table(folder, ddf::asmenys::table_);
        for (int a = 1; a <= k2Persons; ++a)
            append(*persons, {{"Kodas", a}, {"Pava", QStringLiteral("Asmuo %1").arg(a)}});
        auto terms = table(folder, ddf::Mter::table_);
        append(*terms, {{"Kodas", "30"}, {"Tipas", "N"}, {"Dienos", 30}});
        auto methods = table(folder, ddf::mokejim::table_);
        append(*methods, {{"mkod", 1}, {"bsask", "2710"}});
        tx.commit();
    }
    // Sales: every fourth invoice stays open; receipts pay the others (one
    // in fifty 10.00 more than its sum); an advance receipt of 3 days
    // before each of the first 5,000 open invoices, of its sum.
    std::vector<double> sales(n2Sales + 1);
    {
        // Invoices, their account and goods lines, the receipts and the advances form one
        // transaction, so the sales side is there completely or not yet committed.
        db::Transaction tx;
        auto inv = table(folder, ddf::pard1::table_);
        auto lines = table(folder, ddf::pard3::table_);
        auto goods = table(folder, ddf::pard2::table_);
        for (int i = 1; i <= n2Sales; ++i) {
            const double sum = cents(random) / 100.0;
            sales[size_t(i)] = sum;
            const bool paid = i % 4 != 0;
            // One invoice in fifty (1, 51, 101 and so on) is paid 10.00 more than its sum. These
            // numbers are odd, so none of them is one of the open fourths. The comparison with sum
            // below is exact because adding 0.0 changes nothing. An invoice of 100.00 paid 110.00
            // therefore keeps an empty APoz, and only exactly paid ones get "A".
            const double paidSum = paid ? sum + (i % 50 == 1 ? 10.0 : 0.0) : 0.0;
            const QString day = text(spread(i, n2Sales));
            append(*inv, {{"FaktNr", i}, {"FaktD", day}, {"OData", day}, {"TpKodas", clientOf(i)},
                          {"BSask", "2410"}, {"MTerm", "30"}, {"Suma", sum}, {"Vsuma", sum}, {"TPoz", "T"},
                          {"ASuma", paidSum}, {"Vapsuma", paidSum}, {"APoz", paid && paidSum == sum ? "A" : ""}});
            const double vat = std::round(sum * 21 / 121 * 100) / 100;
            append(*lines, {{"FaktNr", i}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", sum}});
            append(*lines, {{"FaktNr", i}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Suma", sum - vat}});
            append(*lines, {{"FaktNr", i}, {"Bsask", "4492"}, {"Sapoz", 2}, {"Suma", vat}});
            // One goods line: the service of the debts by services.
            append(*goods, {{"FaktNr", i}, {"EilNr", 1}, {"PrKodas", 1 + i % 50}, {"PrSuma", sum - vat}});
        }
        auto heads = table(folder, ddf::ipl1::table_);
        auto paying = table(folder, ddf::ipl2::table_);
        // Counts the receipts and gives them their numbers. Afterwards it still holds the last
        // number used, from which the advances go on. In full size the limit of 45,000 equals the
        // number of invoices that are not fourths, so each of them gets its receipt.
        int r = 0;
        for (int i = 1; i <= n2Sales && r < n2Receipts - n2SalesAdvances; ++i) {
            if (i % 4 == 0) continue;
            ++r;
            // Has to repeat the surplus of the invoice loop, or the paid sum in the invoice and
            // the sum of its receipt line would differ.
            const double sum = sales[size_t(i)] + (i % 50 == 1 ? 10.0 : 0.0);
            const int client = clientOf(i);
            // Ten days after the invoice, so invoices dated from 2024.12.22 on are paid in 2025
            // and still count as open at the year's end. This gives the balances at the later
            // dates something to show.
            const QString date = text(spread(i, n2Sales).addDays(10));
            // Every tenth receipt is made by a person. The numbers end in 5, so the codes are 6,
            // 16 and so on up to 96: ten of the hundred persons occur here. The other receipts get
            // no person, which is what the IS NULL and IS NOT NULL conditions of the raw
            // statements look at.
            const QVariant person = r % 10 == 5 ? QVariant(1 + r % k2Persons) : QVariant();
            append(*heads, {{"Mnum", r}, {"Mbud", 1}, {"Mdata", date}, {"Odata", date}, {"Tpkodas", client},
                            {"Tpoz", "T"}, {"Suma", sum}, {"MatAts", person}});
            append(*paying, {{"Mnum", r}, {"Mbud", 1}, {"Gkodas", client}, {"FaktNr", i},
                             {"Faktd", text(spread(i, n2Sales))}, {"Mdata", date}, {"Tpoz", "T"}, {"Bsask", "2410"},
                             {"Suma", sum}, {"SumDokVal", sum}});
        }
        for (int k = 1; k <= n2SalesAdvances; ++k) {
            // Advance k is meant for invoice 4 * k, one of the open fourths, and has the same
            // client and the same sum. Its number continues after the ordinary receipts, so with r
            // at 45,000 the advances take 45,001 to 50,000 and no number occurs twice.
            const int i = 4 * k, m = r + k;
            const QString date = text(spread(i, n2Sales).addDays(-3));
            append(*heads, {{"Mnum", m}, {"Mbud", 1}, {"Mdata", date}, {"Odata", date}, {"Tpkodas", clientOf(i)},
                            {"Tpoz", "T"}, {"Suma", sales[size_t(i)]}, {"Avans", 1}});
            // An advance line names no invoice and is booked to 4410 and not to 2410. Both the
            // header and the line carry Avans 1: the raw statements tell advances by the header,
            // and the missing FaktNr keeps the line out of every join by invoice.
            append(*paying, {{"Mnum", m}, {"Mbud", 1}, {"Gkodas", clientOf(i)}, {"Mdata", date}, {"Tpoz", "T"},
                             {"Bsask", "4410"}, {"Suma", sales[size_t(i)]}, {"SumDokVal", sales[size_t(i)]},
                             {"Avans", 1}});
        }
        tx.commit();
    }
    // Purchases: the book entry with its purchase invoice of 2 lines; every
    // fourth stays open, payments pay the others while they last; an advance
    // payment before each of the first 3,200 open entries.
    std::vector<double> purchases(n2Purchases + 1);
    {
        db::Transaction tx;
        auto book = table(folder, ddf::pirknyg1::table_);
        auto bookLines = table(folder, ddf::pirknyg2::table_);
        auto inv = table(folder, ddf::pirkim1::table_);
        auto invLines = table(folder, ddf::pirkim2::table_);
        auto heads = table(folder, ddf::mok1::table_);
        auto paying = table(folder, ddf::mok2::table_);
        int m = 0;
        for (int j = 1; j <= n2Purchases; ++j) {
            const double sum = cents(random) / 100.0;
            purchases[size_t(j)] = sum;
            const double vat = std::round(sum * 21 / 121 * 100) / 100, net = sum - vat;
            // Splits the net amount 60 to 40 in whole cents and gives the rounding rest to the
            // second part. With a sum of 10.00 the VAT is 1.74 and the net 8.26, so the first part
            // is 4.96 and the second 3.30.
            const double first = std::round(net * 60) / 100, second = net - first;
            const int client = clientOf(j);
            // m is the number of payments made so far. In full size 28,800 ordinary payments are
            // available for 30,000 entries that are not fourths, so they run out after entry
            // 38,400 and the remaining entries stay open too.
            const bool paid = j % 4 != 0 && m < n2Payments - n2PurchaseAdvances;
            const QString day = text(spread(j, n2Purchases));
            const QVariant person = j % 10 == 5 ? QVariant(1 + j % k2Persons) : QVariant();
            append(*book, {{"FaktNr", j}, {"FaktD", day}, {"OData", day}, {"TpKodas", client},
                           {"TFaktNr", QStringLiteral("T%1").arg(j)}, {"BSask", "4430"}, {"Suma", sum},
                           {"PVMSu", vat}, {"Vsuma", sum}, {"TPoz", "T"}, {"MTerm", "30"},
                           {"ASuma", paid ? sum : 0.0}, {"Vapsuma", paid ? sum : 0.0}, {"APoz", paid ? "A" : ""},
                           {"Matats", person}});
            // The purchase invoice has the number of its book entry and points to it through
            // PKnyga. Client, day, sum, VAT and person are the same in both, because some reports
            // read the entry and others the invoice.
            append(*inv, {{"FaktNr", j}, {"FaktD", day}, {"Odata", day}, {"TpKodas", client},
                          {"TFaktNr", QStringLiteral("T%1").arg(j)}, {"Suma", sum}, {"PVMsu", vat}, {"BSask", "4430"},
                          {"TPoz", "T"}, {"PKnyg", "T"}, {"PKnyga", j}, {"Matats", person}});
            int line = 0;
            // Two lines per entry, one for each part of the net amount, written both to the book
            // and to the purchase invoice. The VAT is kept in the headers only, so the lines add
            // up to the net amount. The first pair names its type so that the second can be given
            // in plain braces.
            for (const auto &[account, amount] : {std::pair<const char *, double>{"6110", first}, {"6120", second}}) {
                ++line;
                // The two lines of an entry get neighbouring items out of 20, the last followed by
                // the first again. Entry 1 gets S3 and S4, and entry 18 gets S20 and S1. The PSDF
                // definition and the budget definition below list the same codes S1 to S20.
                const QString item = QStringLiteral("S%1").arg(1 + (j + line) % 20);
                const int project = 1 + j % 30, department = 1 + j % 10;
                append(*bookLines, {{"Faktnr", j}, {"Bsask", account}, {"Sapoz", 1}, {"Odata", day},
                                    {"Pkodas", department}, {"Projekt", project}, {"Istraipsnis", item},
                                    {"Suma", amount}, {"Otipas", "t"}});
                append(*invLines, {{"FaktNr", j}, {"EilNr", line}, {"PrKodas", 0}, {"FaktD", day}, {"TPoz", "T"},
                                   {"PrSuma", amount}, {"Pkodas", department}, {"Projekt", project},
                                   {"Istraipsnis", item}, {"bsask", account}});
            }
            if (!paid) continue;
            ++m;
            const QString date = text(spread(j, n2Purchases).addDays(5));
            // Chosen by the payment's number and not by the entry's, so the person who pays need
            // not be the one on the entry. An entry without a person can be paid by one, and the
            // other way round.
            const QVariant payer = m % 10 == 5 ? QVariant(1 + m % k2Persons) : QVariant();
            append(*heads, {{"Mnum", m}, {"Mbud", 1}, {"Mdata", date}, {"Odata", date}, {"Tpkodas", client},
                            {"Tpoz", "T"}, {"Suma", sum}, {"MatAts", payer}});
            append(*paying, {{"Mnum", m}, {"Mbud", 1}, {"Gkodas", client}, {"FaktNr", j}, {"Faktd", day},
                             {"Mdata", date}, {"Tpoz", "T"}, {"Bsask", "4430"}, {"Suma", sum}, {"SumDokVal", sum},
                             {"Istraipsnis", QStringLiteral("S%1").arg(1 + j % 20)}});
        }
        for (int k = 1; k <= n2PurchaseAdvances; ++k) {
            // The numbers go on after the ordinary payments, as on the sales side. The entry 4 * k
            // is an open one, and the advance takes its client and its whole sum, dated three days
            // earlier.
            const int j = 4 * k, n = m + k;
            const QString date = text(spread(j, n2Purchases).addDays(-3));
            append(*heads, {{"Mnum", n}, {"Mbud", 1}, {"Mdata", date}, {"Odata", date},
                            {"Tpkodas", clientOf(j)}, {"Tpoz", "T"}, {"Suma", purchases[size_t(j)]},
                            {"Avans", 1}});
            append(*paying, {{"Mnum", n}, {"Mbud", 1}, {"Gkodas", clientOf(j)}, {"Mdata", date},
                             {"Tpoz", "T"}, {"Bsask", "4431"}, {"Suma", purchases[size_t(j)]},
                             {"SumDokVal", purchases[size_t(j)]}, {"Avans", 1}});
        }
        // The persons' advance reports.
        auto reports = table(folder, ddf::AvansAp1::table_);
        auto expenses = table(folder, ddf::AvansAp2::table_);
        // The reports rise in date with their number and the first four fifths are approved, so
        // the unapproved ones are the latest. The raw statement of the persons' summary reads the
        // approved ones only. Each report draws four amounts, one for each expense line.
        for (int n = 1; n <= n2Reports; ++n) {
            append(*reports, {{"Nr", n}, {"DataIki", text(spread(n, n2Reports))}, {"matats", 1 + n % k2Persons},
                              {"bsask", "2450"}, {"patvirt", n <= n2Reports * 4 / 5}});
            for (int e = 1; e <= 4; ++e)
                append(*expenses, {{"Nr", n}, {"IslKodas", QStringLiteral("I%1").arg(e)}, {"Bsask", "6110"},
                                   {"Suma", cents(random) / 100.0}, {"Projekt", 1 + n % 30}, {"Pkodas", 1 + e}});
        }
        tx.commit();
    }
    appendActs(folder, k2Clients);
    // Six columns: balances at the starts of 2024, of its second half and
    // of 2025, the payments of each half of 2024, the balance of 2024's invoices.
    debts::AnalysisDefinition def;
    // analysisRun asks for the definition by this code. The six columns are also written out as
    // fixed dates in rawAnalysis, so a column changed here needs the same change there for the two
    // to do comparable work.
    def.Kodas = 1;
    def.Pavadinimas = QStringLiteral("Šešios skiltys");
    // The dates from and to limit the invoices counted, and left out they are null dates, so all
    // invoices count. The raw reference takes documents and payments before the day given, so
    // 2024.01.01 means the state at the end of 2023.
    const auto balance = [](const char *name, QDate at, QDate from = {}, QDate to = {}) {
        debts::AnalysisColumn c;
        c.Pavadinimas = QString::fromUtf8(name);
        c.Tipas = debts::AnalysisBalance;
        c.LikucioData = at;
        c.FakturosNuo = from;
        c.FakturosIki = to;
        return c;
    };
    const auto paidIn = [](const char *name, QDate from, QDate to) {
        debts::AnalysisColumn c;
        c.Pavadinimas = QString::fromUtf8(name);
        c.Tipas = debts::AnalysisPayments;
        c.MokejimaiNuo = from;
        c.MokejimaiIki = to;
        return c;
    };
    def.columns = {balance("2024 pradžia", QDate(2024, 1, 1)), balance("2024.07.01", QDate(2024, 7, 1)),
                   balance("2025 pradžia", QDate(2025, 1, 1)),
                   paidIn("Mokėta I pusm.", QDate(2024, 1, 1), QDate(2024, 6, 30)),
                   paidIn("Mokėta II pusm.", QDate(2024, 7, 1), QDate(2024, 12, 31)),
                   balance("2024 faktūros", QDate(2025, 1, 1), QDate(2024, 1, 1), QDate(2024, 12, 31))};
    // The columns are numbered from 1 in the order of the list above, which makes that order the
    // order of the report.
    for (int i = 0; i < def.columns.size(); ++i) def.columns[i].EilNr = i + 1;
    const debts::AnalysisSaveResult saved = debts::SaveAnalysisDefinition(folder, def);
    // Ends before the marker is written. Without the definition the analysis runs have nothing to
    // work from, so the folder must not count as a finished second company.
    if (!saved.saved) {
        std::fprintf(stderr, "definition not saved: %s\n", qPrintable(saved.message));
        return 1;
    }
    QFile marker(QDir(root).filePath(QString::fromLatin1(kSecondMarker)));
    marker.open(QIODevice::WriteOnly);
    std::printf("company made in %.1f s: %d clients, %d sales invoices, %d purchase-book entries with purchase "
                "invoices, %d receipts, %d payments, %d advance reports, %d acts\n",
                clock.nsecsElapsed() / 1e9, k2Clients, n2Sales, n2Purchases, n2Receipts, n2Payments, n2Reports,
                kActs);
    return 0;
}

// Runs a raw statement to its end; its seconds.
double rawRead(const QString &folder, const QString &sql, qint64 *rows = nullptr) {
    // Opens a query of its own, reads every row and throws the values away. The time therefore
    // includes opening, preparing and stepping through the whole result. An empty result leaves
    // the loop at once with 0 rows, and the caller may pass a pointer to learn the count.
    QElapsedTimer clock;
    clock.start();
    db::Query q(folder);
    q.prepare(sql);
    qint64 n = 0;
    for (q.exec(); !q.eof(); q.next()) ++n;
    if (rows) *rows = n;
    return clock.nsecsElapsed() / 1e9;
}

// Gives both times once for the reader and once through the bench functions. A raw time of 0 would
// divide by zero, so the ratio is then shown as 0.0. A report of 1.2 s beside raw statements of
// 0.4 s shows 3.0.
void printRatio(double report, double raw) {
    std::printf("  report %.3f s; raw statements %.3f s; ratio %.1f\n", report, raw, raw > 0 ? report / raw : 0.0);
    bench::PrintTime(report);
    bench::PrintRaw(raw);
}

// The raw reference of an analysis side: the six columns of every client in
// SQL, the payments per invoice first, then the advances per client.
double rawAnalysis(const QString &d, bool sales) {
    const db::SqlTable i(d, QString::fromLatin1(sales ? ddf::pard1::table_ : ddf::pirknyg1::table_), QStringLiteral("i"));
    const db::SqlTable c(d, QString::fromLatin1(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable l(d, QString::fromLatin1(sales ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("l"));
    const db::SqlTable h(d, QString::fromLatin1(sales ? ddf::ipl1::table_ : ddf::mok1::table_), QStringLiteral("h"));
    // The conditions on the header stand in the join and not in WHERE, so an invoice without
    // payments stays in with paid sums of 0. IS NOT 1 also accepts an empty Avans, which is what
    // ordinary receipts have, where <> 1 would lose them. Grouping by invoice takes i.Suma once,
    // however many payment lines there are.
    const QString perInvoice =
        QStringLiteral("SELECT i.TpKodas AS k, i.FaktD AS fd, i.Suma AS s, "
                       "sum(CASE WHEN h.Mdata < '2024.01.01' THEN l.Suma ELSE 0 END) AS pa, "
                       "sum(CASE WHEN h.Mdata < '2024.07.01' THEN l.Suma ELSE 0 END) AS pb, "
                       "sum(CASE WHEN h.Mdata < '2025.01.01' THEN l.Suma ELSE 0 END) AS pc, "
                       "sum(CASE WHEN h.Mdata BETWEEN '2024.01.01' AND '2024.06.30' THEN l.Suma ELSE 0 END) AS pd, "
                       "sum(CASE WHEN h.Mdata BETWEEN '2024.07.01' AND '2024.12.31' THEN l.Suma ELSE 0 END) AS pe "
                       "FROM %1 JOIN %2 ON %3 LEFT JOIN %4 ON %5 LEFT JOIN %6 ON %7 AND h.Tpoz = 'T' "
                       "AND h.Avans IS NOT 1 WHERE i.TPoz = 'T' GROUP BY i.FaktNr")
            .arg(i.from(), c.from(), c.where(QStringLiteral("Tpkodas"), QStringLiteral("="), i.field(QStringLiteral("TpKodas"))),
                 l.from(), l.where(QStringLiteral("FaktNr"), QStringLiteral("="), i.field(QStringLiteral("FaktNr"))),
                 h.from(), h.where(QStringLiteral("Mnum"), QStringLiteral("="), l.field(QStringLiteral("Mnum"))));
    // Turns the invoices into the six columns per client. An invoice of 100.00 dated 2023.12.30
    // and paid on 2024.01.09 counts 100.00 in the first column, 0 in the second and third and
    // 100.00 in the payments of the first half-year. The last column skips it, since it takes only
    // invoices of 2024.
    const QString clients =
        QStringLiteral("SELECT k, sum(CASE WHEN fd < '2024.01.01' THEN s - pa ELSE 0 END), "
                       "sum(CASE WHEN fd < '2024.07.01' THEN s - pb ELSE 0 END), "
                       "sum(CASE WHEN fd < '2025.01.01' THEN s - pc ELSE 0 END), sum(pd), sum(pe), "
                       "sum(CASE WHEN fd BETWEEN '2024.01.01' AND '2024.12.31' THEN s - pc ELSE 0 END) "
                       "FROM (%1) GROUP BY k ORDER BY k")
            .arg(perInvoice);
    // Advance lines name no invoice, so the statement above cannot see them and they are summed
    // per client from the headers. Only the three balance dates apply to them here.
    const QString advances =
        QStringLiteral("SELECT h.Tpkodas, sum(CASE WHEN h.Mdata < '2024.01.01' THEN l.Suma ELSE 0 END), "
                       "sum(CASE WHEN h.Mdata < '2024.07.01' THEN l.Suma ELSE 0 END), "
                       "sum(CASE WHEN h.Mdata < '2025.01.01' THEN l.Suma ELSE 0 END) "
                       "FROM %1 JOIN %2 ON %3 WHERE h.Avans = 1 AND h.Tpoz = 'T' GROUP BY h.Tpkodas")
            .arg(h.from(), l.from(), l.where(QStringLiteral("Mnum"), QStringLiteral("="), h.field(QStringLiteral("Mnum"))));
    return rawRead(d, clients) + rawRead(d, advances);
}

// Runs the analysis for the sales and then the purchases side and adds up the times. The clock is
// started anew for each side and read before the raw statements begin, so these do not count
// towards the report. The definition code must be the one saved by makeSecond.
void analysisRun(const QString &d, bool detailed) {
    size_t rows = 0;
    double report = 0, raw = 0;
    for (bool sales : {true, false}) {
        QElapsedTimer clock;
        clock.start();
        debts::DebtAnalysisParams p;
        p.dataFolder = d;
        p.sales = sales;
        p.detailed = detailed;
        p.grouping = QStringLiteral("Klientas");
        p.definitionCode = 1;
        debts::DebtAnalysis a(p);
        a.run();
        rows += a.rows().size();
        report += clock.nsecsElapsed() / 1e9;
        raw += rawAnalysis(d, sales);
    }
    std::printf("  %zu rows\n", rows);
    printRatio(report, raw);
}

// The raw reference of the overdue debts: each side's open amounts per
// client at the date, the paid lines summed per document first.
double rawOverdue(const QString &d) {
    // The payments are summed per document before the join, so that each document's sum is counted
    // once. With 100.00 paid by lines of 40.00 and 30.00 this gives 30.00, while a direct join
    // would count the 100.00 twice and give 130.00. Documents without payments get 0 from
    // coalesce, and advance lines, having no invoice number, match none.
    double seconds = 0;
    for (bool sales : {true, false}) {
        const db::SqlTable i(d, QString::fromLatin1(sales ? ddf::pard1::table_ : ddf::pirknyg1::table_), QStringLiteral("i"));
        const db::SqlTable l(d, QString::fromLatin1(sales ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("l"));
        seconds += rawRead(
            d, QStringLiteral("SELECT i.TpKodas, sum(i.Suma - coalesce(p.s, 0)) FROM %1 LEFT JOIN (SELECT l.FaktNr AS f, "
                              "sum(l.Suma) AS s FROM %2 WHERE l.Tpoz = 'T' AND l.Mdata <= '2024.12.31' GROUP BY "
                              "l.FaktNr) p ON p.f = i.FaktNr WHERE i.TPoz = 'T' AND i.FaktD <= '2024.12.31' "
                              "GROUP BY i.TpKodas")
                   .arg(i.from(), l.from()));
    }
    return seconds;
}

// The raw reference of the creditor debt: the entries' lines and the
// payments' lines up to the end, summed per item and client.
double rawCreditor(const QString &d) {
    // Two separate reads whose times are added, the entries by their lines' items and the payments
    // by the item on their own line. They are not netted against each other, as only the work of
    // reading and grouping is wanted. Advance payments have no item and form a group without one.
    const db::SqlTable h(d, QString::fromLatin1(ddf::pirknyg1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, QString::fromLatin1(ddf::pirknyg2::table_), QStringLiteral("l"));
    const db::SqlTable t(d, QString::fromLatin1(ddf::mok2::table_), QStringLiteral("t"));
    return rawRead(d, QStringLiteral("SELECT l.Istraipsnis, h.TpKodas, sum(l.Suma) FROM %1 JOIN %2 ON %3 WHERE "
                                     "h.TPoz = 'T' AND h.FaktD <= '2024.12.31' GROUP BY 1, 2")
                          .arg(h.from(), l.from(),
                               l.where(QStringLiteral("Faktnr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))))) +
           rawRead(d, QStringLiteral("SELECT t.Istraipsnis, t.Gkodas, sum(t.Suma) FROM %1 WHERE t.Tpoz = 'T' AND "
                                     "t.Mdata <= '2024.12.31' GROUP BY 1, 2")
                          .arg(t.from()));
}

// The raw reference of the write: per proposal the invoice's and the
// advance's paid amounts raised, the link and the two account lines
// inserted, by prepared statements in one transaction, rolled back.
double rawCoveringWrite(const QString &d, const QList<payments::AdvanceProposal> &proposals) {
    QElapsedTimer clock;
    clock.start();
    db::Query invoice(d), advance(d), link(d), line(d);
    // The names once the queries hold the folder.
    const db::SqlTable i(d, QString::fromLatin1(ddf::pard1::table_), QStringLiteral("i"));
    const db::SqlTable h(d, QString::fromLatin1(ddf::ipl1::table_), QStringLiteral("h"));
    const QString links = db::Folder::sqlName(d, QString::fromLatin1(ddf::pard5::table_));
    const QString lines = db::Folder::sqlName(d, QString::fromLatin1(ddf::pard3::table_));
    // The writes are real while the clock runs and are undone at the end. The caller measures the
    // program's own write on the same company right after this, and it has to find the invoices
    // and advances still uncovered.
    db::Transaction tx;
    // SQLite computes all the right-hand sides from the row's old values, so the CASE works with
    // the paid sum before the raise. On 100.00 with nothing paid, an advance of 100.00 leaves 0
    // and sets "A", while 60.00 leaves 40.00 and keeps the mark. The key's part after the last dot
    // is used, because this UPDATE has no alias to qualify it.
    invoice.prepare(QStringLiteral("UPDATE %1 SET ASuma = coalesce(ASuma, 0) + ?1, Vapsuma = coalesce(Vapsuma, 0) + ?1, "
                                   "AvSuma = coalesce(AvSuma, 0) + ?1, APoz = CASE WHEN Suma - coalesce(ASuma, 0) - ?1 "
                                   "<= 0.009 THEN 'A' ELSE APoz END WHERE %2")
                        .arg(i.sqlName(), i.key(QStringLiteral("FaktNr")).section(QLatin1Char('.'), -1) + QStringLiteral(" = ?2")));
    advance.prepare(QStringLiteral("UPDATE %1 SET ASuma = coalesce(ASuma, 0) + ?1, AVsuma = coalesce(AVsuma, 0) + ?1 "
                                   "WHERE %2")
                        .arg(h.sqlName(), h.key(QStringLiteral("Mnum")).section(QLatin1Char('.'), -1) + QStringLiteral(" = ?2")));
    // One amount, ?3, fills all three sum columns, so the link is written as if the document and
    // the payment had the same currency. The project is a plain 0.
    link.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, MokNr, Projekt, Suma, Vsuma, SumMokVal) VALUES (?1, ?2, 0, ?3, ?3, ?3)")
                     .arg(links));
    line.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, Bsask, Sapoz, Pkodas, FaktD, Suma, Otipas) VALUES (?1, ?2, ?3, 0, "
                                "'2024.01.01', ?4, 'a')")
                     .arg(lines));
    // The four statements are prepared once and only bound anew for each proposal. That makes five
    // executions per proposal: invoice, advance, link and two account lines.
    for (const payments::AdvanceProposal &p : proposals) {
        invoice.bindReal(1, p.Suma);
        invoice.bindInteger(2, p.FaktNr);
        invoice.exec();
        advance.bindReal(1, p.Suma);
        advance.bindInteger(2, p.MokNr);
        advance.exec();
        link.bindInteger(1, p.FaktNr);
        link.bindInteger(2, p.MokNr);
        link.bindReal(3, p.Suma);
        link.exec();
        // The pair of account lines takes the payment's account on side 1 and the invoice's
        // account on side 2 with the same amount, so the two sides of the covering are equal.
        for (const auto &[account, side] : {std::pair<QString, int>{p.MokSask, 1}, {p.FaktSask, 2}}) {
            line.bindInteger(1, p.FaktNr);
            line.bindText(2, account);
            line.bindInteger(3, side);
            line.bindReal(4, p.Suma);
            line.exec();
        }
    }
    // Undoing the writes still falls within the measured time, in place of the commit that a real
    // write would end with.
    tx.rollback();
    return clock.nsecsElapsed() / 1e9;
}

// The raw references of the journals, the forecast and the summaries: one
// aggregate over the rows each report reads.
double rawPurchaseItems(const QString &d) {
    // There is no lower date, so the entries of 2023 are read as well as those of 2024. The
    // positions in GROUP BY 1, 2 refer to the selected columns, client and item, and have to
    // follow them if the list changes.
    const db::SqlTable h(d, QString::fromLatin1(ddf::pirknyg1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, QString::fromLatin1(ddf::pirknyg2::table_), QStringLiteral("l"));
    return rawRead(d, QStringLiteral("SELECT h.TpKodas, l.Istraipsnis, sum(l.Suma) FROM %1 JOIN %2 ON l.Faktnr = h.FaktNr "
                                     "WHERE h.TPoz = 'T' AND h.FaktD <= '2024.12.31' GROUP BY 1, 2")
                          .arg(h.from(), l.from()));
}

// Reads either the receipts or the payments of 2024, depending on the flag. The dates are compared
// as text, which gives the right order because year, month and day stand in this order with fixed
// widths. Grouping by client and document number keeps one row per document.
double rawSettlingLines(const QString &d, bool receipts) {
    const db::SqlTable h(d, QString::fromLatin1(receipts ? ddf::ipl1::table_ : ddf::mok1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, QString::fromLatin1(receipts ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("l"));
    return rawRead(d, QStringLiteral("SELECT h.Tpkodas, h.Mnum, sum(l.Suma) FROM %1 JOIN %2 ON l.Mnum = h.Mnum WHERE "
                                     "h.Tpoz = 'T' AND h.Mdata >= '2024.01.01' AND h.Mdata <= '2024.12.31' GROUP BY 1, 2")
                          .arg(h.from(), l.from()));
}

// Shared by the forecast run and the reminder run, so both work on the same invoices until the end
// of 2024. The reminder run only switches numberChoice on in addition.
debts::PaymentForecastParams forecastRun(const QString &d) {
    debts::PaymentForecastParams p;
    p.dataFolder = d;
    p.mode = 1;
    p.untilDate = QStringLiteral("2024.12.31");
    p.grouping = QStringLiteral("Klientas");
    return p;
}

// The limit of 0.009 keeps out remainders below a cent, which can be left when amounts are
// subtracted as floating-point numbers. Overpaid invoices have a negative rest and fall out as
// well.
double rawForecast(const QString &d) {
    const db::SqlTable h(d, QString::fromLatin1(ddf::pard1::table_), QStringLiteral("h"));
    return rawRead(d, QStringLiteral("SELECT h.TpKodas, count(*), sum(h.Suma - coalesce(h.ASuma, 0)) FROM %1 WHERE "
                                     "h.TPoz = 'T' AND h.FaktD <= '2024.12.31' AND h.Suma - coalesce(h.ASuma, 0) > 0.009 "
                                     "GROUP BY 1")
                          .arg(h.from()));
}

// Adds up four reads, one for each place where a person occurs: the headers of payments, the
// headers of receipts, the purchase invoices and the lines of the approved advance reports. The
// column is spelled MatAts, Matats and matats in different tables, which does not matter to
// SQLite, as it ignores the case of column names.
double rawPersons(const QString &d) {
    double t = 0;
    for (const char *table : {ddf::mok1::table_, ddf::ipl1::table_}) {
        const db::SqlTable h(d, QString::fromLatin1(table), QStringLiteral("h"));
        t += rawRead(d, QStringLiteral("SELECT h.MatAts, sum(h.Suma) FROM %1 WHERE h.MatAts IS NOT NULL AND h.Tpoz = 'T' "
                                       "AND h.Mdata <= '2024.12.31' GROUP BY 1")
                            .arg(h.from()));
    }
    const db::SqlTable p(d, QString::fromLatin1(ddf::pirkim1::table_), QStringLiteral("h"));
    t += rawRead(d, QStringLiteral("SELECT h.Matats, sum(h.Suma) FROM %1 WHERE h.Matats IS NOT NULL AND h.TPoz = 'T' AND "
                                   "h.FaktD <= '2024.12.31' GROUP BY 1")
                        .arg(p.from()));
    const db::SqlTable a(d, QString::fromLatin1(ddf::AvansAp1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, QString::fromLatin1(ddf::AvansAp2::table_), QStringLiteral("l"));
    t += rawRead(d, QStringLiteral("SELECT h.matats, l.Bsask, sum(l.Suma) FROM %1 JOIN %2 ON l.Nr = h.Nr WHERE h.patvirt = 1 "
                                   "AND h.DataIki <= '2024.12.31' GROUP BY 1, 2")
                        .arg(a.from(), l.from()));
    return t;
}

// Four reads in the same five groups: the purchase entries, the sales and then the payments and
// the receipts through one loop. Entries and invoices made by a person are left out here. The
// first statement takes the department from the entry's header, the others from the lines.
double rawDimensions(const QString &d) {
    const db::SqlTable h(d, QString::fromLatin1(ddf::pirknyg1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, QString::fromLatin1(ddf::pirknyg2::table_), QStringLiteral("l"));
    double t = rawRead(d, QStringLiteral("SELECT h.TpKodas, h.PKodas, l.Projekt, l.Objekt, l.Istraipsnis, "
                                         "sum(l.Suma), sum(h.PVMSu) FROM %1 JOIN %2 ON l.Faktnr = h.FaktNr WHERE "
                                         "h.TPoz = 'T' AND h.Matats IS NULL AND h.OData <= '2024.12.31' "
                                         "GROUP BY 1, 2, 3, 4, 5")
                              .arg(h.from(), l.from()));
    const db::SqlTable s(d, QString::fromLatin1(ddf::pard1::table_), QStringLiteral("h"));
    const db::SqlTable sl(d, QString::fromLatin1(ddf::pard3::table_), QStringLiteral("l"));
    t += rawRead(d, QStringLiteral("SELECT h.TpKodas, l.Pkodas, l.Projekt, l.Objekt, l.Istraipsnis, sum(l.Suma) FROM %1 "
                                   "JOIN %2 ON l.FaktNr = h.FaktNr WHERE h.TPoz = 'T' AND h.MatAts IS NULL AND "
                                   "h.FaktD <= '2024.12.31' AND l.Sapoz <> 2 GROUP BY 1, 2, 3, 4, 5")
                        .arg(s.from(), sl.from()));
    for (const auto &[head, lines] : {std::pair{ddf::mok1::table_, ddf::mok2::table_}, {ddf::ipl1::table_, ddf::ipl2::table_}}) {
        const db::SqlTable mh(d, QString::fromLatin1(head), QStringLiteral("h"));
        const db::SqlTable ml(d, QString::fromLatin1(lines), QStringLiteral("l"));
        t += rawRead(d, QStringLiteral("SELECT h.Tpkodas, l.Pkodas, l.Projekt, l.Objekt, l.Istraipsnis, sum(l.Suma) FROM "
                                       "%1 JOIN %2 ON l.Mnum = h.Mnum WHERE h.Tpoz = 'T' AND h.Tpkodas IS NOT NULL AND "
                                       "h.Mdata <= '2024.12.31' GROUP BY 1, 2, 3, 4, 5")
                            .arg(mh.from(), ml.from()));
    }
    return t;
}

// The PSDF definition of the company: its 20 expense items and the one
// payment method in column 1; made once.
void fillPsdfDefinition(const QString &d) {
    // The 23 rows are the 20 items, the supplier account, the payment method and the debt account.
    // Whoever adds a row must raise this number, or the table is emptied and filled again on every
    // call. The table opened for the count is a temporary and is closed before emptyTable runs. A
    // table with any other count is replaced as a whole.
    if (table(d, ddf::PSDFapyskap::table_)->recordCount() == 23) return;
    db::Folder::emptyTable(d, QString::fromLatin1(ddf::PSDFapyskap::table_));
    auto t = table(d, ddf::PSDFapyskap::table_);
    int nr = 0;
    for (int item = 1; item <= 20; ++item)
        append(*t, {{"Nr", ++nr}, {"Pozymis", 1}, {"Kodas", QStringLiteral("S%1").arg(item)},
                    {"Turinys", QStringLiteral("Straipsnis %1").arg(item)}, {"StulpNr", QString::number(item)}});
    append(*t, {{"Nr", ++nr}, {"Pozymis", 1}, {"Kodas", "4430"}, {"Turinys", "Tiekėjai"}, {"StulpNr", "21"}});
    append(*t, {{"Nr", ++nr}, {"Pozymis", 2}, {"Kodas", "1"}, {"StulpNr", "1"}});
    // The debt account's whole code is its item.
    append(*t, {{"Nr", ++nr}, {"Pozymis", 3}, {"Kodas", "1"}, {"StulpNr", "4"}});
}

// The rows the PSDF report reads: the purchase-book lines by item up to the
// year's end, the payments and set-offs of them by item and method, the
// advance payments by client.
double rawPsdf(const QString &d) {
    // Three reads are added up: the entries' lines per item, the payments' lines per item and
    // method, and the advance payments per client. The first two have no lower date, so the
    // documents of 2023 are read too, and only the end of 2024 limits them.
    const db::SqlTable h(d, QString::fromLatin1(ddf::pirknyg1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, QString::fromLatin1(ddf::pirknyg2::table_), QStringLiteral("l"));
    const db::SqlTable mh(d, QString::fromLatin1(ddf::mok1::table_), QStringLiteral("mh"));
    const db::SqlTable ml(d, QString::fromLatin1(ddf::mok2::table_), QStringLiteral("ml"));
    double t = rawRead(d, QStringLiteral("SELECT l.Istraipsnis, sum(l.Suma), sum(h.PVMSu) FROM %1 JOIN %2 ON l.Faktnr = "
                                         "h.FaktNr WHERE h.TPoz = 'T' AND h.FaktD <= '2024.12.31' GROUP BY 1")
                              .arg(h.from(), l.from()));
    t += rawRead(d, QStringLiteral("SELECT ml.Istraipsnis, mh.Mbud, sum(ml.Suma) FROM %1 JOIN %2 ON ml.Mnum = mh.Mnum "
                                   "WHERE mh.Tpoz = 'T' AND mh.Mdata <= '2024.12.31' GROUP BY 1, 2")
                        .arg(mh.from(), ml.from()));
    t += rawRead(d, QStringLiteral("SELECT mh.Tpkodas, sum(mh.Suma) FROM %1 WHERE mh.Avans = 1 AND mh.Mdata <= "
                                   "'2024.12.31' GROUP BY 1")
                        .arg(mh.from()));
    return t;
}

// Puts together the runs of the second company anew on each call. It starts with the analysis,
// takes five runs from the first company's list and adds those that need data only this company
// has, such as persons, items and goods lines. The runs ending in true change tables in the data
// folder and depend on getting a copy.
std::vector<bench::ReportRun> secondRuns() {
    std::vector<bench::ReportRun> runs = {
        {"debt analysis, 6 columns, all clients, both sides, short",
         [](const QString &d, const QString &) { analysisRun(d, false); }},
        {"debt analysis, 6 columns, all clients, both sides, detailed",
         [](const QString &d, const QString &) { analysisRun(d, true); }},
    };
    // The overdue and creditor debts with their raw statements beside; the
    // act list and both proposals as in the first company.
    for (size_t k = 4; k <= 8; ++k) {
        // Entries 4 to 8 of kRuns are the overdue debts, the creditor debt, the act list and the
        // two kinds of proposals. The entry is copied, so changing its function here leaves the
        // first company's list as it is.
        bench::ReportRun r = kRuns[k];
        if (k == 4 || k == 5) {
            // The original function is copied before r.run is replaced, and the new function holds
            // that copy. It runs the unchanged bench, reads the clock when that has returned, its
            // printing and checking included, and only then starts the raw statements.
            const auto run = r.run;
            const bool overdue = k == 4;
            r.run = [run, overdue](const QString &d, const QString &w) {
                QElapsedTimer clock;
                clock.start();
                run(d, w);
                const double report = clock.nsecsElapsed() / 1e9;
                printRatio(report, overdue ? rawOverdue(d) : rawCreditor(d));
            };
        }
        runs.push_back(r);
    }
    // The periodic summary's reports over 2024.
    for (bool currency : {false, true})
        runs.push_back({currency ? "client balance totals, both sides, document currency, 2024"
                                 : "client balance totals, both sides, base currency, 2024",
                        [currency](const QString &d, const QString &w) {
                            // Starts from the summary's parameters and changes only the currency.
                            // Both variants are set beside the same raw aggregate, which sums the
                            // base amounts either way.
                            debts::DebtSummaryParams p = summaryRun(d, w, debts::SummaryReport::ByAccounts);
                            p.documentCurrency = currency;
                            QElapsedTimer clock;
                            clock.start();
                            debts::ClientBalanceTotals t(p);
                            t.FillReport();
                            std::printf("  %zu rows\n", t.rows().size());
                            rawSummary(d, clock.nsecsElapsed() / 1e9);
                        }});
    runs.push_back({"buyer debts by services, 2024", [](const QString &d, const QString &w) {
                        QElapsedTimer clock;
                        clock.start();
                        debts::DebtsByServices s(summaryRun(d, w, debts::SummaryReport::ByServices));
                        s.FillReport();
                        std::printf("  %zu rows\n", s.rows().size());
                        rawSummary(d, clock.nsecsElapsed() / 1e9);
                    }});
    // The journals, the forecast, the persons' and the dimension summaries of
    // 2024 with raw aggregates of the rows they read beside.
    runs.push_back({"invoice payments by expense items, 2024", [](const QString &d, const QString &) {
                        // The raw side adds two reads: the purchase entries by item up to the
                        // year's end and the payments of 2024.
                        debts::InvoicePaymentsParams p;
                        p.dataFolder = d;
                        p.periodText = QStringLiteral("2024.01.01-2024.12.31");
                        p.dateFrom = QStringLiteral("2024.01.01");
                        p.dateTo = QStringLiteral("2024.12.31");
                        QElapsedTimer clock;
                        clock.start();
                        debts::InvoicePaymentsByItems r(p);
                        r.FillReport();
                        std::printf("  %zu rows\n", r.result().rows.size());
                        printRatio(clock.nsecsElapsed() / 1e9, rawPurchaseItems(d) + rawSettlingLines(d, false));
                    }});
    runs.push_back({"payment journal, receipts, detailed, by client, 2024", [](const QString &d, const QString &) {
                        debts::PaymentJournalParams p;
                        p.dataFolder = d;
                        p.mode = 1;
                        p.form = 1;
                        p.grouping = QStringLiteral("Klientas");
                        p.periodText = QStringLiteral("2024.01.01-2024.12.31");
                        p.dateFrom = QStringLiteral("2024.01.01");
                        p.dateTo = QStringLiteral("2024.12.31");
                        QElapsedTimer clock;
                        clock.start();
                        const debts::PaymentJournalResult r = debts::BuildPaymentJournal(p);
                        std::printf("  %zu rows\n", r.rows.size());
                        printRatio(clock.nsecsElapsed() / 1e9, rawSettlingLines(d, true));
                    }});
    runs.push_back({"journal by groups, three levels, cash mode 3, 2024", [](const QString &d, const QString &) {
                        // The levels are the first three names of the program's own list, so
                        // another order of that list would change what is measured. The names are
                        // printed for this reason. Mode 3 is set beside the raw reads of both
                        // receipts and payments.
                        debts::GroupJournalParams p;
                        p.dataFolder = d;
                        p.mode = 3;
                        p.levels = debts::groupJournalFields().mid(0, 3);
                        p.periodText = QStringLiteral("2024.01.01-2024.12.31");
                        p.dateFrom = QStringLiteral("2024.01.01");
                        p.dateTo = QStringLiteral("2024.12.31");
                        QElapsedTimer clock;
                        clock.start();
                        const debts::PaymentJournalResult r = debts::BuildPaymentJournalByGroups(p);
                        std::printf("  levels %s; %zu rows\n", qPrintable(p.levels.join(u',')), r.rows.size());
                        printRatio(clock.nsecsElapsed() / 1e9, rawSettlingLines(d, true) + rawSettlingLines(d, false));
                    }});
    runs.push_back({"receipts forecast by client, until 2024.12.31", [](const QString &d, const QString &) {
                        QElapsedTimer clock;
                        clock.start();
                        const debts::PaymentForecastResult r = debts::BuildPaymentForecast(forecastRun(d));
                        std::printf("  %zu rows, %d invoices\n", r.rows.size(), r.count);
                        printRatio(clock.nsecsElapsed() / 1e9, rawForecast(d));
                    }});
    runs.push_back({"accountable persons summary, by accounts, 2024", [](const QString &d, const QString &) {
                        debts::PersonsSummaryParams p;
                        p.dataFolder = d;
                        p.periodText = QStringLiteral("2024.01.01-2024.12.31");
                        p.periodFrom = QStringLiteral("2024.01.01");
                        p.periodTo = QStringLiteral("2024.12.31");
                        p.layout = 0;
                        QElapsedTimer clock;
                        clock.start();
                        debts::AccountablePersonsSummary s(p);
                        s.FillReport();
                        std::printf("  %zu rows\n", s.rows().size());
                        printRatio(clock.nsecsElapsed() / 1e9, rawPersons(d));
                    }});
    runs.push_back({"client summary by departments, projects and objects, with common sums, 2024",
                    [](const QString &d, const QString &) {
                        debts::DimensionSummaryParams p;
                        p.dataFolder = d;
                        p.periodText = QStringLiteral("2024.01.01-2024.12.31");
                        p.periodFrom = QStringLiteral("2024.01.01");
                        p.periodTo = QStringLiteral("2024.12.31");
                        p.layout = 1;
                        QElapsedTimer clock;
                        clock.start();
                        debts::DimensionSummary s(p);
                        s.FillReport();
                        std::printf("  %zu rows, %zu common; debit %.2f credit %.2f\n", s.rows().size(),
                                    s.commonRows().size(), s.totals().debit, s.totals().credit);
                        printRatio(clock.nsecsElapsed() / 1e9, rawDimensions(d));
                    }});
    runs.push_back({"reminder files of all debtors (forecast by client, short)", [](const QString &d, const QString &w) {
                        QElapsedTimer clock;
                        clock.start();
                        // The letters are made in three steps: the forecast finds the open
                        // invoices, PlanReminders turns its rows into letters and sets aside those
                        // without an address, and WriteReminderFiles writes them into the work
                        // folder. The company itself is not written to. An empty folder name means
                        // the writing failed, and the error text is printed in its place.
                        debts::PaymentForecastParams p = forecastRun(d);
                        p.numberChoice = true;
                        const debts::PaymentForecastResult r = debts::BuildPaymentForecast(p);
                        const debts::ReminderPlan plan = debts::PlanReminders(r);
                        debts::ReminderTexts texts;
                        texts.subject = QStringLiteral("Skolos");
                        QString error;
                        const QString folder = debts::WriteReminderFiles(plan, texts, w, &error);
                        std::printf("  %zu letters, %lld without an address, folder %s\n", plan.letters.size(),
                                    qint64(plan.withoutAddress.size()), qPrintable(folder.isEmpty() ? error : folder));
                        printRatio(clock.nsecsElapsed() / 1e9, rawForecast(d));
                    }});
    runs.push_back({"write of the sales side's advance proposals (no ledger operations)",
                    [](const QString &d, const QString &) {
                        payments::AdvanceCovering a(d, payments::SettlementSide::Sales);
                        a.BuildProposals();
                        // The list is taken by value before the write, so it still holds the
                        // proposals for the printed count. The raw write comes first and is rolled
                        // back, so Uzrasyti() works on the state for which the proposals were
                        // built.
                        const QList<payments::AdvanceProposal> proposals = a.proposals();
                        const double raw = rawCoveringWrite(d, proposals);
                        QElapsedTimer clock;
                        clock.start();
                        const payments::AdvanceWriteResult r = a.Uzrasyti();
                        std::printf("  %lld proposals, %d written, %lld skipped\n", qint64(proposals.size()),
                                    r.written, qint64(r.skipped.size()));
                        printRatio(clock.nsecsElapsed() / 1e9, raw);
                    },
                    true});
    for (bool byItems : {true, false})
    runs.push_back({byItems ? "PSDF report by expense items, 2024" : "PSDF report by debt accounts, 2024",
                    [byItems](const QString &d, const QString &) {
                        // Fills the definition before the clock starts, so the making of its 23
                        // rows is not measured. Both variants of the report need it, and as each
                        // may start from a fresh copy, each calls it.
                        fillPsdfDefinition(d);
                        budget::PsdfParams p;
                        p.dataFolder = d;
                        p.from = QStringLiteral("2024.01.01");
                        p.to = QStringLiteral("2024.12.31");
                        p.byItems = byItems;
                        QElapsedTimer clock;
                        clock.start();
                        const budget::PsdfResult r = budget::BuildPsdfReport(p);
                        // The last row holds the report's totals, so there must be at least one
                        // row. The reference points into r and is valid as long as r is. Amounts
                        // can be empty, and an empty one is printed as 0.
                        const auto &total = r.rows.back().amounts;
                        std::printf("  %zu rows; invoices %.2f, paid %.2f, column 1 %.2f\n", r.rows.size(),
                                    total[budget::FakturuSuma].value_or(0), total[budget::MokejimuSuma].value_or(0),
                                    total[budget::MokejimuSuma1].value_or(0));
                        printRatio(clock.nsecsElapsed() / 1e9, rawPsdf(d));
                    },
                    true});  // the definition goes into a copy: the company stays as made
    runs.push_back({"budget accumulation, creditor debts of 2024.12 by expense items",
                    [](const QString &d, const QString &) {
                        // A definition of one line per expense item (its column 4), the items in the
                        // chart where the column's ranges are looked up.
                        tax::DefinitionStore(tax::DefinitionFamily::UserReports).ensureLineTable(u'1');
                        {
                            // The chart entries, the definition lines and the departments are all
                            // committed before the accumulation starts, and the clock is started
                            // after that, so this preparation is not part of the time.
                            db::Transaction tx;
                            auto chart = table(d, ddf::SASK::table_);
                            tax::DefinitionLines lines(tax::DefinitionFamily::UserReports, u'1');
                            for (int item = 1; item <= 20; ++item) {
                                const QString code = QStringLiteral("S%1").arg(item);
                                append(*chart, {{"BSASK", code}, {"SAPAV", code}, {"SATIP", 4}});
                                tax::DefinitionLine l;
                                l.Numeris = item;
                                l.Tipas = QStringLiteral("1");
                                // The item number is padded to two digits, so item 5 gives 2205
                                // and item 20 gives 2220. All the codes have the same length and
                                // sort in the order of the items.
                                l.Kodas = QStringLiteral("22%1").arg(item, 2, 10, QLatin1Char('0'));
                                // Index 3 is the fourth column, counted from 0. For item 5 its
                                // formula is suma(S5), which is why the code S5 was put into the
                                // chart just above.
                                l.Saskait[3] = QStringLiteral("suma(%1)").arg(code);
                                lines.save(l, std::nullopt);
                            }
                            // The company keeps departments on the purchase lines only; the summary
                            // takes an invoice's from its header and a payment's from its line.
                            const db::SqlTable h(d, QString::fromLatin1(ddf::pirknyg1::table_), QStringLiteral("h"));
                            const db::SqlTable m(d, QString::fromLatin1(ddf::mok2::table_), QStringLiteral("m"));
                            db::Query q(d);
                            // In SQL the remainder is taken before the addition, so entry 37 gets
                            // department 8. This is the formula makeSecond used for the entry's
                            // lines, so header and lines name the same department. The alias is
                            // cut off the field names, because the UPDATE names the table without
                            // one.
                            q.exec(QStringLiteral("UPDATE %1 SET %2 = 1 + %3 % 10")
                                       .arg(db::Folder::sqlName(d, QString::fromLatin1(ddf::pirknyg1::table_)),
                                            h.field(QStringLiteral("PKodas")).section(u'.', -1),
                                            h.field(QStringLiteral("FaktNr")).section(u'.', -1)));
                            // A payment takes the department of the entry it pays, through the
                            // invoice number on its line. Advance lines have no invoice number, so
                            // coalesce falls back to the payment's own number and they get a
                            // department too.
                            q.exec(QStringLiteral("UPDATE %1 SET %2 = 1 + coalesce(%3, %4) % 10")
                                       .arg(db::Folder::sqlName(d, QString::fromLatin1(ddf::mok2::table_)),
                                            m.field(QStringLiteral("Pkodas")).section(u'.', -1),
                                            m.field(QStringLiteral("FaktNr")).section(u'.', -1),
                                            m.field(QStringLiteral("Mnum")).section(u'.', -1)));
                            tx.commit();
                        }
                        budget::BudgetSettings settings;
                        settings.definitions = {QStringLiteral("Atask1")};
                        settings.creditorAccount = QStringLiteral("4430");
                        core::Answers yes;
                        // Whatever the accumulation asks is answered with yes, so the run never
                        // waits for a person.
                        yes.ask = [](const core::Ask &) { return core::Answer::Yes; };
                        QElapsedTimer clock;
                        clock.start();
                        budget::BudgetAccumulation a(d, settings);
                        const auto r = a.Accumulate(budget::AccumulationMode::Creditors,
                                                    *budget::MonthOf(QStringLiteral("2024.12")), yes, nullptr,
                                                    budget::ClientSummaryCreditorTotals(d));
                        // The seconds are fixed here, because the summary is worked out once more
                        // below just to count its rows, and that second pass must not be counted
                        // as part of the accumulation.
                        const double seconds = clock.nsecsElapsed() / 1e9;
                        const auto totals = budget::ClientSummaryCreditorTotals(d)(
                            QStringLiteral("2024.12.01"), QStringLiteral("2024.12.31"), settings.creditorAccount, nullptr);
                        qint64 kept = 0;
                        // The result may be empty, and then an empty vector takes its place. The
                        // conditional gives a temporary vector, which the range-based for keeps
                        // alive for the whole loop. Counted are the rows with both a department
                        // and an item that is not blank.
                        for (const budget::CreditorTotals &t : totals ? *totals : std::vector<budget::CreditorTotals>{})
                            kept += t.Padalinys != 0 && !t.IStraipsnis.trimmed().isEmpty();
                        std::printf("  the summary gives %zu rows, %lld with a department and an item\n",
                                    totals ? totals->size() : size_t(0), kept);
                        qint64 rows = 0;
                        // Used only to count the rows of the table that the accumulation fills.
                        // The time that rawRead returns is dropped.
                        rawRead(d, QStringLiteral("SELECT * FROM %1")
                                       .arg(db::SqlTable(d, QStringLiteral("BiudzetSamata.db"), QStringLiteral("b")).from()),
                                &rows);
                        std::printf("  %s; %lld rows written\n",
                                    r == budget::BudgetAccumulation::Result::Done ? "done" : "not done", rows);
                        printRatio(seconds, rawDimensions(d));
                    },
                    true});
    runs.push_back({"budget institution's general ledger, 2024, five settlement accounts",
                    [](const QString &d, const QString &w) {
                        // Client accounts 2410, 4410, 4430, 4431 and the persons' 2450; no
                        // other account of the chart is one.
                        {
                            db::Transaction tx;
                            db::Query q(d);
                            const db::SqlTable s(d, QString::fromLatin1(ddf::SASK::table_), QStringLiteral("s"));
                            const QString name = db::Folder::sqlName(d, QString::fromLatin1(ddf::SASK::table_));
                            const QString type = s.field(QStringLiteral("SATIP")).section(u'.', -1);
                            const QString code = s.field(QStringLiteral("BSASK")).section(u'.', -1);
                            // First takes types 6 and 7 away from all the accounts that have them,
                            // then the loop gives them to the five accounts below. The order
                            // matters, since done afterwards this would undo the loop. A chart
                            // that comes with settlement accounts of its own would otherwise add
                            // them to the run.
                            q.exec(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %2 IN (6, 7)").arg(name, type));
                            auto chart = table(d, ddf::SASK::table_);
                            for (const auto &[account, t] : {std::pair{"2410", 6}, {"4410", 6}, {"4430", 6},
                                                             {"4431", 6}, {"2450", 7}}) {
                                q.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(name, type, code));
                                q.bind(1, t);
                                q.bind(2, QString::fromLatin1(account));
                                // The update reports how many rows it changed. None means the
                                // chart has no such account yet, so it is added with the type it
                                // needs. Accounts already there keep their names and only change
                                // type.
                                if (q.exec() == 0)
                                    append(*chart, {{"BSASK", account}, {"SAPAV", account}, {"SATIP", t}});
                            }
                            tx.commit();
                        }
                        budget::SettlementSplitParams split;
                        split.dataFolder = d;
                        split.workFolder = w;
                        split.dateFrom = QStringLiteral("2024.01.01");
                        split.dateTo = QStringLiteral("2024.12.31");
                        budget::BudgetLedgerParams p;
                        p.dataFolder = d;
                        p.dateFrom = split.dateFrom;
                        p.dateTo = split.dateTo;
                        // A text that sorts after the digits and after the capital letters of the
                        // item codes, so this upper bound leaves no account of the company out.
                        p.codeTo = QStringLiteral("zzzzzzzzzzz");
                        QElapsedTimer clock;
                        clock.start();
                        QString message;
                        // The summaries by settlement account are written first and the ledger is
                        // computed after them, on the same clock. splitSeconds is therefore the
                        // share of the first step, and seconds covers both. When the split does
                        // not succeed, its message is printed where "written" would stand.
                        const bool written = budget::SplitSettlementBalances(split, nullptr, &message);
                        const double splitSeconds = clock.nsecsElapsed() / 1e9;
                        const budget::BudgetLedgerResult r = budget::ComputeBudgetLedger(p);
                        const double seconds = clock.nsecsElapsed() / 1e9;
                        const budget::BudgetLedgerRow &t = r.rows.back();
                        std::printf("  summaries %s in %.3f s; %zu rows; closing %.2f debit, %.2f credit\n",
                                    written ? "written" : qPrintable(message), splitSeconds, r.rows.size(), t.LikGDeb,
                                    t.LikGKre);
                        // The settlement accounts cover clients as well as accountable persons, so
                        // the raw reads of both summaries together make the reference.
                        printRatio(seconds, rawDimensions(d) + rawPersons(d));
                    },
                    true});
    return runs;
}

}  // namespace

// "second" after the folder makes and runs the second company; the folder
// remembers it, so the runs of each process find their own company.
int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    // "median" runs each run in processes of its own: the folder tells the company.
    if (argc > 2 && std::strcmp(argv[2], "median") == 0) {
        // With "median" in the second place there is no room for the word "second", so only the
        // marker file can tell which company the folder holds. A folder without the marker is
        // treated as the first company.
        const bool second =
            QFile::exists(QDir(QString::fromLocal8Bit(argv[1])).filePath(QString::fromLatin1(kSecondMarker)));
        return second ? bench::MedianCommand(argc, argv, secondRuns()) : bench::MedianCommand(argc, argv, kRuns);
    }
    std::vector<char *> args(argv, argv + argc);
    bool second = argc > 2 && std::strcmp(argv[2], "second") == 0;
    // Takes the word out, so that the common bench code sees the same form for both companies:
    // "folder second time" becomes "folder time". The vector holds copies of the argv pointers, so
    // the original array stays as it was.
    if (second) args.erase(args.begin() + 2);
    // The marker counts even when the word is missing. Once made, the folder can be used without
    // "second", and it cannot be run with the first company's list by mistake.
    if (argc > 1 && QFile::exists(QDir(QString::fromLocal8Bit(argv[1])).filePath(QString::fromLatin1(kSecondMarker))))
        second = true;
    // The two companies differ only in the list of runs and the function that makes the data, and
    // everything else is left to the common bench code. Here the shortened argument list is
    // passed, while the first company passes argv unchanged.
    if (second) return bench::ReportBenchMain(int(args.size()), args.data(), secondRuns(), makeSecond);
    return bench::ReportBenchMain(argc, argv, kRuns, make);
}
