// The VAT declaration, the VAT invoice register FR0672, the financial
// indicators and a template fill over a year of documents:
//   bench_tax_forms_bench <folder> [make | time | mem <run>]
// "make" generates (fixed seed) a company in the folder: 2,000 clients, one
// year (2024) of 100,000 sales invoices with 300,000 lines, 50,000 purchase
// invoices with 150,000 lines and 5,000 additional costs, the 1,000,000-line
// ledger book, a 40-line declaration and a 100-line indicator definition.
// "time" runs the computations the windows call; "mem <run>" one of them in
// this process and prints its peak memory (getrusage). Without a command:
// make when missing, then each run in a process of its own. Each run checks
// its figures against raw SQLite aggregates of the same rows (a declaration
// line, the register's invoices and their file, an indicator's turnovers);
// "check": the self-check (report_bench_main.h).
#include "core/big_buffer.h"
#include "bench/bench_company.h"
#include "bench/ledger_book.h"
#include "bench/report_bench_main.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"
#include "tax/forms/invoice_form_xml.h"
#include "tax/forms/vat_register.h"
#include "tax/indicators/indicator_computation.h"
#include "tax/indicators/indicator_outputs.h"
#include "tax/vat/declaration.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {

// The totals follow from these: 100,000 invoices of 3 lines give the 300,000 sales lines. kCosts
// is not scaled by bench::Sized, so with the self-check's 1,000 purchase invoices the test n <=
// kCosts in makePurchases holds for each of them and 1,000 costs are written instead of 5,000.
constexpr int kClients = 2000, kSalesLinesPer = 3, kPurchaseLinesPer = 3, kCosts = 5000;
// The self-check's company: 2,000 sales and 1,000 purchase invoices, 20,000 ledger lines.
int salesCount() { return bench::Sized(100000, 2000); }
int purchaseCount() { return bench::Sized(50000, 1000); }

// A table name cannot be a bound parameter in SQLite, so the folder's name for it is built here
// and pasted into the statement with arg().
QString tfb(const QString &folder, const char *table) { return db::Folder::sqlName(folder, QString::fromLatin1(table)); }

// The made-up accounts of the ledger book (bench/ledger_book.h).
QString account(int a) { return QString::number(1000 + a * 17); }

// Empties the four code tables before filling them, so the rows below are the only ones there and
// no code clashes with an existing row. The other makers and the raw queries use these codes:
// terms '30' and 'GR', VAT codes 1 to 4, clients 1 to 2,000.
void makeReferenceData(const QString &f, std::mt19937 &random) {
    db::Transaction tx;
    db::Query q(f);
    for (const char *t : {ddf::Mter::table_, ddf::pvm::table_, ddf::Pirktiek::table_, ddf::SASK::table_})
        q.exec(QStringLiteral("DELETE FROM %1").arg(tfb(f, t)));
    q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Tipas) VALUES ('30', 'N'), ('GR', 'G')").arg(tfb(f, ddf::Mter::table_)));
    // makeSales computes the VAT of its lines from the same rates (21, 9 and 5 %), written there
    // as constants, so a rate changed here has to be changed there too. Code 3 is the one that has
    // its 21 in PVMPr2 and 0 in PVMPr1.
    q.exec(QStringLiteral("INSERT INTO %1 (PVMKod, PVMPr1, PVMPr2) VALUES (1, 21, 0), (2, 9, 0), (3, 0, 21), (4, 5, 0)")
               .arg(tfb(f, ddf::pvm::table_)));
    q.prepare(QStringLiteral("INSERT INTO %1 (Tpkodas, TPav, PVMMokKodas, Ikodas, Poztp) VALUES (:k, :n, :v, :i, :p)")
                  .arg(tfb(f, ddf::Pirktiek::table_)));
    for (int c = 1; c <= kClients; ++c) {
        q.bind(QStringLiteral("k"), c);
        // The names carry an ampersand, which XML text must escape, and quotes outside ASCII.
        q.bind(QStringLiteral("n"), QStringLiteral("UAB Klientas „%1“ & Co").arg(c));
        // Every tenth client gets a PL code and the others an LT one: client 10 has PL5210010,
        // client 11 has LT100000011.
        q.bind(QStringLiteral("v"), c % 10 == 0 ? QStringLiteral("PL%1").arg(5210000 + c) : QStringLiteral("LT%1").arg(100000000 + c));
        q.bind(QStringLiteral("i"), QString::number(300000000 + c));
        // Multiples of 97 get the mark 11, which makes 20 of the 2,000 clients (97 to 1940). The
        // others stay NULL, which is why registerSql tests for NULL beside <> 11.
        q.bind(QStringLiteral("p"), c % 97 == 0 ? QVariant(11) : QVariant());
        q.exec();
    }
    (void)random;
    q.prepare(QStringLiteral("INSERT INTO %1 (BSASK, SAPAV) VALUES (:a, :n)").arg(tfb(f, ddf::SASK::table_)));
    // The accounts run from 1000 to account(399) = 7783. All have four digits, so comparing them
    // as text, as the raw ledger query does with BETWEEN, gives the same order as comparing
    // numbers.
    for (int a = 0; a < 400; ++a) {
        q.bind(QStringLiteral("a"), account(a));
        q.bind(QStringLiteral("n"), QStringLiteral("Sąskaita %1").arg(account(a)));
        q.exec();
    }
    // One commit covers all the inserts; SQLite would otherwise commit every statement by itself,
    // which is far slower.
    tx.commit();
}

// Writes the lines of an invoice first and its header last, since the header needs the sums
// gathered over the lines. The data depends on the order and number of random() calls: a call
// added, dropped or moved changes everything generated after it.
void makeSales(const QString &f, std::mt19937 &random) {
    db::Transaction tx;
    db::Query h(f), l(f), v(f);
    h.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, DokumentoNr, FaktD, TpKodas, MTerm, Suma, PVMSu, TPoz, IsKur, BSask, PKodas) "
                             "VALUES (:n, :d, :date, :c, :t, :s, :v, 'T', 0, '2410', 1)")
                  .arg(tfb(f, ddf::pard1::table_)));
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, PVM, PrSuma, PVMsuma) VALUES (:n, :e, :g, :p, :s, :v)")
                  .arg(tfb(f, ddf::pard2::table_)));
    // Account 4492 is also what registerParams passes as vatAccount; the two have to match.
    v.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, Bsask, Sapoz, Pkodas, Suma) VALUES (:n, '4492', 2, 1, :s)")
                  .arg(tfb(f, ddf::pard3::table_)));
    const QDate start(2024, 1, 1);
    for (int n = 1, count = salesCount(); n <= count; ++n) {
        double total = 0, vat = 0;
        for (int e = 1; e <= kSalesLinesPer; ++e) {
            const int code = 1 + int(random() % 4);
            // Amounts run from 10.0 to 1009.9 in steps of 0.1.
            const double amount = 10 + int(random() % 10000) * 0.1;
            // The VAT is left unrounded: 10.1 with code 1 gives 2.121. As it is the plain rate
            // times the amount, the declaration run can expect 21 % of the summed sales of code 1.
            const double lineVat = code == 2 ? amount * 0.09 : code == 4 ? amount * 0.05 : amount * 0.21;
            l.bind(QStringLiteral("n"), n);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("g"), 1 + int(random() % 2000));
            l.bind(QStringLiteral("p"), code);
            l.bind(QStringLiteral("s"), amount);
            l.bind(QStringLiteral("v"), lineVat);
            l.exec();
            total += amount;
            vat += lineVat;
        }
        // Every 20th invoice keeps its VAT on its account lines only.
        const bool onLines = n % 20 == 0;
        h.bind(QStringLiteral("n"), n);
        h.bind(QStringLiteral("d"), QStringLiteral("S-%1").arg(n, 6, 10, QLatin1Char('0')));
        // 2024 is a leap year, so the offsets 0 to 365 reach from 1 January to 31 December and no
        // invoice falls outside the period the runs ask for.
        h.bind(QStringLiteral("date"), db::dateToText(start.addDays(int(random() % 366))));
        h.bind(QStringLiteral("c"), 1 + int(random() % kClients));
        // Every 25th invoice is a return, which the raw queries leave out by this term. Some, such
        // as invoice 100, are returns and also keep their VAT on the account lines.
        h.bind(QStringLiteral("t"), n % 25 == 0 ? QStringLiteral("GR") : QStringLiteral("30"));
        // Suma includes the VAT however the VAT itself is stored, so the register check subtracts
        // the VAT to get the net amount.
        h.bind(QStringLiteral("s"), total + vat);
        // registerSql goes by this 0: it then sums the VAT from the invoice's pard3 rows instead
        // of reading the header.
        h.bind(QStringLiteral("v"), onLines ? 0.0 : vat);
        h.exec();
        if (onLines) {
            v.bind(QStringLiteral("n"), n);
            v.bind(QStringLiteral("s"), vat);
            v.exec();
        }
    }
    tx.commit();
}

// Works like makeSales, lines before header, and continues the same random sequence. Here the
// header's Suma is the net total with the VAT beside it in PVMsu, while the sales header stores
// the two added together.
void makePurchases(const QString &f, std::mt19937 &random) {
    db::Transaction tx;
    db::Query h(f), l(f), c(f);
    h.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, TpKodas, MTerm, Suma, PVMsu, TPoz) VALUES (:n, :d, :c, :t, :s, :v, 'T')")
                  .arg(tfb(f, ddf::pirkim1::table_)));
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, PVM, PrSuma, PVMsuma) VALUES (:n, :e, :g, :p, :s, :v)")
                  .arg(tfb(f, ddf::pirkim2::table_)));
    c.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PVMkodas, Suma, PVMsuma) VALUES (:n, 1, 1, :s, :v)")
                  .arg(tfb(f, ddf::pirkim6::table_)));
    const QDate start(2024, 1, 1);
    for (int n = 1, count = purchaseCount(); n <= count; ++n) {
        double total = 0, vat = 0;
        for (int e = 1; e <= kPurchaseLinesPer; ++e) {
            const double amount = 10 + int(random() % 10000) * 0.1;
            l.bind(QStringLiteral("n"), n);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("g"), 1 + int(random() % 2000));
            l.bind(QStringLiteral("p"), 1 + int(random() % 2));
            l.bind(QStringLiteral("s"), amount);
            l.bind(QStringLiteral("v"), amount * 0.21);
            l.exec();
            total += amount;
            vat += amount * 0.21;
        }
        h.bind(QStringLiteral("n"), n);
        h.bind(QStringLiteral("d"), db::dateToText(start.addDays(int(random() % 366))));
        h.bind(QStringLiteral("c"), 1 + int(random() % kClients));
        h.bind(QStringLiteral("t"), n % 30 == 0 ? QStringLiteral("GR") : QStringLiteral("30"));
        h.bind(QStringLiteral("s"), total);
        h.bind(QStringLiteral("v"), vat);
        h.exec();
        // The first kCosts invoices get one cost line each, always 25.00 with VAT code 1 and 5.25
        // of VAT (21 %).
        if (n <= kCosts) {
            c.bind(QStringLiteral("n"), n);
            c.bind(QStringLiteral("s"), 25.0);
            c.bind(QStringLiteral("v"), 5.25);
            c.exec();
        }
    }
    tx.commit();
}

// Writes a declaration with lines of types 1 to 6, then an indicator definition through the
// program's own store classes. Those are given no folder here; make() sets the session's data
// folder before it calls this.
void makeDefinitions(const QString &f) {
    db::Transaction tx;
    db::Query q(f);
    q.prepare(QStringLiteral("INSERT INTO %1 (EilNr, Tekstas, Formule1, Formule2, Tipas) VALUES (:n, :t, :a, :b, :p)")
                  .arg(tfb(f, ddf::pvmdekla::table_)));
    // Binds all five parameters on every call, so no value of the previous line is carried over.
    const auto line = [&q](int n, int type, const QString &a, const QString &b) {
        q.bind(QStringLiteral("n"), n);
        q.bind(QStringLiteral("t"), QStringLiteral("Eilutė %1").arg(n));
        q.bind(QStringLiteral("a"), a);
        q.bind(QStringLiteral("b"), b);
        q.bind(QStringLiteral("p"), type);
        q.exec();
    };
    int n = 0;
    for (int i = 0; i < 10; ++i) line(++n, 1, account(i * 40) + u'-' + account(i * 40 + 20), account(i * 40 + 25));
    for (const char *codes : {"1", "2", "3", "4", "1-2", "1-4", "3-4", "2"}) line(++n, 2, QLatin1String(codes), QString());
    for (const char *codes : {"1", "2", "1-2", "3", "4", "1-4"}) line(++n, 3, QLatin1String(codes), QString());
    line(++n, 4, QString(), QString());
    line(++n, 5, QString(), QString());
    while (n < 40) {
        const int a = 1 + (n * 7) % 26, b = 1 + (n * 11) % 26;
        line(++n, 6, QStringLiteral("%1+%2-%3%50").arg(a).arg(b).arg((a + b) % 26 + 1), QStringLiteral("="));
    }
    tx.commit();

    tax::DefinitionStore store(tax::DefinitionFamily::Indicators);
    // indicatorParams names the line table by the code '1', so this definition has to be the one
    // that gets that code.
    const QChar code = store.New();
    tax::DefinitionLines lines(tax::DefinitionFamily::Indicators, code);
    for (int i = 1; i <= 100; ++i) {
        tax::DefinitionLine l;
        l.Numeris = i;
        l.Tekstas = QStringLiteral("Rodiklis %1").arg(i);
        if (i <= 70) {
            l.Tipas = QStringLiteral("1");
            l.Saskaita = account((i * 5) % 395) + u'-' + account((i * 5) % 395 + 4);
        } else {
            l.Tipas = QStringLiteral("2");
            l.Saskaita = i % 3 == 0 ? QStringLiteral("%1/%2").arg(i - 70).arg(i - 69)
                                    : QStringLiteral("%1+%2-%3").arg(i - 70).arg(i - 50).arg(i - 60);
        }
        lines.save(l, std::nullopt);
    }
}

int make(const QString &root) {
    QDir().mkpath(root);
    core::ScriptedPrompter quiet;
    const QString f = bench::CreateCompanyInProgramFolder(root, quiet);
    core::session().dataFolder = f;
    // A single generator with a fixed seed passes through the makers in turn, so their order is
    // part of what makes the data repeatable.
    std::mt19937 random(39);
    QElapsedTimer clock;
    // Started after the company is created, so the printed time covers only the filling of its
    // tables.
    clock.start();
    makeReferenceData(f, random);
    makeSales(f, random);
    makePurchases(f, random);
    bench::LedgerBookShape book;
    book.lines = bench::Sized(1000000, 20000);
    bench::FillLedgerBook(f, book);
    makeDefinitions(f);
    std::printf("company made in %.1f s: %d sales invoices (%d lines), %d purchase invoices (%d lines), %lld ledger lines\n",
                clock.nsecsElapsed() / 1e9, salesCount(), salesCount() * kSalesLinesPer, purchaseCount(),
                purchaseCount() * kPurchaseLinesPer, book.lines);
    return 0;
}

// The second period ends the day before the first one starts. Only turnovers are switched on here,
// and those are the figures the run compares with the ledger.
tax::PeriodParameters indicatorParams() {
    tax::PeriodParameters p;
    p.reportModeCode = QStringLiteral("@@13");
    p.periodText = QStringLiteral("2024.01.01-2024.12.31");
    p.periodStart = QStringLiteral("2024.01.01");
    p.periodEnd = QStringLiteral("2024.12.31");
    p.secondStart = QStringLiteral("1950.01.01");
    p.secondEnd = QStringLiteral("2023.12.31");
    p.lineTable = tax::lineTableName(tax::DefinitionFamily::Indicators, u'1');
    p.departments = tax::departmentRange(QString());
    p.projects = tax::projectRange(QString());
    p.objects = tax::projectRange(QString());
    p.turnovers = true;
    return p;
}

tax::RegisterParameters registerParams() {
    tax::RegisterParameters p;
    p.start = QDate(2024, 1, 1);
    p.end = QDate(2024, 12, 31);
    p.vatAccount = QStringLiteral("4492");
    return p;
}

// A figure against the raw one, within `slack` (whole units round).
void same(double report, double raw, const char *what, double slack = 0.005) {
    // Printed before the check, so the two figures can be seen when it fails.
    std::printf("  %s: %.2f, raw %.2f\n", what, report, raw);
    // A raw figure of 0 fails too; otherwise a report and a query that both found nothing would
    // pass as equal.
    bench::Require(raw != 0 && std::fabs(report - raw) < slack, "the figure differs from the raw one");
}

// The 2024 sales lines of the VAT code that are no returns (terms of type
// "G"), and the purchase lines of the code with the additional costs.
QString salesOfCode(const QString &d, int code) {
    return QStringLiteral("SELECT sum(l.PrSuma) FROM %1 l JOIN %2 h ON h.FaktNr = l.FaktNr WHERE h.TPoz = 'T' AND "
                          "h.FaktD BETWEEN '2024.01.01' AND '2024.12.31' AND l.PVM = %3 AND h.MTerm <> 'GR'")
        .arg(tfb(d, ddf::pard2::table_), tfb(d, ddf::pard1::table_))
        .arg(code);
}

// The year's invoices but returns and those of clients marked 11: their
// count, amount and VAT (that of an invoice that keeps it on its account
// lines only from them).
QString registerSql(const QString &d) {
    // Returns the count, the amount with VAT and the VAT, in the order the runs read them as
    // raw[0] to raw[2]. The LEFT JOIN keeps an invoice whose client is not found. For invoice 20,
    // with PVMSu 0, the VAT comes from its pard3 row; invoice 21 uses its header.
    return QStringLiteral("SELECT count(*), sum(h.Suma), sum(CASE WHEN h.PVMSu <> 0 THEN h.PVMSu ELSE (SELECT "
                          "sum(v.Suma) FROM %3 v WHERE v.FaktNr = h.FaktNr) END) FROM %1 h LEFT JOIN %2 t ON "
                          "t.Tpkodas = h.TpKodas WHERE h.TPoz = 'T' AND h.FaktD BETWEEN '2024.01.01' AND "
                          "'2024.12.31' AND h.MTerm <> 'GR' AND (t.Poztp IS NULL OR t.Poztp <> 11)")
        .arg(tfb(d, ddf::pard1::table_), tfb(d, ddf::Pirktiek::table_), tfb(d, ddf::pard3::table_));
}

const std::vector<bench::ReportRun> kRuns = {
    {"VAT declaration 2024, 40 lines (goal 3 s)",
     [](const QString &d, const QString &) {
         const tax::DeclarationResult r =
             tax::ComputeDeclaration({QStringLiteral("2024"), QStringLiteral("2024.01.01"), QStringLiteral("2024.12.31")});
         std::printf("  %zu lines, line 11: %.0f / %.0f\n", r.lines.size(), r.lines[10].Suma1.value_or(0),
                     r.lines[10].Suma2.value_or(0));
         // Line 11: the sales of VAT code 1 in whole units, their VAT at 21 %.
         const double raw = bench::RawValues(d, [&] { return salesOfCode(d, 1); })[0];
         same(r.lines[10].Suma1.value_or(0), raw, "line 11, the sales of code 1", 1);
         // This holds because makeSales gives each line of code 1 a VAT of exactly 21 %.
         same(r.lines[10].Suma2.value_or(0), raw * 0.21, "line 11, their VAT", 1);
     }},
    {"FR0672 selection 2024 (goal 5 s)",
     [](const QString &d, const QString &) {
         tax::RegisterSelection s;
         s.select(registerParams());
         std::printf("  %d invoices, %d to the register\n", s.selected(), s.accepted());
         double vat = 0, amount = 0;
         for (const tax::RegisterRow &row : s.registerRows()) {
             vat += row.PVMSuma;
             amount += row.Suma;
         }
         // The year's invoices but returns and those of clients marked 11;
         // the VAT of an invoice that keeps it on its account lines only.
         const std::vector<double> raw = bench::RawValues(d, [&] { return registerSql(d); });
         // The raw amount includes VAT and the register's does not: goods of 100 with 21 VAT are
         // stored as 121, and 121 - 21 is compared with 100.
         same(amount, raw[1] - raw[2], "amounts without VAT");
         same(vat, raw[2], "VAT");
         same(s.selected(), raw[0], "invoices of the year");
     }},
    {"FR0672 selection and its file, layout 1 (file goal 5 s)",
     [](const QString &d, const QString &work) {
         tax::RegisterSelection s;
         s.select(registerParams());
         QElapsedTimer clock;
         // Starts after select(), so the time printed below is that of the file without the
         // selection.
         clock.start();
         tax::TaxFormHeader h;
         h.Pavadinimas = QStringLiteral("UAB Įmonė");
         h.PVMmokKodas = QStringLiteral("LT100001234567");
         h.NuoDatos = QDate(2024, 1, 1);
         h.IkiDatos = QDate(2024, 12, 31);
         const tax::TaxFormFiles f = tax::WriteInvoiceFormXml(QDir(work).filePath(QStringLiteral("FR0672.ffdata")), h,
                                                              s.registerRows(), true, tax::InvoiceFormLayout::Layout1, false,
                                                              tax::AmountFormat::Point);
         std::printf("  file alone %.2f s, %.1f MB\n", clock.nsecsElapsed() / 1e9, QFileInfo(f.target).size() / 1048576.0);
         // The file's rows (those with a document number) against the
         // invoices the register takes.
         QFile file(f.target);
         bench::Require(file.open(QIODevice::ReadOnly), "no file");
         // The last page's unused rows are empty fields.
         const QByteArray text = file.readAll();
         // Counts the E9 fields and takes off the empty ones, recognised as an empty field
         // directly followed by an E10 field on the next line. Three E9 fields with one empty give
         // 2. The count depends on this exact field order and line break in the file.
         const qsizetype rows = text.count("<Field Name=\"E9-") - text.count("\"></Field>\n<Field Name=\"E10-");
         const std::vector<double> raw = bench::RawValues(d, [&] { return registerSql(d); });
         same(rows, raw[0], "the file's invoices");
     }},
    {"financial indicators 2024, 100 lines, turnovers (goal 10 s)",
     [](const QString &d, const QString &) {
         const tax::IndicatorResult r = tax::ComputeIndicators(indicatorParams());
         std::printf("  %zu rows\n", r.rows.size());
         // Indicator 1: the accounts 1085-1153, its total row's debit and
         // credit turnovers of the year.
         double debit = 0, credit = 0;
         // Without a matching total row both turnovers stay 0 and the checks below fail.
         for (const tax::IndicatorRow &row : r.rows)
             if (row.Nr == 1 && row.Pavadinimas.startsWith(QStringLiteral("Iš viso"))) {
                 debit = row.amounts[tax::DSuma].toDouble();
                 credit = row.amounts[tax::KSuma].toDouble();
             }
         const std::vector<double> raw = bench::RawValues(d, [&] {
             return QStringLiteral("SELECT sum(CASE WHEN Sapoz = 1 THEN Suma END), sum(CASE WHEN Sapoz = 2 THEN Suma "
                                   "END) FROM %1 WHERE Bsask BETWEEN '1085' AND '1153' AND Rdata BETWEEN '2024.01.01' "
                                   "AND '2024.12.31'")
                 .arg(tfb(d, ddf::buh2::table_));
         });
         same(debit, raw[0], "indicator 1, debit turnover", 0.01);
         same(credit, raw[1], "indicator 1, credit turnover", 0.01);
     }},
    {"template fill of 1,000 rows (goal 2 s)",
     [](const QString &, const QString &work) {
         // The inner block ends the workbook's life before the export uses the saved file.
         const QString tpl = QDir(work).filePath(QStringLiteral("Forma.xlsx"));
         {
             excel::Workbook wb;
             excel::Sheet &s = wb.addSheet(QStringLiteral("Forma"));
             for (int r = 1; r <= 1000; ++r) s.setText(r, 1, QStringLiteral("Rodiklis %1").arg(r));
             wb.save(tpl);
         }
         tax::IndicatorResult r;
         for (int i = 0; i < 1000; ++i) {
             tax::IndicatorRow row;
             row.amounts[tax::Suma] = QString::number(i * 12.5, 'f', 2);
             row.amounts[tax::PSuma] = QString::number(i * 2.5, 'f', 2);
             r.rows.push_back(row);
         }
         tax::PeriodParameters p;
         p.openingBalance = p.closingBalance = p.turnovers = true;
         // This run has no raw figure to compare with; it only requires that the export reports
         // success.
         const tax::TemplateExport e = tax::ExportIndicatorsToTemplate(r, tax::indicatorColumns(p), false,
                                                                       tpl + QStringLiteral("!Forma"), QStringLiteral("B2"),
                                                                       work, QDate(2024, 4, 10));
         std::printf("  %s\n", e.ok ? "written" : qPrintable(e.message));
         bench::Require(e.ok, "not written");
     },
     false, false},
};

// The self-check's changed rows: the first sales line of VAT code 1, the
// first invoice made a return, a line of account 1085 in 2024.
void changeRows(const QString &d) {
    db::Query q(d);
    q.exec(QStringLiteral("UPDATE %1 SET PrSuma = PrSuma + 10 WHERE _rid = (SELECT min(_rid) FROM %1 WHERE PVM = 1)")
               .arg(tfb(d, ddf::pard2::table_)));
    // As a return the invoice drops out of registerSql, which changes its count and both sums.
    q.exec(QStringLiteral("UPDATE %1 SET MTerm = 'GR' WHERE FaktNr = (SELECT min(FaktNr) FROM %1 WHERE MTerm <> 'GR')")
               .arg(tfb(d, ddf::pard1::table_)));
    // Account 1085 is the lower end of indicator 1's range, and 10 is far above the 0.01 its
    // turnover checks allow.
    q.exec(QStringLiteral("UPDATE %1 SET Suma = Suma + 10 WHERE _rid = (SELECT min(_rid) FROM %1 WHERE Bsask = '1085' "
                          "AND Rdata BETWEEN '2024.01.01' AND '2024.12.31')")
               .arg(tfb(d, ddf::buh2::table_)));
}

}  // namespace

int main(int argc, char **argv) {
    // Has to be set before ReportBenchMain, which does all the work, the self-check included.
    bench::FaultChange() = changeRows;
    return bench::ReportBenchMain(argc, argv, kRuns, make);
}
