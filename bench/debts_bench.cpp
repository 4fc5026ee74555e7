// Client debt summary and settlement acts over a large company:
//   bench_debts_bench <folder> [make | time | mem <run>]
// "make" generates (fixed seed) a company in the folder: 2,000 clients,
// 200,000 confirmed sales invoices over 2023-2024 with 3 account lines each
// (20,000 of them open ones of client 1), 150,000 receipts paying invoices,
// 50,000 purchase-book entries (600 of client 1) and 40,000 payments of
// them. The runs: the summary by accounts, both sides, base currency, for
// 2024; the totals-only layout; the open documents of client 1 now and at a
// debt date; the confirmed save of an act covering 500 documents. Each run's
// peak memory in a process of its own (getrusage); without a command: make
// when missing, then every run. The act is saved into a copy of the company,
// so every run finds the same open documents.
#include "bench_database.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "report_bench_main.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "debts/acts/settlement_act.h"
#include "debts/summary/debt_summary.h"
#include "platform/ini/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>

namespace {

constexpr int kClients = 2000, kInvoices = 200000, kOpenOfClient1 = 20000, kReceipts = 150000;
constexpr int kPurchases = 50000, kPurchasesOfClient1 = 600, kPayments = 40000;

void append(db::Table &t, std::initializer_list<std::pair<const char *, QVariant>> v) {
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : v) t.field(QString::fromLatin1(name)).setValue(value);
    row.post();
}

std::unique_ptr<db::Table> table(const QString &folder, const char *name) {
    auto t = std::make_unique<db::Table>(folder, QString::fromLatin1(name));
    t->open();
    return t;
}

QString dayOf(int i) { return db::dateToText(QDate(2023, 1, 1).addDays(i % 730)); }

int make(const QString &root) {
    QDir().mkpath(root);
    core::ScriptedPrompter quiet;
    const QString folder = bench::CreateCompanyInProgramFolder(root, quiet);
    QElapsedTimer clock;
    clock.start();
    std::mt19937 random(36);
    std::uniform_int_distribution<int> cents(1000, 99999);
    {
        db::Transaction tx;
        auto clients = table(folder, ddf::Pirktiek::table_);
        for (int c = 1; c <= kClients; ++c)
            append(*clients, {{"Tpkodas", c}, {"TPav", QStringLiteral("Klientas %1").arg(c)}, {"Poztp", 1}});
        auto terms = table(folder, ddf::Mter::table_);
        append(*terms, {{"Kodas", "30"}, {"Tipas", "N"}, {"Dienos", 30}});
        auto methods = table(folder, ddf::mokejim::table_);
        append(*methods, {{"mkod", 1}, {"bsask", "2710"}});
        tx.commit();
    }
    std::vector<double> sums(kInvoices + 1);
    for (int from = 1; from <= kInvoices; from += 20000) {
        db::Transaction tx;
        auto inv = table(folder, ddf::pard1::table_);
        auto lines = table(folder, ddf::pard3::table_);
        for (int i = from; i < from + 20000 && i <= kInvoices; ++i) {
            const double sum = cents(random) / 100.0;
            sums[size_t(i)] = sum;
            const int client = i <= kOpenOfClient1 ? 1 : 2 + i % (kClients - 1);
            const bool paid = i > kOpenOfClient1 && i <= kOpenOfClient1 + kReceipts;
            append(*inv, {{"FaktNr", i}, {"FaktD", dayOf(i)}, {"OData", dayOf(i)}, {"TpKodas", client}, {"BSask", "2410"},
                         {"MTerm", "30"}, {"Suma", sum}, {"Vsuma", sum}, {"TPoz", "T"}, {"ASuma", paid ? sum : 0.0},
                         {"Vapsuma", paid ? sum : 0.0}, {"APoz", paid ? "A" : ""}});
            const double vat = std::round(sum * 21 / 121 * 100) / 100;
            append(*lines, {{"FaktNr", i}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", sum}});
            append(*lines, {{"FaktNr", i}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Suma", sum - vat}});
            append(*lines, {{"FaktNr", i}, {"Bsask", "4492"}, {"Sapoz", 2}, {"Suma", vat}});
        }
        tx.commit();
    }
    for (int from = 1; from <= kReceipts; from += 25000) {
        db::Transaction tx;
        auto heads = table(folder, ddf::ipl1::table_);
        auto lines = table(folder, ddf::ipl2::table_);
        for (int r = from; r < from + 25000 && r <= kReceipts; ++r) {
            const int i = kOpenOfClient1 + r;
            const int client = 2 + i % (kClients - 1);
            const QString date = dayOf(i + 10);
            append(*heads, {{"Mnum", r}, {"Mbud", 1}, {"Mdata", date}, {"Odata", date}, {"Tpkodas", client},
                           {"Tpoz", "T"}, {"Suma", sums[size_t(i)]}});
            append(*lines, {{"Mnum", r}, {"Mbud", 1}, {"Gkodas", client}, {"FaktNr", i}, {"Faktd", dayOf(i)},
                           {"Mdata", date}, {"Tpoz", "T"}, {"Bsask", "2410"}, {"Suma", sums[size_t(i)]},
                           {"SumDokVal", sums[size_t(i)]}});
        }
        tx.commit();
    }
    {
        db::Transaction tx;
        auto book = table(folder, ddf::pirknyg1::table_);
        auto heads = table(folder, ddf::mok1::table_);
        auto lines = table(folder, ddf::mok2::table_);
        for (int j = 1; j <= kPurchases; ++j) {
            const double sum = cents(random) / 100.0;
            const int client = j <= kPurchasesOfClient1 ? 1 : 2 + j % (kClients - 1);
            const bool paid = j > kPurchasesOfClient1 && j <= kPurchasesOfClient1 + kPayments;
            append(*book, {{"FaktNr", j}, {"FaktD", dayOf(j * 3)}, {"OData", dayOf(j * 3)}, {"TpKodas", client},
                          {"TFaktNr", QStringLiteral("T%1").arg(j)}, {"BSask", "4430"}, {"Suma", sum}, {"Vsuma", sum},
                          {"TPoz", "T"}, {"MTerm", "30"}, {"ASuma", paid ? sum : 0.0}, {"Vapsuma", paid ? sum : 0.0},
                          {"APoz", paid ? "A" : ""}});
            if (!paid) continue;
            const QString date = dayOf(j * 3 + 5);
            append(*heads, {{"Mnum", j}, {"Mbud", 1}, {"Mdata", date}, {"Odata", date}, {"Tpkodas", client},
                           {"Tpoz", "T"}, {"Suma", sum}});
            append(*lines, {{"Mnum", j}, {"Mbud", 1}, {"Gkodas", client}, {"FaktNr", j}, {"Faktd", dayOf(j * 3)},
                           {"Mdata", date}, {"Tpoz", "T"}, {"Bsask", "4430"}, {"Suma", sum}, {"SumDokVal", sum}});
        }
        tx.commit();
    }
    std::printf("company made in %.1f s: %d clients, %d sales invoices with 3 lines, %d receipts, %d purchase-book "
                "entries, %d payments\n",
                clock.nsecsElapsed() / 1e9, kClients, kInvoices, kReceipts, kPurchases, kPayments);
    return 0;
}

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
    QElapsedTimer clock;
    clock.start();
    const auto t = [&d](const char *name) { return db::Folder::sqlName(d, QString::fromLatin1(name)); };
    db::Query q(d);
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
}

void summaryRunOf(const QString &d, const QString &w, debts::SummaryReport report) {
    QElapsedTimer clock;
    clock.start();
    debts::DebtSummary s(summaryRun(d, w, report));
    s.build();
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("  %d rows, closing %.2f\n", s.rowCount(), s.grandSums().debitClosing);
    rawSummary(d, seconds);
}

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
     }},
    {"open documents of client 1 at a debt date",
     [](const QString &d, const QString &) {
         debts::SettlementAct a = clientAct(d, QStringLiteral("2024.12.31"));
         a.CollectOpenDocuments();
         std::printf("  %zu rows\n", a.lines.size());
     }},
    {"confirmed save of an act covering 500 documents",
     [](const QString &d, const QString &) {
         debts::SettlementAct a = clientAct(d, QString());
         a.CollectOpenDocuments();
         // 250 purchases whole, the same sum spread over the sales.
         int covered = 0;
         double credit = 0;
         for (size_t i = 0; i < a.lines.size() && covered < 250; ++i)
             if (a.lines[i].Tipas == 1) {
                 a.setCovered(i, false, a.lines[i].KSuma);
                 credit += a.lines[i].KSuma;
                 ++covered;
             }
         a.typeTotal(true, credit);
         int sales = 0;
         for (const debts::ActLine &l : a.lines) sales += l.Tipas == 2 && l.hasCovered() ? 1 : 0;
         a.confirm = true;
         QElapsedTimer clock;
         clock.start();
         a.SaveAct();
         std::printf("  %d documents covered; the save alone %.3f s\n", covered + sales, clock.nsecsElapsed() / 1e9);
     },
     true},
};

}  // namespace

int main(int argc, char **argv) { return bench::ReportBenchMain(argc, argv, kRuns, make); }
