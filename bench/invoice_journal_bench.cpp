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
#include "bench/bench_database.h"
#include "bench/report_bench_main.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "reports/trade/group_journal.h"
#include "reports/trade/invoice_journal.h"
#include "reports/trade/journal_output.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <random>

namespace {

constexpr int kClients = 2000, kProjects = 50, kDepartments = 10;
constexpr int kSales = 100000, kLinesPerSale = 3, kPurchases = 50000;

QString ijb(const QString &folder, const char *table) { return db::Folder::sqlName(folder, QString::fromLatin1(table)); }

struct Generator {
    QString folder;
    std::mt19937 random{38};
    int pick(int n) { return 1 + int(random() % n); }
    QString date() {
        static const QDate start(2024, 1, 1);
        return db::dateToText(start.addDays(int(random() % 366)));
    }
};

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
    m.exec(QStringLiteral("DELETE FROM %1").arg(ijb(g.folder, ddf::Mter::table_)));
    m.exec(QStringLiteral("INSERT INTO %1 (Kodas, Pavad, Tipas) VALUES ('N', 'Įprastas', 'N'), ('G', 'Grąžinimas', 'G')")
               .arg(ijb(g.folder, ddf::Mter::table_)));
    db::Query v(g.folder);
    v.exec(QStringLiteral("DELETE FROM %1").arg(ijb(g.folder, ddf::pvm::table_)));
    v.exec(QStringLiteral("INSERT INTO %1 (PVMKod, PVMPr1, PVMPr2) VALUES (1, 21, 21)").arg(ijb(g.folder, ddf::pvm::table_)));
    db::Query a(g.folder);
    for (const char *account : {"2410", "4492", "5000", "6001", "6002", "2441", "4430"})
        a.exec(QStringLiteral("INSERT OR IGNORE INTO %1 (BSASK, SAPAV) VALUES ('%2', 'Sąskaita %2')")
                   .arg(ijb(g.folder, ddf::SASK::table_), QLatin1String(account)));
    tx.commit();
}

void makeSales(Generator &g) {
    db::Transaction tx;
    db::Query h(g.folder), l(g.folder), a(g.folder);
    h.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, KData, TpKodas, TPav, MTerm, Suma, PVMSu, ASuma, TPoz, "
                             "PKodas, DokumentoNr, BSask) VALUES (:n, :d, :d, :c, :p, :t, :s, :v, :a, :z, :k, :r, '2410')")
                  .arg(ijb(g.folder, ddf::pard1::table_)));
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, FaktD, PrSuma, PVM, PVMsuma, Projekt, TPoz) "
                             "VALUES (:n, :e, :g, :d, :s, 1, :v, :j, 'T')")
                  .arg(ijb(g.folder, ddf::pard2::table_)));
    a.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, Bsask, Sapoz, FaktD, Suma, Otipas, Projekt) "
                             "VALUES (:n, :b, :s, :d, :m, :o, :j)")
                  .arg(ijb(g.folder, ddf::pard3::table_)));
    for (int n = 1; n <= kSales; ++n) {
        const QString date = g.date();
        const int client = g.pick(kClients);
        double net = 0;
        double lineNet[kLinesPerSale];
        int project[kLinesPerSale];
        for (int e = 0; e < kLinesPerSale; ++e) {
            lineNet[e] = 10.0 + int(g.random() % 2000) * 0.5;
            project[e] = g.pick(kProjects);
            net += lineNet[e];
        }
        const double vat = std::round(net * 21) / 100;
        h.bind(QStringLiteral("n"), n);
        h.bind(QStringLiteral("d"), date);
        h.bind(QStringLiteral("c"), client);
        h.bind(QStringLiteral("p"), QStringLiteral("Klientas %1").arg(client));
        h.bind(QStringLiteral("t"), n % 20 == 0 ? QStringLiteral("G") : QStringLiteral("N"));
        h.bind(QStringLiteral("s"), net + vat);
        h.bind(QStringLiteral("v"), vat);
        h.bind(QStringLiteral("a"), n % 3 == 0 ? net + vat : 0.0);
        h.bind(QStringLiteral("z"), n % 33 == 0 ? QVariant() : QVariant(QStringLiteral("T")));
        h.bind(QStringLiteral("k"), g.pick(kDepartments));
        h.bind(QStringLiteral("r"), QStringLiteral("SF%1").arg(n, 6, 10, QLatin1Char('0')));
        h.exec();
        for (int e = 0; e < kLinesPerSale; ++e) {
            l.bind(QStringLiteral("n"), n);
            l.bind(QStringLiteral("e"), e + 1);
            l.bind(QStringLiteral("g"), e + 1);
            l.bind(QStringLiteral("d"), date);
            l.bind(QStringLiteral("s"), lineNet[e]);
            l.bind(QStringLiteral("v"), std::round(lineNet[e] * 21) / 100);
            l.bind(QStringLiteral("j"), project[e]);
            l.exec();
        }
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
            a.bind(QStringLiteral("o"), x.otipas ? QVariant(QString::fromLatin1(x.otipas)) : QVariant());
            a.bind(QStringLiteral("j"), x.otipas ? QVariant(project[0]) : QVariant());
            a.exec();
        }
    }
    tx.commit();
}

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
    for (int n = 1; n <= kPurchases; ++n) {
        const QString date = g.date();
        const int supplier = g.pick(kClients);
        const double a1 = 20.0 + int(g.random() % 1000), a2 = 5.0 + int(g.random() % 300);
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
            b.bind(QStringLiteral("j"), QString::number(project));
            b.exec();
        }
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

int make(const QString &root) {
    QDir().mkpath(root);
    core::ScriptedPrompter quiet;
    Generator g;
    g.folder = bench::CreateCompanyInProgramFolder(root, quiet);
    QElapsedTimer clock;
    clock.start();
    makeReferenceData(g);
    makeSales(g);
    makePurchases(g);
    std::printf("company made in %.1f s: %d clients, %d sales invoices with %d lines each in pard2 and pard3, "
                "%d purchase-book documents\n",
                clock.nsecsElapsed() / 1e9, kClients, kSales, kLinesPerSale, kPurchases);
    return 0;
}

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

using Run = bench::ReportRun;

const Run kRuns[] = {
    {"sales journal, short form, no grouping (goal 2 s)",
     [](const QString &d, const QString &) { report(trade::BuildJournal(journal(d, 1, 0, ""))); }},
    {"sales journal, short form, by Klientas (goal 2 s)",
     [](const QString &d, const QString &) { report(trade::BuildJournal(journal(d, 1, 0, "Klientas"))); }},
    {"sales journal, detailed form (goal 10 s)",
     [](const QString &d, const QString &) { report(trade::BuildJournal(journal(d, 1, 1, ""))); }},
    {"purchase journal by Projektas+Istraipsnis (goal 5 s)",
     [](const QString &d, const QString &) { report(trade::BuildJournal(journal(d, 2, 0, "Projektas+Istraipsnis"))); }},
    {"sales journal by groups, client then project (goal 5 s)",
     [](const QString &d, const QString &) {
         trade::GroupJournalParams p;
         p.dataFolder = d;
         p.periodText = QStringLiteral("2024.01.01-2024.12.31");
         p.dateFrom = QStringLiteral("2024.01.01");
         p.dateTo = QStringLiteral("2024.12.31");
         p.fields = {QStringLiteral("klientas"), QStringLiteral("projekt")};
         report(trade::BuildGroupJournal(p));
     }},
    {"workbook of the short sales journal (goal 5 s; the journal built first, not timed)",
     [](const QString &d, const QString &) {
         const trade::JournalResult r = trade::BuildJournal(journal(d, 1, 0, ""));
         QElapsedTimer clock;
         clock.start();
         const QString file = trade::ExportJournalToExcel(r);
         std::printf("  workbook %s written in %.2f s\n", qPrintable(QFileInfo(file).fileName()),
                     clock.nsecsElapsed() / 1e9);
     }},
};

}  // namespace

int main(int argc, char **argv) {
    return bench::ReportBenchMain(argc, argv, std::vector<bench::ReportRun>(std::begin(kRuns), std::end(kRuns)), make, [] {
        // The workbook is saved into the data folder, not opened.
        core::companySettings().XLS_AUTOSAVE = 1;
    });
}
